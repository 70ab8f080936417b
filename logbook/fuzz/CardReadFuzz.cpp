// Card images from the fuzzer through the command layer, the session's read
// cache, the header checks, the record walk and the record views.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "logbook/Cardfunc.h"
#include "logbook/Fbdef.h"
#include "logbook/tests/CardTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cardtest::UiRecorder* ui = [] {
    auto* r = new cardtest::UiRecorder();
    r->Bind();
    return r;
  }();
  ui->calls.clear();
  ui->list.clear();
  if (size > 2 * 7768) size = 2 * 7768;
  // The first byte picks the card OS version; the rest is the image.
  const uint16_t versions[] = {0xC806, 0xC80B, 0xC002};
  const uint16_t version = size > 0 ? versions[data[0] % 3] : 0xC806;
  std::vector<uint8_t> image(size > 0 ? data + 1 : data, data + size);
  const size_t files = (image.size() + 7767) / 7768;
  image.resize(files * 7768, 0);
  mxtest::VirtualLogbookCard card(version, 0);
  card.SetImage(image);
  auto* term = new cardtest::CardTerminalDouble(card);
  Cardterm::CardTerminal = term;
  term->PollState();
  Cardfunc::ClearFileCache();
  Fbdef::ReadAndShowCard();
  delete Cardterm::CardTerminal;
  Cardterm::CardTerminal = nullptr;
  return 0;
}
