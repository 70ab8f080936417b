#include "skin/controls/sComboBoxes.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files are compiled in batches.
namespace comboboxes_test {

using Scomboboxes::TacExStyle;
using Scomboboxes::TacItemSection;

constexpr Integer kScroll = 17;  // SM_CXVSCROLL of the usual metrics

TEST(ComboExGeometry, ButtonAndEditPartPerStyleShowButtonAndDirection) {
  struct {
    TacExStyle style;
    bool show, rtl;
    TRect button, edit;  // of a 145 x 22 box
  } cases[] = {
      // Exactly the scroll bar's width, two inside the right edge; the edit
      // part ends a pixel before the button.
      {TacExStyle::DropDown, true, false, {126, 2, 143, 20}, {3, 3, 125, 19}},
      {TacExStyle::DropDownList, true, false, {126, 2, 143, 20}, {3, 3, 125, 19}},
      // Right-to-left: the button at the left, the edit part after it.
      {TacExStyle::DropDownList, true, true, {2, 2, 19, 20}, {20, 3, 144, 19}},
      // No button: width 0, the edit part up to its left less one.
      {TacExStyle::DropDown, false, false, {143, 2, 143, 20}, {3, 3, 142, 19}},
      {TacExStyle::Simple, true, false, {143, 2, 143, 20}, {3, 3, 142, 19}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.style) << " show " << c.show << " rtl " << c.rtl);
    const TRect b = Scomboboxes::ButtonRect(145, 22, c.style, c.show, c.rtl, kScroll);
    EXPECT_EQ(b, c.button);
    EXPECT_EQ(Scomboboxes::EditPartRect(145, 22, b, c.rtl), c.edit);
  }
}

TEST(ComboExGeometry, SimpleBoxCacheReachesTheListOrTheItemHeightPlusEight) {
  EXPECT_EQ(Scomboboxes::SimpleCacheHeight(25, 16), 25);
  EXPECT_EQ(Scomboboxes::SimpleCacheHeight(-1, 16), 24);
}

TEST(ComboExItems, DrawItemStatesAndTheEditPart) {
  // ODS_SELECTED 1, ODS_DISABLED 4, ODS_FOCUS 0x10, ODS_HOTLIGHT 0x40,
  // ODS_COMBOBOXEDIT 0x1000; other bits are dropped.
  struct {
    uint32_t ods, state;
  } cases[] = {
      {0x0001, Scomboboxes::stSelected},
      {0x0040, Scomboboxes::stSelected},
      {0x0041, Scomboboxes::stSelected},
      {0x0004, Scomboboxes::stDisabled},
      {0x0010, Scomboboxes::stFocused},
      {0x1000, Scomboboxes::stEdit},
      {0x1011, Scomboboxes::stEdit | Scomboboxes::stFocused | Scomboboxes::stSelected},
      {0x0008 | 0x0020 | 0x0200, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Scomboboxes::ItemState(c.ods), c.state) << std::hex << c.ods;
  const uint32_t hi = Scomboboxes::stEdit | Scomboboxes::stSelected | Scomboboxes::stFocused;
  EXPECT_EQ(Scomboboxes::EditPartState(true, TacExStyle::DropDownList, true), hi);
  EXPECT_EQ(Scomboboxes::EditPartState(true, TacExStyle::DropDown, true), Scomboboxes::stEdit);
  EXPECT_EQ(Scomboboxes::EditPartState(true, TacExStyle::DropDownList, false), Scomboboxes::stEdit);
  EXPECT_EQ(Scomboboxes::EditPartState(false, TacExStyle::DropDownList, true), Scomboboxes::stEdit);
}

TEST(ComboExItems, SectionPerStateAndStyle) {
  using namespace Scomboboxes;
  struct {
    uint32_t state;
    TacExStyle style;
    TacItemSection section;
  } cases[] = {
      {stSelected, TacExStyle::DropDown, TacItemSection::Selection},
      {stSelected, TacExStyle::DropDownList, TacItemSection::Selection},
      // The edit part of a box with an edit keeps the box's own section.
      {stSelected | stEdit, TacExStyle::DropDown, TacItemSection::Own},
      {stSelected | stEdit, TacExStyle::Simple, TacItemSection::Own},
      {stSelected | stEdit, TacExStyle::DropDownList, TacItemSection::Selection},
      {stEdit, TacExStyle::DropDownList, TacItemSection::Own},
      {0, TacExStyle::DropDownList, TacItemSection::Edit},
      {stFocused, TacExStyle::DropDown, TacItemSection::Edit},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ItemSection(c.state, c.style), c.section) << std::hex << c.state << " " << int(c.style);
}

TEST(ComboExItems, IndentImageAndTextPlaces) {
  // Indent 3 with 16-pixel images: the image 30 + 2 pixels in, the text 4
  // after it.
  auto l = Scomboboxes::ItemLayout(120, 18, 3, false, 16);
  EXPECT_EQ(l.Strip, 30);
  EXPECT_FALSE(l.Empty);
  EXPECT_EQ(l.Image, Rect(32, 0, 48, 18));
  EXPECT_EQ(l.TextLeft, 52);
  EXPECT_EQ(Scomboboxes::ImagePos(l.Image, 12), Point(32, 3));
  // The edit part ignores the indent; without images the text starts at
  // the work area.
  l = Scomboboxes::ItemLayout(120, 18, 3, true, 0);
  EXPECT_EQ(l.Strip, 0);
  EXPECT_EQ(l.Work, Rect(2, 0, 118, 18));
  EXPECT_EQ(l.TextLeft, 2);
  // An indent that leaves nothing: nothing more is drawn.
  EXPECT_TRUE(Scomboboxes::ItemLayout(120, 18, 12, false, 16).Empty);
  EXPECT_FALSE(Scomboboxes::ItemLayout(121, 18, 12, false, 16).Empty);
}

TEST(ComboExItems, DropDownSelectionBoxFollowsImageAndText) {
  const auto l = Scomboboxes::ItemLayout(120, 18, 1, false, 16);
  // From the work area's left (10) after the image and 2 pixels, the text
  // width plus 8.
  EXPECT_EQ(Scomboboxes::SelectionBox(l.Work, 18, 16, 40), Rect(28, 0, 76, 18));
  EXPECT_EQ(Scomboboxes::SelectionBox(l.Work, 18, 0, 40), Rect(10, 0, 58, 18));
}

TEST(ComboExReadOnly, SwallowedKeysAndAnsweredNotifications) {
  // F4 (115) is not filtered, unlike the plain combo box.
  for (uint32_t k : {32u, 33u, 37u, 40u, 57u, 65u, 77u, 90u})
    EXPECT_TRUE(Scomboboxes::ReadOnlyKeySwallowed(k)) << k;
  for (uint32_t k : {8u, 9u, 13u, 27u, 31u, 41u, 46u, 48u, 56u, 64u, 91u, 115u})
    EXPECT_FALSE(Scomboboxes::ReadOnlyKeySwallowed(k)) << k;
  for (uint32_t n : {1u, 5u, 7u}) EXPECT_TRUE(Scomboboxes::ReadOnlyNotification(n)) << n;
  for (uint32_t n : {0u, 2u, 3u, 4u, 6u, 8u, 9u}) EXPECT_FALSE(Scomboboxes::ReadOnlyNotification(n)) << n;
}

}  // namespace comboboxes_test
