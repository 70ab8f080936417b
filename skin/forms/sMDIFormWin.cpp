/*
 * Keeps one wrapper object on the MDI client window and passes button clicks on to the active
 * child as system commands. The factory entries sit in one file-wide variable that
 * RegisterClientWrapper overwrites. ConnectToClient builds through RefreshMDIScrolls, which tears
 * down the old wrapper first; the destructor uses the same teardown.
 */
#include "skin/forms/sMDIFormWin.h"

#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"
#include "skin/core/sCommonDataWin.h"

namespace {
Smdiform::TacClientWrapperEntries g_entries;
}  // namespace

namespace Smdiform {

void RegisterClientWrapper(const TacClientWrapperEntries& Entries) {
  g_entries = Entries;
}

}  // namespace Smdiform

TsMDIForm::TsMDIForm(TPersistent* AOwner) {
  // An owner that is not a TacMDIHost leaves Provider and Form null, and the other methods then do
  // nothing.
  Provider = dynamic_cast<TacMDIHost*>(AOwner);
  if (Provider && Provider->Form()) {
    Form = Provider->Form();
    Form->HandleNeeded();
  }
}

TsMDIForm::~TsMDIForm() {
  DestroyScrolls();
}

void TsMDIForm::ConnectToClient() {
  if ((Form && Form->ComponentState().Contains(csDesigning)) || Wrapper) return;
  RefreshMDIScrolls();
}

void TsMDIForm::RefreshMDIScrolls() {
  DestroyScrolls();
  TsCommonData* data = Provider ? Provider->FormSkinData() : nullptr;
  if (!data || !data->Skinned()) return;
  if (!Form || !Form->ClientHandle() || !g_entries.Make) return;
  Wrapper = g_entries.Make(this, Form->ClientHandle(), data->GetSkinManager(), "CHECKBOX", true);
}

void TsMDIForm::DestroyScrolls() {
  TObject* w = Wrapper;
  // Cleared before the object is freed, so a nested call during removal finds null and returns.
  Wrapper = nullptr;
  if (!w) return;
  // The hooks' remover gives the client its procedure back and repaints
  // its frame; after their shut-down the wrapper's own destructor does.
  if (g_entries.Free)
    g_entries.Free(w);
  else
    System::Free(w);
}

void TsMDIForm::UpdateMDIIconItem() {
  if (Provider) Provider->RepaintMenu();
}

void TsMDIForm::SendToActiveChild(WPARAM Command) {
  TCustomForm* child = Form ? Form->ActiveMDIChild() : nullptr;
  if (child && child->HandleAllocated()) SendMessageA(child->Handle(), WM_SYSCOMMAND, Command, 0);
}

void TsMDIForm::CloseClick(TObject*) {
  SendToActiveChild(SC_CLOSE);
}

void TsMDIForm::MinClick(TObject*) {
  SendToActiveChild(SC_MINIMIZE);
}

void TsMDIForm::RestoreClick(TObject*) {
  SendToActiveChild(SC_RESTORE);
}
