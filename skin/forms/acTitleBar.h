// The title bar's decisions without windows: the size of an item from its
// content (UpdateSize), the places of the items in the room the title
// layout gives the bar (CalcSizes), the section an item takes by its style,
// the drawing order of the items and the pixels of the built-in menu-button
// picture. The window side (acTitleBarWin) fills the facts and measures the
// texts through the measurer it passes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "classlib/rtl/System.h"

enum TacItemAlign : uint8_t { tbaLeft, tbaRight, tbaCenter, tbaCenterInSpace };
enum TacBtnStyle : uint8_t { bsButton, bsMenu, bsTab, bsSpacing, bsInfo };

namespace Actitlebar {

// Item states: normal, hot, pressed.
inline constexpr int32_t StNormal = 0, StHot = 1, StPressed = 2;

// The extra horizontal margin of an item on each side.
int32_t IntXMargin(TacBtnStyle style);

// What the size of one item is made of.
struct TacSizeInput {
  TacBtnStyle Style = bsButton;
  int32_t ItemsMargin = 3;  // the bar's
  int32_t Spacing = 4;      // between image and caption
  TSize Image;              // the image of the list, or one glyph; (0, 0) for none
  std::string Caption;
  bool HasDropdown = false;  // a drop-down menu is set
};
// Text extents: the caption in the item's font, the arrow character of the
// drop-down menus (asked only when needed).
struct TacMeasurer {
  std::function<TSize(const std::string&)> Caption;
  std::function<int32_t()> ArrowWidth;
};
struct TacSize {
  TSize Content;        // the item's ContentExtent
  bool Resize = false;  // Width and Height below apply
  int32_t Width = 0;
  int32_t Height = 0;
};
// UpdateSize of a visible item (NoResize: the size is only measured).
TacSize UpdateSize(const TacSizeInput& in, bool noResize, const TacMeasurer& measure);

// The room the caption's text keeps on either side within its stretch.
constexpr int32_t kCaptionPadding = 8;

// One item as CalcSizes sees it.
struct TacLayoutItem {
  bool Visible = true;
  TacItemAlign Align = tbaLeft;
  TacBtnStyle Style = bsButton;
  int32_t Width = 22;
  int32_t Height = 18;
  TRect ItemRect;  // set for visible items
};
struct TacBarSums {
  int32_t LeftItemsWidth = 0, RightItemsWidth = 0, CenterItemsWidth = 0, SpaceItemsWidth = 0;
  // Where the caption may go: between the groups, clear of every item.
  int32_t TextLeft = 0, TextRight = 0;
  friend bool operator==(const TacBarSums&, const TacBarSums&) = default;
};
// Places the visible items in barRect: the left group from the left, the
// right group ending at the right, centred items on the title up to
// buttonsRight, in-space items between the left and right groups. No item
// covers another: one without room gets an empty rectangle (not drawn, not
// hit); an item is at most as tall as the bar. When the caption's stretch
// would be narrower than captionRoom, the in-space and then the centred
// group are left out.
TacBarSums CalcSizes(std::vector<TacLayoutItem>& items, const TRect& barRect, int32_t barMiddleY,
                     int32_t buttonsRight, int32_t captionRoom = 0);

// The section names an item tries in turn: its own, then by style, then the
// last resort ("TOOLBUTTON" for buttons, "TABTOP" for tabs); empty names
// are skipped by the caller.
struct TacSectionNames {
  const char* ByStyle = "";
  const char* Fallback = "";
};
TacSectionNames SectionNames(TacBtnStyle style);

// The order items are painted in: from the last to the first, the tabs that
// are down in a second pass so that they lie over their neighbours.
struct TacPaintFacts {
  bool Visible = true;
  bool DownTab = false;
  TRect ItemRect;
};
std::vector<int32_t> PaintOrder(const std::vector<TacPaintFacts>& items, int32_t captionWidth);

// The state an item shows: pressed while its menu is open or it is down.
int32_t ShownState(int32_t state, bool menuDropped, bool down);

// A pixel of the built-in menu-button picture made 32-bit: the key colour
// 0xFF00FF stays; any other gets alpha 255 - its stored alpha and its colour
// bytes multiplied by that alpha. Pixels are 0xAARRGGBB.
uint32_t MenuButtonPixel(uint32_t stored);

// The third of the three-state menu-button picture for a state.
TRect MenuButtonSource(int32_t pictureWidth, int32_t pictureHeight, int32_t state);

// lParam of the WM_MOUSELEAVE an item that goes while hot sends its form:
// the title forgets its hot element wherever the pointer is.
inline constexpr int32_t LeaveForgetsHot = 1;

// The hit code of item i and back.
int32_t ItemCode(int32_t index);
int32_t ItemIndexOfCode(int32_t code);  // -1 outside 2000 .. 2255

// A title hint (of a title button or an item) fades in when it is short
// (under 100 characters) and the system both animates and fades tooltips.
bool FadesTitleHint(size_t hintLength, bool toolTipAnimation, bool toolTipFade);

}  // namespace Actitlebar
