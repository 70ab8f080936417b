// MDI frames and children over the system MDICLIENT: the messages between
// frame, client and children, the Window menu, menu merging, the maximised
// child's menu-bar items, arranging, closing and freeing children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/GdiCount.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

std::string MenuText(HMENU m, int pos) {
  char buf[128] = {};
  GetMenuStringA(m, static_cast<UINT>(pos), buf, sizeof buf, MF_BYPOSITION);
  return buf;
}

// The texts of a menu's items ("-" for a separator, "<popup>" for a bitmap
// popup such as a maximised child's system menu).
std::vector<std::string> MenuTexts(HMENU m) {
  std::vector<std::string> r;
  for (int i = 0; i < GetMenuItemCount(m); ++i) {
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE | MIIM_ID;
    GetMenuItemInfoA(m, static_cast<UINT>(i), TRUE, &mi);
    if (mi.fType & MFT_SEPARATOR)
      r.push_back("-");
    else if (mi.fType & MFT_BITMAP)
      r.push_back("<" + std::to_string(mi.wID) + ">");
    else
      r.push_back(MenuText(m, i));
  }
  return r;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : "|") + x;
  return s;
}

struct Events {
  std::string log;
  void Activate(TObject* s) { log += "+" + static_cast<TCustomForm*>(s)->Caption(); }
  void Deactivate(TObject* s) { log += "-" + static_cast<TCustomForm*>(s)->Caption(); }
  void Destroy(TObject* s) { log += "~" + static_cast<TCustomForm*>(s)->Caption(); }
};

class MDITest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Forms::Application->MainForm(), nullptr);
    Forms::Application->CreateForm(frame);
    ASSERT_EQ(Forms::Application->MainForm(), frame);
    frame->SetCaption("Frame");
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(30, 30, 600, 450);
    menu = new TMainMenu(frame);
    file = Item(menu->Items(), "&File", 0);
    Item(file, "&New", 0);
    window = Item(menu->Items(), "&Window", 9);
    Item(window, "&Cascade", 0);
    Item(window, "&Tile", 0);
    frame->SetMenu(menu);
    frame->SetWindowMenu(window);
    frame->Show();
    wintest::Pump();
    ASSERT_NE(frame->ClientHandle(), nullptr);
  }
  void TearDown() override {
    // The children first: their handlers are this fixture's.
    while (frame->MDIChildCount() > 0) System::Free(frame->MDIChildren(0));
    System::Free(frame);
    wintest::Pump();
    EXPECT_EQ(Forms::Application->MainForm(), nullptr);
  }
  static TMenuItem* Item(TMenuItem* parent, const char* caption, Byte group) {
    auto* i = new TMenuItem(parent->Owner() ? parent->Owner() : nullptr);
    i->SetCaption(caption);
    i->SetGroupIndex(group);
    parent->Add(i);
    return i;
  }
  TForm* Child(const char* caption) {
    auto* c = new TForm(Forms::Application, 1);
    c->AfterConstruction();
    c->SetCaption(caption);
    c->SetBounds(0, 0, 200, 150);
    c->OnActivate = System::MethodOf<&Events::Activate>(&events);
    c->OnDeactivate = System::MethodOf<&Events::Deactivate>(&events);
    c->OnDestroy = System::MethodOf<&Events::Destroy>(&events);
    c->SetFormStyle(fsMDIChild);
    wintest::Pump();
    return c;
  }
  std::string WindowMenu() { return Join(MenuTexts(window->Handle())); }
  std::string Bar() { return Join(MenuTexts(GetMenu(frame->Handle()))); }
  std::string Order() {
    std::string s;
    for (Integer i = 0; i < frame->MDIChildCount(); ++i) s += frame->MDIChildren(i)->Caption() + " ";
    return s;
  }
  TForm* frame = nullptr;
  TMainMenu* menu = nullptr;
  TMenuItem* file = nullptr;
  TMenuItem* window = nullptr;
  Events events;
};

const char* MdiName(UINT m) {
  switch (m) {
    case WM_MDICREATE:
      return "MDICREATE";
    case WM_MDIDESTROY:
      return "MDIDESTROY";
    case WM_MDIACTIVATE:
      return "MDIACTIVATE";
    case WM_MDIRESTORE:
      return "MDIRESTORE";
    case WM_MDINEXT:
      return "MDINEXT";
    case WM_MDIMAXIMIZE:
      return "MDIMAXIMIZE";
    case WM_MDITILE:
      return "MDITILE";
    case WM_MDICASCADE:
      return "MDICASCADE";
    case WM_MDIICONARRANGE:
      return "MDIICONARRANGE";
    case WM_MDIGETACTIVE:
      return "MDIGETACTIVE";
    case WM_MDISETMENU:
      return "MDISETMENU";
    case WM_MDIREFRESHMENU:
      return "MDIREFRESHMENU";
    case WM_CHILDACTIVATE:
      return "CHILDACTIVATE";
    case CM_MENUCHANGED:
      return "CM_MENUCHANGED";
    default:
      return nullptr;
  }
}

// The MDI messages of the watched windows, in order; the client's
// WM_MDIGETACTIVE queries are left out (the library asks freely).
std::string Mdi(wintest::MsgSeq& seq) {
  std::string s;
  for (const auto& r : seq.Got())
    if (const char* n = MdiName(r.message); n && r.message != WM_MDIGETACTIVE)
      s += (s.empty() ? "" : " ") + r.who + ":" + n;
  seq.Clear();
  return s;
}

TEST_F(MDITest, ChildrenLiveInTheRealClientAndAreListedInTheWindowMenu) {
  char cls[32] = {};
  GetClassNameA(frame->ClientHandle(), cls, sizeof cls);
  EXPECT_STREQ(cls, "MDIClient");
  EXPECT_EQ(frame->MDIChildCount(), 0);
  EXPECT_EQ(frame->ActiveMDIChild(), nullptr);
  EXPECT_EQ(WindowMenu(), "&Cascade|&Tile");

  wintest::MsgSeq seq;
  seq.WatchWindow(frame->ClientHandle(), "client");
  seq.WatchControl(frame, "frame");
  TForm* c1 = Child("Doc1");
  EXPECT_EQ(c1->Position(), poDefault);  // made a child at run time: the system places it
  EXPECT_EQ(Mdi(seq), "client:MDIACTIVATE client:MDIREFRESHMENU");
  EXPECT_EQ(events.log, "+Doc1");
  TForm* c2 = Child("Doc2");
  TForm* c3 = Child("Doc3");
  EXPECT_EQ(events.log, "+Doc1-Doc1+Doc2-Doc2+Doc3");
  events.log.clear();
  seq.Clear();
  EXPECT_EQ(GetParent(c1->Handle()), frame->ClientHandle());
  EXPECT_TRUE(GetWindowLongPtrA(c1->Handle(), GWL_EXSTYLE) & WS_EX_MDICHILD);
  EXPECT_EQ(frame->MDIChildCount(), 3);
  EXPECT_EQ(frame->ActiveMDIChild(), c3);
  EXPECT_EQ(Forms::Screen->ActiveForm(), c3);
  EXPECT_EQ(Order(), "Doc3 Doc2 Doc1 ");
  EXPECT_EQ(WindowMenu(), "&Cascade|&Tile|-|&1 Doc1|&2 Doc2|&3 Doc3");
  EXPECT_EQ(Bar(), "&File|&Window");

  // Activation: the client tells the old and the new child.
  seq.WatchControl(c1, "c1");
  seq.WatchControl(c3, "c3");
  c1->BringToFront();
  wintest::Pump();
  EXPECT_EQ(Mdi(seq), "c1:CHILDACTIVATE c3:MDIACTIVATE c1:MDIACTIVATE");
  EXPECT_EQ(events.log, "-Doc3+Doc1");
  events.log.clear();
  EXPECT_EQ(frame->ActiveMDIChild(), c1);
  EXPECT_EQ(Order(), "Doc1 Doc3 Doc2 ");
  // The frame's Window-menu command for the second child activates it.
  SendMessageA(frame->Handle(), WM_COMMAND, 0xFF01, 0);
  EXPECT_EQ(frame->ActiveMDIChild(), c2);
  EXPECT_EQ(events.log, "-Doc1+Doc2");
  events.log.clear();
  frame->Next();
  EXPECT_NE(frame->ActiveMDIChild(), c2);
  frame->Previous();
  EXPECT_EQ(frame->ActiveMDIChild(), c2);
  c1->BringToFront();
  wintest::Pump();
  seq.Clear();
  events.log.clear();

  // Maximised: the child's system menu and its buttons join the menu line.
  c1->SetWindowState(wsMaximized);
  wintest::Pump();
  EXPECT_TRUE(IsZoomed(c1->Handle()));
  HMENU bar = GetMenu(frame->Handle());
  ASSERT_EQ(GetMenuItemCount(bar), 6);
  EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(c1->Handle(), FALSE));
  EXPECT_EQ(GetMenuItemID(bar, 3), static_cast<UINT>(SC_MINIMIZE));
  EXPECT_EQ(GetMenuItemID(bar, 4), static_cast<UINT>(SC_RESTORE));
  EXPECT_EQ(GetMenuItemID(bar, 5), static_cast<UINT>(SC_CLOSE));
  EXPECT_EQ(MenuText(bar, 1), "&File");
  c1->SetWindowState(wsNormal);
  wintest::Pump();
  EXPECT_EQ(Bar(), "&File|&Window");
  seq.Clear();

  // Cascade: the client piles the children up from the bottom of the
  // z-order, which is MDIChildren's order backwards.
  frame->Cascade();
  EXPECT_EQ(Mdi(seq), "client:MDICASCADE");
  EXPECT_EQ(Order(), "Doc1 Doc2 Doc3 ");
  EXPECT_GT(c1->Top(), c2->Top());
  EXPECT_GT(c2->Top(), c3->Top());
  EXPECT_GT(c1->Left(), c2->Left());
  frame->SetTileMode(tbVertical);
  frame->Tile();
  EXPECT_EQ(Mdi(seq), "client:MDITILE");
  EXPECT_EQ(c1->Top(), c2->Top());

  // Closing the active child frees it; the next one takes over.
  seq.Unwatch(c1);
  seq.WatchControl(c2, "c2");
  events.log.clear();
  c1->Close();
  wintest::Pump();
  EXPECT_EQ(Mdi(seq), "client:MDIDESTROY c2:CHILDACTIVATE c2:MDIACTIVATE client:MDIREFRESHMENU");
  EXPECT_EQ(events.log, "~Doc1+Doc2");
  EXPECT_EQ(frame->MDIChildCount(), 2);
  EXPECT_EQ(frame->ActiveMDIChild(), c2);
  EXPECT_EQ(Order(), "Doc2 Doc3 ");
  EXPECT_EQ(WindowMenu(), "&Cascade|&Tile|-|&1 Doc2|&2 Doc3");
  // An MDI child cannot hide.
  EXPECT_THROW(c2->Hide(), EInvalidOperation);
}

struct Clicks {
  std::string log;
  void Click(TObject* s) { log += static_cast<TMenuItem*>(s)->Caption() + ";"; }
};

TEST_F(MDITest, TheActiveChildsMenuMergesByGroupIndex) {
  TForm* c1 = Child("Doc1");
  auto* cm = new TMainMenu(c1);
  TMenuItem* cfile = Item(cm->Items(), "&Datei", 0);
  TMenuItem* open = Item(cfile, "&Open", 0);
  Item(cm->Items(), "&Edit", 1);
  Clicks clicks;
  open->OnClick = System::MethodOf<&Clicks::Click>(&clicks);
  c1->SetMenu(cm);
  EXPECT_EQ(Bar(), "&Datei|&Edit|&Window");
  EXPECT_EQ(menu->Merged(), cm);

  // Its commands reach the child's items through the frame.
  SendMessageA(frame->Handle(), WM_COMMAND, open->Command(), 0);
  EXPECT_EQ(clicks.log, "&Open;");

  wintest::MsgSeq seq;
  seq.WatchWindow(frame->ClientHandle(), "client");
  seq.WatchControl(frame, "frame");
  ASSERT_FALSE(IsZoomed(c1->Handle()));
  TForm* c2 = Child("Doc2");  // no menu: the frame's own again
  ASSERT_FALSE(IsZoomed(c2->Handle()));
  EXPECT_EQ(Bar(), "&File|&Window");
  // The bar changes in place: the client only lists the children again.
  EXPECT_EQ(Mdi(seq), "client:MDIACTIVATE frame:CM_MENUCHANGED client:MDIREFRESHMENU client:MDIREFRESHMENU");
  c1->BringToFront();
  wintest::Pump();
  EXPECT_EQ(Bar(), "&Datei|&Edit|&Window");

  // Maximised and merged; a change of the child's menu keeps the child's
  // system menu and buttons in the line.
  c1->SetWindowState(wsMaximized);
  wintest::Pump();
  EXPECT_EQ(Join(MenuTexts(GetMenu(frame->Handle()))).substr(0, 1), "<");
  cfile->SetCaption("&Akte");
  HMENU bar = GetMenu(frame->Handle());
  ASSERT_EQ(GetMenuItemCount(bar), 7);
  EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(c1->Handle(), FALSE));
  EXPECT_EQ(MenuText(bar, 1), "&Akte");
  EXPECT_EQ(GetMenuItemID(bar, 6), static_cast<UINT>(SC_CLOSE));
  EXPECT_EQ(WindowMenu(), "&Cascade|&Tile|-|&1 Doc1|&2 Doc2");

  // A new child beside a maximised one comes maximised.
  TForm* c3 = Child("Doc3");
  EXPECT_TRUE(IsZoomed(c3->Handle()));
  EXPECT_EQ(Bar().substr(0, 1), "<");
  EXPECT_NE(Bar().find("&File"), std::string::npos);
  System::Free(c3);
  wintest::Pump();

  // The merged child goes: its items leave the line with it.
  c1->BringToFront();
  wintest::Pump();
  System::Free(c1);
  wintest::Pump();
  EXPECT_EQ(menu->Merged(), nullptr);
  // The next child takes over maximised, with its own system menu.
  EXPECT_EQ(frame->ActiveMDIChild(), c2);
  EXPECT_TRUE(IsZoomed(c2->Handle()));
  bar = GetMenu(frame->Handle());
  ASSERT_EQ(GetMenuItemCount(bar), 6);
  EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(c2->Handle(), FALSE));
  EXPECT_EQ(MenuText(bar, 1), "&File");
  EXPECT_EQ(MenuText(bar, 2), "&Window");
  SendMessageA(frame->Handle(), WM_COMMAND, open->Command(), 0);  // a stale id does nothing
  EXPECT_EQ(frame->ActiveMDIChild(), c2);
  System::Free(c2);
  wintest::Pump();
  EXPECT_EQ(frame->ActiveMDIChild(), nullptr);
  EXPECT_EQ(Bar(), "&File|&Window");
  EXPECT_EQ(WindowMenu(), "&Cascade|&Tile");
}

struct Freer {
  TForm* victim = nullptr;
  TWindowProc old;
  bool endMenu = false;
  // Frees the child from inside its own window procedure.
  void Proc(TMessage& M) {
    TForm* v = victim;
    old(M);
    if (M.Msg == WM_WINDOWPOSCHANGED && v) {
      victim = nullptr;
      System::Free(v);
    }
  }
  void Tick(TObject*) {
    if (victim) {
      System::Free(victim);
      victim = nullptr;
    }
    if (endMenu) EndMenu();
  }
};

TEST_F(MDITest, AChildFreedWhileActiveInCascadeOrUnderAnOpenMenuLeavesNothingStale) {
  TForm* c1 = Child("Doc1");
  TForm* c2 = Child("Doc2");
  TForm* c3 = Child("Doc3");
  // Freed while active.
  ASSERT_EQ(frame->ActiveMDIChild(), c3);
  System::Free(c3);
  wintest::Pump();
  EXPECT_EQ(frame->ActiveMDIChild(), c2);
  EXPECT_EQ(WindowMenu(), "&Cascade|&Tile|-|&1 Doc1|&2 Doc2");

  // Freed by its own OnResize while the client cascades.
  Freer freer;
  freer.victim = c1;
  freer.old = c1->WindowProc;
  c1->WindowProc = System::MethodOf<&Freer::Proc>(&freer);
  frame->Cascade();
  wintest::Pump();
  EXPECT_EQ(freer.victim, nullptr);
  EXPECT_EQ(frame->MDIChildCount(), 1);
  EXPECT_EQ(frame->MDIChildren(0), c2);
  EXPECT_EQ(WindowMenu(), "&Cascade|&Tile|-|&1 Doc2");

  // Freed by a timer while the Window menu is open.
  TForm* c4 = Child("Doc4");
  EXPECT_EQ(WindowMenu(), "&Cascade|&Tile|-|&1 Doc2|&2 Doc4");
  freer.victim = c4;
  freer.endMenu = true;
  auto* timer = new TTimer(frame);
  timer->SetInterval(20);
  timer->SetOnTimer(System::MethodOf<&Freer::Tick>(&freer));
  TrackPopupMenu(window->Handle(), TPM_RETURNCMD, 100, 100, 0, frame->Handle(), nullptr);
  System::Free(timer);
  wintest::Pump();
  EXPECT_EQ(freer.victim, nullptr);
  EXPECT_EQ(frame->ActiveMDIChild(), c2);
  EXPECT_EQ(frame->MDIChildCount(), 1);
  EXPECT_EQ(WindowMenu(), "&Cascade|&Tile|-|&1 Doc2");
}

// The bar taken off the frame (set to none, or its menu freed) while a child
// is maximised: the child's system menu and buttons come off it first, and
// once the child goes nothing the client made for the bar is left.
TEST_F(MDITest, BarTakenOffUnderAMaximisedChildLeavesNothing) {
  for (const bool freed : {false, true}) {
    SCOPED_TRACE(freed ? "the bar's menu freed" : "the bar set to none");
    TMainMenu* bar = menu;
    if (freed) {
      bar = new TMainMenu(frame);
      Item(bar->Items(), "&Doc", 0);
      frame->SetMenu(bar);
    }
    // A child maximised and freed first: what the first time caches is no
    // leak.
    TForm* c = Child("Doc");
    c->SetWindowState(wsMaximized);
    wintest::Pump();
    System::Free(c);
    wintest::Pump();
    const size_t gdi = wintest::ProcessGdiObjects();
    c = Child("Doc");
    c->SetWindowState(wsMaximized);
    wintest::Pump();
    const HMENU sys = GetSystemMenu(c->Handle(), FALSE);
    ASSERT_EQ(GetSubMenu(GetMenu(frame->Handle()), 0), sys);
    if (freed)
      System::Free(bar);
    else
      frame->SetMenu(nullptr);
    EXPECT_EQ(GetMenu(frame->Handle()), nullptr);
    System::Free(c);
    wintest::Pump();
    EXPECT_EQ(wintest::ProcessGdiObjects(), gdi);
    if (!freed) frame->SetMenu(menu);
  }
}

TEST(MDIWithoutFrame, AChildNeedsAnMDIMainForm) {
  auto* c = new TForm(nullptr, 1);
  c->AfterConstruction();
  EXPECT_THROW(c->SetFormStyle(fsMDIChild), EInvalidOperation);
  System::Free(c);
}

}  // namespace

namespace {

TEST(MDIFrameGone, ChildrenOutlivingTheirFrameAreFreedCleanly) {
  TForm* frame = nullptr;
  Forms::Application->CreateForm(frame);
  frame->SetFormStyle(fsMDIForm);
  auto* menu = new TMainMenu(frame);
  auto* w = new TMenuItem(frame);
  w->SetCaption("&Window");
  menu->Items()->Add(w);
  frame->SetMenu(menu);
  frame->Show();
  std::vector<TForm*> kids;
  for (int i = 0; i < 2; ++i) {
    auto* c = new TForm(Forms::Application, 1);
    c->AfterConstruction();
    auto* cm = new TMainMenu(c);
    auto* e = new TMenuItem(c);
    e->SetCaption("&Edit");
    cm->Items()->Add(e);
    c->SetMenu(cm);
    c->SetFormStyle(fsMDIChild);
    kids.push_back(c);
  }
  wintest::Pump();
  ASSERT_EQ(menu->Merged(), kids[1]->Menu());
  HWND kid = kids[0]->Handle();
  System::Free(frame);  // takes the client and the children's windows along
  wintest::Pump();
  EXPECT_FALSE(IsWindow(kid));
  EXPECT_FALSE(kids[0]->HandleAllocated());
  EXPECT_EQ(Forms::Application->MainForm(), nullptr);
  for (TForm* c : kids) System::Free(c);
  wintest::Pump();
}

}  // namespace
