#include "skin/core/Smessages.h"

namespace Smessages {

uint32_t SM_ALPHACMD = 0;

void Initialization() {
  SM_ALPHACMD = acAlphaCmdMessage;
}

}  // namespace Smessages
