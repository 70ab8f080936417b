// The track bar wrapper on a real track bar under Wine: channel, ticks and
// thumb read back against the colours of the BARS test skin, the thumb
// mirrored toward ticks above, plain dashes without tick images, only the
// section without the skin's TRACKBAR, and a drag of the thumb that moves
// the position, notifies the parent and paints pressed meanwhile.
#include "skin/hooks/acTrackWndWin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "classlib/win/Forms.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace trackwrap {

// variants/BARS (make_test_skins.py), (r, g, b) as 0xRRGGBB.
constexpr unsigned kTrack[2] = {0x96963C, 0x3C9696};
constexpr unsigned kChannel[2] = {0xC82828, 0x2828C8};
constexpr unsigned kThumbA[2] = {0xFAA000, 0x00A0FA};
constexpr unsigned kThumbB[2] = {0x780078, 0x007800};
constexpr unsigned kTick[2] = {0x0A0A5A, 0x5A0A0A};
// ACTEST's SELECTION colour.
constexpr unsigned kSelection = 0x000080;

unsigned Px(COLORREF c) {
  return (unsigned(GetRValue(c)) << 16) | (unsigned(GetGValue(c)) << 8) | GetBValue(c);
}

// A pixel that must lie inside the bitmap.
unsigned At(const wintest::DibPixels& dib, int x, int y) {
  if (x < 0 || y < 0 || x >= dib.Width() || y >= dib.Height()) {
    ADD_FAILURE() << "(" << x << ", " << y << ") outside " << dib.Width() << " x " << dib.Height();
    return 0xFF000000u;
  }
  return dib.At(x, y);
}

// Resampling a flat area may move a channel by one.
bool Near(unsigned a, unsigned b) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 2) return false;
  return true;
}

class TrackWrapTest : public ::testing::Test {
 protected:
  void Open(const char* skin = "variants/BARS") {
    manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(0, 0, 320, 280);
    form->Show();
  }
  void TearDown() override {
    if (wrapper) Acsbutils::UninitializeACWnd(wnd, true, false, wrapper);
    if (wnd && IsWindow(wnd)) DestroyWindow(wnd);
    System::Free(form);
    System::Free(manager);
    skintest::Pump();
  }
  void Make(DWORD style, int w, int h, const char* section = "TRACKBAR") {
    wnd = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, form->Handle(),
                          nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(wnd, nullptr);
    SendMessageA(wnd, TBM_SETRANGE, FALSE, MAKELPARAM(0, 4));
    SendMessageA(wnd, TBM_SETTICFREQ, 1, 0);
    wrapper = System::Create<TacTrackWnd>(wnd, nullptr, manager, section, true);
  }
  void Unwrap() {
    Acsbutils::UninitializeACWnd(wnd, true, false, wrapper);
    wrapper = nullptr;
    DestroyWindow(wnd);
    wnd = nullptr;
  }
  void Paint(wintest::DibPixels& dib) { SendMessageA(wnd, WM_PAINT, reinterpret_cast<WPARAM>(dib.DC()), 0); }
  TRect Asked(UINT msg) {
    RECT r{};
    SendMessageA(wnd, msg, 0, reinterpret_cast<LPARAM>(&r));
    return Rect(r.left, r.top, r.right, r.bottom);
  }
  // The channel as painted, centred across the bar: as thick as the
  // channel image less one (8 x 5 a state).
  TRect Channel(bool vertical) {
    TRect c = Asked(TBM_GETCHANNELRECT);
    if (vertical && c.Width() > c.Height()) c = Rect(c.Top, c.Left, c.Bottom, c.Right);
    if (vertical) {
      c.Left += (c.Width() - 7) / 2;
      c.Right = c.Left + 7;
    } else {
      c.Top += (c.Height() - 4) / 2;
      c.Bottom = c.Top + 4;
    }
    return c;
  }
  // Tick i of five along the bar.
  static int TickAt(int i, const TRect& ch, const TRect& th, bool vertical) {
    const int start = vertical ? ch.Top : ch.Left;
    const int span = vertical ? ch.Height() - th.Height() : ch.Width() - th.Width();
    const int half = (vertical ? th.Height() : th.Width()) / 2;
    return int(std::lrint(i * span / 4.0 + start + half));
  }
  static int Count(const wintest::DibPixels& dib, unsigned colour) {
    int n = 0;
    for (unsigned p : dib.All()) n += p == colour;
    return n;
  }

  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  HWND wnd = nullptr;
  TacMainWnd* wrapper = nullptr;
};

// A hundred track bars, horizontal and vertical, made, wrapped, painted,
// moved and freed leave no GDI objects or windows behind.
TEST_F(TrackWrapTest, BarsComeAndGoWithoutLeaks) {
  Open();
  int i = 0;
  wintest::ExpectStableOverCycles(
      [&] {
        Make(TBS_AUTOTICKS | (i++ % 2 ? TBS_VERT : 0), 120, 120);
        wintest::DibPixels dib(120, 120);
        Paint(dib);
        SendMessageA(wnd, TBM_SETPOS, TRUE, 3);
        RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        Unwrap();
      },
      100);
}

// Ticks below: the section's colour, the channel, five tick images under
// it and the thumb as the image is (its first part above).
TEST_F(TrackWrapTest, HorizontalBarPaintsChannelTicksAndThumb) {
  Open();
  constexpr int W = 200, H = 40;
  Make(TBS_AUTOTICKS, W, H);
  wintest::DibPixels dib(W, H);
  Paint(dib);
  EXPECT_EQ(At(dib, 1, 1), kTrack[0]);
  const TRect ch = Channel(false), th = Asked(TBM_GETTHUMBRECT);
  EXPECT_EQ(At(dib, ch.Right - 3, ch.Top + 1), kChannel[0]);
  const int gap = (th.Height() - ch.Height()) / 2 + 2;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const int x = TickAt(i, ch, th, false) - 2, y = ch.Bottom + gap;
    EXPECT_EQ(At(dib, x, y), kTick[0]);
    EXPECT_EQ(At(dib, x + 1, y + 3), kTick[0]);
  }
  // None above.
  for (int y = 0; y < ch.Top; ++y)
    for (int x = 0; x < W; ++x) ASSERT_NE(dib.At(x, y), kTick[0]) << x << ", " << y;
  const int cx = (th.Left + th.Right) / 2;
  EXPECT_PRED2(Near, At(dib, cx, th.Top + th.Height() / 4), kThumbA[0]);
  EXPECT_PRED2(Near, At(dib, cx, th.Bottom - 1 - th.Height() / 4), kThumbB[0]);
}

// Ticks above: above the channel only, and the thumb upside down.
TEST_F(TrackWrapTest, TicksAboveMirrorTheThumb) {
  Open();
  constexpr int W = 200, H = 40;
  Make(TBS_AUTOTICKS | TBS_TOP, W, H);
  wintest::DibPixels dib(W, H);
  Paint(dib);
  const TRect ch = Channel(false), th = Asked(TBM_GETTHUMBRECT);
  const int gap = (th.Height() - ch.Height()) / 2 + 2;
  const int x = TickAt(2, ch, th, false) - 2;
  EXPECT_EQ(At(dib, x, ch.Top - gap - 4), kTick[0]);
  EXPECT_NE(At(dib, x, ch.Bottom + gap), kTick[0]);
  const int cx = (th.Left + th.Right) / 2;
  EXPECT_PRED2(Near, At(dib, cx, th.Top + th.Height() / 4), kThumbB[0]);
  EXPECT_PRED2(Near, At(dib, cx, th.Bottom - 1 - th.Height() / 4), kThumbA[0]);
}

// Both sides, or none at all.
TEST_F(TrackWrapTest, TickSides) {
  Open();
  constexpr int W = 200, H = 48;
  struct Case {
    DWORD style;
    bool ticks;
  };
  for (const Case& c : {Case{TBS_AUTOTICKS | TBS_BOTH, true}, Case{TBS_AUTOTICKS | TBS_NOTICKS, false}}) {
    SCOPED_TRACE(c.style);
    Make(c.style, W, H);
    wintest::DibPixels dib(W, H);
    Paint(dib);
    const TRect ch = Channel(false), th = Asked(TBM_GETTHUMBRECT);
    const int gap = (th.Height() - ch.Height()) / 2 + 2, x = TickAt(1, ch, th, false) - 2;
    if (c.ticks) {
      EXPECT_EQ(At(dib, x, ch.Top - gap - 4), kTick[0]);
      EXPECT_EQ(At(dib, x, ch.Bottom + gap), kTick[0]);
    } else {
      EXPECT_EQ(Count(dib, kTick[0]), 0);
    }
    Unwrap();
  }
}

// A vertical bar: the vertical thumb image, ticks at the right.
TEST_F(TrackWrapTest, VerticalBar) {
  Open();
  constexpr int W = 40, H = 200;
  Make(TBS_AUTOTICKS | TBS_VERT, W, H);
  wintest::DibPixels dib(W, H);
  Paint(dib);
  const TRect ch = Channel(true), th = Asked(TBM_GETTHUMBRECT);
  EXPECT_EQ(At(dib, ch.Left + 1, ch.Bottom - 3), kChannel[0]);
  const int gap = (th.Width() - ch.Width()) / 2 + 2;
  const int y = TickAt(3, ch, th, true) - 2;
  EXPECT_EQ(At(dib, ch.Right + gap, y), kTick[0]);
  EXPECT_EQ(At(dib, ch.Right + gap + 3, y + 1), kTick[0]);
  const int cy = (th.Top + th.Bottom) / 2;
  EXPECT_PRED2(Near, At(dib, th.Left + th.Width() / 4, cy), kThumbA[0]);
  EXPECT_PRED2(Near, At(dib, th.Right - 1 - th.Width() / 4, cy), kThumbB[0]);
}

// Without tick images: 2 x 4 dashes, shadow at the left, white below.
TEST_F(TrackWrapTest, PlainDashesWithoutTickImages) {
  Open("variants/BARS_NOTICKS");
  constexpr int W = 200, H = 40;
  Make(TBS_AUTOTICKS, W, H);
  wintest::DibPixels dib(W, H);
  Paint(dib);
  const TRect ch = Channel(false), th = Asked(TBM_GETTHUMBRECT);
  const int gap = (th.Height() - ch.Height()) / 2 + 2;
  const int x = TickAt(4, ch, th, false), y = ch.Bottom + gap;
  EXPECT_EQ(At(dib, x, y + 1), Px(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(At(dib, x + 1, y + 3), 0xFFFFFFu);
  EXPECT_EQ(Count(dib, kTick[0]), 0);
}

// A skin without TRACKBAR: the wrapper's own section as the face, the
// system's sunken channel and push-button thumb over it.
TEST_F(TrackWrapTest, WithoutTheSkinsSectionTheSystemsBarOnTheFace) {
  Open("ACTEST");
  constexpr int W = 120, H = 32;
  Make(TBS_AUTOTICKS, W, H, "SELECTION");
  wintest::DibPixels dib(W, H);
  Paint(dib);
  EXPECT_EQ(At(dib, 0, 0), kSelection);
  EXPECT_EQ(At(dib, W - 1, H - 1), kSelection);
  const TRect th = Asked(TBM_GETTHUMBRECT), ch = Asked(TBM_GETCHANNELRECT);
  const unsigned face = Px(GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(At(dib, (th.Left + th.Right) / 2, (th.Top + th.Bottom) / 2), face);
  // The channel's top edge in the shadow, right of the thumb.
  EXPECT_EQ(At(dib, th.Right + 8, ch.Top), Px(GetSysColor(COLOR_BTNSHADOW)));
}

// Dragging the thumb: pressed colours while the button is down, a new
// position, and the parent told as the system tells it.
TEST_F(TrackWrapTest, DraggingTheThumbMovesItAndNotifiesTheParent) {
  Open();
  constexpr int W = 200, H = 40;
  Make(TBS_AUTOTICKS, W, H);
  wintest::MsgSeq seq;
  seq.WatchParent(form->Handle(), "parent");
  seq.OnlyMessages({WM_HSCROLL});
  const TRect th = Asked(TBM_GETTHUMBRECT), ch = Channel(false);
  const POINT from = wintest::ScreenOf(wnd, (th.Left + th.Right) / 2, (th.Top + th.Bottom) / 2);
  ASSERT_TRUE(wintest::ButtonDownAt(from));
  ASSERT_TRUE(wintest::PumpUntil([&] { return static_cast<TacTrackWnd*>(wrapper)->Pressed; }));
  wintest::DibPixels down(W, H);
  Paint(down);
  EXPECT_EQ(At(down, 1, 1), kTrack[1]);
  EXPECT_EQ(At(down, ch.Right - 3, ch.Top + 1), kChannel[0]);
  const TRect th2 = Asked(TBM_GETTHUMBRECT);
  EXPECT_PRED2(Near, At(down, (th2.Left + th2.Right) / 2, th2.Top + th2.Height() / 4), kThumbA[1]);
  const POINT to = wintest::ScreenOf(wnd, TickAt(3, ch, th, false), (th.Top + th.Bottom) / 2);
  ASSERT_TRUE(wintest::MoveMouse(to));
  ASSERT_TRUE(wintest::ButtonUpAt(to));
  ASSERT_TRUE(wintest::PumpUntil([&] { return !static_cast<TacTrackWnd*>(wrapper)->Pressed; }));
  EXPECT_EQ(SendMessageA(wnd, TBM_GETPOS, 0, 0), 3);
  bool tracked = false, ended = false;
  for (const wintest::MsgRecord& r : seq.Got()) {
    if (r.message != WM_HSCROLL) continue;
    EXPECT_EQ(r.lParam, reinterpret_cast<LPARAM>(wnd));
    tracked |= LOWORD(r.wParam) == TB_THUMBTRACK && HIWORD(r.wParam) == 3;
    ended |= LOWORD(r.wParam) == TB_ENDTRACK;
  }
  EXPECT_TRUE(tracked) << seq.Dump();
  EXPECT_TRUE(ended) << seq.Dump();
  wintest::DibPixels up(W, H);
  Paint(up);
  EXPECT_EQ(At(up, 1, 1), kTrack[0]);
}

}  // namespace trackwrap
