// The dispatch chain as a sequence of recorded messages: window procedure ->
// WindowProc -> WndProc -> Dispatch (handler table) -> DefaultHandler.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

using wintest::MsgEntry;
using wintest::MsgSeq;
using wintest::perform;
using wintest::sent;

// The messages these tests follow; the rest of what windows get is noise here.
const std::vector<UINT> kFollowed = {
    CM_TEXTCHANGED,        CM_ENABLEDCHANGED, CM_FONTCHANGED, CM_PARENTFONTCHANGED, CM_COLORCHANGED,
    CM_PARENTCOLORCHANGED, CM_MOUSEENTER,     CM_MOUSELEAVE,  CM_VISIBLECHANGED,    CM_SHOWINGCHANGED,
    CM_CONTROLLISTCHANGE,  CN_COMMAND,        CN_MEASUREITEM, CN_DRAWITEM,          WM_SETTEXT,
    WM_NCCREATE,           WM_CREATE,         WM_LBUTTONDOWN, WM_LBUTTONUP};

// Writes down what reaches each stage of its dispatch ("C.WndProc",
// "C.Handler", "C.Default"), in line with the recorder's other records.
class TRecControl : public TCustomControl {
  MX_CLASS(TRecControl, TCustomControl)
 public:
  TRecControl(TComponent* owner, MsgSeq* seq, std::string tag)
      : TCustomControl(owner), seq_(seq), tag_(std::move(tag)) {}
  // The record is made before the message goes on, so the list shows the order of arrival. The
  // inherited call is what leads to the Handler and Default records; without it the message would
  // stop here.
  void WndProc(TMessage& m) override {
    seq_->Add(tag_ + ".WndProc", m.Msg, m.WParam, m.LParam);
    TCustomControl::WndProc(m);
  }
  void DefaultHandler(TMessage& m) override {
    seq_->Add(tag_ + ".Default", m.Msg, m.WParam, m.LParam);
    TCustomControl::DefaultHandler(m);
  }

 protected:
  // Passes the message on to the inherited handlers. The sequences below expect no "C.Default"
  // after a "C.Handler", so CM_TEXTCHANGED ends among those handlers and does not fall through to
  // DefaultHandler.
  void CMTextChanged(TMessage& m) {
    seq_->Add(tag_ + ".Handler", m.Msg, m.WParam, m.LParam);
    MX_INHERITED(m);
  }
  MX_MESSAGE_MAP(MX_MSG(CM_TEXTCHANGED, CMTextChanged))

 private:
  // Not owned. It points at the fixture's recorder, which has to outlive the control.
  MsgSeq* seq_;
  std::string tag_;
};

// The windowless counterpart records one stage only, under its bare tag: the tests look for "G",
// not "G.WndProc".
class TRecGraphic : public TGraphicControl {
  MX_CLASS(TRecGraphic, TGraphicControl)
 public:
  TRecGraphic(TComponent* owner, MsgSeq* seq, std::string tag)
      : TGraphicControl(owner), seq_(seq), tag_(std::move(tag)) {}
  void WndProc(TMessage& m) override {
    seq_->Add(tag_, m.Msg, m.WParam, m.LParam);
    TGraphicControl::WndProc(m);
  }

 private:
  MsgSeq* seq_;
  std::string tag_;
};

class DispatchTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);  // a plain TForm reads no resource
    form->SetBounds(10, 10, 300, 200);
    seq.OnlyMessages(kFollowed);
  }
  // The form owns the controls, which may still write to the recorder while they are destroyed.
  // Freeing it here, before the fixture's members go, keeps their pointer to seq valid.
  void TearDown() override {
    System::Free(form);
    wintest::Pump();
  }
  TForm* form = nullptr;
  MsgSeq seq;
};

TEST_F(DispatchTest, WindowProcReplacedAndRestoredSeesPerformFirst) {
  auto* c = new TRecControl(form, &seq, "C");
  c->SetParent(form);
  // Kept to show that watching really swaps the procedure: WindowProc is a replaceable value held
  // by each control, and the recorder puts its hook there.
  const TWindowProc own = c->WindowProc;
  seq.WatchControl(c, "hook");
  EXPECT_FALSE(c->WindowProc == own);
  // SetParent has already sent messages to the control; they are dropped so that the sequence
  // starts with the first Perform.
  seq.Clear();

  c->Perform(CM_TEXTCHANGED, 0, 0);
  // A message without a handler in the table ends in DefaultHandler.
  c->Perform(CM_CONTROLLISTCHANGE, 0, 0);
  // Each message is seen first by the hook, then by the object. The two differ only in the last
  // stage: the one in the table ends in the handler, the other in DefaultHandler. The {0, 0} entry
  // closes the list.
  static const MsgEntry performed[] = {{CM_TEXTCHANGED, perform, 0, 0, "hook"},
                                       {CM_TEXTCHANGED, 0, 0, 0, "C.WndProc"},
                                       {CM_TEXTCHANGED, 0, 0, 0, "C.Handler"},
                                       {CM_CONTROLLISTCHANGE, perform, 0, 0, "hook"},
                                       {CM_CONTROLLISTCHANGE, 0, 0, 0, "C.WndProc"},
                                       {CM_CONTROLLISTCHANGE, 0, 0, 0, "C.Default"},
                                       {0, 0}};
  EXPECT_TRUE(seq.Matches(performed, "through the replaced WindowProc"));

  seq.Unwatch(c);
  // Compared with the method of the base class, bound to the control as a TControl. The call is
  // still virtual: the next Perform arrives in TRecControl's override and is recorded as
  // "C.WndProc".
  EXPECT_TRUE(c->WindowProc == System::MethodOf<&TControl::WndProc>(static_cast<TControl*>(c)));
  c->Perform(CM_TEXTCHANGED, 0, 0);
  // The same message now leaves two records instead of three, as the hook is gone.
  static const MsgEntry restored[] = {
      {CM_TEXTCHANGED, 0, 0, 0, "C.WndProc"}, {CM_TEXTCHANGED, 0, 0, 0, "C.Handler"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(restored, "restored"));
}

TEST_F(DispatchTest, WindowMessagesTakeTheSameRouteAsPerform) {
  auto* c = new TRecControl(form, &seq, "C");
  c->SetParent(form);
  c->SetBounds(5, 5, 50, 20);
  // The window is made before the hook is set and the list cleared, so creation messages stay out
  // and SetText has a real window to send WM_SETTEXT to.
  HWND h = c->Handle();
  seq.WatchControl(c, "hook");
  seq.Clear();
  c->SetText("abc");
  // The window text goes through the window procedure, then the notice
  // goes straight to the object.
  static const MsgEntry expected[] = {{WM_SETTEXT, sent, 0, 0, "hook"},
                                      {WM_SETTEXT, 0, 0, 0, "C.WndProc"},
                                      {WM_SETTEXT, 0, 0, 0, "C.Default"},
                                      {CM_TEXTCHANGED, perform, 0, 0, "hook"},
                                      {CM_TEXTCHANGED, 0, 0, 0, "C.WndProc"},
                                      {CM_TEXTCHANGED, 0, 0, 0, "C.Handler"},
                                      {0, 0}};
  EXPECT_TRUE(seq.Matches(expected, "SetText"));
  // The text is checked on both sides: what the system holds for the window and what the control
  // reports.
  char buf[16] = {};
  GetWindowTextA(h, buf, sizeof buf);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(c->Caption(), "abc");
}

TEST_F(DispatchTest, MessagesDuringCreationReachTheObject) {
  auto* c = new TRecControl(form, &seq, "C");
  c->SetParent(form);
  // The list is emptied just before Handle() creates the window. The form's window is made on the
  // way too, but the form is not watched and leaves no records.
  seq.Clear();
  c->Handle();
  const std::vector<wintest::MsgRecord> got = seq.Got({"C.WndProc"});
  // An assertion that stops the test, because got[0] is read next. Only followed messages are
  // counted, so "first" below means the first of those in kFollowed.
  ASSERT_GE(got.size(), 2u) << seq.Dump();
  // The very first messages of CreateWindowEx already go through WindowProc.
  EXPECT_EQ(got[0].message, static_cast<UINT>(WM_NCCREATE));
  // Searched for rather than expected at index 1, since other followed messages may come between
  // the two.
  EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const auto& r) { return r.message == WM_CREATE; }));
  EXPECT_EQ(Controls::FindControl(c->Handle()), c);
}

// An owner-drawn list box asks its parent for the item height while it is
// being created; the parent reflects it as CN_MEASUREITEM to the child,
// which must already be bound to its window.
class TOwnerDrawList : public TWinControl {
  MX_CLASS(TOwnerDrawList, TWinControl)
 public:
  explicit TOwnerDrawList(TComponent* owner) : TWinControl(owner) {}
  int measured = 0;
  bool boundWhenMeasured = false;

 protected:
  // The inherited call comes first because it fills in the parameters that the next lines change.
  // The style bits are added with |= so that those already set, such as the child style, are kept.
  void CreateParams(TCreateParams& p) override {
    TWinControl::CreateParams(p);
    CreateSubClass(p, "LISTBOX");
    p.Style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
  }
  void CNMeasureItem(TMessage& m) {
    // Only the first request counts: measured goes from 0 to 1 and the flag is stored. A later
    // one, with the window long bound, cannot turn a false into a true.
    if (measured++ == 0) boundWhenMeasured = HandleAllocated();
    // LParam points at the structure of the asking list box, so the height is written straight
    // into it; the result of 1 says that the message was handled.
    reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam)->itemHeight = 21;
    m.Result = 1;
  }
  MX_MESSAGE_MAP(MX_MSG(CN_MEASUREITEM, CNMeasureItem))
};

TEST_F(DispatchTest, ParentReflectsNotificationsSentDuringChildCreation) {
  auto* l = new TOwnerDrawList(form);
  l->SetParent(form);
  l->SetBounds(0, 0, 100, 100);
  // Asking for the handle creates the window, and the measuring happens inside that call. The
  // checks on measured make sense only after it.
  HWND h = l->Handle();
  ASSERT_GT(l->measured, 0);
  EXPECT_TRUE(l->boundWhenMeasured);
  // The list box itself reports 21, so the height written by the child's handler made it back
  // through the parent.
  EXPECT_EQ(SendMessageA(h, LB_GETITEMHEIGHT, 0, 0), 21);
}

// A bare system button with no handlers of its own, so that the click is seen purely through the
// recorder's watches.
class TPlainButton : public TWinControl {
  MX_CLASS(TPlainButton, TWinControl)
 public:
  explicit TPlainButton(TComponent* owner) : TWinControl(owner) {}

 protected:
  void CreateParams(TCreateParams& p) override {
    TWinControl::CreateParams(p);
    CreateSubClass(p, "BUTTON");
    p.Style |= BS_PUSHBUTTON;
  }
};

TEST_F(DispatchTest, ChildNotificationsComeBackAsCN) {
  auto* b = new TPlainButton(form);
  b->SetParent(form);
  b->SetBounds(0, 0, 80, 25);
  form->Show();
  wintest::Pump();
  // WM_COMMAND is not among the followed messages, so the filter is replaced. No Clear is needed:
  // nothing in this test records before the two watches are set.
  seq.OnlyMessages({WM_COMMAND, CN_COMMAND});
  seq.WatchParent(form->Handle(), "form");
  seq.WatchControl(b, "button");
  SendMessageA(b->Handle(), BM_CLICK, 0, 0);
  wintest::Pump();
  // The form hears of the click from the button's window and hands it back
  // to the button's object.
  const UINT bid = static_cast<UINT>(GetDlgCtrlID(b->Handle()));
  // Not static like the other tables, because the button's id is known only at run time. It is the
  // low word of WPARAM and the notification code is the high word.
  const MsgEntry expected[] = {
      {WM_COMMAND, sent | wintest::parent | wintest::id, 0, 0, "form", bid},
      {CN_COMMAND, wintest::wparam | wintest::id, MAKEWPARAM(bid, BN_CLICKED), 0, "button", bid},
      {0, 0}};
  EXPECT_TRUE(seq.Matches(expected, "click"));
}

TEST_F(DispatchTest, FontAndColourChangesReachParentFontChildren) {
  auto* win = new TRecControl(form, &seq, "W");
  win->SetParent(form);
  auto* gfx = new TRecGraphic(form, &seq, "G");
  gfx->SetParent(form);
  auto* own = new TRecGraphic(form, &seq, "O");
  own->SetParent(form);
  own->Font()->SetSize(20);  // no longer follows the parent
  // SetParent has already told the children of the form's colour and font; those records must not
  // count as answers to the change below.
  seq.Clear();

  form->Font()->SetName("Arial");
  // Each child hears of the parent's font; followers change theirs.
  static const MsgEntry font[] = {
      {CM_PARENTFONTCHANGED, 0, 0, 0, "G"},   {CM_FONTCHANGED, 0, 0, 0, "G"},
      {CM_PARENTFONTCHANGED, 0, 0, 0, "O"},   {CM_PARENTFONTCHANGED, 0, 0, 0, "W.WndProc"},
      {CM_FONTCHANGED, 0, 0, 0, "W.WndProc"}, {0, 0}};
  // The windowless G and O hear of it before W, although W was inserted first. O gets the parent's
  // notice but no CM_FONTCHANGED, as its own size cut it loose. The tag list keeps W's handler and
  // default records out of the comparison.
  EXPECT_TRUE(seq.Matches(font, "parent font", {"G", "O", "W.WndProc"}));
  EXPECT_EQ(win->Font()->Name(), "Arial");
  EXPECT_EQ(gfx->Font()->Name(), "Arial");
  EXPECT_NE(own->Font()->Name(), "Arial");
  EXPECT_TRUE(win->ParentFont());
  EXPECT_FALSE(own->ParentFont());

  form->SetColor(clYellow);
  EXPECT_EQ(gfx->Color(), clYellow);
  EXPECT_EQ(win->Color(), clYellow);
  // Only the arrival of the notice is checked here, not its place among the other messages.
  const auto g = seq.Got({"G"});
  EXPECT_TRUE(
      std::any_of(g.begin(), g.end(), [](const auto& r) { return r.message == CM_PARENTCOLORCHANGED; }));
}

TEST_F(DispatchTest, MouseEnterAndLeaveForWindowlessChildren) {
  auto* panel = new TRecControl(form, &seq, "P");
  panel->SetParent(form);
  panel->SetBounds(0, 0, 200, 100);
  auto* a = new TRecGraphic(form, &seq, "A");
  a->SetParent(panel);
  a->SetBounds(10, 10, 40, 20);
  auto* b = new TRecGraphic(form, &seq, "B");
  b->SetParent(panel);
  b->SetBounds(100, 10, 40, 20);
  form->Show();
  wintest::Pump();
  HWND h = panel->Handle();
  // Enter and leave are worked out against the control last under the mouse. Starting from none
  // makes the first move an enter for A, without a leave for something earlier.
  Controls::SetMouseControl(nullptr);
  seq.OnlyMessages({CM_MOUSEENTER, CM_MOUSELEAVE});
  seq.Clear();

  // Points are in the panel's client coordinates. A spans 10 to 50 across and 10 to 30 down, B 100
  // to 140 across; (80, 80) is in neither but still on the panel, which then gets an enter of its
  // own.
  SendMessageA(h, WM_MOUSEMOVE, 0, PointToLParam(15, 15));
  SendMessageA(h, WM_MOUSEMOVE, 0, PointToLParam(16, 15));  // still inside A: nothing new
  SendMessageA(h, WM_MOUSEMOVE, 0, PointToLParam(110, 15));
  SendMessageA(h, WM_MOUSEMOVE, 0, PointToLParam(80, 80));
  // The parent hears of each child's enter and leave, then of its own.
  static const MsgEntry expected[] = {
      {CM_MOUSEENTER, 0, 0, 0, "A"},         {CM_MOUSEENTER, 0, 0, 0, "P.WndProc"},
      {CM_MOUSELEAVE, 0, 0, 0, "A"},         {CM_MOUSELEAVE, 0, 0, 0, "P.WndProc"},
      {CM_MOUSEENTER, 0, 0, 0, "B"},         {CM_MOUSEENTER, 0, 0, 0, "P.WndProc"},
      {CM_MOUSELEAVE, 0, 0, 0, "B"},         {CM_MOUSELEAVE, 0, 0, 0, "P.WndProc"},
      {CM_MOUSEENTER, 0, 0, 0, "P.WndProc"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(expected, "enter and leave", {"A", "B", "P.WndProc"}));
  // The panel is the mouse control by now and is about to be freed with the form, so the reference
  // is dropped first.
  Controls::SetMouseControl(nullptr);
}

TEST_F(DispatchTest, WindowlessChildGetsMouseInItsCoordinatesAndClicks) {
  struct Clicks {
    int n = 0;
    int x = -1;
    void Click(TObject*) { ++n; }
    void Down(TObject*, TMouseButton, TShiftState, Integer X, Integer) { x = X; }
  } clicks;
  auto* g = new TRecGraphic(form, &seq, "G");
  g->SetParent(form);
  g->SetBounds(20, 30, 50, 20);
  // Both handlers are bound to the local clicks object and are good only as long as this test's
  // body runs.
  g->OnClick = System::MethodOf<&Clicks::Click>(&clicks);
  g->OnMouseDown = System::MethodOf<&Clicks::Down>(&clicks);
  form->Show();
  wintest::Pump();
  HWND h = form->Handle();
  // The message goes to the form's window, as the child has none. The child starts at (20, 30), so
  // (25, 35) on the form is (5, 5) for the child.
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(25, 35));
  EXPECT_EQ(Controls::CaptureControl(), g);
  // Released outside: captured, but no click.
  SendMessageA(h, WM_LBUTTONUP, 0, PointToLParam(200, 150));
  EXPECT_EQ(clicks.n, 0);
  EXPECT_EQ(Controls::CaptureControl(), nullptr);
  // This time the release at (26, 36) is (6, 6) in the child, inside its 50 by 20 area, and counts
  // as a click. Both presses were at the same point, so x is 5 either way.
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(25, 35));
  SendMessageA(h, WM_LBUTTONUP, 0, PointToLParam(26, 36));
  EXPECT_EQ(clicks.n, 1);
  EXPECT_EQ(clicks.x, 5);
}

// A press on a window's own bare part (a form's, a panel's) holds the mouse
// for the window: moves and the release over a windowless child are the
// window's, it gives the capture back, and the child hears nothing.
TEST_F(DispatchTest, OwnPressReleasedOverAWindowlessChildGivesTheMouseBack) {
  auto* panel = new TRecControl(form, &seq, "P");
  panel->SetParent(form);
  panel->SetBounds(0, 100, 200, 80);
  auto* onForm = new TRecGraphic(form, &seq, "G");
  onForm->SetParent(form);
  onForm->SetBounds(20, 30, 50, 20);
  // Both children carry the tag "G", so one check for silence covers whichever parent is being
  // tried.
  auto* onPanel = new TRecGraphic(form, &seq, "G");
  onPanel->SetParent(panel);
  onPanel->SetBounds(20, 30, 50, 20);
  form->Show();
  wintest::Pump();
  struct Case {
    const char* name;
    TWinControl* parent;
    TPoint releaseAt;
  };
  // The children have the same bounds within their parents, 20 to 70 across and 30 to 50 down. So
  // (30, 40) is over the child and (150, 40) beside it in both windows.
  const Case cases[] = {
      {"form, released over its child", form, {30, 40}},
      {"form, released over bare form", form, {150, 40}},
      {"panel, released over its child", panel, {30, 40}},
      {"panel, released over bare panel", panel, {150, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = c.parent->Handle();
    seq.OnlyMessages({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP});
    seq.Clear();
    // Bare in both parents: on the form, y 60 is above the panel, which starts at 100; on the
    // panel, it is within the height of 80. x 150 is right of either child.
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(150, 60));
    // The library's idea of the capture and the system's are checked apart, here and after the
    // release, as one could be given up without the other.
    ASSERT_EQ(Controls::CaptureControl(), c.parent);
    ASSERT_EQ(GetCapture(), h);
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(c.releaseAt.X, c.releaseAt.Y));
    SendMessageA(h, WM_LBUTTONUP, 0, PointToLParam(c.releaseAt.X, c.releaseAt.Y));
    EXPECT_EQ(Controls::CaptureControl(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    static const MsgEntry nothing[] = {{0, 0}};
    // The list holds nothing but its end mark, so any record of a child fails. The panel does
    // record its own mouse messages under "P." tags, which the tag list leaves out.
    EXPECT_TRUE(seq.Matches(nothing, "the child hears nothing", {"G"}));
    // Has nothing to do when the case passed; after a failed one it keeps a held capture from
    // spoiling the next case.
    ReleaseCapture();
  }
  seq.OnlyMessages(kFollowed);
}

// Another window takes the mouse while a windowless child holds it (a
// dialog, a menu, the program's own SetCapture): the child hears cancel mode
// and holds the mouse no more, the other window keeps the capture, and the
// parent's next press goes to the control under the mouse.
TEST_F(DispatchTest, WindowlessChildLosesTheMouseWithItsWindowsCapture) {
  auto* g = new TRecGraphic(form, &seq, "G");
  g->SetParent(form);
  g->SetBounds(20, 30, 50, 20);
  auto* other = new TRecGraphic(form, &seq, "O");
  other->SetParent(form);
  other->SetBounds(120, 30, 50, 20);
  form->Show();
  wintest::Pump();
  HWND h = form->Handle();
  // A window outside the library, with neither parent nor control object. It belongs to the same
  // thread, so SetCapture can hand the mouse to it.
  HWND thief = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(thief, nullptr);
  for (const bool released : {false, true}) {
    SCOPED_TRACE(released ? "capture released" : "capture taken");
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(25, 35));
    ASSERT_EQ(Controls::CaptureControl(), g);
    ASSERT_EQ(GetCapture(), h);
    // WM_CANCELMODE is not in kFollowed, so the filter is changed here. The clear drops the press
    // on G, which would otherwise stand first in the list.
    seq.OnlyMessages({WM_CANCELMODE, WM_LBUTTONDOWN});
    seq.Clear();
    if (released)
      ReleaseCapture();
    else
      SetCapture(thief);
    // Checked without pumping: the system tells the old window of the lost capture during
    // SetCapture or ReleaseCapture, and the child must have let go by the time the call returns.
    EXPECT_EQ(Controls::CaptureControl(), nullptr);
    EXPECT_EQ(GetCapture(), released ? nullptr : thief);
    // (125, 35) lies in the second child, which starts at 120. If G still held the mouse, this
    // press would go to G and not to O.
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(125, 35));
    static const MsgEntry expected[] = {
        {WM_CANCELMODE, 0, 0, 0, "G"}, {WM_LBUTTONDOWN, 0, 0, 0, "O"}, {0, 0}};
    EXPECT_TRUE(seq.Matches(expected, "cancel mode, then the other control", {"G", "O"}));
    // Ends the press on O and lets go of the capture, so that the second round starts like the
    // first.
    SendMessageA(h, WM_LBUTTONUP, 0, PointToLParam(125, 35));
    ReleaseCapture();
    seq.OnlyMessages(kFollowed);
  }
  // The form does not own this window, so TearDown would not remove it.
  DestroyWindow(thief);
}

TEST_F(DispatchTest, ControlListChangesAreAnnouncedToTheParent) {
  auto* panel = new TRecControl(form, &seq, "P");
  panel->SetParent(form);
  seq.Clear();
  auto* g = new TRecGraphic(form, &seq, "G");
  g->SetParent(panel);
  g->SetParent(nullptr);
  // On insertion the parent is told first, then the child takes up colour and font; on removal
  // only the parent hears. The parent has no handler for the notice, so both times it ends in
  // "P.Default".
  static const MsgEntry expected[] = {
      {CM_CONTROLLISTCHANGE, 0, 0, 0, "P.WndProc"}, {CM_CONTROLLISTCHANGE, 0, 0, 0, "P.Default"},
      {CM_PARENTCOLORCHANGED, 0, 0, 0, "G"},        {CM_COLORCHANGED, 0, 0, 0, "G"},
      {CM_PARENTFONTCHANGED, 0, 0, 0, "G"},         {CM_CONTROLLISTCHANGE, 0, 0, 0, "P.WndProc"},
      {CM_CONTROLLISTCHANGE, 0, 0, 0, "P.Default"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(expected, "insert and remove"));
}

struct Thrower {
  void Click(TObject*) { throw EConvertError("bad value"); }
};

TEST_F(DispatchTest, NoExceptionCrossesTheWindowProcedure) {
  wintest::SinkCapture sink;
  Thrower t;
  form->OnClick = System::MethodOf<&Thrower::Click>(&t);
  form->Show();
  wintest::Pump();
  HWND h = form->Handle();
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(5, 5));
  SendMessageA(h, WM_LBUTTONUP, 0, PointToLParam(5, 5));
  // Exactly one report, and a hard stop otherwise, as texts[0] is read next. The click is raised
  // by the release, so the exception starts inside a window procedure and has to be caught there.
  ASSERT_EQ(sink.texts.size(), 1u);
  // The reported text has a full stop that the thrown message did not have.
  EXPECT_EQ(sink.texts[0], "bad value.");
}

// The same path as an ordinary exception, but EAbort ends the action without any report reaching
// the sink.
TEST_F(DispatchTest, AbortIsSilent) {
  struct A {
    void Click(TObject*) { throw EAbort("quiet"); }
  } a;
  wintest::SinkCapture sink;
  form->OnClick = System::MethodOf<&A::Click>(&a);
  form->Show();
  HWND h = form->Handle();
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(5, 5));
  SendMessageA(h, WM_LBUTTONUP, 0, PointToLParam(5, 5));
  EXPECT_TRUE(sink.texts.empty());
}

TEST_F(DispatchTest, HandlesAreCreatedOnDemandParentsFirst) {
  auto* panel = new TRecControl(form, &seq, "P");
  panel->SetParent(form);
  auto* inner = new TRecControl(form, &seq, "I");
  inner->SetParent(panel);
  EXPECT_FALSE(form->HandleAllocated());
  EXPECT_FALSE(inner->HandleAllocated());
  // One request makes three windows: a child window needs its parent's handle to be created, so
  // the form comes first, then the panel, then this one.
  HWND h = inner->Handle();
  EXPECT_TRUE(form->HandleAllocated());
  EXPECT_TRUE(panel->HandleAllocated());
  EXPECT_EQ(GetParent(h), panel->Handle());
  // Destroying the window keeps the object, and the text survives.
  inner->SetText("kept");
  // The text lived in the window, so it has to be saved before the window goes. Caption() then
  // answers without a window, and the next Handle() makes a new one that is given the text again.
  inner->DestroyHandle();
  EXPECT_FALSE(inner->HandleAllocated());
  EXPECT_EQ(inner->Caption(), "kept");
  EXPECT_NE(inner->Handle(), nullptr);
  char buf[16] = {};
  GetWindowTextA(inner->Handle(), buf, sizeof buf);
  EXPECT_STREQ(buf, "kept");
}

TEST_F(DispatchTest, AlignAndAnchorsFollowTheParent) {
  auto* top = new TRecControl(form, &seq, "T");
  top->SetParent(form);
  top->SetHeight(30);
  top->SetAlign(alTop);
  auto* client = new TRecGraphic(form, &seq, "C");
  client->SetParent(form);
  client->SetAlign(alClient);
  auto* anchored = new TRecGraphic(form, &seq, "A");
  anchored->SetParent(form);
  // The client size is fixed before the anchored control is placed, since anchors keep the
  // distances to the parent's edges as they are at that time.
  form->SetClientWidth(300);
  form->SetClientHeight(200);
  // The right edge is at 290 of 300 and the bottom at 190 of 200, 10 from each side. At 400 by 260
  // that gives 400 - 10 - 40 = 350 and 260 - 10 - 40 = 210, with the size unchanged.
  anchored->SetBounds(250, 150, 40, 40);
  anchored->SetAnchors({akRight, akBottom});
  form->HandleNeeded();
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 300, 30));
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 30, 300, 170));
  form->SetClientWidth(400);
  form->SetClientHeight(260);
  EXPECT_EQ(top->Width(), 400);
  // The client control takes what the top strip leaves: 260 - 30 = 230 high, as it was 200 - 30 =
  // 170 before.
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 30, 400, 230));
  EXPECT_EQ(anchored->BoundsRect(), Bounds(350, 210, 40, 40));
}

}  // namespace
