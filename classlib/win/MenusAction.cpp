// Menus: a menu item's action and its link.
#include "classlib/win/Menus.h"

// Ties a menu item to an action through a link object, which the item creates on the first
// assignment and deletes when the action is cleared. Assigning an action copies its properties
// into the item through ActionChange, and the link's change event repeats that copy. The link's
// own setters pass on single values, each behind its matching linked test, so a property whose
// value differs from the action's is left alone.
TBasicAction* TMenuItem::Action() const {
  return actionLink_ ? actionLink_->Action() : nullptr;
}

// Clearing the action removes the link but leaves the property values already copied into the item
// as they are.
void TMenuItem::SetAction(TBasicAction* v) {
  if (!v) {
    delete actionLink_;
    actionLink_ = nullptr;
    return;
  }
  if (!actionLink_) {
    actionLink_ = GetActionLinkClass()(this);
    actionLink_->OnChange = System::MethodOf<&TMenuItem::DoActionChange>(this);
  }
  actionLink_->SetAction(v);
  // An action still loading passes true for CheckDefaults, so values the item already holds win
  // over the action's.
  ActionChange(v, v->ComponentState().Contains(csLoading));
}

// Hands back the creating function, not a link; SetAction calls it with the item the link is to
// serve.
TMenuActionLinkClass TMenuItem::GetActionLinkClass() {
  return &TMenuActionLink::Create;
}

void TMenuItem::DoActionChange(TObject* Sender) {
  // Only the action currently linked may update the item, and it then overwrites every copied
  // property.
  if (Sender && Sender == Action()) ActionChange(Sender, false);
}

void TMenuItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  // An action that is not a TCustomAction stays linked, but nothing is copied from it.
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  // With CheckDefaults a property is taken only while the item holds its unset value: an empty
  // caption is filled in, a caption "Open" is kept.
  if (!CheckDefaults || !autoCheck_) SetAutoCheck(a->AutoCheck());
  if (!CheckDefaults || caption_.empty()) SetCaption(a->Caption());
  if (!CheckDefaults || !checked_) SetChecked(a->Checked());
  // True counts as the unset value here, so the test is not negated: an item already disabled
  // stays disabled.
  if (!CheckDefaults || enabled_) SetEnabled(a->Enabled());
  if (!CheckDefaults || helpContext_ == 0) SetHelpContext(a->HelpContext());
  if (!CheckDefaults || hint_.empty()) SetHint(a->Hint());
  if (!CheckDefaults || imageIndex_ == -1) SetImageIndex(a->ImageIndex());
  if (!CheckDefaults || shortCut_ == 0) SetShortCut(a->ShortCut());
  if (!CheckDefaults || visible_) SetVisible(a->Visible());
  if (!CheckDefaults || !OnClick) OnClick = a->OnExecute;
}

void TMenuItem::InitiateAction() {
  if (actionLink_) actionLink_->Update();
}

// ---------------------------------------------------------------------------
bool TMenuActionLink::IsAutoCheckLinked() {
  return CustomAction() && item_->AutoCheck() == CustomAction()->AutoCheck();
}
bool TMenuActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && item_->Caption() == CustomAction()->Caption();
}
bool TMenuActionLink::IsCheckedLinked() {
  return TActionLink::IsCheckedLinked() && item_->Checked() == CustomAction()->Checked();
}
bool TMenuActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && item_->Enabled() == CustomAction()->Enabled();
}
bool TMenuActionLink::IsHelpContextLinked() {
  return TActionLink::IsHelpContextLinked() && item_->HelpContext() == CustomAction()->HelpContext();
}
bool TMenuActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && item_->Hint() == CustomAction()->Hint();
}
bool TMenuActionLink::IsImageIndexLinked() {
  return TActionLink::IsImageIndexLinked() && item_->ImageIndex() == CustomAction()->ImageIndex();
}
bool TMenuActionLink::IsShortCutLinked() {
  return TActionLink::IsShortCutLinked() && item_->ShortCut() == CustomAction()->ShortCut();
}
bool TMenuActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && item_->Visible() == CustomAction()->Visible();
}
bool TMenuActionLink::IsOnExecuteLinked() {
  // Goes through action_ instead of CustomAction(), so the handler can be linked without a
  // TCustomAction.
  return action_ && item_->OnClick == action_->OnExecute;
}
void TMenuActionLink::SetAutoCheck(bool Value) {
  // The test compares current values, so the setter must run before the action stores the new one.
  // With both at false, Value true reaches the item; had the action already changed to true, the
  // test would fail.
  if (IsAutoCheckLinked()) item_->SetAutoCheck(Value);
}
void TMenuActionLink::SetCaption(const AnsiString& Value) {
  if (IsCaptionLinked()) item_->SetCaption(Value);
}
void TMenuActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) item_->SetChecked(Value);
}
void TMenuActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) item_->SetEnabled(Value);
}
void TMenuActionLink::SetHelpContext(Integer Value) {
  if (IsHelpContextLinked()) item_->SetHelpContext(Value);
}
void TMenuActionLink::SetHint(const AnsiString& Value) {
  if (IsHintLinked()) item_->SetHint(Value);
}
void TMenuActionLink::SetImageIndex(Integer Value) {
  if (IsImageIndexLinked()) item_->SetImageIndex(Value);
}
void TMenuActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) item_->SetShortCut(Value);
}
void TMenuActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) item_->SetVisible(Value);
}
void TMenuActionLink::SetOnExecute(TNotifyEvent Value) {
  if (IsOnExecuteLinked()) item_->OnClick = Value;
}
