// Frame geometry, title layout, title hit codes and the window region of
// skinned forms on the FORMS test skin. Expectations come from the window
// itself (client origin, system metrics) and from the sizes the skin
// generator documents, never from the provider.
#include "skin/forms/sSkinProviderWin.h"

#include <gtest/gtest.h>

#include <string>

#include "skin/forms/sFormRegionWin.h"
#include "skin/forms/sFrameGeometryWin.h"
#include "skin/forms/tests/FormsSkinSizes.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/CycleCheck.h"

namespace {

using Skinhost::TScene;

using namespace formsskin;

RECT WindowRectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

class ProviderGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  TsSkinProvider* Show(const char* name, TRect bounds = TRect(40, 40, 440, 340)) {
    const Skinhost::TSceneDef* def = Skinhost::FindScene(name);
    EXPECT_NE(def, nullptr) << name;
    if (!def) return nullptr;
    scene = Skinhost::MakeScene(*def, true, bounds);
    return scene.Provider;
  }
  TsSkinManager* manager = nullptr;
  TScene scene;
};

// A plain top-level window that answers hit tests (a static control would
// let the point through).
HWND PlainWindow(int x, int y, int w, int h) {
  static const char* cls = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "GeomTestBack";
    RegisterClassA(&wc);
    return "GeomTestBack";
  }();
  return CreateWindowExA(0, cls, "", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// The client area's place in the window, as the system puts it.
TPoint ClientOffset(HWND w) {
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  const RECT r = WindowRectOf(w);
  return TPoint(origin.x - r.left, origin.y - r.top);
}

TEST_F(ProviderGeometry, ClientOffsetsMatchTheWindow) {
  for (const char* name :
       {"sizeable", "single", "dialog", "toolwindow", "sizetoolwin", "none", "noicons", "sizeable-max"}) {
    SCOPED_TRACE(name);
    TsSkinProvider* p = Show(name);
    ASSERT_NE(p, nullptr);
    HWND w = scene.Form->Handle();
    const TPoint want = ClientOffset(w);
    EXPECT_EQ(p->OffsetX(), want.X);
    EXPECT_EQ(p->OffsetY(), want.Y);
    const RECT r = WindowRectOf(w);
    EXPECT_EQ(p->CaptionWidth(), r.right - r.left);
    Skinhost::FreeScene(scene);
  }
}

TEST_F(ProviderGeometry, MdiChildOffsetsAndCorner) {
  TsSkinProvider* p = Show("mdi", TRect(40, 40, 640, 480));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(scene.ChildProvider, nullptr);
  TsSkinProvider* c = scene.ChildProvider;
  HWND w = scene.Child->Handle();
  const TPoint want = ClientOffset(w);
  EXPECT_EQ(c->OffsetX(), want.X);
  EXPECT_EQ(c->OffsetY(), want.Y);
  // The painted frame starts where the child's window does.
  const RECT r = WindowRectOf(w);
  EXPECT_EQ(c->FormLeftTop(), TPoint(r.left, r.top));
}

TEST_F(ProviderGeometry, BorderlessFormWithABorderWidth) {
  // A form's BorderWidth is a non-client border: the client starts inside it
  // and the frame geometry counts it.
  TsSkinProvider* p = Show("none");
  ASSERT_NE(p, nullptr);
  scene.Form->SetBorderWidth(5);
  Skinhost::Pump();
  const TPoint want = ClientOffset(scene.Form->Handle());
  EXPECT_EQ(want, TPoint(5, 5));
  EXPECT_EQ(p->OffsetX(), want.X);
  EXPECT_EQ(p->OffsetY(), want.Y);
  // Without a title or dialog frame the header counts the whole frame
  // height: both border bands.
  EXPECT_EQ(p->HeaderHeight(), 10);
  EXPECT_EQ(p->CaptionHeight(true), 0);
  EXPECT_EQ(p->BorderWidth(true), 5);
}

TEST_F(ProviderGeometry, ASizeableFormCountsItsBorderWidthInTheFrame) {
  TsSkinProvider* p = Show("sizeable");
  ASSERT_NE(p, nullptr);
  const TSize client{scene.Form->ClientWidth(), scene.Form->ClientHeight()};
  const RECT before = WindowRectOf(scene.Form->Handle());
  scene.Form->SetBorderWidth(5);
  Skinhost::Pump();
  HWND w = scene.Form->Handle();
  const int frame = GetSystemMetrics(SM_CXFRAME);
  EXPECT_EQ(p->BorderWidth(false), frame + 5);
  EXPECT_EQ(p->BorderWidth(true), frame + 5);
  const TPoint want = ClientOffset(w);
  EXPECT_EQ(want.X, frame + 5);
  EXPECT_EQ(p->OffsetX(), want.X);
  EXPECT_EQ(p->OffsetY(), want.Y);
  // The window keeps its size; the client gives up the border.
  const RECT after = WindowRectOf(w);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(scene.Form->ClientWidth(), client.cx - 10);
  EXPECT_EQ(scene.Form->ClientHeight(), client.cy - 10);
}

TEST_F(ProviderGeometry, CaptionAndBorderFromTheSystem) {
  struct Row {
    const char* name;
    int caption, border;
  };
  const Row rows[] = {
      {"sizeable", GetSystemMetrics(SM_CYCAPTION), GetSystemMetrics(SM_CXFRAME)},
      {"single", GetSystemMetrics(SM_CYCAPTION), GetSystemMetrics(SM_CXDLGFRAME)},
      {"toolwindow", GetSystemMetrics(SM_CYSMCAPTION), GetSystemMetrics(SM_CXDLGFRAME)},
      {"sizetoolwin", GetSystemMetrics(SM_CYSMCAPTION), GetSystemMetrics(SM_CXFRAME)},
      {"none", 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TsSkinProvider* p = Show(r.name);
    ASSERT_NE(p, nullptr);
    HWND w = scene.Form->Handle();
    EXPECT_EQ(p->CaptionHeight(true), r.caption);
    EXPECT_EQ(Sskinprovider::SysBorderWidth(w, nullptr, true), r.border);
    EXPECT_EQ(Sskinprovider::SysBorderHeight(w, nullptr, true), r.border);
    EXPECT_EQ(p->ShadowSize(), TRect(0, 0, 0, 0));
    Skinhost::FreeScene(scene);
  }
}

// Title and menu heights of the user's settings changed for the test, put
// back after it (also when it fails).
class TallerTitleAndMenu {
 public:
  TallerTitleAndMenu() {
    saved.cbSize = sizeof(saved);
    ok = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(saved), &saved, 0) != FALSE;
    NONCLIENTMETRICSA taller = saved;
    taller.iCaptionHeight += 6;
    taller.iMenuHeight += 5;
    ok = ok && SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof(taller), &taller, 0) != FALSE;
  }
  ~TallerTitleAndMenu() { SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof(saved), &saved, 0); }
  NONCLIENTMETRICSA saved{};
  bool ok = false;
};

TEST_F(ProviderGeometry, SettingChangeRereadsTheKeptMetrics) {
  TsSkinProvider* p = Show("sizeable");
  ASSERT_NE(p, nullptr);
  HWND w = scene.Form->Handle();
  const int caption = GetSystemMetrics(SM_CYCAPTION), menu = GetSystemMetrics(SM_CYMENU);
  EXPECT_EQ(Sframegeometry::FrameInputOf(p, false).CyCaption, caption);
  EXPECT_EQ(Sframegeometry::SystemMenuHeight(), menu);
  {
    TallerTitleAndMenu taller;
    ASSERT_TRUE(taller.ok);
    ASSERT_NE(GetSystemMetrics(SM_CYCAPTION), caption);
    ASSERT_NE(GetSystemMetrics(SM_CYMENU), menu);
    SendMessageA(w, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    EXPECT_EQ(Sframegeometry::FrameInputOf(p, false).CyCaption, GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(Sframegeometry::SystemMenuHeight(), GetSystemMetrics(SM_CYMENU));
  }
  SendMessageA(w, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  EXPECT_EQ(Sframegeometry::FrameInputOf(p, false).CyCaption, caption);
  EXPECT_EQ(Sframegeometry::SystemMenuHeight(), menu);
}

TEST_F(ProviderGeometry, TitleButtonsLaidOutFromTheSkin) {
  TsSkinProvider* p = Show("sizeable");
  ASSERT_NE(p, nullptr);
  p->UpdateIconsIndexes();
  p->CalcItems();
  const int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  const int mid = caption / 2 + frame / 2;
  const int top = mid - kBigH / 2;
  const int right = 400 - kBiRight - frame;
  EXPECT_EQ(p->TitleMiddleY, mid);
  EXPECT_EQ(p->TitleBottom, frame + caption);
  EXPECT_EQ(p->ButtonClose.ButtonRect, TRect(right - kCloseW, top, right, top + kBigH));
  const int maxRight = right - kCloseW - kBiSpace;
  EXPECT_EQ(p->ButtonMax.ButtonRect, TRect(maxRight - kMaxW, top, maxRight, top + kBigH));
  const int minRight = maxRight - kMaxW - kBiSpace;
  EXPECT_EQ(p->ButtonMin.ButtonRect, TRect(minRight - kMinW, top, minRight, top + kBigH));
  EXPECT_EQ(p->ButtonHelp.ButtonRect.Width(), 0);
  EXPECT_EQ(p->ButtonClose.HitTestCode, 20);
  // Title icon: 16 x 16 from the frame + BILEFT.
  EXPECT_EQ(p->TitleIconRect, TRect(frame + kBiLeft, mid - 8, frame + kBiLeft + 16, mid + 8));
  EXPECT_EQ(p->TitleBtnsWidth(), kBiRight + kCloseW + kMaxW + kBiSpace + kMinW + kBiSpace);
}

TEST_F(ProviderGeometry, HelpNextToMinimizeAnswersHelp) {
  // Maximize hidden: close, minimize, help from the right.
  TsSkinProvider* p = Show("sizeable-help");
  ASSERT_NE(p, nullptr);
  p->UpdateIconsIndexes();
  p->CalcItems();
  const int frame = GetSystemMetrics(SM_CXFRAME);
  const int right = 400 - kBiRight - frame;
  const int minRight = right - kCloseW - kBiSpace;
  const int helpRight = minRight - kMinW - kBiSpace - 6;
  EXPECT_EQ(p->ButtonHelp.ButtonRect.Right, helpRight);
  EXPECT_EQ(p->ButtonHelp.ButtonRect.Left, helpRight - kHelpW);
  const int y = p->TitleMiddleY;
  EXPECT_EQ(Sframegeometry::TitleCodeAt(p, TPoint(helpRight - 3, y)), HTHELP);
  EXPECT_EQ(Sframegeometry::TitleCodeAt(p, TPoint(minRight - 3, y)), HTMINBUTTON);
  EXPECT_EQ(Sframegeometry::TitleCodeAt(p, TPoint(right - 3, y)), HTCLOSE);
  EXPECT_EQ(Sframegeometry::TitleCodeAt(p, TPoint(60, y)), -1);
}

TEST_F(ProviderGeometry, UserTitleButtonsAfterTheSystemOnes) {
  TsSkinProvider* p = Show("sizeable");
  ASSERT_NE(p, nullptr);
  auto* first = static_cast<TsTitleButton*>(p->TitleButtons->Add());
  auto* hidden = static_cast<TsTitleButton*>(p->TitleButtons->Add());
  auto* disabled = static_cast<TsTitleButton*>(p->TitleButtons->Add());
  hidden->Visible = false;
  disabled->Enabled = false;
  p->UpdateIconsIndexes();
  p->CalcItems();
  // TITLEBUTTON is 21 wide; the user buttons start 6 left of minimize.
  const int minLeft = p->ButtonMin.ButtonRect.Left;
  const int right = minLeft - kBiSpace - 6;
  EXPECT_EQ(first->BtnData.ButtonRect.Right, right);
  EXPECT_EQ(first->BtnData.ButtonRect.Left, right - 21);
  EXPECT_EQ(first->BtnData.HitTestCode, 1000);
  EXPECT_EQ(first->BtnData.SkinImageIndex, p->UserButtonImageIndex);
  EXPECT_EQ(disabled->BtnData.ButtonRect.Right, right - 21 - kBiSpace);
  const int y = p->TitleMiddleY;
  EXPECT_EQ(Sframegeometry::TitleCodeAt(p, TPoint(right - 3, y)), 1000);
  EXPECT_EQ(Sframegeometry::TitleCodeAt(p, TPoint(right - 21 - kBiSpace - 3, y)), -1);  // disabled
  // Every user button counts in the width, shown or not.
  EXPECT_EQ(p->TitleBtnsWidth(),
            kBiRight + kCloseW + kMaxW + kBiSpace + kMinW + kBiSpace + 6 + 3 * (21 + kBiSpace));
}

TEST_F(ProviderGeometry, SkinWithoutTitleButtonImages) {
  System::Free(manager);
  manager = Skinhost::MakeManager("variants/NOTITLEBTNS");
  ASSERT_NE(manager, nullptr);
  TsSkinProvider* p = Show("sizeable");
  ASSERT_NE(p, nullptr);
  p->UpdateIconsIndexes();
  p->CalcItems();
  EXPECT_EQ(p->ButtonClose.ButtonRect.Width(), 21);
  EXPECT_EQ(p->ButtonClose.ButtonRect.Height(), 21);
  EXPECT_EQ(p->ButtonHeight(), 21);
}

// The corners of FORMS' border mask: a staircase of 3, 2, 1 pixels in each
// corner and two single pixels in the top-left row 4.
TEST_F(ProviderGeometry, CornersCutFromTheWindowRegion) {
  TsSkinProvider* p = Show("sizeable");
  ASSERT_NE(p, nullptr);
  HWND w = scene.Form->Handle();
  p->RegionDirty = true;
  Sskinprovider::UpdateRgn(p, true);
  EXPECT_FALSE(p->RegionDirty);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetWindowRgn(w, rgn), COMPLEXREGION);
  const int W = 400, H = 300;
  struct Px {
    int x, y;
    bool inside;
  };
  const Px pixels[] = {{0, 0, false},        {2, 0, false},     {3, 0, true},          {1, 1, false},
                       {2, 1, true},         {0, 2, false},     {1, 2, true},          {0, 4, false},
                       {1, 4, true},         {2, 4, false},     {W - 1, 0, false},     {W - 3, 0, false},
                       {W - 4, 0, true},     {0, H - 1, false}, {W - 1, H - 1, false}, {W - 2, H - 2, false},
                       {W - 3, H - 2, true}, {200, 150, true}};
  for (const Px& px : pixels)
    EXPECT_EQ(PtInRegion(rgn, px.x, px.y) != FALSE, px.inside) << px.x << "," << px.y;
  DeleteObject(rgn);

  // The system finds the window behind a cut corner, and the form beside it.
  HWND back = PlainWindow(0, 0, 600, 500);
  SetWindowPos(back, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Skinhost::Pump();
  const RECT r = WindowRectOf(w);
  EXPECT_EQ(WindowFromPoint(POINT{r.left, r.top}), back);
  EXPECT_EQ(WindowFromPoint(POINT{r.left + 3, r.top}), w);
  EXPECT_EQ(WindowFromPoint(POINT{r.right - 1, r.bottom - 1}), back);
  DestroyWindow(back);

  // After a resize the bottom corners move with the height.
  scene.Form->SetBounds(40, 40, 400, 250);
  p->RegionDirty = true;
  Sskinprovider::UpdateRgn(p, true);
  rgn = CreateRectRgn(0, 0, 0, 0);
  GetWindowRgn(w, rgn);
  EXPECT_FALSE(PtInRegion(rgn, 0, 249));
  EXPECT_TRUE(PtInRegion(rgn, 0, 299 - 50 - 3));
  DeleteObject(rgn);
}

// Whether the window region cuts the top-left corner of FORMS.
bool CornerCut(HWND w) {
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  const bool cut = GetWindowRgn(w, rgn) != ERROR && !PtInRegion(rgn, 0, 0);
  DeleteObject(rgn);
  return cut;
}

TEST_F(ProviderGeometry, TheRegionFollowsThePaintThatChangedIt) {
  TsSkinProvider* p = Show("sizeable");
  ASSERT_NE(p, nullptr);
  HWND w = scene.Form->Handle();
  Skinhost::Pump();
  ASSERT_TRUE(CornerCut(w));
  // A repaint of a stale frame (as activation and skin changes make) cuts
  // the region for that frame; nothing is left over for a later paint.
  p->SkinData->BackgroundStale = true;
  RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Skinhost::Pump();
  EXPECT_FALSE(p->SkinData->BackgroundStale);
  EXPECT_FALSE(p->RegionDirty);
  EXPECT_TRUE(CornerCut(w));
}

// A new skin without a form section: the system draws the frame again, so
// the corners cut for the old skin go with it.
TEST_F(ProviderGeometry, ASkinWithoutFormSectionTakesTheCutCornersAway) {
  TsSkinProvider* p = Show("sizeable");
  ASSERT_NE(p, nullptr);
  HWND w = scene.Form->Handle();
  RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Skinhost::Pump();
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetWindowRgn(w, rgn), COMPLEXREGION);
  manager->SetSkinName("NOFORM");
  ASSERT_TRUE(manager->Active());
  RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Skinhost::Pump();
  EXPECT_FALSE(p->SkinData->Skinned(true));
  EXPECT_EQ(GetWindowRgn(w, rgn), ERROR);
  DeleteObject(rgn);
  // And back: the cut corners return with a skin that has the section.
  manager->SetSkinName("FORMS");
  RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Skinhost::Pump();
  rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(w, rgn), COMPLEXREGION);
  DeleteObject(rgn);
}

TEST_F(ProviderGeometry, NoBorderMaskNoCorners) {
  System::Free(manager);
  manager = Skinhost::MakeManager("variants/NOFORM");
  ASSERT_NE(manager, nullptr);
  TsSkinProvider* p = Show("sizeable");
  ASSERT_NE(p, nullptr);
  p->RegionDirty = true;
  Sskinprovider::UpdateRgn(p, false);
  EXPECT_TRUE(p->RegionRects.empty());
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetWindowRgn(scene.Form->Handle(), rgn), SIMPLEREGION);
  RECT box{};
  GetRgnBox(rgn, &box);
  DeleteObject(rgn);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 400);
  EXPECT_EQ(box.bottom, 300);
}

TEST_F(ProviderGeometry, MaximizedFormLosesTheFrameOutsideTheScreen) {
  TsSkinProvider* p = Show("sizeable-max");
  ASSERT_NE(p, nullptr);
  HWND w = scene.Form->Handle();
  Sskinprovider::UpdateRgn(p, true);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetWindowRgn(w, rgn), SIMPLEREGION);
  RECT box{};
  GetRgnBox(rgn, &box);
  DeleteObject(rgn);
  const RECT r = WindowRectOf(w);
  const int f = GetSystemMetrics(SM_CXFRAME);
  EXPECT_EQ(box.left, f);
  EXPECT_EQ(box.top, f);
  EXPECT_EQ(box.right, r.right - r.left - f);
  EXPECT_EQ(box.bottom, r.bottom - r.top - f);
}

// A handler in front of the provider that keeps the region to itself.
WNDPROC gNext = nullptr;
LRESULT CALLBACK ClaimingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == Sformregion::RegionClaimMessage && wp == Sformregion::RegionClaimAnswer)
    return Sformregion::RegionClaimAnswer;
  return CallWindowProcA(gNext, w, m, wp, lp);
}

TEST_F(ProviderGeometry, AClaimedRegionIsLeftAloneUntilTheFirstPaint) {
  TsSkinProvider* p = Show("sizeable");
  ASSERT_NE(p, nullptr);
  HWND w = scene.Form->Handle();
  SetWindowRgn(w, nullptr, FALSE);
  gNext = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClaimingProc)));
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  p->FirstPaintDone = false;
  Sskinprovider::UpdateRgn(p, false);
  EXPECT_EQ(GetWindowRgn(w, rgn), ERROR);  // no region
  p->FirstPaintDone = true;
  Sskinprovider::UpdateRgn(p, false);
  EXPECT_EQ(GetWindowRgn(w, rgn), COMPLEXREGION);
  DeleteObject(rgn);
  SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gNext));
  // Without a claim the provider itself answers 0: the region is set.
  SetWindowRgn(w, nullptr, FALSE);
  p->FirstPaintDone = false;
  Sskinprovider::UpdateRgn(p, false);
  rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(w, rgn), COMPLEXREGION);
  DeleteObject(rgn);
}

TEST_F(ProviderGeometry, RegionsNeverLeak) {
  TsSkinProvider* p = Show("sizeable");
  ASSERT_NE(p, nullptr);
  wintest::ExpectStableOverCycles([&] {
    p->RegionDirty = true;
    Sskinprovider::UpdateRgn(p, false);
    HRGN r = Sskinprovider::GetRgnFromArOR(p, 3, 4);
    DeleteObject(r);
  });
  // A region the window refuses is deleted.
  HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  Sformregion::TacRgnPlan plan;
  plan.Action = Sformregion::TacRgnAction::Runs;
  plan.Width = 100;
  plan.Height = 50;
  const TAOR runs{TRect(0, 0, 2, 1)};
  wintest::ExpectStableOverCycles([&] { EXPECT_FALSE(Sformregion::ApplyPlan(gone, plan, runs, false)); });
}

}  // namespace
