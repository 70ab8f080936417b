#include "skin/hooks/acAdapterWrappersWin.h"

#include "classlib/rtl/System.h"
#include "classlib/win/Controls.h"
#include "skin/forms/sCtrlAdapterWin.h"
#include "skin/hooks/acButtonWndWin.h"
#include "skin/hooks/acComboWndWin.h"
#include "skin/hooks/acDialsWin.h"
#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acSBUtilsBoxWin.h"

namespace Acadapterwrappers {

namespace {

using Acdials::TacWrapperKind;

// combo: the adapter's kind of another vendor's combo edit
constexpr int kindForeignCombo = 10;

// The dialog wrapper kind that serves an adapter kind; None: no wrapper.
TacWrapperKind DialogKind(int Kind) {
  switch (Kind) {
    case 4: return TacWrapperKind::ComboBox;
    case 6: return TacWrapperKind::GroupBox;
    case 7: return TacWrapperKind::ListView;
    case 8: return TacWrapperKind::Panel;
    case 9: return TacWrapperKind::TreeView;
    case 13:
    case 14: return TacWrapperKind::TabControl;
    case 15: return TacWrapperKind::ToolBar;
    case 19: return TacWrapperKind::Spin;
    default: return TacWrapperKind::None;
  }
}

TObject* CreateWrapper(int Kind, TWinControl* Control, TsCommonData* SkinData, TsSkinManager* Manager,
                       const std::string& Section) {
  if (!Control || !Control->HandleAllocated()) return nullptr;
  HWND h = Control->Handle();
  switch (Kind) {
    case Sctrladapter::kindEdit:
      return System::Create<TacEditWnd>(h, SkinData, Manager, Section, true);
    case Sctrladapter::kindButton:
      return System::Create<TacBtnWnd>(h, SkinData, Manager, Section, true);
    case Sctrladapter::kindBitBtn:
      return System::Create<TacBitBtnWnd>(h, SkinData, Manager, Section, true);
    case Sctrladapter::kindCheckBox:
      return System::Create<TacCheckBoxWnd>(h, SkinData, Manager, Section, true);
    case Sctrladapter::kindScrollControl:
      return System::Create<TacScrollBoxWnd>(h, SkinData, Manager, Section, true);
    // combo: the foreign combo edit's wrapper is made on the control itself
    case kindForeignCombo:
      return System::Create<TacWWComboBoxWnd>(Control, SkinData, Manager, Section, true);
    default:
      break;
  }
  const TacWrapperKind k = DialogKind(Kind);
  Acdials::TacWrapperFactory f = k == TacWrapperKind::None ? nullptr : Acdials::WrapperFactory(k);
  // Those wrappers keep skin data of their own and take the window itself.
  return f ? f(h, Manager, Section, true) : nullptr;
}

bool WrapperDetached(TObject* Wrapper) {
  auto* w = dynamic_cast<TacMainWnd*>(Wrapper);
  return !w || w->Detached;
}

}  // namespace

void Initialization() {
  Sctrladapter::Entries.CreateWrapper = CreateWrapper;
  Sctrladapter::Entries.WrapperDetached = WrapperDetached;
}

void Finalization() {
  Sctrladapter::Entries.CreateWrapper = nullptr;
  Sctrladapter::Entries.WrapperDetached = nullptr;
}

}  // namespace Acadapterwrappers
