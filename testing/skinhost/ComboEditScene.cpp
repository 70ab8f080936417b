// The scene "comboedit": edits with a button (the plain "..." edit, one
// read-only, one without its button) on a skinned form. Its check: every
// edit skinned, the shown buttons as wide as the standard glyph plus 2, the
// removed one unparented.
#include <string>

#include "classlib/win/Forms.h"
#include "skin/composite/sComboEditWin.h"
#include "testing/skinhost/SkinHost.h"

namespace Skinhost {

namespace {

void FillComboEdits(TScene& scene, bool) {
  for (int i = 0; i < 3; ++i) {
    auto* e = System::Create<TsComboEdit>(scene.Form);
    e->SetName("ComboEdit" + std::to_string(i + 1));
    e->SetParent(scene.Form);
    e->SetBounds(20, 20 + 30 * i, 160, 21);
    e->SetText(i == 0 ? "plain" : i == 1 ? "read-only" : "no button");
    if (i == 1) e->SetReadOnly(true);
    if (i == 2) e->SetShowButton(false);
  }
}

bool CheckComboEdits(const TScene& scene) {
  int seen = 0;
  for (Integer i = 0; i < scene.Form->ComponentCount(); ++i) {
    auto* e = dynamic_cast<TsComboEdit*>(scene.Form->Components(i));
    if (!e) continue;
    ++seen;
    if (!e->SkinData()->Skinned()) return false;
    TsEditButton* b = e->Button();
    if (e->ShowButton() ? (b->Parent() != e || b->Width() != 18) : (b->Parent() || b->Width() != 0))
      return false;
  }
  return seen == 3;
}

}  // namespace

void RegisterComboEditScene() {
  RegisterScene({"comboedit", bsSizeable, {biSystemMenu, biMinimize, biMaximize}, wsNormal, fsNormal},
                FillComboEdits, CheckComboEdits);
}

}  // namespace Skinhost
