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
  if (f.Kind == TacMsgKind::KillFocus && f.Destroying && t.SilentKillFocusWhileDestroying)
    return TacPhase::Silent;
  if (!f.Ready || !f.Skinned) return TacPhase::Ancestor;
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

}  // namespace Acctlprotocol
