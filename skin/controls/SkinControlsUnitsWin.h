// Start-up list entries of the skinned controls' Windows part. The program
// (or a test main) calls RegisterUnits after the hooks layer and before
// System::InitializeUnits.
#pragma once

namespace Skincontrolsunits {
void RegisterUnits();
}  // namespace Skincontrolsunits
