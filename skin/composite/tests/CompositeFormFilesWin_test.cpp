// The composite controls as a form designer lays them out: properties that
// carry behaviour load from a text form and act; a property keeps each of
// its values through a write and a read, the published default left out of
// the text, also where the constructor sets another value.
#include <gtest/gtest.h>

#include <string>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "skin/composite/acShellComboBoxWin.h"
#include "skin/composite/acShellListViewWin.h"
#include "skin/composite/acShellTreeViewWin.h"
#include "skin/composite/sCurrencyEditWin.h"
#include "skin/composite/sListViewWin.h"
#include "skin/composite/sMonthCalendarWin.h"
#include "skin/composite/sToolBarWin.h"
#include "skin/composite/sTooleditWin.h"

namespace composite_formfiles_test {

// A form read from Text; it owns what the text holds.
TForm* ReadForm(const std::string& Text) {
  // The form has no owner, so whoever gets the pointer must free it; in the fixture that is Load
  // on its next call, or TearDown.
  auto* form = Forms::Create<TForm>(nullptr);
  Formstream::Bytes bin = Formstream::ObjectTextToBinary(Text);
  TReader reader(bin.data(), bin.size());
  // The reader throws on a bad property or reference. The half-filled form is freed here because
  // the caller never receives its pointer, and the exception goes on unchanged.
  try {
    reader.ReadRootComponent(form);
  } catch (...) {
    System::Free(form);
    throw;
  }
  return form;
}

// The way back from ReadForm: the component tree is streamed to binary and then turned into text.
// The result can go straight into Load, which is how the tests make their round trips.
std::string WriteForm(TComponent* Root) {
  TWriter w;
  w.WriteRootComponent(Root);
  return Formstream::ObjectBinaryToText(w.Data());
}

std::string OneObject(const std::string& Class, const std::string& Body) {
  return "object F: TForm\n  object X: " + Class + "\n" + Body + "\n  end\nend\n";
}

// Looks for a whole property line, with either line ending. The leading space keeps "Width = 5"
// from matching inside "BevelWidth = 5", and the line break keeps "Width = 2" from matching "Width
// = 200". Only an indented line can match.
bool HasLine(const std::string& Text, const std::string& Line) {
  return Text.find(" " + Line + "\r\n") != std::string::npos ||
         Text.find(" " + Line + "\n") != std::string::npos;
}

// The shell views build no folders here: the tests are about their links.
class FormFiles : public ::testing::Test {
 protected:
  // The flag is global, so it is raised before a test creates its first control and lowered again
  // in TearDown, after the last form is gone.
  void SetUp() override { Acshellctrls::DontFoldersGenerate = true; }
  void TearDown() override {
    System::Free(form_);
    Acshellctrls::DontFoldersGenerate = false;
  }
  // Replaces the fixture's form with one read from Text and returns its component X, or null if
  // there is none. Pointers into the previous form are dead after this call, so a test must fetch
  // its components again.
  TComponent* Load(const std::string& Text) {
    System::Free(form_);
    // Cleared before the read because ReadForm may throw; otherwise TearDown would free the old
    // form a second time.
    form_ = nullptr;
    form_ = ReadForm(Text);
    return form_->FindComponent("X");
  }
  TForm* form_ = nullptr;
};

// One property with three values, each given twice: as the ordinal GetOrdProp returns and as the
// text a form holds. A set's ordinal is its bit mask, so [dkBlended] is 1 << dkBlended and [] is
// 0.
struct DefaultCase {
  const char* Class;
  const char* Prop;
  Int64 Constructed;
  const char* ConstructedText;
  Int64 Published;
  const char* PublishedText;
  // Must differ from Published, so that each row has a value that has to appear in the text. It
  // may equal Constructed, as for AutoSize, where both are False.
  Int64 Other;
  const char* OtherText;
};

// Published defaults as the form files keep them; the first five differ
// from what the constructor sets.
const DefaultCase kDefaults[] = {
    {"TsMonthCalendar", "BevelWidth", 1, "1", 5, "5", 2, "2"},
    {"TsMonthCalendar", "BorderWidth", 3, "3", 0, "0", 2, "2"},
    {"TsCurrencyEdit", "AutoSize", 0, "False", 1, "True", 0, "False"},
    {"TsShellListView", "ReadOnly", 0, "False", 1, "True", 0, "False"},
    {"TsShellListView", "HideSelection", 0, "False", 1, "True", 0, "False"},
    {"TsMonthCalendar", "Width", 178, "178", 178, "178", 200, "200"},
    {"TsMonthCalendar", "Height", 139, "139", 139, "139", 150, "150"},
    {"TsToolBar", "BtnDisabledKind", 1 << dkBlended, "[dkBlended]", 1 << dkBlended, "[dkBlended]", 0, "[]"},
    {"TsShellTreeView", "RightClickSelect", 1, "True", 1, "True", 0, "False"},
    {"TsShellTreeView", "AutoContextMenus", 1, "True", 1, "True", 0, "False"},
    {"TsShellListView", "AutoRefresh", 0, "False", 0, "False", 1, "True"},
};

TEST_F(FormFiles, EveryValueSurvivesAWriteAndARead) {
  for (const DefaultCase& c : kDefaults) {
    SCOPED_TRACE(std::string(c.Class) + "." + c.Prop);
    const std::string line = std::string(c.Prop) + " = ";
    // As constructed: stored only when it is not the published default.
    {
      // This form is built by hand and kept out of form_, so it is freed at the end of the block
      // and not by the fixture.
      auto* form = Forms::Create<TForm>(nullptr);
      // The class is found by its registered name and made by its factory, with the form as owner,
      // so a new row in the table needs no code of its own.
      TComponent* x = Typinfo::GetClassData(Classes::GetClass(c.Class))->ComponentFactory(form);
      x->SetName("X");
      // The factory is given only an owner. A control also needs its parent, which the form reader
      // would otherwise set.
      if (auto* ctl = dynamic_cast<TControl*>(x)) ctl->SetParent(form);
      ASSERT_EQ(Typinfo::GetOrdProp(x, c.Prop), c.Constructed);
      // BevelWidth is constructed as 1 and published as 5, so "BevelWidth = 1" must be written;
      // Width is 178 in both, so its line must be absent.
      EXPECT_EQ(HasLine(WriteForm(form), line + c.ConstructedText), c.Constructed != c.Published);
      System::Free(form);
    }
    // The published value is the harder round. BevelWidth = 5 is read over the constructed 1, then
    // left out on writing, and the second read must still give 5 although the text has no such
    // line. The other value, 2, has to be written and read back.
    for (auto [value, text] : {std::pair{c.Published, c.PublishedText}, std::pair{c.Other, c.OtherText}}) {
      SCOPED_TRACE(text);
      TComponent* x = Load(OneObject(c.Class, line + text));
      ASSERT_NE(x, nullptr);
      EXPECT_EQ(Typinfo::GetOrdProp(x, c.Prop), value);
      const std::string written = WriteForm(form_);
      EXPECT_EQ(HasLine(written, line + text), value != c.Published);
      x = Load(written);
      EXPECT_EQ(Typinfo::GetOrdProp(x, c.Prop), value);
    }
  }
}

// A font no screen shows is refused where the form asks for it, not drawn
// into every cell for minutes.
TEST_F(FormFiles, CalendarRefusesAFontNoScreenShows) {
  // ReadComponentText fills a form that already exists, so it is created here; TearDown frees it
  // whether or not the read throws.
  form_ = Forms::Create<TForm>(nullptr);
  try {
    Filer::ReadComponentText(OneObject("TsMonthCalendar", "Font.Height = 32767"), form_);
    ADD_FAILURE() << "loaded";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message().rfind("Error reading X.Font.Height on line 3: Font height 32767 out of range", 0),
              0u)
        << e.Message();
  }
}

// A reference inside a collection item, resolved once the form is read, is
// named by the item's own property and line, as any other item's error.
TEST_F(FormFiles, AMissingReferenceInACollectionItemNamesTheItemAndItsLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"object F: TForm\n"
       "  object TB: TsTitleBar\n"
       "    Items = <\n"
       "      item\n"
       "        Caption = 'a'\n"
       "      end\n"
       "      item\n"
       "        Caption = 'b'\n"
       "        DropdownMenu = Missing\n"
       "      end>\n"
       "  end\n"
       "end\n",
       "Error reading TB.Items[1].DropdownMenu on line 9: Component Missing not found for property "
       "DropdownMenu"},
      // The same reference after the items: the component's own line.
      {"object F: TForm\n"
       "  object TB: TsTitleBar\n"
       "    Items = <\n"
       "      item\n"
       "        DropdownMenu = PM\n"
       "      end>\n"
       "  end\n"
       "  object SP: TsSpeedButton\n"
       "    DropdownMenu = Missing\n"
       "  end\n"
       "  object PM: TPopupMenu\n"
       "  end\n"
       "end\n",
       "Error reading SP.DropdownMenu on line 9: Component Missing not found for property DropdownMenu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    form_ = Forms::Create<TForm>(nullptr);
    try {
      Filer::ReadComponentText(c.text, form_);
      ADD_FAILURE() << "loaded";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message().rfind(c.message, 0), 0u) << e.Message();
    }
    // Each case needs a fresh form. The pointer is cleared as well, so that TearDown does not free
    // the last one again.
    System::Free(form_);
    form_ = nullptr;
  }
}

TEST_F(FormFiles, CalendarStartsItsWeeksAndShowsTheDateTheFormSets) {
  // 46000 is Tuesday 9 December 2025; that December starts on a Monday.
  auto* cal = dynamic_cast<TsMonthCalendar*>(Load(OneObject("TsMonthCalendar",
                                                            "StartOfWeek = dowMonday\n"
                                                            "Weekends = [dowSaturday, dowSunday]\n"
                                                            "UseCurrentDate = False\n"
                                                            "CalendarDate = 46000.0")));
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(cal->StartOfWeek(), dowMonday);
  EXPECT_EQ(cal->Weekends(), (TDaysOfWeek{dowSaturday, dowSunday}));
  // Year, Month and Day are not in the form text; they must follow from CalendarDate.
  EXPECT_EQ(Typinfo::GetOrdProp(cal, "Year"), 2025);
  EXPECT_EQ(Typinfo::GetOrdProp(cal, "Month"), 12);
  EXPECT_EQ(Typinfo::GetOrdProp(cal, "Day"), 9);
  AnsiString head, first;
  // Cells are addressed by column, then row, and row 0 holds the day names. ShortDayNames counts
  // from 1 for Sunday, so index 2 is Monday, the first column here. As the month starts on a
  // Monday, its 1 stands right below, and column 5 of that row is Saturday the 6th.
  cal->GetCellText(0, 0, head);
  cal->GetCellText(0, 1, first);
  EXPECT_EQ(head, Sysutils::ShortDayNames[2]);
  EXPECT_EQ(first, "1");
  EXPECT_TRUE(cal->IsWeekend(5, 1));

  const std::string written = WriteForm(form_);
  EXPECT_TRUE(HasLine(written, "StartOfWeek = dowMonday"));
  EXPECT_NE(written.find("CalendarDate = 46000"), std::string::npos);
  // The date is stored once, as CalendarDate; a separate day line would state it a second time.
  EXPECT_EQ(written.find("Day = "), std::string::npos);
}

TEST_F(FormFiles, DateEditTakesItsBoundsFromTheForm) {
  auto* edit =
      dynamic_cast<TsDateEdit*>(Load(OneObject("TsDateEdit", "MinDate = 46000.0\nMaxDate = 46100.0")));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->MinDate(), 46000.0);
  EXPECT_EQ(edit->MaxDate(), 46100.0);
  // The empty edit takes the lower bound, as when it is set at run time.
  EXPECT_EQ(edit->GetDate(), 46000.0);

  // This Load frees the first form, so the earlier edit is gone and the pointer is set anew.
  edit = dynamic_cast<TsDateEdit*>(
      Load(OneObject("TsDateEdit", "StartOfWeek = dowMonday\nDialogTitle = 'Date select'")));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->StartOfWeek(), dowMonday);
  const std::string written = WriteForm(form_);
  // The form gave this title explicitly, yet no line is expected for it, as for a value equal to
  // its default.
  EXPECT_EQ(written.find("DialogTitle"), std::string::npos);
}

// A two-digit-year date edit keeps its date in whatever order the form
// gives the date, its text and the year length, through two saves.
TEST_F(FormFiles, DateEditWithTwoDigitYearsKeepsItsDate) {
  const TDateTime day = 45400.0;  // 18 April 2024
  // Properties are applied in the order of the text, so each body is a different path to the same
  // date. In the third, for example, the short text arrives before the edit knows that its years
  // have two digits. %s and %m stand for the text and mask worked out below.
  const char* const kBodies[] = {
      "Date = 45400.0\nYearDigits = dyTwo",
      "YearDigits = dyTwo\nDate = 45400.0",
      "Text = '%s'\nYearDigits = dyTwo",
      "YearDigits = dyTwo\nText = '%s'",
      "EditMask = '%m'\nText = '%s'\nDate = 45400.0\nYearDigits = dyTwo",
      "Date = 45400.0\nText = '%s'\nEditMask = '%m'\nYearDigits = dyTwo",
  };
  // The text and mask a two-digit edit shows for the day, in this locale.
  auto* probe = dynamic_cast<TsDateEdit*>(Load(OneObject("TsDateEdit", "YearDigits = dyTwo")));
  ASSERT_NE(probe, nullptr);
  // Mask and text are copied into strings because the next Load frees the probe.
  const std::string mask = probe->EditMask();
  const std::string shown = Sysutils::FormatDateTime(probe->GetDateFormat(), day);
  for (const char* body : kBodies) {
    std::string text = body;
    for (auto [key, value] : {std::pair<std::string, std::string>{"%s", shown}, {"%m", mask}}) {
      // Both placeholders are two characters long and occur at most once in a body; one that is
      // absent is skipped.
      if (size_t at = text.find(key); at != std::string::npos) text.replace(at, 2, value);
    }
    SCOPED_TRACE(text);
    auto* edit = dynamic_cast<TsDateEdit*>(Load(OneObject("TsDateEdit", text)));
    ASSERT_NE(edit, nullptr);
    std::string written;
    // Round 0 checks the edit loaded from the body, rounds 1 and 2 the edits loaded from what the
    // round before wrote.
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      EXPECT_EQ(edit->YearDigits(), dyTwo);
      EXPECT_DOUBLE_EQ(edit->GetDate(), day);
      char window[32] = {};
      // Asks the window itself for its text, so a display that lags behind the date would show up
      // here.
      GetWindowTextA(edit->Handle(), window, sizeof window);
      EXPECT_EQ(std::string(window), shown);
      const std::string again = WriteForm(form_);
      // The first save has nothing to be compared with; from then on, saving a loaded form must
      // give the same text again.
      if (round > 0) {
        EXPECT_EQ(again, written);
      }
      written = again;
      edit = dynamic_cast<TsDateEdit*>(Load(written));
      ASSERT_NE(edit, nullptr);
    }
  }
}

TEST_F(FormFiles, ListViewTakesItsViewColumnsAndHoverFromTheForm) {
  auto* lv = dynamic_cast<TsListView*>(Load(OneObject("TsListView",
                                                      "ViewStyle = vsReport\n"
                                                      "HoverTime = 300\n"
                                                      "HotTrackStyles = [htUnderlineHot]\n"
                                                      "Columns = <\n"
                                                      "  item\n"
                                                      "    Caption = 'Name'\n"
                                                      "  end>")));
  ASSERT_NE(lv, nullptr);
  EXPECT_EQ(lv->ViewStyle(), vsReport);
  EXPECT_EQ(lv->HoverTime(), 300);
  EXPECT_EQ(lv->HotTrackStyles(), TListHotTrackStyles{htUnderlineHot});
  // Stops the test if the count is wrong, since column 0 is used next.
  ASSERT_EQ(lv->Columns()->Count(), 1);
  EXPECT_EQ(lv->Column(0)->Caption(), "Name");
  const std::string written = WriteForm(form_);
  EXPECT_TRUE(HasLine(written, "ViewStyle = vsReport"));
  EXPECT_TRUE(HasLine(written, "HoverTime = 300"));
  EXPECT_TRUE(HasLine(written, "HotTrackStyles = [htUnderlineHot]"));
}

// The tree names the list and the combo box before either is declared, so the links can only be
// made once those exist. The form text sets them on the tree alone; the list and the combo box
// must then point back to it.
TEST_F(FormFiles, ShellViewsLinkByName) {
  TComponent* root = Load(
      "object F: TForm\n"
      "  object X: TsShellTreeView\n"
      "    ShellComboBox = Combo\n"
      "    ShellListView = List\n"
      "  end\n"
      "  object List: TsShellListView\n"
      "  end\n"
      "  object Combo: TsShellComboBox\n"
      "  end\n"
      "end\n");
  auto* tree = dynamic_cast<TsShellTreeView*>(root);
  auto* list = dynamic_cast<TsShellListView*>(form_->FindComponent("List"));
  auto* combo = dynamic_cast<TsShellComboBox*>(form_->FindComponent("Combo"));
  ASSERT_TRUE(tree && list && combo);
  // The links are held as interface pointers. The cast turns the control's pointer into that same
  // base, so the two can be compared.
  EXPECT_EQ(tree->ShellListView(), static_cast<IacShellView*>(list));
  EXPECT_EQ(tree->ShellComboBox(), static_cast<IacShellView*>(combo));
  EXPECT_EQ(list->ShellTreeView(), static_cast<IacShellTree*>(tree));
  EXPECT_EQ(combo->ShellTreeView(), static_cast<IacShellTree*>(tree));

  const std::string written = WriteForm(form_);
  EXPECT_TRUE(HasLine(written, "ShellComboBox = Combo"));
  EXPECT_TRUE(HasLine(written, "ShellListView = List"));
  // The back link is written too, though the first text had none, so the second read meets the
  // link from both sides.
  EXPECT_TRUE(HasLine(written, "ShellTreeView = X"));
  Load(written);
  // Load has freed the first form, so tree, list and combo are no longer valid and the components
  // are looked up again by name.
  EXPECT_EQ(Typinfo::GetObjectProp(form_->FindComponent("List"), "ShellTreeView"), form_->FindComponent("X"));
}

}  // namespace composite_formfiles_test
