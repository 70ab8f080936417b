// The spin edits and the time picker on real windows: the protocol's
// message sequences of the pair and the edits, the repeat of a held button
// on the virtual clock, refused keys beeped at and swallowed, the decimal
// edit's typed text, the time picker driven by real keys against its
// native model, and a disabled edit showing its buttons in its own cache.
#include "skin/controls/sSpinEditWin.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/ControlsVariant.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/FadeClock.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/Input.h"

// A namespace of its own: the test files are compiled in batches.
namespace spinedit_win_test {

using namespace Smessages;
using namespace skintest::ctlseq;
using Sspinedit::TacTimeModel;

// Beeps counted for a test.
class BeepCount {
 public:
  BeepCount() {
    Sysutils::SetBeepHandler([this] { ++count; });
  }
  ~BeepCount() { Sysutils::SetBeepHandler(nullptr); }
  int count = 0;
};

// The virtual times of the clicks a spin edit got.
struct TClickTimes {
  void Clicked(TObject*) { times.push_back(*now); }
  std::vector<Cardinal> times;
  const Cardinal* now = nullptr;
};

// A shown form under ACTEST with the focus on an edit of the test's making.
class SpinTest : public skintest::ControlsFormTest {
 protected:
  void SetUp() override { Load("ACTEST"); }
  template <class T>
  T* Make(Integer top = 30) {
    auto* e = System::Create<T>(form);
    e->SetParent(form);
    e->SetBounds(20, top, 120, 24);
    return e;
  }
  void ShowAndFocus(TWinControl* c) {
    form->Show();
    skintest::Pump();
    SetForegroundWindow(form->Handle());
    c->SetFocus();
    skintest::Pump();
  }
};

TEST_F(SpinTest, PairTakesTheEditsRightEdgeAndItsManager) {
  auto* e = Make<TsSpinEdit>();
  e->HandleNeeded();
  TsSpinButton* pair = e->Button();
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->OwnerEdit(), e);
  EXPECT_EQ(pair->Left(), e->Width() - pair->Width() - 4);
  EXPECT_EQ(pair->Height(), e->Height() - 4);
  EXPECT_EQ(pair->UpButton()->Height(), pair->Height() / 2);
  EXPECT_EQ(pair->DownButton()->Top(), pair->UpButton()->Height());
  // A pair made for another owner takes nothing from it.
  auto* lone = System::Create<TsSpinButton>(form);
  EXPECT_EQ(lone->OwnerEdit(), nullptr);
  lone->Loaded();
  EXPECT_EQ(lone->UpButton()->SkinData()->ManagerStored(), false);
}

// Skinned and disabled, the edit shows its buttons in its own cache: the
// pair hides; unskinned the buttons themselves are disabled.
TEST_F(SpinTest, DisabledEditHidesItsPairOnlyWhileSkinned) {
  auto* e = Make<TsSpinEdit>();
  form->Show();
  skintest::Pump();
  TsSpinButton* pair = e->Button();
  EXPECT_TRUE(pair->Visible());
  e->SetEnabled(false);
  EXPECT_FALSE(pair->Visible());
  EXPECT_FALSE(pair->Enabled());
  e->SetEnabled(true);
  EXPECT_TRUE(pair->Visible());
  manager->SetActive(false);
  skintest::Pump();
  e->SetEnabled(false);
  EXPECT_TRUE(pair->Visible());
  EXPECT_FALSE(pair->UpButton()->Enabled());
  EXPECT_FALSE(pair->DownButton()->Enabled());
}

// On the CONTROLS_MORE variant: SPEEDBUTTON_SMALL is COLOR (170, 220, 90)
// with a 2-pixel border image whose normal state is (100, 20, 60).
class SpinSmallButtonTest : public SpinTest {
 protected:
  void SetUp() override { Load("variants/CONTROLS_MORE"); }
};

// Disabled (no fade), the edit's cache holds both buttons in their section.
TEST_F(SpinSmallButtonTest, DisabledEditsCacheHoldsItsButtons) {
  constexpr unsigned kSmall = skintest::Px(170, 220, 90), kSmallBorder = skintest::Px(100, 20, 60);
  auto* e = Make<TsSpinEdit>();
  e->SetDisabledKind(TsDisabledKind());
  form->Show();
  skintest::Pump();
  TsSpinButton* pair = e->Button();
  ASSERT_EQ(pair->UpButton()->SkinData()->SkinSection(), "SPEEDBUTTON_SMALL");
  e->SetEnabled(false);
  skintest::Redraw(e->Handle());
  ASSERT_FALSE(pair->Visible());
  ASSERT_NE(e->SkinData()->CacheBitmap, nullptr);
  const HDC dc = e->SkinData()->CacheBitmap->Canvas()->Handle();
  auto at = [dc](int x, int y) {
    const COLORREF c = GetPixel(dc, x, y);
    return skintest::Px(GetRValue(c), GetGValue(c), GetBValue(c));
  };
  const int frame = (e->Width() - e->ClientWidth()) / 2;
  for (Sspinedit::TsTimerSpeedButton* b : {pair->UpButton(), pair->DownButton()}) {
    SCOPED_TRACE(b == pair->UpButton() ? "up" : "down");
    const int x = frame + pair->Left() + b->Left(), y = frame + pair->Top() + b->Top();
    EXPECT_EQ(at(x, y + b->Height() / 2), kSmallBorder);
    EXPECT_EQ(at(x + b->Width() - 1, y + b->Height() / 2), kSmallBorder);
    EXPECT_EQ(at(x + 2, y + 2), kSmall);
  }
}

TEST_F(SpinTest, HeldButtonRepeatsOnTheVirtualClockThenClicksOnRelease) {
  skintest::TManualFadeClock clock;
  clock.Install();
  auto* e = Make<TsSpinEdit>();
  Cardinal now = 0;
  TClickTimes got;
  got.now = &now;
  const std::vector<Cardinal>& clicks = got.times;
  e->OnUpClick = System::MethodOf<&TClickTimes::Clicked>(&got);
  ShowAndFocus(e);
  Sspinedit::TsTimerSpeedButton* up = e->Button()->UpButton();
  const POINT at = wintest::ScreenOf(up, up->Width() / 2, up->Height() / 2);
  ASSERT_TRUE(wintest::MoveMouse(at));
  ASSERT_TRUE(wintest::input_detail::Send({wintest::input_detail::Mouse(MOUSEEVENTF_LEFTDOWN, at)}));
  ASSERT_TRUE(skintest::PumpUntil([&] { return up->RepeatTimer() && up->RepeatTimer()->Running(); }));
  // Held for 750 ms of virtual time: each tick comes after the interval
  // the timer has at that moment.
  while (now + up->RepeatTimer()->Interval() <= 750) {
    now += up->RepeatTimer()->Interval();
    clock.Advance();
  }
  EXPECT_EQ(clicks, (std::vector<Cardinal>{400, 500, 600, 700}));
  now = 750;
  ASSERT_TRUE(wintest::input_detail::Send({wintest::input_detail::Mouse(MOUSEEVENTF_LEFTUP, at)}));
  ASSERT_TRUE(skintest::PumpUntil([&] { return clicks.size() == 5; }));
  EXPECT_EQ(clicks.back(), 750u);
  EXPECT_FALSE(up->RepeatTimer()->Running());
  System::Free(e);
  clock.ExpectReleased();
}

TEST_F(SpinTest, ShortPressClicksOnceAndStepsTheValue) {
  auto* e = Make<TsSpinEdit>();
  e->SetMaxValue(3);
  e->SetValue(2);
  ShowAndFocus(e);
  Sspinedit::TsTimerSpeedButton* up = e->Button()->UpButton();
  ASSERT_TRUE(wintest::ClickAt(up, up->Width() / 2, up->Height() / 2));
  ASSERT_TRUE(skintest::PumpUntil([&] { return e->Value() == 3; }));
  // At the upper limit a further click keeps it.
  ASSERT_TRUE(wintest::ClickAt(up, up->Width() / 2, up->Height() / 2));
  skintest::Pump();
  EXPECT_EQ(e->Text(), "3");
}

TEST_F(SpinTest, RefusedKeysAreBeepedAtAndSwallowed) {
  BeepCount beeps;
  auto* e = Make<TsSpinEdit>();
  e->SetMinValue(1);
  e->SetText("12");
  ShowAndFocus(e);
  e->SetSelStart(2);
  e->SetSelLength(0);
  ASSERT_TRUE(wintest::TypeText("a"));
  EXPECT_EQ(e->Text(), "12");
  EXPECT_EQ(beeps.count, 1);
  ASSERT_TRUE(wintest::TypeText("3"));
  EXPECT_EQ(e->Text(), "123");
  EXPECT_EQ(beeps.count, 1);
  // "-" in front with a lower limit above 0: beeped at and still typed;
  // leaving the edit clamps the value.
  e->SetSelStart(0);
  e->SetSelLength(0);
  ASSERT_TRUE(wintest::TypeText("-"));
  EXPECT_EQ(e->Text(), "-123");
  EXPECT_EQ(beeps.count, 2);
  e->Perform(CM_EXIT, 0, 0);
  EXPECT_EQ(e->Text(), "1");
  // Read-only: a step beeps and changes nothing.
  e->SetReadOnly(true);
  e->UpClick(e);
  EXPECT_EQ(beeps.count, 3);
  EXPECT_EQ(e->Text(), "1");
}

TEST_F(SpinTest, WheelNotchesStepAndSaturate) {
  auto* e = Make<TsSpinEdit>();
  e->SetIncrement(1000);
  e->SetValue(2147483000);
  e->HandleNeeded();
  auto wheel = [&](int delta) { e->Perform(CM_MOUSEWHEEL, WPARAM(DWORD(Word(SmallInt(delta))) << 16), 0); };
  wheel(60);
  EXPECT_EQ(e->Value(), 2147483000);
  wheel(120);
  EXPECT_EQ(e->Value(), 2147483647);
  wheel(-240);
  EXPECT_EQ(e->Value(), 2147481647);
}

TEST_F(SpinTest, DecimalEditConvertsTypedTextWithoutRaising) {
  auto* e = Make<TsDecimalSpinEdit>();
  e->SetValue(1.5);
  EXPECT_EQ(e->Text(), "1.50");
  ShowAndFocus(e);
  e->SelectAll();
  ASSERT_TRUE(wintest::TypeText("2.2"));
  EXPECT_DOUBLE_EQ(double(e->Value()), 2.2);
  EXPECT_FALSE(e->TextEditing());
  // A lone "+" is no number: the value stays, the flag is clear.
  e->SelectAll();
  ASSERT_TRUE(wintest::TypeText("+"));
  EXPECT_EQ(e->Text(), "+");
  EXPECT_DOUBLE_EQ(double(e->Value()), 2.2);
  EXPECT_FALSE(e->TextEditing());
  e->Perform(CM_EXIT, 0, 0);
  EXPECT_EQ(e->Text(), "2.20");
  // The step saturates at the type's range.
  e->SetIncrement(std::numeric_limits<Extended>::max());
  e->SetValue(std::numeric_limits<Extended>::max());
  e->UpClick(e);
  EXPECT_EQ(e->Value(), std::numeric_limits<Extended>::max());
  // No places: the separator is refused.
  e->SetDecimalPlaces(0);
  char k = '.';
  EXPECT_FALSE(e->IsValidChar(k));
}

// Real keys into the picker and the same keys into its native model give
// the same text, caret and selection after every key.
TEST_F(SpinTest, TimePickerKeysEqualTheModel) {
  auto* p = Make<TsTimePicker>();
  p->SetValue(Sysutils::EncodeTime(12, 34, 56, 0));
  ShowAndFocus(p);
  p->SetPos(1, true);
  TacTimeModel m;
  m.Text = p->Text();
  m.Caret = 1;
  m.SelStart = 0;
  m.SelLength = 1;
  struct Key {
    const char* what;
    WORD vk;
    char ch;  // the character it types, 0 for none
  };
  const Key keys[] = {{"0", '0', '0'},
                      {"right", VK_RIGHT, 0},
                      {"up", VK_UP, 0},
                      {"backspace", VK_BACK, '\b'},
                      {"9", '9', '9'},
                      {"down", VK_DOWN, 0},
                      {"left", VK_LEFT, 0},
                      {"delete", VK_DELETE, 0},
                      {"3 on the hour", '3', '3'},
                      {"end", VK_END, 0},
                      {"home", VK_HOME, 0}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(wintest::PressKey(k.vk));
    Word vk = k.vk;
    bool beep = false;
    Sspinedit::TimeKeyDown(m, vk, false, beep);
    if (k.ch && vk) {
      char c = k.ch;
      Sspinedit::TimeKeyPress(m, c, nullptr);
    }
    EXPECT_EQ(std::string(p->Text()), m.Text);
    EXPECT_EQ(p->Caret(), m.Caret);
    EXPECT_EQ(p->SelStart(), m.SelStart);
    EXPECT_EQ(p->SelLength(), m.SelLength);
  }
}

// Typed over the whole text, a key is checked again on the first hour
// digit: "7" is refused there (one beep), "0" goes in.
TEST_F(SpinTest, TimePickerTypesOverTheWholeTextFromTheFirstDigit) {
  BeepCount beeps;
  auto* p = Make<TsTimePicker>();
  p->SetValue(Sysutils::EncodeTime(12, 34, 56, 0));
  ShowAndFocus(p);
  p->SetPos(5, true);
  p->SelectAll();
  ASSERT_TRUE(wintest::TypeText("7"));
  EXPECT_EQ(std::string(p->Text()), "12:34:56");
  EXPECT_EQ(p->Caret(), 2);
  EXPECT_EQ(beeps.count, 1);
  p->SetPos(5, true);
  p->SelectAll();
  ASSERT_TRUE(wintest::TypeText("0"));
  EXPECT_EQ(std::string(p->Text()), "02:34:56");
  EXPECT_EQ(p->Caret(), 2);
  EXPECT_EQ(beeps.count, 1);
}

TEST_F(SpinTest, TimePickerStepsByWheelAndSkipsPastedText) {
  BeepCount beeps;
  auto* p = Make<TsTimePicker>();
  p->SetDoBeep(true);
  p->SetValue(Sysutils::EncodeTime(23, 59, 59, 0));
  p->HandleNeeded();
  p->SetSelStart(7);
  p->SetSelLength(0);
  p->Perform(CM_MOUSEWHEEL, WPARAM(DWORD(Word(SmallInt(30))) << 16), 0);
  EXPECT_EQ(p->Text(), "00:00:00");
  p->SetText("1x:00:00");
  p->UpClick(p);
  EXPECT_EQ(p->Text(), "1x:00:00");
  EXPECT_EQ(p->GetValue(), 0);
  p->SetReadOnly(true);
  p->UpClick(p);
  EXPECT_EQ(beeps.count, 1);
  p->SetReadOnly(false);
  p->SetText("12:34:56");
  p->SetShowSeconds(false);
  EXPECT_EQ(p->Text(), "12:34");
}

// The protocol of the spin edit: the edit's; while it is not active its
// cache holds its buttons, which ask the pair for their background and the
// pair asks the edit for its colour (21), once a button. Its pair, made by
// itself (not a spin edit's), has no manager: every command but the
// standard answers and the swallowed end of an update goes to the class
// library; focus repaints the focused button.
std::vector<skintest::CtlExpected> SpinSkinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB),
        AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_PAINT, kS), CtlAny(WM_NCPAINT, kS | kD | kB),
        CtlCmd(accQueryBGColor, kP | kD | kB), CtlCmd(accQueryBGColor, kP | kD | kB),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"end of an update (6)",
       {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated), CtlAny(WM_PAINT, kS | kD),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND), CtlAny(WM_NCPAINT, kS | kD)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlCmd(accMouseEnter, kS | kD), AncCmd(accMouseEnter),
        CtlAny(WM_NCPAINT, kS | kD), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave",
       {Ctl(CM_MOUSELEAVE, 0, kP), CtlAny(WM_NCPAINT, kS | kD), CtlCmd(accQueryBGColor, kP | kD),
        CtlCmd(accQueryBGColor, kP | kD), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0), ParAny(WM_COMMAND, kS), CtlAny(WM_PAINT, kS),
        AncAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0), ParAny(WM_COMMAND, kS), CtlAny(WM_PAINT, kS | kD),
        CtlAny(WM_NCPAINT, kS | kD | kB), CtlCmd(accQueryBGColor, kP | kD | kB),
        CtlCmd(accQueryBGColor, kP | kD | kB), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
  };
}
std::vector<skintest::CtlExpected> SpinUnskinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB),
        AncAny(WM_NCPAINT)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB),
        AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated)}},
      {"repaint",
       {CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0), ParAny(WM_COMMAND, kS)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0), ParAny(WM_COMMAND, kS)}},
  };
}
std::vector<skintest::CtlExpected> LonePair() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"own manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS)}},
      {"repaint",
       {CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
  };
}

using SpinSeqTest = skintest::CtlSeqTest;

TEST_F(SpinSeqTest, SpinEdit) {
  Both(skintest::MakeSeq<skintest::TSeqAncestor<TsSpinEdit>>, true, SpinSkinned(), SpinUnskinned());
}

TEST_F(SpinSeqTest, LoneSpinButton) {
  Both(skintest::MakeSeq<skintest::TSeqAncestor<TsSpinButton>>, true, LonePair(), LonePair(), nullptr,
       Rect(20, 20, 38, 42));
}

}  // namespace spinedit_win_test
