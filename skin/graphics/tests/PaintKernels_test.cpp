// Copy kernels, glyphs, item painting, tiling and layout of the skin
// painters, each against values computed from its inputs.
#include <gtest/gtest.h>

#include "testing/skintest/RasterFill.h"

#include "skin/graphics/acGlow.h"
#include "skin/graphics/acPNGTrans.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sGraphUtils.h"

namespace paintkernels_test {

using namespace Salphagraph;
using namespace Sgraphutils;

namespace {

using skintest::Filled;

// Wanted pixel values in this file are written as 0xAARRGGBB, while colours passed to the painters
// as plain integers carry red in the lowest byte, so fill colour 0x00336699 shows up as pixel
// bytes 996633. Keep the two orders apart when adding rows to the tables.
uint32_t Px(const TacRaster& r, int x, int y) {
  return r.Row32(y)[x].C();
}

// The picture's weight is 255 minus the mask, and products are cut with >> 8 instead of being
// divided by 255. Mask 200 leaves weight 55, so over black 0x10 gives 880 >> 8 = 3, 0x20 gives 6
// and 0x30 gives 10, the 03060A of the fourth row. Even at mask 0 a non-zero channel therefore
// ends one step lower.
TEST(PaintKernels, CopyByMask32ByItsFormula) {
  struct Row {
    uint32_t s, d;
    uint8_t m;
    uint32_t want;
  } rows[] = {
      // mask 0: s * 255 >> 8 and opaque
      {0xFF804020, 0x00000000, 0, 0xFF7F3F1F},
      // mask 255 over alpha 0: the old colour * 255 / 256, alpha stays 0
      {0xFF804020, 0x00C8C8C8, 255, 0x00C7C7C7},
      // mask 128 over alpha 100: colours mixed, alpha max(100, 127)
      {0xFF000000, 0x64FFFFFF, 128, 0x7F7F7F7F},
      // alpha 255 stays
      {0x00102030, 0xFF000000, 200, 0xFF03060A},
      // key pixel with nothing behind: alpha 0
      {0x00FF00FF, 0xFF123456, 0, 0x00123456},
  };
  for (const Row& r : rows) {
    // Row 0 is the picture and row 1 its mask, and the last rectangle passed to the kernel spans
    // both. The mask has the same value in its three colour channels, so the result does not
    // depend on which of them is read.
    TacRaster src(1, 2, Acraster::pf32bit);
    src.Row32(0)[0] = TsColor::FromC(r.s);
    src.Row32(1)[0] = TsColor{r.m, r.m, r.m, 255};
    TacRaster dst = Filled(1, 1, r.d);
    CopyByMask32(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), dst, src, Acpaint::EmptyBG, Rect(0, 0, 1, 2));
    EXPECT_EQ(Px(dst, 0, 0), r.want) << std::hex << r.s << " " << r.d << " " << int(r.m);
  }
}

// The only picture pixel has the key colour under a black mask, so the background description
// alone decides what lands in the target. A fill colour equal to the key means that no fill colour
// is set. The top byte tells the cases apart: with a ready background the target's own AA survives
// a colour fill, without one the 0x11 of the fill colour replaces it.
TEST(PaintKernels, CopyMasterRectKeyCases) {
  TacRaster master(1, 2, Acraster::pf32bit);
  master.Row32(0)[0] = TsColor::FromC(0x00FF00FF);
  master.Row32(1)[0] = TsColor::FromC(0xFF000000);
  TacSkinImage img;
  img.Source = &master;
  img.SourceRect = Rect(0, 0, 1, 2);
  img.StateCount = 1;
  img.MaskKind = 1;
  img.Usable = true;
  TacRaster back = Filled(4, 4, 0x7F010203);
  struct Row {
    const char* name;
    TacBGRaster bg;
    uint32_t want;
  } rows[] = {
      {"ready, key fill: background pixel", {&back, 2, 1, 0xFF00FF, true}, 0x7F010203},
      {"ready, fill colour: its colour", {&back, 0, 0, 0x00336699, true}, 0xAA996633},
      {"not ready, fill colour: colour and its top byte", {nullptr, 0, 0, 0x11336699, false}, 0x11996633},
      {"not ready, key fill: kept", {nullptr, 0, 0, 0xFF00FF, false}, 0xAAAAAAAA},
  };
  for (const Row& r : rows) {
    // The AA pattern occurs in no background or fill value above, so a byte that was left alone
    // can be told from one that was written.
    TacRaster t = Filled(1, 1, 0xAAAAAAAA);
    CopyMasterRect(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), t, r.bg, img);
    EXPECT_EQ(Px(t, 0, 0), r.want) << r.name;
  }
}

// One source row serves several calls: five opaque pixels and a last one with alpha 0, which must
// not show although its colour is white.
TEST(PaintKernels, CopyBmp32BlendGreyAndNegativeStart) {
  TacRaster s = Filled(6, 1, 0xFF102030);
  s.Row32(0)[5] = TsColor::FromC(0x00FFFFFF);
  TacRaster t = Filled(6, 1, 0x00000000);
  CopyBmp32(Rect(0, 0, 6, 1), Rect(0, 0, 6, 1), t, &s, Acpaint::EmptyBG, false, Acraster::clNone, 0, false);
  // Weight 255: 255/256 of the source plus 1/256 of the target, opaque.
  EXPECT_EQ(Px(t, 0, 0), 0xFF0F1F2F);
  EXPECT_EQ(Px(t, 5, 0), 0x00000000);  // alpha 0 leaves it
  TacRaster u = Filled(6, 1, 0x11223344);
  // At 100 the source contributes nothing, so even opaque pixels must leave the target exactly as
  // it was, without the 1/256 rounding loss of the ordinary blend.
  CopyBmp32(Rect(0, 0, 6, 1), Rect(0, 0, 6, 1), u, &s, Acpaint::EmptyBG, false, Acraster::clNone, 100, false);
  EXPECT_EQ(Px(u, 0, 0), 0x11223344);
  // Grey: v = (16 + 32 + 48) / 3 = 32, scaled per channel by the grey colour.
  TacRaster g = Filled(1, 1, 0);
  // The grey colour has only red set, so red becomes 32 * 255 >> 8 = 31 = 0x1F and the other
  // channels drop to 0. The target alpha stays 0 here, while the plain blend above makes it 255.
  CopyBmp32(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), g, &s, Acpaint::EmptyBG, false, 0x0000FF, 0, false);
  EXPECT_EQ(Px(g, 0, 0), 0x001F0000);
  // A target starting at x = -3 takes the source from column 3 onward.
  TacRaster ramp(6, 1, Acraster::pf32bit);
  for (int x = 0; x < 6; ++x) ramp.Row32(0)[x] = TsColor{uint8_t(x * 40), 0, 0, 255};
  TacRaster n = Filled(4, 1, 0);
  // Cutting the target at its left edge has to move the source start by the same 3 columns. Target
  // column 0 then shows source column 3 (value 120) and column 2 shows column 5 (value 200).
  // Column 3 lies on the exclusive right edge and stays empty.
  CopyBmp32(Rect(-3, 0, 3, 1), Rect(0, 0, 6, 1), n, &ramp, Acpaint::EmptyBG, false, Acraster::clNone, 0,
            false);
  EXPECT_EQ(n.Row32(0)[0].B, (120 * 255) >> 8);
  EXPECT_EQ(n.Row32(0)[2].B, (200 * 255) >> 8);
  EXPECT_EQ(Px(n, 3, 0), 0u);
}

// The source is white and the target opaque black, so a row below the image differs from black
// only if some reflection reached it. With 10 source rows and 3 rows of room exactly 2 change;
// sources of 2 rows or 1 give none, however much room there is.
TEST(PaintKernels, CopyBmp32Reflection) {
  struct Row {
    int sourceRows, rowsLeft, reflected;
  } rows[] = {{10, 3, 2}, {2, 5, 0}, {1, 5, 0}};
  for (const Row& r : rows) {
    TacRaster s = Filled(2, r.sourceRows, 0xFFFFFFFF);
    const int th = r.sourceRows + r.rowsLeft;
    TacRaster t = Filled(2, th, 0xFF000000);
    CopyBmp32(Rect(0, 0, 2, r.sourceRows), Rect(0, 0, 2, r.sourceRows), t, &s, Acpaint::EmptyBG, false,
              Acraster::clNone, 0, true);
    int changed = 0;
    for (int y = r.sourceRows; y < th; ++y) changed += Px(t, 0, y) != 0xFF000000;
    EXPECT_EQ(changed, r.reflected) << r.sourceRows << " rows";
  }
}

// The cell index depends on the cell count as well as the state. The old order moves state 1 of
// four cells from cell 1 to cell 0, and state 2 of two cells from 1 to 0. A disabled glyph of four
// takes cell 0 whatever its state, and state 9 yields -1 instead of an index outside the strip.
TEST(PaintKernels, GlyphCells) {
  struct Row {
    int count;
    bool enabled;
    int state;
    bool down, oldOrder;
    int cell;
  } rows[] = {
      {3, true, 3, false, false, 0},  {4, true, 2, true, false, 3},   {4, true, 1, false, true, 0},
      {4, true, 1, false, false, 1},  {2, true, 2, false, false, 1},  {2, true, 2, false, true, 0},
      {4, false, 2, false, false, 0}, {4, true, 9, false, false, -1}, {0, true, 1, false, false, 0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(GlyphCell(r.count, r.enabled, r.state, r.down, r.oldOrder), r.cell)
        << r.count << " " << r.state << " " << r.down;
  // A count of 0 draws the whole glyph as one.
  TacRaster glyph = Filled(4, 4, 0xFF336699);
  glyph.Row32(3)[0] = TsColor::FromC(0x00FF00FF);
  TacRaster t = Filled(6, 6, 0);
  // The 4 x 4 glyph goes to (1, 1), so its row 3, column 0 lands on (1, 4), the pixel checked for
  // the key colour.
  DrawGlyphEx(glyph, t, Rect(1, 1, 5, 5), 0, true, false, false, 1, 0, false, false);
  EXPECT_EQ(Px(t, 1, 1), 0xFF336699);
  EXPECT_EQ(Px(t, 1, 4), 0u);  // the key pixel (bottom-left) is left
}

TEST(PaintKernels, DrawSkinGlyphCutAtTheLeft) {
  // Two states of 6 x 2, masked; the glyph at (-3, 5) loses its 3 leftmost
  // columns and draws nothing of the next state.
  TacRaster img(12, 4, Acraster::pf32bit);
  // Each column has its own B value, so a pixel in the target tells which source column it came
  // from. Columns 6 to 11 belong to the second state and would show as 60 or more.
  for (int x = 0; x < 12; ++x) {
    img.Row32(0)[x] = img.Row32(1)[x] = TsColor{uint8_t(x * 10), 0, 0, 255};
    img.Row32(2)[x] = img.Row32(3)[x] = TsColor{0, 0, 0, 255};
  }
  TacSkinImage g;
  g.Source = &img;
  g.OwnBitmap = true;
  g.SourceRect = Rect(0, 0, 12, 4);
  g.StateCount = 2;
  g.MaskKind = 1;
  g.Usable = true;
  TacRaster t = Filled(8, 8, 0x00000000);
  DrawSkinGlyph(t, Point(-3, 5), 0, 1, g, Acpaint::EmptyBG);
  // Columns 3, 4 and 5 give exactly 30, 40 and 50: this path copies opaque pixels unchanged,
  // without the 255/256 scaling that CopyByMask32 applies.
  for (int x = 0; x < 3; ++x) EXPECT_EQ(t.Row32(5)[x].B, uint8_t((x + 3) * 10)) << x;
  for (int x = 3; x < 8; ++x) EXPECT_EQ(Px(t, x, 5), 0u) << x;
  EXPECT_EQ(Px(t, 0, 7), 0u);
}

TEST(PaintKernels, StretchBltMaskStaysInsideTheTarget) {
  // Image of 2 x 1 over its mask (opaque), stretched to a rectangle that
  // runs past the right and bottom edges; the 1 x 1 fill path likewise.
  TacRaster s(2, 2, Acraster::pf32bit);
  s.Row32(0)[0] = s.Row32(0)[1] = TsColor::FromC(0xFF0000FF);
  s.Row32(1)[0] = s.Row32(1)[1] = TsColor{100, 100, 100, 255};
  for (bool alpha : {false, true}) {
    TacRaster t = Filled(10, 10, 0xFF00FF00);
    // Both functions take the same arguments, so one list of calls covers the two variants.
    auto call = alpha ? StretchBltMask32 : StretchBltMask;
    call(6, 6, 8, 8, 0, 0, 2, 1, t, s, 1, false);
    call(6, 0, 8, 3, 0, 0, 1, 1, t, s, 1, true);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        // Cut to the 10 x 10 target, the first call covers x 6..9, y 6..9 and the second x 6..9, y
        // 0..2. The check asks only whether a pixel changed, not for its colour, and so also
        // catches writes that spill into rows 3..5 or wrap round to the left columns.
        const bool painted = (x >= 6 && y >= 6) || (x >= 6 && y < 3);
        EXPECT_EQ(Px(t, x, y) == 0xFF00FF00, !painted) << x << "," << y << " alpha " << alpha;
      }
  }
}

TEST(PaintKernels, WholeRasterTransformsCheckSizes) {
  TacRaster src(4, 6, Acraster::pf32bit);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x) src.Row32(y)[x] = TsColor{1, 2, uint8_t(10 * x + y), 255};
  // The rectangle holds picture over mask, so 6 rows give 3. The alpha of (0, 0) comes from the
  // mask pixel at row 3, whose R is 10 * 0 + 3. The other channels are 1 and 2, so a wrong channel
  // or an average would not give 252. A rectangle one row high has no room for both halves and
  // gives an empty raster.
  const TacRaster a = CreateAlphaBmp(src, Rect(0, 0, 4, 6));
  ASSERT_EQ(a.Width(), 4);
  ASSERT_EQ(a.Height(), 3);
  EXPECT_EQ(a.Row32(0)[0].A, 255 - 3);
  EXPECT_TRUE(CreateAlphaBmp(src, Rect(0, 0, 4, 1)).Empty());
  EXPECT_TRUE(CreateAlphaBmp(src, Rect(2, 0, 6, 6)).Empty());  // reaches past the bitmap
  // A smaller source copies only where both have the pixel.
  TacRaster big = Filled(8, 8, 0);
  // Channel 2 is R and channel 3, used further down, is A. Source pixel (3, 5) holds 10 * 3 + 5 =
  // 35, and (7, 7) lies outside the 4 x 6 source.
  CopyChannel32(big, src, 2);
  EXPECT_EQ(big.Row32(5)[3].R, 35);
  EXPECT_EQ(big.Row32(7)[7].R, 0);
  // The target rectangle runs past the 8 x 8 raster and must be cut to it. Pixel (7, 7) is its
  // second column and row, so it takes the alpha of source pixel (1, 1).
  CopyChannel32(big, src, 3, Rect(6, 6, 10, 10), Rect(0, 0, 4, 4));
  EXPECT_EQ(big.Row32(7)[7].A, 255);
  TacRaster eight(2, 2, Acraster::pf8bit);
  CopyChannel(big, eight, 0, true);  // too small: nothing
  EXPECT_EQ(eight.ScanLine(0)[0], 0);
  // Rotation.
  TacRaster r3(3, 2, Acraster::pf32bit);
  r3.Row32(0)[0] = TsColor::FromC(0x12345678);
  // A 3 x 2 raster becomes 2 x 3. Its top-left pixel moves to the top-right for true (clockwise)
  // and to the bottom-left for false. Only 32-bit input is tried with success; the 24-bit raster
  // comes back empty.
  EXPECT_EQ(MakeRotated90(r3, true).Row32(0)[1].C(), 0x12345678u);
  EXPECT_EQ(MakeRotated90(r3, false).Row32(2)[0].C(), 0x12345678u);
  EXPECT_TRUE(MakeRotated90(TacRaster(3, 2, Acraster::pf24bit), true).Empty());
  // Hue and saturation leave the key and grey pixels.
  TacRaster h(3, 1, Acraster::pf32bit);
  h.Row32(0)[0] = TsColor::FromC(0x00FF00FF);
  h.Row32(0)[1] = TsColor::FromC(0xFF808080);
  h.Row32(0)[2] = TsColor::FromC(0xFF2040C0);
  ChangeBmpHUE(&h, 120);
  ChangeBmpSaturation(&h, 50);
  EXPECT_EQ(Px(h, 0, 0), 0x00FF00FFu);
  EXPECT_EQ(Px(h, 1, 0), 0xFF808080u);
  EXPECT_NE(Px(h, 2, 0), 0xFF2040C0u);
  ChangeBmpHUE(nullptr, 10);
  TacRaster g = Filled(1, 1, 0x631F140A);
  // (0x1F + 0x14 + 0x0A) / 3 is 61 / 3 = 20 = 0x14 after truncation. The alpha 0x63 must survive.
  GrayScale(g);
  EXPECT_EQ(Px(g, 0, 0), 0x63141414u);
  TacRaster w(2, 1, Acraster::pf32bit);
  w.Row32(0)[0] = TsColor::FromC(0x00FFFFFF);
  w.Row32(0)[1] = TsColor::FromC(0x01FFFFFF);
  // Only pixels with alpha 0 lose their colour; alpha 1 is already enough to keep it.
  Acpng::UpdateTransPixels(w);
  EXPECT_EQ(Px(w, 0, 0), 0u);
  EXPECT_EQ(Px(w, 1, 0), 0x01FFFFFFu);
}

// The plan is a pure decision, so it is tested without any raster: how the new layer is combined
// with what lies behind it, and which step finishes the layer. Finish is compared only for Paint
// and PaintBlend, the combinations that paint the item itself.
TEST(PaintKernels, ItemPlans) {
  TsGradArray grad(1);
  auto look = [&](int T, int I, int G) {
    TacItemLook l;
    l.Color = 0x0000FF;
    l.Transparency = T, l.ImagePercent = I, l.GradientPercent = G;
    l.Gradient = &grad;
    return l;
  };
  using C = TacItemCombine;
  using F = TacItemFinish;
  struct Row {
    int T, I, G;
    TacBehind behind;
    C combine;
    F finish;
  } rows[] = {
      {0, 0, 0, TacBehind::Ready, C::Paint, F::FillColour},
      {40, 0, 0, TacBehind::Unknown, C::Paint, F::FillColour},  // never mixed with the key colour
      {40, 40, 0, TacBehind::Unknown, C::Paint, F::BlendColour},
      {40, 0, 0, TacBehind::Colour, C::MixFill, F::FillColour},
      {40, 40, 0, TacBehind::Colour, C::PaintBlend, F::BlendColour},
      {40, 0, 0, TacBehind::Ready, C::PaintBlend, F::FillColour},
      {40, 40, 60, TacBehind::Self, C::PaintBlend, F::Nothing},
      {100, 40, 0, TacBehind::Colour, C::FillBack, F::FillColour},
      {100, 0, 30, TacBehind::Ready, C::CopyBack, F::FillColour},
      {100, 0, 0, TacBehind::Self, C::Keep, F::FillColour},
      {100, 0, 0, TacBehind::Unknown, C::Paint, F::FillColour},
  };
  for (const Row& r : rows) {
    const TacItemPlan p = PlanItemBG(look(r.T, r.I, r.G), r.behind, 0x00FF00);
    EXPECT_EQ(p.Combine, r.combine) << r.T << " " << r.I << " " << r.G << " " << int(r.behind);
    if (p.Combine == C::Paint || p.Combine == C::PaintBlend) {
      EXPECT_EQ(p.Finish, r.finish);
    }
    if (p.Combine == C::PaintBlend) {
      // The weight is the transparency rescaled from 0..100 to 0..255: 40 * 255 / 100 = 102.
      EXPECT_EQ(p.BlendWeight, r.T == 40 ? 102 : 0);
    }
  }
  const TacItemPlan mix = PlanItemBG(look(40, 0, 0), TacBehind::Colour, 0x00FF00);
  EXPECT_EQ(mix.FillColour, MixColors(0x00FF00, 0x0000FF, 0.4));
  // Here 70 equals the image's 40 plus the gradient's 30. In the table above 40 + 60 reach 100,
  // and there the finish is Nothing.
  EXPECT_EQ(PlanItemBG(look(0, 40, 30), TacBehind::Ready, 0).FinishPercent, 70);
}

// Alpha is the opaque share of 255, cut to an integer: at transparency 40 it is 255 * 0.6 = 153,
// at 25 it is 191.25, so 191. Whether the colour is premultiplied depends on the rectangle:
// painting part of an empty raster keeps the plain colour, covering the whole raster scales it. At
// alpha 153 red becomes 255 * 153 >> 8 = 152.
TEST(PaintKernels, PaintItem32Alpha) {
  TacItemLook l;
  l.Color = 0x0080FF;  // red 255, green 128
  struct Row {
    int T;
    uint8_t alpha;
  } rows[] = {{40, 153}, {25, 191}};
  for (const Row& r : rows) {
    l.Transparency = r.T;
    TacRaster small = Filled(8, 8, 0);
    PaintItem32(small, Rect(1, 1, 5, 5), l, nullptr, 0);
    EXPECT_EQ(Px(small, 2, 2), (uint32_t(r.alpha) << 24) | 0xFF8000u) << r.T;  // not premultiplied
    EXPECT_EQ(Px(small, 6, 6), 0u);
    TacRaster whole = Filled(4, 4, 0);
    PaintItem32(whole, Rect(0, 0, 4, 4), l, nullptr, 0);
    const TsColor p = whole.Row32(0)[0];
    EXPECT_EQ(p.A, r.alpha);
    EXPECT_EQ(p.R, (255 * r.alpha) >> 8);  // premultiplied
  }
  l.Transparency = 100;
  TacRaster gone = Filled(3, 3, 0xFF112233);
  // Full transparency over the whole raster does not keep the old content; it clears it to 0,
  // colour and alpha alike.
  PaintItem32(gone, Rect(0, 0, 3, 3), l, nullptr, 0);
  EXPECT_EQ(Px(gone, 1, 1), 0u);
  // Over something: 40 percent of the old colour kept, alpha raised.
  l.Transparency = 40;
  TacRaster over = Filled(4, 4, 0x40000000);
  PaintItem32(over, Rect(0, 0, 2, 2), l, nullptr, 0);
  // Over black, red is 255 * 0.6 = 153 = 0x99 and green 128 * 0.6 = 76.8, which ends as 77 = 0x4D.
  // Alpha rises from 0x40 to 0x99.
  EXPECT_EQ(Px(over, 0, 0), 0x99994D00u);
}

TEST(PaintKernels, TilingExamples) {
  using Acpaint::TacSpan;
  // A span is a start and a length. With true the last tile is cut to what is left, here 5 of 10,
  // and an exact fit adds no empty span. A tile size of 0 yields no spans instead of looping for
  // ever.
  EXPECT_EQ(Acpaint::TileSpans(0, 25, 10, true), (std::vector<TacSpan>{{0, 10}, {10, 10}, {20, 5}}));
  EXPECT_EQ(Acpaint::TileSpans(0, 20, 10, true), (std::vector<TacSpan>{{0, 10}, {10, 10}}));
  EXPECT_TRUE(Acpaint::TileSpans(0, 25, 0, true).empty());
  int rest = 0;
  // With false the final tile is held back even though it would fit whole. The value 8 in rest is
  // both the position where that tile would start and the length still uncovered.
  EXPECT_EQ(Acpaint::TileSpans(0, 16, 8, false, &rest), (std::vector<TacSpan>{{0, 8}}));
  EXPECT_EQ(rest, 8);

  TacRaster tex(10, 8, Acraster::pf32bit);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) tex.Row32(y)[x] = TsColor{uint8_t(x), uint8_t(y), 1, 255};
  TacSkinImage d;
  d.Source = &tex;
  d.SourceRect = Rect(0, 0, 10, 8);
  d.StateCount = 1;
  d.Usable = true;
  TacRaster t = Filled(100, 50, 0);
  TRect a = Rect(0, 0, 20, 16);
  // The rectangle is passed in and out: afterwards it holds the part still to be painted. Full
  // tiling leaves nothing, which is reported as -1 in all four fields, so callers must not use it
  // as an ordinary rectangle. Column 19 shows texture column 19 - 10 = 9.
  TileBitmap(t, a, d, 0);
  EXPECT_EQ(a, Rect(-1, -1, -1, -1));
  EXPECT_EQ(t.Row32(15)[19].B, 9);
  a = Rect(0, 0, 100, 50);
  t = Filled(100, 50, 0);
  // Value 6 lays one row of tiles along the bottom, from 50 - 8 = 42, and takes it off the
  // rectangle; value 5 does the same with a column of 10 at the left. The area needs resetting
  // before each call because the previous one changed it.
  TileBitmap(t, a, d, 6);
  EXPECT_EQ(a, Rect(0, 0, 100, 42));
  EXPECT_EQ(Px(t, 0, 41), 0u);
  EXPECT_EQ(t.Row32(42)[95].B, 5);
  EXPECT_EQ(t.Row32(49)[95].G, 7);
  a = Rect(0, 0, 100, 50);
  TileBitmap(t, a, d, 5);
  EXPECT_EQ(a, Rect(10, 0, 100, 50));

  // TileMasked: a 3-state 30 x 16 image, tiles of 10 x 8 over (0, 0, 25, 16).
  TacRaster m(30, 16, Acraster::pf32bit);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 30; ++x) {
      m.Row32(y)[x] = TsColor{uint8_t(x), uint8_t(y), 0, 255};
      m.Row32(y + 8)[x] = TsColor{0, 0, 0, 255};
    }
  TacSkinImage mi;
  mi.Source = &m;
  mi.SourceRect = Rect(0, 0, 30, 16);
  mi.StateCount = 3;
  mi.MaskKind = 1;
  mi.Usable = true;
  TacRaster u = Filled(30, 20, 0x01020304);
  a = Rect(0, 0, 25, 16);
  TileMasked(u, a, Acpaint::EmptyBG, mi, 0);
  EXPECT_EQ(u.Row32(0)[0].B, 0);
  EXPECT_EQ(u.Row32(7)[13].B, 3);
  // The third tile starts at x = 20 and is cut to 5 columns, so x = 24 shows column 4 of state 0.
  // Had the source run on into the next state, the value would be 10 or more.
  EXPECT_EQ(u.Row32(7)[24].B, 4);  // the cut last column at x = 20
  EXPECT_EQ(Px(u, 25, 0), 0x01020304u);
  EXPECT_EQ(Px(u, 5, 8), 0x01020304u);  // rows 8..15 stay
  a = Rect(0, 0, 25, 16);
  TacRaster v = Filled(30, 20, 0x01020304);
  // With 1 as the last argument nothing is painted and the rectangle comes back unchanged.
  TileMasked(v, a, Acpaint::EmptyBG, mi, 1);
  EXPECT_EQ(Px(v, 0, 0), 0x01020304u);
  EXPECT_EQ(a, Rect(0, 0, 25, 16));
}

TEST(PaintKernels, TextLayout) {
  // A fixed width of 7 per character keeps the expected cuts independent of installed fonts. For
  // width 34, "H..." needs 28 and fits, while "He..." needs 35 and does not.
  const TacTextMeasure fixed = [](const std::string& s) { return int32_t(7 * s.size()); };
  EXPECT_EQ(CutText(fixed, "Hello", 0), "");
  EXPECT_EQ(CutText(fixed, "Hello", 35), "Hello");
  EXPECT_EQ(CutText(fixed, "Hello", 21), "");      // holds only "..."
  EXPECT_EQ(CutText(fixed, "Hello", 34), "H...");  // 4 characters of 7
  EXPECT_EQ(CutText(fixed, "Hello", 28), "H...");

  TRect a = Rect(0, 0, 100, 20);
  // The text is centred: (100 - 40) / 2 = 30 and (20 - 14) / 2 = 3. The rectangle passed in is
  // replaced by the text box grown by one pixel on each side; with flag 0x10 it stays as it was
  // and the whole area is returned.
  EXPECT_EQ(TextBoxLayout(a, 40, 14, 1), Rect(30, 3, 70, 17));
  EXPECT_EQ(a, Rect(29, 2, 71, 18));
  TRect wb = Rect(0, 0, 100, 20);
  EXPECT_EQ(TextBoxLayout(wb, 40, 14, 0x10), Rect(0, 0, 100, 20));
  EXPECT_EQ(wb, Rect(0, 0, 100, 20));

  TPoint p;
  TRect b;
  // With margin and spacing both -1 the free width is shared out: (100 - 16 - 40) / 3 = 14 goes
  // before the glyph and again before the text, so the text starts at 14 + 16 + 14 = 44.
  // Vertically the text's odd remainder rounds up, (30 - 13 + 1) / 2 = 9.
  CalcButtonLayout(Rect(0, 0, 100, 30), Point(16, 16), TSize{40, 13}, aglLeft, ataLeft, -1, -1, p, b, 0);
  EXPECT_EQ(p, Point(14, 7));
  EXPECT_EQ(b, Rect(44, 9, 84, 22));
  // Right-to-left swaps the glyph to the right.
  CalcButtonLayout(Rect(10, 5, 110, 35), Point(16, 16), TSize{40, 13}, aglLeft, ataLeft, 4, 2, p, b, 2);
  EXPECT_EQ(p, Point(10 + 4 + 40 + 2, 5 + 7));
  EXPECT_EQ(b, Rect(14, 14, 54, 27));
  // Only the margin is left open here, so the stack of glyph, spacing and text is centred: 16 + 4
  // + 10 = 30, and (60 - 30) / 2 = 15.
  CalcButtonLayout(Rect(0, 0, 40, 60), Point(16, 16), TSize{30, 10}, aglTop, ataCenter, -1, 4, p, b, 0);
  EXPECT_EQ(p, Point(12, 15));
  EXPECT_EQ(b.Top, 15 + 16 + 4);
}

// Borders that do not fit give up half of the excess each, and the right one gives the odd pixel:
// size 13 with 10 + 10 has an excess of 7, so the left loses 3 and the right 4. A border stops at
// 0 and its unused share is not moved to the other: size 3 with 0 and 20 takes 9 from the right
// and leaves 11.
TEST(PaintKernels, BordersFitByTheParityOfTheirExcess) {
  struct Row {
    int size, l, r, wantL, wantR;
  } rows[] = {
      {12, 10, 10, 6, 6}, {13, 10, 10, 7, 6}, {101, 60, 60, 51, 50}, {40, 10, 10, 10, 10}, {3, 0, 20, 0, 11}};
  for (const Row& r : rows) {
    int l = r.l, rr = r.r;
    FitBorders(r.size, l, rr);
    EXPECT_EQ(l, r.wantL) << r.size;
    EXPECT_EQ(rr, r.wantR) << r.size;
  }
}

TEST(PaintKernels, DisabledLookAndCornerKeys) {
  TacRaster b = Filled(2, 2, 0xFF0A141F);
  BmpDisabledKind(b, true, true, Acpaint::EmptyBG, Point(0, 0), 0x000000);
  // grey 20, then half of it mixed with black
  EXPECT_EQ(Px(b, 1, 1), 0xFF0A0A0Au);
  TacRaster back = Filled(4, 4, 0x00C8C8C8);
  TacRaster c = Filled(2, 2, 0xFF000000);
  BmpDisabledKind(c, true, false, TacBGRaster{&back, 1, 1, 0, true}, Point(1, 1), 0);
  EXPECT_EQ(Px(c, 0, 0), 0xFF787878u);  // 200 - 200 * 0.4

  // FillTransPixels32 tests the image's top-right corner (code 14).
  TacRaster img = Filled(10, 4, 0xFF000000);
  img.Row32(0)[8] = TsColor::FromC(0x00FF00FF);
  TacSkinImage i;
  i.Source = &img;
  i.SourceRect = Rect(0, 0, 10, 4);
  i.StateCount = 1;
  i.BorderRight = 2;
  i.Usable = true;
  TacRaster src = Filled(2, 2, 0xFF123456), t = Filled(3, 3, 0);
  // With a right border of 2 the tested corner starts at image column 8. Target (1, 1) maps to the
  // key pixel there and takes the source colour; its neighbours map to black pixels and must stay
  // untouched.
  FillTransPixels32(t, src, Rect(1, 1, 3, 3), Point(0, 0), i, 14);
  EXPECT_EQ(Px(t, 1, 1), 0xFF123456u);
  EXPECT_EQ(Px(t, 2, 1), 0u);
  EXPECT_EQ(Px(t, 1, 2), 0u);
}

TEST(PaintKernels, GlowGeometry) {
  // Each side reaches out by border minus margin, 10 - 4 = 6, hence 100 + 12 by 30 + 12, starting
  // at 50 - 6 and 80 - 6.
  const auto g = Acglow::GlowGeometry(Rect(50, 80, 150, 110), Rect(0, 0, 100, 30), 10, 10, 10, 10, 4);
  EXPECT_TRUE(g.Show);
  EXPECT_EQ(g.Width, 112);
  EXPECT_EQ(g.Height, 42);
  EXPECT_EQ(g.Left, 44);
  EXPECT_EQ(g.Top, 74);
  // A visible part starting 20 pixels in: the glow loses its left part.
  const auto cut = Acglow::GlowGeometry(Rect(0, 0, 100, 30), Rect(20, 0, 100, 30), 10, 10, 10, 10, 4);
  // The full glow would start at -6 and the visible part starts at 20, so 26 columns are cut.
  EXPECT_EQ(cut.CutLeft, 26);
  EXPECT_EQ(cut.Width, 112 - 26);
  EXPECT_EQ(cut.Left, 20);
  // A margin larger than the control and its borders: no window.
  EXPECT_FALSE(Acglow::GlowGeometry(Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), 1, 1, 1, 1, 4).Show);
}

}  // namespace

TEST(SmallSkinRect, CornersOfAThirdHalvedForASmallRectangle) {
  // Master bitmap with the image at (10, 5) .. (100, 35): three states of
  // 30 x 30, pieces of 10 x 10; every pixel its own colour.
  TacRaster master(110, 40, Acraster::pf32bit);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 110; ++x) master.Row32(y)[x] = TsColor{uint8_t(x), uint8_t(y), 200, 255};
  TacSkinImage img;
  img.Source = &master;
  img.SourceRect = Rect(10, 5, 100, 35);
  img.StateCount = 3;
  img.Usable = true;
  auto px = [&](int x, int y) { return master.Row32(y)[x].C(); };
  TacRaster t(25, 20, Acraster::pf32bit);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 25; ++x) t.Row32(y)[x] = TsColor::FromC(0xFF010101);
  // 15 x 13 is below two corners: left 7 and right 8 wide, top 6 and bottom 7 high.
  Salphagraph::DrawSmallSkinRect(t, Rect(2, 3, 17, 16), Acpaint::EmptyBG, img, 1);
  // State 1 starts one state width after the image's left edge, at 40. The right corner is 8 wide
  // and is taken from the state's right end, so it starts at 40 + 30 - 8 = 62.
  const int x0 = 10 + 30, rx = x0 + 30 - 8;
  EXPECT_EQ(t.Row32(3)[2].C(), px(x0, 5));
  EXPECT_EQ(t.Row32(3)[8].C(), px(x0 + 6, 5));  // last column of the left corner
  EXPECT_EQ(t.Row32(3)[9].C(), px(rx, 5));      // first of the right corner
  EXPECT_EQ(t.Row32(3)[16].C(), px(rx + 7, 5));
  EXPECT_EQ(t.Row32(15)[16].C(), px(rx + 7, 34));  // bottom-right: the image's last row
  EXPECT_EQ(t.Row32(9)[2].C(), px(x0, 28));        // bottom corner starts 7 rows up
  EXPECT_EQ(t.Row32(8)[2].C(), px(x0, 10));        // top corner's last row
  // These four points lie one pixel outside the rectangle on the left, right, bottom and top.
  for (auto [x, y] : {std::pair{1, 3}, {17, 3}, {2, 16}, {2, 2}}) EXPECT_EQ(t.Row32(y)[x].C(), 0xFF010101u);
  // An image with its own bitmap is not drawn here.
  img.OwnBitmap = true;
  TacRaster u(25, 20, Acraster::pf32bit);
  Salphagraph::DrawSmallSkinRect(u, Rect(2, 3, 17, 16), Acpaint::EmptyBG, img, 1);
  EXPECT_EQ(u.Row32(3)[2].C(), 0u);
}

}  // namespace paintkernels_test
