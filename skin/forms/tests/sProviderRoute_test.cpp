#include "skin/forms/sProviderRoute.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sproviderroute;

namespace {

struct RouteCase {
  const char* what;
  TMsgKind kind;
  int command;
  TRouteState state;
  TRoute expected;
};

const TRouteState kSkinned{false, true, true};
const TRouteState kUnskinned{false, false, true};
const TRouteState kDestroying{true, true, true};
const TRouteState kNoData{false, false, false};

}  // namespace

TEST(ProviderRoute, MessageAndStateGiveTheAction) {
  const std::vector<RouteCase> cases = {
      // Answered in every state, then the message ends.
      {"skinned? before any skin", mkCommand, 7, kUnskinned, {true, tEnd}},
      {"skinned? while skinned", mkCommand, 7, kSkinned, {true, tEnd}},
      {"skin removed", mkCommand, 2, kSkinned, {true, tEnd}},
      {"skin removed while destroying", mkCommand, 2, kDestroying, {true, tEnd}},
      {"background query with data", mkCommand, 34, kSkinned, {true, tEnd}},
      {"state word", mkCommand, 36, kUnskinned, {true, tEnd}},
      {"application", mkCommand, 60, kSkinned, {true, tEnd}},
      {"offsets", mkCommand, 61, kUnskinned, {true, tEnd}},
      // Answered in every state and going on.
      {"new skin, skinned", mkCommand, 1, kSkinned, {true, tSkinnedCommand}},
      {"new skin, unskinned", mkCommand, 1, kUnskinned, {true, tUnskinnedCommand}},
      {"end of update block", mkCommand, 32, kSkinned, {true, tCommandConsumed}},
      {"end of update block, unskinned", mkCommand, 32, kUnskinned, {true, tUnskinnedPassOn}},
      {"background query without data", mkCommand, 34, kNoData, {true, tUnskinnedPassOn}},
      // The provider asked for itself.
      {"provider?, unskinned", mkCommand, 4, kUnskinned, {false, tUnskinnedCommand}},
      {"provider?, skinned", mkCommand, 4, kSkinned, {false, tSkinnedCommand}},
      {"provider? while destroying", mkCommand, 4, kDestroying, {false, tUnskinnedCommand}},
      // The skinned command table; a command without a row is consumed.
      {"refresh", mkCommand, 3, kSkinned, {false, tSkinnedCommand}},
      {"mouse left", mkCommand, 30, kSkinned, {false, tSkinnedCommand}},
      {"caption changed", mkCommand, 62, kSkinned, {false, tSkinnedCommand}},
      {"unknown 13", mkCommand, 13, kSkinned, {false, tCommandConsumed}},
      {"unknown 0", mkCommand, 0, kSkinned, {false, tCommandConsumed}},
      {"unknown 13, unskinned", mkCommand, 13, kUnskinned, {false, tUnskinnedPassOn}},
      {"refresh, unskinned", mkCommand, 3, kUnskinned, {false, tUnskinnedPassOn}},
      // Windows messages.
      {"paint, skinned", mkPaint, 0, kSkinned, {false, tSkinnedMessage}},
      {"paint, unskinned", mkPaint, 0, kUnskinned, {false, tUnskinnedPassOn}},
      {"hit test while destroying", mkHit, 0, kDestroying, {false, tUnskinnedPassOn}},
      {"unknown message, skinned", mkOther, 0, kSkinned, {false, tSkinnedMessage}},
  };
  for (const RouteCase& c : cases) {
    TRoute r = Route(c.kind, c.command, c.state);
    EXPECT_EQ(r.AnyState, c.expected.AnyState) << c.what;
    EXPECT_EQ(r.Then, c.expected.Then) << c.what;
  }
}

TEST(ProviderRoute, RedrawLocksFollowSetRedrawAndNeverGoNegative) {
  struct Step {
    uintptr_t wParam;
    int locks;
  };
  const std::vector<Step> steps = {{1, 0}, {0, 1}, {0, 2}, {1, 1}, {5, 2}, {1, 1}, {1, 0}, {1, 0}};
  int locks = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    locks = NextRedrawLocks(locks, steps[i].wParam);
    EXPECT_EQ(locks, steps[i].locks) << "step " << i;
  }
}

TEST(ProviderRoute, OnlyTheExactFirstArgumentAsksForThePreview) {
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
                       ++sends;
                       if (c.timesOut) return false;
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
  EXPECT_FALSE(KeepWaitingForAnimations(3, false, EndSessionWaitMs));
  EXPECT_FALSE(KeepWaitingForAnimations(0, false, 0));
  EXPECT_FALSE(KeepWaitingForAnimations(2, true, 0));
}
