// A scripted resource manager installed in place of the PC/SC library.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "reader/Pcscbind.h"

namespace fakepcsc {

struct StatusStep {
  int32_t result;
  uint32_t eventState;  // ignored unless result is success
};

struct Fake {
  std::vector<std::string> readers;
  int32_t establishResult = 0;
  int32_t listResult = 0;
  // GetStatusChange answers in order; an empty script times out.
  std::deque<StatusStep> status;
  std::function<void()> onStatus;  // runs inside GetStatusChange
  int32_t connectResult = 0;
  uint32_t connectProtocol = Pcscbind::ScardProtocolT1;
  int32_t reconnectResult = 0;
  int32_t transmitResult = 0;
  std::vector<uint8_t> answer;
  std::vector<uint8_t> atr;
  uint32_t cardState = Pcscbind::ScardSpecific;
  int32_t stateResult = 0;

  // What was called.
  std::vector<std::string> calls;
  std::vector<uint8_t> lastCommand;
  const Pcscbind::SCARD_IO_REQUEST* lastPci = nullptr;
  std::string lastConnectReader;
  uint32_t lastShare = 0, lastProtocols = 0, lastDisposition = 0xFFFFFFFF;
  uint32_t lastTimeout = 0, lastCount = 0;
  uint32_t lastCurrentState = 0;
  int openContexts = 0;
  int openCards = 0;

  size_t Count(const std::string& call) const;
};

// The fake in use; Install() resets it and installs its table.
Fake& F();
void Install();

extern const Pcscbind::SCARD_IO_REQUEST kFakeT0, kFakeT1, kFakeRaw;

}  // namespace fakepcsc
