// The protocol every skinned window control of this folder follows, free of
// windows: what a control does first with a skin command, and which part of
// the control takes a message. The Windows half (acCtlProtocolWin) runs the
// steps; a control brings only its own painting and its own messages, and
// says where it departs from the push button's protocol in TacProtocolTraits.
#pragma once

#include <array>
#include <cstdint>

#include "classlib/rtl/System.h"

namespace Acctlprotocol {

// What a skin command does before anything else.
enum class TacCmdStep : uint8_t {
  NewSkin,        // 1 of the own manager
  SkinRemoved,    // 2 of the own manager, not while destroying
  Refresh,        // 3 of the own manager
  AnswerSkinned,  // 7: answers 1
  FadeEnded,      // 16: the fade is over
  AnswerApp,      // 60: answers the application object
  PrepareThenOn,  // 23: the cache first, then as any message
  FrameThenOn,    // 24: a fade frame comes; the control may drop what it holds, then on
  On,             // everything else, 1-3 of another manager included
};
TacCmdStep CommandStep(uint16_t code, bool ownManager, bool destroying);

// Which part of the control takes a message once the skin command's first
// step has passed it on.
enum class TacPhase : uint8_t {
  Silent,     // nothing at all (focus lost while destroying)
  Ancestor,   // not ready or not skinned: the class library's control (hover kept)
  EndUpdate,  // skinned 6
  Urgent,     // skinned 9
  Paint,      // the window paints
  Print,      // printing into a given DC
  Erase,      // the background is erased
  Own,        // the control's own skinned handling, then (unless it ends it) the common tail
};

// Where a container's own manager's 1-3 reach its children.
enum class TacPassAt : uint8_t {
  BeforeCommon,  // before the skin data's handling
  AfterCommon,   // between the skin data's handling and the control's
  AfterOwn,      // after the control's handling, unless it keeps them back
};

// Where a control departs from the push button.
struct TacProtocolTraits {
  // Losing the focus while destroying reaches nobody.
  bool SilentKillFocusWhileDestroying = true;
  // Erasing copies the cache to the DC (else it only answers 1).
  bool EraseFromCache = true;
  // The skin data's handling runs before the control's own, and what the
  // control leaves goes to the ancestor alone (no common tail).
  bool CommonFirst = false;
  // After printing, the ancestor gets the message too.
  bool PrintPassesOn = false;
  // The end of an update repaints (also when half visible) and goes on to
  // the ancestor (else it ends there when the control was updating).
  bool EndUpdatePassesOn = false;
  // ... and paints at once, designing or not (else it repaints unless
  // designing).
  bool EndUpdatePaintsAtOnce = false;
  // Painting, printing, erasing, the end of an update and urgent painting
  // go to the control's own handling like any other message (the edits,
  // whose client the native control paints while they are active).
  bool OwnsPainting = false;
  // Not skinned, the mouse entering or leaving marks the control and
  // repaints it before the ancestor gets the message (else only the
  // ancestor).
  bool UnskinnedHover = true;
  // ... and repaints it (else the mark and the control's hover handlers
  // only).
  bool UnskinnedHoverRepaints = true;
  // 7 and 60 are answered (else they go on as any message: a control
  // without skin data of its own, the labels).
  bool StandardAnswers = true;
  // 16 ends the control's fade, 23 builds its cache first and 24 tells it
  // that a frame comes (else the three go on as any message).
  bool FadeSteps = true;
  // A container: 1-3 go on to its children as well, in the order
  // ContainerSteps gives, and end there.
  bool Container = false;
  TacPassAt LoadedPassAt = TacPassAt::BeforeCommon;
  TacPassAt UnloadedPassAt = TacPassAt::AfterOwn;
  TacPassAt RefreshPassAt = TacPassAt::AfterOwn;
  // ... another manager's 1-3 go to the children too (else they go on as
  // for any control).
  bool PassesForeignOn = true;
  // Without a window every skin command goes to the ancestor, the answers
  // to 7 and 60 included (a control whose skin state comes with its window).
  bool SkinCommandsNeedWindow = false;
  // The own manager's removed skin (2) is handled while the control is being
  // destroyed too (else it goes on like any other message).
  bool SkinRemovedWhileDestroying = false;
  // Skinned needs an active manager (else a usable manager's section is
  // enough).
  bool SkinnedNeedsActiveManager = true;
  // Ready as soon as the window is not being created, with or without a
  // handle or a parent (else when it can paint: Svclutils::ControlIsReady).
  bool ReadyUnlessCreating = false;
};

// The messages the phase depends on; the Windows half sorts them.
enum class TacMsgKind : uint8_t { Other, SkinCmd, KillFocus, Paint, Print, Erase };

struct TacMsgFacts {
  TacMsgKind Kind = TacMsgKind::Other;
  uint16_t Code = 0;  // the skin sub-command of SkinCmd
  bool Destroying = false;
  bool Ready = false;    // the window can paint (Svclutils::ControlIsReady)
  bool Skinned = false;  // skinned with the active test
};
TacPhase Phase(const TacMsgFacts& f, const TacProtocolTraits& t);

// The first step of a skin command with the control's departures.
TacCmdStep CommandStep(uint16_t code, bool ownManager, bool destroying, const TacProtocolTraits& t);

// What a container does with a new skin, a removed skin or a refresh
// (1-3), once the sender check has passed it.
enum class TacContainerStep : uint8_t {
  Prepare,  // the control's first part (any manager)
  Common,   // the skin data's handling (own manager)
  Own,      // the control's part after it (own manager); may keep the command from the children
  PassOn,   // to the children
  Finish,   // the control's last part (any manager)
  End,
};
struct TacContainerPlan {
  // NewSkin, SkinRemoved or Refresh for 1, 2 or 3 (of any manager); On
  // when the command takes the way of any control.
  TacCmdStep Change = TacCmdStep::On;
  std::array<TacContainerStep, 6> Steps{TacContainerStep::End, TacContainerStep::End, TacContainerStep::End,
                                        TacContainerStep::End, TacContainerStep::End, TacContainerStep::End};
};
TacContainerPlan ContainerSteps(uint16_t code, bool ownManager, const TacProtocolTraits& t);

// A property setter's first step: true when the value changed (and is
// stored).
template <class T>
bool Store(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace Acctlprotocol
