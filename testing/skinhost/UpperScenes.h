// The skinhost scenes of the skinned and composite controls: each lives in a
// file of its own and is registered by RegisterUpperScenes (once; later calls
// do nothing).
#pragma once

namespace Skinhost {
void RegisterUpperScenes();
}  // namespace Skinhost
