#include "skin/forms/sSkinMenus.h"

namespace Sskinmenus {

bool IsDivText(const std::string& caption) {
  return !caption.empty() && caption.front() == '-' && caption.back() == '-';
}

}  // namespace Sskinmenus
