// Panels, images, timers, shapes, splitters, radio groups.
#pragma once

#include "classlib/rtl/Win32.h"

#include <vector>

#include "classlib/rtl/Strings.h"
#include "classlib/win/Controls.h"
#include "classlib/win/StdCtrls.h"

// The names registered in Extctrls::Initialization follow this order, so a new shape must be added
// in both places, and in the switch in TShape::Paint.
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };

// A container that paints its own bevels, border and caption. The layout of children in
// AdjustClientRect and the drawing in Paint use the same fields and have to agree.
class TCustomPanel : public TCustomControl {
  MX_CLASS(TCustomPanel, TCustomControl)
 public:
  explicit TCustomPanel(TComponent* AOwner);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut v);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut v);
  Integer BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(Integer v);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  bool FullRepaint() const { return fullRepaint_; }
  void SetFullRepaint(bool v) { fullRepaint_ = v; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;
  void CMTextChanged(TMessage& M);
  // The caption is drawn by Paint, so a text change has to trigger a repaint.
  MX_MESSAGE_MAP(MX_MSG(CM_TEXTCHANGED, CMTextChanged))

  TBevelCut bevelInner_ = bvNone;
  TBevelCut bevelOuter_ = bvRaised;
  // One width serves both bevels, but a bevel set to bvNone takes no room.
  Integer bevelWidth_ = 1;
  TBorderStyle borderStyle_ = bsNone;
  TAlignment alignment_ = taCenter;
  bool fullRepaint_ = true;
};

// Adds no behaviour; it is the class whose panel properties are published at registration.
class TPanel : public TCustomPanel {
  MX_CLASS(TPanel, TCustomPanel)
 public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};

// Shows a picture scaled and placed by DestRect. The flags affect only the drawing, except
// Transparent, which is also passed to the graphic.
class TImage : public TGraphicControl {
  MX_CLASS(TImage, TGraphicControl)
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  TPicture* Picture() const { return picture_; }
  // Assigns into the owned picture instead of swapping the pointer, so the constructor's OnChange
  // hook and the destructor's delete keep dealing with one object.
  void SetPicture(TPicture* v) { picture_->Assign(v); }
  bool Center() const { return center_; }
  void SetCenter(bool v);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);
  bool Proportional() const { return proportional_; }
  void SetProportional(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  // The canvas of the picture's bitmap (creating one).
  TCanvas* Canvas();

 protected:
  void Paint() override;
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
  TRect DestRect();

 private:
  void PictureChanged(TObject* Sender);
  // Created in the constructor, never null afterwards and deleted with the control.
  TPicture* picture_;
  bool center_ = false, stretch_ = false, proportional_ = false, transparent_ = false;
};

// Draws a figure with its own pen and brush, which Paint assigns to the canvas each time.
class TShape : public TGraphicControl {
  MX_CLASS(TShape, TGraphicControl)
 public:
  explicit TShape(TComponent* AOwner);
  ~TShape() override;
  TBrush* Brush() const { return brush_; }
  void SetBrush(TBrush* v) { brush_->Assign(v); }
  TPen* Pen() const { return pen_; }
  void SetPen(TPen* v) { pen_->Assign(v); }
  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType v);

 protected:
  void Paint() override;

 private:
  void StyleChanged(TObject*) { Invalidate(); }
  // Both are owned and live as long as the control; the setters assign into them and leave the
  // pointers alone.
  TBrush* brush_;
  TPen* pen_;
  TShapeType shape_ = stRectangle;
};

// Delivers WM_TIMER from a hidden window as OnTimer. The system timer exists only while the
// component is enabled, has a nonzero interval and has a handler.
class TTimer : public TComponent {
  MX_CLASS(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  Cardinal Interval() const { return interval_; }
  void SetInterval(Cardinal v);
  TNotifyEvent OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent v);

 protected:
  // Fires OnTimer.
  virtual void Timer();

 private:
  // Must run after each change to enabled_, interval_ or onTimer_, or the system timer no longer
  // matches them.
  void UpdateTimer();
  void WndProc(TMessage& M);
  HWND window_ = nullptr;
  // True from the start, yet a new timer stays idle until a handler is assigned.
  bool enabled_ = true;
  Cardinal interval_ = 1000;
  TNotifyEvent onTimer_;
  // Records that SetTimer succeeded, which is not the same as enabled_: an enabled timer without a
  // handler is not running.
  bool running_ = false;
};

// Resizes the neighbour on its aligned side directly while the mouse moves. A press finds the
// control, moves set its size, and a release reports OnMoved.
class TSplitter : public TGraphicControl {
  MX_CLASS(TSplitter, TGraphicControl)
 public:
  explicit TSplitter(TComponent* AOwner);
  Integer MinSize() const { return minSize_; }
  // Takes effect at the next mouse move; a control already smaller is not resized here.
  void SetMinSize(Integer v) { minSize_ = v; }
  bool AutoSnap() const { return autoSnap_; }
  void SetAutoSnap(bool v) { autoSnap_ = v; }
  TResizeStyle ResizeStyle() const { return resizeStyle_; }
  void SetResizeStyle(TResizeStyle v) { resizeStyle_ = v; }
  TNotifyEvent OnMoved;
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WMCancelMode(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(WM_CANCELMODE, WMCancelMode))

 private:
  TControl* FindControl();
  // The control's width or height, as the splitter's side has it.
  void SetControlSize(TControl* c, Integer Size);
  // Lower limit for the width or height of the dragged control, applied during the drag.
  Integer minSize_ = 30;
  bool autoSnap_ = true;
  TResizeStyle resizeStyle_ = rsPattern;
  // The control a drag resizes, from the press to the release, the drag's
  // cancel or the control's free.
  TControl* control_ = nullptr;
  // In screen coordinates, taken at the press.
  TPoint downPos_;
  // Size at the press: the base for each move and the size a cancelled drag returns to.
  Integer startSize_ = 0;
};

// Keeps one radio button per item and tracks the selected one by index.
class TCustomRadioGroup : public TCustomGroupBox {
  MX_CLASS(TCustomRadioGroup, TCustomGroupBox)
 public:
  explicit TCustomRadioGroup(TComponent* AOwner);
  ~TCustomRadioGroup() override;
  // Editing the returned list is allowed: its OnChange handler brings the buttons and the index
  // into line.
  TStrings* Items() const { return items_; }
  void SetItems(TStrings* v) { items_->Assign(v); }
  Integer ItemIndex() const { return itemIndex_; }
  void SetItemIndex(Integer v);
  Integer Columns() const { return columns_; }
  void SetColumns(Integer v);
  Integer ButtonCount() const { return static_cast<Integer>(buttons_.size()); }
  // An index out of range throws std::out_of_range, a negative one too, as the cast turns it into
  // a huge value.
  TRadioButton* Buttons(Integer Index) const { return buttons_.at(static_cast<size_t>(Index)); }
  void Loaded() override;

 protected:
  void ArrangeButtons();
  void UpdateButtons();
  void WMSize(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(WM_SIZE, WMSize))

 private:
  void ItemsChanged(TObject*);
  void ButtonClick(TObject* Sender);
  TStringList* items_;
  // Button i belongs to item i. The group also owns the buttons as components, so one removed
  // early must be freed and taken out of this vector together.
  std::vector<TRadioButton*> buttons_;
  // -1 means that no button is selected.
  Integer itemIndex_ = -1;
  Integer columns_ = 1;
  // Set while UpdateButtons works, so that clicks raised by its own changes are ignored.
  bool updating_ = false;
};

// Adds no behaviour; the radio group properties are published on this class.
class TRadioGroup : public TCustomRadioGroup {
  MX_CLASS(TRadioGroup, TCustomRadioGroup)
 public:
  explicit TRadioGroup(TComponent* AOwner) : TCustomRadioGroup(AOwner) {}
};

namespace Extctrls {
// Draws a 3-D frame of Width pixels inside Rect and shrinks Rect by it.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width);
void Initialization();
void Finalization();
}  // namespace Extctrls
