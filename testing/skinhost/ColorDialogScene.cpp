// The scene "colordialog": the skinned colour dialog's form shown beside the
// scene's form, as the dialog component fills it (compact width, a colour
// chosen). Its check: the form read from its resource, both palettes
// filled, the swatch showing the colour, the form shown with its provider.
#include "classlib/win/Forms.h"
#include "skin/composite/sColorDialogWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "testing/skinhost/SkinHost.h"

namespace Skinhost {

namespace {

void FillColorDialog(TScene& scene, bool) {
  auto* f = Forms::Create<TsColorDialogForm>(scene.Form);
  f->SetName("ColorDialogForm");
  f->InitLngCaptions();
  f->SelectedPanel->Brush()->SetColor(0x0080FF);
  f->SetLeft(scene.Form->Left() + scene.Form->Width() + 8);
  f->SetTop(scene.Form->Top());
  f->sSkinProvider1->PrepareForm();
  f->Show();
}

bool CheckColorDialog(const TScene& scene) {
  auto* f = dynamic_cast<TsColorDialogForm*>(scene.Form->FindComponent("ColorDialogForm"));
  if (!f || !f->MainPal || !f->AddPal) return false;
  return f->MainPal->Colors()->Count() == 48 && f->AddPal->Colors()->Count() == 16 &&
         f->SelectedPanel->Brush()->Color() == 0x0080FF && f->sSkinProvider1 && IsWindowVisible(f->Handle());
}

}  // namespace

void RegisterColorDialogScene() {
  RegisterScene({"colordialog", bsSizeable, {biSystemMenu, biMinimize, biMaximize}, wsNormal, fsNormal},
                FillColorDialog, CheckColorDialog);
}

}  // namespace Skinhost
