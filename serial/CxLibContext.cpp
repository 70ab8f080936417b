/*
 * Binds the reader library to a clock, a thread-priority service and a driver factory, choosing
 * the system versions by platform when the default constructor runs. The clock and priority
 * objects are held as plain pointers and are not deleted here, so they must outlive the context.
 * Boost nesting is kept in a map keyed by thread id under one mutex, and each BoostPriority needs
 * a RestorePriority on the same thread.
 */
#include "serial/CxLibContext.h"

#include <chrono>
#include <thread>

#include "serial/CxCommDriver.h"

#ifdef _WIN32
#include "classlib/rtl/Win32.h"
#endif

namespace {

class SystemClockImpl final : public CxClock {
 public:
#ifdef _WIN32
  uint32_t Tick() override {
    return GetTickCount();
  }
  void Sleep(uint32_t ms) override {
    ::Sleep(ms);
  }
#else
  uint32_t Tick() override {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cut to 32 bits makes the count wrap after about 49.7 days, so compare ticks by unsigned
    // subtraction.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  }
  void Sleep(uint32_t ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
#endif
};

class SystemPriorityImpl final : public CxPriority {
 public:
#ifdef _WIN32
  uintptr_t CurrentThread() override {
    // GetCurrentThread yields a pseudo handle that means whichever thread uses it, so the stored
    // value works only on the thread that took it.
    return reinterpret_cast<uintptr_t>(GetCurrentThread());
  }
  int Get(uintptr_t thread) override {
    return GetThreadPriority(reinterpret_cast<HANDLE>(thread));
  }
  void Set(uintptr_t thread, int priority) override {
    SetThreadPriority(reinterpret_cast<HANDLE>(thread), priority);
  }
#else
  uintptr_t CurrentThread() override {
    return 1;
  }
  int Get(uintptr_t) override {
    return 0;
  }
  void Set(uintptr_t, int) override {}
#endif
};

}  // namespace

std::unique_ptr<CxCommDriver> MxMakeWin32ComDriver();  // Win32 builds only

CxLibContext::CxLibContext()
    : clock_(&Cxlibcontext::SystemClock()), priority_(&Cxlibcontext::SystemPriority()) {
#ifdef _WIN32
  factory_ = [] { return MxMakeWin32ComDriver(); };
#endif
}

CxLibContext::CxLibContext(CxClock* clock, CxPriority* priority, DriverFactory factory)
    : clock_(clock), priority_(priority), factory_(std::move(factory)) {}

CxLibContext::~CxLibContext() = default;

std::unique_ptr<CxCommDriver> CxLibContext::MakeDriver() const {
  // Calling an empty std::function would throw, so a context without a factory yields null.
  if (!factory_) return nullptr;
  return factory_();
}

void CxLibContext::BoostPriority() {
  std::lock_guard<std::mutex> lock(boostLock_);
  Boost& b = boosts_[std::this_thread::get_id()];
  // Only the step from 0 to 1 saves the priority; a nested call would otherwise save the raised
  // one.
  if (b.level++ == 0) {
    b.thread = priority_->CurrentThread();
    b.savedPriority = priority_->Get(b.thread);
    priority_->Set(b.thread, CxPriority::kTimeCritical);
  }
}

void CxLibContext::RestorePriority() {
  std::lock_guard<std::mutex> lock(boostLock_);
  auto it = boosts_.find(std::this_thread::get_id());
  if (it == boosts_.end()) return;
  Boost& b = it->second;
  if (--b.level <= 0) {
    priority_->Set(b.thread, b.savedPriority);
    boosts_.erase(it);
  }
}

int CxLibContext::BoostLevel() const {
  std::lock_guard<std::mutex> lock(boostLock_);
  auto it = boosts_.find(std::this_thread::get_id());
  return it == boosts_.end() ? 0 : it->second.level;
}

namespace Cxlibcontext {
CxClock& SystemClock() {
  static SystemClockImpl clock;
  return clock;
}
CxPriority& SystemPriority() {
  static SystemPriorityImpl priority;
  return priority;
}
CxLibContext& Default() {
  static CxLibContext context;
  return context;
}
}  // namespace Cxlibcontext
