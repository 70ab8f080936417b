// The skinned system menu of a form: a popup menu copied from the window's
// system menu, shown by the provider over the title, and the answers which
// title buttons show and are enabled.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "skin/forms/sSysMenu.h"

class TsSkinProvider;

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
  explicit TsSystemMenu(TsSkinProvider* AProvider);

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
  TsSkinProvider* Provider;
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
