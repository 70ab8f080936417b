/*
 * Connects the emulated bars to real windows. TacScrollWnd::acWndProc sorts a window's messages:
 * mouse, timer and capture messages go to the thread's scroll machine, while size, hit test and
 * paint messages are answered from the bar rectangles. The machine calls back through TTarget,
 * which sends the scroll message and then repaints by way of UpdateScrolls and Ac_NCDraw.
 * Ac_NCCalcSize must have run before the rectangles are right, since it stores the edges and the
 * visibility that RectsOf reads. Bars belong to their wrapper, and their bitmaps sit in a separate
 * table that has to be cleared first.
 */
#include "skin/hooks/acScrollWin.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "classlib/win/Controls.h"
#include "classlib/win/Graphics.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsBGWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acScrollPaint.h"

using Acsbutils::TacBarLayout;
using Acsbutils::TacBarPiece;
using Acsbutils::TacBarRects;
using Acsbutils::TacEdges;
using Acsbutils::TacScrollData;
using Acsbutils::TacScrollTarget;
using Acsbutils::ThumbSkin;
using Acsbutils::TPieceSkin;
using Skinhookshelpers::Moved;
using Skinhookshelpers::PointOf;
using Skinhookshelpers::WindowRectOf;
using Smessages::SM_ALPHACMD;

namespace Acsbutils {
namespace {
// Declared ahead because the target class and the wrapper's destructor use them before their
// definitions. The default for DC stands here and may not be repeated at the definition.
void PaintDraggedBar(TacScrollWnd* w, HDC DC = nullptr);
void ForgetBar(const TacScrollBar* Bar);
}  // namespace
}  // namespace Acsbutils

namespace {

TRect ToRect(const RECT& r) {
  return {r.left, r.top, r.right, r.bottom};
}

TsSkinManager* ManagerOf(TacScrollWnd* w) {
  if (!w) return nullptr;
  if (w->SkinManager) return w->SkinManager;
  return w->SkinData ? w->SkinData->GetSkinManager() : nullptr;
}

TacScrollData DataOf(const SCROLLINFO& si) {
  TacScrollData d;
  d.nMin = si.nMin;
  d.nMax = si.nMax;
  d.nPage = si.nPage;
  d.nPos = si.nPos;
  d.nTrackPos = si.nTrackPos;
  return d;
}

bool ReadInfo(HWND h, Integer bar, TacScrollData& out) {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  // On failure out keeps what it held, so a bar's Info stays at the last values read.
  if (!GetScrollInfo(h, bar == 0 ? SB_HORZ : SB_VERT, &si)) return false;
  out = DataOf(si);
  return true;
}

TRect BarScreenRect(TacScrollWnd* w, Integer bar) {
  TRect r;
  if (bar == 0)
    Acsbutils::AC_GetHScrollRect(w, w->WindowHandle, r);
  else
    Acsbutils::AC_GetVScrollRect(w, w->WindowHandle, r);
  // The rectangle is in screen coordinates, as are the mouse positions compared with it; the gaps
  // reserved at the bar's ends come off last.
  Acsbutils::Ac_GetRealScrollRect(w->Bar(bar), r);
  return r;
}

// The screen point's offset along the bar; false when it is beside it.
bool AlongOf(TacScrollWnd* w, Integer bar, Integer x, Integer y, Integer& along) {
  // along is filled in even when the answer is false, and it can be negative or beyond the bar. A
  // drag needs that to go on while the cursor is beside the bar. With the bar starting at y 100, a
  // cursor at y 130 gives 30.
  const TRect r = BarScreenRect(w, bar);
  if (bar == 0) {
    along = x - r.Left;
    return y >= r.Top && y < r.Bottom;
  }
  along = y - r.Top;
  return x >= r.Left && x < r.Right;
}

// The window's own handling of a message, as the wrapper passes it on.
LRESULT PassOn(TacScrollWnd* w, UINT msg, WPARAM& wp, LPARAM& lp) {
  TMessage m{msg, wp, lp, 0};
  // The qualified call skips virtual dispatch; a plain acWndProc would come back to TacScrollWnd
  // and loop. The parameters are copied back afterwards because the handler may change them.
  w->TacMainWnd::acWndProc(m);
  wp = m.WParam;
  lp = m.LParam;
  return m.Result;
}

// A glyph image's state at p of bmp, drawn over what bmp holds there.
void DrawGlyph(TBitmap* bmp, TsSkinManager* m, Integer image, Integer state, const TRect& r) {
  if (!m->IsValidImgIndex(image)) return;
  const TsMaskData& md = m->Images[size_t(image)];
  const Integer w = Smaskdata::WidthOfImage(md), h = Smaskdata::HeightOfImage(md);
  if (w <= 0 || h <= 0) return;
  const TPoint p = Acsbutils::CentredGlyph(r, w, h);
  TacRaster target = Acraster::RasterOf(bmp);
  TacRaster holder;
  const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(bmp, 0, 0), holder);
  Salphagraph::DrawSkinGlyph(target, p, state, 1, Skinpaintmanager::ImageOfOwner(md), bg);
}

// A bitmap of at least the size asked for, made again only when it is
// smaller: the pieces of a bar are composed on it at every paint.
TBitmap* Scratch(std::unique_ptr<TBitmap>& kept, Integer w, Integer h) {
  // Reuse needs exactly the same width and height: a kept bitmap that differs either way is
  // replaced, so the result has the size of the bar or piece painted on it.
  if (!kept || kept->Width() != w || kept->Height() != h) {
    kept.reset(Sgraphutils::CreateBmp32(w, h));
  } else {
    // As a new one: cleared, GDI's batch flushed once for all its rows.
    TacRaster t = Acraster::RasterOf(kept.get());
    // Four bytes a pixel. Without the clearing, pixels of the last paint would show wherever a
    // piece leaves the bitmap untouched.
    for (Integer y = 0; y < h; ++y) std::memset(static_cast<void*>(t.Row32(y)), 0, size_t(w) * 4);
  }
  return kept.get();
}

// One piece into the bar's bitmap. Arrows and the thumb are composed on
// their own bitmap (scratch) over what the bar holds under them.
void PaintPiece(TBitmap* bmp, TsSkinManager* m, const TCacheInfo& ci, const Acsbutils::TacPiece& p,
                bool vertical, TColor beside, std::unique_ptr<TBitmap> (&scratch)[2]) {
  const bool thumb = p.Piece == TacBarPiece::Thumb;
  const TPieceSkin s = thumb ? ThumbSkin(m, vertical, beside) : PieceSkin(m, p.Piece, vertical);
  if (p.R.IsEmpty()) return;
  if (!m->IsValidSkinIndex(s.section)) {
    // A thumb or an arrow without a face of the skin: the system's, so the
    // bar still shows where it is and which way it scrolls.
    if (p.Piece == TacBarPiece::TrackBefore || p.Piece == TacBarPiece::TrackAfter) return;
    Acsbutils::DrawSystemFace(bmp, p.R);
    DrawArrowWithoutGlyph(bmp, m, s, p.Piece, vertical, p.State, p.R);
    return;
  }
  if (p.Piece == TacBarPiece::TrackBefore || p.Piece == TacBarPiece::TrackAfter) {
    Sgraphutils::PaintItemFast(s.section, s.border, s.texture, s.hot, s.name, ci, true, p.State, p.R,
                               p.Origin, bmp, m);
    return;
  }
  // The thumb has a scratch bitmap of its own because its length usually differs from an arrow's;
  // with a shared one the sizes would alternate and force new bitmaps at every paint.
  TBitmap* tmp = Scratch(scratch[thumb ? 1 : 0], p.R.Width(), p.R.Height());
  if (!tmp) return;
  const TRect local = Rect(0, 0, p.R.Width(), p.R.Height());
  const TCacheInfo under = Acntutils::MakeCacheInfo(bmp, p.R.Left, p.R.Top);
  Sgraphutils::PaintItemFast(s.section, s.border, s.texture, s.hot, s.name, under, true, p.State, local,
                             TPoint{0, 0}, tmp, m);
  // GlyphStrip works from the piece's rectangle, which has to be the one inside tmp and not the
  // place in the bar.
  Acsbutils::TacPiece atZero = p;
  atZero.R = local;
  DrawGlyph(tmp, m, s.glyph, p.State, GlyphStrip(atZero, vertical, Sconst::acScrollBtnLength));
  // Completes the call above: it acts just when s.glyph is no valid image, so an arrow is not
  // drawn twice.
  DrawArrowWithoutGlyph(tmp, m, s, p.Piece, vertical, p.State, local);
  BitBlt(bmp->Canvas()->Handle(), p.R.Left, p.R.Top, p.R.Width(), p.R.Height(), tmp->Canvas()->Handle(), 0, 0,
         SRCCOPY);
}

// What the bar lies next to: the face of the scrolled window's section, the
// system's window colour without one.
TColor BesideColour(TacScrollWnd* w, TsSkinManager* m) {
  const Integer section = w && w->SkinData ? w->SkinData->SectionIndex : -1;
  if (m->IsValidSkinIndex(section)) return m->Sections[size_t(section)].Color;
  return Graphics::ColorToRGB(clWindow);
}

TCacheInfo BackgroundOf(HWND h) {
  TacBGInfo b;
  b.PaintNow = false;
  Sgraphutils::GetBGInfo(b, h, false);
  return Sgraphutils::BGInfoToCI(b);
}

// A disabled bar fades toward what lies behind it.
void FadeDisabled(TBitmap* bmp, HWND h, const TRect& r) {
  const TCacheInfo ci = BackgroundOf(h);
  // r is in window coordinates, while the cached background can start elsewhere; the offsets bring
  // the two together before blending. Without a cached bitmap the bar fades toward one flat
  // colour.
  if (ci.Ready && ci.Bitmap) {
    TacRaster t = Acraster::RasterOf(bmp);
    const TacRaster s = Acraster::RasterOf(ci.Bitmap);
    Sgraphutils::BlendTransRectangle(t, 0, 0, s, Moved(r, ci.OffsetX, ci.OffsetY), 0.4, 0xFF00FF);
  } else {
    Sgraphutils::FadeBmp(bmp, Rect(0, 0, bmp->Width() + 1, bmp->Height() + 1), 60,
                         TsColor::FromC(uint32_t(Graphics::ColorToRGB(ci.BackColor))), 0, 0);
  }
}

bool SizeBoxIsParentGrip(TacScrollWnd* w, HWND h, const TRect& box) {
  const HWND parent = GetParent(h);
  RECT pc{};
  bool topLevel = false;
  if (parent) {
    // GetParent also returns the owner of an owned popup, so such a parent does not count as
    // top-level here.
    topLevel = GetParent(parent) == nullptr;
    GetClientRect(parent, &pc);
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&pc), 2);
  }
  return Acsbutils::SizeBoxIsGrip(box,
                                  Acsbutils::TacEdges{w->EdgeLeft, w->EdgeTop, w->EdgeRight, w->EdgeBottom},
                                  w->BarsOnLeft, parent != nullptr, topLevel, ToRect(pc));
}

void PaintSizeBox(TacScrollWnd* w, HWND h, HDC dc, const TRect& wr) {
  // Expects a manager and both bars; Ac_NCDraw has made sure of them before it calls. wr is the
  // window rectangle in screen coordinates, and taking its origin off gives the place in the
  // window DC.
  TsSkinManager* m = ManagerOf(w);
  const TacBarRects bars =
      BarRects(wr, TacEdges{w->EdgeLeft, w->EdgeTop, w->EdgeRight, w->EdgeBottom},
               Acsbutils::GetScrollMetric(w->HorzBar, 1, false), w->HorzBar->BarVisible,
               Acsbutils::GetScrollMetric(w->VertBar, 1, false), w->VertBar->BarVisible, w->BarsOnLeft);
  if (bars.SizeBox.IsEmpty()) return;
  const TRect local = Moved(bars.SizeBox, -wr.Left, -wr.Top);
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(local.Width(), local.Height()));
  const TCacheInfo ci = BackgroundOf(h);
  HDC bdc = bmp->Canvas()->Handle();
  if (ci.Ready && ci.Bitmap) {
    BitBlt(bdc, 0, 0, local.Width(), local.Height(), ci.Bitmap->Canvas()->Handle(), local.Left + ci.OffsetX,
           local.Top + ci.OffsetY, SRCCOPY);
  } else {
    TColor fill = ci.BackColor;
    const Integer s = m->FixedIndexes.ScrollBar1HSection;
    // Without a background bitmap, the background colour is kept when the horizontal track has a
    // Transparency of 100 and so lets it through; otherwise the skin's global colour is used.
    if (!(m->IsValidSkinIndex(s) && m->Sections[size_t(s)].StateProps[0].Transparency == 100))
      fill = m->GetGlobalColor();
    Sgraphutils::FillDC(bdc, Rect(0, 0, local.Width(), local.Height()), fill);
  }
  // The square between the bars is of the bars: the horizontal track's
  // face over what lies behind, not a patch of the form's colour.
  const TPieceSkin track = PieceSkin(m, TacBarPiece::TrackBefore, false);
  if (m->IsValidSkinIndex(track.section))
    Sgraphutils::PaintItemFast(track.section, track.border, track.texture, track.hot, track.name, ci, true, 0,
                               Rect(0, 0, local.Width(), local.Height()), local.TopLeft(), bmp.get(), m);
  const Integer grip = m->FixedIndexes.GripImage;
  if (m->IsValidImgIndex(grip) && SizeBoxIsParentGrip(w, h, bars.SizeBox)) {
    const TsMaskData& md = m->Images[size_t(grip)];
    const Integer gw = Smaskdata::WidthOfImage(md), gh = Smaskdata::HeightOfImage(md);
    TacRaster target = Acraster::RasterOf(bmp.get());
    TacRaster holder;
    const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(bmp.get(), 0, 0), holder);
    Salphagraph::DrawSkinGlyph(target, TPoint{local.Width() - gw, local.Height() - gh}, 0, 1,
                               Skinpaintmanager::ImageOfOwner(md), bg);
  }
  BitBlt(dc, local.Left, local.Top, local.Width(), local.Height(), bdc, 0, 0, SRCCOPY);
}

}  // namespace

// ---------------------------------------------------------------------------
// The machine's view of a wrapped window.
class TacScrollWnd::TTarget : public TacScrollTarget {
 public:
  explicit TTarget(TacScrollWnd* w) : w_(w) {}

  void SendScroll(Integer Bar, Integer Code, Integer Pos) override {
    const HWND h = w_->WindowHandle;
    // While this flag is set, the painter skips the vertical bar, and the refreshes after a wheel
    // message or a window timer hold back, since the bars are redrawn below once the message is
    // done.
    w_->InScrollMessage = true;
    Acsbutils::SendScrollMessage(h, Bar == 0 ? WM_HSCROLL : WM_VSCROLL, Code, Pos);
    // The window may be gone, or detached, after its own handling.
    if (!IsWindow(h) || Acsbutils::Ac_GetScrollWndFromHwnd(h) != w_) return;
    // Has to be off before UpdateScrolls, or SkipBarPaint would leave a vertical bar that is not
    // being dragged out of the repaint.
    w_->InScrollMessage = false;
    // The system redraws its own bars when the window sets its positions,
    // the other bar's too during a drag: ours go over them again (the
    // dragged one at the drag's thumb).
    Acsbutils::UpdateScrolls(w_, true);
  }
  void SetTimer(Cardinal Id, Cardinal Interval) override {
    ::SetTimer(w_->WindowHandle, Id, Interval, nullptr);
  }
  void KillTimer(Cardinal Id) override { ::KillTimer(w_->WindowHandle, Id); }
  void SetCapture() override { ::SetCapture(w_->WindowHandle); }
  void ReleaseCapture() override {
    // The capture may have passed to another window meanwhile, and releasing it blindly would take
    // it from that one.
    if (GetCapture() == w_->WindowHandle) ::ReleaseCapture();
  }
  TacBarLayout Layout(Integer Bar) override {
    TacScrollBar* b = w_->Bar(Bar);
    if (!b) return {};
    // Read afresh at each call, because the window may have moved its position since the last
    // message. If the read fails, the layout rests on the older values.
    ReadInfo(w_->WindowHandle, Bar, b->Info);
    return Acsbutils::Ac_BarLayout(b, BarScreenRect(w_, Bar));
  }
  TacScrollData Info(Integer Bar) override {
    TacScrollBar* b = w_->Bar(Bar);
    if (!b) return {};
    ReadInfo(w_->WindowHandle, Bar, b->Info);
    return b->Info;
  }
  bool BarActive(Integer Bar) override {
    return w_->Bar(Bar) && Acsbutils::Ac_IsScrollbarActive(w_->Bar(Bar));
  }
  Word BarFlags(Integer Bar) override { return w_->Bar(Bar) ? w_->Bar(Bar)->Flags : 0; }
  bool CursorAlong(Integer Bar, Integer& Along) override {
    POINT p{};
    GetCursorPos(&p);
    return AlongOf(w_, Bar, p.x, p.y, Along);
  }
  void PaintBars() override { Acsbutils::Ac_NCDraw(w_, w_->WindowHandle); }
  void PaintDrag(Integer Bar, Integer ThumbStart, bool Paint) override {
    // The place is recorded even when nothing is painted now: the scroll message that follows ends
    // in UpdateScrolls, and PaintDraggedBar then draws the thumb from these two fields.
    w_->DragBar = Bar;
    w_->DragThumbStart = ThumbStart;
    if (Paint) Acsbutils::PaintDraggedBar(w_);
  }

 private:
  TacScrollWnd* w_;
};

TacScrollWnd::TacScrollWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                           const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint), target_(new TTarget(this)) {}

TacScrollWnd::~TacScrollWnd() {
  // The machine keeps plain pointers to the target, so it must let go while target_ still exists.
  // The kept bitmaps are dropped before the bars they are filed under.
  Acsbutils::ScrollMachine().Forget(*target_);
  Acsbutils::ForgetBar(HorzBar);
  Acsbutils::ForgetBar(VertBar);
  System::Free(HorzBar);
  System::Free(VertBar);
  HorzBar = VertBar = nullptr;
}

TacScrollTarget& TacScrollWnd::Target() {
  return *target_;
}

bool TacScrollWnd::ThumbDrag() const {
  // Asked of the machine instead of kept in a flag, so it cannot go stale when a press ends
  // through lost capture or a press elsewhere.
  return Acsbutils::ScrollMachine().DraggingOn(target_.get());
}

void TacScrollWnd::AttachWindow(bool Repaint) {
  Acsbutils::InitializeACScrolls(this, WindowHandle, Repaint);
}

// Handles what does not depend on the skin and returns true when the message is finished. A false
// answer also guarantees that both bars exist, which the handlers called after it rely on without
// testing.
bool TacScrollWnd::EveryState(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DESTROY:
    case WM_NCDESTROY:
      // Timers, capture and tracking end with the window; the base detaches.
      Acsbutils::ScrollMachine().Forget(*target_);
      TacMainWnd::acWndProc(Message);
      return true;
    case WM_UPDATEUISTATE:
      Message.Result = 0;
      return true;
    default:
      break;
  }
  // Bars are missing during set-up and after UninitializeACScroll, so the message goes straight to
  // the window's former procedure.
  if (Detached || !HorzBar || !VertBar) {
    Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return true;
  }
  return false;
}

void TacScrollWnd::Unskinned(TMessage& Message) {
  if (!EveryState(Message)) TacMainWnd::acWndProc(Message);
}

// Filters in a fixed order: states that hold with or without a skin, then windows that have none,
// then skin commands, then the bar messages. Cases that return have answered the message; those
// that break fall through to the base class.
void TacScrollWnd::acWndProc(TMessage& Message) {
  Acsbutils::TacScrollMachine& machine = Acsbutils::ScrollMachine();
  const HWND h = WindowHandle;
  if (EveryState(Message)) return;
  // Wrappers that take part in more states (a scroll box without a
  // section, a popup menu, a dialog frame) pass on through here.
  if (!SkinData || !SkinData->Skinned(false)) {
    TacMainWnd::acWndProc(Message);
    return;
  }
  if (Message.Msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Smessages::accSkinUnloaded:
        // Ends a running press or hover before the base class deals with the unloading, so no
        // timer of the machine goes on ticking on an unskinned window.
        machine.Forget(*target_);
        break;
      default:
        break;
    }
    TacMainWnd::acWndProc(Message);
    return;
  }

  switch (Message.Msg) {
    case WM_NOTIFY:
      Message.Result = Acsbutils::Ac_Notify(this, h, Message.WParam, Message.LParam);
      return;
    case WM_SETCURSOR:
      Message.Result = Acsbutils::Ac_SetCursor(this, h, Message.WParam, Message.LParam);
      return;
    case WM_STYLECHANGED:
      // Ac_NCCalcSize takes the scroll styles off for a moment and puts them back; the window must
      // not react to those two changes.
      Message.Result = StyleSwap ? 0 : Acsbutils::Ac_StyleChange(this, h, Message.WParam, Message.LParam);
      return;
    case WM_NCCALCSIZE:
      Message.Result = Acsbutils::Ac_NCCalcSize(this, h, Message.WParam, Message.LParam);
      return;
    case WM_NCHITTEST:
      Message.Result = Acsbutils::Ac_NCHitTest(this, h, Message.WParam, Message.LParam);
      return;
    case WM_NCPAINT:
      // The window's own frame first (under some systems it paints its
      // scroll bars too), then ours over it.
      TacMainWnd::acWndProc(Message);
      if (IsWindowVisible(h) && !SkinData->GetUpdating() && !Detached) Acsbutils::Ac_NCDraw(this, h);
      return;
    case WM_NCMOUSEMOVE:
      if (Message.WParam == HTHSCROLL || Message.WParam == HTVSCROLL) {
        // Not passed on: the system would light its own bar under ours.
        machine.HoverStart(*target_, Message.WParam == HTHSCROLL ? 0 : 1);
        Message.Result = 0;
        return;
      }
      break;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (Message.WParam == HTHSCROLL || Message.WParam == HTVSCROLL) {
        Message.Result = Acsbutils::Ac_NCLButtonDown(this, h, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
      if (Message.WParam == HTHSCROLL || Message.WParam == HTVSCROLL) {
        Message.Result = 0;
        return;
      }
      break;
    case WM_SYSCOMMAND: {
      // The low four bits of the command carry the hit-test code: SC_VSCROLL 0xF070 with HTVSCROLL
      // 7 is 0xF077, SC_HSCROLL 0xF080 with HTHSCROLL 6 is 0xF086. Passed on, these would start
      // the system's own tracking loop on its bar.
      const WPARAM c = Message.WParam & 0xFFFF;
      if (c == (SC_VSCROLL | HTVSCROLL) || c == (SC_HSCROLL | HTHSCROLL)) {
        Message.Result = 0;
        return;
      }
      break;
    }
    case WM_TIMER:
      Message.Result = Acsbutils::Ac_Timer(this, h, Message.WParam, Message.LParam);
      return;
    case WM_MOUSEMOVE:
      Message.Result = Acsbutils::Ac_MouseMove(this, h, Message.WParam, Message.LParam);
      return;
    case WM_LBUTTONUP:
      Message.Result = Acsbutils::Ac_LButtonUp(this, h, Message.WParam, Message.LParam);
      return;
    case WM_CAPTURECHANGED:
      // Also arrives from the machine's own ReleaseCapture, where the machine ignores it. The
      // window still gets the message afterwards.
      machine.CaptureLost(*target_);
      break;
    default:
      break;
  }
  TacMainWnd::acWndProc(Message);
  switch (Message.Msg) {
    case WM_MOUSEWHEEL:
    case CM_MOUSEWHEEL:
      // A wheel turn inside one of our scroll messages needs no refresh here, because SendScroll
      // updates the bars when that message returns.
      if (!InScrollMessage) Acsbutils::UpdateScrolls(this, true);
      break;
    case CM_FOCUSCHANGED:
      Acsbutils::UpdateScrolls(this, true);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
namespace Acsbutils {

void InitializeACScrolls(TacScrollWnd* ListSW, HWND Handle, bool Repaint) {
  ListSW->InScrollMessage = false;
  ListSW->WindowHandle = Handle;
  for (Word o = 0; o < 2; ++o) {
    // Both bars are made before InitializeACWnd, since messages that reach the wrapper without
    // them take the short way out in EveryState.
    auto* b = new TacScrollBar;
    b->Owner = ListSW;
    b->Orientation = o;
    ReadInfo(Handle, o, b->Info);
    (o == 0 ? ListSW->HorzBar : ListSW->VertBar) = b;
  }
  ListSW->BarsOnLeft = (GetWindowLongA(Handle, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
  const LONG style = GetWindowLongA(Handle, GWL_STYLE);
  ListSW->HorzBar->Flags = (style & WS_HSCROLL) ? sbfStyleHasBar : 0;
  ListSW->VertBar->Flags = (style & WS_VSCROLL) ? sbfStyleHasBar : 0;
  ListSW->StyleSwap = false;
  InitializeACWnd(ListSW, Handle);
  // Finds the wrapper again by its handle and changes nothing when there is none; 3 stands for
  // both bars.
  Ac_SetMinThumbSize(Handle, 3, static_cast<Word>(Ac_GetDefaultMinThumbSize()));
  if (Repaint) Ac_RedrawNonClient(Handle, true);
}

// Takes the wrapper off the window, and with FreeWrapper deletes it too. It can be called again on
// a detached wrapper, in which case little more than the deletion is left to do.
void UninitializeACScroll(HWND Handle, bool FreeWrapper, bool FrameChanged, TacScrollWnd*& ListSW) {
  if (!ListSW) return;
  ScrollMachine().Forget(ListSW->Target());
  if (!ListSW->Detached) {
    const bool unwound = ListSW->ReleaseWindowProc();
    // Removed only while it still points to this wrapper, so that another wrapper put on the
    // window later keeps its entry.
    if (Handle && GetPropA(Handle, acWrapperProp) == ListSW) RemovePropA(Handle, acWrapperProp);
    ListSW->RestoreStdParams();
    for (TacScrollBar** b : {&ListSW->HorzBar, &ListSW->VertBar}) {
      ForgetBar(*b);
      if (*b) (*b)->Owner = nullptr;
      System::Free(*b);
      *b = nullptr;
    }
    if (Handle && IsWindowVisible(Handle)) Ac_RedrawNonClient(Handle, FrameChanged);
    // When ReleaseWindowProc answers false, Detached stays false, but the bars are gone by now and
    // EveryState still steers messages past the bar code.
    ListSW->Detached = unwound;
  }
  if (FreeWrapper) {
    TacScrollWnd* w = ListSW;
    // The caller's pointer is cleared before the deletion, so code that runs during it cannot
    // reach the dying wrapper through that pointer.
    ListSW = nullptr;
    System::Free(w);
  }
}

void UpdateScrolls(TacScrollWnd* ListSW, bool Repaint) {
  if (!ListSW || !ListSW->HorzBar || !ListSW->VertBar) return;
  const HWND h = ListSW->WindowHandle;
  if (!IsWindowVisible(h)) return;
  if (ListSW->SkinData && ListSW->SkinData->UpdatingFlag) return;
  ReadInfo(h, 0, ListSW->HorzBar->Info);
  ReadInfo(h, 1, ListSW->VertBar->Info);
  if (Repaint) Ac_NCDraw(ListSW, h);
}

TacScrollWnd* HookScrollWnd(HWND Handle, TsSkinManager* SkinManager, TsCommonData* SkinData) {
  if (GetPropA(Handle, acWrapperProp)) return nullptr;
  return System::Create<TacScrollWnd>(Handle, SkinData, SkinManager, std::string(), true);
}

void InitControl(HWND Handle, TsCommonData* SkinData, TsSkinManager* SkinManager) {
  if (SkinManager && SkinManager->Active()) HookScrollWnd(Handle, SkinManager, SkinData);
}

// Brings the wrapper in line with the skin state of the control: skinned means one live wrapper,
// unskinned means none. Controls that are loading, being destroyed or open in the designer are
// left as they are.
void RefreshScrolls(TsCommonData* SkinData, TacScrollWnd*& ListSW) {
  if (!SkinData) return;
  auto* c = dynamic_cast<TWinControl*>(SkinData->HostControl);
  if (!c || c->ComponentState().Contains(csLoading) || c->ComponentState().Contains(csDestroying) ||
      c->ComponentState().Contains(csDesigning))
    return;
  const HWND h = c->Handle();
  if (SkinData->Skinned(false)) {
    if (Ac_UninitializeFlatSB) Ac_UninitializeFlatSB(h);
    // A detached wrapper is deleted to make room for a new one; UninitializeACScroll sets ListSW
    // to null, and the next test depends on that.
    if (ListSW && ListSW->Detached) UninitializeACScroll(h, true, false, ListSW);
    if (!ListSW)
      ListSW = System::Create<TacScrollWnd>(h, SkinData, SkinData->GetSkinManager(), SkinData->SkinSection(),
                                            true);
  } else {
    if (ListSW) UninitializeACScroll(h, true, true, ListSW);
    if (Ac_InitializeFlatSB) Ac_InitializeFlatSB(h);
  }
}

TacScrollWnd* Ac_GetScrollWndFromHwnd(HWND Handle) {
  // Other kinds of wrapper can sit on a window too, and for those the cast gives null.
  return dynamic_cast<TacScrollWnd*>(WrapperOf(Handle));
}

TacScrollBar* Ac_GetScrollBarFromHwnd(HWND Handle, Word Bar) {
  TacScrollWnd* w = Ac_GetScrollWndFromHwnd(Handle);
  return w ? w->Bar(Bar) : nullptr;
}

Integer Ac_GetDefaultMinThumbSize() {
  return 10;
}

bool Ac_SetMinThumbSize(HWND Handle, Word Bar, Word Size) {
  TacScrollWnd* w = Ac_GetScrollWndFromHwnd(Handle);
  if (!w) return false;
  // Bar is 0 for horizontal, 1 for vertical and 3 for both; with another number nothing is set and
  // the answer is still true.
  if ((Bar == 0 || Bar == 3) && w->HorzBar) w->HorzBar->MinThumb = Size;
  if ((Bar == 1 || Bar == 3) && w->VertBar) w->VertBar->MinThumb = Size;
  return true;
}

bool Scrolls_SetStyle(HWND Handle, Integer Bar, Integer Style) {
  TacScrollWnd* w = Ac_GetScrollWndFromHwnd(Handle);
  if (!w) return false;
  if ((Bar == 0 || Bar == 3) && w->HorzBar) w->HorzBar->Style = static_cast<Word>(Style);
  if ((Bar == 1 || Bar == 3) && w->VertBar) w->VertBar->Style = static_cast<Word>(Style);
  if (IsWindowVisible(Handle)) Ac_RedrawNonClient(Handle, true);
  return true;
}

Integer Ac_SetScrollInfo(HWND Handle, Integer Bar, const SCROLLINFO& si, bool Redraw) {
  TacScrollWnd* w = Ac_GetScrollWndFromHwnd(Handle);
  TacScrollBar* b = w ? w->Bar(Bar) : nullptr;
  if (!b) return SetScrollInfo(Handle, Bar, &si, Redraw);
  const TacScrollData now = ApplyScrollInfo(b->Info, si.fMask, DataOf(si));
  const bool show = BarShouldShow(now, si.fMask, b->Flags);
  if (show != b->BarVisible) {
    const LONG bit = Bar == 0 ? WS_HSCROLL : WS_VSCROLL;
    LONG style = GetWindowLongA(Handle, GWL_STYLE);
    style = show ? (style | bit) : (style & ~bit);
    b->Flags = static_cast<Word>(show ? (b->Flags | sbfStyleHasBar) : (b->Flags & ~sbfStyleHasBar));
    SetWindowLongA(Handle, GWL_STYLE, style);
    // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE, and Ac_NCCalcSize then sets BarVisible
    // from the new style. Otherwise the comparison above would find the old visibility next time.
    SetWindowPos(Handle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  // During a thumb drag the bars are painted by the drag itself, so no redraw is asked for.
  if (Redraw && !w->ThumbDrag() && IsWindowVisible(Handle)) Ac_RedrawNonClient(Handle, true);
  return now.nPos;
}

Integer GetScrollMetric(TacScrollBar* Bar, Integer Metric, bool Skinned) {
  if (!Bar || Bar->Orientation > 1) return 0;
  const bool vertical = Bar->Orientation == 1;
  // Metric 0 asks for the arrow length along the bar, other values for the thickness. Skinned
  // matters just for the arrows.
  if (Metric != 0)
    return ThicknessMetric(Bar->BarThickness, GetSystemMetrics(vertical ? SM_CXVSCROLL : SM_CYHSCROLL));
  Integer extent = -1;
  TsSkinManager* m = ManagerOf(Bar->Owner);
  if (Skinned && m) {
    const TConstantSkinData& f = m->FixedIndexes;
    const Integer left = f.ScrollBtnLeftSection;
    // Both directions depend on the left arrow's section; the vertical bar then takes its extent
    // from the top arrow's image. If a test fails, extent stays -1 and ArrowMetric falls back on
    // the plain button length.
    if (m->IsValidSkinIndex(left) && m->Sections[size_t(left)].ReservedBoolean &&
        m->IsValidImgIndex(f.ScrollBtnLeftBorder)) {
      if (!vertical)
        extent = Smaskdata::WidthOfImage(m->Images[size_t(f.ScrollBtnLeftBorder)]);
      else if (m->IsValidImgIndex(f.ScrollBtnTopBorder))
        extent = Smaskdata::HeightOfImage(m->Images[size_t(f.ScrollBtnTopBorder)]);
    }
  }
  return ArrowMetric(Bar->ButtonLength, extent, Sconst::acScrollBtnLength);
}

namespace {
TacBarRects RectsOf(TacScrollWnd* w, HWND h) {
  // The result is in screen coordinates; painters move it by the window's origin. A missing bar
  // gives thickness 0 and counts as hidden, so it takes no room from the other.
  return BarRects(WindowRectOf(h), TacEdges{w->EdgeLeft, w->EdgeTop, w->EdgeRight, w->EdgeBottom},
                  GetScrollMetric(w->HorzBar, 1, false), w->HorzBar && w->HorzBar->BarVisible,
                  GetScrollMetric(w->VertBar, 1, false), w->VertBar && w->VertBar->BarVisible, w->BarsOnLeft);
}
}  // namespace

void AC_GetHScrollRect(TacScrollWnd* ListSW, HWND Handle, TRect& R) {
  R = ListSW && ListSW->HorzBar ? RectsOf(ListSW, Handle).Horz : TRect();
}

void AC_GetVScrollRect(TacScrollWnd* ListSW, HWND Handle, TRect& R) {
  R = ListSW && ListSW->VertBar ? RectsOf(ListSW, Handle).Vert : TRect();
}

void Ac_GetRealScrollRect(TacScrollBar* Bar, TRect& R) {
  if (!Bar) return;
  // The gaps shorten the bar at its ends. Painting and the mouse offsets both come through here;
  // if one of them left the gaps out, the portion under the cursor would differ from the one
  // drawn.
  if (Bar->Orientation == 0) {
    if (Bar->GapBeforeOn) R.Left += Bar->GapBefore;
    if (Bar->GapAfterOn) R.Right -= Bar->GapAfter;
  } else if (Bar->Orientation == 1) {
    if (Bar->GapBeforeOn) R.Top += Bar->GapBefore;
    if (Bar->GapAfterOn) R.Bottom -= Bar->GapAfter;
  }
}

bool Ac_IsScrollbarActive(TacScrollBar* Bar) {
  if (!Bar || !Bar->Owner) return false;
  const HWND h = Bar->Owner->WindowHandle;
  // The call is made through a pointer that can be null; then the window's style bit alone
  // decides, without the flags or the scroll range. Otherwise rgstate[0], the state of the bar as
  // a whole, goes into Ac_IsBarActive.
  if (Ac_GetScrollBarInfo) {
    SCROLLBARINFO sbi{};
    sbi.cbSize = sizeof(sbi);
    const LONG id = Bar->Orientation == 0   ? OBJID_HSCROLL
                    : Bar->Orientation == 1 ? OBJID_VSCROLL
                                            : OBJID_CLIENT;
    const bool ok = Ac_GetScrollBarInfo(h, id, &sbi) != 0;
    return Ac_IsBarActive(ok, sbi.rgstate[0], Bar->Flags, Bar->Info);
  }
  const LONG style = GetWindowLongA(h, GWL_STYLE);
  return (style & (Bar->Orientation == 1 ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

bool Ac_IsScrollInfoActive(const SCROLLINFO& si) {
  return Ac_IsScrollInfoActive(DataOf(si));
}

TRect RotateRect0(TacScrollBar* Bar, const TRect& R) {
  return Bar && Bar->Orientation == 1 ? Acntutils::RotateRect(R) : R;
}

namespace {
TacBarLayout LayoutAlong(TacScrollBar* Bar, Integer Length) {
  return LayoutBar(Bar->Info, Length, GetScrollMetric(Bar, 0, true), Bar->MinThumb,
                   Ac_IsScrollbarActive(Bar));
}
}  // namespace

TacBarLayout Ac_BarLayout(TacScrollBar* Bar, const TRect& R) {
  return LayoutAlong(Bar, Bar->Orientation == 1 ? R.Height() : R.Width());
}

Integer Ac_CalcThumbSize(TacScrollBar* Bar, const TRect& R, Integer& ThumbSize, Integer& ThumbPos, bool) {
  const bool vertical = Bar && Bar->Orientation == 1;
  const TacBarLayout L = Bar ? Ac_BarLayout(Bar, R) : TacBarLayout();
  ThumbSize = L.ThumbSize;
  // ThumbPos is in the coordinates of R: with R.Top 40 and a ThumbStart of 107 it becomes 147.
  // Without a bar it is the start of R, and the size is 0.
  ThumbPos = (vertical ? R.Top : R.Left) + L.ThumbStart;
  return 1;
}

Integer Ac_GetHorzScrollPortion(TacScrollBar* Bar, HWND, const TRect& R, Integer X, Integer Y) {
  if (!Bar || Y < R.Top || Y >= R.Bottom) return spNone;
  return PortionAt(LayoutAlong(Bar, R.Width()), X - R.Left);
}

Integer Ac_GetVertScrollPortion(TacScrollBar* Bar, HWND, const TRect& R, Integer X, Integer Y) {
  if (!Bar || X < R.Left || X >= R.Right) return spNone;
  return PortionAt(LayoutAlong(Bar, R.Height()), Y - R.Top);
}

Integer Ac_GetHorzPortion(TacScrollBar* Bar, HWND Handle, const TRect& R, Integer X, Integer Y) {
  return Ac_GetHorzScrollPortion(Bar, Handle, R, X, Y);
}

Integer Ac_GetVertPortion(TacScrollBar* Bar, HWND Handle, const TRect& R, Integer X, Integer Y) {
  return Ac_GetVertScrollPortion(Bar, Handle, R, X, Y);
}

LRESULT Ac_NCCalcSize(TacScrollWnd* ListSW, HWND Handle, WPARAM wParam, LPARAM lParam) {
  RECT* rc =
      wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
  // The call below overwrites this same rectangle with the client area, so the window rectangle
  // has to be copied first.
  const TRect W = ToRect(*rc);
  const LONG S = GetWindowLongA(Handle, GWL_STYLE);
  LPARAM lp = lParam;
  LRESULT result;
  if (S & (WS_HSCROLL | WS_VSCROLL)) {
    // The window works out its frame without bars; the bars' room is ours.
    ListSW->StyleSwap = true;
    // StyleSwap is set before the style changes because SetWindowLongA sends WM_STYLECHANGED at
    // once. The former style is put back right after the call, as the system and the code here
    // read the scroll styles from the window.
    SetWindowLongA(Handle, GWL_STYLE, S & ~(WS_HSCROLL | WS_VSCROLL));
    result = ListSW->CallPrevWndProc(Handle, WM_NCCALCSIZE, wParam, lp);
    SetWindowLongA(Handle, GWL_STYLE, S);
    ListSW->StyleSwap = false;
  } else {
    result = ListSW->CallPrevWndProc(Handle, WM_NCCALCSIZE, wParam, lp);
  }
  if (!ListSW->HorzBar || !ListSW->VertBar) return result;
  const TacNCCalc c = NCCalcBars(W, ToRect(*rc), (S & WS_HSCROLL) != 0, (S & WS_VSCROLL) != 0,
                                 GetScrollMetric(ListSW->HorzBar, 1, false),
                                 GetScrollMetric(ListSW->VertBar, 1, false), ListSW->BarsOnLeft);
  // Kept for RectsOf, which has just the window rectangle to start from. A window 200 wide whose
  // bare client area runs from 2 to 198 gets edges of 2 and 2, and a vertical bar of 17 on the
  // right makes the client area end at 181.
  ListSW->EdgeLeft = c.Edges.Left;
  ListSW->EdgeTop = c.Edges.Top;
  ListSW->EdgeRight = c.Edges.Right;
  ListSW->EdgeBottom = c.Edges.Bottom;
  ListSW->HorzBar->Flags = c.HorzStyle ? sbfStyleHasBar : 0;
  ListSW->HorzBar->BarVisible = c.HorzVisible;
  ListSW->VertBar->Flags = c.VertStyle ? sbfStyleHasBar : 0;
  ListSW->VertBar->BarVisible = c.VertVisible;
  *rc = RECT{c.Client.Left, c.Client.Top, c.Client.Right, c.Client.Bottom};
  return result;
}

LRESULT Ac_NCHitTest(TacScrollWnd* ListSW, HWND Handle, WPARAM wParam, LPARAM lParam) {
  const TPoint p = PointOf(lParam);
  const TacBarRects r = RectsOf(ListSW, Handle);
  // A visible but inactive bar answers HTNOWHERE, so a press there does not come back as a click
  // on the bar.
  if (ListSW->HorzBar->BarVisible && r.Horz.Contains(p))
    return Ac_IsScrollbarActive(ListSW->HorzBar) ? HTHSCROLL : HTNOWHERE;
  if (ListSW->VertBar->BarVisible && r.Vert.Contains(p))
    return Ac_IsScrollbarActive(ListSW->VertBar) ? HTVSCROLL : HTNOWHERE;
  // HTBOTTOMRIGHT hands the corner to the system's sizing, so it is given only with the bars on
  // the right, where the box is the lower right corner.
  if (!r.SizeBox.IsEmpty() && r.SizeBox.Contains(p) && !ListSW->BarsOnLeft &&
      SizeBoxIsParentGrip(ListSW, Handle, r.SizeBox))
    return HTBOTTOMRIGHT;
  LPARAM lp = lParam;
  return ListSW->CallPrevWndProc(Handle, WM_NCHITTEST, wParam, lp);
}

// Double clicks are sent here as well, so the second press of a quick pair scrolls like the first.
// On a bar the answer is 0 even when Press starts nothing, for instance on a disabled arrow.
LRESULT Ac_NCLButtonDown(TacScrollWnd* ListSW, HWND, WPARAM wParam, LPARAM lParam) {
  if (wParam != HTHSCROLL && wParam != HTVSCROLL) return PassOn(ListSW, WM_NCLBUTTONDOWN, wParam, lParam);
  // Never passed on: the system would start its own tracking.
  const Integer bar = wParam == HTHSCROLL ? 0 : 1;
  const TPoint p = PointOf(lParam);
  Integer along = 0;
  AlongOf(ListSW, bar, p.X, p.Y, along);
  ScrollMachine().Press(ListSW->Target(), bar, along);
  return 0;
}

LRESULT Ac_LButtonUp(TacScrollWnd* ListSW, HWND, WPARAM wParam, LPARAM lParam) {
  ScrollMachine().Release(ListSW->Target());
  return PassOn(ListSW, WM_LBUTTONUP, wParam, lParam);
}

LRESULT Ac_MouseMove(TacScrollWnd* ListSW, HWND Handle, WPARAM wParam, LPARAM lParam) {
  TacScrollMachine& machine = ScrollMachine();
  // Without a press on this window the move is the window's own business; with one it is kept from
  // the window.
  if (!machine.PressingOn(&ListSW->Target())) return PassOn(ListSW, WM_MOUSEMOVE, wParam, lParam);
  // Where the cursor was when the message was posted, in screen coordinates.
  const DWORD mp = GetMessagePos();
  // The halves are signed: on a screen left of the main one, 0xFFF6 means -10 and not 65526.
  const Integer x = static_cast<SmallInt>(LOWORD(mp)), y = static_cast<SmallInt>(HIWORD(mp));
  const Integer bar = machine.PressBar();
  if (machine.DraggingOn(&ListSW->Target()))
    return bar == 0 ? Ac_ThumbTrackHorz(ListSW->HorzBar, Handle, x, y)
                    : Ac_ThumbTrackVert(ListSW->VertBar, Handle, x, y);
  Integer along = 0;
  const bool on = AlongOf(ListSW, bar, x, y, along);
  machine.Move(ListSW->Target(), on, along);
  return 0;
}

namespace {
Integer ThumbTrack(TacScrollBar* Bar, Word Orientation, Integer X, Integer Y) {
  TacScrollMachine& machine = ScrollMachine();
  if (!Bar || !Bar->Owner || Bar->Orientation != Orientation) return 0;
  TacScrollWnd* w = Bar->Owner;
  // Without a drag, Move would treat the offset as a move over the arrows or the track, so both
  // the drag and its direction are checked first.
  if (!machine.DraggingOn(&w->Target()) || machine.PressBar() != Orientation) return 0;
  Integer along = 0;
  AlongOf(w, Orientation, X, Y, along);
  // OnBar is passed as true although the cursor may be beside the bar; a drag looks at the offset
  // alone.
  machine.Move(w->Target(), true, along);
  return 0;
}
}  // namespace

Integer Ac_ThumbTrackHorz(TacScrollBar* Bar, HWND, Integer X, Integer Y) {
  return ThumbTrack(Bar, 0, X, Y);
}

Integer Ac_ThumbTrackVert(TacScrollBar* Bar, HWND, Integer X, Integer Y) {
  return ThumbTrack(Bar, 1, X, Y);
}

LRESULT Ac_Timer(TacScrollWnd* ListSW, HWND, WPARAM wParam, LPARAM lParam) {
  // The machine claims its three timer ids on this window, also when a tick comes late, so the
  // window does not see them.
  if (ScrollMachine().Timer(ListSW->Target(), static_cast<Cardinal>(wParam))) return 0;
  const LRESULT r = PassOn(ListSW, WM_TIMER, wParam, lParam);
  // The window's own timers may have changed what its bars show.
  if (!ListSW->InScrollMessage && !ListSW->ThumbDrag()) UpdateScrolls(ListSW, true);
  return r;
}

LRESULT Ac_StyleChange(TacScrollWnd* ListSW, HWND, WPARAM wParam, LPARAM lParam) {
  // The side of the vertical bar is an extended style. wParam is compared as int because
  // GWL_EXSTYLE is negative, -20.
  if (static_cast<int>(wParam) == GWL_EXSTYLE && lParam)
    ListSW->BarsOnLeft = (reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew & WS_EX_LEFTSCROLLBAR) != 0;
  return PassOn(ListSW, WM_STYLECHANGED, wParam, lParam);
}

LRESULT Ac_Notify(TacScrollWnd* ListSW, HWND, WPARAM wParam, LPARAM lParam) {
  return PassOn(ListSW, WM_NOTIFY, wParam, lParam);
}

LRESULT Ac_SetCursor(TacScrollWnd* ListSW, HWND, WPARAM& wParam, LPARAM& lParam) {
  return PassOn(ListSW, WM_SETCURSOR, wParam, lParam);
}

namespace {

// The bars of the window may be painted now: not detached, not while its
// painting is suspended or its control is being made, shown, with a
// manager; a stale background is prepared first.
bool BarsPaintable(TacScrollWnd* w, HWND Handle) {
  if (w->Detached) return false;
  if (TsCommonData* d = w->SkinData) {
    if (w->UpdatingAnswered ? d->UpdatingFlag : d->GetUpdating()) return false;
    if (TControl* c = w->OwnerControl()) {
      if (c->ControlState().Contains(csCreating)) return false;
      auto* wc = dynamic_cast<TWinControl*>(c);
      if (!IsWindowVisible(Handle) && !(wc && wc->Showing())) return false;
    }
    // SendMessageA returns after the message is handled, so the preparation runs before the bars
    // are painted. It also runs for a window without visible bars, which Ac_NCDraw lets through
    // for this purpose.
    if (d->BackgroundStale)
      SendMessageA(Handle, SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accPrepareCache), 0);
  }
  return ManagerOf(w) != nullptr;
}

// The skip facts of one bar painted on R (window coordinates); drag and own
// scroll messages as the caller says.
TacBarSkipFacts SkipFactsOf(TacScrollBar* Bar, const TRect& R, bool drag, bool inScrollMessage) {
  TacBarSkipFacts f;
  f.Vertical = Bar->Orientation == 1;
  f.ThumbDrag = drag;
  f.BarVisible = Bar->BarVisible;
  TsSkinManager* m = ManagerOf(Bar->Owner);
  f.HasSection = m && m->IsValidSkinIndex(f.Vertical ? m->FixedIndexes.ScrollBar1VSection
                                                     : m->FixedIndexes.ScrollBar1HSection);
  f.Length = f.Vertical ? R.Height() : R.Width();
  f.Across = f.Vertical ? R.Width() : R.Height();
  f.InScrollMessage = inScrollMessage;
  return f;
}

TacBarLayout BarLayoutOf(TacScrollBar* Bar, HWND Handle, const TRect& R, bool& active) {
  TacScrollWnd* w = Bar->Owner;
  ReadInfo(Handle, Bar->Orientation, Bar->Info);
  // Stricter than Ac_BarLayout: a disabled window or control makes the bar inactive too, and
  // LayoutBar then leaves the thumb out.
  active = Ac_IsScrollbarActive(Bar) && IsWindowEnabled(Handle);
  if (TControl* c = w->OwnerControl()) active = active && c->Enabled();
  const Integer len = Bar->Orientation == 1 ? R.Height() : R.Width();
  return LayoutBar(Bar->Info, len, GetScrollMetric(Bar, 0, true), Bar->MinThumb, active);
}

// The bitmaps a bar is composed on, kept with the bar: a paint makes none.
struct TKeptBar {
  std::unique_ptr<TBitmap> Picture;
  std::unique_ptr<TBitmap> Scratch[2];  // the arrows', the thumb's
};

// Found by the bar's address and shared by the wrappers. An entry must be erased by ForgetBar
// before its bar is deleted, or the bitmaps would stay behind and could be picked up by a new bar
// at the same address.
std::unordered_map<const TacScrollBar*, TKeptBar>& KeptBars() {
  static std::unordered_map<const TacScrollBar*, TKeptBar> kept;
  return kept;
}

void ForgetBar(const TacScrollBar* Bar) {
  if (Bar) KeptBars().erase(Bar);
}

// Composes the plan's pieces off screen and copies the bar in one BitBlt.
void PaintPlan(TacScrollBar* Bar, const TacBarPlan& plan, TsSkinManager* m, HWND Handle, HDC DC,
               const TRect& R, bool vertical) {
  TKeptBar& kept = KeptBars()[Bar];
  TBitmap* bmp = Scratch(kept.Picture, R.Width(), R.Height());
  if (!bmp) return;
  const TCacheInfo ci = BackgroundOf(Handle);
  const TColor beside = BesideColour(Bar->Owner, m);
  for (Integer i = 0; i < plan.Count; ++i)
    PaintPiece(bmp, m, ci, plan.Pieces[size_t(i)], vertical, beside, kept.Scratch);
  // Fading comes after the pieces so that it takes in the whole picture, arrows included.
  if (plan.Fade) FadeDisabled(bmp, Handle, R);
  BitBlt(DC, R.Left, R.Top, R.Width(), R.Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// The bar of that orientation has its thumb dragged on the window.
bool IsDraggedBar(TacScrollWnd* w, Integer Orientation) {
  return w->ThumbDrag() && ScrollMachine().PressBar() == Orientation;
}

// The bar whose thumb is dragged, at the drag's thumb start, into DC (0: the
// window DC): painted by the drag itself, while its bar painter skips.
void PaintDraggedBar(TacScrollWnd* w, HDC DC) {
  TacScrollBar* Bar = w ? w->Bar(w->DragBar) : nullptr;
  const HWND Handle = w ? w->WindowHandle : nullptr;
  if (!Bar || !IsWindowVisible(Handle) || !BarsPaintable(w, Handle)) return;
  const TRect wr = WindowRectOf(Handle);
  const TacBarRects rects = RectsOf(w, Handle);
  TRect R = Moved(Bar->Orientation == 1 ? rects.Vert : rects.Horz, -wr.Left, -wr.Top);
  Ac_GetRealScrollRect(Bar, R);
  // Both facts are given as false because this runs during the drag and its scroll messages, where
  // the usual tests would skip the bar.
  if (SkipBarPaint(SkipFactsOf(Bar, R, false, false))) return;
  bool active = false;
  const TacBarLayout L = BarLayoutOf(Bar, Handle, R, active);
  const HDC dc = DC ? DC : GetWindowDC(Handle);
  if (!dc) return;
  const bool vertical = Bar->Orientation == 1;
  PaintPlan(Bar, PlanDraggedBar(L, R, vertical, w->DragThumbStart), ManagerOf(w), Handle, dc, R, vertical);
  // A DC handed in stays with the caller; the one taken here must be given back.
  if (!DC) ReleaseDC(Handle, dc);
}

}  // namespace

namespace {

// One bar of either direction: the Part-named painters check the direction.
Integer PaintOneBar(TacScrollBar* Bar, HWND Handle, HDC DC, const TRect& R, Integer Pressed,
                    Integer ThumbPos) {
  if (!Bar || !Bar->Owner) return 0;
  TacScrollWnd* w = Bar->Owner;
  if (SkipBarPaint(SkipFactsOf(Bar, R, IsDraggedBar(w, Bar->Orientation), w->InScrollMessage))) return 0;
  TsSkinManager* m = ManagerOf(w);
  const bool vertical = Bar->Orientation == 1;
  bool active = false;
  TacBarLayout L = BarLayoutOf(Bar, Handle, R, active);
  // -1 means no override. Another ThumbPos is in window coordinates: with the bar at 40, 147
  // becomes offset 107, which is then kept inside the track. A short bar has no thumb to move.
  if (ThumbPos != -1 && !L.Short) L.ThumbStart = ClampThumbStart(L, ThumbPos - (vertical ? R.Top : R.Left));

  TacScrollMachine& machine = ScrollMachine();
  const TacScrollTarget* t = &w->Target();
  TacBarPaintState s;
  s.Vertical = vertical;
  s.R = R;
  s.Pressed = Pressed;
  s.Hot = machine.HotPortion(t, Bar->Orientation);
  s.HotBar = machine.HotBar(t, Bar->Orientation);
  s.TrackedWindow = machine.IsTracked(t);
  s.Active = active;
  PaintPlan(Bar, PlanBar(L, s), m, Handle, DC, R, vertical);
  return 1;
}

}  // namespace

Integer Ac_NCDrawHScrollbar(TacScrollBar* Bar, HWND Handle, HDC DC, const TRect& R, Integer Pressed,
                            Integer ThumbPos) {
  return Bar && Bar->Orientation == 0 ? PaintOneBar(Bar, Handle, DC, R, Pressed, ThumbPos) : 0;
}

Integer Ac_NCDrawVScrollbar(TacScrollBar* Bar, HWND Handle, HDC DC, const TRect& R, Integer Pressed,
                            Integer ThumbPos) {
  return Bar && Bar->Orientation == 1 ? PaintOneBar(Bar, Handle, DC, R, Pressed, ThumbPos) : 0;
}

Integer Ac_NCDrawScrollbar(TacScrollBar* Bar, HWND Handle, HDC DC, const TRect& R, Integer Pressed,
                           Integer ThumbPos) {
  if (!Bar) return 0;
  return Bar->Orientation == 0 ? Ac_NCDrawHScrollbar(Bar, Handle, DC, R, Pressed, ThumbPos)
                               : Ac_NCDrawVScrollbar(Bar, Handle, DC, R, Pressed, ThumbPos);
}

Integer Ac_NCDraw(TacScrollWnd* ListSW, HWND Handle, WPARAM, LPARAM, Integer ThumbPos, HDC DC) {
  if (!ListSW || !ListSW->HorzBar || !ListSW->VertBar) return 0;
  // Without a bar there is nothing of ours to paint: no question to the
  // parent and no device context for it (an edit asks at every paint). A
  // stale picture is still made here, as with bars.
  if (!ListSW->HorzBar->BarVisible && !ListSW->VertBar->BarVisible &&
      !(ListSW->SkinData && ListSW->SkinData->BackgroundStale))
    return 0;
  if (!BarsPaintable(ListSW, Handle)) return 0;
  const TRect wr = WindowRectOf(Handle);
  // One DC serves both bars and the size box. With a DC from the caller nothing is released at the
  // end, and BarPaints does not count the paint.
  const HDC dc = DC ? DC : GetWindowDC(Handle);
  if (!dc) return 0;
  const TacBarRects r = RectsOf(ListSW, Handle);
  const TacScrollMachine& machine = ScrollMachine();
  const TacScrollTarget* t = &ListSW->Target();
  // During a drag the other bar and the size box are painted as ever: the
  // system draws its own bar there whenever the window sets its position.
  if (ListSW->HorzBar->BarVisible) {
    // The window DC has its origin at the window's upper left corner, so the screen rectangle is
    // moved there before the gaps are taken off.
    TRect h = Moved(r.Horz, -wr.Left, -wr.Top);
    Ac_GetRealScrollRect(ListSW->HorzBar, h);
    if (IsDraggedBar(ListSW, 0))
      PaintDraggedBar(ListSW, dc);
    else
      Ac_NCDrawHScrollbar(ListSW->HorzBar, Handle, dc, h, machine.PressedShown(t, 0), ThumbPos);
  }
  if (ListSW->VertBar->BarVisible) {
    TRect v = Moved(r.Vert, -wr.Left, -wr.Top);
    Ac_GetRealScrollRect(ListSW->VertBar, v);
    if (IsDraggedBar(ListSW, 1))
      PaintDraggedBar(ListSW, dc);
    else
      Ac_NCDrawVScrollbar(ListSW->VertBar, Handle, dc, v, machine.PressedShown(t, 1), ThumbPos);
  }
  if (ListSW->HorzBar->BarVisible && ListSW->VertBar->BarVisible) PaintSizeBox(ListSW, Handle, dc, wr);
  if (!DC) {
    ReleaseDC(Handle, dc);
    ++ListSW->BarPaints;
  }
  return 0;
}

void SendScrollMessage(HWND Handle, UINT Msg, Integer ScrollCode, Integer Pos) {
  // Asks the window first: after an answer of 1 it is sent the full 32-bit position in lParam. The
  // number of the scroll message rides along in the high word of tag.
  const LPARAM tag = MAKELONG(ScrollCode, Msg);
  const LRESULT takes =
      SendMessageA(Handle, SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accBeforeScroll), tag);
  // wParam has 16 bits for the position, so 70000 is sent as 65535. A negative one is huge as
  // unsigned and becomes 65535 as well.
  const WORD hi = static_cast<WORD>(std::min<Cardinal>(static_cast<Cardinal>(Pos), 0xFFFF));
  if (takes == 1) {
    SendMessageA(Handle, Msg, MAKEWPARAM(ScrollCode, hi), Pos);
  } else {
    if (ScrollCode == SB_THUMBTRACK) {
      SCROLLINFO si{};
      si.cbSize = sizeof(si);
      si.fMask = SIF_POS;
      si.nPos = Pos;
      // The full position is stored in the system's bar first, so a handler that reads nPos back
      // is not bound to 16 bits. No redraw is asked for, since our own painting follows.
      SetScrollInfo(Handle, Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, &si, FALSE);
    }
    SendMessageA(Handle, Msg, MAKEWPARAM(ScrollCode, hi), 0);
  }
  if (IsWindow(Handle))
    SendMessageA(Handle, SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accAfterScroll), tag);
}

namespace {

TacScrollWnd* CreateFormScrollWrapper(HWND wnd, TsCommonData* skinData, TsSkinManager* manager) {
  return System::Create<TacScrollWnd>(wnd, skinData, manager, "", false);
}

bool FreeScrollWrapper(TacScrollWnd* wrapper, TsCommonData* ownersData) {
  // The skin data has to be taken out before the wrapper is deleted, and the answer tells the
  // caller whether that happened.
  const bool taken = wrapper && wrapper->TakeSkinData(ownersData);
  System::Free(wrapper);
  return taken;
}

bool ScrollWrapperDetached(TacScrollWnd* wrapper) {
  return wrapper && wrapper->Detached;
}

}  // namespace

// Other units can reach these functions through the table in Acskincalls without including this
// one. ScrollsFinalization clears the same six entries, so one added here needs its line there.
void ScrollsInitialization() {
  Acskincalls::Calls.CreateFormScrollWrapper = CreateFormScrollWrapper;
  Acskincalls::Calls.FreeScrollWrapper = FreeScrollWrapper;
  Acskincalls::Calls.ScrollWrapperDetached = ScrollWrapperDetached;
  Acskincalls::Calls.RefreshScrolls = RefreshScrolls;
  Acskincalls::Calls.UpdateScrolls = UpdateScrolls;
  Acskincalls::Calls.Ac_NCDraw = Ac_NCDraw;
}

void ScrollsFinalization() {
  Acskincalls::Calls.CreateFormScrollWrapper = nullptr;
  Acskincalls::Calls.FreeScrollWrapper = nullptr;
  Acskincalls::Calls.ScrollWrapperDetached = nullptr;
  Acskincalls::Calls.RefreshScrolls = nullptr;
  Acskincalls::Calls.UpdateScrolls = nullptr;
  Acskincalls::Calls.Ac_NCDraw = nullptr;
}

}  // namespace Acsbutils

namespace Acsbutils {

// Draws the system's arrow in place of a missing glyph image, so a call with a valid glyph, or for
// a track or thumb piece, does nothing. The system's button text colour is handed in for the
// section's text colour to fall back on.
void DrawArrowWithoutGlyph(TBitmap* bmp, TsSkinManager* m, const TPieceSkin& s, TacBarPiece piece,
                           bool vertical, Integer state, const TRect& r) {
  if (!bmp || !m || m->IsValidImgIndex(s.glyph) || r.IsEmpty()) return;
  if (piece != TacBarPiece::FirstArrow && piece != TacBarPiece::SecondArrow) return;
  using Sgraphutils::TacArrowDir;
  const bool first = piece == TacBarPiece::FirstArrow;
  const TacArrowDir dir = vertical ? (first ? TacArrowDir::Up : TacArrowDir::Down)
                                   : (first ? TacArrowDir::Left : TacArrowDir::Right);
  Sgraphutils::DrawSystemArrow(
      bmp->Canvas(), r, dir,
      Sgraphutils::SectionTextColor(m, s.section, state, Graphics::ColorToRGB(clBtnText)));
}

namespace {

// Whether a section's face can be told from the colours round it: a frame
// image of its own does, a plain face must differ enough in lightness.
bool FaceStandsOut(TsSkinManager* m, Integer section, const std::vector<TColor>& round) {
  if (!m->IsValidSkinIndex(section)) return false;
  const TsGeneralData& g = m->Sections[size_t(section)];
  if (m->IsValidImgIndex(g.BorderImage)) return true;
  // One neighbouring colour that is too close is enough to fail. With an empty list nothing can be
  // too close, and a valid section passes.
  for (TColor c : round)
    if (Sgraphutils::ColourContrast(g.Color, c) < 1.25) return false;
  return true;
}

// A thumb section that paints nothing but the loader's white (no colour,
// image, gradient or texture of its own or its parents') gives no face: on a
// dark window it would stand out as a white block, the system's look.
bool GivesFace(TsSkinManager* m, Integer section) {
  if (!m->IsValidSkinIndex(section)) return false;
  const TsGeneralData& g = m->Sections[size_t(section)];
  return m->IsValidImgIndex(g.BorderImage) || g.GradientPercent > 0 ||
         (g.ImagePercent > 0 && m->IsValidImgIndex(g.TextureImage)) ||
         Graphics::ColorToRGB(g.Color) != TColor(0xFFFFFF);
}

}  // namespace

TPieceSkin ThumbSkin(TsSkinManager* m, bool vertical, TColor beside) {
  std::vector<TColor> round;
  if (beside >= 0) round.push_back(beside);
  for (TacBarPiece track : {TacBarPiece::TrackBefore, TacBarPiece::TrackAfter}) {
    const Integer t = PieceSkin(m, track, vertical).section;
    if (m->IsValidSkinIndex(t)) round.push_back(m->Sections[size_t(t)].Color);
  }
  const TPieceSkin own = PieceSkin(m, TacBarPiece::Thumb, vertical);
  // Order of choice: the thumb's own face, then the first arrow's face, then an empty description,
  // which leads PaintPiece to the system's face.
  if (GivesFace(m, own.section) && FaceStandsOut(m, own.section, round)) return own;
  TPieceSkin arrow = PieceSkin(m, TacBarPiece::FirstArrow, vertical);
  arrow.glyph = -1;  // the arrow's face, not its arrow
  if (FaceStandsOut(m, arrow.section, round)) return arrow;
  return TPieceSkin{};
}

void DrawSystemFace(TBitmap* bmp, const TRect& r) {
  if (!bmp || r.IsEmpty()) return;
  HDC dc = bmp->Canvas()->Handle();
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  Sgraphutils::FillDC(dc, r, Graphics::ColorToRGB(clBtnFace));
  DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT);
}

// Picks the five skin indexes and the section name for a piece. The indexes are passed on
// unchecked, so users must test section and glyph before using them; tracks have -1 as glyph. m
// must not be null.
TPieceSkin PieceSkin(TsSkinManager* m, TacBarPiece piece, bool vertical) {
  const TConstantSkinData& f = m->FixedIndexes;
  TPieceSkin s;
  switch (piece) {
    case TacBarPiece::TrackBefore:
      if (vertical)
        s = {f.ScrollBar1VSection, f.ScrollBar1VBorder, f.ScrollBar1VTexture, f.ScrollBar1VHotTexture, -1,
             "SCROLLBAR1V"};
      else
        s = {f.ScrollBar1HSection, f.ScrollBar1HBorder, f.ScrollBar1HTexture, f.ScrollBar1HHotTexture, -1,
             "SCROLLBAR1H"};
      break;
    case TacBarPiece::TrackAfter:
      if (vertical)
        s = {f.ScrollBar2VSection, f.ScrollBar2VBorder, f.ScrollBar2VTexture, f.ScrollBar2VHotTexture, -1,
             "SCROLLBAR2V"};
      else
        s = {f.ScrollBar2HSection, f.ScrollBar2HBorder, f.ScrollBar2HTexture, f.ScrollBar2HHotTexture, -1,
             "SCROLLBAR2H"};
      break;
    case TacBarPiece::FirstArrow:
      if (vertical)
        s = {f.ScrollBtnTopSection,    f.ScrollBtnTopBorder, f.ScrollBtnTopTexture,
             f.ScrollBtnTopHotTexture, f.ScrollBtnTopGlyph,  "SCROLLBTNTOP"};
      else
        s = {f.ScrollBtnLeftSection,    f.ScrollBtnLeftBorder, f.ScrollBtnLeftTexture,
             f.ScrollBtnLeftHotTexture, f.ScrollBtnLeftGlyph,  "SCROLLBTNLEFT"};
      break;
    case TacBarPiece::SecondArrow:
      if (vertical)
        s = {f.ScrollBtnBottomSection,    f.ScrollBtnBottomBorder, f.ScrollBtnBottomTexture,
             f.ScrollBtnBottomHotTexture, f.ScrollBtnBottomGlyph,  "SCROLLBTNBOTTOM"};
      else
        s = {f.ScrollBtnRightSection,    f.ScrollBtnRightBorder, f.ScrollBtnRightTexture,
             f.ScrollBtnRightHotTexture, f.ScrollBtnRightGlyph,  "SCROLLBTNRIGHT"};
      break;
    case TacBarPiece::Thumb:
      if (vertical)
        s = {f.SliderVSection,    f.SliderVBorder, f.SliderVTexture,
             f.SliderVHotTexture, f.SliderVGlyph,  "SCROLLSLIDERV"};
      else
        s = {f.SliderHSection,    f.SliderHBorder, f.SliderHTexture,
             f.SliderHHotTexture, f.SliderHGlyph,  "SCROLLSLIDERH"};
      break;
  }
  return s;
}

}  // namespace Acsbutils
