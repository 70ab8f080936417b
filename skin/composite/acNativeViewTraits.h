// The protocol traits the composite controls whose native window paints
// itself start from (list view, tree view, status bar, tool bar); each then
// adds its own departures.
#pragma once

#include "skin/controls/acCtlProtocol.h"

namespace Acnativeviewtraits {

// The native window paints itself; the fade's commands and the unskinned
// hover go on to it; the removed skin is followed while being destroyed too.
inline Acctlprotocol::TacProtocolTraits NativeViewTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  t.SkinRemovedWhileDestroying = true;
  t.FadeSteps = false;
  return t;
}

}  // namespace Acnativeviewtraits
