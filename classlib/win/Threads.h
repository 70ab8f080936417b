// Threads and synchronisation objects: TThread (Synchronize runs a method
// in the GUI thread through its message loop), TEvent, TCriticalSection.
#pragma once

#include "classlib/rtl/Win32.h"

#include <exception>
#include <functional>

#include "classlib/rtl/System.h"

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

using TThreadMethod = Event<void()>;

class TThread : public TObject {
  MX_CLASS(TThread, TObject)
 public:
  explicit TThread(bool CreateSuspended);
  // Terminates and waits for the thread (unless it frees itself).
  ~TThread() override;

  void Start();
  void Resume() { Start(); }
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  bool Finished() const { return finished_; }
  bool Suspended() const { return !started_; }
  // From the GUI thread it keeps running Synchronize requests while waiting.
  Cardinal WaitFor();
  bool FreeOnTerminate() const { return freeOnTerminate_; }
  void SetFreeOnTerminate(bool v) { freeOnTerminate_ = v; }
  HANDLE Handle() const { return handle_; }
  DWORD ThreadID() const { return threadId_; }
  TThreadPriority Priority() const { return priority_; }
  void SetPriority(TThreadPriority v) { priority_ = v; }
  Integer ReturnValue() const { return returnValue_; }
  // The exception that ended Execute, if any.
  std::exception_ptr FatalException() const { return fatal_; }
  // Runs in the GUI thread after Execute.
  TNotifyEvent OnTerminate;

 protected:
  virtual void Execute() = 0;
  virtual void DoTerminate();
  // Runs Method in the GUI thread and waits for it; its exception comes back
  // here.
  void Synchronize(TThreadMethod Method);
  void SetReturnValue(Integer v) { returnValue_ = v; }

 private:
  static unsigned __stdcall ThreadProc(void* self);
  void CallOnTerminate();
  HANDLE handle_ = nullptr;
  unsigned threadId_ = 0;
  volatile bool terminated_ = false;
  volatile bool finished_ = false;
  bool started_ = false;
  bool freeOnTerminate_ = false;
  TThreadPriority priority_ = tpNormal;
  Integer returnValue_ = 0;
  std::exception_ptr fatal_;
};

class TEvent : public TObject {
  MX_CLASS(TEvent, TObject)
 public:
  TEvent(bool ManualReset, bool InitialState, const AnsiString& Name = "");
  ~TEvent() override;
  TWaitResult WaitFor(Cardinal Timeout);
  void SetEvent();
  void ResetEvent();
  HANDLE Handle() const { return handle_; }

 private:
  HANDLE handle_;
};

class TCriticalSection : public TObject {
  MX_CLASS(TCriticalSection, TObject)
 public:
  TCriticalSection();
  ~TCriticalSection() override;
  void Enter();
  void Leave();
  bool TryEnter();
  void Acquire() { Enter(); }
  void Release() { Leave(); }

 private:
  CRITICAL_SECTION cs_;
};

namespace Threads {

// The GUI thread (where Synchronize runs); set at start-up.
DWORD MainThreadID();
// Runs the queued Synchronize requests; true when there were any. The
// message loop calls it; only the GUI thread may.
bool CheckSynchronize();
// Called when a request is queued, to wake the GUI thread's loop.
void SetWakeMainThread(std::function<void()> Wake);

void Initialization();
void Finalization();

}  // namespace Threads
