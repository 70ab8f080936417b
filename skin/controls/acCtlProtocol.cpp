/*
 * Decides by value alone how a control answers a message; nothing here touches a window or keeps
 * state. CommandStep sorts a skin command, Phase picks the part of the control that takes a
 * message, and ContainerSteps lists the order in which a container and its children get a skin
 * change. The traits bend each of these decisions.
 */
#include "skin/controls/acCtlProtocol.h"

#include "skin/core/Smessages.h"

namespace Acctlprotocol {

using namespace Smessages;

TacCmdStep CommandStep(uint16_t code, bool ownManager, bool destroying) {
  switch (code) {
    case accSkinLoaded:
      return ownManager ? TacCmdStep::NewSkin : TacCmdStep::On;
    case accSkinUnloaded:
      return ownManager && !destroying ? TacCmdStep::SkinRemoved : TacCmdStep::On;
    case accSkinRefresh:
      return ownManager ? TacCmdStep::Refresh : TacCmdStep::On;
    case accQuerySkinned:
      return TacCmdStep::AnswerSkinned;
    case accStopFade:
      return TacCmdStep::FadeEnded;
    case accQueryApplication:
      return TacCmdStep::AnswerApp;
    case accPrepareCache:
      return TacCmdStep::PrepareThenOn;
    case accFadePaint:
      return TacCmdStep::FrameThenOn;
    default:
      return TacCmdStep::On;
  }
}

TacPhase Phase(const TacMsgFacts& f, const TacProtocolTraits& t) {
  // Asked before readiness, since a control being destroyed may no longer be ready and would
  // otherwise fall to the ancestor.
  if (f.Kind == TacMsgKind::KillFocus && f.Destroying && t.SilentKillFocusWhileDestroying)
    return TacPhase::Silent;
  if (!f.Ready || !f.Skinned) return TacPhase::Ancestor;
  // Stands before the switch, so accParentUpdated and accSetUrgent go to the control's own
  // handling too.
  if (t.OwnsPainting) return TacPhase::Own;
  switch (f.Kind) {
    case TacMsgKind::SkinCmd:
      if (f.Code == accParentUpdated) return TacPhase::EndUpdate;
      if (f.Code == accSetUrgent) return TacPhase::Urgent;
      return TacPhase::Own;
    case TacMsgKind::Paint:
      return TacPhase::Paint;
    case TacMsgKind::Print:
      return TacPhase::Print;
    case TacMsgKind::Erase:
      return TacPhase::Erase;
    default:
      return TacPhase::Own;
  }
}

TacCmdStep CommandStep(uint16_t code, bool ownManager, bool destroying, const TacProtocolTraits& t) {
  // Must come first: the plain CommandStep turns a removal while destroying into On, and the trait
  // could not be told from that afterwards.
  if (code == accSkinUnloaded && ownManager && destroying && t.SkinRemovedWhileDestroying)
    return TacCmdStep::SkinRemoved;
  const TacCmdStep s = CommandStep(code, ownManager, destroying);
  switch (s) {
    case TacCmdStep::AnswerSkinned:
    case TacCmdStep::AnswerApp:
      return t.StandardAnswers ? s : TacCmdStep::On;
    case TacCmdStep::FadeEnded:
    case TacCmdStep::PrepareThenOn:
    case TacCmdStep::FrameThenOn:
      return t.FadeSteps ? s : TacCmdStep::On;
    default:
      return s;
  }
}

TacContainerPlan ContainerSteps(uint16_t code, bool ownManager, const TacProtocolTraits& t) {
  TacContainerPlan p;
  // The untouched plan has Change at On and every step at End.
  if (!t.Container || (!ownManager && !t.PassesForeignOn)) return p;
  TacPassAt at = TacPassAt::AfterOwn;
  switch (code) {
    case accSkinLoaded:
      p.Change = TacCmdStep::NewSkin;
      at = t.LoadedPassAt;
      break;
    case accSkinUnloaded:
      p.Change = TacCmdStep::SkinRemoved;
      at = t.UnloadedPassAt;
      break;
    case accSkinRefresh:
      p.Change = TacCmdStep::Refresh;
      at = t.RefreshPassAt;
      break;
    default:
      return p;
  }
  using S = TacContainerStep;
  // At most five of the six places are filled, so an End always closes the list. With the default
  // traits the own manager's new skin gives Prepare, PassOn, Common, Own, Finish; its removal
  // gives Prepare, Common, Own, PassOn, Finish.
  size_t n = 0;
  p.Steps[n++] = S::Prepare;
  if (ownManager) {
    if (at == TacPassAt::BeforeCommon) p.Steps[n++] = S::PassOn;
    p.Steps[n++] = S::Common;
    if (at == TacPassAt::AfterCommon) p.Steps[n++] = S::PassOn;
    p.Steps[n++] = S::Own;
    if (at == TacPassAt::AfterOwn) p.Steps[n++] = S::PassOn;
  } else {
    // Another manager's change leaves out Common and Own, so the pass position chosen above plays
    // no part.
    p.Steps[n++] = S::PassOn;
  }
  p.Steps[n++] = S::Finish;
  return p;
}

}  // namespace Acctlprotocol
