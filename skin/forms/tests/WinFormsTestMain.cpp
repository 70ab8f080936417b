// Test main of form skinning's Windows part: the class library's units, the
// skin graphics', the core's and ours start once for the whole run; no modal
// box may block a test. Started as "--dwm-probe" it is the second process
// of the composition tests instead: it skins a form, and its exit code says
// what it found of desktop composition. Started as "--send-command WINDOW
// CODE LPARAM" it is the second process of the origin tests: it sends one
// skin command and exits with the answer's low byte (255: no answer).
#include <cstdlib>
#include <cstring>

#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"
#include "classlib/win/WinUnits.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/core/Smessages.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/TestMain.h"

namespace {

void RegisterUnits() {
  Winunits::RegisterUnits();
  Skingraphicsunits::RegisterUnits();
  Skincoreunits::RegisterUnits();
  Skinformsunits::RegisterUnits();
}

// Bits of the exit code: 1 composition on (as the provider saw it at
// creation), 2 dwmapi loaded by us meanwhile, 4 still loaded after the
// units stopped, 8 no skinned form could be made.
int DwmProbe() {
  RegisterUnits();
  System::InitializeUnits();
  int rc = 0;
  TsSkinManager* m = Skinhost::MakeManager();
  if (!m) {
    rc |= 8;
  } else {
    Skinhost::TScene sc = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"));
    if (sc.Provider->AeroAtStart) rc |= 1;
    Skinhost::FreeScene(sc);
    System::Free(m);
  }
  if (Sskinprovider::hDWMAPI) rc |= 2;
  System::FinalizeUnits();
  if (Sskinprovider::hDWMAPI) rc |= 4;
  return rc;
}

int SendCommand(char** argv) {
  auto wnd = reinterpret_cast<HWND>(uintptr_t(std::strtoull(argv[2], nullptr, 10)));
  auto code = uint32_t(std::strtoul(argv[3], nullptr, 10));
  auto lp = LPARAM(std::strtoull(argv[4], nullptr, 10));
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(wnd, Smessages::acAlphaCmdMessage, Smessages::MakeAlphaWParam(code), lp,
                           SMTO_ABORTIFHUNG, 60000, &answer))
    return 255;
  return int(answer & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--dwm-probe") == 0) return DwmProbe();
  if (argc == 5 && std::strcmp(argv[1], "--send-command") == 0) return SendCommand(argv);
  return wintest::RunWindowTests(argc, argv, RegisterUnits);
}
