#include "reader/ClipCardTerminal.h"

#include <cstdio>
#include <cstring>

#include "reader/Cxapi.h"

using namespace Cxapi;

namespace {

constexpr uint16_t kChanged = 0x8000;
constexpr uint16_t kReaderError = 0xFFFF;
constexpr uint8_t kErrorChar = 0xFF;

// State character by card changed x 2 + card present. 'D' (a card came)
// never leaves PollState: the card is powered on and reported 'A' or 'U'.
constexpr uint8_t kCardState[4] = {0, 'A', '-', 'D'};

}  // namespace

ClipCardTerminal::ClipCardTerminal(uint16_t port) {
  OpenTerminal(port);
}

ClipCardTerminal::~ClipCardTerminal() {
  Close();
}

void ClipCardTerminal::Close() {
  if (portNumber_ == 0) return;
  portNumber_ = 0;
  lastError_ = CxPowerOff(handle_);
  lastError_ = CxClose(handle_);
  handle_ = -1;
}

bool ClipCardTerminal::TryOpen(uint16_t number) {
  char name[16];
  std::snprintf(name, sizeof name, "COM%u", static_cast<unsigned>(number));
  int32_t h = CxOpen(name, 0, 0);
  if (h <= 0) return false;
  handle_ = static_cast<int16_t>(h);
  portNumber_ = number;
  return true;
}

void ClipCardTerminal::OpenTerminal(uint16_t port) {
  // Opening again gives the old session back first, so no handle is lost.
  Close();
  handle_ = -1;
  portNumber_ = 0;
  if (port != 0) {
    TryOpen(port);
    return;
  }
  for (uint16_t n = 1; n <= 4; ++n)
    if (TryOpen(n)) return;
  for (uint16_t n = kFirstPcscPort; n < kFirstPcscPort + 4; ++n)
    if (TryOpen(n)) return;
}

bool ClipCardTerminal::IsReady() {
  return portNumber_ != 0 && validFlag_ != 0;
}

uint16_t ClipCardTerminal::PollState() {
  if (!IsReady()) {
    lastStateChar_ = kErrorChar;
    return kReaderError;
  }
  CxReaderStatus status{};
  lastError_ = CxGetStatus(handle_, &status);
  if (lastError_ != CX_OK) {
    lastStateChar_ = kErrorChar;
    return kReaderError;
  }
  uint8_t state = kCardState[(status.cardChanged ? 2 : 0) + (status.cardPresent ? 1 : 0)];
  // A card that could not be powered on stays mute until something changes;
  // it is never reported as usable.
  if (state == 'A' && lastStateChar_ == 'U') state = 'U';
  if (state == lastStateChar_) return state;
  // The change of a removal was reported with '-'; the polls after it find
  // the reader empty and unchanged, which is no news.
  if (state == 0 && lastStateChar_ == '-') {
    lastStateChar_ = 0;
    return 0;
  }

  lastStateChar_ = state;
  if (state != 'D') {
    // No card: a protocol read from an earlier card's ATR no longer holds.
    if (state == '-' || state == 0) protocolFlag_ = -1;
    return static_cast<uint16_t>(state | kChanged);
  }

  // A card was inserted: power it on and read its protocol.
  protocolFlag_ = -1;
  lastError_ = CxResetCard(handle_);
  if (lastError_ == CX_OK) {
    CxAtrSummary atr{};
    lastError_ = CxGetAtr(handle_, &atr);
    if (lastError_ == CX_OK) {
      protocolFlag_ = static_cast<int16_t>(atr.protocol & 0xFFFF);
      lastStateChar_ = 'A';
      return 'A' | kChanged;
    }
  }
  lastStateChar_ = 'U';
  return 'U' | kChanged;
}

bool ClipCardTerminal::SetBusy(bool) {
  return true;
}

bool ClipCardTerminal::Transmit(uint16_t commandLength, uint16_t* answerLength, uint16_t* statusWord,
                                const uint8_t* command, uint8_t* answer, uint16_t answerSize) {
  if (!answerLength || !statusWord) return false;
  const int32_t sent = CxSendCommand(handle_, command, commandLength);
  uint32_t received = 0;
  const int32_t fetched = CxGetResponse(handle_, answerArea_, kAnswerArea, &received);
  *answerLength = 0;
  if (sent != CX_OK) {
    lastError_ = sent;
    return false;
  }
  if (fetched != CX_OK) {
    lastError_ = fetched;
    return false;
  }
  if (received < 2 || received > kAnswerArea) return false;
  const uint32_t data = received - 2;
  // Refused rather than cut: the caller's buffer holds answerSize bytes.
  if (data > answerSize || (data > 0 && !answer)) {
    lastError_ = CX_BAD_BUFFER;
    return false;
  }
  lastError_ = CX_OK;
  *statusWord = static_cast<uint16_t>((answerArea_[received - 2] << 8) | answerArea_[received - 1]);
  *answerLength = static_cast<uint16_t>(data);
  if (data) std::memcpy(answer, answerArea_, data);
  return true;
}

void ClipCardTerminal::GetErrorText(char* text) {
  Cardterm::CopyErrorText(lastError_, text);
}
