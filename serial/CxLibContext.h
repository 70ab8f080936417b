// Process-wide state of the serial reader library and the seams it runs on:
// the clock (ticks, sleeps, idle polling), the thread-priority calls and the
// factory that opens a serial device. Tests install a context of their own
// with virtual time and simulated lines; the program uses the default one.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class CxCommDriver;

// Time source. Tick is a millisecond counter that may wrap; Idle is called by
// polling loops that found nothing to do, with the milliseconds left until
// the loop's own deadline (a real clock returns at once; virtual time moves
// forward, at most that far, so a silent line costs one step, not one per
// millisecond).
class CxClock {
 public:
  virtual ~CxClock() = default;
  virtual uint32_t Tick() = 0;
  virtual void Sleep(uint32_t ms) = 0;
  virtual void Idle(uint32_t /*untilDeadlineMs*/) {}
};

// Thread priority calls. The default implementation does nothing outside
// Windows.
class CxPriority {
 public:
  static constexpr int kTimeCritical = 15;
  virtual ~CxPriority() = default;
  virtual uintptr_t CurrentThread() = 0;
  virtual int Get(uintptr_t thread) = 0;
  virtual void Set(uintptr_t thread, int priority) = 0;
};

// One entry of the handle interface's session table; the owner of the table
// derives its session type from this. A call working on a session holds a
// reference and the session's lock, so a close or re-open on another thread
// waits for it and never frees it under its feet.
class CxSessionSlot {
 public:
  virtual ~CxSessionSlot() = default;
  std::mutex lock;
};

class CxLibContext {
 public:
  using DriverFactory = std::function<std::unique_ptr<CxCommDriver>()>;

  CxLibContext();
  CxLibContext(CxClock* clock, CxPriority* priority, DriverFactory factory);
  ~CxLibContext();

  CxClock& Clock() const { return *clock_; }
  CxPriority& Priority() const { return *priority_; }
  std::unique_ptr<CxCommDriver> MakeDriver() const;

  uint32_t Tick() { return clock_->Tick(); }
  void SleepMs(uint32_t ms) { clock_->Sleep(ms); }

  // Raises the calling thread to time-critical priority at the first level of
  // nesting; RestorePriority gives the saved priority back when the last
  // level is left and never lets the count go below zero. Each thread nests
  // on its own: two handles driven from two threads never hand one thread's
  // saved priority to the other or leave a thread raised.
  void BoostPriority();
  void RestorePriority();
  // Nesting level of the calling thread.
  int BoostLevel() const;

  // State of the handle interface. The table is read and changed only under
  // tableLock; openLock serialises whole opens.
  std::array<std::shared_ptr<CxSessionSlot>, 32> sessions;
  bool sessionsReady = false;
  std::mutex openLock;
  mutable std::mutex tableLock;
  std::atomic<uint32_t> lastStatusPoll{0};  // tick of the last serial status poll, 0 none
  std::FILE* trace = nullptr;               // trace lines are written only while set

 private:
  struct Boost {
    int level = 0;
    uintptr_t thread = 0;
    int savedPriority = 0;
  };

  CxClock* clock_;
  CxPriority* priority_;
  DriverFactory factory_;
  mutable std::mutex boostLock_;
  std::map<std::thread::id, Boost> boosts_;
};

namespace Cxlibcontext {
// The program's context: real clock, real priorities, the platform's ports.
CxLibContext& Default();
// Platform defaults, used by Default().
CxClock& SystemClock();
CxPriority& SystemPriority();
}  // namespace Cxlibcontext
