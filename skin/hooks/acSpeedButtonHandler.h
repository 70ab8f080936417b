// Layout decisions of the speed button handler, free of windows: the paint
// state of a button and where its glyph and caption go.
#pragma once

#include <functional>
#include <string>

#include "classlib/rtl/System.h"

namespace Acspeedbuttonhandler {

// The class library's TButtonLayout order.
enum TacBtnLayout { ablGlyphLeft, ablGlyphRight, ablGlyphTop, ablGlyphBottom };

// 2 down (or exclusive), 1 hot, 0 normal.
Integer CurrentState(bool DownOrExclusive, bool Active);

// What the layout needs of a button: its size, layout, margin (-1: centred)
// and spacing, its glyph's size (0 x 0: none), its caption's size (0 x 0:
// none) and its state.
struct TacBtnFacts {
  Integer Width = 0, Height = 0;
  TacBtnLayout Layout = ablGlyphLeft;
  Integer Margin = -1, Spacing = 4;
  TSize Glyph{};
  TSize Text{};
  bool HasCaption = false;
  Integer State = 0;
};
TRect ImgRect(const TacBtnFacts& F);

// The section a button asking for Wanted is painted in: Wanted when the
// skin has it, else its nearest kin the skin has (a flat button's section
// gives way to the speed button's, that to the push button's), else Wanted.
std::string KinSection(const std::string& Wanted, const std::function<bool(const std::string&)>& Has);
TRect CaptionRect(const TacBtnFacts& F);

}  // namespace Acspeedbuttonhandler
