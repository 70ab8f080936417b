// The skinned check box's decisions, free of windows: where its glyph and
// caption go, its size when it sizes itself, which frame of a user glyph
// strip a state shows, which skin image a check state takes and how the
// class library's toggle and BM_SETCHECK change the state.
#pragma once

#include <cstdint>

#include "classlib/rtl/System.h"
#include "skin/core/sConst.h"

namespace Scheckbox {

// 0 unchecked, 1 checked, 2 grayed (the class library's TCheckBoxState).
using TacCheckState = Integer;

// When not -1, every check box drawing its glyph from the skin draws the
// glyph of this state.
extern Integer PaintState;

// A glyph strip's frames: width div height when the width is a multiple of
// the height, else one frame as wide as the strip.
Integer FrameCount(Integer width, Integer height);
TSize FrameSize(Integer width, Integer height);

// The glyph rectangle: at the left (glyphLeft, the caption right of it) or
// the right, Margin from the edge, placed vertically by align.
TRect GlyphRect(Integer width, Integer height, TSize glyph, Integer margin, bool glyphLeft, TvaAlign align);

// CanAutoSize while skinned: the glyph, the margins and the caption beside
// it (text 0 x 0 for an empty caption).
TSize SkinnedAutoSize(TSize glyph, Integer margin, Integer textIndent, TSize text, bool captionEmpty);
// CanAutoSize without a skin.
TSize PlainAutoSize(TSize text);

// Where the caption goes and its extra DrawText flags; text is the measured
// caption (width w, height h), glyphWidth the glyph rectangle's width.
struct TacCheckText {
  TRect Rect;
  uint32_t Flags = 0;
};
struct TacCheckTextFacts {
  Integer Width = 0, Height = 0;
  Integer GlyphWidth = 0;
  Integer Margin = 2, TextIndent = 0;
  bool GlyphLeft = true;  // taRightJustify: the caption right of the glyph
  bool RightToLeft = false;
  bool WordWrap = false;
};
// The width the caption may take.
Integer TextRoom(const TacCheckTextFacts& f);
TacCheckText TextRect(const TacCheckTextFacts& f, TSize text);

// The frame of a user glyph strip: 2 pressed, 1 hot (not read-only), else 0,
// never past the strip's last.
Integer FrameIndex(Integer frames, bool pressed, bool active, bool readOnly);
// The state of a skin glyph: 2 pressed, 1 hot (not read-only), else 0.
Integer GlyphState(bool pressed, bool active, bool readOnly);

// The image names of "GLOBALINFO" for a check state.
const char* BoxMaskName(TacCheckState state);
const char* RadioMaskName(bool checked);

// The class library's toggle: unchecked to grayed (when allowed) or checked,
// checked to unchecked, grayed to checked.
TacCheckState Toggled(TacCheckState state, bool allowGrayed);
// BM_SETCHECK's wParam as a state: 0, 1, anything else grayed.
TacCheckState StateOfSetCheck(uintptr_t wParam);

}  // namespace Scheckbox
