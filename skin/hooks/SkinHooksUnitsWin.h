// Start-up list entries of the hooks layer's Windows part. The program (or a
// test main) calls RegisterUnits after the layers below it and before
// System::InitializeUnits. RegisterUnits is written from the unit list in
// CMakeLists.txt (mx_skin_floor).
#pragma once

namespace Skinhooksunits {
void RegisterUnits();
}  // namespace Skinhooksunits
