#include "testing/wintest/MsgSeq.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <unordered_map>

#include "classlib/win/Messages.h"

namespace wintest {

namespace {

struct Name {
  UINT msg;
  const char* name;
};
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

std::string Hex(UINT_PTR v) {
  char b[24];
  snprintf(b, sizeof b, "0x%llx", static_cast<unsigned long long>(v));
  return b;
}

struct Posted {
  HWND wnd = nullptr;
  UINT msg = 0;
  WPARAM wp = 0;
  LPARAM lp = 0;
};
Posted g_posted;
MsgSeq* g_active = nullptr;

}  // namespace

std::string MessageName(UINT msg) {
  for (const Name& n : kNames)
    if (n.msg == msg) return n.name;
  return Hex(msg);
}

// A watched control or window. Records of windows subclassed by hand stay
// for the process: a procedure of somebody else above ours keeps calling it.
struct MsgSeq::Watched : TComponent {
  MX_CLASS(Watched, TComponent)
 public:
  Watched() : TComponent(nullptr) {}
  MsgSeq* Owner = nullptr;
  std::string Label;
  TControl* Control = nullptr;
  TWindowProc OldProc;
  HWND Wnd = nullptr;
  WNDPROC Prev = nullptr;
  int Depth = 0;

  void ControlProc(TMessage& m) {
    if (Owner) Owner->Note(this, m);
    TWindowProc old = OldProc;
    ++Depth;
    try {
      old(m);
    } catch (...) {
      --Depth;
      throw;
    }
    --Depth;  // the control may be gone by now; this record is not
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Control) Control = nullptr;
  }
};

struct MsgSeqAccess {
  static std::unordered_map<HWND, MsgSeq::Watched*>& Windows() {
    static std::unordered_map<HWND, MsgSeq::Watched*> m;
    return m;
  }

  static bool WatchedAsControl(HWND wnd) {
    if (!g_active) return false;
    TWinControl* c = Controls::FindControl(wnd);
    if (!c) return false;
    for (MsgSeq::Watched* w : g_active->watched_)
      if (w->Control == c) return true;
    return false;
  }

  static LRESULT CALLBACK RawProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto it = Windows().find(wnd);
    if (it == Windows().end()) return DefWindowProcA(wnd, msg, wp, lp);
    MsgSeq::Watched* w = it->second;
    if (w->Owner && !WatchedAsControl(wnd)) w->Owner->Note(w, TMessage{msg, wp, lp, 0});
    ++w->Depth;
    LRESULT r = CallWindowProcA(w->Prev, wnd, msg, wp, lp);
    --w->Depth;
    if (msg == WM_NCDESTROY) w->Owner = nullptr;  // stays in the map: the handle may come back
    return r;
  }

  static void Subclass(MsgSeq* seq, HWND wnd, const std::string& label) {
    auto* w = new MsgSeq::Watched;
    w->Owner = seq;
    w->Label = label;
    w->Wnd = wnd;
    auto& map = Windows();
    if (auto it = map.find(wnd); it != map.end()) {
      // A handle used again: the old record's procedure is long gone.
      it->second->Owner = nullptr;
    }
    map[wnd] = w;
    w->Prev =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RawProc)));
    seq->watched_.push_back(w);
  }

  static LRESULT CALLBACK CbtProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND && g_active && g_active->cbt_) {
      auto wnd = reinterpret_cast<HWND>(wp);
      char cls[128] = {};
      GetClassNameA(wnd, cls, sizeof cls);
      Subclass(g_active, wnd, cls);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }

  static LRESULT CALLBACK GetMsgProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && wp == PM_REMOVE) {
      const MSG* m = reinterpret_cast<const MSG*>(lp);
      g_posted = {m->hwnd, m->message, m->wParam, m->lParam};
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }
};

MsgSeq::MsgSeq() {
  ignored_.assign(std::begin(kNoise), std::end(kNoise));
  g_active = this;
  getMsg_ = SetWindowsHookExA(WH_GETMESSAGE, &MsgSeqAccess::GetMsgProc, nullptr, GetCurrentThreadId());
}

MsgSeq::~MsgSeq() {
  WatchCreatedWindows(false);
  if (getMsg_) UnhookWindowsHookEx(getMsg_);
  for (Watched* w : watched_) {
    if (w->Wnd) {
      w->Owner = nullptr;
      if (IsWindow(w->Wnd) &&
          GetWindowLongPtrA(w->Wnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&MsgSeqAccess::RawProc)) {
        SetWindowLongPtrA(w->Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(w->Prev));
        MsgSeqAccess::Windows().erase(w->Wnd);
        System::Free(w);
      }
      continue;
    }
    if (w->Control) {
      w->Control->WindowProc = w->OldProc;
      w->Control->RemoveFreeNotification(w);
    }
    System::Free(w);
  }
  if (g_active == this) g_active = nullptr;
}

void MsgSeq::WatchControl(TControl* c, const std::string& name) {
  auto* w = new Watched;
  w->Owner = this;
  w->Label = name;
  w->Control = c;
  w->OldProc = c->WindowProc;
  c->FreeNotification(w);
  c->WindowProc = System::MethodOf<&Watched::ControlProc>(w);
  watched_.push_back(w);
}

void MsgSeq::Unwatch(TControl* c) {
  for (auto it = watched_.begin(); it != watched_.end(); ++it) {
    Watched* w = *it;
    if (w->Control != c) continue;
    c->WindowProc = w->OldProc;
    c->RemoveFreeNotification(w);
    watched_.erase(it);
    System::Free(w);
    return;
  }
}

void MsgSeq::WatchWindow(HWND w, const std::string& name) {
  MsgSeqAccess::Subclass(this, w, name);
}

void MsgSeq::WatchCreatedWindows(bool on) {
  if (on && !cbt_) {
    cbt_ = SetWindowsHookExA(WH_CBT, &MsgSeqAccess::CbtProc, nullptr, GetCurrentThreadId());
  } else if (!on && cbt_) {
    UnhookWindowsHookEx(cbt_);
    cbt_ = nullptr;
  }
}

void MsgSeq::Ignore(UINT msg) {
  ignored_.push_back(msg);
}

bool MsgSeq::Ignored(UINT msg) const {
  return std::find(ignored_.begin(), ignored_.end(), msg) != ignored_.end();
}

void MsgSeq::Note(Watched* w, const TMessage& m) {
  if (!recording_ || m.Msg < first_ || m.Msg > last_ || Ignored(m.Msg)) return;
  HWND wnd = w->Wnd;
  if (!wnd && w->Control && w->Control->IsWindowed()) {
    auto* wc = static_cast<TWinControl*>(w->Control);
    if (wc->HandleAllocated()) wnd = wc->Handle();
  }
  unsigned flags = sent;
  if (wnd && g_posted.wnd == wnd && g_posted.msg == m.Msg && g_posted.wp == m.WParam &&
      g_posted.lp == m.LParam) {
    flags = posted;
    g_posted = {};
  }
  if (w->Depth > 0) flags |= defwinproc;
  got_.push_back({m.Msg, flags, m.WParam, m.LParam, w->Label});
}

namespace {

std::string Describe(UINT msg, unsigned flags, WPARAM wp, LPARAM lp, const std::string& who, bool params) {
  std::string s = MessageName(msg);
  s += (flags & posted) ? " posted" : (flags & sent) ? " sent" : "";
  if (flags & defwinproc) s += " defwinproc";
  if (flags & optional) s += " optional";
  if (params || (flags & wparam)) s += " w=" + Hex(static_cast<UINT_PTR>(wp));
  if (params || (flags & lparam)) s += " l=" + Hex(static_cast<UINT_PTR>(lp));
  if (!who.empty()) s += " [" + who + "]";
  return s;
}

}  // namespace

std::string MsgSeq::Dump() const {
  std::string s;
  for (const MsgRecord& r : got_)
    s += "  " + Describe(r.message, r.flags, r.wParam, r.lParam, r.who, true) + "\n";
  return s;
}

testing::AssertionResult MsgSeq::Matches(const MsgEntry* expected, const char* context) {
  size_t i = 0, j = 0;
  std::string why;
  while (expected[i].message || j < got_.size()) {
    const MsgEntry* e = expected[i].message ? &expected[i] : nullptr;
    const MsgRecord* g = j < got_.size() ? &got_[j] : nullptr;
    if (e && g && e->message == g->message && (!e->who || g->who == e->who)) {
      std::string bad;
      unsigned how = e->flags & (sent | posted);
      if (how && how != (g->flags & (sent | posted))) bad = "sent/posted differs";
      if ((e->flags & wparam) && e->wParam != g->wParam) bad = "wParam differs";
      if ((e->flags & lparam) && e->lParam != g->lParam) bad = "lParam differs";
      if ((e->flags & defwinproc) && !(g->flags & defwinproc)) bad = "not inside another message";
      if (bad.empty()) {
        ++i, ++j;
        continue;
      }
      if (e->flags & optional) {
        ++i;
        continue;
      }
      why = bad;
    } else if (e && (e->flags & optional)) {
      ++i;
      continue;
    } else {
      why = !e ? "more messages than expected" : !g ? "messages missing" : "another message";
    }
    break;
  }
  if (why.empty()) {
    got_.clear();
    return testing::AssertionSuccess();
  }
  std::ostringstream out;
  out << context << ": " << why << " at expected #" << i << ", got #" << j << "\n  expected:\n";
  for (size_t k = 0; expected[k].message; ++k)
    out << (k == i ? "  > " : "    ")
        << Describe(expected[k].message, expected[k].flags, expected[k].wParam, expected[k].lParam,
                    expected[k].who ? expected[k].who : "", false)
        << "\n";
  out << "  got:\n";
  for (size_t k = 0; k < got_.size(); ++k)
    out << (k == j ? "  > " : "    ")
        << Describe(got_[k].message, got_[k].flags, got_[k].wParam, got_[k].lParam, got_[k].who, true)
        << "\n";
  got_.clear();
  return testing::AssertionFailure() << out.str();
}

}  // namespace wintest
