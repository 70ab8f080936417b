/*
 * Checks the card terminal and its error texts against a scripted PC/SC layer, without a reader or
 * service. A test fills F() with readers and queued status answers, opens a terminal and polls it;
 * the calls and arguments recorded in F() then show what the terminal asked for. An empty status
 * queue acts as a time-out. The fixture binds the seams to recording functions and puts the
 * defaults back afterwards, while the error-text tests at the end bind LoadText themselves.
 */
#include "reader/Cardterm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "reader/Readerseams.h"
#include "reader/tests/FakePcsc.h"

namespace cardterm_test {

using namespace Pcscbind;
using fakepcsc::F;

namespace {

// The states carry the changed bit, as the resource manager sets it in its answers. kEmpty is
// 0x12, the value expected in the trace test.
constexpr uint32_t kPresent = ScardStatePresent | ScardStateChanged;
constexpr uint32_t kEmpty = ScardStateEmpty | ScardStateChanged;
constexpr uint32_t kMute = ScardStatePresent | ScardStateMute | ScardStateChanged;

std::vector<std::string> g_shownNames;
int g_choice = 0;
std::vector<std::string> g_log;

class CardtermTest : public ::testing::Test {
 protected:
  // Puts everything back to a known start, so a test may also call it again between its cases.
  void SetUp() override {
    fakepcsc::Install();
    g_shownNames.clear();
    g_choice = 0;
    g_log.clear();
    Readerseams::ChooseReader = [](const std::vector<std::string>& names) {
      g_shownNames = names;
      return g_choice;
    };
    Readerseams::LogLine = [](const std::string& text) { g_log.push_back(text); };
    Readerseams::LoadText = &Readerseams::DefaultLoadText;
    Cardterm::ReaderTraceEnabled = false;
  }
  void TearDown() override {
    // The terminal has to go before Unbind, because its destructor still disconnects and releases
    // through the bound functions.
    terminal.reset();
    Readerseams::ChooseReader = &Readerseams::DefaultChooseReader;
    Readerseams::LogLine = &Readerseams::DefaultLogLine;
    Readerseams::LoadText = &Readerseams::DefaultLoadText;
    Cardterm::ReaderTraceEnabled = false;
    Unbind();
  }
  // The readers must be in the fake before the terminal is made, since the constructor reads the
  // list. The reference is good until the next Open or terminal.reset().
  TSmartCardTerminal& Open(std::vector<std::string> readers) {
    F().readers = std::move(readers);
    terminal = std::make_unique<TSmartCardTerminal>(0);
    return *terminal;
  }
  std::unique_ptr<TSmartCardTerminal> terminal;
};

TEST_F(CardtermTest, OneKnownReaderIsUsedWithoutChoice) {
  auto& t = Open({"OMNIKEY CardMan 3x21 0"});
  EXPECT_TRUE(t.IsReady());
  EXPECT_EQ(t.ReaderName(), "OMNIKEY CardMan 3x21 0");
  EXPECT_EQ(t.ReaderList(), std::vector<std::string>{"OMNIKEY CardMan 3x21 0"});
  // With a single reader the chooser is not called at all.
  EXPECT_TRUE(g_shownNames.empty());
  EXPECT_EQ(t.GetProtocolFlag(), -1);
}

TEST_F(CardtermTest, UnknownReaderIsMarkedInTheListButUsed) {
  auto& t = Open({"Some Reader 00 00"});
  EXPECT_TRUE(t.IsReady());
  EXPECT_EQ(t.ReaderList(), std::vector<std::string>{"Some Reader 00 00 ???"});
  EXPECT_EQ(t.ReaderName(), "Some Reader 00 00");
  EXPECT_TRUE(g_shownNames.empty());
}

// An index outside the list, such as 7 or -1 with two readers, falls back to the first reader.
TEST_F(CardtermTest, SeveralReadersAreOfferedForChoice) {
  struct Case {
    int choice;
    const char* expected;
  } cases[] = {{0, "OMNIKEY CardMan 4040 1"},
               {1, "Other 00 00"},
               {7, "OMNIKEY CardMan 4040 1"},
               {-1, "OMNIKEY CardMan 4040 1"}};
  for (const auto& c : cases) {
    // The framework calls SetUp once per test, so each further case asks for a fresh fake by hand.
    // The terminal of the case before lives on until Open replaces it.
    SetUp();
    g_choice = c.choice;
    auto& t = Open({"OMNIKEY CardMan 4040 1", "Other 00 00"});
    EXPECT_EQ(g_shownNames, (std::vector<std::string>{"OMNIKEY CardMan 4040 1", "Other 00 00 ???"}))
        << c.choice;
    EXPECT_EQ(t.ReaderName(), c.expected) << c.choice;
    EXPECT_TRUE(t.IsReady());
  }
}

TEST_F(CardtermTest, NoReaderOrNoServiceLeavesTheTerminalNotReady) {
  F().listResult = ScardENoReadersAvailable;
  auto& t = Open({});
  EXPECT_FALSE(t.IsReady());
  EXPECT_EQ(t.ReaderName(), "");

  terminal.reset();
  // The table filled by the fake has to go first; only then does the next terminal try to load a
  // library by the new name, which does not exist.
  Unbind();
  SetLibraryName("mx-no-such-pcsc-library");
  TSmartCardTerminal unbound(0);
  EXPECT_FALSE(unbound.IsReady());
  // The name outlives the test, so the default is put back.
  SetLibraryName(Platform::DefaultLibraryName());
}

// Ten names of 36 and twenty of 37 characters, with their terminators and the closing one, make
// 1131 bytes.
TEST_F(CardtermTest, ReaderListLongerThanTheUsualBufferIsReadWhole) {
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) names.push_back("OMNIKEY CardMan 3x21 reader number " + std::to_string(i));
  auto& t = Open(names);
  EXPECT_EQ(t.ReaderList(), names);
  EXPECT_EQ(g_shownNames.size(), 30u);
}

TEST_F(CardtermTest, ClearedValidFlagMakesTheTerminalNotReady) {
  auto& t = Open({"OMNIKEY CardMan 3x21"});
  ASSERT_TRUE(t.IsReady());
  // The reader is still there and working; the flag alone is enough to make the terminal not
  // ready.
  t.ClearValidFlag();
  EXPECT_FALSE(t.IsReady());
}

TEST_F(CardtermTest, InsertionConnectsWithT1AndRemovalEjects) {
  auto& t = Open({"OMNIKEY CardMan 3x21"});
  // One queued answer serves one poll. The checks below pin down what it leads to: a wait of 50 ms
  // for one reader, then a shared connect that allows T=1 only.
  F().status = {{0, kPresent}};
  EXPECT_EQ(t.PollState(), 0x8041);
  EXPECT_EQ(F().lastCurrentState, ScardStateUnaware);
  EXPECT_EQ(F().lastTimeout, 50u);
  EXPECT_EQ(F().lastCount, 1u);
  EXPECT_EQ(F().lastConnectReader, "OMNIKEY CardMan 3x21");
  EXPECT_EQ(F().lastShare, ScardShareShared);
  EXPECT_EQ(F().lastProtocols, ScardProtocolT1);
  EXPECT_EQ(t.GetProtocolFlag(), 1);

  EXPECT_EQ(t.PollState(), 0x0041);  // time-out: no change
  // The last event state goes back in as the current one, so the service answers early only if
  // something differs from it.
  EXPECT_EQ(F().lastCurrentState, kPresent);

  F().status = {{0, kEmpty}};
  EXPECT_EQ(t.PollState(), 0x802D);
  EXPECT_EQ(F().Count("Disconnect"), 1u);
  EXPECT_EQ(F().lastDisposition, ScardEjectCard);
  EXPECT_EQ(t.GetProtocolFlag(), -1);
  EXPECT_EQ(t.PollState(), 0x002D);
  // Neither the time-out nor the removal may have led to another connect.
  EXPECT_EQ(F().Count("Connect"), 1u);
}

// The upper word of the event state counts insertions and removals. A card
// pulled and another put in between two polls leaves the slot "present":
// only the count tells, and the terminal reports the removal, then the new
// card, connected afresh.
TEST_F(CardtermTest, CardSwappedBetweenPollsIsARemovalThenAnInsertion) {
  auto& t = Open({"OMNIKEY CardMan 3x21"});
  // Puts the count into the upper word: kPresent, 0x22, with count 3 becomes 0x00030022.
  const auto counted = [](uint32_t state, uint32_t count) { return state | (count << 16); };
  F().status = {{0, counted(kPresent, 1)}};
  ASSERT_EQ(t.PollState(), 0x8041);
  // From 1 to 3 is two events, one removal and one insertion, though the lower word is the same as
  // before.
  F().status = {{0, counted(kPresent, 3)}};
  EXPECT_EQ(t.PollState(), 0x802D);
  EXPECT_EQ(F().Count("Disconnect"), 1u);
  EXPECT_EQ(t.GetProtocolFlag(), -1);
  // The next poll asks as for an empty slot and finds the card.
  F().status = {{0, counted(kPresent, 3)}};
  EXPECT_EQ(t.PollState(), 0x8041);
  EXPECT_EQ(F().lastCurrentState, ScardStateEmpty);
  EXPECT_EQ(F().Count("Connect"), 2u);
  EXPECT_EQ(t.GetProtocolFlag(), 1);
  // A change of the other bits with the same count is no swap.
  F().status = {{0, counted(kPresent | ScardStateInuse, 3)}};
  EXPECT_EQ(t.PollState(), 0x0041);
  EXPECT_EQ(F().Count("Disconnect"), 1u);
}

TEST_F(CardtermTest, MuteCardGetsOneMoreWait) {
  auto& t = Open({"OMNIKEY CardMan 3x21"});
  // Both answers are used up by a single PollState: the first wait finds the card mute, the second
  // finds it ready, and only then is it connected.
  F().status = {{0, kMute}, {0, kPresent}};
  EXPECT_EQ(t.PollState(), 0x8041);
  EXPECT_EQ(F().Count("GetStatusChange"), 2u);
  EXPECT_EQ(t.GetProtocolFlag(), 1);

  // The old terminal goes before the fake is installed again, so its disconnect and release are
  // not counted in the new one.
  terminal.reset();
  fakepcsc::Install();
  auto& u = Open({"OMNIKEY CardMan 3x21"});
  F().status = {{0, kMute}};  // the second wait times out
  EXPECT_EQ(u.PollState(), 0x8055);
  EXPECT_EQ(F().Count("Connect"), 0u);
  // The card stays reported as mute, now without the change bit.
  EXPECT_EQ(u.PollState(), 0x0055);
}

TEST_F(CardtermTest, ReaderErrorIsFFFFAndNestedPollsGetTheLastStatus) {
  auto& t = Open({"OMNIKEY CardMan 3x21"});
  uint16_t nested = 0x1234;
  // The hook runs inside the status call, so this poll starts while the outer one is still busy.
  // It must return at once and not ask the service again.
  F().onStatus = [&] { nested = t.PollState(); };
  F().status = {{0, kPresent}};
  EXPECT_EQ(t.PollState(), 0x8041);
  EXPECT_EQ(nested, 0xFFFF);  // the first poll of a terminal is running

  F().status = {{ScardENoService, 0}};
  EXPECT_EQ(t.PollState(), 0xFFFF);
  // The nested poll gets the last finished status without its change bit: 0x0041, although the
  // outer poll had returned 0x8041. The change is reported only once.
  EXPECT_EQ(nested, 0x0041);
  // The hook refers to locals of this test and would run in the following poll as well.
  F().onStatus = nullptr;
  F().status = {{ScardENoService, 0}};
  EXPECT_EQ(t.PollState(), 0xFFFF);
}

// The poll reports the card as present even though it was disconnected at once. Only the protocol
// flag of -1 tells the caller that it cannot be used, and Transmit then refuses.
TEST_F(CardtermTest, CardWithoutT1IsDisconnectedButReported) {
  Cardterm::ReaderTraceEnabled = true;
  auto& t = Open({"OMNIKEY CardMan 3x21"});
  F().connectProtocol = ScardProtocolT0;
  F().status = {{0, kPresent}};
  EXPECT_EQ(t.PollState(), 0x8041);
  EXPECT_EQ(t.GetProtocolFlag(), -1);
  EXPECT_EQ(F().Count("Disconnect"), 1u);
  uint16_t len = 0, sw = 0;
  uint8_t cmd[4] = {0, 0xA4, 0, 0}, ans[8];
  EXPECT_FALSE(t.Transmit(4, &len, &sw, cmd, ans, sizeof ans));
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "SCardConnect mit Tx<>T1-> Disconnect"), g_log.end());
}

// A failed connect looks the same to the caller as a card without T=1: present, flag -1 and no
// exchange. Nothing is disconnected; the trace gives the error code in hexadecimal.
TEST_F(CardtermTest, FailedConnectLeavesNoCard) {
  Cardterm::ReaderTraceEnabled = true;
  auto& t = Open({"OMNIKEY CardMan 3x21"});
  F().connectResult = ScardEProtoMismatch;
  F().status = {{0, kPresent}};
  EXPECT_EQ(t.PollState(), 0x8041);
  EXPECT_EQ(t.GetProtocolFlag(), -1);
  uint16_t len = 0, sw = 0;
  uint8_t cmd[4] = {0, 0xA4, 0, 0}, ans[8];
  EXPECT_FALSE(t.Transmit(4, &len, &sw, cmd, ans, sizeof ans));
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "SCardConnect error 8010000F"), g_log.end());
}

TEST_F(CardtermTest, TraceLinesOnlyWhileEnabled) {
  auto& t = Open({"OMNIKEY CardMan 3x21"});
  F().status = {{0, kPresent}};
  t.PollState();
  EXPECT_TRUE(g_log.empty());

  Cardterm::ReaderTraceEnabled = true;
  // The first poll adds two lines, the state dump and the disconnect, and the second adds the
  // error, which makes three. Nothing is left over from the insertion polled while tracing was
  // off.
  F().status = {{0, kEmpty}, {ScardENoService, 0}};
  t.PollState();
  t.PollState();
  ASSERT_EQ(g_log.size(), 3u);
  EXPECT_EQ(g_log[0],
            "EventState:00000012\r\nSCARD_STATE_IGNORE=0\r\nSCARD_STATE_CHANGED=1\r\n"
            "SCARD_STATE_UNKNOWN=0\r\nSCARD_STATE_UNAVAILABLE=0\r\nSCARD_STATE_EMPTY=1\r\n"
            "SCARD_STATE_PRESENT=0\r\nSCARD_STATE_ATRMATCH=0\r\nSCARD_STATE_EXCLUSIVE=0\r\n"
            "SCARD_STATE_INUSE=0\r\nSCARD_STATE_MUTE=0\r\n");
  EXPECT_EQ(g_log[1], "Disconnect");
  EXPECT_EQ(g_log[2], "SCardGetStatusChange error 8010001D");
}

// Starts its tests with a card already connected over T=1, so that they are about the exchange
// alone.
class CardtermTransmitTest : public CardtermTest {
 protected:
  TSmartCardTerminal& Connected() {
    auto& t = Open({"OMNIKEY CardMan 3x21"});
    F().status = {{0, kPresent}};
    EXPECT_EQ(t.PollState(), 0x8041);
    return t;
  }
};

TEST_F(CardtermTransmitTest, AnswerIsSplitIntoDataAndStatusWord) {
  auto& t = Connected();
  struct Case {
    std::vector<uint8_t> answer;
    bool ok;
    uint16_t length, sw;
  } cases[] = {
      {{0x90, 0x00}, true, 0, 0x9000},
      {{0x01, 0x02, 0x03, 0x6A, 0x82}, true, 3, 0x6A82},
      {{0x61}, false, 0, 0},
      {{}, false, 0, 0},
  };
  for (const auto& c : cases) {
    F().answer = c.answer;
    // Preset to a value no case expects, which proves that a refused answer still sets the length
    // to 0.
    uint16_t len = 0xEEEE, sw = 0;
    uint8_t cmd[5] = {0x00, 0xB0, 0x00, 0x00, 0x03};
    // Exactly the three data bytes of the longest answer. The buffer needs no room for the status
    // word, though the card sends five bytes in all.
    uint8_t ans[3] = {0, 0, 0};
    EXPECT_EQ(t.Transmit(5, &len, &sw, cmd, ans, sizeof ans), c.ok);
    EXPECT_EQ(len, c.length);
    if (c.ok) {
      EXPECT_EQ(sw, c.sw);
      EXPECT_EQ(0, std::memcmp(ans, c.answer.data(), c.length));
    }
  }
  // T=1 exchanges must use the linked header record, not one looked up in the table.
  EXPECT_EQ(F().lastPci, LinkedT1Pci());
  EXPECT_EQ(F().lastCommand, (std::vector<uint8_t>{0x00, 0xB0, 0x00, 0x00, 0x03}));
}

TEST_F(CardtermTransmitTest, AnswerLongerThanTheBufferIsRefused) {
  auto& t = Connected();
  F().answer = {1, 2, 3, 4, 5, 0x90, 0x00};
  // Twice as long as the size passed to Transmit. Five data bytes do not fit in 4, and the 0xCC
  // filling shows that nothing was written, neither a part of the answer nor anything past the
  // stated end.
  uint8_t buffer[8];
  std::memset(buffer, 0xCC, sizeof buffer);
  uint16_t len = 0, sw = 0;
  uint8_t cmd[5] = {0x00, 0xB0, 0x00, 0x00, 0x04};
  EXPECT_FALSE(t.Transmit(5, &len, &sw, cmd, buffer, 4));
  EXPECT_EQ(len, 0);
  for (uint8_t b : buffer) EXPECT_EQ(b, 0xCC);
}

TEST_F(CardtermTransmitTest, FailedTransmissionAndNoCardGiveFalse) {
  auto& t = Connected();
  F().transmitResult = ScardWRemovedCard;
  uint16_t len = 0, sw = 0;
  uint8_t cmd[5] = {0x00, 0xB0, 0x00, 0x00, 0x04}, ans[8];
  EXPECT_FALSE(t.Transmit(5, &len, &sw, cmd, ans, sizeof ans));
  F().status = {{0, kEmpty}};
  EXPECT_EQ(t.PollState(), 0x802D);
  // Without a card the refusal must come from the terminal itself, so the number of calls that
  // reach the fake may not grow.
  size_t before = F().Count("Transmit");
  EXPECT_FALSE(t.Transmit(5, &len, &sw, cmd, ans, sizeof ans));
  EXPECT_EQ(F().Count("Transmit"), before);
}

TEST_F(CardtermTest, DestructorDisconnectsAndReleases) {
  auto& t = Open({"OMNIKEY CardMan 3x21"});
  F().status = {{0, kPresent}};
  t.PollState();
  terminal.reset();
  // Counts what the fake has handed out and not got back, so a leaked card or context shows here.
  EXPECT_EQ(F().openCards, 0);
  EXPECT_EQ(F().openContexts, 0);
  EXPECT_EQ(F().lastDisposition, ScardEjectCard);
}

TEST_F(CardtermTest, SmartCardTerminalWritesNoErrorText) {
  auto& t = Open({"OMNIKEY CardMan 3x21"});
  char text[Cardterm::ErrorTextSize];
  std::strcpy(text, "untouched");
  t.GetErrorText(text);
  EXPECT_STREQ(text, "untouched");
}

TEST(CardtermErrorText, CodesMapToTextIds) {
  // Only the text for id 376 has a place for a number, so code 26 comes out as "T376 26" while the
  // codes with a text of their own stay plain. Code 0 gives no text.
  Readerseams::LoadText = [](int id) { return "T" + std::to_string(id) + (id == 376 ? " %d" : ""); };
  struct Case {
    int32_t code;
    const char* text;
  } cases[] = {{1, "T370"},  {5, "T371"},  {21, "T372"},    {22, "T373"},
               {23, "T374"}, {24, "T375"}, {26, "T376 26"}, {0, ""}};
  for (const auto& c : cases) EXPECT_EQ(Cardterm::ErrorText(c.code), c.text) << c.code;
  // These tests run without the fixture, so each restores the seam itself.
  Readerseams::LoadText = &Readerseams::DefaultLoadText;
}

TEST(CardtermErrorText, CopyIsCutToTheBuffer) {
  Readerseams::LoadText = [](int) { return std::string(300, 'x'); };
  // Eight bytes more than CopyErrorText may use. The 300 characters are cut to ErrorTextSize - 1
  // plus the terminator, and the extra bytes must keep their 0x55.
  char text[Cardterm::ErrorTextSize + 8];
  std::memset(text, 0x55, sizeof text);
  Cardterm::CopyErrorText(1, text);
  EXPECT_EQ(std::strlen(text), Cardterm::ErrorTextSize - 1);
  for (size_t i = Cardterm::ErrorTextSize; i < sizeof text; ++i) EXPECT_EQ(text[i], 0x55);
  Readerseams::LoadText = &Readerseams::DefaultLoadText;
}

// The format comes from a translation, so it is not handed to printf as it stands. The first
// integer conversion takes the code and later ones stay as text: "%x/%u" with 26 gives "1a/%u".
// Conversions such as %s and %n are copied literally, "%%" becomes one percent sign, and an
// unfinished conversion is kept.
TEST(CardtermErrorText, TranslatedFormatTakesOnlyOneInteger) {
  struct Case {
    const char* format;
    std::string expected;
  } cases[] = {
      {"Fehler %d", "Fehler 26"},
      {"code %08X!", "code 0000001A!"},
      {"%x/%u", "1a/%u"},
      {"%s and %d", "%s and 26"},
      {"100%% %d", "100% 26"},
      {"%n%d", "%n26"},
      {"%ld", "26"},
      {"%", "%"},
      {"trailing %-", "trailing %-"},
      {"%99999999d", std::string(62, ' ') + "26"},
  };
  // The last case asks for a huge width and gets 62 blanks and two digits, 64 characters in all,
  // so a wrong translation cannot blow up the text.
  for (const auto& c : cases) EXPECT_EQ(Cardterm::FormatWithCode(c.format, 26), c.expected) << c.format;
}

}  // namespace

}  // namespace cardterm_test
