// The decisions of a skinned form's menu line and of an MDI main form's
// Window menu, over small snapshots the window layer fills in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Smenuline {

// What the menu-line rules look at on a form.
struct TMenuLineForm {
  bool HasMenu = false;         // the form has a main menu
  bool AutoMerge = false;       // that menu merges into the main form's
  int ItemCount = 0;            // its top-level items
  bool AnyItemVisible = false;  // one of them is visible
  bool MDIChild = false;
  bool MDIForm = false;
  bool Dialog = false;              // bsDialog
  bool ActiveChildItemVisible = false;  // MDI main form: the active child's menu shows an item
};

// The main menu is drawn in the skinned menu line.
bool HasMenuLine(const TMenuLineForm& f);
// The form shows a main-menu item of its own or of its active MDI child.
bool MenuPresent(const TMenuLineForm& f);
// Height of one menu line: the system's menu height less one, or 0.
int MenuHeight(const TMenuLineForm& f, int cyMenu);

// Where the menu bar's first item lies against the top band of the window.
struct TLinesInput {
  int FormTop = 0, FormHeight = 0;
  int ClientHeight = 0;     // height of the client rectangle
  int BorderHeight = 0;     // the system's bottom border
  int HScrollHeight = 0;    // a horizontal emulated scroll bar shown, else 0
  int FormBorderWidth = 0;  // the form's own inner border
  int FirstItemBottom = 0;  // screen bottom of the bar's first item
  int CyMenu = 0;           // the system's menu height
};
// Lines the menu bar wraps into: the space between the first item's bottom
// and the client area's top, in rows of the menu height less two.
int LinesCount(const TLinesInput& in);

// ---------------------------------------------------------- Window menu
// Tag bit of the items the provider lists for the MDI children; the rest of
// the tag is the child's index.
constexpr intptr_t ChildItemBit = 0x200;

struct TChildInfo {
  std::string Caption;
  bool Visible = true;
  bool Active = false;
};

struct TNewChildItem {
  std::string Caption;
  intptr_t Tag = 0;
  bool Checked = false;
  friend bool operator==(const TNewChildItem&, const TNewChildItem&) = default;
};

// What opening a popup does to the Window menu.
struct TWindowMenuPlan {
  // The Window menu is the popup and the form has MDI children: the listing
  // is rebuilt and the message ends.
  bool Rebuild = false;
  bool AddSeparator = false;  // the menu does not end in a separator yet
  std::vector<TNewChildItem> Items;
};

struct TWindowMenuInput {
  bool MDIForm = false;
  bool HasWindowMenu = false;
  bool PopupIsWindowMenu = false;
  // The Window menu's own visible items, in order: true for a separator.
  // The provider's listing is never among them.
  std::vector<bool> OwnItemIsLine;
  std::vector<TChildInfo> Children;
};
TWindowMenuPlan PlanWindowMenu(const TWindowMenuInput& in);

// An entry of the opening popup that goes before the listing is rebuilt:
// everything that is not one of the menu's own items (the MDI client's
// listing and the provider's previous one). Sub-menus always stay.
bool RemoveNativeEntry(bool OwnItem, bool HasSubMenu);

// The child a listed item stands for, or -1 when that child is gone.
int ChildIndexOfTag(intptr_t Tag, int ChildCount);

}  // namespace Smenuline
