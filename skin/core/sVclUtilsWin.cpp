/*
 * Carries skin commands to controls and windows as one private message, SM_ALPHACMD, and gathers
 * the painting, focus and layout helpers that skinned controls share. Broadcasts walk either the
 * control tree or the window tree, and an open TacRefreshRound remembers which windows already
 * took a refresh so that the two walks do not deliver it twice. The same round keeps a focus pass
 * open, during which FocusedWindow answers from one cached reading. Graphic children have no
 * window, so PaintControls draws them through an off-screen bitmap. Initialization has to run
 * before Ac_SetWindowTheme can be anything but null.
 */
#include "skin/core/sVclUtilsWin.h"

#include <algorithm>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsBGWin.h"

using namespace Sysutils;
using Graphics::ColorToRGB;
using Smessages::SM_ALPHACMD;

namespace Svclutils {

// Raised by CopyExForms and LockForms for an animated change, and lowered by UnLockForms or
// DropExForms. While it is set, SetParentUpdated for a control does nothing.
bool InAnimationProcess = false;
// Set while PaintControls runs; a nested call, for any owner, returns at once without painting.
bool acGraphPainting = false;
// Indexed by TAlignment, so the order left, right, centre has to match that enumeration.
UINT AlignToInt[3] = {DT_LEFT, DT_RIGHT, DT_CENTER};
HMODULE uxthemeLib = nullptr;
TSetWindowTheme Ac_SetWindowTheme = nullptr;

namespace {

// The code goes into the high word and leaves the low word free for an argument: code 18 becomes
// 0x120000, and SetBoolMsg adds 1 to it for true.
WPARAM CodeParam(Integer code) {
  return WPARAM(uint32_t(code) << 16);
}

bool Destroying(const TComponent* c) {
  return c->ComponentState().Contains(csDestroying);
}

}  // namespace

LRESULT SendAMessage(HWND handle, Integer code, LPARAM lParam) {
  return SendMessageA(handle, SM_ALPHACMD, CodeParam(code), lParam);
}

// A windowed control is reached through its handle, and one that is being destroyed or has no
// handle yet answers 0. A graphic control has no window, so the message goes straight to its
// Perform.
LRESULT SendAMessage(TControl* control, Integer code, LPARAM lParam) {
  if (!control) return 0;
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    if (Destroying(w) || !w->HandleAllocated()) return 0;
    return SendMessageA(w->Handle(), SM_ALPHACMD, CodeParam(code), lParam);
  }
  return control->Perform(SM_ALPHACMD, CodeParam(code), lParam);
}

void SetBoolMsg(HWND handle, Integer code, bool value) {
  SendMessageA(handle, SM_ALPHACMD, CodeParam(code) + (value ? 1 : 0), 0);
}

bool GetBoolMsg(HWND handle, Integer code) {
  return Smessages::WindowAnswerTrue(SendMessageA(handle, SM_ALPHACMD, CodeParam(code), 0));
}

bool GetBoolMsg(TWinControl* control, Integer code) {
  return Smessages::ControlAnswerTrue(SendAMessage(control, code));
}

// Reaches direct children only, in z-order. With a null handle the walk starts at the top-level
// windows, hence the WS_CHILD test.
void BroadCastMsg(HWND handle, TMessage& m) {
  for (HWND w = GetTopWindow(handle); w; w = GetWindow(w, GW_HWNDNEXT))
    if (GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD) SendMessageA(w, m.Msg, m.WParam, m.LParam);
}

// FocusedWindow reads the focus through this pointer, so another reader can be put in place of
// GetFocus.
TReadFocus ReadFocus = GetFocus;

namespace {

// Nesting depth of the focus passes. The cache is kept per thread because GetFocus answers only
// for the calling thread's message queue.
thread_local int focusPasses = 0;
// Kept apart from focusRead because null is a valid answer: no window of the thread has the focus.
thread_local bool focusKnown = false;
thread_local HWND focusRead = nullptr;

}  // namespace

TacFocusPass::TacFocusPass() {
  ++focusPasses;
}

// Only the outermost pass forgets the reading; inner ones go on sharing it.
TacFocusPass::~TacFocusPass() {
  if (--focusPasses == 0) focusKnown = false;
}

HWND FocusedWindow() {
  if (!focusPasses) return ReadFocus();
  if (!focusKnown) {
    focusRead = ReadFocus();
    focusKnown = true;
  }
  return focusRead;
}

// Drops the cached reading when a message may change the focus, so the next FocusedWindow call
// inside a pass reads it afresh. A pass is only correct if window procedures report these messages
// here.
void FocusMayMove(UINT msg) {
  switch (msg) {
    // The two ends of every move of the focus, and what takes it away
    // without one: activation, a window disabled, hidden or destroyed.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ACTIVATE:
    case WM_ENABLE:
    case WM_SHOWWINDOW:
    case WM_DESTROY:
    case WM_NCDESTROY:
      focusKnown = false;
      break;
    default:
      break;
  }
}

// The parameters that identify the refresh being delivered and the windows that already took it.
// The message number is not kept, as rounds open for SM_ALPHACMD alone.
struct TacRoundData {
  WPARAM WParam;
  LPARAM LParam;
  std::vector<HWND> Got;
};

namespace {

TacRoundData* openRound = nullptr;

bool InRound(const TMessage& m) {
  return openRound && m.Msg == SM_ALPHACMD && m.WParam == openRound->WParam && m.LParam == openRound->LParam;
}

}  // namespace

// Opens a round for a skin refresh only. When the same refresh is already in a round, the new
// object stays passive, so nested senders add to one list; a refresh with other parameters gets
// its own list and puts the outer one aside.
TacRefreshRound::TacRefreshRound(const TMessage& m) {
  if (m.Msg != SM_ALPHACMD || Smessages::AlphaCode(m.WParam) != Smessages::accSkinRefresh || InRound(m))
    return;
  outer_ = openRound;
  openRound = new TacRoundData{m.WParam, m.LParam, {}};
  owns_ = true;
  focus_.emplace();
}

// Puts the outer round back, so rounds must close in the reverse order of opening, as scoped
// objects do.
TacRefreshRound::~TacRefreshRound() {
  if (!owns_) return;
  delete openRound;
  openRound = outer_;
}

bool DeliveredInRound(HWND handle, const TMessage& m) {
  if (!InRound(m)) return false;
  const std::vector<HWND>& got = openRound->Got;
  return std::find(got.begin(), got.end(), handle) != got.end();
}

void NoteDelivery(HWND handle, const TMessage& m) {
  if (InRound(m)) openRound->Got.push_back(handle);
}

// Goes down the control tree until it meets skinned windows. Controls without a handle get the
// message by Perform, and skinned windows by SendMessage.
void AlphaBroadCast(TWinControl* control, TMessage& m) {
  if (!control) return;
  // Children may come and go while the message is delivered.
  for (Integer i = 0; i < control->ControlCount(); ++i) {
    TControl* child = control->Controls(i);
    if (Destroying(child)) return;
    auto* w = dynamic_cast<TWinControl*>(child);
    if (!w || !w->HandleAllocated()) {
      child->Perform(m.Msg, m.WParam, m.LParam);
    } else if (DeliveredInRound(w->Handle(), m)) {
      // Taken by another way this round; only skinned windows are noted,
      // and the broadcast does not go below those.
      continue;
    } else if (GetBoolMsg(w->Handle(), Smessages::accQuerySkinned)) {
      // Noted before sending, so that a broadcast started from within the handler already finds
      // this window served.
      NoteDelivery(w->Handle(), m);
      SendMessageA(w->Handle(), m.Msg, m.WParam, m.LParam);
    } else if (!(Acskincalls::Calls.CheckDevEx && Acskincalls::Calls.CheckDevEx(w))) {
      // An unskinned window is not sent the message itself; only its children are tried, unless
      // CheckDevEx claims the window.
      AlphaBroadCast(w, m);
    }
  }
}

namespace {
struct EnumData {
  HWND parent;
  std::vector<HWND> children;
};
// EnumChildWindows visits all descendants, so the parent test keeps the direct children only.
BOOL CALLBACK CollectChildren(HWND w, LPARAM data) {
  auto* d = reinterpret_cast<EnumData*>(data);
  if (GetParent(w) == d->parent) d->children.push_back(w);
  return TRUE;
}
}  // namespace

// Collects the children first and sends afterwards, so handlers that create or destroy windows do
// not disturb the enumeration.
void AlphaBroadCast(HWND handle, TMessage& m) {
  EnumData d{handle, {}};
  EnumChildWindows(handle, CollectChildren, reinterpret_cast<LPARAM>(&d));
  // Not noted here: an unskinned child takes it too, and a later broadcast
  // by control goes on below such a one.
  for (HWND w : d.children)
    if (!DeliveredInRound(w, m)) SendMessageA(w, m.Msg, m.WParam, m.LParam);
}

// Null gives 0xFF00FF, the key colour PaintControls looks for. A skinned control is asked for its
// background, with that key passed along; any other gives its own Color.
TColor GetControlColor(TControl* control) {
  if (!control) return 0xFF00FF;
  if (Smessages::WindowAnswerTrue(SendAMessage(control, Smessages::accQuerySkinned)))
    return ColorToRGB(TColor(control->Perform(SM_ALPHACMD, CodeParam(Smessages::accQueryBGColor), 0xFF00FF)));
  return ColorToRGB(control->Color());
}

TColor GetControlColor(HWND handle) {
  if (!handle) return 0xFF00FF;
  return ColorToRGB(
      TColor(SendMessageA(handle, SM_ALPHACMD, CodeParam(Smessages::accQueryBGColor), 0xFF00FF)));
}

// Paints the graphic children of owner in three passes over an off-screen bitmap: all backgrounds,
// then all children, then the copy to dc. The bitmap uses the owner's coordinates, and offset is
// applied only in the final copy.
void PaintControls(HDC dc, TWinControl* owner, bool, TPoint offset, HWND, bool checkVisibility) {
  if (acGraphPainting || !owner) return;
  acGraphPainting = true;
  // Lowers the flag on every way out, the early returns and exceptions included; left raised, it
  // would block all later painting here.
  struct Guard {
    ~Guard() { acGraphPainting = false; }
  } guard;
  bool designing = owner->ComponentState().Contains(csDesigning);
  if (checkVisibility && !owner->Visible() && !designing) return;
  if (owner->ControlCount() == 0) return;
  RECT clip;
  int kind = GetClipBox(dc, &clip);
  if (kind == NULLREGION || kind == ERROR || IsRectEmpty(&clip)) {
    if (owner->HandleAllocated()) SendAMessage(owner->Handle(), Smessages::accSetPartVisible);
    return;
  }
  TacBGInfo bg;
  Sgraphutils::GetBGInfo(bg, owner, false);

  std::vector<TControl*> toPaint;
  for (Integer i = 0; i < owner->ControlCount(); ++i) {
    TControl* c = owner->Controls(i);
    if (!dynamic_cast<TGraphicControl*>(c)) continue;
    if (!(c->Visible() || c->ComponentState().Contains(csDesigning))) continue;
    if (c->Width() <= 0 || c->Height() <= 0 || c->ControlStyle().Contains(csNoDesignVisible) || Destroying(c))
      continue;
    // Tool buttons of these styles paint themselves through their bar.
    if (auto* b = dynamic_cast<TToolButton*>(c)) {
      const TToolButtonStyle style = b->Style();
      if (style == tbsButton || style == tbsCheck || style == tbsDropDown) continue;
    }
    RECT r{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
    if (!RectVisible(dc, &r)) continue;
    toPaint.push_back(c);
  }
  if (toPaint.empty()) return;

  auto* form = dynamic_cast<TCustomForm*>(owner);
  HDC screen = GetDC(nullptr);
  // Made compatible with the screen because a new memory DC holds a monochrome bitmap, and a
  // bitmap made from it would lose the colours.
  HBITMAP bmp = CreateCompatibleBitmap(screen, owner->Width(), owner->Height());
  ReleaseDC(nullptr, screen);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  try {
    for (TControl* c : toPaint) {
      if (form && form->FormStyle() == fsMDIForm && c->Align() != alNone)
        c->Perform(SM_ALPHACMD, CodeParam(18), 0);
      RECT r{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
      if (c->ControlStyle().Contains(csOpaque)) {
        HBRUSH b = CreateSolidBrush(COLORREF(GetControlColor(c)));
        FillRect(mem, &r, b);
        DeleteObject(b);
      } else if (bg.Kind == btCache && bg.Bitmap) {
        // Origin places the owner inside the cached picture: with Origin.X 5, a child at Left 10
        // takes its background from column 15 and puts it at column 10.
        BitBlt(mem, r.left, r.top, c->Width(), c->Height(), bg.Bitmap->Canvas()->Handle(),
               c->Left() + bg.Origin.X, c->Top() + bg.Origin.Y, SRCCOPY);
      } else {
        HBRUSH b = CreateSolidBrush(COLORREF(ColorToRGB(bg.BackColor)));
        FillRect(mem, &r, b);
        DeleteObject(b);
      }
    }
    // Runs after every background is in place; otherwise the background of one child would wipe
    // out an overlapping sibling already painted.
    for (TControl* c : toPaint) {
      int saved = SaveDC(mem);
      RECT r{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
      if (!RectVisible(dc, &r)) SendAMessage(c, Smessages::accSetPartVisible);
      // Moves the origin first, so the clip below is in the child's own coordinates: a child at
      // (40, 10) sized 100 by 20 can draw only in columns 40 to 139 and rows 10 to 29.
      SetViewportOrgEx(mem, c->Left(), c->Top(), nullptr);
      IntersectClipRect(mem, 0, 0, c->Width(), c->Height());
      bool copy = owner->ControlState().Contains(csPaintCopy);
      if (copy) c->SetControlState(c->ControlState() + TControlState{csPaintCopy});
      try {
        // An exception from one child is swallowed, so the others still paint and the borrowed
        // csPaintCopy state and the saved DC are put back.
        c->Perform(WM_PAINT, WPARAM(mem), 0);
      } catch (...) {
      }
      if (copy) c->SetControlState(c->ControlState() - TControlState{csPaintCopy});
      RestoreDC(mem, saved);
    }
    for (TControl* c : toPaint) {
      // A child whose background was unknown keeps the key colour; leave it.
      if ((GetPixel(mem, c->Left(), c->Top()) & 0xFFFFFF) == 0xFF00FF) continue;
      BitBlt(dc, c->Left() + offset.X, c->Top() + offset.Y, c->Width(), c->Height(), mem, c->Left(), c->Top(),
             SRCCOPY);
    }
  } catch (...) {
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
    throw;
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

TPoint acMousePos() {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

// The two modes are exact opposites. With normalAlignment the answer is false only for a
// right-to-left control on a Middle East locale; without it, that is the only case that gives
// true.
bool LeftToRight(TControl* control, bool normalAlignment) {
  const bool ltr = control->BiDiMode() == bdLeftToRight;
  const bool middleEast = Sysutils::SysLocale.MiddleEast;
  return normalAlignment ? ltr || !middleEast : !ltr && middleEast;
}

// Five characters with selection 0 to 5 give true, and 1 to 5 gives false. An empty edit counts as
// fully selected, since all three numbers are 0.
bool AllEditSelected(TCustomEdit* edit) {
  DWORD start = 0, end = 0;
  SendMessageA(edit->Handle(), EM_GETSEL, WPARAM(&start), LPARAM(&end));
  const DWORD length = DWORD(edit->Text().size());
  return end == length && end - start == length;
}

void AddToAdapter(TWinControl* control) {
  if (!control) return;
  TComponentState s = control->ComponentState();
  if (s.Contains(csDesigning) || s.Contains(csLoading)) return;
  if (TCustomForm* form = Forms::GetParentForm(control)) {
    SendAMessage(form->Handle(), Smessages::accAddToAdapter, reinterpret_cast<LPARAM>(control));
  }
}

// Tells direct children only and passes over windows that are not showing. The overload for a
// handle checks neither that nor InAnimationProcess.
void SetParentUpdated(TWinControl* control) {
  if (InAnimationProcess || !control) return;
  for (Integer i = 0; i < control->ControlCount(); ++i) {
    TControl* c = control->Controls(i);
    if (Destroying(c)) continue;
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      if (w->HandleAllocated() && w->Showing()) SendAMessage(w->Handle(), Smessages::accParentUpdated);
    } else {
      c->Perform(SM_ALPHACMD, CodeParam(Smessages::accParentUpdated), 0);
    }
  }
}

void SetParentUpdated(HWND handle) {
  for (HWND w = GetTopWindow(handle); w; w = GetWindow(w, GW_HWNDNEXT))
    if (GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD) SendAMessage(w, Smessages::accParentUpdated);
}

// A control without a parent is not ready, which includes a top-level form.
bool ControlIsReady(TControl* control) {
  if (!control) return false;
  if (auto* w = dynamic_cast<TWinControl*>(control); w && !w->HandleAllocated()) return false;
  TControlState cs = control->ControlState();
  if (cs.Contains(csCreating) || cs.Contains(csReadingState)) return false;
  TComponentState s = control->ComponentState();
  if (s.Contains(csLoading) || s.Contains(csDestroying)) return false;
  return control->Parent() != nullptr;
}

// Follows owners, not parents, and starts with c itself, so a form is its own answer.
TCustomForm* GetOwnerForm(TComponent* c) {
  for (; c; c = c->Owner())
    if (auto* f = dynamic_cast<TCustomForm*>(c)) return f;
  return nullptr;
}

TComponent* GetOwnerFrame(TComponent* c) {
  for (; c; c = c->Owner())
    if (dynamic_cast<TCustomFrame*>(c)) return c;
  return nullptr;
}

// Panels are left as they are, and so is what they contain, since the loop does not go deeper.
void SetControlsEnabled(TWinControl* parent, bool value) {
  if (!parent) return;
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!dynamic_cast<TCustomPanel*>(c)) c->SetEnabled(value);
  }
}

UINT GetStringFlags(TControl* control, TAlignment alignment) {
  return control->DrawTextBiDiModeFlags(AlignToInt[alignment]) | DT_EXPANDTABS | DT_VCENTER;
}

void RepaintsControls(TWinControl* owner, bool) {
  if (!owner) return;
  for (Integer i = 0; i < owner->ControlCount(); ++i) {
    TControl* c = owner->Controls(i);
    if (ControlIsReady(c) && !dynamic_cast<TGraphicControl*>(c)) c->Invalidate();
  }
}

// Measures the span the children cover, horizontally for 0 and vertically for 1. In an owner 200
// wide, children at 10 to 60 and 80 to 150 give 140; no children give 0. Hidden children count
// too.
Integer GetCtrlRange(TWinControl* owner, Integer direction) {
  if (!owner || (direction != 0 && direction != 1)) return 0;
  Integer lo = direction == 0 ? owner->Width() : owner->Height();
  Integer hi = 0;
  for (Integer i = 0; i < owner->ControlCount(); ++i) {
    TControl* c = owner->Controls(i);
    Integer a = direction == 0 ? c->Left() : c->Top();
    Integer b = a + (direction == 0 ? c->Width() : c->Height());
    if (a < lo) lo = a;
    if (b > hi) hi = b;
  }
  return lo < hi ? hi - lo : 0;
}

// The client area relative to the window's own corner: a window at (100, 100) whose 400 by 300
// client starts at screen (108, 130) gives (8, 30, 408, 330).
TRect ACClientRect(HWND handle) {
  RECT c{}, w{};
  GetClientRect(handle, &c);
  GetWindowRect(handle, &w);
  POINT p{0, 0};
  ClientToScreen(handle, &p);
  return Rect(c.left + p.x - w.left, c.top + p.y - w.top, c.right + p.x - w.left, c.bottom + p.y - w.top);
}

// The section record lives on this stack frame, so a receiver must copy what it needs before
// Perform returns.
void TrySetSkinSection(TControl* control, const std::string& section) {
  if (!control) return;
  TacSectionInfo info;
  info.Name = section;
  control->Perform(SM_ALPHACMD, CodeParam(Smessages::accSetSection), reinterpret_cast<LPARAM>(&info));
}

// Two visible alTop children of heights 25 and 30 give 55. Alignments other than the four sides
// add nothing.
Integer GetAlignShift(TWinControl* owner, TAlign align, bool graphicsToo) {
  if (!owner) return 0;
  Integer sum = 0;
  for (Integer i = 0; i < owner->ControlCount(); ++i) {
    TControl* c = owner->Controls(i);
    if (!c->Visible() || c->Align() != align) continue;
    if (!graphicsToo && dynamic_cast<TGraphicControl*>(c)) continue;
    if (align == alTop || align == alBottom)
      sum += c->Height();
    else if (align == alLeft || align == alRight)
      sum += c->Width();
  }
  return sum;
}

// GetParent also returns the owner of a popup window, so the climb can pass from a popup to the
// window that owns it.
HWND GetParentFormHandle(HWND handle) {
  HWND w = handle;
  while (HWND p = GetParent(w)) w = p;
  return w;
}

void Initialization() {
  HMODULE m = LoadLibraryA("UXTHEME");
  // Handles up to 32 count as failure, the old LoadLibrary convention. Ac_SetWindowTheme stays
  // null then, or when the export is not found, so callers have to test it.
  if (reinterpret_cast<uintptr_t>(m) > 32) {
    uxthemeLib = m;
    Ac_SetWindowTheme =
        reinterpret_cast<TSetWindowTheme>(reinterpret_cast<void*>(GetProcAddress(m, "SetWindowTheme")));
  }
}

// The function pointer is cleared with the library, since it would point into unloaded code.
void Finalization() {
  if (uxthemeLib) FreeLibrary(uxthemeLib);
  uxthemeLib = nullptr;
  Ac_SetWindowTheme = nullptr;
}

}  // namespace Svclutils
