/*
 * Checks the decisions behind the static, link, image, grip and tab frame painting without
 * creating a window. Each test hands plain style bits, sizes or strings to one function and
 * compares what it returns. Nothing is shared between the tests, so their order does not matter.
 */
#include "skin/hooks/acStaticWnd.h"

#include <gtest/gtest.h>

namespace acstaticwnd_test {

using namespace Acstaticwnd;

// 0x10000 is WS_TABSTOP and 0x20000 as an extended style is WS_EX_STATICEDGE; either one is
// enough.
TEST(StaticWrapper, TabStopOrStaticEdgeLeavesTheStaticToTheBase) {
  struct Case {
    uint32_t style, ex;
    bool all;
  };
  const Case cases[] = {
      {0, 0, false},        {0x10000, 0, true}, {0, 0x20000, true}, {0x10000, 0x20000, true},
      {0x0E, 0x200, false},  // bitmap type, client edge
  };
  for (const Case& c : cases) EXPECT_EQ(PassesAll(c.style, c.ex), c.all) << c.style << " " << c.ex;
}

TEST(StaticWrapper, TextFlagsFollowStyleAndReading) {
  struct Case {
    uint32_t style, ex;
    bool rtl;
    uint32_t flags;
  };
  // The base 0x150 is DT_WORDBREAK, DT_EXPANDTABS and DT_NOCLIP. The fifth case adds DT_NOPREFIX
  // 0x800, DT_RIGHT 0x2 and DT_RTLREADING 0x20000, giving 0x20952.
  const Case cases[] = {
      {0, 0, false, 0x150},
      {0x80, 0, false, 0x950},    // SS_NOPREFIX
      {0, 0x1000, false, 0x152},  // WS_EX_RIGHT
      {0, 0, true, 0x20150},      // right-to-left application
      {0x80, 0x1000, true, 0x20952},
      {0x01, 0x2000, false, 0x150},  // SS_CENTER and WS_EX_RTLREADING add nothing
  };
  for (const Case& c : cases) EXPECT_EQ(TextFlags(c.style, c.ex, c.rtl), c.flags) << c.style << " " << c.ex;
}

TEST(StaticWrapper, LinkTextLosesItsTagsInAnyCase) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"See <A>help</A> now", "See help now"},
      {"<a href=\"x\">one</a> and <A ID=2>two</a>", "one and two"},
      {"plain", "plain"},
      {"", ""},
      {"a <b>bold</b>", "a <b>bold</b>"},    // other tags stay
      {"<abbr>x</abbr>", "<abbr>x</abbr>"},  // a tag that only starts with a
      {"broken <a href", "broken <a href"},  // no end: left as it is
      {"1 < 2 <a>x</a>", "1 < 2 x"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripLinkTags(c.in), c.out) << c.in;
}

// Bits above the static's type, such as 0x200 or 0x40, must not change the answer.
TEST(StaticWrapper, ImageStaticIsABitmapUnlessItsTypeIsIcon) {
  EXPECT_FALSE(IconWndIsBitmap(0x3));          // SS_ICON
  EXPECT_FALSE(IconWndIsBitmap(0x3 | 0x200));  // SS_ICON | SS_CENTERIMAGE
  EXPECT_TRUE(IconWndIsBitmap(0xE));           // SS_BITMAP
  EXPECT_TRUE(IconWndIsBitmap(0xE | 0x40));
}

TEST(StaticWrapper, GripSitsBottomRightClampedAtTheOrigin) {
  struct Case {
    Integer w, h, gw, gh;
    TPoint at;
  };
  // Each axis is clamped by itself: for 8 x 30, 8 - 12 is negative and becomes 0, while 30 - 12
  // stays 18.
  const Case cases[] = {
      {20, 20, 12, 12, {8, 8}}, {12, 12, 12, 12, {0, 0}},
      {8, 30, 12, 12, {0, 18}},  // narrower than the image
      {30, 5, 12, 12, {18, 0}},  // lower than the image
      {4, 4, 12, 12, {0, 0}},
  };
  for (const Case& c : cases) {
    const TPoint p = GripPos(c.w, c.h, c.gw, c.gh);
    EXPECT_EQ(p, c.at) << c.w << "x" << c.h;
  }
}

TEST(StaticWrapper, TabFrameStripsAreTheBandsAboveAndLeftOfTheDisplay) {
  // The left band starts at 26, where the top one ends, so they do not overlap; the 4 pixels right
  // of and below the display get no strip.
  const std::vector<TRect> s = TabFrameStrips(200, 100, Rect(4, 26, 196, 96));
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0], Rect(0, 0, 200, 26));
  EXPECT_EQ(s[1], Rect(0, 26, 4, 100));
}

}  // namespace acstaticwnd_test
