// Blend on moving: while the user drags a skinned form by its title it turns
// translucent, and opaque again when the drag ends. The fade runs on a
// timer in the provider's animation slot during the system's move loop;
// its values come from sAnimations.
#pragma once

#include "classlib/rtl/Win32.h"

#include "skin/core/acThdTimerWin.h"
#include "skin/forms/sAnimations.h"

class TacAnimHost;
class TacBorderForm;

class TacMoveTimer : public TacThreadedTimer {
  MX_CLASS(TacMoveTimer, TacThreadedTimer)
 public:
  // Ticks go to TimeHandler; the owner is the provider.
  explicit TacMoveTimer(TComponent* AOwner);
  // One fade step: the value shown, then the next one prepared.
  void TimeHandler() override;
  Sanimations::TacMoveSchedule Schedule{0, 255, false};
  TComponent* Provider = nullptr;
  TacBorderForm* BorderForm = nullptr;
  HWND FormHandle = nullptr;
};

namespace Sskinprovider {

// Runs the whole drag (the system's move loop) and returns when it is over.
void StartBlendOnMoving(TacAnimHost* AProvider);
// Ends it: the form opaque, not layered, at its new place; the timer freed.
void FinishBlendOnMoving(TacAnimHost* AProvider);

}  // namespace Sskinprovider
