#include "skin/forms/SkinFormsUnitsWin.h"

#include "classlib/rtl/System.h"
#include "classlib/rtl/TypInfo.h"
#include "skin/calls/acSkinCallsWin.h"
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

void MenusInit() {
  Calls.CreateSkinnableMenus = CreateSkinnableMenus;
}

void MenusFini() {
  Calls.CreateSkinnableMenus = nullptr;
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
