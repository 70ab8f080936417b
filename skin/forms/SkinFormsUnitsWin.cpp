#include "skin/forms/SkinFormsUnitsWin.h"

#include "classlib/rtl/System.h"
#include "classlib/rtl/TypInfo.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sFormImageWin.h"
#include "skin/forms/sMinAnimWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/forms/sSkinProviderWin.h"

using Acskincalls::Calls;

namespace {

// The border window's region as its object makes it; a region the window
// refuses is deleted.
void ApplyBorderRgn(TsSkinProvider* p) {
  HWND w = Sskinprovider::BorderWindowOf(p);
  if (!w) return;
  const Sborderform::TacBorderRgn r = p->BorderWindow->MakeRgn();
  if (r.None) {
    SetWindowRgn(w, nullptr, TRUE);
    return;
  }
  HRGN rgn = r.Rects.empty() ? CreateRectRgn(0, 0, 0, 0) : Sborderform::RgnOf(r.Rects);
  if (rgn && !SetWindowRgn(w, rgn, TRUE)) DeleteObject(rgn);
}

bool ProviderLock(TObject* provider, TacProviderLock& lock) {
  auto* p = dynamic_cast<TsSkinProvider*>(provider);
  if (!p || !p->SkinData) return false;
  lock.Manager = p->Manager();
  lock.FormState = &p->FormState;
  lock.InAnimation = &p->AnimationActive;
  lock.DrawNonClientArea = p->DrawNonClientArea();
  lock.ExBorderWindow = Sskinprovider::BorderWindowOf(p);
  lock.TitleHeight = p->FormHandle() ? p->ActualTitleHeight() : 0;
  return true;
}

// skin change with extended borders: the snapshot of the whole form (the
// border window's picture with the client painted in) replaces the last.
void TakeFormImage(TObject* provider) {
  auto* p = dynamic_cast<TsSkinProvider*>(provider);
  if (!p) return;
  TBitmap* img = Sskinprovider::GetFormImage(p, false);
  delete p->SnapshotBmp;
  p->SnapshotBmp = img;
}

// The snapshot on the border window, no region: it covers the form while
// the form's painting is stopped.
void CoverExBorders(TObject* provider) {
  auto* p = dynamic_cast<TsSkinProvider*>(provider);
  HWND w = p ? Sskinprovider::BorderWindowOf(p) : nullptr;
  if (!w) return;
  if (p->SnapshotBmp && !p->SnapshotBmp->Empty())
    Sskinprovider::SetFormBlendValue(w, p->SnapshotBmp, 255, nullptr);
  ApplyBorderRgn(p);
}

void RefreshExBorders(TObject* provider) {
  auto* p = dynamic_cast<TsSkinProvider*>(provider);
  if (!p || !p->BorderWindow) return;
  ApplyBorderRgn(p);
  p->BorderWindow->UpdateExBordersPos(true, 255);
}

}  // namespace

namespace Skinformsunits {

void ProviderInit() {
  RegisterPublished();
  Calls.ProviderLock = ProviderLock;
  Calls.TakeFormImage = TakeFormImage;
  Calls.CoverExBorders = CoverExBorders;
  Calls.RefreshExBorders = RefreshExBorders;
  Calls.DwmSetWindowAttribute = Sskinprovider::DwmSetWindowAttribute;
  Calls.DwmInvalidateIconicBitmaps = Sskinprovider::DwmInvalidateIconicBitmaps;
  // minimize animation
  Calls.AnimateMinimize = Sskinprovider::AnimateMinimize;
  Calls.AnimateRestore = Sskinprovider::AnimateRestore;
  Calls.ThumbnailMessage = Sskinprovider::ThumbnailMessage;
  Sskinprovider::MinAnimHostOf = [](TCustomForm* f) -> TacMinAnimHost* {
    return Sskinprovider::GetSkinProvider(f);
  };
  Sborderform::BlurBehindEntry = Sskinprovider::BlurBehind;
  // show and hide animations
  Calls.ShowAfterChange = Sskinprovider::ShowAfterChange;
  Calls.BeginChangeFades = Svclutils::BeginChangeFades;
  Calls.PlayChangeFades = Svclutils::PlayChangeFades;
  Calls.AnimateHideMainForm = Sskinprovider::AnimateHideMainForm;
  Svclutils::AnimHostOf = Sskinprovider::AnimHost;
}

void ProviderFini() {
  Calls.ProviderLock = nullptr;
  Calls.TakeFormImage = nullptr;
  Calls.CoverExBorders = nullptr;
  Calls.RefreshExBorders = nullptr;
  Calls.DwmSetWindowAttribute = nullptr;
  Calls.DwmInvalidateIconicBitmaps = nullptr;
  Calls.AnimateMinimize = nullptr;
  Calls.AnimateRestore = nullptr;
  Calls.ThumbnailMessage = nullptr;
  Sskinprovider::MinAnimHostOf = nullptr;
  Sborderform::BlurBehindEntry = nullptr;
  Calls.ShowAfterChange = nullptr;
  Calls.BeginChangeFades = nullptr;
  Calls.PlayChangeFades = nullptr;
  Calls.AnimateHideMainForm = nullptr;
  Svclutils::AnimHostOf = nullptr;
  Svclutils::FreeHideTimer();
  Svclutils::FreeChangeCover();
  Calls.AeroIsEnabled = nullptr;
  Sskinprovider::FreeDwmApi();
}

}  // namespace Skinformsunits

namespace {

TObject* CreateSkinnableMenus(TsSkinManager* manager) {
  return new TsSkinableMenus(manager);
}

// A new skin: the popup border width is read from it on next use.
void ResetMenuBorderCache(TsSkinManager* manager) {
  if (TsSkinableMenus* m = Sskinmenus::MenusOf(manager)) m->SkinBorderWidth = -1;
}

void UpdateMenus(TsSkinManager* manager) {
  if (TsSkinableMenus* m = Sskinmenus::MenusOf(manager)) m->UpdateMenus();
}

// Controls hook their popup menus through the default manager's painter.
void HookPopupMenu(TComponent* menu, bool active) {
  auto* popup = dynamic_cast<TPopupMenu*>(menu);
  TsSkinableMenus* m = Sskinmenus::MenusOf(Sskinmanager::DefaultManager);
  if (popup && m) m->HookPopupMenu(popup, active);
}

// The manager's answer to the border messages: the menu window found by the
// first item's rectangle (item given) or given, its cached background.
void DrawMenuBorder(TsSkinManager* manager, HWND menuWnd, TObject* item) {
  TsSkinableMenus* m = Sskinmenus::MenusOf(manager);
  if (!m) return;
  TacMenuInfo info;
  if (auto* mi = dynamic_cast<TMenuItem*>(item)) {
    info = m->GetMenuInfo(mi, 0, 0, nullptr);
    if (!menuWnd) menuWnd = Sskinmenus::FindMenuWindow(mi);
  } else if (menuWnd) {
    info = m->GetMenuInfo(nullptr, 0, 0, menuWnd);
  }
  if (menuWnd && info.Bmp) m->DrawWndBorder(menuWnd, info.Bmp);
}

}  // namespace

namespace Skinformsunits {

void MenusInit() {
  Calls.CreateSkinnableMenus = CreateSkinnableMenus;
  Calls.ResetMenuBorderCache = ResetMenuBorderCache;
  Calls.UpdateMenus = UpdateMenus;
  Calls.HookPopupMenu = HookPopupMenu;
  Calls.DrawMenuBorder = DrawMenuBorder;
}

void MenusFini() {
  Calls.CreateSkinnableMenus = nullptr;
  Calls.ResetMenuBorderCache = nullptr;
  Calls.UpdateMenus = nullptr;
  Calls.HookPopupMenu = nullptr;
  Calls.DrawMenuBorder = nullptr;
  Sskinmenus::FinalizeUnit();
}

void SetAeroEntry() {
  Calls.AeroIsEnabled = Sskinprovider::AeroIsEnabled;
}

}  // namespace Skinformsunits
