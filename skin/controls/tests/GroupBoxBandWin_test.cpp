// The group box's caption band over a parent that hands out its cached
// picture: the band is the check box section laid over that picture (the
// section's colour, the picture showing through by the section's
// transparency), the rest of the top strip the picture itself, both at the
// parent's offsets. Read back from the screen against colours worked out
// from the test skin's CHECKBOX and the picture the test made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "skin/controls/sGroupBoxWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/ControlsSceneUnder.h"
#include "testing/skintest/ControlsVariant.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/WinPixels.h"

namespace groupbox_band_test {

using skintest::Px;

// CHECKBOX of the CONTROLS variant (as ACTEST): PANEL's colour 0x00406080
// through PANEL_LOW, which lets 10 % of what is behind show through.
constexpr unsigned kCheckBox = Px(0x80, 0x60, 0x40);
constexpr int kCheckBoxTransparency = 10;

// The parent's picture: every pixel its own, so a wrong offset shows.
unsigned Picture(int x, int y) {
  return Px(unsigned(x * 2) & 0xFF, unsigned(y * 3) & 0xFF, 0x90);
}

unsigned Mixed(unsigned item, unsigned behind, int transparency) {
  unsigned out = 0;
  for (int s : {0, 8, 16}) {
    const int a = int((item >> s) & 0xFF), b = int((behind >> s) & 0xFF);
    out |= unsigned(a + (b - a) * transparency / 100) << s;
  }
  return out;
}

int Diff(unsigned a, unsigned b) {
  int d = 0;
  for (int s : {0, 8, 16}) d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
  return d;
}

class GroupBandTest : public skintest::ControlsFormTest {
 protected:
  void SetUp() override {
    skintest::ControlsFormTest::SetUp();
    parent = new skintest::TBackgroundParent(form);
    parent->SetParent(form);
    parent->SetBounds(0, 0, 290, 190);
    parent->SetCaption("");
    picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(pf32bit);
    picture->SetSize(320, 220);
    for (int y = 0; y < 220; ++y)
      for (int x = 0; x < 320; ++x) {
        const unsigned p = Picture(x, y);
        picture->Canvas()->SetPixel(x, y, TColor(((p & 0xFF) << 16) | (p & 0xFF00) | (p >> 16)));
      }
    parent->Kind = btCache;
    parent->Cache = picture.get();
  }
  void TearDown() override {
    skintest::ControlsFormTest::TearDown();
    picture.reset();
  }
  void Show() {
    form->Show();
    skintest::Pump();
    RedrawWindow(form->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    skintest::Pump();
  }
  skintest::TBackgroundParent* parent = nullptr;
  std::unique_ptr<TBitmap> picture;
};

}  // namespace groupbox_band_test

using groupbox_band_test::GroupBandTest;

TEST_F(GroupBandTest, BandIsTheCheckBoxSectionOverTheParentsPicture) {
  using namespace groupbox_band_test;
  const struct {
    const char* what;
    TPoint origin;  // where the parent's client starts in its picture
    TRect box;
  } cases[] = {
      {"picture at the parent's corner", TPoint{0, 0}, Rect(10, 10, 170, 100)},
      {"picture shifted", TPoint{7, 11}, Rect(24, 30, 184, 120)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    parent->Origin = c.origin;
    auto* g = System::Create<TsGroupBox>(form);
    g->SetParent(parent);
    g->SetCaption("i");
    g->SetCaptionWidth(60);  // a wide band, the text at its left
    g->SetBoundsRect(c.box);
    Show();
    ASSERT_TRUE(g->SkinData()->Skinned());
    const TRect band = g->CaptionRect();
    ASSERT_EQ(band.Width(), 60 + 2);
    const HWND h = g->Handle();
    // What lies behind the box's pixel (x, y) in the parent's picture.
    auto behind = [&](int x, int y) {
      return Picture(c.origin.X + g->Left() + x, c.origin.Y + g->Top() + y);
    };
    // Right of the text, on the band's rows: the section over the picture.
    for (int x : {band.Right - 3, band.Right - 16})
      for (int y : {band.Top + 1, (band.Top + band.Bottom) / 2, band.Bottom - 2}) {
        const unsigned want = Mixed(kCheckBox, behind(x, y), kCheckBoxTransparency);
        const unsigned got = skintest::ClientPixel(h, x, y) & 0xFFFFFF;
        EXPECT_LE(Diff(got, want), 2)
            << std::hex << got << " want " << want << std::dec << " at " << x << "," << y;
      }
    // Right of the band, above the frame: the picture as it is.
    for (int x : {band.Right + 4, g->Width() - 2}) {
      const int y = 1;
      EXPECT_EQ(skintest::ClientPixel(h, x, y) & 0xFFFFFF, behind(x, y)) << x;
    }
    System::Free(g);
    skintest::Pump();
  }
}
