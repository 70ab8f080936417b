// The tree view over the real comctl32 control: nodes read back with
// TVM_GETNEXTITEM and TVM_GETITEM; the expand button clicked with SendInput.
#include <gtest/gtest.h>

#include <functional>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ComCtrls.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

using wintest::DibColor;
using wintest::Rgb;

// how picks the relation. With no starting item, TVGN_CHILD gives the first root node and
// TVGN_CARET the selected one; a null result means there is none.
HTREEITEM Next(HWND h, UINT how, HTREEITEM from = nullptr) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(h, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
}

// TVM_GETITEMA finds the node by hItem, and the mask asks for its text. The zeroed buffer makes a
// failed read come back as "".
std::string Text(HWND h, HTREEITEM item) {
  char buf[128] = {};
  TVITEMA it{};
  it.mask = TVIF_TEXT | TVIF_HANDLE;
  it.hItem = item;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  SendMessageA(h, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  return buf;
}

// The window's tree as text: "a(b,c),d".
std::string Shape(HWND h, HTREEITEM parent = TVI_ROOT) {
  std::string out;
  // TVI_ROOT is a marker and not a real node, so it is turned into null, for which TVGN_CHILD
  // gives the first root.
  for (HTREEITEM c = Next(h, TVGN_CHILD, parent == TVI_ROOT ? nullptr : parent); c;
       c = Next(h, TVGN_NEXT, c)) {
    if (!out.empty()) out += ",";
    out += Text(h, c);
    // Brackets appear only around existing children, so a2 with its child a21 gives "a2(a21)" and
    // a leaf gives its bare text.
    if (Next(h, TVGN_CHILD, c)) out += "(" + Shape(h, c) + ")";
  }
  return out;
}

// Our nodes as the same text.
std::string Shape(TTreeNode* first) {
  // Starts at the given node and follows its later siblings, so the whole tree needs the first
  // root. Null gives "". Matching this against the window's Shape shows that the component and the
  // control hold the same tree.
  std::string out;
  for (TTreeNode* n = first; n; n = n->GetNextSibling()) {
    if (!out.empty()) out += ",";
    out += n->Text();
    if (n->GetFirstChild()) out += "(" + Shape(n->GetFirstChild()) + ")";
  }
  return out;
}

// Fresh form and tree for each test, with the form owning the tree. The node members are bare
// pointers into the tree: they mean nothing before Build has run, and they dangle once their node
// is deleted.
class TreeViewTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(60, 60, 360, 320);
    tv = new TTreeView(form);
    tv->SetParent(form);
    tv->SetBounds(10, 10, 320, 260);
    form->Show();
  }
  void TearDown() override {
    System::Free(form);
    wintest::Pump();
  }
  // a(a1,a2(a21)),b(b1),c,d
  void Build() {
    // Add puts a node at the end of the level its first argument belongs to, so Add(a, "b") makes
    // a root just as Add(nullptr, ...) does. Depth-first the places are a 0, a1 1, a2 2, a21 3, b
    // 4, b1 5, c 6, d 7.
    TTreeNodes* n = tv->Items();
    a = n->Add(nullptr, "a");
    a1 = n->AddChild(a, "a1");
    a2 = n->AddChild(a, "a2");
    a21 = n->AddChild(a2, "a21");
    b = n->Add(a, "b");
    b1 = n->AddChildObject(b, "b1", &tag);
    c = n->Add(nullptr, "c");
    d = n->Add(nullptr, "d");
  }
  // Compares addresses and does not look inside x, so it may be asked about a node that has
  // already been freed.
  bool Alive(TTreeNode* x) {
    for (TTreeNode* p = tv->Items()->GetFirstNode(); p; p = p->GetNext())
      if (p == x) return true;
    return false;
  }
  TForm* form = nullptr;
  TTreeView* tv = nullptr;
  TTreeNode *a, *a1, *a2, *a21, *b, *b1, *c, *d;
  int tag = 0;
};

TEST_F(TreeViewTest, NodesAndPropertiesReachTheControl) {
  Build();
  HWND h = tv->Handle();
  EXPECT_EQ(Shape(h), "a(a1,a2(a21)),b(b1),c,d");
  EXPECT_EQ(SendMessageA(h, TVM_GETCOUNT, 0, 0), 8);
  EXPECT_EQ(tv->Items()->Count(), 8);
  // Items() counts depth-first over all levels, which puts a21 at 3, after a, a1 and a2. Roots
  // have level 0, so a21 is at level 2.
  EXPECT_EQ(tv->Items()->Item(3), a21);
  EXPECT_EQ(a21->AbsoluteIndex(), 3);
  EXPECT_EQ(a21->Level(), 2);
  EXPECT_EQ(b1->Data(), &tag);
  // Counts direct children alone: a1 and a2, not the grandchild a21.
  EXPECT_EQ(a->Count(), 2);
  EXPECT_EQ(a->Item(1), a2);
  // GetNext leaves the branch when it runs out: after a21 come no more children or siblings, so
  // the next node is the root b.
  EXPECT_EQ(a21->GetNext(), b);
  EXPECT_EQ(b->GetPrev(), a21);
  EXPECT_THROW(tv->Items()->Item(8), EListError);
  // Insert, first child, first sibling.
  tv->Items()->Insert(c, "bc");
  tv->Items()->AddChildFirst(b, "b0");
  // AddFirst takes d merely to name the level, so the new node goes before all the roots, not just
  // before d.
  tv->Items()->AddFirst(d, "first");
  EXPECT_EQ(Shape(h), "first,a(a1,a2(a21)),b(b0,b1),bc,c,d");
  EXPECT_EQ(Shape(tv->Items()->GetFirstNode()), Shape(h));
  // Buttons: a childless node with HasChildren gets one.
  TVITEMA it{};
  it.mask = TVIF_CHILDREN | TVIF_HANDLE;
  it.hItem = c->ItemId();
  c->SetHasChildren(true);
  SendMessageA(h, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.cChildren, 1);
  // Expansion and selection.
  a->Expand(false);
  // The reply can carry other state bits as well, so it is masked before the test.
  EXPECT_TRUE(SendMessageA(h, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a->ItemId()), TVIS_EXPANDED) &
              TVIS_EXPANDED);
  EXPECT_TRUE(a->Expanded());
  // Expand(false) opens a single level, so a2 below it stays shut.
  EXPECT_FALSE(a2->Expanded());
  tv->SetSelected(a2);
  EXPECT_EQ(Next(h, TVGN_CARET), a2->ItemId());
  EXPECT_TRUE(a2->Selected());
  a2->SetText("a2x");
  EXPECT_EQ(Text(h, a2->ItemId()), "a2x");
  // Styles and indent.
  struct {
    const char* prop;
    DWORD bit;
  } styles[] = {{"ShowButtons", TVS_HASBUTTONS}, {"ShowLines", TVS_HASLINES}, {"ShowRoot", TVS_LINESATROOT}};
  // Expects each style to be on from the start, then switches it off. The handle is read anew each
  // time because the change may replace the window.
  for (auto s : styles) {
    EXPECT_TRUE(GetWindowLongPtrA(tv->Handle(), GWL_STYLE) & s.bit) << s.prop;
    Typinfo::SetOrdProp(tv, s.prop, 0);
    EXPECT_FALSE(GetWindowLongPtrA(tv->Handle(), GWL_STYLE) & s.bit) << s.prop;
  }
  Typinfo::SetOrdProp(tv, "HotTrack", 1);
  Typinfo::SetOrdProp(tv, "RowSelect", 1);
  EXPECT_TRUE(GetWindowLongPtrA(tv->Handle(), GWL_STYLE) & TVS_TRACKSELECT);
  tv->SetIndent(25);
  EXPECT_EQ(SendMessageA(tv->Handle(), TVM_GETINDENT, 0, 0), 25);
  // The re-created windows kept nodes, expansion and selection.
  h = tv->Handle();
  EXPECT_EQ(Shape(h), "first,a(a1,a2x(a21)),b(b0,b1),bc,c,d");
  EXPECT_TRUE(a->Expanded());
  EXPECT_EQ(tv->Selected(), a2);
  EXPECT_EQ(tv->GetNodeAt(a1->DisplayRect(true).Left + 2, a1->DisplayRect(true).Top + 2), a1);
  EXPECT_EQ(tv->TopItem(), tv->Items()->GetFirstNode());
}

TEST_F(TreeViewTest, MoveSortAndFullExpand) {
  Build();
  HWND h = tv->Handle();
  a->Expand(false);
  // The node moves with its whole branch, so a21 goes along to c.
  a2->MoveTo(c, naAddChild);
  EXPECT_EQ(Shape(h), "a(a1),b(b1),c(a2(a21)),d");
  EXPECT_EQ(Shape(tv->Items()->GetFirstNode()), Shape(h));
  EXPECT_EQ(a2->Parent(), c);
  // a21 now lies below c, so this move would put c inside its own branch. It must raise and leave
  // the tree as it was, which the next shape confirms.
  EXPECT_THROW(c->MoveTo(a21, naAddChild), EInvalidOperation);
  // naInsert places d just before a, giving d,a,b,c; then b, moved with no target node, goes to
  // the end of the roots, giving d,a,c,b.
  d->MoveTo(a, naInsert);
  b->MoveTo(nullptr, naAdd);
  EXPECT_EQ(Shape(h), "d,a(a1),c(a2(a21)),b(b1)");
  // Added after a1, so the children of a are out of order and the sort has to reach below the
  // roots to put them right.
  tv->Items()->AddChild(a, "a0");
  tv->AlphaSort(true);
  EXPECT_EQ(Shape(h), "a(a0,a1),b(b1),c(a2(a21)),d");
  EXPECT_EQ(Shape(tv->Items()->GetFirstNode()), Shape(h));
  struct Reverse {
    void Cmp(TObject*, TTreeNode* x, TTreeNode* y, Integer, Integer& r) {
      r = -lstrcmpA(x->Text().c_str(), y->Text().c_str());
    }
  } rev;
  tv->OnCompare = System::MethodOf<&Reverse::Cmp>(&rev);
  // Sorts the children of a alone; the reversed handler must leave the roots in ascending order.
  a->AlphaSort();
  EXPECT_EQ(Shape(h), "a(a1,a0),b(b1),c(a2(a21)),d");
  tv->FullExpand();
  for (TTreeNode* n = tv->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->HasChildren()) {
      EXPECT_TRUE(n->Expanded()) << n->Text();
    }
  tv->FullCollapse();
  EXPECT_FALSE(c->Expanded());
}

// Keeps both events in one log, so their order can be checked as well as their number. allow is
// the answer given to the tree when it asks whether a node may open.
struct ExpandLog {
  std::vector<std::string> log;
  bool allow = true;
  void Expanding(TObject*, TTreeNode* n, bool& a) {
    log.push_back("expanding " + n->Text());
    a = allow;
  }
  void Expanded(TObject*, TTreeNode* n) { log.push_back("expanded " + n->Text()); }
};

TEST_F(TreeViewTest, ExpandingByTheButtonFiresOnExpanding) {
  Build();
  ExpandLog e;
  tv->OnExpanding = System::MethodOf<&ExpandLog::Expanding>(&e);
  tv->OnExpanded = System::MethodOf<&ExpandLog::Expanded>(&e);
  HWND h = tv->Handle();
  SetForegroundWindow(form->Handle());
  wintest::Pump();
  // The button of a node, found on its row by hit-testing.
  auto button = [h](TTreeNode* n) {
    const TRect row = n->DisplayRect(false);
    const int y = (row.Top + row.Bottom) / 2;
    // Moves along the middle of the row until the control itself reports the button, so no indent
    // or button size is assumed. The returned point is 2 pixels further in, off the button's edge;
    // -1 means no button was found.
    for (int x = 0; x < row.Right; ++x) {
      TVHITTESTINFO hi{};
      hi.pt = POINT{x, y};
      SendMessageA(h, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi));
      if (hi.hItem == n->ItemId() && (hi.flags & TVHT_ONITEMBUTTON)) return POINT{x + 2, y};
    }
    return POINT{-1, -1};
  };
  // Both points are taken before any click. That works because the first click is refused: had a
  // opened, b's row would have moved down and pb would miss it.
  const POINT pa = button(a), pb = button(b);
  ASSERT_GE(pa.x, 0);
  ASSERT_GE(pb.x, 0);
  // Refused: the node stays shut.
  e.allow = false;
  wintest::ClickClient(h, pa.x, pa.y);
  ASSERT_TRUE(wintest::PumpUntil([&] { return !e.log.empty(); }));
  // No "expanded a" may follow a refusal.
  EXPECT_EQ(e.log, (std::vector<std::string>{"expanding a"}));
  EXPECT_FALSE(a->Expanded());
  // Another row (no double click): expands.
  e.allow = true;
  e.log.clear();
  wintest::ClickClient(h, pb.x, pb.y);
  ASSERT_TRUE(wintest::PumpUntil([&] { return e.log.size() >= 2; }));
  EXPECT_EQ(e.log, (std::vector<std::string>{"expanding b", "expanded b"}));
  EXPECT_TRUE(b->Expanded());
  // A right click selects the node under it when RightClickSelect is on.
  tv->SetRightClickSelect(true);
  tv->SetSelected(a);
  // Taken only now, since b has opened and its child has pushed c one row down.
  const TRect rc = c->DisplayRect(true);
  wintest::ClickClient(h, rc.Left + 3, (rc.Top + rc.Bottom) / 2, wintest::Button::Right);
  EXPECT_TRUE(wintest::PumpUntil([&] { return tv->Selected() == c; }));
}

// Deletes nodes from inside the tree's own notifications.
struct Deleter {
  TTreeView* tv = nullptr;
  std::vector<std::string> deleted;
  std::vector<std::string> changed;
  TTreeNode* deleteOnChange = nullptr;
  TTreeNode* deleteOnDeletion = nullptr;
  void Deletion(TObject*, TTreeNode* n) {
    deleted.push_back(n->Text());
    if (TTreeNode* x = deleteOnDeletion) {
      // The field is cleared before the delete because x->Delete() announces x through this same
      // handler. Left set, the nested call would delete x again while it is already going away.
      // Change works the same way.
      deleteOnDeletion = nullptr;
      x->Delete();
    }
  }
  void Change(TObject*, TTreeNode* n) {
    // The tree may report a change to no selection, in which case n is null and "-" is logged.
    changed.push_back(n ? n->Text() : "-");
    if (TTreeNode* x = deleteOnChange) {
      deleteOnChange = nullptr;
      x->Delete();
    }
  }
};

TEST_F(TreeViewTest, DeletingFromHandlersLeavesNoDanglingSelection) {
  Build();
  Deleter del;
  del.tv = tv;
  tv->OnDeletion = System::MethodOf<&Deleter::Deletion>(&del);
  tv->OnChange = System::MethodOf<&Deleter::Change>(&del);
  HWND h = tv->Handle();
  // The selected node with its children.
  tv->SetSelected(a);
  del.changed.clear();
  a->Delete();
  EXPECT_FALSE(Alive(a));
  EXPECT_EQ(del.deleted.size(), 4u);  // a, a1, a2, a21
  // Either outcome is accepted, no selection or a move to another node, as long as the pointer
  // doesn't refer to a deleted one.
  TTreeNode* s = tv->Selected();
  EXPECT_TRUE(s == nullptr || Alive(s));
  EXPECT_EQ(Shape(h), "b(b1),c,d");
  // OnChange deletes the node that just got the selection.
  tv->SetSelected(c);
  // Armed after c is selected, so that change does not use it up. Selecting b then deletes b while
  // its own selection is still being reported.
  del.deleteOnChange = b;
  tv->SetSelected(b);
  wintest::Pump();
  EXPECT_FALSE(Alive(b));
  s = tv->Selected();
  EXPECT_TRUE(s == nullptr || Alive(s));
  if (s) {
    // The control's caret and the component's selection must name the same node after the nested
    // delete.
    EXPECT_EQ(Next(h, TVGN_CARET), s->ItemId());
  }
  EXPECT_EQ(Shape(h), "c,d");
  // OnDeletion deletes a sibling, and the selected node itself.
  TTreeNode* e = tv->Items()->Add(nullptr, "e");
  tv->SetSelected(d);
  // Deleting c announces c, and the handler then deletes d, the selected sibling, in the middle of
  // that. Only e survives, so the selection may be e or nothing.
  del.deleteOnDeletion = d;
  c->Delete();
  wintest::Pump();
  EXPECT_FALSE(Alive(c));
  EXPECT_FALSE(Alive(d));
  s = tv->Selected();
  EXPECT_TRUE(s == nullptr || s == e);
  EXPECT_EQ(Shape(h), "e");
  EXPECT_EQ(SendMessageA(h, TVM_GETCOUNT, 0, 0), 1);
  tv->Items()->Clear();
  EXPECT_EQ(tv->Selected(), nullptr);
  EXPECT_EQ(SendMessageA(h, TVM_GETCOUNT, 0, 0), 0);
  // Without a window the same holds.
  auto* loose = new TTreeView(form);
  // This tree has an owner but no parent, so no control stands behind it and the component must
  // drop the deleted selection by itself.
  TTreeNode* x = loose->Items()->Add(nullptr, "x");
  loose->SetSelected(x);
  x->Delete();
  EXPECT_EQ(loose->Selected(), nullptr);
}

struct GreenNode {
  void Draw(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState, TCustomDrawStage Stage, bool&,
            bool& DefaultDraw) {
    // Picks the node by its text and acts only before painting. DisplayRect(false) covers the
    // entire row, not just the label, and DefaultDraw = false keeps the normal drawing off it.
    if (Stage != cdPrePaint || Node->Text() != "b") return;
    Sender->Canvas()->Brush()->SetColor(clLime);
    Sender->Canvas()->FillRect(Node->DisplayRect(false));
    DefaultDraw = false;
  }
};

TEST_F(TreeViewTest, AdvancedCustomDrawItemPaints) {
  // Without a border, client coordinates from DisplayRect match the positions in the painted
  // bitmap.
  tv->SetBorderStyle(bsNone);
  Build();
  GreenNode g;
  tv->OnAdvancedCustomDrawItem = System::MethodOf<&GreenNode::Draw>(&g);
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(tv->Width(), tv->Height());
  tv->PaintTo(bmp.Canvas()->Handle(), 0, 0);
  GdiFlush();
  const TRect rb = b->DisplayRect(false), ra = a->DisplayRect(true);
  // x can be a fixed 60 because the green covers the full row. For a, the sample is taken inside
  // its label, which must have kept its normal look.
  EXPECT_EQ(Rgb(bmp.ScanLine((rb.Top + rb.Bottom) / 2), 60), DibColor(clLime));
  EXPECT_NE(Rgb(bmp.ScanLine((ra.Top + ra.Bottom) / 2), ra.Left + 2), DibColor(clLime));
}

TEST(TreeViewCycles, CreateFreeLeavesNothingBehind) {
  auto* form = Forms::Create<TForm>(nullptr);
  form->Show();
  // The form is kept across the cycles, so growth would come from the tree. The root is expanded
  // so that the children are shown when the tree repaints, and freeing the tree with its nodes
  // still in it covers their cleanup too.
  wintest::ExpectStableOverCycles([form] {
    auto* tv = new TTreeView(form);
    tv->SetParent(form);
    TTreeNode* r = tv->Items()->Add(nullptr, "root");
    for (int i = 0; i < 4; ++i) tv->Items()->AddChild(r, "child");
    r->Expand(false);
    tv->Repaint();
    System::Free(tv);
  });
  System::Free(form);
  wintest::Pump();
}

}  // namespace
