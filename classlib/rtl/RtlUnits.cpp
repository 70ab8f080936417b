#include "classlib/rtl/RtlUnits.h"

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Filer.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/System.h"
#include "classlib/rtl/TypInfo.h"

namespace Rtlunits {

void RegisterUnits() {
  // Names as the other lists use them: a unit they register again is ignored.
  System::RegisterUnit("Sysutils", Sysutils::Initialization, Sysutils::Finalization);
  System::RegisterUnit("Typinfo", Typinfo::Initialization, Typinfo::Finalization);
  System::RegisterUnit("Classes", Classes::Initialization, Classes::Finalization);
  System::RegisterUnit("Filer", Filer::Initialization, Filer::Finalization);
}

}  // namespace Rtlunits
