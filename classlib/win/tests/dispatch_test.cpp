// The dispatch chain as a sequence of recorded messages: window procedure ->
// WindowProc -> WndProc -> Dispatch (handler table) -> DefaultHandler.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/tests/WinTestUtil.h"

namespace {

using Log = std::vector<std::string>;

std::string MsgName(UINT msg) {
  switch (msg) {
    case CM_TEXTCHANGED:
      return "CM_TEXTCHANGED";
    case CM_ENABLEDCHANGED:
      return "CM_ENABLEDCHANGED";
    case CM_FONTCHANGED:
      return "CM_FONTCHANGED";
    case CM_PARENTFONTCHANGED:
      return "CM_PARENTFONTCHANGED";
    case CM_COLORCHANGED:
      return "CM_COLORCHANGED";
    case CM_PARENTCOLORCHANGED:
      return "CM_PARENTCOLORCHANGED";
    case CM_MOUSEENTER:
      return "CM_MOUSEENTER";
    case CM_MOUSELEAVE:
      return "CM_MOUSELEAVE";
    case CM_VISIBLECHANGED:
      return "CM_VISIBLECHANGED";
    case CM_SHOWINGCHANGED:
      return "CM_SHOWINGCHANGED";
    case CM_CONTROLLISTCHANGE:
      return "CM_CONTROLLISTCHANGE";
    case CN_COMMAND:
      return "CN_COMMAND";
    case CN_MEASUREITEM:
      return "CN_MEASUREITEM";
    case CN_DRAWITEM:
      return "CN_DRAWITEM";
    case WM_SETTEXT:
      return "WM_SETTEXT";
    case WM_NCCREATE:
      return "WM_NCCREATE";
    case WM_CREATE:
      return "WM_CREATE";
    case WM_LBUTTONDOWN:
      return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP:
      return "WM_LBUTTONUP";
    default:
      return "";
  }
}

// Records what reaches each stage. Only the messages named above count.
class TRecControl : public TCustomControl {
  MX_CLASS(TRecControl, TCustomControl)
 public:
  TRecControl(TComponent* owner, Log* log, std::string tag)
      : TCustomControl(owner), log_(log), tag_(std::move(tag)) {}
  void WndProc(TMessage& m) override {
    Note("WndProc", m.Msg);
    TCustomControl::WndProc(m);
  }
  void DefaultHandler(TMessage& m) override {
    Note("Default", m.Msg);
    TCustomControl::DefaultHandler(m);
  }

 protected:
  void CMTextChanged(TMessage& m) {
    Note("Handler", m.Msg);
    MX_INHERITED(m);
  }
  MX_MESSAGE_MAP(MX_MSG(CM_TEXTCHANGED, CMTextChanged))

 private:
  void Note(const char* stage, UINT msg) {
    std::string n = MsgName(msg);
    if (!n.empty()) log_->push_back(tag_ + ":" + stage + ":" + n);
  }
  Log* log_;
  std::string tag_;
};

class TRecGraphic : public TGraphicControl {
  MX_CLASS(TRecGraphic, TGraphicControl)
 public:
  TRecGraphic(TComponent* owner, Log* log, std::string tag)
      : TGraphicControl(owner), log_(log), tag_(std::move(tag)) {}
  void WndProc(TMessage& m) override {
    std::string n = MsgName(m.Msg);
    if (!n.empty()) log_->push_back(tag_ + ":" + n);
    TGraphicControl::WndProc(m);
  }

 private:
  Log* log_;
  std::string tag_;
};

// A hook that records and passes on to the WindowProc it replaced.
struct Hook {
  Log* log;
  TWindowProc old;
  void Proc(TMessage& m) {
    std::string n = MsgName(m.Msg);
    if (!n.empty()) log->push_back("Hook:" + n);
    old(m);
  }
};

class DispatchTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);  // a plain TForm reads no resource
    form->SetBounds(10, 10, 300, 200);
  }
  void TearDown() override {
    System::Free(form);
    wintest::Pump();
  }
  TForm* form = nullptr;
  Log log;
};

TEST_F(DispatchTest, WindowProcReplacedAndRestoredSeesPerformFirst) {
  auto* c = new TRecControl(form, &log, "C");
  c->SetParent(form);
  log.clear();
  Hook hook{&log, c->WindowProc};
  c->WindowProc = System::MethodOf<&Hook::Proc>(&hook);
  EXPECT_FALSE(c->WindowProc == hook.old);

  c->Perform(CM_TEXTCHANGED, 0, 0);
  EXPECT_EQ(log, (Log{"Hook:CM_TEXTCHANGED", "C:WndProc:CM_TEXTCHANGED", "C:Handler:CM_TEXTCHANGED"}));

  // A message without a handler in the table ends in DefaultHandler.
  log.clear();
  c->Perform(CM_CONTROLLISTCHANGE, 0, 0);
  EXPECT_EQ(log, (Log{"Hook:CM_CONTROLLISTCHANGE", "C:WndProc:CM_CONTROLLISTCHANGE",
                      "C:Default:CM_CONTROLLISTCHANGE"}));

  c->WindowProc = hook.old;
  EXPECT_TRUE(c->WindowProc == System::MethodOf<&TControl::WndProc>(static_cast<TControl*>(c)));
  log.clear();
  c->Perform(CM_TEXTCHANGED, 0, 0);
  EXPECT_EQ(log, (Log{"C:WndProc:CM_TEXTCHANGED", "C:Handler:CM_TEXTCHANGED"}));
}

TEST_F(DispatchTest, WindowMessagesTakeTheSameRouteAsPerform) {
  auto* c = new TRecControl(form, &log, "C");
  c->SetParent(form);
  c->SetBounds(5, 5, 50, 20);
  HWND h = c->Handle();
  Hook hook{&log, c->WindowProc};
  c->WindowProc = System::MethodOf<&Hook::Proc>(&hook);
  log.clear();
  c->SetText("abc");
  // The window text goes through the window procedure, then the notice.
  EXPECT_EQ(log, (Log{"Hook:WM_SETTEXT", "C:WndProc:WM_SETTEXT", "C:Default:WM_SETTEXT",
                      "Hook:CM_TEXTCHANGED", "C:WndProc:CM_TEXTCHANGED", "C:Handler:CM_TEXTCHANGED"}));
  char buf[16] = {};
  GetWindowTextA(h, buf, sizeof buf);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(c->Caption(), "abc");
  c->WindowProc = hook.old;
}

TEST_F(DispatchTest, MessagesDuringCreationReachTheObject) {
  auto* c = new TRecControl(form, &log, "C");
  c->SetParent(form);
  log.clear();
  c->Handle();
  ASSERT_GE(log.size(), 2u);
  // The very first messages of CreateWindowEx already go through WindowProc.
  EXPECT_EQ(log[0], "C:WndProc:WM_NCCREATE");
  EXPECT_NE(std::find(log.begin(), log.end(), "C:WndProc:WM_CREATE"), log.end());
  EXPECT_EQ(Controls::FindControl(c->Handle()), c);
}

// An owner-drawn list box asks its parent for the item height while it is
// being created; the parent reflects it as CN_MEASUREITEM to the child,
// which must already be bound to its window.
class TOwnerDrawList : public TWinControl {
  MX_CLASS(TOwnerDrawList, TWinControl)
 public:
  TOwnerDrawList(TComponent* owner, Log* log) : TWinControl(owner), log_(log) {}

 protected:
  void CreateParams(TCreateParams& p) override {
    TWinControl::CreateParams(p);
    CreateSubClass(p, "LISTBOX");
    p.Style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
  }
  void CNMeasureItem(TMessage& m) {
    log_->push_back(std::string("measure:") + (HandleAllocated() ? "bound" : "unbound"));
    reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam)->itemHeight = 21;
    m.Result = 1;
  }
  MX_MESSAGE_MAP(MX_MSG(CN_MEASUREITEM, CNMeasureItem))

 private:
  Log* log_;
};

TEST_F(DispatchTest, ParentReflectsNotificationsSentDuringChildCreation) {
  auto* l = new TOwnerDrawList(form, &log);
  l->SetParent(form);
  l->SetBounds(0, 0, 100, 100);
  HWND h = l->Handle();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "measure:bound");
  EXPECT_EQ(SendMessageA(h, LB_GETITEMHEIGHT, 0, 0), 21);
}

class TRecButton : public TWinControl {
  MX_CLASS(TRecButton, TWinControl)
 public:
  TRecButton(TComponent* owner, Log* log) : TWinControl(owner), log_(log) {}

 protected:
  void CreateParams(TCreateParams& p) override {
    TWinControl::CreateParams(p);
    CreateSubClass(p, "BUTTON");
    p.Style |= BS_PUSHBUTTON;
  }
  void CNCommand(TMessage& m) { log_->push_back("CN_COMMAND:" + std::to_string(HIWORD(m.WParam))); }
  MX_MESSAGE_MAP(MX_MSG(CN_COMMAND, CNCommand))

 private:
  Log* log_;
};

TEST_F(DispatchTest, ChildNotificationsComeBackAsCN) {
  auto* b = new TRecButton(form, &log);
  b->SetParent(form);
  b->SetBounds(0, 0, 80, 25);
  form->Show();
  wintest::Pump();
  SendMessageA(b->Handle(), BM_CLICK, 0, 0);
  wintest::Pump();
  EXPECT_EQ(log, (Log{"CN_COMMAND:" + std::to_string(BN_CLICKED)}));
}

TEST_F(DispatchTest, FontAndColourChangesReachParentFontChildren) {
  auto* win = new TRecControl(form, &log, "W");
  win->SetParent(form);
  auto* gfx = new TRecGraphic(form, &log, "G");
  gfx->SetParent(form);
  auto* own = new TRecGraphic(form, &log, "O");
  own->SetParent(form);
  own->Font()->SetSize(20);  // no longer follows the parent
  log.clear();

  form->Font()->SetName("Arial");
  // Each child hears of the parent's font; followers change theirs.
  EXPECT_EQ(log, (Log{"G:CM_PARENTFONTCHANGED", "G:CM_FONTCHANGED", "O:CM_PARENTFONTCHANGED",
                      "W:WndProc:CM_PARENTFONTCHANGED", "W:WndProc:CM_FONTCHANGED"}));
  EXPECT_EQ(win->Font()->Name(), "Arial");
  EXPECT_EQ(gfx->Font()->Name(), "Arial");
  EXPECT_NE(own->Font()->Name(), "Arial");
  EXPECT_TRUE(win->ParentFont());
  EXPECT_FALSE(own->ParentFont());

  log.clear();
  form->SetColor(clYellow);
  EXPECT_EQ(gfx->Color(), clYellow);
  EXPECT_EQ(win->Color(), clYellow);
  EXPECT_NE(std::find(log.begin(), log.end(), "G:CM_PARENTCOLORCHANGED"), log.end());
}

TEST_F(DispatchTest, MouseEnterAndLeaveForWindowlessChildren) {
  auto* panel = new TRecControl(form, &log, "P");
  panel->SetParent(form);
  panel->SetBounds(0, 0, 200, 100);
  auto* a = new TRecGraphic(form, &log, "A");
  a->SetParent(panel);
  a->SetBounds(10, 10, 40, 20);
  auto* b = new TRecGraphic(form, &log, "B");
  b->SetParent(panel);
  b->SetBounds(100, 10, 40, 20);
  form->Show();
  wintest::Pump();
  HWND h = panel->Handle();
  Controls::SetMouseControl(nullptr);
  log.clear();

  SendMessageA(h, WM_MOUSEMOVE, 0, PointToLParam(15, 15));
  SendMessageA(h, WM_MOUSEMOVE, 0, PointToLParam(16, 15));  // still inside A: nothing new
  SendMessageA(h, WM_MOUSEMOVE, 0, PointToLParam(110, 15));
  SendMessageA(h, WM_MOUSEMOVE, 0, PointToLParam(80, 80));
  // The parent hears of each child's enter and leave, then of its own.
  EXPECT_EQ(log, (Log{"A:CM_MOUSEENTER", "P:WndProc:CM_MOUSEENTER", "A:CM_MOUSELEAVE",
                      "P:WndProc:CM_MOUSELEAVE", "B:CM_MOUSEENTER", "P:WndProc:CM_MOUSEENTER",
                      "B:CM_MOUSELEAVE", "P:WndProc:CM_MOUSELEAVE", "P:WndProc:CM_MOUSEENTER"}));
  Controls::SetMouseControl(nullptr);
}

TEST_F(DispatchTest, WindowlessChildGetsMouseInItsCoordinatesAndClicks) {
  struct Clicks {
    int n = 0;
    int x = -1;
    void Click(TObject*) { ++n; }
    void Down(TObject*, TMouseButton, TShiftState, Integer X, Integer) { x = X; }
  } clicks;
  auto* g = new TRecGraphic(form, &log, "G");
  g->SetParent(form);
  g->SetBounds(20, 30, 50, 20);
  g->OnClick = System::MethodOf<&Clicks::Click>(&clicks);
  g->OnMouseDown = System::MethodOf<&Clicks::Down>(&clicks);
  form->Show();
  wintest::Pump();
  HWND h = form->Handle();
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(25, 35));
  EXPECT_EQ(Controls::CaptureControl(), g);
  // Released outside: captured, but no click.
  SendMessageA(h, WM_LBUTTONUP, 0, PointToLParam(200, 150));
  EXPECT_EQ(clicks.n, 0);
  EXPECT_EQ(Controls::CaptureControl(), nullptr);
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(25, 35));
  SendMessageA(h, WM_LBUTTONUP, 0, PointToLParam(26, 36));
  EXPECT_EQ(clicks.n, 1);
  EXPECT_EQ(clicks.x, 5);
}

TEST_F(DispatchTest, ControlListChangesAreAnnouncedToTheParent) {
  auto* panel = new TRecControl(form, &log, "P");
  panel->SetParent(form);
  log.clear();
  auto* g = new TRecGraphic(form, &log, "G");
  g->SetParent(panel);
  g->SetParent(nullptr);
  EXPECT_EQ(log, (Log{"P:WndProc:CM_CONTROLLISTCHANGE", "P:Default:CM_CONTROLLISTCHANGE",
                      "G:CM_PARENTCOLORCHANGED", "G:CM_COLORCHANGED", "G:CM_PARENTFONTCHANGED",
                      "P:WndProc:CM_CONTROLLISTCHANGE", "P:Default:CM_CONTROLLISTCHANGE"}));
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
  ASSERT_EQ(sink.texts.size(), 1u);
  EXPECT_EQ(sink.texts[0], "bad value.");
}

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
  auto* panel = new TRecControl(form, &log, "P");
  panel->SetParent(form);
  auto* inner = new TRecControl(form, &log, "I");
  inner->SetParent(panel);
  EXPECT_FALSE(form->HandleAllocated());
  EXPECT_FALSE(inner->HandleAllocated());
  HWND h = inner->Handle();
  EXPECT_TRUE(form->HandleAllocated());
  EXPECT_TRUE(panel->HandleAllocated());
  EXPECT_EQ(GetParent(h), panel->Handle());
  // Destroying the window keeps the object, and the text survives.
  inner->SetText("kept");
  inner->DestroyHandle();
  EXPECT_FALSE(inner->HandleAllocated());
  EXPECT_EQ(inner->Caption(), "kept");
  EXPECT_NE(inner->Handle(), nullptr);
  char buf[16] = {};
  GetWindowTextA(inner->Handle(), buf, sizeof buf);
  EXPECT_STREQ(buf, "kept");
}

TEST_F(DispatchTest, AlignAndAnchorsFollowTheParent) {
  auto* top = new TRecControl(form, &log, "T");
  top->SetParent(form);
  top->SetHeight(30);
  top->SetAlign(alTop);
  auto* client = new TRecGraphic(form, &log, "C");
  client->SetParent(form);
  client->SetAlign(alClient);
  auto* anchored = new TRecGraphic(form, &log, "A");
  anchored->SetParent(form);
  form->SetClientWidth(300);
  form->SetClientHeight(200);
  anchored->SetBounds(250, 150, 40, 40);
  anchored->SetAnchors({akRight, akBottom});
  form->HandleNeeded();
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 300, 30));
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 30, 300, 170));
  form->SetClientWidth(400);
  form->SetClientHeight(260);
  EXPECT_EQ(top->Width(), 400);
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 30, 400, 230));
  EXPECT_EQ(anchored->BoundsRect(), Bounds(350, 210, 40, 40));
}

}  // namespace
