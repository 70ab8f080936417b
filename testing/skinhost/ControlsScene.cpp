// The scene "controls": every skinned control of skin/controls on a panel
// that paints the test skin's gradient (section TOOLBAR), and the check that
// each of them came up skinned.
#include <vector>

#include "classlib/win/Buttons.h"
#include "skin/controls/sBitBtnWin.h"
#include "skin/controls/sButtonWin.h"
#include "skin/controls/sCheckBoxWin.h"
#include "skin/controls/sEditWin.h"
#include "skin/controls/sLabelWin.h"
#include "skin/controls/sPanelWin.h"
#include "skin/controls/sRadioButtonWin.h"
#include "skin/controls/sSpeedButtonWin.h"
#include "skin/core/Smessages.h"
#include "testing/skinhost/ControlsScene.h"
#include "testing/skinhost/ControlsSceneGauges.h"

namespace Skinhost {

namespace {

template <class T>
T* Add(TForm* f, TWinControl* parent, int x, int y, int w, int h) {
  auto* c = System::Create<T>(f);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

// A speed button; a skin without its section (the forms test skin) shows it
// in the push button's (set before it is constructed whole: it is opaque
// from then on while skinned).
template <class T>
T* AddSpeed(TForm* f, TWinControl* parent, int x, int y, int w, int h) {
  auto* b = new T(f);
  TsSkinManager* m = Sskinmanager::DefaultManager;
  if (m && m->GetSkinIndex("SPEEDBUTTON") < 0) b->SkinData()->SetSkinSection("BUTTON");
  b->AfterConstruction();
  b->SetParent(parent);
  b->SetBounds(x, y, w, h);
  return b;
}

void FillControls(TScene& sc, bool) {
  TForm* f = sc.Form;
  auto* panel = Add<TsPanel>(f, f, 10, 10, 640, 420);
  panel->SkinData()->SetSkinSection(ControlsPanelSection);
  panel->SetCaption("");
  Add<TsButton>(f, panel, 20, 20, 110, 30)->SetCaption("Button");
  Add<TsBitBtn>(f, panel, 20, 60, 110, 30)->SetCaption("Bit button");
  AddSpeed<TsSpeedButton>(f, panel, 20, 100, 60, 30)->SetCaption("Speed");
  auto* drop = AddSpeed<TsSpeedButton>(f, panel, 90, 100, 60, 30);
  drop->SetButtonStyle(tbsDropDown);
  drop->SetCaption("Drop");
  AddSpeed<Sspeedbutton::TsTimerSpeedButton>(f, panel, 180, 100, 20, 24);
  Add<TsCheckBox>(f, panel, 20, 140, 140, 22)->SetCaption("Check box");
  Add<TsRadioButton>(f, panel, 20, 168, 140, 22)->SetCaption("Radio one");
  Add<TsRadioButton>(f, panel, 20, 196, 140, 22)->SetCaption("Radio two");
  Add<TsEdit>(f, panel, 240, 20, 160, 24)->SetText("Edit");
  Add<TsMaskEdit>(f, panel, 240, 56, 160, 24)->SetText("Mask edit");
  Add<TsMemo>(f, panel, 240, 92, 160, 80)->SetText("Memo\r\nsecond line");
  auto* inner = Add<TsPanel>(f, panel, 420, 20, 180, 120);
  inner->SetCaption("Panel");
  Add<TsDragBar>(f, inner, 0, 0, 180, 20)->SetCaption("Drag bar");
  Add<TsContainer>(f, panel, 420, 150, 180, 60);
  Add<TsGrip>(f, panel, 600, 400, 20, 20);
  Add<TsLabel>(f, panel, 20, 240, 200, 20)->SetCaption("Label");
  Add<TsWebLabel>(f, panel, 20, 268, 200, 20)->SetCaption("Web label");
  auto* sticky = Add<TsStickyLabel>(f, panel, 240, 240, 80, 20);
  sticky->SetCaption("Sticky");
  sticky->SetAttachTo(Add<TsEdit>(f, panel, 330, 240, 120, 24));
  AddGaugesAndSwatches(f, panel);
}

// A label has no skin data: it takes its colours from a manager whose skin
// is loaded and active.
bool LabelSkinned() {
  TsSkinManager* m = Sskinmanager::DefaultManager;
  return m && m->Active() && m->CompanionSkinData.Loaded;
}

bool CheckControls(const TScene& sc) {
  return ControlsUnskinned(sc.Form).empty();
}

}  // namespace

const char* const ControlsPanelSection = "TOOLBAR";

std::vector<TControl*> ControlsUnskinned(TForm* form) {
  std::vector<TControl*> bad;
  int seen = 0;
  for (Integer i = 0; i < form->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(form->Components(i));
    if (!c) continue;
    bool skinned = false;
    TsCommonData* d = reinterpret_cast<TsCommonData*>(
        c->Perform(Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQuerySkinData), 0));
    if (dynamic_cast<TsCustomLabel*>(c)) {
      skinned = LabelSkinned();
    } else if (auto* s = dynamic_cast<TsSpeedButton*>(c)) {
      skinned = s->SkinData()->Skinned() && s->ControlStyle().Contains(csOpaque);
    } else if (auto* w = dynamic_cast<TWinControl*>(c); w && d) {
      skinned = d->Skinned() && w->HandleAllocated() &&
                SendMessageA(w->Handle(), Smessages::SM_ALPHACMD,
                             Smessages::MakeAlphaWParam(Smessages::accQuerySkinned), 0) == 1;
    } else {
      continue;  // not one of the scene's skinned controls
    }
    ++seen;
    if (!skinned) bad.push_back(c);
  }
  if (seen == 0) bad.push_back(nullptr);
  return bad;
}

void RegisterControlsScene() {
  RegisterScene({"controls", bsSizeable, {biSystemMenu, biMinimize, biMaximize}, wsNormal, fsNormal},
                FillControls, CheckControls);
}

}  // namespace Skinhost
