// Looks at every scene as a user would: each captioned control (and tab,
// tool bar button, list row, title-bar item) must show its caption readable
// and whole in width and height, captions must not run into each other, a
// state shown by a glyph (a drop button's arrow, a radio button's mark, a
// sorted header's arrow) must show, a calendar's cells must be readable, a
// dark skin must leave no control (nor a scroll track) in the system's
// white, and a shown dialog's children must be painted while the dialog is
// inactive. Then it acts with the system's input as a user does and judges
// what that shows: buttons hovered and pressed, tabs clicked, drop-downs
// opened, a scroll thumb held, a list header left, a tab closed; the menus
// of the menu line and the title bar opened and closed; a form minimised,
// maximised and restored; a dialog and a form raised over each other. The
// rules are in LookRules.h; this file finds what to look at, acts and reads
// the screen, and waits for what it awaits (the screen at rest), not for
// fixed times.
#include "testing/skinhost/LookCheck.h"

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "classlib/win/ComCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "classlib/win/StdCtrls.h"
#include "skin/composite/sCurrEditWin.h"
#include "skin/composite/sCustomComboEditWin.h"
#include "skin/composite/sMonthCalendarWin.h"
#include "skin/composite/sPageControlWin.h"
#include "skin/composite/sTooleditWin.h"
#include "skin/controls/sCheckBoxWin.h"
#include "skin/controls/sComboBoxesWin.h"
#include "skin/controls/sGroupBoxWin.h"
#include "skin/controls/sRadioButtonWin.h"
#include "skin/controls/sSpeedButtonWin.h"
#include "skin/core/Smessages.h"
#include "skin/forms/acTitleBarWin.h"
#include "testing/skinhost/LookRules.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/TitleFont.h"
#include "testing/wintest/WinPixels.h"

namespace Skinhost {

namespace {

using Lookrules::TBox;
using Lookrules::TRaster;

// Failures known and still open: (scene, skin, rule), "*" for any ("x*"
// for any beginning with x), and the defect. The check tolerates these
// while it fails on every other one; a line goes when its defect is
// mended.
struct TOpen {
  const char* Scene;
  const char* Skin;
  const char* Rule;
  const char* Defect;
};
const std::vector<TOpen> kOpen = {};

// The skins every scene is looked at under: the scene's own, a dark one
// with light texts, a dark one whose buttons leave their text colour to the
// engine, a bare one without control sections, one without any text colour
// on faces where black does not read, one with pale faces and no text
// colour, and one with a tall title, a thick frame and big title glyphs.
const char* const kSkins[] = {"default",
                              "variants/DARKFORMS",
                              "variants/DARKPLAIN",
                              "variants/BAREFORMS",
                              "variants/NOTEXTFORMS",
                              "variants/PALEFACES",
                              "variants/TALLTITLE"};

std::string SceneSkin(const std::string& scene, const std::string& skin) {
  if (skin != "default") return skin;
  return scene == "exborders" ? "variants/EXDIALOGS" : scene == "bars" ? "variants/BARSFORMS" : FormsSkin;
}

// "*" matches anything, "x*" what starts with x.
bool Matches(const char* pattern, const std::string& v) {
  const size_t n = std::strlen(pattern);
  if (n > 0 && pattern[n - 1] == '*') return v.compare(0, n - 1, pattern, n - 1) == 0;
  return v == pattern;
}

// Which lines of kOpen matched a failure in this run.
std::vector<bool> gSeen(kOpen.size());

bool Open(const std::string& scene, const std::string& skin, const std::string& rule) {
  bool open = false;
  for (size_t i = 0; i < kOpen.size(); ++i) {
    const TOpen& o = kOpen[i];
    if (Matches(o.Scene, scene) && Matches(o.Skin, skin) && Matches(o.Rule, rule)) open = gSeen[i] = true;
  }
  return open;
}

struct TFailure {
  std::string Control, Rule, Detail;
};

// One thing with a caption to look at, in screen coordinates.
struct TItem {
  std::string Name;  // class and caption
  std::string Text;
  TBox Box;                             // clipped to what its parents show
  HFONT Font;                           // what DrawText measures the caption with
  void* Group;                          // captions of one group must not overlap
  bool Dimmed = false;                  // disabled: grey text is its look
  TBox Parent{0, 0, 1 << 16, 1 << 16};  // what its parent shows
  const char* Readable = "contrast";    // the rule its readability counts for
  bool WholeHeight = true;              // its parents show all its height
  bool Selected = false;                // a focused edit's text shown selected
};

// The pixels of a box of the screen, row by row (empty off the screen).
std::vector<unsigned> Pixels(TBox b) {
  b = Lookrules::Intersect(b, {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  if (b.Empty()) return {};
  wintest::DibPixels dib(b.W(), b.H());
  HDC screen = GetDC(nullptr);
  BitBlt(dib.DC(), 0, 0, b.W(), b.H(), screen, b.L, b.T, SRCCOPY);
  ReleaseDC(nullptr, screen);
  return dib.All();
}

// Looks at a box again and again: whether it has shown the same pixels for
// `still` ms. Usable from another loop's timer (it pumps nothing).
struct TStill {
  std::vector<unsigned> Last;
  DWORD Since = 0;
  bool Seen = false;
  bool Look(const TBox& box, DWORD still = 80) {
    std::vector<unsigned> px = Pixels(box);
    const DWORD now = GetTickCount();
    if (!Seen || px != Last) {
      Last = std::move(px);
      Since = now;
      Seen = true;
      return false;
    }
    return now - Since >= still;
  }
};

// Pumps until the thread has taken its input and painted what that asked
// for, and the box has shown the same pixels for `still` ms (a fade or an
// opening has ended); `most` ms at most. Answers whether it came to rest.
bool WaitStill(const TBox& box, DWORD most, DWORD still = 80) {
  const DWORD start = GetTickCount();
  TStill s;
  for (;;) {
    Pump();
    if (HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT | QS_POSTMESSAGE | QS_SENDMESSAGE)) == 0 &&
        s.Look(box, still))
      return true;
    if (GetTickCount() - start >= most) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

TBox Screen() {
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

TBox Grown(const TBox& b, int by) {
  return {b.L - by, b.T - by, b.R + by, b.B + by};
}

TRaster Capture() {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  wintest::DibPixels dib(w, h);
  HDC screen = GetDC(nullptr);
  BitBlt(dib.DC(), 0, 0, w, h, screen, 0, 0, SRCCOPY);
  ReleaseDC(nullptr, screen);
  GdiFlush();
  TRaster r(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.Set(x, y, dib.At(x, y) & 0xFFFFFF);
  return r;
}

TBox ScreenBox(HWND w, bool client) {
  RECT r{};
  if (client) {
    GetClientRect(w, &r);
    MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&r), 2);
  } else {
    GetWindowRect(w, &r);
  }
  return {int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

// What a control's parents let show of a box.
TBox ClipToParents(TBox b, TWinControl* parent) {
  for (; parent; parent = parent->Parent())
    if (parent->HandleAllocated()) b = Lookrules::Intersect(b, ScreenBox(parent->Handle(), true));
  return b;
}

HFONT FontOf(HWND w) {
  HFONT f = w ? reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0)) : nullptr;
  return f ? f : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

std::string Name(const char* kind, const std::string& text) {
  return std::string(kind) + " \"" + text + "\"";
}

bool EnabledAll(TControl* c) {
  for (; c; c = c->Parent())
    if (!c->Enabled()) return false;
  return true;
}

// A tab whose page is disabled shows its caption dimmed.
bool TabDimmed(TWinControl* tabs, const std::string& text) {
  for (Integer i = 0; i < tabs->ControlCount(); ++i)
    if (auto* page = dynamic_cast<TTabSheet*>(tabs->Controls(i)); page && text == page->Caption().c_str())
      return !page->Enabled();
  return !EnabledAll(tabs);
}

bool Showing(TControl* c) {
  for (TControl* p = c; p; p = p->Parent()) {
    if (!p->Visible()) return false;
    if (auto* w = dynamic_cast<TWinControl*>(p); w && w->HandleAllocated() && !IsWindowVisible(w->Handle()))
      return false;
  }
  return true;
}

// What the windows round a box let show of it.
TBox ClipToWindows(TBox b, HWND w) {
  for (; w && (GetWindowLongA(w, GWL_STYLE) & WS_CHILD); w = GetParent(w))
    b = Lookrules::Intersect(b, ScreenBox(GetParent(w), true));
  return b;
}

bool IsListView(HWND w) {
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  return _stricmp(cls, WC_LISTVIEWA) == 0;
}

// The rows a list view shows: each cell's text where the list puts it,
// below its header.
void CollectListRows(HWND list, std::vector<TItem>& items) {
  TBox shown = ClipToWindows(ScreenBox(list, true), list);
  const auto header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  const bool report = (GetWindowLongA(list, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT;
  if (report && header && IsWindowVisible(header)) shown.T = std::max(shown.T, ScreenBox(header, false).B);
  const int columns = report && header ? int(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  const int page = int(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
  for (int i = top; i < count && i <= top + page; ++i)
    for (int col = 0; col < std::max(columns, 1); ++col) {
      char buf[256] = {};
      LVITEMA item{};
      item.iSubItem = col;
      item.pszText = buf;
      item.cchTextMax = sizeof buf;
      SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(i), LPARAM(&item));
      if (!buf[0]) continue;
      RECT r{};
      r.top = col;
      r.left = LVIR_LABEL;
      if (!SendMessageA(list, col == 0 ? LVM_GETITEMRECT : LVM_GETSUBITEMRECT, WPARAM(i), LPARAM(&r)))
        continue;
      MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
      const TBox box = Lookrules::Intersect({int(r.left), int(r.top), int(r.right), int(r.bottom)}, shown);
      items.push_back({Name("list row", buf), buf, box, FontOf(list), list, !IsWindowEnabled(list)});
      items.back().WholeHeight = box.H() == int(r.bottom - r.top);
    }
}

// The captions of a form's title bar, where the bar places them in the
// form's (or their own origin) window.
void CollectTitleItems(TsSkinProvider* p, std::vector<TItem>& items) {
  if (!p || !p->TitleBar() || !p->Form() || !p->Form()->HandleAllocated()) return;
  for (Integer i = 0; i < p->TitleBar()->Items->Count(); ++i) {
    TacTitleBarItem* it = p->TitleBar()->Items->Item(i);
    if (!it->Visible || it->Caption.empty() || it->Style == bsSpacing) continue;
    RECT w{};
    GetWindowRect(it->OriginForm ? it->OriginForm : p->Form()->Handle(), &w);
    const TRect& r = it->ItemRect;
    const TBox box{int(w.left + r.Left), int(w.top + r.Top), int(w.left + r.Right), int(w.top + r.Bottom)};
    it->InitFont();
    const HFONT font =
        it->FontData && it->FontData->ActualFont ? it->FontData->ActualFont->Handle() : FontOf(nullptr);
    items.push_back({Name("title item", it->Caption), it->Caption, box, font, p->TitleBar(), !it->Enabled});
  }
}

// What a row of tabs shows of a tab: the tabs beyond the room run under
// the arrows that scroll them.
TBox BesideScroller(TBox b, HWND tabs) {
  for (HWND c = GetWindow(tabs, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[64] = {};
    GetClassNameA(c, cls, sizeof cls);
    if (_stricmp(cls, UPDOWN_CLASSA) != 0 || !IsWindowVisible(c)) continue;
    const TBox arrows = ScreenBox(c, false);
    if (Lookrules::Overlap(b, arrows)) b.R = std::min(b.R, arrows.L);
  }
  return b;
}

// An edit's text runs beside the buttons it holds (a spin edit's arrows, a
// combo edit's button): they are not its ink.
TBox BesideOwnButtons(TBox b, HWND edit) {
  for (HWND c = GetWindow(edit, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    const TBox button = ScreenBox(c, false);
    if (!Lookrules::Overlap(b, button)) continue;
    if (button.L - b.L >= b.R - button.R)
      b.R = std::min(b.R, button.L);
    else
      b.L = std::max(b.L, button.R);
  }
  return b;
}

// A status bar's panels: each caption where the bar lays its panel out
// (the bar's own box would mix the panels' edges into its text).
void CollectStatusPanels(TStatusBar* bar, HWND h, TBox clip, std::vector<TItem>& items) {
  const bool simple = bar->SimplePanel() || bar->Panels()->Count() == 0;
  const Integer n = simple ? 1 : bar->Panels()->Count();
  for (Integer i = 0; i < n; ++i) {
    const std::string text = simple ? bar->SimpleText().c_str() : bar->Panels()->Items(i)->Text().c_str();
    RECT r{};
    if (text.empty()) continue;
    if (simple)
      GetClientRect(h, &r);
    else if (!SendMessageA(h, SB_GETRECT, WPARAM(i), LPARAM(&r)))
      continue;
    MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
    items.push_back({Name("status panel", text), text,
                     Lookrules::Intersect({int(r.left), int(r.top), int(r.right), int(r.bottom)}, clip),
                     FontOf(h), bar});
  }
}

// Items of a VCL control tree: captions of controls (a tab sheet's is on
// its tab, which the tab control gives), tabs.
void Collect(TWinControl* parent, std::vector<TItem>& items) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c || !Showing(c)) continue;
    auto* w = dynamic_cast<TWinControl*>(c);
    const HWND h = w && w->HandleAllocated() ? w->Handle() : nullptr;
    const TPoint at = parent->ClientToScreen(TPoint(c->Left(), c->Top()));
    TBox box = ClipToParents({at.X, at.Y, at.X + c->Width(), at.Y + c->Height()}, parent);
    // A skinned group box writes its caption in a band over the frame's top
    // edge: the caption reads against the band, not the frame and the
    // children below it.
    if (auto* group = dynamic_cast<TsGroupBox*>(c); group && h && group->SkinData()->Skinned()) {
      const TRect band = group->CaptionRect();
      box = Lookrules::Intersect(box,
                                 {at.X + band.Left, at.Y + band.Top, at.X + band.Right, at.Y + band.Bottom});
    }
    if (dynamic_cast<TCustomEdit*>(c) && h) box = BesideOwnButtons(box, h);
    const std::string text = c->Caption().c_str();
    auto* status = dynamic_cast<TStatusBar*>(c);
    if (status && h)
      CollectStatusPanels(status, h, box, items);
    else if (!text.empty() && !dynamic_cast<TTabSheet*>(c) && !dynamic_cast<TForm*>(c)) {
      items.push_back({Name(c->ClassName().c_str(), text), text, box, h ? FontOf(h) : c->Font()->Handle(),
                       parent, !EnabledAll(c), ClipToParents(ScreenBox(parent->Handle(), true), parent)});
      DWORD from = 0, to = 0;
      if (dynamic_cast<TCustomEdit*>(c) && h && GetFocus() == h)
        SendMessageA(h, EM_GETSEL, WPARAM(&from), LPARAM(&to));
      items.back().Selected = from != to;
    }
    if (auto* tabs = dynamic_cast<TCustomTabControl*>(c); tabs && h) {
      const Integer n = SendMessageA(h, TCM_GETITEMCOUNT, 0, 0);
      for (Integer t = 0; t < n; ++t) {
        char buf[256] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = buf;
        item.cchTextMax = sizeof buf;
        RECT r{};
        if (!SendMessageA(h, TCM_GETITEMA, WPARAM(t), LPARAM(&item)) || !buf[0] ||
            !SendMessageA(h, TCM_GETITEMRECT, WPARAM(t), LPARAM(&r)))
          continue;
        MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
        const TBox tb =
            BesideScroller(ClipToParents({int(r.left), int(r.top), int(r.right), int(r.bottom)}, w), h);
        items.push_back({Name("tab", buf), buf, tb, FontOf(h), w, TabDimmed(w, buf)});
      }
    }
    if (h && (dynamic_cast<TCustomListView*>(c) || IsListView(h))) CollectListRows(h, items);
    if (w) Collect(w, items);
  }
}

// A native tool bar's buttons (the bars dialog's).
void CollectToolButtons(HWND bar, std::vector<TItem>& items) {
  const int n = int(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    TBBUTTON b{};
    if (!SendMessageA(bar, TB_GETBUTTON, WPARAM(i), LPARAM(&b)) || (b.fsStyle & BTNS_SEP) ||
        (b.fsState & TBSTATE_HIDDEN))
      continue;
    char buf[256] = {};
    if (SendMessageA(bar, TB_GETBUTTONTEXTA, WPARAM(b.idCommand), LPARAM(buf)) <= 0 || !buf[0]) continue;
    RECT r{};
    SendMessageA(bar, TB_GETITEMRECT, WPARAM(i), LPARAM(&r));
    MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
    items.push_back(
        {Name("tool button", buf), buf,
         Lookrules::Intersect({int(r.left), int(r.top), int(r.right), int(r.bottom)}, ScreenBox(bar, true)),
         FontOf(bar), bar});
  }
}

// A menu item's caption as drawn: the accelerator's "&" is not shown.
std::string MenuText(const std::string& caption) {
  std::string t;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    t += caption[i];
  }
  return t;
}

// The items of a form's menu line: the skinned line draws each where the
// menu bar places it, in the menu font.
void CollectMenuLine(TForm* form, std::vector<TItem>& items) {
  TMainMenu* menu = form && form->HandleAllocated() ? form->Menu() : nullptr;
  const HMENU bar = menu ? GetMenu(form->Handle()) : nullptr;
  if (!bar) return;
  HFONT font = Forms::Screen && Forms::Screen->MenuFont() ? Forms::Screen->MenuFont()->Handle() : nullptr;
  for (Integer i = 0, pos = 0; i < menu->Items()->Count(); ++i) {
    TMenuItem* item = menu->Items()->Items(i);
    if (!item->Visible()) continue;
    RECT r{};
    const bool placed = GetMenuItemRect(form->Handle(), bar, UINT(pos++), &r);
    const std::string text = MenuText(item->Caption().c_str());
    if (!placed || text.empty() || text == "-") continue;
    const TBox box = Lookrules::Intersect({int(r.left), int(r.top), int(r.right), int(r.bottom)},
                                          ScreenBox(form->Handle(), false));
    items.push_back(
        {Name("menu item", text), text, box, font ? font : FontOf(nullptr), menu, !item->Enabled()});
  }
}

bool SymbolFont(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  const bool symbol = GetTextMetricsA(dc, &tm) && tm.tmCharSet == SYMBOL_CHARSET;
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return symbol;
}

// Blanks at either end of a caption take room but show no ink.
int MeasuredWidth(const TItem& it) {
  const size_t from = it.Text.find_first_not_of(' '), to = it.Text.find_last_not_of(' ');
  const std::string shown = from == std::string::npos ? std::string() : it.Text.substr(from, to - from + 1);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, it.Font);
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, shown.c_str(), int(shown.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return int(r.right - r.left);
}

std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%06X", unsigned(v));
  return b;
}

std::string Fmt(const char* f, double a, double b = 0, double c = 0) {
  char s[160];
  std::snprintf(s, sizeof s, f, a, b, c);
  return s;
}

// Where the ink of a caption lies when drawn whole in its font, black on
// white: how wide and high it is.
TBox WholeInk(const TItem& it) {
  const size_t from = it.Text.find_first_not_of(' '), to = it.Text.find_last_not_of(' ');
  if (from == std::string::npos) return {};
  const std::string shown = it.Text.substr(from, to - from + 1);
  wintest::DibPixels dib(MeasuredWidth(it) + 16, 64);
  RECT all{0, 0, dib.Width(), dib.Height()};
  FillRect(dib.DC(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ old = SelectObject(dib.DC(), it.Font);
  SetBkMode(dib.DC(), TRANSPARENT);
  SetTextColor(dib.DC(), RGB(0, 0, 0));
  RECT r{8, 8, dib.Width(), dib.Height()};
  DrawTextA(dib.DC(), shown.c_str(), int(shown.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  SelectObject(dib.DC(), old);
  GdiFlush();
  TBox e{dib.Width(), dib.Height(), 0, 0};
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x)
      if (Lookrules::ContrastRatio(dib.At(x, y) & 0xFFFFFF, 0xFFFFFF) >= Lookrules::kInk)
        e = {std::min(e.L, x), std::min(e.T, y), std::max(e.R, x + 1), std::max(e.B, y + 1)};
  return e.Empty() ? TBox{} : e;
}

// Where a box shows the system's highlight (the box itself without it).
TBox HighlightBox(const TRaster& r, const TBox& box) {
  const COLORREF c = GetSysColor(COLOR_HIGHLIGHT);
  const uint32_t high = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  const TBox b = Lookrules::Intersect(box, {0, 0, r.W, r.H});
  TBox e{b.R, b.B, b.L, b.T};
  for (int y = b.T; y < b.B; ++y)
    for (int x = b.L; x < b.R; ++x)
      if (r.At(x, y) == high)
        e = {std::min(e.L, x), std::min(e.T, y), std::max(e.R, x + 1), std::max(e.B, y + 1)};
  return e.W() >= 4 && e.H() >= 4 ? e : box;
}

// The caption rules over the items of one raster.
void LookAtItems(const TRaster& r, const std::vector<TItem>& items, std::vector<TFailure>& out) {
  std::vector<TBox> inks(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const TItem& it = items[i];
    TBox area = it.Box;
    if (area.W() > 8 && area.H() > 8) area = {area.L + 2, area.T + 2, area.R - 2, area.B - 2};
    if (area.W() < 4 || area.H() < 4) continue;  // not shown
    const std::string size = Fmt("%.0f x %.0f", area.W(), area.H());
    const bool blanks = it.Text.find_first_not_of(" ") == std::string::npos;
    // A control with nothing to write (a grip, an empty sunken field) that
    // lets its parent show through, its own frame aside, is not a blank
    // block.
    if (blanks &&
        (Lookrules::SeeThrough(r, it.Box, 3, it.Parent) || Lookrules::SeeThrough(r, area, 5, it.Parent)))
      continue;
    if (Lookrules::SingleColour(r, area)) {
      out.push_back({it.Name, "blank", "one colour " + Hex(r.At(area.L, area.T)) + " over " + size});
      continue;
    }
    // A caption of blanks (a grip's, a calendar's) or of a symbol font's
    // characters (arrows) has a glyph to draw but no text to read or
    // measure.
    if (blanks || SymbolFont(it.Font)) continue;
    // A focused edit shows its selected text on the system's highlight:
    // the text is read on that box.
    if (it.Selected) area = HighlightBox(r, area);
    const Lookrules::TInk ink = Lookrules::InkIn(r, area);
    inks[i] = ink.Extent;
    if (ink.Pixels == 0) {
      out.push_back({it.Name, "blank", "no ink on " + Hex(ink.Back) + " over " + size});
      continue;
    }
    if (ink.Contrast < Lookrules::kReadable && !it.Dimmed)
      out.push_back(
          {it.Name, it.Readable, Fmt("text %.2f:1 against ", ink.Contrast) + Hex(ink.Back) + " (needs 3:1)"});
    const bool oneLine = it.Text.find('\n') == std::string::npos;
    // Measured by the ink the caption has drawn whole in its font: a
    // glyph's ink is narrower than its advance.
    const TBox whole = oneLine ? WholeInk(it) : TBox{};
    const int measured = whole.Empty() ? MeasuredWidth(it) : whole.W();
    if (oneLine && Lookrules::Cut(ink.Extent.W(), measured, area.W()))
      out.push_back({it.Name, "cut",
                     Fmt("drawn %.0f px of %.0f measured, room %.0f", ink.Extent.W(), measured, area.W())});
    // Stopped by the edge of what is judged or a border line; a row half
    // scrolled out of its list is cut by the list, as it should be. A box
    // as tight as its text (a label sized to it) shows more text than face:
    // what is behind it cannot be told there.
    if (oneLine && !whole.Empty() && it.WholeHeight && it.Box.W() >= whole.W() + 4 &&
        Lookrules::CutInHeight(ink.Extent, whole.W(), whole.H(), area.H(),
                               Lookrules::InkStopped(r, area, ink)))
      out.push_back({it.Name, "cut-height",
                     Fmt("ink %.0f px high of %.0f drawn whole, box %.0f high", ink.Extent.H(), whole.H(),
                         it.Box.H())});
  }
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j)
      if (items[i].Group == items[j].Group && Lookrules::Overlap(inks[i], inks[j])) {
        const TBox o = Lookrules::Intersect(inks[i], inks[j]);
        out.push_back({items[i].Name + " / " + items[j].Name, "overlap",
                       Fmt("inks share %.0f x %.0f px at %.0f", o.W(), o.H(), o.L) + Fmt(",%.0f", o.T)});
      }
}

// What a control shows of its state by a glyph: a drop button's arrow, a
// radio button's mark. A skin without the glyph's image must not hide it.
BOOL CALLBACK ComboChild(HWND w, LPARAM arg) {
  auto* boxes = reinterpret_cast<std::vector<std::pair<std::string, TBox>>*>(arg);
  COMBOBOXINFO ci{};
  ci.cbSize = sizeof ci;
  if (!IsWindowVisible(w) || !GetComboBoxInfo(w, &ci) || (ci.stateButton & STATE_SYSTEM_INVISIBLE) ||
      ci.rcButton.right - ci.rcButton.left < 8)
    return TRUE;
  RECT r = ci.rcButton;
  MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&r), 2);
  const TBox b{int(r.left) + 2, int(r.top) + 2, int(r.right) - 2, int(r.bottom) - 2};
  char text[256] = {};
  GetWindowTextA(w, text, sizeof text);
  boxes->push_back({Name("drop button of", text), ClipToWindows(b, w)});
  return TRUE;
}

// The glyph column of a radio button: the square at its glyph side.
TBox RadioGlyph(TRadioButton* b) {
  const TPoint at = b->ClientToScreen(TPoint(0, 0));
  const int side = std::min<int>(16, b->Height());
  const int top = at.Y + (b->Height() - side) / 2;
  const bool right = b->Alignment() == taLeftJustify;  // the text left of the glyph
  const int left = right ? at.X + b->Width() - side : at.X;
  return {left, top, left + side, top + side};
}

void CollectRadios(TWinControl* parent, std::vector<TRadioButton*>& out) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c || !Showing(c)) continue;
    if (auto* r = dynamic_cast<TRadioButton*>(c); r && r->HandleAllocated()) out.push_back(r);
    if (auto* w = dynamic_cast<TWinControl*>(c)) CollectRadios(w, out);
  }
}

bool SamePixels(const TRaster& r, TBox a, TBox b) {
  if (a.W() != b.W() || a.H() != b.H()) return false;
  for (int y = 0; y < a.H(); ++y)
    for (int x = 0; x < a.W(); ++x) {
      const int ax = a.L + x, ay = a.T + y, bx = b.L + x, by = b.T + y;
      if (ax < 0 || ay < 0 || bx < 0 || by < 0 || ax >= r.W || bx >= r.W || ay >= r.H || by >= r.H)
        return false;
      if (r.At(ax, ay) != r.At(bx, by)) return false;
    }
  return true;
}

// The arrow buttons of a window's scroll bars and of an up-down: the square
// at each end of a bar (as long as the bar is thick), each half of an
// up-down; inside by a few pixels, clear of the button's frame.
struct TArrows {
  std::vector<std::pair<std::string, TBox>> Boxes;
};

void AddArrow(TArrows& a, const std::string& name, TBox b, HWND w) {
  const int in = std::min(b.W(), b.H()) >= 12 ? 3 : 1;
  a.Boxes.push_back({name, ClipToWindows({b.L + in, b.T + in, b.R - in, b.B - in}, w)});
}

BOOL CALLBACK ArrowChild(HWND w, LPARAM arg) {
  auto* a = reinterpret_cast<TArrows*>(arg);
  if (!IsWindowVisible(w)) return TRUE;
  char cls[64] = {}, text[256] = {};
  GetClassNameA(w, cls, sizeof cls);
  GetWindowTextA(w, text, sizeof text);
  const TBox wb = ScreenBox(w, false);
  if (_stricmp(cls, UPDOWN_CLASSA) == 0 || _stricmp(cls, "TsUpDown") == 0) {
    if (!(GetWindowLongA(w, GWL_STYLE) & UDS_HORZ)) {
      AddArrow(*a, Name("up-down's upper half", cls), {wb.L, wb.T, wb.R, wb.T + wb.H() / 2}, w);
      AddArrow(*a, Name("up-down's lower half", cls), {wb.L, wb.T + wb.H() / 2, wb.R, wb.B}, w);
    } else {
      AddArrow(*a, Name("up-down's left half", cls), {wb.L, wb.T, wb.L + wb.W() / 2, wb.B}, w);
      AddArrow(*a, Name("up-down's right half", cls), {wb.L + wb.W() / 2, wb.T, wb.R, wb.B}, w);
    }
    return TRUE;
  }
  for (const LONG id : {OBJID_VSCROLL, OBJID_HSCROLL}) {
    SCROLLBARINFO si{};
    si.cbSize = sizeof si;
    if (!GetScrollBarInfo(w, id, &si) ||
        (si.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE)))
      continue;
    const RECT& b = si.rcScrollBar;
    const bool vertical = id == OBJID_VSCROLL;
    const int across = vertical ? int(b.right - b.left) : int(b.bottom - b.top);
    const int along = vertical ? int(b.bottom - b.top) : int(b.right - b.left);
    if (across < 8 || along < 3 * across) continue;
    const std::string bar = std::string(vertical ? "vertical" : "horizontal") + " scroll bar of";
    if (vertical) {
      AddArrow(*a, Name(("first arrow of the " + bar).c_str(), cls),
               {int(b.left), int(b.top), int(b.right), int(b.top) + across}, w);
      AddArrow(*a, Name(("second arrow of the " + bar).c_str(), cls),
               {int(b.left), int(b.bottom) - across, int(b.right), int(b.bottom)}, w);
    } else {
      AddArrow(*a, Name(("first arrow of the " + bar).c_str(), cls),
               {int(b.left), int(b.top), int(b.left) + across, int(b.bottom)}, w);
      AddArrow(*a, Name(("second arrow of the " + bar).c_str(), cls),
               {int(b.right) - across, int(b.top), int(b.right), int(b.bottom)}, w);
    }
  }
  return TRUE;
}

void LookAtGlyphs(const TRaster& r, TWinControl* root, std::vector<TFailure>& out) {
  if (!root || !root->HandleAllocated()) return;
  std::vector<std::pair<std::string, TBox>> drops;
  EnumChildWindows(root->Handle(), ComboChild, LPARAM(&drops));
  for (const auto& [name, box] : drops) {
    if (box.W() < 4 || box.H() < 4) continue;
    if (Lookrules::InkIn(r, box).Pixels == 0)
      out.push_back({name, "glyph", Fmt("no arrow on the drop button (%.0f x %.0f)", box.W(), box.H())});
  }
  // A scroll or up-down button that shows one colour: no arrow tells which
  // way it goes.
  TArrows arrows;
  EnumChildWindows(root->Handle(), ArrowChild, LPARAM(&arrows));
  for (const auto& [name, box] : arrows.Boxes) {
    if (box.W() < 3 || box.H() < 3) continue;
    if (Lookrules::InkIn(r, box).Pixels == 0)
      out.push_back({name, "glyph",
                     Fmt("no arrow on the button (%.0f x %.0f at %.0f", box.W(), box.H(), box.L) +
                         Fmt(",%.0f)", box.T)});
  }
  // A checked radio button and an unchecked one of the same parent whose
  // glyphs show the same pixels: the choice cannot be seen.
  std::vector<TRadioButton*> radios;
  CollectRadios(root, radios);
  for (TRadioButton* on : radios) {
    if (!on->Checked()) continue;
    for (TRadioButton* off : radios)
      if (!off->Checked() && off->Parent() == on->Parent() &&
          SamePixels(r, RadioGlyph(on), RadioGlyph(off))) {
        out.push_back({Name("radio button", on->Caption().c_str()), "glyph",
                       "checked looks as unchecked \"" + std::string(off->Caption().c_str()) + "\""});
        break;
      }
  }
}

struct TDialogLook {
  std::vector<TItem> Items;
  std::vector<std::pair<std::string, TBox>> Children;
};

BOOL CALLBACK DialogChild(HWND w, LPARAM arg) {
  auto* look = reinterpret_cast<TDialogLook*>(arg);
  if (!IsWindowVisible(w)) return TRUE;
  char cls[64] = {}, text[256] = {};
  GetClassNameA(w, cls, sizeof cls);
  GetWindowTextA(w, text, sizeof text);
  const HWND dialog = GetAncestor(w, GA_ROOT);
  const TBox box = Lookrules::Intersect(ScreenBox(w, false), ScreenBox(dialog, true));
  look->Children.push_back({Name(cls, text), box});
  const bool edit = _stricmp(cls, "Edit") == 0;
  if (text[0] && !edit)
    look->Items.push_back({Name(cls, text), text, box, FontOf(w), GetParent(w), !IsWindowEnabled(w)});
  if (_stricmp(cls, TOOLBARCLASSNAMEA) == 0) CollectToolButtons(w, look->Items);
  if (IsListView(w)) CollectListRows(w, look->Items);
  return TRUE;
}

// ---------------------------------------------------------------------------
// What the scene shows at rest that the caption rules do not see: the sort
// arrow of a list's header, the cells of a calendar and the days it lets a
// user reach, system-white controls on a dark form.

COLORREF Sys(int index) {
  const COLORREF c = GetSysColor(index);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// The system's own faces: what a control shows that nobody skinned.
std::vector<uint32_t> SystemFaces() {
  return {uint32_t(Sys(COLOR_WINDOW)), uint32_t(Sys(COLOR_BTNFACE)), uint32_t(Sys(COLOR_SCROLLBAR)),
          uint32_t(Sys(COLOR_MENU)), 0xFFFFFFu};
}

BOOL CALLBACK HeaderChild(HWND w, LPARAM arg) {
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (_stricmp(cls, WC_HEADERA) == 0 && IsWindowVisible(w))
    reinterpret_cast<std::vector<HWND>*>(arg)->push_back(w);
  return TRUE;
}

void LookAtSortArrows(const TRaster& r, HWND root, std::vector<TFailure>& out) {
  std::vector<HWND> headers;
  EnumChildWindows(root, HeaderChild, LPARAM(&headers));
  for (HWND h : headers) {
    const int n = int(SendMessageA(h, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buf[256] = {};
      HDITEMA item{};
      item.mask = HDI_FORMAT | HDI_TEXT;
      item.pszText = buf;
      item.cchTextMax = sizeof buf;
      RECT rc{};
      if (!SendMessageA(h, HDM_GETITEMA, WPARAM(i), LPARAM(&item)) ||
          !(item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) ||
          !SendMessageA(h, HDM_GETITEMRECT, WPARAM(i), LPARAM(&rc)))
        continue;
      MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&rc), 2);
      const TBox box = ClipToWindows({int(rc.left), int(rc.top), int(rc.right), int(rc.bottom)}, h);
      if (box.W() < 12 || box.H() < 8) continue;
      // The caption's ink: where the text is drawn as measured from the
      // item's side its alignment puts it at.
      TItem it{Name("header", buf), buf, box, FontOf(h), h};
      const int wide = MeasuredWidth(it);
      const Lookrules::TInk all = Lookrules::InkIn(r, {box.L + 2, box.T + 2, box.R - 3, box.B - 2});
      TBox caption = all.Extent;
      if (!caption.Empty()) {
        const int fmt = item.fmt & HDF_JUSTIFYMASK;
        if (fmt == HDF_RIGHT)
          caption.L = std::max(caption.L, caption.R - wide - 1);
        else if (fmt == HDF_CENTER)
          caption = {std::max(caption.L, (box.L + box.R - wide) / 2 - 1), caption.T,
                     std::min(caption.R, (box.L + box.R + wide) / 2 + 1), caption.B};
        else
          caption.R = std::min(caption.R, caption.L + wide + 1);
      }
      if (!Lookrules::SortArrowShown(r, box, caption))
        out.push_back({Name("header", buf), "sort-arrow",
                       Fmt("sorted, but no arrow beside its caption (item %.0f x %.0f)", box.W(), box.H())});
    }
  }
}

// The calendars of a control tree (a form's, a drop-down's).
void CollectCalendars(TWinControl* parent, std::vector<TsMonthCalendar*>& out) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c || !Showing(c)) continue;
    if (auto* cal = dynamic_cast<TsMonthCalendar*>(c); cal && cal->Grid() && cal->Grid()->HandleAllocated())
      out.push_back(cal);
    if (auto* w = dynamic_cast<TWinControl*>(c)) CollectCalendars(w, out);
  }
}

// A calendar's cells as captions (readable, "calendar") and the days a user
// can reach: each day of the shown month in a cell wholly shown ("days").
void LookAtCalendars(const TRaster& r, TWinControl* root, std::vector<TFailure>& out) {
  std::vector<TsMonthCalendar*> cals;
  if (root) CollectCalendars(root, cals);
  for (TsMonthCalendar* cal : cals) {
    TsCalendGrid* g = cal->Grid();
    const TBox client = ClipToParents(ScreenBox(g->Handle(), true), g);
    const std::string name = Name("calendar", cal->Name().c_str());
    std::vector<TItem> cells;
    std::vector<int> shown;
    const Integer first = cal->ShowWeeks() ? 1 : 0;
    for (Integer row = 0; row < g->RowCount(); ++row) {
      bool days = false;
      std::string week;
      for (Integer col = 0; col < g->ColCount(); ++col) {
        AnsiString t;
        cal->GetCellText(col, row, t);
        const std::string text = t.c_str();
        if (text.empty()) continue;
        if (row > 0 && col >= first) days = true;
        if (row > 0 && col < first) week = text;
        const TRect cr = g->CellRect(col, row);
        if (cr.Right <= cr.Left) continue;  // scrolled out of view
        const TPoint at = g->ClientToScreen(TPoint(cr.Left, cr.Top));
        const TBox cell{at.X, at.Y, at.X + cr.Width(), at.Y + cr.Height()};
        const TBox seen = Lookrules::Intersect(cell, client);
        if (row > 0 && col >= first && seen.W() == cell.W() && seen.H() == cell.H())
          shown.push_back(std::atoi(text.c_str()));
        TItem it{Name(row == 0      ? "calendar heading"
                      : col < first ? "calendar week"
                                    : "calendar day",
                      text),
                 text, seen, g->Font()->Handle(), g};
        it.Readable = "calendar";
        cells.push_back(it);
      }
      if (!days && !week.empty())
        out.push_back(
            {name, "calendar", "week \"" + week + Fmt("\" on row %.0f, which has no days", double(row))});
    }
    const std::vector<int> missing = Lookrules::DaysNotShown(shown, cal->DaysThisMonth());
    if (!missing.empty()) {
      std::string list;
      for (int d : missing) list += (list.empty() ? "" : ",") + std::to_string(d);
      out.push_back({name, "days",
                     Fmt("%.0f of %.0f days in no cell wholly shown: ", double(missing.size()),
                         double(cal->DaysThisMonth())) +
                         list});
    }
    std::vector<TFailure> judged;
    LookAtItems(r, cells, judged);
    // Only the readability of a cell counts here: a cell holds a
    // number in a narrow square, measured elsewhere.
    for (TFailure& f : judged)
      if (f.Rule == "calendar") out.push_back(f);
  }
}

// A control left in the system's white or grey on a dark form, or in a
// skin whose controls take a dark face.
struct TWhiteLook {
  const TRaster* R;
  uint32_t Face;
  std::vector<uint32_t> System;
  std::vector<TFailure>* Out;
};

// What a window shows beside its client below and right of it, where that
// is thick enough to be a scroll bar (its frame's edge left out).
std::vector<std::pair<const char*, TBox>> BesideClient(HWND w) {
  const TBox win = ScreenBox(w, false), client = ScreenBox(w, true);
  std::vector<std::pair<const char*, TBox>> strips;
  if (win.B - client.B >= 10)
    strips.push_back(
        {"horizontal scroll bar of", ClipToWindows({client.L, client.B + 1, client.R, win.B - 2}, w)});
  if (win.R - client.R >= 10)
    strips.push_back(
        {"vertical scroll bar of", ClipToWindows({client.R + 1, client.T, win.R - 2, client.B}, w)});
  return strips;
}

BOOL CALLBACK WhiteChild(HWND w, LPARAM arg) {
  auto* look = reinterpret_cast<TWhiteLook*>(arg);
  if (!IsWindowVisible(w)) return TRUE;
  char cls[64] = {}, text[256] = {};
  GetClassNameA(w, cls, sizeof cls);
  // A scroll bar's track is the control's face too.
  for (const auto& [what, strip] : BesideClient(w)) {
    if (strip.W() < 4 || strip.H() < 4) continue;
    const Lookrules::TDominant d = Lookrules::Dominant(*look->R, strip, 0.5);
    if (d.Found && Lookrules::SystemWhiteOnDark(look->Face, d.Colour, look->System))
      look->Out->push_back({Name(what, cls), "system-white",
                            "face " + Hex(d.Colour) + " where the skin's face is dark " + Hex(look->Face) +
                                Fmt(" (%.0f x %.0f)", strip.W(), strip.H())});
  }
  TBox box = ClipToWindows(ScreenBox(w, true), w);
  if (box.W() < 8 || box.H() < 8) return TRUE;
  // A colours panel's squares are what it holds (an empty one is white):
  // its face is the margin above them.
  if (_stricmp(cls, "TsColorsPanel") == 0) box.B = box.T + 2;
  const Lookrules::TDominant d = Lookrules::Dominant(*look->R, box, 0.5);
  if (!d.Found || !Lookrules::SystemWhiteOnDark(look->Face, d.Colour, look->System)) return TRUE;
  GetWindowTextA(w, text, sizeof text);
  look->Out->push_back({Name(cls, text), "system-white",
                        "face " + Hex(d.Colour) + " where the skin's face is dark " + Hex(look->Face) +
                            Fmt(" (%.0f x %.0f)", box.W(), box.H())});
  return TRUE;
}

// The face a dark skin gives its controls, where the form keeps a lighter
// one of its own: the skin's global colour.
uint32_t SkinFace() {
  TsSkinManager* m = Sskinmanager::DefaultManager;
  if (!m) return 0xFFFFFF;
  const COLORREF c = COLORREF(Graphics::ColorToRGB(m->GetGlobalColor()));
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

void LookAtWhite(const TRaster& r, HWND form, std::vector<TFailure>& out) {
  if (!form || !IsWindowVisible(form)) return;
  uint32_t face = Lookrules::Background(r, ClipToWindows(ScreenBox(form, true), form));
  if (Lookrules::Luminance(face) >= Lookrules::kDarkFace) face = SkinFace();
  if (Lookrules::Luminance(face) >= Lookrules::kDarkFace) return;
  TWhiteLook look{&r, face, SystemFaces(), &out};
  EnumChildWindows(form, WhiteChild, LPARAM(&look));
  // The menu line is the form's too.
  if (const HMENU bar = GetMenu(form); bar && GetMenuItemCount(bar) > 0) {
    RECT a{}, b{};
    if (GetMenuItemRect(form, bar, 0, &a) &&
        GetMenuItemRect(form, bar, UINT(GetMenuItemCount(bar) - 1), &b)) {
      const TBox line{int(a.left), int(a.top), int(b.right), int(b.bottom)};
      const Lookrules::TDominant d = Lookrules::Dominant(r, line, 0.5);
      if (d.Found && Lookrules::SystemWhiteOnDark(face, d.Colour, look.System))
        out.push_back({"menu line", "system-white",
                       "face " + Hex(d.Colour) + " where the skin's face is dark " + Hex(face)});
    }
  }
}

// ---------------------------------------------------------------------------
// Acting as a user: the pointer and keys through the system's input, so
// that the controls meet what a user's mouse sends them.

void Send(DWORD flags, int x = 0, int y = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    in.mi.dx = LONG((x * 65536 + w / 2) / w);
    in.mi.dy = LONG((y * 65536 + h / 2) / h);
  }
  SendInput(1, &in, sizeof in);
}

// Pumps until this thread has read the mouse input sent to it (not from
// inside another loop: what it reads there is that loop's).
void Taken() {
  const DWORD start = GetTickCount();
  while (HIWORD(GetQueueStatus(QS_MOUSE)) != 0 && GetTickCount() - start < 2000) {
    Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  Pump();
}

void MoveTo(int x, int y) {
  Send(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y);
  POINT p{};
  if (GetCursorPos(&p) && (p.x != x || p.y != y)) SetCursorPos(x, y);
}

// The pointer moved there and the move read.
void MoveAndTake(int x, int y) {
  MoveTo(x, y);
  Taken();
}

void Down() {
  Send(MOUSEEVENTF_LEFTDOWN);
}
void Up() {
  Send(MOUSEEVENTF_LEFTUP);
}

void Key(WORD vk) {
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof in[0]);
}

// The pointer off every scene window (the screen's far corner).
void Away() {
  MoveTo(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

void Click(int x, int y) {
  MoveAndTake(x, y);
  Down();
  Taken();
  Up();
  Taken();
}

TPoint Centre(const TBox& b) {
  return TPoint((b.L + b.R) / 2, (b.T + b.B) / 2);
}

TBox ControlBox(TControl* c) {
  // A window's frame lies outside its client: its box is the window's.
  if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated())
    return ScreenBox(w->Handle(), false);
  const TPoint at = c->ClientToScreen(TPoint(0, 0));
  return {at.X, at.Y, at.X + c->Width(), at.Y + c->Height()};
}

// Runs a job from whichever loop takes messages (a menu's or a drag's own
// loop as well as this one), every few ms while it asks for another round
// (it polls what it waits for, since Begun); what it opens it closes in its
// last round: nothing stays for the next step.
struct TLater {
  bool (*Job)(void*) = nullptr;  // true: done
  void* Arg = nullptr;
  bool Done = false;
  DWORD Begun = GetTickCount();
};
constexpr DWORD kTick = 30;
TLater* gLater = nullptr;

void CALLBACK LaterTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (!gLater) return;
  TLater* l = gLater;
  l->Done = l->Job(l->Arg);
  if (!l->Done && gLater == l) SetTimer(nullptr, 0, kTick, LaterTimer);
}

// The watchdog of a run: should no loop take the timer's message (a
// modal loop that does not hand it on), Escape and a released button from
// another thread end what holds the program, once a second.
struct TWatch {
  HANDLE Done;
  DWORD Limit;
};

DWORD WINAPI Watchdog(LPVOID arg) {
  auto* w = static_cast<TWatch*>(arg);
  DWORD wait = w->Limit;
  while (WaitForSingleObject(w->Done, wait) == WAIT_TIMEOUT) {
    Key(VK_ESCAPE);
    Up();
    wait = 1000;
  }
  return 0;
}

// `start` acts once the timer is set: what it opens may hold this thread
// in a loop of its own until it closes.
bool RunLater(bool (*job)(void*), void* arg, void (*start)(void*), DWORD limit = 6000) {
  TLater l{job, arg};
  gLater = &l;
  TWatch watch{CreateEventA(nullptr, TRUE, FALSE, nullptr), limit + 2000};
  HANDLE dog = CreateThread(nullptr, 0, Watchdog, &watch, 0, nullptr);
  SetTimer(nullptr, 0, kTick, LaterTimer);
  if (start) start(arg);
  const DWORD begun = GetTickCount();
  while (!l.Done && GetTickCount() - begun < limit) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Pump();
  }
  gLater = nullptr;
  SetEvent(watch.Done);
  WaitForSingleObject(dog, INFINITE);
  CloseHandle(dog);
  CloseHandle(watch.Done);
  return l.Done;
}

// The top-level windows of this program shown now.
BOOL CALLBACK OwnTop(HWND w, LPARAM arg) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid == GetCurrentProcessId() && IsWindowVisible(w))
    reinterpret_cast<std::vector<HWND>*>(arg)->push_back(w);
  return TRUE;
}

std::vector<HWND> TopWindows() {
  std::vector<HWND> all;
  EnumWindows(OwnTop, LPARAM(&all));
  return all;
}

// ---------------------------------------------------------------------------
// Buttons: hovered, pressed and released, each look's caption readable and
// the hovered face unlike the face at rest ("hover", "press").

void CollectButtons(TWinControl* parent, std::vector<TControl*>& out) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c || !Showing(c) || !EnabledAll(c)) continue;
    auto* speed = dynamic_cast<TsSpeedButton*>(c);
    if ((dynamic_cast<TButtonControl*>(c) && !dynamic_cast<TsCheckBox*>(c) &&
         !dynamic_cast<TsRadioButton*>(c) && !dynamic_cast<TCheckBox*>(c) &&
         !dynamic_cast<TRadioButton*>(c)) ||
        (speed && speed->ButtonStyle() == tbsButton && !c->Caption().empty()))
      out.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) CollectButtons(w, out);
  }
}

// Skinned in a section the skin has: a face of the skin's own, with the hot
// look the skin gives it (a skin without the section leaves the button the
// system's look, which has none).
bool SkinnedWithHotLook(TControl* c) {
  auto* d = reinterpret_cast<TsCommonData*>(
      c->Perform(Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQuerySkinData), 0));
  TsSkinManager* m = Sskinmanager::DefaultManager;
  const std::string section = d && !d->SkinSection().empty() ? d->SkinSection() : "BUTTON";
  if (!m || m->GetSkinIndex(section) < 0) return false;
  if (auto* s = dynamic_cast<TsSpeedButton*>(c)) return s->SkinData()->Skinned();
  auto* w = dynamic_cast<TWinControl*>(c);
  return w && w->HandleAllocated() &&
         SendMessageA(w->Handle(), Smessages::SM_ALPHACMD,
                      Smessages::MakeAlphaWParam(Smessages::accQuerySkinned), 0) == 1;
}

// The caption rules on one item of a raster, counted for `rule`.
void JudgeAs(const TRaster& r, const TItem& it, const char* rule, const std::string& when,
             std::vector<TFailure>& out) {
  std::vector<TFailure> found;
  LookAtItems(r, {it}, found);
  for (const TFailure& f : found) out.push_back({f.Control, rule, when + " " + f.Rule + ": " + f.Detail});
}

void ActOnButtons(TWinControl* root, const TRaster& rest, std::vector<TFailure>& out) {
  std::vector<TControl*> buttons;
  if (root) CollectButtons(root, buttons);
  for (TControl* b : buttons) {
    const TBox box = ClipToParents(ControlBox(b), b->Parent());
    if (box.W() < 12 || box.H() < 12) continue;
    auto* w = dynamic_cast<TWinControl*>(b);
    const TItem it{Name(b->ClassName().c_str(), b->Caption().c_str()), b->Caption().c_str(), box,
                   w && w->HandleAllocated() ? FontOf(w->Handle()) : b->Font()->Handle(), b};
    const TPoint c = Centre(box);
    const TBox around = Grown(box, 2);
    MoveAndTake(c.X, c.Y);
    WaitStill(around, 600);
    const TRaster hot = Capture();
    const TBox inner{box.L + 2, box.T + 2, box.R - 2, box.B - 2};
    if (SkinnedWithHotLook(b) && Lookrules::Differing(rest, hot, inner) == 0)
      out.push_back({it.Name, "hover", "the pointer on it changes nothing of its face"});
    if (!it.Text.empty()) JudgeAs(hot, it, "hover", "hovered:", out);
    Down();
    Taken();
    WaitStill(around, 400);
    if (!it.Text.empty()) JudgeAs(Capture(), it, "press", "pressed:", out);
    Up();
    Taken();
    WaitStill(around, 400);
    if (!it.Text.empty()) JudgeAs(Capture(), it, "press", "released:", out);
    Away();
    Taken();
    WaitStill(around, 300);
  }
}

// ---------------------------------------------------------------------------
// Tabs: each clicked with the pointer, then left; the clicked tab reads as
// selected and no other ("tab-select"): what the click leaves is what a
// full repaint of that selection shows, and where the skin tells the
// selected tab by its face, that face is the clicked tab's alone. A row of
// tabs with scroll arrows still shows them ("tab-arrows").

void CollectTabControls(TWinControl* parent, std::vector<TCustomTabControl*>& out) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c || !Showing(c)) continue;
    if (auto* t = dynamic_cast<TCustomTabControl*>(c); t && t->HandleAllocated() && EnabledAll(t))
      out.push_back(t);
    if (auto* w = dynamic_cast<TWinControl*>(c)) CollectTabControls(w, out);
  }
}

std::vector<TBox> TabBoxes(HWND h, TWinControl* w) {
  std::vector<TBox> boxes;
  const int n = int(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0));
  for (int t = 0; t < n; ++t) {
    RECT r{};
    if (!SendMessageA(h, TCM_GETITEMRECT, WPARAM(t), LPARAM(&r))) r = {};
    MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
    boxes.push_back(
        BesideScroller(ClipToParents({int(r.left), int(r.top), int(r.right), int(r.bottom)}, w), h));
  }
  return boxes;
}

std::string TabText(HWND h, int t) {
  char buf[256] = {};
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  SendMessageA(h, TCM_GETITEMA, WPARAM(t), LPARAM(&item));
  return buf;
}

HWND Scroller(HWND tabs) {
  for (HWND c = GetWindow(tabs, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[64] = {};
    GetClassNameA(c, cls, sizeof cls);
    if (_stricmp(cls, UPDOWN_CLASSA) == 0 && IsWindowVisible(c)) return c;
  }
  return nullptr;
}

bool SpecialTab(TsPageControl* pc, const std::string& text) {
  for (Integer i = 0; i < pc->PageCount(); ++i)
    if (text == pc->Pages(i)->Caption().c_str()) return pc->IsSpecialTab(i);
  return false;
}

void ActOnTabs(TWinControl* root, const TRaster& rest, std::vector<TFailure>& out) {
  std::vector<TCustomTabControl*> controls;
  if (root) CollectTabControls(root, controls);
  for (TCustomTabControl* tc : controls) {
    const HWND h = tc->Handle();
    const std::string who = Name(tc->ClassName().c_str(), tc->Name().c_str());
    const bool arrows = Scroller(h) != nullptr;
    std::vector<TBox> boxes = TabBoxes(h, tc);
    const int n = int(boxes.size());
    // The face the selected tab shows at rest, when it differs from every
    // other tab's: the skin tells selection by it.
    const int was = int(SendMessageA(h, TCM_GETCURSEL, 0, 0));
    std::vector<uint32_t> faces;
    for (const TBox& b : boxes) faces.push_back(b.Empty() ? 0u : Lookrules::Background(rest, b));
    const bool byFace =
        was >= 0 && was < n && Lookrules::SelectedReads(faces, size_t(was), faces[size_t(was)]);
    const uint32_t selectedFace = byFace ? faces[size_t(was)] : 0;
    for (int t = 0; t < n; ++t) {
      boxes = TabBoxes(h, tc);
      const TBox b = boxes[size_t(t)];
      const std::string tab = Name("tab", TabText(h, t));
      // A tab that is a button, not a page to show, is not selected by a click.
      auto* pc = dynamic_cast<TsPageControl*>(tc);
      if (b.W() < 16 || b.H() < 8 || t == int(SendMessageA(h, TCM_GETCURSEL, 0, 0)) ||
          TabDimmed(tc, TabText(h, t)) || (pc && SpecialTab(pc, TabText(h, t))))
        continue;
      const TPoint c = Centre(b);
      const TBox whole = ScreenBox(h, false);
      Click(c.X, c.Y);
      WaitStill(whole, 400);
      Away();
      Taken();
      WaitStill(whole, 600);
      const TRaster left = Capture();
      if (int(SendMessageA(h, TCM_GETCURSEL, 0, 0)) != t) {
        out.push_back({tab + " of " + who, "tab-select", "a click on it did not select it"});
        continue;
      }
      boxes = TabBoxes(h, tc);
      TBox strip{1 << 16, 1 << 16, 0, 0};
      for (const TBox& x : boxes)
        if (!x.Empty())
          strip = {std::min(strip.L, x.L), std::min(strip.T, x.T), std::max(strip.R, x.R),
                   std::max(strip.B, x.B)};
      strip = {strip.L - 2, strip.T - 2, strip.R + 2, strip.B + 2};
      RedrawWindow(h, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
      WaitStill(whole, 400);
      const TRaster again = Capture();
      const int stale = Lookrules::Differing(left, again, Lookrules::Intersect(strip, ScreenBox(h, false)));
      if (stale > 8)
        out.push_back({tab + " of " + who, "tab-select",
                       Fmt("after the click and the pointer gone the tabs show %.0f px otherwise than "
                           "repainted with it selected",
                           stale)});
      if (byFace) {
        std::vector<uint32_t> now;
        for (const TBox& x : boxes) now.push_back(x.Empty() ? 0u : Lookrules::Background(left, x));
        if (!Lookrules::SelectedReads(now, size_t(t), selectedFace)) {
          std::string also;
          for (int k = 0; k < n; ++k)
            if (k != t && now[size_t(k)] == selectedFace) also += " \"" + TabText(h, k) + "\"";
          out.push_back({tab + " of " + who, "tab-select",
                         "clicked: its face " + Hex(now[size_t(t)]) + ", the selected face " +
                             Hex(selectedFace) + (also.empty() ? std::string() : " shown by" + also)});
        }
      }
      if (arrows) {
        const HWND s = Scroller(h);
        if (!s) {
          out.push_back({who, "tab-arrows", "its scroll arrows are gone after a click on " + tab});
        } else {
          const TBox sb = ScreenBox(s, false);
          for (const TBox& half : {TBox{sb.L + 3, sb.T + 3, sb.L + sb.W() / 2 - 3, sb.B - 3},
                                   TBox{sb.L + sb.W() / 2 + 3, sb.T + 3, sb.R - 3, sb.B - 3}})
            if (!half.Empty() && Lookrules::InkIn(left, ClipToWindows(half, s)).Pixels == 0) {
              out.push_back({who, "tab-arrows",
                             "an arrow shows no ink after a click on " + tab +
                                 Fmt(" (%.0f x %.0f at %.0f", half.W(), half.H(), half.L) +
                                 Fmt(",%.0f)", half.T)});
              break;
            }
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Drop-downs: each opened with the pointer, judged while open, then closed
// with Escape ("dropdown": it opened and closed; "dropdown-cut": whole on
// the screen, each control inside it whole; its captions, its calendar's
// days and cells, a combo box's rows, the selected one included, by their
// rules, each row's text on the row's own face: "row-face").

struct TDrop {
  std::string Who;
  HWND Owner = nullptr;               // what the closer falls back on
  TWinControl* Popup = nullptr;       // the control's own drop-down form, if any
  TsCustomComboEdit* Edit = nullptr;  // ... found after the click
  std::vector<HWND> Before;
  std::vector<TFailure>* Out = nullptr;
  std::vector<HWND> Opened;
  int Escapes = 0;  // sent so far: the drop-down was judged at the first
  TStill Still;
};

HWND OpenedNow(TDrop& d) {
  d.Opened.clear();
  for (HWND w : TopWindows())
    if (std::find(d.Before.begin(), d.Before.end(), w) == d.Before.end()) d.Opened.push_back(w);
  if (d.Edit && d.Edit->PopupWindow() && d.Edit->PopupWindow()->HandleAllocated() &&
      IsWindowVisible(d.Edit->PopupWindow()->Handle()))
    return d.Edit->PopupWindow()->Handle();
  return d.Opened.empty() ? nullptr : d.Opened.front();
}

// Every control of a drop-down form inside what its parents show of it.
void LookAtWhole(TWinControl* parent, const std::string& who, std::vector<TFailure>& out) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c || !Showing(c) || c->Width() <= 0 || c->Height() <= 0) continue;
    const TBox box = ControlBox(c);
    const TBox seen = ClipToParents(box, parent);
    if (seen.W() < box.W() || seen.H() < box.H()) {
      const std::string text = c->Caption().c_str();
      out.push_back({who + ": " + Name(c->ClassName().c_str(), text.empty() ? c->Name().c_str() : text),
                     "dropdown-cut",
                     Fmt("shows %.0f x %.0f", seen.Empty() ? 0 : seen.W(), seen.Empty() ? 0 : seen.H()) +
                         Fmt(" of its %.0f x %.0f", box.W(), box.H())});
    }
    if (auto* w = dynamic_cast<TWinControl*>(c)) LookAtWhole(w, who, out);
  }
}

// The rows a combo box's dropped list shows, each with its text where the
// box draws it (a colour box's beside its swatch).
// The selected row's face where it is drawn only round the text (a box of
// the selection's face on the list's): what the text is judged on. A row
// whose ends show one face keeps its whole box.
TBox SelectionFace(const TRaster& r, TBox b) {
  if (b.W() < 4 || b.H() < 4) return b;
  const int y = (b.T + b.B) / 2;
  const uint32_t left = r.At(b.L + 1, y), right = r.At(b.R - 2, y);
  if (left == right) {
    // Both ends show the list's face: the selection, if any, is a box round
    // the text (an indented row's), as far as it shows along the top and
    // bottom rows.
    int first = b.R, last = b.L - 1;
    for (const int row : {b.T + 1, b.B - 2})
      for (int x = b.L; x < b.R; ++x)
        if (r.At(x, row) != left) first = std::min(first, x), last = std::max(last, x);
    return last - first >= 4 ? TBox{first, b.T, last + 1, b.B} : b;
  }
  int last = b.L;
  for (int x = b.L; x < b.R; ++x)
    if (r.At(x, b.T + 1) != right || r.At(x, y) != right || r.At(x, b.B - 2) != right) last = x;
  return {b.L, b.T, last + 1, b.B};
}

void CollectDropRows(const TRaster& raster, HWND list, HWND combo, std::vector<TItem>& items) {
  TControl* box = Controls::FindControl(combo);
  if (!box && GetParent(combo)) box = Controls::FindControl(GetParent(combo));
  auto* ex = dynamic_cast<TCustomComboBoxEx*>(box);
  auto* colours = dynamic_cast<TsCustomColorBox*>(box);
  const TBox shown = ClipToWindows(ScreenBox(list, true), list);
  const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = std::max(0, int(SendMessageA(list, LB_GETTOPINDEX, 0, 0))); i < count; ++i) {
    RECT r{};
    if (SendMessageA(list, LB_GETITEMRECT, WPARAM(i), LPARAM(&r)) == LB_ERR) continue;
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
    if (r.top >= shown.B) break;
    std::string text;
    if (colours) {
      text = colours->GetColorName(i).c_str();
      r.left += Scomboboxes::SwatchLayout(r.right - r.left, r.bottom - r.top, false, true, colours->Margin())
                    .TextLeft;
    } else if (ex && i < ex->ItemsEx()->Count()) {
      // Its text right of its indent and image: an image's pale pixels are
      // no text to read.
      TComboExItem* item = ex->ItemsEx()->Items(i);
      text = item->Caption().c_str();
      const Integer images = ex->Images() ? ex->Images()->Width() : 0;
      if (images > 0)
        r.left += Scomboboxes::ItemLayout(r.right - r.left, r.bottom - r.top, item->Indent(), false, images)
                      .TextLeft;
    } else {
      char buf[256] = {};
      if (SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(i), 0) < LRESULT(sizeof buf))
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(buf));
      text = buf;
    }
    if (text.empty()) continue;
    TBox b = Lookrules::Intersect({int(r.left), int(r.top), int(r.right), int(r.bottom)}, shown);
    if (i == int(SendMessageA(list, LB_GETCURSEL, 0, 0))) b = SelectionFace(raster, b);
    items.push_back({Name("drop-down row", text), text, b, FontOf(box ? combo : list), list});
    items.back().WholeHeight = b.H() == int(r.bottom - r.top);
  }
}

void JudgeDrop(void* arg) {
  auto& d = *static_cast<TDrop*>(arg);
  std::vector<TFailure>& out = *d.Out;
  const HWND w = OpenedNow(d);
  if (!w) {
    out.push_back({d.Who, "dropdown", "a click on its button opened nothing"});
    return;
  }
  RedrawWindow(w, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
  const TRaster r = Capture();
  const TBox box = ScreenBox(w, false);
  const TBox screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const TBox on = Lookrules::Intersect(box, screen);
  if (on.W() < box.W() || on.H() < box.H())
    out.push_back({d.Who, "dropdown-cut",
                   Fmt("its drop-down %.0f x %.0f at %.0f", box.W(), box.H(), box.L) +
                       Fmt(",%.0f is not wholly on the screen", box.T)});
  if (!box.Empty() && Lookrules::SingleColour(r, box))
    out.push_back({d.Who, "dropdown", "its drop-down shows one colour " + Hex(r.At(box.L, box.T))});
  // A combo box's list: the text of every row it shows, the selected one's
  // on the selection's face included.
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (d.Owner && _stricmp(cls, "ComboLBox") == 0) {
    std::vector<TItem> rows;
    CollectDropRows(r, w, d.Owner, rows);
    if (rows.empty()) out.push_back({d.Who, "dropdown", "its list shows no row with a text"});
    std::vector<TFailure> found;
    LookAtItems(r, rows, found);
    // Each row's text on the row's own face (the selection's on the
    // selected row), not on a box of its own inside it.
    const uint32_t list = Lookrules::Background(r, ClipToWindows(ScreenBox(w, true), w));
    for (const TItem& it : rows) {
      if (it.Box.W() <= 8 || it.Box.H() <= 8) continue;
      const TBox area{it.Box.L + 2, it.Box.T + 2, it.Box.R - 2, it.Box.B - 2};
      const Lookrules::TTextBox own =
          Lookrules::OwnTextBox(r, it.Box, Lookrules::InkIn(r, area).Extent, list);
      if (own.Found)
        found.push_back({it.Name, "face",
                         "its text lies on a box of " + Hex(own.Ground) + " inside the row's face " +
                             Hex(own.Around) + " (the list " + Hex(list) + ")"});
    }
    // Each row again with the pointer on it: the list follows the pointer
    // with its selection.
    for (size_t i = 0; i < rows.size(); ++i) {
      std::vector<TItem> again;
      CollectDropRows(r, w, d.Owner, again);
      if (i >= again.size() || again[i].Box.W() < 8 || again[i].Box.H() < 6) continue;
      const TPoint c = Centre(again[i].Box);
      MoveTo(c.X, c.Y);
      WaitStill(ScreenBox(w, false), 400);
      const TRaster hot = Capture();
      std::vector<TItem> now;
      CollectDropRows(hot, w, d.Owner, now);
      if (i < now.size()) JudgeAs(hot, now[i], "row-hover", "pointed at:", found);
    }
    for (TFailure& f : found)
      out.push_back(
          {d.Who + ": " + f.Control, f.Rule.rfind("row-", 0) == 0 ? f.Rule : "row-" + f.Rule, f.Detail});
  }
  if (auto* form = dynamic_cast<TWinControl*>(Controls::FindControl(w))) {
    LookAtWhole(form, d.Who, out);
    std::vector<TItem> items;
    Collect(form, items);
    std::vector<TFailure> found;
    LookAtItems(r, items, found);
    LookAtCalendars(r, form, found);
    for (TFailure& f : found) out.push_back({d.Who + ": " + f.Control, f.Rule, f.Detail});
  }
}

// Judged once it has opened and come to rest (or has not opened in two
// seconds), then closed as a user does: Escape (a calculator holding a
// number clears it with the first, and a second follows once it rests
// open); what stays open after two is closed by force and named.
bool JudgeAndEscape(void* arg) {
  auto& d = *static_cast<TDrop*>(arg);
  const HWND w = OpenedNow(d);
  const bool rests = w && d.Still.Look(ScreenBox(w, false), d.Escapes ? 150 : 80);
  if (d.Escapes == 0) {
    if (!rests && (!gLater || GetTickCount() - gLater->Begun < 2000)) return false;
    JudgeDrop(arg);
    Key(VK_ESCAPE);
    d.Escapes = 1;
    d.Still = TStill();
    return false;
  }
  if (!w) return true;
  if (!rests) return false;
  if (d.Escapes == 1) {
    Key(VK_ESCAPE);
    d.Escapes = 2;
    d.Still = TStill();
    return false;
  }
  d.Out->push_back({d.Who, "dropdown", "Escape twice left its drop-down open"});
  EndMenu();
  if (d.Owner) SendMessageA(d.Owner, CB_SHOWDROPDOWN, FALSE, 0);
  for (HWND o : d.Opened) ShowWindow(o, SW_HIDE);
  if (IsWindowVisible(w)) ShowWindow(w, SW_HIDE);
  return true;
}

void Press(void*) {
  Down();
  Up();
}

void OpenAndJudge(TDrop d, int x, int y, const TBox& around, std::vector<TFailure>& out) {
  d.Out = &out;
  d.Before = TopWindows();
  MoveAndTake(x, y);
  // Each row of a list is pointed at in turn before it closes.
  if (!RunLater(JudgeAndEscape, &d, Press, 20000))
    out.push_back({d.Who, "dropdown", "its drop-down did not let the check go on (no messages taken)"});
  Away();
  Taken();
  WaitStill(around, 400);
  for (HWND w : TopWindows())
    if (std::find(d.Before.begin(), d.Before.end(), w) == d.Before.end()) ShowWindow(w, SW_HIDE);
}

struct TDropTargets {
  std::vector<std::pair<std::string, HWND>> Combos;
};

BOOL CALLBACK DropCombo(HWND w, LPARAM arg) {
  COMBOBOXINFO ci{};
  ci.cbSize = sizeof ci;
  if (!IsWindowVisible(w) || !IsWindowEnabled(w) || !GetComboBoxInfo(w, &ci) ||
      (ci.stateButton & STATE_SYSTEM_INVISIBLE) || ci.rcButton.right - ci.rcButton.left < 8)
    return TRUE;
  char text[256] = {};
  GetWindowTextA(w, text, sizeof text);
  reinterpret_cast<TDropTargets*>(arg)->Combos.push_back({Name("combo box", text), w});
  return TRUE;
}

void CollectDropEdits(TWinControl* parent, std::vector<TsCustomComboEdit*>& edits,
                      std::vector<TToolButton*>& tools) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c || !Showing(c) || !EnabledAll(c)) continue;
    if (auto* e = dynamic_cast<TsCustomComboEdit*>(c);
        e && (dynamic_cast<TsCustomDateEdit*>(c) || dynamic_cast<TsCalcEdit*>(c)) && e->Button() &&
        e->Button()->Width() >= 8)
      edits.push_back(e);
    if (auto* t = dynamic_cast<TToolButton*>(c); t && t->Style() == tbsDropDown && t->DropdownMenu())
      tools.push_back(t);
    if (auto* w = dynamic_cast<TWinControl*>(c)) CollectDropEdits(w, edits, tools);
  }
}

void ActOnDrops(TWinControl* root, std::vector<TFailure>& out) {
  if (!root || !root->HandleAllocated()) return;
  const TBox around = ScreenBox(root->Handle(), false);
  TDropTargets t;
  EnumChildWindows(root->Handle(), DropCombo, LPARAM(&t));
  for (const auto& [who, w] : t.Combos) {
    COMBOBOXINFO ci{};
    ci.cbSize = sizeof ci;
    if (!GetComboBoxInfo(w, &ci)) continue;
    RECT b = ci.rcButton;
    MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&b), 2);
    TDrop d;
    d.Who = who;
    d.Owner = w;
    OpenAndJudge(d, int(b.left + b.right) / 2, int(b.top + b.bottom) / 2, around, out);
  }
  std::vector<TsCustomComboEdit*> edits;
  std::vector<TToolButton*> tools;
  CollectDropEdits(root, edits, tools);
  for (TsCustomComboEdit* e : edits) {
    TDrop d;
    d.Who = Name(e->ClassName().c_str(), e->Name().c_str());
    d.Edit = e;
    const TPoint c = Centre(ClipToParents(ControlBox(e->Button()), e));
    OpenAndJudge(d, c.X, c.Y, around, out);
  }
  for (TToolButton* tb : tools) {
    TDrop d;
    d.Who = Name("tool button", tb->Caption().c_str());
    const TBox b = ClipToParents(ControlBox(tb), tb->Parent());
    if (b.W() < 8) continue;
    OpenAndJudge(d, b.R - 5, (b.T + b.B) / 2, around, out);
  }
}

// ---------------------------------------------------------------------------
// A scroll thumb dragged with the mouse held: while it is held the other
// bar of the window shows as it did at rest ("drag-bar"), not left to the
// system's white and grey.

struct TDrag {
  HWND W = nullptr;
  int X = 0, Y = 0;  // where the thumb is taken
  std::string Who;
  TBox Other;
  const TRaster* Rest = nullptr;
  std::vector<TFailure>* Out = nullptr;
  bool Judged = false;
  TStill Still;
};

// Judged once the pulls are read and the window rests (1.5 s at most),
// released the round after.
bool JudgeDrag(void* arg) {
  auto& d = *static_cast<TDrag*>(arg);
  if (d.Judged) {
    Up();
    return true;
  }
  const bool read = HIWORD(GetQueueStatus(QS_MOUSE)) == 0;
  if ((!read || !d.Still.Look(ScreenBox(d.W, false))) && gLater && GetTickCount() - gLater->Begun < 1500)
    return false;
  d.Judged = true;
  GdiFlush();
  const TRaster r = Capture();
  const int changed = Lookrules::Differing(*d.Rest, r, d.Other);
  const Lookrules::TDominant was = Lookrules::Dominant(*d.Rest, d.Other, 0.3);
  const Lookrules::TDominant now = Lookrules::Dominant(r, d.Other, 0.3);
  const std::vector<uint32_t> sys = SystemFaces();
  const bool turned = now.Found && (!was.Found || was.Colour != now.Colour) &&
                      std::find(sys.begin(), sys.end(), now.Colour) != sys.end();
  if (turned || changed * 4 > d.Other.W() * d.Other.H())
    d.Out->push_back({d.Who, "drag-bar",
                      Fmt("while the thumb is held the other bar shows %.0f of %.0f px otherwise", changed,
                          double(d.Other.W() * d.Other.H())) +
                          (now.Found ? ", mostly " + Hex(now.Colour) : std::string()) +
                          (was.Found ? " (at rest " + Hex(was.Colour) + ")" : std::string())});
  Up();
  return false;
}

// The thumb pressed and pulled down a little, the button held.
void Hold(void* arg) {
  auto& d = *static_cast<TDrag*>(arg);
  Down();
  for (int k = 1; k <= 4; ++k) Send(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, d.X, d.Y + 8 * k);
}

BOOL CALLBACK BarsChild(HWND w, LPARAM arg) {
  auto* list = reinterpret_cast<std::vector<HWND>*>(arg);
  if (!IsWindowVisible(w)) return TRUE;
  SCROLLBARINFO v{}, h{};
  v.cbSize = h.cbSize = sizeof v;
  if (GetScrollBarInfo(w, OBJID_VSCROLL, &v) && GetScrollBarInfo(w, OBJID_HSCROLL, &h) &&
      !(v.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE)) &&
      !(h.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE)))
    list->push_back(w);
  return TRUE;
}

void ActOnScrollBars(TWinControl* root, const TRaster& rest, std::vector<TFailure>& out) {
  if (!root || !root->HandleAllocated()) return;
  std::vector<HWND> windows;
  EnumChildWindows(root->Handle(), BarsChild, LPARAM(&windows));
  for (HWND w : windows) {
    SCROLLBARINFO v{}, h{};
    v.cbSize = h.cbSize = sizeof v;
    GetScrollBarInfo(w, OBJID_VSCROLL, &v);
    GetScrollBarInfo(w, OBJID_HSCROLL, &h);
    const RECT& vb = v.rcScrollBar;
    if (v.xyThumbBottom - v.xyThumbTop < 6) continue;
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    TDrag d;
    d.W = w;
    d.Who = Name("horizontal scroll bar of", cls);
    d.Other = ClipToWindows({int(h.rcScrollBar.left), int(h.rcScrollBar.top), int(h.rcScrollBar.right),
                             int(h.rcScrollBar.bottom)},
                            w);
    d.Rest = &rest;
    d.Out = &out;
    const int x = int(vb.left + vb.right) / 2, y = int(vb.top) + (v.xyThumbTop + v.xyThumbBottom) / 2;
    d.X = x;
    d.Y = y;
    MoveAndTake(x, y);
    if (!RunLater(JudgeDrag, &d, Hold))
      out.push_back({d.Who, "drag-bar", "the drag did not let the check go on"});
    Up();
    Away();
    Taken();
    WaitStill(ScreenBox(w, false), 400);
  }
}

// The screen round a scene's windows (their shadows and border windows).
TBox SceneBox(const TScene& sc) {
  TBox b = Grown(ScreenBox(sc.Form->Handle(), false), 24);
  if (sc.Dialog) {
    const TBox d = Grown(ScreenBox(sc.Dialog, false), 24);
    b = {std::min(b.L, d.L), std::min(b.T, d.T), std::max(b.R, d.R), std::max(b.B, d.B)};
  }
  return Lookrules::Intersect(b, Screen());
}

// ---------------------------------------------------------------------------
// What a user does with the windows themselves, acted with the pointer and
// judged against what the screen showed before.

// Where a window's hit test answers `code`: the middle of the points of
// its top 48 rows that do (a title button, the caption). `right` of a
// screen column: only points right of it.
bool HitPoint(HWND w, LRESULT code, POINT& at, int right = -(1 << 16)) {
  const TBox b = ScreenBox(w, false);
  TBox e{1 << 16, 1 << 16, -(1 << 16), -(1 << 16)};
  for (int y = b.T + 1; y < std::min(b.B, b.T + 48); y += 2)
    for (int x = std::max(b.L + 1, right + 1); x < b.R; x += 2)
      if (SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == code)
        e = {std::min(e.L, x), std::min(e.T, y), std::max(e.R, x + 1), std::max(e.B, y + 1)};
  if (e.Empty()) return false;
  at = {(e.L + e.R) / 2, (e.T + e.B) / 2};
  return true;
}

// A click there: the button goes down and up before anything is read, so
// that a loop the press starts (a move, a title button's) sees both.
void ClickAt(POINT at) {
  MoveAndTake(int(at.x), int(at.y));
  Down();
  Up();
  Taken();
}

bool ClickHit(HWND w, LRESULT code) {
  POINT at{};
  if (!HitPoint(w, code, at)) return false;
  ClickAt(at);
  return true;
}

bool PumpFor(bool (*done)(HWND), HWND w, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done(w)) {
    if (GetTickCount() - start > ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  return true;
}

bool Iconic(HWND w) {
  return IsIconic(w) != 0;
}
bool Zoomed(HWND w) {
  return IsZoomed(w) != 0;
}
bool Normal(HWND w) {
  return !IsIconic(w) && !IsZoomed(w);
}

// The pointer off the windows and the screen round them at rest.
void Rest(const TBox& around, DWORD most = 1000) {
  Away();
  Taken();
  WaitStill(around, most, 120);
}

std::string Mostly(const TRaster& r, const TBox& b) {
  const Lookrules::TDominant d = Lookrules::Dominant(r, b, 0.5);
  return d.Found ? ", mostly " + Hex(d.Colour) : std::string();
}

// How much of a box shows otherwise than before, for a failure's detail
// ("" when at most 2 % does).
std::string Changed(const TRaster& before, const TRaster& now, const TBox& b, const char* what) {
  const int n = Lookrules::Differing(before, now, b);
  if (b.Empty() || n * 50 <= b.W() * b.H()) return "";
  return std::string(what) + Fmt(" shows %.0f of %.0f px otherwise than before", n, double(b.W() * b.H())) +
         Mostly(now, b);
}

// The scenes whose form is minimised and restored, maximised and restored
// with its title buttons: a plain sizeable one and one full of controls.
const char* const kTitleButtonScenes[] = {"sizeable", "controls"};

// A click low in the middle of where the provider drew a title button (its
// place in the cache, which is the window's without a border window): it
// acts where it is seen. Where that is not known, where the hit test
// answers its code.
bool ClickDrawn(TScene& sc, const TsCaptionButton& b, LRESULT code) {
  const HWND f = sc.Form->Handle();
  const TRect& r = b.ButtonRect;
  if (sc.Provider->BorderWindow || b.SkinImageIndex < 0 || r.Right <= r.Left || r.Bottom <= r.Top)
    return ClickHit(f, code);
  const TBox w = ScreenBox(f, false);
  // Low in it: a tall button's lower part is where the system's title has
  // ended.
  ClickAt({w.L + (r.Left + r.Right) / 2, w.T + r.Bottom - std::max(2, (r.Bottom - r.Top) / 6)});
  return true;
}

void ActOnTitleButtons(TScene& sc, std::vector<TFailure>& out) {
  const HWND f = sc.Form->Handle();
  TsSkinProvider* p = sc.Provider;
  const TBox box = ScreenBox(f, false);
  Rest(Grown(box, 24));
  const TRaster before = Capture();
  auto judge = [&](const char* how) {
    Rest(Screen(), 2500);
    const std::string d = Changed(before, Capture(), ScreenBox(f, true), "its client");
    if (!d.empty()) out.push_back({"form", "restore", std::string(how) + ": " + d});
  };
  // Maximised with its title button and restored with it.
  if (!ClickDrawn(sc, p->ButtonMax, HTMAXBUTTON) || !PumpFor(Zoomed, f, 3000)) {
    out.push_back({"form", "restore", "a click on its maximise button where drawn did not maximise it"});
  } else {
    Rest(Screen(), 2500);
    const TRaster zoomed = Capture();
    const TBox client = ScreenBox(f, true);
    const Lookrules::TDominant d = Lookrules::Dominant(zoomed, client, 0.5);
    if (d.Found && d.Colour == 0 && Lookrules::Dominant(before, ScreenBox(f, true), 0.5).Colour != 0)
      out.push_back({"form", "restore", "maximised: its client is black"});
    if (!ClickDrawn(sc, p->ButtonMax, HTMAXBUTTON) || !PumpFor(Normal, f, 3000))
      out.push_back({"form", "restore", "a click on its restore button where drawn did not restore it"});
    else
      judge("restored from maximised");
  }
  if (!Normal(f)) ShowWindow(f, SW_RESTORE);
  // Minimised with its title button, restored from its minimised bar.
  if (!ClickDrawn(sc, p->ButtonMin, HTMINBUTTON) || !PumpFor(Iconic, f, 3000)) {
    out.push_back({"form", "restore", "a click on its minimise button where drawn did not minimise it"});
  } else {
    WaitStill(Screen(), 2500, 120);
    if ((!ClickHit(f, HTMINBUTTON) || !PumpFor(Normal, f, 1500)) &&
        (!ClickHit(f, HTMAXBUTTON) || !PumpFor(Normal, f, 1500)))
      out.push_back({"form", "restore", "no button of its minimised bar restored it"});
    else
      judge("restored from minimised");
  }
  if (!Normal(f)) ShowWindow(f, SW_RESTORE);
}

// Drags a window by its caption so that its top left comes to `to`; where
// the drag has not taken it (a move loop may read the pulls otherwise), it
// is put there: the raising is what is judged.
bool DragTo(HWND w, POINT to) {
  POINT grip{};
  if (!HitPoint(w, HTCAPTION, grip)) return false;
  const TBox was = ScreenBox(w, false);
  const int dx = int(to.x) - was.L, dy = int(to.y) - was.T;
  MoveAndTake(int(grip.x), int(grip.y));
  Down();
  for (int k = 1; k <= 8; ++k)
    Send(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, grip.x + dx * k / 8, grip.y + dy * k / 8);
  Up();
  Taken();
  if (ScreenBox(w, false).L != int(to.x) || ScreenBox(w, false).T != int(to.y))
    SetWindowPos(w, HWND_TOP, int(to.x), int(to.y), 0, 0, SWP_NOSIZE);
  return true;
}

// The window an extended-border dialog's frame is shown in.
BOOL CALLBACK BorderOf(HWND w, LPARAM arg) {
  auto* found = reinterpret_cast<std::pair<HWND, HWND>*>(arg);
  char cls[32] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (GetWindow(w, GW_OWNER) != found->first || std::strcmp(cls, "TacBorderWindow") != 0) return TRUE;
  found->second = w;
  return FALSE;
}

// Under a skin that gives no extended-border image the band round the
// dialog's frame (its border window's shadow margins) shows over the form's
// client what was there before the dialog came ("band").
void BandOverForm(HWND dlg, const TRaster& alone, const TRaster& now, const TBox& client, const char* when,
                  std::vector<TFailure>& out) {
  TsSkinManager* m = Sskinmanager::DefaultManager;
  std::pair<HWND, HWND> found{dlg, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), BorderOf, LPARAM(&found));
  if (!m || m->IsValidImgIndex(m->FixedIndexes.ExtBorderImage) || !found.second) return;
  const TBox b = ScreenBox(found.second, false);
  const TRect& sh = m->ShadowMargins;
  const TBox inner{b.L + sh.Left, b.T + sh.Top, b.R - sh.Right, b.B - sh.Bottom};
  const TBox over = Lookrules::Intersect(Lookrules::Intersect(b, client), Screen());
  int changed = 0, black = 0, band = 0;
  for (int y = over.T; y < over.B; ++y)
    for (int x = over.L; x < over.R; ++x) {
      if (x >= inner.L && x < inner.R && y >= inner.T && y < inner.B) continue;
      ++band;
      if (now.At(x, y) == alone.At(x, y)) continue;
      ++changed;
      black += now.At(x, y) == 0;
    }
  if (changed > 0)
    out.push_back({"dialog", "band",
                   std::string(when) + Fmt(": %.0f of %.0f px of the band round its frame over the form show "
                                           "otherwise than the form (%.0f black)",
                                           changed, band, black)});
}

// The scene's dialog dragged by its title half over the form's lower right
// corner and then wholly over its client; each time the form clicked to the
// front (in its client): nothing of the dialog (its frame, its border
// window) shows over the form. In between the dialog clicked to the front
// by the part of its title beside the form: nothing of the form over the
// dialog ("raise").
void ActOnRaise(TScene& sc, std::vector<TFailure>& out) {
  const HWND f = sc.Form->Handle(), dlg = sc.Dialog;
  const TBox form = ScreenBox(f, false), client = ScreenBox(f, true);
  Rest(SceneBox(sc));
  const TRaster alone = Capture();
  const TBox was = ScreenBox(dlg, false);
  auto formToFront = [&](const char* where) {
    const TBox dialog = ScreenBox(dlg, false);
    ClickAt({client.L + 20, client.T + 20});
    Rest(SceneBox(sc));
    const std::string under =
        Changed(alone, Capture(), Lookrules::Intersect(Grown(dialog, 24), client), "its client");
    if (!under.empty())
      out.push_back(
          {"form", "raise",
           std::string("clicked to the front over the dialog ") + where + ": " + under + " (the dialog's)"});
  };
  if (!DragTo(dlg, {form.R - was.W() / 2, form.B - was.H() / 2})) {
    out.push_back({"dialog", "raise", "no caption to drag it by"});
    return;
  }
  Rest(SceneBox(sc));
  const TRaster dialogOnTop = Capture();
  const TBox dialog = ScreenBox(dlg, false);
  BandOverForm(dlg, alone, dialogOnTop, client, "dragged over the form", out);
  POINT dialogTitle{};
  if (!HitPoint(dlg, HTCAPTION, dialogTitle, form.R + 30)) {
    out.push_back({"dialog", "raise", "no caption of the dialog to click beside the form"});
    return;
  }
  formToFront("half over it");
  ClickAt(dialogTitle);
  Rest(SceneBox(sc));
  const TRaster raised = Capture();
  BandOverForm(dlg, alone, raised, client, "clicked to the front", out);
  const std::string over = Changed(dialogOnTop, raised, dialog, "it");
  if (!over.empty())
    out.push_back({"dialog", "raise", "clicked to the front over the form: " + over + " (the form's)"});
  DragTo(dlg, {client.R - was.W() - 40, client.B - was.H() - 40});
  Rest(SceneBox(sc));
  formToFront("wholly over it");
}

// ---------------------------------------------------------------------------
// Menus: each menu of the menu line and of the title bar opened with a
// click and closed as a user does (Escape, a second click once the
// double-click time has passed, a move to the next item and Escape),
// judged closed once that act is read and the screen rests, before
// anything else is sent; once it has ended and the pointer is gone, the
// form's title and menu line show what they showed before and the form is
// as active as it was ("menu").

bool InMenuMode() {
  GUITHREADINFO g{};
  g.cbSize = sizeof g;
  return GetGUIThreadInfo(GetCurrentThreadId(), &g) && (g.flags & GUI_INMENUMODE);
}

enum class TClose { Escape, SecondClick, NextItem };
const char* const kCloseNames[] = {"closed with Escape", "closed with a second click",
                                   "left for the next item and Escape"};

struct TMenuAct {
  std::string Who;
  POINT At{}, Next{};
  TClose How = TClose::Escape;
  std::vector<HWND> Before;
  std::vector<TFailure>* Out = nullptr;
  int Phase = 0;  // 0 opening, 1 at the next item, 2 judging, 3 ending
  int Escapes = 0;
  DWORD Pressed = 0;  // when the opening click was sent
  DWORD Acted = 0;    // when the closing act was sent
  TStill Still;
};

// A menu window opened since the act began (a hint beside the item is no
// menu).
HWND NewTop(const TMenuAct& m) {
  for (HWND w : TopWindows()) {
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, "#32768") == 0 && std::find(m.Before.begin(), m.Before.end(), w) == m.Before.end())
      return w;
  }
  return nullptr;
}

// Input sent but not yet read by the loop that runs (a menu's own reads it
// there): what the screen shows does not answer the act yet.
bool InputQueued() {
  return HIWORD(GetQueueStatus(QS_INPUT)) != 0;
}

bool MenuJob(void* arg) {
  auto& m = *static_cast<TMenuAct*>(arg);
  const DWORD age = gLater ? GetTickCount() - gLater->Begun : 10000;
  const HWND open = NewTop(m);
  if (m.Phase == 0) {
    if (!open || !m.Still.Look(ScreenBox(open, false))) {
      if (age < 2500) return false;
      m.Out->push_back({m.Who, "menu", "a click on it opened no menu"});
      EndMenu();
      return true;
    }
    // A second click as a user's: one that comes within the double-click
    // time on the same spot is a double click, which no item takes for a
    // press.
    if (m.How == TClose::SecondClick && GetTickCount() - m.Pressed <= GetDoubleClickTime() + 150)
      return false;
    if (m.How == TClose::Escape) Key(VK_ESCAPE), m.Escapes = 1;
    if (m.How == TClose::SecondClick) Down(), Up();
    if (m.How == TClose::NextItem) MoveTo(int(m.Next.x), int(m.Next.y));
    m.Phase = m.How == TClose::NextItem ? 1 : 2;
    m.Still = TStill();
    m.Acted = GetTickCount();
    return false;
  }
  if (m.Phase == 1) {
    if (InputQueued() || !m.Still.Look(Screen(), 120)) return false;
    Key(VK_ESCAPE);
    m.Escapes = 1;
    m.Phase = 2;
    m.Still = TStill();
    m.Acted = GetTickCount();
    return false;
  }
  if (m.Phase == 2) {
    // Judged as the user sees it once the act is read and the screen
    // rests: the menu is gone (a menu line may stay selected after Escape,
    // as the system leaves it). Nothing more is sent before.
    if ((InputQueued() || !m.Still.Look(Screen(), 150)) && GetTickCount() - m.Acted < 3000) return false;
    if (open)
      m.Out->push_back({m.Who, "menu", std::string(kCloseNames[int(m.How)]) + ", its menu stayed open"});
    m.Phase = 3;
    m.Still = TStill();
  }
  // What the judged act left is ended as a user would, for the next act.
  if (!open && !InMenuMode()) return true;
  if (InputQueued() || !m.Still.Look(Screen(), 150)) return false;
  if (m.Escapes < 3) {
    Key(VK_ESCAPE);
    ++m.Escapes;
    m.Still = TStill();
    return false;
  }
  m.Out->push_back({m.Who, "menu", std::string(kCloseNames[int(m.How)]) + ", its menu did not end"});
  EndMenu();
  return true;
}

// The parts of a form's top that a menu must leave as they were: the title
// and menu line as a whole, each item of the menu line and of the title bar.
std::vector<std::pair<std::string, TBox>> TopParts(TScene& sc) {
  const HWND f = sc.Form->Handle();
  const TBox window = ScreenBox(f, false), client = ScreenBox(f, true);
  std::vector<std::pair<std::string, TBox>> parts = {
      {"the title and menu line", {window.L, window.T, window.R, client.T}}};
  if (const HMENU bar = GetMenu(f))
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
      RECT r{};
      char text[128] = {};
      GetMenuStringA(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
      if (GetMenuItemRect(f, bar, UINT(i), &r))
        parts.push_back(
            {Name("menu line item", MenuText(text)), {int(r.left), int(r.top), int(r.right), int(r.bottom)}});
    }
  std::vector<TItem> items;
  CollectTitleItems(sc.Provider, items);
  for (const TItem& it : items) parts.push_back({it.Name, it.Box});
  return parts;
}

// Whether a title item's hover fade runs: it shows in a window of its own
// over the title, steps on its timer and ends the hot look only when that
// timer's poll finds the pointer gone. On a busy machine a step may come
// later than the screen's rest is judged, and the item was taken at rest
// while half faded.
bool TitleFadeRuns(const TScene& sc) {
  TsSkinProvider* p = sc.Provider;
  for (Integer i = 0; p && p->TitleBar() && i < p->TitleBar()->Items->Count(); ++i)
    if (const TacItemAnimation* a = p->TitleBar()->Items->Item(i)->HoverAnimation; a && a->Counter.Enabled)
      return true;
  return false;
}

// The pointer off the windows, the title items' fades ended (3 s at most)
// and the screen round them at rest.
void RestWithTitle(const TScene& sc, const TBox& around) {
  Away();
  Taken();
  const DWORD start = GetTickCount();
  while (TitleFadeRuns(sc) && GetTickCount() - start < 3000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Pump();
  }
  WaitStill(around, 1000, 120);
}

void ActOnMenu(TScene& sc, TMenuAct m, std::vector<TFailure>& out) {
  const HWND f = sc.Form->Handle();
  const TBox box = Grown(ScreenBox(f, false), 8);
  // Each act from the form active and at rest, whatever the one before left.
  SetForegroundWindow(f);
  SetActiveWindow(f);
  RestWithTitle(sc, box);
  const TRaster before = Capture();
  const HWND active = GetActiveWindow();
  m.Out = &out;
  m.Before = TopWindows();
  MoveAndTake(int(m.At.x), int(m.At.y));
  // Every step waits for the screen to rest: on a busy machine the four
  // acts of a menu line item take more than 8 s.
  auto press = [](void* arg) {
    Press(arg);
    static_cast<TMenuAct*>(arg)->Pressed = GetTickCount();
  };
  if (!RunLater(MenuJob, &m, press, 15000))
    out.push_back({m.Who, "menu", "its menu did not let the check go on"});
  RestWithTitle(sc, box);
  const std::string how = kCloseNames[int(m.How)];
  if (GetActiveWindow() != active)
    out.push_back({m.Who, "menu", how + ": the form is no longer the active window"});
  // The whole top when it changed, else each item that did.
  const TRaster now = Capture();
  const auto parts = TopParts(sc);
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string d = Changed(before, now, parts[i].second, parts[i].first.c_str());
    if (d.empty()) continue;
    out.push_back({m.Who, "menu", how + ": " + d});
    if (i == 0) break;
  }
}

// Each way of closing a menu is judged on the scene as it came up: what one
// way left behind (an item stuck white) is not the next one's.
void ActOnMenus(const std::string& name, TScene& sc, std::vector<TFailure>& out) {
  std::vector<TMenuAct> acts;
  const HWND f = sc.Form->Handle();
  // The menu line's items with a menu, each with the item after it.
  if (const HMENU bar = GetMenu(f)) {
    const int n = GetMenuItemCount(bar);
    for (int i = 0; i < n; ++i) {
      RECT r{}, next{};
      if (!GetSubMenu(bar, i) || !GetMenuItemRect(f, bar, UINT(i), &r)) continue;
      const bool hasNext = i + 1 < n && GetMenuItemRect(f, bar, UINT(i + 1), &next);
      char text[128] = {};
      GetMenuStringA(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
      for (const TClose how : {TClose::Escape, TClose::SecondClick, TClose::NextItem}) {
        if (how == TClose::NextItem && !hasNext) continue;
        TMenuAct m;
        m.Who = Name("menu line item", MenuText(text));
        m.At = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        m.Next = {(next.left + next.right) / 2, (next.top + next.bottom) / 2};
        m.How = how;
        acts.push_back(m);
      }
    }
  }
  // The title bar's items with a drop-down menu.
  std::vector<TItem> items;
  CollectTitleItems(sc.Provider, items);
  TsSkinProvider* p = sc.Provider;
  for (Integer i = 0; p && p->TitleBar() && i < p->TitleBar()->Items->Count(); ++i) {
    TacTitleBarItem* it = p->TitleBar()->Items->Item(i);
    if (!it->Visible || !it->Enabled || !it->DropdownMenu()) continue;
    auto at = std::find_if(items.begin(), items.end(), [&](const TItem& t) { return t.Text == it->Caption; });
    if (at == items.end()) continue;
    auto next = at + 1;
    for (const TClose how : {TClose::Escape, TClose::SecondClick, TClose::NextItem}) {
      if (how == TClose::NextItem && next == items.end()) continue;
      TMenuAct m;
      m.Who = at->Name;
      const TPoint c = Centre(at->Box);
      m.At = {c.X, c.Y};
      if (next != items.end()) {
        const TPoint n = Centre(next->Box);
        m.Next = {n.X, n.Y};
      }
      m.How = how;
      acts.push_back(m);
    }
  }
  for (size_t k = 0; k < acts.size(); ++k) {
    if (k > 0) {
      FreeScene(sc);
      sc = MakeScene(*FindScene(name));
    }
    ActOnMenu(sc, acts[k], out);
  }
}

// ---------------------------------------------------------------------------
// A list header's section hovered, then clicked, each time left in one move
// off the window: the section back at rest, not hot ("header-hot"). The
// system tells a window the pointer has left it only on its hover timer:
// the section is judged once it has rested longer than that.

void ActOnHeaders(TWinControl* root, std::vector<TFailure>& out) {
  std::vector<HWND> headers;
  EnumChildWindows(root->Handle(), HeaderChild, LPARAM(&headers));
  UINT hover = 400;
  SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &hover, 0);
  for (HWND h : headers) {
    if (int(SendMessageA(h, HDM_GETITEMCOUNT, 0, 0)) < 2) continue;
    RECT rc{};
    if (!SendMessageA(h, HDM_GETITEMRECT, 1, LPARAM(&rc))) continue;
    MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    const TBox item =
        ClipToWindows({int(rc.left) + 2, int(rc.top) + 2, int(rc.right) - 3, int(rc.bottom) - 2}, h);
    if (item.W() < 8 || item.H() < 6) continue;
    const TBox around = Grown(ScreenBox(h, false), 4);
    char buf[128] = {};
    HDITEMA hi{};
    hi.mask = HDI_TEXT;
    hi.pszText = buf;
    hi.cchTextMax = sizeof buf;
    SendMessageA(h, HDM_GETITEMA, 1, LPARAM(&hi));
    const std::string who = Name("header", buf);
    for (const bool click : {false, true}) {
      Rest(around);
      const uint32_t rest = Lookrules::Background(Capture(), item);
      const TPoint c = Centre(item);
      MoveAndTake(c.X, c.Y);
      WaitStill(around, 600);
      const uint32_t hot = Lookrules::Background(Capture(), item);
      if (click) {
        Down();
        Up();
        Taken();
        WaitStill(around, 600);
      }
      Away();
      Taken();
      WaitStill(around, 2 * hover + 1000, hover + 200);
      const uint32_t left = Lookrules::Background(Capture(), item);
      if (hot != rest && left == hot)
        out.push_back({who, "header-hot",
                       std::string(click ? "clicked" : "hovered") + " and left: its face " + Hex(left) +
                           " is the hot one (at rest " + Hex(rest) + ")"});
    }
  }
}

// ---------------------------------------------------------------------------
// The active page's tab closed with its close button: the page selected
// then is one a user can use (enabled, a page, not a button tab)
// ("tab-close").

void CollectPageControls(TWinControl* parent, std::vector<TsPageControl*>& out) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c || !Showing(c)) continue;
    if (auto* pc = dynamic_cast<TsPageControl*>(c); pc && pc->HandleAllocated() && pc->ShowCloseBtns())
      out.push_back(pc);
    if (auto* w = dynamic_cast<TWinControl*>(c)) CollectPageControls(w, out);
  }
}

void ActOnCloseTab(TWinControl* root, std::vector<TFailure>& out) {
  std::vector<TsPageControl*> controls;
  CollectPageControls(root, controls);
  for (TsPageControl* pc : controls) {
    TTabSheet* page = pc->GetActivePage();
    if (!page) continue;
    const Integer index = page->PageIndex();
    const std::string closed = page->Caption().c_str();
    const std::string who = Name("tab", closed) + " of " + Name(pc->ClassName().c_str(), pc->Name().c_str());
    const TRect r = pc->CloseBtnRect(index);
    if (r.Width() < 4 || r.Height() < 4) continue;
    const TPoint at = pc->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    const Integer count = pc->PageCount();
    ClickAt({at.X, at.Y});
    Rest(Grown(ScreenBox(pc->Handle(), false), 4));
    if (pc->PageCount() == count && page->TabVisible()) {
      out.push_back({who, "tab-close", "a click on its close button did not close it"});
      continue;
    }
    TTabSheet* now = pc->GetActivePage();
    const Integer i = now ? now->PageIndex() : -1;
    if (!now || !now->Enabled() || pc->IsSpecialTab(i))
      out.push_back({who, "tab-close",
                     "closed, it selected " +
                         (now ? "\"" + std::string(now->Caption().c_str()) + "\"" : std::string("nothing")) +
                         (now && !now->Enabled() ? ", a disabled page"
                          : now                  ? ", a button tab"
                                                 : "")});
  }
}

// What the user meets after acting on the controls, in this order: scroll
// bars, buttons, tabs (while the scene is as at rest), the drop-downs, the
// list headers, then a tab closed.
void Act(TScene& sc, const TRaster& rest, std::vector<TFailure>& out) {
  for (TWinControl* root : {static_cast<TWinControl*>(sc.Form), static_cast<TWinControl*>(sc.Child)}) {
    if (!root) continue;
    ActOnScrollBars(root, rest, out);
    ActOnButtons(root, rest, out);
    ActOnTabs(root, rest, out);
    ActOnDrops(root, out);
    ActOnHeaders(root, out);
    ActOnCloseTab(root, out);
  }
}

// ---------------------------------------------------------------------------
// The title under another title font: the scenes with items in their title
// or a caption that other title fonts cut, each under a large and a
// tiny system title font. Their title items and the caption are judged by
// the caption rules, and no item's box covers another's or the caption's
// ink ("title-overlap"); a caption narrower than it is drawn whole ends in an
// ellipsis ("caption-cut").
const char* const kTitleFontScenes[] = {"titlebar", "formfile", "menuline", "dateedit"};
constexpr int kTitlePoints[] = {26, 6};

// The title band of a form: its window above the client and the menu line.
TBox TitleBand(HWND f) {
  const TBox win = ScreenBox(f, false), client = ScreenBox(f, true);
  TBox band{win.L, win.T, win.R, client.T};
  RECT r{};
  if (const HMENU bar = GetMenu(f); bar && GetMenuItemRect(f, bar, 0, &r))
    band.B = std::min(band.B, int(r.top));
  return band;
}

// A title button, user button or title item: what the form's hit test
// answers over them (their looks may change while the caption does).
bool TitleElement(LRESULT code) {
  return code >= 1000 || code == HTCLOSE || code == HTMAXBUTTON || code == HTMINBUTTON || code == HTHELP;
}

// Where the form's caption is written: the ink of what changes in the
// title band when the caption is taken away (its text, on the box a skin
// may draw behind it), title elements aside where they are with the
// caption and without it. The added title after it is taken away
// meanwhile: it would move.
TBox CaptionInk(TScene& sc) {
  const HWND f = sc.Form->Handle();
  const TBox band = TitleBand(f);
  TacAddedTitle* added = sc.Provider->AddedTitle;
  const std::string addedText = added ? added->Text : std::string();
  if (!addedText.empty()) added->SetText("");
  RestWithTitle(sc, band);
  WaitStill(band, 2000, 250);
  const TRaster with = Capture();
  const AnsiString was = sc.Form->Caption();
  sc.Form->SetCaption("");
  WaitStill(band, 2000, 250);
  const TRaster without = Capture();
  std::vector<POINT> changed;
  const TBox on = Lookrules::Intersect(band, Screen());
  for (int y = on.T; y < on.B; ++y)
    for (int x = on.L; x < on.R; ++x)
      if (with.At(x, y) != without.At(x, y) &&
          !TitleElement(SendMessageA(f, WM_NCHITTEST, 0, MAKELPARAM(x, y))))
        changed.push_back({x, y});
  sc.Form->SetCaption(was);
  if (!addedText.empty()) added->SetText(addedText);
  WaitStill(band, 2000, 250);
  // A line across the title (one row that changes) is no text: only
  // columns and rows where two pixels or more change count.
  std::vector<POINT> kept;
  for (const POINT& p : changed)
    if (!TitleElement(SendMessageA(f, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)))) kept.push_back(p);
  std::vector<int> columns(size_t(band.W()) + 1), rows(size_t(band.H()) + 1);
  for (const POINT& p : kept) ++columns[size_t(p.x - band.L)], ++rows[size_t(p.y - band.T)];
  TBox e{band.R, band.B, band.L, band.T};
  for (const POINT& p : kept)
    if (columns[size_t(p.x - band.L)] >= 2 && rows[size_t(p.y - band.T)] >= 2)
      e = {std::min(e.L, int(p.x)), std::min(e.T, int(p.y)), std::max(e.R, int(p.x) + 1),
           std::max(e.B, int(p.y) + 1)};
  if (e.Empty()) return TBox{};
  const Lookrules::TInk ink = Lookrules::InkIn(with, e);
  return ink.Extent.Empty() ? e : ink.Extent;
}

// The system's title font, made for measuring.
HFONT SystemTitleFont() {
  const LOGFONTA lf = wintest::TitleFontScope::Current();
  return CreateFontIndirectA(&lf);
}

void LookAtTitle(TScene& sc, std::vector<TFailure>& out) {
  std::vector<TItem> items;
  CollectTitleItems(sc.Provider, items);
  CollectMenuLine(sc.Form, items);
  const HWND f = sc.Form->Handle();
  // Judged active: an activation between two looks would change the whole
  // title.
  SetForegroundWindow(f);
  SetActiveWindow(f);
  RestWithTitle(sc, Grown(ScreenBox(f, false), 8));
  WaitStill(Grown(ScreenBox(f, false), 8), 2000, 250);
  LookAtItems(Capture(), items, out);
  std::vector<TItem> title;
  for (const TItem& it : items)
    if (it.Group == static_cast<void*>(sc.Provider->TitleBar())) title.push_back(it);
  for (size_t i = 0; i < title.size(); ++i)
    for (size_t j = i + 1; j < title.size(); ++j)
      if (Lookrules::Overlap(title[i].Box, title[j].Box))
        out.push_back({title[i].Name + " / " + title[j].Name, "title-overlap", "their boxes overlap"});
  const std::string caption = sc.Form->Caption().c_str();
  if (caption.empty()) return;
  const TBox ink = CaptionInk(sc);
  if (ink.Empty()) {
    // Not shown at all: right where no room is left for even an ellipsis
    // (the longest stretch of the title's middle row that is caption).
    const TBox band = TitleBand(f);
    const int y = (band.T + band.B) / 2;
    int room = 0;
    for (int x = band.L, run = 0; x < band.R; ++x) {
      run = SendMessageA(f, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCAPTION ? run + 1 : 0;
      room = std::max(room, run);
    }
    const HFONT font = SystemTitleFont();
    const int dots = font ? WholeInk({"...", "...", band, font, nullptr}).W() : 0;
    if (font) DeleteObject(font);
    if (room >= dots + 16)
      out.push_back({Name("caption", caption), "caption-cut",
                     Fmt("the caption shows nowhere in the title, with %.0f px of it free", room)});
    return;
  }
  const HFONT font = SystemTitleFont();
  if (!font) return;
  TItem whole{Name("caption", caption), caption, ink, font, nullptr};
  const int wide = WholeInk(whole).W();
  // More changed than a caption's width (the title repainted otherwise
  // while it was taken away): where it lies cannot be told.
  if (ink.W() > wide + 2 * ink.H() + 8) {
    DeleteObject(font);
    return;
  }
  for (const TItem& it : title)
    if (ink.L < it.Box.R && it.Box.L < ink.R && ink.T < it.Box.B && it.Box.T < ink.B)
      out.push_back({it.Name, "title-overlap",
                     Fmt("its box covers the caption's ink (%.0f to %.0f)", ink.L, ink.R) +
                         Fmt(" from %.0f to %.0f", it.Box.L, it.Box.R)});
  // Drawn narrower than whole: as far as it goes, and ending in an
  // ellipsis (the ink of a shorter start and "..." as wide as it shows).
  bool ellipsis = ink.W() + 2 >= wide;
  for (size_t k = caption.size(); k-- > 0 && !ellipsis;) {
    whole.Text = caption.substr(0, k) + "...";
    ellipsis = std::abs(WholeInk(whole).W() - ink.W()) <= 2;
  }
  if (!ellipsis)
    out.push_back({Name("caption", caption), "caption-cut",
                   Fmt("drawn %.0f px of %.0f in the title font, not ending in an ellipsis", ink.W(), wide)});
  DeleteObject(font);
}

// ---------------------------------------------------------------------------
// A title item pointed at again: the pointer rests on it until its hint has
// shown and the application's time for a hint has passed, leaves it (into
// the form's client, then off the form) and comes back; each time the item
// looks and hints as it did the first time ("title-again").

bool HintShown() {
  for (HWND w : TopWindows()) {
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, "THintWindow") == 0) return true;
  }
  return false;
}

bool WaitHint(bool shown, DWORD most) {
  const DWORD start = GetTickCount();
  while (HintShown() != shown) {
    if (GetTickCount() - start > most) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Pump();
  }
  return true;
}

void ActOnTitleHintAgain(TScene& sc, std::vector<TFailure>& out) {
  TsSkinProvider* p = sc.Provider;
  if (!p || !p->TitleBar()) return;
  std::vector<TItem> items;
  CollectTitleItems(p, items);
  TacTitleBarItem* item = nullptr;
  TItem shown;
  for (Integer i = 0; i < p->TitleBar()->Items->Count() && !item; ++i) {
    TacTitleBarItem* it = p->TitleBar()->Items->Item(i);
    if (!it->Visible || !it->Enabled || !it->ShowHint || it->Hint.empty() || it->DropdownMenu()) continue;
    for (const TItem& t : items)
      if (t.Text == it->Caption && t.Box.W() >= 8 && t.Box.H() >= 6) item = it, shown = t;
  }
  if (!item) return;
  const HWND f = sc.Form->Handle();
  const TBox around = Grown(ScreenBox(f, false), 8);
  const TBox face{shown.Box.L + 2, shown.Box.T + 2, shown.Box.R - 2, shown.Box.B - 2};
  const TPoint on = Centre(shown.Box);
  const TBox client = ScreenBox(f, true);
  const TPoint inside = Centre(client);
  SetForegroundWindow(f);
  RestWithTitle(sc, around);
  Integer hide = Forms::Application ? Forms::Application->HintHidePause() : 2500;
  // The first time shows how the item looks and hints under the pointer.
  TRaster first;
  bool firstHinted = false;
  const char* const ways[] = {"", "into the client", "off the form"};
  for (size_t k = 0; k < std::size(ways); ++k) {
    const char* away = ways[k];
    MoveAndTake(on.X, on.Y);
    const bool hinted = WaitHint(true, 3000);
    WaitStill(face, 1000, 120);
    const TRaster now = Capture();
    if (!*away) {
      first = now;
      firstHinted = hinted;
    } else {
      const bool same = Lookrules::Differing(first, now, face) * 10 <= face.W() * face.H();
      if (!same || hinted != firstHinted)
        out.push_back({shown.Name, "title-again",
                       std::string("left ") + away + " after its hint's time and pointed at again: " +
                           (!same ? "it looks otherwise than the first time" : "") +
                           (!same && hinted != firstHinted ? ", " : "") +
                           (hinted != firstHinted ? (hinted ? "a hint shows" : "no hint shows") : "")});
    }
    // The hint's time passed with the pointer still on the item, then away.
    const DWORD until = GetTickCount() + DWORD(std::max<Integer>(hide, 0)) + 500;
    while (GetTickCount() < until) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      Pump();
    }
    if (k + 1 < std::size(ways) && std::strcmp(ways[k + 1], "into the client") == 0)
      MoveAndTake(inside.X, inside.Y);
    else
      Away(), Taken();
    WaitHint(false, 1500);
    WaitStill(around, 1000, 120);
  }
  RestWithTitle(sc, around);
}

std::vector<TFailure> LookAt(const std::string& name, TScene& sc) {
  std::vector<TFailure> out;
  WaitStill(SceneBox(sc), 1500, 150);
  if (sc.Dialog) {
    // The form first, the dialog out of its way below everything.
    SetWindowPos(sc.Dialog, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    WaitStill(SceneBox(sc), 600);
  }
  std::vector<TItem> items;
  Collect(sc.Form, items);
  CollectTitleItems(sc.Provider, items);
  CollectMenuLine(sc.Form, items);
  if (sc.Child) Collect(sc.Child, items);
  CollectTitleItems(sc.ChildProvider, items);
  const TRaster shown = Capture();
  LookAtItems(shown, items, out);
  LookAtGlyphs(shown, sc.Form, out);
  LookAtGlyphs(shown, sc.Child, out);
  for (TForm* f : {sc.Form, sc.Child}) {
    if (!f || !f->HandleAllocated()) continue;
    LookAtSortArrows(shown, f->Handle(), out);
    LookAtCalendars(shown, f, out);
    LookAtWhite(shown, f->Handle(), out);
  }
  Act(sc, shown, out);
  ActOnMenus(name, sc, out);
  ActOnTitleHintAgain(sc, out);
  for (const char* s : kTitleButtonScenes)
    if (name == s) ActOnTitleButtons(sc, out);
  if (!sc.Dialog) return out;

  // The dialog on top but not active: its children paint all the same.
  SetWindowPos(sc.Dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  WaitStill(SceneBox(sc), 800);
  const TRaster r = Capture();
  if (GetActiveWindow() == sc.Dialog) out.push_back({"dialog", "inactive", "the dialog became active"});
  TDialogLook look;
  EnumChildWindows(sc.Dialog, DialogChild, LPARAM(&look));
  const uint32_t back = Lookrules::Background(r, ScreenBox(sc.Dialog, true));
  for (const auto& [name, box] : look.Children)
    if (!box.Empty() && Lookrules::SingleColour(r, box) && r.At(box.L, box.T) == back)
      out.push_back({name, "unpainted",
                     "shows the dialog's " + Hex(back) + Fmt(" over %.0f x %.0f", box.W(), box.H())});
  LookAtItems(r, look.Items, out);
  LookAtWhite(r, sc.Dialog, out);
  ActOnRaise(sc, out);
  return out;
}

}  // namespace

int LookCheck(const std::string& scene, const std::string& skin, bool* unloaded) {
  if (unloaded) *unloaded = false;
  // A skin given that is not one of the look skins is judged as it is (a
  // test skin by name, a folder or packed skin by its path).
  std::vector<std::string> skins;
  for (const char* s : kSkins)
    if (skin.empty() || skin == s) skins.push_back(s);
  if (skins.empty()) skins.push_back(skin);
  int failed = 0, known = 0, judged = 0;
  std::vector<DWORD> spent(skins.size());  // ms under each skin
  for (const auto& def : Scenes()) {
    const std::string name = def.Name;
    if (!scene.empty() && scene != name) continue;
    const bool titled = std::any_of(std::begin(kTitleFontScenes), std::end(kTitleFontScenes),
                                    [&](const char* t) { return name == t; });
    for (size_t k = 0; k < skins.size(); ++k) {
      const std::string& s = skins[k];
      // The scene as it comes, then (a scene with a title to judge) its title
      // under each other title font.
      for (int points = 0; points <= int(std::size(kTitlePoints)); ++points) {
        if (points > 0 && !titled) break;
        const int size = points > 0 ? kTitlePoints[points - 1] : 0;
        const std::string label = size ? name + "@" + std::to_string(size) + "pt" : name;
        const DWORD began = GetTickCount();
        std::vector<TFailure> found;
        const std::string path = SkinPath(SceneSkin(name, s));
        const std::string problem = SkinPathProblem(path);
        std::unique_ptr<wintest::TitleFontScope> font;
        if (size) font = std::make_unique<wintest::TitleFontScope>(size);
        TsSkinManager* m = problem.empty() ? MakeManager(path) : nullptr;
        if (!m) {
          if (unloaded) *unloaded = true;
          found.push_back(
              {"-", "skin", SceneSkin(name, s) + " not loaded" + (problem.empty() ? "" : ": " + problem)});
        } else if (font && !font->Ok()) {
          found.push_back(
              {"-", "title-font", "the system took no title font of " + std::to_string(size) + " pt"});
        } else {
          // The pointer off every scene window: a control under it paints its
          // hot look, and where an earlier program left it is chance.
          SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
          TScene sc = MakeScene(def);
          if (size)
            LookAtTitle(sc, found);
          else
            found = LookAt(name, sc);
          FreeScene(sc);
          ++judged;
        }
        int mine = 0;
        for (const TFailure& f : found) {
          const bool open = Open(label, s, f.Rule);
          std::printf("%s %-12s %-20s %-9s %s: %s\n", open ? "known" : "FAIL ", label.c_str(), s.c_str(),
                      f.Rule.c_str(), f.Control.c_str(), f.Detail.c_str());
          (open ? known : mine) += 1;
        }
        std::printf("%s  %-12s %-20s %.1f s\n", found.empty() ? "ok  " : "    ", label.c_str(), s.c_str(),
                    (GetTickCount() - began) / 1000.0);
        failed += mine;
        System::Free(m);
        font.reset();
        Pump();
        spent[k] += GetTickCount() - began;
        std::fflush(stdout);
      }
    }
  }
  for (size_t k = 0; k < skins.size(); ++k)
    std::printf("time  %-33s %.1f s\n", skins[k].c_str(), spent[k] / 1000.0);
  // Lines of the table that found nothing (a run of every scene under their
  // skin): their defect is mended and the line can go.
  for (size_t i = 0; scene.empty() && judged > 0 && i < kOpen.size(); ++i)
    if (!gSeen[i] && (skin.empty() || Matches(kOpen[i].Skin, skin)))
      std::printf("mended? %s %s %s no longer fails (%s)\n", kOpen[i].Scene, kOpen[i].Skin, kOpen[i].Rule,
                  kOpen[i].Defect);
  // A check that looked at nothing has not passed anything.
  if (judged == 0) {
    const std::string why = !scene.empty() && !FindScene(scene) ? "no scene " + scene : "no skin loaded";
    std::printf("look: nothing judged (%s)\n", why.c_str());
    return std::max(failed, 1);
  }
  std::printf("look: %d scene(s) judged, %d failure(s), %d known open\n", judged, failed, known);
  return failed;
}

}  // namespace Skinhost
