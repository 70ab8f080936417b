// The skinned tool bar's skinhost scene.
#pragma once

namespace Skinhost {
void RegisterToolBarScene();
}  // namespace Skinhost
