// What the application adds to a skinned title, under the test skin
// variants/FORMS: user title buttons with their glyphs and hit codes, a
// title icon of its own and the added title, read back from the frame.
#include "skin/forms/sTitleExtras.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/graphics/acRasterWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// Own names: the unity build joins this file with other suites.
namespace titleextras_win {

constexpr unsigned kGreen = 0x00C800, kBlue = 0x0000C8, kRed = 0xC80000;

// Within one step per channel (0xRRGGBB): a glyph is blended by its alpha.
bool Near(unsigned a, unsigned b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
  return true;
}

// A glyph of one colour (0xRRGGBB) with its bottom-left pixel in Key (in a
// user button's picture without alpha that colour is left out) and its
// top-left one in Corner.
std::unique_ptr<TBitmap> Glyph(int size, unsigned colour, unsigned key, TPixelFormat pf, unsigned corner) {
  std::unique_ptr<TBitmap> g(Acraster::NewBmp32(size, size));
  TacRaster r = Acraster::Bits32(g.get());
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const unsigned c = (x == 0 && y == size - 1) ? key : (x == 0 && y == 0) ? corner : colour;
      r.Row32(y)[x] = TRasterPixel{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 255};
    }
  if (pf != pf32bit) g->SetPixelFormat(pf);
  return g;
}

class TitleExtras : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(80, 60, 560, 420));
    p = scene.Provider;
    h = scene.Form->Handle();
    SetForegroundWindow(h);
    Skinhost::Pump();
  }
  void TearDown() override {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  void Repaint() {
    p->SkinData->BackgroundStale = true;
    SendMessageA(h, WM_NCPAINT, 0, 0);
    Skinhost::Pump();
  }
  // The frame as the window shows it.
  wintest::WindowPixels Frame() { return wintest::ReadWindow(h); }
  // The leftmost column of the title rows [top, bottom) showing the colour,
  // or -1.
  static int FirstColumn(const wintest::WindowPixels& px, unsigned colour, int top, int bottom) {
    for (int x = 0; x < px.Width; ++x)
      for (int y = top; y < bottom; ++y)
        if (px.At(x, y) == colour) return x;
    return -1;
  }

  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  TsSkinProvider* p = nullptr;
  HWND h = nullptr;
};

TEST_F(TitleExtras, UserButtonsShowTheirGlyphsAndAnswerTheirCodes) {
  auto* b0 = static_cast<TsTitleButton*>(p->TitleButtons->Add());
  auto* hidden = static_cast<TsTitleButton*>(p->TitleButtons->Add());
  auto* b2 = static_cast<TsTitleButton*>(p->TitleButtons->Add());
  b0->SetGlyph(Glyph(10, kGreen, kRed, pf24bit, kGreen).get());
  b2->SetGlyph(Glyph(10, kBlue, kRed, pf32bit, kBlue).get());
  hidden->SetVisible(false);
  hidden->BtnData.HitTestCode = -5;
  Repaint();

  const auto px = Frame();
  const TRect r0 = b0->BtnData.ButtonRect, r2 = b2->BtnData.ButtonRect;
  ASSERT_FALSE(r0.IsEmpty());
  ASSERT_FALSE(r2.IsEmpty());
  const TPoint g0 = Stitleextras::UserGlyphOrigin(r0, p->UserButtonWidth(b0), p->ButtonHeight(), {10, 10});
  const TPoint g2 = Stitleextras::UserGlyphOrigin(r2, p->UserButtonWidth(b2), p->ButtonHeight(), {10, 10});
  EXPECT_TRUE(Near(px.At(g0.X + 5, g0.Y + 5), kGreen));
  EXPECT_TRUE(Near(px.At(g0.X + 9, g0.Y), kGreen));
  // Without alpha the bottom-left pixel's colour is the glyph's key.
  EXPECT_NE(px.At(g0.X, g0.Y + 9), kRed);
  // With alpha every pixel is copied.
  EXPECT_TRUE(Near(px.At(g2.X + 5, g2.Y + 5), kBlue));
  EXPECT_TRUE(Near(px.At(g2.X, g2.Y + 9), kRed));

  // Codes 1000 + index, a hidden button keeps what it had.
  EXPECT_EQ(b0->BtnData.HitTestCode, 1000);
  EXPECT_EQ(b2->BtnData.HitTestCode, 1002);
  EXPECT_EQ(hidden->BtnData.HitTestCode, -5);
  RECT wr{};
  GetWindowRect(h, &wr);
  const POINT c2{wr.left + (r2.Left + r2.Right) / 2, wr.top + (r2.Top + r2.Bottom) / 2};
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(c2.x, c2.y)), 1002);
}

TEST_F(TitleExtras, TitleIconGlyphWithoutAlphaKeepsTheTitleUnderItsKeyColour) {
  const TRect icon = p->TitleIconRect;
  ASSERT_FALSE(icon.IsEmpty());
  const unsigned before = Frame().At(icon.Left, icon.Top + 1);
  // The key colour in the top-left corner.
  auto g = Glyph(icon.Width(), kGreen, kGreen, pf24bit, 0xFF00FF);
  p->TitleIcon->SetGlyph(g.get());
  Repaint();
  const auto px = Frame();
  EXPECT_TRUE(Near(px.At(icon.Left + icon.Width() / 2, icon.Top + icon.Height() / 2), kGreen));
  EXPECT_TRUE(Near(px.At(icon.Left + 1, icon.Top + icon.Height() - 1), kGreen));
  EXPECT_NE(px.At(icon.Left, icon.Top), 0xFF00FFu);
  EXPECT_TRUE(Near(px.At(icon.Left, icon.Top + 1), kGreen));
  EXPECT_NE(before, kGreen);
}

TEST_F(TitleExtras, AddedTitleFollowsTheCaptionOrTakesItsPlace) {
  TFont* f = p->AddedTitle->Font;
  f->SetColor(TColor(0x00C800));  // own colour on an active form: kept
  p->AddedTitle->SetText("WWWW");
  Repaint();
  const int top = p->TitleIconRect.Top, bottom = p->TitleIconRect.Bottom;
  const int after = FirstColumn(Frame(), kGreen, top, bottom);
  ASSERT_GT(after, p->TitleIconRect.Right) << "the added title is drawn after the caption";

  p->AddedTitle->SetShowMainCaption(false);
  Repaint();
  const int alone = FirstColumn(Frame(), kGreen, top, bottom);
  ASSERT_GT(alone, p->TitleIconRect.Right);
  EXPECT_LT(alone, after) << "without the caption it stands where the caption began";

  // A text of 4 pixels or less is not drawn.
  p->AddedTitle->SetText(".");
  Repaint();
  EXPECT_EQ(FirstColumn(Frame(), kGreen, top, bottom), -1);
}

}  // namespace titleextras_win
