// This test program started again as a second process, for tests that need
// another process (messages across processes, a program under another
// name). The caller's thread keeps answering sent messages while it waits:
// the second process usually sits in SendMessage to one of its windows.
//
//   EXPECT_EQ(wintest::RunSelf("--send-command " + std::to_string(h)), 0);
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>
#include <vector>

namespace wintest {

inline std::string SelfPath() {
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  return exe;
}

// Runs exe (this program by default) with args and waits for it, pumping:
// its exit code; -1 when it could not start; 99 when it ran past timeoutMs
// and was ended (never left running behind the test).
inline int RunSelf(const std::string& args, DWORD timeoutMs = 120000, const std::string& exe = SelfPath()) {
  std::string cmd = "\"" + exe + "\" " + args;
  std::vector<char> line(cmd.begin(), cmd.end());
  line.push_back('\0');
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -1;
  CloseHandle(pi.hThread);
  const DWORD start = GetTickCount();
  for (;;) {
    if (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0) break;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (GetTickCount() - start > timeoutMs) {
      TerminateProcess(pi.hProcess, 99);
      WaitForSingleObject(pi.hProcess, 10000);
      break;
    }
  }
  DWORD code = DWORD(-1);
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  return int(code);
}

}  // namespace wintest
