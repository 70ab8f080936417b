// Skin change with many open forms whose controls the control adapter
// wraps: 50 shown forms of 20 controls each (edits, memos, list boxes,
// buttons, bit buttons, check boxes, radio buttons, a scroll box, a label),
// one run switching the manager between two skins of the same folder and
// letting every form repaint. Against the same forms with the adapter's
// rule off (nothing wrapped).
#include <string>
#include <vector>

#include "classlib/win/Buttons.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sCtrlAdapterWin.h"
#include "skin/hooks/acButtonWndWin.h"
#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acSBUtilsBoxWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/timing/FormTiming.h"

namespace {

constexpr int FormCount = 50;

TsSkinManager* gManager = nullptr;
std::vector<TForm*> gForms;
bool gOther = false;

// The wrappers' units, as a program with the window hooks starts them.
void StartWrappers() {
  Acsbutils::Initialization();
  Aceditwnd::Initialization();
  Acbuttonwnd::Initialization();
  Acsbutilsbox::Initialization();
}

void StopWrappers() {
  Acsbutilsbox::Finalization();
  Acbuttonwnd::Finalization();
  Aceditwnd::Finalization();
  Acsbutils::Finalization();
}

template <class T>
T* Add(TForm* f, int x, int y, int w, int h, TWinControl* parent = nullptr) {
  auto* c = new T(f);
  c->SetParent(parent ? parent : f);
  c->SetBounds(x, y, w, h);
  return c;
}

// 20 controls.
void Populate(TForm* f) {
  for (int i = 0; i < 4; ++i) Add<TEdit>(f, 8, 8 + 28 * i, 110, 24);
  for (int i = 0; i < 2; ++i) Add<TMemo>(f, 8, 124 + 50 * i, 110, 44);
  for (int i = 0; i < 2; ++i) Add<TListBox>(f, 124, 8 + 50 * i, 90, 44);
  for (int i = 0; i < 3; ++i) Add<TButton>(f, 124, 110 + 30 * i, 90, 26)->SetCaption("Button");
  for (int i = 0; i < 2; ++i) Add<TBitBtn>(f, 220, 8 + 30 * i, 90, 26)->SetCaption("Bit");
  for (int i = 0; i < 3; ++i) Add<TCheckBox>(f, 220, 70 + 22 * i, 90, 20)->SetCaption("Check");
  for (int i = 0; i < 2; ++i) Add<TRadioButton>(f, 220, 136 + 22 * i, 90, 20)->SetCaption("Radio");
  Add<TScrollBox>(f, 220, 184, 90, 40);
  auto* l = new TLabel(f);
  l->SetParent(f);
  l->SetBounds(8, 230, 200, 16);
  l->SetCaption("Label");
}

void SetLists(TsSkinManager* m, bool on) {
  Skinhost::SetAdapterLists(m);
  TacSkinningRules rules = m->SkinningRules();
  if (on)
    rules.Include(srThirdParty);
  else
    rules.Exclude(srThirdParty);
  m->SetFSkinningRules(rules);
}

// Animate: the skin-changing animation (on by default, Time 100 ms).
void Open(bool adapter, bool controls = true, bool skinned = true, bool animate = true) {
  StartWrappers();
  if (skinned) {
    gManager = Skinhost::MakeManager("variants/FORMS");
    if (!gManager) return;
    SetLists(gManager, adapter);
    gManager->AnimEffects->SkinChanging->Active = animate;
  }
  gOther = false;
  for (int i = 0; i < FormCount; ++i) {
    auto* f = new TForm(Forms::Application, 1);
    f->AfterConstruction();
    f->SetCaption("form " + std::to_string(i));
    f->SetBounds(20 + 8 * (i % 25), 20 + 8 * (i % 25), 330, 290);
    if (controls) Populate(f);
    if (skinned) {
      auto* p = new TsSkinProvider(f);
      p->AfterConstruction();
    }
    f->Show();
    gForms.push_back(f);
  }
  Skinhost::Pump();
}

void Close() {
  for (TForm* f : gForms) System::Free(f);
  gForms.clear();
  if (gManager) System::Free(gManager);
  gManager = nullptr;
  Skinhost::Pump();
  StopWrappers();
}

void ChangeSkin() {
  if (!gManager) return;
  gOther = !gOther;
  gManager->SetSkinName(gOther ? "DIALOGS" : "FORMS");
  Skinhost::Pump();
}

// The floor: the same forms unskinned, each repainted whole.
void RepaintAll() {
  for (TForm* f : gForms)
    RedrawWindow(f->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Skinhost::Pump();
}

// The adapter's scan alone, everything wrapped already (what each skin
// change asks of it besides the wrappers' repainting).
void RescanAll() {
  for (TForm* f : gForms)
    SendMessageA(f->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(25), 0);
}

HWND LastForm() {
  return gForms.empty() ? nullptr : gForms.back()->Handle();
}

Formtiming::TRegistrar steps({
    {"skin-change-50x20", "adapter on (wrapped controls)", [] { Open(true); }, ChangeSkin, Close, LastForm},
    {"skin-change-50x20", "adapter rule off", [] { Open(false); }, ChangeSkin, Close, LastForm},
    {"skin-change-50x20", "adapter on, animation off", [] { Open(true, true, true, false); }, ChangeSkin,
     Close, LastForm},
    {"skin-change-50x20", "adapter rule off, animation off", [] { Open(false, true, true, false); },
     ChangeSkin, Close, LastForm},
    {"skin-change-50x20", "adapter scan only, no change", [] { Open(true); }, RescanAll, Close, LastForm},
    {"skin-change-50x20", "50 forms without controls", [] { Open(true, false); }, ChangeSkin, Close,
     LastForm},
    {"skin-change-50x20", "floor: unskinned, every form repainted", [] { Open(false, true, false); },
     RepaintAll, Close, LastForm},
});

}  // namespace
