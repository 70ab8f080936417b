// The class-library tool bar's wrapper: the bar keeps painting itself, but
// through its two custom-draw events, which the wrapper takes over while the
// skin is on: the bar's background from the wrapper's cache, every button
// from "TOOLBUTTON" into a picture of its size, the frame round the client
// from the cache; a bar that is not flat gets its hot button from the
// wrapper. The application's own handlers of the two events are kept and
// given back when the skin goes; while the bar is not skinned they draw.
// The decisions are the portable acToolBarVCLWnd.
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>

#include "classlib/win/ComCtrls.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "skin/hooks/acToolBarVCLWnd.h"

class TacToolBarVCLWnd : public TacMainWnd {
  MX_CLASS(TacToolBarVCLWnd, TacMainWnd)
 public:
  // An empty section means "TOOLBAR".
  TacToolBarVCLWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                   const std::string& ASection, bool Repaint = true);
  ~TacToolBarVCLWnd() override;
  void acWndProc(TMessage& Message) override;

  // The client rectangle in window coordinates.
  TRect DisplayRect();
  void GetButtonRect(Integer Index, TRect& R);
  // The button under the point (client coordinates); -1 on a separator,
  // a divider or nothing.
  Integer IndexByMouse(TPoint P);
  void OurAdvancedCustomDraw(TToolBar* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw);
  void OurAdvancedCustomDrawButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State,
                                   TCustomDrawStage Stage, TTBCustomDrawFlags& Flags, bool& DefaultDraw);
  void PrepareCache();
  void RepaintButton(Integer Index);
  // The frame round the client from the cache, into DC or the window's DC.
  void WMNCPaint(HDC DC);

  TToolBar* ToolBar = nullptr;
  TToolButton* DroppedButton = nullptr;
  Integer HotIndex = -1;
  // The application's handlers the wrapper stands in for.
  TTBAdvancedCustomDrawEvent AppCustomDraw;
  TTBAdvancedCustomDrawBtnEvent AppCustomDrawButton;

 protected:
  // A new skin while the wrapper is not skinning takes the events over again.
  void Unskinned(TMessage& Message) override;

 private:
  void HookEvents();
  void UnhookEvents();
  void ForgetGoneDropped();
  bool NotFlat() const;
  void CopyFrame(HDC DC, const TRect& CR);
  void AfterBase(TMessage& Message, UINT Msg);

  // The bar, known to be gone once freed: a form frees its controls before
  // the components that free the wrapper.
  System::TWeakObject barRef_;
};

namespace Actoolbarvclwnd {
// Registers the tool-bar kind's adapter wrapper (the dialog path's entry
// stays as the native tool bar's unit sets it).
void Initialization();
void Finalization();

// Hot tracking of a bar that is not flat, the wrapper's and the skinned
// bar's: Hot is the hot button's index (-1 none), Repaint repaints a button.
using TacButtonRepaint = std::function<void(Integer)>;
// The button under P (client coordinates) by the button rectangles RectOf
// gives; -1 on a separator, a divider or nothing.
Integer ButtonAt(TToolBar* Bar, TPoint P, const std::function<void(Integer, TRect&)>& RectOf);
// The mouse moved onto button Index (-1 none).
void MoveHot(TToolBar* Bar, Integer& Hot, Integer Index, const TacButtonRepaint& Repaint);
// The drop-down menu of Dropped closed: nothing is hot and Dropped, now
// forgotten, is repainted.
void DropDownClosed(TToolButton*& Dropped, Integer& Hot, const TacButtonRepaint& Repaint);
// The mouse left the bar: nothing is hot; the hot button, unless down, is
// repainted.
void LeaveHot(TToolBar* Bar, Integer& Hot, const TacButtonRepaint& Repaint);
}  // namespace Actoolbarvclwnd
