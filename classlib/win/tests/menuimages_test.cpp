// Menus with image lists: owner-drawn items showing their images (the
// menu's Images, a parent's SubMenuImages), OnAdvancedDrawItem, and a popup
// menu that a posted WM_CANCELMODE closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/Menus.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

// Checks that menu items with images are owner-drawn from the right image list, and that a cancel
// already queued ends an open popup. The fixture hangs two single-colour lists and a small popup
// menu off one form. The first test skips the screen: it hands hand-filled draw and measure
// structures to the Menus entry points and reads the pixels back from a memory bitmap. The second
// runs the real menu loop and compares the messages its list window received. Both swap in a
// handler that logs captions and paints lime.
TImageList* SolidList(TComponent* owner, TColor c) {
  auto* l = new TImageList(owner);
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(16, 16);
  b.Canvas()->Brush()->SetColor(c);
  b.Canvas()->FillRect({0, 0, 16, 16});
  // The mask colour must differ from c, or the whole image would turn transparent and the pixel
  // checks would see only background.
  l->AddMasked(&b, clFuchsia);
  return l;
}

// Draws an item through the owner-draw entry into a 32-bit DIB.
struct ItemPicture {
  static constexpr int W = 160, H = 24;
  wintest::DibPixels dib{W, H};
  // The item travels as a pointer in itemData, and the result is whatever Menus::DrawItem returns.
  // One picture is reused for several draws, so each draw has to cover what the previous one left.
  bool Draw(TMenuItem* item, UINT state = 0) {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_MENU;
    d.itemID = item->Command();
    d.itemState = state;
    d.hDC = dib.DC();
    d.rcItem = {0, 0, W, H};
    d.itemData = reinterpret_cast<ULONG_PTR>(item);
    return Menus::DrawItem(d);
  }
  unsigned At(int x, int y) const { return dib.At(x, y); }
};

struct Draws {
  std::vector<std::string> log;
  void Advanced(TObject* s, TCanvas* c, TRect r, TOwnerDrawState st) {
    // The star records the selected state, so a selected Red logs "Red*" and an unselected one
    // "Red".
    log.push_back(static_cast<TMenuItem*>(s)->Caption() + (st.Contains(odSelected) ? "*" : ""));
    c->Brush()->SetColor(clLime);
    c->FillRect(r);
  }
  int popups = 0;
  void Popup(TObject*) { ++popups; }
};

class MenuImagesTest : public testing::Test {
 protected:
  // The form comes first because the lists, the menu and the items all take it as owner. Index 0
  // is the only image in either list; -1 means no image.
  void SetUp() override {
    owner = Forms::Create<TForm>(nullptr);
    reds = SolidList(owner, clRed);
    blues = SolidList(owner, clBlue);
    menu = new TPopupMenu(owner);
    red = Add(menu->Items(), "Red", 0);
    sub = Add(menu->Items(), "Sub", -1);
    blue = Add(sub, "Blue", 0);
    plain = Add(menu->Items(), "Plain", -1);
  }
  void TearDown() override { System::Free(owner); }
  TMenuItem* Add(TMenuItem* parent, const char* caption, Integer image) {
    auto* i = new TMenuItem(owner);
    i->SetCaption(caption);
    i->SetImageIndex(image);
    parent->Add(i);
    return i;
  }
  TForm* owner = nullptr;
  TImageList* reds = nullptr;
  TImageList* blues = nullptr;
  TPopupMenu* menu = nullptr;
  TMenuItem *red = nullptr, *sub = nullptr, *blue = nullptr, *plain = nullptr;
};

TEST_F(MenuImagesTest, ItemsDrawTheImageOfTheirListBesideTheText) {
  EXPECT_FALSE(red->IsOwnerDrawn());
  menu->SetImages(reds);
  sub->SetSubMenuImages(blues);
  EXPECT_TRUE(red->IsOwnerDrawn());
  EXPECT_EQ(red->GetImageList(), reds);
  EXPECT_EQ(blue->GetImageList(), blues);  // the parent's SubMenuImages win
  EXPECT_EQ(sub->GetImageList(), reds);

  ItemPicture p;
  const unsigned menuBg = wintest::DibColor(clMenu);
  ASSERT_TRUE(p.Draw(red));
  // A 16-pixel image centred in a 24-pixel row starts at (24 - 16) / 2 = 4 and ends at 19, so (4,
  // 4) and (19, 19) are its opposite corners, while (2, 2) and (21, 12) lie just outside.
  EXPECT_EQ(p.At(4, 4), wintest::DibColor(clRed));  // the image at the left, centred
  EXPECT_EQ(p.At(19, 19), wintest::DibColor(clRed));
  EXPECT_EQ(p.At(2, 2), menuBg);
  EXPECT_EQ(p.At(21, 12), menuBg);
  ASSERT_TRUE(p.Draw(blue));
  EXPECT_EQ(p.At(10, 10), wintest::DibColor(clBlue));
  // Selected: the highlight behind.
  ASSERT_TRUE(p.Draw(plain, ODS_SELECTED));
  EXPECT_EQ(p.At(2, 2), wintest::DibColor(clHighlight));
  EXPECT_NE(p.At(10, 10), wintest::DibColor(clRed));

  // The items are as high as the images.
  MEASUREITEMSTRUCT m{};
  m.CtlType = ODT_MENU;
  m.itemData = reinterpret_cast<ULONG_PTR>(red);
  ASSERT_TRUE(Menus::MeasureItem(m));
  EXPECT_GE(m.itemHeight, 20u);
  EXPECT_GT(m.itemWidth, 16u + 8u);

  // OnAdvancedDrawItem paints instead, with the state.
  Draws d;
  red->OnAdvancedDrawItem = System::MethodOf<&Draws::Advanced>(&d);
  ASSERT_TRUE(p.Draw(red, ODS_SELECTED));
  EXPECT_EQ(p.At(10, 10), wintest::DibColor(clLime));
  ASSERT_EQ(d.log.size(), 1u);
  EXPECT_EQ(d.log[0], "Red*");

  // A freed list is forgotten.
  System::Free(blues);
  // Order matters here: with blues gone, blue falls back to the menu's own list, and only freeing
  // reds as well leaves no list.
  EXPECT_EQ(blue->GetImageList(), reds);
  System::Free(reds);
  EXPECT_EQ(red->GetImageList(), nullptr);
  EXPECT_EQ(menu->Images(), nullptr);
}

TEST_F(MenuImagesTest, APostedCancelModeClosesAnOpenPopup) {
  menu->SetImages(reds);
  Draws d;
  red->OnAdvancedDrawItem = System::MethodOf<&Draws::Advanced>(&d);
  menu->OnPopup = System::MethodOf<&Draws::Popup>(&d);
  wintest::MsgSeq seq;
  HWND list = Menus::PopupListWindow();
  seq.WatchWindow(list, "list");
  // Posted before Popup because Popup returns only once the menu has closed; the message waits in
  // the queue until the menu's loop fetches it.
  PostMessageA(list, WM_CANCELMODE, 0, 0);
  menu->Popup(120, 120);
  EXPECT_EQ(d.popups, 1);
  // The menu was measured and drawn, then the cancel (taken by the menu's
  // loop) closed it.
  std::string got;
  for (const auto& r : seq.Got()) {
    const char* n = r.message == WM_INITMENUPOPUP     ? "init"
                    : r.message == WM_MEASUREITEM     ? "measure"
                    : r.message == WM_DRAWITEM        ? "draw"
                    : r.message == WM_UNINITMENUPOPUP ? "uninit"
                    : r.message == WM_EXITMENULOOP    ? "exit"
                                                      : nullptr;
    // Adds a name only when it differs from the last word, so repeated measures or draws of
    // several items collapse into one. For "init measure" the last word starts at 5; with no
    // space, rfind gives npos and adding 1 wraps to 0, the whole string.
    if (n && got.substr(got.empty() ? 0 : got.rfind(' ') + 1) != n)
      got += (got.empty() ? "" : " ") + std::string(n);
  }
  EXPECT_EQ(got, "init measure draw uninit exit") << seq.Dump();
  MSG left;
  EXPECT_FALSE(PeekMessageA(&left, list, WM_CANCELMODE, WM_CANCELMODE, PM_NOREMOVE));
  ASSERT_FALSE(d.log.empty());
  EXPECT_EQ(d.log[0], "Red");
}

}  // namespace
