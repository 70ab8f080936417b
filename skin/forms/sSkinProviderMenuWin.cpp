// The provider's menu-line queries and its switch of WS_SYSMENU. The skinned
// menu line itself (painting its items, merging MDI menus) comes with the
// skinned menus; until then the system draws the menu bar.
#include "skin/forms/sSkinProviderWin.h"

#include "skin/forms/sFrameGeometryWin.h"

bool TsSkinProvider::HasMenuLine() {
  // The menu line is painted by the skinned menus, a later step.
  return false;
}

bool TsSkinProvider::MenuPresent() {
  if (!HostForm || HostForm->BorderStyle() == bsDialog || HostForm->FormStyle() == fsMDIChild) return false;
  auto visibleItem = [](TMainMenu* menu) {
    if (!menu || menu->AutoMerge()) return false;
    for (Integer i = 0; i < menu->Items()->Count(); ++i)
      if (menu->Items()->Items(i)->Visible()) return true;
    return false;
  };
  if (visibleItem(HostForm->Menu())) return true;
  if (HostForm->FormStyle() == fsMDIForm && HostForm->Menu() && !HostForm->Menu()->AutoMerge())
    if (TCustomForm* child = HostForm->ActiveMDIChild()) return visibleItem(child->Menu());
  return false;
}

Integer TsSkinProvider::GetLinesCount() {
  HWND h = FormHandle();
  if (MenuLinesCache >= 0) return MenuLinesCache;
  if (!h || !HostForm->Menu() || IsIconic(h)) return 0;
  HMENU bar = GetMenu(h);
  RECT first{};
  if (!bar || !GetMenuItemRect(h, bar, 0, &first)) return 0;
  // The bar's lines: the last item's bottom below the first line.
  int n = GetMenuItemCount(bar);
  RECT last = first;
  if (n > 0) GetMenuItemRect(h, bar, UINT(n - 1), &last);
  int step = Sframegeometry::SystemMenuHeight() - 2;
  int lines = 1 + (step > 0 ? (last.bottom - first.bottom) / step : 0);
  MenuLinesCache = lines < 1 ? 1 : lines;
  return MenuLinesCache;
}

Integer TsSkinProvider::MenuHeight() {
  if (!HostForm) return 0;
  TMainMenu* menu = HostForm->Menu();
  if (!menu || menu->AutoMerge() || menu->Items()->Count() == 0 || HostForm->FormStyle() == fsMDIChild ||
      HostForm->BorderStyle() == bsDialog)
    return 0;
  return Sframegeometry::SystemMenuHeight() - 1;
}

bool TsSkinProvider::UpdateMenu() {
  return false;
}

void TsSkinProvider::TryInitMenu() {}

void TsSkinProvider::InitMenuItems(bool) {}

void TsSkinProvider::RepaintMenu() {}

void TsSkinProvider::UpdateTitleBar() {}

bool TsSkinProvider::MenuMessage(TMessage&) {
  return false;
}

void TsSkinProvider::CheckSysMenu(bool Skin) {
  HWND h = FormHandle();
  if (!h) return;
  LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
  if (Skin) {
    // Without WS_SYSMENU the system draws no caption buttons of its own.
    if (DrawNonClientArea()) {
      if (style & WS_SYSMENU) SetWindowLongPtrA(h, GWL_STYLE, style & ~LONG_PTR(WS_SYSMENU));
    } else if (!(style & WS_SYSMENU)) {
      SetWindowLongPtrA(h, GWL_STYLE, style | WS_SYSMENU);
    }
  } else if (HaveSysMenu()) {
    SetWindowLongPtrA(h, GWL_STYLE, style | WS_SYSMENU);
    LRESULT icon = SendMessageA(h, WM_GETICON, ICON_SMALL, 0);
    SendMessageA(h, WM_SETICON, ICON_SMALL, icon);
  }
}
