// Texture tiling on canvases under Wine: the canvas forms paint what the
// raster forms paint, in every fill mode, onto 32- and 24-bit targets from
// top-down and bottom-up sources; the edge cases are checked against
// pixels computed here; pictures (bitmaps, JPEG) and masked images tile as
// whole tiles with the cut ones where they belong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "classlib/win/Jpeg.h"
#include "skin/graphics/sConstPaint.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skintest/WinBitmaps.h"

namespace {

constexpr uint32_t Paper = 0x00123456;  // what the target held before
const TRect None = Rect(-1, -1, -1, -1);

// Every source pixel has its own colour.
TsColor SourceColour(int x, int y) {
  return TsColor{uint8_t(x * 11 + 1), uint8_t(y * 12 + 3), 77, 255};
}

// A 20 x 20 source, its texture the 10 x 8 rectangle at (3, 2); rows stored
// top-down (a plain raster) or bottom-up (a DIB section).
class Texture {
 public:
  explicit Texture(bool bottomUp) {
    if (bottomUp) {
      bmp_.reset(Acraster::NewBmp32(20, 20));
      raster_ = Acraster::RasterOf(bmp_.get());
    } else {
      raster_ = TacRaster(20, 20, Acraster::pf32bit);
    }
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) raster_.Row32(y)[x] = SourceColour(x, y);
    img_.Source = &raster_;
    img_.SourceRect = Rect(3, 2, 13, 10);
    img_.StateCount = 1;
    img_.Usable = true;
  }
  const TacSkinImage& Image() const { return img_; }

 private:
  std::unique_ptr<TBitmap> bmp_;
  TacRaster raster_;
  TacSkinImage img_;
};

std::unique_ptr<TBitmap> Target(int w, int h, bool bits24) {
  if (!bits24) return skintest::Filled32(w, h, Paper);
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(TColor(0x563412));  // Paper as a TColor
  b->Canvas()->FillRect(Rect(0, 0, w, h));
  return b;
}

// RGB of a pixel of a 24- or 32-bit bitmap.
uint32_t RgbOf(const TacRaster& r, int x, int y) {
  if (r.PixelFormat() == Acraster::pf32bit) return r.Row32(y)[x].C() & 0xFFFFFF;
  const uint8_t* p = r.ScanLine(y) + 3 * x;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

TacRaster PaperRaster(int w, int h) {
  TacRaster r(w, h, Acraster::pf32bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.Row32(y)[x] = TsColor::FromC(Paper);
  return r;
}

// Compares the bitmap with the expectation (nullopt: the paper stays).
void ExpectPixels(TBitmap* b, const std::function<std::optional<uint32_t>(int, int)>& want,
                  const std::string& what) {
  GdiFlush();
  const TacRaster r = Acraster::RasterOf(b);
  int bad = 0;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) {
      const uint32_t w = want(x, y).value_or(Paper) & 0xFFFFFF;
      const uint32_t got = RgbOf(r, x, y);
      if (got != w && ++bad <= 3)
        ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << got << ", want " << w;
    }
}

uint32_t Src(int x, int y) {
  return SourceColour(x, y).C();
}

}  // namespace

TEST(TextureTiling, CanvasFormPaintsAndLeavesWhatTheRasterFormDoes) {
  const TRect areas[] = {Rect(0, 0, 100, 50), Rect(5, 3, 37, 29), Rect(-4, -3, 21, 17), Rect(2, 2, 9, 7)};
  for (const bool bottomUp : {false, true}) {
    const Texture tex(bottomUp);
    for (const bool bits24 : {false, true})
      for (int mode = fmTiled; mode <= fmDiscVertRight; ++mode)
        for (const TRect& area : areas) {
          const std::string what = "mode " + std::to_string(mode) + (bottomUp ? ", bottom-up" : "") +
                                   (bits24 ? ", 24-bit" : "") + ", area " + std::to_string(area.Left) + "," +
                                   std::to_string(area.Top) + "," + std::to_string(area.Right) + "," +
                                   std::to_string(area.Bottom);
          auto target = Target(104, 54, bits24);
          TRect onCanvas = area, onRaster = area;
          Sgraphutils::TileBitmap(target->Canvas(), onCanvas, nullptr, tex.Image(), mode);
          TacRaster expected = PaperRaster(104, 54);
          Sgraphutils::TileBitmap(expected, onRaster, tex.Image(), mode);
          EXPECT_EQ(onCanvas, onRaster) << what;
          ExpectPixels(
              target.get(), [&](int x, int y) { return expected.Row32(y)[x].C(); }, what);
          if (::testing::Test::HasFailure()) return;
        }
  }
}

TEST(TextureTiling, EdgeCasesPaintTheRightPixelsAndLeaveTheRest) {
  // Texture pixel (i, j) is source (3 + i, 2 + j); it is 10 x 8.
  struct Case {
    const char* name;
    int mode;
    TRect area;
    TRect rest;
    std::function<std::optional<uint32_t>(int, int)> want;
  };
  const Case cases[] = {
      {"tiled, two tiles wide", fmTiled, Rect(0, 0, 20, 8), None,
       [](int x, int y) -> std::optional<uint32_t> {
         if (x < 20 && y < 8) return Src(3 + x % 10, 2 + y);
         return std::nullopt;
       }},
      {"tiled, cut column and row", fmTiled, Rect(1, 1, 24, 18), None,
       [](int x, int y) -> std::optional<uint32_t> {
         if (x >= 1 && x < 24 && y >= 1 && y < 18) return Src(3 + (x - 1) % 10, 2 + (y - 1) % 8);
         return std::nullopt;
       }},
      {"tile row along the bottom", fmTileHorBtm, Rect(0, 0, 100, 50), Rect(0, 0, 100, 42),
       [](int x, int y) -> std::optional<uint32_t> {
         if (x < 100 && y >= 42 && y < 50) return Src(3 + x % 10, 2 + y - 42);
         return std::nullopt;
       }},
      {"stretched down the left", fmStretchVert, Rect(0, 0, 100, 50), Rect(10, 0, 100, 50),
       [](int x, int y) -> std::optional<uint32_t> {
         // Nearest source row to the centre of target row y, 8 rows over
         // 50; a centre on a boundary takes the upper row.
         if (x < 10 && y < 50) return Src(3 + x, 2 + ((2 * y + 1) * 8 - 1) / 100);
         return std::nullopt;
       }},
      {"full-height columns read below the texture", fmTiledHorz, Rect(0, 0, 25, 12), Rect(0, 8, 25, 12),
       [](int x, int y) -> std::optional<uint32_t> {
         if (x < 25 && y < 12) return Src(3 + x % 10, 2 + y);
         return std::nullopt;
       }},
      {"whole rows only", fmDisTiled, Rect(0, 0, 25, 20), None,
       [](int x, int y) -> std::optional<uint32_t> {
         if (x < 25 && y < 16) return Src(3 + x % 10, 2 + y % 8);
         return std::nullopt;
       }},
      {"stretched along the bottom", fmStretchHorBtm, Rect(0, 0, 40, 20), Rect(0, 0, 40, 12),
       [](int x, int y) -> std::optional<uint32_t> {
         if (x < 40 && y >= 12 && y < 20) return Src(3 + ((2 * x + 1) * 10 - 1) / 80, 2 + y - 12);
         return std::nullopt;
       }},
  };
  const Texture tex(true);
  for (const Case& c : cases) {
    auto target = Target(104, 54, false);
    TRect a = c.area;
    Sgraphutils::TileBitmap(target->Canvas(), a, nullptr, tex.Image(), c.mode);
    EXPECT_EQ(a, c.rest) << c.name;
    ExpectPixels(target.get(), c.want, c.name);
  }
}

TEST(TextureTiling, NoUsableTextureLeavesTargetAndRectangle) {
  TacSkinImage noSource;
  noSource.SourceRect = Rect(0, 0, 10, 8);
  const Texture tex(false);
  TacSkinImage empty = tex.Image();
  empty.SourceRect = Rect(3, 2, 3, 10);
  const TacRaster rgb(20, 20, Acraster::pf24bit);
  TacSkinImage notSkin = tex.Image();
  notSkin.Source = &rgb;
  for (const TacSkinImage* img : {&noSource, &empty, &notSkin}) {
    auto target = Target(30, 20, false);
    TRect a = Rect(0, 0, 30, 20);
    Sgraphutils::TileBitmap(target->Canvas(), a, nullptr, *img, fmTiled);
    EXPECT_EQ(a, Rect(0, 0, 30, 20));
    ExpectPixels(
        target.get(), [](int, int) { return std::nullopt; }, "no texture");
  }
}

TEST(PictureTiling, BitmapTilesCoverTheRectangleExactlyWhateverTheMode) {
  std::unique_ptr<TBitmap> pic(Acraster::NewBmp32(7, 5));
  TacRaster p = Acraster::RasterOf(pic.get());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) p.Row32(y)[x] = SourceColour(x, y);
  const Texture tex(false);
  for (const int mode : {int(fmTiled), int(fmStretchVert), int(fmTileHorBtm)}) {
    auto target = Target(30, 15, false);
    TRect a = Rect(2, 1, 23, 12);
    Sgraphutils::TileBitmap(target->Canvas(), a, pic.get(), tex.Image(), mode);
    EXPECT_EQ(a, None);
    ExpectPixels(
        target.get(),
        [](int x, int y) -> std::optional<uint32_t> {
          if (x >= 2 && x < 23 && y >= 1 && y < 12) return Src((x - 2) % 7, (y - 1) % 5);
          return std::nullopt;
        },
        "bitmap picture, mode " + std::to_string(mode));
  }
  // An empty picture gives way to the texture.
  TBitmap none;
  auto target = Target(30, 15, false);
  TRect a = Rect(0, 0, 30, 15);
  Sgraphutils::TileBitmap(target->Canvas(), a, &none, tex.Image(), fmTileHorBtm);
  EXPECT_EQ(a, Rect(0, 0, 30, 7));
}

TEST(PictureTiling, JpegIsDrawnRepeatedlyUnderAClipToTheRectangle) {
  std::ifstream f(std::filesystem::path(MX_TESTDATA_DIR) / "jpeg" / "red-blue-16x8.jpg", std::ios::binary);
  ASSERT_TRUE(f);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(bytes.data(), bytes.size());
  ASSERT_EQ(jpeg.Width(), 16);
  // One drawing of the picture as the reference of every tile.
  auto one = Target(16, 8, false);
  one->Canvas()->Draw(0, 0, &jpeg);
  GdiFlush();
  const TacRaster ref = Acraster::RasterOf(one.get());
  auto target = Target(40, 20, false);
  const TRect a = Rect(3, 2, 35, 15);
  Sgraphutils::TileBitmap(target->Canvas(), a, &jpeg);
  ExpectPixels(
      target.get(),
      [&](int x, int y) -> std::optional<uint32_t> {
        if (x >= 3 && x < 35 && y >= 2 && y < 15) return ref.Row32((y - 2) % 8)[(x - 3) % 16].C();
        return std::nullopt;
      },
      "jpeg");
  // The clip is gone afterwards.
  target->Canvas()->Brush()->SetColor(clWhite);
  target->Canvas()->FillRect(Rect(0, 0, 40, 20));
  GdiFlush();
  EXPECT_EQ(RgbOf(Acraster::RasterOf(target.get()), 0, 0), 0xFFFFFFu);
}

namespace {

// Three states of 10 x 8 with the mask below them (black: the picture
// shows).
struct MaskedImage {
  TacRaster raster{30, 16, Acraster::pf32bit};
  TacSkinImage img;
  MaskedImage() {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 30; ++x) raster.Row32(y)[x] = y < 8 ? SourceColour(x, y) : TsColor{0, 0, 0, 255};
    img.Source = &raster;
    img.SourceRect = Rect(0, 0, 30, 16);
    img.StateCount = 3;
    img.MaskKind = 1;
    img.Usable = true;
  }
};

}  // namespace

TEST(MaskedTiling, TiledDrawsWholeRowsAndTheCutColumnOnly) {
  const MaskedImage m;
  for (const bool bits24 : {false, true}) {
    auto target = Target(30, 20, bits24);
    TRect a = Rect(0, 0, 25, 16);
    Sgraphutils::TileMasked(target.get(), a, Acpaint::EmptyBG, m.img, fmTiled);
    EXPECT_EQ(a, None);
    // Tiles at x = 0 and 10, the cut one at 20; one row (8 < 16 - 8 is false).
    ExpectPixels(
        target.get(),
        [](int x, int y) -> std::optional<uint32_t> {
          if (x < 25 && y < 8) return Src(x % 10, y);
          return std::nullopt;
        },
        bits24 ? "masked, 24-bit target" : "masked");
  }
}

TEST(MaskedTiling, DisTiledFillsTheUncoveredRestAndStretchedDoesNothing) {
  const MaskedImage m;
  auto target = Target(30, 20, false);
  TRect a = Rect(0, 0, 25, 16);
  TacBGRaster bg = Acpaint::EmptyBG;
  bg.BackColor = 0x00C08040;  // TColor: red 0x40, green 0x80, blue 0xC0
  Sgraphutils::TileMasked(target.get(), a, bg, m.img, fmDisTiled);
  EXPECT_EQ(a, None);
  // Whole columns at 0 and 10, one row; the bottom strip from y = 8 and the
  // right strip from x = 20 take the fill colour.
  ExpectPixels(
      target.get(),
      [](int x, int y) -> std::optional<uint32_t> {
        if (x >= 25 || y >= 16) return std::nullopt;
        if (x < 20 && y < 8) return Src(x % 10, y);
        return 0x4080C0u;
      },
      "dis-tiled");

  auto untouched = Target(30, 20, false);
  TRect b = Rect(0, 0, 25, 16);
  Sgraphutils::TileMasked(untouched.get(), b, Acpaint::EmptyBG, m.img, fmStretched);
  EXPECT_EQ(b, Rect(0, 0, 25, 16));
  ExpectPixels(
      untouched.get(), [](int, int) { return std::nullopt; }, "stretched");
}

TEST(NearestStretch, PicksTheSystemsPixelsGrowingAndShrinking) {
  // Every size from 1 to 24 onto every size from 1 to 40, along a row and
  // down a column: the portable stretch and the system's COLORONCOLOR one.
  std::unique_ptr<TBitmap> src(Acraster::NewBmp32(24, 24));
  TacRaster s = Acraster::RasterOf(src.get());
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) s.Row32(y)[x] = TsColor{uint8_t(x), uint8_t(y), 9, 255};
  std::unique_ptr<TBitmap> gdi(Acraster::NewBmp32(40, 40));
  HDC dc = gdi->Canvas()->Handle();
  SetStretchBltMode(dc, COLORONCOLOR);
  int bad = 0;
  for (int sw = 1; sw <= 24; ++sw)
    for (int dw = 1; dw <= 40; ++dw)
      for (const bool vertical : {false, true}) {
        const TRect from = vertical ? Rect(3, 0, 4, sw) : Rect(0, 3, sw, 4);
        const TRect to = vertical ? Rect(0, 0, 1, dw) : Rect(0, 0, dw, 1);
        StretchBlt(dc, 0, 0, to.Right, to.Bottom, src->Canvas()->Handle(), from.Left, from.Top, from.Width(),
                   from.Height(), SRCCOPY);
        GdiFlush();
        TacRaster mine(40, 40, Acraster::pf32bit);
        Acpaint::StretchNearest(mine, to, s, from);
        const TacRaster g = Acraster::RasterOf(gdi.get());
        for (int k = 0; k < dw; ++k) {
          const int x = vertical ? 0 : k, y = vertical ? k : 0;
          if ((g.Row32(y)[x].C() & 0xFFFFFF) != (mine.Row32(y)[x].C() & 0xFFFFFF) && ++bad <= 5)
            ADD_FAILURE() << sw << " onto " << dw << (vertical ? " rows" : " columns") << ": pixel " << k;
        }
      }
}
