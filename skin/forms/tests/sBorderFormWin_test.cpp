// The extended-border window of a skinned form under a real window manager:
// its kind and owner, where it lies and how it follows the form, its hit
// tests, a click on the title's close button, clicks through the client
// hole and through the shadow, and the picture it is given.
//
// Sizes are worked out from the test skin (variants/EXFORMS: BORDERWIDTH 5,
// title 30, shadow margins 6, 5, 6, 5, ALIGNOFFSET 2) and the system
// metrics, not taken from the code under test.
#include "skin/forms/sBorderFormWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Messages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/RectCheck.h"

namespace {

using wintest::sent;
using wintest::wparam;

constexpr int kSkinBorder = 5, kTitle = 30;
constexpr TRect kShadow{6, 5, 6, 5};

RECT RectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

class ExBorders : public ::testing::Test {
 protected:
  virtual const char* SceneName() const { return "exborders"; }
  void SetUp() override {
    manager = Skinhost::MakeManager("variants/EXFORMS");
    ASSERT_NE(manager, nullptr);
    manager->SetExtendedBorders(true);
    ASSERT_TRUE(manager->ExtendedBorders());
    ASSERT_TRUE(wintest::MoveMouse({2, 2}));
    scene = Skinhost::MakeScene(*Skinhost::FindScene(SceneName()), true, TRect(120, 100, 520, 400));
    form = scene.Form;
    p = scene.Provider;
    h = form->Handle();
    SetForegroundWindow(h);
    ASSERT_TRUE(wintest::PumpUntil([&] {
      bw = Sskinprovider::BorderWindowOf(p);
      return bw && IsWindowVisible(bw);
    })) << "no border window";
    Settle();
    sbw = GetSystemMetrics(SM_CXFRAME);
    cy = GetSystemMetrics(SM_CYCAPTION);
  }
  void TearDown() override {
    wintest::MoveMouse({2, 2});
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  void Settle() {
    const DWORD until = GetTickCount() + 150;
    wintest::PumpUntil([&] { return GetTickCount() >= until; });
  }
  // Where the border window must lie for the form's present rectangle.
  RECT Expected() const {
    const RECT f = RectOf(h);
    const int dx = kSkinBorder + kShadow.Left - sbw;
    const int dy = kShadow.Top + kTitle - sbw - cy;
    const int diffBorder = kSkinBorder - sbw;
    const int diffTitle = kTitle - cy - sbw;
    const int w = (f.right - f.left) + 2 * diffBorder + kShadow.Left + kShadow.Right;
    const int hh = (f.bottom - f.top) + diffBorder + diffTitle + kShadow.Top + kShadow.Bottom;
    return {f.left - dx, f.top - dy, f.left - dx + w, f.top - dy + hh};
  }
  POINT OnBorder(TPoint p) const {
    const RECT r = RectOf(bw);
    return {r.left + p.X, r.top + p.Y};
  }
  POINT CenterOnBorder(const TRect& r) const {
    return OnBorder({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }

  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  TForm* form = nullptr;
  TsSkinProvider* p = nullptr;
  HWND h = nullptr;
  HWND bw = nullptr;
  int sbw = 0, cy = 0;
};

using wintest::ExpectRect;

}  // namespace

TEST_F(ExBorders, LayeredNonActivatingToolWindowOwnedByTheForm) {
  const LONG ex = GetWindowLongA(bw, GWL_EXSTYLE);
  EXPECT_EQ(ex & (WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW),
            WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindow(bw, GW_OWNER), h);
  EXPECT_EQ(GetWindowLongA(bw, GWL_STYLE) & WS_CHILD, 0);
  ExpectRect(RectOf(bw), Expected(), "placed round the form");
  // A click on the title does not take the activation from the form.
  ASSERT_TRUE(wintest::Click(OnBorder({kShadow.Left + kSkinBorder + 40, kShadow.Top + 3 + kTitle / 2})));
  Settle();
  EXPECT_NE(GetForegroundWindow(), bw);
  EXPECT_EQ(GetActiveWindow(), h);
}

TEST_F(ExBorders, FollowsTheFormWhenMovedAndSized) {
  SetWindowPos(h, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
  ExpectRect(RectOf(bw), Expected(), "after a move");
  SetWindowPos(h, nullptr, 0, 0, 460, 330, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
  ExpectRect(RectOf(bw), Expected(), "after a resize");
  // Hidden with the form, back with it.
  form->Hide();
  Settle();
  EXPECT_FALSE(Sskinprovider::BorderWindowOf(p) && IsWindowVisible(Sskinprovider::BorderWindowOf(p)));
  form->Show();
  ASSERT_TRUE(wintest::PumpUntil([&] {
    bw = Sskinprovider::BorderWindowOf(p);
    return bw && IsWindowVisible(bw);
  }));
  ExpectRect(RectOf(bw), Expected(), "shown again");
}

TEST_F(ExBorders, HitTestsOfTheBorderWindow) {
  const TRect close = p->ButtonClose.ButtonRect;
  ASSERT_FALSE(close.IsEmpty());
  const int w = RectOf(bw).right - RectOf(bw).left;
  const int hgt = RectOf(bw).bottom - RectOf(bw).top;
  struct Case {
    POINT at;
    LRESULT nc;    // WM_NCHITTEST of the border window
    Integer zone;  // its own zone
  };
  const Case cases[] = {
      {CenterOnBorder(close), 19, HTCLOSE},
      {CenterOnBorder(p->ButtonMax.ButtonRect), 19, HTMAXBUTTON},
      {CenterOnBorder(p->ButtonMin.ButtonRect), 19, HTMINBUTTON},
      {OnBorder({w / 2, kShadow.Top + 12}), 19, HTCAPTION},
      {OnBorder({kShadow.Left - 2, hgt / 2}), 19, HTLEFT},    // the frame's edge widened by 2
      {OnBorder({kShadow.Left - 3, hgt / 2}), HTCLIENT, -1},  // the shadow
      {OnBorder({w - kShadow.Right + 2, hgt - kShadow.Bottom + 2}), 19, HTBOTTOMRIGHT},
      {OnBorder({w / 2, hgt - 2}), HTCLIENT, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageA(bw, WM_NCHITTEST, 0, MAKELPARAM(c.at.x, c.at.y)), c.nc) << c.at.x << "," << c.at.y;
    EXPECT_EQ(p->BorderWindow->Ex_WMNCHitTest({c.at.x, c.at.y}), c.zone) << c.at.x << "," << c.at.y;
  }
  // The form itself does not answer for its title any more.
  EXPECT_NE(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(CenterOnBorder(close).x, CenterOnBorder(close).y)),
            HTCLOSE);
}

// What the border window reads of its owner under the owner's names: the
// provider's own answers, and the title buttons as copies of its records.
TEST_F(ExBorders, OwnerNamesAnswerAsTheProvider) {
  TacBorderForm* b = p->BorderWindow;
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->CaptionHeight(true), p->CaptionHeight(true));
  EXPECT_EQ(b->CaptionHeight(false), p->CaptionHeight(false));
  EXPECT_EQ(b->CaptionHeight(false), cy);
  EXPECT_EQ(b->MenuHeight(), p->MenuHeight());
  EXPECT_EQ(b->IconRect(), p->TitleIconRect);
  // The state word is the provider's, bits the border window reads included.
  p->FormState |= 0x8000;
  EXPECT_EQ(b->FormState(), p->FormState);
  p->FormState &= ~0x8000u;
  EXPECT_EQ(b->FormState(), p->FormState);

  // Lit through the border window: always repainted, whatever is asked.
  b->SetHotHT(HTCLOSE, false);
  EXPECT_EQ(p->HotHitCode, HTCLOSE);
  const struct {
    const char* name;
    TsCaptionButton (TacBorderForm::*copy)();
    const TsCaptionButton& own;
    int state;
  } buttons[] = {
      {"close", &TacBorderForm::ButtonClose, p->ButtonClose, 1},
      {"max", &TacBorderForm::ButtonMax, p->ButtonMax, 0},
      {"min", &TacBorderForm::ButtonMin, p->ButtonMin, 0},
      {"help", &TacBorderForm::ButtonHelp, p->ButtonHelp, 0},
  };
  for (const auto& c : buttons) {
    SCOPED_TRACE(c.name);
    const TsCaptionButton copy = (b->*c.copy)();
    EXPECT_EQ(copy.ButtonRect, c.own.ButtonRect);
    EXPECT_EQ(copy.SkinImageIndex, c.own.SkinImageIndex);
    EXPECT_EQ(copy.ButtonState, c.state);
    EXPECT_EQ(copy.ButtonState, c.own.ButtonState);
  }
  b->SetHotHT(0);
  EXPECT_EQ(b->ButtonClose().ButtonState, 0);
  EXPECT_EQ(p->ButtonMax.ButtonState, 0);
  // The form's own title tests nothing while the border window does.
  const TPoint inClose{(p->ButtonClose.ButtonRect.Left + p->ButtonClose.ButtonRect.Right) / 2,
                       (p->ButtonClose.ButtonRect.Top + p->ButtonClose.ButtonRect.Bottom) / 2};
  EXPECT_EQ(Sskinprovider::TitleElementAt(p, inClose), 0);
}

// The message forms answer as the point forms they stand on, and the window
// procedure is the one the window runs.
TEST_F(ExBorders, MessageFormsAnswerAsThePointForms) {
  TacBorderForm* b = p->BorderWindow;
  ASSERT_NE(b, nullptr);
  const RECT r = RectOf(bw);
  const int w = r.right - r.left, hgt = r.bottom - r.top;
  const struct {
    TPoint at;
    bool cursor;  // Ex_WMSetCursor sets one: over the frame's caption and edges
  } cases[] = {{{w / 2, kShadow.Top + 12}, true},
               {{kShadow.Left - 2, hgt / 2}, true},
               {{kShadow.Left - 3, hgt / 2}, false},  // the shadow
               {{w - kShadow.Right + 2, hgt - kShadow.Bottom + 2}, true},
               {{w / 2, 1}, false},         // the shadow above
               {{w / 2, hgt / 2}, false}};  // the client hole
  for (const auto& c : cases) {
    const TPoint at = c.at;
    SCOPED_TRACE(testing::Message() << at.X << "," << at.Y);
    const POINT s = OnBorder(at);
    TMessage hit{WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y), 0};
    EXPECT_EQ(b->Ex_WMNCHitTest(TWMNCHitTest(hit)), b->Ex_WMNCHitTest(TPoint{s.x, s.y}));
    b->BorderProc(hit);
    EXPECT_EQ(hit.Result, SendMessageA(bw, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y)));
    // A client mouse message carries window coordinates, a non-client one
    // screen coordinates.
    const bool shadow = b->MouseAboveTheShadow(at);
    EXPECT_EQ(b->MouseAboveTheShadow(TWMMouse(TMessage{WM_MOUSEMOVE, 0, MAKELPARAM(at.X, at.Y), 0})), shadow);
    EXPECT_EQ(b->MouseAboveTheShadow(TWMMouse(TMessage{WM_NCMOUSEMOVE, 0, MAKELPARAM(s.x, s.y), 0})), shadow);
    // The cursor's own hit code goes into the message.
    ASSERT_TRUE(wintest::MoveMouse(s));
    TMessage cur{WM_SETCURSOR, reinterpret_cast<WPARAM>(bw), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), 0};
    EXPECT_EQ(b->Ex_WMSetCursor(TWMSetCursor(cur)), c.cursor);
    EXPECT_EQ(TWMSetCursor(cur).HitTest(), b->Ex_WMNCHitTest(TPoint{s.x, s.y}));
    EXPECT_EQ(TWMSetCursor(cur).MouseMsg(), WM_MOUSEMOVE);
  }
}

// A dialog frame's owner tells its title only through its snapshots: the
// names read them.
TEST(ExBordersOwner, DefaultsReadTheSnapshots) {
  class Owner final : public TacBorderOwner {
   public:
    HWND Handle() override { return nullptr; }
    TsCommonData* SkinData() override { return nullptr; }
    TsSkinManager* Manager() override { return nullptr; }
    unsigned& State() override { return state; }
    Sborderform::TacBorderInput ZoneInput(TSize) override {
      Sborderform::TacBorderInput in;
      in.CaptionHeightSkin = 27;
      in.IconRect = {8, 9, 24, 25};
      in.Slots.Close = {200, 6, 221, 27};
      in.Slots.Max = {178, 6, 199, 27};
      in.Slots.Min = {156, 6, 177, 27};
      in.Slots.Help = {134, 6, 155, 27};
      return in;
    }
    Sborderform::TacOffsetInput OffsetInput() override {
      Sborderform::TacOffsetInput o;
      o.CaptionHeightSys = 19;
      return o;
    }
    Sborderform::TacHoleInput HoleInput(TSize) override { return {}; }
    int32_t SysBorderWidth() override { return 4; }
    int32_t DiffBorder() override { return 1; }
    bool Followable() override { return false; }
    Integer PaintAll() override { return ++painted; }
    void SetHotHT(Integer code) override { hot = code; }
    unsigned state = 0x80;
    Integer painted = 0, hot = 0;
  };
  auto own = std::make_unique<Owner>();
  Owner* o = own.get();
  TacBorderForm b(std::move(own));
  EXPECT_EQ(b.Window(), nullptr);
  EXPECT_EQ(b.FormState(), 0x80u);
  EXPECT_EQ(b.CaptionHeight(true), 27);
  EXPECT_EQ(b.CaptionHeight(false), 19);
  EXPECT_EQ(b.MenuHeight(), 0);
  EXPECT_EQ(b.IconRect(), (TRect{8, 9, 24, 25}));
  EXPECT_EQ(b.PaintAll(), 1);
  b.SetHotHT(HTMAXBUTTON, false);
  EXPECT_EQ(o->hot, HTMAXBUTTON);
  const struct {
    TsCaptionButton button;
    TRect rect;
    Integer code;
  } cases[] = {{b.ButtonClose(), {200, 6, 221, 27}, HTCLOSE},
               {b.ButtonMax(), {178, 6, 199, 27}, HTMAXBUTTON},
               {b.ButtonMin(), {156, 6, 177, 27}, HTMINBUTTON},
               {b.ButtonHelp(), {134, 6, 155, 27}, HTHELP}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.button.ButtonRect, c.rect) << c.code;
    EXPECT_EQ(c.button.HitTestCode, c.code);
    EXPECT_EQ(c.button.ButtonState, 0) << c.code;
    EXPECT_LT(c.button.SkinImageIndex, 0) << c.code;  // not known: not painted
  }
}

// The close button lies against the shadow: a mouse that leaves it for the
// shadow, up or to the right, takes its light along.
TEST_F(ExBorders, LeavingATitleButtonForTheShadowUnlightsIt) {
  const TRect close = p->ButtonClose.ButtonRect;
  ASSERT_FALSE(close.IsEmpty());
  const int w = RectOf(bw).right - RectOf(bw).left;
  const int midY = (close.Top + close.Bottom) / 2;
  // Outside the frame widened by ALIGNOFFSET 2: y < 5 - 2, x > w - 6 + 2.
  const struct {
    const char* side;
    TPoint shadow;
  } cases[] = {{"above", {(close.Left + close.Right) / 2, 1}}, {"right", {w - 2, midY}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    ASSERT_TRUE(wintest::MoveMouse(CenterOnBorder(close)));
    ASSERT_TRUE(wintest::PumpUntil([&] { return p->HotHitCode == HTCLOSE; }));
    EXPECT_EQ(p->ButtonClose.ButtonState, 1);
    ASSERT_TRUE(wintest::MoveMouse(OnBorder(c.shadow)));
    EXPECT_TRUE(wintest::PumpUntil([&] { return p->HotHitCode != HTCLOSE; }));
    EXPECT_EQ(p->ButtonClose.ButtonState, 0);
  }
}

TEST_F(ExBorders, ClickOnTheTitleCloseClosesTheForm) {
  wintest::MsgSeq seq;
  seq.OnlyMessages({WM_SYSCOMMAND});
  seq.WatchControl(form, "form");
  seq.Clear();
  ASSERT_TRUE(wintest::Click(CenterOnBorder(p->ButtonClose.ButtonRect)));
  EXPECT_TRUE(wintest::PumpUntil([&] { return !IsWindowVisible(h); }));
  static const wintest::MsgEntry expected[] = {{WM_SYSCOMMAND, sent | wparam, SC_CLOSE, 0, "form"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(expected, "close from the border window"));
  seq.Unwatch(form);
  // The frame went with the form.
  EXPECT_FALSE(Sskinprovider::BorderWindowOf(p) && IsWindowVisible(Sskinprovider::BorderWindowOf(p)));
}

// The mouse went from the shadow (where a hole was cut under it) straight
// onto the form: the border window hears nothing more, the form closes it.
TEST_F(ExBorders, HoleOverTheShadowClosesWhenTheMouseEntersTheForm) {
  const RECT b = RectOf(bw);
  const int y = (b.bottom - b.top) / 2;
  SendMessageA(bw, WM_MOUSEMOVE, 0, MAKELPARAM(2, y));
  auto open = [&] {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    const bool has = GetWindowRgn(bw, rgn) != ERROR;
    const bool in = has && PtInRegion(rgn, 2, y);
    DeleteObject(rgn);
    return has && !in;
  };
  ASSERT_TRUE(open()) << "no hole cut over the shadow";
  form->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_FALSE(open());
}

// A disabled form's frame takes no clicks either, and takes them again.
TEST_F(ExBorders, TheFrameIsEnabledWithTheForm) {
  form->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(bw));
  form->SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(bw));
}

// The frame's window went while the form stayed: the form's next paint
// brings it back where it belongs.
TEST_F(ExBorders, APaintedFormHasItsFrame) {
  p->BorderWindow->FreeWindow();
  ASSERT_EQ(Sskinprovider::BorderWindowOf(p), nullptr);
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Settle();
  const HWND now = Sskinprovider::BorderWindowOf(p);
  ASSERT_NE(now, nullptr);
  EXPECT_TRUE(IsWindowVisible(now));
  ExpectRect(RectOf(now), Expected(), "placed round the form");
}

// A new caption: the title on the border window shows it (the screen holds
// the frame's new picture), not the old one.
TEST_F(ExBorders, NewCaptionReachesTheBorderWindow) {
  const RECT b = RectOf(bw);
  const int y = kShadow.Top + kTitle / 2;
  auto screenRow = [&] {
    std::vector<COLORREF> row;
    HDC dc = GetDC(nullptr);
    for (int x = (b.right - b.left) * 2 / 5; x < (b.right - b.left) * 4 / 5; ++x)
      row.push_back(GetPixel(dc, b.left + x, b.top + y));
    ReleaseDC(nullptr, dc);
    return row;
  };
  const std::vector<COLORREF> before = screenRow();
  form->SetCaption("A caption long enough to reach well past the first one, and on");
  Settle();
  EXPECT_NE(screenRow(), before);
}

TEST_F(ExBorders, TheClientShowsThroughTheHole) {
  RECT cr{};
  GetClientRect(h, &cr);
  POINT c{cr.right / 2, cr.bottom / 2};
  ClientToScreen(h, &c);
  EXPECT_EQ(WindowFromPoint(c), h);
  // The region of the border window has the hole there, the frame not.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(bw, rgn), ERROR);
  const RECT b = RectOf(bw);
  EXPECT_FALSE(PtInRegion(rgn, c.x - b.left, c.y - b.top));
  EXPECT_TRUE(PtInRegion(rgn, kShadow.Left + 1, kShadow.Top + 10));
  DeleteObject(rgn);

  wintest::MsgSeq seq;
  seq.OnlyMessages({WM_LBUTTONDOWN});
  seq.WatchControl(form, "form");
  seq.Clear();
  ASSERT_TRUE(wintest::Click(c));
  Settle();
  static const wintest::MsgEntry expected[] = {{WM_LBUTTONDOWN, wintest::posted, 0, 0, "form"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(expected, "click in the client"));
  seq.Unwatch(form);
}

TEST_F(ExBorders, ClicksOverTheShadowFallThrough) {
  // A window below the shadow's left strip (SS_NOTIFY: it takes the mouse).
  const RECT b = RectOf(bw);
  HWND below =
      CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "STATIC", "", WS_POPUP | WS_VISIBLE | SS_NOTIFY,
                      b.left - 20, b.top, 40, b.bottom - b.top, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(below, nullptr);
  SetWindowPos(below, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Settle();
  wintest::MsgSeq seq;
  seq.OnlyMessages({WM_LBUTTONDOWN});
  seq.WatchWindow(below, "below");
  seq.Clear();
  // The mouse over the shadow cuts a one-pixel hole under itself, so the
  // click there reaches the window below.
  const POINT shadow{b.left + 2, (b.top + b.bottom) / 2};
  ASSERT_TRUE(wintest::MoveMouse(shadow));
  Settle();
  ASSERT_TRUE(wintest::Click(shadow));
  Settle();
  static const wintest::MsgEntry expected[] = {{WM_LBUTTONDOWN, wintest::posted, 0, 0, "below"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(expected, "click on the shadow"));
  seq.Unwatch(below);
  // Off the shadow the hole is closed again.
  ASSERT_TRUE(wintest::MoveMouse(OnBorder({kShadow.Left + 1, (b.bottom - b.top) / 2})));
  Settle();
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(bw, rgn), ERROR);
  EXPECT_TRUE(PtInRegion(rgn, 2, shadow.y - b.top));
  DeleteObject(rgn);
  DestroyWindow(below);
}

// Colours of the test skin: the FORM border's active state, and the shadow
// image's first state colour (EDITBORDER.BMP's rows 0..9 left of x 10).
constexpr COLORREF kActiveBorder = RGB(30, 150, 30);
constexpr COLORREF kShadowTop = RGB(200, 40, 40);

uint32_t Bgra(COLORREF c) {
  return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

TEST_F(ExBorders, ThePictureIsTheFrameWithItsShadow) {
  TBitmap* cache = p->SkinData->CacheBitmap;
  ASSERT_NE(cache, nullptr);
  const RECT b = RectOf(bw);
  ASSERT_EQ(cache->Width(), b.right - b.left);
  ASSERT_EQ(cache->Height(), b.bottom - b.top);
  const int H = cache->Height();
  auto px = [&](int x, int y) { return static_cast<const uint32_t*>(cache->ScanLine(y))[x]; };
  // The frame, opaque; the shadow's left side is the image's left band
  // (image rows 8..11 stretched between the top and bottom margins, 8
  // each), so its first eighth comes from row 8: the first state's colour,
  // opaque in this skin.
  const int frameY = H / 2;
  const int shadowY = 8 + (H - 16) / 8;
  EXPECT_EQ(px(kShadow.Left + 1, frameY), Bgra(kActiveBorder));
  EXPECT_EQ(px(2, shadowY), Bgra(kShadowTop));
  // The border mask's transparent corner pixels show the template there:
  // top left (6, 5) from the template's (6, 5), the first state's colour;
  // bottom left (6, H - 6) from (6, 20 - 5 - 6 + 5) = (6, 14), white inside
  // the template's black edge.
  EXPECT_EQ(px(kShadow.Left, kShadow.Top), Bgra(kShadowTop));
  EXPECT_EQ(px(kShadow.Left, H - kShadow.Bottom - 1), Bgra(RGB(255, 255, 255)));
  // What the layered window shows on the screen (opaque pixels need no
  // blending).
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, b.left + kShadow.Left + 1, b.top + frameY), kActiveBorder);
  EXPECT_EQ(GetPixel(screen, b.left + 2, b.top + shadowY), kShadowTop);
  ReleaseDC(nullptr, screen);
}

// While a skin change or an animation holds the form still, the border
// window's picture carries the client as the screen shows it (children
// included), opaque; otherwise only what the frame painting makes.
TEST_F(ExBorders, HeldStillThePictureTakesTheClientFromTheScreen) {
  const COLORREF mark = RGB(12, 140, 56);
  auto* panel = new TPanel(form);
  panel->SetParentColor(false);
  panel->SetBevelOuter(bvNone);
  panel->SetColor(TColor(mark));
  panel->SetBounds(20, 20, 60, 40);
  panel->SetParent(form);
  Skinhost::Pump();
  Settle();
  TBitmap* cache = p->SkinData->CacheBitmap;
  ASSERT_NE(cache, nullptr);
  const int x = p->OffsetX() + 20 + 30, y = p->OffsetY() + 20 + 20;
  auto px = [&] { return static_cast<const uint32_t*>(p->SkinData->CacheBitmap->ScanLine(y))[x]; };
  p->SkinData->BackgroundStale = true;
  p->BorderWindow->UpdateExBordersPos(true, 255);
  EXPECT_NE(px(), Bgra(mark));
  for (unsigned bit : {0x1000u, 0x100u}) {
    SCOPED_TRACE(bit);
    p->FormState |= bit;
    p->BorderWindow->UpdateExBordersPos(true, 255);
    p->FormState &= ~bit;
    EXPECT_EQ(px(), Bgra(mark));
    p->SkinData->BackgroundStale = true;
    p->BorderWindow->UpdateExBordersPos(true, 255);
  }
}

// The system hides a minimized main form's owned windows; while the
// minimize animation flies the border window, that hide is refused.
TEST(ExBordersMainForm, TheMinimizeFlightKeepsTheBorderWindowShown) {
  TsSkinManager* manager = Skinhost::MakeManager("variants/EXFORMS");
  ASSERT_NE(manager, nullptr);
  manager->SetExtendedBorders(true);
  ASSERT_EQ(Forms::Application->MainForm(), nullptr);
  TForm* form = nullptr;
  Forms::Application->CreateForm(form);
  ASSERT_EQ(Forms::Application->MainForm(), form);
  form->SetBounds(120, 100, 400, 300);
  auto* p = new TsSkinProvider(form);
  p->AfterConstruction();
  form->Show();
  HWND bw = nullptr;
  ASSERT_TRUE(wintest::PumpUntil([&] {
    bw = Sskinprovider::BorderWindowOf(p);
    return bw && IsWindowVisible(bw);
  }));
  p->FormState |= 0x100;
  EXPECT_EQ(SendMessageA(bw, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING), 0);
  EXPECT_TRUE(IsWindowVisible(bw));
  p->FormState &= ~0x100u;
  SendMessageA(bw, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
  EXPECT_FALSE(IsWindowVisible(bw));
  System::Free(form);
  EXPECT_EQ(Forms::Application->MainForm(), nullptr);
  System::Free(manager);
  Skinhost::Pump();
}

// A tool window's title is the small caption: the border window is placed
// and sized with the title difference measured on it, not on a normal
// caption.
TEST(ExBordersToolWindow, TheTitleDifferenceUsesTheSmallCaption) {
  TsSkinManager* manager = Skinhost::MakeManager("variants/EXFORMS");
  ASSERT_NE(manager, nullptr);
  manager->SetExtendedBorders(true);
  const Skinhost::TSceneDef def{"exborders tool window", bsSizeToolWin, TBorderIcons{biSystemMenu}, wsNormal,
                                fsNormal};
  Skinhost::TScene scene = Skinhost::MakeScene(def, true, TRect(120, 100, 520, 400));
  TsSkinProvider* p = scene.Provider;
  HWND h = scene.Form->Handle(), bw = nullptr;
  ASSERT_TRUE(wintest::PumpUntil([&] {
    bw = Sskinprovider::BorderWindowOf(p);
    return bw && IsWindowVisible(bw);
  }));
  const int sbw = GetSystemMetrics(SM_CXFRAME), small = GetSystemMetrics(SM_CYSMCAPTION);
  ASSERT_NE(small, GetSystemMetrics(SM_CYCAPTION));
  const int diffTitle = kTitle - small - sbw, diffBorder = kSkinBorder - sbw;
  EXPECT_EQ(Sskinprovider::DiffTitle(p->BorderWindow), diffTitle);
  EXPECT_EQ(Sskinprovider::DiffBorder(p->BorderWindow), diffBorder);
  // The border window's height carries the title difference.
  const RECT f = RectOf(h), b = RectOf(bw);
  EXPECT_EQ(b.bottom - b.top, (f.bottom - f.top) + diffBorder + diffTitle + kShadow.Top + kShadow.Bottom);
  EXPECT_EQ(f.top - b.top, kShadow.Top + kTitle - sbw - small);
  Skinhost::FreeScene(scene);
  System::Free(manager);
  Skinhost::Pump();
}

// A stay-on-top form, active, is raised in the topmost band and its border
// window goes on top of it.
TEST(ExBordersStayOnTop, TheBorderWindowIsStackedAboveTheRaisedForm) {
  TsSkinManager* manager = Skinhost::MakeManager("variants/EXFORMS");
  ASSERT_NE(manager, nullptr);
  manager->SetExtendedBorders(true);
  Skinhost::TScene scene =
      Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), false, TRect(120, 100, 520, 400));
  scene.Form->SetFormStyle(fsStayOnTop);
  scene.Form->Show();
  HWND h = scene.Form->Handle(), bw = nullptr;
  SetForegroundWindow(h);
  ASSERT_TRUE(wintest::PumpUntil([&] {
    bw = Sskinprovider::BorderWindowOf(scene.Provider);
    return bw && IsWindowVisible(bw) && GetActiveWindow() == h;
  }));
  scene.Provider->BorderWindow->UpdateExBordersPos(false);
  Skinhost::Pump();
  EXPECT_TRUE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
  bool formBelow = false;
  for (HWND w = GetWindow(bw, GW_HWNDNEXT); w && !formBelow; w = GetWindow(w, GW_HWNDNEXT))
    formBelow = w == h;
  EXPECT_TRUE(formBelow) << "the border window lies below its form";
  Skinhost::FreeScene(scene);
  System::Free(manager);
  Skinhost::Pump();
}

TEST_F(ExBorders, RegionsAndWindowsDoNotLeakOverCycles) {
  const RECT b = RectOf(bw);
  const int midY = (b.bottom - b.top) / 2;
  wintest::ExpectStableOverCycles(
      [&] {
        HWND w = Sskinprovider::BorderWindowOf(p);
        ASSERT_NE(w, nullptr);
        // A hole cut over the shadow and closed again over the frame.
        SendMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(2, midY));
        SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(b.left + kShadow.Left + 1, b.top + midY));
        // A repaint placement, and the border window dropped and made again.
        p->FollowExBorders(true);
        p->InitExBorders(false);
        p->InitExBorders(true);
      },
      50);
}

TEST_F(ExBorders, DoubleClickOnAnEdgeStretchesAndRestores) {
  HMONITOR mon = MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  ASSERT_TRUE(GetMonitorInfoA(mon, &mi));
  const RECT work = mi.rcWork;
  const int diffBorder = kSkinBorder - sbw;
  const int diffTitle = kTitle - cy - sbw;
  const RECT before = RectOf(h);
  auto dblClick = [&](TPoint at) {
    const POINT s = OnBorder(at);
    SendMessageA(bw, WM_NCLBUTTONDBLCLK, HTOBJECT, MAKELPARAM(s.x, s.y));
    Settle();
  };
  const int bh = RectOf(bw).bottom - RectOf(bw).top;
  // Left edge: across the work area less the wider skin border each side.
  dblClick({kShadow.Left, bh / 2});
  RECT r = RectOf(h);
  EXPECT_EQ(r.left, work.left + diffBorder);
  EXPECT_EQ(r.right - r.left, (work.right - work.left) - 2 * diffBorder);
  EXPECT_EQ(r.top, before.top);
  EXPECT_EQ(r.bottom, before.bottom);
  // Again, on the other side: back to where it was.
  bw = Sskinprovider::BorderWindowOf(p);
  dblClick({RectOf(bw).right - RectOf(bw).left - kShadow.Right, bh / 2});
  ExpectRect(RectOf(h), before, "width restored");
  // Bottom edge: the height, below the taller skin title.
  bw = Sskinprovider::BorderWindowOf(p);
  dblClick({(RectOf(bw).right - RectOf(bw).left) / 2, RectOf(bw).bottom - RectOf(bw).top - kShadow.Bottom});
  r = RectOf(h);
  EXPECT_EQ(r.top, work.top + diffTitle);
  EXPECT_EQ(r.bottom - r.top, (work.bottom - work.top) - diffTitle - diffBorder);
  EXPECT_EQ(r.left, before.left);
  bw = Sskinprovider::BorderWindowOf(p);
  dblClick({(RectOf(bw).right - RectOf(bw).left) / 2, kShadow.Top});
  ExpectRect(RectOf(h), before, "height restored");
}

TEST_F(ExBorders, AStretchedFormDraggedAwayGetsItsSizeBack) {
  const RECT before = RectOf(h);
  const int bh = RectOf(bw).bottom - RectOf(bw).top;
  const POINT edge = OnBorder({kShadow.Left, bh / 2});
  SendMessageA(bw, WM_NCLBUTTONDBLCLK, HTOBJECT, MAKELPARAM(edge.x, edge.y));
  Settle();
  ASSERT_NE(RectOf(h).right - RectOf(h).left, before.right - before.left);
  // Moved: the stretched width goes, the height stays as it was.
  SetWindowPos(h, nullptr, before.left + 30, before.top + 20, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
  const RECT r = RectOf(h);
  EXPECT_EQ(r.right - r.left, before.right - before.left);
  EXPECT_EQ(r.bottom - r.top, before.bottom - before.top);
}

// Blend on moving started on the border window runs the system's move loop
// inside that window's procedure; a form released during the drag (a timer
// of the test) goes once the drag is over, not under it.
namespace {
int gDragTicks = 0;
TForm* gReleased = nullptr;
HWND gDragWindow = nullptr;

// Releases the form on the third tick and ends the drag with Return on the
// fourth; a drag whose window went meanwhile is ended by taking the capture.
void CALLBACK ReleaseMidDrag(HWND, UINT, UINT_PTR id, DWORD) {
  ++gDragTicks;
  if (gDragTicks == 3) gReleased->Release();
  if (gDragTicks == 4) PostMessageA(gDragWindow, WM_KEYDOWN, VK_RETURN, 0);
  if (gDragTicks < 6) return;
  KillTimer(nullptr, id);
  ReleaseCapture();
  PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, VK_RETURN, 0);
}
}  // namespace

TEST_F(ExBorders, AFormReleasedDuringABorderDragGoesAfterIt) {
  Skinhost::FreeScene(scene);
  TacBlendOnMoving* blend = manager->AnimEffects->BlendOnMoving;
  blend->Active = true;
  blend->Time = 12;
  blend->BlendValue = 150;
  BOOL full = FALSE;
  SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
  SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
  {
    wintest::FreedReadWatch watch;
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(120, 100, 520, 400));
    p = scene.Provider;
    ASSERT_TRUE(wintest::PumpUntil([&] {
      bw = Sskinprovider::BorderWindowOf(p);
      return bw && IsWindowVisible(bw);
    }));
    System::TWeakObject form(scene.Form);
    gDragTicks = 0;
    gReleased = scene.Form;
    gDragWindow = bw;
    SetTimer(nullptr, 0, 20, ReleaseMidDrag);
    const POINT title = OnBorder({(RectOf(bw).right - RectOf(bw).left) / 2, kShadow.Top + 12});
    ASSERT_EQ(p->BorderWindow->Ex_WMNCHitTest({title.x, title.y}), HTCAPTION);
    SendMessageA(bw, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(title.x, title.y));
    Skinhost::Pump();
    EXPECT_EQ(watch.Reads(), 0);
    EXPECT_EQ(form.Get(), nullptr);
    EXPECT_FALSE(IsWindow(bw));
  }
  scene = Skinhost::TScene();
  SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, full, nullptr, 0);
}

// Hidden with a hide animation (its picture taken onto the border window,
// which is held still for it) and shown again, with and without a show
// animation: the frame comes back and follows the form again.
TEST_F(ExBorders, ShownAgainAfterAnimatedHideTheFrameIsBack) {
  TacAnimEffects* fx = manager->AnimEffects;
  fx->FormHide->Active = true;
  fx->FormHide->Time = 36;
  fx->FormHide->Mode = atFading;
  fx->FormShow->Time = 36;
  for (bool showAnimated : {false, true}) {
    SCOPED_TRACE(showAnimated ? "show animated" : "show at once");
    fx->FormShow->Active = showAnimated;
    form->Hide();
    ASSERT_TRUE(wintest::PumpUntil([] {
      TacHideTimer* t = Svclutils::acHideTimer;
      return !t || !t->AnimWindow();
    }));
    EXPECT_FALSE(IsWindowVisible(h));
    form->Show();
    ASSERT_TRUE(wintest::PumpUntil([&] {
      bw = Sskinprovider::BorderWindowOf(p);
      return bw && IsWindowVisible(bw);
    })) << "no frame";
    const RECT was = RectOf(h);
    SetWindowPos(h, nullptr, was.left + 20, was.top + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
    bw = Sskinprovider::BorderWindowOf(p);
    ASSERT_NE(bw, nullptr);
    ExpectRect(RectOf(bw), Expected(), "following the form");
    const RECT b = RectOf(bw);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, b.left + kShadow.Left + 1, (b.top + b.bottom) / 2), kActiveBorder);
    ReleaseDC(nullptr, screen);
  }
}
