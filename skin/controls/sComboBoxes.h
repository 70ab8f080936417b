// The extended and colour combo boxes' decisions, free of windows: where
// the extended box's button, edit part and item parts lie, which section an
// item is drawn on, what a read-only box swallows; the colour box's list
// (built from the class library's colour table), its names, which item a
// colour selects and where its swatches lie.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "classlib/rtl/Raster.h"
#include "classlib/rtl/System.h"

namespace Scomboboxes {

// The class library's extended combo box styles, in their order.
enum class TacExStyle : uint8_t { DropDown, Simple, DropDownList };

// The frame's width.
inline constexpr Integer BrdWidth = 2;

// The drop-down button: exactly the scroll bar's width (one pixel narrower
// than the plain combo box's), none for a simple box or with the button
// hidden; at the left for right-to-left alignment.
TRect ButtonRect(Integer width, Integer height, TacExStyle s, bool showButton, bool rightToLeft,
                 Integer scrollWidth);
// Where the selected item is drawn in the cache: inside the 3-pixel frame
// up to a pixel before the button (after it for right-to-left alignment).
TRect EditPartRect(Integer width, Integer height, const TRect& button, bool rightToLeft);
// A simple box's cache covers its edit: down to the list's top when the
// list is known (listTop < 0 when not), else the item height plus 8.
Integer SimpleCacheHeight(Integer listTop, Integer itemHeight);

// Item states as the items are drawn with.
inline constexpr uint32_t stSelected = 0x1, stDisabled = 0x4, stFocused = 0x10, stEdit = 0x1000;
// From a draw-item record's ODS_ bits: the combo-box edit, focus, selected
// or hot-light, disabled.
uint32_t ItemState(uint32_t odsBits);
// The edit part in the cache: highlighted (selected and focused) while the
// box holds the focus as a drop-down list that is enabled.
uint32_t EditPartState(bool focused, TacExStyle s, bool enabled);

// The section an item is drawn on.
enum class TacItemSection : uint8_t { Selection, Own, Edit };
TacItemSection ItemSection(uint32_t state, TacExStyle s);

// Where an item's parts lie in a bitmap of the item's size.
struct TacItemLayout {
  TRect Work;        // after the indent strip, 2 pixels in on each side
  bool Empty;        // nothing left after the indent: nothing more is drawn
  Integer Strip;     // width of the indent strip (filled with the fill colour)
  TRect Image;       // the image cell (empty without images)
  Integer TextLeft;  // where the text starts
};
// indent < 0 or the edit part: no strip.
TacItemLayout ItemLayout(Integer width, Integer height, Integer indent, bool editPart, Integer imageWidth);
// Where an image of height imageHeight stands in its cell.
TPoint ImagePos(const TRect& cell, Integer imageHeight);
// A drop-down box's selection box behind the text: from the work area's
// left (after the image and 2 pixels when there are images), the text's
// width plus 8.
TRect SelectionBox(const TRect& work, Integer height, Integer imageWidth, Integer textWidth);

// DrawText flags of an item, and of the edit part's text of a drop-down box
// (bottom instead of centred).
inline constexpr uint32_t ItemTextFlags = 0x964;
inline constexpr uint32_t EditTextFlags = 0x968;

// A read-only box swallows key messages of these virtual keys: space to the
// arrows (32-40), the 9 key (57, the only digit) and letters (65-90); F4 is
// left alone.
bool ReadOnlyKeySwallowed(uint32_t key);
// ... and answers 1 to these notifications: selection change, edit change
// and drop-down.
bool ReadOnlyNotification(uint32_t code);

// ---------------------------------------------------------------------------
// The colour box.

enum TsColorBoxStyles : uint8_t {
  cbStandardColors,
  cbExtendedColors,
  cbSystemColors,
  cbIncludeNone,
  cbIncludeDefault,
  cbCustomColor,
  cbPrettyNames,
  cbCustomColors,
  cbSavedColors,
};
using TsColorBoxStyle = uint16_t;  // a set of TsColorBoxStyles
constexpr TsColorBoxStyle CbBit(TsColorBoxStyles s) {
  return TsColorBoxStyle(1u << s);
}
inline constexpr TsColorBoxStyle DefaultColorBoxStyle =
    CbBit(cbStandardColors) | CbBit(cbExtendedColors) | CbBit(cbSystemColors);

// The special values: no colour selected.
inline constexpr TColor NoColorSelected = TColor(0xFF000000u);

// "cl" dropped, a blank before every capital once something is written,
// unless what is written is exactly "3" (cl3DDkShadow -> "3D Dk Shadow").
std::string PrettyName(const std::string& ident);

struct TacColorItem {
  std::string Name;
  TColor Value;
};
using TacColorList = std::vector<TacColorItem>;

// What the list is built from besides the style.
struct TacColorSources {
  // The class library's colours in its order: identifier and value.
  std::vector<std::pair<std::string, TColor>> Table;
  // Names through the box's OnColorName (may change the name); null: none.
  std::function<void(TColor, std::string&)> NameHook;
  // The shared dialog's custom colours ("RRGGBB"); only with it existing.
  bool HaveDialog = false;
  std::vector<std::string> Saved;
  // The custom entry's colour kept from the list being replaced.
  TColor Custom = 0;
};
// The list without the event's colours (steps 3-6 of the build).
TacColorList BuildColorList(TsColorBoxStyle style, const TacColorSources& src);

// What selecting Value does: the item selected and whether the custom
// entry (item 0) takes Value first.
struct TacColorSelect {
  Integer Index;
  bool CustomTakes;
};
TacColorSelect SelectColor(const std::vector<TColor>& colors, TColor value, bool customEntry);

// The margin is at most half the height.
Integer ClampMargin(Integer value, Integer height);
// The swatch an item would use (ColorRect).
TRect ColorRect(TRect r, bool editPart, bool showColorName, bool showButton, Integer buttonWidth,
                Integer margin);
// The swatch's place in an item bitmap of w x h and, with the name shown,
// where the text starts.
struct TacSwatch {
  TRect Swatch;
  Integer TextLeft;
};
TacSwatch SwatchLayout(Integer w, Integer h, bool editPart, bool nameShown, Integer margin);
// The swatch's frame: grey over a bright colour (a byte of its RGB above
// 128), else white when selected, else the colour itself.
TColor SwatchFrame(TColor rgb, bool selected);

}  // namespace Scomboboxes
