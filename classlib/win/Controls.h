// Controls: the dispatch chain (window procedure -> WindowProc -> WndProc ->
// Dispatch -> DefaultHandler), windowless and windowed controls, window
// creation with our window procedure from the first message, alignment,
// anchors, focus and keyboard routing, mouse capture and enter/leave.
#pragma once

#include "classlib/rtl/Win32.h"

#include <type_traits>
#include <utility>
#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/SubclassChain.h"
#include "classlib/win/ActnList.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Messages.h"

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;
class TControlActionLink;
class TDragObject;
class TDragDockObject;
// The link class a control creates for its action (a class reference).
using TControlActionLinkClass = TControlActionLink* (*)(TControl* Client);

// ---------------------------------------------------------------------------
// Per-class message handler tables. A class lists its handlers with
//   MX_MESSAGE_MAP(MX_MSG(WM_PAINT, WMPaint), MX_MSG(CM_TEXTCHANGED, CMTextChanged))
// after MX_CLASS. Dispatch looks for the message in the class's table, then
// in its parents'. A handler passes the message on to whatever its
// ancestors do with it with MX_INHERITED(Message): dispatch from the table
// of the class the handler belongs to's parent upward, then DefaultHandler.
// Handlers an ancestor gains later are reached without touching the
// subclass. Controls dispatch this way; an object that is not a control (a
// skin provider) mixes TMessageDispatcher in to do the same.
class TMessageDispatcher;
using TMessageHandler = void (*)(TMessageDispatcher* Self, TMessage& Message);

struct TMessageMap {
  const TMessageMap* Parent;
  std::vector<std::pair<UINT, TMessageHandler>> Entries;
  TMessageHandler Find(UINT Msg) const;
};

class TMessageDispatcher {
 public:
  virtual ~TMessageDispatcher() = default;
  // The handler of the class's table or its parents', else DefaultHandler.
  void Dispatch(TMessage& Message) { DispatchFrom(MessageMap(), Message); }
  void DispatchFrom(const TMessageMap* Map, TMessage& Message);
  virtual void DefaultHandler(TMessage&) {}

 protected:
  virtual const TMessageMap* MessageMap() const { return nullptr; }
};

namespace Controls::detail {
template <auto Fn>
void HandlerThunk(TMessageDispatcher* self, TMessage& m) {
  using C = typename System::detail::MemFn<decltype(Fn)>::Class;
  (static_cast<C*>(self)->*Fn)(m);
}
}  // namespace Controls::detail

#define MX_MSG(Msg, Method)                                   \
  std::pair<UINT, TMessageHandler> {                          \
    Msg, &Controls::detail::HandlerThunk<&ThisClass_::Method> \
  }

// The table of the parent of the class whose member uses it (none when the
// parent does not dispatch by tables).
#define MX_PARENT_MESSAGE_MAP_                                            \
  [](const auto* self_) -> const TMessageMap* {                           \
    using P_ = typename std::remove_cvref_t<decltype(*self_)>::Inherited; \
    if constexpr (std::is_base_of_v<TMessageDispatcher, P_>)              \
      return self_->P_::MessageMap();                                     \
    else                                                                  \
      return nullptr;                                                     \
  }(this)

// Pascal's `inherited` inside a message handler.
#define MX_INHERITED(Message) this->DispatchFrom(MX_PARENT_MESSAGE_MAP_, Message)

// Without MX_CLASS first in the class, Inherited would name the parent's
// parent and the parent's table would be skipped: that does not compile.
#define MX_MESSAGE_MAP(...)                                                                    \
 protected:                                                                                    \
  const TMessageMap* MessageMap() const override {                                             \
    static_assert(std::is_same_v<std::remove_cvref_t<decltype(*this)>, ThisClass_>,            \
                  "MX_MESSAGE_MAP needs MX_CLASS(ThisClass, Parent) first in the class body"); \
    static const TMessageMap map{MX_PARENT_MESSAGE_MAP_, {__VA_ARGS__}};                       \
    return &map;                                                                               \
  }                                                                                            \
                                                                                               \
 protected:

// A control's WindowProc and the values read from it (docs/classlib.md):
//   TWindowProc Old = C->WindowProc;  C->WindowProc = MyProc;  ...  Old(Message);
//   if (C->WindowProc == MyProc) C->WindowProc = Old;
using TWindowProcSlot = Subclass::TMethodSlot<TMessage>;
using TWindowProc = Subclass::TMethodRef<TMessage>;

// ---------------------------------------------------------------------------
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = Set<TAnchorKind>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelEdge { beLeft, beTop, beRight, beBottom };
using TBevelEdges = Set<TBevelEdge>;
enum TImeMode {
  imDisable,
  imClose,
  imOpen,
  imDontCare,
  imSAlpha,
  imAlpha,
  imHira,
  imSKata,
  imKata,
  imChinese,
  imSHanguel,
  imHanguel
};
// Form border styles; controls use bsNone and bsSingle of the same type.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
enum TDragMode { dmManual, dmAutomatic };
enum TDragKind { dkDrag, dkDock };

enum TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents
};
using TControlStyle = Set<TControlStyleItem>;

enum TControlStateItem {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking
};
using TControlState = Set<TControlStateItem>;

using TCursor = Integer;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crSize = crSizeAll;  // an older name, read but not written

using TMouseEvent =
    Event<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = Event<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TKeyEvent = Event<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = Event<void(TObject* Sender, char& Key)>;
using TMouseWheelEvent =
    Event<void(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    Event<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using TDragDropEvent = Event<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TDragOverEvent =
    Event<void(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)>;
using TEndDragEvent = Event<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
using TStartDragEvent = Event<void(TObject* Sender, TDragObject*& DragObject)>;
using TStartDockEvent = Event<void(TObject* Sender, TDragDockObject*& DragObject)>;
using TContextPopupEvent = Event<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

class TSizeConstraints : public TPersistent {
  MX_CLASS(TSizeConstraints, TPersistent)
 public:
  explicit TSizeConstraints(TControl* Control) : control_(Control) {}
  void Assign(TPersistent* Source) override;
  Integer MinWidth() const { return minWidth_; }
  Integer MinHeight() const { return minHeight_; }
  Integer MaxWidth() const { return maxWidth_; }
  Integer MaxHeight() const { return maxHeight_; }
  void SetMinWidth(Integer v);
  void SetMinHeight(Integer v);
  void SetMaxWidth(Integer v);
  void SetMaxHeight(Integer v);
  TPersistent* GetOwner() override;
  TNotifyEvent OnChange;

 private:
  void Changed();
  TControl* control_;
  Integer minWidth_ = 0, minHeight_ = 0, maxWidth_ = 0, maxHeight_ = 0;
};

// Shift state from the key-state flags of a mouse message or the keyboard.
TShiftState KeysToShiftState(UINT Keys);
TShiftState KeyDataToShiftState(LPARAM KeyData);

// ---------------------------------------------------------------------------
class TControl : public TComponent, public TMessageDispatcher {
  MX_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // The replaceable entry of the chain; at the bottom is this->WndProc.
  // Code that takes it over keeps the value it read, passes messages on by
  // calling that, and restores it while its own method is still installed.
  TWindowProcSlot WindowProc;
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  virtual void WndProc(TMessage& Message);
  void DefaultHandler(TMessage& Message) override;
  // Its owner and its parent free it with themselves.
  void GetHolders(const TObject*& First, const TObject*& Second) const override;

  // Geometry (relative to the parent's client area).
  Integer Left() const { return left_; }
  Integer Top() const { return top_; }
  Integer Width() const { return width_; }
  Integer Height() const { return height_; }
  void SetLeft(Integer v) { SetBounds(v, top_, width_, height_); }
  void SetTop(Integer v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(Integer v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(Integer v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  virtual TRect ClientRect();
  Integer ClientWidth() { return ClientRect().Width(); }
  Integer ClientHeight() { return ClientRect().Height(); }
  void SetClientWidth(Integer v) { SetClientSize(v, ClientHeight()); }
  void SetClientHeight(Integer v) { SetClientSize(ClientWidth(), v); }
  virtual void SetClientSize(Integer W, Integer H);
  TPoint ClientOrigin();
  TPoint ClientToScreen(TPoint P);
  TPoint ScreenToClient(TPoint P);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign v);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors v);
  TSizeConstraints* Constraints() const { return constraints_; }
  void SetConstraints(TSizeConstraints* v) { constraints_->Assign(v); }
  bool AutoSize() const { return autoSize_; }
  virtual void SetAutoSize(bool v);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  void Show();
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);

  // Caption and Text are the same value.
  virtual AnsiString GetText() const;
  void SetText(const AnsiString& v);
  AnsiString Text() const { return GetText(); }
  AnsiString Caption() const { return GetText(); }
  void SetCaption(const AnsiString& v) { SetText(v); }

  TColor Color() const { return color_; }
  void SetColor(TColor v);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v);
  TFont* Font() const { return font_; }
  void SetFont(TFont* v) { font_->Assign(v); }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool v);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor v);
  AnsiString Hint() const { return hint_; }
  void SetHint(const AnsiString& v) { hint_ = v; }
  // Held for form files: the library has no help system to pass it to.
  Integer HelpContext() const { return helpContext_; }
  void SetHelpContext(Integer v) { helpContext_ = v; }
  // With ParentShowHint, the parent's.
  bool ShowHint() const;
  void SetShowHint(bool v) {
    showHint_ = v;
    parentShowHint_ = false;
  }
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool v) { parentShowHint_ = v; }
  TBiDiMode BiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode v);
  bool ParentBiDiMode() const { return parentBiDiMode_; }
  void SetParentBiDiMode(bool v);

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* AParent);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* v);

  TControlState ControlState() const { return controlState_; }
  void SetControlState(TControlState v) { controlState_ = v; }
  TControlStyle ControlStyle() const { return controlStyle_; }
  void SetControlStyle(TControlStyle v) { controlStyle_ = v; }
  bool MouseCapture() const;
  void SetMouseCapture(bool v);
  TDragMode DragMode() const { return dragMode_; }
  void SetDragMode(TDragMode v) { dragMode_ = v; }
  TDragKind DragKind() const { return dragKind_; }
  void SetDragKind(TDragKind v) { dragKind_ = v; }
  TCursor DragCursor() const { return dragCursor_; }
  void SetDragCursor(TCursor v) { dragCursor_ = v; }

  virtual void Invalidate();
  void Repaint();
  virtual void Update();
  void Refresh() { Repaint(); }
  void BringToFront() { SetZOrder(true); }
  void SendToBack() { SetZOrder(false); }
  virtual void SetZOrder(bool TopMost);
  // Paints the control and all its children, windowed ones too, into any
  // DC at X, Y (csPaintCopy is set meanwhile).
  void PaintTo(HDC DC, Integer X, Integer Y);

  virtual void Click();
  virtual void DblClick();
  // Right-to-left only on a Middle East system (Controls::SysLocaleMiddleEast).
  bool UseRightToLeftAlignment() const;
  bool UseRightToLeftReading() const;
  // DrawText flags with the horizontal alignment mirrored and DT_RTLREADING
  // as the BiDiMode asks.
  UINT DrawTextBiDiModeFlags(UINT Flags) const;
  UINT DrawTextBiDiModeFlagsReadingOnly() const;
  virtual TAlignment GetControlsAlignment() const { return taLeftJustify; }
  // Scales position, size, constraints and (unless it is the parent's) the
  // font by M/D, as a form made at another pixel density is scaled.
  virtual void ChangeScale(Integer M, Integer D);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnResize;
  // Held so that form files naming them load and save: the library starts
  // no drag and drop and no dock drag, and shows PopupMenu with no hook
  // before it, so nothing calls these.
  TDragDropEvent OnDragDrop;
  TDragOverEvent OnDragOver;
  TEndDragEvent OnEndDrag;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDock;
  TStartDockEvent OnStartDock;
  TContextPopupEvent OnContextPopup;

  // The wheel: OnMouseWheel first, then OnMouseWheelDown/Up for every whole
  // notch (WHEEL_DELTA) gathered; true when handled. MousePos is on the
  // screen. Unhandled, CM_MOUSEWHEEL goes on to the parent.
  virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;

  // Loaded: a streamed control picks up its parent's font and colour.
  void Loaded() override;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  // A streamed control takes the component being read as its parent.
  void ReadState(TReader* Reader) override;
  bool HasParent() const override { return true; }
  // Whether this control has a window of its own (TWinControl).
  virtual bool IsWindowed() const { return false; }

  // Actions: the control shows the action's caption, state and hint and
  // runs it when clicked. InitiateAction asks the action to update.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* v);
  TControlActionLink* ActionLink() const { return actionLink_; }
  virtual void InitiateAction();
  // Standard actions that work on a target (the focused control).
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);

  // Docking. A control docks into a dock site (ManualDock: CM_DOCKCLIENT
  // to the site, which adds it with DoAddDockClient) and floats
  // (ManualFloat, or ManualDock to none: CM_FLOAT to the control, which
  // goes into a new window of FloatingDockSiteClass, or becomes a window of
  // its own when that class is its own).
  TWinControl* HostDockSite() const { return hostDockSite_; }
  bool Floating() const;
  TClass FloatingDockSiteClass() const;
  void SetFloatingDockSiteClass(TClass v) { floatingDockSiteClass_ = v; }
  bool ManualDock(TWinControl* NewDockSite, TControl* DropControl = nullptr, TAlign ControlSide = alNone);
  bool ManualFloat(const TRect& ScreenPos);
  // Moves the control into NewDockSite (null: no site) at ARect (the
  // site's client coordinates, or the screen's without a site).
  virtual void Dock(TWinControl* NewDockSite, const TRect& ARect);

 protected:
  const TMessageMap* MessageMap() const override;
  void SetTextBuf(const AnsiString& v) { text_ = v; }
  const AnsiString& TextBuf() const { return text_; }
  virtual void SetTextImpl(const AnsiString& v);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void Resize();
  virtual void Changed();
  virtual bool CanAutoSize(Integer& NewWidth, Integer& NewHeight);
  virtual void AdjustSize();
  virtual void RequestAlign();
  virtual void VisibleChanging() {}
  virtual void FontChanged(TObject* Sender);
  virtual void ConstraintsChanged(TObject* Sender);
  void ApplyConstraints(Integer& W, Integer& H) const;
  // Sets the fields without asking anyone (used by alignment and windows).
  void UpdateBoundsRect(const TRect& R);
  void UpdateAnchorRules();
  void InvalidateControl(bool IsVisible, bool IsOpaque);
  void SendCancelMode(TControl* Sender);

  // Message handlers
  void WMLButtonDown(TMessage& M);
  void WMRButtonDown(TMessage& M);
  void WMMButtonDown(TMessage& M);
  void WMLButtonDblClk(TMessage& M);
  void WMRButtonDblClk(TMessage& M);
  void WMLButtonUp(TMessage& M);
  void WMRButtonUp(TMessage& M);
  void WMMButtonUp(TMessage& M);
  void WMMouseMove(TMessage& M);
  void WMCancelMode(TMessage& M);
  void CMVisibleChanged(TMessage& M);
  void CMEnabledChanged(TMessage& M);
  void CMFontChanged(TMessage& M);
  void CMColorChanged(TMessage& M);
  void CMParentFontChanged(TMessage& M);
  void CMParentColorChanged(TMessage& M);
  void CMTextChanged(TMessage& M);
  void CMHitTest(TMessage& M);
  void CMMouseEnter(TMessage& M);
  void CMMouseLeave(TMessage& M);
  void CMBiDiModeChanged(TMessage& M);
  void CMParentBiDiModeChanged(TMessage& M);
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);
  virtual TControlActionLinkClass GetActionLinkClass();
  void DoActionChange(TObject* Sender);
  TControlActionLink* actionLink_ = nullptr;
  virtual void DoDock(TWinControl* NewDockSite, TRect& ARect);
  void CMFloat(TMessage& M);
  TWinControl* hostDockSite_ = nullptr;
  TClass floatingDockSiteClass_ = nullptr;

  TControlStyle controlStyle_{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState controlState_;
  TWinControl* parent_ = nullptr;
  Integer left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  // Anchor origin: position and parent size when the bounds were last set
  // from outside alignment.
  TRect anchorBounds_;
  TSize anchorParentSize_;
  bool anchorValid_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clWindow;
  bool parentColor_ = true;
  TFont* font_;
  bool parentFont_ = true;
  TCursor cursor_ = crDefault;
  TAlign align_ = alNone;
  TAnchors anchors_{akLeft, akTop};
  TSizeConstraints* constraints_;
  bool autoSize_ = false;
  AnsiString hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  TBiDiMode biDiMode_ = bdLeftToRight;
  bool parentBiDiMode_ = true;
  TPopupMenu* popupMenu_ = nullptr;
  Integer helpContext_ = 0;
  TDragMode dragMode_ = dmManual;
  TDragKind dragKind_ = dkDrag;
  TCursor dragCursor_ = -12;
  Integer wheelAccumulator_ = 0;

 private:
  friend class TWinControl;
  void DoMouseDown(TMessage& M, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(TMessage& M, TMouseButton Button);
  AnsiString text_;
};

using TControlClass = TClass;

// What a drag or a manual dock carries: the control, where it goes (screen
// rectangle), beside which control and on which side, floating or not.
class TDragObject : public TObject {
  MX_CLASS(TDragObject, TObject)
 public:
  TPoint DragPos;
  TWinControl* DragTarget = nullptr;
  bool Cancelling = false;
};

class TBaseDragControlObject : public TDragObject {
  MX_CLASS(TBaseDragControlObject, TDragObject)
 public:
  explicit TBaseDragControlObject(TControl* AControl) : Control(AControl) {}
  TControl* Control;
};

class TDragDockObject : public TBaseDragControlObject {
  MX_CLASS(TDragDockObject, TBaseDragControlObject)
 public:
  explicit TDragDockObject(TControl* AControl) : TBaseDragControlObject(AControl) {}
  TRect DockRect;
  TAlign DropAlign = alNone;
  TControl* DropOnControl = nullptr;
  bool Floating = false;
};

// CM_DOCKCLIENT: wParam the TDragDockObject, lParam the mouse point
// (screen); Result 0 when docked. CM_FLOAT: lParam the TDragDockObject.
struct TCMDockClient {
  explicit TCMDockClient(TMessage& m) : M(m) {}
  TDragDockObject* DockSource() const { return reinterpret_cast<TDragDockObject*>(M.WParam); }
  TPoint MousePos() const {
    return {static_cast<SmallInt>(LOWORD(M.LParam)), static_cast<SmallInt>(HIWORD(M.LParam))};
  }
  TMessage& M;
};
struct TCMFloat {
  explicit TCMFloat(TMessage& m) : M(m) {}
  TDragDockObject* DockSource() const { return reinterpret_cast<TDragDockObject*>(M.LParam); }
  TMessage& M;
};

// What a control takes from its action: each value while the control still
// shows the action's old one.
class TControlActionLink : public TActionLink {
  MX_CLASS(TControlActionLink, TActionLink)
 public:
  explicit TControlActionLink(TControl* AClient) : TActionLink(AClient), control_(AClient) {}
  static TControlActionLink* Create(TControl* AClient) { return new TControlActionLink(AClient); }
  TControl* Client() const { return control_; }
  bool IsCaptionLinked() override;
  bool IsEnabledLinked() override;
  bool IsHintLinked() override;
  bool IsVisibleLinked() override;
  bool IsOnExecuteLinked() override;
  void SetCaption(const AnsiString& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const AnsiString& Value) override;
  void SetVisible(bool Value) override;
  void SetOnExecute(TNotifyEvent Value) override;

 protected:
  TControl* control_;
};

// ---------------------------------------------------------------------------
struct TCreateParams {
  AnsiString Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  Integer X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  WNDCLASSA WindowClass{};
  // Our window class name; also the superclass name for system classes.
  AnsiString WinClassName;
  // System class this one superclasses ("EDIT"), or empty for our own.
  AnsiString SysClassName;
};

class TWinControl : public TControl {
  MX_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  void BeforeDestruction() override;

  bool IsWindowed() const override { return true; }
  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  void HandleNeeded();
  HWND ParentWindow() const { return parentWindow_; }
  void SetParentWindow(HWND v);
  void RecreateWnd();
  // Drops the window but keeps the object; the next Handle makes a new one.
  void DestroyHandle();

  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  TRect ClientRect() override;
  void SetClientSize(Integer W, Integer H) override;
  AnsiString GetText() const override;
  void Invalidate() override;
  void Update() override;
  void SetZOrder(bool TopMost) override;

  // Children: windowless ones first, then windowed ones, each in Z-order.
  Integer ControlCount() const { return static_cast<Integer>(controls_.size() + winControls_.size()); }
  TControl* Controls(Integer Index) const;
  bool ContainsControl(TControl* Control) const;
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false);
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  // Sends the message to every child (stops when one sets Result).
  void Broadcast(TMessage& Message);
  void NotifyControls(UINT Msg);
  void DisableAlign();
  void EnableAlign();
  void Realign();
  void ReAlign() { Realign(); }
  // Moves the window's contents and every child by DeltaX, DeltaY
  // (ScrollWindow for what shows, the bounds of the rest).
  virtual void ScrollBy(Integer DeltaX, Integer DeltaY);
  // Mirrors the children's horizontal positions inside the client (left- and
  // right-aligned ones swap sides); AllLevels flips their children too.
  virtual void FlipChildren(bool AllLevels);
  // The children, then the control itself.
  void ChangeScale(Integer M, Integer D) override;
  // Scales the size, font and children; the position stays.
  void ScaleBy(Integer M, Integer D);
  void ReadState(TReader* Reader) override;
  // Read visible while reading held it back: shows as one made visible now.
  void ReadEnded() override;
  // Children owned by Root, in order (for the form writer).
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // Order counts as Controls(i) does: non-windowed controls first.
  void SetChildOrder(TComponent* Child, Integer Order) override;

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v);
  Integer TabOrder() const;
  void SetTabOrder(Integer v);
  bool Showing() const { return showing_; }
  virtual bool CanFocus();
  bool Focused() const;
  virtual void SetFocus();
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void GetTabOrderList(std::vector<TWinControl*>& List);
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool v);
  bool ParentCtl3D() const { return parentCtl3D_; }
  void SetParentCtl3D(bool v);
  Integer BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(Integer v);
  // Fills the BorderWidth band around the client with the brush.
  void PaintBorderWidth();
  // Painted into a memory bitmap, then blitted at once.
  bool DoubleBuffered() const { return doubleBuffered_; }
  void SetDoubleBuffered(bool v);
  bool DockSite() const { return dockSite_; }
  void SetDockSite(bool v) { dockSite_ = v; }
  Integer DockClientCount() const { return static_cast<Integer>(dockClients_.size()); }
  TControl* DockClients(Integer Index) const;
  bool ParentDoubleBuffered() const { return parentDoubleBuffered_; }
  void SetParentDoubleBuffered(bool v);
  TBrush* Brush() const { return brush_; }
  AnsiString ImeName() const { return imeName_; }
  void SetImeName(const AnsiString& v) { imeName_ = v; }
  // Held for form files: the input method is left to the system.
  TImeMode ImeMode() const { return imeMode_; }
  void SetImeMode(TImeMode v) { imeMode_ = v; }

  virtual void PaintWindow(HDC DC);
  // PaintTo of a windowed control: frame, background, itself with its
  // windowless children, then each windowed child.
  void PaintCopy(HDC DC);
  void PaintControls(HDC DC, TControl* First);
  void PaintHandler(TMessage& M);

  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // Keyboard routing from the message loop (returns true when handled).
  bool DoKeyDown(TMessage& M);
  bool DoKeyPress(TMessage& M);
  bool DoKeyUp(TMessage& M);

 protected:
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  void CreateHandle();
  void CreateSubClass(TCreateParams& Params, const char* SysClass);
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& Rect);
  // A client docks here: by default it becomes a child at ARect.
  virtual void DoAddDockClient(TControl* Client, const TRect& ARect);
  virtual void DoRemoveDockClient(TControl* Client);
  void CMDockClient(TMessage& M);
  void AlignControl(TControl* AControl);
  void RequestAlign() override;
  void UpdateShowing();
  void UpdateControlState();
  void SetTextImpl(const AnsiString& v) override;
  void FontChanged(TObject* Sender) override;
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void DoEnter();
  virtual void DoExit();
  bool IsControlMouseMsg(TMessage& M);
  virtual bool NeedsCustomPaint() const;
  // A top-level window that shows without a parent control (forms).
  virtual bool CanShowWithoutParent() const { return parentWindow_ != nullptr; }
  virtual bool WindowHasMenu() const { return false; }
  HWND DefWndProcOwner() const { return handle_; }
  // Frame size the styles give, for ClientRect without a window; computed
  // once per window style (reset when the window is re-created).
  TSize frame_{};
  bool frameKnown_ = false;
  WNDPROC defWndProc_ = nullptr;

  void WMPaint(TMessage& M);
  void WMEraseBkgnd(TMessage& M);
  void WMCommand(TMessage& M);
  void WMNotify(TMessage& M);
  void WMDrawItem(TMessage& M);
  void WMMeasureItem(TMessage& M);
  void WMDeleteItem(TMessage& M);
  void WMCompareItem(TMessage& M);
  void WMHScroll(TMessage& M);
  void WMVScroll(TMessage& M);
  void WMWindowPosChanged(TMessage& M);
  void WMSize(TMessage& M);
  void WMMove(TMessage& M);
  void WMSetFocus(TMessage& M);
  void WMKillFocus(TMessage& M);
  void WMSetCursor(TMessage& M);
  void WMKeyDown(TMessage& M);
  void WMKeyUp(TMessage& M);
  void WMChar(TMessage& M);
  void WMSysKeyDown(TMessage& M);
  void WMSysChar(TMessage& M);
  void WMContextMenu(TMessage& M);
  void WMMouseWheel(TMessage& M);
  void WMMouseLeave(TMessage& M);
  void WMNCDestroy(TMessage& M);
  void WMGetDlgCode(TMessage& M);
  void CNKeyDown(TMessage& M);
  void CNKeyUp(TMessage& M);
  void CNChar(TMessage& M);
  void CNSysKeyDown(TMessage& M);
  void CNSysChar(TMessage& M);
  void CMShowingChanged(TMessage& M);
  void CMVisibleChanged(TMessage& M);
  void CMEnabledChanged(TMessage& M);
  void CMColorChanged(TMessage& M);
  void CMFontChanged(TMessage& M);
  void CMDialogKey(TMessage& M);
  void CMDialogChar(TMessage& M);
  void CMEnter(TMessage& M);
  void CMExit(TMessage& M);
  void CMFocusChanged(TMessage& M);
  void CMMouseWheel(TMessage& M);
  void CMRecreateWnd(TMessage& M);
  void CMInvalidate(TMessage& M);
  void CMCtl3DChanged(TMessage& M);
  void CMParentCtl3DChanged(TMessage& M);
  void CMBiDiModeChanged(TMessage& M);
  void WMSysColorChange(TMessage& M);
  void WMWinIniChange(TMessage& M);
  void CMSysColorChange(TMessage& M);
  void CMWinIniChange(TMessage& M);

  MX_MESSAGE_MAP(MX_MSG(WM_PAINT, WMPaint), MX_MSG(WM_ERASEBKGND, WMEraseBkgnd),
                 MX_MSG(WM_COMMAND, WMCommand), MX_MSG(WM_NOTIFY, WMNotify), MX_MSG(WM_DRAWITEM, WMDrawItem),
                 MX_MSG(WM_MEASUREITEM, WMMeasureItem), MX_MSG(WM_DELETEITEM, WMDeleteItem),
                 MX_MSG(WM_COMPAREITEM, WMCompareItem), MX_MSG(WM_HSCROLL, WMHScroll),
                 MX_MSG(WM_VSCROLL, WMVScroll), MX_MSG(WM_WINDOWPOSCHANGED, WMWindowPosChanged),
                 MX_MSG(WM_SETFOCUS, WMSetFocus), MX_MSG(WM_KILLFOCUS, WMKillFocus),
                 MX_MSG(WM_SETCURSOR, WMSetCursor), MX_MSG(WM_KEYDOWN, WMKeyDown), MX_MSG(WM_KEYUP, WMKeyUp),
                 MX_MSG(WM_CHAR, WMChar), MX_MSG(WM_SYSKEYDOWN, WMSysKeyDown), MX_MSG(WM_SYSCHAR, WMSysChar),
                 MX_MSG(WM_CONTEXTMENU, WMContextMenu), MX_MSG(WM_MOUSEWHEEL, WMMouseWheel),
                 MX_MSG(WM_MOUSELEAVE, WMMouseLeave), MX_MSG(WM_NCDESTROY, WMNCDestroy),
                 MX_MSG(CN_KEYDOWN, CNKeyDown), MX_MSG(CN_KEYUP, CNKeyUp), MX_MSG(CN_CHAR, CNChar),
                 MX_MSG(CN_SYSKEYDOWN, CNSysKeyDown), MX_MSG(CN_SYSCHAR, CNSysChar),
                 MX_MSG(CM_SHOWINGCHANGED, CMShowingChanged), MX_MSG(CM_VISIBLECHANGED, CMVisibleChanged),
                 MX_MSG(CM_ENABLEDCHANGED, CMEnabledChanged), MX_MSG(CM_COLORCHANGED, CMColorChanged),
                 MX_MSG(CM_FONTCHANGED, CMFontChanged), MX_MSG(CM_DIALOGKEY, CMDialogKey),
                 MX_MSG(CM_DIALOGCHAR, CMDialogChar), MX_MSG(CM_ENTER, CMEnter), MX_MSG(CM_EXIT, CMExit),
                 MX_MSG(CM_FOCUSCHANGED, CMFocusChanged), MX_MSG(CM_MOUSEWHEEL, CMMouseWheel),
                 MX_MSG(CM_RECREATEWND, CMRecreateWnd), MX_MSG(CM_INVALIDATE, CMInvalidate),
                 MX_MSG(CM_CTL3DCHANGED, CMCtl3DChanged), MX_MSG(CM_PARENTCTL3DCHANGED, CMParentCtl3DChanged),
                 MX_MSG(CM_BIDIMODECHANGED, CMBiDiModeChanged), MX_MSG(WM_SYSCOLORCHANGE, WMSysColorChange),
                 MX_MSG(WM_SETTINGCHANGE, WMWinIniChange), MX_MSG(CM_SYSCOLORCHANGE, CMSysColorChange),
                 MX_MSG(CM_WININICHANGE, CMWinIniChange), MX_MSG(CM_DOCKCLIENT, CMDockClient))

 protected:
  HWND handle_ = nullptr;
  HWND parentWindow_ = nullptr;
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> winControls_;
  std::vector<TWinControl*> tabList_;
  bool tabStop_ = false;
  bool showing_ = false;
  bool ctl3D_ = true;
  bool parentCtl3D_ = true;
  bool doubleBuffered_ = false;
  bool parentDoubleBuffered_ = true;
  Integer borderWidth_ = 0;
  Integer alignLevel_ = 0;
  bool aligning_ = false;
  TBrush* brush_;
  AnsiString imeName_;
  TImeMode imeMode_ = imDontCare;
  UINT_PTR childId_ = 0;
  bool dockSite_ = false;
  std::vector<TControl*> dockClients_;

 private:
  friend LRESULT CALLBACK MxInitWndProc(HWND, UINT, WPARAM, LPARAM);
  friend class TControl;
  LRESULT MainWndProc(UINT Msg, WPARAM WParam, LPARAM LParam);
};

// ---------------------------------------------------------------------------
// Canvas that paints on a control: during painting the DC is lent; outside
// of painting it takes the control's DC on demand (GetDC) and lets it go.
class TControlCanvas : public TCanvas {
  MX_CLASS(TControlCanvas, TCanvas)
 public:
  TControlCanvas() = default;
  ~TControlCanvas() override;
  TControl* Control() const { return control_; }
  void SetControl(TControl* v);
  void FreeHandle();

 protected:
  void CreateHandle() override;

 private:
  TControl* control_ = nullptr;
  HDC ownDC_ = nullptr;
  HWND ownWnd_ = nullptr;
};

class TGraphicControl : public TControl {
  MX_CLASS(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return canvas_; }

 protected:
  virtual void Paint() {}
  void WMPaint(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(WM_PAINT, WMPaint))

 protected:
  TControlCanvas* canvas_;
};

class TCustomControl : public TWinControl {
  MX_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return canvas_; }
  void PaintWindow(HDC DC) override;

 protected:
  virtual void Paint() {}
  bool NeedsCustomPaint() const override { return true; }
  TControlCanvas* canvas_;
};

// The pop-up window a hint shows in: a bordered top-most tool window that
// never takes focus or the mouse.
class THintWindow : public TCustomControl {
  MX_CLASS(THintWindow, TCustomControl)
 public:
  explicit THintWindow(TComponent* AOwner);
  // The window's size for the text, wrapped at MaxWidth.
  virtual TRect CalcHintRect(Integer MaxWidth, const AnsiString& AHint, void* AData = nullptr);
  // Shows AHint at Rect (screen), kept on the monitor it starts on.
  virtual void ActivateHint(TRect Rect, const AnsiString& AHint);
  virtual void ActivateHintData(TRect Rect, const AnsiString& AHint, void* AData);
  // Input that ends a hint (buttons, keys, activation).
  virtual bool IsHintMsg(const MSG& Msg);
  void ReleaseHandle() { DestroyHandle(); }
  bool CanShowWithoutParent() const override { return true; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WMNCHitTest(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(WM_NCHITTEST, WMNCHitTest))
};

// ---------------------------------------------------------------------------
namespace Controls {

// Our object for a window, or null.
TWinControl* FindControl(HWND Handle);
// The object for the window or the nearest of its parents that has one.
TWinControl* FindVCLWindow(HWND Handle);
TCustomForm* GetParentForm(TControl* Control);
// Shifts the window origin of DC (paint children in their coordinates).
void MoveWindowOrg(HDC DC, Integer DX, Integer DY);
TControl* CaptureControl();
void SetCaptureControl(TControl* Control);
// The control that holds the mouse, when it is Control or inside it, ends
// its press as on cancel mode (Control's window hidden: no release can
// reach it).
void EndPressWithin(TControl* Control);
// The control the mouse is over (gets CM_MOUSEENTER/CM_MOUSELEAVE).
TControl* MouseControl();
void SetMouseControl(TControl* Control);

// A hidden utility window that hands its messages to Method. Its window
// class has this name, so hooks can tell it from the program's windows.
inline constexpr char UtilWindowClass[] = "TPUtilWindow";
HWND AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(HWND Wnd);

// A procedure bound to an object method, for callbacks that take a window
// procedure: every message goes to Method as a TMessage and its Result is
// returned. Never put one on a window (GWLP_WNDPROC) by hand: take windows
// over with SubclassWindow or WindowProc. An instance is never used again
// once freed; a late call into one does nothing and returns 0.
WNDPROC MakeObjectInstance(TWndMethod Method);
void FreeObjectInstance(WNDPROC Proc);
// Checks that cost a walk over the windows, for test programs: when a
// report is set, freeing an instance that is still some window's procedure
// is reported through it.
using TMisuseReport = void (*)(const char* What);
void SetMisuseReport(TMisuseReport Report);

// Subclassing any window of this thread, ours or not (another thread's or
// process's window raises EInvalidOperation). Method gets every message
// first and passes on with CallPreviousProc; a Unicode window stays Unicode
// (messages arrive and pass on as the window has them). Links are removed in
// any order: one on top gives the window back what it replaced, one below
// somebody else's procedure keeps forwarding until the window is destroyed,
// and one whose object was freed only forwards. The window's record (object,
// default procedure, links) is freed once, when the window is destroyed or
// when nothing of ours is left on it.
using TSubclassId = UINT_PTR;
TSubclassId SubclassWindow(HWND Wnd, TWndMethod Method);
void RemoveSubclass(HWND Wnd, TSubclassId Id);
void CallPreviousProc(HWND Wnd, TSubclassId Id, TMessage& Message);
// Windows with a record (ours, utility windows, subclassed ones); for tests.
size_t WindowRecordCount();

// Told when a window procedure of ours starts while this thread handles a
// message another thread sent (and then when it ends), so that a watcher
// can follow that message's handling closely only while it lasts. Begin
// answers whether End must be called.
struct TCrossThreadEntry {
  bool (*Begin)(HWND Wnd, UINT Msg) = nullptr;
  void (*End)() = nullptr;
};
void SetCrossThreadEntry(TCrossThreadEntry Entry);

// Unhandled exception inside a window procedure: goes to the installed
// handler (the application object); must be called inside a catch block.
using TExceptionHandler = void (*)(TObject* Sender);
void SetExceptionHandler(TExceptionHandler Handler);
void HandleCurrentException(TObject* Sender);

// Cursor handle for a TCursor (the screen object's table).
using TCursorProvider = HCURSOR (*)(TCursor Cursor);
void SetCursorProvider(TCursorProvider Provider);
HCURSOR CursorHandle(TCursor Cursor);
// Screen.Cursor as the controls see it.
using TScreenCursorFn = TCursor (*)();
void SetScreenCursorFn(TScreenCursorFn Fn);

// The system's Middle East support (SM_MIDEASTENABLED); settable, as
// programs and tests may force it.
bool SysLocaleMiddleEast();
void SetSysLocaleMiddleEast(bool v);

void Initialization();
void Finalization();

}  // namespace Controls
