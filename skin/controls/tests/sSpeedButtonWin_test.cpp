// The skinned speed button on real windows: its states read back as pixels
// against the colours of the CONTROLS test skin, buttons of a group
// releasing each other, the drop-down menu, the separator and divider, the
// unskinned painting of its ancestor and leaks over many cycles.
#include "skin/controls/sSpeedButtonWin.h"
#include "skin/controls/sSplitterWin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinRoles.h"
#include "skin/graphics/acRasterWin.h"
#include "testing/skintest/ControlsVariant.h"
#include "testing/skintest/FadeClock.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/Steps.h"
#include "testing/wintest/WinPixels.h"

namespace sspeedbuttonwin_test {

using Smessages::SM_ALPHACMD;
using namespace Smessages;

namespace {

using skintest::Px;

// The CONTROLS variant's speed button colours (testing/skins/make_test_skins.py).
constexpr unsigned kSbColor = Px(120, 200, 120), kSbHot = Px(200, 120, 200);
constexpr unsigned kSbBorder[3] = {Px(10, 90, 170), Px(170, 90, 10), Px(90, 10, 170)};
constexpr unsigned kSbDivider = Px(250, 140, 20);
// The scripted parent's fill, $00BBGGRR.
constexpr TColor kSbFill = TColor(0x00402010);
constexpr unsigned kSbFillPx = Px(0x10, 0x20, 0x40);

unsigned SbRgb(TColor c) {
  const auto v = unsigned(Graphics::ColorToRGB(c));
  return Px(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Each channel within 1 of the other's.
bool SbNear(unsigned a, unsigned b) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 1) return false;
  return true;
}

unsigned SbMid(unsigned a, unsigned b) {
  unsigned r = 0;
  for (int s = 0; s < 24; s += 8) r |= ((((a >> s) & 0xFF) + ((b >> s) & 0xFF)) / 2) << s;
  return r;
}

// A menu that records its showing instead of tracking.
class TRecordingMenu : public TPopupMenu {
  MX_CLASS(TRecordingMenu, TPopupMenu)
 public:
  using TPopupMenu::TPopupMenu;
  void Popup(Integer X, Integer Y) override {
    ++Shown;
    At = TPoint{X, Y};
    auto* b = dynamic_cast<TsSpeedButton*>(PopupComponent());
    DroppedDownMeanwhile = b && b->DroppedDown();
    TempMeanwhile = Sconst::TempControl;
    HintsMeanwhile = Forms::Application->ShowHint();
  }
  int Shown = 0;
  TPoint At;
  bool DroppedDownMeanwhile = false;
  bool HintsMeanwhile = true;
  TControl* TempMeanwhile = nullptr;
};

struct TClicks : TObject {
  int n = 0;
  void Clicked(TObject*) { ++n; }
};

// The buttons stand on a parent that answers the background request with
// kSbFill or its cache.
class SpeedButtonTest : public skintest::ControlsFormTest {
 protected:
  void SetUp() override {
    skintest::ControlsFormTest::SetUp();
    parent = System::Create<skintest::TBackgroundParent>(form);
    parent->SetParent(form);
    parent->SetBounds(0, 0, 280, 160);
    parent->Fill = kSbFill;
  }
  template <class T = TsSpeedButton>
  T* Make(Integer left = 20, Integer width = 60) {
    auto* b = System::Create<T>(form);
    b->SetParent(parent);
    b->SetBounds(left, 30, width, 30);
    return b;
  }
  // The button's own painting into a DIB pre-filled with a colour no skin has.
  std::unique_ptr<wintest::DibPixels> Print(TControl* b) {
    auto dib = std::make_unique<wintest::DibPixels>(b->Width(), b->Height());
    for (int y = 0; y < b->Height(); ++y)
      for (int x = 0; x < b->Width(); ++x) SetPixel(dib->DC(), x, y, RGB(1, 2, 3));
    b->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dib->DC()), 0);
    return dib;
  }
  skintest::TBackgroundParent* parent = nullptr;
};

}  // namespace

TEST_F(SpeedButtonTest, PlaysTheSpeedButtonRoleAndIsOpaqueWhileSkinned) {
  auto* b = Make();
  EXPECT_TRUE(HasRole<IacSpeedButton>(static_cast<TControl*>(b)));
  EXPECT_EQ(b->SkinData()->KindCode, 92);
  EXPECT_TRUE(b->ControlStyle().Contains(csOpaque));
  b->Perform(SM_ALPHACMD, MakeAlphaWParam(accSkinUnloaded), reinterpret_cast<LPARAM>(manager));
  EXPECT_FALSE(b->ControlStyle().Contains(csOpaque));
  b->Perform(SM_ALPHACMD, MakeAlphaWParam(accSkinLoaded), reinterpret_cast<LPARAM>(manager));
  EXPECT_TRUE(b->ControlStyle().Contains(csOpaque));
  EXPECT_EQ(b->Perform(SM_ALPHACMD, MakeAlphaWParam(accQuerySkinned), 0), 1);
  EXPECT_EQ(b->Perform(SM_ALPHACMD, MakeAlphaWParam(accQueryApplication), 0),
            reinterpret_cast<LRESULT>(Forms::Application));
}

// Border at the corner, section colour in the middle, for each state.
TEST_F(SpeedButtonTest, StatesAsPixels) {
  form->Show();
  skintest::Pump();
  auto* b = Make();
  struct Case {
    const char* what;
    unsigned border, centre;
  };
  auto check = [&](const Case& c) {
    auto dib = Print(b);
    EXPECT_EQ(dib->At(0, 0), c.border) << c.what;
    EXPECT_EQ(dib->At(59, 29), c.border) << c.what;
    EXPECT_EQ(dib->At(30, 15), c.centre) << c.what;
  };
  check({"up", kSbBorder[0], kSbColor});
  b->Perform(CM_MOUSEENTER, 0, 0);
  ASSERT_TRUE(b->SkinData()->MouseOver);
  check({"hot", kSbBorder[1], kSbHot});
  b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(b->CurrentState(), 2);
  check({"pressed", kSbBorder[2], kSbHot});
  b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  b->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(b->SkinData()->MouseOver);
  check({"up again", kSbBorder[0], kSbColor});
  b->SetGroupIndex(1);
  b->SetDown(true);
  check({"down in its group", kSbBorder[2], kSbHot});
  b->SetDown(false);
  b->SetAllowAllUp(true);
  b->SetDown(false);
  b->SetEnabled(false);
  // Disabled: half way to the parent's fill.
  auto dib = Print(b);
  EXPECT_TRUE(SbNear(dib->At(30, 15), SbMid(kSbColor, kSbFillPx))) << std::hex << dib->At(30, 15);
  EXPECT_TRUE(SbNear(dib->At(0, 0), SbMid(kSbBorder[0], kSbFillPx))) << std::hex << dib->At(0, 0);
}

TEST_F(SpeedButtonTest, GroupedButtonsReleaseEachOther) {
  form->Show();
  skintest::Pump();
  TsSpeedButton* b[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = Make(10 + i * 70);
    b[i]->SetGroupIndex(7);
  }
  b[0]->SetDown(true);
  EXPECT_EQ(Print(b[0])->At(30, 15), kSbHot);
  // A real click on the second.
  SetForegroundWindow(form->Handle());
  ASSERT_TRUE(wintest::Click(wintest::ScreenOf(b[1], 30, 15)));
  ASSERT_TRUE(wintest::PumpUntil([&] { return b[1]->Down(); }));
  EXPECT_FALSE(b[0]->Down());
  EXPECT_FALSE(b[2]->Down());
  EXPECT_EQ(Print(b[0])->At(0, 0), kSbBorder[0]);
  EXPECT_EQ(Print(b[0])->At(30, 15), kSbColor);
  EXPECT_EQ(Print(b[1])->At(0, 0), kSbBorder[2]);
  // The last one down of a group stays down.
  b[1]->SetDown(false);
  EXPECT_TRUE(b[1]->Down());
  EXPECT_TRUE(Forms::Application->ShowHint());
  EXPECT_FALSE(Sconst::ShowHintStored);
}

TEST_F(SpeedButtonTest, DropDownWidthMenuAndClick) {
  auto* b = Make(20, 23);
  b->SetButtonStyle(tbsDropDown);
  EXPECT_EQ(b->Width(), 39);
  b->SetButtonStyle(tbsButton);
  EXPECT_EQ(b->Width(), 23);
  b->SetButtonStyle(tbsDropDown);
  auto* menu = System::Create<TRecordingMenu>(form);
  b->SetDropdownMenu(menu);
  TClicks clicks;
  b->OnClick = System::MethodOf<&TClicks::Clicked>(&clicks);
  form->Show();
  skintest::Pump();
  // On the arrow part: the menu below the button, the button dropped down meanwhile.
  b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
  EXPECT_EQ(menu->Shown, 1);
  const TPoint below = b->ClientToScreen(TPoint{0, 31});
  EXPECT_EQ(menu->At.X, below.X);
  EXPECT_EQ(menu->At.Y, below.Y);
  EXPECT_TRUE(menu->DroppedDownMeanwhile);
  EXPECT_EQ(menu->TempMeanwhile, b);
  // The press gave the hints back before the menu ran: an item may switch them.
  EXPECT_TRUE(menu->HintsMeanwhile);
  EXPECT_FALSE(Sconst::ShowHintStored);
  EXPECT_FALSE(b->DroppedDown());
  EXPECT_EQ(Sconst::TempControl, nullptr);
  EXPECT_EQ(menu->PopupComponent(), b);
  b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
  EXPECT_EQ(clicks.n, 0);
  // Left of it: a click, no menu.
  b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
  b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 10));
  EXPECT_EQ(menu->Shown, 1);
  EXPECT_EQ(clicks.n, 1);
  // Without a click handler anywhere opens it.
  b->OnClick = nullptr;
  b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
  EXPECT_EQ(menu->Shown, 2);
  b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 10));
  EXPECT_TRUE(Forms::Application->ShowHint());
  EXPECT_FALSE(Sconst::ShowHintStored);
  // A freed menu is forgotten.
  System::Free(menu);
  EXPECT_EQ(b->DropdownMenu(), nullptr);
}

// An action-bar popup that may carry a menu of its own.
class TActionBarMenu : public TPopupMenu, public IacActionBarPopup {
  MX_CLASS(TActionBarMenu, TPopupMenu)
 public:
  using TPopupMenu::TPopupMenu;
  bool CarriesPopupMenu() const override { return Carries; }
  bool Carries = false;
};

TEST_F(SpeedButtonTest, GlowsUnlessItsMenuIsAnActionBarCarryingAMenu) {
  auto* b = Make(20, 23);
  EXPECT_TRUE(Sspeedbutton::GlowingAllowed(b));
  b->SetDropdownMenu(System::Create<TRecordingMenu>(form));
  EXPECT_TRUE(Sspeedbutton::GlowingAllowed(b));
  auto* bar = System::Create<TActionBarMenu>(form);
  b->SetDropdownMenu(bar);
  EXPECT_TRUE(Sspeedbutton::GlowingAllowed(b));
  bar->Carries = true;
  EXPECT_FALSE(Sspeedbutton::GlowingAllowed(b));
}

// The skinned drop-down paints its arrow part in the part's state at the right.
TEST_F(SpeedButtonTest, DropDownArrowPartPainted) {
  auto* b = Make(20, 60);
  b->SetButtonStyle(tbsDropDown);
  ASSERT_EQ(b->Width(), 76);
  auto dib = Print(b);
  EXPECT_EQ(dib->At(60, 0), kSbBorder[0]);
  EXPECT_EQ(dib->At(75, 29), kSbBorder[0]);
  EXPECT_EQ(dib->At(59, 29), kSbBorder[0]);  // the main part's own border
  EXPECT_EQ(dib->At(30, 15), kSbColor);
}

TEST_F(SpeedButtonTest, SeparatorShowsTheParentAndDividerItsLine) {
  std::unique_ptr<TBitmap> cache(Acraster::NewBmp32(280, 160));
  TacRaster r = Acraster::RasterOf(cache.get());
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 280; ++x)
      r.Row32(y)[x] = TsColor::FromC(uint32_t(0xFF000000u | (x << 16) | (y << 8) | 9));
  parent->Kind = btCache;
  parent->Cache = cache.get();
  auto* s = Make(20, 10);
  s->SetButtonStyle(tbsSeparator);
  auto dib = Print(s);
  for (const TPoint p : {TPoint{0, 0}, TPoint{9, 29}, TPoint{5, 12}})
    EXPECT_EQ(dib->At(p.X, p.Y), Px(unsigned(20 + p.X), unsigned(30 + p.Y), 9)) << p.X << "," << p.Y;
  auto* d = Make(40, 10);
  d->SetButtonStyle(tbsDivider);
  dib = Print(d);
  EXPECT_EQ(dib->At(4, 10), kSbDivider);
  EXPECT_EQ(dib->At(5, 10), kSbDivider);
  EXPECT_EQ(dib->At(1, 10), Px(41, 40, 9));
  EXPECT_EQ(dib->At(8, 10), Px(48, 40, 9));
}

// Without a skin the ancestor's look: frame, the group's checkerboard,
// the embossed disabled caption, the drop-down triangle.
TEST_F(SpeedButtonTest, UnskinnedPainting) {
  manager->SetActive(false);
  auto* b = Make(20, 60);
  ASSERT_FALSE(b->SkinData()->Skinned());
  EXPECT_FALSE(b->ControlStyle().Contains(csOpaque));
  b->SetGroupIndex(1);
  b->SetDown(true);
  auto dib = Print(b);
  // Pushed frame: the shadow at the top-left; inside the checkerboard.
  const unsigned face = SbRgb(clBtnFace), light = SbRgb(clBtnHighlight);
  int faces = 0, lights = 0;
  for (int x = 10; x < 50; ++x) {
    const unsigned a = dib->At(x, 15), n = dib->At(x + 1, 15);
    if (a == face && n == light) ++faces;
    if (a == light && n == face) ++lights;
  }
  EXPECT_GE(faces, 15);
  EXPECT_GE(lights, 15);

  // A disabled caption: highlight one pixel right and down of the shadow.
  auto* c = Make(100, 60);
  c->SetCaption("WWW");
  c->SetEnabled(false);
  dib = Print(c);
  const unsigned shadow = SbRgb(clBtnShadow);
  int pairs = 0, shadows = 0;
  for (int y = 3; y < 27; ++y)
    for (int x = 3; x < 56; ++x)
      if (dib->At(x, y) == shadow) {
        ++shadows;
        if (dib->At(x + 1, y + 1) == light || dib->At(x + 1, y + 1) == shadow) ++pairs;
      }
  EXPECT_GT(shadows, 10);
  EXPECT_EQ(pairs, shadows);

  // The drop-down triangle, 5 wide at the part's middle; one pixel lower while pushed.
  auto* d = Make(180, 23);
  d->SetButtonStyle(tbsDropDown);
  ASSERT_EQ(d->Width(), 39);
  const unsigned text = SbRgb(clBtnText);
  // The first text-coloured pixel of the part, row by row.
  auto tip = [&](wintest::DibPixels& p) {
    for (int y = 2; y < 28; ++y)
      for (int x = 25; x < 37; ++x)
        if (p.At(x, y) == text) return TPoint{x, y};
    return TPoint{-1, -1};
  };
  dib = Print(d);
  // Part x 23..39: x = 23 + 5 = 28, y = (30 - 5) / 2 = 12.
  const TPoint up = tip(*dib);
  EXPECT_EQ(up.X, 28);
  EXPECT_EQ(up.Y, 12);
  EXPECT_EQ(dib->At(32, 12), text);
  EXPECT_EQ(dib->At(30, 16), text);
  EXPECT_NE(dib->At(30, 18), text);
  d->SetGroupIndex(2);
  d->SetDown(true);
  dib = Print(d);
  const TPoint pushed = tip(*dib);
  EXPECT_EQ(pushed.X, up.X + 1);
  EXPECT_EQ(pushed.Y, up.Y + 1);
  EXPECT_EQ(dib->At(31, 17), text);

  // A separator leaves everything as it was.
  auto* s = Make(230, 10);
  s->SetButtonStyle(tbsSeparator);
  dib = Print(s);
  EXPECT_EQ(dib->At(0, 0), skintest::kPrefill);
  EXPECT_EQ(dib->At(5, 15), skintest::kPrefill);
}

TEST_F(SpeedButtonTest, UnskinnedHoverEventsAndTimerButton) {
  manager->SetActive(false);
  auto* b = Make();
  TClicks entered, left;
  b->OnMouseEnter = System::MethodOf<&TClicks::Clicked>(&entered);
  b->OnMouseLeave = System::MethodOf<&TClicks::Clicked>(&left);
  b->Perform(CM_MOUSEENTER, 0, 0);
  b->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(entered.n, 1);
  EXPECT_EQ(left.n, 1);
  auto* t = System::Create<Sspeedbutton::TsTimerSpeedButton>(form);
  EXPECT_EQ(t->Width(), t->Height() - 4);
  EXPECT_TRUE(t->AllowTimer());
}

TEST_F(SpeedButtonTest, NoLeaksOverCycles) {
  form->Show();
  skintest::Pump();
  auto* menu = System::Create<TRecordingMenu>(form);
  const Integer anims = Sconst::acAnimCount;
  wintest::ExpectStableOverCycles([&] {
    auto* b = Make();
    b->SetCaption("Cycle");
    b->SetButtonStyle(tbsDropDown);
    b->SetDropdownMenu(menu);
    Print(b);
    b->Perform(CM_MOUSEENTER, 0, 0);
    Print(b);
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, 10));
    System::Free(b);
  });
  EXPECT_EQ(Sconst::acAnimCount, anims);
  EXPECT_EQ(manager->HotGraphicControl, nullptr);
}

namespace {

// A speed button of CONTROLS_SPEEDFADE on the virtual fade clock, its skin
// sub-commands recorded.
class SpeedFadeTest : public SpeedButtonTest {
 protected:
  void SetUp() override {
    SpeedButtonTest::SetUp();
    // The real pointer stays off the form: only the test's messages hover.
    ASSERT_TRUE(wintest::MoveMouse({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1}));
    manager->SetSkinName("variants/CONTROLS_SPEEDFADE");
    ASSERT_TRUE(manager->Active());
    clock.Install();
    animCount = clock.animCount;
    form->Show();
    b = Make();
    skintest::Pump();
    Print(b);
    ASSERT_TRUE(Sfade::FadingEnabled(b->SkinData()));
    ASSERT_FALSE(b->SkinData()->BackgroundStale);
    seq.WatchControl(b, "sb");
    seq.OnlyMessages({SM_ALPHACMD});
  }
  void TearDown() override {
    if (b) seq.Unwatch(b);
    SpeedButtonTest::TearDown();
    clock.ExpectReleased();
  }
  // The fade's sub-commands since the last call: 8 (updating off), 18 (show
  // the frame) and 16 (the end).
  std::vector<int> Heard() {
    std::vector<int> v;
    for (const auto& r : seq.Got()) {
      const int code = AlphaCode(r.wParam);
      if (code == accSetUpdating) {
        EXPECT_EQ(LOWORD(r.wParam), 0u);
      }
      if (code == accSetUpdating || code == accRedrawFrame || code == accStopFade) v.push_back(code);
    }
    seq.Clear();
    return v;
  }
  unsigned Centre() { return Print(b)->At(30, 15); }

  skintest::TManualFadeClock clock;
  wintest::MsgSeq seq;
  TsSpeedButton* b = nullptr;
  Integer animCount = 0;
};

const std::vector<int> kFrame{accSetUpdating, accRedrawFrame};

// Unit of the blend: alpha 255 the old picture, 0 the new.
unsigned SbBlend(unsigned oldC, unsigned newC, unsigned alpha) {
  unsigned r = 0;
  for (int s = 0; s < 24; s += 8) {
    const int o = int((oldC >> s) & 0xFF), n = int((newC >> s) & 0xFF);
    r |= unsigned((int(alpha) * (o - n) + n * 256) >> 8) << s;
  }
  return r;
}

}  // namespace

// Entering shows the first frame at once and one more a tick; the tick
// after the last frame sends 16 and the timer goes. A press fades in half
// the frames. Each frame blends the normal colour into the hot one.
TEST_F(SpeedFadeTest, FramesOnTheVirtualClock) {
  struct Case {
    bool clicked;
    std::vector<unsigned> alphas;
  };
  for (const Case& c : {Case{false, {204, 153, 102, 51, 0}}, Case{true, {128, 0}}}) {
    SCOPED_TRACE(c.clicked ? "pressed" : "entered");
    if (c.clicked)
      b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 15));
    else
      b->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(Heard(), kFrame);
    EXPECT_EQ(Sconst::acAnimCount, animCount + 1);
    ASSERT_EQ(clock.Armed.size(), 1u);
    EXPECT_EQ(clock.Interval, 10u);
    std::vector<unsigned> frames{Centre()};
    for (size_t i = 1; i < c.alphas.size(); ++i) {
      clock.Advance();
      EXPECT_EQ(Heard(), kFrame) << "tick " << i;
      frames.push_back(Centre());
    }
    clock.Advance();
    EXPECT_EQ(Heard(), std::vector<int>{accStopFade});
    EXPECT_TRUE(clock.Armed.empty());
    EXPECT_EQ(Sconst::acAnimCount, animCount);
    EXPECT_FALSE(b->FadeRunning());
    ASSERT_EQ(frames.size(), c.alphas.size());
    for (size_t i = 0; i < frames.size(); ++i)
      EXPECT_TRUE(SbNear(frames[i], SbBlend(kSbColor, kSbHot, c.alphas[i])))
          << "frame " << i << ": " << std::hex << frames[i];
    EXPECT_EQ(Centre(), kSbHot);
    // Back to the normal look without a fade.
    Sconst::FadingForbidden = true;
    if (c.clicked) b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(30, 15));
    b->Perform(CM_MOUSELEAVE, 0, 0);
    Sconst::FadingForbidden = false;
    EXPECT_EQ(Centre(), kSbColor);
    Heard();
  }
}

// Forbidden fades repaint at once; a fade that starts while one runs takes
// over the frames still owed; a button unskinned or freed mid-fade leaves
// no timer.
TEST_F(SpeedFadeTest, ForbiddenRestartedUnskinnedAndFreedMidFade) {
  Sconst::FadingForbidden = true;
  b->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(Heard(), std::vector<int>{});
  EXPECT_TRUE(clock.Armed.empty());
  EXPECT_EQ(Centre(), kSbHot);
  b->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Centre(), kSbColor);
  Sconst::FadingForbidden = false;

  b->Perform(CM_MOUSEENTER, 0, 0);
  clock.Advance();
  // Level 3 of 5 when the mouse leaves: 5 - 3 = 2 frames owed, so the
  // leave fade starts at level 2 (alpha 153) and needs 4 ticks to end.
  b->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(clock.Armed.size(), 1u);
  EXPECT_EQ(Sconst::acAnimCount, animCount + 1);
  Heard();
  for (int i = 0; i < 3; ++i) clock.Advance();
  EXPECT_EQ(Heard(), (std::vector<int>{accSetUpdating, accRedrawFrame, accSetUpdating, accRedrawFrame,
                                       accSetUpdating, accRedrawFrame}));
  clock.Advance();
  EXPECT_EQ(Heard(), std::vector<int>{accStopFade});
  EXPECT_EQ(Centre(), kSbColor);

  b->Perform(CM_MOUSEENTER, 0, 0);
  clock.Advance();
  ASSERT_EQ(clock.Armed.size(), 1u);
  manager->SetActive(false);
  EXPECT_TRUE(clock.Armed.empty());
  EXPECT_EQ(Sconst::acAnimCount, animCount);
  b->Perform(CM_MOUSELEAVE, 0, 0);
  manager->SetActive(true);
  skintest::Pump();
  Print(b);

  b->Perform(CM_MOUSEENTER, 0, 0);
  clock.Advance();
  ASSERT_EQ(clock.Armed.size(), 1u);
  seq.Unwatch(b);
  System::Free(b);
  b = nullptr;
  EXPECT_TRUE(clock.Armed.empty());
  EXPECT_EQ(Sconst::acAnimCount, animCount);
  EXPECT_EQ(manager->HotGraphicControl, nullptr);
  clock.Advance();
}

// The skin commands a speed button answers itself, and the own manager's
// from another's: a foreign removal leaves it opaque and skinned.
TEST_F(SpeedButtonTest, SkinCommandAnswers) {
  form->Show();
  auto* b = Make();
  skintest::Pump();
  EXPECT_EQ(b->Perform(SM_ALPHACMD, MakeAlphaWParam(accQuerySkinned), 0), 1);
  EXPECT_EQ(b->Perform(SM_ALPHACMD, MakeAlphaWParam(accQueryApplication), 0),
            reinterpret_cast<LRESULT>(Forms::Application));
  int foreign = 0;
  b->Perform(SM_ALPHACMD, MakeAlphaWParam(accSkinUnloaded), reinterpret_cast<LPARAM>(&foreign));
  EXPECT_TRUE(b->ControlStyle().Contains(csOpaque));
  EXPECT_TRUE(b->SkinData()->Skinned());
  EXPECT_EQ(Print(b)->At(30, 15), kSbColor);
  manager->SetActive(false);
  skintest::Pump();
  EXPECT_FALSE(b->ControlStyle().Contains(csOpaque));
  manager->SetActive(true);
  skintest::Pump();
  EXPECT_TRUE(b->ControlStyle().Contains(csOpaque));
}

// A release the button did not see pressed gives back no hints it did not
// store; a press and release leave them as they were.
TEST_F(SpeedButtonTest, HintsStayAsTheyWere) {
  form->Show();
  auto* b = Make();
  skintest::Pump();
  for (const bool hints : {true, false}) {
    SCOPED_TRACE(hints ? "hints on" : "hints off");
    Forms::Application->SetShowHint(hints);
    Sconst::ShowHintStored = false;
    Sconst::AppShowHint = !hints;  // what a stale store would give back
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(30, 15));
    EXPECT_EQ(Forms::Application->ShowHint(), hints);
    EXPECT_FALSE(Sconst::ShowHintStored);
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 15));
    EXPECT_FALSE(Forms::Application->ShowHint());
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(30, 15));
    EXPECT_EQ(Forms::Application->ShowHint(), hints);
    EXPECT_FALSE(Sconst::ShowHintStored);
  }
  Forms::Application->SetShowHint(true);
}

// A speed button or a splitter freed while the mouse button is held on it
// (the release never comes to it) gives the application's hints back as it
// goes; they stayed off for the rest of the program.
TEST_F(SpeedButtonTest, HintsComeBackWhenThePressedControlIsFreed) {
  form->Show();
  skintest::Pump();
  struct Case {
    const char* what;
    TControl* (*make)(TWinControl* parent);
  } cases[] = {
      {"speed button",
       [](TWinControl* parent) -> TControl* {
         auto* b = System::Create<TsSpeedButton>(parent);
         b->SetParent(parent);
         b->SetBounds(20, 30, 60, 30);
         return b;
       }},
      {"splitter",
       [](TWinControl* parent) -> TControl* {
         auto* s = System::Create<TsSplitter>(parent);
         s->SetParent(parent);
         s->SetAlign(alLeft);
         return s;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Forms::Application->SetShowHint(true);
    TControl* ctl = c.make(parent);
    skintest::Pump();
    ctl->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ASSERT_FALSE(Forms::Application->ShowHint());
    System::Free(ctl);
    EXPECT_TRUE(Forms::Application->ShowHint());
    EXPECT_FALSE(Sconst::ShowHintStored);
  }
  Forms::Application->SetShowHint(true);
}

namespace {

// What the program does while the user holds the mouse button on a control:
// from a thread timer (the program's timer) or from the control's own
// OnMouseDown.
std::function<void()> g_holdTick;
void CALLBACK HoldTick(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (std::function<void()> f = std::exchange(g_holdTick, nullptr)) f();
}

struct TMouseDownAct : TObject {
  std::function<void()> Act;
  void Down(TObject*, TMouseButton, TShiftState, Integer, Integer) {
    if (std::function<void()> f = std::exchange(Act, nullptr)) f();
  }
};

struct THideHints : TObject {
  int n = 0;
  void Click(TObject*) {
    ++n;
    Forms::Application->SetShowHint(false);
  }
};

}  // namespace

// A speed button or splitter held down switches the application's hints off
// until its release. When the press ends otherwise (another window takes the
// capture, from a timer or from the control's own OnMouseDown; cancel mode)
// the hints come back at once, and the release changes nothing.
TEST_F(SpeedButtonTest, HintsComeBackWhenThePressEndsWithoutARelease) {
  form->Show();
  SetForegroundWindow(form->Handle());
  skintest::Pump();
  HWND thief = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(thief, nullptr);
  enum class How { TakenFromATimer, TakenInOnMouseDown, CancelModeFromATimer };
  for (const bool splitter : {false, true}) {
    for (const How how : {How::TakenFromATimer, How::TakenInOnMouseDown, How::CancelModeFromATimer}) {
      SCOPED_TRACE(std::string(splitter ? "splitter, " : "speed button, ") +
                   (how == How::TakenFromATimer      ? "capture taken from a timer"
                    : how == How::TakenInOnMouseDown ? "capture taken in OnMouseDown"
                                                     : "cancel mode from a timer"));
      Forms::Application->SetShowHint(true);
      TControl* ctl = nullptr;
      TMouseDownAct onDown;
      if (splitter) {
        auto* s = System::Create<TsSplitter>(form);
        s->SetParent(parent);
        s->SetAlign(alLeft);
        s->OnMouseDown = System::MethodOf<&TMouseDownAct::Down>(&onDown);
        ctl = s;
      } else {
        auto* b = Make();
        b->OnMouseDown = System::MethodOf<&TMouseDownAct::Down>(&onDown);
        ctl = b;
      }
      skintest::Pump();
      bool acted = false;
      auto act = [&, how] {
        if (how == How::CancelModeFromATimer)
          SendMessageA(GetCapture(), WM_CANCELMODE, 0, 0);
        else
          SetCapture(thief);
        acted = true;
      };
      if (how == How::TakenInOnMouseDown) {
        onDown.Act = act;
      } else {
        g_holdTick = act;
      }
      const POINT at = wintest::ScreenOf(ctl, 2, 10);
      ASSERT_TRUE(wintest::ButtonDownAt(at));
      if (how != How::TakenInOnMouseDown) {
        ASSERT_TRUE(wintest::PumpUntil([&] { return !Forms::Application->ShowHint(); }));
        SetTimer(nullptr, 0, 10, HoldTick);
      }
      ASSERT_TRUE(wintest::PumpUntil([&] { return acted; }));
      skintest::Pump();
      EXPECT_TRUE(Forms::Application->ShowHint()) << "the press ended with the capture";
      EXPECT_FALSE(Sconst::ShowHintStored);
      // The program switches hints off itself; the late release leaves that.
      Forms::Application->SetShowHint(false);
      ReleaseCapture();
      ASSERT_TRUE(wintest::ButtonUpAt(at));
      wintest::Settle(50);
      EXPECT_FALSE(Forms::Application->ShowHint());
      EXPECT_EQ(Controls::CaptureControl(), nullptr);
      // The next press and release store and give back as usual.
      Forms::Application->SetShowHint(true);
      ASSERT_TRUE(wintest::ButtonDownAt(at));
      ASSERT_TRUE(wintest::PumpUntil([&] { return !Forms::Application->ShowHint(); }));
      ASSERT_TRUE(wintest::ButtonUpAt(at));
      EXPECT_TRUE(wintest::PumpUntil([&] { return Forms::Application->ShowHint(); }));
      System::Free(ctl);
      skintest::Pump();
    }
  }
  DestroyWindow(thief);
  Forms::Application->SetShowHint(true);
}

// A drop-down speed button's menu item that switches the application's
// hints off keeps them off after the menu closes, with the menu skinned or
// not: the press stored them, the menu's end does not write them back.
TEST_F(SpeedButtonTest, AMenuItemThatSwitchesHintsOffIsNotUndone) {
  auto* b = Make(20, 23);
  b->SetButtonStyle(tbsDropDown);
  auto* menu = System::Create<TPopupMenu>(form);
  auto* item = System::Create<TMenuItem>(menu);
  item->SetCaption("Hide hints");
  THideHints hide;
  item->OnClick = System::MethodOf<&THideHints::Click>(&hide);
  menu->Items()->Add(item);
  b->SetDropdownMenu(menu);
  form->Show();
  SetForegroundWindow(form->Handle());
  skintest::Pump();
  for (const bool skinned : {true, false}) {
    SCOPED_TRACE(skinned ? "skinned menu" : "the system's menu");
    manager->SetSkinnedPopups(skinned);
    Forms::Application->SetShowHint(true);
    const int before = hide.n;
    const POINT arrow = wintest::ScreenOf(b, b->Width() - 6, 10);
    ASSERT_TRUE(wintest::steps::RunSteps({[&] { wintest::steps::SendClick(arrow); },
                                          [] { wintest::steps::SendKey(VK_DOWN); },
                                          [] { wintest::steps::SendKey(VK_RETURN); }}));
    ASSERT_TRUE(wintest::PumpUntil([&] { return hide.n == before + 1 && !b->DroppedDown(); }));
    skintest::Pump();
    EXPECT_FALSE(Forms::Application->ShowHint()) << "the item's choice stands";
    EXPECT_FALSE(Sconst::ShowHintStored);
  }
  Forms::Application->SetShowHint(true);
}

}  // namespace sspeedbuttonwin_test
