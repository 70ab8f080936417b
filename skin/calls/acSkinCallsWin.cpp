#include "skin/core/acSkinCalls.h"

namespace Acskincalls {
TacSkinCalls Calls;
}  // namespace Acskincalls
