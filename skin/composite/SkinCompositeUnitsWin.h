// Start-up list entries of the skinned composite controls' Windows part. The
// program (or a test main) calls RegisterUnits after the skinned controls'
// and before System::InitializeUnits.
#pragma once

namespace Skincompositeunits {
void RegisterUnits();
}  // namespace Skincompositeunits
