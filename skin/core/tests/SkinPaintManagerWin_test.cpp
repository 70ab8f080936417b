// The painters by skin manager under Wine (in the skin core's test program,
// which loads the test skin ACTEST): the background question to parents that
// answer and to one that does not, painting "now" at the asked offset, the
// check box's size and fallback, and the glow image look-up.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "classlib/win/ExtCtrls.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/graphics/Sborders.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/acSkinImages.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skintest/SkinWinTest.h"

using namespace skintest;

namespace {

class SkinPaintManagerTest : public ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    ASSERT_GE(manager->GetSkinIndex("BUTTON"), 0);
    skinned = new TTestPanel(form);
    skinned->SkinData->SetSkinSection("TOOLBAR");
    skinned->SetBounds(5, 5, 120, 100);
    skinned->SetParent(form);
    plain = new TPanel(form);
    plain->SetBounds(140, 5, 120, 100);
    plain->SetColor(0x0000FF);  // red
    plain->SetParent(form);
    form->Show();
    Pump();
  }
  TTestPanel* skinned = nullptr;
  TPanel* plain = nullptr;
};

}  // namespace

TEST_F(SkinPaintManagerTest, BackgroundFromParentsThatAnswerAndOneThatDoesNot) {
  TacBGInfo info;
  EXPECT_TRUE(Sgraphutils::GetBGInfo(info, skinned, false));
  EXPECT_NE(info.Kind, btUnknown);

  TacBGInfo none;
  EXPECT_FALSE(Sgraphutils::GetBGInfo(none, plain, false));
  EXPECT_EQ(none.Kind, btFill);
  EXPECT_EQ(none.BackColor, TColor(0x0000FF));
  const TCacheInfo ci = Sgraphutils::BGInfoToCI(none);
  EXPECT_FALSE(ci.Ready);
  EXPECT_EQ(ci.BackColor, TColor(0x0000FF));

  // Painting now: the panel paints its Area, seen from Origin, into the DC.
  std::unique_ptr<TBitmap> target(Acraster::NewBmp32(60, 40));
  TacRaster t = Acraster::RasterOf(target.get());
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) t.Row32(y)[x] = TsColor::FromC(0xFF00FF00);
  TacBGInfo now;
  now.TargetDC = target->Canvas()->Handle();
  now.Origin = TPoint{20, 15};
  now.Area = TRect{4, 3, 30, 20};
  EXPECT_FALSE(Sgraphutils::GetBGInfo(now, plain, true));
  GdiFlush();
  t = Acraster::RasterOf(target.get());
  EXPECT_EQ(t.Row32(3)[4].C() & 0xFFFFFF, 0xFF0000u);  // inside Area: the panel's red
  EXPECT_EQ(t.Row32(19)[29].C() & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(t.Row32(2)[4].C() & 0xFFFFFF, 0x00FF00u);  // outside: untouched
  EXPECT_EQ(t.Row32(3)[30].C() & 0xFFFFFF, 0x00FF00u);
}

TEST_F(SkinPaintManagerTest, CheckBoxFallsBackToTheSystemGlyph) {
  // The test skin has no small check images.
  EXPECT_EQ(Sgraphutils::CheckWidth(manager), Sgraphutils::SysCheckWidth());
  EXPECT_EQ(Sgraphutils::CheckHeight(nullptr), Sgraphutils::SysCheckHeight());
  std::unique_ptr<TBitmap> bmp(Acraster::NewBmp32(40, 30));
  TCacheInfo ci;
  ci.BackColor = 0x00FF00;
  Sgraphutils::acDrawCheck(TRect{0, 0, 40, 30}, cbChecked, true, bmp.get(), ci, manager);
  TacRaster r = Acraster::RasterOf(bmp.get());
  EXPECT_EQ(r.Row32(0)[0].C() & 0xFFFFFF, 0x00FF00u);  // the background behind the glyph
  const int cx = (40 - Sgraphutils::SysCheckWidth()) / 2 + 3,
            cy = (30 - Sgraphutils::SysCheckHeight()) / 2 + 3;
  EXPECT_NE(r.Row32(cy)[cx].C() & 0xFFFFFF, 0u);  // the box itself
}

TEST_F(SkinPaintManagerTest, GlowImagesComeFromTheManager) {
  // The unit's entries as the start-up left them, for the tests after this.
  struct Keep {
    decltype(Acskincalls::Calls.GlowImage) glow = Acskincalls::Calls.GlowImage;
    decltype(Acskincalls::Calls.ManagerDestroying) destroying = Acskincalls::Calls.ManagerDestroying;
    ~Keep() {
      Acskincalls::Calls.GlowImage = glow;
      Acskincalls::Calls.ManagerDestroying = destroying;
    }
  } keep;
  Skinpaintmanager::Initialization();
  ASSERT_TRUE(Acskincalls::Calls.GlowImage);
  TacSkinImage image;
  ASSERT_TRUE(Acskincalls::Calls.GlowImage(manager, "BUTTON", "BORDERSMASK", image));
  EXPECT_EQ(image.BorderLeft, 3);
  EXPECT_EQ(image.StateCount, 3);
  EXPECT_FALSE(Acskincalls::Calls.GlowImage(manager, "BUTTON", "GLOW0", image));
  EXPECT_FALSE(Acskincalls::Calls.ManagerDestroying(manager));
  Skinpaintmanager::Finalization();
}

TEST_F(SkinPaintManagerTest, WebButtonTextIsUnderlinedOnlyWhileDrawnAndClipped) {
  TStringList extra;
  extra.Add("[WEBBUTTON]");
  extra.Add("FONTCOLOR=0x00FF0000");
  extra.Add("HOTFONTCOLOR=0x00FF0000");
  manager->SetCommonSections(&extra);
  ASSERT_GE(manager->FixedIndexes.WebButtonSection, 0);
  auto* link = new TTestPanel(form);
  link->SkinData->SetSkinSection("WEBBUTTON");
  link->SetBounds(10, 120, 80, 30);
  link->SetParent(form);
  Pump();
  ASSERT_EQ(link->SkinData->SectionIndex, manager->FixedIndexes.WebButtonSection);

  auto draw = [&](bool hot, TRect a) {
    std::unique_ptr<TBitmap> bmp(Acraster::NewBmp32(90, 40));
    TacRaster r = Acraster::RasterOf(bmp.get());
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 90; ++x) r.Row32(y)[x] = TsColor::FromC(0xFFFFFFFF);
    bmp->Canvas()->Font()->SetName("Arial");
    bmp->Canvas()->Font()->SetHeight(-16);
    bmp->Canvas()->Font()->SetStyle(TFontStyles{fsBold});
    Sgraphutils::WriteTextEx(bmp->Canvas(), "Link", true, a, DT_LEFT | DT_TOP | DT_SINGLELINE, link->SkinData,
                             hot);
    EXPECT_EQ(bmp->Canvas()->Font()->Style(), TFontStyles{fsBold});  // style as before
    GdiFlush();
    return bmp;
  };
  auto lowest = [](TBitmap* b) {
    TacRaster r = Acraster::RasterOf(b);
    int low = -1;
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x)
        if ((r.Row32(y)[x].C() & 0xFFFFFF) != 0xFFFFFF) low = y;
    return low;
  };
  auto plainText = draw(false, TRect{4, 4, 86, 36});
  auto hotText = draw(true, TRect{4, 4, 86, 36});
  EXPECT_GT(lowest(hotText.get()), lowest(plainText.get()));  // the underline below the letters
  // Clipped to the rectangle: nothing right of column 20 or below row 12.
  auto clipped = draw(true, TRect{4, 4, 20, 12});
  TacRaster c = Acraster::RasterOf(clipped.get());
  int inside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 90; ++x)
      if ((c.Row32(y)[x].C() & 0xFFFFFF) != 0xFFFFFF) {
        EXPECT_TRUE(x >= 4 && x < 20 && y >= 4 && y < 12) << x << "," << y;
        ++inside;
      }
  EXPECT_GT(inside, 0);
}

TEST_F(SkinPaintManagerTest, FastBorderAnswersTheClientRectangle) {
  auto* edit = new TTestPanel(form);
  edit->SkinData->SetSkinSection("EDIT");  // a masked border image, borders from the skin
  edit->SetBounds(10, 110, 60, 24);
  edit->SetParent(form);
  Pump();
  ASSERT_TRUE(manager->IsValidImgIndex(edit->SkinData->BorderMaskIndex));
  const TsMaskData& md = manager->Images[size_t(edit->SkinData->BorderMaskIndex)];
  const TRect r{0, 0, 60, 24};
  EXPECT_EQ(Sborders::PaintBorderFast(nullptr, r, 0, edit->SkinData, 0),
            (TRect{md.BorderLeft, md.BorderTop, 60 - md.BorderRight, 24 - md.BorderBottom}));
  EXPECT_EQ(Sborders::PaintBorderFast(nullptr, r, 5, edit->SkinData, 0), (TRect{5, 5, 55, 19}));

  // Without a border image: R shrunk by A, the frame filled on the DC.
  auto* bare = new TTestPanel(form);
  bare->SkinData->SetSkinSection("CLEARTEST_NONE");
  bare->SetBounds(80, 110, 40, 20);
  bare->SetParent(form);
  Pump();
  bare->SkinData->BorderMaskIndex = -1;
  std::unique_ptr<TBitmap> dc(Acraster::NewBmp32(40, 20));
  EXPECT_EQ(Sborders::PaintBorderFast(dc->Canvas()->Handle(), TRect{0, 0, 40, 20}, 4, bare->SkinData, 0),
            (TRect{4, 4, 36, 16}));
  GdiFlush();
  TacRaster t = Acraster::RasterOf(dc.get());
  const uint32_t frame = t.Row32(0)[0].C() & 0xFFFFFF;
  EXPECT_NE(frame, 0u);
  EXPECT_EQ(t.Row32(3)[20].C() & 0xFFFFFF, frame);  // inside the frame of 4
  EXPECT_EQ(t.Row32(10)[38].C() & 0xFFFFFF, frame);
  EXPECT_EQ(t.Row32(10)[20].C() & 0xFFFFFF, 0u);  // the client is left alone
}

namespace {

// A picture of testing/paint/make_paint_images.py, decoded as a skin's.
std::shared_ptr<TacRaster> LoadPaintImage(const std::string& name) {
  std::ifstream f(std::string(MX_PAINT_IMAGES) + "/" + name, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  if (bytes.empty()) return nullptr;
  return Acskinimages::DefaultDecoder().DecodeBmp(bytes.data(), bytes.size());
}

// The script's key corners: in the 2 x 2 square at each corner of a w x h
// state, the pixels with x + y even.
bool ScriptKey(int x, int y, int w, int h) {
  return (x < 2 || x >= w - 2) && (y < 2 || y >= h - 2) && (x + y) % 2 == 0;
}

}  // namespace

TEST_F(SkinPaintManagerTest, UpdateCornersGivesOnlyTheAskedCornersTheirBackground) {
  // Own border image: three 30 x 30 states with key corners over their
  // mask, borders 3.
  TsMaskData md;
  md.Bitmap = LoadPaintImage("nine_masked_keys.bmp");
  ASSERT_TRUE(md.Bitmap);
  ASSERT_EQ(md.Bitmap->Width(), 90);
  ASSERT_EQ(md.Bitmap->Height(), 60);
  md.SourceRect = TRect{0, 0, 90, 60};
  md.StateCount = 3;
  md.MaskKind = 1;
  md.BorderLeft = md.BorderTop = md.BorderRight = md.BorderBottom = 3;
  md.Owner = manager;
  manager->Images.push_back(md);
  plain->SetColor(0x00FF00);  // green: the background the corners get
  auto* ctl = new TTestPanel(plain);
  ctl->SetBounds(5, 5, 40, 20);
  ctl->SetParent(plain);
  Pump();
  ctl->SkinData->BorderMaskIndex = Integer(manager->Images.size()) - 1;
  Scommondata::InitCacheBmp(ctl->SkinData);
  TBitmap* cache = ctl->SkinData->CacheBitmap;
  ASSERT_TRUE(cache);
  cache->SetPixelFormat(pf32bit);
  cache->SetSize(40, 20);
  const int W = 40, H = 20, B = 3;
  struct Case {
    int state;
    TsCorners asked;
  } cases[] = {{0, TsCorners{scRightTop, scLeftTop}}, {1, TsCorners{scRightBottom}}, {2, TsCorners{}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.state);
    TacRaster c = Acraster::RasterOf(cache);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) c.Row32(y)[x] = TsColor::FromC(0xFF123456);
    Salphagraph::UpdateCorners(ctl->SkinData, k.state, k.asked);
    c = Acraster::RasterOf(cache);
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool left = x < B, right = x >= W - B, top = y < B, bottom = y >= H - B;
        const bool asked = (left && top && k.asked.Contains(scLeftTop)) ||
                           (left && bottom && k.asked.Contains(scLeftBottom)) ||
                           (right && top && k.asked.Contains(scRightTop)) ||
                           (right && bottom && k.asked.Contains(scRightBottom));
        // The corner's pixel in the state: far corners from the state's far end.
        const int sx = left ? x : 30 - (W - x), sy = top ? y : 30 - (H - y);
        // A restored pixel takes the parent's colour, its top byte (0) as alpha.
        const uint32_t want = asked && ScriptKey(sx, sy, 30, 30) ? 0x0000FF00u : 0xFF123456u;
        if (c.Row32(y)[x].C() != want && ++wrong <= 4)
          ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << c.Row32(y)[x].C() << " instead of "
                        << want;
      }
    EXPECT_EQ(wrong, 0);
  }
  manager->Images.pop_back();
  ctl->SkinData->BorderMaskIndex = -1;
}

TEST_F(SkinPaintManagerTest, ItemsWithAlphaBySection) {
  TStringList extra;
  for (const char* l : {"[CLEAR100]", "TRANSPARENCY=100", "[RED40]", "TRANSPARENCY=40", "COLOR=0x000000FF"})
    extra.Add(l);
  manager->SetCommonSections(&extra);
  const Integer clear = manager->GetSkinIndex("CLEAR100"), red = manager->GetSkinIndex("RED40");
  ASSERT_GE(clear, 0);
  ASSERT_GE(red, 0);
  // Transparency 100 over the whole bitmap: every pixel 0.
  auto whole = [] {
    std::unique_ptr<TBitmap> b(Acraster::NewBmp32(12, 8));
    TacRaster r = Acraster::RasterOf(b.get());
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 12; ++x) r.Row32(y)[x] = TsColor::FromC(0xFF336699);
    return b;
  };
  auto a = whole();
  Salphagraph::PaintItem32(clear, true, 0, TRect{0, 0, 12, 8}, TPoint{0, 0}, a.get(), manager);
  EXPECT_EQ(Acraster::RasterOf(a.get()).Row32(3)[5].C(), 0u);
  // Transparency 40 over an empty bitmap, an item smaller than the bitmap:
  // red with alpha 153, not premultiplied.
  std::unique_ptr<TBitmap> e(Acraster::NewBmp32(12, 8));
  Salphagraph::PaintItem32(red, true, 0, TRect{1, 1, 11, 7}, TPoint{0, 0}, e.get(), manager);
  const TsColor p = Acraster::RasterOf(e.get()).Row32(3)[5];
  EXPECT_EQ(p.A, 153);
  EXPECT_EQ(p.R, 255);
  EXPECT_EQ(p.G, 0);
  EXPECT_EQ(Acraster::RasterOf(e.get()).Row32(0)[0].C(), 0u);  // outside R
  // An invalid section paints nothing.
  auto b = whole();
  Salphagraph::PaintItem32(-1, true, 0, TRect{0, 0, 12, 8}, TPoint{0, 0}, b.get(), manager);
  EXPECT_EQ(Acraster::RasterOf(b.get()).Row32(3)[5].C(), 0xFF336699u);
}

TEST_F(SkinPaintManagerTest, TexturesComeFromTheMasterBitmapOfTheImagesManager) {
  const TacRaster& master = *manager->Tables.MasterBitmap;
  ASSERT_GE(master.Width(), 15);
  ASSERT_GE(master.Height(), 13);
  TsMaskData md;
  md.SourceRect = TRect{5, 5, 15, 13};  // 10 x 8 of the master bitmap
  md.StateCount = 1;
  md.Owner = manager;
  std::unique_ptr<TBitmap> bmp(Acraster::NewBmp32(30, 20));
  TRect a{0, 0, 25, 20};
  Sgraphutils::TileBitmap(bmp->Canvas(), a, nullptr, md, fmTiled);
  EXPECT_EQ(a, (TRect{-1, -1, -1, -1}));
  const TacRaster t = Acraster::RasterOf(bmp.get());
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 25; ++x)
      ASSERT_EQ(t.Row32(y)[x].C() & 0xFFFFFF, master.Row32(5 + y % 8)[5 + x % 10].C() & 0xFFFFFF)
          << x << "," << y;
  // Without a manager there is no master bitmap: nothing is drawn or cut.
  md.Owner = nullptr;
  std::unique_ptr<TBitmap> untouched(Acraster::NewBmp32(30, 20));
  a = TRect{0, 0, 25, 20};
  Sgraphutils::TileBitmap(untouched->Canvas(), a, nullptr, md, fmTileHorBtm);
  TCacheInfo ci;
  Sgraphutils::TileMasked(untouched.get(), a, ci, md, fmTiled);
  EXPECT_EQ(a, (TRect{0, 0, 25, 20}));
  const TacRaster u = Acraster::RasterOf(untouched.get());
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(u.Row32(y)[x].C(), 0u) << x << "," << y;
}

namespace {

// The test skin script's small masked images (testing/skins/make_test_skins.py),
// as its description gives them.
// SMALLFRAME's BORDERSMASK: three 12 x 12 states over their mask; pixel
// (x, y) of state s is (20 + 20 x, 20 + 20 y, 100 + 50 s), the key colour at
// (0, 0) and (11, 11); mask grey (0, 127, 255)[(x + 2 y) mod 3].
TsColor FramePixel(int s, int x, int y) {
  if ((x == 0 && y == 0) || (x == 11 && y == 11)) return TsColor::FromC(0x00FF00FF);
  return TsColor{uint8_t(100 + 50 * s), uint8_t(20 + 20 * y), uint8_t(20 + 20 * x), 255};
}
uint8_t FrameMask(int x, int y) {
  static const uint8_t greys[3] = {0, 127, 255};
  return greys[(x + 2 * y) % 3];
}
// Check glyph g (0 unchecked, 1 checked, 2 grayed): 13 x 13 over its mask;
// pixel (x, y) is (30 + 15 x, 30 + 15 y, 60 + 80 g); mask grey
// (0, 100, 200, 255)[(x + 2 y) mod 4].
TsColor GlyphPixel(int g, int x, int y) {
  return TsColor{uint8_t(60 + 80 * g), uint8_t(30 + 15 * y), uint8_t(30 + 15 * x), 255};
}
uint8_t GlyphMask(int x, int y) {
  static const uint8_t greys[4] = {0, 100, 200, 255};
  return greys[(x + 2 * y) % 4];
}

// d over s by a mask byte per channel: white keeps d, black takes s.
TsColor MaskBlend(TsColor d, TsColor s, int m) {
  auto mix = [m](int dc, int sc) { return uint8_t((dc * m + sc * (256 - m)) >> 8); };
  return TsColor{mix(d.B, s.B), mix(d.G, s.G), mix(d.R, s.R), d.A};
}

TsColor TargetBefore(int x, int y) {
  return TsColor{uint8_t(200 - 3 * x), uint8_t(9 * y), uint8_t(7 * x), 180};
}

std::unique_ptr<TBitmap> FilledBmp(int w, int h, TsColor (*pixel)(int, int)) {
  std::unique_ptr<TBitmap> b(Acraster::NewBmp32(w, h));
  TacRaster r = Acraster::RasterOf(b.get());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.Row32(y)[x] = pixel(x, y);
  return b;
}

}  // namespace

TEST_F(SkinPaintManagerTest, SmallSkinRectCutsAMaskedMasterImageInThirds) {
  const Integer index = manager->Tables.GetMaskIndex("SMALLFRAME", "BORDERSMASK");
  ASSERT_TRUE(manager->IsValidImgIndex(index));
  const TsMaskData& md = manager->Images[size_t(index)];
  ASSERT_FALSE(md.Bitmap);  // a rectangle of the master bitmap
  ASSERT_EQ(md.MaskKind, 1);

  // Pieces are thirds of a state: 4 x 4. Where a target pixel's source lies
  // within the state, per axis: near corner, far corner from the state's far
  // end, or the middle third tiled from the near corner on.
  auto source = [](int p, int size, int nearB, int farB) {
    if (p < nearB) return p;
    if (p >= size - farB) return 12 - farB + p - (size - farB);
    return 4 + (p - 4) % 4;
  };
  struct Target {
    TRect R;
    int l, t, r, b;  // corner sizes
  } targets[] = {
      // 30 x 20: corners of 4; side edges in whole pieces of 4 rows; the top
      // and bottom edges and the centre rows tiled in 4 columns, the last
      // piece cut to 2.
      {TRect{3, 2, 33, 22}, 4, 4, 4, 4},
      // 7 x 5, below two corners: halves, the far ones taking the odd pixel.
      {TRect{5, 6, 12, 11}, 3, 2, 4, 3},
  };
  auto parent = FilledBmp(50, 40, [](int x, int y) {
    return TsColor{90, uint8_t(6 * y), uint8_t(5 * x), 255};
  });
  TacRaster parentPx = Acraster::RasterOf(parent.get());
  struct Case {
    const char* name;
    int state, drawn;
    bool ready;
    TColor back;
  } cases[] = {
      {"state 1, key pixels from the parent's picture", 1, 1, true, 0xFF00FF},
      {"state past the count: the last; key pixels in the ready colour", 7, 2, true, 0x00336699},
      {"key pixels in the fill colour, its top byte as alpha", 0, 0, false, 0x11336699},
      {"key pixels kept when nothing is known behind", 0, 0, false, 0xFF00FF},
  };
  for (const Target& g : targets)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << g.R.Width() << " x " << g.R.Height());
      auto target = FilledBmp(40, 26, TargetBefore);
      TCacheInfo ci;
      ci.Bitmap = parent.get();
      ci.OffsetX = 5, ci.OffsetY = 4;
      ci.BackColor = c.back;
      ci.Ready = c.ready;
      Salphagraph::DrawSmallSkinRect(target.get(), g.R, false, ci, md, c.state, manager);
      const TacRaster t = Acraster::RasterOf(target.get());
      const TsColor fill{uint8_t(c.back >> 16), uint8_t(c.back >> 8), uint8_t(c.back), uint8_t(c.back >> 24)};
      int wrong = 0;
      for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 40; ++x) {
          TsColor want = TargetBefore(x, y);
          if (g.R.Contains(TPoint{x, y})) {
            const int sx = source(x - g.R.Left, g.R.Width(), g.l, g.r);
            const int sy = source(y - g.R.Top, g.R.Height(), g.t, g.b);
            const TsColor s = FramePixel(c.drawn, sx, sy);
            if (s.C() != 0x00FF00FF) {
              want = MaskBlend(want, s, FrameMask(sx, sy));
            } else if (c.ready && c.back == 0xFF00FF) {
              want = parentPx.Row32(y + 4)[x + 5];
            } else if (c.ready) {
              want.R = fill.R, want.G = fill.G, want.B = fill.B;
            } else if (c.back != 0xFF00FF) {
              want = fill;
            }
          }
          if (t.Row32(y)[x].C() != want.C() && ++wrong <= 4)
            ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << t.Row32(y)[x].C() << " instead of "
                          << want.C();
        }
      EXPECT_EQ(wrong, 0);
    }
}

TEST_F(SkinPaintManagerTest, SkinnedCheckGlyphsBlendByTheirMask) {
  manager->SetSkinDirectory(SkinsPath("variants"));
  manager->SetSkinName("SMALLCHECK");
  ASSERT_TRUE(manager->IsValidImgIndex(manager->FixedIndexes.SmallCheckedImage));
  EXPECT_EQ(Sgraphutils::CheckWidth(manager), 13 + 2);
  EXPECT_EQ(Sgraphutils::CheckHeight(manager), 13);
  struct Case {
    TCheckBoxState state;
    int glyph;
    bool enabled;
  } cases[] = {{cbUnchecked, 0, true}, {cbChecked, 1, true}, {cbGrayed, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyph);
    auto bmp = FilledBmp(40, 30, TargetBefore);
    TCacheInfo ci;
    ci.BackColor = 0x00FF00;
    Sgraphutils::acDrawCheck(TRect{0, 0, 40, 30}, c.state, c.enabled, bmp.get(), ci, manager);
    // Centred: left (40 - 15) / 2, top (30 - 13) / 2.
    const int px = 12, py = 8;
    const TacRaster t = Acraster::RasterOf(bmp.get());
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        TsColor want = TargetBefore(x, y);
        const int gx = x - px, gy = y - py;
        if (gx >= 0 && gx < 13 && gy >= 0 && gy < 13 && GlyphMask(gx, gy) != 255) {
          const int mask = GlyphMask(gx, gy), m = c.enabled ? mask : std::min(mask + 100, 255);
          want = MaskBlend(want, GlyphPixel(c.glyph, gx, gy), m);
          // Alpha rises towards 255 by the mask's own opacity, lightened or not.
          want.A = uint8_t(want.A + (((want.A - 255) * (mask - 255)) >> 8));
        }
        if (t.Row32(y)[x].C() != want.C() && ++wrong <= 4)
          ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << t.Row32(y)[x].C() << " instead of "
                        << want.C();
      }
    EXPECT_EQ(wrong, 0);
  }
}

namespace {

// A copy of a bitmap's pixels for the raster forms (copied from a named
// view: a raster initialised or moved from the view would be the view).
TacRaster PixelsOf(TBitmap* b) {
  const TacRaster view = Acraster::RasterOf(b);
  TacRaster r;
  r = view;
  return r;
}

// Differences between a bitmap and a raster of the same size (the first
// few reported).
int Differences(TBitmap* b, const TacRaster& r) {
  const TacRaster t = Acraster::RasterOf(b);
  int wrong = 0;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x)
      if (t.Row32(y)[x] != r.Row32(y)[x] && ++wrong <= 3)
        ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << t.Row32(y)[x].C() << ", raster form "
                      << r.Row32(y)[x].C();
  return wrong;
}

uint32_t RgbAt(TBitmap* b, int x, int y) {
  return Acraster::RasterOf(b).Row32(y)[x].C() & 0xFFFFFF;
}

TsColor ParentPixel(int x, int y) {
  return TsColor{90, uint8_t(6 * y), uint8_t(5 * x), 255};
}

}  // namespace

TEST_F(SkinPaintManagerTest, SkinRectsTakeTheMasterBitmapOfTheImagesOwnManager) {
  const Integer index = manager->Tables.GetMaskIndex("SMALLFRAME", "BORDERSMASK");
  ASSERT_TRUE(manager->IsValidImgIndex(index));
  const TsMaskData& md = manager->Images[size_t(index)];
  ASSERT_FALSE(md.Bitmap);  // a rectangle of the master bitmap
  ASSERT_GT(md.CornerKey, 0);
  const TacSkinImage image = Smaskdata::ImageOf(md, manager->Tables.MasterBitmap.get());
  auto parent = FilledBmp(50, 40, ParentPixel);
  TacRaster parentPx = PixelsOf(parent.get());
  TCacheInfo ci;
  ci.Bitmap = parent.get();
  ci.OffsetX = 5, ci.OffsetY = 4;
  ci.BackColor = 0xFF00FF;
  ci.Ready = true;
  const TacBGRaster bg{&parentPx, 5, 4, 0xFF00FF, true};
  auto* unloaded = new TsSkinManager(nullptr);  // no skin: an empty master bitmap
  unloaded->AfterConstruction();
  const TRect R{3, 2, 23, 18};
  for (TsSkinManager* given : {manager, static_cast<TsSkinManager*>(nullptr), unloaded}) {
    SCOPED_TRACE(given == manager ? "its own manager" : given ? "another manager" : "no manager");
    auto target = FilledBmp(40, 26, TargetBefore);
    TacRaster expected = PixelsOf(target.get());
    Salphagraph::DrawSkinRect(target.get(), R, ci, md, 1, true, given);
    Salphagraph::DrawSkinRect(expected, R, bg, image, 1, true);
    EXPECT_EQ(Differences(target.get(), expected), 0);
    // From the description: a corner pixel through its mask, and the key
    // pixel at the state's (0, 0) showing the parent (the corner update).
    const TacRaster t = Acraster::RasterOf(target.get());
    TsColor corner = MaskBlend(TargetBefore(4, 2), FramePixel(1, 1, 0), FrameMask(1, 0));
    corner.A = 255;
    EXPECT_EQ(t.Row32(2)[4].C() & 0xFFFFFF, corner.C() & 0xFFFFFF);
    EXPECT_EQ(t.Row32(2)[3].C() & 0xFFFFFF, ParentPixel(3 + 5, 2 + 4).C() & 0xFFFFFF);

    // The alpha-aware twin and the small painter likewise.
    auto t32 = FilledBmp(40, 26, TargetBefore);
    TacRaster e32 = PixelsOf(t32.get());
    Salphagraph::DrawSkinRect32(t32.get(), R, false, ci, md, 2, given);
    Salphagraph::DrawSkinRect32(e32, R, bg, image, 2);
    EXPECT_EQ(Differences(t32.get(), e32), 0);
    // Its corners weigh the source by 255 - m, not 256 - m.
    const TsColor d = TargetBefore(4, 2), s = FramePixel(2, 1, 0);
    const int m = FrameMask(1, 0);
    auto w = [m](int dc, int sc) { return uint8_t((dc * m + sc * (255 - m)) >> 8); };
    EXPECT_EQ(Acraster::RasterOf(t32.get()).Row32(2)[4],
              (TsColor{w(d.B, s.B), w(d.G, s.G), w(d.R, s.R), std::max(d.A, uint8_t(255 - m))}));
    auto small = FilledBmp(40, 26, TargetBefore);
    TacRaster eSmall = PixelsOf(small.get());
    Salphagraph::DrawSmallSkinRect(small.get(), Rect(5, 6, 12, 11), false, ci, md, 0, given);
    Salphagraph::DrawSmallSkinRect(eSmall, Rect(5, 6, 12, 11), bg, image, 0);
    EXPECT_EQ(Differences(small.get(), eSmall), 0);
  }
  System::Free(unloaded);
}

TEST_F(SkinPaintManagerTest, MaskedCopiesByImageRecordEqualTheRasterForms) {
  const Integer index = manager->Tables.GetMaskIndex("SMALLFRAME", "BORDERSMASK");
  ASSERT_TRUE(manager->IsValidImgIndex(index));
  const TsMaskData& frame = manager->Images[size_t(index)];
  const TacSkinImage frameImage = Smaskdata::ImageOf(frame, manager->Tables.MasterBitmap.get());
  // An own picture: the paint script's three 30 x 30 states over their mask
  // with key corners; mask grey (0, 127, 255)[(7 x + 3 y) mod 3].
  TsMaskData own;
  own.Bitmap = LoadPaintImage("nine_masked_keys.bmp");
  ASSERT_TRUE(own.Bitmap);
  own.SourceRect = TRect{0, 0, 90, 60};
  own.StateCount = 3;
  own.MaskKind = 1;
  own.Owner = manager;
  std::unique_ptr<TBitmap> source(Acraster::NewBmp32(90, 60));
  {
    TacRaster s = Acraster::RasterOf(source.get());
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 90; ++x) s.Row32(y)[x] = own.Bitmap->Row32(y)[x];
  }
  auto script = [](int px, int py) {  // picture pixel of the script's states
    const int x = px % 30;
    if (ScriptKey(x, py, 30, 30)) return TsColor::FromC(0x00FF00FF);
    return TsColor{uint8_t(60 + 60 * (px / 30)), uint8_t(8 * py), uint8_t(8 * x), 255};
  };
  auto scriptMask = [](int px, int py) {
    static const uint8_t g[3] = {0, 127, 255};
    return g[(7 * (px % 30) + 3 * py) % 3];
  };
  auto parent = FilledBmp(50, 40, ParentPixel);
  TacRaster parentPx = PixelsOf(parent.get());
  const TCacheInfo ci{parent.get(), 5, 4, 0xFF00FF, true};
  const TacBGRaster bg{&parentPx, 5, 4, 0xFF00FF, true};
  using Points = std::vector<std::pair<TPoint, uint32_t>>;  // pixel, its RGB
  struct Case {
    const char* name;
    std::function<void(TBitmap*)> onBitmap;
    std::function<void(TacRaster&)> onRaster;
    Points expected;
  };
  const TsColor before22 = TargetBefore(2, 2), before31 = TargetBefore(3, 1);
  const Case cases[] = {
      {"CopyMasterRect: key pixels from the parent",
       [&](TBitmap* t) {
         Salphagraph::CopyMasterRect(Rect(2, 2, 14, 14), Rect(96, 34, 108, 46), t, ci, frame);
       },
       [&](TacRaster& t) {
         Salphagraph::CopyMasterRect(Rect(2, 2, 14, 14), Rect(96, 34, 108, 46), t, bg, frameImage);
       },
       {{{2, 2}, ParentPixel(7, 6).C() & 0xFFFFFF},
        {{3, 2}, MaskBlend(TargetBefore(3, 2), FramePixel(1, 1, 0), FrameMask(1, 0)).C() & 0xFFFFFF}}},
      {"CopyMasterRectA: key pixels left",
       [&](TBitmap* t) {
         Salphagraph::CopyMasterRectA(Rect(2, 2, 14, 14), Rect(96, 34, 108, 46), t, ci, frame);
       },
       [&](TacRaster& t) {
         Salphagraph::CopyMasterRectA(Rect(2, 2, 14, 14), Rect(96, 34, 108, 46), t, bg, frameImage);
       },
       {{{2, 2}, before22.C() & 0xFFFFFF}}},
      {"CopyByMask32: alpha-aware, key pixels from the parent",
       [&](TBitmap* t) {
         Salphagraph::CopyByMask32(Rect(2, 1, 22, 21), Rect(30, 0, 50, 20), t, source.get(), ci, own);
       },
       [&](TacRaster& t) {
         TacRaster s = PixelsOf(source.get());
         Salphagraph::CopyByMask32(Rect(2, 1, 22, 21), Rect(30, 0, 50, 20), t, s, bg, own.SourceRect);
       },
       {{{2, 1}, ParentPixel(7, 5).C() & 0xFFFFFF},
        {{3, 1},
         [&] {
           const TsColor s = script(31, 0);
           const int m = scriptMask(31, 0);
           auto w = [m](int dc, int sc) { return uint32_t((dc * m + sc * (255 - m)) >> 8); };
           return w(before31.R, s.R) << 16 | w(before31.G, s.G) << 8 | w(before31.B, s.B);
         }()}}},
      {"CopyByMask through the mask, corner update from the parent",
       [&](TBitmap* t) {
         Sgraphutils::CopyByMask(Rect(2, 1, 22, 21), Rect(30, 0, 50, 20), t, source.get(), ci, true, own);
       },
       [&](TacRaster& t) {
         TacRaster s = PixelsOf(source.get());
         Sgraphutils::CopyByMask(Rect(2, 1, 22, 21), Rect(30, 0, 50, 20), t, &s, bg, true, own.SourceRect);
       },
       {{{2, 1}, ParentPixel(7, 5).C() & 0xFFFFFF},
        {{3, 1}, MaskBlend(before31, script(31, 0), scriptMask(31, 0)).C() & 0xFFFFFF}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto target = FilledBmp(40, 26, TargetBefore);
    TacRaster expected = PixelsOf(target.get());
    c.onBitmap(target.get());
    c.onRaster(expected);
    EXPECT_EQ(Differences(target.get(), expected), 0);
    for (const auto& [p, rgb] : c.expected)
      EXPECT_EQ(RgbAt(target.get(), p.X, p.Y), rgb) << p.X << "," << p.Y;
  }
}

TEST_F(SkinPaintManagerTest, RegionsByImageIndexAndRecord) {
  const Integer index = manager->Tables.GetMaskIndex("SMALLFRAME", "BORDERSMASK");
  ASSERT_TRUE(manager->IsValidImgIndex(index));
  const TsMaskData md = manager->Images[size_t(index)];
  // SMALLFRAME's first state has key pixels at (0, 0) and (11, 11) only:
  // a window loses its top-left and bottom-right pixel.
  auto cutOnly = [](HRGN rgn, int w, int h, std::vector<TPoint> cut) {
    int wrong = 0;
    for (int y = -1; y <= h; ++y)
      for (int x = -1; x <= w; ++x) {
        bool in = x >= 0 && y >= 0 && x < w && y < h;
        for (const TPoint& p : cut) in = in && !(p.X == x && p.Y == y);
        if (bool(PtInRegion(rgn, x, y)) != in && ++wrong <= 3)
          ADD_FAILURE() << "region wrong at " << x << "," << y;
      }
  };
  HRGN rgn = Sgraphutils::GetRgnForMask(index, 50, 30, manager);
  ASSERT_TRUE(rgn);
  cutOnly(rgn, 50, 30, {{0, 0}, {49, 29}});
  DeleteObject(rgn);
  EXPECT_EQ(Sgraphutils::GetRgnForMask(index, 50, 30, nullptr), nullptr);
  EXPECT_EQ(Sgraphutils::GetRgnForMask(Integer(manager->Images.size()), 50, 30, manager), nullptr);
  TAOR top, bottom;
  Sgraphutils::AddRgn(top, 50, md, 0, false);
  Sgraphutils::AddRgn(bottom, 50, md, 26, true);
  EXPECT_EQ(top, (TAOR{Rect(0, 0, 1, 1)}));
  EXPECT_EQ(bottom, (TAOR{Rect(49, 29, 50, 30)}));

  // Mask kind -1 (no image height) cuts nothing and must not divide by
  // kind + 1 on the way.
  TsMaskData flat = md;
  flat.MaskKind = -1;
  manager->Images.push_back(flat);
  EXPECT_EQ(Sgraphutils::GetRgnForMask(Integer(manager->Images.size()) - 1, 50, 30, manager), nullptr);
  manager->Images.pop_back();

  // The border painter: pixels as the raster form paints them, the corners'
  // key pixels cut from the region; without a manager nothing happens.
  std::unique_ptr<TBitmap> bmp(Acraster::NewBmp32(50, 30));
  TacRaster expected = PixelsOf(bmp.get());
  rgn = CreateRectRgn(0, 0, 50, 30);
  Sborders::PaintRgnBorder(bmp.get(), rgn, true, md, 0);
  TAOR runs;
  Sborders::PaintRgnBorder(expected, &runs, true, Smaskdata::ImageOf(md, manager->Tables.MasterBitmap.get()),
                           0);
  EXPECT_EQ(Differences(bmp.get(), expected), 0);
  cutOnly(rgn, 50, 30, {{0, 0}, {49, 29}});
  DeleteObject(rgn);
  TsMaskData orphan = md;
  orphan.Owner = nullptr;
  std::unique_ptr<TBitmap> untouched(Acraster::NewBmp32(50, 30));
  Sborders::PaintRgnBorder(untouched.get(), nullptr, true, orphan, 0);
  EXPECT_EQ(Differences(untouched.get(), TacRaster(50, 30, pf32bit)), 0);

  // One piece at a time: the top-left corner's key pixel ends no row, the
  // bottom-right one ends its row; both leave the region.
  auto piece = FilledBmp(20, 20, TargetBefore);
  rgn = CreateRectRgn(0, 0, 20, 20);
  Sborders::CopyMask(0, 0, 3, 3, 84, 34, 87, 37, piece.get(), rgn, md, true);
  Sborders::CopyMask(16, 16, 19, 19, 92, 42, 95, 45, piece.get(), rgn, md, true);
  Sborders::CopyMask(8, 8, 11, 11, 84, 34, 87, 37, piece.get(), nullptr, md, true);  // no region given
  cutOnly(rgn, 20, 20, {{0, 0}, {19, 19}});
  DeleteObject(rgn);
  const TacRaster p = Acraster::RasterOf(piece.get());
  EXPECT_EQ(p.Row32(0)[0], TargetBefore(0, 0));  // key pixels are not painted
  EXPECT_EQ(p.Row32(0)[1], MaskBlend(TargetBefore(1, 0), FramePixel(0, 1, 0), FrameMask(1, 0)));
  EXPECT_EQ(p.Row32(18)[19], MaskBlend(TargetBefore(19, 18), FramePixel(0, 11, 10), FrameMask(11, 10)));
  EXPECT_EQ(p.Row32(8)[9], MaskBlend(TargetBefore(9, 8), FramePixel(0, 1, 0), FrameMask(1, 0)));
}
