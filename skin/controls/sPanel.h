// The skinned panels' decisions, free of windows: the client inset their
// caption and children keep, the section that follows a change of the outer
// bevel, the colour an uncached panel fills with and where its caption goes.
#pragma once

#include <string>
#include <vector>

#include "classlib/rtl/Raster.h"
#include "classlib/rtl/Strings.h"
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

// Colour swatch panels ----------------------------------------------------

struct TacSwatchGrid {
  // Swatches a row or a column may hold: the grid's cells stay countable
  // and each gets a record and a string.
  static constexpr Integer MaxSide = 256;
  static Integer Bounded(Integer Count) { return Count < 0 ? 0 : Count > MaxSide ? MaxSide : Count; }
  Integer ColCount = 5, RowCount = 2;
  Integer ItemWidth = 21, ItemHeight = 21;
  // Between swatches and round the grid.
  Integer ItemMargin = 6;
  Integer Cells() const { return Bounded(ColCount) * Bounded(RowCount); }
};

struct TacSwatch {
  Integer Index = 0;
  TColor Color = 0;
  TRect R;
  bool Selected = false;
};

// The swatch of row r, column c.
TRect SwatchRect(const TacSwatchGrid& G, Integer Row, Integer Col);
// The colour a swatch string names: its first word (up to a blank, CR or
// LF) as hexadecimal red, green, blue; black when it is not hexadecimal.
TColor SwatchColor(const std::string& Text);
// One record per cell, row by row; cells without a string get white and
// the string "FFFFFF" is appended for them.
std::vector<TacSwatch> GenerateSwatches(TStrings& Colors, const TacSwatchGrid& G, Integer ItemIndex);
// The first swatch whose rectangle grown by the margin holds P (a point in
// a gap goes to the lower index); -1 for none.
Integer SwatchAt(const std::vector<TacSwatch>& Swatches, Integer Margin, TPoint P);
// An index that names no cell becomes -1.
Integer CellOrNone(Integer Index, Integer Cells);

}  // namespace Spanel
