// Button glyph drawing under Wine: image counts, a 32-bit glyph without
// alpha normalised to 24 bits when first drawn disabled, and a glyph drawn
// onto a canvas through a copy of it (the canvas keeps what lay outside).
#include "skin/hooks/sThirdPartyWin.h"

#include <gtest/gtest.h>

#include "classlib/win/Forms.h"
#include "skin/core/sConst.h"
#include "skin/graphics/acRasterWin.h"
#include "testing/wintest/WinPixels.h"

namespace {

// A windowless control with a bitmap glyph, as the buttons give theirs.
class TGlyphProbe : public TGraphicControl, public IacGlyphSource {
  MX_CLASS(TGlyphProbe, TGraphicControl)
 public:
  explicit TGlyphProbe(TComponent* owner) : TGraphicControl(owner), Glyph(new TBitmap) {
    SetBounds(0, 0, 40, 30);
  }
  ~TGlyphProbe() override { System::Free(Glyph); }
  TacGlyphParams GlyphParams() override {
    TacGlyphParams p;
    p.Glyph = Glyph;
    p.Images = Images;
    p.ImageIndex = Index;
    p.Rect = Rect(10, 5, 26, 21);
    p.Enabled = Enabled();
    return p;
  }
  TBitmap* Glyph;
  TCustomImageList* Images = nullptr;
  Integer Index = -1;
};

// A 16 x 16 glyph of one colour, every alpha byte 0.
void FillGlyph(TBitmap* g, COLORREF c) {
  g->SetPixelFormat(pf32bit);
  g->SetSize(16, 16);
  TacRaster r = Acraster::Bits32(g);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) r.Row32(y)[x] = TsColor{GetBValue(c), GetGValue(c), GetRValue(c), 0};
}

unsigned Px(COLORREF c) {
  return (unsigned(GetRValue(c)) << 16) | (unsigned(GetGValue(c)) << 8) | GetBValue(c);
}

}  // namespace

TEST(ThirdPartyGlyphWin, ImageCountOfNoListAndOfAList) {
  EXPECT_EQ(Sthirdparty::GetImageCount(nullptr), 0);
  TImageList list(nullptr);
  list.SetWidth(16);
  list.SetHeight(16);
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(16, 16);
  list.Add(&b, nullptr);
  list.Add(&b, nullptr);
  EXPECT_EQ(Sthirdparty::GetImageCount(&list), 2);
}

// Drawn enabled the glyph stays 32-bit; its first disabled drawing finds no
// alpha and makes it 24-bit for good.
TEST(ThirdPartyGlyphWin, EmptyAlphaGlyphBecomesTwentyFourBitWhenFirstDrawnDisabled) {
  TGlyphProbe probe(nullptr);
  FillGlyph(probe.Glyph, RGB(200, 30, 30));
  wintest::DibPixels dib(40, 30);
  TCanvas canvas;
  canvas.SetHandle(dib.DC());
  Sthirdparty::DrawBtnGlyph(&probe, &canvas);
  EXPECT_EQ(probe.Glyph->PixelFormat(), pf32bit);
  probe.SetEnabled(false);
  Sthirdparty::DrawBtnGlyph(&probe, &canvas);
  EXPECT_EQ(probe.Glyph->PixelFormat(), pf24bit);
  canvas.SetHandle(nullptr);
}

// A list glyph drawn onto a canvas at the glyph rectangle; the rest of the
// canvas is what it was. An index out of range draws nothing.
TEST(ThirdPartyGlyphWin, ListGlyphOnACanvasAtItsRectangleOnly) {
  TImageList list(nullptr);
  list.SetWidth(16);
  list.SetHeight(16);
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(16, 16);
  b.Canvas()->Brush()->SetColor(TColor(0x0000C0));
  b.Canvas()->FillRect(Rect(0, 0, 16, 16));
  list.Add(&b, nullptr);

  TGlyphProbe probe(nullptr);
  probe.Images = &list;
  wintest::DibPixels dib(40, 30);
  HBRUSH ground = CreateSolidBrush(RGB(0, 255, 0));
  RECT all{0, 0, 40, 30};
  FillRect(dib.DC(), &all, ground);
  DeleteObject(ground);
  TCanvas canvas;
  canvas.SetHandle(dib.DC());
  for (Integer bad : {-1, 1}) {
    probe.Index = bad;
    Sthirdparty::DrawBtnGlyph(&probe, &canvas);
    EXPECT_EQ(dib.At(15, 10), Px(RGB(0, 255, 0))) << bad;
  }
  probe.Index = 0;
  Sthirdparty::DrawBtnGlyph(&probe, &canvas);
  canvas.SetHandle(nullptr);
  EXPECT_EQ(dib.At(15, 10), Px(RGB(0xC0, 0, 0)));
  EXPECT_EQ(dib.At(25, 20), Px(RGB(0xC0, 0, 0)));
  EXPECT_EQ(dib.At(9, 10), Px(RGB(0, 255, 0)));
  EXPECT_EQ(dib.At(26, 10), Px(RGB(0, 255, 0)));
}
