/*
 * Turns window messages into checked-state changes and repaints of the skinned radio button.
 * BM_SETCHECK, a mouse release and a released Space all end in SetChecked, which raises
 * OnValueChanged, while painting by message and painting into a given DC meet in PaintHandler. The
 * glyph's mask index is looked up from Checked(), so the picture follows the state.
 */
#include "skin/controls/sRadioButtonWin.h"

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Messages.h"
#include "skin/controls/sRadioButton.h"
#include "skin/core/sSkinManagerWin.h"

using Acctlprotocol::Designing;

namespace {

// The glyph controls' protocol, painting at once when the parent's update
// ends.
Acctlprotocol::TacProtocolTraits RadioTraits() {
  Acctlprotocol::TacProtocolTraits t = Scheckbox::GlyphTraits();
  t.EndUpdatePaintsAtOnce = true;
  return t;
}

const Acctlprotocol::TacProtocolTraits kRadioTraits = RadioTraits();

}  // namespace

TsRadioButton::TsRadioButton(TComponent* AOwner) : TacCheckCtl<TRadioButton>(AOwner, 33) {}

const Acctlprotocol::TacProtocolTraits& TsRadioButton::CtlTraits() const {
  return kRadioTraits;
}

void TsRadioButton::SetChecked(bool Value) {
  // The state is compared before and after the inherited setter, so the event marks a real change:
  // setting true on a checked button raises nothing.
  const bool was = Checked();
  TRadioButton::SetChecked(Value);
  if (Checked() != was && OnValueChanged) OnValueChanged(this);
}

void TsRadioButton::Invalidate() {
  TRadioButton::Invalidate();
  // Sized to its caption, the caption stays on one line.
  if (AutoSize()) wordWrap_ = false;
}

Integer TsRadioButton::GlyphMaskIndex(bool CheckState) {
  return MaskIndex(Scheckbox::RadioMaskName(CheckState));
}

Integer TsRadioButton::StateMask() {
  return GlyphMaskIndex(Checked());
}

void TsRadioButton::PaintHandler(TMessage& Message) {
  // A DC in WParam is painted into directly. With none, BeginPaint and EndPaint validate the
  // update region, while the drawing goes through GetDC and so isn't clipped to that region.
  auto* given = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps{};
  HDC dc = given;
  if (!given) {
    BeginPaint(Handle(), &ps);
    dc = GetDC(Handle());
  }
  PaintInto(dc);
  if (!given) {
    ReleaseDC(Handle(), dc);
    EndPaint(Handle(), &ps);
  }
}

void TsRadioButton::CtlPaint(HDC DC) {
  TMessage m{};
  m.Msg = WM_PAINT;
  m.WParam = reinterpret_cast<WPARAM>(DC);
  PaintHandler(m);
}

void TsRadioButton::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  if (Step == Acctlprotocol::TacCmdStep::Refresh && HandleAllocated()) {
    // The style of our own window class: a system class is not ours to change.
    const DWORD style = GetClassLongA(Handle(), GCL_STYLE);
    SetClassLongA(Handle(), GCL_STYLE, LONG(Sradiobutton::StyleWithoutRedraw(style)));
  }
  TacCheckCtl::CtlSkinCommand(Step, Message);
}

bool TsRadioButton::CheckMessage(TMessage& Message) {
  switch (Message.Msg) {
    case BM_SETSTATE:
      return true;
    case BM_SETCHECK:
      CtlAncestor(Message);
      skinData_->BackgroundStale = true;
      // A fade short of its last step is stopped and painted over before the state changes.
      if (fadeTimer_ && fadeTimer_->State().Level < fadeTimer_->State().Iterations) {
        CtlStopFading();
        Repaint();
      }
      // A WParam of 2 on a checked button yields true again, so no event follows.
      SetChecked(Sradiobutton::CheckedOfSetCheck(Message.WParam, Checked()));
      if (Designing(this))
        skinData_->Invalidate();
      else
        ChangePaint(aeMouseUp, true);
      return true;
    case WM_LBUTTONUP:
      if (!InputAllowed()) return false;
      // pressed_ must be read before it is cleared below; a release without a press checks
      // nothing.
      if (Sradiobutton::ReleaseChecks(pressed_, ReadOnly(), CanModify())) SetChecked(true);
      pressed_ = false;
      Repaint();
      MouseUpEvent(Message);
      return true;
    default:
      return false;
  }
}

void TsRadioButton::SpaceReleased(bool WasPressed, TMessage& Message) {
  if (WasPressed) SetChecked(true);
  Repaint();
  KeyUpEvent(Message);
}

namespace Sradiobutton {

void Initialization() {
  auto b = Typinfo::Register<TsRadioButton>();
  Scheckbox::RegisterShared(b);
}

void Finalization() {}

}  // namespace Sradiobutton
