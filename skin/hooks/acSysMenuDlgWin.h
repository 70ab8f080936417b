// The skinned dialog's own system menu: the frame takes WS_SYSMENU off the
// dialog, so the system shows no menu of its own; this one is dropped from
// the title icon and by a right click on the caption, painted by the skinned
// menus, and its items send the dialog the system's commands.
#pragma once

#include "classlib/rtl/Win32.h"

#include <array>

#include "skin/forms/sSysMenuWin.h"
#include "skin/hooks/acSysMenuDlg.h"

// What the menu asks of its dialog; the dialog frame implements it.
class TacSysMenuDlgHost {
 public:
  // The dialog's window while it exists, else null.
  virtual HWND MenuDialog() const = 0;
  // The snapshot the items' states are decided from.
  virtual Acdlgframe::TacDlgFacts Facts() const = 0;

 protected:
  ~TacSysMenuDlgHost() = default;
};

class TacSystemMenu : public TsCustomSysMenu {
  MX_CLASS(TacSystemMenu, TsCustomSysMenu)
 public:
  explicit TacSystemMenu(TComponent* AOwner);

  // Shows, hides, enables and disables the items from the dialog's state.
  void UpdateItems();
  // The menu loop eats keys it does not know: while the menu is open a
  // key that is an item's shortcut (Alt+F4) ends it and chooses the item.
  void Popup(Integer X, Integer Y) override;
  // The shown and enabled item whose shortcut this is, or null.
  TMenuItem* ItemOfShortCut(TShortCut Key) const;

  // The title-bar queries of the base: the dialog's frame answers its own
  // buttons, so only Close is told here.
  bool VisibleClose() override;
  bool VisibleMax() override { return false; }
  bool VisibleMin() override { return false; }
  bool EnabledMax() override { return false; }
  bool EnabledMin() override { return false; }
  bool EnabledRestore() override { return false; }
  bool EnabledMove();
  bool EnabledSize();
  bool VisibleSize();

  void RestoreClick(TObject* Sender);
  void MoveClick(TObject* Sender);
  void SizeClick(TObject* Sender);
  void MinClick(TObject* Sender);
  void MaxClick(TObject* Sender);
  void CloseClick(TObject* Sender);

  // Set by the frame right after construction.
  TacSysMenuDlgHost* Host = nullptr;
  TMenuItem* miRestore = nullptr;
  TMenuItem* miMove = nullptr;
  TMenuItem* miSize = nullptr;
  TMenuItem* miMinimize = nullptr;
  TMenuItem* miMaximize = nullptr;
  TMenuItem* miClose = nullptr;

  TMenuItem* Item(Acsysmenudlg::TacSysItem Which) const;

 private:
  // Sends the item's command to the dialog; states read again when it
  // changes them and the dialog is still there.
  void Command(Acsysmenudlg::TacSysItem Which);
  HWND DialogWnd() const;
  bool HasAltShortCut() const;
  static LRESULT CALLBACK MenuKeyFilter(int Code, WPARAM WParam, LPARAM LParam);
  // The item a shortcut chose while the menu was open.
  TMenuItem* chosen_ = nullptr;
  // Alt is down and no other key came yet.
  bool altAlone_ = false;
};
