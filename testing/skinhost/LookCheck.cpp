// Looks at every scene as a user would: each captioned control (and tab,
// tool bar button, list row, title-bar item) must show its caption readable
// and whole, captions must not run into each other, a state shown by a
// glyph (a drop button's arrow, a radio button's mark) must show, and a shown
// dialog's children must be painted while the dialog is inactive. The rules are in
// LookRules.h; this file finds what to look at and reads the screen.
#include "testing/skinhost/LookCheck.h"

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "classlib/win/ComCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "skin/controls/sGroupBoxWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "testing/skinhost/LookRules.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/WinPixels.h"

namespace Skinhost {

namespace {

using Lookrules::TBox;
using Lookrules::TRaster;

// Failures known and still open: (scene, skin, rule), "*" for any. The
// check tolerates these while it fails on every other one; a line goes
// when its defect is mended.
struct TOpen {
  const char* Scene;
  const char* Skin;
  const char* Rule;
};
const std::vector<TOpen> kOpen = {};

// The skins every scene is looked at under: the scene's own, a dark one
// with light texts, a dark one whose buttons leave their text colour to the
// engine and a bare one without control sections.
const char* const kSkins[] = {"default", "variants/DARKFORMS", "variants/DARKPLAIN", "variants/BAREFORMS"};

std::string SceneSkin(const std::string& scene, const std::string& skin) {
  if (skin != "default") return skin;
  return scene == "exborders" ? "variants/EXDIALOGS" : scene == "bars" ? "variants/BARSFORMS" : FormsSkin;
}

bool Matches(const char* pattern, const std::string& v) {
  return std::strcmp(pattern, "*") == 0 || v == pattern;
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
};

void Settle(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Pump();
  }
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
    }
}

// The captions of a form's title bar, where the bar places them in the
// form's (or their own origin) window.
void CollectTitleItems(TsSkinProvider* p, std::vector<TItem>& items) {
  if (!p || !p->TitleBar || !p->Form() || !p->Form()->HandleAllocated()) return;
  for (Integer i = 0; i < p->TitleBar->Items->Count(); ++i) {
    TacTitleBarItem* it = p->TitleBar->Items->Item(i);
    if (!it->Visible || it->Caption.empty() || it->Style == bsSpacing) continue;
    RECT w{};
    GetWindowRect(it->OriginForm ? it->OriginForm : p->Form()->Handle(), &w);
    const TRect& r = it->ItemRect;
    const TBox box{int(w.left + r.Left), int(w.top + r.Top), int(w.left + r.Right), int(w.top + r.Bottom)};
    it->InitFont();
    const HFONT font =
        it->FontData && it->FontData->ActualFont ? it->FontData->ActualFont->Handle() : FontOf(nullptr);
    items.push_back({Name("title item", it->Caption), it->Caption, box, font, p->TitleBar, !it->Enabled});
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
    const std::string text = c->Caption().c_str();
    auto* status = dynamic_cast<TStatusBar*>(c);
    if (status && h)
      CollectStatusPanels(status, h, box, items);
    else if (!text.empty() && !dynamic_cast<TTabSheet*>(c) && !dynamic_cast<TForm*>(c))
      items.push_back({Name(c->ClassName().c_str(), text), text, box, h ? FontOf(h) : c->Font()->Handle(),
                       parent, !EnabledAll(c), ClipToParents(ScreenBox(parent->Handle(), true), parent)});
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
    // A control with nothing to write (a grip) that lets its parent show
    // through is not a blank block.
    if (blanks && Lookrules::SeeThrough(r, it.Box, 3, it.Parent)) continue;
    if (Lookrules::SingleColour(r, area)) {
      out.push_back({it.Name, "blank", "one colour " + Hex(r.At(area.L, area.T)) + " over " + size});
      continue;
    }
    // A caption of blanks (a grip's, a calendar's) or of a symbol font's
    // characters (arrows) has a glyph to draw but no text to read or
    // measure.
    if (blanks || SymbolFont(it.Font)) continue;
    const Lookrules::TInk ink = Lookrules::InkIn(r, area);
    inks[i] = ink.Extent;
    if (ink.Pixels == 0) {
      out.push_back({it.Name, "blank", "no ink on " + Hex(ink.Back) + " over " + size});
      continue;
    }
    if (ink.Contrast < Lookrules::kReadable && !it.Dimmed)
      out.push_back(
          {it.Name, "contrast", Fmt("text %.2f:1 against ", ink.Contrast) + Hex(ink.Back) + " (needs 3:1)"});
    const bool oneLine = it.Text.find('\n') == std::string::npos;
    const int measured = MeasuredWidth(it);
    if (oneLine && Lookrules::Cut(ink.Extent.W(), measured, area.W()))
      out.push_back({it.Name, "cut",
                     Fmt("drawn %.0f px of %.0f measured, room %.0f", ink.Extent.W(), measured, area.W())});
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

std::vector<TFailure> LookAt(TScene& sc) {
  std::vector<TFailure> out;
  Settle(400);
  if (sc.Dialog) {
    // The form first, the dialog out of its way below everything.
    SetWindowPos(sc.Dialog, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Settle(200);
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
  if (!sc.Dialog) return out;

  // The dialog on top but not active: its children paint all the same.
  SetWindowPos(sc.Dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Settle(400);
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
  return out;
}

}  // namespace

int LookCheck(const std::string& scene, const std::string& skin) {
  // A skin given that is not one of the look skins is judged as it is (a
  // test skin by name, a folder or packed skin by its path).
  std::vector<std::string> skins;
  for (const char* s : kSkins)
    if (skin.empty() || skin == s) skins.push_back(s);
  if (skins.empty()) skins.push_back(skin);
  int failed = 0, known = 0, judged = 0;
  for (const auto& def : Scenes()) {
    const std::string name = def.Name;
    if (!scene.empty() && scene != name) continue;
    for (const std::string& s : skins) {
      std::vector<TFailure> found;
      const std::string path = SkinPath(SceneSkin(name, s));
      const std::string problem = SkinPathProblem(path);
      TsSkinManager* m = problem.empty() ? MakeManager(path) : nullptr;
      if (!m) {
        found.push_back(
            {"-", "skin", SceneSkin(name, s) + " not loaded" + (problem.empty() ? "" : ": " + problem)});
      } else {
        // The pointer off every scene window: a control under it paints its
        // hot look, and where an earlier program left it is chance.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        TScene sc = MakeScene(def);
        found = LookAt(sc);
        FreeScene(sc);
        ++judged;
      }
      int mine = 0;
      for (const TFailure& f : found) {
        const bool open = Open(name, s, f.Rule);
        std::printf("%s %-12s %-20s %-9s %s: %s\n", open ? "known" : "FAIL ", name.c_str(), s.c_str(),
                    f.Rule.c_str(), f.Control.c_str(), f.Detail.c_str());
        (open ? known : mine) += 1;
      }
      if (found.empty()) std::printf("ok    %-12s %s\n", name.c_str(), s.c_str());
      failed += mine;
      System::Free(m);
      Pump();
      std::fflush(stdout);
    }
  }
  // Lines of the table that found nothing (a whole run): their defect is
  // mended and the line can go.
  for (size_t i = 0; scene.empty() && skin.empty() && i < kOpen.size(); ++i)
    if (!gSeen[i])
      std::printf("mended? %s %s %s no longer fails\n", kOpen[i].Scene, kOpen[i].Skin, kOpen[i].Rule);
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
