/*
 * Runs the save, apply and restore steps of the grid wrapper on a property bag held in maps, so no
 * window is needed. SaveGrid reads the colours first, ApplyGrid or ApplyGridEh writes the skin's,
 * and the matching restore writes the saved ones back. The saved record is the only link between
 * the steps, so it must be taken before the skin is applied. A grid is described just by the
 * property names put in its bag, and those names decide which colours are touched.
 */
#include "skin/hooks/acGridWnd.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace acgridwnd_test {

using namespace Acgridwnd;

namespace {

// The high byte tells these apart: 0x80 marks a system colour, which Shown resolves, while kNone
// has 0x1F there and passes through as it is.
constexpr TColor kNone = TColor(0x1FFFFFFF), kBtnFace = TColor(0x8000000F), kWindow = TColor(0x80000005);
// The system colours a bag shows: each its own made-up value.
TColor Shown(TColor c) {
  // The low byte is kept so that different system colours stay different: kBtnFace becomes
  // 0x00A0A00F and kWindow 0x00A0A005.
  return (c & 0xFF000000) == 0x80000000 ? TColor(0x00A0A000 | (c & 0xFF)) : c;
}

// Published properties of a made-up grid; objects are the prefixes of
// their properties' paths.
class TMapBag : public TacPropBag {
 public:
  std::map<std::string, TColor> Props;
  std::map<std::string, std::set<std::string>> Sets;
  // Counts colour writes through Set, even of an unchanged value; Include is not counted.
  int Writes = 0;
  bool Has(const std::string& Path) const override {
    // The added dot keeps a prefix to whole path parts: ControlLook is found through
    // ControlLook.FixedGradientTo, but Fixed is not found through FixedColor.
    if (Props.count(Path) || Sets.count(Path)) return true;
    for (const auto& [k, v] : Props)
      if (k.rfind(Path + ".", 0) == 0) return true;
    return false;
  }
  TColor Get(const std::string& Path, bool AsRgb) const override {
    // at throws for an unknown path, so a caller that reads without a successful Has fails the
    // test.
    const TColor c = Props.at(Path);
    return AsRgb ? Shown(c) : c;
  }
  void Set(const std::string& Path, TColor Value) override {
    // A failed assertion returns from Set, so the line below cannot quietly create a property the
    // grid never had.
    ASSERT_TRUE(Props.count(Path)) << Path;
    Props[Path] = Value;
    ++Writes;
  }
  bool Contains(const std::string& Path, const std::string& Element) const override {
    return Sets.at(Path).count(Element) != 0;
  }
  void Include(const std::string& Path, const std::string& Element, bool On) override {
    if (On)
      Sets[Path].insert(Element);
    else
      Sets[Path].erase(Element);
  }
};

// No two fields share a value, so a wrong source shows up in the result. The colours that get
// blended have three equal bytes, which lets each blend be worked out on one byte.
TacGridSkin Skin() {
  TacGridSkin s;
  s.Global = 0x202020;
  s.GlobalFont = 0x000011;
  s.Border = 0x000022;
  s.Edit = 0xFFFFFF;
  s.EditFont = 0x000000;
  s.OwnEdit = 0x404040;
  s.OwnEditFont = 0xE0E0E0;
  s.Highlight = 0x000033;
  s.HighlightFont = 0x000044;
  s.GlobalSection = 0x000055;
  s.SectionFont = 0x000066;
  return s;
}

// A grid with a look of its own, every colour the wrapper knows.
TMapBag LookGrid() {
  // Every property starts at the same 0x010101, which none of the skin's colours equals, so one
  // left unwritten stands out.
  TMapBag b;
  for (const char* p :
       {"FixedColor", "FooterColor", "FooterCellColor", "TitleFont.Color", "FixedFont.Color", "TitleColor",
        "IndicatorIconColor", "SelectionColor", "SelectionTextColor", "GridLineColor", "GridFixedLineColor",
        "ControlLook.FixedGradientFrom", "ControlLook.FixedGradientTo", "ControlLook.FixedGradientMirrorFrom",
        "ControlLook.FixedGradientMirrorTo"})
    b.Props[p] = 0x010101;
  return b;
}

}  // namespace

TEST(GridWrapper, AGridWithoutTheNamesKeepsItsColours) {
  TMapBag b;
  b.Props["Color"] = 0x123456;
  b.Props["Font.Color"] = 0x654321;
  // Neither name in this bag is one the wrapper handles, so all three steps must pass without a
  // single write.
  const TacGridSaved saved = SaveGrid(b, true, true);
  ApplyGridEh(b, Skin(), saved, true);
  RestoreGridEh(b, saved, true);
  EXPECT_EQ(b.Writes, 0);
}

// The skin's colours, worked out by hand: G 0x202020, own edit 0x404040,
// edit white on black.
TEST(GridWrapper, SkinColoursOfAGridWithALook) {
  // Fractions are cut off, not rounded: 0.7 x 255 = 178.5 gives 178, or 0xB2, and 0.9 x 32 + 0.1 x
  // 255 = 54.3 gives 54, or 0x36.
  TMapBag b = LookGrid();
  ApplyGrid(b, Skin());
  const std::map<std::string, TColor> want = {
      {"FixedColor", 0x202020},
      {"TitleFont.Color", 0x000011},
      {"FixedFont.Color", 0x000011},
      {"GridFixedLineColor", 0x000022},
      {"GridLineColor", 0xB2B2B2},  // 0.7 of white
      {"ControlLook.FixedGradientFrom", 0x303030},
      {"ControlLook.FixedGradientTo", 0x202020},
      {"ControlLook.FixedGradientMirrorFrom", 0x1E1E1E},  // 0.95 x 32
      {"ControlLook.FixedGradientMirrorTo", 0x363636},    // 0.9 x 32 + 0.1 x 255
      {"SelectionColor", 0x000033},
      {"SelectionTextColor", 0x000044},
      {"FooterColor", 0x000055},
      {"FooterCellColor", 0x000055},
      {"TitleColor", 0x000055},
      {"IndicatorIconColor", 0x000066},
  };
  for (const auto& [k, v] : want) EXPECT_EQ(b.Props[k], v) << k;
}

// Without a look of its own the grid's lines, selection and fixed font
// stay; line colours of a grid style come from the edit colours at 0.8.
TEST(GridWrapper, LinesAndSelectionOnlyWithALook) {
  // There is no ControlLook path here, which is what sets this grid apart from LookGrid. The
  // expected 0xCC is 0.8 x 255 = 204.
  TMapBag b;
  for (const char* p : {"FixedColor", "TitleFont.Color", "FixedFont.Color", "GridLineColor", "SelectionColor",
                        "LineColors.FixedColor", "LineColors.DataColor", "LineColors.ShadowColor"})
    b.Props[p] = 0x010101;
  ApplyGrid(b, Skin());
  EXPECT_EQ(b.Props["TitleFont.Color"], 0x000011);
  EXPECT_EQ(b.Props["FixedFont.Color"], 0x010101);
  EXPECT_EQ(b.Props["GridLineColor"], 0x010101);
  EXPECT_EQ(b.Props["SelectionColor"], 0x010101);
  EXPECT_EQ(b.Props["LineColors.FixedColor"], 0x000022);
  EXPECT_EQ(b.Props["LineColors.DataColor"], 0xCCCCCC);
  EXPECT_EQ(b.Props["LineColors.ShadowColor"], 0xCCCCCC);
}

// Removing the skin puts back what was there: system colours as shown,
// "none" gradients as the button face, the font's colour as the font held
// it, the shadow lines as the data lines.
TEST(GridWrapper, RestoringPutsBackTheSavedColours) {
  TMapBag b = LookGrid();
  b.Props["FixedColor"] = kBtnFace;
  b.Props["FixedFont.Color"] = TColor(0x80000012);
  b.Props["ControlLook.FixedGradientFrom"] = kNone;
  b.Props["ControlLook.FixedGradientTo"] = 0x0A0B0C;
  // Copied before the skin is applied, because ApplyGrid overwrites the bag in place.
  const std::map<std::string, TColor> before = b.Props;
  const TacGridSaved saved = SaveGrid(b, false, false);
  ApplyGrid(b, Skin());
  RestoreGrid(b, saved);
  for (const auto& [k, v] : before) {
    // The saved value is expected back except in the three cases below. FixedFont.Color is not
    // among them: its system colour 0x80000012 must return unresolved, unlike FixedColor, which
    // returns as 0x00A0A00F.
    TColor want = v;
    if (k == "FixedColor") want = Shown(kBtnFace);
    if (k == "ControlLook.FixedGradientFrom") want = kBtnFace;
    if (k == "TitleFont.Color") want = 0x000011;  // the fixed font's colour was saved instead
    EXPECT_EQ(b.Props[k], want) << k;
  }

  // A second kind of grid, with its gradient under GridStyle.Title and its lines under LineColors;
  // both land in the same saved fields.
  TMapBag s;
  for (const char* p : {"GridStyle.Title.StartColor", "GridStyle.Title.EndColor", "LineColors.DataColor",
                        "LineColors.FixedColor", "LineColors.ShadowColor"})
    s.Props[p] = 0x111111;
  s.Props["GridStyle.Title.EndColor"] = kNone;
  // Data lines get a value of their own, so that the shadow lines, which start at 0x111111,
  // visibly come back as 0x222222.
  s.Props["LineColors.DataColor"] = 0x222222;
  const TacGridSaved st = SaveGrid(s, false, false);
  EXPECT_EQ(st.GradientTo, kBtnFace);
  EXPECT_EQ(st.GridLine, 0x222222);
  ApplyGrid(s, Skin());
  RestoreGrid(s, st);
  EXPECT_EQ(s.Props["GridStyle.Title.StartColor"], 0x111111);
  EXPECT_EQ(s.Props["GridStyle.Title.EndColor"], kBtnFace);
  EXPECT_EQ(s.Props["LineColors.ShadowColor"], 0x222222);
}

TEST(GridWrapper, EhGridRowsAndLines) {
  for (bool striped : {false, true}) {
    SCOPED_TRACE(striped);
    TMapBag b;
    for (const char* p :
         {"EvenRowColor", "OddRowColor", "GridLineParams.BrightColor", "GridLineParams.DataHorzColor",
          "GridLineParams.DataVertColor", "GridLineParams.DarkColor", "RowDetailPanel.Color"})
      b.Props[p] = 0x050505;
    b.Props["OddRowColor"] = striped ? TColor(0x060606) : kNone;
    b.Props["EvenRowColor"] = striped ? TColor(0x050505) : kNone;
    // The second option is there to show that taking dghFixed3D out and putting it back leaves the
    // rest of the set alone.
    b.Sets["OptionsEh"] = {"dghFixed3D", "dghHotTrack"};
    const std::map<std::string, TColor> before = b.Props;
    const TacGridSaved saved = SaveGrid(b, true, true);
    EXPECT_TRUE(saved.Fixed3D);
    if (!striped) {
      EXPECT_EQ(saved.EvenRow, kWindow) << "none comes back as the window colour";
    }
    ApplyGridEh(b, Skin(), saved, true);
    EXPECT_FALSE(b.Sets["OptionsEh"].count("dghFixed3D"));
    // Worked on one byte: 0.1 x 224 + 0.9 x 64 = 80, or 0x50. Rows that hold none are not coloured
    // at all.
    EXPECT_EQ(b.Props["EvenRowColor"], striped ? TColor(0x505050) : kNone);  // 0.1 of 0xE0 over 0x40
    EXPECT_EQ(b.Props["OddRowColor"], striped ? TColor(0x404040) : kNone);
    EXPECT_EQ(b.Props["GridLineParams.BrightColor"], 0x666666);  // 0.2 x 255 + 0.8 x 64
    EXPECT_EQ(b.Props["GridLineParams.DataHorzColor"], 0x606060);
    EXPECT_EQ(b.Props["GridLineParams.DarkColor"], 0x161616);  // 0.7 x 32
    EXPECT_EQ(b.Props["RowDetailPanel.Color"], 0x202020);
    RestoreGridEh(b, saved, true);
    EXPECT_TRUE(b.Sets["OptionsEh"].count("dghFixed3D"));
    EXPECT_TRUE(b.Sets["OptionsEh"].count("dghHotTrack"));
    for (const auto& [k, v] : before) {
      // The restore writes the saved window colour, so rows that were none do not return to none
      // even though applying the skin left them untouched.
      const TColor want = v == kNone ? kWindow : v;
      EXPECT_EQ(b.Props[k], want) << k;
    }
  }
}

}  // namespace acgridwnd_test
