// Layout and state decisions of the combo-box wrapper, free of windows:
// where the drop-down button sits, where its arrow goes, which state it
// shows, where the text of a printed combo goes and how tall a simple
// combo's cache is.
#pragma once

#include <cstdint>
#include <string>

#include "classlib/rtl/System.h"

namespace Accombownd {

// Style bits of a combo box (GWL_STYLE & 3): 1 simple, 2 drop-down,
// 3 drop-down list.
bool IsSimple(uint32_t Style);
bool IsDropDownList(uint32_t Style);
// The list of a drop-down combo is a popup; a simple combo's stays.
bool HasButton(uint32_t Style);

// The button in window coordinates: ScrollWidth (SM_CXVSCROLL) wide when the
// combo drops down, else empty; at the left edge for right-to-left
// reading (WS_EX_RTLREADING), else at the right; 2 pixels inside the frame.
TRect ButtonRect(Integer Width, Integer Height, uint32_t Style, uint32_t ExStyle, Integer ScrollWidth);

// Height of one frame of the arrow image (frames stacked: mask type + 1);
// 16 without an image.
Integer ButtonHeight(bool HasArrow, Integer ImageHeight, Integer MaskType);
// Top-left of the arrow: centred across the button, centred down the window
// by ButtonHeight.
TPoint ArrowPos(const TRect& Button, Integer WindowHeight, Integer ArrowFrameWidth, Integer ArrowHeight);

// 2 while the drop-down list is shown, 1 when the combo is active or hot,
// else 0.
Integer ButtonState(bool ListVisible, bool Active, bool Hot);

// Where a printed combo's text goes: between the frame and the button.
TRect TextRect(Integer Width, Integer Height, const TRect& Button, bool RtlReading);

// The cache of a simple combo: one edit line and its frame.
TSize SimpleCacheSize(Integer Width, Integer ItemHeight);

// The part of a simple combo below its permanent list, in the combo's
// window coordinates: combo-wide, from the list's bottom down; empty when
// the list reaches the combo's bottom.
TRect SimpleStrip(Integer ComboWidth, Integer ComboHeight, Integer ListBottom);

// A printed drop-down list gets the skinned 1-pixel ring only when it has
// items, no press on its emulated bars is under way and the combo is not
// tracking a drag over it (the list then paints its own frame).
bool ListPrintGetsFrame(bool HasItems, bool BarPressed, bool Tracking);

// The foreign combo edit: the button shows unless its published "Style"
// names a style without a drop-down (empty: no such property).
bool ForeignShowsButton(const std::string& StyleName);

// A combo box that is the inner part of an extended combo ("comboboxex32")
// is the window that shows the frame, the button and the list; the
// extended combo's own wrapper then paints nothing over it.
bool IsExComboClass(const std::string& ClassName);

}  // namespace Accombownd
