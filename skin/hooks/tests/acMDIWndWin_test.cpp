// MDI support and the MDI client wrapper under Wine on the test skin
// variants/MDI (colours as the generator documents them): an MDI main form
// with two children, its client's wall painted in the skin's MDIAREA colour,
// a maximized child's buttons shown, hit and painted on the main form's
// menu line, children freed on close, and the support object's wrapper
// made and replaced as the skin comes and goes.
#include "skin/hooks/acMDIWndWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/forms/sFrameGeometry.h"
#include "skin/forms/sMDIFormWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/WinPixels.h"

namespace mditest {

constexpr unsigned Rgb(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}
// variants/MDI: MDIAREA COLOR and HOTCOLOR 0x00305070.
constexpr unsigned kWall = Rgb(0x70, 0x50, 0x30);
// SICONCLOSE, states 0 and 1 (the child's close button on the menu line).
constexpr unsigned kChildClose[] = {Rgb(200, 100, 0), Rgb(250, 160, 60)};

class MDIClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager("variants/MDI");
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Forms::Application->MainForm(), nullptr);
    sc = Skinhost::MakeScene(*Skinhost::FindScene("mdi"), true, TRect(20, 20, 640, 500));
    ASSERT_NE(sc.Child, nullptr);
    // A menu of the main form's own: the maximized child's buttons go to
    // the end of its line.
    auto* menu = new TMainMenu(sc.Form);
    auto* item = new TMenuItem(sc.Form);
    item->SetCaption("&File");
    menu->Items()->Add(item);
    sc.Form->SetMenu(menu);
    // The window grew by the menu line while the form's Height kept the
    // old value: a new size puts both in step again.
    sc.Form->SetBounds(20, 20, 620, 500);
    second = AddChild("second", Bounds(60, 40, 260, 180));
    Skinhost::Pump();
  }
  void TearDown() override {
    Skinhost::FreeScene(sc);
    System::Free(manager);
    Skinhost::Pump();
  }
  TForm* AddChild(const char* caption, TRect b) {
    auto* c = new TForm(Forms::Application, 1);
    c->AfterConstruction();
    c->SetCaption(caption);
    c->SetBounds(b.Left, b.Top, b.Width(), b.Height());
    auto* p = new TsSkinProvider(c);
    p->AfterConstruction();
    c->SetFormStyle(fsMDIChild);
    return c;
  }
  HWND Client() const { return sc.Form->ClientHandle(); }
  TsMDIForm* Support() const { return sc.Provider->MDISupport; }

  TsSkinManager* manager = nullptr;
  Skinhost::TScene sc;
  TForm* second = nullptr;
};

TEST_F(MDIClientTest, ClientWearsTheWrapperAndItsWallIsTheSkinsMDIArea) {
  ASSERT_NE(Support(), nullptr);
  EXPECT_EQ(Support()->Form, sc.Form);
  EXPECT_EQ(Support()->Provider, static_cast<TacMDIHost*>(sc.Provider));
  ASSERT_NE(Client(), nullptr);
  auto* w = dynamic_cast<TacMDIWnd*>(Acsbutils::WrapperOf(Client()));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(static_cast<TObject*>(w), Support()->Wrapper);
  EXPECT_EQ(w->ParentForm, sc.Form);
  EXPECT_EQ(w->FormProvider, sc.Provider);
  EXPECT_EQ(w->ClientSkinData, sc.Provider->SkinData);
  EXPECT_EQ(SendMessageA(Client(), Smessages::SM_ALPHACMD,
                         Smessages::MakeAlphaWParam(Smessages::accQuerySkinned), 0),
            1);
  // Both children are skinned by providers of their own.
  for (TForm* c : {sc.Child, second})
    EXPECT_EQ(SendMessageA(c->Handle(), Smessages::SM_ALPHACMD,
                           Smessages::MakeAlphaWParam(Smessages::accQueryProvider), 0) != 0,
              true);

  // The wall the client erases: the skin's MDIAREA, away from the edges
  // where the frame of the picture may show.
  RECT cr{};
  GetClientRect(Client(), &cr);
  ASSERT_GT(cr.right, 100);
  ASSERT_GT(cr.bottom, 100);
  wintest::DibPixels px(cr.right, cr.bottom);
  EXPECT_EQ(SendMessageA(Client(), WM_ERASEBKGND, WPARAM(px.DC()), 0), 1);
  for (POINT p : {POINT{10, 10}, POINT{cr.right / 2, cr.bottom / 2}, POINT{cr.right - 10, cr.bottom - 10},
                  POINT{10, cr.bottom - 10}})
    EXPECT_EQ(px.At(p.x, p.y), kWall) << p.x << "," << p.y;

  // The global switch off: the system erases the wall again.
  Sconst::DrawSkinnedMDIWall = false;
  wintest::DibPixels off(cr.right, cr.bottom);
  SendMessageA(Client(), WM_ERASEBKGND, WPARAM(off.DC()), 0);
  Sconst::DrawSkinnedMDIWall = true;
  EXPECT_NE(off.At(cr.right / 2, cr.bottom / 2), kWall);
}

TEST_F(MDIClientTest, MaximizedChildsButtonsAreHitAndPaintedOnTheMainForm) {
  second->SetWindowState(wsMaximized);
  Skinhost::Pump();
  ASSERT_TRUE(IsZoomed(second->Handle()));
  ASSERT_TRUE(sc.Provider->MDIButtonsNeeded());
  const TRect close = sc.Provider->ChildCloseButton.ButtonRect;
  ASSERT_FALSE(close.IsEmpty());
  // Hit test at the button's centre (window coordinates of the form).
  RECT wr{};
  GetWindowRect(sc.Form->Handle(), &wr);
  const POINT centre{close.Left + close.Width() / 2, close.Top + close.Height() / 2};
  EXPECT_EQ(
      SendMessageA(sc.Form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(wr.left + centre.x, wr.top + centre.y)),
      LRESULT(Sframegeometry::Ht::ChildClose));
  // The button as the window shows it: the skin's small close icon.
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  wintest::DibPixels px(w, h);
  HDC wdc = GetWindowDC(sc.Form->Handle());
  BitBlt(px.DC(), 0, 0, w, h, wdc, 0, 0, SRCCOPY);
  ReleaseDC(sc.Form->Handle(), wdc);
  const unsigned got = px.At(centre.x, centre.y);
  EXPECT_TRUE(got == kChildClose[0] || got == kChildClose[1]) << std::hex << got;

  // Its minimize button's handler: the active child goes down.
  Support()->MinClick(nullptr);
  Skinhost::Pump();
  EXPECT_TRUE(IsIconic(second->Handle()));
}

TEST_F(MDIClientTest, ClosingAChildFreesItAndLeavesNoProviderBehind) {
  second->SetWindowState(wsMaximized);
  Skinhost::Pump();
  ASSERT_EQ(sc.Form->ActiveMDIChild(), second);
  System::TWeakObject child(second);
  System::TWeakObject provider(Sskinprovider::MaxChildProvider);
  const Integer before = sc.Form->MDIChildCount();
  Support()->CloseClick(nullptr);
  Skinhost::Pump();
  EXPECT_EQ(child.Get(), nullptr);
  EXPECT_EQ(provider.Get(), nullptr);
  EXPECT_EQ(sc.Form->MDIChildCount(), before - 1);
  second = nullptr;
  // The main form still paints its menu line and wall.
  EXPECT_EQ(Sskinprovider::MDIProvider(), sc.Provider);
  EXPECT_NE(Support()->Wrapper, nullptr);
}

TEST_F(MDIClientTest, OneWrapperAtATimeAndNoneWithoutTheSkin) {
  TsMDIForm* s = Support();
  ASSERT_NE(s, nullptr);
  TObject* first = s->Wrapper;
  ASSERT_NE(first, nullptr);
  s->ConnectToClient();
  EXPECT_EQ(s->Wrapper, first);
  s->RefreshMDIScrolls();
  s->RefreshMDIScrolls();
  ASSERT_NE(s->Wrapper, nullptr);
  EXPECT_EQ(Acsbutils::WrapperOf(Client()), s->Wrapper);
  // The skin off: no wrapper, the client answers as an unskinned window.
  manager->SetActive(false);
  Skinhost::Pump();
  EXPECT_EQ(Acsbutils::WrapperOf(Client()), nullptr);
  if (sc.Provider->MDISupport) {
    sc.Provider->MDISupport->RefreshMDIScrolls();
    EXPECT_EQ(sc.Provider->MDISupport->Wrapper, nullptr);
  }
  // Back on: the provider hooks the client again.
  manager->SetActive(true);
  Skinhost::Pump();
  ASSERT_NE(Support(), nullptr);
  EXPECT_NE(Support()->Wrapper, nullptr);
  EXPECT_EQ(Acsbutils::WrapperOf(Client()), Support()->Wrapper);
}

TEST_F(MDIClientTest, TilingDropsTheActiveChildsSystemMenuAndMinClickWithoutChildrenSendsNothing) {
  TCustomForm* active = sc.Form->ActiveMDIChild();
  ASSERT_NE(active, nullptr);
  SetWindowLongA(active->Handle(), GWL_STYLE, GetWindowLongA(active->Handle(), GWL_STYLE) | WS_SYSMENU);
  SendMessageA(Client(), WM_MDITILE, MDITILE_VERTICAL, 0);
  EXPECT_EQ(GetWindowLongA(active->Handle(), GWL_STYLE) & WS_SYSMENU, 0);
  // Every child gone: the click handlers find nobody to send to.
  System::Free(second);
  second = nullptr;
  System::Free(sc.Child);
  sc.Child = nullptr;
  Skinhost::Pump();
  ASSERT_EQ(sc.Form->ActiveMDIChild(), nullptr);
  Support()->MinClick(nullptr);
  Support()->CloseClick(nullptr);
  EXPECT_TRUE(IsWindowVisible(sc.Form->Handle()));
}

TEST_F(MDIClientTest, FiftyChildrenOpenedAndClosedLeaveNothing) {
  wintest::ExpectStableOverCycles(
      [&] {
        TForm* c = AddChild("cycle", Bounds(30, 30, 200, 150));
        Skinhost::Pump();
        c->Close();
        Skinhost::Pump();
      },
      50);
  EXPECT_NE(Support()->Wrapper, nullptr);
}

// A skin with frame sections only (variants/BAREFORMS, without the
// wrapper's own section) still wears the client in the form's picture, as
// a skin with that section does: its 2-pixel frame shows the picture there
// (the border FORMBORDER, active (30, 150, 30), inactive (150, 30, 30), or
// FORM's colour below the title) and its wall FORM's colour (0x00604020, hot 0x00A08060), not the
// system's client edge and workspace.
TEST(MDIClientBare, FrameAndWallFromTheFormsPicture) {
  TsSkinManager* manager = Skinhost::MakeManager("variants/BAREFORMS");
  ASSERT_NE(manager, nullptr);
  ASSERT_LT(manager->GetSkinIndex("CHECKBOX"), 0);
  ASSERT_EQ(Forms::Application->MainForm(), nullptr);
  Skinhost::TScene sc = Skinhost::MakeScene(*Skinhost::FindScene("mdi"), true, TRect(20, 20, 640, 500));
  ASSERT_NE(sc.Child, nullptr);
  SetForegroundWindow(sc.Form->Handle());
  Skinhost::Pump();
  RECT r{};
  GetWindowRect(sc.Form->ClientHandle(), &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  wintest::DibPixels px(w, h);
  HDC screen = GetDC(nullptr);
  BitBlt(px.DC(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  auto in = [&](POINT p, std::initializer_list<unsigned> want) {
    const unsigned got = px.At(p.x, p.y) & 0xFFFFFF;
    return std::find(want.begin(), want.end(), got) != want.end();
  };
  // Both frame rows and columns on every side clear of the child.
  for (POINT p : {POINT{w - 20, 0}, POINT{w - 20, 1}, POINT{0, h - 30}, POINT{1, h - 30}, POINT{w - 1, h / 2},
                  POINT{w - 2, h / 2}, POINT{w / 2, h - 1}, POINT{w / 2, h - 2}})
    EXPECT_TRUE(in(p, {Rgb(30, 150, 30), Rgb(150, 30, 30), Rgb(0x20, 0x40, 0x60), Rgb(0x60, 0x80, 0xA0)}))
        << "frame at " << p.x << "," << p.y << ": " << std::hex << px.At(p.x, p.y);
  for (POINT p : {POINT{w - 20, h - 20}, POINT{w / 2, h - 10}, POINT{w - 10, h / 2}})
    EXPECT_TRUE(in(p, {Rgb(0x20, 0x40, 0x60), Rgb(0x60, 0x80, 0xA0)}))
        << "wall at " << p.x << "," << p.y << ": " << std::hex << px.At(p.x, p.y);
  Skinhost::FreeScene(sc);
  System::Free(manager);
  Skinhost::Pump();
}

}  // namespace mditest
