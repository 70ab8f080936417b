// The scene "dateedit": two date edits on a skinned form, one empty and one
// holding a date. Its check: both skinned, the calendar glyph's button
// shown, the second one's text reading back as its date.
#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "skin/composite/sTooleditWin.h"
#include "testing/skinhost/SkinHost.h"

namespace Skinhost {

namespace {

void FillDateEdits(TScene& scene, bool) {
  for (int i = 0; i < 2; ++i) {
    auto* e = System::Create<TsDateEdit>(scene.Form);
    e->SetName("DateEdit" + std::to_string(i + 1));
    e->SetParent(scene.Form);
    e->SetBounds(20, 20 + 30 * i, 120, 21);
    if (i == 1) e->SetDate(Sysutils::EncodeDate(2026, 12, 14));
  }
}

bool CheckDateEdits(const TScene& scene) {
  int seen = 0;
  for (Integer i = 0; i < scene.Form->ComponentCount(); ++i) {
    auto* e = dynamic_cast<TsDateEdit*>(scene.Form->Components(i));
    if (!e) continue;
    ++seen;
    if (!e->SkinData()->Skinned() || !e->Button()->Visible()) return false;
    if (e->Name() == "DateEdit2" && e->GetDate() != Sysutils::EncodeDate(2026, 12, 14)) return false;
  }
  return seen == 2;
}

}  // namespace

void RegisterDateEditScene() {
  RegisterScene({"dateedit", bsSizeable, {biSystemMenu, biMinimize, biMaximize}, wsNormal, fsNormal},
                FillDateEdits, CheckDateEdits);
}

}  // namespace Skinhost
