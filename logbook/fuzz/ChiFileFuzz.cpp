// Card files (".CHI") from the fuzzer written back onto a card of two files:
// whatever the file holds, only a file that reads back as a sound card may
// reach the card.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "logbook/Cardfunc.h"
#include "logbook/Fbdef.h"
#include "logbook/tests/CardTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cardtest::UiRecorder* ui = [] {
    auto* r = new cardtest::UiRecorder();
    r->Bind();
    return r;
  }();
  static const std::string path = cardtest::TempDir() + "/fuzz.CHI";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  mxtest::VirtualLogbookCard card(0xC806, 2);
  const auto before = card.Image();
  auto* term = new cardtest::CardTerminalDouble(card);
  Cardterm::CardTerminal = term;
  term->PollState();
  Cardfunc::ClearFileCache();
  ui->calls.clear();
  ui->dialogAnswers = {path, ""};
  const bool written = Fbdef::LoadFileToCard();
  if (!written && card.Image() != before) std::abort();  // refused, yet written
  // A file is written only when it passes the checks of a reading.
  if (written && !Fbdef::ReadAndShowCard()) std::abort();
  delete Cardterm::CardTerminal;
  Cardterm::CardTerminal = nullptr;
  return 0;
}
