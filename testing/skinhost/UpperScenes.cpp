#include "testing/skinhost/UpperScenes.h"

#include "testing/skinhost/StatusBarScene.h"
#include "testing/skinhost/TabControlScene.h"
#include "testing/skinhost/ToolBarScene.h"

namespace Skinhost {

// Each scene file's registration, one a line.
void RegisterPageControlScene();
void RegisterComboEditScene();
void RegisterListViewScene();
void RegisterControlsScene();  // ControlsScene.cpp
void RegisterTitleScene();

void RegisterUpperScenes() {
  static bool done = false;
  if (done) return;
  done = true;
  // One call a scene file, in the order of the declarations above.
  RegisterPageControlScene();
  RegisterComboEditScene();
  RegisterListViewScene();
  RegisterControlsScene();
  RegisterStatusBarScene();
  RegisterToolBarScene();
  RegisterTabControlScene();
  RegisterTitleScene();
}

}  // namespace Skinhost
