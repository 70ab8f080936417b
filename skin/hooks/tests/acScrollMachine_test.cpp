#include "skin/hooks/acScrollMachine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace acscrollmachine_test {

using namespace Acsbutils;

namespace {

// A scrolled window on virtual time: a vertical bar 216 long with 16-pixel
// arrows over positions 0 .. 99, page 10. Line codes move by 1, pages by
// 10, thumb codes set the position; the cursor is wherever the test puts it.
class FakeWindow : public TacScrollTarget {
 public:
  struct Sent {
    Cardinal time;
    Integer code, pos;
    Integer lastPos;  // nLastSBPos while the window handles it
  };
  TacScrollData si{0, 99, 10, 0, 0};
  Cardinal now = 0;
  std::map<Cardinal, std::pair<Cardinal, Cardinal>> timers;  // id -> (interval, due)
  std::vector<Sent> sent;
  bool captured = false;
  Integer cursorAlong = 0;
  bool cursorOnBar = true;
  int paints = 0;
  std::vector<Integer> dragPaints;
  TacScrollMachine* machine = nullptr;
  bool stealCaptureOnSend = false;

  void SendScroll(Integer Bar, Integer Code, Integer Pos) override {
    EXPECT_EQ(Bar, 1);
    sent.push_back({now, Code, Pos, nLastSBPos});
    const Integer last = si.nMax - Integer(si.nPage) + 1;
    auto clamp = [&](Integer p) { return p < si.nMin ? si.nMin : p > last ? last : p; };
    switch (Code) {
      case 0: si.nPos = clamp(si.nPos - 1); break;
      case 1: si.nPos = clamp(si.nPos + 1); break;
      case 2: si.nPos = clamp(si.nPos - 10); break;
      case 3: si.nPos = clamp(si.nPos + 10); break;
      case 4: case 5: si.nPos = clamp(Pos); break;
      default: break;
    }
    if (stealCaptureOnSend && captured) {
      // Something took the mouse (a message box, another window).
      captured = false;
      stealCaptureOnSend = false;
      machine->CaptureLost(*this);
    }
  }
  void SetTimer(Cardinal Id, Cardinal Interval) override { timers[Id] = {Interval, now + Interval}; }
  void KillTimer(Cardinal Id) override { timers.erase(Id); }
  void SetCapture() override { captured = true; }
  void ReleaseCapture() override {
    if (!captured) return;
    captured = false;
    machine->CaptureLost(*this);  // as WM_CAPTURECHANGED arrives
  }
  TacBarLayout Layout(Integer) override { return LayoutBar(si, 216, 16, 10, true); }
  TacScrollData Info(Integer) override { return si; }
  bool BarActive(Integer) override { return true; }
  Word BarFlags(Integer) override { return flags; }
  bool CursorAlong(Integer, Integer& Along) override {
    Along = cursorAlong;
    return cursorOnBar;
  }
  void PaintBars() override { ++paints; }
  void PaintDrag(Integer, Integer ThumbStart, bool) override { dragPaints.push_back(ThumbStart); }
  Word flags = sbfStyleHasBar;

  // Runs the clock to `until`, firing due timers in time order.
  void RunUntil(Cardinal until) {
    for (;;) {
      Cardinal best = until + 1, id = 0;
      for (auto& [tid, t] : timers)
        if (t.second < best) best = t.second, id = tid;
      if (best > until) break;
      now = best;
      timers[id].second += timers[id].first;
      machine->Timer(*this, id);
    }
    now = until;
  }
  std::vector<Sent> Codes(Integer code) const {
    std::vector<Sent> r;
    for (auto& s : sent)
      if (s.code == code) r.push_back(s);
    return r;
  }
};

struct ScrollMachineTest : ::testing::Test {
  TacScrollMachine m;
  FakeWindow w;
  void SetUp() override { w.machine = &m; }
};

TEST_F(ScrollMachineTest, HeldArrowRepeatsAfterTheDelay) {
  w.cursorAlong = 205;
  ASSERT_TRUE(m.Press(w, 1, 205));  // second arrow
  EXPECT_TRUE(w.captured);
  EXPECT_EQ(m.PressedShown(&w, 1), spSecondArrow);
  w.RunUntil(1000);
  ASSERT_TRUE(m.Release(w));
  EXPECT_FALSE(w.captured);

  // SB_LINEDOWN at the press, then every 55 ms from 300 + 55 on.
  std::vector<Cardinal> want{0};
  for (Cardinal t = 300 + 55; t <= 1000; t += 55) want.push_back(t);
  std::vector<Cardinal> got;
  for (auto& s : w.Codes(1)) got.push_back(s.time);
  EXPECT_EQ(got, want);
  ASSERT_FALSE(w.sent.empty());
  EXPECT_EQ(w.sent.back().code, sbEndScroll);
  EXPECT_EQ(w.sent.back().pos, 0);
  EXPECT_EQ(w.sent.back().time, 1000u);
  EXPECT_TRUE(w.timers.empty());
  EXPECT_FALSE(m.Pressing());
}

TEST_F(ScrollMachineTest, RepeatPausesWhileTheCursorIsOff) {
  ASSERT_TRUE(m.Press(w, 1, 5));  // first arrow
  w.si.nPos = 50;
  w.cursorAlong = 5;
  w.RunUntil(400);  // ticks at 355
  const size_t before = w.Codes(0).size();
  w.cursorAlong = 60;  // onto the track
  w.RunUntil(700);
  EXPECT_EQ(w.Codes(0).size(), before);
  EXPECT_EQ(m.PressedShown(&w, 1), spNone);
  w.cursorAlong = 5;  // back on the arrow
  w.RunUntil(800);
  EXPECT_GT(w.Codes(0).size(), before);
  EXPECT_EQ(m.PressedShown(&w, 1), spFirstArrow);
  m.Release(w);
}

TEST_F(ScrollMachineTest, PagePressStopsAtTheThumb) {
  // Thumb at the top; pressing low on the track pages until the thumb
  // arrives under the cursor.
  ASSERT_TRUE(m.Press(w, 1, 150));
  w.cursorAlong = 150;
  w.RunUntil(3000);
  m.Release(w);
  const TacBarLayout L = w.Layout(1);
  EXPECT_LE(L.ThumbStart, 150);
  EXPECT_GT(L.ThumbStart + L.ThumbSize, 150 - 10 * 166 / 90 - 1);
  const auto pages = w.Codes(3);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(pages.front().time, 0u);
  // No page after the thumb reached the cursor.
  EXPECT_EQ(w.Codes(2).size(), 0u);
}

TEST_F(ScrollMachineTest, ThumbDragReportsChangesThenPositionAndEnd) {
  w.si.nMin = 10;
  w.si.nMax = 109;
  w.si.nPos = 10;
  const TacBarLayout L = w.Layout(1);
  ASSERT_TRUE(m.Press(w, 1, L.ThumbStart + 3));
  EXPECT_TRUE(m.Dragging());
  EXPECT_TRUE(w.sent.empty()) << "nothing at the press";
  m.Move(w, true, L.ThumbStart + 3);  // no change: nothing sent
  EXPECT_TRUE(w.sent.empty());
  m.Move(w, true, L.ThumbStart + 3 + 83);  // halfway
  m.Move(w, true, L.ThumbStart + 3 + 83);
  m.Move(w, true, 1000);  // past the end
  ASSERT_TRUE(m.Release(w));

  ASSERT_EQ(w.sent.size(), 4u);
  EXPECT_EQ(w.sent[0].code, sbThumbTrack);
  EXPECT_EQ(w.sent[0].pos, 55);  // counted from nMin
  EXPECT_EQ(w.sent[1].code, sbThumbTrack);
  EXPECT_EQ(w.sent[1].pos, 100);  // nMax - (nPage - 1)
  EXPECT_EQ(w.sent[2].code, sbThumbPosition);
  EXPECT_EQ(w.sent[2].pos, 100);
  EXPECT_EQ(w.sent[3].code, sbEndScroll);
  EXPECT_EQ(w.sent[3].pos, 100);
  EXPECT_EQ(w.dragPaints.back(), 200 - L.ThumbSize);
  EXPECT_FALSE(m.Dragging());
  EXPECT_FALSE(w.captured);
  // The window sees the position reported before the one it handles: the
  // bar's own at the press, then each step's; it stays after the drag.
  const Integer seen[] = {10, 55, 100, 100};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(w.sent[i].lastPos, seen[i]) << i;
  EXPECT_EQ(nLastSBPos, 100);
}

TEST_F(ScrollMachineTest, LosingTheCaptureEndsThePress) {
  w.cursorAlong = 205;
  ASSERT_TRUE(m.Press(w, 1, 205));
  w.RunUntil(500);
  w.captured = false;
  m.CaptureLost(w);
  EXPECT_TRUE(w.timers.empty());
  EXPECT_EQ(w.sent.back().code, sbEndScroll);
  const size_t n = w.sent.size();
  w.RunUntil(2000);
  EXPECT_EQ(w.sent.size(), n) << "no scrolling after the capture went";
  EXPECT_FALSE(m.Release(w)) << "the release finds no press";

  // Capture lost inside the press's own scroll message.
  w.sent.clear();
  w.stealCaptureOnSend = true;
  ASSERT_TRUE(m.Press(w, 1, 205));
  EXPECT_TRUE(w.timers.empty());
  ASSERT_EQ(w.sent.size(), 2u);
  EXPECT_EQ(w.sent[1].code, sbEndScroll);
}

TEST_F(ScrollMachineTest, ANewPressEndsTheOldOne) {
  FakeWindow other;
  other.machine = &m;
  ASSERT_TRUE(m.Press(w, 1, 205));
  w.RunUntil(400);
  ASSERT_TRUE(m.Press(other, 1, 5));
  EXPECT_TRUE(w.timers.empty());
  EXPECT_FALSE(w.captured);
  EXPECT_EQ(w.sent.back().code, sbEndScroll);
  m.Release(other);
}

TEST_F(ScrollMachineTest, PressesThatStartNothing) {
  EXPECT_FALSE(m.Press(w, 1, -3));
  EXPECT_FALSE(m.Press(w, 2, 5));
  w.flags = sbfStyleHasBar | sbfFirstDisabled;
  EXPECT_FALSE(m.Press(w, 1, 5));
  EXPECT_TRUE(m.Press(w, 1, 205));
  m.Release(w);
  EXPECT_FALSE(m.Release(w));
  EXPECT_FALSE(w.captured);
}

TEST_F(ScrollMachineTest, HoverFollowsTheCursorAndEnds) {
  m.HoverStart(w, 1);
  EXPECT_EQ(w.timers.count(HoverTimerId), 1u);
  EXPECT_TRUE(m.HotBar(&w, 1));
  w.cursorAlong = 5;
  w.RunUntil(20);
  EXPECT_EQ(m.HotPortion(&w, 1), spFirstArrow);
  const int paints = w.paints;
  w.RunUntil(100);
  EXPECT_EQ(w.paints, paints) << "repainted only on change";
  w.cursorAlong = 205;
  w.RunUntil(120);
  EXPECT_EQ(m.HotPortion(&w, 1), spSecondArrow);
  w.cursorOnBar = false;
  w.RunUntil(140);
  EXPECT_EQ(w.timers.count(HoverTimerId), 0u);
  EXPECT_FALSE(m.HotBar(&w, 1));
  EXPECT_EQ(m.HotPortion(&w, 1), spNone);

  // A hover moving to another window stops the first one's timer.
  FakeWindow other;
  other.machine = &m;
  m.HoverStart(w, 1);
  m.HoverStart(other, 1);
  EXPECT_EQ(w.timers.count(HoverTimerId), 0u);
  EXPECT_FALSE(m.HotBar(&w, 1));
  m.Forget(other);
}

TEST_F(ScrollMachineTest, ForgettingAWindowStopsEverything) {
  ASSERT_TRUE(m.Press(w, 1, 205));
  m.HoverStart(w, 1);
  m.Forget(w);
  EXPECT_TRUE(w.timers.empty());
  EXPECT_FALSE(w.captured);
  EXPECT_FALSE(m.Pressing());
  EXPECT_FALSE(m.IsTracked(&w));
  EXPECT_EQ(w.Codes(sbEndScroll).size(), 0u) << "nothing is sent to a window going away";
}

}  // namespace

}  // namespace acscrollmachine_test
