// What a user sees of the skinhost scene "listview" under skins without a
// sort glyph, at rest and while the vertical thumb is dragged with the
// mouse held, read back from the screen against the skins' values
// (make_test_skins.py: COLHEADER_SECTION, SCROLL_COLOURS, DARK_TEXT).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "skin/composite/sListViewWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/hooks/acScrollWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SortArrowInk.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace list_view_look_test {

// As 0xRRGGBB.
constexpr unsigned kHeaderTextForms = 0x000000;  // COLHEADER FONTCOLOR
constexpr unsigned kHeaderTextDark = 0xF0F0E6;   // DARKFORMS: DARK_TEXT
constexpr unsigned kTrack1H = 0xC87828;          // SCROLLBAR1H
constexpr unsigned kBtnLeft = 0x782878;          // SCROLLBTNLEFT
constexpr unsigned kBtnRight = 0x28A050;         // SCROLLBTNRIGHT

using wintest::Hex;
using wintest::Settle;

// A screen rectangle as the user sees it, in screen coordinates.
using Screen = wintest::ScreenPixels;

struct Shown {
  explicit Shown(const char* skin) {
    manager = Skinhost::MakeManager(skin);
    if (!manager) return;
    scene = Skinhost::MakeScene(*Skinhost::FindScene("listview"), true, TRect(40, 40, 840, 640));
    for (Integer i = 0; i < scene.Form->ControlCount(); ++i)
      if (auto* c = dynamic_cast<TsListView*>(scene.Form->Controls(i))) list = c;
    SetCursorPos(0, 0);
    Settle(500);
  }
  ~Shown() {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  // The list's client area on the screen: the bars lie right of and below it.
  RECT Client() const {
    RECT r{};
    GetClientRect(list->Handle(), &r);
    MapWindowPoints(list->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  TsListView* list = nullptr;
};

// The sorted column's header shows an arrow right of its caption, apart
// from it, in the header's text colour, pointing the sort's way, though
// the skin has no glyph for it.
TEST(ListViewLook, SortArrowWithoutTheSkinsGlyph) {
  struct {
    const char* skin;
    int sortBit;  // the first column's sort flag
    unsigned ink;
  } cases[] = {
      {"variants/FORMS", HDF_SORTUP, kHeaderTextForms},
      {"variants/DARKFORMS", HDF_SORTUP, kHeaderTextDark},
      {"variants/FORMS", HDF_SORTDOWN, kHeaderTextForms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.skin) + (c.sortBit == HDF_SORTUP ? " up" : " down"));
    Shown s(c.skin);
    ASSERT_NE(s.list, nullptr);
    const HWND header = s.list->HeaderHandle();
    ASSERT_NE(header, nullptr);
    // The skin has no sort glyph (what this case is about).
    const char* glyphSection = c.sortBit == HDF_SORTUP ? "SCROLLBTNTOP" : "SCROLLBTNBOTTOM";
    ASSERT_FALSE(s.manager->IsValidImgIndex(
        s.manager->GetMaskIndex(s.manager->GetSkinIndex(glyphSection), glyphSection, "GLYPHMASK")));
    skintest::SetSortFlag(header, 0, c.sortBit);
    Settle(300);

    RECT r{};
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 0, LPARAM(&r)));
    MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&r), 2);
    skintest::ExpectSortArrow(Screen(r), r, c.ink, c.sortBit);
  }
}

// The square between the two skinned bars is painted from the skin, in the
// horizontal track's face, under the look skins that have the bars.
TEST(ListViewLook, SizeBoxInTheBarsSkin) {
  for (const char* skin : {"variants/FORMS", "variants/DARKFORMS", "variants/DARKPLAIN"}) {
    SCOPED_TRACE(skin);
    Shown s(skin);
    ASSERT_NE(s.list, nullptr);
    const RECT client = s.Client();
    const int w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
    const Screen px(RECT{client.right, client.bottom, client.right + w, client.bottom + h});
    // Both bars are there, in their skin (their first arrows).
    ASSERT_EQ(Screen(RECT{client.left, client.bottom, client.left + 4, client.bottom + h})
                  .At(client.left + 2, client.bottom + h / 2),
              kBtnLeft);
    int off = 0;
    for (int y = client.bottom + 1; y < client.bottom + h - 1; ++y)
      for (int x = client.right + 1; x < client.right + w - 1; ++x) off += px.At(x, y) != kTrack1H;
    EXPECT_EQ(off, 0) << "the middle " << Hex(px.At(client.right + w / 2, client.bottom + h / 2));
  }
}

// The horizontal bar's thumb, which fills nearly all of its track here, is
// a face of the skin under the dark skins as under FORMS: their
// SCROLLSLIDERH gives no colour of its own, so the thumb takes the first
// arrow's face (SCROLLBTNLEFT), not a white block.
TEST(ListViewLook, HorizontalThumbTakesTheArrowsFaceUnderEverySkin) {
  for (const char* skin : {"variants/FORMS", "variants/DARKFORMS", "variants/DARKPLAIN"}) {
    SCOPED_TRACE(skin);
    Shown s(skin);
    ASSERT_NE(s.list, nullptr);
    const HWND h = s.list->Handle();
    TacScrollWnd* wrapper = Acsbutils::Ac_GetScrollWndFromHwnd(h);
    ASSERT_NE(wrapper, nullptr);
    TRect hr;
    Acsbutils::AC_GetHScrollRect(wrapper, h, hr);
    ASSERT_FALSE(hr.IsEmpty());
    const Screen px(RECT{hr.Left, hr.Top, hr.Right, hr.Bottom});
    const int mid = (hr.Top + hr.Bottom) / 2, thick = hr.Height();
    int white = 0;
    for (int x = hr.Left + thick; x < hr.Right - thick; ++x) white += px.At(x, mid) == 0xFFFFFF;
    EXPECT_EQ(white, 0) << "white pixels between the arrows";
    EXPECT_EQ(Hex(px.At((hr.Left + hr.Right) / 2, mid)), Hex(kBtnLeft));
  }
}

// A header section hot under the pointer (hovered, or clicked and
// released) returns to rest when the pointer leaves the window in one move
// (off the form, no other window of the program under it). FORMS's
// COLHEADER: face (208, 224, 240) at rest, (144, 160, 176) hot.
TEST(ListViewLook, HeaderSectionCoolsWhenThePointerLeavesInOneMove) {
  constexpr unsigned kRest = 0xD0E0F0, kHot = 0x90A0B0;
  for (const bool click : {false, true}) {
    SCOPED_TRACE(click ? "clicked" : "hovered");
    Shown s("variants/FORMS");
    ASSERT_NE(s.list, nullptr);
    const HWND header = s.list->HeaderHandle();
    ASSERT_NE(header, nullptr);
    RECT r{};
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 2, LPARAM(&r)));
    MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&r), 2);
    // Right of the caption, inside the section's one-pixel ring.
    const POINT face{r.right - 8, (r.top + r.bottom) / 2};
    const auto faceNow = [&] {
      return Screen(RECT{face.x, face.y, face.x + 1, face.y + 1}).At(face.x, face.y);
    };
    ASSERT_EQ(Hex(faceNow()), Hex(kRest));
    ASSERT_TRUE(wintest::MoveMouse(POINT{face.x - 20, face.y}));
    ASSERT_TRUE(wintest::MoveMouse(face));
    if (click) {
      ASSERT_TRUE(wintest::Click(face));
    }
    Settle(300);
    ASSERT_EQ(Hex(faceNow()), Hex(kHot)) << "under the pointer";
    ASSERT_TRUE(wintest::MoveMouse(POINT{0, 0}));
    Settle(400);
    EXPECT_EQ(Hex(faceNow()), Hex(kRest)) << "after the pointer left";
  }
}

// The left button stays down until the end of the scope, whatever fails.
struct HeldButton {
  explicit HeldButton(POINT p) : at(p) { down = wintest::ButtonDownAt(p); }
  ~HeldButton() {
    if (down) wintest::ButtonUpAt(at);
    Skinhost::Pump();
  }
  POINT at;
  bool down = false;
};

// While the vertical thumb is dragged (the mouse held, the list scrolled by
// it), the horizontal bar stays in its skin: as it was at rest, with its
// arrows' faces at its ends; the size box too.
TEST(ListViewLook, HorizontalBarSkinnedDuringAVerticalDrag) {
  for (const char* skin : {"variants/FORMS", "variants/DARKFORMS", "variants/DARKPLAIN"}) {
    SCOPED_TRACE(skin);
    Shown s(skin);
    ASSERT_NE(s.list, nullptr);
    const HWND h = s.list->Handle();
    TacScrollWnd* wrapper = Acsbutils::Ac_GetScrollWndFromHwnd(h);
    ASSERT_NE(wrapper, nullptr);
    TRect hr, vr;
    Acsbutils::AC_GetHScrollRect(wrapper, h, hr);
    Acsbutils::AC_GetVScrollRect(wrapper, h, vr);
    ASSERT_FALSE(hr.IsEmpty());
    ASSERT_FALSE(vr.IsEmpty());
    // The horizontal bar and the size box right of it.
    const RECT bar{hr.Left, hr.Top, vr.Right, hr.Bottom};
    const Screen rest(bar);
    const int mid = (hr.Top + hr.Bottom) / 2;
    ASSERT_EQ(Hex(rest.At(hr.Left + 2, mid)), Hex(kBtnLeft));
    const LRESULT top = SendMessageA(h, LVM_GETTOPINDEX, 0, 0);
    // The thumb covers most of the bar: its middle is on it.
    const POINT press{(vr.Left + vr.Right) / 2, (vr.Top + vr.Bottom) / 2};
    {
      HeldButton held(press);
      ASSERT_TRUE(held.down);
      ASSERT_TRUE(wintest::MoveMouse(POINT{press.x, press.y + 8}));
      ASSERT_TRUE(wintest::MoveMouse(POINT{press.x, press.y + 24}));
      Settle(300);
      ASSERT_TRUE(wrapper->ThumbDrag());
      ASSERT_NE(SendMessageA(h, LVM_GETTOPINDEX, 0, 0), top) << "the drag scrolled nothing";
      const Screen px(bar);
      EXPECT_EQ(Hex(px.At(hr.Left + 2, mid)), Hex(kBtnLeft));
      EXPECT_EQ(Hex(px.At(hr.Right - 3, mid)), Hex(kBtnRight));
      EXPECT_EQ(Hex(px.At((hr.Left + hr.Right) / 2, mid)), Hex(kBtnLeft)) << "the thumb";
      EXPECT_EQ(Hex(px.At((vr.Left + vr.Right) / 2, mid)), Hex(kTrack1H));
      int changed = 0;
      for (int y = bar.top; y < bar.bottom; ++y)
        for (int x = bar.left; x < bar.right; ++x) changed += px.At(x, y) != rest.At(x, y);
      EXPECT_EQ(changed, 0) << "pixels unlike the bar at rest";
    }
    Settle(200);
    EXPECT_FALSE(wrapper->ThumbDrag());
  }
}

}  // namespace list_view_look_test
