#include "classlib/rtl/System.h"

#include <chrono>
#include <vector>

#include "classlib/rtl/Trace.h"

namespace {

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

}  // namespace

bool TObject::ClassNameIs(const AnsiString& name) const {
  return SameIdent(name, ClassType()->Name);
}

namespace System {

void Free(TObject* obj) {
  if (!obj || obj->FreeDeferred()) return;
  obj->BeforeDestruction();
  delete obj;
}

bool IsLibrary = false;
Integer RandSeed = 0;

namespace {
UInt64 NextRandom() {
  const Cardinal next = static_cast<Cardinal>(RandSeed) * 0x08088405u + 1u;
  RandSeed = static_cast<Integer>(next);
  return next;
}
}  // namespace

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
    Units()[i].started = true;
  }
}

void FinalizeUnits() {
  for (std::size_t i = Units().size(); i-- > 0;) {
    if (!Units()[i].started) continue;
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
