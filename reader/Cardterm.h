// The reader terminal: the abstract interface through which the card session
// and the card command layer reach a reader, and its PC/SC implementation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reader/Pcscbind.h"

// Reader state word of PollState: low byte 'A' usable card, 'U' mute card,
// '-' no card, 0 no state known yet; bit 15 set when the state changed;
// 0xFFFF a reader error.
class TCCardTerminal {
 public:
  virtual ~TCCardTerminal() = default;
  virtual bool IsReady() = 0;
  virtual void OpenTerminal(uint16_t port) = 0;
  virtual uint16_t PollState() = 0;
  virtual bool SetBusy(bool busy) = 0;
  // One command APDU. The answer data (without the status word) go to
  // `answer`, which holds `answerSize` bytes; a longer answer is refused
  // (false) rather than cut, so nothing is ever written past the buffer.
  virtual bool Transmit(uint16_t commandLength, uint16_t* answerLength, uint16_t* statusWord,
                        const uint8_t* command, uint8_t* answer, uint16_t answerSize) = 0;
  // Text for the last error code into `text`, which must hold
  // Cardterm::ErrorTextSize bytes; longer texts are cut.
  virtual void GetErrorText(char* text) = 0;

  int16_t GetProtocolFlag() const { return protocolFlag_; }
  void ClearValidFlag() { validFlag_ = 0; }
  // The last Transmit failed because the reader found no card (pulled);
  // false after a success or a failure that tells nothing about the card.
  bool TransmitFoundNoCard() const { return transmitFoundNoCard_; }

 protected:
  TCCardTerminal() = default;
  TCCardTerminal(const TCCardTerminal&) = delete;
  TCCardTerminal& operator=(const TCCardTerminal&) = delete;

  int16_t validFlag_ = -1;
  uint8_t lastStateChar_ = 0;
  int16_t protocolFlag_ = -1;
  bool transmitFoundNoCard_ = false;
};

class TSmartCardTerminal : public TCCardTerminal {
 public:
  static constexpr size_t kAnswerArea = 10000;
  static constexpr uint32_t kReaderBuffer = 420;

  explicit TSmartCardTerminal(uint16_t port);
  ~TSmartCardTerminal() override;

  bool IsReady() override;
  void OpenTerminal(uint16_t port) override;
  uint16_t PollState() override;
  bool SetBusy(bool busy) override;
  bool Transmit(uint16_t commandLength, uint16_t* answerLength, uint16_t* statusWord, const uint8_t* command,
                uint8_t* answer, uint16_t answerSize) override;
  void GetErrorText(char* text) override;

  // The chosen reader's name (without " ???"), empty when none.
  const std::string& ReaderName() const { return readerName_; }
  // Every listed reader, unknown ones followed by " ???".
  const std::vector<std::string>& ReaderList() const { return readerList_; }

 private:
  void ResetContext();
  void ListReaders();
  static bool IsKnownReader(const std::string& name);
  void ConnectCard();
  void DisconnectCard();
  void TraceReaderState(uint32_t state, const char* label);

  std::string readerName_;
  Pcscbind::SCARDCONTEXT context_ = 0;
  int32_t stateCount_ = 0;
  int32_t readerIndex_ = -1;
  Pcscbind::SCARDHANDLE card_ = 0;
  std::vector<std::string> readerList_;
  Pcscbind::SCARD_READERSTATEA readerStates_[2] = {};
  int32_t lastError_ = 0;
  uint8_t answerArea_[kAnswerArea] = {};
};

namespace Cardterm {

// Size of the text buffer GetErrorText fills.
constexpr size_t ErrorTextSize = 104;

// The one reader terminal, null while there is none.
extern TCCardTerminal* CardTerminal;
// Gates the terminal's trace lines into the export log.
extern bool ReaderTraceEnabled;

// Text for an error code of the reader library's handle interface (shared
// by both terminals): empty for 0, a text by id for the known codes, else
// the undefined-error text formatted with the code.
std::string ErrorText(int32_t code);
// ErrorText cut to fit a buffer of ErrorTextSize bytes.
void CopyErrorText(int32_t code, char* text);

// The format of a translated text with one integer argument: the first
// integer conversion (d, i, u, x, X with flags, width and precision) takes
// the value, "%%" gives "%", and everything else stays as written, so a
// language file can never make the formatter read a missing argument.
std::string FormatWithCode(const std::string& format, int32_t code);

}  // namespace Cardterm
