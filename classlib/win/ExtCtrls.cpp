/*
 * Implements panels, images, shapes, timers, splitters and radio groups on top of the library's
 * base controls, and registers their published properties. Many setters return early on an
 * unchanged value, then store it and repaint, realign or rebuild what depends on it. Pictures,
 * brushes, pens and item lists report changes through OnChange handlers, so editing them in place
 * also reaches the control. The timer sends its changes through one update method, the radio group
 * rebuilds its buttons from its items, and the splitter keeps drag state between mouse messages.
 * Extctrls::Initialization enters the enums and classes for type information.
 */
#include "classlib/win/ExtCtrls.h"

#include <algorithm>
#include <utility>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/PublishFamilies.h"

namespace Extctrls {

// Leaves Rect as the area inside the frame, so calls can be chained to nest frames. A Width of 0
// draws nothing and gives Rect back unchanged. The canvas pen keeps the width and last colour set
// here.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width) {
  Canvas->Pen()->SetWidth(1);
  // Lines are drawn on inclusive coordinates, so the right and bottom edges step in by one and
  // step out again at the end. A 100 by 50 rectangle at 0, 0 with Width 1 is drawn up to 99 and 49
  // and returns as 1, 1, 99, 49.
  --Rect.Bottom;
  --Rect.Right;
  for (Integer i = 0; i < Width; ++i) {
    Canvas->Pen()->SetColor(TopColor);
    Canvas->Polyline({{Rect.Left, Rect.Bottom}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}});
    Canvas->Pen()->SetColor(BottomColor);
    // GDI leaves out a polyline's last point. The line therefore runs one pixel past the left edge
    // to fill the bottom left corner, and it starts at the top right pixel the first line omitted.
    Canvas->Polyline({{Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {Rect.Left - 1, Rect.Bottom}});
    ++Rect.Left;
    ++Rect.Top;
    --Rect.Right;
    --Rect.Bottom;
  }
  ++Rect.Bottom;
  ++Rect.Right;
}

}  // namespace Extctrls

// ---------------------------------------------------------------------------
TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // csOpaque says that the control covers its own background, so Paint must fill the whole client
  // area, frames included.
  controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                   csOpaque,          csDoubleClicks, csReplicatable};
  width_ = 185;
  height_ = 41;
  color_ = clBtnFace;
  parentColor_ = false;
  brush_->SetColor(clBtnFace);
}

void TCustomPanel::CreateParams(TCreateParams& P) {
  TCustomControl::CreateParams(P);
  if (borderStyle_ == bsSingle) P.ExStyle |= WS_EX_CLIENTEDGE;
  // Without the redraw classes a resize no longer invalidates the whole window, which reduces
  // flicker.
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TCustomPanel::SetBevelInner(TBevelCut v) {
  if (bevelInner_ == v) return;
  bevelInner_ = v;
  // The bevels are part of AdjustClientRect, so aligned children have to be laid out again as well
  // as the panel repainted.
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelOuter(TBevelCut v) {
  if (bevelOuter_ == v) return;
  bevelOuter_ = v;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelWidth(Integer v) {
  if (bevelWidth_ == v) return;
  bevelWidth_ = v;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBorderStyle(TBorderStyle v) {
  if (borderStyle_ == v) return;
  borderStyle_ = v;
  // The border is a window style applied in CreateParams, so a change needs a new window handle.
  RecreateWnd();
}
void TCustomPanel::SetAlignment(TAlignment v) {
  if (alignment_ == v) return;
  alignment_ = v;
  Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  // The panel paints its BorderWidth again between the bevels, inside the
  // client: children keep clear of it.
  Integer bevel =
      borderWidth_ + (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0);
  // With a border width of 2, a raised outer bevel, no inner one and a bevel width of 1, children
  // start 3 pixels in on each side. This sum must match the frames Paint draws.
  Rect.Left += bevel;
  Rect.Top += bevel;
  Rect.Right -= bevel;
  Rect.Bottom -= bevel;
}

// Works from the outside in: outer bevel, border, inner bevel, then the fill. Each Frame3D call
// shrinks r, so the order decides where the next ring lies.
void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  auto colours = [](TBevelCut cut, TColor& top, TColor& bottom) {
    // Light falls from the top left, so a lowered cut has its shadow there; other cuts are drawn
    // as raised.
    top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
  };
  TColor top, bottom;
  if (bevelOuter_ != bvNone) {
    colours(bevelOuter_, top, bottom);
    Extctrls::Frame3D(c, r, top, bottom, bevelWidth_);
  }
  // The border ring is drawn in the panel's own colour and so looks like plain surface between the
  // bevels.
  Extctrls::Frame3D(c, r, color_, color_, borderWidth_);
  if (bevelInner_ != bvNone) {
    colours(bevelInner_, top, bottom);
    Extctrls::Frame3D(c, r, top, bottom, bevelWidth_);
  }
  c->Brush()->SetColor(color_);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  AnsiString text = GetText();
  if (!text.empty()) {
    // A clear brush keeps the caption from painting a background box over the fill.
    c->Brush()->SetStyle(bsClear);
    c->Font()->Assign(font_);
    // Indexed by TAlignment, so the flags must stay in that enum's order.
    static const UINT align[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    RECT tr{r.Left, r.Top, r.Right, r.Bottom};
    DrawTextA(c->Handle(), text.c_str(), -1, &tr,
              DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE | align[alignment_]);
  }
}

void TCustomPanel::CMTextChanged(TMessage&) {
  Invalidate();
}

// ---------------------------------------------------------------------------
TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), picture_(new TPicture) {
  controlStyle_.Include(csReplicatable);
  // Registered so that a picture edited in place, not only one set through the property, resizes
  // and repaints the image.
  picture_->OnChange = System::MethodOf<&TImage::PictureChanged>(this);
  width_ = 105;
  height_ = 105;
}
TImage::~TImage() {
  delete picture_;
}

// An empty bitmap first gets the control's current size, as there would be nothing to draw on
// otherwise. A bitmap with content keeps its own size.
TCanvas* TImage::Canvas() {
  TBitmap* b = picture_->Bitmap();
  if (b->Empty()) b->SetSize(width_, height_);
  return b->Canvas();
}

void TImage::SetCenter(bool v) {
  if (center_ == v) return;
  center_ = v;
  Invalidate();
}
void TImage::SetStretch(bool v) {
  if (stretch_ == v) return;
  stretch_ = v;
  Invalidate();
}
void TImage::SetProportional(bool v) {
  if (proportional_ == v) return;
  proportional_ = v;
  Invalidate();
}
void TImage::SetTransparent(bool v) {
  if (transparent_ == v) return;
  transparent_ = v;
  if (picture_->Graphic()) picture_->Graphic()->SetTransparent(v);
  Invalidate();
}

void TImage::PictureChanged(TObject*) {
  if (TGraphic* g = picture_->Graphic()) {
    // Icons are left out because they carry their own mask. The comparison avoids a needless set,
    // and with it a repeated change report.
    if (g->Transparent() != transparent_ && !::Is<TIcon>(g)) g->SetTransparent(transparent_);
    if (autoSize_ && g->Width() > 0 && g->Height() > 0) SetBounds(left_, top_, g->Width(), g->Height());
  }
  Invalidate();
}

// The size arguments are written only when true is returned; without a graphic of positive width
// the control keeps its size.
bool TImage::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  TGraphic* g = picture_->Graphic();
  if (!g || g->Width() <= 0) return false;
  NewWidth = g->Width();
  NewHeight = g->Height();
  return true;
}

// Proportional alone only shrinks a picture that does not fit; together with Stretch it enlarges
// as well. A 400 by 200 picture in a 100 by 100 control has a ratio of 2, and 100 / 2 = 50 fits
// the height, so it becomes 100 by 50, centred at Top 25.
TRect TImage::DestRect() {
  Integer w = picture_->Width(), h = picture_->Height();
  Integer cw = width_, ch = height_;
  if (stretch_ || (proportional_ && (w > cw || h > ch))) {
    if (proportional_ && w > 0 && h > 0) {
      double xy = double(w) / h;
      if (cw / xy <= ch) {
        h = static_cast<Integer>(cw / xy);
        w = cw;
      } else {
        // The height is the limit here: 200 by 400 in 100 by 100 would need 200 rows at full
        // width, so it becomes 50 by 100.
        w = static_cast<Integer>(ch * xy);
        h = ch;
      }
    } else {
      // Plain stretching ignores the ratio. An empty picture also ends here, which keeps a zero
      // height out of the division.
      w = cw;
      h = ch;
    }
  }
  TRect r{0, 0, w, h};
  if (center_) {
    // The offset goes negative for a picture larger than the control, which shows its middle: 400
    // in 100 gives -150.
    r.Left = (cw - w) / 2;
    r.Top = (ch - h) / 2;
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
  }
  return r;
}

void TImage::Paint() {
  // The qualified call is needed because TImage::Canvas hides the inherited one and returns the
  // bitmap's canvas, not the control's.
  if (TGraphic* g = picture_->Graphic()) TGraphicControl::Canvas()->StretchDraw(DestRect(), g);
}

// ---------------------------------------------------------------------------
TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner), brush_(new TBrush), pen_(new TPen) {
  controlStyle_.Include(csReplicatable);
  width_ = 65;
  height_ = 65;
  // Brush and pen share one handler that repaints, so changing a colour in place shows at once.
  brush_->OnChange = System::MethodOf<&TShape::StyleChanged>(this);
  pen_->OnChange = System::MethodOf<&TShape::StyleChanged>(this);
}
TShape::~TShape() {
  delete brush_;
  delete pen_;
}
void TShape::SetShape(TShapeType v) {
  if (shape_ == v) return;
  shape_ = v;
  Invalidate();
}
void TShape::Paint() {
  TCanvas* c = TGraphicControl::Canvas();
  c->Pen()->Assign(pen_);
  c->Brush()->Assign(brush_);
  Integer pw = pen_->Width();
  // A wide pen is centred on its path, so the outline moves in by half its width. With 65 pixels
  // and a pen of 5, x is 2 and w is 61; the path ends at pixel 62 and the pen reaches 64, the last
  // one.
  Integer x = pw / 2, y = x, w = width_ - pw + 1, h = height_ - pw + 1;
  // GDI draws a pen of width 0 one pixel wide, and this correction gives it the same box as width
  // 1.
  if (pw == 0) {
    --w;
    --h;
  }
  if (w < h && (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle)) {
    y += (h - w) / 2;
    h = w;
  } else if (h < w && (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle)) {
    // Square kinds use the shorter side and are centred along the longer: 65 by 41 becomes 41 by
    // 41, moved right by 12.
    x += (w - h) / 2;
    w = h;
  }
  switch (shape_) {
    case stRectangle:
    case stSquare:
      c->Rectangle(x, y, x + w, y + h);
      break;
    case stRoundRect:
    case stRoundSquare:
      c->RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4);
      break;
    case stEllipse:
    case stCircle:
      c->Ellipse(x, y, x + w, y + h);
      break;
  }
}

// ---------------------------------------------------------------------------
TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  // WM_TIMER needs a window to arrive at, and a plain component has none, so a hidden one is
  // allocated.
  window_ = Controls::AllocateHWnd(System::MethodOf<&TTimer::WndProc>(this));
}

TTimer::~TTimer() {
  // Clearing the flag first makes UpdateTimer stop the timer without starting it again, and this
  // must happen while the window still exists.
  enabled_ = false;
  UpdateTimer();
  Controls::DeallocateHWnd(window_);
}

// Stops a running timer, then starts it only with a nonzero interval, the enabled flag and a
// handler. A change thus starts the interval afresh. If SetTimer fails, running_ is already false
// when the exception leaves.
void TTimer::UpdateTimer() {
  if (running_) KillTimer(window_, 1);
  running_ = false;
  if (interval_ != 0 && enabled_ && onTimer_) {
    if (!SetTimer(window_, 1, interval_, nullptr)) throw EOutOfResources("Not enough timers available");
    running_ = true;
  }
}

void TTimer::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  UpdateTimer();
}
void TTimer::SetInterval(Cardinal v) {
  if (interval_ == v) return;
  interval_ = v;
  UpdateTimer();
}
void TTimer::SetOnTimer(TNotifyEvent v) {
  onTimer_ = v;
  // There is no test for an unchanged handler, so assigning one restarts the current interval too.
  UpdateTimer();
}

void TTimer::Timer() {
  if (onTimer_) onTimer_(this);
}

void TTimer::WndProc(TMessage& M) {
  if (M.Msg == WM_TIMER) {
    // An exception must not escape through a window procedure into the system, so it is passed to
    // the application's handler here.
    try {
      Timer();
    } catch (...) {
      if (Forms::Application) Forms::Application->HandleException(this);
    }
    return;
  }
  M.Result = DefWindowProcA(window_, M.Msg, M.WParam, M.LParam);
}

// ---------------------------------------------------------------------------
TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  align_ = alLeft;
  width_ = 3;
  height_ = 100;
  cursor_ = crSizeWE;
}

// Probes one pixel beyond the splitter on the side it is aligned to. With alLeft at Left 100 the
// point is X 99, inside a neighbour that ends at 100. Only a visible, enabled sibling with the
// same alignment counts.
TControl* TSplitter::FindControl() {
  if (!parent_) return nullptr;
  TPoint p{left_, top_};
  switch (align_) {
    case alLeft:
      --p.X;
      break;
    case alRight:
      p.X += width_;
      break;
    case alTop:
      --p.Y;
      break;
    case alBottom:
      p.Y += height_;
      break;
    default:
      return nullptr;
  }
  for (Integer i = 0; i < parent_->ControlCount(); ++i) {
    TControl* c = parent_->Controls(i);
    if (c != this && c->Visible() && c->Enabled() && c->Align() == align_ && c->BoundsRect().Contains(p))
      return c;
  }
  return nullptr;
}

void TSplitter::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(color_);
  c->FillRect(ClientRect());
  if (OnPaint) OnPaint(this);
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // OnMouseDown may have ended the press (a modal form took the mouse).
  if (Button != mbLeft || !controlState_.Contains(csLButtonDown)) return;
  control_ = FindControl();
  // Asks to be told if the control is freed during the drag, so that Notification can drop the
  // pointer.
  if (control_) control_->FreeNotification(this);
  // Screen coordinates are used because the splitter moves along with the resized control, which
  // would shift client coordinates under a still mouse.
  downPos_ = ClientToScreen({X, Y});
  if (control_) startSize_ = (align_ == alLeft || align_ == alRight) ? control_->Width() : control_->Height();
}

void TSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!control_ || !Shift.Contains(ssLeft)) return;
  TPoint p = ClientToScreen({X, Y});
  Integer d = (align_ == alLeft || align_ == alRight) ? p.X - downPos_.X : p.Y - downPos_.Y;
  // Controls at the right or bottom grow as the mouse moves toward the left or top. From a size of
  // 120 with alRight, a move of 20 to the left gives 140.
  if (align_ == alRight || align_ == alBottom) d = -d;
  // The size is computed from the press, not from the last move, so coming back after passing the
  // minimum retraces exactly. From 120, a change of -100 gives 20, raised to the default minimum
  // of 30.
  SetControlSize(control_, std::max(minSize_, startSize_ + d));
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // The drag is over before OnMoved runs: what it does cannot move it on.
  if (std::exchange(control_, nullptr) && OnMoved) OnMoved(this);
}

// The press lost the mouse before its release (a modal form, another
// window's capture, the form hidden): the drag is cancelled, its control
// goes back to its size at the press and nothing reports a move. The end
// of the press that follows then finds no drag.
void TSplitter::WMCancelMode(TMessage& M) {
  if (TControl* c = std::exchange(control_, nullptr)) SetControlSize(c, startSize_);
  TGraphicControl::WMCancelMode(M);
}

void TSplitter::SetControlSize(TControl* c, Integer Size) {
  if (align_ == alLeft || align_ == alRight)
    c->SetWidth(Size);
  else
    c->SetHeight(Size);
}

void TSplitter::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // The drag ends quietly here; later moves and the release find no control and do nothing.
  if (Operation == opRemove && AComponent == control_) control_ = nullptr;
}

// ---------------------------------------------------------------------------
TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner), items_(new TStringList) {
  items_->OnChange = System::MethodOf<&TCustomRadioGroup::ItemsChanged>(this);
  // The group holds the buttons it makes itself and is not meant as a container for others.
  controlStyle_.Exclude(csAcceptsControls);
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // Detached first so that deleting the list cannot call back into a group that is being
  // destroyed.
  items_->OnChange = nullptr;
  delete items_;
}

void TCustomRadioGroup::ItemsChanged(TObject*) {
  if (ComponentState().Contains(csLoading)) return;
  // Removing one of three items with the last selected moves the index from 2 to 1; emptying the
  // list gives -1, no selection.
  if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
  UpdateButtons();
}

void TCustomRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  UpdateButtons();
}

void TCustomRadioGroup::SetItemIndex(Integer v) {
  // During loading the items may not be there yet, so the index is kept unclamped; Loaded builds
  // the buttons from it later.
  if (ComponentState().Contains(csLoading)) {
    itemIndex_ = v;
    return;
  }
  v = std::clamp<Integer>(v, -1, items_->Count() - 1);
  if (itemIndex_ == v) return;
  if (itemIndex_ >= 0 && itemIndex_ < ButtonCount())
    buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(false);
  // Stored before the new button is checked, so a click raised by that already finds the new
  // index.
  itemIndex_ = v;
  if (v >= 0 && v < ButtonCount()) buttons_[static_cast<size_t>(v)]->SetChecked(true);
}

void TCustomRadioGroup::SetColumns(Integer v) {
  v = std::clamp<Integer>(v, 1, 16);
  if (columns_ == v) return;
  columns_ = v;
  ArrangeButtons();
}

void TCustomRadioGroup::ButtonClick(TObject* Sender) {
  // UpdateButtons checks buttons in code, and that must not count as the user's choice.
  if (updating_) return;
  auto it = std::find(buttons_.begin(), buttons_.end(), Sender);
  if (it != buttons_.end()) {
    itemIndex_ = static_cast<Integer>(it - buttons_.begin());
    Click();
  }
}

// Matches the number of buttons to the items by removing or adding at the end, then rewrites every
// caption and check mark. Existing buttons are reused, not rebuilt.
void TCustomRadioGroup::UpdateButtons() {
  updating_ = true;
  while (ButtonCount() > items_->Count()) {
    System::Free(buttons_.back());
    buttons_.pop_back();
  }
  while (ButtonCount() < items_->Count()) {
    auto* b = new TRadioButton(this);
    b->SetParent(this);
    b->OnClick = System::MethodOf<&TCustomRadioGroup::ButtonClick>(this);
    buttons_.push_back(b);
  }
  for (Integer i = 0; i < ButtonCount(); ++i) {
    buttons_[static_cast<size_t>(i)]->SetCaption(items_->Get(i));
    buttons_[static_cast<size_t>(i)]->SetChecked(i == itemIndex_);
  }
  updating_ = false;
  ArrangeButtons();
}

void TCustomRadioGroup::ArrangeButtons() {
  if (buttons_.empty()) return;
  TRect r = ClientRect();
  AdjustClientRect(r);
  // Rounds up, and buttons fill each column from top to bottom before the next begins. Seven
  // buttons in three columns make 3 rows, so button 4 goes to column 1, row 1.
  Integer rows = (ButtonCount() + columns_ - 1) / columns_;
  // The 8 pixels are the left inset. Each button is 17 high and centred in its row, so a row
  // height of 25 puts it 4 pixels down.
  Integer w = (r.Width() - 8) / columns_, h = std::max(1, r.Height() / std::max(1, rows));
  for (Integer i = 0; i < ButtonCount(); ++i) {
    Integer col = i / rows, row = i % rows;
    buttons_[static_cast<size_t>(i)]->SetBounds(r.Left + 8 + col * w, r.Top + row * h + (h - 17) / 2, w, 17);
  }
}

void TCustomRadioGroup::WMSize(TMessage& M) {
  // The default handling runs first, so the buttons are laid out once the resize has been
  // processed.
  DefaultHandler(M);
  ArrangeButtons();
}

// ---------------------------------------------------------------------------
namespace Extctrls {

void Initialization() {
  // The names are given without values and must therefore stand in the order of the enumerators.
  Typinfo::RegisterEnum<TShapeType>(
      "TShapeType", {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"});
  Typinfo::RegisterEnum<TResizeStyle>("TResizeStyle", {"rsNone", "rsLine", "rsUpdate", "rsPattern"});
  Typinfo::Register<TCustomPanel>();
  {
    auto p = Typinfo::Register<TPanel>();
    Publish::Panel(p);
  }
  {
    auto i = Typinfo::Register<TImage>();
    Publish::Common(i, {"Align", "Anchors", "AutoSize", "Constraints", "DragCursor", "DragKind", "DragMode",
                        "Enabled", "ParentShowHint", "PopupMenu", "ShowHint", "Visible", "OnClick",
                        "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"});
    // These defaults repeat the false initialisers in the class; change both together.
    i.Prop("Center", &TImage::Center, &TImage::SetCenter)
        .Default(0)
        .Prop("Picture", &TImage::Picture, &TImage::SetPicture)
        .Prop("Proportional", &TImage::Proportional, &TImage::SetProportional)
        .Default(0)
        .Prop("Stretch", &TImage::Stretch, &TImage::SetStretch)
        .Default(0)
        .Prop("Transparent", &TImage::Transparent, &TImage::SetTransparent)
        .Default(0);
  }
  {
    auto s = Typinfo::Register<TShape>();
    Publish::Common(s, {"Align", "Anchors", "Constraints", "DragCursor", "DragKind", "DragMode", "Enabled",
                        "ParentShowHint", "ShowHint", "Visible", "OnMouseDown", "OnMouseMove", "OnMouseUp"});
    s.Prop("Brush", &TShape::Brush, &TShape::SetBrush)
        .Prop("Pen", &TShape::Pen, &TShape::SetPen)
        .Prop("Shape", &TShape::Shape, &TShape::SetShape)
        .Default(stRectangle);
  }
  // Enabled and the 1000 interval match the field initialisers, so a new timer agrees with its
  // declared defaults.
  Typinfo::Register<TTimer>()
      .Prop("Enabled", &TTimer::Enabled, &TTimer::SetEnabled)
      .Default(1)
      .Prop("Interval", &TTimer::Interval, &TTimer::SetInterval)
      .Default(1000)
      .Prop("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer);
  {
    auto s = Typinfo::Register<TSplitter>();
    Publish::Splitter(s);
  }
  Typinfo::Register<TCustomRadioGroup>();
  {
    auto r = Typinfo::Register<TRadioGroup>();
    Publish::RadioGroup(r);
  }
}

void Finalization() {}

}  // namespace Extctrls
