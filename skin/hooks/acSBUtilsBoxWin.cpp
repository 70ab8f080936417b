/*
 * Gives a scrolling container a skinned client area and frame. Messages enter acWndProc, which
 * offers skin commands to ContainerCommand, lets everything run through Tail while the control is
 * unskinned, and otherwise turns WM_PAINT into an invalidation whose erase reaches AC_WMPaint. The
 * client and frame painters copy from one bitmap, SkinData->CacheBitmap, which PrepareCache builds
 * at the size of the whole control. BackgroundStale is the flag they share: size, text and
 * position handling set it, and a finished PrepareCache clears it.
 */
#include "skin/hooks/acSBUtilsBoxWin.h"

#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/AcntutilsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Smessages::SM_ALPHACMD;

namespace {

// Releases a window DC taken here and restores a saved state, on every path.
class TDcScope {
 public:
  // wnd_ stays null for a DC the caller passed in; that is how the destructor knows the DC is not
  // its own to release.
  TDcScope(HWND owner, HDC given) : wnd_(given ? nullptr : owner), dc_(given ? given : GetWindowDC(owner)) {
    saved_ = dc_ ? SaveDC(dc_) : 0;
  }
  ~TDcScope() {
    // The state goes back before the release, while the handle is still valid. A zero saved_ means
    // there was no DC or SaveDC failed.
    if (saved_) RestoreDC(dc_, saved_);
    if (wnd_ && dc_) ReleaseDC(wnd_, dc_);
  }
  // A copy would restore and release the same DC a second time.
  TDcScope(const TDcScope&) = delete;
  TDcScope& operator=(const TDcScope&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND wnd_;
  HDC dc_;
  int saved_ = 0;
};

}  // namespace

// Null for a control that takes no children; the client paint and PrepareCache then return at once
// and Skinning answers false.
TWinControl* TacScrollBoxWnd::Container() const {
  auto* c = dynamic_cast<TWinControl*>(OwnerControl());
  return c && c->ControlStyle().Contains(csAcceptsControls) ? c : nullptr;
}

// Paints the control's section over its parent's background. The early returns leave
// BackgroundStale set, so a later paint tries again.
void TacScrollBoxWnd::PrepareCache() {
  TWinControl* c = Container();
  if (!c || !SkinData) return;
  Scommondata::InitCacheBmp(SkinData);
  if (!SkinData->CacheBitmap) return;
  SkinData->CacheBitmap->SetSize(c->Width(), c->Height());
  TCacheInfo ci;
  Scommondata::GetParentCache(SkinData, ci);
  // The position in the parent goes along so that the background taken from the parent's cache
  // lines up with what surrounds the control.
  Sgraphutils::PaintItem(SkinData, ci, false, 0, TRect(0, 0, c->Width(), c->Height()), TPoint(c->Left(), c->Top()),
                         SkinData->CacheBitmap, false);
  SkinData->BackgroundStale = false;
}

void TacScrollBoxWnd::AC_WMPaint(HDC DC) {
  TWinControl* c = Container();
  if (!c || c->ComponentState().Contains(csDestroying)) return;
  if (c->Parent() && c->Parent()->ControlState().Contains(csCreating)) return;
  // While an update is pending nothing is drawn and the cache is left alone.
  SkinData->UpdatingFlag = SkinData->GetUpdating();
  if (SkinData->UpdatingFlag) return;
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  TDcScope scope(c->Handle(), DC);
  HDC d = scope.dc();
  if (!d) return;
  // Read before PartlyVisible is rewritten below: a paint that follows a partly clipped one
  // rebuilds the cache.
  const bool needCache = SkinData->PartlyVisible || SkinData->BackgroundStale;
  const bool repaintIfMoved = SkinData->RepaintIfMoved();
  if (repaintIfMoved) {
    RECT clip{};
    GetClipBox(d, &clip);
    // A clip box smaller than the control marks it partly visible: a control of 200 x 100 with a
    // clip of 200 x 60 sets the flag, and the next paint prepares the cache anew.
    SkinData->PartlyVisible = clip.right - clip.left != c->Width() || clip.bottom - clip.top != c->Height();
  } else {
    SkinData->PartlyVisible = false;
  }
  if (needCache) PrepareCache();
  // The 2-pixel border on each side is left out: a control of 200 x 100 passes a rectangle of 196
  // x 96.
  Scommondata::CopyWinControlCache(c, SkinData, TRect(2, 2, 0, 0), TRect(0, 0, c->Width() - 4, c->Height() - 4), d,
                                   true, 0, 0);
  Svclutils::PaintControls(d, c, needCache && repaintIfMoved, TPoint(0, 0), nullptr, true);
  Svclutils::SetParentUpdated(c);
}

void TacScrollBoxWnd::AC_WMNCPaint(HDC DC) {
  RECT wr{}, cr{};
  GetWindowRect(WindowHandle, &wr);
  GetClientRect(WindowHandle, &cr);
  WindowScreenRect = TRect(wr.left, wr.top, wr.right, wr.bottom);
  WindowExtent = TSize{wr.right - wr.left, wr.bottom - wr.top};
  TDcScope scope(WindowHandle, DC);
  HDC d = scope.dc();
  if (!d) return;
  // Rebuilt here whatever BackgroundStale says, unlike in FramePaint.
  PrepareCache();
  Acsbutils::Ac_NCDraw(this, WindowHandle, d);
  // Half the width the client area lacks is taken as the border: a 200-pixel window with a
  // 196-pixel client gives 2. With no border nothing is copied.
  const Integer b = ((wr.right - wr.left) - (cr.right - cr.left)) / 2;
  if (b > 0 && SkinData->CacheBitmap)
    Sgraphutils::BitBltBorder(d, 0, 0, WindowExtent.cx, WindowExtent.cy, SkinData->CacheBitmap->Canvas()->Handle(), 0,
                              0, b);
}

// Answers WM_NCPAINT. Result is 0 on the early exits too, since the caller returns without passing
// the message on.
void TacScrollBoxWnd::FramePaint(TMessage& Message) {
  Message.Result = 0;
  if (Svclutils::InAnimationProcess) return;
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  SkinData->UpdatingFlag = SkinData->GetUpdating();
  if (SkinData->UpdatingFlag) return;
  HDC d = GetWindowDC(WindowHandle);
  if (!d) return;
  RECT clip{};
  // An empty clip region means no part of the window shows, so the work is saved; the DC still has
  // to be released.
  if (d != SkinData->PrintTargetDC && GetClipBox(d, &clip) == NULLREGION) {
    ReleaseDC(WindowHandle, d);
    return;
  }
  if (SkinData->BackgroundStale) {
    if (!SkinParamsSet) SetSkinParams();
    PrepareCache();
  }
  const int saved = SaveDC(d);
  Acsbutils::Ac_NCDraw(this, WindowHandle, d);
  // Copied after Ac_NCDraw, so the cached 2-pixel ring lies on top of what that call drew.
  if (TBitmap* cache = SkinData->CacheBitmap)
    Sgraphutils::BitBltBorder(d, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, 2);
  RestoreDC(d, saved);
  ReleaseDC(WindowHandle, d);
}

void TacScrollBoxWnd::Tail(TMessage& Message) {
  // Kept aside because the handlers below may change Message. Detached is tested after the call,
  // since handling the message can detach the wrapper.
  const UINT msg = Message.Msg;
  TacScrollWnd::acWndProc(Message);
  // The frame follows every position change.
  if (msg == WM_WINDOWPOSCHANGING && !Detached) SendMessageA(WindowHandle, WM_NCPAINT, 0, 0);
}

bool TacScrollBoxWnd::Skinning() const {
  // A container answers skin commands, skinned or not.
  return !Detached && Container();
}

void TacScrollBoxWnd::Unskinned(TMessage& Message) {
  Tail(Message);
}

void TacScrollBoxWnd::acWndProc(TMessage& Message) {
  TWinControl* c = Container();
  if (Message.Msg == SM_ALPHACMD) {
    if (!ContainerCommand(Message, c, [&] { TacScrollWnd::acWndProc(Message); })) Tail(Message);
    return;
  }
  if (!SkinData->Skinned(false)) {
    Tail(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_SIZE:
    case CM_VISIBLECHANGED:
      SkinData->BackgroundStale = true;
      break;
    case WM_SETTEXT:
      if (!IsWindowVisible(WindowHandle)) break;
      // With redrawing off, the window's own handling of the new text cannot flash unskinned
      // output; the WM_PAINT sent afterwards shows the result once.
      SendMessageA(WindowHandle, WM_SETREDRAW, 0, 0);
      TacScrollWnd::acWndProc(Message);
      SendMessageA(WindowHandle, WM_SETREDRAW, 1, 0);
      SkinData->BackgroundStale = true;
      SendMessageA(WindowHandle, WM_PAINT, 0, 0);
      return;
    case WM_PAINT: {
      // The client is painted by the erase this invalidation brings.
      InvalidateRect(WindowHandle, nullptr, TRUE);
      PAINTSTRUCT ps;
      // BeginPaint sends the WM_ERASEBKGND that AC_WMPaint answers, and it validates the region;
      // without that Windows would keep producing WM_PAINT.
      BeginPaint(WindowHandle, &ps);
      EndPaint(WindowHandle, &ps);
      Message.Result = 0;
      return;
    }
    case WM_ERASEBKGND:
      AC_WMPaint(reinterpret_cast<HDC>(Message.WParam));
      // Tells Windows the background is done, so it is not erased again.
      Message.Result = 1;
      return;
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED: {
      TsSkinManager* m = SkinData->GetSkinManager();
      const Integer i = SkinData->SectionIndex;
      // A section with transparency shows the parent through, so moving the window makes the
      // cached picture wrong.
      if (m && m->IsValidSkinIndex(i) && m->Sections[size_t(i)].Transparency != 0) SkinData->BackgroundStale = true;
      break;
    }
    case WM_NCPAINT:
      if (IsWindowVisible(WindowHandle) && !StyleSwap) {
        FramePaint(Message);
        return;
      }
      break;
    case WM_UPDATEUISTATE:
      Message.Result = 1;
      return;
    case WM_PARENTNOTIFY:
      if (LOWORD(Message.WParam) == WM_CREATE || LOWORD(Message.WParam) == WM_DESTROY) {
        const bool created = LOWORD(Message.WParam) == WM_CREATE;
        // The base handler runs first, so the new child's notice has been processed before the
        // adapter looks through the container.
        TacScrollWnd::acWndProc(Message);
        if (created) Svclutils::AddToAdapter(c);
        return;
      }
      break;
    case WM_PRINT:
      AC_WMPaint(reinterpret_cast<HDC>(Message.WParam));
      AC_WMNCPaint(reinterpret_cast<HDC>(Message.WParam));
      Message.Result = 0;
      return;
    case CM_SHOWINGCHANGED:
      if (c->Visible()) {
        Svclutils::AddToAdapter(c);
        const LPARAM m = reinterpret_cast<LPARAM>(SkinData->GetSkinManager());
        // Loaded goes out before refresh: wrappers look up their section indexes on the first and
        // repaint on the second. The manager travels in lParam because receivers compare it with
        // their own.
        TMessage loaded = Acntutils::MakeMessage(SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinLoaded), m, 0);
        Acsbutils::AlphaBroadCastCheck(c, WindowHandle, loaded);
        TMessage refresh = Acntutils::MakeMessage(SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinRefresh), m, 0);
        Acsbutils::AlphaBroadCastCheck(c, WindowHandle, refresh);
      }
      break;
    default:
      break;
  }
  Tail(Message);
}

namespace Acsbutilsbox {

void Initialization() {
  Acwrapperkinds::Register(tpScrollControl, {Acwrapperkinds::AdapterWrapper<TacScrollBoxWnd>, nullptr});
}

void Finalization() {
  // An empty entry replaces the wrapper's, so this kind no longer leads here.
  Acwrapperkinds::Register(tpScrollControl, {});
}

}  // namespace Acsbutilsbox
