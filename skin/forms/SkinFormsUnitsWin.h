// Start-up list entries of the forms layer's Windows part. The program (or a
// test main) calls RegisterUnits after the layers below it and before
// System::InitializeUnits.
#pragma once

namespace Skinformsunits {
void RegisterUnits();
}  // namespace Skinformsunits
