// Frame and title painting read back from the screen: the window DC of a
// skinned 800 x 600 form on the FORMS test skin, pixel by pixel, against the
// colours the skin generator documents (testing/skins/make_test_skins.py)
// placed by the system's frame metrics; GDI objects stay level over
// repaints and skin changes.
#include "skin/forms/sSkinProviderWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/win/ExtCtrls.h"
#include "skin/forms/sFrameGeometry.h"
#include "skin/forms/tests/FormsSkinSizes.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/WinPixels.h"

// Named: the window tests are compiled in batches of several files.
namespace framepaint_test {

// FORMS' documented colours as 0xRRGGBB.
constexpr unsigned kFormColour = 0x204060, kFormHot = 0x6080A0;           // FORM COLOR, HOTCOLOR
constexpr unsigned kBorderInactive = 0x961E1E, kBorderActive = 0x1E961E;  // FORMBORDER states 0, 1
constexpr unsigned kTitle = 0x906030, kTitleHot = 0xD0A050;               // FORMTITLE
constexpr unsigned kCaption = 0x309090, kCaptionHot = 0x50D0D0;           // CAPTION
constexpr unsigned kCaptionFont = 0x000000, kCaptionHotFont = 0xFFFFFF;
constexpr unsigned kClose[3] = {0xC80000, 0xFF5050, 0x780000};  // BICONCLOSE 20 x 18
constexpr unsigned kMax[3] = {0x0000C8, 0x5050FF, 0x000078};    // BICONMAX 19 x 18
constexpr unsigned kNorm[3] = {0x00A0A0, 0x50E6E6, 0x005A5A};   // BICONNORM 19 x 18
constexpr unsigned kMin[3] = {0x009600, 0x50E650, 0x005000};    // BICONMIN 18 x 18
constexpr unsigned kGrip = 0xFAC800;                            // GRIPIMAGE 12 x 12
using namespace formsskin;

// The whole window as the screen shows it.
class WindowShot {
 public:
  explicit WindowShot(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    w = r.right - r.left;
    hgt = r.bottom - r.top;
    HDC dc = GetWindowDC(h);
    wintest::DibPixels dib(w, hgt, dc);
    BitBlt(dib.DC(), 0, 0, w, hgt, dc, 0, 0, SRCCOPY);
    px = dib.All();
    ReleaseDC(h, dc);
  }
  unsigned At(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
  bool Holds(const TRect& r, unsigned colour) const {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (At(x, y) == colour) return true;
    return false;
  }
  int w = 0, hgt = 0;
  std::vector<unsigned> px;
};

class FramePixels : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCursorPos(1270, 1015);  // away from every scene's title
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
    frame = GetSystemMetrics(SM_CXFRAME);
    caption = GetSystemMetrics(SM_CYCAPTION);
  }
  void TearDown() override {
    if (other) System::Free(other);
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  void Show(const char* name) {
    const Skinhost::TSceneDef* def = Skinhost::FindScene(name);
    ASSERT_NE(def, nullptr);
    scene = Skinhost::MakeScene(*def);
    h = scene.Form->Handle();
    Activate(h);
  }
  void Activate(HWND w) {
    SetForegroundWindow(w);
    SetActiveWindow(w);
    Skinhost::Pump();
  }
  // Another form takes the activation, away from the scene.
  void Deactivate() {
    other = new TForm(Forms::Application, 1);
    other->AfterConstruction();
    other->SetBounds(1000, 800, 200, 150);
    other->Show();
    Activate(other->Handle());
  }
  void Repaint() {
    scene.Provider->SkinData->BackgroundStale = true;
    RedrawWindow(h, nullptr, nullptr,
                 RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Skinhost::Pump();
  }
  int Middle(bool maximized) const { return caption / 2 + frame / 2 + (maximized ? 2 : 0); }
  // The centre of the button whose right edge is at right (width w).
  TPoint ButtonCentre(int right, int w, bool maximized) const {
    return Point(right - w / 2 - 1, Middle(maximized));
  }

  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  TForm* other = nullptr;
  HWND h = nullptr;
  int frame = 0, caption = 0;
};

TEST_F(FramePixels, ActiveAndInactiveFrameTitleAndClient) {
  Show("sizeable");
  ASSERT_TRUE(scene.Provider->FormIsActive);
  struct Expect {
    unsigned title, border, client;
  };
  auto check = [&](const Expect& e, const char* what) {
    WindowShot s(h);
    ASSERT_EQ(s.w, 800);
    ASSERT_EQ(s.hgt, 600);
    const int mid = Middle(false);
    EXPECT_EQ(s.At(400, mid), e.title) << what << ": title band";
    EXPECT_EQ(s.At(400, 1), e.title) << what << ": the title covers the top frame";
    EXPECT_EQ(s.At(1, 300), e.border) << what << ": left border";
    EXPECT_EQ(s.At(798, 300), e.border) << what << ": right border";
    EXPECT_EQ(s.At(400, 598), e.border) << what << ": bottom border";
    // A plain-coloured form section fills the client with the form colour
    // from the frame's inner edge on.
    EXPECT_EQ(s.At(frame, 300), e.client) << what << ": client at the frame";
    EXPECT_EQ(s.At(400, 300), e.client) << what << ": client";
  };
  check({kTitleHot, kBorderActive, kFormHot}, "active");
  Deactivate();
  EXPECT_FALSE(scene.Provider->FormIsActive);
  Repaint();
  check({kTitle, kBorderInactive, kFormColour}, "inactive");
}

TEST_F(FramePixels, SystemButtonsInEachState) {
  Show("sizeable");
  const int closeRight = 800 - kBiRight - frame;
  const int maxRight = closeRight - 20 - kBiSpace;
  const int minRight = maxRight - 19 - kBiSpace;
  for (int state = 0; state < 3; ++state) {
    scene.Provider->ButtonClose.ButtonState = state;
    scene.Provider->ButtonMax.ButtonState = (state + 1) % 3;
    scene.Provider->ButtonMin.ButtonState = (state + 2) % 3;
    Repaint();
    WindowShot s(h);
    TPoint c = ButtonCentre(closeRight, 20, false);
    EXPECT_EQ(s.At(c.X, c.Y), kClose[state]) << "close in state " << state;
    c = ButtonCentre(maxRight, 19, false);
    EXPECT_EQ(s.At(c.X, c.Y), kMax[(state + 1) % 3]) << "maximize in state " << (state + 1) % 3;
    c = ButtonCentre(minRight, 18, false);
    EXPECT_EQ(s.At(c.X, c.Y), kMin[(state + 2) % 3]) << "minimize in state " << (state + 2) % 3;
    // The button's full height, centred on the title's middle line.
    const int top = Middle(false) - kBigH / 2;
    EXPECT_EQ(s.At(closeRight - 1, top), kClose[state]);
    EXPECT_EQ(s.At(closeRight - 20, top + kBigH - 1), kClose[state]);
    EXPECT_NE(s.At(closeRight - 20, top + kBigH), kClose[state]);
    EXPECT_NE(s.At(closeRight, top), kClose[state]);
  }
  // An inactive form draws a hot button as it is. (Its buttons in state 0
  // take the faded look, which the glyph painter gives only to images with
  // a mask or cut from the master bitmap: FORMS' buttons have neither.)
  Deactivate();
  scene.Provider->ButtonClose.ButtonState = 1;
  scene.Provider->ButtonMax.ButtonState = 0;
  Repaint();
  WindowShot s(h);
  TPoint c = ButtonCentre(closeRight, 20, false);
  EXPECT_EQ(s.At(c.X, c.Y), kClose[1]);
  c = ButtonCentre(maxRight, 19, false);
  EXPECT_EQ(s.At(c.X, c.Y), kMax[0]);
}

TEST_F(FramePixels, RepaintedButtonOverSavedBackground) {
  // Without glowing (and without a border window) buttons do not fade: the
  // frame repaints the button itself.
  manager->Effects->AllowGlowing = false;
  Show("sizeable");
  const int closeRight = 800 - kBiRight - frame;
  const TPoint c = ButtonCentre(closeRight, 20, false);
  // One button goes hot without a rebuild of the title.
  scene.Provider->ButtonClose.ButtonState = 1;
  scene.Provider->RepaintButton(Sframegeometry::Ht::Close);
  Skinhost::Pump();
  EXPECT_FALSE(scene.Provider->SkinData->BackgroundStale);
  WindowShot s(h);
  EXPECT_EQ(s.At(c.X, c.Y), kClose[1]);
  EXPECT_EQ(s.At(400, Middle(false)), kTitleHot);
}

TEST_F(FramePixels, CopiesFollowANewSize) {
  Show("sizeable");
  WindowShot before(h);
  ASSERT_EQ(before.At(400, 598), kBorderActive);
  scene.Form->SetBounds(40, 40, 600, 400);
  Skinhost::Pump();
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Skinhost::Pump();
  WindowShot s(h);
  ASSERT_EQ(s.w, 600);
  EXPECT_EQ(s.At(300, 398), kBorderActive);
  EXPECT_EQ(s.At(598, 200), kBorderActive);
  const TPoint c = ButtonCentre(600 - kBiRight - frame, 20, false);
  EXPECT_EQ(s.At(c.X, c.Y), kClose[0]);
}

// A rebuild of the frame after a resize, or at the size it had: frame,
// caption and buttons at the size the window has, and the corners cut from
// a region of that size (a rebuild at the same size keeps the region).
TEST_F(FramePixels, RebuiltFrameAndRegionFollowTheSize) {
  Show("sizeable");
  const int left = frame + 16 + kBiLeft + 2 + 4;
  const int mid = Middle(false);
  const struct {
    int w, hgt;
  } sizes[] = {{800, 600}, {800, 450}, {640, 450}, {640, 500}, {640, 500}, {800, 600}};
  for (const auto& size : sizes) {
    const int w = size.w, hh = size.hgt;
    scene.Form->SetBounds(40, 40, w, hh);
    Skinhost::Pump();
    Repaint();
    WindowShot s(h);
    ASSERT_EQ(s.w, w);
    ASSERT_EQ(s.hgt, hh);
    EXPECT_EQ(s.At(w / 2, hh - 2), kBorderActive) << w << " x " << hh << ": bottom border";
    EXPECT_EQ(s.At(w - 2, hh / 2), kBorderActive) << w << " x " << hh << ": right border";
    EXPECT_EQ(s.At(w / 2 + 100, mid), kTitleHot) << w << " x " << hh << ": title";
    EXPECT_EQ(s.At(left - 2, mid), kCaptionHot) << w << " x " << hh << ": caption section";
    const TPoint c = ButtonCentre(w - kBiRight - frame, 20, false);
    EXPECT_EQ(s.At(c.X, c.Y), kClose[0]) << w << " x " << hh << ": close button";
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetWindowRgn(h, rgn), COMPLEXREGION);
    RECT box{};
    GetRgnBox(rgn, &box);
    EXPECT_EQ(box.right, w);
    EXPECT_EQ(box.bottom, hh);
    EXPECT_FALSE(PtInRegion(rgn, 0, hh - 1)) << w << " x " << hh;
    EXPECT_FALSE(PtInRegion(rgn, w - 2, hh - 2)) << w << " x " << hh;
    EXPECT_TRUE(PtInRegion(rgn, w - 3, hh - 2)) << w << " x " << hh;
    EXPECT_TRUE(PtInRegion(rgn, 1, hh - 3)) << w << " x " << hh;
    DeleteObject(rgn);
  }
}

TEST_F(FramePixels, MaximizedTitleAndRestoreButton) {
  Show("sizeable-max");
  ASSERT_TRUE(IsZoomed(h));
  RECT r;
  GetWindowRect(h, &r);
  const int w = r.right - r.left;
  const int closeRight = w - kBiRight - frame;
  const int maxRight = closeRight - 20 - kBiSpace;
  WindowShot s(h);
  TPoint c = ButtonCentre(closeRight, 20, true);
  EXPECT_EQ(s.At(c.X, c.Y), kClose[0]);
  c = ButtonCentre(maxRight, 19, true);
  EXPECT_EQ(s.At(c.X, c.Y), kNorm[0]) << "maximised: the restore image";
  EXPECT_EQ(s.At(w / 2, Middle(true)), kTitleHot);
}

TEST_F(FramePixels, CaptionOnItsSectionInTheActivityColours) {
  Show("sizeable");
  // Band start: frame, the 16-pixel icon, BILEFT, 2 for the caption
  // section, 4; the section reaches 4 pixels further left.
  const int left = frame + 16 + kBiLeft + 2 + 4;
  const int mid = Middle(false);
  const TRect text = Rect(left, mid - 4, left + 40, mid + 4);
  {
    WindowShot s(h);
    EXPECT_EQ(s.At(left - 2, mid), kCaptionHot);
    EXPECT_TRUE(s.Holds(text, kCaptionHotFont));
  }
  Deactivate();
  Repaint();
  WindowShot s(h);
  EXPECT_EQ(s.At(left - 2, mid), kCaption);
  EXPECT_TRUE(s.Holds(text, kCaptionFont));
  EXPECT_FALSE(s.Holds(text, kCaptionHotFont));
}

TEST_F(FramePixels, NewCaptionPaintedOnTheTitle) {
  Show("sizeable");
  const int left = frame + 16 + kBiLeft + 2 + 4;
  const int mid = Middle(false);
  const TRect beyond = Rect(left + 150, mid - 4, left + 300, mid + 4);
  {
    WindowShot s(h);
    ASSERT_FALSE(s.Holds(beyond, kCaptionHotFont));
  }
  // The system's own caption drawing goes on under the title cover; the
  // skinned title is painted again when the cover goes.
  scene.Form->SetCaption("A caption long enough to reach well past the first one");
  Skinhost::Pump();
  WindowShot s(h);
  EXPECT_TRUE(s.Holds(beyond, kCaptionHotFont));
  EXPECT_TRUE(s.Holds(beyond, kCaptionHot)) << "the caption section under the longer text";
}

TEST_F(FramePixels, GripInTheBottomRightCorner) {
  Show("sizeable");
  scene.Provider->GripMode = gmRightBottom;
  Repaint();
  {
    WindowShot s(h);
    // 12 x 12, one pixel clear of the frame.
    EXPECT_EQ(s.At(800 - frame - 2, 600 - frame - 2), kGrip);
    EXPECT_EQ(s.At(800 - frame - 13, 600 - frame - 13), kGrip);
    EXPECT_NE(s.At(800 - frame - 1, 600 - frame - 1), kGrip);
    EXPECT_NE(s.At(800 - frame - 14, 600 - frame - 14), kGrip);
  }
  scene.Provider->GripMode = gmNone;
  Repaint();
  WindowShot s(h);
  EXPECT_NE(s.At(800 - frame - 2, 600 - frame - 2), kGrip);
}

TEST_F(FramePixels, TitleCoverShowsTheCachedTitleOverTheForm) {
  Show("sizeable");
  scene.Provider->ShowTitleCover(false);
  TForm* cover = scene.Provider->TitleCover;
  ASSERT_NE(cover, nullptr);
  HWND ch = cover->Handle();
  EXPECT_TRUE(IsWindowVisible(ch));
  RECT r, fr;
  GetWindowRect(ch, &r);
  GetWindowRect(h, &fr);
  EXPECT_EQ(r.left, fr.left);
  EXPECT_EQ(r.top, fr.top);
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, scene.Provider->HeaderHeight());
  // Just above the form in the z-order.
  EXPECT_EQ(GetWindow(h, GW_HWNDPREV), ch);
  Skinhost::Pump();
  {
    WindowShot s(ch);
    EXPECT_EQ(s.At(400, Middle(false)), kTitleHot);
    const TPoint c = ButtonCentre(800 - kBiRight - frame, 20, false);
    EXPECT_EQ(s.At(c.X, c.Y), kClose[0]);
  }
  scene.Provider->FreeTitleCover();
  EXPECT_EQ(scene.Provider->TitleCover, nullptr);
  EXPECT_FALSE(IsWindow(ch));
}

// A provider freed while one of its covers is up (a handler that frees it
// from inside a caption change, a menu loop it never saw end): the cover
// paints and answers through it, so it goes with it.
TEST_F(FramePixels, CoversGoWithTheirProvider) {
  struct Case {
    const char* scene;
    HWND (*show)(const Skinhost::TScene& s);
  } cases[] = {
      {"sizeable",
       [](const Skinhost::TScene& s) {
         s.Provider->ShowTitleCover(false);
         return s.Provider->TitleCover ? s.Provider->TitleCover->Handle() : HWND(nullptr);
       }},
      {"mdi",
       [](const Skinhost::TScene& s) {
         s.Child->SetWindowState(wsMaximized);
         Skinhost::Pump();
         SendMessageA(s.Form->Handle(), WM_ENTERMENULOOP, 0, 0);
         TForm* icons = Sskinprovider::MDIIconsForm;
         return icons ? icons->Handle() : HWND(nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    wintest::FreedReadWatch watch;
    Show(c.scene);
    const HWND cover = c.show(scene);
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(IsWindowVisible(cover));
    System::Free(scene.Provider);
    scene.Provider = nullptr;
    if (IsWindow(cover)) {
      SendMessageA(cover, WM_ERASEBKGND, 0, 0);
      RedrawWindow(cover, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    Skinhost::Pump();
    EXPECT_FALSE(IsWindow(cover));
    EXPECT_EQ(Sskinprovider::MDIIconsForm, nullptr);
    EXPECT_EQ(watch.Reads(), 0);
    Skinhost::FreeScene(scene);
  }
}

TEST_F(FramePixels, GdiObjectsLevelOverRepaintsAndSkinChanges) {
  Show("sizeable");
  scene.Provider->GripMode = gmRightBottom;
  wintest::ExpectStableOverCycles([&] { Repaint(); }, 200);
  wintest::ExpectStableOverCycles(
      [&] {
        scene.Provider->ShowTitleCover(false);
        Skinhost::Pump();
        scene.Provider->FreeTitleCover();
        Skinhost::Pump();
      },
      100);
  bool forms = true;
  wintest::ExpectStableOverCycles(
      [&] {
        forms = !forms;
        manager->SetSkinName(forms ? "FORMS" : "NOTITLEBTNS");
        Skinhost::Pump();
      },
      50);
}

TEST(FramePaintHelpers, ExcludeControlsKeepsWindowedChildrenOutOfAFill) {
  TForm* form = new TForm(Forms::Application, 1);
  form->AfterConstruction();
  form->SetBounds(60, 60, 200, 150);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(10, 20, 30, 40);
  auto* hidden = new TPanel(form);
  hidden->SetParent(form);
  hidden->SetBounds(50, 20, 30, 40);
  hidden->SetVisible(false);
  form->Show();
  Skinhost::Pump();
  {
    wintest::DibPixels dib(120, 100);
    Sgraphutils::ExcludeControls(dib.DC(), form, 5, 0);
    Sgraphutils::FillDC(dib.DC(), Rect(0, 0, 120, 100), 0x00336699);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 120; ++x) {
        const bool inPanel = x >= 15 && x < 45 && y >= 20 && y < 60;
        ASSERT_EQ(dib.At(x, y), inPanel ? 0u : 0x996633u) << x << "," << y;
      }
  }
  System::Free(form);
  Skinhost::Pump();
}

}  // namespace framepaint_test
