// The faces of the list view and of a system dialog's edit under the dark
// test skin, read back from the screen against its EDIT section
// (make_test_skins.py, dark_form_options: DARK_EDIT, DARK_EDIT_TEXT),
// whatever the state: focused, under the pointer or at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "skin/composite/sListViewWin.h"
#include "skin/composite/sTreeViewWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace dark_view_faces_test {

// DARKFORMS as 0xRRGGBB: EDIT COLOR and FONTCOLOR.
constexpr unsigned kEditFace = 0x181C28;
constexpr unsigned kEditText = 0xE6F0FA;
constexpr const char* kDark = "variants/DARKFORMS";

using wintest::Hex;
using wintest::Settle;
using Screen = wintest::ScreenPixels;

struct Shown {
  explicit Shown(const char* name) {
    manager = Skinhost::MakeManager(kDark);
    if (!manager) return;
    scene = Skinhost::MakeScene(*Skinhost::FindScene(name), true, TRect(40, 40, 840, 640));
    SetCursorPos(0, 0);
    Settle(500);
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

// A window's rectangle in screen coordinates: LVM_GETITEMRECT and the like.
RECT ToScreen(HWND h, RECT r) {
  MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The list's rows (a row's cells past their texts and its texts) in the
// section's face and text: focused, under the pointer with the focus on
// the tree beside it, and with neither.
TEST(DarkViewFaces, ListRowsInTheEditSection) {
  enum class Way { Focused, Hovered, AtRest };
  for (Way way : {Way::Focused, Way::Hovered, Way::AtRest}) {
    SCOPED_TRACE(way == Way::Focused ? "focused" : way == Way::Hovered ? "hovered" : "at rest");
    Shown s("listview");
    ASSERT_NE(s.manager, nullptr);
    auto* list = s.Find<TsListView>();
    auto* tree = s.Find<TsTreeView>();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(list->SkinData()->SectionIndex, s.manager->GetSkinIndex("EDIT"));
    const HWND h = list->Handle();
    RECT client{};
    GetClientRect(h, &client);
    client = ToScreen(h, client);
    (way == Way::Focused ? static_cast<TWinControl*>(list) : tree)->SetFocus();
    if (way == Way::Hovered) {
      ASSERT_TRUE(wintest::MoveMouse(POINT{client.left + 200, client.bottom - 20}));
    }
    Settle(400);
    ASSERT_EQ(list->Focused(), way == Way::Focused);
    // Row 1 (not selected): its first and last cells past their texts.
    RECT row{};
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageA(h, LVM_GETITEMRECT, 1, LPARAM(&row)));
    row = ToScreen(h, row);
    row.right = std::min(row.right, client.right);
    const Screen px(row);
    const int mid = (row.top + row.bottom) / 2;
    for (int col : {0, 4}) {
      RECT cell{};
      cell.top = col;
      cell.left = LVIR_LABEL;
      ASSERT_TRUE(SendMessageA(h, col ? LVM_GETSUBITEMRECT : LVM_GETITEMRECT, 1, LPARAM(&cell)));
      cell = ToScreen(h, cell);
      EXPECT_EQ(Hex(px.At(std::min(cell.right, row.right) - 4, mid)), Hex(kEditFace)) << "column " << col;
    }
    EXPECT_GT(px.Count(kEditText), 20) << "text pixels in " << Hex(kEditText);
  }
}

// The system dialog's edit shows the section's face with its text in the
// section's font colour, not the system's white and black.
TEST(DarkViewFaces, DialogEditInTheEditSection) {
  Shown s("exborders");
  ASSERT_NE(s.manager, nullptr);
  ASSERT_NE(s.scene.Dialog, nullptr);
  const HWND edit = GetDlgItem(s.scene.Dialog, 1000);
  ASSERT_NE(edit, nullptr);
  SetForegroundWindow(s.scene.Dialog);
  SetWindowPos(s.scene.Dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  RedrawWindow(s.scene.Dialog, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Settle(400);
  RECT client{};
  GetClientRect(edit, &client);
  client = ToScreen(edit, client);
  const Screen px(client);
  const int mid = (client.top + client.bottom) / 2;
  // Past the text "edit", right in the client.
  EXPECT_EQ(Hex(px.At(client.right - 4, mid)), Hex(kEditFace));
  EXPECT_GT(px.Count(kEditText), 8) << "text pixels in " << Hex(kEditText);
  EXPECT_EQ(px.Count(0xFFFFFF), 0);
}

}  // namespace dark_view_faces_test
