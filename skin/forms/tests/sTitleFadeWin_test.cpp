// Title-button fades on a skinned form, with real mouse input and a virtual
// fade clock: the alphas each frame shows (recorded at UpdateLayeredWindow),
// the fade window's place and picture against the test skin's colours, the
// turn back when the cursor leaves, and nothing left behind.
#include "skin/forms/sTitleFadeWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"

// Own names: the unity build joins this file with other suites.
namespace titlefade_win {

// Keeps the fades it is asked to arm and ticks them when told.
struct VirtualClock : Stitlefade::TacFadeClock {
  std::vector<Stitlefade::TacFadeTicker*> Armed;
  bool Arm(Stitlefade::TacFadeTicker* t, Cardinal) override {
    Armed.push_back(t);
    return true;
  }
  void Disarm(Stitlefade::TacFadeTicker* t) override { std::erase(Armed, t); }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      const std::vector<Stitlefade::TacFadeTicker*> now = Armed;
      for (Stitlefade::TacFadeTicker* t : now)
        if (std::find(Armed.begin(), Armed.end(), t) != Armed.end()) t->Tick();
    }
  }
};

// The constant alpha of every UpdateLayeredWindow, per window.
std::map<HWND, std::vector<int>> gAlphas;
Sgraphutils::TUpdateLayeredWindow gRealUpdate = nullptr;

BOOL WINAPI RecordingUpdate(HWND h, HDC dst, POINT* at, SIZE* size, HDC src, POINT* from, COLORREF key,
                            BLENDFUNCTION* blend, DWORD flags) {
  if (blend) gAlphas[h].push_back(blend->SourceConstantAlpha);
  return gRealUpdate(h, dst, at, size, src, from, key, blend, flags);
}

RECT RectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

COLORREF ScreenPixel(POINT p) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return c;
}

// The display draws a window's update when it gets to it: the screen is read
// until Shows holds or a while has passed, and the last reading answered.
template <class Pred>
COLORREF ScreenPixelOnceShown(POINT p, Pred Shows) {
  COLORREF c = ScreenPixel(p);
  wintest::PumpUntil([&] { return Shows(c = ScreenPixel(p)); }, 3000);
  return c;
}
COLORREF ScreenPixelOnceShown(POINT p, COLORREF want) {
  return ScreenPixelOnceShown(p, [&](COLORREF c) { return c == want; });
}

// A sizeable skinned form in front, the mouse away from it, fades on the
// virtual clock.
class TitleFade : public ::testing::Test {
 protected:
  virtual const char* Skin() const { return "variants/FORMS"; }
  virtual const char* SceneName() const { return "sizeable"; }
  virtual bool ExBorders() const { return false; }
  void SetUp() override {
    Stitlefade::SetClock(&clock);
    gAlphas.clear();
    gRealUpdate = Sgraphutils::UpdateLayeredWindow;
    ASSERT_NE(gRealUpdate, nullptr);
    Sgraphutils::UpdateLayeredWindow = RecordingUpdate;
    manager = Skinhost::MakeManager(Skin());
    ASSERT_NE(manager, nullptr);
    if (ExBorders()) manager->SetExtendedBorders(true);
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
    scene = Skinhost::MakeScene(*Skinhost::FindScene(SceneName()), true, TRect(80, 60, 560, 420));
    form = scene.Form;
    p = scene.Provider;
    h = form->Handle();
    SetForegroundWindow(h);
    const RECT wr = RectOf(h);
    if (ExBorders()) {
      ASSERT_TRUE(wintest::PumpUntil([&] { return bw() && IsWindowVisible(bw()); })) << "no border window";
    } else {
      ASSERT_TRUE(wintest::PumpUntil([&] {
        return WindowFromPoint({(wr.left + wr.right) / 2, wr.top + 8}) == h;
      }));
    }
    Skinhost::Pump();
  }
  void TearDown() override {
    wintest::MoveMouse({2, 2});
    if (scene.Form) Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
    EXPECT_TRUE(clock.Armed.empty()) << "a fade outlived its form";
    Sgraphutils::UpdateLayeredWindow = gRealUpdate;
    Stitlefade::SetClock(nullptr);
  }
  // The screen point at the centre of a title button.
  POINT Centre(const TRect& r) {
    const RECT o = RectOf(bw() ? bw() : h);
    return {o.left + (r.Left + r.Right) / 2, o.top + (r.Top + r.Bottom) / 2};
  }
  HWND bw() { return Sskinprovider::BorderWindowOf(p); }
  // Hovers the close button until its fade has begun.
  TacSBAnimation* HoverClose() {
    EXPECT_TRUE(wintest::MoveMouse(Centre(p->ButtonClose.ButtonRect)));
    EXPECT_TRUE(wintest::PumpUntil([&] { return p->ButtonClose.FadeAnimation != nullptr; }));
    return p->ButtonClose.FadeAnimation;
  }
  // A hundred fades in, out and killed leave no window or GDI object.
  template <class Hover>
  void HundredFades(Hover hover) {
    wintest::ExpectStableOverCycles(
        [&] {
          ASSERT_TRUE(hover());
          clock.Tick(10);
          ASSERT_TRUE(wintest::MoveMouse({2, 2}));
          clock.Tick(12);
          p->KillAnimations();
        },
        100);
  }
  std::vector<int> Alphas(TacSBAnimation* a) {
    return a && a->FadeForm ? std::exchange(gAlphas[a->FadeForm->Handle()], {}) : std::vector<int>{};
  }

  VirtualClock clock;
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  TForm* form = nullptr;
  TsSkinProvider* p = nullptr;
  HWND h = nullptr;
};

// The form skin's close button glows: BICONCLOSEGLOW0 is 26 x 24 of
// (255, 0, 0) at alpha 128, margin 2.
TEST_F(TitleFade, HotCloseFadesItsGlowInAndOutWhenTheCursorLeaves) {
  ASSERT_TRUE(manager->Effects->GetAllowGlowing());
  TacSBAnimation* a = HoverClose();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->FadeForm, nullptr);
  EXPECT_EQ(Alphas(a), std::vector<int>{25});
  EXPECT_TRUE(a->Running());

  // The window lies over the button, reaching out by the glow margin, and
  // shows the glow image: never activated, the mouse passes through.
  HWND fw = a->FadeForm->Handle();
  const RECT fr = RectOf(fw);
  const RECT wr = RectOf(h);
  const TRect& br = p->ButtonClose.ButtonRect;
  EXPECT_EQ(fr.left, wr.left + br.Left - 2);
  EXPECT_EQ(fr.top, wr.top + br.Top - 2);
  EXPECT_EQ(fr.right - fr.left, 26);
  EXPECT_EQ(fr.bottom - fr.top, 24);
  const LONG_PTR ex = GetWindowLongPtrA(fw, GWL_EXSTYLE);
  EXPECT_EQ(ex & (WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW),
            WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
  ASSERT_NE(a->FadeImage, nullptr);
  const TRasterPixel mid = Acraster::Bits32(a->FadeImage).Row32(12)[13];
  EXPECT_EQ(mid.A, 128);
  EXPECT_GT(mid.R, 0);
  EXPECT_EQ(mid.G, 0);
  EXPECT_EQ(mid.B, 0);

  clock.Tick(9);
  EXPECT_EQ(Alphas(a), (std::vector<int>{50, 75, 100, 125, 150, 175, 200, 225, 255}));
  // Held: the frame keeps the button normal under the fade window.
  clock.Tick(3);
  EXPECT_TRUE(Alphas(a).empty());
  EXPECT_EQ(p->ButtonClose.FadeAnimation, a);

  // Off the form: the next tick finds the cursor gone and the fade turns.
  ASSERT_TRUE(wintest::MoveMouse({2, 2}));
  clock.Tick();
  EXPECT_EQ(p->ButtonClose.ButtonState, 0);
  clock.Tick(10);
  EXPECT_EQ(Alphas(a), (std::vector<int>{250, 225, 200, 175, 150, 125, 100, 75, 50, 25}));
  clock.Tick();
  EXPECT_EQ(a->FadeForm, nullptr);
  EXPECT_EQ(a->FadeImage, nullptr);
  EXPECT_FALSE(IsWindow(fw));
  EXPECT_FALSE(a->Running());
  EXPECT_TRUE(clock.Armed.empty());
  EXPECT_EQ(p->ButtonClose.FadeAnimation, a) << "the fade stays with its button";
}

TEST_F(TitleFade, ReturningDuringTheFadeOutRisesFromTheCurrentStep) {
  TacSBAnimation* a = HoverClose();
  ASSERT_NE(a, nullptr);
  clock.Tick(9);
  RECT wr = RectOf(h);
  ASSERT_TRUE(wintest::MoveMouse({(wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2}));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->ButtonClose.ButtonState == 0; }));
  Alphas(a);
  clock.Tick(3);
  EXPECT_EQ(Alphas(a), (std::vector<int>{250, 225, 200}));
  a = HoverClose();
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->ButtonClose.ButtonState == 1; }));
  clock.Tick(2);
  EXPECT_EQ(Alphas(a), (std::vector<int>{175, 200}));
}

// Pressed, dragged off and released there, then back while the pressed
// look fades out: the fade turns round with the hot glow, not the press.
TEST_F(TitleFade, BackMidFadeAfterAPressDraggedOffShowsTheHotGlow) {
  const POINT c = Centre(p->ButtonClose.ButtonRect);
  const COLORREF normal = ScreenPixel(c);
  TacSBAnimation* a = HoverClose();
  ASSERT_NE(a, nullptr);
  clock.Tick(9);
  Skinhost::Pump();
  const COLORREF hot = ScreenPixelOnceShown(c, [&](COLORREF x) { return x != normal; });
  ASSERT_TRUE(wintest::ButtonDownAt(c));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->ButtonClose.ButtonState == 2; }));
  clock.Tick();
  Skinhost::Pump();
  EXPECT_NE(ScreenPixelOnceShown(c, [&](COLORREF x) { return x != hot; }), hot) << "the press shows";
  const RECT wr = RectOf(h);
  const POINT client{(wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2};
  ASSERT_TRUE(wintest::MoveMouse(client));
  ASSERT_TRUE(wintest::ButtonUpAt(client));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->ButtonClose.ButtonState == 0; }));
  ASSERT_NE(a->FadeForm, nullptr) << "still fading out";
  ASSERT_EQ(HoverClose(), a);
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->ButtonClose.ButtonState == 1; }));
  clock.Tick(12);
  ASSERT_NE(a->FadeImage, nullptr);
  const TRasterPixel mid = Acraster::Bits32(a->FadeImage).Row32(12)[13];
  EXPECT_EQ(mid.A, 128);
  EXPECT_GT(mid.R, 0);
  Skinhost::Pump();
  EXPECT_EQ(ScreenPixelOnceShown(c, hot), hot);
  EXPECT_TRUE(IsWindowVisible(h)) << "released off the button: nothing closes";
}

TEST_F(TitleFade, AFormFreedMidFadeTakesItsFadeWindowAlong) {
  TacSBAnimation* a = HoverClose();
  ASSERT_NE(a, nullptr);
  clock.Tick(3);
  HWND fw = a->FadeForm->Handle();
  Skinhost::FreeScene(scene);
  scene = {};
  EXPECT_FALSE(IsWindow(fw));
  EXPECT_TRUE(clock.Armed.empty());
}

TEST_F(TitleFade, HundredFadesLeakNothing) {
  HundredFades([&] { return HoverClose() != nullptr; });
}

// User title buttons: new ones share the class name; a new glyph drops the
// button's fade (the next hover builds it anew); their mouse events come
// with the button as Sender.
TEST_F(TitleFade, UserButtonsNamesGlyphsAndEvents) {
  auto* b0 = static_cast<TsTitleButton*>(p->TitleButtons->Add());
  auto* b1 = static_cast<TsTitleButton*>(p->TitleButtons->Add());
  EXPECT_EQ(b0->Name, "TsTitleButton");
  EXPECT_EQ(b1->GetDisplayName(), "TsTitleButton");
  EXPECT_EQ(p->TitleButtons->GetItem(1), b1);

  Sskinprovider::StartSBAnimation(&b0->BtnData, 1, Stitlefade::HotSteps, true, p, nullptr);
  ASSERT_NE(b0->BtnData.FadeAnimation, nullptr);
  std::unique_ptr<TBitmap> g(Acraster::NewBmp32(8, 8));
  b0->SetGlyph(g.get());
  EXPECT_EQ(b0->BtnData.FadeAnimation, nullptr);
  EXPECT_EQ(b0->Glyph->Width(), 8);

  struct Sink {
    std::vector<TObject*> Senders;
    void Event(TObject* Sender, TMouseButton, TShiftState, Integer, Integer) { Senders.push_back(Sender); }
  } sink;
  b1->OnMouseDown = System::MethodOf<&Sink::Event>(&sink);
  b1->OnMouseUp = System::MethodOf<&Sink::Event>(&sink);
  b1->MouseDown(1, mbLeft, TShiftState(), 3, 4);
  b1->MouseUp(1, mbLeft, TShiftState(), 3, 4);
  EXPECT_EQ(sink.Senders, (std::vector<TObject*>{b1, b1}));

  // Copied to another button: the settings and the events.
  b1->Hint = "hint";
  b1->Enabled = false;
  b1->SetName("B1");
  b0->Assign(b1);
  EXPECT_EQ(b0->Name, "B1");
  EXPECT_EQ(b0->Hint, "hint");
  EXPECT_FALSE(b0->Enabled);
  EXPECT_TRUE(b0->Glyph->Empty());
  b0->MouseUp(0, mbLeft, TShiftState(), 0, 0);
  EXPECT_EQ(sink.Senders.back(), b0);
}

// With extended borders and glowing off the buttons fade their own images:
// the close button is (200, 0, 0) normal, (255, 80, 80) hot, (120, 0, 0)
// pressed. At full opacity the screen shows the fade window's picture.
class TitleFadeEx : public TitleFade {
 protected:
  const char* Skin() const override { return "variants/EXFORMS"; }
  const char* SceneName() const override { return "exborders"; }
  bool ExBorders() const override { return true; }
};

TEST_F(TitleFadeEx, HotThenPressedOverTheBorderWindow) {
  manager->Effects->AllowGlowing = false;
  ASSERT_NE(bw(), nullptr);
  const POINT c = Centre(p->ButtonClose.ButtonRect);
  EXPECT_EQ(ScreenPixelOnceShown(c, RGB(200, 0, 0)), RGB(200, 0, 0));
  TacSBAnimation* a = HoverClose();
  ASSERT_NE(a, nullptr);
  const RECT fr = RectOf(a->FadeForm->Handle());
  const TRect& br = p->ButtonClose.ButtonRect;
  EXPECT_EQ(fr.right - fr.left, br.Width()) << "no glow: the button's size";
  clock.Tick(9);
  EXPECT_EQ(Alphas(a).back(), 255);
  Skinhost::Pump();
  EXPECT_EQ(ScreenPixelOnceShown(c, RGB(255, 80, 80)), RGB(255, 80, 80));

  ASSERT_TRUE(wintest::ButtonDownAt(c));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->ButtonClose.ButtonState == 2; }));
  const std::vector<int> onPress = Alphas(a);
  EXPECT_TRUE(onPress.empty()) << "remade, shown on the next tick";
  clock.Tick();
  EXPECT_EQ(Alphas(a), std::vector<int>{255});
  Skinhost::Pump();
  EXPECT_EQ(ScreenPixelOnceShown(c, RGB(120, 0, 0)), RGB(120, 0, 0));
  // Released off the button: nothing closes.
  const RECT wr = RectOf(h);
  ASSERT_TRUE(wintest::ButtonUpAt({(wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2}));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->ButtonClose.ButtonState == 0; }));
  EXPECT_TRUE(IsWindowVisible(h));
}

// The hover fade of a title-bar item on the same machine, under the skin
// variants/TITLEBAR: TB_BTN is (128, 64, 32) normal and (224, 160, 48) hot.
constexpr COLORREF kItemBtn = RGB(0x80, 0x40, 0x20), kItemBtnHot = RGB(0xE0, 0xA0, 0x30);

// Within one step per channel: the layered window's image is premultiplied.
bool Near(COLORREF a, COLORREF b) {
  return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= 1 &&
         std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= 1 &&
         std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= 1;
}

class ItemFade : public TitleFade {
 protected:
  const char* Skin() const override { return "variants/TITLEBAR"; }
  void SetUp() override {
    TitleFade::SetUp();
    if (HasFatalFailure()) return;
    bar = new TsTitleBar(form);
    item = bar->Items->Add();
    item->AutoSize = false;
    item->Width = 40;
    item->Height = 18;
    item->SetSkinSection("TB_BTN");
    p->SetTitleBar(bar);
    p->SkinData->BackgroundStale = true;
    SendMessageA(h, WM_NCPAINT, 0, 0);
    Skinhost::Pump();
  }
  POINT ItemPoint() {
    return Centre(
        Rect(item->ItemRect.Left, item->ItemRect.Top, item->ItemRect.Left + 4, item->ItemRect.Top + 4));
  }
  TacItemAnimation* Hover() {
    EXPECT_TRUE(wintest::MoveMouse(Centre(item->ItemRect)));
    EXPECT_TRUE(wintest::PumpUntil([&] { return item->HoverAnimation != nullptr; }));
    return item->HoverAnimation;
  }
  std::vector<int> Alphas(TacItemAnimation* a) {
    return a && a->FadeForm ? std::exchange(gAlphas[a->FadeForm->Handle()], {}) : std::vector<int>{};
  }
  TsTitleBar* bar = nullptr;
  TacTitleBarItem* item = nullptr;
};

TEST_F(ItemFade, HotFadesInOverTheItemAndOutFromFullOpacity) {
  EXPECT_TRUE(
      Near(ScreenPixelOnceShown(ItemPoint(), [](COLORREF c) { return Near(c, kItemBtn); }), kItemBtn));
  TacItemAnimation* a = Hover();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->FadeForm, nullptr);
  EXPECT_EQ(Alphas(a), std::vector<int>{25});
  // Mid fade the screen mixes the hot image into the normal title.
  clock.Tick(4);
  EXPECT_EQ(Alphas(a), (std::vector<int>{50, 75, 100, 125}));
  // Mid fade the window holds the hot image, shown at alpha 125.
  ASSERT_NE(a->FadeImage, nullptr);
  const TRasterPixel mid = Acraster::Bits32(a->FadeImage).Row32(2)[2];
  EXPECT_TRUE(Near(RGB(mid.R, mid.G, mid.B), kItemBtnHot));
  EXPECT_EQ(mid.A, 255);

  // The window lies on the item, never activated, the mouse passing through.
  HWND fw = a->FadeForm->Handle();
  const RECT fr = RectOf(fw);
  const RECT wr = RectOf(h);
  EXPECT_EQ(fr.left, wr.left + item->ItemRect.Left);
  EXPECT_EQ(fr.top, wr.top + item->ItemRect.Top);
  EXPECT_EQ(fr.right - fr.left, item->ItemRect.Width());
  EXPECT_EQ(GetWindowLongPtrA(fw, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE),
            WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE);

  clock.Tick(5);
  EXPECT_EQ(Alphas(a), (std::vector<int>{150, 175, 200, 225, 255}));
  Skinhost::Pump();
  EXPECT_TRUE(
      Near(ScreenPixelOnceShown(ItemPoint(), [](COLORREF c) { return Near(c, kItemBtnHot); }), kItemBtnHot));

  // Away: the cursor poll reports it, the fade-out starts at full opacity.
  ASSERT_TRUE(wintest::MoveMouse({2, 2}));
  clock.Tick();
  EXPECT_EQ(item->GetState(), Actitlebar::StNormal);
  EXPECT_EQ(Alphas(a).front(), 255);
  clock.Tick(9);
  EXPECT_EQ(Alphas(a), (std::vector<int>{225, 200, 175, 150, 125, 100, 75, 50, 25}));
  clock.Tick();
  EXPECT_EQ(a->FadeForm, nullptr);
  EXPECT_FALSE(IsWindow(fw));
  EXPECT_TRUE(clock.Armed.empty()) << "no timer left";
  EXPECT_EQ(item->HoverAnimation, a) << "the fade stays with its item";
  Skinhost::Pump();
  EXPECT_TRUE(
      Near(ScreenPixelOnceShown(ItemPoint(), [](COLORREF c) { return Near(c, kItemBtn); }), kItemBtn));
}

// The pointer leaves the hot item (pressed and dragged off, or not) and
// comes back while the fade-out runs: the fade turns round showing the hot
// look, whatever look was fading out.
TEST_F(ItemFade, BackMidFadeOutFadesInTheHotLook) {
  struct Way {
    const char* name;
    bool pressed;
    int ticksPressed;  // the press shown for so many ticks before the drag
  };
  const Way ways[] = {{"left", false, 0},
                      {"pressed and dragged off at once", true, 0},
                      {"pressed, shown, dragged off", true, 1}};
  int dx = -8;  // each press elsewhere on the item: no double click
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    const bool pressed = w.pressed;
    TacItemAnimation* a = Hover();
    ASSERT_NE(a, nullptr);
    clock.Tick(12);
    ASSERT_NE(a->FadeForm, nullptr);
    const HWND hotWindow = a->FadeForm->Handle();
    const POINT on{Centre(item->ItemRect).x + dx, Centre(item->ItemRect).y};
    dx += 8;
    if (pressed) {
      ASSERT_TRUE(wintest::ButtonDownAt(on));
      ASSERT_TRUE(wintest::PumpUntil([&] { return item->GetState() == Actitlebar::StPressed; }));
      clock.Tick(w.ticksPressed);
    }
    const RECT wr = RectOf(h);
    const POINT client{(wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2};
    ASSERT_TRUE(wintest::MoveMouse(client));
    if (pressed) {
      ASSERT_TRUE(wintest::ButtonUpAt(client));
    }
    ASSERT_TRUE(wintest::PumpUntil([&] { return item->GetState() == Actitlebar::StNormal; }));
    clock.Tick(2);
    ASSERT_NE(a->FadeForm, nullptr) << "still fading out";
    // The hot window kept under the press does not show through.
    if (pressed) {
      EXPECT_FALSE(IsWindow(hotWindow));
    }
    ASSERT_TRUE(wintest::MoveMouse(on));
    ASSERT_TRUE(wintest::PumpUntil([&] { return item->GetState() == Actitlebar::StHot; }));
    clock.Tick(12);
    ASSERT_NE(a->FadeImage, nullptr);
    const TRasterPixel px = Acraster::Bits32(a->FadeImage).Row32(2)[2];
    EXPECT_TRUE(Near(RGB(px.R, px.G, px.B), kItemBtnHot)) << std::hex << RGB(px.R, px.G, px.B);
    Skinhost::Pump();
    EXPECT_TRUE(Near(ScreenPixelOnceShown(ItemPoint(), [](COLORREF c) { return Near(c, kItemBtnHot); }),
                     kItemBtnHot));
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
    clock.Tick(12);
  }
}

// A form showing the title bar of another form (placed elsewhere): the
// item's hover fade lies over the item where this form shows it, and ends
// when the mouse leaves it there.
TEST_F(ItemFade, ABarOfAnotherFormFadesOverTheFormShowingIt) {
  auto* other = new TForm(Forms::Application, 1);
  other->AfterConstruction();
  other->SetBounds(600, 300, 300, 200);
  auto* foreign = new TsTitleBar(other);
  item = foreign->Items->Add();
  item->AutoSize = false;
  item->Width = 40;
  item->Height = 18;
  item->SetSkinSection("TB_BTN");
  p->SetTitleBar(foreign);
  p->SkinData->BackgroundStale = true;
  SendMessageA(h, WM_NCPAINT, 0, 0);
  Skinhost::Pump();
  TacItemAnimation* a = Hover();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->FadeForm, nullptr);
  const RECT fr = RectOf(a->FadeForm->Handle());
  const RECT wr = RectOf(h);
  EXPECT_EQ(fr.left, wr.left + item->ItemRect.Left);
  EXPECT_EQ(fr.top, wr.top + item->ItemRect.Top);
  ASSERT_TRUE(wintest::MoveMouse({2, 2}));
  clock.Tick(12);
  EXPECT_EQ(item->GetState(), Actitlebar::StNormal);
  EXPECT_EQ(p->HotHitCode, -1);
  p->SetTitleBar(bar);
  System::Free(other);
  item = bar->Items->Item(0);
}

TEST_F(ItemFade, ItemsFreedMidFadeTakeTheirFadeWindowsAlong) {
  TacItemAnimation* a = Hover();
  ASSERT_NE(a, nullptr);
  clock.Tick(3);
  HWND fw = a->FadeForm->Handle();
  System::Free(item);
  item = nullptr;
  EXPECT_FALSE(IsWindow(fw));
  EXPECT_TRUE(clock.Armed.empty());
  EXPECT_LT(p->HotHitCode, 2000);
}

TEST_F(ItemFade, KillAnimationsFreesItemFades) {
  TacItemAnimation* a = Hover();
  ASSERT_NE(a, nullptr);
  clock.Tick(2);
  HWND fw = a->FadeForm->Handle();
  p->KillAnimations();
  EXPECT_EQ(item->HoverAnimation, nullptr);
  EXPECT_FALSE(IsWindow(fw));
  EXPECT_TRUE(clock.Armed.empty());
}

TEST_F(ItemFade, HundredItemFadesLeakNothing) {
  HundredFades([&] { return Hover() != nullptr; });
}

}  // namespace titlefade_win
