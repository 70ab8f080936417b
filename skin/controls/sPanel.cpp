#include "skin/controls/sPanel.h"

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
  return Sgraphutils::MixColors(parentFill, own, double(transparency) / 100.0);
}

Integer CaptionTop(Integer rectHeight, Integer textHeight, Integer borderWidth) {
  return (rectHeight - textHeight) / 2 + borderWidth;
}

}  // namespace Spanel
