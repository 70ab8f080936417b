// The per-window record and what stands on it: `inherited` in message maps,
// subclassing windows we did not create, freeing inside a window procedure,
// PaintTo with windowed children, mouse enter/leave up the parent chain,
// cancel mode and BiDi text flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/win/Controls.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

using Log = std::vector<std::string>;
// Small recording controls and window procedures write to a shared Log as a message passes them,
// and the tests compare the log with the route it should have taken. Several tests send kProbe or
// kOther, application messages that mean nothing to a system control, so an entry can only come
// from the test itself. RecordTest makes a form before each test and frees it afterwards together
// with the controls it owns. The tests on plain system buttons also compare WindowRecordCount
// before and after, to see that bookkeeping ends with the last link or with the window. The tests
// at the end count GDI objects instead.
constexpr UINT kProbe = WM_APP + 7;
constexpr UINT kOther = WM_APP + 8;

// Three levels: the first handles kProbe, the second does not (it may gain a
// handler later without the third changing), the third passes on.
class TLevel1 : public TCustomControl {
  MX_CLASS(TLevel1, TCustomControl)
 public:
  TLevel1(TComponent* o, Log* log) : TCustomControl(o), log_(log) {}
  // The end of each inherited chain. Only the two probes are logged, because a live window
  // receives many other messages that would swamp the expected lists.
  void DefaultHandler(TMessage& m) override {
    if (m.Msg == kProbe || m.Msg == kOther) log_->push_back("default");
    TCustomControl::DefaultHandler(m);
  }

 protected:
  void Probe1(TMessage& m) {
    log_->push_back("level1");
    // No class above handles kProbe, so this lands in DefaultHandler. "default" therefore follows
    // "level1" in the log.
    MX_INHERITED(m);
  }
  MX_MESSAGE_MAP(MX_MSG(kProbe, Probe1))
  Log* log_;
};
// Has no message map of its own, so `inherited` from a class derived from it has to step over it
// to TLevel1.
class TLevel2 : public TLevel1 {
  MX_CLASS(TLevel2, TLevel1)
 public:
  using TLevel1::TLevel1;
};
// Same place in the hierarchy as TLevel2 but with a handler. Swapping one for the other under
// TLevel3 is the whole difference between the first two routes tested.
class TLevel2b : public TLevel1 {
  MX_CLASS(TLevel2b, TLevel1)
 public:
  using TLevel1::TLevel1;

 protected:
  void Probe2(TMessage& m) {
    log_->push_back("level2");
    MX_INHERITED(m);
    // Written after the inherited call, so nothing further down can overwrite it. TLevel3 leaves
    // Result alone, and the sender gets 2.
    m.Result = 2;
  }
  MX_MESSAGE_MAP(MX_MSG(kProbe, Probe2))
};
// A template, so that one handler text is built over either middle class. The ancestor that
// `inherited` reaches has to follow from Base and the message number, not from a name written in
// the handler.
template <class Base>
class TLevel3 : public Base {
  MX_CLASS(TLevel3, Base)
 public:
  using Base::Base;

 protected:
  void Probe3(TMessage& m) {
    // `this->` is required: log_ sits in a base that depends on the template parameter, where
    // plain name lookup does not search.
    this->log_->push_back("level3");
    MX_INHERITED(m);
  }
  // Two messages share one handler, so MX_INHERITED must go by the number in m. For kProbe it
  // finds an ancestor's handler, for kOther none.
  MX_MESSAGE_MAP(MX_MSG(kProbe, Probe3), MX_MSG(kOther, Probe3))
};

class RecordTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(10, 10, 300, 200);
  }
  // Runs before the fixture's members are destroyed, so controls that hold a pointer to log are
  // gone while log still exists. The pump then handles what the freeing left in the queue.
  void TearDown() override {
    System::Free(form);
    wintest::Pump();
  }
  TForm* form = nullptr;
  Log log;
};

TEST_F(RecordTest, InheritedPassesOnThroughThreeLevelsThenDefault) {
  auto* a = new TLevel3<TLevel2>(form, &log);
  a->SetParent(form);
  a->Perform(kProbe);
  EXPECT_EQ(log, (Log{"level3", "level1", "default"}));
  // A level in between that gains a handler is reached without the third
  // level changing.
  log.clear();
  auto* b = new TLevel3<TLevel2b>(form, &log);
  b->SetParent(form);
  // Sent through the real window this time, so the Result set by the middle level also has to
  // survive the way back through the window procedure.
  EXPECT_EQ(SendMessageA(b->Handle(), kProbe, 0, 0), 2);
  EXPECT_EQ(log, (Log{"level3", "level2", "level1", "default"}));
  // No ancestor handles it: straight to DefaultHandler.
  log.clear();
  b->Perform(kOther);
  EXPECT_EQ(log, (Log{"level3", "default"}));
}

// A subclasser that records what passes and hands it on.
struct Sub {
  std::string name;
  Log* log;
  HWND wnd = nullptr;
  // Filled by Install. Together with wnd it tells CallPreviousProc which link is asking, and so
  // which one comes next.
  Controls::TSubclassId id = 0;
  // Passes on every message, logged or not. A link that kept one back would cut off the links
  // below it and the window's own procedure.
  void Proc(TMessage& m) {
    if (m.Msg == kProbe) log->push_back(name);
    Controls::CallPreviousProc(wnd, id, m);
  }
  // The link is bound to this object's address, so a Sub must neither move nor die while it is
  // installed. wnd is set first because Proc needs it as soon as messages can arrive.
  void Install(HWND w) {
    wnd = w;
    id = Controls::SubclassWindow(w, System::MethodOf<&Sub::Proc>(this));
  }
};

// The window's own procedure at the bottom of the chain.
WNDPROC g_buttonProc = nullptr;
// Points at the running test's log and is set back to null at its end, since that log dies with
// the fixture.
Log* g_bottomLog = nullptr;
// Logs the probe and passes everything to the button's real procedure. CallWindowProcA is needed
// because the value SetWindowLongPtrA returned may be a handle that cannot be called directly.
LRESULT CALLBACK Bottom(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kProbe && g_bottomLog) g_bottomLog->push_back("button");
  return CallWindowProcA(g_buttonProc, w, msg, wp, lp);
}

// Takes links off from the middle, then the oldest, then the last one. After each removal the
// probe shows that the neighbours were joined up again: C B A, then C A, then C, then only the
// button.
TEST_F(RecordTest, SubclassLinksOnAForeignButtonComeOffInAnyOrder) {
  size_t records = Controls::WindowRecordCount();
  HWND b =
      CreateWindowExA(0, "BUTTON", "foreign", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(b, nullptr);
  g_bottomLog = &log;
  // Put on before any link, so the library takes Bottom for the window's original procedure and
  // has to restore exactly that later.
  g_buttonProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Bottom)));
  // Returns a copy of the log with just this probe's route, as the log is emptied before each
  // send.
  auto send = [&] {
    log.clear();
    SendMessageA(b, kProbe, 0, 0);
    return log;
  };
  Sub A{"A", &log}, B{"B", &log}, C{"C", &log};
  A.Install(b);
  B.Install(b);
  C.Install(b);
  // The newest link hears the message first.
  EXPECT_EQ(send(), (Log{"C", "B", "A", "button"}));
  Controls::RemoveSubclass(b, B.id);
  EXPECT_EQ(send(), (Log{"C", "A", "button"}));
  Controls::RemoveSubclass(b, A.id);
  EXPECT_EQ(send(), (Log{"C", "button"}));
  Controls::RemoveSubclass(b, C.id);
  EXPECT_EQ(send(), (Log{"button"}));
  // Nothing of ours is left on the window: its procedure is back and the
  // record is gone.
  EXPECT_EQ(GetWindowLongPtrA(b, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&Bottom));
  EXPECT_EQ(Controls::WindowRecordCount(), records);
  // Destroyed with a link on: the record goes once, with the window.
  Sub D{"D", &log};
  D.Install(b);
  EXPECT_EQ(send(), (Log{"D", "button"}));
  // The record that went with link C is made anew for D: one per window, however many links were
  // on it before.
  EXPECT_EQ(Controls::WindowRecordCount(), records + 1);
  // D is left on deliberately. DestroyWindow sends its last messages before it returns, so the
  // count can be compared at once.
  DestroyWindow(b);
  EXPECT_EQ(Controls::WindowRecordCount(), records);
  g_bottomLog = nullptr;
}

// Order on the window is raw, A, Bottom when A is removed. Putting Bottom back on the window at
// that moment would throw raw out, so the procedure that raw remembers must stay callable and just
// forward.
TEST_F(RecordTest, ALinkRemovedBelowAForeignSubclassForwardsUntilDestroyed) {
  size_t records = Controls::WindowRecordCount();
  HWND b = CreateWindowExA(0, "BUTTON", "x", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  g_bottomLog = &log;
  g_buttonProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Bottom)));
  Sub A{"A", &log};
  A.Install(b);
  // Somebody else subclasses on top the raw way, through an object instance.
  struct Raw {
    Log* log;
    WNDPROC prev;
    HWND wnd;
    // Keeps the chain by hand as outside code would: it calls the procedure it found on the window
    // and knows nothing of records or links.
    void Proc(TMessage& m) {
      if (m.Msg == kProbe) log->push_back("raw");
      m.Result = CallWindowProcA(prev, wnd, m.Msg, m.WParam, m.LParam);
    }
  } raw{&log, nullptr, b};
  WNDPROC inst = Controls::MakeObjectInstance(System::MethodOf<&Raw::Proc>(&raw));
  // prev receives the procedure that A's installation put on the window. Removing A must not make
  // this saved value invalid.
  raw.prev = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(inst)));
  Controls::RemoveSubclass(b, A.id);
  // The window's procedure was not A's: it stays, and only forwards.
  EXPECT_EQ(GetWindowLongPtrA(b, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(inst));
  log.clear();
  SendMessageA(b, kProbe, 0, 0);
  EXPECT_EQ(log, (Log{"raw", "button"}));
  DestroyWindow(b);
  EXPECT_EQ(Controls::WindowRecordCount(), records);
  // Only after the window is destroyed, since until then each of its messages goes through inst.
  Controls::FreeObjectInstance(inst);
  // A freed instance called late does nothing.
  EXPECT_EQ(CallWindowProcA(inst, nullptr, kProbe, 0, 0), 0);
  g_bottomLog = nullptr;
}

// A C++ exception must not unwind through the system's frames between SendMessageA and the
// procedure. It has to be caught inside and reported, which the sink collects as text.
TEST_F(RecordTest, AnExceptionInASubclassDoesNotCrossTheWindowProcedure) {
  wintest::SinkCapture sink;
  HWND b = CreateWindowExA(0, "BUTTON", "x", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  struct T {
    void Proc(TMessage& m) {
      if (m.Msg == kProbe) throw EConvertError("in a subclass");
    }
  } t;
  Controls::SubclassWindow(b, System::MethodOf<&T::Proc>(&t));
  SendMessageA(b, kProbe, 0, 0);
  ASSERT_EQ(sink.texts.size(), 1u);
  // The report adds a full stop to the exception's message.
  EXPECT_EQ(sink.texts[0], "in a subclass.");
  DestroyWindow(b);
}

// A control that frees its form from inside its own window procedure.
class TSelfFreeing : public TCustomControl {
  MX_CLASS(TSelfFreeing, TCustomControl)
 public:
  TSelfFreeing(TComponent* o, Log* log) : TCustomControl(o), log_(log) {}
  ~TSelfFreeing() override { log_->push_back("destroyed"); }

 protected:
  // Frees the form that owns this control, and so the control itself, then goes on using its
  // members. That works only because destruction waits until the window procedure has returned.
  void Probe(TMessage& m) {
    System::Free(Owner());
    log_->push_back(std::string("after free: ") + (HandleAllocated() ? "alive" : "gone"));
    // The result must still reach the sender although the object is destroyed on the way out.
    m.Result = 5;
  }
  MX_MESSAGE_MAP(MX_MSG(kProbe, Probe))
  Log* log_;
};

TEST_F(RecordTest, AnObjectFreedInsideItsWindowProcedureGoesWhenItReturns) {
  auto* f = Forms::Create<TForm>(nullptr);
  auto* c = new TSelfFreeing(f, &log);
  c->SetParent(f);
  HWND h = c->Handle();
  // Counted after Handle() has made the windows of both control and form, which is why two records
  // are missing at the end. f is freed by the probe and must not be freed here.
  size_t records = Controls::WindowRecordCount();
  EXPECT_EQ(SendMessageA(h, kProbe, 0, 0), 5);
  EXPECT_EQ(log, (Log{"after free: alive", "destroyed"}));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(Controls::WindowRecordCount(), records - 2);
}

// Each nesting level has its own colour, so one pixel tells which window painted there. The bevels
// are off because their lines would fall near the sampled points.
TEST_F(RecordTest, PaintToPaintsWindowedChildrenIntoAnyDC) {
  form->SetColor(clBlue);
  auto* outer = new TPanel(form);
  outer->SetParent(form);
  outer->SetBevelOuter(bvNone);
  outer->SetColor(clRed);
  outer->SetBounds(10, 10, 200, 120);
  auto* inner = new TPanel(form);
  inner->SetParent(outer);
  inner->SetBevelOuter(bvNone);
  inner->SetColor(clLime);
  inner->SetBounds(20, 20, 100, 60);
  auto* edit = new TEdit(form);
  edit->SetParent(inner);
  edit->SetBounds(10, 10, 60, 24);
  edit->SetColor(clYellow);

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  BITMAPINFO bi{};
  // The negative height makes the bitmap top-down, so row y starts at y * 400. With 32 bits a
  // pixel the rows need no padding.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 400, -300, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  // Black reads as 0, which marks every pixel that PaintTo leaves untouched.
  PatBlt(dc, 0, 0, 400, 300, BLACKNESS);
  // The form was never shown; the copy goes to (30, 40) of the bitmap.
  form->PaintTo(dc, 30, 40);
  // GDI may still hold drawing calls in its batch. They must be finished before the bits are read
  // directly.
  GdiFlush();
  auto px = [&](int x, int y) { return wintest::Rgb(static_cast<unsigned*>(bits) + y * 400, x); };
  POINT fc{0, 0};
  ::ClientToScreen(form->Handle(), &fc);
  RECT wr;
  GetWindowRect(form->Handle(), &wr);
  // PaintTo copies the whole window with its frame, so the client's offset inside the window is
  // added. If the client starts 8 right of and 30 below the window's corner, its origin lies at
  // (38, 70) in the bitmap.
  int ox = 30 + (fc.x - wr.left), oy = 40 + (fc.y - wr.top);
  EXPECT_EQ(px(ox + 5, oy + 5), wintest::DibColor(clBlue));
  EXPECT_EQ(px(ox + 15, oy + 15), wintest::DibColor(clRed));
  // inner starts at 10 + 20 = 30 in the form and the edit at 40, so 35 hits inner alone. The 15
  // above lies in outer, before inner begins.
  EXPECT_EQ(px(ox + 35, oy + 35), wintest::DibColor(clLime));
  // The edit's client area, inside its sunken edge.
  EXPECT_EQ(px(ox + 10 + 20 + 10 + 30, oy + 10 + 20 + 10 + 12), wintest::DibColor(clYellow));
  EXPECT_EQ(px(5, 5), 0u);  // outside the copy
  // The copying state must be off again, or later ordinary painting would be taken for a copy.
  EXPECT_FALSE(form->ControlState().Contains(csPaintCopy));
  // A bitmap cannot be deleted properly while it is selected into a DC.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

class TMouseRec : public TCustomControl {
  MX_CLASS(TMouseRec, TCustomControl)
 public:
  TMouseRec(TComponent* o, Log* log, std::string tag) : TCustomControl(o), log_(log), tag_(std::move(tag)) {}

 protected:
  // The tag names the control that hears the message and LParam the one it is about, so "panel
  // enter child" means the panel was told of its child.
  void Note(TMessage& m) {
    auto* from = reinterpret_cast<TControl*>(m.LParam);
    log_->push_back(tag_ + (m.Msg == CM_MOUSEENTER ? " enter " : " leave ") + (from ? from->Name() : "?"));
    MX_INHERITED(m);
  }
  MX_MESSAGE_MAP(MX_MSG(CM_MOUSEENTER, Note), MX_MSG(CM_MOUSELEAVE, Note))
  Log* log_;
  std::string tag_;
};

void MoveMouseTo(TControl* c, int x, int y) {
  EXPECT_TRUE(wintest::MoveMouse(wintest::ScreenOf(c, x, y)));
}

TEST_F(RecordTest, MouseEnterAndLeaveReachTheParentsWithTheControl) {
  form->SetName("form");
  auto* panel = new TMouseRec(form, &log, "panel");
  panel->SetName("panel");
  panel->SetParent(form);
  panel->SetBounds(20, 20, 200, 120);
  auto* child = new TMouseRec(form, &log, "child");
  child->SetName("child");
  child->SetParent(panel);
  child->SetBounds(50, 40, 80, 40);
  form->Show();
  wintest::Pump();
  // Parks the mouse on the form and forgets the current mouse control. The first move then starts
  // with an enter, with no leave for something from before.
  MoveMouseTo(form, 5, 5);
  Controls::SetMouseControl(nullptr);
  log.clear();
  MoveMouseTo(panel, 10, 10);
  MoveMouseTo(child, 10, 10);
  // The three moves account for one, three and three entries. A change between panel and child
  // gives three because the panel hears its own message and also the child's.
  MoveMouseTo(panel, 10, 10);
  // From the panel onto its child the panel hears its own leave and then the
  // child's enter; the mouse never leaves our windows in between.
  EXPECT_EQ(log, (Log{"panel enter panel", "panel leave panel", "child enter child", "panel enter child",
                      "child leave child", "panel leave child", "panel enter panel"}));
  EXPECT_EQ(Controls::MouseControl(), panel);
  // The controls are freed in TearDown, so no pointer to one may stay behind as the mouse control.
  Controls::SetMouseControl(nullptr);
}

class TCancelRec : public TEdit {
  MX_CLASS(TCancelRec, TEdit)
 public:
  TCancelRec(TComponent* o, Log* log) : TEdit(o), log_(log) {}

 protected:
  // LParam is the control that focus or the mouse went to, not the one that is told. The message
  // ends here, so the edit does nothing further with it.
  void CMCancelMode(TMessage& m) {
    auto* to = reinterpret_cast<TControl*>(m.LParam);
    log_->push_back("cancel mode for " + (to ? to->Name() : std::string("?")));
  }
  MX_MESSAGE_MAP(MX_MSG(CM_CANCELMODE, CMCancelMode))
  Log* log_;
};

TEST_F(RecordTest, FocusedControlHearsOfCancelModeWhenFocusOrTheMouseGoesElsewhere) {
  auto* e = new TCancelRec(form, &log);
  e->SetName("e");
  e->SetParent(form);
  e->SetBounds(0, 0, 80, 20);
  auto* other = new TEdit(form);
  other->SetName("other");
  other->SetParent(form);
  other->SetBounds(0, 40, 80, 20);
  auto* img = new TPanel(form);
  img->SetName("panel");
  img->SetParent(form);
  img->SetBounds(100, 0, 80, 80);
  form->Show();
  wintest::Pump();
  e->SetFocus();
  wintest::Pump();
  // Drops what focusing e itself caused.
  log.clear();
  // The panel does not take the focus on a click, so this first entry comes from the mouse press
  // alone. The second comes from the focus moving to other.
  SendMessageA(img->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(5, 5));
  SendMessageA(img->Handle(), WM_LBUTTONUP, 0, PointToLParam(5, 5));
  other->SetFocus();
  wintest::Pump();
  EXPECT_EQ(log, (Log{"cancel mode for panel", "cancel mode for other"}));
}

TEST_F(RecordTest, BiDiModeGivesDrawTextFlagsOnAMiddleEastSystem) {
  auto* c = new TPanel(form);
  c->SetParent(form);
  struct Case {
    bool middleEast;
    TBiDiMode mode;
    UINT in, out;
  };
  // Right-to-left swaps left and right and leaves centre alone. The reading-only and no-align
  // modes add just the reading flag. Off a Middle East system the flags come back unchanged,
  // whatever the mode.
  const Case cases[] = {
      {false, bdRightToLeft, DT_LEFT, DT_LEFT},
      {true, bdLeftToRight, DT_LEFT, DT_LEFT},
      {true, bdRightToLeft, DT_LEFT, DT_RIGHT | DT_RTLREADING},
      {true, bdRightToLeft, DT_RIGHT, DT_LEFT | DT_RTLREADING},
      {true, bdRightToLeft, DT_CENTER, DT_CENTER | DT_RTLREADING},
      {true, bdRightToLeftReadingOnly, DT_LEFT, DT_LEFT | DT_RTLREADING},
      {true, bdRightToLeftNoAlign, DT_RIGHT, DT_RIGHT | DT_RTLREADING},
  };
  bool saved = Controls::SysLocaleMiddleEast();
  for (const Case& k : cases) {
    Controls::SetSysLocaleMiddleEast(k.middleEast);
    form->SetBiDiMode(k.mode);  // the panel follows its parent
    EXPECT_EQ(c->BiDiMode(), k.mode);
    EXPECT_EQ(c->DrawTextBiDiModeFlags(k.in), k.out) << k.middleEast << " " << k.mode << " " << k.in;
  }
  // The setting is shared by the whole process, so it is put back for the tests that follow.
  // EXPECT does not leave the function, so this line is reached even after a mismatch.
  Controls::SetSysLocaleMiddleEast(saved);
}

}  // namespace

#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/GdiCount.h"

namespace {

// Checks the counter itself, since the leak test after it is only as good as its count. Requiring
// more than zero first rules out a counter that fails and returns 0 each time.
TEST(GdiCounter, CountsEveryLiveObjectOfTheProcess) {
  size_t before = wintest::ProcessGdiObjects();
  ASSERT_GT(before, 0u);
  HBRUSH b[100];
  for (int i = 0; i < 100; ++i) b[i] = CreateSolidBrush(RGB(i, 0, 0));
  EXPECT_EQ(wintest::ProcessGdiObjects(), before + 100);
  for (HBRUSH x : b) DeleteObject(x);
  EXPECT_EQ(wintest::ProcessGdiObjects(), before);
}

}  // namespace

namespace {

// Panels, edits, buttons and labels alternate, five of each. One object left behind per form would
// add up to 1000 over the run.
TEST(GdiCounter, FormsWithTwentyControlsLeaveNothingBehind) {
  auto cycle = [] {
    auto* f = Forms::Create<TForm>(nullptr);
    f->SetBounds(0, 0, 400, 300);
    for (int i = 0; i < 20; ++i) {
      TControl* c;
      switch (i % 4) {
        case 0:
          c = new TPanel(f);
          break;
        case 1:
          c = new TEdit(f);
          break;
        case 2:
          c = new TButton(f);
          break;
        default:
          c = new TLabel(f);
          break;
      }
      c->SetParent(f);
      // Five to a row: i = 7 goes to column 2, row 1, at (140, 60).
      c->SetBounds((i % 5) * 70, (i / 5) * 60, 60, 40);
      c->SetCaption("c" + std::to_string(i));
    }
    f->Show();
    // Paints at once, so that fonts, brushes and the like made while painting belong to the cycle
    // being measured.
    f->Update();
    System::Free(f);
  };
  wintest::ExpectStableOverCycles(cycle, 1000);
}

}  // namespace
