// Decisions of the standalone scroll-bar wrapper, free of windows: where the
// arrows, the track halves and the thumb of a scroll-bar control lie, which
// element a point is on, how the elements' looks follow the mouse, and what
// a SBM_SETSCROLLINFO does to the wrapper's copy of the range and to the
// control's properties. The range is the emulated bars' TacScrollData; a
// press is told by their portion codes (spFirstArrow .. spThumb).
#pragma once

#include <optional>

#include "classlib/rtl/System.h"
#include "skin/hooks/acScrollModel.h"

namespace Acsbwnd {

// What the geometry reads of the control, refreshed before each use.
struct TacSBControl {
  bool Vertical = false;
  bool Enabled = true;
  Integer Width = 0, Height = 0;
  // The arrow size: SM_CYVSCROLL for a vertical bar, SM_CXHSCROLL else.
  Integer M = 0;
  // The control's properties.
  Integer Min = 0, Max = 0, PageSize = 0, Position = 0;
  // One image of the skin's first (top or left) and second button mask
  // along the bar, where the skin widens its buttons; -1 where it does not.
  Integer Btn1Image = -1, Btn2Image = -1;
};

// Element looks: 0 normal, 1 hot, 2 pressed.
enum : Integer { esNormal = 0, esHot = 1, esPressed = 2 };
// Elements as SetInteger numbers them.
enum : Integer { elBtn1 = 0, elBtn2 = 1, elBar1 = 2, elBar2 = 3, elSlider = 4 };

// The control's properties a SBM_SETSCROLLINFO makes follow; unset: kept.
struct TacSBFollow {
  std::optional<Integer> Min, Max, PageSize;
  bool Any() const { return Min || Max || PageSize; }
};

class TacSBModel {
 public:
  // Geometry along and across the bar (control coordinates).
  Integer Length() const { return Ctl.Vertical ? Ctl.Height : Ctl.Width; }
  Integer WorkSize() const;
  Integer FirstPoint() const;
  Integer SliderSize() const;
  Integer PositionToCoord() const;
  // In 64 bits: a range may span more than 2^31.
  Int64 CoordToPosition(const TPoint& P) const;
  // Each stores its result in its Rect field.
  TRect Btn1Rect();
  TRect Btn2Rect();
  TRect Btn1DRect();
  TRect Btn2DRect();
  TRect Bar1Rect();
  TRect Bar2Rect();
  TRect SliderRect();

  // One element's look; the others follow a hot or pressed one.
  void SetInteger(Integer What, Integer Value);

  void MouseEnter();
  void MouseLeave();
  // BarIsHot: the control is active (focused or under the mouse).
  void Press(const TPoint& P, bool BarIsHot);
  void Release(const TPoint& P, bool BarIsHot);
  // The mouse over the control (client coordinates); the position the
  // control takes when a held thumb moved it.
  std::optional<Integer> Hover(const TPoint& P);
  // A paint's look of a track half: its own, else hot with the bar;
  // normal while disabled.
  Integer TrackState(Integer Own, bool BarIsHot) const;

  // SBM_SETSCROLLINFO: the wrapper's copy follows In's masked fields
  // (SIF_RANGE 1, SIF_PAGE 2, SIF_POS 4), clamped; the control's properties
  // follow a range that came with a position.
  TacSBFollow SetScrollInfo(Cardinal Mask, const Acsbutils::TacScrollData& In);
  // The wrapper's copy from the control.
  void InitScrollData();

  TacSBControl Ctl;
  Integer StateBar1 = 0, StateBar2 = 0, StateBtn1 = 0, StateBtn2 = 0, StateSlider = 0;
  Acsbutils::TacScrollData ScrollData;
  Integer ShownPos = 0;
  TRect RectBtn1{}, RectBtn2{}, RectBar1{}, RectBar2{}, RectSlider{};
  Int64 GrabOffset = 0;
  Integer PressCode = 0;

 private:
  Integer& State(Integer What);
};

// Round half to even, as the bar's floating-point arithmetic does.
Integer RoundEven(double V);

}  // namespace Acsbwnd
