/*
 * Decides from plain facts whether a component can be skinned, where an added control goes and
 * what becomes of its item. Nothing here touches a window or keeps state: the caller gathers the
 * facts, asks, and carries out the answer. Supported filters a scan; MayAdd, AddRoute and ItemStep
 * then steer a single addition, in that order.
 */
#include "skin/forms/sCtrlAdapter.h"

namespace Sctrladapter {

std::vector<std::string> SplitNames(const std::string& Text) {
  std::vector<std::string> names;
  std::string cur;
  auto flush = [&] {
    // Line ends of either kind; class names hold no blanks, so blanks
    // around a name go and a blank line is no name (the manager's unused
    // lists hold one blank).
    const size_t b = cur.find_first_not_of(" \t");
    if (b != std::string::npos) names.push_back(cur.substr(b, cur.find_last_not_of(" \t") - b + 1));
    cur.clear();
  };
  // A \r\n pair flushes twice; the second time cur is empty and adds no name, so "TEdit\r\nTMemo"
  // gives two names.
  for (char c : Text) {
    if (c == '\r' || c == '\n')
      flush();
    else
      cur += c;
  }
  // The last name may have no line end after it.
  flush();
  return names;
}

int KindOfClass(const std::string& ClassName, const TacClassLists& Lists) {
  if (ClassName.empty()) return -1;
  for (int k = 0; k < acThirdCount; ++k)
    for (const std::string& n : Lists[size_t(k)])
      if (n == ClassName) return k;
  return -1;
}

std::string WrapperSection(int Kind, const std::string& ItemSection) {
  if (!ItemSection.empty()) return ItemSection;
  return Acwrapperkinds::DefaultSection(Kind);
}

TacSupport Supported(const TacControlFacts& f, const TacClassLists& Lists) {
  TacSupport no;
  if (f.Tag == TagNoSkin) return no;
  // A windowed control without a handle is refused for now; a later scan can take it once it has a
  // window.
  if (f.Windowed && (!f.HandleAllocated || f.AlreadySkinned)) return no;
  switch (f.Sort) {
    case TacSort::Label:
      return {TacSupport::AskEvent, ""};
    case TacSort::SpeedButton:
      // A speed button must be on a list before the event is asked; labels, frames and forms go to
      // the event whatever their class name.
      if (KindOfClass(f.ClassName, Lists) < 0) return no;
      return {TacSupport::AskEvent, ""};
    case TacSort::OtherGraphic:
      return no;
    case TacSort::Frame:
      return {TacSupport::AskEvent, ""};
    case TacSort::Form:
      return {TacSupport::AskEvent, "FORM"};
    case TacSort::Other:
      break;
  }
  return {KindOfClass(f.ClassName, Lists) >= 0 ? TacSupport::Yes : TacSupport::No, ""};
}

bool MayAdd(long long Tag, bool HasParent, bool AlreadySkinned) {
  return Tag != TagNoSkin && HasParent && !AlreadySkinned;
}

TacAddRoute AddRoute(TacSort Sort) {
  switch (Sort) {
    case TacSort::Frame:
      return TacAddRoute::FrameAdapter;
    case TacSort::Form:
      return TacAddRoute::FormProvider;
    case TacSort::Other:
      return TacAddRoute::Item;
    default:
      // Graphic controls have no window to wrap.
      return TacAddRoute::Skip;
  }
}

bool LabelTakesSkin(TacLabelPass Pass, bool SkinnedLabel, long long Tag) {
  if (Pass == TacLabelPass::Controls) return true;
  return !SkinnedLabel && Tag != TagKeepLabel;
}

TacItemStep ItemStep(bool Existed, bool HasWrapper, bool WrapperDetached) {
  if (!Existed) return TacItemStep::Hook;
  return HasWrapper && WrapperDetached ? TacItemStep::Rehook : TacItemStep::Keep;
}

}  // namespace Sctrladapter
