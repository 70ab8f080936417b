#include "skin/core/acWrapperKinds.h"

namespace Acwrapperkinds {

// Each row sits at its kind's ordinal: the table is read by index.
static_assert([] {
  for (int i = 0; i < KindCount; ++i)
    if (Kinds[size_t(i)].Kind != i) return false;
  return true;
}());

const char* KindName(int Kind) {
  if (Kind == kNone) return "None";
  return IsKind(Kind) ? Kinds[size_t(Kind)].Name : "?";
}

const char* DefaultSection(int Kind) {
  return IsKind(Kind) ? Kinds[size_t(Kind)].DefaultSection : "";
}

}  // namespace Acwrapperkinds
