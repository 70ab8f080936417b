/*
 * Checks the colour box's rules as plain function calls on values, with no window or control
 * created. The list tests pass a fixed colour table, a style and optional extras such as saved
 * texts or a name hook to BuildColorList, then compare order, names and values of what comes back.
 * The others feed literal colours and rectangles to the selection and geometry functions. The
 * constant table is the only shared state and changes are made to copies of the sources, so the
 * tests can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/controls/sComboBoxes.h"

// A namespace of its own: the test files are compiled in batches.
namespace comboboxes_color_test {

using namespace Scomboboxes;

// The class library's colour table as its enumeration delivers it.
#define C(x) \
  { #x, x }
// The order matters: 16 standard colours, then 4 extended, then 32 system entries with clDefault
// and clNone among them. The tests below rely on positions in it, such as 9 for clRed and 16 for
// clMoneyGreen. The macro takes text and value from one identifier, so the two cannot drift apart.
const std::vector<std::pair<std::string, TColor>> kTable = {
    C(clBlack),
    C(clMaroon),
    C(clGreen),
    C(clOlive),
    C(clNavy),
    C(clPurple),
    C(clTeal),
    C(clGray),
    C(clSilver),
    C(clRed),
    C(clLime),
    C(clYellow),
    C(clBlue),
    C(clFuchsia),
    C(clAqua),
    C(clWhite),
    C(clMoneyGreen),
    C(clSkyBlue),
    C(clCream),
    C(clMedGray),
    C(clActiveBorder),
    C(clActiveCaption),
    C(clAppWorkSpace),
    C(clBackground),
    C(clBtnFace),
    C(clBtnHighlight),
    C(clBtnShadow),
    C(clBtnText),
    C(clCaptionText),
    C(clDefault),
    C(clGradientActiveCaption),
    C(clGradientInactiveCaption),
    C(clGrayText),
    C(clHighlight),
    C(clHighlightText),
    C(clHotLight),
    C(clInactiveBorder),
    C(clInactiveCaption),
    C(clInactiveCaptionText),
    C(clInfoBk),
    C(clInfoText),
    C(clMenu),
    C(clMenuBar),
    C(clMenuHighlight),
    C(clMenuText),
    C(clNone),
    C(clScrollBar),
    C(cl3DDkShadow),
    C(cl3DLight),
    C(clWindow),
    C(clWindowFrame),
    C(clWindowText),
};
#undef C

// Only the table is filled in; custom colour, dialog flag, saved texts and name hook keep their
// defaults. Each call returns a fresh copy that a test may change without touching the others.
TacColorSources Sources() {
  TacColorSources s;
  s.Table = kTable;
  return s;
}

std::vector<std::string> Names(const TacColorList& l) {
  std::vector<std::string> n;
  for (const auto& i : l) n.push_back(i.Name);
  return n;
}

// Searches by value, so the answer does not depend on how the style or a hook names the entries.
bool Lists(const TacColorList& l, TColor v) {
  for (const auto& i : l)
    if (i.Value == v) return true;
  return false;
}

TEST(ColorBoxList, DefaultStyleListsFiftyInTableOrder) {
  ASSERT_EQ(kTable.size(), 52u);
  const TacColorList l = BuildColorList(DefaultColorBoxStyle, Sources());
  ASSERT_EQ(l.size(), 50u);
  EXPECT_FALSE(Lists(l, clNone));
  EXPECT_FALSE(Lists(l, clDefault));
  // The table's order, the two special entries left out.
  size_t k = 0;
  // k counts only the entries that are kept, so it falls behind the table position after clDefault
  // and again after clNone. The assertion on k stops the test before an index past the end.
  for (const auto& [name, value] : kTable) {
    if (value == clNone || value == clDefault) continue;
    ASSERT_LT(k, l.size());
    EXPECT_EQ(l[k].Name, name);
    EXPECT_EQ(l[k].Value, value);
    ++k;
  }
}

TEST(ColorBoxList, StyleRanges) {
  // The trailing underscore keeps the variable apart from namespace std.
  const TsColorBoxStyle std_ = CbBit(cbStandardColors), ext = CbBit(cbExtendedColors),
                        sys = CbBit(cbSystemColors), none = CbBit(cbIncludeNone),
                        def = CbBit(cbIncludeDefault);
  // The counts add up by range: standard and system give 16 + 30 = 46, with the four extended
  // colours between them skipped. Adding both special entries to the default 50 gives 52, and
  // clWindowText is still last because they stay at their table places instead of being appended.
  struct {
    const char* what;
    TsColorBoxStyle style;
    size_t count;
    std::string first, last;
    bool none, def;
  } cases[] = {
      {"standard", std_, 16, "clBlack", "clWhite", false, false},
      {"extended", ext, 4, "clMoneyGreen", "clMedGray", false, false},
      {"system", sys, 30, "clActiveBorder", "clWindowText", false, false},
      {"standard and system", std_ | sys, 46, "clBlack", "clWindowText", false, false},
      {"none and default with system", DefaultColorBoxStyle | none | def, 52, "clBlack", "clWindowText", true,
       true},
      {"none with system", sys | none, 31, "clActiveBorder", "clWindowText", true, false},
      // Both lie in the system range: without it neither is listed.
      {"none and default without system", std_ | ext | none | def, 20, "clBlack", "clMedGray", false, false},
      {"nothing", 0, 0, "", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TacColorList l = BuildColorList(c.style, Sources());
    ASSERT_EQ(l.size(), c.count);
    // front() and back() are undefined on an empty list, so the row that lists nothing ends here.
    if (!c.count) continue;
    EXPECT_EQ(l.front().Name, c.first);
    EXPECT_EQ(l.back().Name, c.last);
    EXPECT_EQ(Lists(l, clNone), c.none);
    EXPECT_EQ(Lists(l, clDefault), c.def);
  }
}

TEST(ColorBoxList, PrettyNamesAndTheNameHook) {
  const struct {
    const char* ident;
    const char* pretty;
  } names[] = {
      {"cl3DDkShadow", "3D Dk Shadow"},
      {"clMoneyGreen", "Money Green"},
      {"clBtnFace", "Btn Face"},
      {"cl3DLight", "3D Light"},
      {"clBlack", "Black"},
      {"Custom", "Custom"},
      {"clGradientActiveCaption", "Gradient Active Caption"},
  };
  // The prefix goes and a capital starts a new word, except directly after a digit: "cl3DDkShadow"
  // keeps "3D" together. "Custom" has no prefix and comes back unchanged.
  for (const auto& n : names) EXPECT_EQ(PrettyName(n.ident), n.pretty) << n.ident;
  TacColorList l = BuildColorList(DefaultColorBoxStyle | CbBit(cbPrettyNames), Sources());
  EXPECT_EQ(l[16].Name, "Money Green");
  EXPECT_EQ(l.back().Name, "Window Text");
  // A handler names the colours instead, whatever the style says.
  TacColorSources s = Sources();
  s.NameHook = [](TColor v, std::string& n) {
    if (v == clRed) n = "Rot";
  };
  l = BuildColorList(DefaultColorBoxStyle | CbBit(cbPrettyNames), s);
  EXPECT_EQ(l[9].Name, "Rot");
  // The hook left this name alone, and it is the plain identifier although the style asks for
  // pretty names.
  EXPECT_EQ(l[10].Name, "clLime");
}

TEST(ColorBoxList, CustomEntryAndSavedColorsComeFirst) {
  TacColorSources s = Sources();
  s.Custom = 0x123456;
  s.HaveDialog = true;
  // Red first in the texts; unused places are left out.
  // Read as hexadecimal numbers are read everywhere: any case, one trailing
  // "H" allowed, anything else gives black.
  s.Saved = {"FF0000", "FFFFFF", "00FF80", "0000FFH", "00ff00", "12G456"};
  const TsColorBoxStyle st = CbBit(cbStandardColors) | CbBit(cbCustomColor) | CbBit(cbSavedColors);
  TacColorList l = BuildColorList(st, s);
  // One custom entry, five saved colours and 16 standard ones; of the six saved texts "FFFFFF" is
  // the one dropped. The saved ones come out last to first, and their names keep the text exactly
  // as given.
  ASSERT_EQ(l.size(), 22u);
  EXPECT_EQ(Names(l)[0], "Custom...");
  EXPECT_EQ(l[0].Value, 0x123456);
  EXPECT_EQ(l[1].Name, "12G456");
  EXPECT_EQ(l[1].Value, clBlack);
  EXPECT_EQ(l[2].Name, "00ff00");
  EXPECT_EQ(l[2].Value, clLime);
  EXPECT_EQ(l[3].Name, "0000FFH");
  EXPECT_EQ(l[3].Value, clBlue);
  EXPECT_EQ(l[4].Name, "00FF80");
  // A TColor holds red in its lowest byte, so red 00, green FF, blue 80 becomes 0x80FF00.
  EXPECT_EQ(l[4].Value, 0x80FF00);
  EXPECT_EQ(l[5].Name, "FF0000");
  EXPECT_EQ(l[5].Value, clRed);
  EXPECT_EQ(l[6].Name, "clBlack");
  // Without the dialog no saved colours; without the style neither.
  s.HaveDialog = false;
  EXPECT_EQ(BuildColorList(st, s).size(), 17u);
  s.HaveDialog = true;
  EXPECT_EQ(BuildColorList(CbBit(cbStandardColors) | CbBit(cbCustomColor), s).size(), 17u);
}

TEST(ColorBoxSelected, Rules) {
  // A custom entry (item 0), then black, red and black again.
  const std::vector<TColor> custom = {0x123456, clBlack, clRed, clBlack};
  const std::vector<TColor> customBlack = {clBlack, clBlack, clRed};
  const std::vector<TColor> plain = {clBlack, clRed};
  // The last row's temporary vector binds to the reference member through brace initialisation and
  // so lives as long as the array. Giving the struct a constructor would leave that reference
  // dangling.
  struct {
    const char* what;
    const std::vector<TColor>& colors;
    TColor value;
    bool customEntry;
    Integer index;
    bool takes;
  } cases[] = {
      {"listed", custom, clRed, true, 2, false},
      {"not listed: the custom entry takes it", custom, 0x00ABCDEF, true, 0, true},
      {"not listed without a custom entry", plain, 0x00ABCDEF, false, -1, false},
      {"no colour selected", custom, NoColorSelected, true, -1, false},
      {"black listed after the custom entry", custom, clBlack, true, 1, false},
      {"black held by the custom entry: the listed black", customBlack, clBlack, true, 1, false},
      {"black without a custom entry", plain, clBlack, false, 0, false},
      {"black nowhere: the custom entry takes it", std::vector<TColor>{clRed, clRed}, clBlack, true, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Black must not match item 0 when that is the custom entry: customBlack gives 1, not 0. Of
    // two listed blacks the first wins. NoColorSelected gives -1 and is never put into the custom
    // entry.
    const TacColorSelect s = SelectColor(c.colors, c.value, c.customEntry);
    EXPECT_EQ(s.Index, c.index);
    EXPECT_EQ(s.CustomTakes, c.takes);
  }
}

TEST(ColorBoxGeometry, MarginSwatchesAndFrames) {
  EXPECT_EQ(ClampMargin(5, 22), 5);
  EXPECT_EQ(ClampMargin(12, 22), 11);
  // Half of an odd height is rounded down: 23 / 2 = 11.
  EXPECT_EQ(ClampMargin(12, 23), 11);
  // ColorRect: twice the height wide with the name, else up to the button.
  EXPECT_EQ(ColorRect(Rect(3, 3, 125, 19), true, true, true, 17, 2), Rect(6, 6, 32, 16));
  // With the first flag off the margin of 2 is ignored: the inset is 1, and the right edge is 2 *
  // 16 - 1 = 31.
  EXPECT_EQ(ColorRect(Rect(0, 0, 120, 16), false, true, true, 17, 2), Rect(1, 1, 31, 15));
  EXPECT_EQ(ColorRect(Rect(3, 3, 125, 19), true, false, true, 17, 0), Rect(4, 4, 104, 18));
  // Without the button the right edge is 125 - 1 = 124; with it, 20 less, the button's 17 and 3
  // more.
  EXPECT_EQ(ColorRect(Rect(3, 3, 125, 19), true, false, false, 17, 0), Rect(4, 4, 124, 18));
  // In an item bitmap: 2 more in, twice its height wide, the text 5 after.
  TacSwatch s = SwatchLayout(120, 16, false, true, 3);
  EXPECT_EQ(s.Swatch, Rect(3, 1, 31, 15));
  EXPECT_EQ(s.TextLeft, 36);
  s = SwatchLayout(120, 16, true, false, 3);
  // Without a name the margin counts on all four sides, 1 + 3 = 4, and the extra 2 on the left is
  // dropped.
  EXPECT_EQ(s.Swatch, Rect(4, 4, 116, 12));
  // Grey round a bright colour, white round a dark selected one.
  struct {
    TColor rgb;
    bool selected;
    TColor frame;
  } frames[] = {
      {clRed, false, 0x808080},  {0x000081, true, 0x808080}, {0x800000, false, 0x800000},
      {0x808080, true, clWhite}, {clBlack, false, clBlack},  {0x00810000, false, 0x808080},
  };
  // The limit lies just above 0x80: 0x81 in red or blue alone is bright and gets grey even when
  // selected, while 0x80 in all three channels is still dark.
  for (const auto& f : frames) EXPECT_EQ(SwatchFrame(f.rgb, f.selected), f.frame) << std::hex << f.rgb;
}

}  // namespace comboboxes_color_test
