// What a user sees of the skinhost scene "toolbar" (a flat and a raised
// bar, each with captioned buttons, a separator and a divider), read back
// from the screen under the form skins of make_test_skins.py: FORMS (a
// TOOLBUTTON section, no SPEEDBUTTON), DARKFORMS (the same with dark faces
// and light texts) and BAREFORMS (no control section at all).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "classlib/win/ComCtrls.h"
#include "skin/composite/sToolBarWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_toolbar_test {

// make_test_skins.py's TOOLBUTTON of FORMS and DARKFORMS, 0xRRGGBB: at rest
// (COMP_TOOL[0]) and hot (COMP_TOOL[1], its text COMP_TOOL_FONT[1]).
constexpr unsigned kToolFace = 0x64A03C;
constexpr unsigned kToolHotFace = 0xA03C64;
constexpr unsigned kToolHotText = 0xFAF0FA;

using wintest::Hex;
using wintest::Settle;

// A bar's client as the screen shows it.
struct BarPixels {
  explicit BarPixels(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    dib = std::make_unique<wintest::DibPixels>(r.right, r.bottom);
    HDC dc = GetDC(nullptr);
    POINT o{0, 0};
    ClientToScreen(w, &o);
    BitBlt(dib->DC(), 0, 0, r.right, r.bottom, dc, o.x, o.y, SRCCOPY);
    ReleaseDC(nullptr, dc);
  }
  int W() const { return dib->Width(); }
  int H() const { return dib->Height(); }
  unsigned At(int x, int y) const { return dib->At(x, y) & 0xFFFFFF; }
  std::unique_ptr<wintest::DibPixels> dib;
};

int MeasuredWidth(HFONT font, const std::string& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return r.right - r.left;
}

// The columns of the caption: pixels of the button's inner rows that differ
// from the button's own background in that row (taken 2 px inside its left
// edge, where no caption reaches).
struct Ink {
  int Left = -1, Right = -1;
  int Width() const { return Left < 0 ? 0 : Right - Left + 1; }
};
Ink CaptionInk(const BarPixels& px, const RECT& b) {
  Ink e;
  for (int x = b.left + 3; x < b.right; ++x)
    for (int y = b.top + 3; y < b.bottom - 3; ++y)
      if (px.At(x, y) != px.At(b.left + 2, y)) {
        if (e.Left < 0) e.Left = x;
        e.Right = x;
        break;
      }
  return e;
}

struct Shown {
  explicit Shown(const char* skin) {
    // A pointer left over a flat button by an earlier test lights it: the
    // look judged here is the resting one.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    manager = Skinhost::MakeManager(skin);
    if (!manager) return;
    scene = Skinhost::MakeScene(*Skinhost::FindScene("toolbar"), true, TRect(40, 40, 560, 300));
    Settle(500);
    for (Integer i = 0; i < scene.Form->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TsToolBar*>(scene.Form->Controls(i))) bars.push_back(b);
  }
  ~Shown() {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  std::vector<TsToolBar*> bars;
};

struct SkinCase {
  const char* Skin;
  bool ToolButtonSection;  // the flat bar's buttons in TOOLBUTTON's colours
};
const SkinCase kSkins[] = {
    {"variants/FORMS", true},
    {"variants/DARKFORMS", true},
    {"variants/BAREFORMS", false},
};

// Both bars, flat and raised, under each skin: the bar's background runs
// on past its buttons (the double-buffered paint left all the client but
// the buttons' bounds black); each caption shows whole inside its button
// and apart from its neighbours (the buttons were 23 px whatever their
// captions); the raised bar's buttons, which no section of these skins
// paints, show their captions on the bar's look instead of black.
TEST(SceneLookToolBar, BarsAndCaptionsUnderEachFormSkin) {
  for (const SkinCase& sc : kSkins) {
    SCOPED_TRACE(sc.Skin);
    Shown s(sc.Skin);
    ASSERT_NE(s.manager, nullptr);
    ASSERT_EQ(s.bars.size(), 2u);
    for (TsToolBar* bar : s.bars) {
      SCOPED_TRACE(bar->Flat() ? "flat" : "raised");
      const HWND h = bar->Handle();
      const BarPixels px(h);
      RECT last{}, gap{};
      std::vector<Ink> inks;
      std::vector<RECT> rects;
      for (Integer i = 0; i < bar->ButtonCount(); ++i) {
        TToolButton* b = bar->Buttons(i);
        RECT r{};
        SendMessageA(h, TB_GETITEMRECT, WPARAM(i), LPARAM(&r));
        if (r.right > last.right) last = r;
        if (b->Style() == tbsSeparator) gap = r;
        const std::string caption = b->Caption().c_str();
        if (caption.empty()) continue;
        SCOPED_TRACE(caption);
        const int measured = MeasuredWidth(bar->Font()->Handle(), caption);
        EXPECT_GE(r.right - r.left, measured + 4) << "button narrower than its caption";
        const Ink ink = CaptionInk(px, r);
        EXPECT_GT(ink.Width(), 0) << "a blank button, " << Hex(px.At(r.left + 2, (r.top + r.bottom) / 2));
        // Whole: as wide as measured (less the last letter's trailing
        // advance), neither cut to an ellipsis nor at the button's edges.
        EXPECT_GE(ink.Width(), measured - 4) << "drawn " << ink.Width() << " of " << measured;
        EXPECT_GT(ink.Left, r.left + 1);
        EXPECT_LT(ink.Right, r.right - 1);
        inks.push_back(ink);
        rects.push_back(r);
        // At rest a flat bar's button shows the bar, not TOOLBUTTON's face.
        if (bar->Flat() && sc.ToolButtonSection) {
          EXPECT_NE(px.At(r.left + 2, r.top + 3), kToolFace);
        }
      }
      EXPECT_EQ(inks.size(), 4u);
      for (size_t i = 1; i < inks.size(); ++i)
        EXPECT_LT(inks[i - 1].Right, inks[i].Left) << "captions overlap";

      // The bar past its last button shows, row by row, what the separator's
      // gap shows: the bar's own background, never black.
      ASSERT_GT(gap.right, gap.left);
      ASSERT_LT(last.right + 8, px.W());
      const int gx = gap.left + 1;
      int black = 0, differ = 0;
      for (int y = 1; y < px.H() - 1; ++y)
        for (int x = last.right + 2; x < px.W() - 2; ++x) {
          black += px.At(x, y) == 0;
          differ += px.At(x, y) != px.At(gx, y);
        }
      EXPECT_EQ(black, 0);
      EXPECT_EQ(differ, 0) << "at the right " << Hex(px.At(px.W() - 4, px.H() / 2)) << ", in the gap "
                           << Hex(px.At(gx, px.H() / 2));
    }
  }
}

// A flat bar's button shows TOOLBUTTON's face only under the pointer: at
// rest it is the bar (as the raised bar's, which FORMS gives no face), hot
// its hot face and caption, and the bar again once the pointer has gone.
TEST(SceneLookToolBar, FlatButtonFaceOnlyUnderThePointer) {
  Shown s("variants/FORMS");
  ASSERT_NE(s.manager, nullptr);
  TsToolBar* flat = nullptr;
  for (TsToolBar* b : s.bars)
    if (b->Flat()) flat = b;
  ASSERT_NE(flat, nullptr);
  const HWND h = flat->Handle();
  RECT r{};
  SendMessageA(h, TB_GETITEMRECT, 0, LPARAM(&r));  // "Open"
  const auto face = [&] { return BarPixels(h).At(r.left + 2, r.top + 3); };
  const unsigned rest = face();
  EXPECT_NE(Hex(rest), Hex(kToolFace)) << "at rest";
  POINT over{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(h, &over);
  ASSERT_TRUE(wintest::MoveMouse(POINT{over.x, over.y + 1}));
  ASSERT_TRUE(wintest::MoveMouse(over));
  Settle(300);
  EXPECT_EQ(Hex(face()), Hex(kToolHotFace)) << "under the pointer";
  const BarPixels hot(h);
  int text = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) text += hot.At(x, y) == kToolHotText;
  EXPECT_GT(text, 10) << "the caption in TOOLBUTTON's hot text";
  ASSERT_TRUE(
      wintest::MoveMouse(POINT{GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1}));
  Settle(300);
  EXPECT_EQ(Hex(face()), Hex(rest)) << "after the pointer left";
}

}  // namespace scene_look_toolbar_test
