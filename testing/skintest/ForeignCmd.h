// Skin commands that carry an address, sent to one of our windows by another
// thread or by a second process: every sub-command of
// Smessages::CommandCarriesPointer with each lParam given, each waited for;
// or one command from another thread, with memory it must leave alone.
// The second process is this test program started again with
// kSendAddressCommands; its main hands such a start to
// SendAddressCommandsMain before anything else. Header only.
#pragma once

#include "classlib/rtl/Win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "classlib/win/Controls.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/SelfProcess.h"

namespace skintest {

constexpr const char* kSendAddressCommands = "--send-address-commands";

// Reading or writing here faults (34 would write at 0x1240).
constexpr LPARAM kBogusAddress = 0x1234;

inline std::vector<uint16_t> AddressCommands() {
  std::vector<uint16_t> codes;
  for (uint16_t code = 1; code < 64; ++code)
    if (Smessages::CommandCarriesPointer(code)) codes.push_back(code);
  return codes;
}

// Sends them all and says which were not refused (answered other than 0, or
// not answered at all); empty when every one was. The message number is the
// fixed one: a second process sends before any unit of ours started.
inline std::string SendAddressCommands(HWND wnd, const std::vector<LPARAM>& lParams) {
  std::string wrong;
  for (uint16_t code : AddressCommands())
    for (LPARAM lp : lParams) {
      DWORD_PTR r = 0;
      const bool answered = SendMessageTimeoutA(wnd, Smessages::acAlphaCmdMessage,
                                                Smessages::MakeAlphaWParam(code), lp, SMTO_NORMAL, 20000, &r);
      if (!answered || r != 0)
        wrong += " " + std::to_string(code) + (answered ? "=" + std::to_string(r) : "=timeout") +
                 " (lParam " + std::to_string(static_cast<uintptr_t>(lp)) + ")";
    }
  return wrong;
}

// Runs `job` on a thread of its own and waits for it, answering this
// thread's messages meanwhile (a sender there waits in SendMessage for
// them): "" once it ended, else what went wrong.
inline DWORD WINAPI RunThreadJob(void* p) {
  (*static_cast<const std::function<void()>*>(p))();
  return 0;
}

inline std::string OnAnotherThread(const std::function<void()>& job) {
  HANDLE t = CreateThread(nullptr, 0, RunThreadJob, const_cast<std::function<void()>*>(&job), 0, nullptr);
  if (!t) return "no thread";
  const bool ended = PumpUntil([&] { return WaitForSingleObject(t, 0) == WAIT_OBJECT_0; }, 120000);
  CloseHandle(t);
  return ended ? "" : "not ended";
}

inline std::string FromAnotherThread(HWND wnd, const std::vector<LPARAM>& lParams) {
  std::string wrong = "not sent";
  const std::string failed = OnAnotherThread([&] { wrong = SendAddressCommands(wnd, lParams); });
  EXPECT_EQ(failed, "");
  return failed.empty() ? wrong : failed;
}

// One skin command from another thread: its answer, -1 without one (-3 when
// the thread did not run to its end).
inline LRESULT CommandFromAnotherThread(HWND wnd, uint16_t code, LPARAM lParam) {
  LRESULT answer = -1;
  const std::string failed = OnAnotherThread([&] {
    DWORD_PTR r = 0;
    if (SendMessageTimeoutA(wnd, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(code), lParam,
                            SMTO_NORMAL, 60000, &r))
      answer = LRESULT(r);
  });
  return failed.empty() ? answer : -3;
}

// Memory a refused command must leave as it was.
struct Sentinel {
  unsigned char Bytes[256];
  Sentinel() { std::memset(Bytes, 0xAB, sizeof Bytes); }
  LPARAM Address() { return reinterpret_cast<LPARAM>(Bytes); }
  bool Untouched() const {
    for (unsigned char b : Bytes)
      if (b != 0xAB) return false;
    return true;
  }
};

// The count of commands the window did not refuse (-1: not started). The
// switch is the one the program's main answers.
inline int FromAnotherProcess(HWND wnd, const std::vector<LPARAM>& lParams,
                              const char* sendSwitch = kSendAddressCommands) {
  std::string args = std::string(sendSwitch) + " " + std::to_string(reinterpret_cast<uintptr_t>(wnd));
  for (LPARAM lp : lParams) args += " " + std::to_string(static_cast<uintptr_t>(lp));
  // A process that could not start (a busy machine) is tried once more:
  // starting it is not what the test is about.
  const int rc = wintest::RunSelf(args);
  return rc == -1 ? wintest::RunSelf(args) : rc;
}

// The second process: argv[1] the switch, argv[2] the window, then the
// lParams; the exit code is the count of commands not refused.
inline bool IsSendAddressCommands(int argc, char** argv) {
  return argc > 2 && std::strcmp(argv[1], kSendAddressCommands) == 0;
}
inline int SendAddressCommandsMain(int argc, char** argv) {
  HWND wnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(argv[2])));
  std::vector<LPARAM> lps;
  for (int i = 3; i < argc; ++i) lps.push_back(static_cast<LPARAM>(std::stoull(argv[i])));
  int wrong = 0;
  for (uint16_t code : AddressCommands())
    for (LPARAM lp : lps) {
      DWORD_PTR r = 0;
      if (!SendMessageTimeoutA(wnd, Smessages::acAlphaCmdMessage, Smessages::MakeAlphaWParam(code), lp,
                               SMTO_NORMAL, 20000, &r) ||
          r != 0)
        ++wrong;
    }
  return wrong;
}

// What a refused command could have changed on a skinned window control
// and on a skinned child of it.
struct TForeignState {
  HWND Wnd = nullptr;
  bool Skinned = false;
  Integer Section = -1;
  TsSkinManager* Manager = nullptr;
  HWND Child = nullptr;
  bool ChildSkinned = false;
  friend bool operator==(const TForeignState&, const TForeignState&) = default;
};

inline TForeignState ForeignStateOf(TWinControl* c, TsCommonData* d, TWinControl* child,
                                    TsCommonData* childData) {
  TForeignState s;
  s.Wnd = c->HandleAllocated() ? c->Handle() : nullptr;
  s.Skinned = d->Skinned(true);
  s.Section = d->SectionIndex;
  s.Manager = d->GetSkinManager();
  if (child) {
    s.Child = child->HandleAllocated() ? child->Handle() : nullptr;
    s.ChildSkinned = childData->Skinned(true);
  }
  return s;
}

// The sender check on a skinned window control (and its skinned child, if
// any): every address command from another thread and from a second
// process is answered 0, writes nothing into a live buffer of ours, and
// changes nothing; the same commands from the window's own thread are
// still served (the background asked, the skin removed and loaded again:
// seen on `served`, the control's own data unless it only passes them on).
inline void ExpectForeignCommandsRefused(TWinControl* c, TsCommonData* d, TsSkinManager* m,
                                         TWinControl* child = nullptr, TsCommonData* childData = nullptr,
                                         TsCommonData* served = nullptr) {
  if (!served) served = d;
  Pump();
  const TForeignState before = ForeignStateOf(c, d, child, childData);
  ASSERT_NE(before.Wnd, nullptr);
  ASSERT_TRUE(before.Skinned);
  if (child) {
    ASSERT_TRUE(before.ChildSkinned);
  }
  const std::vector<unsigned char> filled(1024, 0xAB);
  std::vector<unsigned char> buffer = filled;
  const std::vector<LPARAM> lps{reinterpret_cast<LPARAM>(m), reinterpret_cast<LPARAM>(buffer.data()),
                                kBogusAddress};
  EXPECT_EQ(FromAnotherThread(before.Wnd, lps), "") << "from another thread";
  EXPECT_EQ(FromAnotherProcess(before.Wnd, lps), 0) << "from another process";
  Pump();
  EXPECT_EQ(buffer, filled);
  EXPECT_TRUE(ForeignStateOf(c, d, child, childData) == before) << "changed by refused commands";

  // From its own thread.
  TacBGInfo info;
  SendMessageA(c->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQueryBGInfo),
               reinterpret_cast<LPARAM>(&info));
  EXPECT_NE(info.Kind, btUnknown) << "own thread: background not answered";
  SendMessageA(c->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinUnloaded),
               reinterpret_cast<LPARAM>(m));
  Pump();
  EXPECT_FALSE(served->Skinned(true)) << "own thread: the skin not removed";
  SendMessageA(c->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinLoaded),
               reinterpret_cast<LPARAM>(m));
  Pump();
  EXPECT_TRUE(served->Skinned(true)) << "own thread: the skin not loaded again";
}

}  // namespace skintest
