/*
 * Binds window handles to control objects and gives controls their message routing, bounds,
 * painting, focus, mouse and layout. A message enters at MxInitWndProc, which finds the window's
 * record, then runs through MainWndProc, WindowProc and WndProc to a handler from the message maps
 * or to DefaultHandler, which calls the window procedure underneath. Windowless children live on
 * their parent's window, which passes them mouse and paint messages in their own coordinates.
 * Records, capture and mouse control are file-wide state tied to one GUI thread. Changes of
 * colour, font or reading order travel to the children as CM_ messages.
 */
#include "classlib/win/Controls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/SubclassChain.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "classlib/win/MessageViews.h"

LRESULT CALLBACK MxInitWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

namespace {

// The object whose window CreateWindowExA is making. Its first messages arrive before that call
// returns a handle, so MxInitWndProc takes the object from here.
TWinControl* g_creating = nullptr;
// The control that has the mouse. Windows knows of capture by windows only; when this is a
// windowless child, the real capture is held by its parent's window, which is then g_captureWnd.
TControl* g_capture = nullptr;
// The window that took the capture for g_capture.
HWND g_captureWnd = nullptr;
// The control the mouse was last seen over. It is a bare pointer, so ~TControl and RemoveControl
// clear it when the control goes.
TControl* g_mouse = nullptr;
// The window a WM_MOUSELEAVE has been ordered for. Such an order is good for one leave, so it is
// forgotten when the message comes and placed again at the next mouse move.
HWND g_mouseTracked = nullptr;
UINT_PTR g_nextChildId = 1000;
Controls::TExceptionHandler g_exceptionHandler = nullptr;
Controls::TCursorProvider g_cursorProvider = nullptr;
Controls::TScreenCursorFn g_screenCursor = nullptr;

// ---------------------------------------------------------------------------
// Window procedures bound to object methods: a few bytes of code per
// instance that put the instance in place of the window handle and jump to
// one common procedure. Instances are never used again once freed (they
// are a few dozen bytes each), so a late call into a freed one finds no
// method and does nothing.
struct TObjectInstance {
  alignas(16) unsigned char Code[32];
  TWndMethod Method;
};

// The code of the instance has replaced the handle argument, so self is the address of the
// instance and no window at all. The real handle is not available here; the bound method has to
// know its window, as TSubclassLink does through its record. The method is copied first because
// the handler may free the instance while it runs.
LRESULT CALLBACK ObjectInstanceProc(HWND self, UINT msg, WPARAM wp, LPARAM lp) {
  auto* inst = reinterpret_cast<TObjectInstance*>(self);
  TMessage m{msg, wp, lp, 0};
  TWndMethod method = inst->Method;
  if (!method) return 0;
  try {
    System::TEntryGuard g(method.Object());
    method(m);
  } catch (...) {
    Controls::HandleCurrentException(nullptr);
  }
  return m.Result;
}

// Hands out slots one after the other from 64 KB pages. When a page is full a new one is begun and
// the old one is left allocated, since its slots may still be the procedures of windows.
TObjectInstance* NewInstance() {
  static unsigned char* page = nullptr;
  static size_t used = 0;
  constexpr size_t kPage = 64 * 1024;
  if (!page || used + sizeof(TObjectInstance) > kPage) {
    page = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, kPage, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!page) throw EOutOfResources("Cannot allocate window procedure instances");
    used = 0;
  }
  auto* inst = new (page + used) TObjectInstance;
  used += sizeof(TObjectInstance);
  unsigned char* c = inst->Code;
  auto target = reinterpret_cast<uintptr_t>(&ObjectInstanceProc);
  // Code is the first member, so the address of the instance is also the address of its code.
  // FreeObjectInstance relies on the same thing when it casts a procedure back.
  auto self = reinterpret_cast<uintptr_t>(inst);
#if defined(__x86_64__) || defined(_M_X64)
  // mov rcx, inst ; mov rax, target ; jmp rax
  c[0] = 0x48, c[1] = 0xB9;
  // The two moves take 10 bytes each and the jump 2, so 22 of the 32 bytes are used. On x64 the
  // first argument, here the window handle, is passed in rcx.
  memcpy(c + 2, &self, 8);
  c[10] = 0x48, c[11] = 0xB8;
  memcpy(c + 12, &target, 8);
  c[20] = 0xFF, c[21] = 0xE0;
#elif defined(__i386__) || defined(_M_IX86)
  // mov dword [esp+4], inst ; jmp target
  c[0] = 0xC7, c[1] = 0x44, c[2] = 0x24, c[3] = 0x04;
  auto self32 = static_cast<uint32_t>(self);
  memcpy(c + 4, &self32, 4);
  c[8] = 0xE9;
  // A near jump counts from the end of its own instruction: 8 bytes of move and 5 of jump put that
  // at self + 13.
  auto rel = static_cast<uint32_t>(target - (self + 13));
  memcpy(c + 9, &rel, 4);
#else
#error "no window procedure instances for this processor"
#endif
  // Code written as data has to be made known to the processor before it is run.
  FlushInstructionCache(GetCurrentProcess(), inst->Code, sizeof inst->Code);
  return inst;
}

// Null unless a reporter is installed; FreeObjectInstance then skips the search through the
// thread's windows.
Controls::TMisuseReport g_misuseReport = nullptr;

// A window procedure as either flavour reads it back: the other flavour's
// read of a procedure gives a stand-in, not the procedure.
bool IsProcedureOf(HWND wnd, WNDPROC proc) {
  auto p = reinterpret_cast<LONG_PTR>(proc);
  return GetWindowLongPtrA(wnd, GWLP_WNDPROC) == p || GetWindowLongPtrW(wnd, GWLP_WNDPROC) == p;
}

struct TProcSearch {
  WNDPROC Proc;
  HWND Found;
};

// An enumeration callback: TRUE means go on, and FALSE ends the search with the window in Found.
BOOL CALLBACK FindProcInChild(HWND wnd, LPARAM lp) {
  auto* s = reinterpret_cast<TProcSearch*>(lp);
  if (!IsProcedureOf(wnd, s->Proc)) return TRUE;
  s->Found = wnd;
  return FALSE;
}

// Looks at the window itself and then at its descendants, which EnumChildWindows visits at every
// depth. The result tells the outer enumeration of top-level windows whether to continue.
BOOL CALLBACK FindProcInWindow(HWND wnd, LPARAM lp) {
  auto* s = reinterpret_cast<TProcSearch*>(lp);
  if (FindProcInChild(wnd, lp)) EnumChildWindows(wnd, FindProcInChild, lp);
  return s->Found ? FALSE : TRUE;
}

// A window of this thread whose procedure is Proc, or null.
HWND WindowWithProc(WNDPROC Proc) {
  TProcSearch s{Proc, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindProcInWindow, reinterpret_cast<LPARAM>(&s));
  if (!s.Found) {
    // Message-only windows are not listed with the thread's windows.
    HWND w = nullptr;
    while (!s.Found && (w = FindWindowExA(HWND_MESSAGE, w, nullptr, nullptr)) != nullptr)
      if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId())
        FindProcInWindow(w, reinterpret_cast<LPARAM>(&s));
  }
  return s.Found;
}

// ---------------------------------------------------------------------------
// One record per window we know: our object for it (or the method of a
// utility window), the procedure our object passes unhandled messages to,
// and the links of everyone who subclassed it. Depth counts the window
// procedures of this window on the stack; the record goes away when the
// window is destroyed (or nothing of ours is left on it) and Depth is 0.
struct TSubclassLink;

struct TWindowRecord {
  HWND Wnd = nullptr;
  TWinControl* Control = nullptr;
  TWndMethod Util;
  WNDPROC DefProc = nullptr;
  Subclass::TChain Chain;
  std::vector<TSubclassLink*> Links;
  int Depth = 0;
  bool Destroyed = false;
};

// One subclassing of a window. Its own procedure is an object instance bound to WndProc below. A
// link stays in its record after it is removed and then merely forwards, because somebody who
// subclassed later may still call it; FreeRecord deletes it.
struct TSubclassLink {
  TWindowRecord* Record;
  Controls::TSubclassId Id;
  TWndMethod Method;
  // The method's object, when it is one: a link whose object is freed only
  // forwards.
  System::TWeakObject Owner;
  WNDPROC Proc;
  // Put on with the W functions: the window was Unicode and stays so.
  bool Unicode;
  void WndProc(TMessage& M);
  LRESULT CallPrevious(HWND wnd, const TMessage& M) const;
};

// A static inside a function, so the map is there from its first use, whatever the order in which
// global objects are constructed.
std::unordered_map<HWND, TWindowRecord*>& Records() {
  static std::unordered_map<HWND, TWindowRecord*> m;
  return m;
}
DWORD g_guiThread = 0;
Controls::TSubclassId g_nextLinkId = 1;

// The first thread that touches a record becomes the GUI thread for the rest of the run. A call
// from another thread ends the program at once.
void AssertGuiThread() {
  DWORD t = GetCurrentThreadId();
  if (!g_guiThread) g_guiThread = t;
  if (t != g_guiThread) {
    // The records are not shared between threads; going on would corrupt
    // them silently.
    fputs("window record touched outside the GUI thread\n", stderr);
    std::abort();
  }
}

TWindowRecord* FindRecord(HWND wnd) {
  AssertGuiThread();
  auto it = Records().find(wnd);
  return it == Records().end() ? nullptr : it->second;
}

// Returns the existing record if there is one, so a window has at most one in the map, shared by
// the control and those who subclass it.
TWindowRecord* EnsureRecord(HWND wnd) {
  if (TWindowRecord* r = FindRecord(wnd)) return r;
  auto* r = new TWindowRecord;
  r->Wnd = wnd;
  Records()[wnd] = r;
  return r;
}

void FreeRecord(TWindowRecord* r) {
  auto it = Records().find(r->Wnd);
  // Erased only if the map still holds this very record. Enter takes a record out at WM_NCDESTROY,
  // and by now a new window may have the same handle with a record of its own.
  if (it != Records().end() && it->second == r) Records().erase(it);
  for (TSubclassLink* l : r->Links) {
    Controls::FreeObjectInstance(l->Proc);
    delete l;
  }
  delete r;
}

// The window's procedure as a link of this record reads it.
Subclass::TProc CurrentProc(HWND wnd, bool unicode) {
  return static_cast<Subclass::TProc>(unicode ? GetWindowLongPtrW(wnd, GWLP_WNDPROC)
                                              : GetWindowLongPtrA(wnd, GWLP_WNDPROC));
}

// Frees the record when nothing can reach it any more.
void ReleaseIfDone(TWindowRecord* r) {
  if (r->Depth > 0) return;
  if (r->Destroyed) {
    FreeRecord(r);
    return;
  }
  if (!IsWindow(r->Wnd)) {
    // Destroyed without its WM_NCDESTROY passing us (our links were off by
    // then): nothing can call into the record, and the handle may come back.
    r->Destroyed = true;
    FreeRecord(r);
    return;
  }
  if (r->Control || r->Util) return;
  // A window that was Unicode when it was first subclassed stays so, hence the first link tells
  // how to read the procedure of them all.
  const bool unicode = !r->Links.empty() && r->Links.front()->Unicode;
  if (r->Chain.Unwound(CurrentProc(r->Wnd, unicode))) FreeRecord(r);
}

Controls::TCrossThreadEntry g_crossEntry;

// Ends what the cross-thread watcher began, also when a procedure throws.
struct TCrossThreadScope {
  bool Begun = false;
  TCrossThreadScope(HWND wnd, UINT msg) {
    // InSendMessageEx asks nothing of the system beyond this thread's state.
    if (g_crossEntry.Begin && InSendMessageEx(nullptr) != ISMEX_NOSEND) Begun = g_crossEntry.Begin(wnd, msg);
  }
  ~TCrossThreadScope() {
    if (Begun && g_crossEntry.End) g_crossEntry.End();
  }
  TCrossThreadScope(const TCrossThreadScope&) = delete;
  TCrossThreadScope& operator=(const TCrossThreadScope&) = delete;
};

// Runs one window procedure of the window with the record held.
template <class F>
LRESULT Enter(TWindowRecord* r, UINT msg, F&& call) {
  // Raised for the length of the call, so that a handler which destroys its own window does not
  // have the record freed under it.
  ++r->Depth;
  LRESULT res;
  {
    TCrossThreadScope cross(r->Wnd, msg);
    res = call();
  }
  // WM_NCDESTROY is the last message of a window and its handle may be given out again at once.
  // Leaving the map here lets a new window with that handle start with a record of its own, while
  // this one lives on until the outermost call returns.
  if (msg == WM_NCDESTROY && !r->Destroyed) {
    r->Destroyed = true;
    auto it = Records().find(r->Wnd);
    if (it != Records().end() && it->second == r) Records().erase(it);
  }
  --r->Depth;
  // May delete r, which is why the result is held in a local variable and r is not touched
  // afterwards.
  ReleaseIfDone(r);
  return res;
}

LRESULT TSubclassLink::CallPrevious(HWND wnd, const TMessage& M) const {
  auto prev = reinterpret_cast<WNDPROC>(Record->Chain.Previous(Id));
  if (Unicode) return CallWindowProcW(prev, wnd, M.Msg, M.WParam, M.LParam);
  return CallWindowProcA(prev, wnd, M.Msg, M.WParam, M.LParam);
}

void TSubclassLink::WndProc(TMessage& M) {
  // Record and handle are copied because the link itself can be deleted together with the record
  // when Enter ends.
  TWindowRecord* r = Record;
  HWND wnd = r->Wnd;
  M.Result = Enter(r, M.Msg, [&]() -> LRESULT {
    TObject* owner = Owner.Get();
    if (r->Chain.IsRemoved(Id) || (!Owner.Empty() && !owner)) {
      // Tombstone, or its object is gone: forwards until the window is.
      return CallPrevious(wnd, M);
    }
    // The method works on a copy, so what it changes in the message does not get back to the
    // caller; only the result does.
    TMessage m = M;
    try {
      // The window's own object is inside one of its window's procedures too.
      System::TEntryGuard gw(r->Control);
      System::TEntryGuard g(owner);
      Method(m);
    } catch (...) {
      Controls::HandleCurrentException(nullptr);
    }
    return m.Result;
  });
}

// Messages that arrive while AllocateHWnd is still inside CreateWindowExA find no record yet and
// get the default treatment. The same goes for those after DeallocateHWnd has taken the method
// away.
LRESULT CALLBACK UtilWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  TWindowRecord* r = FindRecord(wnd);
  if (!r || !r->Util) return DefWindowProcA(wnd, msg, wp, lp);
  return Enter(r, msg, [&]() -> LRESULT {
    TMessage m{msg, wp, lp, 0};
    // Copied because the method may call DeallocateHWnd on its own window, which clears r->Util
    // while the call is still running.
    TWndMethod method = r->Util;
    try {
      System::TEntryGuard g(method.Object());
      method(m);
    } catch (...) {
      Controls::HandleCurrentException(nullptr);
    }
    return m.Result;
  });
}

HINSTANCE Instance() {
  return GetModuleHandleA(nullptr);
}

// The halves are signed: with the mouse captured, points left of or above the window are negative.
// An lParam of 0x0005FFF6 gives X = -10 and Y = 5; without the casts X would be 65526.
TPoint PointOf(LPARAM lp) {
  return {static_cast<SmallInt>(LOWORD(lp)), static_cast<SmallInt>(HIWORD(lp))};
}

}  // namespace

// Null means this class has no handler, and DispatchFrom then goes on to the map of the parent
// class.
TMessageHandler TMessageMap::Find(UINT Msg) const {
  for (const auto& e : Entries)
    if (e.first == Msg) return e.second;
  return nullptr;
}

TShiftState KeysToShiftState(UINT Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  // The key flags of a mouse message have no bit for Alt, so the keyboard is asked.
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  // Bit 29 of a key message's lParam is set while Alt is held down.
  if (KeyData & 0x20000000) s.Include(ssAlt);
  return s;
}

// ---------------------------------------------------------------------------
namespace Controls {

// Null for windows that are not controls of ours, and for utility windows, whose record has a
// method but no control.
TWinControl* FindControl(HWND Handle) {
  if (!Handle) return nullptr;
  TWindowRecord* r = FindRecord(Handle);
  return r ? r->Control : nullptr;
}

// Finds the control a foreign window belongs to, such as the edit field inside a combo box, by
// climbing until a window with an object is met.
TWinControl* FindVCLWindow(HWND Handle) {
  while (Handle) {
    if (TWinControl* c = FindControl(Handle)) return c;
    Handle = GetParent(Handle);
  }
  return nullptr;
}

// Climbs to the very top and then asks whether that is a form. A form placed on another form
// therefore gives the outer one, and a control whose topmost parent is no form gives null.
TCustomForm* GetParentForm(TControl* Control) {
  while (Control && Control->Parent()) Control = Control->Parent();
  return dynamic_cast<TCustomForm*>(Control);
}

void MoveWindowOrg(HDC DC, Integer DX, Integer DY) {
  POINT p;
  GetWindowOrgEx(DC, &p);
  // Subtracting moves the drawing the other way: with the origin at 0 and DX = 10 it becomes -10,
  // so logical 0 lands on device column 10. Relative to the present origin, so nested calls add
  // up.
  SetWindowOrgEx(DC, p.x - DX, p.y - DY, nullptr);
}

TControl* CaptureControl() {
  return g_capture;
}

void SetCaptureControl(TControl* Control) {
  // Cleared before the system calls below. These send WM_CAPTURECHANGED at once, and
  // TWinControl::WndProc would take a capture still recorded here for one lost to somebody else
  // and cancel the press.
  g_capture = nullptr;
  const HWND took = std::exchange(g_captureWnd, nullptr);
  if (!Control) {
    // Only a capture taken here is given back: another window may hold the
    // mouse since.
    if (!took || GetCapture() == took) ReleaseCapture();
    return;
  }
  HWND wnd = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(Control))
    wnd = w->Handle();
  else if (Control->Parent())
    wnd = Control->Parent()->Handle();
  // Taking the capture away and back would tell the window it lost it
  // (buttons forget they were pressed).
  if (wnd && GetCapture() != wnd) SetCapture(wnd);
  g_capture = Control;
  g_captureWnd = wnd;
}

// Ends the press if the control with the capture is Control or lies anywhere inside it.
// WM_CANCELMODE makes that control give up the mouse and end its press without a click.
void EndPressWithin(TControl* Control) {
  for (TControl* c = g_capture; c; c = c->Parent())
    if (c == Control) {
      g_capture->Perform(WM_CANCELMODE, 0, 0);
      return;
    }
}

TControl* MouseControl() {
  return g_mouse;
}

void SetMouseControl(TControl* Control) {
  if (Control == g_mouse) return;
  TControl* old = g_mouse;
  // Set before the messages go out, so handlers see the new state. The handler of the leave
  // message may itself move the mouse control on; the test before CM_MOUSEENTER then drops an
  // entry that no longer holds.
  g_mouse = Control;
  if (old) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
  if (Control && g_mouse == Control) Control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(Control));
}

// Makes an invisible window whose messages go to Method. The window class is registered once, at
// the first call. Free the window with DeallocateHWnd, which also takes care of the record.
HWND AllocateHWnd(TWndMethod Method) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = UtilWndProc;
    wc.hInstance = Instance();
    wc.lpszClassName = UtilWindowClass;
    RegisterClassA(&wc);
    registered = true;
  }
  HWND w = CreateWindowExA(WS_EX_TOOLWINDOW, UtilWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           Instance(), nullptr);
  if (!w) throw EOutOfResources("Cannot create a utility window");
  TWindowRecord* r = EnsureRecord(w);
  r->Util = Method;
  r->DefProc = DefWindowProcA;
  return w;
}

void DeallocateHWnd(HWND Wnd) {
  if (!Wnd) return;
  TWindowRecord* r = FindRecord(Wnd);
  // Taken off first, so the method hears nothing of the destruction; its object may be halfway
  // through its own destructor.
  if (r) r->Util = nullptr;
  DestroyWindow(Wnd);
  // Without its method the window's WM_NCDESTROY no longer reaches the
  // record: it goes now, or when a procedure running on it returns.
  if (r && FindRecord(Wnd) == r) ReleaseIfDone(r);
}

WNDPROC MakeObjectInstance(TWndMethod Method) {
  AssertGuiThread();
  TObjectInstance* inst = NewInstance();
  inst->Method = Method;
  return reinterpret_cast<WNDPROC>(static_cast<void*>(inst->Code));
}

void FreeObjectInstance(WNDPROC Proc) {
  if (!Proc) return;
  AssertGuiThread();
  // The search through the windows is costly and done just when somebody listens for the report.
  if (g_misuseReport)
    if (HWND w = WindowWithProc(Proc)) {
      char text[160];
      snprintf(text, sizeof text, "object instance freed while it is the procedure of window %p",
               static_cast<void*>(w));
      g_misuseReport(text);
    }
  auto* inst = reinterpret_cast<TObjectInstance*>(reinterpret_cast<void*>(Proc));
  // The slot is not reused. A window that still calls the procedure finds no method and gets 0 as
  // its answer.
  inst->Method = nullptr;
}

void SetMisuseReport(TMisuseReport Report) {
  g_misuseReport = Report;
}

// Puts Method in front of the window's present procedure and returns an ID for CallPreviousProc
// and RemoveSubclass. Record, link and procedure are made before the window is touched, so a
// failure along the way can be undone without a message having seen it.
TSubclassId SubclassWindow(HWND Wnd, TWndMethod Method) {
  if (!IsWindow(Wnd)) throw EInvalidOperation("Cannot subclass a window that does not exist");
  // Another thread's window would run our procedure on that thread, beside
  // records that belong to this one; another process's cannot take it.
  DWORD pid = 0;
  if (GetWindowThreadProcessId(Wnd, &pid) != GetCurrentThreadId() || pid != GetCurrentProcessId())
    throw EInvalidOperation("Cannot subclass a window of another thread");
  TWindowRecord* r = EnsureRecord(Wnd);
  const bool unicode = IsWindowUnicode(Wnd) != FALSE;
  auto* l =
      new TSubclassLink{r, g_nextLinkId++, Method, System::TWeakObject(Method.Object()), nullptr, unicode};
  try {
    l->Proc = MakeObjectInstance(System::MethodOf<&TSubclassLink::WndProc>(l));
  } catch (...) {
    delete l;
    ReleaseIfDone(r);
    throw;
  }
  // A result of 0 from SetWindowLongPtr can mean failure or a previous value of 0; the two are
  // told apart by an error code that was cleared beforehand.
  SetLastError(0);
  const auto proc = reinterpret_cast<LONG_PTR>(l->Proc);
  const LONG_PTR prev =
      unicode ? SetWindowLongPtrW(Wnd, GWLP_WNDPROC, proc) : SetWindowLongPtrA(Wnd, GWLP_WNDPROC, proc);
  if (!prev && GetLastError() != 0) {
    // Saved before the cleanup, whose own system calls may overwrite it.
    const DWORD err = GetLastError();
    FreeObjectInstance(l->Proc);
    delete l;
    ReleaseIfDone(r);
    throw EInvalidOperation("Cannot subclass the window (error " + std::to_string(err) + ")");
  }
  r->Links.push_back(l);
  r->Chain.Install(l->Id, reinterpret_cast<Subclass::TProc>(l->Proc), static_cast<Subclass::TProc>(prev));
  return l->Id;
}

// An ID that is unknown or already removed is ignored. The link object is kept in the record in
// either case, because its procedure may be on the stack or held by a later subclasser;
// ReleaseIfDone decides when it can go.
void RemoveSubclass(HWND Wnd, TSubclassId Id) {
  TWindowRecord* r = FindRecord(Wnd);
  if (!r || !r->Chain.Contains(Id)) return;
  const TSubclassLink* l = nullptr;
  for (const TSubclassLink* x : r->Links)
    if (x->Id == Id) l = x;
  // Only a link still on top can give the window back what it replaced;
  // one below somebody else's procedure stays and forwards.
  if (IsWindow(Wnd)) {
    if (Subclass::TProc back = r->Chain.Remove(Id, CurrentProc(Wnd, l->Unicode))) {
      if (l->Unicode)
        SetWindowLongPtrW(Wnd, GWLP_WNDPROC, static_cast<LONG_PTR>(back));
      else
        SetWindowLongPtrA(Wnd, GWLP_WNDPROC, static_cast<LONG_PTR>(back));
    }
  } else {
    r->Chain.Remove(Id, 0);
  }
  ReleaseIfDone(r);
}

void SetCrossThreadEntry(TCrossThreadEntry Entry) {
  g_crossEntry = Entry;
}

size_t WindowRecordCount() {
  AssertGuiThread();
  return Records().size();
}

// Lets a subclass method pass a message on. If the link is no longer there, the default procedure
// of the window's own flavour gets the message, so the caller need not check.
void CallPreviousProc(HWND Wnd, TSubclassId Id, TMessage& Message) {
  TWindowRecord* r = FindRecord(Wnd);
  if (r)
    for (const TSubclassLink* l : r->Links)
      if (l->Id == Id) {
        Message.Result = l->CallPrevious(Wnd, Message);
        return;
      }
  Message.Result = (IsWindowUnicode(Wnd) ? DefWindowProcW : DefWindowProcA)(Wnd, Message.Msg, Message.WParam,
                                                                            Message.LParam);
}

void SetExceptionHandler(TExceptionHandler Handler) {
  g_exceptionHandler = Handler;
}

// To be called from within a catch block. Without a handler the bare throw raises the current
// exception again just to have it swallowed below; with no exception under way it would end the
// program. What the handler itself throws is swallowed as well.
void HandleCurrentException(TObject* Sender) {
  try {
    if (g_exceptionHandler) {
      g_exceptionHandler(Sender);
      return;
    }
    throw;
  } catch (...) {
    // Nothing may leave a window procedure; without a handler the error is
    // dropped here.
  }
}

void SetCursorProvider(TCursorProvider Provider) {
  g_cursorProvider = Provider;
}

HCURSOR CursorHandle(TCursor Cursor) {
  if (g_cursorProvider) return g_cursorProvider(Cursor);
  return LoadCursor(nullptr, IDC_ARROW);
}

namespace {
// -1 means not asked yet. The system's answer is then kept for the whole run, unless
// SetSysLocaleMiddleEast replaces it.
int g_middleEast = -1;
}

bool SysLocaleMiddleEast() {
  if (g_middleEast < 0) g_middleEast = GetSystemMetrics(SM_MIDEASTENABLED) != 0;
  return g_middleEast != 0;
}

void SetSysLocaleMiddleEast(bool v) {
  g_middleEast = v;
}

void SetScreenCursorFn(TScreenCursorFn Fn) {
  g_screenCursor = Fn;
}

struct CursorName {
  TCursor Value;
  const char* Name;
};
// A value with two names is written by the first.
const CursorName kCursorNames[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},     {crSize, "crSize"},
};

bool CursorIdentToInt(const AnsiString& Ident, Int64& Value) {
  for (const auto& c : kCursorNames)
    if (Ident == c.Name) {
      Value = c.Value;
      return true;
    }
  return false;
}

bool CursorIntToIdent(Int64 Value, AnsiString& Ident) {
  for (const auto& c : kCursorNames)
    if (Value == c.Value) {
      Ident = c.Name;
      return true;
    }
  return false;
}

void Initialization() {
  Filer::RegisterIntegerConsts("Cursor", CursorIdentToInt, CursorIntToIdent);
  // The lists carry no numbers: a name's position is its value. A name added or moved here has to
  // match the declaration of the enumeration, or forms would read a different value from the one
  // they name.
  Typinfo::RegisterEnum<TAlign>("TAlign",
                                {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"});
  Typinfo::RegisterEnum<TAnchorKind>("TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"});
  Typinfo::RegisterEnum<TAlignment>("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
  Typinfo::RegisterEnum<TBiDiMode>(
      "TBiDiMode", {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"});
  Typinfo::RegisterEnum<TBevelCut>("TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"});
  Typinfo::RegisterEnum<TFormBorderStyle>(
      "TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
  Typinfo::RegisterEnum<TDragMode>("TDragMode", {"dmManual", "dmAutomatic"});
  Typinfo::RegisterEnum<TDragKind>("TDragKind", {"dkDrag", "dkDock"});
  Typinfo::RegisterEnum<TBevelEdge>("TBevelEdge", {"beLeft", "beTop", "beRight", "beBottom"});
  Typinfo::RegisterEnum<TImeMode>(
      "TImeMode", {"imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira", "imSKata",
                   "imKata", "imChinese", "imSHanguel", "imHanguel"});
  Typinfo::RegisterEnum<TMouseButton>("TMouseButton", {"mbLeft", "mbRight", "mbMiddle"});

  Typinfo::Register<TSizeConstraints>()
      .Prop("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight)
      .Default(0)
      .Prop("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth)
      .Default(0)
      .Prop("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight)
      .Default(0)
      .Prop("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth)
      .Default(0);
  // Published by the concrete classes; these are the shared records.
  Typinfo::Register<TControl>()
      .Prop("Left", &TControl::Left, &TControl::SetLeft)
      .Prop("Top", &TControl::Top, &TControl::SetTop)
      .Prop("Width", &TControl::Width, &TControl::SetWidth)
      .Prop("Height", &TControl::Height, &TControl::SetHeight)
      .Prop("Cursor", &TControl::Cursor, &TControl::SetCursor)
      .Default(crDefault)
      .Prop("Hint", &TControl::Hint, &TControl::SetHint);
  Typinfo::Register<TWinControl>();
  Typinfo::Register<TGraphicControl>();
  Typinfo::Register<TCustomControl>();
  Typinfo::Register<THintWindow>();
}

void Finalization() {
  // The counterpart of the first line of Initialization; the type registrations are left in place.
  Filer::UnregisterIntegerConsts(CursorIdentToInt);
}

}  // namespace Controls

// ---------------------------------------------------------------------------
namespace {

// Our window classes keep the procedure they superclass in their last class
// bytes, for windows of theirs that have no object.
WNDPROC ClassDefProc(HWND wnd) {
  // The slot is the last of the class's extra bytes, since the superclassed control may use those
  // in front. On 64-bit Windows a system class with 4 extra bytes becomes one with 12 in
  // CreateWnd, and the slot is at 12 - 8 = 4.
  auto extra = static_cast<int>(GetClassLongPtrA(wnd, GCL_CBCLSEXTRA));
  if (extra < static_cast<int>(sizeof(LONG_PTR))) return DefWindowProcA;
  auto p = reinterpret_cast<WNDPROC>(GetClassLongPtrA(wnd, extra - static_cast<int>(sizeof(LONG_PTR))));
  return p ? p : DefWindowProcA;
}

}  // namespace

LRESULT CALLBACK MxInitWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  TWindowRecord* r = FindRecord(wnd);
  if ((!r || !r->Control) && g_creating) {
    // First message of a window we are creating: bind it now so that every
    // message sent during CreateWindowEx reaches the object.
    TWinControl* c = g_creating;
    // Cleared at once, so that another window created from within these first messages is not
    // bound to the same object.
    g_creating = nullptr;
    c->handle_ = wnd;
    r = EnsureRecord(wnd);
    r->Control = c;
    r->DefProc = c->defWndProc_;
  }
  // A window of our class that has no object, or has lost it at WM_NCDESTROY, still behaves like
  // the control it was derived from.
  if (!r || !r->Control) return CallWindowProcA(ClassDefProc(wnd), wnd, msg, wp, lp);
  TWinControl* c = r->Control;
  return Enter(r, msg, [&] { return c->MainWndProc(msg, wp, lp); });
}

// ---------------------------------------------------------------------------
void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
    // Written straight to the fields: the setters push a minimum and a maximum against each other
    // and would report each step, where one change at the end is enough.
    minWidth_ = s->minWidth_;
    minHeight_ = s->minHeight_;
    maxWidth_ = s->maxWidth_;
    maxHeight_ = s->maxHeight_;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}
TPersistent* TSizeConstraints::GetOwner() {
  return control_;
}
void TSizeConstraints::Changed() {
  if (OnChange) OnChange(this);
}
void TSizeConstraints::SetMinWidth(Integer v) {
  if (v == minWidth_) return;
  minWidth_ = v;
  // The limit set last wins and takes the other along. With a maximum of 100, a minimum of 150
  // raises the maximum to 150. A value of 0 means no limit and is left alone.
  if (maxWidth_ > 0 && minWidth_ > maxWidth_) maxWidth_ = minWidth_;
  Changed();
}
void TSizeConstraints::SetMinHeight(Integer v) {
  if (v == minHeight_) return;
  minHeight_ = v;
  if (maxHeight_ > 0 && minHeight_ > maxHeight_) maxHeight_ = minHeight_;
  Changed();
}
void TSizeConstraints::SetMaxWidth(Integer v) {
  if (v == maxWidth_) return;
  maxWidth_ = v;
  // Setting 0 lifts the limit, which cannot clash with the minimum.
  if (maxWidth_ > 0 && minWidth_ > maxWidth_) minWidth_ = maxWidth_;
  Changed();
}
void TSizeConstraints::SetMaxHeight(Integer v) {
  if (v == maxHeight_) return;
  maxHeight_ = v;
  if (maxHeight_ > 0 && minHeight_ > maxHeight_) minHeight_ = maxHeight_;
  Changed();
}

// ---------------------------------------------------------------------------
TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      WindowProc(System::MethodOf<&TControl::WndProc>(this)),
      font_(new TFont),
      constraints_(new TSizeConstraints(this)) {
  // Connected once the objects exist. From here on a change to the font or the limits, whoever
  // makes it, comes back to this control.
  font_->OnChange = System::MethodOf<&TControl::FontChanged>(this);
  constraints_->OnChange = System::MethodOf<&TControl::ConstraintsChanged>(this);
}

bool TControl::ShowHint() const {
  // Followed upwards until a control that does not follow its parent, or has none, gives its own
  // setting.
  if (parentShowHint_ && parent_) return static_cast<const TControl*>(parent_)->ShowHint();
  return showHint_;
}

// Shared pointers to this control are dropped first, then the links to action, dock site and
// parent are cut while font and constraints are still there, because leaving the parent sends
// messages that may need them. A windowed control has left its parent already, in ~TWinControl.
TControl::~TControl() {
  if (g_capture == this) Controls::SetCaptureControl(nullptr);
  if (g_mouse == this) g_mouse = nullptr;
  delete actionLink_;
  actionLink_ = nullptr;
  if (hostDockSite_) hostDockSite_->DoRemoveDockClient(this);
  if (parent_) SetParent(nullptr);
  delete font_;
  delete constraints_;
}

// One table for the class, built at the first call. Its parent is null, so this is the last map to
// be searched before DefaultHandler.
const TMessageMap* TControl::MessageMap() const {
  static const TMessageMap map{nullptr,
                               {MX_MSG(WM_LBUTTONDOWN, WMLButtonDown),
                                MX_MSG(WM_RBUTTONDOWN, WMRButtonDown),
                                MX_MSG(WM_MBUTTONDOWN, WMMButtonDown),
                                MX_MSG(WM_LBUTTONDBLCLK, WMLButtonDblClk),
                                MX_MSG(WM_RBUTTONDBLCLK, WMRButtonDblClk),
                                MX_MSG(WM_LBUTTONUP, WMLButtonUp),
                                MX_MSG(WM_RBUTTONUP, WMRButtonUp),
                                MX_MSG(WM_MBUTTONUP, WMMButtonUp),
                                MX_MSG(WM_MOUSEMOVE, WMMouseMove),
                                MX_MSG(WM_CANCELMODE, WMCancelMode),
                                MX_MSG(CM_VISIBLECHANGED, CMVisibleChanged),
                                MX_MSG(CM_ENABLEDCHANGED, CMEnabledChanged),
                                MX_MSG(CM_FONTCHANGED, CMFontChanged),
                                MX_MSG(CM_COLORCHANGED, CMColorChanged),
                                MX_MSG(CM_PARENTFONTCHANGED, CMParentFontChanged),
                                MX_MSG(CM_PARENTCOLORCHANGED, CMParentColorChanged),
                                MX_MSG(CM_TEXTCHANGED, CMTextChanged),
                                MX_MSG(CM_HITTEST, CMHitTest),
                                MX_MSG(CM_MOUSEENTER, CMMouseEnter),
                                MX_MSG(CM_MOUSELEAVE, CMMouseLeave),
                                MX_MSG(CM_BIDIMODECHANGED, CMBiDiModeChanged),
                                MX_MSG(CM_PARENTBIDIMODECHANGED, CMParentBiDiModeChanged),
                                MX_MSG(CM_FLOAT, CMFloat)}};
  return &map;
}

// Calls the control directly, without the message queue, so it works for windowless controls and
// before there is a window. It goes through WindowProc, so a replacement put there sees these
// messages too.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  WindowProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& Message) {
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MBUTTONDBLCLK &&
      !controlStyle_.Contains(csDoubleClicks)) {
    // Without double clicks a second click is just a click.
    if (Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK || Message.Msg == WM_MBUTTONDBLCLK)
      Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
  }
  // The left button's press on this control, from its down to its up: a
  // cancel in between ends it with a release nowhere.
  if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK)
    controlState_.Include(csLButtonDown);
  else if (Message.Msg == WM_LBUTTONUP)
    controlState_.Exclude(csLButtonDown);
  Dispatch(Message);
}

void TControl::GetHolders(const TObject*& First, const TObject*& Second) const {
  First = Owner();
  Second = parent_;
}

// Searches from the most derived class up to TControl and runs the first handler found. The
// classes above get the message only if that handler passes it on.
void TMessageDispatcher::DispatchFrom(const TMessageMap* Map, TMessage& Message) {
  for (const TMessageMap* map = Map; map; map = map->Parent)
    if (TMessageHandler h = map->Find(Message.Msg)) {
      h(this, Message);
      return;
    }
  DefaultHandler(Message);
}

// Keeps the text of a control without a window, answering the text messages as a window would.
void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXTLENGTH:
      Message.Result = static_cast<LRESULT>(text_.size());
      break;
    case WM_GETTEXT: {
      if (Message.WParam == 0 || !Message.LParam) break;
      // wParam counts the terminating zero. With the text Hello and a buffer of 4, n is min(5, 3)
      // = 3: the buffer gets Hel and a zero, and the result is 3. The test for 0 above keeps the
      // subtraction from wrapping round.
      size_t n = std::min(text_.size(), static_cast<size_t>(Message.WParam) - 1);
      auto* buf = reinterpret_cast<char*>(Message.LParam);
      text_.copy(buf, n);
      buf[n] = 0;
      Message.Result = static_cast<LRESULT>(n);
      break;
    }
    case WM_SETTEXT:
      text_ = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      Message.Result = 1;
      break;
    default:
      break;
  }
}

// A limit of 0 or below is no limit. The order of minimum and maximum does not matter as long as
// the setters of TSizeConstraints keep the one from passing the other.
void TControl::ApplyConstraints(Integer& W, Integer& H) const {
  if (constraints_->MinWidth() > 0 && W < constraints_->MinWidth()) W = constraints_->MinWidth();
  if (constraints_->MaxWidth() > 0 && W > constraints_->MaxWidth()) W = constraints_->MaxWidth();
  if (constraints_->MinHeight() > 0 && H < constraints_->MinHeight()) H = constraints_->MinHeight();
  if (constraints_->MaxHeight() > 0 && H > constraints_->MaxHeight()) H = constraints_->MaxHeight();
}

void TControl::ConstraintsChanged(TObject*) {
  // The same bounds again, for SetBounds to press into the new limits.
  SetBounds(left_, top_, width_, height_);
}

void TControl::ChangeScale(Integer M, Integer D) {
  if (M == D || D == 0) return;
  auto scale = [M, D](Integer v) { return MulDiv(v, M, D); };
  TSizeConstraints* c = constraints_;
  c->SetMaxWidth(scale(c->MaxWidth()));
  c->SetMaxHeight(scale(c->MaxHeight()));
  c->SetMinWidth(scale(c->MinWidth()));
  c->SetMinHeight(scale(c->MinHeight()));
  Integer l = scale(left_), t = scale(top_);
  // The right and bottom edges are scaled, not the width and height, so controls that touched
  // still touch. At 3/2, Left 3 and Width 5 give edges 5 and 12, so a width of 7. Scaling the
  // width alone would give 8 and reach past a neighbour whose Left went from 8 to 12.
  SetBounds(l, t, scale(left_ + width_) - l, scale(top_ + height_) - t);
  // A font taken from the parent changes with the parent's. Scaling it here too would scale it
  // twice, and FontChanged would stop the control from following its parent.
  if (!parentFont_) font_->SetSize(scale(font_->Size()));
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  ApplyConstraints(AWidth, AHeight);
  if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) {
    // Setting the same bounds still counts as placing the control: the anchors measure from the
    // parent's present size from now on.
    UpdateAnchorRules();
    return;
  }
  // Repaints the old place, so it has to come before the fields change; the Invalidate further
  // down covers the new one.
  InvalidateControl(visible_, false);
  left_ = ALeft;
  top_ = ATop;
  width_ = AWidth;
  height_ = AHeight;
  UpdateAnchorRules();
  Invalidate();
  // A control without a window hears of its new place as a window would
  // (without the position record).
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
  RequestAlign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

// Takes over bounds that are already in effect, as when the window has moved. No window call,
// message or layout follows.
void TControl::UpdateBoundsRect(const TRect& R) {
  left_ = R.Left;
  top_ = R.Top;
  width_ = R.Width();
  height_ = R.Height();
}

void TControl::UpdateAnchorRules() {
  // While the parent lays out its children, the bounds being set are the outcome of the anchors.
  // Taking those as the new starting point would let rounding build up from one resize to the
  // next.
  if (!parent_ || parent_->aligning_) return;
  anchorBounds_ = BoundsRect();
  TRect pc = parent_->ClientRect();
  anchorParentSize_ = {pc.Width(), pc.Height()};
  anchorValid_ = true;
}

TRect TControl::ClientRect() {
  return {0, 0, width_, height_};
}

void TControl::SetClientSize(Integer W, Integer H) {
  SetBounds(left_, top_, W, H);
}

TPoint TControl::ClientOrigin() {
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) {
    // The window knows where its client area is (frame, caption, menu).
    POINT p{0, 0};
    ::ClientToScreen(w->handle_, &p);
    return {p.x, p.y};
  }
  // A windowless control counts from the client area of its parent, so its own place is added on
  // the way down from the first parent that has a window.
  if (!parent_) return {left_, top_};
  TPoint p = parent_->ClientOrigin();
  return {p.X + left_, p.Y + top_};
}

TPoint TControl::ClientToScreen(TPoint P) {
  TPoint o = ClientOrigin();
  return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint P) {
  TPoint o = ClientOrigin();
  return {P.X - o.X, P.Y - o.Y};
}

void TControl::SetAlign(TAlign v) {
  if (align_ == v) return;
  align_ = v;
  // A form gives Align and Anchors in either order; both are kept as read.
  if (v != alNone && v != alCustom && !ComponentState().Contains(csLoading)) anchors_ = {akLeft, akTop};
  RequestAlign();
}

void TControl::SetAnchors(TAnchors v) {
  if (anchors_ == v) return;
  anchors_ = v;
  // Measures the distances anew, so the control stays where it is and the new anchors count from
  // the parent's next change of size.
  UpdateAnchorRules();
}

void TControl::SetAutoSize(bool v) {
  if (autoSize_ == v) return;
  autoSize_ = v;
  if (v) AdjustSize();
}

// A descendant puts the size it wants into the two parameters, which come in with the present
// size, or returns false to leave things alone. This version accepts the present size.
bool TControl::CanAutoSize(Integer&, Integer&) {
  return true;
}

// Not while loading: a size taken from half the form's values would
// replace the size the form gives; Loaded sizes once all are read.
void TControl::AdjustSize() {
  if (!autoSize_ || ComponentState().Contains(csLoading)) return;
  Integer w = width_, h = height_;
  if (CanAutoSize(w, h)) SetBounds(left_, top_, w, h);
}

void TControl::RequestAlign() {
  if (parent_) parent_->AlignControl(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Changed() {
  if (parent_) parent_->Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this));
}

void TControl::SetVisible(bool v) {
  if (visible_ == v) return;
  VisibleChanging();
  visible_ = v;
  // The program's code runs in the change (a form's OnShow, OnResize) and
  // may free the control.
  System::TWeakObject self(this);
  Perform(CM_VISIBLECHANGED, v ? 1 : 0, 0);
  if (self.Get()) RequestAlign();
}

void TControl::Show() {
  // The parent comes first and does the same with its own, so the whole chain up is made visible;
  // a visible control on a hidden parent would not be seen.
  if (parent_) parent_->Show();
  SetVisible(true);
  BringToFront();
}

void TControl::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

AnsiString TControl::GetText() const {
  return text_;
}

void TControl::SetText(const AnsiString& v) {
  // Compared with GetText and not with text_, because in a windowed control the user may have
  // changed the text in the window.
  if (GetText() == v) return;
  SetTextImpl(v);
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetTextImpl(const AnsiString& v) {
  text_ = v;
}

void TControl::SetColor(TColor v) {
  if (color_ == v) {
    // Naming a colour outright ends following the parent, even if it is the colour the control
    // already has.
    parentColor_ = false;
    return;
  }
  color_ = v;
  parentColor_ = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool v) {
  if (parentColor_ == v) return;
  parentColor_ = v;
  if (parent_ && v) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

namespace {
// Set while a control copies its parent's font, so the copy keeps ParentFont.
int g_parentFontCopy = 0;
}  // namespace

void TControl::FontChanged(TObject*) {
  // A change that does not come from CMParentFontChanged was made by the program, and from then on
  // the font is the control's own.
  if (!g_parentFontCopy) parentFont_ = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool v) {
  if (parentFont_ == v) return;
  parentFont_ = v;
  if (parent_ && v) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor v) {
  if (cursor_ == v) return;
  cursor_ = v;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode v) {
  if (biDiMode_ == v) {
    parentBiDiMode_ = false;
    return;
  }
  biDiMode_ = v;
  parentBiDiMode_ = false;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool v) {
  if (parentBiDiMode_ == v) return;
  parentBiDiMode_ = v;
  // Not while a form is being read: the parent's setting may not have been read yet.
  if (parent_ && !controlState_.Contains(csReadingState)) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

bool TControl::UseRightToLeftAlignment() const {
  // Of the modes that read from right to left only bdRightToLeft also swaps the sides; the others
  // differ in reading order alone, which the next method tests.
  return Controls::SysLocaleMiddleEast() && biDiMode_ == bdRightToLeft;
}

bool TControl::UseRightToLeftReading() const {
  return Controls::SysLocaleMiddleEast() && biDiMode_ != bdLeftToRight;
}

UINT TControl::DrawTextBiDiModeFlags(UINT Flags) const {
  if (UseRightToLeftAlignment()) {
    // Swaps left and right. DT_LEFT is 0 and cannot be tested, so what is neither right nor
    // centred counts as left: DT_RIGHT is taken away, plain text gets DT_RIGHT, and DT_CENTER
    // stays.
    if ((Flags & DT_RIGHT) == DT_RIGHT)
      Flags &= ~static_cast<UINT>(DT_RIGHT);
    else if ((Flags & DT_CENTER) != DT_CENTER)
      Flags |= DT_RIGHT;
  }
  return Flags | DrawTextBiDiModeFlagsReadingOnly();
}

UINT TControl::DrawTextBiDiModeFlagsReadingOnly() const {
  return UseRightToLeftReading() ? DT_RTLREADING : 0;
}

void TControl::SetPopupMenu(TPopupMenu* v) {
  if (popupMenu_ == v) return;
  // The menu is asked to tell us when it is freed, which reaches Notification and clears the
  // pointer. The old menu is released from that promise first.
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = v;
  if (v) v->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == popupMenu_) popupMenu_ = nullptr;
}

void TControl::ReadState(TReader* Reader) {
  // Only a windowed control holds controls: one read into anything else (a
  // data module) would be lost at the next save.
  if (TComponent* p = Reader->Parent(); p && !p->Is<TWinControl>())
    Reader->RefuseComponent("A control cannot be placed on " +
                            (p->Is<TDataModule>() ? AnsiString("a data module") : p->ClassName()));
  // While this is set, UpdateShowing makes no window and the ParentBiDiMode and ParentCtl3D
  // setters send nothing, since the properties are only half read. It has to be taken off on the
  // error path too.
  controlState_.Include(csReadingState);
  if (auto* p = dynamic_cast<TWinControl*>(Reader->Parent())) {
    if (p != this) SetParent(p);
  }
  try {
    TComponent::ReadState(Reader);
  } catch (...) {
    controlState_.Exclude(csReadingState);
    throw;
  }
  controlState_.Exclude(csReadingState);
}

void TControl::SetParent(TWinControl* AParent) {
  if (parent_ == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // A control is in one parent's lists at a time, so the old parent lets go before the new one
  // takes it. The parent_ field itself is set by those two calls.
  if (parent_) parent_->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

void TControl::Loaded() {
  TComponent::Loaded();
  if (parent_) {
    // The parent's own font and colour may have been read after this control was put on it, so
    // they are fetched once more.
    if (parentFont_) Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (parentColor_) Perform(CM_PARENTCOLORCHANGED, 0, 0);
  }
  // The size AutoSize asked for while loading, now that all is read.
  if (autoSize_) AdjustSize();
  UpdateAnchorRules();
}

bool TControl::MouseCapture() const {
  return g_capture == this;
}

void TControl::SetMouseCapture(bool v) {
  if (MouseCapture() == v) return;
  Controls::SetCaptureControl(v ? this : nullptr);
}

// A windowless control is painted on its parent's window, so its rectangle there is marked, in the
// parent's client coordinates. The background is erased too unless the control covers its whole
// area.
void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if (!IsVisible || !parent_ || !parent_->HandleAllocated()) return;
  RECT r{left_, top_, left_ + width_, top_ + height_};
  InvalidateRect(parent_->handle_, &r, !IsOpaque);
}

void TControl::Invalidate() {
  InvalidateControl(visible_, controlStyle_.Contains(csOpaque));
}

void TControl::Repaint() {
  if (!visible_ || !parent_ || !parent_->HandleAllocated()) return;
  Invalidate();
  Update();
}

void TControl::Update() {
  if (parent_) parent_->Update();
}

void TControl::SetZOrder(bool TopMost) {
  if (!parent_) return;
  auto& list = parent_->controls_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // Later in the list means further up: PaintControls draws from front to back of the list, so the
  // last lies over the rest, and ControlAtPos searches from the end.
  if (TopMost)
    list.push_back(this);
  else
    list.insert(list.begin(), this);
  Invalidate();
}

void TControl::PaintTo(HDC DC, Integer X, Integer Y) {
  // Remembered because PaintCopy calls PaintTo for the child windows and an outer copy may already
  // be running. The flag makes WMEraseBkgnd erase for real even when the control is double
  // buffered.
  bool had = controlState_.Contains(csPaintCopy);
  controlState_.Include(csPaintCopy);
  int saved = SaveDC(DC);
  try {
    Controls::MoveWindowOrg(DC, X, Y);
    IntersectClipRect(DC, 0, 0, width_, height_);
    if (auto* w = dynamic_cast<TWinControl*>(this))
      w->PaintCopy(DC);
    else
      Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  } catch (...) {
    RestoreDC(DC, saved);
    if (!had) controlState_.Exclude(csPaintCopy);
    throw;
  }
  RestoreDC(DC, saved);
  if (!had) controlState_.Exclude(csPaintCopy);
}

bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (handled) return true;
  // Fine wheels send less than a full notch at a time, so the rest is carried over. WHEEL_DELTA is
  // 120: three movements of 40 make one call of DoMouseWheelUp at the third, and one of -240 makes
  // two calls of DoMouseWheelDown. The result is that of the last step.
  wheelAccumulator_ += WheelDelta;
  while (wheelAccumulator_ >= WHEEL_DELTA || wheelAccumulator_ <= -WHEEL_DELTA) {
    if (wheelAccumulator_ < 0) {
      wheelAccumulator_ += WHEEL_DELTA;
      handled = DoMouseWheelDown(Shift, MousePos);
    } else {
      wheelAccumulator_ -= WHEEL_DELTA;
      handled = DoMouseWheelUp(Shift, MousePos);
    }
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

void TControl::Click() {
  // A handler of its own (not the action's) wins; else the action runs.
  TBasicAction* a = Action();
  // An OnClick that is the action's own OnExecute handler does not count as separate; the action
  // then runs through its link.
  if (OnClick && a && !(OnClick == a->OnExecute))
    OnClick(this);
  else if (a)
    actionLink_->Execute(this);
  else if (OnClick)
    OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// The loop takes in the parents as well, so a form placed on another form has both of them tell
// their active controls.
void TControl::SendCancelMode(TControl* Sender) {
  // Every form up the chain tells its focused control that the mouse or the
  // focus goes elsewhere (drop-downs close, captures end).
  for (TControl* c = this; c; c = c->parent_)
    if (auto* f = dynamic_cast<TCustomForm*>(c))
      if (TWinControl* a = f->ActiveControl(); a && f->Active())
        a->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

void TControl::DoMouseDown(TMessage& M, TMouseButton Button, TShiftState Shift) {
  TPoint p = PointOf(M.LParam);
  // Shift adds what the message's key flags cannot say, namely ssDouble for the second press of a
  // double click.
  MouseDown(Button, KeysToShiftState(static_cast<UINT>(M.WParam)) + Shift, p.X, p.Y);
}

void TControl::DoMouseUp(TMessage& M, TMouseButton Button) {
  TPoint p = PointOf(M.LParam);
  MouseUp(Button, KeysToShiftState(static_cast<UINT>(M.WParam)), p.X, p.Y);
}

void TControl::WMLButtonDown(TMessage& M) {
  // Goes out first, so an open drop-down elsewhere is closed before this control takes the mouse.
  // The program's OnMouseDown runs last and finds capture and state already in place.
  SendCancelMode(this);
  DefaultHandler(M);
  if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (controlStyle_.Contains(csClickEvents)) controlState_.Include(csClicked);
  DoMouseDown(M, mbLeft, {});
}
void TControl::WMRButtonDown(TMessage& M) {
  DefaultHandler(M);
  DoMouseDown(M, mbRight, {});
}
void TControl::WMMButtonDown(TMessage& M) {
  DefaultHandler(M);
  DoMouseDown(M, mbMiddle, {});
}
void TControl::WMLButtonDblClk(TMessage& M) {
  DefaultHandler(M);
  if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(true);
  // csClicked is not set here, so the release that follows a double click does not cause another
  // Click.
  if (controlStyle_.Contains(csClickEvents)) DblClick();
  DoMouseDown(M, mbLeft, {ssDouble});
}
void TControl::WMRButtonDblClk(TMessage& M) {
  DefaultHandler(M);
  DoMouseDown(M, mbRight, {ssDouble});
}
void TControl::WMLButtonUp(TMessage& M) {
  DefaultHandler(M);
  // The mouse is given back before Click, whose handler may open a dialog that needs it.
  if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(false);
  if (controlState_.Contains(csClicked)) {
    controlState_.Exclude(csClicked);
    TPoint p = PointOf(M.LParam);
    // Dragging off the control before letting go takes the click back. OnMouseUp comes in either
    // case, after OnClick.
    if (ClientRect().Contains(p)) Click();
  }
  DoMouseUp(M, mbLeft);
}
void TControl::WMRButtonUp(TMessage& M) {
  DefaultHandler(M);
  DoMouseUp(M, mbRight);
}
void TControl::WMMButtonUp(TMessage& M) {
  DefaultHandler(M);
  DoMouseUp(M, mbMiddle);
}
void TControl::WMMouseMove(TMessage& M) {
  DefaultHandler(M);
  TPoint p = PointOf(M.LParam);
  MouseMove(KeysToShiftState(static_cast<UINT>(M.WParam)), p.X, p.Y);
}
void TControl::WMCancelMode(TMessage& M) {
  DefaultHandler(M);
  if (MouseCapture()) {
    SetMouseCapture(false);
    // Released where no control is: the press ends and nothing clicks.
    if (controlState_.Contains(csLButtonDown)) Perform(WM_LBUTTONUP, 0, PointToLParam(-1, -1));
  }
  controlState_.Exclude(csLButtonDown);
  controlState_.Exclude(csClicked);
}
void TControl::CMVisibleChanged(TMessage&) {
  // Passes true because the area has to be repainted on hiding as well, when visible_ is already
  // false and Invalidate would do nothing. Then the background is erased too, to remove what was
  // drawn.
  InvalidateControl(true, visible_ && controlStyle_.Contains(csOpaque));
}
void TControl::CMEnabledChanged(TMessage&) {
  Invalidate();
}
void TControl::CMFontChanged(TMessage&) {
  Invalidate();
}
void TControl::CMColorChanged(TMessage&) {
  Invalidate();
}
void TControl::CMParentFontChanged(TMessage& M) {
  // wParam 1: lParam is the font to take (a parent that is not a control).
  TFont* from = M.WParam ? reinterpret_cast<TFont*>(M.LParam) : parent_ ? parent_->Font() : nullptr;
  if (!parentFont_ || !from) return;
  // Tells FontChanged that the change below comes from the parent, so ParentFont stays on. It is a
  // count because the change spreads to the children within this call.
  ++g_parentFontCopy;
  try {
    font_->Assign(from);
  } catch (...) {
    --g_parentFontCopy;
    throw;
  }
  --g_parentFontCopy;
}
void TControl::CMParentColorChanged(TMessage& M) {
  if (!parentColor_ || (!parent_ && !M.WParam)) return;
  TColor c = M.WParam ? static_cast<TColor>(M.LParam) : parent_->Color();
  if (color_ != c) {
    // Set directly: SetColor would switch parentColor_ off.
    color_ = c;
    Perform(CM_COLORCHANGED, 0, 0);
  }
}
void TControl::CMBiDiModeChanged(TMessage& M) {
  // wParam 1: the window need not be rebuilt (the sender does it).
  if (Controls::SysLocaleMiddleEast() && M.WParam == 0) Invalidate();
}
void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!parentBiDiMode_) return;
  // A control without a parent (a form) follows the application.
  TBiDiMode m = parent_              ? parent_->BiDiMode()
                : Forms::Application ? Forms::Application->BiDiMode()
                                     : bdLeftToRight;
  SetBiDiMode(m);
  // SetBiDiMode has just turned this off, as it does for a value given by the program.
  parentBiDiMode_ = true;
}
// The control itself hears of the mouse with lParam = itself (or 0 when
// sent by hand); each parent hears with lParam = the child it came from.
void TControl::CMMouseEnter(TMessage&) {
  if (parent_) parent_->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(this));
}
void TControl::CMMouseLeave(TMessage&) {
  if (parent_) parent_->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this));
}
void TControl::CMTextChanged(TMessage&) {
  Invalidate();
}
void TControl::CMHitTest(TMessage& M) {
  M.Result = HTCLIENT;
}

// ---------------------------------------------------------------------------
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), brush_(new TBrush) {
  brush_->SetColor(color_);
}

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  // Destroy the window while the whole object still answers its messages.
  if (handle_) DestroyHandle();
}

TWinControl::~TWinControl() {
  // Clients docked here have no site any more.
  for (TControl* c : dockClients_) c->hostDockSite_ = nullptr;
  dockClients_.clear();
  if (TCustomForm* f = Controls::GetParentForm(this)) f->ControlRemoved(this);
  // Leave the parent while this is still a TWinControl: from ~TControl on the
  // parent would look for it in the wrong list and keep a dangling pointer.
  if (parent_) SetParent(nullptr);
  if (handle_) DestroyWindowHandle();
  // The children still on this control are freed with it, whoever owns them as components. Each is
  // taken out of the lists first, so its destructor has no parent to come back to and the loop
  // gets shorter.
  while (!winControls_.empty() || !controls_.empty()) {
    TControl* c = !winControls_.empty() ? static_cast<TControl*>(winControls_.back()) : controls_.back();
    RemoveControl(c);
    System::Free(c);
  }
  delete brush_;
}

// Makes the window if there is none yet. Code that must not cause that asks HandleAllocated
// instead.
HWND TWinControl::Handle() {
  HandleNeeded();
  return handle_;
}

void TWinControl::HandleNeeded() {
  if (handle_) return;
  // A child window needs its parent's handle, so the chain is made from the top. Making the parent
  // may already have made this window, which is why CreateHandle tests again.
  if (parent_) parent_->HandleNeeded();
  CreateHandle();
}

void TWinControl::SetParentWindow(HWND v) {
  if (parent_ || parentWindow_ == v) return;
  // Moving a live window works from one parent window to another. To or from none the styles
  // differ, so the window is destroyed and made again when it is next shown.
  if (handle_ && parentWindow_ && v) {
    parentWindow_ = v;
    ::SetParent(handle_, v);
  } else {
    DestroyHandle();
    parentWindow_ = v;
  }
  UpdateControlState();
}

// Describes the window from the present properties. Descendants call this first and then change
// what they need; it has to work without side effects, because ClientRect calls it just to learn
// the frame.
void TWinControl::CreateParams(TCreateParams& P) {
  P = TCreateParams{};
  P.Caption = TextBuf();
  P.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (controlStyle_.Contains(csAcceptsControls)) P.Style |= WS_CLIPCHILDREN;
  if (!enabled_) P.Style |= WS_DISABLED;
  if (tabStop_) P.Style |= WS_TABSTOP;
  P.X = left_;
  P.Y = top_;
  P.Width = width_;
  P.Height = height_;
  P.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  P.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // The class name doubles as the name of the window class, so each control class registers one of
  // its own.
  P.WinClassName = ClassName();
}

// Starts from the definition of a system control class. Its window procedure comes along in
// WindowClass, from where CreateWnd takes it as defWndProc_, the one that gets unhandled messages.
void TWinControl::CreateSubClass(TCreateParams& P, const char* SysClass) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(nullptr, SysClass, &wc)) {
    throw EOutOfResources(AnsiString("Window class ") + SysClass + " is not available");
  }
  P.WindowClass = wc;
  P.SysClassName = SysClass;
}

void TWinControl::CreateWnd() {
  frameKnown_ = false;
  TCreateParams p;
  CreateParams(p);
  if (!p.WndParent) {
    if (parent_)
      p.WndParent = parent_->Handle();
    else
      p.WndParent = parentWindow_;
  }
  if ((p.Style & WS_CHILD) && !p.WndParent) {
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  }
  HINSTANCE inst = Instance();
  WNDCLASSA existing{};
  // A class of the same name is used again only if its procedure is ours.
  bool have = GetClassInfoA(inst, p.WinClassName.c_str(), &existing) && existing.lpfnWndProc == MxInitWndProc;
  // Has to be set before the window is made: MxInitWndProc copies it into the record at the first
  // message, and the creation messages are already passed on to it.
  defWndProc_ = p.SysClassName.empty() ? DefWindowProcA : p.WindowClass.lpfnWndProc;
  if (!have) {
    WNDCLASSA wc = p.WindowClass;
    wc.lpfnWndProc = MxInitWndProc;
    wc.hInstance = inst;
    wc.lpszClassName = p.WinClassName.c_str();
    wc.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
    // Room for one pointer at the end of the class's extra bytes, filled below and read by
    // ClassDefProc.
    wc.cbClsExtra += static_cast<int>(sizeof(LONG_PTR));
    if (!RegisterClassA(&wc)) throw EOutOfResources("Cannot register window class " + p.WinClassName);
  }
  CreateWindowHandle(p);
  if (!handle_)
    throw EOutOfResources("Error creating window " + p.WinClassName + " (" + std::to_string(GetLastError()) +
                          ")");
  auto extra = static_cast<int>(GetClassLongPtrA(handle_, GCL_CBCLSEXTRA));
  if (extra >= static_cast<int>(sizeof(LONG_PTR)))
    SetClassLongPtrA(handle_, extra - static_cast<int>(sizeof(LONG_PTR)),
                     reinterpret_cast<LONG_PTR>(defWndProc_));
  // Creating a window does not give it a font, so it is sent separately.
  SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle()), 0);
}

void TWinControl::CreateWindowHandle(const TCreateParams& P) {
  // The number is drawn once and kept when the window is rebuilt. WMMeasureItem finds a child by
  // it, so children of one parent must not share one.
  if ((P.Style & WS_CHILD) && childId_ == 0) childId_ = g_nextChildId++;
  // Saved and put back because making this window can lie inside the making of another.
  TWinControl* saved = g_creating;
  g_creating = this;
  HWND h = CreateWindowExA(
      P.ExStyle, P.WinClassName.c_str(), P.Caption.c_str(), P.Style, P.X, P.Y, P.Width, P.Height, P.WndParent,
      (P.Style & WS_CHILD) ? reinterpret_cast<HMENU>(childId_) : nullptr, Instance(), P.Param);
  g_creating = saved;
  if (h && !handle_) {
    // No message arrived during creation (does not happen with real
    // windows, but stay consistent).
    handle_ = h;
    TWindowRecord* r = EnsureRecord(h);
    r->Control = this;
    r->DefProc = defWndProc_;
  }
}

void TWinControl::CreateHandle() {
  if (handle_) return;
  CreateWnd();
  if (parent_) {
    // Keep the Z-order of the sibling windows that exist.
    auto& sibs = parent_->winControls_;
    auto it = std::find(sibs.begin(), sibs.end(), this);
    HWND after = HWND_TOP;
    for (auto j = it; j != sibs.end(); ++j) {
      if (j == it) continue;
      if ((*j)->handle_) {
        after = (*j)->handle_;
        break;
      }
    }
    if (after != HWND_TOP)
      SetWindowPos(handle_, GetWindow(after, GW_HWNDPREV) ? GetWindow(after, GW_HWNDPREV) : HWND_TOP, 0, 0, 0,
                   0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  Realign();
}

void TWinControl::DestroyWnd() {
  // Keep the text the window held.
  SetTextBuf(GetText());
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  controlState_.Include(csDestroyingHandle);
  HWND h = handle_;
  // Sends WM_NCDESTROY on the way, whose handler clears handle_; the test after this is for the
  // case that it did not.
  if (h) DestroyWindow(h);
  if (handle_) {
    // The window is gone without telling us (WM_NCDESTROY never came).
    if (TWindowRecord* r = FindRecord(handle_); r && r->Control == this) r->Control = nullptr;
    handle_ = nullptr;
  }
  controlState_.Exclude(csDestroyingHandle);
  showing_ = false;
}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  controlState_.Include(csDestroyingHandle);
  // The system would destroy the child windows along with this one, but without asking their
  // objects. Going through DestroyHandle gives each of them the chance to keep its text and state
  // first.
  for (TWinControl* c : winControls_) c->DestroyHandle();
  DestroyWnd();
  controlState_.Exclude(csDestroyingHandle);
}

// For settings that take effect only as a window is made. Without a window nothing needs doing
// beyond forgetting the measured frame; with one, the new window comes at once if the parents are
// showing, or else when they next are.
void TWinControl::RecreateWnd() {
  frameKnown_ = false;
  if (!handle_) return;
  DestroyHandle();
  UpdateControlState();
}

LRESULT TWinControl::MainWndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  try {
    WindowProc(m);
  } catch (...) {
    Controls::HandleCurrentException(this);
  }
  return m.Result;
}

// Gives a mouse message to a windowless child, if it is meant for one. A child holding the capture
// gets it wherever the mouse is; otherwise the enabled child under the point does. A disabled one
// is passed over, so the window itself gets the message.
bool TWinControl::IsControlMouseMsg(TMessage& M) {
  TControl* c = nullptr;
  TPoint p = PointOf(M.LParam);
  // Holding the mouse for a press of its own, the window keeps its messages
  // wherever they fall: a child under the release would take the release
  // and the window would hold the capture on.
  if (g_capture && g_capture->parent_ == this && !g_capture->IsWindowed()) {
    c = g_capture;
  } else if (GetCapture() != handle_) {
    c = ControlAtPos(p, false, false);
    if (c && c->IsWindowed()) c = nullptr;
  }
  if (!c) return false;
  // The point is moved into the child's coordinates: (50, 30) for a child at Left 40, Top 25
  // arrives as (10, 5).
  M.Result = c->Perform(M.Msg, M.WParam, PointToLParam(p.X - c->left_, p.Y - c->top_));
  return true;
}

void TWinControl::WndProc(TMessage& M) {
  if (M.Msg == WM_MOUSEMOVE) {
    // Enter and leave, for windowless children too.
    TControl* target = this;
    if (g_capture && g_capture->parent_ == this && !g_capture->IsWindowed()) {
      target = g_capture;
    } else if (TControl* c = ControlAtPos(PointOf(M.LParam), false, false)) {
      if (!c->IsWindowed()) target = c;
    }
    Controls::SetMouseControl(target);
    // Ordered once per visit; the leave message clears g_mouseTracked again.
    if (handle_ && g_mouseTracked != handle_) {
      TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, handle_, 0};
      if (TrackMouseEvent(&t)) g_mouseTracked = handle_;
    }
  }
  if (M.Msg >= WM_MOUSEFIRST && M.Msg <= WM_MBUTTONDBLCLK) {
    if (IsControlMouseMsg(M)) return;
  }
  // The window lost the capture (another window took it, a dialog came up):
  // a windowless child that held the mouse through it, or the control's
  // own press, no longer does, and the press ends as on cancel mode. The
  // system's own controls give the capture back at their release, before
  // the press ends here: that is no loss.
  if (M.Msg == WM_CAPTURECHANGED && g_capture && reinterpret_cast<HWND>(M.LParam) != handle_ &&
      ((g_capture->parent_ == this && !g_capture->IsWindowed()) ||
       (g_capture == this && controlState_.Contains(csLButtonDown))))
    g_capture->Perform(WM_CANCELMODE, 0, 0);
  // Hidden, the window keeps the capture but no press on it can end.
  if (M.Msg == WM_WINDOWPOSCHANGED && (reinterpret_cast<const WINDOWPOS*>(M.LParam)->flags & SWP_HIDEWINDOW))
    Controls::EndPressWithin(this);
  TControl::WndProc(M);
}

void TWinControl::DefaultHandler(TMessage& M) {
  if (!handle_) {
    TControl::DefaultHandler(M);
    return;
  }
  switch (M.Msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // The control asking for its colours is a child of ours as a rule; its object gets the
      // question as a CN_ message and may answer differently from this default.
      TWinControl* c = Controls::FindControl(reinterpret_cast<HWND>(M.LParam));
      if (c && c != this) {
        M.Result = c->Perform(CN_BASE + M.Msg, M.WParam, M.LParam);
        return;
      }
      break;
    }
    case CN_CTLCOLORMSGBOX:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORBTN:
    case CN_CTLCOLORDLG:
    case CN_CTLCOLORSCROLLBAR:
    case CN_CTLCOLORSTATIC: {
      auto dc = reinterpret_cast<HDC>(M.WParam);
      SetTextColor(dc, static_cast<COLORREF>(Graphics::ColorToRGB(font_->Color())));
      SetBkColor(dc, static_cast<COLORREF>(Graphics::ColorToRGB(brush_->Color())));
      // The system paints the background with this brush but does not take it over: it stays with
      // brush_.
      M.Result = reinterpret_cast<LRESULT>(brush_->Handle());
      return;
    }
    default:
      break;
  }
  if (M.Msg >= CN_BASE && M.Msg < CN_BASE + 0x400) {
    // Reflected notification nobody handled: nothing to pass on.
    return;
  }
  // The procedure of the superclassed control, or the plain default. This call is where the
  // system's own behaviour comes from, which is why handlers call DefaultHandler before or after
  // their own work, depending on what they need of it.
  M.Result = CallWindowProcA(defWndProc_ ? defWndProc_ : DefWindowProcA, handle_, M.Msg, M.WParam, M.LParam);
  if (borderWidth_ > 0) {
    if (M.Msg == WM_NCCALCSIZE && M.LParam) {
      // The first rectangle of the parameters, or the one rectangle.
      RECT* r = reinterpret_cast<RECT*>(M.LParam);
      r->left += borderWidth_;
      r->top += borderWidth_;
      r->right = std::max(r->left, r->right - Integer(borderWidth_));
      r->bottom = std::max(r->top, r->bottom - Integer(borderWidth_));
    } else if (M.Msg == WM_NCPAINT) {
      PaintBorderWidth();
    }
  }
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  ApplyConstraints(AWidth, AHeight);
  if (ALeft != left_ || ATop != top_ || AWidth != width_ || AHeight != height_) {
    if (handle_ && !IsIconic(handle_)) {
      // With a window the fields are not set here: the call sends WM_WINDOWPOSCHANGED, and its
      // handler stores the bounds the window really took, lays out the children and calls Resize.
      SetWindowPos(handle_, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      bool sized = AWidth != width_ || AHeight != height_;
      left_ = ALeft;
      top_ = ATop;
      width_ = AWidth;
      height_ = AHeight;
      if (sized) Realign();
    }
    UpdateAnchorRules();
    RequestAlign();
  } else {
    UpdateAnchorRules();
  }
}

TRect TWinControl::ClientRect() {
  if (handle_) {
    RECT r;
    ::GetClientRect(handle_, &r);
    return {r.left, r.top, r.right, r.bottom};
  }
  // No window yet: take the frame the styles will give.
  if (!frameKnown_) {
    TCreateParams p;
    CreateParams(p);
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, p.Style, WindowHasMenu(), p.ExStyle);
    // An empty rectangle grown by the frame gives the frame's own size. A one-pixel border turns
    // it into (-1, -1, 1, 1), so 2 by 2; with a width of 100 and a BorderWidth of 3 the client is
    // then 100 - 2 - 6 = 92 wide.
    frame_ = {r.right - r.left, r.bottom - r.top};
    frameKnown_ = true;
  }
  Integer w = width_ - frame_.cx - 2 * borderWidth_, h = height_ - frame_.cy - 2 * borderWidth_;
  return {0, 0, std::max(0, w), std::max(0, h)};
}

void TWinControl::SetClientSize(Integer W, Integer H) {
  TRect c = ClientRect();
  // Adds to the outer size what the client area lacks: 120 wide with a client of 112 and W = 200
  // gives 208, keeping the 8 of the frame.
  SetBounds(left_, top_, width_ + W - c.Width(), height_ + H - c.Height());
}

AnsiString TWinControl::GetText() const {
  if (!handle_) return TControl::GetText();
  int n = GetWindowTextLengthA(handle_);
  // One more for the terminating zero. The length given by the system can be larger than the text,
  // so the string is cut to what was really copied.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowTextA(handle_, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(0, n)));
  return s;
}

void TWinControl::SetTextImpl(const AnsiString& v) {
  SetTextBuf(v);
  if (handle_) SetWindowTextA(handle_, v.c_str());
}

void TWinControl::Invalidate() {
  if (handle_) InvalidateRect(handle_, nullptr, !controlStyle_.Contains(csOpaque));
}

void TWinControl::Update() {
  if (handle_) UpdateWindow(handle_);
}

void TWinControl::SetZOrder(bool TopMost) {
  if (parent_) {
    auto& list = parent_->winControls_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) {
      list.erase(it);
      if (TopMost)
        list.push_back(this);
      else
        list.insert(list.begin(), this);
    }
  }
  if (handle_) SetWindowPos(handle_, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Counts the windowless children first and then the windowed ones. With two and three of them,
// index 3 is winControls_[1]. SetChildOrder uses the same numbering.
TControl* TWinControl::Controls(Integer Index) const {
  if (Index < 0 || Index >= ControlCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  size_t i = static_cast<size_t>(Index);
  if (i < controls_.size()) return controls_[i];
  return winControls_[i - controls_.size()];
}

// A control counts as containing itself.
bool TWinControl::ContainsControl(TControl* Control) const {
  while (Control && Control != this) Control = Control->Parent();
  return Control == this;
}

// Searches from the top down: windowed children before windowless ones, and each list from its
// end. A child can still decline the point by answering CM_HITTEST with 0, so one that is not
// rectangular can let the mouse through.
TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) {
  auto hit = [&](TControl* c) {
    return c->visible_ && (AllowDisabled || c->enabled_) && c->BoundsRect().Contains(Pos) &&
           c->Perform(CM_HITTEST, 0, PointToLParam(Pos.X - c->left_, Pos.Y - c->top_)) != 0;
  };
  if (AllowWinControls)
    for (auto it = winControls_.rbegin(); it != winControls_.rend(); ++it)
      if (hit(*it)) return *it;
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if (hit(*it)) return *it;
  return nullptr;
}

void TWinControl::InsertControl(TControl* AControl) {
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  // Set before the messages below, since the child's handlers read colour, font and reading order
  // from parent_.
  AControl->parent_ = this;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // Two lists, because their orders change separately: winControls_ is the stacking order,
    // tabList_ the order for the Tab key.
    winControls_.push_back(w);
    tabList_.push_back(w);
  } else {
    controls_.push_back(AControl);
  }
  if (!ComponentState().Contains(csDestroying)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    if (AControl->IsWindowed()) AControl->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
    if (auto* w = dynamic_cast<TWinControl*>(AControl); w && w->parentDoubleBuffered_) {
      w->SetDoubleBuffered(doubleBuffered_);
      // SetDoubleBuffered counts as a choice by the program and turns this off, so it is turned on
      // again.
      w->parentDoubleBuffered_ = true;
    }
    AControl->UpdateAnchorRules();
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
      // Makes and shows the child's window if this control and its parents are showing.
      if (handle_) w->UpdateControlState();
    } else if (handle_) {
      AControl->Invalidate();
    }
    AlignControl(AControl);
  }
  if (TCustomForm* f = Controls::GetParentForm(this))
    f->Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (TCustomForm* f = Controls::GetParentForm(this)) {
    // The form hears of it while the child is still in place, so it can find it and move the focus
    // elsewhere.
    f->Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    f->ControlRemoved(AControl);
  }
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // The window goes before the child leaves the list, while its parent's window is still there
    // to hold it.
    w->DestroyHandle();
    winControls_.erase(std::remove(winControls_.begin(), winControls_.end(), w), winControls_.end());
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), w), tabList_.end());
  } else {
    if (handle_) AControl->InvalidateControl(AControl->visible_, false);
    controls_.erase(std::remove(controls_.begin(), controls_.end(), AControl), controls_.end());
  }
  if (g_mouse == AControl) g_mouse = nullptr;
  AControl->parent_ = nullptr;
  if (!ComponentState().Contains(csDestroying)) {
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    Realign();
  }
}

void TWinControl::ReadState(TReader* Reader) {
  // Holds the layout back until the children have been read as well; it is then done once, if
  // something asked for it in between.
  DisableAlign();
  try {
    TControl::ReadState(Reader);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

void TWinControl::ReadEnded() {
  UpdateControlState();
}

void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Only children that belong to Root are its to save; one owned by some other component is left
    // to that owner.
    if (c->Owner() == Root) Proc(c);
  }
}

void TWinControl::SetChildOrder(TComponent* Child, Integer Order) {
  auto* control = dynamic_cast<TControl*>(Child);
  if (!control || control->Parent() != this) return;
  const auto move = [](auto& list, auto* item, Integer at) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    at = std::max<Integer>(0, std::min<Integer>(at, static_cast<Integer>(list.size())));
    list.insert(list.begin() + at, item);
  };
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    // Order counts over both kinds of children, windowless first. With two of those, an Order of 3
    // is place 1 among the windowed ones; the clamp above catches values out of range.
    move(winControls_, w, Order - static_cast<Integer>(controls_.size()));
    // The window goes just below the one after it in the list (the last is on top).
    if (w->handle_) {
      const auto it = std::find(winControls_.begin(), winControls_.end(), w);
      HWND after = HWND_TOP;
      if (it + 1 != winControls_.end() && (*(it + 1))->handle_) after = (*(it + 1))->handle_;
      SetWindowPos(w->handle_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  } else {
    move(controls_, control, Order);
    control->Invalidate();
  }
}

void TWinControl::Broadcast(TMessage& Message) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    Controls(i)->WindowProc(Message);
    // The first child that answers with something other than 0 has dealt with the message, and the
    // rest do not see it.
    if (Message.Result != 0) return;
  }
}

// Unlike Broadcast this reaches the children whatever they answer.
void TWinControl::NotifyControls(UINT Msg) {
  TMessage m{Msg, 0, 0, 0};
  for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->WindowProc(m);
}

void TWinControl::ChangeScale(Integer M, Integer D) {
  if (M == D || D == 0) return;
  // Stops each scaled child from setting off a layout of its siblings when just some of them have
  // their new size.
  DisableAlign();
  try {
    for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(M, D);
    TControl::ChangeScale(M, D);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

void TWinControl::ScaleBy(Integer M, Integer D) {
  Integer l = left_, t = top_;
  ChangeScale(M, D);
  // Scaling moves the control as well; putting the old corner back leaves only the change in size.
  SetBounds(l, t, width_, height_);
}

void TWinControl::DisableAlign() {
  // Calls can nest; EnableAlign does the layout when the last one is closed.
  ++alignLevel_;
}

void TWinControl::EnableAlign() {
  if (--alignLevel_ <= 0) {
    alignLevel_ = 0;
    if (controlState_.Contains(csAlignmentNeeded)) Realign();
  }
}

void TWinControl::Realign() {
  AlignControl(nullptr);
}

void TWinControl::ScrollBy(Integer DeltaX, Integer DeltaY) {
  if (!DeltaX && !DeltaY) return;
  bool isVisible = handle_ && IsWindowVisible(handle_);
  // Windows of the children that show move with the contents; their bounds
  // follow through WM_WINDOWPOSCHANGED.
  if (isVisible) ScrollWindow(handle_, DeltaX, DeltaY, nullptr, nullptr);
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    auto* w = dynamic_cast<TWinControl*>(c);
    if (!w || !w->handle_) {
      // No window to move, so the fields are moved; what shows of the control went along with
      // ScrollWindow.
      c->left_ += DeltaX;
      c->top_ += DeltaY;
    } else if (!isVisible) {
      SetWindowPos(w->handle_, nullptr, w->left_ + DeltaX, w->top_ + DeltaY, w->width_, w->height_,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The anchors' starting point is moved by the same amount, or the Realign below would bring
    // anchored controls back to where they were before the scroll.
    c->anchorBounds_.Left += DeltaX;
    c->anchorBounds_.Right += DeltaX;
    c->anchorBounds_.Top += DeltaY;
    c->anchorBounds_.Bottom += DeltaY;
  }
  Realign();
}

void TWinControl::FlipChildren(bool AllLevels) {
  if (ControlCount() == 0) return;
  DisableAlign();
  // Taken once, before things move. With a width of 200, a child at Left 10 that is 50 wide goes
  // to 200 - 50 - 10 = 140, as far from the right edge as it was from the left.
  const Integer w = ClientWidth();
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Align() == alLeft)
      c->SetAlign(alRight);
    else if (c->Align() == alRight)
      c->SetAlign(alLeft);
    c->SetLeft(w - c->Width() - c->Left());
  }
  if (AllLevels)
    for (Integer i = 0; i < ControlCount(); ++i)
      if (auto* wc = dynamic_cast<TWinControl*>(Controls(i))) wc->FlipChildren(true);
  EnableAlign();
}

void TWinControl::RequestAlign() {
  TControl::RequestAlign();
}

void TWinControl::AlignControl(TControl* AControl) {
  // Layout that cannot happen now is noted, so that EnableAlign knows to make up for it. aligning_
  // covers the calls that come from AlignControls placing the children.
  if (alignLevel_ > 0 || aligning_ || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying)) {
    controlState_.Include(csAlignmentNeeded);
    return;
  }
  controlState_.Exclude(csAlignmentNeeded);
  TRect r = ClientRect();
  AdjustClientRect(r);
  AlignControls(AControl, r);
}

void TWinControl::AdjustClientRect(TRect&) {
  // BorderWidth is a non-client border (WM_NCCALCSIZE): the client rectangle
  // already lies inside it.
}

// Lays out the aligned children, each taking its strip off R, then the anchored ones. In a client
// area of 200 by 100, an alTop child 20 high gets the full width; an alLeft one 50 wide then gets
// (0, 20) with height 80, and alClient is left with (50, 20), 150 by 80.
void TWinControl::AlignControls(TControl*, TRect& R) {
  aligning_ = true;
  try {
    std::vector<TControl*> all;
    for (TControl* c : controls_) all.push_back(c);
    for (TWinControl* c : winControls_) all.push_back(c);
    const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign a : order) {
      std::vector<TControl*> list;
      for (TControl* c : all)
        if (c->align_ == a && c->visible_) list.push_back(c);
      // Those nearest to their edge come first, so children keep the order in which they stand on
      // the form. The sort is stable, so of two at the same place the one earlier in the list
      // wins.
      std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
        switch (a) {
          case alTop:
            return x->top_ < y->top_;
          case alBottom:
            return x->top_ + x->height_ > y->top_ + y->height_;
          case alLeft:
            return x->left_ < y->left_;
          case alRight:
            return x->left_ + x->width_ > y->left_ + y->width_;
          default:
            return false;
        }
      });
      for (TControl* c : list) {
        switch (a) {
          case alTop:
            c->SetBounds(R.Left, R.Top, R.Width(), c->height_);
            R.Top += c->height_;
            break;
          case alBottom:
            c->SetBounds(R.Left, R.Bottom - c->height_, R.Width(), c->height_);
            R.Bottom -= c->height_;
            break;
          case alLeft:
            c->SetBounds(R.Left, R.Top, c->width_, R.Height());
            R.Left += c->width_;
            break;
          case alRight:
            c->SetBounds(R.Right - c->width_, R.Top, c->width_, R.Height());
            R.Right -= c->width_;
            break;
          case alClient:
            c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
            break;
          default:
            break;
        }
      }
    }
    // Anchors: keep the distance to the right and bottom edges.
    TRect pc = ClientRect();
    for (TControl* c : all) {
      // Children without a recorded starting point have nothing to measure from.
      if (c->align_ != alNone || !c->anchorValid_) continue;
      if (c->anchors_ == TAnchors{akLeft, akTop}) continue;
      // Measured against the size recorded with the child's bounds and not against the last one.
      // Grown from 200 to 260, dx is 60: a child held left and right gets 60 wider, one held right
      // only moves by 60, and one held on neither side moves by 30.
      Integer dx = pc.Width() - c->anchorParentSize_.cx, dy = pc.Height() - c->anchorParentSize_.cy;
      TRect b = c->anchorBounds_;
      Integer l = b.Left, t = b.Top, w = b.Width(), h = b.Height();
      if (c->anchors_.Contains(akRight)) {
        if (c->anchors_.Contains(akLeft))
          w += dx;
        else
          l += dx;
      } else if (!c->anchors_.Contains(akLeft)) {
        l += dx / 2;
      }
      if (c->anchors_.Contains(akBottom)) {
        if (c->anchors_.Contains(akTop))
          h += dy;
        else
          t += dy;
      } else if (!c->anchors_.Contains(akTop)) {
        t += dy / 2;
      }
      c->SetBounds(l, t, std::max(0, w), std::max(0, h));
    }
  } catch (...) {
    aligning_ = false;
    throw;
  }
  aligning_ = false;
}

void TWinControl::SetTabStop(bool v) {
  if (tabStop_ == v) return;
  tabStop_ = v;
  if (handle_) {
    LONG_PTR s = GetWindowLongPtrA(handle_, GWL_STYLE);
    SetWindowLongPtrA(handle_, GWL_STYLE, v ? (s | WS_TABSTOP) : (s & ~static_cast<LONG_PTR>(WS_TABSTOP)));
  }
}

Integer TWinControl::TabOrder() const {
  if (!parent_) return -1;
  auto& l = parent_->tabList_;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : static_cast<Integer>(it - l.begin());
}

void TWinControl::SetTabOrder(Integer v) {
  if (!parent_) return;
  auto& l = parent_->tabList_;
  auto it = std::find(l.begin(), l.end(), this);
  if (it == l.end()) return;
  l.erase(it);
  // The list is one shorter here. Of four controls three are left, so an order of 10 becomes 3,
  // the last place.
  v = std::clamp<Integer>(v, 0, static_cast<Integer>(l.size()));
  l.insert(l.begin() + v, this);
}

bool TWinControl::CanFocus() {
  TCustomForm* form = Controls::GetParentForm(this);
  if (!form) return visible_ && enabled_;
  TControl* c = this;
  // A control can take the focus if nothing between it and the form is hidden or disabled, and the
  // form is neither.
  while (c && c != form) {
    if (!c->visible_ || !c->enabled_) return false;
    c = c->parent_;
  }
  return form->Visible() && form->Enabled();
}

bool TWinControl::Focused() const {
  return handle_ && GetFocus() == handle_;
}

void TWinControl::SetFocus() {
  if (TCustomForm* form = Controls::GetParentForm(this)) {
    // On a form, the form has to do it, since it keeps track of the active control. Without one
    // the window is focused directly.
    form->FocusControl(this);
  } else if (parentWindow_ || !parent_) {
    ::SetFocus(Handle());
  }
}

// A container is followed by its own children before its next sibling comes, the way Tab walks
// through a form.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* c : tabList_) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  auto n = static_cast<Integer>(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  // If CurControl is not in the list, the start is chosen so that the first step lands on the
  // right end: forward from n - 1 to 0, backward from 0 to n - 1.
  Integer start = found == list.end() ? (GoForward ? n - 1 : 0) : static_cast<Integer>(found - list.begin());
  Integer i = start;
  do {
    if (GoForward) {
      if (++i == n) i = 0;
    } else {
      if (i == 0) i = n;
      --i;
    }
    TWinControl* c = list[static_cast<size_t>(i)];
    // The control we came from is passed over, so null is returned if no other will do. The loop
    // ends after one full round.
    if (c != CurControl && c->CanFocus() && (!CheckTabStop || c->tabStop_) &&
        (!CheckParent || c->parent_ == this))
      return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // The last argument ties the two modes together: by tab stops the search goes through all
  // levels, without them it stays among the direct children.
  if (TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) c->SetFocus();
}

void TWinControl::SetBorderWidth(Integer v) {
  if (borderWidth_ == v) return;
  borderWidth_ = v;
  // The border is part of the frame: the window recalculates its client.
  if (handle_)
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Realign();
  Invalidate();
}

void TWinControl::PaintBorderWidth() {
  if (!handle_ || borderWidth_ <= 0) return;
  RECT wr{}, cr{};
  GetWindowRect(handle_, &wr);
  ::GetClientRect(handle_, &cr);
  POINT o{0, 0};
  ::ClientToScreen(handle_, &o);
  // The client in window coordinates and the border band around it.
  const RECT client{o.x - wr.left, o.y - wr.top, o.x - wr.left + cr.right, o.y - wr.top + cr.bottom};
  const RECT band{client.left - borderWidth_, client.top - borderWidth_, client.right + borderWidth_,
                  client.bottom + borderWidth_};
  HDC dc = GetWindowDC(handle_);
  if (!dc) return;
  const int saved = SaveDC(dc);
  // Leaves just the band to be filled, so the client area is not touched.
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  FillRect(dc, &band, brush_->Handle());
  RestoreDC(dc, saved);
  ReleaseDC(handle_, dc);
}

void TWinControl::UpdateShowing() {
  // The parent sets its own showing flag only after its children: whether
  // the ancestors show is decided by UpdateControlState, not here.
  bool show = visible_ && (parent_ || CanShowWithoutParent()) && !controlState_.Contains(csReadingState);
  if (show) {
    if (!handle_) CreateHandle();
    // The children's windows are made before this one is shown, so it appears complete.
    for (size_t i = 0; i < winControls_.size(); ++i) winControls_[i]->UpdateShowing();
  }
  if (handle_ && showing_ != show) {
    showing_ = show;
    try {
      Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
      // The change did not happen, so the flag goes back and a later call tries again.
      showing_ = !show;
      throw;
    }
    if (!show)
      for (size_t i = 0; i < winControls_.size(); ++i) winControls_[i]->UpdateShowing();
  }
}

void TWinControl::UpdateControlState() {
  TWinControl* c = this;
  while (c->parent_) {
    c = c->parent_;
    // Some parent is not showing, so there is nothing to do yet: when it does show, UpdateShowing
    // goes down through its children and comes to this one.
    if (!c->showing_) return;
  }
  if (c->CanShowWithoutParent()) UpdateShowing();
}

bool TWinControl::NeedsCustomPaint() const {
  return false;
}

void TWinControl::PaintWindow(HDC DC) {
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  DefaultHandler(m);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto it = controls_.begin();
  if (First) {
    it = std::find(controls_.begin(), controls_.end(), First);
    if (it == controls_.end()) it = controls_.begin();
  }
  // Copy: painting code may reorder children.
  std::vector<TControl*> list(it, controls_.end());
  for (TControl* c : list) {
    if (!c->visible_) continue;
    RECT r{c->left_, c->top_, c->left_ + c->width_, c->top_ + c->height_};
    // A child outside the area to be painted is left out.
    if (!RectVisible(DC, &r)) continue;
    // Each child paints with its own corner as the origin and cannot draw past its bounds.
    // Restoring also undoes pens, fonts and modes it selected, so the next one starts clean.
    int saved = SaveDC(DC);
    Controls::MoveWindowOrg(DC, c->left_, c->top_);
    IntersectClipRect(DC, 0, 0, c->width_, c->height_);
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
  }
}

void TWinControl::PaintCopy(HDC DC) {
  HWND h = Handle();
  // The frame first (borders and client edge), then the client area at its
  // place in the window.
  RECT wr, cr;
  GetWindowRect(h, &wr);
  ::GetClientRect(h, &cr);
  POINT co{0, 0};
  ::ClientToScreen(h, &co);
  Integer dx = co.x - wr.left, dy = co.y - wr.top;
  if (dx || dy) {
    LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE), st = GetWindowLongPtrA(h, GWL_STYLE);
    RECT fr{0, 0, wr.right - wr.left, wr.bottom - wr.top};
    if (ex & WS_EX_CLIENTEDGE) DrawEdge(DC, &fr, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (st & WS_BORDER) FrameRect(DC, &fr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Controls::MoveWindowOrg(DC, dx, dy);
    IntersectClipRect(DC, 0, 0, cr.right, cr.bottom);
  }
  // The same DC in both parameters marks an erase that is meant for this DC; WMEraseBkgnd would
  // otherwise skip it in a double-buffered control.
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  // Copy: painting code may reorder children.
  std::vector<TWinControl*> list = winControls_;
  for (TWinControl* c : list)
    if (c->visible_) c->PaintTo(DC, c->left_, c->top_);
}

void TWinControl::SetDoubleBuffered(bool v) {
  parentDoubleBuffered_ = false;
  // The choice is now the control's own. Children that still follow are given the value and set to
  // follow again, since this same method turns that off.
  if (doubleBuffered_ == v) return;
  doubleBuffered_ = v;
  Invalidate();
  for (TWinControl* c : winControls_)
    if (c->parentDoubleBuffered_) {
      c->SetDoubleBuffered(v);
      c->parentDoubleBuffered_ = true;
    }
}

void TWinControl::SetParentDoubleBuffered(bool v) {
  if (parentDoubleBuffered_ == v) return;
  if (v && parent_) SetDoubleBuffered(parent_->doubleBuffered_);
  // Set last, because SetDoubleBuffered clears it.
  parentDoubleBuffered_ = v;
}

void TWinControl::PaintHandler(TMessage& M) {
  auto dc = reinterpret_cast<HDC>(M.WParam);
  PAINTSTRUCT ps{};
  // A DC in wParam means painting into somebody else's, a memory bitmap or a copy; it must then be
  // neither begun nor ended here. Without one, BeginPaint supplies it and also marks the window as
  // painted.
  if (!dc) dc = BeginPaint(handle_, &ps);
  try {
    int saved = SaveDC(dc);
    // Between saving and restoring, so that clipping or an origin changed by Paint does not carry
    // over to the windowless children.
    PaintWindow(dc);
    RestoreDC(dc, saved);
    PaintControls(dc, nullptr);
  } catch (...) {
    if (!M.WParam) EndPaint(handle_, &ps);
    throw;
  }
  if (!M.WParam) EndPaint(handle_, &ps);
}

void TWinControl::WMPaint(TMessage& M) {
  if (doubleBuffered_ && !M.WParam && handle_) {
    // Into a memory bitmap, background included, then one blit.
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(handle_, &ps);
    RECT cr;
    ::GetClientRect(handle_, &cr);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER),
                    std::max<LONG>(cr.right, 1),
                    -std::max<LONG>(cr.bottom, 1),
                    1,
                    32,
                    BI_RGB,
                    0,
                    0,
                    0,
                    0,
                    0};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = bmp ? SelectObject(mem, bmp) : nullptr;
    if (bmp && mem) {
      try {
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), reinterpret_cast<LPARAM>(mem));
        TMessage p{WM_PAINT, reinterpret_cast<WPARAM>(mem), 0, 0};
        // The same method once more, now with a DC in wParam: that passes this branch by and
        // paints the ordinary way into the bitmap.
        WMPaint(p);
      } catch (...) {
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bmp);
        EndPaint(handle_, &ps);
        throw;
      }
      BitBlt(dc, 0, 0, cr.right, cr.bottom, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
    }
    if (mem) DeleteDC(mem);
    if (bmp) DeleteObject(bmp);
    EndPaint(handle_, &ps);
    return;
  }
  if (NeedsCustomPaint()) {
    PaintHandler(M);
    return;
  }
  DefaultHandler(M);
  if (controls_.empty() || !handle_) return;
  if (M.WParam) {
    PaintControls(reinterpret_cast<HDC>(M.WParam), nullptr);
  } else {
    // The default procedure has already finished its own paint cycle, so the windowless children
    // are drawn over the result with a fresh DC.
    HDC dc = GetDC(handle_);
    PaintControls(dc, nullptr);
    ReleaseDC(handle_, dc);
  }
}

void TWinControl::WMEraseBkgnd(TMessage& M) {
  if (doubleBuffered_ && M.WParam != static_cast<WPARAM>(M.LParam) && !controlState_.Contains(csPaintCopy)) {
    // Erased into the memory bitmap with the paint (wParam == lParam).
    M.Result = 1;
    return;
  }
  if (!NeedsCustomPaint()) {
    DefaultHandler(M);
    return;
  }
  auto dc = reinterpret_cast<HDC>(M.WParam);
  RECT r;
  ::GetClientRect(handle_, &r);
  ::FillRect(dc, &r, brush_->Handle());
  M.Result = 1;
}

namespace {
// Hands a notification from the parent to the child's object as CN_x.
bool ReflectToChild(TWinControl* self, HWND child, TMessage& M) {
  TWinControl* c = Controls::FindControl(child);
  // A window that names itself as the sender is left to the default handling, or the message would
  // be reflected back to where it came from.
  if (!c || c == self) return false;
  M.Result = c->Perform(CN_BASE + M.Msg, M.WParam, M.LParam);
  return true;
}
}  // namespace

void TWinControl::WMCommand(TMessage& M) {
  if (!ReflectToChild(this, reinterpret_cast<HWND>(M.LParam), M)) DefaultHandler(M);
}
void TWinControl::WMNotify(TMessage& M) {
  const auto* h = reinterpret_cast<const NMHDR*>(M.LParam);
  if (!h || !ReflectToChild(this, h->hwndFrom, M)) DefaultHandler(M);
}
void TWinControl::WMDrawItem(TMessage& M) {
  const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam);
  // For a menu item hwndItem is a menu and not a window, so it must not be looked up.
  if (!d || d->CtlType == ODT_MENU || !ReflectToChild(this, d->hwndItem, M)) DefaultHandler(M);
}
void TWinControl::WMMeasureItem(TMessage& M) {
  const auto* mi = reinterpret_cast<const MEASUREITEMSTRUCT*>(M.LParam);
  if (mi && mi->CtlType != ODT_MENU) {
    // This record has no window handle, only the control's ID, and may come while the child's
    // window is still being made. The IDs are those given out by CreateWindowHandle.
    for (TWinControl* c : winControls_)
      if (c->childId_ == mi->CtlID) {
        M.Result = c->Perform(CN_MEASUREITEM, M.WParam, M.LParam);
        return;
      }
  }
  DefaultHandler(M);
}
void TWinControl::WMDeleteItem(TMessage& M) {
  const auto* d = reinterpret_cast<const DELETEITEMSTRUCT*>(M.LParam);
  if (!d || !ReflectToChild(this, d->hwndItem, M)) DefaultHandler(M);
}
void TWinControl::WMCompareItem(TMessage& M) {
  const auto* d = reinterpret_cast<const COMPAREITEMSTRUCT*>(M.LParam);
  if (!d || !ReflectToChild(this, d->hwndItem, M)) DefaultHandler(M);
}
void TWinControl::WMHScroll(TMessage& M) {
  // lParam is null for the window's own scroll bar, which is not a child and stays with this
  // control.
  if (!M.LParam || !ReflectToChild(this, reinterpret_cast<HWND>(M.LParam), M)) DefaultHandler(M);
}
void TWinControl::WMVScroll(TMessage& M) {
  if (!M.LParam || !ReflectToChild(this, reinterpret_cast<HWND>(M.LParam), M)) DefaultHandler(M);
}

void TWinControl::WMWindowPosChanged(TMessage& M) {
  DefaultHandler(M);
  if (!handle_) return;
  RECT r;
  GetWindowRect(handle_, &r);
  HWND p = GetParent(handle_);
  if (p && (GetWindowLongPtrA(handle_, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(nullptr, p, reinterpret_cast<POINT*>(&r), 2);
  // A minimized window has the place of its icon; the bounds stay those it will be restored to.
  if (IsIconic(handle_)) return;
  // Compared before the fields are overwritten in the next step. A plain move needs no new layout
  // and fires no OnResize.
  bool sized = (r.right - r.left) != width_ || (r.bottom - r.top) != height_;
  UpdateBoundsRect({r.left, r.top, r.right, r.bottom});
  if (sized) {
    Realign();
    if (!ComponentState().Contains(csLoading)) Resize();
  }
}
void TWinControl::WMSize(TMessage& M) {
  DefaultHandler(M);
}
void TWinControl::WMMove(TMessage& M) {
  DefaultHandler(M);
}

void TWinControl::WMSetFocus(TMessage& M) {
  if (TCustomForm* form = Controls::GetParentForm(this)) {
    // The form may refuse the focus, and then the control does not get to see the message.
    if (!form->SetFocusedControl(this)) return;
  }
  DefaultHandler(M);
}
void TWinControl::WMKillFocus(TMessage& M) {
  DefaultHandler(M);
}

void TWinControl::WMSetCursor(TMessage& M) {
  if (reinterpret_cast<HWND>(M.WParam) == handle_ && LOWORD(M.LParam) == HTCLIENT) {
    // A cursor set for the whole program comes first, then that of the windowless child under the
    // mouse, then the control's own. If what is left is crDefault, the system chooses.
    TCursor cur = g_screenCursor ? g_screenCursor() : crDefault;
    if (cur == crDefault) {
      POINT sp;
      GetCursorPos(&sp);
      ::ScreenToClient(handle_, &sp);
      TControl* c = ControlAtPos({sp.x, sp.y}, false, false);
      cur = (c && !c->IsWindowed() && c->cursor_ != crDefault) ? c->cursor_ : cursor_;
    }
    if (cur != crDefault) {
      ::SetCursor(Controls::CursorHandle(cur));
      M.Result = 1;
      return;
    }
  }
  DefaultHandler(M);
}

// True means the key has been used up. A form with KeyPreview sees it first. A handler can set the
// key to 0 to swallow it or to another code to replace it, which is written back for the default
// procedure. The two methods below work the same way.
bool TWinControl::DoKeyDown(TMessage& M) {
  TCustomForm* form = Controls::GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyDown(M)) return true;
  auto key = static_cast<Word>(M.WParam);
  KeyDown(key, KeyDataToShiftState(M.LParam));
  if (key == 0) return true;
  M.WParam = key;
  return false;
}

bool TWinControl::DoKeyPress(TMessage& M) {
  TCustomForm* form = Controls::GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyPress(M)) return true;
  char ch = static_cast<char>(M.WParam);
  KeyPress(ch);
  if (ch == 0) return true;
  M.WParam = static_cast<unsigned char>(ch);
  return false;
}

bool TWinControl::DoKeyUp(TMessage& M) {
  TCustomForm* form = Controls::GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyUp(M)) return true;
  auto key = static_cast<Word>(M.WParam);
  KeyUp(key, KeyDataToShiftState(M.LParam));
  if (key == 0) return true;
  M.WParam = key;
  return false;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::WMKeyDown(TMessage& M) {
  if (!DoKeyDown(M)) DefaultHandler(M);
}
void TWinControl::WMSysKeyDown(TMessage& M) {
  if (!DoKeyDown(M)) DefaultHandler(M);
}
void TWinControl::WMKeyUp(TMessage& M) {
  if (!DoKeyUp(M)) DefaultHandler(M);
}
void TWinControl::WMChar(TMessage& M) {
  if (!DoKeyPress(M)) DefaultHandler(M);
}
void TWinControl::WMSysChar(TMessage& M) {
  DefaultHandler(M);
}
void TWinControl::WMGetDlgCode(TMessage& M) {
  DefaultHandler(M);
}

// Decides before normal handling whether a key is for the form, such as Tab or Escape. A Result of
// 1 says it was used up, 0 that it should go on to the control.
void TWinControl::CNKeyDown(TMessage& M) {
  M.Result = 1;
  auto key = static_cast<Word>(M.WParam);
  UINT mask = 0;
  switch (key) {
    case VK_TAB:
      mask = DLGC_WANTTAB;
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      mask = DLGC_WANTARROWS;
      break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL:
      mask = DLGC_WANTALLKEYS;
      break;
    default:
      break;
  }
  // The control gets the first say, by CM_WANTSPECIALKEY or by the flags it reports. An edit field
  // that does not ask for DLGC_WANTTAB leaves Tab to the form, which moves the focus.
  if (mask && Perform(CM_WANTSPECIALKEY, key, 0) == 0 && (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
    TCustomForm* form = Controls::GetParentForm(this);
    if (form && form->Perform(CM_DIALOGKEY, key, M.LParam) != 0) return;
  }
  M.Result = 0;
}
void TWinControl::CNKeyUp(TMessage& M) {
  M.Result = 0;
}
void TWinControl::CNChar(TMessage& M) {
  M.Result = 1;
  // A control that takes typed characters keeps them; for others, such as buttons, the form looks
  // for one whose shortcut letter it is.
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    TCustomForm* form = Controls::GetParentForm(this);
    if (form && form->Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0) return;
  }
  M.Result = 0;
}
void TWinControl::CNSysKeyDown(TMessage& M) {
  M.Result = 0;
}
void TWinControl::CNSysChar(TMessage& M) {
  M.Result = 1;
  TCustomForm* form = Controls::GetParentForm(this);
  // Alt+Space is left alone, since the system opens the window menu with it.
  if (M.WParam != VK_SPACE && form && form->Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0) return;
  M.Result = 0;
}

void TWinControl::WMContextMenu(TMessage& M) {
  if (popupMenu_ && popupMenu_->AutoPopup()) {
    TPoint p = PointOf(M.LParam);
    // The point (-1, -1) means the menu was asked for from the keyboard. There is no mouse
    // position then, so the menu opens at the control's corner.
    if (p.X == -1 && p.Y == -1) p = ClientToScreen({0, 0});
    popupMenu_->SetPopupComponent(this);
    popupMenu_->Popup(p.X, p.Y);
    M.Result = 1;
    return;
  }
  DefaultHandler(M);
}

void TWinControl::WMMouseWheel(TMessage& M) {
  // The key flags become shift-state bits; the wheel delta stays in the
  // high word.
  auto keys = static_cast<UINT>(M.WParam & 0xFFFF);
  auto shift = static_cast<WPARAM>(KeysToShiftState(keys).Bits() & 0xFFFF);
  TMessage w{CM_MOUSEWHEEL, (M.WParam & ~static_cast<WPARAM>(0xFFFF)) | shift, M.LParam, 0};
  // Sent to WindowProc as the library's own message, so descendants and replaced procedures can
  // take part. The default procedure gets the original only if nobody handled it.
  WindowProc(w);
  if (w.Result == 0) DefaultHandler(M);
  M.Result = w.Result;
}

void TWinControl::CMMouseWheel(TMessage& M) {
  TCMMouseWheel w(M);
  M.Result = 0;
  if (DoMouseWheel(w.ShiftState(), w.WheelDelta(), w.Pos()))
    M.Result = 1;
  else if (parent_)
    M.Result = parent_->Perform(CM_MOUSEWHEEL, M.WParam, M.LParam);
}

void TWinControl::WMMouseLeave(TMessage& M) {
  if (g_mouseTracked == handle_) g_mouseTracked = nullptr;
  // Onto another window of ours in the same top-level window (a child, the
  // parent): its mouse move takes over; the mouse has not left our windows.
  POINT sp;
  GetCursorPos(&sp);
  HWND over = WindowFromPoint(sp);
  bool ontoOurs = over && handle_ && over != handle_ && IsWindowEnabled(over) &&
                  Controls::FindVCLWindow(over) &&
                  GetAncestor(over, GA_ROOT) == GetAncestor(handle_, GA_ROOT);
  if (!ontoOurs && (g_mouse == this || (g_mouse && g_mouse->parent_ == this && !g_mouse->IsWindowed()))) {
    Controls::SetMouseControl(nullptr);
  }
  DefaultHandler(M);
}

void TWinControl::WMNCDestroy(TMessage& M) {
  // Runs first because it needs handle_, which is cleared below.
  DefaultHandler(M);
  if (g_mouseTracked == handle_) g_mouseTracked = nullptr;
  // The record lives on until Enter returns, but no longer leads to this object. A window made
  // later for the same control gets a record of its own.
  if (handle_)
    if (TWindowRecord* r = FindRecord(handle_); r && r->Control == this) r->Control = nullptr;
  handle_ = nullptr;
  showing_ = false;
}

void TWinControl::CMShowingChanged(TMessage&) {
  if (!handle_) return;
  // This is where a window is really shown or hidden; the flags leave size, place, order and
  // activation alone.
  SetWindowPos(
      handle_, nullptr, 0, 0, 0, 0,
      SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (showing_ ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage&) {
  if (!visible_ && parent_) {
    // A hidden control cannot keep the focus, so the form is told to let go of it, just as when
    // the control is removed.
    if (TCustomForm* f = Controls::GetParentForm(this)) f->ControlRemoved(this);
  }
  UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage&) {
  if (!enabled_ && parent_) {
    if (TCustomForm* f = Controls::GetParentForm(this))
      if (f->FocusedControl() == this) f->ControlRemoved(this);
  }
  if (handle_) EnableWindow(handle_, enabled_);
}

void TWinControl::CMColorChanged(TMessage& M) {
  // The brush erases the background, so it has to have the new colour before the repaint asked for
  // by the inherited handler. The children that follow this colour are told last.
  brush_->SetColor(color_);
  MX_INHERITED(M);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::FontChanged(TObject* Sender) {
  TControl::FontChanged(Sender);
}

void TWinControl::CMFontChanged(TMessage& M) {
  // The system's own controls draw with the font they were last sent, so a new one has to be
  // passed to the window.
  if (handle_) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle()), 0);
  MX_INHERITED(M);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMDialogKey(TMessage& M) {
  // Offered to one child after the other until one takes it; containers pass it on in the same
  // way, so it reaches the whole form.
  Broadcast(M);
}
void TWinControl::CMDialogChar(TMessage& M) {
  Broadcast(M);
}
void TWinControl::CMEnter(TMessage&) {
  DoEnter();
}
void TWinControl::CMExit(TMessage&) {
  DoExit();
}
void TWinControl::CMFocusChanged(TMessage& M) {
  Broadcast(M);
}
void TWinControl::SetCtl3D(bool v) {
  if (ctl3D_ == v) {
    parentCtl3D_ = false;
    return;
  }
  ctl3D_ = v;
  parentCtl3D_ = false;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool v) {
  if (parentCtl3D_ == v) return;
  parentCtl3D_ = v;
  if (parent_ && !controlState_.Contains(csReadingState)) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TWinControl::CMCtl3DChanged(TMessage&) {
  NotifyControls(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMParentCtl3DChanged(TMessage& M) {
  if (!parentCtl3D_ || (!parent_ && !M.WParam)) return;
  bool v = M.WParam ? M.LParam != 0 : parent_->Ctl3D();
  SetCtl3D(v);
  // SetCtl3D counts as a choice of the program and has just turned this off.
  parentCtl3D_ = true;
}

void TWinControl::CMBiDiModeChanged(TMessage& M) {
  MX_INHERITED(M);
  // The window's reading order and scroll bar side are styles of its own.
  if (Controls::SysLocaleMiddleEast() && M.WParam == 0) RecreateWnd();
  NotifyControls(CM_PARENTBIDIMODECHANGED);
}

// Only top-level windows hear of system colours and settings; their
// controls hear of it from them.
void TWinControl::WMSysColorChange(TMessage& M) {
  DefaultHandler(M);
  Perform(CM_SYSCOLORCHANGE, 0, 0);
}

void TWinControl::WMWinIniChange(TMessage& M) {
  DefaultHandler(M);
  Perform(CM_WININICHANGE, M.WParam, M.LParam);
}

void TWinControl::CMSysColorChange(TMessage& M) {
  Broadcast(M);
}

void TWinControl::CMWinIniChange(TMessage& M) {
  Broadcast(M);
}

void TWinControl::CMRecreateWnd(TMessage&) {
  RecreateWnd();
}
void TWinControl::CMInvalidate(TMessage&) {
  Invalidate();
}

// ---------------------------------------------------------------------------
TControlCanvas::~TControlCanvas() {
  FreeHandle();
}

void TControlCanvas::SetControl(TControl* v) {
  if (control_ == v) return;
  // The DC belongs to the old control's window and has to go back before that control is
  // forgotten.
  FreeHandle();
  control_ = v;
}

void TControlCanvas::FreeHandle() {
  // Only a DC that CreateHandle got is released. One lent by a paint message is put in with
  // SetHandle alone and stays with its owner.
  if (ownDC_) {
    HDC dc = ownDC_;
    ownDC_ = nullptr;
    SetHandle(nullptr);
    ReleaseDC(ownWnd_, dc);
    ownWnd_ = nullptr;
  }
}

// Gets a DC for drawing outside a paint message. A windowless control borrows its parent's window:
// the origin is moved to its corner and drawing is clipped to its bounds. Without a control or a
// parent there is no DC, and the canvas stays without one.
void TControlCanvas::CreateHandle() {
  if (!control_) return;
  HWND wnd;
  TPoint off{0, 0};
  if (auto* w = dynamic_cast<TWinControl*>(control_)) {
    wnd = w->Handle();
  } else {
    if (!control_->Parent()) return;
    wnd = control_->Parent()->Handle();
    off = {control_->Left(), control_->Top()};
  }
  HDC dc = GetDC(wnd);
  if (!dc) return;
  if (off.X || off.Y) {
    SetWindowOrgEx(dc, -off.X, -off.Y, nullptr);
    IntersectClipRect(dc, 0, 0, control_->Width(), control_->Height());
  }
  ownDC_ = dc;
  ownWnd_ = wnd;
  SetHandle(dc);
}

// ---------------------------------------------------------------------------
TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), canvas_(new TControlCanvas) {
  canvas_->SetControl(this);
}

TGraphicControl::~TGraphicControl() {
  delete canvas_;
}

void TGraphicControl::WMPaint(TMessage& M) {
  if (!M.WParam) return;
  // Gives back a DC of the canvas's own first; putting the lent one over it would leave it
  // unreleased.
  canvas_->FreeHandle();
  canvas_->Lock();
  canvas_->SetHandle(reinterpret_cast<HDC>(M.WParam));
  try {
    Paint();
  } catch (...) {
    // The lent DC is valid during this message only, so the canvas must let go of it on the error
    // path as well.
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
    throw;
  }
  canvas_->SetHandle(nullptr);
  canvas_->Unlock();
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), canvas_(new TControlCanvas) {
  canvas_->SetControl(this);
}

TCustomControl::~TCustomControl() {
  delete canvas_;
  canvas_ = nullptr;
}

void TCustomControl::PaintWindow(HDC DC) {
  // The same steps as in TGraphicControl::WMPaint, here for the DC that PaintHandler obtained or
  // was given.
  canvas_->FreeHandle();
  canvas_->Lock();
  canvas_->SetHandle(DC);
  try {
    Paint();
  } catch (...) {
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
    throw;
  }
  canvas_->SetHandle(nullptr);
  canvas_->Unlock();
}

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  font_->SetColor(clInfoText);
  // Written to the fields, as there is no window or parent yet to be told. parentColor_ goes off
  // so that no parent's colour replaces this one, and the brush is set by hand because no message
  // does it.
  color_ = clInfoBk;
  parentColor_ = false;
  brush_->SetColor(clInfoBk);
  visible_ = false;
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Replaces the child styles from the base: a hint is a window of its own, on top of the others,
  // and so can reach beyond the form.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
}

TRect THintWindow::CalcHintRect(Integer MaxWidth, const AnsiString& AHint, void*) {
  // Only the width is a limit; with DT_CALCRECT the call draws nothing and puts the size the
  // wrapped text needs into r.
  RECT r{0, 0, MaxWidth, 0};
  canvas_->Font()->Assign(font_);
  DrawTextA(canvas_->Handle(), AHint.c_str(), -1, &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  canvas_->FreeHandle();
  // Text 100 wide gives a window 106 wide. Paint keeps 2 free on either side, which leaves 102 for
  // the text, so it wraps where it was measured to.
  return {0, 0, r.right + 6, r.bottom + 2};
}

void THintWindow::ActivateHint(TRect Rect, const AnsiString& AHint) {
  SetCaption(AHint);
  // Keep it on the monitor of its top-left corner, left and up as needed.
  if (Forms::Screen) {
    TRect m = Forms::Screen->MonitorFromPoint(Rect.TopLeft())->BoundsRect();
    Integer w = Rect.Width(), h = Rect.Height();
    // With the monitor ending at 1920, a hint from 1900 to 2000 is moved to start at 1820. The
    // left and top edges are checked last, so a hint larger than the monitor keeps its beginning
    // in view.
    if (Rect.Right > m.Right) Rect.Left = m.Right - w;
    if (Rect.Bottom > m.Bottom) Rect.Top = m.Bottom - h;
    if (Rect.Left < m.Left) Rect.Left = m.Left;
    if (Rect.Top < m.Top) Rect.Top = m.Top;
    Rect.Right = Rect.Left + w;
    Rect.Bottom = Rect.Top + h;
  }
  SetBoundsRect(Rect);
  // Shown without being activated, so the focus stays where the user is typing.
  SetWindowPos(Handle(), HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
               SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  SetVisible(true);
  Invalidate();
}

void THintWindow::ActivateHintData(TRect Rect, const AnsiString& AHint, void*) {
  ActivateHint(Rect, AHint);
}

// True for the messages that should take a hint away: presses, keys, the wheel and changes of
// activation. Mere mouse movement is not among them.
bool THintWindow::IsHintMsg(const MSG& Msg) {
  switch (Msg.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_CANCELMODE:
    case WM_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

void THintWindow::WMNCHitTest(TMessage& M) {
  // The mouse goes through to the window below, so the hint does not get between the pointer and
  // the control it belongs to.
  M.Result = HTTRANSPARENT;
}

void THintWindow::Paint() {
  RECT r{2, 2, width_ - 2, height_ - 2};
  canvas_->Font()->Assign(font_);
  // Keeps the text from being drawn on blocks of brush colour; the background is already erased.
  canvas_->Brush()->SetStyle(bsClear);
  AnsiString t = GetText();
  DrawTextA(canvas_->Handle(), t.c_str(), -1, &r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}
