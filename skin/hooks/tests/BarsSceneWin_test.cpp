// The skinhost scene "bars" on the BARS test skin with a form frame
// (BARSFORMS) under Wine: the adapter's
// status bar and speed button, the dialog's tool bar and both track bars
// print in the colours the skin gives them, and a hundred scenes made and
// freed leave no GDI objects or windows behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "classlib/win/Buttons.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/Graphics.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace bars_scene_test {

// variants/BARS and BARSFORMS (make_test_skins.py), (r, g, b) as 0xRRGGBB.
constexpr unsigned kPanel = 0xF0D21E;       // STATUSPANELMASK (240, 210, 30)
constexpr unsigned kStatus = 0x6E3C96;      // STATUSBAR (110, 60, 150)
constexpr unsigned kToolButton = 0x5A8CC8;  // TOOLBUTTON normal (90, 140, 200)
constexpr unsigned kTrack = 0x96963C;       // TRACKBAR normal (150, 150, 60)
constexpr unsigned kChannel = 0xC82828;     // SLIDERCHANNEL normal (200, 40, 40)
constexpr unsigned kSpeed = 0xB4C8DC;       // SPEEDBUTTON normal (180, 200, 220)

using wintest::Hex;

class BarsScene : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager("variants/BARSFORMS");
    ASSERT_NE(manager, nullptr);
    def = Skinhost::FindScene("bars");
    ASSERT_NE(def, nullptr);
  }
  void TearDown() override {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  // The window's whole picture, as WM_PRINT gives it.
  static void Print(HWND w, wintest::DibPixels& dib) {
    SendMessageA(w, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
  }
  static SIZE SizeOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return {r.right - r.left, r.bottom - r.top};
  }
  TsSkinManager* manager = nullptr;
  const Skinhost::TSceneDef* def = nullptr;
  Skinhost::TScene scene;
};

TEST_F(BarsScene, EveryBarPrintsInItsSkinColours) {
  scene = Skinhost::MakeScene(*def, true, TRect(40, 40, 560, 400));
  ASSERT_NE(scene.Dialog, nullptr);
  // The dialog beside the form, so that the form shows whole.
  SetWindowPos(scene.Dialog, nullptr, 600, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(scene.Form->Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Skinhost::Pump();

  // The status bar: each panel framed in the panel mask's colour.
  TStatusBar* status = nullptr;
  TSpeedButton* speed = nullptr;
  for (Integer i = 0; i < scene.Form->ControlCount(); ++i) {
    if (!status) status = dynamic_cast<TStatusBar*>(scene.Form->Controls(i));
    if (auto* b = dynamic_cast<TSpeedButton*>(scene.Form->Controls(i)); b && !b->Flat()) speed = b;
  }
  ASSERT_NE(status, nullptr);
  ASSERT_NE(Acsbutils::WrapperOf(status->Handle()), nullptr);
  {
    const SIZE s = SizeOf(status->Handle());
    wintest::DibPixels dib(s.cx, s.cy);
    Print(status->Handle(), dib);
    for (int part = 0; part < 3; ++part) {
      RECT r{};
      SendMessageA(status->Handle(), SB_GETRECT, WPARAM(part), reinterpret_cast<LPARAM>(&r));
      const unsigned px = dib.At(r.left + 1, (r.top + r.bottom) / 2);
      EXPECT_EQ(px, kPanel) << "panel " << part << " " << Hex(px);
    }
  }

  // The speed button paints its section's colour where its caption is not.
  ASSERT_NE(speed, nullptr);
  {
    const std::vector<unsigned> client = wintest::ReadClient(scene.Form->Handle());
    RECT cr{};
    GetClientRect(scene.Form->Handle(), &cr);
    const unsigned px = client[size_t(speed->Top() + 2) * size_t(cr.right) + size_t(speed->Left() + 2)];
    EXPECT_EQ(px, kSpeed) << Hex(px);
  }

  // The tool bar's buttons in the normal tool-button colour.
  HWND tools = GetDlgItem(scene.Dialog, 1);
  ASSERT_NE(Acsbutils::WrapperOf(tools), nullptr);
  ASSERT_EQ(SendMessageA(tools, TB_BUTTONCOUNT, 0, 0), 2);
  {
    const SIZE s = SizeOf(tools);
    wintest::DibPixels dib(s.cx, s.cy);
    Print(tools, dib);
    for (int b = 0; b < 2; ++b) {
      RECT r{};
      SendMessageA(tools, TB_GETITEMRECT, WPARAM(b), reinterpret_cast<LPARAM>(&r));
      ASSERT_LT(r.left + 1, s.cx);
      ASSERT_LT(r.top + 4, s.cy);
      const unsigned px = dib.At(r.left + 1, r.top + 4);
      EXPECT_EQ(px, kToolButton) << "button " << b << " " << Hex(px);
    }
  }

  // Both track bars: the section's colour around, the channel's own inside
  // (the thumb stands at the start, away from the channel's middle).
  for (int id : {2, 3}) {
    SCOPED_TRACE(id);
    HWND track = GetDlgItem(scene.Dialog, id);
    ASSERT_NE(Acsbutils::WrapperOf(track), nullptr);
    const SIZE s = SizeOf(track);
    wintest::DibPixels dib(s.cx, s.cy);
    Print(track, dib);
    EXPECT_EQ(dib.At(1, 1), kTrack) << Hex(dib.At(1, 1));
    RECT ch{};
    SendMessageA(track, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&ch));
    // A vertical bar's channel comes back across it on some systems.
    const bool vertical = id == 3;
    if (vertical && ch.right - ch.left > ch.bottom - ch.top) ch = RECT{ch.top, ch.left, ch.bottom, ch.right};
    // The channel is painted 7 wide across a vertical bar (its 8-pixel image
    // less one) and centred on the rectangle; along a horizontal one its
    // middle line is the channel's colour.
    const int x = vertical ? ch.left + (ch.right - ch.left - 7) / 2 + 1 : (ch.left + ch.right) / 2;
    const int y = (ch.top + ch.bottom) / 2;
    EXPECT_EQ(dib.At(x, y), kChannel) << Hex(dib.At(x, y));
  }
}

TEST_F(BarsScene, ScenesComeAndGoWithoutLeaks) {
  wintest::ExpectStableOverCycles(
      [this] {
        Skinhost::TScene sc = Skinhost::MakeScene(*def, true, TRect(40, 40, 560, 400));
        Skinhost::Pump();
        Skinhost::FreeScene(sc);
      },
      100);
}

// Rows of the box that hold a pixel other than the given colours.
int InkRows(const wintest::WindowPixels& w, RECT box, std::initializer_list<unsigned> plain) {
  int rows = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x)
      if (std::find(plain.begin(), plain.end(), w.At(x, y)) == plain.end()) {
        ++rows;
        break;
      }
  return rows;
}

// A panel's text shows whole, its descender included: as many rows of ink
// as the bar's font draws the text with on its own, inside the frame.
TEST_F(BarsScene, StatusPanelTextIsNotCut) {
  scene = Skinhost::MakeScene(*def, true, TRect(40, 40, 560, 400));
  SetWindowPos(scene.Dialog, nullptr, 600, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(scene.Form->Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Skinhost::Pump();
  TStatusBar* status = nullptr;
  for (Integer i = 0; i < scene.Form->ControlCount() && !status; ++i)
    status = dynamic_cast<TStatusBar*>(scene.Form->Controls(i));
  ASSERT_NE(status, nullptr);
  const std::string text = status->Panels()->Items(0)->Text();
  ASSERT_EQ(text, "Ready");

  // The text on its own, black on white, in the bar's font.
  wintest::DibPixels alone(200, 60);
  RECT all{0, 0, 200, 60};
  FillRect(alone.DC(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(alone.DC(), status->Font()->Handle());
  SetBkMode(alone.DC(), TRANSPARENT);
  SetTextColor(alone.DC(), RGB(0, 0, 0));
  TextOutA(alone.DC(), 4, 4, text.c_str(), int(text.size()));
  int expected = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x)
      if (alone.At(x, y) != 0xFFFFFF) {
        ++expected;
        break;
      }
  ASSERT_GT(expected, 4);

  const wintest::WindowPixels w = wintest::ReadWindow(status->Handle());
  RECT part{};
  SendMessageA(status->Handle(), SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
  RECT wr{};
  GetWindowRect(status->Handle(), &wr);
  // Inside the panel's frame (two pixels wide, one in from the part).
  const RECT inner{part.left + 3, 3, part.right - 3, wr.bottom - wr.top - 3};
  EXPECT_EQ(InkRows(w, inner, {kStatus}), expected);
  EXPECT_EQ(InkRows(w, RECT{part.left, 0, part.right, wr.bottom - wr.top}, {kStatus, kPanel}), expected);
}

// The dialog's tool bar keeps the system's divider as a frame along its top:
// that frame and the client's right edge show the bar's background, as its
// middle does, not what the screen held (black).
TEST_F(BarsScene, ToolBarEdgesShowItsBackground) {
  scene = Skinhost::MakeScene(*def, true, TRect(40, 40, 560, 400));
  ASSERT_NE(scene.Dialog, nullptr);
  SetWindowPos(scene.Dialog, HWND_TOP, 600, 40, 0, 0, SWP_NOSIZE);
  RedrawWindow(scene.Dialog, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Skinhost::Pump();
  HWND tools = GetDlgItem(scene.Dialog, 1);
  ASSERT_NE(Acsbutils::WrapperOf(tools), nullptr);
  RECT wr{}, cr{};
  GetWindowRect(tools, &wr);
  GetClientRect(tools, &cr);
  const int W = wr.right - wr.left, H = wr.bottom - wr.top;
  ASSERT_LT(cr.bottom, H);  // the divider's frame
  RECT last{};
  SendMessageA(tools, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&last));
  ASSERT_LT(last.right + 10, W);
  const wintest::WindowPixels w = wintest::ReadWindow(tools);
  const unsigned back = w.At((last.right + W) / 2, H / 2);
  EXPECT_NE(back, 0u);
  for (int y : {0, H - int(cr.bottom) - 1})
    for (int x = 0; x < W; ++x) ASSERT_EQ(w.At(x, y), back) << x << "," << y << " " << Hex(w.At(x, y));
  for (int x : {W - 2, W - 1})
    for (int y = 0; y < H; ++y) ASSERT_EQ(w.At(x, y), back) << x << "," << y << " " << Hex(w.At(x, y));
}

}  // namespace bars_scene_test
