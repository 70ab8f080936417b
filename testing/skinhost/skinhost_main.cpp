// Shows one scene of skinned forms on a test skin until it is closed:
//   skinhost SCENE [SKIN] [--seconds N]
// SKIN is a test skin (below the generated test skins, e.g. variants/EXFORMS)
// or a skin of one's own by a path from the current folder or an absolute
// one (/home/me/skins/Mine, Z:\home\me\skins\Mine.asz). Without arguments
// it lists the scenes, with --help the usage too; "skinhost --check" shows
// every scene once and fails when one does not come up skinned. The units
// start as in a program using the engine, the window hooks' included, so
// dialogs and controls are skinned as there. A timed run (--seconds) is a
// scripted one: a skin error is printed and ends it with status 3 instead of
// a box that waits for a click.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "classlib/rtl/System.h"
#include "classlib/win/WinUnits.h"
#include "skin/composite/SkinCompositeUnitsWin.h"
#include "skin/controls/SkinControlsUnitsWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/forms/sCtrlAdapterWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "skin/hooks/SkinHooksUnitsWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "testing/skinhost/LookCheck.h"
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

void ListScenes(FILE* to) {
  for (const auto& s : Skinhost::Scenes()) std::fprintf(to, "  %s\n", s.Name);
}

void Usage(FILE* to) {
  std::fprintf(to,
               "usage: skinhost SCENE [SKIN] [--seconds N]\n"
               "       skinhost --check [--look [--scene SCENE] [--skin SKIN]]\n"
               "SKIN: a test skin (e.g. variants/EXFORMS), a skin folder or .asz file from the\n"
               "current folder, or an absolute path. --seconds N: close after N seconds; skin\n"
               "errors are then printed and end the run with status 3.\n"
               "--check: every scene comes up skinned; --look: every scene under the look skins\n"
               "(or the SKIN given) is read back from the screen and judged.\n"
               "Exit status: 1 a check failed, 2 a bad command line, 3 a skin error, 4 no display.\n"
               "scenes:\n");
  ListScenes(to);
}

// The text of the last skin error the engine reported (scripted runs).
std::string gSkinError;

// Exit codes: a check or look failure 1, a bad command line 2, a skin that
// did not load 3, no display to show windows on 4.
constexpr int kFailed = 1, kBadArgs = 2, kSkinError = 3, kNoDisplay = 4;

// Without a display (Wine without X) no window can be made; every scene
// would fail for that one reason.
bool HaveDisplay() {
  const HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!w) return false;
  DestroyWindow(w);
  return true;
}

int NoDisplay() {
  std::fprintf(stderr,
               "skinhost: no display: the scenes need one (under Wine: DISPLAY or a virtual display)\n");
  return kNoDisplay;
}

int BadOption(const char* arg) {
  std::fprintf(stderr, "skinhost: unknown option %s\n", arg);
  Usage(stderr);
  return kBadArgs;
}

}  // namespace

int main(int argc, char** argv) {
  Skinhost::RegisterUpperScenes();
  if (argc < 2) {
    for (const auto& s : Skinhost::Scenes()) std::printf("%s\n", s.Name);
    return 0;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    Usage(stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--check") == 0) {
    // --look [--scene S] [--skin K]: what the scenes look like (LookCheck.h).
    if (argc > 2 && std::strcmp(argv[2], "--look") == 0) {
      std::string scene, skin;
      for (int i = 3; i < argc; i += 2) {
        const bool known = std::strcmp(argv[i], "--scene") == 0 || std::strcmp(argv[i], "--skin") == 0;
        if (!known || i + 1 >= argc || !argv[i + 1][0]) return BadOption(argv[i]);
        (std::strcmp(argv[i], "--scene") == 0 ? scene : skin) = argv[i + 1];
      }
      if (!HaveDisplay()) return NoDisplay();
      StartUnits();
      bool unloaded = false;
      const int failed = Skinhost::LookCheck(scene, skin, &unloaded);
      System::FinalizeUnits();
      // A skin that did not load is its own status, as when a scene is shown.
      return unloaded ? kSkinError : failed ? kFailed : 0;
    }
    if (argc > 2) return BadOption(argv[2]);
    if (!HaveDisplay()) return NoDisplay();
    return CheckAll();
  }
  const Skinhost::TSceneDef* def = Skinhost::FindScene(argv[1]);
  if (!def) {
    std::fprintf(stderr, "unknown scene %s; the scenes are:\n", argv[1]);
    ListScenes(stderr);
    return kBadArgs;
  }
  // Extended borders show with a skin that has a shadow and a dialog frame,
  // the bars with one that has their sections.
  const std::string name = def->Name;
  std::string skin = name == "exborders" ? "variants/EXDIALOGS"
                     : name == "bars"    ? "variants/BARSFORMS"
                                         : Skinhost::FormsSkin;
  int seconds = 0;
  bool given = false;  // a second skin is a mistake, not a choice
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0) {
      char* end = nullptr;
      const long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
      if (i + 1 >= argc || end == argv[i + 1] || *end != 0 || n <= 0 || n > 86400) {
        std::fprintf(stderr, "--seconds needs a whole number of seconds (1 to 86400)\n");
        return kBadArgs;
      }
      seconds = int(n);
      ++i;
    } else if (argv[i][0] == '-' || given) {
      return BadOption(argv[i]);
    } else {
      skin = argv[i];
      given = true;
    }
  }
  if (!HaveDisplay()) return NoDisplay();
  StartUnits();
  // A scripted run must not wait on a box: the engine's messages are printed.
  if (seconds > 0)
    Acntutils::SetMessageSink([](const std::string& text, Acntutils::TacMsgKind, int) -> Integer {
      std::fprintf(stderr, "skin error: %s\n", text.c_str());
      gSkinError = text;
      return 1;
    });
  int rc = 0;
  const std::string path = Skinhost::SkinPath(skin);
  const std::string problem = Skinhost::SkinPathProblem(path);
  if (!problem.empty() || !Skinhost::MakeManager(path)) {
    std::fprintf(stderr, "skin %s not loaded: %s\n", skin.c_str(),
                 !problem.empty()      ? problem.c_str()
                 : !gSkinError.empty() ? gSkinError.c_str()
                                       : "the engine did not take it (see the message it showed)");
    rc = kSkinError;
  } else if (!gSkinError.empty()) {
    rc = kSkinError;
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
