// The scene "statusbar": a skinned status bar with three panels at the
// bottom of the form; skinned when its skin data has the active skin's
// section.
#include "testing/skinhost/StatusBarScene.h"

#include "skin/composite/sStatusBarWin.h"
#include "testing/skinhost/SkinHost.h"

namespace Skinhost {

namespace {

void FillStatusBar(TScene& scene, bool) {
  auto* bar = System::Create<TsStatusBar>(scene.Form);
  bar->SetParent(scene.Form);
  bar->SetAlign(alBottom);
  const char* texts[] = {"Ready", "Card: none", "Skinned"};
  for (const char* t : texts) {
    TStatusPanel* p = bar->Panels()->Add();
    p->SetWidth(140);
    p->SetText(t);
  }
}

bool CheckStatusBar(const TScene& scene) {
  for (Integer i = 0; i < scene.Form->ComponentCount(); ++i)
    if (auto* bar = dynamic_cast<TsStatusBar*>(scene.Form->Components(i)))
      return bar->HandleAllocated() && bar->SkinData()->Skinned(true);
  return false;
}

}  // namespace

void RegisterStatusBarScene() {
  RegisterScene(
      {"statusbar", bsSizeable, TBorderIcons{biSystemMenu, biMinimize, biMaximize}, wsNormal, fsNormal},
      FillStatusBar, CheckStatusBar);
}

}  // namespace Skinhost
