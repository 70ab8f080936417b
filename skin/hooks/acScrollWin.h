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
#include <string>

#include "classlib/rtl/System.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "skin/hooks/acScrollMachine.h"
#include "skin/hooks/acScrollModel.h"
#include "skin/hooks/acScrollPaint.h"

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
  TacScrollWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
               const std::string& ASection, bool Repaint = true);
  ~TacScrollWnd() override;
  void AttachWindow(bool Repaint) override;
  void acWndProc(TMessage& Message) override;

  TacScrollBar* HorzBar = nullptr;
  TacScrollBar* VertBar = nullptr;
  bool BarsOnLeft = false;
  Integer EdgeLeft = 0, EdgeRight = 0, EdgeTop = 0, EdgeBottom = 0;
  // Set while WM_NCCALCSIZE runs with the scroll styles taken off.
  bool StyleSwap = false;
  // Paints of the bars onto the window (not into a DC given to print into).
  Cardinal BarPaints = 0;
  // Set while a paint of the wrapper that has just asked its parent whether
  // it is being updated paints the bars: they take that answer (kept in the
  // skin data) instead of asking again.
  bool UpdatingAnswered = false;

  // The bar of a number (0 horizontal, 1 vertical), or null.
  TacScrollBar* Bar(Integer Index) const { return Index == 0 ? HorzBar : Index == 1 ? VertBar : nullptr; }
  // A thumb drag runs on this window.
  bool ThumbDrag() const;
  // The machine's view of this window.
  Acsbutils::TacScrollTarget& Target();
  // Where the dragged thumb is drawn (offset along its bar).
  Integer DragBar = -1;
  Integer DragThumbStart = 0;

 protected:
  void Unskinned(TMessage& Message) override;

 private:
  // The window's end and what a wrapper without its bars does: true when
  // the message is handled.
  bool EveryState(TMessage& Message);
  class TTarget;
  std::unique_ptr<TTarget> target_;
};

namespace Acsbutils {

// The part of the skin one piece of a bar paints with.
struct TPieceSkin {
  Integer section = -1, border = -1, texture = -1, hot = -1, glyph = -1;
  std::string name;
};
TPieceSkin PieceSkin(TsSkinManager* m, TacBarPiece piece, bool vertical);
// An arrow piece whose skin has no glyph image gets the system's arrow in
// its section's text colour (the system's button text without a section),
// centred in r of bmp; other pieces nothing.
void DrawArrowWithoutGlyph(TBitmap* bmp, TsSkinManager* m, const TPieceSkin& s, TacBarPiece piece,
                           bool vertical, Integer state, const TRect& r);
// The skin a bar's thumb paints with: its own section when its face stands
// out from the bar's track and from `beside` (the window next to the bar;
// a negative colour for none), else the bar's first arrow's section when that
// does; section -1 when neither does or the skin has neither.
TPieceSkin ThumbSkin(TsSkinManager* m, bool vertical, TColor beside);
// The system's button face, raised, over r of bmp: a thumb or an arrow
// button the skin gives no visible face.
void DrawSystemFace(TBitmap* bmp, const TRect& r);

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
bool Ac_IsScrollInfoActive(const SCROLLINFO& si);

// Metric 0: the arrow length along the bar (Skinned: from the skin's
// button image), any other: the bar's thickness.
Integer GetScrollMetric(TacScrollBar* Bar, Integer Metric, bool Skinned);
// The bars in screen coordinates.
void AC_GetHScrollRect(TacScrollWnd* ListSW, HWND Handle, TRect& R);
void AC_GetVScrollRect(TacScrollWnd* ListSW, HWND Handle, TRect& R);
void Ac_GetRealScrollRect(TacScrollBar* Bar, TRect& R);
// R with its axes swapped for a vertical bar, unchanged for another.
TRect RotateRect0(TacScrollBar* Bar, const TRect& R);
bool Ac_IsScrollbarActive(TacScrollBar* Bar);
// The one layout of a bar at R: placing, painting, hit testing and dragging
// all use it (the arrows as long as the skin paints them).
TacBarLayout Ac_BarLayout(TacScrollBar* Bar, const TRect& R);
// The thumb of the bar at R: its length and its start in R's coordinates.
// Always 1; Flag is not used.
Integer Ac_CalcThumbSize(TacScrollBar* Bar, const TRect& R, Integer& ThumbSize, Integer& ThumbPos,
                         bool Flag = false);
// Portion of the bar at R (screen coordinates) under the screen point (X, Y);
// spNone beside the bar. The Horz forms measure along X, the Vert forms
// along Y.
Integer Ac_GetHorzPortion(TacScrollBar* Bar, HWND Handle, const TRect& R, Integer X, Integer Y);
Integer Ac_GetVertPortion(TacScrollBar* Bar, HWND Handle, const TRect& R, Integer X, Integer Y);
Integer Ac_GetHorzScrollPortion(TacScrollBar* Bar, HWND Handle, const TRect& R, Integer X, Integer Y);
Integer Ac_GetVertScrollPortion(TacScrollBar* Bar, HWND Handle, const TRect& R, Integer X, Integer Y);

LRESULT Ac_NCCalcSize(TacScrollWnd* ListSW, HWND Handle, WPARAM wParam, LPARAM lParam);
LRESULT Ac_NCHitTest(TacScrollWnd* ListSW, HWND Handle, WPARAM wParam, LPARAM lParam);

// The mouse on the bars, as the wrapper's window procedure routes it. Each
// answers 0 when it handled the message, else the answer of the window's
// own handling it passed the message to.
// A press on a bar (wParam HTHSCROLL or HTVSCROLL, lParam the screen point).
LRESULT Ac_NCLButtonDown(TacScrollWnd* ListSW, HWND Handle, WPARAM wParam, LPARAM lParam);
// Ends a press (the release's scroll messages), then passes the release on.
LRESULT Ac_LButtonUp(TacScrollWnd* ListSW, HWND Handle, WPARAM wParam, LPARAM lParam);
// During a press: follows the cursor (a drag step while the thumb is dragged).
LRESULT Ac_MouseMove(TacScrollWnd* ListSW, HWND Handle, WPARAM wParam, LPARAM lParam);
// The reserved timers; any other goes on and the bars are refreshed after it.
LRESULT Ac_Timer(TacScrollWnd* ListSW, HWND Handle, WPARAM wParam, LPARAM lParam);
// WM_STYLECHANGED: WS_EX_LEFTSCROLLBAR moves the vertical bar.
LRESULT Ac_StyleChange(TacScrollWnd* ListSW, HWND Handle, WPARAM wParam, LPARAM lParam);
LRESULT Ac_Notify(TacScrollWnd* ListSW, HWND Handle, WPARAM wParam, LPARAM lParam);
LRESULT Ac_SetCursor(TacScrollWnd* ListSW, HWND Handle, WPARAM& wParam, LPARAM& lParam);
// One step of a running thumb drag on Bar at the screen point (X, Y);
// nothing without a drag on that bar. Always 0.
Integer Ac_ThumbTrackHorz(TacScrollBar* Bar, HWND Handle, Integer X, Integer Y);
Integer Ac_ThumbTrackVert(TacScrollBar* Bar, HWND Handle, Integer X, Integer Y);

// Paints both bars and the size box into DC (0: the window DC). ThumbPos
// -1: the thumbs where the positions put them; another value places the
// thumbs' start there (window coordinates). wParam and lParam are not
// used. Always 0.
Integer Ac_NCDraw(TacScrollWnd* ListSW, HWND Handle, WPARAM wParam, LPARAM lParam, Integer ThumbPos, HDC DC);
inline void Ac_NCDraw(TacScrollWnd* ListSW, HWND Handle, HDC DC = nullptr) {
  Ac_NCDraw(ListSW, Handle, 1, 0, -1, DC);
}
// Paints one bar at R (window coordinates of DC) with the portion Pressed
// drawn pressed (spNone: none; only on the tracked window) and its thumb at
// ThumbPos (-1: computed). 1 when it painted, 0 when it skipped. The Horz
// form paints horizontal bars only, the Vert form vertical ones.
Integer Ac_NCDrawHScrollbar(TacScrollBar* Bar, HWND Handle, HDC DC, const TRect& R, Integer Pressed,
                            Integer ThumbPos);
Integer Ac_NCDrawVScrollbar(TacScrollBar* Bar, HWND Handle, HDC DC, const TRect& R, Integer Pressed,
                            Integer ThumbPos);
Integer Ac_NCDrawScrollbar(TacScrollBar* Bar, HWND Handle, HDC DC, const TRect& R, Integer Pressed,
                           Integer ThumbPos);

// Sends one scroll message: skin command 51, the message (a thumb code
// sets the window's own position first unless the window took command 51),
// skin command 52.
void SendScrollMessage(HWND Handle, UINT Msg, Integer ScrollCode, Integer Pos);

// The scroll unit's start-up: form skinning makes, frees and asks its
// scroll wrappers through the call table.
void ScrollsInitialization();
void ScrollsFinalization();

}  // namespace Acsbutils
