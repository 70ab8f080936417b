// Test doubles of the card layers' neighbours: a reader terminal that
// forwards to the virtual logbook card, and a card UI that records.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "logbook/CardUi.h"
#include "reader/Cardterm.h"
#include "testing/logbookcard/VirtualLogbookCard.h"

namespace cardtest {

class CardTerminalDouble : public TCCardTerminal {
 public:
  explicit CardTerminalDouble(mxtest::VirtualLogbookCard& card) : card_(card) {
    protocolFlag_ = -1;
  }
  bool IsReady() override { return ready && validFlag_ != 0; }
  void OpenTerminal(uint16_t) override {}
  // Scripted states first; then the card's presence, with the change bit
  // when it differs from the last poll.
  uint16_t PollState() override;
  bool SetBusy(bool busy) override {
    busyCalls.push_back(busy);
    return setBusyResult;
  }
  bool Transmit(uint16_t commandLength, uint16_t* answerLength, uint16_t* sw,
                const uint8_t* command, uint8_t* answer, uint16_t answerSize) override;
  void GetErrorText(char* text) override { text[0] = 0; }

  void SetProtocolFlag(int16_t f) { protocolFlag_ = f; }

  bool ready = true;
  bool setBusyResult = true;
  bool deleted = false;
  std::deque<uint16_t> scripted;
  std::vector<bool> busyCalls;
  size_t polls = 0;
  size_t transmits = 0;
  int16_t connectProtocol = 1;  // protocol given on a new card
  // Polls that still find a pulled card there, as a service does until
  // its next look at the reader.
  size_t removalLag = 0;
  // A command sent to a pulled card fails saying so (the service had
  // noticed); else it fails saying nothing about the card.
  bool transmitTellsRemoval = false;

 private:
  mxtest::VirtualLogbookCard& card_;
  uint8_t last_ = 0;
  size_t lagged_ = 0;
};

// Virtual time: sleeping advances the ticks at once.
class VirtualClock : public Sysutils::Clock {
 public:
  TDateTime Now() override { return 45356.0; }
  uint32_t TickCount() override { return ticks; }
  void Sleep(uint32_t ms) override { ticks += ms; }
  uint32_t ticks = 1000;
};

// Records every UI call as one line, keeps the list and button states.
struct UiRecorder {
  std::vector<std::string> calls;
  std::vector<std::string> list;
  std::map<Cardui::CardButton, bool> enabled;
  std::map<Cardui::CardButton, bool> visible;
  bool busy = false;
  bool cardWindow = false;
  bool statusWindow = false;
  int cursor = 0;
  std::deque<int> messageAnswers;          // default 1 (OK)
  std::deque<std::string> dialogAnswers;   // "" cancels
  Cardui::LocalTime now{2024, 3, 5, 7, 8, 9};

  void Bind();
  // Calls that start with `prefix`.
  std::vector<std::string> CallsStarting(const std::string& prefix) const;
  bool Called(const std::string& call) const;
};

// A language table for tests: the keys' texts given as key -> text.
void LoadTestLanguage(const std::vector<std::pair<std::string, std::string>>& texts);
void UnloadLanguage();
// The listing texts used by the tests (hand-checked lines below rely on them).
void LoadListingLanguage();

std::string TempDir();

}  // namespace cardtest
