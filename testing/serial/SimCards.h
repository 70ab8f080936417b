// Card models that sit behind the simulated readers: processor cards speaking
// T=0 or T=1 (ISO/IEC 7816-3) and synchronous memory chips.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

// An application behind a processor card: a command APDU in, data + SW out.
using Application = std::function<Bytes(const Bytes& apdu)>;
// A small file-system application: SELECT answers 9000, READ BINARY returns
// the file, UPDATE BINARY writes it, anything else echoes its data + 9000.
Application FileApplication(Bytes* file);

// One byte the card sends, with the pause before it (microseconds).
struct Out {
  uint8_t byte;
  uint32_t delayUs = 0;
};

class ProcessorCard {
 public:
  virtual ~ProcessorCard() = default;
  virtual Bytes Atr() const = 0;  // logical bytes, TS included
  virtual void Reset() {}
  // A byte from the reader (logical value, parity error flag); bytes to send.
  virtual std::vector<Out> OnByte(uint8_t byte, bool parityError) = 0;
  bool inverse = false;
  bool pulled = false;  // set by tests: the card has left the reader
  bool mute = false;    // set by tests: the card stays but answers nothing
};

// T=0: procedure bytes, NULL bytes, 61xx / 6Cxx handling in the card.
class T0Card : public ProcessorCard {
 public:
  explicit T0Card(Application app);
  Bytes Atr() const override { return atr; }
  void Reset() override;
  std::vector<Out> OnByte(uint8_t byte, bool parityError) override;

  Bytes atr = {0x3B, 0x00};
  std::set<uint8_t> incomingIns = {0xA4, 0xD6, 0xDA, 0x20, 0x24, 0xE2, 0xDC};
  int nullsBeforeAck = 0;   // 0x60 bytes before each acknowledgement and before SW1
  bool byteByByte = false;  // acknowledge with ~INS one byte at a time
  // Case 2: the first this many data bytes go one at a time (~INS) before
  // INS moves the rest; SW1 SW2 follow after stopAfter data bytes (-1: all).
  uint32_t singleBytes = 0;
  int stopAfter = -1;
  // The procedure byte with this index (0 = the first of a command, NULLs
  // counted) is replaced by badProcedure.
  int badProcedureAt = -1;
  uint8_t badProcedure = 0x42;
  bool getResponseStyle = false;  // case 4: answer 61 xx, data by GET RESPONSE
  bool strictLe = false;          // case 2 with a wrong Le: 6C xx
  uint32_t answerDelayUs = 2000;
  std::vector<Bytes> commands;  // complete APDUs as received

 private:
  std::vector<Out> Finish();
  Application app_;
  Bytes header_, data_;
  uint32_t need_ = 0;
  Bytes pendingResponse_;
  enum { kHeader, kData } phase_ = kHeader;
};

// T=1 written from ISO/IEC 7816-3: IFS, chaining both ways, WTX, RESYNCH,
// ABORT, error handling, and faults to inject.
class T1Card : public ProcessorCard {
 public:
  explicit T1Card(Application app);
  Bytes Atr() const override;
  void Reset() override;
  std::vector<Out> OnByte(uint8_t byte, bool parityError) override;

  uint8_t ifsc = 32;  // announced in TA3
  uint8_t bwi = 4, cwi = 13;
  bool tc3 = false;  // announce a TC3 (CRC/LRC choice)
  uint32_t answerDelayUs = 3000;

  // Faults, each consumed when used. Indexes count blocks the card received
  // (1 = first block after reset).
  std::set<int> muteOn;        // receive the block, answer nothing
  std::set<int> corruptOn;     // answer with a wrong LRC
  std::set<int> wtxOn;         // ask for WTX (factor wtxFactor) before answering
  std::set<int> ifsRequestOn;  // ask for a new IFSC (newIfsc) before answering
  std::set<int> truncateOn;    // answer with the last byte missing
  std::set<int> pullOn;        // card removed when this block arrives
  std::set<int> abortOn;       // give up the answer and ask for S(ABORT)
  std::set<int> len255On;      // answer with a 255-byte block (LEN 0xFF, reserved)
  uint8_t wtxFactor = 3;
  uint8_t newIfsc = 64;
  uint32_t wtxDelayUs = 0;  // answer delay after a WTX (0: 2 x BWT)

  // What the card saw.
  std::vector<Bytes> blocksIn;
  std::vector<Bytes> apdus;
  int resynchs = 0, aborts = 0, abortsAnswered = 0;
  uint8_t ifsd = 32;

 private:
  std::vector<Out> OnBlock(const Bytes& block);
  std::vector<Out> Emit(const Bytes& block, uint32_t delayUs);
  Bytes MakeBlock(uint8_t pcb, const Bytes& inf) const;
  Bytes NextResponseBlock();
  uint32_t BwtUs() const;
  Application app_;
  Bytes rx_;
  uint8_t cardNs_ = 0, expectNs_ = 0;
  Bytes chainIn_, response_;
  size_t responseSent_ = 0, lastChunk_ = 0;
  bool sendingChain_ = false;
  Bytes lastBlock_;
  Bytes afterWtx_;
  int blockIndex_ = 0;
};

// Synchronous memory chips, answering the reader's memory frames.
class MemoryChip {
 public:
  virtual ~MemoryChip() = default;
  virtual Bytes ResetAnswer() const = 0;
  // Frame kinds 1 (2-wire), 2 (3-wire), 3 (I2C). False: no acknowledge.
  virtual bool Command(int kind, const Bytes& command, uint32_t answerLength, Bytes& answer,
                       uint64_t now) = 0;
};

// 2-wire protected memory: 256 bytes, 32 protection bits, security memory
// (error counter + 3-byte PIN). Writes need a presented PIN.
class TwoWireChip : public MemoryChip {
 public:
  TwoWireChip();
  Bytes ResetAnswer() const override { return {0xA2, 0x13, 0x10, 0x91}; }
  bool Command(int kind, const Bytes& c, uint32_t answerLength, Bytes& answer, uint64_t now) override;
  uint8_t main[256] = {};
  uint32_t protection = 0xFFFFFFFF;  // bit n for byte n, 0 = protected
  uint8_t errorCounter = 7;
  uint8_t pin[3] = {0xFF, 0xFF, 0xFF};
  bool unlocked = false;

 private:
  int matched_ = 0;
  bool decremented_ = false;
};

// 3-wire protected memory: 1024 bytes with a protection bit each; cell 1021
// error counter, 1022-1023 PIN.
class ThreeWireChip : public MemoryChip {
 public:
  ThreeWireChip();
  Bytes ResetAnswer() const override { return {0x92, 0x23, 0x10, 0x91}; }
  bool Command(int kind, const Bytes& c, uint32_t answerLength, Bytes& answer, uint64_t now) override;
  uint8_t data[1024] = {};
  bool prot[1024] = {};
  bool unlocked = false;

 private:
  int matched_ = 0;
  bool decremented_ = false;
};

// I2C EEPROM: page writes that wrap inside a page, a write cycle during
// which the chip does not acknowledge, 8-bit addressing with block bits up
// to 2048 bytes, 16-bit addressing above.
class I2cEeprom : public MemoryChip {
 public:
  I2cEeprom(uint32_t size, uint32_t pageSize);
  Bytes ResetAnswer() const override { return {0xFF, 0xFF, 0xFF, 0xFF}; }
  bool Command(int kind, const Bytes& c, uint32_t answerLength, Bytes& answer, uint64_t now) override;
  Bytes mem;
  uint32_t pageSize;
  uint64_t busyUntil = 0;
  uint32_t writeCycleUs = 5000;
  int nacks = 0;
};

}  // namespace sim
