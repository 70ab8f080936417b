/*
 * Runs object lifetime, unit start-up and random numbers for the run-time layer. A TEntryGuard
 * records the running object on a per-thread stack; System::Free asks FreeDeferred, which queues
 * an object that InUse can reach from that stack, and the guard's destructor frees queued objects
 * once they are released. Weak references share a flag per object that the TObject destructor
 * clears. Units start in registration order and finish in reverse, so a unit must be registered
 * before InitializeUnits has passed the end of the list.
 */
#include "classlib/rtl/System.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "classlib/rtl/Trace.h"

namespace {

// Compares with ASCII case folding and without copying. The loop stops at the shorter text, so the
// final test needs both to have ended: "tform" against "TFORMS" stops at i = 5 and fails because
// b[5] is 'S'.
bool SameIdent(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return i == a.size() && b[i] == 0;
}

struct UnitEntry {
  std::string name;
  System::TUnitProc init;
  System::TUnitProc fini;
  bool started = false;
};

// Function-local so that nothing runs before main.
std::vector<UnitEntry>& Units() {
  static std::vector<UnitEntry> units;
  return units;
}

// The objects whose code runs on this thread (TEntryGuard), innermost last,
// and the objects whose Free waits for them. Plain data, so that objects
// freed at thread or process exit can still look at it.
struct TEntries {
  TObject** items = nullptr;
  std::size_t count = 0;
  std::size_t capacity = 0;
  std::vector<TObject*>* pending = nullptr;
};
thread_local constinit TEntries t_entries;

void Push(TObject* obj) {
  TEntries& e = t_entries;
  if (e.count == e.capacity) {
    std::size_t cap = e.capacity ? e.capacity * 2 : 32;
    auto* items = static_cast<TObject**>(std::realloc(e.items, cap * sizeof(TObject*)));
    if (!items) throw std::bad_alloc();
    // Stored only after realloc succeeds, so on failure the old array and its capacity stay valid.
    e.items = items;
    e.capacity = cap;
  }
  e.items[e.count++] = obj;
}

void RemovePending(TObject* obj) {
  std::vector<TObject*>* p = t_entries.pending;
  if (!p) return;
  p->erase(std::remove(p->begin(), p->end(), obj), p->end());
  // A null pending pointer stands for an empty list. Callers must reread t_entries.pending
  // afterwards, since the vector may be gone.
  if (p->empty()) {
    delete p;
    t_entries.pending = nullptr;
  }
}

// Frees every waiting object that nothing holds any more.
void FreeReady() {
  // Searches afresh after each free, because a destructor can change the list or cause it to be
  // deleted.
  for (;;) {
    std::vector<TObject*>* p = t_entries.pending;
    if (!p) return;
    auto it = std::find_if(p->begin(), p->end(), [](TObject* o) { return !System::InUse(o); });
    if (it == p->end()) return;
    TObject* obj = *it;
    RemovePending(obj);
    System::Free(obj);
  }
}

struct TWeakRegistry {
  std::mutex lock;
  std::unordered_map<const TObject*, std::shared_ptr<std::atomic<bool>>> alive;
};
// Never freed: objects may die during static destruction.
TWeakRegistry& WeakRegistry() {
  static auto* r = new TWeakRegistry;
  return *r;
}
std::atomic<std::size_t> g_weakCount{0};

}  // namespace

TObject::~TObject() {
  TEntries& e = t_entries;
  // Entries are nulled, not removed, so that the depths saved by outer guards still match the
  // stack.
  for (std::size_t i = 0; i < e.count; ++i)
    if (e.items[i] == this) e.items[i] = nullptr;
  if (e.pending) RemovePending(this);
  // The counter spares objects the lock while no weak reference is registered.
  if (g_weakCount.load(std::memory_order_acquire)) {
    TWeakRegistry& r = WeakRegistry();
    std::lock_guard<std::mutex> g(r.lock);
    if (auto it = r.alive.find(this); it != r.alive.end()) {
      it->second->store(false, std::memory_order_release);
      // Without the erase, a later object at the same address would inherit the cleared flag.
      r.alive.erase(it);
      g_weakCount.fetch_sub(1, std::memory_order_release);
    }
  }
}

// True means the object stays alive for now and the caller must not delete it. Repeated calls
// queue it once, which prevents a double free.
bool TObject::FreeDeferred() {
  if (!System::InUse(this)) return false;
  std::vector<TObject*>*& p = t_entries.pending;
  if (!p) p = new std::vector<TObject*>;
  if (std::find(p->begin(), p->end(), this) == p->end()) p->push_back(this);
  return true;
}

bool TObject::ClassNameIs(const AnsiString& name) const {
  return SameIdent(name, ClassType()->Name);
}

namespace System {

void Free(TObject* obj) {
  if (!obj || obj->FreeDeferred()) return;
  obj->BeforeDestruction();
  delete obj;
}

TEntryGuard::TEntryGuard(TObject* Obj) : depth_(t_entries.count) {
  Push(Obj);
}

TEntryGuard::~TEntryGuard() {
  // Restores the saved depth first, so that the object just left no longer counts as running when
  // FreeReady tests it.
  t_entries.count = depth_;
  if (t_entries.pending) FreeReady();
}

bool InUse(const TObject* Obj) {
  const TEntries& e = t_entries;
  if (!Obj || e.count == 0) return false;
  // Upward from every running object through its holders: reaching Obj
  // means freeing Obj would free running code.
  std::vector<const TObject*> todo(e.items, e.items + e.count);
  // Holders can form a cycle or be shared; visited objects are skipped so that the walk ends.
  std::vector<const TObject*> seen;
  while (!todo.empty()) {
    const TObject* o = todo.back();
    todo.pop_back();
    if (!o) continue;
    if (o == Obj) return true;
    if (std::find(seen.begin(), seen.end(), o) != seen.end()) continue;
    seen.push_back(o);
    const TObject* a = nullptr;
    const TObject* b = nullptr;
    o->GetHolders(a, b);
    todo.push_back(a);
    todo.push_back(b);
  }
  return false;
}

std::size_t PendingFrees() {
  return t_entries.pending ? t_entries.pending->size() : 0;
}

TWeakObject::TWeakObject(TObject* Obj) : obj_(Obj) {
  if (!Obj) return;
  TWeakRegistry& r = WeakRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  // The map creates an empty pointer for a new object; later weak references to it share the same
  // flag.
  std::shared_ptr<std::atomic<bool>>& a = r.alive[Obj];
  if (!a) {
    a = std::make_shared<std::atomic<bool>>(true);
    g_weakCount.fetch_add(1, std::memory_order_release);
  }
  alive_ = a;
}

bool IsLibrary = false;
Integer RandSeed = 0;

namespace {
UInt64 NextRandom() {
  // Unsigned arithmetic wraps at 2^32, so seed 0 gives 1 and seed 1 gives 0x08088406.
  const Cardinal next = static_cast<Cardinal>(RandSeed) * 0x08088405u + 1u;
  RandSeed = static_cast<Integer>(next);
  return next;
}
}  // namespace

// Scales the 32-bit draw to 0..Range-1 by taking the high half of the product: from seed 1, Range
// 100 gives 134775814 * 100 >> 32 = 3. The seed advances even when Range is not positive.
Integer Random(Integer Range) {
  const UInt64 r = NextRandom();
  if (Range <= 0) return 0;
  return static_cast<Integer>((r * static_cast<UInt64>(Range)) >> 32);
}

Extended Random() {
  return static_cast<Extended>(NextRandom()) / 4294967296.0L;
}

void Randomize() {
  const auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  RandSeed = static_cast<Integer>(static_cast<Cardinal>(static_cast<UInt64>(t)));
}

// The first registration of a name wins; later ones are ignored, even with other procedures.
void RegisterUnit(const char* name, TUnitProc init, TUnitProc fini) {
  for (const UnitEntry& u : Units())
    if (u.name == name) return;
  Units().push_back({name, init, fini, false});
}

TTraceProc TraceProc = nullptr;

void InitializeUnits() {
  // Index loop: an init may register further units.
  for (std::size_t i = 0; i < Units().size(); ++i) {
    if (Units()[i].started) continue;
    TUnitProc init = Units()[i].init;
    if (init) {
      // The name is copied: an init that registers units moves the list.
      const std::string name = TraceProc ? Units()[i].name : std::string();
      TTraceScope trace("unit", name.c_str());
      init();
    }
    // Set only once init has returned, so a unit whose init throws is not finalized and is tried
    // again by the next call.
    Units()[i].started = true;
  }
}

void FinalizeUnits() {
  for (std::size_t i = Units().size(); i-- > 0;) {
    if (!Units()[i].started) continue;
    // Cleared before fini runs, so that another FinalizeUnits call does not run it twice.
    Units()[i].started = false;
    if (Units()[i].fini) Units()[i].fini();
  }
}

bool UnitInitialized(const char* name) {
  for (const UnitEntry& u : Units())
    if (u.name == name) return u.started;
  return false;
}

std::vector<std::string> RegisteredUnits() {
  std::vector<std::string> names;
  for (const UnitEntry& u : Units()) names.push_back(u.name);
  return names;
}

}  // namespace System
