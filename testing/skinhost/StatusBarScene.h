// The skinned status bar's skinhost scene.
#pragma once

namespace Skinhost {
void RegisterStatusBarScene();
}  // namespace Skinhost
