// Synchronous memory cards on the command reader: reset answer,
// identification, memory frames, reading and verified writing.
#include <algorithm>
#include <cstring>

#include "serial/CxCardEngine.h"
#include "serial/CxLibContext.h"

namespace {
// Scope guard that pairs the boost with its restore on every return path; copying is barred
// because a copy would restore twice.
class Boost {
 public:
  explicit Boost(CxLibContext& c) : c_(c) { c_.BoostPriority(); }
  ~Boost() { c_.RestorePriority(); }
  Boost(const Boost&) = delete;
  Boost& operator=(const Boost&) = delete;

 private:
  CxLibContext& c_;
};
constexpr uint32_t kMemoryTimeout = 120;
}  // namespace

// Sends one framed command and checks the reply. Kinds 1 and 2 carry three command bytes and a
// 16-bit answer length, high byte first; kind 3 carries 2 to 64 raw bytes behind a length byte.
// The count stays 0 unless the whole answer and its check byte arrive and agree, though the answer
// buffer may already have been written on failure.
bool CxCardEngine::EngineMemoryCommand(int kind, const uint8_t* command, uint32_t commandLength,
                                       uint32_t answerLength, uint8_t* answer, uint32_t& count) {
  Boost boost(Context());
  CxLibContext& c = Context();
  count = 0;
  if (!command || (answerLength && !answer)) return false;
  if ((kind == 1 || kind == 2) && commandLength != 3) return false;
  if (kind == 3 && (commandLength < 2 || commandLength > 64 || commandLength > maxFrame)) return false;
  if (kind < 1 || kind > 3 || answerLength >= 65536) return false;
  uint32_t now = c.Tick();
  // The card is polled again only when the stamp is over 500 ms old. Only polling moves the stamp
  // here, so a steady run of commands still notices a changed card about every half second.
  // Unsigned subtraction keeps the test right when the tick wraps.
  if (now - memoryCommandTime > 500) {
    memoryCommandTime = now;
    if (!EnginePollCard(true) || changed) return false;
  }
  // The longest frame is kind 3 with one length byte and 64 command bytes, 65 in all.
  uint8_t frame[70];
  uint32_t n = 0;
  if (kind == 3) {
    // 64 bytes wrap to 0xC0, as 128 card bytes are sent as 0x80.
    frame[n++] = static_cast<uint8_t>(0xC0 + (commandLength & 0x3F));
    std::memcpy(frame + n, command, commandLength);
    n += commandLength;
  } else {
    frame[n++] = kind == 1 ? 0x1B : 0x1A;
    std::memcpy(frame + n, command, 3);
    n += 3;
    frame[n++] = static_cast<uint8_t>(answerLength >> 8);
    frame[n++] = static_cast<uint8_t>(answerLength);
  }
  if (!port->PortWrite(frame, n)) return false;
  uint32_t got = answerLength;
  int status = 0;
  if (answerLength) {
    if (!ReadLine(answer, got, kMemoryTimeout, kMemoryTimeout, status) || got != answerLength) return false;
  }
  uint8_t check = 0;
  uint32_t one = 1;
  if (!ReadLine(&check, one, kMemoryTimeout, kMemoryTimeout, status) || one != 1) return false;
  // The check byte is the XOR of the answer: 0x12 0x34 must be followed by 0x26. With no answer
  // bytes the check byte itself must be 0.
  for (uint32_t i = 0; i < answerLength; ++i) check ^= answer[i];
  if (check != 0) return false;
  count = answerLength;
  return true;
}

// Resets the card and reads n answer bytes plus an XOR check byte. Speed, stop bits and parity
// must be settled before the reset frame goes out, because the answer comes back over the same
// line.
bool CxCardEngine::MemoryReset(uint32_t n, uint8_t* buffer, uint32_t& count) {
  CxLibContext& c = Context();
  count = 0;
  if (n > 63) return false;
  if ((capabilities & 8) && port->settable38400 && !stay9600 && port->baud != 38400) {
    // The request goes out at the old speed and the port switches only after the wait; switching
    // first would send this byte at a rate the reader is not yet using.
    if (!WriteByte(0x05)) return false;
    c.SleepMs(speedChangeWait);
    if (!port->PortSetBaud(38400)) return false;
  }
  port->PortPurge();
  port->PortSetStopBits(2);
  port->PortSetEvenParity();
  if (!WriteByte(0x19)) return false;
  if (!CommandPresence(false)) return false;
  // The last byte holds the wanted length in its low six bits, hence the limit of 63: n = 4 gives
  // 0x84.
  const uint8_t reset[4] = {0x01, 0x1B, 0x02, static_cast<uint8_t>(0x80 + n)};
  if (!WriteBytes(reset, 4)) return false;
  // Card state is dropped before the answer is read, so a failed reset cannot leave the previous
  // card's data in place.
  atr.AtrReset();
  ClearMemoryRecord();
  T1Reset();
  uint32_t got = n;
  int status = 0;
  if (n && (!ReadLine(buffer, got, kMemoryTimeout, kMemoryTimeout, status) || got != n)) return false;
  uint8_t check = 0;
  uint32_t one = 1;
  if (!ReadLine(&check, one, kMemoryTimeout, kMemoryTimeout, status) || one != 1) return false;
  for (uint32_t i = 0; i < n; ++i) check ^= buffer[i];
  if (check != 0) return false;
  // Starts the 500 ms window, so commands that follow at once do not poll the card first.
  memoryCommandTime = c.Tick();
  count = n;
  return true;
}

bool CxCardEngine::EngineReadMemoryAtr(uint32_t n, uint8_t* buffer, uint32_t& count) {
  count = 0;
  if (!EnginePollCard(true)) return false;
  Boost boost(Context());
  if (readerKind != 2) return false;
  // A failed reset powers the card off, so the caller has to start again from a fresh reset.
  if (!MemoryReset(n, buffer, count)) {
    EnginePowerOff();
    return false;
  }
  return true;
}

// Reads n bytes with one of two address forms chosen by memory.size. Above 2048 bytes the address
// takes two bytes; otherwise its bits 8 to 10 move into the device byte. Address 0x5A3 gives block
// bits 0x0A and the frame 01 AA A3 n AB. The length is a single byte, so callers must keep n below
// 256.
bool CxCardEngine::I2cRead(uint32_t address, uint32_t n, uint8_t* out) {
  uint32_t got = 0;
  if (memory.size > 2048) {
    const uint8_t f[6] = {0x02,
                          0xA0,
                          static_cast<uint8_t>(address >> 8),
                          static_cast<uint8_t>(address),
                          static_cast<uint8_t>(n),
                          0xA1};
    return EngineMemoryCommand(3, f, 6, n, out, got);
  }
  const uint8_t b = static_cast<uint8_t>((address & 0x700) >> 7);
  const uint8_t f[5] = {0x01, static_cast<uint8_t>(0xA0 + b), static_cast<uint8_t>(address),
                        static_cast<uint8_t>(n), static_cast<uint8_t>(0xA1 + b)};
  return EngineMemoryCommand(3, f, 5, n, out, got);
}

bool CxCardEngine::I2cProbe(uint32_t address) {
  if (address >= 2048) return false;
  uint8_t byte;
  // I2cRead picks its frame from memory.size, so the size is swapped out for the probe and must be
  // put back whether or not the read succeeds.
  uint32_t saved = memory.size;
  memory.size = 0;  // probes always use the 8-bit frame
  bool ok = I2cRead(address, 1, &byte);
  memory.size = saved;
  return ok;
}

// Finds the size by testing whether the last byte of each candidate size can be read. If 511 and
// 1023 answer but 2047 does not, the size is 1024; if 511 fails, the search goes down from 255 to
// 3. The result is 0 when nothing answers and never exceeds 2048.
uint32_t CxCardEngine::I2cProbeSize() {
  uint32_t size = 0;
  if (I2cProbe(511)) {
    size = I2cProbe(2047) ? 2048 : I2cProbe(1023) ? 1024 : 512;
  } else {
    for (uint32_t a : {255u, 127u, 63u, 31u, 15u, 7u, 3u})
      if (I2cProbe(a)) {
        size = a + 1;
        break;
      }
  }
  if (size && (versionMajor == 0 || (versionMajor == 1 && versionMinor <= 1))) I2cProbe(size - 1);
  return size;
}

// Turns the four header bytes into a protocol, a card class and an image size. Protocols 8, 9 and
// 10 go with classes 3, 2 and 1, and the class later selects the read and write routines. The i2c
// flag overrides the header and has the size probed instead.
int CxCardEngine::MemoryCardIdentify(const uint8_t h[4], bool i2c) {
  atr.AtrReset();
  atr.length = 4;
  std::memcpy(atr.bytes, h, 4);
  std::strcpy(atr.text, "H1 H2 H3 H4 ");
  ClearMemoryRecord();
  uint32_t size = 0;
  auto offer = [&](uint8_t protocol, int cls) {
    atr.negotiable = 0;
    atr.protocolCount = 1;
    atr.protocols[0] = protocol;
    atr.protocol = protocol;
    atr.usable = 1;
    atr.cardClass = cls;
  };
  auto asI2c = [&] {
    offer(8, 3);
    size = I2cProbeSize();
  };
  const uint8_t hi = h[0] >> 4;
  // A first byte of 0xA2 leads to class 1, 0x92 to class 2 with 1024 cells, and 0x82 to a probed
  // class 3 card.
  if ((h[0] & 0x0F) == 2 && hi >= 8 && hi <= 10) {
    if (i2c || hi == 8) {
      asI2c();
    } else if (hi == 9) {
      offer(9, 2);
      size = 1024;
    } else {
      offer(10, 1);
      if (h[1] == 0x03 && h[2] == 0x10 && (h[3] == 0x88 || h[3] == 0x91))
        size = 64;
      else if (h[1] == 0x0B)
        size = 128;
      else
        size = 256;
    }
  } else if ((h[0] == 0x13 && h[1] == 0x4C) || (h[0] == 0x33 && h[1] == 0xFC)) {
    if (i2c)
      asI2c();
    else {
      offer(9, 2);
      size = 1024;
    }
  } else if (h[0] == 0x31 && h[1] == 0x74) {
    if (i2c)
      asI2c();
    else {
      offer(10, 1);
      size = h[2] == 4 ? 64 : h[2] == 8 ? 128 : 256;
    }
  } else {
    // An unknown header without the i2c flag becomes class 4, which the read and write dispatchers
    // below refuse.
    atr.protocolCount = 0;
    atr.negotiable = 1;
    if (i2c)
      asI2c();
    else
      atr.cardClass = 4;
  }
  if (size) memory.MemoryImageAlloc(size);
  return 3;
}

bool CxCardEngine::Class1Command(uint8_t c0, uint8_t c1, uint8_t c2, uint32_t answerLength, uint8_t* answer) {
  const uint8_t cmd[3] = {c0, c1, c2};
  uint32_t got = 0;
  return EngineMemoryCommand(1, cmd, 3, answerLength, answer, got);
}

// Address bits 8 and 9 travel in the top two bits of the command byte, so c0 must stay below 0x40.
// Reading cell 1021 (0x3FD) with 0x0E sends CE FD.
bool CxCardEngine::Class2Command(uint8_t c0, uint16_t address, uint8_t data, uint32_t answerLength,
                                 uint8_t* answer) {
  const uint8_t cmd[3] = {static_cast<uint8_t>(c0 | ((address >> 8) & 3) << 6), static_cast<uint8_t>(address),
                          data};
  uint32_t got = 0;
  return EngineMemoryCommand(2, cmd, 3, answerLength, answer, got);
}

// Refreshes a range of the image from the card. Each cell holds the data byte in its low eight
// bits and protection flags above it. The range test subtracts rather than adds so that a large
// count cannot wrap past it.
bool CxCardEngine::MemoryReadIntoImage(uint32_t start, uint32_t count) {
  const uint32_t size = memory.size;
  if (memory.cells.size() != size || start > size || count > size - start) return false;
  switch (atr.cardClass) {
    case 1: {
      if (count > 256 || size > 256) return false;
      uint8_t data[256];
      // The request runs from start to the end of the card whatever count is, so the buffer must
      // hold size - start bytes, not just count.
      if (!Class1Command(0x30, static_cast<uint8_t>(start), 0, size - start, data)) return false;
      for (uint32_t i = 0; i < count; ++i) memory.cells[start + i] = data[i];
      if (start >= 32) {
        for (uint32_t i = 0; i < count; ++i) memory.cells[start + i] |= CxMemoryImage::kUnprotectable;
      } else {
        uint8_t prot[4];
        // Only the first 32 cells have a protection bit, and a 0 bit means protected. Cell 10 is
        // bit 2 of the second byte.
        if (!Class1Command(0x34, 0, 0, 4, prot)) return false;
        for (uint32_t i = 0; i < count; ++i) {
          uint32_t cell = start + i;
          if (cell < 32)
            memory.cells[cell] |= ((prot[cell / 8] >> (cell % 8)) & 1) ? 0 : CxMemoryImage::kProtected;
          else
            memory.cells[cell] |= CxMemoryImage::kUnprotectable;
        }
      }
      return true;
    }
    case 2: {
      // Each cell arrives as nine bits packed from the lowest bit up: 16 cells take 144 bits or 18
      // bytes, and 1024 cells take the full 1152. Cell 1 therefore starts at bit 1 of the second
      // byte.
      const uint32_t bytes = (count * 9 + 7) / 8;
      if (bytes > 1152) return false;
      uint8_t data[1152];
      if (count == 0) return true;
      if (!Class2Command(0x0C, static_cast<uint16_t>(start), 0, bytes, data)) return false;
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t v = 0;
        for (uint32_t k = 0; k < 9; ++k) {
          uint32_t bit = i * 9 + k;
          v |= ((data[bit / 8] >> (bit % 8)) & 1u) << k;
        }
        // The ninth bit is inverted, so a 0 from the card is stored as 0x100.
        v ^= 0x100;
        if (start + i == 1021) v |= CxMemoryImage::kProtected;
        memory.cells[start + i] = static_cast<uint16_t>(v);
      }
      return true;
    }
    case 3: {
      uint8_t data[128];
      for (uint32_t done = 0; done < count;) {
        // The chunk size matches the buffer and fits the one-byte length: 300 bytes are read as
        // 128, 128 and 44.
        uint32_t chunk = std::min<uint32_t>(count - done, 128);
        if (!I2cRead(start + done, chunk, data)) return false;
        for (uint32_t i = 0; i < chunk; ++i)
          memory.cells[start + done + i] = static_cast<uint16_t>(data[i] | CxMemoryImage::kUnprotectable);
        done += chunk;
      }
      return true;
    }
    default:
      return false;
  }
}

// Writes or protects cells one at a time, then reads them back. With protect set, every cell must
// already hold the given byte and be protectable, and this is checked for the whole range before
// the first command is sent.
bool CxCardEngine::WriteClass1(uint32_t start, const uint8_t* data, uint32_t count, bool protect) {
  auto& cells = memory.cells;
  if (protect)
    for (uint32_t i = 0; i < count; ++i)
      if ((cells[start + i] & 0xFF) != data[i] || (cells[start + i] & CxMemoryImage::kUnprotectable))
        return false;
  bool sent = false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t a = start + i;
    const uint16_t cell = cells[a];
    if (protect) {
      if (cell & CxMemoryImage::kProtected) continue;
      if (!Class1Command(0x3C, static_cast<uint8_t>(a), data[i], 0, nullptr)) return false;
    } else {
      if ((cell & 0xFF) == data[i]) continue;
      if (cell & CxMemoryImage::kProtected) return false;
      if (!Class1Command(0x38, static_cast<uint8_t>(a), data[i], 0, nullptr)) return false;
    }
    sent = true;
  }
  // When every cell is already as wanted, no card traffic is needed.
  if (!sent) return true;
  if (!MemoryReadIntoImage(start, count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if ((cells[start + i] & 0xFF) != data[i]) return false;
    if (protect && !(cells[start + i] & CxMemoryImage::kProtected)) return false;
  }
  return true;
}

// Works like WriteClass1 but in chunks, and leaves cells 1021 to 1023 alone. A range of 8 from
// 1016 writes up to 1020 and merely compares the last three, which must already match.
bool CxCardEngine::WriteClass2(uint32_t start, const uint8_t* data, uint32_t count, bool protect) {
  auto& cells = memory.cells;
  if (start + count > 1024 || memory.size < 1024) return false;
  const uint32_t end = start + count;
  const uint32_t writeEnd = std::min<uint32_t>(end, 1021);
  // The error counter and the PIN are written only by the PIN procedures.
  for (uint32_t a = std::max<uint32_t>(start, 1021); a < end; ++a)
    if ((cells[a] & 0xFF) != data[a - start]) return false;
  if (protect)
    for (uint32_t a = start; a < writeEnd; ++a)
      if ((cells[a] & 0xFF) != data[a - start]) return false;
  // Each chunk is verified before the next is sent, so a failure stops the write within 16 cells.
  // Chunks count from start, not from multiples of 16: 20 cells from 5 go as 5 to 20 and 21 to 24.
  for (uint32_t chunkStart = start; chunkStart < writeEnd; chunkStart += 16) {
    const uint32_t chunkEnd = std::min(chunkStart + 16, writeEnd);
    bool sent = false;
    for (uint32_t a = chunkStart; a < chunkEnd; ++a) {
      const uint16_t cell = cells[a];
      const uint8_t d = data[a - start];
      if (protect) {
        if (cell & CxMemoryImage::kProtected) continue;
        if (!Class2Command(0x30, static_cast<uint16_t>(a), d, 0, nullptr)) return false;
      } else {
        if ((cell & 0xFF) == d) continue;
        if (cell & CxMemoryImage::kProtected) return false;
        if (!Class2Command(0x33, static_cast<uint16_t>(a), d, 0, nullptr)) return false;
      }
      sent = true;
    }
    if (!sent) continue;
    if (!MemoryReadIntoImage(chunkStart, chunkEnd - chunkStart)) return false;
    for (uint32_t a = chunkStart; a < chunkEnd; ++a) {
      if ((cells[a] & 0xFF) != data[a - start]) return false;
      if (protect && !(cells[a] & CxMemoryImage::kProtected)) return false;
    }
  }
  return true;
}

bool CxCardEngine::WriteClass3(uint32_t start, const uint8_t* data, uint32_t count) {
  const uint32_t size = memory.size;
  if (start > size || count > size - start) return false;
  // Page size by chip size: a write must never cross a page of the chip, or
  // the chip wraps it onto the start of the page.
  uint32_t page = size > 8192 ? 64 : size > 2048 ? 32 : size > 256 ? 16 : 8;
  while (page > 1 && (page + 4 > maxFrame || page + 4 > 64)) page /= 2;
  auto& cells = memory.cells;
  for (uint32_t pos = start; pos < start + count;) {
    // Each piece ends at the next page boundary: with 16-byte pages, 20 bytes from 10 go as 10 to
    // 15 and 16 to 29. A page halved to fit the frame still divides the chip's page, so no piece
    // crosses one.
    const uint32_t chunkEnd = std::min(start + count, (pos / page + 1) * page);
    const uint32_t n = chunkEnd - pos;
    bool differs = false;
    for (uint32_t a = pos; a < chunkEnd; ++a) {
      if ((cells[a] & 0xFF) == data[a - start]) continue;
      if (cells[a] & CxMemoryImage::kProtected) return false;
      differs = true;
    }
    if (differs) {
      uint8_t frame[70];
      uint32_t len = 0;
      uint8_t b = 0;
      if (size > 2048) {
        // The leading byte counts the address and data bytes but not the device byte.
        frame[len++] = static_cast<uint8_t>(n + 2);
        frame[len++] = 0xA0;
        frame[len++] = static_cast<uint8_t>(pos >> 8);
        frame[len++] = static_cast<uint8_t>(pos);
      } else {
        b = static_cast<uint8_t>((pos & 0x700) >> 7);
        frame[len++] = static_cast<uint8_t>(n + 1);
        frame[len++] = static_cast<uint8_t>(0xA0 + b);
        frame[len++] = static_cast<uint8_t>(pos);
      }
      std::memcpy(frame + len, data + (pos - start), n);
      len += n;
      uint32_t got = 0;
      if (!EngineMemoryCommand(3, frame, len, 0, nullptr, got)) return false;
      // A chip of this type does not acknowledge while it stores a page, so an empty write to its
      // device byte is repeated, up to 20 times, until it answers. Reading back earlier could fail
      // on a good write.
      const uint8_t poll[2] = {0x00, static_cast<uint8_t>(0xA0 + b)};
      bool acked = false;
      for (int i = 0; i < 20 && !acked; ++i) acked = EngineMemoryCommand(3, poll, 2, 0, nullptr, got);
      if (!acked) return false;
      if (!MemoryReadIntoImage(pos, n)) return false;
      for (uint32_t a = pos; a < chunkEnd; ++a)
        if ((cells[a] & 0xFF) != data[a - start]) return false;
    }
    pos = chunkEnd;
  }
  return true;
}

// Checks the range once for all classes, because the writers index the image without testing each
// cell. Class 3 has no protection, so the protect flag is not passed on.
bool CxCardEngine::MemoryWriteFromImage(uint32_t start, const uint8_t* data, uint32_t count, bool protect) {
  if (memory.cells.size() != memory.size || start > memory.size || count > memory.size - start) return false;
  switch (atr.cardClass) {
    case 1:
      return WriteClass1(start, data, count, protect);
    case 2:
      return WriteClass2(start, data, count, protect);
    case 3:
      return WriteClass3(start, data, count);
    default:
      return false;
  }
}
