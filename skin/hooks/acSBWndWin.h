// Standalone scroll-bar wrapper: a scroll-bar control of its own (not the
// bars in a window's frame) painted whole from the skin's scroll sections,
// the two track halves split at the thumb centre, the arrows and the thumb
// with their glyphs. Presses still go to the system's procedure, which
// tracks the mouse and tells the parent, with the system's drawing switched
// off around it. The geometry and the looks are Acsbwnd's.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "classlib/win/StdCtrls.h"
#include "skin/core/sConst.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "skin/hooks/acSBWnd.h"
#include "skin/hooks/acScrollPaint.h"

class TBitmap;

class TacSBWnd : public TacMainWnd, public Acsbwnd::TacSBModel {
  MX_CLASS(TacSBWnd, TacMainWnd)
 public:
  TacSBWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
           bool Repaint = true);
  void acWndProc(TMessage& Message) override;

  // The copy of the range from BarControl.
  void InitScrollData();
  // The geometry, from the control as it is now.
  Integer WorkSize();
  Integer FirstPoint();
  Integer SliderSize();
  Integer PositionToCoord();
  TRect Btn1Rect();
  TRect Btn2Rect();
  TRect Btn1DRect();
  TRect Btn2DRect();
  TRect Bar1Rect();
  TRect Bar2Rect();
  TRect SliderRect();
  Int64 CoordToPosition(const TPoint& P);
  void SetInteger(Integer What, Integer Value) { TacSBModel::SetInteger(What, Value); }
  bool BarIsHot();
  void UpdateBar();

  void LMouseDown(Integer X, Integer Y);
  void LMouseUp(Integer X, Integer Y);
  void WMNCHitTest(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void WMPaint(TMessage& Message);
  void DrawBtnTop(TBitmap* Bmp);
  void DrawBtnBottom(TBitmap* Bmp);
  void DrawBtnLeft(TBitmap* Bmp);
  void DrawBtnRight(TBitmap* Bmp);
  void DrawSlider(TBitmap* Bmp);

  TScrollBar* BarControl = nullptr;
  TCacheInfo GlyphBG{};
  TPoint GlyphAt{-1, -1};
  Integer RedrawOffCount = 0;

 private:
  // Reads the control (or the window) into Ctl.
  void Sync();
  void PassOn(TMessage& Message);
  void LastRow(TMessage& Message);
  void SendRedraw(bool On);
  // Redraw on until the count is 0, the window repainted, then off again
  // until the count is back at N.
  void RepaintAndRelock(Integer N);
  void SetScrollInfoMsg(TMessage& Message);
  TPoint CursorInClient() const;
  void PaintTrack(Acsbutils::TacBarPiece Piece, const TRect& R, Integer Own, TBitmap* Cache,
                  const TCacheInfo& Bg, const TPoint& Origin, bool& Painted);
  void DrawBtn(Acsbutils::TacBarPiece Piece, const TRect& Item, const TRect& GlyphRect, Integer State,
               bool OwnBitmapGlyph, TBitmap* Bmp);
  void DrawGlyphAt(TBitmap* Bmp, Integer Mask, Integer State);
  bool following_ = false;
};

namespace Acsbwnd {
// Registers the scroll-bar kind with the control adapter.
void Initialization();
void Finalization();
}  // namespace Acsbwnd
