#include "skin/forms/sProviderRoute.h"

namespace Sproviderroute {

bool AnsweredInEveryState(int c) {
  switch (c) {
    case 1: case 2: case 7: case 32: case 34: case 36: case 60: case 61:
      return true;
    default:
      return false;
  }
}

bool SkinnedCommandKnown(int c) {
  switch (c) {
    case 1: case 3: case 4: case 6: case 8: case 9: case 10: case 17: case 19: case 21: case 25: case 30:
    case 51: case 52: case 62:
      return true;
    default:
      return false;
  }
}

TRoute Route(TMsgKind kind, int command, const TRouteState& s) {
  TRoute r;
  if (kind == mkCommand && AnsweredInEveryState(command)) {
    r.AnyState = true;
    // 1 and 32 go on; 34 only without skin data; the others end here.
    bool goesOn = command == 1 || command == 32 || (command == 34 && !s.HasSkinData);
    if (!goesOn) {
      r.Then = tEnd;
      return r;
    }
  }
  if (s.Destroying || !s.Skinned) {
    r.Then = kind == mkCommand && (command == 1 || command == 4) ? tUnskinnedCommand : tUnskinnedPassOn;
    return r;
  }
  if (kind == mkCommand) {
    r.Then = SkinnedCommandKnown(command) ? tSkinnedCommand : tCommandConsumed;
    return r;
  }
  r.Then = tSkinnedMessage;
  return r;
}

int NextRedrawLocks(int locks, uintptr_t wParam) {
  if (wParam == 1) return locks > 0 ? locks - 1 : 0;
  return locks + 1;
}

bool IsPreviewRequest(int paramCount, const std::string& first) {
  return paramCount >= 1 && first == "/acpreview";
}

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
