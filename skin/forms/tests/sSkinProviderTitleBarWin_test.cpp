// A form's title bar under the test skin variants/TITLEBAR: its items painted
// into the title where laid out (pixels against the skin's section colours),
// their hit codes, hover, press and click with real input, tabs switching
// on the press, an item freed while hot, an item pointed at again, and bars
// made and freed without leaking GDI objects. Then the title under a tiny
// and a large system title font (items and caption each in their room),
// and the title buttons under variants/TALLTITLE, whose glyphs are taller
// than the system's title. Last, an item's drop-down menu whose chosen
// item rebuilds the menu or frees the item or its form.
#include "skin/forms/acTitleBarWin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sFrameGeometryWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/GdiCount.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/PopupTestUtil.h"
#include "testing/wintest/TitleFont.h"
#include "testing/wintest/WinPixels.h"

namespace {

using wintest::posted;
using wintest::wparam;

// Section colours of variants/TITLEBAR as the screen shows them (0xRRGGBB).
constexpr unsigned kBtn = 0x804020, kBtnHot = 0xE0A030;
constexpr unsigned kTab = 0x206080, kTabHot = 0x40B0E0;
// FORMTITLE, inactive and active.
constexpr unsigned kTitle = 0x906030, kTitleActive = 0xD0A050;

// Within one step per channel (0xRRGGBB): a layered fade window's image is
// premultiplied.
bool Near(unsigned a, unsigned b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
  return true;
}

// A point of a window's frame on the screen.
POINT ScreenPoint(HWND h, TPoint at) {
  RECT wr{};
  GetWindowRect(h, &wr);
  return {wr.left + at.X, wr.top + at.Y};
}

// Counts an item's events.
struct Events : TObject {
  MX_CLASS(Events, TObject)
 public:
  int clicks = 0, entered = 0, left = 0;
  void Click(TObject*) { ++clicks; }
  void Enter(TObject*) { ++entered; }
  void Leave(TObject*) { ++left; }
};

TacTitleBarItem* AddItem(TsTitleBar* bar, TacBtnStyle style, TacItemAlign align, int width, int height,
                         const char* caption = "") {
  TacTitleBarItem* it = bar->Items->Add();
  it->AutoSize = false;
  it->Style = style;
  it->Align = align;
  it->Width = width;
  it->Height = height;
  it->Caption = caption;
  return it;
}

class TitleBarScene : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager("variants/TITLEBAR");
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(80, 60, 560, 420));
    form = scene.Form;
    p = scene.Provider;
    h = form->Handle();
    SetForegroundWindow(h);
    bar = new TsTitleBar(form);
    // 0: a button whose own section is missing (falls back to TB_BTN);
    // 1: a label with the title's look; 2: a spacing; 3, 4: two tabs of
    // one group on the right, the second down.
    button = AddItem(bar, bsButton, tbaLeft, 30, 18);
    button->SetSkinSection("NOSUCHSECTION");
    AddItem(bar, bsInfo, tbaLeft, 40, 18, "Info");
    AddItem(bar, bsSpacing, tbaLeft, 12, 18);
    tabA = AddItem(bar, bsTab, tbaRight, 28, 20, "A");
    tabB = AddItem(bar, bsTab, tbaRight, 28, 20, "B");
    tabB->Down = true;
    for (TacTitleBarItem* it : {button, tabA, tabB}) {
      it->OnClick = System::MethodOf<&Events::Click>(&events[it->Index()]);
      it->OnMouseEnter = System::MethodOf<&Events::Enter>(&events[it->Index()]);
      it->OnMouseLeave = System::MethodOf<&Events::Leave>(&events[it->Index()]);
    }
    p->SetTitleBar(bar);
    Repaint();
    RECT wr{};
    GetWindowRect(h, &wr);
    ASSERT_TRUE(wintest::PumpUntil([&] {
      return WindowFromPoint({(wr.left + wr.right) / 2, wr.top + 8}) == h;
    }));
    seq.OnlyMessages({WM_NCLBUTTONDOWN, WM_NCLBUTTONUP});
    seq.WatchControl(form, "form");
    seq.Clear();
  }
  void TearDown() override {
    seq.Unwatch(form);
    wintest::MoveMouse({2, 2});
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  void Repaint() {
    p->SkinData->BackgroundStale = true;
    SendMessageA(h, WM_NCPAINT, 0, 0);
    Skinhost::Pump();
  }
  void Settle() {
    const DWORD until = GetTickCount() + 150;
    wintest::PumpUntil([&] { return GetTickCount() >= until; });
  }
  // The window's pixel at a point of the frame (0xRRGGBB).
  unsigned Pixel(TPoint at) { return wintest::ReadWindow(h).At(at.X, at.Y); }
  // What the screen shows there, fade windows included (0xRRGGBB).
  unsigned ScreenPixel(TPoint at) {
    const POINT s = Screen(at);
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, s.x, s.y);
    ReleaseDC(nullptr, screen);
    return (unsigned(GetRValue(c)) << 16) | (unsigned(GetGValue(c)) << 8) | GetBValue(c);
  }
  POINT Screen(TPoint at) { return ScreenPoint(h, at); }
  static TPoint Center(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
  LRESULT HitAt(const TRect& r) {
    const POINT s = Screen(Center(r));
    return SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
  }

  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  TForm* form = nullptr;
  TsSkinProvider* p = nullptr;
  HWND h = nullptr;
  TsTitleBar* bar = nullptr;
  TacTitleBarItem *button = nullptr, *tabA = nullptr, *tabB = nullptr;
  Events events[5];
  wintest::MsgSeq seq;
};

}  // namespace

TEST_F(TitleBarScene, ItemsArePaintedWhereTheyAreLaidOut) {
  const TRect b = button->ItemRect, a = tabA->ItemRect, d = tabB->ItemRect;
  // The bar's room: after the icon, before the buttons; left items from
  // its left, the tabs ending at its right, standing on its bottom.
  ASSERT_FALSE(b.IsEmpty());
  EXPECT_EQ(b.Left, bar->BarRect.Left);
  EXPECT_LE(bar->BarRect.Right, p->ButtonMin.ButtonRect.Left - 6);
  EXPECT_EQ(d.Right, bar->BarRect.Right);
  EXPECT_EQ(a.Right, d.Left);
  EXPECT_EQ(a.Bottom, bar->BarRect.Bottom);
  EXPECT_EQ(bar->Items->Item(1)->ItemRect.Left, b.Right);

  // The button falls back to TB_BTN: its colour fills its rectangle, and
  // not one pixel beyond.
  EXPECT_EQ(Pixel({b.Left, b.Top}), kBtn);
  EXPECT_EQ(Pixel({b.Right - 1, b.Bottom - 1}), kBtn);
  EXPECT_NE(Pixel({b.Left, b.Top - 1}), kBtn);
  EXPECT_NE(Pixel({b.Right, b.Top + 2}), kBtn);
  // The label in its normal state has the title's look.
  const unsigned label = Pixel(bar->Items->Item(1)->ItemRect.TopLeft());
  EXPECT_TRUE(label == kTitle || label == kTitleActive) << std::hex << label;
  // A tab that is not down starts two rows lower than the one that is,
  // which shows the section's hot row.
  EXPECT_NE(Pixel({a.Left + 1, a.Top + 1}), kTab);
  EXPECT_EQ(Pixel({a.Left + 1, a.Top + 2}), kTab);
  EXPECT_EQ(Pixel({d.Left + 1, d.Top}), kTabHot);
}

TEST_F(TitleBarScene, HitCodesFollowTheItems) {
  EXPECT_EQ(HitAt(button->ItemRect), 2000);
  EXPECT_EQ(HitAt(bar->Items->Item(1)->ItemRect), HTCAPTION);  // labels are never hit
  EXPECT_EQ(HitAt(bar->Items->Item(2)->ItemRect), HTCAPTION);  // nor spacings
  EXPECT_EQ(HitAt(tabA->ItemRect), 2003);
  EXPECT_EQ(HitAt(tabB->ItemRect), HTCAPTION);  // a tab that is down
  button->Enabled = false;
  EXPECT_EQ(HitAt(button->ItemRect), HTCAPTION);
}

TEST_F(TitleBarScene, HoverPressAndReleaseClickTheButtonOnce) {
  const POINT c = Screen(Center(button->ItemRect));
  ASSERT_TRUE(wintest::MoveMouse(c));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->HotHitCode == 2000; }));
  EXPECT_EQ(button->GetState(), Actitlebar::StHot);
  EXPECT_EQ(events[0].entered, 1);
  // The hot look fades in over the title in the item's fade window.
  ASSERT_TRUE(wintest::PumpUntil([&] { return Near(ScreenPixel(button->ItemRect.TopLeft()), kBtnHot); }));

  ASSERT_TRUE(wintest::ButtonDownAt(c));
  ASSERT_TRUE(wintest::PumpUntil([&] { return button->GetState() == Actitlebar::StPressed; }));
  EXPECT_EQ(events[0].clicks, 0);  // a button clicks on release
  ASSERT_TRUE(wintest::ButtonUpAt(c));
  ASSERT_TRUE(wintest::PumpUntil([&] { return events[0].clicks == 1; }));
  Settle();
  EXPECT_EQ(events[0].clicks, 1);
  EXPECT_EQ(button->GetState(), Actitlebar::StHot);
  EXPECT_FALSE(Sskinprovider::TitleBtnDown);
  static const wintest::MsgEntry expected[] = {{WM_NCLBUTTONDOWN, posted | wparam, 2000, 0, "form"},
                                               {WM_NCLBUTTONUP, posted | wparam, 2000, 0, "form"},
                                               {0, 0}};
  EXPECT_TRUE(seq.Matches(expected, "click on a title-bar button"));

  // Away to the client area: normal again.
  RECT wr{};
  GetWindowRect(h, &wr);
  ASSERT_TRUE(wintest::MoveMouse({(wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2}));
  ASSERT_TRUE(wintest::PumpUntil([&] { return button->GetState() == Actitlebar::StNormal; }));
  EXPECT_EQ(events[0].left, 1);
  ASSERT_TRUE(
      wintest::PumpUntil([&] { return button->HoverAnimation && !button->HoverAnimation->FadeForm; }));
  ASSERT_TRUE(wintest::PumpUntil([&] { return Pixel(button->ItemRect.TopLeft()) == kBtn; }));
  EXPECT_TRUE(Near(ScreenPixel(button->ItemRect.TopLeft()), kBtn));
}

TEST_F(TitleBarScene, ATabSwitchesOnThePress) {
  const POINT c = Screen(Center(tabA->ItemRect));
  ASSERT_TRUE(wintest::ButtonDownAt(c));
  ASSERT_TRUE(wintest::PumpUntil([&] { return tabA->Down; }));
  EXPECT_EQ(events[3].clicks, 1);
  EXPECT_FALSE(tabB->Down);
  ASSERT_TRUE(wintest::ButtonUpAt(c));
  Settle();
  EXPECT_EQ(events[3].clicks, 1);  // no second click on release
  EXPECT_EQ(events[4].clicks, 0);
  // The codes follow: the new tab down gives none, the other one its own.
  EXPECT_EQ(HitAt(tabA->ItemRect), HTCAPTION);
  EXPECT_EQ(HitAt(tabB->ItemRect), 2004);
  // The tab that is down now shows from its top row, the other from two
  // rows lower.
  ASSERT_TRUE(wintest::PumpUntil([&] {
    return Pixel({tabA->ItemRect.Left + 1, tabA->ItemRect.Top}) == kTabHot;
  }));
  EXPECT_NE(Pixel({tabB->ItemRect.Left + 1, tabB->ItemRect.Top + 1}), kTab);
  EXPECT_EQ(Pixel({tabB->ItemRect.Left + 1, tabB->ItemRect.Top + 2}), kTab);
}

TEST_F(TitleBarScene, AnItemFreedWhileHotLeavesNoHotCode) {
  ASSERT_TRUE(wintest::MoveMouse(Screen(Center(button->ItemRect))));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->HotHitCode == 2000; }));
  System::Free(button);
  button = nullptr;
  EXPECT_LT(p->HotHitCode, 2000);
  // The label moved into code 2000's place and is not hot.
  EXPECT_EQ(bar->Items->Item(0)->GetState(), Actitlebar::StNormal);
  Repaint();
  EXPECT_EQ(HitAt(bar->Items->Item(2)->ItemRect), 2002);
}

TEST_F(TitleBarScene, BarsMadeAndFreedLeaveNoGdiObjects) {
  auto cycle = [&] {
    auto* b = new TsTitleBar(form);
    AddItem(b, bsButton, tbaLeft, 30, 18, "Go")->SetSkinSection("TB_BTN");
    AddItem(b, bsMenu, tbaLeft, 40, 18, "Menu");
    AddItem(b, bsTab, tbaRight, 30, 20, "Tab")->Enabled = false;
    p->SetTitleBar(b);
    Repaint();
    System::Free(b);
    Repaint();
  };
  System::Free(bar);
  bar = nullptr;
  cycle();
  const size_t before = wintest::ProcessGdiObjects();
  for (int i = 0; i < 50; ++i) cycle();
  EXPECT_EQ(wintest::ProcessGdiObjects(), before);
  EXPECT_EQ(p->TitleBar(), nullptr);
}

// The pointer rests on an item, leaves it (for the title, the client area,
// out of the form, or pressed and dragged off) and comes back: each time
// the item lights, hints, and stays so while the pointer rests on it.
TEST_F(TitleBarScene, AnItemPointedAtAgainLightsAndHints) {
  button->ShowHint = true;
  button->Hint = "a hint";
  const POINT on = Screen(Center(button->ItemRect));
  RECT wr{};
  GetWindowRect(h, &wr);
  const POINT title = Screen({bar->Items->Item(2)->ItemRect.Right + 20, Center(button->ItemRect).Y});
  const POINT client{(wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2};
  const POINT outside{wr.left + 40, wr.top - 30};
  struct Way {
    const char* name;
    POINT to;
    bool pressed;
  };
  const Way ways[] = {{"to the title", title, false},
                      {"to the client area", client, false},
                      {"pressed and dragged off", client, true},
                      {"out of the form", outside, false}};
  auto lit = [&] {
    return Near(ScreenPixel(button->ItemRect.TopLeft()), kBtnHot) &&
           button->GetState() == Actitlebar::StHot && button->HintWindow &&
           IsWindowVisible(button->HintWindow->Handle());
  };
  auto rest = [&] {
    const DWORD until = GetTickCount() + 1200;
    wintest::PumpUntil([&] { return GetTickCount() >= until; });
  };
  ASSERT_TRUE(wintest::MoveMouse(on));
  ASSERT_TRUE(wintest::PumpUntil(lit));
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    rest();
    ASSERT_TRUE(lit());
    if (w.pressed) {
      ASSERT_TRUE(wintest::ButtonDownAt(on));
      ASSERT_TRUE(wintest::PumpUntil([&] { return button->GetState() == Actitlebar::StPressed; }));
    }
    ASSERT_TRUE(wintest::MoveMouse(w.to));
    if (w.pressed) {
      ASSERT_TRUE(wintest::ButtonUpAt(w.to));
    }
    ASSERT_TRUE(wintest::PumpUntil([&] { return Near(ScreenPixel(button->ItemRect.TopLeft()), kBtn); }));
    EXPECT_EQ(button->HintWindow, nullptr);
    ASSERT_TRUE(wintest::MoveMouse(on));
    EXPECT_TRUE(wintest::PumpUntil(lit));
    rest();
    EXPECT_TRUE(lit()) << "plain again while the pointer rests on it";
  }
  EXPECT_EQ(events[0].clicks, 0);  // released off the item
}

namespace {

// variants/TALLTITLE's minimise glyphs, big (27 x 30) and small (14 x 12):
// the colours of the normal and pressed states (0xRRGGBB).
struct TGlyphLook {
  int Height;
  unsigned Normal, Pressed;
};
constexpr TGlyphLook kBigMin{30, 0x009600, 0x005000}, kSmallMin{12, 0x64C800, 0x3C7800};

class TallTitleScene : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager("variants/TALLTITLE");
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(80, 60, 560, 420));
    h = scene.Form->Handle();
    SetForegroundWindow(h);
    Skinhost::Pump();
  }
  void TearDown() override {
    wintest::MoveMouse({2, 2});
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  // The first row of the client area, in window coordinates.
  int ClientTop() {
    POINT c{0, 0};
    ClientToScreen(h, &c);
    RECT wr{};
    GetWindowRect(h, &wr);
    return c.y - wr.top;
  }
  POINT Screen(TPoint at) { return ScreenPoint(h, at); }

  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  HWND h = nullptr;
};

}  // namespace

// Glyphs taller than the system's title: each button lies whole in the
// title, shows its glyph from its first row to its last, and a click on
// minimise presses it there (nothing of it in the form below) and
// minimises the form.
TEST_F(TallTitleScene, TitleButtonsAreWholeAndActWhereDrawn) {
  TsSkinProvider* p = scene.Provider;
  const TRect r = p->ButtonMin.ButtonRect;
  const int clientTop = ClientTop();
  ASSERT_FALSE(r.IsEmpty());
  const TGlyphLook look = r.Height() == kBigMin.Height ? kBigMin : kSmallMin;
  for (const TRect& b : {p->ButtonClose.ButtonRect, p->ButtonMax.ButtonRect, r}) {
    EXPECT_EQ(b.Height(), look.Height);
    ASSERT_GE(b.Top, 0);
    ASSERT_LE(b.Bottom, clientTop);
  }
  const int x = (r.Left + r.Right) / 2;
  {
    const wintest::WindowPixels px = wintest::ReadWindow(h);
    EXPECT_EQ(px.At(x, r.Top), look.Normal) << wintest::Hex(px.At(x, r.Top));
    EXPECT_EQ(px.At(x, r.Bottom - 1), look.Normal) << wintest::Hex(px.At(x, r.Bottom - 1));
  }

  // Pressed where it is seen; what the screen shows, a fade included.
  const POINT c = Screen({x, (r.Top + r.Bottom) / 2});
  ASSERT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), HTMINBUTTON);
  ASSERT_TRUE(wintest::ButtonDownAt(c));
  ASSERT_TRUE(wintest::PumpUntil([&] { return p->ButtonMin.ButtonState == 2; }));
  const POINT first = Screen({x, clientTop});
  EXPECT_TRUE(
      wintest::PumpUntil([&] { return wintest::ScreenPixels(h).At(c.x, c.y) == look.Pressed; }, 3000));
  {
    const wintest::ScreenPixels px(h);
    for (int y = first.y; y < first.y + 12; ++y)
      EXPECT_NE(px.At(first.x, y), look.Pressed) << "the pressed glyph in the form, " << y - first.y;
  }
  ASSERT_TRUE(wintest::ButtonUpAt(c));
  EXPECT_TRUE(wintest::PumpUntil([&] { return IsIconic(h) != 0; }, 5000));
}

namespace {

// CAPTION of variants/FORMS, inactive and active (0xRRGGBB).
constexpr unsigned kCaptionBand = 0x309090, kCaptionBandActive = 0x50D0D0;

struct TTitleFontCase {
  const char* Skin;
  int Points;
  // The form hears of the change; otherwise it is made right after a frame
  // was laid out in the font before, as a program's next form is when the
  // change was not sent to it.
  bool Told = true;
};

class TitleFontScene : public ::testing::TestWithParam<TTitleFontCase> {};

// The caption's band (CAPTION's colour) on the title's middle row: clear
// of every item, and its last columns (the band's padding) hold no ink of
// the text.
void ExpectCaptionInItsBox(const wintest::WindowPixels& px, int mid, const std::vector<TRect>& items,
                           bool required) {
  int first = -1, last = -1;
  for (int x = 0; x < px.Width; ++x) {
    const unsigned v = px.At(x, mid);
    if (v != kCaptionBand && v != kCaptionBandActive) continue;
    if (first < 0) first = x;
    last = x;
  }
  if (first < 0) {
    EXPECT_FALSE(required) << "no caption";
    return;
  }
  for (const TRect& r : items) EXPECT_TRUE(last < r.Left || r.Right <= first) << "the caption under an item";
  const unsigned band = px.At(last, mid);
  int outside = 0;
  for (int y = mid - 3; y <= mid + 3; ++y)
    for (int x = last - 2; x <= last; ++x) outside += px.At(x, y) != band;
  EXPECT_EQ(outside, 0) << "the caption's text runs to the edge of its box";
}

std::string TitleFontName(const ::testing::TestParamInfo<TTitleFontCase>& i) {
  std::string skin = i.param.Skin;
  return skin.substr(skin.find('/') + 1) + "_" + std::to_string(i.param.Points) + "pt" +
         (i.param.Told ? "" : "_untold");
}

}  // namespace

// Under a tiny and a large system title font: the items take their size
// from the font they are drawn in (no ink in an item's margin), none
// covers another or the caption, and the caption's box holds its text.
TEST_P(TitleFontScene, ItemsAndCaptionKeepTheirRoom) {
  if (!GetParam().Told) {
    Sframegeometry::TacFrameInput before;
    Sframegeometry::ReadSystemMetrics(before);
  }
  wintest::TitleFontScope font(GetParam().Points);
  ASSERT_TRUE(font.Ok());
  TsSkinManager* manager = Skinhost::MakeManager(GetParam().Skin);
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(wintest::MoveMouse({2, 2}));
  Skinhost::TScene scene =
      Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(80, 60, 640, 420));
  HWND h = scene.Form->Handle();
  TsSkinProvider* p = scene.Provider;
  // As the system tells every window when the user changes the font.
  if (GetParam().Told) SendMessageA(h, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  scene.Form->SetCaption("The form's caption");
  auto* bar = new TsTitleBar(scene.Form);
  struct Entry {
    TacBtnStyle style;
    TacItemAlign align;
    const char* caption;
  };
  for (const Entry& e :
       {Entry{bsButton, tbaLeft, "Button"}, Entry{bsMenu, tbaLeft, "Menu"}, Entry{bsInfo, tbaCenter, "Info"},
        Entry{bsTab, tbaRight, "One"}, Entry{bsTab, tbaRight, "Two"}}) {
    TacTitleBarItem* it = bar->Items->Add();
    it->Style = e.style;
    it->Align = e.align;
    it->SetCaption(e.caption);
  }
  bar->ShowCaption = true;
  p->SetTitleBar(bar);
  SetForegroundWindow(h);
  p->SkinData->BackgroundStale = true;
  SendMessageA(h, WM_NCPAINT, 0, 0);
  Skinhost::Pump();

  POINT c{0, 0};
  ClientToScreen(h, &c);
  RECT wr{};
  GetWindowRect(h, &wr);
  const int clientTop = c.y - wr.top;
  const wintest::WindowPixels px = wintest::ReadWindow(h);
  std::vector<TRect> shown;
  for (Integer i = 0; i < bar->Items->Count(); ++i) {
    TacTitleBarItem* it = bar->Items->Item(i);
    SCOPED_TRACE(it->Caption);
    const TRect r = it->ItemRect;
    if (r.IsEmpty()) continue;  // no room: not shown
    ASSERT_GE(r.Top, 0);
    ASSERT_LE(r.Bottom, clientTop);
    for (const TRect& o : shown) EXPECT_TRUE(r.Right <= o.Left || o.Right <= r.Left) << "covers another item";
    shown.push_back(r);
    // The item's margin, inside its edges, holds no ink of its caption.
    const int margin = it->IntXMargin() + bar->ItemsMargin;
    if (it->Style == bsTab) continue;  // centred in its own way
    const unsigned bg = px.At(r.Right - 1, r.Top + r.Height() / 2);
    int ink = 0, inMargin = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
      for (int x = r.Left + margin; x < r.Right - margin; ++x) ink += px.At(x, y) != bg;
      for (int x = r.Right - margin; x < r.Right; ++x) inMargin += px.At(x, y) != bg;
    }
    EXPECT_GT(ink, 0) << "no caption drawn";
    EXPECT_EQ(inMargin, 0) << "the caption runs into the item's margin";
  }

  ExpectCaptionInItsBox(px, bar->BarMiddleY, shown, GetParam().Points < 10);

  Skinhost::FreeScene(scene);
  System::Free(manager);
  Skinhost::Pump();
}

INSTANTIATE_TEST_SUITE_P(Fonts, TitleFontScene,
                         ::testing::Values(TTitleFontCase{"variants/TITLEBAR", 6},
                                           TTitleFontCase{"variants/TITLEBAR", 26},
                                           TTitleFontCase{"variants/TALLTITLE", 6},
                                           TTitleFontCase{"variants/TALLTITLE", 26},
                                           TTitleFontCase{"variants/TITLEBAR", 6, false},
                                           TTitleFontCase{"variants/TITLEBAR", 26, false}),
                         TitleFontName);

// A form's caption without a title bar, beside a menu line, in a tiny title
// font: its box holds its text.
TEST(TitleFontCaption, TheBoxHoldsTheTextBesideAMenuLine) {
  wintest::TitleFontScope font(6);
  ASSERT_TRUE(font.Ok());
  TsSkinManager* manager = Skinhost::MakeManager("variants/FORMS");
  ASSERT_NE(manager, nullptr);
  Skinhost::TScene scene =
      Skinhost::MakeScene(*Skinhost::FindScene("menuline"), true, TRect(80, 60, 560, 360));
  HWND h = scene.Form->Handle();
  SendMessageA(h, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  SetForegroundWindow(h);
  scene.Provider->SkinData->BackgroundStale = true;
  SendMessageA(h, WM_NCPAINT, 0, 0);
  Skinhost::Pump();
  ExpectCaptionInItsBox(wintest::ReadWindow(h), scene.Provider->TitleMiddleY, {}, true);
  Skinhost::FreeScene(scene);
  System::Free(manager);
  Skinhost::Pump();
}

// A title-bar item's drop-down menu whose chosen item rebuilds that menu
// (a recent-files list), frees the title-bar item or frees the form: the
// press that dropped the menu reads nothing of what went, and a rebuilt
// menu drops down again.
namespace titlebarmenufree_test {
namespace {

enum class Choice { RebuildsMenu, FreesItem, FreesForm };

class TRecentFiles : public TObject {
  MX_CLASS(TRecentFiles, TObject)
 public:
  Choice choice = Choice::RebuildsMenu;
  TForm** form = nullptr;
  TacTitleBarItem* item = nullptr;
  int chosen = 0;
  TPopupMenu* Build(TComponent* owner) {
    auto* menu = new TPopupMenu(owner);
    for (const char* caption : {"first.log", "second.log"}) {
      auto* i = new TMenuItem(owner);
      i->SetCaption(caption);
      i->OnClick = System::MethodOf<&TRecentFiles::Choose>(this);
      menu->Items()->Add(i);
    }
    return menu;
  }
  void Choose(TObject*) {
    ++chosen;
    switch (choice) {
      case Choice::RebuildsMenu: {
        TPopupMenu* old = item->DropdownMenu();
        item->SetDropdownMenu(Build(*form));
        System::Free(old);
        break;
      }
      case Choice::FreesItem:
        System::Free(item);
        item = nullptr;
        break;
      case Choice::FreesForm:
        System::FreeAndNil(*form);
        break;
    }
  }
};

const char* ChoiceName(Choice c) {
  switch (c) {
    case Choice::RebuildsMenu:
      return "the menu rebuilt";
    case Choice::FreesItem:
      return "the title-bar item freed";
    default:
      return "the form freed";
  }
}

}  // namespace

TEST(TitleBarMenu, AChosenItemThatRebuildsTheMenuOrFreesItsItemOrFormLeavesNothingFreedRead) {
  for (Choice choice : {Choice::RebuildsMenu, Choice::FreesItem, Choice::FreesForm}) {
    SCOPED_TRACE(ChoiceName(choice));
    int reads = 0;
    {
      wintest::FreedReadWatch watch;
      TsSkinManager* manager = Skinhost::MakeManager("variants/TITLEBAR");
      ASSERT_NE(manager, nullptr);
      Skinhost::TScene scene =
          Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(80, 60, 560, 420));
      TForm* form = scene.Form;
      HWND h = form->Handle();
      auto* bar = new TsTitleBar(form);
      TacTitleBarItem* item = AddItem(bar, bsMenu, tbaLeft, 40, 18, "Recent");
      TRecentFiles recent;
      recent.choice = choice;
      recent.form = &form;
      recent.item = item;
      item->SetDropdownMenu(recent.Build(form));
      scene.Provider->SetTitleBar(bar);
      scene.Provider->SkinData->BackgroundStale = true;
      SendMessageA(h, WM_NCPAINT, 0, 0);
      Skinhost::Pump();
      // Dropped by its press; the first entry is chosen with the keys.
      auto drop = [&](std::vector<WPARAM> keys) {
        bool opened = false;
        RECT wr{};
        GetWindowRect(h, &wr);
        const TRect r = recent.item->ItemRect;
        const POINT at{wr.left + (r.Left + r.Right) / 2, wr.top + (r.Top + r.Bottom) / 2};
        const LRESULT code = SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
        popuptest::WithSteps(
            [&](int) {
              std::vector<HWND> open = popuptest::OpenMenus();
              if (open.empty() || opened) return false;
              opened = true;
              for (WPARAM k : keys) PostMessageA(open[0], WM_KEYDOWN, k, 0);
              return false;
            },
            [&] {
              SetCursorPos(at.x, at.y);
              SendMessageA(h, WM_NCLBUTTONDOWN, WPARAM(code), MAKELPARAM(at.x, at.y));
              if (IsWindow(h)) SendMessageA(h, WM_NCLBUTTONUP, WPARAM(code), MAKELPARAM(at.x, at.y));
            });
        Skinhost::Pump();
        return opened;
      };
      EXPECT_TRUE(drop({VK_DOWN, VK_RETURN}));
      EXPECT_EQ(recent.chosen, 1);
      EXPECT_TRUE(popuptest::OpenMenus().empty());
      if (choice == Choice::RebuildsMenu) {
        // The new menu drops down and is chosen from as the first was.
        EXPECT_TRUE(drop({VK_DOWN, VK_RETURN}));
        EXPECT_EQ(recent.chosen, 2);
      }
      if (!form) scene.Form = nullptr, scene.Provider = nullptr;
      Skinhost::FreeScene(scene);
      System::Free(manager);
      Skinhost::Pump();
      reads = watch.Reads();
    }
    EXPECT_EQ(reads, 0);
  }
}

}  // namespace titlebarmenufree_test
