// Nothing of the composite controls' scenes clipped, covered or cut: read
// back from the screen against extents measured with the controls' fonts
// and the test skins' colours (make_test_skins.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "skin/composite/acShellListViewWin.h"
#include "skin/composite/sCalcUnitWin.h"
#include "skin/composite/sColorDialogWin.h"
#include "skin/composite/sCurrencyEditWin.h"
#include "skin/composite/sMonthCalendarWin.h"
#include "skin/composite/sTabControlWin.h"
#include "skin/controls/sSplitterWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_clip_test {

constexpr unsigned kForm = 0x204060;     // FORM COLOR 0x00604020 (FORMS)
constexpr unsigned kFormHot = 0x6080A0;  // FORM HOTCOLOR 0x00A08060 (active)

using wintest::Settle;

// A screen rectangle as the user sees it, in coordinates of its top left.
struct Shot {
  explicit Shot(RECT r) : left(r.left), top(r.top) {
    dib = std::make_unique<wintest::DibPixels>(std::max<int>(1, r.right - r.left),
                                               std::max<int>(1, r.bottom - r.top));
    HDC dc = GetDC(nullptr);
    BitBlt(dib->DC(), 0, 0, dib->Width(), dib->Height(), dc, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, dc);
  }
  unsigned At(int x, int y) const { return dib->At(x, y) & 0xFFFFFF; }
  int W() const { return dib->Width(); }
  int H() const { return dib->Height(); }
  int left, top;
  std::unique_ptr<wintest::DibPixels> dib;
};

RECT OnScreen(TControl* c) {
  const TPoint p = c->Parent()->ClientToScreen(TPoint(c->Left(), c->Top()));
  return RECT{p.X, p.Y, p.X + c->Width(), p.Y + c->Height()};
}

SIZE TextSize(HFONT font, const std::string& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE s{};
  GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &s);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return s;
}

// The columns [first, last] of a box that hold a pixel other than the
// background; first > last when none does.
struct Ink {
  int First = 1 << 20, Last = -1, Rows = 0;
};
Ink InkIn(const Shot& s, RECT box, const std::function<bool(unsigned)>& isInk) {
  Ink ink;
  for (int y = box.top; y < box.bottom; ++y) {
    bool row = false;
    for (int x = box.left; x < box.right; ++x)
      if (isInk(s.At(x, y))) {
        ink.First = std::min(ink.First, x);
        ink.Last = std::max(ink.Last, x);
        row = true;
      }
    ink.Rows += row;
  }
  return ink;
}

struct Shown {
  Shown(const char* skin, const char* name) {
    manager = Skinhost::MakeManager(skin);
    if (!manager) return;
    scene = Skinhost::MakeScene(*Skinhost::FindScene(name), true, TRect(40, 40, 640, 440));
    Settle(400);
  }
  ~Shown() {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> v;
    for (Integer i = 0; i < scene.Form->ComponentCount(); ++i)
      if (auto* c = dynamic_cast<T*>(scene.Form->Components(i))) v.push_back(c);
    return v;
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
};

const char* const kSkins[] = {"variants/FORMS", "variants/DARKFORMS", "variants/BAREFORMS"};

// Under every skin the month and year heading shows whole between the
// month buttons, the year buttons show arrows (a tip one pixel high, not
// the empty box of a symbol the font lacks), and every day name shows
// whole inside its column, apart from the next.
TEST(SceneLookClip, MonthCalendarHeadingArrowsAndDayNames) {
  for (const char* skin : kSkins) {
    SCOPED_TRACE(skin);
    Shown s(skin, "monthcalendar");
    ASSERT_NE(s.manager, nullptr);
    const auto calendars = s.All<TsMonthCalendar>();
    ASSERT_EQ(calendars.size(), 2u);
    for (TsMonthCalendar* c : calendars) {
      SCOPED_TRACE(c->Name());
      // The heading: its room between the month buttons.
      TsDragBar* bar = c->TitleBar();
      const std::string heading = bar->Caption();
      const SIZE text = TextSize(bar->Font()->Handle(), heading);
      const RECT prev = OnScreen(c->NavButton(1)), next = OnScreen(c->NavButton(2));
      EXPECT_GE(next.left - prev.right, text.cx + 2) << heading;
      const RECT barBox = OnScreen(bar);
      const Shot title(barBox);
      const unsigned back = title.At(prev.right - barBox.left, 1);
      const Ink caption = InkIn(title, RECT{prev.right - barBox.left, 0, next.left - barBox.left, title.H()},
                                [&](unsigned p) { return p != back; });
      EXPECT_GE(caption.Last - caption.First + 1, text.cx - 2) << "heading drawn narrower than measured";

      // The year buttons: arrows, their tips at the outer side.
      for (int i : {0, 3}) {
        const RECT b = OnScreen(c->NavButton(i));
        const Shot px(b);
        const unsigned face = px.At(1, px.H() / 2);
        // Inside the button's edges.
        std::vector<int> heights(size_t(px.W()), 0);
        for (int x = 2; x < px.W() - 2; ++x)
          for (int y = 2; y < px.H() - 2; ++y) heights[size_t(x)] += px.At(x, y) != face;
        int first = 0, last = px.W() - 1;
        while (first < px.W() && heights[size_t(first)] == 0) ++first;
        while (last >= 0 && heights[size_t(last)] == 0) --last;
        ASSERT_LT(first, last) << "no arrow on year button " << i;
        const int tip = heights[size_t(i == 0 ? first : last)];
        const int widest = *std::max_element(heights.begin() + first, heights.begin() + last + 1);
        EXPECT_LE(tip, 2) << "button " << i;
        EXPECT_GE(widest, 5) << "button " << i;
      }

      // The day names inside their columns, clear of the columns' edges.
      TsCalendGrid* grid = c->Grid();
      const RECT gb = OnScreen(grid);
      const Shot names(RECT{gb.left, gb.top, gb.right, gb.top + grid->DefaultRowHeight()});
      const Integer w = c->ShowWeeks() ? 1 : 0;
      for (Integer col = w; col < 7 + w; ++col) {
        const int l = int(col * grid->DefaultColWidth()), r = l + int(grid->DefaultColWidth());
        const unsigned cellBack = names.At(l, 0);
        const Ink ink = InkIn(names, RECT{l, 0, r, names.H()}, [&](unsigned p) { return p != cellBack; });
        ASSERT_LE(ink.First, ink.Last) << "no day name in column " << col;
        EXPECT_GT(ink.First, l) << "column " << col << " cut at its left";
        EXPECT_LT(ink.Last, r - 1) << "column " << col << " runs into the next";
      }
    }
  }
}

unsigned Rgb(TColor c) {
  const unsigned v = unsigned(Graphics::ColorToRGB(c));
  return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

bool Near(unsigned a, unsigned b) {
  int d = 0;
  for (int s = 0; s < 24; s += 8) d += std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF));
  return d < 120;
}

// The rows a caption's ink takes, drawn black on white in the font.
int InkRows(HFONT font, const std::string& text) {
  const SIZE s = TextSize(font, text);
  wintest::DibPixels dib(s.cx + 4, s.cy + 4);
  RECT r{0, 0, s.cx + 4, s.cy + 4};
  FillRect(dib.DC(), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ old = SelectObject(dib.DC(), font);
  SetTextColor(dib.DC(), 0);
  SetBkMode(dib.DC(), TRANSPARENT);
  TextOutA(dib.DC(), 2, 2, text.c_str(), int(text.size()));
  SelectObject(dib.DC(), old);
  int rows = 0;
  for (int y = 0; y < dib.Height(); ++y) {
    bool ink = false;
    for (int x = 0; x < dib.Width(); ++x) ink = ink || Near(dib.At(x, y) & 0xFFFFFF, 0);
    rows += ink;
  }
  return rows;
}

std::string TabText(HWND tabs, int i) {
  char buf[256] = {};
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  SendMessageA(tabs, TCM_GETITEMA, WPARAM(i), LPARAM(&item));
  return buf;
}

RECT TabOnScreen(HWND tabs, int i) {
  RECT r{};
  SendMessageA(tabs, TCM_GETITEMRECT, WPARAM(i), LPARAM(&r));
  MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The multi-line tab control's row away from the page shows its captions
// whole (the row next to the page does not cover them); the single-line
// one shows the form under its scroll arrows, nothing of the tab scrolled
// there.
TEST(SceneLookClip, TabRowsAndScrollArrows) {
  Shown s("variants/FORMS", "tabcontrol");
  ASSERT_NE(s.manager, nullptr);
  const Integer section = s.manager->GetSkinIndex("TABTOP");
  ASSERT_GE(section, 0);
  const unsigned text = Rgb(s.manager->Sections[size_t(section)].FontColor.Color);
  const auto tabs = s.All<TsTabControl>();
  ASSERT_EQ(tabs.size(), 2u);
  TsTabControl* multi = tabs[0]->MultiLine() ? tabs[0] : tabs[1];
  TsTabControl* single = multi == tabs[0] ? tabs[1] : tabs[0];

  const HWND mh = multi->Handle();
  ASSERT_GT(SendMessageA(mh, TCM_GETROWCOUNT, 0, 0), 1);
  const HFONT font = reinterpret_cast<HFONT>(SendMessageA(mh, WM_GETFONT, 0, 0));
  const int sel = int(SendMessageA(mh, TCM_GETCURSEL, 0, 0));
  const RECT selRect = TabOnScreen(mh, sel);
  int looked = 0;
  for (int i = 0; i < int(SendMessageA(mh, TCM_GETITEMCOUNT, 0, 0)); ++i) {
    const RECT r = TabOnScreen(mh, i);
    if (r.top == selRect.top) continue;
    const std::string caption = TabText(mh, i);
    const SIZE ts = TextSize(font, caption);
    const int cx = (r.left + r.right) / 2;
    const Shot px(RECT{cx - ts.cx / 2 - 1, r.top, cx + ts.cx / 2 + 1, r.bottom});
    const Ink ink = InkIn(px, RECT{0, 0, px.W(), px.H()}, [&](unsigned p) { return Near(p, text); });
    EXPECT_GE(ink.Rows, InkRows(font, caption)) << caption << " cut at its bottom";
    ++looked;
  }
  EXPECT_GT(looked, 0);

  const HWND arrows = FindWindowExA(single->Handle(), nullptr, "msctls_updown32", nullptr);
  ASSERT_NE(arrows, nullptr);
  ASSERT_TRUE(IsWindowVisible(arrows));
  RECT a{};
  GetWindowRect(arrows, &a);
  POINT band{0, single->TabsRect().Bottom};
  ClientToScreen(single->Handle(), &band);
  ASSERT_GT(band.y, a.bottom);
  const Shot below(RECT{a.left, a.bottom, a.right, band.y});
  for (int y = 0; y < below.H(); ++y)
    for (int x = 0; x < below.W(); ++x) {
      const unsigned p = below.At(x, y);
      ASSERT_TRUE(p == kForm || p == kFormHot)
          << "at " << x << "," << y << " below the arrows: " << std::hex << p;
    }
}

// The dialogs a scene opens stand over its form, and a skin without a
// dialog section frames the colour and path dialogs as its forms.
TEST(SceneLookClip, DialogsOverTheirFormInTheSkinsFrame) {
  const struct {
    const char* scene;
    const char* form;
  } cases[] = {{"colordialog", "ColorDialogForm"}, {"pathdialog", "PathDialogForm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    Shown s("variants/FORMS", c.scene);
    ASSERT_NE(s.manager, nullptr);
    auto* f = dynamic_cast<TForm*>(s.scene.Form->FindComponent(c.form));
    ASSERT_NE(f, nullptr);
    const HWND dialog = f->Handle();
    RECT r{};
    GetWindowRect(dialog, &r);
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    EXPECT_EQ(GetAncestor(WindowFromPoint(centre), GA_ROOT), dialog) << "the dialog is behind";
    ASSERT_LT(s.manager->GetSkinIndex("DIALOG"), 0);
    // The title bar, clear of its caption and buttons: FORMTITLE's colour
    // (0x00306090, hot 0x0050A0D0), not the system's caption.
    const Shot title(RECT{r.left + (r.right - r.left) * 3 / 10, r.top + 8,
                          r.left + (r.right - r.left) * 3 / 10 + 1, r.top + 9});
    const unsigned p = title.At(0, 0);
    EXPECT_TRUE(p == 0x906030 || p == 0xD0A050) << std::hex << p;
  }
}

// The bars scene's system dialog comes up whole over what it overlaps,
// clear of the form beside it.
TEST(SceneLookClip, BarsDialogShownWholeBesideItsForm) {
  Shown s("variants/BARSFORMS", "bars");
  ASSERT_NE(s.manager, nullptr);
  const HWND dialog = s.scene.Dialog;
  ASSERT_NE(dialog, nullptr);
  RECT r{}, f{}, common{};
  GetWindowRect(dialog, &r);
  GetWindowRect(s.scene.Form->Handle(), &f);
  EXPECT_FALSE(IntersectRect(&common, &r, &f)) << "the dialog covers its form";
  for (POINT p : {POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, POINT{r.left + 2, r.top + 2},
                  POINT{r.right - 3, r.bottom - 3}})
    EXPECT_EQ(GetAncestor(WindowFromPoint(p), GA_ROOT), dialog)
        << "the dialog is behind at " << p.x << "," << p.y;
}

// The calculator a numeric edit drops down shows every button whole: each
// lies inside its panel, the panel inside the form, and the screen shows
// the panel at each button's far corner.
TEST(SceneLookClip, CalculatorDropDownShowsEveryButton) {
  for (const char* skin : kSkins) {
    SCOPED_TRACE(skin);
    Shown s(skin, "numedit");
    ASSERT_NE(s.manager, nullptr);
    auto* edit = dynamic_cast<TsCalcEdit*>(s.scene.Form->FindComponent("CalcEdit1"));
    ASSERT_NE(edit, nullptr);
    SetForegroundWindow(s.scene.Form->Handle());
    edit->SetFocus();
    edit->DoClick();
    Settle(300);
    TsCalcForm* calc = edit->CalcForm();
    ASSERT_NE(calc, nullptr);
    ASSERT_TRUE(IsWindowVisible(calc->Handle()))
        << "dropped " << edit->GetDroppedDown() << " button " << edit->Button()->Visible() << " focused "
        << edit->Focused();
    RECT form{};
    GetWindowRect(calc->Handle(), &form);
    const RECT panel = OnScreen(calc->FCalculatorPanel);
    const RECT main = OnScreen(calc->FMainPanel);
    int seen = 0;
    for (TsSpeedButton* b : calc->Buttons) {
      if (!b || !b->Visible()) continue;
      const RECT r = OnScreen(b);
      const std::string name = b->Caption();
      EXPECT_TRUE(r.right <= panel.right && r.bottom <= panel.bottom)
          << name << " beyond its panel: " << r.right << "," << r.bottom << " of " << panel.right << ","
          << panel.bottom;
      EXPECT_TRUE(panel.right <= main.right && panel.bottom <= main.bottom && main.right <= form.right &&
                  main.bottom <= form.bottom)
          << "panel " << panel.right << "," << panel.bottom << " main " << main.right << "," << main.bottom
          << " form " << form.right << "," << form.bottom;
      const POINT corner{r.right - 2, r.bottom - 2};
      EXPECT_EQ(WindowFromPoint(corner), calc->FCalculatorPanel->Handle()) << name << " cut off";
      ++seen;
    }
    EXPECT_EQ(seen, 25);
    edit->PopupWindowClose();
    Settle(100);
  }
}

// The controls scene's splitter stands between the two controls it
// resizes, not down the edge of the scene's panel.
TEST(SceneLookClip, SplitterBetweenWhatItSplits) {
  Shown s("variants/FORMS", "controls");
  ASSERT_NE(s.manager, nullptr);
  const auto splitters = s.All<TsSplitter>();
  ASSERT_EQ(splitters.size(), 1u);
  TsSplitter* sp = splitters[0];
  TWinControl* p = sp->Parent();
  bool before = false, after = false;
  for (Integer i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (c == sp || c->Top() >= sp->Top() + sp->Height() || c->Top() + c->Height() <= sp->Top()) continue;
    before = before || c->Left() + c->Width() == sp->Left();
    after = after || c->Left() == sp->Left() + sp->Width();
  }
  EXPECT_TRUE(before && after) << "at " << sp->Left() << " of a " << p->Width() << " wide parent";
}

// The shell list's columns show their captions and the date column a whole
// date: the date cell's ink is as wide as the date in the list's font (a
// cut date ends in an ellipsis, narrower), and it ends inside the column.
TEST(SceneLookClip, ShellListColumnsFitCaptionsAndDates) {
  for (const char* skin : kSkins) {
    SCOPED_TRACE(skin);
    Shown s(skin, "shelllist");
    ASSERT_NE(s.manager, nullptr);
    auto* l = dynamic_cast<TsShellListView*>(s.scene.Form->FindComponent("ShellList"));
    ASSERT_NE(l, nullptr);
    ASSERT_GT(l->FolderCount(), 0);
    const HWND h = l->Handle();
    const HFONT font = HFONT(l->Font()->Handle());
    int dates = 0;
    for (Integer c = 0; c < l->Columns()->Count(); ++c) {
      const std::string caption = l->Columns()->Items(c)->Caption();
      const int width = int(SendMessageA(h, LVM_GETCOLUMNWIDTH, WPARAM(c), 0));
      // The header keeps three edges free on each side of its caption.
      EXPECT_GE(width, TextSize(font, caption).cx + 6 * GetSystemMetrics(SM_CXEDGE)) << caption;
      if (c == 0) continue;
      const std::string text = l->GetFolder(0)->GetDetails(c);
      if (text.find(':') == std::string::npos) continue;
      ++dates;
      RECT cell{};
      cell.top = c;
      cell.left = LVIR_LABEL;
      ASSERT_TRUE(SendMessageA(h, LVM_GETSUBITEMRECT, 0, LPARAM(&cell)));
      POINT o{0, 0};
      ClientToScreen(h, &o);
      const Shot shot(RECT{o.x + cell.left, o.y + cell.top, o.x + cell.right, o.y + cell.bottom});
      const unsigned bg = shot.At(shot.W() - 1, 0);
      const Ink ink = InkIn(shot, RECT{0, 0, shot.W(), shot.H()}, [&](unsigned p) { return p != bg; });
      const int want = TextSize(font, text).cx;
      EXPECT_GE(ink.Last - ink.First + 1, want - 3) << caption << " \"" << text << "\" cut in " << width;
      EXPECT_LT(ink.Last, shot.W() - 1) << caption << " \"" << text << "\"";
    }
    EXPECT_EQ(dates, 1);
  }
}

}  // namespace scene_look_clip_test
