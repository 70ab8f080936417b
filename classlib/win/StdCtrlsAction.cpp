// StdCtrls: the buttons' action link.
#include "classlib/win/StdCtrls.h"

// Lets an action drive the check state of check boxes and radio buttons, through a link object
// created by the factory returned here.
TControlActionLinkClass TButtonControl::GetActionLinkClass() {
  return &TButtonActionLink::Create;
}

namespace {
bool ClientChecked(TControl* c, bool& checked) {
  if (auto* cb = dynamic_cast<TCustomCheckBox*>(c)) {
    checked = cb->Checked();
    return true;
  }
  if (auto* rb = dynamic_cast<TRadioButton*>(c)) {
    checked = rb->Checked();
    return true;
  }
  return false;
}
}  // namespace

// The link holds only while the control and the action agree. Once the control is set differently,
// SetChecked returns early, so an action must pass on a new value before storing it as its own.
bool TButtonActionLink::IsCheckedLinked() {
  bool checked = false;
  return TControlActionLink::IsCheckedLinked() && ClientChecked(control_, checked) &&
         checked == CustomAction()->Checked();
}

bool TButtonActionLink::IsImageIndexLinked() {
  return TControlActionLink::IsImageIndexLinked();
}

void TButtonActionLink::SetChecked(bool Value) {
  if (!IsCheckedLinked()) return;
  if (auto* cb = dynamic_cast<TCustomCheckBox*>(control_)) {
    // The action's change is no click of the box.
    bool was = cb->ClicksDisabled();
    cb->SetClicksDisabled(true);
    cb->SetChecked(Value);
    // Puts back the earlier value and not false, as the caller may already have had clicks
    // disabled.
    cb->SetClicksDisabled(was);
  } else if (auto* rb = dynamic_cast<TRadioButton*>(control_)) {
    rb->SetChecked(Value);
  }
}
