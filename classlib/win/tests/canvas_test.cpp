// Canvas pen modes, fonts adopted from outside handles, and scan lines of
// DIB sections made outside TBitmap, checked on the pixels GDI draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "classlib/win/Graphics.h"
#include "testing/wintest/WinPixels.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

using wintest::DibColor;
using wintest::Rgb;

class PenModeTest : public testing::Test {
 protected:
  void SetUp() override {
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(10, 10);
    // Two colours, so a mode that ignores the destination shows.
    TCanvas* c = bmp.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect({0, 0, 10, 5});
    c->Brush()->SetColor(clNavy);
    c->FillRect({0, 5, 10, 10});
  }
  std::vector<unsigned> Snapshot() {
    GdiFlush();
    std::vector<unsigned> px;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) px.push_back(Rgb(bmp.ScanLine(y), x));
    return px;
  }
  void Box(TPenMode mode, TColor color) {
    TCanvas* c = bmp.Canvas();
    c->Pen()->SetMode(mode);
    c->Pen()->SetColor(color);
    c->Brush()->SetColor(color);
    c->Brush()->SetStyle(bsSolid);
    c->Rectangle(1, 1, 9, 9);
  }
  TBitmap bmp;
};

TEST_F(PenModeTest, CopyFillsWithTheBrushColourEverywhereInside) {
  Box(pmCopy, clRed);
  std::vector<unsigned> px = Snapshot();
  for (int y = 1; y < 9; ++y)
    for (int x = 1; x < 9; ++x) EXPECT_EQ(px[size_t(y * 10 + x)], DibColor(clRed)) << x << "," << y;
  EXPECT_EQ(px[0], DibColor(clWhite));
  EXPECT_EQ(px[99], DibColor(clNavy));
}

TEST_F(PenModeTest, XorTwiceRestoresThePixels) {
  const std::vector<unsigned> before = Snapshot();
  Box(pmXor, clRed);
  std::vector<unsigned> once = Snapshot();
  EXPECT_EQ(once[size_t(2 * 10 + 2)], DibColor(clWhite) ^ DibColor(clRed));
  EXPECT_EQ(once[size_t(7 * 10 + 7)], DibColor(clNavy) ^ DibColor(clRed));
  Box(pmXor, clRed);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(PenModeTest, ModesThatIgnoreThePen) {
  struct Case {
    TPenMode mode;
    unsigned top, bottom;  // expected inside the box, over white and over navy
  };
  const Case cases[] = {
      {pmBlack, 0x000000, 0x000000},
      {pmWhite, 0xFFFFFF, 0xFFFFFF},
      {pmNop, DibColor(clWhite), DibColor(clNavy)},
      {pmNot, ~DibColor(clWhite) & 0xFFFFFF, ~DibColor(clNavy) & 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SetUp();
    Box(c.mode, clRed);
    std::vector<unsigned> px = Snapshot();
    EXPECT_EQ(px[size_t(2 * 10 + 4)], c.top) << c.mode;
    EXPECT_EQ(px[size_t(7 * 10 + 4)], c.bottom) << c.mode;
  }
}

TEST(FontTest, AdoptedHandleKeepsItsQuality) {
  for (BYTE quality : {BYTE(NONANTIALIASED_QUALITY), BYTE(ANTIALIASED_QUALITY), BYTE(PROOF_QUALITY)}) {
    HFONT outside = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                                CLIP_DEFAULT_PRECIS, quality, FF_SWISS | VARIABLE_PITCH, "Arial");
    ASSERT_NE(outside, nullptr);
    TFont font;
    font.SetHandle(outside);
    DeleteObject(outside);
    LOGFONTA lf{};
    ASSERT_TRUE(GetObjectA(font.Handle(), sizeof lf, &lf));
    EXPECT_EQ(lf.lfQuality, quality);
    EXPECT_EQ(lf.lfOutPrecision, OUT_TT_PRECIS);
    EXPECT_EQ(lf.lfPitchAndFamily, FF_SWISS | VARIABLE_PITCH);
    EXPECT_STREQ(lf.lfFaceName, "Arial");

    // Properties changed afterwards and copies keep it too.
    font.SetStyle(TFontStyles{fsBold});
    TFont copy;
    copy.Assign(&font);
    LOGFONTA lf2{};
    ASSERT_TRUE(GetObjectA(copy.Handle(), sizeof lf2, &lf2));
    EXPECT_EQ(lf2.lfQuality, quality);
    EXPECT_EQ(lf2.lfWeight, FW_BOLD);
  }
  // A font made from properties alone asks for the default quality.
  TFont plain;
  LOGFONTA lf{};
  ASSERT_TRUE(GetObjectA(plain.Handle(), sizeof lf, &lf));
  EXPECT_EQ(lf.lfQuality, DEFAULT_QUALITY);
}

TEST(BitmapTest, ScanLineIsTheTopRowFirstForAdoptedSectionsOfBothOrientations) {
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    constexpr int W = 2, H = 3;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = W;
    bi.bmiHeader.biHeight = topDown ? -H : H;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    // Row colours by their place in memory.
    const unsigned memRow[H] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int r = 0; r < H; ++r)
      for (int x = 0; x < W; ++x) static_cast<uint32_t*>(bits)[r * W + x] = memRow[r];

    TBitmap b;
    b.SetHandle(section);
    ASSERT_EQ(b.Height(), H);
    for (int y = 0; y < H; ++y) {
      const unsigned want = memRow[topDown ? y : H - 1 - y];
      EXPECT_EQ(Rgb(b.ScanLine(y), 0), want) << "row " << y;
      // GDI agrees on which row is on top.
      TColor c = b.Canvas()->Pixels(1, y);
      EXPECT_EQ(DibColor(c), want) << "pixel row " << y;
    }
    // A copy keeps the picture the right way up.
    TBitmap copy;
    copy.Assign(&b);
    EXPECT_EQ(DibColor(copy.Canvas()->Pixels(0, 0)), memRow[topDown ? 0 : H - 1]);
    // Writing through ScanLine lands where GDI reads it.
    static_cast<uint32_t*>(b.ScanLine(0))[0] = 0x808080;
    b.Dormant();
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clGray);
  }
}

// A canvas lent to a control's items gets the control's brush for every
// item: the same brush again keeps its handle selected; another one is a
// new handle of its own colour and style.
TEST(BrushTest, TheSameBrushAssignedKeepsItsHandle) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(4, 4);
  TCanvas* c = bmp.Canvas();
  struct Case {
    TColor color;
    TBrushStyle style;
    bool same;
  };
  for (const Case& k :
       {Case{clRed, bsSolid, true}, Case{clBlue, bsSolid, false}, Case{clRed, bsClear, false}}) {
    TBrush given;
    given.SetColor(clRed);
    c->Brush()->Assign(&given);
    c->FillRect({0, 0, 4, 4});
    const HGDIOBJ before = GetCurrentObject(c->Handle(), OBJ_BRUSH);
    ASSERT_EQ(before, c->Brush()->Handle());
    TBrush other;
    other.SetColor(k.color);
    other.SetStyle(k.style);
    c->Brush()->Assign(&other);
    const HBRUSH now = c->Brush()->Handle();
    EXPECT_EQ(now == before, k.same) << k.color << " " << int(k.style);
    EXPECT_EQ(GetCurrentObject(c->Handle(), OBJ_BRUSH), now);
    LOGBRUSH lb{};
    ASSERT_TRUE(GetObjectA(now, sizeof lb, &lb));
    EXPECT_EQ(lb.lbStyle, k.style == bsClear ? UINT(BS_HOLLOW) : UINT(BS_SOLID));
    if (k.style != bsClear) {
      EXPECT_EQ(lb.lbColor, COLORREF(k.color));
    }
  }
}

// The same brush again over what changed since: a system colour the user
// changed, a background mode drawing code left on the DC. The canvas fills
// and writes with the brush as it is now.
TEST(BrushTest, TheSameBrushAssignedAgainDrawsAsItIsNow) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(40, 20);
  TCanvas* c = bmp.Canvas();
  TBrush window;
  window.SetColor(clWindow);
  {
    // Another window colour for the while, given back however this ends.
    struct SysColorBack {
      COLORREF was = GetSysColor(COLOR_WINDOW);
      ~SysColorBack() {
        const int which = COLOR_WINDOW;
        SetSysColors(1, &which, &was);
      }
    } back;
    c->Brush()->Assign(&window);
    c->FillRect({0, 0, 40, 20});
    EXPECT_EQ(wintest::Hex(Rgb(bmp.ScanLine(5), 5)), wintest::Hex(DibColor(static_cast<TColor>(back.was))));
    const COLORREF other = back.was == RGB(0x20, 0x60, 0xA0) ? RGB(0xA0, 0x60, 0x20) : RGB(0x20, 0x60, 0xA0);
    const int which = COLOR_WINDOW;
    ASSERT_TRUE(SetSysColors(1, &which, &other));
    c->Brush()->Assign(&window);
    c->FillRect({0, 0, 40, 20});
    GdiFlush();
    EXPECT_EQ(wintest::Hex(Rgb(bmp.ScanLine(5), 5)), wintest::Hex(DibColor(static_cast<TColor>(other))))
        << "the colour as it is now";
  }
  // Text on a solid brush has the brush's colour behind it, whatever mode
  // drawing code set on the handle meanwhile.
  TBrush red;
  red.SetColor(clRed);
  c->Brush()->Assign(&red);
  c->FillRect({0, 0, 40, 20});
  TBrush white;
  white.SetColor(clWhite);
  c->Brush()->Assign(&white);
  c->FillRect({30, 15, 40, 20});
  SetBkMode(c->Handle(), TRANSPARENT);
  SetBkColor(c->Handle(), RGB(0, 0, 255));
  c->Brush()->Assign(&white);
  c->TextOut(0, 0, "    ");
  GdiFlush();
  EXPECT_EQ(wintest::Hex(Rgb(bmp.ScanLine(2), 2)), wintest::Hex(DibColor(clWhite)))
      << "the space's cell filled with the brush colour";
  EXPECT_EQ(GetBkMode(c->Handle()), OPAQUE);
}

}  // namespace
