// The skinned controls' protocol: each skin command's first step and the
// phase a message reaches, worked out by hand from the push button's rules
// and the departures of containers and of controls without a window.
#include "skin/controls/acCtlProtocol.h"

#include <gtest/gtest.h>

#include <vector>

#include "skin/core/Smessages.h"

namespace acctlprotocol_test {

using namespace Acctlprotocol;
using namespace Smessages;

// Uses CommandStep without traits. For the three skin changes the result hangs on own; destroying
// matters only for the removal, which then falls back to On, while a refresh keeps its step.
TEST(CtlProtocol, SkinCommandsOfTheOwnManagerOnlyChangeTheSkin) {
  struct Case {
    uint16_t code;
    // own: the command comes from the control's own manager. destroying: the control is on its way
    // out.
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

// The rows fix an order of precedence: losing the focus while destroying is looked at first, then
// ready and skinned, and only then the kind of message. So a button being destroyed gives Silent
// although it is neither ready nor skinned, which alone would give Ancestor.
TEST(CtlProtocol, NotReadyOrUnskinnedGoesToTheAncestor) {
  // Default traits are the push button's; the other sets below change single switches from there.
  const TacProtocolTraits button;
  TacProtocolTraits quiet;
  // With this switch off the destroying case has no way of its own, so the focus message falls
  // through to the ready test and ends at Ancestor.
  quiet.SilentKillFocusWhileDestroying = false;
  TacProtocolTraits edit = quiet;
  // Turns Paint, Print, Erase, EndUpdate and Urgent into Own, but only after the ready and skinned
  // tests, as the last two edit rows show.
  edit.OwnsPainting = true;
  struct Case {
    const char* what;
    TacMsgKind kind;
    uint16_t code;
    bool destroying, ready, skinned;
    // A reference to one of the local sets above, so these must be complete before the table is
    // built and outlive the loop.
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
    // Fresh facts for each case, so nothing carries over from the row before. The code tells rows
    // apart only for SkinCmd; the other kinds leave it at 0.
    TacMsgFacts f;
    f.Kind = c.kind, f.Code = c.code, f.Destroying = c.destroying, f.Ready = c.ready, f.Skinned = c.skinned;
    EXPECT_EQ(Phase(f, c.traits), c.want) << c.what;
  }
}

TEST(CtlProtocol, DeparturesFromTheFirstStep) {
  // The sweep compares both forms of CommandStep over 80 codes, two owners and two destroying
  // states, 320 calls each, so a trait whose default departs from the button's rules shows up
  // here.
  const TacProtocolTraits button;
  // With the push button's traits every command takes its step as before.
  for (uint16_t code = 0; code < 80; ++code)
    for (bool own : {false, true})
      for (bool destroying : {false, true})
        EXPECT_EQ(CommandStep(code, own, destroying, button), CommandStep(code, own, destroying))
            << "code " << code << " own " << own << " destroying " << destroying;
  // A control with both switches off: it gives no standard answers and takes no fade steps, so
  // those commands go on like any other.
  TacProtocolTraits label;
  label.StandardAnswers = false;
  label.FadeSteps = false;
  struct Case {
    uint16_t code;
    bool own;
    TacCmdStep want;
  };
  const Case cases[] = {
      {accQuerySkinned, false, TacCmdStep::On},
      {accQueryApplication, false, TacCmdStep::On},
      {accStopFade, false, TacCmdStep::On},
      {accPrepareCache, false, TacCmdStep::On},
      {accFadePaint, false, TacCmdStep::On},
      // The own manager's skin changes keep their steps.
      {accSkinLoaded, true, TacCmdStep::NewSkin},
      {accSkinUnloaded, true, TacCmdStep::SkinRemoved},
      {accSkinRefresh, true, TacCmdStep::Refresh},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandStep(c.code, c.own, false, label), c.want) << "code " << c.code;
  // Only one switch is turned back on, which proves the two independent: the skinned query is
  // answered again while the end of a fade still goes on.
  TacProtocolTraits answersOnly = label;
  answersOnly.StandardAnswers = true;
  EXPECT_EQ(CommandStep(accQuerySkinned, false, false, answersOnly), TacCmdStep::AnswerSkinned);
  EXPECT_EQ(CommandStep(accStopFade, false, false, answersOnly), TacCmdStep::On);
  // A bar that hands its children back while it goes: its own 2 still
  // counts while destroying, another manager's never does.
  TacProtocolTraits bar;
  // Lifts the destroying exception for the own manager's removal only. The four checks below hold
  // the default, the lifted case, a foreign manager and a new skin side by side.
  bar.SkinRemovedWhileDestroying = true;
  EXPECT_EQ(CommandStep(accSkinUnloaded, true, true, TacProtocolTraits{}), TacCmdStep::On);
  EXPECT_EQ(CommandStep(accSkinUnloaded, true, true, bar), TacCmdStep::SkinRemoved);
  EXPECT_EQ(CommandStep(accSkinUnloaded, false, true, bar), TacCmdStep::On);
  EXPECT_EQ(CommandStep(accSkinLoaded, true, true, bar), TacCmdStep::NewSkin);
}

// ContainerSteps returns the kind of change and the ordered steps. Each plan that isn't empty
// starts with Prepare and ends with Finish; the traits only move PassOn between them.
TEST(CtlProtocol, ContainersPassSkinChangesOnInTheirOrder) {
  using S = TacContainerStep;
  const TacProtocolTraits button;
  TacProtocolTraits panel;
  panel.Container = true;
  TacProtocolTraits between = panel;
  // Sets all three pass points to AfterCommon, which puts PassOn between Common and Own; the table
  // tries it with the removal.
  between.LoadedPassAt = between.UnloadedPassAt = between.RefreshPassAt = TacPassAt::AfterCommon;
  TacProtocolTraits ownOnly = panel;
  // Foreign changes then give an empty plan and On, instead of the three steps of foreign.
  ownOnly.PassesForeignOn = false;
  ownOnly.RefreshPassAt = TacPassAt::BeforeCommon;
  const std::vector<S> none;
  // A foreign change is handed to the children, but Common and Own are left out because the
  // container's own skin stays as it is.
  const std::vector<S> foreign{S::Prepare, S::PassOn, S::Finish};
  struct Case {
    const char* what;
    uint16_t code;
    bool own;
    const TacProtocolTraits& traits;
    // Names the change even when it is another manager's: a panel gets NewSkin for a foreign new
    // skin, with the steps of foreign. On goes with an empty plan.
    TacCmdStep change;
    std::vector<S> want;
  };
  // The pass point decides the order: for the panel's own removal PassOn follows Own, while
  // ownOnly's refresh has it before Common, the same order as the panel's new skin.
  const Case cases[] = {
      {"no container", accSkinLoaded, true, button, TacCmdStep::On, none},
      {"no container, foreign", accSkinRefresh, false, button, TacCmdStep::On, none},
      // The panel: a new skin reaches the children before the panel
      // takes it, a removed skin and a refresh after the panel's part.
      {"new skin",
       accSkinLoaded,
       true,
       panel,
       TacCmdStep::NewSkin,
       {S::Prepare, S::PassOn, S::Common, S::Own, S::Finish}},
      {"removed skin",
       accSkinUnloaded,
       true,
       panel,
       TacCmdStep::SkinRemoved,
       {S::Prepare, S::Common, S::Own, S::PassOn, S::Finish}},
      {"refresh",
       accSkinRefresh,
       true,
       panel,
       TacCmdStep::Refresh,
       {S::Prepare, S::Common, S::Own, S::PassOn, S::Finish}},
      {"another's new skin", accSkinLoaded, false, panel, TacCmdStep::NewSkin, foreign},
      {"another's removed skin", accSkinUnloaded, false, panel, TacCmdStep::SkinRemoved, foreign},
      {"another's refresh", accSkinRefresh, false, panel, TacCmdStep::Refresh, foreign},
      {"between",
       accSkinUnloaded,
       true,
       between,
       TacCmdStep::SkinRemoved,
       {S::Prepare, S::Common, S::PassOn, S::Own, S::Finish}},
      {"refresh first",
       accSkinRefresh,
       true,
       ownOnly,
       TacCmdStep::Refresh,
       {S::Prepare, S::PassOn, S::Common, S::Own, S::Finish}},
      {"another's kept", accSkinLoaded, false, ownOnly, TacCmdStep::On, none},
      // Every other command takes the way of any control.
      {"background", accQueryBGInfo, true, panel, TacCmdStep::On, none},
      {"skinned?", accQuerySkinned, true, panel, TacCmdStep::On, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TacContainerPlan p = ContainerSteps(c.code, c.own, c.traits);
    EXPECT_EQ(p.Change, c.change);
    std::vector<S> got;
    for (S s : p.Steps) {
      // End closes the list; entries after it are no part of the plan and aren't compared.
      if (s == S::End) break;
      got.push_back(s);
    }
    // Compares whole vectors, so a missing, extra or swapped step fails.
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace acctlprotocol_test
