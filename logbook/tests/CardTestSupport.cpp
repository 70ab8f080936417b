/*
 * Test doubles for the card terminal and the UI, with helpers that load a small language file from
 * a temporary folder. The terminal double turns the virtual card's presence into poll states and
 * hands commands to the card only while its protocol flag is 1. Polling sets that flag, so a test
 * has to poll before it transmits. The recorder's callbacks, once bound, keep call strings and
 * window flags for the test to check, and take their message and dialog answers from queues filled
 * beforehand.
 */
#include "logbook/tests/CardTestSupport.h"

#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "appcore/Translator.h"
#include "tools/langc/LangCompiler.h"

namespace cardtest {

uint16_t CardTerminalDouble::PollState() {
  ++polls;
  // Scripted states go first and are returned as they stand, without looking at the card or
  // resetting it. 0x8041, 'A' with the change bit, sets the protocol flag as a found card would.
  if (!scripted.empty()) {
    const uint16_t s = scripted.front();
    scripted.pop_front();
    if ((s & 0xFF) == 'A' && (s & 0x8000)) protocolFlag_ = connectProtocol;
    // 0xFFFF leaves last_ alone, so the next unscripted poll still compares with the state before
    // it.
    if (s != 0xFFFF) last_ = static_cast<uint8_t>(s & 0xFF);
    return s;
  }
  bool present = card_.Present();
  if (present) {
    lagged_ = 0;
  } else if (last_ == 'A' && lagged_ < removalLag) {
    // With removalLag 4, the first four polls after a removal still give 'A' and the fifth gives
    // '-' with 0x8000 set. Until then the protocol flag stays, so Transmit still reaches Exchange
    // with the card gone.
    ++lagged_;
    present = true;
  }
  const uint8_t now = present ? 'A' : '-';
  uint16_t s = now;
  if (now != last_) {
    s |= 0x8000;
    protocolFlag_ = now == 'A' ? connectProtocol : -1;
    if (now == 'A') card_.Reset();
  }
  last_ = now;
  return s;
}

bool CardTerminalDouble::Transmit(uint16_t commandLength, uint16_t* answerLength, uint16_t* sw,
                                  const uint8_t* command, uint8_t* answer, uint16_t answerSize) {
  ++transmits;
  transmitFoundNoCard_ = false;
  // Without protocol 1 the call fails before the card sees the command, and the output parameters
  // keep their old values.
  if (protocolFlag_ != 1) return false;
  *answerLength = 0;
  const auto a = card_.Exchange(command, commandLength);
  if (a.empty() && !card_.Present()) transmitFoundNoCard_ = transmitTellsRemoval;
  // The size is checked against 2 first because the unsigned subtraction would wrap. The last two
  // bytes are the status word, high byte first: 0x90 0x00 gives 0x9000. An answer too long for the
  // buffer fails whole instead of being cut.
  if (a.size() < 2 || a.size() - 2 > answerSize) return false;
  *sw = static_cast<uint16_t>((a[a.size() - 2] << 8) | a.back());
  *answerLength = static_cast<uint16_t>(a.size() - 2);
  std::memcpy(answer, a.data(), a.size() - 2);
  return true;
}

namespace {

std::string ButtonName(Cardui::CardButton b) {
  switch (b) {
    case Cardui::CardButton::WriteToFile: return "WriteToFile";
    case Cardui::CardButton::WriteToChi: return "WriteToChi";
    default: return "DeleteData";
  }
}

}  // namespace

// The callbacks hold this recorder's address, so it must outlive the binding; the fixture unbinds
// in TearDown.
void UiRecorder::Bind() {
  Cardui::TCardUi ui;
  ui.MessageById = [this](int caption, unsigned flags, int id,
                          const std::vector<Translator::FmtArg>& args) {
    std::string c = "Message " + std::to_string(caption) + " " + std::to_string(flags) + " " +
                    std::to_string(id);
    for (const auto& a : args) c += " " + (a.kind == Translator::FmtArg::Kind::Text ? a.text : std::to_string(a.bits));
    calls.push_back(c);
    // With no answer queued, the message returns 1.
    if (messageAnswers.empty()) return 1;
    const int r = messageAnswers.front();
    messageAnswers.pop_front();
    return r;
  };
  ui.ShowCardError = [this](const std::string& t) {
    statusWindow = true;
    calls.push_back("ShowCardError " + t);
  };
  ui.ShowCardErrorById = [this](int id) {
    statusWindow = true;
    calls.push_back("ShowCardErrorById " + std::to_string(id));
  };
  ui.ShowCardWaitById = [this](int id) {
    statusWindow = true;
    calls.push_back("ShowCardWaitById " + std::to_string(id));
  };
  ui.HideCardStatus = [this](bool all) {
    statusWindow = false;
    if (all) cardWindow = false;
    calls.push_back(std::string("HideCardStatus ") + (all ? "1" : "0"));
  };
  ui.ShowCardWindow = [this](const std::string&) {
    cardWindow = true;
    calls.push_back("ShowCardWindow");
  };
  // List changes are kept out of calls, so a test can clear calls and still see the listed lines.
  ui.ListClear = [this] { list.clear(); };
  ui.ListAdd = [this](const std::string& l) { list.push_back(l); };
  ui.SetButtonEnabled = [this](Cardui::CardButton b, bool e) {
    enabled[b] = e;
    calls.push_back("Enable " + ButtonName(b) + (e ? " 1" : " 0"));
  };
  ui.SetButtonVisible = [this](Cardui::CardButton b, bool v) { visible[b] = v; };
  ui.ShowBusy = [this](bool s) { busy = s; };
  ui.SetCursor = [this](int c) { cursor = c; };
  auto dialog = [this](const std::string& filter, std::string& name) {
    // The name is logged as the caller proposed it, before an answer replaces it. An empty queue
    // or an empty answer counts as cancelled.
    calls.push_back("Dialog " + filter + " " + name);
    if (dialogAnswers.empty()) return false;
    name = dialogAnswers.front();
    dialogAnswers.pop_front();
    return !name.empty();
  };
  ui.SaveDialog = dialog;
  ui.OpenDialog = dialog;
  ui.Now = [this] { return now; };
  ui.DebugTrace = [](const std::string&) {};
  Cardui::Bind(ui);
}

// Matches at the start of the string only, so "ShowCardError" also finds the ShowCardErrorById
// calls.
std::vector<std::string> UiRecorder::CallsStarting(const std::string& prefix) const {
  std::vector<std::string> r;
  for (const auto& c : calls)
    if (c.rfind(prefix, 0) == 0) r.push_back(c);
  return r;
}

// Needs the whole string, including any message arguments appended to it.
bool UiRecorder::Called(const std::string& call) const {
  for (const auto& c : calls)
    if (c == call) return true;
  return false;
}

// Each call overwrites the same test.DIM, which must be closed before LoadLanguage reads it.
void LoadTestLanguage(const std::vector<std::pair<std::string, std::string>>& texts) {
  const auto bytes = Langc::BuildLanguageFile(texts);
  const std::string path = TempDir() + "/test.DIM";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  Translator::SetExePath(TempDir() + "/test.exe");
  Translator::SetSystemLanguageId(0x0419);  // a language without a file: DIM
  Translator::Translator.Release();
  Translator::Translator.LoadLanguage("");
}

void UnloadLanguage() { Translator::Translator.Release(); }

void LoadListingLanguage() {
  LoadTestLanguage({
      {"MRC_Msg0", "%u: "},
      {"MRC_Msg1", "trip block"},
      {"MRC_Msg2", "saved"},
      {"MRC_Msg3", "saved with entries"},
      {"MRC_Msg4", "saved (other)"},
      {"MRC_Msg5", "closed"},
      {"MRC_Msg6", "closed (1)"},
      {"MRC_Msg7", "closed (other)"},
      {"MRC_Msg8", "opened"},
      {"MRC_Msg9", "opened (1)"},
      {"MRC_Msg10", "opened (other)"},
      {"MRC_Msg11", "parameters"},
      {"MRC_Msg12", "parameters (1)"},
      {"MRC_Msg13", "parameters (other)"},
      {"MRC_Msg211", "parameters 2"},
      {"MRC_Msg212", "parameters 2 (1)"},
      {"MRC_Msg213", "parameters 2 (other)"},
      {"MRC_Msg20", "Driver: %s"},
      {"MRC_Msg21", "No driver"},
      {"MRC_Msg22", "The card is full"},
      {"MRC_Msg23", "The card is not full"},
      {"MRC_Msg24", "The logbook is empty"},
      {"MRC_Msgzerf", "Certified"},
      {"MRC_Msgnzerf", "Not certified"},
      {"MRC_ChiDatStr", "Card files "},
  });
}

std::string TempDir() {
  // The folder is created on the first call only; the process id in its name keeps test processes
  // running side by side apart.
  static std::string dir;
  if (dir.empty()) {
    auto p = std::filesystem::temp_directory_path() /
             ("mx_logbook_" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(p);
    dir = p.string();
  }
  return dir;
}

}  // namespace cardtest
