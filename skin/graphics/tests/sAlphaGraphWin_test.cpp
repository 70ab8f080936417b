#include "skin/graphics/sAlphaGraphWin.h"

#include <gtest/gtest.h>

#include "skin/graphics/tests/WinBitmaps.h"

using gfxwin::At;

namespace {

const Cardinal kFlags = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;

std::unique_ptr<TBitmap> Target() {
  auto t = gfxwin::Filled32(80, 30, 0x00FFFFFF);
  t->Canvas()->Font()->SetName("Arial");
  t->Canvas()->Font()->SetHeight(-16);
  t->Canvas()->Font()->SetColor(0x0000FF);
  return t;
}

// Pixels written (alpha 255) and the leftmost written column.
int Written(TBitmap* b, int* left = nullptr) {
  int n = 0, l = 1 << 30;
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < b->Width(); ++x)
      if (At(b, x, y).A == 255) {
        ++n;
        l = std::min(l, x);
      }
  if (left) *left = l;
  return n;
}

TsSkinManager* const kManager = reinterpret_cast<TsSkinManager*>(0x1000);
Salphagraph::TacTextColors g_colors;
bool FakeColors(TsSkinManager* m, Integer section, bool, Salphagraph::TacTextColors& c) {
  if (m != kManager || section != 3) return false;
  c = g_colors;
  return true;
}

struct SkinHooks {
  SkinHooks() {
    Salphagraph::DefaultManager = [] { return kManager; };
    Salphagraph::SectionTextColors = FakeColors;
  }
  ~SkinHooks() {
    Salphagraph::DefaultManager = nullptr;
    Salphagraph::SectionTextColors = nullptr;
  }
};

}  // namespace

TEST(WriteText32, WithoutSkinDrawsInTheFontColourWithFullAlpha) {
  auto t = Target();
  Salphagraph::WriteText32(t.get(), "Text", false, TRect(4, 4, 76, 26), kFlags, -1, false);
  EXPECT_GT(Written(t.get()), 10);
  bool red = false;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      const TsColor p = At(t.get(), x, y);
      if (p.A != 255) {
        EXPECT_EQ(p.C(), 0x00FFFFFFu);  // untouched
        continue;
      }
      EXPECT_EQ(p.R, 255);
      EXPECT_EQ(p.G, p.B);
      red = red || (p.G < 64);
      EXPECT_TRUE(x >= 4 && x < 76 && y >= 4 && y < 26);
    }
  EXPECT_TRUE(red);
}

TEST(WriteText32, NothingForNilTextOrEmptyRectangle) {
  auto t = Target();
  Salphagraph::WriteText32(t.get(), nullptr, false, TRect(0, 0, 80, 30), kFlags, -1, false);
  Salphagraph::WriteText32(t.get(), "Text", false, TRect(10, 10, 10, 30), kFlags, -1, false);
  EXPECT_EQ(Written(t.get()), 0);
}

TEST(WriteText32, ClipsToTheBitmap) {
  auto t = Target();
  // The rectangle starts left of and above the bitmap; what lies outside is
  // skipped, the rest lands shifted.
  Salphagraph::WriteText32(t.get(), "WWWW", false, TRect(-6, -3, 60, 20), kFlags, -1, false);
  int left = 0;
  EXPECT_GT(Written(t.get(), &left), 0);
  EXPECT_EQ(left, 0);
}

TEST(WriteText32, SectionColoursAndContours) {
  SkinHooks hooks;
  g_colors = {};
  g_colors.FontColor = 0x00FF00;
  auto plain = Target();
  Salphagraph::WriteText32(plain.get(), "Text", true, TRect(10, 4, 76, 26), kFlags, 3, false);
  int plainLeft = 0;
  const int n = Written(plain.get(), &plainLeft);
  ASSERT_GT(n, 0);
  // All contours -1: only the main text, in the section's colour.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      if (At(plain.get(), x, y).A == 255) {
        EXPECT_EQ(At(plain.get(), x, y).G, 255);
      }
    }

  // A left contour adds a copy one pixel to the left.
  g_colors.Contour[0] = 0x000000;
  auto outlined = Target();
  Salphagraph::WriteText32(outlined.get(), "Text", true, TRect(10, 4, 76, 26), kFlags, 3, false);
  int left = 0;
  EXPECT_GT(Written(outlined.get(), &left), n);
  EXPECT_EQ(left, plainLeft - 1);
  // Without the contour flag it is not drawn.
  auto flagOff = Target();
  Salphagraph::WriteText32(flagOff.get(), "Text", false, TRect(10, 4, 76, 26), kFlags, 3, false);
  EXPECT_EQ(Written(flagOff.get()), n);
  // An unknown section falls back to the canvas font's colour.
  auto unknown = Target();
  Salphagraph::WriteText32(unknown.get(), "Text", true, TRect(10, 4, 76, 26), kFlags, 9, false);
  int red = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x)
      if (At(unknown.get(), x, y).A == 255 && At(unknown.get(), x, y).R == 255) ++red;
  EXPECT_EQ(red, n);
}
