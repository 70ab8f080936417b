// Emulated scroll bars on real windows under Wine: the system's MulDiv, the
// message sequences of presses and drags made with real input, and the
// painted bars read back against colours worked out from the test skin.
#include "skin/hooks/acScrollWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "classlib/win/ComCtrlsViews.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/hooks/tests/ScrollTestData.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace acscrollwin_test {

using namespace Acsbutils;

namespace {

TEST(ScrollWinMulDiv, EqualsTheSystemsOverAGrid) {
  const Integer values[] = {INT_MIN, -INT_MAX, -65536, -1000, -7,  -3,  -2,   -1,    0,       1,      2,
                            3,       5,        7,      99,    166, 184, 1000, 65535, 1 << 30, INT_MAX};
  for (Integer a : values)
    for (Integer b : values)
      for (Integer c : values) {
        // Wine's kernel32 negates a and c in 32 bits for a negative divisor:
        // INT_MIN stays negative there. We compute those exactly.
        if (c < 0 && (a == INT_MIN || c == INT_MIN)) continue;
        ASSERT_EQ(WinMulDiv(a, b, c), MulDiv(a, b, c)) << a << " x " << b << " / " << c;
      }
}

// Test skin colours as make_test_skins.py documents them (0xRRGGBB).
constexpr unsigned kTrackAbove = 0xB43C3C;    // SCROLLBAR1V normal (180, 60, 60)
constexpr unsigned kTrackBelow = 0x3C3CB4;    // SCROLLBAR2V normal (60, 60, 180)
constexpr unsigned kDown = 0x3C963C;          // SCROLLBTNBOTTOM normal (60, 150, 60)
constexpr unsigned kDownHot = 0x64C864;       // SCROLLBTNBOTTOM hot and pressed (100, 200, 100)
constexpr unsigned kThumb = 0xF0C828;         // SCROLLSLIDERV normal (240, 200, 40)
constexpr unsigned kThumbPressed = 0xFAE664;  // SCROLLSLIDERV hot and pressed (250, 230, 100)
constexpr unsigned kTrackLeft = 0xC87828;     // SCROLLBAR1H normal (200, 120, 40)
constexpr unsigned kTrackRight = 0x2878C8;    // SCROLLBAR2H normal (40, 120, 200)
constexpr unsigned kLeft = 0x782878;          // SCROLLBTNLEFT normal (120, 40, 120)
constexpr unsigned kRight = 0x28A050;         // SCROLLBTNRIGHT normal (40, 160, 80)
constexpr unsigned kEdit = 0xFFFFFF;          // EDIT COLOR: the wrapped window's own background

// ACTEST's scroll buttons have no arrow image: the system's arrow (5 pixels
// along the bar) is drawn in the middle of the square button. A point of the
// face it leaves free: halfway from the button's end to the arrow.
int ArrowFaceInset(int button) {
  return (button - 5) / 4;
}

// SCROLLBTNBOTTOM gives no text colour and black reads on its face: the
// arrow's colour.
constexpr unsigned kDownArrow = 0x000000;

std::string SkinsDir() {
  std::string s = "Z:" + std::string(MX_TEST_SKINS);
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

void Pump() {
  wintest::Pump();
}

void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
}

bool Near(unsigned a, unsigned b, int tol) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tol) return false;
  return true;
}

// A disabled bar over a filled background: 40 % of the background colour
// over the bar, channel by channel.
unsigned Faded(unsigned bar, unsigned bg) {
  unsigned r = 0;
  for (int s = 0; s < 24; s += 8)
    r |= unsigned(std::lround(0.4 * ((bg >> s) & 0xFF) + 0.6 * ((bar >> s) & 0xFF))) << s;
  return r;
}

using wintest::Hex;

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcA(h, m, w, l);
}

void RegisterTestClass(const char* name, WNDPROC proc, int colour) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = name;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(INT_PTR(colour + 1));
  RegisterClassA(&wc);
}

// A shown top-level window with ACTEST loaded and one scrolled child
// wrapped by a TacScrollWnd: a multi-line edit or a list box.
class ScrollWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = new TsSkinManager(Forms::Application);
    manager->AfterConstruction();
    manager->SetSkinDirectory(SkinsDir());
    manager->SetSkinName("ACTEST");
    ASSERT_TRUE(manager->IsValidSkinIndex(manager->FixedIndexes.ScrollBar1VSection));
    RegisterTestClass("ScrollWinTestHost", HostProc, COLOR_BTNFACE);
    host = CreateWindowExA(0, "ScrollWinTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 360, 320,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
  }

  void TearDown() override {
    if (GetCapture()) ReleaseCapture();
    if (wrapper) UninitializeACScroll(child, true, false, wrapper);
    if (child && IsWindow(child)) DestroyWindow(child);
    System::Free(data);
    if (host) DestroyWindow(host);
    System::Free(manager);
    Pump();
  }

  void MakeEdit(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + "\r\n";
    child = CreateWindowExA(0, "EDIT", text.c_str(),
                            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
                            10, 10, 200, 200, host, nullptr, GetModuleHandleA(nullptr), nullptr);
    Wrap("EDIT");
  }

  void MakeList(int items) {
    child = CreateWindowExA(0, "LISTBOX", "",
                            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 10, 10,
                            200, 200, host, nullptr, GetModuleHandleA(nullptr), nullptr);
    for (int i = 0; i < items; ++i)
      SendMessageA(child, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
    Wrap("EDIT");
  }

  void Wrap(const char* section) {
    ASSERT_NE(child, nullptr);
    data = new TsCommonData(nullptr, true);
    data->SetSkinManager(manager);
    data->SetSkinSection(section);
    wrapper = System::Create<TacScrollWnd>(child, data, manager, section, true);
    ASSERT_EQ(Ac_GetScrollWndFromHwnd(child), wrapper);
    Repaint();
  }

  // The frame painted again, as the system asks for it.
  void Repaint() {
    RedrawWindow(child, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
  }

  // The vertical bar in window coordinates: right of the client area, as
  // high as it (no horizontal bar in these tests).
  RECT BarRect() {
    RECT wr, cr;
    GetWindowRect(child, &wr);
    GetClientRect(child, &cr);
    POINT o{0, 0};
    ClientToScreen(child, &o);
    const int left = o.x - wr.left + cr.right, top = o.y - wr.top;
    return RECT{left, top, left + bar_, top + cr.bottom};
  }
  int BarLength() {
    const RECT r = BarRect();
    return r.bottom - r.top;
  }

  // The bar as the window shows it, top to bottom, down its middle column.
  std::vector<unsigned> BarColumn() {
    RECT wr;
    GetWindowRect(child, &wr);
    const RECT b = BarRect();
    const int w = wr.right - wr.left, h = wr.bottom - wr.top;
    HDC dc = GetWindowDC(child);
    std::vector<unsigned> col;
    {
      wintest::DibPixels dib(w, h, dc);
      BitBlt(dib.DC(), 0, 0, w, h, dc, 0, 0, SRCCOPY);
      for (int y = b.top; y < b.bottom; ++y) col.push_back(dib.At((b.left + b.right) / 2, y));
    }
    ReleaseDC(child, dc);
    return col;
  }

  // Offset along the bar of a point of the second arrow button's face that
  // its arrow does not cover.
  int SecondArrowFace() { return BarLength() - 1 - ArrowFaceInset(bar_); }

  // Screen point of an offset along the bar, in its middle.
  POINT BarPoint(int along) {
    RECT wr;
    GetWindowRect(child, &wr);
    const RECT b = BarRect();
    return POINT{wr.left + (b.left + b.right) / 2, wr.top + b.top + along};
  }

  void MoveAway() {
    RECT wr;
    GetWindowRect(child, &wr);
    ASSERT_TRUE(wintest::MoveMouse(POINT{wr.left + 20, wr.top + 20}));
    PumpFor(100);
  }

  // The thumb as the window's own scroll information places it: arrows of
  // 16, the track between, the thumb page / range of it (at least 10).
  void ThumbOf(int& start, int& size) {
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    GetScrollInfo(child, SB_VERT, &si);
    const double range = double(si.nMax) - si.nMin + 1, track = BarLength() - 32;
    size = std::max(10, int(std::lround(si.nPage * track / range)));
    const double free = track - size, steps = range - std::max(1u, si.nPage);
    start = 16 + int(std::lround((si.nPos - si.nMin) * free / steps));
  }

  // Scroll messages and the commands around them, in order.
  struct ScrollMsg {
    UINT msg;
    int code;  // scroll code; for commands the code they carry
    int pos;
    int command;  // 51, 52 or 0 for the scroll message itself
  };
  static std::vector<ScrollMsg> ScrollTraffic(const wintest::MsgSeq& seq) {
    std::vector<ScrollMsg> r;
    for (const auto& m : seq.Got()) {
      if (m.message == WM_VSCROLL || m.message == WM_HSCROLL) {
        r.push_back({m.message, LOWORD(m.wParam), HIWORD(m.wParam), 0});
      } else if (m.message == Smessages::SM_ALPHACMD) {
        const int c = Smessages::AlphaCode(m.wParam);
        if (c == 51 || c == 52) r.push_back({HIWORD(m.lParam), LOWORD(m.lParam), 0, c});
      }
    }
    return r;
  }
  // Every scroll message comes between command 51 and command 52 that name
  // it; answers the scroll messages alone.
  static std::vector<ScrollMsg> Bracketed(const std::vector<ScrollMsg>& t) {
    std::vector<ScrollMsg> out;
    EXPECT_EQ(t.size() % 3, 0u);
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      EXPECT_EQ(t[i].command, 51) << i;
      EXPECT_EQ(t[i + 1].command, 0) << i;
      EXPECT_EQ(t[i + 2].command, 52) << i;
      EXPECT_EQ(t[i].code, t[i + 1].code) << i;
      EXPECT_EQ(t[i + 2].code, t[i + 1].code) << i;
      EXPECT_EQ(t[i].msg, t[i + 1].msg) << i;
      out.push_back(t[i + 1]);
    }
    return out;
  }

  void Press(POINT p) {
    ASSERT_TRUE(wintest::MoveMouse(p));
    ASSERT_TRUE(wintest::input_detail::Send({wintest::input_detail::Mouse(MOUSEEVENTF_LEFTDOWN, p)}));
    PumpFor(60);
  }
  void Release(POINT p) {
    ASSERT_TRUE(wintest::input_detail::Send({wintest::input_detail::Mouse(MOUSEEVENTF_LEFTUP, p)}));
    PumpFor(60);
  }

  TsSkinManager* manager = nullptr;
  TsCommonData* data = nullptr;
  TacScrollWnd* wrapper = nullptr;
  HWND host = nullptr;
  HWND child = nullptr;
  const int bar_ = GetSystemMetrics(SM_CXVSCROLL);
};

TEST_F(ScrollWinTest, TheFrameMakesRoomForTheBar) {
  // The client area is what the system gives the same window with its own bar.
  const HWND twin =
      CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE, 220, 10,
                      100, 120, host, nullptr, GetModuleHandleA(nullptr), nullptr);
  std::string text;
  for (int i = 0; i < 50; ++i) text += "line\r\n";
  child =
      CreateWindowExA(0, "EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE,
                      10, 10, 100, 120, host, nullptr, GetModuleHandleA(nullptr), nullptr);
  Wrap("EDIT");
  RECT a, b;
  GetClientRect(twin, &a);
  GetClientRect(child, &b);
  EXPECT_EQ(b.right, a.right);
  EXPECT_EQ(b.bottom, a.bottom);
  DestroyWindow(twin);
  const POINT p = BarPoint(BarLength() / 2);
  EXPECT_EQ(SendMessageA(child, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTVSCROLL);
  EXPECT_EQ(SendMessageA(child, WM_NCHITTEST, 0, MAKELPARAM(p.x - bar_, p.y)), HTCLIENT);
}

TEST_F(ScrollWinTest, PaintsTrackHalvesArrowsAndThumbFromTheSkin) {
  MakeEdit(100);
  SendMessageA(child, EM_LINESCROLL, 0, 40);
  Repaint();
  int start = 0, size = 0;
  ThumbOf(start, size);
  const int len = BarLength();
  ASSERT_GT(start, 30);
  ASSERT_LT(start + size, len - 30);
  const std::vector<unsigned> col = BarColumn();
  ASSERT_EQ(int(col.size()), len);
  const size_t face = size_t(SecondArrowFace());
  EXPECT_EQ(col[face], kDown) << Hex(col[face]);
  // The arrow in the button's middle.
  EXPECT_EQ(col[size_t(len - 1 - bar_ / 2)], kDownArrow) << Hex(col[size_t(len - 1 - bar_ / 2)]);
  EXPECT_EQ(col[size_t(start + size / 2)], kThumb) << Hex(col[size_t(start + size / 2)]);
  // The track halves meet under the thumb: above it the first, below it
  // the second, up to the arrows.
  for (int y : {17, start - 2}) EXPECT_EQ(col[size_t(y)], kTrackAbove) << y << " " << Hex(col[size_t(y)]);
  for (int y : {start + size + 1, len - 18})
    EXPECT_EQ(col[size_t(y)], kTrackBelow) << y << " " << Hex(col[size_t(y)]);
  // The first arrow is the core's SCROLLBTNTOP: neither track nor thumb.
  EXPECT_NE(col[8], kTrackAbove);
  EXPECT_NE(col[8], kThumb);
}

TEST_F(ScrollWinTest, BothBarsAndTheSizeBox) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += std::string(300, char('a' + i % 26)) + "\r\n";
  child = CreateWindowExA(0, "EDIT", text.c_str(),
                          WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE, 10, 10,
                          220, 180, host, nullptr, GetModuleHandleA(nullptr), nullptr);
  Wrap("EDIT");
  SendMessageA(child, EM_LINESCROLL, 100, 0);
  Repaint();
  const int thick = GetSystemMetrics(SM_CYHSCROLL);
  RECT wr, cr;
  GetWindowRect(child, &wr);
  GetClientRect(child, &cr);
  POINT o{0, 0};
  ClientToScreen(child, &o);
  const int left = o.x - wr.left, top = o.y - wr.top + cr.bottom;  // the horizontal bar's corner
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  HDC dc = GetWindowDC(child);
  std::vector<unsigned> row;
  unsigned box = 0;
  {
    wintest::DibPixels dib(w, h, dc);
    BitBlt(dib.DC(), 0, 0, w, h, dc, 0, 0, SRCCOPY);
    for (int x = left; x < left + cr.right; ++x) row.push_back(dib.At(x, top + thick / 2));
    box = dib.At(left + cr.right + bar_ / 2, top + thick / 2);
  }
  ReleaseDC(child, dc);
  const size_t n = row.size();
  const size_t face = size_t(ArrowFaceInset(thick));
  EXPECT_EQ(row[face], kLeft) << Hex(row[face]);
  EXPECT_EQ(row[n - 1 - face], kRight) << Hex(row[n - 1 - face]);
  EXPECT_EQ(row[18], kTrackLeft) << Hex(row[18]);
  EXPECT_EQ(row[n - 18], kTrackRight) << Hex(row[n - 18]);
  // Left of the thumb the first half, right of it the second, one thumb between.
  size_t lastLeft = 0, firstRight = n;
  for (size_t x = 16; x < n - 16; ++x) {
    if (row[x] == kTrackLeft) lastLeft = x;
    if (row[x] == kTrackRight && firstRight == n) firstRight = x;
  }
  EXPECT_LT(lastLeft, firstRight);
  EXPECT_GE(firstRight - lastLeft - 1, 10u) << "a thumb of at least the minimum length";
  // SCROLLSLIDERH gives no face colour of its own: white, as the edit the
  // bar lies beside. The thumb takes the first arrow's face, SCROLLBTNLEFT's.
  const size_t mid = (lastLeft + firstRight) / 2;
  EXPECT_EQ(row[mid], kLeft) << Hex(row[mid]);
  // The size box in the horizontal track's face, not the skin's global
  // colour (GLOBALINFO COLOR 0xE0E0E0).
  EXPECT_EQ(box, kTrackLeft) << Hex(box);
}

TEST_F(ScrollWinTest, ThumbFollowsTheWindowsPosition) {
  MakeEdit(100);
  for (int line : {0, 60}) {
    SendMessageA(child, EM_LINESCROLL, 0, line);
    Repaint();
    int start = 0, size = 0;
    ThumbOf(start, size);
    const std::vector<unsigned> col = BarColumn();
    EXPECT_EQ(col[size_t(start + 1)], kThumb) << line;
    EXPECT_EQ(col[size_t(start + size - 2)], kThumb) << line;
    EXPECT_NE(col[size_t(start + size + 2)], kThumb) << line;
  }
}

TEST_F(ScrollWinTest, TheWheelLeavesOurBarOnTop) {
  MakeEdit(100);
  RECT wr;
  GetWindowRect(child, &wr);
  ASSERT_TRUE(wintest::Wheel(POINT{wr.left + 40, wr.top + 40}, -3 * WHEEL_DELTA));
  PumpFor(150);
  ASSERT_GT(SendMessageA(child, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  int start = 0, size = 0;
  ThumbOf(start, size);
  const std::vector<unsigned> col = BarColumn();
  EXPECT_EQ(col[size_t(start + size / 2)], kThumb) << Hex(col[size_t(start + size / 2)]);
  EXPECT_EQ(col[size_t(BarLength() - 20)], kTrackBelow) << Hex(col[size_t(BarLength() - 20)]);
}

TEST_F(ScrollWinTest, ADisabledWindowFadesItsBar) {
  MakeEdit(100);
  EnableWindow(child, FALSE);
  Repaint();
  int start = 0, size = 0;
  ThumbOf(start, size);
  const std::vector<unsigned> col = BarColumn();
  const int len = BarLength();
  const size_t face = size_t(SecondArrowFace());
  EXPECT_TRUE(Near(col[face], Faded(kDown, kEdit), 2)) << Hex(col[face]);
  // No thumb: the track shows where it was.
  const unsigned mid = col[size_t(start + size / 2)];
  EXPECT_TRUE(Near(mid, Faded(kTrackAbove, kEdit), 2) || Near(mid, Faded(kTrackBelow, kEdit), 2)) << Hex(mid);
  EXPECT_TRUE(Near(col[size_t(len - 20)], Faded(kTrackBelow, kEdit), 2)) << Hex(col[size_t(len - 20)]);
}

TEST_F(ScrollWinTest, HeldArrowScrollsRepeatedlyBetweenCommands) {
  MakeEdit(100);
  wintest::MsgSeq seq;
  seq.WatchWindow(child, "edit");
  const POINT down = BarPoint(BarLength() - 8);
  Press(down);
  // Held: drawn pressed.
  EXPECT_EQ(BarColumn()[size_t(SecondArrowFace())], kDownHot);
  PumpFor(700);
  Release(down);
  const std::vector<ScrollMsg> msgs = Bracketed(ScrollTraffic(seq));
  ASSERT_GE(msgs.size(), 3u) << seq.Dump();
  for (size_t i = 0; i + 1 < msgs.size(); ++i) {
    EXPECT_EQ(msgs[i].msg, UINT(WM_VSCROLL));
    EXPECT_EQ(msgs[i].code, SB_LINEDOWN) << i;
  }
  EXPECT_EQ(msgs.back().code, SB_ENDSCROLL);
  EXPECT_EQ(msgs.back().pos, 0);
  // The edit scrolled once per message.
  EXPECT_EQ(SendMessageA(child, EM_GETFIRSTVISIBLELINE, 0, 0), LRESULT(msgs.size() - 1));
  // Released: the arrow stays lit while the mouse is on it, then normal;
  // no timer left scrolling.
  EXPECT_EQ(BarColumn()[size_t(SecondArrowFace())], kDownHot);
  MoveAway();
  EXPECT_EQ(BarColumn()[size_t(SecondArrowFace())], kDown);
  seq.Clear();
  PumpFor(400);
  EXPECT_TRUE(ScrollTraffic(seq).empty());
}

TEST_F(ScrollWinTest, HoverLightsTheArrowUntilTheMouseLeaves) {
  MakeEdit(100);
  ASSERT_TRUE(wintest::MoveMouse(BarPoint(BarLength() - 8)));
  PumpFor(150);
  EXPECT_EQ(BarColumn()[size_t(SecondArrowFace())], kDownHot);
  MoveAway();
  EXPECT_EQ(BarColumn()[size_t(SecondArrowFace())], kDown);
}

TEST_F(ScrollWinTest, ThumbDragOnAnEditTracksThenEnds) {
  MakeEdit(200);
  int start = 0, size = 0;
  ThumbOf(start, size);
  wintest::MsgSeq seq;
  seq.WatchWindow(child, "edit");
  const POINT from = BarPoint(start + size / 2);
  Press(from);
  for (int dy : {10, 30, 60}) {
    ASSERT_TRUE(wintest::MoveMouse(POINT{from.x, from.y + dy}));
    PumpFor(30);
  }
  // While dragging the thumb is drawn where the mouse put it.
  EXPECT_EQ(BarColumn()[size_t(start + 60 + size / 2)], kThumbPressed);
  Release(POINT{from.x, from.y + 60});
  const std::vector<ScrollMsg> msgs = Bracketed(ScrollTraffic(seq));
  ASSERT_GE(msgs.size(), 3u) << seq.Dump();
  const size_t n = msgs.size();
  for (size_t i = 0; i + 2 < n; ++i) {
    EXPECT_EQ(msgs[i].code, SB_THUMBTRACK) << i;
    if (i > 0) {
      EXPECT_GT(msgs[i].pos, msgs[i - 1].pos) << "only changes are reported";
    }
  }
  EXPECT_EQ(msgs[n - 2].code, SB_THUMBPOSITION);
  EXPECT_EQ(msgs[n - 2].pos, msgs[n - 3].pos);
  EXPECT_EQ(msgs[n - 1].code, SB_ENDSCROLL);
  EXPECT_EQ(msgs[n - 1].pos, msgs[n - 2].pos);
  // The position counts from the range's start: the edit shows that line.
  EXPECT_EQ(SendMessageA(child, EM_GETFIRSTVISIBLELINE, 0, 0), msgs.back().pos);
  // 60 pixels over the track's free length (the pointer lands within a
  // pixel of where it was sent).
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  GetScrollInfo(child, SB_VERT, &si);
  const double track = BarLength() - 32 - size;
  const double perPixel = (si.nMax - si.nMin - int(si.nPage) + 1) / track;
  EXPECT_NEAR(msgs.back().pos, 60 * perPixel, 1.5 * perPixel + 1);
}

TEST_F(ScrollWinTest, ThumbDragToTheEndOfAListStopsAtTheLastPage) {
  MakeList(300);
  int start = 0, size = 0;
  ThumbOf(start, size);
  wintest::MsgSeq seq;
  seq.WatchWindow(child, "list");
  const POINT from = BarPoint(start + size / 2);
  Press(from);
  ASSERT_TRUE(wintest::MoveMouse(POINT{from.x, from.y + 400}));
  PumpFor(30);
  Release(POINT{from.x, from.y + 400});
  const std::vector<ScrollMsg> msgs = Bracketed(ScrollTraffic(seq));
  ASSERT_GE(msgs.size(), 3u) << seq.Dump();
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  GetScrollInfo(child, SB_VERT, &si);
  const int last = si.nMax - std::max(int(si.nPage) - 1, 0);
  EXPECT_EQ(msgs.back().code, SB_ENDSCROLL);
  EXPECT_EQ(msgs.back().pos, last);
  EXPECT_EQ(SendMessageA(child, LB_GETTOPINDEX, 0, 0), last);
}

TEST_F(ScrollWinTest, ListArrowClickScrollsOneItem) {
  MakeList(300);
  wintest::MsgSeq seq;
  seq.WatchWindow(child, "list");
  const POINT down = BarPoint(BarLength() - 8);
  ASSERT_TRUE(wintest::Click(down));
  PumpFor(100);
  const std::vector<ScrollMsg> msgs = Bracketed(ScrollTraffic(seq));
  ASSERT_EQ(msgs.size(), 2u) << seq.Dump();
  EXPECT_EQ(msgs[0].code, SB_LINEDOWN);
  EXPECT_EQ(msgs[1].code, SB_ENDSCROLL);
  EXPECT_EQ(SendMessageA(child, LB_GETTOPINDEX, 0, 0), 1);
}

TEST_F(ScrollWinTest, LosingTheCaptureEndsAHeldArrow) {
  MakeEdit(100);
  wintest::MsgSeq seq;
  seq.WatchWindow(child, "edit");
  const POINT down = BarPoint(BarLength() - 8);
  Press(down);
  ASSERT_EQ(GetCapture(), child);
  SetCapture(host);  // something else takes the mouse
  PumpFor(50);
  std::vector<ScrollMsg> msgs = Bracketed(ScrollTraffic(seq));
  ASSERT_FALSE(msgs.empty());
  EXPECT_EQ(msgs.back().code, SB_ENDSCROLL);
  seq.Clear();
  PumpFor(600);
  EXPECT_TRUE(ScrollTraffic(seq).empty()) << "the repeat stopped with the capture";
  ReleaseCapture();
  MoveAway();
  EXPECT_EQ(BarColumn()[size_t(SecondArrowFace())], kDown) << "not drawn pressed";
  Release(down);
}

TEST_F(ScrollWinTest, SkinRemovalAndDetachingEndAPress) {
  for (int detach : {0, 1}) {
    MakeEdit(100);
    const POINT down = BarPoint(BarLength() - 8);
    Press(down);
    ASSERT_EQ(GetCapture(), child);
    if (detach)
      UninitializeACScroll(child, false, false, wrapper);
    else
      SendMessageA(child, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinUnloaded),
                   reinterpret_cast<LPARAM>(manager));
    EXPECT_FALSE(ScrollMachine().Pressing()) << detach;
    EXPECT_NE(GetCapture(), child) << detach;
    const int line = int(SendMessageA(child, EM_GETFIRSTVISIBLELINE, 0, 0));
    PumpFor(500);
    EXPECT_EQ(SendMessageA(child, EM_GETFIRSTVISIBLELINE, 0, 0), line) << "no repeat after " << detach;
    Release(down);
    UninitializeACScroll(child, true, false, wrapper);
    DestroyWindow(child);
    child = nullptr;
    System::Free(data);
    data = nullptr;
  }
}

TEST_F(ScrollWinTest, AWindowDestroyedDuringAPressLeavesNothingRunning) {
  MakeEdit(100);
  const POINT down = BarPoint(BarLength() - 8);
  Press(down);
  ASSERT_TRUE(ScrollMachine().PressingOn(&wrapper->Target()));
  DestroyWindow(child);
  EXPECT_FALSE(ScrollMachine().Pressing());
  EXPECT_TRUE(wrapper->Detached);
  child = nullptr;
  Release(down);
  PumpFor(400);
}

// A plain scrolled window of our own (positions 0 .. 99, page 10) that
// records what reaches its own procedure below the wrapper, with the drag
// position last reported as it stood then.
struct HandlerSeen {
  UINT msg;
  WPARAM wp;
  Integer lastPos;
};
std::vector<HandlerSeen> g_handlerSeen;

LRESULT CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_TIMER:
    case WM_NOTIFY:
    case WM_SETCURSOR:
    case WM_STYLECHANGED:
      g_handlerSeen.push_back({m, w, nLastSBPos});
      break;
    default:
      break;
  }
  return DefWindowProcA(h, m, w, l);
}

class ScrollFormsTest : public ScrollWinTest {
 protected:
  void MakePlain() {
    RegisterTestClass("ScrollFormsTestWnd", RecordingProc, COLOR_WINDOW);
    child = CreateWindowExA(0, "ScrollFormsTestWnd", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 10,
                            10, 200, 200, host, nullptr, GetModuleHandleA(nullptr), nullptr);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    si.nMax = 99;
    si.nPage = 10;
    SetScrollInfo(child, SB_VERT, &si, FALSE);
    Wrap("EDIT");
    MoveAway();
    g_handlerSeen.clear();
  }
  // The vertical bar in screen coordinates, as the handlers take it.
  TRect ScreenBar() {
    TRect r;
    AC_GetVScrollRect(wrapper, child, r);
    Ac_GetRealScrollRect(wrapper->VertBar, r);
    return r;
  }
  std::vector<UINT> SeenMessages() const {
    std::vector<UINT> m;
    for (const HandlerSeen& s : g_handlerSeen) m.push_back(s.msg);
    return m;
  }
};

// The geometry under the names callers use: thumb, portions and the rotated
// rectangle agree with the one layout, and the thumb sits where the
// window's own scroll information puts it.
TEST_F(ScrollFormsTest, GeometryFormsFollowTheLayout) {
  MakePlain();
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_POS;
  si.nPos = 40;
  SetScrollInfo(child, SB_VERT, &si, FALSE);
  UpdateScrolls(wrapper, true);
  TacScrollBar* bar = wrapper->VertBar;
  const TRect R = ScreenBar();
  const TacBarLayout L = Ac_BarLayout(bar, R);
  Integer size = 0, pos = 0;
  EXPECT_EQ(Ac_CalcThumbSize(bar, R, size, pos), 1);
  // Positions 0 .. 99, page 10, at 40: the thumb is a tenth of the track
  // between the skin's arrows, 40 of 90 steps down its free length.
  const int arrow = GetScrollMetric(bar, 0, true);
  ASSERT_EQ(R.Height(), BarLength());
  const int track = R.Height() - 2 * arrow;
  const int want = std::max(10, int(std::lround(track / 10.0)));
  const int start = arrow + int(std::lround(40.0 * (track - want) / 90));
  EXPECT_EQ(size, want);
  EXPECT_EQ(pos - R.Top, start);
  EXPECT_EQ(pos - R.Top, L.ThumbStart);

  const TRect turned = RotateRect0(bar, R);
  EXPECT_EQ(turned, Rect(R.Top, R.Left, R.Bottom, R.Right));
  EXPECT_EQ(RotateRect0(wrapper->HorzBar, R), R) << "a horizontal bar keeps its rectangle";
  const Integer mid = (R.Left + R.Right) / 2;
  const Integer alongs[] = {-1,
                            0,
                            15,
                            16,
                            start - 1,
                            start,
                            start + size - 1,
                            start + size,
                            R.Height() - 17,
                            R.Height() - 16,
                            R.Height() - 1,
                            R.Height()};
  for (Integer a : alongs) {
    SCOPED_TRACE(a);
    const Integer expect = PortionAt(L, a);
    EXPECT_EQ(Ac_GetVertPortion(bar, child, R, mid, R.Top + a), expect);
    EXPECT_EQ(Ac_GetVertScrollPortion(bar, child, R, mid, R.Top + a), expect);
    // The same bar laid across: the horizontal forms measure along X.
    EXPECT_EQ(Ac_GetHorzPortion(bar, child, turned, turned.Left + a, mid), expect);
    EXPECT_EQ(Ac_GetHorzScrollPortion(bar, child, turned, turned.Left + a, mid), expect);
  }
  // Beside the bar there is no portion.
  EXPECT_EQ(Ac_GetVertPortion(bar, child, R, R.Left - 1, R.Top + 20), spNone);
  EXPECT_EQ(Ac_GetVertScrollPortion(bar, child, R, R.Right, R.Top + 20), spNone);
  EXPECT_EQ(Ac_GetHorzPortion(bar, child, turned, turned.Left + 20, turned.Bottom), spNone);

  // The scroll information as the system hands it over answers as the model.
  struct InfoCase {
    int nMin, nMax;
    UINT nPage;
  };
  const InfoCase infos[] = {{0, 99, 10}, {0, 99, 100}, {0, 0, 0}, {5, 5, 1}, {10, 3, 1}, {-5, 9, 0xFFFFFFFF}};
  for (const InfoCase& c : infos) {
    SCROLLINFO s{};
    s.nMin = c.nMin;
    s.nMax = c.nMax;
    s.nPage = c.nPage;
    EXPECT_EQ(Ac_IsScrollInfoActive(s), Ac_IsScrollInfoActive(scrolltest::Info(c.nMin, c.nMax, c.nPage, 0)))
        << c.nMin << " " << c.nMax << " " << c.nPage;
  }
}

// The painters under the names callers use: each direction paints only its
// own bars, the pressed portion and a thumb placed by the caller show, and
// the whole non-client paint takes the thumb's place too.
TEST_F(ScrollFormsTest, PaintersTakeThePressedPortionAndThumbPlace) {
  MakePlain();
  // The press state shows on the tracked window only: this one, by a hover
  // that has ended since.
  const POINT p = BarPoint(BarLength() / 2);
  SendMessageA(child, WM_NCMOUSEMOVE, HTVSCROLL, MAKELPARAM(p.x, p.y));
  MoveAway();
  ASSERT_TRUE(ScrollMachine().IsTracked(&wrapper->Target()));
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_POS;
  si.nPos = 40;
  SetScrollInfo(child, SB_VERT, &si, FALSE);
  TacScrollBar* bar = wrapper->VertBar;
  const int len = BarLength();
  const TRect R = Rect(0, 0, bar_, len);
  Integer size = 0, start = 0;
  UpdateScrolls(wrapper, false);
  Ac_CalcThumbSize(bar, R, size, start);
  const int arrow = GetScrollMetric(bar, 0, true);
  const int inArrow = len - arrow + 2;  // inside the second arrow, beside its glyph
  struct Case {
    const char* what;
    Integer (*paint)(TacScrollBar*, HWND, HDC, const TRect&, Integer, Integer);
    Integer pressed, thumb;  // thumb start along the bar, -1 computed
    Integer result;
    unsigned arrow;  // the second arrow's colour after it (0: nothing painted)
  };
  const Case cases[] = {
      {"vertical painter", Ac_NCDrawVScrollbar, spNone, -1, 1, kDown},
      {"either painter", Ac_NCDrawScrollbar, spNone, -1, 1, kDown},
      {"pressed arrow", Ac_NCDrawVScrollbar, spSecondArrow, -1, 1, kDownHot},
      {"thumb placed", Ac_NCDrawScrollbar, spNone, 70, 1, kDown},
      {"horizontal painter skips a vertical bar", Ac_NCDrawHScrollbar, spSecondArrow, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HDC wdc = GetWindowDC(child);
    wintest::DibPixels dib(bar_, len, wdc);
    ReleaseDC(child, wdc);
    RECT all{0, 0, bar_, len};
    FillRect(dib.DC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.paint(bar, child, dib.DC(), R, c.pressed, c.thumb), c.result);
    EXPECT_EQ(dib.At(bar_ / 2, inArrow), c.arrow) << Hex(dib.At(bar_ / 2, inArrow)) << [&] {
      std::string d;
      for (int y = len - 20; y < len; ++y) d += " " + Hex(dib.At(bar_ / 2, y));
      d += " | window:";
      const std::vector<unsigned> col = BarColumn();
      for (int y = len - 20; y < len; ++y) d += " " + Hex(col[size_t(y)]);
      return d + " len " + std::to_string(len) + " R " + std::to_string(ScreenBar().Height());
    }();
    if (!c.result) continue;
    const int at = c.thumb == -1 ? start : c.thumb;
    EXPECT_EQ(dib.At(bar_ / 2, at + size / 2), kThumb) << Hex(dib.At(bar_ / 2, at + size / 2));
    EXPECT_EQ(dib.At(bar_ / 2, at - 2), kTrackAbove) << Hex(dib.At(bar_ / 2, at - 2));
    EXPECT_EQ(dib.At(bar_ / 2, at + size + 1), kTrackBelow) << Hex(dib.At(bar_ / 2, at + size + 1));
  }
  // While the window sends its own scroll message the vertical bar is left
  // as it is.
  wrapper->InScrollMessage = true;
  {
    HDC wdc = GetWindowDC(child);
    wintest::DibPixels dib(bar_, len, wdc);
    ReleaseDC(child, wdc);
    EXPECT_EQ(Ac_NCDrawVScrollbar(bar, child, dib.DC(), R, spNone, -1), 0);
  }
  wrapper->InScrollMessage = false;
  // The whole frame with the thumb's place given in window coordinates.
  EXPECT_EQ(Ac_NCDraw(wrapper, child, 1, 0, BarRect().top + 140, nullptr), 0);
  const std::vector<unsigned> col = BarColumn();
  EXPECT_EQ(col[size_t(140 + size / 2)], kThumb) << Hex(col[size_t(140 + size / 2)]);
  EXPECT_EQ(col[size_t(start + size / 2)], kTrackAbove) << Hex(col[size_t(start + size / 2)]);
}

// The mouse handlers under the names callers use, called as the window
// procedure calls them: what reaches the window below, what they answer.
TEST_F(ScrollFormsTest, HandlersPassOnWhatIsNotTheirs) {
  MakePlain();
  NMHDR nm{child, 1, 0};
  STYLESTRUCT st{0, WS_EX_LEFTSCROLLBAR};
  WPARAM cursorW = reinterpret_cast<WPARAM>(child);
  LPARAM cursorL = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  struct Case {
    const char* what;
    std::function<LRESULT()> call;
    std::vector<UINT> seen;
  };
  const Case cases[] = {
      {"move without a press",
       [&] { return Ac_MouseMove(wrapper, child, 0, MAKELPARAM(5, 5)); },
       {WM_MOUSEMOVE}},
      {"release without a press",
       [&] { return Ac_LButtonUp(wrapper, child, 0, MAKELPARAM(5, 5)); },
       {WM_LBUTTONUP}},
      {"press beside the bars",
       [&] { return Ac_NCLButtonDown(wrapper, child, HTNOWHERE, 0); },
       {WM_NCLBUTTONDOWN}},
      {"the window's own timer", [&] { return Ac_Timer(wrapper, child, 77, 0); }, {WM_TIMER}},
      {"a repeat tick without a press", [&] { return Ac_Timer(wrapper, child, RepeatTimerId, 0); }, {}},
      {"notice", [&] { return Ac_Notify(wrapper, child, 1, reinterpret_cast<LPARAM>(&nm)); }, {WM_NOTIFY}},
      {"cursor", [&] { return Ac_SetCursor(wrapper, child, cursorW, cursorL); }, {WM_SETCURSOR}},
      {"bars to the left",
       [&] { return Ac_StyleChange(wrapper, child, WPARAM(GWL_EXSTYLE), reinterpret_cast<LPARAM>(&st)); },
       {WM_STYLECHANGED}},
      {"a drag step without a drag", [&] { return Ac_ThumbTrackVert(wrapper->VertBar, child, 5, 5); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_handlerSeen.clear();
    c.call();
    EXPECT_EQ(SeenMessages(), c.seen);
  }
  EXPECT_TRUE(wrapper->BarsOnLeft);
  st.styleNew = 0;
  Ac_StyleChange(wrapper, child, WPARAM(GWL_EXSTYLE), reinterpret_cast<LPARAM>(&st));
  EXPECT_FALSE(wrapper->BarsOnLeft);
  EXPECT_FALSE(ScrollMachine().Pressing());
}

// A thumb drag through the handlers reports the positions of the portable
// drag model; the window sees the position reported before each one.
TEST_F(ScrollFormsTest, ThumbDragThroughTheHandlers) {
  MakePlain();
  TacScrollBar* bar = wrapper->VertBar;
  const TRect R = ScreenBar();
  const TacBarLayout L = Ac_BarLayout(bar, R);
  Integer size = 0, pos = 0;
  Ac_CalcThumbSize(bar, R, size, pos);
  const Integer x = (R.Left + R.Right) / 2, y = pos + size / 2;
  EXPECT_EQ(Ac_NCLButtonDown(wrapper, child, HTVSCROLL, MAKELPARAM(x, y)), 0);
  ASSERT_TRUE(wrapper->ThumbDrag());
  EXPECT_EQ(GetCapture(), child);
  EXPECT_EQ(nLastSBPos, 0) << "the bar's position at the press";
  EXPECT_TRUE(g_handlerSeen.empty()) << "nothing sent at the press";
  std::vector<Integer> want;
  for (Integer dy : {12, 12, 50, 400}) {
    EXPECT_EQ(Ac_ThumbTrackHorz(bar, child, x, y + dy), 0) << "a vertical bar does not drag across";
    EXPECT_EQ(Ac_ThumbTrackVert(bar, child, x, y + dy), 0);
    const Integer p = DragPosition(scrolltest::Info(0, 99, 10, 0), L, L.ThumbStart + dy);
    if (want.empty() || want.back() != p) want.push_back(p);
    EXPECT_EQ(nLastSBPos, p);
  }
  EXPECT_EQ(Ac_LButtonUp(wrapper, child, 0, 0), 0);
  EXPECT_FALSE(wrapper->ThumbDrag());
  EXPECT_NE(GetCapture(), child);

  std::vector<HandlerSeen> scrolls;
  for (const HandlerSeen& s : g_handlerSeen)
    if (s.msg == WM_VSCROLL) scrolls.push_back(s);
  ASSERT_EQ(scrolls.size(), want.size() + 2);
  Integer before = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(LOWORD(scrolls[i].wp), SB_THUMBTRACK) << i;
    EXPECT_EQ(HIWORD(scrolls[i].wp), want[i]) << i;
    EXPECT_EQ(scrolls[i].lastPos, before) << i;
    before = want[i];
  }
  EXPECT_EQ(want.back(), 90) << "dragged past the end: the last page";
  EXPECT_EQ(LOWORD(scrolls[want.size()].wp), SB_THUMBPOSITION);
  EXPECT_EQ(HIWORD(scrolls[want.size()].wp), 90);
  EXPECT_EQ(LOWORD(scrolls[want.size() + 1].wp), SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(child, SB_VERT), 90);
  EXPECT_EQ(SeenMessages().back(), UINT(WM_LBUTTONUP)) << "the release goes on after the scroll messages";
}

}  // namespace

}  // namespace acscrollwin_test
