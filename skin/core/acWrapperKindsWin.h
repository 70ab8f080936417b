// The registry of wrapper factories, one entry per kind of the table in
// acWrapperKinds.h: the control adapter's factory (a form's control, made
// with the adapter item's skin data) and the dialog path's (a child window
// of a skinned system dialog). Wrapper units fill their kinds' entries from
// their own start-up and empty them at shut-down; a kind whose wrapper is
// not built stays a null entry, and asking for it makes nothing.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "classlib/rtl/System.h"
#include "skin/core/acWrapperKinds.h"

class TObject;
class TWinControl;
class TsCommonData;
class TsSkinManager;
class TacMainWnd;

namespace Acwrapperkinds {

// Wnd is the control's window (allocated); the control is for wrappers built
// on the control object itself.
using TacAdapterFactory = TObject* (*)(HWND Wnd, TWinControl* Control, TsCommonData* SkinData,
                                       TsSkinManager* Manager, const std::string& Section);
using TacDialogFactory = TacMainWnd* (*)(HWND Wnd, TsSkinManager* Manager, const std::string& Section,
                                         bool Repaint);

struct TacWrapperFactories {
  TacAdapterFactory Adapter = nullptr;
  TacDialogFactory Dialog = nullptr;
};

// Sets a kind's entry (an empty one takes the kind away); a kind outside the
// table changes nothing.
void Register(int Kind, const TacWrapperFactories& Factories);
TacWrapperFactories Factories(int Kind);

// The adapter's wrapper of a kind, with the item's skin data; null for a
// control without a window or a kind without an adapter factory.
TObject* MakeAdapterWrapper(int Kind, TWinControl* Control, TsCommonData* SkinData, TsSkinManager* Manager,
                            const std::string& Section);

// Whether a wrapper no longer sits on its window; the wrapper base's unit
// sets the test (until then no wrapper counts as detached).
void SetDetachedTest(bool (*Test)(TObject* Wrapper));
bool WrapperDetached(TObject* Wrapper);

// Called by the owner of skin data a wrapper reads, just before it frees the
// wrapper and then the data. A wrapper freed from inside its own procedure
// goes only when that returns (System::Free waits) and reads the data until
// then: it takes the data along and frees it last. True when it did: the
// caller leaves the data alone. The wrapper base's unit sets the taker.
void SetDataTaker(bool (*Take)(TObject* Wrapper, TsCommonData* Data));
bool HandDataOver(TObject* Wrapper, TsCommonData* Data);

// The factories of a wrapper that needs nothing beyond the common
// constructor: on the adapter's path with the item's skin data, repainted.
template <class T>
TObject* AdapterWrapper(HWND Wnd, TWinControl*, TsCommonData* SkinData, TsSkinManager* Manager,
                        const std::string& Section) {
  return System::Create<T>(Wnd, SkinData, Manager, Section, true);
}
// On the dialog path without skin data of its own.
template <class T>
TacMainWnd* DialogWrapper(HWND Wnd, TsSkinManager* Manager, const std::string& Section, bool Repaint) {
  return System::Create<T>(Wnd, nullptr, Manager, Section, Repaint);
}
// Both paths.
template <class T>
constexpr TacWrapperFactories BothPaths() {
  return {AdapterWrapper<T>, DialogWrapper<T>};
}

}  // namespace Acwrapperkinds
