// Simulated serial chip-card readers and other things found on COM ports.
#pragma once

#include <cstdint>
#include <deque>

#include "testing/serial/SimCards.h"
#include "testing/serial/SimLine.h"

namespace sim {

// The command reader: one-byte commands, identity and status answers, speed
// changes (bytes sent during the change are lost), card bytes framed by count
// bytes and echoed, memory-card frames.
class CommandReader : public Device {
 public:
  void OnHostByte(SimLine& line, uint64_t t, uint8_t byte, const Frame& frame) override;
  void OnModemLines(SimLine&, uint64_t, bool, bool) override {}
  bool Dsr() const override { return powerSupply; }
  bool Cts() const override { return powerSupply; }

  void Insert(ProcessorCard* c) { card = c, chip = nullptr, present = true; }
  void Insert(MemoryChip* c) { chip = c, card = nullptr, present = true; }
  void Pull() { present = false, powered = false; }

  uint8_t identity[8] = {0xA9, 0x1F, 0x2B, 0x00, 0x12, 0x34, 0x56, 0x78};
  bool powerSupply = true;
  ProcessorCard* card = nullptr;
  MemoryChip* chip = nullptr;
  bool present = false;
  bool powered = false;
  int notFinalStatuses = 0;  // status answers with the not-final bit
  uint32_t baud = 9600;
  uint32_t bufferSize = 63;  // card bytes held before they are echoed
  uint32_t speedChangeUs = 20000;
  int lostBytes = 0;    // host bytes lost to speed changes or overflow
  int dropEchoAt = -1;  // drop the echo of the n-th card byte (0-based)
  int stallAfter = -1;  // card bytes from this index on vanish in the reader
  int cardBytes = 0;
  std::vector<uint8_t> commandsSeen;

 private:
  void ToCard(SimLine& line, uint64_t t, uint8_t byte, const Frame& frame);
  void Answer(SimLine& line, uint64_t t, const Bytes& bytes);
  void MemoryAnswer(SimLine& line, uint64_t t, bool ok, const Bytes& answer);
  Frame ReaderFrame() const { return {baud, parity, 2}; }
  Frame CardFrame() const;
  enum Mode { kCommand, kAfter1B, kResetLength, kChunk, kFrame1, kFrame2, kI2c };
  Mode mode_ = kCommand;
  uint8_t parity = Cxcommdriver::kEvenParity;
  bool memoryMode_ = false;
  bool holding_ = false;
  std::vector<std::pair<uint8_t, Frame>> held_;
  uint32_t chunkLeft_ = 0;
  Bytes frame_;
  uint32_t frameNeed_ = 0;
  uint64_t ignoreUntil_ = 0;
  uint64_t cardFree_ = 0;
  std::deque<uint64_t> inFlight_;  // echo times of bytes not yet echoed
};

// The echo reader: the card line is looped to the port; power and reset are
// counted pulses on the transmit line while RTS is low; DSR shows the card.
class EchoReader : public Device {
 public:
  void OnHostByte(SimLine& line, uint64_t t, uint8_t byte, const Frame& frame) override;
  void OnModemLines(SimLine& line, uint64_t t, bool dtr, bool rts) override;
  bool Dsr() const override { return present && !(card && card->pulled); }

  void Insert(ProcessorCard* c) { card = c, present = true; }
  void Pull(SimLine& line) {
    present = false;
    line.ModemChanged(Cxcommdriver::kEvDsr);
  }

  ProcessorCard* card = nullptr;
  bool present = false;
  bool powered = false;
  std::vector<int> pulseCommands;  // pulse counts seen, in order

 private:
  bool rts_ = true, dtr_ = true;
  int pulses_ = 0;
  uint64_t lastByte_ = 0;
};

// A plug that ties transmit to receive (and DTR to DSR).
class LoopbackPlug : public Device {
 public:
  void OnHostByte(SimLine& line, uint64_t t, uint8_t byte, const Frame& frame) override {
    line.Send(t, byte, frame);
  }
  void OnModemLines(SimLine&, uint64_t, bool dtr, bool) override { dtr_ = dtr; }
  bool Dsr() const override { return dtr_; }

 private:
  bool dtr_ = false;
};

// Nothing connected.
class SilentPort : public Device {
 public:
  void OnHostByte(SimLine&, uint64_t, uint8_t, const Frame&) override {}
};

// A modem in command mode: DSR on, echoes and answers "OK" to every line.
class ChattyModem : public Device {
 public:
  void OnHostByte(SimLine& line, uint64_t t, uint8_t byte, const Frame& frame) override {
    line.Send(t, byte, frame);
    for (char ch : std::string("\r\nOK\r\n")) line.Send(t + 2000, static_cast<uint8_t>(ch), frame);
  }
  bool Dsr() const override { return true; }
};

}  // namespace sim
