/*
 * Runs one private pcscd per test process, started on first need, and waits for reader states on
 * it. Ensure() returns an empty string on success and an error text otherwise. WaitForState()
 * polls through a context of its own, so callers need none open.
 */
#include "reader/tests/PcscStack.h"

#include <memory>
#include <thread>

using namespace Pcscbind;

namespace pcscstack {

mxtest::PrivatePcscd& Daemon() {
  static mxtest::PrivatePcscd daemon({kReader});
  return daemon;
}

std::string Ensure() {
  if (Daemon().Running()) return std::string();
  std::string error;
  if (!Daemon().Start(&error)) return error.empty() ? "pcscd did not start" : error;
  return std::string();
}

uint32_t WaitForState(const std::string& reader, uint32_t want, int timeoutMs) {
  SCARDCONTEXT context = 0;
  if (PcscEstablishContext(ScardScopeUser, nullptr, nullptr, &context) != ScardSuccess) return 0;
  SCARD_READERSTATEA state{};
  state.szReader = reader.c_str();
  state.dwCurrentState = ScardStateUnaware;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  uint32_t last = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    int32_t rv = PcscGetStatusChange(context, 200, &state, 1);
    if (rv == ScardSuccess) {
      last = state.dwEventState;
      // Handing the seen state back makes the next call wait for a change. At the deadline the
      // last state seen is returned, so callers must test the bits themselves.
      state.dwCurrentState = last;
      if ((last & want) == want) break;
    } else if (rv != ScardETimeout) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  PcscReleaseContext(context);
  return last;
}

}  // namespace pcscstack
