/*
 * Runs a card terminal over PC/SC and supplies the error texts both terminals share. Opening sets
 * up a fresh context, lists the readers and keeps one name, whose state entry PollState then
 * watches. PollState turns each reader state into a character and connects or drops the card on a
 * change, so Transmit has a card handle only after a poll has seen a usable card. The poll memory
 * sits in file-level variables rather than in the object, so it outlives a terminal that is
 * deleted and created again.
 */
#include "reader/Cardterm.h"

#include <cstdio>
#include <cstring>

#include "reader/Readerseams.h"

using namespace Pcscbind;

namespace Cardterm {

TCCardTerminal* CardTerminal = nullptr;
bool ReaderTraceEnabled = false;

// Example: "Error %04lX" with code 255 takes '0' as a flag, 4 as the width, skips 'l' and formats
// with "%04X", giving "Error 00FF". Length modifiers are dropped because the value is always
// passed as a plain int or unsigned.
std::string FormatWithCode(const std::string& format, int32_t code) {
  std::string out;
  bool used = false;
  size_t i = 0;
  const size_t n = format.size();
  while (i < n) {
    char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < n && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    // %[flags][width][.precision][h|l]conversion
    size_t j = i + 1;
    std::string conversion = "%";
    while (j < n && std::strchr("-+ 0#", format[j]) && conversion.size() < 8) conversion += format[j++];
    int width = 0, precision = -1;
    while (j < n && format[j] >= '0' && format[j] <= '9') {
      // Digits beyond this bound are read but not added, so the number ends at 9999 at most and a
      // long run of digits cannot overflow the int.
      if (width < 1000) width = width * 10 + (format[j] - '0');
      ++j;
    }
    if (j < n && format[j] == '.') {
      ++j;
      precision = 0;
      while (j < n && format[j] >= '0' && format[j] <= '9') {
        if (precision < 1000) precision = precision * 10 + (format[j] - '0');
        ++j;
      }
    }
    while (j < n && (format[j] == 'h' || format[j] == 'l')) ++j;
    char conv = j < n ? format[j] : '\0';
    // A second integer conversion, an unsupported one such as "%s" or a '%' at the end of the text
    // is copied through as written. The formatter is given one argument, so it must meet one
    // conversion only.
    if (used || !conv || !std::strchr("diuxX", conv)) {
      out.append(format, i, (j < n ? j + 1 : n) - i);
      i = j < n ? j + 1 : n;
      continue;
    }
    // Width and precision stay small: a language file cannot ask for
    // megabytes of padding.
    if (width > 64) width = 64;
    if (precision > 64) precision = 64;
    if (width > 0) conversion += std::to_string(width);
    if (precision >= 0) conversion += "." + std::to_string(precision);
    // With width and precision held to 64, the longest number with its sign or prefix fits well
    // inside this buffer.
    char buf[160];
    if (conv == 'd' || conv == 'i') {
      conversion += 'd';
      std::snprintf(buf, sizeof buf, conversion.c_str(), static_cast<int>(code));
    } else {
      conversion += conv;
      std::snprintf(buf, sizeof buf, conversion.c_str(), static_cast<unsigned>(code));
    }
    out += buf;
    used = true;
    i = j + 1;
  }
  return out;
}

std::string ErrorText(int32_t code) {
  switch (code) {
    case 0:
      return std::string();
    case 1:
      return Readerseams::LoadText(370);
    case 5:
      return Readerseams::LoadText(371);
    case 21:
      return Readerseams::LoadText(372);
    case 22:
      return Readerseams::LoadText(373);
    case 23:
      return Readerseams::LoadText(374);
    case 24:
      return Readerseams::LoadText(375);
    default:
      return FormatWithCode(Readerseams::LoadText(376), code);
  }
}

// Code 0 returns before anything is written, so the caller's buffer keeps its old content and must
// already hold a terminated string. Other texts are cut to 103 characters plus the terminator.
void CopyErrorText(int32_t code, char* text) {
  if (code == 0 || !text) return;
  std::string s = ErrorText(code);
  size_t len = s.size() < ErrorTextSize - 1 ? s.size() : ErrorTextSize - 1;
  std::memcpy(text, s.data(), len);
  text[len] = '\0';
}

}  // namespace Cardterm

namespace {

const char* const kKnownReaders[] = {"OMNIKEY CardMan 3x21", "OMNIKEY CardMan 4040", "OMNIKEY CardMan 2020"};
const char kUnknownSuffix[] = " ???";

// Poll memory, shared by every terminal object (one exists at a time).
bool g_pollBusy = false;
// Handed to a PollState call that arrives while another poll is still running. On the normal ways
// out it is stored without bit 15, so a change is not announced twice.
uint16_t g_lastStatus = 0;
uint16_t g_previous = 0;
uint16_t g_new = 0;

void Trace(const std::string& text) {
  if (Cardterm::ReaderTraceEnabled) Readerseams::LogLine(text);
}

// The format must contain exactly one unsigned conversion, since the code is the single argument
// passed on.
void TraceCode(const char* format, int32_t code) {
  if (!Cardterm::ReaderTraceEnabled) return;
  char buf[64];
  std::snprintf(buf, sizeof buf, format, static_cast<unsigned>(code));
  Readerseams::LogLine(buf);
}

// State character for a reader state, or `keep` when the state tells
// neither an empty slot nor a card.
uint16_t StateChar(uint32_t state, uint16_t keep) {
  if ((state & ScardStatePresent) && !(state & ScardStateEmpty)) return (state & ScardStateMute) ? 'U' : 'A';
  if (state & ScardStateEmpty) return '-';
  return keep;
}

}  // namespace

TSmartCardTerminal::TSmartCardTerminal(uint16_t port) {
  OpenTerminal(port);
}

// The card handle was obtained through the context, so the card is disconnected before the context
// is released.
TSmartCardTerminal::~TSmartCardTerminal() {
  if (context_) {
    DisconnectCard();
    PcscReleaseContext(context_);
    context_ = 0;
  }
}

// Needs a listed reader, an index set by OpenTerminal and a flag that ClearValidFlag has not
// zeroed. It says nothing about a card being present.
bool TSmartCardTerminal::IsReady() {
  return !readerList_.empty() && readerIndex_ >= 0 && validFlag_ != 0;
}

void TSmartCardTerminal::OpenTerminal(uint16_t) {
  ResetContext();
  ListReaders();
  if (readerName_.empty()) return;
  std::memset(readerStates_, 0, sizeof readerStates_);
  // This points into readerName_'s own storage. Changing the name later without setting the
  // pointer again would leave the service reading freed or altered text.
  readerStates_[0].szReader = readerName_.c_str();
  // Starting from the unaware state makes the first status call return at once with the real state
  // instead of waiting for a change.
  readerStates_[0].dwCurrentState = ScardStateUnaware;
  readerIndex_ = 0;
  stateCount_ = 1;
}

void TSmartCardTerminal::ResetContext() {
  if (card_) {
    PcscDisconnect(card_, ScardEjectCard);
    card_ = 0;
  }
  if (context_) {
    PcscReleaseContext(context_);
    context_ = 0;
  }
  PcscEstablishContext(ScardScopeUser, nullptr, nullptr, &context_);
}

// Compares only the beginning, because PC/SC services append interface and slot numbers to the
// name: "OMNIKEY CardMan 3x21 00 00" still counts as known.
bool TSmartCardTerminal::IsKnownReader(const std::string& name) {
  for (const char* known : kKnownReaders)
    if (name.compare(0, std::strlen(known), known) == 0) return true;
  return false;
}

void TSmartCardTerminal::ListReaders() {
  readerList_.clear();
  // The list may be longer than the usual 420 bytes, and may grow between
  // asking its length and reading it: read it into a buffer of the size the
  // service reports, and parse only what came back.
  std::vector<char> names;
  uint32_t length = 0;
  int32_t rv = ScardEInsufficientBuffer;
  for (int attempt = 0; attempt < 3 && rv == ScardEInsufficientBuffer; ++attempt) {
    length = 0;
    rv = PcscListReaders(context_, nullptr, nullptr, &length);
    if (rv != ScardSuccess) return;
    uint32_t size = length > kReaderBuffer ? length : kReaderBuffer;
    if (size > 1u << 20) return;
    // Two zero bytes beyond the usable size end the list even if the service fills the whole
    // buffer.
    names.assign(size + 2, '\0');
    length = size;
    rv = PcscListReaders(context_, nullptr, names.data(), &length);
  }
  if (rv != ScardSuccess) return;
  if (length > names.size() - 2) length = static_cast<uint32_t>(names.size() - 2);

  // The names follow each other, each closed by a zero byte, and an empty name ends the list. For
  // "A", 0, "B", 0, 0 the start moves from 0 to 2 to 4, where the zero stops the loop.
  size_t pos = 0;
  while (pos < length && names[pos] != '\0') {
    size_t end = pos;
    while (end < length && names[end] != '\0') ++end;
    std::string name(names.data() + pos, end - pos);
    readerList_.push_back(IsKnownReader(name) ? name : name + kUnknownSuffix);
    pos = end + 1;
  }

  if (!readerList_.empty()) readerName_ = readerList_[0];
  if (readerList_.size() > 1) {
    int chosen = Readerseams::ChooseReader(readerList_);
    // A cancelled or out-of-range choice falls back to the first reader.
    if (chosen < 0 || static_cast<size_t>(chosen) >= readerList_.size()) chosen = 0;
    readerName_ = readerList_[static_cast<size_t>(chosen)];
  }
  // The suffix is for display only. The service knows the reader by its plain name, so it has to
  // go before the name is used to connect.
  size_t cut = readerName_.find(kUnknownSuffix);
  if (cut != std::string::npos) readerName_.erase(cut);
}

uint16_t TSmartCardTerminal::PollState() {
  if (g_pollBusy) return g_lastStatus;
  g_pollBusy = true;
  bool retry = false;
  for (;;) {
    const uint32_t current = readerStates_[0].dwCurrentState;
    // On the first poll there is no earlier state. 0xFFFF matches no state character, so whatever
    // is found counts as a change and a card already in the slot gets connected.
    g_previous = current == 0 ? 0xFFFF : StateChar(current, g_previous);
    g_lastStatus = g_previous;

    int32_t rv = PcscGetStatusChange(context_, 50, readerStates_, static_cast<uint32_t>(stateCount_));
    if (rv != ScardSuccess && rv != ScardETimeout) {
      TraceCode("SCardGetStatusChange error %08X", rv);
      g_lastStatus = 0xFFFF;
      g_pollBusy = false;
      return 0xFFFF;
    }
    // Nothing moved within the 50 ms wait. If this was the second look at a mute card, the change
    // found by the first look is still owed to the caller, so 'U' (0x55) goes out as 0x8055.
    if (rv == ScardETimeout) {
      uint16_t result = static_cast<uint16_t>(g_previous | (retry ? 0x8000 : 0));
      g_lastStatus = result & 0x7FFF;
      g_pollBusy = false;
      return result;
    }

    const uint32_t event = readerStates_[0].dwEventState;
    if (event & ScardStateChanged) TraceReaderState(event, "EventState");
    g_new = StateChar(event, g_new);
    // Handing the reported state back as the current one acknowledges it; otherwise the next call
    // would return the same event immediately.
    readerStates_[0].dwCurrentState = event;
    // The upper word counts insertions and removals: a card present before
    // and after with the count moved was pulled and another (or the same)
    // put in. Reported as the removal it was; the next poll sees the card
    // come in (the slot is taken as empty) and connects it afresh.
    if (current != 0 && g_new == 'A' && g_previous == 'A' && (event >> 16) != (current >> 16)) {
      Trace("Card swapped");
      readerStates_[0].dwCurrentState = ScardStateEmpty;
      g_new = '-';
    }
    if (g_new != g_previous) {
      g_new |= 0x8000;
      // A card seen as mute gets one more wait before it is reported, as it may turn usable
      // meanwhile. The retry flag limits this to one extra pass and keeps bit 15 set in the
      // result.
      if ((g_new & 0xFF) == 'U' && !retry) {
        retry = true;
        continue;
      }
      if ((g_new & 0xFF) == 'A') {
        Trace("Connect");
        ConnectCard();
      } else {
        Trace("Disconnect");
        DisconnectCard();
      }
    }
    uint16_t result = static_cast<uint16_t>(g_new | (retry ? 0x8000 : 0));
    g_lastStatus = result & 0x7FFF;
    g_pollBusy = false;
    return result;
  }
}

// PollState reports 'A' whether or not this succeeds. The protocol flag tells the difference: 1
// after a T=1 connection, -1 otherwise.
void TSmartCardTerminal::ConnectCard() {
  protocolFlag_ = -1;
  uint32_t active = 0;
  int32_t rv =
      PcscConnect(context_, readerStates_[0].szReader, ScardShareShared, ScardProtocolT1, &card_, &active);
  if (rv != ScardSuccess) {
    card_ = 0;
    TraceCode("SCardConnect error %08X", rv);
  } else if (active == ScardProtocolT1) {
    protocolFlag_ = 1;
    Trace("SCardConnect mit T1");
  } else {
    Trace("SCardConnect mit Tx<>T1-> Disconnect");
    DisconnectCard();
  }
}

void TSmartCardTerminal::DisconnectCard() {
  if (card_) PcscDisconnect(card_, ScardEjectCard);
  card_ = 0;
  protocolFlag_ = -1;
}

bool TSmartCardTerminal::SetBusy(bool) {
  return true;
}

bool TSmartCardTerminal::Transmit(uint16_t commandLength, uint16_t* answerLength, uint16_t* statusWord,
                                  const uint8_t* command, uint8_t* answer, uint16_t answerSize) {
  // Cleared before the first check, so an early return cannot leave the answer of a previous call
  // standing.
  transmitFoundNoCard_ = false;
  if (!card_) return false;
  if (!answerLength || !statusWord || !command) return false;
  *answerLength = 0;
  // Goes in as the room in answerArea_ and comes back as the number of bytes received, status word
  // included.
  uint32_t received = kAnswerArea;
  int32_t rv = PcscTransmit(card_, LinkedT1Pci(), command, commandLength, nullptr, answerArea_, &received);
  // Only these say the card is gone; a failed transfer (not transacted)
  // comes as well from a card pulled before the service noticed it.
  transmitFoundNoCard_ = rv == ScardWRemovedCard || rv == ScardENoSmartcard;
  if (rv != ScardSuccess || received < 2 || received > kAnswerArea) return false;
  // The last two bytes are the status word. Of a 6-byte answer ending in 90 00, 4 bytes are data
  // and the status word is 0x9000. The caller's buffer is written only after the size check below.
  const uint32_t data = received - 2;
  if (data > answerSize || (data > 0 && !answer)) return false;
  *statusWord = static_cast<uint16_t>((answerArea_[received - 2] << 8) | answerArea_[received - 1]);
  *answerLength = static_cast<uint16_t>(data);
  lastError_ = 0;
  if (data) std::memcpy(answer, answerArea_, data);
  return true;
}

void TSmartCardTerminal::GetErrorText(char* text) {
  Cardterm::CopyErrorText(lastError_, text);
}

void TSmartCardTerminal::TraceReaderState(uint32_t state, const char* label) {
  if (!Cardterm::ReaderTraceEnabled) return;
  char buf[512];
  // Picks single bits for the dump: state 0x22 has bits 1 and 5 set, so CHANGED and PRESENT print
  // as 1.
  auto bit = [state](int n) { return static_cast<int>((state >> n) & 1); };
  std::snprintf(buf, sizeof buf,
                "%s:%08X\r\nSCARD_STATE_IGNORE=%d\r\nSCARD_STATE_CHANGED=%d\r\n"
                "SCARD_STATE_UNKNOWN=%d\r\nSCARD_STATE_UNAVAILABLE=%d\r\nSCARD_STATE_EMPTY=%d\r\n"
                "SCARD_STATE_PRESENT=%d\r\nSCARD_STATE_ATRMATCH=%d\r\nSCARD_STATE_EXCLUSIVE=%d\r\n"
                "SCARD_STATE_INUSE=%d\r\nSCARD_STATE_MUTE=%d\r\n",
                label, state, bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7), bit(8), bit(9));
  Readerseams::LogLine(buf);
}
