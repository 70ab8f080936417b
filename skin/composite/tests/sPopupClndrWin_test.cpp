// The popup calendar form as its resource lays it out: client 189 x 132,
// tag -98 (the automatic form skinning leaves it), no border, a tool window
// of its own class with the drop shadow, the month calendar filling it, the
// menu's four items with the two last hidden; and SetValue's fallback to
// today.
#include "skin/composite/sPopupClndrWin.h"

#include <gtest/gtest.h>

#include <cmath>

#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/Variants.h"
#include "classlib/win/Forms.h"
#include "testing/skintest/SkinWinTest.h"

TEST(PopupCalendarForm, LoadsItsLayoutFromTheResource) {
  auto* f = System::Create<TsPopupCalendar>(nullptr);
  EXPECT_EQ(f->Name(), "sPopupCalendar");
  EXPECT_EQ(f->ClientWidth(), 189);
  EXPECT_EQ(f->ClientHeight(), 132);
  EXPECT_EQ(f->Tag(), -98);
  EXPECT_EQ(f->BorderStyle(), bsNone);
  EXPECT_EQ(f->Caption(), "Mgn");
  EXPECT_TRUE(f->KeyPreview());
  EXPECT_EQ(f->Font()->Name(), "Tahoma");
  EXPECT_EQ(f->Font()->Height(), -11);
  ASSERT_NE(f->sMonthCalendar1, nullptr);
  EXPECT_EQ(f->sMonthCalendar1->Align(), alClient);
  EXPECT_EQ(f->sMonthCalendar1->BorderWidth(), 3);
  EXPECT_EQ(f->sMonthCalendar1->BevelWidth(), 1);
  EXPECT_EQ(f->sMonthCalendar1->SkinData()->SkinSection(), "PANEL");
  ASSERT_NE(f->PopupMenu1, nullptr);
  TMenuItem* items = f->PopupMenu1->Items();
  ASSERT_EQ(items->Count(), 4);
  const struct {
    const char* caption;
    TShortCut key;
    bool visible;
  } want[] = {{"&Copy", 16429, true}, {"&Paste", 8237, true}, {"OK", 13, false}, {"Cancel", 27, false}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(items->Items(i)->Caption(), want[i].caption);
    EXPECT_EQ(items->Items(i)->ShortCut(), want[i].key);
    EXPECT_EQ(items->Items(i)->Visible(), want[i].visible);
  }
  f->HandleNeeded();
  EXPECT_TRUE(GetWindowLongPtrA(f->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(GetWindowLongPtrA(f->Handle(), GWL_STYLE) & WS_POPUP);
  EXPECT_TRUE(GetClassLongPtrA(f->Handle(), GCL_STYLE) & CS_DROPSHADOW);

  // Empty and Null show today; a date shows itself.
  f->sMonthCalendar1->SetCalendarDate(Sysutils::EncodeDate(2001, 1, 1));
  f->SetValue(Variants::Null());
  EXPECT_DOUBLE_EQ(f->sMonthCalendar1->CalendarDate(), std::floor(Sysutils::Now()));
  f->SetValue(Variant(Sysutils::EncodeDate(2020, 5, 6)));
  EXPECT_DOUBLE_EQ(f->GetValue().AsDateTime(), Sysutils::EncodeDate(2020, 5, 6));
  System::Free(f);
}
