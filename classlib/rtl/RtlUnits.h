// The run-time layer's entries of the one ordered start-up list.
#pragma once

namespace Rtlunits {

// Registers Sysutils (locale globals from the system), Typinfo, Classes and
// Filer (streaming procedures), in that order. Call it before any other
// unit list (Winunits, the program's) and then System::InitializeUnits.
void RegisterUnits();

}  // namespace Rtlunits
