/*
 * Builds the dialog's system menu and lets its shortcut keys work while it is open. The
 * constructor makes the items, UpdateItems sets their states from the host's facts, and a click
 * goes through Command to the dialog as WM_SYSCOMMAND. Popup installs MenuKeyFilter for the length
 * of the menu loop; the filter notes a matching item in chosen_ and ends the menu, and Popup
 * clicks that item afterwards. g_open and g_filter tell the static filter which menu and hook are
 * current.
 */
#include "skin/hooks/acSysMenuDlgWin.h"

#include <string>

#include "classlib/win/Menus.h"

#include "skin/core/sConst.h"

namespace S = Acsysmenudlg;

namespace {

std::string Caption(S::TacSysItem item) {
  // The localisable strings, English when they were never loaded.
  static const char* const fallback[S::siCount] = {"Restore",  "Move",     "Size",
                                                   "Minimize", "Maximize", "Close"};
  const std::string* loaded[S::siCount] = {&Sconst::acs_RestoreStr,  &Sconst::acs_MoveStr,
                                           &Sconst::acs_SizeStr,     &Sconst::acs_MinimizeStr,
                                           &Sconst::acs_MaximizeStr, &Sconst::acs_CloseStr};
  return loaded[item]->empty() ? std::string(fallback[item]) : *loaded[item];
}

// The system menu whose loop runs now (menus nest only through their own
// loops, so one is enough).
TacSystemMenu* g_open = nullptr;
HHOOK g_filter = nullptr;

constexpr TShortCut kAltShortCut = 0x8000;

// The sign bit of GetKeyState tells that a key is down.
TShiftState KeyShift() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

}  // namespace

TacSystemMenu::TacSystemMenu(TComponent* AOwner) : TsCustomSysMenu(AOwner) {
  struct Slot {
    TMenuItem* TacSystemMenu::*Field;
    TNotifyEvent Click;
  };
  const Slot slots[S::siCount] = {
      {&TacSystemMenu::miRestore, System::MethodOf<&TacSystemMenu::RestoreClick>(this)},
      {&TacSystemMenu::miMove, System::MethodOf<&TacSystemMenu::MoveClick>(this)},
      {&TacSystemMenu::miSize, System::MethodOf<&TacSystemMenu::SizeClick>(this)},
      {&TacSystemMenu::miMinimize, System::MethodOf<&TacSystemMenu::MinClick>(this)},
      {&TacSystemMenu::miMaximize, System::MethodOf<&TacSystemMenu::MaxClick>(this)},
      {&TacSystemMenu::miClose, System::MethodOf<&TacSystemMenu::CloseClick>(this)},
  };
  for (int i = 0; i < S::siCount; ++i) {
    const auto which = S::TacSysItem(i);
    auto* it = new TMenuItem(this);
    it->SetCaption(Caption(which));
    it->OnClick = slots[i].Click;
    it->SetName(S::ItemDef(which).Name);
    Items()->Add(it);
    this->*slots[i].Field = it;
  }
  // Needs miMaximize set, so it follows the loop.
  Items()->InsertNewLineAfter(miMaximize);
  // 0x8073 has the kAltShortCut bit, so HasAltShortCut is true while Close is visible and enabled.
  miClose->SetShortCut(S::CloseShortCut);
}

TMenuItem* TacSystemMenu::Item(S::TacSysItem Which) const {
  switch (Which) {
    case S::siRestore:
      return miRestore;
    case S::siMove:
      return miMove;
    case S::siSize:
      return miSize;
    case S::siMinimize:
      return miMinimize;
    case S::siMaximize:
      return miMaximize;
    case S::siClose:
      return miClose;
    default:
      return nullptr;
  }
}

// Null without a host, which turns Command and UpdateItems into no-ops.
HWND TacSystemMenu::DialogWnd() const {
  return Host ? Host->MenuDialog() : nullptr;
}

void TacSystemMenu::UpdateItems() {
  if (!DialogWnd()) return;
  const S::TacItemStates states = S::ItemStates(Host->Facts());
  for (int i = 0; i < S::siCount; ++i)
    if (TMenuItem* it = Item(S::TacSysItem(i))) {
      it->SetVisible(states[size_t(i)].Visible);
      it->SetEnabled(states[size_t(i)].Enabled);
    }
}

bool TacSystemMenu::VisibleClose() {
  return Host && Acdlgframe::VisibleClose(Host->Facts());
}

bool TacSystemMenu::EnabledMove() {
  return DialogWnd() && S::EnabledMove(Host->Facts());
}

bool TacSystemMenu::EnabledSize() {
  return DialogWnd() && S::EnabledSize(Host->Facts());
}

bool TacSystemMenu::VisibleSize() {
  return DialogWnd() && S::VisibleSize(Host->Facts());
}

void TacSystemMenu::Command(S::TacSysItem Which) {
  // Kept for the comparison after the send, when the host may answer with another window or none.
  HWND h = DialogWnd();
  if (!h) return;
  // SendMessageA returns only after the dialog has handled the command, so UpdateItems reads the
  // new state.
  SendMessageA(h, WM_SYSCOMMAND, S::ItemDef(Which).Command, 0);
  // The command may have closed the dialog and taken the frame with it.
  if (S::ItemDef(Which).UpdateAfter && IsWindow(h) && DialogWnd() == h) UpdateItems();
}

void TacSystemMenu::RestoreClick(TObject*) {
  Command(S::siRestore);
}
void TacSystemMenu::MoveClick(TObject*) {
  Command(S::siMove);
}
void TacSystemMenu::SizeClick(TObject*) {
  Command(S::siSize);
}
void TacSystemMenu::MinClick(TObject*) {
  Command(S::siMinimize);
}
void TacSystemMenu::MaxClick(TObject*) {
  Command(S::siMaximize);
}
void TacSystemMenu::CloseClick(TObject*) {
  Command(S::siClose);
}

TMenuItem* TacSystemMenu::ItemOfShortCut(TShortCut Key) const {
  // Items without a shortcut hold 0, so a zero key would match the first of them.
  if (!Key) return nullptr;
  for (int i = 0; i < S::siCount; ++i) {
    TMenuItem* it = Item(S::TacSysItem(i));
    if (it && it->Visible() && it->Enabled() && it->ShortCut() == Key) return it;
  }
  return nullptr;
}

// Alt+F4 runs like this: Alt down sets altAlone_ and is swallowed, F4 down clears it, finds
// miClose and ends the menu. Alt pressed and released by itself finds altAlone_ still set and ends
// the menu with nothing chosen. A return of 1 withholds the key from the menu loop; the rest goes
// to the next hook.
LRESULT CALLBACK TacSystemMenu::MenuKeyFilter(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == MSGF_MENU && g_open && LParam) {
    const MSG& m = *reinterpret_cast<const MSG*>(LParam);
    const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    const bool up = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
    if (down && m.wParam == VK_MENU) {
      // Alt alone ends a menu; here it may begin a shortcut (Alt+F4), so
      // the menu ends only when Alt comes up with nothing pressed between.
      if (g_open->HasAltShortCut()) {
        g_open->altAlone_ = true;
        return 1;
      }
    } else if (up && m.wParam == VK_MENU && g_open->altAlone_) {
      g_open->altAlone_ = false;
      EndMenu();
      return 1;
    } else if (down) {
      g_open->altAlone_ = false;
      if (TMenuItem* it = g_open->ItemOfShortCut(Menus::ShortCut(Word(m.wParam), KeyShift()))) {
        g_open->chosen_ = it;
        EndMenu();
        return 1;  // the menu loop does not see the key
      }
    }
  }
  return CallNextHookEx(g_filter, Code, WParam, LParam);
}

bool TacSystemMenu::HasAltShortCut() const {
  for (int i = 0; i < S::siCount; ++i) {
    TMenuItem* it = Item(S::TacSysItem(i));
    if (it && it->Visible() && it->Enabled() && (it->ShortCut() & kAltShortCut)) return true;
  }
  return false;
}

void TacSystemMenu::Popup(Integer X, Integer Y) {
  chosen_ = nullptr;
  altAlone_ = false;
  // The outer menu and hook are kept so that a nested Popup can put them back, on the normal path
  // and on an exception alike.
  TacSystemMenu* outer = g_open;
  HHOOK outerFilter = g_filter;
  g_open = this;
  // Limited to this thread; if the hook can't be set the menu still opens, just without its
  // shortcuts.
  g_filter = SetWindowsHookExA(WH_MSGFILTER, MenuKeyFilter, nullptr, GetCurrentThreadId());
  try {
    TsCustomSysMenu::Popup(X, Y);
  } catch (...) {
    if (g_filter) UnhookWindowsHookEx(g_filter);
    g_filter = outerFilter;
    g_open = outer;
    throw;
  }
  if (g_filter) UnhookWindowsHookEx(g_filter);
  g_filter = outerFilter;
  g_open = outer;
  // Clicked last, with hook and globals restored, since the command may close the dialog; chosen_
  // is cleared first so no item is left over.
  TMenuItem* it = chosen_;
  chosen_ = nullptr;
  if (it) it->Click();
}
