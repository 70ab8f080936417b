// Modal forms, closing and release, timers in modal loops, and a form
// filled from its form text by the streaming reader.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Buttons.h"
#include "classlib/win/CheckLst.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

// Fires a scripted action on the Nth timer tick.
struct Script {
  TButton* button = nullptr;
  TCustomForm* form = nullptr;
  int ticks = 0;
  // The action runs on this tick alone, because Tick compares for equality. With 3, ticks 1 and 2
  // only count, the third acts, and later ticks only count again.
  int clickAt = 3;
  bool close = false;
  void Tick(TObject*) {
    ++ticks;
    if (ticks == clickAt) {
      // Two ways to end the loop: Close() takes the form's closing path, while BM_CLICK goes
      // through the button's window, so the modal result comes from a click as a user would make
      // it. SendMessage returns after the click has been handled.
      if (close)
        form->Close();
      else
        SendMessageA(button->Handle(), BM_CLICK, 0, 0);
    }
  }
};

// The form owns the button and the timer, so releasing the form is enough to clean up. A test
// whose form releases itself must set `form` to null, or TearDown would free it a second time.
class ModalTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(50, 50, 240, 120);
    button = new TButton(form);
    button->SetName("Bt_Ok");
    button->SetParent(form);
    button->SetCaption("OK");
    button->SetModalResult(mrOk);
    timer = new TTimer(form);
    // The tick is what ends the modal loops in these tests, so a short interval keeps them quick:
    // an action on tick 3 comes after about 30 ms at the earliest.
    timer->SetInterval(10);
    script.button = button;
    script.form = form;
  }
  void TearDown() override {
    // The form goes before the queue is pumped, and its timer with it. The handlers point at
    // objects local to the test body, which are gone by now, so the timer must not outlive them.
    if (form) System::Free(form);
    wintest::Pump();
  }
  TForm* form = nullptr;
  TButton* button = nullptr;
  TTimer* timer = nullptr;
  Script script;
};

TEST_F(ModalTest, ButtonEndsTheModalLoopWithItsResultWhileTimersTick) {
  // ShowModal does not return until the loop ends, so whatever is to end it must be hooked up
  // beforehand.
  timer->SetOnTimer(System::MethodOf<&Script::Tick>(&script));
  EXPECT_EQ(form->ShowModal(), mrOk);
  // A lower bound, since the click comes on tick 3 and more ticks may be handled before the loop
  // is left.
  EXPECT_GE(script.ticks, 3);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->FormState().Contains(fsModal));
}

TEST_F(ModalTest, CloseQueryCanKeepTheFormOpen) {
  struct Query {
    int asked = 0;
    // The first question gets 1 >= 2, so the form stays open; the second gets 2 >= 2 and it may
    // close.
    void CloseQuery(TObject*, bool& can) { can = ++asked >= 2; }
  } q;
  struct Twice {
    TButton* b;
    int ticks = 0;
    void Tick(TObject*) {
      // The left side of || is evaluated first, so both comparisons see the raised counter. The
      // click on tick 2 is turned down by CloseQuery, and the one on tick 4 gets through.
      if (++ticks == 2 || ticks == 4) SendMessageA(b->Handle(), BM_CLICK, 0, 0);
    }
  } t{button};
  form->OnCloseQuery = System::MethodOf<&Query::CloseQuery>(&q);
  timer->SetOnTimer(System::MethodOf<&Twice::Tick>(&t));
  // The refused first click must not end the loop or leave it unable to take the second one.
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(q.asked, 2);
  EXPECT_GE(t.ticks, 4);
}

// Tells when it is destroyed.
class TWatch : public TComponent {
  MX_CLASS(TWatch, TComponent)
 public:
  // The flag is borrowed and written in the destructor, so it has to outlive the component.
  TWatch(TComponent* owner, bool* flag) : TComponent(owner), flag_(flag) {}
  ~TWatch() override { *flag_ = true; }

 private:
  bool* flag_;
};

TEST_F(ModalTest, CaFreeReleasesTheFormAfterTheHandlerReturned) {
  struct OnClose {
    bool inHandlerAlive = false;
    bool* freed;
    void Close(TObject*, TCloseAction& a) {
      a = caFree;
      // Reads the flag after caFree has been chosen: the form, and the watch it owns, must still
      // exist while its own handler is running.
      inHandlerAlive = !*freed;
    }
  };
  bool freed = false;
  // Owned by the form, so it is destroyed along with it and needs no delete here. Its destructor
  // is how the test sees the form go.
  new TWatch(form, &freed);
  OnClose oc{false, &freed};
  form->OnClose = System::MethodOf<&OnClose::Close>(&oc);
  script.close = true;
  timer->SetOnTimer(System::MethodOf<&Script::Tick>(&script));
  // Close() is called without a button having set a result, and the loop then reports mrCancel.
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_TRUE(oc.inHandlerAlive);
  EXPECT_FALSE(freed) << "freed before ShowModal returned";
  // The release is put off until messages are handled again, so a caller can still read the form's
  // fields after ShowModal has returned.
  wintest::Pump();
  EXPECT_TRUE(freed);
  form = nullptr;  // released by itself
}

TEST_F(ModalTest, ShowModalOnAVisibleFormRaises) {
  form->Show();
  EXPECT_THROW(form->ShowModal(), EInvalidOperation);
  // Hidden first, so that the second exception can only come from the form being disabled.
  form->Hide();
  form->SetEnabled(false);
  EXPECT_THROW(form->ShowModal(), EInvalidOperation);
}

TEST_F(ModalTest, HourglassSurvivesTheModalLoop) {
  Forms::Screen->SetCursor(crHourGlass);
  struct Peek {
    TButton* b;
    // Keeps this starting value unless the second tick runs and records the cursor seen inside the
    // loop.
    TCursor during = 1;
    int ticks = 0;
    void Tick(TObject*) {
      if (++ticks == 2) {
        during = Forms::Screen->Cursor();
        SendMessageA(b->Handle(), BM_CLICK, 0, 0);
      }
    }
  } p{button};
  timer->SetOnTimer(System::MethodOf<&Peek::Tick>(&p));
  form->ShowModal();
  // Inside the loop the user has to work with the form, so the wait cursor is set aside there and
  // put back when the loop ends.
  EXPECT_EQ(p.during, crDefault);
  EXPECT_EQ(Forms::Screen->Cursor(), crHourGlass);
  // Screen is shared by all tests in the process. EXPECT lets the test run on after a failure, so
  // this line is still reached and the hourglass does not leak into later tests.
  Forms::Screen->SetCursor(crDefault);
}

TEST_F(ModalTest, EnterAndEscapeReachDefaultAndCancelButtons) {
  auto* cancel = new TButton(form);
  cancel->SetParent(form);
  cancel->SetLeft(100);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  button->SetDefault(true);
  // The edit holds the focus in this test, so the keys arrive at a control that is neither of the
  // two buttons and the form has to find the right one.
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetTop(40);
  struct Keys {
    TEdit* e;
    WPARAM key;
    int ticks = 0;
    void Tick(TObject*) {
      if (++ticks == 2) {
        e->SetFocus();
        // Posted, not sent: the key must pass through the modal loop's queue, where Enter and
        // Escape are picked out. A sent message would go straight to the edit's window procedure.
        PostMessageA(e->Handle(), WM_KEYDOWN, key, 1);
      }
    }
  };
  Keys enter{edit, VK_RETURN};
  timer->SetOnTimer(System::MethodOf<&Keys::Tick>(&enter));
  EXPECT_EQ(form->ShowModal(), mrOk);
  // A fresh counter and a second ShowModal on the same form, which also shows that a form closed
  // once can be run modally again with a new result.
  Keys esc{edit, VK_ESCAPE};
  timer->SetOnTimer(System::MethodOf<&Keys::Tick>(&esc));
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

// A close or a click sent by another thread is handled while the loop looks
// for messages; with nothing else queued the loop must still see it and end
// (a form that stays up until the next input is the fault).
TEST_F(ModalTest, ACloseOrClickSentFromAnotherThreadEndsTheLoop) {
  struct Case {
    const char* what;
    UINT msg;
    // True for the case that imitates the button's notification: WM_COMMAND sent to the form with
    // the button's id, BN_CLICKED and the button's handle, instead of a message to the button
    // itself.
    bool click;
    TModalResult want;
  };
  for (const Case& c : {Case{"close", WM_CLOSE, false, mrCancel}, Case{"click", WM_COMMAND, true, mrOk}}) {
    SCOPED_TRACE(c.what);
    struct Busy {
      TTimer* timer;
      HWND form;
      // A handshake between the threads: `go` tells the other thread that the loop is inside Tick,
      // `sent` tells Tick that the message is on its way. Both are manual-reset events and are
      // made anew for each case.
      HANDLE go, sent;
      void Tick(TObject*) {
        // Nothing pending once this returns but what the other thread sends.
        timer->SetEnabled(false);
        // Paints at once, so no WM_PAINT is left over that could wake the loop and hide a missed
        // result.
        RedrawWindow(form, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        SetEvent(go);
        // Waiting here does not dispatch messages, so the other thread's message stays pending
        // until Tick has returned to the loop. The timeout keeps a failed handshake from blocking
        // the test for good.
        WaitForSingleObject(sent, 5000);
      }
    } busy{timer, form->Handle(), CreateEventA(nullptr, TRUE, FALSE, nullptr),
           CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    // Tick switched the timer off in the previous case, so the second round has to switch it on
    // again.
    timer->SetEnabled(true);
    timer->SetOnTimer(System::MethodOf<&Busy::Tick>(&busy));
    // The window handle is fetched on this thread, and so are the message parameters below. The
    // other thread then works with plain handles and does not touch the form object.
    const HWND f = busy.form;
    const WPARAM wp = c.click ? MAKEWPARAM(GetDlgCtrlID(button->Handle()), BN_CLICKED) : 0;
    const LPARAM lp = c.click ? LPARAM(button->Handle()) : 0;
    std::atomic<bool> stuck{false};
    std::thread other([&] {
      // If the loop never reaches Tick, the thread gives up after five seconds without sending
      // anything.
      if (WaitForSingleObject(busy.go, 5000) != WAIT_OBJECT_0) return;
      // Returns without waiting for the window's thread to handle the message. A plain SendMessage
      // would deadlock, because that thread sits in Tick until `sent` is set.
      SendNotifyMessageA(f, c.msg, wp, lp);
      SetEvent(busy.sent);
      // Polls for about three seconds (600 times 5 ms) for the form to disappear, which is the
      // sign that the loop has ended.
      for (int i = 0; i < 600 && IsWindowVisible(f); ++i) Sleep(5);
      if (!IsWindowVisible(f)) return;
      stuck = true;
      // The form is still up, so the failure is noted and an empty message wakes the loop. The
      // test then fails instead of hanging in ShowModal.
      PostMessageA(f, WM_NULL, 0, 0);
    });
    const TModalResult r = form->ShowModal();
    // Joined before the events are closed, since the thread still uses them, and before `stuck` is
    // read, so that its value is final.
    other.join();
    CloseHandle(busy.go);
    CloseHandle(busy.sent);
    EXPECT_EQ(r, c.want);
    EXPECT_FALSE(stuck) << "the loop waited for input after the result was set";
  }
}

// ---------------------------------------------------------------------------
class ControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(30, 30, 300, 220);
  }
  void TearDown() override {
    // No null check as in ModalTest: the tests on this fixture leave the form alive.
    System::Free(form);
    wintest::Pump();
  }
  TForm* form = nullptr;
};

struct KeyFilter {
  void Press(TObject*, char& key) {
    // The key is passed by reference, and a zero means that nothing is typed. From "axbc" the x is
    // dropped and b becomes B, which leaves "aBc".
    if (key == 'x') key = 0;
    if (key == 'b') key = 'B';
  }
};

TEST_F(ControlsTest, EditKeyPressCanDropOrChangeTheKey) {
  auto* e = new TEdit(form);
  e->SetParent(form);
  KeyFilter f;
  e->OnKeyPress = System::MethodOf<&KeyFilter::Press>(&f);
  form->Show();
  // Posted as typed characters, so they run through the edit's key handling. Setting the text
  // directly would not call OnKeyPress. The cast keeps characters above 0x7F from turning into
  // negative parameters.
  for (char ch : std::string("axbc")) PostMessageA(e->Handle(), WM_CHAR, static_cast<unsigned char>(ch), 1);
  wintest::Pump();
  EXPECT_EQ(e->Text(), "aBc");
}

TEST_F(ControlsTest, EditMaxLengthAndPasswordChar) {
  auto* e = new TEdit(form);
  e->SetParent(form);
  e->SetMaxLength(3);
  e->SetPasswordChar('*');
  form->Show();
  for (char ch : std::string("abcdef")) PostMessageA(e->Handle(), WM_CHAR, static_cast<unsigned char>(ch), 1);
  wintest::Pump();
  // Six characters are typed and the limit is 3, so d, e and f are turned away.
  EXPECT_EQ(e->Text(), "abc");
  EXPECT_EQ(SendMessageA(e->Handle(), EM_GETPASSWORDCHAR, 0, 0), '*');
  // MaxLength limits typing only.
  e->SetText("longer text");
  EXPECT_EQ(e->Text(), "longer text");
}

// The window wraps the long line; Lines stay the text's own lines, as a
// form file stores them.
TEST_F(ControlsTest, MemoLinesAreTheTextsLinesWhereTheWindowWraps) {
  auto* m = new TMemo(form);
  m->SetParent(form);
  // Narrow on purpose: at 80 pixels the first line has to wrap once the window exists.
  m->SetBounds(0, 0, 80, 150);
  m->Lines()->SetText("first line that is long enough to wrap\r\nsecond");
  EXPECT_EQ(m->Lines()->Count(), 2);  // no window yet
  form->Show();
  // The window counts wrapped rows, so it reports more than the two lines that Lines must go on
  // reporting.
  EXPECT_GT(SendMessageA(m->Handle(), EM_GETLINECOUNT, 0, 0), 2);
  ASSERT_EQ(m->Lines()->Count(), 2);
  EXPECT_EQ(m->Lines()->Get(0), "first line that is long enough to wrap");
  EXPECT_EQ(m->Lines()->Get(1), "second");
  EXPECT_EQ(m->Lines()->Text(), "first line that is long enough to wrap\r\nsecond");
}

// The lines of a memo's text are the lines its window shows (a lone CR or
// a CR before a line break is shown inside a line), with a window and
// without, and a form file gives the text back byte for byte.
TEST_F(ControlsTest, MemoLinesAreTheLinesItsWindowShows) {
  struct Case {
    const char* text;
    // Only a CR LF pair ends a line. In "one\r\r\ntwo\r" the second CR belongs to the pair, so the
    // first stays in "one\r" and the last stays in "two\r". Two pairs in a row give an empty line
    // between them.
    std::vector<std::string> lines;
  } cases[] = {
      {"one\rtwo", {"one\rtwo"}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\r\r\ntwo\r", {"one\r", "two\r"}},
      {"\rone\r\n\r\ntwo", {"\rone", "", "two"}},
  };
  for (const Case& k : cases) {
    // Printed with escapes, so the CR and LF that tell the cases apart can be read in a failure
    // message.
    SCOPED_TRACE(testing::PrintToString(std::string(k.text)));
    auto* m = new TMemo(form);
    // The reloaded copy is searched for this name further down.
    m->SetName("Memo");
    m->SetParent(form);
    m->SetBounds(0, 0, 280, 150);
    m->SetText(k.text);
    auto lines = [m] {
      std::vector<std::string> out;
      for (Integer i = 0; i < m->Lines()->Count(); ++i) out.push_back(m->Lines()->Get(i));
      return out;
    };
    EXPECT_EQ(lines(), k.lines) << "without a window";
    form->Show();
    ASSERT_TRUE(m->HandleAllocated());
    EXPECT_EQ(SendMessageA(m->Handle(), EM_GETLINECOUNT, 0, 0), LRESULT(k.lines.size()))
        << "the window's lines";
    EXPECT_EQ(lines(), k.lines) << "with a window";
    // Written to a form file and read back.
    TWriter w;
    w.WriteRootComponent(form);
    auto* copy = Forms::Create<TForm>(nullptr);
    TReader again(w.Data().data(), w.Data().size());
    again.ReadRootComponent(copy);
    auto* back = dynamic_cast<TMemo*>(copy->FindComponent("Memo"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(testing::PrintToString(back->Text()), testing::PrintToString(std::string(k.text)));
    System::Free(copy);
    // Hidden before the next round, whose first check is meant to run before its memo has a
    // window. Freeing the memo also gives its name back to the form.
    form->Hide();
    System::Free(m);
    wintest::Pump();
  }
}

TEST_F(ControlsTest, ListBoxItemsSurviveTheWindow) {
  auto* l = new TListBox(form);
  l->SetParent(form);
  l->Items()->Add("one");
  l->Items()->Add("two");
  l->SetItemIndex(1);
  form->Show();
  EXPECT_EQ(SendMessageA(l->Handle(), LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(l->ItemIndex(), 1);
  // Added while the window exists, so rebuilding the window must carry over this item as well as
  // the two set before there was one.
  l->Items()->Add("three");
  l->RecreateWnd();
  form->Show();
  EXPECT_EQ(l->Items()->Count(), 3);
  EXPECT_EQ(l->Items()->Get(2), "three");
  EXPECT_EQ(l->ItemIndex(), 1);
}

struct CheckCount {
  // Counts the calls of whichever click event it is bound to; several tests below share it.
  int n = 0;
  void Clicked(TObject*) { ++n; }
};

TEST_F(ControlsTest, CheckListBoxTogglesOnTheBoxAndOnSpace) {
  auto* c = new TCheckListBox(form);
  c->SetParent(form);
  c->SetBounds(0, 0, 150, 100);
  c->Items()->Add("alpha");
  c->Items()->Add("beta");
  // Set before the handler is hooked up and before there is a window, so the count starts at 0 and
  // the state has to reach the window later.
  c->SetChecked(1, true);
  CheckCount cc;
  c->OnClickCheck = System::MethodOf<&CheckCount::Clicked>(&cc);
  form->Show();
  wintest::Pump();
  // Supplies the height of the first row. The x values are fixed: 60 falls on the text, 3 on the
  // box.
  TRect r0 = c->ItemRect(0);
  // A click on the text selects; a click on the box toggles.
  SendMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(60, r0.Top + 2));
  SendMessageA(c->Handle(), WM_LBUTTONUP, 0, PointToLParam(60, r0.Top + 2));
  EXPECT_FALSE(c->Checked(0));
  SendMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(3, r0.Top + 2));
  SendMessageA(c->Handle(), WM_LBUTTONUP, 0, PointToLParam(3, r0.Top + 2));
  EXPECT_TRUE(c->Checked(0));
  EXPECT_EQ(cc.n, 1);
  // Space acts on the selected item. "beta" was checked at the start, so it becomes unchecked and
  // the count goes from 1 to 2.
  c->SetItemIndex(1);
  SendMessageA(c->Handle(), WM_KEYDOWN, VK_SPACE, 1);
  EXPECT_FALSE(c->Checked(1));
  EXPECT_EQ(cc.n, 2);
  // Inserting keeps each state with its item.
  c->Items()->Insert(0, "zero");
  // Before the insert, alpha is checked and beta is not. With "zero" in front, the states read
  // false, true, false, so the tick has moved with alpha to index 1.
  EXPECT_FALSE(c->Checked(0));
  EXPECT_TRUE(c->Checked(1));
  // Only three items exist; a wrong index raises instead of reading as unchecked.
  EXPECT_THROW(c->Checked(5), EListError);
}

TEST_F(ControlsTest, CheckBoxAndRadioButtons) {
  auto* cb = new TCheckBox(form);
  cb->SetParent(form);
  CheckCount clicks;
  cb->OnClick = System::MethodOf<&CheckCount::Clicked>(&clicks);
  form->Show();
  SendMessageA(cb->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(cb->Checked());
  // Asks the window itself, so the property and what is on screen are known to agree.
  EXPECT_EQ(SendMessageA(cb->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(clicks.n, 1);
  auto* r1 = new TRadioButton(form);
  r1->SetParent(form);
  auto* r2 = new TRadioButton(form);
  r2->SetParent(form);
  r1->SetChecked(true);
  // Both radio buttons have the same parent, so checking the second clears the first.
  r2->SetChecked(true);
  EXPECT_FALSE(r1->Checked());
  EXPECT_TRUE(r2->Checked());
}

TEST_F(ControlsTest, SpeedButtonGroupsLetOneBeDown) {
  auto* a = new TSpeedButton(form);
  a->SetParent(form);
  auto* b = new TSpeedButton(form);
  b->SetParent(form);
  // Moved aside, so that the click at (5, 5) further down lands on `a`, which stays at the origin.
  b->SetLeft(30);
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  a->SetDown(true);
  b->SetDown(true);
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  b->SetDown(false);  // the last one down stays down without AllowAllUp
  EXPECT_TRUE(b->Down());
  CheckCount clicks;
  a->OnClick = System::MethodOf<&CheckCount::Clicked>(&clicks);
  form->Show();
  // Speed buttons have no window of their own. The mouse messages go to the form, which passes
  // them to the control at that point.
  SendMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(5, 5));
  SendMessageA(form->Handle(), WM_LBUTTONUP, 0, PointToLParam(5, 5));
  EXPECT_EQ(clicks.n, 1);
  EXPECT_TRUE(a->Down());
  EXPECT_FALSE(b->Down());
}

TEST_F(ControlsTest, MenuCommandsAndShortcutsReachTheItems) {
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption("&Datei");
  menu->Items()->Add(file);
  auto* open = new TMenuItem(form);
  open->SetCaption("&Öffnen");
  open->SetShortCut(Menus::ShortCut('O', {ssCtrl}));
  file->Add(open);
  auto* line = new TMenuItem(form);
  line->SetCaption("-");
  file->Add(line);
  CheckCount clicks;
  open->OnClick = System::MethodOf<&CheckCount::Clicked>(&clicks);
  form->SetMenu(menu);
  form->Show();
  HMENU bar = GetMenu(form->Handle());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  HMENU sub = GetSubMenu(bar, 0);
  // The separator counts as an item, so there are two.
  EXPECT_EQ(GetMenuItemCount(sub), 2);
  // The Windows menu carries the item's command number as its id. That is how the WM_COMMAND below
  // finds its way back to the right TMenuItem.
  EXPECT_EQ(GetMenuItemID(sub, 0), open->Command());
  SendMessageA(form->Handle(), WM_COMMAND, open->Command(), 0);
  EXPECT_EQ(clicks.n, 1);
  // A match does more than answer true: it also runs the item's click, which is why the count
  // rises to 2.
  EXPECT_TRUE(menu->IsShortCut('O', {ssCtrl}));
  EXPECT_EQ(clicks.n, 2);
  EXPECT_FALSE(menu->IsShortCut('O', {}));
  // Renaming rebuilds the bar.
  file->SetCaption("&File");
  char text[32] = {};
  // The menu handle is fetched again, because the rebuilt bar need not be the one held in `bar`.
  GetMenuStringA(GetMenu(form->Handle()), 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&File");
}

// A menu bar that comes or goes on a shown form changes its frame: the
// form's size and client size follow the window, whichever way the bar
// comes (the menu set with its items, or its first item added later).
TEST_F(ControlsTest, FormSizeFollowsTheWindowWhenTheMenuBarChanges) {
  form->Show();
  wintest::Pump();
  // Compares the form's stored position and sizes with what Windows reports. A client rectangle
  // starts at (0, 0), so its right and bottom are the width and height.
  auto expectWindow = [&](const char* step) {
    SCOPED_TRACE(step);
    RECT wr{}, cr{};
    GetWindowRect(form->Handle(), &wr);
    GetClientRect(form->Handle(), &cr);
    EXPECT_EQ(form->Left(), wr.left);
    EXPECT_EQ(form->Top(), wr.top);
    EXPECT_EQ(form->Width(), wr.right - wr.left);
    EXPECT_EQ(form->Height(), wr.bottom - wr.top);
    EXPECT_EQ(form->ClientWidth(), cr.right);
    EXPECT_EQ(form->ClientHeight(), cr.bottom);
  };
  const Integer clientBefore = form->ClientHeight();
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption("&File");
  menu->Items()->Add(file);
  form->SetMenu(menu);
  expectWindow("menu set");
  // Guards against a hollow pass: had no bar appeared, the sizes would agree without anything
  // having changed.
  EXPECT_NE(form->ClientHeight(), clientBefore) << "the bar took room";
  form->SetMenu(nullptr);
  expectWindow("menu taken off");
  // Empty when it is set; the bar is to come only with the first item, so the form must also
  // notice changes inside a menu it already has.
  auto* later = new TMainMenu(form);
  form->SetMenu(later);
  expectWindow("empty menu set");
  auto* edit = new TMenuItem(form);
  edit->SetCaption("&Edit");
  later->Items()->Add(edit);
  expectWindow("first item added");
}

TEST(MenusUnit, ShortCutTexts) {
  // 0x73 is the virtual key code of F4, and the 0x8000 bit on top stands for Alt.
  EXPECT_EQ(Menus::TextToShortCut("Alt+F4"), 0x8073);
  EXPECT_EQ(Menus::ShortCutToText(0x8073), "Alt+F4");
  // The text names the modifiers in a fixed order, Shift before Ctrl, whatever order the set was
  // written in.
  EXPECT_EQ(Menus::ShortCutToText(Menus::ShortCut('S', {ssCtrl, ssShift})), "Shift+Ctrl+S");
  EXPECT_EQ(Menus::TextToShortCut("Ctrl+Q"), Menus::ShortCut('Q', {ssCtrl}));
  EXPECT_EQ(Menus::TextToShortCut("Nonsense"), 0);
  // The literal is split because a hex escape takes every hex digit that follows: without the
  // break, the c of "ck" would be read as part of \xFC.
  EXPECT_EQ(Menus::GetHotkey("&Zur\xFC"
                             "ck"),
            'Z');
  // A doubled ampersand is a literal one, so this caption has no hotkey and the answer is 0.
  // StripHotkey follows the same rule: it drops a single & and turns && into &.
  EXPECT_EQ(Menus::GetHotkey("A && B"), 0);
  EXPECT_EQ(Menus::StripHotkey("&Weiter && mehr"), "Weiter & mehr");
}

// ---------------------------------------------------------------------------
// A form class with handlers published by name, filled from its form text.
class TTestLayout : public TForm {
  MX_CLASS(TTestLayout, TForm)
 public:
  explicit TTestLayout(TComponent* owner) : TForm(owner, 1) {}
  void Bt_OkClick(TObject*) { ++okClicks; }
  void MNI_EndeClick(TObject*) { ++menuClicks; }
  // Empty, but needed: the form text names it for OnTimer, so the reader must be able to find it.
  void Timer1Timer(TObject*) {}
  int okClicks = 0;
  int menuClicks = 0;
};

// Nesting in the text decides the parent, so Label1 belongs inside Panel1. `Menu = MainMenu1`
// names a component that comes later, so the reference can only be settled once that one has been
// read. Password gives no font, which leaves it with its parent's.
const char* kLayout = R"(object TestLayout: TTestLayout
  Left = 120
  Top = 80
  BorderStyle = bsDialog
  Caption = 'Kennworteingabe'
  ClientHeight = 160
  ClientWidth = 320
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  Menu = MainMenu1
  PixelsPerInch = 96
  TextHeight = 14
  object Panel1: TPanel
    Left = 8
    Top = 8
    Width = 300
    Height = 90
    BevelInner = bvLowered
    Caption = ''
    Color = clYellow
    TabOrder = 0
    object Label1: TLabel
      Left = 10
      Top = 12
      Width = 52
      Height = 14
      Caption = 'Kennwort:'
      Font.Color = clRed
      Font.Height = -12
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object Password: TEdit
      Left = 80
      Top = 10
      Width = 160
      Height = 20
      MaxLength = 32
      TabOrder = 0
    end
    object Readers: TCheckListBox
      Left = 10
      Top = 40
      Width = 200
      Height = 44
      ItemHeight = 16
      Items.Strings = (
        'Reader A'
        'Reader B')
      TabOrder = 1
    end
  end
  object Bt_Ok: TButton
    Left = 230
    Top = 120
    Width = 75
    Height = 25
    Caption = '&OK'
    Default = True
    ModalResult = 1
    TabOrder = 1
    OnClick = Bt_OkClick
  end
  object SB_Help: TSpeedButton
    Left = 10
    Top = 120
    Width = 90
    Height = 25
    Cursor = crHandPoint
    Caption = '&Hilfe'
    Flat = True
  end
  object MainMenu1: TMainMenu
    object MN_Datei: TMenuItem
      Caption = '&Datei'
      object MNI_Ende: TMenuItem
        Caption = '&Ende'
        ShortCut = 32883
        OnClick = MNI_EndeClick
      end
    end
  end
  object Timer1: TTimer
    Interval = 250
    OnTimer = Timer1Timer
  end
end
)";

TEST(FormStreaming, AFormFilledFromItsFormTextHasEveryStreamedProperty) {
  // Must come before reading: the text holds handler names only, and this registration ties each
  // name to a method of the class.
  Typinfo::Register<TTestLayout>()
      .Method<&TTestLayout::Bt_OkClick>("Bt_OkClick")
      .Method<&TTestLayout::MNI_EndeClick>("MNI_EndeClick")
      .Method<&TTestLayout::Timer1Timer>("Timer1Timer");
  auto* form = Forms::Create<TTestLayout>(nullptr);
  // The reader takes the binary form, so the text is converted first.
  Formstream::Bytes bin = Formstream::ObjectTextToBinary(kLayout);
  TReader reader(bin.data(), bin.size());
  reader.ReadRootComponent(form);

  EXPECT_EQ(form->Caption(), "Kennworteingabe");
  EXPECT_EQ(form->BorderStyle(), bsDialog);
  EXPECT_EQ(form->ClientWidth(), 320);
  EXPECT_EQ(form->ClientHeight(), 160);
  EXPECT_EQ(form->Font()->Name(), "Arial");
  // The cast checks the class as well as the name; a component of another type would come out as
  // null. ASSERT stops the test before the pointer is used.
  auto* panel = dynamic_cast<TPanel*>(form->FindComponent("Panel1"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Parent(), form);
  EXPECT_EQ(panel->BevelInner(), bvLowered);
  EXPECT_EQ(panel->Color(), clYellow);
  EXPECT_EQ(panel->BoundsRect(), Bounds(8, 8, 300, 90));
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("Label1"));
  ASSERT_NE(label, nullptr);
  // Found through the form, which owns every component, yet parented to the panel: owner and
  // parent are separate links.
  EXPECT_EQ(label->Parent(), panel);
  EXPECT_EQ(label->Caption(), "Kennwort:");
  EXPECT_EQ(label->Font()->Color(), clRed);
  EXPECT_TRUE(label->Font()->Style().Contains(fsBold));
  EXPECT_FALSE(label->ParentFont());
  auto* edit = dynamic_cast<TEdit*>(form->FindComponent("Password"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->MaxLength(), 32);
  EXPECT_EQ(edit->Font()->Name(), "Arial") << "ParentFont follows the form";
  auto* readers = dynamic_cast<TCheckListBox*>(form->FindComponent("Readers"));
  ASSERT_NE(readers, nullptr);
  ASSERT_EQ(readers->Items()->Count(), 2);
  EXPECT_EQ(readers->Items()->Get(1), "Reader B");
  EXPECT_FALSE(readers->Checked(1));
  auto* ok = dynamic_cast<TButton*>(form->FindComponent("Bt_Ok"));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->Default());
  EXPECT_EQ(ok->ModalResult(), mrOk);
  auto* sb = dynamic_cast<TSpeedButton*>(form->FindComponent("SB_Help"));
  ASSERT_NE(sb, nullptr);
  EXPECT_EQ(sb->Cursor(), crHandPoint);
  EXPECT_TRUE(sb->Flat());
  auto* menu = dynamic_cast<TMainMenu*>(form->FindComponent("MainMenu1"));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(form->Menu(), menu);
  ASSERT_EQ(menu->Items()->Count(), 1);
  // The first Items(0) is MN_Datei, the second is MNI_Ende inside it.
  TMenuItem* ende = menu->Items()->Items(0)->Items(0);
  EXPECT_EQ(ende->Name(), "MNI_Ende");
  // The text writes 32883, which is 0x8073 in hex, the Alt+F4 value from the shortcut test.
  EXPECT_EQ(ende->ShortCut(), 0x8073);
  auto* timer = dynamic_cast<TTimer*>(form->FindComponent("Timer1"));
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Interval(), 250u);
  EXPECT_TRUE(timer->OnTimer());

  // Written back, the components no control holds come along: reloaded,
  // the menu with its items and the timer are there again.
  TWriter w;
  w.WriteRootComponent(form);
  auto* copy = Forms::Create<TTestLayout>(nullptr);
  TReader again(w.Data().data(), w.Data().size());
  again.ReadRootComponent(copy);
  auto* menu2 = dynamic_cast<TMainMenu*>(copy->FindComponent("MainMenu1"));
  auto* timer2 = dynamic_cast<TTimer*>(copy->FindComponent("Timer1"));
  // The null check comes first in the chain, so a missing menu fails the expectation instead of
  // crashing, and the timer is still checked.
  EXPECT_TRUE(menu2 && copy->Menu() == menu2 && menu2->Items()->Items(0)->Items(0)->Name() == "MNI_Ende");
  EXPECT_TRUE(timer2 && timer2->Interval() == 250u);
  System::Free(copy);

  // Handlers are bound to this form.
  ok->Click();
  // The copy had its own handlers and its own counters, so a 1 here shows that the click went to
  // this instance.
  EXPECT_EQ(form->okClicks, 1);
  form->Show();
  SendMessageA(form->Handle(), WM_COMMAND, ende->Command(), 0);
  EXPECT_EQ(form->menuClicks, 1);
  // The window tree mirrors the nesting in the text: the edit's window sits in the panel's window,
  // not directly in the form's.
  EXPECT_EQ(GetParent(edit->Handle()), panel->Handle());
  System::Free(form);
  wintest::Pump();
}

}  // namespace

namespace {

// Writes bytes as form text does between braces: two digits a byte, high half first, with a line
// break and six spaces before every 32 bytes, the first included.
std::string Hex(const std::vector<uint8_t>& b) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i % 32 == 0) s += "\n      ";
    s += d[b[i] >> 4];
    s += d[b[i] & 15];
  }
  return s;
}

TEST(FormStreaming, GlyphAndPictureDataComeFromTheFormText) {
  TBitmap src;
  src.SetPixelFormat(pf24bit);
  src.SetSize(6, 2);
  // Two colours in opposite corners, so a flipped or shifted image would be noticed.
  src.Canvas()->SetPixel(0, 0, clRed);
  src.Canvas()->SetPixel(5, 1, clBlue);
  std::vector<uint8_t> bmp = src.SaveToBytes();
  // Glyph data starts with its size in four bytes, low byte first. Only two are filled in, so the
  // bitmap must stay below 65536 bytes; a plain 24-bit BMP of 6 by 2 needs 54 + 2 * 20 = 94.
  std::vector<uint8_t> glyph{static_cast<uint8_t>(bmp.size()), static_cast<uint8_t>(bmp.size() >> 8), 0, 0};
  glyph.insert(glyph.end(), bmp.begin(), bmp.end());
  // Picture data puts the class name in front, as a length byte and its letters: 7, then TBitmap.
  // The same sized block as for the glyph follows.
  std::vector<uint8_t> picture{7, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
  picture.insert(picture.end(), glyph.begin(), glyph.end());
  std::string text = "object F: TForm\n  object SB: TSpeedButton\n    NumGlyphs = 2\n    Glyph.Data = {" +
                     Hex(glyph) + "}\n  end\n  object Img: TImage\n    Picture.Data = {" + Hex(picture) +
                     "}\n  end\nend\n";
  auto* form = Forms::Create<TForm>(nullptr);
  Formstream::Bytes bin = Formstream::ObjectTextToBinary(text);
  TReader reader(bin.data(), bin.size());
  reader.ReadRootComponent(form);
  auto* sb = dynamic_cast<TSpeedButton*>(form->FindComponent("SB"));
  ASSERT_NE(sb, nullptr);
  // The full width of the image; NumGlyphs = 2 does not halve it.
  ASSERT_EQ(sb->Glyph()->Width(), 6);
  EXPECT_EQ(sb->Glyph()->Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(sb->Glyph()->Canvas()->Pixels(5, 1), clBlue);
  auto* img = dynamic_cast<TImage*>(form->FindComponent("Img"));
  ASSERT_NE(img, nullptr);
  ASSERT_TRUE(Is<TBitmap>(img->Picture()->Graphic()));
  EXPECT_EQ(img->Picture()->Bitmap()->Canvas()->Pixels(5, 1), clBlue);

  // Written back, the data is byte for byte what was read.
  TWriter w;
  w.WriteRootComponent(form);
  std::string back = Formstream::ObjectBinaryToText(w.Data());
  // Skips the 7 leading characters (a line break and six spaces) and compares 40 digits, that is
  // 20 bytes. They all lie in the first row of 64 digits, so no line break falls between them.
  EXPECT_NE(back.find(Hex(glyph).substr(7, 40)), std::string::npos);
  System::Free(form);

  // A size beyond the data is refused.
  std::vector<uint8_t> bad = glyph;
  // Raises the second size byte, so the block claims at least 0x7F00 = 32512 bytes, far more than
  // follow it.
  bad[1] = 0x7F;
  std::string badText =
      "object F: TForm\n  object SB: TSpeedButton\n    Glyph.Data = {" + Hex(bad) + "}\n  end\nend\n";
  auto* form2 = Forms::Create<TForm>(nullptr);
  Formstream::Bytes bin2 = Formstream::ObjectTextToBinary(badText);
  TReader r2(bin2.data(), bin2.size());
  EXPECT_THROW(r2.ReadRootComponent(form2), Exception);
  // A failed read leaves the form with the caller, who still has to free it.
  System::Free(form2);
}

}  // namespace

namespace {

struct KeyLog {
  std::string keys;
  void Press(TObject* sender, char& key) {
    // Marks who received the key, F for a form and C for any other sender, so the order of the
    // calls can be read from one string.
    keys += (dynamic_cast<TForm*>(sender) ? "F" : "C");
    keys += key;
  }
};

TEST_F(ControlsTest, EnterReachesTheFormWithoutFocusableControls) {
  KeyLog log;
  form->OnKeyPress = System::MethodOf<&KeyLog::Press>(&log);
  form->Show();
  // The form has no controls at all, so its own window gets the key.
  PostMessageA(form->Handle(), WM_CHAR, '\r', 1);
  wintest::Pump();
  EXPECT_EQ(log.keys, "F\r");
}

TEST_F(ControlsTest, KeyPreviewShowsKeysToTheFormFirst) {
  auto* e = new TEdit(form);
  e->SetParent(form);
  KeyLog log;
  form->OnKeyPress = System::MethodOf<&KeyLog::Press>(&log);
  e->OnKeyPress = System::MethodOf<&KeyLog::Press>(&log);
  form->SetKeyPreview(true);
  form->Show();
  PostMessageA(e->Handle(), WM_CHAR, 'k', 1);
  wintest::Pump();
  // The form's handler runs first and the edit's second. Neither changes the key, so it is typed
  // as well.
  EXPECT_EQ(log.keys, "FkCk");
  EXPECT_EQ(e->Text(), "k");
}

TEST(DataModuleTest, OwnsNonVisualComponentsAndIsNoForm) {
  auto* dm = Forms::Create<TDataModule>(nullptr);
  // Taken after the module was created, so it already includes it; freeing the module must bring
  // the count down by one.
  Integer before = Forms::Screen->DataModuleCount();
  EXPECT_GE(before, 1);
  auto* dlg = new TTimer(dm);
  dlg->SetName("Timer1");
  // Names are compared without regard to case.
  EXPECT_EQ(dm->FindComponent("timer1"), dlg);
  EXPECT_EQ(Forms::GetParentForm(nullptr), nullptr);
  System::Free(dm);
  EXPECT_EQ(Forms::Screen->DataModuleCount(), before - 1);
}

}  // namespace

namespace {

// Form files write a password character as a quoted character.
TEST(FormStreaming, PasswordCharComesAsAQuotedCharacter) {
  const char* text =
      "object F: TForm\n"
      "  object Password: TEdit\n"
      "    PasswordChar = '*'\n"
      "  end\n"
      "  object Plain: TEdit\n"
      "    PasswordChar = #0\n"
      "  end\n"
      "end\n";
  auto* form = Forms::Create<TForm>(nullptr);
  Formstream::Bytes bin = Formstream::ObjectTextToBinary(text);
  TReader reader(bin.data(), bin.size());
  // Both notations have to be accepted for a property that holds a single character.
  EXPECT_NO_THROW(reader.ReadRootComponent(form));
  auto* edit = dynamic_cast<TEdit*>(form->FindComponent("Password"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->PasswordChar(), '*');
  auto* plain = dynamic_cast<TEdit*>(form->FindComponent("Plain"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->PasswordChar(), '\0');
  System::Free(form);
}

}  // namespace
