// Monitors through the monitor seam (two monitors side by side) and the
// system's own list.
#include <gtest/gtest.h>

#include "classlib/win/Forms.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

HMONITOR FakeHandle(int n) {
  return reinterpret_cast<HMONITOR>(static_cast<UINT_PTR>(0x1000 + n));
}

class TwoMonitors : public testing::Test {
 protected:
  void SetUp() override {
    Forms::SetMonitorSource([] {
      // A secondary monitor left of the primary (negative coordinates) and
      // a taller one right of it, with a task bar on the primary only.
      std::vector<Forms::TMonitorInfo> l(3);
      l[0] = {FakeHandle(0), {0, 0, 1024, 768}, {0, 0, 1024, 728}, true};
      l[1] = {FakeHandle(1), {1024, -100, 2304, 924}, {1024, -100, 2304, 924}, false};
      l[2] = {FakeHandle(2), {-800, 0, 0, 600}, {-800, 30, 0, 600}, false};
      return l;
    });
  }
  void TearDown() override { Forms::SetMonitorSource(nullptr); }
  TScreen* screen = Forms::Screen;
};

TEST_F(TwoMonitors, ListDesktopAndWorkAreas) {
  ASSERT_EQ(screen->MonitorCount(), 3);
  EXPECT_EQ(screen->Monitors(1)->Handle(), FakeHandle(1));
  EXPECT_EQ(screen->Monitors(1)->MonitorNum(), 1);
  EXPECT_EQ(screen->Monitors(1)->Left(), 1024);
  EXPECT_EQ(screen->Monitors(1)->Top(), -100);
  EXPECT_EQ(screen->Monitors(1)->Width(), 1280);
  EXPECT_EQ(screen->Monitors(1)->Height(), 1024);
  EXPECT_EQ(screen->Monitors(2)->WorkareaRect(), (TRect{-800, 30, 0, 600}));
  EXPECT_EQ(screen->PrimaryMonitor(), screen->Monitors(0));
  EXPECT_EQ(screen->DesktopRect(), (TRect{-800, -100, 2304, 924}));
  EXPECT_EQ(screen->DesktopLeft(), -800);
  EXPECT_EQ(screen->DesktopWidth(), 3104);
  EXPECT_EQ(screen->DesktopHeight(), 1024);
  // The work area is the primary monitor's.
  EXPECT_EQ(screen->WorkAreaRect(), (TRect{0, 0, 1024, 728}));
  EXPECT_EQ(screen->WorkAreaHeight(), 728);
  EXPECT_THROW(screen->Monitors(3), EListError);
}

TEST_F(TwoMonitors, RectPointAndDefaults) {
  struct Case {
    TRect r;
    TMonitorDefaultTo def;
    int expect;  // -1: none
  } cases[] = {
      {{1000, 100, 1100, 200}, mdNearest, 1},  // across the seam, most on the right
      {{900, 100, 1100, 200}, mdNearest, 0},   // across the seam, most on the left
      {{-100, 500, 100, 700}, mdNearest, 0},   // left seam: 100x68 left vs 100x200 primary
      {{-50, 0, 10, 10}, mdNull, 2},           // mostly on the left monitor
      {{3000, 0, 3100, 50}, mdNearest, 1},     // outside: nearest
      {{3000, 0, 3100, 50}, mdNull, -1},       //   none
      {{3000, 0, 3100, 50}, mdPrimary, 0},     //   primary
      {{-900, 700, -850, 720}, mdNearest, 2},  // below-left: the left monitor is nearest
      {{500, 500, 500, 500}, mdNull, 0},       // empty rectangle inside the primary
  };
  for (const Case& c : cases) {
    TMonitor* m = screen->MonitorFromRect(c.r, c.def);
    SCOPED_TRACE(testing::Message() << c.r.Left << "," << c.r.Top << "," << c.r.Right << "," << c.r.Bottom);
    if (c.expect < 0)
      EXPECT_EQ(m, nullptr);
    else
      EXPECT_EQ(m, screen->Monitors(c.expect));
  }
  EXPECT_EQ(screen->MonitorFromPoint({1024, 0}), screen->Monitors(1));
  EXPECT_EQ(screen->MonitorFromPoint({1023, 0}), screen->Monitors(0));
  EXPECT_EQ(screen->MonitorFromPoint({-1, 599}), screen->Monitors(2));
  EXPECT_EQ(screen->MonitorFromPoint({-1, 600}, mdNull), nullptr);
  EXPECT_EQ(screen->MonitorFromPoint({1500, -150}), screen->Monitors(1));
}

TEST_F(TwoMonitors, FormMonitorFollowsTheWindow) {
  TForm* form = Forms::Create<TForm>(nullptr);
  form->SetBounds(1500, 200, 300, 200);
  EXPECT_EQ(form->Monitor(), screen->Monitors(1));  // no window yet: by bounds
  form->HandleNeeded();
  EXPECT_EQ(form->Monitor(), screen->Monitors(1));
  SetWindowPos(form->Handle(), nullptr, 960, 10, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(screen->MonitorFromWindow(form->Handle()), screen->Monitors(1));
  SetWindowPos(form->Handle(), nullptr, 800, 10, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(form->Monitor(), screen->Monitors(0));
  System::Free(form);
}

TEST(SystemMonitors, MatchTheSystem) {
  TScreen* screen = Forms::Screen;
  ASSERT_GE(screen->MonitorCount(), 1);
  TMonitor* primary = screen->PrimaryMonitor();
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(primary->Handle(), MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
  EXPECT_EQ(primary->Width(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(primary->Height(), GetSystemMetrics(SM_CYSCREEN));
  RECT wa{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &wa, 0);
  EXPECT_EQ(screen->WorkAreaRect(), (TRect{wa.left, wa.top, wa.right, wa.bottom}));
  EXPECT_EQ(screen->DesktopWidth(), GetSystemMetrics(SM_CXVIRTUALSCREEN));
  TForm* form = Forms::Create<TForm>(nullptr);
  form->SetBounds(10, 10, 100, 100);
  EXPECT_EQ(form->Monitor()->Handle(), MonitorFromWindow(form->Handle(), MONITOR_DEFAULTTONEAREST));
  System::Free(form);
}

}  // namespace
