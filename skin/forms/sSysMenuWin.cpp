/*
 * Builds a form's popup menu from the window's system menu and sends the clicked commands back to
 * the window as WM_SYSCOMMAND. TsSystemMenu::Generate reads the native entries, has
 * Ssysmenu::Generate order them, and makes a menu item with a click handler for each result,
 * keeping pointers to the standard ones. UpdateItems later sets visibility and enabling through
 * those pointers, from facts read off the form at that moment. MakeSkinItems adds a skin list on
 * top of what Generate built, so it has to run after it.
 */
#include "skin/forms/sSysMenuWin.h"

#include "classlib/rtl/SysUtils.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sSkinManagerWin.h"

namespace {

// Resource strings may be empty, and an empty caption would leave a command without text, so the
// English word steps in.
std::string Fallback(const std::string& loaded, const char* text) {
  return loaded.empty() ? std::string(text) : loaded;
}

// A deep copy of a user menu item under parent.
void CopyItem(TComponent* owner, TMenuItem* parent, TMenuItem* src) {
  // The copy is a snapshot: later changes to the user's menu show only after the next Generate.
  // The recursion at the end carries nested submenus over and stops at items without children.
  auto* it = new TMenuItem(owner);
  it->SetCaption(src->Caption());
  it->SetShortCut(src->ShortCut());
  it->SetChecked(src->Checked());
  if (!src->Name().empty()) {
    try {
      it->SetName(src->Name() + "Copy");
    } catch (...) {
      // A second copy of the same item keeps no name.
    }
  }
  it->SetHelpContext(src->HelpContext());
  it->OnClick = src->OnClick;
  it->SetEnabled(src->Enabled());
  it->SetImageIndex(src->ImageIndex());
  parent->Add(it);
  for (Integer i = 0; i < src->Count(); ++i) CopyItem(owner, it, src->Items(i));
}

}  // namespace

void TacSysSubMenu::SetPopupMenu(TPopupMenu* Value) {
  if (popupMenu_ == Value) return;
  // The old menu's notification is withdrawn before the pointer changes, since afterwards there is
  // no way to reach that menu.
  if (popupMenu_ && owner_) popupMenu_->RemoveFreeNotification(owner_);
  popupMenu_ = Value;
  // A menu of another owner tells the provider when it goes.
  if (popupMenu_ && owner_) popupMenu_->FreeNotification(owner_);
}

// Meant to be called for whichever component is freed; only the address is compared, and other
// components leave the pointer alone.
void TacSysSubMenu::MenuFreed(TComponent* AComponent) {
  if (popupMenu_ && AComponent == static_cast<TComponent*>(popupMenu_)) popupMenu_ = nullptr;
}

// AProvider must not be null, as its form is read here and kept. If the form has no window handle
// yet, Generate leaves the list empty and UpdateItems tries again later.
TsSystemMenu::TsSystemMenu(TComponent* AOwner, TacSysMenuHost* AProvider)
    : TsCustomSysMenu(AOwner), Provider(AProvider), Form(AProvider->Form()) {
  SetName("acSysMenu" + std::to_string(GetTickCount()));
  Generate();
}

// Checks HandleAllocated first, so that asking for the window does not create it.
HWND TsSystemMenu::FormWnd() {
  return Form && Form->HandleAllocated() ? Form->Handle() : nullptr;
}

void TsSystemMenu::Generate() {
  Items()->Clear();
  // Cleared together with the list, so that no pointer refers to an item of the old one. A null
  // ItemClose also tells UpdateItems that nothing was built.
  ItemRestore = ItemMove = ItemSize = ItemMinimize = ItemMaximize = ItemClose = SubMenuItem = nullptr;
  ExtraItemsCount = 0;
  HWND h = FormWnd();
  HMENU sys = h ? GetSystemMenu(h, FALSE) : nullptr;
  std::vector<Ssysmenu::TSysEntry> entries;
  if (sys) {
    int n = GetMenuItemCount(sys);
    for (int i = 0; i < n; ++i) {
      Ssysmenu::TSysEntry e;
      e.Id = GetMenuItemID(sys, i);
      char buf[256] = {};
      // The count of 255 includes the terminating zero, so longer texts are cut to 254 characters.
      // A separator yields 0 and keeps its empty text, which Ssysmenu::Generate relies on to skip
      // it.
      if (GetMenuStringA(sys, UINT(i), buf, 255, MF_BYPOSITION) > 0) e.Text = buf;
      entries.push_back(e);
    }
  }
  TacSysSubMenu* subDef = Provider->ExtraSubMenu();
  Ssysmenu::TSubMenu sub;
  if (subDef) {
    sub.Present = subDef->PopupMenu() != nullptr;
    sub.Caption = subDef->Caption;
    // Cast by value: TacMenuItemPos and TSubPos must keep the same order (top 0, bottom 1, before
    // close 2).
    sub.Position = Ssysmenu::TSubPos(subDef->Position);
  }
  Ssysmenu::TFallbacks fb;
  fb.Restore = Fallback(Sconst::acs_RestoreStr, "Restore");
  fb.Move = Fallback(Sconst::acs_MoveStr, "Move");
  fb.Size = Fallback(Sconst::acs_SizeStr, "Size");
  fb.Minimize = Fallback(Sconst::acs_MinimizeStr, "Minimize");
  fb.Maximize = Fallback(Sconst::acs_MaximizeStr, "Maximize");
  fb.Close = Fallback(Sconst::acs_CloseStr, "Close");
  for (const Ssysmenu::TItem& item : Ssysmenu::Generate(sys != nullptr, entries, sub, fb)) {
    auto* it = new TMenuItem(this);
    if (item.Kind == Ssysmenu::ikSeparator) {
      it->SetCaption("-");
    } else {
      it->SetCaption(item.Caption);
      it->SetTag(NativeInt(item.Tag));
      if (!item.ShortCut.empty()) it->SetShortCut(Menus::TextToShortCut(item.ShortCut));
    }
    if (!item.Name.empty()) it->SetName(item.Name);
    Items()->Add(it);
    // Separators and the submenu carry Tag 0 and fall through to default; extras have ids outside
    // the standard range, so they do too.
    switch (item.Tag) {
      case Ssysmenu::scRestore:
        if (item.Kind != Ssysmenu::ikCommand) break;
        ItemRestore = it;
        it->OnClick = System::MethodOf<&TsSystemMenu::RestoreClick>(this);
        break;
      case Ssysmenu::scMove:
        if (item.Kind != Ssysmenu::ikCommand) break;
        ItemMove = it;
        it->OnClick = System::MethodOf<&TsSystemMenu::MoveClick>(this);
        break;
      case Ssysmenu::scSize:
        if (item.Kind != Ssysmenu::ikCommand) break;
        ItemSize = it;
        it->OnClick = System::MethodOf<&TsSystemMenu::SizeClick>(this);
        break;
      case Ssysmenu::scMinimize:
        if (item.Kind != Ssysmenu::ikCommand) break;
        ItemMinimize = it;
        it->OnClick = System::MethodOf<&TsSystemMenu::MinClick>(this);
        break;
      case Ssysmenu::scMaximize:
        if (item.Kind != Ssysmenu::ikCommand) break;
        ItemMaximize = it;
        it->OnClick = System::MethodOf<&TsSystemMenu::MaxClick>(this);
        break;
      case Ssysmenu::scClose:
        if (item.Kind != Ssysmenu::ikCommand) break;
        ItemClose = it;
        it->OnClick = System::MethodOf<&TsSystemMenu::CloseClick>(this);
        break;
      default:
        break;
    }
    if (item.Kind == Ssysmenu::ikExtra) {
      it->OnClick = System::MethodOf<&TsSystemMenu::ExtClick>(this);
      ++ExtraItemsCount;
    }
    if (item.Kind == Ssysmenu::ikSubMenu && subDef && subDef->PopupMenu()) {
      SubMenuItem = it;
      TMenuItem* src = subDef->PopupMenu()->Items();
      for (Integer i = 0; i < src->Count(); ++i) CopyItem(this, it, src->Items(i));
      // The copied image indexes refer to the user menu's image list, so this menu has to use the
      // same one.
      SetImages(subDef->PopupMenu()->Images());
    }
  }
}

// Without a form, the system menu, MDI, main form and border icon facts are false and the border
// is bNone, so Rules shows no command.
Ssysmenu::TFacts TsSystemMenu::Facts() {
  Ssysmenu::TFacts f;
  HWND h = FormWnd();
  f.HaveSysMenu = Form && Form->BorderIcons().Contains(biSystemMenu);
  HMENU sys = h ? GetSystemMenu(h, FALSE) : nullptr;
  // GetMenuState returns -1 when the menu has no such command, which is how a removed Close entry
  // is noticed.
  f.HasCloseEntry = sys && GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND) != UINT(-1);
  f.Iconic = h && IsIconic(h);
  f.MDIChild = Form && Form->FormStyle() == fsMDIChild;
  f.MainForm = Form && Forms::Application && Forms::Application->MainForm() == Form;
  // Another cast by value, so TBorder must follow the order of the form's border styles.
  f.Border = Form ? Ssysmenu::TBorder(Form->BorderStyle()) : Ssysmenu::bNone;
  f.BiMinimize = Form && Form->BorderIcons().Contains(biMinimize);
  f.BiMaximize = Form && Form->BorderIcons().Contains(biMaximize);
  TWindowState ws = Form ? Form->WindowState() : wsNormal;
  f.State = ws == wsMaximized   ? Ssysmenu::stMaximized
            : ws == wsMinimized ? Ssysmenu::stMinimized
                                : Ssysmenu::stNormal;
  return f;
}

// This and the following answers read the form afresh on each call, so they hold even when
// UpdateItems has not run since the last change.
bool TsSystemMenu::VisibleClose() {
  return Rules(Facts()).VisibleClose;
}
bool TsSystemMenu::VisibleMax() {
  return Rules(Facts()).VisibleMax;
}
bool TsSystemMenu::VisibleMin() {
  return Rules(Facts()).VisibleMin;
}
bool TsSystemMenu::VisibleRestore() {
  return Rules(Facts()).VisibleRestore;
}
bool TsSystemMenu::VisibleSize() {
  return Rules(Facts()).VisibleSize;
}
bool TsSystemMenu::EnabledMax() {
  return Rules(Facts()).EnabledMax;
}
bool TsSystemMenu::EnabledMin() {
  return Rules(Facts()).EnabledMin;
}
bool TsSystemMenu::EnabledMove() {
  return Rules(Facts()).EnabledMove;
}
bool TsSystemMenu::EnabledRestore() {
  return Rules(Facts()).EnabledRestore;
}
bool TsSystemMenu::EnabledSize() {
  return Rules(Facts()).EnabledSize;
}

void TsSystemMenu::UpdateItems(bool Regenerate) {
  // ItemClose is null after a Generate that found no window or system menu, so the build is
  // repeated until it succeeds. A rebuild also drops the items MakeSkinItems added.
  if (Regenerate || !ItemClose) Generate();
  if (!Form) return;
  Ssysmenu::TRules r = Rules(Facts());
  auto set = [](TMenuItem* it, bool visible, bool enabled) {
    // The standard items are all null when the window has no system menu.
    if (!it) return;
    it->SetVisible(visible);
    it->SetEnabled(enabled);
  };
  set(ItemRestore, r.VisibleRestore, r.EnabledRestore);
  set(ItemMove, true, r.EnabledMove);
  set(ItemSize, r.VisibleSize, r.EnabledSize);
  set(ItemMinimize, r.VisibleMin, r.EnabledMin);
  set(ItemMaximize, r.VisibleMax, r.EnabledMax);
  set(ItemClose, r.VisibleClose, true);
}

void TsSystemMenu::MakeSkinItems() {
  TsSkinManager* m = Provider ? Provider->Manager() : nullptr;
  if (!m) return;
  TStringList names;
  std::vector<std::string> internal;
  for (Integer i = 0; i < m->InternalSkins->Count(); ++i)
    internal.push_back(m->InternalSkins->Items(i)->Name);
  std::string dir = Sskinmanager::GetFullSkinDirectory(m->SkinDirectory(),
                                                       Sysutils::ExtractFilePath(Sysutils::ParamStr(0)));
  Sskinmanager::GetSkinNames(dir, internal, names, Sskinmanager::stAllSkins);
  // Leaves before anything is inserted, so an empty skin list adds neither a submenu nor a
  // separator.
  if (names.Count() == 0) return;
  auto* root = new TMenuItem(this);
  root->SetCaption(Sconst::acs_AvailSkins.empty() ? "Available skins" : Sconst::acs_AvailSkins);
  root->SetName("SkinSelectItem");
  Items()->Insert(0, root);
  auto* sep = new TMenuItem(this);
  sep->SetCaption("-");
  Items()->Insert(1, sep);
  bool checked = false;
  for (Integer i = 0; i < names.Count(); ++i) {
    auto* it = new TMenuItem(this);
    it->SetCaption(names.Strings(i));
    it->SetName("SkinSelectItem" + std::to_string(i));
    it->SetRadioItem(true);
    it->OnClick = System::MethodOf<&TsSystemMenu::SkinSelect>(this);
    // Only the first matching name is checked, even if the list holds it twice.
    if (!checked && names.Strings(i) == m->SkinName()) {
      it->SetChecked(true);
      checked = true;
    }
    // With 45 skins, breaks before entries 20 and 40 give columns of 20, 20 and 5.
    if (Ssysmenu::SkinListBreak(int(i))) it->SetBreak(mbBreak);
    root->Add(it);
  }
}

void TsSystemMenu::SendCommand(WPARAM cmd) {
  if (HWND h = FormWnd()) SendMessageA(h, WM_SYSCOMMAND, cmd, 0);
}

void TsSystemMenu::CloseClick(TObject*) {
  // No UpdateItems follows, unlike after maximize or restore, because closing may destroy the
  // form.
  SendCommand(SC_CLOSE);
}

void TsSystemMenu::MaxClick(TObject*) {
  SendCommand(SC_MAXIMIZE);
  // SendMessage returns after the window has handled the command, so the new window state is
  // already there to read.
  UpdateItems(false);
}

void TsSystemMenu::MinClick(TObject*) {
  Provider->RunWithoutAnimation([this] { SendCommand(SC_MINIMIZE); });
  // Asks the host again instead of using this object, since the menu it holds after minimizing may
  // be another one or null.
  if (TsSystemMenu* m = Provider->SystemMenu()) m->UpdateItems(false);
}

void TsSystemMenu::MoveClick(TObject*) {
  SendCommand(SC_MOVE);
}

void TsSystemMenu::RestoreClick(TObject*) {
  SendCommand(SC_RESTORE);
  UpdateItems(false);
}

void TsSystemMenu::SizeClick(TObject*) {
  SendCommand(SC_SIZE);
}

void TsSystemMenu::ExtClick(TObject* Sender) {
  auto* it = dynamic_cast<TMenuItem*>(Sender);
  // Posted, not sent: the command runs from the message queue after this click handler has
  // returned.
  if (it && FormWnd()) PostMessageA(FormWnd(), WM_SYSCOMMAND, WPARAM(it->Tag()), 0);
}

void TsSystemMenu::SkinSelect(TObject* Sender) {
  TsSkinManager* m = Provider ? Provider->Manager() : nullptr;
  auto* it = dynamic_cast<TMenuItem*>(Sender);
  if (!m || !it) return;
  // The caption may hold "&" marks and text after the internal mark, so it is reduced to the skin
  // name first.
  m->SetSkinName(Ssysmenu::SkinNameFromCaption(it->Caption(), Sconst::acs_InternalSkin));
}
