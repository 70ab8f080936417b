// Skin items by manager and section under Wine, with the item test skin
// (variants\ITEMS): every expected pixel comes from the skin's own numbers
// (its colours, transparency and image share, the pictures drawn by
// make_test_skins.py), never from the painters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "classlib/win/ExtCtrls.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/graphics/acRasterWin.h"
#include "testing/skintest/SkinWinTest.h"

using namespace skintest;

namespace {

// Channels are ints, so that differences and mixes can be computed without wrapping at 0 or 255.
struct Rgb {
  int r, g, b;
};
// TColor 0x00BBGGRR.
Rgb Of(TColor c) {
  return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}
// The given share of a and the rest of b, rounded per channel: 0.4 of 200 over 128 is 80 + 76.8,
// so 157.
Rgb Share(Rgb a, Rgb b, double share) {
  auto m = [share](int x, int y) { return int(std::lround(share * x + (1 - share) * y)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}
::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 0) {
  // The tolerance holds for each channel by itself and includes its limit. With the default 0 the
  // colours must be equal.
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want ("
                                       << want.r << "," << want.g << "," << want.b << ")";
}

using Bmp = std::unique_ptr<TBitmap>;

Rgb At(TBitmap* bmp, int x, int y) {
  // GDI may still hold drawing calls in its batch. Without the flush the direct read of the
  // bitmap's memory could see the pixels from before them.
  GdiFlush();
  const TacRaster r = Acraster::RasterOf(bmp);
  const TsColor p = r.Row32(y)[x];
  return {p.R, p.G, p.B};
}

Bmp Filled(int w, int h, Rgb c) {
  Bmp b(Acraster::NewBmp32(w, h));
  TacRaster r = Acraster::RasterOf(b.get());
  // TsColor lists blue first, so the channels are turned round here. Most tests fill with (7, 7,
  // 7), a colour none of their expected results has, to recognise pixels that were not painted.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.Row32(y)[x] = TsColor{uint8_t(c.b), uint8_t(c.g), uint8_t(c.r), 255};
  return b;
}

// A parent's cache whose every pixel tells where it lies.
Bmp Background(int w, int h) {
  Bmp b(Acraster::NewBmp32(w, h));
  TacRaster r = Acraster::RasterOf(b.get());
  // Red is 6 per column and green 8 per row, so a wrong offset shows up as a wrong colour. This
  // stays unique and below 256 up to 42 columns and 31 rows; the largest one used is 40 x 30.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.Row32(y)[x] = TsColor{77, uint8_t(y * 8), uint8_t(x * 6), 255};
  return b;
}

TCacheInfo Ready(TBitmap* bmp, int x, int y) {
  TCacheInfo ci;
  ci.Bitmap = bmp;
  ci.OffsetX = x, ci.OffsetY = y;
  // Magenta beside a usable bitmap: a painter that took the colour instead of the picture would be
  // seen at once.
  ci.BackColor = 0xFF00FF;
  ci.Ready = true;
  return ci;
}
// A background without a bitmap, with just the magenta back colour. The painters are expected not
// to mix this colour in, while another back colour, such as the green of the fast painter's test,
// does show.
TCacheInfo Nothing() {
  TCacheInfo ci;
  ci.BackColor = 0xFF00FF;
  return ci;
}

// The skin's pictures (testing/skins/make_test_skins.py).
const Rgb StateColours[3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}};
// Diagonal stripes that repeat every four pixels: (5, 6) gives 11 % 4 = 3, the near white entry.
// Neighbours differ, so a texture shifted by one pixel fails. The arguments must not be negative.
Rgb TextureAt(int x, int y) {
  const Rgb t[4] = {{200, 100, 50}, {20, 40, 60}, {90, 180, 30}, {250, 250, 250}};
  return t[(x + y) % 4];
}
const Rgb MaskedOn{10, 200, 10};
// In the order top left, top right, bottom left, bottom right, which the corner test's list of
// points follows.
const Rgb Corners[4] = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {250, 250, 10}};

class SkinItemsTest : public testing::Test {
 protected:
  void SetUp() override {
    manager = new TsSkinManager(nullptr);
    // Called by hand, since a plain new runs the constructor and nothing after it.
    manager->AfterConstruction();
    // The directory comes before the name, because the skin is looked up in it.
    manager->SetSkinDirectory(SkinsPath("variants"));
    manager->SetSkinName("ITEMS");
    // A fatal failure here skips the test's body, so a skin that did not load is reported once and
    // not as many wrong pixels.
    ASSERT_GE(manager->GetSkinIndex("ITEMTEST_FULL"), 0);
  }
  // Controls made by a test hold this manager in their skin data. Tests with a form therefore free
  // the form at their own end, before this runs.
  void TearDown() override {
    System::Free(manager);
    Pump();
  }
  Integer Section(const char* name) { return manager->GetSkinIndex(name); }
  TsSkinManager* manager = nullptr;
};

// A panel that answers the background question with "not ready".
class TNotReadyPanel : public TPanel {
  MX_CLASS(TNotReadyPanel, TPanel)
 public:
  using TPanel::TPanel;
  void WndProc(TMessage& m) override {
    // The command code travels in WParam and the address of the caller's record in LParam.
    // Returning without the inherited handler keeps the answer as written; other messages take the
    // normal way.
    if (m.Msg == Smessages::SM_ALPHACMD && Smessages::AlphaCode(m.WParam) == Smessages::accQueryBGInfo) {
      reinterpret_cast<TacBGInfo*>(m.LParam)->Kind = btNotReady;
      return;
    }
    TPanel::WndProc(m);
  }
};

}  // namespace

TEST_F(SkinItemsTest, FullyTransparentItemShowsExactlyTheBackgroundPart) {
  const Integer full = Section("ITEMTEST_FULL");
  Bmp back = Background(40, 30);
  Bmp item = Filled(30, 20, {7, 7, 7});
  const TRect R{4, 3, 20, 15};
  // The pixel behind item pixel (x, y): background offset + P + (x, y) - R's top-left.
  Sgraphutils::PaintItemBG(full, "ITEMTEST_FULL", Ready(back.get(), 2, 1), 0, R, TPoint{6, 5}, item.get(),
                           manager);
  // The whole bitmap is scanned, not just R, so that painting outside the rectangle is caught too.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool in = x >= R.Left && x < R.Right && y >= R.Top && y < R.Bottom;
      // Across, 2 + 6 + x - 4 is x + 4; down, 1 + 5 + y - 3 is y + 3. Item pixel (4, 3) thus shows
      // background pixel (8, 6), which is (48, 48, 77).
      ASSERT_TRUE(Near(At(item.get(), x, y), in ? At(back.get(), x + 4, y + 3) : Rgb{7, 7, 7}))
          << x << "," << y;
    }

  // Its own background: R stays as it was.
  Bmp self = Background(30, 20);
  // Source and target are one bitmap here. P differs from R's corner, so a copy like the one above
  // would shift the picture within itself.
  Sgraphutils::PaintItemBG(full, "ITEMTEST_FULL", Ready(self.get(), 0, 0), 0, R, TPoint{6, 5}, self.get(),
                           manager);
  Bmp fresh = Background(30, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_TRUE(Near(At(self.get(), x, y), At(fresh.get(), x, y))) << x << "," << y;
}

TEST_F(SkinItemsTest, PartlyTransparentItemKeepsFortyPercentOfWhatIsBehind) {
  const Integer half = Section("ITEMTEST_HALF");
  // Red is the low byte, so this is (128, 64, 32).
  const Rgb K = Of(0x00204080);
  Bmp back = Background(40, 30);
  Bmp item = Filled(20, 12, {7, 7, 7});
  const TRect R{5, 2, 20, 12};  // to the right and bottom edges
  Sgraphutils::PaintItemBG(half, "ITEMTEST_HALF", Ready(back.get(), 0, 0), 0, R, TPoint{1, 1}, item.get(),
                           manager);
  // Pixel (5, 2) has (6, 8, 77) behind it: 2.4 + 76.8 gives red 79, 3.2 + 38.4 green 42, and 30.8
  // + 19.2 blue 50. The tolerance of 1 leaves room for another way of rounding.
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      ASSERT_TRUE(Near(At(item.get(), x, y), Share(At(back.get(), x - 4, y - 1), K, 0.4), 1))
          << x << "," << y;

  // Nothing known behind it: its own colour, never mixed with the key colour.
  Bmp alone = Filled(20, 12, {7, 7, 7});
  Sgraphutils::PaintItemBG(half, "ITEMTEST_HALF", Nothing(), 0, R, TPoint{0, 0}, alone.get(), manager);
  EXPECT_TRUE(Near(At(alone.get(), 5, 2), K));
  EXPECT_TRUE(Near(At(alone.get(), 19, 11), K));
}

TEST_F(SkinItemsTest, ImageShareFortyMixesSixtyPercentColourIntoTheTexture) {
  const Rgb K = Of(0x00FF0000);
  Bmp item = Filled(16, 12, {7, 7, 7});
  const TRect R{3, 2, 13, 11};
  Sgraphutils::PaintItemBG(Section("ITEMTEST_TEX"), "ITEMTEST_TEX", Nothing(), 0, R, TPoint{0, 0}, item.get(),
                           manager);
  // The texture starts at R's corner, not at the bitmap's. That corner mixes (200, 100, 50) with
  // blue: 80, 40 and 20 + 153 = 173.
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      ASSERT_TRUE(Near(At(item.get(), x, y), Share(TextureAt(x - R.Left, y - R.Top), K, 0.4), 1))
          << x << "," << y;
  EXPECT_TRUE(Near(At(item.get(), 2, 2), {7, 7, 7}));
}

TEST_F(SkinItemsTest, LargePictureIsATexturePattern) {
  const Integer s = Section("ITEMTEST_PATTERN");
  // Checked first, so that a picture missing from the tables is told apart from one painted
  // wrongly.
  ASSERT_GE(manager->Tables.GetPatternIndex(s, "ITEMTEST_PATTERN", "PATTERN"), 0);
  Bmp item = Filled(20, 10, {7, 7, 7});
  Sgraphutils::PaintItemBG(s, "ITEMTEST_PATTERN", Nothing(), 0, TRect{0, 0, 20, 10}, TPoint{0, 0}, item.get(),
                           manager);
  EXPECT_TRUE(Near(At(item.get(), 0, 0), {0x33, 0x66, 0xCC}, 3));  // the picture, not the red colour
  EXPECT_TRUE(Near(At(item.get(), 19, 9), {0x33, 0x66, 0xCC}, 3));
}

TEST_F(SkinItemsTest, HotValuesAboveStateZeroAndStatesCutToTheLast) {
  const Integer s = Section("ITEMTEST_STATES");
  // Each state gets a fresh bitmap; otherwise pixels left by the state before could pass for its
  // result.
  auto paint = [&](Integer state) {
    Bmp item = Filled(30, 20, {7, 7, 7});
    Sgraphutils::PaintItem(s, "ITEMTEST_STATES", Nothing(), true, state, TRect{0, 0, 30, 20}, TPoint{0, 0},
                           item.get(), manager);
    return item;
  };
  // The glyph follows the state, but the colour has just two values, normal and hot. The skin has
  // three glyph states, so 7 is drawn as 2. The glyph covers 10 x 10 pixels: (9, 9) is its last
  // one and (10, 10) already shows the colour.
  struct Row {
    Integer state;
    Rgb glyph, colour;
  } rows[] = {{0, StateColours[0], Of(0x101010)},
              {1, StateColours[1], Of(0xC0C0C0)},
              {2, StateColours[2], Of(0xC0C0C0)},
              {7, StateColours[2], Of(0xC0C0C0)}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.state);
    Bmp item = paint(r.state);
    EXPECT_TRUE(Near(At(item.get(), 0, 0), r.glyph));  // the corner glyph's state
    EXPECT_TRUE(Near(At(item.get(), 9, 9), r.glyph));
    EXPECT_TRUE(Near(At(item.get(), 10, 10), r.colour));
    EXPECT_TRUE(Near(At(item.get(), 29, 19), r.colour));
  }
}

TEST_F(SkinItemsTest, MaskedTextureIsTiledOverTheItemNotUnderIt) {
  Bmp back = Background(20, 20);
  // R = (0, 0, 9, 9): two whole 4 x 4 tiles each way, then a strip of the
  // parent's pixels where no whole tile fits.
  auto check = [&](TBitmap* item, Rgb K) {
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) {
        // The position within a tile: (5, 6) is (1, 2) and shows the texture, (6, 5) is (2, 1) and
        // shows the item, (4, 4) is a key pixel. The strip is tested first, because (8, 8) would
        // otherwise count as a tile's corner; two tiles of 4 end at 7.
        const int lx = x % 4, ly = y % 4;
        const Rgb want = x == 8 || y == 8     ? At(back.get(), x, y)  // the strip
                         : lx == 0 && ly == 0 ? At(back.get(), x, y)  // key pixel: the parent
                         : lx < 2             ? MaskedOn              // black mask: the texture
                                              : K;                                // white mask: the item
        ASSERT_TRUE(Near(At(item, x, y), want, 1)) << x << "," << y;
      }
  };
  // The section's own masked texture (found by its PATTERN).
  const Integer masked = Section("ITEMTEST_MASKED");
  Bmp item = Filled(9, 9, {7, 7, 7});
  Sgraphutils::PaintItemBG(masked, "ITEMTEST_MASKED", Ready(back.get(), 0, 0), 0, TRect{0, 0, 9, 9},
                           TPoint{0, 0}, item.get(), manager);
  check(item.get(), Of(0x008000));

  // Handed in as texture index to a textured section: its texture is not
  // used, the masked one lies over its colour.
  const Integer index = manager->GetMaskIndex(masked, "ITEMTEST_MASKED", "PATTERN");
  ASSERT_TRUE(manager->IsValidImgIndex(index));
  Bmp tex = Filled(9, 9, {7, 7, 7});
  // The index comes from another section than the one painted. The expected colour is pure blue,
  // with no 40 percent of ITEMTEST_TEX's own texture in it.
  Sgraphutils::PaintItemBG(Section("ITEMTEST_TEX"), "ITEMTEST_TEX", Ready(back.get(), 0, 0), 0,
                           TRect{0, 0, 9, 9}, TPoint{0, 0}, tex.get(), manager, index, -1);
  check(tex.get(), Of(0xFF0000));

  // Hot: no masked texture over the item.
  Bmp hot = Filled(9, 9, {7, 7, 7});
  Sgraphutils::PaintItemBG(masked, "ITEMTEST_MASKED", Ready(back.get(), 0, 0), 1, TRect{0, 0, 9, 9},
                           TPoint{0, 0}, hot.get(), manager);
  // In the normal state (0, 0) shows the parent and (1, 0) the texture. Both giving the hot colour
  // means that neither part of the tile was drawn.
  EXPECT_TRUE(Near(At(hot.get(), 0, 0), Of(0x800000)));
  EXPECT_TRUE(Near(At(hot.get(), 1, 0), Of(0x800000)));
}

TEST_F(SkinItemsTest, CornerGlyphsAtTheFourCorners) {
  Bmp item = Filled(26, 20, {7, 7, 7});
  const TRect R{2, 2, 22, 16};
  Sgraphutils::PaintItem(Section("ITEMTEST_CORNERS"), "ITEMTEST_CORNERS", Nothing(), true, 0, R, TPoint{0, 0},
                         item.get(), manager);
  // The glyphs are 3 x 3 and lie inside R, so the far ones start 3 before the exclusive right and
  // bottom edges: the last one covers (19, 13) to (21, 15).
  const TPoint at[4] = {
      {R.Left, R.Top}, {R.Right - 3, R.Top}, {R.Left, R.Bottom - 3}, {R.Right - 3, R.Bottom - 3}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Near(At(item.get(), at[i].X, at[i].Y), Corners[i]));
    EXPECT_TRUE(Near(At(item.get(), at[i].X + 2, at[i].Y + 2), Corners[i]));
  }
  const Rgb K = Of(0x808080);
  // The first pixel beside a glyph, on the top and on the bottom edge, shows that no glyph is
  // wider than 3.
  EXPECT_TRUE(Near(At(item.get(), R.Left + 3, R.Top), K));
  EXPECT_TRUE(Near(At(item.get(), R.Right - 4, R.Bottom - 1), K));
  EXPECT_TRUE(Near(At(item.get(), 1, 1), {7, 7, 7}));
}

TEST_F(SkinItemsTest, ItemOnADeviceContextOnlyAtAPlaceInside) {
  const Integer half = Section("ITEMTEST_HALF");
  Bmp target = Filled(20, 20, {7, 7, 7});
  HDC dc = target->Canvas()->Handle();
  // A rectangle that starts at a negative place is refused as a whole; it is not clipped to its
  // visible part.
  Sgraphutils::PaintItem(half, "ITEMTEST_HALF", Nothing(), true, 0, TRect{-1, 2, 10, 10}, TPoint{0, 0}, dc,
                         manager);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_TRUE(Near(At(target.get(), x, y), {7, 7, 7})) << x << "," << y;

  Sgraphutils::PaintItem(half, "ITEMTEST_HALF", Nothing(), true, 0, TRect{3, 2, 10, 10}, TPoint{0, 0}, dc,
                         manager);
  // The first and last pixel of the rectangle, then one just past its right edge and one just
  // before its left.
  EXPECT_TRUE(Near(At(target.get(), 3, 2), Of(0x00204080)));
  EXPECT_TRUE(Near(At(target.get(), 9, 9), Of(0x00204080)));
  EXPECT_TRUE(Near(At(target.get(), 10, 9), {7, 7, 7}));
  EXPECT_TRUE(Near(At(target.get(), 2, 2), {7, 7, 7}));
}

TEST_F(SkinItemsTest, SectionFallsBackToTheSecondName) {
  const Rgb K = Of(0x00204080);
  Bmp bmp = Filled(12, 8, {7, 7, 7});
  // The result is the index of the section really painted, here that of the second name, so a
  // caller can tell which one was used.
  EXPECT_EQ(Sgraphutils::PaintSection(bmp.get(), "NO_SUCH_SECTION", "ITEMTEST_HALF", 0, manager, TPoint{0, 0},
                                      0x00FF00, nullptr),
            Section("ITEMTEST_HALF"));
  // Over the given colour.
  EXPECT_TRUE(Near(At(bmp.get(), 0, 0), Share(Of(0x00FF00), K, 0.4), 1));
  // Green under the item at 0.4: red 76.8, green 102 + 38.4 and blue 19.2 give (77, 140, 19).
  EXPECT_TRUE(Near(At(bmp.get(), 11, 7), Share(Of(0x00FF00), K, 0.4), 1));

  // Over what the parent's DC shows at the offset.
  Bmp parent = Background(40, 30);
  Bmp over = Filled(12, 8, {7, 7, 7});
  // The green is still passed, but with a DC given the pixels come from there: (0, 0) lies over
  // the parent's (5, 4).
  Sgraphutils::PaintSection(over.get(), "ITEMTEST_HALF", "", 0, manager, TPoint{5, 4}, 0x00FF00,
                            parent->Canvas()->Handle());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x)
      ASSERT_TRUE(Near(At(over.get(), x, y), Share(At(parent.get(), x + 5, y + 4), K, 0.4), 1))
          << x << "," << y;

  // With neither name in the skin there is no section to paint, and -1 says so.
  EXPECT_EQ(Sgraphutils::PaintSection(bmp.get(), "NO_SUCH_SECTION", "NOR_THIS", 0, manager, TPoint{0, 0},
                                      0x00FF00, nullptr),
            -1);
}

TEST_F(SkinItemsTest, SkinControlOverItsParentsBackground) {
  TForm* form = Forms::Create<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  auto* waiting = new TNotReadyPanel(form);
  waiting->SetBounds(0, 0, 100, 100);
  waiting->SetParent(form);
  auto* red = new TPanel(form);
  red->SetBounds(120, 0, 100, 100);
  red->SetColor(0x0000FF);
  red->SetParent(form);
  auto* control = new TTestPanel(form);
  // The manager is set before the section, since the section's name is looked up in that manager's
  // skin.
  control->SkinData->SetSkinManager(manager);
  control->SkinData->SetSkinSection("ITEMTEST_HALF");
  control->SetBounds(5, 5, 20, 10);
  control->SetParent(red);
  form->Show();
  Pump();
  TsCommonData* D = control->SkinData;
  ASSERT_EQ(D->SectionIndex, Section("ITEMTEST_HALF"));

  Bmp bmp = Filled(20, 10, {7, 7, 7});
  // Raised by hand, so that the check below proves the refused call lowers it and did not just
  // find it low.
  D->UpdatingFlag = true;
  EXPECT_FALSE(Sgraphutils::PaintSkinControl(D, waiting, true, 0, TRect{0, 0, 20, 10}, TPoint{5, 5},
                                             bmp.get(), false));
  EXPECT_FALSE(D->UpdatingFlag);
  EXPECT_TRUE(Near(At(bmp.get(), 0, 0), {7, 7, 7}));

  // A parent that does not answer gives its colour: 40 % of its red.
  EXPECT_TRUE(
      Sgraphutils::PaintSkinControl(D, red, true, 0, TRect{0, 0, 20, 10}, TPoint{5, 5}, bmp.get(), false));
  // Red 102 + 76.8, green 38.4 and blue 19.2 give (179, 38, 19).
  EXPECT_TRUE(Near(At(bmp.get(), 0, 0), Share(Of(0x0000FF), Of(0x00204080), 0.4), 1));
  EXPECT_TRUE(Near(At(bmp.get(), 19, 9), Share(Of(0x0000FF), Of(0x00204080), 0.4), 1));
  // Outside the bitmap: nothing.
  EXPECT_FALSE(
      Sgraphutils::PaintSkinControl(D, red, true, 0, TRect{0, 0, 21, 10}, TPoint{5, 5}, bmp.get(), false));
  System::Free(form);
  Pump();
}

// A window asked by handle and a graphic control that do not answer paint
// their Area, seen from Origin, into the target now.
TEST_F(SkinItemsTest, WindowsAndGraphicControlsWithoutAnAnswerPaintThemselvesNow) {
  TForm* form = Forms::Create<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  auto* red = new TPanel(form);
  red->SetBounds(10, 10, 100, 80);
  red->SetColor(0x0000FF);
  red->SetParent(form);
  auto* shape = new TShape(form);
  shape->SetBounds(150, 10, 60, 50);
  shape->Brush()->SetColor(0x0000FF);
  // Outline and filling get the same red, so the expected colour does not depend on where the
  // outline runs.
  shape->Pen()->SetColor(0x0000FF);
  shape->SetParent(form);
  form->Show();
  Pump();
  // A generic lambda, so that the window handle and the control each pick their own overload of
  // GetBGInfo under the same checks.
  auto ask = [](auto who) {
    Bmp target = Filled(60, 40, {0, 255, 0});
    TacBGInfo now;
    now.TargetDC = target->Canvas()->Handle();
    // Even added to the far corner of Area this gives (50, 35), still inside the 60 x 50 shape and
    // the larger panel, so all of Area can be filled with red.
    now.Origin = TPoint{20, 15};
    now.Area = TRect{4, 3, 30, 20};
    // False does not mean that nothing was drawn: the target has been painted by the time the call
    // returns.
    EXPECT_FALSE(Sgraphutils::GetBGInfo(now, who, true));
    EXPECT_TRUE(Near(At(target.get(), 4, 3), {255, 0, 0}));
    EXPECT_TRUE(Near(At(target.get(), 29, 19), {255, 0, 0}));
    EXPECT_TRUE(Near(At(target.get(), 3, 3), {0, 255, 0}));  // outside Area: untouched
    EXPECT_TRUE(Near(At(target.get(), 30, 19), {0, 255, 0}));
  };
  {
    SCOPED_TRACE("window by handle");
    ask(red->Handle());
  }
  {
    SCOPED_TRACE("graphic control");
    // The cast selects the form of GetBGInfo that takes a control.
    ask(static_cast<TControl*>(shape));
  }
  System::Free(form);
  Pump();
}

// A control's item: its custom colour, then its hue over the whole item;
// a transparent item without a border keeps the colours as painted.
TEST_F(SkinItemsTest, ControlItemTakesItsCustomColourAndHue) {
  TForm* form = Forms::Create<TForm>(nullptr);
  auto* control = new TTestPanel(form);
  control->SetColor(0x0000FF);
  control->SetBounds(5, 5, 30, 20);
  control->SetParent(form);
  TsCommonData* D = control->SkinData;
  D->SetSkinManager(manager);
  D->SetSkinSection("ITEMTEST_STATES");
  ASSERT_EQ(D->SectionIndex, Section("ITEMTEST_STATES"));
  // From here the control's own colour stands in for the section's normal one, 0x101010, while the
  // corner glyph keeps the skin's colours.
  D->CustomColor_ = true;
  auto paint = [&] {
    Bmp bmp = Filled(30, 20, {7, 7, 7});
    Sgraphutils::PaintItem(D, Nothing(), true, 0, TRect{0, 0, 30, 20}, TPoint{0, 0}, bmp.get(), false);
    return bmp;
  };
  Bmp plain = paint();
  EXPECT_TRUE(Near(At(plain.get(), 15, 15), {255, 0, 0}));  // the control's red
  EXPECT_TRUE(Near(At(plain.get(), 0, 0), StateColours[0]));

  // A turn by 120 degrees moves each channel on to the next: (255, 0, 0) becomes (0, 255, 0). The
  // glyph turns as well, from (200, 40, 40) to (40, 200, 40), which happens to be the colour of
  // state 1.
  D->HUEOffset_ = 120;  // red turns green
  Bmp turned = paint();
  EXPECT_TRUE(Near(At(turned.get(), 15, 15), {0, 255, 0}, 2));
  EXPECT_TRUE(Near(At(turned.get(), 0, 0), StateColours[1], 2));

  // Transparent, no border: the hue is not applied.
  D->CustomColor_ = false;
  // The offset of 120 is still set. Applied here it would turn (128, 64, 32) into (32, 128, 64).
  D->SetSkinSection("ITEMTEST_HALF");
  ASSERT_EQ(D->SectionIndex, Section("ITEMTEST_HALF"));
  Bmp half = paint();
  EXPECT_TRUE(Near(At(half.get(), 15, 15), Of(0x00204080)));
  System::Free(form);
  Pump();
}

// The fast painter takes the texture it is given and looks nothing up.
TEST_F(SkinItemsTest, FastItemTakesTheGivenTextureOnly) {
  const Integer tex = Section("ITEMTEST_TEX");
  const Integer image = manager->GetMaskIndex(tex, "ITEMTEST_TEX", "PATTERN");
  ASSERT_TRUE(manager->IsValidImgIndex(image));
  const Rgb K = Of(0x00FF0000);
  Bmp given = Filled(8, 8, {7, 7, 7});
  Sgraphutils::PaintItemFast(tex, -1, image, -1, "ITEMTEST_TEX", Nothing(), true, 0, TRect{0, 0, 8, 8},
                             TPoint{0, 0}, given.get(), manager);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_TRUE(Near(At(given.get(), x, y), Share(TextureAt(x, y), K, 0.4), 1)) << x << "," << y;

  Bmp none = Filled(8, 8, {7, 7, 7});
  // The section does have a texture, but with -1 in its place the painter falls back to the plain
  // colour and does not search for one.
  Sgraphutils::PaintItemFast(tex, -1, -1, -1, "ITEMTEST_TEX", Nothing(), true, 0, TRect{0, 0, 8, 8},
                             TPoint{0, 0}, none.get(), manager);
  EXPECT_TRUE(Near(At(none.get(), 0, 0), K));
  EXPECT_TRUE(Near(At(none.get(), 7, 7), K));

  // Fully transparent over a colour: that colour; over a ready background:
  // its part.
  const Integer full = Section("ITEMTEST_FULL");
  TCacheInfo green = Nothing();
  // Replaces the magenta, which stands for no known colour, by one that the painter must show.
  green.BackColor = 0x00FF00;
  Bmp overColour = Filled(8, 8, {7, 7, 7});
  Sgraphutils::PaintItemFast(full, -1, -1, -1, "ITEMTEST_FULL", green, true, 0, TRect{0, 0, 8, 8},
                             TPoint{0, 0}, overColour.get(), manager);
  EXPECT_TRUE(Near(At(overColour.get(), 3, 3), {0, 255, 0}));
  Bmp back = Background(20, 20);
  Bmp overBack = Filled(8, 8, {7, 7, 7});
  Sgraphutils::PaintItemFast(full, -1, -1, -1, "ITEMTEST_FULL", Ready(back.get(), 1, 2), true, 0,
                             TRect{0, 0, 8, 8}, TPoint{3, 3}, overBack.get(), manager);
  // Offset plus P is (1 + 3, 2 + 3) = (4, 5), and R starts at 0, so the far pixel (7, 7) lies over
  // (11, 12).
  EXPECT_TRUE(Near(At(overBack.get(), 0, 0), At(back.get(), 4, 5)));
  EXPECT_TRUE(Near(At(overBack.get(), 7, 7), At(back.get(), 11, 12)));
}

// The small form of the border: its corners over the item, the key pixel
// of state 0 showing the background behind that pixel.
TEST_F(SkinItemsTest, SmallItemDrawsTheSectionsBorderCorners) {
  const Integer combo = Section("COMBOBTN");
  Bmp back = Background(30, 30);
  const TRect R{2, 2, 8, 8};
  auto paint = [&](Integer state) {
    Bmp item = Filled(10, 10, {7, 7, 7});
    Sgraphutils::PaintSmallItem(combo, "COMBOBTN", Ready(back.get(), 1, 1), true, state, R, TPoint{5, 4},
                                item.get(), manager);
    return item;
  };
  Bmp normal = paint(0);
  // The sums give background pixel (6, 5), which is (36, 40, 77). R's corner is subtracted because
  // P already names the place of that corner.
  EXPECT_TRUE(Near(At(normal.get(), 2, 2), At(back.get(), 2 + 1 + 5 - 2, 2 + 1 + 4 - 2)));
  EXPECT_TRUE(Near(At(normal.get(), 3, 2), StateColours[0]));
  EXPECT_TRUE(Near(At(normal.get(), 1, 1), {7, 7, 7}));
  Bmp last = paint(7);  // cut to state 2
  // The picture of state 2 has no key pixel in its corner, so this pixel shows the state's colour
  // and not the background.
  EXPECT_TRUE(Near(At(last.get(), 2, 2), StateColours[2]));
  EXPECT_TRUE(Near(At(last.get(), 3, 2), StateColours[2]));
}

// The hot state's own texture (HOTPATTERN), and a texture and a gradient
// of half a share each.
TEST_F(SkinItemsTest, HotTextureAndTextureUnderGradient) {
  const Integer hot = Section("ITEMTEST_HOT");
  auto paint = [&](Integer section, const char* name, Integer state) {
    Bmp item = Filled(8, 8, {7, 7, 7});
    Sgraphutils::PaintItemBG(section, name, Nothing(), state, TRect{0, 0, 8, 8}, TPoint{0, 0}, item.get(),
                             manager);
    return item;
  };
  Bmp normal = paint(hot, "ITEMTEST_HOT", 0);
  // Two neighbours of the same colour rule out the texture, which changes from one pixel to the
  // next.
  EXPECT_TRUE(Near(At(normal.get(), 0, 0), Of(0x000080)));
  EXPECT_TRUE(Near(At(normal.get(), 1, 0), Of(0x000080)));
  Bmp lit = paint(hot, "ITEMTEST_HOT", 1);
  // Hot, the texture has a 0.4 share over blue: (0, 0) becomes (80, 40, 173).
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_TRUE(Near(At(lit.get(), x, y), Share(TextureAt(x, y), Of(0xFF0000), 0.4), 1)) << x << "," << y;

  // Half texture, half the gradient's red; the colour is not mixed in.
  Bmp both = paint(Section("ITEMTEST_GRAD"), "ITEMTEST_GRAD", 0);
  // Each channel is the mean of texture and red: (0, 0) mixes (200, 100, 50) and (255, 0, 0) into
  // (228, 50, 25).
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_TRUE(Near(At(both.get(), x, y), Share(TextureAt(x, y), {255, 0, 0}, 0.5), 2)) << x << "," << y;
}

// The section's border over the item, its key pixel showing the background
// behind that pixel; a control's border whose draw mode has flag 2 is left
// out in the normal state.
TEST_F(SkinItemsTest, BorderOverTheItem) {
  Bmp back = Background(30, 30);
  const TRect R{2, 2, 12, 10};
  Bmp item = Filled(14, 12, {7, 7, 7});
  Sgraphutils::PaintItem(Section("COMBOBTN"), "COMBOBTN", Ready(back.get(), 1, 1), true, 0, R, TPoint{5, 4},
                         item.get(), manager);
  // Background pixel (6, 5) again: the full border treats its key pixel as the small form does.
  EXPECT_TRUE(Near(At(item.get(), 2, 2), At(back.get(), 2 + 1 + 5 - 2, 2 + 1 + 4 - 2)));
  EXPECT_TRUE(Near(At(item.get(), 3, 2), StateColours[0]));
  EXPECT_TRUE(Near(At(item.get(), 11, 9), StateColours[0]));
  EXPECT_TRUE(Near(At(item.get(), 1, 1), {7, 7, 7}));

  TForm* form = Forms::Create<TForm>(nullptr);
  auto* control = new TTestPanel(form);
  control->SetBounds(5, 5, 10, 8);
  control->SetParent(form);
  TsCommonData* D = control->SkinData;
  D->SetSkinManager(manager);
  D->SetSkinSection("ITEMTEST_BORDER2");
  // Without this check a border missing from the skin would look like one left out on purpose, and
  // the normal state would pass for the wrong reason.
  ASSERT_TRUE(manager->IsValidImgIndex(D->BorderMaskIndex));
  auto paint = [&](Integer state) {
    Bmp bmp = Filled(10, 8, {7, 7, 7});
    Sgraphutils::PaintItem(D, Nothing(), true, state, TRect{0, 0, 10, 8}, TPoint{0, 0}, bmp.get(), true);
    return bmp;
  };
  Bmp normal = paint(0);
  // The section's colour shows where the hot state, painted next with the same arguments, has its
  // border.
  EXPECT_TRUE(Near(At(normal.get(), 1, 0), Of(0x404040)));
  Bmp hot = paint(1);
  EXPECT_TRUE(Near(At(hot.get(), 1, 0), StateColours[1]));
  System::Free(form);
  Pump();
}
