// The skinned tree view on real windows: the node lookup by text, the
// selected node painted from SELECTION once the painter is installed by
// Loaded (a user's handler kept and asked first), the colours given back
// with the skin, and redraw switched off raising the updating flag.
#include "skin/composite/sTreeViewWin.h"

#include <gtest/gtest.h>

#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/ForeignCmd.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/WinPixels.h"

namespace treeviewtest {

// SELECTION's HOTCOLOR 0x00A00000 (focused), as RGB.
constexpr unsigned kSelectionFocused = 0x0000A0;

struct TUserItem : TObject {
  int calls = 0;
  bool keepDefault = true;
  void Draw(TCustomTreeView*, TTreeNode*, TCustomDrawState, TCustomDrawStage, bool&, bool& DefaultDraw) {
    ++calls;
    DefaultDraw = keepDefault;
  }
};

class TreeViewTest : public skintest::ActestFormTest {
 protected:
  TsTreeView* Make() {
    auto* t = System::Create<TsTreeView>(form);
    t->SetParent(form);
    t->SetBounds(10, 10, 200, 150);
    t->HandleNeeded();
    return t;
  }
  unsigned PixelIn(TsTreeView* t, const TRect& r, int dx, int dy) {
    RECT c{};
    GetClientRect(t->Handle(), &c);
    const std::vector<unsigned> px = wintest::ReadClient(t->Handle(), c.right, c.bottom);
    return px[size_t((r.Top + dy) * c.right + r.Left + dx)] & 0xFFFFFF;
  }
  void Repaint(TsTreeView* t) {
    RedrawWindow(t->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    skintest::Pump();
  }
};

}  // namespace treeviewtest

using treeviewtest::TreeViewTest;

TEST_F(TreeViewTest, NodeByTextIgnoresCaseLowestAbsoluteIndexFirst) {
  TsTreeView* t = Make();
  EXPECT_EQ(GetNodeByText(t, "x"), nullptr);
  TTreeNode* a = t->Items()->Add(nullptr, "Alpha");
  TTreeNode* b = t->Items()->AddChild(a, "beta");
  TTreeNode* b2 = t->Items()->Add(nullptr, "BETA");
  struct {
    const char* text;
    TTreeNode* node;
  } cases[] = {{"alpha", a}, {"Beta", b}, {"beta", b}, {"gamma", nullptr}, {"", nullptr}};
  for (const auto& c : cases) EXPECT_EQ(GetNodeByText(t, c.text), c.node) << c.text;
  EXPECT_NE(b, b2);
}

TEST_F(TreeViewTest, SelectedNodeFromSelection) {
  TsTreeView* t = Make();
  TTreeNode* root = t->Items()->Add(nullptr, "Root node");
  t->Items()->AddChild(root, "Child");
  root->Expand(false);
  t->SetSelected(root);
  form->Show();
  t->SetFocus();
  skintest::Pump();
  Repaint(t);
  const TRect r = root->DisplayRect(true);
  // Created in code: the skin's selection all the same.
  EXPECT_EQ(PixelIn(t, r, 1, 1), treeviewtest::kSelectionFocused);
  treeviewtest::TUserItem user;
  t->OnAdvancedCustomDrawItem = System::MethodOf<&treeviewtest::TUserItem::Draw>(&user);
  t->Loaded();
  Repaint(t);
  EXPECT_GT(user.calls, 0);
  // Focused: SELECTION's hot colour over the text rectangle.
  EXPECT_EQ(PixelIn(t, r, 1, 1), treeviewtest::kSelectionFocused);
  EXPECT_EQ(PixelIn(t, r, r.Width() - 1, r.Height() - 1), treeviewtest::kSelectionFocused);
  // The user's handler ending the default drawing leaves it to the tree.
  user.keepDefault = false;
  Repaint(t);
  EXPECT_NE(PixelIn(t, r, 1, 1), treeviewtest::kSelectionFocused);
}

TEST_F(TreeViewTest, SkinRemovedGivesTheWindowColoursUnlessCustom) {
  TsTreeView* t = Make();
  TsTreeView* own = Make();
  own->SkinData()->SetCustomColor(true);
  own->SetColor(TColor(0x00123456));
  manager->SetActive(true);
  skintest::Pump();
  manager->SetActive(false);
  skintest::Pump();
  EXPECT_EQ(t->Color(), clWindow);
  EXPECT_EQ(t->Font()->Color(), clWindowText);
  EXPECT_EQ(own->Color(), TColor(0x00123456));
  EXPECT_EQ(t->ScrollWnd(), nullptr);
}

// The own manager's new, removed or refreshed skin sent from another
// thread is refused: the view keeps its section and the skin's colour.
TEST_F(TreeViewTest, SkinCommandsFromAnotherThreadAreRefused) {
  using namespace Smessages;
  TsTreeView* t = Make();
  form->Show();
  skintest::Pump();
  const Integer section = t->SkinData()->SectionIndex;
  const TColor color = t->Color();
  ASSERT_GE(section, 0);
  ASSERT_NE(color, clWindow);
  for (uint16_t code : {accSkinLoaded, accSkinUnloaded, accSkinRefresh}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(skintest::CommandFromAnotherThread(t->Handle(), code, LPARAM(manager)), 0);
    EXPECT_EQ(t->SkinData()->SectionIndex, section);
    EXPECT_EQ(t->Color(), color);
  }
}

TEST_F(TreeViewTest, RedrawOffRaisesUpdating) {
  TsTreeView* t = Make();
  form->Show();
  skintest::Pump();
  SendMessageA(t->Handle(), WM_SETREDRAW, 0, 0);
  EXPECT_TRUE(t->SkinData()->UpdatingFlag);
  SendMessageA(t->Handle(), WM_SETREDRAW, 1, 0);
  EXPECT_FALSE(t->SkinData()->UpdatingFlag);
}
