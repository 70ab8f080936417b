// The skinned push button's decisions, free of windows: which state it shows
// and which skin image that takes, where image and caption go for each
// alignment and style (the caption measured by an injected measurer), which
// image of the list a state shows, and the drawing flags of its texts.
#pragma once

#include <cstdint>
#include <functional>

#include "classlib/rtl/System.h"

namespace Sbutton {

enum TButtonStyle { bsPushButton, bsCommandLink, bsSplitButton };
enum TImageAlignment { iaLeft, iaRight, iaTop, iaBottom, iaCenter };

// The width of the split part at the right of a split button.
inline constexpr Integer SplitWidth = 16;

// What the state choice needs.
struct TacStateFacts {
  bool Pushed = false;       // BM_GETSTATE has BST_PUSHED
  bool GlobalFlag = false;   // fGlobalFlag: a release shows the pressed picture once more
  bool MouseOver = false;    // the skin data's mouse-above flag
  bool LeftHeld = false;     // the left mouse button is down (else a key pressed it)
  bool Down = false;         // the Down property
  bool DroppedDown = false;  // the split menu is open
  bool Designing = false;
  bool Active = false;  // Scommondata::ControlIsActive
  bool Default = false;
};
// 0 normal, 1 hot, 2 pressed, 3 default.
Integer CurrentState(const TacStateFacts& f);
// The image of the section a state takes: the default look from the hot
// image when the section has fewer than 4 states; never past the last one.
Integer StateIndex(Integer state, Integer states);

struct TacImageMargins {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// What the content layout needs.
struct TacContentFacts {
  TButtonStyle Style = bsPushButton;
  TImageAlignment Alignment = iaLeft;
  Integer Width = 0, Height = 0;
  Integer ContentMargin = 6;
  TacImageMargins Margins;
  bool ImageExists = false;                 // Images set and ImageIndex inside the list
  Integer ImageWidth = 0, ImageHeight = 0;  // the list's
  bool WordWrap = true;
  bool Pressed = false;  // CurrentState is 2
};

// The width the content has: the split part left out.
Integer ContentWidth(const TacContentFacts& f);
// The image's size (32 x 32 when there is none), with its margins or without.
TSize ImageSize(const TacContentFacts& f, bool withMargins);

// Measures a text: its width and height in a rectangle of the given width
// with DrawText's flags (DT_CALCRECT among them); emphasised asks for the
// command link's caption font (bold, 2 points larger).
using TacTextMeasurer =
    std::function<TSize(const AnsiString& text, Integer width, uint32_t flags, bool emphasised)>;

TSize CaptionSize(const TacContentFacts& f, const AnsiString& caption, const TacTextMeasurer& measure);
TSize HintSize(const TacContentFacts& f, const AnsiString& hint, const TacTextMeasurer& measure);

// In client coordinates, one pixel right and down while pressed.
TRect CaptionRect(const TacContentFacts& f, TSize caption);
// All zero without an image.
TRect GlyphRect(const TacContentFacts& f);
// Where the command link's hint goes below its caption.
TRect HintRect(const TacContentFacts& f, const TRect& caption);

struct TacImageIndexes {
  Integer Normal = -1, Hot = -1, Pressed = -1, Selected = -1, Disabled = -1;
};
// The image a state shows; an index outside 0 .. count - 1 gives Normal.
Integer GlyphIndex(const TacImageIndexes& i, Integer count, bool enabled, Integer state, bool focused);

// DrawText flags of the caption (and the command link's hint).
uint32_t CaptionFlags(TButtonStyle style, bool wordWrap, bool rtlReading);

// The unskinned focus rectangle: the client shrunk by 4, clear of the split part.
TRect UnskinnedFocusRect(TButtonStyle style, Integer width, Integer height);

}  // namespace Sbutton
