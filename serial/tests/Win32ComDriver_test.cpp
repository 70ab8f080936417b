// The Win32 adapter against the real system calls (Wine has no COM ports
// mapped in the test prefix).
#include <gtest/gtest.h>

#include "serial/CxLibContext.h"
#include "serial/CxSerialPort.h"

#ifdef _WIN32

TEST(Win32ComDriver, MissingPortCannotBeOpened) {
  CxSerialPort port;
  int code = 0;
  EXPECT_FALSE(port.PortOpen("COM97", code));
  EXPECT_EQ(code, 101);
  EXPECT_FALSE(port.IsOpen());
}

TEST(Win32ComDriver, DeviceThatIsNoSerialPortFailsSetUp) {
  CxSerialPort port;
  int code = 0;
  EXPECT_FALSE(port.PortOpen("NUL", code));
  EXPECT_EQ(code, 102);
  EXPECT_FALSE(port.IsOpen());
  EXPECT_TRUE(port.PortClose());
}

#endif

TEST(SystemClock, TicksMove) {
  CxClock& c = Cxlibcontext::SystemClock();
  const uint32_t start = c.Tick();
  c.Sleep(20);
  EXPECT_NE(c.Tick(), start);
}
