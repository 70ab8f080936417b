// Start-up list entries of the skin graphics' Windows part. The program (or
// a test main) calls RegisterUnits after the class library's units and
// before System::InitializeUnits. RegisterUnits is written from the unit
// list in CMakeLists.txt (mx_skin_floor).
#pragma once

namespace Skingraphicsunits {
void RegisterUnits();
}  // namespace Skingraphicsunits
