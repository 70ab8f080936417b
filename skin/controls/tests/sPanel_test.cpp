// The panels' decisions worked out by hand: the client inset, the section
// that follows the outer bevel, an uncached panel's fill and its caption row.
#include "skin/controls/sPanel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace spanel_test {

using namespace Spanel;

TEST(Panel, InsetCountsBordersAndBevels) {
  EXPECT_EQ(ClientInset(0, 1, bevNone, bevRaised), 1);
  EXPECT_EQ(ClientInset(3, 2, bevLowered, bevRaised), 7);
  EXPECT_EQ(ClientInset(4, 5, bevNone, bevNone), 4);
  EXPECT_EQ(ClientInset(0, 2, bevSpace, bevNone), 2);
}

TEST(Panel, SectionFollowsTheOuterBevel) {
  struct Case {
    const char* section;
    TacBevel from, to;
    const char* want;
  };
  const Case cases[] = {
      {"PANEL", bevRaised, bevNone, "CHECKBOX"},      {"PANEL", bevRaised, bevLowered, "PANEL_LOW"},
      {"PANEL_LOW", bevLowered, bevNone, "CHECKBOX"}, {"PANEL_LOW", bevLowered, bevRaised, "PANEL"},
      {"CHECKBOX", bevNone, bevLowered, "PANEL_LOW"}, {"CHECKBOX", bevNone, bevRaised, "PANEL"},
      {"MYPANEL", bevRaised, bevNone, "MYPANEL"},  // another section stays
      {"PANEL", bevLowered, bevNone, "PANEL"},     // not the look of the old bevel
      {"PANEL", bevRaised, bevSpace, "PANEL"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SectionAfterBevel(c.section, c.from, c.to), c.want)
        << c.section << " " << c.from << "->" << c.to;
}

TEST(Panel, UncachedFillAndCaptionRow) {
  const TColor own = 0x00204060, parent = 0x00A0C0E0;
  EXPECT_EQ(UncachedFill(0, own, parent), own);
  EXPECT_EQ(UncachedFill(100, own, parent), parent);
  // 25 %: a quarter of the parent, three quarters of its own, per channel.
  EXPECT_EQ(UncachedFill(25, own, parent), TColor(0x00406080));
  EXPECT_EQ(CaptionTop(40, 14, 0), 13);
  EXPECT_EQ(CaptionTop(40, 14, 3), 16);
}

// Swatch grids ----------------------------------------------------------------

TEST(Swatches, DefaultGridGeometry) {
  const TacSwatchGrid g;
  for (Integer r = 0; r < 2; ++r)
    for (Integer c = 0; c < 5; ++c) {
      const TRect want = Rect(27 * c + 6, 27 * r + 6, 27 * c + 27, 27 * r + 27);
      EXPECT_EQ(SwatchRect(g, r, c), want) << r << "," << c;
    }
}

TEST(Swatches, HitTestGivesGapsToTheLowerIndex) {
  TStringList colors;
  const std::vector<TacSwatch> s = GenerateSwatches(colors, TacSwatchGrid{}, -1);
  struct Case {
    TPoint p;
    Integer want;
  };
  const Case cases[] = {
      {{6, 6}, 0},    {{26, 26}, 0},  {{27, 10}, 0},  // the gap between 0 and 1 ...
      {{32, 10}, 0},  {{33, 10}, 1},  {{39, 10}, 1},  // ... is 0's up to 1's grown edge
      {{10, 30}, 0},  {{10, 33}, 5},  {{140, 10}, 4},  {{141, 10}, -1},
      {{0, 0}, 0},    {{-1, 5}, -1},  {{142, 10}, -1},  // outside the grown grid
      {{10, 60}, -1}, {{120, 59}, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(SwatchAt(s, 6, c.p), c.want) << c.p.X << "," << c.p.Y;
}

TEST(Swatches, StringsGrowToTheCellsAndNameColours) {
  TStringList colors;
  for (const char* t : {"FF0000 word", "FG0000", "00ff00", "0000FFh", "123456\r\nrest"}) colors.Add(t);
  const std::vector<TacSwatch> s = GenerateSwatches(colors, TacSwatchGrid{}, 3);
  ASSERT_EQ(colors.Count(), 10);
  for (Integer i = 5; i < 10; ++i) EXPECT_EQ(colors[i], "FFFFFF");
  ASSERT_EQ(s.size(), 10u);
  const TColor want[] = {clRed,   clBlack, TColor(0x00FF00), TColor(0xFF0000), TColor(0x563412),
                         clWhite, clWhite, clWhite,          clWhite,          clWhite};
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(s[i].Color, want[i]) << i;
    EXPECT_EQ(s[i].Index, Integer(i));
    EXPECT_EQ(s[i].Selected, i == 3);
  }
  // More strings than cells: they stay, without swatches.
  TStringList many;
  for (int i = 0; i < 12; ++i) many.Add("000000");
  EXPECT_EQ(GenerateSwatches(many, TacSwatchGrid{}, -1).size(), 10u);
  EXPECT_EQ(many.Count(), 12);
}

TEST(Swatches, AnIndexNamingNoCellIsNone) {
  EXPECT_EQ(CellOrNone(0, 10), 0);
  EXPECT_EQ(CellOrNone(9, 10), 9);
  EXPECT_EQ(CellOrNone(10, 10), -1);
  EXPECT_EQ(CellOrNone(-1, 10), -1);
  EXPECT_EQ(CellOrNone(-5, 10), -1);
  EXPECT_EQ(CellOrNone(0, 0), -1);
  // A grid with a column count of 0 has no cells.
  TacSwatchGrid g;
  g.ColCount = 0;
  EXPECT_EQ(g.Cells(), 0);
  TStringList colors;
  EXPECT_TRUE(GenerateSwatches(colors, g, 0).empty());
}

// Counts beyond what a grid holds are bounded, so the cells are a count
// (no wrapped product) and an index checked against them names a record.
TEST(Swatches, HugeCountsAreBounded) {
  const struct {
    Integer cols, rows, cells;
  } cases[] = {
      {50000, 50000, TacSwatchGrid::MaxSide * TacSwatchGrid::MaxSide},
      {70000, 1, TacSwatchGrid::MaxSide},
      {INT32_MAX, 2, 2 * TacSwatchGrid::MaxSide},
      {-3, 4, 0},
  };
  for (const auto& c : cases) {
    TacSwatchGrid g;
    g.ColCount = c.cols;
    g.RowCount = c.rows;
    EXPECT_EQ(g.Cells(), c.cells) << c.cols << " x " << c.rows;
    TStringList colors;
    EXPECT_EQ(Integer(GenerateSwatches(colors, g, -1).size()), c.cells);
  }
}

}  // namespace spanel_test
