// The skinned panel on real windows: its cached picture in the section's
// colour, a custom colour painted uncached, a see-through child showing
// exactly its panel's picture (again after a resize), the section that
// follows the bevel, a child told to wait while the panel's picture is
// stale, and printing without a skin.
#include "skin/controls/sPanelWin.h"

#include <gtest/gtest.h>

#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

namespace paneltest {

constexpr unsigned Rgb(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// Column x of the gradient the panel paints under its children.
unsigned GradientAt(int x) {
  return Rgb(unsigned(x) & 0xFF, 255 - (unsigned(x) & 0xFF), 128);
}

struct TGradient : TObject {
  void Paint(TObject* Sender, TCanvas* Canvas) {
    auto* p = static_cast<TControl*>(Sender);
    for (int x = 0; x < p->Width(); ++x) {
      const unsigned c = GradientAt(x);
      Sgraphutils::FillDC(Canvas->Handle(), Rect(x, 0, x + 1, p->Height()),
                          TColor(((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16)));
    }
  }
};

class PanelTest : public skintest::ActestFormTest {
 protected:
  TsPanel* Make(TWinControl* parent, const TRect& r, const std::string& section = "") {
    auto* p = System::Create<TsPanel>(form);
    if (!section.empty()) p->SkinData()->SetSkinSection(section);
    p->SetParent(parent);
    p->SetCaption("");
    p->SetBoundsRect(r);
    p->HandleNeeded();
    return p;
  }
  std::vector<unsigned> Shown(TWinControl* c) {
    form->Show();
    skintest::Pump();
    RedrawWindow(form->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    skintest::Pump();
    std::vector<unsigned> px = wintest::ReadClient(c->Handle(), c->Width(), c->Height());
    for (unsigned& p : px) p &= 0xFFFFFF;
    return px;
  }
};

}  // namespace paneltest

using paneltest::PanelTest;

TEST_F(PanelTest, CachedInTheSectionColourCustomColourUncached) {
  auto* p = Make(form, Rect(10, 10, 110, 60));
  ASSERT_TRUE(p->SkinData()->Skinned(true));
  std::vector<unsigned> px = Shown(p);
  EXPECT_EQ(px[size_t(25 * 100 + 50)], paneltest::Rgb(0x80, 0x60, 0x40));  // PANEL's COLOR 0x00406080
  p->SkinData()->SetCustomColor(true);
  p->SetColor(TColor(0x00302010));
  px = Shown(p);
  EXPECT_EQ(px[size_t(25 * 100 + 50)], paneltest::Rgb(0x10, 0x20, 0x30));
}

TEST_F(PanelTest, SeeThroughChildShowsItsPanelsPicture) {
  manager->SetSkinDirectory(skintest::SkinsPath("variants"));
  manager->SetSkinName("CONTROLS");
  ASSERT_TRUE(manager->Active());
  paneltest::TGradient gradient;
  // A see-through section keeps the panel cached: it hands its picture on.
  auto* p = Make(form, Rect(5, 5, 255, 105), "PANEL_LOW");
  p->OnPaint = System::MethodOf<&paneltest::TGradient::Paint>(&gradient);
  auto* child = Make(p, Rect(40, 20, 120, 60), "CTLCLEAR");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "after a resize" : "first");
    const std::vector<unsigned> px = Shown(child);
    for (int y : {1, 20, 38})
      for (int x : {0, 17, 79}) {
        EXPECT_EQ(px[size_t(y * child->Width() + x)], paneltest::GradientAt(child->Left() + x))
            << x << "," << y;
      }
    p->SetWidth(280);
    child->SetBounds(70, 30, 90, 40);
  }
}

TEST_F(PanelTest, SectionFollowsTheOuterBevel) {
  auto* p = Make(form, Rect(10, 10, 110, 60));
  EXPECT_EQ(p->SkinData()->SkinSection(), "PANEL");
  p->SetBevelOuter(bvNone);
  EXPECT_EQ(p->SkinData()->SkinSection(), "CHECKBOX");
  p->SetBevelOuter(bvLowered);
  EXPECT_EQ(p->SkinData()->SkinSection(), "PANEL_LOW");
  auto* own = Make(form, Rect(10, 70, 110, 120), "BUTTON");
  own->SetBevelOuter(bvNone);
  EXPECT_EQ(own->SkinData()->SkinSection(), "BUTTON");
}

TEST_F(PanelTest, ChildWaitsWhileThePicturesSizeIsStale) {
  // On a skinned parent (it answers sub-command 7).
  auto* outer = Make(form, Rect(5, 5, 205, 105));
  auto* p = Make(outer, Rect(10, 10, 110, 60), "PANEL_LOW");  // cached: it hands on its picture
  Shown(p);
  p->SkinData()->BackgroundStale = true;
  p->SkinData()->CacheBitmap->SetSize(5, 5);
  p->SkinData()->SetUpdating(false);
  TacBGInfo info;
  info.Area = Rect(0, 0, 10, 10);
  SendMessageA(p->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQueryBGInfo),
               reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.Kind, btNotReady);
  EXPECT_TRUE(p->SkinData()->UpdatingFlag);
}

TEST_F(PanelTest, PrintWithoutSkinOrOnPaintLeavesTheDC) {
  auto* p = Make(form, Rect(10, 10, 110, 60));
  manager->SetActive(false);
  skintest::Pump();
  wintest::DibPixels dib(100, 50);
  Sgraphutils::FillDC(dib.DC(), Rect(0, 0, 100, 50), TColor(0x00123456));
  SendMessageA(p->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
  EXPECT_EQ(dib.At(50, 25) & 0xFFFFFF, paneltest::Rgb(0x56, 0x34, 0x12));
}

TEST_F(PanelTest, NoLeaksOverCycles) {
  form->Show();
  wintest::ExpectStableOverCycles([&] {
    auto* p = Make(form, Rect(10, 10, 110, 60));
    auto* child = Make(p, Rect(5, 5, 40, 30));
    Shown(child);
    System::Free(p);
  });
}
