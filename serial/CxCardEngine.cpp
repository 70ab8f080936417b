/*
 * Detects the reader on a serial port, powers cards, reads their ATR and hands APDUs to the
 * protocol code. EngineInit must supply the port first; EngineDetectReader then sets readerKind,
 * and later calls branch on it: 1 is driven by pulses and DSR, 2 by one-byte commands. Power-on
 * fills atr through ReadAtr and may change the line speed, and EngineExchange works only while
 * atr.usable is set. Polling clears that flag when the card has gone, so a new power-on is then
 * needed.
 */
#include "serial/CxCardEngine.h"

#include <algorithm>
#include <cstring>

#include "serial/CxLibContext.h"

using Cxatrinfo::InverseConventionByte;

namespace {

// Raises the thread priority for the lifetime of the guard.
class Boost {
 public:
  // Guards may nest: a failed EnginePowerOn calls EnginePowerOff while its own guard is alive, so
  // boosts and restores run in matched pairs.
  explicit Boost(CxLibContext& c) : c_(c) { c_.BoostPriority(); }
  ~Boost() { c_.RestorePriority(); }
  Boost(const Boost&) = delete;
  Boost& operator=(const Boost&) = delete;

 private:
  CxLibContext& c_;
};

constexpr char kEchoText[] = "The\r\nquick\r\nbrown\r\nfox\r\njumps\r\nover\r\nthe\r\nlazy\r\ndog\r\n";
constexpr uint32_t kEchoTextLength = sizeof kEchoText - 1;  // 53

}  // namespace

// The port pointer is stored, not owned, and must be set before the counters are reset because
// that also clears the port's byte counts.
void CxCardEngine::EngineInit(CxSerialPort* p, int opt, bool keep, bool stay) {
  port = p;
  option = static_cast<uint8_t>(opt);
  keepUp = keep ? 1 : 0;
  stay9600 = stay ? 1 : 0;
  readerKind = 0;
  noAnswer = 0;
  errorCode = errorDetail = 0;
  lastPresence = 0;
  changed = 0;
  memoryCommandTime = 0;
  EngineResetCounters();
}

void CxCardEngine::EngineResetCounters() {
  std::fill(std::begin(retryCounters), std::end(retryCounters), 0);
  failureCounter = 0;
  if (port) port->bytesWritten = port->bytesRead = 0;
}

// Reading clears the stored error, so each one is reported once. The result is true even when both
// values are 0.
bool CxCardEngine::EngineTakeError(int32_t& code, int32_t& detail) {
  code = errorCode;
  detail = errorDetail;
  errorCode = errorDetail = 0;
  return true;
}

void CxCardEngine::ClearMemoryRecord() {
  memory.MemoryImageClear();
}

bool CxCardEngine::WriteBytes(const uint8_t* b, uint32_t n) {
  return port->PortWrite(b, n);
}
bool CxCardEngine::WriteByte(uint8_t b) {
  return port->PortWrite(&b, 1);
}

// Reads raw bytes. The reader's own replies are not in the card's convention, so they must not go
// through EngineReceiveBytes.
bool CxCardEngine::ReadLine(uint8_t* buf, uint32_t& n, uint32_t first, uint32_t inter, int& status) {
  port->PortSetTimeouts(first, inter);
  return port->PortRead(buf, n, status);
}

bool CxCardEngine::EngineSendBytes(const uint8_t* bytes, uint32_t n) {
  if (n > kBlockRoom) return false;
  // Converts into sendBuffer, leaving the caller's bytes untouched.
  for (uint32_t i = 0; i < n; ++i) sendBuffer[i] = atr.inverse ? InverseConventionByte(bytes[i]) : bytes[i];
  return port->PortWrite(sendBuffer, n);
}

bool CxCardEngine::EngineReceiveBytes(uint8_t* buffer, uint32_t& n, uint32_t first, uint32_t inter,
                                      int& status) {
  status = 2;
  // Inverse reads pass through a local buffer of kBlockRoom bytes, so 262 or more are refused
  // before anything is read.
  if (atr.inverse && n >= 262) return false;
  port->PortSetTimeouts(first, inter);
  if (!atr.inverse) return port->PortRead(buffer, n, status);
  uint8_t raw[kBlockRoom];
  bool ok = port->PortRead(raw, n, status);
  // Runs even when the read failed, so a partial answer is decoded too.
  for (uint32_t i = 0; i < n; ++i) buffer[i] = InverseConventionByte(raw[i]);
  return ok;
}

// Sends a number of low pulses on the transmit line while RTS is low. Code 16 and above adds 16
// pulses; bit 3 of the code is not the caller's choice but follows from option and, for option 0,
// from echoPowered. Code 7 with bit 3 set becomes 15 pulses, sent as 55 55 55.
bool CxCardEngine::PulseCode(int code) {
  bool high = false;
  if (code >= 16) {
    code %= 16;
    high = true;
  }
  bool setBit3 = option == 2 || (option == 0 && echoPowered == 0);
  if (option > 2) setBit3 = code >= 8;  // unknown option: leave the code alone
  if (setBit3 && code < 8) code += 8;
  if (!setBit3 && code >= 8) code -= 8;
  int pulses = code + (high ? 16 : 0);
  // Start bit and data bits together form the pulses: 0x55 gives five separate lows, 0x15 four,
  // 0x05 three, 0x01 two and 0x00 one.
  static constexpr uint8_t kLast[6] = {0x00, 0x00, 0x01, 0x05, 0x15, 0x55};
  uint8_t bytes[8];
  uint32_t n = 0;
  // At most 31 pulses are possible, which takes six full bytes and a last one, so the buffer of 8
  // is enough.
  while (pulses > 5) {
    bytes[n++] = 0x55;
    pulses -= 5;
  }
  bytes[n++] = kLast[pulses];
  CxLibContext& c = Context();
  c.SleepMs(10);
  if (!port->PortSetRts(false)) return false;
  c.SleepMs(2);
  bool ok = port->PortWrite(bytes, n);
  c.SleepMs(12);
  // RTS is raised again even when the write failed, so the line does not stay in pulse mode.
  return port->PortSetRts(true) && ok;
}

// Sends the text twice: first after the power-off pulses, when no echo is expected, then after
// code 16, when it must come back unchanged. False means that the port failed in the first round;
// true does not mean that a reader was found, which only readerKind tells.
bool CxCardEngine::EchoTest(int allowedKind) {
  CxLibContext& c = Context();
  echoPowered = 0;
  PulseCode(7);
  uint32_t breaks = port->errBreak;
  port->PortSetDtr(false);
  c.SleepMs(1);
  port->PortSetDtr(true);
  uint8_t buf[kEchoTextLength];
  const auto* text = reinterpret_cast<const uint8_t*>(kEchoText);
  if (!port->PortWrite(text, kEchoTextLength)) return false;
  uint32_t n = kEchoTextLength;
  int status = 0;
  if (!ReadLine(buf, n, detectTimeout, commandTimeout, status)) return false;
  bool singleBreak = n == 1 && buf[0] == 0 && port->errBreak == breaks + 1;
  bool nonZero = false;
  for (uint32_t i = 0; i < n; ++i) nonZero |= buf[i] != 0;
  if (nonZero && !singleBreak) return true;  // something answers, but no echo reader

  PulseCode(16);
  if (n > 1) port->PortPurge();
  if (!port->PortWrite(text, kEchoTextLength)) return true;
  n = kEchoTextLength;
  if (!ReadLine(buf, n, detectTimeout, commandTimeout, status)) return true;
  uint32_t zeros = 0;
  while (zeros < n && buf[zeros] == 0) ++zeros;
  // Leading zeros are dropped and the same number of bytes is read again. With 2 zeros, 51 text
  // bytes remain and 2 more complete the 53.
  if (zeros > 0) {
    std::memmove(buf, buf + zeros, n - zeros);
    n -= zeros;
    uint32_t more = zeros;
    if (ReadLine(buf + n, more, detectTimeout, commandTimeout, status)) n += more;
  }
  if (n == kEchoTextLength && std::memcmp(buf, text, n) == 0) {
    port->PortSetDtr(false);
    c.SleepMs(1);
    port->PortSetDtr(true);
    if (allowedKind == 0 || allowedKind == 1) readerKind = 1;
  }
  return true;
}

// Returns true when the probe ran to its end, even if outKind is 0. attempt selects how hard the
// lines are reset: 0 waits first and then toggles DTR as 1 does, 2 drops both lines for two
// seconds, other values leave them alone.
bool CxCardEngine::EngineDetectReader(int allowedKind, int& outKind, int attempt) {
  Boost boost(Context());
  CxLibContext& c = Context();
  outKind = 0;
  readerKind = 0;
  echoTimeout = 300;
  echoPowered = 0;
  powerOffWait = 200;
  versionMajor = versionMinor = 0;
  maxFrame = 63;
  capabilities = 1;
  statusFlags = 0;
  commandTimeout = 300;
  detectTimeout = 100;
  commandEchoTimeout = 300;
  speedChangeWait = 60;
  firstChunk = 16;
  lastPresenceBit = 0;
  atr.AtrReset();
  ClearMemoryRecord();
  port->PortPurge();

  switch (attempt) {
    case 0:
      c.SleepMs(resetWait);
      [[fallthrough]];
    case 1:
      port->PortSetRts(true);
      port->PortSetDtr(false);
      c.SleepMs(1);
      port->PortSetDtr(true);
      break;
    case 2:
      port->PortSetRts(false);
      port->PortSetDtr(false);
      c.SleepMs(2000);
      port->PortSetRts(true);
      port->PortSetDtr(true);
      c.SleepMs(resetWait);
      break;
    default:
      break;
  }
  c.SleepMs(resetWait);
  port->PortPurge();

  bool dsr = false, dsrChanged = false;
  port->PortCardDetect(dsr, dsrChanged);
  // DSR low points to an echo reader without a card; DSR high is either a command reader or an
  // echo reader with a card inserted.
  if (!dsr) {
    if (!EchoTest(allowedKind)) return false;
  } else {
    if (port->baud != 9600) {
      // The 9600 command has to go out at the old speed, before the port itself changes.
      WriteByte(0x03);
      c.SleepMs(speedChangeWait);
    }
    port->PortSetBaud(9600);
    uint32_t breaks = port->errBreak;
    WriteByte(0x18);
    uint8_t id[8];
    uint32_t n = 8;
    int status = 0;
    ReadLine(id, n, detectTimeout, commandTimeout, status);
    // Silence or a single break means no command reader answered, so a card power-on is tried in
    // echo fashion. Option is forced to 2 for this and restored before any return.
    if (n == 0 || (n == 1 && id[0] == 0 && port->errBreak == breaks + 1)) {
      echoPowered = 0;
      PulseCode(7);
      uint8_t savedOption = option;
      option = 2;
      bool ok = true;
      if (EchoPowerOn() || keepUp) {
        if (allowedKind == 0 || allowedKind == 1) readerKind = 1;
      } else {
        ok = EchoTest(allowedKind);
      }
      atr.usable = 0;
      EchoPowerOff();
      option = savedOption;
      // The first byte is 101 in the top bits, then two bits of major and three of minor version:
      // 0xAB is version 1.3.
      if (!ok) return false;
    } else if (n == 8 && id[0] >= 0xA0 && id[0] <= 0xBF) {
      if (allowedKind == 0 || allowedKind == 2) readerKind = 2;
      versionMajor = (id[0] >> 3) & 3;
      versionMinor = id[0] & 7;
      maxFrame = static_cast<uint16_t>(id[1] + 32);
      capabilities = id[2];
      serialNumber = (uint32_t{id[4]} << 24) | (uint32_t{id[5]} << 16) | (uint32_t{id[6]} << 8) | id[7];
    }
  }
  outKind = readerKind;
  if (readerKind == 0 || readerKind == 1) EchoPresence(false);
  return true;
}

// Asks for the status up to ten times while flag bit 0 or 2 is set. A missing or short reply
// clears readerKind, so the reader has to be detected again. After ten rounds true still means
// that the reader answers, and statusFlags holds its last reply.
bool CxCardEngine::CommandStatus() {
  uint32_t waiting = 0;
  port->PortBytesAvailable(waiting);
  for (int round = 0; round < 10; ++round) {
    if (waiting) port->PortPurge();
    if (!WriteByte(0x14)) {
      readerKind = 0;
      return false;
    }
    uint8_t s[2];
    uint32_t n = 2;
    int status = 0;
    if (!ReadLine(s, n, commandTimeout, commandTimeout, status) || n != 2) {
      readerKind = 0;
      return false;
    }
    statusFlags = s[1];
    if (s[1] & 1) {
      // Bit 0 invalidates the ATR, so the card must be powered on again before the next exchange.
      atr.usable = 0;
      continue;
    }
    int16_t bit6 = (s[1] >> 6) & 1;
    if (bit6 != lastPresenceBit) changed = 1;
    lastPresenceBit = bit6;
    if (s[1] & 4) continue;
    return true;
  }
  return true;
}

bool CxCardEngine::EngineProbeReader() {
  Boost boost(Context());
  // Nothing is read back here: for an echo reader, success means only that the pulses could be
  // sent.
  if (readerKind == 1) {
    echoPowered = 0;
    if (!PulseCode(7)) return false;
    Context().SleepMs(powerOffWait);
    EchoPresence(false);
    return true;
  }
  if (readerKind == 2) {
    static constexpr uint8_t kOptionByte[3] = {0x1E, 0x1D, 0x1C};
    return port->PortPurge() && WriteByte(0x01) && CommandStatus() &&
           WriteByte(kOptionByte[option < 3 ? option : 0]);
  }
  return false;
}

// Presence is DSR. A change with the card present still counts as a swap between two polls, so
// with report set an active card is powered off.
bool CxCardEngine::EchoPresence(bool report) {
  bool present = false, dsrChanged = false;
  port->PortCardDetect(present, dsrChanged);
  if (present && !dsrChanged) return true;
  if (report && dsrChanged) changed = 1;
  if (report && atr.usable) {
    atr.usable = 0;
    Boost boost(Context());
    EchoPowerOff();
    // Must follow EchoPowerOff, which clears changed.
    changed = dsrChanged ? 1 : 0;
  }
  return present;
}

bool CxCardEngine::CommandPresence(bool report) {
  bool ok;
  {
    Boost boost(Context());
    ok = CommandStatus();
  }
  if (!ok) return false;
  if (statusFlags & 0x40) return true;
  if (report && atr.usable) {
    atr.usable = 0;
    Boost boost(Context());
    CommandPowerOff();
  }
  return false;
}

// Also raises changed when presence differs from the last poll, which catches changes the reader
// itself did not flag.
bool CxCardEngine::EnginePollCard(bool report) {
  bool present = readerKind == 2 ? CommandPresence(report) : EchoPresence(report);
  if (int16_t(present ? 1 : 0) != lastPresence) changed = 1;
  lastPresence = present ? 1 : 0;
  return present;
}

// Skips zero bytes, then feeds the parser until it reports an end. noAnswer stays 1 until a
// nonzero byte arrives, which lets EchoPowerOn tell a silent line from a bad ATR.
bool CxCardEngine::ReadAtr(uint32_t firstTimeout) {
  atr.AtrReset();
  ClearMemoryRecord();
  T1Reset();
  noAnswer = 1;
  CxLibContext& c = Context();
  const uint32_t start = c.Tick();
  uint8_t b = 0;
  for (;;) {
    uint32_t n = 1;
    int status = 0;
    if (!EngineReceiveBytes(&b, n, firstTimeout, 0, status) || n != 1) return false;
    // Elapsed time is an unsigned difference, so a wrap of the tick counter does no harm.
    if (b != 0) break;
    // Zero bytes before TS are line noise; give up when they never end.
    if (c.Tick() - start > firstTimeout + atrByteTimeout) return false;
  }
  noAnswer = 0;
  // Inverse convention complements eight data bits and the parity bit. Flipping nine bits turns
  // even parity into odd, so the port must switch before the next byte is read.
  if (b == 0x03) port->PortSetOddParity();
  for (;;) {
    int r = atr.AtrFeed(b);
    if (r == 3) return true;
    if (r == 2) return false;
    uint32_t n = 1;
    int status = 0;
    if (r == 1) {
      // The ATR is complete without a TCK, but a card may send one anyway. Silence is success; an
      // extra byte must match the checksum.
      if (!EngineReceiveBytes(&b, n, 1, 0, status) || n == 0) return true;
      return atr.AtrFeed(b) == 3;
    }
    if (!EngineReceiveBytes(&b, n, atrByteTimeout, 0, status) || n != 1) return false;
  }
}

namespace {
// A ta1Baud of 0 tells later code that no speed change is possible or wanted.
void ApplySpeedPolicy(CxAtrInfo& a, bool stay9600) {
  if (a.ta1Baud != 9600 && stay9600) a.ta1Baud = 0;
  if (a.ta1Baud == 0) a.ta1TimingBaud = 0;
}
}  // namespace

bool CxCardEngine::EchoPowerOn() {
  CxLibContext& c = Context();
  port->PortSetBaud(9600);
  port->PortPurge();
  port->PortSetStopBits(2);
  port->PortSetEvenParity();
  // Set before the pulses because PulseCode reads it to choose bit 3 when option is 0.
  echoPowered = 1;
  PulseCode(16);
  c.SleepMs(50);
  PulseCode(1);
  c.SleepMs(50);
  if (!EchoPresence(false)) return false;
  changed = 0;
  noAnswer = 0;
  bool ok = ReadAtr(100);
  if (noAnswer) readerKind = 0;
  if (!ok) return false;
  ApplySpeedPolicy(atr, stay9600);
  // In specific mode the card uses the TA1 rate directly after the ATR, so port and waiting times
  // must change before the first exchange.
  if (atr.specificMode && atr.ta1Baud != 0 && atr.ta1Baud != atr.currentBaud) {
    if (!port->PortSetBaud(atr.ta1Baud)) return false;
    atr.currentBaud = atr.ta1Baud;
    atr.timingBaud = atr.ta1TimingBaud;
    atr.ComputeWaitingTimes();
  }
  if (atr.N == 255) port->PortSetStopBits(1);
  return true;
}

bool CxCardEngine::SpeedTo9600() {
  if (port->baud != 9600) {
    if (!WriteByte(0x03)) return false;
    Context().SleepMs(speedChangeWait);
  }
  return port->PortSetBaud(9600);
}

// The order matters: the reader gets its commands at 9600, the ATR is read at 9600, and the speed
// change and guard time follow from what the ATR said.
bool CxCardEngine::CommandPowerOn() {
  if (!SpeedTo9600()) return false;
  port->PortPurge();
  port->PortSetStopBits(2);
  port->PortSetEvenParity();
  if (!WriteByte(0x19)) return false;
  if (!EnginePollCard(false)) return false;
  changed = 0;
  static constexpr uint8_t kPowerOn[3] = {0x01, 0x19, 0x11};
  if (!WriteBytes(kPowerOn, 3)) return false;
  noAnswer = 0;
  if (!ReadAtr(160)) return false;
  if (atr.inverse && !WriteByte(0x1A)) return false;
  ApplySpeedPolicy(atr, stay9600);
  int bit = -1;
  switch (atr.ta1Baud) {
    case 9600:
      bit = 0;
      break;
    case 19200:
      bit = 1;
      break;
    case 38400:
      bit = 3;
      break;
    case 57600:
      bit = 4;
      break;
    case 115200:
      bit = 5;
      break;
    default:
      break;
  }
  // Each rate needs its capability bit. With capabilities 0x0B, bits 0, 1 and 3 allow 9600, 19200
  // and 38400, while 57600 needs bit 4 and is dropped.
  if (bit < 0 || !(capabilities & Cxcardengine::BitValue(bit))) atr.ta1Baud = atr.ta1TimingBaud = 0;
  if (atr.specificMode && atr.ta1Baud != 0 && atr.ta1Baud != atr.currentBaud) {
    if (!SetCardSpeedByte(atr.ta1Baud)) return false;
    atr.currentBaud = atr.ta1Baud;
    atr.timingBaud = atr.ta1TimingBaud;
    atr.ComputeWaitingTimes();
  }
  // Guard time code from N: up to 30 it counts single units, so 0 gives 0x41 and 30 gives 0x5F.
  // Above that it counts steps of eight: 31 gives 0x65, and 254 wraps to 0x60. 255 gives 0x40 and
  // a single stop bit.
  uint8_t guard;
  if (atr.N <= 30)
    guard = static_cast<uint8_t>(0x40 + atr.N + 1);
  else if (atr.N <= 254)
    guard = static_cast<uint8_t>(0x60 + ((atr.N + 1) / 8 + 1) % 32);
  else
    guard = 0x40;
  if (!WriteByte(guard)) return false;
  if (atr.N == 255) port->PortSetStopBits(1);
  return true;
}

// The code is sent at the current speed, and the port follows after a pause. An unknown rate sends
// nothing.
bool CxCardEngine::SetCardSpeedByte(uint32_t rate) {
  uint8_t code;
  switch (rate) {
    case 9600:
      code = 0x03;
      break;
    case 19200:
      code = 0x04;
      break;
    case 38400:
      code = 0x05;
      break;
    case 57600:
      code = 0x06;
      break;
    case 115200:
      code = 0x07;
      break;
    default:
      return false;
  }
  if (!WriteByte(code)) return false;
  Context().SleepMs(speedChangeWait);
  return port->PortSetBaud(rate);
}

bool CxCardEngine::EchoPowerOff() {
  CxLibContext& c = Context();
  port->PortPurge();
  port->PortSetStopBits(2);
  port->PortSetEvenParity();
  // Cleared before the pulses, since under option 0 this is what makes code 7 go out as 15.
  echoPowered = 0;
  bool ok = PulseCode(7);
  c.SleepMs(powerOffWait);
  port->PortPurge();
  EchoPresence(false);
  changed = 0;
  return ok;
}

// Carries on after a failed write so that the port ends at 9600 where possible; the failure is
// still returned.
bool CxCardEngine::CommandPowerOff() {
  port->PortPurge();
  port->PortSetStopBits(2);
  port->PortSetEvenParity();
  static constexpr uint8_t kOff[2] = {0x13, 0x19};
  bool ok = WriteBytes(kOff, 2);
  if (port->baud != 9600) ok = WriteByte(0x03) && ok;
  Context().SleepMs(speedChangeWait);
  port->PortPurge();
  return port->PortSetBaud(9600) && ok;
}

bool CxCardEngine::EnginePowerOn() {
  if (!EnginePollCard(true)) return false;
  Boost boost(Context());
  bool ok = false;
  if (readerKind == 1)
    ok = EchoPowerOn();
  else if (readerKind == 2)
    ok = CommandPowerOn();
  // A failed power-on leaves the card switched off unless keepUp asks for it to stay powered.
  if (!ok && !keepUp) EnginePowerOff();
  return ok;
}

bool CxCardEngine::EnginePowerOff() {
  Boost boost(Context());
  atr.usable = 0;
  if (readerKind == 2) {
    memory.MemoryImageAlloc(0);
    return CommandPowerOff();
  }
  return EchoPowerOff();
}

// Routes by the protocol that the ATR settled: 0, 1, or 8 to 10 for memory cards. With an unusable
// ATR responseLength is left as it was; an unknown protocol sets it to 0.
bool CxCardEngine::EngineExchange(const uint8_t* apdu, uint32_t length, uint8_t* response,
                                  uint32_t& responseLength) {
  if (!atr.usable) return false;
  switch (atr.protocol) {
    case 0: {
      Boost boost(Context());
      return T0Exchange(apdu, length, response, responseLength);
    }
    case 1: {
      Boost boost(Context());
      return T1Exchange(apdu, length, response, responseLength);
    }
    case 8:
    case 9:
    case 10:
      return MemoryCardApdu(apdu, length, response, responseLength);
    default:
      responseLength = 0;
      return false;
  }
}
