// Message-sequence recorder for window tests: every message a watched
// window or control gets is written down in order, across all watched
// windows, and a test compares the record with an expected list:
//
//   wintest::MsgSeq seq;
//   seq.WatchControl(edit, "edit");
//   edit->SetEnabled(false);
//   static const wintest::MsgEntry expected[] = {
//       {CM_ENABLEDCHANGED, perform, 0, 0, "edit"},
//       {WM_ENABLE, sent | wparam | defwinproc, 0, 0, "edit"},
//       {0}};
//   EXPECT_TRUE(seq.Matches(expected, "disable"));
//
// Ways in, all through the class library's own chains:
// - WatchControl: the control's WindowProc. Sees what reaches the object:
//   window messages (sent or posted) and Perform (windowless controls too).
// - WatchWindow: a SubclassWindow link on any window of this thread.
// - WatchParent: a link that keeps only what a parent hears of its children
//   (WM_COMMAND, WM_NOTIFY, WM_PARENTNOTIFY, owner-draw and colour queries).
// - WatchCreatedWindows: every window created meanwhile, linked before its
//   first message and named by its class.
// - WatchHooks: the thread's CBT events (creation, activation, focus, ...).
// Everything is taken off again when the recorder goes; a link below
// somebody else's procedure only forwards from then on.
#pragma once

#include "classlib/rtl/Win32.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "classlib/win/Controls.h"

namespace wintest {

enum MsgFlags : unsigned {
  sent = 0x1,         // came through the window procedure, not from the queue
  posted = 0x2,       // came from the queue
  parent = 0x4,       // a notice from a child, recorded by WatchParent
  wparam = 0x8,       // wParam compared
  lparam = 0x10,      // lParam compared
  defwinproc = 0x20,  // arrived while the window was still inside another message of its own
  beginpaint = 0x40,  // arrived while the window was inside its own WM_PAINT (erase, frame)
  optional = 0x80,    // may be missing
  hook = 0x100,       // a CBT hook event; the message is its HCBT_ code
  id = 0x200,         // Id compared: a WM_NOTIFY's code, a WM_COMMAND's control or menu id
  perform = 0x400,    // straight to the object's WindowProc (Perform), not through a window
};

struct MsgEntry {
  UINT message;
  unsigned flags;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  const char* who = nullptr;  // name of the watched window; null: any
  UINT id = 0;                // with the id flag
};

struct MsgRecord {
  UINT message;
  unsigned flags;
  WPARAM wParam;
  LPARAM lParam;
  std::string who;
  UINT id = 0;  // WM_NOTIFY/CN_NOTIFY: the code; WM_COMMAND/CN_COMMAND: LOWORD(wParam)
};

// Readable name of a message ("WM_SETFOCUS", "CM_FONTCHANGED", "0xC0DE").
std::string MessageName(UINT msg);
// Readable name of a CBT hook code ("HCBT_CREATEWND").
std::string HookName(UINT code);

class MsgSeq {
 public:
  MsgSeq();
  ~MsgSeq();
  MsgSeq(const MsgSeq&) = delete;
  MsgSeq& operator=(const MsgSeq&) = delete;

  void WatchControl(TControl* c, const std::string& name);
  void WatchWindow(HWND w, const std::string& name);
  void WatchParent(HWND w, const std::string& name);
  // Windows created while on are watched from their first message; windows
  // of watched controls are not counted twice.
  void WatchCreatedWindows(bool on);
  // CBT events of this thread, named after the watched window they concern
  // (else its class); while on. The message filters (OnlyMessages, Ignore)
  // do not apply to them: a test that watches hooks wants every event.
  void WatchHooks(bool on);
  void Unwatch(TControl* c);
  void Unwatch(HWND w);

  // Messages never recorded (defaults: hit tests, cursor, mouse moves,
  // timers, icons, IME and other messages the system sends at will).
  void Ignore(UINT msg);
  // Records only messages in [first, last] (the component messages, say).
  void OnlyRange(UINT first, UINT last) {
    first_ = first;
    last_ = last;
  }
  // Records only these messages (empty: all).
  void OnlyMessages(std::vector<UINT> msgs) { only_ = std::move(msgs); }
  void Record(bool on) { recording_ = on; }
  void Clear() { got_.clear(); }
  const std::vector<MsgRecord>& Got() const { return got_; }
  // The records of these windows only, in the order they came.
  std::vector<MsgRecord> Got(std::initializer_list<std::string> who) const;
  // A record made by the test itself (a stage of its own dispatch), in line
  // with the others; the filters apply.
  void Add(const std::string& who, UINT msg, WPARAM wp = 0, LPARAM lp = 0, unsigned flags = 0);

  // Compares and clears. On failure: where the lists part, and both lists
  // side by side. With `only`, the records of other windows are passed
  // over (and cleared too); the order across the named windows counts.
  testing::AssertionResult Matches(const MsgEntry* expected, const char* context);
  testing::AssertionResult Matches(const MsgEntry* expected, const char* context,
                                   std::initializer_list<std::string> only);
  std::string Dump() const;

  struct Watched;

 private:
  friend struct MsgSeqAccess;
  void Note(Watched* w, const TMessage& m, unsigned how);
  void Push(MsgRecord r);
  bool Filtered(UINT msg) const;
  void InstallCbt();
  std::vector<Watched*> watched_;
  std::vector<UINT> ignored_;
  std::vector<UINT> only_;
  std::vector<MsgRecord> got_;
  bool recording_ = true;
  bool createdWindows_ = false;
  bool hooks_ = false;
  UINT first_ = 0, last_ = 0xFFFFFFFF;
  MsgSeq* previous_ = nullptr;
  HHOOK cbt_ = nullptr;
  HHOOK getMsg_ = nullptr;
  HHOOK callWnd_ = nullptr;
  HHOOK callWndRet_ = nullptr;
};

}  // namespace wintest
