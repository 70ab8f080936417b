/*
 * Builds the month calendar from a title bar with four arrow buttons, a spacer, the day grid and a
 * today button, and keeps them in step with one date, date_. Buttons, menu and grid keys change it
 * through SetCalendarDate or SetDateElement, which have CalendarUpdate move the grid's cell and
 * then call Change to fire OnChange. The grid in turn asks the calendar for its cell texts and
 * colours. Initialization installs the locale's week rules and registers the published properties;
 * until it has run, week questions get the built-in defaults.
 */
#include "skin/composite/sMonthCalendarWin.h"

#include <algorithm>
#include <cmath>

#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/composite/sDateUtils.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"

using Smessages::SM_ALPHACMD;
namespace Smc = Smonthcalendar;

namespace Smonthcalendar {

// The system's caption for today, filled by ReadSystemToday. While it is empty, TodayCaption uses
// its fixed text.
AnsiString s_Today;
// Set before the lookup starts, so a failed one is not tried again for each new calendar.
bool s_TodayRead = false;
// The numero sign of the Windows Cyrillic code page, then "/w".
AnsiString s_WeeksTitle = "\xB9/w";

namespace {

// Installed as the week locale source and called for each question, so a changed user setting is
// seen at the next one. When a query fails, the default of TacWeekLocale stays in that field.
TacWeekLocale LocaleWeekRules() {
  TacWeekLocale r;
  char buf[4] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, buf, sizeof buf) > 0)
    r.FirstDayOfWeek = buf[0];
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTWEEKOFYEAR, buf, sizeof buf) > 0)
    r.FirstWeekOfYear = buf[0];
  return r;
}

}  // namespace

void Initialization() {
  SetWeekLocaleSource(LocaleWeekRules);
  Typinfo::RegisterEnum<TCalDayOfWeek>(
      "TCalDayOfWeek", {"dowMonday", "dowTuesday", "dowWednesday", "dowThursday", "dowFriday", "dowSaturday",
                        "dowSunday", "dowLocaleDefault"});
  // Day, Month and Year are not stored, since they are only parts of the date that CalendarDate
  // carries. A Default here is the value a form file may leave out, so changing one changes what
  // existing forms load.
  Typinfo::Register<TsMonthCalendar>()
      .Prop("CalendarDate", &TsMonthCalendar::CalendarDate, &TsMonthCalendar::SetCalendarDate)
      .Stored(&TsMonthCalendar::StoreCalendarDate)
      .Prop("Day", &TsMonthCalendar::Day, &TsMonthCalendar::SetDay)
      .Stored(false)
      .Prop("Month", &TsMonthCalendar::Month, &TsMonthCalendar::SetMonth)
      .Stored(false)
      .Prop("Year", &TsMonthCalendar::Year, &TsMonthCalendar::SetYear)
      .Stored(false)
      .Prop("ReadOnly", &TsMonthCalendar::ReadOnly, &TsMonthCalendar::SetReadOnly)
      .Default(0)
      .Prop("StartOfWeek", &TsMonthCalendar::StartOfWeek, &TsMonthCalendar::SetStartOfWeek)
      .Default(dowLocaleDefault)
      .Prop("Weekends", &TsMonthCalendar::Weekends, &TsMonthCalendar::SetWeekends)
      .Default(TDaysOfWeek{dowSunday}.Bits())
      .Prop("WeekendColor", &TsMonthCalendar::WeekendColor, &TsMonthCalendar::SetWeekendColor)
      .Default(255)
      .Prop("ShowCurrentDate", &TsMonthCalendar::ShowCurrentDate, &TsMonthCalendar::SetShowCurrentDate)
      .Default(1)
      .Prop("ShowSelectAlways", &TsMonthCalendar::ShowSelectAlways, &TsMonthCalendar::SetShowSelectAlways)
      .Default(1)
      .Prop("ShowTitle", &TsMonthCalendar::ShowTitle, &TsMonthCalendar::SetShowTitle)
      .Default(1)
      .Prop("ShowTodayBtn", &TsMonthCalendar::ShowTodayBtn, &TsMonthCalendar::SetShowTodayBtn)
      .Default(0)
      .Prop("ShowWeeks", &TsMonthCalendar::ShowWeeks, &TsMonthCalendar::SetShowWeeks)
      .Default(0)
      .Prop("ShowYearBtns", &TsMonthCalendar::ShowYearBtns, &TsMonthCalendar::SetShowYearBtns)
      .Default(1)
      .Prop("ShowMonthBtns", &TsMonthCalendar::ShowMonthBtns, &TsMonthCalendar::SetShowMonthBtns)
      .Default(1)
      .Prop("UseCurrentDate", &TsMonthCalendar::UseCurrentDate, &TsMonthCalendar::SetUseCurrentDate)
      .Default(1)
      .Prop("OnChange", &TsMonthCalendar::OnChange)
      .Prop("OnGetCellParams", &TsMonthCalendar::OnGetCellParams)
      .Inherit("Align")
      .Default(alNone)
      .Inherit("BorderWidth")
      .Default(0)
      .Inherit("BevelWidth")
      .Default(5)
      .Inherit("Caption")
      .DefaultText(" ")
      .Inherit("Width")
      .Default(178)
      .Inherit("Height")
      .Default(139);
}

void ReadSystemToday() {
  if (s_TodayRead) return;
  s_TodayRead = true;
  // Read at the first calendar, not at start-up: a program that shows none
  // never maps comctl32 for it. Only its string table is read, so the
  // library is mapped as data and never started; a build without it keeps
  // the fixed caption.
  HMODULE lib = GetModuleHandleA("comctl32.dll");
  // GetModuleHandleA adds no reference to the library, so only a copy loaded here may be freed at
  // the end.
  const bool own = !lib;
  if (own) lib = LoadLibraryExA("comctl32.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!lib) return;
  char buf[128] = {};
  // LoadStringA returns the number of characters copied, without the terminator, and 0 when the
  // string is missing. In that case s_Today stays empty.
  const int n = LoadStringA(lib, 4163, buf, sizeof buf);
  if (n > 0) s_Today.assign(buf, size_t(n));
  if (own) FreeLibrary(lib);
}

// Takes back the locale source and forgets the caption, so a later Initialization starts afresh
// and the first calendar reads it again.
void Finalization() {
  SetWeekLocaleSource(nullptr);
  s_TodayRead = false;
  s_Today.clear();
  // clear() may keep the string's buffer; swapping with a temporary gives the memory back now and
  // not at static destruction.
  AnsiString().swap(s_Today);
}

}  // namespace Smonthcalendar

// Searches from the control itself up through its parents, so the grid finds the popup however
// deep it sits. Gives null for a null control or when no popup holds it, as with a calendar placed
// on a form.
IacPopupCalendar* PopupCalendarOf(TControl* Control) {
  for (TControl* c = Control; c; c = c->Parent())
    if (auto* p = dynamic_cast<IacPopupCalendar*>(c)) return p;
  return nullptr;
}

namespace {

// A navigation button draws its arrows itself, as the other skinned buttons
// draw theirs, in the colour its caption would have: a symbol font may lack
// the characters (an empty box instead of an arrow).
class TacCalendarNavButton : public Sspeedbutton::TsTimerSpeedButton {
 public:
  // Direction is -1 for left or 1 for right; Count is the number of triangles, one for a month
  // button and two for a year button.
  TacCalendarNavButton(TComponent* AOwner, Integer Direction, Integer Count)
      : TsTimerSpeedButton(AOwner), direction_(Direction), count_(Count) {}

  // The arrows and a margin: the caption between the buttons keeps its room.
  Integer ArrowsWidth() const { return 4 * count_ + 8; }

  void DrawCaption() override {
    if (!ShowCaption()) return;
    TBitmap* cache = SkinData()->CacheBitmap;
    // A skinned button is drawn into its cache bitmap, a plain one straight onto its canvas.
    const bool skinned = Skinned() && cache;
    TCanvas* c = skinned ? cache->Canvas() : Canvas();
    const Integer state = CurrentState();
    TColor color = Enabled() ? Font()->Color() : clGrayText;
    TsSkinManager* m = skinned ? SkinData()->GetSkinManager() : nullptr;
    // Without a skin manager the index is -1 and the colour chosen above stays: the font's, or
    // grey when disabled.
    const Integer fi = m ? Scommondata::GetFontIndex(this, SkinData()->SectionIndex, m, state) : -1;
    if (m && m->IsValidSkinIndex(fi)) {
      const TsGeneralData& s = m->Sections[size_t(fi)];
      // Limits the state to those the section has. A section with one state, or a count of 0,
      // always gives 0 and the normal colour; with two states, state 2 becomes 1 and takes the hot
      // colour.
      const Integer shown = std::min(state, std::max<Integer>(s.StateCount, 1) - 1);
      color = shown == 0 ? s.FontColor.Color : s.HotFontColor.Color;
    }
    // In state 2 the arrows move a pixel right and down.
    const Integer shift = state == 2 ? 1 : 0;
    DrawArrows(c->Handle(), COLORREF(Graphics::ColorToRGB(color)), Width() / 2 + shift, Height() / 2 + shift);
  }

 private:
  // Count triangles of 4 columns by 7 rows, pointing left (-1) or right (1),
  // centred on (cx, cy).
  void DrawArrows(HDC dc, COLORREF c, Integer cx, Integer cy) const {
    // Around cx 20, two triangles are 8 wide and start at 16, filling columns 16 to 19 and 20 to
    // 23.
    const Integer width = 4 * count_;
    const Integer left = cx - width / 2;
    for (Integer k = 0; k < count_; ++k)
      for (Integer i = 0; i < 4; ++i) {
        // i counts columns from the tip, which lies at the left end for -1 and at the right end
        // for 1. Column i is 2 * i + 1 pixels high, so the heights run 1, 3, 5, 7.
        const Integer x = direction_ < 0 ? left + 4 * k + i : left + 4 * k + 3 - i;
        for (Integer y = cy - i; y <= cy + i; ++y) SetPixel(dc, x, y, c);
      }
  }

  Integer direction_, count_;
};

}  // namespace

// ---------------------------------------------------------------------------
TsMonthCalendar::TsMonthCalendar(TComponent* AOwner) : TsPanel(AOwner) {
  skinData_->KindCode = 59;
  skinData_->SetUpdating(false);
  SetBorderWidth(3);
  SetBevelWidth(1);
  SetCaption(" ");
  SetWidth(178);
  SetHeight(139);
  // Set directly, as the parts that CalendarUpdate works on are not made yet. The call at the end
  // of the constructor brings them in line.
  date_ = Sysutils::Date();

  titleBar_ = new TsDragBar(this);
  titleBar_->SkinData()->SetSkinSection("DRAGBAR");
  titleBar_->SetColor(clActiveCaption);
  titleBar_->SetAlign(alTop);
  titleBar_->SetTop(-1);
  titleBar_->SetParent(this);
  titleBar_->OnDblClick = System::MethodOf<&TsMonthCalendar::TopPanelDblClick>(this);
  titleBar_->OnMouseDown = System::MethodOf<&TsMonthCalendar::TitleClick>(this);

  spacer_ = new TsPanel(this);
  spacer_->SetAlign(alTop);
  // Title bar and spacer are both aligned to the top, where the smaller Top comes first. The bar's
  // -1 keeps it above the spacer.
  spacer_->SetTop(titleBar_->Height());
  spacer_->SetHeight(3);
  spacer_->SkinData()->SetSkinSection("CHECKBOX");
  spacer_->SetCaption("");
  spacer_->SetBevelOuter(bvNone);
  spacer_->SetParent(this);

  // The calendar must be the owner: the grid's constructor casts its owner to the interface
  // through which it asks for texts, colours and dates, and draws no cells without it.
  grid_ = new TsCalendGrid(this);
  grid_->SetParent(this);
  grid_->SetParentColor(true);
  grid_->OnClick = OnClick;
  grid_->OnDblClick = OnDblClick;

  // Left: previous year, previous month; right: next month, next year.
  const TNotifyEvent clicks[4] = {System::MethodOf<&TsMonthCalendar::PrevYearBtnClick>(this),
                                  System::MethodOf<&TsMonthCalendar::PrevMonthBtnClick>(this),
                                  System::MethodOf<&TsMonthCalendar::NextMonthBtnClick>(this),
                                  System::MethodOf<&TsMonthCalendar::NextYearBtnClick>(this)};
  const char* captions[4] = {"7", "3", "4", "8"};
  // The three arrays and navBtns_ share one order, from previous year to next year. UpdateNavBtns
  // relies on it, with the year buttons at 0 and 3 and the month buttons at 1 and 2.
  const Integer directions[4] = {-1, -1, 1, 1}, counts[4] = {2, 1, 1, 2};
  for (int i = 0; i < 4; ++i) {
    auto* b = new TacCalendarNavButton(this, directions[i], counts[i]);
    b->SetFlat(true);
    b->SkinData()->SetSkinSection("TOOLBUTTON");
    b->Font()->SetName("Webdings");
    b->Font()->SetSize(10);
    b->SetCaption(captions[i]);
    b->SetAlign(i < 2 ? alLeft : alRight);
    b->SetWidth(b->ArrowsWidth());
    b->OnClick = clicks[i];
    b->SetParent(titleBar_);
    navBtns_[i] = b;
  }
  // Aligned at one side in the order of their places.
  navBtns_[1]->SetLeft(navBtns_[0]->Left() + navBtns_[0]->Width());
  // At the right side the month button goes to the left of the year button, a mirror image of the
  // left side.
  navBtns_[2]->SetLeft(navBtns_[3]->Left() - navBtns_[2]->Width());

  // Made without a parent, so it takes no room. UpdateProps and SetShowTodayBtn give it one when
  // it is to be shown.
  todayBtn_ = new TsSpeedButton(this);
  todayBtn_->SetVisible(false);
  todayBtn_->SetAlign(alBottom);
  todayBtn_->SetHeight(18);
  todayBtn_->SetFlat(true);
  todayBtn_->SetAnimatEvents(TacAnimatEvents{});
  todayBtn_->SkinData()->SetSkinSection("TOOLBUTTON");
  todayBtn_->Font()->SetStyle(TFontStyles{fsBold});
  // Must come before the caption is made, which reads s_Today.
  Smc::ReadSystemToday();
  todayBtn_->SetCaption(Smc::TodayCaption(Smc::s_Today, Sysutils::Date()));
  todayBtn_->OnClick = System::MethodOf<&TsMonthCalendar::TodayClick>(this);
  CalendarUpdate(false);
}

TsMonthCalendar::~TsMonthCalendar() {
  // The hook is taken off while the menu still exists; the menu belongs to this component and is
  // freed with it after this body.
  if (menu_) HookMenu(false);
}

// The published bevel and border widths (5 and 0) are not the constructed
// ones (1 and 3): a form file leaves out a value equal to the published
// default, so the first reading starts from those defaults.
void TsMonthCalendar::ReadState(TReader* Reader) {
  // Done once only: a second reading would otherwise reset widths that the first one had set.
  if (!readFromForm_) {
    readFromForm_ = true;
    SetBevelWidth(5);
    SetBorderWidth(0);
  }
  TsPanel::ReadState(Reader);
}

void TsMonthCalendar::Loaded() {
  TsPanel::Loaded();
  if (titleBar_->Visible()) {
    // Title bar and buttons have skin data of their own, so the calendar's manager is handed on to
    // them after loading.
    TsSkinManager* m = skinData_->GetSkinManager();
    titleBar_->SkinData()->SetSkinManager(m);
    for (auto* b : navBtns_) b->SkinData()->SetSkinManager(m);
  }
}

void TsMonthCalendar::CreateWnd() {
  TsPanel::CreateWnd();
  if (showTodayBtn_) todayBtn_->SetVisible(true);
  UpdateProps();
  UpdateNavBtns();
}

void TsMonthCalendar::Change() {
  if (OnChange) OnChange(this);
}

// Dates ------------------------------------------------------------------------
Integer TsMonthCalendar::GetDateElement(Integer Index) const {
  switch (Index) {
    case 1:
      return Sdateutils::ExtractYear(date_);
    case 2:
      return Sdateutils::ExtractMonth(date_);
    case 3:
      return Sdateutils::ExtractDay(date_);
    default:
      return -1;
  }
}

// An unchanged or impossible value ends here, without a repaint or an OnChange. A day too large
// for a newly set month or year is cut to that month's length.
void TsMonthCalendar::SetDateElement(Integer Index, Integer Value) {
  TDateTime d = 0;
  if (!Smc::DateWithElement(date_, Index, Value, d)) return;
  date_ = d;
  // A date chosen element by element is no longer simply today's.
  useCurrentDate_ = false;
  // A new day stays in the same month, so the title and the other cells can stay as they are.
  CalendarUpdate(Index == 3);
  Change();
}

void TsMonthCalendar::SetCalendarDate(TDateTime Value) {
  // This also ends a step that ran out of range: ChangeMonthDate and ChangeYearDate then return
  // the old date, and no OnChange follows.
  if (Value == date_) return;
  date_ = Value;
  UpdateCalendar();
  Change();
}

Integer TsMonthCalendar::DaysThisMonth() const {
  return Sdateutils::DaysPerMonth(Year(), Month());
}

Integer TsMonthCalendar::FirstDay() const {
  return Smc::FirstDayOf(startOfWeek_);
}

bool TsMonthCalendar::IsWeekend(Integer ACol, Integer) {
  return Smc::IsWeekendCol(ACol, FirstDay(), showWeeks_, weekends_);
}

// The grid takes an empty text to mean that a cell holds no day: such a cell cannot be selected,
// and a click on it sets no date.
void TsMonthCalendar::GetCellText(Integer ACol, Integer ARow, AnsiString& Text) {
  Smc::TacCalendarFacts f;
  f.Year = Word(Year());
  f.Month = Word(Month());
  f.FirstDay = FirstDay();
  f.ShowWeeks = showWeeks_;
  // Text is left as the caller passed it; the grid passes a new, empty string.
  if (f.Year < 1) return;
  Smc::CellText(f, ACol, ARow, Text, Smc::s_WeeksTitle);
}

// Null when the calendar is not skinned, which makes the grid paint with system colours.
TsSkinManager* TsMonthCalendar::GridManager() {
  return skinData_->Skinned() ? skinData_->GetSkinManager() : nullptr;
}

bool TsMonthCalendar::IsValidDate(TDateTime Date) {
  // A bound of 0 means no bound; otherwise both ends are themselves valid.
  return (minDate_ == 0 || minDate_ <= Date) && (maxDate_ == 0 || Date <= maxDate_);
}

void TsMonthCalendar::SetMinDate(TDateTime Value) {
  if (Value == minDate_) return;
  minDate_ = Value;
  // While a form loads, the date is left alone, since it may be read after the bound. Afterwards
  // an earlier date is pulled up to the bound, without an OnChange.
  if (Value != 0 && date_ < Value && !ComponentState().Contains(csLoading)) date_ = Value;
  UpdateCalendar();
}

void TsMonthCalendar::SetMaxDate(TDateTime Value) {
  if (Value == maxDate_) return;
  maxDate_ = Value;
  if (Value != 0 && date_ > Value && !ComponentState().Contains(csLoading)) date_ = Value;
  UpdateCalendar();
}

void TsMonthCalendar::ChangeMonth(Integer Delta) {
  SetCalendarDate(Smc::ChangeMonthDate(date_, Delta));
}

void TsMonthCalendar::PrevMonth() {
  ChangeMonth(-1);
}

void TsMonthCalendar::NextMonth() {
  ChangeMonth(1);
}

void TsMonthCalendar::PrevYear() {
  SetCalendarDate(Smc::ChangeYearDate(date_, -1));
}

void TsMonthCalendar::NextYear() {
  SetCalendarDate(Smc::ChangeYearDate(date_, 1));
}

void TsMonthCalendar::UpdateCalendar() {
  CalendarUpdate(false);
}

// Brings the grid and title in line with date_. The cell is found from a newly computed offset,
// since month, first day of the week or week column may have changed since the last call. DayOnly
// skips the title and the full repaint.
void TsMonthCalendar::CalendarUpdate(bool DayOnly) {
  // Marks the focus move as the calendar's own. The grid's SelectCell and Click ask GridUpdating,
  // so that a read-only calendar can still move its cell and the move is not taken for a user's
  // click.
  updating_ = true;
  try {
    const Word y = Word(Year()), m = Word(Month());
    if (y >= 1) {
      firstDayOffset_ = Smc::FirstDayOffset(y, m, FirstDay());
      const Smc::TacCell c = Smc::CellOfDay(Day(), firstDayOffset_, showWeeks_);
      // The six week rows always suffice: day 31 at offset -5 gives 36 / 7 + 1 = 6. The columns
      // may not while the week column is being switched on, and then the focus stays where it is.
      if (grid_ && c.Col < grid_->ColCount() && c.Row < grid_->RowCount())
        grid_->FocusCell(c.Col, c.Row, true);
      if (!DayOnly) {
        titleBar_->SetCaption(Sysutils::LongMonthNames[m] + " " + std::to_string(y));
        if (grid_) grid_->Invalidate();
      }
    }
  } catch (...) {
    // Without this reset an exception would leave the grid ignoring every later click.
    updating_ = false;
    throw;
  }
  updating_ = false;
}

// Buttons and the menu ---------------------------------------------------------
void TsMonthCalendar::TodayClick(TObject*) {
  SetCalendarDate(Sysutils::Date());
  // Inside a popup, today's button also counts as picking a day, so the popup is told. A double
  // click on the title only moves the date.
  if (IacPopupCalendar* p = dynamic_cast<IacPopupCalendar*>(Parent())) p->CalendarClick();
}

void TsMonthCalendar::TopPanelDblClick(TObject*) {
  SetCalendarDate(Sysutils::Date());
}

void TsMonthCalendar::PrevYearBtnClick(TObject*) {
  PrevYear();
}

void TsMonthCalendar::PrevMonthBtnClick(TObject*) {
  PrevMonth();
}

void TsMonthCalendar::NextMonthBtnClick(TObject*) {
  NextMonth();
}

void TsMonthCalendar::NextYearBtnClick(TObject*) {
  NextYear();
}

void TsMonthCalendar::HookMenu(bool Active) {
  TsSkinManager* m = skinData_->GetSkinManager();
  // The hook is a function pointer that may be unset, and it is used only when the skin manager
  // skins popup menus.
  if (menu_ && m && m->SkinnedPopups() && Acskincalls::Calls.HookPopupMenu)
    Acskincalls::Calls.HookPopupMenu(menu_, Active);
}

void TsMonthCalendar::MakePopup() {
  // The menu holds a hundred years of twelve months each, 1200 month items in all, so it is built
  // at the first click on the title and then kept.
  if (menu_) return;
  menu_ = new TPopupMenu(this);
  const Integer y = Year(), m = Month();
  for (const Smc::TacYearEntry& e : Smc::YearMenuEntries(y)) {
    auto addYear = [&](TMenuItem* under, Integer year, const AnsiString& caption) {
      auto* yi = new TMenuItem(this);
      yi->SetCaption(caption);
      // MenuClick reads the year from this tag, and the month from the item's place under it. The
      // twelve months must therefore stay in order with nothing put between them.
      yi->SetTag(year);
      if (year == y) {
        yi->SetDefault(true);
        yi->SetChecked(true);
      }
      under->Add(yi);
      for (Integer k = 1; k <= 12; ++k) {
        auto* mi = new TMenuItem(this);
        mi->SetCaption(Sysutils::LongMonthNames[size_t(k)]);
        mi->OnClick = System::MethodOf<&TsMonthCalendar::MenuClick>(this);
        if (year == y && k == m) {
          mi->SetDefault(true);
          mi->SetChecked(true);
        }
        yi->Add(mi);
      }
    };
    if (!e.Group) {
      // The ten years around the present one stand in the menu itself; the others lie one level
      // deeper, under their group.
      addYear(menu_->Items(), e.First, e.Caption);
      continue;
    }
    auto* g = new TMenuItem(this);
    g->SetCaption(e.Caption);
    menu_->Items()->Add(g);
    for (Integer year = e.First; year <= e.Last; ++year) addYear(g, year, std::to_string(year));
  }
  // A menu built after the skin came on has missed the Refresh in CtlSkinPassed, so it is hooked
  // here.
  if (skinData_->Skinned()) HookMenu(true);
}

void TsMonthCalendar::MenuClick(TObject* Sender) {
  auto* mi = dynamic_cast<TMenuItem*>(Sender);
  if (!mi || !mi->Parent()) return;
  // The year first: 29 February becomes 28 in a year without it.
  SetDateElement(1, Integer(mi->Parent()->Tag()));
  // Going from 31 January 2023 to February 2024, the year gives 31 January 2024 and the month then
  // 29 February; month first would end on the 28th. OnChange fires for each step that changes the
  // date.
  SetDateElement(2, mi->MenuIndex() + 1);
}

void TsMonthCalendar::TitleClick(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  MakePopup();
  POINT p{};
  // Popup wants screen coordinates, which the cursor position gives directly; those passed to the
  // handler are not used.
  GetCursorPos(&p);
  menu_->Popup(p.x, p.y);
}

// Settings -------------------------------------------------------------------
void TsMonthCalendar::UpdateProps() {
  todayBtn_->SetParent(showTodayBtn_ ? this : nullptr);
  // The columns must be set before UpdateCalendar: with weeks shown, the last day of a week lies
  // in column 7, which a grid of seven columns lacks, and its cell would not get the focus.
  grid_->SetColCount(7 + (showWeeks_ ? 1 : 0));
  grid_->SetFixedCols(showWeeks_ ? 1 : 0);
  UpdateCalendar();
}

void TsMonthCalendar::UpdateNavBtns() {
  navBtns_[0]->SetVisible(showYearBtns_);
  navBtns_[3]->SetVisible(showYearBtns_);
  navBtns_[1]->SetVisible(showMonthBtns_);
  navBtns_[2]->SetVisible(showMonthBtns_);
}

void TsMonthCalendar::SetStartOfWeek(TCalDayOfWeek Value) {
  if (startOfWeek_ == Value) return;
  startOfWeek_ = Value;
  UpdateCalendar();
}

void TsMonthCalendar::SetWeekends(TDaysOfWeek Value) {
  if (weekends_ == Value) return;
  weekends_ = Value;
  UpdateCalendar();
}

void TsMonthCalendar::SetWeekendColor(TColor Value) {
  if (weekendColor_ == Value) return;
  weekendColor_ = Value;
  skinData_->Invalidate();
  if (grid_) grid_->Invalidate();
}

void TsMonthCalendar::SetShowCurrentDate(bool Value) {
  if (showCurrentDate_ == Value) return;
  showCurrentDate_ = Value;
  Invalidate();
  if (grid_) grid_->Invalidate();
}

void TsMonthCalendar::SetShowSelectAlways(bool Value) {
  if (showSelectAlways_ == Value) return;
  showSelectAlways_ = Value;
  CalendarUpdate(false);
}

void TsMonthCalendar::SetShowTodayBtn(bool Value) {
  if (showTodayBtn_ == Value) return;
  showTodayBtn_ = Value;
  // Without a parent the button also leaves the layout, and the grid gets its room.
  todayBtn_->SetParent(Value ? this : nullptr);
  todayBtn_->SetVisible(Value);
  CalendarUpdate(false);
}

void TsMonthCalendar::SetShowWeeks(bool Value) {
  if (showWeeks_ == Value) return;
  showWeeks_ = Value;
  // Switching the week column does not resize the grid, so its size handler does not share out the
  // width again. A grid 168 wide goes from columns of 24 to columns of 21.
  grid_->SetDefaultColWidth(grid_->Width() / (7 + (Value ? 1 : 0)));
  UpdateProps();
  Invalidate();
}

void TsMonthCalendar::SetShowTitle(bool Value) {
  if (showTitle_ == Value) return;
  showTitle_ = Value;
  titleBar_->SetVisible(Value);
  titleBar_->SetParent(Value ? this : nullptr);
}

void TsMonthCalendar::SetShowMonthBtns(bool Value) {
  if (showMonthBtns_ == Value) return;
  showMonthBtns_ = Value;
  UpdateNavBtns();
}

void TsMonthCalendar::SetShowYearBtns(bool Value) {
  if (showYearBtns_ == Value) return;
  showYearBtns_ = Value;
  UpdateNavBtns();
}

void TsMonthCalendar::SetUseCurrentDate(bool Value) {
  if (useCurrentDate_ == Value) return;
  useCurrentDate_ = Value;
  // Switching it on jumps to today without an OnChange; switching it off leaves the date as it is.
  if (Value) {
    date_ = Sysutils::Date();
    UpdateCalendar();
  }
}

// Window procedure --------------------------------------------------------------
void TsMonthCalendar::CtlSkinPassed(Acctlprotocol::TacCmdStep Step, bool Own, TMessage& Message) {
  TsPanel::CtlSkinPassed(Step, Own, Message);
  using Acctlprotocol::TacCmdStep;
  // Only the calendar's own skin commands count, and only a removed or refreshed skin needs work
  // here.
  if (!Own || (Step != TacCmdStep::SkinRemoved && Step != TacCmdStep::Refresh)) return;
  // A refresh hooks the menu to the skin, a removal takes the hook off. A menu not built yet is
  // left to MakePopup.
  if (menu_) HookMenu(Step == TacCmdStep::Refresh);
  UpdateCalendar();
  grid_->Repaint();
}

void TsMonthCalendar::FontChanged() {
  for (TControl* c : {static_cast<TControl*>(todayBtn_), static_cast<TControl*>(titleBar_)}) {
    // The parent's font is taken first and made bold after; the other way round it would replace
    // the bold style.
    c->SetParentFont(true);
    c->Font()->SetStyle(TFontStyles{fsBold});
  }
  titleBar_->Font()->SetColor(clCaptionText);
  HDC dc = GetDC(nullptr);
  // The height is measured on a screen DC, so it works before the calendar has a window. Text 13
  // pixels high makes both bars 17. The old font goes back before the DC is released.
  HGDIOBJ old = SelectObject(dc, todayBtn_->Font()->Handle());
  SIZE s{};
  GetTextExtentPoint32A(dc, "W", 1, &s);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  todayBtn_->SetHeight(s.cy + 4);
  titleBar_->SetHeight(s.cy + 4);
}

void TsMonthCalendar::WndProc(TMessage& Message) {
  TsPanel::WndProc(Message);
  // The message can arrive while the constructor is still making the parts, so both are tested
  // first.
  if (Message.Msg == CM_FONTCHANGED && titleBar_ && todayBtn_) FontChanged();
}
