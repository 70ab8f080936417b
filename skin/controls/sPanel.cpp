/*
 * Computes panel geometry, fill colours and swatch grids from its arguments alone, keeping no
 * state between calls. GenerateSwatches builds the records through SwatchRect and SwatchColor and
 * may lengthen the caller's string list. SwatchAt searches those records, so they must be
 * generated again after the grid changes.
 */
#include "skin/controls/sPanel.h"

#include "skin/core/Acntutils.h"
#include "skin/graphics/sGraphUtils.h"

namespace Spanel {

namespace {

const char* LookOf(TacBevel b) {
  switch (b) {
    case bevNone:
      return "CHECKBOX";
    case bevLowered:
      return "PANEL_LOW";
    case bevRaised:
      return "PANEL";
    // bevSpace has no look, so a change to or from it leaves the section alone.
    default:
      return nullptr;
  }
}

}  // namespace

Integer ClientInset(Integer borderWidth, Integer bevelWidth, TacBevel inner, TacBevel outer) {
  return borderWidth + bevelWidth * ((inner != bevNone ? 1 : 0) + (outer != bevNone ? 1 : 0));
}

std::string SectionAfterBevel(const std::string& section, TacBevel from, TacBevel to) {
  const char* was = LookOf(from);
  const char* now = LookOf(to);
  if (!was || !now || section != was) return section;
  return now;
}

TColor UncachedFill(Integer transparency, TColor own, TColor parentFill) {
  if (transparency <= 0) return own;
  if (transparency >= 100) return parentFill;
  // The early returns keep this factor strictly between 0 and 1; transparency 25 passes 0.25.
  return Sgraphutils::MixColors(parentFill, own, double(transparency) / 100.0);
}

Integer CaptionTop(Integer rectHeight, Integer textHeight, Integer borderWidth) {
  // Text taller than the rectangle starts above it: heights 10 and 16 with border 2 give -1.
  return (rectHeight - textHeight) / 2 + borderWidth;
}

TRect SwatchRect(const TacSwatchGrid& G, Integer Row, Integer Col) {
  // With the default sizes column 2 starts at (21 + 6) * 2 + 6 = 60.
  const Integer left = (G.ItemWidth + G.ItemMargin) * Col + G.ItemMargin;
  const Integer top = (G.ItemHeight + G.ItemMargin) * Row + G.ItemMargin;
  return Rect(left, top, left + G.ItemWidth, top + G.ItemHeight);
}

TColor SwatchColor(const std::string& Text) {
  // Without a separator the search yields npos and substr keeps the whole string.
  const std::string word = Text.substr(0, Text.find_first_of(" \r\n"));
  return TColor(Sgraphutils::SwapInteger(uint32_t(Acntutils::HexToInt(word))));
}

std::vector<TacSwatch> GenerateSwatches(TStrings& Colors, const TacSwatchGrid& G, Integer ItemIndex) {
  std::vector<TacSwatch> out;
  out.reserve(size_t(G.Cells()));
  Integer i = 0;
  for (Integer r = 0; r < TacSwatchGrid::Bounded(G.RowCount); ++r)
    for (Integer c = 0; c < TacSwatchGrid::Bounded(G.ColCount); ++c, ++i) {
      TacSwatch s;
      s.Index = i;
      if (i < Colors.Count()) {
        s.Color = SwatchColor(Colors[i]);
      } else {
        s.Color = clWhite;
        // Padding keeps string i matched to cell i: 3 strings and 10 cells append seven.
        Colors.Add("FFFFFF");
      }
      s.R = SwatchRect(G, r, c);
      s.Selected = i == ItemIndex;
      out.push_back(s);
    }
  return out;
}

Integer SwatchAt(const std::vector<TacSwatch>& Swatches, Integer Margin, TPoint P) {
  for (const TacSwatch& s : Swatches) {
    // With the defaults, columns 0 and 1 grow to 0..33 and 27..60, so x = 30 matches both and the
    // earlier record wins.
    const TRect g = Rect(s.R.Left - Margin, s.R.Top - Margin, s.R.Right + Margin, s.R.Bottom + Margin);
    if (g.Contains(P)) return s.Index;
  }
  return -1;
}

Integer CellOrNone(Integer Index, Integer Cells) {
  return Index >= 0 && Index < Cells ? Index : -1;
}

}  // namespace Spanel
