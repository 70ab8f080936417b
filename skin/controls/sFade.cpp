/*
 * Works out a fade's numbers from its level, direction and section count without touching a
 * window. The timer that owns the state asks Step on a tick, draws with FrameAlpha and then
 * advances.
 */
#include "skin/controls/sFade.h"

namespace Sfade {

bool EventEnabledBy(TacAnimatEvent Event, TacAnimatEvents Events, TacBtnEvents ManagerEvents) {
  if (Events.Contains(Event)) return true;
  return Events.Contains(aeGlobalDef) && ManagerEvents.Contains(Sconst::acBtnEvents[Event]);
}

uint8_t FrameAlpha(Integer Level, Integer Iterations) {
  if (Iterations == 0) return 0;
  // Multiplies before dividing to keep integer precision: level 2 of 5 gives 255 - 102 = 153,
  // level 5 gives 0.
  return uint8_t((255 - Level * 255 / Iterations) & 255);
}

void TacFadeState::TakeIterations(Integer SectionIterations) {
  Iterations = SectionIterations;
  if (Direction == fdUp)
    Iterations = Level;
  else if (Direction == fdDown)
    Iterations = Iterations - Level;
}

void TacFadeState::Start(bool Running, Integer SectionIterations, bool Clicked) {
  Level = Running ? SectionIterations : 1;
  TakeIterations(SectionIterations);
  if (Clicked) Iterations /= 2;
  if (Level >= Iterations || Level < 1) Level = 1;
}

void TacFadeState::SetDirection(TFadeDirection Value) {
  Direction = Value;
  if (Level < 0) Level = 1;
}

TacFadeStep TacFadeState::Step() const {
  // Tested first, so level 1 with zero iterations ends instead of idling.
  if (PastEnd()) return TacFadeStep::End;
  if (Direction == fdNone || Iterations == 0) return TacFadeStep::Idle;
  return TacFadeStep::Frame;
}

}  // namespace Sfade
