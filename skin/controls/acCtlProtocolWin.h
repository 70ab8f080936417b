// The protocol of the skinned window controls on the window: each control
// of this folder implements IacSkinnedCtl (its painting, its own messages,
// its fade) and hands its window procedure to Acctlprotocol::Dispatch, which
// answers the skin commands, gives the class-library ancestor everything
// while the control is not ready or not skinned, paints, prints and erases
// from the cache, and ends in the common tail.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/Controls.h"
#include "skin/controls/acCtlProtocol.h"
#include "skin/core/sCommonDataWin.h"

class IacSkinnedCtl {
 public:
  virtual ~IacSkinnedCtl() = default;

  virtual TWinControl* CtlControl() = 0;
  virtual TsCommonData* CtlSkinData() = 0;
  virtual const Acctlprotocol::TacProtocolTraits& CtlTraits() const;
  // The class library's handling of the control's ancestor.
  virtual void CtlAncestor(TMessage& Message) = 0;
  // Builds the picture in the skin data's cache; false while the parent's
  // background is not ready.
  virtual bool CtlPrepareCache() = 0;
  // Paints into DC (0: the window's own painting).
  virtual void CtlPaint(HDC DC) = 0;

  // A fade is showing frames (the cache must not be copied meanwhile).
  virtual bool CtlFadeRunning() { return false; }
  virtual void CtlStopFading() {}
  // The own manager's new skin (1), removed skin (2) or refresh (3).
  virtual void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message);
  // Sub-command 24: a fade frame is about to be painted.
  virtual void CtlFrameComing() {}
  // The mouse entered or left while the control is not skinned.
  virtual void CtlHoverEvent(bool Entered) { (void)Entered; }
  // The control's own handling while skinned; true when it ended the
  // message, false for the common tail.
  virtual bool CtlMessage(TMessage& Message) {
    (void)Message;
    return false;
  }
};

namespace Acctlprotocol {

// The whole window procedure of a skinned control.
void Dispatch(IacSkinnedCtl& C, TMessage& Message);
// The common tail: the skin data's handling, the ancestor, then what every
// control does after a font, visibility, enabling or action change.
void CommonTail(IacSkinnedCtl& C, TMessage& Message);

// Helpers the controls share.
bool Designing(TControl* C);
bool Destroying(TControl* C);
// Visible, or designing.
bool Shown(TControl* C);
// Sets the background-changed flag and repaints now.
void RepaintStale(IacSkinnedCtl& C);
// Redraw off round the ancestor's handling of a message, so only our
// painting shows.
void QuietAncestor(IacSkinnedCtl& C, TMessage& Message);

}  // namespace Acctlprotocol
