// Start-up list entries of the skin core's Windows part. The program (or a
// test main) calls RegisterUnits after the skin graphics' units and before
// System::InitializeUnits. RegisterUnits is written from the unit list in
// CMakeLists.txt (mx_skin_floor).
#pragma once

namespace Skincoreunits {
void RegisterUnits();

// The start-up steps of the list that do more than one unit's
// Initialization and Finalization.
void ConstInit();
void ConstFini();
void UtilsInit();
void UtilsFini();
void SkinManagerInit();
void SkinManagerFini();
}  // namespace Skincoreunits
