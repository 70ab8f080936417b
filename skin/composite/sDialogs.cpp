/*
 * Translates a dialog type and a set of buttons into the style bits of a Windows message box, and
 * picks its caption.
 */
#include "skin/composite/sDialogs.h"

namespace Sdialogs {

namespace {
bool Has(uint16_t set, int bit) {
  return (set >> bit) & 1;
}
// Each value is a bit number in the button set, so the order must match the caller's set: bCancel
// is 3, mask 0x0008.
enum : int { bYes, bNo, bOK, bCancel, bAbort, bRetry, bIgnore, bAll, bNoToAll, bYesToAll, bHelp };
}  // namespace

uint32_t IconStyle(int type) {
  switch (type) {
    case 0:
      return 0x30;  // MB_ICONWARNING
    case 1:
      return 0x10;  // MB_ICONERROR
    case 2:
      return 0x40;  // MB_ICONINFORMATION
    case 3:
      return 0x20;  // MB_ICONQUESTION
    default:
      return 0;
  }
}

uint32_t ButtonStyle(uint16_t b) {
  uint32_t style;
  // The first match decides, as a message box offers only fixed groups: Yes, No and Cancel
  // (0x000B) give 3, and Yes alone still gives the Yes/No pair.
  if (Has(b, bOK))
    style = Has(b, bCancel) ? 1 : 0;  // MB_OKCANCEL, MB_OK
  else if (Has(b, bAbort) || Has(b, bIgnore))
    style = 2;  // MB_ABORTRETRYIGNORE
  else if (Has(b, bYes) || Has(b, bNo))
    style = Has(b, bCancel) ? 3 : 4;  // MB_YESNOCANCEL, MB_YESNO
  else if (Has(b, bRetry))
    style = 5;  // MB_RETRYCANCEL
  else
    style = 0;
  if (Has(b, bHelp)) style |= 0x4000;  // MB_HELP
  return style;
}

uint32_t BoxStyle(int type, uint16_t buttons) {
  // The parts use separate bits, so type 3 with Yes and No gives 0x20 | 4 = 0x24.
  return IconStyle(type) | ButtonStyle(buttons);
}

std::string BoxCaption(const std::string& caption, int type) {
  if (!caption.empty()) return caption;
  // The range test guards the table index; other types get an empty caption.
  return type >= 0 && type < 5 ? TypeCaptions[type] : "";
}

}  // namespace Sdialogs
