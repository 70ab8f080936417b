// Decisions of the class-library tool bar's wrapper, free of windows: a
// button's paint state, the caption and drop-down arrow places inside a
// button's picture, where the button's background lies in the bar's
// cache, the four frame strips round the client and which buttons a mouse
// move repaints.
#pragma once

#include <array>
#include <vector>

#include "classlib/rtl/System.h"

namespace Actoolbarvclwnd {

// The custom-draw state of a button, and what the button says of itself.
struct TacButtonFacts {
  bool NoState = false;  // the state is empty or holds only "disabled"
  bool SelectedOrChecked = false;
  bool Marked = false;
  bool Indeterminate = false;
};
// 0 normal, 1 hot, 2 pressed.
Integer ButtonState(const TacButtonFacts& F);

// The caption's box inside a button's picture.
struct TacCaptionInput {
  Integer ButtonWidth = 0, ButtonHeight = 0;
  bool DropDown = false;
  Integer ArrowSpace = 0;  // SM_CXVSCROLL - 2 for a drop-down button
  bool List = false;
  bool HasImage = false;  // the bar has Images and the button an index of 0 or more
  Integer ImagesWidth = 0, ImagesHeight = 0;
  bool HasImages = false;  // the bar has Images at all
  Integer TextWidth = 0;   // of the caption
  Integer TextHeight = 0;  // of "A"
  Integer State = 0;
};
// The part of the button left of its drop-down arrow.
Integer ButtonPartWidth(Integer ButtonWidth, bool DropDown, Integer ArrowSpace);
TRect CaptionRect(const TacCaptionInput& In);

// The button's background offset in the bar's cache, before its own place
// is added: each edge drawn on the left (top) and twice the border width.
// Edges counts EdgeInner and EdgeOuter that are not esNone.
TPoint BackgroundOffset(bool EdgeLeft, bool EdgeTop, Integer Edges, Integer BorderWidth);

// The drop-down arrow: its state (2 open or down, 1 hot, else 0) and its
// top-left inside the button for an arrow image of W x H.
Integer ArrowState(bool Dropped, bool HasMenu, bool Down, bool Hot);
TPoint ArrowPoint(Integer ArrowSpace, Integer W, Integer H, Integer PartWidth, Integer BarButtonHeight);

// The frame round the client CR (window coordinates) of a W x H bar: top,
// left, bottom, right, each copied from the same place of the cache.
std::array<TRect, 4> FrameStrips(const TRect& CR, Integer W, Integer H);
// The client covers the whole bar: no frame to paint.
bool NoFrame(const TRect& CR, Integer W, Integer H);

// The hot button of a non-flat bar after the mouse moved onto button
// Index (-1 none): the buttons to repaint, old first; empty when nothing
// changes. Down buttons are not repainted.
struct TacHotMove {
  Integer NewHot;
  std::vector<Integer> Repaint;
};
TacHotMove HotMove(Integer Hot, Integer Index, bool IndexEnabled, bool OldDown, bool NewDown);

}  // namespace Actoolbarvclwnd
