// The serial reader terminal: reaches a reader through the reader library's
// handle interface (a serial reader on COM1..COM4, else one of the first four
// PC/SC readers), polls the card, powers a newly inserted card on and
// exchanges APDUs with it.
#pragma once

#include <cstdint>

#include "reader/Cardterm.h"

class ClipCardTerminal : public TCCardTerminal {
 public:
  // Room for one card answer (data and status word).
  static constexpr uint32_t kAnswerArea = 146;
  // Device numbers the handle interface opens as PC/SC readers 0..3.
  static constexpr uint16_t kFirstPcscPort = 1000;

  explicit ClipCardTerminal(uint16_t port);
  ~ClipCardTerminal() override;

  bool IsReady() override;
  void OpenTerminal(uint16_t port) override;
  uint16_t PollState() override;
  bool SetBusy(bool busy) override;
  bool Transmit(uint16_t commandLength, uint16_t* answerLength, uint16_t* statusWord, const uint8_t* command,
                uint8_t* answer, uint16_t answerSize) override;
  void GetErrorText(char* text) override;

  // The opened device (1..4 COM ports, 1000..1003 PC/SC readers), 0 when none.
  uint16_t PortNumber() const { return portNumber_; }
  // The handle interface's handle, -1 when none.
  int16_t Handle() const { return handle_; }
  // The last result code of the handle interface (0 = none).
  int32_t LastError() const { return lastError_; }

 private:
  bool TryOpen(uint16_t number);
  void Close();

  uint16_t portNumber_ = 0;
  int16_t handle_ = -1;
  int32_t lastError_ = 0;
  uint8_t answerArea_[kAnswerArea] = {};
};
