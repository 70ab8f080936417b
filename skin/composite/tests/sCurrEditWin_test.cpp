// The numeric edits and the calculator on real windows: the calculator's
// form as its resource lays it out, the calculator driven through the edit
// by real key presses, the kept rules of the edit's keys (an operator opens
// the calculator, Escape restores the stored value without a beep, a
// read-only edit drops the operator), the calculator's state carried over
// to the next drop-down, and the edit's message-sequence table.
#include "skin/composite/sCurrencyEditWin.h"

#include <gtest/gtest.h>

#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace numedit_win_test {

using namespace wintest;

class NumEditTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    skintest::ActestFormTest::SetUp();
    Sysutils::SetLocale(nullptr);
    form->SetBounds(100, 100, 300, 200);
    beeps = 0;
    Scurredit::BeepSound = [this] { ++beeps; };
  }
  void TearDown() override {
    Scurredit::BeepSound = [] { MessageBeep(0); };
    skintest::ActestFormTest::TearDown();
  }
  template <class T = TsCalcEdit>
  T* Make() {
    auto* e = System::Create<T>(form);
    e->SetParent(form);
    e->SetBounds(20, 30, 120, 21);
    return e;
  }
  void ShowFocused(TWinControl* e) {
    form->Show();
    MoveMouse(POINT{1, 1});
    skintest::Pump();
    SetForegroundWindow(form->Handle());
    e->SetFocus();
    skintest::Pump();
  }
  static bool Shown(TsCustomNumEdit* e) {
    TsCalcForm* c = e->CalcForm();
    return c && c->HandleAllocated() && IsWindowVisible(c->Handle());
  }
  int beeps = 0;
};

TEST_F(NumEditTest, CalculatorFormComesFromItsResource) {
  auto* f = Forms::Create<TsCalcForm>(nullptr);
  EXPECT_EQ(f->ClientWidth(), 214);
  EXPECT_EQ(f->ClientHeight(), 172);
  EXPECT_EQ(f->Tag(), -98);
  EXPECT_TRUE(f->KeyPreview());
  struct Place {
    int n;
    const char* caption;
    Integer left, top, width;
  } const places[] = {
      {1, "<-", 89, 29, 55},    {2, "C", 146, 29, 55},  {3, "MC", 5, 51, 31},
      {8, "sqrt", 170, 51, 31}, {9, "MR", 5, 73, 31},   {12, "6", 104, 73, 31},
      {20, "1/%", 170, 95, 31}, {22, "0", 38, 117, 31}, {26, "=", 170, 117, 31},
  };
  for (const Place& p : places) {
    TsSpeedButton* b = f->Buttons[size_t(p.n - 1)];
    ASSERT_NE(b, nullptr) << p.n;
    EXPECT_EQ(b->Caption(), p.caption) << p.n;
    EXPECT_EQ(b->Left(), p.left) << p.n;
    EXPECT_EQ(b->Top(), p.top) << p.n;
    EXPECT_EQ(b->Width(), p.width) << p.n;
    EXPECT_EQ(b->Height(), 20) << p.n;
    EXPECT_EQ(b->Parent(), f->FCalculatorPanel) << p.n;
  }
  EXPECT_FALSE(f->Buttons[19]->Visible());  // "1/%"
  EXPECT_EQ(f->Buttons[22]->Caption(), "\xB1");
  int keys = 0;
  for (TsSpeedButton* b : f->Buttons) keys += b ? 1 : 0;
  EXPECT_EQ(keys, 26);
  // Digits by their tags; the display follows the engine.
  f->Buttons[16]->Click();  // "2"
  f->Buttons[24]->Click();  // "+"
  f->Buttons[17]->Click();  // "3"
  f->Buttons[25]->Click();  // "="
  EXPECT_EQ(f->DisplayText(), "5");
  EXPECT_EQ(f->FDisplayPanel->Caption(), "5 ");
  f->Buttons[14]->Click();  // MS
  EXPECT_EQ(f->FCalcPanel->Caption(), "M");
  f->Buttons[2]->Click();  // MC
  EXPECT_EQ(f->FCalcPanel->Caption(), "");
  // The drop shadow is the calculator's class's alone.
  EXPECT_TRUE(GetClassLongPtrA(f->Handle(), GCL_STYLE) & CS_DROPSHADOW);
  EXPECT_FALSE(GetClassLongPtrA(form->Handle(), GCL_STYLE) & CS_DROPSHADOW);
  System::Free(f);
}

TEST_F(NumEditTest, CalculatorThroughTheEditByRealKeys) {
  TsCalcEdit* e = Make();
  int changes = 0;
  struct TCount : TObject {
    int* n;
    void Changed(TObject*) { ++*n; }
  } counter;
  counter.n = &changes;
  e->OnChange = System::MethodOf<&TCount::Changed>(&counter);
  ShowFocused(e);
  ASSERT_TRUE(TypeText("-"));
  skintest::Pump();
  ASSERT_TRUE(Shown(e));
  EXPECT_EQ(e->GetText(), "0");  // the operator did not enter the text
  // Below the edit.
  RECT r{}, er{};
  GetWindowRect(e->CalcForm()->Handle(), &r);
  GetWindowRect(e->Handle(), &er);
  EXPECT_EQ(r.top, er.bottom);
  // The "-" was the calculator's first key: 0 - 12 + 3.
  ASSERT_TRUE(TypeText("12+3="));
  skintest::Pump();
  EXPECT_FALSE(Shown(e));
  EXPECT_EQ(e->GetValue(), -9);
  EXPECT_EQ(e->GetText(), "-9");
  EXPECT_EQ(GetFocus(), e->Handle());
  // "C" starts afresh: 12 + 3.
  ASSERT_TRUE(TypeText("+"));
  skintest::Pump();
  ASSERT_TRUE(Shown(e));
  ASSERT_TRUE(TypeText("c12+3="));
  skintest::Pump();
  EXPECT_FALSE(Shown(e));
  EXPECT_EQ(e->GetValue(), 15);
  EXPECT_EQ(e->GetText(), "15");
  EXPECT_GE(changes, 2);
  EXPECT_EQ(beeps, 0);
  // The engine's state stays with the form; its display follows the edit.
  ASSERT_TRUE(TypeText("+"));
  skintest::Pump();
  ASSERT_TRUE(Shown(e));
  EXPECT_EQ(e->CalcForm()->DisplayText(), "15");
  ASSERT_TRUE(PressKey(VK_ESCAPE));  // "15": cleared
  skintest::Pump();
  EXPECT_EQ(e->CalcForm()->DisplayText(), "0");
  ASSERT_TRUE(PressKey(VK_ESCAPE));  // "0": closes and focuses the edit
  skintest::Pump();
  EXPECT_FALSE(Shown(e));
  EXPECT_EQ(GetFocus(), e->Handle());
}

TEST_F(NumEditTest, KeysKeptAsSpecified) {
  TsCalcEdit* e = Make();
  e->SetValue(7);
  ShowFocused(e);
  // Escape with the calculator hidden: the stored value again, no beep.
  ASSERT_TRUE(TypeText("3"));
  skintest::Pump();
  EXPECT_NE(e->TsCustomComboEdit::GetText(), "7");
  ASSERT_TRUE(PressKey(VK_ESCAPE));
  skintest::Pump();
  EXPECT_EQ(e->GetText(), "7");
  EXPECT_EQ(beeps, 0);
  // A letter is refused with a beep.
  ASSERT_TRUE(TypeText("x"));
  skintest::Pump();
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(e->GetText().find('x'), std::string::npos);
  // Read-only: the operator is dropped, nothing opens.
  e->SetReadOnly(true);
  ASSERT_TRUE(TypeText("*"));
  skintest::Pump();
  EXPECT_FALSE(Shown(e));
}

TEST_F(NumEditTest, CurrencyEditHasNoButtonButOpensTheCalculator) {
  auto* e = Make<TsCurrencyEdit>();
  EXPECT_EQ(e->Button()->Width(), 2);
  EXPECT_FALSE(GetWindowLongA(e->Handle(), GWL_STYLE) & ES_MULTILINE);
  ShowFocused(e);
  ASSERT_TRUE(TypeText("+"));
  skintest::Pump();
  EXPECT_TRUE(Shown(e));
  ASSERT_TRUE(PressKey(VK_ESCAPE));
  skintest::Pump();
  EXPECT_FALSE(Shown(e));
}

// A mask with words around the number: leaving the edit reads the number
// inside it, and with none to read (the mask's blanks alone) keeps the
// value; no message, and the focus goes where it was sent.
TEST_F(NumEditTest, LeavingAMaskedEditReadsTheNumberInsideTheMask) {
  for (bool currency : {false, true}) {
    SCOPED_TRACE(currency ? "currency edit" : "calculator edit");
    TsCustomNumEdit* e = currency ? static_cast<TsCustomNumEdit*>(Make<TsCurrencyEdit>()) : Make();
    auto* other = Make<TsCalcEdit>();
    other->SetTop(80);
    e->SetValue(7);
    e->SetEditMask("!99.99 EUR;1;_");
    ShowFocused(e);
    other->SetFocus();
    skintest::Pump();
    EXPECT_EQ(GetFocus(), other->Handle());
    EXPECT_EQ(e->GetValue(), 7);
    e->SetFocus();
    skintest::Pump();
    e->SetEditText("12.34 EUR");
    other->SetFocus();
    skintest::Pump();
    EXPECT_EQ(GetFocus(), other->Handle());
    EXPECT_DOUBLE_EQ(static_cast<double>(e->GetValue()), 12.34);
    System::Free(other);
    System::Free(e);
  }
}

TEST_F(NumEditTest, UnfocusedValueShowsThroughTheDisplayFormat) {
  TsCalcEdit* e = Make();
  e->SetValue(1234.5);
  EXPECT_EQ(e->GetText(), "1234.5");
  EXPECT_EQ(e->GetDisplayText(), "1 234.50");
  e->SetDisplayFormat("");
  EXPECT_EQ(e->GetDisplayText(), "1234.5");
  e->SetMinValue(0);
  e->SetMaxValue(100);
  EXPECT_EQ(e->GetValue(), 100);
  e->SetText(" 5");  // blanks never make the value the lower bound
  EXPECT_EQ(e->GetValue(), 5);
}

// A new value paints the edit's client once and not its frame, skinned or
// not, focused, under the mouse or neither; what it shows is what a picture
// built afresh shows, its frame in the state's colour of the test skin's
// EDIT border (a one-pixel ring per state).
TEST_F(NumEditTest, ANewValuePaintsTheClientOnly) {
  const unsigned ring[2] = {skintest::Px(200, 40, 40), skintest::Px(40, 200, 40)};
  struct Case {
    const char* name;
    bool skinned, focused, hot;
  } cases[] = {{"skinned", true, false, false},
               {"skinned, focused", true, true, false},
               {"skinned, under the mouse", true, false, true},
               {"not skinned", false, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* sink = System::Create<TButton>(form);
    sink->SetParent(form);
    sink->SetBounds(20, 100, 60, 24);
    TsCurrencyEdit* e = Make<TsCurrencyEdit>();
    e->SetDecimalPlaces(0);
    e->SetDisplayFormat("0");
    e->SetValue(12);
    manager->SetActive(k.skinned);
    ShowFocused(k.focused ? static_cast<TWinControl*>(e) : sink);
    if (k.focused) HideCaret(e->Handle());
    if (k.hot) e->Perform(CM_MOUSEENTER, 0, 0);
    ASSERT_EQ(e->SkinData()->Skinned(), k.skinned);
    const std::vector<unsigned> before = wintest::ReadWindow(e->Handle()).Px;
    wintest::MsgSeq seq;
    seq.OnlyMessages({WM_PAINT, WM_NCPAINT});
    seq.WatchControl(e, "edit");
    e->SetValue(987);
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    int paints = 0, frames = 0;
    for (const wintest::MsgRecord& r : seq.Got({"edit"})) (r.message == WM_PAINT ? paints : frames)++;
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(frames, 0);
    const std::vector<unsigned> shown = wintest::ReadWindow(e->Handle()).Px;
    e->SkinData()->BackgroundStale = true;
    RedrawWindow(e->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    EXPECT_TRUE(shown != before) << "the old text still shows";
    EXPECT_TRUE(shown == wintest::ReadWindow(e->Handle()).Px) << "not what a picture built afresh shows";
    if (k.skinned) {
      const size_t left = size_t(e->Height() / 2) * size_t(e->Width());
      EXPECT_EQ(shown[left], ring[k.focused || k.hot ? 1 : 0]);
    }
    System::Free(e);
    System::Free(sink);
    form->Hide();
  }
  manager->SetActive(true);
}

// A new value is a new text only: the button keeps its place and its
// picture (not built again for every value), and the edit with its button
// shows what pictures of both built afresh show.
TEST_F(NumEditTest, ANewValueKeepsTheButtonsPicture) {
  struct Case {
    const char* name;
    bool calc;  // the calculator edit's glyph button; else the currency edit's narrow one
  } cases[] = {{"calculator edit", true}, {"currency edit", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* sink = System::Create<TButton>(form);
    sink->SetParent(form);
    sink->SetBounds(20, 100, 60, 24);
    TsCustomNumEdit* e = k.calc ? static_cast<TsCustomNumEdit*>(Make()) : Make<TsCurrencyEdit>();
    e->SetDecimalPlaces(0);
    e->SetDisplayFormat("0");
    e->SetValue(12);
    ShowFocused(sink);
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    TsEditButton* b = e->Button();
    ASSERT_FALSE(b->SkinData()->BackgroundStale);
    const Integer width = b->Width(), left = b->Left();
    const std::vector<unsigned> before = wintest::ReadWindow(e->Handle()).Px;
    e->SetValue(987);
    EXPECT_FALSE(b->SkinData()->BackgroundStale) << "the button's picture is built again";
    EXPECT_EQ(b->Width(), width);
    EXPECT_EQ(b->Left(), left);
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const std::vector<unsigned> shown = wintest::ReadWindow(e->Handle()).Px;
    e->SkinData()->BackgroundStale = true;
    b->SkinData()->BackgroundStale = true;
    RedrawWindow(e->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    EXPECT_TRUE(shown != before) << "the old text still shows";
    EXPECT_TRUE(shown == wintest::ReadWindow(e->Handle()).Px) << "not what pictures built afresh show";
    System::Free(e);
    System::Free(sink);
    form->Hide();
  }
}

// A new edit's first frame builds its picture; the first paint of its
// client that follows copies that picture and does not build it again (a
// mark put into the picture between the two still shows), and what shows is
// what a picture built afresh shows.
TEST_F(NumEditTest, TheFirstPaintUsesThePictureTheFrameBuilt) {
  form->Show();
  skintest::Pump();
  auto* e = Make<TsCurrencyEdit>();
  e->SetValue(42);
  ASSERT_TRUE(e->SkinData()->Skinned());
  SendMessageA(e->Handle(), WM_NCPAINT, 1, 0);
  ASSERT_NE(e->SkinData()->CacheBitmap, nullptr);
  ASSERT_FALSE(e->SkinData()->BackgroundStale);
  const int x = 4, y = e->Height() / 2;
  const COLORREF mark = RGB(1, 254, 3);
  SetPixel(e->SkinData()->CacheBitmap->Canvas()->Handle(), x, y, mark);
  RedrawWindow(e->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  std::vector<unsigned> shown = wintest::ReadWindow(e->Handle()).Px;
  const size_t at = size_t(y) * size_t(e->Width()) + size_t(x);
  EXPECT_EQ(shown[at], skintest::Px(1, 254, 3)) << "the picture was built again";
  e->SkinData()->BackgroundStale = true;
  RedrawWindow(e->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  const std::vector<unsigned> fresh = wintest::ReadWindow(e->Handle()).Px;
  shown[at] = fresh[at];
  EXPECT_TRUE(shown == fresh) << "not what a picture built afresh shows";
}

}  // namespace numedit_win_test

// The calculator edit's message-sequence table, run by the shared loop of
// testing/skintest/CtlSeq.h: the combo edit's protocol, the calculator
// taking no part in it while it is not made. Another manager's commands
// reach the ancestor unchanged; the own manager's removal and refresh and
// the end of an update repaint the edit; the mouse entering makes it hot
// and repaints its frame, and goes no further (the parent is not told);
// focus changes tell the parent (EN_SETFOCUS,
// EN_KILLFOCUS) and repaint.
namespace numedit_seq_test {

using namespace Smessages;
using namespace skintest::ctlseq;

std::vector<skintest::CtlExpected> Skinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_NCPAINT, kS | kD | kB),
        AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_NCPAINT, kS | kD), CtlAny(WM_PAINT, kS | kD),
        CtlAny(WM_PAINT, kS | kD)}},
      {"end of an update (6)",
       {CtlCmd(accParentUpdated, kS), CtlAny(WM_NCPAINT, kS | kD), CtlAny(WM_PAINT, kS)}},
      {"repaint", {CtlAny(WM_PAINT, kS)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0x0, kP), CtlCmd(accMouseEnter, kS | kD), AncCmd(accMouseEnter),
        CtlAny(WM_NCPAINT, kS | kD)}},
      {"mouse leave",
       {Ctl(CM_MOUSELEAVE, 0x0, kP), CtlAny(WM_NCPAINT, kS | kD), Anc(CM_MOUSELEAVE, 0x0),
        Par(CM_MOUSELEAVE, 0x0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus",
       {CtlAny(WM_SETFOCUS, kS), AncAny(WM_SETFOCUS), ParAny(WM_COMMAND, kS), CtlAny(WM_PAINT, kS),
        AncAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        AncAny(WM_ERASEBKGND)}},
      {"focus lost",
       {CtlAny(WM_KILLFOCUS, kS), AncAny(WM_KILLFOCUS), ParAny(WM_COMMAND, kS), CtlAny(WM_PAINT, kS)}},
  };
}

// Without a skin the commands but the standard answers and the own
// manager's reach the ancestor; painting and erasing are the edit's own.
std::vector<skintest::CtlExpected> Unskinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_NCPAINT, kS | kD | kB),
        AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_NCPAINT, kS | kD), AncAny(WM_NCPAINT),
        CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND),
        CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0x0, kP), Anc(CM_MOUSEENTER, 0x0), Par(CM_MOUSEENTER, 0x0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0x0, kP), Anc(CM_MOUSELEAVE, 0x0), Par(CM_MOUSELEAVE, 0x0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus",
       {CtlAny(WM_SETFOCUS, kS), AncAny(WM_SETFOCUS), ParAny(WM_COMMAND, kS), CtlAny(WM_PAINT, kS),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"focus lost", {CtlAny(WM_KILLFOCUS, kS), AncAny(WM_KILLFOCUS), ParAny(WM_COMMAND, kS)}},
  };
}

using CalcEditSeq = skintest::CtlSeqTest;

TEST_F(CalcEditSeq, CalcEdit) {
  Both(skintest::MakeSeq<skintest::TSeqAncestor<TsCalcEdit>>, true, Skinned(), Unskinned());
}

}  // namespace numedit_seq_test
