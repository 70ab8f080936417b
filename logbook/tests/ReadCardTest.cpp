/*
 * Reads whole virtual cards through Fbdef::ReadAndShowCard and compares what reaches the user:
 * listing lines, buttons, windows, messages and the export log. Card files are put together record
 * by record, so a single wrong sum, length or count can be planted and matched with its message
 * number. Reading goes file by file and record by record; damage or a lost card ends it with a
 * message, while a file of another size just ends the list of files. Since files are cached, tests
 * that change the card within one session clear the cache first.
 */
#include <fstream>
#include <iterator>

#include "logbook/tests/CardFixture.h"

namespace readcard_test {

using namespace cardtest;
using mxtest::CardFileBuilder;
using mxtest::Trip;
using mxtest::VirtualLogbookCard;

namespace {

class ReadCardTest : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    LoadListingLanguage();
    Connect();
  }
  // True only if the whole card was read and shown; the reason for a failure has to be taken from
  // the recorded UI calls.
  bool Read() { return Fbdef::ReadAndShowCard(); }
  std::string LogBytes() {
    // Binary mode keeps the CR LF line ends, which the byte comparison relies on.
    std::ifstream f(Log::LogFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
};

TEST_F(ReadCardTest, SampleCardListing) {
  Use(mxtest::SampleCardFiles());
  ASSERT_TRUE(Read());
  const std::vector<std::string> want = {
      "Driver: 4711",
      "The card is not full",
      "Certified",
      std::string(50, '-'),
      "100001: parameters",
      "100002: parameters 2 (1)",
      "100003: opened",
      "5550001: trip block",
      "100004: saved with entries",
      "5550001: trip block",
      "100005: closed (1)",
      "100006: saved (other)",
      "200001: opened (1)",
      "5550002: trip block",
      "200002: saved",
      "200003: parameters (1)",
      "200004: parameters 2",
      "200005: closed",
  };
  EXPECT_EQ(ui.list, want);
  EXPECT_TRUE(ui.enabled[Cardui::CardButton::WriteToFile]);
  EXPECT_TRUE(ui.enabled[Cardui::CardButton::WriteToChi]);
  EXPECT_FALSE(ui.visible[Cardui::CardButton::DeleteData]);
  EXPECT_FALSE(ui.busy);
  // The card image holds the card's bytes, unconverted.
  EXPECT_EQ(std::vector<uint8_t>(Fbdef::CardImage, Fbdef::CardImage + 3 * 7768), card.Image());
}

TEST_F(ReadCardTest, EmptyFirstFileAndSignedDriverNumber) {
  CardFileBuilder f;
  // The driver number is shown as a signed 32-bit value, so 0xFFFFFFFF becomes -1. A file without
  // records gives the line for an empty logbook and still counts as a successful reading.
  f.Driver(0xFFFFFFFFu).Full(1);
  Use({f.Build()});
  ASSERT_TRUE(Read());
  const std::vector<std::string> want = {"Driver: -1", "The card is full", "Not certified",
                                         std::string(50, '-'), "The logbook is empty"};
  EXPECT_EQ(ui.list, want);
}

// Fixes the export log byte by byte for one trip block with two trips and a closing record. The
// second trip, kind 0xB3, gets only its number and kind, and the closing record only its paragraph
// heading.
TEST_F(ReadCardTest, ExportLogBytes) {
  Log::SetLogDirectory(TempDir());
  Log::LogEnabled = true;
  Trip a;
  a.lnr = 1;
  a.kennung = 0x05;
  a.year = 26;
  a.month = 11;
  a.day = 2;
  a.hour = 7;
  a.minute = 30;
  a.dauer = 45;
  a.gpsKm = 23;
  a.anzGRec = 9;
  a.zweck = 1;
  a.kostenstelle = 2;
  a.lat = 0x01020304;
  a.lon = 0x0A0B0C0D;
  a.word = 0xDEADBEEF;
  Trip b;
  b.lnr = 2;
  b.kennung = 0xB3;
  CardFileBuilder f;
  f.TripBlock(1000, 2000, 3, {a, b}, true, 0x80, 10, 20).Close(0, 7);
  Use({f.Build()});
  ASSERT_TRUE(Read());
  EXPECT_EQ(ui.list, (std::vector<std::string>{"No driver", "The card is not full",
                                                "Not certified", std::string(50, '-'),
                                                "1000: trip block", "7: closed"}));
  // The header is dumped in card order, high byte first, with 21 bytes to a line. The used length
  // 0x008C = 140 is 28 for the header, 84 for the block with two trips and 28 for the closing
  // record. The sum 0x008F is 0x01 + 0x8C + 0x02.
  const std::string header =
      " ---- Kartenkopf: ----len=28\r\n"
      "00 8F 01 00 00 00 00 00 00 00 00 8C 00 02 00 00 00 00 00 00 00 \r\n"
      "00 00 00 00 00 00 00 \r\n"
      "Version= x0100 (256)\r\n";
  // The block header is dumped after conversion, low byte first, so 1000 appears as E8 03 00 00.
  // The trips are dumped as on the card, so number 1 appears as 00 01. The count word 02 80 is
  // 0x8002: two trips plus the mark for a full card. The single byte E4 is an umlaut, so the log
  // is not UTF-8.
  const std::string want =
      "============= Neue Karte wurde eingesteckt =====================\r\n"
      "-------------------------Filenummer=1------------------------\r\n" +
      header +
      "Fahrer= No driver\r\n"
      "The card is not full\r\n"
      "Not certified\r\n"
      "--------------------------------------------------\r\n" +
      header +
      "..........Absatz 1 / 2 ..............\r\n"
      " ---- TFahrtHeader ----len=24\r\n"
      "E8 03 00 00 D0 07 00 00 03 00 00 00 0A 00 00 00 14 00 00 00 02 \r\n"
      "80 5A C3 \r\n"
      "TFahrtHeader:\r\n"
      "Seriennummer (FbId)=1000\r\n"
      "FahrzeugNummer(FzId)=2000\r\n"
      "Letzte Fahrt im Fb. (endLNr)=3\r\n"
      "Breitengrad=10, L\xE4ngengrad=20\r\n"
      "Eintr\xE4ge /Fahrten im Absatz(AnzFahrt)=2, Die Karte ist voll=1\r\n"
      "----------------Fahrt 1 / 2-----------------\r\n"
      " ---- TFBFahrt.SN ----len=28\r\n"
      "00 01 05 1A 0B 02 07 1E 00 2D 00 17 00 09 01 02 01 02 03 04 0A \r\n"
      "0B 0C 0D DE AD BE EF \r\n"
      "LnrL=1\r\n"
      "KennungPD=TF (Fahrt)\r\n"
      "Jahr=26, Monat=11, Tag=02,  Stunde=07 Minute=30\r\n"
      "Dauer=45\r\n"
      "GPSkm=23\r\n"
      "AnzGRec=9\r\n"
      "Breitengrad=16909060, L\xE4ngengrad=168496141\r\n"
      "Zweck=1, Kostenstelle=2\r\n"
      "----------------Fahrt 2 / 2-----------------\r\n"
      " ---- TFBFahrt.SN ----len=28\r\n"
      "00 02 B3 1A 01 01 08 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \r\n"
      "00 00 00 00 00 00 00 \r\n"
      "LnrL=2\r\n"
      "KennungPD=179 (Tracking)\r\n"
      "..........Absatz 2 / 2 ..............\r\n";
  EXPECT_EQ(LogBytes(), want);
}

// Kinds below 0x80 are logged with letters, those from 0x80 up with their decimal value, as 0xC5 =
// 197. Each line is searched for on its own, so their order is not tested.
TEST_F(ReadCardTest, TripKindsInTheLog) {
  Log::SetLogDirectory(TempDir());
  Log::LogEnabled = true;
  struct Case {
    uint8_t kennung;
    const char* line;
  } cases[] = {{0x05, "KennungPD=TF (Fahrt)\r\n"}, {0x03, "KennungPD=PF (Fahrt)\r\n"},
               {0x06, "KennungPD=P (Fahrt)\r\n"},  {0x00, "KennungPD=D (Fahrt)\r\n"},
               {0x80, "KennungPD=128 (Stand mit laufendem Motor)\r\n"},
               {0xC5, "KennungPD=197 (Zeitstempel)\r\n"},
               {0xE0, "KennungPD=224 (Ereignis)\r\n"}};
  std::vector<Trip> trips;
  for (const auto& c : cases) {
    Trip t;
    t.kennung = c.kennung;
    trips.push_back(t);
  }
  CardFileBuilder f;
  f.TripBlock(1, 1, 1, trips);
  Use({f.Build()});
  ASSERT_TRUE(Read());
  const std::string log = LogBytes();
  for (const auto& c : cases) EXPECT_NE(log.find(c.line), std::string::npos) << c.line;
}

struct BadCase {
  const char* name;
  std::vector<uint8_t> file;
  int textId;
};

// Each card has one defect. Message 352 stands for the header sum, 356 for a used length or count
// that cannot be right, and 355 for a record that fails during the walk.
std::vector<BadCase> BadCards() {
  std::vector<BadCase> v;
  v.push_back({"header sum", CardFileBuilder().Close(0, 1).BadHeaderSum().Build(), 352});
  // The second record covers bytes 56 to 83, past the used length of 70.
  v.push_back({"record past used length", CardFileBuilder().Close(0, 1).Close(0, 2).UsedLength(70).Build(), 355});
  v.push_back({"type 6", CardFileBuilder().Raw(std::vector<uint8_t>{0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Build(), 355});
  v.push_back({"count too large", CardFileBuilder().Close(0, 1).ParagraphCount(2).Build(), 356});
  // One byte more than the 7768 a file holds.
  v.push_back({"used length above the file", CardFileBuilder().Close(0, 1).UsedLength(7769).Build(), 356});
  v.push_back({"used length below the header", CardFileBuilder().UsedLength(20).ParagraphCount(1).Build(), 356});
  v.push_back({"second parameter record sum", CardFileBuilder().Param2(0, 1).PokeLast(50, 0x33).Build(), 355});
  // The opening record itself accepts an entry of type 0, but the walk later meets that entry as a
  // record of its own, and type 0 cannot be converted.
  v.push_back({"open with an attached entry of type 0", CardFileBuilder().Open(0, 1, 1).Close(0, 2).Raw(std::vector<uint8_t>(28, 0)).Build(), 355});
  // Two bytes more than the 56 used in the count case above let the header pass. The walk then
  // finds only 2 bytes left for the second record at 56.
  v.push_back({"record head past the used length", CardFileBuilder().Close(0, 1).UsedLength(58).ParagraphCount(2).Build(), 355});
  return v;
}

TEST_F(ReadCardTest, DamagedCardsAreReported) {
  for (const auto& c : BadCards()) {
    ui.calls.clear();
    // Without this the file of the case before would be served from the cache.
    Cardfunc::ClearFileCache();
    Use({c.file});
    EXPECT_FALSE(Read()) << c.name;
    EXPECT_TRUE(ui.Called("Message 0 16 " + std::to_string(c.textId))) << c.name;
    EXPECT_FALSE(ui.cardWindow) << c.name;
    EXPECT_FALSE(ui.enabled[Cardui::CardButton::WriteToFile]) << c.name;
    EXPECT_FALSE(ui.busy) << c.name;
  }
}

TEST_F(ReadCardTest, FewerParagraphsEndTheWalkEarly) {
  // The dummy record does not count, so the two closing records use up the count of 2. The zero
  // record behind them would be an error if the walk reached it.
  Use({CardFileBuilder().Close(0, 1).Dummy().Close(0, 2).Raw(std::vector<uint8_t>(28, 0)).ParagraphCount(2).Build()});
  ASSERT_TRUE(Read());
  EXPECT_EQ(ui.list.back(), "2: closed");
}

TEST_F(ReadCardTest, ErrorInASecondFileEndsTheReading) {
  // The first file is good, yet the reading as a whole fails.
  Use({CardFileBuilder().Close(0, 1).Build(), CardFileBuilder().BadHeaderSum().Build()});
  EXPECT_FALSE(Read());
  EXPECT_TRUE(ui.Called("Message 0 16 352"));
}

TEST_F(ReadCardTest, ForeignCardIsNamedNotListed) {
  card.SetVersion(0xC123);
  Use({CardFileBuilder().Close(0, 1).Build()});
  EXPECT_FALSE(Read());
  EXPECT_TRUE(Fbdef::LastReadWasForeign());
  EXPECT_TRUE(ui.Called("ShowCardErrorById 357"));
  EXPECT_TRUE(ui.list.empty());
  EXPECT_FALSE(ui.busy);
}

TEST_F(ReadCardTest, ForeignCardIsNotRetried) {
  card.SetVersion(0xC123);
  card.Remove();
  Cardfunc::CheckCardState();
  card.Insert();
  card.ResetCounters();
  Cardfunc::CheckCardState();
  // One GET DATA means the version was asked for once: a foreign card is recognised from it and
  // the reading is not repeated, unlike one that failed.
  EXPECT_EQ(card.Count().getData, 1u);
  EXPECT_TRUE(ui.statusWindow);
  EXPECT_FALSE(ui.Called("ShowCardErrorById 329"));
}

TEST_F(ReadCardTest, CardRemovedMidRead) {
  Use(mxtest::SampleCardFiles());
  // The removal points run from the first command to late in the third file, as each full file
  // takes 70 reads; each must end in the same clean-up.
  for (size_t n : {1u, 2u, 5u, 40u, 80u, 150u, 224u}) {
    ui.calls.clear();
    Cardfunc::ClearFileCache();
    card.Insert();
    // Takes up the change that the insertion causes, so that Read starts with a card known to be
    // present.
    term->PollState();
    card.RemoveAfter(n);
    EXPECT_FALSE(Read()) << n;
    EXPECT_TRUE(ui.Called("Message 0 16 320")) << n;
    EXPECT_FALSE(ui.cardWindow) << n;
    EXPECT_FALSE(ui.busy) << n;
  }
}

TEST_F(ReadCardTest, FileOfAnotherSizeEndsTheFileList) {
  Use(mxtest::SampleCardFiles());
  card.SetFile(0x0102, std::vector<uint8_t>(7000));
  ASSERT_TRUE(Read());
  // The 7000-byte file ends the list without an error, and the good third file behind it is not
  // read.
  EXPECT_EQ(Fbdef::anzfiles, 1);
}

}  // namespace

}  // namespace readcard_test
