// Start-up list entries of the skin core's Windows part. The program (or a
// test main) calls RegisterUnits after the skin graphics' units and before
// System::InitializeUnits.
#pragma once

namespace Skincoreunits {
void RegisterUnits();
}  // namespace Skincoreunits
