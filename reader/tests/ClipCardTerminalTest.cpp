// The serial terminal over the handle interface: simulated command and echo
// readers with card models behind them, in virtual time; a scripted PC/SC
// service behind the interface's PC/SC readers.
#include "reader/ClipCardTerminal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "reader/Cxapi.h"
#include "reader/Readerseams.h"
#include "reader/tests/FakePcsc.h"
#include "testing/serial/SimCards.h"
#include "testing/serial/SimLine.h"
#include "testing/serial/SimReaders.h"

using fakepcsc::F;

namespace {

constexpr uint16_t kChanged = 0x8000;

// Echoes the command's data (from byte 5 on) with 90 00; a command whose P1
// is 0x7F answers with P2 data bytes of 0xA5 instead; P1 0x7E answers with
// the status word alone.
sim::Bytes EchoApplication(const sim::Bytes& apdu) {
  sim::Bytes r;
  if (apdu.size() >= 4 && apdu[2] == 0x7F) {
    r.assign(apdu[3], 0xA5);
  } else if (apdu.size() > 5 && !(apdu.size() >= 4 && apdu[2] == 0x7E)) {
    r.assign(apdu.begin() + 5, apdu.end());
  }
  r.push_back(0x90);
  r.push_back(0x00);
  return r;
}

size_t OpenSessions(const CxLibContext& c) {
  size_t n = 0;
  for (size_t i = 1; i < c.sessions.size(); ++i) n += c.sessions[i] ? 1 : 0;
  return n;
}

std::string ErrorText(TCCardTerminal& t) {
  char text[Cardterm::ErrorTextSize];
  std::memset(text, 0, sizeof text);
  t.GetErrorText(text);
  return text;
}

// The line, the PC/SC service and the texts every test starts from.
class ClipTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    fakepcsc::Install();  // no PC/SC readers unless a test lists some
    Cxapi::UseContext(&line.context);
  }
  void TearDown() override {
    terminal.reset();
    for (int32_t h = 1; h < 32; ++h) Cxapi::CxClose(h);
    Cxapi::UseContext(nullptr);
    Pcscbind::Unbind();
    Readerseams::LoadText = &Readerseams::DefaultLoadText;
  }

  sim::SimLine line;
  std::unique_ptr<ClipCardTerminal> terminal;
};

// ---------------------------------------------------------------- opening

class ClipOpenTest : public ClipTestBase {
 protected:
  sim::CommandReader reader;
  sim::T1Card card{&EchoApplication};
};

TEST_F(ClipOpenTest, SearchesComPortsThenPcscReaders) {
  struct Case {
    const char* acceptedPort;  // the port the serial reader sits on
    bool pcscReader;           // a usable PC/SC reader is listed
    uint16_t asked;
    uint16_t opened;
  } cases[] = {
      {"COM1", false, 0, 1},      {"COM3", false, 0, 3}, {"COM4", true, 0, 4}, {"COM2", false, 2, 2},
      {"none", true, 0, 1000},    {"COM1", true, 2, 0},  // a given port is the only one tried
      {"none", false, 0, 0},                             // nothing anywhere
      {"none", true, 1000, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.acceptedPort) + " asked " + std::to_string(c.asked));
    fakepcsc::Install();
    if (c.pcscReader) {
      F().readers = {"MelvQ Reader 0"};
      F().status = {{0, Pcscbind::ScardStateEmpty}};
    }
    line.Attach(&reader);
    line.acceptName = c.acceptedPort;
    terminal = std::make_unique<ClipCardTerminal>(c.asked);
    EXPECT_EQ(terminal->PortNumber(), c.opened);
    EXPECT_EQ(terminal->IsReady(), c.opened != 0);
    if (c.opened) {
      EXPECT_GE(terminal->Handle(), 1);
      EXPECT_EQ(OpenSessions(line.context), 1u);
    } else {
      EXPECT_EQ(terminal->Handle(), -1);
      EXPECT_EQ(OpenSessions(line.context), 0u);
    }
    // A given COM port never falls back to the PC/SC readers.
    if (c.asked != 0 && c.asked < ClipCardTerminal::kFirstPcscPort) {
      EXPECT_EQ(F().Count("EstablishContext"), 0u);
    }
    terminal.reset();
    EXPECT_EQ(OpenSessions(line.context), 0u);
  }
}

TEST_F(ClipOpenTest, NotReadyTerminalReportsReaderErrors) {
  line.acceptName = "none";
  terminal = std::make_unique<ClipCardTerminal>(0);
  ASSERT_FALSE(terminal->IsReady());
  EXPECT_EQ(terminal->PollState(), 0xFFFF);
  EXPECT_EQ(terminal->GetProtocolFlag(), -1);
  uint8_t cmd[] = {0x00, 0xB0, 0x00, 0x00, 0x02};
  uint8_t answer[8];
  uint16_t length = 7, sw = 0x1234;
  EXPECT_FALSE(terminal->Transmit(sizeof cmd, &length, &sw, cmd, answer, sizeof answer));
  EXPECT_EQ(length, 0);
  EXPECT_EQ(sw, 0x1234);
  EXPECT_EQ(terminal->LastError(), CX_BAD_HANDLE);
  EXPECT_EQ(ErrorText(*terminal), "MRCCCR_HANDLE");
}

TEST_F(ClipOpenTest, OpeningAgainKeepsOneSession) {
  reader.Insert(&card);
  line.Attach(&reader);
  terminal = std::make_unique<ClipCardTerminal>(0);
  ASSERT_TRUE(terminal->IsReady());
  ASSERT_EQ(terminal->PollState(), 'A' | kChanged);
  terminal->OpenTerminal(0);
  EXPECT_TRUE(terminal->IsReady());
  EXPECT_EQ(OpenSessions(line.context), 1u);
  // The fresh session powers the card on again.
  EXPECT_EQ(terminal->PollState(), 'A' | kChanged);
}

TEST_F(ClipOpenTest, DestructorPowersTheCardDownAndClosesTheHandle) {
  reader.Insert(&card);
  line.Attach(&reader);
  terminal = std::make_unique<ClipCardTerminal>(0);
  ASSERT_EQ(terminal->PollState(), 'A' | kChanged);
  ASSERT_TRUE(reader.powered);
  const int32_t handle = terminal->Handle();
  terminal.reset();
  EXPECT_FALSE(reader.powered);
  CxReaderStatus status{};
  EXPECT_EQ(Cxapi::CxGetStatus(handle, &status), CX_BAD_HANDLE);
  EXPECT_EQ(OpenSessions(line.context), 0u);
}

TEST_F(ClipOpenTest, PcscReaderThroughTheHandleInterface) {
  F().readers = {"MelvQ Reader 0"};
  F().status = {{0, Pcscbind::ScardStateEmpty}, {0, Pcscbind::ScardStateEmpty}};
  // T=1 with TA3 and TC3, historical bytes "AB".
  F().atr = {0x3B, 0x92, 0x13, 0x81, 0x51, 0x80, 0x01, 'A', 'B'};
  uint8_t tck = 0;
  for (size_t i = 1; i < F().atr.size(); ++i) tck ^= F().atr[i];
  F().atr.push_back(tck);
  line.acceptName = "none";
  terminal = std::make_unique<ClipCardTerminal>(0);
  ASSERT_EQ(terminal->PortNumber(), 1000);
  EXPECT_EQ(terminal->PollState(), 0);  // empty and unchanged
  F().status = {{0, Pcscbind::ScardStatePresent}, {0, Pcscbind::ScardStatePresent}};
  EXPECT_EQ(terminal->PollState(), 'A' | kChanged);
  EXPECT_EQ(terminal->GetProtocolFlag(), 1);

  F().answer = {0x12, 0x34, 0x90, 0x00};
  uint8_t cmd[] = {0x00, 0xB0, 0x00, 0x00, 0x02};
  uint8_t answer[4] = {};
  uint16_t length = 0, sw = 0;
  ASSERT_TRUE(terminal->Transmit(sizeof cmd, &length, &sw, cmd, answer, sizeof answer));
  EXPECT_EQ(length, 2);
  EXPECT_EQ(sw, 0x9000);
  EXPECT_EQ(answer[0], 0x12);
  EXPECT_EQ(answer[1], 0x34);

  F().status = {{Pcscbind::ScardEReaderUnavailable, 0}};
  EXPECT_EQ(terminal->PollState(), 0xFFFF);
  EXPECT_EQ(terminal->LastError(), CX_STATUS_FAILED);

  // Opening again gives the first reader session back.
  F().status = {{0, Pcscbind::ScardStateEmpty}};
  terminal->OpenTerminal(0);
  EXPECT_EQ(terminal->PortNumber(), 1000);
  EXPECT_EQ(OpenSessions(line.context), 1u);
  EXPECT_EQ(F().openContexts, 1);
  terminal.reset();
  EXPECT_EQ(F().openContexts, 0);
}

// ---------------------------------------------------------------- both readers

enum class Kind { kCommand, kEcho };

class ClipReaderTest : public ClipTestBase, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    ClipTestBase::SetUp();
    line.Attach(Command() ? static_cast<sim::Device*>(&command) : &echo);
  }
  bool Command() const { return GetParam() == Kind::kCommand; }
  void Insert(sim::ProcessorCard* c) {
    if (Command())
      command.Insert(c);
    else
      echo.Insert(c);
    // The reader sees the card only after some time has passed.
    line.clock.Sleep(50);
  }
  void Pull() {
    if (Command())
      command.Pull();
    else
      echo.Pull(line);
    line.clock.Sleep(50);
  }
  void Open() {
    terminal = std::make_unique<ClipCardTerminal>(0);
    ASSERT_TRUE(terminal->IsReady());
  }
  // One APDU through the terminal; the answer data, or nothing on failure.
  bool Send(const std::vector<uint8_t>& cmd, std::vector<uint8_t>* data = nullptr, uint16_t* sw = nullptr,
            uint16_t room = 64) {
    std::vector<uint8_t> buffer(room + 8u, 0xEE);
    uint16_t length = 0xBEEF, status = 0;
    bool ok = terminal->Transmit(static_cast<uint16_t>(cmd.size()), &length, &status, cmd.data(),
                                 buffer.data(), room);
    // Nothing past the caller's room is ever written.
    for (size_t i = room; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << "byte " << i;
    if (!ok) {
      EXPECT_EQ(length, 0);
      return false;
    }
    if (data) data->assign(buffer.begin(), buffer.begin() + length);
    if (sw) *sw = status;
    return true;
  }

  sim::CommandReader command;
  sim::EchoReader echo;
  sim::T1Card t1{&EchoApplication};
  sim::T0Card t0{&EchoApplication};
};

TEST_P(ClipReaderTest, CardPresentAtOpenIsPoweredOnAtTheFirstPoll) {
  Insert(&t1);
  Open();
  EXPECT_EQ(terminal->GetProtocolFlag(), -1);
  EXPECT_EQ(terminal->PollState(), 'A' | kChanged);
  EXPECT_EQ(terminal->GetProtocolFlag(), 1);
  EXPECT_EQ(terminal->LastError(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(terminal->PollState(), 'A');
  EXPECT_EQ(terminal->GetProtocolFlag(), 1);
}

TEST_P(ClipReaderTest, InsertionRemovalAndAnotherCard) {
  Open();
  // An empty reader: no state known, nothing changed.
  EXPECT_EQ(terminal->PollState(), 0);
  EXPECT_EQ(terminal->PollState(), 0);

  Insert(&t1);
  EXPECT_EQ(terminal->PollState(), 'A' | kChanged);
  EXPECT_EQ(terminal->GetProtocolFlag(), 1);
  EXPECT_EQ(terminal->PollState(), 'A');

  Pull();
  EXPECT_EQ(terminal->PollState(), '-' | kChanged);
  EXPECT_EQ(terminal->GetProtocolFlag(), -1);
  // The change was read once; the empty reader is no further news.
  EXPECT_EQ(terminal->PollState(), 0);
  EXPECT_EQ(terminal->PollState(), 0);

  // A T=0 card: its protocol replaces the one of the first card.
  Insert(&t0);
  EXPECT_EQ(terminal->PollState(), 'A' | kChanged);
  EXPECT_EQ(terminal->GetProtocolFlag(), 0);
  EXPECT_EQ(terminal->PollState(), 'A');
}

// Cards that cannot be powered on: an answer to reset that breaks off after
// announcing more bytes, and no answer at all. (The echo reader is found only
// through a card that answers, so a silent card there leaves no reader.)
const sim::Bytes kBrokenAtr = {0x3B, 0x90};
const sim::Bytes kNoAtr = {};

TEST_P(ClipReaderTest, MuteCardIsReportedMuteUntilItLeaves) {
  std::vector<sim::Bytes> atrs = {kBrokenAtr};
  if (Command()) atrs.push_back(kNoAtr);
  for (const sim::Bytes& atr : atrs) {
    SCOPED_TRACE(atr.size());
    sim::T0Card mute{&EchoApplication};
    mute.atr = atr;
    Open();
    EXPECT_EQ(terminal->PollState(), 0);
    Insert(&mute);
    EXPECT_EQ(terminal->PollState(), 'U' | kChanged);
    EXPECT_EQ(terminal->GetProtocolFlag(), -1);
    EXPECT_EQ(terminal->LastError(), CX_RESET_FAILED);
    EXPECT_EQ(ErrorText(*terminal), "MRCCCR_RES");
    // Never reported as usable while it stays.
    EXPECT_EQ(terminal->PollState(), 'U');
    EXPECT_EQ(terminal->PollState(), 'U');
    EXPECT_FALSE(Send({0x00, 0xB0, 0x00, 0x00, 0x02}));
    EXPECT_EQ(terminal->LastError(), CX_NOT_ACTIVATED);

    Pull();
    EXPECT_EQ(terminal->PollState(), '-' | kChanged);
    Insert(&t1);
    EXPECT_EQ(terminal->PollState(), 'A' | kChanged);
    EXPECT_EQ(terminal->GetProtocolFlag(), 1);
    terminal.reset();
    Pull();
  }
}

TEST_P(ClipReaderTest, MuteCardAfterAGoodOneLeavesNoProtocol) {
  Insert(&t1);
  Open();
  ASSERT_EQ(terminal->PollState(), 'A' | kChanged);
  ASSERT_EQ(terminal->GetProtocolFlag(), 1);
  // Swapped between two polls: the echo reader reports a new card at once.
  // (The simulated command reader's status shows no swap, so it is polled
  // empty in between.)
  Pull();
  if (Command()) {
    ASSERT_EQ(terminal->PollState(), '-' | kChanged);
  }
  t0.atr = kBrokenAtr;
  Insert(&t0);
  EXPECT_EQ(terminal->PollState(), 'U' | kChanged);
  EXPECT_EQ(terminal->GetProtocolFlag(), -1);
}

TEST_P(ClipReaderTest, TransmitRoundTrips) {
  for (sim::ProcessorCard* card :
       {static_cast<sim::ProcessorCard*>(&t1), static_cast<sim::ProcessorCard*>(&t0)}) {
    SCOPED_TRACE(card == &t1 ? "T=1" : "T=0");
    Insert(card);
    Open();
    ASSERT_EQ(terminal->PollState(), 'A' | kChanged);
    struct Case {
      std::vector<uint8_t> command;
      std::vector<uint8_t> data;
    } cases[] = {
        // Data to the card, only a status word back.
        {{0x00, 0xD6, 0x7E, 0x00, 0x03, 0x11, 0x22, 0x33}, {}},
        // Data from the card.
        {{0x00, 0xB0, 0x7F, 3, 3}, {0xA5, 0xA5, 0xA5}},
        // As much as the caller's buffer holds.
        {{0x00, 0xB0, 0x7F, 64, 64}, std::vector<uint8_t>(64, 0xA5)},
    };
    for (const auto& c : cases) {
      std::vector<uint8_t> data;
      uint16_t sw = 0;
      ASSERT_TRUE(Send(c.command, &data, &sw)) << ErrorText(*terminal);
      EXPECT_EQ(data, c.data);
      EXPECT_EQ(sw, 0x9000);
      EXPECT_EQ(terminal->LastError(), 0);
      EXPECT_EQ(ErrorText(*terminal), "");
    }
    terminal.reset();
    Pull();
    card->pulled = false;
  }
}

TEST_P(ClipReaderTest, TooLongAnswersAreRefused) {
  Insert(&t1);
  Open();
  ASSERT_EQ(terminal->PollState(), 'A' | kChanged);
  // One byte more than the caller's buffer holds.
  EXPECT_FALSE(Send({0x00, 0xB0, 0x7F, 17, 17}, nullptr, nullptr, 16));
  EXPECT_EQ(terminal->LastError(), CX_BAD_BUFFER);
  EXPECT_EQ(ErrorText(*terminal), "MRCCCR_BUFLEN");
  // More than the terminal's own answer area holds.
  EXPECT_FALSE(Send({0x00, 0xB0, 0x7F, 200, 200}, nullptr, nullptr, 250));
  EXPECT_EQ(terminal->LastError(), CX_BAD_BUFFER);
  // The terminal still works.
  std::vector<uint8_t> data;
  EXPECT_TRUE(Send({0x00, 0xB0, 0x7F, 144, 144}, &data, nullptr, 144));
  EXPECT_EQ(data.size(), 144u);
  EXPECT_EQ(terminal->LastError(), 0);
  EXPECT_EQ(ErrorText(*terminal), "");
  EXPECT_EQ(terminal->PollState(), 'A');
}

TEST_P(ClipReaderTest, TransmitBeforeTheCardIsPoweredOn) {
  Insert(&t1);
  Open();
  // No poll yet: the card was never activated.
  EXPECT_FALSE(Send({0x00, 0xB0, 0x00, 0x00, 0x02}));
  EXPECT_EQ(terminal->LastError(), CX_NOT_ACTIVATED);
  EXPECT_EQ(ErrorText(*terminal), "MRCCCR_OPEN");
}

TEST_P(ClipReaderTest, CardPulledDuringAnExchange) {
  Insert(&t1);
  Open();
  ASSERT_EQ(terminal->PollState(), 'A' | kChanged);
  ASSERT_TRUE(Send({0x00, 0xD6, 0x00, 0x00, 0x01, 0x42}));
  t1.pullOn = {static_cast<int>(t1.blocksIn.size()) + 1};
  if (!Command()) echo.present = false;  // the contacts open with the card
  EXPECT_FALSE(Send({0x00, 0xD6, 0x00, 0x00, 0x01, 0x43}));
  EXPECT_EQ(terminal->LastError(), CX_COM_ERROR);
  EXPECT_EQ(ErrorText(*terminal), "MRCCCR_COM");
  if (!Command()) line.ModemChanged(Cxcommdriver::kEvDsr);
  line.clock.Sleep(50);
  EXPECT_EQ(terminal->PollState(), '-' | kChanged);
  EXPECT_EQ(terminal->GetProtocolFlag(), -1);
  // A command to the card that has gone.
  EXPECT_FALSE(Send({0x00, 0xB0, 0x00, 0x00, 0x02}));
  EXPECT_EQ(terminal->LastError(), CX_NOT_ACTIVATED);
}

INSTANTIATE_TEST_SUITE_P(Readers, ClipReaderTest, ::testing::Values(Kind::kCommand, Kind::kEcho),
                         [](const auto& info) { return info.param == Kind::kCommand ? "Command" : "Echo"; });

// ---------------------------------------------------------------- errors

class ClipErrorTest : public ClipTestBase {
 protected:
  sim::CommandReader reader;
  sim::SilentPort silent;
  sim::T1Card card{&EchoApplication};
};

TEST_F(ClipErrorTest, ReaderGoneIsAReaderError) {
  reader.Insert(&card);
  line.Attach(&reader);
  terminal = std::make_unique<ClipCardTerminal>(0);
  ASSERT_EQ(terminal->PollState(), 'A' | kChanged);
  line.Attach(&silent);
  EXPECT_EQ(terminal->PollState(), 0xFFFF);
  EXPECT_EQ(terminal->LastError(), CX_STATUS_FAILED);
  EXPECT_EQ(ErrorText(*terminal), "MRCCCR_UNDEF");
  Readerseams::LoadText = [](int id) {
    return id == 376 ? std::string("Fehler %d am Leser") : std::string();
  };
  EXPECT_EQ(ErrorText(*terminal), "Fehler 26 am Leser");

  // The reader comes back: its state is reported as a change.
  line.Attach(&reader);
  EXPECT_EQ(terminal->PollState() & kChanged, kChanged);

  // A cleared valid flag ends the polling without asking the reader.
  terminal->ClearValidFlag();
  EXPECT_FALSE(terminal->IsReady());
  const size_t written = line.hostWritten.size();
  EXPECT_EQ(terminal->PollState(), 0xFFFF);
  EXPECT_EQ(line.hostWritten.size(), written);
}

TEST_F(ClipErrorTest, ErrorTextsByCode) {
  Readerseams::LoadText = [](int id) { return "T" + std::to_string(id) + (id == 376 ? " %d" : ""); };
  // Texts reached through real failures of the handle interface.
  line.acceptName = "none";
  terminal = std::make_unique<ClipCardTerminal>(0);
  char text[Cardterm::ErrorTextSize];
  std::memset(text, 'q', sizeof text);
  terminal->GetErrorText(text);  // code 0 writes nothing
  EXPECT_EQ(text[0], 'q');
  uint8_t cmd[] = {0x00, 0xB0, 0x00, 0x00, 0x02};
  uint8_t answer[4];
  uint16_t length = 0, sw = 0;
  EXPECT_FALSE(terminal->Transmit(sizeof cmd, &length, &sw, cmd, answer, sizeof answer));
  EXPECT_EQ(ErrorText(*terminal), "T373");
  // Null out-pointers are refused, not followed.
  EXPECT_FALSE(terminal->Transmit(sizeof cmd, nullptr, &sw, cmd, answer, sizeof answer));
  EXPECT_FALSE(terminal->Transmit(sizeof cmd, &length, nullptr, cmd, answer, sizeof answer));
  // A text longer than the caller's buffer is cut to it.
  Readerseams::LoadText = [](int) { return std::string(300, 'x'); };
  char big[Cardterm::ErrorTextSize + 8];
  std::memset(big, 0x55, sizeof big);
  terminal->GetErrorText(big);
  EXPECT_EQ(std::strlen(big), Cardterm::ErrorTextSize - 1);
  for (size_t i = Cardterm::ErrorTextSize; i < sizeof big; ++i) EXPECT_EQ(big[i], 0x55);
}

}  // namespace
