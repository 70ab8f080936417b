// The subclass chain against a simulated window: a window procedure slot,
// procedures that record their visit and pass on to what they replaced, and
// links that are freed only when the chain says nobody can reach them.
#include "classlib/rtl/SubclassChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Subclass::TChain;
using Subclass::TProc;

// One window. Procedures are numbers; 1 is the window's own procedure, and
// every link gets a heap object so ASan sees any call through a freed link.
struct Window {
  struct Link {
    std::string name;
    Subclass::TLinkId id;
  };
  TProc current = 1;
  TChain chain;
  std::map<TProc, std::unique_ptr<Link>> links;  // by procedure
  std::vector<std::string> trace;
  TProc nextProc = 100;

  TProc Install(const std::string& name) {
    TProc p = nextProc++;
    links[p] = std::make_unique<Link>(Link{name, p + 1000});
    chain.Install(p + 1000, p, current);
    current = p;
    return p;
  }
  void Remove(TProc p) {
    // The window layer compares the window's procedure first; Remove tells
    // it what to put back, or nothing for a tombstone.
    if (TProc back = chain.Remove(links.at(p)->id, current)) current = back;
  }
  // A foreign subclasser: no link of ours, passes on to what it replaced.
  std::map<TProc, TProc> foreign;
  TProc InstallForeign() {
    TProc p = nextProc++;
    foreign[p] = current;
    current = p;
    return p;
  }
  void Call(TProc p) {
    if (p == 1) {
      trace.push_back("window");
      return;
    }
    if (auto f = foreign.find(p); f != foreign.end()) {
      trace.push_back("foreign");
      Call(f->second);
      return;
    }
    Link* l = links.at(p).get();
    if (!chain.IsRemoved(l->id)) trace.push_back(l->name);
    Call(chain.Previous(l->id));
  }
  std::vector<std::string> Send() {
    trace.clear();
    Call(current);
    return trace;
  }
  using V = std::vector<std::string>;
};

TEST(SubclassChain, LinksRemovedInAnyOrderKeepTheChain) {
  struct Case {
    const char* name;
    std::vector<int> order;  // indexes of A, B, C in removal order
    std::vector<Window::V> after;
  };
  const Case cases[] = {
      {"B A C", {1, 0, 2}, {{"C", "A", "window"}, {"C", "window"}, {"window"}}},
      {"C B A", {2, 1, 0}, {{"B", "A", "window"}, {"A", "window"}, {"window"}}},
      {"A B C", {0, 1, 2}, {{"C", "B", "window"}, {"C", "window"}, {"window"}}},
      {"A C B", {0, 2, 1}, {{"C", "B", "window"}, {"B", "window"}, {"window"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    TProc p[3] = {w.Install("A"), w.Install("B"), w.Install("C")};
    EXPECT_EQ(w.Send(), (Window::V{"C", "B", "A", "window"}));
    for (size_t i = 0; i < 3; ++i) {
      w.Remove(p[c.order[i]]);
      EXPECT_EQ(w.Send(), c.after[i]) << "after removing " << i + 1;
    }
    // All gone: the window has its own procedure back and nothing of ours
    // is reachable, so the links may be freed.
    EXPECT_EQ(w.current, 1u);
    EXPECT_TRUE(w.chain.Unwound(w.current));
    w.links.clear();
    EXPECT_EQ(w.Send(), (Window::V{"window"}));
  }
}

// What is left of links installed in order: the ones not yet removed, the
// last installed first, then the window.
std::vector<std::string> Expected(const std::vector<std::string>& names, const std::vector<int>& removed) {
  std::vector<std::string> v;
  for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i)
    if (std::find(removed.begin(), removed.end(), i) == removed.end())
      v.push_back(names[static_cast<size_t>(i)]);
  v.push_back("window");
  return v;
}

TEST(SubclassChain, EveryRemovalOrderOfFourLinksKeepsTheChain) {
  const std::vector<std::string> names{"A", "B", "C", "D"};
  std::vector<int> order{0, 1, 2, 3};
  do {
    std::string label;
    for (int i : order) label += names[static_cast<size_t>(i)];
    SCOPED_TRACE(label);
    Window w;
    std::vector<TProc> p;
    for (const std::string& n : names) p.push_back(w.Install(n));
    std::vector<int> removed;
    for (int i : order) {
      w.Remove(p[static_cast<size_t>(i)]);
      removed.push_back(i);
      EXPECT_EQ(w.Send(), Expected(names, removed)) << "after removing " << names[static_cast<size_t>(i)];
    }
    EXPECT_EQ(w.current, 1u);
    EXPECT_TRUE(w.chain.Unwound(w.current));
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SubclassChain, AForeignSubclassAboveKeepsRemovedLinksAsTombstones) {
  Window w;
  TProc a = w.Install("A");
  w.InstallForeign();
  TProc b = w.Install("B");
  w.Remove(a);  // below the foreign one: stays, forwarding
  EXPECT_EQ(w.Send(), (Window::V{"B", "foreign", "window"}));
  w.Remove(b);  // on top: the foreign procedure is back on the window
  EXPECT_EQ(w.Send(), (Window::V{"foreign", "window"}));
  EXPECT_NE(w.current, 1u);
  // The foreign procedure still passes on to A's procedure: A must live.
  EXPECT_FALSE(w.chain.Unwound(w.current));
  EXPECT_EQ(w.chain.LinkOf(a), a + 1000);
}

TEST(SubclassChain, RemovingTwiceOrAnUnknownLinkChangesNothing) {
  Window w;
  TProc a = w.Install("A");
  TProc b = w.Install("B");
  w.Remove(b);
  EXPECT_EQ(w.current, a);
  EXPECT_EQ(w.chain.Remove(b + 1000, w.current), 0u);
  EXPECT_EQ(w.chain.Remove(4242, w.current), 0u);
  EXPECT_EQ(w.Send(), (Window::V{"A", "window"}));
  EXPECT_FALSE(w.chain.Unwound(w.current));
}

TEST(SubclassChain, ALinkInstalledOnATombstoneSkipsItWhenRemoved) {
  Window w;
  TProc a = w.Install("A");
  TProc x = w.InstallForeign();
  w.Remove(a);
  // The foreign subclasser leaves the way it should: A's procedure is back.
  w.current = w.foreign.at(x);
  EXPECT_EQ(w.Send(), (Window::V{"window"}));
  TProc b = w.Install("B");
  EXPECT_EQ(w.Send(), (Window::V{"B", "window"}));
  w.Remove(b);
  EXPECT_EQ(w.current, 1u);
  EXPECT_TRUE(w.chain.Unwound(w.current));
}

}  // namespace

// ---------------------------------------------------------------------------
// The method slot (a control's WindowProc) with hooks written the way users
// write them: save the slot, put the own method on, pass on through the
// saved value, restore it while still installed.
namespace {

using Subclass::TMethodSlot;
using Log = std::vector<std::string>;
using Slot = TMethodSlot<int>;
using Ref = Subclass::TMethodRef<int>;

class TOwner : public TObject {
  MX_CLASS(TOwner, TObject)
 public:
  explicit TOwner(Log* log) : log_(log), WindowProc(System::MethodOf<&TOwner::Base>(this)) {}
  void Base(int&) { log_->push_back("base"); }
  Log* log_;
  Slot WindowProc;
};

class THook : public TObject {
  MX_CLASS(THook, TObject)
 public:
  THook(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
  ~THook() override { log_->push_back(name_ + " destroyed"); }
  void Install(Slot& s) {
    old_ = s;
    s = System::MethodOf<&THook::Proc>(this);
  }
  void Uninstall(Slot& s) {
    if (s == System::MethodOf<&THook::Proc>(this)) s = old_;
  }
  void Proc(int& a) {
    log_->push_back(name_);
    if (freeSelf_) {
      System::Free(this);
      log_->push_back(name_ + " after free");
    }
    old_(a);
  }
  bool freeSelf_ = false;

 private:
  std::string name_;
  Log* log_;
  Ref old_;
};

Log Call(Slot& s, Log& log) {
  log.clear();
  int a = 0;
  s(a);
  return log;
}

TEST(MethodSlot, EveryRemovalOrderOfFourHooksKeepsTheChain) {
  const std::vector<std::string> names{"A", "B", "C", "D"};
  std::vector<int> order{0, 1, 2, 3};
  do {
    std::string label;
    for (int i : order) label += names[static_cast<size_t>(i)];
    SCOPED_TRACE(label);
    Log log;
    TOwner owner(&log);
    std::vector<std::unique_ptr<THook>> hooks;
    for (const std::string& n : names) {
      hooks.push_back(std::make_unique<THook>(n, &log));
      hooks.back()->Install(owner.WindowProc);
    }
    EXPECT_EQ(Call(owner.WindowProc, log), (Log{"D", "C", "B", "A", "base"}));
    std::vector<int> removed;
    for (int i : order) {
      hooks[static_cast<size_t>(i)]->Uninstall(owner.WindowProc);
      removed.push_back(i);
      Log want = Expected(names, removed);
      want.back() = "base";
      EXPECT_EQ(Call(owner.WindowProc, log), want) << "after removing " << names[static_cast<size_t>(i)];
    }
    // Nothing is kept once every hook is off.
    EXPECT_EQ(owner.WindowProc.LinkCount(), 0u);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(MethodSlot, RestoringRemovesOnlyTheOwnHookAndOnlyWhileInstalled) {
  Log log;
  TOwner owner(&log);
  THook a("A", &log), b("B", &log);
  a.Install(owner.WindowProc);
  b.Install(owner.WindowProc);
  EXPECT_TRUE(owner.WindowProc == System::MethodOf<&THook::Proc>(&a));
  EXPECT_TRUE(owner.WindowProc == System::MethodOf<&TOwner::Base>(&owner));
  // A restores below B, without asking first (as a destructor might): B
  // stays, and B's saved value now leads past A.
  Ref saved = owner.WindowProc;  // B's place
  a.Uninstall(owner.WindowProc);
  EXPECT_FALSE(owner.WindowProc == System::MethodOf<&THook::Proc>(&a));
  EXPECT_TRUE(owner.WindowProc == saved);
  EXPECT_EQ(Call(owner.WindowProc, log), (Log{"B", "base"}));
  // A restores again, and someone assigns a stale value: nothing changes.
  a.Uninstall(owner.WindowProc);
  TOwner other(&log);
  Ref foreign = other.WindowProc;
  owner.WindowProc = foreign;
  EXPECT_EQ(Call(owner.WindowProc, log), (Log{"B", "base"}));
  b.Uninstall(owner.WindowProc);
  EXPECT_EQ(Call(owner.WindowProc, log), (Log{"base"}));
}

// X hooks and unhooks, Y hooks on the same place, X restores its saved
// value once more (as a detach followed by a destructor does, without the
// == guard): Y stays. With Z below and without.
TEST(MethodSlot, ASecondRestoreLeavesALaterHookOnTheSamePlace) {
  for (bool withZ : {false, true}) {
    SCOPED_TRACE(withZ ? "Z below" : "alone");
    Log log;
    TOwner owner(&log);
    THook x("X", &log), y("Y", &log), z("Z", &log);
    if (withZ) z.Install(owner.WindowProc);
    const Log below = withZ ? Log{"Z", "base"} : Log{"base"};
    Ref xSaved = owner.WindowProc;
    owner.WindowProc = System::MethodOf<&THook::Proc>(&x);
    owner.WindowProc = xSaved;
    EXPECT_EQ(Call(owner.WindowProc, log), below);
    y.Install(owner.WindowProc);
    owner.WindowProc = xSaved;
    Log want = below;
    want.insert(want.begin(), "Y");
    EXPECT_EQ(Call(owner.WindowProc, log), want);
    // Y's own restore still takes exactly Y off.
    y.Uninstall(owner.WindowProc);
    EXPECT_EQ(Call(owner.WindowProc, log), below);
  }
}

TEST(MethodSlot, AHookWhoseObjectIsFreedIsNeverCalledAgain) {
  Log log;
  TOwner owner(&log);
  THook a("A", &log), c("C", &log);
  auto* b = new THook("B", &log);
  a.Install(owner.WindowProc);
  b->Install(owner.WindowProc);
  c.Install(owner.WindowProc);
  System::Free(b);  // without restoring
  EXPECT_EQ(Call(owner.WindowProc, log), (Log{"C", "A", "base"}));
  c.Uninstall(owner.WindowProc);
  EXPECT_EQ(Call(owner.WindowProc, log), (Log{"A", "base"}));
  // Freed on top: the one below is on top again.
  auto* d = new THook("D", &log);
  d->Install(owner.WindowProc);
  System::Free(d);
  EXPECT_EQ(Call(owner.WindowProc, log), (Log{"A", "base"}));
  a.Uninstall(owner.WindowProc);
  EXPECT_EQ(Call(owner.WindowProc, log), (Log{"base"}));
}

TEST(MethodSlot, ASavedValueOutlivingTheSlotsOwnerDoesNothing) {
  Log log;
  auto* owner = new TOwner(&log);
  THook a("A", &log);
  a.Install(owner->WindowProc);
  Ref kept = owner->WindowProc;
  System::Free(owner);
  int x = 0;
  kept(x);  // would call the freed owner's base
  EXPECT_TRUE(log.empty());
}

TEST(MethodSlot, AHookThatFreesItselfIsFreedWhenItsCallReturns) {
  Log log;
  TOwner owner(&log);
  THook a("A", &log);
  auto* b = new THook("B", &log);
  a.Install(owner.WindowProc);
  b->Install(owner.WindowProc);
  b->freeSelf_ = true;
  EXPECT_EQ(Call(owner.WindowProc, log), (Log{"B", "B after free", "A", "base", "B destroyed"}));
  EXPECT_EQ(Call(owner.WindowProc, log), (Log{"A", "base"}));
  EXPECT_EQ(System::PendingFrees(), 0u);
}

}  // namespace
