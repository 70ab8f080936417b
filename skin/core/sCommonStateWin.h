// The per-control state of a TsCommonData fed with events: the traits come
// from its control, kind code and section, the state is kept in its fields
// (MouseOver, HasFocus, BackgroundStale; a glow shows while GlowHandle >= 0).
#pragma once

#include "skin/core/sCommonData.h"

class TsCommonData;

namespace Scommondata {

// The traits of d's control now. withMove asks RepaintIfMoved, which may ask
// the parent: only a move needs it.
TacCtlTraits TraitsOf(TsCommonData* d, bool withMove = false);
TacCtlState StateOf(const TsCommonData* d);
void KeepState(TsCommonData* d, const TacCtlState& s);

// Feeds one event to d's state and keeps the outcome in d; the caller acts
// on the decision.
TacCtlDecision FeedState(TsCommonData* d, TacCtlEvent e, const TacCtlTraits& t);
TacCtlDecision FeedState(TsCommonData* d, TacCtlEvent e);

}  // namespace Scommondata
