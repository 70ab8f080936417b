// The status bar wrapper on a class-library status bar under Wine: panel
// frames or dividers from the BARS test skin, an owner-drawn panel drawn by
// its own handler into the cache, texts cut to their panel, and the simple
// bar framed whole.
#include "skin/hooks/acStatusBarWndWin.h"

#include <gtest/gtest.h>

#include "classlib/win/ComCtrls.h"
#include "classlib/win/Forms.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/WinPixels.h"

namespace statuswrap {

// variants/BARS (make_test_skins.py), (r, g, b) as 0xRRGGBB.
constexpr unsigned kPanel = 0xF0D21E, kDivider = 0x14C878, kPlain = 0x468246;
// STATUSPLAIN's FONTCOLOR.
constexpr unsigned kFont = 0x1414A0;
constexpr unsigned kOwnerFill = 0x123456;

class StatusWrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager("variants/BARS");
    ASSERT_NE(manager, nullptr);
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(0, 0, 320, 200);
    bar = new TStatusBar(form);
    bar->SetParent(form);
    bar->SetSizeGrip(false);
    for (int i = 0; i < 3; ++i) {
      TStatusPanel* p = bar->Panels()->Add();
      p->SetWidth(90);
      p->SetText(i == 1 ? "WWWWWWWWWWWWWWWWWWWWWWWW" : "ab");
    }
    form->Show();
    skintest::Pump();
  }
  void TearDown() override {
    if (wrapper) Acsbutils::UninitializeACWnd(bar->Handle(), true, false, wrapper);
    delete data;
    System::Free(form);
    System::Free(manager);
    skintest::Pump();
  }
  void Wrap(const char* section) {
    data = new TsCommonData(bar, true);
    data->SetSkinManager(manager);
    data->SetSkinSection(section);
    data->UpdateIndexes();
    wrapper = System::Create<TacStatusBarWnd>(bar->Handle(), data, manager, section, true);
  }
  void Print(wintest::DibPixels& dib) {
    SendMessageA(bar->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
  }
  // Part i across the bar's height, shrunk by one: the panel's rectangle.
  TRect Panel(int i) {
    RECT r{};
    SendMessageA(bar->Handle(), SB_GETRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    return Rect(r.left + 1, 1, r.right - 1, H() - 1);
  }
  int W() const { return bar->Width(); }
  int H() const { return bar->Height(); }

  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TStatusBar* bar = nullptr;
  TsCommonData* data = nullptr;
  TacMainWnd* wrapper = nullptr;
};

// With STATUSPANELMASK every panel is framed and no divider is drawn.
TEST_F(StatusWrapTest, PanelFramesFromTheSkin) {
  Wrap("STATUSBAR");
  wintest::DibPixels dib(W(), H());
  Print(dib);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TRect p = Panel(i);
    EXPECT_EQ(dib.At(p.Left, p.Top + p.Height() / 2), kPanel);
    EXPECT_EQ(dib.At(p.Right - 1, p.Top + p.Height() / 2), kPanel);
    EXPECT_EQ(dib.At((p.Left + p.Right) / 2, p.Top), kPanel);
  }
  for (unsigned px : dib.All()) ASSERT_NE(px, kDivider);
}

// Without a panel frame a divider stands at the right of every panel but
// the last: 4 wide (the image's borders), the bar's height less 2, from row 1.
TEST_F(StatusWrapTest, DividersWithoutAPanelFrame) {
  Wrap("STATUSPLAIN");
  wintest::DibPixels dib(W(), H());
  Print(dib);
  EXPECT_EQ(dib.At(0, 0), kPlain);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TRect p = Panel(i);
    for (int x = p.Right - 4; x < p.Right; ++x) {
      EXPECT_EQ(dib.At(x, 1), kDivider) << x;
      EXPECT_EQ(dib.At(x, H() - 2), kDivider) << x;
    }
    EXPECT_NE(dib.At(p.Right - 5, H() / 2), kDivider);
  }
  const TRect last = Panel(2);
  EXPECT_NE(dib.At(last.Right - 2, H() / 2), kDivider);
  EXPECT_NE(dib.At(last.Right - 2, 1), kDivider);
}

// The text stays inside its panel less 2 at the left and 4 at the right.
TEST_F(StatusWrapTest, TextIsCutToItsPanel) {
  Wrap("STATUSPLAIN");
  wintest::DibPixels dib(W(), H());
  Print(dib);
  const TRect p = Panel(1);
  int inside = 0;
  for (int y = 0; y < H(); ++y)
    for (int x = 0; x < W(); ++x) {
      if (dib.At(x, y) != kFont) continue;
      if (x >= p.Left && x < p.Right) {
        ++inside;
        EXPECT_LT(x, p.Right - 5) << x;
      }
    }
  EXPECT_GT(inside, 0);
}

// An owner-drawn panel: the frame from the wrapper, the rest from the
// handler, which draws into the cache through the bar's canvas.
TEST_F(StatusWrapTest, OwnerDrawnPanelDrawnByItsHandler) {
  struct Drawer {
    int calls = 0;
    TRect got{};
    void Draw(TStatusBar* b, TStatusPanel*, const TRect& r) {
      ++calls;
      got = r;
      HBRUSH br = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
      RECT rr{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
      FillRect(b->Canvas()->Handle(), &rr, br);
      DeleteObject(br);
    }
  } drawer;
  bar->Panels()->Items(2)->SetStyle(psOwnerDraw);
  bar->OnDrawPanel = System::MethodOf<&Drawer::Draw>(&drawer);
  Wrap("STATUSBAR");
  wintest::DibPixels dib(W(), H());
  Print(dib);
  const TRect p = Panel(2);
  EXPECT_GE(drawer.calls, 1);
  EXPECT_EQ(drawer.got, p);
  EXPECT_EQ(dib.At(p.Left, p.Top + p.Height() / 2), kPanel);
  EXPECT_EQ(dib.At((p.Left + p.Right) / 2, p.Top + p.Height() / 2), kOwnerFill);
}

// In simple mode the one frame covers the whole bar.
TEST_F(StatusWrapTest, SimpleBarIsFramedWhole) {
  bar->SetSimplePanel(true);
  bar->SetSimpleText("simple");
  Wrap("STATUSBAR");
  wintest::DibPixels dib(W(), H());
  Print(dib);
  EXPECT_EQ(dib.At(0, H() / 2), kPanel);
  EXPECT_EQ(dib.At(W() - 1, H() / 2), kPanel);
  EXPECT_EQ(dib.At(W() / 2, 0), kPanel);
}

// A hundred status bars with panels made, wrapped, painted and freed leave
// no GDI objects or windows behind.
TEST_F(StatusWrapTest, BarsComeAndGoWithoutLeaks) {
  wintest::ExpectStableOverCycles(
      [this] {
        auto* b = new TStatusBar(form);
        b->SetParent(form);
        b->SetSizeGrip(false);
        for (int i = 0; i < 3; ++i) {
          TStatusPanel* p = b->Panels()->Add();
          p->SetWidth(90);
          p->SetText("panel");
        }
        auto* d = new TsCommonData(b, true);
        d->SetSkinManager(manager);
        d->SetSkinSection("STATUSBAR");
        d->UpdateIndexes();
        TacMainWnd* w = System::Create<TacStatusBarWnd>(b->Handle(), d, manager, "STATUSBAR", true);
        wintest::DibPixels dib(b->Width(), b->Height());
        SendMessageA(b->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
        RedrawWindow(b->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        Acsbutils::UninitializeACWnd(b->Handle(), true, false, w);
        delete d;
        System::Free(b);
      },
      100);
}

}  // namespace statuswrap
