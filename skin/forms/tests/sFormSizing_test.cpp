#include "skin/forms/sFormSizing.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace sformsizing_test {

using namespace Sformsizing;

namespace {

// ---------------------------------------------------------------------------
// Snapping: a 1920 x 1040 work area, buffer 10.

struct SnapCase {
  const char* what;
  TPoint pos, size;
  Integer grow, topOffset;
  TPoint expected;
};

TEST(FormSizing, SnapsToTheWorkAreaEdgesWithinTheBuffer) {
  const TRect work{0, 0, 1920, 1040};
  const SnapCase cases[] = {
      {"8 px short of the right edge snaps", {1512, 300}, {400, 300}, 0, 0, {1520, 300}},
      {"11 px short of the right edge stays", {1509, 300}, {400, 300}, 0, 0, {1509, 300}},
      {"9 px over the right edge snaps back", {1529, 300}, {400, 300}, 0, 0, {1520, 300}},
      {"near the left edge", {7, 300}, {400, 300}, 0, 0, {0, 300}},
      {"left of the left edge", {-9, 300}, {400, 300}, 0, 0, {0, 300}},
      {"10 px from the left edge stays", {10, 300}, {400, 300}, 0, 0, {10, 300}},
      {"near the bottom", {500, 735}, {400, 300}, 0, 0, {500, 740}},
      {"near the top", {500, -4}, {400, 300}, 0, 0, {500, 0}},
      {"a corner snaps both ways", {3, 744}, {400, 300}, 0, 0, {0, 740}},
      // Extended borders: the border outside the window counts on the left,
      // right and bottom; the title above it by the top offset.
      {"extended border on the right", {1505, 300}, {400, 300}, 10, 0, {1510, 300}},
      {"extended border on the left", {14, 300}, {400, 300}, 10, 0, {10, 300}},
      {"extended border at the bottom", {500, 727}, {400, 300}, 10, 0, {500, 730}},
      {"title above the window at the top", {500, 25}, {400, 300}, 10, -20, {500, 20}},
      // Wider than the work area within both buffers: the left edge wins.
      {"nearly as wide as the work area", {3, 300}, {1915, 300}, 0, 0, {0, 300}},
  };
  for (const SnapCase& c : cases) {
    TPoint p = SnapToWork(c.pos, c.size, work, 10, c.grow, c.topOffset);
    EXPECT_EQ(p.X, c.expected.X) << c.what;
    EXPECT_EQ(p.Y, c.expected.Y) << c.what;
  }
}

TEST(FormSizing, WorkRectangleOfAMonitor) {
  // The second monitor lies right of the first, its task bar at the bottom.
  const TRect bounds{1920, 0, 3840, 1080}, work{1920, 0, 3840, 1040};
  EXPECT_EQ(WorkRectOf(bounds, work, true), (TRect{1920, 0, 3840, 1080}));
  EXPECT_EQ(WorkRectOf(bounds, work, false), (TRect{1920, 0, 3840, 1040}));
}

// ---------------------------------------------------------------------------
// Maximised placement.

// A title button's hint lies below and right of the cursor and is pushed
// back into the work area, then made 4 taller.
TEST(FormSizing, TitleHintStaysInTheWorkArea) {
  const TRect work{0, 0, 1280, 984};
  const struct {
    const char* name;
    TPoint cursor;
    TRect placed;
  } cases[] = {
      {"room", {100, 200}, {108, 216, 208, 240}},
      {"right edge", {1250, 200}, {1180, 216, 1280, 240}},
      {"bottom edge", {100, 970}, {108, 964, 208, 988}},
      {"corner", {1279, 983}, {1180, 964, 1280, 988}},
      {"second monitor", {1290, 200}, {1180, 216, 1280, 240}},
  };
  for (const auto& c : cases) EXPECT_EQ(TitleHintRect(c.cursor, {100, 20}, work), c.placed) << c.name;
}

TEST(FormSizing, MaximisedPlacementHangsTheBordersOutside) {
  struct Case {
    const char* what;
    TMaxPlacementIn in;
    TPoint pos, size;
    bool taller;
  } cases[] = {
      {"system frame, border 4", {{0, 0, 1920, 1040}, 4, false, true, 0, 19}, {-4, -4}, {1928, 1048}, false},
      {"extended title not taller than caption + 4",
       {{0, 0, 1920, 1040}, 4, true, true, 23, 19}, {-4, -4}, {1928, 1048}, false},
      {"extended title 7 px taller than caption + 4",
       {{0, 0, 1920, 1040}, 4, true, true, 30, 19}, {-4, 3}, {1928, 1041}, true},
      {"taller title on a form that is not zoomed yet",
       {{0, 0, 1920, 1040}, 4, true, false, 30, 19}, {-4, 3}, {1928, 1041}, false},
      {"taller skin title ignored without extended title",
       {{0, 0, 1920, 1040}, 4, false, true, 30, 19}, {-4, -4}, {1928, 1048}, false},
      {"no border, work area of the second monitor",
       {{1920, 0, 3840, 1040}, 0, false, true, 0, 19}, {0, 0}, {1920, 1040}, false},
  };
  for (const Case& c : cases) {
    TMaxPlacement r = MaxPlacement(c.in);
    EXPECT_EQ(r.MaxPosition.X, c.pos.X) << c.what;
    EXPECT_EQ(r.MaxPosition.Y, c.pos.Y) << c.what;
    EXPECT_EQ(r.MaxSize.X, c.size.X) << c.what;
    EXPECT_EQ(r.MaxSize.Y, c.size.Y) << c.what;
    EXPECT_EQ(r.MaxTitleTaller, c.taller) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Border drag. The form is (100, 100, 500, 400), at least 150 x 120.

const TRect kForm{100, 100, 500, 400};

TRect SizeBy(Integer direction, Integer dx, Integer dy) {
  TBorderDrag d;
  d.Arm(false);
  d.SetDirection(direction);
  d.Start(kForm, {300, 300}, 150, 120);
  // The first move fixes the origin of the drag, the next ones size.
  EXPECT_TRUE(d.MoveTo({300, 300}, kForm));
  EXPECT_TRUE(d.MoveTo({300 + dx, 300 + dy}, kForm));
  return d.Frame();
}

TEST(FormSizing, BorderSizingDragsTheEdgeThatWasGrabbed) {
  struct Case {
    Integer direction, dx, dy;
    TRect expected;
  } cases[] = {
      {Ht::Left, -30, 20, {70, 100, 500, 400}},
      {Ht::Right, -30, 20, {100, 100, 470, 400}},
      {Ht::Top, -30, 20, {100, 120, 500, 400}},
      {Ht::Bottom, -30, 20, {100, 100, 500, 420}},
      {Ht::TopLeft, -30, 20, {70, 120, 500, 400}},
      {Ht::TopRight, -30, 20, {100, 120, 470, 400}},
      {Ht::BottomLeft, -30, 20, {70, 100, 500, 420}},
      {Ht::BottomRight, -30, 20, {100, 100, 470, 420}},
      // No edge (keyboard sizing): bottom-right.
      {0, -30, 20, {100, 100, 470, 420}},
      // The minimum size holds on every edge.
      {Ht::Left, 300, 0, {350, 100, 500, 400}},
      {Ht::Right, -300, 0, {100, 100, 250, 400}},
      {Ht::Top, 0, 250, {100, 280, 500, 400}},
      {Ht::Bottom, 0, -250, {100, 100, 500, 220}},
      {Ht::TopLeft, 300, 250, {350, 280, 500, 400}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SizeBy(c.direction, c.dx, c.dy), c.expected) << "direction " << c.direction;
}

TEST(FormSizing, BorderDragEdgeRecordsAndEnds) {
  TBorderDrag d;
  // The edge is recorded after the size command; a non-sizing code is none.
  d.Arm(false);
  d.SetDirection(Ht::Top);
  EXPECT_EQ(d.Direction, Ht::Top);
  d.Arm(false);
  EXPECT_EQ(d.Direction, 0);
  d.SetDirection(2);
  EXPECT_EQ(d.Direction, 0);

  // Sizing without any mouse move leaves the size alone.
  TRect target;
  d.Arm(false);
  d.SetDirection(Ht::Left);
  d.Start(kForm, {100, 250}, 0, 0);
  EXPECT_FALSE(d.Stop(kForm, target));
  EXPECT_FALSE(d.InProcess);

  // Later moves count from the first one, not from the previous one.
  d.Arm(false);
  d.Start(kForm, {0, 0}, 0, 0);
  d.MoveTo({500, 400}, kForm);
  d.MoveTo({480, 420}, kForm);
  d.MoveTo({470, 430}, kForm);
  ASSERT_TRUE(d.Stop(kForm, target));
  EXPECT_EQ(target, (TRect{100, 100, 470, 430}));

  // Begun by the mouse, the drag counts from where the button went down:
  // the first move already sizes.
  d.Arm(false);
  d.SetDirection(Ht::Left);
  d.Anchor({100, 250});
  d.Start(kForm, {100, 250}, 0, 0);
  d.MoveTo({80, 260}, kForm);
  ASSERT_TRUE(d.Stop(kForm, target));
  EXPECT_EQ(target, (TRect{80, 100, 500, 400}));
  // A size command from the keyboard forgets the anchor.
  d.Arm(false);
  EXPECT_FALSE(d.Anchored);

  // Nothing runs before Start: no frame to draw.
  TBorderDrag idle;
  idle.Arm(true);
  EXPECT_FALSE(idle.MoveTo({1, 1}, kForm));
}

TEST(FormSizing, BorderMovingFollowsEveryStep) {
  TBorderDrag d;
  d.Arm(true);
  d.Start(kForm, {200, 110}, 0, 0);
  EXPECT_TRUE(d.MoveTo({250, 130}, kForm));
  EXPECT_EQ(d.Frame(), (TRect{150, 120, 550, 420}));
  EXPECT_TRUE(d.MoveTo({260, 125}, kForm));
  TRect target;
  ASSERT_TRUE(d.Stop(kForm, target));
  EXPECT_EQ(target, (TRect{160, 115, 560, 415}));
}

// ---------------------------------------------------------------------------
// Hot and pressed title elements.

struct Recorder {
  Integer hot = 0, pressed = 0;
  bool down = false;
  std::map<Integer, Integer> state;
  std::vector<Integer> repainted;
  bool maxEnabled = true;
  TTitleMouse machine{hot, down, pressed,
                      TTitleSink{[this](Integer c, Integer s) { state[c] = s; },
                                 [this](Integer c) { repainted.push_back(c); },
                                 [this](Integer c) { return c != Ht::MaxButton || maxEnabled; }}};
};

TEST(FormSizing, TitleElementsFollowTheMouse) {
  Recorder r;
  r.machine.SetHot(Ht::MinButton, true);
  EXPECT_EQ(r.state[Ht::MinButton], 1);
  r.machine.SetHot(Ht::Close, true);
  EXPECT_EQ(r.state[Ht::MinButton], 0);
  EXPECT_EQ(r.state[Ht::Close], 1);
  EXPECT_EQ(r.repainted, (std::vector<Integer>{Ht::MinButton, Ht::MinButton, Ht::Close}));
  r.repainted.clear();
  r.machine.SetHot(Ht::Close, true);  // no change, no paint
  EXPECT_TRUE(r.repainted.empty());
  r.machine.SetHot(-1, true);  // left the window
  EXPECT_EQ(r.state[Ht::Close], 0);
  EXPECT_EQ(r.hot, -1);
  // Without repainting only the states change.
  r.repainted.clear();
  r.machine.SetHot(Ht::Help, false);
  EXPECT_EQ(r.state[Ht::Help], 1);
  EXPECT_TRUE(r.repainted.empty());
}

TEST(FormSizing, PressAndReleaseOnOneButtonActs) {
  Recorder r;
  r.machine.SetHot(Ht::MinButton, true);
  ASSERT_TRUE(r.machine.SetPressed(Ht::Close));  // pressed without a hover first
  EXPECT_EQ(r.state[Ht::MinButton], 0);
  EXPECT_EQ(r.state[Ht::Close], 2);
  EXPECT_TRUE(r.down);
  EXPECT_EQ(r.hot, Ht::Close);
  EXPECT_TRUE(r.machine.ReleaseActs(Ht::Close));
  r.machine.EndPress();
  EXPECT_FALSE(r.machine.ReleaseActs(Ht::Close));
}

TEST(FormSizing, ReleaseOverAnotherButtonDoesNothing) {
  Recorder r;
  r.machine.SetHot(Ht::MaxButton, true);
  ASSERT_TRUE(r.machine.SetPressed(Ht::MaxButton));
  // Released over close without a move in between.
  EXPECT_FALSE(r.machine.ReleaseActs(Ht::Close));
  // Moved to close while held: maximize pops up, close does not light up.
  r.machine.SetHot(Ht::Close, true);
  EXPECT_EQ(r.state[Ht::MaxButton], 0);
  EXPECT_EQ(r.state.count(Ht::Close), 0u);
  EXPECT_FALSE(r.machine.ReleaseActs(Ht::Close));
  // Back over maximize it shows pressed again and the release acts there.
  r.machine.SetHot(Ht::MaxButton, true);
  EXPECT_EQ(r.state[Ht::MaxButton], 2);
  EXPECT_TRUE(r.machine.ReleaseActs(Ht::MaxButton));
}

TEST(FormSizing, ADisabledMaximizeButtonIsNotPressed) {
  Recorder r;
  r.maxEnabled = false;
  r.machine.SetHot(Ht::MaxButton, true);
  EXPECT_FALSE(r.machine.SetPressed(Ht::MaxButton));
  EXPECT_FALSE(r.down);
  EXPECT_EQ(r.hot, 0);
  EXPECT_FALSE(r.machine.ReleaseActs(Ht::MaxButton));
  // Other elements light up normally afterwards.
  r.machine.SetHot(Ht::Close, true);
  EXPECT_EQ(r.state[Ht::Close], 1);
}

TEST(FormSizing, HotCodes) {
  for (Integer c : {8, 9, 20, 21, 101, 102, 103, 1000, 1100, 2000, 2100}) EXPECT_TRUE(IsHotCode(c)) << c;
  for (Integer c : {-1, 0, 1, 2, 3, 5, 10, 17, 100, 104, 999, 1101, 1999, 2101}) EXPECT_FALSE(IsHotCode(c)) << c;
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Hit test. A sizeable 400 x 300 window with the system's frame: border 4,
// caption 19, so the title band runs from y 0 to 23. Buttons 21 x 18 from
// the right: close, maximize, minimize, help.

namespace G = Sframegeometry;

struct HitFixture {
  THitInput in;
  HitFixture() {
    in.Width = 400;
    in.Height = 300;
    in.Sizable = true;
    in.EdgeWidth = 4;
    in.EdgeTop = 4;
    in.BandBorder = 4;
    in.SysCaptHeight = 19;
    in.CaptionHeightSys = 19;
    in.TitleIconRect = {6, 5, 22, 21};
    in.Slots.HasSysMenu = true;
    in.Slots.ShowsMax = true;
    in.Slots.ShowsMin = true;
    in.Slots.Close = {372, 4, 393, 22};
    in.Slots.Max = {350, 4, 371, 22};
    in.Slots.Min = {328, 4, 349, 22};
    in.Slots.Help = {306, 4, 327, 22};
    in.SlotState.EnabledMax = in.SlotState.EnabledMin = in.SlotState.EnabledRestore = true;
  }
  Integer At(Integer x, Integer y) const { return HitTestAt(in, {x, y}); }
};

TEST(FormHitTest, FrameAreasOfASizeableForm) {
  struct Case {
    TPoint p;
    Integer code;
  } cases[] = {
      {{200, 2}, Ht::Top},          {{2, 2}, Ht::TopLeft},         {{398, 2}, Ht::TopRight},
      {{2, 150}, Ht::Left},         {{398, 150}, Ht::Right},       {{200, 298}, Ht::Bottom},
      {{2, 298}, Ht::BottomLeft},   {{398, 298}, Ht::BottomRight}, {{200, 297}, Ht::Bottom},
      {{200, 10}, Ht::Caption},     {{200, 23}, Ht::Caption},      {{10, 10}, Ht::SysMenu},
      {{200, 24}, Ht::Client},      {{200, 150}, Ht::Client},
      {{380, 10}, Ht::Close},       {{360, 10}, Ht::MaxButton},    {{340, 10}, Ht::MinButton},
      {{310, 10}, Ht::Caption},  // help is not among the border icons
  };
  HitFixture h;
  for (const Case& c : cases) EXPECT_EQ(h.At(c.p.X, c.p.Y), c.code) << c.p.X << "," << c.p.Y;
}

TEST(FormHitTest, StyleAndStateChangeTheAreas) {
  {
    HitFixture h;  // not sizable (maximised, fixed frame or border window): no edges
    h.in.Sizable = false;
    EXPECT_EQ(h.At(2, 2), Ht::Caption);
    EXPECT_EQ(h.At(2, 150), Ht::Client);
    EXPECT_EQ(h.At(398, 298), Ht::Client);
  }
  {
    HitFixture h;  // a dialog frame of 3 and a tool caption of 15: the band ends at 18
    h.in.Sizable = false;
    h.in.EdgeTop = h.in.BandBorder = h.in.EdgeWidth = 3;
    h.in.SysCaptHeight = h.in.CaptionHeightSys = 15;
    EXPECT_EQ(h.At(200, 18), Ht::Caption);
    EXPECT_EQ(h.At(200, 19), Ht::Client);
  }
  {
    HitFixture h;  // extended borders: no band border, the border window tests buttons
    h.in.HasSlots = false;
    h.in.Sizable = false;
    h.in.EdgeTop = h.in.BandBorder = 0;
    EXPECT_EQ(h.At(380, 10), Ht::Caption);
    EXPECT_EQ(h.At(200, 19), Ht::Caption);
    EXPECT_EQ(h.At(200, 20), Ht::Client);
  }
}

TEST(FormHitTest, ButtonsFollowTheSystemMenu) {
  {
    HitFixture h;  // maximize hidden, help shown: help is help, not minimize
    h.in.Slots.ShowsMax = false;
    h.in.Slots.ShowsHelp = true;
    h.in.Slots.Min = {350, 4, 371, 22};
    h.in.Slots.Help = {328, 4, 349, 22};
    h.in.Slots.Max = {};
    EXPECT_EQ(h.At(360, 10), Ht::MinButton);
    EXPECT_EQ(h.At(340, 10), Ht::Help);
  }
  {
    HitFixture h;  // a disabled minimize button is title, except on an iconic form
    h.in.SlotState.EnabledMin = false;
    EXPECT_EQ(h.At(340, 10), Ht::Caption);
    h.in.SlotState.Iconic = true;
    EXPECT_EQ(h.At(340, 10), Ht::MinButton);
  }
  {
    HitFixture h;  // maximize disabled: only restore keeps it a button
    h.in.SlotState.EnabledMax = false;
    h.in.SlotState.EnabledRestore = false;
    EXPECT_EQ(h.At(360, 10), Ht::Caption);
    h.in.SlotState.EnabledRestore = true;
    EXPECT_EQ(h.At(360, 10), Ht::MaxButton);
  }
  {
    HitFixture h;  // without a system menu no button counts
    h.in.Slots.HasSysMenu = false;
    EXPECT_EQ(h.At(380, 10), Ht::Caption);
  }
}

TEST(FormHitTest, MenuLineAndTheMaximisedChildsButtons) {
  HitFixture h;
  h.in.MenuHeight = 18;
  h.in.MenuLines = 1;
  EXPECT_EQ(h.At(200, 22), Ht::Caption);
  EXPECT_EQ(h.At(200, 23), Ht::Menu);  // the menu line starts under the caption
  EXPECT_EQ(h.At(200, 41), Ht::Menu);
  EXPECT_EQ(h.At(200, 42), Ht::Client);
  h.in.MdiButtons = true;
  h.in.ChildShift = {10, 5};  // shadow and border-window differences
  h.in.ChildClose = {390, 30, 406, 46};
  h.in.ChildRestore = {374, 30, 390, 46};
  h.in.ChildMin = {358, 30, 374, 46};
  EXPECT_EQ(h.At(385, 30), Ht::ChildClose);
  EXPECT_EQ(h.At(370, 30), Ht::ChildRestore);
  EXPECT_EQ(h.At(350, 30), Ht::ChildMin);
  EXPECT_EQ(h.At(300, 30), Ht::Menu);
}

TEST(FormHitTest, GripCornerAnswersBottomRight) {
  HitFixture h;
  h.in.GripValid = true;
  // 400 - 16 - 4 - 0 - 1 and 300 - 16 - 4 - 0 - 1; with a shadow of 5 and 7 on
  // the right and bottom of a larger cache the same place.
  h.in.GripCorner = GripPoint(400, 300, {16, 16}, 4, {});
  EXPECT_EQ(h.in.GripCorner, (TPoint{379, 279}));
  EXPECT_EQ(GripPoint(405, 307, {16, 16}, 4, {0, 0, 5, 7}), (TPoint{379, 279}));
  // Without a grip the corner is client.
  EXPECT_EQ(h.At(385, 285), Ht::Client);
  h.in.GripShown = true;
  EXPECT_EQ(h.At(385, 285), Ht::BottomRight);
  EXPECT_EQ(h.At(379, 285), Ht::Client);
  EXPECT_EQ(h.At(385, 279), Ht::Client);
  EXPECT_EQ(h.At(380, 280), Ht::BottomRight);
  // The scroll bars' size box counts like a grip.
  h.in.GripShown = false;
  h.in.SizeBox = {380, 280, 396, 296};
  EXPECT_EQ(h.At(385, 285), Ht::BottomRight);
  EXPECT_FALSE(InGripCorner(h.in, {385, 285}, false));
  // No grip image in the skin: nothing.
  h.in.GripValid = false;
  EXPECT_EQ(h.At(385, 285), Ht::Client);
}

TEST(FormCommands, MdiChildKeepsItsCommands) {
  const Integer SC_CLOSE = 0xF060, SC_KEYMENU = 0xF100, SC_RESTORE = 0xF120, SC_MINIMIZE = 0xF020;
  EXPECT_FALSE(MdiChildDropsCommand(SC_CLOSE, false));
  EXPECT_FALSE(MdiChildDropsCommand(SC_CLOSE, true));
  EXPECT_TRUE(MdiChildDropsCommand(SC_KEYMENU, false));
  EXPECT_TRUE(MdiChildDropsCommand(SC_KEYMENU + 3 /* low bits are the system's */, false));
  EXPECT_TRUE(MdiChildDropsCommand(SC_RESTORE, true));
  EXPECT_FALSE(MdiChildDropsCommand(SC_RESTORE, false));
  EXPECT_FALSE(MdiChildDropsCommand(SC_MINIMIZE, true));
}

}  // namespace

}  // namespace sformsizing_test
