// Message sequences of the class library under real windows: what a form
// and its children get, in order and with their arguments, for creation,
// destruction, focus moves and every component message a property change or
// a system notice sends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "classlib/win/Controls.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "classlib/win/MessageViews.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinTestUtil.h"

namespace msgseq_test {

namespace {

using namespace wintest;

// MSGSEQ_DUMP=1 prints every recorded sequence (to write a new expectation).
void MaybeDump(const MsgSeq& seq, const char* what) {
  if (std::getenv("MSGSEQ_DUMP")) printf("--- %s\n%s", what, seq.Dump().c_str());
}

class MsgSeqTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetName("form");
    form->SetBounds(10, 10, 300, 200);
  }
  void TearDown() override {
    System::Free(form);
    Pump();
  }
  TForm* form = nullptr;
};

// A form with a windowed and a windowless child, made and freed: each
// window hears of its making before its parent goes on, and of its end
// before the object is gone.
TEST_F(MsgSeqTest, CreationAndDestructionOfAFormWithAWindowedAndAWindowlessChild) {
  auto* panel = new TPanel(form);
  panel->SetName("panel");
  panel->SetParent(form);
  panel->SetBounds(10, 10, 100, 60);
  auto* shape = new TShape(form);
  shape->SetParent(form);
  shape->SetBounds(150, 10, 40, 40);
  MsgSeq seq;
  seq.WatchControl(form, "form");
  seq.WatchControl(panel, "panel");
  seq.WatchControl(shape, "shape");
  seq.Ignore(WM_NCCALCSIZE);  // counted differently by display drivers

  form->HandleNeeded();
  panel->HandleNeeded();
  HWND panelWnd = panel->Handle();
  const int panelId = GetDlgCtrlID(panelWnd);
  MaybeDump(seq, "create");
  // The child's creation reaches the parent with the child's id and window.
  const MsgEntry create[] = {
      {WM_GETMINMAXINFO, sent, 0, 0, "form"},
      {WM_NCCREATE, sent, 0, 0, "form"},
      {WM_CREATE, sent, 0, 0, "form"},
      {WM_SETFONT, sent | lparam, 0, 0, "form"},
      {WM_SETICON, sent | optional, 0, 0, "form"},
      {WM_NCCREATE, sent, 0, 0, "panel"},
      {WM_CREATE, sent, 0, 0, "panel"},
      {WM_SIZE, sent | wparam | lparam, SIZE_RESTORED, MAKELPARAM(100, 60), "panel"},
      {WM_MOVE, sent | wparam | lparam, 0, MAKELPARAM(10, 10), "panel"},
      {WM_PARENTNOTIFY, sent | wparam | lparam, MAKEWPARAM(WM_CREATE, GetDlgCtrlID(panelWnd)),
       reinterpret_cast<LPARAM>(panelWnd), "form"},
      {WM_SETFONT, sent | lparam, 0, 0, "panel"},
      {0, 0}};
  EXPECT_TRUE(seq.Matches(create, "form and panel handles"));

  System::Free(form);
  form = nullptr;
  MaybeDump(seq, "destroy");
  // Children go first, each keeping its text for a window made again; the
  // windowless child hears nothing of windows.
  const MsgEntry destroy[] = {{WM_GETTEXTLENGTH, sent, 0, 0, "panel"},
                              {WM_GETTEXT, sent, 0, 0, "panel"},
                              {WM_PARENTNOTIFY, sent | wparam | lparam, MAKEWPARAM(WM_DESTROY, panelId),
                               reinterpret_cast<LPARAM>(panelWnd), "form"},
                              {WM_DESTROY, sent, 0, 0, "panel"},
                              {WM_NCDESTROY, sent, 0, 0, "panel"},
                              {WM_GETTEXTLENGTH, sent, 0, 0, "form"},
                              {WM_GETTEXT, sent, 0, 0, "form"},
                              {WM_DESTROY, sent, 0, 0, "form"},
                              {WM_NCDESTROY, sent, 0, 0, "form"},
                              {0, 0}};
  EXPECT_TRUE(seq.Matches(destroy, "free form"));
  EXPECT_FALSE(IsWindow(panelWnd));
}

// A shown, active form freed, with a deactivation handler that hides the
// form (as drop-down forms close themselves): the deactivation that comes
// after its OnDestroy, its children's windows already gone, reaches no
// handler; hiding the form there made the children's windows again only to
// destroy them once more.
struct TDeactivations {
  TForm* form = nullptr;
  int calls = 0;
  void Deactivate(TObject*) {
    ++calls;
    form->Hide();
  }
};

TEST_F(MsgSeqTest, AFormFreedWhileActiveHearsNoDeactivationAndMakesNoWindowAgain) {
  auto* other = Forms::Create<TForm>(nullptr);  // takes the activation
  other->SetBounds(400, 10, 200, 150);
  other->Show();
  std::vector<TPanel*> panels;
  for (int i = 0; i < 4; ++i) {
    auto* p = new TPanel(form);
    p->SetParent(form);
    p->SetBounds(10 + 70 * i, 10, 60, 60);
    panels.push_back(p);
  }
  form->Show();
  SetForegroundWindow(form->Handle());
  SetActiveWindow(form->Handle());
  Pump();
  ASSERT_EQ(GetActiveWindow(), form->Handle());
  TDeactivations log;
  log.form = form;
  form->OnDeactivate = System::MethodOf<&TDeactivations::Deactivate>(&log);
  MsgSeq seq;
  for (size_t i = 0; i < panels.size(); ++i) seq.WatchControl(panels[i], "panel" + std::to_string(i));
  seq.OnlyMessages({WM_NCCREATE, WM_DESTROY});

  System::Free(form);
  form = nullptr;
  MaybeDump(seq, "free active form");
  EXPECT_EQ(log.calls, 0);
  int destroyed = 0;
  for (const MsgRecord& r : seq.Got()) {
    EXPECT_NE(r.message, WM_NCCREATE) << r.who << " made again while freed";
    if (r.message == WM_DESTROY) ++destroyed;
  }
  EXPECT_EQ(destroyed, 4);
  System::Free(other);
}

// Focus moving from one edit to another: the window messages first, then
// our exit, enter, the broadcast to the form and the UI activation of the
// control that took the focus.
TEST_F(MsgSeqTest, FocusMovesBetweenEdits) {
  auto* a = new TEdit(form);
  a->SetName("a");
  a->SetParent(form);
  a->SetBounds(0, 0, 80, 20);
  auto* b = new TEdit(form);
  b->SetName("b");
  b->SetParent(form);
  b->SetBounds(0, 40, 80, 20);
  form->Show();
  Pump();
  a->SetFocus();
  Pump();
  MsgSeq seq;
  seq.WatchControl(form, "form");
  seq.WatchControl(a, "a");
  seq.WatchControl(b, "b");
  seq.Ignore(WM_PAINT);
  seq.Ignore(WM_ERASEBKGND);
  seq.Ignore(WM_NCPAINT);
  seq.Ignore(WM_CTLCOLOREDIT);
  seq.Ignore(CN_CTLCOLOREDIT);
  seq.Ignore(WM_GETTEXTLENGTH);
  seq.Ignore(WM_GETTEXT);

  b->SetFocus();
  Pump();
  MaybeDump(seq, "focus a->b");
  // The edit's notices come back to it as CN_COMMAND; our focus messages
  // follow the new control's WM_SETFOCUS, the cancel mode and the focus
  // notice naming the control that took it (to the form, then down the tree).
  const auto B = reinterpret_cast<LPARAM>(b);
  const MsgEntry moves[] = {
      {WM_KILLFOCUS, sent | wparam, reinterpret_cast<WPARAM>(b->Handle()), 0, "a"},
      {WM_COMMAND, sent | wparam, MAKEWPARAM(GetDlgCtrlID(a->Handle()), EN_KILLFOCUS), 0, "form"},
      {CN_COMMAND, perform | wparam | defwinproc, MAKEWPARAM(GetDlgCtrlID(a->Handle()), EN_KILLFOCUS), 0,
       "a"},
      {WM_SETFOCUS, sent | wparam, reinterpret_cast<WPARAM>(a->Handle()), 0, "b"},
      {CM_CANCELMODE, perform | lparam, 0, B, "a"},
      {CM_EXIT, perform, 0, 0, "a"},
      {CM_ENTER, perform | defwinproc, 0, 0, "b"},
      {EM_SETSEL, sent | optional, 0, 0, "b"},
      {CM_FOCUSCHANGED, perform | lparam, 0, B, "form"},
      {CM_FOCUSCHANGED, perform | lparam, 0, B, "a"},
      {CM_FOCUSCHANGED, perform | lparam | defwinproc, 0, B, "b"},
      {WM_COMMAND, sent | wparam, MAKEWPARAM(GetDlgCtrlID(b->Handle()), EN_SETFOCUS), 0, "form"},
      {CN_COMMAND, perform | wparam | defwinproc, MAKEWPARAM(GetDlgCtrlID(b->Handle()), EN_SETFOCUS), 0, "b"},
      {CM_UIACTIVATE, perform, 0, 0, "b"},
      {0, 0}};
  EXPECT_TRUE(seq.Matches(moves, "a -> b"));
  EXPECT_EQ(form->ActiveControl(), b);
}

// Each action and the component messages it sends to the control and its
// children, in order and with their arguments.
TEST_F(MsgSeqTest, EachActionSendsItsComponentMessages) {
  auto* panel = new TPanel(form);
  panel->SetName("panel");
  panel->SetParent(form);
  panel->SetBounds(10, 10, 200, 120);
  auto* label = new TLabel(form);
  label->SetName("label");
  label->SetParent(panel);
  label->SetBounds(5, 5, 50, 15);
  auto* button = new TButton(form);
  button->SetName("button");
  button->SetParent(panel);
  button->SetBounds(5, 30, 80, 25);
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption("&File");
  menu->Items()->Add(file);
  form->SetMenu(menu);
  form->Show();
  Pump();
  button->SetFocus();
  Pump();

  MsgSeq seq;
  seq.OnlyRange(CM_BASE, CN_BASE + 0x3FF);
  for (TControl* c : std::initializer_list<TControl*>{form, panel, label, button})
    seq.WatchControl(c, c->Name());
  static const char* const kIni = "intl";

  struct Case {
    const char* what;
    std::function<void()> action;
    std::vector<MsgEntry> expected;
  };
  const Case cases[] = {
      {"font",
       [&] { panel->Font()->SetSize(14); },
       {{CM_FONTCHANGED, perform | wparam | lparam, 0, 0, "panel"},
        {CM_PARENTFONTCHANGED, perform | wparam | lparam, 0, 0, "label"},
        {CM_FONTCHANGED, perform | defwinproc, 0, 0, "label"},
        {CM_PARENTFONTCHANGED, perform | wparam | lparam, 0, 0, "button"},
        {CM_FONTCHANGED, perform | defwinproc, 0, 0, "button"}}},
      {"colour",
       [&] { panel->SetColor(clRed); },
       {{CM_COLORCHANGED, perform | wparam | lparam, 0, 0, "panel"},
        {CM_PARENTCOLORCHANGED, perform | wparam | lparam, 0, 0, "label"},
        {CM_COLORCHANGED, perform | defwinproc, 0, 0, "label"},
        // A button has a colour of its own.
        {CM_PARENTCOLORCHANGED, perform | wparam | lparam, 0, 0, "button"}}},
      {"ctl3d",
       [&] { panel->SetCtl3D(false); },
       {{CM_CTL3DCHANGED, perform | wparam | lparam, 0, 0, "panel"},
        {CM_PARENTCTL3DCHANGED, perform | wparam | lparam, 0, 0, "label"},
        {CM_PARENTCTL3DCHANGED, perform | wparam | lparam, 0, 0, "button"},
        {CM_CTL3DCHANGED, perform | defwinproc, 0, 0, "button"}}},
      {"bidi",
       [&] { panel->SetBiDiMode(bdRightToLeftReadingOnly); },
       {{CM_BIDIMODECHANGED, perform | wparam | lparam, 0, 0, "panel"},
        {CM_PARENTBIDIMODECHANGED, perform, 0, 0, "label"},
        {CM_BIDIMODECHANGED, perform | defwinproc, 0, 0, "label"},
        {CM_PARENTBIDIMODECHANGED, perform, 0, 0, "button"},
        {CM_BIDIMODECHANGED, perform | defwinproc, 0, 0, "button"}}},
      {"disable",
       [&] { label->SetEnabled(false); },
       {{CM_ENABLEDCHANGED, perform | wparam | lparam, 0, 0, "label"}}},
      {"cancel mode",
       [&] {
         SendMessageA(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(150, 80));
         SendMessageA(panel->Handle(), WM_LBUTTONUP, 0, PointToLParam(150, 80));
       },
       {{CM_CANCELMODE, perform | wparam | lparam, 0, reinterpret_cast<LPARAM>(panel), "button"}}},
      {"ui activate",
       [&] { form->SetFocus(); },
       {{CM_UIACTIVATE, perform | wparam | lparam, 0, 0, "button"}}},
      {"hide",
       [&] { panel->SetVisible(false); },
       // The button keeps its own showing state; its window goes with the
       // panel's.
       {{CM_VISIBLECHANGED, perform | wparam | lparam, 0, 0, "panel"},
        {CM_SHOWINGCHANGED, perform | defwinproc, 0, 0, "panel"}}},
      {"show",
       [&] { panel->SetVisible(true); },
       {{CM_VISIBLECHANGED, perform | wparam | lparam, 1, 0, "panel"},
        {CM_SHOWINGCHANGED, perform | defwinproc, 0, 0, "panel"}}},
      // The menu has no object to perform on: it sends through the form's window.
      {"menu", [&] { file->SetCaption("&Data"); }, {{CM_MENUCHANGED, sent | wparam | lparam, 0, 0, "form"}}},
      {"system colours",
       [&] { SendMessageA(form->Handle(), WM_SYSCOLORCHANGE, 0, 0); },
       {{CM_SYSCOLORCHANGE, perform | defwinproc, 0, 0, "form"},
        {CM_SYSCOLORCHANGE, perform, 0, 0, "panel"},
        {CM_SYSCOLORCHANGE, perform, 0, 0, "label"},
        {CM_SYSCOLORCHANGE, perform, 0, 0, "button"}}},
      {"settings",
       [&] { SendMessageA(form->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(kIni)); },
       {{CM_WININICHANGE, perform | wparam | lparam | defwinproc, 0, reinterpret_cast<LPARAM>(kIni), "form"},
        {CM_WININICHANGE, perform | wparam | lparam, 0, reinterpret_cast<LPARAM>(kIni), "panel"},
        {CM_WININICHANGE, perform | wparam | lparam, 0, reinterpret_cast<LPARAM>(kIni), "label"},
        {CM_WININICHANGE, perform | wparam | lparam, 0, reinterpret_cast<LPARAM>(kIni), "button"}}},
      {"dialog char",
       [&] {
         button->SetFocus();
         Pump();
         seq.Clear();
         PostMessageA(button->Handle(), WM_CHAR, 'q', 0x100001);
         Pump();
       },
       // A button wants no characters: the form offers it to every control.
       {{CN_CHAR, perform | wparam, 'q', 0, "button"},
        {CM_DIALOGCHAR, perform | wparam | lparam, 'q', 0x100001, "form"},
        {CM_DIALOGCHAR, perform | wparam | lparam, 'q', 0x100001, "panel"},
        {CM_DIALOGCHAR, perform | wparam | lparam, 'q', 0x100001, "label"},
        {CM_DIALOGCHAR, perform | wparam | lparam | defwinproc, 'q', 0x100001, "button"},
        {CN_CTLCOLORBTN, perform | optional, 0, 0, "button"}}},
  };
  for (const Case& k : cases) {
    seq.Clear();
    k.action();
    MaybeDump(seq, k.what);
    std::vector<MsgEntry> expected = k.expected;
    expected.push_back({0, 0});
    EXPECT_TRUE(seq.Matches(expected.data(), k.what));
  }
  // Followers took the new values; the font came through, not a copy of
  // the old one.
  EXPECT_EQ(label->Font()->Size(), 14);
  EXPECT_EQ(label->Color(), clRed);
  EXPECT_FALSE(button->Ctl3D());
  EXPECT_TRUE(button->ParentCtl3D());
  EXPECT_EQ(label->BiDiMode(), bdRightToLeftReadingOnly);
}

// The wheel's key flags reach CM_MOUSEWHEEL as shift-state bits.
TEST_F(MsgSeqTest, MouseWheelCarriesTheShiftState) {
  auto* e = new TEdit(form);
  e->SetParent(form);
  form->Show();
  Pump();
  MsgSeq seq;
  seq.OnlyRange(CM_MOUSEWHEEL, CM_MOUSEWHEEL);
  seq.WatchControl(e, "edit");
  seq.WatchControl(form, "form");
  SendMessageA(e->Handle(), WM_MOUSEWHEEL,
               MAKEWPARAM(MK_CONTROL | MK_SHIFT | MK_LBUTTON, static_cast<WORD>(-120)),
               PointToLParam(30, 40));
  // The edit, the form from the edit, and the form once more from the
  // edit's own wheel handling passing it to its parent.
  ASSERT_EQ(seq.Got().size(), 3u) << seq.Dump();
  for (const MsgRecord& r : seq.Got()) {
    TMessage m{r.message, r.wParam, r.lParam, 0};
    TCMMouseWheel w(m);
    EXPECT_EQ(w.ShiftState(), (TShiftState{ssShift, ssCtrl, ssLeft})) << r.who;
    EXPECT_EQ(w.WheelDelta(), -120);
    EXPECT_EQ(w.Pos(), (TPoint{30, 40}));
  }
}

// The application's BiDiMode reaches forms that follow it, their controls
// and their menus; on a Middle East system the menu's items are right to
// left.
TEST_F(MsgSeqTest, ApplicationBiDiModeReachesFormsControlsAndMenus) {
  bool savedME = Controls::SysLocaleMiddleEast();
  Controls::SetSysLocaleMiddleEast(true);
  auto* e = new TEdit(form);
  e->SetParent(form);
  auto* menu = new TMainMenu(form);
  auto* item = new TMenuItem(form);
  item->SetCaption("&File");
  menu->Items()->Add(item);
  form->SetMenu(menu);
  form->HandleNeeded();
  MsgSeq seq;
  seq.OnlyRange(CM_BASE, CM_BASE + 0xFF);
  seq.WatchControl(form, "form");
  seq.WatchControl(e, "edit");
  seq.Ignore(CM_SHOWINGCHANGED);  // the windows are made again for the new reading order
  seq.Ignore(CM_CONTROLLISTCHANGE);

  Forms::Application->SetBiDiMode(bdRightToLeft);
  static const MsgEntry toRtl[] = {{CM_PARENTBIDIMODECHANGED, perform, 0, 0, "form"},
                                   {CM_BIDIMODECHANGED, perform | defwinproc, 0, 0, "form"},
                                   {CM_PARENTBIDIMODECHANGED, perform, 0, 0, "edit"},
                                   {CM_BIDIMODECHANGED, perform | defwinproc, 0, 0, "edit"},
                                   {CM_MENUCHANGED, sent | optional, 0, 0, "form"},
                                   {0, 0}};
  MaybeDump(seq, "application bidi");
  EXPECT_TRUE(seq.Matches(toRtl, "application right to left"));
  EXPECT_EQ(form->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(e->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(menu->BiDiMode(), bdRightToLeft);
  MENUITEMINFOA mi{};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_FTYPE;
  ASSERT_TRUE(GetMenuItemInfoA(menu->Handle(), 0, TRUE, &mi));
  EXPECT_EQ(mi.fType & (MFT_RIGHTORDER | MFT_RIGHTJUSTIFY),
            static_cast<UINT>(MFT_RIGHTORDER | MFT_RIGHTJUSTIFY));

  // A menu with a mode of its own keeps it.
  menu->SetBiDiMode(bdLeftToRight);
  Forms::Application->SetBiDiMode(bdLeftToRight);
  Forms::Application->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(menu->BiDiMode(), bdLeftToRight);
  ASSERT_TRUE(GetMenuItemInfoA(menu->Handle(), 0, TRUE, &mi));
  EXPECT_EQ(mi.fType & (MFT_RIGHTORDER | MFT_RIGHTJUSTIFY), 0u);

  Forms::Application->SetBiDiMode(bdLeftToRight);
  Controls::SetSysLocaleMiddleEast(savedME);
}

// A window the library did not make, watched through a link: the thread's
// CBT events come in line with its messages, and the recorder leaves no
// record behind, even when somebody subclassed the window after it.
LRESULT CALLBACK Forwarder(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto prev = reinterpret_cast<WNDPROC>(GetPropA(w, "mx.prev"));
  return CallWindowProcA(prev, w, msg, wp, lp);
}

TEST_F(MsgSeqTest, ForeignWindowsHooksAndNoRecordLeftBehind) {
  const size_t recordsBefore = Controls::WindowRecordCount();
  HWND w = nullptr;
  {
    MsgSeq seq;
    seq.WatchHooks(true);
    seq.WatchCreatedWindows(true);
    seq.OnlyMessages({WM_NCCREATE, WM_CREATE, WM_SETTEXT});
    w = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    SetWindowTextA(w, "x");
    static const MsgEntry created[] = {{HCBT_CREATEWND, hook, 0, 0, nullptr},
                                       {WM_NCCREATE, sent, 0, 0, nullptr},
                                       {WM_CREATE, sent, 0, 0, nullptr},
                                       {WM_SETTEXT, sent, 0, 0, nullptr},
                                       {0, 0}};
    EXPECT_TRUE(seq.Matches(created, "created"));
    // Somebody else's procedure goes on top of the recorder's link.
    SetPropA(
        w, "mx.prev",
        reinterpret_cast<HANDLE>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Forwarder))));
  }
  // The link below forwards only; the window works and its record goes with it.
  SetWindowTextA(w, "after");
  EXPECT_EQ(WindowText(w), "after");
  DestroyWindow(w);
  EXPECT_EQ(Controls::WindowRecordCount(), recordsBefore);
}

// What a window gets while it paints is marked so: BeginPaint's erase comes
// inside WM_PAINT.
TEST_F(MsgSeqTest, EraseInsidePaintIsMarked) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(10, 10, 100, 60);
  form->Show();
  Pump();
  MsgSeq seq;
  seq.OnlyMessages({WM_PAINT, WM_ERASEBKGND});
  seq.WatchControl(panel, "panel");
  InvalidateRect(panel->Handle(), nullptr, TRUE);
  UpdateWindow(panel->Handle());
  static const MsgEntry expected[] = {
      {WM_PAINT, sent | posted, 0, 0, "panel"}, {WM_ERASEBKGND, sent | beginpaint, 0, 0, "panel"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(expected, "paint"));
}

}  // namespace

}  // namespace msgseq_test
