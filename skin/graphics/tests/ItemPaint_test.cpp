// Item backgrounds over rasters: what counts as known behind an item, the
// fast painter's plan, and the painted pixels against values worked out
// from the transparency, image share and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsItems.h"

namespace itempaint_test {

using namespace Sgraphutils;
using Salphagraph::TacItemLook;

namespace {

// TColor 0x00BBGGRR as red, green, blue.
struct Rgb {
  int r, g, b;
};
Rgb Of(TColor c) {
  return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}
Rgb At(const TacRaster& t, int x, int y) {
  const TsColor p = t.Row32(y)[x];
  return {p.R, p.G, p.B};
}
// share of a plus the rest of b, per channel.
Rgb Share(Rgb a, Rgb b, double share) {
  auto m = [share](int x, int y) { return int(std::lround(share * x + (1 - share) * y)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}
::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want ("
                                       << want.r << "," << want.g << "," << want.b << ")";
}

TacRaster FilledRgb(int w, int h, Rgb c) {
  TacRaster r(w, h, Acraster::pf32bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.Row32(y)[x] = TsColor{uint8_t(c.b), uint8_t(c.g), uint8_t(c.r), 255};
  return r;
}

// A background whose every pixel tells where it lies.
TacRaster Gradientish(int w, int h) {
  TacRaster r(w, h, Acraster::pf32bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.Row32(y)[x] = TsColor{77, uint8_t(y * 10), uint8_t(x * 10), 255};
  return r;
}

TacItemLook Look(TColor colour, int T, int I = 0, int G = 0) {
  TacItemLook l;
  l.Color = colour;
  l.Transparency = T, l.ImagePercent = I, l.GradientPercent = G;
  return l;
}

}  // namespace

TEST(ItemPaint, WhatLiesBehindAnItem) {
  TacRaster item = FilledRgb(4, 4, {0, 0, 0});
  TacRaster other = FilledRgb(4, 4, {0, 0, 0});
  struct Row {
    TacBGRaster bg;
    TacBehind want;
  } rows[] = {
      {{nullptr, 0, 0, 0xFF00FF, false}, TacBehind::Unknown},
      {{&other, 0, 0, 0xFF00FF, false}, TacBehind::Unknown},  // a bitmap not ready is nothing known
      {{nullptr, 0, 0, 0x00FF00, false}, TacBehind::Colour},
      {{nullptr, 0, 0, 0x00FF00, true}, TacBehind::Colour},  // ready without a bitmap: its colour
      {{nullptr, 0, 0, 0xFF00FF, true}, TacBehind::Unknown},
      {{&other, 0, 0, 0xFF00FF, true}, TacBehind::Ready},
      {{&item, 0, 0, 0, true}, TacBehind::Self},
  };
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(BehindOf(rows[i].bg, item), rows[i].want) << i;
}

TEST(ItemPaint, FastPlansOverTransparencyAndBackground) {
  using C = TacItemCombine;
  using F = TacItemFinish;
  const TColor K = 0x0000FF, back = 0x00FF00;
  struct Row {
    int T, I, G;
    TacBehind behind;
    C combine;
    uint8_t weight;  // PaintBlend
    F finish;
    TColor finishColour;  // FillColour
  } rows[] = {
      {0, 0, 0, TacBehind::Ready, C::Paint, 0, F::FillColour, K},
      {40, 0, 0, TacBehind::Colour, C::Paint, 0, F::FillColour, K},  // not ready: straight in
      {40, 0, 0, TacBehind::Unknown, C::Paint, 0, F::FillColour, K},
      {40, 0, 0, TacBehind::Ready, C::PaintBlend, 102, F::FillColour, K},
      {40, 40, 0, TacBehind::Self, C::PaintBlend, 102, F::BlendColour, K},
      {99, 0, 0, TacBehind::Ready, C::PaintBlend, 252, F::FillColour, K},
      {100, 0, 0, TacBehind::Ready, C::CopyBack, 0, F::FillColour, K},
      {100, 0, 0, TacBehind::Self, C::Keep, 0, F::FillColour, K},
      {100, 0, 0, TacBehind::Colour, C::Paint, 0, F::FillColour, back},  // shows the colour behind
      {100, 0, 0, TacBehind::Unknown, C::Paint, 0, F::FillColour, K},    // never the key colour
      {0, 60, 40, TacBehind::Ready, C::Paint, 0, F::Nothing, K},         // no shortcut, nothing more
      {0, 70, 40, TacBehind::Ready, C::Paint, 0, F::FillColour, K},      // above 100: filled
      {0, 30, 20, TacBehind::Ready, C::Paint, 0, F::BlendColour, K},
  };
  TsGradArray grad(1);
  for (const Row& r : rows) {
    TacItemLook l = Look(K, r.T, r.I, r.G);
    l.Gradient = &grad;
    const TacItemPlan p = PlanItemBGFast(l, r.behind, back);
    SCOPED_TRACE(::testing::Message() << r.T << " " << r.I << " " << r.G << " " << int(r.behind));
    EXPECT_EQ(p.Combine, r.combine);
    EXPECT_FALSE(p.Shortcut);
    if (p.Combine == C::PaintBlend) {
      EXPECT_EQ(p.BlendWeight, r.weight);
    }
    if (p.Combine == C::Paint || p.Combine == C::PaintBlend) {
      EXPECT_EQ(p.Finish, r.finish);
      if (r.finish == F::FillColour) {
        EXPECT_EQ(p.FinishColour, r.finishColour);
      }
      if (r.finish == F::BlendColour) {
        EXPECT_EQ(p.FinishPercent, r.I + r.G);
      }
    }
  }
}

// The plan of the full painter over T in {0, 40, 100}, every kind of
// background and plain, textured and gradient items.
TEST(ItemPaint, PlansOverTransparencyBackgroundAndLayers) {
  using C = TacItemCombine;
  using F = TacItemFinish;
  const TColor K = 0x0000FF, back = 0x00FF00;
  const TacBehind behinds[] = {TacBehind::Unknown, TacBehind::Colour, TacBehind::Ready, TacBehind::Self};
  const struct { int I, G; } layers[] = {{0, 0}, {40, 0}, {0, 30}, {40, 60}};
  TsGradArray grad(1);
  for (int T : {0, 40, 100})
    for (TacBehind b : behinds)
      for (auto [I, G] : layers) {
        TacItemLook l = Look(K, T, I, G);
        l.Gradient = &grad;
        const TacItemPlan p = Salphagraph::PlanItemBG(l, b, back);
        SCOPED_TRACE(::testing::Message() << T << " " << int(b) << " " << I << " " << G);
        C want;
        if (T == 0 || b == TacBehind::Unknown)
          want = C::Paint;
        else if (T == 100)
          want = b == TacBehind::Colour ? C::FillBack : b == TacBehind::Ready ? C::CopyBack : C::Keep;
        else if (b == TacBehind::Colour && I + G == 0)
          want = C::MixFill;
        else
          want = C::PaintBlend;
        ASSERT_EQ(p.Combine, want);
        if (want == C::FillBack) {
          EXPECT_EQ(p.FillColour, back);
        }
        // 40 % of the green behind, 60 % of the red item.
        if (want == C::MixFill) {
          EXPECT_EQ(p.FillColour, TColor(0x006699));
        }
        if (want == C::PaintBlend) {
          EXPECT_EQ(p.BlendWeight, 102);
        }
        if (want != C::Paint && want != C::PaintBlend) continue;
        EXPECT_EQ(p.Texture, I > 0);
        EXPECT_EQ(p.Gradient, G > 0);
        const F finish = I + G == 0 ? F::FillColour : I + G < 100 ? F::BlendColour : F::Nothing;
        EXPECT_EQ(p.Finish, finish);
        // The item's colour, also with T 40 over nothing.
        if (finish == F::FillColour) {
          EXPECT_EQ(p.FinishColour, K);
        }
      }
}

// Pixels of the full and the fast painter. The item bitmap is 12 x 10 and
// grey; R = (2, 1, 12, 7) reaches its right edge; P = (3, 2) and the
// background's offset (1, 1) put the pixel behind item pixel (x, y) at
// (x + 2, y + 2) of the background.
TEST(ItemPaint, PaintedPixels) {
  const Rgb grey{7, 7, 7};
  const TRect R = Rect(2, 1, 12, 7);
  const TPoint P{3, 2};
  const TColor K = 0x804020;  // red 0x20, green 0x40, blue 0x80
  TacRaster back = Gradientish(20, 16);
  TacRaster tex(2, 2, Acraster::pf32bit);
  const Rgb texel[4] = {{200, 100, 50}, {20, 40, 60}, {90, 180, 30}, {250, 250, 250}};
  for (int i = 0; i < 4; ++i)
    tex.Row32(i / 2)[i % 2] = TsColor{uint8_t(texel[i].b), uint8_t(texel[i].g), uint8_t(texel[i].r), 255};
  TacSkinImage texture;
  texture.Source = &tex;
  texture.SourceRect = Rect(0, 0, 2, 2);
  texture.StateCount = 1;
  texture.OwnBitmap = texture.Usable = true;

  enum Bg { Unknown, Green, Ready, Self };
  enum Want { BackPart, Item, Blend, Unchanged, MixGreen, TextureMix, GreenFill };
  struct Row {
    const char* what;
    bool fast;
    int T, I;
    Bg bg;
    Want want;
  } rows[] = {
      {"T 100 over a ready background: its part, no colour", false, 100, 0, Ready, BackPart},
      {"T 100 over itself: unchanged", false, 100, 0, Self, Unchanged},
      {"T 40 over a ready background: 40 % of it", false, 40, 0, Ready, Blend},
      {"T 40 over nothing known: the colour", false, 40, 0, Unknown, Item},
      {"T 40 over a colour: mixed", false, 40, 0, Green, MixGreen},
      {"T 100 over a colour: the colour behind", false, 100, 0, Green, GreenFill},
      {"I 40: the texture with 60 % colour", false, 0, 40, Ready, TextureMix},
      {"fast T 100 over a ready background", true, 100, 0, Ready, BackPart},
      {"fast T 40 over a ready background", true, 40, 0, Ready, Blend},
      {"fast T 100 over itself", true, 100, 0, Self, Unchanged},
      {"fast T 100 over a colour", true, 100, 0, Green, GreenFill},
      {"fast T 100 over nothing known: the colour", true, 100, 0, Unknown, Item},
      {"fast I 40", true, 0, 40, Unknown, TextureMix},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TacRaster item = FilledRgb(12, 10, grey);
    TacBGRaster bg;
    switch (r.bg) {
      case Unknown:
        bg = {nullptr, 0, 0, 0xFF00FF, false};
        break;
      case Green:
        bg = {nullptr, 0, 0, 0x00FF00, false};
        break;
      case Ready:
        bg = {&back, 1, 1, 0xFF00FF, true};
        break;
      case Self:
        bg = {&item, 0, 0, 0xFF00FF, true};
        break;
    }
    TacItemLook look = Look(K, r.T, r.I);
    if (r.I > 0) look.Texture = texture;
    if (r.fast)
      PaintItemBGFast(item, R, P, look, bg);
    else
      PaintItemBG(item, R, P, look, bg);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) {
        const Rgb got = At(item, x, y);
        if (!R.Contains(TPoint{x, y})) {
          ASSERT_TRUE(Near(got, grey, 0)) << x << "," << y;
          continue;
        }
        const Rgb behind = At(back, x + 2, y + 2);
        const Rgb t = texel[((y - R.Top) % 2) * 2 + (x - R.Left) % 2];
        switch (r.want) {
          case BackPart:
            ASSERT_TRUE(Near(got, behind, 0)) << x << "," << y;
            break;
          case Item:
            ASSERT_TRUE(Near(got, Of(K), 0)) << x << "," << y;
            break;
          case Unchanged:
            ASSERT_TRUE(Near(got, grey, 0)) << x << "," << y;
            break;
          case Blend:
            ASSERT_TRUE(Near(got, Share(behind, Of(K), 0.4), 1)) << x << "," << y;
            break;
          case MixGreen:
            ASSERT_TRUE(Near(got, Share(Of(0x00FF00), Of(K), 0.4), 1)) << x << "," << y;
            break;
          case GreenFill:
            ASSERT_TRUE(Near(got, Of(0x00FF00), 0)) << x << "," << y;
            break;
          case TextureMix:
            ASSERT_TRUE(Near(got, Share(t, Of(K), 0.4), 1)) << x << "," << y;
            break;
        }
      }
  }
}

// A masked texture tiled over the item last: opaque where its mask is
// black, the item where it is white, the background on key pixels.
TEST(ItemPaint, MaskedOverlayOverTheItem) {
  // 2 x 2 picture over its mask: (0, 0) key, (1, 0) opaque blue, row 1 left
  // opaque blue, right under a white mask.
  TacRaster src(2, 4, Acraster::pf32bit);
  const TsColor key{255, 0, 255, 0}, blue{200, 0, 0, 255}, black{0, 0, 0, 255}, white{255, 255, 255, 255};
  src.Row32(0)[0] = key, src.Row32(0)[1] = blue;
  src.Row32(1)[0] = blue, src.Row32(1)[1] = blue;
  src.Row32(2)[0] = black, src.Row32(2)[1] = black;
  src.Row32(3)[0] = black, src.Row32(3)[1] = white;
  TacSkinImage overlay;
  overlay.Source = &src;
  overlay.SourceRect = Rect(0, 0, 2, 4);
  overlay.StateCount = 1;
  overlay.MaskKind = 1;
  overlay.PaintMode = 10;
  overlay.OwnBitmap = overlay.Usable = true;
  TacRaster back = Gradientish(20, 16);
  TacRaster item = FilledRgb(8, 8, {7, 7, 7});
  const TColor K = 0x00A000;
  const TRect R = Rect(1, 1, 6, 6);  // 5 x 5: two whole tiles and a strip each way
  PaintItemBG(item, R, TPoint{4, 3}, Look(K, 0), TacBGRaster{&back, 0, 0, 0xFF00FF, true}, &overlay);
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const int lx = x - R.Left, ly = y - R.Top;
      const Rgb behind = At(back, x + 3, y + 2);
      Rgb want;
      if (lx >= 4 || ly >= 4)
        want = behind;  // the strips beyond whole tiles show the background
      else if (lx % 2 == 0 && ly % 2 == 0)
        want = behind;  // key pixel
      else if (lx % 2 == 1 && ly % 2 == 1)
        want = Of(K);  // white mask: the item (255/256 of it)
      else
        want = {0, 0, 200};
      EXPECT_TRUE(Near(At(item, x, y), want, 1)) << x << "," << y;
    }
}

}  // namespace itempaint_test
