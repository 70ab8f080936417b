// Serial reader engine: detects and drives the command reader (one-byte
// command protocol) and the echo reader (card line looped to the port, power
// and reset by pulses on the transmit line while RTS is low), reads ATRs and
// dispatches APDUs to T=0, T=1 and the memory-card command emulation.
#pragma once

#include <cstdint>

#include "serial/CxAtrInfo.h"
#include "serial/CxMemoryImage.h"
#include "serial/CxSerialPort.h"

class CxLibContext;

class CxCardEngine {
 public:
  // Size of the block buffers below, and the largest count EngineSendBytes accepts.
  static constexpr uint32_t kBlockRoom = 261;

  CxCardEngine() = default;
  // Not copyable: the object holds borrowed pointers to the port and to the caller's T=1 buffers.
  CxCardEngine(const CxCardEngine&) = delete;
  CxCardEngine& operator=(const CxCardEngine&) = delete;

  // Reader engine.
  void EngineInit(CxSerialPort* port, int option, bool keepUp, bool stay9600);
  void EngineResetCounters();
  // Resets the reader parameters and atr, so a card powered before must be powered on again
  // afterwards.
  bool EngineDetectReader(int allowedKind, int& outKind, int attempt);
  // Checks a reader that was already detected; with readerKind 0 it returns false.
  bool EngineProbeReader();
  bool EnginePowerOn();
  bool EnginePowerOff();
  // With report set, a card that was active and is found missing is also powered off.
  bool EnginePollCard(bool report);
  bool EngineSendBytes(const uint8_t* bytes, uint32_t n);
  // n is the room on entry and the number of bytes received on return; callers must compare it
  // with what they asked for.
  bool EngineReceiveBytes(uint8_t* buffer, uint32_t& n, uint32_t firstTimeout, uint32_t interTimeout,
                          int& status);
  bool EngineExchange(const uint8_t* apdu, uint32_t length, uint8_t* response, uint32_t& responseLength);
  bool EngineTakeError(int32_t& code, int32_t& detail);

  // Protocols.
  bool T0Exchange(const uint8_t* apdu, uint32_t length, uint8_t* response, uint32_t& responseLength);
  void T1Reset();
  bool T1Exchange(const uint8_t* apdu, uint32_t length, uint8_t* response, uint32_t& responseLength);

  // Memory cards.
  bool EngineMemoryCommand(int kind, const uint8_t* command, uint32_t commandLength, uint32_t answerLength,
                           uint8_t* answer, uint32_t& count);
  bool EngineReadMemoryAtr(uint32_t n, uint8_t* buffer, uint32_t& count);
  int MemoryCardIdentify(const uint8_t h[4], bool i2c);
  bool MemoryReadIntoImage(uint32_t start, uint32_t count);
  bool MemoryWriteFromImage(uint32_t start, const uint8_t* data, uint32_t count, bool protect);
  bool MemoryCardApdu(const uint8_t* apdu, uint32_t length, uint8_t* response, uint32_t& responseLength);

  // Goes through port without a null test, so EngineInit has to come first.
  CxLibContext& Context() const { return port->Context(); }

  // Fields.
  CxSerialPort* port = nullptr;
  // 0 none, 1 echo reader, 2 command reader. Falls back to 0 when a status request or an echo ATR
  // gets no answer.
  int32_t readerKind = 0;
  int16_t noAnswer = 0;
  // Keeps the card powered when EnginePowerOn fails.
  int16_t keepUp = 0;
  // Ignores a faster rate offered in TA1.
  int16_t stay9600 = 0;
  int32_t errorCode = 0, errorDetail = 0;
  // Milliseconds to wait around the line reset during detection.
  uint32_t resetWait = 400;
  uint32_t atrByteTimeout = 1000;
  // Selects bit 3 of the pulse codes and the option byte of the command reader: 0 follows the
  // power state, 1 clears the bit, 2 sets it.
  uint8_t option = 0;
  // Result of the previous EnginePollCard, kept to notice a difference.
  int16_t lastPresence = 0;
  // Set when presence changes and cleared by a power-on once the card is found, so that only later
  // changes count.
  int16_t changed = 0;

  // T=1 state and counters.
  int32_t t1State = 0;
  uint8_t ns = 0, nextNs = 0, nr = 0;
  int32_t wtx = 0;
  uint8_t dad = 0, sad = 0;
  const uint8_t* t1Command = nullptr;
  uint32_t t1CommandLength = 0, t1SentOffset = 0, t1LastChunk = 0;
  int32_t t1LastError = 0;
  uint8_t* t1Response = nullptr;
  uint32_t t1ResponseSize = 0, t1ResponseLength = 0, t1Received = 0;
  int16_t t1ReceivingChain = 0;
  int32_t t1Overflow = 0;
  int32_t t1Retries = 0;
  int32_t t1Resynch = 0;
  int32_t t1IfsFlags = 0;
  uint32_t t1LastBlockTime = 0, t1ErrorTime = 0;
  int32_t retryCounters[5] = {};
  int32_t failureCounter = 0;
  uint8_t t1Block[kBlockRoom] = {};
  uint32_t t1BlockLength = 0;
  uint8_t t1Receive[kBlockRoom] = {};
  uint32_t t1ReceiveLength = 0;

  uint32_t echoTimeout = 300;
  // Whether the echo reader's card is powered. Update it before sending pulses, because they
  // depend on it.
  int16_t echoPowered = 0;
  uint32_t powerOffWait = 200;
  uint16_t versionMajor = 0, versionMinor = 0;
  uint16_t maxFrame = 63;
  // Bit mask of the speeds the command reader supports. The default 1 allows 9600 only.
  int16_t capabilities = 1;
  uint32_t serialNumber = 0;
  uint8_t statusFlags = 0;
  uint32_t commandTimeout = 300;
  uint32_t detectTimeout = 100;
  uint32_t commandEchoTimeout = 300;
  uint32_t speedChangeWait = 60;
  uint32_t firstChunk = 16;
  // Bit 6 of the last status reply. It is separate from lastPresence because CommandStatus also
  // runs outside polling.
  int16_t lastPresenceBit = 0;
  // Valid for exchanges only while atr.usable is set; its inverse flag also steers how bytes are
  // sent and received.
  CxAtrInfo atr;
  CxMemoryImage memory;
  uint32_t memoryCommandTime = 0;
  // Holds the converted copy of outgoing bytes, so each EngineSendBytes call overwrites it.
  uint8_t sendBuffer[kBlockRoom] = {};
  uint8_t echoBuffer[kBlockRoom] = {};

 private:
  friend struct CxEngineAccess;
  bool Boosted(bool (CxCardEngine::*fn)());
  // These two send bytes as they are, for reader commands; card data in inverse convention needs
  // EngineSendBytes.
  bool WriteByte(uint8_t b);
  bool WriteBytes(const uint8_t* b, uint32_t n);
  bool PulseCode(int code);
  bool EchoTest(int allowedKind);
  bool ReadAtr(uint32_t firstTimeout);
  bool EchoPowerOn();
  bool CommandPowerOn();
  bool EchoPowerOff();
  bool CommandPowerOff();
  bool CommandStatus();
  bool EchoPresence(bool report);
  bool CommandPresence(bool report);
  // Tells the reader first and then changes the port; if the command cannot be written, the port
  // keeps its speed.
  bool SpeedTo9600();
  bool SetCardSpeedByte(uint32_t rate);
  bool ReadLine(uint8_t* buf, uint32_t& n, uint32_t first, uint32_t inter, int& status);
  void ClearMemoryRecord();
  // T=0 helpers.
  bool T0SendEcho(const uint8_t* bytes, uint32_t n);
  bool T0SendCommand(const uint8_t* bytes, uint32_t n);
  // T=1 helpers.
  int T1Build();
  int T1SendReceive(uint32_t room);
  int T1Check(int receiveResult);
  int T1Process(int cls);
  void T1UpdateRetryCounters();
  bool T1SendEchoReader();
  bool T1SendCommandReader();
  // Memory helpers.
  bool MemoryReset(uint32_t n, uint8_t* buffer, uint32_t& count);
  bool I2cRead(uint32_t address, uint32_t n, uint8_t* out);
  bool I2cProbe(uint32_t address);
  uint32_t I2cProbeSize();
  bool Class1Command(uint8_t c0, uint8_t c1, uint8_t c2, uint32_t answerLength, uint8_t* answer);
  bool Class2Command(uint8_t c0, uint16_t address, uint8_t data, uint32_t answerLength, uint8_t* answer);
  bool WriteClass1(uint32_t start, const uint8_t* data, uint32_t count, bool protect);
  bool WriteClass2(uint32_t start, const uint8_t* data, uint32_t count, bool protect);
  bool WriteClass3(uint32_t start, const uint8_t* data, uint32_t count);
};

namespace Cxcardengine {
// Returns 0 from 32 up, where the shift would be undefined, so such a capability counts as
// missing.
inline uint32_t BitValue(uint32_t n) {
  return n < 32 ? (1u << n) : 0;
}
}  // namespace Cxcardengine
