// The window side of the frame geometry: the window's part of the frame
// snapshot.
#pragma once

#include "classlib/rtl/Win32.h"

#include <vector>

#include "skin/forms/sFrameGeometry.h"

class TsSkinProvider;
class TacSBAnimation;

// One title button: its record in a skinned frame (a provider keeps seven,
// the border window hands out copies of them).
struct TsCaptionButton {
  Integer ButtonState = 0;     // 0 normal, 1 hot, 2 pressed
  Integer SkinImageIndex = 0;  // mask index; negative: not painted
  TRect ButtonRect;            // in cache-bitmap coordinates
  bool BigImage = false;       // one of the big BI* masks
  Integer GlowIdent = -1;      // glow window of the hot button; -1: none
  TacSBAnimation* FadeAnimation = nullptr;
  Integer HitTestCode = 0;  // 8, 9, 20, 1000 + i; 0 for the others
};
using PsCaptionButton = TsCaptionButton*;

namespace Sframegeometry {

// The frame snapshot of a provider's form as it is now; buttons: with what
// the title buttons need besides (the system menu's answers, the icon, the
// skin's title-button masks).
TacFrameInput FrameInputOf(TsSkinProvider* p, bool buttons);
// The provider's seven button records and its user title buttons as the
// geometry sees them, and the records written back.
TacTitleButtons ButtonsOf(const TsSkinProvider* p);
void StoreButtons(TsSkinProvider* p, const TacTitleButtons& b);
std::vector<TacUserButton> UserButtonsOf(const TsSkinProvider* p);
// The hit-test code of the title element at pt (frame coordinates) by the
// shared slot code; -1 when no title element answers there.
Integer TitleCodeAt(TsSkinProvider* p, TPoint pt);

// Style, iconic and zoomed state, window and client rectangles of wnd.
void ReadWindow(TacFrameInput& f, HWND wnd);
// SM_CXFRAME, SM_CXDLGFRAME, SM_CYCAPTION and SM_CYSMCAPTION, kept for a
// second at most; ForgetSystemMetrics (on WM_SETTINGCHANGE) reads them anew.
void ReadSystemMetrics(TacFrameInput& f);
// SM_CYMENU, kept with the others.
int32_t SystemMenuHeight();
void ForgetSystemMetrics();

}  // namespace Sframegeometry
