#include "skin/core/Smessages.h"

namespace Smessages {

uint32_t SM_ALPHACMD = 0;

bool CommandCarriesPointer(uint16_t code) {
  switch (code) {
    case accSkinLoaded:  // the announcing manager
    case accSkinUnloaded:
    case accSkinRefresh:
    case accSetSection:  // section records
    case accQuerySectionIndex:
    case accFadePaint:     // a bitmap
    case accAddToAdapter:  // a control
    case accQueryBGInfo:   // a background record
    case accPrintDC:       // a device context the control paints into later
      return true;
    default:
      return false;
  }
}

void Initialization() {
  SM_ALPHACMD = acAlphaCmdMessage;
}

}  // namespace Smessages
