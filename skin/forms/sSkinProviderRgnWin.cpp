// The window region of a skinned form.
#include "skin/forms/sSkinProviderWin.h"

namespace Sskinprovider {

void FillArOR(TsSkinProvider*) {}
HRGN GetRgnFromArOR(TsSkinProvider*, Integer, Integer) { return nullptr; }
void UpdateRgn(TsSkinProvider*, bool) {}

}  // namespace Sskinprovider
