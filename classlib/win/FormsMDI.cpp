// Forms: MDI frames and children over the system MDICLIENT window, menu
// merging of the active child, the Window menu.
#include <algorithm>

#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"

using Forms::Application;
using Forms::Screen;

namespace {

// Command ids of the Window menu's child items, above those of our menus.
constexpr UINT kFirstMDIChildId = 0xFF00;

}  // namespace

void TCustomForm::CreateClient() {
  if (clientHandle_) return;
  CLIENTCREATESTRUCT ccs{};
  ccs.hWindowMenu = WindowMenuHandle();
  ccs.idFirstChild = kFirstMDIChildId;
  RECT r;
  ::GetClientRect(handle_, &r);
  clientHandle_ = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | WS_CLIPCHILDREN |
                                      WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL | MDIS_ALLCHILDSTYLES,
                                  0, 0, r.right, r.bottom, handle_, nullptr, GetModuleHandleA(nullptr), &ccs);
  if (!clientHandle_) throw EOutOfResources("Error creating the MDI client window");
  clientLink_ = Controls::SubclassWindow(clientHandle_, System::MethodOf<&TCustomForm::ClientLinkProc>(this));
  Realign();
}

void TCustomForm::ClientLinkProc(TMessage& M) {
  ClientWndProc(M);
  if (M.Msg == WM_NCDESTROY) {
    clientHandle_ = nullptr;
    clientLink_ = 0;
  }
}

void TCustomForm::ClientWndProc(TMessage& M) {
  if (M.Msg == WM_ERASEBKGND && clientHandle_) {
    // The client shows the form's colour.
    RECT r;
    ::GetClientRect(clientHandle_, &r);
    ::FillRect(reinterpret_cast<HDC>(M.WParam), &r, brush_->Handle());
    M.Result = 1;
    return;
  }
  Controls::CallPreviousProc(clientHandle_, clientLink_, M);
}

void TCustomForm::DefaultHandler(TMessage& M) {
  if (clientHandle_ && handle_ && M.Msg < CN_BASE && M.Msg != WM_SIZE &&
      !(M.Msg >= WM_CTLCOLORMSGBOX && M.Msg <= WM_CTLCOLORSTATIC)) {
    // WM_SIZE stays ours: the client gets what the aligned controls leave.
    M.Result = DefFrameProcA(handle_, clientHandle_, M.Msg, M.WParam, M.LParam);
    return;
  }
  TScrollingWinControl::DefaultHandler(M);
}

void TCustomForm::AlignControls(TControl* AControl, TRect& Rect) {
  TScrollingWinControl::AlignControls(AControl, Rect);
  if (clientHandle_)
    SetWindowPos(clientHandle_, nullptr, Rect.Left, Rect.Top, std::max(0, Rect.Width()),
                 std::max(0, Rect.Height()), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomForm::CreateWindowHandle(const TCreateParams& P) {
  if (formStyle_ == fsMDIChild) defWndProc_ = DefMDIChildProcA;
  TScrollingWinControl::CreateWindowHandle(P);
  if (handle_ && formStyle_ == fsMDIChild) formState_.Include(fsCreatedMDIChild);
}

void TCustomForm::DestroyWindowHandle() {
  if (formState_.Contains(fsCreatedMDIChild)) {
    formState_.Exclude(fsCreatedMDIChild);
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (main && main->Menu() && menu_) main->Menu()->Unmerge(menu_);
    // Through the client, which takes the child out of its list and the
    // Window menu, and activates the next one.
    if (handle_) {
      HWND client = GetParent(handle_);
      if (client && IsWindow(client))
        SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(handle_), 0);
    }
  }
  TScrollingWinControl::DestroyWindowHandle();
  if (clientHandle_ && !IsWindow(clientHandle_)) {
    clientHandle_ = nullptr;
    clientLink_ = 0;
  }
}

void TCustomForm::VisibleChanging() {
  if (formStyle_ == fsMDIChild && visible_ && !ComponentState().Contains(csDestroying))
    throw EInvalidOperation("Cannot hide an MDI Child Form");
  TScrollingWinControl::VisibleChanging();
}

TCustomForm* TCustomForm::ActiveMDIChild() {
  if (formStyle_ != fsMDIForm || !clientHandle_) return nullptr;
  auto w = reinterpret_cast<HWND>(SendMessageA(clientHandle_, WM_MDIGETACTIVE, 0, 0));
  auto* f = dynamic_cast<TCustomForm*>(Controls::FindControl(w));
  if (!f || f->ComponentState().Contains(csDestroying)) return nullptr;
  return f;
}

namespace {

template <class F>
void ForEachMDIChild(HWND client, F&& f) {
  if (!client || !Screen) return;
  for (Integer i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* c = Screen->CustomForms(i);
    if (c->FormStyle() == fsMDIChild && c->HandleAllocated() && !c->ComponentState().Contains(csDestroying) &&
        GetParent(c->Handle()) == client)
      if (!f(c)) return;
  }
}

}  // namespace

Integer TCustomForm::MDIChildCount() {
  Integer n = 0;
  ForEachMDIChild(formStyle_ == fsMDIForm ? clientHandle_ : nullptr, [&](TCustomForm*) {
    ++n;
    return true;
  });
  return n;
}

TCustomForm* TCustomForm::MDIChildren(Integer Index) {
  TCustomForm* found = nullptr;
  Integer n = Index;
  ForEachMDIChild(formStyle_ == fsMDIForm ? clientHandle_ : nullptr, [&](TCustomForm* c) {
    if (n-- == 0) found = c;
    return found == nullptr;
  });
  if (!found) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return found;
}

HMENU TCustomForm::WindowMenuHandle() {
  if (!windowMenu_ || !menu_) return nullptr;
  menu_->Handle();  // the bar builds the popups of its items
  return windowMenu_->Handle();
}

void TCustomForm::SetWindowMenu(TMenuItem* v) {
  if (windowMenu_ == v) return;
  if (windowMenu_) windowMenu_->RemoveFreeNotification(this);
  windowMenu_ = v;
  if (v) v->FreeNotification(this);
  if (clientHandle_ && menu_) MDISetMenu(menu_->Handle());
}

bool TCustomForm::MDISetMenu(HMENU Bar) {
  if (formStyle_ != fsMDIForm || !clientHandle_) return false;
  SendMessageA(clientHandle_, WM_MDISETMENU, reinterpret_cast<WPARAM>(Bar),
               reinterpret_cast<LPARAM>(WindowMenuHandle()));
  SendMessageA(clientHandle_, WM_MDIREFRESHMENU, 0, 0);
  DrawMenuBar(handle_);
  return true;
}

// A maximised child's system menu and buttons sit on the frame's bar, and
// the client takes them back only from the bar the frame has when the child
// is restored or goes. A bar taken off before that would keep them, and
// the bitmap Wine makes of the child's icon for the item would be left.
void TCustomForm::MDIBarGoes(HMENU Bar) {
  if (formStyle_ != fsMDIForm || !clientHandle_ || !Bar) return;
  BOOL maximized = FALSE;
  auto child = reinterpret_cast<HWND>(
      SendMessageA(clientHandle_, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)));
  if (!child || !maximized) return;
  if (HMENU sys = GetSystemMenu(child, FALSE);
      sys && GetMenuItemCount(Bar) > 0 && GetSubMenu(Bar, 0) == sys) {
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_BITMAP;
    GetMenuItemInfoA(Bar, 0, TRUE, &mi);
    RemoveMenu(Bar, 0, MF_BYPOSITION);
    // Windows shows the item by a stock value, no object of its own.
    if (mi.hbmpItem && GetObjectType(mi.hbmpItem) == OBJ_BITMAP) DeleteObject(mi.hbmpItem);
  }
  for (UINT cmd : {SC_MINIMIZE, SC_RESTORE, SC_CLOSE}) RemoveMenu(Bar, cmd, MF_BYCOMMAND);
}

void TCustomForm::CMMenuChanged(TMessage& M) {
  // The bar changed (in place): the client lists the children in the
  // Window menu again.
  if (clientHandle_) {
    SendMessageA(clientHandle_, WM_MDIREFRESHMENU, 0, 0);
    DrawMenuBar(handle_);
  }
  MX_INHERITED(M);
}

void TCustomForm::Cascade() {
  if (formStyle_ == fsMDIForm && clientHandle_) SendMessageA(clientHandle_, WM_MDICASCADE, 0, 0);
}
void TCustomForm::Tile() {
  if (formStyle_ == fsMDIForm && clientHandle_)
    SendMessageA(clientHandle_, WM_MDITILE, tileMode_ == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL,
                 0);
}
void TCustomForm::ArrangeIcons() {
  if (formStyle_ == fsMDIForm && clientHandle_) SendMessageA(clientHandle_, WM_MDIICONARRANGE, 0, 0);
}
void TCustomForm::Next() {
  if (formStyle_ == fsMDIForm && clientHandle_) SendMessageA(clientHandle_, WM_MDINEXT, 0, 0);
}
void TCustomForm::Previous() {
  if (formStyle_ == fsMDIForm && clientHandle_) SendMessageA(clientHandle_, WM_MDINEXT, 0, 1);
}

void TCustomForm::MergeMenu(bool MergeState) {
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (formState_.Contains(fsModal) || !main || main == this || !main->Menu()) return;
  if (formStyle_ != fsMDIChild && main->FormStyle() == fsMDIForm) return;
  TMainMenu* mine = menu_ && (menu_->AutoMerge() || formStyle_ == fsMDIChild) ? menu_ : nullptr;
  if (MergeState)
    main->Menu()->Merge(mine);
  else if (mine)
    main->Menu()->Unmerge(mine);
}

void TCustomForm::WMMDIActivate(TMessage& M) {
  DefaultHandler(M);
  if (formStyle_ != fsMDIChild) return;
  bool isActive = reinterpret_cast<HWND>(M.LParam) == handle_;
  if (isActive == active_) return;
  active_ = isActive;
  if (isActive) {
    if (Screen) Screen->SetActiveForm(this);
    MergeMenu(true);
    if (activeControl_ && activeControl_->CanFocus() && GetActiveWindow() == GetAncestor(handle_, GA_ROOT))
      SetWindowFocus();
    if (OnActivate) OnActivate(this);
  } else {
    // The last child goes inactive: the frame's own menu comes back.
    if (M.LParam == 0) MergeMenu(false);
    if (OnDeactivate && !ComponentState().Contains(csDestroying)) OnDeactivate(this);
  }
}

bool TApplication::IsMDIMsg(MSG& Msg) {
  if (!mainForm_ || mainForm_->FormStyle() != fsMDIForm || !mainForm_->ClientHandle() || !Screen)
    return false;
  TCustomForm* active = Screen->ActiveForm();
  if (!active || active->FormStyle() != fsMDIChild) return false;
  return TranslateMDISysAccel(mainForm_->ClientHandle(), &Msg) != 0;
}
