// Components that hold other components by pointer, with the class
// library's watch for reads of freed memory: every published component
// property of every registered component set to a component of another
// owner, that component freed, the holder painted, clicked and freed; the
// shell views linked in pairs with one freed alone; a form freed whole with
// its provider, title bar, items and menus; the shell list whose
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
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/hooks/acToolBarVCLWndWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/FreedReads.h"

namespace componentlinkswin_test {

using namespace Acshellctrls;
using Typinfo::PPropInfo;

// ----- every published component property ---------------------------------

// A property of a registered component (or of one of its persistent parts,
// such as GlyphMode, or of the items of one of its collections, such as a
// title bar's items) that holds a component.
struct TLinkRow {
  TClass holder;
  PPropInfo part;        // the persistent part, or nil
  PPropInfo collection;  // the collection a new item is added to, or nil
  PPropInfo prop;
  std::string Name() const {
    std::string n = holder->ClassName() + ".";
    if (part) n += part->Name + ".";
    if (collection) n += collection->Name + "[].";
    return n + prop->Name;
  }
};

bool HoldsComponent(PPropInfo p) {
  const Typinfo::TTypeInfo* t = p->PropType();
  return t && t->Kind == Typinfo::tkClass && t->ClassType && p->SetObj &&
         t->ClassType->InheritsFrom(TComponent::StaticClass());
}

bool IsClassOf(PPropInfo p, TClass base) {
  const Typinfo::TTypeInfo* t = p->PropType();
  return t && t->Kind == Typinfo::tkClass && t->ClassType && t->ClassType->InheritsFrom(base);
}

TComponent* Make(TClass c, TComponent* owner) {
  return Typinfo::GetClassData(c)->ComponentFactory(owner);
}

// A holder on the form; one that must sit on a frame (the frame adapter)
// gets one.
TComponent* MakeHolder(TClass c, TForm* form, TFrame*& frame) {
  frame = nullptr;
  try {
    return Make(c, form);
  } catch (const Exception&) {
  }
  frame = System::Create<TFrame>(form);
  frame->SetParent(form);
  return Make(c, frame);
}

// A collection's item class is known from an instance only: one holder is
// made per collection property to read it.
std::vector<TLinkRow> ComponentProperties(TForm* form) {
  std::vector<TLinkRow> rows;
  for (TClass c : Typinfo::RegisteredClasses()) {
    const Typinfo::TClassData* d = Typinfo::GetClassData(c);
    if (!d || !d->ComponentFactory) continue;
    for (PPropInfo p : Typinfo::GetPropList(c)) {
      if (HoldsComponent(p)) {
        rows.push_back({c, nullptr, nullptr, p});
        continue;
      }
      if (IsClassOf(p, TCollection::StaticClass())) {
        TFrame* frame = nullptr;
        TComponent* holder = MakeHolder(c, form, frame);
        auto* items = dynamic_cast<TCollection*>(Typinfo::GetObjectProp(holder, p));
        const TClass itemClass = items ? items->ItemClass() : nullptr;
        System::Free(holder);
        System::Free(frame);
        if (itemClass)
          for (PPropInfo q : Typinfo::GetPropList(itemClass))
            if (HoldsComponent(q)) rows.push_back({c, nullptr, p, q});
        continue;
      }
      // A part read through its getter only (not a value copied in).
      if (!IsClassOf(p, TPersistent::StaticClass()) || p->SetObj || IsClassOf(p, TComponent::StaticClass()))
        continue;
      for (PPropInfo q : Typinfo::GetPropList(p->PropType()->ClassType))
        if (HoldsComponent(q)) rows.push_back({c, p, nullptr, q});
    }
  }
  std::sort(rows.begin(), rows.end(),
            [](const TLinkRow& a, const TLinkRow& b) { return a.Name() < b.Name(); });
  return rows;
}

// The registered kinds that can be made for a property of type T, the
// nearest first (by name among equals), a few at most: a holder may keep
// only some of them (a shell view takes only shell views).
std::vector<TClass> ValueClasses(TClass T) {
  std::vector<std::pair<int, TClass>> found;
  for (TClass c : Typinfo::RegisteredClasses()) {
    const Typinfo::TClassData* d = Typinfo::GetClassData(c);
    if (!d || !d->ComponentFactory || !c->InheritsFrom(T)) continue;
    int depth = 0;
    for (TClass k = c; k != T; k = k->Parent) ++depth;
    found.push_back({depth, c});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->ClassName() < b.second->ClassName();
  });
  std::vector<TClass> out;
  for (const auto& f : found)
    if (out.size() < 8) out.push_back(f.second);
  return out;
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

// Where a value lives: under a bare component and freed alone, or on
// another form freed whole (its components last to first).
enum TValueHome { kOtherOwner, kOtherForm };

// The first kind made checkable: any component property (of the holder, of
// a part, of a new item of a collection), a value of another owner or form
// (so only a free notification tells the holder), freed before the holder
// paints, is clicked and is freed. A row that cannot be made is named with
// the reason; none may go unseen.
TEST_F(ComponentLinks, EveryComponentPropertyLetsGoOfAFreedValue) {
  const std::vector<TLinkRow> rows = ComponentProperties(form);
  ASSERT_FALSE(rows.empty());
  std::vector<std::string> made, notMade;
  for (const TLinkRow& row : rows) {
    const std::vector<TClass> valueClasses = ValueClasses(row.prop->PropType()->ClassType);
    std::string why = valueClasses.empty() ? "no registered kind to assign" : "";
    bool taken[2] = {false, false};
    for (TValueHome home : {kOtherOwner, kOtherForm}) {
      if (valueClasses.empty()) break;
      SCOPED_TRACE(row.Name() + (home == kOtherOwner ? ", another owner" : ", another form"));
      TComponent* other = home == kOtherOwner ? new TComponent(nullptr) : Forms::Create<TForm>(nullptr);
      wintest::FreedReadWatch watch;
      TFrame* frame = nullptr;
      TComponent* holder = MakeHolder(row.holder, form, frame);
      auto* control = dynamic_cast<TControl*>(holder);
      if (control && !dynamic_cast<TCustomForm*>(holder)) {
        control->SetParent(form);
        control->SetBounds(20, 20, 160, 80);
        control->SetVisible(true);
      }
      TObject* target = holder;
      if (row.part) target = Typinfo::GetObjectProp(holder, row.part);
      if (row.collection) {
        auto* items = dynamic_cast<TCollection*>(Typinfo::GetObjectProp(holder, row.collection));
        target = items ? items->Add() : nullptr;
      }
      // A value inside the holder where only such a one is taken (a form's
      // active control, a page control's active page).
      TComponent* value = nullptr;
      bool& kept = taken[home];
      for (size_t k = 0; k < valueClasses.size() * 2 && !kept; ++k) {
        const TClass valueClass = valueClasses[k / 2];
        const bool inside = k % 2 == 1;
        System::Free(value);
        value = nullptr;
        try {
          value = Make(valueClass, other);
        } catch (const Exception& e) {
          why = valueClass->ClassName() + " refuses its owner: " + e.Message();
          continue;
        }
        if (auto* v = dynamic_cast<TControl*>(value)) {
          auto* h = dynamic_cast<TWinControl*>(holder);
          if (inside && h && Typinfo::HasProperty(v, "PageControl"))
            Typinfo::SetObjectProp(v, Typinfo::GetPropInfo(v, "PageControl"), h);
          else if (inside && h)
            v->SetParent(h);
          else
            v->SetParent(home == kOtherForm ? static_cast<TWinControl*>(static_cast<TForm*>(other)) : form);
          if (auto* f = dynamic_cast<TCustomForm*>(holder); inside && f) f->Show();
        }
        try {
          if (target) Typinfo::SetObjectProp(target, row.prop, value);
          kept = target && Typinfo::GetObjectProp(target, row.prop) == value;
        } catch (const Exception& e) {
          why = "the holder refuses the value: " + e.Message();
        }
      }
      if (value && !kept && why.empty()) why = "the holder does not keep the value";
      const TObject* freed = value;
      if (home == kOtherOwner) {
        System::Free(value);
      } else {
        System::Free(other);
        other = nullptr;
      }
      if (kept) {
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
    if (taken[kOtherOwner] || taken[kOtherForm])
      made.push_back(row.Name());
    else
      notMade.push_back(row.Name() + ": " + why);
  }
  std::string all, unmade;
  for (const std::string& n : made) all += n + " ";
  for (const std::string& n : notMade) unmade += n + "\n";
  RecordProperty("properties", all);
  // The table is the registry's: it is not to shrink to nothing unseen.
  EXPECT_GE(made.size(), 10u);
  EXPECT_TRUE(notMade.empty()) << notMade.size() << " of " << rows.size() << " rows not made:\n" << unmade;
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

// ----- a form's provider, title bar, items and menus --------------------------

// A bar with a button that drops a menu and a tab, on a form.
TsTitleBar* MakeBar(TForm* f, TPopupMenu* menu) {
  auto* bar = new TsTitleBar(f);
  TacTitleBarItem* button = bar->Items->Add();
  button->Caption = "Go";
  button->SetDropdownMenu(menu);
  TacTitleBarItem* tab = bar->Items->Add();
  tab->Style = bsTab;
  tab->Caption = "Tab";
  return bar;
}

TPopupMenu* MakeMenu(TComponent* owner) {
  auto* menu = new TPopupMenu(owner);
  auto* item = new TMenuItem(menu);
  item->SetCaption("One");
  menu->Items()->Add(item);
  return menu;
}

TForm* ShownForm(Integer left) {
  auto* f = Forms::Create<TForm>(nullptr);
  f->SetBounds(left, 40, 360, 240);
  f->Show();
  skintest::Pump();
  return f;
}

void PaintFrame(TForm* f) {
  RedrawWindow(f->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  skintest::Pump();
}

// A form freed whole frees its components last to first without a word to
// the others, unless they asked: the provider, its title bar (made before
// or after it, or on another form freed first), the items and their menus
// (made before or after the bar) go without a read of freed memory.
TEST_F(ComponentLinks, AFormFreedWholeWithItsProviderTitleBarAndMenus) {
  enum TOrder { kBarAfterProvider, kBarBeforeProvider, kBarOfAnotherForm };
  for (TOrder order : {kBarAfterProvider, kBarBeforeProvider, kBarOfAnotherForm})
    for (bool menuAfterBar : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "order " << order << (menuAfterBar ? ", menu after" : ", menu before"));
      wintest::FreedReadWatch watch;
      TForm* f = ShownForm(40);
      TForm* barForm = order == kBarOfAnotherForm ? ShownForm(420) : f;
      TPopupMenu* menu = menuAfterBar ? nullptr : MakeMenu(barForm);
      TsTitleBar* bar = order == kBarBeforeProvider ? MakeBar(barForm, menu) : nullptr;
      auto* p = new TsSkinProvider(f);
      p->AfterConstruction();
      if (!bar) bar = MakeBar(barForm, menu);
      if (!menu) {
        menu = MakeMenu(barForm);
        bar->Items->Item(0)->SetDropdownMenu(menu);
      }
      p->SetTitleBar(bar);
      p->PrepareForm();
      p->SkinData->BackgroundStale = true;
      PaintFrame(f);
      ASSERT_TRUE(bar->Items->Item(0)->OnDrawItem) << "the provider paints the items";
      if (order == kBarOfAnotherForm) {
        System::Free(barForm);
        EXPECT_EQ(p->TitleBar(), nullptr);
        // The caption's hit test and paint find no bar.
        RECT wr{};
        GetWindowRect(f->Handle(), &wr);
        SendMessageA(f->Handle(), WM_NCHITTEST, 0, MAKELPARAM(wr.left + 60, wr.top + 10));
        p->SkinData->BackgroundStale = true;
        PaintFrame(f);
      }
      System::Free(f);
      skintest::Pump();
      EXPECT_EQ(watch.Reads(), 0) << "freed memory read";
    }
}

// An item's drop-down menu of another owner freed: the item lets it go and
// a press drops nothing; a menu freed with its form likewise.
TEST_F(ComponentLinks, ATitleBarItemWithoutItsMenu) {
  for (bool withItsForm : {false, true}) {
    SCOPED_TRACE(withItsForm ? "the menu's form freed" : "the menu freed");
    TComponent* other = withItsForm ? Forms::Create<TForm>(nullptr) : new TComponent(nullptr);
    wintest::FreedReadWatch watch;
    auto* p = new TsSkinProvider(form);
    p->AfterConstruction();
    TsTitleBar* bar = MakeBar(form, MakeMenu(other));
    p->SetTitleBar(bar);
    TacTitleBarItem* button = bar->Items->Item(0);
    if (withItsForm) {
      System::Free(other);
      other = nullptr;
    } else {
      System::Free(button->DropdownMenu());
    }
    EXPECT_EQ(button->DropdownMenu(), nullptr);
    {
      TNoNewTopLevel guard;
      button->DoMouseDown(mbLeft, {}, 0, 0);
      button->DoMouseUp(mbLeft, {}, 0, 0);
    }
    System::Free(bar);
    System::Free(p);
    skintest::Pump();
    EXPECT_EQ(watch.Reads(), 0) << "freed memory read";
    System::Free(other);
  }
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

}  // namespace componentlinkswin_test
