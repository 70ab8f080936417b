/*
 * Models the line in virtual time: what the host writes reaches the attached device at once,
 * stamped with the time it will arrive, and what the device sends is queued in input under its own
 * arrival time. The driver shows the host only the bytes whose time the clock has reached.
 * Sleeping, idling and waiting in a read move the clock, and each such move first runs the
 * scheduled actions that fall due. Driver, clock and device share their state through SimLine, so
 * the line must outlive its drivers.
 */
#include "testing/serial/SimLine.h"

#include <algorithm>

using namespace Cxcommdriver;

namespace sim {

// Counts start, data, parity and stop bits and rounds up to whole microseconds. At 9600 baud with
// parity and two stop bits that is 12 bits, 1250 us; at 115200 baud, 104.17 becomes 105. The baud
// rate must not be zero.
uint64_t CharTimeUs(const Frame& f) {
  const uint32_t bits = 1 + 8 + (f.parity != kNoParity ? 1 : 0) + f.stopBits;
  return (uint64_t{bits} * 1000000 + f.baud - 1) / f.baud;
}

// The parity bit can add a pulse: 0xFF falls once at the start bit, and once more at an even
// parity bit of 0, which makes 2; with odd parity it makes 1.
int LowPulses(uint8_t byte, const Frame& f) {
  // Levels in wire order, start bit first: a pulse begins at each fall
  // from high to low (the line idles high before the start bit).
  int pulses = 0, previous = 1, ones = 0;
  auto level = [&](int l) {
    if (previous == 1 && l == 0) ++pulses;
    previous = l;
  };
  level(0);
  for (int i = 0; i < 8; ++i) {
    const int bit = (byte >> i) & 1;
    ones += bit;
    level(bit);
  }
  if (f.parity == kEvenParity) level(ones & 1);
  if (f.parity == kOddParity) level((ones & 1) ^ 1);
  return pulses;
}

void VirtualClock::AdvanceTo(uint64_t t) {
  // Due actions run before the clock takes its final value, so each sees its own time. The check
  // below keeps a target in the past from turning time back.
  if (line_) line_->RunUntil(t);
  if (t > nowUs) nowUs = t;
}

void VirtualClock::Sleep(uint32_t ms) {
  AdvanceTo(nowUs + uint64_t{ms} * 1000);
}

void VirtualClock::Idle(uint32_t untilDeadlineMs) {
  // Only events strictly after now count, and a wait of 0 is raised to 1 ms, so a polling loop
  // makes progress on each call.
  uint64_t next = line_ ? line_->NextEventAfter(nowUs) : UINT64_MAX;
  AdvanceTo(std::min(next, nowUs + uint64_t{std::max(untilDeadlineMs, 1u)} * 1000));
}

namespace {
bool FramesCompatible(const Frame& a, const Frame& b) {
  return a.baud == b.baud;
}
}  // namespace

SimLine::SimLine() : clock(this), context(&clock, &priority, [this] { return NewDriver(); }) {
  properties.serviceMask = kServiceSerial;
  properties.maxTxQueue = 0;
  properties.maxRxQueue = 0;
  properties.provSubType = kProvRs232;
  properties.provCapabilities = kPcapDtrDsr | kPcapRlsd | kPcapIntTimeouts;
  properties.settableParams = kSpParity | kSpBaud | kSpDataBits | kSpStopBits | kSpParityCheck;
  properties.settableBaud = kBaud9600 | kBaud38400;
  properties.settableData = kData8;
  properties.settableStopParity = kStop10 | kStop20 | kParityNone | kParityOdd | kParityEven;
}

SimLine::~SimLine() = default;

// Bytes queue behind one another: two sent at 1000 us with 1250 us characters arrive at 2250 and
// 3500. A lost byte still takes its index and its time on the line, so later fault indexes and
// arrival times stay the same.
uint64_t SimLine::Send(uint64_t t, uint8_t byte, const Frame& frame, uint32_t extraErrors) {
  uint64_t start = std::max(t, deviceTxFree);
  uint64_t arrive = start + CharTimeUs(frame);
  deviceTxFree = arrive;
  uint32_t errors = extraErrors;
  uint8_t seen = byte;
  const int index = deviceBytesSent++;
  if (loseDeviceBytes.count(index)) return arrive;
  if (corruptDeviceBytes.count(index)) {
    seen ^= 0x01;
    errors |= kErrParity;
  }
  // Errors are judged against the host's settings when the byte is queued, not when it is read. A
  // parity difference counts only if the host uses parity itself.
  if (!FramesCompatible(frame, hostFrame)) {
    errors |= kErrFrame;
    seen = static_cast<uint8_t>(byte ^ 0xA5);
  } else if (frame.parity != hostFrame.parity && hostFrame.parity != kNoParity) {
    errors |= kErrParity;
  }
  input.push_back({arrive, seen, errors});
  return arrive;
}

// Takes one character time in the host's frame and leaves deviceBytesSent alone, so breaks do not
// shift the fault indexes.
uint64_t SimLine::SendBreak(uint64_t t) {
  uint64_t arrive = std::max(t, deviceTxFree) + CharTimeUs(hostFrame);
  deviceTxFree = arrive;
  input.push_back({arrive, 0x00, kErrBreak | kErrFrame});
  return arrive;
}

void SimLine::CancelPending(uint64_t fromTime) {
  std::erase_if(input, [&](const InByte& b) { return b.time > fromTime; });
  // Gives back the line time of the dropped bytes; otherwise the next Send would wait behind bytes
  // that never arrive.
  deviceTxFree = std::min(deviceTxFree, fromTime);
}

void SimLine::ModemChanged(uint32_t eventBits) {
  modemEvents |= eventBits;
}

void SimLine::At(uint64_t t, std::function<void()> action) {
  actions_.emplace(t, std::move(action));
}

// Bytes are queued in arrival order (the device's sender is serial and
// CancelPending only drops a tail), so the queue is sorted by time.
std::deque<SimLine::InByte>::const_iterator SimLine::FirstAfter(uint64_t t) const {
  return std::upper_bound(input.begin(), input.end(), t,
                          [](uint64_t v, const InByte& b) { return v < b.time; });
}

uint64_t SimLine::NextEventAfter(uint64_t t) const {
  uint64_t next = UINT64_MAX;
  auto first = FirstAfter(t);
  if (first != input.end()) next = first->time;
  auto it = actions_.upper_bound(t);
  if (it != actions_.end()) next = std::min(next, it->first);
  return next;
}

void SimLine::RunUntil(uint64_t t) {
  // The first entry is looked up afresh each round, and taken out before it is called, so an
  // action may schedule others; those due by t run in this same call.
  while (!actions_.empty() && actions_.begin()->first <= t) {
    auto node = actions_.extract(actions_.begin());
    if (node.key() > clock.nowUs) clock.nowUs = node.key();
    node.mapped()();
  }
}

uint32_t SimLine::ArrivedCount() const {
  return static_cast<uint32_t>(FirstAfter(clock.nowUs) - input.begin());
}

// The driver the port layer talks to.
class LineDriver final : public CxCommDriver {
 public:
  explicit LineDriver(SimLine& l) : line_(l) {}
  bool Open(const char* name) override {
    if (line_.opened || line_.acceptName != name) return false;
    line_.opened = true;
    open_ = true;
    return true;
  }
  bool IsOpen() const override { return open_; }
  bool Close() override {
    // Only the driver that opened the port frees it; closing one whose Open failed must not
    // release another's port.
    if (open_) line_.opened = false;
    open_ = false;
    return true;
  }
  bool CreateEvents() override { return true; }
  void CloseEvents() override {}
  bool SetEventMask(uint32_t) override { return true; }
  bool StartModemWait(bool& completed, uint32_t& mask) override {
    completed = false;
    mask = 0;
    return true;
  }
  // Hands over the events gathered since the last call and clears them, so each is reported once.
  bool CollectModemWait(uint32_t& mask) override {
    if (!line_.modemEvents) return false;
    mask = line_.modemEvents;
    line_.modemEvents = 0;
    return true;
  }
  void CancelModemWait() override {}
  bool GetProperties(CxCommProperties& p) override {
    p = line_.properties;
    return true;
  }
  bool Setup(uint32_t, uint32_t) override { return true; }
  bool GetState(CxCommState& s) override {
    s = state_;
    return true;
  }
  bool SetState(const CxCommState& s) override {
    ++line_.setStateCalls;
    if (line_.failSetState) return false;
    state_ = s;
    line_.hostFrame.baud = s.baudRate;
    line_.hostFrame.parity = s.parity;
    line_.hostFrame.stopBits = s.stopBits == kTwoStopBits ? 2 : 1;
    bool dtr = s.dtrControl == kDtrEnable, rts = s.rtsControl == kRtsEnable;
    SetLines(dtr, rts);
    return true;
  }
  bool SetReadInterval(uint32_t ms) override {
    line_.readInterval = ms;
    return true;
  }
  // Reports the errors of arrived bytes without taking the bytes out. Their flags are cleared
  // here, so a later Read does not report them again through pendingErrors.
  bool ClearError(uint32_t& errors, uint32_t& inQueue) override {
    uint32_t n = 0, e = 0;
    for (auto& b : line_.input) {
      if (b.time > line_.Now()) break;
      ++n;
      e |= b.errors;
      b.errors = 0;
    }
    errors = e | line_.pendingErrors;
    line_.pendingErrors = 0;
    inQueue = n;
    return true;
  }
  // Waits by jumping from event to event. The limit is readInterval after the latest byte, or
  // after the start of the call while none has arrived: with 1000 ms and a silent line, a call at
  // 1000000 us returns at 2000000 us. Scheduled actions move the clock but do not extend the
  // limit. A timeout still returns true, with got below count.
  bool Read(uint8_t* buffer, uint32_t count, uint32_t& got) override {
    got = 0;
    uint64_t last = line_.Now();
    while (got < count) {
      if (!line_.input.empty() && line_.input.front().time <= line_.Now()) {
        auto b = line_.input.front();
        line_.input.pop_front();
        line_.pendingErrors |= b.errors;
        buffer[got++] = b.byte;
        last = std::max(last, b.time);
        continue;
      }
      uint64_t next = line_.NextEventAfter(line_.Now());
      uint64_t limit = last + uint64_t{line_.readInterval} * 1000;
      if (next > limit) {
        line_.clock.AdvanceTo(std::max(limit, line_.Now()));
        break;
      }
      line_.clock.AdvanceTo(next);
    }
    return true;
  }
  // Does not move the clock. The device handles each byte now but is given its future arrival
  // time, so its answer is queued with later times still.
  bool Write(const uint8_t* bytes, uint32_t count, uint32_t& written) override {
    for (uint32_t i = 0; i < count; ++i) {
      uint64_t start = std::max(line_.Now(), line_.hostTxFree);
      uint64_t arrive = start + CharTimeUs(line_.hostFrame);
      line_.hostTxFree = arrive;
      line_.hostWritten.push_back(bytes[i]);
      if (line_.device_) line_.device_->OnHostByte(line_, arrive, bytes[i], line_.hostFrame);
    }
    written = count;
    return true;
  }
  bool Flush() override { return true; }
  bool Escape(int fn) override {
    bool dtr = line_.dtr, rts = line_.rts;
    if (fn == kSetDtr) dtr = true;
    if (fn == kClrDtr) dtr = false;
    if (fn == kSetRts) rts = true;
    if (fn == kClrRts) rts = false;
    state_.dtrControl = dtr ? kDtrEnable : kDtrDisable;
    state_.rtsControl = rts ? kRtsEnable : kRtsDisable;
    SetLines(dtr, rts);
    return true;
  }
  bool GetModemStatus(uint32_t& status) override {
    status = 0;
    if (line_.device_ && line_.device_->Dsr()) status |= kDsrOn;
    if (line_.device_ && line_.device_->Cts()) status |= kCtsOn;
    return true;
  }
  bool Purge(uint32_t) override {
    // Bytes still travelling are kept and arrive after the purge.
    std::erase_if(line_.input, [&](const SimLine::InByte& b) { return b.time <= line_.Now(); });
    return true;
  }

 private:
  void SetLines(bool dtr, bool rts) {
    // Devices act on edges, so setting the same levels again must not reach them.
    if (dtr == line_.dtr && rts == line_.rts) return;
    line_.dtr = dtr;
    line_.rts = rts;
    // Lines change once the bytes already written have left the port.
    uint64_t t = std::max(line_.Now(), line_.hostTxFree);
    if (line_.device_) line_.device_->OnModemLines(line_, t, dtr, rts);
  }
  SimLine& line_;
  bool open_ = false;
  CxCommState state_;
};

std::unique_ptr<CxCommDriver> SimLine::NewDriver() {
  return std::make_unique<LineDriver>(*this);
}

}  // namespace sim
