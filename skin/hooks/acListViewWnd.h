// Layout and state decisions of the list-view wrapper and its column
// header, free of windows: the view style, the state of a column, the
// header section under a point, where a column's caption, image and sort
// arrow go, the empty area right of the columns, and how far a dragged
// emulated thumb scrolls the list.
#pragma once

#include <cstdint>
#include <vector>

#include "classlib/rtl/System.h"

namespace Aclistviewwnd {

// 0 icon, 1 small icon, 2 list, 3 report, from the list's LVM_GETVIEW
// answer (0 icon, 1 details, 2 small icon, 3 list, 4 tile).
Integer ViewStyleOf(intptr_t LvView);

// 2 pressed; 1 hot while nothing is pressed; else 0.
Integer ColumnState(Integer Index, Integer DownColumn, Integer HotColumn);

// The display position whose section contains P, -2 when none.
Integer PositionAt(const std::vector<TRect>& SectionRects, TPoint P);

// The area right of the last section, empty when the sections fill the
// header.
TRect EmptyArea(const std::vector<TRect>& SectionRects, Integer HeaderWidth, Integer HeaderHeight);

// Sum of the column widths, stopping (without adding) at the first whose
// magnitude exceeds 999999.
Integer AllColWidth(const std::vector<Integer>& Widths);

// The sort arrow a header item format asks for (HDF_SORTDOWN 0x200 wins).
enum class TacSortArrow : uint8_t { None, Down, Up };
TacSortArrow SortArrowOf(uint32_t Format);
// The box the system's sort arrow is centred in where the skin has no glyph.
inline constexpr Integer SystemArrowWidth = 9, SystemArrowHeight = 5;

struct TacHeaderItemFacts {
  Integer Width = 0, Height = 0;  // the section
  uint32_t Format = 0;            // HDF_* of the item
  Integer TextWidth = 0;          // the caption as measured
  Integer ImageOffset = 0;        // image width + 4 when an image goes left of the caption
  Integer ArrowWidth = 0;         // arrow image width (0: no arrow)
  Integer ArrowHeight = 0;
  bool Pressed = false;
};
struct TacHeaderItemLayout {
  TRect Text;    // the caption's rectangle
  TPoint Arrow;  // top-left of the sort arrow
  TPoint Image;  // top-left of the image, given its height
};
// The caption box is the text width + 5, aligned by the format's low bits
// (0 left, 1 right, 2 centre) inside the section shrunk by 4 across and 1
// down; the arrow 6 pixels right of the caption box; a pressed item's
// caption and image one pixel right and down.
TacHeaderItemLayout HeaderItemLayout(const TacHeaderItemFacts& F, Integer ImageHeight);

// The thumb position a SB_THUMBTRACK carries: lParam when not 0, else the
// high word of wParam.
Integer ThumbPos(uintptr_t WParam, intptr_t LParam);
// Pixels the list scrolls for a dragged thumb: whole items (the item's width
// in list view across, its height in report view down), nothing when the
// position did not change.
Integer ThumbScrollDelta(bool Vertical, Integer Pos, Integer LastPos, Integer ViewStyle, Integer ItemExtent);

}  // namespace Aclistviewwnd
