// The card session: the once-a-second card check, reactions to reader
// states, file access through a per-file read cache, the busy window, and
// the byte-order helpers of the data model.
#pragma once

#include <cstdint>

namespace Cardfunc {

constexpr int kFiles = 8;
constexpr uint16_t kFileSize = 7768;
constexpr uint16_t kFirstFileId = 0x0101;

extern int32_t PollCountdown;
extern int32_t PollReload;

void PollTick(int interval);
void CheckCardState();
void SetCardBusy(uint8_t on);
bool CardLost();
bool CardInserted();
void ClearFileCache();
void EndCardAccess();
int CardOpen(uint16_t fileId);
bool CardReadFile(uint16_t fileId, uint8_t* destination, uint16_t n);
bool CardWriteFile(uint16_t fileId, const uint8_t* source, uint16_t n);
void SwapCardHeader(uint8_t* header);
uint16_t Swap16(uint16_t v);
uint32_t Swap32(uint32_t v);
void ClearVirtualCardMode();

// A card operation (reading, saving, writing back, emptying) is running:
// polls that arrive meanwhile, from message boxes' loops, are skipped.
bool OperationRunning();
class OperationGuard {
 public:
  OperationGuard();
  ~OperationGuard();
  OperationGuard(const OperationGuard&) = delete;
  OperationGuard& operator=(const OperationGuard&) = delete;
};

// The last CardOpen, CardReadFile or CardWriteFile was refused or failed
// because the card is no longer the one being worked on (pulled, changed,
// reader failure); the cause has been reported (a removal once per
// operation), so callers add no message of their own.
bool LastAccessLostCard();

// After an exchange with the card failed: true when the card went away
// (handled as above), false when it is still there. Decided from what the
// reader reports: the failed exchange's own result first, then the
// reader's state, which is given kSettleMs to show a removal (the service
// notices one only at its next poll of the reader).
bool CardGoneAfterFailure();
constexpr uint32_t kSettleMs = 2000;
constexpr uint32_t kSettleStepMs = 50;

// Result of the card OS check of the last CardOpen: 0 ok, 1 card gone,
// 2 not a logbook card or no such file, -1 refused before the check.
int LastOpenResult();

// A card came in while an operation kept the polls away (seen by CardLost):
// the next check reads it as an insertion, unless a reading came first.
extern bool CardChanged;

// Cached length of a file (tests).
uint16_t CachedLength(uint16_t fileId);

}  // namespace Cardfunc
