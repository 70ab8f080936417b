// The scene "controls" under a skin for a window test: made and shown with
// its own skin manager, freed with the test.
#pragma once

#include <vector>

#include "classlib/rtl/System.h"
#include "testing/skinhost/ControlsScene.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"

namespace Skinhost {

// Every control of class T below parent, depth first.
template <class T>
void FindAll(TWinControl* parent, std::vector<T*>& out) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    if (auto* c = dynamic_cast<T*>(parent->Controls(i))) out.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(parent->Controls(i))) FindAll<T>(w, out);
  }
}

struct ControlsSceneUnder {
  explicit ControlsSceneUnder(const char* skin) {
    RegisterControlsScene();
    manager = MakeManager(skin);
    if (!manager) return;
    scene = MakeScene(*FindScene("controls"));
    wintest::Settle(500);
  }
  ~ControlsSceneUnder() {
    if (scene.Form) FreeScene(scene);
    System::Free(manager);
    Pump();
  }
  ControlsSceneUnder(const ControlsSceneUnder&) = delete;
  ControlsSceneUnder& operator=(const ControlsSceneUnder&) = delete;
  TsSkinManager* manager = nullptr;
  TScene scene;
};

}  // namespace Skinhost
