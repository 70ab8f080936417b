/*
 * Checks the decisions behind a skin provider's message handling as plain function calls, with no
 * window or skin created. Most of the tests concern Route, which turns a message kind, a command
 * code and a set of state flags into a TRoute; they share the state constants and Foreign below.
 * The remaining tests cover the redraw lock counter, the preview argument, the preview handshake
 * and the wait at session end. Where outside events matter, they are passed in as numbers or
 * lambdas, so each test runs without an editor or a clock.
 */
#include "skin/forms/sProviderRoute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "skin/core/Smessages.h"

namespace sproviderroute_test {

using namespace Sproviderroute;
using namespace Smessages;

namespace {

struct RouteCase {
  const char* what;
  TMsgKind kind;
  uint16_t command;
  TRouteState state;
  TRoute expected;
};

// The braces fill the destroying, skinned and has-data flags in that order. FromOwnThread is left
// at its default, which has to be true for the own-thread expectations below to hold.
const TRouteState kSkinned{false, true, true};
const TRouteState kUnskinned{false, false, true};
const TRouteState kDestroying{true, true, true};
const TRouteState kNoData{false, false, false};
const TRouteState kAllStates[] = {kSkinned, kUnskinned, kDestroying, kNoData};

// Works on a copy, so the shared constants keep their own-thread origin.
TRouteState Foreign(TRouteState s) {
  s.FromOwnThread = false;
  return s;
}

}  // namespace

TEST(ProviderRoute, MessageAndStateGiveTheAction) {
  // Destroying outweighs skinned: kDestroying also has Skinned set, yet accQueryProvider goes to
  // tUnskinnedCommand there and to tSkinnedCommand for kSkinned.
  const std::vector<RouteCase> cases = {
      // Answered in every state, then the message ends.
      {"skinned? before any skin", mkCommand, accQuerySkinned, kUnskinned, {true, tEnd}},
      {"skinned? while skinned", mkCommand, accQuerySkinned, kSkinned, {true, tEnd}},
      {"skin removed", mkCommand, accSkinUnloaded, kSkinned, {true, tEnd}},
      {"skin removed while destroying", mkCommand, accSkinUnloaded, kDestroying, {true, tEnd}},
      {"background query with data", mkCommand, accQueryBGInfo, kSkinned, {true, tEnd}},
      {"state word", mkCommand, accSkinState, kUnskinned, {true, tEnd}},
      {"application", mkCommand, accQueryApplication, kSkinned, {true, tEnd}},
      {"offsets", mkCommand, accClientOffset, kUnskinned, {true, tEnd}},
      // Answered in every state and going on.
      {"new skin, skinned", mkCommand, accSkinLoaded, kSkinned, {true, tSkinnedCommand}},
      {"new skin, unskinned", mkCommand, accSkinLoaded, kUnskinned, {true, tUnskinnedCommand}},
      {"end of update block", mkCommand, accUpdateEnded, kSkinned, {true, tCommandConsumed}},
      {"end of update block, unskinned", mkCommand, accUpdateEnded, kUnskinned, {true, tUnskinnedPassOn}},
      {"background query without data", mkCommand, accQueryBGInfo, kNoData, {true, tUnskinnedPassOn}},
      // The provider asked for itself.
      {"provider?, unskinned", mkCommand, accQueryProvider, kUnskinned, {false, tUnskinnedCommand}},
      {"provider?, skinned", mkCommand, accQueryProvider, kSkinned, {false, tSkinnedCommand}},
      {"provider? while destroying", mkCommand, accQueryProvider, kDestroying, {false, tUnskinnedCommand}},
      // The skinned command table; a command without a row is consumed.
      {"refresh", mkCommand, accSkinRefresh, kSkinned, {false, tSkinnedCommand}},
      {"mouse left", mkCommand, accMouseLeave, kSkinned, {false, tSkinnedCommand}},
      {"caption changed", mkCommand, accCaptionChanged, kSkinned, {false, tSkinnedCommand}},
      {"section repaint: no row", mkCommand, accSectionRepaint, kSkinned, {false, tCommandConsumed}},
      {"unknown 0", mkCommand, 0, kSkinned, {false, tCommandConsumed}},
      {"section repaint, unskinned", mkCommand, accSectionRepaint, kUnskinned, {false, tUnskinnedPassOn}},
      {"refresh, unskinned", mkCommand, accSkinRefresh, kUnskinned, {false, tUnskinnedPassOn}},
      // Windows messages.
      {"paint, skinned", mkPaint, 0, kSkinned, {false, tSkinnedMessage}},
      {"paint, unskinned", mkPaint, 0, kUnskinned, {false, tUnskinnedPassOn}},
      {"hit test while destroying", mkHit, 0, kDestroying, {false, tUnskinnedPassOn}},
      {"unknown message, skinned", mkOther, 0, kSkinned, {false, tSkinnedMessage}},
  };
  for (const RouteCase& c : cases) {
    TRoute r = Route(c.kind, c.command, c.state);
    // The two halves are compared apart, so a failure shows whether the every-state answer or the
    // onward step is wrong.
    EXPECT_EQ(r.AnyState, c.expected.AnyState) << c.what;
    EXPECT_EQ(r.Then, c.expected.Then) << c.what;
  }
}

// Another thread's or process's address is never followed: the provider's
// own commands that carry one are refused in every state, before the
// every-state table; the other commands route as if sent from the form's own
// thread.
TEST(ProviderRoute, AddressesFromElsewhereAreRefusedBeforeAnyTable) {
  // This list has to match Route's own: a command below 100 that is refused but absent here fails
  // the second loop, and one listed here but not refused fails the first.
  const uint16_t withAddress[] = {accSkinLoaded,        accSkinUnloaded, accSkinRefresh,
                                  accAddToAdapter,      accQueryBGInfo,  accSetSection,
                                  accQuerySectionIndex, accFadePaint,    accPrintDC};
  for (const TRouteState& s : kAllStates)
    for (uint16_t c : withAddress) {
      TRoute r = Route(mkCommand, c, Foreign(s));
      EXPECT_EQ(r, (TRoute{false, tRefused})) << c << " skinned " << s.Skinned << " data " << s.HasSkinData;
      // The same command and state from the own thread must not be refused, which pins the refusal
      // on the origin alone.
      EXPECT_NE(Route(mkCommand, c, s).Then, tRefused) << c;
    }
  for (const TRouteState& s : kAllStates)
    for (uint16_t c = 0; c < 100; ++c) {
      if (std::find(std::begin(withAddress), std::end(withAddress), c) != std::end(withAddress)) continue;
      EXPECT_EQ(Route(mkCommand, c, Foreign(s)), Route(mkCommand, c, s)) << c;
    }
  // Only skin commands are judged by origin.
  EXPECT_EQ(Route(mkPaint, 0, Foreign(kSkinned)).Then, tSkinnedMessage);
}

TEST(ProviderRoute, RedrawLocksFollowSetRedrawAndNeverGoNegative) {
  struct Step {
    uintptr_t wParam;
    int locks;
  };
  // 0 adds a lock, 1 takes one off and stops at zero, and another non-zero value such as 5 adds
  // one too: from 1 lock, 5 gives 2.
  const std::vector<Step> steps = {{1, 0}, {0, 1}, {0, 2}, {1, 1}, {5, 2}, {1, 1}, {1, 0}, {1, 0}};
  int locks = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    // The count carries over between steps, so one wrong step can make later ones fail as well.
    locks = NextRedrawLocks(locks, steps[i].wParam);
    EXPECT_EQ(locks, steps[i].locks) << "step " << i;
  }
}

TEST(ProviderRoute, OnlyTheExactFirstArgumentAsksForThePreview) {
  // The count leaves room for further arguments, but with a count of 0 the text is ignored even
  // when it matches.
  EXPECT_TRUE(IsPreviewRequest(1, "/acpreview"));
  EXPECT_TRUE(IsPreviewRequest(3, "/acpreview"));
  EXPECT_FALSE(IsPreviewRequest(1, "/ACPREVIEW"));
  EXPECT_FALSE(IsPreviewRequest(1, "/acpreview "));
  EXPECT_FALSE(IsPreviewRequest(0, "/acpreview"));
  EXPECT_FALSE(IsPreviewRequest(2, "/other"));
}

TEST(ProviderRoute, HandshakeStopsAtTheAnswerOrAfterItsAttempts) {
  struct Case {
    const char* what;
    int editorAppearsFor;  // attempts that find the editor
    int answersOneAt;      // attempt (1-based) answered 1; 0 never
    bool timesOut;         // every send times out
    int sent;
  };
  // 1000 merely has to reach PreviewAttempts, so that the editor never runs out first. In the last
  // row finds 1 to 4 succeed and the fifth fails, leaving 4 sends.
  const std::vector<Case> cases = {
      {"no editor", 0, 0, false, 0},
      {"answers at once", 1000, 1, false, 1},
      {"answers third", 1000, 3, false, 3},
      {"never answers", 1000, 0, false, PreviewAttempts},
      {"hung editor", 1000, 0, true, 1},
      {"editor goes away", 4, 0, false, 4},
  };
  for (const Case& c : cases) {
    int found = 0, sends = 0;
    int n = Announce([&] { return found++ < c.editorAppearsFor; },
                     [&](intptr_t& answer) {
                       // Counted before the timeout check, because a send that times out still
                       // belongs to the total Announce returns.
                       ++sends;
                       if (c.timesOut) return false;
                       // sends is already at least 1 here, so an answersOneAt of 0 never matches.
                       answer = sends == c.answersOneAt ? 1 : 0;
                       return true;
                     });
    EXPECT_EQ(n, c.sent) << c.what;
    EXPECT_EQ(sends, c.sent) << c.what;
  }
}

TEST(ProviderRoute, EndSessionWaitsForAnimationsButIsBounded) {
  EXPECT_TRUE(KeepWaitingForAnimations(1, false, 0));
  EXPECT_TRUE(KeepWaitingForAnimations(3, false, EndSessionWaitMs - 1));
  // The limit is exclusive: one millisecond less still waits, the exact value stops even with 3
  // animations left.
  EXPECT_FALSE(KeepWaitingForAnimations(3, false, EndSessionWaitMs));
  EXPECT_FALSE(KeepWaitingForAnimations(0, false, 0));
  // A true second argument ends the wait at once, whatever is still running.
  EXPECT_FALSE(KeepWaitingForAnimations(2, true, 0));
}

}  // namespace sproviderroute_test
