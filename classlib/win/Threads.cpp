/*
 * Worker threads hand methods to the main thread through one locked queue. Synchronize queues a
 * request that lives on its own stack, calls the wake function and blocks on the request's event;
 * CheckSynchronize, in the main thread, runs the method, keeps its exception and sets the event.
 * OnTerminate takes the same path, so a main thread waiting in WaitFor must go on serving the
 * queue. Initialization has to run in the main thread, since it records the caller's id.
 */
#include "classlib/win/Threads.h"

#include <process.h>

#include <deque>
#include <mutex>

namespace {

DWORD g_mainThread = 0;
std::function<void()> g_wake;

struct SyncRequest {
  TThreadMethod Method;
  HANDLE Done;
  std::exception_ptr Error;
};

std::mutex& QueueLock() {
  static std::mutex m;
  return m;
}
std::deque<SyncRequest*>& Queue() {
  static std::deque<SyncRequest*> q;
  return q;
}

}  // namespace

namespace Threads {

DWORD MainThreadID() {
  return g_mainThread;
}

bool CheckSynchronize() {
  if (GetCurrentThreadId() != g_mainThread) return false;
  bool any = false;
  for (;;) {
    SyncRequest* r = nullptr;
    {
      // The lock covers only the queue, not the call: Method may itself end up in CheckSynchronize
      // or Synchronize, and other threads must be able to queue meanwhile.
      std::lock_guard<std::mutex> lock(QueueLock());
      if (Queue().empty()) break;
      r = Queue().front();
      Queue().pop_front();
    }
    any = true;
    try {
      r->Method();
    } catch (...) {
      // Kept for Synchronize to rethrow in the asking thread. Setting the event must be the last
      // use of r: the waiter may then return, and its stack frame goes.
      r->Error = std::current_exception();
    }
    ::SetEvent(r->Done);
  }
  return any;
}

void SetWakeMainThread(std::function<void()> Wake) {
  g_wake = std::move(Wake);
}

void Initialization() {
  g_mainThread = GetCurrentThreadId();
}

void Finalization() {
  g_wake = nullptr;
}

}  // namespace Threads

// ---------------------------------------------------------------------------
TThread::TThread(bool CreateSuspended) {
  // Created suspended whatever the argument says; the argument only decides whether Start is
  // called here.
  handle_ = reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 0, &TThread::ThreadProc, this, CREATE_SUSPENDED, &threadId_));
  if (!handle_) throw EOutOfResources("Thread creation error");
  if (!CreateSuspended) Start();
}

TThread::~TThread() {
  if (handle_) {
    if (GetCurrentThreadId() != threadId_) {
      Terminate();
      // A thread never started still has to run to its end, or the wait would not finish. With
      // terminated_ set, ThreadProc skips Execute.
      if (!started_) Start();
      WaitFor();
    }
    CloseHandle(handle_);
  }
}

void TThread::Start() {
  if (started_) return;
  started_ = true;
  static const int prio[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,
                             THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                             THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                             THREAD_PRIORITY_TIME_CRITICAL};
  SetThreadPriority(handle_, prio[priority_]);
  ResumeThread(handle_);
}

unsigned __stdcall TThread::ThreadProc(void* self) {
  auto* t = static_cast<TThread*>(self);
  try {
    if (!t->terminated_) t->Execute();
  } catch (...) {
    t->fatal_ = std::current_exception();
  }
  bool freeIt = t->freeOnTerminate_;
  // Both values are copied while t still exists. A return value set during DoTerminate comes too
  // late for the exit code.
  auto result = static_cast<unsigned>(t->returnValue_);
  t->finished_ = true;
  try {
    t->DoTerminate();
  } catch (...) {
  }
  // The destructor sees its own thread here and only closes the handle, as waiting for itself
  // would never end.
  if (freeIt) delete t;
  return result;
}

void TThread::DoTerminate() {
  if (OnTerminate) Synchronize(System::MethodOf<&TThread::CallOnTerminate>(this));
}

void TThread::CallOnTerminate() {
  if (OnTerminate) OnTerminate(this);
}

void TThread::Synchronize(TThreadMethod Method) {
  if (GetCurrentThreadId() == Threads::MainThreadID()) {
    Method();
    return;
  }
  SyncRequest r{Method, CreateEventA(nullptr, TRUE, FALSE, nullptr), nullptr};
  if (!r.Done) throw EOutOfResources("Cannot create an event");
  {
    std::lock_guard<std::mutex> lock(QueueLock());
    Queue().push_back(&r);
  }
  if (g_wake) g_wake();
  WaitForSingleObject(r.Done, INFINITE);
  CloseHandle(r.Done);
  if (r.Error) std::rethrow_exception(r.Error);
}

Cardinal TThread::WaitFor() {
  if (!started_) Start();
  if (GetCurrentThreadId() == Threads::MainThreadID()) {
    // The thread may be waiting for us in Synchronize: keep serving it.
    while (WaitForSingleObject(handle_, 0) != WAIT_OBJECT_0) {
      Threads::CheckSynchronize();
      // Wakes when the thread ends or a sent message arrives, and after 10 ms at the latest, so a
      // newly queued request is soon served.
      MsgWaitForMultipleObjects(1, &handle_, FALSE, 10, QS_SENDMESSAGE);
    }
    Threads::CheckSynchronize();
  } else {
    WaitForSingleObject(handle_, INFINITE);
  }
  DWORD code = 0;
  GetExitCodeThread(handle_, &code);
  return code;
}

// ---------------------------------------------------------------------------
TEvent::TEvent(bool ManualReset, bool InitialState, const AnsiString& Name)
    : handle_(CreateEventA(nullptr, ManualReset, InitialState, Name.empty() ? nullptr : Name.c_str())) {
  // A name that already belongs to an event opens that event, and both flags are then ignored.
  if (!handle_) throw EOutOfResources("Cannot create an event");
}
TEvent::~TEvent() {
  CloseHandle(handle_);
}

TWaitResult TEvent::WaitFor(Cardinal Timeout) {
  switch (WaitForSingleObject(handle_, Timeout)) {
    case WAIT_OBJECT_0:
      return wrSignaled;
    case WAIT_TIMEOUT:
      return wrTimeout;
    case WAIT_ABANDONED:
      return wrAbandoned;
    default:
      return wrError;
  }
}
void TEvent::SetEvent() {
  ::SetEvent(handle_);
}
void TEvent::ResetEvent() {
  ::ResetEvent(handle_);
}

TCriticalSection::TCriticalSection() {
  InitializeCriticalSection(&cs_);
}
TCriticalSection::~TCriticalSection() {
  DeleteCriticalSection(&cs_);
}
void TCriticalSection::Enter() {
  EnterCriticalSection(&cs_);
}
void TCriticalSection::Leave() {
  LeaveCriticalSection(&cs_);
}
bool TCriticalSection::TryEnter() {
  return TryEnterCriticalSection(&cs_) != 0;
}
