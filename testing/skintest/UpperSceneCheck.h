// The common test of a skinhost scene of the skinned or composite controls:
// it comes up skinned on the forms' test skin, and a hundred scenes made
// and freed leave nothing behind. Header only, for the programs that link
// the upper scenes (mx_skinhost_scenes).
#pragma once

#include <gtest/gtest.h>

#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/UpperScenes.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"

namespace skintest {

inline void ExpectSceneSkinnedAndLeavingNothing(const char* name) {
  SCOPED_TRACE(name);
  Skinhost::RegisterUpperScenes();
  TsSkinManager* m = Skinhost::MakeManager();
  ASSERT_NE(m, nullptr);
  const Skinhost::TSceneDef* def = Skinhost::FindScene(name);
  if (!def) System::Free(m);
  ASSERT_NE(def, nullptr);
  Skinhost::TScene scene = Skinhost::MakeScene(*def);
  Pump();
  EXPECT_TRUE(Skinhost::CheckScene(def->Name, scene));
  Skinhost::FreeScene(scene);
  wintest::ExpectStableOverCycles(
      [&] {
        Skinhost::TScene s = Skinhost::MakeScene(*def);
        Skinhost::FreeScene(s);
      },
      100);
  System::Free(m);
  Pump();
}

}  // namespace skintest
