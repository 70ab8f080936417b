// Shows one scene of skinned forms on a test skin until it is closed:
//   skinhost SCENE [SKIN] [--seconds N]
// Without arguments it lists the scenes; "skinhost --check" shows every
// scene once and fails when one does not come up skinned.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "classlib/rtl/System.h"
#include "classlib/win/WinUnits.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "testing/skinhost/SkinHost.h"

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
    std::printf("%-14s %s\n", def.Name, ok ? "skinned" : "NOT SKINNED");
    if (!ok) ++failed;
    Skinhost::FreeScene(sc);
  }
  System::Free(m);
  System::FinalizeUnits();
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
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
  std::string skin = Skinhost::FormsSkin;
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
