// The push button's states and content layout, expectations worked out by
// hand from its rules.
#include "skin/controls/sButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sbutton_test {

using namespace Sbutton;

// The first rule that applies decides. Down, an open menu and GlobalFlag give 2. Pushed gives 2
// too, unless the left button is held with the pointer outside, when the choice falls through to
// hot, 1. Designing suppresses hot, and the default look, 3, shows when neither pressed nor hot
// applies.
TEST(ButtonState, PressedBeforeHotBeforeDefault) {
  struct Case {
    const char* what;
    TacStateFacts f;
    Integer want;
  };
  auto F = [](auto&& set) {
    TacStateFacts f;
    set(f);
    return f;
  };
  const Case cases[] = {
      {"nothing", {}, 0},
      {"default", F([](auto& f) { f.Default = true; }), 3},
      {"hot default", F([](auto& f) { f.Default = true, f.Active = true; }), 1},
      {"hot while designing", F([](auto& f) { f.Active = true, f.Designing = true; }), 0},
      {"pushed by a key", F([](auto& f) { f.Pushed = true; }), 2},
      {"pushed, mouse held outside", F([](auto& f) { f.Pushed = true, f.LeftHeld = true, f.Active = true; }),
       1},
      {"pushed, mouse held above", F([](auto& f) { f.Pushed = true, f.LeftHeld = true, f.MouseOver = true; }),
       2},
      {"release shows the pressed picture", F([](auto& f) { f.GlobalFlag = true; }), 2},
      {"down", F([](auto& f) { f.Down = true, f.Default = true; }), 2},
      {"menu open", F([](auto& f) { f.DroppedDown = true; }), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(CurrentState(c.f), c.want) << c.what;
}

// A section with fewer pictures than states reuses what it has: with 3 pictures the default state
// 3 takes the hot index 1, with 1 picture every state takes 0. More than four pictures change
// nothing, so 6 gives the same indexes as 4.
TEST(ButtonState, StateIndexPerSectionStates) {
  // Rows: STATES 1, 3, 4, 6; columns: states 0 normal, 1 hot, 2 pressed, 3 default.
  struct Row {
    Integer states;
    Integer want[4];
  };
  const Row rows[] = {{1, {0, 0, 0, 0}}, {3, {0, 1, 2, 1}}, {4, {0, 1, 2, 3}}, {6, {0, 1, 2, 3}}};
  for (const Row& r : rows)
    for (Integer s = 0; s < 4; ++s)
      EXPECT_EQ(StateIndex(s, r.states), r.want[s]) << "STATES " << r.states << " state " << s;
}

namespace {

// Every layout expectation below rests on these numbers: a 100 x 80 button keeps 6 pixels free on
// each side, so content spans 6 to 94 across and 6 to 74 down. A centred 16-pixel image starts at
// (100 - 16) / 2 = 42.
TacContentFacts Facts(TImageAlignment a, bool image = true) {
  TacContentFacts f;
  f.Alignment = a;
  f.Width = 100, f.Height = 80;
  f.ContentMargin = 6;
  f.ImageExists = image;
  f.ImageWidth = 16, f.ImageHeight = 16;
  return f;
}

// One record per measuring call, in call order, so both the arguments and the number of calls can
// be checked.
struct Call {
  std::string text;
  Integer width;
  uint32_t flags;
  bool emphasised;
};

}  // namespace

TEST(ButtonLayout, ImageAndCaptionPerAlignment) {
  const TSize caption{40, 13};
  struct Case {
    const char* what;
    TacContentFacts f;
    TRect glyph, text;
  };
  TacContentFacts top = Facts(iaTop);
  top.Margins.Top = 10;
  TacContentFacts bottom = Facts(iaBottom);
  bottom.Margins.Bottom = 4;
  // The margin on the image's inner side separates it from the caption. With the image at the left
  // it starts at 6 + 2 = 8 and ends at 24, and the text starts at 24 + 3 = 27. At the right the
  // image ends at 100 - 6 - 3 = 91, and the text stops at 75 - 2 = 73.
  TacContentFacts left = Facts(iaLeft);
  left.Margins.Left = 2, left.Margins.Right = 3;
  TacContentFacts right = Facts(iaRight);
  right.Margins.Left = 2, right.Margins.Right = 3;
  // Pressing shifts image and caption by one pixel right and down. Centred text is also one pixel
  // wider on each side and one taller than measured: (100 - 40) / 2 - 1 = 29 to 71, and 33 to 47
  // for a height of 13.
  TacContentFacts pressed = Facts(iaCenter);
  pressed.Pressed = true;
  const Case cases[] = {
      // The image 10 + CM below the top; the caption's band from 10 + 2 CM + 16 = 38 to 74, centred.
      {"top, image margin 10", top, Rect(42, 16, 58, 32), Rect(6, 49, 94, 62)},
      // Band ends at 80 - 4 - 6 - 16 = 54; top = (54 - 13) / 2 = 20.
      {"bottom", bottom, Rect(42, 54, 58, 70), Rect(6, 20, 94, 33)},
      {"left", left, Rect(8, 32, 24, 48), Rect(27, 33, 94, 47)},
      {"right", right, Rect(75, 32, 91, 48), Rect(6, 33, 73, 47)},
      {"centre", Facts(iaCenter), Rect(42, 32, 58, 48), Rect(29, 33, 71, 47)},
      {"no image", Facts(iaLeft, false), TRect{}, Rect(29, 33, 71, 47)},
      {"pressed moves both", pressed, Rect(43, 33, 59, 49), Rect(30, 34, 72, 48)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphRect(c.f), c.glyph) << c.what;
    EXPECT_EQ(CaptionRect(c.f, caption), c.text) << c.what;
  }
}

TEST(ButtonLayout, CommandLinkKeepsAnImageColumnWithoutImages) {
  TacContentFacts f = Facts(iaLeft, false);
  f.Style = bsCommandLink;
  f.Margins.Left = 2, f.Margins.Right = 3;
  std::vector<Call> calls;
  // The fixed height of 17 places the caption from 6 to 23, and the hint below it starts at 23 + 6
  // = 29.
  auto measure = [&](const AnsiString& t, Integer w, uint32_t flags, bool em) {
    calls.push_back({t, w, flags, em});
    return TSize{30, 17};
  };
  const TSize s = CaptionSize(f, "Go", measure);
  ASSERT_EQ(calls.size(), 1u);
  // Width less both margins, the 32 + 5 image column and 6; bold measuring.
  EXPECT_EQ(calls[0].width, 100 - 12 - 37 - 6);
  EXPECT_EQ(calls[0].flags, 0x451u);
  EXPECT_TRUE(calls[0].emphasised);
  const TRect r = CaptionRect(f, s);
  EXPECT_EQ(r, Rect(32 + 2 + 3 + 6 + 6, 6, 94, 23));
  EXPECT_EQ(HintRect(f, r), Rect(r.Left, 29, 94, 74));
  EXPECT_EQ(HintSize(f, "", measure), (TSize{0, 0}));
  HintSize(f, "more", measure);
  // Still two calls in all: the empty hint returned a zero size without measuring. The hint's
  // width also lacks the caption's last deduction of 6, giving 51 against 45.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].width, 100 - 12 - 37);
  EXPECT_FALSE(calls[1].emphasised);
}

TEST(ButtonLayout, SplitButtonKeepsTheArrowPartFree) {
  TacContentFacts f = Facts(iaCenter, false);
  f.Style = bsSplitButton;
  // Without wrapping the measuring flags carry 0x20 in place of the word-break bit 0x10.
  f.WordWrap = false;
  Integer measured = 0;
  uint32_t flags = 0;
  auto measure = [&](const AnsiString&, Integer w, uint32_t fl, bool) {
    measured = w, flags = fl;
    return TSize{20, 13};
  };
  const TRect r = CaptionRect(f, CaptionSize(f, "Menu", measure));
  EXPECT_EQ(measured, 100 - 12 - 32 - 6);
  EXPECT_EQ(flags, 0x461u);
  // Centred in 84: (84 - 20) / 2 - 1.
  EXPECT_EQ(r, Rect(31, 33, 53, 47));
  EXPECT_LE(r.Right, 100 - SplitWidth);
  // The focus frame of a split button ends at 82 instead of 96, leaving the arrow side out; its
  // other edges match the push button's.
  EXPECT_EQ(UnskinnedFocusRect(bsSplitButton, 100, 30), Rect(4, 4, 82, 26));
  EXPECT_EQ(UnskinnedFocusRect(bsPushButton, 100, 30), Rect(4, 4, 96, 26));
}

// An empty caption gives a zero size before the measuring callback is reached.
TEST(ButtonLayout, EmptyCaptionIsNotMeasured) {
  bool called = false;
  auto measure = [&](const AnsiString&, Integer, uint32_t, bool) {
    called = true;
    return TSize{1, 1};
  };
  EXPECT_EQ(CaptionSize(Facts(iaLeft), "", measure), (TSize{0, 0}));
  EXPECT_FALSE(called);
  CaptionSize(Facts(iaLeft), "x", [&](const AnsiString&, Integer w, uint32_t, bool em) {
    EXPECT_EQ(w, 100);  // a push button measures in its whole width
    EXPECT_FALSE(em);
    return TSize{1, 1};
  });
}

// Hot, pressed, selected and disabled images count only when their index lies from 0 to below the
// image count, here 5; otherwise the normal image stands in. So -1 and 5 both fall back to 0.
// Pressed wins over focused.
TEST(ButtonImages, IndexPerState) {
  TacImageIndexes i;
  i.Normal = 0, i.Hot = 1, i.Pressed = 2, i.Selected = -1, i.Disabled = 5;
  struct Case {
    const char* what;
    bool enabled;
    Integer state;
    bool focused;
    Integer want;
  };
  const Case cases[] = {
      {"focused without a selected image", true, 0, true, 0},  {"focused and pressed", true, 2, true, 2},
      {"disabled index at the count", false, 1, false, 0},     {"hot", true, 1, false, 1},
      {"default without a selected image", true, 3, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GlyphIndex(i, 5, c.enabled, c.state, c.focused), c.want) << c.what;
  // The normal image is taken as it is.
  i.Normal = 9;
  EXPECT_EQ(GlyphIndex(i, 5, true, 0, false), 9);
  // A valid selected image also serves the default state 3 without focus.
  i.Selected = 4;
  EXPECT_EQ(GlyphIndex(i, 5, true, 3, false), 4);
}

// Wrapping adds 0x10 to a push button's flags. A command link has that bit even with wrapping off
// and drops the 0x05 bits, and the last argument adds the right-to-left reading bit 0x20000.
TEST(ButtonText, CaptionFlags) {
  EXPECT_EQ(CaptionFlags(bsPushButton, true, false), 0x55u);
  EXPECT_EQ(CaptionFlags(bsPushButton, false, false), 0x45u);
  EXPECT_EQ(CaptionFlags(bsCommandLink, false, false), 0x50u);
  EXPECT_EQ(CaptionFlags(bsSplitButton, true, true), 0x55u | 0x20000u);
}

}  // namespace sbutton_test
