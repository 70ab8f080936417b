/*
 * Checks the serial port on a simulated line, and the priority handling of the library context.
 * Most port tests build a rig on a scripted device, act on the line and then compare the port's
 * stored fields with what the line received. Time there is virtual and in microseconds, so
 * timeouts can be checked exactly without real waiting. The last test uses two real threads,
 * because a raised priority belongs to the thread that raised it.
 */
#include "serial/CxSerialPort.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "serial/tests/SerialRig.h"

namespace {

using sim::Frame;

struct PortFixture : ::testing::Test {
  // Declared before rig, which is built on its address and is destroyed before it.
  sim::SilentPort silent;
  SerialRig rig{&silent};
};

TEST_F(PortFixture, OpensWithFixedLineSettings) {
  ASSERT_TRUE(rig.open);
  EXPECT_EQ(rig.port.baud, 9600u);
  EXPECT_EQ(rig.port.parity, 2);
  EXPECT_EQ(rig.port.stopBits, 2);
  EXPECT_EQ(rig.port.dtrOn, 1);
  EXPECT_EQ(rig.port.rtsOn, 1);
  EXPECT_TRUE(rig.line.dtr);
  EXPECT_TRUE(rig.line.rts);
  EXPECT_EQ(rig.port.settable38400, 1);
  // The stored numbers above are the port's own codes. This compares what reached the line: parity
  // code 2 arrives as even parity.
  EXPECT_EQ(rig.line.hostFrame, (Frame{9600, Cxcommdriver::kEvenParity, 2}));
}

TEST_F(PortFixture, ReadTimesOutWithNothing) {
  // Timeouts of 1 ms are raised to the 40 ms minimum, and the read below then takes at least 40000
  // microseconds of virtual time.
  rig.port.PortSetTimeouts(1, 1);
  EXPECT_EQ(rig.port.firstTimeout, 40u);
  EXPECT_EQ(rig.port.interTimeout, 40u);
  uint8_t buf[8];
  uint32_t n = 8;
  int status = -1;
  const uint64_t start = rig.Now();
  // Running out of time is not a failure: the call returns true, with status 1 and the number of
  // bytes that did arrive in n.
  EXPECT_TRUE(rig.port.PortRead(buf, n, status));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(n, 0u);
  EXPECT_GE(rig.Now() - start, 40000u);
}

TEST_F(PortFixture, ShortReadReportsCount) {
  for (uint8_t b : {1, 2, 3}) rig.line.Send(rig.Now(), b, rig.line.hostFrame);
  uint8_t buf[8];
  uint32_t n = 8;
  int status = -1;
  EXPECT_TRUE(rig.port.PortRead(buf, n, status));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(buf[2], 3);
  EXPECT_EQ(rig.port.bytesRead, 3u);
}

// A waiting read ends at the first byte's arrival (then the inter-byte
// timeout) or at its own deadline, never later: the virtual clock may skip
// the silent time between, but not past a byte or a scheduled line event.
TEST_F(PortFixture, ReadWaitEndsAtFirstByteOrDeadline) {
  struct Case {
    const char* name;
    int64_t sendAfterMs;  // -1: nothing; else a line event sends one byte then
  };
  // A byte counts as arrived at the end of its last bit, so the expected arrival includes one
  // character time.
  const uint64_t charUs = sim::CharTimeUs(rig.line.hostFrame);
  for (const Case& c : {Case{"silent line", -1}, Case{"byte early", 3}, Case{"byte late", 4900}}) {
    SCOPED_TRACE(c.name);
    rig.port.PortSetTimeouts(5000, 40);
    const uint64_t start = rig.Now();
    const uint32_t startTick = rig.line.clock.Tick();
    if (c.sendAfterMs >= 0)
      rig.line.At(start + static_cast<uint64_t>(c.sendAfterMs) * 1000,
                  [&] { rig.line.Send(rig.Now(), 0x3B, rig.line.hostFrame); });
    uint8_t buf[4];
    uint32_t n = 4;
    int status = -1;
    ASSERT_TRUE(rig.port.PortRead(buf, n, status));
    EXPECT_EQ(status, 1);
    if (c.sendAfterMs < 0) {
      EXPECT_EQ(n, 0u);
      // The clock's tick is in milliseconds: a silent line uses up the full first-byte timeout, no
      // more and no less.
      EXPECT_EQ(rig.line.clock.Tick() - startTick, 5000u);
    } else {
      ASSERT_EQ(n, 1u);
      EXPECT_EQ(buf[0], 0x3B);
      const uint64_t arrival = start + static_cast<uint64_t>(c.sendAfterMs) * 1000 + charUs;
      // Once a byte is in, the 40 ms inter-byte timeout alone decides the end. The late byte, sent
      // at 4900 ms, therefore ends its read before the 5000 ms deadline.
      EXPECT_EQ(rig.Now(), arrival + 40000);
    }
  }
}

TEST_F(PortFixture, LineErrorsAreCounted) {
  rig.line.SendBreak(rig.Now());
  // Odd parity against the even parity the host expects gives the parity error. The next byte, at
  // twice the host's speed, cannot be framed properly.
  rig.line.Send(rig.Now(), 0x55, Frame{9600, Cxcommdriver::kOddParity, 2});
  rig.line.Send(rig.Now(), 0x55, Frame{19200, Cxcommdriver::kEvenParity, 2});
  uint8_t buf[8];
  uint32_t n = 8;
  int status = 0;
  rig.port.PortRead(buf, n, status);
  uint32_t avail = 0;
  rig.port.PortBytesAvailable(avail);
  EXPECT_EQ(rig.port.errBreak, 1u);
  EXPECT_EQ(rig.port.errParity, 1u);
  EXPECT_GE(rig.port.errFrame, 1u);
}

TEST_F(PortFixture, UnchangedSettingMakesNoDriverCall) {
  const uint32_t calls = rig.line.setStateCalls;
  EXPECT_TRUE(rig.port.PortSetBaud(9600));
  EXPECT_TRUE(rig.port.PortSetStopBits(2));
  EXPECT_TRUE(rig.port.PortSetEvenParity());
  EXPECT_EQ(rig.line.setStateCalls, calls);
  EXPECT_TRUE(rig.port.PortSetBaud(38400));
  EXPECT_TRUE(rig.port.PortSetOddParity());
  // Two settings changed, so there are two driver calls, one for each.
  EXPECT_EQ(rig.line.setStateCalls, calls + 2);
  EXPECT_EQ(rig.line.hostFrame, (Frame{38400, Cxcommdriver::kOddParity, 2}));
  EXPECT_FALSE(rig.port.PortSetStopBits(3));
  // A failing driver keeps the stored values.
  rig.line.failSetState = true;
  EXPECT_FALSE(rig.port.PortSetBaud(9600));
  // The stored rate must stay in step with the line. If it already said 9600, a repeated request
  // would count as unchanged and never reach the driver.
  EXPECT_EQ(rig.port.baud, 38400u);
}

struct DsrDevice : sim::Device {
  void OnHostByte(sim::SimLine&, uint64_t, uint8_t, const Frame&) override {}
  bool Dsr() const override { return dsr; }
  bool dsr = false;
};

TEST(CxSerialPort, CardDetectReportsChangeOnce) {
  DsrDevice device;
  SerialRig rig(&device);
  // Both start as true, so the false values must be written by the call. The first poll reports
  // the state without calling it a change.
  bool present = true, changed = true;
  EXPECT_TRUE(rig.port.PortCardDetect(present, changed));
  EXPECT_FALSE(present);
  EXPECT_FALSE(changed);
  device.dsr = true;
  rig.line.ModemChanged(Cxcommdriver::kEvDsr);
  rig.port.PortCardDetect(present, changed);
  EXPECT_TRUE(present);
  EXPECT_TRUE(changed);
  rig.port.PortCardDetect(present, changed);
  EXPECT_TRUE(present);
  EXPECT_FALSE(changed);
  // A short drop between two polls is seen through the modem event.
  rig.line.ModemChanged(Cxcommdriver::kEvDsr);
  rig.port.PortCardDetect(present, changed);
  EXPECT_TRUE(changed);
}

TEST(CxSerialPort, OpenFailures) {
  sim::SilentPort silent;
  sim::SimLine line;
  line.Attach(&silent);
  CxSerialPort port(&line.context);
  int code = 0;
  // 256 characters are too long for the port's name and are refused with a code of their own,
  // different from that of a port that does not exist.
  std::string longName(256, 'C');
  EXPECT_FALSE(port.PortOpen(longName.c_str(), code));
  EXPECT_EQ(code, 100);
  EXPECT_FALSE(port.PortOpen("COM7", code));
  EXPECT_EQ(code, 101);
  EXPECT_FALSE(port.IsOpen());
  line.properties.settableBaud = 0;  // no 9600
  EXPECT_FALSE(port.PortOpen("COM1", code));
  EXPECT_EQ(code, 102);
  EXPECT_FALSE(port.IsOpen());
  // The device was opened before the missing baud rate was noticed, so the failing call has to
  // close it again.
  EXPECT_FALSE(line.opened);
  // Closing a port that is not open succeeds, here after a failed open and again at the end after
  // a normal close.
  EXPECT_TRUE(port.PortClose());
  line.properties.settableBaud = Cxcommdriver::kBaud9600;
  EXPECT_TRUE(port.PortOpen("COM1", code));
  EXPECT_EQ(port.settable38400, 0);
  EXPECT_STREQ(port.deviceName, "COM1");
  EXPECT_TRUE(port.PortClose());
  EXPECT_FALSE(line.dtr);
  EXPECT_FALSE(line.rts);
  EXPECT_STREQ(port.deviceName, "");
  EXPECT_TRUE(port.PortClose());
}

TEST(CxLibContext, PriorityNesting) {
  sim::SimLine line;
  CxLibContext& c = line.context;
  // An ordinary level other than the default, so that the restore can be seen to bring back the
  // saved value and not a constant.
  line.priority.current = 2;
  c.BoostPriority();
  c.BoostPriority();
  EXPECT_EQ(line.priority.current, CxPriority::kTimeCritical);
  c.RestorePriority();
  EXPECT_EQ(line.priority.current, CxPriority::kTimeCritical);
  c.RestorePriority();
  EXPECT_EQ(line.priority.current, 2);
  // One restore more than there were boosts. If the level went to -1, the next boost would only
  // bring it back to 0 and would not raise the priority.
  c.RestorePriority();  // never below zero
  EXPECT_EQ(c.BoostLevel(), 0);
  c.BoostPriority();
  EXPECT_EQ(line.priority.current, CxPriority::kTimeCritical);
  c.RestorePriority();
  // Of the seven calls, only the outermost boosts and restores reach the system: up and down for
  // the nested pair, then up and down once more.
  EXPECT_EQ(line.priority.history, (std::vector<int>{15, 2, 15, 2}));
}

}  // namespace

namespace {

// Thread priorities as Windows keeps them: per thread, named through a
// handle that means "the calling thread" whichever thread uses it.
class PerThreadPriority final : public CxPriority {
 public:
  // The same value for each thread, like the Windows pseudo handle. It cannot serve as a key for
  // telling apart the saved priorities of two threads.
  uintptr_t CurrentThread() override { return 0xFFFE; }
  int Get(uintptr_t) override { return current; }
  void Set(uintptr_t, int p) override { current = p; }
  // One value per thread. A priority set on the wrong thread would leave the other one's copy
  // unchanged and so be noticed.
  static thread_local int current;
};
thread_local int PerThreadPriority::current = 0;

}  // namespace

TEST(CxLibContext, PriorityNestingOnTwoThreads) {
  // Two handles on two threads, raised and restored interleaved: A raises,
  // B raises, A restores, B restores. Each thread ends at its own priority.
  PerThreadPriority priority;
  sim::VirtualClock clock;
  CxLibContext c(&clock, &priority, nullptr);
  std::mutex m;
  std::condition_variable cv;
  int step = 0;
  // at and next form a turnstile: a thread sleeps until step reaches its number, does its part and
  // passes the turn on. The order is A at 0, B at 1, A at 2 and B at 3.
  auto at = [&](int s) {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return step == s; });
  };
  auto next = [&] {
    std::lock_guard<std::mutex> lock(m);
    ++step;
    cv.notify_all();
  };
  int aRaised = 0, aAfter = -1, bRaised = 0, bAfter = -1, aLevel = -1, bLevel = -1;
  std::thread a([&] {
    // A starts at 1 and B at -1, so restoring one thread's saved value on the other would be
    // visible.
    PerThreadPriority::current = 1;
    at(0);
    c.BoostPriority();
    aRaised = PerThreadPriority::current;
    next();
    at(2);
    c.RestorePriority();
    aAfter = PerThreadPriority::current;
    // B is still raised at this moment, since it restores at step 3. A level of 0 here shows that
    // the nesting count is kept per thread.
    aLevel = c.BoostLevel();
    next();
  });
  std::thread b([&] {
    PerThreadPriority::current = -1;
    at(1);
    c.BoostPriority();
    bRaised = PerThreadPriority::current;
    next();
    at(3);
    c.RestorePriority();
    bAfter = PerThreadPriority::current;
    bLevel = c.BoostLevel();
    next();
  });
  a.join();
  b.join();
  EXPECT_EQ(aRaised, CxPriority::kTimeCritical);
  EXPECT_EQ(bRaised, CxPriority::kTimeCritical);
  EXPECT_EQ(aAfter, 1);
  EXPECT_EQ(bAfter, -1);
  EXPECT_EQ(aLevel, 0);
  EXPECT_EQ(bLevel, 0);
  // Asked from the main thread, which never raised its priority.
  EXPECT_EQ(c.BoostLevel(), 0);
}
