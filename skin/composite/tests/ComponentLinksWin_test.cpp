// Components that hold other components by pointer, with the class
// library's watch for reads of freed memory: every published component
// property of every registered component set to a component of another
// owner, that component freed, the holder painted, clicked and freed; the
// shell views linked in pairs with one freed alone; the shell list whose
// new root fails; the menu tab whose menu is gone; the tool bar whose
// dropped button is deleted, on the skin's own bar and on the class
// library's bar under the skin's wrapper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "skin/composite/acShellComboBoxWin.h"
#include "skin/composite/acShellListViewWin.h"
#include "skin/composite/acShellTreeViewWin.h"
#include "skin/composite/sPageControlWin.h"
#include "skin/composite/sToolBarWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/hooks/acToolBarVCLWndWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/FreedReads.h"

namespace componentlinkswin {

using namespace Acshellctrls;
using Typinfo::PPropInfo;

// ----- every published component property ---------------------------------

// A property of a registered component (or of one of its persistent parts,
// such as GlyphMode) that holds a component.
struct TLinkRow {
  TClass holder;
  PPropInfo part;  // the persistent part, or nil
  PPropInfo prop;
  std::string Name() const {
    return holder->ClassName() + "." + (part ? part->Name + "." : std::string()) + prop->Name;
  }
};

bool HoldsComponent(PPropInfo p) {
  const Typinfo::TTypeInfo* t = p->PropType();
  return t && t->Kind == Typinfo::tkClass && t->ClassType && p->SetObj &&
         t->ClassType->InheritsFrom(TComponent::StaticClass());
}

std::vector<TLinkRow> ComponentProperties() {
  std::vector<TLinkRow> rows;
  for (TClass c : Typinfo::RegisteredClasses()) {
    const Typinfo::TClassData* d = Typinfo::GetClassData(c);
    if (!d || !d->ComponentFactory) continue;
    for (PPropInfo p : Typinfo::GetPropList(c)) {
      if (HoldsComponent(p)) {
        rows.push_back({c, nullptr, p});
        continue;
      }
      // A part read through its getter only (not a value copied in).
      const Typinfo::TTypeInfo* t = p->PropType();
      if (!t || t->Kind != Typinfo::tkClass || !t->ClassType || p->SetObj ||
          t->ClassType->InheritsFrom(TComponent::StaticClass()))
        continue;
      for (PPropInfo q : Typinfo::GetPropList(t->ClassType))
        if (HoldsComponent(q)) rows.push_back({c, p, q});
    }
  }
  std::sort(rows.begin(), rows.end(),
            [](const TLinkRow& a, const TLinkRow& b) { return a.Name() < b.Name(); });
  return rows;
}

// The registered class made for a property of type T: T itself when it has
// a factory, else the nearest descendant (by name among equals).
TClass ValueClass(TClass T) {
  TClass best = nullptr;
  int bestDepth = 0;
  for (TClass c : Typinfo::RegisteredClasses()) {
    const Typinfo::TClassData* d = Typinfo::GetClassData(c);
    if (!d || !d->ComponentFactory || !c->InheritsFrom(T)) continue;
    int depth = 0;
    for (TClass k = c; k != T; k = k->Parent) ++depth;
    if (!best || depth < bestDepth || (depth == bestDepth && c->ClassName() < best->ClassName())) {
      best = c;
      bestDepth = depth;
    }
  }
  return best;
}

TComponent* Make(TClass c, TComponent* owner) {
  return Typinfo::GetClassData(c)->ComponentFactory(owner);
}

// While a click runs no top-level window may open: a dialog or a menu the
// click would open is refused, so no loop of its own waits for the user.
struct TNoNewTopLevel {
  static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_CREATEWND) {
      const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(l)->lpcs;
      // Utility windows (timers, notifications) are never shown.
      const bool utility =
          !IS_INTRESOURCE(cs->lpszClass) && std::strcmp(cs->lpszClass, Controls::UtilWindowClass) == 0;
      if (!(cs->style & WS_CHILD) && !utility) return 1;
    }
    return CallNextHookEx(nullptr, code, w, l);
  }
  TNoNewTopLevel() : hook(SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId())) {}
  ~TNoNewTopLevel() { UnhookWindowsHookEx(hook); }
  HHOOK hook;
};

void ClickCentre(TControl* c) {
  auto* w = dynamic_cast<TWinControl*>(c);
  HWND h = nullptr;
  TPoint at{c->Width() / 2, c->Height() / 2};
  if (w && w->HandleAllocated()) {
    h = w->Handle();
  } else if (c->Parent() && c->Parent()->HandleAllocated()) {
    h = c->Parent()->Handle();
    at = TPoint{c->Left() + at.X, c->Top() + at.Y};
  }
  if (!h) return;
  TNoNewTopLevel guard;
  try {
    // The release waits in the queue: a control that tracks the mouse in a
    // loop of its own (drag detection) finds it there.
    PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y));
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.X, at.Y));
  } catch (const Exception&) {
    // A refused window: what the click opens is not what is tested here.
  }
  skintest::Pump();
}

class ComponentLinks : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    form->SetBounds(0, 0, 400, 300);
    form->Show();
    skintest::Pump();
  }
};

// The first kind made checkable: any component property, a value of another
// owner (so only a free notification tells the holder), freed before the
// holder paints, is clicked and is freed.
TEST_F(ComponentLinks, EveryComponentPropertyLetsGoOfAFreedValue) {
  const std::vector<TLinkRow> rows = ComponentProperties();
  ASSERT_FALSE(rows.empty());
  std::vector<std::string> made;
  for (const TLinkRow& row : rows) {
    SCOPED_TRACE(row.Name());
    const TClass valueClass = ValueClass(row.prop->PropType()->ClassType);
    if (!valueClass) continue;  // no registered kind to assign
    TComponent* other = new TComponent(nullptr);
    wintest::FreedReadWatch watch;
    // A component that must sit on a frame (the frame adapter) gets one.
    TFrame* frame = nullptr;
    TComponent* holder = nullptr;
    try {
      holder = Make(row.holder, form);
    } catch (const Exception&) {
      frame = System::Create<TFrame>(form);
      frame->SetParent(form);
      holder = Make(row.holder, frame);
    }
    auto* control = dynamic_cast<TControl*>(holder);
    if (control && !dynamic_cast<TCustomForm*>(holder)) {
      control->SetParent(form);
      control->SetBounds(20, 20, 160, 80);
      control->SetVisible(true);
    }
    TObject* target = row.part ? Typinfo::GetObjectProp(holder, row.part) : holder;
    TComponent* value = nullptr;
    try {
      value = Make(valueClass, other);
    } catch (const Exception&) {
      // A kind that only lives on a form (the title bar): no value to give.
    }
    if (!value) {
      System::Free(holder);
      System::Free(frame);
      System::Free(other);
      continue;
    }
    if (auto* v = dynamic_cast<TControl*>(value)) v->SetParent(form);
    bool taken = false;
    try {
      if (target) Typinfo::SetObjectProp(target, row.prop, value);
      taken = target && Typinfo::GetObjectProp(target, row.prop) == value;
    } catch (const Exception&) {
    }
    const TObject* freed = value;
    System::Free(value);
    if (taken) {
      made.push_back(row.Name());
      // Let go of: a holder may fall back to a list of its own (the shell
      // tree's system images), never keep the freed one.
      EXPECT_NE(Typinfo::GetObjectProp(target, row.prop), freed) << "still held once freed";
      RedrawWindow(form->Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
      if (control) ClickCentre(control);
    }
    System::Free(holder);
    System::Free(frame);
    skintest::Pump();
    EXPECT_EQ(watch.Reads(), 0) << "freed memory read";
    System::Free(other);
  }
  // The table is the registry's: it is not to shrink to nothing unseen.
  EXPECT_GE(made.size(), 10u);
  std::string all;
  for (const std::string& n : made) all += n + " ";
  RecordProperty("properties", all);
}

// ----- the shell views ------------------------------------------------------

void Touch(const std::string& name) {
  HANDLE f = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

class ShellLinks : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    root = skintest::TempDir("shelllinks");
    for (const char* d : {"\\Alpha", "\\Beta"}) CreateDirectoryA((root + d).c_str(), nullptr);
    for (const char* f : {"\\Alpha\\in.txt", "\\Alpha\\two.txt", "\\b.txt"}) Touch(root + f);
  }
  void TearDown() override {
    Acntutils::SetMessageSink(sinkBefore);
    ActestFormTest::TearDown();
  }
  template <class T>
  T* View(TComponent* owner, Integer left) {
    auto* v = System::Create<T>(owner);
    v->SetParent(form);
    v->SetBounds(left, 10, 120, 150);
    v->SetRoot(root);
    v->HandleNeeded();
    return v;
  }
  void QuietErrors() {
    Acntutils::SetMessageSink([](const std::string&, Acntutils::TacMsgKind, int) { return 1; });
  }
  std::string root;
  Acntutils::TacMessageSink sinkBefore = Acntutils::MessageSink();
};

// Two linked views, one freed alone (under either owner); the other then
// moves, which it tells the views it is linked to, and is freed. A view
// that asked the one being freed for its component (its interface already
// gone) stopped the program; one that was never told kept a freed peer.
TEST_F(ShellLinks, AViewFreedAloneLeavesItsPeers) {
  enum TKind { kTree, kCombo, kList };
  const struct {
    TKind a, b;  // linked by a's setter
  } links[] = {{kTree, kList}, {kTree, kCombo}, {kCombo, kList}, {kList, kTree}, {kList, kCombo}};
  auto make = [&](TKind k, TComponent* owner, Integer left) -> TWinControl* {
    switch (k) {
      case kTree:
        return View<TsShellTreeView>(owner, left);
      case kCombo:
        return View<TsShellComboBox>(owner, left);
      default:
        return View<TsShellListView>(owner, left);
    }
  };
  auto link = [](TWinControl* a, TKind ka, TWinControl* b, TKind kb) {
    if (ka == kTree) {
      auto* t = static_cast<TsShellTreeView*>(a);
      if (kb == kList) t->SetListView(static_cast<TsShellListView*>(b));
      if (kb == kCombo) t->SetComboBox(static_cast<TsShellComboBox*>(b));
    } else if (ka == kCombo) {
      auto* c = static_cast<TsShellComboBox*>(a);
      if (kb == kList) c->SetShellListView(static_cast<TsShellListView*>(b));
      if (kb == kTree) c->SetShellTreeView(static_cast<TsShellTreeView*>(b));
    } else {
      auto* l = static_cast<TsShellListView*>(a);
      if (kb == kTree) l->SetTreeView(static_cast<TsShellTreeView*>(b));
      if (kb == kCombo) l->SetComboBox(static_cast<TsShellComboBox*>(b));
    }
  };
  auto move = [&](TWinControl* v, TKind k) {
    const std::string to = root + "\\Alpha";
    if (k == kTree) static_cast<TsShellTreeView*>(v)->SetRoot(to);
    if (k == kCombo) static_cast<TsShellComboBox*>(v)->SetRoot(to);
    if (k == kList) static_cast<TsShellListView*>(v)->SetRoot(to);
  };
  for (const auto& l : links)
    for (bool freeFirst : {true, false})
      for (bool sameOwner : {true, false}) {
        SCOPED_TRACE(testing::Message() << l.a << "-" << l.b << (freeFirst ? " first freed" : " second freed")
                                        << (sameOwner ? ", one owner" : ", two owners"));
        TComponent* other = sameOwner ? nullptr : new TComponent(nullptr);
        wintest::FreedReadWatch watch;
        TWinControl* a = make(l.a, form, 10);
        TWinControl* b = make(l.b, sameOwner ? static_cast<TComponent*>(form) : other, 140);
        link(a, l.a, b, l.b);
        TWinControl* gone = freeFirst ? a : b;
        TWinControl* kept = freeFirst ? b : a;
        System::Free(gone);
        move(kept, freeFirst ? l.b : l.a);
        System::Free(kept);
        EXPECT_EQ(watch.Reads(), 0);
        System::Free(other);
      }
}

// A root that cannot be set puts the old text back and shows an error; the
// rows keep the root item they were listed under (here a folder reached by
// navigation, not by the text), and their names are asked of it.
TEST_F(ShellLinks, AListWhoseNewRootFailsKeepsItsRows) {
  QuietErrors();
  wintest::FreedReadWatch watch;
  auto* l = View<TsShellListView>(form, 10);
  PItemIDList alpha = nullptr;
  {
    TacShellFolder* a = nullptr;
    for (Integer i = 0; i < l->FolderCount(); ++i)
      if (l->GetFolder(i)->DisplayName(seShow) == "Alpha") a = l->GetFolder(i);
    ASSERT_NE(a, nullptr);
    alpha = PidlDuplicate(a->AbsoluteID());
  }
  l->SetPathFromID(alpha);
  DisposePIDL(alpha);
  TacShellFolder* shown = l->RootFolder();
  ASSERT_EQ(l->FolderCount(), 2);
  l->SetRoot(root + "\\no\\such");
  EXPECT_EQ(l->Root(), root);
  EXPECT_EQ(l->RootFolder(), shown);
  std::vector<std::string> names;
  for (Integer i = 0; i < l->FolderCount(); ++i) {
    TacShellFolder* f = l->GetFolder(i);
    EXPECT_EQ(f->Parent(), l->RootFolder());
    f->ForgetKept();
    names.push_back(f->DisplayName(seShow));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"in.txt", "two.txt"}));
  System::Free(l);
  EXPECT_EQ(watch.Reads(), 0);
}

// ----- menus and buttons held by the composite controls -----------------------

// A menu tab whose menu (of another owner) is freed: a click on the tab
// pops nothing up.
TEST_F(ComponentLinks, AMenuTabWithoutItsMenu) {
  TComponent* other = new TComponent(nullptr);
  wintest::FreedReadWatch watch;
  auto* pc = System::Create<TsPageControl>(form);
  pc->SetParent(form);
  pc->SetBounds(10, 10, 300, 200);
  for (const char* caption : {"One", "Menu"}) {
    auto* p = System::Create<TsTabSheet>(form);
    p->SetPageControl(pc);
    p->SetCaption(caption);
  }
  auto* sheet = static_cast<TsTabSheet*>(pc->Pages(1));
  sheet->SetTabType(ttMenu);
  auto* menu = new TPopupMenu(other);
  sheet->SetTabMenu(menu);
  System::Free(menu);
  EXPECT_EQ(sheet->TabMenu(), nullptr);
  skintest::Pump();
  RECT r{};
  SendMessageA(pc->Handle(), TCM_GETITEMRECT, 1, LPARAM(&r));
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  {
    TNoNewTopLevel guard;
    SendMessageA(pc->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(pc->Handle(), WM_LBUTTONUP, 0, at);
  }
  System::Free(pc);
  EXPECT_EQ(watch.Reads(), 0);
  System::Free(other);
}

// The button whose drop-down part was pressed is deleted (it has another
// owner); the menu's closing then finds no button to repaint.
TEST_F(ComponentLinks, ADroppedButtonDeleted) {
  TComponent* other = new TComponent(nullptr);
  wintest::FreedReadWatch watch;
  auto* bar = System::Create<TsToolBar>(form);
  bar->SetParent(form);
  bar->SetBounds(0, 0, 300, 30);
  auto* button = System::Create<TToolButton>(other);
  button->SetStyle(tbsDropDown);
  button->SetParent(bar);
  bar->HandleNeeded();
  TBBUTTON tb{};
  SendMessageA(bar->Handle(), TB_GETBUTTON, 0, LPARAM(&tb));
  NMTOOLBARA nm{};
  nm.hdr.hwndFrom = bar->Handle();
  nm.hdr.code = UINT(TBN_DROPDOWN);
  nm.iItem = tb.idCommand;
  bar->Perform(CN_NOTIFY, 0, LPARAM(&nm));
  ASSERT_EQ(bar->DroppedButton(), button);
  System::Free(button);
  EXPECT_EQ(bar->DroppedButton(), nullptr);
  bar->Perform(CN_DROPDOWNCLOSED, 0, 0);
  System::Free(bar);
  EXPECT_EQ(watch.Reads(), 0);
  System::Free(other);
}

// The same on the class library's tool bar under the skin's wrapper: the
// deleted dropped button is forgotten, the menu's closing and the repaint
// after it find none.
TEST_F(ComponentLinks, ADroppedButtonOfAWrappedBarDeleted) {
  TComponent* other = new TComponent(nullptr);
  wintest::FreedReadWatch watch;
  auto* bar = new TToolBar(form);
  bar->SetParent(form);
  bar->SetBounds(0, 0, 300, 30);
  auto* kept = new TToolButton(bar);
  kept->SetParent(bar);
  auto* button = new TToolButton(other);
  button->SetStyle(tbsDropDown);
  button->SetParent(bar);
  bar->HandleNeeded();
  auto* data = new TsCommonData(bar, true);
  data->SetSkinManager(manager);
  auto* wrapper = System::Create<TacToolBarVCLWnd>(bar->Handle(), data, manager, "", true);
  ASSERT_TRUE(data->Skinned());
  TBBUTTON tb{};
  SendMessageA(bar->Handle(), TB_GETBUTTON, 1, LPARAM(&tb));
  NMTOOLBARA nm{};
  nm.hdr.hwndFrom = bar->Handle();
  nm.hdr.code = UINT(TBN_DROPDOWN);
  nm.iItem = tb.idCommand;
  bar->Perform(CN_NOTIFY, 0, LPARAM(&nm));
  ASSERT_EQ(wrapper->DroppedButton, button);
  System::Free(button);
  EXPECT_EQ(wrapper->DroppedButton, nullptr);
  bar->Perform(CN_DROPDOWNCLOSED, 0, 0);
  RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  System::Free(wrapper);
  System::Free(bar);
  System::Free(data);
  EXPECT_EQ(watch.Reads(), 0);
  System::Free(other);
}

}  // namespace componentlinkswin
