// The per-control state without windows: event sequences against the hot,
// focus, cache and glow decisions the common window procedure acts on.
#include "skin/core/sCommonData.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "skin/core/Smessages.h"

namespace scommondata_test {

using namespace Scommondata;
using E = TacCtlEvent;

namespace {

// A skinned windowed control of the given kind under a default manager,
// enabled, visible and a tab stop, whose section has two states.
TacCtlTraits Windowed(Integer kind) {
  // KindTraits comes first, so the mouse, glow and edit rules of the kind stay in force and these
  // flags are laid over them. Enabled and Visible are not touched here and keep the values they
  // start with.
  TacCtlTraits t = KindTraits(kind);
  t.Skinned = t.Windowed = t.DefaultManager = t.Focusable = true;
  t.StateCount = 2;
  return t;
}

// Takes the traits by value and returns the changed copy, so the shared constants stay as they are
// and a table row can state its one deviation inline.
template <class F>
TacCtlTraits With(TacCtlTraits t, F change) {
  change(t);
  return t;
}

// The two kinds differ in being edit-like: hovering makes the edit's cache stale and redraws its
// frame, while the check box keeps both and just asks for a glow. Both constants must be defined
// above kCases, which copies them when it is initialised.
const TacCtlTraits Edit = Windowed(3);
const TacCtlTraits CheckBox = Windowed(32);

// Mixes two sources. The first three fields are read from the state after all events, the others
// from the decision returned for the last event. Stale and MadeStale can therefore differ: a cache
// made stale by an earlier event stays stale although the last one reports nothing new. The rows
// fill the fields by position, so their order must not change.
struct Want {
  bool MouseOver, HasFocus, Stale;
  bool MadeStale;  // by the last event
  TacFrameRedraw Redraw;
  TacGlowOrder Glow;
  TacBgNotice Background;
  Integer StateIndex;
  bool StateChanged;
};

struct Case {
  const char* name;
  TacCtlTraits traits;
  // Needs at least one event; with an empty list the checks would see a decision that no event
  // produced.
  std::vector<TacCtlEvent> events;  // fed after a first Painted
  Want want;                        // state after all, decision of the last
};

constexpr auto kNone = TacFrameRedraw::None;
constexpr auto kFrame = TacFrameRedraw::Frame;
constexpr auto kNc = TacFrameRedraw::NonClient;
constexpr auto kKeep = TacGlowOrder::Keep;
constexpr auto kShow = TacGlowOrder::Show;
constexpr auto kHide = TacGlowOrder::Hide;
constexpr auto kNoBg = TacBgNotice::None;

// StateIndex is 1 while the control is hot and 0 otherwise, and stays 0 when the section has a
// single state. As an example, take the second row. MouseEnter sets MouseOver and index 1,
// GlowShown records the glow, and Painted clears Stale. MouseLeave then drops MouseOver, makes the
// cache stale again, orders the glow hidden because one was recorded, and returns to index 0,
// which counts as a change. Without GlowShown, as in the third row, the order is Keep.
const Case kCases[] = {
    // Mouse.
    {"edit hover: stale, frame, glow asked, hot state",
     Edit,
     {E::MouseEnter},
     {true, false, true, true, kNc, kShow, kNoBg, 1, true}},
    {"edit leave with a glow shown hides it",
     Edit,
     {E::MouseEnter, E::GlowShown, E::Painted, E::MouseLeave},
     {false, false, true, true, kNc, kHide, kNoBg, 0, true}},
    {"leave without a glow orders no hiding",
     Edit,
     {E::MouseEnter, E::Painted, E::MouseLeave},
     {false, false, true, true, kNc, kKeep, kNoBg, 0, true}},
    {"check box hover keeps its cache, asks the glow",
     CheckBox,
     {E::MouseEnter},
     {true, false, false, false, kNone, kShow, kNoBg, 1, true}},
    {"a single-state section paints state 0 while hot",
     With(CheckBox, [](auto& t) { t.StateCount = 1; }),
     {E::MouseEnter},
     {true, false, false, false, kNone, kShow, kNoBg, 0, false}},
    {"panel: the mouse never makes it hot",
     Windowed(51),
     {E::MouseEnter},
     {false, false, false, false, kNone, kKeep, kNoBg, 0, false}},
    {"panel leave with a glow keeps it (cannot be hot)",
     Windowed(51),
     {E::GlowShown, E::MouseLeave},
     {false, false, false, false, kNone, kKeep, kNoBg, 0, false}},
    {"button: hot without a glow of ours",
     Windowed(93),
     {E::MouseEnter},
     {true, false, false, false, kNone, kKeep, kNoBg, 1, true}},
    {"windowless control: only the flag follows the mouse",
     With(CheckBox, [](auto& t) { t.Windowed = false; }),
     {E::MouseEnter},
     {true, false, false, false, kNone, kKeep, kNoBg, 1, true}},
    {"no default manager: only the flag follows the mouse",
     With(Edit, [](auto& t) { t.DefaultManager = false; }),
     {E::MouseEnter},
     {true, false, false, false, kNone, kKeep, kNoBg, 1, true}},
    {"unskinned: the mouse changes nothing",
     With(Edit, [](auto& t) { t.Skinned = false; }),
     {E::MouseEnter},
     {false, false, false, false, kNone, kKeep, kNoBg, 0, false}},
    {"design mode: the mouse changes nothing",
     With(Edit, [](auto& t) { t.Designing = true; }),
     {E::MouseEnter},
     {false, false, false, false, kNone, kKeep, kNoBg, 0, false}},
    {"hidden edit: leaving redraws nothing",
     With(Edit, [](auto& t) { t.Visible = false; }),
     {E::MouseEnter, E::Painted, E::MouseLeave},
     {false, false, false, false, kNone, kKeep, kNoBg, 0, true}},
    // Focus.
    {"edit focus: stale, frame, hot state",
     Edit,
     {E::FocusSet},
     {false, true, true, true, kFrame, kKeep, kNoBg, 1, true}},
    {"focus stays hot after the mouse leaves",
     Edit,
     {E::FocusSet, E::MouseEnter, E::Painted, E::MouseLeave},
     {false, true, true, true, kNc, kKeep, kNoBg, 1, false}},
    {"not a tab stop: focus changes nothing",
     With(Edit, [](auto& t) { t.Focusable = false; }),
     {E::FocusSet},
     {false, false, false, false, kNone, kKeep, kNoBg, 0, false}},
    {"single-state edit: focus without a frame redraw",
     With(Edit, [](auto& t) { t.StateCount = 1; }),
     {E::FocusSet},
     {false, true, true, true, kNone, kKeep, kNoBg, 0, false}},
    {"focus loss redraws the frame even unskinned",
     With(Edit, [](auto& t) { t.Skinned = false; }),
     {E::FocusSet, E::Painted, E::FocusKilled},
     {false, false, true, true, kFrame, kKeep, kNoBg, 0, false}},
    {"focus loss of a hidden edit redraws nothing",
     With(Edit, [](auto& t) { t.Visible = false; }),
     {E::FocusSet, E::FocusKilled},
     {false, false, true, true, kNone, kKeep, kNoBg, 0, true}},
    // Enabling and fonts.
    {"disabled: hot and focus dropped, glow hidden",
     With(Edit, [](auto& t) { t.Enabled = false; }),
     {E::MouseEnter, E::FocusSet, E::GlowShown, E::EnabledChanged},
     {false, false, true, false, kNone, kHide, kNoBg, 0, false}},
    {"font change: hot dropped, glow kept",
     Edit,
     {E::MouseEnter, E::GlowShown, E::EnabledChanged},
     {false, false, true, false, kNone, kKeep, kNoBg, 0, true}},
    // Moving and sizing.
    {"move that changes the look: stale, tell itself, hide the glow",
     With(Edit, [](auto& t) { t.MoveRepaints = true; }),
     {E::GlowShown, E::Moved},
     {false, false, true, true, kNone, kHide, TacBgNotice::Self, 0, false}},
    {"move that changes nothing keeps the cache",
     Edit,
     {E::Moved},
     {false, false, false, false, kNone, kKeep, kNoBg, 0, false}},
    {"resize of a gradient section tells the children",
     With(Edit, [](auto& t) { t.Gradient = true; }),
     {E::GlowShown, E::Resized},
     {false, false, true, true, kNone, kHide, TacBgNotice::Children, 0, false}},
    {"resize of a windowless gradient control tells nobody",
     With(Edit,
          [](auto& t) {
            // Two deviations at once: the gradient still makes the cache stale on a resize, but
            // without a window there are no children to notify, so Background stays None.
            t.Gradient = true;
            t.Windowed = false;
          }),
     {E::Resized},
     {false, false, true, true, kNone, kKeep, kNoBg, 0, false}},
    {"resize of an unskinned control changes nothing",
     With(Edit, [](auto& t) { t.Skinned = false; }),
     {E::GlowShown, E::Resized},
     {false, false, false, false, kNone, kKeep, kNoBg, 0, false}},
    // Cache.
    {"painting clears what a skin change made stale",
     Edit,
     {E::SkinChanged, E::Painted},
     {false, false, false, false, kNone, kKeep, kNoBg, 0, false}},
    {"an invalidated cache is stale",
     Edit,
     {E::CacheInvalidated},
     {false, false, true, true, kNone, kKeep, kNoBg, 0, false}},
    {"a hidden glow is not hidden again",
     With(Edit, [](auto& t) { t.MoveRepaints = true; }),
     {E::GlowShown, E::GlowHidden, E::Moved},
     {false, false, true, true, kNone, kKeep, TacBgNotice::Self, 0, false}},
};

// Runs each row on a fresh state. The state carries over from event to event, whereas the decision
// is replaced each time, so what earlier events decided goes unchecked.
TEST(CtlState, EventSequences) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TacCtlState s;
    EXPECT_TRUE(s.Stale);  // nothing painted yet
    // A new state starts out stale. Painting it once gives the rows a clean cache, so a stale flag
    // at the end must come from their own events.
    s.Feed(E::Painted, c.traits);
    TacCtlDecision d;
    for (TacCtlEvent e : c.events) d = s.Feed(e, c.traits);
    EXPECT_EQ(s.MouseOver, c.want.MouseOver);
    EXPECT_EQ(s.HasFocus, c.want.HasFocus);
    EXPECT_EQ(s.Stale, c.want.Stale);
    EXPECT_EQ(d.CacheStale, c.want.MadeStale);
    EXPECT_EQ(d.Redraw, c.want.Redraw);
    EXPECT_EQ(d.Glow, c.want.Glow);
    EXPECT_EQ(d.Background, c.want.Background);
    EXPECT_EQ(d.StateIndex, c.want.StateIndex);
    EXPECT_EQ(d.StateChanged, c.want.StateChanged);
    // Derived from the two other answers: a frame to redraw or a changed state index. A stale
    // cache alone is not enough. The gradient resize makes the cache stale and notifies the
    // children, yet needs no repaint by this rule.
    EXPECT_EQ(d.RepaintNeeded(), c.want.Redraw != kNone || c.want.StateChanged);
  }
}

TEST(CtlState, KindTraits) {
  // No listed kind both forbids the mouse and may glow, and the edit-like ones, 3 and 231, may
  // glow too. The answers don't follow number ranges: 92 and 94 have no glow but 95 does, so a new
  // kind needs its own row.
  const struct {
    Integer kind;
    bool forbidMouse, mayGlow, editLike;
  } kinds[] = {
      {3, false, true, true},                                // combo box
      {32, false, true, false},                              // check box
      {51, true, false, false},                              // panel
      {74, true, false, false},                              // group box
      {92, false, false, false},                             // speed button
      {94, false, false, false},                             // bit button
      {95, false, true, false},  {141, true, false, false},  // page control
      {231, false, true, true},                              // edit wrapper
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    TacCtlTraits t = KindTraits(k.kind);
    EXPECT_EQ(t.ForbidMouse, k.forbidMouse);
    EXPECT_EQ(t.MayGlow, k.mayGlow);
    EXPECT_EQ(t.EditLike, k.editLike);
  }
}

TEST(CtlState, OnlyEnabledControlsOutsideDesignAreHot) {
  TacCtlState s;
  // The flags are set directly and not through Feed, so Hot is tested apart from the event rules.
  // Focus alone, without the mouse, is enough to be hot.
  s.HasFocus = true;
  EXPECT_TRUE(s.Hot(Edit));
  EXPECT_FALSE(s.Hot(With(Edit, [](auto& t) { t.Enabled = false; })));
  EXPECT_FALSE(s.Hot(With(Edit, [](auto& t) { t.Designing = true; })));
  // With the focus gone, MouseOver is the one reason left to be hot. Kind 51 forbids the mouse, so
  // the panel must answer false even with the flag set.
  s.HasFocus = false;
  s.MouseOver = true;
  // A flag left over from a kind change does not count where the mouse never does.
  EXPECT_FALSE(s.Hot(Windowed(51)));
}

TEST(CtlState, CommandsCarryingAddresses) {
  std::vector<uint16_t> carrying;
  // The counter is wider than the 16-bit code on purpose: a uint16_t would wrap from 0xFFFF to 0
  // and the loop would never end. Trying all 65536 codes means that marking one more as
  // address-carrying fails the test until the list below includes it.
  for (uint32_t code = 0; code <= 0xFFFF; ++code)
    if (CommandCarriesPointer(uint16_t(code))) carrying.push_back(uint16_t(code));
  // Managers (1..3), section records (15, 26), a bitmap (24), a control (25),
  // a background record (34), a device context (38).
  EXPECT_EQ(carrying, (std::vector<uint16_t>{1, 2, 3, 15, 24, 25, 26, 34, 38}));
}

}  // namespace

}  // namespace scommondata_test
