// The skinhost scene "controls": every skinned control of skin/controls on
// a gradient panel.
#pragma once

#include <vector>

#include "testing/skinhost/SkinHost.h"

namespace Skinhost {

// The panel's section: one with a gradient in the test skins.
extern const char* const ControlsPanelSection;
// The scene's skinned controls that did not come up skinned (a null entry
// when it has none at all); empty when all did.
std::vector<TControl*> ControlsUnskinned(TForm* form);
void RegisterControlsScene();

}  // namespace Skinhost
