// "skinhost --check --look": every scene under every look skin, read back
// from the screen as a user sees it (LookRules.h), with the failures printed
// one a line (scene, skin, control, rule, numbers).
#pragma once

#include <string>

namespace Skinhost {

// Shows each scene (all, or the one named) under each look skin (all, or
// the one named: "default" is the scene's own) and checks what it looks
// like. Returns the number of failures not in the table of open ones;
// `unloaded` tells whether a skin did not load (nothing judged under it).
int LookCheck(const std::string& scene = "", const std::string& skin = "", bool* unloaded = nullptr);

}  // namespace Skinhost
