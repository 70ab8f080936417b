// Closing a port while its modem-event wait is pending. The driver below
// runs the wait on a thread of its own, as the system does with an
// overlapped wait: the wait writes its result into a record when it
// completes, so the record must outlive it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "serial/CxSerialPort.h"
#include "testing/serial/SimLine.h"
#include "testing/serial/SimReaders.h"

namespace {

// Passes line settings and data through to the inner driver and handles the event calls itself.
// One waiter thread at most exists at a time, and m_ guards the state that it shares with the
// caller's thread.
class ThreadedWaitDriver final : public CxCommDriver {
 public:
  explicit ThreadedWaitDriver(std::unique_ptr<CxCommDriver> inner) : inner_(std::move(inner)) {}
  ~ThreadedWaitDriver() override {
    // A std::thread that is still joinable when destroyed ends the program, so the wait is
    // completed and joined first.
    Complete(0);
    if (waiter_.joinable()) waiter_.join();
  }

  // A DSR change arrives: the pending wait completes on its thread.
  void FireDsr() {
    // Complete only signals. Waiting for running_ to drop makes sure that the mask is in the
    // record before the test asks the port for it.
    Complete(Cxcommdriver::kEvDsr);
    std::unique_lock<std::mutex> lock(m_);
    done_.wait(lock, [&] { return !running_; });
  }
  bool Pending() {
    std::lock_guard<std::mutex> lock(m_);
    return pending_;
  }

  // Set when CloseEvents is called with a wait still pending. This is the condition that the tests
  // below check for.
  bool freedWhilePending = false;
  int waitsStarted = 0;
  int waitsEnded = 0;

  bool Open(const char* name) override { return inner_->Open(name); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  bool Close() override {
    // Closing the handle ends whatever wait is still pending.
    Complete(0);
    return inner_->Close();
  }
  bool CreateEvents() override {
    record_ = new Record{};
    return true;
  }
  // Frees the record, or moves it to the graveyard if the waiter can still write to it. A wrong
  // order of calls then shows up as a flag and not as a write to freed memory.
  void CloseEvents() override {
    std::lock_guard<std::mutex> lock(m_);
    if (!record_) return;
    if (pending_) {
      freedWhilePending = true;
      graveyard_.emplace_back(record_);  // kept, so the late write stays defined
    } else {
      delete record_;
    }
    record_ = nullptr;
  }
  bool SetEventMask(uint32_t mask) override {
    // A zero mask ends the pending wait, as SetCommMask does on Windows. The waiter may still be
    // about to write its result when this returns, because nothing is joined here.
    if (mask == 0) Complete(0);
    return true;
  }
  bool StartModemWait(bool& completed, uint32_t& mask) override {
    completed = false;
    mask = 0;
    // Joined before m_ is taken, since the old thread needs m_ to finish. A wait that has not been
    // completed would block here for good.
    if (waiter_.joinable()) waiter_.join();
    std::lock_guard<std::mutex> lock(m_);
    if (!record_) return false;
    ++waitsStarted;
    pending_ = running_ = true;
    fired_ = false;
    // The pointer is captured at the start, so the thread writes to the record this wait began
    // with, even if record_ has been cleared since.
    Record* record = record_;
    waiter_ = std::thread([this, record] {
      std::unique_lock<std::mutex> lock(m_);
      wake_.wait(lock, [&] { return fired_; });
      record->mask = firedMask_;  // the system's write into the record
      pending_ = false;
      running_ = false;
      ++waitsEnded;
      done_.notify_all();
    });
    return true;
  }
  bool CollectModemWait(uint32_t& mask) override {
    std::lock_guard<std::mutex> lock(m_);
    // Comparing collected_ with waitsEnded hands out each completion once. After the first event
    // the counts are 0 and 1 and the mask is returned; a second call finds 1 and 1 and reports
    // nothing.
    if (running_ || !record_ || collected_ == waitsEnded) return false;
    collected_ = waitsEnded;
    mask = record_->mask;
    return true;
  }
  // Unlike a zero mask, this also joins the thread. On return pending_ is false, so CloseEvents
  // may delete the record.
  void CancelModemWait() override {
    Complete(0);
    if (waiter_.joinable()) waiter_.join();
  }
  bool GetProperties(CxCommProperties& p) override { return inner_->GetProperties(p); }
  bool Setup(uint32_t in, uint32_t out) override { return inner_->Setup(in, out); }
  bool GetState(CxCommState& s) override { return inner_->GetState(s); }
  bool SetState(const CxCommState& s) override { return inner_->SetState(s); }
  bool SetReadInterval(uint32_t ms) override { return inner_->SetReadInterval(ms); }
  bool ClearError(uint32_t& e, uint32_t& q) override { return inner_->ClearError(e, q); }
  bool Read(uint8_t* b, uint32_t n, uint32_t& got) override { return inner_->Read(b, n, got); }
  bool Write(const uint8_t* b, uint32_t n, uint32_t& w) override { return inner_->Write(b, n, w); }
  bool Flush() override { return inner_->Flush(); }
  bool Escape(int f) override { return inner_->Escape(f); }
  bool GetModemStatus(uint32_t& s) override { return inner_->GetModemStatus(s); }
  bool Purge(uint32_t f) override { return inner_->Purge(f); }

 private:
  struct Record {
    uint32_t mask = 0;
  };
  // Acts only on a running wait that has not fired, so the first mask wins: a zero sent right
  // after a DSR event does not replace it. It locks m_ itself and must not be called with m_ held.
  void Complete(uint32_t mask) {
    std::lock_guard<std::mutex> lock(m_);
    if (!running_ || fired_) return;
    fired_ = true;
    firedMask_ = mask;
    wake_.notify_all();
  }

  std::unique_ptr<CxCommDriver> inner_;
  std::mutex m_;
  std::condition_variable wake_, done_;
  std::thread waiter_;
  // Owned by this class from CreateEvents to CloseEvents. It is a raw pointer because ownership
  // may pass to the graveyard.
  Record* record_ = nullptr;
  std::vector<std::unique_ptr<Record>> graveyard_;
  bool pending_ = false, running_ = false, fired_ = false;
  uint32_t firedMask_ = 0;
  int collected_ = 0;
};

// The port owns the driver, and the plain pointer is kept for inspection, which stays possible
// after PortClose. The line is declared before the port, which uses its context, and so outlives
// it.
struct CloseFixture : ::testing::Test {
  void SetUp() override {
    line.Attach(&silent);
    auto d = std::make_unique<ThreadedWaitDriver>(line.NewDriver());
    driver = d.get();
    port.UseDriver(std::move(d));
    int code = -1;
    ASSERT_TRUE(port.PortOpen("COM1", code));
    ASSERT_TRUE(driver->Pending());
  }
  sim::SimLine line;
  sim::SilentPort silent;
  CxSerialPort port{&line.context};
  ThreadedWaitDriver* driver = nullptr;
};

TEST_F(CloseFixture, CloseEndsThePendingWaitBeforeItsRecordGoes) {
  EXPECT_TRUE(port.PortClose());
  EXPECT_FALSE(driver->freedWhilePending);
  EXPECT_FALSE(driver->Pending());
  // Each wait that was started has run to its end, so no thread is left that could touch a record.
  EXPECT_EQ(driver->waitsEnded, driver->waitsStarted);
  // The port opens again with a fresh wait, and closes cleanly again.
  int code = -1;
  ASSERT_TRUE(port.PortOpen("COM1", code));
  EXPECT_TRUE(driver->Pending());
  EXPECT_TRUE(port.PortClose());
  EXPECT_FALSE(driver->freedWhilePending);
}

TEST_F(CloseFixture, WaitRestartedAfterAnEventIsEndedToo) {
  driver->FireDsr();
  bool present = true, changed = false;
  // One poll does two things: it collects the finished wait and starts the next. With the wait
  // from PortOpen that makes two started, and the second is the one that PortClose has to end.
  ASSERT_TRUE(port.PortCardDetect(present, changed));
  EXPECT_TRUE(changed);  // the DSR event, collected from the record
  EXPECT_EQ(driver->waitsStarted, 2);
  EXPECT_TRUE(driver->Pending());
  EXPECT_TRUE(port.PortClose());
  EXPECT_FALSE(driver->freedWhilePending);
}

}  // namespace
