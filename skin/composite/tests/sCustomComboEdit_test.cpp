// The edit with a button's decisions, expectations worked out by hand from
// its rules: rectangles beside the button, the button's width from the
// glyph list, the image per state, the popup's place near every desktop
// edge, and what each event does to the popup.
#include "skin/composite/sCustomComboEdit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace scustomcomboedit_test {

using namespace Scustomcomboedit;

namespace comboedit {

std::string Str(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

}  // namespace comboedit
using comboedit::Str;

TEST(ComboEditLayout, StyleCarriesMultilineClipChildrenAndAlignment) {
  EXPECT_EQ(StyleBits(caLeftJustify), 0x2000004u);
  EXPECT_EQ(StyleBits(caRightJustify), 0x2000006u);
  EXPECT_EQ(StyleBits(caCenter), 0x2000005u);
}

TEST(ComboEditLayout, EditAndTextRectanglesStopAtTheButton) {
  struct Case {
    bool bordered, ctl3d, showButton;
    const char* edit;  // client 96 x 17, button 18
    const char* text;  // window 100 x 21, border width 3 (or 4 / 0)
    Integer border;
  };
  const Case cases[] = {
      {true, true, true, "0,0,78,17", "3,3,79,18", 3},
      {true, false, true, "2,0,78,17", "5,3,79,18", 3},  // flat: 2 in at the left
      {false, true, true, "0,0,78,17", "0,0,82,21", 0},
      {true, true, false, "0,0,96,17", "3,3,97,18", 3},  // no button: to the right edge
      {true, false, false, "2,0,96,17", "6,4,96,17", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    EXPECT_EQ(Str(EditRect(96, 17, c.bordered, c.ctl3d, c.showButton, 18)), c.edit);
    EXPECT_EQ(Str(TextRect(100, 21, c.border, c.ctl3d, c.showButton, 18)), c.text);
  }
  EXPECT_EQ(ClientInset(true, true), 2);
  EXPECT_EQ(ClientInset(true, false), 0);
  EXPECT_EQ(ClientInset(false, true), 0);
}

TEST(ComboEditLayout, ButtonWidthFollowsTheGlyphList) {
  // The standard list: 48 x 16, three frames, an 18 pixel button.
  const TacGlyphGeometry std = GlyphGeometry(48, 16, false);
  EXPECT_EQ(std.ImageCount, 3);
  EXPECT_EQ(std.Width, 16);
  EXPECT_EQ(std.Height, 16);
  EXPECT_EQ(ButtonWidth(std), 18);
  // A width that does not divide: one picture as wide as the list.
  const TacGlyphGeometry odd = GlyphGeometry(50, 16, false);
  EXPECT_EQ(odd.ImageCount, 1);
  EXPECT_EQ(odd.Width, 50);
  // An owner without glyph: a 2 pixel button.
  EXPECT_EQ(ButtonWidth(GlyphGeometry(48, 16, true)), 2);
  // An empty list never divides by zero.
  EXPECT_EQ(GlyphGeometry(0, 0, false).ImageCount, 1);
  EXPECT_EQ(GlyphGeometry(0, 16, false).ImageCount, 1);
}

TEST(ComboEditGlyph, ImagePerStateAndItsFallbacks) {
  struct Case {
    Integer count, index, hot, pressed, state, current;
    bool user;
    Integer expected, numGlyphs;
  };
  const Case cases[] = {
      {5, 1, 2, 3, 0, 9, true, 1, 1},    // normal
      {5, 1, 2, 3, 1, 9, true, 2, 1},    // hot
      {5, 1, 2, 3, 2, 9, true, 3, 1},    // pressed
      {5, 1, 2, 3, 4, 3, true, 3, 1},    // another state keeps the current
      {5, 1, -1, 7, 1, 9, true, 1, 1},   // hot index invalid: ImageIndex
      {5, 1, 2, 5, 2, 9, true, 1, 1},    // pressed beyond the last: ImageIndex
      {5, -1, 2, 3, 1, 9, false, 3, 3},  // ImageIndex -1: the standard glyph, three frames
      {5, 5, 2, 3, 0, 9, false, 3, 3},   // ImageIndex beyond the list
      {-1, 0, 0, 0, 0, 9, false, 3, 3},  // no user list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " state " << c.state);
    const TacGlyphChoice g = ChooseGlyph(c.count, c.index, c.hot, c.pressed, c.state, c.current, 3);
    EXPECT_EQ(g.UserImages, c.user);
    EXPECT_EQ(g.ImageIndex, c.expected);
    EXPECT_EQ(g.NumGlyphs, c.numGlyphs);
  }
}

TEST(ComboEditPopup, OpensBelowOrAboveAndStaysOnTheDesktop) {
  const TacDesktop desk{0, 1024, 768};
  const TSize edit{100, 21}, popup{197, 166};
  struct Case {
    const char* what;
    TPoint at;
    TacPopupAlign align;
    TPoint expected;
  };
  const Case cases[] = {
      {"right edges aligned below", {400, 300}, paRight, {303, 321}},
      {"left edges aligned below", {400, 300}, paLeft, {400, 321}},
      {"no room below: above", {400, 700}, paRight, {303, 534}},
      {"exactly fits below", {400, 581}, paRight, {303, 602}},
      {"near the left edge pwaRight turns to the edit's left", {20, 300}, paRight, {20, 321}},
      {"near the right edge pwaLeft turns to the edit's right", {900, 300}, paLeft, {803, 321}},
      {"wider than the room either way: clamped at the left", {-50, 300}, paRight, {0, 321}},
      {"past the desktop width: clamped at the right", {1000, 300}, paRight, {827, 321}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TPoint p = PopupPos(c.at, edit, popup, c.align, desk);
    EXPECT_EQ(p.X, c.expected.X);
    EXPECT_EQ(p.Y, c.expected.Y);
  }
  // A desktop that starts left of 0: pwaRight may start there.
  const TPoint p = PopupPos({-150, 300}, edit, popup, paRight, TacDesktop{-300, 1024, 768});
  EXPECT_EQ(p.X, -247);
}

TEST(ComboEditPopup, EventsAgainstStates) {
  using E = TacPopupEvent;
  using S = TacPopupState;
  using A = TacPopupAct;
  struct Case {
    const char* what;
    E event;
    TacPopupFacts facts;
    A expected;
  };
  const Case cases[] = {
      {"button on a hidden popup shows it", E::ButtonClick, {S::Hidden}, A::Show},
      {"button on a dropped popup closes it", E::ButtonClick, {S::DroppedDown}, A::Close},
      {"button without a popup", E::ButtonClick, {S::None}, A::Nothing},
      {"button on a read-only edit", E::ButtonClick, {S::Hidden, true}, A::Nothing},
      {"read-only never closes by the button either", E::ButtonClick, {S::DroppedDown, true}, A::Nothing},
      {"a press on the edit closes", E::EditMouseDown, {S::DroppedDown}, A::Close},
      {"a press on the edit leaves a hidden one", E::EditMouseDown, {S::Hidden}, A::Nothing},
      {"cancel mode from elsewhere", E::CancelMode, {S::DroppedDown, false, TacSender::Other}, A::Close},
      {"cancel mode from the edit", E::CancelMode, {S::DroppedDown, false, TacSender::Edit}, A::Nothing},
      {"cancel mode from the popup", E::CancelMode, {S::DroppedDown, false, TacSender::Popup}, A::Nothing},
      {"cancel mode from the button", E::CancelMode, {S::DroppedDown, false, TacSender::Button}, A::Nothing},
      {"cancel mode from inside the popup",
       E::CancelMode,
       {S::DroppedDown, false, TacSender::InsidePopup},
       A::Nothing},
      {"focus to another control",
       E::FocusChanged,
       {S::DroppedDown, false, TacSender::Other, true},
       A::Close},
      {"focus back to the edit",
       E::FocusChanged,
       {S::DroppedDown, false, TacSender::Other, false},
       A::Nothing},
      {"focus moves while hidden", E::FocusChanged, {S::Hidden}, A::Nothing},
      {"kill focus of a plain edit", E::KillFocus, {S::DroppedDown}, A::Nothing},
      {"kill focus of an edit whose popup goes with the focus",
       E::KillFocus,
       {S::DroppedDown, false, TacSender::Other, true, true},
       A::Close},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decide(c.event, c.facts), c.expected);
  }
  EXPECT_EQ(StateOf(false, true), S::None);
  EXPECT_EQ(StateOf(true, false), S::Hidden);
  EXPECT_EQ(StateOf(true, true), S::DroppedDown);
  EXPECT_TRUE(ChangeFires(S::Hidden));
  EXPECT_FALSE(ChangeFires(S::DroppedDown));
}

TEST(ComboEditInput, ReadOnlyDirectInputClickKeyAndDialogKeys) {
  EXPECT_FALSE(TypingReadOnly(true, false));
  EXPECT_TRUE(TypingReadOnly(false, false));
  EXPECT_TRUE(TypingReadOnly(true, true));
  EXPECT_TRUE(PasteAllowed(true, false));
  EXPECT_FALSE(PasteAllowed(false, false));
  EXPECT_FALSE(PasteAllowed(true, true));
  // Alt (0x8000) + Down (0x28).
  EXPECT_EQ(DefaultClickKey, 0x8000 + 0x28);
  EXPECT_TRUE(ClickKeyActs(0x8028, DefaultClickKey, 16));
  EXPECT_FALSE(ClickKeyActs(0x0028, DefaultClickKey, 16));  // Down without Alt
  EXPECT_FALSE(ClickKeyActs(0x8028, DefaultClickKey, 0));   // no glyph: no action
  const TacKeyRoute enter = KeyPressRoute('\r', true), esc = KeyPressRoute('\x1b', true);
  EXPECT_TRUE(enter.DialogKey);
  EXPECT_TRUE(enter.Cleared);
  EXPECT_TRUE(esc.DialogKey);
  EXPECT_FALSE(esc.Cleared);
  EXPECT_FALSE(KeyPressRoute('\r', false).DialogKey);
  EXPECT_TRUE(KeyPressRoute('\r', false).Cleared);
  EXPECT_FALSE(KeyPressRoute('a', true).DialogKey);
}

namespace comboedit {

// Rasters of w x 1 pixels, 0xRRGGBB each.
TRaster Row(std::initializer_list<uint32_t> rgb) {
  TRaster r(int32_t(rgb.size()), 1, pf32bit);
  int32_t x = 0;
  for (uint32_t c : rgb) r.Row32(0)[x++] = TRasterPixel::FromC(c);
  return r;
}

uint32_t At(const TRaster& r, int32_t x) {
  return r.Row32(0)[x].C() & 0xFFFFFF;
}

}  // namespace comboedit

// A glyph that reads on its band is left; one lost on it is drawn again in
// the ink (or white or black when the ink does not read either), pixels
// the glyph covered half way taking the ink half way.
TEST(ComboEditGlyphInk, LostGlyphTakesTheInkAsFarAsItCovered) {
  using comboedit::At;
  using comboedit::Row;
  constexpr uint32_t band = 0x181C28, dot = 0x303030, half = 0x24262C;
  TRaster light = Row({0xFFFFFF, 0x303030}), white = Row({0xFFFFFF, 0xFFFFFF});
  EXPECT_FALSE(InkGlyph(light, white, 0xFAF0E6));  // the dark dot reads on white
  EXPECT_EQ(At(light, 1), 0x303030u);
  TRaster unchanged = Row({band, band});
  EXPECT_FALSE(InkGlyph(unchanged, Row({band, band}), 0xFAF0E6));  // no glyph at all
  TRaster drawn = Row({band, dot, half}), under = Row({band, band, band});
  // The ink as TColor $00BBGGRR: light text 0xE6F0FA as RGB.
  ASSERT_TRUE(InkGlyph(drawn, under, 0xFAF0E6));
  EXPECT_EQ(At(drawn, 0), band);
  EXPECT_EQ(At(drawn, 1), 0xE6F0FAu);
  const uint32_t mid = At(drawn, 2);
  EXPECT_GT(mid & 0xFF, band & 0xFF);
  EXPECT_LT(mid & 0xFF, 0xFAu);
  // An ink that does not read on the band: white instead.
  TRaster again = Row({band, dot}), under2 = Row({band, band});
  ASSERT_TRUE(InkGlyph(again, under2, 0x201810));
  EXPECT_EQ(At(again, 1), 0xFFFFFFu);
}

}  // namespace scustomcomboedit_test
