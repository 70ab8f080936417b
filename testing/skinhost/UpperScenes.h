// The skinhost scenes of the skinned and composite controls: each lives in a
// file of its own and is registered by RegisterUpperScenes (once; later calls
// do nothing), which is written from the scene list in CMakeLists.txt.
#pragma once

namespace Skinhost {
void RegisterUpperScenes();
}  // namespace Skinhost
