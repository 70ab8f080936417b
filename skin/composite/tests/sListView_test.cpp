/*
 * Feeds plain numbers, rectangles and strings to the Slistview functions and compares the results
 * with literal values, without creating a window. The CSV tests run in a scratch directory made
 * and removed around each test; where a file is written, its raw bytes are read back. The header
 * tests follow a section from its state through its arrow and text placement to the hit test that
 * maps a point to an item. The rest cover the strip uncovered by scrolling, item rectangles, text
 * flags and caption shortening.
 */
#include "skin/composite/sListView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// A namespace of its own: the test files are compiled in batches.
namespace listview_test {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" as two bytes, so line ends can be compared exactly. A file that can't
// be opened reads as an empty string, not as an error.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct CsvDir : testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("mxcsv_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of a run that stopped before TearDown would upset checks such as the one that no
    // file was written.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(CsvDir, ColumnsReversedFieldsQuotedOnlyWhenNeededAndReadBackFromDisk) {
  TStringList sub;
  sub.Add("v");
  sub.Add("w");
  TStringList odd;
  odd.Add("a,b");         // comma
  odd.Add("say \"hi\"");  // quotes doubled
  TStringList breaks;
  breaks.Add("two\r\nlines");
  breaks.Add("lf\nonly");
  const std::vector<AnsiString> cols{"P", "Q", "R"};
  // Each item is a caption for the first column plus a list for the others. Reversing the columns
  // puts the caption last: "u" with v, w becomes w,v,u.
  Slistview::WriteCsv(cols, {{"u", &sub}, {"x y", &odd}, {"cr\r", &breaks}}, (dir / "data").string());

  // The name gets ".CSV"; the plain item is byte-identical to the unquoted
  // form, every odd field quoted.
  ASSERT_TRUE(fs::exists(dir / "data.CSV"));
  // A blank alone, as in "x y", needs no quotes, but a lone "\r" or "\n" does. Breaks inside a
  // field stay unchanged, and the last record also ends in "\r\n".
  EXPECT_EQ(ReadFile(dir / "data.CSV"),
            "R,Q,P\r\n"
            "w,v,u\r\n"
            "\"say \"\"hi\"\"\",\"a,b\",x y\r\n"
            "\"lf\nonly\",\"two\r\nlines\",\"cr\r\"\r\n");
}

// Three columns need two sub-items and the list has one, so the error must come without leaving a
// file behind.
TEST_F(CsvDir, MissingSubItemRaisesAndWritesNothing) {
  TStringList shortList;
  shortList.Add("v");
  const std::vector<AnsiString> cols{"P", "Q", "R"};
  const fs::path file = dir / "short.csv";
  EXPECT_THROW(Slistview::WriteCsv(cols, {{"u", &shortList}}, file.string()), EStringListError);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(CsvDir, EveryColumnWrittenPast256AndNoColumnsGiveEmptyLines) {
  std::vector<AnsiString> cols;
  TStringList sub;
  for (int i = 0; i < 300; ++i) {
    cols.push_back("c" + std::to_string(i));
    // Column 0 takes the caption, so the sub-items start at s1; 300 columns need 299 of them.
    if (i > 0) sub.Add("s" + std::to_string(i));
  }
  const auto lines = Slistview::CsvLines(cols, {{"first", &sub}});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ','), 299);
  EXPECT_EQ(lines[0].substr(0, 9), "c299,c298");
  EXPECT_EQ(lines[1].substr(lines[1].size() - 8), "s1,first");

  TStringList none;
  // The header and two items still give one line each, hence three bare line ends.
  Slistview::WriteCsv({}, {{"a", &none}, {"b", &none}}, (dir / "empty.csv").string());
  EXPECT_EQ(ReadFile(dir / "empty.csv"), "\r\n\r\n\r\n");
}

// The extension is appended, not swapped: "x.txt" becomes "x.txt.CSV".
TEST(CsvNames, CsvAnywhereInTheLowerCaseNameKeepsIt) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"data", "data.CSV"}, {"Data.Csv.bak", "Data.Csv.bak"}, {"x.CSV", "x.CSV"}, {"x.txt", "x.txt.CSV"}};
  for (const auto& c : cases) EXPECT_EQ(Slistview::CsvFileName(c.in), c.out) << c.in;
}

TEST(ListViewColumns, LeftEdges) {
  EXPECT_EQ(Slistview::ColumnLeft({50, 60, 70}, 0), 0);
  EXPECT_EQ(Slistview::ColumnLeft({50, 60, 70}, 2), 110);
  // An index past the last column gives the total width, 50 + 60 + 70 = 180.
  EXPECT_EQ(Slistview::ColumnLeft({50, 60, 70}, 9), 180);
}

TEST(ListViewHeader, StatesPressedOverHoverAndFillerNeverLit) {
  using Slistview::ColumnState;
  // Index -1 is the filler. In the row where all three inputs are -1 it equals both pressed and
  // hover, yet must stay 0, so comparing indexes is not enough.
  struct {
    Integer index, pressed, hover, state;
  } cases[] = {
      {0, -1, -2, 0},  {1, -1, 1, 1},   {0, -1, 1, 0},
      {1, 1, 1, 2},    {1, 2, 1, 0},  // a press elsewhere darkens the hover
      {-1, -1, -1, 0}, {-1, -1, -2, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ColumnState(c.index, c.pressed, c.hover), c.state)
        << c.index << " " << c.pressed << " " << c.hover;
}

TEST(ListViewHeader, SortArrowDownWinsAndImageNeedsTheFormatBit) {
  EXPECT_EQ(Slistview::SortArrowSection(0), "");
  EXPECT_EQ(Slistview::SortArrowSection(Slistview::fmtSortUp), "SCROLLBTNTOP");
  EXPECT_EQ(Slistview::SortArrowSection(Slistview::fmtSortDown), "SCROLLBTNBOTTOM");
  // With both bits set, down is chosen.
  EXPECT_EQ(Slistview::SortArrowSection(Slistview::fmtSortUp | Slistview::fmtSortDown), "SCROLLBTNBOTTOM");
  EXPECT_TRUE(Slistview::HeaderImageShown(Slistview::fmtImage, true));
  EXPECT_TRUE(Slistview::HeaderImageShown(Slistview::fmtOwnerDraw, true));
  EXPECT_FALSE(Slistview::HeaderImageShown(Slistview::fmtImage, false));
  EXPECT_FALSE(Slistview::HeaderImageShown(Slistview::fmtRight, true));
}

TEST(ListViewHeader, TextArrowAndImagePlacement) {
  // A 100 x 20 section; text 30 wide (W = 36), room A = 94; arrow glyph 8 x 5.
  struct {
    const char* what;
    uint32_t format;
    Integer textWidth, imageOffset, arrowW;
    bool pressed;
    TRect text;
    // The arrow starts 6 past the text's right edge as it was before the pressed shift: the
    // pressed text ends at 41, but the arrow stays at 46. For "right with arrow", 96 - 8 - 6 = 82
    // is the right edge, 82 - 36 = 46 the left, and 82 + 6 = 88 the arrow.
    Integer arrowX;
  } cases[] = {
      {"left", 0, 30, 0, 0, false, {4, 1, 40, 19}, 46},
      {"left with image", 0, 30, 20, 0, false, {24, 1, 60, 19}, 66},
      {"left clipped to room", 0, 200, 0, 0, false, {4, 1, 94, 19}, 100},
      {"right", Slistview::fmtRight, 30, 0, 0, false, {60, 1, 96, 19}, 102},
      {"right with arrow", Slistview::fmtRight, 30, 0, 8, false, {46, 1, 82, 19}, 88},
      {"right too wide", Slistview::fmtRight, 80, 16, 8, false, {22, 1, 82, 19}, 88},
      {"centre", Slistview::fmtCenter, 30, 0, 0, false, {32, 1, 68, 19}, 74},
      {"centre with arrow", Slistview::fmtCenter, 30, 0, 8, false, {25, 1, 61, 19}, 67},
      {"centre too wide", Slistview::fmtCenter, 85, 0, 0, false, {6, 1, 96, 19}, 102},
      {"pressed moves the text", 0, 30, 0, 0, true, {5, 2, 41, 20}, 46},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Slistview::TacHeaderTextIn in;
    in.SectionWidth = 100;
    in.SectionHeight = 20;
    in.Format = c.format;
    in.TextWidth = c.textWidth;
    in.ImageOffset = c.imageOffset;
    in.ArrowImageWidth = c.arrowW;
    in.ArrowImageHeight = c.arrowW ? 5 : 0;
    in.Pressed = c.pressed;
    const auto out = Slistview::HeaderTextLayout(in);
    EXPECT_EQ(out.Text, c.text);
    EXPECT_EQ(out.Arrow.X, c.arrowX);
    // 18 is the section height less 2. Integer division gives 6 for the glyph 5 high, and 9 when
    // the height is 0.
    EXPECT_EQ(out.Arrow.Y, c.arrowW ? (18 - 5) / 2 : 9);
    // The image is tied to the final text position, so it follows the text when that is aligned or
    // pressed.
    EXPECT_EQ(out.ImageLeft, out.Text.Left - c.imageOffset);
  }
  EXPECT_EQ(Slistview::HeaderImageTop(18, 16, false), 1);
  EXPECT_EQ(Slistview::HeaderImageTop(18, 16, true), 2);
}

TEST(ListViewHeader, SectionUnderPointIsTheItemOfItsPosition) {
  // Dragged order: position 0 shows item 2.
  const std::vector<TRect> rects{{0, 0, 50, 20}, {50, 0, 120, 20}};
  const std::vector<Integer> items{2, 0};
  EXPECT_EQ(Slistview::SectionAt(rects, items, {10, 5}), 2);
  // x = 50 is the first section's right edge, which is exclusive, so the point belongs to the
  // second.
  EXPECT_EQ(Slistview::SectionAt(rects, items, {50, 5}), 0);
  EXPECT_EQ(Slistview::SectionAt(rects, items, {130, 5}), Slistview::NoHover);
}

TEST(ListViewScrolling, StripScrolledIn) {
  const TRect client{0, 0, 200, 100};
  // A negative distance uncovers a strip at the top, a positive one at the bottom: 100 - 32 = 68.
  EXPECT_EQ(Slistview::ScrolledInStrip(client, -16), (TRect{0, 0, 200, 16}));
  EXPECT_EQ(Slistview::ScrolledInStrip(client, 32), (TRect{0, 68, 200, 100}));
}

TEST(ListViewItems, RectanglesAndFlags) {
  EXPECT_EQ(Slistview::BaseTextFlags(false), 0x964u);
  EXPECT_EQ(Slistview::BaseTextFlags(true), 0x20964u);
  // Of the bits in 0x964, 0x800 alone remains; 0x100, 0x40, 0x20 and 0x4 are dropped.
  EXPECT_EQ(Slistview::IconTextFlags(0x964), 0x800u | 0x1 | 0x10 | 0x8000 | 0x40000);
  EXPECT_EQ(Slistview::SubItemTextFlags(0), 0x8864u);
  EXPECT_EQ(Slistview::SubItemTextFlags(2), 0x8866u);
  const TRect t{10, 0, 200, 18};
  // The right edge is 10 + 40 + 5 = 55. A wider text is cut at the cell's edge, and true takes the
  // whole cell.
  EXPECT_EQ(Slistview::SelectionRect(t, 40, false), (TRect{10, 0, 55, 18}));
  EXPECT_EQ(Slistview::SelectionRect(t, 400, false), t);
  EXPECT_EQ(Slistview::SelectionRect(t, 40, true), t);
  // The column offset counts from the row's left, which may be negative when scrolled: -5 + 100 =
  // 95.
  EXPECT_EQ(Slistview::SubItemCell({-5, 20, 300, 38}, 100, 60), (TRect{95, 20, 155, 38}));
  EXPECT_EQ(Slistview::RowCheckCell(0, 0, 18, 13), (TRect{3, 0, 18, 18}));
  EXPECT_EQ(Slistview::RowCaptionRight(true, 80, 90, 4, 300), 82);
  // -1 falls back to the limit 300, while 90 gives 90 + 4 = 94.
  EXPECT_EQ(Slistview::RowCaptionRight(false, 80, -1, 4, 300), 300);
  EXPECT_EQ(Slistview::RowCaptionRight(false, 80, 90, 4, 300), 94);
}

TEST(ListViewItems, IconCaptionShortenedUntilItFits) {
  // Length stands in for measured width. The inner lambda copies n because it outlives the call
  // that made it.
  auto fitsIn = [](size_t n) { return [n](const AnsiString& s) { return s.size() <= n; }; };
  EXPECT_EQ(Slistview::ShortenCaption("short", fitsIn(10)), "short");
  EXPECT_EQ(Slistview::ShortenCaption("a long caption", fitsIn(8)), "a lon...");
  // Once no character is left the dots are returned, even though they don't fit.
  EXPECT_EQ(Slistview::ShortenCaption("abc", fitsIn(2)), "...");
  EXPECT_EQ(Slistview::ShortenCaption("", fitsIn(0)), "");
  // Each step measures the rest followed by "...", never the bare rest.
  std::vector<AnsiString> asked;
  Slistview::ShortenCaption("abcd", [&](const AnsiString& s) {
    asked.push_back(s);
    return false;
  });
  // The bare "..." is not measured, so a test that always refuses still ends after four questions.
  EXPECT_EQ(asked, (std::vector<AnsiString>{"abcd", "abc...", "ab...", "a..."}));
}

}  // namespace listview_test
