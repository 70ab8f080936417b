/*
 * Sends the card layers' window, dialog, clock and trace calls through one shared table of
 * std::function entries. The table starts out with do-nothing defaults, apart from a real clock
 * and trace; Bind overwrites it entry by entry and Unbind puts the defaults back. The free
 * functions at the end look the table up anew on each call, so a new binding takes effect at once.
 * No lock guards the table, so binding must not overlap calls from another thread.
 */
#include "logbook/CardUi.h"

#include <ctime>

#ifdef _WIN32
#include "classlib/rtl/Win32.h"
#endif

namespace Cardui {

namespace {

// struct tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes year
// 2024, month 1.
LocalTime SystemNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
#ifdef _WIN32
  // The Windows function takes the result first and the time second, the reverse of localtime_r.
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void SystemTrace(const std::string& line) {
#ifdef _WIN32
  OutputDebugStringA(line.c_str());
#else
  (void)line;
#endif
}

// Each entry needs a callable, because calling an empty std::function throws
// std::bad_function_call.
TCardUi Defaults() {
  TCardUi d;
  // 1 is the OK button, so an unbound question counts as confirmed.
  d.MessageById = [](int, unsigned, int, const std::vector<Translator::FmtArg>&) { return 1; };
  d.ShowCardError = [](const std::string&) {};
  d.ShowCardErrorById = [](int) {};
  d.ShowCardWaitById = [](int) {};
  d.HideCardStatus = [](bool) {};
  d.ShowCardWindow = [](const std::string&) {};
  d.ListClear = [] {};
  d.ListAdd = [](const std::string&) {};
  d.SetButtonEnabled = [](CardButton, bool) {};
  d.SetButtonVisible = [](CardButton, bool) {};
  d.ShowBusy = [](bool) {};
  d.SetCursor = [](int) {};
  d.SaveDialog = [](const std::string&, std::string&) { return false; };
  d.OpenDialog = [](const std::string&, std::string&) { return false; };
  d.Now = SystemNow;
  d.DebugTrace = SystemTrace;
  return d;
}

template <class F>
void Fill(F& target, const F& given, const F& def) {
  target = given ? given : def;
}

}  // namespace

TCardUi& Ui() {
  static TCardUi ui = Defaults();
  return ui;
}

// An entry left empty in u goes back to its default, not to what an earlier Bind set. A field
// added to TCardUi needs its own line here, or it keeps its old value.
void Bind(const TCardUi& u) {
  const TCardUi d = Defaults();
  TCardUi& t = Ui();
  Fill(t.MessageById, u.MessageById, d.MessageById);
  Fill(t.ShowCardError, u.ShowCardError, d.ShowCardError);
  Fill(t.ShowCardErrorById, u.ShowCardErrorById, d.ShowCardErrorById);
  Fill(t.ShowCardWaitById, u.ShowCardWaitById, d.ShowCardWaitById);
  Fill(t.HideCardStatus, u.HideCardStatus, d.HideCardStatus);
  Fill(t.ShowCardWindow, u.ShowCardWindow, d.ShowCardWindow);
  Fill(t.ListClear, u.ListClear, d.ListClear);
  Fill(t.ListAdd, u.ListAdd, d.ListAdd);
  Fill(t.SetButtonEnabled, u.SetButtonEnabled, d.SetButtonEnabled);
  Fill(t.SetButtonVisible, u.SetButtonVisible, d.SetButtonVisible);
  Fill(t.ShowBusy, u.ShowBusy, d.ShowBusy);
  Fill(t.SetCursor, u.SetCursor, d.SetCursor);
  Fill(t.SaveDialog, u.SaveDialog, d.SaveDialog);
  Fill(t.OpenDialog, u.OpenDialog, d.OpenDialog);
  Fill(t.Now, u.Now, d.Now);
  Fill(t.DebugTrace, u.DebugTrace, d.DebugTrace);
}

// Drops the bound functions with what they captured; call it before objects they refer to are
// destroyed.
void Unbind() { Ui() = Defaults(); }

int MessageById(int captionId, unsigned flags, int textId,
                const std::vector<Translator::FmtArg>& args) {
  return Ui().MessageById(captionId, flags, textId, args);
}
void ShowCardError(const std::string& text) { Ui().ShowCardError(text); }
void ShowCardErrorById(int id) { Ui().ShowCardErrorById(id); }
void ShowCardWaitById(int id) { Ui().ShowCardWaitById(id); }
void HideCardStatus(bool all) { Ui().HideCardStatus(all); }
void ShowCardWindow(const std::string& text) { Ui().ShowCardWindow(text); }
void ListClear() { Ui().ListClear(); }
void ListAdd(const std::string& line) { Ui().ListAdd(line); }
void SetButtonEnabled(CardButton b, bool e) { Ui().SetButtonEnabled(b, e); }
void SetButtonVisible(CardButton b, bool v) { Ui().SetButtonVisible(b, v); }
void ShowBusy(bool shown) { Ui().ShowBusy(shown); }
void SetCursor(int cursor) { Ui().SetCursor(cursor); }
bool SaveDialog(const std::string& filter, std::string& name) { return Ui().SaveDialog(filter, name); }
bool OpenDialog(const std::string& filter, std::string& name) { return Ui().OpenDialog(filter, name); }
LocalTime Now() { return Ui().Now(); }
void DebugTrace(const std::string& line) { Ui().DebugTrace(line); }

}  // namespace Cardui
