// Basic types, the root class TObject with its metaclass, method pointers
// (events), set types and the ordered unit start-up list.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "classlib/rtl/Exceptions.h"

// ---------------------------------------------------------------------------
// Scalar types
using Integer = std::int32_t;
using Cardinal = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using Word = std::uint16_t;
using Byte = std::uint8_t;
using SmallInt = std::int16_t;
using ShortInt = std::int8_t;
using LongInt = std::int32_t;
using LongWord = std::uint32_t;
using NativeInt = std::intptr_t;
using NativeUInt = std::uintptr_t;
using Extended = long double;
using Real = double;
using Double = double;
using Single = float;
using AnsiString = std::string;  // Windows-1252 bytes
using Char = char;
using Pointer = void*;

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

struct TPoint {
  Integer X = 0;
  Integer Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  Integer cx = 0;
  Integer cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Right and bottom edges are excluded: Width() = Right - Left.
struct TRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;
  Integer Width() const { return Right - Left; }
  Integer Height() const { return Bottom - Top; }
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(Integer x, Integer y) { return {x, y}; }
inline TRect Rect(Integer left, Integer top, Integer right, Integer bottom) {
  return {left, top, right, bottom};
}
inline TRect Bounds(Integer left, Integer top, Integer width, Integer height) {
  return {left, top, left + width, top + height};
}

// ---------------------------------------------------------------------------
// Set types: a set of up to 64 elements of an enumeration whose values are
// 0..63. The ordinal value (Bits) has bit n set for element n.
template <class E>
class Set {
  static_assert(std::is_enum_v<E>, "Set<E> needs an enumeration");

 public:
  using Element = E;
  constexpr Set() = default;
  constexpr Set(std::initializer_list<E> items) {
    for (E e : items) bits_ |= Bit(e);
  }
  static constexpr Set FromBits(UInt64 bits) {
    Set s;
    s.bits_ = bits;
    return s;
  }
  constexpr UInt64 Bits() const { return bits_; }
  constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr Set& Include(E e) {
    bits_ |= Bit(e);
    return *this;
  }
  constexpr Set& Exclude(E e) {
    bits_ &= ~Bit(e);
    return *this;
  }
  constexpr Set operator+(Set o) const { return FromBits(bits_ | o.bits_); }
  constexpr Set operator-(Set o) const { return FromBits(bits_ & ~o.bits_); }
  constexpr Set operator*(Set o) const { return FromBits(bits_ & o.bits_); }
  constexpr Set& operator+=(Set o) {
    bits_ |= o.bits_;
    return *this;
  }
  constexpr Set& operator-=(Set o) {
    bits_ &= ~o.bits_;
    return *this;
  }
  // a <= b: every element of a is in b.
  constexpr bool operator<=(Set o) const { return (bits_ & ~o.bits_) == 0; }
  friend constexpr bool operator==(Set a, Set b) { return a.bits_ == b.bits_; }

 private:
  static constexpr UInt64 Bit(E e) {
    auto n = static_cast<UInt64>(e);
    return n < 64 ? (UInt64{1} << n) : 0;
  }
  UInt64 bits_ = 0;
};

template <class T>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<Set<E>> : std::true_type {};

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateItem>;

// ---------------------------------------------------------------------------
// Metaclasses. Every class derived from TObject declares MX_CLASS(Name, Parent)
// first in its body (the macro leaves the access at private). That gives it a
// constant-initialised metaclass (name and parent, nothing runs at start-up)
// and makes ClassType()/ClassName() exact; a class without it reports its
// parent's name. It also defines `Inherited` as the parent class. Factories,
// published properties and the class-by-name lookup are added by explicit
// registration (see TypInfo.h, Classes::RegisterClass).
class TObject;
class TComponent;
namespace Typinfo {
struct TClassData;
}

struct TMetaClass {
  const char* Name;
  const TMetaClass* Parent;
  // Filled in by registration: factory and published properties.
  Typinfo::TClassData* Data = nullptr;

  bool InheritsFrom(const TMetaClass* other) const {
    for (const TMetaClass* c = this; c; c = c->Parent)
      if (c == other) return true;
    return false;
  }
  AnsiString ClassName() const { return Name; }
};
using TClass = const TMetaClass*;

#define MX_CLASS(Name, ParentClass)                                                  \
 public:                                                                            \
  using ThisClass_ = Name;                                                          \
  using Inherited = ParentClass;                                                    \
  static constinit inline TMetaClass ClassInfo{#Name, &ParentClass::ClassInfo, nullptr}; \
  static TClass StaticClass() { return &ClassInfo; }                                \
  TClass ClassType() const override { return &ClassInfo; }                          \
                                                                                    \
 private:

class TObject {
 public:
  using ThisClass_ = TObject;
  static constinit inline TMetaClass ClassInfo{"TObject", nullptr, nullptr};
  static TClass StaticClass() { return &ClassInfo; }

  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  // Tells weak references (System::TWeakObject) that the object is gone.
  virtual ~TObject();

  virtual TClass ClassType() const { return &ClassInfo; }
  // Exact class name as the class library spells it ("TButton").
  AnsiString ClassName() const { return ClassType()->Name; }
  bool ClassNameIs(const AnsiString& name) const;
  bool InheritsFrom(TClass cls) const { return ClassType()->InheritsFrom(cls); }
  template <class T>
  bool Is() const {
    return InheritsFrom(T::StaticClass());
  }

  // Called by factories after the constructor chain has finished, and by
  // System::Free before the destructor chain starts (virtual calls still
  // reach the whole object there).
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction() {}
  // Asked by System::Free first: true means the object has arranged to be
  // freed later. By default that is while code of the object, or of an
  // object freed with it, runs from a procedure, link, hook or timer
  // (System::TEntryGuard): it is freed when the outermost of them returns.
  virtual bool FreeDeferred();
  // The objects that free this one when they are freed (an owner, a parent
  // control); null where there is none.
  virtual void GetHolders(const TObject*& First, const TObject*& Second) const {
    First = Second = nullptr;
  }
};

// obj "is" T: null-safe class test.
template <class T>
bool Is(const TObject* obj) {
  return obj != nullptr && obj->InheritsFrom(T::StaticClass());
}

// obj "as" T: null stays null; a wrong class raises EInvalidCast.
template <class T>
T* As(TObject* obj) {
  if (obj == nullptr) return nullptr;
  if (!obj->InheritsFrom(T::StaticClass())) throw EInvalidCast("Invalid class typecast");
  return static_cast<T*>(obj);
}

namespace System {

// Null-safe Free: BeforeDestruction, then the virtual destructor (unless the
// object defers it, see TObject::FreeDeferred).
void Free(TObject* obj);

// Marks Obj's code as running for the guard's lifetime. Every call from a
// window procedure, subclass link, WindowProc hook or timer into an object
// holds one: Free of the object, or of an object that frees it with itself
// (see TObject::GetHolders), waits until the outermost guard ends. Guards
// nest strictly and belong to the thread that made them.
class TEntryGuard {
 public:
  explicit TEntryGuard(TObject* Obj);
  ~TEntryGuard();
  TEntryGuard(const TEntryGuard&) = delete;
  TEntryGuard& operator=(const TEntryGuard&) = delete;

 private:
  std::size_t depth_;
};
// True while a guard of this thread holds Obj or an object Obj holds.
bool InUse(const TObject* Obj);
// Objects whose Free waits for a guard to end (for tests).
std::size_t PendingFrees();

// A reference that knows when its object is freed (however it is freed).
class TWeakObject {
 public:
  TWeakObject() = default;
  explicit TWeakObject(TObject* Obj);
  // The object, or null once it is freed.
  TObject* Get() const { return alive_ && alive_->load(std::memory_order_acquire) ? obj_ : nullptr; }
  bool Empty() const { return !obj_; }

 private:
  TObject* obj_ = nullptr;
  std::shared_ptr<const std::atomic<bool>> alive_;
};

// new T(args...) followed by AfterConstruction, as the class factories do;
// if AfterConstruction raises, the object is freed again.
template <class T, class... A>
T* Create(A&&... args) {
  T* obj = new T(std::forward<A>(args)...);
  try {
    obj->AfterConstruction();
  } catch (...) {
    Free(obj);
    throw;
  }
  return obj;
}

template <class T>
void FreeAndNil(T*& obj) {
  T* p = obj;
  obj = nullptr;
  Free(p);
}

}  // namespace System

// ---------------------------------------------------------------------------
// Method pointers. A TMethod is {Code, Data}: Code points at a per-method
// descriptor (one per member function, so equal methods compare equal), Data
// is the object. Event<Sig> is the typed form: null test, call, == by object
// plus function. Bind one with System::MethodOf<&TForm1::Bt_OkClick>(this).
template <class Sig>
struct SignatureTag {
  static constexpr char id = 0;
};

struct TMethodCode {
  const void* Signature;  // &SignatureTag<Sig>::id of the handler's signature
  const char* Name;       // the member function, for diagnostics; may be null
  // Data as a TObject when the handler's class is one, else null; lets the
  // chains see when a handler's object is freed.
  TObject* (*Object)(void* Data) = nullptr;
};

template <class Sig>
struct TMethodCodeOf;
template <class R, class... A>
struct TMethodCodeOf<R(A...)> : TMethodCode {
  R (*Invoke)(void* data, A... args);
};

struct TMethod {
  const TMethodCode* Code = nullptr;
  void* Data = nullptr;
  explicit operator bool() const { return Code != nullptr; }
  // The handler's object when its class derives from TObject, else null.
  TObject* Object() const { return Code && Code->Object ? Code->Object(Data) : nullptr; }
  friend bool operator==(const TMethod& a, const TMethod& b) {
    return a.Code == b.Code && a.Data == b.Data;
  }
};

namespace System {
namespace detail {
template <class F>
struct MemFn;
template <class C, class R, class... A>
struct MemFn<R (C::*)(A...)> {
  using Class = C;
  using Sig = R(A...);
  template <auto Fn>
  static R Invoke(void* data, A... args) {
    return (static_cast<C*>(data)->*Fn)(std::forward<A>(args)...);
  }
  static TObject* Object(void* data) {
    if constexpr (std::is_base_of_v<TObject, C>)
      return static_cast<TObject*>(static_cast<C*>(data));
    else
      return nullptr;
  }
};

template <auto Fn>
struct MethodThunk {
  using Traits = MemFn<decltype(Fn)>;
  using Sig = typename Traits::Sig;
  static constexpr TMethodCodeOf<Sig> Code{{&SignatureTag<Sig>::id, nullptr, &Traits::Object},
                                           &Traits::template Invoke<Fn>};
};
}  // namespace detail

// The typed handle of a bound method, convertible to any Event of the same
// signature and to TMethod.
template <auto Fn>
struct BoundMethod {
  using Sig = typename detail::MethodThunk<Fn>::Sig;
  TMethod Method;
  operator TMethod() const { return Method; }
};

template <auto Fn>
BoundMethod<Fn> MethodOf(typename detail::MemFn<decltype(Fn)>::Class* obj) {
  return {TMethod{&detail::MethodThunk<Fn>::Code, static_cast<void*>(obj)}};
}

}  // namespace System

template <class Sig>
class Event;

template <class R, class... A>
class Event<R(A...)> {
 public:
  using Signature = R(A...);
  Event() = default;
  Event(std::nullptr_t) {}
  template <auto Fn>
  Event(System::BoundMethod<Fn> m) : m_(m.Method) {
    static_assert(std::is_same_v<typename System::BoundMethod<Fn>::Sig, Signature>,
                  "handler signature does not match the event");
  }
  // Untyped method (from the handler registry): the signature must match.
  static Event FromMethod(const TMethod& m) {
    Event e;
    if (m.Code && m.Code->Signature != &SignatureTag<Signature>::id)
      throw EInvalidCast("Method signature does not match the event");
    e.m_ = m.Code ? m : TMethod{};
    return e;
  }
  static bool Accepts(const TMethod& m) {
    return !m.Code || m.Code->Signature == &SignatureTag<Signature>::id;
  }
  static const void* SignatureId() { return &SignatureTag<Signature>::id; }

  const TMethod& Method() const { return m_; }
  explicit operator bool() const { return m_.Code != nullptr; }
  bool Assigned() const { return m_.Code != nullptr; }
  void* Data() const { return m_.Data; }
  TObject* Object() const { return m_.Object(); }

  // Calling an unassigned event raises (callers test first, as usual).
  R operator()(A... args) const {
    if (!m_.Code) throw EInvalidOperation("Call of an unassigned event");
    return static_cast<const TMethodCodeOf<Signature>*>(m_.Code)->Invoke(m_.Data,
                                                                         std::forward<A>(args)...);
  }
  friend bool operator==(const Event& a, const Event& b) { return a.m_ == b.m_; }
  friend bool operator==(const Event& a, std::nullptr_t) { return !a.m_.Code; }

 private:
  TMethod m_;
};

template <class T>
struct IsEvent : std::false_type {};
template <class Sig>
struct IsEvent<Event<Sig>> : std::true_type {};

using TNotifyEvent = Event<void(TObject* Sender)>;

// ---------------------------------------------------------------------------
// Process globals and the pseudo-random generator.
namespace System {

// True in a DLL's code (its start-up sets it), false in the program.
extern bool IsLibrary;

// The generator's state: RandSeed = RandSeed * 0x08088405 + 1 (mod 2^32) per
// number, so a fixed seed gives the class library's own sequence.
extern Integer RandSeed;
// 0 <= result < Range: (RandSeed as unsigned * Range) >> 32. 0 for Range <= 0.
Integer Random(Integer Range);
// 0 <= result < 1: RandSeed as unsigned / 2^32.
Extended Random();
// Seeds from the clock.
void Randomize();

}  // namespace System

// ---------------------------------------------------------------------------
// Unit start-up list. The program (or a test) registers every unit once, in
// dependency order, from one place:
//     System::RegisterUnit("Classes", Classes::Initialization, Classes::Finalization);
//     System::RegisterUnit("Graphics", ...);
//     System::InitializeUnits();   // runs pending inits in registration order
//     ...
//     System::FinalizeUnits();     // runs finis of started units in reverse order
// No unit starts from a static constructor. Registering a name again is
// ignored, InitializeUnits runs each init once and may be called again after
// more units were registered; FinalizeUnits is idempotent. If an init raises,
// the units started so far stay started (FinalizeUnits shuts them down).
namespace System {

using TUnitProc = void (*)();

void RegisterUnit(const char* name, TUnitProc init, TUnitProc fini);
void InitializeUnits();
void FinalizeUnits();
bool UnitInitialized(const char* name);
// Names in registration order (start-up runs in this order).
std::vector<std::string> RegisteredUnits();

}  // namespace System
