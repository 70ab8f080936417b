#include "logbook/Cardfunc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "logbook/CardUi.h"
#include "logbook/Cardos.h"
#include "logbook/Fbdef.h"
#include "reader/Cardterm.h"

using Cardterm::CardTerminal;

namespace Cardfunc {

int32_t PollCountdown = 1000;
int32_t PollReload = 1000;
bool CardChanged = false;

namespace {

uint8_t cache[kFiles][kFileSize];
uint16_t cachedLength[kFiles];
int operations = 0;
int lastOpen = -1;

bool ValidFile(uint16_t fileId, uint16_t n) {
  return fileId >= kFirstFileId && fileId < kFirstFileId + kFiles && n <= kFileSize;
}

bool TerminalReady() { return CardTerminal != nullptr && CardTerminal->IsReady(); }

void DeleteTerminal() {
  TCCardTerminal* t = CardTerminal;
  CardTerminal = nullptr;
  delete t;
}

}  // namespace

OperationGuard::OperationGuard() { ++operations; }
OperationGuard::~OperationGuard() { --operations; }
bool OperationRunning() { return operations > 0; }
int LastOpenResult() { return lastOpen; }

uint16_t CachedLength(uint16_t fileId) {
  return ValidFile(fileId, 0) ? cachedLength[fileId - kFirstFileId] : 0;
}

uint16_t Swap16(uint16_t v) { return static_cast<uint16_t>(((v & 0xFF) << 8) | (v >> 8)); }

uint32_t Swap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

void SwapCardHeader(uint8_t* h) {
  for (size_t at : {0, 2, 8, 10, 12}) std::swap(h[at], h[at + 1]);
  std::swap(h[4], h[7]);
  std::swap(h[5], h[6]);
}

void ClearVirtualCardMode() {}

void ClearFileCache() { std::fill(std::begin(cachedLength), std::end(cachedLength), 0); }

void EndCardAccess() { SetCardBusy(0); }

void PollTick(int interval) {
  if (!TerminalReady()) return;
  // A message box of a running card operation runs the message loop; its
  // ticks must not start a second operation.
  if (OperationRunning()) return;
  PollCountdown -= interval;
  if (PollCountdown <= 0) {
    PollCountdown = PollReload;
    CheckCardState();
  }
}

void CheckCardState() {
  if (CardTerminal == nullptr) return;
  OperationGuard guard;
  uint16_t state = CardTerminal->PollState();
  if (CardChanged && state != 0xFFFF && (state & 0xFF) == 'A') state |= 0x8000;
  if (state == 0xFFFF) {
    Cardui::HideCardStatus(true);
    CardTerminal->ClearValidFlag();
    // Gone before the message box runs the message loop, so nothing can
    // reach the failed terminal meanwhile.
    DeleteTerminal();
    Cardui::MessageById(0, 0x30, 302);
    return;
  }
  if ((state & 0x8000) == 0) return;
  switch (state & 0xFF) {
    case '-':
      SetCardBusy(3);
      Cardui::HideCardStatus(true);
      return;
    case 'A':
      SetCardBusy(0);
      if (CardTerminal == nullptr || CardTerminal->GetProtocolFlag() != 1) {
        Cardui::ShowCardErrorById(323);
        return;
      }
      break;
    case 'D':
      SetCardBusy(0);
      Cardui::ShowCardErrorById(324);
      return;
    case 'U':
      SetCardBusy(0);
      Cardui::ShowCardErrorById(326);
      return;
    default:
      SetCardBusy(0);
      Cardui::ShowCardErrorById(327);
      return;
  }

  CardChanged = false;
  Cardui::HideCardStatus(true);
  Cardui::ShowCardWaitById(330);
  Cardui::SetCursor(Cardui::kCursorHourglass);
  ClearFileCache();
  Cardui::ShowCardWindow("");
  if (Fbdef::ReadAndShowCard()) {
    Cardui::SetCursor(Cardui::kCursorDefault);
    Cardui::HideCardStatus(false);
    return;
  }
  Cardui::SetCursor(Cardui::kCursorDefault);
  // A card that is not a logbook card has been reported already; reading it
  // again would not change that.
  if (Fbdef::LastReadWasForeign()) return;
  if (!CardInserted()) {
    Cardui::HideCardStatus(false);
    return;
  }
  // The failed reading hid the card window with its report; a successful
  // retry must show it again.
  Cardui::ShowCardWaitById(330);
  Cardui::ShowCardWindow("");
  if (Fbdef::ReadAndShowCard()) {
    Cardui::SetCursor(Cardui::kCursorDefault);
    Cardui::HideCardStatus(false);
    return;
  }
  if (!Fbdef::LastReadWasForeign()) Cardui::ShowCardErrorById(329);
}

void SetCardBusy(uint8_t on) {
  if (!TerminalReady()) return;
  if (on == 1) {
    Cardui::ShowBusy(true);
    Cardui::SetCursor(Cardui::kCursorHourglass);
  } else {
    Cardui::ShowBusy(false);
    Cardui::SetCursor(Cardui::kCursorDefault);
  }
  if (!CardTerminal->SetBusy(on == 1)) {
    char text[Cardterm::ErrorTextSize] = {};
    CardTerminal->GetErrorText(text);
    text[sizeof text - 1] = 0;
    Cardui::ShowCardError(text);
  }
}

bool CardLost() {
  if (CardTerminal == nullptr) return true;
  const uint16_t state = CardTerminal->PollState();
  if ((state & 0xFF) == 'A' && state != 0xFFFF && CardTerminal->GetProtocolFlag() == 1) {
    if ((state & 0x8000) == 0) return false;
    // A card came in unseen (the polls wait while an operation runs): the
    // cache and the card image may hold another card's bytes. Refuse the
    // access, so nothing read from one card is written to another.
    ClearFileCache();
    CardChanged = true;
    return true;
  }
  if (state == 0xFFFF) {
    Cardui::ShowCardError(Cardos::c_error_text(0xFFFF));
    return true;
  }
  if (state & 0x8000) {
    if ((state & 0xFF) == '-') {
      Cardui::HideCardStatus(true);
      Cardui::MessageById(0, 0x10, 320);
    } else {
      Cardui::ShowCardErrorById(321);
    }
  }
  return true;
}

bool CardInserted() {
  if (CardTerminal == nullptr) return false;
  const uint16_t state = CardTerminal->PollState();
  if (state == 0xFFFF) return false;
  const uint8_t c = state & 0xFF;
  return c == 'A' || c == 'D';
}

int CardOpen(uint16_t fileId) {
  lastOpen = -1;
  if (!TerminalReady()) return -1;
  if (CardLost()) return -1;
  SetCardBusy(1);
  int r = Cardos::c_open_appl(fileId);
  // A card OS check that failed because nothing came back is a card that
  // went away, not a foreign card.
  if (r == 2 && Cardos::LastExchangeFailed()) r = 1;
  lastOpen = r;
  char line[64];
  std::snprintf(line, sizeof line, "CardOpen %04X r=%d", fileId, r);
  Cardui::DebugTrace(line);
  if (r != 0) {
    if (r == 1) {
      SetCardBusy(0);
      Cardui::DebugTrace("Karte wurde entfernt");
      Cardui::HideCardStatus(true);
      Cardui::MessageById(0, 0x10, 320);
    }
    return -1;
  }
  const uint16_t size = Cardos::c_file_size(fileId);
  return size < 1000 ? -1 : size;
}

bool CardReadFile(uint16_t fileId, uint8_t* destination, uint16_t n) {
  if (!ValidFile(fileId, n)) return false;
  const int i = fileId - kFirstFileId;
  if (cachedLength[i] >= n) {
    std::memcpy(destination, cache[i], n);
    return true;
  }
  if (!TerminalReady()) return false;
  if (CardLost()) {
    SetCardBusy(0);
    return false;
  }
  if (Cardos::c_read_file(fileId, 0, cache[i], n) != 0) {
    // Part of the buffer may hold new bytes now; none of it counts.
    cachedLength[i] = 0;
    SetCardBusy(0);
    return false;
  }
  cachedLength[i] = n;
  std::memcpy(destination, cache[i], n);
  return true;
}

bool CardWriteFile(uint16_t fileId, const uint8_t* source, uint16_t n) {
  if (!ValidFile(fileId, n)) return false;
  const int i = fileId - kFirstFileId;
  const uint16_t old = cachedLength[i];
  cachedLength[i] = 0;
  std::memcpy(cache[i], source, n);
  if (!TerminalReady()) return false;
  if (CardLost()) {
    SetCardBusy(0);
    return false;
  }
  if (Cardos::c_write_file(fileId, 0, source, n) != 0) {
    SetCardBusy(0);
    return false;
  }
  cachedLength[i] = std::max(old, n);
  return true;
}

}  // namespace Cardfunc
