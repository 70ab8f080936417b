/*
 * Works out insets, text placement and paint choice from plain numbers and flags, without touching
 * a window or a cache. The child shift builds on the masked inset, the text rectangle on the plain
 * frame width.
 */
#include "skin/controls/sEdit.h"

namespace Sedit {

namespace {

// DrawText flags, as the Windows headers define them.
constexpr uint32_t kRight = 0x0002, kSingleLine = 0x0020, kExternalLeading = 0x0200, kNoPrefix = 0x0800,
                   kRtlReading = 0x20000;

}  // namespace

Integer FrameWidth(bool bordered, bool ctl3d) {
  return bordered ? Integer(ctl3d) + 1 : 0;
}

Integer MaskBorderWidth(bool bordered, bool ctl3d) {
  return bordered ? Integer(ctl3d) + 2 : 0;
}

TRect EditTextRect(Integer width, Integer height, bool bordered, bool ctl3d, bool rtlReading) {
  // A bordered Ctl3D edit of 100 x 20 has b = 2 and s = 1, which gives (3, 3, 97, 18): the extra
  // pixel is not taken at the bottom.
  const Integer b = FrameWidth(bordered, ctl3d), s = bordered ? 1 : 0;
  TRect r = Rect(b + s, b + s, width - b - s, height - b);
  if (rtlReading) --r.Right;
  return r;
}

uint32_t EditTextFlags(bool rtlReading) {
  uint32_t f = kSingleLine | kNoPrefix;
  if (rtlReading) f |= kRtlReading | kRight;
  return f;
}

TRect MaskTextRect(Integer width, Integer borderWidth, Integer textHeight) {
  const Integer w = borderWidth;
  return Rect(w, w, width - w, textHeight + w + 2);
}

uint32_t MaskTextFlags(uint32_t stringFlags, bool password) {
  return stringFlags | kNoPrefix | (password ? 0u : kExternalLeading);
}

AnsiString ShownText(const AnsiString& text, char passwordChar) {
  if (passwordChar == 0) return text;
  return AnsiString(text.size(), passwordChar);
}

Integer ChildExcludeShift(bool bordered, bool ctl3d) {
  return MaskBorderWidth(bordered, ctl3d) - 1;
}

TacClientPaint EditClientPaint(bool animating, bool updating, bool enabled, bool active) {
  // This test has to come first: a running animation or a pending parent wins even over an
  // enabled, active edit.
  if (animating || updating) return TacClientPaint::ValidateOnly;
  return enabled && active ? TacClientPaint::Native : TacClientPaint::FromCache;
}

bool LabelEnabled(bool controlEnabled, bool blendedWhenDisabled) {
  return controlEnabled || !blendedWhenDisabled;
}

}  // namespace Sedit
