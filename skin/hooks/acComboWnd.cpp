/*
 * Works out where the parts of a skinned combo box go and which state they show, as plain
 * arithmetic on sizes, style bits and flags that the caller has already read; nothing is kept
 * between calls.
 */
#include "skin/hooks/acComboWnd.h"

#include <algorithm>
#include <cctype>

namespace Accombownd {

namespace {
constexpr uint32_t kExRtlReading = 0x2000;
}  // namespace

bool IsSimple(uint32_t Style) {
  return (Style & 3) == 1;
}

bool IsDropDownList(uint32_t Style) {
  return (Style & 3) == 3;
}

// Bit 2 is set in styles 2 and 3 and clear in style 1, so one test covers both drop-down kinds.
bool HasButton(uint32_t Style) {
  return (Style & 2) != 0;
}

// For 100 x 22, style 3, a scroll width of 17 and no right-to-left bit, left is 100 - 17 - 2 = 81
// and the result (81, 2, 98, 20).
TRect ButtonRect(Integer Width, Integer Height, uint32_t Style, uint32_t ExStyle, Integer ScrollWidth) {
  const Integer b = HasButton(Style) ? ScrollWidth : 0;
  const Integer left = (ExStyle & kExRtlReading) ? 2 : Width - b - 2;
  return Rect(left, 2, left + b, Height - 2);
}

Integer ButtonHeight(bool HasArrow, Integer ImageHeight, Integer MaskType) {
  if (!HasArrow) return 16;
  return ImageHeight / (MaskType + 1);
}

TPoint ArrowPos(const TRect& Button, Integer WindowHeight, Integer ArrowFrameWidth, Integer ArrowHeight) {
  return Point(Button.Left + (Button.Width() - ArrowFrameWidth) / 2, (WindowHeight - ArrowHeight) / 2);
}

Integer ButtonState(bool ListVisible, bool Active, bool Hot) {
  if (ListVisible) return 2;
  return Active || Hot ? 1 : 0;
}

TRect TextRect(Integer Width, Integer Height, const TRect& Button, bool RtlReading) {
  if (RtlReading) return Rect(Button.Right, 3, Width - 3, Height - 3);
  return Rect(3, 3, Button.Left, Height - 3);
}

TSize SimpleCacheSize(Integer Width, Integer ItemHeight) {
  return TSize{Width, ItemHeight + 8};
}

// A negative ListBottom counts as 0, so the strip cannot start above the combo.
TRect SimpleStrip(Integer ComboWidth, Integer ComboHeight, Integer ListBottom) {
  const Integer top = std::max<Integer>(ListBottom, 0);
  if (ComboWidth <= 0 || top >= ComboHeight) return Rect(0, 0, 0, 0);
  return Rect(0, top, ComboWidth, ComboHeight);
}

bool ListPrintGetsFrame(bool HasItems, bool BarPressed, bool Tracking) {
  return HasItems && !BarPressed && !Tracking;
}

bool ForeignShowsButton(const std::string& StyleName) {
  return StyleName.empty() || StyleName == "csDropDown" || StyleName == "csDropDownList";
}

bool IsExComboClass(const std::string& ClassName) {
  std::string c = ClassName;
  // The cast matters: tolower is undefined for negative char values.
  for (char& ch : c) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return c == "comboboxex32";
}

}  // namespace Accombownd
