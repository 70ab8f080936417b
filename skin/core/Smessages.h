// The skin command message: its number, the sub-command codes and how the
// code and its flag are packed into wParam.
#pragma once

#include <cstdint>
#include <string>

#include "classlib/rtl/System.h"

namespace Smessages {

// Set by the unit's start-up; every sender and receiver compares with it.
extern uint32_t SM_ALPHACMD;
constexpr uint32_t acAlphaCmdMessage = 0xA100;

enum : uint16_t {
  accSkinLoaded = 1,
  accSkinUnloaded = 2,
  accSkinRefresh = 3,
  accQueryProvider = 4,
  accBeforeChildPaint = 5,  // a child is about to paint from its parent's picture
  accParentUpdated = 6,
  accQuerySkinned = 7,
  accSetUpdating = 8,
  accSetUrgent = 9,
  accQueryStale = 10,
  accQueryPartVisible = 11,
  accSectionRepaint = 13,
  accMenuRegionSet = 14,  // a popup menu window's region and border are set
  accSetSection = 15,
  accStopFade = 16,
  accSetStale = 17,
  accRedrawFrame = 18,  // redraw with a changed picture (an animation frame)
  accQueryTextured = 19,
  accBackgroundChanged = 20,
  accQueryBGColor = 21,
  accSetPartVisible = 22,
  accPrepareCache = 23,
  accFadePaint = 24,
  accAddToAdapter = 25,
  accQuerySectionIndex = 26,
  accQueryWrapperData = 27,
  accMouseEnter = 29,
  accMouseLeave = 30,
  accUpdateBegun = 31,
  accUpdateEnded = 32,
  accDropCaches = 33,
  accQueryBGInfo = 34,
  accSkinState = 36,
  accQuerySkinData = 37,
  accPrintDC = 38,
  accBeforeScroll = 51,
  accAfterScroll = 52,
  accQueryApplication = 60,
  accClientOffset = 61,
  accCaptionChanged = 62,
};

// Sub-commands whose lParam is an address (or a handle) that their
// receivers read, write or keep: only the window's own thread may send them.
bool CommandCarriesPointer(uint16_t code);

// wParam = code * 65536 + flag.
constexpr uint32_t MakeAlphaWParam(uint32_t code, uint16_t flag = 0) {
  return (code << 16) + flag;
}
constexpr uint32_t MakeAlphaWParam(uint32_t code, bool flag) {
  return MakeAlphaWParam(code, uint16_t(flag ? 1 : 0));
}
// Receivers read the code as the unsigned high word of the 32-bit wParam.
constexpr uint16_t AlphaCode(uintptr_t wParam) {
  return uint16_t(uint32_t(wParam) >> 16);
}
// The flag means True only when it is exactly 1.
constexpr bool AlphaFlag(uintptr_t wParam) {
  return uint16_t(wParam) == 1;
}

// Answer tests of the two GetBoolMsg forms: the window form wants exactly 1,
// the control form any answer whose low byte is not zero.
constexpr bool WindowAnswerTrue(intptr_t answer) {
  return answer == 1;
}
constexpr bool ControlAnswerTrue(intptr_t answer) {
  return uint8_t(answer) != 0;
}

}  // namespace Smessages

// Argument of sub-commands 15 and 26.
struct TacSectionInfo {
  Integer SkinIndex = -1;
  std::string Name;
  bool RepaintNeeded = false;
};
using PacSectionInfo = TacSectionInfo*;

namespace Smessages {
void Initialization();
}
