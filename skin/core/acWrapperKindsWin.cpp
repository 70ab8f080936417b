/*
 * Keeps one pair of factory pointers per control kind plus two hooks the wrapper base's unit
 * installs, so callers can make and query wrappers without knowing their classes.
 */
#include "skin/core/acWrapperKindsWin.h"

#include <array>

#include "classlib/win/Controls.h"

namespace Acwrapperkinds {

namespace {
// Constant-initialized, so the table is ready even for a Register call from another unit's static
// initializer.
std::array<TacWrapperFactories, KindCount> g_factories{};
bool (*g_detached)(TObject*) = nullptr;
bool (*g_taker)(TObject*, TsCommonData*) = nullptr;
}  // namespace

// Replaces the whole pair: registering only Dialog drops an earlier Adapter.
void Register(int Kind, const TacWrapperFactories& Factories) {
  if (IsKind(Kind)) g_factories[size_t(Kind)] = Factories;
}

TacWrapperFactories Factories(int Kind) {
  return IsKind(Kind) ? g_factories[size_t(Kind)] : TacWrapperFactories{};
}

TObject* MakeAdapterWrapper(int Kind, TWinControl* Control, TsCommonData* SkinData, TsSkinManager* Manager,
                            const std::string& Section) {
  const TacAdapterFactory make = Factories(Kind).Adapter;
  // HandleAllocated is asked first because Handle would create a missing window.
  if (!make || !Control || !Control->HandleAllocated()) return nullptr;
  return make(Control->Handle(), Control, SkinData, Manager, Section);
}

void SetDetachedTest(bool (*Test)(TObject* Wrapper)) {
  g_detached = Test;
}

bool WrapperDetached(TObject* Wrapper) {
  return Wrapper && g_detached && g_detached(Wrapper);
}

void SetDataTaker(bool (*Take)(TObject* Wrapper, TsCommonData* Data)) {
  g_taker = Take;
}

// False, also when no taker is set, leaves the data with the caller.
bool HandDataOver(TObject* Wrapper, TsCommonData* Data) {
  return Wrapper && Data && g_taker && g_taker(Wrapper, Data);
}

}  // namespace Acwrapperkinds
