// The control adapter's decisions, free of windows: which kind of wrapper a
// control of a skinned form gets by its class name, which controls the
// adapter takes at all, and how its items are kept (one per control, items
// whose wrapper went are dropped).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "skin/core/acWrapperKinds.h"

namespace Sctrladapter {

// The manager's class-name lists, one per list kind, in kind order (the
// kind table of acWrapperKinds.h: edits first, scroll bars last).
using TacClassLists = std::array<std::vector<std::string>, acThirdCount>;

// Splits a list property's text (one name a line) into names.
std::vector<std::string> SplitNames(const std::string& Text);

// The first kind whose list holds the exact class name (case counts; a
// derived class is not its base), or -1.
int KindOfClass(const std::string& ClassName, const TacClassLists& Lists);

// A list kind whose wrapper the table names (speed buttons take the handler
// path: their kind makes no wrapper).
inline bool KindMakesWrapper(int Kind) {
  return Acwrapperkinds::IsListKind(Kind) && Acwrapperkinds::Kinds[size_t(Kind)].AdapterWrapper != nullptr;
}

// The section a wrapper is made with: the item's own, else the kind's.
std::string WrapperSection(int Kind, const std::string& ItemSection);

// What the adapter knows of a component when it decides.
enum class TacSort : uint8_t { Label, SpeedButton, OtherGraphic, Frame, Form, Other };
struct TacControlFacts {
  TacSort Sort = TacSort::Other;
  std::string ClassName;
  long long Tag = 0;
  bool Windowed = false;         // a windowed control (frames and forms are)
  bool HandleAllocated = false;  // asked of windowed controls only
  bool AlreadySkinned = false;   // answers skin command 7
};

// The tag that keeps a control out of skinning, and the one that keeps an
// owned label's colours.
constexpr long long TagNoSkin = -98;
constexpr long long TagKeepLabel = 98;

// Whether the adapter supports a component: No, Yes, or the application's
// item event decides (asked with Section proposed).
struct TacSupport {
  enum Answer : uint8_t { No, Yes, AskEvent } Result = No;
  const char* Section = "";
};
TacSupport Supported(const TacControlFacts& Facts, const TacClassLists& Lists);

// Adding one windowed control: where it goes once the item event allowed it.
enum class TacAddRoute : uint8_t { Skip, FrameAdapter, FormProvider, Item };
// Before the event: the control may be added at all.
bool MayAdd(long long Tag, bool HasParent, bool AlreadySkinned);
TacAddRoute AddRoute(TacSort Sort);
// The section a nested form's provider gets from the event's answer.
inline std::string NestedFormSection(const std::string& EventSection) {
  return EventSection.empty() ? "FORM" : EventSection;
}
// The section of a speed button's item: flat ones take the small section
// whatever the event proposed.
inline const char* SpeedButtonSection(bool Flat) { return Flat ? "SPEEDBUTTON_SMALL" : "SPEEDBUTTON"; }

// Labels lose their opaque background and take the skin's font colour.
// The components pass spares skinned labels and labels tagged 98; the
// controls pass takes every plain label it meets.
enum class TacLabelPass : uint8_t { Components, Controls };
bool LabelTakesSkin(TacLabelPass Pass, bool SkinnedLabel, long long Tag);

// What happens to an item when its control is added again or first.
enum class TacItemStep : uint8_t {
  Keep,    // an existing item with a live wrapper (or none)
  Rehook,  // the wrapper's window went: free it, hook again when parented
  Hook,    // a new item: hook when parented, drop it when nothing came
};
TacItemStep ItemStep(bool Existed, bool HasWrapper, bool WrapperDetached);

// The item lists. Freeing an item is the caller's (Free(item)).
// Drops every item Keep refuses; the order of the others stays and every
// item is looked at once.
template <class T, class KeepFn, class FreeFn>
void CleanItems(std::vector<T*>& Items, KeepFn Keep, FreeFn Free) {
  size_t i = 0;
  while (i < Items.size()) {
    T* item = Items[i];
    if (item && Keep(item)) {
      ++i;
      continue;
    }
    Items.erase(Items.begin() + std::ptrdiff_t(i));
    if (item) Free(item);
  }
}

// Frees the item at Index; the last one takes its place. Outside the list:
// nothing.
template <class T, class FreeFn>
bool RemoveAt(std::vector<T*>& Items, long long Index, FreeFn Free) {
  if (Index < 0 || Index >= static_cast<long long>(Items.size())) return false;
  T* item = Items[size_t(Index)];
  Items[size_t(Index)] = Items.back();
  Items.pop_back();
  if (item) Free(item);
  return true;
}

// Frees all, from the last to the first (the list shrinks after each, so a
// wrapper freed on the way never sees a freed neighbour in the list).
template <class T, class FreeFn>
void RemoveAll(std::vector<T*>& Items, FreeFn Free) {
  while (!Items.empty()) {
    T* item = Items.back();
    Items.pop_back();
    if (item) Free(item);
  }
}

}  // namespace Sctrladapter
