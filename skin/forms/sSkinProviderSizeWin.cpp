// Size, position, system-command and MDI messages of a skinned form.
#include "skin/forms/sSkinProviderWin.h"

namespace Sskinprovider {

void UpdateMainForm(bool) {}
void acWorkRect(TCustomForm*, TRect&) {}

}  // namespace Sskinprovider

void TsSkinProvider::AC_WMGetMinMaxInfo(TMessage&) {}
void TsSkinProvider::AC_CMMouseWheel(TMessage&) {}
bool TsSkinProvider::SizeMessage(TMessage&) { return false; }
void TsSkinProvider::SizeMessageUnskinned(TMessage&) {}
