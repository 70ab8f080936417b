// The skinned panels' decisions, free of windows: the client inset their
// caption and children keep, the section that follows a change of the outer
// bevel, the colour an uncached panel fills with and where its caption goes.
#pragma once

#include <string>

#include "classlib/rtl/Raster.h"
#include "classlib/rtl/System.h"

namespace Spanel {

// The class library's bevel cuts, in its order.
enum TacBevel { bevNone, bevLowered, bevRaised, bevSpace };

// BorderWidth + BevelWidth for each of the two bevels that is not none.
Integer ClientInset(Integer borderWidth, Integer bevelWidth, TacBevel inner, TacBevel outer);

// The section after the outer bevel went from `from` to `to`: the three
// default looks (no bevel "CHECKBOX", lowered "PANEL_LOW", raised "PANEL")
// follow each other; any other section (or a section not matching `from`)
// stays.
std::string SectionAfterBevel(const std::string& section, TacBevel from, TacBevel to);

// The fill of an uncached panel without a see-through cache answer:
// transparency 0 its own colour, 100 the parent's, between them mixed.
TColor UncachedFill(Integer transparency, TColor own, TColor parentFill);

// The caption's rows: centred in a rectangle of the given height, moved down
// by the border width.
Integer CaptionTop(Integer rectHeight, Integer textHeight, Integer borderWidth);

}  // namespace Spanel
