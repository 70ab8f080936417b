#include "logbook/Cardos.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "reader/Cardterm.h"

using Cardterm::CardTerminal;

namespace Cardos {

CardOsState State;

namespace {

// Every answer is received here first, so a terminal that copies a long
// answer never writes past a caller's buffer; callers then check lengths.
constexpr size_t kReceiveSize = 10240;
uint8_t receive[kReceiveSize];

int Exchange(const uint8_t* command, uint16_t length) {
  State.answerLength = 0;
  if (CardTerminal == nullptr) return kTransmitFailed;
  uint16_t answerLength = 0, sw = 0;
  if (!CardTerminal->Transmit(length, &answerLength, &sw, command, receive,
                              static_cast<uint16_t>(kReceiveSize)))
    return kTransmitFailed;
  State.statusWord = sw;
  State.answerLength = answerLength;
  return kOk;
}

// Copies the received answer into the layer's answer buffer; false when it
// does not fit.
bool KeepAnswer() {
  if (State.answerLength > kReceiveSize || State.answerLength > kAnswerBufferSize) return false;
  std::memcpy(State.answer, receive, State.answerLength);
  return true;
}

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

}  // namespace

void c_get_version() {
  State.version = 0xFFFF;
  const uint8_t cmd[] = {0x00, 0xCA, 0x01, 0x82, 0x02};
  if (Exchange(cmd, sizeof cmd) != kOk) return;
  if (State.statusWord == 0x6D00 || State.statusWord == 0x6E00) return;
  if (State.statusWord != 0x9000 || State.answerLength != 2 || !KeepAnswer()) return;
  State.version = Be16(State.answer);
}

void c_get_lifecycle() {
  State.lifeCycle = 0xFF;
  const uint8_t cmd[] = {0x00, 0xCA, 0x01, 0x83, 0x01};
  if (Exchange(cmd, sizeof cmd) != kOk) return;
  if (State.statusWord != 0x9000 || State.answerLength != 1 || !KeepAnswer()) return;
  State.lifeCycle = State.answer[0];
}

int c_check_card(uint16_t fileId) {
  State.availableSize = 0;
  State.selectedSize = 0;
  State.selectedId = 0;
  c_get_version();
  const uint16_t v = State.version;
  if (v != 0xC806 && v != 0xC80B && v != 0xC002) return kBadAnswer;
  c_get_lifecycle();
  const uint8_t lc = State.lifeCycle;
  if (!(lc == 0x10 || (lc == 0x20 && v == 0xC002))) return kBadAnswer;
  const int r = c_select_file(fileId);
  State.selectedSize = 0;
  State.selectedId = 0;
  return r;
}

int c_open_appl(uint16_t fileId) { return c_check_card(fileId); }

int c_select_file(uint16_t fileId) {
  State.selectedSize = 0;
  State.selectedId = 0;
  const uint8_t cmd[] = {0x00, 0xA4, 0x08, 0x00, 0x02, static_cast<uint8_t>(fileId >> 8),
                         static_cast<uint8_t>(fileId & 0xFF), 0x00};
  if (Exchange(cmd, sizeof cmd) != kOk) return kTransmitFailed;
  if (State.statusWord != 0x9000 || State.answerLength < 8 || !KeepAnswer()) return kBadAnswer;
  State.selectedId = fileId;
  const bool fcp = State.version == 0xC806 || State.version == 0xC80B;
  State.selectedSize = fcp ? Be16(State.answer + 4) : Be16(State.answer + 1);
  return State.selectedSize == kLogbookFileSize ? kOk : kBadAnswer;
}

uint16_t c_file_size(uint16_t fileId) {
  c_select_file(fileId);
  return State.selectedSize;
}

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
  if (length > kMaxChunk) return kBadAnswer;
  cmd[0] = 0x00;
  cmd[1] = 0xD6;
  cmd[2] = static_cast<uint8_t>(offset >> 8);
  cmd[3] = static_cast<uint8_t>(offset & 0xFF);
  cmd[4] = length;
  std::memcpy(cmd + 5, data, length);
  if (Exchange(cmd, static_cast<uint16_t>(length + 5)) != kOk) return kTransmitFailed;
  KeepAnswer();
  return State.statusWord == 0x9000 ? kOk : kBadAnswer;
}

namespace {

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

int c_write_file(uint16_t fileId, uint16_t offset, const uint8_t* data, uint16_t length) {
  return Chunked(fileId, offset, length, [&](uint16_t off, size_t pos, uint8_t chunk) {
    return c_update_binary(off, data + pos, chunk);
  });
}

void c_error_text(uint16_t code, char* text, size_t size) {
  if (text == nullptr || size == 0) return;
  if (code == 0 || code == 1) {
    // The terminal writes into a buffer of its own size; cut it to ours.
    char own[Cardterm::ErrorTextSize] = {};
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
