// The one table of control kinds: every kind of window a wrapper can be made
// for, the manager's class-name list that names its controls (the control
// adapter's path), the wrapper each path makes and the section the adapter
// gives when its item has none. The manager's 21 list kinds come first, by
// their ordinals; the kinds only the dialog path meets follow. Which
// wrappers exist at run time is the registry's (acWrapperKindsWin.h): each
// wrapper unit registers its kinds from its start-up.
#pragma once

#include <array>
#include <cstddef>

// The manager's list kinds; a kind's ordinal is the index of its list.
enum TacThirdPartyTypes {
  tpEdit,
  tpButton,
  tpBitBtn,
  tpCheckBox,
  tpComboBox,
  tpGrid,
  tpGroupBox,
  tpListView,
  tpPanel,
  tpTreeView,
  tpwwEdit,
  tpGridEh,
  tpVirtualTree,
  tpPageControl,
  tpTabControl,
  tpToolBar,
  tpStatusBar,
  tpSpeedButton,
  tpScrollControl,
  tpUpDownBtn,
  tpScrollBar
};
constexpr int acThirdCount = 21;

namespace Acwrapperkinds {

// Children of system dialogs that have no list of the manager.
enum TacDialogKind {
  dkStatic = acThirdCount,
  dkIcon,
  dkEdge,
  dkTransPanel,
  dkComboList,
  dkSizer,
  dkTrackBar,
  dkListBox,
  dkLink,
};
constexpr int KindCount = dkLink + 1;
// No kind: a window no wrapper is made for.
constexpr int kNone = -1;

struct TacKindRow {
  int Kind;
  const char* Name;
  // The manager's published list property; null for the dialog kinds.
  const char* ListProperty;
  // The wrapper class the control adapter makes; null: none on that path.
  const char* AdapterWrapper;
  // The wrapper class a dialog child of the kind gets; null: none.
  const char* DialogWrapper;
  // The adapter's section when its item has none ("": the wrapper's own).
  const char* DefaultSection;
};

inline constexpr std::array<TacKindRow, KindCount> Kinds{{
    {tpEdit, "Edit", "ThirdEdits", "TacEditWnd", "TacEditWnd", ""},
    {tpButton, "Button", "ThirdButtons", "TacBtnWnd", "TacBtnWnd", ""},
    {tpBitBtn, "BitBtn", "ThirdBitBtns", "TacBitBtnWnd", nullptr, ""},
    {tpCheckBox, "CheckBox", "ThirdCheckBoxes", "TacCheckBoxWnd", "TacCheckBoxWnd", ""},
    {tpComboBox, "ComboBox", "ThirdComboBoxes", "TacComboBoxWnd", "TacComboBoxWnd", ""},
    {tpGrid, "Grid", "ThirdGrids", "TacGridWnd", nullptr, ""},
    {tpGroupBox, "GroupBox", "ThirdGroupBoxes", "TacGroupBoxWnd", "TacGroupBoxWnd", ""},
    {tpListView, "ListView", "ThirdListViews", "TacListViewWnd", "TacListViewWnd", ""},
    {tpPanel, "Panel", "ThirdPanels", "TacPanelWnd", "TacPanelWnd", ""},
    {tpTreeView, "TreeView", "ThirdTreeViews", "TacTreeViewWnd", "TacTreeViewWnd", ""},
    // built on the control object rather than its window
    {tpwwEdit, "wwEdit", "ThirdWWEdits", "TacWWComboBoxWnd", nullptr, ""},
    {tpGridEh, "GridEh", "ThirdGridEh", "TacGridEhWnd", nullptr, ""},
    {tpVirtualTree, "VirtualTree", "ThirdVirtualTrees", "TacVirtualTreeViewWnd", nullptr, ""},
    {tpPageControl, "PageControl", "ThirdPageControl", "TacPageControlWnd", nullptr, ""},
    {tpTabControl, "TabControl", "ThirdTabControl", "TacTabControlWnd", "TacTabControlWnd", ""},
    {tpToolBar, "ToolBar", "ThirdToolBar", "TacToolBarVCLWnd", "TacToolBarWnd", ""},
    {tpStatusBar, "StatusBar", "ThirdStatusBar", "TacStatusBarWnd", nullptr, ""},
    // speed buttons take the adapter's graphic path
    {tpSpeedButton, "SpeedButton", "ThirdSpeedButton", nullptr, nullptr, ""},
    {tpScrollControl, "ScrollControl", "ThirdScrollControl", "TacScrollBoxWnd", nullptr, "PANEL_LOW"},
    {tpUpDownBtn, "UpDownBtn", "ThirdUpDown", "TacSpinWnd", "TacSpinWnd", ""},
    {tpScrollBar, "ScrollBar", "ThirdScrollBar", "TacSBWnd", nullptr, "CHECKBOX"},
    {dkStatic, "Static", nullptr, nullptr, "TacStaticWnd", ""},
    {dkIcon, "Icon", nullptr, nullptr, "TacIconWnd", ""},
    {dkEdge, "Edge", nullptr, nullptr, "TacEdgeWnd", ""},
    // a dialog inside the dialog, the folder browser's panel
    {dkTransPanel, "TransPanel", nullptr, nullptr, "TacTransPanelWnd", ""},
    // a combo box's drop-down list
    {dkComboList, "ComboList", nullptr, nullptr, "TacComboListWnd", ""},
    {dkSizer, "Sizer", nullptr, nullptr, "TacSizerWnd", ""},
    {dkTrackBar, "TrackBar", nullptr, nullptr, "TacTrackWnd", ""},
    {dkListBox, "ListBox", nullptr, nullptr, "TacEditWnd", ""},
    {dkLink, "Link", nullptr, nullptr, "TacLinkWnd", ""},
}};

constexpr bool IsKind(int Kind) {
  return Kind >= 0 && Kind < KindCount;
}
// A kind with a list of the manager.
constexpr bool IsListKind(int Kind) {
  return Kind >= 0 && Kind < acThirdCount;
}

// "None" for kNone, "?" outside the table.
const char* KindName(int Kind);
// The section a wrapper is made with on the adapter's path: the item's own,
// else the kind's default.
const char* DefaultSection(int Kind);

}  // namespace Acwrapperkinds
