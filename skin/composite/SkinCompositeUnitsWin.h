// Start-up list entries of the skinned composite controls' Windows part. The
// program (or a test main) calls RegisterUnits after the skinned controls'
// and before System::InitializeUnits. RegisterUnits is written from the unit list in
// CMakeLists.txt (mx_skin_floor).
#pragma once

namespace Skincompositeunits {
void RegisterUnits();
}  // namespace Skincompositeunits
