/*
 * Simulates smart cards and memory chips in memory. An application turns a command into data
 * followed by two status bytes; T0Card and T1Card put one behind a byte protocol, taking bytes
 * through OnByte and returning answer bytes with delays. T1Card first gathers a block, then hands
 * it to OnBlock. The three chips take a complete command through Command and fill an answer
 * buffer, returning false when they refuse it. Settings and fault switches held beside the
 * protocol state steer the answers, and Reset leaves those alone.
 */
#include "testing/serial/SimCards.h"

#include <algorithm>

namespace sim {

// The returned function keeps the pointer, so the file must outlive it and writes show up in the
// caller's bytes. A command needs at least four bytes, since the offset is read from the third and
// fourth.
Application FileApplication(Bytes* file) {
  return [file](const Bytes& apdu) -> Bytes {
    const uint8_t ins = apdu[1];
    const uint32_t offset = (uint32_t{apdu[2]} << 8) | apdu[3];
    if (ins == 0xB0) {
      uint32_t le = apdu.size() > 4 ? apdu[4] : 0;
      // A missing or zero length asks for 256 bytes.
      if (le == 0) le = 256;
      Bytes out;
      // Reading stops at the end of the file. An offset past the end gives no data, just the
      // short-read status 62 82.
      for (uint32_t i = 0; i < le && offset + i < file->size(); ++i) out.push_back((*file)[offset + i]);
      const bool shortRead = out.size() < le;
      out.push_back(shortRead ? 0x62 : 0x90);
      out.push_back(shortRead ? 0x82 : 0x00);
      return out;
    }
    if (ins == 0xD6) {
      for (size_t i = 5; i < apdu.size(); ++i) {
        // Data starts at index 5, so byte i lands at offset + i - 5 and the size must be one more.
        // With offset 10 the first byte grows a shorter file to 11, and any gap is filled with
        // zeros.
        if (offset + i - 5 >= file->size()) file->resize(offset + i - 4);
        (*file)[offset + i - 5] = apdu[i];
      }
      return {0x90, 0x00};
    }
    if (ins == 0xA4) return {0x90, 0x00};
    // Anything else: its data come back.
    Bytes out;
    if (apdu.size() > 5) out.assign(apdu.begin() + 5, apdu.end());
    out.push_back(0x90);
    out.push_back(0x00);
    return out;
  };
}

// ---------------------------------------------------------------- T=0

T0Card::T0Card(Application app) : app_(std::move(app)) {}

void T0Card::Reset() {
  header_.clear();
  data_.clear();
  phase_ = kHeader;
  pendingResponse_.clear();
}

// Logs the full command and returns to the header phase before running the application, so the
// next byte starts a new header. The application must return at least its two status bytes.
std::vector<Out> T0Card::Finish() {
  Bytes apdu = header_;
  apdu.insert(apdu.end(), data_.begin(), data_.end());
  commands.push_back(apdu);
  header_.clear();
  data_.clear();
  phase_ = kHeader;
  Bytes r = app_(apdu);
  std::vector<Out> out;
  if (getResponseStyle && r.size() > 2) {
    // The data is held back until a C0 command fetches it; 20 bytes are announced as 61 14. The
    // application's own status is dropped, and the fetch ends with 90 00.
    pendingResponse_.assign(r.begin(), r.end() - 2);
    out.push_back({0x61, answerDelayUs});
    out.push_back({static_cast<uint8_t>(pendingResponse_.size())});
    return out;
  }
  out.push_back({r[r.size() - 2], answerDelayUs});
  out.push_back({r[r.size() - 1]});
  return out;
}

// Collects a five-byte header, then either gathers command data or answers at once. Nothing is
// returned while more bytes are needed, except for procedure bytes.
std::vector<Out> T0Card::OnByte(uint8_t byte, bool) {
  std::vector<Out> out;
  if (pulled || mute) return out;
  if (phase_ == kData) {
    data_.push_back(byte);
    if (data_.size() < need_) {
      // The complement of INS asks for just one more byte, so D6 is answered with 29 after each
      // byte until the last one arrives.
      if (byteByByte) {
        for (int i = 0; i < nullsBeforeAck; ++i) out.push_back({0x60, answerDelayUs});
        out.push_back({static_cast<uint8_t>(~header_[1]), answerDelayUs});
      }
      return out;
    }
    for (int i = 0; i < nullsBeforeAck; ++i) out.push_back({0x60, answerDelayUs});
    auto rest = Finish();
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
  }
  header_.push_back(byte);
  if (header_.size() < 5) return out;
  const uint8_t ins = header_[1], p3 = header_[4];
  auto nulls = [&] {
    for (int i = 0; i < nullsBeforeAck; ++i) out.push_back({0x60, answerDelayUs});
  };
  // With nothing pending, C0 falls through and is treated as an ordinary command.
  if (ins == 0xC0 && !pendingResponse_.empty()) {
    commands.push_back(header_);
    header_.clear();
    const uint32_t le = p3 ? p3 : 256u;
    // A wrong length is answered with 6C and the right one. The pending data stays, so the
    // repeated command can still fetch it.
    if (le != pendingResponse_.size()) {
      out.push_back({0x6C, answerDelayUs});
      out.push_back({static_cast<uint8_t>(pendingResponse_.size())});
      return out;
    }
    nulls();
    out.push_back({ins, answerDelayUs});
    for (uint8_t b : pendingResponse_) out.push_back({b});
    out.push_back({0x90});
    out.push_back({0x00});
    pendingResponse_.clear();
    return out;
  }
  // The header does not tell which way data flows, so the set of incoming instructions decides.
  if (incomingIns.count(ins)) {
    need_ = p3;
    // With no data to wait for, the command runs immediately and no procedure byte is sent.
    if (need_ == 0) return Finish();
    phase_ = kData;
    nulls();
    out.push_back({static_cast<uint8_t>(byteByByte ? ~ins : ins), answerDelayUs});
    return out;
  }
  // Outgoing data (cases 1 and 2).
  commands.push_back(header_);
  Bytes r = app_(header_);
  header_.clear();
  const uint32_t le = p3 ? p3 : 256u;
  Bytes data(r.begin(), r.end() - 2);
  if (data.empty()) {
    out.push_back({r[r.size() - 2], answerDelayUs});
    out.push_back({r.back()});
    return out;
  }
  // The data is discarded here, so a repeat with the corrected length runs the application a
  // second time.
  if (data.size() != le && strictLe) {
    out.push_back({0x6C, answerDelayUs});
    out.push_back({static_cast<uint8_t>(data.size())});
    return out;
  }
  // Without the strict check the data is fitted to the requested length: 10 bytes for a request of
  // 16 gain six zeros, and longer data is cut.
  data.resize(le, 0);
  int procedures = 0;
  // Counts procedure bytes from zero across the whole answer, nulls included, so badProcedureAt
  // can hit a null, an acknowledgement or the first status byte.
  auto procedure = [&](uint8_t b) {
    for (int i = 0; i < nullsBeforeAck; ++i, ++procedures)
      out.push_back({procedures == badProcedureAt ? badProcedure : uint8_t{0x60}, answerDelayUs});
    out.push_back({procedures++ == badProcedureAt ? badProcedure : b, answerDelayUs});
  };
  // A non-negative stopAfter cuts the data short and goes straight to the status: 4 of 16
  // requested bytes, then the two status bytes.
  const uint32_t end = stopAfter >= 0 ? std::min<uint32_t>(stopAfter, le) : le;
  // Leading bytes go out one at a time, each after a complemented INS. For 8 bytes and singleBytes
  // 3, that is three such pairs, then a plain INS and the other five together.
  const uint32_t singles = std::min(byteByByte ? le : singleBytes, end);
  for (uint32_t i = 0; i < singles; ++i) {
    procedure(static_cast<uint8_t>(~ins));
    out.push_back({data[i]});
  }
  if (singles < end) {
    procedure(ins);
    for (uint32_t i = singles; i < end; ++i) out.push_back({data[i]});
  }
  procedure(r[r.size() - 2]);
  out.push_back({r.back()});
  return out;
}

// ---------------------------------------------------------------- T=1

T1Card::T1Card(Application app) : app_(std::move(app)) {}

Bytes T1Card::Atr() const {
  // The 0x40 bit that turns 31 into 71 announces the extra byte appended below, so the two must
  // change together.
  Bytes a = {static_cast<uint8_t>(inverse ? 0x3F : 0x3B), 0x80, 0x81,
             static_cast<uint8_t>(tc3 ? 0x71 : 0x31),     ifsc, static_cast<uint8_t>((bwi << 4) | cwi)};
  if (tc3) a.push_back(0x00);
  uint8_t tck = 0;
  // The check byte leaves out the first byte; XOR from the second byte through the check byte then
  // gives zero.
  for (size_t i = 1; i < a.size(); ++i) tck ^= a[i];
  a.push_back(tck);
  return a;
}

// Sequence numbers, chains and the reader's block size go back to their starting values. Block
// counting restarts too, so the fault sets again count from the first block after the reset.
void T1Card::Reset() {
  rx_.clear();
  cardNs_ = expectNs_ = 0;
  chainIn_.clear();
  response_.clear();
  responseSent_ = lastChunk_ = 0;
  sendingChain_ = false;
  lastBlock_.clear();
  afterWtx_.clear();
  ifsd = 32;
  blockIndex_ = 0;
}

uint32_t T1Card::BwtUs() const {
  // The second term is 11 bit times at 9600 baud, cut to 1145 microseconds. With bwi 4 the result
  // is 1,601,145.
  return (1u << bwi) * 100000u + 11000000u / 9600u;
}

// The length is a single byte, so inf may hold at most 255 bytes. The final XOR byte makes the
// whole block XOR to zero.
Bytes T1Card::MakeBlock(uint8_t pcb, const Bytes& inf) const {
  Bytes b;
  b.reserve(inf.size() + 4);
  b.push_back(0x00);
  b.push_back(pcb);
  b.push_back(static_cast<uint8_t>(inf.size()));
  for (uint8_t x : inf) b.push_back(x);
  uint8_t lrc = 0;
  for (uint8_t x : b) lrc ^= x;
  b.push_back(lrc);
  return b;
}

std::vector<Out> T1Card::Emit(const Bytes& block, uint32_t delayUs) {
  std::vector<Out> out;
  for (size_t i = 0; i < block.size(); ++i) out.push_back({block[i], i == 0 ? delayUs : 0u});
  return out;
}

// Cuts the next piece of at most ifsd bytes: 70 bytes at ifsd 32 go as 32, 32 and 6. responseSent_
// moves only once the piece is acknowledged, while cardNs_ already holds the number of the
// following block.
Bytes T1Card::NextResponseBlock() {
  const size_t chunk = std::min<size_t>(response_.size() - responseSent_, ifsd);
  const bool more = responseSent_ + chunk < response_.size();
  Bytes inf(response_.begin() + responseSent_, response_.begin() + responseSent_ + chunk);
  lastChunk_ = chunk;
  Bytes b = MakeBlock(static_cast<uint8_t>((cardNs_ << 6) | (more ? 0x20 : 0)), inf);
  cardNs_ ^= 1;
  sendingChain_ = more;
  return b;
}

std::vector<Out> T1Card::OnByte(uint8_t byte, bool parityError) {
  if (pulled) return {};
  rx_.push_back(byte);
  if (parityError) rx_[0] ^= 0x40;  // poison the block: its LRC check fails
  // The third byte is the data length; a block is complete at that length plus three leading bytes
  // and one check byte.
  if (rx_.size() < 3 || rx_.size() < size_t{rx_[2]} + 4u) return {};
  Bytes block;
  block.swap(rx_);
  return OnBlock(block);
}

// Counts and logs the block before applying faults, so even an ignored one takes a number,
// starting at 1. Erasing a number from a fault set makes that fault fire once.
std::vector<Out> T1Card::OnBlock(const Bytes& block) {
  ++blockIndex_;
  blocksIn.push_back(block);
  if (mute) return {};
  if (pullOn.erase(blockIndex_)) {
    pulled = true;
    return {};
  }
  if (muteOn.erase(blockIndex_)) return {};
  if (abortOn.erase(blockIndex_)) {
    // The card gives up what it was answering and starts afresh.
    sendingChain_ = false;
    chainIn_.clear();
    response_.clear();
    responseSent_ = lastChunk_ = 0;
    lastBlock_ = MakeBlock(0xC2, {});
    return Emit(lastBlock_, answerDelayUs);
  }
  uint8_t lrc = 0;
  for (uint8_t x : block) lrc ^= x;
  // Stores the intact block before damaging the copy that is sent, so a request to repeat it gets
  // correct bytes.
  auto reply = [&](Bytes b) {
    uint32_t delay = answerDelayUs;
    if (corruptOn.erase(blockIndex_)) {
      lastBlock_ = b;
      b.back() ^= 0xFF;
      return Emit(b, delay);
    }
    if (truncateOn.erase(blockIndex_)) {
      lastBlock_ = b;
      b.pop_back();
      return Emit(b, delay);
    }
    if (len255On.erase(blockIndex_)) {
      // The block asked for again afterwards is the right one.
      lastBlock_ = b;
      Bytes inf(b.begin() + 3, b.end() - 1);
      // The padded block gets a fresh, valid check byte, so only its length and contents differ.
      inf.resize(255, 0xEE);
      return Emit(MakeBlock(b[1], inf), delay);
    }
    lastBlock_ = b;
    return Emit(b, delay);
  };
  // Names the block number still expected, with the error code in the low bits: expecting 1 with
  // code 1 gives 91.
  auto rError = [&](uint8_t code) {
    return reply(MakeBlock(static_cast<uint8_t>(0x80 | (expectNs_ << 4) | code), {}));
  };
  if (lrc != 0 || (block[0] & 0x88) == 0x88) return rError(1);
  const uint8_t pcb = block[1];
  const Bytes inf(block.begin() + 3, block.end() - 1);

  if ((pcb & 0x80) == 0) {
    const uint8_t ns = (pcb >> 6) & 1;
    if (ns != expectNs_ || inf.size() > ifsc) return rError(2);
    expectNs_ ^= 1;
    // A new command block also ends any response chain still being sent.
    sendingChain_ = false;
    chainIn_.insert(chainIn_.end(), inf.begin(), inf.end());
    // The more-data bit gets only an acknowledgement carrying the flipped number; the application
    // runs once the last piece is in.
    if (pcb & 0x20) return reply(MakeBlock(static_cast<uint8_t>(0x80 | (expectNs_ << 4)), {}));
    apdus.push_back(chainIn_);
    response_ = app_(chainIn_);
    chainIn_.clear();
    responseSent_ = 0;
    Bytes answer = NextResponseBlock();
    if (wtxOn.erase(blockIndex_)) {
      // The answer is already built and numbered, so it is parked until the reader confirms the
      // request sent in its place.
      afterWtx_ = answer;
      return reply(MakeBlock(0xC3, {wtxFactor}));
    }
    if (ifsRequestOn.erase(blockIndex_)) {
      afterWtx_ = answer;
      return reply(MakeBlock(0xC1, {newIfsc}));
    }
    return reply(answer);
  }
  if ((pcb & 0xC0) == 0x80) {
    const uint8_t nr = (pcb >> 4) & 1;
    // cardNs_ was flipped when the piece was built, so a matching number means that piece arrived
    // and the next may go. Any other number repeats the last block.
    if (sendingChain_ && nr == cardNs_) {
      responseSent_ += lastChunk_;
      return reply(NextResponseBlock());
    }
    if (lastBlock_.empty()) return rError(2);
    return reply(lastBlock_);
  }
  switch (pcb) {
    case 0xC1:
      if (inf.size() == 1) ifsd = inf[0];
      return reply(MakeBlock(0xE1, inf));
    case 0xC0:
      ++resynchs;
      cardNs_ = expectNs_ = 0;
      chainIn_.clear();
      sendingChain_ = false;
      return reply(MakeBlock(0xE0, {}));
    case 0xE2:
      // Its own abort was answered: the card asks for the command again.
      ++abortsAnswered;
      return reply(MakeBlock(static_cast<uint8_t>(0x80 | (expectNs_ << 4)), {}));
    case 0xC2:
      ++aborts;
      chainIn_.clear();
      sendingChain_ = false;
      return reply(MakeBlock(0xE2, {}));
    case 0xE3: {
      if (afterWtx_.empty()) return rError(2);
      Bytes b;
      b.swap(afterWtx_);
      lastBlock_ = b;
      // Without a set delay the answer takes twice the normal waiting time, so it arrives in time
      // only for a reader that granted the extension. Emit bypasses the fault switches in reply.
      return Emit(b, wtxDelayUs ? wtxDelayUs : 2 * BwtUs());
    }
    case 0xE1: {
      // The card's new size takes effect only when the reader confirms it.
      if (inf.size() == 1) ifsc = inf[0];
      if (afterWtx_.empty()) return rError(2);
      Bytes b;
      b.swap(afterWtx_);
      lastBlock_ = b;
      return Emit(b, answerDelayUs);
    }
    default:
      return rError(2);
  }
}

// ---------------------------------------------------------------- memory chips

TwoWireChip::TwoWireChip() {
  for (int i = 0; i < 256; ++i) main[i] = static_cast<uint8_t>(i);
}

// Takes three bytes: control, address and data. True means the command was recognised, even if a
// locked cell or a missing unlock left memory unchanged.
bool TwoWireChip::Command(int kind, const Bytes& c, uint32_t answerLength, Bytes& answer, uint64_t) {
  if (kind != 1 || c.size() != 3) return false;
  const uint8_t a = c[1], d = c[2];
  answer.assign(answerLength, 0);
  switch (c[0]) {
    case 0x30:
      for (uint32_t i = 0; i < answerLength; ++i) answer[i] = a + i < 256 ? main[a + i] : 0xFF;
      return true;
    case 0x34:
      for (uint32_t i = 0; i < answerLength && i < 4; ++i)
        answer[i] = static_cast<uint8_t>(protection >> (8 * i));
      return true;
    case 0x31: {
      // Until unlocked, the code bytes read as zero while the error counter stays readable.
      const uint8_t sec[4] = {errorCounter, static_cast<uint8_t>(unlocked ? pin[0] : 0),
                              static_cast<uint8_t>(unlocked ? pin[1] : 0),
                              static_cast<uint8_t>(unlocked ? pin[2] : 0)};
      for (uint32_t i = 0; i < answerLength && i < 4; ++i) answer[i] = sec[i];
      return true;
    }
    case 0x38:
      // The first 32 cells are also frozen once their protection bit is 0.
      if (unlocked && !(a < 32 && !((protection >> a) & 1))) main[a] = d;
      return true;
    case 0x3C:
      // A bit is cleared only if the given byte equals the stored one, and no command sets it
      // again.
      if (unlocked && a < 32 && main[a] == d) protection &= ~(1u << a);
      return true;
    case 0x39:
      if (a == 0) {
        const uint8_t v = d & 7;
        // Clearing counter bits is free and opens an attempt, for example 7 to 3. Setting bits
        // again works only after all three code bytes matched, which restores the counter and
        // unlocks the chip.
        if ((v & ~errorCounter) == 0) {
          if (v != errorCounter) {
            errorCounter = v;
            decremented_ = true;
            matched_ = 0;
          }
        } else if (decremented_ && matched_ == 7) {
          errorCounter = v;
          unlocked = true;
          decremented_ = false;
        }
      } else if (a <= 3 && unlocked) {
        pin[a - 1] = d;
      }
      return true;
    case 0x33:
      if (decremented_ && a >= 1 && a <= 3 && pin[a - 1] == d) matched_ |= 1 << (a - 1);
      return true;
    default:
      return false;
  }
}

ThreeWireChip::ThreeWireChip() {
  for (int i = 0; i < 1024; ++i) data[i] = static_cast<uint8_t>(i * 7);
  data[1021] = 0xFF;
  data[1022] = 0x12;
  data[1023] = 0x34;
  prot[1021] = prot[1022] = prot[1023] = true;
}

bool ThreeWireChip::Command(int kind, const Bytes& c, uint32_t answerLength, Bytes& answer, uint64_t) {
  if (kind != 2 || c.size() != 3) return false;
  // The top two bits of the first byte extend the address: CC FD gives command 0C at 3 * 256 + 253
  // = 1021.
  const uint32_t addr = (uint32_t{c[0]} >> 6 << 8) | c[1];
  const uint8_t cmd = c[0] & 0x3F, d = c[2];
  answer.assign(answerLength, 0);
  if (addr >= 1024) return false;
  switch (cmd) {
    case 0x0C:
      // Each cell takes nine bits, lowest first, the ninth being 1 when unprotected. Nine answer
      // bytes therefore carry eight cells, and cell 1 starts at bit 1 of the second byte.
      for (uint32_t bit = 0; bit < answerLength * 8; ++bit) {
        const uint32_t cell = addr + bit / 9, k = bit % 9;
        uint32_t v = cell < 1024 ? (data[cell] | (prot[cell] ? 0 : 0x100)) : 0x1FF;
        if ((v >> k) & 1) answer[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
      }
      return true;
    case 0x0E:
      if (answerLength) answer[0] = data[addr];
      return true;
    case 0x33:
      if (addr == 1021) {
        // Bits may be cleared here at any time, but that opens no attempt; only command 32 does.
        // Setting bits needs an open attempt with both code bytes matched.
        if ((d & ~data[1021]) == 0)
          data[1021] = d;
        else if (decremented_ && matched_ == 3) {
          data[1021] = d;
          unlocked = true;
          decremented_ = false;
        }
      } else if (addr >= 1022) {
        // The code cells are marked protected, yet can be rewritten once unlocked.
        if (unlocked) data[addr] = d;
      } else if (unlocked && !prot[addr]) {
        data[addr] = d;
      }
      return true;
    case 0x30:
      if (unlocked && data[addr] == d) prot[addr] = true;
      return true;
    case 0x32:
      if (addr == 1021 && (d & ~data[1021]) == 0 && d != data[1021]) {
        data[1021] = d;
        decremented_ = true;
        matched_ = 0;
      }
      return true;
    case 0x0D:
      if (decremented_ && (addr == 1022 || addr == 1023) && data[addr] == d) matched_ |= addr == 1022 ? 1 : 2;
      return true;
    default:
      return false;
  }
}

I2cEeprom::I2cEeprom(uint32_t size, uint32_t page) : mem(size), pageSize(page) {
  for (uint32_t i = 0; i < size; ++i) mem[i] = static_cast<uint8_t>(i * 13 + 1);
}

// The command holds a count, a device byte and that many address and data bytes; a read adds its
// length and a second device byte.
bool I2cEeprom::Command(int kind, const Bytes& c, uint32_t answerLength, Bytes& answer, uint64_t now) {
  answer.assign(answerLength, 0xFF);
  if (kind != 3 || c.size() < 2) return false;
  // During a write cycle nothing is acknowledged, which is what polling relies on.
  if (now < busyUntil) {
    ++nacks;
    return false;
  }
  const bool sixteen = mem.size() > 2048;
  const uint32_t w = c[0];
  const uint8_t dev = c[1];
  if ((dev & 0xF0) != 0xA0 || c.size() < 2 + w) return false;
  if (w == 0) return true;  // acknowledge poll
  const uint32_t addrBytes = sixteen ? 2 : 1;
  if (w < addrBytes) return false;
  uint32_t address;
  if (sixteen) {
    if ((dev & 0x0E) != 0) return false;
    address = (uint32_t{c[2]} << 8) | c[3];
  } else {
    // Small memories take address bits 8 to 10 from the device byte: A6 with address byte 10 gives
    // 0x310.
    address = (uint32_t{(dev >> 1) & 7u} << 8) | c[2];
  }
  if (address >= mem.size()) return false;
  const bool read = c.size() > 2 + w;
  if (!read) {
    // Page write: the address counter wraps inside the page.
    const uint32_t base = address - address % pageSize;
    // With 16-byte pages, four bytes written at 0x1E land at 1E, 1F, 10 and 11.
    for (uint32_t i = 0; i < w - addrBytes; ++i)
      mem[base + (address - base + i) % pageSize] = c[2 + addrBytes + i];
    busyUntil = now + writeCycleUs;
    return true;
  }
  if (c.size() != 4 + w) return false;
  const uint32_t n = c[2 + w];
  if ((c[3 + w] & 0xF1) != 0xA1) return false;
  // Reads wrap at the end of the memory, not of the page. Answer bytes beyond the requested count
  // stay FF.
  for (uint32_t i = 0; i < answerLength && i < n; ++i) answer[i] = mem[(address + i) % mem.size()];
  return true;
}

}  // namespace sim
