// Start-up list entries of the forms layer's Windows part. The program (or a
// test main) calls RegisterUnits after the layers below it and before
// System::InitializeUnits. RegisterUnits is written from the unit list in
// CMakeLists.txt (mx_skin_floor).
#pragma once

namespace Skinformsunits {
void RegisterUnits();

// The start-up steps of the list that do more than one unit's
// Initialization and Finalization, and the call made at registration: the
// core's start-up asks whether composition is on before the units start.
void ProviderInit();
void ProviderFini();
void MenusInit();
void MenusFini();
void SetAeroEntry();
// What form files set on the layer's components (SkinFormsPublishedWin.cpp),
// registered by the provider's step, before the other units start.
void RegisterPublished();
}  // namespace Skinformsunits
