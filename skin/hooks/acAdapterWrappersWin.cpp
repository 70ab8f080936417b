/*
 * Connects the control adapter to this layer's window wrappers through two function slots in
 * Sctrladapter::Entries. Initialization fills the slots and Finalization empties them, so the
 * adapter can reach the wrappers through pointers alone. One slot builds a wrapper for a control
 * kind and returns it as a plain TObject; the other takes such an object back and tells whether it
 * is detached.
 */
#include "skin/hooks/acAdapterWrappersWin.h"

#include "classlib/rtl/System.h"
#include "classlib/win/Controls.h"
#include "skin/forms/sCtrlAdapterWin.h"
#include "skin/hooks/acButtonWndWin.h"
#include "skin/hooks/acComboWndWin.h"
#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acListViewWndWin.h"
#include "skin/hooks/acPanelWndWin.h"
#include "skin/hooks/acSBUtilsBoxWin.h"
#include "skin/hooks/acSpinWndWin.h"
#include "skin/hooks/acTabWndWin.h"

namespace Acadapterwrappers {

namespace {

TObject* CreateWrapper(int Kind, TWinControl* Control, TsCommonData* SkinData, TsSkinManager* Manager,
                       const std::string& Section) {
  // The handle is tested before it is read, so a control without a window yields null instead of a
  // wrapper. Callers must expect null here as well as for a kind without a case below.
  if (!Control || !Control->HandleAllocated()) return nullptr;
  HWND h = Control->Handle();
  // Every wrapper paints with the adapter item's skin data: its owner
  // control is what the panel, group box and tab wrappers read.
  switch (Kind) {
    case Sctrladapter::kindEdit:
      return System::Create<TacEditWnd>(h, SkinData, Manager, Section, true);
    case Sctrladapter::kindButton:
      return System::Create<TacBtnWnd>(h, SkinData, Manager, Section, true);
    case Sctrladapter::kindBitBtn:
      return System::Create<TacBitBtnWnd>(h, SkinData, Manager, Section, true);
    case Sctrladapter::kindCheckBox:
      return System::Create<TacCheckBoxWnd>(h, SkinData, Manager, Section, true);
    case Sctrladapter::kindComboBox:
      return System::Create<TacComboBoxWnd>(h, SkinData, Manager, Section, true);
    case Sctrladapter::kindGroupBox:
      return System::Create<TacGroupBoxWnd>(h, SkinData, Manager, Section, true);
    case Sctrladapter::kindListView:
      return System::Create<TacListViewWnd>(h, SkinData, Manager, Section, true);
    case Sctrladapter::kindPanel:
      return System::Create<TacPanelWnd>(h, SkinData, Manager, Section, true);
    // the foreign combo edit's wrapper is made on the control itself
    case Sctrladapter::kindForeignCombo:
      // This case passes Control and leaves h unused, yet the window check above still applies to
      // it.
      return System::Create<TacWWComboBoxWnd>(Control, SkinData, Manager, Section, true);
    case Sctrladapter::kindPageControl:
      return System::Create<TacPageControlWnd>(h, SkinData, Manager, Section, true);
    case Sctrladapter::kindTabControl:
      return System::Create<TacTabControlWnd>(h, SkinData, Manager, Section, true);
    case Sctrladapter::kindScrollControl:
      return System::Create<TacScrollBoxWnd>(h, SkinData, Manager, Section, true);
    case Sctrladapter::kindUpDown:
      return System::Create<TacSpinWnd>(h, SkinData, Manager, Section, true);
    default:
      // Trees, tool bars, grids, status bars and the rest have no wrapper.
      return nullptr;
  }
}

// The object must still be alive, because the cast inspects it. Null, or an object that is no
// TacMainWnd, counts as detached.
bool WrapperDetached(TObject* Wrapper) {
  auto* w = dynamic_cast<TacMainWnd*>(Wrapper);
  return !w || w->Detached;
}

}  // namespace

void Initialization() {
  Sctrladapter::Entries.CreateWrapper = CreateWrapper;
  Sctrladapter::Entries.WrapperDetached = WrapperDetached;
}

// After this both slots are null, so a call through them needs a null test first.
void Finalization() {
  Sctrladapter::Entries.CreateWrapper = nullptr;
  Sctrladapter::Entries.WrapperDetached = nullptr;
}

}  // namespace Acadapterwrappers
