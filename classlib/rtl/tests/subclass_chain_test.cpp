// The subclass chain against a simulated window: a window procedure slot,
// procedures that record their visit and pass on to what they replaced, and
// links that are freed only when the chain says nobody can reach them.
#include "classlib/rtl/SubclassChain.h"

#include <gtest/gtest.h>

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
