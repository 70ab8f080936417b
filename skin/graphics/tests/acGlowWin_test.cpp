// Glow windows under Wine: where the layered window lies and how large it
// is, its styles, that it lets clicks through and never activates, ids, and
// that hiding and clearing destroy the windows. The skin manager's look-up
// is replaced by a table of one section.
#include <gtest/gtest.h>

#include <chrono>

#include "skin/calls/acSkinCallsWin.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

namespace {

TacRaster g_glowRaster;

bool TestGlowImage(TsSkinManager*, const AnsiString& section, const AnsiString& name, TacSkinImage& image) {
  if (section != "BUTTON" || name != "GLOW0") return false;
  if (g_glowRaster.Empty()) {
    g_glowRaster = TacRaster(30, 30, Acraster::pf32bit);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x)
        g_glowRaster.Row32(y)[x] = TsColor{uint8_t(x * 8), uint8_t(y * 8), 200, 128};
  }
  image = TacSkinImage{};
  image.Source = &g_glowRaster;
  image.SourceRect = Rect(0, 0, 30, 30);
  image.StateCount = 1;
  image.BorderLeft = image.BorderTop = image.BorderRight = image.BorderBottom = 10;
  image.OwnBitmap = true;
  image.Usable = true;
  return true;
}

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// Pumps messages until the window is gone (a generous deadline).
bool PumpUntilDestroyed(HWND h) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (IsWindow(h) && std::chrono::steady_clock::now() < end) {
    Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return !IsWindow(h);
}

class GlowTest : public testing::Test {
 protected:
  void SetUp() override {
    Acskincalls::Calls.GlowImage = TestGlowImage;
    control_ = CreateWindowExA(0, "EDIT", "control", WS_POPUP | WS_VISIBLE, 100, 100, 100, 30, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_TRUE(control_);
    SetForegroundWindow(control_);
    Pump();
  }
  void TearDown() override {
    Acglow::ClearGlows(true);
    DestroyWindow(control_);
    Acskincalls::Calls.GlowImage = nullptr;
  }
  HWND Window(Integer id) {
    Acglow::TacGlowEffect* g = Acglow::Glow(id);
    return g && g->GlowWindow() ? g->GlowWindow()->Handle() : nullptr;
  }
  HWND control_ = nullptr;
  const TRect r_{100, 100, 200, 130};
  const TRect all_{0, 0, 100, 30};
};

}  // namespace

TEST_F(GlowTest, LayeredWindowRoundTheControlThatNeverTakesInput) {
  ASSERT_TRUE(Sgraphutils::acLayered());
  HWND before = GetForegroundWindow();
  const Integer id = Acglow::ShowGlow(r_, all_, "BUTTON", "GLOW", 4, 255, control_);
  ASSERT_GE(id, 0);
  HWND h = Window(id);
  ASSERT_TRUE(h);
  Pump();
  RECT wr{};
  GetWindowRect(h, &wr);
  // Borders 10, margin 4: 112 x 42 at 6 pixels up and left.
  EXPECT_EQ(wr.left, 94);
  EXPECT_EQ(wr.top, 94);
  EXPECT_EQ(wr.right - wr.left, 112);
  EXPECT_EQ(wr.bottom - wr.top, 42);
  EXPECT_EQ(GetWindowLongPtrA(h, GWL_EXSTYLE) & 0x080800A0, 0x080800A0);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(GetForegroundWindow(), before);
  EXPECT_NE(GetActiveWindow(), h);
  // Just above the control in the z-order.
  EXPECT_EQ(GetWindow(control_, GW_HWNDPREV), h);
  // Clicks pass through: the glow answers "transparent", and the point finds
  // the control below it.
  EXPECT_EQ(LRESULT(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(150, 115))), LRESULT(HTTRANSPARENT));
  EXPECT_EQ(WindowFromPoint(POINT{150, 115}), control_);
  // A click does not activate it either.
  SendMessageA(h, WM_MOUSEACTIVATE, WPARAM(h), MAKELPARAM(HTTRANSPARENT, WM_LBUTTONDOWN));
  Pump();
  EXPECT_NE(GetForegroundWindow(), h);
}

TEST_F(GlowTest, IdsGrowAndHidingDestroys) {
  const Integer n = Acglow::GlowCount();
  Integer a = Acglow::ShowGlow(r_, all_, "BUTTON", "GLOW", 4, 255, control_);
  Integer b = Acglow::ShowGlow(r_, all_, "BUTTON", "GLOW", 4, 255, control_);
  EXPECT_EQ(a, n);
  EXPECT_EQ(b, n + 1);
  HWND ha = Window(a), hb = Window(b);
  Acglow::HideGlow(a);
  EXPECT_EQ(a, -1);
  EXPECT_TRUE(PumpUntilDestroyed(ha));
  Integer again = b;
  Integer c = Acglow::ShowGlow(r_, all_, "BUTTON", "GLOW", 4, 255, control_);
  EXPECT_EQ(c, n + 2);
  Acglow::HideGlow(a);  // -1: nothing
  Integer stale = n;    // the hidden slot
  Acglow::HideGlow(stale);
  EXPECT_EQ(stale, n);
  // The list keeps the hidden glow's slot, empty.
  const Acglow::TacGlowEffects& list = Acglow::Glows();
  ASSERT_EQ(list.size(), size_t(n + 3));
  EXPECT_EQ(list[size_t(n)], nullptr);
  EXPECT_EQ(list[size_t(b)], Acglow::Glow(b));
  EXPECT_NE(list[size_t(c)], nullptr);
  EXPECT_TRUE(IsWindow(hb));
  HWND hc = Window(c);
  Acglow::ClearGlows(true);  // destroys at once
  EXPECT_FALSE(IsWindow(hb));
  EXPECT_FALSE(IsWindow(hc));
  EXPECT_EQ(Acglow::GlowCount(), 0);
  EXPECT_EQ(Acglow::Glow(again), nullptr);
}

TEST_F(GlowTest, NoImageOrNoSizeCreatesNothing) {
  const Integer n = Acglow::GlowCount();
  EXPECT_EQ(Acglow::ShowGlow(r_, all_, "EDIT", "GLOW", 4, 255, control_), -1);
  EXPECT_EQ(Acglow::ShowGlow(r_, all_, "BUTTON", "SHADOW", 4, 255, control_), -1);
  // Margins eat the whole glow: 100 + 20 - 2 * 60 = 0.
  EXPECT_EQ(Acglow::ShowGlow(r_, all_, "BUTTON", "GLOW", 60, 255, control_), -1);
  EXPECT_EQ(Acglow::GlowCount(), n);
  // The next real glow takes the next id.
  EXPECT_EQ(Acglow::ShowGlow(r_, all_, "BUTTON", "GLOW", 4, 255, control_), n);
}
