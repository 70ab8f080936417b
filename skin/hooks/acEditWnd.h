// Decisions of the edit-like wrappers (edits, list boxes, foreign controls
// the adapter treats as edits), free of windows: the section, which edits
// are single-line, the colours the skin gives, what a paint or an erase
// does, what follows a message the control handled, and the client part of
// a printed control.
#pragma once

#include <cstdint>
#include <string>

#include "classlib/rtl/Raster.h"
#include "classlib/rtl/System.h"

namespace Aceditwnd {

// An empty section means "EDIT".
std::string SectionOf(const std::string& Section);
// An edit of ours without ES_MULTILINE (Style: GWL_STYLE).
bool IsSingleLine(bool IsEdit, uint32_t Style);

// The skin state the colours come from: 1 only when the control is active
// and its section has a second state.
Integer ColourState(bool ControlActive, Integer StateCount);

struct TacEditColourFacts {
  bool HasOwner = false;     // a control of ours owns the window
  bool CustomColor = false;  // the skin data keeps the control's colour
  bool CustomFont = false;   // and its font colour
  bool DialogMode = false;   // a dialog's child
  Integer State = 0;         // ColourState
  TColor StateBack = 0;      // the skin's background in that state
  TColor SectionColor = 0;
  TColor FontColor = 0, HotFontColor = 0;
  TColor FrameColor = 0;  // the skin's frame colour
};
struct TacEditColours {
  bool SetBack = false, SetFont = false, SetEdge = false;
  TColor Back = 0, Font = 0, Edge = 0;
};
// A control of ours takes the state's background and font colour; a bare
// window the section's colour (the window colour in a dialog) and the
// skin's frame colour for its edge.
TacEditColours EditColours(const TacEditColourFacts& F);

// Paint and erase, once the DC's clip box was found not empty.
struct TacEditPaintFacts {
  bool SingleLine = false;
  bool Enabled = true;
  bool Updating = false;       // the skin data's updating flag
  bool Animating = false;      // an animation runs
  bool Printing = false;       // a print target DC is set
  bool ToPrintTarget = false;  // the message's DC is that target
};
enum class TacEditPaint : uint8_t {
  Cache,   // the cache copied whole: it holds a disabled single-line edit's text
  Empty,   // validated without drawing
  Skinned  // the bars drawn, then the control's own paint
};
TacEditPaint PaintPlan(const TacEditPaintFacts& F);
enum class TacEditErase : uint8_t {
  Answer0,  // updating: nothing erased
  Answer1,  // the cache shows the background already
  PassOn    // the control erases
};
// The skin parameters are set (when they are not yet) unless the answer is
// Answer0.
TacEditErase ErasePlan(const TacEditPaintFacts& F);

// The messages the wrapper tells apart after the control handled them; the
// window layer maps the numbers.
enum class TacEditMsg : uint8_t {
  Size,
  Input,           // font set, keys, left button down, the control's key notifications
  ContentChanged,  // text replaced, list items added or selected, scrolled without a scroll message
  ListTopIndex,    // LB_GETTOPINDEX
  MouseMove,
  ChildCreated,  // WM_PARENTNOTIFY for a child's WM_CREATE
  ControlListChange,
  Other
};
struct TacEditAfter {
  bool Frame = false;     // WM_NCPAINT when visible
  bool Scrolls = false;   // the bars read again and painted
  bool Rescan = false;    // the children scanned again at the next WM_SETREDRAW 1
  bool HotTrack = false;  // the manager's hot control follows the mouse
  bool ListTop = false;   // the answer goes through ListTopIndex
};
// InScrollMessage: a scroll message of the wrapper's own runs (its bars
// are read after it); ThirdParty: the manager's rules skin foreign
// controls.
TacEditAfter AfterMessage(TacEditMsg Kind, bool InScrollMessage, bool ThirdParty);
// An empty list box answers -1 where the control answered 0.
int64_t ListTopIndex(int64_t Result, bool IsList, Integer Count);

// The client part of a printed control: the cache less its edge on every
// side and less the bars shown (their thickness, 0 when hidden), in the
// DC's device units.
TRect PrintClip(Integer CacheWidth, Integer CacheHeight, Integer Edge, Integer VertBar, Integer HorzBar);
// An empty list box is printed without its own paint.
bool PrintsClient(bool IsList, Integer Count);

}  // namespace Aceditwnd
