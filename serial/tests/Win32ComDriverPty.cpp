// The Win32 adapter's data path under Wine, against a pseudo-terminal that
// the runner (testing/serial/wine_pty.py) maps as a COM port and loops back
// byte for byte. Wine serves reads, writes, timeouts, line settings and the
// error clear on a pseudo-terminal, but not the modem-event wait or the
// modem lines, so the adapter is driven directly rather than through the
// port layer's open. A pseudo-terminal keeps no parity setting.
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "serial/CxCommDriver.h"

std::unique_ptr<CxCommDriver> MxMakeWin32ComDriver();

namespace {

class PtyPort : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* name = std::getenv("MX_PTY_PORT");
    if (!name || !*name) {
      GTEST_SKIP() << "no pseudo-terminal port (run through wine_pty.py)";
    }
    port = std::string("\\\\.\\") + name;
    driver = MxMakeWin32ComDriver();
    ASSERT_TRUE(driver->Open(port.c_str())) << port << " error " << GetLastError();
    ASSERT_TRUE(driver->CreateEvents());
  }
  void TearDown() override {
    if (driver) {
      EXPECT_TRUE(driver->Close());
    }
  }
  // Waits (bounded) until `count` bytes are in the input queue.
  uint32_t WaitForInput(uint32_t count) {
    uint32_t errors = 0, queued = 0;
    for (int i = 0; i < 500; ++i) {
      if (!driver->ClearError(errors, queued)) return 0;
      if (queued >= count) break;
      Sleep(10);
    }
    return queued;
  }

  std::string port;
  std::unique_ptr<CxCommDriver> driver;
};

TEST_F(PtyPort, LineSettingsRoundTrip) {
  CxCommState s;
  ASSERT_TRUE(driver->GetState(s));
  s.baudRate = 9600;
  s.byteSize = 8;
  s.parity = Cxcommdriver::kEvenParity;
  s.stopBits = Cxcommdriver::kTwoStopBits;
  ASSERT_TRUE(driver->SetState(s));
  CxCommState back;
  ASSERT_TRUE(driver->GetState(back));
  EXPECT_EQ(back.baudRate, 9600u);
  EXPECT_EQ(back.byteSize, 8);
  EXPECT_EQ(back.stopBits, Cxcommdriver::kTwoStopBits);
  s.baudRate = 38400;
  s.stopBits = Cxcommdriver::kOneStopBit;
  ASSERT_TRUE(driver->SetState(s));
  ASSERT_TRUE(driver->GetState(back));
  EXPECT_EQ(back.baudRate, 38400u);
  EXPECT_EQ(back.stopBits, Cxcommdriver::kOneStopBit);
}

TEST_F(PtyPort, WrittenBytesComeBackThroughTheLoop) {
  ASSERT_TRUE(driver->SetReadInterval(100));
  const uint8_t out[] = {0x3B, 0x00, 0xFF, 0x0A, 0x0D, 0x11, 0x13, 0x7F};
  uint32_t written = 0;
  ASSERT_TRUE(driver->Write(out, sizeof out, written));
  EXPECT_EQ(written, sizeof out);
  EXPECT_TRUE(driver->Flush());
  ASSERT_EQ(WaitForInput(sizeof out), sizeof out);
  uint8_t in[sizeof out] = {};
  uint32_t got = 0;
  ASSERT_TRUE(driver->Read(in, sizeof in, got));
  ASSERT_EQ(got, sizeof out);
  EXPECT_EQ(0, std::memcmp(in, out, sizeof out));
}

TEST_F(PtyPort, ReadEndsAfterTheIntervalWithWhatCame) {
  ASSERT_TRUE(driver->SetReadInterval(50));
  const uint8_t out[] = {1, 2, 3};
  uint32_t written = 0;
  ASSERT_TRUE(driver->Write(out, sizeof out, written));
  ASSERT_EQ(WaitForInput(sizeof out), sizeof out);
  uint8_t in[16] = {};
  uint32_t got = 0;
  ASSERT_TRUE(driver->Read(in, sizeof in, got));  // asks for more than comes
  EXPECT_EQ(got, sizeof out);
  EXPECT_EQ(in[2], 3);
}

TEST_F(PtyPort, PurgeDropsWaitingInput) {
  const uint8_t out[] = {9, 9, 9, 9};
  uint32_t written = 0;
  ASSERT_TRUE(driver->Write(out, sizeof out, written));
  ASSERT_EQ(WaitForInput(sizeof out), sizeof out);
  EXPECT_TRUE(driver->Purge(Cxcommdriver::kPurgeRxAbort | Cxcommdriver::kPurgeRxClear));
  uint32_t errors = 0, queued = 99;
  ASSERT_TRUE(driver->ClearError(errors, queued));
  EXPECT_EQ(queued, 0u);
}

TEST_F(PtyPort, CloseWithoutAPendingWaitFreesEverything) {
  // No modem wait was started: ending it is a no-op, and a second close too.
  driver->CancelModemWait();
  driver->CloseEvents();
  EXPECT_TRUE(driver->Close());
  EXPECT_TRUE(driver->Close());
  driver.reset();
}

}  // namespace
