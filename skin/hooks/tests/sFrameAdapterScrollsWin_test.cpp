// The frame adapter's emulated scroll bars under Wine: a scrolled frame on a
// skinned form keeps a scroll wrapper of the window hooks (made when it
// shows and on a refresh, freed with the skin), shows its bar in the test
// skin's scroll colours and prints the bar into the DC of a WM_PRINT.
#include "skin/forms/sFrameAdapterWin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "classlib/win/ExtCtrls.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/hooks/acScrollWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace frame_scrolls_test {

// The vertical bar's colours of the test skin (make_test_skins.py, 0xRRGGBB).
constexpr unsigned kTrackBelow = 0x3C3CB4;  // SCROLLBAR2V normal (60, 60, 180)
constexpr unsigned kDown = 0x3C963C;        // SCROLLBTNBOTTOM normal (60, 150, 60)

using wintest::Hex;

class FrameScrolls : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
    Make();
  }
  void Make() {
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(100, 100, 520, 460));
    frame = new TFrame(scene.Form);
    frame->SetParent(scene.Form);
    frame->SetBounds(10, 10, 200, 150);
    // A child far below the frame's bottom: the frame scrolls vertically.
    auto* panel = new TPanel(frame);
    panel->SetParent(frame);
    panel->SetBounds(10, 400, 100, 40);
    frame->HandleNeeded();
    Skinhost::Pump();
    adapter = AdapterOf(frame);
  }
  void TearDown() override {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  static TsFrameAdapter* AdapterOf(TComponent* c) {
    for (Integer i = 0; i < c->ComponentCount(); ++i)
      if (auto* a = dynamic_cast<TsFrameAdapter*>(c->Components(i))) return a;
    return nullptr;
  }
  // The vertical bar in window coordinates: right of the client area, as
  // high as it (the frame has no border and no horizontal bar).
  RECT BarRect() {
    RECT cr;
    GetClientRect(frame->Handle(), &cr);
    return RECT{cr.right, 0, cr.right + GetSystemMetrics(SM_CXVSCROLL), cr.bottom};
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  TFrame* frame = nullptr;
  TsFrameAdapter* adapter = nullptr;
};

TEST_F(FrameScrolls, AScrolledFrameKeepsSkinnedBarsWhileTheSkinIsOn) {
  ASSERT_NE(adapter, nullptr);
  ASSERT_TRUE(GetWindowLongA(frame->Handle(), GWL_STYLE) & WS_VSCROLL);
  ASSERT_NE(adapter->ScrollWrapper, nullptr);
  EXPECT_EQ(Acsbutils::Ac_GetScrollWndFromHwnd(frame->Handle()), adapter->ScrollWrapper);

  // The bar on the screen: the lower arrow and the track below the thumb
  // (the frame is scrolled to the top) in the skin's colours.
  RedrawWindow(frame->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Skinhost::Pump();
  const RECT b = BarRect();
  const int x = (b.left + b.right) / 2;
  // The lower arrow's face beside its arrow (5 pixels along, in the middle
  // of the square button).
  const int face = b.bottom - 1 - (b.right - b.left - 5) / 4;
  RECT wr;
  GetWindowRect(frame->Handle(), &wr);
  HDC wdc = GetWindowDC(frame->Handle());
  {
    wintest::DibPixels dib(wr.right - wr.left, wr.bottom - wr.top, wdc);
    BitBlt(dib.DC(), 0, 0, dib.Width(), dib.Height(), wdc, 0, 0, SRCCOPY);
    EXPECT_EQ(dib.At(x, face), kDown) << Hex(dib.At(x, face));
    EXPECT_EQ(dib.At(x, b.bottom - 20), kTrackBelow) << Hex(dib.At(x, b.bottom - 20));
  }
  ReleaseDC(frame->Handle(), wdc);

  // The skin goes: so does the wrapper; a refresh under the skin makes one again.
  SendMessageA(frame->Handle(), Smessages::SM_ALPHACMD,
               Smessages::MakeAlphaWParam(Smessages::accSkinUnloaded), reinterpret_cast<LPARAM>(manager));
  EXPECT_EQ(adapter->ScrollWrapper, nullptr);
  EXPECT_EQ(Acsbutils::Ac_GetScrollWndFromHwnd(frame->Handle()), nullptr);
  SendMessageA(frame->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinRefresh),
               reinterpret_cast<LPARAM>(manager));
  ASSERT_NE(adapter->ScrollWrapper, nullptr);
  EXPECT_EQ(Acsbutils::Ac_GetScrollWndFromHwnd(frame->Handle()), adapter->ScrollWrapper);
}

TEST_F(FrameScrolls, PrintingPutsTheBarsIntoTheSameDC) {
  ASSERT_NE(adapter, nullptr);
  ASSERT_NE(adapter->ScrollWrapper, nullptr);
  RECT wr;
  GetWindowRect(frame->Handle(), &wr);
  const RECT b = BarRect();
  const int x = (b.left + b.right) / 2;
  const int face = b.bottom - 1 - (b.right - b.left - 5) / 4;  // beside the lower arrow
  // What reaches the adapter's procedure (the wrapper ahead of it answers a
  // WM_PRINT sent to the window with its own painting).
  auto print = [&](wintest::DibPixels& dib) {
    HBRUSH key = CreateSolidBrush(RGB(0xFF, 0x00, 0xFF));
    RECT all{0, 0, dib.Width(), dib.Height()};
    FillRect(dib.DC(), &all, key);
    DeleteObject(key);
    TMessage m{WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT, 0};
    adapter->NewWndProc(m);
  };
  {
    wintest::DibPixels dib(wr.right - wr.left, wr.bottom - wr.top);
    print(dib);
    EXPECT_EQ(dib.At(x, face), kDown) << Hex(dib.At(x, face));
    EXPECT_EQ(dib.At(x, b.bottom - 20), kTrackBelow) << Hex(dib.At(x, b.bottom - 20));
  }
  // Without the window hooks' painter no bar is printed there.
  const TacSkinCalls saved = Acskincalls::Calls;
  Acskincalls::Calls.Ac_NCDraw = nullptr;
  {
    wintest::DibPixels dib(wr.right - wr.left, wr.bottom - wr.top);
    print(dib);
    EXPECT_NE(dib.At(x, face), kDown) << Hex(dib.At(x, face));
    EXPECT_NE(dib.At(x, b.bottom - 20), kTrackBelow) << Hex(dib.At(x, b.bottom - 20));
  }
  Acskincalls::Calls = saved;
}

// The wrapper belongs to the frame's window and goes with it, while the
// frame is whole: nothing is left for the adapter's destructor, which runs
// after the frame's control part is gone. A refresh wraps a new window; the
// form freed whole, the frame with it, reaches nothing freed.
TEST_F(FrameScrolls, TheWrapperGoesWithTheFramesWindow) {
  Skinhost::FreeScene(scene);
  wintest::FreedReadWatch watch;
  Make();
  ASSERT_NE(adapter, nullptr);
  ASSERT_NE(adapter->ScrollWrapper, nullptr);
  frame->DestroyHandle();
  EXPECT_EQ(adapter->ScrollWrapper, nullptr);
  frame->HandleNeeded();
  SendMessageA(frame->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinRefresh),
               reinterpret_cast<LPARAM>(manager));
  ASSERT_NE(adapter->ScrollWrapper, nullptr);
  EXPECT_EQ(Acsbutils::Ac_GetScrollWndFromHwnd(frame->Handle()), adapter->ScrollWrapper);
  Skinhost::FreeScene(scene);
  EXPECT_EQ(watch.Reads(), 0);
}

}  // namespace frame_scrolls_test
