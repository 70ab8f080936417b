// Common controls: the comctl32 controls superclassed under our own class
// names, and what they share (custom draw, start-up of the common controls).
#pragma once

#include "classlib/win/Win32.h"

#include <functional>
#include <vector>

#include "classlib/rtl/Strings.h"
#include "classlib/win/Controls.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/Menus.h"
#include "classlib/win/StdCtrls.h"

// ---------------------------------------------------------------------------
// Custom draw (NM_CUSTOMDRAW).
enum TCustomDrawTarget { dtControl, dtItem, dtSubItem };
enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
// In the order of the CDIS_ bits: flag N is bit N of the item state.
enum TCustomDrawStateFlag {
  cdsSelected,
  cdsGrayed,
  cdsDisabled,
  cdsChecked,
  cdsFocused,
  cdsDefault,
  cdsHot,
  cdsMarked,
  cdsIndeterminate
};
using TCustomDrawState = Set<TCustomDrawStateFlag>;

namespace Comctrls {

// The item state of an NMCUSTOMDRAW (CDIS_*) as a set.
TCustomDrawState CustomDrawState(UINT ItemState);
// The stage of a draw stage (CDDS_*), whatever its item bits.
TCustomDrawStage CustomDrawStage(DWORD DrawStage);
// The target of a draw stage: control, item (CDDS_ITEM) or subitem.
TCustomDrawTarget CustomDrawTarget(DWORD DrawStage);

// What a control tells the custom-draw dispatcher. IsCustomDrawn says which
// targets and stages have a handler; Control and Item run them and return
// DefaultDraw. Item gets the notification as the control sent it (cast it to
// the control's own NM*CUSTOMDRAW) and may add the control's own CDRF_/
// TBCDRF_ flags to Result.
struct TCustomDrawHandlers {
  std::function<bool(TCustomDrawTarget Target, TCustomDrawStage Stage)> IsCustomDrawn;
  std::function<bool(const TRect& ARect, TCustomDrawStage Stage)> Control;
  std::function<bool(NMCUSTOMDRAW& CD, TCustomDrawTarget Target, TCustomDrawState State,
                     TCustomDrawStage Stage, LRESULT& Result)>
      Item;
};

// Answers NM_CUSTOMDRAW for one control. While a handler runs, Canvas draws
// on the notification's DC with the control's font and brush; a font a
// handler changed for an item stays selected for the control to draw the
// item with (CDRF_NEWFONT). One per control: it keeps that font alive.
class TCustomDrawDispatcher {
 public:
  TCustomDrawDispatcher() = default;
  ~TCustomDrawDispatcher();
  TCustomDrawDispatcher(const TCustomDrawDispatcher&) = delete;
  TCustomDrawDispatcher& operator=(const TCustomDrawDispatcher&) = delete;

  // The LRESULT for the control's NM_CUSTOMDRAW. Font and Brush are the
  // control's; a handler's exception passes after the canvas lets the DC go.
  LRESULT Notify(NMCUSTOMDRAW& CD, TCanvas* Canvas, TFont* Font, TBrush* Brush,
                 const TCustomDrawHandlers& Handlers);
  // Whether the last item handler changed the canvas font or brush colour.
  bool CanvasChanged() const { return canvasChanged_; }

 private:
  TFont* itemFont_ = nullptr;
  bool canvasChanged_ = false;
};

// InitCommonControlsEx for every class of this unit; runs once.
void InitCommonControls();

void Initialization();
void Finalization();

}  // namespace Comctrls

// ===========================================================================
// The list view, tree view and their item classes live in their own header.
// #include "classlib/win/ComCtrlsViews.h" goes here (added with those classes).
// ===========================================================================
