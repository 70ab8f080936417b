// The start-up list entries of the class library, in dependency order: the
// run-time units first, then graphics (JPEG pictures right after), controls,
// menus, forms and the control units. A program (or a test main) calls
// RegisterUnits once before System::InitializeUnits.
#pragma once

namespace Winunits {
void RegisterUnits();
}  // namespace Winunits
