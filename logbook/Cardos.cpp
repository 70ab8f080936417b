/*
 * Speaks to the logbook smart card in ISO 7816 commands: it checks the card's version and life
 * cycle, selects files, reads and writes them in chunks, and formats cards. Every command goes
 * through Exchange, which leaves the status word and answer length in the shared State and the raw
 * bytes in one receive buffer, so each exchange overwrites the last. The version read by
 * c_get_version decides how a selection answer is parsed and which formatting runs, so it must be
 * read first. Results separate an exchange without an answer (kTransmitFailed) from an unwanted
 * answer (kBadAnswer).
 */
#include "logbook/Cardos.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "classlib/rtl/ByteOrder.h"
#include "reader/Cardterm.h"

using Byteorder::Be16;
using Cardterm::CardTerminal;

namespace Cardos {

CardOsState State;

namespace {

// Every answer is received here first, so a terminal that copies a long
// answer never writes past a caller's buffer; callers then check lengths.
constexpr size_t kReceiveSize = 10240;
uint8_t receive[kReceiveSize];

// True when the last command got no answer at all; an error status from the card leaves it false.
// Cardfunc uses this to tell a pulled card from a wrong one.
bool lastExchangeFailed = false;

int Exchange(const uint8_t* command, uint16_t length) {
  State.answerLength = 0;
  lastExchangeFailed = true;
  if (CardTerminal == nullptr) return kTransmitFailed;
  uint16_t answerLength = 0, sw = 0;
  if (!CardTerminal->Transmit(length, &answerLength, &sw, command, receive,
                              static_cast<uint16_t>(kReceiveSize)))
    return kTransmitFailed;
  lastExchangeFailed = false;
  State.statusWord = sw;
  State.answerLength = answerLength;
  return kOk;
}

// Copies the received answer into the layer's answer buffer; false when it
// does not fit.
bool KeepAnswer() {
  // The first bound protects the read from receive, the second the write to State.answer. On
  // false, State.answer keeps older bytes although answerLength already describes the new answer.
  if (State.answerLength > kReceiveSize || State.answerLength > kAnswerBufferSize) return false;
  std::memcpy(State.answer, receive, State.answerLength);
  return true;
}

}  // namespace

bool LastExchangeFailed() { return lastExchangeFailed; }

void c_get_version() {
  // 0xFFFF stands for unknown and stays after any failure; it matches no version accepted below.
  // Answer bytes C8 06 become 0xC806.
  State.version = 0xFFFF;
  const uint8_t cmd[] = {0x00, 0xCA, 0x01, 0x82, 0x02};
  if (Exchange(cmd, sizeof cmd) != kOk) return;
  if (State.statusWord == 0x6D00 || State.statusWord == 0x6E00) return;
  if (State.statusWord != 0x9000 || State.answerLength != 2 || !KeepAnswer()) return;
  State.version = Be16(State.answer);
}

void c_get_lifecycle() {
  // 0xFF stays when the read fails, and c_check_card accepts no such life cycle.
  State.lifeCycle = 0xFF;
  const uint8_t cmd[] = {0x00, 0xCA, 0x01, 0x83, 0x01};
  if (Exchange(cmd, sizeof cmd) != kOk) return;
  if (State.statusWord != 0x9000 || State.answerLength != 1 || !KeepAnswer()) return;
  State.lifeCycle = State.answer[0];
}

// The version comes first because the life cycle rule depends on it. The two getters return
// nothing, so a card lost during them also ends as kBadAnswer here; CardOpen asks
// LastExchangeFailed to tell the cases apart.
int c_check_card(uint16_t fileId) {
  State.availableSize = 0;
  State.selectedSize = 0;
  State.selectedId = 0;
  c_get_version();
  const uint16_t v = State.version;
  if (v != 0xC806 && v != 0xC80B && v != 0xC002) return kBadAnswer;
  c_get_lifecycle();
  const uint8_t lc = State.lifeCycle;
  // Life cycle 0x10 passes for all three versions, 0x20 for 0xC002 alone: 0x20 with 0xC806 is
  // refused.
  if (!(lc == 0x10 || (lc == 0x20 && v == 0xC002))) return kBadAnswer;
  const int r = c_select_file(fileId);
  // The selection served only as a test, so its size is wiped; callers get the size from
  // c_file_size.
  State.selectedSize = 0;
  State.selectedId = 0;
  return r;
}

int c_open_appl(uint16_t fileId) { return c_check_card(fileId); }

// Relies on State.version from an earlier c_get_version to find the size in the answer. A file of
// unexpected size gives kBadAnswer but leaves its id and size in State.
int c_select_file(uint16_t fileId) {
  State.selectedSize = 0;
  State.selectedId = 0;
  const uint8_t cmd[] = {0x00, 0xA4, 0x08, 0x00, 0x02, static_cast<uint8_t>(fileId >> 8),
                         static_cast<uint8_t>(fileId & 0xFF), 0x00};
  if (Exchange(cmd, sizeof cmd) != kOk) return kTransmitFailed;
  if (State.statusWord != 0x9000 || State.answerLength < 8 || !KeepAnswer()) return kBadAnswer;
  State.selectedId = fileId;
  const bool fcp = State.version == 0xC806 || State.version == 0xC80B;
  // The FCP form carries the size in bytes 4 and 5: 62 19 80 02 1E 58 gives 0x1E58 = 7768. The
  // other form has it in bytes 1 and 2. The minimum of 8 answer bytes covers both.
  State.selectedSize = fcp ? Be16(State.answer + 4) : Be16(State.answer + 1);
  return State.selectedSize == kLogbookFileSize ? kOk : kBadAnswer;
}

// Returns 0 when the selection got no answer or was refused; LastExchangeFailed tells which.
uint16_t c_file_size(uint16_t fileId) {
  c_select_file(fileId);
  return State.selectedSize;
}

// Reads from the file selected last. The offset travels high byte first, so 0x01F0 is sent as 01
// F0. A length of 0 must not be passed: ISO 7816 takes it as 256, and the length check would then
// reject the answer.
int c_read_binary(uint16_t offset, uint8_t* buffer, uint8_t length) {
  const uint8_t cmd[] = {0x00, 0xB0, static_cast<uint8_t>(offset >> 8),
                         static_cast<uint8_t>(offset & 0xFF), length};
  if (Exchange(cmd, sizeof cmd) != kOk) return kTransmitFailed;
  // Exactly the bytes asked for: a longer answer would not fit the caller's
  // buffer, a shorter one leaves a gap.
  if (State.statusWord != 0x9000 || State.answerLength != length) return kBadAnswer;
  std::memcpy(buffer, receive, length);
  return kOk;
}

int c_update_binary(uint16_t offset, const uint8_t* data, uint8_t length) {
  uint8_t cmd[5 + kMaxChunk];
  // Checked before the copy, since cmd has room for just the five header bytes and kMaxChunk data
  // bytes.
  if (length > kMaxChunk) return kBadAnswer;
  cmd[0] = 0x00;
  cmd[1] = 0xD6;
  cmd[2] = static_cast<uint8_t>(offset >> 8);
  cmd[3] = static_cast<uint8_t>(offset & 0xFF);
  cmd[4] = length;
  std::memcpy(cmd + 5, data, length);
  if (Exchange(cmd, static_cast<uint16_t>(length + 5)) != kOk) return kTransmitFailed;
  // Whether the answer fits does not matter here; the status word alone decides.
  KeepAnswer();
  return State.statusWord == 0x9000 ? kOk : kBadAnswer;
}

namespace {

// Selects the file, then calls op with the file offset, the position in the caller's buffer and
// the chunk size. With n = kMaxChunk + 5 op runs twice, the second time for 5 bytes. The first
// failure ends the loop and earlier chunks stay done, so after an error a buffer or file may be
// partly new. With n = 0 the file is still selected.
template <class Op>
int Chunked(uint16_t fileId, uint16_t offset, uint16_t n, Op op) {
  const int r = c_select_file(fileId);
  if (r != kOk) return r;
  // A range past the file's end is refused before anything is sent.
  if (static_cast<uint32_t>(offset) + n > State.selectedSize) return kBadAnswer;
  size_t pos = 0;
  while (n > 0) {
    uint16_t chunk = std::min<uint16_t>(n, kMaxChunk);
    if (offset + chunk > State.selectedSize) chunk = static_cast<uint16_t>(State.selectedSize - offset);
    const int rr = op(offset, pos, static_cast<uint8_t>(chunk));
    if (rr != kOk) return rr;
    offset = static_cast<uint16_t>(offset + chunk);
    pos += chunk;
    n = static_cast<uint16_t>(n - chunk);
  }
  return kOk;
}

}  // namespace

int c_read_file(uint16_t fileId, uint16_t offset, uint8_t* buffer, uint16_t length) {
  return Chunked(fileId, offset, length, [&](uint16_t off, size_t pos, uint8_t chunk) {
    return c_read_binary(off, buffer + pos, chunk);
  });
}

// Chunks written before a failure remain on the card; nothing is rolled back.
int c_write_file(uint16_t fileId, uint16_t offset, const uint8_t* data, uint16_t length) {
  return Chunked(fileId, offset, length, [&](uint16_t off, size_t pos, uint8_t chunk) {
    return c_update_binary(off, data + pos, chunk);
  });
}

// The code only picks the source: 0 and 1 take the terminal's text, others print the status word
// of the last answered exchange, so 0x6A82 there gives "Fehler CardOs 6A82".
void c_error_text(uint16_t code, char* text, size_t size) {
  if (text == nullptr || size == 0) return;
  if (code == 0 || code == 1) {
    // The terminal writes into a buffer of its own size; cut it to ours.
    char own[Cardterm::ErrorTextSize] = {};
    // Without a terminal the zeroed buffer yields an empty text.
    if (CardTerminal != nullptr) CardTerminal->GetErrorText(own);
    own[sizeof own - 1] = 0;
    std::snprintf(text, size, "%s", own);
    return;
  }
  std::snprintf(text, size, "Fehler CardOs %04X", State.statusWord);
}

std::string c_error_text(uint16_t code) {
  char buf[256] = {};
  c_error_text(code, buf, sizeof buf);
  return buf;
}

}  // namespace Cardos

// ---- Personalisation ---------------------------------------------------------

namespace Cardos {

namespace {

using Bytes = std::vector<uint8_t>;

// Joins the parts in order. In the templates, Bytes(8, 0x55) with parentheses means eight bytes of
// 0x55; braces would make two bytes.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The fifth byte is the length of the data after it and must follow any change: 0x27 = 39 = 8 + 8
// + 2 + 9 + 4 + 8.
const Bytes kK1 = Cat({{0xD0, 0xE0, 0x20, 0x00, 0x27}, Bytes(8, 0x00), Bytes(8, 0x55), {0x00, 0xD0},
                       Bytes(9, 0xFF), Bytes(4, 0x00),
                       {0xC3, 0x17, 0x8E, 0x45, 0xB9, 0x02, 0x6F, 0xD1}});
const Bytes kG2 = {0x00, 0xCA, 0x01, 0x82, 0x00};
const Bytes kS1 = {0x00, 0xA4, 0x00, 0x0C};
// The file size 00 A1 in here is 161 bytes, exactly what kU1 writes, so the two must change
// together.
const Bytes kC1 = {0x00, 0xE0, 0x00, 0x00, 0x18, 0x62, 0x16, 0x80, 0x02, 0x00,
                   0xA1, 0x82, 0x01, 0x21, 0x83, 0x02, 0xCF, 0x13, 0x85, 0x01,
                   0x00, 0x86, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// The contents of file CF13 are not prescribed; it is written blank.
const Bytes kU1 = Cat({{0x00, 0xD6, 0x00, 0x00, 0xA1}, Bytes(161, 0x00)});
const Bytes kV1 = {0x84, 0x20, 0x00, 0x00, 0x13, 0x9E, 0x42, 0xD7, 0x13, 0x6A, 0xC8, 0x05,
                   0xF1, 0x3B, 0x84, 0x2D, 0xE6, 0x59, 0xA0, 0x17, 0xCB, 0x7E, 0x30, 0x94};
const Bytes kM6 = {0x84, 0x06, 0x00, 0x00, 0x10, 0x06, 0x00, 0x00, 0x08, 0x00, 0x00,
                   0x00, 0x00, 0x2B, 0x9C, 0x50, 0xE7, 0x1D, 0xA4, 0x63, 0xF8};
const Bytes kR1 = Cat({{0x84, 0x24, 0x00, 0x00, 0x20},
                       {0x3C, 0x91, 0x5E, 0x07, 0xB2, 0xD8, 0x46, 0xA1, 0x0F, 0x7B, 0xE3,
                        0x59, 0xC4, 0x28, 0x9D, 0x6A, 0x13, 0xF0, 0x85, 0x4E, 0xBB, 0x62,
                        0xD7, 0x09, 0xA8, 0x35, 0xCE, 0x71, 0x1D, 0x94, 0xE6, 0x2F}});
const Bytes kR2 = Cat({{0x84, 0x24, 0x00, 0x00, 0x20},
                       {0x71, 0x0A, 0xC6, 0x5B, 0xE9, 0x24, 0x93, 0xD0, 0x4F, 0xB8, 0x17,
                        0x6C, 0xA2, 0x3E, 0xF5, 0x88, 0x2D, 0x96, 0x51, 0xCB, 0x0E, 0x7A,
                        0xB4, 0x43, 0xE8, 0x19, 0x6F, 0xD2, 0x85, 0x3B, 0xA0, 0x57}});
const Bytes kN1 = Cat({{0x84, 0x40, 0x00, 0x01, 0x20},
                       {0x0B, 0xD4, 0x69, 0xF2, 0x3A, 0x87, 0xC5, 0x1E, 0x52, 0xE9, 0x0D,
                        0x7C, 0xA6, 0x31, 0xB8, 0x4F, 0x97, 0x2C, 0xE0, 0x5D, 0x14, 0x8B,
                        0xF6, 0x43, 0xA9, 0x6E, 0x27, 0xD3, 0x80, 0x1B, 0xC4, 0x75}});
const Bytes kN2 = Cat({{0x84, 0x40, 0x00, 0x01, 0x28},
                       {0x5A, 0x2E, 0x97, 0xC1, 0x08, 0xF3, 0x6D, 0xB4, 0x21, 0x8C,
                        0xE5, 0x4A, 0x93, 0x1F, 0xD6, 0x70, 0xBC, 0x35, 0xE8, 0x02,
                        0x47, 0xA9, 0x1D, 0x6E, 0xF2, 0x83, 0x59, 0x0C, 0xB7, 0x64,
                        0x2A, 0x9F, 0xD1, 0x3C, 0x86, 0xE0, 0x15, 0x7B, 0x4F, 0xA8}});
const Bytes kA1 = {0x80, 0x10, 0x00, 0x00};
const Bytes kA2 = {0xD0, 0x10, 0x30, 0x00};
const Bytes kS2 = {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00, 0x00};

// Create command for one file of 0x1E58 = 7768 bytes, with the id high byte first. Its data length
// 0x1B = 27 is 18 listed bytes plus 9 zeros.
Bytes F1(uint16_t id) {
  return Cat({{0x00, 0xE0, 0x00, 0x00, 0x1B, 0x62, 0x19, 0x80, 0x02, 0x1E, 0x58, 0x82, 0x01,
               0x01, 0x83, 0x02, static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id),
               0x85, 0x01, 0x00, 0x86, 0x09},
              Bytes(9, 0x00)});
}

// The same file size for version 0xC002, whose data is not in FCP form: 6 listed bytes, 9 of 0xFF
// and 7 zeros make 0x16 = 22.
Bytes F2(uint16_t id) {
  return Cat({{0x00, 0xE0, 0x00, 0x00, 0x16, 0x00, 0x1E, 0x58, static_cast<uint8_t>(id >> 8),
               static_cast<uint8_t>(id), 0x01},
              Bytes(9, 0xFF), Bytes(7, 0x00)});
}

// Sends a template; its answer goes to the layer's answer buffer.
int Send(const Bytes& cmd) {
  // kOk says only that an answer came; the caller still has to judge the status word.
  if (Exchange(cmd.data(), static_cast<uint16_t>(cmd.size())) != kOk) return kTransmitFailed;
  KeepAnswer();
  return kOk;
}

bool SentOk(const Bytes& cmd) { return Send(cmd) == kOk && State.statusWord == 0x9000; }

int K1() {
  if (State.version != 0xC002) return kBadAnswer;
  if (Send(kK1) != kOk) return kTransmitFailed;
  return State.statusWord == 0x9000 ? kOk : kBadAnswer;
}

// For the two FCP versions the life cycle must end at 0x34. It is read again after a command
// because State holds only the last value read. A card already at 0x34 gets neither kA1 nor kM6
// and passes at once. For other versions only the transmission of kA2 is judged, not its status.
int LifeCyclePreparation() {
  c_get_version();
  if (State.version == 0xC806 || State.version == 0xC80B) {
    c_get_lifecycle();
    if (State.lifeCycle == 0x10 && SentOk(kA1)) c_get_lifecycle();
    if (State.lifeCycle == 0x10 || State.lifeCycle == 0x20) {
      if (SentOk(kM6)) c_get_lifecycle();
      c_get_lifecycle();
    }
    return State.lifeCycle == 0x34 ? kOk : kBadAnswer;
  }
  State.availableSize = 0;
  State.selectedSize = 0;
  State.selectedId = 0;
  return Send(kA2) == kOk ? kOk : kTransmitFailed;
}

int FormatFcp() {
  if (LifeCyclePreparation() != kOk) return kBadAnswer;
  const uint16_t v = State.version;
  if (v != 0xC806 && v != 0xC80B) return kOk;
  // Refusals in these steps do not end the formatting; creating the files and the closing life
  // cycle check decide the result.
  if (Send(v == 0xC806 ? kR1 : kR2) == kOk) c_get_lifecycle();
  if (SentOk(v == 0xC806 ? kN1 : kN2)) c_get_lifecycle();
  Send(kG2);
  // The order matters: select, create the file, blank it, select again, then kV1. The chain stops
  // at the first step that fails, though for kU1 any answer is enough.
  if (SentOk(kS1) && SentOk(kC1) && Send(kU1) == kOk && SentOk(kS1)) Send(kV1);
  State.filesCreated = 0;
  // Creates files 0x0101 to 0x0104. A refusal resets the count to 0, while a lost exchange leaves
  // the number made so far.
  for (uint16_t id = 0x0101; id <= 0x0104; ++id) {
    if (Send(F1(id)) != kOk) return kTransmitFailed;
    if (State.statusWord != 0x9000) {
      State.filesCreated = 0;
      return kBadAnswer;
    }
    ++State.filesCreated;
  }
  if (Send(kA1) != kOk) return kTransmitFailed;
  if (State.statusWord != 0x9000) {
    State.filesCreated = 0;
    return kBadAnswer;
  }
  // 0x10 is the life cycle c_check_card demands of these versions, so a card that passes here can
  // be opened later.
  c_get_lifecycle();
  return State.lifeCycle == 0x10 ? kOk : kBadAnswer;
}

int FormatC002() {
  State.availableSize = 0;
  State.selectedSize = 0;
  State.selectedId = 0;
  Bytes get = {0x00, 0xCA, 0x01, 0x82, 0x02};
  // One GET DATA of `want` answer bytes with the command as it stands.
  auto getData = [&](uint16_t want) {
    if (Send(get) != kOk) return kTransmitFailed;
    // The exact length check makes the State.answer bytes read after each call belong to that
    // call.
    if (State.statusWord != 0x9000 || State.answerLength != want) return kBadAnswer;
    return kOk;
  };
  int r = getData(2);
  if (r != kOk) return r;
  if (State.answer[0] != 0xC8 && State.answer[1] == 0x06) {
    get[3] = 0x83;
    get[4] = 0x01;
    if ((r = getData(1)) != kOk) return r;
    if (State.answer[0] != 0x30) return kBadAnswer;
    if ((r = K1()) != kOk) return r;
  }
  if (State.answer[0] != 0xC0 || State.answer[1] != 0x02) return kBadAnswer;
  if ((r = LifeCyclePreparation()) != kOk) return r;
  get[3] = 0x83;
  if ((r = getData(1)) != kOk) return r;
  if (State.answer[0] != 0x30) return kBadAnswer;
  if ((r = K1()) != kOk) return r;
  if ((r = getData(1)) != kOk) return r;
  // The card must have left 0x30 after K1; 0x10 and 0x20 are the values c_check_card accepts for
  // this version.
  if (State.answer[0] == 0x30 || (State.answer[0] != 0x10 && State.answer[0] != 0x20))
    return kBadAnswer;
  get[3] = 0x85;
  if ((r = getData(2)) != kOk) return r;
  State.availableSize = Be16(State.answer);
  if (!SentOk(kS2)) return kBadAnswer;
  State.filesCreated = 0;
  // Creates files while their total stays below the available size. With 32000 bytes, 4 files
  // (31072) fit and a fifth (38840) does not; exactly 31072 gives three, as the comparison is
  // strict. The size has 16 bits, so k ends at 8 at most, id 0x0108.
  for (uint32_t k = 1; 7768u * k < State.availableSize; ++k) {
    if (Send(F2(static_cast<uint16_t>(0x0100 + k))) != kOk) return kTransmitFailed;
    if (State.statusWord != 0x9000) return kBadAnswer;
    ++State.filesCreated;
  }
  return kOk;
}

}  // namespace

// Goes by the version last read into State; after a failed read (0xFFFF) it returns kBadAnswer
// without sending anything.
int c_format_card() {
  switch (State.version) {
    case 0xC806:
    case 0xC80B: return FormatFcp();
    case 0xC002: return FormatC002();
    default: return kBadAnswer;
  }
}

}  // namespace Cardos
