// Layout and state decisions of the push-button and check-box wrappers,
// free of windows: which state a button shows, where its caption and glyph
// go, which check image a button style takes and where the check glyph
// and its caption sit.
#pragma once

#include <cstdint>

#include "classlib/rtl/System.h"

namespace Acbuttonwnd {

// What the state choice needs of a push button.
struct TacBtnFacts {
  bool Down = false;      // BST_PUSHED
  bool Enabled = true;
  bool Focused = false;   // has the keyboard focus
  bool Hot = false;       // the manager's hot window
  bool HasOwner = false;  // a control of ours owns the window
  uint32_t Style = 0;     // GWL_STYLE
};
// 0 normal, 1 hot, focused or default, 2 pressed.
Integer ButtonState(const TacBtnFacts& F);

// 0 for an empty caption; the room beside a glyph; else the whole width + 1.
Integer MaxCaptionWidth(bool TextEmpty, Integer GlyphWidth, Integer Width);
// The same for a bitmap button of ours: its width less both margins, and
// less the glyph and spacing when they sit beside the caption.
Integer OwnerMaxCaptionWidth(bool CaptionEmpty, Integer Width, Integer Margin, Integer Spacing, Integer GlyphWidth,
                             Integer GlyphHeight, bool GlyphBeside);
// The caption centred in the button, one pixel right and down while down.
TRect CaptionRect(Integer Width, Integer Height, Integer TextWidth, Integer TextHeight, bool Down);

enum class TacGlyphLayout : uint8_t { Left, Right, Top, Bottom };
struct TacGlyphFacts {
  TacGlyphLayout Layout = TacGlyphLayout::Left;
  Integer Width = 0, Height = 0;           // the button
  Integer GlyphWidth = 0, GlyphHeight = 0;
  Integer TextWidth = 0, TextHeight = 0;
  Integer Spacing = 0;
  bool TextEmpty = false;
  bool Pressed = false;
};
// The glyph of a bitmap button of ours (its margin does not move it).
TRect GlyphRect(const TacGlyphFacts& F);
// The glyph of a bare bitmap button: left of the caption, centred down.
TRect BareGlyphRect(Integer CaptionLeft, Integer GlyphWidth, Integer GlyphHeight, Integer Height, bool Down);

// Check boxes. State of the check: 0 unchecked, 1 checked, 2 grayed.
bool IsBoxStyle(uint32_t Style);
const char* CheckImageName(uint32_t Style, Integer CheckState);
// The glyph at the left, or at the right with BS_LEFTTEXT; empty for a
// missing image (GlyphWidth below 0).
TRect CheckGlyphRect(Integer Width, Integer Height, Integer GlyphWidth, Integer GlyphHeight, bool LeftText);

struct TacCheckText {
  TRect Rect;
  uint32_t Flags = 0;  // DrawText flags
};
// Where the caption of a check box goes: CheckWidth is the glyph's width,
// TextWidth and TextHeight the measured caption.
TacCheckText CheckTextRect(Integer Width, Integer Height, Integer CheckWidth, Integer TextWidth, Integer TextHeight,
                           uint32_t Style, bool RtlReading);

}  // namespace Acbuttonwnd
