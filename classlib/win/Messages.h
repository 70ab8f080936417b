// Window and component messages: the message record every handler takes and
// the numbers of our component (CM_) and reflected notification (CN_)
// messages. The numbers are fixed here once; none comes from
// RegisterWindowMessage.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/rtl/System.h"

// A message as it travels through WindowProc, WndProc, Dispatch and
// DefaultHandler. Pointer-sized fields; handlers write Result (and may
// rewrite WParam/LParam, which the loop passes on).
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;

  WORD WParamLo() const { return LOWORD(WParam); }
  WORD WParamHi() const { return HIWORD(WParam); }
  WORD LParamLo() const { return LOWORD(LParam); }
  WORD LParamHi() const { return HIWORD(LParam); }
};

using TWndMethod = Event<void(TMessage& Message)>;

// Typed views of the common messages, built from a TMessage.
struct TWMMouse {
  explicit TWMMouse(const TMessage& m)
      : Msg(m.Msg),
        Keys(static_cast<UINT>(m.WParam)),
        XPos(static_cast<SmallInt>(LOWORD(m.LParam))),
        YPos(static_cast<SmallInt>(HIWORD(m.LParam))) {}
  UINT Msg;  // client and non-client messages carry their points differently
  UINT Keys;
  Integer XPos;
  Integer YPos;
  TPoint Pos() const { return {XPos, YPos}; }
};

struct TWMKey {
  explicit TWMKey(const TMessage& m)
      : CharCode(static_cast<Word>(m.WParam)), KeyData(static_cast<Integer>(m.LParam)) {}
  Word CharCode;
  Integer KeyData;
};

inline LPARAM PointToLParam(Integer x, Integer y) {
  return static_cast<LPARAM>(
      MAKELONG(static_cast<WORD>(static_cast<SmallInt>(x)), static_cast<WORD>(static_cast<SmallInt>(y))));
}

// ---------------------------------------------------------------------------
// Component messages. Sent with Perform/Broadcast; they reach the Win32 queue
// only where noted (CM_RELEASE is posted).
constexpr UINT CM_BASE = 0xB000;
// CM_BASE itself is reserved: it arrives at the application window for the
// skin core's main-window hook and our layer sends it for nothing else.
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;            // 0xB007, lParam = control receiving focus
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;         // 0xB00B, wParam = new Visible
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;         // 0xB00C
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;           // 0xB00D
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;            // 0xB00E
constexpr UINT CM_PARENTCTL3DCHANGED = CM_BASE + 17;     // 0xB011; wParam 1: lParam is the new Ctl3D
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;            // 0xB012
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;             // 0xB013, lParam = control (windowless too)
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;             // 0xB014
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;         // 0xB019
constexpr UINT CM_EXIT = CM_BASE + 27;                   // 0xB01B
constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 36;         // 0xB024, broadcast down from a WM_SYSCOLORCHANGE
constexpr UINT CM_WININICHANGE = CM_BASE + 37;           // 0xB025, wParam/lParam of the WM_SETTINGCHANGE
constexpr UINT CM_UIACTIVATE = CM_BASE + 41;             // 0xB029
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;      // 0xB02C, wParam = control, lParam = inserting
constexpr UINT CM_RECREATEWND = CM_BASE + 51;            // 0xB033
constexpr UINT CM_CHANGED = CM_BASE + 55;                // 0xB037
constexpr UINT CM_BIDIMODECHANGED = CM_BASE + 60;        // 0xB03C
constexpr UINT CM_PARENTBIDIMODECHANGED = CM_BASE + 61;  // 0xB03D
constexpr UINT CM_MOUSEWHEEL = CM_BASE + 67;             // 0xB043

// Our own numbers, from 0xB050 upward (0xB04C belongs to skinned forms).
constexpr UINT CM_RELEASE = 0xB050;        // posted by Release: free the form
constexpr UINT CM_DIALOGKEY = 0xB051;      // wParam = virtual key
constexpr UINT CM_DIALOGCHAR = 0xB052;     // wParam = character
constexpr UINT CM_BUTTONPRESSED = 0xB053;  // wParam = GroupIndex, lParam = button
constexpr UINT CM_ENTER = 0xB054;
constexpr UINT CM_CANCELMODE = 0xB055;  // lParam = control taking focus
constexpr UINT CM_HINTSHOW = 0xB056;
constexpr UINT CM_DOCKCLIENT = 0xB057;
constexpr UINT CM_FLOAT = 0xB058;
constexpr UINT CM_MENUCHANGED = 0xB059;
constexpr UINT CM_PARENTFONTCHANGED = 0xB05A;  // wParam 1: lParam is the TFont to take
constexpr UINT CM_CTL3DCHANGED = 0xB05B;
constexpr UINT CM_ACTIONUPDATE = 0xB05C;
constexpr UINT CM_INVALIDATE = 0xB05D;
constexpr UINT CM_CONTROLCHANGE = 0xB05E;       // to the form: wParam = control, lParam = inserting
constexpr UINT CM_PARENTCOLORCHANGED = 0xB05F;  // wParam 1: lParam is the TColor to take
constexpr UINT CM_CURSORCHANGED = 0xB060;
constexpr UINT CM_ACTIVATE = 0xB061;
constexpr UINT CM_DEACTIVATE = 0xB062;
constexpr UINT CM_WANTSPECIALKEY = 0xB063;  // a control answering 1 keeps the key
constexpr UINT CM_GOTFOCUS = 0xB064;
constexpr UINT CM_LOSTFOCUS = 0xB065;
constexpr UINT CM_HITTEST = 0xB066;  // lParam = point; nonzero: the point belongs to the control

// Private numbers reserved for the skin engine; never reuse them.
constexpr UINT MX_RESERVED_SM_ALPHACMD = 0xA100;
constexpr UINT MX_RESERVED_SKIN_EDITOR = 0xA400;
constexpr UINT MX_RESERVED_KEEPREGION = 0xBC4D;
constexpr UINT MX_RESERVED_MENUBORDER1 = 0xBCB3;
constexpr UINT MX_RESERVED_MENUBORDER2 = 0xBCB4;
constexpr UINT MX_RESERVED_SKINFORM = 0xB04C;

// ---------------------------------------------------------------------------
// Reflected notifications: CN_x = CN_BASE + WM_x, sent by the parent to the
// child's object.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_CHARTOITEM = CN_BASE + WM_CHARTOITEM;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;  // 0xBD11
constexpr UINT CN_COMPAREITEM = CN_BASE + WM_COMPAREITEM;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX;
constexpr UINT CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
constexpr UINT CN_DELETEITEM = CN_BASE + WM_DELETEITEM;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;  // 0xBC2B
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;  // 0xBC2C
constexpr UINT CN_PARENTNOTIFY = CN_BASE + WM_PARENTNOTIFY;
constexpr UINT CN_VKEYTOITEM = CN_BASE + WM_VKEYTOITEM;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;        // 0xBD00
constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;            // 0xBD01
constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;              // 0xBD02
constexpr UINT CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;  // 0xBD04
constexpr UINT CN_SYSCHAR = CN_BASE + WM_SYSCHAR;        // 0xBD06
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;          // 0xBC4E
constexpr UINT CN_DROPDOWNCLOSED = WM_USER + 0x1000;     // 0x1400

static_assert(CN_COMMAND == 0xBD11 && CN_NOTIFY == 0xBC4E && CN_DRAWITEM == 0xBC2B &&
              CN_MEASUREITEM == 0xBC2C && CN_KEYDOWN == 0xBD00 && CN_CHAR == 0xBD02);
