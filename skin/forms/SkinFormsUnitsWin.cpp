#include "skin/forms/SkinFormsUnitsWin.h"

#include "classlib/rtl/System.h"
#include "classlib/rtl/TypInfo.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sMinAnimWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/forms/sSkinProviderWin.h"

using Acskincalls::Calls;

namespace {

bool ProviderLock(TObject* provider, TacProviderLock& lock) {
  auto* p = dynamic_cast<TsSkinProvider*>(provider);
  if (!p || !p->SkinData) return false;
  lock.Manager = p->Manager();
  lock.FormState = &p->FormState;
  lock.InAnimation = &p->AnimationActive;
  lock.DrawNonClientArea = p->DrawNonClientArea();
  lock.ExBorderWindow = nullptr;
  return true;
}

void ProviderInit() {
  Typinfo::Register<TsTitleButton>();
  Calls.ProviderLock = ProviderLock;
  Calls.DwmSetWindowAttribute = Sskinprovider::DwmSetWindowAttribute;
  Calls.DwmInvalidateIconicBitmaps = Sskinprovider::DwmInvalidateIconicBitmaps;
  // minimize animation
  Calls.AnimateMinimize = Sskinprovider::AnimateMinimize;
  Calls.AnimateRestore = Sskinprovider::AnimateRestore;
  Calls.ThumbnailMessage = Sskinprovider::ThumbnailMessage;
}

void ProviderFini() {
  Calls.ProviderLock = nullptr;
  Calls.DwmSetWindowAttribute = nullptr;
  Calls.DwmInvalidateIconicBitmaps = nullptr;
  Calls.AnimateMinimize = nullptr;
  Calls.AnimateRestore = nullptr;
  Calls.ThumbnailMessage = nullptr;
  Calls.AeroIsEnabled = nullptr;
  Sskinprovider::FreeDwmApi();
}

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

}  // namespace

namespace Skinformsunits {

void RegisterUnits() {
  // The core's start-up asks whether composition is on before the units
  // start: the entry is set at registration.
  Calls.AeroIsEnabled = Sskinprovider::AeroIsEnabled;
  System::RegisterUnit("sSkinProvider", ProviderInit, ProviderFini);
  System::RegisterUnit("sSkinMenus", MenusInit, MenusFini);
}

}  // namespace Skinformsunits
