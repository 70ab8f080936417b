// The scene "toolbar": a flat and a raised skinned tool bar at the top of
// the form, each with buttons, a disabled one, a separator, a divider and a
// drop-down button with its menu; skinned when both bars have the active
// skin's section and their custom-draw events.
#include "testing/skinhost/ToolBarScene.h"

#include "classlib/win/Menus.h"
#include "skin/composite/sToolBarWin.h"
#include "testing/skinhost/SkinHost.h"

namespace Skinhost {

namespace {

void AddBar(TForm* form, bool flat) {
  auto* bar = System::Create<TsToolBar>(form);
  bar->SetParent(form);
  bar->SetAlign(alTop);
  bar->SetFlat(flat);
  bar->SetShowCaptions(true);
  auto* menu = System::Create<TPopupMenu>(form);
  auto* item = System::Create<TMenuItem>(menu);
  item->SetCaption("Item");
  menu->Items()->Add(item);
  const TToolButtonStyle styles[] = {tbsButton, tbsCheck, tbsButton, tbsSeparator, tbsDivider, tbsDropDown};
  const char* captions[] = {"Open", "Keep", "Off", "", "", "More"};
  for (int i = 0; i < 6; ++i) {
    auto* b = System::Create<TToolButton>(bar);
    b->SetParent(bar);
    b->SetStyle(styles[i]);
    b->SetCaption(captions[i]);
    if (i == 2) b->SetEnabled(false);
    if (styles[i] == tbsDropDown) b->SetDropdownMenu(menu);
  }
}

void FillToolBar(TScene& scene, bool) {
  AddBar(scene.Form, true);
  AddBar(scene.Form, false);
}

bool CheckToolBar(const TScene& scene) {
  int bars = 0;
  for (Integer i = 0; i < scene.Form->ComponentCount(); ++i)
    if (auto* bar = dynamic_cast<TsToolBar*>(scene.Form->Components(i))) {
      if (!bar->HandleAllocated() || !bar->SkinData()->Skinned(true) || !bar->OnAdvancedCustomDraw.Assigned())
        return false;
      ++bars;
    }
  return bars == 2;
}

}  // namespace

void RegisterToolBarScene() {
  RegisterScene(
      {"toolbar", bsSizeable, TBorderIcons{biSystemMenu, biMinimize, biMaximize}, wsNormal, fsNormal},
      FillToolBar, CheckToolBar);
}

}  // namespace Skinhost
