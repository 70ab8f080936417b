// Start-up list entries of the skin graphics' Windows part. The program (or
// a test main) calls RegisterUnits after the class library's units and
// before System::InitializeUnits.
#pragma once

namespace Skingraphicsunits {
void RegisterUnits();
}  // namespace Skingraphicsunits
