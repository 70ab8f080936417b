// The skinned radio button on real windows: the skin's radio glyphs per
// check and control state read back from the window, clicks and Space that
// only ever check (the siblings go off), read-only and refusing buttons,
// BM_SETCHECK's values, the refresh's class style, sizing and leaks.
#include "skin/controls/sRadioButtonWin.h"

#include <gtest/gtest.h>

#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/GlyphColour.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

namespace radiotest {

constexpr unsigned Rgb(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// variants/CHECKS (the generator's CHECK_IMAGES): 10 x 10 glyphs, normal,
// hot and pressed.
constexpr unsigned kUnchecked[3] = {Rgb(200, 200, 30), Rgb(230, 230, 90), Rgb(140, 140, 20)};
constexpr unsigned kChecked[3] = {Rgb(30, 200, 200), Rgb(90, 230, 230), Rgb(20, 140, 140)};

struct TChangeCounter : TObject {
  int n = 0;
  void Changed(TObject*) { ++n; }
};

class TRefusingRadio : public TsRadioButton {
  MX_CLASS(TRefusingRadio, TsRadioButton)
 public:
  using TsRadioButton::TsRadioButton;
  bool CanModify() override { return false; }
};

class RadioTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    manager->SetSkinDirectory(skintest::SkinsPath("variants"));
    manager->SetSkinName("CHECKS");
    ASSERT_TRUE(manager->Active());
  }
  template <class T = TsRadioButton>
  T* Make(Integer top, const AnsiString& caption = "Radio") {
    auto* r = System::Create<T>(form);
    r->SetParent(form);
    r->SetLeft(10);
    r->SetTop(top);
    r->SetCaption(caption);
    r->HandleNeeded();
    r->OnValueChanged = System::MethodOf<&TChangeCounter::Changed>(&changes);
    return r;
  }
  void ShowWithFocusElsewhere() {
    auto* sink = System::Create<TEdit>(form);
    sink->SetParent(form);
    sink->SetBounds(150, 150, 60, 20);
    form->Show();
    SetForegroundWindow(form->Handle());
    sink->SetFocus();
    // Nor is the mouse over it (an earlier click may have left it there).
    EXPECT_TRUE(wintest::MoveMouse(wintest::ScreenOf(sink, 5, 5)));
    skintest::Pump();
  }
  // The centre of the glyph as the window shows it.
  unsigned GlyphPixel(TsRadioButton* r) {
    // The picture after any fade, not one of its frames.
    EXPECT_TRUE(skintest::PumpUntil([&] { return !r->CtlFadeRunning(); }));
    r->Repaint();
    const TRect g = r->CheckRect();
    const std::vector<unsigned> px = wintest::ReadClient(r->Handle(), r->Width(), r->Height());
    return px[size_t((g.Top + g.Bottom) / 2) * size_t(r->Width()) + size_t((g.Left + g.Right) / 2)] &
           0xFFFFFF;
  }
  static void PressSpace(TWinControl* c) {
    PostMessageA(c->Handle(), WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageA(c->Handle(), WM_KEYUP, VK_SPACE, LPARAM(0xC0390001));
  }
  TChangeCounter changes;
};

}  // namespace radiotest

using radiotest::RadioTest;

TEST_F(RadioTest, SkinGlyphPerCheckAndControlState) {
  auto* r = Make(10);
  ShowWithFocusElsewhere();
  ASSERT_TRUE(r->SkinData()->Skinned(true));
  // Placed by the current state's mask: 10 x 10 at the margin, centred down.
  EXPECT_EQ(r->CheckRect(), Rect(2, (r->Height() - 10) / 2, 12, (r->Height() - 10) / 2 + 10));
  EXPECT_TRUE(skintest::NearGlyphColour(GlyphPixel(r), radiotest::kUnchecked[0]));
  r->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_TRUE(skintest::NearGlyphColour(GlyphPixel(r), radiotest::kUnchecked[1]));
  SendMessageA(r->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_FALSE(r->Checked());  // the press alone checks nothing
  EXPECT_TRUE(skintest::NearGlyphColour(GlyphPixel(r), radiotest::kUnchecked[2]));
  SendMessageA(r->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(r->Checked());
  r->Perform(CM_MOUSELEAVE, 0, 0);
  r->SetReadOnly(true);  // never hot
  ShowWithFocusElsewhere();
  EXPECT_TRUE(skintest::NearGlyphColour(GlyphPixel(r), radiotest::kChecked[0]));
  r->SetReadOnly(false);
  r->SetFocus();
  EXPECT_TRUE(skintest::NearGlyphColour(GlyphPixel(r), radiotest::kChecked[1]));
}

TEST_F(RadioTest, ClickChecksAndTurnsTheSiblingsOff) {
  auto* a = Make(10, "A");
  auto* b = Make(40, "B");
  auto* c = Make(70, "C");
  a->SetChecked(true);
  EXPECT_EQ(changes.n, 1);
  form->Show();
  SetForegroundWindow(form->Handle());
  skintest::Pump();
  changes.n = 0;
  ASSERT_TRUE(wintest::ClickAt(b, 5, b->Height() / 2));
  EXPECT_TRUE(wintest::PumpUntil([&] { return b->Checked(); }));
  EXPECT_FALSE(a->Checked());
  EXPECT_FALSE(c->Checked());
  EXPECT_EQ(changes.n, 2);  // b on, a off
  // Clicking the checked one keeps it checked and changes nothing.
  ASSERT_TRUE(wintest::ClickAt(b, 5, b->Height() / 2));
  skintest::Pump();
  EXPECT_TRUE(b->Checked());
  EXPECT_EQ(changes.n, 2);
  c->SetFocus();
  PressSpace(c);
  EXPECT_TRUE(wintest::PumpUntil([&] { return c->Checked(); }));
  EXPECT_FALSE(b->Checked());
}

TEST_F(RadioTest, ReadOnlyOrRefusingStaysUnchecked) {
  auto* ro = Make(10, "Read-only");
  ro->SetReadOnly(true);
  auto* refusing = Make<radiotest::TRefusingRadio>(40, "Refusing");
  form->Show();
  SetForegroundWindow(form->Handle());
  skintest::Pump();
  for (TsRadioButton* r : {static_cast<TsRadioButton*>(ro), static_cast<TsRadioButton*>(refusing)}) {
    ASSERT_TRUE(wintest::ClickAt(r, 5, r->Height() / 2));
    skintest::Pump();
    EXPECT_FALSE(r->Checked()) << r->Caption();
  }
  ro->SetFocus();
  PressSpace(ro);
  skintest::Pump();
  EXPECT_FALSE(ro->Checked());
  EXPECT_EQ(changes.n, 0);
}

TEST_F(RadioTest, SetCheckWhileSkinned) {
  auto* r = Make(10);
  SendMessageA(r->Handle(), BM_SETCHECK, 1, 0);
  EXPECT_TRUE(r->Checked());
  EXPECT_EQ(SendMessageA(r->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);  // passed on
  SendMessageA(r->Handle(), BM_SETCHECK, 2, 0);
  EXPECT_TRUE(r->Checked());
  SendMessageA(r->Handle(), BM_SETCHECK, 0, 0);
  EXPECT_FALSE(r->Checked());
  EXPECT_EQ(changes.n, 2);
  // Skinned, the system's pushed look is never asked for.
  SendMessageA(r->Handle(), BM_SETSTATE, 1, 0);
  EXPECT_EQ(SendMessageA(r->Handle(), BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

// Class styles are per class: the refresh drops the redraw bits of the
// control's own class and leaves the system's BUTTON class alone.
TEST_F(RadioTest, RefreshLeavesTheSystemButtonClass) {
  auto* r = Make(10);
  HWND plain = CreateWindowExA(0, "BUTTON", "plain", WS_CHILD | BS_RADIOBUTTON, 0, 100, 60, 20,
                               form->Handle(), nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  const DWORD redraw = CS_HREDRAW | CS_VREDRAW;
  const DWORD before = GetClassLongA(plain, GCL_STYLE);
  SendMessageA(r->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinRefresh),
               reinterpret_cast<LPARAM>(manager));
  EXPECT_EQ(GetClassLongA(r->Handle(), GCL_STYLE) & redraw, 0u);
  EXPECT_EQ(GetClassLongA(plain, GCL_STYLE), before);
  DestroyWindow(plain);
}

TEST_F(RadioTest, AutoSizeAndWordWrapExclude) {
  auto* r = Make(10, "A caption");
  ASSERT_TRUE(r->AutoSize());
  EXPECT_GE(r->Height(), 10 + 2);
  r->SetWordWrap(true);  // turns AutoSize off
  EXPECT_FALSE(r->AutoSize());
  EXPECT_TRUE(r->WordWrap());
  r->SetAutoSize(true);
  r->Invalidate();  // sized to the caption: one line again
  EXPECT_FALSE(r->WordWrap());
}

TEST_F(RadioTest, NoLeaksOverCycles) {
  form->Show();
  wintest::ExpectStableOverCycles([&] {
    auto* r = Make(10, "Cycle");
    GlyphPixel(r);
    r->Perform(CM_MOUSEENTER, 0, 0);
    SendMessageA(r->Handle(), BM_SETCHECK, 1, 0);
    GlyphPixel(r);
    System::Free(r);
  });
}
