// The skinned system menu built from a real window's system menu.
#include "skin/forms/sSysMenuWin.h"

#include <gtest/gtest.h>

#include <string>

#include "skin/forms/sSkinProviderWin.h"
#include "testing/skinhost/SkinHost.h"

namespace {

class SysMenuWin : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
  }
  // The scene goes before the manager, the reverse of the order in which they were made.
  void TearDown() override {
    Skinhost::FreeScene(scene);
    System::Free(manager);
  }
  // The form stays in the fixture, so the returned menu remains usable until TearDown. Call this
  // once per test, since TearDown frees just the scene held last.
  TsSystemMenu* Menu(const char* sceneName) {
    scene = Skinhost::MakeScene(*Skinhost::FindScene(sceneName), true, TRect(40, 40, 440, 340));
    return scene.Provider->SysMenu;
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
};

// The window's own system menu entries with these commands, as captions.
std::string SysCaption(HWND h, UINT cmd) {
  // The buffer starts zeroed, so a command the menu lacks gives an empty string.
  char buf[256] = {};
  GetMenuStringA(GetSystemMenu(h, FALSE), cmd, buf, 255, MF_BYCOMMAND);
  std::string s = buf;
  // A tab parts caption from shortcut: "&Close\tAlt+F4" gives "&Close". With no tab, find returns
  // npos and the whole text is kept.
  return s.substr(0, s.find('\t'));
}

}  // namespace

TEST_F(SysMenuWin, ItemsCopyTheWindowsSystemMenu) {
  TsSystemMenu* m = Menu("sizeable");
  ASSERT_NE(m, nullptr);
  HWND h = scene.Form->Handle();
  ASSERT_NE(m->ItemClose, nullptr);
  EXPECT_EQ(m->ItemClose->Caption(), SysCaption(h, SC_CLOSE));
  EXPECT_EQ(m->ItemMove->Caption(), SysCaption(h, SC_MOVE));
  EXPECT_EQ(m->ItemClose->Tag(), SC_CLOSE);
  EXPECT_NE(m->ItemClose->ShortCut(), 0);  // Alt+F4
  EXPECT_EQ(m->ItemMove->ShortCut(), 0);
  EXPECT_TRUE(m->ItemMaximize->Visible());
  EXPECT_TRUE(m->ItemMaximize->Enabled());
  // The window is neither maximised nor minimised, so there is nothing to restore.
  EXPECT_FALSE(m->ItemRestore->Enabled());
  EXPECT_TRUE(m->ItemMove->Enabled());
}

TEST_F(SysMenuWin, ExtraCommandIsCopiedAndPostedBack) {
  TsSystemMenu* m = Menu("sizeable");
  ASSERT_NE(m, nullptr);
  HWND h = scene.Form->Handle();
  // With FALSE, GetSystemMenu returns the window's own menu, so the added entry persists. The low
  // four bits of the command are zero because Windows uses them itself in WM_SYSCOMMAND.
  AppendMenuA(GetSystemMenu(h, FALSE), MF_STRING, 0x0010, "&About");
  // The items were built before the entry was appended, so they have to be built again.
  m->UpdateItems(true);
  TMenuItem* about = nullptr;
  for (Integer i = 0; i < m->Items()->Count(); ++i)
    if (m->Items()->Items(i)->Tag() == 0x0010) about = m->Items()->Items(i);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->Caption(), "&About");
  EXPECT_EQ(m->ExtraItemsCount, 1);
  // Clicking posts the command: it is in the queue, not handled yet.
  about->Click();
  MSG msg;
  // Had the click sent the message, it would have been handled inside Click and the queue would
  // hold nothing to find.
  ASSERT_TRUE(PeekMessageA(&msg, h, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0x0010u);
}

TEST_F(SysMenuWin, DialogShowsNeitherSizeNorMaximize) {
  TsSystemMenu* m = Menu("dialog");
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->VisibleMax());
  EXPECT_FALSE(m->VisibleMin());
  EXPECT_FALSE(m->ItemSize->Visible());
  EXPECT_FALSE(m->ItemRestore->Visible());
  EXPECT_TRUE(m->ItemMove->Visible());
  EXPECT_TRUE(m->VisibleClose());
}

TEST_F(SysMenuWin, SkinListInColumnsWithTheCurrentSkinCheckedAndSelectable) {
  TsSystemMenu* m = Menu("sizeable");
  ASSERT_NE(m, nullptr);
  m->MakeSkinItems();
  TMenuItem* list = m->Items()->Items(0);
  ASSERT_EQ(list->Name(), "SkinSelectItem");
  EXPECT_EQ(m->Items()->Items(1)->Caption(), "-");
  // The test skins' variants folder holds more than 20 skins.
  ASSERT_GT(list->Count(), 20);
  int checked = 0;
  TMenuItem* other = nullptr;
  for (Integer i = 0; i < list->Count(); ++i) {
    TMenuItem* it = list->Items(i);
    EXPECT_EQ(it->Name(), "SkinSelectItem" + std::to_string(i));
    // Items 20, 40 and so on start a new column; item 0 is excluded although 0 % 20 is 0.
    EXPECT_EQ(it->Break() == mbBreak, i > 0 && i % 20 == 0) << i;
    if (it->Checked()) {
      ++checked;
      EXPECT_EQ(it->Caption(), "FORMS");
    }
    // Picks a skin other than the checked one, so that the click makes a visible change.
    if (it->Caption() == "NOTITLEBTNS") other = it;
  }
  EXPECT_EQ(checked, 1);
  ASSERT_NE(other, nullptr);
  other->Click();
  Skinhost::Pump();
  EXPECT_EQ(manager->SkinName(), "NOTITLEBTNS");
  EXPECT_TRUE(scene.Provider->SkinData->Skinned(true));
}
