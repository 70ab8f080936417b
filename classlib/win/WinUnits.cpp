#include "classlib/win/WinUnits.h"

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/System.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Menus.h"

namespace Winunits {

void RegisterUnits() {
  System::RegisterUnit("Typinfo", Typinfo::Initialization, Typinfo::Finalization);
  System::RegisterUnit("Classes", Classes::Initialization, Classes::Finalization);
  System::RegisterUnit("Graphics", Graphics::Initialization, Graphics::Finalization);
  System::RegisterUnit("Controls", Controls::Initialization, Controls::Finalization);
  System::RegisterUnit("Menus", Menus::Initialization, Menus::Finalization);
  System::RegisterUnit("Forms", Forms::Initialization, Forms::Finalization);
}

}  // namespace Winunits
