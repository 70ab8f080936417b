// The painters' functions on bitmaps and DCs under Wine. Each bitmap form
// must leave exactly the pixels its raster form leaves on copies of the
// same pictures, and chosen pixels are computed from the pictures'
// description (testing/paint/make_paint_images.py), not from the painters.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/acSkinImages.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sConstPaint.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skintest/WinBitmaps.h"

namespace bmpforms {

// nine_masked_keys.bmp (and nine_keys.bmp without the mask): three states
// of 30 x 30; pixel (x, y) of state s is red 8 x, green 8 y, blue
// 60 + 60 s; in the 2 x 2 square at each corner the pixels with x + y even
// are the key colour (alpha 0 as the skin's BMP reader gives it); the mask
// below is the grey (0, 127, 255)[(7 x + 3 y) mod 3].
bool IsKey(int x, int y) {
  return (x < 2 || x >= 28) && (y < 2 || y >= 28) && (x + y) % 2 == 0;
}
TsColor StatePixel(int s, int x, int y) {
  if (IsKey(x, y)) return TsColor::FromC(0x00FF00FF);
  return TsColor{uint8_t(60 + 60 * s), uint8_t(8 * y), uint8_t(8 * x), 255};
}
uint8_t MaskGrey(int x, int y) {
  static const uint8_t g[3] = {0, 127, 255};
  return g[(7 * x + 3 * y) % 3];
}
// Pixel (px, py) of nine_masked_keys.bmp.
TsColor Masked(int px, int py) {
  return StatePixel(px / 30, px % 30, py);
}
// The soft picture (nine_soft.png's description, with the key corners):
// alpha min(255, 35 + 30 d), d the distance to the state's nearest edge.
TsColor Soft(int px, int py) {
  TsColor c = Masked(px, py);
  if (c.C() == 0x00FF00FF) return c;
  const int x = px % 30, d = std::min({x, 29 - x, py, 29 - py});
  c.A = uint8_t(std::min(255, 35 + 30 * d));
  return c;
}
// The target before each call (alpha 0, 255 and between) and the picture
// behind it.
TsColor Before(int x, int y) {
  return TsColor{uint8_t(200 - 3 * x), uint8_t(9 * y), uint8_t(7 * x), uint8_t((x * 37 + y * 11) % 5 * 60)};
}
TsColor Behind(int x, int y) {
  return TsColor{90, uint8_t(4 * y), uint8_t(3 * x), uint8_t(200 + y)};
}
constexpr int BgX = 5, BgY = 4;  // the target's origin in the picture behind

uint8_t Mix(int a, int b, int w) {  // ((a - b) w + b 256) shr 8
  return uint8_t(((a - b) * w + b * 256) >> 8);
}

// A copy of a bitmap's pixels for the raster forms (copied from a named
// view: a raster initialised or moved from the view would be the view).
TacRaster PixelsOf(TBitmap* b) {
  const TacRaster view = Acraster::RasterOf(b);
  TacRaster r;
  r = view;
  return r;
}

std::unique_ptr<TBitmap> Picture(int w, int h, TsColor (*pixel)(int, int)) {
  std::unique_ptr<TBitmap> b(Acraster::NewBmp32(w, h));
  TacRaster r = Acraster::RasterOf(b.get());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.Row32(y)[x] = pixel(x, y);
  return b;
}

// A picture of the paint script in a 32-bit DIB.
std::unique_ptr<TBitmap> ScriptPicture(const std::string& name) {
  std::ifstream f(std::string(MX_PAINT_IMAGES) + "/" + name, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  if (bytes.empty()) return nullptr;
  const auto decoded = Acskinimages::DefaultDecoder().DecodeBmp(bytes.data(), bytes.size());
  std::unique_ptr<TBitmap> b(Acraster::NewBmp32(decoded->Width(), decoded->Height()));
  TacRaster r = Acraster::RasterOf(b.get());
  for (int y = 0; y < decoded->Height(); ++y)
    for (int x = 0; x < decoded->Width(); ++x) r.Row32(y)[x] = decoded->Row32(y)[x];
  return b;
}

// The pictures of one case twice: as bitmaps and as rasters of their own.
struct OnBitmaps {
  TBitmap *T, *Masked, *Soft;
  TCacheInfo Ready, NotReady;
};
struct OnRasters {
  TacRaster T, Masked, Soft, Behind;
  TacBGRaster Ready, NotReady;
};

struct Case {
  const char* name;
  std::function<void(OnBitmaps&)> bitmaps;
  std::function<void(OnRasters&)> rasters;
  // Pixels of the result computed from the description: target point and
  // the pixel it must hold.
  std::function<std::vector<std::pair<TPoint, TsColor>>()> expected;
  bool rgbOnly = false;  // the expected pixels' alpha is not compared
};

TsColor Rgb(TsColor c, uint8_t a) {
  c.A = a;
  return c;
}

void EachEqualsItsRasterFormAndTheComputedPixels() {
  auto masked = ScriptPicture("nine_masked_keys.bmp");
  ASSERT_TRUE(masked) << "missing nine_masked_keys.bmp";
  ASSERT_EQ(skintest::At(masked.get(), 40, 10), Masked(40, 10));
  ASSERT_EQ(skintest::At(masked.get(), 30, 0).C(), 0x00FF00FFu);
  auto behind = Picture(60, 50, Behind);
  const TColor fill = 0x00336699;  // red 0x99, green 0x66, blue 0x33
  const TsColor fillPx{0x33, 0x66, 0x99, 0};

  const Case cases[] = {
      {"FillRect32 clipped to the bitmap",
       [](OnBitmaps& b) { Salphagraph::FillRect32(b.T, Rect(-5, -5, 13, 9), 0x336699, 77); },
       [](OnRasters& r) { Salphagraph::FillRect32(r.T, Rect(-5, -5, 13, 9), 0x336699, 77); },
       [] {
         return std::vector<std::pair<TPoint, TsColor>>{
             {{0, 0}, {0x33, 0x66, 0x99, 77}}, {{12, 8}, {0x33, 0x66, 0x99, 77}}, {{13, 0}, Before(13, 0)}};
       }},
      {"FillDCBorder32 bands",
       [](OnBitmaps& b) { Salphagraph::FillDCBorder32(b.T, Rect(3, 2, 35, 27), 4, 3, 2, 5, 0x102030); },
       [](OnRasters& r) { Salphagraph::FillDCBorder32(r.T, Rect(3, 2, 35, 27), 4, 3, 2, 5, 0x102030); },
       [] {
         const TsColor f{0x10, 0x20, 0x30, 255};
         return std::vector<std::pair<TPoint, TsColor>>{
             {{3, 2}, f},   {{6, 20}, f},           {{34, 10}, f},
             {{20, 26}, f}, {{7, 5}, Before(7, 5)}, {{32, 21}, Before(32, 21)}};
       }},
      {"StretchBltMask 1:1 through the mask",
       [](OnBitmaps& b) { Salphagraph::StretchBltMask(4, 5, 10, 6, 33, 2, 10, 6, b.T, b.Masked, 30, false); },
       [](OnRasters& r) { Salphagraph::StretchBltMask(4, 5, 10, 6, 33, 2, 10, 6, r.T, r.Masked, 30, false); },
       [] {
         std::vector<std::pair<TPoint, TsColor>> v;
         for (int i = 0; i < 6; ++i)
           for (int j = 0; j < 10; ++j) {
             const TsColor d = Before(4 + j, 5 + i), s = Masked(33 + j, 2 + i);
             const int m = MaskGrey(3 + j, 2 + i);
             v.push_back({{4 + j, 5 + i}, {Mix(d.B, s.B, m), Mix(d.G, s.G, m), Mix(d.R, s.R, m), 255}});
           }
         return v;
       }},
      {"StretchBltMask32 doubled",
       [](OnBitmaps& b) {
         Salphagraph::StretchBltMask32(4, 5, 20, 12, 33, 2, 10, 6, b.T, b.Masked, 30, false);
       },
       [](OnRasters& r) {
         Salphagraph::StretchBltMask32(4, 5, 20, 12, 33, 2, 10, 6, r.T, r.Masked, 30, false);
       },
       [] {
         std::vector<std::pair<TPoint, TsColor>> v;
         for (int i = 0; i < 12; ++i)
           for (int j = 0; j < 20; ++j) {
             TsColor d = Before(4 + j, 5 + i);
             const TsColor s = Masked(33 + j / 2, 2 + i / 2);
             const int m = MaskGrey(3 + j / 2, 2 + i / 2);
             if (m == 0) {
               d = Rgb(s, 255);
             } else if (m < 255) {
               const int k = std::min<int>(m, d.A);
               d = TsColor{
                   uint8_t((k * d.B + (255 - k) * s.B) >> 8), uint8_t((k * d.G + (255 - k) * s.G) >> 8),
                   uint8_t((k * d.R + (255 - k) * s.R) >> 8), std::max<uint8_t>(d.A, uint8_t(255 - m))};
             }
             v.push_back({{4 + j, 5 + i}, d});
           }
         return v;
       }},
      {"StretchBltMask filling with one half-masked pixel",
       [](OnBitmaps& b) { Salphagraph::StretchBltMask(2, 2, 10, 8, 34, 2, 1, 1, b.T, b.Masked, 30, true); },
       [](OnRasters& r) { Salphagraph::StretchBltMask(2, 2, 10, 8, 34, 2, 1, 1, r.T, r.Masked, 30, true); },
       [] {
         const TsColor s = Masked(34, 2);
         const int m = MaskGrey(4, 2);  // 127
         std::vector<std::pair<TPoint, TsColor>> v;
         for (TPoint p : {TPoint{2, 2}, TPoint{11, 9}, TPoint{6, 5}}) {
           const TsColor d = Before(p.X, p.Y);
           v.push_back({p, {Mix(d.B, s.B, m), Mix(d.G, s.G, m), Mix(d.R, s.R, m), d.A}});
         }
         v.push_back({{12, 9}, Before(12, 9)});
         return v;
       }},
      {"StretchBltMask without a mask copies",
       [](OnBitmaps& b) { Salphagraph::StretchBltMask(1, 1, 8, 8, 62, 3, 8, 8, b.T, b.Masked, 0, false); },
       [](OnRasters& r) { Salphagraph::StretchBltMask(1, 1, 8, 8, 62, 3, 8, 8, r.T, r.Masked, 0, false); },
       [] {
         return std::vector<std::pair<TPoint, TsColor>>{{{1, 1}, Masked(62, 3)}, {{8, 8}, Masked(69, 10)}};
       },
       true},
      {"CopyByMask by alpha, keys from the ready background",
       [](OnBitmaps& b) {
         Sgraphutils::CopyByMask(Rect(2, 3, 30, 25), Rect(30, 0, 58, 22), b.T, b.Soft, b.Ready, true);
       },
       [](OnRasters& r) {
         Sgraphutils::CopyByMask(Rect(2, 3, 30, 25), Rect(30, 0, 58, 22), r.T, &r.Soft, r.Ready, true);
       },
       [] {
         const TsColor d = Before(3, 3), s = Soft(31, 0);
         const int a = s.A;
         return std::vector<std::pair<TPoint, TsColor>>{
             {{2, 3}, Rgb(Behind(2 + BgX, 3 + BgY), 255)},
             {{3, 3},
              {Mix(s.B, d.B, a), Mix(s.G, d.G, a), Mix(s.R, d.R, a), uint8_t(d.A + a * (255 - d.A) / 255)}}};
       }},
      {"CopyByMask by alpha, background not ready: keys mix by alpha 0",
       [](OnBitmaps& b) {
         Sgraphutils::CopyByMask(Rect(2, 3, 30, 25), Rect(30, 0, 58, 22), b.T, b.Soft, b.NotReady, true);
       },
       [](OnRasters& r) {
         Sgraphutils::CopyByMask(Rect(2, 3, 30, 25), Rect(30, 0, 58, 22), r.T, &r.Soft, r.NotReady, true);
       },
       [] {
         return std::vector<std::pair<TPoint, TsColor>>{{{2, 3}, Before(2, 3)}};
       }},
      {"CopyBmp32 by alpha",
       [](OnBitmaps& b) {
         Sgraphutils::CopyBmp32(Rect(-3, 4, 27, 34), Rect(0, 0, 30, 30), b.T, b.Soft, b.Ready, true, clNone,
                                0, false);
       },
       [](OnRasters& r) {
         Sgraphutils::CopyBmp32(Rect(-3, 4, 27, 34), Rect(0, 0, 30, 30), r.T, &r.Soft, r.Ready, true, clNone,
                                0, false);
       },
       [] {
         const TsColor d = Before(0, 6), s = Soft(3, 2);
         return std::vector<std::pair<TPoint, TsColor>>{
             {{0, 6}, {Mix(s.B, d.B, s.A), Mix(s.G, d.G, s.A), Mix(s.R, d.R, s.A), std::max(d.A, s.A)}}};
       }},
      {"CopyBmp32 grey, blended, reflected",
       [](OnBitmaps& b) {
         Sgraphutils::CopyBmp32(Rect(2, 1, 32, 16), Rect(30, 0, 60, 30), b.T, b.Soft, b.Ready, true, 0x0080FF,
                                30, true);
       },
       [](OnRasters& r) {
         Sgraphutils::CopyBmp32(Rect(2, 1, 32, 16), Rect(30, 0, 60, 30), r.T, &r.Soft, r.Ready, true,
                                0x0080FF, 30, true);
       },
       nullptr},
      {"CopyTransBitmaps skips the key",
       [](OnBitmaps& b) { Sgraphutils::CopyTransBitmaps(b.T, b.Masked, 3, 3, TsColor::FromC(0xFF00FF)); },
       [](OnRasters& r) { Sgraphutils::CopyTransBitmaps(r.T, r.Masked, 3, 3, 0xFF00FF); },
       [] {
         return std::vector<std::pair<TPoint, TsColor>>{
             {{3, 3}, Before(3, 3)}, {{4, 3}, Masked(1, 0)}, {{39, 29}, Masked(36, 26)}};
       }},
      {"CopyTransRect, keys from the ready background",
       [](OnBitmaps& b) {
         Sgraphutils::CopyTransRect(b.T, b.Masked, 3, 2, Rect(28, 0, 33, 4), 0x00FF00FF, b.Ready, true);
       },
       [](OnRasters& r) {
         Sgraphutils::CopyTransRect(r.T, r.Masked, 3, 2, TacInclRect{28, 0, 33, 4}, 0x00FF00FF, r.Ready,
                                    true);
       },
       [] {
         return std::vector<std::pair<TPoint, TsColor>>{{{3, 2}, Behind(3 + BgX, 2 + BgY)},
                                                        {{4, 2}, Masked(29, 0)},
                                                        {{5, 2}, Behind(5 + BgX, 2 + BgY)},
                                                        {{8, 6}, Masked(33, 4)},
                                                        {{9, 6}, Before(9, 6)}};
       }},
      {"CopyTransRect, keys in the fill colour",
       [fill](OnBitmaps& b) {
         TCacheInfo ci = b.NotReady;
         ci.BackColor = fill;
         Sgraphutils::CopyTransRect(b.T, b.Masked, 3, 2, Rect(28, 0, 33, 4), 0x00FF00FF, ci, true);
       },
       [fill](OnRasters& r) {
         TacBGRaster bg = r.NotReady;
         bg.BackColor = fill;
         Sgraphutils::CopyTransRect(r.T, r.Masked, 3, 2, TacInclRect{28, 0, 33, 4}, 0x00FF00FF, bg, true);
       },
       [fillPx] {
         return std::vector<std::pair<TPoint, TsColor>>{{{3, 2}, fillPx}, {{4, 2}, Masked(29, 0)}};
       }},
      {"CopyTransRectA keeps alpha and skips the key",
       [](OnBitmaps& b) {
         Sgraphutils::CopyTransRectA(b.T, b.Soft, -1, 2, Rect(28, 0, 33, 4), 0xFF00FF, b.Ready);
       },
       [](OnRasters& r) {
         Sgraphutils::CopyTransRectA(r.T, r.Soft, -1, 2, TacInclRect{28, 0, 33, 4}, 0xFF00FF);
       },
       [] {
         return std::vector<std::pair<TPoint, TsColor>>{
             {{0, 2}, Soft(29, 0)}, {{1, 2}, Before(1, 2)}, {{4, 6}, Soft(33, 4)}};
       }},
      {"CopyChannel32, red of the whole bitmap",
       [](OnBitmaps& b) { Sgraphutils::CopyChannel32(b.T, b.Masked, 2); },
       [](OnRasters& r) { Sgraphutils::CopyChannel32(r.T, r.Masked, 2); },
       [] {
         TsColor p = Before(20, 10);
         p.R = Masked(20, 10).R;
         return std::vector<std::pair<TPoint, TsColor>>{{{20, 10}, p}};
       }},
      {"CopyChannel32, alpha of a rectangle",
       [](OnBitmaps& b) {
         Sgraphutils::CopyChannel32(b.T, b.Soft, 3, Rect(5, 5, 15, 15), Rect(40, 2, 50, 12));
       },
       [](OnRasters& r) {
         Sgraphutils::CopyChannel32(r.T, r.Soft, 3, Rect(5, 5, 15, 15), Rect(40, 2, 50, 12));
       },
       [] {
         TsColor p = Before(7, 8);
         p.A = Soft(42, 5).A;
         return std::vector<std::pair<TPoint, TsColor>>{{{7, 8}, p}, {{15, 8}, Before(15, 8)}};
       }},
      {"GrayScale", [](OnBitmaps& b) { Sgraphutils::GrayScale(b.T); },
       [](OnRasters& r) { Sgraphutils::GrayScale(r.T); },
       [] {
         const TsColor p = Before(10, 3);
         const uint8_t v = uint8_t((p.R + p.G + p.B) / 3);
         return std::vector<std::pair<TPoint, TsColor>>{{{10, 3}, {v, v, v, p.A}}};
       }},
      {"GrayScaleTrans leaves the key", [](OnBitmaps& b) { Sgraphutils::GrayScaleTrans(b.T, Before(10, 3)); },
       [](OnRasters& r) { Sgraphutils::GrayScaleTrans(r.T, Before(10, 3)); },
       [] {
         return std::vector<std::pair<TPoint, TsColor>>{{{10, 3}, Before(10, 3)}};
       }},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto target = Picture(40, 30, Before);
    auto maskedCopy = ScriptPicture("nine_masked_keys.bmp");
    auto soft = Picture(90, 30, Soft);
    OnBitmaps b{target.get(), maskedCopy.get(), soft.get(), {}, {}};
    b.Ready = TCacheInfo{behind.get(), BgX, BgY, 0xFF00FF, true};
    b.NotReady = TCacheInfo{nullptr, 0, 0, 0xFF00FF, false};
    OnRasters r{PixelsOf(target.get()),
                PixelsOf(maskedCopy.get()),
                PixelsOf(soft.get()),
                PixelsOf(behind.get()),
                {},
                {}};
    r.Ready = TacBGRaster{&r.Behind, BgX, BgY, 0xFF00FF, true};
    r.NotReady = TacBGRaster{nullptr, 0, 0, 0xFF00FF, false};
    c.bitmaps(b);
    c.rasters(r);
    const TacRaster t = Acraster::RasterOf(target.get());
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        if (t.Row32(y)[x] != r.T.Row32(y)[x] && ++wrong <= 3)
          ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << t.Row32(y)[x].C() << ", raster form "
                        << r.T.Row32(y)[x].C();
    if (!c.expected) continue;
    for (const auto& [p, want] : c.expected()) {
      TsColor got = t.Row32(p.Y)[p.X], w = want;
      if (c.rgbOnly) got.A = w.A = 0;
      EXPECT_EQ(got.C(), w.C()) << "at " << p.X << "," << p.Y;
    }
  }
}

void GlyphCellsByStateKindsAndTheOldOrderSwitch() {
  auto strip = ScriptPicture("nine_keys.bmp");  // three 30 x 30 cells
  ASSERT_TRUE(strip);
  struct Case {
    int count, state;
    bool enabled, down, oldOrder;
    TsDisabledGlyphKind kinds;
    int cell;  // the cell drawn; -1: nothing
    bool grey;
  } cases[] = {
      {3, 1, true, false, false, {}, 1, false},           // hot
      {3, 1, true, false, true, {}, 0, false},            // hot in the old order
      {3, 2, true, false, false, {}, 2, false},           // pressed
      {3, 2, true, true, false, {}, 1, false},            // pressed and down: no cell 3
      {3, 2, true, true, true, {}, 0, false},             // the same in the old order
      {3, 3, true, false, false, {}, 0, false},           // down with three cells
      {3, 1, false, false, false, {dgGrayed}, 0, false},  // disabled strips draw cell 0 as it is
      {3, 5, true, false, false, {}, -1, false},          // unknown state
      {1, 0, false, false, false, {dgGrayed}, 0, true},   // one glyph, disabled, grey
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " cells, state " << c.state
                                    << (c.enabled ? "" : ", disabled") << (c.oldOrder ? ", old order" : ""));
    auto target = Picture(40, 34, Before);
    TacRaster raster = PixelsOf(target.get());
    const TacRaster glyph = PixelsOf(strip.get());
    const TRect r = Rect(4, 2, 34, 32);
    Sconst::acOldGlyphsOrder = c.oldOrder;
    Sgraphutils::DrawGlyphEx(strip.get(), target.get(), r, c.count, c.enabled, c.kinds, c.state, 0, c.down,
                             false);
    Sconst::acOldGlyphsOrder = false;
    Sgraphutils::DrawGlyphEx(glyph, raster, r, c.count, c.enabled, c.kinds.Contains(dgGrayed),
                             c.kinds.Contains(dgBlended), c.state, 0, c.down, c.oldOrder);
    const TacRaster t = Acraster::RasterOf(target.get());
    for (int y = 0; y < 34; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(t.Row32(y)[x], raster.Row32(y)[x]) << x << "," << y;
    // The cell's middle pixel tells which cell was drawn.
    TsColor want = Before(19, 17);
    if (c.cell >= 0) want = Rgb(StatePixel(c.cell, 15, 15), 255);
    if (c.grey) {
      const TsColor s = StatePixel(0, 15, 15);
      const uint8_t v = uint8_t((s.R + s.G + s.B) / 3);
      want = TsColor{v, v, v, 255};
    }
    EXPECT_EQ(t.Row32(17)[19].C() & 0xFFFFFF, want.C() & 0xFFFFFF);
  }
  // A 4-bit glyph keeps the old order whatever the switch says: its hot
  // state draws cell 0. Its colours are the palette's nearest, so the
  // raster form of the same 4-bit picture says what cell 0 looks like.
  std::unique_ptr<TBitmap> four(ScriptPicture("nine_keys.bmp"));
  four->SetPixelFormat(Acraster::pf4bit);
  auto hot = Picture(40, 34, Before), normal = Picture(40, 34, Before);
  Sgraphutils::DrawGlyphEx(four.get(), hot.get(), Rect(4, 2, 34, 32), 3, true, {}, 1, 0, false, false);
  Sgraphutils::DrawGlyphEx(four.get(), normal.get(), Rect(4, 2, 34, 32), 3, true, {}, 0, 0, false, false);
  for (int y = 0; y < 34; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(skintest::At(hot.get(), x, y), skintest::At(normal.get(), x, y)) << x << "," << y;
}

void DcFillsAndFrameCopies() {
  auto dcOf = [](TBitmap* b) { return b->Canvas()->Handle(); };
  // FillDC: right and bottom exclusive, system colours converted, the DC's
  // brush back afterwards.
  auto a = skintest::Filled32(20, 12, 0xFF000000);
  HDC dc = dcOf(a.get());
  HGDIOBJ brushBefore = GetCurrentObject(dc, OBJ_BRUSH);
  Sgraphutils::FillDC(dc, Rect(2, 3, 7, 9), 0x00336699);
  Sgraphutils::FillDC(dc, Rect(10, 0, 12, 2), clBtnFace);
  GdiFlush();
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brushBefore);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(skintest::Rgb(a.get(), x, y), (x >= 2 && x < 7 && y >= 3 && y < 9) ? 0x996633u : 0u)
          << x << "," << y;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(skintest::Rgb(a.get(), 11, 1),
            uint32_t(GetRValue(face)) << 16 | GetGValue(face) << 8 | GetBValue(face));

  // FillDCBorder: the four bands, in their order; widths 0 fill nothing; a
  // top width of the whole height fills everything with the top band; an
  // upside-down band (top width 13 of 13 rows, bottom 1) fills nothing
  // below the rectangle.
  struct Frame {
    TRect r;
    int l, t, rr, b;
  } frames[] = {{Rect(1, 2, 19, 13), 3, 1, 2, 4},
                {Rect(1, 2, 19, 13), 0, 0, 0, 0},
                {Rect(1, 2, 19, 13), 0, 11, 0, 0},
                {Rect(2, 2, 20, 15), 1, 13, 1, 1}};
  for (const Frame& f : frames) {
    auto b = skintest::Filled32(22, 16, 0xFF000000);
    Sgraphutils::FillDCBorder(dcOf(b.get()), f.r, f.l, f.t, f.rr, f.b, 0x0000FF);
    GdiFlush();
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 22; ++x) {
        const bool inR = f.r.Contains(TPoint{x, y});
        const bool inner =
            x >= f.r.Left + f.l && x < f.r.Right - f.rr && y >= f.r.Top + f.t && y < f.r.Bottom - f.b;
        EXPECT_EQ(skintest::Rgb(b.get(), x, y), inR && !inner ? 0xFF0000u : 0u) << x << "," << y;
      }
  }

  // DrawRectangleOnDC: per ring the top and left lines in the first colour,
  // the right and bottom ones (corners included) in the second; the
  // rectangle comes back shrunk by the width and the width as 0.
  struct Raised {
    TRect r;
    Integer width;
  } raised[] = {{Rect(1, 2, 13, 11), 2}, {Rect(4, 4, 9, 8), 1}, {Rect(1, 2, 13, 11), 0}};
  for (const Raised& c : raised) {
    auto b = skintest::Filled32(16, 14, 0xFF000000);
    TRect r = c.r;
    Integer width = c.width;
    Sgraphutils::DrawRectangleOnDC(dcOf(b.get()), r, 0x0000FF, 0x00FF00, width);
    GdiFlush();
    EXPECT_EQ(r, (TRect{c.r.Left + c.width, c.r.Top + c.width, c.r.Right - c.width, c.r.Bottom - c.width}));
    EXPECT_EQ(width, 0);
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 16; ++x) {
        uint32_t want = 0;
        for (int ring = 0; ring < c.width; ++ring) {
          const int l = c.r.Left + ring, t = c.r.Top + ring, rr = c.r.Right - 1 - ring,
                    bb = c.r.Bottom - 1 - ring;
          if (x < l || x > rr || y < t || y > bb) continue;
          if (x == rr || y == bb)
            want = 0x00FF00;
          else if (x == l || y == t)
            want = 0xFF0000;
        }
        EXPECT_EQ(skintest::Rgb(b.get(), x, y), want) << x << "," << y;
      }
  }

  // BitBltBorder: only the frame of width n comes over, each band from the
  // same place relative to the source point.
  auto src = Picture(40, 30, Before);
  auto dst = skintest::Filled32(30, 20, 0xFF000000);
  Sgraphutils::BitBltBorder(dcOf(dst.get()), 3, 2, 20, 14, dcOf(src.get()), 10, 8, 3);
  GdiFlush();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool inRect = x >= 3 && x < 23 && y >= 2 && y < 16;
      const bool inner = x >= 6 && x < 20 && y >= 5 && y < 13;
      const uint32_t want = inRect && !inner ? Before(x - 3 + 10, y - 2 + 8).C() & 0xFFFFFF : 0;
      EXPECT_EQ(skintest::Rgb(dst.get(), x, y), want) << x << "," << y;
    }
}

void NewBitmapsFromImagesAndRotation() {
  // CreateBmp24 makes the same 32-bit bitmap as CreateBmp32.
  for (auto create : {&Sgraphutils::CreateBmp32, &Sgraphutils::CreateBmp24}) {
    std::unique_ptr<TBitmap> made(create(10, 5));
    EXPECT_EQ(made->PixelFormat(), Acraster::pf32bit);
    EXPECT_EQ(made->HandleType(), bmDIB);
    EXPECT_EQ(made->Width(), 10);
    EXPECT_EQ(made->Height(), 5);
  }
  // CreateBmpLike: size and format of the model, not its pixels.
  for (Acraster::TPixelFormat pf : {Acraster::pf32bit, Acraster::pf24bit, Acraster::pf8bit}) {
    auto model = skintest::Filled32(7, 3, 0xFF123456);
    model->SetPixelFormat(pf);
    std::unique_ptr<TBitmap> like(Sgraphutils::CreateBmpLike(model.get()));
    EXPECT_EQ(like->PixelFormat(), pf);
    EXPECT_EQ(like->Width(), 7);
    EXPECT_EQ(like->Height(), 3);
  }

  // LoadJpegOrBmp: a BMP file becomes a 32-bit bitmap of the file's pixels,
  // grey on request; a missing file clears the picture; always false.
  auto keys = ScriptPicture("nine_keys.bmp");
  ASSERT_TRUE(keys);
  const std::string file = std::string(MX_PAINT_IMAGES) + "/nine_keys.bmp";
  for (bool grey : {false, true}) {
    TPicture picture;
    EXPECT_FALSE(Sgraphutils::LoadJpegOrBmp(&picture, file, grey));
    ASSERT_TRUE(picture.Graphic());
    TBitmap* loaded = picture.Bitmap();
    EXPECT_EQ(loaded->PixelFormat(), Acraster::pf32bit);
    ASSERT_EQ(loaded->Width(), keys->Width());
    ASSERT_EQ(loaded->Height(), keys->Height());
    for (int y = 0; y < keys->Height(); y += 5)
      for (int x = 0; x < keys->Width(); x += 4) {
        TsColor want = skintest::At(keys.get(), x, y);
        if (grey) want.R = want.G = want.B = uint8_t((want.R + want.G + want.B) / 3);
        EXPECT_EQ(skintest::Rgb(loaded, x, y), want.C() & 0xFFFFFF) << x << "," << y;
      }
  }
  TPicture cleared;
  cleared.Bitmap()->SetSize(4, 4);
  EXPECT_FALSE(Sgraphutils::LoadJpegOrBmp(&cleared, file + ".missing.bmp", false));
  EXPECT_EQ(cleared.Graphic(), nullptr);

  // CreateAlphaBmp: the picture of the upper half with 255 minus the red of
  // the mask below as alpha; nothing for a rectangle without two rows.
  auto masked = ScriptPicture("nine_masked_keys.bmp");
  ASSERT_TRUE(masked);
  std::unique_ptr<TBitmap> alpha(Sgraphutils::CreateAlphaBmp(masked.get(), Rect(30, 0, 60, 60)));
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->Width(), 30);
  EXPECT_EQ(alpha->Height(), 30);
  for (int y = 0; y < 30; y += 7)
    for (int x = 0; x < 30; x += 3) {
      TsColor want = Masked(30 + x, y);
      want.A = uint8_t(255 - MaskGrey(x, y));
      EXPECT_EQ(skintest::At(alpha.get(), x, y), want) << x << "," << y;
    }
  EXPECT_EQ(Sgraphutils::CreateAlphaBmp(masked.get(), Rect(0, 0, 4, 1)), nullptr);

  // MakeRotated90 of a 3 x 2 bitmap; a 24-bit one gives nil and is still
  // freed when asked.
  auto pixel = [](int x, int y) { return TsColor{uint8_t(x), uint8_t(y), 7, uint8_t(10 * x + y)}; };
  for (bool clockwise : {true, false}) {
    TBitmap* b = Picture(3, 2, +pixel).release();
    std::unique_ptr<TBitmap> turned(Sgraphutils::MakeRotated90(b, clockwise, false));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->Width(), 2);
    EXPECT_EQ(turned->Height(), 3);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        const TPoint to = clockwise ? TPoint{1 - y, x} : TPoint{y, 2 - x};
        EXPECT_EQ(skintest::At(turned.get(), to.X, to.Y), pixel(x, y)) << x << "," << y;
      }
    ASSERT_TRUE(b);
    std::unique_ptr<TBitmap> again(Sgraphutils::MakeRotated90(b, clockwise, true));
    EXPECT_TRUE(again);
    EXPECT_EQ(b, nullptr);
  }
  TBitmap* b24 = new TBitmap;
  b24->SetPixelFormat(Acraster::pf24bit);
  b24->SetWidth(3);
  b24->SetHeight(2);
  EXPECT_EQ(Sgraphutils::MakeRotated90(b24, true, true), nullptr);
  EXPECT_EQ(b24, nullptr);
}

}  // namespace bmpforms

TEST(BitmapForms, EachEqualsItsRasterFormAndTheComputedPixels) {
  bmpforms::EachEqualsItsRasterFormAndTheComputedPixels();
}
TEST(BitmapForms, GlyphCellsByStateKindsAndTheOldOrderSwitch) {
  bmpforms::GlyphCellsByStateKindsAndTheOldOrderSwitch();
}
TEST(BitmapForms, DcFillsAndFrameCopies) {
  bmpforms::DcFillsAndFrameCopies();
}
TEST(BitmapForms, NewBitmapsFromImagesAndRotation) {
  bmpforms::NewBitmapsFromImagesAndRotation();
}
