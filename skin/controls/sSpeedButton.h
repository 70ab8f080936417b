// The skinned speed button's decisions, free of windows: its state and the
// drop-down arrow part's, where caption and glyph go for every layout and
// alignment (the caption's size comes measured from outside), the width its
// tool-button style takes, and the geometry of its unskinned painting.
#pragma once

#include <cstdint>

#include "classlib/rtl/System.h"

namespace Sspeedbutton {

// In the order of the class library's TButtonLayout and TAlignment.
enum TacGlyphLayout : uint8_t { glGlyphLeft, glGlyphRight, glGlyphTop, glGlyphBottom };
enum TacTextAlign : uint8_t { txLeftJustify, txRightJustify, txCenter };

// The width of the drop-down arrow part at the right.
inline constexpr Integer DropDownWidth = 16;

// 16 for a drop-down button, else 0.
Integer ArrowWidth(bool dropDown);
// 0 for a negative margin, else the margin plus 3.
Integer GenMargin(Integer margin);
// One glyph's size: from the bitmap glyph when it has a width, else from
// the image list when it holds the image, else 0.
Integer GlyphWidth(Integer bitmapWidth, Integer numGlyphs, bool listHoldsImage, Integer listWidth);
Integer GlyphHeight(Integer bitmapHeight, bool listHoldsImage, Integer listHeight);

// 0 normal, 1 hot, 2 pressed.
Integer CurrentState(bool downOrExclusive, bool active);
// The arrow part of a drop-down button, whose state the main part shares.
Integer DropDownPartState(bool droppedDown, bool down, bool downOrExclusive, bool hot);

// What the layout needs.
struct TacSpeedFacts {
  Integer Width = 23, Height = 22;
  Integer ArrowWidth = 0;
  TacGlyphLayout Layout = glGlyphLeft;
  TacTextAlign Alignment = txCenter;
  Integer Margin = -1;
  Integer Spacing = 4;
  Integer GlyphWidth = 0, GlyphHeight = 0;
  bool ShowCaption = true;
  bool HasCaption = false;  // a non-empty caption
  Integer TextOffset = 0;
  bool Pressed = false;  // state 2
  bool Reflected = false;
};

// The width the caption is measured in (DT_WORDBREAK).
Integer TextWidth(const TacSpeedFacts& f);
// text: the measured caption.
TRect CaptionRect(const TacSpeedFacts& f, TSize text);
TRect ImgRect(const TacSpeedFacts& f, TSize text);

// DrawText flags of the caption without the alignment's and reading order's.
inline constexpr uint32_t CaptionFlags = 0x40 | 0x10;           // DT_EXPANDTABS | DT_WORDBREAK
inline constexpr uint32_t MeasureFlags = 0x400 | CaptionFlags;  // | DT_CALCRECT

// The width after a change of ButtonStyle (the arrow part added or taken).
Integer WidthForStyle(Integer width, bool wasDropDown, bool isDropDown);

// The 2-pixel line of a divider: at half the width less one, full height.
TRect DividerRect(Integer width, Integer height);

// The unskinned drop-down triangle (5 wide, 5 high) in the arrow part.
struct TacTriangle {
  TPoint P[3];
};
TacTriangle ArrowTriangle(const TRect& part, bool pushed);

// The class library's button state as the unskinned painting settles it
// (0 up, 1 disabled, 2 down, 3 exclusive, as TButtonState).
Integer SettledState(bool enabled, Integer state, bool down, Integer groupIndex);

// The unskinned face of a flat button.
enum class TacFlatEdge : uint8_t { None, Sunken, Raised };
struct TacFlatFace {
  TacFlatEdge Edge = TacFlatEdge::None;
  bool Middle = false;  // the edge fills its centre
  bool Fill = false;    // without an edge: filled with Color
};
TacFlatFace FlatFace(bool pushed, bool mouseIn, bool disabled, bool designing, bool transparent);

// The parent's clip box does not show the whole button.
bool HalfVisible(bool movedRepaint, bool clipEmpty, const TRect& clip, const TRect& bounds);

// A press opens the drop-down menu: left button on an enabled drop-down
// button with a menu, on the arrow part or without a click handler.
bool OpensMenu(bool leftButton, bool enabled, bool dropDown, bool hasMenu, Integer x, Integer width,
               bool hasOnClick);

// Frames a new fade takes over from a running one (1 when none runs).
Integer FramesOwed(bool running, Integer iterations, Integer level);

}  // namespace Sspeedbutton
