// The scene "monthcalendar": two month calendars on a skinned form, the
// plain one and one with week numbers and the today button. Its check:
// both skinned, their grids showing the calendar's month (day 1 in row 1),
// the second one's grid with the week column.
#include "classlib/win/Forms.h"
#include "skin/composite/sMonthCalendarWin.h"
#include "testing/skinhost/SkinHost.h"

namespace Skinhost {

namespace {

void FillCalendars(TScene& scene, bool) {
  for (int i = 0; i < 2; ++i) {
    auto* c = System::Create<TsMonthCalendar>(scene.Form);
    c->SetName("MonthCalendar" + std::to_string(i + 1));
    c->SetParent(scene.Form);
    c->SetBounds(20 + 200 * i, 20, 178, 139 + (i ? 18 : 0));
    if (i == 1) {
      c->SetShowWeeks(true);
      c->SetShowTodayBtn(true);
    }
  }
}

bool CheckCalendars(const TScene& scene) {
  int seen = 0;
  for (Integer i = 0; i < scene.Form->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TsMonthCalendar*>(scene.Form->Components(i));
    if (!c) continue;
    ++seen;
    if (!c->SkinData()->Skinned()) return false;
    if (c->Grid()->ColCount() != (c->ShowWeeks() ? 8 : 7)) return false;
    bool dayOneInRowOne = false;
    for (Integer col = 0; col < c->Grid()->ColCount(); ++col) {
      AnsiString t;
      c->GetCellText(col, 1, t);
      dayOneInRowOne = dayOneInRowOne || t == "1";
    }
    if (!dayOneInRowOne) return false;
  }
  return seen == 2;
}

}  // namespace

void RegisterMonthCalendarScene() {
  RegisterScene({"monthcalendar", bsSizeable, {biSystemMenu, biMinimize, biMaximize}, wsNormal, fsNormal},
                FillCalendars, CheckCalendars);
}

}  // namespace Skinhost
