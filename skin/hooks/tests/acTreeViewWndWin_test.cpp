// The tree-view wrapper under the test skin: the tree's empty area in its
// section's colour and back to the window colour when the wrapper goes, a
// tree that draws itself keeping its own erase, and the tree wrapper kept
// in step with the skin by RefreshTreeScrolls.
#include "skin/hooks/acTreeViewWndWin.h"

#include <gtest/gtest.h>

#include <vector>

#include "classlib/win/ComCtrlsViews.h"
#include "classlib/win/Forms.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

namespace {

class TreeWrapTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    if (HasFatalFailure()) return;
    tree = new TTreeView(form);
    tree->SetParent(form);
    tree->SetBounds(10, 10, 160, 150);
    TTreeNode* root = tree->Items()->Add(nullptr, "root");
    tree->Items()->AddChild(root, "child");
    form->Show();
    // Neither focused nor under the pointer: the section's normal state.
    SetFocus(form->Handle());
    wintest::MoveMouse(POINT{GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2});
    data = new TsCommonData(tree, true);
    data->SetSkinManager(manager);
    data->SetSkinSection("PANEL");
    data->UpdateIndexes();
  }
  void TearDown() override {
    if (wrapper) Acsbutils::UninitializeACScroll(tree->Handle(), true, false, wrapper);
    System::Free(data);
    ActestFormTest::TearDown();
  }
  // A pixel of the tree's empty area, well below its two items.
  unsigned EmptyArea() {
    RedrawWindow(tree->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    skintest::Pump();
    RECT r{};
    GetClientRect(tree->Handle(), &r);
    const std::vector<unsigned> px = wintest::ReadClient(tree->Handle(), r.right, r.bottom);
    return px[size_t((r.bottom - 10) * r.right + r.right / 2)];
  }
  static unsigned Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
  unsigned SectionRgb(const char* name) const {
    return Rgb(COLORREF(manager->Sections[size_t(manager->GetSkinIndex(name))].Color));
  }

  TTreeView* tree = nullptr;
  TsCommonData* data = nullptr;
  TacScrollWnd* wrapper = nullptr;
};

TEST_F(TreeWrapTest, EmptyAreaTakesTheSectionColourAndGivesItBack) {
  const unsigned window = Rgb(GetSysColor(COLOR_WINDOW));
  ASSERT_NE(SectionRgb("PANEL"), window) << "the test needs a colour of its own";
  EXPECT_EQ(EmptyArea(), window);
  Acsbutils::RefreshTreeScrolls(data, wrapper);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(EmptyArea(), SectionRgb("PANEL"));
  EXPECT_EQ(COLORREF(SendMessageA(tree->Handle(), TVM_GETBKCOLOR, 0, 0)), COLORREF(0x00406080));
  Acsbutils::UninitializeACScroll(tree->Handle(), true, false, wrapper);
  EXPECT_EQ(EmptyArea(), window);
}

struct Drawer : TObject {
  void Draw(TCustomTreeView*, const TRect&, TCustomDrawStage, bool& DefaultDraw) { DefaultDraw = true; }
};

// A tree with its own drawing handler erases itself, in the tree's own
// colour; without one the wrapper fills with the section's.
TEST_F(TreeWrapTest, TreeThatDrawsItselfErasesItself) {
  Drawer d;
  tree->OnAdvancedCustomDraw = System::MethodOf<&Drawer::Draw>(&d);
  Acsbutils::RefreshTreeScrolls(data, wrapper);
  ASSERT_NE(wrapper, nullptr);
  SendMessageA(tree->Handle(), TVM_SETBKCOLOR, 0, LPARAM(RGB(0, 255, 0)));
  HDC dc = GetDC(tree->Handle());
  wintest::DibPixels dib(20, 20, dc);
  ReleaseDC(tree->Handle(), dc);
  SendMessageA(tree->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dib.DC()), 0);
  EXPECT_EQ(dib.At(5, 5), 0x00FF00u) << "the tree's own erase";
  tree->OnAdvancedCustomDraw = {};
  SendMessageA(tree->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dib.DC()), 0);
  EXPECT_EQ(dib.At(5, 5), SectionRgb("PANEL"));
}

// The wrapper of a tree follows the skin: made, kept, replaced once off
// its window, freed when the skin goes.
TEST_F(TreeWrapTest, RefreshTreeScrollsKeepsTheTreesWrapper) {
  ASSERT_TRUE(data->Skinned(false));
  const HWND h = tree->Handle();
  TacScrollWnd* w = nullptr;
  Acsbutils::RefreshTreeScrolls(data, w);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ClassName(), std::string("TacTreeViewWnd"));
  EXPECT_EQ(Acsbutils::WrapperOf(h), w);
  TacScrollWnd* first = w;
  Acsbutils::RefreshTreeScrolls(data, w);
  EXPECT_EQ(w, first);
  TacScrollWnd* off = w;
  Acsbutils::UninitializeACScroll(h, false, false, off);
  ASSERT_TRUE(w->Detached);
  Acsbutils::RefreshTreeScrolls(data, w);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->Detached);
  EXPECT_EQ(Acsbutils::WrapperOf(h), w);

  data->SetSkinSection("");
  ASSERT_FALSE(data->Skinned(false));
  Acsbutils::RefreshTreeScrolls(data, w);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(Acsbutils::WrapperOf(h), nullptr);
}

}  // namespace
