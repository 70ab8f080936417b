// Message-sequence recorder for window tests: every message a watched
// window or control gets is written down in order, and a test compares the
// record with an expected list:
//
//   wintest::MsgSeq seq;
//   seq.WatchControl(edit, "edit");
//   edit->SetEnabled(false);
//   static const wintest::MsgEntry expected[] = {
//       {CM_ENABLEDCHANGED, sent, 0, 0, "edit"},
//       {WM_ENABLE, sent | wparam | defwinproc, 0, 0, "edit"},
//       {0}};
//   EXPECT_TRUE(seq.Matches(expected, "disable"));
//
// Two ways in: WatchControl replaces a control's WindowProc (sees Perform
// too, windowless controls included); WatchWindow subclasses any window of
// this thread. WatchCreatedWindows adds every window created meanwhile by a
// creation hook (before its first message), named by its class.
#pragma once

#include "classlib/win/Win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/win/Controls.h"

namespace wintest {

enum MsgFlags : unsigned {
  sent = 0x1,         // came through a send or Perform
  posted = 0x2,       // came from the queue
  wparam = 0x8,       // wParam compared
  lparam = 0x10,      // lParam compared
  defwinproc = 0x20,  // arrived while the window was still inside another message of its own
  optional = 0x80,    // may be missing
};

struct MsgEntry {
  UINT message;
  unsigned flags;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  const char* who = nullptr;  // name of the watched window; null: any
};

struct MsgRecord {
  UINT message;
  unsigned flags;
  WPARAM wParam;
  LPARAM lParam;
  std::string who;
};

// Readable name of a message ("WM_SETFOCUS", "CM_FONTCHANGED", "0xC0DE").
std::string MessageName(UINT msg);

class MsgSeq {
 public:
  MsgSeq();
  ~MsgSeq();
  MsgSeq(const MsgSeq&) = delete;
  MsgSeq& operator=(const MsgSeq&) = delete;

  void WatchControl(TControl* c, const std::string& name);
  void WatchWindow(HWND w, const std::string& name);
  // Windows created while on are watched from their first message; windows
  // of watched controls are not counted twice.
  void WatchCreatedWindows(bool on);
  void Unwatch(TControl* c);

  // Messages never recorded (defaults: hit tests, cursor, mouse moves,
  // timers, icons, IME and other messages the system sends at will).
  void Ignore(UINT msg);
  // Records only messages in [first, last] (the component messages, say).
  void OnlyRange(UINT first, UINT last) {
    first_ = first;
    last_ = last;
  }
  void Record(bool on) { recording_ = on; }
  void Clear() { got_.clear(); }
  const std::vector<MsgRecord>& Got() const { return got_; }

  // Compares and clears. On failure: where the lists part, and both lists
  // side by side.
  testing::AssertionResult Matches(const MsgEntry* expected, const char* context);
  std::string Dump() const;

 private:
  struct Watched;
  friend struct MsgSeqAccess;
  void Note(Watched* w, const TMessage& m);
  bool Ignored(UINT msg) const;
  std::vector<Watched*> watched_;
  std::vector<UINT> ignored_;
  std::vector<MsgRecord> got_;
  bool recording_ = true;
  UINT first_ = 0, last_ = 0xFFFFFFFF;
  HHOOK cbt_ = nullptr;
  HHOOK getMsg_ = nullptr;
};

}  // namespace wintest
