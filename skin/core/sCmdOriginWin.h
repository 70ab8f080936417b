// Where a skin command came from. The skin command number is fixed, so any
// thread or process can send it to our windows; the sub-commands that carry
// addresses must come from the window's own thread.
//
// While a watched thread handles a message another thread sent, it keeps,
// per sent message it receives, whether the system delivered it from this
// thread or from another one; the first of our window procedures in such a
// handling counts as the other thread's. A command reaching a control is
// judged by the innermost sent message: when that is this very command (sent
// to the control's window), its origin decides; when it is anything else, or
// the command was already judged, the command was made by our own code while
// handling it (a Perform, a nested call) and is ours. While no other
// thread's message is handled, every command is ours.
// Posted commands with addresses are dropped when they are taken from the
// queue: nothing of ours posts them.
#pragma once

#include "classlib/rtl/Win32.h"
#include "classlib/win/Messages.h"

namespace Scommondata {

// Starts watching the calling thread (once per thread). The owner data of a
// control calls it when it is created.
void WatchCommandOrigin();
// Ends the calling thread's watch (its hooks go); the unit's shut-down calls
// it for the main thread.
void UnwatchCommandOrigin();

// For the skin command now reaching the control whose window is self (null
// for a control without a window): true when it comes from this thread.
bool CommandFromOwnThread(HWND self);

// The one entry every skin command passes first, before any control's own
// handling and before a container passes it on: an address-carrying command
// from another thread or process is refused (Result 0, true: it goes no
// further). Every command is judged here, so that what our own handling of
// it sends on counts as ours.
bool ForeignCommand(HWND self, TMessage& m);

// The answers every skinned window gives alike: accQuerySkinned (1) and
// accQueryApplication (this module's application object); true when
// answered.
bool StandardAnswer(TMessage& m);

}  // namespace Scommondata
