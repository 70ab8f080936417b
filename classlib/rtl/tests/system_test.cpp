/*
 * Exercises the base runtime layer: sets, rectangles, class identity, bound method events, the
 * random generator, the unit start-up list and delayed freeing. Small classes and free functions
 * append to string logs, and tests compare these logs to prove the order in which the library
 * calls back. The random seed, the unit list, the trace hook and the fail flags are shared by the
 * whole process, so a test sets what it relies on first, and the unit tests finalize what they
 * started. An object that logs must be gone before the vector it writes to.
 */
#include "classlib/rtl/System.h"
#include "classlib/rtl/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classlib/rtl/Classes.h"

namespace {

// --- sets --------------------------------------------------------------------

TEST(SetTest, OperationsAndBits) {
  TShiftState s{ssShift, ssCtrl};
  EXPECT_TRUE(s.Contains(ssShift));
  EXPECT_FALSE(s.Contains(ssAlt));
  EXPECT_EQ(s.Bits(), (1u << ssShift) | (1u << ssCtrl));

  // Include and Exclude change s itself and can be chained. The operators +, - and * below are
  // union, difference and intersection and leave s at {ssCtrl, ssDouble}.
  s.Include(ssDouble).Exclude(ssShift);
  EXPECT_EQ(s, (TShiftState{ssCtrl, ssDouble}));
  EXPECT_EQ(s + TShiftState{ssAlt}, (TShiftState{ssAlt, ssCtrl, ssDouble}));
  EXPECT_EQ(s - TShiftState{ssCtrl}, TShiftState{ssDouble});
  EXPECT_EQ(s * (TShiftState{ssCtrl, ssLeft}), TShiftState{ssCtrl});
  EXPECT_TRUE(TShiftState{ssCtrl} <= s);
  EXPECT_FALSE(TShiftState{ssLeft} <= s);
  EXPECT_TRUE(TShiftState{}.Empty());
  EXPECT_EQ(TShiftState::FromBits(s.Bits()), s);
}

TEST(RectTest, RightAndBottomAreExcluded) {
  // Bounds takes a position and a size: right is 10 + 30 = 40 and bottom is 20 + 40 = 60. Both
  // edges lie outside, so 39 and 59 are the last coordinates inside.
  TRect r = Bounds(10, 20, 30, 40);
  EXPECT_EQ(r, Rect(10, 20, 40, 60));
  EXPECT_EQ(r.Width(), 30);
  EXPECT_EQ(r.Height(), 40);
  EXPECT_TRUE(r.Contains(Point(10, 20)));
  EXPECT_TRUE(r.Contains(Point(39, 59)));
  EXPECT_FALSE(r.Contains(Point(40, 30)));
  EXPECT_FALSE(r.Contains(Point(20, 60)));
  EXPECT_TRUE(Rect(5, 5, 5, 9).IsEmpty());
}

// --- objects and metaclasses ----------------------------------------------------

class TAnimal : public TObject {
  MX_CLASS(TAnimal, TObject)
 public:
  // Not owned. Null means no logging; a vector given here has to outlive the object, because the
  // destructors still write to it.
  std::vector<std::string>* log = nullptr;
  ~TAnimal() override {
    if (log) log->push_back("~TAnimal");
  }
  // Runs before destruction starts, so ClassName still gives the most derived class; inside
  // ~TAnimal the object would already be a plain TAnimal.
  void BeforeDestruction() override {
    if (log) log->push_back("BeforeDestruction " + ClassName());
  }
};

class TDog : public TAnimal {
  MX_CLASS(TDog, TAnimal)
 public:
  ~TDog() override {
    if (log) log->push_back("~TDog");
  }
};

class TCat : public TAnimal {
  MX_CLASS(TCat, TAnimal)
};

TEST(ObjectTest, ClassNamesAndClassTests) {
  TDog dog;
  const TObject& obj = dog;
  EXPECT_EQ(obj.ClassName(), "TDog");
  EXPECT_EQ(obj.ClassType(), TDog::StaticClass());
  EXPECT_EQ(obj.ClassType()->Parent, TAnimal::StaticClass());
  EXPECT_TRUE(obj.InheritsFrom(TAnimal::StaticClass()));
  EXPECT_TRUE(obj.InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(obj.InheritsFrom(TCat::StaticClass()));
  EXPECT_TRUE(obj.ClassNameIs("tdog"));
  EXPECT_FALSE(obj.ClassNameIs("TAnimal"));
  EXPECT_TRUE(TDog::StaticClass()->InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(TObject::StaticClass()->InheritsFrom(TDog::StaticClass()));
  EXPECT_EQ(TObject().ClassName(), "TObject");
}

TEST(ObjectTest, IsAndAs) {
  TDog dog;
  TObject* obj = &dog;
  EXPECT_TRUE(Is<TAnimal>(obj));
  EXPECT_FALSE(Is<TCat>(obj));
  // Null is an instance of nothing, so Is answers false even for the root class. As lets null
  // through unchanged and throws for a live object of the wrong class.
  EXPECT_FALSE(Is<TObject>(static_cast<TObject*>(nullptr)));
  EXPECT_EQ(As<TAnimal>(obj), &dog);
  EXPECT_EQ(As<TCat>(nullptr), nullptr);
  EXPECT_THROW(As<TCat>(obj), EInvalidCast);
}

TEST(ObjectTest, FreeIsNullSafeAndCallsBeforeDestructionFirst) {
  std::vector<std::string> log;
  System::Free(nullptr);
  auto* dog = new TDog;
  dog->log = &log;
  System::Free(dog);
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeDestruction TDog", "~TDog", "~TAnimal"}));

  log.clear();
  TAnimal* cat = new TCat;
  cat->log = &log;
  System::FreeAndNil(cat);
  EXPECT_EQ(cat, nullptr);
  // TCat has no destructor that logs, which leaves two entries: BeforeDestruction and ~TAnimal.
  EXPECT_EQ(log.size(), 2u);
}

// --- method pointers -------------------------------------------------------------

class TReceiver : public TObject {
  MX_CLASS(TReceiver, TObject)
 public:
  std::vector<std::string> calls;
  void Click(TObject* Sender) { calls.push_back("Click " + Sender->ClassName()); }
  void Other(TObject*) { calls.push_back("Other"); }
  int Twice(int x) { return 2 * x; }
  void Key(TObject*, Word& key, TShiftState shift) {
    if (shift.Contains(ssCtrl)) key = 0;
  }
};

using TIntEvent = Event<int(int)>;
using TKeyEvent = Event<void(TObject*, Word&, TShiftState)>;

// Two events are equal when both the object and the bound function match: e3 differs from e1 by
// object, e4 by function. A default-built event tests as false and equals nullptr.
TEST(EventTest, CallAndCompareByObjectAndFunction) {
  TReceiver a, b;
  TNotifyEvent e1 = System::MethodOf<&TReceiver::Click>(&a);
  TNotifyEvent e2 = System::MethodOf<&TReceiver::Click>(&a);
  TNotifyEvent e3 = System::MethodOf<&TReceiver::Click>(&b);
  TNotifyEvent e4 = System::MethodOf<&TReceiver::Other>(&a);
  TNotifyEvent none;

  EXPECT_TRUE(e1 == e2);
  EXPECT_FALSE(e1 == e3);
  EXPECT_FALSE(e1 == e4);
  EXPECT_FALSE(none);
  EXPECT_TRUE(none == nullptr);
  EXPECT_TRUE(e1);

  e1(&b);
  EXPECT_EQ(a.calls, (std::vector<std::string>{"Click TReceiver"}));
  EXPECT_TRUE(b.calls.empty());

  // Save, replace, restore: the restored pointer is the original one.
  TNotifyEvent saved = e1;
  e1 = e4;
  e1 = saved;
  EXPECT_TRUE(e1 == e2);
}

TEST(EventTest, ResultsAndReferenceArguments) {
  TReceiver r;
  TIntEvent twice = System::MethodOf<&TReceiver::Twice>(&r);
  EXPECT_EQ(twice(21), 42);

  TKeyEvent key = System::MethodOf<&TReceiver::Key>(&r);
  Word k = 'A';
  key(&r, k, TShiftState{ssShift});
  EXPECT_EQ(k, 'A');
  key(&r, k, TShiftState{ssCtrl});
  EXPECT_EQ(k, 0);
}

TEST(EventTest, UntypedMethodsKeepTheirSignature) {
  TReceiver r;
  // TMethod drops the static type, so Accepts and FromMethod check the signature at run time:
  // int(int) does not fit Click, and FromMethod throws. An empty TMethod has nothing to mismatch
  // and gives an unassigned event.
  TMethod m = System::MethodOf<&TReceiver::Click>(&r);
  EXPECT_EQ(m.Data, static_cast<void*>(&r));
  EXPECT_TRUE(TNotifyEvent::Accepts(m));
  EXPECT_FALSE(TIntEvent::Accepts(m));
  EXPECT_THROW(TIntEvent::FromMethod(m), EInvalidCast);

  TNotifyEvent e = TNotifyEvent::FromMethod(m);
  e(&r);
  EXPECT_EQ(r.calls.size(), 1u);
  EXPECT_TRUE(e.Method() == m);
  EXPECT_FALSE(TNotifyEvent::FromMethod(TMethod{}));
}

class TBase : public TObject {
  MX_CLASS(TBase, TObject)
 public:
  virtual int Kind(int x) { return x; }
};

class TDerived : public TBase {
  MX_CLASS(TDerived, TBase)
 public:
  int Kind(int x) override { return -x; }
};

TEST(EventTest, BoundVirtualMethodsDispatchOnTheObject) {
  TDerived d;
  TBase b;
  // Binding &TBase::Kind still makes a virtual call, so the TDerived object turns 3 into -3.
  // Passing &d as a TBase* names the same object and function, so the events are equal.
  TIntEvent viaBase = System::MethodOf<&TBase::Kind>(&d);
  EXPECT_EQ(viaBase(3), -3);
  EXPECT_EQ(TIntEvent(System::MethodOf<&TBase::Kind>(&b))(3), 3);
  EXPECT_TRUE(viaBase == System::MethodOf<&TBase::Kind>(static_cast<TBase*>(&d)));
}

TEST(EventTest, CallingAnUnassignedEventRaises) {
  TNotifyEvent e;
  EXPECT_THROW(e(nullptr), EInvalidOperation);
}

// --- pseudo-random numbers -------------------------------------------------------

TEST(RandomTest, LinearCongruentialSequenceFromAFixedSeed) {
  System::RandSeed = 0;
  // A draw first advances the seed, then scales it to the range as seed * range / 2^32. After the
  // fifth draw the seed is 1172187917, and 1172187917 * 1000 / 2^32 = 272.9, cut to 272.
  for (Integer expect : {0, 31, 861, 202, 272}) EXPECT_EQ(System::Random(1000), expect);
  EXPECT_EQ(System::RandSeed, 1172187917);
  // The seed is used as unsigned, and the product needs 64 bits.
  System::RandSeed = -1;
  EXPECT_EQ(System::Random(0x7FFFFFFF), 2080095741);
  EXPECT_EQ(static_cast<Cardinal>(System::RandSeed), 4160191484u);
  System::RandSeed = 12345;
  EXPECT_EQ(System::Random(), 1655067934.0L / 4294967296.0L);
}

TEST(RandomTest, ResultsStayInRange) {
  System::RandSeed = 7;
  for (int i = 0; i < 2000; ++i) {
    const Integer r = System::Random(6);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 6);
    const Extended x = System::Random();
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 1);
  }
  // A range of 1 leaves 0 as the sole value; zero and negative ranges also give 0 rather than an
  // error.
  EXPECT_EQ(System::Random(1), 0);
  EXPECT_EQ(System::Random(0), 0);
  EXPECT_EQ(System::Random(-5), 0);
}

// --- unit start-up list ---------------------------------------------------------

std::vector<std::string>& UnitLog() {
  static std::vector<std::string> log;
  return log;
}
// Read by InitC at call time. The unit procedures take no arguments, so the test switches failure
// on and off through this variable.
bool g_failInit = false;

void InitA() { UnitLog().push_back("init A"); }
void FiniA() { UnitLog().push_back("fini A"); }
void InitB() { UnitLog().push_back("init B"); }
void FiniB() { UnitLog().push_back("fini B"); }
void InitC() {
  if (g_failInit) throw Exception("C failed");
  UnitLog().push_back("init C");
}
void FiniC() { UnitLog().push_back("fini C"); }

TEST(UnitListTest, OrderedIdempotentAndReversed) {
  UnitLog().clear();
  System::RegisterUnit("SysTestA", InitA, FiniA);
  System::RegisterUnit("SysTestB", InitB, FiniB);
  System::RegisterUnit("SysTestA", InitB, FiniB);  // ignored: known name
  g_failInit = true;
  System::RegisterUnit("SysTestC", InitC, FiniC);

  // A and B start in registration order, then C throws and ends the pass. What has started stays
  // started and C stays pending, which lets the next call resume at C without repeating A or B.
  EXPECT_THROW(System::InitializeUnits(), Exception);
  EXPECT_TRUE(System::UnitInitialized("SysTestA"));
  EXPECT_TRUE(System::UnitInitialized("SysTestB"));
  EXPECT_FALSE(System::UnitInitialized("SysTestC"));

  g_failInit = false;
  System::InitializeUnits();  // only C is still pending
  System::InitializeUnits();
  EXPECT_EQ(UnitLog(), (std::vector<std::string>{"init A", "init B", "init C"}));

  UnitLog().clear();
  // Shut-down runs in reverse order of start-up and clears the started marks, so the second call
  // finds nothing to do.
  System::FinalizeUnits();
  System::FinalizeUnits();
  EXPECT_EQ(UnitLog(), (std::vector<std::string>{"fini C", "fini B", "fini A"}));
  EXPECT_FALSE(System::UnitInitialized("SysTestA"));
}

std::vector<std::string>& TraceLog() {
  static std::vector<std::string> log;
  return log;
}
void RecordTrace(const char* kind, const char* name, bool end) {
  TraceLog().push_back(std::string(kind) + " " + name + (end ? " end" : " begin"));
}
bool g_failF = false;
void InitF() {
  if (g_failF) throw Exception("F failed");
}
// Registers more units than the list has room for: the list moves while
// this unit is still being traced.
void InitD() {
  for (int i = 0; i < 64; ++i) System::RegisterUnit(("SysTestE" + std::to_string(i)).c_str(), nullptr, nullptr);
  System::RegisterUnit("SysTestF", InitF, nullptr);
}

TEST(UnitListTest, TraceTellsEachStartUpBeginAndEndByName) {
  System::InitializeUnits();  // units of other tests start untraced
  TraceLog().clear();
  System::TraceProc = RecordTrace;
  System::RegisterUnit("SysTestD", InitD, nullptr);
  g_failF = true;
  // SysTestF is registered by InitD during this same pass and is still reached by it, so its
  // failure surfaces from this call. The 64 units registered before it have no start-up procedure
  // and add nothing to the log.
  EXPECT_THROW(System::InitializeUnits(), Exception);
  g_failF = false;
  System::InitializeUnits();
  System::TraceProc = nullptr;
  System::InitializeUnits();  // nothing pending, nothing told
  // Units without a start-up are not told; a failing one still ends.
  EXPECT_EQ(TraceLog(), (std::vector<std::string>{"unit SysTestD begin", "unit SysTestD end", "unit SysTestF begin",
                                                  "unit SysTestF end", "unit SysTestF begin", "unit SysTestF end"}));
  System::FinalizeUnits();
}

}  // namespace

// ---------------------------------------------------------------------------
// Freeing an object while its code runs from a callback (TEntryGuard).
namespace {

class TTracked : public TComponent {
  MX_CLASS(TTracked, TComponent)
 public:
  TTracked(TComponent* owner, std::vector<std::string>* log, std::string name)
      : TComponent(owner), log_(log), name_(std::move(name)) {}
  ~TTracked() override { log_->push_back(name_ + " destroyed"); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

TEST(EntryGuardTest, FreeWaitsForTheOutermostGuardOfTheObjectOrOfWhatItHolds) {
  // entered and freed are indexes into objs. A free waits when the object under guard is the freed
  // one or is owned by it: freeing form while button runs has to wait, but freeing button while
  // form runs does not.
  struct Case {
    const char* name;
    int entered;  // 0 = form, 1 = button, 2 = other
    int freed;
    bool waits;
  };
  const Case cases[] = {
      {"itself", 0, 0, true},
      {"its owner", 1, 0, true},
      {"something it owns", 0, 1, false},
      {"an unrelated object", 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    auto* form = new TTracked(nullptr, &log, "form");
    auto* button = new TTracked(form, &log, "button");
    auto* other = new TTracked(nullptr, &log, "other");
    TObject* objs[] = {form, button, other};
    {
      System::TEntryGuard outer(objs[c.entered]);
      {
        System::TEntryGuard inner(objs[c.entered]);
        System::Free(objs[c.freed]);
        log.push_back("inner ends");
      }
      log.push_back("outer ends");
    }
    const std::string gone = c.freed == 0 ? "form destroyed" : "button destroyed";
    auto at = std::find(log.begin(), log.end(), gone);
    ASSERT_NE(at, log.end());
    // The text "outer ends" is logged before the outer guard closes, so a delayed destruction
    // comes after it in the log, while an immediate one comes even before "inner ends".
    const bool afterOuter = at > std::find(log.begin(), log.end(), "outer ends");
    EXPECT_EQ(afterOuter, c.waits);
    EXPECT_EQ(System::PendingFrees(), 0u);
    if (c.freed != 0) System::Free(form);
    System::Free(other);
  }
}

TEST(EntryGuardTest, AnObjectDeletedWhileEnteredOrWaitingLeavesNothingBehind) {
  std::vector<std::string> log;
  auto* a = new TTracked(nullptr, &log, "a");
  auto* b = new TTracked(nullptr, &log, "b");
  {
    System::TEntryGuard ga(a);
    System::TEntryGuard gb(b);
    System::Free(b);  // waits
    EXPECT_EQ(System::PendingFrees(), 1u);
    delete b;  // not through Free: the waiting list forgets it
    EXPECT_EQ(System::PendingFrees(), 0u);
    delete a;  // still entered: the guard forgets it
    EXPECT_FALSE(System::InUse(a));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"b destroyed", "a destroyed"}));
}

TEST(WeakObjectTest, KnowsWhenItsObjectIsFreed) {
  std::vector<std::string> log;
  auto* a = new TTracked(nullptr, &log, "a");
  System::TWeakObject w(a), w2(a), none;
  EXPECT_EQ(w.Get(), a);
  EXPECT_EQ(none.Get(), nullptr);
  EXPECT_TRUE(none.Empty());
  delete a;
  // Both references to a are cleared by one delete. Empty stays false, which tells a reference
  // that lost its object from one that was never given one.
  EXPECT_EQ(w.Get(), nullptr);
  EXPECT_EQ(w2.Get(), nullptr);
  EXPECT_FALSE(w.Empty());
}

}  // namespace
