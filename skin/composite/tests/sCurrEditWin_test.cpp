// The numeric edits and the calculator on real windows: the calculator's
// form as its resource lays it out, the calculator driven through the edit
// by real key presses, the kept rules of the edit's keys (an operator opens
// the calculator, Escape restores the stored value without a beep, a
// read-only edit drops the operator), and the calculator's state carried
// over to the next drop-down.
#include "skin/composite/sCurrencyEditWin.h"

#include <gtest/gtest.h>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/Input.h"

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

}  // namespace numedit_win_test
