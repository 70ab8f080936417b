// The page and tab controls of the skinhost scenes as a user meets them,
// with real mouse and keyboard input: a clicked tab takes the selected look
// and the one before gives it up; Ctrl+Tab and Ctrl+Shift+Tab pass over a
// disabled page; the tab row's arrows stay painted after a click; captions
// keep their descenders inside their tabs. Read back from the screen against
// the colours of the generated test skins (testing/skins/make_test_skins.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "classlib/win/ComCtrls.h"
#include "classlib/win/Forms.h"
#include "skin/composite/sPageControlWin.h"
#include "skin/composite/sTabControlWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/UpperScenes.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

namespace tabclickstest {

constexpr unsigned Px(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// variants/FORMS and DARKFORMS: ACTEST's TABTOP, a border image whose states
// 0, 1 and 2 are STATE_COLOURS.
constexpr unsigned kTabState[3] = {Px(200, 40, 40), Px(40, 200, 40), Px(40, 40, 200)};

bool Near(unsigned a, unsigned b, int tolerance = 8) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
  return true;
}

template <class T>
T* ControlOf(TForm* form, int nth = 0) {
  for (Integer i = 0; i < form->ControlCount(); ++i)
    if (auto* c = dynamic_cast<T*>(form->Controls(i)); c && nth-- == 0) return c;
  return nullptr;
}

// A scene of the skinhost under a skin, shown and in front.
class SceneTest : public ::testing::Test {
 protected:
  void Show(const char* scene, const char* skin) {
    // The pointer off the form: a tab under it would come up hot.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    Skinhost::RegisterUpperScenes();
    manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    const Skinhost::TSceneDef* def = Skinhost::FindScene(scene);
    ASSERT_NE(def, nullptr);
    shown = Skinhost::MakeScene(*def);
    made = true;
    SetForegroundWindow(shown.Form->Handle());
    skintest::Pump();
  }
  void TearDown() override {
    if (made) Skinhost::FreeScene(shown);
    System::Free(manager);
    skintest::Pump();
  }
  // Pumps until a page change's fade is over and nothing is left to paint.
  static void Settle() {
    wintest::PumpUntil([] { return !Svclutils::InAnimationProcess && !Svclutils::ow; });
    for (int i = 0; i < 5; ++i) {
      Sleep(20);
      skintest::Pump();
    }
  }
  // The pointer away from every tab, over the form's empty corner.
  void PointerAway() {
    ASSERT_TRUE(wintest::MoveMouse(
        wintest::ScreenOf(shown.Form, shown.Form->ClientWidth() - 5, shown.Form->ClientHeight() - 5)));
    Settle();
  }

  TsSkinManager* manager = nullptr;
  Skinhost::TScene shown;
  bool made = false;
};

// ---------------------------------------------------------------------------
// The page control.

class PageClicksTest : public SceneTest {
 protected:
  void ShowPages(const char* skin) {
    Show("pagecontrol", skin);
    pc = ControlOf<TsPageControl>(shown.Form);
    ASSERT_NE(pc, nullptr);
  }
  TRect Native(Integer page) { return pc->SkinTabRect(pc->Pages(page)->TabIndex(), false); }
  // The colour of a tab's top border in the middle as the screen has it:
  // the active tab is drawn enlarged by 2, its border further out.
  unsigned Edge(Integer page) {
    const std::vector<unsigned> px = wintest::ReadClient(pc->Handle(), pc->Width(), pc->Height());
    const TRect r = Native(page);
    const Integer y = pc->TPageControl::ActivePageIndex() == page ? r.Top - 2 : r.Top;
    return px[size_t(y * pc->Width() + (r.Left + r.Right) / 2)];
  }
  TsPageControl* pc = nullptr;
};

// A click on a tab shows it selected at once, with the pointer still on
// it, and after the pointer left; the tab selected before turns normal.
TEST_F(PageClicksTest, AClickedTabTakesTheSelectedLookAndTheOldOneGivesItUp) {
  ShowPages(Skinhost::FormsSkin);
  ASSERT_EQ(pc->TPageControl::ActivePageIndex(), 1);
  const TRect g = Native(0);
  // Focused already, as a user finds it after a first click: the click
  // itself brings no focus change that would repaint the control.
  pc->SetFocus();
  Settle();
  ASSERT_TRUE(wintest::ClickAt(pc, g.Left + 8, (g.Top + g.Bottom) / 2));
  ASSERT_TRUE(wintest::PumpUntil([&] { return pc->TPageControl::ActivePageIndex() == 0; }));
  Settle();
  EXPECT_TRUE(Near(Edge(0), kTabState[2])) << "on the tab " << std::hex << Edge(0);
  EXPECT_TRUE(Near(Edge(1), kTabState[0])) << "on the tab " << std::hex << Edge(1);
  PointerAway();
  EXPECT_TRUE(Near(Edge(0), kTabState[2])) << "pointer away " << std::hex << Edge(0);
  EXPECT_TRUE(Near(Edge(1), kTabState[0])) << "pointer away " << std::hex << Edge(1);
}

// Ctrl+Tab and Ctrl+Shift+Tab go round the pages a user can use: the
// disabled page and the button tab are passed over, also from the disabled
// page when a click made it active; each step shows the new tab selected.
TEST_F(PageClicksTest, CtrlTabGoesRoundPastTheDisabledPageBothWays) {
  ShowPages(Skinhost::FormsSkin);
  pc->SetFocus();
  Settle();
  struct Step {
    std::initializer_list<WORD> keys;
    Integer from, to;
  } steps[] = {
      {{VK_CONTROL}, 1, 0},            // Details: past Disabled and Action, round to General
      {{VK_CONTROL}, 0, 1},            // General to Details
      {{VK_CONTROL, VK_SHIFT}, 1, 0},  // back to General
      {{VK_CONTROL, VK_SHIFT}, 0, 1},  // back round, past Action and Disabled
      {{VK_CONTROL}, 2, 0},            // from the disabled page, made active by the program
      {{VK_CONTROL, VK_SHIFT}, 2, 1},
  };
  for (const Step& s : steps) {
    if (pc->TPageControl::ActivePageIndex() != s.from) {
      pc->TPageControl::SetActivePage(pc->Pages(s.from));
      Settle();
    }
    SCOPED_TRACE(testing::Message() << "from " << s.from << " with " << s.keys.size() << " keys");
    ASSERT_TRUE(wintest::PressKey(VK_TAB, s.keys));
    Settle();
    EXPECT_EQ(pc->TPageControl::ActivePageIndex(), s.to);
    EXPECT_TRUE(Near(Edge(s.to), kTabState[2])) << std::hex << Edge(s.to);
    if (s.from != 2) {
      EXPECT_TRUE(Near(Edge(s.from), kTabState[0])) << std::hex << Edge(s.from);
    }
  }
}

// Closing the active page with its tab's close button (a real click) makes
// the next page a user can use active, as Ctrl+Tab would: not the disabled
// page that moved into the closed page's place, nor the button tab. The
// new active tab shows selected.
TEST_F(PageClicksTest, ClosingTheActivePageSelectsTheNextUsablePage) {
  struct Case {
    Integer close;   // the active page, closed
    const char* to;  // the caption of the page active after it
  } cases[] = {
      {1, "General"},  // Details: Disabled and Action follow, round to General
      {0, "Details"},  // General: Details moves into its place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "closing page " << c.close);
    ShowPages(Skinhost::FormsSkin);
    pc->TPageControl::SetActivePage(pc->Pages(c.close));
    Settle();
    const TRect b = pc->CloseBtnRect(c.close);
    ASSERT_FALSE(b.IsEmpty());
    ASSERT_TRUE(wintest::ClickAt(pc, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
    ASSERT_TRUE(wintest::PumpUntil([&] { return pc->PageCount() == 3; }));
    Settle();
    const Integer now = pc->TPageControl::ActivePageIndex();
    ASSERT_GE(now, 0);
    EXPECT_EQ(pc->Pages(now)->Caption(), c.to);
    EXPECT_TRUE(pc->Pages(now)->Enabled());
    PointerAway();
    EXPECT_TRUE(Near(Edge(now), kTabState[2])) << std::hex << Edge(now);
    Skinhost::FreeScene(shown);
    made = false;
    System::Free(manager);
    manager = nullptr;
  }
}

// ---------------------------------------------------------------------------
// The tab control.

// FORMS and DARKFORMS: UPDOWNBTN's colour (PAGE_SPIN[0]), the face of the
// tab row's arrows.
constexpr unsigned kSpinFace = Px(30, 170, 90);

class TabRowTest : public SceneTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void ShowTabs() {
    Show("tabcontrol", GetParam());
    single = ControlOf<TsTabControl>(shown.Form, 1);
    ASSERT_NE(single, nullptr);
    ASSERT_FALSE(single->MultiLine());
    arrows = FindWindowExA(single->Handle(), nullptr, "msctls_updown32", nullptr);
    ASSERT_TRUE(arrows && IsWindowVisible(arrows));
    Settle();
  }
  // Each half of the arrows as the screen has it: its face in the skin's
  // colour, and ink of another colour (the arrow) inside.
  void ExpectArrowsShown(const char* when) {
    RECT a{};
    GetClientRect(arrows, &a);
    const std::vector<unsigned> px = wintest::ReadClient(arrows, a.right, a.bottom);
    for (int half = 0; half < 2; ++half) {
      const int left = half * a.right / 2, right = (half + 1) * a.right / 2;
      int face = 0, ink = 0;
      for (int y = 0; y < a.bottom; ++y)
        for (int x = left; x < right; ++x) {
          const unsigned v = px[size_t(y * a.right + x)];
          if (Near(v, kSpinFace))
            ++face;
          else if (x > left + 2 && x < right - 3 && y > 2 && y < a.bottom - 3)
            ++ink;
        }
      EXPECT_GT(face, (right - left) * a.bottom / 3) << when << " half " << half;
      EXPECT_GT(ink, 3) << when << " half " << half;
    }
  }
  // Where the arrows begin in the single row.
  int ArrowsLeft() const {
    RECT a{};
    GetWindowRect(arrows, &a);
    MapWindowPoints(nullptr, single->Handle(), reinterpret_cast<POINT*>(&a), 2);
    return a.left;
  }
  TsTabControl* single = nullptr;
  HWND arrows = nullptr;
};

// The arrows come skinned, and when a click on a tab repaints the row they
// stay painted over it.
TEST_P(TabRowTest, ArrowsStayPaintedAfterATabIsClicked) {
  ShowTabs();
  ExpectArrowsShown("at rest");
  for (Integer tab : {0, 1}) {
    RECT r{};
    SendMessageA(single->Handle(), TCM_GETITEMRECT, WPARAM(tab), reinterpret_cast<LPARAM>(&r));
    ASSERT_TRUE(wintest::ClickAt(single, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ASSERT_TRUE(wintest::PumpUntil([&] { return single->TabIndex() == tab; }));
    PointerAway();
    ExpectArrowsShown(tab == 0 ? "after a click" : "after a second click");
  }
}

// The rows of ink of Text drawn alone in Font, black on white: from the top
// of its highest letter to the foot of its lowest descender.
int InkRows(HFONT font, const std::string& text) {
  wintest::DibPixels dib(200, 40);
  RECT all{0, 0, 200, 40};
  FillRect(dib.DC(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ old = SelectObject(dib.DC(), font);
  SetTextColor(dib.DC(), 0);
  SetBkMode(dib.DC(), TRANSPARENT);
  TextOutA(dib.DC(), 2, 2, text.c_str(), int(text.size()));
  SelectObject(dib.DC(), old);
  int top = -1, bottom = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if ((dib.At(x, y) & 0xFFFFFF) < 0x808080) {
        if (top < 0) top = y;
        bottom = y;
      }
  return top < 0 ? 0 : bottom - top + 1;
}

// Every caption with a descender shows it whole in its tab: on the screen
// its ink spans as many rows as the caption drawn alone in the control's
// font and none of those rows lies on a border of a tab, in both rows of the multi-line control (the row away
// from the page has the next row over its foot) and in the single row, selected or not.
TEST_P(TabRowTest, CaptionsKeepTheirDescendersInsideTheirTabs) {
  ShowTabs();
  TsTabControl* multi = ControlOf<TsTabControl>(shown.Form, 0);
  ASSERT_TRUE(multi && multi->MultiLine());
  ASSERT_EQ(SendMessageA(multi->Handle(), TCM_GETROWCOUNT, 0, 0), 2);
  // The single row: a descender in a tab beside the selected one and in it.
  single->Tabs()->Put(0, "Paging");
  single->Tabs()->Put(single->TabIndex(), "Query");
  Settle();
  const TsGeneralData& tab = manager->Sections[size_t(manager->GetSkinIndex("TABTOP"))];
  const COLORREF tc = COLORREF(Graphics::ColorToRGB(tab.FontColor.Color));
  const unsigned text = Px(GetRValue(tc), GetGValue(tc), GetBValue(tc));
  int looked = 0;
  for (TsTabControl* t : {multi, single}) {
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(t->Handle(), WM_GETFONT, 0, 0));
    const std::vector<unsigned> px = wintest::ReadClient(t->Handle(), t->Width(), t->Height());
    for (Integer i = 0; i < t->Tabs()->Count(); ++i) {
      const std::string caption = t->Tabs()->Strings(i);
      if (caption.find_first_of("gjpqy") == std::string::npos) continue;
      RECT r{};
      SendMessageA(t->Handle(), TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
      // Tabs scrolled out of the single row or under its arrows.
      if (r.left < 0 || (t == single && r.right > ArrowsLeft())) continue;
      SCOPED_TRACE(caption);
      // The selected tab is drawn 2 larger on each side.
      const int grow = i == t->TabIndex() ? 2 : 0;
      int top = -1, bottom = -1, left = t->Width(), right = -1;
      for (int y = std::max<int>(0, r.top - grow); y < r.bottom + grow; ++y)
        for (int x = r.left + 3; x < r.right - 3; ++x)
          if (Near(px[size_t(y * t->Width() + x)], text, 60)) {
            if (top < 0) top = y;
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
          }
      ASSERT_GE(top, 0);
      EXPECT_EQ(bottom - top + 1, InkRows(font, caption)) << "ink rows " << top << ".." << bottom;
      // No row of the caption's box lies on a border (of any state's colour).
      for (int y = top; y <= bottom; ++y) {
        int border = 0;
        for (int x = left; x <= right; ++x)
          for (unsigned b : kTabState) border += Near(px[size_t(y * t->Width() + x)], b, 40);
        EXPECT_EQ(border, 0) << "on row " << y << " of ink rows " << top << ".." << bottom;
      }
      ++looked;
    }
  }
  EXPECT_GE(looked, 5);
}

INSTANTIATE_TEST_SUITE_P(Skins, TabRowTest, ::testing::Values("variants/FORMS", "variants/DARKFORMS"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return std::string(i.param).substr(9);
                         });

}  // namespace tabclickstest
