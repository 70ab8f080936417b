// Start-up list entries of the skinned controls' Windows part. The program
// (or a test main) calls RegisterUnits after the hooks layer and before
// System::InitializeUnits. RegisterUnits is written from the unit list in
// CMakeLists.txt (mx_skin_floor).
#pragma once

namespace Skincontrolsunits {
void RegisterUnits();
}  // namespace Skincontrolsunits
