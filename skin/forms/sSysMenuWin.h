// The skinned system menu of a form: a popup menu copied from the window's
// system menu, shown by the provider over the title, and the answers which
// title buttons show and are enabled.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "skin/forms/sSysMenu.h"

#include <functional>
#include <string>

class TsSkinManager;
class TsSystemMenu;

enum TacMenuItemPos { ipTop, ipBottom, ipBeforeClose };

// The provider's extra submenu in the system menu.
class TacSysSubMenu : public TPersistent {
  MX_CLASS(TacSysSubMenu, TPersistent)
 public:
  // The owner hears of the menu's freeing and passes it to MenuFreed.
  explicit TacSysSubMenu(TComponent* AOwner = nullptr) : owner_(AOwner) {}
  std::string Caption;
  TacMenuItemPos Position = ipBeforeClose;
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* Value);
  void MenuFreed(TComponent* AComponent);

 private:
  TComponent* owner_;
  TPopupMenu* popupMenu_ = nullptr;
};

// What a system menu asks of the form's provider that owns it.
class TacSysMenuHost {
 public:
  virtual ~TacSysMenuHost() = default;
  virtual TsSkinManager* Manager() const = 0;
  virtual TCustomForm* Form() const = 0;
  virtual TacSysSubMenu* ExtraSubMenu() const = 0;
  // Runs Run with the provider's animations off.
  virtual void RunWithoutAnimation(const std::function<void()>& Run) = 0;
  // The provider's system menu now (null while it has none).
  virtual TsSystemMenu* SystemMenu() const = 0;
};

// What the title-bar code of forms and dialogs asks of a system menu.
class TsCustomSysMenu : public TPopupMenu {
  MX_CLASS(TsCustomSysMenu, TPopupMenu)
 public:
  using TPopupMenu::TPopupMenu;
  virtual bool VisibleClose() = 0;
  virtual bool VisibleMax() = 0;
  virtual bool VisibleMin() = 0;
  virtual bool EnabledMax() = 0;
  virtual bool EnabledMin() = 0;
  virtual bool EnabledRestore() = 0;
};

class TsSystemMenu : public TsCustomSysMenu {
  MX_CLASS(TsSystemMenu, TsCustomSysMenu)
 public:
  // Owned by AOwner (the provider), asking its host.
  TsSystemMenu(TComponent* AOwner, TacSysMenuHost* AProvider);

  void Generate();
  void UpdateItems(bool Regenerate = false);
  void MakeSkinItems();
  void UpdateGlyphs() {}

  bool VisibleClose() override;
  bool VisibleMax() override;
  bool VisibleMin() override;
  bool EnabledMax() override;
  bool EnabledMin() override;
  bool EnabledRestore() override;
  bool VisibleRestore();
  bool VisibleSize();
  bool EnabledMove();
  bool EnabledSize();

  void CloseClick(TObject* Sender);
  void MaxClick(TObject* Sender);
  void MinClick(TObject* Sender);
  void MoveClick(TObject* Sender);
  void RestoreClick(TObject* Sender);
  void SizeClick(TObject* Sender);
  void ExtClick(TObject* Sender);
  void SkinSelect(TObject* Sender);

  // The facts the rules read, taken from the form now.
  Ssysmenu::TFacts Facts();

  Integer ExtraItemsCount = 0;
  TacSysMenuHost* Provider;
  TCustomForm* Form;
  TMenuItem* ItemRestore = nullptr;
  TMenuItem* ItemMove = nullptr;
  TMenuItem* ItemSize = nullptr;
  TMenuItem* ItemMinimize = nullptr;
  TMenuItem* ItemMaximize = nullptr;
  TMenuItem* ItemClose = nullptr;
  TMenuItem* SubMenuItem = nullptr;

 private:
  HWND FormWnd();
  void SendCommand(WPARAM cmd);
};
