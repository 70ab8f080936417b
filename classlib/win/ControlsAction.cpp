// Controls: a control's action and its link.
#include "classlib/win/Controls.h"

TBasicAction* TControl::Action() const {
  return actionLink_ ? actionLink_->Action() : nullptr;
}

// The link is made for the first action and kept for later ones, so OnChange is hooked up once.
// Null deletes the link, but values already copied to the control stay.
void TControl::SetAction(TBasicAction* v) {
  if (!v) {
    delete actionLink_;
    actionLink_ = nullptr;
    controlStyle_.Exclude(csActionClient);
    return;
  }
  if (!actionLink_) {
    actionLink_ = GetActionLinkClass()(this);
    actionLink_->OnChange = System::MethodOf<&TControl::DoActionChange>(this);
  }
  actionLink_->SetAction(v);
  controlStyle_.Include(csActionClient);
  // While loading, the control's own streamed values win.
  ActionChange(v, v->ComponentState().Contains(csLoading));
}

TControlActionLinkClass TControl::GetActionLinkClass() {
  return &TControlActionLink::Create;
}

// Only the action now linked counts. Without a link Action() is null, so the test on Sender keeps
// a null one from matching.
void TControl::DoActionChange(TObject* Sender) {
  if (Sender && Sender == Action()) ActionChange(Sender, false);
}

// With CheckDefaults a value is copied only where the control still has its default: a Caption of
// "Save" stays, an empty one takes the action's, and a false Enabled stays false. A Sender that is
// no TCustomAction changes nothing.
void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (!CheckDefaults || Caption().empty()) SetCaption(a->Caption());
  if (!CheckDefaults || Enabled()) SetEnabled(a->Enabled());
  if (!CheckDefaults || Hint().empty()) SetHint(a->Hint());
  if (!CheckDefaults || Visible()) SetVisible(a->Visible());
  if (!CheckDefaults || !OnClick) OnClick = a->OnExecute;
}

void TControl::InitiateAction() {
  if (actionLink_) actionLink_->Update();
}

bool TControl::ExecuteAction(TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->ExecuteTarget(this);
  return true;
}

bool TControl::UpdateAction(TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->UpdateTarget(this);
  return true;
}

// ---------------------------------------------------------------------------
bool TControlActionLink::IsCaptionLinked() {
  // Linked means that both values are still equal, so SetCaption must come while the action holds
  // its old caption. With "Open" on both, "Close" gets through; a control reading "Open file"
  // keeps its text.
  return TActionLink::IsCaptionLinked() && control_->Caption() == CustomAction()->Caption();
}
bool TControlActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && control_->Enabled() == CustomAction()->Enabled();
}
bool TControlActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && control_->Hint() == CustomAction()->Hint();
}
bool TControlActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && control_->Visible() == CustomAction()->Visible();
}
bool TControlActionLink::IsOnExecuteLinked() {
  // The base class is not asked here, so action_ has to be tested before its handler is read.
  return action_ && control_->OnClick == action_->OnExecute;
}
void TControlActionLink::SetCaption(const AnsiString& Value) {
  if (IsCaptionLinked()) control_->SetCaption(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) control_->SetEnabled(Value);
}
void TControlActionLink::SetHint(const AnsiString& Value) {
  if (IsHintLinked()) control_->SetHint(Value);
}
void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) control_->SetVisible(Value);
}
void TControlActionLink::SetOnExecute(TNotifyEvent Value) {
  if (IsOnExecuteLinked()) control_->OnClick = Value;
}
