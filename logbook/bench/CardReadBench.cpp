// Reading a full card of eight files through the card layers, against a raw
// loop that sends the same commands the same way. In process (the layers'
// own cost) and through a private pcscd with a vpcd reader (what a user
// waits for). The counters give the commands per card.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "logbook/Cardfunc.h"
#include "logbook/Fbdef.h"
#include "logbook/tests/CardTestSupport.h"
#include "reader/Cardterm.h"
#include "reader/Readerseams.h"
#include "testing/logbookcard/CardImageBuilder.h"
#include "testing/pcsc/PrivatePcscd.h"
#include "testing/pcsc/SimCard.h"
#include "testing/pcsc/VpcdCard.h"

namespace {

// Builds the full card. The sample card has three files; at sizes 3 to 7 the index `size % 3` runs
// 0, 1, 2, 0, 1, so the samples repeat in order up to the eighth file.
std::vector<uint8_t> EightFiles() {
  auto files = mxtest::SampleCardFiles();
  while (files.size() < 8) files.push_back(files[files.size() % 3]);
  return mxtest::JoinFiles(files);
}

// Binds the recorder on the first call and hands out the same one afterwards. Each benchmark calls
// this before its first reading, which reports through the bound interface.
cardtest::UiRecorder& Ui() {
  static cardtest::UiRecorder ui;
  static bool bound = [] {
    ui.Bind();
    return true;
  }();
  (void)bound;
  return ui;
}

// The APDUs one reading sends, in order.
std::vector<std::vector<uint8_t>> Recorded(mxtest::VirtualLogbookCard& card, TCCardTerminal& t) {
  // The file cache is emptied and the counters reset first, so that the log holds one complete
  // reading. The result is a copy, which later exchanges on the card leave alone.
  Cardterm::CardTerminal = &t;
  Cardfunc::ClearFileCache();
  card.ResetCounters();
  Fbdef::ReadAndShowCard();
  Cardterm::CardTerminal = nullptr;
  return card.Log();
}

void SendRaw(TCCardTerminal& t, const std::vector<std::vector<uint8_t>>& apdus) {
  static uint8_t answer[10240];
  for (const auto& a : apdus) {
    // Length and status start at zero for each command and are not evaluated; the answers
    // overwrite one another in the shared buffer.
    uint16_t len = 0, sw = 0;
    t.Transmit(static_cast<uint16_t>(a.size()), &len, &sw, a.data(), answer, sizeof answer);
    benchmark::DoNotOptimize(sw);
  }
}

void BM_ReadCardInProcess(benchmark::State& state) {
  Ui();
  mxtest::VirtualLogbookCard card(0xC806, 0);
  card.SetImage(EightFiles());
  cardtest::CardTerminalDouble t(card);
  t.PollState();
  Cardterm::CardTerminal = &t;
  size_t commands = 0;
  for (auto _ : state) {
    // Inside the timed loop on purpose: with files still cached, later rounds would not send the
    // full set of commands.
    Cardfunc::ClearFileCache();
    // Reset each round, so `commands` ends as the count of one card and not the sum over the
    // iterations.
    card.ResetCounters();
    benchmark::DoNotOptimize(Fbdef::ReadAndShowCard());
    commands = card.Count().commands;
  }
  // `t` is a local object; the global pointer must not outlive it.
  Cardterm::CardTerminal = nullptr;
  state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_ReadCardInProcess);

void BM_RawExchangeInProcess(benchmark::State& state) {
  Ui();
  mxtest::VirtualLogbookCard card(0xC806, 0);
  card.SetImage(EightFiles());
  cardtest::CardTerminalDouble t(card);
  t.PollState();
  // Recorded ahead of the loop, so this reading is not part of the measured time.
  const auto apdus = Recorded(card, t);
  for (auto _ : state) SendRaw(t, apdus);
  state.counters["commands"] = static_cast<double>(apdus.size());
}
BENCHMARK(BM_RawExchangeInProcess);

// The real stack, started once for both measurements.
struct Stack {
  // Members are destroyed in reverse order: the terminal and the virtual card go before the card
  // they use, and the daemon goes last.
  mxtest::PrivatePcscd daemon{{"OMNIKEY CardMan 3x21"}};
  mxtest::VirtualLogbookCard card{0xC806, 0};
  mxtest::SimCardRef<mxtest::VirtualLogbookCard> ref{card};
  std::unique_ptr<mxtest::VpcdCard> vpcd;
  std::unique_ptr<TSmartCardTerminal> terminal;
  std::string error;

  // Stops at the first failure and leaves its text in `error`; an empty `error` means the stack is
  // ready.
  Stack() {
    error = mxtest::PrivatePcscd::Unavailable();
    if (!error.empty() || !daemon.Start(&error)) return;
    card.SetImage(EightFiles());
    vpcd = std::make_unique<mxtest::VpcdCard>(ref, daemon.Port(0));
    // Set before the terminal is built, so that a choice of reader is answered with index 0
    // without asking anyone.
    Readerseams::ChooseReader = [](const std::vector<std::string>&) { return 0; };
    terminal = std::make_unique<TSmartCardTerminal>(0);
    if (!vpcd->Insert()) {
      error = "vpcd did not take the card";
      return;
    }
    // Poll until the terminal has connected the card.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
      const uint16_t s = terminal->PollState();
      // Only the low byte of the state counts: 0x8041 gives 0x41, 'A', while 0x802D gives 0x2D and
      // polling goes on until the 15 seconds are over.
      if ((s & 0xFF) == 'A' && terminal->GetProtocolFlag() == 1) return;
    }
    error = "the card was not connected";
  }
  static Stack& Get() {
    // Built by whichever benchmark asks first; a failed start is kept too, so the second benchmark
    // skips without waiting again.
    static Stack s;
    return s;
  }
};

void BM_ReadCardPcsc(benchmark::State& state) {
  Ui();
  Stack& s = Stack::Get();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    // Leaves before `terminal` is used, which is still null when the daemon did not start.
    return;
  }
  Cardterm::CardTerminal = s.terminal.get();
  size_t commands = 0;
  for (auto _ : state) {
    Cardfunc::ClearFileCache();
    s.card.ResetCounters();
    benchmark::DoNotOptimize(Fbdef::ReadAndShowCard());
    commands = s.card.Count().commands;
  }
  Cardterm::CardTerminal = nullptr;
  state.counters["commands"] = static_cast<double>(commands);
}
// A fixed count of two keeps the library from repeating this slow reading until its minimum time
// is filled.
BENCHMARK(BM_ReadCardPcsc)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_RawExchangePcsc(benchmark::State& state) {
  Ui();
  Stack& s = Stack::Get();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  // Makes one whole reading through the real stack, untimed, and leaves the global terminal null;
  // `SendRaw` gets the terminal directly.
  const auto apdus = Recorded(s.card, *s.terminal);
  for (auto _ : state) SendRaw(*s.terminal, apdus);
  state.counters["commands"] = static_cast<double>(apdus.size());
}
BENCHMARK(BM_RawExchangePcsc)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
