/*
 * Chooses the tab control's frame section and display area and steps its hot tab, all from plain
 * values. The hot-tab functions take the old hot index and return the new one with the tabs to
 * repaint. The caller must store Hot and pass it to the next step.
 */
#include "skin/composite/sTabControl.h"

#include <algorithm>

namespace Stabcontrol {

std::string FrameSection(const std::string& Section, Integer Position,
                         const std::function<bool(const std::string&)>& Has) {
  if (Section != "PAGECONTROL") return Section;
  static const char* const names[] = {"PAGECONTROL", "PAGECONTROLBOTTOM", "PAGECONTROLLEFT",
                                      "PAGECONTROLRIGHT"};
  const std::string name = names[std::clamp<Integer>(Position, 0, 3)];
  return Has && Has(name) ? name : Section;
}

TRect ClRect(const TRect& Adjusted) {
  return Rect(Adjusted.Left, Adjusted.Top + 2, Adjusted.Right, Adjusted.Bottom);
}

bool Tracking(bool HotTrack, bool TabsStyle) {
  return HotTrack || !TabsStyle;
}

TacHotStep MoveInside(Integer Hot, Integer Under, Integer Selected, bool HotTrack) {
  TacHotStep s;
  s.Hot = Hot;
  if (Under == Hot) return s;
  if (Hot >= 0 && HotTrack) s.Normal = Hot;
  s.Hot = Under;
  if (Under >= 0 && HotTrack && Under != Selected) s.HotTab = Under;
  // The selected tab does not count as hot: Hot 2, Under 0 and Selected 0 with HotTrack give
  // Normal 2, HotTab -1 and Hot -1.
  if (Under >= 0 && Under == Selected) s.Hot = -1;
  return s;
}

TacHotStep MoveOutside(Integer Hot) {
  TacHotStep s;
  if (Hot >= 0) s.Normal = Hot;
  return s;
}

TacHotStep Leave(Integer Hot, Integer Selected) {
  TacHotStep s;
  if (Hot >= 0 && Hot != Selected) s.Normal = Hot;
  return s;
}

}  // namespace Stabcontrol
