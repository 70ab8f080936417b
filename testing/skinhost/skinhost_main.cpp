// Shows one scene of skinned forms on a test skin until it is closed:
//   skinhost SCENE [SKIN] [--seconds N]
// SKIN is a test skin (below the generated test skins, e.g. variants/EXFORMS)
// or a skin of one's own by its absolute path (/home/me/skins/Mine,
// Z:\home\me\skins\Mine.asz). Without arguments it lists the scenes;
// "skinhost --check" shows every scene once and fails when one does not come
// up skinned. The units start as in a program using the engine, the window
// hooks' included, so dialogs and controls are skinned as there.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "classlib/rtl/System.h"
#include "classlib/win/WinUnits.h"
#include "skin/composite/SkinCompositeUnitsWin.h"
#include "skin/controls/SkinControlsUnitsWin.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/forms/sCtrlAdapterWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "skin/hooks/SkinHooksUnitsWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/UpperScenes.h"

namespace {

UINT_PTR gTimer = 0;
UINT_PTR gWatch = 0;
TForm* gForm = nullptr;
void CALLBACK Quit(HWND, UINT, UINT_PTR, DWORD) {
  Forms::Application->Terminate();
}
// A scene form that is not the main form ends the program when it closes.
void CALLBACK Watch(HWND, UINT, UINT_PTR, DWORD) {
  if (gForm && !gForm->Visible()) Forms::Application->Terminate();
}

void StartUnits() {
  Winunits::RegisterUnits();
  Skingraphicsunits::RegisterUnits();
  Skincoreunits::RegisterUnits();
  Skinformsunits::RegisterUnits();
  Skinhooksunits::RegisterUnits();
  Skincontrolsunits::RegisterUnits();
  Skincompositeunits::RegisterUnits();
  System::InitializeUnits();
}

int CheckAll() {
  StartUnits();
  int failed = 0;
  TsSkinManager* m = Skinhost::MakeManager();
  if (!m) {
    std::fprintf(stderr, "test skin not loaded\n");
    failed = 1;
  }
  for (const auto& def : Skinhost::Scenes()) {
    if (!m) break;
    Skinhost::TScene sc = Skinhost::MakeScene(def);
    bool ok = sc.Provider && sc.Provider->SkinData->Skinned(true) && IsWindowVisible(sc.Form->Handle()) &&
              (!sc.Child || (sc.ChildProvider && sc.ChildProvider->SkinData->Skinned(true)));
    // What the hooks add: a wrapper on every control of the adapter scene
    // and on the system dialog of the extended borders.
    const std::string name = def.Name;
    if (name == "adapter") {
      const TacCtrlAdapter* a = sc.Provider ? sc.Provider->CtrlAdapter : nullptr;
      ok = ok && a && a->Count() == 9;
      for (Integer i = 0; ok && i < a->Count(); ++i) ok = a->Items[size_t(i)]->Wrapper != nullptr;
    }
    if (name == "exborders") ok = ok && sc.Dialog && Acsbutils::WrapperOf(sc.Dialog);
    // tool, status and track bars: the status bar and both speed buttons
    // by the adapter, the dialog's bars by the dialog provider
    if (name == "bars") {
      const TacCtrlAdapter* a = sc.Provider ? sc.Provider->CtrlAdapter : nullptr;
      ok = ok && a && a->Count() == 1 && a->Items[0]->Wrapper && a->GraphItems.size() == 2 && sc.Dialog;
      for (int id = 1; ok && id <= 3; ++id) ok = Acsbutils::WrapperOf(GetDlgItem(sc.Dialog, id)) != nullptr;
    }
    ok = ok && Skinhost::CheckScene(name, sc);
    std::printf("%-14s %s\n", def.Name, ok ? "skinned" : "NOT SKINNED");
    if (!ok) ++failed;
    Skinhost::FreeScene(sc);
  }
  System::Free(m);
  // A skin of one's own by its absolute host path: the forms test skin's.
  std::string host = Skinhost::SkinsPath(Skinhost::FormsSkin).substr(2);
  for (char& c : host)
    if (c == '\\') c = '/';
  m = Skinhost::MakeManager(host + "/");
  std::printf("%-14s %s\n", "absolute path", m ? "loaded" : "NOT LOADED");
  if (!m) ++failed;
  System::Free(m);
  System::FinalizeUnits();
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Skinhost::RegisterUpperScenes();
  if (argc < 2) {
    for (const auto& s : Skinhost::Scenes()) std::printf("%s\n", s.Name);
    return 0;
  }
  if (std::strcmp(argv[1], "--check") == 0) return CheckAll();
  const Skinhost::TSceneDef* def = Skinhost::FindScene(argv[1]);
  if (!def) {
    std::fprintf(stderr, "unknown scene %s\n", argv[1]);
    return 2;
  }
  // Extended borders show with a skin that has a shadow and a dialog frame,
  // the bars with one that has their sections.
  const std::string name = def->Name;
  std::string skin = name == "exborders" ? "variants/EXDIALOGS"
                     : name == "bars"    ? "variants/BARSFORMS"
                                         : Skinhost::FormsSkin;
  int seconds = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
      seconds = std::atoi(argv[++i]);
    else
      skin = argv[i];
  }
  StartUnits();
  int rc = 0;
  if (!Skinhost::MakeManager(skin)) {
    std::fprintf(stderr, "skin %s not loaded\n", skin.c_str());
    rc = 3;
  } else {
    Skinhost::TScene sc = Skinhost::MakeScene(*def);
    gForm = sc.Form;
    if (seconds > 0) gTimer = SetTimer(nullptr, 0, UINT(seconds) * 1000, Quit);
    gWatch = SetTimer(nullptr, 0, 200, Watch);
    Forms::Application->Run();
    if (gTimer) KillTimer(nullptr, gTimer);
    KillTimer(nullptr, gWatch);
    Skinhost::FreeScene(sc);
  }
  System::FinalizeUnits();
  return rc;
}
