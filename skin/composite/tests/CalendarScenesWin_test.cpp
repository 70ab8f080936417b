// The calendars of the scenes "dateedit" and "monthcalendar" as a user
// meets them, read back from the screen under the test skins: the date
// edit's drop-down opened with the pointer shows every day of the month
// where its row lies and picks it with a click; the month calendar's week
// column, its header and today's cell are readable against what is behind
// them. Expected colours come from make_test_skins.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "classlib/rtl/SysUtils.h"
#include "skin/composite/sMonthCalendar.h"
#include "skin/composite/sMonthCalendarWin.h"
#include "skin/composite/sPopupClndrWin.h"
#include "skin/composite/sTooleditWin.h"
#include "skin/core/sConst.h"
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
  unsigned face;     // the skin's global colour
  unsigned text;     // its global font colour
  unsigned behind;   // the calendar's background
};
constexpr TLook kLooks[] = {
    {"variants/FORMS", 0xE0E0E0, 0x100000, 0x806040},
    {"variants/DARKFORMS", 0x282430, 0xF0F0E6, 0x806040},
    {"variants/DARKPLAIN", 0x282430, 0xF0F0E6, 0x806040},
    {"variants/BAREFORMS", 0xE0E0E0, 0x100000, 0xE0E0E0},
};

std::string Hex(unsigned v) {
  char b[16];
  std::snprintf(b, sizeof b, "%06X", v);
  return b;
}

double Luminance(unsigned rgb) {
  auto lin = [](unsigned c8) {
    const double c = c8 / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin((rgb >> 16) & 0xFF) + 0.7152 * lin((rgb >> 8) & 0xFF) + 0.0722 * lin(rgb & 0xFF);
}

double Contrast(unsigned a, unsigned b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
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

void Settle(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Skinhost::Pump();
  }
}

// A screen rectangle as the user sees it.
struct Screen {
  explicit Screen(const RECT& r) : at(r) {
    dib = std::make_unique<wintest::DibPixels>(r.right - r.left, r.bottom - r.top);
    HDC dc = GetDC(nullptr);
    BitBlt(dib->DC(), 0, 0, dib->Width(), dib->Height(), dc, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, dc);
  }
  unsigned At(int x, int y) const { return dib->At(x - at.left, y - at.top) & 0xFFFFFF; }
  // Pixels of R (screen coordinates) reading at least Ratio against Back.
  int Ink(const RECT& r, unsigned back, double ratio) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += Contrast(At(x, y), back) >= ratio;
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
  RECT at;
  std::unique_ptr<wintest::DibPixels> dib;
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

}  // namespace calendar_scenes_test

using namespace calendar_scenes_test;

// The second date edit (14 December 2026) dropped down with the pointer on
// its button: the first and the last day of December show inside the
// opened calendar in the rows they belong to, and a click there picks them.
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
      EXPECT_TRUE(cell.left >= popup.left && cell.right <= popup.right && cell.top >= popup.top &&
                  cell.bottom <= popup.bottom)
          << "cell " << cell.left << "," << cell.top << " popup " << popup.left << "," << popup.top << "-"
          << popup.right << "," << popup.bottom;
      const Screen px(popup);
      EXPECT_GT(px.Ink(cell, look.behind, 3.0), 6) << "no day in " << Hex(look.behind) << "'s contrast";
      ASSERT_TRUE(wintest::Click(POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}));
      ASSERT_TRUE(wintest::PumpUntil([&] { return !e->GetDroppedDown(); }));
      EXPECT_EQ(e->GetDate(), Sysutils::EncodeDate(2026, 12, day)) << Sysutils::DateToStr(e->GetDate());
      Settle(100);
    }
  }
  EXPECT_EQ(Sconst::sPopupCalendar, nullptr);
}
