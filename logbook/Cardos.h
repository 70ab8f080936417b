// ISO 7816-4 commands to the logbook card: card OS check, SELECT by path,
// READ and UPDATE BINARY in chunks of at most 112 bytes.
// Results: 0 success, 1 transmission failed, 2 unexpected answer.
#pragma once

#include <cstdint>
#include <string>

namespace Cardos {

constexpr int kOk = 0;
constexpr int kTransmitFailed = 1;
constexpr int kBadAnswer = 2;
constexpr uint16_t kLogbookFileSize = 7768;
constexpr uint8_t kMaxChunk = 112;
constexpr size_t kAnswerBufferSize = 146;

struct CardOsState {
  uint16_t version = 0xFFFF;
  uint8_t lifeCycle = 0xFF;
  uint16_t statusWord = 0;
  uint16_t availableSize = 0;
  uint16_t selectedSize = 0;
  uint16_t selectedId = 0;
  uint32_t filesCreated = 0;
  uint16_t answerLength = 0;
  uint8_t answer[kAnswerBufferSize] = {};
};

extern CardOsState State;

int c_open_appl(uint16_t fileId);
int c_check_card(uint16_t fileId);
void c_get_version();
void c_get_lifecycle();
int c_select_file(uint16_t fileId);
uint16_t c_file_size(uint16_t fileId);
int c_read_binary(uint16_t offset, uint8_t* buffer, uint8_t length);
int c_update_binary(uint16_t offset, const uint8_t* data, uint8_t length);
int c_read_file(uint16_t fileId, uint16_t offset, uint8_t* buffer, uint16_t length);
int c_write_file(uint16_t fileId, uint16_t offset, const uint8_t* data, uint16_t length);
// Text of a result code; `text` receives at most `size` bytes with the NUL.
void c_error_text(uint16_t code, char* text, size_t size);
std::string c_error_text(uint16_t code);
// The last command was not transmitted (card gone or mute): tells a card
// that went away from one that answered wrongly.
bool LastExchangeFailed();
// Personalisation of a blank card (creates the logbook files).
int c_format_card();

}  // namespace Cardos
