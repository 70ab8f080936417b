#include "skin/forms/sMinAnim.h"

#include <gtest/gtest.h>

#include <vector>

namespace sminanim_test {

using namespace Sminanim;

namespace {

// A 400 x 300 form at (100, 200) heading for a point on a bottom taskbar at
// (300, 1040), in 150 ms: 10 steps. Centre (300, 350); per tick the centre
// moves 69 down, the picture loses 20 on each side horizontally, 15
// vertically; alpha falls by 255 / 9 and is rounded every tick.
struct FlightFixture {
  TacMinSchedule s;
  FlightFixture() {
    s.Prepare(150);
    EXPECT_TRUE(s.NeedsRects());
    s.SetStart(Rect(100, 200, 500, 500));
    s.SetDestination(EdgeTarget(Rect(0, 1040, 1920, 1080), s.StartCX, s.StartCY));
  }
};

void ExpectRect(const TacMinSchedule& s, double l, double t, double r, double b) {
  EXPECT_DOUBLE_EQ(s.Left, l);
  EXPECT_DOUBLE_EQ(s.Top, t);
  EXPECT_DOUBLE_EQ(s.Right, r);
  EXPECT_DOUBLE_EQ(s.Bottom, b);
}

TEST(MinAnimSchedule, MinimizeTicksRectanglesAndAlpha) {
  FlightFixture f;
  TacMinSchedule& s = f.s;
  EXPECT_EQ(s.Steps, 10);
  EXPECT_EQ(s.DstRect, Rect(300, 1040, 300, 1040));
  const int alphas[] = {227, 199, 171, 143, 115, 87, 59, 31, 3, 0};
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(s.Tick(), k == 10);
    EXPECT_EQ(s.Alpha, alphas[k - 1]);
    ExpectRect(s, 100 + 20 * k, 200 + 84 * k, 500 - 20 * k, 500 + 54 * k);
    if (k == 5) {
      // Half the size, centred on (300, 695) in a 400 x 300 work bitmap.
      const TacMinFrame fr = s.Frame(400, 300);
      EXPECT_EQ(fr.Picture, Rect(100, 75, 300, 225));
      EXPECT_EQ(fr.WindowPos, Point(100, 545));
    }
  }
  EXPECT_TRUE(s.Minimized);
  ExpectRect(s, 300, 1040, 300, 1040);
  // The next run is the restore: no new rectangles.
  s.Prepare(150);
  EXPECT_FALSE(s.NeedsRects());
}

TEST(MinAnimSchedule, RestoreIsTheReverse) {
  FlightFixture f;
  TacMinSchedule& s = f.s;
  while (!s.Tick()) {
  }
  s.Turn(false, true);
  const int alphas[] = {28, 56, 84, 112, 140, 168, 196, 224, 252, 255};
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(s.Tick(), k == 10);
    EXPECT_EQ(s.Alpha, alphas[k - 1]);
    const int m = 10 - k;
    ExpectRect(s, 100 + 20 * m, 200 + 84 * m, 500 - 20 * m, 500 + 54 * m);
  }
  EXPECT_FALSE(s.Minimized);
  // A new minimize takes new rectangles.
  s.Prepare(150);
  EXPECT_TRUE(s.NeedsRects());
}

TEST(MinAnimSchedule, TurnsRoundFromTheCurrentRectangleAndAlpha) {
  FlightFixture f;
  TacMinSchedule& s = f.s;
  for (int k = 0; k < 4; ++k) s.Tick();
  EXPECT_EQ(s.Alpha, 143);
  // A restore asked for while minimizing: data stay, direction turns.
  s.Prepare(150);
  EXPECT_FALSE(s.NeedsRects());
  EXPECT_EQ(s.Alpha, 143);
  s.Turn(false, true);
  EXPECT_TRUE(s.Minimized);
  EXPECT_FALSE(s.Tick());
  EXPECT_EQ(s.Alpha, 171);
  ExpectRect(s, 160, 452, 440, 662);
  EXPECT_FALSE(s.Tick());
  EXPECT_FALSE(s.Tick());
  EXPECT_TRUE(s.Tick());
  EXPECT_EQ(s.Alpha, 255);
  ExpectRect(s, 100, 200, 500, 500);
  // And a minimize during a restore turns back again.
  s.Turn(false, true);
  EXPECT_TRUE(s.Minimized);
  s.Turn(true, false);
  EXPECT_FALSE(s.Minimized);
}

TEST(MinAnimSchedule, ShortTimeIsOneStepToTheEnd) {
  for (int time : {0, 1, 14}) {
    SCOPED_TRACE(time);
    TacMinSchedule s;
    s.Prepare(time);
    EXPECT_EQ(s.Steps, 1);
    s.SetStart(Rect(0, 0, 200, 100));
    s.SetDestination(Rect(50, 700, 90, 740));
    EXPECT_TRUE(s.Tick());
    EXPECT_EQ(s.Alpha, 0);
    ExpectRect(s, 50, 700, 90, 740);
  }
}

TEST(MinAnimSchedule, ARunThatBeginsMinimizedStartsAtTheDestination) {
  FlightFixture f;
  TacMinSchedule& s = f.s;
  while (!s.Tick()) {
  }
  s.Left = s.Top = s.Right = s.Bottom = -1;
  s.StartAtDestination();
  ExpectRect(s, 300, 1040, 300, 1040);
}

// With extended borders the picture is the border window: its bounds, a few
// pixels larger than the form and not centred on it (the shadow and the
// skin's taller title), start the flight. The target on the taskbar edge
// lies on the border window's centre line, and a restore ends with the
// picture filling the work bitmap at the border window's corner, so the
// border window is back where it was.
TEST(MinAnimSchedule, FlightOfABorderWindow) {
  struct Case {
    const char* what;
    TRect border;  // the border window's bounds
    TRect tray;
    int time;
    TRect target;       // by hand: on the border window's centre line
    double endX, endY;  // where the shrunk picture ends: the centre moved by whole steps
  };
  const Case cases[] = {
      // 414 x 338 at (113, 71): centre (320, 240).
      {"bottom taskbar", Rect(113, 71, 527, 409), Rect(0, 1040, 1920, 1080), 150, Rect(320, 1040, 320, 1040),
       320, 1040},
      {"left taskbar", Rect(113, 71, 527, 409), Rect(0, 0, 60, 1080), 150, Rect(60, 240, 60, 240), 60, 240},
      // Odd sizes (415 x 339): the centre is taken as (320, 240), the
      // picture's own is half a pixel further; 7 steps.
      {"odd size, top taskbar", Rect(113, 71, 528, 410), Rect(0, 0, 1920, 40), 105, Rect(320, 40, 320, 40),
       320.5, 40.5},
      {"right taskbar, one step", Rect(-20, -30, 700, 500), Rect(1860, 0, 1920, 1080), 10,
       Rect(1860, 235, 1860, 235), 1860, 235},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TacMinSchedule s;
    s.Prepare(c.time);
    s.SetStart(c.border);
    s.SetDestination(EdgeTarget(c.tray, s.StartCX, s.StartCY));
    EXPECT_EQ(s.DstRect, c.target);
    int ticks = 1;
    while (!s.Tick()) ++ticks;
    EXPECT_EQ(ticks, s.Steps);
    EXPECT_NEAR(s.Left, c.endX, 1e-6);
    EXPECT_NEAR(s.Right, c.endX, 1e-6);
    EXPECT_NEAR(s.Top, c.endY, 1e-6);
    EXPECT_NEAR(s.Bottom, c.endY, 1e-6);
    s.Prepare(c.time);
    ASSERT_FALSE(s.NeedsRects());
    ticks = 1;
    while (!s.Tick()) ++ticks;
    EXPECT_EQ(ticks, s.Steps);
    const int W = c.border.Width(), H = c.border.Height();
    EXPECT_NEAR(s.Left, c.border.Left, 1e-6);
    EXPECT_NEAR(s.Top, c.border.Top, 1e-6);
    EXPECT_NEAR(s.Right, c.border.Right, 1e-6);
    EXPECT_NEAR(s.Bottom, c.border.Bottom, 1e-6);
    const TacMinFrame fr = s.Frame(W, H);
    EXPECT_EQ(fr.Picture, Rect(0, 0, W, H));
    EXPECT_EQ(fr.WindowPos, c.border.TopLeft());
  }
}

TEST(MinAnimTaskbar, SideAndEdgeTarget) {
  struct Case {
    const char* what;
    TRect tray;
    TacTaskbarPos pos;
    TRect target;  // for a start centre (300, 350)
  };
  const Case cases[] = {
      {"bottom", {0, 1040, 1920, 1080}, tpBottom, {300, 1040, 300, 1040}},
      {"bottom, a few pixels off screen", {-4, 1038, 1924, 1084}, tpBottom, {300, 1038, 300, 1038}},
      {"not on the left edge: right", {-5, 1040, 1920, 1080}, tpRight, {-5, 350, -5, 350}},
      {"right", {1860, 0, 1920, 1080}, tpRight, {1860, 350, 1860, 350}},
      {"left, taller than wide", {0, 0, 60, 1080}, tpLeft, {60, 350, 60, 350}},
      {"top, wider than high", {0, 0, 1920, 40}, tpTop, {300, 40, 300, 40}},
      {"square at the origin: left", {0, 0, 50, 50}, tpLeft, {50, 350, 50, 350}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TaskbarPos(c.tray), c.pos);
    EXPECT_EQ(EdgeTarget(c.tray, 300, 350), c.target);
  }
}

TEST(MinAnimTaskbar, ButtonRecordOfTheShellsBitness) {
  EXPECT_FALSE(ShellIs64(false, false));
  EXPECT_TRUE(ShellIs64(true, false));
  EXPECT_FALSE(ShellIs64(true, true));

  // A 64-bit shell's record: state 0x04, style 0x10, padding 0xEE that a
  // 32-bit reading would take for the data, data 0x0000001122334455.
  std::vector<Byte> r64(32, 0);
  r64[8] = 0x04;
  r64[9] = 0x10;
  for (int i = 10; i < 16; ++i) r64[i] = 0xEE;
  const Byte data64[] = {0x55, 0x44, 0x33, 0x22, 0x11, 0, 0, 0};
  for (int i = 0; i < 8; ++i) r64[16 + i] = data64[i];
  TacTbButton b;
  ASSERT_TRUE(ReadTbButton(r64.data(), r64.size(), true, b));
  EXPECT_EQ(b.State, 0x04);
  EXPECT_EQ(b.Style, 0x10);
  EXPECT_EQ(b.Data, 0x0000001122334455ull);
  EXPECT_FALSE(SkipTbButton(b));

  // A 32-bit shell's record: data right after state and style padding.
  std::vector<Byte> r32(20, 0);
  r32[8] = 0x00;
  r32[9] = 0x01;  // separator
  r32[12] = 0x78;
  r32[13] = 0x56;
  r32[14] = 0x34;
  r32[15] = 0x12;
  r32[16] = 0xAA;  // the string index, not data
  ASSERT_TRUE(ReadTbButton(r32.data(), r32.size(), false, b));
  EXPECT_EQ(b.Data, 0x12345678ull);
  EXPECT_TRUE(SkipTbButton(b));

  // Too short for the layout.
  EXPECT_FALSE(ReadTbButton(r64.data(), 20, true, b));
  EXPECT_FALSE(ReadTbButton(r32.data(), 15, false, b));
}

TEST(MinAnimTaskbar, SkippedButtons) {
  struct Case {
    Byte state, style;
    bool skip;
  };
  const Case cases[] = {{0, 0, false}, {0x04, 0x10, false}, {0, 0x01, true}, {0, 0x04, true},
                        {0, 0x08, true}, {0x08, 0, true},    {0x04, 0x02, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.state) << "/" << int(c.style));
    TacTbButton b;
    b.State = c.state;
    b.Style = c.style;
    EXPECT_EQ(SkipTbButton(b), c.skip);
  }
  // The window's value is compared on its 32 significant bits.
  EXPECT_TRUE(SameWindow(0x00012345u, uintptr_t(0x00012345u)));
  EXPECT_FALSE(SameWindow(0x00012346u, uintptr_t(0x00012345u)));
}

TEST(MinAnimThumb, FitsKeepingTheAspectRatio) {
  struct Case {
    Integer w, h, sw, sh;
    TacSize out;
  };
  const Case cases[] = {
      {200, 100, 400, 300, {133, 100}},  // wider request: height decides
      {100, 200, 400, 300, {100, 75}},   // taller request: width decides
      {300, 150, 600, 300, {300, 150}},  // same ratio
      {0, 100, 400, 300, {0, 0}},
      {200, 0, 400, 300, {0, 0}},
      {200, 100, 0, 300, {0, 0}},
      {1, 1000, 1000, 1, {0, 0}},  // rounds to nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " of " << c.sw << "x" << c.sh);
    EXPECT_EQ(FitThumb(c.w, c.h, c.sw, c.sh), c.out);
  }
}

}  // namespace

}  // namespace sminanim_test
