// The skinned combo box's decisions, free of windows: where its drop-down
// button and edit part lie, the button's state and glyph position, how high
// its cache is, what of the cache each style copies to the window, who
// paints the edit and list children, which keys a read-only box swallows,
// the measured item height and the item text flags.
#pragma once

#include <cstdint>

#include "classlib/rtl/Raster.h"
#include "classlib/rtl/System.h"

namespace Scombobox {

// The class library's combo box styles, in their order.
enum class TacComboStyle : uint8_t { DropDown, Simple, DropDownList, OwnerDrawFixed, OwnerDrawVariable };

bool IsOwnerDraw(TacComboStyle s);

// The drop-down button: the scroll bar's width plus one (one pixel wider than
// the extended combo's), none for a simple box or with the button hidden; at
// the left for right-to-left alignment. Two pixels inside the frame.
TRect ButtonRect(Integer width, Integer height, TacComboStyle s, bool showButton, bool rightToLeft,
                 Integer scrollWidth);
// The glyph's height (one image of the combo glyph mask), 16 without one.
Integer ButtonHeight(bool hasGlyph, Integer imageHeight);
// 2 while the list is dropped down, 1 active, 0 normal.
Integer ButtonState(bool dropped, bool active);
// The drop button's face: the skin's button section's, unless that is plain
// white (what a section left without a colour of its own gets) while the
// box's face is dark (white reads on it better than black): a white button
// in a dark box, so the box's face shows inside the button's frame.
bool ButtonShowsBoxFace(TColor buttonFace, bool buttonPlain, TColor boxFace);
// The glyph centred in the button across, in the window down.
TPoint GlyphPos(const TRect& button, Integer height, Integer glyphWidth, Integer buttonHeight);

// A simple box's cache covers the edit only: the item height plus 8.
Integer CacheHeight(TacComboStyle s, Integer height, Integer itemHeight);
// Where the selected item is drawn in the cache: inside the 3-pixel frame
// up to the button (beyond it for right-to-left alignment).
TRect EditPartRect(Integer width, Integer cacheHeight, const TRect& button, bool rightToLeft);
// The edit part shows selected and focused (besides combo-box edit) while the
// box has the focus and has no edit child to show it.
bool EditPartHighlighted(TacComboStyle s, bool focused);

// What of the cache goes to the window.
enum class TacComboCopy : uint8_t {
  FrameAndButton,  // the native edit child paints the text
  FrameOnly,       // a simple box: its list and edit paint themselves
  CacheHeight,     // Width x cache height
  Whole,           // Width x Height, then the canvas lets go of its DC
};
TacComboCopy CopyPlan(TacComboStyle s, bool focused);

// The edit child is in edit mode (painting natively) while the box is
// focused, enabled and not read-only.
bool EditMode(bool focused, bool enabled, bool readOnly);
// A child's WM_PAINT, WM_ERASEBKGND and WM_NCPAINT are answered without
// painting (true) while skinned, not destroying, not simple and not in edit
// mode.
bool ChildPaintSuppressed(bool skinned, bool destroying, TacComboStyle s, bool editMode);

// A read-only box swallows key-down messages of these virtual keys: space,
// page up and down, end, home and the arrows (32-40), the 9 key (57, the only
// digit), letters (65-90) and F4 (115).
bool ReadOnlyKeySwallowed(uint32_t key);

// The height of an item of a style that is not owner-drawn: the font's text
// height scaled by the scale factor (rounded as MulDiv), plus 2.
Integer MeasuredItemHeight(Integer textHeight, Integer scaleNum, Integer scaleDen);

// DrawText flags of an item: single line, tabs expanded, no clip, no prefix;
// right-aligned and right-to-left reading when so (not for user-drawn items).
inline constexpr uint32_t ItemTextBase = 0x960;
uint32_t ItemTextFlags(bool rightToLeftAlignment, bool rightToLeftReading);

}  // namespace Scombobox
