/*
 * Records the messages and CBT hook events that reach watched controls and windows of one thread,
 * and compares the record with an expected table. Thread hooks keep notes of what is being sent
 * and what was last taken from the queue; a watched control or window that gets a message looks
 * for it in those notes, marks it sent, posted or perform, and stores it if the filter lets it
 * through. The notes and the pointer to the active recorder are globals without a lock, shared by
 * the recorders, so nested recorders belong on one thread and must end in reverse order. A
 * comparison empties the record, so the next one starts afresh.
 */
#include "testing/wintest/MsgSeq.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "classlib/win/Messages.h"

namespace wintest {

namespace {

// In kHookNames msg holds a CBT code instead of a message. The two tables are searched apart
// because the numbers overlap: 3 is both WM_MOVE and HCBT_CREATEWND.
struct Name {
  UINT msg;
  const char* name;
};
// The # operator takes the argument as written, so the text is the constant's name and not its
// number.
#define N(m) \
  { m, #m }
const Name kNames[] = {
    N(WM_CREATE), N(WM_DESTROY), N(WM_MOVE), N(WM_SIZE), N(WM_ACTIVATE), N(WM_SETFOCUS), N(WM_KILLFOCUS),
    N(WM_ENABLE), N(WM_SETREDRAW), N(WM_SETTEXT), N(WM_GETTEXT), N(WM_GETTEXTLENGTH), N(WM_PAINT),
    N(WM_CLOSE), N(WM_QUIT), N(WM_ERASEBKGND), N(WM_SYSCOLORCHANGE), N(WM_SHOWWINDOW), N(WM_SETTINGCHANGE),
    N(WM_FONTCHANGE), N(WM_ACTIVATEAPP), N(WM_CANCELMODE), N(WM_SETCURSOR), N(WM_MOUSEACTIVATE),
    N(WM_CHILDACTIVATE), N(WM_GETMINMAXINFO), N(WM_DRAWITEM), N(WM_MEASUREITEM), N(WM_DELETEITEM),
    N(WM_SETFONT), N(WM_GETFONT), N(WM_QUERYDRAGICON), N(WM_COMPAREITEM), N(WM_WINDOWPOSCHANGING),
    N(WM_WINDOWPOSCHANGED), N(WM_NOTIFY), N(WM_CONTEXTMENU), N(WM_STYLECHANGING), N(WM_STYLECHANGED),
    N(WM_GETICON), N(WM_SETICON), N(WM_NCCREATE), N(WM_NCDESTROY), N(WM_NCCALCSIZE), N(WM_NCHITTEST),
    N(WM_NCPAINT), N(WM_NCACTIVATE), N(WM_GETDLGCODE), N(WM_SYNCPAINT), N(WM_NCMOUSEMOVE), N(WM_KEYDOWN),
    N(WM_KEYUP), N(WM_CHAR), N(WM_SYSKEYDOWN), N(WM_SYSKEYUP), N(WM_SYSCHAR), N(WM_INITDIALOG), N(WM_COMMAND),
    N(WM_SYSCOMMAND), N(WM_TIMER), N(WM_HSCROLL), N(WM_VSCROLL), N(WM_INITMENU), N(WM_INITMENUPOPUP),
    N(WM_MENUSELECT), N(WM_ENTERIDLE), N(WM_CTLCOLOREDIT), N(WM_CTLCOLORBTN), N(WM_CTLCOLORSTATIC),
    N(WM_CTLCOLORLISTBOX), N(WM_CTLCOLORDLG), N(WM_MOUSEMOVE), N(WM_LBUTTONDOWN), N(WM_LBUTTONUP),
    N(WM_LBUTTONDBLCLK), N(WM_RBUTTONDOWN), N(WM_RBUTTONUP), N(WM_MOUSEWHEEL), N(WM_PARENTNOTIFY),
    N(WM_ENTERMENULOOP), N(WM_EXITMENULOOP), N(WM_CAPTURECHANGED), N(WM_IME_SETCONTEXT), N(WM_IME_NOTIFY),
    N(WM_MOUSELEAVE), N(WM_PRINT), N(WM_PRINTCLIENT), N(WM_UPDATEUISTATE), N(WM_CHANGEUISTATE),
    N(WM_QUERYUISTATE), N(WM_GETOBJECT), N(EM_SETSEL), N(EM_GETSEL), N(BM_SETSTATE), N(BM_SETSTYLE),
    N(BM_CLICK),
    // Component messages
    N(CM_FOCUSCHANGED), N(CM_VISIBLECHANGED), N(CM_ENABLEDCHANGED), N(CM_COLORCHANGED), N(CM_FONTCHANGED),
    N(CM_PARENTCTL3DCHANGED), N(CM_TEXTCHANGED), N(CM_MOUSEENTER), N(CM_MOUSELEAVE), N(CM_SHOWINGCHANGED),
    N(CM_EXIT), N(CM_SYSCOLORCHANGE), N(CM_WININICHANGE), N(CM_UIACTIVATE), N(CM_CONTROLLISTCHANGE),
    N(CM_RECREATEWND), N(CM_CHANGED), N(CM_BIDIMODECHANGED), N(CM_PARENTBIDIMODECHANGED), N(CM_MOUSEWHEEL),
    N(CM_RELEASE), N(CM_DIALOGKEY), N(CM_DIALOGCHAR), N(CM_BUTTONPRESSED), N(CM_ENTER), N(CM_CANCELMODE),
    N(CM_HINTSHOW), N(CM_DOCKCLIENT), N(CM_FLOAT), N(CM_MENUCHANGED), N(CM_PARENTFONTCHANGED),
    N(CM_CTL3DCHANGED), N(CM_ACTIONUPDATE), N(CM_INVALIDATE), N(CM_CONTROLCHANGE), N(CM_PARENTCOLORCHANGED),
    N(CM_CURSORCHANGED), N(CM_ACTIVATE), N(CM_DEACTIVATE), N(CM_WANTSPECIALKEY), N(CM_GOTFOCUS),
    N(CM_LOSTFOCUS), N(CM_HITTEST), N(CN_COMMAND), N(CN_NOTIFY), N(CN_DRAWITEM), N(CN_MEASUREITEM),
    N(CN_KEYDOWN), N(CN_KEYUP), N(CN_CHAR), N(CN_SYSKEYDOWN), N(CN_SYSCHAR), N(CN_CTLCOLOREDIT),
    N(CN_CTLCOLORSTATIC), N(CN_CTLCOLORBTN), N(CN_HSCROLL), N(CN_VSCROLL)};
#undef N

// Messages the system sends when it likes: a sequence that counted them
// would fail on timing, not on a fault.
const UINT kNoise[] = {WM_NCHITTEST,   WM_SETCURSOR,    WM_MOUSEMOVE,
                       WM_NCMOUSEMOVE, WM_TIMER,        WM_GETICON,
                       WM_GETOBJECT,   WM_ENTERIDLE,    WM_IME_SETCONTEXT,
                       WM_IME_NOTIFY,  WM_DEVICECHANGE, WM_TIMECHANGE,
                       0x0093,         0x0094,          0x0095,
                       0x031F,         WM_QUERYUISTATE};

const Name kHookNames[] = {{HCBT_MOVESIZE, "HCBT_MOVESIZE"},     {HCBT_MINMAX, "HCBT_MINMAX"},
                           {HCBT_QS, "HCBT_QS"},                 {HCBT_CREATEWND, "HCBT_CREATEWND"},
                           {HCBT_DESTROYWND, "HCBT_DESTROYWND"}, {HCBT_ACTIVATE, "HCBT_ACTIVATE"},
                           {HCBT_CLICKSKIPPED, "HCBT_CLICKSKIPPED"}, {HCBT_KEYSKIPPED, "HCBT_KEYSKIPPED"},
                           {HCBT_SYSCOMMAND, "HCBT_SYSCOMMAND"}, {HCBT_SETFOCUS, "HCBT_SETFOCUS"}};

// What a parent hears of its children.
bool ParentNotice(UINT msg, LPARAM lp) {
  switch (msg) {
    case WM_NOTIFY:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return true;
    case WM_COMMAND:  // from a control, not from a menu or an accelerator
    case WM_HSCROLL:
    case WM_VSCROLL:
      // For these three lParam is the control's window. It is zero for a menu, an accelerator or a
      // window's own scroll bar, which are not notices from a child.
      return lp != 0;
    default:
      return false;
  }
}

// Picks the number that tells one notification or command from another. A WM_COMMAND with wParam
// 0x00010064 gives 0x64: the high word, the notification code, is left out. The NMHDR is read
// while the message is being handled, since a stored lParam may point at nothing later. Zero
// stands for no id.
UINT IdOf(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NOTIFY:
    case CN_NOTIFY:
      return lp ? reinterpret_cast<const NMHDR*>(lp)->code : 0;
    case WM_COMMAND:
    case CN_COMMAND:
      return LOWORD(wp);
    default:
      return 0;
  }
}

// Widened to match %llx whether UINT_PTR has 4 or 8 bytes. The longest result is 2 + 16 characters
// and the terminator, 19 in all, which fits the buffer.
std::string HexNumber(UINT_PTR v) {
  char b[24];
  snprintf(b, sizeof b, "0x%llx", static_cast<unsigned long long>(v));
  return b;
}

// A message the queue handed out, until a watched window takes it.
struct Posted {
  HWND wnd = nullptr;
  UINT msg = 0;
  WPARAM wp = 0;
  LPARAM lp = 0;
};
// A single slot: the next message removed from the queue overwrites it, so one that went to an
// unwatched window needs no cleaning up.
Posted g_posted;

// Messages sent to a window procedure and not yet returned from (the
// CALLWNDPROC hooks), innermost last. A control's WindowProc that finds its
// message here got it through its window; one that does not was performed.
struct Pending {
  HWND wnd;
  UINT msg;
  // Set once a watched procedure has claimed this send. The entry stays until the send returns, so
  // the same message performed again from inside the handler is not taken for sent a second time.
  bool taken;
};
std::vector<Pending> g_pending;

// The recorder the CBT hook writes to: the newest one alive.
MsgSeq* g_active = nullptr;

// By window and message only: the system may hand the procedure a converted
// copy of what the hook saw (creation structures, characters).
bool TakeSent(HWND wnd, const TMessage& m) {
  // Innermost first: when a message is sent again to the same window from within its own handler,
  // the inner send is the one arriving now.
  for (auto it = g_pending.rbegin(); it != g_pending.rend(); ++it)
    if (!it->taken && it->wnd == wnd && it->msg == m.Msg) {
      it->taken = true;
      return true;
    }
  return false;
}

bool TakePosted(HWND wnd, const TMessage& m) {
  // All four fields must agree, unlike in TakeSent. The null test comes first because the empty
  // slot has a null window too and would match a null window with message 0.
  if (!wnd || g_posted.wnd != wnd || g_posted.msg != m.Msg || g_posted.wp != m.WParam ||
      g_posted.lp != m.LParam)
    return false;
  // Used up, so a repeat of the same message with equal parameters is not called posted again.
  g_posted = {};
  return true;
}

}  // namespace

std::string MessageName(UINT msg) {
  for (const Name& n : kNames)
    if (n.msg == msg) return n.name;
  return HexNumber(msg);
}

std::string HookName(UINT code) {
  for (const Name& n : kHookNames)
    if (n.msg == code) return n.name;
  // An unknown code 42 becomes HCBT_0x2a.
  return "HCBT_" + HexNumber(code);
}

// A watched control, window or parent.
struct MsgSeq::Watched : TComponent {
  MX_CLASS(Watched, TComponent)
 public:
  // Made without an owner: MsgSeqAccess::Release decides when the record is freed. It is a
  // component so that a control can notify it of its end.
  Watched() : TComponent(nullptr) {}
  // Null once the record is released; from then on it forwards messages without noting them.
  MsgSeq* Owner = nullptr;
  std::string Label;
  TControl* Control = nullptr;  // WatchControl
  TWindowProc OldProc;
  HWND Wnd = nullptr;  // WatchWindow, WatchParent
  Controls::TSubclassId Link = 0;
  bool ParentOnly = false;
  // The window has had WM_NCDESTROY. The system may give the same handle value to a new window, so
  // lookups by handle pass over such a record.
  bool Gone = false;
  // How many messages this record is passing on at the moment. Above zero when a new one arrives
  // means that one came from inside another.
  int Depth = 0;
  int PaintDepth = 0;

  // Keeps both depths right while the message is handled, also when the handler throws; a count
  // left too high would mark every later message of this record as nested.
  template <class F>
  void Around(const TMessage& m, F&& call) {
    ++Depth;
    // Decided before the call: the handler gets the message by reference and may change it, and
    // the counts up and down must still pair.
    const bool paint = m.Msg == WM_PAINT;
    if (paint) ++PaintDepth;
    try {
      call();
    } catch (...) {
      --Depth;
      if (paint) --PaintDepth;
      throw;
    }
    --Depth;  // the control or window may be gone by now; this record is not
    if (paint) --PaintDepth;
  }

  // Null for a control that is freed, windowless or without a handle yet. ControlProc then has no
  // window to look up and leaves the message marked perform.
  HWND ControlWindow() const {
    if (!Control || !Control->IsWindowed()) return nullptr;
    auto* wc = static_cast<TWinControl*>(Control);
    return wc->HandleAllocated() ? wc->Handle() : nullptr;
  }

  void ControlProc(TMessage& m) {
    if (Owner) {
      // Perform is what remains when neither the pending sends nor the queue slot account for the
      // message.
      unsigned how = perform;
      if (HWND h = ControlWindow()) {
        if (TakeSent(h, m))
          how = sent;
        else if (TakePosted(h, m))
          how = posted;
      }
      // Noted before it is passed on, so an outer message stands before those it causes and does
      // not count itself in Depth.
      Owner->Note(this, m, how);
    }
    TWindowProc old = OldProc;
    Around(m, [&] { old(m); });
  }

  void WindowLink(TMessage& m) {
    HWND wnd = Wnd;
    const Controls::TSubclassId link = Link;
    // A parent link notes just the notices from children. Another link stays silent when the
    // window's control is watched itself: ControlProc will note the same message, and two records
    // would come of one. TakePosted is not called in that case, so the slot is still there for
    // ControlProc.
    if (Owner && !(ParentOnly ? !ParentNotice(m.Msg, m.LParam) : WatchedAsControl(wnd)))
      Owner->Note(this, m, TakePosted(wnd, m) ? posted : sent);
    Around(m, [&] { Controls::CallPreviousProc(wnd, link, m); });
    if (m.Msg == WM_NCDESTROY) Gone = true;  // the library drops the link with the window
  }

  bool WatchedAsControl(HWND wnd) const;

  // Clears the pointer when the control goes, so that later lookups and UnhookWindowProc do not
  // touch a dead control. The record itself stays in the recorder's list.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Control) Control = nullptr;
  }
};

// Goes from the window to its control and looks for that in this recorder's own list; controls
// watched by another recorder do not count.
bool MsgSeq::Watched::WatchedAsControl(HWND wnd) const {
  if (!Owner) return false;
  TWinControl* c = Controls::FindControl(wnd);
  if (!c) return false;
  for (MsgSeq::Watched* w : Owner->watched_)
    if (w->Control == c) return true;
  return false;
}

// Static functions, since SetWindowsHookExA takes plain function pointers. They find their
// recorder through g_active or through the record they are given.
struct MsgSeqAccess {
  // The one place that puts the recorder on a control's WindowProc, and
  // takes it off again. Taking it off restores the procedure it replaced
  // only while it is still the control's; otherwise it stays and forwards.
  static void HookWindowProc(MsgSeq::Watched* w) {
    w->OldProc = w->Control->WindowProc;
    w->Control->WindowProc = System::MethodOf<&MsgSeq::Watched::ControlProc>(w);
  }
  // True lets Release free the record: the control is gone, or its WindowProc is the old one
  // again. False means another procedure sits on top and may still call this one.
  static bool UnhookWindowProc(MsgSeq::Watched* w) {
    if (!w->Control) return true;
    w->Control->RemoveFreeNotification(w);
    if (!(w->Control->WindowProc == System::MethodOf<&MsgSeq::Watched::ControlProc>(w))) return false;
    w->Control->WindowProc = w->OldProc;
    return true;
  }

  static void Link(MsgSeq* seq, HWND wnd, const std::string& label, bool parentOnly) {
    auto* w = new MsgSeq::Watched;
    w->Owner = seq;
    w->Label = label;
    w->Wnd = wnd;
    w->ParentOnly = parentOnly;
    try {
      w->Link = Controls::SubclassWindow(wnd, System::MethodOf<&MsgSeq::Watched::WindowLink>(w));
    } catch (...) {
      // Not in watched_ yet, so nobody else would free it.
      System::Free(w);
      throw;
    }
    seq->watched_.push_back(w);
  }

  // Frees a record, or leaves it forwarding when it cannot be taken off.
  static void Release(MsgSeq::Watched* w) {
    // Cleared first, so messages that still pass through the record from here on are forwarded but
    // not noted.
    w->Owner = nullptr;
    // Wnd is set for window and parent links and null for control records, which go on to
    // UnhookWindowProc.
    if (w->Wnd) {
      if (!w->Gone) Controls::RemoveSubclass(w->Wnd, w->Link);
      System::Free(w);
      return;
    }
    if (UnhookWindowProc(w)) System::Free(w);
    // else: somebody put a procedure above ours that still calls it.
  }

  // The label of the first live record for the window, otherwise its class name. A null window, or
  // a failed class lookup, gives an empty string.
  static std::string LabelOf(MsgSeq* seq, HWND wnd) {
    for (MsgSeq::Watched* w : seq->watched_)
      if ((w->Wnd == wnd && !w->Gone) || (w->Control && w->ControlWindow() == wnd)) return w->Label;
    char cls[128] = {};
    if (wnd) GetClassNameA(wnd, cls, sizeof cls);
    return cls;
  }

  static LRESULT CALLBACK CbtProc(int code, WPARAM wp, LPARAM lp) {
    MsgSeq* seq = g_active;
    if (seq && code >= 0) {
      // An exception must not leave a hook procedure, as the system called it; the test is failed
      // instead.
      try {
        auto wnd = reinterpret_cast<HWND>(wp);
        // The hook runs before the new window gets its first message, so a link made here also
        // records WM_NCCREATE.
        if (code == HCBT_CREATEWND && seq->createdWindows_) {
          char cls[128] = {};
          GetClassNameA(wnd, cls, sizeof cls);
          Link(seq, wnd, cls, false);
        }
        // Filtered is not asked: its range and lists are message numbers, and a hook code such as
        // 5 would be judged as the message with that number. That is why recording_ is tested
        // here.
        if (seq->hooks_ && seq->recording_) {
          // For these four codes wParam is not a window but a command, a mouse message or a key,
          // so it must not be looked up as a handle.
          const bool aboutWindow = code != HCBT_SYSCOMMAND && code != HCBT_QS && code != HCBT_CLICKSKIPPED &&
                                   code != HCBT_KEYSKIPPED;
          seq->Push({static_cast<UINT>(code), hook, wp, lp, aboutWindow ? LabelOf(seq, wnd) : std::string()});
        }
      } catch (...) {
        ADD_FAILURE() << "the recorder could not follow " << HookName(static_cast<UINT>(code));
      }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }

  static LRESULT CALLBACK GetMsgProc(int code, WPARAM wp, LPARAM lp) {
    // A peek that leaves the message in the queue is passed over, since the same message is
    // reported again when it is removed.
    if (code == HC_ACTION && wp == PM_REMOVE) {
      const MSG* m = reinterpret_cast<const MSG*>(lp);
      g_posted = {m->hwnd, m->message, m->wParam, m->lParam};
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }

  static LRESULT CALLBACK CallWndProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
      const auto* c = reinterpret_cast<const CWPSTRUCT*>(lp);
      // Runs before the window procedure does, so the entry is there when the watched procedure
      // looks for it. Sends to unwatched windows are kept too; CallWndRetProc takes them out.
      g_pending.push_back({c->hwnd, c->message, false});
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }

  static LRESULT CALLBACK CallWndRetProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
      const auto* c = reinterpret_cast<const CWPRETSTRUCT*>(lp);
      // The innermost send of this message ends; any above it whose end
      // was not seen end with it.
      for (size_t i = g_pending.size(); i-- > 0;) {
        const Pending& p = g_pending[i];
        if (p.wnd == c->hwnd && p.msg == c->message) {
          // With WM_SIZE, WM_PAINT and WM_SETTEXT pending and WM_PAINT returning, i is 1: the list
          // shrinks to WM_SIZE alone. A return that matches no entry changes nothing.
          g_pending.resize(i);
          break;
        }
      }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }
};

MsgSeq::MsgSeq() {
  // A copy for this recorder, so Ignore adds to it without touching the shared list.
  ignored_.assign(std::begin(kNoise), std::end(kNoise));
  previous_ = g_active;
  g_active = this;
  const DWORD thread = GetCurrentThreadId();
  getMsg_ = SetWindowsHookExA(WH_GETMESSAGE, &MsgSeqAccess::GetMsgProc, nullptr, thread);
  callWnd_ = SetWindowsHookExA(WH_CALLWNDPROC, &MsgSeqAccess::CallWndProc, nullptr, thread);
  callWndRet_ = SetWindowsHookExA(WH_CALLWNDPROCRET, &MsgSeqAccess::CallWndRetProc, nullptr, thread);
}

MsgSeq::~MsgSeq() {
  // The CBT hook goes first, so that no window created during the teardown is linked to this
  // recorder.
  WatchCreatedWindows(false);
  WatchHooks(false);
  for (HHOOK h : {getMsg_, callWnd_, callWndRet_})
    if (h) UnhookWindowsHookEx(h);
  // Newest first: of two records on one control the later one sits on top, and UnhookWindowProc
  // can restore the older procedure only from the top down.
  for (auto it = watched_.rbegin(); it != watched_.rend(); ++it) MsgSeqAccess::Release(*it);
  if (g_active == this) g_active = previous_;
  // With the last recorder gone nothing would report the end of a pending send, so leftovers could
  // be matched by the next recorder. While an outer one lives, the notes are still in use.
  if (!g_active) {
    g_pending.clear();
    g_posted = {};
  }
}

void MsgSeq::WatchControl(TControl* c, const std::string& name) {
  auto* w = new Watched;
  w->Owner = this;
  w->Label = name;
  w->Control = c;
  // Asks for the call to Watched::Notification when the control is freed.
  c->FreeNotification(w);
  MsgSeqAccess::HookWindowProc(w);
  watched_.push_back(w);
}

void MsgSeq::Unwatch(TControl* c) {
  for (auto it = watched_.begin(); it != watched_.end(); ++it) {
    if ((*it)->Control != c) continue;
    Watched* w = *it;
    // The loop must end after this, as erase makes the iterator invalid. Messages already recorded
    // keep their copy of the label.
    watched_.erase(it);
    MsgSeqAccess::Release(w);
    return;
  }
}

void MsgSeq::Unwatch(HWND wnd) {
  for (auto it = watched_.begin(); it != watched_.end(); ++it) {
    if ((*it)->Wnd != wnd || (*it)->Gone) continue;
    Watched* w = *it;
    watched_.erase(it);
    MsgSeqAccess::Release(w);
    return;
  }
}

void MsgSeq::WatchWindow(HWND w, const std::string& name) {
  MsgSeqAccess::Link(this, w, name, false);
}

void MsgSeq::WatchParent(HWND w, const std::string& name) {
  MsgSeqAccess::Link(this, w, name, true);
}

// One hook serves both wishes and stays while either holds: with both on, WatchHooks(false) leaves
// it in place for the created windows.
void MsgSeq::InstallCbt() {
  const bool want = createdWindows_ || hooks_;
  if (want && !cbt_) {
    cbt_ = SetWindowsHookExA(WH_CBT, &MsgSeqAccess::CbtProc, nullptr, GetCurrentThreadId());
  } else if (!want && cbt_) {
    UnhookWindowsHookEx(cbt_);
    cbt_ = nullptr;
  }
}

void MsgSeq::WatchCreatedWindows(bool on) {
  createdWindows_ = on;
  InstallCbt();
}

void MsgSeq::WatchHooks(bool on) {
  hooks_ = on;
  InstallCbt();
}

void MsgSeq::Ignore(UINT msg) {
  ignored_.push_back(msg);
}

// A message must pass every test: recording on, number within first_ to last_, named in only_
// unless that is empty, and not ignored. An ignored message stays out even when only_ names it.
bool MsgSeq::Filtered(UINT msg) const {
  if (!recording_ || msg < first_ || msg > last_) return true;
  if (!only_.empty() && std::find(only_.begin(), only_.end(), msg) == only_.end()) return true;
  return std::find(ignored_.begin(), ignored_.end(), msg) != ignored_.end();
}

void MsgSeq::Push(MsgRecord r) {
  got_.push_back(std::move(r));
}

void MsgSeq::Note(Watched* w, const TMessage& m, unsigned how) {
  if (Filtered(m.Msg)) return;
  unsigned flags = how;
  // A WM_SIZE that arrives while the same record is passing on WM_WINDOWPOSCHANGED finds Depth 1
  // and gets this flag. Nesting inside another record's message does not count.
  if (w->Depth > 0) flags |= defwinproc;
  if (w->PaintDepth > 0) flags |= beginpaint;
  if (w->ParentOnly) flags |= parent;
  Push({m.Msg, flags, m.WParam, m.LParam, w->Label, IdOf(m.Msg, m.WParam, m.LParam)});
}

// Enters an event of the caller's own, with flags taken as given but under the same filter. For
// WM_NOTIFY and CN_NOTIFY a nonzero lp must point to a live NMHDR, which IdOf reads.
void MsgSeq::Add(const std::string& who, UINT msg, WPARAM wp, LPARAM lp, unsigned flags) {
  if (Filtered(msg)) return;
  Push({msg, flags, wp, lp, who, IdOf(msg, wp, lp)});
}

std::vector<MsgRecord> MsgSeq::Got(std::initializer_list<std::string> who) const {
  std::vector<MsgRecord> out;
  for (const MsgRecord& r : got_)
    if (std::find(who.begin(), who.end(), r.who) != who.end()) out.push_back(r);
  return out;
}

namespace {

// A recorded message reads like "WM_SIZE sent defwinproc w=0x0 l=0x640064 [edit]". Without params,
// as for expected entries, the values are shown just where the entry's flags ask for them.
std::string Describe(UINT msg, unsigned flags, WPARAM wp, LPARAM lp, const std::string& who, UINT idv,
                     bool params) {
  std::string s = (flags & hook) ? HookName(msg) : MessageName(msg);
  if (flags & hook) s += " hook";
  s += (flags & posted) ? " posted" : (flags & sent) ? " sent" : (flags & perform) ? " perform" : "";
  if (flags & parent) s += " parent";
  if (flags & defwinproc) s += " defwinproc";
  if (flags & beginpaint) s += " beginpaint";
  if (flags & optional) s += " optional";
  if (params || (flags & wparam)) s += " w=" + HexNumber(static_cast<UINT_PTR>(wp));
  if (params || (flags & lparam)) s += " l=" + HexNumber(static_cast<UINT_PTR>(lp));
  if ((params && idv) || (flags & id)) s += " id=" + HexNumber(idv);
  if (!who.empty()) s += " [" + who + "]";
  return s;
}

// Walks both lists once, without going back. An optional entry takes a message that fits it even
// if a later entry needed it: expecting an optional WM_SIZE and then a required one, a single
// WM_SIZE goes to the first and the second is reported missing.
testing::AssertionResult Compare(const MsgEntry* expected, const std::vector<const MsgRecord*>& got,
                                 const char* context) {
  size_t i = 0, j = 0;
  std::string why;
  // A message of 0 ends the expected table, so WM_NULL or HCBT_MOVESIZE, both 0, cannot stand as
  // an entry.
  while (expected[i].message || j < got.size()) {
    const MsgEntry* e = expected[i].message ? &expected[i] : nullptr;
    const MsgRecord* g = j < got.size() ? got[j] : nullptr;
    if (e && g && e->message == g->message && (e->flags & hook) == (g->flags & hook) &&
        (!e->who || g->who == e->who)) {
      std::string bad;
      const unsigned how = e->flags & (sent | posted | perform);
      // An entry may allow several ways, and one in common is enough: sent and posted together
      // accept either. With none given the way is not checked.
      if (how && !(how & g->flags)) bad = "sent/posted/perform differs";
      if ((e->flags & wparam) && e->wParam != g->wParam) bad = "wParam differs";
      if ((e->flags & lparam) && e->lParam != g->lParam) bad = "lParam differs";
      if ((e->flags & id) && e->id != g->id) bad = "id differs";
      // These three are checked in one direction: an entry without the flag also accepts a nested
      // message.
      if ((e->flags & defwinproc) && !(g->flags & defwinproc)) bad = "not inside another message";
      if ((e->flags & beginpaint) && !(g->flags & beginpaint)) bad = "not inside WM_PAINT";
      if ((e->flags & parent) && !(g->flags & parent)) bad = "not a notice to the parent";
      if (bad.empty()) {
        ++i, ++j;
        continue;
      }
      // An optional entry that fits in number but not in detail is passed over, and the same
      // message is tried on the next entry.
      if (e->flags & optional) {
        ++i;
        continue;
      }
      why = bad;
    } else if (e && (e->flags & optional)) {
      // Also reached when the messages have run out, so optional entries left at the end do no
      // harm.
      ++i;
      continue;
    } else {
      why = !e ? "more messages than expected" : !g ? "messages missing" : "another message";
    }
    break;
  }
  if (why.empty()) return testing::AssertionSuccess();
  std::ostringstream out;
  // Both positions count from 0. The arrow marks them in the lists below; a side that has run out
  // has no arrow.
  out << context << ": " << why << " at expected #" << i << ", got #" << j << "\n  expected:\n";
  for (size_t k = 0; expected[k].message; ++k)
    out << (k == i ? "  > " : "    ")
        << Describe(expected[k].message, expected[k].flags, expected[k].wParam, expected[k].lParam,
                    expected[k].who ? expected[k].who : "", expected[k].id, false)
        << "\n";
  out << "  got:\n";
  for (size_t k = 0; k < got.size(); ++k)
    out << (k == j ? "  > " : "    ")
        << Describe(got[k]->message, got[k]->flags, got[k]->wParam, got[k]->lParam, got[k]->who, got[k]->id,
                    true)
        << "\n";
  return testing::AssertionFailure() << out.str();
}

}  // namespace

std::string MsgSeq::Dump() const {
  std::string s;
  for (const MsgRecord& r : got_)
    s += "  " + Describe(r.message, r.flags, r.wParam, r.lParam, r.who, r.id, true) + "\n";
  return s;
}

testing::AssertionResult MsgSeq::Matches(const MsgEntry* expected, const char* context) {
  std::vector<const MsgRecord*> all;
  for (const MsgRecord& r : got_) all.push_back(&r);
  testing::AssertionResult res = Compare(expected, all, context);
  // Cleared on failure too. This must come after Compare, which reads the records through pointers
  // into got_.
  got_.clear();
  return res;
}

testing::AssertionResult MsgSeq::Matches(const MsgEntry* expected, const char* context,
                                         std::initializer_list<std::string> only) {
  std::vector<const MsgRecord*> some;
  for (const MsgRecord& r : got_)
    if (std::find(only.begin(), only.end(), r.who) != only.end()) some.push_back(&r);
  testing::AssertionResult res = Compare(expected, some, context);
  // The whole record goes, including messages of labels not in only; use Got beforehand to keep
  // those.
  got_.clear();
  return res;
}

}  // namespace wintest
