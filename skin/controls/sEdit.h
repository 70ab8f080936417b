// The skinned edits' decisions, free of windows: the frame widths, where the
// text goes in the cache and with which DrawText flags, what the text shows
// (a password character repeated), how far child rectangles move when they
// are cut out of the paint, who paints the client, and what the bound label
// follows.
#pragma once

#include <cstdint>

#include "classlib/rtl/System.h"

namespace Sedit {

// The plain edit's frame: Ctl3D + 1 when bordered, else 0.
Integer FrameWidth(bool bordered, bool ctl3d);
// The masked edit's inset: Ctl3D + 2 when bordered, else 0.
Integer MaskBorderWidth(bool bordered, bool ctl3d);
// The masked edit copies a frame this wide whatever its inset.
inline constexpr Integer MaskFrameWidth = 2;

// The plain edit's text rectangle in its cache (Width x Height): inside the
// frame and one more pixel when bordered; a right-to-left reading edit
// keeps one pixel more at the right.
TRect EditTextRect(Integer width, Integer height, bool bordered, bool ctl3d, bool rtlReading);
uint32_t EditTextFlags(bool rtlReading);
// The masked edit's: the inset on three sides, the text's height plus 2
// below the top inset.
TRect MaskTextRect(Integer width, Integer borderWidth, Integer textHeight);
// stringFlags: the control's flags for its alignment (Svclutils::GetStringFlags).
uint32_t MaskTextFlags(uint32_t stringFlags, bool password);

// What the cache shows of Text: the password character as often as the
// text has characters (#0: the text itself).
AnsiString ShownText(const AnsiString& text, char passwordChar);

// How far a child's bounds move when cut out of the edit's DC: the masked
// edit's inset less one (-1 without a border).
Integer ChildExcludeShift(bool bordered, bool ctl3d);

// Who paints the plain edit's client on WM_PAINT.
enum class TacClientPaint : uint8_t {
  ValidateOnly,  // animating or waiting for the parent: nothing drawn
  Native,        // enabled and active: the edit itself, so typing costs no cache
  FromCache,
};
TacClientPaint EditClientPaint(bool animating, bool updating, bool enabled, bool active);

// The bound label stays enabled while the control is, or while the
// control's disabled look is not the blended one.
bool LabelEnabled(bool controlEnabled, bool blendedWhenDisabled);

}  // namespace Sedit
