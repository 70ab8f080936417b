// Where a skinned form's window procedure sends a message: the decisions of
// the provider's dispatch, free of windows, so they can be checked by table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Sproviderroute {

// The messages the dispatch tells apart; the window layer maps numbers.
enum TMsgKind {
  mkCommand,  // the skin command message; the command is the high word of wParam
  mkHit,      // non-client mouse, hit testing, 0x313
  mkSize,     // size, position, system commands, MDI
  mkMenu,     // menu loop and menu line
  mkCreate,
  mkNCCreate,
  mkClose,
  mkQueryEndSession,
  mkActivate,
  mkNCActivate,
  mkActivateApp,
  mkSetRedraw,
  mkSetText,
  mkSetIcon,
  mkStyleChanged,
  mkShowWindow,
  mkSettingChange,
  mkSysColorChange,
  mkPaint,
  mkEraseBkgnd,
  mkNCPaint,
  mkPrint,
  mkPrintClient,
  mkNotify,
  mkParentNotify,
  mkContextMenu,
  mkCopyData,
  mkEditor,      // 0xA400
  mkDwmThumbnail,
  mkDwmPreview,
  mkVisibleChanged,
  mkEnabledChanged,
  mkMouseEnter,
  mkShowingChanged,
  mkControlListChange,
  mkFloat,
  mkSwallowed,   // 0xB04C, 0xBC4D: answered 0
  mkNCCalcSize,
  mkOther
};

struct TRouteState {
  bool Destroying = false;  // the form is being destroyed
  bool Skinned = false;     // skin data skinned with an active skin
  bool HasSkinData = true;
  // The command was sent from the form's own thread (any other message: true).
  bool FromOwnThread = true;
};

// What the procedure does after the commands answered in every state.
enum TThen {
  tRefused,           // a command whose address came from elsewhere: answered 0, nothing runs
  tEnd,               // the message ends there
  tUnskinnedCommand,  // accSkinLoaded and accQueryProvider of the unskinned path
  tUnskinnedPassOn,   // passed on, with the unskinned after-work
  tSkinnedCommand,    // a command of the skinned table
  tCommandConsumed,   // skinned path, command without a row: never passed on
  tSkinnedMessage     // the skinned message tables
};

struct TRoute {
  bool AnyState = false;  // the every-state command table runs first
  TThen Then = tUnskinnedPassOn;
  friend bool operator==(const TRoute&, const TRoute&) = default;
};

bool AnsweredInEveryState(uint16_t command);
bool SkinnedCommandKnown(uint16_t command);
// Commands carrying an address are refused before any table unless they come
// from the form's own thread: another thread or process could make us read
// or write anywhere.
TRoute Route(TMsgKind kind, uint16_t command, const TRouteState& s);

// WM_SETREDRAW bookkeeping: 1 unlocks (never below 0), anything else locks.
int NextRedrawLocks(int locks, uintptr_t wParam);

// The skin editor's handshake.
constexpr int PreviewAttempts = 101;
constexpr uint32_t PreviewSendTimeoutMs = 500;
// The first command-line argument asks for it (exactly, case included).
bool IsPreviewRequest(int paramCount, const std::string& first);
// Tries up to PreviewAttempts times while an editor window is found: send()
// gives the answer, or false when the editor did not answer in time, which
// ends the handshake (a hung editor never holds the form up for long);
// stops at the answer 1. Returns the number of messages sent.
int Announce(const std::function<bool()>& editorFound, const std::function<bool(intptr_t&)>& send);

// WM_QUERYENDSESSION waits for running animations, but not for ever.
constexpr uint32_t EndSessionWaitMs = 3000;
bool KeepWaitingForAnimations(int animCount, bool terminating, uint32_t elapsedMs);

}  // namespace Sproviderroute
