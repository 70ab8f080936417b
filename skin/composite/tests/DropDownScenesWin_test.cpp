// The date, calculator and calendar scenes on real windows: a hundred of
// each made, every drop-down in it opened and closed, and freed, leave the
// GDI objects, windows and window records as they were; the popup
// calendar's window region loses exactly the key-coloured corners of its
// calendar's border image; a date edit follows a change of the system's
// short date format.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "skin/composite/sMonthCalendarWin.h"
#include "skin/composite/sPopupClndrWin.h"
#include "skin/composite/sTooleditWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/UpperScenes.h"
#include "testing/skintest/ControlsVariant.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"

namespace dropdown_scenes_test {

// Every edit of the form with a drop-down, dropped and closed in turn; the
// count of those that dropped.
int DropEachAndClose(TForm* form) {
  int dropped = 0;
  for (Integer i = 0; i < form->ComponentCount(); ++i) {
    auto* e = dynamic_cast<TsCustomComboEdit*>(form->Components(i));
    if (!e || !e->Button()->Visible() || e->Button()->Width() <= 2) continue;
    e->SetFocus();
    skintest::Pump();
    e->DoClick();
    skintest::Pump();
    if (e->GetDroppedDown()) ++dropped;
    e->PopupWindowClose();
    skintest::Pump();
    EXPECT_FALSE(e->GetDroppedDown()) << e->Name();
  }
  return dropped;
}

// A locale whose short date format the test changes, as the system's does.
class ChangingLocale : public Sysutils::Locale {
 public:
  Sysutils::TFormatSettings FormatSettings() const override {
    Sysutils::TFormatSettings f;
    f.ShortDateFormat = format;
    f.DateSeparator = '/';
    return f;
  }
  std::string format = "dd/MM/yyyy";
};

}  // namespace dropdown_scenes_test

TEST(DropDownScenes, HundredCyclesWithEachDropDownOpenedAndClosed) {
  Skinhost::RegisterUpperScenes();
  TsSkinManager* m = Skinhost::MakeManager();
  ASSERT_NE(m, nullptr);
  const struct {
    const char* scene;
    int dropDowns;
  } scenes[] = {{"dateedit", 2}, {"numedit", 2}, {"monthcalendar", 0}};
  for (const auto& s : scenes) {
    SCOPED_TRACE(s.scene);
    const Skinhost::TSceneDef* def = Skinhost::FindScene(s.scene);
    ASSERT_NE(def, nullptr);
    auto cycle = [&] {
      Skinhost::TScene sc = Skinhost::MakeScene(*def);
      skintest::Pump();
      SetForegroundWindow(sc.Form->Handle());
      skintest::Pump();
      EXPECT_EQ(dropdown_scenes_test::DropEachAndClose(sc.Form), s.dropDowns);
      Skinhost::FreeScene(sc);
      skintest::Pump();
    };
    cycle();
    wintest::ExpectStableOverCycles(cycle, 100);
    EXPECT_EQ(Sconst::sPopupCalendar, nullptr);
  }
  System::Free(m);
  skintest::Pump();
}

namespace dropdown_scenes_test {

// On the CONTROLS variant: BUTTON_HUGE's border image has borders of 4 and
// a 2 x 2 block of the key colour in each corner of every state.
class PopupRegionTest : public skintest::ControlsFormTest {
 protected:
  void SetUp() override {
    skintest::ControlsFormTest::SetUp();
    form->SetBounds(100, 100, 360, 240);
    form->Show();
    skintest::Pump();
  }
  void TearDown() override {
    skintest::ControlsFormTest::TearDown();
    EXPECT_EQ(Sconst::sPopupCalendar, nullptr);
  }
};

}  // namespace dropdown_scenes_test

using dropdown_scenes_test::PopupRegionTest;

TEST_F(PopupRegionTest, RegionCutAtTheBorderImagesKeyCorners) {
  auto* e = System::Create<TsDateEdit>(form);
  e->SetParent(form);
  e->SetBounds(20, 20, 120, 21);
  SetForegroundWindow(form->Handle());
  e->SetFocus();
  skintest::Pump();
  e->DoClick();  // the popup form comes with the first drop-down
  skintest::Pump();
  TsPopupCalendar* cal = e->Calendar();
  ASSERT_NE(cal, nullptr);
  e->PopupWindowClose();
  skintest::Pump();

  const struct {
    const char* section;
    bool cut;
  } cases[] = {{"BUTTON_HUGE", true}, {"BUTTON", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    cal->sMonthCalendar1->SkinData()->SetSkinSection(c.section);
    e->DoClick();
    skintest::Pump();
    ASSERT_TRUE(cal->HandleAllocated() && IsWindowVisible(cal->Handle()));
    const int w = cal->Width(), h = cal->Height();
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    const bool has = GetWindowRgn(cal->Handle(), rgn) != ERROR;
    auto in = [&](int x, int y) { return !has || PtInRegion(rgn, x, y) != FALSE; };
    // The key blocks: two columns and two rows at each corner.
    const TPoint corners[] = {{0, 0},     {1, 1},     {w - 1, 0},     {w - 2, 1},
                              {0, h - 1}, {1, h - 2}, {w - 1, h - 1}, {w - 2, h - 2}};
    for (const TPoint& p : corners) EXPECT_EQ(in(p.X, p.Y), !c.cut) << p.X << "," << p.Y;
    // Next to them, and everywhere else, the window stays.
    const TPoint kept[] = {{2, 0},     {0, 2},         {w - 3, 0},    {w - 1, 2},
                           {2, h - 1}, {w - 1, h - 3}, {w / 2, h / 2}};
    for (const TPoint& p : kept) EXPECT_TRUE(in(p.X, p.Y)) << p.X << "," << p.Y;
    DeleteObject(rgn);
    e->PopupWindowClose();
    skintest::Pump();
  }
  System::Free(e);
  skintest::Pump();
}

// The system tells the program's window that the regional settings
// changed: the date edit shows its date in the new short date format, and
// a freed edit no longer listens.
TEST(DateEditLocale, FollowsTheSystemsShortDateFormat) {
  auto locale = std::make_shared<dropdown_scenes_test::ChangingLocale>();
  Sysutils::SetLocale(locale);
  TsSkinManager* m = Skinhost::MakeManager();
  ASSERT_NE(m, nullptr);
  TForm* form = Forms::Create<TForm>(nullptr);
  form->SetBounds(100, 100, 300, 160);
  auto* e = System::Create<TsDateEdit>(form);
  e->SetParent(form);
  e->SetBounds(20, 20, 120, 21);
  form->Show();
  skintest::Pump();
  const TDateTime date = Sysutils::EncodeDate(2026, 12, 14);
  e->SetDate(date);
  EXPECT_EQ(e->GetText(), "14/12/2026");

  const HWND app = Forms::Application->Handle();
  ASSERT_NE(app, nullptr);
  const struct {
    const char* format;
    UINT msg;
    const char* text;
  } changes[] = {
      {"yyyy/MM/dd", WM_SETTINGCHANGE, "2026/12/14"},
      {"MM/dd/yyyy", WM_WININICHANGE, "12/14/2026"},
      {"dd/MM/yyyy", WM_SETTINGCHANGE, "14/12/2026"},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.format);
    locale->format = c.format;
    SendMessageA(app, c.msg, 0, reinterpret_cast<LPARAM>("intl"));
    skintest::Pump();
    EXPECT_EQ(e->GetText(), c.text);
    EXPECT_DOUBLE_EQ(e->GetDate(), date);
  }
  System::Free(e);
  locale->format = "yyyy/MM/dd";
  SendMessageA(app, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("intl"));
  skintest::Pump();
  System::Free(form);
  System::Free(m);
  Sysutils::SetLocale(nullptr);
  skintest::Pump();
}
