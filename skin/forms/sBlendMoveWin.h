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
  HWND FormHandle = nullptr;
  // The border window's object the fade shows on. Its owner frees it when
  // it likes (the dialog destroyed or the skin switched off in the middle
  // of the drag): the timer then shows nothing more.
  void SetBorderForm(TacBorderForm* b);
  TacBorderForm* BorderForm() const;

 private:
  System::TWeakObject border_;
};

namespace Sskinprovider {

// Runs the whole drag (the system's move loop) and returns when it is over.
void StartBlendOnMoving(TacAnimHost* AProvider);
// Ends it: the form opaque, not layered, at its new place; the timer freed.
void FinishBlendOnMoving(TacAnimHost* AProvider);

}  // namespace Sskinprovider
