// The calendar's day grid (TsCalendGrid).
#include <cmath>
#include <cstdlib>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/composite/sDateUtils.h"
#include "skin/composite/sMonthCalendarWin.h"
#include "skin/core/sGraphUtilsBGWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/sGraphUtils.h"

namespace {

constexpr TColor kNoBackground = TColor(0xFF00FF);

// The least contrast at which a person reads a number.
constexpr double kReadable = 3.0;

// From, or the first of its mixes towards To (a tenth more each step) that
// reads on Back; To when none does.
TColor MixedUntilReadable(TColor From, TColor To, TColor Back) {
  for (int k = 0; k <= 10; ++k) {
    const TColor c = Sgraphutils::MixColors(To, From, k / 10.0);
    if (Sgraphutils::ColourContrast(c, Back) >= kReadable) return c;
  }
  return To;
}

// Want when it reads on Back; else moved towards the skin's text colour
// Text, and when even that does not read, towards black or white.
TColor ReadableOn(TColor Want, TColor Text, TColor Back) {
  Want = Graphics::ColorToRGB(Want);
  Back = Graphics::ColorToRGB(Back);
  TColor c = MixedUntilReadable(Want, Graphics::ColorToRGB(Text), Back);
  if (Sgraphutils::ColourContrast(c, Back) >= kReadable) return c;
  const TColor extreme =
      Sgraphutils::ColourContrast(clBlack, Back) >= Sgraphutils::ColourContrast(clWhite, Back)
          ? TColor(clBlack)
          : TColor(clWhite);
  return MixedUntilReadable(c, extreme, Back);
}

}  // namespace

TsCalendGrid::TsCalendGrid(TComponent* AOwner) : TDrawGrid(AOwner) {
  calendar_ = dynamic_cast<IacGridCalendar*>(AOwner);
  SetCtl3D(false);
  SetBorderStyle(bsNone);
  SetFixedCols(0);
  SetFixedRows(1);
  SetColCount(7);
  // The day names and six weeks, each a seventh of the height: all fit, so
  // the grid never scrolls a week out of view (a grid laid out small first
  // would otherwise keep a later top row once it has grown).
  SetRowCount(7);
  SetScrollBars(ssNone);
  SetOptions(TGridOptions{});
  SetAlign(alClient);
  SetTag(-98);
}

void TsCalendGrid::AfterConstruction() {
  TDrawGrid::AfterConstruction();
}

void TsCalendGrid::Loaded() {
  TDrawGrid::Loaded();
}

void TsCalendGrid::CreateParams(TCreateParams& Params) {
  TDrawGrid::CreateParams(Params);
}

void TsCalendGrid::CreateWnd() {
  TDrawGrid::CreateWnd();
  SetDefaultDrawing(false);
  busy_ = false;
}

void TsCalendGrid::Paint() {
  if (ComponentState().Contains(csDestroying) || ComponentState().Contains(csLoading)) return;
  // One question to the calendar for the whole paint, not one a cell.
  bg_ = TacBGInfo{};
  if (calendar_) {
    TControl* host = calendar_->GridHost();
    bg_.BackColor = host->Color();
    Sgraphutils::GetBGInfo(bg_, host, false);
    bgKnown_ = true;
  }
  try {
    TDrawGrid::Paint();
  } catch (...) {
    bgKnown_ = false;
    throw;
  }
  bgKnown_ = false;
}

bool TsCalendGrid::SelectCell(Integer ACol, Integer ARow) {
  if (!calendar_ || (!calendar_->GridUpdating() && calendar_->GridReadOnly())) return false;
  AnsiString t;
  calendar_->GetCellText(ACol, ARow, t);
  return !t.empty() && TDrawGrid::SelectCell(ACol, ARow);
}

void TsCalendGrid::Click() {
  TDrawGrid::Click();
  if (!calendar_ || calendar_->GridUpdating()) return;
  AnsiString t;
  calendar_->GetCellText(Col(), Row(), t);
  if (!t.empty()) calendar_->SetDateElement(3, Sysutils::StrToIntDef(t, 0));
  if (TControl* host = calendar_->GridHost(); host && host->OnClick) host->OnClick(host);
}

void TsCalendGrid::WMSize(TMessage& Message) {
  MX_INHERITED(Message);
  const Integer w = LOWORD(Message.LParam), h = HIWORD(Message.LParam);
  const Integer cols = 7 + (calendar_ && calendar_->GridShowWeeks() ? 1 : 0);
  SetDefaultColWidth(w / cols);
  SetDefaultRowHeight(h / 7);
  SetTopRow(FixedRows());
}

void TsCalendGrid::WMMouseActivate(TMessage& Message) {
  Message.Result = MA_NOACTIVATE;
}

// Keys -----------------------------------------------------------------------
void TsCalendGrid::KeyDown(Word& Key, TShiftState Shift) {
  if (!calendar_) return TDrawGrid::KeyDown(Key, Shift);
  IacPopupCalendar* popup = PopupCalendarOf(calendar_->GridHost());
  const bool plain = !(Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt));
  switch (Key) {
    case VK_RETURN:
      if (popup) popup->AcceptByKey();
      break;
    case VK_ESCAPE:
      if (popup) popup->CancelByKey();
      break;
    case VK_PRIOR:
      Shift.Contains(ssCtrl) ? calendar_->PrevYear() : calendar_->PrevMonth();
      return;
    case VK_NEXT:
      Shift.Contains(ssCtrl) ? calendar_->NextYear() : calendar_->NextMonth();
      return;
    case VK_LEFT:
    case VK_SUBTRACT:
      if (plain) {
        if (calendar_->GetDateElement(3) > 1)
          calendar_->SetDateElement(3, calendar_->GetDateElement(3) - 1);
        else
          calendar_->SetCalendarDate(calendar_->GetCalendarDate() - 1);
        return;
      }
      break;
    case VK_RIGHT:
    case VK_ADD:
      if (plain) {
        const Integer d = calendar_->GetDateElement(3);
        if (d < Sdateutils::DaysPerMonth(calendar_->GetDateElement(1), calendar_->GetDateElement(2)))
          calendar_->SetDateElement(3, d + 1);
        else
          calendar_->SetCalendarDate(calendar_->GetCalendarDate() + 1);
        return;
      }
      break;
    case VK_UP:
    case VK_DOWN:
      Shift.Exclude(ssCtrl);
      break;
    default:
      break;
  }
  TDrawGrid::KeyDown(Key, Shift);
}

void TsCalendGrid::KeyPress(char& Key) {
  if ((Key == 'T' || Key == 't') && calendar_) {
    calendar_->SetCalendarDate(Sysutils::Date());
    Key = 0;
  }
  TDrawGrid::KeyPress(Key);
}

// Mouse ----------------------------------------------------------------------
void TsCalendGrid::PopupMouse(TMessage& Message) {
  IacPopupCalendar* popup = PopupCalendarOf(this);
  const Integer x = Integer(int16_t(LOWORD(Message.LParam))), y = Integer(int16_t(HIWORD(Message.LParam)));
  if (Message.Msg == WM_LBUTTONDOWN) {
    // The class library's press would take the focus from the edit.
    if (popup->PopupShowing() && !busy_) {
      const TGridCoord c = MouseCoord(x, y);
      if (c.Y > 0 && c.X >= 0 && c.X < ColCount() && c.Y < RowCount()) FocusCell(c.X, c.Y, true);
      Invalidate();
    }
    return;
  }
  TDrawGrid::WndProc(Message);
  if (popup->PopupShowing() && !busy_) {
    busy_ = true;
    popup->CalendarClick();
    busy_ = false;
  }
}

void TsCalendGrid::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_MOUSEMOVE:
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      if (calendar_ && PopupCalendarOf(this)) return PopupMouse(Message);
      break;
    case WM_LBUTTONDBLCLK: {
      TDrawGrid::WndProc(Message);
      TControl* host = calendar_ ? calendar_->GridHost() : nullptr;
      IacPopupCalendar* popup = PopupCalendarOf(this);
      if (host && host->OnDblClick && host->ControlStyle().Contains(csDoubleClicks) &&
          !(popup && popup->DateEdit()))
        host->OnDblClick(host);
      return;
    }
    case WM_PAINT: {
      TDrawGrid::WndProc(Message);
      if (!HandleAllocated() || !calendar_) return;
      const TRect strip{ColCount() * DefaultColWidth(), 0, Width(), Height()};
      if (strip.Left >= strip.Right) return;
      const HDC given = reinterpret_cast<HDC>(Message.WParam);
      const HDC dc = given ? given : GetDC(Handle());
      FillBackground(dc, strip);
      if (!given) ReleaseDC(Handle(), dc);
      return;
    }
    default:
      break;
  }
  TDrawGrid::WndProc(Message);
}

// Painting -------------------------------------------------------------------
TacBGInfo TsCalendGrid::Background() {
  if (bgKnown_) return bg_;
  TControl* host = calendar_->GridHost();
  TacBGInfo info{};
  info.BackColor = host->Color();
  Sgraphutils::GetBGInfo(info, host, false);
  return info;
}

void TsCalendGrid::FillBackground(HDC DC, const TRect& R) {
  const TacBGInfo info = Background();
  if (info.Kind == btCache && info.Bitmap) {
    BitBlt(DC, R.Left, R.Top, R.Width(), R.Height(), info.Bitmap->Canvas()->Handle(),
           Left() + R.Left + info.Origin.X, Top() + R.Top + info.Origin.Y, SRCCOPY);
    return;
  }
  const HBRUSH b = CreateSolidBrush(COLORREF(Graphics::ColorToRGB(info.BackColor)));
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  FillRect(DC, &r, b);
  DeleteObject(b);
}

TColor TsCalendGrid::BackColourAt(Integer X, Integer Y) {
  const TacBGInfo info = Background();
  if (info.Kind == btCache && info.Bitmap) {
    const COLORREF c =
        GetPixel(info.Bitmap->Canvas()->Handle(), Left() + X + info.Origin.X, Top() + Y + info.Origin.Y);
    if (c != CLR_INVALID) return TColor(c);
  }
  return Graphics::ColorToRGB(info.BackColor);
}

void TsCalendGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  if (!calendar_) return;
  AnsiString text;
  calendar_->GetCellText(ACol, ARow, text);
  const bool weeks = calendar_->GridShowWeeks();
  const Integer w = weeks ? 1 : 0;
  const bool weekCol = weeks && ACol == 0;
  TsSkinManager* sm = calendar_->GridManager();
  TCanvas* cv = Canvas();
  TRect R = ARect;
  // The skin's text colour, the window's without one.
  const TColor skinText =
      sm && sm->GetGlobalFontColor() != kNoBackground ? sm->GetGlobalFontColor() : TColor(clWindowText);

  // 1. The calendar's background under the cell (to the edges in the last
  // column and row).
  TRect B = R;
  if (ACol == 6 + w) B.Right = Width();
  if (ARow == 6) B.Bottom = Height();
  FillBackground(cv->Handle(), B);

  // 2.-3.
  cv->SetFont(Font());
  cv->Brush()->SetColor(Color());
  if (!calendar_->GridShowSelectAlways() && !Focused()) AState.Exclude(gdSelected);
  const bool selected = AState.Contains(gdSelected);
  if (calendar_->GridShowCurrentDate() && selected) cv->Font()->SetColor(clBlack);
  cv->Brush()->SetStyle(bsClear);
  cv->Font()->SetStyle(TFontStyles{});

  // 4. Today.
  const Integer year = calendar_->GetDateElement(1), month = calendar_->GetDateElement(2);
  bool today = false;
  if (!weekCol && ARow > 0 && calendar_->GridShowCurrentDate() && !text.empty()) {
    TDateTime d = 0;
    today = Sysutils::TryEncodeDate(year, month, Sysutils::StrToIntDef(text, 0), d) && d == Sysutils::Date();
  }
  if (today) {
    B = R;
    B.Left += 1;
    B.Bottom += 1;
    const TColor face = sm ? sm->GetGlobalColor() : Graphics::ColorToRGB(clBtnFace);
    const TColor fill =
        Sgraphutils::MixColors(Graphics::ColorToRGB(calendar_->GridWeekendColor()), face, 0.3);
    cv->Brush()->SetStyle(bsSolid);
    cv->Brush()->SetColor(fill);
    cv->Pen()->SetStyle(psClear);
    cv->RoundRect(B.Left, B.Top, B.Right, B.Bottom, 8, 8);
    cv->Pen()->SetStyle(psSolid);
    // White unless the fill is too light for it.
    cv->Font()->SetColor(ReadableOn(clWhite, skinText, fill));
    cv->Font()->SetStyle(TFontStyles{fsBold});
    cv->Brush()->SetStyle(bsClear);
  } else if (calendar_->IsWeekend(ACol, ARow)) {
    // 5. Weekends (the day names too), the week column, the others. The
    // weekend colour stays as set; only its painted shade may move so that
    // it reads on what lies behind the cell.
    cv->Font()->SetColor(ReadableOn(calendar_->GridWeekendColor(), skinText,
                                    BackColourAt((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2)));
  } else if (weekCol) {
    if (ARow == 0) {
      // The grid's font in the Cyrillic code page of the title's numero
      // sign, smaller only as far as the column needs.
      cv->Font()->SetCharset(RUSSIAN_CHARSET);
      Integer h = std::abs(cv->Font()->Height());
      while (h > 9 && cv->TextWidth(text) > R.Width() - 2) cv->Font()->SetHeight(-(--h));
    } else {
      cv->Font()->SetStyle(TFontStyles{fsBold});
    }
    // The numbers are muted, but not beyond reading on what lies behind them.
    const TColor muted = sm ? Sgraphutils::MixColors(sm->GetGlobalFontColor(), sm->GetGlobalColor(), 0.3)
                            : Graphics::ColorToRGB(clGrayText);
    const TColor c =
        ReadableOn(muted, skinText, BackColourAt((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    cv->Font()->SetColor(c);
    cv->Pen()->SetStyle(psSolid);
    cv->Pen()->SetColor(muted);
    cv->MoveTo(R.Right - 1, R.Top);
    cv->LineTo(R.Right - 1, R.Bottom);
    // The title keeps a pixel clear of the line.
    R.Right -= ARow == 0 ? 2 : 3;
  } else {
    // The skin's text where it reads on what lies behind the cell (a skin
    // without a text colour gives black, which a dark panel hides).
    cv->Font()->SetColor(
        ReadableOn(skinText, skinText, BackColourAt((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2)));
  }

  // 6. The selection.
  if (selected && !weekCol && ARow > 0) {
    if (text.empty()) return;
    cv->Font()->SetStyle(TFontStyles{fsBold});
    B.Left += 2 + 1;
    B.Top += 2 - 1;
    B.Right -= 2;
    B.Bottom -= 2;
    if (!today) {
      cv->Brush()->SetStyle(bsSolid);
      cv->Brush()->SetColor(sm ? sm->GetHighLightColor(true) : Graphics::ColorToRGB(clHighlight));
      cv->Font()->SetColor(sm ? sm->GetHighLightFontColor(true) : Graphics::ColorToRGB(clHighlightText));
      cv->FillRect(B);
    }
    cv->Brush()->SetColor(Color());
    cv->Brush()->SetStyle(bsClear);
    cv->Pen()->SetStyle(psClear);
  }

  // 7. Per-day colours, faded days outside the bounds.
  TColor brush = Color();
  bool brushSet = false;
  if (ARow > 0 && !weekCol && !text.empty()) {
    TDateTime d = 0;
    if (Sysutils::TryEncodeDate(year, month, Sysutils::StrToIntDef(text, 0), d)) {
      const TGetCellParams& drawDay = calendar_->GridDrawDay();
      const TGetCellParams& params = calendar_->GridCellParams();
      if (drawDay || params) {
        TColor bg = kNoBackground;
        if (drawDay) {
          IacPopupCalendar* popup = PopupCalendarOf(this);
          drawDay(popup && popup->DateEdit() ? popup->DateEdit() : this, d, cv->Font(), bg);
        } else {
          params(this, d, cv->Font(), bg);
        }
        if (bg != kNoBackground) {
          cv->Brush()->SetStyle(bsSolid);
          cv->Brush()->SetColor(bg);
          brush = bg;
          brushSet = true;
        }
      }
      if (!calendar_->IsValidDate(d)) {
        const TColor under = brushSet || (selected && !today) ? Graphics::ColorToRGB(cv->Brush()->Color())
                                                              : Graphics::ColorToRGB(Color());
        cv->Font()->SetColor(Sgraphutils::MixColors(Graphics::ColorToRGB(cv->Font()->Color()), under, 0.3));
      }
    }
  }
  (void)brush;

  // 8. The text, centred. Day names too wide for their columns are all
  // shortened to the same number of letters, so that each shows whole with
  // a gap to the next.
  if (ARow == 0 && !weekCol && !text.empty()) {
    size_t letters = text.size();
    for (Integer c = w; c < 7 + w; ++c) {
      AnsiString name;
      calendar_->GetCellText(c, 0, name);
      while (letters > 1 && cv->TextWidth(name.substr(0, letters)) > R.Width() - 2) --letters;
    }
    text = text.substr(0, letters);
  }
  if (!text.empty()) {
    const Integer tw = cv->TextWidth(text), th = cv->TextHeight(text);
    cv->TextRect(R, R.Left + (R.Width() - tw) / 2, R.Top + (R.Height() - th) / 2, text);
  }
  // 9.
  if (selected && !weekCol && ARow > 0 && cv->Brush()->Style() == bsClear && Focused()) {
    TRect f = B;
    f.Left -= 1;
    f.Top -= 1;
    f.Right += 1;
    f.Bottom += 1;
    cv->DrawFocusRect(f);
  }
}
