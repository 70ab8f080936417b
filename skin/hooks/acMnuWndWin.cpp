/*
 * Draws the parts of a popup menu window that lie outside its items and keeps the window unseen
 * until they are there. A show request makes the window fully transparent, erasing fills the
 * client from a cached background, and the frame painting draws the border and then sets the final
 * opacity, so it has to follow the hiding. Erasing clears a ready flag that a skin command sets
 * again. A closing window looks through the wrappers shared in Acdials::MnuArray; with the last
 * one gone, the list is emptied and the hook flag that enables the painting is switched off.
 */
#include "skin/hooks/acMnuWndWin.h"

#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/acDialsWin.h"

using Smessages::SM_ALPHACMD;

namespace {

constexpr Integer kFrame = 3;
constexpr COLORREF kNoKey = 0x1FFFFFFF;  // clNone: no colour key
// Set while a menu window is made transparent before its first showing:
// the style and attribute changes come back as position changes.
bool g_hiding = false;

bool Layered(HWND h) {
  return (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

// Writes the style just when the bit changes, because each SetWindowLongPtr call sends style
// messages back to the window.
void SetLayered(HWND h, bool on) {
  const LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE);
  const LONG_PTR want = on ? (ex | WS_EX_LAYERED) : (ex & ~LONG_PTR(WS_EX_LAYERED));
  if (want != ex) SetWindowLongPtrA(h, GWL_EXSTYLE, want);
}

// A window needs WS_EX_LAYERED before its alpha can be set, so callers run SetLayered first. With
// a null function pointer the call does nothing.
void SetAlpha(HWND h, Byte alpha) {
  if (Sgraphutils::SetLayeredWindowAttributes)
    Sgraphutils::SetLayeredWindowAttributes(h, kNoKey, alpha, LWA_ALPHA);
}

}  // namespace

// ---------------------------------------------------------------------------
TacMnuWnd::TacMnuWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                     const std::string& ASection, bool Repaint)
    : TacScrollWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {
  Shown = false;
  RgnIsReady = 0;
  if (SkinData) SkinData->UpdateIndexes();
}

TacMnuWnd::~TacMnuWnd() {
  RgnIsReady = 0;
}

void TacMnuWnd::acWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DESTROY:
    case WM_NCDESTROY:
      WindowGone(Message);
      return;
    case WM_TIMER:
      Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
      return;
    default:
      break;
  }
  if (Message.Msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Acmnuwnd::accQueryRgnSet:
        Message.Result = RgnIsReady;
        break;
      case Acmnuwnd::accRgnSet:
        // A report from a window not yet visible is dropped, so the next query still answers 0.
        if (IsWindowVisible(WindowHandle)) RgnIsReady = 1;
        break;
      default:
        // The menu window knows no skin commands.
        break;
    }
    return;
  }
  if (!Sskinmenus::acCanHookMenu) {
    TacScrollWnd::acWndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      EraseBackground(Message);
      return;
    case WM_WINDOWPOSCHANGING:
      TacScrollWnd::acWndProc(Message);
      HideUntilPainted(reinterpret_cast<const WINDOWPOS*>(Message.LParam));
      return;
    case WM_NCPAINT:
      if (!Sskinmanager::IsNT) {
        TacScrollWnd::acWndProc(Message);
        return;
      }
      PaintFrame();
      Message.Result = 0;
      return;
    default:
      TacScrollWnd::acWndProc(Message);
      return;
  }
}

void TacMnuWnd::WindowGone(TMessage& Message) {
  if (!HasSavedProc()) {
    // Nothing below the wrapper any more: sending the message to the
    // window again would come straight back here.
    Message.Result = DefWindowProcA(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
  TacMainWnd* self = this;
  Acsbutils::UninitializeACWnd(WindowHandle, false, false, self);
  Destroyed = true;
  RgnIsReady = 0;
  Sskinmenus::ClearCache();
  // A parent menu still open gets its frame back over the closed one.
  bool left = false;
  // With a menu and its submenu open, closing the submenu finds the parent and leaves the list
  // alone; closing the parent then finds just entries marked Destroyed, and the list is cleared.
  for (size_t i = 0; i < Acdials::MnuArray.size(); ++i) {
    auto* w = dynamic_cast<TacMnuWnd*>(Acdials::MnuArray[i]);
    if (!w || w == this || w->Destroyed) continue;
    left = true;
    if (w->WindowHandle && IsWindow(w->WindowHandle))
      RedrawWindow(w->WindowHandle, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_INVALIDATE);
  }
  if (!left) {
    // This wrapper is among them: it goes once its procedure has returned.
    Acdials::ClearMnuArray();
    Sskinmenus::acCanHookMenu = false;
  }
}

// The geometry is refreshed at every call that gets here, the bitmap just when BackgroundStale is
// set. If no bitmap can be had, the flag stays set and the next call tries again.
void TacMnuWnd::PrepareCache() {
  HWND parent = nullptr;
  Acsbutils::InitCtrlData(WindowHandle, parent, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  ParentHandle = parent;
  if (!SkinData || !SkinData->BackgroundStale) return;
  Scommondata::InitCacheBmp(SkinData);
  TBitmap* bmp = SkinData->CacheBitmap;
  if (!bmp) return;
  bmp->SetSize(WindowExtent.cx, WindowExtent.cy);
  const TPoint pos(WindowScreenRect.Left - ParentScreenRect.Left,
                   WindowScreenRect.Top - ParentScreenRect.Top);
  Sgraphutils::PaintItem(SkinData, Sconst::EmptyCI, true, 0, TRect(0, 0, WindowExtent.cx, WindowExtent.cy),
                         pos, bmp, false);
  Acsbutils::UpdateWndCorners(SkinData, 0, this);
  SkinData->BackgroundStale = false;
}

void TacMnuWnd::EraseBackground(TMessage& Message) {
  PrepareCache();
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  const bool own = dc == nullptr;
  if (own) dc = GetDC(WindowHandle);
  if (dc) {
    // The cache covers the whole window but the DC starts at the client, so cache pixel (3, 3)
    // lands on client (0, 0).
    if (TBitmap* bmp = SkinData ? SkinData->CacheBitmap : nullptr)
      BitBlt(dc, 0, 0, bmp->Width(), bmp->Height(), bmp->Canvas()->Handle(), kFrame, kFrame, SRCCOPY);
    if (own) ReleaseDC(WindowHandle, dc);
  }
  // The new background covers what was drawn before, so a query answers 0 until accRgnSet comes
  // again.
  RgnIsReady = 0;
  Message.Result = 1;
}

void TacMnuWnd::HideUntilPainted(const WINDOWPOS* Pos) {
  // Only where the frame painting gives the opacity back.
  if (g_hiding || !Pos || !Sskinmanager::IsNT) return;
  // Acts on a hidden window about to be shown with redrawing; without a redraw no frame painting
  // would follow to end the transparency.
  if (!(Pos->flags & SWP_SHOWWINDOW) || (Pos->flags & SWP_NOREDRAW) || IsWindowVisible(WindowHandle)) return;
  g_hiding = true;
  try {
    SetLayered(WindowHandle, true);
    SetAlpha(WindowHandle, 0);
  } catch (...) {
    // The flag is shared by all menu windows; left set, it would keep later ones from being
    // hidden.
    g_hiding = false;
    throw;
  }
  g_hiding = false;
}

void TacMnuWnd::PaintFrame() {
  RECT wr{};
  GetWindowRect(WindowHandle, &wr);
  const Integer w = wr.right - wr.left, h = wr.bottom - wr.top;
  // The skinned menus' background when it was built for this window's
  // size, else our own painting of the section.
  TBitmap* src = nullptr;
  const TacMenuInfo info = Sskinmenus::GetMenuInfo(WindowHandle);
  if (info.Bmp && info.Bmp->Width() == w && info.Bmp->Height() == h) {
    src = info.Bmp;
  } else {
    PrepareCache();
    src = SkinData ? SkinData->CacheBitmap : nullptr;
  }
  if (src && src->Width() > 0 && src->Height() > 0) {
    if (HDC dc = GetWindowDC(WindowHandle)) {
      Sgraphutils::BitBltBorder(dc, 0, 0, src->Width(), src->Height(), src->Canvas()->Handle(), 0, 0, kFrame);
      ReleaseDC(WindowHandle, dc);
    }
  }
  // On the first painting under Aero the client is erased at once, ahead of ApplyOpacity, so the
  // window does not appear with an unpainted inside.
  if (Sskinprovider::AeroIsEnabled() && !Shown)
    RedrawWindow(WindowHandle, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
  ApplyOpacity();
  Shown = true;
}

// Ends the transparency set by HideUntilPainted. An alpha of 200 keeps the layered style and sets
// 200; 255, also used without a manager or menu support, removes the style.
void TacMnuWnd::ApplyOpacity() {
  const Byte alpha = SkinManager && SkinManager->MenuSupport ? SkinManager->MenuSupport->AlphaBlend : 255;
  if (alpha < 255) {
    SetLayered(WindowHandle, true);
    SetAlpha(WindowHandle, alpha);
  } else if (Layered(WindowHandle)) {
    SetLayered(WindowHandle, false);
  }
}

// ---------------------------------------------------------------------------
namespace Acmnuwnd {

namespace {

TacMainWnd* CreateMenuWrapper(HWND MenuWnd, TsSkinManager* Manager) {
  return System::Create<TacMnuWnd>(MenuWnd, nullptr, Manager, std::string("MAINMENU"), false);
}

}  // namespace

void Initialization() {
  Acdials::RegisterMenuWrapper(CreateMenuWrapper);
}

void Finalization() {
  Acdials::RegisterMenuWrapper(nullptr);
}

}  // namespace Acmnuwnd
