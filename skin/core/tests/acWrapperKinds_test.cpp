// The kind table against the manager's list kinds: every list kind has its
// list property, the wrapper the adapter makes for it and the section it is
// made with when the item has none; the dialog path's own kinds have no list.
#include "skin/core/acWrapperKinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace acwrapperkinds_test {

using namespace Acwrapperkinds;

namespace {

// Turns a null name into visible text, so that a missing wrapper can be compared and printed like
// any other. Building a std::string from a null pointer would be undefined.
std::string Text(const char* s) {
  return s ? s : "(none)";
}

}  // namespace

// The expected rows are written out here instead of being derived from the table, so a changed
// property, wrapper or section shows up as a difference. Their order matters, because each row's
// position is compared with its kind's value.
TEST(WrapperKindTable, EveryListKindHasItsPropertyWrapperAndSection) {
  struct Case {
    int kind;
    const char* property;
    const char* wrapper;
    const char* section;
  };
  static const Case cases[] = {
      {tpEdit, "ThirdEdits", "TacEditWnd", ""},
      {tpButton, "ThirdButtons", "TacBtnWnd", ""},
      {tpBitBtn, "ThirdBitBtns", "TacBitBtnWnd", ""},
      {tpCheckBox, "ThirdCheckBoxes", "TacCheckBoxWnd", ""},
      {tpComboBox, "ThirdComboBoxes", "TacComboBoxWnd", ""},
      {tpGrid, "ThirdGrids", "TacGridWnd", ""},
      {tpGroupBox, "ThirdGroupBoxes", "TacGroupBoxWnd", ""},
      {tpListView, "ThirdListViews", "TacListViewWnd", ""},
      {tpPanel, "ThirdPanels", "TacPanelWnd", ""},
      {tpTreeView, "ThirdTreeViews", "TacTreeViewWnd", ""},
      {tpwwEdit, "ThirdWWEdits", "TacWWComboBoxWnd", ""},
      {tpGridEh, "ThirdGridEh", "TacGridEhWnd", ""},
      {tpVirtualTree, "ThirdVirtualTrees", "TacVirtualTreeViewWnd", ""},
      {tpPageControl, "ThirdPageControl", "TacPageControlWnd", ""},
      {tpTabControl, "ThirdTabControl", "TacTabControlWnd", ""},
      {tpToolBar, "ThirdToolBar", "TacToolBarVCLWnd", ""},
      {tpStatusBar, "ThirdStatusBar", "TacStatusBarWnd", ""},
      {tpSpeedButton, "ThirdSpeedButton", nullptr, ""},
      {tpScrollControl, "ThirdScrollControl", "TacScrollBoxWnd", "PANEL_LOW"},
      {tpUpDownBtn, "ThirdUpDown", "TacSpinWnd", ""},
      {tpScrollBar, "ThirdScrollBar", "TacSBWnd", "CHECKBOX"},
  };
  // A list kind added without a row here fails at this line, before any row is compared.
  ASSERT_EQ(std::size(cases), size_t(acThirdCount));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(KindName(c.kind));
    // The kind's ordinal is its list's index.
    EXPECT_EQ(c.kind, int(i));
    EXPECT_TRUE(IsListKind(c.kind));
    // The table is indexed directly by kind, so a row out of place would give one kind the data of
    // another. The stored Kind must therefore agree with the index.
    const TacKindRow& row = Kinds[size_t(c.kind)];
    EXPECT_EQ(row.Kind, c.kind);
    EXPECT_EQ(Text(row.ListProperty), c.property);
    // The speed button is the one list kind without an adapter wrapper; both sides then read as
    // (none).
    EXPECT_EQ(Text(row.AdapterWrapper), Text(c.wrapper));
    EXPECT_STREQ(DefaultSection(c.kind), c.section);
  }
}

// These kinds follow the list kinds in the same table but fill the dialog wrapper column, leaving
// the list property and adapter wrapper null.
TEST(WrapperKindTable, DialogKindsHaveNoListAndAWrapperOfTheirOwn) {
  struct Case {
    int kind;
    const char* name;
    const char* wrapper;
  };
  static const Case cases[] = {
      {dkStatic, "Static", "TacStaticWnd"},
      {dkIcon, "Icon", "TacIconWnd"},
      {dkEdge, "Edge", "TacEdgeWnd"},
      {dkTransPanel, "TransPanel", "TacTransPanelWnd"},
      {dkComboList, "ComboList", "TacComboListWnd"},
      {dkSizer, "Sizer", "TacSizerWnd"},
      {dkTrackBar, "TrackBar", "TacTrackWnd"},
      {dkListBox, "ListBox", "TacEditWnd"},
      {dkLink, "Link", "TacLinkWnd"},
  };
  // Together with the list kinds these rows must account for the whole table, so a new dialog kind
  // needs a row here too.
  ASSERT_EQ(std::size(cases), size_t(KindCount - acThirdCount));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(IsKind(c.kind));
    EXPECT_FALSE(IsListKind(c.kind));
    EXPECT_STREQ(KindName(c.kind), c.name);
    const TacKindRow& row = Kinds[size_t(c.kind)];
    EXPECT_EQ(row.ListProperty, nullptr);
    EXPECT_EQ(row.AdapterWrapper, nullptr);
    // Wrapper classes may repeat: ListBox uses TacEditWnd, which the adapter also makes for
    // tpEdit.
    EXPECT_EQ(Text(row.DialogWrapper), c.wrapper);
    EXPECT_STREQ(DefaultSection(c.kind), "");
  }
}

// Names and list properties tell kinds apart: no two rows share one, and
// look-ups outside the table find nothing.
TEST(WrapperKindTable, NamesAndPropertiesAreUniqueAndOutsideIsNothing) {
  std::set<std::string> names, properties;
  for (const TacKindRow& row : Kinds) {
    // insert reports false in second when the text is already there. The sets hold strings, so
    // equal names at different addresses still count as duplicates.
    EXPECT_TRUE(names.insert(row.Name).second) << row.Name;
    if (row.ListProperty) {
      EXPECT_TRUE(properties.insert(row.ListProperty).second) << row.ListProperty;
    }
  }
  // Null properties were skipped above, so the set must hold exactly one entry for each list kind.
  EXPECT_EQ(properties.size(), size_t(acThirdCount));
  EXPECT_STREQ(KindName(Acwrapperkinds::kNone), "None");
  // KindCount is the first value past the end, where an off-by-one in the range check would read
  // beyond the table. The look-ups answer with text, not null, even here.
  for (int outside : {-2, KindCount, KindCount + 1}) {
    EXPECT_FALSE(IsKind(outside));
    EXPECT_STREQ(KindName(outside), "?");
    EXPECT_STREQ(DefaultSection(outside), "");
  }
}

}  // namespace acwrapperkinds_test
