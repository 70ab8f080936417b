// Forms: actions from the idle loop, action shortcuts, CM_ACTIONUPDATE.
#include "classlib/win/ActnList.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"

namespace {

// On idle, DoActionIdle walks the screen's forms and has the visible, enabled ones refresh their
// actions: the form itself, then its menu items at every depth, then the controls in its showing
// containers. Shortcuts and CM_ACTIONUPDATE take separate paths that stop at the first taker.
void InitiateItems(TMenuItem* Item) {
  for (Integer i = 0; i < Item->Count(); ++i) {
    TMenuItem* sub = Item->Items(i);
    sub->InitiateAction();
    InitiateItems(sub);
  }
}

void InitiateControls(TWinControl* Container) {
  if (!Container->Showing()) return;
  for (Integer i = 0; i < Container->ControlCount(); ++i) {
    TControl* c = Container->Controls(i);
    if (c->Visible() && c->ControlStyle().Contains(csActionClient)) c->InitiateAction();
    if (auto* w = dynamic_cast<TWinControl*>(c)) InitiateControls(w);
  }
}

}  // namespace

void TCustomForm::UpdateActions() {
  if (!showing_) return;
  InitiateAction();
  if (menu_) InitiateItems(menu_->Items());
  InitiateControls(this);
}

// The menu is asked before the action lists, so it wins when both know the key.
bool TCustomForm::IsShortCut(Word Key, TShiftState Shift) {
  if (menu_ && menu_->IsShortCut(Key, Shift)) return true;
  for (Integer i = 0; i < ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TCustomActionList*>(Components(i)))
      if (list->IsShortCut(Key, Shift)) return true;
  return false;
}

// The active control gets the first chance; the form is tried when that control declines. Result
// stays untouched when neither handles the action.
void TCustomForm::CMActionUpdate(TMessage& M) {
  auto* action = reinterpret_cast<TBasicAction*>(M.LParam);
  if (activeControl_ && activeControl_->UpdateAction(action))
    M.Result = 1;
  else if (UpdateAction(action))
    M.Result = 1;
}

void TApplication::DoActionIdle() {
  if (!Forms::Screen) return;
  for (Integer i = 0; i < Forms::Screen->CustomFormCount(); ++i) {
    TCustomForm* f = Forms::Screen->CustomForms(i);
    if (f->HandleAllocated() && IsWindowVisible(f->Handle()) && IsWindowEnabled(f->Handle()))
      f->UpdateActions();
  }
}
