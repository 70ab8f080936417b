#include "skin/controls/sComboBox.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files are compiled in batches.
namespace combobox_test {

using Scombobox::TacComboCopy;
using Scombobox::TacComboStyle;

constexpr Integer kScroll = 17;  // SM_CXVSCROLL of the usual metrics

TEST(ComboGeometry, ButtonRectPerStyleShowButtonAndDirection) {
  struct {
    TacComboStyle style;
    bool show, rtl;
    TRect button;  // of a 145 x 21 box
  } cases[] = {
      // One pixel wider than the scroll bar, two inside the right edge.
      {TacComboStyle::DropDown, true, false, {125, 2, 143, 19}},
      {TacComboStyle::DropDownList, true, false, {125, 2, 143, 19}},
      {TacComboStyle::OwnerDrawFixed, true, false, {125, 2, 143, 19}},
      {TacComboStyle::OwnerDrawVariable, true, false, {125, 2, 143, 19}},
      // Right-to-left: at the left.
      {TacComboStyle::DropDownList, true, true, {2, 2, 20, 19}},
      // No button for a simple box or with the button hidden.
      {TacComboStyle::Simple, true, false, {143, 2, 143, 19}},
      {TacComboStyle::DropDown, false, false, {143, 2, 143, 19}},
      {TacComboStyle::DropDown, false, true, {2, 2, 2, 19}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.style) << c.show << c.rtl);
    const TRect r = Scombobox::ButtonRect(145, 21, c.style, c.show, c.rtl, kScroll);
    EXPECT_EQ(r.Left, c.button.Left);
    EXPECT_EQ(r.Top, c.button.Top);
    EXPECT_EQ(r.Right, c.button.Right);
    EXPECT_EQ(r.Bottom, c.button.Bottom);
  }
  // The width follows the metric: always one more.
  for (Integer s : {13, 17, 24})
    EXPECT_EQ(Scombobox::ButtonRect(100, 20, TacComboStyle::DropDown, true, false, s).Width(), s + 1);
}

TEST(ComboGeometry, EditPartReachesTheButtonOrTheEdge) {
  const TRect b = Scombobox::ButtonRect(145, 21, TacComboStyle::DropDownList, true, false, kScroll);
  TRect e = Scombobox::EditPartRect(145, 21, b, false);
  EXPECT_EQ(e.Left, 3);
  EXPECT_EQ(e.Top, 3);
  EXPECT_EQ(e.Right, b.Left - 1);
  EXPECT_EQ(e.Bottom, 18);
  // Right-to-left: from one past the button to the frame.
  const TRect rb = Scombobox::ButtonRect(145, 21, TacComboStyle::DropDownList, true, true, kScroll);
  e = Scombobox::EditPartRect(145, 21, rb, true);
  EXPECT_EQ(e.Left, rb.Right + 1);
  EXPECT_EQ(e.Right, 142);
  // Show button off: 3 pixels before the right edge (the empty button at
  // 143 less one).
  const TRect none = Scombobox::ButtonRect(145, 21, TacComboStyle::DropDown, false, false, kScroll);
  EXPECT_EQ(Scombobox::EditPartRect(145, 21, none, false).Right, 142);
}

TEST(ComboGeometry, CacheHeightGlyphAndButtonState) {
  EXPECT_EQ(Scombobox::CacheHeight(TacComboStyle::Simple, 120, 15), 23);
  EXPECT_EQ(Scombobox::CacheHeight(TacComboStyle::DropDown, 21, 15), 21);
  EXPECT_EQ(Scombobox::CacheHeight(TacComboStyle::OwnerDrawVariable, 24, 15), 24);
  EXPECT_EQ(Scombobox::ButtonHeight(false, 40), 16);
  EXPECT_EQ(Scombobox::ButtonHeight(true, 7), 7);
  // An 8-wide glyph in the 18-wide button at 125: 5 in; 7 high in 21: 7 down.
  const TPoint p = Scombobox::GlyphPos(Rect(125, 2, 143, 19), 21, 8, 7);
  EXPECT_EQ(p.X, 130);
  EXPECT_EQ(p.Y, 7);
  EXPECT_EQ(Scombobox::ButtonState(true, false), 2);
  EXPECT_EQ(Scombobox::ButtonState(true, true), 2);
  EXPECT_EQ(Scombobox::ButtonState(false, true), 1);
  EXPECT_EQ(Scombobox::ButtonState(false, false), 0);
}

TEST(ComboPainting, CopyPlanAndEditPartPerStyle) {
  struct {
    TacComboStyle style;
    bool focused;
    TacComboCopy copy;
    bool highlighted;
  } cases[] = {
      {TacComboStyle::DropDown, true, TacComboCopy::FrameAndButton, false},
      {TacComboStyle::DropDown, false, TacComboCopy::CacheHeight, false},
      {TacComboStyle::Simple, true, TacComboCopy::FrameOnly, false},
      {TacComboStyle::Simple, false, TacComboCopy::FrameOnly, false},
      {TacComboStyle::DropDownList, true, TacComboCopy::Whole, true},
      {TacComboStyle::DropDownList, false, TacComboCopy::Whole, false},
      {TacComboStyle::OwnerDrawFixed, true, TacComboCopy::Whole, true},
      {TacComboStyle::OwnerDrawVariable, true, TacComboCopy::Whole, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.style) << c.focused);
    EXPECT_EQ(Scombobox::CopyPlan(c.style, c.focused), c.copy);
    EXPECT_EQ(Scombobox::EditPartHighlighted(c.style, c.focused), c.highlighted);
  }
}

TEST(ComboPainting, ChildrenPaintNativelyOnlyInEditMode) {
  EXPECT_TRUE(Scombobox::EditMode(true, true, false));
  EXPECT_FALSE(Scombobox::EditMode(true, true, true));
  EXPECT_FALSE(Scombobox::EditMode(true, false, false));
  EXPECT_FALSE(Scombobox::EditMode(false, true, false));
  EXPECT_TRUE(Scombobox::ChildPaintSuppressed(true, false, TacComboStyle::DropDown, false));
  EXPECT_FALSE(Scombobox::ChildPaintSuppressed(true, false, TacComboStyle::DropDown, true));
  EXPECT_FALSE(Scombobox::ChildPaintSuppressed(true, false, TacComboStyle::Simple, false));
  EXPECT_FALSE(Scombobox::ChildPaintSuppressed(true, true, TacComboStyle::DropDown, false));
  EXPECT_FALSE(Scombobox::ChildPaintSuppressed(false, false, TacComboStyle::DropDownList, false));
}

TEST(ComboReadOnly, SwallowedKeysIncludeF4AndOnlyTheNineDigit) {
  for (uint32_t k = 0; k < 256; ++k) {
    const bool expected = (k >= 32 && k <= 40) || k == '9' || (k >= 'A' && k <= 'Z') || k == 115;
    EXPECT_EQ(Scombobox::ReadOnlyKeySwallowed(k), expected) << k;
  }
  // The digits 0 to 8, F3 and F5 pass.
  for (uint32_t k : {48u, 52u, 56u, 114u, 116u, 41u, 31u})
    EXPECT_FALSE(Scombobox::ReadOnlyKeySwallowed(k)) << k;
}

TEST(ComboItems, MeasuredHeightAndTextFlags) {
  EXPECT_EQ(Scombobox::MeasuredItemHeight(13, 1, 1), 15);
  // Scaled as MulDiv rounds: 13 * 3 / 2 = 19.5 -> 20; 13 * 96 / 120 = 10.4 -> 10.
  EXPECT_EQ(Scombobox::MeasuredItemHeight(13, 3, 2), 22);
  EXPECT_EQ(Scombobox::MeasuredItemHeight(13, 96, 120), 12);
  EXPECT_EQ(Scombobox::ItemTextFlags(false, false), 0x960u);
  EXPECT_EQ(Scombobox::ItemTextFlags(true, false), 0x962u);
  EXPECT_EQ(Scombobox::ItemTextFlags(false, true), 0x20960u);
  EXPECT_EQ(Scombobox::ItemTextFlags(true, true), 0x20962u);
}

// A white drop button inside a dark box takes the box's face; any other
// button (coloured, textured, or in a light box) keeps its own.
TEST(ComboButtonFace, WhiteButtonInADarkBoxShowsTheBoxFace) {
  struct {
    TColor button;
    bool plain;
    TColor box;
    bool boxFace;
  } cases[] = {
      {0xFFFFFF, true, 0x281C18, true},    // the dark test skins' COMBOBTN in their EDIT
      {0xFFFFFF, true, 0xFFFFFF, false},   // a light box
      {0xFFFFFF, true, 0xC0C0C0, false},   // black reads better on grey
      {0xFFFFFF, false, 0x281C18, false},  // a gradient or texture of its own
      {0x404040, true, 0x281C18, false},   // a colour of its own
  };
  for (const auto& c : cases)
    EXPECT_EQ(Scombobox::ButtonShowsBoxFace(c.button, c.plain, c.box), c.boxFace)
        << std::hex << c.button << " in " << c.box;
}

}  // namespace combobox_test
