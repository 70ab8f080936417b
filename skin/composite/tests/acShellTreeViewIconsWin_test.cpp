// The shell tree's icons under Wine, read back from the screen: a node
// scrolled into view, a selected node, an expanded one and the root each
// show the system's closed or open small icon for their folder, as
// SHGetFileInfo gives it, and showing them leaves nothing to repaint.
#include "skin/composite/acShellTreeViewWin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/WinPixels.h"

namespace shelltreeicons_test {

using namespace Acshellctrls;

const int kFolders = 40;

std::string FolderName(int i) {
  char s[8];
  std::snprintf(s, sizeof s, "f%02d", i);
  return s;
}

int SystemIcon(const std::string& path, bool open) {
  SHFILEINFOA sfi{};
  UINT flags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
  if (open) flags |= SHGFI_OPENICON;
  SHGetFileInfoA(path.c_str(), 0, &sfi, sizeof sfi, flags);
  return sfi.iIcon;
}

// The pixels of an icon that do not depend on what lies under it: drawn
// over black and over white, those that come out the same.
struct TOpaque {
  int X, Y;
  unsigned Colour;
};

std::vector<TOpaque> OpaquePixels(int index, int w, int h) {
  wintest::DibPixels black(w, h), white(w, h);
  const RECT all{0, 0, w, h};
  FillRect(black.DC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  FillRect(white.DC(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ImageList_Draw(SysSmallImages, index, black.DC(), 0, 0, ILD_NORMAL);
  ImageList_Draw(SysSmallImages, index, white.DC(), 0, 0, ILD_NORMAL);
  std::vector<TOpaque> r;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (black.At(x, y) == white.At(x, y)) r.push_back({x, y, black.At(x, y)});
  return r;
}

class ShellTreeIcons : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    root = skintest::TempDir("shelltreeicons_test");
    many = root + "\\many";
    CreateDirectoryA(many.c_str(), nullptr);
    for (int i = 0; i < kFolders; ++i) CreateDirectoryA((many + "\\" + FolderName(i)).c_str(), nullptr);
    CreateDirectoryA((many + "\\" + FolderName(kFolders - 1) + "\\sub").c_str(), nullptr);
  }
  TsShellTreeView* Make() {
    auto* t = System::Create<TsShellTreeView>(form);
    t->SetParent(form);
    t->SetBounds(10, 10, 260, 170);
    t->SetRoot(root);
    form->Show();
    skintest::Pump();
    UpdateWindow(t->Handle());
    return t;
  }
  static TTreeNode* Child(TTreeNode* parent, const std::string& text) {
    for (TTreeNode* c = parent->GetFirstChild(); c; c = c->GetNextSibling())
      if (Sysutils::SameText(c->Text(), text)) return c;
    return nullptr;
  }
  // Whether the screen shows the icon of the image index at the node's
  // place: the image stands left of the text, centred on the row.
  static bool Shows(TsShellTreeView* t, TTreeNode* node, int index) {
    int w = 0, h = 0;
    ImageList_GetIconSize(SysSmallImages, &w, &h);
    const TRect row = node->DisplayRect(false);
    const TRect text = node->DisplayRect(true);
    const int x0 = text.Left - w, y0 = (row.Top + row.Bottom) / 2 - h / 2;
    RECT client{};
    GetClientRect(t->Handle(), &client);
    // The icon is a pixel taller than the row: the top row's is clipped.
    if (x0 < 0 || y0 < -1 || x0 + w > client.right || y0 + h > client.bottom) return false;
    wintest::DibPixels screen(w, h);
    HDC dc = GetDC(t->Handle());
    BitBlt(screen.DC(), 0, 0, w, h, dc, x0, y0, SRCCOPY);
    ReleaseDC(t->Handle(), dc);
    const std::vector<TOpaque> px = OpaquePixels(index, w, h);
    if (px.empty()) return false;
    for (const TOpaque& p : px)
      if (y0 + p.Y >= 0 && screen.At(p.X, p.Y) != p.Colour) return false;
    return true;
  }
  // What the window itself is told to draw for the node.
  static std::pair<int, int> Told(TsShellTreeView* t, TTreeNode* node) {
    TVITEMA it{};
    it.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    it.hItem = node->ItemId();
    SendMessageA(t->Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    return {it.iImage, it.iSelectedImage};
  }
  std::string root, many;
};

TEST_F(ShellTreeIcons, ShownNodesShowTheirFoldersClosedAndOpenIcons) {
  TsShellTreeView* t = Make();
  TTreeNode* top = t->Items()->GetFirstNode();
  ASSERT_NE(top, nullptr);
  TTreeNode* parent = Child(top, "many");
  ASSERT_NE(parent, nullptr);
  const std::string lastPath = many + "\\" + FolderName(kFolders - 1);
  const int closed = SystemIcon(lastPath, false), open = SystemIcon(lastPath, true);
  // A swapped icon shows only where the two differ.
  ASSERT_NE(closed, open);
  TTreeNode* last = nullptr;

  struct TStep {
    const char* what;
    std::function<void()> act;
    std::function<TTreeNode*()> node;
    std::string path;
    bool open;
  };
  const std::vector<TStep> steps = {
      {"root, expanded and selected at creation", [] {}, [&] { return top; }, root, true},
      {"last folder scrolled into view",
       [&] {
         parent->Expand(false);
         UpdateWindow(t->Handle());
         last = Child(parent, FolderName(kFolders - 1));
         RECT client{};
         GetClientRect(t->Handle(), &client);
         // Below the tree's bottom until scrolled to.
         EXPECT_GE(last->DisplayRect(false).Top, client.bottom);
         last->MakeVisible();
       },
       [&] { return last; }, lastPath, false},
      {"last folder selected", [&] { t->SetSelected(last); }, [&] { return last; }, lastPath, true},
      {"root scrolled back, no longer selected", [&] { top->MakeVisible(); }, [&] { return top; }, root,
       false},
      {"last folder expanded and selected",
       [&] {
         last->MakeVisible();
         last->Expand(false);
       },
       [&] { return last; }, lastPath, true},
      {"its child, shown below it", [&] { Child(last, "sub")->MakeVisible(); },
       [&] { return Child(last, "sub"); }, lastPath + "\\sub", false},
  };
  for (const TStep& s : steps) {
    s.act();
    UpdateWindow(t->Handle());
    TTreeNode* n = s.node();
    ASSERT_NE(n, nullptr) << s.what;
    const int want = SystemIcon(s.path, s.open), other = SystemIcon(s.path, !s.open);
    EXPECT_TRUE(Shows(t, n, want)) << s.what;
    EXPECT_FALSE(Shows(t, n, other)) << s.what;
    EXPECT_EQ(Told(t, n), std::make_pair(SystemIcon(s.path, false), SystemIcon(s.path, true))) << s.what;
    // Asking for the icons while painting leaves no second paint behind.
    EXPECT_FALSE(GetUpdateRect(t->Handle(), nullptr, FALSE)) << s.what;
  }
}

// The icons come late; an index the program gave the node before it was
// shown is still the one shown, as it was when the icons came at once.
TEST_F(ShellTreeIcons, IndexSetBeforeTheNodeIsShownStays) {
  TsShellTreeView* t = Make();
  TTreeNode* parent = Child(t->Items()->GetFirstNode(), "many");
  ASSERT_NE(parent, nullptr);
  parent->Expand(false);
  UpdateWindow(t->Handle());
  TTreeNode* last = Child(parent, FolderName(kFolders - 1));
  ASSERT_NE(last, nullptr);
  const std::string lastPath = many + "\\" + FolderName(kFolders - 1);
  const int closed = SystemIcon(lastPath, false), open = SystemIcon(lastPath, true);
  ASSERT_NE(closed, open);
  last->SetImageIndex(open);
  last->MakeVisible();
  UpdateWindow(t->Handle());
  EXPECT_TRUE(Shows(t, last, open));
  EXPECT_EQ(Told(t, last), std::make_pair(open, open));
}

}  // namespace shelltreeicons_test
