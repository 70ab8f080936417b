// The scene "tabcontrol": a skinned tab control with enough tabs for two
// rows and one with more tabs than fit its single row (its arrows get the
// up-down wrapper); skinned when both have the active skin's section. A
// skin without "PAGECONTROL" leaves them the class library's controls.
#include "testing/skinhost/TabControlScene.h"

#include "skin/composite/sTabControlWin.h"
#include "testing/skinhost/SkinHost.h"

namespace Skinhost {

namespace {

void AddTabs(TForm* form, TRect bounds, bool multiLine) {
  auto* t = System::Create<TsTabControl>(form);
  t->SkinData()->SetSkinSection("PAGECONTROL");
  t->SetParent(form);
  t->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  t->SetMultiLine(multiLine);
  for (const char* s : {"General", "Card", "Reader", "Logbook", "Export", "Language", "About"})
    t->Tabs()->Add(s);
  t->SetTabIndex(2);
}

void FillTabControl(TScene& scene, bool) {
  AddTabs(scene.Form, Rect(10, 10, 300, 250), true);
  AddTabs(scene.Form, Rect(320, 10, 520, 250), false);
}

bool CheckTabControl(const TScene& scene) {
  int n = 0;
  for (Integer i = 0; i < scene.Form->ComponentCount(); ++i)
    if (auto* t = dynamic_cast<TsTabControl*>(scene.Form->Components(i))) {
      TsSkinManager* m = t->SkinData()->GetSkinManager();
      const bool frame = m && m->GetSkinIndex("PAGECONTROL") >= 0;
      if (!t->HandleAllocated() || t->SkinData()->Skinned(true) != frame) return false;
      ++n;
    }
  return n == 2;
}

}  // namespace

void RegisterTabControlScene() {
  RegisterScene(
      {"tabcontrol", bsSizeable, TBorderIcons{biSystemMenu, biMinimize, biMaximize}, wsNormal, fsNormal},
      FillTabControl, CheckTabControl);
}

}  // namespace Skinhost
