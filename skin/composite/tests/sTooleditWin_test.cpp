// The date edit and its popup calendar on real windows, the clock stopped
// on Monday 14 December 2026, the locale day-month-year: real keys (Up on
// an empty edit, "t", "+", Alt+Down, Enter and Escape in the dropped
// calendar), completion on exit, the bounds, one date popup in the program,
// the popup below the edit or above it at the desktop's bottom, the popup
// never activating (a message sequence), the form read from its resource,
// and leaks over many drop-downs.
#include "skin/composite/sTooleditWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "skin/composite/sDateUtils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"

namespace dateedit_win_test {

class StoppedDate : public Sysutils::Clock {
 public:
  explicit StoppedDate(TDateTime now) : now_(now) {}
  TDateTime Now() override { return now_; }
  uint32_t TickCount() override { return ::GetTickCount(); }
  void Sleep(uint32_t ms) override { ::Sleep(ms); }

 private:
  TDateTime now_;
};

class DayMonthYear : public Sysutils::Locale {
 public:
  Sysutils::TFormatSettings FormatSettings() const override {
    Sysutils::TFormatSettings f;
    f.ShortDateFormat = "dd/MM/yyyy";
    f.DateSeparator = '/';
    return f;
  }
};

TDateTime D(int y, int m, int d) {
  return Sysutils::EncodeDate(y, m, d);
}

struct TAccept : TObject {
  bool veto = false;
  TDateTime replace = 0;
  int calls = 0;
  void Accept(TObject*, TDateTime& d, bool& ok) {
    ++calls;
    if (replace != 0) d = replace;
    ok = !veto;
  }
};

class DateEditTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    Sysutils::SetClock(std::make_shared<StoppedDate>(D(2026, 12, 14) + 0.5));
    Sysutils::SetLocale(std::make_shared<DayMonthYear>());
    skintest::ActestFormTest::SetUp();
    form->SetBounds(100, 100, 360, 240);
    sink = System::Create<TButton>(form);
    sink->SetParent(form);
    sink->SetBounds(250, 150, 60, 24);
  }
  void TearDown() override {
    skintest::ActestFormTest::TearDown();
    EXPECT_EQ(Sconst::sPopupCalendar, nullptr);
    Sysutils::SetClock(nullptr);
    Sysutils::SetLocale(nullptr);
  }
  TsDateEdit* Make(Integer top = 20) {
    auto* e = System::Create<TsDateEdit>(form);
    e->SetParent(form);
    e->SetBounds(20, top, 120, 21);
    return e;
  }
  void Show() {
    form->Show();
    wintest::MoveMouse(POINT{1, 1});
    skintest::Pump();
    sink->SetFocus();
    skintest::Pump();
  }
  void FocusOn(TWinControl* c) {
    c->SetFocus();
    skintest::Pump();
  }
  TButton* sink = nullptr;
};

}  // namespace dateedit_win_test

using dateedit_win_test::D;
using dateedit_win_test::DateEditTest;
using dateedit_win_test::TAccept;

TEST_F(DateEditTest, MaskFormatAndTextFollowTheLocale) {
  auto* e = Make();
  EXPECT_EQ(e->GetDateFormat(), "DD/MM/YYYY");
  EXPECT_EQ(e->EditMask(), "!99/99/9999;1; ");
  e->SetDate(D(2026, 3, 5));
  EXPECT_EQ(e->GetText(), "05/03/2026");
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2026, 3, 5));
  e->SetDate(0);
  EXPECT_DOUBLE_EQ(e->GetDate(), 0);
  e->SetYearDigits(dyTwo);
  EXPECT_EQ(e->EditMask(), "!99/99/99;1; ");
  e->SetDate(D(2026, 3, 5));
  EXPECT_EQ(e->GetText(), "05/03/26");
}

// Up on an empty edit gives tomorrow, Down the day before; "t" today; "+"
// is dropped.
TEST_F(DateEditTest, KeysStepTheDateAndSetToday) {
  auto* e = Make();
  Show();
  FocusOn(e);
  ASSERT_TRUE(wintest::PressKey(VK_UP));
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2026, 12, 15));
  ASSERT_TRUE(wintest::PressKey(VK_DOWN));
  ASSERT_TRUE(wintest::PressKey(VK_DOWN));
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2026, 12, 13));
  ASSERT_TRUE(wintest::TypeText("t"));
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2026, 12, 14));
  const AnsiString before = e->GetText();
  ASSERT_TRUE(wintest::TypeText("+"));
  EXPECT_EQ(e->GetText(), before);
}

// Alt+Down drops the calendar below the edit on the edit's date; keys go to
// the calendar; Enter accepts; Escape closes without a change.
TEST_F(DateEditTest, AltDownDropsEnterAcceptsEscapeCloses) {
  auto* e = Make();
  e->SetDate(D(2026, 12, 10));
  Show();
  FocusOn(e);
  ASSERT_TRUE(wintest::PressKey(VK_DOWN, {VK_MENU}));
  TsPopupCalendar* cal = e->Calendar();
  ASSERT_NE(cal, nullptr);
  EXPECT_TRUE(cal->Visible());
  EXPECT_EQ(Sconst::sPopupCalendar, cal);
  EXPECT_DOUBLE_EQ(cal->sMonthCalendar1->CalendarDate(), D(2026, 12, 10));
  RECT er{}, pr{};
  GetWindowRect(e->Handle(), &er);
  GetWindowRect(cal->Handle(), &pr);
  EXPECT_EQ(pr.top, er.bottom);
  EXPECT_EQ(GetForegroundWindow(), form->Handle());
  ASSERT_TRUE(wintest::PressKey(VK_RIGHT));
  ASSERT_TRUE(wintest::PressKey(VK_RIGHT));
  EXPECT_DOUBLE_EQ(cal->sMonthCalendar1->CalendarDate(), D(2026, 12, 12));
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2026, 12, 10));
  ASSERT_TRUE(wintest::PressKey(VK_RETURN));
  EXPECT_FALSE(cal->Visible());
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2026, 12, 12));
  EXPECT_EQ(Sconst::sPopupCalendar, nullptr);

  ASSERT_TRUE(wintest::PressKey(VK_DOWN, {VK_MENU}));
  EXPECT_TRUE(cal->Visible());
  ASSERT_TRUE(wintest::PressKey(VK_NEXT));
  ASSERT_TRUE(wintest::PressKey(VK_ESCAPE));
  EXPECT_FALSE(cal->Visible());
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2026, 12, 12));
  EXPECT_EQ(Sconst::sPopupCalendar, nullptr);
}

// A click into the dropped calendar is answered MA_NOACTIVATE and leaves the
// edit's form active; releasing on a day accepts it.
TEST_F(DateEditTest, ThePopupNeverActivates) {
  auto* e = Make();
  e->SetDate(D(2026, 12, 10));
  Show();
  FocusOn(e);
  e->DoClick();
  skintest::Pump();
  TsPopupCalendar* cal = e->Calendar();
  ASSERT_TRUE(cal && cal->Visible());
  TsCalendGrid* g = cal->sMonthCalendar1->Grid();
  wintest::MsgSeq seq;
  seq.OnlyMessages({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_NCACTIVATE});
  seq.WatchWindow(cal->Handle(), "popup");
  seq.WatchWindow(g->Handle(), "grid");
  seq.WatchWindow(form->Handle(), "form");
  // 17 December 2026: Thursday of row 3 with Sunday first (en-US default).
  const Integer o = Smonthcalendar::FirstDayOffset(2026, 12, cal->sMonthCalendar1->FirstDay());
  const Smonthcalendar::TacCell c = Smonthcalendar::CellOfDay(17, o, false);
  const TRect r = g->CellRect(c.Col, c.Row);
  ASSERT_TRUE(wintest::ClickAt(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  skintest::Pump();
  // The grid answers the press itself: nothing is activated, neither the
  // popup nor (again) the form.
  const wintest::MsgEntry want[] = {{WM_MOUSEACTIVATE, wintest::sent, 0, 0, "grid"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(want, "a click into the popup"));
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2026, 12, 17));
  EXPECT_FALSE(cal->Visible());
  EXPECT_EQ(SendMessageA(g->Handle(), WM_MOUSEACTIVATE, WPARAM(form->Handle()),
                         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
  EXPECT_EQ(SendMessageA(cal->Handle(), WM_MOUSEACTIVATE, WPARAM(form->Handle()),
                         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
}

// The second edit's drop-down closes the first one's.
TEST_F(DateEditTest, OneDatePopupAtATime) {
  auto* a = Make(20);
  auto* b = Make(60);
  Show();
  FocusOn(a);
  a->DoClick();
  skintest::Pump();
  ASSERT_TRUE(a->Calendar() && a->Calendar()->Visible());
  FocusOn(b);
  b->DoClick();
  skintest::Pump();
  ASSERT_TRUE(b->Calendar() && b->Calendar()->Visible());
  EXPECT_FALSE(a->Calendar()->Visible());
  EXPECT_EQ(Sconst::sPopupCalendar, b->Calendar());
  // The edit freed while dropped down: nothing names its calendar.
  System::Free(b);
  skintest::Pump();
  EXPECT_EQ(Sconst::sPopupCalendar, nullptr);
}

// At the desktop's bottom the calendar opens above the edit.
TEST_F(DateEditTest, DropsAboveAtTheDesktopBottom) {
  const Integer deskBottom = Forms::Screen->DesktopHeight();
  form->SetBounds(100, deskBottom - 120, 300, 100);
  auto* e = Make(20);
  Show();
  FocusOn(e);
  e->DoClick();
  skintest::Pump();
  TsPopupCalendar* cal = e->Calendar();
  ASSERT_TRUE(cal && cal->Visible());
  RECT er{}, pr{};
  GetWindowRect(e->Handle(), &er);
  GetWindowRect(cal->Handle(), &pr);
  EXPECT_EQ(pr.bottom, er.top);
  e->PopupWindowClose();
}

// Bounds: a day past MaxDate keeps the calendar open and the edit as it
// was; OnAcceptDate may veto or change; MinDate fills an empty edit;
// SetMaxDate(0) takes the bound away and keeps the date.
TEST_F(DateEditTest, BoundsAndAcceptance) {
  auto* e = Make();
  e->SetMinDate(D(2026, 12, 3));
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2026, 12, 3));
  e->SetMaxDate(D(2026, 12, 20));
  e->SetDate(D(2026, 12, 10));
  Show();
  FocusOn(e);
  e->DoClick();
  skintest::Pump();
  TsPopupCalendar* cal = e->Calendar();
  ASSERT_TRUE(cal && cal->Visible());
  cal->sMonthCalendar1->SetCalendarDate(D(2026, 12, 25));
  cal->CalendarClick();
  EXPECT_TRUE(cal->Visible());
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2026, 12, 10));

  TAccept acc;
  e->OnAcceptDate = System::MethodOf<&TAccept::Accept>(&acc);
  acc.veto = true;
  cal->sMonthCalendar1->SetCalendarDate(D(2026, 12, 11));
  cal->CalendarClick();
  EXPECT_TRUE(cal->Visible());
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2026, 12, 10));
  acc.veto = false;
  acc.replace = D(2026, 12, 19);
  cal->CalendarClick();
  EXPECT_FALSE(cal->Visible());
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2026, 12, 19));
  EXPECT_EQ(acc.calls, 2);

  e->SetMaxDate(0);
  EXPECT_DOUBLE_EQ(e->MaxDate(), 0);
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2026, 12, 19));
}

// On exit a blank year takes this year, two year digits this century.
TEST_F(DateEditTest, CheckOnExitCompletesTheYear) {
  auto* e = Make();
  e->SetCheckOnExit(true);
  Show();
  FocusOn(e);
  e->SelectAll();
  ASSERT_TRUE(wintest::TypeText("0503"));
  FocusOn(sink);
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2026, 3, 5));
  FocusOn(e);
  e->SelectAll();
  ASSERT_TRUE(wintest::TypeText("070899"));
  FocusOn(sink);
  EXPECT_DOUBLE_EQ(e->GetDate(), D(2099, 8, 7));
}

TEST_F(DateEditTest, CalendarHintsAreCutToFour) {
  auto* e = Make();
  TStringList* six = new TStringList();
  for (const char* s : {"a", "b", "c", "d", "e", "f"}) six->Add(s);
  e->SetCalendarHints(six);
  System::Free(six);
  EXPECT_EQ(e->CalendarHints()->Count(), 4);
}

TEST_F(DateEditTest, DropDownsLeaveNoWindowsOrGdiObjects) {
  Show();
  wintest::ExpectStableOverCycles(
      [&] {
        auto* e = Make();
        FocusOn(e);
        e->DoClick();
        skintest::Pump();
        e->PopupWindowClose();
        skintest::Pump();
        FocusOn(sink);
        System::Free(e);
        skintest::Pump();
      },
      100);
}

// Skin changes with the calendar dropped: the calendar follows them (its
// colour is the skin's again) and nothing piles up.
TEST_F(DateEditTest, SkinChangesWithADroppedCalendar) {
  auto* e = Make();
  Show();
  FocusOn(e);
  e->DoClick();
  skintest::Pump();
  TsPopupCalendar* cal = e->Calendar();
  ASSERT_TRUE(cal && cal->Visible());
  wintest::ExpectStableOverCycles(
      [&] {
        manager->SetActive(false);
        skintest::Pump();
        manager->SetActive(true);
        skintest::Pump();
      },
      25);
  EXPECT_TRUE(cal->sMonthCalendar1->SkinData()->Skinned());
  e->PopupWindowClose();
  skintest::Pump();
}

// The date edit's message-sequence table, run by the shared loop of
// testing/skintest/CtlSeq.h: the masked edit's protocol with the button
// (a child without a window) and the date edit's own steps on the own
// manager's commands (format and mask again, nothing sent).
namespace dateeditseq_test {

using namespace Smessages;
using namespace skintest::ctlseq;

// The repaint the own commands end with: the date edit set its text
// again (an empty one here) after the combo edit's own repaint.
std::vector<wintest::MsgEntry> TextRepaint() {
  return {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)};
}

std::vector<skintest::CtlExpected> Skinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       Seq({{CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_NCPAINT, kS | kD | kB),
             AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)},
            TextRepaint()})},
      {"own manager's refresh (3)", Seq({{CtlCmd(accSkinRefresh, kS), CtlAny(WM_NCPAINT, kS | kD),
                                          CtlAny(WM_PAINT, kS | kD), CtlAny(WM_PAINT, kS | kD)},
                                         {CtlAny(WM_PAINT, kS)}})},
      {"end of an update (6)",
       {CtlCmd(accParentUpdated, kS), CtlAny(WM_NCPAINT, kS | kD), CtlAny(WM_PAINT, kS)}},
      {"repaint", {CtlAny(WM_PAINT, kS)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlCmd(accMouseEnter, kS | kD), AncCmd(accMouseEnter),
        CtlAny(WM_NCPAINT, kS | kD), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave",
       {Ctl(CM_MOUSELEAVE, 0, kP), CtlAny(WM_NCPAINT, kS | kD), Anc(CM_MOUSELEAVE, 0),
        Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0), ParAny(WM_COMMAND, kS), CtlAny(WM_PAINT, kS),
        AncAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        AncAny(WM_ERASEBKGND)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0), ParAny(WM_COMMAND, kS), CtlAny(WM_PAINT, kS)}},
  };
}

std::vector<skintest::CtlExpected> Unskinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       Seq({{CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_NCPAINT, kS | kD | kB),
             AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)},
            TextRepaint()})},
      {"own manager's refresh (3)",
       Seq({{CtlCmd(accSkinRefresh, kS), CtlAny(WM_NCPAINT, kS | kD), AncAny(WM_NCPAINT),
             CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND),
             CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)},
            TextRepaint()})},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0), ParAny(WM_COMMAND, kS), CtlAny(WM_PAINT, kS),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0), ParAny(WM_COMMAND, kS)}},
  };
}

class DateEditSeqTest : public skintest::CtlSeqTest {};

}  // namespace dateeditseq_test

using dateeditseq_test::DateEditSeqTest;

TEST_F(DateEditSeqTest, Table) {
  Both(skintest::MakeSeq<skintest::TSeqAncestor<TsDateEdit>>, true, dateeditseq_test::Skinned(),
       dateeditseq_test::Unskinned(), nullptr, Rect(20, 20, 140, 41));
}
