#include "skin/hooks/acSysMenuDlg.h"

#include <gtest/gtest.h>

#include <string>

namespace acsysmenudlg_test {

using namespace Acsysmenudlg;
using Acdlgframe::TacDlgFacts;
using Sframegeometry::TacFormBorder;

namespace sysmenudlg_test {

constexpr uint32_t smPopup = 0x80000000u, smCaption = 0x00C00000u, smSysMenu = 0x00080000u,
                   smThick = 0x00040000u, smMinBox = 0x00020000u, smMaxBox = 0x00010000u, smModal = 0x80u;

enum TWinState { Normal, Maximized, Iconic };

TacDlgFacts Facts(uint32_t style, TWinState state, int border = -1) {
  TacDlgFacts f;
  f.SavedStyle = style;
  f.Frame.Style = style & ~smSysMenu;
  f.Frame.BorderStyle =
      border < 0 ? Acdlgframe::DialogBorderStyle(style) : static_cast<TacFormBorder>(border);
  f.Frame.Maximized = state == Maximized;
  f.Frame.Iconic = state == Iconic;
  return f;
}

// Per item "vE" visible and enabled, "v-" visible and disabled, "-E"
// hidden but enabled, "--" hidden and disabled; order Restore, Move, Size,
// Minimize, Maximize, Close.
std::string Row(const TacItemStates& s) {
  std::string r;
  for (const TacItemState& i : s) {
    r += i.Visible ? 'v' : '-';
    r += i.Enabled ? 'E' : '-';
    r += ' ';
  }
  r.pop_back();
  return r;
}

struct Case {
  const char* what;
  uint32_t style;
  TWinState state;
  int border;  // -1: from the style
  const char* expected;
};

}  // namespace sysmenudlg_test

TEST(SysMenuDlg, ItemStatesFollowTheDialog) {
  using namespace sysmenudlg_test;
  const uint32_t dlg = smPopup | smCaption | smSysMenu | smModal;
  const uint32_t sizeable = smPopup | smCaption | smSysMenu | smThick;
  const uint32_t boxes = sizeable | smMinBox | smMaxBox;
  const Case cases[] = {
      // A modal frame shows Move and Close only (the separator is fixed).
      {"modal frame", dlg, Normal, -1, "-- vE -E -- -- vE"},
      // Sizeable without boxes: Restore shown but disabled, Size shown.
      {"sizeable", sizeable, Normal, -1, "v- vE vE -- -- vE"},
      // Restore only for a maximized or iconic dialog.
      {"boxes, normal", boxes, Normal, -1, "v- vE vE vE vE vE"},
      {"boxes, maximized", boxes, Maximized, -1, "vE v- vE vE v- vE"},
      {"boxes, iconic", boxes, Iconic, -1, "vE vE v- v- vE vE"},
      // Without a system menu neither Restore nor Close shows.
      {"no system menu", sizeable & ~smSysMenu, Normal, -1, "-- vE vE -- -- -E"},
      // A frame without a caption: no Size, no Restore.
      {"no caption", smPopup | smSysMenu, Normal, -1, "-- vE -E -- -- vE"},
      {"single border", smPopup | smCaption | smSysMenu, Normal, int(TacFormBorder::Single),
       "v- vE v- -- -- vE"},
      {"tool window", smPopup | smCaption | smSysMenu, Normal, int(TacFormBorder::ToolWindow),
       "-- vE -E -- -- vE"},
      {"sizeable tool window", boxes, Normal, int(TacFormBorder::SizeToolWin), "-- vE vE vE vE vE"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Row(ItemStates(Facts(c.style, c.state, c.border))), c.expected) << c.what;
}

TEST(SysMenuDlg, CommandsInMenuOrder) {
  struct Want {
    const char* name;
    uint32_t command;
    bool update;
  };
  const Want want[siCount] = {{"miRestore", 0xF120, true},  {"miMove", 0xF010, false},
                              {"miSize", 0xF000, false},    {"miMinimize", 0xF020, false},
                              {"miMaximize", 0xF030, true}, {"miClose", 0xF060, false}};
  for (int i = 0; i < siCount; ++i) {
    const TacSysItemDef& d = ItemDef(TacSysItem(i));
    EXPECT_STREQ(d.Name, want[i].name);
    EXPECT_EQ(d.Command, want[i].command) << want[i].name;
    EXPECT_EQ(d.UpdateAfter, want[i].update) << want[i].name;
  }
}

}  // namespace acsysmenudlg_test
