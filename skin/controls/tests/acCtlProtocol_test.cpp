// The skinned controls' protocol: each skin command's first step and the
// phase a message reaches, worked out by hand from the push button's rules.
#include "skin/controls/acCtlProtocol.h"

#include <gtest/gtest.h>

#include "skin/core/Smessages.h"

using namespace Acctlprotocol;
using namespace Smessages;

TEST(CtlProtocol, SkinCommandsOfTheOwnManagerOnlyChangeTheSkin) {
  struct Case {
    uint16_t code;
    bool own, destroying;
    TacCmdStep want;
  };
  const Case cases[] = {
      {accSkinLoaded, true, false, TacCmdStep::NewSkin},
      {accSkinLoaded, false, false, TacCmdStep::On},
      {accSkinUnloaded, true, false, TacCmdStep::SkinRemoved},
      {accSkinUnloaded, true, true, TacCmdStep::On},
      {accSkinUnloaded, false, false, TacCmdStep::On},
      {accSkinRefresh, true, false, TacCmdStep::Refresh},
      {accSkinRefresh, true, true, TacCmdStep::Refresh},
      {accSkinRefresh, false, false, TacCmdStep::On},
      // Answered for any manager, skinned or not.
      {accQuerySkinned, false, false, TacCmdStep::AnswerSkinned},
      {accQueryApplication, false, true, TacCmdStep::AnswerApp},
      {accStopFade, false, false, TacCmdStep::FadeEnded},
      {accPrepareCache, false, false, TacCmdStep::PrepareThenOn},
      {accFadePaint, false, false, TacCmdStep::FrameThenOn},
      {accParentUpdated, true, false, TacCmdStep::On},
      {accQueryBGInfo, true, false, TacCmdStep::On},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandStep(c.code, c.own, c.destroying), c.want)
        << "code " << c.code << " own " << c.own << " destroying " << c.destroying;
}

TEST(CtlProtocol, NotReadyOrUnskinnedGoesToTheAncestor) {
  const TacProtocolTraits button;
  TacProtocolTraits quiet;
  quiet.SilentKillFocusWhileDestroying = false;
  TacProtocolTraits edit = quiet;
  edit.OwnsPainting = true;
  struct Case {
    const char* what;
    TacMsgKind kind;
    uint16_t code;
    bool destroying, ready, skinned;
    const TacProtocolTraits& traits;
    TacPhase want;
  };
  const Case cases[] = {
      {"paint unskinned", TacMsgKind::Paint, 0, false, true, false, button, TacPhase::Ancestor},
      {"paint not ready", TacMsgKind::Paint, 0, false, false, true, button, TacPhase::Ancestor},
      {"paint", TacMsgKind::Paint, 0, false, true, true, button, TacPhase::Paint},
      {"print", TacMsgKind::Print, 0, false, true, true, button, TacPhase::Print},
      {"erase", TacMsgKind::Erase, 0, false, true, true, button, TacPhase::Erase},
      {"erase unskinned", TacMsgKind::Erase, 0, false, true, false, button, TacPhase::Ancestor},
      {"end of update", TacMsgKind::SkinCmd, accParentUpdated, false, true, true, button,
       TacPhase::EndUpdate},
      {"end of update unskinned", TacMsgKind::SkinCmd, accParentUpdated, false, true, false, button,
       TacPhase::Ancestor},
      {"urgent", TacMsgKind::SkinCmd, accSetUrgent, false, true, true, button, TacPhase::Urgent},
      {"other command", TacMsgKind::SkinCmd, accQueryBGInfo, false, true, true, button, TacPhase::Own},
      {"other message", TacMsgKind::Other, 0, false, true, true, button, TacPhase::Own},
      {"focus lost", TacMsgKind::KillFocus, 0, false, true, true, button, TacPhase::Own},
      {"focus lost while destroying", TacMsgKind::KillFocus, 0, true, false, false, button, TacPhase::Silent},
      {"focus lost while destroying, not silent", TacMsgKind::KillFocus, 0, true, false, false, quiet,
       TacPhase::Ancestor},
      // An edit paints, prints, erases and ends its updates itself; not
      // ready or unskinned it is the ancestor's as any control.
      {"edit paint", TacMsgKind::Paint, 0, false, true, true, edit, TacPhase::Own},
      {"edit print", TacMsgKind::Print, 0, false, true, true, edit, TacPhase::Own},
      {"edit erase", TacMsgKind::Erase, 0, false, true, true, edit, TacPhase::Own},
      {"edit end of update", TacMsgKind::SkinCmd, accParentUpdated, false, true, true, edit, TacPhase::Own},
      {"edit urgent", TacMsgKind::SkinCmd, accSetUrgent, false, true, true, edit, TacPhase::Own},
      {"edit paint unskinned", TacMsgKind::Paint, 0, false, true, false, edit, TacPhase::Ancestor},
      {"edit paint not ready", TacMsgKind::Paint, 0, false, false, true, edit, TacPhase::Ancestor},
  };
  for (const Case& c : cases) {
    TacMsgFacts f;
    f.Kind = c.kind, f.Code = c.code, f.Destroying = c.destroying, f.Ready = c.ready, f.Skinned = c.skinned;
    EXPECT_EQ(Phase(f, c.traits), c.want) << c.what;
  }
}
