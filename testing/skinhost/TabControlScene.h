// The skinned tab control's skinhost scene.
#pragma once

namespace Skinhost {
void RegisterTabControlScene();
}  // namespace Skinhost
