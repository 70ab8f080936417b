// The edit with a button's decisions, free of windows: its window style,
// the formatting and text rectangles beside the button, the button's width
// from the glyph list, which image the button shows in which state, where
// the drop-down popup opens on the desktop, and what each event does to the
// popup (shown, closed or left).
#pragma once

#include <cstdint>

#include "classlib/rtl/Raster.h"
#include "classlib/rtl/System.h"

namespace Scustomcomboedit {

// In the order of the class library's TAlignment and TPopupWindowAlign.
enum TacComboAlign : uint8_t { caLeftJustify, caRightJustify, caCenter };
enum TacPopupAlign : uint8_t { paRight, paLeft };

// Alt+Down.
inline constexpr uint16_t DefaultClickKey = 32808;
inline constexpr Integer DefaultPopupWidth = 197;
inline constexpr Integer DefaultPopupHeight = 166;
// No glyph of the standard list.
inline constexpr Integer NoDefaultGlyph = -1;

// ES_MULTILINE, WS_CLIPCHILDREN and the alignment's ES_ style.
uint32_t StyleBits(TacComboAlign a);

// Where the native edit writes (EM_SETRECTNP): 2 pixels in at the left on
// a flat bordered edit, up to the button when it is shown.
TRect EditRect(Integer clientWidth, Integer clientHeight, bool bordered, bool ctl3d, bool showButton,
               Integer buttonWidth);
// From the window's origin to its client area: 2 on a 3D bordered edit.
Integer ClientInset(bool bordered, bool ctl3d);
// The text in the cache (Width x Height, the mask edit's inset).
TRect TextRect(Integer width, Integer height, Integer borderWidth, bool ctl3d, bool showButton,
               Integer buttonWidth);

// The glyph list's pictures: a strip of square frames when its width
// divides by its height, else one picture.
struct TacGlyphGeometry {
  Integer ImageCount = 1;
  Integer Width = 0;
  Integer Height = 0;
};
// noGlyph: the owner shows no glyph (width 0).
TacGlyphGeometry GlyphGeometry(Integer listWidth, Integer listHeight, bool noGlyph);
// The button is the glyph and a pixel either side.
Integer ButtonWidth(const TacGlyphGeometry& g);

// Which list and image the button paints with. userCount: the images of
// the user's list (-1 without one); state: 0 normal, 1 hot, 2 pressed, other
// states keep current.
struct TacGlyphChoice {
  bool UserImages = false;  // else the standard list
  Integer ImageIndex = -1;
  Integer NumGlyphs = 1;
};
TacGlyphChoice ChooseGlyph(Integer userCount, Integer imageIndex, Integer imageIndexHot,
                           Integer imageIndexPressed, Integer state, Integer current, Integer defaultIndex);

// The popup's top-left corner on the screen: below the edit, above it when
// the desktop's height ends first; its right edge on the edit's (pwaRight)
// or its left (pwaLeft), turned round when that leaves the desktop; never
// left of the desktop nor past its width.
struct TacDesktop {
  Integer Left = 0;
  Integer Width = 0;
  Integer Height = 0;
};
TPoint PopupPos(TPoint editOnScreen, TSize edit, TSize popup, TacPopupAlign align, const TacDesktop& desk);

// The popup's states and what the edit's events do to it.
enum class TacPopupState : uint8_t { None, Hidden, DroppedDown };
enum class TacPopupEvent : uint8_t {
  ButtonClick,  // the button's action (the button or the click key)
  EditMouseDown,
  CancelMode,    // the form tells the focused edit the focus or mouse goes elsewhere
  FocusChanged,  // the form's focus moved
  KillFocus,     // the edit's window lost the focus
};
enum class TacPopupAct : uint8_t { Nothing, Show, Close };
// Who sent a cancel mode, seen from the edit.
enum class TacSender : uint8_t { Edit, Popup, Button, InsidePopup, Other };
struct TacPopupFacts {
  TacPopupState State = TacPopupState::None;
  bool ReadOnly = false;
  TacSender Sender = TacSender::Other;  // CancelMode
  bool ToOtherControl = true;           // FocusChanged: the focus went to a control not the edit
  bool ClosesOnKillFocus = false;       // KillFocus: the edit's popup goes with the focus
};
TacPopupState StateOf(bool assigned, bool visible);
TacPopupAct Decide(TacPopupEvent e, const TacPopupFacts& f);
// OnChange fires only while the popup is not dropped down.
bool ChangeFires(TacPopupState s);

// The native edit is read-only for typing when input is not direct or the
// edit is read-only; paste and cut need both.
bool TypingReadOnly(bool directInput, bool readOnly);
bool PasteAllowed(bool directInput, bool readOnly);
// The click key acts when pressed with its shift state and the button has
// a glyph (a TShortCut each).
bool ClickKeyActs(uint16_t pressed, uint16_t clickKey, Integer glyphWidth);

// KeyPress: Enter and Escape go to the parent form as a dialog key first;
// Enter is then eaten after the mask edit saw it.
struct TacKeyRoute {
  bool DialogKey = false;
  bool Cleared = false;
};
TacKeyRoute KeyPressRoute(char key, bool hasParentForm);

// The button's glyph as drawn over its band (both 32-bit, one size): when
// its strongest ink reads below 3:1 on the band (the standard "..." is dark
// grey, lost on a dark skin's band), every pixel the glyph changed is drawn
// again in the ink, as far as the glyph covered it. The ink is `ink` when it
// reads on the band, else white or black, whichever reads better. False when
// the glyph was left as drawn.
bool InkGlyph(TRaster& drawn, const TRaster& band, TColor ink);

}  // namespace Scustomcomboedit
