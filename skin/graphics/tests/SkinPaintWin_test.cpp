// The Windows half of the skin painters under Wine: regions built from run
// lists equal the run model point by point, the GDI plan executor equals
// the portable one, and the system check box is centred with the size
// measured from OBM_CHECKBOXES.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "skin/graphics/SbordersWin.h"
#include "skin/graphics/acSkinImages.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skintest/WinBitmaps.h"

namespace {

constexpr uint32_t Key = 0x00FF00FF;

// A skin image of states side by side, each pixel its own colour; key
// pixels where keyAt says so (in the state's coordinates).
struct Image {
  std::unique_ptr<TBitmap> bmp;
  TacRaster raster;
  TacSkinImage img;
};

template <class F>
Image MakeImage(int w, int h, int states, int border, int paintMode, F keyAt) {
  Image s;
  s.bmp.reset(Acraster::NewBmp32(w * states, h));
  s.raster = Acraster::RasterOf(s.bmp.get());
  for (int st = 0; st < states; ++st)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        s.raster.Row32(y)[st * w + x] =
            keyAt(x, y) ? TsColor::FromC(Key)
                        : TsColor{uint8_t(40 + 60 * st), uint8_t(y * 7), uint8_t(x * 5), 255};
  s.img.Source = &s.raster;
  s.img.OwnBitmap = true;
  s.img.SourceRect = Rect(0, 0, w * states, h);
  s.img.StateCount = states;
  s.img.PaintMode = paintMode;
  s.img.BorderLeft = s.img.BorderTop = s.img.BorderRight = s.img.BorderBottom = border;
  s.img.CornerKey = 1;
  s.img.Usable = true;
  return s;
}

// A picture of the paint script (testing/paint/make_paint_images.py) in a
// 32-bit DIB, as an image with its own bitmap.
Image LoadImage(const std::string& name, int states, int border, int paintMode) {
  Image s;
  std::ifstream f(std::string(MX_PAINT_IMAGES) + "/" + name, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  if (bytes.empty()) {
    ADD_FAILURE() << "missing test image " << name;
    return s;
  }
  const auto decoded = Acskinimages::DefaultDecoder().DecodeBmp(bytes.data(), bytes.size());
  s.bmp.reset(Acraster::NewBmp32(decoded->Width(), decoded->Height()));
  s.raster = Acraster::RasterOf(s.bmp.get());
  for (int y = 0; y < decoded->Height(); ++y)
    for (int x = 0; x < decoded->Width(); ++x) s.raster.Row32(y)[x] = decoded->Row32(y)[x];
  s.img.Source = &s.raster;
  s.img.OwnBitmap = true;
  s.img.SourceRect = Rect(0, 0, decoded->Width(), decoded->Height());
  s.img.StateCount = states;
  s.img.PaintMode = paintMode;
  s.img.BorderLeft = s.img.BorderTop = s.img.BorderRight = s.img.BorderBottom = border;
  s.img.Usable = true;
  return s;
}

void ExpectSameAsRuns(HRGN rgn, const TAOR& runs, int w, int h, const char* what) {
  ASSERT_TRUE(rgn) << what;
  int differences = 0;
  for (int y = -1; y <= h; ++y)
    for (int x = -1; x <= w; ++x)
      if (bool(PtInRegion(rgn, x, y)) != Sgraphutils::PtInRunRegion(runs, w, h, x, y) && ++differences < 5)
        ADD_FAILURE() << what << ": region and runs differ at " << x << "," << y;
}

}  // namespace

TEST(SkinRegions, HandlesEqualTheRunModel) {
  // Key pixels: a diagonal cut in every corner, plus single pixels.
  auto cut = [](int x, int y) {
    const int cx = x < 10 ? x : 29 - x, cy = y < 10 ? y : 29 - y;
    return cx + cy < 4 || (cx == 6 && cy == 1);
  };
  Image im = MakeImage(30, 30, 2, 10, 0, cut);
  for (auto [w, h] : {std::pair{30, 30}, {200, 80}, {45, 31}}) {
    const TAOR runs = Sgraphutils::RgnRunsForMask(im.img, w, h);
    ASSERT_FALSE(runs.empty());
    HRGN rgn = Sgraphutils::GetRgnForMask(im.img, w, h);
    ExpectSameAsRuns(rgn, runs, w, h, "mask");
    DeleteObject(rgn);
  }

  // A bitmap's key pixels: three in a row, one in the last column, a whole row.
  auto bmp = skintest::Filled32(12, 5, 0xFF336699);
  TacRaster r = Acraster::RasterOf(bmp.get());
  for (int x : {2, 3, 4}) r.Row32(0)[x] = TsColor::FromC(Key);
  r.Row32(1)[11] = TsColor::FromC(Key);
  for (int x = 0; x < 12; ++x) r.Row32(3)[x] = TsColor::FromC(Key);
  TAOR runs;
  Sgraphutils::AddRgnBmp(runs, r, TsColor::FromC(Key));
  EXPECT_EQ(runs.size(), 3u);
  HRGN rgn = nullptr;
  Sgraphutils::GetRgnFromBmp(rgn, bmp.get(), TColor(Key));
  ExpectSameAsRuns(rgn, runs, 12, 5, "bitmap");
  DeleteObject(rgn);

  // No key pixel in the corners: no region at all.
  Image plain = MakeImage(30, 30, 1, 10, 0, [](int, int) { return false; });
  EXPECT_EQ(Sgraphutils::GetRgnForMask(plain.img, 100, 50), nullptr);
}

TEST(SkinRegions, BorderPainterCutsTheCornersFromTheRegion) {
  auto cut = [](int x, int y) {
    const int cx = x < 8 ? x : 23 - x, cy = y < 8 ? y : 23 - y;
    return cx + cy < 3;
  };
  Image im = MakeImage(24, 24, 1, 8, 0, cut);
  auto bmp = skintest::Filled32(101, 50, 0xFF000000);
  // Copied from a named view: initialised or moved from it, the raster
  // would be the view itself.
  const TacRaster view = Acraster::RasterOf(bmp.get());
  TacRaster copy;
  copy = view;
  TAOR runs;
  Sborders::PaintRgnBorder(copy, &runs, false, im.img, 0);
  ASSERT_FALSE(runs.empty());
  HRGN rgn = CreateRectRgn(0, 0, 101, 50);
  Sborders::PaintRgnBorder(bmp.get(), rgn, false, im.img, 0);
  ExpectSameAsRuns(rgn, runs, 101, 50, "border");
  DeleteObject(rgn);
  // The painted pixels equal the portable painter's.
  TacRaster painted = Acraster::RasterOf(bmp.get());
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 101; ++x) ASSERT_EQ(painted.Row32(y)[x], copy.Row32(y)[x]) << x << "," << y;
}

TEST(SkinPlanExecutor, GdiCopiesEqualThePortableExecutor) {
  struct Case {
    int w, h, paintMode;
  } cases[] = {{300, 100, 0}, {40, 30, 0},   {13, 30, 0}, {300, 100, 1}, {60, 60, 1},
               {1, 9, 0},     {300, 100, 4}, {47, 33, 4}, {12, 30, 4},   {300, 100, 5},
               {90, 60, 5},   {25, 26, 5},   {27, 100, 1}};
  Image im = LoadImage("nine_plain.bmp", 3, 10, 0);  // three 30 x 30 states
  ASSERT_TRUE(im.bmp);
  int tiled = 0, stretched = 0;
  for (const Case& c : cases) {
    im.img.PaintMode = c.paintMode;
    const Salphagraph::TacNinePlan plan =
        Salphagraph::PlanSkinRect(im.img, Rect(0, 0, c.w, c.h), 1, false, false);
    auto expected = skintest::Filled32(c.w + 4, c.h + 4, 0xFF0A0B0C);  // sentinel round the target
    auto actual = skintest::Filled32(c.w + 4, c.h + 4, 0xFF0A0B0C);
    auto onBits = skintest::Filled32(c.w + 4, c.h + 4, 0xFF0A0B0C);
    for (const Salphagraph::TacPaintOp& op : plan.Ops) {
      tiled += op.Tiled && op.Kind == Salphagraph::TacCopyKind::Blit;
      stretched += op.Kind == Salphagraph::TacCopyKind::Stretch;
    }
    Salphagraph::TacNinePlan moved = plan;
    for (Salphagraph::TacPaintOp& op : moved.Ops)
      op.Target = Rect(op.Target.Left + 2, op.Target.Top + 2, op.Target.Right + 2, op.Target.Bottom + 2);
    TacRaster e = Acraster::RasterOf(expected.get());
    Salphagraph::RunPlan(moved, e, Acpaint::EmptyBG, im.img);
    Salphagraph::RunPlanGdi(moved, actual.get(), im.bmp->Canvas()->Handle(), Acpaint::EmptyBG, im.img);
    Salphagraph::RunPlanDC(moved, onBits.get(), im.bmp->Canvas()->Handle(), Acpaint::EmptyBG, im.img);
    int bad = 0;
    for (int y = 0; y < c.h + 4; ++y)
      for (int x = 0; x < c.w + 4; ++x) {
        if (skintest::Rgb(expected.get(), x, y) != skintest::Rgb(actual.get(), x, y) && ++bad < 4)
          ADD_FAILURE() << c.w << "x" << c.h << " mode " << c.paintMode << " differs at " << x << "," << y;
        if (skintest::Rgb(expected.get(), x, y) != skintest::Rgb(onBits.get(), x, y) && ++bad < 4)
          ADD_FAILURE() << c.w << "x" << c.h << " mode " << c.paintMode << " on the bits differs at " << x
                        << "," << y;
      }
  }
  // Both GDI paths ran.
  EXPECT_GT(tiled, 0);
  EXPECT_GT(stretched, 0);
}

TEST(SkinCheckBox, SystemGlyphCentredWithTheMeasuredSize) {
  HBITMAP h = LoadBitmapA(nullptr, MAKEINTRESOURCEA(0x7FF7));
  ASSERT_TRUE(h);
  BITMAP bm{};
  GetObjectA(h, sizeof bm, &bm);
  DeleteObject(h);
  const int cw = bm.bmWidth / 4, ch = bm.bmHeight / 3;
  EXPECT_EQ(Sgraphutils::SysCheckWidth(), cw);
  EXPECT_EQ(Sgraphutils::SysCheckHeight(), ch);

  for (TCheckBoxState state : {cbUnchecked, cbChecked, cbGrayed}) {
    auto bmp = skintest::Filled32(41, 30, 0xFF123456);
    TacBGRaster bg;
    bg.BackColor = 0x0000FF;  // red
    Sgraphutils::acDrawCheckGlyph(Rect(5, 7, 46, 37), state, true, bmp.get(), bg, nullptr, cw, ch);
    int l = 99, t = 99, r = -1, b = -1;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 41; ++x) {
        const uint32_t c = skintest::Rgb(bmp.get(), x, y);
        if (c == 0xFF0000 || c == 0x123456) continue;
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
      }
    // Moved to (0, 0) and centred in 41 x 30: the glyph rectangle starts
    // there; the system draws a square box of the smaller side inside it.
    const int side = std::min(cw, ch);
    EXPECT_EQ(l, (41 - cw) / 2) << state;
    EXPECT_EQ(t, (30 - ch) / 2) << state;
    EXPECT_EQ(r - l + 1, side) << state;
    EXPECT_EQ(b - t + 1, side) << state;
    // The background was put behind the glyph's column.
    EXPECT_EQ(skintest::Rgb(bmp.get(), 0, 0), 0xFF0000u);
    EXPECT_EQ(skintest::Rgb(bmp.get(), cw + 2, 0), 0x123456u);
  }

  // A skinned glyph lands at R.Left plus the centring offset.
  Image glyph = MakeImage(9, 7, 1, 0, 0, [](int, int) { return false; });
  auto bmp = skintest::Filled32(40, 30, 0xFF000000);
  Sgraphutils::acDrawCheckGlyph(Rect(4, 0, 34, 30), cbChecked, true, bmp.get(), Acpaint::EmptyBG, &glyph.img,
                                9, 7);
  const int gx = 4 + (30 - 9) / 2, gy = (30 - 7) / 2;
  EXPECT_EQ(skintest::At(bmp.get(), gx, gy).C() & 0xFFFFFF, glyph.raster.Row32(0)[0].C() & 0xFFFFFF);
  EXPECT_EQ(skintest::Rgb(bmp.get(), gx - 1, gy), 0u);
  EXPECT_EQ(skintest::Rgb(bmp.get(), gx + 9, gy), 0u);
}

namespace {

// Where a template maps target offset p (0 .. dst - 1) of one axis to the
// source: the near corner as it is, the far corner from the far end, the
// middle tiled (modulo) or stretched (nearest, exact at integer factors).
int TemplateSource(int p, int dst, int src, int nearSize, int farSize, bool stretched) {
  if (p < nearSize) return p;
  if (p >= dst - farSize) return src - (dst - p);
  const int mid = src - nearSize - farSize, dmid = dst - nearSize - farSize;
  const int q = p - nearSize;
  return nearSize + (stretched ? q * mid / dmid : q % mid);
}

}  // namespace

TEST(SkinTemplate, PaintControlByTemplateMapsEveryPixel) {
  auto source = skintest::Filled32(30, 24, 0);
  TacRaster s = Acraster::RasterOf(source.get());
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 30; ++x) s.Row32(y)[x] = TsColor{uint8_t(x * 8), uint8_t(y * 10), 77, 255};
  const TRect rs{2, 3, 29, 23};  // 27 x 20
  const TRect k{5, 4, 6, 3};     // middle 16 x 13
  for (bool stretched : {false, true}) {
    // Stretched: the middle twice as large (exact); tiled: any size.
    const TRect rt = stretched ? TRect{10, 5, 10 + 11 + 32, 5 + 7 + 26} : TRect{10, 5, 93, 52};
    auto target = skintest::Filled32(110, 70, 0xFF0A0B0C);
    const int mode = stretched ? 1 : 0;
    Sgraphutils::PaintControlByTemplate(target.get(), source.get(), rt, rs, k, k,
                                        TRect{mode, mode, mode, mode}, stretched, true);
    int bad = 0;
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 110; ++x) {
        uint32_t expected = 0x0A0B0C;
        if (x >= rt.Left && x < rt.Right && y >= rt.Top && y < rt.Bottom) {
          const int sx =
              rs.Left + TemplateSource(x - rt.Left, rt.Width(), rs.Width(), k.Left, k.Right, stretched);
          const int sy =
              rs.Top + TemplateSource(y - rt.Top, rt.Height(), rs.Height(), k.Top, k.Bottom, stretched);
          expected = s.Row32(sy)[sx].C() & 0xFFFFFF;
        }
        if (skintest::Rgb(target.get(), x, y) != expected && ++bad < 5)
          ADD_FAILURE() << (stretched ? "stretched" : "tiled") << " at " << x << "," << y;
      }
  }
}

TEST(SkinArrows, DownArrowInASixteenSquare) {
  auto bmp = skintest::Filled32(16, 16, 0xFFFFFFFF);
  Sgraphutils::DrawColorArrow(bmp->Canvas(), 0x0000FF, Rect(0, 0, 16, 16), 8);
  GdiFlush();
  // Rows 5..8: from x = 4 (8 pixels) down to x = 7..8 (2 pixels).
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int i = y - 5;
      const bool on = i >= 0 && i <= 3 && x >= 4 + i && x <= 11 - i;
      EXPECT_EQ(skintest::Rgb(bmp.get(), x, y), on ? 0xFF0000u : 0xFFFFFFu) << x << "," << y;
    }
  auto right = skintest::Filled32(16, 16, 0xFFFFFFFF);
  Sgraphutils::DrawColorArrow(right->Canvas(), 0x0000FF, Rect(0, 0, 16, 16), 4);
  Sgraphutils::DrawColorArrow(right->Canvas(), 0x00FF00, Rect(0, 0, 16, 16), 5);  // nothing
  GdiFlush();
  // x0 = 6, y0 = 5: column 6 + i covers rows 5 + i .. 11 - i.
  EXPECT_EQ(skintest::Rgb(right.get(), 6, 5), 0xFF0000u);
  EXPECT_EQ(skintest::Rgb(right.get(), 6, 11), 0xFF0000u);
  EXPECT_EQ(skintest::Rgb(right.get(), 9, 8), 0xFF0000u);
  EXPECT_EQ(skintest::Rgb(right.get(), 9, 7), 0xFFFFFFu);
  EXPECT_EQ(skintest::Rgb(right.get(), 10, 8), 0xFFFFFFu);
}
