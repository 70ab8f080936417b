// The month calendar on real windows under the ACTEST skin, with the clock
// stopped on Monday 14 December 2026 and weeks starting on Monday: today's
// rounded highlight (kept when selected), the selection fill, the weekend
// colour, the week column's line, faded days past the maximum, all read back
// as pixels against colours worked out from the skin's own values; keys
// across month ends and by page; the today button's caption with and
// without the system's text; leaks over many cycles.
#include "skin/composite/sMonthCalendarWin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

namespace monthcalendar_win_test {

// The system's ticks and sleeps, a stopped date.
class StoppedDate : public Sysutils::Clock {
 public:
  explicit StoppedDate(TDateTime now) : now_(now) {}
  TDateTime Now() override { return now_; }
  uint32_t TickCount() override { return ::GetTickCount(); }
  void Sleep(uint32_t ms) override { ::Sleep(ms); }

 private:
  TDateTime now_;
};

Smonthcalendar::TacWeekLocale MondayIso() {
  return {'0', '2'};
}

unsigned Px(TColor c) {
  const unsigned v = unsigned(Graphics::ColorToRGB(c));
  return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

int Diff(unsigned a, unsigned b) {
  int d = 0;
  for (int s : {0, 8, 16}) d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
  return d;
}

unsigned Dark(unsigned c) {
  return std::min({c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF});
}

class CalendarTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    Sysutils::SetClock(std::make_shared<StoppedDate>(Sysutils::EncodeDate(2026, 12, 14) + 0.5));
    Smonthcalendar::SetWeekLocaleSource(MondayIso);
    skintest::ActestFormTest::SetUp();
    ASSERT_TRUE(manager->Active());
    form->SetBounds(50, 50, 420, 320);
  }
  void TearDown() override {
    skintest::ActestFormTest::TearDown();
    Sysutils::SetClock(nullptr);
    Smonthcalendar::Initialization();
  }
  TsMonthCalendar* Make(Integer left = 10) {
    auto* c = System::Create<TsMonthCalendar>(form);
    c->SetParent(form);
    c->SetBounds(left, 10, 178, 139);
    c->SetStartOfWeek(dowMonday);
    return c;
  }
  void Show() {
    form->Show();
    wintest::MoveMouse(POINT{1, 1});
    skintest::Pump();
  }
  // The grid as it shows on the screen.
  std::unique_ptr<wintest::DibPixels> Grab(TsCalendGrid* g) {
    RedrawWindow(g->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    skintest::Pump();
    auto dib = std::make_unique<wintest::DibPixels>(g->Width(), g->Height());
    const HDC dc = GetDC(g->Handle());
    BitBlt(dib->DC(), 0, 0, g->Width(), g->Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(g->Handle(), dc);
    return dib;
  }
  static int Count(const wintest::DibPixels& p, TRect r, const std::function<bool(unsigned)>& pass) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += pass(p.At(x, y)) ? 1 : 0;
    return n;
  }
  // The cell of day d of the calendar's month.
  static TRect DayRect(TsMonthCalendar* c, Integer d) {
    const Integer o = Smonthcalendar::FirstDayOffset(Word(c->Year()), Word(c->Month()), c->FirstDay());
    const Smonthcalendar::TacCell cell = Smonthcalendar::CellOfDay(d, o, c->ShowWeeks());
    return c->Grid()->CellRect(cell.Col, cell.Row);
  }
};

}  // namespace monthcalendar_win_test

using monthcalendar_win_test::CalendarTest;
using monthcalendar_win_test::Dark;
using monthcalendar_win_test::Diff;
using monthcalendar_win_test::Px;

// Today's cell: a rounded patch of the weekend colour mixed 0.3 into the
// skin's global colour, its corners left; kept (no selection fill) when
// today is the selected day. Another selected day: the skin's highlight.
TEST_F(CalendarTest, TodayHighlightAndSelectionReadBack) {
  auto* c = Make();
  Show();
  ASSERT_EQ(c->Day(), 14);
  const unsigned today =
      Px(Sgraphutils::MixColors(Graphics::ColorToRGB(c->WeekendColor()), manager->GetGlobalColor(), 0.3));
  const unsigned highlight = Px(manager->GetHighLightColor(true));
  auto within2 = [](unsigned want) { return [want](unsigned px) { return Diff(px, want) <= 2; }; };

  auto p = Grab(c->Grid());
  TRect t = DayRect(c, 14);
  const int cellArea = t.Width() * t.Height();
  EXPECT_GT(Count(*p, t, within2(today)), cellArea / 3) << "today selected keeps its patch";
  EXPECT_EQ(Count(*p, t, within2(highlight)), 0) << "and gets no selection fill";
  // The rounded corner: the top-left pixel stays the background.
  EXPECT_GT(Diff(p->At(t.Left + 1, t.Top), today), 2);

  c->SetDay(10);
  p = Grab(c->Grid());
  const TRect s = DayRect(c, 10);
  EXPECT_GT(Count(*p, s, within2(highlight)), (s.Width() - 5) * (s.Height() - 5) / 2);
  EXPECT_GT(Count(*p, DayRect(c, 14), within2(today)), cellArea / 3);
  EXPECT_EQ(Count(*p, DayRect(c, 11), within2(highlight)), 0);
}

// Sunday's column (the last with Monday first) writes in the weekend
// colour, its day name too; Saturday's does not. The week column, when
// shown, never does, and has its separator line in the mixed grey.
TEST_F(CalendarTest, WeekendColourAndWeekColumn) {
  auto* c = Make();
  // Yellow: it reads on the skin's brown PANEL face, so it is drawn as set
  // (red would not, and is drawn readable instead).
  c->SetWeekendColor(TColor(0x00FFFF));
  c->SetDay(1);
  Show();
  auto weekend = [](unsigned px) {
    return ((px >> 16) & 0xFF) > 180 && ((px >> 8) & 0xFF) > 180 && (px & 0xFF) < 90;
  };
  auto p = Grab(c->Grid());
  EXPECT_GT(Count(*p, DayRect(c, 13), weekend), 3);             // a Sunday
  EXPECT_EQ(Count(*p, DayRect(c, 12), weekend), 0);             // a Saturday
  EXPECT_GT(Count(*p, c->Grid()->CellRect(6, 0), weekend), 3);  // "Sun"
  EXPECT_EQ(Count(*p, c->Grid()->CellRect(5, 0), weekend), 0);  // "Sat"

  c->SetShowWeeks(true);
  c->SetWeekends(TDaysOfWeek{dowSunday});
  p = Grab(c->Grid());
  const unsigned line =
      Px(Sgraphutils::MixColors(manager->GetGlobalFontColor(), manager->GetGlobalColor(), 0.3));
  for (int row = 1; row <= 5; ++row) {
    const TRect w = c->Grid()->CellRect(0, row);
    EXPECT_EQ(Count(*p, TRect{w.Right - 1, w.Top, w.Right, w.Bottom},
                    [&](unsigned px) { return Diff(px, line) <= 2; }),
              w.Height())
        << "row " << row;
    EXPECT_EQ(Count(*p, w, weekend), 0) << "row " << row;
  }
  EXPECT_GT(Count(*p, DayRect(c, 13), weekend), 3);
}

// Days past the maximum are drawn faded (lighter than the others) but can
// still be selected.
TEST_F(CalendarTest, DaysPastTheMaximumAreFadedButSelectable) {
  auto* c = Make();
  c->SetDay(2);
  Show();
  c->SetMaxDate(Sysutils::EncodeDate(2026, 12, 20));
  auto p = Grab(c->Grid());
  auto darkest = [&](TRect r) {
    unsigned d = 255;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) d = std::min(d, Dark(p->At(x, y)));
    return d;
  };
  EXPECT_LT(darkest(DayRect(c, 16)), 80u);
  EXPECT_GT(darkest(DayRect(c, 23)), darkest(DayRect(c, 16)) + 60);
  c->SetDay(23);
  EXPECT_EQ(c->Day(), 23);
}

// Keys in the grid: arrows cross month ends, Page Up/Down step a month, with
// Ctrl a year; "t" comes back to today.
TEST_F(CalendarTest, KeysStepDaysMonthsAndYears) {
  auto* c = Make();
  Show();
  c->Grid()->SetFocus();
  skintest::Pump();
  c->SetCalendarDate(Sysutils::EncodeDate(2026, 12, 31));
  ASSERT_TRUE(wintest::PressKey(VK_RIGHT));
  EXPECT_DOUBLE_EQ(c->CalendarDate(), Sysutils::EncodeDate(2027, 1, 1));
  ASSERT_TRUE(wintest::PressKey(VK_LEFT));
  EXPECT_DOUBLE_EQ(c->CalendarDate(), Sysutils::EncodeDate(2026, 12, 31));
  ASSERT_TRUE(wintest::PressKey(VK_NEXT));
  EXPECT_DOUBLE_EQ(c->CalendarDate(), Sysutils::EncodeDate(2027, 1, 31));
  ASSERT_TRUE(wintest::PressKey(VK_NEXT));
  EXPECT_DOUBLE_EQ(c->CalendarDate(), Sysutils::EncodeDate(2027, 2, 28));
  ASSERT_TRUE(wintest::PressKey(VK_PRIOR, {VK_CONTROL}));
  EXPECT_DOUBLE_EQ(c->CalendarDate(), Sysutils::EncodeDate(2026, 2, 28));
  ASSERT_TRUE(wintest::PressKey(VK_UP));
  EXPECT_DOUBLE_EQ(c->CalendarDate(), Sysutils::EncodeDate(2026, 2, 21));
  ASSERT_TRUE(wintest::TypeText("t"));
  EXPECT_DOUBLE_EQ(c->CalendarDate(), Sysutils::EncodeDate(2026, 12, 14));
  EXPECT_EQ(c->TitleBar()->Caption(), "December 2026");
}

// Start-up leaves the system's "Today:" alone (no library mapped for a
// program that shows no calendar); the first calendar reads it, once.
TEST_F(CalendarTest, TheSystemTodayIsReadByTheFirstCalendar) {
  Smonthcalendar::Finalization();
  Smonthcalendar::Initialization();
  Smonthcalendar::SetWeekLocaleSource(monthcalendar_win_test::MondayIso);
  EXPECT_FALSE(Smonthcalendar::s_TodayRead);
  EXPECT_EQ(Smonthcalendar::s_Today, "");
  EXPECT_EQ(Make()->TodayBtn()->Caption(), "Today: December 14, 2026");
  EXPECT_TRUE(Smonthcalendar::s_TodayRead);
  EXPECT_EQ(Smonthcalendar::s_Today, "Today:");
}

// The today button reads the system's "Today:" and the date; with the
// system's text withheld, the fixed text with two blanks.
TEST_F(CalendarTest, TodayButtonCaptionWithAndWithoutTheSystemText) {
  auto* c = Make();
  ASSERT_EQ(Smonthcalendar::s_Today, "Today:");
  EXPECT_EQ(c->TodayBtn()->Caption(), "Today: December 14, 2026");
  const AnsiString kept = Smonthcalendar::s_Today;
  Smonthcalendar::s_Today.clear();
  auto* d = Make(200);
  Smonthcalendar::s_Today = kept;
  EXPECT_EQ(d->TodayBtn()->Caption(), "Today:  December 14, 2026");
  d->SetShowTodayBtn(true);
  d->SetCalendarDate(Sysutils::EncodeDate(2020, 1, 1));
  Show();
  d->TodayClick(d->TodayBtn());
  EXPECT_DOUBLE_EQ(d->CalendarDate(), Sysutils::EncodeDate(2026, 12, 14));
}

// The year menu picks a year and month; 29 February into a year without it
// becomes the 28th.
TEST_F(CalendarTest, YearMenuSetsYearAndMonth) {
  auto* c = Make();
  c->SetCalendarDate(Sysutils::EncodeDate(2024, 2, 29));
  c->MakePopup();
  TMenuItem* direct = c->YearMenu()->Items()->Items(5);  // "  2020"
  ASSERT_EQ(direct->Caption(), "  2020");
  EXPECT_EQ(direct->Tag(), 2020);
  c->MenuClick(direct->Items(1));
  EXPECT_DOUBLE_EQ(c->CalendarDate(), Sysutils::EncodeDate(2020, 2, 29));
  TMenuItem* group = c->YearMenu()->Items()->Items(18);
  EXPECT_EQ(group->Caption(), "2060..2069");
  c->MenuClick(group->Items(3)->Items(1));  // 2063, February
  EXPECT_DOUBLE_EQ(c->CalendarDate(), Sysutils::EncodeDate(2063, 2, 28));
}

TEST_F(CalendarTest, CreateAndFreeLeavesNoWindowsOrGdiObjects) {
  Show();
  wintest::ExpectStableOverCycles(
      [&] {
        auto* c = Make();
        c->SetShowWeeks(true);
        c->SetShowTodayBtn(true);
        skintest::Pump();
        System::Free(c);
        skintest::Pump();
      },
      100);
}

// The calendar's message-sequence table, run by the shared loop of
// testing/skintest/CtlSeq.h: it is a container panel of the protocol, so it
// answers as the panel does; its own manager's removal and refresh bring
// the calendar up to date and repaint its grid (a child, not watched).
namespace monthcalendarseq_test {

using namespace Smessages;
using namespace skintest::ctlseq;

// A child's question for the background under it (34), passed on to the
// class library, and the colour asked after it (21).
std::vector<wintest::MsgEntry> ChildAsks() {
  return {CtlCmd(accQueryBGInfo, kS | kD), DefCmd(accQueryBGInfo), CtlCmd(accQueryBGColor, kP | kD),
          DefCmd(accQueryBGColor)};
}

// The grid asks once for its cells and once for the strip right of them.
std::vector<wintest::MsgEntry> GridPaints() {
  return Seq({ChildAsks(), ChildAsks()});
}

// The same answered by the skinned calendar while it paints.
std::vector<wintest::MsgEntry> GridPaintsSkinned() {
  return {CtlCmd(accQueryBGInfo, kS | kD | kB), CtlCmd(accQueryBGInfo, kS | kD | kB)};
}

std::vector<wintest::MsgEntry> PanelPaint(unsigned paintFlags) {
  return {CtlAny(WM_PAINT, paintFlags), CtlAny(WM_NCPAINT, kS | kD | kB), DefAny(WM_NCPAINT),
          CtlAny(WM_ERASEBKGND, kS | kD | kB)};
}

std::vector<skintest::CtlExpected> Skinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS)}},
      // The grid repaints inside the command; the calendar is unskinned by
      // then and hands the questions on.
      {"own manager's removal (2)", Seq({{CtlCmd(accSkinUnloaded, kS)},
                                         GridPaints(),
                                         {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB)}})},
      // The children come back: the grid, the title bar's and spacer's
      // questions whether the background changes (10), is textured (19).
      {"own manager's refresh (3)",
       Seq({{CtlCmd(accSkinRefresh, kS)},
            PanelPaint(kS | kD),
            GridPaintsSkinned(),
            {CtlCmd(accQueryStale, kS | kD), CtlCmd(accQueryStale, kS | kD), CtlCmd(accQueryStale, kS | kD),
             CtlCmd(accQueryTextured, kS | kD), CtlCmd(accQueryBGInfo, kS | kD),
             CtlCmd(accQueryBGInfo, kS | kD), CtlCmd(accQueryBGInfo, kS | kD)}})},
      {"end of an update (6)",
       Seq({{CtlCmd(accParentUpdated, kS)}, PanelPaint(kS | kD), GridPaintsSkinned()})},
      {"repaint", Seq({{CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB)}, GridPaintsSkinned()})},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlCmd(accMouseEnter, kS | kD), DefCmd(accMouseEnter),
        Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Def(WM_SETFOCUS, 0)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Def(WM_KILLFOCUS, 0)}},
  };
}

std::vector<skintest::CtlExpected> Unskinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS)}},
      {"own manager's removal (2)", Seq({{CtlCmd(accSkinUnloaded, kS)},
                                         GridPaints(),
                                         {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB)}})},
      {"own manager's refresh (3)", Seq({{CtlCmd(accSkinRefresh, kS)}, PanelPaint(kS | kD), GridPaints()})},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), DefCmd(accParentUpdated)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Def(WM_SETFOCUS, 0)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Def(WM_KILLFOCUS, 0)}},
  };
}

class MonthCalendarSeqTest : public skintest::CtlSeqTest {};

}  // namespace monthcalendarseq_test

using monthcalendarseq_test::MonthCalendarSeqTest;

TEST_F(MonthCalendarSeqTest, Table) {
  Both(skintest::MakeSeq<skintest::TSeqDefault<TsMonthCalendar>>, true, monthcalendarseq_test::Skinned(),
       monthcalendarseq_test::Unskinned(), nullptr, Rect(20, 20, 198, 159));
}
