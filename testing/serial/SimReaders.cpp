/*
 * Two simulated readers pass bytes between the serial line and a card. CommandReader is a state
 * machine: a command byte selects a mode, and the bytes after it are then card data or a memory
 * chip frame until the expected count runs out. EchoReader has no command bytes; with RTS low it
 * counts the low pulses the host's bytes make, and the rise of RTS carries out that count. Both
 * echo card data to the host and queue the card's reply behind the echo, converting bytes for
 * inverse convention cards.
 */
#include "testing/serial/SimReaders.h"

#include "serial/CxAtrInfo.h"

using Cxatrinfo::InverseConventionByte;
using namespace Cxcommdriver;

namespace sim {

namespace {
// The card's bytes as they appear on the wire, with the pauses it asked for.
void SendCardBytes(SimLine& line, uint64_t t, const std::vector<Out>& outs, bool inverse,
                   const Frame& frame) {
  // Each pause starts where the previous byte ended, because Send returns the arrival time. With
  // 1250 us characters and pauses of 2000 and 0, the bytes arrive at t + 3250 and t + 4500 on a
  // free line.
  uint64_t at = t;
  for (const Out& o : outs) {
    at += o.delayUs;
    uint8_t raw = inverse ? InverseConventionByte(o.byte) : o.byte;
    at = line.Send(at, raw, frame);
  }
}
}  // namespace

// ---------------------------------------------------------------- command reader

Frame CommandReader::CardFrame() const {
  // Inverting eight data bits and their parity bit turns an even count of ones into an odd one,
  // hence odd parity on the wire for inverse cards.
  bool inverse = card && card->inverse;
  return {baud, static_cast<uint8_t>(inverse ? kOddParity : kEvenParity), 2};
}

void CommandReader::Answer(SimLine& line, uint64_t t, const Bytes& bytes) {
  uint64_t at = t + 300;
  for (uint8_t b : bytes) at = line.Send(at, b, ReaderFrame());
}

// Appends the XOR of the answer, so A2 13 10 91 is followed by 30. On failure the sum is altered
// by a nonzero constant (here to 6A), so it can never match.
void CommandReader::MemoryAnswer(SimLine& line, uint64_t t, bool ok, const Bytes& answer) {
  Bytes out = answer;
  uint8_t x = 0;
  for (uint8_t b : answer) x ^= b;
  out.push_back(ok ? x : static_cast<uint8_t>(x ^ 0x5A));
  Answer(line, t + 500, out);
}

void CommandReader::ToCard(SimLine& line, uint64_t t, uint8_t byte, const Frame& frame) {
  // Bytes not yet passed to the card wait in a small buffer.
  while (!inFlight_.empty() && inFlight_.front() <= t) inFlight_.pop_front();
  // inFlight_ holds the time each accepted byte finishes towards the card; a byte that finds
  // bufferSize of them unfinished is dropped, with no echo.
  if (inFlight_.size() >= bufferSize) {
    ++lostBytes;
    return;
  }
  if (stallAfter >= 0 && cardBytes >= stallAfter) {
    ++cardBytes;
    return;
  }
  const Frame cf = CardFrame();
  uint64_t start = std::max(t, cardFree_);
  uint64_t done = start + CharTimeUs(cf);
  cardFree_ = done;
  inFlight_.push_back(done);
  const int index = cardBytes++;
  // dropEchoAt suppresses only the echo; the card still receives the byte. The echo also comes
  // back when there is no powered card.
  if (index != dropEchoAt) line.Send(done, byte, frame);
  if (!card || !present || !powered) return;
  bool inverse = card->inverse;
  uint8_t logical = inverse ? InverseConventionByte(byte) : byte;
  bool parityError = frame.parity != cf.parity;
  auto outs = card->OnByte(logical, parityError);
  if (!outs.empty()) SendCardBytes(line, done, outs, inverse, cf);
}

void CommandReader::OnHostByte(SimLine& line, uint64_t t, uint8_t byte, const Frame& frame) {
  if (!powerSupply) return;
  // Bytes at the wrong speed, or during a speed change, are counted as lost and leave the mode
  // untouched.
  if (t < ignoreUntil_ || frame.baud != baud) {
    ++lostBytes;
    return;
  }
  switch (mode_) {
    case kChunk:
      if (holding_)
        held_.push_back({byte, frame});
      else
        ToCard(line, t, byte, frame);
      if (--chunkLeft_ == 0) mode_ = kCommand;
      return;
    case kAfter1B:
      if (byte == 0x02) {
        mode_ = kResetLength;
      } else if (byte >= 0x80) {
        holding_ = true;
        held_.clear();
        // The low seven bits give the length, and 0 stands for 128: 0x85 announces 5 bytes, 0x80
        // announces 128.
        chunkLeft_ = byte == 0x80 ? 128 : byte - 0x80;
        mode_ = kChunk;
      } else {
        frame_ = {byte};
        frameNeed_ = 4;
        mode_ = kFrame1;
      }
      return;
    case kResetLength: {
      mode_ = kCommand;
      const uint32_t n = byte & 0x7F;
      if (!present || !chip) return;
      memoryMode_ = true;
      powered = true;
      Bytes a = chip->ResetAnswer();
      // The answer is cut or padded with 0xFF to the length the host asked for, before the
      // checksum is formed. Without a chip nothing is sent.
      a.resize(n, 0xFF);
      MemoryAnswer(line, t, true, a);
      return;
    }
    case kFrame1:
    case kFrame2:
      frame_.push_back(byte);
      if (--frameNeed_ > 0) return;
      {
        // The kind must be taken before mode_ is reset. The frame is three command bytes and a
        // length, high byte first: 01 00 asks for 256 bytes.
        const int kind = mode_ == kFrame1 ? 1 : 2;
        mode_ = kCommand;
        const uint32_t len = (uint32_t{frame_[3]} << 8) | frame_[4];
        Bytes cmd(frame_.begin(), frame_.begin() + 3), answer;
        bool ok = present && chip && chip->Command(kind, cmd, len, answer, t);
        answer.resize(len, 0xFF);
        if (present) MemoryAnswer(line, t, ok, answer);
      }
      return;
    case kI2c:
      frame_.push_back(byte);
      if (--frameNeed_ > 0) return;
      {
        mode_ = kCommand;
        uint32_t len = 0;
        // The first byte sets where the read length sits: with 2 it is frame_[4]. A frame too
        // short to reach it asks for no data.
        if (frame_.size() >= 2 && frame_.size() > 2u + frame_[0]) len = frame_[2 + frame_[0]];
        Bytes answer;
        bool ok = present && chip && chip->Command(3, frame_, len, answer, t);
        answer.resize(len, 0xFF);
        if (present) MemoryAnswer(line, t, ok, answer);
      }
      return;
    case kCommand:
      break;
  }
  commandsSeen.push_back(byte);
  if (byte >= 0x80) {
    // The same byte depends on the mode: 0xC5 starts a 5-byte I2C frame in memory mode, but a
    // 69-byte card chunk otherwise.
    if (memoryMode_ && byte >= 0xC0) {
      frame_.clear();
      frameNeed_ = byte == 0xC0 ? 64 : byte - 0xC0;
      mode_ = kI2c;
      return;
    }
    chunkLeft_ = byte == 0x80 ? 128 : byte - 0x80;
    mode_ = kChunk;
    return;
  }
  switch (byte) {
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07: {
      static constexpr uint32_t kRates[5] = {9600, 19200, 38400, 57600, 115200};
      baud = kRates[byte - 3];
      // The new rate applies at once, but bytes arriving before speedChangeUs has passed are lost.
      ignoreUntil_ = t + speedChangeUs;
      return;
    }
    case 0x10:
      if (holding_) {
        holding_ = false;
        // Held bytes all enter at the same t and leave one after another, so bufferSize limits how
        // many get through.
        for (auto& [b, f] : held_) ToCard(line, t, b, f);
        held_.clear();
      }
      return;
    case 0x11:
      if (present && card) {
        powered = true;
        card->Reset();
        Bytes atr = card->Atr();
        std::vector<Out> outs;
        for (size_t i = 0; i < atr.size(); ++i) outs.push_back({atr[i], i == 0 ? 5000u : 0u});
        SendCardBytes(line, t, outs, card->inverse, CardFrame());
      }
      return;
    case 0x13:
      powered = false;
      memoryMode_ = false;
      parity = kEvenParity;
      return;
    case 0x14: {
      uint8_t flags = 0;
      // Bit 0: no card to work with (none in the slot, or it was lost).
      const bool there = present && !(card && card->pulled);
      if (!there) flags |= 1;
      if (there) flags |= 0x40;
      if (notFinalStatuses > 0) {
        --notFinalStatuses;
        flags |= 4;
      }
      Answer(line, t, {0x00, flags});
      return;
    }
    case 0x18:
      Answer(line, t, Bytes(identity, identity + 8));
      return;
    case 0x1A:
      if (memoryMode_) {
        frame_ = {};
        frameNeed_ = 5;
        mode_ = kFrame2;
      } else {
        parity = kOddParity;
      }
      return;
    case 0x1B:
      mode_ = kAfter1B;
      return;
    default:
      return;  // 0x01, 0x02, 0x19, options, guard time
  }
}

// ---------------------------------------------------------------- echo reader

void EchoReader::OnModemLines(SimLine& line, uint64_t t, bool dtr, bool rts) {
  if (dtr_ && !dtr) powered = false;  // reader reset
  dtr_ = dtr;
  if (!rts_ && rts) {
    const int count = pulses_;
    pulseCommands.push_back(count);
    // Tested first, so 17 pulses switch power on although their low three bits are 1. Below 16
    // only those bits matter: 1 or 9 resets a powered card, 7 or 15 cuts power.
    if (count >= 16) {
      powered = true;  // contacts powered: the I/O line is pulled up, card or not
    } else if ((count & 7) == 1) {
      if (powered && card && present && !card->pulled) {
        card->Reset();
        Bytes atr = card->Atr();
        std::vector<Out> outs;
        for (size_t i = 0; i < atr.size(); ++i) outs.push_back({atr[i], i == 0 ? 8000u : 0u});
        const Frame f{line.hostFrame.baud, static_cast<uint8_t>(card->inverse ? kOddParity : kEvenParity), 2};
        SendCardBytes(line, t, outs, card->inverse, f);
      }
    } else if ((count & 7) == 7) {
      powered = false;
    }
  }
  // Each low phase of RTS starts a new count.
  if (rts_ && !rts) pulses_ = 0;
  rts_ = rts;
}

void EchoReader::OnHostByte(SimLine& line, uint64_t t, uint8_t byte, const Frame& frame) {
  if (!rts_) {
    pulses_ += LowPulses(byte, frame);
    return;
  }
  // lastByte_ moves with every byte, so a burst lasts as long as the gaps stay under 20 ms,
  // however long it is in all.
  const bool burst = t - lastByte_ < 20000;
  lastByte_ = t;
  if (!powered) {
    // The unpowered card line sits low: one break per burst.
    if (!burst) line.SendBreak(t);
    return;
  }
  line.Send(t, byte, frame);
  if (!card || !present || card->pulled) return;
  const Frame cf{frame.baud, static_cast<uint8_t>(card->inverse ? kOddParity : kEvenParity), 2};
  uint8_t logical = card->inverse ? InverseConventionByte(byte) : byte;
  auto outs = card->OnByte(logical, frame.parity != cf.parity);
  // The reply starts one character time later, after the echo has left the line.
  if (!outs.empty()) SendCardBytes(line, t + CharTimeUs(frame), outs, card->inverse, cf);
}

}  // namespace sim
