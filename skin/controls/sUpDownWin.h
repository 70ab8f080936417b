// The skinned up-down: the class library's up-down whose two buttons are
// painted as the skin's scroll-bar buttons ("SCROLLBTNTOP" ... or the
// section ButtonSkin names), hot and pressed as the mouse goes, and shown
// inaccessible at their limits. It owns no skin data: it paints with the
// default manager, or with the manager of the page control it lies on
// (IacPageSkinManager). Its window procedure is the controls' protocol
// without skin data (the windowless variant, told its window).
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "classlib/win/ComCtrls.h"
#include "classlib/win/Graphics.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sUpDown.h"
#include "skin/core/sConst.h"

using Supdown::TsBtnKind;
using Supdown::TsDrawingState;

class TsUpDown : public TCustomUpDown, public IacSkinnedGraphic {
  MX_CLASS(TsUpDown, TCustomUpDown)
 public:
  explicit TsUpDown(TComponent* AOwner);
  void WndProc(TMessage& Message) override;

  // The first button's rectangle.
  TRect BtnRect();
  // One button into Bitmap (the second resizes it to the rest).
  void DrawBtn(TBitmap* Bitmap, TsBtnKind Kind);
  // The manager the buttons paint with: the page control's under one, else
  // the default manager.
  TsSkinManager* Manager();

  bool ShowInaccessibility() const { return showInaccessibility_; }
  void SetShowInaccessibility(bool Value);
  TsDisabledKind DisabledKind() const { return disabledKind_; }
  void SetDisabledKind(TsDisabledKind Value);
  const std::string& ButtonSkin() const { return buttonSkin_; }
  void SetButtonSkin(const std::string& Value);
  TsDrawingState DrawingState() const { return drawingState_; }
  void SetDrawingState(TsDrawingState Value);
  bool Pressed() const { return pressed_; }

 protected:
  // IacSkinnedGraphic
  TControl* CtlControl() override { return this; }
  HWND CtlWindow() override { return HandleAllocated() ? Handle() : nullptr; }
  TsCommonData* CtlSkinData() override { return nullptr; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TCustomUpDown::WndProc(Message); }
  bool CtlSkinned() override;
  bool CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlUnskinned(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

 private:
  Supdown::TacUpDownFacts Facts();
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  // The skin has the sections of this orientation's two buttons.
  bool SkinPaintsButtons();
  // Both buttons into DC (0: the window's own painting); false when the
  // skin lacks this orientation's sections.
  bool PaintButtons(HDC DC);
  // Hover and press; true when it ended the message.
  bool Track(TMessage& Message);

  bool showInaccessibility_ = true;
  TsDisabledKind disabledKind_{dkBlended};
  std::string buttonSkin_;
  TsDrawingState drawingState_ = Supdown::dsDefault;
  bool pressed_ = false;
};

namespace Supdown {
// The up-down's published properties.
void Initialization();
void Finalization();
}  // namespace Supdown
