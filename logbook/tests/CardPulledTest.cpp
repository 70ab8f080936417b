// The card is pulled after each command of a reading, of a save with
// emptying and of a write-back, run as the session and the card window run
// them. Three readers: one that shows the removal at once, one that shows
// it a few polls late (as a PC/SC service does until its next look at the
// reader), and a late one whose failed command already says the card is
// gone.
#include <filesystem>
#include <fstream>

#include "logbook/tests/CardFixture.h"

namespace cardpulled_test {

using namespace cardtest;
using mxtest::VirtualLogbookCard;

namespace {

struct Reader {
  const char* name;
  size_t lag;
  bool tells;
};
constexpr Reader kReaders[] = {{"prompt", 0, false}, {"late", 4, false}, {"late, told", 4, true}};
// Saving and writing back read nothing from the card (the reading before
// filled the cache), so what a failed command says does not matter there.
constexpr Reader kWritingReaders[] = {kReaders[0], kReaders[1]};

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  std::vector<uint8_t> b(f ? static_cast<size_t>(f.tellg()) : 0);
  f.seekg(0);
  f.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return b;
}

class CardPulledTest : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    LoadListingLanguage();
    Use(mxtest::SampleCardFiles());
    original = card.Image();
    dir = TempDir() + "/pulled";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }

  // The card goes out (seen by the session) and comes back whole; the
  // next card check reads it.
  void Reinsert(const Reader& r) {
    term->removalLag = 0;
    card.ResetCounters();  // the card's command log would grow with every run
    card.Remove();
    Cardfunc::CheckCardState();
    card.SetImage(original);
    card.Insert();
    term->removalLag = r.lag;
    term->transmitTellsRemoval = r.tells;
  }
  // Reinserted and read by the session, as before a click in the card window.
  void ReadInserted(const Reader& r) {
    Reinsert(r);
    Cardfunc::CheckCardState();
    ASSERT_EQ(ui.list.size(), 18u) << r.name;
    ui.calls.clear();
  }

  // The session's reading of an inserted card; true when it was listed.
  bool Reading() {
    Cardfunc::CheckCardState();
    return !ui.list.empty();
  }
  // The card window's save button with "delete after saving" ticked.
  bool SaveAndEmpty(const std::string& path) {
    std::filesystem::remove(path);
    ui.dialogAnswers = {path};
    Cardfunc::OperationGuard guard;
    if (!Fbdef::SaveCardToFile()) return false;
    bool emptied;
    {
      TFahrtenbuchDaten d;
      emptied = d.EraseCardData();
    }
    return Fbdef::ReadAndShowCard() && emptied;
  }
  // The card window's write-back button.
  bool WriteBack(const std::string& path) {
    ui.dialogAnswers = {path};
    Cardfunc::OperationGuard guard;
    const bool written = Fbdef::LoadFileToCard();
    return Fbdef::ReadAndShowCard() && written;
  }

  // What every pull must give: no success, no listing, the windows hidden,
  // a message, and never a read error for a card that went away.
  void ExpectPulledEnd(bool success, const std::string& what) {
    EXPECT_FALSE(success) << what;
    EXPECT_TRUE(ui.list.empty()) << what;
    EXPECT_FALSE(ui.cardWindow) << what;
    EXPECT_FALSE(ui.busy) << what;
    EXPECT_FALSE(ui.CallsStarting("Message 0 16 ").empty()) << what;
    EXPECT_FALSE(ui.Called("Message 0 16 544")) << what;
  }

  std::vector<uint8_t> original;
  std::string dir;
};

TEST_F(CardPulledTest, Reading) {
  for (const Reader& r : kReaders) {
    Reinsert(r);
    card.ResetCounters();
    ASSERT_TRUE(Reading()) << r.name;
    const size_t commands = card.Count().commands;
    ASSERT_GT(commands, 200u);
    for (size_t k = 1; k < commands; ++k) {
      const std::string what = std::string(r.name) + ", pulled after command " + std::to_string(k);
      Reinsert(r);
      ui.calls.clear();
      card.RemoveAfter(k);
      ExpectPulledEnd(Reading(), what);
      // One report, the removal; no retry of a card that went away.
      EXPECT_EQ(ui.CallsStarting("Message"), std::vector<std::string>{"Message 0 16 320"}) << what;
      EXPECT_TRUE(ui.CallsStarting("ShowCardError").empty()) << what;
      EXPECT_EQ(ui.CallsStarting("ShowCardWindow").size(), 1u) << what;
    }
  }
}

TEST_F(CardPulledTest, SaveWithEmptying) {
  const std::string path = dir + "/saved.CHI";
  for (const Reader& r : kWritingReaders) {
    ReadInserted(r);
    card.ResetCounters();
    ASSERT_TRUE(SaveAndEmpty(path)) << r.name;
    const size_t commands = card.Count().commands;
    ASSERT_GT(commands, 200u);
    for (size_t k = 1; k < commands; ++k) {
      const std::string what = std::string(r.name) + ", pulled after command " + std::to_string(k);
      ReadInserted(r);
      card.RemoveAfter(k);
      ExpectPulledEnd(SaveAndEmpty(path), what);
      // The card changed only with its complete card file on the disk.
      if (card.Image() != original) {
        EXPECT_EQ(ReadFileBytes(path), original) << what;
      }
    }
  }
}

TEST_F(CardPulledTest, WriteBack) {
  const std::string path = dir + "/blank.CHI";
  const std::vector<uint8_t> blank = mxtest::JoinFiles(
      {VirtualLogbookCard::FreshFile(), VirtualLogbookCard::FreshFile(), VirtualLogbookCard::FreshFile()});
  {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(blank.data()), static_cast<std::streamsize>(blank.size()));
  }
  for (const Reader& r : kWritingReaders) {
    ReadInserted(r);
    card.ResetCounters();
    ASSERT_TRUE(WriteBack(path)) << r.name;
    ASSERT_EQ(card.Image(), blank);
    const size_t commands = card.Count().commands;
    ASSERT_GT(commands, 200u);
    for (size_t k = 1; k < commands; ++k) {
      const std::string what = std::string(r.name) + ", pulled after command " + std::to_string(k);
      ReadInserted(r);
      card.RemoveAfter(k);
      ExpectPulledEnd(WriteBack(path), what);
    }
  }
}

}  // namespace

}  // namespace cardpulled_test
