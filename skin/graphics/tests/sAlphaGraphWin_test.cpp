#include "skin/graphics/sAlphaGraphWin.h"

#include <gtest/gtest.h>

#include "skin/calls/acSkinCallsWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skintest/WinBitmaps.h"

using skintest::At;

namespace {

// Left and top alignment tie the text to the rectangle's corner, so the leftmost columns of two
// drawings can be compared. DT_NOPREFIX keeps an ampersand from being taken as an underline mark.
const Cardinal kFlags = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;

// The background is white with alpha 0, so a pixel written with alpha 255 can be told from an
// untouched one. The negative font height asks for character height, not cell height, and the
// colour 0x0000FF is red because TColor keeps red in the low byte.
std::unique_ptr<TBitmap> Target() {
  auto t = skintest::Filled32(80, 30, 0x00FFFFFF);
  t->Canvas()->Font()->SetName("Arial");
  t->Canvas()->Font()->SetHeight(-16);
  t->Canvas()->Font()->SetColor(0x0000FF);
  return t;
}

// Pixels written (alpha 255) and the leftmost written column.
int Written(TBitmap* b, int* left = nullptr) {
  // The leftmost column starts at a huge value and stays there if no pixel was written, so it
  // means something only when the count is above zero.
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

// A made-up address that serves purely as an identity to compare. It must not be dereferenced, as
// no object lives there.
TsSkinManager* const kManager = reinterpret_cast<TsSkinManager*>(0x1000);
TacTextColors g_colors;
bool FakeColors(TsSkinManager* m, Integer section, bool, TacTextColors& c) {
  // Only section 3 of the fake manager is known. For other requests c stays untouched and the
  // false answer sends the caller to its fallback colour.
  if (m != kManager || section != 3) return false;
  c = g_colors;
  return true;
}

// Installs the hooks for one scope. The destructor clears them even when an ASSERT leaves the test
// early, so later tests run without a skin again.
struct SkinHooks {
  SkinHooks() {
    Acskincalls::Calls.DefaultManager = [] { return kManager; };
    Acskincalls::Calls.SectionTextColors = FakeColors;
  }
  ~SkinHooks() {
    Acskincalls::Calls.DefaultManager = nullptr;
    Acskincalls::Calls.SectionTextColors = nullptr;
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
      // Red text smoothed onto white keeps red at 255, while green and blue fall together as the
      // glyph covers more of the pixel; half coverage gives about (255, 128, 128).
      EXPECT_EQ(p.R, 255);
      EXPECT_EQ(p.G, p.B);
      // At least one pixel must be mostly covered, or a faint tint over white would be enough to
      // pass.
      red = red || (p.G < 64);
      EXPECT_TRUE(x >= 4 && x < 76 && y >= 4 && y < 26);
    }
  EXPECT_TRUE(red);
}

TEST(WriteText32, NothingForNilTextOrEmptyRectangle) {
  auto t = Target();
  Salphagraph::WriteText32(t.get(), nullptr, false, TRect(0, 0, 80, 30), kFlags, -1, false);
  // Left and right are both 10, so the rectangle has height but no width.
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
  // Six columns of the text fall outside on the left. Ink in column 0 shows that the visible rest
  // is still drawn right up to the bitmap's edge.
  EXPECT_EQ(left, 0);
}

TEST(WriteText32, SectionColoursAndContours) {
  SkinHooks hooks;
  // g_colors is shared by the tests in this file, so each one resets it before setting its own
  // colours.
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
        // Green on white keeps the green channel at 255 at every degree of smoothing, so this
        // holds for edge pixels too.
        EXPECT_EQ(At(plain.get(), x, y).G, 255);
      }
    }

  // A left contour adds a copy one pixel to the left.
  g_colors.Contour[0] = 0x000000;
  auto outlined = Target();
  // Contour value 0 is black, a real colour, and -1 is what switches a contour off. The copy lies
  // one pixel further left, so both the pixel count and the left edge must change.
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
  // FakeColors rejects section 9, so neither the green nor the contour applies. The same glyphs at
  // the same place give n pixels again, now with full red in each.
  Salphagraph::WriteText32(unknown.get(), "Text", true, TRect(10, 4, 76, 26), kFlags, 9, false);
  int red = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x)
      if (At(unknown.get(), x, y).A == 255 && At(unknown.get(), x, y).R == 255) ++red;
  EXPECT_EQ(red, n);
}

TEST(WriteText32, SystemTextAndOwnDrawTextDrawTheSame) {
  SkinHooks hooks;
  g_colors = {};
  g_colors.FontColor = 0x00FF00;
  g_colors.Contour[2] = 0x000080;
  auto a = Target(), b = Target();
  // The last argument chooses between the two ways of drawing. Everything else is equal, and the
  // comparison includes alpha.
  Salphagraph::WriteText32(a.get(), "Skin", true, TRect(3, 2, 70, 28), kFlags, 3, true, nullptr, true);
  Salphagraph::WriteText32(b.get(), "Skin", true, TRect(3, 2, 70, 28), kFlags, 3, true, nullptr, false);
  // Two blank bitmaps would also be equal, so something must have been drawn first.
  ASSERT_GT(Written(a.get()), 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(At(a.get(), x, y), At(b.get(), x, y)) << x << "," << y;
}

namespace {

// Bounding box of the pixels whose colour is not white.
TRect Inked(TBitmap* b, uint32_t* colour = nullptr) {
  // Starts with an inverted box that the first coloured pixel replaces. Right and bottom are
  // exclusive: a single pixel at (5, 7) gives {5, 7, 6, 8}. With no ink the box stays inverted.
  TRect r{1 << 20, 1 << 20, -1, -1};
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < b->Width(); ++x)
      if (skintest::Rgb(b, x, y) != 0xFFFFFF) {
        r = TRect{std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                  std::max(r.Bottom, y + 1)};
        // Overwritten at each hit, so the caller gets the last coloured pixel in row order.
        if (colour) *colour = skintest::Rgb(b, x, y);
      }
  return r;
}

// Looks for an exact match, which for smoothed text means a fully covered pixel. The value is
// written 0xRRGGBB, the reverse of TColor's byte order.
bool HasColour(TBitmap* b, uint32_t rgb) {
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < b->Width(); ++x)
      if (skintest::Rgb(b, x, y) == rgb) return true;
  return false;
}

}  // namespace

TEST(SkinText, WriteTextCentresAndAnswersTheBoxGrownByOne) {
  auto t = Target();
  t->SetSize(100, 20);
  TacRaster r = Acraster::RasterOf(t.get());
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) r.Row32(y)[x] = TsColor::FromC(0xFFFFFF);
  const TSize ext = Sgraphutils::acTextExtent(t->Canvas(), "Ab");
  TRect a{0, 0, 100, 20};
  Sgraphutils::WriteText(t->Canvas(), "Ab", true, a, DT_CENTER | DT_SINGLELINE);
  // Both are negative when the text is smaller than the rectangle. For an extent of 20 by 16, dx
  // is -40 and dy is -2, so the expected box is {39, 1, 61, 19}: the centred text plus one pixel
  // on each side.
  const int dx = (ext.cx - 100) / 2, dy = (ext.cy - 20) / 2;
  EXPECT_EQ(a, (TRect{-dx - 1, -dy - 1, 100 + dx + 1, 20 + dy + 1}));
  const TRect ink = Inked(t.get());
  // The ink has to stay inside the box without its one-pixel margin.
  EXPECT_GE(ink.Left, a.Left + 1);
  EXPECT_LE(ink.Right, a.Right - 1);
  EXPECT_GE(ink.Top, a.Top + 1);
  EXPECT_LE(ink.Bottom, a.Bottom - 1);
  // Word break keeps the rectangle.
  TRect w{5, 5, 60, 18};
  Sgraphutils::WriteText(t->Canvas(), "Ab", true, w, DT_WORDBREAK);
  EXPECT_EQ(w, (TRect{5, 5, 60, 18}));
}

TEST(SkinText, WriteTextExInSectionColours) {
  SkinHooks hooks;
  // Supplies a fresh white bitmap for each drawing. These checks go by colour, not alpha, so the
  // background must contain nothing but white.
  auto white = [] {
    auto t = Target();
    TacRaster r = Acraster::RasterOf(t.get());
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 80; ++x) r.Row32(y)[x] = TsColor::FromC(0xFFFFFF);
    return t;
  };
  const Cardinal flags = DT_LEFT | DT_TOP | DT_SINGLELINE;
  g_colors = {};
  g_colors.FontColor = 0x00FF00;  // green (RGB values: low byte red)
  g_colors.SectionColor = 0xFF0000;
  // All contours -1: once, in the font colour.
  auto once = white();
  TRect a{10, 4, 76, 26};
  Sgraphutils::WriteTextEx(once->Canvas(), "Text", true, a, flags, 3, false);
  const TRect plain = Inked(once.get());
  EXPECT_TRUE(HasColour(once.get(), 0x00FF00));
  // A left contour: a copy one pixel to the left in its colour.
  g_colors.Contour[0] = 0x000080;  // dark red
  auto outlined = white();
  Sgraphutils::WriteTextEx(outlined->Canvas(), "Text", true, a, flags, 3, false);
  EXPECT_EQ(Inked(outlined.get()).Left, plain.Left - 1);
  EXPECT_TRUE(HasColour(outlined.get(), 0x800000));
  // Disabled: no contours, the font colour mixed with the section's colour.
  auto disabled = white();
  Sgraphutils::WriteTextEx(disabled->Canvas(), "Text", false, a, flags, 3, false);
  // Contour[0] is still set here, so an unchanged left edge proves that the disabled state leaves
  // the contour out.
  EXPECT_EQ(Inked(disabled.get()).Left, plain.Left);
  const TColor mixed = Sgraphutils::MixColors(0x00FF00, 0xFF0000, 0.4);
  // Turns TColor's order, red lowest, into 0xRRGGBB: 0x112233 becomes 0x332211.
  const uint32_t mixedRgb = (mixed & 0xFF) << 16 | (mixed & 0xFF00) | (mixed >> 16 & 0xFF);
  EXPECT_TRUE(HasColour(disabled.get(), mixedRgb));
  // An unknown section: once in the canvas font's colour (red).
  auto unknown = white();
  Sgraphutils::WriteTextEx(unknown->Canvas(), "Text", true, a, flags, 8, false);
  EXPECT_TRUE(HasColour(unknown.get(), 0xFF0000));
  EXPECT_EQ(Inked(unknown.get()).Left, plain.Left);
}

TEST(SkinText, CutTextOnACanvas) {
  auto t = Target();
  const AnsiString text = "Skinned caption";
  const Integer full = Sgraphutils::acTextWidth(t->Canvas(), text);
  EXPECT_EQ(Sgraphutils::CutText(t->Canvas(), text, full), text);
  EXPECT_EQ(Sgraphutils::CutText(t->Canvas(), text, 0), "");
  // Half the width forces a cut. The result must end in dots, keep at least one character before
  // them, and fit the width with the dots included.
  const AnsiString cut = Sgraphutils::CutText(t->Canvas(), text, full / 2);
  ASSERT_GT(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_LE(Sgraphutils::acTextWidth(t->Canvas(), cut), full / 2);
  // The width is just enough for the dots. With no room for a character of the text, the answer is
  // empty instead of dots alone.
  EXPECT_EQ(Sgraphutils::CutText(t->Canvas(), text, Sgraphutils::acTextWidth(t->Canvas(), "...")), "");
}

TEST(DisabledLook, GreyThenBlendedWithTheBackgroundOrTheParentsColour) {
  // Grey: every pixel's channels equal.
  auto grey = skintest::Filled32(4, 3, 0xFF2080E0);
  Salphagraph::BmpDisabledKind(grey.get(), TsDisabledKind{dkGrayed}, nullptr, TCacheInfo{}, TPoint{0, 0});
  const TsColor g = At(grey.get(), 1, 1);
  EXPECT_EQ(g.R, g.G);
  EXPECT_EQ(g.G, g.B);
  // Blended with a ready background: the part under the bitmap shows.
  auto back = skintest::Filled32(10, 10, 0xFF000000);
  // One white pixel in a black background marks a single spot, so a wrong offset in either
  // direction would miss it.
  Acraster::RasterOf(back.get()).Row32(4)[5] = TsColor::FromC(0xFFFFFFFF);
  auto b = skintest::Filled32(3, 3, 0xFF000000);
  TCacheInfo ci;
  ci.Bitmap = back.get();
  ci.OffsetX = 1;
  ci.OffsetY = 1;
  ci.Ready = true;
  Salphagraph::BmpDisabledKind(b.get(), TsDisabledKind{dkBlended}, nullptr, ci, TPoint{3, 2});
  EXPECT_GT(At(b.get(), 1, 1).R, 0);  // (1 + 3 + 1, 1 + 2 + 1) = (5, 4)
  // This pixel maps to (4, 3) in the background, which is black, so mixing leaves it black.
  EXPECT_EQ(At(b.get(), 0, 0).R, 0);
  // No background, colour 0xFF00FF: the parent's colour is mixed in.
  TWinControl parent(nullptr);
  parent.SetColor(0x0000FF);  // red
  auto p = skintest::Filled32(3, 3, 0xFF000000);
  TCacheInfo none;
  // The colour 0xFF00FF acts as a marker for no background colour, which makes the parent
  // control's colour the source.
  none.BackColor = 0xFF00FF;
  Salphagraph::BmpDisabledKind(p.get(), TsDisabledKind{dkBlended}, &parent, none, TPoint{0, 0});
  // The bitmap itself is black, so the red here comes from the parent alone and shows its share in
  // the mix.
  EXPECT_GT(At(p.get(), 1, 1).R, 100);
  EXPECT_EQ(At(p.get(), 1, 1).G, 0);
  EXPECT_EQ(At(p.get(), 1, 1).B, 0);
}
