/*
 * Draws the tab control with the skin and keeps its hot tab and scroll arrows in step. AC_WMPaint,
 * reached from WM_ERASEBKGND and WM_PRINT, builds the unselected tabs and the page frame in the
 * cache, copies that out and draws the selected tab on top. Messages enter at WndProc and arrive
 * in CtlMessage, which tries skin commands, the skin data and Skinned before the inherited
 * procedure and AfterAncestor. Between messages hotTab_ remembers the hot tab, and scroller_ holds
 * the wrapper of the arrows' window, which CheckUpDown renews.
 */
#include "skin/composite/sTabControlWin.h"

#include <algorithm>
#include <memory>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/composite/SkinCompositeHelpersWin.h"
#include "skin/composite/sTabControl.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/acSpinWndWin.h"
#include "skin/hooks/acTabWnd.h"
#include "skin/hooks/acTabWndWin.h"

using namespace Smessages;

using Skincompositehelpers::Has;

namespace {

// Shared by all tab controls of this class; MouseMove sets it afresh before reading it, so no
// control relies on another's value.
bool HotTracking = false;

// The control handles every message itself once the protocol's first steps
// have passed it on: its skin data sees each one first, skinned or not.
Acctlprotocol::TacProtocolTraits TabTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  return t;
}

const Acctlprotocol::TacProtocolTraits kTabTraits = TabTraits();

}  // namespace

TsTabControl::TsTabControl(TComponent* AOwner) : TTabControl(AOwner) {
  skinData_ = new TsCommonData(this, true);
  skinData_->KindCode = 143;
}

TsTabControl::~TsTabControl() {
  System::Free(skinData_);
  // CheckUpDown tests this pointer, so it is cleared as soon as the object is gone.
  skinData_ = nullptr;
  FreeScroller();
}

void TsTabControl::AfterConstruction() {
  TTabControl::AfterConstruction();
  skinData_->Loaded();
  CheckUpDown();
}

void TsTabControl::Loaded() {
  TTabControl::Loaded();
  skinData_->Loaded();
  CheckUpDown();
}

void TsTabControl::FreeScroller() {
  if (!scroller_) return;
  TacMainWnd* w = scroller_;
  // The member is cleared before the wrapper is taken down, so a call that comes back here
  // meanwhile finds nothing to free a second time.
  scroller_ = nullptr;
  Acsbutils::UninitializeACWnd(w->WindowHandle, true, false, w);
}

void TsTabControl::CheckUpDown() {
  // HandleAllocated is asked before Handle is used, because Handle would create the window. A
  // control still loading or being created is caught up later from Loaded, WM_SIZE or
  // WM_PARENTNOTIFY.
  if (Has(this, csLoading) || controlState_.Contains(csCreating) || !skinData_ || !skinData_->Skinned(true) ||
      !HandleAllocated())
    return;
  // The native tab control creates this up-down child itself when a single row of tabs no longer
  // fits, so it has to be looked up by class name.
  HWND ud = FindWindowExA(Handle(), nullptr, "msctls_updown32", nullptr);
  // A wrapper of the same window is kept: made anew it would paint nothing
  // until the arrows' next paint.
  if (ud && scroller_ && scroller_->WindowHandle == ud) return;
  // Reached when the arrows are gone or are a different window; in both cases the old wrapper no
  // longer fits.
  FreeScroller();
  if (ud) scroller_ = System::Create<TacSpinWnd>(ud, nullptr, skinData_->GetSkinManager(), "UPDOWNBTN", true);
}

HWND TsTabControl::Arrows() const {
  if (!HandleAllocated()) return nullptr;
  HWND ud = FindWindowExA(handle_, nullptr, "msctls_updown32", nullptr);
  // Hidden arrows count as none, so the tabs under them are drawn in full.
  return ud && IsWindowVisible(ud) ? ud : nullptr;
}

// The arrows are a child window over the tab row; this window's DCs do not
// clip it, and what is copied there would stay until the arrows repaint.
void TsTabControl::ExcludeArrows(HDC DC) const {
  if (HWND ud = Arrows()) {
    RECT a{};
    GetWindowRect(ud, &a);
    // The rectangle is converted from screen to client coordinates as two points, hence the count
    // of 2.
    MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&a), 2);
    ExcludeClipRect(DC, a.left, a.top, a.right, a.bottom);
  }
}

Integer TsTabControl::NativeCount() {
  return Integer(Perform(TCM_GETITEMCOUNT, 0, 0));
}

Integer TsTabControl::Selected() {
  return Integer(Perform(TCM_GETCURSEL, 0, 0));
}

TRect TsTabControl::NativeTabRect(Integer Index) {
  // Starts as zeros, so a query that fails gives an empty rectangle.
  RECT r{};
  Perform(TCM_GETITEMRECT, WPARAM(Index), LPARAM(&r));
  return Rect(r.left, r.top, r.right, r.bottom);
}

TRect TsTabControl::GetClRect() {
  RECT r{0, 0, Width(), Height()};
  // FALSE asks for the display area that belongs to a given window rectangle; TRUE would compute
  // the reverse.
  Perform(TCM_ADJUSTRECT, FALSE, LPARAM(&r));
  return Stabcontrol::ClRect(Rect(r.left, r.top, r.right, r.bottom));
}

TRect TsTabControl::TabsRect() {
  return Actabwnd::TabsRect(Width(), Height(), GetClRect(), Position(), NativeCount() > 0);
}

TRect TsTabControl::PageRect() {
  return Actabwnd::PageRect(Width(), Height(), GetClRect(), Position(), NativeCount() > 0);
}

Integer TsTabControl::GetTabUnderMouse(TPoint P) {
  // Tabs are tested with their unselected skin shape, and where two neighbours overlap the lower
  // index wins.
  for (Integer i = 0; i < NativeCount(); ++i)
    if (SkinTabRect(i, false).Contains(P)) return i;
  return -1;
}

Integer TsTabControl::TabRow(Integer TabIndex) {
  return Actabwnd::TabRow(NativeTabRect(TabIndex), TabsRect(), Integer(Perform(TCM_GETROWCOUNT, 0, 0)),
                          Position());
}

TRect TsTabControl::SkinTabRect(Integer Index, bool Selected) {
  // An index out of range gives an empty rectangle, which contains no point and makes the DC
  // overload of DrawSkinTab return early.
  if (Index < 0 || Index >= NativeCount()) return {};
  const TRect n = NativeTabRect(Index);
  TRect r = Actabwnd::SkinTabRect(n, Selected, StyleCode(), Position());
  // A tab reaches under the page frame only from the row next to it (the
  // selected tab's row): in another row it would cover the captions of the
  // row beside it.
  const Integer sel = Integer(Perform(TCM_GETCURSEL, 0, 0));
  if (Perform(TCM_GETROWCOUNT, 0, 0) > 1 && sel >= 0 && Index != sel) {
    const TRect s = NativeTabRect(sel);
    const bool across = Position() == 0 || Position() == 1;
    // With tabs at the top or bottom, a skin rectangle of 18..42 around an item of 20..40 is cut
    // back to 20..40 vertically. Tabs at the sides are cut horizontally in the same way.
    if (across ? n.Top != s.Top : n.Left != s.Left) {
      if (across) {
        r.Top = std::max(r.Top, n.Top);
        r.Bottom = std::min(r.Bottom, n.Bottom);
      } else {
        r.Left = std::max(r.Left, n.Left);
        r.Right = std::min(r.Right, n.Right);
      }
    }
  }
  return r;
}

// Draws one tab into B: State 0 is normal, 1 hot, 2 selected. P shifts control coordinates to
// those of the bitmap, so it is 0,0 for the cache and the negated corner of the tab for a bitmap
// of the tab's own size.
void TsTabControl::DrawSkinTab(Integer Index, Integer State, TBitmap* B, TPoint P) {
  TsSkinManager* m = skinData_->GetSkinManager();
  if (Index < 0 || !B || !m) return;
  HDC dc = B->Canvas()->Handle();
  // The control's font is put in for the caption, and the previous one goes back at the end so
  // that the bitmap's DC does not keep a font it does not own.
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(Perform(WM_GETFONT, 0, 0)));
  const Integer sel = Selected();
  // A tab that begins left of the control, scrolled partly out of view, is not given its hot look.
  if (!(State == 1 && SkinTabRect(Index, Index == sel).Left < 0)) {
    const bool active = State == 2 && Index == sel;
    // The face keeps its full size also in a row away from the page: the
    // next row, drawn later, lies over its foot and gives the border there.
    // Kept to the item it would bring its own border over the caption.
    const TRect n = NativeTabRect(Index);
    const TRect face = Actabwnd::SkinTabRect(n, active, StyleCode(), Position());
    Actabwnd::PaintTabFace(m, StyleCode(), Position(), skinData_->CacheBitmap, face, State, active, B, P,
                           PageRect());
    TRect tr = Actabwnd::CaptionRect(face, n, active, StyleCode(), Position());
    if (OwnerDraw() && OnDrawTab) {
      TRect r = SkinTabRect(Index, Index == sel);
      // In the cache the handler gets control coordinates, in a separate bitmap they start at
      // zero. A tab at 100..160 by 2..22 becomes 0..60 by 0..20, and the inset of 3 leaves 3..57
      // by 3..17.
      if (B != skinData_->CacheBitmap) r = Rect(0, 0, r.Width(), r.Height());
      r = Rect(r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3);
      Canvas()->Lock();
      // The canvas's own handle is remembered and put back after the event. HandleAllocated is
      // asked first so that reading the handle does not create one.
      const HDC old = Canvas()->HandleAllocated() ? Canvas()->Handle() : nullptr;
      Canvas()->SetHandle(dc);
      OnDrawTab(this, Index, r, Index == sel);
      Canvas()->SetHandle(old);
      Canvas()->Unlock();
    } else {
      tr = Rect(tr.Left + P.X, tr.Top + P.Y, tr.Right + P.X, tr.Bottom + P.Y);
      Actabwnd::DrawTabContent(Handle(), this, m, StyleCode(), Position(), Index, State, B, tr, Index == sel);
    }
  }
  SelectObject(dc, oldFont);
}

void TsTabControl::DrawSkinTab(Integer Index, Integer State, HDC DC) {
  if (Index < 0 || !DC) return;
  const TRect r = SkinTabRect(Index, State == 2);
  if (r.IsEmpty()) return;
  // The tab is put together off screen and copied in one go, which avoids flicker. The negated
  // corner passed as the offset brings its top-left to 0,0 of the bitmap.
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(r.Width(), r.Height()));
  DrawSkinTab(Index, State, bmp.get(), Point(-r.Left, -r.Top));
  BitBlt(DC, r.Left, r.Top, r.Width(), r.Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TsTabControl::RepaintTab(Integer Index, Integer State, HDC DC) {
  if (!HandleAllocated()) return;
  PAINTSTRUCT ps{};
  // BeginPaint sends WM_ERASEBKGND if an erase is pending, so the rest of the control is brought
  // up to date before the single tab is drawn over it.
  BeginPaint(Handle(), &ps);
  HDC dc = DC ? DC : GetWindowDC(Handle());
  const int saved = SaveDC(dc);
  if (!DC) {
    // The clip is the tab's native item less the selected tab's skin shape. The selected tab
    // overlaps its neighbours, and without this a hot neighbour would be drawn over its edge.
    const TRect n = NativeTabRect(Index), s = SkinTabRect(Selected(), true);
    HRGN clip = CreateRectRgn(n.Left, n.Top, n.Right, n.Bottom);
    HRGN sel = CreateRectRgn(s.Left, s.Top, s.Right, s.Bottom);
    CombineRgn(clip, clip, sel, RGN_DIFF);
    SelectClipRgn(dc, clip);
    // SelectClipRgn works with a copy of the region, so both regions can be deleted at once.
    DeleteObject(sel);
    DeleteObject(clip);
    ExcludeArrows(dc);
  }
  DrawSkinTab(Index, State, dc);
  RestoreDC(dc, saved);
  if (!DC) ReleaseDC(Handle(), dc);
  EndPaint(Handle(), &ps);
}

void TsTabControl::DrawSkinTabs(const TCacheInfo& CI) {
  TBitmap* cache = skinData_->CacheBitmap;
  const TRect r = TabsRect();
  HDC dc = cache->Canvas()->Handle();
  // The band behind the tabs shows the parent: its cached picture is copied from the control's
  // position in it, or the parent's colour is filled in when no picture is ready.
  if (CI.Ready && CI.Bitmap)
    BitBlt(dc, r.Left, r.Top, std::min(r.Width(), CI.Bitmap->Width()),
           std::min(r.Height(), CI.Bitmap->Height()), CI.Bitmap->Canvas()->Handle(),
           CI.OffsetX + Left() + r.Left, CI.OffsetY + Top() + r.Top, SRCCOPY);
  else
    Sgraphutils::FillDC(dc, r, CI.BackColor);
  const Integer rows = Integer(Perform(TCM_GETROWCOUNT, 0, 0));
  const Integer sel = Selected(), count = NativeCount();
  // The tabs scrolled under the arrows show nothing of themselves there,
  // not even the part that reaches below the arrows.
  const int saved = SaveDC(dc);
  if (const HWND ud = Arrows()) {
    RECT a{};
    GetWindowRect(ud, &a);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&a), 2);
    // The cut runs from the arrows' left edge to the control's right edge over the full height of
    // the band.
    ExcludeClipRect(dc, a.left, r.Top, Width(), r.Bottom);
  }
  // Rows are drawn from 1 upwards so that each row lies over the foot of the one before. The
  // selected tab is left out, as AC_WMPaint draws it last.
  for (Integer row = 1; row <= rows; ++row)
    for (Integer i = 0; i < count; ++i)
      if (i != sel && TabRow(i) == row) DrawSkinTab(i, 0, cache, Point(0, 0));
  RestoreDC(dc, saved);
}

// With GivenDC the caller's DC is used and left to the caller; otherwise a window DC is fetched
// and released here, and DC is ignored.
void TsTabControl::AC_WMPaint(HDC DC, bool GivenDC) {
  skinData_->SetUpdating(skinData_->GetUpdating());
  TsSkinManager* m = skinData_->GetSkinManager();
  if (skinData_->UpdatingFlag || !m) return;
  HDC dc = GivenDC ? DC : GetWindowDC(Handle());
  if (!dc) return;
  const int saved = GivenDC ? 0 : SaveDC(dc);
  // The cache is built anew on each paint, so it does not matter here whether it was still
  // current.
  skinData_->BackgroundStale = true;
  const std::string section = Stabcontrol::FrameSection(
      skinData_->SkinSection(), Position(), [m](const std::string& n) { return m->GetSkinIndex(n) >= 0; });
  // The index is looked up on each paint, so a changed tab position or a new skin is followed
  // without further notice.
  skinData_->SectionIndex = m->GetSkinIndex(section);
  TCacheInfo ci;
  Scommondata::GetParentCache(skinData_, ci);
  Scommondata::InitCacheBmp(skinData_);
  TBitmap* cache = skinData_->CacheBitmap;
  if (cache && Width() > 0 && Height() > 0) {
    const Integer count = NativeCount();
    if (count > 0) DrawSkinTabs(ci);
    const TRect page = PageRect();
    // The page frame comes after the tabs and so covers what they reach into the page.
    Sgraphutils::PaintItem(skinData_->SectionIndex, section, ci, false, 0, page,
                           Point(Left() + page.Left, Top() + page.Top), cache, m);
    skinData_->BackgroundStale = false;
    const Integer sel = Selected();
    const bool onTop = count > 0 && sel >= 0;
    if (!GivenDC) ExcludeArrows(dc);
    const int clip = SaveDC(dc);
    if (onTop) {
      const TRect a = SkinTabRect(sel, true);
      // The selected tab's area is left out of the copy, so the old tab is not wiped and redrawn
      // in two visible steps.
      ExcludeClipRect(dc, a.Left, a.Top, a.Right, a.Bottom);
    }
    const TRect whole = Rect(0, 0, Width(), Height());
    Scommondata::CopyWinControlCache(this, skinData_, whole, whole, dc, false, 0, 0);
    // The clip must be lifted before the selected tab is drawn, or the tab would be cut away by
    // its own exclusion.
    RestoreDC(dc, clip);
    if (onTop) DrawSkinTab(sel, 2, dc);
    Svclutils::SetParentUpdated(this);
    Svclutils::PaintControls(dc, this, true, Point(0, 0));
  }
  if (!GivenDC) {
    RestoreDC(dc, saved);
    ReleaseDC(Handle(), dc);
  }
}

void TsTabControl::HotStep(Integer Hot, Integer Normal, Integer HotTab) {
  hotTab_ = Hot;
  // The old hot tab returns to normal before the new one lights up; -1 in either place means there
  // is nothing to repaint.
  if (Normal >= 0) RepaintTab(Normal, 0);
  if (HotTab >= 0) RepaintTab(HotTab, 1);
}

void TsTabControl::MouseMove(TMessage& Message) {
  if (Sskinmanager::DefaultManager && !Has(Sskinmanager::DefaultManager, csDesigning))
    Sskinmanager::DefaultManager->SetActiveControl(nullptr);
  HotTracking = Stabcontrol::Tracking(HotTrack(), Style() == tsTabs);
  if (!HotTracking) return;
  // The halves are read as signed numbers, since a captured mouse can be left of or above the
  // control: 0xFFFF means -1, not 65535.
  const TPoint p = Point(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam)));
  Stabcontrol::TacHotStep s;
  if (TabsRect().Contains(p)) {
    // Pending messages are handled before the step is worked out. They may change the hot or the
    // selected tab, so both are read after this call.
    Forms::Application->ProcessMessages();
    s = Stabcontrol::MoveInside(hotTab_, GetTabUnderMouse(p), Selected(), HotTrack());
  } else {
    s = Stabcontrol::MoveOutside(hotTab_);
  }
  HotStep(s.Hot, s.Normal, s.HotTab);
}

// 1-3 of the own manager, each in its order: a new skin reaches the
// children before the control takes it; a removed skin or a refresh leaves
// the control repainted first, then reaches the children (a removed skin
// then the ancestor).
void TsTabControl::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  switch (Step) {
    case TacCmdStep::NewSkin:
      Svclutils::AlphaBroadCast(this, Message);
      Scommondata::CommonWndProc(Message, skinData_);
      return;
    case TacCmdStep::SkinRemoved:
      Scommondata::CommonWndProc(Message, skinData_);
      CheckUpDown();
      // CheckUpDown may leave the wrapper in place, so it is freed explicitly: without the skin
      // the arrows paint themselves.
      FreeScroller();
      if (HandleAllocated())
        RedrawWindow(Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
      Svclutils::AlphaBroadCast(this, Message);
      CtlAncestor(Message);
      return;
    default:
      Scommondata::CommonWndProc(Message, skinData_);
      if (HandleAllocated()) {
        Repaint();
        Perform(WM_NCPAINT, 0, 0);
      }
      CheckUpDown();
      Svclutils::AlphaBroadCast(this, Message);
      return;
  }
}

const Acctlprotocol::TacProtocolTraits& TsTabControl::CtlTraits() const {
  return kTabTraits;
}

bool TsTabControl::SkinCommand(TMessage& Message) {
  // The message carries the skin manager it concerns in LParam, which tells the control's own
  // manager from another one.
  const bool own = reinterpret_cast<TsSkinManager*>(Message.LParam) == skinData_->GetSkinManager();
  const uint16_t code = AlphaCode(Message.WParam);
  switch (code) {
    case accSkinLoaded:
    case accSkinUnloaded:
    case accSkinRefresh:
      // Another manager's goes on; the own manager's removed skin while the
      // control goes is taken as always.
      if (!own) return false;
      CtlSkinCommand(Acctlprotocol::CommandStep(code, true, false), Message);
      return true;
    case accParentUpdated:
      if (!skinData_->Skinned(true) || !skinData_->UpdatingFlag) return false;
      // Painting was held back while the parent updated; the flag is cleared and the control
      // invalidated with erase, because the erase message is what paints it.
      skinData_->SetUpdating(false);
      if (HandleAllocated()) InvalidateRect(Handle(), nullptr, TRUE);
      return true;
    case accQueryStale:
      Message.Result = skinData_->UpdatingFlag ? 1 : 0;
      return true;
    case accQueryBGInfo:
      if (!skinData_->Skinned(true)) return false;
      Scommondata::CommonWndProc(Message, skinData_);
      return true;
    default:
      return false;
  }
}

// Skinned; true when the message ended here.
bool TsTabControl::Skinned(TMessage& Message) {
  const bool busy = Has(this, csReading) || Has(this, csLoading);
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENTER:
    case CM_EXIT:
      // A control that is not a tab stop keeps its look on focus changes.
      if (!TabStop()) return false;
      skinData_->HasFocus = Message.Msg == WM_SETFOCUS || Message.Msg == CM_ENTER;
      skinData_->MouseOver = false;
      skinData_->BackgroundStale = true;
      if (!busy && !controlState_.Contains(csCreating)) {
        Repaint();
        Perform(WM_NCPAINT, 0, 0);
        if (!skinData_->UpdatingFlag) skinData_->BackgroundStale = false;
      }
      return false;
    case WM_PAINT: {
      // Nothing is painted in this case itself. Invalidating with erase makes BeginPaint send
      // WM_ERASEBKGND, whose handler below draws the control, and EndPaint finishes the cycle.
      // Dropping the TRUE would leave the control undrawn.
      if (!(Has(this, csDestroying) && Parent())) InvalidateRect(Handle(), nullptr, TRUE);
      PAINTSTRUCT ps{};
      BeginPaint(Handle(), &ps);
      EndPaint(Handle(), &ps);
      Message.Result = 0;
      return true;
    }
    case WM_ERASEBKGND:
      if (IsWindowVisible(Handle()) && !Svclutils::InAnimationProcess) {
        // Decides whether the DC in the message is drawn on directly; otherwise AC_WMPaint fetches
        // a window DC.
        const bool given = Message.LParam == 1 || (skinData_->StateBits & 0x200) != 0;
        AC_WMPaint(reinterpret_cast<HDC>(Message.WParam), given);
      }
      Message.Result = 0;
      return true;
    case WM_WINDOWPOSCHANGING:
      skinData_->BackgroundStale = true;
      return false;
    case WM_NCPAINT:
      // The frame belongs to what AC_WMPaint draws, so the native border painting is suppressed.
      Message.Result = 0;
      return true;
    case WM_MOUSEMOVE:
      if (!Has(this, csDesigning)) MouseMove(Message);
      // The inherited procedure is called here after the hot step, and true keeps CtlMessage from
      // calling it again.
      TTabControl::WndProc(Message);
      return true;
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE:
      if (Has(this, csDesigning) || !HotTrack()) return false;
      TTabControl::WndProc(Message);
      {
        // Runs after the inherited handling. With tab 3 hot and tab 1 selected, Leave gives Normal
        // 3 and Hot -1; if the hot tab is the selected one, nothing is repainted.
        const Stabcontrol::TacHotStep s = Stabcontrol::Leave(hotTab_, Selected());
        HotStep(s.Hot, s.Normal, s.HotTab);
      }
      return true;
    case WM_MOUSEWHEEL:
    case CM_VISIBLECHANGED:
      if (busy) return false;
      skinData_->BackgroundStale = true;
      Repaint();
      if (!skinData_->UpdatingFlag) skinData_->BackgroundStale = false;
      return false;
    case WM_PRINT:
      AC_WMPaint(reinterpret_cast<HDC>(Message.WParam), true);
      return true;
    case CM_MOUSEENTER:
      if (!Focused() && !Has(this, csDesigning)) skinData_->MouseOver = true;
      return false;
    default:
      return false;
  }
}

void TsTabControl::AfterAncestor(TMessage& Message) {
  // Tested again because the inherited procedure has just run and the message may have taken the
  // window or the skin away.
  if (!HandleAllocated() || !skinData_->Skinned(true)) return;
  switch (Message.Msg) {
    case WM_MOVE:
      if (!Has(this, csReading) && !Has(this, csLoading)) Repaint();
      break;
    case WM_SIZE: {
      CheckUpDown();
      RECT w{};
      GetWindowRect(Handle(), &w);
      if (w.right - w.left < Width() || w.bottom - w.top < Height())
        RedrawWindow(Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_NOCHILDREN | RDW_FRAME);
      break;
    }
    case TCM_SETCURSEL:
      // Selecting a tab by message sends no TCN_SELCHANGE, so the redraw has to be asked for here.
      RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
      break;
    case WM_PARENTNOTIFY:
      // The row's arrows come when the tabs outgrow the row.
      if (LOWORD(Message.WParam) == WM_CREATE) CheckUpDown();
      break;
    case CN_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
      // The notification code is negative and the header's field unsigned, hence the cast.
      if (hdr && hdr->code == UINT(TCN_SELCHANGE) && Style() != tsTabs) {
        skinData_->BackgroundStale = true;
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
      }
      break;
    }
    default:
      break;
  }
}

void TsTabControl::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(*this, Message);
}

// The skin data sees each message that SkinCommand has not ended, but its true result ends a skin
// command alone; others go on to Skinned and the inherited procedure. All paths return true, as
// the inherited call is made here.
bool TsTabControl::CtlMessage(TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD && SkinCommand(Message)) return true;
  if (Scommondata::CommonWndProc(Message, skinData_) && Message.Msg == SM_ALPHACMD) return true;
  if (skinData_->Skinned(true) && HandleAllocated() && Skinned(Message)) return true;
  CtlAncestor(Message);
  AfterAncestor(Message);
  return true;
}

namespace Stabcontrol {

void Initialization() {
  Typinfo::Register<TsTabControl>().Prop("SkinData", &TsTabControl::SkinData, nullptr);
}

void Finalization() {}

}  // namespace Stabcontrol
