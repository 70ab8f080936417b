#include "testing/skinhost/UpperScenes.h"

namespace Skinhost {

// Each scene file's registration, one a line.
void RegisterTitleScene();

void RegisterUpperScenes() {
  static bool done = false;
  if (done) return;
  done = true;
  // One call a scene file, in the order of the declarations above.
  RegisterTitleScene();
}

}  // namespace Skinhost
