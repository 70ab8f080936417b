// A T=1 exchange in which every block the card sends comes from the input,
// through a simulated reader in virtual time. Input: one mode byte (bit 0:
// echo or command reader; bits 1-7: command length / 2, so long commands
// are chained), then blocks, each as: control byte (bit 0: append the right
// LRC, else the next input byte is sent as LRC; bit 1: the next input byte
// replaces LEN in the header), NAD, PCB, LEN, LEN information bytes.
//
// The information bytes of I-blocks are replaced by a mark of the card's
// current answer (a new one for each command and after each S(ABORT request)
// or S(RESYNCH response) the card sends), so a successful answer must be all
// marks of the current one and no longer than what the card sent since.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "serial/CxCardEngine.h"
#include "serial/CxSerialPort.h"
#include "testing/serial/SimCards.h"
#include "testing/serial/SimLine.h"
#include "testing/serial/SimReaders.h"

namespace {

class ScriptedCard final : public sim::ProcessorCard {
 public:
  ScriptedCard(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  sim::Bytes Atr() const override { return atr_.Atr(); }
  void Reset() override { rx_.clear(); }
  // A new command: what the card sends from now on is a new answer.
  void NextCommand() { NewAnswer(); }
  // False once framing may have slipped: a block whose LEN does not match
  // its bytes can leave bytes on the line that a later block is read with.
  bool Framed() const { return framed_; }
  uint8_t Mark() const { return mark_; }
  size_t DataSent() const { return dataSent_; }
  std::vector<sim::Out> OnByte(uint8_t byte, bool) override {
    rx_.push_back(byte);
    if (rx_.size() < 3 || rx_.size() < 4u + rx_[2]) return {};
    rx_.clear();
    return NextBlock();
  }

 private:
  bool Take(uint8_t& b) {
    if (pos_ >= size_) return false;
    b = data_[pos_++];
    return true;
  }
  void NewAnswer() {
    ++mark_;
    dataSent_ = 0;
  }
  std::vector<sim::Out> NextBlock() {
    uint8_t ctl = 0, nad = 0, pcb = 0, len = 0;
    if (!Take(ctl) || !Take(nad) || !Take(pcb) || !Take(len)) return {};
    sim::Bytes b = {nad, pcb, len};
    const bool iBlock = (pcb & 0x80) == 0;
    for (uint32_t i = 0; i < len; ++i) {
      uint8_t x = 0;
      if (!Take(x)) break;
      b.push_back(iBlock ? mark_ : x);
    }
    if (b.size() != 3u + len) framed_ = false;
    uint8_t header = 0;
    if ((ctl & 2) && Take(header)) b[2] = header;
    if (b[2] != len) framed_ = false;
    uint8_t lrc = 0;
    if (ctl & 1) {
      for (uint8_t x : b) lrc ^= x;
      b.push_back(lrc);
    } else if (Take(lrc)) {
      b.push_back(lrc);
    } else {
      framed_ = false;
    }
    if (iBlock) dataSent_ += len;
    uint8_t check = 0;
    for (uint8_t x : b) check ^= x;
    // A valid S(ABORT request) or S(RESYNCH response) ends the answer so far.
    if (check == 0 && b[2] == 0 && (nad & 0x88) != 0x88 && (pcb == 0xC2 || pcb == 0xE0)) NewAnswer();
    std::vector<sim::Out> out;
    for (uint8_t x : b) out.push_back({x, out.empty() ? 3000u : 0u});
    return out;
  }

  sim::T1Card atr_{nullptr};  // answers to reset as a T=1 card with IFSC 32
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  sim::Bytes rx_;
  uint8_t mark_ = 0xA0;
  size_t dataSent_ = 0;
  bool framed_ = true;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool echo = data[0] & 1;
  const uint32_t commandLength = 5u + (data[0] >> 1) * 2u;
  ScriptedCard card(data + 1, size - 1);

  sim::SimLine line;
  sim::EchoReader echoReader;
  sim::CommandReader commandReader;
  if (echo) {
    echoReader.Insert(&card);
    line.Attach(&echoReader);
  } else {
    commandReader.Insert(&card);
    line.Attach(&commandReader);
  }
  CxSerialPort port(&line.context);
  CxCardEngine engine;
  int code = 0;
  if (!port.PortOpen("COM1", code)) __builtin_trap();
  engine.EngineInit(&port, 0, false, false);
  int kind = 0;
  if (!engine.EngineDetectReader(0, kind, 0) || !engine.EngineProbeReader() || !engine.EnginePowerOn())
    return 0;

  std::vector<uint8_t> command(commandLength, 0x5A);
  command[0] = 0x00;
  command[1] = 0xD6;
  command[4] = static_cast<uint8_t>(commandLength - 5);
  for (int round = 0; round < 2; ++round) {
    uint8_t response[CxCardEngine::kBlockRoom + 16];
    uint32_t n = CxCardEngine::kBlockRoom;
    card.NextCommand();
    const bool ok = engine.EngineExchange(command.data(), commandLength, response, n);
    if (ok && n > CxCardEngine::kBlockRoom) __builtin_trap();
    if (ok && card.Framed()) {
      if (n > card.DataSent()) __builtin_trap();
      for (uint32_t i = 0; i < n; ++i)
        if (response[i] != card.Mark()) __builtin_trap();
    }
    if (line.context.BoostLevel() != 0) __builtin_trap();
  }
  return 0;
}
