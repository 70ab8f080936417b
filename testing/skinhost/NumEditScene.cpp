// The scene "numedit": a calculator edit, a number field and a calculator
// edit with a range on a skinned form. Its check: every edit skinned, the
// calculator edit's button as wide as the standard glyph plus 2, the number
// field's 2 pixels wide, the values shown as stored.
#include <string>

#include "classlib/win/Forms.h"
#include "skin/composite/sCurrencyEditWin.h"
#include "testing/skinhost/SkinHost.h"

namespace Skinhost {

namespace {

void FillNumEdits(TScene& scene, bool) {
  auto* calc = System::Create<TsCalcEdit>(scene.Form);
  calc->SetName("CalcEdit1");
  calc->SetParent(scene.Form);
  calc->SetBounds(20, 20, 160, 21);
  calc->SetValue(1234.5);
  auto* field = System::Create<TsCurrencyEdit>(scene.Form);
  field->SetName("CurrencyEdit1");
  field->SetParent(scene.Form);
  field->SetBounds(20, 50, 80, 21);
  field->SetValue(42);
  auto* ranged = System::Create<TsCalcEdit>(scene.Form);
  ranged->SetName("CalcEdit2");
  ranged->SetParent(scene.Form);
  ranged->SetBounds(20, 80, 160, 21);
  ranged->SetMaxValue(100);
  ranged->SetValue(150);
}

bool CheckNumEdits(const TScene& scene) {
  auto* calc = dynamic_cast<TsCalcEdit*>(scene.Form->FindComponent("CalcEdit1"));
  auto* field = dynamic_cast<TsCurrencyEdit*>(scene.Form->FindComponent("CurrencyEdit1"));
  auto* ranged = dynamic_cast<TsCalcEdit*>(scene.Form->FindComponent("CalcEdit2"));
  if (!calc || !field || !ranged) return false;
  for (TsCustomNumEdit* e : {static_cast<TsCustomNumEdit*>(calc), static_cast<TsCustomNumEdit*>(field),
                             static_cast<TsCustomNumEdit*>(ranged)})
    if (!e->SkinData()->Skinned()) return false;
  return calc->Button()->Width() == 18 && field->Button()->Width() == 2 && calc->GetValue() == 1234.5L &&
         ranged->GetValue() == 100;
}

}  // namespace

void RegisterNumEditScene() {
  RegisterScene({"numedit", bsSizeable, {biSystemMenu, biMinimize, biMaximize}, wsNormal, fsNormal},
                FillNumEdits, CheckNumEdits);
}

}  // namespace Skinhost
