// The windows as the card layers see them. The program binds this table to
// its forms (message box, status, busy and card windows, card-file dialogs,
// cursor); native tests bind a recording double. Every entry has a harmless
// default, so an unbound entry does nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "appcore/Translator.h"

namespace Cardui {

// Screen cursors the card layers set.
constexpr int kCursorDefault = 0;
constexpr int kCursorHourglass = -11;

// Buttons of the card window the data model switches.
enum class CardButton { WriteToFile, WriteToChi, DeleteData };

struct LocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

struct TCardUi {
  // Message service: caption id, flags, text id (a format), arguments;
  // returns the pressed button (1 OK .. 7 No).
  std::function<int(int captionId, unsigned flags, int textId,
                    const std::vector<Translator::FmtArg>& args)>
      MessageById;
  // Status window.
  std::function<void(const std::string& text)> ShowCardError;
  std::function<void(int id)> ShowCardErrorById;
  std::function<void(int id)> ShowCardWaitById;
  std::function<void(bool alsoCardWindow)> HideCardStatus;
  // Card window.
  std::function<void(const std::string& text)> ShowCardWindow;
  std::function<void()> ListClear;
  std::function<void(const std::string& line)> ListAdd;
  std::function<void(CardButton, bool enabled)> SetButtonEnabled;
  std::function<void(CardButton, bool visible)> SetButtonVisible;
  // Busy window around card access (placed on the card window).
  std::function<void(bool shown)> ShowBusy;
  std::function<void(int cursor)> SetCursor;
  // Card-file dialogs: filter and proposed name in, chosen name out;
  // false when cancelled.
  std::function<bool(const std::string& filter, std::string& fileName)> SaveDialog;
  std::function<bool(const std::string& filter, std::string& fileName)> OpenDialog;
  // Clock for proposed file names; debugger trace lines.
  std::function<LocalTime()> Now;
  std::function<void(const std::string& line)> DebugTrace;
};

// The bound table; Bind replaces it (entries left empty get the defaults).
TCardUi& Ui();
void Bind(const TCardUi& ui);
void Unbind();

// Calls through the table.
int MessageById(int captionId, unsigned flags, int textId,
                const std::vector<Translator::FmtArg>& args = {});
void ShowCardError(const std::string& text);
void ShowCardErrorById(int id);
void ShowCardWaitById(int id);
void HideCardStatus(bool alsoCardWindow);
void ShowCardWindow(const std::string& text);
void ListClear();
void ListAdd(const std::string& line);
void SetButtonEnabled(CardButton b, bool enabled);
void SetButtonVisible(CardButton b, bool visible);
void ShowBusy(bool shown);
void SetCursor(int cursor);
bool SaveDialog(const std::string& filter, std::string& fileName);
bool OpenDialog(const std::string& filter, std::string& fileName);
LocalTime Now();
void DebugTrace(const std::string& line);

}  // namespace Cardui
