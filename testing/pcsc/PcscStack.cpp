/*
 * Keeps one private pcscd for the whole test process and offers two waits on it. Ensure starts the
 * daemon if it is not running and polls as a client until both slots are listed. WaitForState
 * follows one reader until the wanted state bits appear or time runs out. Each wait opens its own
 * PC/SC context and releases it before returning.
 */
#include "testing/pcsc/PcscStack.h"

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace Pcscbind;

namespace pcscstack {

// Built on the first call and destroyed at normal process exit, when the destructor stops pcscd.
mxtest::PrivatePcscd& Daemon() {
  static mxtest::PrivatePcscd daemon({kReader});
  return daemon;
}

namespace {

// The reader names a client of the daemon is given now (empty on error).
std::vector<std::string> ListedReaders() {
  std::vector<std::string> names;
  SCARDCONTEXT context = 0;
  if (PcscEstablishContext(ScardScopeUser, nullptr, nullptr, &context) != ScardSuccess) return names;
  std::vector<char> buffer(4096, '\0');
  // One byte is held back so that the zero-filled buffer ends in a zero, which stops the walk over
  // the name list.
  uint32_t length = static_cast<uint32_t>(buffer.size() - 1);
  if (PcscListReaders(context, nullptr, buffer.data(), &length) == ScardSuccess) {
    for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1) names.emplace_back(p);
  }
  PcscReleaseContext(context);
  return names;
}

}  // namespace

std::string Ensure() {
  if (Daemon().Running()) return std::string();
  std::string error;
  if (!Daemon().Start(&error)) return error.empty() ? "pcscd did not start" : error;
  // Ready as after a first start: a client is served and lists both slots.
  const std::vector<std::string> want = {Daemon().ReaderName(0, 0), Daemon().ReaderName(0, 1)};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (ListedReaders() != want) {
    if (std::chrono::steady_clock::now() >= deadline)
      return "pcscd does not list its readers:\n" + Daemon().Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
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
    // Short waits of 200 ms let the loop check its deadline even when the reader never changes.
    int32_t rv = PcscGetStatusChange(context, 200, &state, 1);
    if (rv == ScardSuccess) {
      last = state.dwEventState;
      // Handing back the state just seen makes the next call wait for a change from it instead of
      // returning at once.
      state.dwCurrentState = last;
      if ((last & want) == want) break;
    } else if (rv != ScardETimeout) {
      // Errors can return immediately, so this pause prevents a busy loop; a timeout has already
      // waited.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  PcscReleaseContext(context);
  // After a timeout the wanted bits may be absent, so the caller has to test them.
  return last;
}

}  // namespace pcscstack
