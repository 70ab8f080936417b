/*
 * Keeps a check list down to one tick by moving the choice to another ticked entry.
 */
#include "app/Auswahlform.h"

namespace Auswahlform {

int ClickCheck(std::vector<bool>& checked, int chosen) {
  for (size_t i = 0; i < checked.size(); ++i) {
    if (checked[i] && static_cast<int>(i) != chosen) {
      // A chosen index outside the list has no tick to clear.
      if (chosen >= 0 && static_cast<size_t>(chosen) < checked.size()) checked[static_cast<size_t>(chosen)] = false;
      return static_cast<int>(i);
    }
  }
  return chosen;
}

}  // namespace Auswahlform
