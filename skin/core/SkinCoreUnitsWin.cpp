/*
 * Holds the start-up and shut-down steps that join the skin core to Windows and the class library.
 * UtilsInit prepares the helper functions, the program folder and the message boxes;
 * SkinManagerInit loads the default shadows and fills entries of the Calls table, through which
 * the painting and the forms reach the skin manager. Each Init here is paired with a Fini.
 * UtilsInit has to run before SkinManagerInit if the version box is to go through its message
 * sink.
 */
#include "skin/core/SkinCoreUnitsWin.h"

#include "classlib/rtl/Win32.h"

#include "classlib/rtl/Streams.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/AcntutilsWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sConstWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/graphics/acPNGTrans.h"
#include "skin/graphics/acPNGWin.h"

using namespace Sysutils;
using Acskincalls::Calls;

namespace {

// Counts SkinManagerInit calls not yet matched by SkinManagerFini; the first Init sets up and the
// last Fini tears down.
int usageCount = 0;

// Returns a new image that the caller frees. When loading fails, the image is freed here before
// the exception goes on.
TGraphic* LoadShadow(const char* name) {
  // A missing resource raises the class library's resource error.
  TResourceStream s(nullptr, name, Streams::rtRCData);
  auto* png = new Acpng::TPNGGraphic;
  try {
    png->LoadFromStream(&s);
    TacRaster r = png->Raster();
    Acpng::UpdateTransPixels(r);
  } catch (...) {
    System::Free(png);
    throw;
  }
  return png;
}

}  // namespace

namespace Skincoreunits {

void SkinManagerInit() {
  if (usageCount++ != 0) return;
  Sskinmanager::RegisterClasses();
  Sskinmanager::OSVerInfo = OSVERSIONINFOA{};
  Sskinmanager::OSVerInfo.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&Sskinmanager::OSVerInfo);
#pragma GCC diagnostic pop
  Sskinmanager::IsNT = Sskinmanager::OSVerInfo.dwPlatformId == VER_PLATFORM_WIN32_NT;
  Sskinmanager::DefaultActiveShadow = LoadShadow("acSHDA");
  Sskinmanager::DefaultInactiveShadow = LoadShadow("acSHDI");
  // Starts at 1 because parameter 0 is the program itself; the lower-casing lets "/ACVER" match
  // too.
  for (int i = 1; i <= ParamCount(); ++i)
    if (LowerCase(ParamStr(i)) == "/acver") {
      Acntutils::ShowInformation("Vellumark Controls v8.20");
      break;
    }
  // The painting asks the manager's unit for the default manager and a
  // section's text colours, the form locking what a manager's skin change is.
  Calls.DefaultManager = [] { return Sskinmanager::DefaultManager; };
  // A false result leaves c untouched. A hot request for a section with StateCount 0 gets the
  // normal font colours.
  Calls.SectionTextColors = [](TsSkinManager* m, Integer section, bool hot, TacTextColors& c) {
    if (!m || !m->IsValidSkinIndex(section)) return false;
    const TsGeneralData& s = m->Sections[size_t(section)];
    const TsFontColor& f = hot && s.StateCount > 0 ? s.HotFontColor : s.FontColor;
    c.FontColor = f.Color;
    c.SectionColor = s.Color;
    c.Contour[0] = f.Left;
    c.Contour[1] = f.Top;
    c.Contour[2] = f.Right;
    c.Contour[3] = f.Bottom;
    return true;
  };
  Calls.SkinChangeOf = [](TsSkinManager* m) {
    TacSkinChange c;
    // Without a manager the answer is a TacSkinChange with its default values.
    if (!m) return c;
    const TComponentState s = m->ComponentState();
    c.IsDefault = m->GetIsDefault();
    c.Animated = m->AnimEffects->SkinChanging->Active;
    c.Streaming = s.Contains(csDesigning) || s.Contains(csLoading) || s.Contains(csReading);
    return c;
  };
  // Glow windows take their images from the manager.
  Skinpaintmanager::Initialization();
}

void SkinManagerFini() {
  if (--usageCount != 0) return;
  Skinpaintmanager::Finalization();
  // Clears the entries so that the table no longer leads into the manager's unit.
  Calls.DefaultManager = nullptr;
  Calls.SectionTextColors = nullptr;
  Calls.SkinChangeOf = nullptr;
  System::Free(Sskinmanager::DefaultActiveShadow);
  System::Free(Sskinmanager::DefaultInactiveShadow);
  Sskinmanager::DefaultActiveShadow = Sskinmanager::DefaultInactiveShadow = nullptr;
}

void ConstInit() {
  Sconst::Initialization(GetSystemMetrics(SM_CXHSCROLL));
}

void ConstFini() {
  Sconst::WinFinalization();
  Sconst::Finalization();
}

void UtilsInit() {
  Acntutils::WinInitialization();
  char path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string exe(path, n);
  // Keeps the final backslash: in "C:\Demo\App.exe" it has index 7, so the first 8 characters,
  // "C:\Demo\", remain. Without a backslash, npos + 1 wraps to 0 and the path is empty.
  Acntutils::AppPath = exe.substr(0, exe.find_last_of('\\') + 1);
  // The engine's boxes go through the class library's message sink.
  Acntutils::SetMessageSink([](const std::string& text, Acntutils::TacMsgKind kind, int buttons) -> Integer {
    UINT icon = kind == Acntutils::mkWarning       ? MB_ICONWARNING
                : kind == Acntutils::mkError       ? MB_ICONERROR
                : kind == Acntutils::mkInformation ? MB_ICONINFORMATION
                                                   : MB_ICONQUESTION;
    // A buttons value of 1 asks Yes/No, other values show OK; the box's answer goes back to
    // whoever sent the message.
    return Forms::ShowMessageBox(text, Forms::Application ? Forms::Application->Title() : "",
                                 icon | (buttons == 1 ? MB_YESNO : MB_OK));
  });
}

void UtilsFini() {
  Acntutils::WinFinalization();
  Acntutils::SetMessageSink(nullptr);
}

}  // namespace Skincoreunits
