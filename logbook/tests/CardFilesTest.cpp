#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include "classlib/rtl/Win32.h"
#else
#include <sys/resource.h>

#include <csignal>
#endif

#include "classlib/rtl/FileSystem.h"
#include "logbook/tests/CardFixture.h"

namespace cardfiles_test {

using namespace cardtest;
using mxtest::CardFileBuilder;
using mxtest::VirtualLogbookCard;

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class CardFilesTest : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    LoadListingLanguage();
    dir = TempDir() + "/chi_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Read-only files an earlier run left (Windows refuses to remove them).
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Use(mxtest::SampleCardFiles());
    Connect();
  }
  std::string dir;
};

TEST_F(CardFilesTest, NamesAndFilter) {
  EXPECT_EQ(Fbdef::ProposedFileName(), "240305070809_");
  EXPECT_EQ(Fbdef::ChiPath("C:\\data\\data.bin"), "C:\\data\\data.CHI");
  EXPECT_EQ(Fbdef::ChiPath("/tmp/x/240305070809_"), "/tmp/x/240305070809_.CHI");
  EXPECT_EQ(Fbdef::ChiPath("/tmp/a.b/name"), "/tmp/a.b/name.CHI");
  EXPECT_EQ(Fbdef::ChiFilter(), "Card files (*.CHI)|*.CHI");
}

TEST_F(CardFilesTest, SaveEmptyAndWriteBackRoundTrip) {
  const auto original = card.Image();
  ASSERT_TRUE(Fbdef::ReadAndShowCard());

  ui.dialogAnswers = {dir + "/card.bin"};
  ASSERT_TRUE(Fbdef::SaveCardToFile());
  EXPECT_TRUE(ui.Called("Dialog Card files (*.CHI)|*.CHI 240305070809_"));
  const auto saved = ReadBytes(dir + "/card.CHI");
  EXPECT_EQ(saved.size(), 23304u);
  EXPECT_EQ(saved, original);

  {
    TFahrtenbuchDaten d;
    ASSERT_TRUE(d.EraseCardData());
  }
  EXPECT_FALSE(ui.busy);
  const auto kept = original;  // header of file 0x0101: driver 4711, flag byte 1
  for (uint16_t id = 0x0101; id <= 0x0103; ++id) {
    const auto& f = card.File(id);
    EXPECT_EQ(mxtest::GetBe32(f, 4), 4711u) << id;
    EXPECT_EQ(f[16], 1) << id;
    EXPECT_EQ(mxtest::GetBe16(f, 10), 28) << id;
    EXPECT_EQ(mxtest::GetBe16(f, 12), 0) << id;
    EXPECT_EQ(mxtest::GetBe16(f, 0), mxtest::ByteSum(f, 2, 28)) << id;
    EXPECT_EQ(std::count(f.begin() + 28, f.end(), 0), 7740) << id;
  }
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
  EXPECT_EQ(ui.list.back(), "The logbook is empty");

  ui.dialogAnswers = {dir + "/card.CHI"};
  ASSERT_TRUE(Fbdef::LoadFileToCard());
  EXPECT_EQ(card.Image(), original);
  EXPECT_FALSE(ui.busy);
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
  EXPECT_EQ(ui.list.size(), 18u);
}

TEST_F(CardFilesTest, ClearCardWritesTheFreshHeader) {
  ASSERT_TRUE(Fbdef::ClearCard());
  const std::vector<uint8_t> fresh = VirtualLogbookCard::FreshFile();
  for (uint16_t id = 0x0101; id <= 0x0103; ++id) EXPECT_EQ(card.File(id), fresh) << id;
}

TEST_F(CardFilesTest, OverwriteNeedsYes) {
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
  WriteBytes(dir + "/old.CHI", {1, 2, 3});
  ui.dialogAnswers = {dir + "/old.CHI", ""};
  ui.messageAnswers = {7};  // No
  EXPECT_FALSE(Fbdef::SaveCardToFile());
  EXPECT_TRUE(ui.Called("Message 0 292 1405 " + dir + "/old.CHI"));
  EXPECT_EQ(ReadBytes(dir + "/old.CHI").size(), 3u);
  ui.dialogAnswers = {dir + "/old.CHI"};
  ui.messageAnswers = {6};  // Yes
  EXPECT_TRUE(Fbdef::SaveCardToFile());
  EXPECT_EQ(ReadBytes(dir + "/old.CHI"), card.Image());
}

TEST_F(CardFilesTest, UnwritableTargetIsReportedAndAskedAgain) {
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
  ui.dialogAnswers = {dir + "/no/such/dir/x.CHI", ""};
  EXPECT_FALSE(Fbdef::SaveCardToFile());
  EXPECT_TRUE(ui.Called("Message 0 16 251 " + dir + "/no/such/dir/x.CHI"));
}

TEST_F(CardFilesTest, SavingACardWithoutLogbookFilesWritesNothing) {
  card.SetVersion(0xC123);
  ui.dialogAnswers = {dir + "/x.CHI"};
  EXPECT_FALSE(Fbdef::SaveCardToFile());
  EXPECT_TRUE(ui.Called("Message 0 16 357"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/x.CHI"));
  EXPECT_FALSE(ui.busy);
}

TEST_F(CardFilesTest, UnfitCardFilesAreRefusedBeforeAnyWrite) {
  const auto image = card.Image();
  auto badSum = image;
  badSum[7768 + 5] ^= 1;  // second file's header
  // The sample card with its second file replaced: each file is checked.
  const auto second = [&](const std::vector<uint8_t>& file) {
    auto b = image;
    std::copy(file.begin(), file.end(), b.begin() + 7768);
    return b;
  };
  std::vector<uint8_t> unknownType(28, 0);
  unknownType[2] = 0x06;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not a multiple", std::vector<uint8_t>(image.begin(), image.end() - 1)},
      {"fewer files", std::vector<uint8_t>(image.begin(), image.begin() + 7768)},
      {"more files", mxtest::JoinFiles({image, std::vector<uint8_t>(image.begin(), image.begin() + 7768)})},
      {"header sum", badSum},
      // Headers with sound sums that a reading refuses all the same.
      {"zeros", std::vector<uint8_t>(image.size(), 0)},
      {"used length 7769", second(CardFileBuilder().Close(0, 1).UsedLength(7769).Build())},
      {"used length FFFF", second(CardFileBuilder().Close(0, 1).UsedLength(0xFFFF).Build())},
      {"used length 27", second(CardFileBuilder().UsedLength(27).Build())},
      {"count beyond the used length", second(CardFileBuilder().Close(0, 1).ParagraphCount(2).Build())},
      {"record type a reading rejects", second(CardFileBuilder().Close(0, 1).Raw(unknownType).Build())},
      {"second parameter record sum", second(CardFileBuilder().Param2(0, 1).PokeLast(50, 0x33).Build())},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/f.CHI";
    WriteBytes(path, c.bytes);
    ui.calls.clear();
    ui.dialogAnswers = {path, ""};
    card.ResetCounters();
    EXPECT_FALSE(Fbdef::LoadFileToCard()) << c.name;
    EXPECT_TRUE(ui.Called("Message 0 16 1407 " + path)) << c.name;
    EXPECT_EQ(card.Count().updateBinary, 0u) << c.name;
    EXPECT_FALSE(ui.busy) << c.name;
  }
  EXPECT_EQ(card.Image(), image);
}

// A card file that is not proven on the disk is reported with 252, and the
// save fails, so the card window does not empty the card.
TEST_F(CardFilesTest, DevicesAreNeverCardFiles) {
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
  struct Case {
    std::string name;
    bool device;
  } cases[] = {
      {"NUL", true},     {"nul", true},    {"COM1.xyz", true}, {"lpt9", true},    {"con ", true},
      {"Aux.txt", true}, {"CONIN$", true}, {"prn", true},      {"com\xB9", true}, {"NULL", false},
      {"COM10", false},  {"nul_1", false}, {"CONSOLE", false}, {"LPT", false},
  };
  for (const auto& c : cases) {
    const std::string path = Fbdef::ChiPath(dir + "/" + c.name);
    ui.calls.clear();
    ui.dialogAnswers = {dir + "/" + c.name, ""};
    EXPECT_EQ(Fbdef::SaveCardToFile(), !c.device) << c.name;
    if (c.device) {
      EXPECT_TRUE(ui.Called("Message 0 16 252 " + path)) << c.name;
      EXPECT_TRUE(ui.CallsStarting("Message 0 292").empty()) << c.name;  // no overwrite question
      EXPECT_FALSE(std::filesystem::is_regular_file(path)) << c.name;    // a device exists
    } else {
      EXPECT_EQ(ReadBytes(path), card.Image()) << c.name;
    }
  }
#ifndef _WIN32
  // A card file name that leads to a device.
  std::filesystem::create_symlink("/dev/null", dir + "/link.CHI");
  ui.calls.clear();
  ui.dialogAnswers = {dir + "/link.CHI", ""};
  EXPECT_FALSE(Fbdef::SaveCardToFile());
  EXPECT_TRUE(ui.Called("Message 0 16 252 " + dir + "/link.CHI"));
#endif
}

// A name of blanks only is refused with the name as it came from the
// dialog, and the dialog asked again; blanks around a name are no fault.
TEST_F(CardFilesTest, NamesOfBlanksOnlyAreRefused) {
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
  struct Case {
    std::string name;
    bool refused;
  } cases[] = {{"   ", true}, {"  .CHI", true}, {" .txt", true}, {" x ", false}};
  for (const auto& c : cases) {
    const std::string chosen = dir + "/" + c.name;
    ui.calls.clear();
    ui.dialogAnswers = {chosen, ""};
    EXPECT_EQ(Fbdef::SaveCardToFile(), !c.refused) << "'" << c.name << "'";
    EXPECT_EQ(ui.Called("Message 0 16 251 " + chosen), c.refused) << "'" << c.name << "'";
    EXPECT_EQ(std::filesystem::is_empty(dir), c.refused) << "'" << c.name << "'";
  }
}

// Overwriting asks first, then makes the old file an ordinary one (archive
// only): a hidden or read-only card file is replaced.
TEST_F(CardFilesTest, HiddenOrReadOnlyCardFileIsOverwritten) {
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
  const std::string path = dir + "/old.CHI";
  WriteBytes(path, {1, 2, 3});
#ifdef _WIN32
  ASSERT_TRUE(SetFileAttributesA(path.c_str(),
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));
#else
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
#endif
  ui.dialogAnswers = {path};
  ui.messageAnswers = {6};  // Yes
  ASSERT_TRUE(Fbdef::SaveCardToFile());
  EXPECT_EQ(ReadBytes(path), card.Image());
#ifdef _WIN32
  EXPECT_EQ(GetFileAttributesA(path.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
#else
  EXPECT_NE(std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
#endif
}

TEST_F(CardFilesTest, MissingCardFileIsReported) {
  ui.dialogAnswers = {dir + "/missing.CHI", ""};
  EXPECT_FALSE(Fbdef::LoadFileToCard());
  EXPECT_TRUE(ui.Called("Message 0 16 251 " + dir + "/missing.CHI"));
}

TEST_F(CardFilesTest, FailedCardWriteInWritingBack) {
  const std::string path = dir + "/w.CHI";
  WriteBytes(path, card.Image());
  ui.dialogAnswers = {path};
  card.AddFault(VirtualLogbookCard::Fault::Status(0xD6, 100, 0x6581));
  EXPECT_FALSE(Fbdef::LoadFileToCard());
  EXPECT_TRUE(ui.Called("Message 0 16 358"));
  EXPECT_FALSE(ui.busy);
}

TEST_F(CardFilesTest, FailedWriteWhileEmptyingIsReported) {
  card.AddFault(VirtualLogbookCard::Fault::Status(0xD6, 100, 0x6581));
  TFahrtenbuchDaten d;
  EXPECT_FALSE(d.EraseCardData());
  EXPECT_TRUE(ui.Called("Message 0 16 358"));
  // The other files were emptied all the same.
  EXPECT_EQ(mxtest::GetBe16(card.File(0x0101), 10), 28);
  EXPECT_EQ(mxtest::GetBe16(card.File(0x0103), 10), 28);
}

TEST_F(CardFilesTest, EmptyingADamagedCardReportsAndWritesNothing) {
  card.SetFile(0x0101, CardFileBuilder().Driver(1234).BadHeaderSum().Build());
  card.ResetCounters();
  TFahrtenbuchDaten d;
  EXPECT_FALSE(d.EraseCardData());
  EXPECT_TRUE(ui.Called("Message 0 16 352"));
  EXPECT_EQ(card.Count().updateBinary, 0u);
}

TEST_F(CardFilesTest, EmptyingAForeignCardWritesNothing) {
  card.SetVersion(0xC123);
  card.ResetCounters();
  TFahrtenbuchDaten d;
  EXPECT_FALSE(d.EraseCardData());
  EXPECT_TRUE(ui.Called("Message 0 16 353"));
  EXPECT_EQ(card.Count().updateBinary, 0u);
}

TEST_F(CardFilesTest, KardErrorWhileOpeningForSaveIsReported) {
  // File 0x0102 opens but cannot be read although the card stays.
  card.AddFault(VirtualLogbookCard::Fault::Status(0xB0, 75, 0x6581));
  ui.dialogAnswers = {dir + "/k.CHI"};
  EXPECT_FALSE(Fbdef::SaveCardToFile());
  EXPECT_TRUE(ui.Called("Message 0 16 544"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/k.CHI"));
  EXPECT_FALSE(ui.busy);
}

// The disk under the save path, failing as a full or faulty disk does:
// writes that fail, fall short or land wrong, or a file that cannot be put
// in the place of the old one.
enum class DiskFault { WriteFails, WriteShort, WriteWrong, NoReplace };

class FaultyFile : public Filesystem::FileHandle {
 public:
  FaultyFile(std::unique_ptr<Filesystem::FileHandle> f, DiskFault fault) : f_(std::move(f)), fault_(fault) {}
  int64_t Read(void* b, int64_t n) override { return f_->Read(b, n); }
  int64_t Write(const void* b, int64_t n) override {
    switch (fault_) {
      case DiskFault::WriteFails:
        return -1;
      case DiskFault::WriteShort:
        return f_->Write(b, n / 2);
      case DiskFault::WriteWrong: {
        std::vector<uint8_t> wrong(static_cast<const uint8_t*>(b), static_cast<const uint8_t*>(b) + n);
        if (!wrong.empty()) wrong[wrong.size() / 2] ^= 0x40;
        return f_->Write(wrong.data(), n);
      }
      default:
        return f_->Write(b, n);
    }
  }
  int64_t Seek(int64_t o, int origin) override { return f_->Seek(o, origin); }
  bool Truncate() override { return f_->Truncate(); }

 private:
  std::unique_ptr<Filesystem::FileHandle> f_;
  DiskFault fault_;
};

#ifdef _WIN32
using HostFileSystem = Filesystem::Win32FileSystem;
#else
struct HostFileSystem : Filesystem::NativeFileSystem {
  HostFileSystem() : NativeFileSystem("/") {}
};
#endif

class FaultyDisk : public HostFileSystem {
 public:
  explicit FaultyDisk(DiskFault fault) : fault_(fault) {}
  std::unique_ptr<Filesystem::FileHandle> OpenFile(const std::string& name, Filesystem::OpenMode mode,
                                                   int share) override {
    auto f = HostFileSystem::OpenFile(name, mode, share);
    if (f == nullptr || mode == Filesystem::OpenMode::Read) return f;
    return std::make_unique<FaultyFile>(std::move(f), fault_);
  }
  bool RenameReplacing(const std::string& from, const std::string& to) override {
    return fault_ != DiskFault::NoReplace && HostFileSystem::RenameReplacing(from, to);
  }

 private:
  DiskFault fault_;
};

// An older card file that is read-only (on Windows also hidden and
// system); the attributes as the disk then holds them.
#ifdef _WIN32
DWORD MakeOlderFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  WriteBytes(path, bytes);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  const DWORD a = GetFileAttributesA(path.c_str());
  EXPECT_TRUE(a & FILE_ATTRIBUTE_READONLY);
  return a;
}
DWORD AttributesOf(const std::string& path) {
  return GetFileAttributesA(path.c_str());
}
#else
std::filesystem::perms MakeOlderFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
  WriteBytes(path, bytes);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  return std::filesystem::status(path).permissions();
}
std::filesystem::perms AttributesOf(const std::string& path) {
  return std::filesystem::status(path).permissions();
}
#endif

// A save over an older card file that fails on the disk keeps the older
// file byte for byte, read-only as it was, leaves nothing else behind and
// does not empty the card (the card window empties only after a save that
// succeeded). Bytes that did not land are 252 (written incompletely); a new
// file proven but not put in the old one's place is 251 (cannot be written
// or opened), nothing written being incomplete.
TEST_F(CardFilesTest, FailedReplacementKeepsTheOlderCardFile) {
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
  const auto image = card.Image();
  const std::string path = dir + "/old.CHI";
  auto older = image;
  older[7768 + 40] ^= 0xFF;  // another card's file, as far as the disk knows
  struct Case {
    const char* name;
    DiskFault fault;
    int message;
  } cases[] = {{"write fails", DiskFault::WriteFails, 252},
               {"write falls short", DiskFault::WriteShort, 252},
               {"bytes land wrong", DiskFault::WriteWrong, 252},
               {"no replacement", DiskFault::NoReplace, 251}};
  for (const auto& c : cases) {
    const auto attributes = MakeOlderFile(path, older);
    ui.calls.clear();
    ui.dialogAnswers = {path, ""};
    ui.messageAnswers = {6};  // Yes, replace
    Filesystem::SetCurrent(std::make_shared<FaultyDisk>(c.fault));
    bool saved = Fbdef::SaveCardToFile();
    if (saved) {
      TFahrtenbuchDaten d;
      d.EraseCardData();
    }
    Filesystem::SetCurrent(nullptr);
    EXPECT_FALSE(saved) << c.name;
    EXPECT_TRUE(ui.Called("Message 0 16 " + std::to_string(c.message) + " " + path)) << c.name;
    EXPECT_EQ(ReadBytes(path), older) << c.name;
    EXPECT_EQ(AttributesOf(path), attributes) << c.name;
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"old.CHI"}) << c.name;
    EXPECT_EQ(card.Image(), image) << c.name;
  }
  // On a sound disk the same save replaces it.
  ui.dialogAnswers = {path};
  ui.messageAnswers = {6};
  ASSERT_TRUE(Fbdef::SaveCardToFile());
  EXPECT_EQ(ReadBytes(path), image);
}

// Save paths up to the system's limit are taken: the file written first
// beside the card file must not need a longer path than the card file.
// Natively the limit is the length of one name (255 bytes), on Windows the
// length of the path (260 characters, its terminating zero left out).
TEST_F(CardFilesTest, PathsUpToTheLimitAreSaved) {
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
#ifdef _WIN32
  const size_t limits[] = {255, 258, 259, 260};
  const size_t fixed = dir.size() + 1 + 4;  // the folder, its separator, ".CHI"
#else
  const size_t limits[] = {250, 253, 254, 255};
  const size_t fixed = 4;
#endif
  for (size_t length : limits) {
    ASSERT_GT(length, fixed);
    const std::string path = dir + "/" + std::string(length - fixed, 'n') + ".CHI";
    ui.calls.clear();
    ui.dialogAnswers = {path, ""};
    EXPECT_TRUE(Fbdef::SaveCardToFile()) << length;
    EXPECT_EQ(ReadBytes(path), card.Image()) << length;
    std::filesystem::remove(path);
  }
}

#ifdef _WIN32
// The older card file held open by another program (without leave to
// delete it): the new file is written and proven, but cannot take its
// place. The older one stays whole and read-only, reported as a file that
// cannot be written, and the card is kept.
TEST_F(CardFilesTest, OlderCardFileHeldOpenIsKept) {
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
  const auto image = card.Image();
  const std::string path = dir + "/held.CHI";
  const std::vector<uint8_t> older = {1, 2, 3};
  const auto attributes = MakeOlderFile(path, older);
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ui.dialogAnswers = {path, ""};
  ui.messageAnswers = {6};
  const bool saved = Fbdef::SaveCardToFile();
  CloseHandle(held);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(ui.Called("Message 0 16 251 " + path));
  EXPECT_FALSE(ui.Called("Message 0 16 252 " + path));
  EXPECT_EQ(ReadBytes(path), older);
  EXPECT_EQ(AttributesOf(path), attributes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
            1);
  EXPECT_EQ(card.Image(), image);
}
#endif

}  // namespace

namespace {

class CardSwapTest : public CardFilesTest {};

TEST_F(CardSwapTest, CardSwappedDuringASaveIsNotEmptied) {
  const auto cardA = card.Image();
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
  // While the save dialog is open, card A goes and card B comes; the polls
  // wait for the dialog, so only the next card access sees the change.
  const auto cardB = mxtest::JoinFiles({CardFileBuilder().Driver(99).Close(0, 5).Build(),
                                        CardFileBuilder().Build(), CardFileBuilder().Build()});
  Cardui::Ui().SaveDialog = [&](const std::string&, std::string& name) {
    card.SetImage(cardB);
    term->scripted.push_back(0x802D);
    term->scripted.push_back(0x8041);
    for (int i = 0; i < 8; ++i) Cardfunc::PollTick(250);  // wait for the dialog
    name = dir + "/a.CHI";
    return true;
  };
  ASSERT_TRUE(Fbdef::SaveCardToFile());
  std::ifstream f(dir + "/a.CHI", std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()), cardA);
  card.ResetCounters();
  ui.calls.clear();
  {
    TFahrtenbuchDaten d;
    EXPECT_FALSE(d.EraseCardData());
  }
  // Stopped with the removal message, nothing sent to card B.
  EXPECT_EQ(ui.CallsStarting("Message"), std::vector<std::string>{"Message 0 16 320"});
  EXPECT_EQ(card.Count().updateBinary, 0u);
  EXPECT_EQ(card.Image(), cardB);  // card B keeps its logbook
  // The card window reads again: the new card is noticed, not mixed with
  // what was cached of card A, and the next check lists it.
  EXPECT_FALSE(Fbdef::ReadAndShowCard());
  EXPECT_TRUE(Cardfunc::CardChanged);
  Cardfunc::CheckCardState();
  ASSERT_FALSE(ui.list.empty());
  EXPECT_EQ(ui.list.front(), "Driver: 99");
  EXPECT_EQ(ui.list.back(), "5: closed");
  EXPECT_EQ(card.Image(), cardB);
}

TEST_F(CardSwapTest, UnseenCardIsReadAtTheNextCheck) {
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
  card.SetImage(mxtest::JoinFiles({CardFileBuilder().Driver(7).Build()}));
  term->scripted.push_back(0x802D);
  term->scripted.push_back(0x8041);
  {
    Cardfunc::OperationGuard busy;
    for (int i = 0; i < 8; ++i) Cardfunc::PollTick(250);  // skipped
    EXPECT_TRUE(Cardfunc::CardLost());                    // sees 0x802D
    EXPECT_TRUE(Cardfunc::CardLost());                    // sees 0x8041
  }
  ui.list.clear();
  Cardfunc::CheckCardState();  // no change reported, yet read
  EXPECT_EQ(ui.list.front(), "Driver: 7");
  EXPECT_FALSE(Cardfunc::CardChanged);
}

}  // namespace

#ifndef _WIN32
// A disk that fills up while the card file is written: the process may write
// files up to `limit` bytes (the kernel fails the write beyond it, as a full
// disk does). The save fails with 252, the card is kept (nothing empties
// it), and no empty or partial card file is left, also where an older card
// file was overwritten.
TEST_F(CardFilesTest, AFullDiskLeavesNoCardFile) {
  ASSERT_TRUE(Fbdef::ReadAndShowCard());
  const auto image = card.Image();
  ASSERT_EQ(image.size(), 23304u);
  struct Case {
    const char* name;
    rlim_t limit;
    bool existed;
  } cases[] = {
      {"nothing fits", 0, false},
      {"the first block fits", 10000, false},
      {"all but the last block fit (left for the close)", 20480, false},
      {"an older card file overwritten", 10000, true},
  };
  rlimit room{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &room), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  for (const auto& c : cases) {
    const std::string path = dir + "/full.CHI";
    std::filesystem::remove(path);
    if (c.existed) WriteBytes(path, {1, 2, 3});
    ui.calls.clear();
    ui.dialogAnswers = {path, ""};
    ui.messageAnswers = {6};  // Yes, overwrite
    rlimit full = room;
    full.rlim_cur = c.limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0) << c.name;
    const bool ok = Fbdef::SaveCardToFile();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &room), 0) << c.name;
    EXPECT_FALSE(ok) << c.name;
    EXPECT_TRUE(ui.Called("Message 0 16 252 " + path)) << c.name;
    if (c.existed)
      EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{1, 2, 3})) << c.name;  // the older one stays
    else
      EXPECT_FALSE(std::filesystem::exists(path))
          << c.name << ": " << ReadBytes(path).size() << " bytes left";
    EXPECT_EQ(card.Image(), image) << c.name;
    EXPECT_FALSE(ui.busy) << c.name;
  }
  std::signal(SIGXFSZ, oldHandler);
  // With room again the same name is saved whole (over the older one).
  ui.dialogAnswers = {dir + "/full.CHI"};
  ui.messageAnswers = {6};
  EXPECT_TRUE(Fbdef::SaveCardToFile());
  EXPECT_EQ(ReadBytes(dir + "/full.CHI"), image);
}
#endif

}  // namespace cardfiles_test
