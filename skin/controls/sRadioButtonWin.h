// The skinned radio button: the class library's radio button painted like
// the skinned check box (TacCheckCtl), its glyph the skin's "RADIOCHECKED"
// or "RADIOUNCHECKED" or a user bitmap; input only ever checks it, the
// class library unchecks the siblings.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/StdCtrls.h"
#include "skin/controls/sCheckBoxWin.h"

class TsRadioButton : public TacCheckCtl<TRadioButton> {
  MX_CLASS(TsRadioButton, TRadioButton)
 public:
  explicit TsRadioButton(TComponent* AOwner);
  void SetChecked(bool Value) override;
  void Invalidate() override;
  // Whether input may check it (a radio group's button asks its group).
  virtual bool CanModify() { return true; }

  Integer GlyphMaskIndex(bool CheckState);
  void PaintHandler(TMessage& Message) override;

  // IacSkinnedCtl
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlPaint(HDC DC) override;
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;

 protected:
  Integer StateMask() override;
  Integer PlacingMask() override { return StateMask(); }
  bool UserGlyphPlaces() override { return Glyph() != nullptr; }
  WPARAM WindowCheck() const override { return Checked() ? 1 : 0; }
  bool CheckMessage(TMessage& Message) override;
  void SpaceReleased(bool WasPressed, TMessage& Message) override;
  bool EventsBeforePress() const override { return false; }
};

namespace Sradiobutton {
void Initialization();
void Finalization();
}  // namespace Sradiobutton
