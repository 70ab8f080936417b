// The provider's menu line: whether the form has one and how many lines it
// wraps into, preparing the form's menus for skinned drawing, repainting,
// the WS_SYSMENU switch, the MDI Window menu and the menu messages. The
// decisions live in sMenuLine.
#include <memory>

#include "classlib/win/Messages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sFrameGeometryWin.h"
#include "skin/forms/sFramePaint.h"
#include "skin/forms/sMenuLine.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/forms/sSkinProviderWin.h"

namespace {

// Looks at the top-level items only; submenus are not searched. A null menu counts as having
// nothing visible.
bool AnyVisible(TMainMenu* menu) {
  if (!menu) return false;
  for (Integer i = 0; i < menu->Items()->Count(); ++i)
    if (menu->Items()->Items(i)->Visible()) return true;
  return false;
}

// Copies what the menu-line decisions need out of the form, so that they work on plain values. A
// null form yields the struct's defaults, which spares callers a check of their own.
Smenuline::TMenuLineForm Snapshot(TCustomForm* f) {
  Smenuline::TMenuLineForm s;
  if (!f) return s;
  TMainMenu* menu = f->Menu();
  s.HasMenu = menu != nullptr;
  s.AutoMerge = menu && menu->AutoMerge();
  s.ItemCount = menu ? menu->Items()->Count() : 0;
  s.AnyItemVisible = AnyVisible(menu);
  s.MDIChild = f->FormStyle() == fsMDIChild;
  s.MDIForm = f->FormStyle() == fsMDIForm;
  s.Dialog = f->BorderStyle() == bsDialog;
  // The active child's menu matters only when an MDI main form has a menu whose own items are all
  // hidden. In every other case the field keeps its default.
  if (s.MDIForm && menu && !s.AnyItemVisible)
    if (TCustomForm* child = f->ActiveMDIChild()) s.ActiveChildItemVisible = AnyVisible(child->Menu());
  return s;
}

// The skinned-menu service's owner-draw handlers: assigned to a main menu's
// top items (the line), to any other item, or taken off again.
void InitMenuLine(TsSkinManager* m, TMainMenu* menu, bool value) {
  // The service lookup may yield null, in which case the call does nothing. The three helpers
  // below follow the same pattern.
  if (TsSkinableMenus* s = Sskinmenus::MenusOf(m)) s->InitMenuLine(menu, value);
}
void HookItem(TsSkinManager* m, TMenuItem* item, bool value) {
  if (TsSkinableMenus* s = Sskinmenus::MenusOf(m)) s->HookItem(item, value);
}
void InitItem(TsSkinManager* m, TMenuItem* item, bool value) {
  if (TsSkinableMenus* s = Sskinmenus::MenusOf(m)) s->InitItem(item, value);
}
void HookPopup(TsSkinManager* m, TPopupMenu* menu, bool value) {
  if (TsSkinableMenus* s = Sskinmenus::MenusOf(m)) s->HookPopupMenu(menu, value);
}

}  // namespace

namespace Sskinprovider {

// Dispatches on the component's run-time type and calls itself for whatever a frame owns, so menus
// inside nested frames are reached too. Active false passes false down to the service, which takes
// the handlers off. Other component types are ignored.
void HookMenuComponent(TsSkinProvider* AProvider, TComponent* Component, bool Active) {
  TsSkinManager* m = AProvider->Manager();
  if (!m) return;
  if (auto* frame = dynamic_cast<TCustomFrame*>(Component)) {
    for (Integer i = 0; i < frame->ComponentCount(); ++i)
      HookMenuComponent(AProvider, frame->Components(i), Active);
  } else if (auto* mm = dynamic_cast<TMainMenu*>(Component)) {
    // The line depends on non-client drawing and the items below it on skinned popups, so one can
    // be hooked while the other is unhooked.
    InitMenuLine(m, mm, Active && AProvider->DrawNonClientArea());
    for (Integer i = 0; i < mm->Items()->Count(); ++i)
      HookItem(m, mm->Items()->Items(i), Active && m->SkinnedPopups());
  } else if (auto* pm = dynamic_cast<TPopupMenu*>(Component)) {
    HookPopup(m, pm, Active && m->SkinnedPopups());
  } else if (auto* item = dynamic_cast<TMenuItem*>(Component)) {
    // An item belonging to a main menu is not hooked here; only the components it owns are
    // visited. Items with another parent menu, or none, are hooked directly.
    if (dynamic_cast<TMainMenu*>(item->GetParentMenu())) {
      for (Integer i = 0; i < item->ComponentCount(); ++i)
        HookMenuComponent(AProvider, item->Components(i), Active);
    } else {
      HookItem(m, item, Active && m->SkinnedPopups());
    }
  }
}

// Only the returned length counts; the text is dropped. Text longer than the buffer is truncated
// and still gives true, while a null menu or an entry without text gives false.
bool MenuTextAt(HMENU Menu, Integer Position) {
  char text[256];
  return Menu && GetMenuStringA(Menu, UINT(Position), text, sizeof text, MF_BYPOSITION) > 0;
}

}  // namespace Sskinprovider

bool TsSkinProvider::HasMenuLine() {
  return Smenuline::HasMenuLine(Snapshot(HostForm));
}

bool TsSkinProvider::MenuPresent() {
  return Smenuline::MenuPresent(Snapshot(HostForm));
}

Integer TsSkinProvider::MenuHeight() {
  return Smenuline::MenuHeight(Snapshot(HostForm), Sframegeometry::SystemMenuHeight());
}

// -1 in the cache means not measured yet. The early exits return 0 without storing it, so a call
// made before the window or its menu is there does not fix the count at 0. RepaintMenu and
// CM_MENUCHANGED put -1 back.
Integer TsSkinProvider::GetLinesCount() {
  if (MenuLinesCache != -1) return MenuLinesCache;
  HWND h = FormHandle();
  if (!h || !HostForm->Menu() || IsIconic(h)) return 0;
  HMENU bar = GetMenu(h);
  RECT first{};
  if (!bar || !GetMenuItemRect(h, bar, 0, &first)) return 0;
  // The window rectangle: the item's rectangle is in screen coordinates.
  RECT wr{}, cr{};
  GetWindowRect(h, &wr);
  GetClientRect(h, &cr);
  Smenuline::TLinesInput in;
  in.FormTop = wr.top;
  in.FormHeight = wr.bottom - wr.top;
  in.ClientHeight = cr.bottom - cr.top;
  // BorderHeight(false) from the window alone: the provider's own asks
  // for the menu lines.
  in.BorderHeight = Sskinprovider::SysBorderHeight(h, BorderWindow, false) + HostForm->BorderWidth();
  // A horizontal scroll bar takes height from the client area without being part of the border, so
  // it is passed separately or it would be mistaken for menu height.
  if (ScrollWrapper && (GetWindowLongPtrA(h, GWL_STYLE) & WS_HSCROLL)) in.HScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  in.FormBorderWidth = HostForm->BorderWidth();
  in.FirstItemBottom = first.bottom;
  in.CyMenu = Sframegeometry::SystemMenuHeight();
  MenuLinesCache = Smenuline::LinesCount(in);
  return MenuLinesCache;
}

// The global flag stops re-entry: a nested call returns false at once. True means that a menu with
// at least one item was updated, and TryInitMenu relies on that result.
bool TsSkinProvider::UpdateMenu() {
  if (Sconst::fGlobalFlag) return false;
  Sconst::fGlobalFlag = true;
  // The destructor clears the flag on every way out, including the early return for an empty menu.
  // It is declared after the flag test, so a refused nested call leaves the outer call's flag set.
  struct Reset {
    ~Reset() { Sconst::fGlobalFlag = false; }
  } reset;
  TMainMenu* menu = HostForm ? HostForm->Menu() : nullptr;
  if (!menu || menu->Items()->Count() == 0) return false;
  menu->Items()->Items(0)->MenuChanged(true);
  if (SkinData) SkinData->BeginUpdate();
  menu->AdjustBiDiBehavior();
  if (SkinData) SkinData->EndUpdate(false);
  return true;
}

// Handlers are assigned before the update. MenusReady takes the update's result, so a form whose
// menu is missing or still empty is tried again at the next call.
void TsSkinProvider::TryInitMenu() {
  if (MenusReady) return;
  if (HostForm && HostForm->Menu()) InitMenuLine(Manager(), HostForm->Menu(), DrawNonClientArea_);
  MenusReady = UpdateMenu();
}

void TsSkinProvider::InitMenuItems(bool Active) {
  TsSkinManager* m = Manager();
  if (!HostForm || Designing() || !Sskinmenus::MenusOf(m) || !m->IsDefault()) return;
  for (Integer i = 0; i < HostForm->ComponentCount(); ++i)
    Sskinprovider::HookMenuComponent(this, HostForm->Components(i), Active);
}

// Draws the item into the cache, then copies the same rectangle to the window. R serves as both
// source and target, so it must be in window coordinates that match the cache's origin.
void TsSkinProvider::RepaintMenuItem(TMenuItem* Item, const TRect& R, TOwnerDrawState State) {
  // Items of a merged child menu belong to the child's menu, not ours.
  if (!Item || !HostForm || !MenuPresent() || Item->GetParentMenu() != HostForm->Menu()) return;
  HWND h = FormHandle();
  TBitmap* cache = SkinData ? SkinData->CacheBitmap : nullptr;
  if (!h || !cache || !Item->OnAdvancedDrawItem) return;
  Item->OnAdvancedDrawItem(Item, cache->Canvas(), R, State);
  HDC dc = GetWindowDC(h);
  if (!dc) return;
  const int saved = SaveDC(dc);
  BitBlt(dc, R.Left, R.Top, R.Width(), R.Height(), cache->Canvas()->Handle(), R.Left, R.Top, SRCCOPY);
  RestoreDC(dc, saved);
  ReleaseDC(h, dc);
}

// Gathers the form's items and those of the active MDI child, lets MenuLineSteps plan the line,
// then draws each step into Cache. The form's own items use the rectangles the system reports;
// child items use the planned ones.
void TsSkinProvider::PaintMenuLineItems(TBitmap* Cache, Integer FrameLeft, Integer TitleBottomY) {
  TCustomForm* f = HostForm;
  HWND h = FormHandle();
  if (!f || !h || !Cache || !f->Menu()) return;
  TryInitMenu();
  TMainMenu* menu = f->Menu();
  HMENU bar = GetMenu(h);
  if (!bar) return;
  TsSkinManager* m = Manager();
  TCanvas* cv = Cache->Canvas();
  auto drawEvents = [](TMenuItem* i) { return bool(i->OnAdvancedDrawItem) && bool(i->OnMeasureItem); };
  Sframepaint::TacMenuLineInput in;
  const Integer sb = Sskinprovider::SysBorderWidth(h, BorderWindow, true);
  in.StartX = sb + FrameLeft;
  in.StartY = TitleBottomY;
  in.MenuHeight = MenuHeight();
  // Frame and BorderWidth come off both sides: a width of 800 with sb 8 and BorderWidth 2 leaves
  // 780.
  in.BreakWidth = f->Width() - 2 * (sb + f->BorderWidth());
  const bool mdiMain = Sskinprovider::MDIProvider() == this;
  in.ChildIconFirst = mdiMain && Sskinmenus::ChildIconPresent();
  // The icon of a maximized child sits at position 0 of the native bar, so its width is read
  // there. If the query fails, the default width stays.
  if (in.ChildIconFirst) {
    RECT r{};
    if (GetMenuItemRect(h, bar, 0, &r)) in.ChildIconWidth = r.right - r.left;
  }
  for (Integer i = 0; i < menu->Items()->Count(); ++i) {
    TMenuItem* item = menu->Items()->Items(i);
    if (!drawEvents(item)) {
      // Items added since the line was prepared.
      if (menu->OwnerDraw()) {
        InitMenuLine(m, menu, true);
      } else {
        // TryInitMenu returns immediately while MenusReady is set, so the flag has to be cleared
        // first.
        MenusReady = false;
        TryInitMenu();
      }
    }
    // The handlers are tested again because the hooking above may just have added them. Hidden
    // items are pushed too, which keeps entries in step with the menu's indexes. The width stays
    // 0, as these items are placed by their native rectangles.
    in.Main.push_back({item->GroupIndex(), item->Visible(), drawEvents(item), 0});
  }
  TCustomForm* child = f->FormStyle() == fsMDIForm ? f->ActiveMDIChild() : nullptr;
  TMainMenu* childMenu = child ? child->Menu() : nullptr;
  if (childMenu) {
    in.ChildMenu = true;
    for (Integer i = 0; i < childMenu->Items()->Count(); ++i) {
      TMenuItem* item = childMenu->Items()->Items(i);
      Integer w = 0, ht = in.MenuHeight;
      // The handler fills in w and ht by reference. Only the width is kept; an item without both
      // handlers is recorded with width 0.
      if (drawEvents(item)) item->OnMeasureItem(item, cv, w, ht);
      in.ChildItems.push_back({item->GroupIndex(), item->Visible(), drawEvents(item), w});
    }
  }
  const TRect sh = ShadowSize();
  // Turns screen coordinates into cache coordinates. With the form at Left 200, FrameLeft 5 and a
  // border difference of 0, dx is -195, so an item at screen x 208 is drawn at 13.
  const Integer dx = Sskinprovider::DiffBorder(BorderWindow) + FrameLeft - f->Left();
  const Integer dy = Sskinprovider::DiffTitle(BorderWindow) + sh.Top - f->Top() + (MaxTitleTaller ? 4 : 0);
  TOwnerDrawState lineState;
  lineState.Include(odNoAccel).Include(odReserved1);
  for (const Sframepaint::TacMenuStep& st : Sframepaint::MenuLineSteps(in)) {
    if (st.Child) {
      TMenuItem* item = childMenu->Items()->Items(st.Index);
      item->OnAdvancedDrawItem(item, cv, st.Rect, TOwnerDrawState());
      continue;
    }
    TMenuItem* item = menu->Items()->Items(st.Index);
    RECT r{};
    // Index addresses the menu component's items and Position the native bar; the two can differ,
    // since hidden items have no native entry. An item without a native rectangle is skipped.
    if (!item->OnAdvancedDrawItem || !GetMenuItemRect(h, bar, UINT(st.Position), &r)) continue;
    item->OnAdvancedDrawItem(item, cv, Rect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy), lineState);
  }
}

// The marks are set before the message because SendMessage paints before it returns; set
// afterwards, that paint would still use the old background and line count.
void TsSkinProvider::RepaintMenu() {
  if (SkinData) SkinData->BackgroundStale = true;
  MenuLineDirty = true;
  MenuLinesCache = -1;
  if (HWND h = FormHandle()) SendMessageA(h, WM_NCPAINT, 0, 0);
}

void TsSkinProvider::FreeWindowMenuItems() {
  // The listing of the last opening goes with the next one, not with the
  // provider: a form whose Window menu opens often keeps one listing.
  for (TMenuItem* item : WindowMenuItems) System::Free(item);
  // Emptying the list keeps freed pointers from being deleted again at the next opening.
  WindowMenuItems.clear();
}

// Rebuilds the list of child windows when the MDI form's Window menu opens: collect own items and
// children, strip foreign entries, plan, then append new ones. Any other popup goes on to the
// previous window procedure.
void TsSkinProvider::AC_WMInitMenuPopup(TMessage& Message) {
  auto* popup = reinterpret_cast<HMENU>(Message.WParam);
  // The high word of LParam is nonzero when the window's system menu opens; only there is the Size
  // command greyed.
  if (HIWORD(Message.LParam))
    EnableMenuItem(popup, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
  else
    Sskinmenus::acCanHookMenu = false;
  TMenuItem* wm = HostForm ? HostForm->WindowMenu() : nullptr;
  const bool mdi = HostForm && HostForm->FormStyle() == fsMDIForm;
  const bool isWindowMenu = mdi && wm && HostForm->Menu() && popup && wm->Handle() == popup;
  if (!isWindowMenu) {
    CallPrevWndProc(Message);
    return;
  }
  Smenuline::TWindowMenuInput in;
  in.MDIForm = mdi;
  in.HasWindowMenu = true;
  in.PopupIsWindowMenu = true;
  for (Integer i = 0; i < wm->Count(); ++i) {
    // The action runs first because it may change the item's visibility, which the next line
    // reads.
    wm->Items(i)->InitiateAction();
    if (wm->Items(i)->Visible()) in.OwnItemIsLine.push_back(wm->Items(i)->IsLine());
  }
  const Integer count = HostForm->MDIChildCount();
  TCustomForm* active = HostForm->ActiveMDIChild();
  for (Integer i = 0; i < count; ++i) {
    TCustomForm* c = HostForm->MDIChildren(i);
    in.Children.push_back({c->Caption(), c->Visible(), c == active});
  }
  // Everything but the menu's own items goes: the client's listing and ours.
  for (int pos = GetMenuItemCount(popup) - 1; pos >= 0; --pos) {
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof(mi);
    mi.fMask = MIIM_ID | MIIM_SUBMENU;
    if (!GetMenuItemInfoA(popup, UINT(pos), TRUE, &mi)) continue;
    bool own = false;
    for (Integer i = 0; i < wm->Count() && !own; ++i) own = wm->Items(i)->Command() == mi.wID;
    if (Smenuline::RemoveNativeEntry(own, mi.hSubMenu != nullptr)) RemoveMenu(popup, UINT(pos), MF_BYPOSITION);
  }
  // Must follow the removal loop: owner-drawn native entries carry a pointer to these items, so
  // the entries go before the items do.
  FreeWindowMenuItems();
  const Smenuline::TWindowMenuPlan plan = Smenuline::PlanWindowMenu(in);
  if (!plan.Rebuild) {
    CallPrevWndProc(Message);
    return;
  }
  if (plan.AddSeparator) AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
  // Drawn like the menu's own items.
  bool ownerDraw = false;
  for (Integer i = 0; i < wm->Count() && !ownerDraw; ++i) ownerDraw = wm->Items(i)->IsOwnerDrawn();
  for (const Smenuline::TNewChildItem& n : plan.Items) {
    auto* item = new TMenuItem(this);
    item->SetCaption(n.Caption);
    item->SetTag(n.Tag);
    item->SetChecked(n.Checked);
    item->OnClick = System::MethodOf<&TsSkinProvider::OnChildMnuClick>(this);
    WindowMenuItems.push_back(item);
    // Hooking comes before the test below, which lists the item as owner-drawn only if it really
    // received a draw handler and as plain text otherwise.
    if (ownerDraw) InitItem(Manager(), item, true);
    // Listed in the popup being opened: adding them to the menu itself
    // would build the menu bar anew under the open popup.
    UINT flags = n.Checked ? MF_CHECKED : 0;
    if (ownerDraw && item->OnAdvancedDrawItem)
      AppendMenuA(popup, flags | MF_OWNERDRAW, item->Command(), reinterpret_cast<LPCSTR>(item));
    else
      AppendMenuA(popup, flags | MF_STRING, item->Command(), n.Caption.c_str());
  }
  Message.Result = 0;
}

// The tag is turned back into a child index and checked against the current number of children. A
// negative result means there is no such child, and the click is ignored.
void TsSkinProvider::OnChildMnuClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item || !HostForm) return;
  const int i = Smenuline::ChildIndexOfTag(item->Tag(), HostForm->MDIChildCount());
  if (i < 0) return;
  TCustomForm* child = HostForm->MDIChildren(i);
  child->BringToFront();
  // MDI activation is requested from the client window, with the child's handle as WParam.
  // HandleAllocated is asked first because reading Handle would create a missing window.
  if (HostForm->ClientHandle() && child->HandleAllocated())
    SendMessageA(HostForm->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->Handle()), 0);
}

// Places a small form over the right end of the menu line while the menu loop runs, only for a
// maximized active child. MenuLoopActive blocks a second run until WM_EXITMENULOOP clears it.
void TsSkinProvider::ShowMDIIcons() {
  TCustomForm* f = HostForm;
  HWND h = FormHandle();
  if (!f || !h || f->FormStyle() != fsMDIForm || MenuLoopActive) return;
  TCustomForm* child = f->ActiveMDIChild();
  if (!child || child->WindowState() != wsMaximized) return;
  MenuLoopActive = true;
  // A reference to the shared pointer, so the form created below is stored there and the exit
  // handler can find and delete it.
  TForm*& icons = Sskinprovider::MDIIconsForm;
  if (!icons) {
    icons = new TForm(Forms::Application, 1);
    icons->AfterConstruction();
    icons->SetTag(-98);
    icons->SetVisible(false);
    icons->SetName("acMDIIcons");
    icons->SetBorderStyle(bsNone);
  }
  // Assigned on each showing, not just at creation, so that a form already in the shared pointer
  // is painted by this provider.
  icons->OnPaint = System::MethodOf<&TsSkinProvider::MdiIcoFormPaint>(this);
  const Integer sb = Sskinprovider::SysBorderWidth(h, BorderWindow, false);
  // The strip is 60 pixels wide and ends at the inner edge of the right border: Left 100, Width
  // 800 and sb 8 put it from 832 to 892. It is shown without activation, so the main form stays
  // active.
  SetWindowPos(icons->Handle(), nullptr, f->Left() + f->Width() - sb - 60, f->Top() + sb + Sskinprovider::SysCaptHeight(f),
               60, GetSystemMetrics(SM_CYMENU) + 3, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOREDRAW);
}

// True means the message was dealt with here; false lets its normal handling continue, even where
// work was done first.
bool TsSkinProvider::MenuMessage(TMessage& m) {
  TsSkinManager* mgr = Manager();
  switch (m.Msg) {
    case WM_INITMENUPOPUP:
      if (mgr && mgr->SkinnedPopups()) {
        AC_WMInitMenuPopup(m);
      } else {
        m.Result = 0;
      }
      return true;
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
      // Hooks the item, found by its command id, just before it is measured, so that its handlers
      // are in place when normal handling goes on.
      if (mgr && mis && mis->CtlType == ODT_MENU && HasMenuLine())
        if (TMenuItem* item = HostForm->Menu()->FindItem(mis->itemID, fkCommand)) InitItem(mgr, item, true);
      return false;
    }
    case CM_MENUCHANGED:
      // Changes arriving while the form is being created, hidden or animated are ignored.
      if (!HostForm || HostForm->FormState().Contains(fsCreating) || !HostForm->Visible() || FormAnimating)
        return false;
      if (SkinData && !(SkinData->StateBits & 0x800)) {
        // Only marks the count, line and background as out of date; nothing is painted here.
        MenuLinesCache = -1;
        MenuLineDirty = true;
        SkinData->BackgroundStale = true;
      }
      return false;
    case WM_ENTERIDLE:
      m.Result = 0;
      return true;
    case WM_ENTERMENULOOP:
      ShowMDIIcons();
      return false;
    case WM_EXITMENULOOP:
      MenuLoopActive = false;
      if (TForm* icons = Sskinprovider::MDIIconsForm) {
        // The shared pointer is cleared before the delete, so nothing that runs during destruction
        // can reach the dying form through it.
        Sskinprovider::MDIIconsForm = nullptr;
        delete icons;
      }
      return false;
    default:
      return false;
  }
}

// With Skin set, WS_SYSMENU is removed if the provider draws the non-client area and put back if
// it does not. Without Skin it is restored only for a form meant to have a system menu.
void TsSkinProvider::CheckSysMenu(bool Skin) {
  HWND h = FormHandle();
  if (!h) return;
  LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
  if (Skin) {
    // Without WS_SYSMENU the system draws no caption buttons of its own.
    if (DrawNonClientArea()) {
      // The constant is widened before the complement so the mask covers the full style value. The
      // style is written only when the bit is actually set.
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

// ---------------------------------------------------------------------------
// The skinned menus' host

TBitmap* TsSkinProvider::FormCache() const {
  // Null without skin data, so callers must check the result.
  return SkinData ? SkinData->CacheBitmap : nullptr;
}

// Converts an item's rectangle into an origin relative to the menu line. With a border window, in
// the cache, a Top of 60 less a caption height of 30 and a shadow of 10 gives Y 20. With neither
// border window nor caption, Y is 0.
TPoint TsSkinProvider::MenuLineItemOrigin(const TRect& ARect, bool InCache) {
  TCustomForm* form = HostForm;
  // Asks HandleAllocated first, since reading Handle would create the window. Without one, the
  // caption test is false.
  HWND fh = form && form->HandleAllocated() ? form->Handle() : nullptr;
  const bool caption = fh && (GetWindowLongPtrA(fh, GWL_STYLE) & WS_CAPTION);
  Integer X, Y;
  if (InCache) {
    // Only a border window has a shadow to subtract; otherwise the zero rectangle leaves X
    // unaffected.
    const TRect sh = BorderWindow ? ShadowSize() : TRect{};
    Y = BorderWindow ? ARect.Top - CaptionHeight(true) - sh.Top
        : caption    ? ARect.Top - Sskinprovider::SysCaptHeight(form) -
                        Sskinprovider::SysBorderWidth(fh, BorderWindow, false)
                  : 0;
    X = ARect.Left - sh.Left - Sskinprovider::SysBorderWidth(fh, BorderWindow, true);
  } else {
    // Outside the cache no shadow is subtracted; the title and border differences are added
    // instead.
    Y = BorderWindow ? ARect.Top - CaptionHeight(true) + Sskinprovider::DiffTitle(BorderWindow)
        : caption ? ARect.Top - Sskinprovider::SysCaptHeight(form) + Sskinprovider::DiffTitle(BorderWindow) -
                        Sskinprovider::SysBorderWidth(fh, BorderWindow, false)
                  : 0;
    X = ARect.Left - Sskinprovider::SysBorderWidth(fh, BorderWindow, true) +
        Sskinprovider::DiffBorder(BorderWindow);
  }
  return TPoint(X, Y);
}
