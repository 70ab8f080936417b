// The scene "pagecontrol": a skinned page control with four pages (one
// disabled, one a button tab) and close buttons on its tabs.
#include "classlib/win/Forms.h"
#include "skin/composite/sPageControlWin.h"
#include "testing/skinhost/SkinHost.h"

namespace Skinhost {

namespace {

TsPageControl* PageControlOf(const TScene& scene) {
  if (!scene.Form) return nullptr;
  for (Integer i = 0; i < scene.Form->ControlCount(); ++i)
    if (auto* pc = dynamic_cast<TsPageControl*>(scene.Form->Controls(i))) return pc;
  return nullptr;
}

void FillPageControl(TScene& scene, bool show) {
  (void)show;
  auto* pc = System::Create<TsPageControl>(scene.Form);
  pc->SetParent(scene.Form);
  pc->SetBounds(20, 20, 420, 260);
  pc->SetShowCloseBtns(true);
  static const char* const captions[] = {"General", "Details", "Disabled", "Action"};
  for (const char* c : captions) {
    auto* p = System::Create<TsTabSheet>(scene.Form);
    p->SetPageControl(pc);
    p->SetCaption(c);
  }
  pc->Pages(2)->SetEnabled(false);
  dynamic_cast<TsTabSheet*>(pc->Pages(3))->SetTabType(ttButton);
  pc->TPageControl::SetActivePage(pc->Pages(1));
}

// Skinned, painted from its cache, its active page a normal tab.
bool CheckPageControl(const TScene& scene) {
  TsPageControl* pc = PageControlOf(scene);
  if (!pc || pc->PageCount() != 4 || !pc->SkinData()->Skinned(true)) return false;
  RedrawWindow(pc->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  TBitmap* cache = pc->SkinData()->CacheBitmap;
  return cache && cache->Width() == pc->Width() && pc->GetActivePage() == pc->Pages(1) &&
         pc->IsSpecialTab(3) && !pc->IsSpecialTab(1);
}

}  // namespace

void RegisterPageControlScene() {
  static const TBorderIcons all{biSystemMenu, biMinimize, biMaximize};
  RegisterScene({"pagecontrol", bsSizeable, all, wsNormal, fsNormal}, FillPageControl, CheckPageControl);
}

}  // namespace Skinhost
