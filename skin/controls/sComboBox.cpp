/*
 * Pure arithmetic and yes-or-no rules for a skinned combo box, with no window or state behind
 * them. ButtonRect comes first in the layout: its result feeds both GlyphPos and EditPartRect. The
 * edit child rules build on each other in the same way, as EditMode gives the flag that
 * ChildPaintSuppressed takes.
 */
#include "skin/controls/sComboBox.h"

#include "skin/graphics/sGraphUtils.h"

namespace Scombobox {

namespace {

constexpr uint32_t kRight = 0x0002, kRtlReading = 0x20000;

bool HasEditChild(TacComboStyle s) {
  return s == TacComboStyle::DropDown || s == TacComboStyle::Simple;
}

}  // namespace

bool IsOwnerDraw(TacComboStyle s) {
  return s == TacComboStyle::OwnerDrawFixed || s == TacComboStyle::OwnerDrawVariable;
}

TRect ButtonRect(Integer width, Integer height, TacComboStyle s, bool showButton, bool rightToLeft,
                 Integer scrollWidth) {
  const Integer w = s != TacComboStyle::Simple && showButton ? scrollWidth + 1 : 0;
  // With width 100, height 21 and a scroll bar 17 wide, w is 18 and the button spans 80 to 98
  // across and 2 to 19 down. Without a button w is 0, but the empty rectangle still lies at 98 (or
  // at 2 from the right), so EditPartRect needs no separate case: the edit part then ends at 97.
  const Integer left = rightToLeft ? 2 : width - w - 2;
  return Rect(left, 2, left + w, height - 2);
}

Integer ButtonHeight(bool hasGlyph, Integer imageHeight) {
  return hasGlyph ? imageHeight : 16;
}

Integer ButtonState(bool dropped, bool active) {
  if (dropped) return 2;
  return active ? 1 : 0;
}

bool ButtonShowsBoxFace(TColor buttonFace, bool buttonPlain, TColor boxFace) {
  if (!buttonPlain || (buttonFace & 0xFFFFFF) != 0xFFFFFF) return false;
  return Sgraphutils::ColourContrast(0xFFFFFF, boxFace) > Sgraphutils::ColourContrast(0, boxFace);
}

TPoint GlyphPos(const TRect& button, Integer height, Integer glyphWidth, Integer buttonHeight) {
  return Point(button.Left + (button.Width() - glyphWidth) / 2, (height - buttonHeight) / 2);
}

Integer CacheHeight(TacComboStyle s, Integer height, Integer itemHeight) {
  return s == TacComboStyle::Simple ? itemHeight + 8 : height;
}

TRect EditPartRect(Integer width, Integer cacheHeight, const TRect& button, bool rightToLeft) {
  if (rightToLeft) return Rect(button.Right + 1, 3, width - 3, cacheHeight - 3);
  return Rect(3, 3, button.Left - 1, cacheHeight - 3);
}

bool EditPartHighlighted(TacComboStyle s, bool focused) {
  return focused && !HasEditChild(s);
}

TacComboCopy CopyPlan(TacComboStyle s, bool focused) {
  switch (s) {
    case TacComboStyle::DropDown:
      return focused ? TacComboCopy::FrameAndButton : TacComboCopy::CacheHeight;
    case TacComboStyle::Simple:
      return TacComboCopy::FrameOnly;
    default:
      return TacComboCopy::Whole;
  }
}

bool EditMode(bool focused, bool enabled, bool readOnly) {
  return focused && enabled && !readOnly;
}

bool ChildPaintSuppressed(bool skinned, bool destroying, TacComboStyle s, bool editMode) {
  return skinned && !destroying && s != TacComboStyle::Simple && !editMode;
}

bool ReadOnlyKeySwallowed(uint32_t key) {
  return (key >= 32 && key <= 40) || key == 57 || (key >= 65 && key <= 90) || key == 115;
}

Integer MeasuredItemHeight(Integer textHeight, Integer scaleNum, Integer scaleDen) {
  // A zero divisor gives 1, the -1 of MulDiv plus the usual 2 pixels.
  if (scaleDen == 0) return -1 + 2;  // MulDiv answers -1
  // MulDiv: the product in 64 bits, rounded half away from zero.
  const int64_t p = int64_t(textHeight) * scaleNum;
  const int64_t d = scaleDen;
  const bool negative = (p < 0) != (d < 0);
  const int64_t ap = p < 0 ? -p : p, ad = d < 0 ? -d : d;
  // Half the divisor is added to the magnitude before dividing: 13 scaled by 3/2 is (39 + 1) / 2 =
  // 20, so the item is 22 high.
  const int64_t q = (ap + ad / 2) / ad;
  return Integer(negative ? -q : q) + 2;
}

uint32_t ItemTextFlags(bool rightToLeftAlignment, bool rightToLeftReading) {
  uint32_t f = ItemTextBase;
  if (rightToLeftAlignment) f |= kRight;
  if (rightToLeftReading) f |= kRtlReading;
  return f;
}

}  // namespace Scombobox
