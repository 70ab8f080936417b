// The calendars of the scenes "dateedit" and "monthcalendar" as a user
// meets them, read back from the screen under the test skins: the date
// edit's drop-down opened with the pointer shows every day of the month
// where its row lies and picks it with a click; the month calendar's week
// column, its header, today's cell and the weekend's days are readable
// against what is behind them. Expected colours come from make_test_skins.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "skin/composite/sMonthCalendar.h"
#include "skin/composite/sMonthCalendarWin.h"
#include "skin/composite/sPopupClndrWin.h"
#include "skin/composite/sTooleditWin.h"
#include "skin/core/sConst.h"
#include "testing/skinhost/LookRules.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace calendar_scenes_test {

// As 0xRRGGBB. FORMS: GLOBALINFO COLOR E0E0E0 and FONTCOLOR $00000010,
// PANEL COLOR $00406080. DARKFORMS and DARKPLAIN: GLOBALINFO COLOR
// DARK_FACE and FONTCOLOR DARK_TEXT, PANEL as FORMS's. BAREFORMS: ACTEST's
// globals and no PANEL section (the calendar takes the global colour).
struct TLook {
  const char* skin;
  unsigned face;    // the skin's global colour
  unsigned text;    // its global font colour
  unsigned behind;  // the calendar's background (0: the system's face)
};
constexpr TLook kLooks[] = {
    {"variants/FORMS", 0xE0E0E0, 0x100000, 0x806040},
    {"variants/DARKFORMS", 0x282430, 0xF0F0E6, 0x806040},
    {"variants/DARKPLAIN", 0x282430, 0xF0F0E6, 0x806040},
    {"variants/BAREFORMS", 0xE0E0E0, 0x100000, 0},
};

using wintest::Hex;

// The same colour but for rounding: each channel within 1.
bool Near(unsigned a, unsigned b) {
  for (int k = 0; k < 3; ++k)
    if (std::abs(int((a >> (8 * k)) & 0xFF) - int((b >> (8 * k)) & 0xFF)) > 1) return false;
  return true;
}

// v of a and 1 - v of b, per channel, rounded.
unsigned Mix(unsigned a, unsigned b, double v) {
  unsigned out = 0;
  for (int k = 0; k < 3; ++k) {
    const unsigned ca = (a >> (8 * k)) & 0xFF, cb = (b >> (8 * k)) & 0xFF;
    out |= unsigned(std::lround(v * ca + (1 - v) * cb)) << (8 * k);
  }
  return out;
}

using wintest::Settle;

// A screen rectangle as the user sees it.
struct Screen : wintest::ScreenPixels {
  using ScreenPixels::ScreenPixels;
  // Pixels of R (screen coordinates) reading at least Ratio against Back.
  int Ink(const RECT& r, unsigned back, double ratio) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += Lookrules::ContrastRatio(At(x, y), back) >= ratio;
    return n;
  }
  // The rows of R holding a pixel unlike Back: first and last, or -1.
  std::pair<int, int> InkRows(const RECT& r, unsigned back) const {
    int first = -1, last = -1;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (At(x, y) != back) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    return {first, last};
  }
};

struct Shown {
  Shown(const char* skin, const char* name) {
    manager = Skinhost::MakeManager(skin);
    if (!manager) return;
    scene = Skinhost::MakeScene(*Skinhost::FindScene(name), true, TRect(40, 40, 840, 640));
    Settle(400);
  }
  ~Shown() {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
};

// The grid's client area on the screen.
RECT GridOnScreen(TsCalendGrid* g) {
  RECT r{};
  GetClientRect(g->Handle(), &r);
  MapWindowPoints(g->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Where a cell of the day grid belongs: seven rows of a seventh of the
// height each, the columns sharing the width, the first row at the top.
RECT CellOnScreen(const RECT& grid, Integer cols, Integer col, Integer row) {
  const int w = (grid.right - grid.left) / cols, h = (grid.bottom - grid.top) / 7;
  return RECT{grid.left + col * w, grid.top + row * h, grid.left + (col + 1) * w, grid.top + (row + 1) * h};
}

Smonthcalendar::TacCell CellOf(TsMonthCalendar* c, Integer day) {
  const Integer o = Smonthcalendar::FirstDayOffset(Word(c->Year()), Word(c->Month()), c->FirstDay());
  return Smonthcalendar::CellOfDay(day, o, c->ShowWeeks());
}

unsigned Rgb(COLORREF c) {
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// What lies behind the calendar's cells: the PANEL colour, or without that
// section the system's face colour.
unsigned Behind(const TLook& look) {
  return look.behind ? look.behind : Rgb(GetSysColor(COLOR_BTNFACE));
}

// Every window under C, frame and all, lies in its parent's client.
void ExpectWindowsInsideParents(TWinControl* c) {
  RECT client{};
  GetClientRect(c->Handle(), &client);
  MapWindowPoints(c->Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
  for (Integer i = 0; i < c->ControlCount(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(c->Controls(i));
    if (!w || !w->HandleAllocated() || !IsWindowVisible(w->Handle())) continue;
    RECT r{};
    GetWindowRect(w->Handle(), &r);
    EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                r.bottom <= client.bottom)
        << w->ClassName().c_str() << " " << r.left << "," << r.top << "-" << r.right << "," << r.bottom
        << " beyond its parent's client " << client.left << "," << client.top << "-" << client.right << ","
        << client.bottom;
    ExpectWindowsInsideParents(w);
  }
}

// A cell's inside: its edges (the focus frame, the week column's line at
// its right) left out.
RECT Inside(RECT r, int right = 3) {
  return RECT{r.left + 3, r.top + 3, r.right - right, r.bottom - 3};
}

// The second date edit (14 December 2026) dropped down with the pointer on
// its button: the first and the last day of December show inside the
// opened calendar in the rows they belong to, and a click there picks them.
// The calendar, its frame included, fills the pop-up's client and no more;
// its title, line and day grid lie in its own client.
TEST(CalendarScenes, DateEditDropDownShowsAndPicksEveryRowOfTheMonth) {
  for (const TLook& look : {kLooks[0], kLooks[3]}) {
    SCOPED_TRACE(look.skin);
    Shown s(look.skin, "dateedit");
    ASSERT_NE(s.manager, nullptr);
    auto* e = dynamic_cast<TsDateEdit*>(s.scene.Form->FindComponent("DateEdit2"));
    ASSERT_NE(e, nullptr);
    const TDateTime dec14 = Sysutils::EncodeDate(2026, 12, 14);
    const Integer today = Integer(std::floor(Sysutils::Now()));
    for (Word day : {Word(1), Word(2), Word(31), Word(30)}) {
      if (Integer(Sysutils::EncodeDate(2026, 12, day)) == today) continue;  // drawn as today
      SCOPED_TRACE("day " + std::to_string(day));
      e->SetDate(dec14);
      SetForegroundWindow(s.scene.Form->Handle());
      e->SetFocus();
      Settle(100);
      TControl* b = e->Button();
      ASSERT_TRUE(wintest::ClickAt(b, b->Width() / 2, b->Height() / 2));
      ASSERT_TRUE(wintest::PumpUntil([&] { return e->GetDroppedDown(); }));
      Settle(300);
      TsPopupCalendar* cal = e->Calendar();
      ASSERT_NE(cal, nullptr);
      TsMonthCalendar* mc = cal->sMonthCalendar1;
      ASSERT_EQ(mc->Month(), 12);
      const Integer cols = mc->Grid()->ColCount();
      const Smonthcalendar::TacCell c = CellOf(mc, day);
      const RECT cell = CellOnScreen(GridOnScreen(mc->Grid()), cols, c.Col, c.Row);
      RECT popup{};
      GetWindowRect(cal->Handle(), &popup);
      ExpectWindowsInsideParents(cal);
      EXPECT_TRUE(cell.left >= popup.left && cell.right <= popup.right && cell.top >= popup.top &&
                  cell.bottom <= popup.bottom)
          << "cell " << cell.left << "," << cell.top << " popup " << popup.left << "," << popup.top << "-"
          << popup.right << "," << popup.bottom;
      const Screen px(popup);
      EXPECT_GT(px.Ink(cell, Behind(look), 3.0), 6) << "no day reads on " << Hex(Behind(look));
      ASSERT_TRUE(wintest::Click(POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}));
      ASSERT_TRUE(wintest::PumpUntil([&] { return !e->GetDroppedDown(); }));
      EXPECT_EQ(e->GetDate(), Sysutils::EncodeDate(2026, 12, day)) << Sysutils::DateToStr(e->GetDate());
      Settle(100);
    }
  }
  EXPECT_EQ(Sconst::sPopupCalendar, nullptr);
}

// The second calendar of the scene (week numbers and the today button),
// under each look skin: today's day reads on its fill (the weekend red
// mixed 0.3 into the skin's global colour, the system's face colour on an
// unskinned calendar); in December 2026 the week
// numbers of rows 1 to 5 read at 3:1 on the calendar's background and row
// 6, which holds no day, shows none; the week column's title is as tall as
// the day names and stays inside its cell.
TEST(CalendarScenes, MonthCalendarWeekColumnAndTodayRead) {
  for (const TLook& look : kLooks) {
    SCOPED_TRACE(look.skin);
    Shown s(look.skin, "monthcalendar");
    ASSERT_NE(s.manager, nullptr);
    auto* mc = dynamic_cast<TsMonthCalendar*>(s.scene.Form->FindComponent("MonthCalendar2"));
    ASSERT_NE(mc, nullptr);
    ASSERT_TRUE(mc->ShowWeeks());
    const unsigned behind = Behind(look);
    const Integer cols = mc->Grid()->ColCount();

    // Today, where the calendar starts.
    {
      Word y = 0, m = 0, d = 0;
      Sysutils::DecodeDate(std::floor(Sysutils::Now()), y, m, d);
      ASSERT_EQ(mc->Month(), m);
      const Smonthcalendar::TacCell c = CellOf(mc, d);
      const RECT cell = CellOnScreen(GridOnScreen(mc->Grid()), cols, c.Col, c.Row);
      const unsigned fill = Mix(0xFF0000, look.behind ? look.face : Behind(look), 0.3);
      const Screen px(cell);
      int filled = 0;
      for (int yy = cell.top; yy < cell.bottom; ++yy)
        for (int xx = cell.left; xx < cell.right; ++xx) filled += Near(px.At(xx, yy), fill);
      EXPECT_GT(filled, 40) << "today's fill " << Hex(fill) << " not found";
      EXPECT_GT(px.Ink(Inside(cell), fill, 3.0), 8) << "today's day does not read on " << Hex(fill);
    }

    mc->SetCalendarDate(Sysutils::EncodeDate(2026, 12, 14));
    Settle(300);
    const RECT grid = GridOnScreen(mc->Grid());
    const Screen px(grid);
    for (Integer row = 1; row <= 6; ++row) {
      SCOPED_TRACE("week row " + std::to_string(row));
      const RECT cell = CellOnScreen(grid, cols, 0, row);
      EXPECT_EQ(Hex(px.At(cell.left + 1, cell.top + 1)), Hex(behind));
      const RECT in = Inside(cell, 4);
      if (row <= 5)
        EXPECT_GT(px.Ink(in, behind, 3.0), 6) << "no week number reads at 3:1 on " << Hex(behind);
      else
        EXPECT_EQ(px.Ink(in, behind, 1.25), 0) << "a week number on a row without days";
    }
    // The title against the day names beside it (weekday "Mo", not the red
    // weekend one): nearly as tall (a column of an eighth of the width has
    // no room for the whole font), inside its row and clear of the column's
    // line, and readable.
    const RECT title = CellOnScreen(grid, cols, 0, 0), name = CellOnScreen(grid, cols, 2, 0);
    const RECT inTitle{title.left, title.top, title.right - 2, title.bottom};
    const auto t = px.InkRows(inTitle, behind);
    const auto n = px.InkRows(name, behind);
    ASSERT_GE(t.first, 0);
    ASSERT_GE(n.first, 0);
    EXPECT_GE(t.second - t.first + 1, n.second - n.first - 1) << "the title's ink squeezed";
    EXPECT_GT(t.first, title.top);
    EXPECT_LT(t.second, title.bottom - 1);
    for (int y = title.top; y < title.bottom; ++y)
      EXPECT_EQ(Hex(px.At(title.right - 2, y)), Hex(behind))
          << "the title runs into the line, row " << y - title.top;
    EXPECT_GT(px.Ink(inTitle, behind, 3.0), 6);
  }
}

// The weekend's days and its day name in December 2026 (Sundays 6, 13, 20,
// 27) under each look skin, for the default red and a yellow set by the
// user: a colour that reads at 3:1 on the calendar's background is painted
// as set, one that does not is painted in a shade that reads; either way
// the calendar keeps the colour it was given.
TEST(CalendarScenes, MonthCalendarWeekendDaysRead) {
  const Integer today = Integer(std::floor(Sysutils::Now()));
  for (const TLook& look : kLooks) {
    SCOPED_TRACE(look.skin);
    Shown s(look.skin, "monthcalendar");
    ASSERT_NE(s.manager, nullptr);
    auto* mc = dynamic_cast<TsMonthCalendar*>(s.scene.Form->FindComponent("MonthCalendar2"));
    ASSERT_NE(mc, nullptr);
    const unsigned behind = Behind(look);
    for (const unsigned colour : {0xFF0000u, 0xFFFF00u}) {
      SCOPED_TRACE("weekend colour " + Hex(colour));
      const TColor set = TColor(((colour & 0xFF) << 16) | (colour & 0xFF00) | (colour >> 16));
      mc->SetWeekendColor(set);
      mc->SetCalendarDate(Sysutils::EncodeDate(2026, 12, 14));
      mc->Invalidate();
      Settle(300);
      EXPECT_EQ(mc->WeekendColor(), set);
      const bool readable = Lookrules::ContrastRatio(colour, behind) >= 3.0;
      const Integer cols = mc->Grid()->ColCount();
      const RECT grid = GridOnScreen(mc->Grid());
      const Screen px(grid);
      const Integer col = CellOf(mc, 6).Col;
      for (Integer row = 0; row <= 4; ++row) {
        const Word day = Word(row == 0 ? 0 : 6 + 7 * (row - 1));
        if (day && Integer(Sysutils::EncodeDate(2026, 12, day)) == today) continue;  // drawn as today
        SCOPED_TRACE(day ? "day " + std::to_string(day) : std::string("day name"));
        const RECT in = Inside(CellOnScreen(grid, cols, col, day ? CellOf(mc, day).Row : 0));
        EXPECT_GT(px.Ink(in, behind, 3.0), 6) << "does not read on " << Hex(behind);
        int exact = 0;
        for (int y = in.top; y < in.bottom; ++y)
          for (int x = in.left; x < in.right; ++x) exact += Near(px.At(x, y), colour);
        if (readable)
          EXPECT_GT(exact, 6) << "a readable colour not painted as set";
        else
          EXPECT_EQ(exact, 0) << "painted in a colour that does not read";
      }
    }
  }
}

// Under the skin without text colours (NOTEXTFORMS: PANEL's NOTEXT_PANEL
// behind the calendars, on which black does not read) each weekday's day and
// day name of December 2026 reads at 3:1 on it: in both calendars of
// "monthcalendar", in the one of "formfile" and in the date edit's
// drop-down opened with the pointer. The weekend, today and the selected
// day (the 14th) have rules of their own.
TEST(CalendarScenes, DaysAndNamesReadWithoutTextColours) {
  constexpr unsigned kBehind = 0x1E5032;  // NOTEXT_PANEL (30, 80, 50)
  const Integer today = Integer(std::floor(Sysutils::Now()));
  auto judge = [&](TsMonthCalendar* mc) {
    const Integer cols = mc->Grid()->ColCount();
    const Integer w = mc->ShowWeeks() ? 1 : 0;
    const RECT grid = GridOnScreen(mc->Grid());
    const Screen px(grid);
    const Integer sat = CellOf(mc, 5).Col, sun = CellOf(mc, 6).Col;
    for (Integer col = w; col < cols; ++col) {
      if (col == sat || col == sun) continue;
      const RECT cell = CellOnScreen(grid, cols, col, 0);
      EXPECT_EQ(Hex(px.At(cell.left + 1, cell.top + 1)), Hex(kBehind)) << "day name column " << col;
      EXPECT_GT(px.Ink(Inside(cell), kBehind, 3.0), 6) << "day name of column " << col;
    }
    for (Word day = 1; day <= 31; ++day) {
      const Smonthcalendar::TacCell c = CellOf(mc, day);
      if (c.Col == sat || c.Col == sun || day == 14 || Integer(Sysutils::EncodeDate(2026, 12, day)) == today)
        continue;
      EXPECT_GT(px.Ink(Inside(CellOnScreen(grid, cols, c.Col, c.Row)), kBehind, 3.0), 6) << "day " << day;
    }
  };
  const TDateTime dec14 = Sysutils::EncodeDate(2026, 12, 14);
  for (const auto& [scene, names] : std::vector<std::pair<const char*, std::vector<const char*>>>{
           {"monthcalendar", {"MonthCalendar1", "MonthCalendar2"}}, {"formfile", {"MonthCalendar"}}}) {
    Shown s("variants/NOTEXTFORMS", scene);
    ASSERT_NE(s.manager, nullptr);
    for (const char* name : names) {
      SCOPED_TRACE(std::string(scene) + " " + name);
      auto* mc = dynamic_cast<TsMonthCalendar*>(s.scene.Form->FindComponent(name));
      ASSERT_NE(mc, nullptr);
      mc->SetCalendarDate(dec14);
      mc->Invalidate();
      Settle(300);
      judge(mc);
    }
  }
  Shown s("variants/NOTEXTFORMS", "dateedit");
  ASSERT_NE(s.manager, nullptr);
  auto* e = dynamic_cast<TsDateEdit*>(s.scene.Form->FindComponent("DateEdit2"));
  ASSERT_NE(e, nullptr);
  e->SetDate(dec14);
  SetForegroundWindow(s.scene.Form->Handle());
  e->SetFocus();
  Settle(100);
  TControl* b = e->Button();
  ASSERT_TRUE(wintest::ClickAt(b, b->Width() / 2, b->Height() / 2));
  ASSERT_TRUE(wintest::PumpUntil([&] { return e->GetDroppedDown(); }));
  Settle(300);
  ASSERT_NE(e->Calendar(), nullptr);
  SCOPED_TRACE("the date edit's drop-down");
  judge(e->Calendar()->sMonthCalendar1);
  wintest::PressKey(VK_ESCAPE);
  wintest::PumpUntil([&] { return !e->GetDroppedDown(); }, 2000);
}

}  // namespace calendar_scenes_test
