/*
 * Mirrors trees of menu items into Windows menus and routes clicks, drawing and measuring back to
 * the items. A property change climbs to the top of its tree and from there brings every existing
 * Windows menu in line through SyncEntries, which edits entries in place. Global tables record the
 * live items, their command numbers and the menus that list them, so a pointer read from a menu is
 * checked before use. While a menu loop runs, entries keep their positions and menus are not
 * destroyed; a timer finishes that work later.
 */
#include "classlib/win/Menus.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/ImgList.h"

namespace {

// Being a local static, the table exists from its first use, whatever order the program's global
// objects are built in. Constructor and destructor of TMenuItem keep it in step.
std::unordered_map<UINT, TMenuItem*>& Commands() {
  static std::unordered_map<UINT, TMenuItem*> m;
  return m;
}
// Holds each item from its constructor to its destructor. Item pointers stored in Windows menus
// are looked up here before they are followed, since an entry may carry data that is not an item.
std::unordered_set<TMenuItem*>& LiveItems() {
  static std::unordered_set<TMenuItem*> s;
  return s;
}
UINT g_nextCommand = 1;
// The entry of an item gone while its menu was on the screen: it holds the
// place the menu loop expects until the loop is over.
constexpr UINT kGoneCommand = 0xFEFF;
// The states an item sets; the loop keeps its own beside them.
constexpr UINT kStateMask = MFS_CHECKED | MFS_GRAYED | MFS_DEFAULT;

// Hands out numbers from 1 to 0xFEFE in turn and skips those in use. Number 0 is left out because
// TrackPopupMenu returns it for no choice, and 0xFEFF marks gone entries. There are more tries
// than numbers, so the exception comes only when all are taken.
UINT AllocCommand(TMenuItem* item) {
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    UINT c = g_nextCommand;
    // 0xFF00 and up are the Window menu's items of an MDI frame.
    g_nextCommand = g_nextCommand >= kGoneCommand - 1 ? 1 : g_nextCommand + 1;
    if (!Commands().count(c)) {
      Commands()[c] = item;
      return c;
    }
  }
  throw EOutOfResources("No free menu command");
}

HWND g_popupWindow = nullptr;
// Items' OnClick run as their menus open: a menu loop runs then, though
// under Wine the thread is not yet marked in one for a bar's first
// drop-down.
int g_opening = 0;
constexpr UINT_PTR kLateMenusTimer = 1;
void FlushLateMenus();

// Message handler of the hidden window that owns popup menus and receives the timer for late work.
// Messages that no item answers go on to DefWindowProcA.
struct PopupList {
  void WndProc(TMessage& M) {
    switch (M.Msg) {
      case WM_DRAWITEM:
        if (Menus::DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam))) {
          M.Result = 1;
          return;
        }
        break;
      case WM_MEASUREITEM:
        if (Menus::MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(M.LParam))) {
          M.Result = 1;
          return;
        }
        break;
      case WM_INITMENUPOPUP:
        Menus::DispatchPopup(reinterpret_cast<HMENU>(M.WParam));
        break;
      case WM_COMMAND:
        // LParam is 0 for commands from menus and accelerators; a control sends its window handle
        // there.
        if (M.LParam == 0 && Menus::DispatchCommand(LOWORD(M.WParam))) return;
        break;
      case WM_TIMER:
        if (M.WParam == kLateMenusTimer) {
          FlushLateMenus();
          return;
        }
        break;
      default:
        break;
    }
    M.Result = DefWindowProcA(g_popupWindow, M.Msg, M.WParam, M.LParam);
  }
};
PopupList g_popupList;

HWND PopupWindow() {
  if (!g_popupWindow)
    g_popupWindow = Controls::AllocateHWnd(System::MethodOf<&PopupList::WndProc>(&g_popupList));
  return g_popupWindow;
}

// The menus listing an item: an entry is ours only where we put it (an MDI
// client's listing or a skin's stays as it is).
std::unordered_map<const TMenuItem*, std::vector<HMENU>>& Shown() {
  static std::unordered_map<const TMenuItem*, std::vector<HMENU>> m;
  return m;
}

// Keeps each menu once per item, however often its entry is put in anew, so that a single
// ForgetShown removes it.
void NoteShown(const TMenuItem* Item, HMENU Menu) {
  std::vector<HMENU>& v = Shown()[Item];
  if (std::find(v.begin(), v.end(), Menu) == v.end()) v.push_back(Menu);
}

void ForgetShown(const TMenuItem* Item, HMENU Menu) {
  auto it = Shown().find(Item);
  if (it == Shown().end()) return;
  it->second.erase(std::remove(it->second.begin(), it->second.end(), Menu), it->second.end());
  if (it->second.empty()) Shown().erase(it);
}

bool IsShownIn(const TMenuItem* Item, HMENU Menu) {
  auto it = Shown().find(Item);
  return it != Shown().end() && std::find(it->second.begin(), it->second.end(), Menu) != it->second.end();
}

// The item of ours at a position of Menu, or nullptr.
TMenuItem* EntryItem(HMENU Menu, int Pos) {
  MENUITEMINFOA mi{};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_DATA;
  if (!GetMenuItemInfoA(Menu, UINT(Pos), TRUE, &mi)) return nullptr;
  auto* item = reinterpret_cast<TMenuItem*>(mi.dwItemData);
  // The live check comes first, and the pointer is compared, not followed, until it has passed.
  // The second check rejects an entry that names one of our items but was put there by someone
  // else.
  return LiveItems().count(item) && IsShownIn(item, Menu) ? item : nullptr;
}

bool IsMenuShown(HMENU Menu);

// Number and data are both compared: a foreign entry might use the same number, and MarkEntryGone
// clears the data.
bool IsGoneEntry(HMENU Menu, int Pos) {
  MENUITEMINFOA mi{};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_ID | MIIM_DATA;
  return GetMenuItemInfoA(Menu, UINT(Pos), TRUE, &mi) && mi.wID == kGoneCommand && mi.dwItemData == 0;
}

// The entry stays where it is, greyed and blank, with the sub-menu it had:
// that one may be open, and the loop closes it by this entry.
void MarkEntryGone(HMENU Menu, int Pos) {
  MENUITEMINFOA cur{};
  cur.cbSize = sizeof cur;
  cur.fMask = MIIM_STATE | MIIM_SUBMENU;
  GetMenuItemInfoA(Menu, UINT(Pos), TRUE, &cur);
  MENUITEMINFOA mi{};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_STRING;
  mi.fType = MFT_STRING;
  // A state set on the entry of an open sub-menu drops the loop's own mark
  // of it, by which Escape finds what to close.
  if (!cur.hSubMenu || !IsMenuShown(cur.hSubMenu)) {
    mi.fMask |= MIIM_STATE;
    // Clears the states an item sets and keeps the loop's. A checked, highlighted entry has 0x88;
    // masked that leaves 0x80, and with MFS_GRAYED it becomes 0x83.
    mi.fState = (cur.fState & ~kStateMask) | MFS_GRAYED;
  }
  mi.wID = kGoneCommand;
  mi.dwItemData = 0;
  char blank[] = " ";
  mi.dwTypeData = blank;
  SetMenuItemInfoA(Menu, UINT(Pos), TRUE, &mi);
}

// Every entry out of Menu: the sub-menus in it belong to their items.
void DetachEntries(HMENU Menu) {
  // Counts down so that removing an entry does not shift those still to come. RemoveMenu takes out
  // the entry and leaves its sub-menu alive, while DestroyMenu on the whole would destroy attached
  // sub-menus too.
  for (int pos = GetMenuItemCount(Menu) - 1; pos >= 0; --pos) {
    if (TMenuItem* item = EntryItem(Menu, pos)) ForgetShown(item, Menu);
    RemoveMenu(Menu, UINT(pos), MF_BYPOSITION);
  }
}

bool InMenuLoop() {
  GUITHREADINFO g{};
  g.cbSize = sizeof g;
  return GetGUIThreadInfo(GetCurrentThreadId(), &g) && (g.flags & GUI_INMENUMODE);
}

// Called for each window of the thread; returning FALSE ends the search at the first match.
// "#32768" is the system's class for menu windows. It needs seven characters with its terminator,
// and the buffer has room for one more, so a longer class name cut to fit cannot be mistaken for
// it.
BOOL CALLBACK NoteMenuWindow(HWND Wnd, LPARAM Found) {
  auto* f = reinterpret_cast<std::pair<HMENU, bool>*>(Found);
  char cls[8] = {};
  if (GetClassNameA(Wnd, cls, sizeof cls) && std::string(cls) == "#32768" && IsWindowVisible(Wnd) &&
      reinterpret_cast<HMENU>(SendMessageA(Wnd, MN_GETHMENU, 0, 0)) == f->first) {
    f->second = true;
    return FALSE;
  }
  return TRUE;
}

bool IsMenuShown(HMENU Menu) {
  std::pair<HMENU, bool> found{Menu, false};
  EnumThreadWindows(GetCurrentThreadId(), NoteMenuWindow, reinterpret_cast<LPARAM>(&found));
  return found.second;
}

// The system's loop holds Menu by the positions of its entries: a bar
// while any loop runs (its drop-down hangs on one), a popup while a menu
// window shows it. A popup being opened has no window yet.
bool LoopHolds(HMENU Menu, bool Bar) {
  return InMenuLoop() && (Bar || IsMenuShown(Menu));
}

// Menus let go of while a menu loop ran: one may be on the screen, so they
// are destroyed once the loop is over.
std::vector<HMENU>& LateMenus() {
  static std::vector<HMENU> v;
  return v;
}

// Items whose menu kept an open sub-menu of theirs through a loop: their
// entries are brought in line once the loop is over.
std::vector<TMenuItem*>& LateItems() {
  static std::vector<TMenuItem*> v;
  return v;
}

// Does nothing while a loop runs and leaves the timer ticking, so the next tick tries again. Both
// lists are swapped into locals first, because MenuChanged can lead back here through
// TMenu::MenuChanged and must then find them empty.
void FlushLateMenus() {
  if (InMenuLoop()) return;
  // Nothing late left: the timer goes too, or it ticks for ever.
  if (g_popupWindow) KillTimer(g_popupWindow, kLateMenusTimer);
  if (LateMenus().empty() && LateItems().empty()) return;
  std::vector<TMenuItem*> items;
  items.swap(LateItems());
  std::vector<HMENU> late;
  late.swap(LateMenus());
  // Live menus first: their held places may list a sub-menu that goes now.
  for (TMenuItem* i : items)
    if (LiveItems().count(i)) i->MenuChanged(true);
  // All late menus are emptied before the first is destroyed. One may be a sub-menu of another,
  // and DestroyMenu would take it along, leaving a dead handle for the next turn.
  for (HMENU m : late) DetachEntries(m);
  for (HMENU m : late) DestroyMenu(m);
}

// Queues an item once, however many of its entries need attention. Setting the timer again under
// the same number restarts it and adds no second one.
void AfterTheLoop(TMenuItem* Item) {
  if (std::find(LateItems().begin(), LateItems().end(), Item) == LateItems().end())
    LateItems().push_back(Item);
  SetTimer(PopupWindow(), kLateMenusTimer, 250, nullptr);
}

// Gives up ownership of Menu, which may be null. Its entries are detached before the destruction
// because their sub-menus belong to the child items.
void ReleaseMenu(HMENU Menu) {
  if (!Menu) return;
  if (InMenuLoop()) {
    LateMenus().push_back(Menu);
    SetTimer(PopupWindow(), kLateMenusTimer, 250, nullptr);
    return;
  }
  DetachEntries(Menu);
  DestroyMenu(Menu);
}

// A bar's items with those of the menu merged into it, by GroupIndex.
std::vector<TMenuItem*> MergedItems(const std::vector<TMenuItem*>& own,
                                    const std::vector<TMenuItem*>& other) {
  std::vector<TMenuItem*> r;
  size_t i = 0, j = 0;
  // Groups of other replace equal groups of own and are otherwise placed by number; both lists are
  // expected in ascending order. With own groups 0, 1, 2 and two items of group 1 in other, the
  // result is own 0, both items of other, then own 2: the inner loop skips own 1.
  while (i < own.size() || j < other.size()) {
    if (j >= other.size() || (i < own.size() && own[i]->GroupIndex() < other[j]->GroupIndex())) {
      r.push_back(own[i++]);
    } else {
      Byte g = other[j]->GroupIndex();
      while (i < own.size() && own[i]->GroupIndex() <= g) ++i;
      while (j < other.size() && other[j]->GroupIndex() == g) r.push_back(other[j++]);
    }
  }
  return r;
}

struct KeyName {
  Word Key;
  const char* Name;
};
// Read in both directions, by KeyText for display and through it by TextToShortCut, so the two
// agree on every name.
const KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_ESCAPE, "Esc"}, {VK_RETURN, "Enter"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},    {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},  {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
};

// The flags sit above the low byte that holds the key code, so a shortcut is a plain OR of the
// parts: Ctrl with S (0x53) is 0x4053.
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

// False when s ends before p does. The casts are needed because tolower is undefined for negative
// values, which a signed char gives from 0x80 up.
bool StartsWithNoCase(const AnsiString& s, size_t pos, const char* p) {
  for (size_t i = 0; p[i]; ++i) {
    if (pos + i >= s.size()) return false;
    if (std::tolower(static_cast<unsigned char>(s[pos + i])) !=
        std::tolower(static_cast<unsigned char>(p[i])))
      return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
namespace Menus {

TShortCut ShortCut(Word Key, TShiftState Shift) {
  // A code that does not fit the low byte would run into the modifier flags, so it yields 0, which
  // stands for no shortcut.
  if (Key & 0xFF00) return 0;
  TShortCut s = Key;
  if (Shift.Contains(ssShift)) s |= scShift;
  if (Shift.Contains(ssCtrl)) s |= scCtrl;
  if (Shift.Contains(ssAlt)) s |= scAlt;
  return s;
}

void ShortCutToKey(TShortCut SC, Word& Key, TShiftState& Shift) {
  Key = SC & 0xFF;
  Shift = {};
  if (SC & scShift) Shift.Include(ssShift);
  if (SC & scCtrl) Shift.Include(ssCtrl);
  if (SC & scAlt) Shift.Include(ssAlt);
}

namespace {
AnsiString KeyText(Word key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return AnsiString(1, static_cast<char>(key));
  // VK_F1 is 0x70, so key 0x74 gives 0x74 - 0x70 + 1 and the name "F5".
  if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
  for (const auto& k : kKeyNames)
    if (k.Key == key) return k.Name;
  return "";
}
}  // namespace

// A key without a name gives an empty text even when modifiers are set. The order of the prefixes
// is fixed: 0x6053 becomes "Shift+Ctrl+S".
AnsiString ShortCutToText(TShortCut SC) {
  AnsiString name = KeyText(SC & 0xFF);
  if (name.empty()) return "";
  AnsiString s;
  if (SC & scShift) s += "Shift+";
  if (SC & scCtrl) s += "Ctrl+";
  if (SC & scAlt) s += "Alt+";
  return s + name;
}

// Accepts the modifiers in any order and case, then tries the name of every key code against what
// is left. "ctrl+shift+s" collects 0x6000, the rest "s" matches code 0x53, and the result is
// 0x6053. An unknown or missing key name gives 0.
TShortCut TextToShortCut(const AnsiString& Text) {
  TShortCut shift = 0;
  size_t pos = 0;
  for (;;) {
    if (StartsWithNoCase(Text, pos, "Shift+")) {
      shift |= scShift;
      pos += 6;
    } else if (StartsWithNoCase(Text, pos, "Ctrl+")) {
      shift |= scCtrl;
      pos += 5;
    } else if (StartsWithNoCase(Text, pos, "Alt+")) {
      shift |= scAlt;
      pos += 4;
    } else {
      break;
    }
  }
  AnsiString rest = Text.substr(pos);
  if (rest.empty()) return 0;
  for (Word k = 8; k <= 255; ++k) {
    // The lengths must agree too, or "F12" would already be taken for "F1", whose code comes
    // first.
    AnsiString n = KeyText(k);
    if (!n.empty() && n.size() == rest.size() && StartsWithNoCase(rest, 0, n.c_str()))
      return static_cast<TShortCut>(k | shift);
  }
  return 0;
}

// Returns the marked letter in upper case, or 0 without one. A doubled ampersand is a literal
// character and is skipped as a pair: "Save && E&xit" gives X. An ampersand at the very end marks
// nothing.
char GetHotkey(const AnsiString& Text) {
  for (size_t i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != '&') continue;
    if (Text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(Text[i + 1])));
  }
  return 0;
}

bool IsAccel(Word VK, const AnsiString& Str) {
  char h = GetHotkey(Str);
  return h != 0 && static_cast<unsigned char>(h) == static_cast<unsigned char>(std::toupper(VK & 0xFF));
}

// Turns a doubled ampersand into one and drops single ones, so "Save && E&xit" becomes "Save &
// Exit".
AnsiString StripHotkey(const AnsiString& Text) {
  AnsiString r;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '&') {
      if (i + 1 < Text.size() && Text[i + 1] == '&') {
        r += '&';
        ++i;
      }
      continue;
    }
    r += Text[i];
  }
  return r;
}

HWND PopupListWindow() {
  return PopupWindow();
}

TMenuItem* FindItemByCommand(UINT Command) {
  auto it = Commands().find(Command);
  return it == Commands().end() ? nullptr : it->second;
}

// The result says whether the number belongs to an item, not whether anything ran: a disabled item
// still counts as handled.
bool DispatchCommand(UINT Command) {
  TMenuItem* item = FindItemByCommand(Command);
  if (!item) return false;
  item->Click();
  return true;
}

// Translates the system's draw request for TMenuItem::DrawItem. The DC is only lent, so its state
// is restored and the canvas lets go of it on both ways out, normal and by exception.
bool DrawItem(const DRAWITEMSTRUCT& D) {
  auto* item = reinterpret_cast<TMenuItem*>(D.itemData);
  if (!LiveItems().count(item)) return false;
  TCanvas canvas;
  canvas.SetHandle(D.hDC);
  TOwnerDrawState st;
  if (D.itemState & ODS_SELECTED) st.Include(odSelected);
  if (D.itemState & ODS_GRAYED) st.Include(odGrayed);
  if (D.itemState & ODS_DISABLED) st.Include(odDisabled);
  if (D.itemState & ODS_CHECKED) st.Include(odChecked);
  if (D.itemState & ODS_FOCUS) st.Include(odFocused);
  if (D.itemState & ODS_DEFAULT) st.Include(odDefault);
  if (D.itemState & ODS_HOTLIGHT) st.Include(odHotLight);
  if (D.itemState & ODS_NOACCEL) st.Include(odNoAccel);
  int saved = SaveDC(D.hDC);
  try {
    item->DrawItem(&canvas, {D.rcItem.left, D.rcItem.top, D.rcItem.right, D.rcItem.bottom}, st);
  } catch (...) {
    RestoreDC(D.hDC, saved);
    canvas.SetHandle(nullptr);
    throw;
  }
  RestoreDC(D.hDC, saved);
  canvas.SetHandle(nullptr);
  return true;
}

bool MeasureItem(MEASUREITEMSTRUCT& M) {
  auto* item = reinterpret_cast<TMenuItem*>(M.itemData);
  if (!LiveItems().count(item)) return false;
  // A menu has no DC of its own at measuring time, so the screen's is borrowed; it is released on
  // the exception path as well.
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  Integer w = static_cast<Integer>(M.itemWidth), h = static_cast<Integer>(M.itemHeight);
  try {
    item->MeasureItem(&canvas, w, h);
  } catch (...) {
    canvas.SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
    throw;
  }
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  // A handler may have set negative sizes, which would turn into huge values in the unsigned
  // fields.
  M.itemWidth = static_cast<UINT>(std::max(0, w));
  M.itemHeight = static_cast<UINT>(std::max(0, h));
  return true;
}

// Clicks the item whose sub-menu is about to open. The top item of a menu has no parent and is
// passed over, so opening a popup's own menu clicks nothing.
bool DispatchPopup(HMENU Menu) {
  if (!Menu) return false;
  // The item may fill or empty itself here: its handle changes in place.
  for (TMenuItem* item : LiveItems())
    if (item->handle_ == Menu && item->Parent()) {
      // Counts and does not merely flag, since openings can nest; the destructor lowers the count
      // even if a handler throws. TMenuItem and TPopupMenu code run from Click can thereby tell
      // that a menu is opening.
      struct TOpening {
        TOpening() { ++g_opening; }
        ~TOpening() { --g_opening; }
      } opening;
      item->Click();
      // Leaves at once after the click: the handler may have created or freed items, and the
      // iterator into LiveItems could no longer be used.
      return true;
    }
  return false;
}

void Initialization() {
  Typinfo::RegisterEnum<TMenuBreak>("TMenuBreak", {"mbNone", "mbBreak", "mbBarBreak"});
  Typinfo::RegisterEnum<TPopupAlignment>("TPopupAlignment", {"paLeft", "paRight", "paCenter"});
  Typinfo::RegisterEnum<TMenuAnimations>(
      "TMenuAnimations", {"maLeftToRight", "maRightToLeft", "maTopToBottom", "maBottomToTop", "maNone"});
  Typinfo::Register<TMenuItem>()
      .Prop("Action", &TMenuItem::Action, &TMenuItem::SetAction)
      .Prop("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck)
      .Default(0)
      .Prop("Bitmap", &TMenuItem::Bitmap, &TMenuItem::SetBitmap)
      .Prop("Break", &TMenuItem::Break, &TMenuItem::SetBreak)
      .Default(mbNone)
      .Prop("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
      .Prop("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked)
      .Default(0)
      .Prop("Default", &TMenuItem::Default, &TMenuItem::SetDefault)
      .Default(0)
      .Prop("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled)
      .Default(1)
      .Prop("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex)
      .Default(0)
      .Prop("HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext)
      .Default(0)
      .Prop("Hint", &TMenuItem::Hint, &TMenuItem::SetHint)
      .Prop("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex)
      .Default(-1)
      .Prop("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem)
      .Default(0)
      .Prop("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut)
      .Default(0)
      .Prop("SubMenuImages", &TMenuItem::SubMenuImages, &TMenuItem::SetSubMenuImages)
      .Prop("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible)
      .Default(1)
      .Prop("OnAdvancedDrawItem", &TMenuItem::OnAdvancedDrawItem)
      .Prop("OnClick", &TMenuItem::OnClick)
      .Prop("OnDrawItem", &TMenuItem::OnDrawItem)
      .Prop("OnMeasureItem", &TMenuItem::OnMeasureItem);
  Typinfo::Register<TMenu>();
  Typinfo::Register<TMainMenu>()
      .Prop("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge)
      .Default(0)
      .Prop("Images", &TMainMenu::Images, &TMainMenu::SetImages)
      .Prop("OwnerDraw", &TMainMenu::StoredOwnerDraw, &TMainMenu::SetOwnerDraw)
      .Default(0);
  Typinfo::Register<TPopupMenu>()
      .Prop("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment)
      .Default(paLeft)
      .Prop("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup)
      .Default(1)
      .Prop("Images", &TPopupMenu::Images, &TPopupMenu::SetImages)
      .Prop("MenuAnimation", &TPopupMenu::StoredMenuAnimation, &TPopupMenu::SetMenuAnimation)
      .Prop("OwnerDraw", &TPopupMenu::StoredOwnerDraw, &TPopupMenu::SetOwnerDraw)
      .Default(0)
      .Prop("OnPopup", &TPopupMenu::OnPopup);
}

void Finalization() {
  // Late menus go while the window still exists, as their timer belongs to it. With the handle
  // cleared below, a later PopupWindow call makes a new window.
  FlushLateMenus();
  if (g_popupWindow) {
    Controls::DeallocateHWnd(g_popupWindow);
    g_popupWindow = nullptr;
  }
}

}  // namespace Menus

// ---------------------------------------------------------------------------
TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {
  command_ = AllocCommand(this);
  LiveItems().insert(this);
}

// Works from the outside inwards: children, the place in the parent, entries in other menus, its
// own Windows menu, and last the global tables. The item has to stay in LiveItems until its
// entries are gone, because EntryItem recognises them only through that table.
TMenuItem::~TMenuItem() {
  delete actionLink_;
  actionLink_ = nullptr;
  Clear();
  if (parent_) parent_->Remove(this);
  // Entries elsewhere: a bar this item's menu was merged into.
  if (auto it = Shown().find(this); it != Shown().end()) {
    const std::vector<HMENU> menus = it->second;
    for (HMENU m : menus)
      for (int pos = GetMenuItemCount(m) - 1; pos >= 0; --pos)
        if (EntryItem(m, pos) != this) {
        } else if (InMenuLoop()) {
          // A bar: its drop-down may hang on this place.
          MarkEntryGone(m, pos);
          // The item that owns the menu is queued, so that its next SyncEntries after the loop
          // removes the placeholder.
          for (TMenuItem* i : LiveItems())
            if (i->handle_ == m) AfterTheLoop(i);
        } else {
          RemoveMenu(m, UINT(pos), MF_BYPOSITION);
        }
    Shown().erase(this);
  }
  // Forgets a handle that the system has already destroyed, so ReleaseMenu is not given a dead
  // one.
  DropDeadHandle();
  ReleaseMenu(handle_);
  handle_ = nullptr;
  Commands().erase(command_);
  // The live check in FlushLateMenus would not be enough here, since a new item can be allocated
  // at the same address.
  LateItems().erase(std::remove(LateItems().begin(), LateItems().end(), this), LateItems().end());
  LiveItems().erase(this);
  delete bitmap_;
}

TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return items_[static_cast<size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item) {
  Insert(Count(), Item);
}

// Places outside the list are moved to its nearest end, and a null item is ignored. An item can
// have one parent at a time; from here on Clear frees it together with the others.
void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->parent_) throw EInvalidOperation("Menu inserted twice");
  Index = std::clamp<Integer>(Index, 0, Count());
  items_.insert(items_.begin() + Index, Item);
  Item->parent_ = this;
  Changed();
}

// Unlinks the item without freeing it, so the caller or the item's owner remains responsible.
// Items raises EListError for a bad index before anything is touched.
void TMenuItem::Delete(Integer Index) {
  TMenuItem* item = Items(Index);
  items_.erase(items_.begin() + Index);
  item->parent_ = nullptr;
  Changed();
}

void TMenuItem::Remove(TMenuItem* Item) {
  Integer i = IndexOf(Item);
  if (i < 0) throw EInvalidOperation("Sub-menu is not in menu");
  Delete(i);
}

// Frees all children. The list is emptied and the parent links are cut first, so that the
// destructors do not call Remove on a list that is being walked.
void TMenuItem::Clear() {
  if (items_.empty()) return;
  std::vector<TMenuItem*> gone;
  gone.swap(items_);
  for (TMenuItem* i : gone) i->parent_ = nullptr;
  // Their entries go first; their own handles go with them.
  if (handle_) SyncEntries();
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) System::Free(*it);
  Changed();
}

Integer TMenuItem::IndexOf(TMenuItem* Item) const {
  auto it = std::find(items_.begin(), items_.end(), Item);
  return it == items_.end() ? -1 : static_cast<Integer>(it - items_.begin());
}

// The new index counts in the list without this item: in A, B, C, moving A to 2 first leaves B, C
// and then inserts at the end, giving B, C, A. An index that is too large is clamped to the end.
void TMenuItem::SetMenuIndex(Integer v) {
  if (!parent_) return;
  TMenuItem* p = parent_;
  Integer cur = MenuIndex();
  if (cur == v) return;
  p->items_.erase(p->items_.begin() + cur);
  v = std::clamp<Integer>(v, 0, p->Count());
  p->items_.insert(p->items_.begin() + v, this);
  p->Changed();
}

// Only the top item of a tree holds the link to its TMenu, so the search climbs there. The result
// is null for items that are not part of a menu.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->parent_) i = i->parent_;
  return i->menu_;
}

void TMenuItem::InsertNewLineAfter(TMenuItem* AItem) {
  Integer i = IndexOf(AItem);
  auto* line = new TMenuItem(Owner());
  line->SetCaption("-");
  // When AItem is not a child, IndexOf gives -1 and the line is appended.
  Insert(i < 0 ? Count() : i + 1, line);
}

void TMenuItem::MenuChanged(bool) {
  Changed();
}

// A change anywhere is handled from the top, since an entry can depend on settings above it, such
// as images or owner drawing. With a menu the virtual MenuChanged runs, which also lets a main
// menu redraw its bar; a loose tree refreshes its handles itself.
void TMenuItem::Changed() {
  TMenuItem* top = this;
  while (top->parent_) top = top->parent_;
  if (top->menu_)
    top->menu_->MenuChanged();
  else
    top->RefreshHandles();
}

// Expands to several statements with a return among them, so it has to be the whole body of a
// setter. An unchanged value stops before the menus are refreshed.
#define MX_ITEM_SETTER(Field, v) \
  if (Field == v) return;        \
  Field = v;                     \
  MenuChanged(false);

void TMenuItem::SetCaption(const AnsiString& v) {
  MX_ITEM_SETTER(caption_, v)
}
void TMenuItem::SetEnabled(bool v) {
  MX_ITEM_SETTER(enabled_, v)
}
void TMenuItem::SetVisible(bool v) {
  MX_ITEM_SETTER(visible_, v)
}
void TMenuItem::SetDefault(bool v) {
  MX_ITEM_SETTER(default_, v)
}
void TMenuItem::SetRadioItem(bool v) {
  MX_ITEM_SETTER(radioItem_, v)
}
void TMenuItem::SetShortCut(TShortCut v) {
  MX_ITEM_SETTER(shortCut_, v)
}
void TMenuItem::SetBreak(TMenuBreak v) {
  MX_ITEM_SETTER(break_, v)
}
void TMenuItem::SetImageIndex(Integer v) {
  MX_ITEM_SETTER(imageIndex_, v)
}
#undef MX_ITEM_SETTER

void TMenuItem::SetChecked(bool v) {
  if (checked_ == v) return;
  checked_ = v;
  // Checking a radio item unchecks its siblings of the same group. Their fields are written
  // directly, so that the one MenuChanged below covers them all and their setters do not each
  // start a refresh.
  if (v && radioItem_ && parent_) {
    for (TMenuItem* s : parent_->items_)
      if (s != this && s->radioItem_ && s->groupIndex_ == groupIndex_) s->checked_ = false;
  }
  MenuChanged(false);
}

// Created on first request, so a reader of the property always gets an object to fill. Merely
// asking leaves an empty bitmap, which DrawItem treats like none.
TBitmap* TMenuItem::Bitmap() {
  if (!bitmap_) bitmap_ = new TBitmap;
  return bitmap_;
}
void TMenuItem::SetBitmap(TBitmap* v) {
  Bitmap()->Assign(v);
  MenuChanged(false);
}

void TMenuItem::Click() {
  if (!enabled_) return;
  // With an action, the action checks itself (and its items).
  if (autoCheck_ && !actionLink_) SetChecked(!checked_);
  TBasicAction* a = Action();
  // An item's own handler wins over its action. When OnClick is the same as the action's
  // OnExecute, the call goes through the action link instead.
  if (OnClick && a && !(OnClick == a->OnExecute))
    OnClick(this);
  else if (a)
    actionLink_->Execute(this);
  else if (OnClick)
    OnClick(this);
}

TMenuItem* TMenuItem::Find(const AnsiString& ACaption) const {
  AnsiString want = Menus::StripHotkey(ACaption);
  for (TMenuItem* i : items_)
    if (Menus::StripHotkey(i->caption_) == want) return i;
  return nullptr;
}

// One reason is enough, and an available image list is one: the item is then drawn here even if it
// has no image of its own.
bool TMenuItem::IsOwnerDrawn() const {
  TMenu* m = GetParentMenu();
  return (m && m->OwnerDraw()) || OnDrawItem || OnAdvancedDrawItem || OnMeasureItem || GetImageList();
}

// The nearest parent with SubMenuImages decides; without one the list of the whole menu is used.
// The item's own SubMenuImages is not consulted, as it applies to its children.
TCustomImageList* TMenuItem::GetImageList() const {
  for (const TMenuItem* p = parent_; p; p = p->parent_)
    if (p->subMenuImages_) return p->subMenuImages_;
  TMenu* m = GetParentMenu();
  return m ? m->Images() : nullptr;
}

void TMenuItem::SetSubMenuImages(TCustomImageList* v) {
  if (subMenuImages_ == v) return;
  // The notification makes the list report its destruction, upon which Notification clears the
  // pointer. The old list is unsubscribed first so that it does not report to an item that no
  // longer uses it.
  if (subMenuImages_) subMenuImages_->RemoveFreeNotification(this);
  subMenuImages_ = v;
  if (v) v->FreeNotification(this);
  MenuChanged(true);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == subMenuImages_) SetSubMenuImages(nullptr);
}

namespace {
// Space left of the text: the image (or check mark) with a margin.
Integer Gutter(TCustomImageList* images) {
  // An image list 16 wide gives 24. MeasureItem and DrawItem both use this value, so the text
  // starts where the measured width expects it.
  return images ? images->Width() + 8 : 16;
}
}  // namespace

// Paints one entry in layers: background, then image or mark, then caption and shortcut. An
// advanced handler comes before the plain one, and either replaces all of the drawing below.
void TMenuItem::DrawItem(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State) {
  if (OnAdvancedDrawItem) {
    OnAdvancedDrawItem(this, ACanvas, ARect, State);
    return;
  }
  if (OnDrawItem) {
    OnDrawItem(this, ACanvas, ARect, State.Contains(odSelected));
    return;
  }
  bool selected = State.Contains(odSelected);
  bool disabled = State.Contains(odDisabled) || State.Contains(odGrayed);
  ACanvas->Brush()->SetColor(selected ? clHighlight : clMenu);
  ACanvas->FillRect(ARect);
  if (IsLine()) {
    // Puts a strip two pixels high around the middle: with Top 100 and height 8 it runs from 103
    // to 105.
    TRect r{ARect.Left, ARect.Top + ARect.Height() / 2 - 1, ARect.Right, ARect.Top + ARect.Height() / 2 + 1};
    RECT wr{r.Left, r.Top, r.Right, r.Bottom};
    DrawEdge(ACanvas->Handle(), &wr, EDGE_ETCHED, BF_TOP);
    return;
  }
  TCustomImageList* images = GetImageList();
  Integer gutter = Gutter(images);
  // An image from the list comes before the item's bitmap, and that before the check mark. A
  // checked item with a list image shows its state as a sunken frame; one with only a bitmap shows
  // no mark.
  if (images && imageIndex_ >= 0 && imageIndex_ < images->Count()) {
    images->Draw(ACanvas, ARect.Left + 4, ARect.Top + (ARect.Height() - images->Height()) / 2, imageIndex_,
                 !disabled);
    if (checked_) {
      RECT fr{ARect.Left + 2, ARect.Top + (ARect.Height() - images->Height()) / 2 - 2,
              ARect.Left + 6 + images->Width(), ARect.Top + (ARect.Height() + images->Height()) / 2 + 2};
      DrawEdge(ACanvas->Handle(), &fr, BDR_SUNKENOUTER, BF_RECT);
    }
  } else if (bitmap_ && !bitmap_->Empty()) {
    ACanvas->Draw(ARect.Left + 2, ARect.Top + (ARect.Height() - bitmap_->Height()) / 2, bitmap_);
  } else if (checked_) {
    Integer cx = GetSystemMetrics(SM_CXMENUCHECK), cy = GetSystemMetrics(SM_CYMENUCHECK);
    RECT cr{ARect.Left + (gutter - cx) / 2, ARect.Top + (ARect.Height() - cy) / 2, 0, 0};
    cr.right = cr.left + cx;
    cr.bottom = cr.top + cy;
    DrawFrameControl(ACanvas->Handle(), &cr, DFC_MENU, radioItem_ ? DFCS_MENUBULLET : DFCS_MENUCHECK);
  }
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->Font()->SetColor(disabled ? clGrayText : selected ? clHighlightText : clMenuText);
  RECT tr{ARect.Left + gutter, ARect.Top, ARect.Right - 8, ARect.Bottom};
  UINT flags = DT_SINGLELINE | DT_VCENTER | (State.Contains(odNoAccel) ? DT_HIDEPREFIX : 0);
  DrawTextA(ACanvas->Handle(), caption_.c_str(), -1, &tr, flags | DT_LEFT);
  if (shortCut_) {
    AnsiString sc = Menus::ShortCutToText(shortCut_);
    DrawTextA(ACanvas->Handle(), sc.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  }
}

// Gives default sizes first and lets OnMeasureItem change them. Without images, a caption 50 wide
// needs 50 + 16 + 16 = 82, and a shortcut text 40 wide adds 56 for a total of 138. Separators have
// a fixed 8 by 8.
void TMenuItem::MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height) {
  if (IsLine()) {
    Height = 8;
    Width = 8;
  } else {
    TCustomImageList* images = GetImageList();
    TSize s = ACanvas->TextExtent(Menus::StripHotkey(caption_));
    Width = s.cx + Gutter(images) + 16;
    if (shortCut_) Width += ACanvas->TextWidth(Menus::ShortCutToText(shortCut_)) + 16;
    Height = std::max<Integer>(s.cy + 4, GetSystemMetrics(SM_CYMENUCHECK) + 2);
    if (images) Height = std::max<Integer>(Height, images->Height() + 4);
  }
  if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

std::vector<TMenuItem*> TMenuItem::ShownItems() const {
  std::vector<TMenuItem*> list = items_;
  // Only the top item of a main menu with another merged into it gets a mixed list. Hidden items
  // are dropped after the merge, so a hidden item of the merged menu still displaces the bar's
  // items of its group.
  if (auto* mm = dynamic_cast<TMainMenu*>(menu_); mm && mm->merged_)
    list = MergedItems(items_, mm->merged_->Items()->items_);
  list.erase(std::remove_if(list.begin(), list.end(), [](TMenuItem* i) { return !i->visible_; }), list.end());
  return list;
}

// Windows destroys a menu together with the window or parent menu it is attached to, which can
// leave handle_ stale. The handle is also struck from every list in Shown, because its value may
// be given to a new menu later.
void TMenuItem::DropDeadHandle() {
  if (!handle_ || IsMenu(handle_)) return;
  for (auto it = Shown().begin(); it != Shown().end();) {
    it->second.erase(std::remove(it->second.begin(), it->second.end(), handle_), it->second.end());
    it = it->second.empty() ? Shown().erase(it) : std::next(it);
  }
  handle_ = nullptr;
}

HMENU TMenuItem::Handle() {
  DropDeadHandle();
  if (!handle_) {
    // handle_ is stored before the entries are filled in, as SyncEntries works on that field.
    // Sub-menus are created on the way, since describing an item with children asks for its
    // Handle.
    handle_ = (menu_ && menu_->IsMenuBar()) ? CreateMenu() : CreatePopupMenu();
    SyncEntries();
  }
  return handle_;
}

namespace {

constexpr UINT kTypeMask = MFT_SEPARATOR | MFT_OWNERDRAW | MFT_MENUBREAK | MFT_MENUBARBREAK | MFT_RIGHTORDER |
                           MFT_RIGHTJUSTIFY | MFT_BITMAP | MFT_RADIOCHECK;

// Separator, drawn or text; with a sub-menu or not. An entry of another
// kind is put in anew.
int KindOf(const MENUITEMINFOA& mi) {
  // The low two bits tell text, separator and drawn apart, and 4 is added for a sub-menu: a drawn
  // entry with a sub-menu is 6.
  return ((mi.fType & MFT_SEPARATOR) ? 1 : (mi.fType & MFT_OWNERDRAW) ? 2 : 0) | (mi.hSubMenu ? 4 : 0);
}

bool ReadEntry(HMENU Menu, int Pos, MENUITEMINFOA& mi, AnsiString& text) {
  mi = {};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
  if (!GetMenuItemInfoA(Menu, UINT(Pos), TRUE, &mi)) return false;
  text.clear();
  // The first call, made without a buffer, reports the length of the text; the second fetches it.
  // "Open" gives a cch of 4 and needs 5 characters with the terminator.
  if (mi.cch > 0) {
    std::vector<char> buf(mi.cch + 1);
    mi.dwTypeData = buf.data();
    mi.cch = UINT(buf.size());
    if (!GetMenuItemInfoA(Menu, UINT(Pos), TRUE, &mi)) return false;
    text = buf.data();
  }
  // buf no longer exists after the return, so the pointer into it must not reach the caller; the
  // text is handed over separately.
  mi.dwTypeData = nullptr;
  return true;
}

using EntryStep = std::function<void(int Pos, TMenuItem* Item)>;

// Counts back over entries with numbers from 0xF000 up. GetMenuItemID gives -1 for an entry with a
// sub-menu, which ends the count: three sub-menus followed by four system buttons give 3.
int TailOf(HMENU Menu, int Count) {
  // The rest goes after our last entry; with none, before the trailing
  // system commands (a maximised MDI child's buttons).
  int after = Count;
  for (UINT id; after > 0 && (id = GetMenuItemID(Menu, after - 1)) != UINT(-1) && id >= 0xF000;) --after;
  return after;
}

void SyncHeldEntries(TMenuItem* Owner, HMENU h, const std::vector<TMenuItem*>& want, const EntryStep& update,
                     const EntryStep& insert) {
  // The loop finds its open levels by position: entries are changed in
  // place, gone ones keep their place greyed and new ones come after the
  // last; the order is put right once the loop is over.
  const int count = GetMenuItemCount(h);
  // listed marks the wanted items that already have an entry, and order collects their wanted
  // positions in the order shown. If order is not ascending at the end, the menu needs sorting
  // later.
  std::vector<bool> listed(want.size());
  std::vector<size_t> order;
  int after = -1;
  bool late = false;
  for (int pos = 0; pos < count; ++pos) {
    TMenuItem* e = EntryItem(h, pos);
    if (!e && IsGoneEntry(h, pos)) {
      after = pos + 1;
      late = true;
      continue;
    }
    if (!e) continue;  // not ours
    after = pos + 1;
    // Equals want.size() when the item is no longer wanted.
    const size_t at = size_t(std::find(want.begin(), want.end(), e) - want.begin());
    if (at < want.size() && !listed[at]) {
      update(pos, e);
      listed[at] = true;
      order.push_back(at);
    } else {
      // A second entry of a wanted item is blanked too, but the item is still listed by its first
      // entry, so the menu must stay in Shown.
      if (at >= want.size()) ForgetShown(e, h);
      MarkEntryGone(h, pos);
      late = true;
    }
  }
  if (after < 0) after = TailOf(h, count);
  // New items follow the last entry of ours, even if they belong further up. With A and C shown
  // and A, B, C wanted, order becomes 0, 2, 1, which is not sorted, so the owner is queued.
  for (size_t at = 0; at < want.size(); ++at)
    if (!listed[at]) {
      insert(after++, want[at]);
      order.push_back(at);
    }
  if (late || !std::is_sorted(order.begin(), order.end())) AfterTheLoop(Owner);
}

}  // namespace

// Brings the Windows menu of this item in line with ShownItems, changing as little as it can.
// Entries that are not ours stay where they are. If a menu loop holds the menu, SyncHeldEntries
// does the work without moving anything; otherwise the list is walked once and entries are
// updated, inserted or removed. An item without a Windows menu is left alone until Handle creates
// one.
void TMenuItem::SyncEntries() {
  DropDeadHandle();
  HMENU h = handle_;
  if (!h) return;
  const bool bar = menu_ && menu_->IsMenuBar();
  const std::vector<TMenuItem*> want = ShownItems();
  // What an item's entry should be; text is where dwTypeData points.
  auto describe = [bar](TMenuItem* i, MENUITEMINFOA& mi, AnsiString& text) {
    mi = {};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
    mi.wID = i->command_;
    mi.dwItemData = reinterpret_cast<ULONG_PTR>(i);
    text.clear();
    // A bar has no horizontal separators, so there a line item becomes an ordinary entry with its
    // caption.
    if (i->IsLine() && !bar) {
      mi.fType = MFT_SEPARATOR;
    } else {
      text = i->caption_;
      // The tab makes Windows set the shortcut in its own column at the right.
      if (i->shortCut_ && !bar) text += "\t" + Menus::ShortCutToText(i->shortCut_);
      mi.fType = i->IsOwnerDrawn() ? MFT_OWNERDRAW : MFT_STRING;
      if (i->break_ == mbBreak) mi.fType |= MFT_MENUBREAK;
      if (i->break_ == mbBarBreak) mi.fType |= MFT_MENUBARBREAK;
      if (i->checked_) mi.fState |= MFS_CHECKED;
      if (!i->enabled_) mi.fState |= MFS_GRAYED;
      if (i->default_) mi.fState |= MFS_DEFAULT;
      // A drawn bar item keeps its caption beside the drawing: Alt and the
      // marked letter still find it.
      if (!(mi.fType & MFT_OWNERDRAW) || bar) {
        mi.fMask |= MIIM_STRING;
        mi.dwTypeData = const_cast<LPSTR>(text.c_str());
      }
    }
    if (TMenu* m = i->GetParentMenu(); m && m->IsRightToLeft()) mi.fType |= MFT_RIGHTORDER | MFT_RIGHTJUSTIFY;
    // Asking for the handle creates and fills the sub-menu if need be, so this goes down the tree.
    // An item without children gets no sub-menu.
    if (!i->items_.empty()) mi.hSubMenu = i->Handle();
  };
  const EntryStep insert = [&](int pos, TMenuItem* i) {
    MENUITEMINFOA mi;
    AnsiString text;
    describe(i, mi, text);
    InsertMenuItemA(h, UINT(pos), TRUE, &mi);
    // Without this note EntryItem would take the entry for a foreign one at the next pass, and it
    // would be inserted a second time.
    NoteShown(i, h);
  };
  const EntryStep update = [&](int pos, TMenuItem* i) {
    MENUITEMINFOA cur, mi;
    AnsiString curText, text;
    describe(i, mi, text);
    const bool read = ReadEntry(h, pos, cur, curText);
    // A sub-menu that lost its last child may be open: it stays one until
    // the loop is over.
    if (read && cur.hSubMenu && !mi.hSubMenu && cur.hSubMenu == i->handle_ && InMenuLoop()) {
      // The description takes over the old sub-menu, so the comparison below finds the same popup
      // and leaves it attached. The queued pass drops it when no loop is running.
      mi.hSubMenu = cur.hSubMenu;
      AfterTheLoop(this);
    }
    // A sub-menu's entry is changed, never put in anew: it may be open.
    const bool samePopup = read && cur.hSubMenu && cur.hSubMenu == mi.hSubMenu;
    // An entry that cannot be read, or that differs in kind or sub-menu, is replaced at the same
    // position. The item stays listed in this menu, so Shown needs no change.
    if (!read || (!samePopup && (KindOf(cur) != KindOf(mi) || cur.hSubMenu != mi.hSubMenu))) {
      RemoveMenu(h, UINT(pos), MF_BYPOSITION);
      InsertMenuItemA(h, UINT(pos), TRUE, &mi);
      return;
    }
    // Collects just the fields that differ. If none does, fMask stays 0 and the system is not
    // called at all.
    MENUITEMINFOA set{};
    set.cbSize = sizeof set;
    if ((cur.fType & kTypeMask) != (mi.fType & kTypeMask)) {
      set.fMask |= MIIM_FTYPE;
      set.fType = mi.fType;
    }
    // The highlight of an open menu stays; the entry of an open sub-menu
    // takes its new state once the loop is over (see MarkEntryGone).
    if ((cur.fState & kStateMask) != (mi.fState & kStateMask) && cur.hSubMenu && IsMenuShown(cur.hSubMenu)) {
      AfterTheLoop(this);
    } else if ((cur.fState & kStateMask) != (mi.fState & kStateMask)) {
      set.fMask |= MIIM_STATE;
      // Replaces the three states an item sets and keeps the others, such as the highlight.
      set.fState = (cur.fState & ~kStateMask) | mi.fState;
    }
    if (cur.wID != mi.wID) {
      set.fMask |= MIIM_ID;
      set.wID = mi.wID;
    }
    if ((mi.fMask & MIIM_STRING) && curText != text) {
      set.fMask |= MIIM_STRING;
      set.dwTypeData = const_cast<LPSTR>(text.c_str());
    }
    if (set.fMask) SetMenuItemInfoA(h, UINT(pos), TRUE, &set);
  };
  if (LoopHolds(h, bar)) {
    SyncHeldEntries(this, h, want, update, insert);
    return;
  }
  // pos walks the Windows menu and next the wanted list; after remembers the place behind our last
  // entry, or -1 while there is none. Shown A, B, C and wanted C, A, B: C is inserted before A,
  // then A and B are updated, and the old C at the end is removed.
  int count = GetMenuItemCount(h);
  int pos = 0, after = -1;
  size_t next = 0;
  while (pos < count) {
    TMenuItem* e = EntryItem(h, pos);
    if (!e && IsGoneEntry(h, pos)) {
      // No loop holds the menu here, so the placeholder that kept a position can go.
      RemoveMenu(h, UINT(pos), MF_BYPOSITION);
      --count;
    } else if (!e) {
      ++pos;  // not ours
    } else if (next < want.size() && e == want[next]) {
      update(pos, e);
      after = ++pos;
      ++next;
    } else if (std::find(want.begin() + Integer(next), want.end(), e) != want.end()) {
      // The entry found here is wanted further on, so the missing item is put in before it and the
      // entry is looked at again in the next turn.
      insert(pos, want[next++]);
      after = ++pos;
      ++count;
    } else {
      RemoveMenu(h, UINT(pos), MF_BYPOSITION);
      --count;
      // Put in again above when it only moved.
      if (std::find(want.begin(), want.begin() + Integer(next), e) == want.begin() + Integer(next))
        ForgetShown(e, h);
    }
  }
  if (after < 0) after = TailOf(h, count);
  for (; next < want.size(); ++next) insert(after++, want[next]);
}

// Visits this item and everything below it, with a list in place of recursion. Items without a
// Windows menu are passed over but their children are still visited, as these may have menus of
// their own.
void TMenuItem::RefreshHandles() {
  std::vector<TMenuItem*> stack{this};
  while (!stack.empty()) {
    TMenuItem* i = stack.back();
    stack.pop_back();
    if (i->handle_) i->SyncEntries();
    stack.insert(stack.end(), i->items_.begin(), i->items_.end());
  }
}

void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Reports only children owned by Root; an item created at run time with another owner is left
  // out.
  for (TMenuItem* i : items_)
    if (i->Owner() == Root) Proc(i);
}

void TMenuItem::ReadState(TReader* Reader) {
  // The item is hung into its parent before its properties are read. One that already has a parent
  // keeps its place.
  TComponent* p = Reader->Parent();
  if (auto* item = dynamic_cast<TMenuItem*>(p)) {
    if (!parent_) item->Add(this);
  } else if (auto* menu = dynamic_cast<TMenu*>(p)) {
    if (!parent_) menu->Items()->Add(this);
  } else if (p && !parent_) {
    // Written only inside its menu: one read anywhere else would be lost at
    // the next save.
    Reader->RefuseComponent("A menu item can be placed only in a menu");
  }
  TComponent::ReadState(Reader);
}

// ---------------------------------------------------------------------------
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(nullptr)) {
  // Marks items_ as the top of the tree; GetParentMenu and Changed rely on this link.
  items_->menu_ = this;
  if (auto* c = dynamic_cast<TControl*>(AOwner))
    biDiMode_ = c->BiDiMode();
  else if (Forms::Application)
    biDiMode_ = Forms::Application->BiDiMode();
}

void TMenu::SetBiDiMode(TBiDiMode v) {
  // Setting a direction explicitly ends following the parent. ParentBiDiModeChanged also comes
  // through here and therefore turns the flag on again afterwards.
  parentBiDiMode_ = false;
  if (biDiMode_ == v) return;
  biDiMode_ = v;
  MenuChanged();
}

void TMenu::SetParentBiDiMode(bool v) {
  if (parentBiDiMode_ == v) return;
  parentBiDiMode_ = v;
  ParentBiDiModeChanged();
}

void TMenu::ParentBiDiModeChanged() {
  if (!parentBiDiMode_) return;
  TBiDiMode m = bdLeftToRight;
  if (auto* c = dynamic_cast<TControl*>(Owner()))
    m = c->BiDiMode();
  else if (Forms::Application)
    m = Forms::Application->BiDiMode();
  SetBiDiMode(m);
  parentBiDiMode_ = true;
}

bool TMenu::IsRightToLeft() const {
  return Controls::SysLocaleMiddleEast() && biDiMode_ != bdLeftToRight;
}

TMenu::~TMenu() {
  // The bar is taken off its window before its handle is destroyed, but only if the window still
  // shows this very menu and not one set since.
  if (windowHandle_ && IsWindow(windowHandle_) && items_->handle_ &&
      GetMenu(windowHandle_) == items_->handle_) {
    if (auto* f = dynamic_cast<TCustomForm*>(Controls::FindControl(windowHandle_)))
      f->MDIBarGoes(items_->handle_);
    SetMenu(windowHandle_, nullptr);
  }
  // The items go without telling a menu that is going.
  items_->menu_ = nullptr;
  // Frees the whole tree. With the link back to the menu cut, changes reported during the
  // destruction end at the top item and do not reach this object.
  System::Free(items_);
}

HMENU TMenu::Handle() {
  return items_->Handle();
}

void TMenu::SetImages(TCustomImageList* v) {
  if (images_ == v) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = v;
  if (v) v->FreeNotification(this);
  MenuChanged();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) SetImages(nullptr);
}

void TMenu::SetOwnerDraw(bool v) {
  if (ownerDraw_ == v) return;
  // Two flags feed OwnerDraw(), so the combined value is compared before and after. The entries
  // are rebuilt only when that result changes.
  const bool was = OwnerDraw();
  ownerDraw_ = v;
  if (OwnerDraw() != was) MenuChanged();
}

void TMenu::SetRunTimeOwnerDraw(bool v) {
  if (runTimeOwnerDraw_ == v) return;
  const bool was = OwnerDraw();
  runTimeOwnerDraw_ = v;
  if (OwnerDraw() != was) MenuChanged();
}

void TMenu::MenuChanged() {
  // In place: a menu the user has open is never destroyed under him.
  items_->RefreshHandles();
  FlushLateMenus();
}

// Searches the whole tree except the top item and returns the first match, or null. The list is
// used from its end, so among equal matches a later sibling is found before an earlier one.
TMenuItem* TMenu::FindItem(UINT_PTR Value, TFindItemKind Kind) const {
  std::vector<TMenuItem*> stack{items_};
  while (!stack.empty()) {
    TMenuItem* i = stack.back();
    stack.pop_back();
    if (i != items_) {
      switch (Kind) {
        case fkCommand:
          if (i->Command() == Value) return i;
          break;
        case fkHandle:
          if (i->handle_ && reinterpret_cast<UINT_PTR>(i->handle_) == Value) return i;
          break;
        case fkShortCut:
          if (i->ShortCut() == Value) return i;
          break;
      }
    }
    stack.insert(stack.end(), i->items_.begin(), i->items_.end());
  }
  return nullptr;
}

bool TMenu::IsShortCut(Word Key, TShiftState Shift) {
  TShortCut sc = Menus::ShortCut(Key, Shift);
  // Items without a shortcut store 0, so searching for 0 would find one of them and click it.
  if (!sc) return false;
  TMenuItem* i = FindItem(sc, fkShortCut);
  if (!i || !i->Enabled() || !i->Visible()) return false;
  i->Click();
  return true;
}

bool TMenu::DispatchCommand(UINT ACommand) {
  TMenuItem* i = FindItem(ACommand, fkCommand);
  if (!i) return false;
  i->Click();
  return true;
}

void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root) {
  items_->GetChildren(Proc, Root);
}

HMENU TMainMenu::Handle() {
  return TMenu::Handle();
}

// Cuts the link on both sides: the bar this menu was merged into drops its items, and a menu
// merged into this one forgets the bar.
TMainMenu::~TMainMenu() {
  if (mergedInto_) mergedInto_->Unmerge(this);
  if (merged_) {
    merged_->mergedInto_ = nullptr;
    merged_ = nullptr;
  }
}

// Links two menus, each of which can have one partner in either role. Null ends the present merge.
// The old partner is released first, and Menu is taken out of another bar before its link is set,
// because Unmerge clears that link.
void TMainMenu::Merge(TMainMenu* Menu) {
  if (Menu == this || merged_ == Menu) return;
  if (merged_) merged_->mergedInto_ = nullptr;
  if (Menu && Menu->mergedInto_) Menu->mergedInto_->Unmerge(Menu);
  merged_ = Menu;
  if (Menu) Menu->mergedInto_ = this;
  MenuChanged();
}

void TMainMenu::Unmerge(TMainMenu* Menu) {
  if (!Menu || merged_ != Menu) return;
  Merge(nullptr);
}

// Refreshes this menu's own handles, then passes the change on to the bar that shows them. For a
// merged menu the bar's own call does the redrawing and tells the form.
void TMainMenu::MenuChanged() {
  TMenu::MenuChanged();
  // A merged menu lives in the bar it is merged into.
  if (mergedInto_) {
    mergedInto_->MenuChanged();
    return;
  }
  // The bar changes in place, open drop-down and all: the form only lays
  // it out again.
  HMENU bar = items_->handle_;
  // Redraws only if the window still carries this bar; an MDI child's menu or another one may be
  // in its place.
  if (windowHandle_ && IsWindow(windowHandle_) && bar && GetMenu(windowHandle_) == bar)
    DrawMenuBar(windowHandle_);
  // The form (and whoever subclassed it) hears that its menu bar changed.
  if (windowHandle_ && IsWindow(windowHandle_) &&
      (ComponentState() * TComponentState{csLoading, csDestroying}).Empty())
    SendMessageA(windowHandle_, CM_MENUCHANGED, 0, 0);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TPopupMenu::Popup(Integer X, Integer Y) {
  // Runs before the handle is fetched, so items the handler adds or hides are already right when
  // the menu appears.
  if (OnPopup) OnPopup(this);
  // One menu loop a thread, as the system has it: a popup asked for while
  // a menu runs or opens (from an item's OnClick) does not show. Run inside
  // the other loop under Wine, its end leaves that loop deaf to EndMenu.
  if (g_opening || InMenuLoop()) return;
  HMENU h = Handle();
  HWND owner = PopupWindow();
  // Indexed by alignment_, so the order has to follow the enum: left, right, centre.
  static const UINT align[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
  // The menu closes on a click elsewhere only while the program is in
  // front. Already in front, the front stays with the program's active
  // window: given to the hidden owner it would leave that window drawn
  // inactive and deaf to the keyboard after the menu closes.
  HWND front = GetForegroundWindow();
  if (!front || GetWindowThreadProcessId(front, nullptr) != GetCurrentThreadId()) SetForegroundWindow(owner);
  // TPM_RETURNCMD makes the call return the chosen number and send no WM_COMMAND. The choice is
  // thereby carried out below, after the loop has ended, and 0 means that nothing was chosen.
  UINT cmd = static_cast<UINT>(
      TrackPopupMenu(h, align[alignment_] | TPM_RIGHTBUTTON | TPM_RETURNCMD, X, Y, 0, owner, nullptr));
  // A message posted to the owner after TrackPopupMenu is the customary way to make the menu close
  // properly when it is called up again.
  PostMessageA(owner, WM_NULL, 0, 0);
  // The loop is over, so held menus and entries can be dealt with now, ahead of the timer and
  // before the chosen item's handler changes anything.
  FlushLateMenus();
  if (cmd) DispatchCommand(cmd);
}
