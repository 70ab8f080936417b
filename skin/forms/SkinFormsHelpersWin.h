// Small helpers several of the form skinning's Windows parts use alike.
#pragma once

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Win32.h"
#include "classlib/win/Forms.h"
#include "skin/core/AcntutilsWin.h"
#include "skin/core/sCommonDataWin.h"

namespace Skinformshelpers {

// A transparency key no colour matches: the layered window blends by alpha.
constexpr COLORREF kNoKey = 0x1FFFFFFF;

using Scommondata::Has;

// Of a provider (a template: the provider's own files include this header).
template <class Provider>
bool IsMdiChild(Provider* P) {
  return P->Form() && P->Form()->FormStyle() == fsMDIChild;
}

// The system's major version as the program runs (compatibility settings
// included).
inline DWORD MajorVersion() {
  return LOBYTE(LOWORD(GetVersion()));
}

// Runs with the system's window animation off, so only the skin's shows.
template <class F>
void WithoutSystemAnimation(F Run) {
  const bool was = Acntutils::acGetAnimation();
  if (was) Acntutils::acSetAnimation(false);
  Run();
  if (was) Acntutils::acSetAnimation(true);
}

}  // namespace Skinformshelpers
