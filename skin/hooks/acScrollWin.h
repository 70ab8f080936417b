// Emulated scroll bars on a window: TacScrollWnd wraps a window with
// WS_HSCROLL or WS_VSCROLL, reserves the bars' room itself when the frame is
// calculated, paints the bars and the size box from the skin after the
// window's own frame painting, and turns mouse actions on them into
// WM_HSCROLL and WM_VSCROLL, each bracketed by skin commands 51 and 52.
// The decisions (geometry, paint layout, the press and hover machine) are
// the portable acScrollModel, acScrollPaint and acScrollMachine; this is the
// thin Windows part. Timers 0xFFF2, 0xFFFD and 0xFFFE are reserved on every
// wrapped window.
#pragma once

#include "classlib/rtl/Win32.h"

#include <memory>

#include "classlib/rtl/System.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "skin/hooks/acScrollMachine.h"
#include "skin/hooks/acScrollModel.h"

class TacScrollWnd;
class TsCommonData;
class TsSkinManager;

// One emulated bar.
class TacScrollBar : public TObject {
  MX_CLASS(TacScrollBar, TObject)
 public:
  Word Flags = 0;  // Acsbutils::sbf* bits
  bool BarVisible = false;
  Acsbutils::TacScrollData Info;
  // >= 0: used as it is; negative: a multiple of the default.
  Integer ButtonLength = -1;
  Integer BarThickness = -1;
  Integer GapBefore = 0, GapAfter = 0;
  bool GapBeforeOn = false, GapAfterOn = false;
  Word Orientation = 0;  // 0 horizontal, 1 vertical
  Word Style = 0;
  Integer MinThumb = 10;
  TacScrollWnd* Owner = nullptr;
};

class TacScrollWnd : public TacMainWnd {
  MX_CLASS(TacScrollWnd, TacMainWnd)
 public:
  TacScrollWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
               bool Repaint = true);
  ~TacScrollWnd() override;
  void AttachWindow(bool Repaint) override;
  void acWndProc(TMessage& Message) override;

  TacScrollBar* HorzBar = nullptr;
  TacScrollBar* VertBar = nullptr;
  bool BarsOnLeft = false;
  Integer EdgeLeft = 0, EdgeRight = 0, EdgeTop = 0, EdgeBottom = 0;
  // Set while WM_NCCALCSIZE runs with the scroll styles taken off.
  bool StyleSwap = false;

  // The bar of a number (0 horizontal, 1 vertical), or null.
  TacScrollBar* Bar(Integer Index) const { return Index == 0 ? HorzBar : Index == 1 ? VertBar : nullptr; }
  // A thumb drag runs on this window.
  bool ThumbDrag() const;
  // The machine's view of this window.
  Acsbutils::TacScrollTarget& Target();
  // Where the dragged thumb is drawn (offset along its bar).
  Integer DragBar = -1;
  Integer DragThumbStart = 0;

 private:
  class TTarget;
  std::unique_ptr<TTarget> target_;
};

namespace Acsbutils {

// Creates the bars and attaches the wrapper (the wrapper's AttachWindow).
void InitializeACScrolls(TacScrollWnd* ListSW, HWND Handle, bool Repaint);
// Detaches (bars freed, frame recalculated when visible) and, with
// FreeWrapper, frees the wrapper.
void UninitializeACScroll(HWND Handle, bool FreeWrapper, bool FrameChanged, TacScrollWnd*& ListSW);
// Re-reads both bars' information and, with Repaint, paints them.
void UpdateScrolls(TacScrollWnd* ListSW, bool Repaint);
// A plain scroll wrapper on the window; null when it already has one.
TacScrollWnd* HookScrollWnd(HWND Handle, TsSkinManager* SkinManager, TsCommonData* SkinData);
void InitControl(HWND Handle, TsCommonData* SkinData, TsSkinManager* SkinManager);
// Keeps a plain scroll wrapper on the skin data's control in step with the skin.
void RefreshScrolls(TsCommonData* SkinData, TacScrollWnd*& ListSW);

TacScrollWnd* Ac_GetScrollWndFromHwnd(HWND Handle);
TacScrollBar* Ac_GetScrollBarFromHwnd(HWND Handle, Word Bar);
Integer Ac_GetDefaultMinThumbSize();
bool Ac_SetMinThumbSize(HWND Handle, Word Bar, Word Size);
bool Scrolls_SetStyle(HWND Handle, Integer Bar, Integer Style);
Integer Ac_SetScrollInfo(HWND Handle, Integer Bar, const SCROLLINFO& si, bool Redraw);

// Metric 0: the arrow length along the bar (Skinned: from the skin's
// button image), any other: the bar's thickness.
Integer GetScrollMetric(TacScrollBar* Bar, Integer Metric, bool Skinned);
// The bars in screen coordinates.
void AC_GetHScrollRect(TacScrollWnd* ListSW, HWND Handle, TRect& R);
void AC_GetVScrollRect(TacScrollWnd* ListSW, HWND Handle, TRect& R);
void Ac_GetRealScrollRect(TacScrollBar* Bar, TRect& R);
bool Ac_IsScrollbarActive(TacScrollBar* Bar);
// The one layout of a bar at R: placing, painting, hit testing and dragging
// all use it (the arrows as long as the skin paints them).
TacBarLayout Ac_BarLayout(TacScrollBar* Bar, const TRect& R);
// Portion of the bar at R under the screen point.
Integer Ac_GetPortion(TacScrollBar* Bar, const TRect& R, Integer X, Integer Y);

LRESULT Ac_NCCalcSize(TacScrollWnd* ListSW, HWND Handle, WPARAM wParam, LPARAM lParam);
LRESULT Ac_NCHitTest(TacScrollWnd* ListSW, HWND Handle, WPARAM wParam, LPARAM lParam);
// Paints both bars and the size box into DC (0: the window DC).
void Ac_NCDraw(TacScrollWnd* ListSW, HWND Handle, HDC DC = nullptr);
// Paints one bar at R (window coordinates of DC); false when it skipped.
bool Ac_NCDrawScrollbar(TacScrollBar* Bar, HWND Handle, HDC DC, const TRect& R);

// Sends one scroll message: skin command 51, the message (a thumb code
// sets the window's own position first unless the window took command 51),
// skin command 52.
void SendScrollMessage(HWND Handle, UINT Msg, Integer ScrollCode, Integer Pos);

}  // namespace Acsbutils
