/*
 * Passes property changes from an action out to its registered links, and passes run and update
 * requests from a link back to the action and its list. A TCustomAction setter gives the new value
 * to the links, stores it, then calls Change, in that order. Execute refreshes the action, stops
 * if it is disabled, and then offers the command to the list before the action's own handler.
 * Links, actions and lists hold plain pointers to one another without owning them, so destructors
 * and free notifications have to clear both ends.
 */
#include "classlib/win/ActnList.h"

#include <algorithm>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"

// ---------------------------------------------------------------------------
TBasicActionLink::~TBasicActionLink() {
  if (action_) action_->UnRegisterChanges(this);
}

// Leaves the old action before joining the new one, because UnRegisterChanges sets action_ to null
// and would wipe a value stored earlier. Null just unlinks.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (action_ == Value) return;
  if (action_) action_->UnRegisterChanges(this);
  action_ = Value;
  if (Value) Value->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* Target) {
  if (!action_) return false;
  action_->SetActionComponent(Target);
  // The handler may free the action (and with it this link's action).
  TBasicAction* a = action_;
  bool r = false;
  try {
    r = a->Execute();
  } catch (...) {
    if (action_ == a) a->SetActionComponent(nullptr);
    throw;
  }
  // If the handler freed the action, its destructor has already set action_ to null, so this
  // comparison keeps the stale pointer from being used.
  if (action_ == a) a->SetActionComponent(nullptr);
  return r;
}

bool TBasicActionLink::Update() {
  return action_ && action_->Update();
}

void TBasicActionLink::Change() {
  if (OnChange) OnChange(action_);
}

// ---------------------------------------------------------------------------
TBasicAction::~TBasicAction() {
  // Links outlive their action: they let go of it.
  while (!clients_.empty()) {
    // Clears the link's field directly; going through UnRegisterChanges would search and erase in
    // the list being emptied here.
    TBasicActionLink* l = clients_.back();
    clients_.pop_back();
    l->action_ = nullptr;
  }
}

// The result says whether a handler was there, not whether it succeeded; TContainedAction::Update
// relies on the same rule in Update to decide if it should look further.
bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

// Asks for a free notification so that Notification can drop the pointer if the component dies
// while it is still set.
void TBasicAction::SetActionComponent(TComponent* v) {
  if (actionComponent_ == v) return;
  if (actionComponent_) actionComponent_->RemoveFreeNotification(this);
  actionComponent_ = v;
  if (v) v->FreeNotification(this);
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == actionComponent_) actionComponent_ = nullptr;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Link) {
  Link->action_ = this;
  // Registering twice keeps a single entry, so a link is not told of a change twice and one erase
  // removes it.
  if (std::find(clients_.begin(), clients_.end(), Link) == clients_.end()) clients_.push_back(Link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Link) {
  auto it = std::find(clients_.begin(), clients_.end(), Link);
  // A link that is not registered here is left alone, since its action_ may point to another
  // action.
  if (it == clients_.end()) return;
  clients_.erase(it);
  Link->action_ = nullptr;
}

void TBasicAction::SetOnExecute(TNotifyEvent v) {
  if (OnExecute == v) return;
  // Links hear of the new handler while OnExecute still holds the old one, so they can compare
  // their client against it. Assigning the OnExecute field directly skips this step. Looping over
  // a copy keeps the iteration valid when a link registers or unregisters during the call.
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(clients_)) l->SetOnExecute(v);
  OnExecute = v;
  Change();
}

void TBasicAction::Change() {
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(clients_)) l->Change();
}

// ---------------------------------------------------------------------------
TContainedAction::~TContainedAction() {
  if (actionList_) actionList_->RemoveAction(this);
}

void TContainedAction::SetActionList(TCustomActionList* v) {
  if (actionList_ == v) return;
  // RemoveAction clears actionList_ and AddAction sets it again, so a null argument leaves the
  // action without a list.
  if (actionList_) actionList_->RemoveAction(this);
  if (v) v->AddAction(this);
}

Integer TContainedAction::Index() const {
  if (!actionList_) return -1;
  auto& l = actionList_->actions_;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : static_cast<Integer>(it - l.begin());
}

void TContainedAction::ReadState(TReader* Reader) {
  // Joins the list that encloses the action in the stream before the base class reads the rest, so
  // ActionList() is already set by then.
  if (auto* list = dynamic_cast<TCustomActionList*>(Reader->Parent())) SetActionList(list);
  TBasicAction::ReadState(Reader);
}

bool TContainedAction::Execute() {
  // A list handler that sets Handled to true ends the command here, and the action's own OnExecute
  // does not run.
  if (actionList_ && actionList_->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (actionList_ && actionList_->UpdateAction(this)) return true;
  if (TBasicAction::Update()) return true;
  // Nobody updates it: the active form and its focused control may.
  TCustomForm* f = Forms::Screen ? Forms::Screen->ActiveForm() : nullptr;
  // The action travels as a pointer in the message's LPARAM. Only a reply of exactly 1 counts as
  // updated; without a screen or an active form the result is false.
  return f && f->Perform(CM_ACTIONUPDATE, 0, reinterpret_cast<LPARAM>(this)) == 1;
}

// ---------------------------------------------------------------------------
template <class F>
void TCustomAction::ForLinks(F f) {
  // Plain TBasicActionLink objects lack these setters and are skipped.
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(clients_))
    if (auto* al = dynamic_cast<TActionLink*>(l)) f(al);
}

bool TCustomAction::Execute() {
  // Runs first because an OnUpdate handler may change Enabled, which is tested next. With
  // AutoCheck the toggle also precedes the handlers: an unchecked action reads as checked inside
  // OnExecute.
  Update();
  if (!enabled_) return false;
  if (autoCheck_) SetChecked(!checked_);
  return TContainedAction::Execute();
}

void TCustomAction::SetCaption(const AnsiString& v) {
  if (caption_ == v) return;
  // Must come before the store: going from "Open" to "Save", a link receives "Save" while
  // Caption() still returns "Open", which lets it tell whether its client was following the
  // action. The other setters keep this order for the same reason.
  ForLinks([&](TActionLink* l) { l->SetCaption(v); });
  caption_ = v;
  Change();
}

// Group index 0 means no group. With A checked and B being checked in group 1, B is stored as
// checked first, then A gets SetChecked(false). That nested call skips the group loop because its
// value is false, so the recursion ends there.
void TCustomAction::SetChecked(bool v) {
  if (checked_ == v) return;
  ForLinks([&](TActionLink* l) { l->SetChecked(v); });
  checked_ = v;
  // One checked action per group of the list.
  if (v && groupIndex_ > 0 && ActionList())
    for (Integer i = 0; i < ActionList()->ActionCount(); ++i)
      if (auto* a = dynamic_cast<TCustomAction*>(ActionList()->Actions(i)))
        if (a != this && a->groupIndex_ == groupIndex_) a->SetChecked(false);
  Change();
}

void TCustomAction::SetEnabled(bool v) {
  if (enabled_ == v) return;
  ForLinks([&](TActionLink* l) { l->SetEnabled(v); });
  enabled_ = v;
  Change();
}

void TCustomAction::SetHint(const AnsiString& v) {
  if (hint_ == v) return;
  ForLinks([&](TActionLink* l) { l->SetHint(v); });
  hint_ = v;
  Change();
}

void TCustomAction::SetImageIndex(Integer v) {
  if (imageIndex_ == v) return;
  ForLinks([&](TActionLink* l) { l->SetImageIndex(v); });
  imageIndex_ = v;
  Change();
}

void TCustomAction::SetShortCut(TShortCut v) {
  if (shortCut_ == v) return;
  ForLinks([&](TActionLink* l) { l->SetShortCut(v); });
  shortCut_ = v;
  Change();
}

void TCustomAction::SetVisible(bool v) {
  if (visible_ == v) return;
  ForLinks([&](TActionLink* l) { l->SetVisible(v); });
  visible_ = v;
  Change();
}

void TCustomAction::SetHelpContext(Integer v) {
  if (helpContext_ == v) return;
  ForLinks([&](TActionLink* l) { l->SetHelpContext(v); });
  helpContext_ = v;
  Change();
}

void TCustomAction::SetAutoCheck(bool v) {
  if (autoCheck_ == v) return;
  ForLinks([&](TActionLink* l) { l->SetAutoCheck(v); });
  autoCheck_ = v;
  Change();
}

void TCustomAction::SetGroupIndex(Integer v) {
  if (groupIndex_ == v) return;
  ForLinks([&](TActionLink* l) { l->SetGroupIndex(v); });
  groupIndex_ = v;
  Change();
}

TCustomImageList* TCustomAction::Images() const {
  return ActionList() ? ActionList()->Images() : nullptr;
}

// ---------------------------------------------------------------------------
TCustomAction* TActionLink::CustomAction() const {
  // Gives null both for an unlinked link and for an action that is not a TCustomAction.
  return dynamic_cast<TCustomAction*>(action_);
}
// This and the similar tests below check only the kind of action; a derived link can override them
// to compare its client's value as well.
bool TActionLink::IsCaptionLinked() {
  return CustomAction() != nullptr;
}
bool TActionLink::IsCheckedLinked() {
  return CustomAction() != nullptr;
}
bool TActionLink::IsEnabledLinked() {
  return CustomAction() != nullptr;
}
bool TActionLink::IsHelpContextLinked() {
  return CustomAction() != nullptr;
}
bool TActionLink::IsHintLinked() {
  return CustomAction() != nullptr;
}
bool TActionLink::IsGroupIndexLinked() {
  return CustomAction() != nullptr;
}
bool TActionLink::IsImageIndexLinked() {
  return CustomAction() != nullptr;
}
bool TActionLink::IsShortCutLinked() {
  return CustomAction() != nullptr;
}
bool TActionLink::IsVisibleLinked() {
  return CustomAction() != nullptr;
}

// ---------------------------------------------------------------------------
TCustomActionList::~TCustomActionList() {
  SetImages(nullptr);
  // The list does not own its actions. Clearing their back pointers keeps a later action
  // destructor from calling into this dead list, and writing the field directly avoids erasing
  // from the vector during the loop.
  for (TContainedAction* a : actions_) a->actionList_ = nullptr;
  actions_.clear();
}

TContainedAction* TCustomActionList::Actions(Integer Index) const {
  if (Index < 0 || Index >= ActionCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return actions_[static_cast<size_t>(Index)];
}

void TCustomActionList::SetImages(TCustomImageList* v) {
  if (images_ == v) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = v;
  if (v) v->FreeNotification(this);
  if (OnChange) OnChange(this);
}

void TCustomActionList::AddAction(TContainedAction* Action) {
  // Makes no duplicate check: SetActionList has already returned early for the same list and left
  // any other.
  actions_.push_back(Action);
  Action->actionList_ = this;
  Action->FreeNotification(this);
}

void TCustomActionList::RemoveAction(TContainedAction* Action) {
  auto it = std::find(actions_.begin(), actions_.end(), Action);
  if (it != actions_.end()) actions_.erase(it);
  if (Action->actionList_ == this) Action->actionList_ = nullptr;
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == images_) images_ = nullptr;
  // Compares addresses only, so an action that has already removed itself is simply not found.
  auto it = std::find(actions_.begin(), actions_.end(), AComponent);
  if (it != actions_.end()) actions_.erase(it);
}

void TCustomActionList::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TContainedAction* a : actions_)
    if (a->Owner() == Root) Proc(a);
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  // Starts as false so that a missing handler, or one that leaves it untouched, lets the action go
  // on to its own handler.
  bool handled = false;
  if (OnExecute) OnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (OnUpdate) OnUpdate(Action, handled);
  return handled;
}

bool TCustomActionList::IsShortCut(Word Key, TShiftState Shift) {
  TShortCut sc = Menus::ShortCut(Key, Shift);
  // Zero is also the value of an action without a shortcut, so a key that maps to it would
  // otherwise match the first such action.
  if (sc == 0) return false;
  for (TContainedAction* c : std::vector<TContainedAction*>(actions_)) {
    auto* a = dynamic_cast<TCustomAction*>(c);
    if (!a || a->ShortCut() != sc) continue;
    // The shortcut belongs to this action even while it is disabled.
    a->Update();
    if (a->Enabled()) a->Execute();
    // The first match ends the search and reports the key as taken, whatever Execute returned.
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
namespace Actnlist {

void Initialization() {
  Typinfo::Register<TBasicAction>();
  Typinfo::Register<TContainedAction>().Prop("Category", &TContainedAction::Category,
                                             &TContainedAction::SetCategory);
  Typinfo::Register<TCustomAction>();
  // The defaults repeat the initial field values in TCustomAction, such as 1 for Enabled and -1
  // for ImageIndex; change both together. The properties are registered on TAction, although the
  // accessors belong to its base class.
  Typinfo::Register<TAction>()
      .Prop("AutoCheck", &TCustomAction::AutoCheck, &TCustomAction::SetAutoCheck)
      .Default(0)
      .Prop("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption)
      .Prop("Checked", &TCustomAction::Checked, &TCustomAction::SetChecked)
      .Default(0)
      .Prop("Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled)
      .Default(1)
      .Prop("GroupIndex", &TCustomAction::GroupIndex, &TCustomAction::SetGroupIndex)
      .Default(0)
      .Prop("HelpContext", &TCustomAction::HelpContext, &TCustomAction::SetHelpContext)
      .Default(0)
      .Prop("Hint", &TCustomAction::Hint, &TCustomAction::SetHint)
      .Prop("ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex)
      .Default(-1)
      .Prop("ShortCut", &TCustomAction::ShortCut, &TCustomAction::SetShortCut)
      .Default(0)
      .Prop("Visible", &TCustomAction::Visible, &TCustomAction::SetVisible)
      .Default(1)
      .Prop("OnExecute", &TCustomAction::OnExecute)
      .Prop("OnUpdate", &TCustomAction::OnUpdate);
  Typinfo::Register<TCustomActionList>();
  Typinfo::Register<TActionList>()
      .Prop("Images", &TCustomActionList::Images, &TCustomActionList::SetImages)
      .Prop("OnChange", &TCustomActionList::OnChange)
      .Prop("OnExecute", &TCustomActionList::OnExecute)
      .Prop("OnUpdate", &TCustomActionList::OnUpdate);
}

void Finalization() {}

}  // namespace Actnlist
