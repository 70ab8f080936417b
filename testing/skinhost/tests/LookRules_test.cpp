// The look check's rules on synthetic rasters: contrast ratios, ink found
// and measured against its background, cut and overlapping captions.
#include "testing/skinhost/LookRules.h"

#include <gtest/gtest.h>

namespace {

using Lookrules::TBox;
using Lookrules::TRaster;

// Contrast of colour pairs against the published sRGB ratios.
TEST(LookRules, ContrastRatioOfKnownPairs) {
  struct {
    uint32_t a, b;
    double ratio;
  } cases[] = {
      {0x000000, 0xFFFFFF, 21.0},  // black on white
      {0xFFFFFF, 0x000000, 21.0},  // either way round
      {0x777777, 0x777777, 1.0},   // the same colour
      {0x767676, 0xFFFFFF, 4.54},  // the grey at the 4.5:1 boundary
      {0x000000, 0x303030, 1.60},  // black caption on a dark face
      {0xE0E0E0, 0xFFFFFF, 1.32},  // light text on white
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Lookrules::ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " on " << c.b;
}

// A raster of face colour with a block of "text" drawn at (x, y).
TRaster WithText(uint32_t face, uint32_t ink, int x, int y, int w, int h) {
  TRaster r(60, 20, face);
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if ((i + j) % 3) r.Set(i, j, ink);  // strokes, not a solid block
  return r;
}

TEST(LookRules, InkFoundWithItsExtentAndContrast) {
  const TRaster r = WithText(0x303030, 0xF0F0F0, 10, 5, 20, 8);
  const Lookrules::TInk ink = Lookrules::InkIn(r, {0, 0, 60, 20});
  EXPECT_EQ(ink.Back, 0x303030u);
  EXPECT_EQ(ink.Extent.L, 10);
  EXPECT_EQ(ink.Extent.T, 5);
  EXPECT_EQ(ink.Extent.W(), 20);
  EXPECT_EQ(ink.Extent.H(), 8);
  EXPECT_GT(ink.Contrast, Lookrules::kReadable);

  // Dark text on the dark face: ink all the same, but not readable.
  const Lookrules::TInk dark = Lookrules::InkIn(WithText(0x303030, 0x000000, 10, 5, 20, 8), {0, 0, 60, 20});
  EXPECT_GT(dark.Pixels, 0);
  EXPECT_LT(dark.Contrast, Lookrules::kReadable);
}

// A few strong frame pixels do not make faint text count as readable.
TEST(LookRules, FaintTextStaysFaintBesideAStrongFrame) {
  TRaster r = WithText(0xFFFFFF, 0xE0E0E0, 10, 5, 30, 8);
  for (int i = 0; i < 60; ++i) r.Set(i, 0, 0x000000);
  EXPECT_LT(Lookrules::InkIn(r, {0, 0, 60, 20}).Contrast, Lookrules::kReadable);
}

// A caption with a soft shadow reads by its text: the shadow's many faint
// shades do not make it unreadable, and a shadow does not make faint text
// readable.
TEST(LookRules, ShadowedCaptionJudgedByItsText) {
  struct {
    uint32_t text;
    bool readable;
  } cases[] = {{0x000000, true}, {0xD8D8D8, false}};
  for (const auto& c : cases) {
    TRaster r(60, 20, 0xFFFFFF);
    // the shadow: a halo of light greys, two pixels round each stroke
    for (int y = 3; y < 17; ++y)
      for (int x = 8; x < 52; ++x) r.Set(x, y, 0xE0E0E0 + uint32_t((x * 7 + y * 3) % 16) * 0x010101);
    for (int y = 5; y < 15; ++y)
      for (int x = 10; x < 50; ++x)
        if ((x + y) % 4 == 0) r.Set(x, y, c.text);
    const Lookrules::TInk ink = Lookrules::InkIn(r, {0, 0, 60, 20});
    EXPECT_EQ(ink.Contrast >= Lookrules::kReadable, c.readable) << std::hex << c.text << " " << ink.Contrast;
  }
}

// Readability is judged against what is behind the text, not against the
// colour most of the box shows: a face shaded from top to bottom, a frame
// round the face, a face shaded from side to side.
TEST(LookRules, TextAgainstShadedAndFramedFaces) {
  enum Face { kTopDown, kFramed, kSideways };
  struct {
    Face face;
    uint32_t ink;
    bool readable;
  } cases[] = {
      {kTopDown, 0xF0F0E6, true},    // light caption on a dark shaded face
      {kTopDown, 0x000000, false},   // black caption on it
      {kFramed, 0x000000, true},     // black caption on white in a green frame
      {kFramed, 0xE0E0E0, false},    // light grey caption there
      {kSideways, 0xF0F0E6, true},   // light caption on dark bands
      {kSideways, 0x000000, false},  // black caption on them
  };
  for (const auto& c : cases) {
    TRaster r(60, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 60; ++x) {
        const uint32_t shade = uint32_t(0x30 + (c.face == kTopDown ? y : x / 3) * 2);
        const bool frame = x < 3 || y < 3 || x >= 57 || y >= 17;
        r.Set(x, y, c.face == kFramed ? (frame ? 0x00C000u : 0xFFFFFFu) : (shade << 16) | 0x1010);
      }
    for (int y = 6; y < 14; ++y)
      for (int x = 15; x < 45; ++x)
        if ((x + y) % 3) r.Set(x, y, c.ink);
    const Lookrules::TInk ink = Lookrules::InkIn(r, {0, 0, 60, 20});
    SCOPED_TRACE(testing::Message() << "face " << c.face << " ink " << std::hex << c.ink);
    EXPECT_EQ(ink.Contrast >= Lookrules::kReadable, c.readable) << ink.Contrast;
    // The ink is the text's, the frame and the shades are not.
    EXPECT_EQ(ink.Extent.L, 15);
    EXPECT_EQ(ink.Extent.T, 6);
    EXPECT_EQ(ink.Extent.R, 45);
    EXPECT_EQ(ink.Extent.B, 14);
  }
}

// In a row as low as a caption the stem of a "1" runs down most of its
// column: it is still ink, and the caption is measured whole.
TEST(LookRules, StemInALowBoxIsInk) {
  TRaster r(40, 12, 0xFFFFFF);
  for (int y = 2; y < 10; ++y) {
    r.Set(10, y, 0x000000);  // "I"
    r.Set(30, y, 0x000000);  // "1"
  }
  for (int x = 11; x < 28; x += 2) r.Set(x, 6, 0x000000);
  const Lookrules::TInk ink = Lookrules::InkIn(r, {0, 0, 40, 12});
  EXPECT_EQ(ink.Extent.L, 10);
  EXPECT_EQ(ink.Extent.R, 31);
  EXPECT_GT(ink.Contrast, Lookrules::kReadable);
}

TEST(LookRules, SingleColourArea) {
  TRaster r(10, 10, 0x123456);
  EXPECT_TRUE(Lookrules::SingleColour(r, {0, 0, 10, 10}));
  r.Set(9, 9, 0x123457);
  EXPECT_FALSE(Lookrules::SingleColour(r, {0, 0, 10, 10}));
  EXPECT_TRUE(Lookrules::SingleColour(r, {0, 0, 9, 9}));
  EXPECT_FALSE(Lookrules::SingleColour(r, {20, 20, 30, 30}));  // nothing of it shown
  EXPECT_EQ(Lookrules::InkIn(TRaster(10, 10, 7), {0, 0, 10, 10}).Pixels, 0);
}

// Cut: drawn narrower than measured while the control has room for more.
// A one-colour box is see-through only when what lies round it is that
// colour too; a block of its own colour on its parent is not.
TEST(LookRules, SeeThroughOnlyOverItsOwnColour) {
  struct {
    const char* name;
    uint32_t around, inside;
    bool ink;  // a stroke inside the box
    bool seeThrough;
  } cases[] = {
      {"parent's colour through it", 0xF5F5F5, 0xF5F5F5, false, true},
      {"black block on a light parent", 0xF5F5F5, 0x000000, false, false},
      {"something drawn in it", 0xF5F5F5, 0xF5F5F5, true, false},
  };
  for (const auto& c : cases) {
    TRaster r(40, 40, c.around);
    for (int y = 10; y < 26; ++y)
      for (int x = 10; x < 26; ++x) r.Set(x, y, c.inside);
    if (c.ink) r.Set(15, 15, 0x202020);
    EXPECT_EQ(Lookrules::SeeThrough(r, {10, 10, 26, 26}, 3, {0, 0, 40, 40}), c.seeThrough) << c.name;
  }
  // In its parent's corner: only the ring inside the parent counts, not
  // what lies beyond the parent's edge.
  TRaster corner(40, 40, 0x406080);
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 26; ++x) corner.Set(x, y, 0xF5F5F5);
  EXPECT_TRUE(Lookrules::SeeThrough(corner, {16, 16, 26, 26}, 3, {0, 0, 26, 26}));
  EXPECT_FALSE(Lookrules::SeeThrough(corner, {16, 16, 26, 26}, 3, {0, 0, 40, 40}));
}

TEST(LookRules, CutOnlyWithRoomToSpare) {
  struct {
    int drawn, measured, room;
    bool cut;
  } cases[] = {
      {28, 30, 80, false},  // whole (anti-aliased ends a little short)
      {12, 30, 80, true},   // "O..." for "Open"
      {12, 30, 32, false},  // no room: an ellipsis is right
      {40, 30, 80, false},  // a glyph beside the text
      {0, 0, 80, false},    // nothing to measure
  };
  for (const auto& c : cases)
    EXPECT_EQ(Lookrules::Cut(c.drawn, c.measured, c.room), c.cut)
        << c.drawn << "/" << c.measured << "/" << c.room;
}

// Captions drawn into each other: their inks share pixels; side by side
// or not drawn at all they do not.
TEST(LookRules, OverlapOfInks) {
  const TBox open{10, 5, 30, 13}, keep{26, 5, 46, 13}, more{50, 5, 70, 13};
  EXPECT_TRUE(Lookrules::Overlap(open, keep));
  EXPECT_FALSE(Lookrules::Overlap(open, more));
  EXPECT_FALSE(Lookrules::Overlap(TBox{30, 5, 50, 13}, open));  // touching edges
  EXPECT_FALSE(Lookrules::Overlap(TBox{}, open));
}

// A caption cut in height: as wide as drawn whole but lower ("Lanquaqe"
// for "Language", the descenders under a border). A smaller font is lower
// and narrower; a row half scrolled out has no room to be judged; ink that
// ends on the plain face is not cut by anything.
TEST(LookRules, CutInHeightOnlyWhenAsWideButLowerAndStopped) {
  struct {
    const char* name;
    TBox drawn;
    int wide, high, room;
    bool stopped, cut;
  } cases[] = {
      {"whole", {10, 4, 60, 15}, 50, 11, 14, true, false},
      {"anti-aliased row short", {10, 4, 60, 14}, 50, 11, 14, true, false},
      {"descenders cut", {10, 4, 60, 13}, 50, 11, 14, true, true},
      {"tops cut", {10, 6, 60, 15}, 50, 11, 14, true, true},
      {"lower, ending on the face", {10, 4, 60, 13}, 50, 11, 14, false, false},
      {"a smaller font", {10, 4, 45, 12}, 50, 11, 14, true, false},
      {"half scrolled out", {10, 4, 60, 9}, 50, 11, 6, true, false},
      {"no ink", {}, 50, 11, 14, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Lookrules::CutInHeight(c.drawn, c.wide, c.high, c.room, c.stopped), c.cut) << c.name;
}

// Ink stopped by a border line below it or by the box's edge; ink with
// plain face round it is not.
TEST(LookRules, InkStoppedByABorderOrTheEdge) {
  for (const int border : {-1, 13, 16}) {
    TRaster r(60, 20, 0xFFFFFF);
    for (int y = 4; y < 13; ++y)
      for (int x = 10; x < 50; ++x)
        if ((x + y) % 3) r.Set(x, y, 0x000000);
    if (border >= 0)
      for (int x = 0; x < 60; ++x) r.Set(x, border, 0xC02020);
    const TBox area{2, 2, 58, border == 16 ? 13 : 18};
    const Lookrules::TInk ink = Lookrules::InkIn(r, area);
    EXPECT_EQ(Lookrules::InkStopped(r, area, ink), border >= 0) << border;
  }
}

TEST(LookRules, DifferingCountsOnlyInsideTheBox) {
  TRaster a(20, 20, 0x101010), b(20, 20, 0x101010);
  b.Set(5, 5, 0xFFFFFF);
  b.Set(6, 5, 0xFFFFFF);
  b.Set(15, 15, 0xFFFFFF);
  EXPECT_EQ(Lookrules::Differing(a, b, {0, 0, 10, 10}), 2);
  EXPECT_EQ(Lookrules::Differing(a, b, {0, 0, 20, 20}), 3);
  EXPECT_EQ(Lookrules::Differing(a, a, {0, 0, 20, 20}), 0);
}

// A sorted header item: its caption and an arrow beside it or above it;
// the caption alone (the arrow dropped) shows none.
TEST(LookRules, SortArrowBesideOrAboveTheCaption) {
  enum Arrow { kNone, kRight, kAbove };
  for (const Arrow arrow : {kNone, kRight, kAbove}) {
    TRaster r(90, 20, 0xE0E0E0);
    for (int x = 0; x < 90; ++x) r.Set(x, 19, 0x808080);  // the bottom edge
    for (int y = 0; y < 20; ++y) r.Set(89, y, 0x808080);  // the divider
    const TBox caption{8, 7, 30, 15};
    for (int y = caption.T; y < caption.B; ++y)
      for (int x = caption.L; x < caption.R; ++x)
        if ((x + y) % 3) r.Set(x, y, 0x000000);
    if (arrow == kRight)
      for (int k = 0; k < 4; ++k)
        for (int x = 70 + k; x < 77 - k; ++x) r.Set(x, 12 - k, 0x000000);
    if (arrow == kAbove)
      for (int x = 16; x < 22; ++x) r.Set(x, 3, 0x000000);
    EXPECT_EQ(Lookrules::SortArrowShown(r, {0, 0, 90, 20}, caption), arrow != kNone) << arrow;
  }
}

TEST(LookRules, DaysNotShownOfTheMonth) {
  std::vector<int> shown;
  for (int d = 6; d <= 31; ++d) shown.push_back(d);
  EXPECT_EQ(Lookrules::DaysNotShown(shown, 31), (std::vector<int>{1, 2, 3, 4, 5}));
  shown.insert(shown.end(), {1, 2, 3, 4, 5});
  EXPECT_TRUE(Lookrules::DaysNotShown(shown, 31).empty());
  EXPECT_EQ(Lookrules::DaysNotShown({}, 2), (std::vector<int>{1, 2}));
}

// White or system grey controls stand out on a dark form only.
TEST(LookRules, SystemWhiteOnlyOnADarkForm) {
  const std::vector<uint32_t> system = {0xFFFFFF, 0xF0F0F0};
  struct {
    uint32_t form, control;
    bool white;
  } cases[] = {
      {0x282430, 0xFFFFFF, true},   // a tree view left white on the dark face
      {0x282430, 0xF0F0F0, true},   // a track bar in the button grey
      {0x282430, 0x181C28, false},  // a dark edit
      {0xF0F0F0, 0xFFFFFF, false},  // an edit on a light form
      {0x282430, 0xFEFEFE, false},  // a skin's own near-white
  };
  for (const auto& c : cases)
    EXPECT_EQ(Lookrules::SystemWhiteOnDark(c.form, c.control, system), c.white) << std::hex << c.control;
}

// The clicked tab in the selected face and no other: a click that changed
// nothing, or left two tabs looking selected, does not read.
TEST(LookRules, SelectedTabReadsByItsFaceAlone) {
  const uint32_t sel = 0x3050A0, off = 0xC04020;
  EXPECT_TRUE(Lookrules::SelectedReads({off, sel, off}, 1, sel));
  EXPECT_FALSE(Lookrules::SelectedReads({sel, sel, off}, 1, sel));  // two look selected
  EXPECT_FALSE(Lookrules::SelectedReads({sel, off, off}, 1, sel));  // the old one still does
  EXPECT_FALSE(Lookrules::SelectedReads({off, sel}, 2, sel));       // no such tab
}

// A selected row: text on the selection, drawn as a box round it (framed
// or not) or filling the row, lies on the row's face; text on an opaque box
// inside the selection does not, however well it reads there.
TEST(LookRules, RowTextOnAnOpaqueBoxOfItsOwn) {
  const uint32_t list = 0xBAD4B8, selection = 0xA0285A, frame = 0x602030, none = 0xFFFFFFFF;
  struct {
    const char* what;
    TBox selected;   // where the selection is drawn in the 60 x 16 row
    uint32_t frame;  // its one-pixel frame
    uint32_t box;    // behind the text
    bool own;
  } cases[] = {
      {"text on the list's face", {0, 0, 0, 0}, none, none, false},
      {"text on a selection round it", {0, 0, 30, 16}, none, none, false},
      {"text on a selection inside the row", {4, 0, 30, 16}, none, none, false},
      {"text on a framed selection", {0, 0, 30, 16}, frame, none, false},
      {"text on the selection filling the row", {0, 0, 60, 16}, none, none, false},
      {"text on a white box in the selection", {0, 0, 30, 16}, none, 0xFFFFFF, true},
      {"text on a white box in a framed selection", {0, 0, 30, 16}, frame, 0xFFFFFF, true},
      {"text on a white box in the selection filling the row", {0, 0, 60, 16}, none, 0xFFFFFF, true},
  };
  for (const auto& c : cases) {
    TRaster r(60, 16, list);
    const TBox& s = c.selected;
    for (int y = s.T; y < s.B; ++y)
      for (int x = s.L; x < s.R; ++x) {
        const bool edge = x == s.L || x == s.R - 1 || y == s.T || y == s.B - 1;
        r.Set(x, y, c.frame != none && edge ? c.frame : selection);
      }
    if (c.box != none)
      for (int y = 3; y < 13; ++y)
        for (int x = 6; x < 24; ++x) r.Set(x, y, c.box);
    for (int y = 4; y < 12; ++y)
      for (int x = 8; x < 22; ++x)
        if ((x + y) % 3 == 0) r.Set(x, y, 0x000000);
    const Lookrules::TInk ink = Lookrules::InkIn(r, {2, 2, 58, 14});
    const Lookrules::TTextBox box = Lookrules::OwnTextBox(r, {0, 0, 60, 16}, ink.Extent, list);
    EXPECT_EQ(box.Found, c.own) << c.what;
    if (c.own) {
      EXPECT_EQ(box.Ground, c.box) << c.what;
      EXPECT_EQ(box.Around, selection) << c.what;
    }
  }
  // No ink, no box.
  EXPECT_FALSE(Lookrules::OwnTextBox(TRaster(60, 16, list), {0, 0, 60, 16}, TBox{}, list).Found);
}

}  // namespace
