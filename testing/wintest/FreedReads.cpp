#include "testing/wintest/FreedReads.h"

#include "classlib/rtl/Win32.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Named, not anonymous: this file may share a batch with other sources.
namespace freedreads {

struct TGuarded {
  char* Base = nullptr;
  size_t Size = 0;  // whole pages
  bool Freed = false;
};

// A fixed table: operator new must not allocate to keep its own books.
constexpr int kMaxGuarded = 8192;
TGuarded g_blocks[kMaxGuarded];
int g_count = 0;
bool g_watching = false;
int g_reads = 0;
PVOID g_handler = nullptr;
SRWLOCK g_lock = SRWLOCK_INIT;

struct TLock {
  TLock() { AcquireSRWLockExclusive(&g_lock); }
  ~TLock() { ReleaseSRWLockExclusive(&g_lock); }
};

TGuarded* Find(const void* p) {
  const char* c = static_cast<const char*>(p);
  for (int i = 0; i < g_count; ++i)
    if (c >= g_blocks[i].Base && c < g_blocks[i].Base + g_blocks[i].Size) return &g_blocks[i];
  return nullptr;
}

void* GuardedNew(size_t n) {
  TLock lock;
  if (!g_watching || g_count == kMaxGuarded) return nullptr;
  const size_t size = (n + 4095) & ~size_t(4095);
  void* p = VirtualAlloc(nullptr, size ? size : 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!p) return nullptr;
  g_blocks[g_count++] = {static_cast<char*>(p), size ? size : 4096, false};
  return p;
}

// A fault on a freed block: counted, then the block reads as zeros (null
// pointers and handles, which the code under test tends to leave alone).
LONG CALLBACK OnFault(EXCEPTION_POINTERS* e) {
  if (e->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION ||
      e->ExceptionRecord->NumberParameters < 2)
    return EXCEPTION_CONTINUE_SEARCH;
  const auto* at = reinterpret_cast<const void*>(e->ExceptionRecord->ExceptionInformation[1]);
  TLock lock;
  TGuarded* g = Find(at);
  if (!g || !g->Freed) return EXCEPTION_CONTINUE_SEARCH;
  DWORD old = 0;
  VirtualProtect(g->Base, g->Size, PAGE_READWRITE, &old);
  std::memset(g->Base, 0, g->Size);
  ++g_reads;
  return EXCEPTION_CONTINUE_EXECUTION;
}

// Unreadable from now on; false when the block is not one of ours.
bool GuardedDelete(void* p) {
  TLock lock;
  TGuarded* g = Find(p);
  if (!g) return false;
  if (g->Freed) return true;  // a second delete: the pages stay as they are
  DWORD old = 0;
  VirtualProtect(g->Base, g->Size, PAGE_NOACCESS, &old);
  g->Freed = true;
  return true;
}

void Start() {
  TLock lock;
  g_reads = 0;
  g_watching = true;
  g_handler = AddVectoredExceptionHandler(1, OnFault);
}

void Stop() {
  TLock lock;
  g_watching = false;
  RemoveVectoredExceptionHandler(g_handler);
  g_handler = nullptr;
  // Freed blocks go back to the system; live ones stay in the table until
  // their delete.
  int kept = 0;
  for (int i = 0; i < g_count; ++i) {
    if (g_blocks[i].Freed)
      VirtualFree(g_blocks[i].Base, 0, MEM_RELEASE);
    else
      g_blocks[kept++] = g_blocks[i];
  }
  g_count = kept;
}

int Reads() {
  TLock lock;
  return g_reads;
}

}  // namespace freedreads

void* operator new(size_t n) {
  if (void* p = freedreads::GuardedNew(n)) return p;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  if (p && !freedreads::GuardedDelete(p)) std::free(p);
}

void operator delete(void* p, size_t) noexcept {
  ::operator delete(p);
}

namespace wintest {

FreedReadWatch::FreedReadWatch() {
  freedreads::Start();
}

FreedReadWatch::~FreedReadWatch() {
  freedreads::Stop();
}

int FreedReadWatch::Reads() const {
  return freedreads::Reads();
}

}  // namespace wintest
