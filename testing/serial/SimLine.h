// Virtual-time model of a serial line between the host's COM port and one
// simulated device. Bytes take their real transmission time at the sender's
// baud rate; a receiver at another rate sees framing errors, at another
// parity parity errors. Time only moves when the host sleeps or polls.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "serial/CxCommDriver.h"
#include "serial/CxLibContext.h"

namespace sim {

// How a byte is framed on the wire.
struct Frame {
  uint32_t baud = 9600;
  uint8_t parity = Cxcommdriver::kEvenParity;  // kNoParity, kOddParity, kEvenParity
  uint8_t stopBits = 2;
  bool operator==(const Frame&) const = default;
};

// Microseconds one byte occupies on the line.
uint64_t CharTimeUs(const Frame& f);
// Number of low pulses the byte makes on an idle-high line.
int LowPulses(uint8_t byte, const Frame& f);

class SimLine;

class Device {
 public:
  virtual ~Device() = default;
  // A byte from the host has fully arrived at the device at time t.
  virtual void OnHostByte(SimLine& line, uint64_t t, uint8_t byte, const Frame& frame) = 0;
  virtual void OnModemLines(SimLine& /*line*/, uint64_t /*t*/, bool /*dtr*/, bool /*rts*/) {}
  virtual bool Dsr() const { return false; }
  virtual bool Cts() const { return false; }
};

class VirtualClock final : public CxClock {
 public:
  explicit VirtualClock(SimLine* line = nullptr) : line_(line) {}
  void Bind(SimLine* line) { line_ = line; }
  uint32_t Tick() override { return static_cast<uint32_t>(nowUs / 1000); }
  void Sleep(uint32_t ms) override;
  // Jumps to the line's next event, or by the whole wait when there is none
  // before it: as many 1 ms polls would have, in one step.
  void Idle(uint32_t untilDeadlineMs) override;
  void AdvanceTo(uint64_t t);
  uint64_t nowUs = 1000000;  // start away from zero: tick 0 means "never"

 private:
  SimLine* line_;
};

// Records priority changes instead of making them.
class RecordingPriority final : public CxPriority {
 public:
  uintptr_t CurrentThread() override { return 7; }
  int Get(uintptr_t) override { return current; }
  void Set(uintptr_t, int p) override {
    current = p;
    history.push_back(p);
  }
  int current = 0;
  std::vector<int> history;
};

class SimLine {
 public:
  SimLine();
  ~SimLine();

  VirtualClock clock;
  RecordingPriority priority;
  CxLibContext context;

  void Attach(Device* device) { device_ = device; }
  Device* AttachedDevice() const { return device_; }
  uint64_t Now() const { return clock.nowUs; }

  // Device side.
  // Sends a byte towards the host, starting no earlier than t; returns the
  // time it has fully arrived.
  uint64_t Send(uint64_t t, uint8_t byte, const Frame& frame, uint32_t extraErrors = 0);
  // A break condition (the host reads one 0x00 with framing and break errors).
  uint64_t SendBreak(uint64_t t);
  // Drops bytes still travelling towards the host (the device went quiet).
  void CancelPending(uint64_t fromTime);
  void ModemChanged(uint32_t eventBits);
  void At(uint64_t t, std::function<void()> action);
  uint64_t NextEventAfter(uint64_t t) const;
  void RunUntil(uint64_t t);

  // Host side, as the port driver sees it.
  std::unique_ptr<CxCommDriver> NewDriver();
  Frame hostFrame;
  bool dtr = false, rts = false;
  bool opened = false;
  std::string acceptName = "COM1";  // the only name that opens
  CxCommProperties properties;
  bool failSetState = false;
  uint32_t setStateCalls = 0;
  std::vector<uint8_t> hostWritten;  // every byte the host wrote
  uint64_t hostTxFree = 0;

  struct InByte {
    uint64_t time;
    uint8_t byte;
    uint32_t errors;
  };
  std::deque<InByte> input;
  uint32_t pendingErrors = 0;
  uint32_t modemEvents = 0;
  uint64_t deviceTxFree = 0;
  uint32_t readInterval = 1000;

  uint32_t ArrivedCount() const;

  // Line faults on the bytes the device sends, by their index (0-based):
  // a flipped bit with a parity error, or a byte that never arrives.
  std::set<int> corruptDeviceBytes, loseDeviceBytes;
  int deviceBytesSent = 0;

 private:
  friend class LineDriver;
  std::deque<InByte>::const_iterator FirstAfter(uint64_t t) const;
  Device* device_ = nullptr;
  std::multimap<uint64_t, std::function<void()>> actions_;
};

}  // namespace sim
