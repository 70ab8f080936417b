/*
 * Checks the rules behind the system menu on plain data, with no window involved. Rules turns
 * facts about a form into visible and enabled flags, and Generate turns system menu entries, an
 * optional user submenu and fallback captions into an ordered item list. The tests flatten that
 * list into one line of names, so a single comparison covers both order and content. Two small
 * helpers for the skin list, the column breaks and the name taken from a caption, are tested last.
 */
#include "skin/forms/sSysMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ssysmenu_test {

using namespace Ssysmenu;

namespace {

// Facts not passed in keep the defaults of TFacts; cases that need others change them afterwards.
TFacts Form(TBorder b, bool min = true, bool max = true, TWinState st = stNormal) {
  TFacts f;
  f.Border = b;
  f.BiMinimize = min;
  f.BiMaximize = max;
  f.State = st;
  // Derived from the state, so the two facts cannot contradict each other.
  f.Iconic = st == stMinimized;
  return f;
}

// Joins the items into one line, with a space between them. Extra commands appear as x and their
// decimal tag, so 0x0010 reads x16 and 0xF200 reads x61952.
std::string Names(const std::vector<TItem>& items) {
  std::string s;
  for (const TItem& i : items) {
    // A named separator shows its name, which tells the submenu's dividers from the plain ones.
    std::string n = i.Kind == ikSeparator ? (i.Name.empty() ? "-" : i.Name)
                    : i.Kind == ikExtra   ? "x" + std::to_string(i.Tag)
                                          : i.Name;
    s += (s.empty() ? "" : " ") + n;
  }
  return s;
}

// The system menu of a sizeable window, by position.
std::vector<TSysEntry> StdEntries() {
  // Command 0 with an empty text stands for the separator. Tests change entries by index, so the
  // order matters: entry 1 is Move.
  return {{scRestore, "&Restore"}, {scMove, "&Move"},         {scSize, "&Size"},
          {scMinimize, "Mi&nimize"}, {scMaximize, "Ma&ximize"}, {0, ""},
          {scClose, "&Close\tAlt+F4"}};
}

}  // namespace

TEST(SysMenuRules, VisibilityAndEnabledStateByBorderIconsAndState) {
  struct Case {
    const char* what;
    TFacts f;
    // VisibleClose, Max, Min, Restore, Size; EnabledMax, Min, Move, Restore, Size
    TRules r;
  };
  // The border outweighs the icons: biMaximize is set, yet Maximize is expected hidden and
  // disabled.
  TFacts dialogMax = Form(bDialog, true, true);
  TFacts toolSize = Form(bSizeToolWin, false, false);
  TFacts zoomed = Form(bSizeable, true, true, stMaximized);
  TFacts iconic = Form(bToolWindow, false, false, stMinimized);
  // Differs from the plain iconic case in two facts, and EnabledMin is the one flag expected to
  // change.
  TFacts iconicMain = iconic;
  iconicMain.MainForm = true;
  iconicMain.BiMinimize = true;
  // For an MDI child, Maximize, Minimize, Restore and Size are expected visible despite the dialog
  // border, while Maximize and Minimize stay disabled without their icons.
  TFacts child = Form(bDialog, false, false);
  child.MDIChild = true;
  TFacts noSys = Form(bSizeable);
  // Hides Close, Maximize, Minimize and Restore, but neither Size nor the enabled flags follow it.
  noSys.HaveSysMenu = false;
  TFacts noClose = Form(bSizeable);
  noClose.HasCloseEntry = false;
  // Visible and enabled are separate answers: Size is shown here but disabled.
  TFacts single = Form(bSingle, true, false);
  // The ten values fill TRules by position, so reordering its fields would silently shift these
  // expectations.
  const std::vector<Case> cases = {
      {"dialog with biMaximize", dialogMax,
       {true, false, false, false, false, /*en*/ false, true, true, false, true}},
      {"size tool window", toolSize, {true, false, false, false, true, false, false, true, false, true}},
      {"maximised sizeable", zoomed, {true, true, true, true, true, true, true, false, true, true}},
      {"iconic, not main", iconic, {true, true, true, false, false, false, false, true, true, false}},
      {"iconic main form", iconicMain, {true, true, true, false, false, false, true, true, true, false}},
      {"MDI child", child, {true, true, true, true, true, false, false, true, false, true}},
      {"no system menu", noSys, {false, false, false, false, true, true, true, true, false, true}},
      {"no close entry", noClose, {false, true, true, true, true, true, true, true, false, true}},
      {"single without maximize", single, {true, false, true, true, true, false, true, true, false, false}},
  };
  for (const Case& c : cases) {
    TRules r = Rules(c.f);
    // Adds the case's name to a failure, which would otherwise show just the flag.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(r.VisibleClose, c.r.VisibleClose);
    EXPECT_EQ(r.VisibleMax, c.r.VisibleMax);
    EXPECT_EQ(r.VisibleMin, c.r.VisibleMin);
    EXPECT_EQ(r.VisibleRestore, c.r.VisibleRestore);
    EXPECT_EQ(r.VisibleSize, c.r.VisibleSize);
    EXPECT_EQ(r.EnabledMax, c.r.EnabledMax);
    EXPECT_EQ(r.EnabledMin, c.r.EnabledMin);
    EXPECT_EQ(r.EnabledMove, c.r.EnabledMove);
    EXPECT_EQ(r.EnabledRestore, c.r.EnabledRestore);
    EXPECT_EQ(r.EnabledSize, c.r.EnabledSize);
  }
}

TEST(SysMenuGenerate, StandardItemsCaptionsAndShortCuts) {
  std::vector<TItem> items = Generate(true, StdEntries(), TSubMenu{}, TFallbacks{});
  EXPECT_EQ(Names(items), "acIR acIM acIS acIN acIX - acIC");
  EXPECT_EQ(items[0].Caption, "&Restore");
  EXPECT_EQ(items[0].Tag, scRestore);
  EXPECT_EQ(items.back().Caption, "&Close");
  EXPECT_EQ(items.back().ShortCut, "Alt+F4");
  EXPECT_EQ(items.back().Tag, scClose);
  // The five upper items never get a shortcut, even when the entry has one.
  auto entries = StdEntries();
  entries[1].Text = "&Move\tAlt+F7";
  items = Generate(true, entries, TSubMenu{}, TFallbacks{});
  EXPECT_EQ(items[1].Caption, "&Move");
  EXPECT_EQ(items[1].ShortCut, "");
}

TEST(SysMenuGenerate, MissingEntriesFallBackAndExtraCommandsAreCopied) {
  // A dialog's menu: only move and close, plus a command of the program and
  // an entry inside the standard range that is not copied (0xF141).
  std::vector<TSysEntry> entries = {{scMove, "&Move"}, {0, ""}, {scClose, "&Close\tAlt+F4"},
                                    {0x0010, "&About\tF1"}, {0xF141, "Wine's own"}, {0xF200, "Late"}};
  // Size gets no text here, so its expected caption "Size" is the default of TFallbacks.
  TFallbacks fb;
  fb.Restore = "R!";
  fb.Maximize = "X!";
  std::vector<TItem> items = Generate(true, entries, TSubMenu{}, fb);
  // All five upper items appear although the menu has just Move. The extras keep their order in a
  // group of their own before Close, and 0xF141 is left out.
  EXPECT_EQ(Names(items), "acIR acIM acIS acIN acIX - x16 x61952 - acIC");
  EXPECT_EQ(items[0].Caption, "R!");
  EXPECT_EQ(items[4].Caption, "X!");
  EXPECT_EQ(items[2].Caption, "Size");
  EXPECT_EQ(items[6].Caption, "&About");
  EXPECT_EQ(items[6].ShortCut, "F1");
  EXPECT_EQ(items[6].Kind, ikExtra);
}

TEST(SysMenuGenerate, UserSubMenuAtEachPosition) {
  struct Case {
    TSubPos pos;
    const char* names;
  };
  // The divider lies between the submenu and the standard items: ac_TopDiv follows the submenu in
  // the first two positions, ac_BtmDiv precedes it at the bottom.
  const std::vector<Case> cases = {
      {spTop, "ac_SubMenu ac_TopDiv acIR acIM acIS acIN acIX - acIC"},
      {spBeforeClose, "acIR acIM acIS acIN acIX - ac_SubMenu ac_TopDiv acIC"},
      {spBottom, "acIR acIM acIS acIN acIX - acIC ac_BtmDiv ac_SubMenu"},
  };
  for (const Case& c : cases) {
    TSubMenu sub{true, "Mine", c.pos};
    EXPECT_EQ(Names(Generate(true, StdEntries(), sub, TFallbacks{})), c.names);
  }
  // Without a caption or a popup menu there is no submenu.
  EXPECT_EQ(Names(Generate(true, StdEntries(), TSubMenu{true, "", spTop}, TFallbacks{})),
            "acIR acIM acIS acIN acIX - acIC");
  EXPECT_EQ(Names(Generate(true, StdEntries(), TSubMenu{false, "Mine", spTop}, TFallbacks{})),
            "acIR acIM acIS acIN acIX - acIC");
  // No system menu: nothing at all.
  EXPECT_TRUE(Generate(false, StdEntries(), TSubMenu{true, "Mine", spTop}, TFallbacks{}).empty());
}

TEST(SysMenuSkinList, ColumnsAndNames) {
  std::vector<int> breaks;
  // 45 items reach past the second break and include item 0, which must not start a column.
  for (int i = 0; i < 45; ++i)
    if (SkinListBreak(i)) breaks.push_back(i);
  EXPECT_EQ(breaks, (std::vector<int>{20, 40}));  // before the 21st and the 41st
  // Each ampersand is dropped, even a doubled one, so the spaces around "&&" end up side by side.
  EXPECT_EQ(SkinNameFromCaption("&Blue && Gray", "(internal)"), "Blue  Gray");
  // The text is cut after the marker: " 2" goes, the marker itself stays.
  EXPECT_EQ(SkinNameFromCaption("Office (internal) 2", "(internal)"), "Office (internal)");
  EXPECT_EQ(SkinNameFromCaption("Plain", "(internal)"), "Plain");
}

}  // namespace ssysmenu_test
