// Taking windows over through the two chains: a control's WindowProc and
// the window handle's subclass links. Links come off in any order, foreign
// subclassers above and below ours keep working, an object freed inside any
// kind of procedure of its own goes when that returns, and records and
// instances never outlive or get ahead of the windows they serve.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "classlib/win/Controls.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

using Log = std::vector<std::string>;
// Every procedure and hook here logs this one number only, so the creation, painting and
// destruction messages that also run through the chains never show in a log. Numbers from WM_APP
// up are left to applications, so the system sends nothing with it by itself.
constexpr UINT kProbe = WM_APP + 21;

// What is left of the links installed in order: those not removed, the
// last installed first, then Bottom.
Log Remaining(const Log& names, const std::vector<size_t>& removed, const std::string& bottom) {
  // The loop tests i before lowering it, so the unsigned index stops at 0 instead of wrapping.
  // With names A, B, C, D, removed {1, 3} and bottom "button" the result is C, A, button, which is
  // the order a message meets the links still in place.
  Log v;
  for (size_t i = names.size(); i-- > 0;)
    if (std::find(removed.begin(), removed.end(), i) == removed.end()) v.push_back(names[i]);
  v.push_back(bottom);
  return v;
}

// The indexes start sorted, which is the first permutation, and next_permutation returns false
// after the last one. The do loop stores the starting order before it steps, so none is left out:
// n = 4 gives 24 orders.
std::vector<std::vector<size_t>> AllOrders(size_t n) {
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::vector<std::vector<size_t>> all;
  do all.push_back(order);
  while (std::next_permutation(order.begin(), order.end()));
  return all;
}

// Tests compare the record count with the one taken in SetUp and not with zero, so records that
// exist for other reasons do not matter. The log is a member, so its address stays good for hooks
// and links until the test object goes.
class ChainsTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(10, 10, 300, 200);
    // Taken after the form is made, so whatever that added already belongs to the baseline.
    records = Controls::WindowRecordCount();
  }
  void TearDown() override {
    // The form goes first, then waiting messages are worked off, and only then must the count of
    // frees still pending be zero. A deferred free that was never carried out fails here,
    // whichever test caused it.
    System::Free(form);
    wintest::Pump();
    EXPECT_EQ(System::PendingFrees(), 0u);
  }
  TForm* form = nullptr;
  size_t records = 0;
  Log log;
};

// ---------------------------------------------------------------------------
// WindowProc

// A hook written the way users write one.
class THook : public TComponent {
  MX_CLASS(THook, TComponent)
 public:
  THook(std::string name, Log* log) : TComponent(nullptr), name_(std::move(name)), log_(log) {}
  // The previous value has to be read before it is overwritten: old_ is the hook's only way down
  // to the control.
  void Install(TControl* c) {
    old_ = c->WindowProc;
    c->WindowProc = System::MethodOf<&THook::Proc>(this);
  }
  // The tests call this on hooks that have others installed above them too, and expect the name to
  // vanish from the log at once while the upper hooks go on logging. So neither the comparison nor
  // the assignment can be taken as dealing with the topmost hook alone.
  void Uninstall(TControl* c) {
    if (c->WindowProc == System::MethodOf<&THook::Proc>(this)) c->WindowProc = old_;
  }
  // The name is logged before the message goes on, so the log reads from the top of the chain
  // down. Without the call through old_ the lower hooks and the control would see nothing.
  void Proc(TMessage& m) {
    if (m.Msg == kProbe) log_->push_back(name_);
    old_(m);
  }

 private:
  std::string name_;
  Log* log_;
  TWindowProc old_;
};

// The end of the WindowProc chain. Its message map leads the probe to a handler that logs
// "control" and does not pass it on, so that entry is the last in each log.
class TProbed : public TCustomControl {
  MX_CLASS(TProbed, TCustomControl)
 public:
  TProbed(TComponent* o, Log* log) : TCustomControl(o), log_(log) {}

 protected:
  void Probe(TMessage& m) {
    log_->push_back("control");
    // A result that is not zero, so the test can see it come back through all the hooks to
    // SendMessage.
    m.Result = 7;
  }
  MX_MESSAGE_MAP(MX_MSG(kProbe, Probe))
  Log* log_;
};

// Four hooks give 24 orders of removal, and the chain is probed after each single removal. For the
// order BADC the logs wanted are D C A control, then D C control, then C control, then control
// alone.
TEST_F(ChainsTest, WindowProcHooksComeOffInEveryOrder) {
  const Log names{"A", "B", "C", "D"};
  auto* c = new TProbed(form, &log);
  c->SetParent(form);
  // One control and one window serve all the orders, so whatever one round left on the chain would
  // show in the logs of the next.
  HWND h = c->Handle();
  for (const auto& order : AllOrders(names.size())) {
    std::string label;
    for (size_t i : order) label += names[i];
    SCOPED_TRACE(label);
    std::vector<THook*> hooks;
    for (const std::string& n : names) {
      hooks.push_back(new THook(n, &log));
      hooks.back()->Install(c);
    }
    std::vector<size_t> removed;
    for (size_t i : order) {
      hooks[i]->Uninstall(c);
      removed.push_back(i);
      // Both ways in: the window and Perform.
      log.clear();
      EXPECT_EQ(SendMessageA(h, kProbe, 0, 0), 7);
      EXPECT_EQ(log, Remaining(names, removed, "control"));
      log.clear();
      c->Perform(kProbe);
      EXPECT_EQ(log, Remaining(names, removed, "control"));
    }
    // With all hooks taken off, the property must be back to holding no links, not merely behave
    // as if it did.
    EXPECT_EQ(c->WindowProc.LinkCount(), 0u);
    // The hooks are made without an owner, so the test frees them itself, after they have left the
    // chain.
    for (THook* x : hooks) System::Free(x);
  }
}

// Neither hook is uninstalled. After A is freed, B still forwards through the old value it saved,
// which led to A, and the message has to reach the control past the dead object. Freeing B then
// does the same to the value in WindowProc itself.
TEST_F(ChainsTest, AWindowProcHookWhoseObjectIsFreedIsSkipped) {
  auto* c = new TProbed(form, &log);
  c->SetParent(form);
  auto* a = new THook("A", &log);
  auto* b = new THook("B", &log);
  a->Install(c);
  b->Install(c);
  System::Free(a);  // without restoring: below B
  log.clear();
  SendMessageA(c->Handle(), kProbe, 0, 0);
  EXPECT_EQ(log, (Log{"B", "control"}));
  System::Free(b);  // on top
  log.clear();
  c->Perform(kProbe);
  EXPECT_EQ(log, (Log{"control"}));
}

// ---------------------------------------------------------------------------
// Subclass links on windows we did not create

WNDPROC g_buttonProc = nullptr;
// Plain window procedures have no object to keep state in, so they find the log here. It points
// into the fixture of the running test, which is why tests set it back to null at their end; the
// procedures check for null before logging.
Log* g_log = nullptr;
// The lowest logging procedure of a foreign button. It hands everything on to the button class's
// own procedure, so the window goes on working as a real button.
LRESULT CALLBACK Bottom(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kProbe && g_log) g_log->push_back("button");
  return CallWindowProcA(g_buttonProc, w, msg, wp, lp);
}

// A button whose own procedure is Bottom.
HWND ForeignButton(Log* log) {
  // A popup without a parent, so nothing else destroys it and each test does so itself. Replacing
  // the procedure returns the one that was there, and Bottom needs that value to forward; a single
  // global is enough because all these buttons share one class.
  HWND b = CreateWindowExA(0, "BUTTON", "x", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  g_log = log;
  g_buttonProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Bottom)));
  return b;
}

// One subclass link of ours. Forwarding needs both the window and the id, since the id tells
// CallPreviousProc from which place in the chain to go on. The installed method pointer holds the
// address of this object, so it must not move or die while the link is on.
struct TLink {
  std::string name;
  Log* log;
  HWND wnd = nullptr;
  Controls::TSubclassId id = 0;
  void Proc(TMessage& m) {
    if (m.Msg == kProbe) log->push_back(name);
    Controls::CallPreviousProc(wnd, id, m);
  }
  void Install(HWND w) {
    wnd = w;
    id = Controls::SubclassWindow(w, System::MethodOf<&TLink::Proc>(this));
  }
};

// The raw way: the procedure replaced is kept and called.
WNDPROC g_rawPrev[2] = {};
// The raw procedures exist twice because each finds its predecessor in a fixed slot. One function
// installed twice with a single slot would have its own address in there and call itself without
// end.
LRESULT CALLBACK Raw0(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kProbe && g_log) g_log->push_back("raw0");
  return CallWindowProcA(g_rawPrev[0], w, msg, wp, lp);
}
LRESULT CALLBACK Raw1(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kProbe && g_log) g_log->push_back("raw1");
  return CallWindowProcA(g_rawPrev[1], w, msg, wp, lp);
}

// A link made with comctl32's SetWindowSubclass. That interface keeps the chain itself, so the
// procedure passes on with DefSubclassProc and stores no predecessor.
LRESULT CALLBACK Comctl(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (msg == kProbe && g_log) g_log->push_back("comctl");
  return DefSubclassProc(w, msg, wp, lp);
}

// Clears first, so the result holds just the path of this one probe, topmost procedure first. It
// returns a copy, which later sends do not change.
Log Send(HWND w, Log& log) {
  log.clear();
  SendMessageA(w, kProbe, 0, 0);
  return log;
}

// The same 24 orders as for WindowProc, here on the window handle and with a fresh button for each
// order. As nobody subclasses above our links, the last removal can put everything back.
TEST_F(ChainsTest, SubclassLinksComeOffInEveryOrder) {
  const Log names{"A", "B", "C", "D"};
  for (const auto& order : AllOrders(names.size())) {
    std::string label;
    for (size_t i : order) label += names[i];
    SCOPED_TRACE(label);
    HWND b = ForeignButton(&log);
    std::vector<TLink> links;
    for (const std::string& n : names) links.push_back({n, &log});
    // Installed only after the vector is filled: push_back can move the elements, and an installed
    // link is reached by its address.
    for (TLink& l : links) l.Install(b);
    std::vector<size_t> removed;
    for (size_t i : order) {
      Controls::RemoveSubclass(b, links[i].id);
      removed.push_back(i);
      EXPECT_EQ(Send(b, log), Remaining(names, removed, "button"));
    }
    // No trace may stay once the last link is off: the window has the very procedure it had before
    // the first one, and its record is gone although the window still lives.
    EXPECT_EQ(GetWindowLongPtrA(b, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&Bottom));
    EXPECT_EQ(Controls::WindowRecordCount(), records);
    DestroyWindow(b);
  }
  g_log = nullptr;
}

// Two links of ours sit between three foreign subclassers of two kinds. Neither can simply be
// taken out by resetting the window procedure, because raw1 on top has stored the address it found
// and will go on calling it.
TEST_F(ChainsTest, ForeignSubclassersAboveAndBelowOursKeepTheirPlace) {
  for (bool aFirst : {true, false}) {
    SCOPED_TRACE(aFirst ? "A first" : "B first");
    HWND b = ForeignButton(&log);
    // raw0, A, comctl, B, raw1 from the bottom up.
    g_rawPrev[0] =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Raw0)));
    // Raw0 is on already, so A goes above it. The order of the next calls is what the test is
    // about: each call puts its procedure on top of those there.
    TLink A{"A", &log}, B{"B", &log};
    A.Install(b);
    ASSERT_TRUE(SetWindowSubclass(b, Comctl, 1, 0));
    B.Install(b);
    g_rawPrev[1] =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Raw1)));
    // Last installed, first run. This is the full path before anything is removed, and the later
    // expectations are this list with single names struck out.
    EXPECT_EQ(Send(b, log), (Log{"raw1", "B", "comctl", "A", "raw0", "button"}));
    // One of ours goes while the other stays, A in the first round and B in the second. The others
    // must keep their order and still be reached.
    Controls::RemoveSubclass(b, (aFirst ? A : B).id);
    EXPECT_EQ(Send(b, log), aFirst ? (Log{"raw1", "B", "comctl", "raw0", "button"})
                                   : (Log{"raw1", "comctl", "A", "raw0", "button"}));
    Controls::RemoveSubclass(b, (aFirst ? B : A).id);
    EXPECT_EQ(Send(b, log), (Log{"raw1", "comctl", "raw0", "button"}));
    // The foreign ones leave the way they came; ours only forward.
    SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_rawPrev[1]));
    EXPECT_EQ(Send(b, log), (Log{"comctl", "raw0", "button"}));
    RemoveWindowSubclass(b, Comctl, 1);
    EXPECT_EQ(Send(b, log), (Log{"raw0", "button"}));
    EXPECT_EQ(Controls::WindowRecordCount(), records + 1);  // tombstones stay until the end
    DestroyWindow(b);
    // Destroying the window ends the forwarding as well, so the count is back at the baseline
    // before the next round makes its button.
    EXPECT_EQ(Controls::WindowRecordCount(), records);
  }
  g_log = nullptr;
}

// Windows decides whether a window is Unicode by the A or W function that last set its procedure.
// A link set with the A function would turn the edit into an ANSI window, and text sent to it
// would be converted to the code page and lose these characters.
TEST_F(ChainsTest, AUnicodeWindowStaysUnicodeAndKeepsItsText) {
  HWND e = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(IsWindowUnicode(e));
  std::vector<std::wstring> seen;
  struct TSpy {
    std::vector<std::wstring>* seen;
    HWND wnd;
    Controls::TSubclassId id;
    void Proc(TMessage& m) {
      // In a Unicode window LParam of WM_SETTEXT points to wide characters. The text is copied at
      // once, because the pointer is good only during the message.
      if (m.Msg == WM_SETTEXT) seen->push_back(reinterpret_cast<const wchar_t*>(m.LParam));
      Controls::CallPreviousProc(wnd, id, m);
    }
  } spy{&seen, e, 0};
  spy.id = Controls::SubclassWindow(e, System::MethodOf<&TSpy::Proc>(&spy));
  EXPECT_TRUE(IsWindowUnicode(e));
  // Greek, Cyrillic and CJK: none of them is in the ANSI code page.
  const std::wstring text = L"\u03a9 \u0416 \u65e5\u672c";
  SetWindowTextW(e, text.c_str());
  wchar_t buf[32] = {};
  GetWindowTextW(e, buf, 32);
  EXPECT_EQ(std::wstring(buf), text);
  // Once and unchanged: the link saw the wide text itself, and saw it a single time on its way to
  // the edit.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], text);
  Controls::RemoveSubclass(e, spy.id);
  // Taking the link off sets the procedure again, so the same question comes up a second time.
  EXPECT_TRUE(IsWindowUnicode(e));
  EXPECT_EQ(Controls::WindowRecordCount(), records);
  DestroyWindow(e);
}

// A refusal has to be complete: besides the exception, the procedure and the number of records
// must be as before. The two windows are one of a second thread in this process and the desktop
// window, which belongs to another process.
TEST_F(ChainsTest, WindowsOfAnotherThreadOrProcessAreRefused) {
  HWND other = nullptr;
  HANDLE made = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // The thread stores the handle before it signals made, and the test reads it only after waiting
  // for that, so the two never touch it at once. The thread then waits without a message loop;
  // sending its window a message from here would hang.
  std::thread t([&] {
    other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetEvent(made);
    WaitForSingleObject(done, INFINITE);
    // Has to run in this thread, since a window can be destroyed only by the thread that created
    // it.
    DestroyWindow(other);
  });
  WaitForSingleObject(made, INFINITE);
  struct T {
    void Proc(TMessage&) {}
  } x;
  for (HWND w : {other, GetDesktopWindow()}) {
    WNDPROC before = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC));
    EXPECT_THROW(Controls::SubclassWindow(w, System::MethodOf<&T::Proc>(&x)), EInvalidOperation);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC)), before);
    EXPECT_EQ(Controls::WindowRecordCount(), records);
  }
  // Must come before the join, as the thread waits for this event without a time limit.
  SetEvent(done);
  t.join();
  CloseHandle(made);
  CloseHandle(done);
}

// A window's end is usually noticed by WM_NCDESTROY passing through the link. Here the link is
// already off when the window dies, while its procedure is still running further up the stack, so
// the record has to be dropped by some other way.
TEST_F(ChainsTest, AWindowDestroyedInTheMessageThatRemovedItsLastLinkLeavesNoRecord) {
  HWND b = ForeignButton(&log);
  struct TSelfRemoving {
    HWND wnd;
    Controls::TSubclassId id;
    void Proc(TMessage& m) {
      // Forwarded first, while the id is still a link of this window. After the removal below
      // there is no place in the chain to go on from.
      Controls::CallPreviousProc(wnd, id, m);
      if (m.Msg != kProbe) return;
      Controls::RemoveSubclass(wnd, id);
      DestroyWindow(wnd);  // its WM_NCDESTROY no longer passes the link
    }
  } s{b, 0};
  s.id = Controls::SubclassWindow(b, System::MethodOf<&TSelfRemoving::Proc>(&s));
  EXPECT_EQ(Controls::WindowRecordCount(), records + 1);
  SendMessageA(b, kProbe, 0, 0);
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(Controls::WindowRecordCount(), records);
  g_log = nullptr;
}

// ---------------------------------------------------------------------------
// Object instances

TEST_F(ChainsTest, AFreedInstanceIsNeverHandedOutAgain) {
  // An address once given out may still be stored by a window or by somebody's subclass. If it
  // were used again, late messages would reach an unrelated object. So 80 instances are made and
  // freed, and none of the next 80 may have an address from the first lot.
  struct T {
    void Proc(TMessage& m) { m.Result = 1; }
  } x;
  std::vector<WNDPROC> freed;
  for (int i = 0; i < 80; ++i) {
    WNDPROC p = Controls::MakeObjectInstance(System::MethodOf<&T::Proc>(&x));
    // Calls the instance directly, with no window at all. The 1 comes from the handler and proves
    // that the instance was live before it was freed.
    EXPECT_EQ(CallWindowProcA(p, nullptr, kProbe, 0, 0), 1);
    Controls::FreeObjectInstance(p);
    freed.push_back(p);
  }
  for (int i = 0; i < 80; ++i) {
    WNDPROC p = Controls::MakeObjectInstance(System::MethodOf<&T::Proc>(&x));
    EXPECT_EQ(std::find(freed.begin(), freed.end(), p), freed.end()) << i;
    Controls::FreeObjectInstance(p);
  }
  // Late calls into freed ones do nothing.
  for (WNDPROC p : freed) EXPECT_EQ(CallWindowProcA(p, nullptr, kProbe, 0, 0), 0);
}

// The report lambdas capture nothing, so they reach the test's vector through this pointer.
std::vector<std::string>* g_reports = nullptr;

// Tried on a top-level window and on a child window, as both have to be found. Two misuses must
// give exactly two reports.
TEST_F(ChainsTest, FreeingAnInstanceThatIsStillAWindowsProcedureIsReported) {
  std::vector<std::string> reports;
  g_reports = &reports;
  Controls::SetMisuseReport([](const char* what) { g_reports->push_back(what); });
  struct T {
    WNDPROC prev;
    void Proc(TMessage&) {}
  } x{};
  HWND b = CreateWindowExA(0, "BUTTON", "x", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "STATIC", "y", WS_CHILD, 0, 0, 10, 10, b, nullptr, nullptr, nullptr);
  for (HWND w : {b, child}) {
    WNDPROC inst = Controls::MakeObjectInstance(System::MethodOf<&T::Proc>(&x));
    x.prev = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(inst)));
    // The instance is still the window's procedure at this moment, which is the misuse to be
    // reported. The next line gives the window its former procedure back, so that it does not run
    // on the freed one.
    Controls::FreeObjectInstance(inst);
    SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(x.prev));
  }
  // Freed after it left the window: nothing to report.
  WNDPROC inst = Controls::MakeObjectInstance(System::MethodOf<&T::Proc>(&x));
  Controls::FreeObjectInstance(inst);
  // From here on any report is a failure again. The handler is changed before g_reports is
  // cleared, because the old one writes through that pointer.
  Controls::SetMisuseReport([](const char* what) { ADD_FAILURE() << what; });
  g_reports = nullptr;
  EXPECT_EQ(reports.size(), 2u);
  DestroyWindow(b);
}

// ---------------------------------------------------------------------------
// An object freed from inside each kind of procedure of its own

class TLoggedForm : public TForm {
  MX_CLASS(TLoggedForm, TForm)
 public:
  TLoggedForm(TComponent* o, Log* log) : TForm(o, 0), log_(log) {}
  ~TLoggedForm() override { log_->push_back("destroyed"); }

 private:
  Log* log_;
};

// Frees the victim from inside one of the victim's events and then logs. An immediate free would
// give "destroyed" before "after free"; the wanted order shows that the object lived until its
// procedure had returned. The freer is no part of the victim, so it may use its own members after
// the call.
struct TFreer {
  Log* log;
  TObject* victim = nullptr;
  void Free(TObject*) {
    System::Free(victim);
    log->push_back("after free");
  }
  void KeyPress(TObject* s, char&) { Free(s); }
};

class TLoggedGraphic : public TGraphicControl {
  MX_CLASS(TLoggedGraphic, TGraphicControl)
 public:
  TLoggedGraphic(TComponent* o, Log* log) : TGraphicControl(o), log_(log) {}
  ~TLoggedGraphic() override { log_->push_back("destroyed"); }

 private:
  Log* log_;
};

// A windowless control has no procedure of its own, so the mouse messages go to the form, which
// passes them on. The free has to wait for the form's message to return.
TEST_F(ChainsTest, AWindowlessControlFreedByItsClickGoesWhenTheMessageReturns) {
  auto* g = new TLoggedGraphic(form, &log);
  g->SetParent(form);
  g->SetBounds(10, 10, 40, 20);
  TFreer f{&log, g};
  g->OnClick = System::MethodOf<&TFreer::Free>(&f);
  HWND h = form->Handle();
  // Coordinates are those of the form's client area. The control covers 10 to 50 across and 10 to
  // 30 down, so (15, 15) hits it. The click needs both messages: button down, then button up over
  // the same control.
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(15, 15));
  SendMessageA(h, WM_LBUTTONUP, 0, PointToLParam(15, 15));
  EXPECT_EQ(log, (Log{"after free", "destroyed"}));
  EXPECT_EQ(form->ControlCount(), 0);
}

// The key goes to the edit window inside the combo box, whose handler frees the form that owns the
// combo box. So the edit, the combo box and the form all go while the edit's message is still
// running. The baseline was taken before this form was made, so no record of the three may remain.
TEST_F(ChainsTest, AFormFreedByAComboBoxKeyPressGoesWhenTheEditsLinkReturns) {
  auto* f = System::Create<TLoggedForm>(nullptr, &log);
  auto* combo = new TComboBox(f);
  combo->SetParent(f);
  TFreer freer{&log, f};
  combo->OnKeyPress = System::MethodOf<&TFreer::KeyPress>(&freer);
  HWND edit = combo->EditHandle();
  ASSERT_NE(edit, nullptr);
  SendMessageA(edit, WM_CHAR, 'a', 0);
  EXPECT_EQ(log, (Log{"after free", "destroyed"}));
  EXPECT_EQ(Controls::WindowRecordCount(), records);
}

class TLoggedPanel : public TPanel {
  MX_CLASS(TLoggedPanel, TPanel)
 public:
  TLoggedPanel(TComponent* o, Log* log) : TPanel(o), log_(log) {}
  ~TLoggedPanel() override { log_->push_back("destroyed"); }

 private:
  Log* log_;
};

// The link is not part of the panel, yet it runs in the panel's window. After freeing the panel it
// still forwards the message, so window and chain have to last until the link returns; only then
// may the window be gone.
TEST_F(ChainsTest, AControlFreedByALinkOnItsOwnWindowGoesWhenTheLinkReturns) {
  auto* p = new TLoggedPanel(form, &log);
  p->SetParent(form);
  struct TWrapper {
    Log* log;
    TControl* victim;
    HWND wnd;
    Controls::TSubclassId id;
    void Proc(TMessage& m) {
      if (m.Msg == kProbe) {
        System::Free(victim);
        log->push_back("after free");
      }
      Controls::CallPreviousProc(wnd, id, m);
    }
  } w{&log, p, p->Handle(), 0};
  w.id = Controls::SubclassWindow(w.wnd, System::MethodOf<&TWrapper::Proc>(&w));
  SendMessageA(w.wnd, kProbe, 0, 0);
  EXPECT_EQ(log, (Log{"after free", "destroyed"}));
  EXPECT_FALSE(IsWindow(w.wnd));
}

class TLoggedTimer : public TTimer {
  MX_CLASS(TLoggedTimer, TTimer)
 public:
  TLoggedTimer(TComponent* o, Log* log) : TTimer(o), log_(log) {}
  ~TLoggedTimer() override { log_->push_back("destroyed"); }

 private:
  Log* log_;
};

// The timer has no owner, so only its own tick frees it. The loop waits for about a second at
// most, 200 turns of 5 ms, and ends with the first entry. Both entries are there by then if the
// free is done as the tick returns.
TEST_F(ChainsTest, ATimerFreedByItsOwnTickGoesWhenTheTickReturns) {
  auto* t = new TLoggedTimer(nullptr, &log);
  TFreer f{&log, t};
  t->SetInterval(10);
  t->SetOnTimer(System::MethodOf<&TFreer::Free>(&f));
  for (int i = 0; i < 200 && log.empty(); ++i) {
    Sleep(5);
    wintest::Pump();
  }
  EXPECT_EQ(log, (Log{"after free", "destroyed"}));
  EXPECT_EQ(Controls::WindowRecordCount(), records);
}

// The counterpart without a message running: a timer with an interval accounts for exactly one
// record, and the free takes it away at once.
TEST_F(ChainsTest, ATimerFreedFromOutsideLeavesNoRecord) {
  auto* t = new TTimer(nullptr);
  t->SetInterval(10);
  EXPECT_EQ(Controls::WindowRecordCount(), records + 1);
  System::Free(t);
  EXPECT_EQ(Controls::WindowRecordCount(), records);
}

// ---------------------------------------------------------------------------
// Message maps of objects that are not controls

constexpr UINT kCmdA = WM_APP + 30;
constexpr UINT kCmdB = WM_APP + 31;

// A component that is no control and has no window, but can dispatch messages through a table.
// DefaultHandler is the end of the way and sets 1, so the result tells whether a message got that
// far.
class TCommandTarget : public TComponent, public TMessageDispatcher {
  MX_CLASS(TCommandTarget, TComponent)
 public:
  explicit TCommandTarget(Log* log) : TComponent(nullptr), log_(log) {}
  void DefaultHandler(TMessage& m) override {
    log_->push_back("default");
    m.Result = 1;
  }

 protected:
  void CmdA(TMessage& m) {
    log_->push_back("target A");
    MX_INHERITED(m);
  }
  MX_MESSAGE_MAP(MX_MSG(kCmdA, CmdA))
  Log* log_;
};

// CmdA is not virtual; it hides the base method, and each class names its own in its table.
// MX_INHERITED goes on to the base class's entry for the same message, and from there to
// DefaultHandler.
class TDerivedTarget : public TCommandTarget {
  MX_CLASS(TDerivedTarget, TCommandTarget)
 public:
  using TCommandTarget::TCommandTarget;

 protected:
  void CmdA(TMessage& m) {
    log_->push_back("derived A");
    MX_INHERITED(m);
  }
  // Does not pass the message on, so neither the base class nor the default handler logs it and
  // its result 2 stays.
  void CmdB(TMessage& m) {
    log_->push_back("derived B");
    m.Result = 2;
  }
  MX_MESSAGE_MAP(MX_MSG(kCmdA, CmdA), MX_MSG(kCmdB, CmdB))
};

// One message for each way through the tables: kCmdA is handled in both classes and ends in the
// default, kCmdB stops in the derived class, and WM_APP + 39 is in no table and goes straight to
// the default.
TEST(MessageMaps, ObjectsThatAreNotControlsDispatchByTheirTables) {
  Log log;
  TDerivedTarget t(&log);
  struct Case {
    UINT msg;
    Log want;
    LRESULT result;
  };
  const Case cases[] = {
      {kCmdA, {"derived A", "target A", "default"}, 1},
      {kCmdB, {"derived B"}, 2},
      {WM_APP + 39, {"default"}, 1},
  };
  for (const Case& c : cases) {
    log.clear();
    TMessage m{c.msg, 0, 0, 0};
    t.Dispatch(m);
    EXPECT_EQ(log, c.want) << c.msg;
    EXPECT_EQ(m.Result, c.result) << c.msg;
  }
}

}  // namespace
