// The button and check-box wrappers under Wine: the button painted from the
// skin per state, the check image per state, and clicks that still reach
// the parent.
#include "skin/hooks/acButtonWndWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "classlib/win/Buttons.h"
#include "classlib/win/Forms.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/hooks/acDialsWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/FocusOnPaint.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace {

constexpr unsigned Rgb(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// A raw "button" window on the form with a wrapper of the given kind.
class ButtonWrapTest : public skintest::ActestFormTest {
 protected:
  template <class W>
  void Wrap(DWORD style, const char* text, const std::string& section) {
    form->Show();
    button = CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | style, 20, 20, 90, 30, form->Handle(),
                             reinterpret_cast<HMENU>(INT_PTR(77)), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    wrapper = System::Create<W>(button, nullptr, manager, section, true);
    skintest::Pump();
  }
  void TearDown() override {
    if (wrapper) Acsbutils::UninitializeACWnd(button, true, false, wrapper);
    if (button) DestroyWindow(button);
    ActestFormTest::TearDown();
  }
  // The window printed into a 32-bit DIB.
  unsigned PixelAt(int x, int y) {
    wintest::DibPixels dib(90, 30);
    SendMessageA(button, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
    return dib.At(x, y) & 0xFFFFFF;
  }
  HWND button = nullptr;
  TacMainWnd* wrapper = nullptr;
};

}  // namespace

TEST_F(ButtonWrapTest, ButtonTakesTheButtonSection) {
  Wrap<TacBtnWnd>(BS_PUSHBUTTON, "OK", "");
  EXPECT_EQ(wrapper->SkinData->SkinSection(), "BUTTON");
  EXPECT_EQ(Acsbutils::WrapperOf(button), wrapper);
}

// A section of one solid colour per state (SCROLLBTNLEFT: normal
// (120, 40, 120), hot (140, 60, 140), pressed painted with the hot colour):
// a plain button is normal, a default one looks hot without focus or
// mouse, a pressed one shows the pressed state.
TEST_F(ButtonWrapTest, ButtonPaintsTheSectionPerState) {
  struct Case {
    const char* what;
    DWORD style;
    bool pressed;
    unsigned want;
  };
  const Case cases[] = {
      {"normal", BS_PUSHBUTTON, false, Rgb(120, 40, 120)},
      {"default", BS_DEFPUSHBUTTON, false, Rgb(140, 60, 140)},
      {"pressed", BS_PUSHBUTTON, true, Rgb(140, 60, 140)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wrap<TacBtnWnd>(c.style, "", "SCROLLBTNLEFT");
    if (c.pressed) SendMessageA(button, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(PixelAt(3, 3), c.want);
    EXPECT_EQ(PixelAt(86, 26), c.want);
    Acsbutils::UninitializeACWnd(button, true, false, wrapper);
    DestroyWindow(button);
    button = nullptr;
  }
}

// A see-through section (ACTEST's GROUPBOX, TRANSPARENCY 50) paints the
// button again when it moves, so that it shows what lies under its new
// place; an opaque one (BUTTON) leaves that to the system.
TEST_F(ButtonWrapTest, SeeThroughButtonRepaintsWhenMoved) {
  const std::pair<const char*, bool> cases[] = {{"GROUPBOX", true}, {"BUTTON", false}};
  for (const auto& [section, repaints] : cases) {
    SCOPED_TRACE(section);
    Wrap<TacBtnWnd>(BS_PUSHBUTTON, "", section);
    wintest::MsgSeq seq;
    seq.WatchWindow(button, "button");
    seq.OnlyMessages({WM_PAINT});
    SetWindowPos(button, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(!seq.Got().empty(), repaints) << seq.Dump();
    seq.Unwatch(button);
    Acsbutils::UninitializeACWnd(button, true, false, wrapper);
    DestroyWindow(button);
    button = nullptr;
  }
}

// While a repaint pass reads the focus once, a window painted in the middle
// of it moves the focus from one wrapped button to the other: what either
// button paints after that (still in the pass) shows the focus where it is
// now, and so does the next move after the pass. Focused: hot
// (140, 60, 140); else normal (120, 40, 120); read from the screen.
TEST_F(ButtonWrapTest, FocusMovedDuringAPassShowsWhereItIs) {
  form->Show();
  auto wrapped = [&](int x) {
    HWND b = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 20, 90, 30,
                             form->Handle(), nullptr, nullptr, nullptr);
    return std::make_pair(b,
                          System::Create<TacBtnWnd>(b, nullptr, manager, std::string("SCROLLBTNLEFT"), true));
  };
  const auto [a, wa] = wrapped(20);
  HWND mover = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 120, 20, 20, 30, form->Handle(),
                               nullptr, nullptr, nullptr);
  wintest::FocusOnPaint moves(mover);
  const auto [b, wb] = wrapped(150);
  const unsigned normal = Rgb(120, 40, 120), hot = Rgb(140, 60, 140);
  auto look = [](HWND h) { return wintest::ReadClient(h, 4, 4)[size_t(3 * 4 + 3)] & 0xFFFFFF; };
  SetFocus(a);
  skintest::Pump();
  EXPECT_EQ(look(a), hot);
  EXPECT_EQ(look(b), normal);

  moves.Arm(b);
  {
    Svclutils::TacFocusPass pass;
    RedrawWindow(form->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // What the move left to paint, in the same pass.
    UpdateWindow(a);
    UpdateWindow(b);
    EXPECT_TRUE(moves.Moved());
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(look(a), normal);
    EXPECT_EQ(look(b), hot);
  }
  SetFocus(a);
  skintest::Pump();
  EXPECT_EQ(look(a), hot);
  EXPECT_EQ(look(b), normal);

  for (auto [h, w] :
       {std::make_pair(a, static_cast<TacMainWnd*>(wa)), std::make_pair(b, static_cast<TacMainWnd*>(wb))}) {
    Acsbutils::UninitializeACWnd(h, true, false, w);
    DestroyWindow(h);
  }
  DestroyWindow(mover);
}

// The mouse over the button makes it the manager's hot window: it lights.
TEST_F(ButtonWrapTest, ButtonLightsUnderTheMouse) {
  Wrap<TacBtnWnd>(BS_PUSHBUTTON, "", "SCROLLBTNLEFT");
  RECT r{};
  GetWindowRect(button, &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(45, 15));
  EXPECT_EQ(manager->HotWindow, button);
  EXPECT_EQ(PixelAt(3, 3), Rgb(140, 60, 140));
  SetCursorPos(r.right + 50, r.bottom + 50);
  SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(140, 65));
  EXPECT_NE(manager->HotWindow, button);
  EXPECT_EQ(PixelAt(3, 3), Rgb(120, 40, 120));
}

// A click on the wrapped button still reaches the parent as BN_CLICKED.
TEST_F(ButtonWrapTest, ClickStillReachesTheParent) {
  Wrap<TacBtnWnd>(BS_PUSHBUTTON, "OK", "");
  wintest::MsgSeq seq;
  seq.WatchWindow(form->Handle(), "form");
  seq.OnlyMessages({WM_COMMAND});
  SendMessageA(button, BM_CLICK, 0, 0);
  skintest::Pump();
  bool clicked = false;
  for (const auto& m : seq.Got())
    if (m.message == WM_COMMAND && HIWORD(m.wParam) == BN_CLICKED && LOWORD(m.wParam) == 77 &&
        reinterpret_cast<HWND>(m.lParam) == button)
      clicked = true;
  EXPECT_TRUE(clicked) << seq.Dump();
}

// The check image of GLOBALINFO (10 x 10, three state images: (200, 40, 40),
// (40, 200, 40), (40, 40, 200)) at the left, centred down: state image 0
// at rest, 2 while pressed, 1 with the focus.
TEST_F(ButtonWrapTest, CheckGlyphPerState) {
  Wrap<TacCheckBoxWnd>(BS_AUTOCHECKBOX, "", "");
  EXPECT_EQ(wrapper->SkinData->SkinSection(), "CHECKBOX");
  const int top = (30 - 10) / 2;
  for (WPARAM check : {BST_UNCHECKED, BST_CHECKED}) {
    SCOPED_TRACE(check ? "checked" : "unchecked");
    SendMessageA(button, BM_SETCHECK, check, 0);
    manager->SetActiveControl(nullptr);
    EXPECT_EQ(PixelAt(5, top + 5), Rgb(200, 40, 40));
    EXPECT_EQ(PixelAt(0, top), Rgb(200, 40, 40));
    EXPECT_EQ(PixelAt(9, top + 9), Rgb(200, 40, 40));
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(PixelAt(5, top + 5), Rgb(40, 40, 200));
    SendMessageA(button, BM_SETSTATE, FALSE, 0);
  }
  SetFocus(button);
  EXPECT_EQ(PixelAt(5, top + 5), Rgb(40, 200, 40));
}

// Checked and unchecked take their own GLOBALINFO images; ACTEST has no
// BOXGRAYED, so an indeterminate three-state box paints no glyph and the
// section's background shows where it would be.
TEST_F(ButtonWrapTest, CheckImageByCheckState) {
  Wrap<TacCheckBoxWnd>(BS_AUTO3STATE, "", "");
  auto* box = static_cast<TacCheckBoxWnd*>(wrapper);
  manager->SetActiveControl(nullptr);
  const int top = (30 - 10) / 2;
  EXPECT_EQ(PixelAt(5, top + 5), Rgb(200, 40, 40));
  EXPECT_EQ(box->GlyphMaskIndex(0), Integer(manager->FixedIndexes.BoxUncheckedImage));
  EXPECT_EQ(box->GlyphMaskIndex(1), Integer(manager->FixedIndexes.BoxCheckedImage));
  EXPECT_NE(box->GlyphMaskIndex(0), box->GlyphMaskIndex(1));
  EXPECT_EQ(box->GlyphMaskIndex(2), -1);
  SendMessageA(button, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(box->State(), 2);
  const unsigned bg = PixelAt(40, 2);
  EXPECT_EQ(PixelAt(5, top + 5), bg);
}

namespace {

// The same on variants/CHECKS, whose check images differ by check state
// and by control state (colours from the generator's CHECK_IMAGES).
class CheckStatesTest : public ButtonWrapTest {
 protected:
  void SetUp() override {
    ButtonWrapTest::SetUp();
    manager->SetSkinDirectory(skintest::SkinsPath("variants"));
    manager->SetSkinName("CHECKS");
    ASSERT_TRUE(manager->Active());
  }
};

}  // namespace

// Every check state of boxes, three-state boxes and radio buttons, at rest,
// pressed and focused: the glyph (10 x 10 at the left, centred down) shows
// the image of the check state in the control state's colour.
TEST_F(CheckStatesTest, GlyphPerCheckAndControlState) {
  struct Case {
    const char* what;
    DWORD style;
    WPARAM check;
    unsigned rest, focused, pressed;
  };
  const Case cases[] = {
      {"box unchecked", BS_AUTOCHECKBOX, BST_UNCHECKED, Rgb(220, 30, 30), Rgb(230, 90, 90), Rgb(160, 20, 20)},
      {"box checked", BS_AUTOCHECKBOX, BST_CHECKED, Rgb(30, 200, 30), Rgb(90, 230, 90), Rgb(20, 140, 20)},
      {"three-state checked", BS_AUTO3STATE, BST_CHECKED, Rgb(30, 200, 30), Rgb(90, 230, 90), Rgb(20, 140, 20)},
      {"three-state grayed", BS_AUTO3STATE, BST_INDETERMINATE, Rgb(30, 30, 200), Rgb(90, 90, 230),
       Rgb(20, 20, 140)},
      {"radio unchecked", BS_AUTORADIOBUTTON, BST_UNCHECKED, Rgb(200, 200, 30), Rgb(230, 230, 90),
       Rgb(140, 140, 20)},
      {"radio checked", BS_AUTORADIOBUTTON, BST_CHECKED, Rgb(30, 200, 200), Rgb(90, 230, 230), Rgb(20, 140, 140)},
  };
  const int top = (30 - 10) / 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wrap<TacCheckBoxWnd>(c.style, "", "");
    SendMessageA(button, BM_SETCHECK, c.check, 0);
    manager->SetActiveControl(nullptr);
    SetFocus(form->Handle());
    EXPECT_EQ(PixelAt(0, top), c.rest);
    EXPECT_EQ(PixelAt(9, top + 9), c.rest);
    // Outside the glyph: not the image.
    EXPECT_NE(PixelAt(10, top + 5), c.rest);
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(PixelAt(5, top + 5), c.pressed);
    SendMessageA(button, BM_SETSTATE, FALSE, 0);
    SetFocus(button);
    EXPECT_EQ(PixelAt(5, top + 5), c.focused);
    Acsbutils::UninitializeACWnd(button, true, false, wrapper);
    DestroyWindow(button);
    button = nullptr;
  }
}

// A bitmap button of ours: the glyph comes from the control (one cell of
// its two-cell strip, 16 x 16 of 32 x 16) and sits where its Layout says,
// beside the centre on that side. Its lower-left pixel is the transparent
// colour, as for the class library's own drawing.
TEST_F(ButtonWrapTest, OwnedBitBtnGlyphFollowsTheLayout) {
  form->Show();
  auto* bb = new TBitBtn(form);
  bb->SetParent(form);
  bb->SetBounds(10, 10, 120, 60);
  bb->SetCaption("OK");
  const unsigned up = Rgb(17, 234, 201), other = Rgb(201, 17, 234);
  {
    auto* g = new TBitmap;
    g->SetPixelFormat(pf24bit);
    g->SetSize(32, 16);
    HDC dc = g->Canvas()->Handle();
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x) {
        const unsigned c = (x % 16 == 0 && y == 15) ? Rgb(255, 0, 255) : x < 16 ? up : other;
        SetPixelV(dc, x, y, RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
      }
    bb->SetGlyph(g);
    System::Free(g);
  }
  bb->SetNumGlyphs(2);
  auto* data = new TsCommonData(bb, true);
  data->SetSkinManager(manager);
  button = bb->Handle();
  wrapper = System::Create<TacBitBtnWnd>(button, data, manager, "", true);
  skintest::Pump();
  EXPECT_EQ(static_cast<TacBitBtnWnd*>(wrapper)->OwnerButton(), bb);
  struct Case {
    const char* what;
    TButtonLayout layout;
  };
  for (const Case& c : {Case{"left", blGlyphLeft}, Case{"right", blGlyphRight}, Case{"top", blGlyphTop},
                        Case{"bottom", blGlyphBottom}}) {
    SCOPED_TRACE(c.what);
    bb->SetLayout(c.layout);
    data->BackgroundStale = true;
    wintest::DibPixels dib(120, 60);
    SendMessageA(button, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
    int l = 120, t = 60, r = -1, b = -1, others = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x) {
        const unsigned p = dib.At(x, y);
        others += p == other;
        if (p != up) continue;
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
      }
    EXPECT_EQ(others, 0);
    ASSERT_GE(r, 0) << "no glyph painted";
    EXPECT_EQ(r - l + 1, 16);
    EXPECT_EQ(b - t + 1, 16);
    const int cx = (l + r) / 2, cy = (t + b) / 2;
    switch (c.layout) {
      case blGlyphLeft: EXPECT_LT(cx, 60); break;
      case blGlyphRight: EXPECT_GT(cx, 60); break;
      case blGlyphTop: EXPECT_LT(cy, 30); break;
      case blGlyphBottom: EXPECT_GT(cy, 30); break;
    }
  }
  Acsbutils::UninitializeACWnd(button, true, false, wrapper);
  button = nullptr;
  System::Free(data);
}
