/*
 * Builds the library's start-up list by handing System::RegisterUnit a name and a pair of start
 * and stop functions for each unit. The functions are only passed on here, not called; they run
 * later, through System::InitializeUnits and System::FinalizeUnits. The order of the calls is
 * therefore the part that matters, and a new unit belongs after those it depends on.
 */
#include "classlib/win/WinUnits.h"

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Filer.h"
#include "classlib/rtl/System.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ActnList.h"
#include "classlib/win/Buttons.h"
#include "classlib/win/CheckLst.h"
#include "classlib/win/Clipbrd.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Dialogs.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/ExtDlgs.h"
#include "classlib/win/FileCtrl.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Grids.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/Jpeg.h"
#include "classlib/win/Mask.h"
#include "classlib/win/Menus.h"
#include "classlib/win/StdCtrls.h"
#include "classlib/win/Threads.h"

namespace Winunits {

void RegisterUnits() {
  System::RegisterUnit("Typinfo", Typinfo::Initialization, Typinfo::Finalization);
  System::RegisterUnit("Classes", Classes::Initialization, Classes::Finalization);
  System::RegisterUnit("Filer", Filer::Initialization, Filer::Finalization);
  // Threads::Initialization records the calling thread as the main one, so the units must be
  // initialised in the thread that will run the message loop. From any other thread,
  // CheckSynchronize would return false in the GUI thread and leave the requests queued.
  System::RegisterUnit("Threads", Threads::Initialization, Threads::Finalization);
  System::RegisterUnit("Graphics", Graphics::Initialization, Graphics::Finalization);
  System::RegisterUnit("Jpeg", Jpeg::Initialization, Jpeg::Finalization);
  System::RegisterUnit("Controls", Controls::Initialization, Controls::Finalization);
  System::RegisterUnit("Menus", Menus::Initialization, Menus::Finalization);
  System::RegisterUnit("Forms", Forms::Initialization, Forms::Finalization);
  System::RegisterUnit("StdCtrls", Stdctrls::Initialization, Stdctrls::Finalization);
  System::RegisterUnit("ExtCtrls", Extctrls::Initialization, Extctrls::Finalization);
  System::RegisterUnit("Buttons", Buttons::Initialization, Buttons::Finalization);
  System::RegisterUnit("CheckLst", Checklst::Initialization, Checklst::Finalization);
  System::RegisterUnit("Dialogs", Dialogs::Initialization, Dialogs::Finalization);
  System::RegisterUnit("Mask", Mask::Initialization, Mask::Finalization);
  System::RegisterUnit("Grids", Grids::Initialization, Grids::Finalization);
  System::RegisterUnit("ImgList", Imglist::Initialization, Imglist::Finalization);
  System::RegisterUnit("ActnList", Actnlist::Initialization, Actnlist::Finalization);
  System::RegisterUnit("Clipbrd", Clipbrd::Initialization, Clipbrd::Finalization);
  System::RegisterUnit("ExtDlgs", Extdlgs::Initialization, Extdlgs::Finalization);
  System::RegisterUnit("FileCtrl", Filectrl::Initialization, Filectrl::Finalization);
  System::RegisterUnit("ComCtrls", Comctrls::Initialization, Comctrls::Finalization);
  // Has its own pair of functions, so it needs its own entry; registering ComCtrls does not cover
  // it.
  System::RegisterUnit("ComCtrlsViews", Comctrlsviews::Initialization, Comctrlsviews::Finalization);
}

}  // namespace Winunits
