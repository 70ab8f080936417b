/*
 * Wraps the window procedure of a scroll-bar control so that the skin paints it while the system's
 * procedure still handles the scrolling. acWndProc sorts the messages: mouse messages change the
 * model's looks, range messages update its copy, and a paint builds the bar in a bitmap that
 * reaches the screen in one copy. Sync refreshes Ctl before the model computes from it. Around
 * calls in which the system could draw, WM_SETREDRAW is switched off; those messages come back
 * through acWndProc, which keeps their tally in RedrawOffCount.
 */
#include "skin/hooks/acSBWndWin.h"

#include <memory>

#include "classlib/win/Graphics.h"
#include "classlib/win/Messages.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCmdOriginWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sGraphUtilsBGWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acScrollWin.h"

using Acsbutils::TacBarPiece;
using Acsbwnd::TacSBFollow;
using Skinhookshelpers::XOf;
using Skinhookshelpers::YOf;
using Smessages::SM_ALPHACMD;

namespace {}  // namespace

TacSBWnd::TacSBWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                   const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {}

// The model does not notice changes of the control, so this must run before its geometry or hit
// tests are used. It is cheap to repeat, as it only overwrites Ctl.
void TacSBWnd::Sync() {
  const HWND h = WindowHandle;
  if (BarControl) {
    Ctl.Vertical = BarControl->Kind() == sbVertical;
    Ctl.Enabled = BarControl->Enabled();
    Ctl.Width = BarControl->Width();
    Ctl.Height = BarControl->Height();
    Ctl.Min = BarControl->Min();
    Ctl.Max = BarControl->Max();
    Ctl.PageSize = BarControl->PageSize();
    Ctl.Position = BarControl->Position();
  } else {
    RECT r{};
    GetClientRect(h, &r);
    Ctl.Vertical = (GetWindowLongA(h, GWL_STYLE) & SBS_VERT) != 0;
    Ctl.Enabled = IsWindowEnabled(h) != FALSE;
    Ctl.Width = r.right;
    Ctl.Height = r.bottom;
    // Without a control object the wrapper's own copy stands in for the properties, so here the
    // model compares ScrollData with itself.
    Ctl.Min = ScrollData.nMin;
    Ctl.Max = ScrollData.nMax;
    Ctl.PageSize = Integer(ScrollData.nPage);
    Ctl.Position = ScrollData.nPos;
  }
  Ctl.M = GetSystemMetrics(Ctl.Vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
  Ctl.Btn1Image = Ctl.Btn2Image = -1;
  TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
  // Leaves both image sizes at -1, which makes the model draw the arrows at their plain size.
  if (!m) return;
  // A skin whose arrow buttons are wider than the arrows says so.
  auto extent = [&](TacBarPiece piece) {
    const Acsbutils::TPieceSkin s = Acsbutils::PieceSkin(m, piece, Ctl.Vertical);
    if (!m->IsValidSkinIndex(s.section) || !m->Sections[size_t(s.section)].ReservedBoolean ||
        !m->IsValidImgIndex(s.border))
      return Integer(-1);
    const TsMaskData& md = m->Images[size_t(s.border)];
    return Ctl.Vertical ? Smaskdata::HeightOfImage(md) : Smaskdata::WidthOfImage(md);
  };
  Ctl.Btn1Image = extent(TacBarPiece::FirstArrow);
  Ctl.Btn2Image = extent(TacBarPiece::SecondArrow);
}

void TacSBWnd::InitScrollData() {
  // First, because the model's version copies from Ctl.
  Sync();
  TacSBModel::InitScrollData();
}

// clang-format off
Integer TacSBWnd::WorkSize() { Sync(); return TacSBModel::WorkSize(); }
// These wrappers hide the model's methods of the same names and do not override them, since none
// is virtual. Calls made inside the model therefore keep using the Ctl read once here. Code that
// has already synced calls the TacSBModel versions directly, which saves reading the control
// again.
Integer TacSBWnd::FirstPoint() { Sync(); return TacSBModel::FirstPoint(); }
Integer TacSBWnd::SliderSize() { Sync(); return TacSBModel::SliderSize(); }
Integer TacSBWnd::PositionToCoord() { Sync(); return TacSBModel::PositionToCoord(); }
TRect TacSBWnd::Btn1Rect() { Sync(); return TacSBModel::Btn1Rect(); }
TRect TacSBWnd::Btn2Rect() { Sync(); return TacSBModel::Btn2Rect(); }
TRect TacSBWnd::Btn1DRect() { Sync(); return TacSBModel::Btn1DRect(); }
TRect TacSBWnd::Btn2DRect() { Sync(); return TacSBModel::Btn2DRect(); }
TRect TacSBWnd::Bar1Rect() { Sync(); return TacSBModel::Bar1Rect(); }
TRect TacSBWnd::Bar2Rect() { Sync(); return TacSBModel::Bar2Rect(); }
TRect TacSBWnd::SliderRect() { Sync(); return TacSBModel::SliderRect(); }
Int64 TacSBWnd::CoordToPosition(const TPoint& P) { Sync(); return TacSBModel::CoordToPosition(P); }
// clang-format on

bool TacSBWnd::BarIsHot() {
  return SkinData && Scommondata::ControlIsActive(SkinData);
}

void TacSBWnd::UpdateBar() {
  if (BarControl) BarControl->Repaint();
}

void TacSBWnd::LMouseDown(Integer X, Integer Y) {
  Sync();
  if (!Ctl.Enabled) return;
  Press(Point(X, Y), BarIsHot());
  UpdateBar();
}

void TacSBWnd::LMouseUp(Integer X, Integer Y) {
  Sync();
  if (!Ctl.Enabled) return;
  // Read before Release, which takes the thumb out of its pressed look.
  const bool thumbHeld = StateSlider == Acsbwnd::esPressed;
  Release(Point(X, Y), BarIsHot());
  // The system's thumb positions arrived while the thumb was held, when
  // the painted thumb stays put: it goes where the range says now.
  if (thumbHeld) ShownPos = ScrollData.nPos;
  UpdateBar();
  // Set last, over the code Release may have stored. As it is no longer spThumb, SetScrollInfo
  // lets the drawn thumb follow the position again.
  PressCode = Acsbutils::sbEndScroll;
}

void TacSBWnd::WMNCHitTest(TMessage& Message) {
  Sync();
  if (!Ctl.Enabled) return;
  // This message carries screen coordinates, while the model's rectangles start at the control's
  // own corner.
  POINT p{XOf(Message.LParam), YOf(Message.LParam)};
  ScreenToClient(WindowHandle, &p);
  // Windows sends hit tests as the mouse moves, so a held thumb is dragged from here. Hover
  // returns a position only when it differs from the current one, which spares the control
  // needless updates.
  if (const std::optional<Integer> pos = Hover(Point(p.x, p.y)); pos && BarControl)
    BarControl->SetPosition(*pos);
  UpdateBar();
}

void TacSBWnd::CMMouseEnter(TMessage&) {
  MouseEnter();
  UpdateBar();
}

void TacSBWnd::CMMouseLeave(TMessage&) {
  MouseLeave();
  UpdateBar();
}

// ---------------------------------------------------------------------------
// Painting

void TacSBWnd::PaintTrack(Acsbutils::TacBarPiece Piece, const TRect& R, Integer Own, TBitmap* Cache,
                          const TCacheInfo& Bg, const TPoint& Origin, bool& Painted) {
  Painted = false;
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!m) return;
  const Acsbutils::TPieceSkin s = Acsbutils::PieceSkin(m, Piece, Ctl.Vertical);
  if (!m->IsValidSkinIndex(s.section)) return;
  // Tells that the skin has a section for this piece, not that pixels were drawn: an empty
  // rectangle still counts as painted.
  Painted = true;
  if (R.IsEmpty()) return;
  Sgraphutils::PaintItemFast(s.section, s.border, s.texture, s.hot, s.name, Bg, true,
                             TrackState(Own, BarIsHot()), R, Origin, Cache, m);
}

void TacSBWnd::WMPaint(TMessage& Message) {
  if (!BarControl) return;
  const HWND h = WindowHandle;
  PAINTSTRUCT ps{};
  // Needed even when nothing is drawn below: BeginPaint validates the update region, and without
  // it Windows would keep sending WM_PAINT. The drawing itself uses another device context, so it
  // is not clipped to that region.
  BeginPaint(h, &ps);
  auto* given = reinterpret_cast<HDC>(Message.WParam);
  // A context handed in through WParam belongs to the sender and is not released at the end; one
  // from GetDC must be.
  HDC dc = given ? given : GetDC(h);
  const int saved = dc ? SaveDC(dc) : 0;
  const TComponentState st = BarControl->ComponentState();
  // A paint skipped because of the updating state is made up for by accParentUpdated, which clears
  // that state and repaints.
  if (dc && Svclutils::ControlIsReady(BarControl) && !st.Contains(csDestroying) && !st.Contains(csLoading) &&
      !SkinData->GetUpdating()) {
    Sync();
    Scommondata::InitCacheBmp(SkinData);
    TBitmap* cache = SkinData->CacheBitmap;
    std::unique_ptr<TBitmap> own;
    TBitmap* bmp = cache;
    // A disabled bar is finished in a bitmap of its own, so that fading it leaves the shared cache
    // as it was.
    if (!Ctl.Enabled) {
      own.reset(Sgraphutils::CreateBmpLike(cache));
      bmp = own.get();
    }
    TacBGInfo info;
    info.PaintNow = false;
    Sgraphutils::GetBGInfo(info, BarControl->Parent(), false);
    const TCacheInfo bg = Sgraphutils::BGInfoToCI(info);
    const Integer left = BarControl->Left(), top = BarControl->Top();
    // Starts true so that an empty first half, which skips PaintTrack, does not stop the rest. If
    // the skin has no section for the first half, nothing is copied to the screen.
    bool painted = true;
    // The call also stores RectBar1, which the next line reads.
    if (!TacSBModel::Bar1Rect().IsEmpty())
      PaintTrack(TacBarPiece::TrackBefore, RectBar1, StateBar1, cache, bg, Point(left, top), painted);
    if (painted) {
      if (!TacSBModel::Bar2Rect().IsEmpty()) {
        bool second = false;
        // The origin moves along with the half, so that its background is taken from the matching
        // place in the parent.
        PaintTrack(TacBarPiece::TrackAfter, RectBar2, StateBar2, cache, bg,
                   Point(left + RectBar2.Left, top + RectBar2.Top), second);
      }
      // The track was painted into the cache; the separate bitmap needs it before arrows go on
      // top.
      if (bmp != cache)
        BitBlt(bmp->Canvas()->Handle(), 0, 0, bmp->Width(), bmp->Height(), cache->Canvas()->Handle(), 0, 0,
               SRCCOPY);
      GlyphBG = Acntutils::MakeCacheInfo(bmp);
      if (Ctl.Vertical) {
        DrawBtnTop(bmp);
        DrawBtnBottom(bmp);
      } else {
        DrawBtnLeft(bmp);
        DrawBtnRight(bmp);
      }
      // Drawn after the arrows, because DrawSlider measures the room between the arrow rectangles
      // they have just refreshed. A disabled bar shows no thumb.
      if (Ctl.Enabled) DrawSlider(bmp);
      if (!Ctl.Enabled) {
        TCacheInfo parent{};
        Scommondata::GetParentCache(SkinData, parent);
        Salphagraph::BmpDisabledKind(bmp, TsDisabledKind{dkBlended}, BarControl->Parent(), parent,
                                     Point(left, top));
      }
      BitBlt(dc, 0, 0, bmp->Width(), bmp->Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
  }
  if (dc) {
    RestoreDC(dc, saved);
    if (!given) ReleaseDC(h, dc);
  }
  EndPaint(h, &ps);
  Message.Result = 0;
}

void TacSBWnd::DrawGlyphAt(TBitmap* Bmp, Integer Mask, Integer State) {
  TsSkinManager* m = SkinData->GetSkinManager();
  // A negative coordinate means no glyph. Callers set X to -1 for that, and centring can also
  // produce it: a glyph 20 high in an arrow 17 high at the top edge gives (17 - 20) / 2 = -1,
  // while one 18 high gives 0 and is drawn.
  if (GlyphAt.X < 0 || GlyphAt.Y < 0) return;
  // Callers have checked that the manager exists and that Mask is a valid index.
  const TsMaskData& md = m->Images[size_t(Mask)];
  TacRaster target = Acraster::RasterOf(Bmp);
  TacRaster holder;
  const TacBGRaster bg = Salphagraph::BGOf(GlyphBG, holder);
  Salphagraph::DrawSkinGlyph(target, GlyphAt, State, 1, Skinpaintmanager::ImageOfOwner(md), bg);
}

void TacSBWnd::DrawBtn(Acsbutils::TacBarPiece Piece, const TRect& Item, const TRect& GlyphRect, Integer State,
                       bool OwnBitmapGlyph, TBitmap* Bmp) {
  // Item is the face to fill, perhaps widened by the skin; GlyphRect is the plain arrow that the
  // glyph is centred in.
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!m) return;
  const Acsbutils::TPieceSkin s = Acsbutils::PieceSkin(m, Piece, Ctl.Vertical);
  if (m->IsValidSkinIndex(s.section))
    Sgraphutils::PaintItemFast(s.section, s.border, s.texture, s.hot, s.name, GlyphBG, true, State, Item,
                               Point(0, 0), Bmp, m);
  else
    Acsbutils::DrawSystemFace(Bmp, Item);
  // The glyph's background is the bar as painted so far.
  GlyphBG.Bitmap = Bmp;
  if (!m->IsValidImgIndex(s.glyph)) {
    Acsbutils::DrawArrowWithoutGlyph(Bmp, m, s, Piece, Ctl.Vertical, State, GlyphRect);
    return;
  }
  const TsMaskData& md = m->Images[size_t(s.glyph)];
  const Integer gw = GlyphRect.Width(), gh = GlyphRect.Height();
  // Without a bitmap of its own the glyph is measured by its mask entry: 9 wide in an arrow 17
  // wide starts 4 pixels in. With one, a cell is a third of the bitmap's width and half its
  // height.
  if (!md.Bitmap) {
    GlyphAt = Point(GlyphRect.Left + (gw - Smaskdata::WidthOfImage(md)) / 2,
                    GlyphRect.Top + (gh - Smaskdata::HeightOfImage(md)) / 2);
  } else if (OwnBitmapGlyph && md.Bitmap->Width() / 3 < gw) {
    GlyphAt = Point(GlyphRect.Left + (gw - md.Bitmap->Width() / 3) / 2,
                    GlyphRect.Top + (gh - md.Bitmap->Height() / 2) / 2);
  } else {
    GlyphAt.X = -1;  // a glyph with a picture of its own that does not fit
  }
  DrawGlyphAt(Bmp, s.glyph, State);
}

void TacSBWnd::DrawBtnTop(TBitmap* Bmp) {
  // RectBtn1 is passed by reference, so DrawBtn sees the value that Btn1DRect stores while the
  // arguments are evaluated, in whatever order that happens.
  DrawBtn(TacBarPiece::FirstArrow, TacSBModel::Btn1DRect(), RectBtn1, StateBtn1, false, Bmp);
}

void TacSBWnd::DrawBtnBottom(TBitmap* Bmp) {
  DrawBtn(TacBarPiece::SecondArrow, TacSBModel::Btn2DRect(), RectBtn2, StateBtn2, false, Bmp);
}

void TacSBWnd::DrawBtnLeft(TBitmap* Bmp) {
  DrawBtn(TacBarPiece::FirstArrow, TacSBModel::Btn1DRect(), RectBtn1, StateBtn1, false, Bmp);
}

void TacSBWnd::DrawBtnRight(TBitmap* Bmp) {
  DrawBtn(TacBarPiece::SecondArrow, TacSBModel::Btn2DRect(), RectBtn2, StateBtn2, true, Bmp);
}

void TacSBWnd::DrawSlider(TBitmap* Bmp) {
  TsSkinManager* m = SkinData->GetSkinManager();
  const TRect r = TacSBModel::SliderRect();
  auto along = [&](const TRect& x) { return Ctl.Vertical ? x.Height() : x.Width(); };
  // No thumb where it would cover the arrows: with M 17 a bar of 46 leaves 12 pixels, less than
  // the shortest thumb of 14. RectBtn1 and RectBtn2 must be current, so the arrows are drawn
  // first.
  if (!m || Length() - along(RectBtn1) - along(RectBtn2) < along(r) || r.IsEmpty()) return;
  std::unique_ptr<TBitmap> tmp(Sgraphutils::CreateBmp32(r.Width(), r.Height()));
  // The thumb is painted over a copy of the bar beneath it, so whatever the skin piece leaves
  // uncovered shows the track.
  BitBlt(tmp->Canvas()->Handle(), 0, 0, r.Width(), r.Height(), Bmp->Canvas()->Handle(), r.Left, r.Top,
         SRCCOPY);
  GlyphBG = Acntutils::MakeCacheInfo(Bmp);
  // The bar stands on its own: its thumb need stand out from its track only.
  const Acsbutils::TPieceSkin s = Acsbutils::ThumbSkin(m, Ctl.Vertical, -1);
  if (m->IsValidSkinIndex(s.section))
    Sgraphutils::PaintItemFast(s.section, s.border, s.texture, s.hot, s.name, GlyphBG, true, StateSlider,
                               Rect(0, 0, r.Width(), r.Height()), Point(r.Left, r.Top), tmp.get(), m);
  else
    Acsbutils::DrawSystemFace(tmp.get(), Rect(0, 0, r.Width(), r.Height()));
  BitBlt(Bmp->Canvas()->Handle(), r.Left, r.Top, r.Width(), r.Height(), tmp->Canvas()->Handle(), 0, 0,
         SRCCOPY);
  // From here the background includes the finished thumb, so the glyph blends with it and not with
  // the bare track.
  GlyphBG.Bitmap = Bmp;
  if (!m->IsValidImgIndex(s.glyph)) return;
  const TsMaskData& md = m->Images[size_t(s.glyph)];
  // A pressed thumb shifts its glyph one pixel right and down: an 8 pixel glyph on a 17 pixel
  // thumb at 100 starts at 104, or 105 while held.
  const Integer p = StateSlider == Acsbwnd::esPressed ? 1 : 0;
  if (!md.Bitmap) {
    GlyphAt = Point(r.Left + (r.Width() - Smaskdata::WidthOfImage(md)) / 2 + p,
                    r.Top + (r.Height() - Smaskdata::HeightOfImage(md)) / 2 + p);
  } else if ((Ctl.Vertical ? md.Bitmap->Height() / 2 < r.Height() : md.Bitmap->Width() / 2 < r.Width())) {
    GlyphAt = Point(r.Left + (r.Width() - md.Bitmap->Width() / 3) / 2 + p,
                    r.Top + (r.Height() - md.Bitmap->Height() / 2) / 2 + p);
  } else {
    GlyphAt.X = -1;
  }
  DrawGlyphAt(Bmp, s.glyph, StateSlider);
}

// ---------------------------------------------------------------------------
// The window procedure

void TacSBWnd::PassOn(TMessage& Message) {
  // Skips both this class's handling and CommonWndProc, unlike LastRow, which lets CommonWndProc
  // see the message first.
  TacMainWnd::acWndProc(Message);
}

void TacSBWnd::LastRow(TMessage& Message) {
  Scommondata::CommonWndProc(Message, SkinData);
  TacMainWnd::acWndProc(Message);
}

void TacSBWnd::SendRedraw(bool On) {
  // The count is not touched here. The message arrives in acWndProc before SendMessageA returns,
  // and the WM_SETREDRAW case there adjusts it, so loops can test RedrawOffCount right after this
  // call.
  SendMessageA(WindowHandle, WM_SETREDRAW, On ? 1 : 0, 0);
}

void TacSBWnd::RepaintAndRelock(Integer N) {
  const HWND h = WindowHandle;
  // With N 2 and a count of 3, three messages switch drawing on, the bar is painted, and two
  // switch it off again. The guard ends the loop even if the count fails to move.
  for (Integer guard = RedrawOffCount; RedrawOffCount > 0 && guard >= 0; --guard) SendRedraw(true);
  InvalidateRect(h, nullptr, TRUE);
  // RDW_UPDATENOW makes the paint happen before this returns, and so before drawing is locked
  // again below.
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
  for (Integer guard = N; RedrawOffCount < N && guard >= 0; --guard) SendRedraw(false);
}

TPoint TacSBWnd::CursorInClient() const {
  const TPoint s = Svclutils::acMousePos();
  POINT p{s.X, s.Y};
  ScreenToClient(WindowHandle, &p);
  return Point(p.x, p.y);
}

void TacSBWnd::SetScrollInfoMsg(TMessage& Message) {
  const auto* si = reinterpret_cast<const SCROLLINFO*>(Message.LParam);
  // Three cases: an outside message updates the model first, a write of our own goes straight on,
  // and a null pointer only gets the redraw lock.
  if (si && !following_) {
    // SetScrollInfo compares the new range with the control's properties, so these must be fresh.
    Sync();
    Acsbutils::TacScrollData in;
    in.nMin = si->nMin;
    in.nMax = si->nMax;
    in.nPage = si->nPage;
    in.nPos = si->nPos;
    const TacSBFollow f = SetScrollInfo(si->fMask, in);
    if (f.Any() && BarControl) {
      // The control writes its range back through this message: those
      // writes only reach the system. Its page goes out of the way first,
      // so that no step leaves a page wider than the range.
      following_ = true;
      const Integer min = f.Min.value_or(BarControl->Min()), max = f.Max.value_or(BarControl->Max());
      const Integer page = f.PageSize.value_or(BarControl->PageSize());
      try {
        // For a control at 0 to 100 with page 20 that is told 0 to 9 with the same page, the steps
        // are page 0, range 0 to 9, page 9.
        if (page != BarControl->PageSize() || page > max - min + 1) BarControl->SetPageSize(0);
        if (min != BarControl->Min() || max != BarControl->Max())
          BarControl->SetParams(BarControl->Position(), min, max);
        if (page >= 0 && page <= max - min + 1) BarControl->SetPageSize(page);
      } catch (...) {
        // Left set, the flag would send every later range message past the model, and its copy
        // would go stale.
        following_ = false;
        throw;
      }
      following_ = false;
    }
  } else if (following_) {
    PassOn(Message);
    return;
  }
  // Taken before the wrapper's own lock, so that RepaintAndRelock returns to the caller's locks
  // and not to this one.
  const Integer n = RedrawOffCount;
  SendRedraw(false);
  PassOn(Message);
  RepaintAndRelock(n);
}

void TacSBWnd::acWndProc(TMessage& Message) {
  // Without a control object the wrapper stays passive: nothing is painted or counted.
  if (!BarControl) {
    PassOn(Message);
    return;
  }
  if (Message.Msg == SM_ALPHACMD && !BarControl->ComponentState().Contains(csDestroying)) {
    // Skin messages carry the manager they concern; loading, unloading and refreshing matter only
    // if it is this control's own.
    const bool own =
        SkinData && reinterpret_cast<TsSkinManager*>(Message.LParam) == SkinData->GetSkinManager();
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Smessages::accSkinLoaded:
      case Smessages::accSkinUnloaded:
        if (own) {
          Scommondata::CommonWndProc(Message, SkinData);
          return;
        }
        break;
      case Smessages::accSkinRefresh:
        if (own) {
          Scommondata::CommonWndProc(Message, SkinData);
          SkinData->BackgroundStale = true;
          return;
        }
        break;
      case Smessages::accParentUpdated:
        // The flag must be cleared before the repaint, because WMPaint draws nothing while it is
        // set.
        if (SkinData) SkinData->SetUpdating(false);
        BarControl->Repaint();
        return;
      case Smessages::accQuerySkinned:
      case Smessages::accQueryApplication:
        Scommondata::StandardAnswer(Message);
        return;
      case Smessages::accRedrawFrame:
        BarControl->Repaint();
        break;
      default:
        break;
    }
  }
  if (!SkinData) {
    PassOn(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_SETREDRAW:
      // Off counts up and on counts down. The message still goes on to LastRow, so the system's
      // own drawing state changes with it.
      RedrawOffCount += Message.WParam == 0 ? 1 : -1;
      break;
    case WM_PAINT:
      // Not passed on, otherwise the system would paint its own bar over the skin's.
      WMPaint(Message);
      return;
    case WM_NCHITTEST:
      WMNCHitTest(Message);
      break;
    case WM_NCPAINT:
      Message.Result = 0;
      return;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
      // The pressed look must be shown before the message is passed on, since that call does not
      // return until the release.
      LMouseDown(XOf(Message.LParam), YOf(Message.LParam));
      // Brings the count to 0 first, so that the single off and on around the call really end with
      // drawing enabled: a count of 2 goes 1, 0, then 1 for the call and 0 after it.
      for (Integer guard = RedrawOffCount; RedrawOffCount > 0 && guard >= 0; --guard) SendRedraw(true);
      SendRedraw(false);
      PassOn(Message);  // the system tracks the mouse until the release
      SendRedraw(true);
      return;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
      LMouseUp(XOf(Message.LParam), YOf(Message.LParam));
      break;
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK: {
      SendRedraw(false);
      PassOn(Message);
      SendRedraw(true);
      // The system may have tracked the mouse meanwhile, so the press and release are replayed at
      // the cursor's present place.
      const TPoint p = CursorInClient();
      LMouseDown(p.X, p.Y);
      LMouseUp(p.X, p.Y);
      return;
    }
    case SBM_SETSCROLLINFO:
      SetScrollInfoMsg(Message);
      return;
    case WM_CAPTURECHANGED: {
      // This message has a window handle where others have a point, so the cursor is asked. It
      // ends a press whose button-up never arrived.
      const TPoint p = CursorInClient();
      LMouseUp(p.X, p.Y);
      break;
    }
    case WM_PRINT:
      if (Sskinmanager::DefaultManager && Sskinmanager::DefaultManager->Active()) {
        // WParam holds the target device context, which WMPaint takes as the given one and does
        // not release.
        SendMessageA(WindowHandle, WM_PAINT, Message.WParam, Message.LParam);
        BarControl->Perform(WM_NCPAINT, Message.WParam, Message.LParam);
        return;
      }
      break;
    case CM_ENABLEDCHANGED:
      // Passed on first, so that the control has dealt with the change before it is painted again.
      PassOn(Message);
      SkinData->Invalidate(false);
      return;
    case CM_MOUSEENTER:
      CMMouseEnter(Message);
      return;
    case CM_MOUSELEAVE:
      CMMouseLeave(Message);
      return;
    case CM_CHANGED: {
      // The same lock and repaint as for a range message, because the system may redraw the bar
      // while handling the change.
      const Integer n = RedrawOffCount;
      SendRedraw(false);
      PassOn(Message);
      RepaintAndRelock(n);
      return;
    }
    default:
      break;
  }
  LastRow(Message);
}

// ---------------------------------------------------------------------------
namespace Acsbwnd {

namespace {

// A scroll bar of the class library is handed over whole: the wrapper
// reads its range and takes its focus stop away.
TObject* MakeBar(HWND Wnd, TWinControl* Control, TsCommonData* SkinData, TsSkinManager* Manager,
                 const std::string& Section) {
  auto* w = System::Create<TacSBWnd>(Wnd, SkinData, Manager, Section, true);
  // For another kind of control BarControl stays null, and acWndProc then hands every message on.
  if (auto* bar = dynamic_cast<TScrollBar*>(Control)) {
    w->BarControl = bar;
    bar->SetTabStop(false);
    // Comes after BarControl is set, as Sync would otherwise read the still empty copy instead of
    // the control.
    w->InitScrollData();
  }
  return w;
}

}  // namespace

void Initialization() {
  Acwrapperkinds::Register(tpScrollBar, {MakeBar, nullptr});
}

void Finalization() {
  // Registers the kind again with an empty entry, which no longer refers to MakeBar.
  Acwrapperkinds::Register(tpScrollBar, {});
}

}  // namespace Acsbwnd
