// The group box's and radio group's decisions, free of windows: the band
// the caption sits in over the frame's top edge, the frame's top, and where
// the radio group puts its buttons.
#pragma once

#include "classlib/rtl/System.h"

namespace Sgroupbox {

// Where the caption band sits.
enum TsCaptionLayout { clTopLeft, clTopCenter, clTopRight };

struct TacBandFacts {
  bool Skinned = true;
  Integer Width = 0;
  Integer TextHeight = 0;  // TextHeight of the box (at least 6)
  Integer TextWidth = 0;   // the caption's width in the box's font
  Integer CaptionWidth = 0;
  Integer CaptionYOffset = 0;
  Integer MarginLeft = 2, MarginTop = 0, MarginRight = 2, MarginBottom = 0;
  TsCaptionLayout Layout = clTopLeft;
  bool RightToLeft = false;
  Integer BevelWidth = 1;
};

// The box's text height from the height of "W" in its font.
Integer TextHeight(Integer heightOfW);

// The caption band in the box's coordinates.
TRect CaptionRect(const TacBandFacts& f);

// Where the frame starts: at the band's middle, at 0 when the band is
// lifted by a negative offset.
Integer FrameTop(Integer captionYOffset, Integer bandHeight);

// Columns are kept within 1 .. 16.
Integer ClampColumns(Integer value);

// An item index names a button or none (-1).
Integer ClampItemIndex(Integer value, Integer buttonCount);

struct TacGroupLayout {
  Integer Count = 0;
  Integer Columns = 1;
  Integer Width = 0, Height = 0;  // the group's
  Integer FontHeight = 0;         // tmHeight of the group's font
};

// Button i's place: W x B at (left, top). A right-to-left button keeps its
// present width (ButtonWidth) at the right of its column.
TRect GroupButtonRect(const TacGroupLayout& g, Integer i, bool rightToLeft = false, Integer buttonWidth = 0);

}  // namespace Sgroupbox
