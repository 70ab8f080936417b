// Typed views of window and component messages. A view holds a reference to
// the raw TMessage and reads or writes its fields in place, so a handler that
// sets a view's Result or DC changes the message the chain passes on:
//
//   void TMyForm::WMNCHitTest(TMessage& M) {
//     TWMNCHitTest hit(M);
//     if (InCaption(hit.Pos())) hit.Result() = HTCAPTION;
//   }
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/rtl/Raster.h"
#include "classlib/rtl/System.h"
#include "classlib/win/Messages.h"

class TControl;

// What a control's CM_HINTSHOW handler may read and change before its hint
// appears (lParam of the message).
struct THintInfo {
  TControl* HintControl = nullptr;
  TClass HintWindowClass = nullptr;
  TPoint HintPos;  // screen
  Integer HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;  // client coordinates of HintControl
  TPoint CursorPos;  // client coordinates of HintControl
  Integer ReshowTimeout = 0;
  Integer HideTimeout = 0;
  AnsiString HintStr;
  void* HintData = nullptr;
};

namespace Messageviews {

constexpr Word LoWord(UINT_PTR v) {
  return static_cast<Word>(v & 0xFFFF);
}
constexpr Word HiWord(UINT_PTR v) {
  return static_cast<Word>((v >> 16) & 0xFFFF);
}
// Coordinates packed in a message are signed 16-bit (negative on a second
// monitor left of the first).
constexpr Integer SignedLo(UINT_PTR v) {
  return static_cast<SmallInt>(LoWord(v));
}
constexpr Integer SignedHi(UINT_PTR v) {
  return static_cast<SmallInt>(HiWord(v));
}
constexpr LPARAM PackPoint(Integer x, Integer y) {
  return static_cast<LPARAM>(static_cast<DWORD>(static_cast<Word>(static_cast<SmallInt>(x))) |
                             (static_cast<DWORD>(static_cast<Word>(static_cast<SmallInt>(y))) << 16));
}

template <class P>
P* PointerOf(UINT_PTR v) {
  return reinterpret_cast<P*>(v);
}
template <class H>
H HandleOf(UINT_PTR v) {
  return reinterpret_cast<H>(v);
}

}  // namespace Messageviews

// Common part: the message itself, its number and its result.
class TMessageView {
 public:
  explicit constexpr TMessageView(TMessage& m) : M(m) {}
  constexpr UINT Msg() const { return M.Msg; }
  constexpr LRESULT& Result() const { return M.Result; }

  TMessage& M;

 protected:
  constexpr UINT_PTR W() const { return static_cast<UINT_PTR>(M.WParam); }
  constexpr UINT_PTR L() const { return static_cast<UINT_PTR>(M.LParam); }
};

// WM_NCHITTEST: screen point in lParam; Result is the HT* code.
class TWMNCHitTest : public TMessageView {
 public:
  using TMessageView::TMessageView;
  constexpr Integer XPos() const { return Messageviews::SignedLo(L()); }
  constexpr Integer YPos() const { return Messageviews::SignedHi(L()); }
  constexpr TPoint Pos() const { return {XPos(), YPos()}; }
  constexpr void SetPos(TPoint p) const { M.LParam = Messageviews::PackPoint(p.X, p.Y); }
};

// WM_NCCALCSIZE: wParam says whether the parameters hold the window
// positions (CalcValidRects); lParam is NCCALCSIZE_PARAMS or, without them,
// a RECT (the first rectangle of the parameters either way).
class TWMNCCalcSize : public TMessageView {
 public:
  using TMessageView::TMessageView;
  constexpr bool CalcValidRects() const { return W() != 0; }
  NCCALCSIZE_PARAMS* CalcSizeParams() const { return Messageviews::PointerOf<NCCALCSIZE_PARAMS>(L()); }
  RECT* Rect() const { return Messageviews::PointerOf<RECT>(L()); }
};

// WM_NCPAINT: the update region in wParam (1 = the whole frame).
class TWMNCPaint : public TMessageView {
 public:
  using TMessageView::TMessageView;
  HRGN Rgn() const { return Messageviews::HandleOf<HRGN>(W()); }
};

// WM_PAINT, and WM_ERASEBKGND / WM_PRINTCLIENT style messages: a DC in
// wParam means "paint into this DC" (0: BeginPaint).
class TWMPaint : public TMessageView {
 public:
  using TMessageView::TMessageView;
  HDC DC() const { return Messageviews::HandleOf<HDC>(W()); }
  void SetDC(HDC dc) const { M.WParam = reinterpret_cast<WPARAM>(dc); }
  PAINTSTRUCT* PaintStruct() const { return Messageviews::PointerOf<PAINTSTRUCT>(L()); }
};

class TWMEraseBkgnd : public TMessageView {
 public:
  using TMessageView::TMessageView;
  HDC DC() const { return Messageviews::HandleOf<HDC>(W()); }
  void SetDC(HDC dc) const { M.WParam = reinterpret_cast<WPARAM>(dc); }
};

// WM_SETCURSOR: window under the cursor, hit-test code, mouse message.
class TWMSetCursor : public TMessageView {
 public:
  using TMessageView::TMessageView;
  HWND CursorWnd() const { return Messageviews::HandleOf<HWND>(W()); }
  constexpr SmallInt HitTest() const { return static_cast<SmallInt>(Messageviews::LoWord(L())); }
  constexpr Word MouseMsg() const { return Messageviews::HiWord(L()); }
  // A handler that hit-tests the point itself passes its own code on.
  constexpr void SetHitTest(SmallInt code) const {
    M.LParam = static_cast<LPARAM>((L() & ~UINT_PTR(0xFFFF)) | static_cast<Word>(code));
  }
};

class TWMGetMinMaxInfo : public TMessageView {
 public:
  using TMessageView::TMessageView;
  MINMAXINFO* MinMaxInfo() const { return Messageviews::PointerOf<MINMAXINFO>(L()); }
};

// WM_WINDOWPOSCHANGED and WM_WINDOWPOSCHANGING.
class TWMWindowPosChanged : public TMessageView {
 public:
  using TMessageView::TMessageView;
  WINDOWPOS* WindowPos() const { return Messageviews::PointerOf<WINDOWPOS>(L()); }
};
using TWMWindowPosChanging = TWMWindowPosChanged;

// WM_INITMENUPOPUP: the menu, its position in the parent menu, and whether
// it is the window menu.
class TWMInitMenuPopup : public TMessageView {
 public:
  using TMessageView::TMessageView;
  HMENU MenuPopup() const { return Messageviews::HandleOf<HMENU>(W()); }
  constexpr SmallInt Pos() const { return static_cast<SmallInt>(Messageviews::LoWord(L())); }
  constexpr bool SystemMenu() const { return Messageviews::HiWord(L()) != 0; }
};

// WM_MEASUREITEM / CN_MEASUREITEM.
class TWMMeasureItem : public TMessageView {
 public:
  using TMessageView::TMessageView;
  constexpr UINT IDCtl() const { return static_cast<UINT>(W()); }
  MEASUREITEMSTRUCT* MeasureItemStruct() const { return Messageviews::PointerOf<MEASUREITEMSTRUCT>(L()); }
};

// WM_DRAWITEM / CN_DRAWITEM.
class TWMDrawItem : public TMessageView {
 public:
  using TMessageView::TMessageView;
  constexpr UINT Ctl() const { return static_cast<UINT>(W()); }
  DRAWITEMSTRUCT* DrawItemStruct() const { return Messageviews::PointerOf<DRAWITEMSTRUCT>(L()); }
};

// WM_HSCROLL / WM_VSCROLL and their CN_ reflections: SB_* code and thumb
// position in wParam, the scroll-bar control (0 for a window's own bar).
class TWMScroll : public TMessageView {
 public:
  using TMessageView::TMessageView;
  constexpr SmallInt ScrollCode() const { return static_cast<SmallInt>(Messageviews::LoWord(W())); }
  constexpr SmallInt Pos() const { return static_cast<SmallInt>(Messageviews::HiWord(W())); }
  HWND ScrollBar() const { return Messageviews::HandleOf<HWND>(L()); }
};
using TWMHScroll = TWMScroll;
using TWMVScroll = TWMScroll;

// CM_MOUSEWHEEL: the shift state in the low byte of wParam (TShiftState
// bits), the wheel delta in its high word, the screen point in lParam.
class TCMMouseWheel : public TMessageView {
 public:
  using TMessageView::TMessageView;
  constexpr TShiftState ShiftState() const { return TShiftState::FromBits(W() & 0xFF); }
  constexpr SmallInt WheelDelta() const { return static_cast<SmallInt>(Messageviews::HiWord(W())); }
  constexpr Integer XPos() const { return Messageviews::SignedLo(L()); }
  constexpr Integer YPos() const { return Messageviews::SignedHi(L()); }
  constexpr TPoint Pos() const { return {XPos(), YPos()}; }
};

// CM_HINTSHOW: lParam points at the hint's THintInfo; a nonzero Result
// keeps the hint from showing.
class TCMHintShow : public TMessageView {
 public:
  using TMessageView::TMessageView;
  THintInfo* HintInfo() const { return Messageviews::PointerOf<THintInfo>(L()); }
};

// WM_SYSCOMMAND: the SC_* command (low four bits are the system's own), the
// screen point for mouse-chosen commands.
class TWMSysCommand : public TMessageView {
 public:
  using TMessageView::TMessageView;
  constexpr UINT CmdType() const { return static_cast<UINT>(W()); }
  constexpr Integer XPos() const { return Messageviews::SignedLo(L()); }
  constexpr Integer YPos() const { return Messageviews::SignedHi(L()); }
};

// WM_ACTIVATE: WA_* state and minimized flag in wParam, the other window.
class TWMActivate : public TMessageView {
 public:
  using TMessageView::TMessageView;
  constexpr Word Active() const { return Messageviews::LoWord(W()); }
  constexpr bool Minimized() const { return Messageviews::HiWord(W()) != 0; }
  HWND ActiveWindow() const { return Messageviews::HandleOf<HWND>(L()); }
};

// WM_NCACTIVATE: whether the caption is to be drawn active.
class TWMNCActivate : public TMessageView {
 public:
  using TMessageView::TMessageView;
  constexpr bool Active() const { return W() != 0; }
};

// Every view is the reference and nothing else, and the raw message has
// room for the pointers and handles the views read (both pointer sizes).
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*) &&
              sizeof(LRESULT) == sizeof(void*));
static_assert(sizeof(TWMNCHitTest) == sizeof(void*) && sizeof(TWMNCCalcSize) == sizeof(void*) &&
              sizeof(TWMNCPaint) == sizeof(void*) && sizeof(TWMPaint) == sizeof(void*) &&
              sizeof(TWMEraseBkgnd) == sizeof(void*) && sizeof(TWMSetCursor) == sizeof(void*) &&
              sizeof(TWMGetMinMaxInfo) == sizeof(void*) && sizeof(TWMWindowPosChanged) == sizeof(void*) &&
              sizeof(TWMInitMenuPopup) == sizeof(void*) && sizeof(TWMMeasureItem) == sizeof(void*) &&
              sizeof(TWMDrawItem) == sizeof(void*) && sizeof(TWMScroll) == sizeof(void*) &&
              sizeof(TCMMouseWheel) == sizeof(void*) && sizeof(TCMHintShow) == sizeof(void*) &&
              sizeof(TWMSysCommand) == sizeof(void*) && sizeof(TWMActivate) == sizeof(void*) &&
              sizeof(TWMNCActivate) == sizeof(void*));
static_assert(sizeof(HDC) <= sizeof(WPARAM) && sizeof(HRGN) <= sizeof(WPARAM) &&
              sizeof(HMENU) <= sizeof(WPARAM) && sizeof(HWND) <= sizeof(LPARAM) &&
              sizeof(THintInfo*) <= sizeof(LPARAM));

// The packed values decode as the system packs them, sign included.
static_assert([] {
  TMessage m{WM_NCHITTEST, 0, Messageviews::PackPoint(-5, 32767), 0};
  TWMNCHitTest hit(m);
  hit.Result() = HTCAPTION;
  bool ok = hit.XPos() == -5 && hit.YPos() == 32767 && m.Result == HTCAPTION;
  hit.SetPos({-32768, -1});
  return ok && m.LParam == Messageviews::PackPoint(-32768, -1) && hit.Pos() == TPoint{-32768, -1};
}());
static_assert([] {
  // A sign-extended wParam (all high bits set on 64-bit): only the two
  // packed words count.
  TMessage m{WM_VSCROLL, static_cast<WPARAM>(INT_PTR(-65533)), 0, 0};
  TWMScroll s(m);
  return s.ScrollCode() == 3 && s.Pos() == -1;
}());
static_assert([] {
  TMessage m{CM_MOUSEWHEEL, static_cast<WPARAM>((DWORD(Word(SmallInt(-120))) << 16) | (1u << ssCtrl)),
             Messageviews::PackPoint(10, -20), 0};
  TCMMouseWheel w(m);
  return w.WheelDelta() == -120 && w.ShiftState() == TShiftState{ssCtrl} && w.Pos() == TPoint{10, -20};
}());
static_assert([] {
  TMessage a{WM_ACTIVATE, static_cast<WPARAM>(0x10000u | WA_CLICKACTIVE), 0, 0};
  TMessage s{WM_SETCURSOR, 0, static_cast<LPARAM>((DWORD(WM_LBUTTONDOWN) << 16) | Word(SmallInt(HTERROR))),
             0};
  TMessage p{WM_INITMENUPOPUP, 0, static_cast<LPARAM>(0x10002u), 0};
  const bool read = TWMSetCursor(s).HitTest() == HTERROR && TWMSetCursor(s).MouseMsg() == WM_LBUTTONDOWN;
  TWMSetCursor(s).SetHitTest(HTBOTTOMRIGHT);
  return TWMActivate(a).Active() == WA_CLICKACTIVE && TWMActivate(a).Minimized() && read &&
         TWMSetCursor(s).HitTest() == HTBOTTOMRIGHT && TWMSetCursor(s).MouseMsg() == WM_LBUTTONDOWN &&
         TWMInitMenuPopup(p).Pos() == 2 && TWMInitMenuPopup(p).SystemMenu();
}());
