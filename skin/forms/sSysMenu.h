// The skinned system menu's decisions, free of windows: which of restore,
// move, size, minimize, maximize and close show and are enabled for a form,
// and the list of items built from the form's system menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Ssysmenu {

// Border styles in the class library's order.
enum TBorder { bNone, bSingle, bSizeable, bDialog, bToolWindow, bSizeToolWin };
enum TWinState { stNormal, stMinimized, stMaximized };

struct TFacts {
  bool HaveSysMenu = true;   // border icons hold biSystemMenu
  bool HasCloseEntry = true; // the window's system menu has SC_CLOSE
  bool Iconic = false;
  bool MDIChild = false;
  bool MainForm = false;     // the application's main form
  TBorder Border = bSizeable;
  bool BiMinimize = true;
  bool BiMaximize = true;
  TWinState State = stNormal;
};

struct TRules {
  bool VisibleClose, VisibleMax, VisibleMin, VisibleRestore, VisibleSize;
  bool EnabledMax, EnabledMin, EnabledMove, EnabledRestore, EnabledSize;
};

TRules Rules(const TFacts& f);

// The standard commands.
constexpr uint32_t scSize = 0xF000, scMove = 0xF010, scMinimize = 0xF020, scMaximize = 0xF030, scClose = 0xF060,
                   scRestore = 0xF120;

// One entry of the window's system menu, by position.
struct TSysEntry {
  uint32_t Id = 0;
  std::string Text;  // empty for a separator or an entry without text
};

// Captions of the standard commands when the system menu lacks them.
struct TFallbacks {
  std::string Restore = "Restore", Move = "Move", Size = "Size", Minimize = "Minimize", Maximize = "Maximize",
              Close = "Close";
};

enum TSubPos { spTop, spBottom, spBeforeClose };

struct TSubMenu {
  bool Present = false;  // caption set and a popup menu given
  std::string Caption;
  TSubPos Position = spBeforeClose;
};

enum TItemKind { ikCommand, ikExtra, ikSeparator, ikSubMenu };

struct TItem {
  TItemKind Kind = ikCommand;
  std::string Name;      // component name; empty for the extra items
  std::string Caption;
  std::string ShortCut;  // the text after a Tab
  uint32_t Tag = 0;      // the command
  friend bool operator==(const TItem&, const TItem&) = default;
};

// Caption and shortcut text of an entry ("Close\tAlt+F4").
void SplitTab(const std::string& text, std::string& caption, std::string& shortCut);

// The items of the skinned system menu, in order. Without a system menu
// (hasMenu false) the list is empty.
std::vector<TItem> Generate(bool hasMenu, const std::vector<TSysEntry>& entries, const TSubMenu& sub,
                            const TFallbacks& fallbacks);

// The skin list: break before entry i (a new column every 20).
inline bool SkinListBreak(int i) {
  return i > 0 && i % 20 == 0;
}

// The skin name from a clicked item's caption: "&" removed, and everything
// after the internal-skin mark cut off.
std::string SkinNameFromCaption(const std::string& caption, const std::string& internalMark);

}  // namespace Ssysmenu
