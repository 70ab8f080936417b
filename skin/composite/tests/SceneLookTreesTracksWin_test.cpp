// What a user sees of the skinhost scenes' tree views and of the bars
// dialog's track bars, read back from the screen: under the dark test skins
// (make_test_skins.py, dark_form_options) the trees show the EDIT section's
// dark face and light text and the track bars the dialog's face, never the
// system's white; a linked shell tree marks the folder its list shows.
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <cstdio>
#include <memory>
#include <string>

#include "skin/composite/acShellListViewWin.h"
#include "skin/composite/acShellTreeViewWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_trees_tracks_test {

// DARKFORMS and DARKPLAIN as 0xRRGGBB: EDIT COLOR DARK_EDIT, FONTCOLOR
// DARK_EDIT_TEXT.
constexpr unsigned kEditFace = 0x181C28;
constexpr unsigned kEditText = 0xE6F0FA;
constexpr const char* kDarkSkins[] = {"variants/DARKFORMS", "variants/DARKPLAIN"};

std::string Hex(unsigned v) {
  char b[16];
  std::snprintf(b, sizeof b, "%06X", v);
  return b;
}

void Settle(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Skinhost::Pump();
  }
}

// A screen rectangle as the user sees it.
struct Screen {
  explicit Screen(const RECT& r) : at(r) {
    dib = std::make_unique<wintest::DibPixels>(r.right - r.left, r.bottom - r.top);
    HDC dc = GetDC(nullptr);
    BitBlt(dib->DC(), 0, 0, dib->Width(), dib->Height(), dc, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, dc);
  }
  unsigned At(int x, int y) const { return dib->At(x - at.left, y - at.top) & 0xFFFFFF; }
  int Count(unsigned colour) const {
    int n = 0;
    for (int y = 0; y < dib->Height(); ++y)
      for (int x = 0; x < dib->Width(); ++x) n += (dib->At(x, y) & 0xFFFFFF) == colour;
    return n;
  }
  RECT at;
  std::unique_ptr<wintest::DibPixels> dib;
};

struct Shown {
  Shown(const char* skin, const char* name) {
    manager = Skinhost::MakeManager(skin);
    if (!manager) return;
    scene = Skinhost::MakeScene(*Skinhost::FindScene(name), true, TRect(40, 40, 840, 640));
    Settle(600);
  }
  ~Shown() {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  template <class T>
  T* Find() const {
    for (Integer i = 0; i < scene.Form->ControlCount(); ++i)
      if (auto* c = dynamic_cast<T*>(scene.Form->Controls(i))) return c;
    return nullptr;
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
};

RECT ClientOnScreen(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The text rectangle of a tree's node on the screen.
RECT NodeOnScreen(HWND tree, TTreeNode* node) {
  RECT r{};
  *reinterpret_cast<HTREEITEM*>(&r) = node->ItemId();
  SendMessageA(tree, TVM_GETITEMRECT, TRUE, LPARAM(&r));
  MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The shell trees of both scenes under both dark skins, as shown (the lone
// tree of "shelltree" has the focus): the room below the nodes in the
// section's face, an unselected node's caption in its light font colour
// (and none of the system's black text).
TEST(SceneLookTreesTracks, ShellTreesInTheDarkEditColours) {
  for (const char* skin : kDarkSkins)
    for (const char* name : {"shelltree", "shelllinked"}) {
      SCOPED_TRACE(std::string(name) + " under " + skin);
      Shown s(skin, name);
      ASSERT_NE(s.manager, nullptr);
      auto* tree = s.Find<TacCustomShellTreeView>();
      ASSERT_NE(tree, nullptr);
      ASSERT_EQ(tree->SkinData()->SectionIndex, s.manager->GetSkinIndex("EDIT"));
      SetCursorPos(0, 0);
      Settle(200);
      const HWND h = tree->Handle();
      const RECT client = ClientOnScreen(h);
      const Screen px(client);
      EXPECT_EQ(Hex(px.At(client.right - 8, client.bottom - 8)), Hex(kEditFace));
      TTreeNode* alpha = tree->Items()->GetFirstNode()->GetFirstChild();
      ASSERT_NE(alpha, nullptr);
      ASSERT_EQ(alpha->Text(), "Alpha");
      const Screen text(NodeOnScreen(h, alpha));
      EXPECT_GT(text.Count(kEditText), 8) << "no caption pixel in " << Hex(kEditText);
      EXPECT_EQ(text.Count(0x000000), 0) << "black caption pixels";
    }
}

}  // namespace scene_look_trees_tracks_test

namespace scene_look_trees_tracks_test {

// The linked scene under its own skin (the focus on the combo box): the
// tree marks the folder that the list and the combo box show, in the tree
// window itself (its caret item) and on the screen, in the face of the
// skin's SELECTION (COLOR 0x00800000), not the system's unfocused face.
TEST(SceneLookTreesTracks, LinkedTreeMarksTheListsFolder) {
  Shown s("variants/FORMS", "shelllinked");
  ASSERT_NE(s.manager, nullptr);
  auto* tree = s.Find<TsShellTreeView>();
  auto* list = s.Find<TsShellListView>();
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->RootFolder(), nullptr);
  const AnsiString shown = list->RootFolder()->DisplayName(seShow);
  ASSERT_EQ(shown, "Beta");
  SetCursorPos(0, 0);
  Settle(200);
  const HWND h = tree->Handle();
  const auto caret = reinterpret_cast<HTREEITEM>(SendMessageA(h, TVM_GETNEXTITEM, TVGN_CARET, 0));
  ASSERT_NE(caret, nullptr) << "no item selected in the tree window";
  char text[64] = {};
  TVITEMA item{};
  item.mask = TVIF_TEXT;
  item.hItem = caret;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ASSERT_TRUE(SendMessageA(h, TVM_GETITEMA, 0, LPARAM(&item)));
  EXPECT_STREQ(text, shown.c_str());
  TTreeNode* beta = tree->Selected();
  ASSERT_NE(beta, nullptr);
  ASSERT_EQ(beta->ItemId(), caret);
  ASSERT_FALSE(tree->Focused());
  constexpr unsigned kSelection = 0x000080;
  const RECT node = NodeOnScreen(h, beta);
  const Screen px(node);
  const int all = (node.right - node.left) * (node.bottom - node.top);
  EXPECT_GT(px.Count(kSelection), all / 3)
      << "the node's face at its middle left " << Hex(px.At(node.left + 1, (node.top + node.bottom) / 2));
}

}  // namespace scene_look_trees_tracks_test

namespace scene_look_trees_tracks_test {

// The bars dialog's track bars under both dark skins, which have no
// TRACKBAR section: each shows the face its tool bar shows (the section the
// dialog's bars take, CHECKBOX over the dialog), never the system's white,
// with its thumb drawn on it.
TEST(SceneLookTreesTracks, BarsDialogTrackBarsOnTheDialogsFace) {
  for (const char* skin : kDarkSkins) {
    SCOPED_TRACE(skin);
    Shown s(skin, "bars");
    ASSERT_NE(s.manager, nullptr);
    ASSERT_LT(s.manager->GetSkinIndex("TRACKBAR"), 0);
    ASSERT_NE(s.scene.Dialog, nullptr);
    SetWindowPos(s.scene.Dialog, HWND_TOP, 860, 40, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    SetCursorPos(0, 0);
    Settle(400);
    const HWND tools = GetDlgItem(s.scene.Dialog, 1);
    ASSERT_NE(tools, nullptr);
    const RECT bar = ClientOnScreen(tools);
    const unsigned face = Screen(bar).At(bar.right - 4, bar.bottom - 3);
    EXPECT_NE(Hex(face), Hex(0xFFFFFF));
    for (int id : {2, 3}) {
      SCOPED_TRACE(id == 2 ? "horizontal" : "vertical");
      const HWND track = GetDlgItem(s.scene.Dialog, id);
      ASSERT_NE(track, nullptr);
      const RECT r = ClientOnScreen(track);
      const Screen px(r);
      // Its corners, clear of the channel, the ticks and the thumb.
      for (const POINT p : {POINT{r.left + 1, r.bottom - 2}, POINT{r.right - 2, r.top + 1}})
        EXPECT_EQ(Hex(px.At(p.x, p.y)), Hex(face)) << p.x - r.left << "," << p.y - r.top;
      RECT thumb{};
      SendMessageA(track, TBM_GETTHUMBRECT, 0, LPARAM(&thumb));
      MapWindowPoints(track, nullptr, reinterpret_cast<POINT*>(&thumb), 2);
      int inked = 0;
      for (int y = thumb.top; y < thumb.bottom; ++y)
        for (int x = thumb.left; x < thumb.right; ++x) inked += px.At(x, y) != face;
      EXPECT_GT(inked, (thumb.right - thumb.left) * (thumb.bottom - thumb.top) / 2) << "no thumb";
    }
  }
}

}  // namespace scene_look_trees_tracks_test
