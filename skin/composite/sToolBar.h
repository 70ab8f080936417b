// The skinned tool bar's decisions, free of windows: the client's offset
// inside the bar's skin background, the strips of a cache that only grew
// or shrank, and the bar of a divider. A button's state, caption box,
// background offset, drop-down arrow, frame strips and hot tracking are the
// class-library tool bar wrapper's (Actoolbarvclwnd), which paints the same
// way.
#pragma once

#include "classlib/rtl/System.h"

namespace Stoolbar {

// Offset of the client along one axis: (1 for an edge on that side, plus
// the border width) for each of the inner and outer edges that is drawn.
Integer ClientOffset(bool Edge, Integer BorderWidth, Integer Edges);

// The part of a cache of the old width (height) to paint again for the new
// one: from the smaller of the two less the border image's right (bottom)
// width to the new size; nothing when the size is the same, or when a
// gradient over the whole control repaints it anyway.
TRect StripH(Integer CacheW, Integer W, Integer H, Integer RightBorder, bool WholeGradient);
TRect StripV(Integer CacheH, Integer W, Integer H, Integer BottomBorder, bool WholeGradient);

// The divider's bar inside a divider button of W x H.
TRect DividerBar(Integer W, Integer H);

}  // namespace Stoolbar
