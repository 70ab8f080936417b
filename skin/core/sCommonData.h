// The per-control skin state without windows: whether a control is hot or
// focused, whether its cache must be rebuilt and whether its glow shows.
// Events go in, decisions come out; the window side (CommonWndProc) fills
// the traits from the control, feeds the events and does what the
// decisions say.
#pragma once

#include <cstdint>

#include "classlib/rtl/System.h"
#include "skin/core/Smessages.h"

namespace Scommondata {

// What a control is as far as its state goes; the window side reads it from
// the control, its kind code and its section when an event comes.
struct TacCtlTraits {
  bool Skinned = false;         // a valid section of a usable manager
  bool Designing = false;       // the mouse changes nothing in design mode
  bool Windowed = false;        // has a window of its own
  bool DefaultManager = false;  // a default manager exists (tracks the hot control)
  bool Enabled = true;
  bool Visible = true;
  bool Focusable = false;     // windowed, can take the focus and is a tab stop
  bool ForbidMouse = false;   // the mouse never makes it hot
  bool MayGlow = false;       // its kind may glow when hot
  bool EditLike = false;      // its frame shows hot and focus
  Integer StateCount = 1;     // the section's STATES
  bool Gradient = false;      // the section paints a gradient
  bool MoveRepaints = false;  // moving it changes its look (asked only for a move)
};

// The traits that follow from the kind code alone.
TacCtlTraits KindTraits(Integer kindCode);

enum class TacCtlEvent : uint8_t {
  MouseEnter,
  MouseLeave,
  FocusSet,
  FocusKilled,
  EnabledChanged,  // also a font change: both drop the hot state
  CacheInvalidated,
  Painted,
  GlowShown,
  GlowHidden,
  SkinChanged,
  Moved,
  Resized,
};

// How the common handler redraws the frame after an event.
enum class TacFrameRedraw : uint8_t { None, Frame, NonClient };
enum class TacGlowOrder : uint8_t { Keep, Show, Hide };
// Whom the common handler tells that the background behind them changed.
enum class TacBgNotice : uint8_t { None, Self, Children };

struct TacCtlDecision {
  TacFrameRedraw Redraw = TacFrameRedraw::None;
  bool CacheStale = false;  // the event left the cache stale
  TacGlowOrder Glow = TacGlowOrder::Keep;
  TacBgNotice Background = TacBgNotice::None;
  Integer StateIndex = 0;     // the state to paint now
  bool StateChanged = false;  // it differs from the one before the event
  bool RepaintNeeded() const { return Redraw != TacFrameRedraw::None || StateChanged; }
};

class TacCtlState {
 public:
  bool MouseOver = false;
  bool HasFocus = false;
  bool Stale = true;  // a new control has no cache yet
  bool GlowShown = false;

  TacCtlDecision Feed(TacCtlEvent e, const TacCtlTraits& t);

  // Hot: enabled and focused, or under the mouse where the mouse counts.
  bool Hot(const TacCtlTraits& t) const;
  // 1 (hot) where a skinned section has a second state, else 0.
  Integer StateIndex(const TacCtlTraits& t) const;
};

// The sub-commands carrying an address (Smessages).
using Smessages::CommandCarriesPointer;

}  // namespace Scommondata
