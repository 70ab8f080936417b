#include "logbook/Cardfunc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/rtl/SysUtils.h"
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
bool accessLostCard = false;
bool removalReported = false;

bool ValidFile(uint16_t fileId, uint16_t n) {
  return fileId >= kFirstFileId && fileId < kFirstFileId + kFiles && n <= kFileSize;
}

bool TerminalReady() { return CardTerminal != nullptr && CardTerminal->IsReady(); }

void DeleteTerminal() {
  TCCardTerminal* t = CardTerminal;
  CardTerminal = nullptr;
  delete t;
}

// One message for a card pulled during an operation, however many of its
// steps find it gone (the service may notice the removal only later).
void ReportRemoval() {
  accessLostCard = true;
  if (removalReported && operations > 0) return;
  removalReported = true;
  Cardui::HideCardStatus(true);
  Cardui::MessageById(0, 0x10, 320);
}

bool Usable(uint16_t state) {
  return state != 0xFFFF && (state & 0xFF) == 'A' && CardTerminal != nullptr &&
         CardTerminal->GetProtocolFlag() == 1;
}

// The card is not usable in `state`: reports why, as the card check
// before an access does.
void ReportUnusable(uint16_t state) {
  accessLostCard = true;
  if ((state & 0xFF) == 'A' && state != 0xFFFF && (state & 0x8000)) {
    // A card came in unseen (the polls wait while an operation runs): the
    // cache and the card image may hold another card's bytes. Refuse the
    // access, so nothing read from one card is written to another.
    ClearFileCache();
    CardChanged = true;
    return;
  }
  if (state == 0xFFFF) {
    Cardui::ShowCardError(Cardos::c_error_text(0xFFFF));
    return;
  }
  if (state & 0x8000) {
    if ((state & 0xFF) == '-')
      ReportRemoval();
    else
      Cardui::ShowCardErrorById(321);
  }
}

}  // namespace

OperationGuard::OperationGuard() {
  if (operations++ == 0) removalReported = false;
}
OperationGuard::~OperationGuard() { --operations; }
bool OperationRunning() { return operations > 0; }
int LastOpenResult() { return lastOpen; }
bool LastAccessLostCard() { return accessLostCard; }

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
  // A card that went away has been reported with the windows hidden; the
  // reader may still show it for a moment, so it must not be read again.
  if (removalReported) return;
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
  if (CardTerminal == nullptr) {
    accessLostCard = true;
    return true;
  }
  const uint16_t state = CardTerminal->PollState();
  if (Usable(state) && (state & 0x8000) == 0) return false;
  ReportUnusable(state);
  return true;
}

bool CardGoneAfterFailure() {
  if (CardTerminal == nullptr) {
    accessLostCard = true;
    return true;
  }
  // The card answered, if wrongly: it is there.
  if (!Cardos::LastExchangeFailed()) return false;
  if (CardTerminal->TransmitFoundNoCard()) {
    ReportRemoval();
    return true;
  }
  const uint32_t start = Sysutils::GetTickCount();
  for (;;) {
    const uint16_t state = CardTerminal->PollState();
    if (state == 0xFFFF || (state & 0x8000)) {
      ReportUnusable(state);
      return true;
    }
    if (!Usable(state)) {
      // Seen gone by an earlier look of this operation: the same removal.
      ReportRemoval();
      return true;
    }
    if (Sysutils::TicksSince(start, Sysutils::GetTickCount()) >= kSettleMs) return false;
    Sysutils::Sleep(kSettleStepMs);
  }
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
  accessLostCard = false;
  if (!TerminalReady()) {
    accessLostCard = true;
    return -1;
  }
  if (CardLost()) return -1;
  SetCardBusy(1);
  int r = Cardos::c_open_appl(fileId);
  // A card OS check that failed because nothing came back is a card that
  // went away, not a foreign card.
  if (r == 2 && Cardos::LastExchangeFailed()) r = 1;
  uint16_t size = 0;
  if (r == 0) {
    size = Cardos::c_file_size(fileId);
    // The size comes from a second selection; one that got no answer is a
    // card that went away, like a failed check.
    if (Cardos::LastExchangeFailed())
      r = 1;
    else if (size < 1000)
      r = 2;
  }
  lastOpen = r;
  char line[64];
  std::snprintf(line, sizeof line, "CardOpen %04X r=%d", fileId, r);
  Cardui::DebugTrace(line);
  if (r == 1) {
    SetCardBusy(0);
    Cardui::DebugTrace("Karte wurde entfernt");
    ReportRemoval();
  }
  return r == 0 ? size : -1;
}

bool CardReadFile(uint16_t fileId, uint8_t* destination, uint16_t n) {
  accessLostCard = false;
  if (!ValidFile(fileId, n)) return false;
  const int i = fileId - kFirstFileId;
  if (cachedLength[i] >= n) {
    std::memcpy(destination, cache[i], n);
    return true;
  }
  if (!TerminalReady()) {
    accessLostCard = true;
    return false;
  }
  if (CardLost()) {
    SetCardBusy(0);
    return false;
  }
  if (Cardos::c_read_file(fileId, 0, cache[i], n) != 0) {
    // Part of the buffer may hold new bytes now; none of it counts.
    cachedLength[i] = 0;
    CardGoneAfterFailure();
    SetCardBusy(0);
    return false;
  }
  cachedLength[i] = n;
  std::memcpy(destination, cache[i], n);
  return true;
}

bool CardWriteFile(uint16_t fileId, const uint8_t* source, uint16_t n) {
  accessLostCard = false;
  if (!ValidFile(fileId, n)) return false;
  const int i = fileId - kFirstFileId;
  const uint16_t old = cachedLength[i];
  cachedLength[i] = 0;
  std::memcpy(cache[i], source, n);
  if (!TerminalReady()) {
    accessLostCard = true;
    return false;
  }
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
