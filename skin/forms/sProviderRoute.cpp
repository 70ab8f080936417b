/*
 * Makes the decisions of a skin provider's message handling as plain functions that return an
 * answer and leave acting on it to the caller. Route is the main one: from the message kind, the
 * command and a snapshot of the provider's state it picks one route. The others count redraw
 * locks, recognise a preview request, limit its announcements and bound the wait for animations.
 */
#include "skin/forms/sProviderRoute.h"

#include "skin/core/Smessages.h"

namespace Sproviderroute {

using namespace Smessages;

bool AnsweredInEveryState(uint16_t c) {
  switch (c) {
    case accSkinLoaded:
    case accSkinUnloaded:
    case accQuerySkinned:
    case accUpdateEnded:
    case accQueryBGInfo:
    case accSkinState:
    case accQueryApplication:
    case accClientOffset:
      return true;
    default:
      return false;
  }
}

bool SkinnedCommandKnown(uint16_t c) {
  switch (c) {
    case accSkinLoaded:
    case accSkinRefresh:
    case accQueryProvider:
    case accParentUpdated:
    case accSetUpdating:
    case accSetUrgent:
    case accQueryStale:
    case accSetStale:
    case accQueryTextured:
    case accQueryBGColor:
    case accAddToAdapter:
    case accMouseLeave:
    case accBeforeScroll:
    case accAfterScroll:
    case accCaptionChanged:
      return true;
    default:
      return false;
  }
}

TRoute Route(TMsgKind kind, uint16_t command, const TRouteState& s) {
  TRoute r;
  // Comes first, so that a pointer from another thread is refused before any other route can be
  // chosen.
  if (kind == mkCommand && !s.FromOwnThread && Smessages::CommandCarriesPointer(command)) {
    r.Then = tRefused;
    return r;
  }
  if (kind == mkCommand && AnsweredInEveryState(command)) {
    // Stays set for commands that go on, so accSkinLoaded carries it along with the route chosen
    // below.
    r.AnyState = true;
    // A new skin and the end of an update block go on; the background query
    // only without skin data; the others end here.
    bool goesOn = command == accSkinLoaded || command == accUpdateEnded ||
                  (command == accQueryBGInfo && !s.HasSkinData);
    if (!goesOn) {
      r.Then = tEnd;
      return r;
    }
  }
  if (s.Destroying || !s.Skinned) {
    r.Then = kind == mkCommand && (command == accSkinLoaded || command == accQueryProvider)
                 ? tUnskinnedCommand
                 : tUnskinnedPassOn;
    return r;
  }
  if (kind == mkCommand) {
    r.Then = SkinnedCommandKnown(command) ? tSkinnedCommand : tCommandConsumed;
    return r;
  }
  r.Then = tSkinnedMessage;
  return r;
}

// The value 1 releases a lock and others add one. The count stops at zero: 2 becomes 1, but 0
// stays 0.
int NextRedrawLocks(int locks, uintptr_t wParam) {
  if (wParam == 1) return locks > 0 ? locks - 1 : 0;
  return locks + 1;
}

bool IsPreviewRequest(int paramCount, const std::string& first) {
  return paramCount >= 1 && first == "/acpreview";
}

// Returns the number of sends, a failed last one included. An answer of 1 ends the attempts early.
int Announce(const std::function<bool()>& editorFound, const std::function<bool(intptr_t&)>& send) {
  int sent = 0;
  for (int i = 0; i < PreviewAttempts; ++i) {
    if (!editorFound()) break;
    intptr_t answer = 0;
    ++sent;
    if (!send(answer) || answer == 1) break;
  }
  return sent;
}

bool KeepWaitingForAnimations(int animCount, bool terminating, uint32_t elapsedMs) {
  return !terminating && animCount > 0 && elapsedMs < EndSessionWaitMs;
}

}  // namespace Sproviderroute
