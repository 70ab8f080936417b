// The card layers over the real PC/SC stack: a private pcscd, a vpcd reader
// and the virtual logbook card served to it, read by the PC/SC terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "logbook/Cardfunc.h"
#include "logbook/Fbdef.h"
#include "logbook/tests/CardTestSupport.h"
#include "reader/Cardterm.h"
#include "reader/Readerseams.h"
#include "testing/logbookcard/CardImageBuilder.h"
#include "testing/pcsc/PcscStack.h"
#include "testing/pcsc/SimCard.h"
#include "testing/pcsc/VpcdCard.h"

namespace cardlive_test {

using namespace cardtest;

namespace {

class CardLiveTest : public pcscstack::LiveTest {
 protected:
  void SetUp() override {
    LiveTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Readerseams::ChooseReader = [](const std::vector<std::string>&) { return 0; };
    // The ports are known once the daemon is prepared.
    vpcd = std::make_unique<mxtest::VpcdCard>(ref, Port());
    ui.Bind();
    LoadListingLanguage();
    card.SetImage(mxtest::JoinFiles(mxtest::SampleCardFiles()));
    Cardfunc::ClearFileCache();
    Fbdef::anzfiles = 0;
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& c : ui.calls) std::printf("ui: %s\n", c.c_str());
    if (vpcd) vpcd->Remove();
    delete Cardterm::CardTerminal;
    Cardterm::CardTerminal = nullptr;
    Readerseams::ChooseReader = &Readerseams::DefaultChooseReader;
    Cardui::Unbind();
    UnloadLanguage();
  }
  // Polls as the main window's timer does until `done` holds.
  template <class Done>
  bool PollUntil(Done done, int timeoutMs = 15000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      if (Cardterm::CardTerminal == nullptr) return false;
      Cardfunc::CheckCardState();
      if (done()) return true;
    }
    return false;
  }
  // A terminal that has seen the empty slot, then the card inserted.
  void InsertCard() {
    pcscstack::WaitForState(Reader(), Pcscbind::ScardStateEmpty);
    Cardterm::CardTerminal = new TSmartCardTerminal(0);
    ASSERT_TRUE(Cardterm::CardTerminal->IsReady());
    ASSERT_TRUE(PollUntil([&] { return ui.Called("HideCardStatus 1"); }));
    ui.calls.clear();
    LiveTest::InsertCard(*vpcd);
  }

  mxtest::VirtualLogbookCard card{0xC806, 0};
  mxtest::SimCardRef<mxtest::VirtualLogbookCard> ref{card};
  std::unique_ptr<mxtest::VpcdCard> vpcd;
  UiRecorder ui;
};

const std::vector<std::string>& SampleListing() {
  static const std::vector<std::string> lines = {
      "Driver: 4711",           "The card is not full", "Certified",
      std::string(50, '-'),     "100001: parameters",   "100002: parameters 2 (1)",
      "100003: opened",         "5550001: trip block",  "100004: saved with entries",
      "5550001: trip block",    "100005: closed (1)",   "100006: saved (other)",
      "200001: opened (1)",     "5550002: trip block",  "200002: saved",
      "200003: parameters (1)", "200004: parameters 2", "200005: closed"};
  return lines;
}

TEST_F(CardLiveTest, InsertedCardIsListedWithTheFewestCommands) {
  InsertCard();
  ASSERT_TRUE(PollUntil([&] { return !ui.list.empty(); })) << ui.calls.size();
  EXPECT_EQ(ui.list, SampleListing());
  EXPECT_TRUE(ui.cardWindow);
  EXPECT_FALSE(ui.statusWindow);
  EXPECT_FALSE(ui.busy);
  // Per file: two GET DATA, SELECT for the check, SELECT for the size,
  // SELECT and 70 READ BINARY; the fourth file ends the list after three.
  EXPECT_EQ(card.Count().commands, 3u * 75 + 3);
  EXPECT_EQ(card.Count().readBinary, 3u * 70);
}

TEST_F(CardLiveTest, SaveEmptyAndWriteBack) {
  const auto original = card.Image();
  InsertCard();
  ASSERT_TRUE(PollUntil([&] { return !ui.list.empty(); }));
  const std::string dir = TempDir() + "/live";
  std::filesystem::create_directories(dir);
  ui.dialogAnswers = {dir + "/saved"};
  ASSERT_TRUE(Fbdef::SaveCardToFile());
  std::ifstream f(dir + "/saved.CHI", std::ios::binary);
  const std::vector<uint8_t> saved{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  EXPECT_EQ(saved, original);

  {
    TFahrtenbuchDaten d;
    ASSERT_TRUE(d.EraseCardData());
  }
  for (uint16_t id = 0x0101; id <= 0x0103; ++id) {
    EXPECT_EQ(mxtest::GetBe16(card.File(id), 10), 28) << id;
    EXPECT_EQ(mxtest::GetBe32(card.File(id), 4), 4711u) << id;
  }
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
  EXPECT_EQ(ui.list.back(), "The logbook is empty");

  ui.dialogAnswers = {dir + "/saved.CHI"};
  ASSERT_TRUE(Fbdef::LoadFileToCard());
  EXPECT_EQ(card.Image(), original);
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
  EXPECT_EQ(ui.list, SampleListing());
}

TEST_F(CardLiveTest, CardPulledWhileItIsRead) {
  card.RemoveAfter(100);
  InsertCard();
  ASSERT_TRUE(PollUntil([&] { return ui.Called("Message 0 16 320"); }));
  EXPECT_FALSE(ui.cardWindow);
  EXPECT_FALSE(ui.busy);
  EXPECT_NE(Cardterm::CardTerminal, nullptr);  // the reader itself is fine
}

// Pulled at the second selection of the first and of the third file: one
// report of the removal each time, also once the service has seen the slot
// empty.
TEST_F(CardLiveTest, CardPulledAtOtherStepsIsReportedOnce) {
  for (size_t n : {3u, 153u}) {
    card.Insert();
    card.RemoveAfter(n);
    InsertCard();
    ASSERT_TRUE(PollUntil([&] { return ui.Called("Message 0 16 320"); })) << n;
    pcscstack::WaitForState(Reader(), Pcscbind::ScardStateEmpty);
    for (int i = 0; i < 3; ++i) Cardfunc::CheckCardState();
    EXPECT_EQ(ui.CallsStarting("Message"), std::vector<std::string>{"Message 0 16 320"}) << n;
    EXPECT_FALSE(ui.cardWindow) << n;
    EXPECT_FALSE(ui.busy) << n;
    EXPECT_TRUE(ui.list.empty()) << n;
    vpcd->Remove();
    delete Cardterm::CardTerminal;
    Cardterm::CardTerminal = nullptr;
  }
}

TEST_F(CardLiveTest, MuteCardIsReported) {
  vpcd->SetMuteAfterPowerOn(true);
  InsertCard();
  ASSERT_TRUE(PollUntil([&] { return ui.Called("ShowCardErrorById 326"); }));
  EXPECT_TRUE(ui.list.empty());
}

TEST_F(CardLiveTest, ForeignCardIsNamed) {
  card.SetVersion(0xC123);
  InsertCard();
  ASSERT_TRUE(PollUntil([&] { return ui.Called("ShowCardErrorById 357"); }));
  EXPECT_TRUE(ui.list.empty());
  EXPECT_FALSE(ui.busy);
}

}  // namespace

}  // namespace cardlive_test
