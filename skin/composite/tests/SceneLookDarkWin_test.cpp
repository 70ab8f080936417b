// What a user sees of the skinhost scenes under the dark test skin (dark
// faces, light texts), read back from the screen against its values
// (make_test_skins.py, dark_form_options).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "skin/composite/acShellComboBoxWin.h"
#include "skin/composite/sListViewWin.h"
#include "skin/composite/sPageControlWin.h"
#include "skin/composite/sTreeViewWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/ControlsSceneUnder.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_dark_test {

// DARKFORMS as 0xRRGGBB: EDIT COLOR DARK_EDIT and FONTCOLOR DARK_EDIT_TEXT;
// BUTTON and PANEL FONTCOLOR DARK_TEXT.
constexpr unsigned kEditFace = 0x181C28;
constexpr unsigned kEditText = 0xE6F0FA;
constexpr unsigned kLightText = 0xF0F0E6;
constexpr const char* kDark = "variants/DARKFORMS";

using wintest::Hex;
using wintest::Settle;

// A screen rectangle as the user sees it.
using Screen = wintest::ScreenPixels;

struct Shown {
  Shown(const char* skin, const char* name) {
    manager = Skinhost::MakeManager(skin);
    if (!manager) return;
    scene = Skinhost::MakeScene(*Skinhost::FindScene(name), true, TRect(40, 40, 840, 640));
    Settle(500);
  }
  ~Shown() {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  template <class T>
  T* Find(TWinControl* in = nullptr) const {
    in = in ? in : scene.Form;
    for (Integer i = 0; i < in->ControlCount(); ++i)
      if (auto* c = dynamic_cast<T*>(in->Controls(i))) return c;
    return nullptr;
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
};

// The screen rectangle of a control, windowed or not.
RECT ScreenOf(TControl* c) {
  const TPoint p = c->Parent()->ClientToScreen(TPoint(c->Left(), c->Top()));
  return RECT{LONG(p.X), LONG(p.Y), LONG(p.X + c->Width()), LONG(p.Y + c->Height())};
}

// The list's rows and the room beside them show one state of its section,
// face and text together: the section's normal colours (dark face, light
// text), also while the list is active (its hot face, which the skin does
// not give, would be white). Never the light text of one on the white of
// the other.
TEST(SceneLookDark, ListViewRowsInTheColoursOfOneState) {
  struct TPair {
    unsigned face, text;
  };
  const TPair normal{kEditFace, kEditText};
  struct {
    bool focused;
    std::vector<TPair> shown;  // what may show
  } cases[] = {
      {true, {normal}}, {false, {normal}},  // the focus gone to the tree beside it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.focused ? "focused" : "focus on the tree");
    Shown s(kDark, "listview");
    ASSERT_NE(s.manager, nullptr);
    auto* list = s.Find<TsListView>();
    auto* tree = s.Find<TsTreeView>();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(list->SkinData()->SectionIndex, s.manager->GetSkinIndex("EDIT"));
    SetCursorPos(0, 0);
    (c.focused ? static_cast<TWinControl*>(list) : tree)->SetFocus();
    Settle(400);
    ASSERT_EQ(list->Focused(), c.focused);
    const HWND h = list->Handle();
    RECT client{};
    GetClientRect(h, &client);
    MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const Screen px(client);
    // Row 0 (not selected): its first and last cells past their texts, and
    // the room right of the last column.
    RECT row{};
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageA(h, LVM_GETITEMRECT, 0, LPARAM(&row)));
    MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&row), 2);
    const int mid = (row.top + row.bottom) / 2;
    std::vector<unsigned> faces;
    for (int col : {0, 4}) {
      RECT cell{};
      cell.top = col;
      cell.left = LVIR_LABEL;
      ASSERT_TRUE(SendMessageA(h, col ? LVM_GETSUBITEMRECT : LVM_GETITEMRECT, 0, LPARAM(&cell)));
      MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&cell), 2);
      faces.push_back(px.At(cell.right - 6, mid));
      if (col == 4 && cell.right + 2 < client.right) faces.push_back(px.At(cell.right + 1, mid));
    }
    const Screen text(RECT{row.left, row.top, std::min(row.right, client.right), row.bottom});
    bool one = false;
    for (const TPair& p : c.shown) {
      bool all = text.Count(p.text) > 20;
      for (unsigned f : faces) all = all && f == p.face;
      one = one || all;
    }
    EXPECT_TRUE(one) << "face " << Hex(faces[0]) << " " << Hex(faces[1]) << ", text pixels "
                     << text.Count(kEditText) << " light, " << text.Count(0x000000) << " black";
  }
}

// The control of a caption, anywhere in a control tree.
TControl* WithCaption(TWinControl* in, const char* caption) {
  for (Integer i = 0; i < in->ControlCount(); ++i) {
    TControl* c = in->Controls(i);
    if (c->Caption() == caption) return c;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TControl* found = WithCaption(w, caption)) return found;
  }
  return nullptr;
}

// Captions on the dark faces of buttons (skinned ones and the adapter's),
// the panel and a button-style tab show in the light font colours of
// their sections.
TEST(SceneLookDark, CaptionsInTheLightFontColour) {
  struct {
    const char* scene;
    const char* caption;  // nullptr: the page control's button tab
  } cases[] = {
      {"controls", "Button"}, {"controls", "Bit button"}, {"controls", "Speed"},     {"controls", "Drop"},
      {"controls", "Panel"},  {"adapter", "Button"},      {"adapter", "Bit button"}, {"pagecontrol", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + (c.caption ? c.caption : "button tab"));
    Shown s(kDark, c.scene);
    ASSERT_NE(s.manager, nullptr);
    RECT r{};
    if (c.caption) {
      TControl* control = WithCaption(s.scene.Form, c.caption);
      ASSERT_NE(control, nullptr);
      r = ScreenOf(control);
    } else {
      auto* pc = s.Find<TsPageControl>();
      ASSERT_NE(pc, nullptr);
      ASSERT_TRUE(SendMessageA(pc->Handle(), TCM_GETITEMRECT, 3, LPARAM(&r)));
      MapWindowPoints(pc->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    }
    const Screen px(r);
    EXPECT_GT(px.Count(kLightText), 8) << "no caption pixel in " << Hex(kLightText);
  }
}

// The shell combo box of the form-file scene shows its folder ("Desktop")
// at rest in the edit's text colour on the edit's face, also under DARKBANDS
// (DARKFORMS with a dark PANEL), not in a hot text that does not read there.
TEST(SceneLookDark, ShellComboShowsItsFolderInTheEditText) {
  Shown s("variants/DARKBANDS", "formfile");
  ASSERT_NE(s.manager, nullptr);
  std::vector<TacCustomShellComboBox*> combos;
  Skinhost::FindAll(s.scene.Form, combos);
  ASSERT_EQ(combos.size(), 1u);
  TacCustomShellComboBox* combo = combos[0];
  ASSERT_GE(combo->ItemIndex(), 0);
  // Left of the drop button (whose arrow is in the edit's text colour too).
  RECT r = ScreenOf(combo);
  r.right -= combo->ButtonRect().Width() + 4;
  const Screen px(r);
  EXPECT_GT(px.Count(kEditText), 20) << "text pixels in " << Hex(kEditText);
  EXPECT_GT(px.Count(kEditFace), 100);
}

}  // namespace scene_look_dark_test
