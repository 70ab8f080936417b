// Application object, screen object, forms (modal loop, closing, release),
// data modules, and the message sink every modal box goes through.
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>
#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/win/Controls.h"

class TMainMenu;
class TMenu;
class TMonitor;
class TMenuItem;
class TForm;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = Set<TBorderIcon>;
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = Set<TFormStateItem>;

using TModalResult = Integer;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;
constexpr TModalResult mrCancel = IDCANCEL;
constexpr TModalResult mrAbort = IDABORT;
constexpr TModalResult mrRetry = IDRETRY;
constexpr TModalResult mrIgnore = IDIGNORE;
constexpr TModalResult mrYes = IDYES;
constexpr TModalResult mrNo = IDNO;
constexpr TModalResult mrAll = mrNo + 1;
constexpr TModalResult mrNoToAll = mrAll + 1;
constexpr TModalResult mrYesToAll = mrNoToAll + 1;

using TCloseEvent = Event<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = Event<void(TObject* Sender, bool& CanClose)>;
using TWindowHook = Event<bool(TMessage& Message)>;
using TExceptionEvent = Event<void(TObject* Sender, const Exception& E)>;
using THelpEvent = Event<bool(Word Command, NativeInt Data, bool& CallHelp)>;

namespace Forms {

// Every modal box (exception display, message boxes, message dialogs) goes
// through this sink. The default shows a Win32 message box; tests install one
// that answers at once. Returns the pressed button (IDOK, IDYES ...).
using TMessageSink = std::function<int(const AnsiString& Text, const AnsiString& Caption, UINT Flags)>;
void SetMessageSink(TMessageSink Sink);  // empty: the default box
bool MessageSinkInstalled();
int ShowMessageBox(const AnsiString& Text, const AnsiString& Caption, UINT Flags);

// Reads a form's or data module's layout from its resource into Instance;
// installed by the streaming layer. Returns false when there is no resource.
using TInitComponentProc = bool (*)(TComponent* Instance, TClass RootAncestor);
void SetInitComponentProc(TInitComponentProc Proc);
bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor);
// The components Root owns that have no parent component (controls, menu
// items and listed actions go with theirs): what a form or frame written as
// the root stores after its controls. Nothing when Instance is not the root being written.
void OwnedWithoutParent(TComponent* Instance, TGetChildProc Proc, TComponent* Root);

// Windows of the thread other than the given one are disabled around a modal
// form; the list is handed back to EnableTaskWindows.
std::vector<HWND> DisableTaskWindows(HWND ActiveWindow);
void EnableTaskWindows(const std::vector<HWND>& List);

// Creates a component of class T, runs AfterConstruction (which reads a
// form's resource) and returns it.
template <class T>
T* Create(TComponent* Owner) {
  T* obj = new T(Owner);
  try {
    obj->AfterConstruction();
  } catch (...) {
    System::Free(obj);
    throw;
  }
  return obj;
}

void Initialization();
void Finalization();

}  // namespace Forms

// ---------------------------------------------------------------------------
// Hints. The application's hint timer goes through a clock seam: the default
// is a Win32 timer; tests install a virtual clock and fire it by hand.
struct THintInfo;
using TShowHintEvent = Event<void(AnsiString& HintStr, bool& CanShow, THintInfo& HintInfo)>;

namespace Forms {
class THintClock {
 public:
  virtual ~THintClock() = default;
  // Calls Fire once after Ms milliseconds, replacing what was scheduled.
  virtual void Schedule(UINT Ms, std::function<void()> Fire) = 0;
  virtual void Cancel() = 0;
};
// Null: the Win32 timer. The clock stays the caller's.
void SetHintClock(THintClock* Clock);
// The class of the hint windows the application creates (THintWindow).
extern TClass HintWindowClass;
// The control's hint, else the nearest parent's; the parts before and after
// "|".
AnsiString GetHint(TControl* Control);
AnsiString GetShortHint(const AnsiString& Hint);
AnsiString GetLongHint(const AnsiString& Hint);
}  // namespace Forms

// ---------------------------------------------------------------------------
// Scrolling windows: the window's own scroll bars (SetScrollInfo,
// WM_HSCROLL/WM_VSCROLL) over a range that AutoScroll takes from the
// children.
enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollBarStyle { ssRegular, ssFlat, ssHotTrack };
using TScrollBarInc = Integer;
enum TTileMode { tbHorizontal, tbVertical };

class TScrollingWinControl;

class TControlScrollBar : public TPersistent {
  MX_CLASS(TControlScrollBar, TPersistent)
 public:
  TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind);
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  TScrollBarKind Kind() const { return kind_; }
  // Step of a click on an arrow (1..32767).
  TScrollBarInc Increment() const { return increment_; }
  void SetIncrement(TScrollBarInc v);
  // Space kept after the last child (AutoScroll) and around ScrollInView.
  Integer Margin() const { return margin_; }
  void SetMargin(Integer v);
  Integer Position() const { return position_; }
  void SetPosition(Integer v);
  // Extent of the contents; never negative. Setting it turns AutoScroll off.
  Integer Range() const { return range_; }
  void SetRange(Integer v);
  // The contents follow the thumb while it is dragged (SB_THUMBTRACK).
  bool Tracking() const { return tracking_; }
  void SetTracking(bool v) { tracking_ = v; }
  // May show at all (it shows when the range exceeds the client).
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // Flat scroll bar settings: kept for the program; the system bar ignores them.
  Integer ButtonSize() const { return buttonSize_; }
  void SetButtonSize(Integer v) { buttonSize_ = v; }
  Integer Size() const { return size_; }
  void SetSize(Integer v) { size_ = v; }
  Integer ThumbSize() const { return thumbSize_; }
  void SetThumbSize(Integer v) { thumbSize_ = v; }
  TScrollBarStyle Style() const { return style_; }
  void SetStyle(TScrollBarStyle v) { style_ = v; }
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool v) { smooth_ = v; }
  TColor Color() const { return color_; }
  void SetColor(TColor v) { color_ = v; }
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v) { parentColor_ = v; }

  // The bar shows now.
  bool IsScrollBarVisible() const;
  // Position while the bar shows, else 0.
  Integer ScrollPos() const { return IsScrollBarVisible() ? position_ : 0; }
  // How far Position can go.
  Integer CalcRange() const;

 private:
  friend class TScrollingWinControl;
  void DoSetRange(Integer v);
  void ScrollMessage(TMessage& M);
  // Client extent along the bar.
  Integer Extent() const;
  // Shows or hides the system bar for the given client extent.
  void Apply(bool Show, Integer Extent);
  TScrollingWinControl* control_;
  TScrollBarKind kind_;
  TScrollBarInc increment_ = 8;
  Integer margin_ = 0;
  Integer position_ = 0;
  Integer range_ = 0;
  Integer calcRange_ = 0;
  bool shown_ = false;
  bool tracking_ = false;
  bool visible_ = true;
  Integer buttonSize_ = 0;
  Integer size_ = 0;
  Integer thumbSize_ = 0;
  TScrollBarStyle style_ = ssRegular;
  bool smooth_ = false;
  TColor color_ = clBtnHighlight;
  bool parentColor_ = true;
};

class TScrollingWinControl : public TWinControl {
  MX_CLASS(TScrollingWinControl, TWinControl)
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool v);
  TControlScrollBar* HorzScrollBar() const { return horz_; }
  void SetHorzScrollBar(TControlScrollBar* v) { horz_->Assign(v); }
  TControlScrollBar* VertScrollBar() const { return vert_; }
  void SetVertScrollBar(TControlScrollBar* v) { vert_->Assign(v); }
  // Scrolls so that the control (a child at any depth) shows, with the
  // bars' margins; one wider or higher than the window shows its left or
  // top edge.
  void ScrollInView(TControl* AControl);
  // While disabled, moving children does not recompute the ranges.
  void DisableAutoRange();
  void EnableAutoRange();
  // Unhandled wheel notches scroll the vertical bar (the horizontal one
  // when only it shows) by Increment times the system's wheel lines.
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  // Brings the system bars in line with ranges and client size.
  void UpdateScrollBars();

 protected:
  void CreateWnd() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  // The contents' rectangle: moved by the positions, as large as the ranges.
  void AdjustClientRect(TRect& Rect) override;
  virtual void AutoScrollInView(TControl* AControl);
  void CalcAutoRange();
  void Loaded() override;
  bool WheelScroll(Integer Notches);
  // The background in the control's colour, then the windowless children.
  bool NeedsCustomPaint() const override { return true; }
  void PaintWindow(HDC) override {}

  void WMHScroll(TMessage& M);
  void WMVScroll(TMessage& M);
  void WMSize(TMessage& M);
  void CMFocusChanged(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(WM_HSCROLL, WMHScroll), MX_MSG(WM_VSCROLL, WMVScroll), MX_MSG(WM_SIZE, WMSize),
                 MX_MSG(CM_FOCUSCHANGED, CMFocusChanged))

 protected:
  friend class TControlScrollBar;
  TControlScrollBar* horz_;
  TControlScrollBar* vert_;
  bool autoScroll_ = true;
  Integer autoRangeCount_ = 0;
  bool updatingScrollBars_ = false;
};

// A bordered box that scrolls its children.
class TScrollBox : public TScrollingWinControl {
  MX_CLASS(TScrollBox, TScrollingWinControl)
 public:
  explicit TScrollBox(TComponent* AOwner);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  // An edge drawn in the non-client area, inside the border.
  TBevelKind BevelKind() const { return bevelKind_; }
  void SetBevelKind(TBevelKind v);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut v);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut v);
  Integer BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(Integer v);
  // Width of the bevel on each side.
  Integer BevelSize() const;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WMNCCalcSize(TMessage& M);
  void WMNCPaint(TMessage& M);
  void CMCtl3DChanged(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(WM_NCCALCSIZE, WMNCCalcSize), MX_MSG(WM_NCPAINT, WMNCPaint),
                 MX_MSG(CM_CTL3DCHANGED, CMCtl3DChanged))

 private:
  void BevelChanged();
  TBorderStyle borderStyle_ = bsSingle;
  TBevelKind bevelKind_ = bkNone;
  TBevelCut bevelInner_ = bvRaised;
  TBevelCut bevelOuter_ = bvLowered;
  Integer bevelWidth_ = 1;
};

// A frame: a scrolling container read from its own form resource (classes
// below TFrame must have one), placed in forms and other frames.
class TCustomFrame : public TScrollingWinControl {
  MX_CLASS(TCustomFrame, TScrollingWinControl)
 public:
  explicit TCustomFrame(TComponent* AOwner);
  void AfterConstruction() override;
  // Written as a root: its controls, then the components it owns that no
  // control holds (menus, image lists).
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

 private:
  bool resourceRead_ = false;
};

class TFrame : public TCustomFrame {
  MX_CLASS(TFrame, TCustomFrame)
 public:
  explicit TFrame(TComponent* AOwner) : TCustomFrame(AOwner) {}
};

class TCustomForm : public TScrollingWinControl {
  MX_CLASS(TCustomForm, TScrollingWinControl)
 public:
  // Reads the form's resource in AfterConstruction (classes below TForm
  // must have one), then fires OnCreate.
  explicit TCustomForm(TComponent* AOwner);
  // A form without a resource.
  TCustomForm(TComponent* AOwner, int /*CreateNew*/);
  ~TCustomForm() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;
  // Written as a root: its controls, then the components it owns that no
  // control holds (menus, image lists, dialogs).
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // A form read visible while it is made shows after OnCreate.
  void ReadEnded() override;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons v);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle v);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition v) { position_ = v; }
  TWindowState WindowState() const;
  void SetWindowState(TWindowState v);
  // The bounds and client size the window has once restored (a minimised or
  // maximised form's file keeps these, with its state).
  TRect RestoredBounds();
  TPoint RestoredClientSize();
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* v);
  TCanvas* Canvas() const { return canvas_; }
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult v);
  TFormState FormState() const { return formState_; }
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* v);
  TWinControl* FocusedControl() const { return focusedControl_; }
  bool Active() const { return active_; }
  TIcon* Icon() const { return icon_; }
  void SetIcon(TIcon* v);
  // The form's own icon, else the application's.
  HICON GetIconHandle() const;
  bool AlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlend(bool v);
  Byte AlphaBlendValue() const { return alphaBlendValue_; }
  void SetAlphaBlendValue(Byte v);
  bool Scaled() const { return scaled_; }
  void SetScaled(bool v) { scaled_ = v; }
  Integer PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(Integer v) { pixelsPerInch_ = v; }
  Integer TextHeight() const { return textHeight_; }
  void SetTextHeight(Integer v) { textHeight_ = v; }
  // Kept for the form file only: OnCreate runs after the constructor either way.
  bool OldCreateOrder() const { return oldCreateOrder_; }
  void SetOldCreateOrder(bool v) { oldCreateOrder_ = v; }
  // The monitor most of the form is on.
  TMonitor* Monitor();
  // Actions: the form's controls and menu items update their actions (from
  // the application's idle); a key that is the shortcut of the menu or of
  // an action of the form's action lists runs it.
  virtual void UpdateActions();
  virtual bool IsShortCut(Word Key, TShiftState Shift);

  // Raises EInvalidOperation when the form is visible, disabled or already
  // modal.
  virtual TModalResult ShowModal();
  void Show();
  void Hide() { SetVisible(false); }
  void Close();
  bool CloseQuery();
  // Frees the form after the current message (posted CM_RELEASE).
  void Release();
  void SetFocus() override;
  bool CanFocus() override;
  void FocusControl(TWinControl* Control);
  // Focus bookkeeping: called when a control of the form gets focus.
  bool SetFocusedControl(TWinControl* Control);
  // A control of the form goes away: forget it as active/focused.
  void ControlRemoved(TControl* Control);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnPaint;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  bool CanShowWithoutParent() const override { return true; }
  // While the form is read, the client size waits for the menu.
  void SetClientSize(Integer W, Integer H) override;

  // MDI. An fsMDIForm form has a system MDICLIENT window (ClientHandle);
  // fsMDIChild forms live in the client of the application's main form.
  HWND ClientHandle() const { return clientHandle_; }
  // The child MDICLIENT has active (none while it is being freed).
  TCustomForm* ActiveMDIChild();
  // The children in z-order, the active one first.
  Integer MDIChildCount();
  TCustomForm* MDIChildren(Integer Index);
  // The menu (an item of the form's menu bar) that lists the children.
  TMenuItem* WindowMenu() const { return windowMenu_; }
  void SetWindowMenu(TMenuItem* v);
  TTileMode TileMode() const { return tileMode_; }
  void SetTileMode(TTileMode v) { tileMode_ = v; }
  void Cascade();
  void Tile();
  void ArrangeIcons();
  void Next();
  void Previous();
  // Every message of the client window comes here first; overrides pass
  // what they do not take on to this one.
  virtual void ClientWndProc(TMessage& Message);
  // Hands a new menu bar (and the Window menu in it) to the MDI client;
  // false when the form is no MDI frame.
  bool MDISetMenu(HMENU Bar);
  // A frame's bar about to leave the window: takes back what the client put
  // on it for a maximised child.
  void MDIBarGoes(HMENU Bar);
  // A frame's messages go to DefFrameProc, a child's to DefMDIChildProc.
  void DefaultHandler(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void PaintWindow(HDC DC) override;
  bool NeedsCustomPaint() const override { return true; }
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Paint();
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void DestroyWindowHandle() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void VisibleChanging() override;
  // Merges (or takes back) this form's menu into the main form's.
  void MergeMenu(bool MergeState);
  void WMMDIActivate(TMessage& M);
  void CMMenuChanged(TMessage& M);

  void WMClose(TMessage& M);
  void WMCommand(TMessage& M);
  void WMActivate(TMessage& M);
  void WMDrawItem(TMessage& M);
  void WMMeasureItem(TMessage& M);
  void WMInitMenuPopup(TMessage& M);
  void WMSysCommand(TMessage& M);
  void CMShowingChanged(TMessage& M);
  void CMRelease(TMessage& M);
  void CMDialogKey(TMessage& M);
  void CMActivate(TMessage& M);
  void CMDeactivate(TMessage& M);
  void CMBiDiModeChanged(TMessage& M);
  void CMActionUpdate(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(WM_CLOSE, WMClose), MX_MSG(WM_COMMAND, WMCommand), MX_MSG(WM_ACTIVATE, WMActivate),
                 MX_MSG(WM_DRAWITEM, WMDrawItem), MX_MSG(WM_MEASUREITEM, WMMeasureItem),
                 MX_MSG(WM_INITMENUPOPUP, WMInitMenuPopup), MX_MSG(WM_SYSCOMMAND, WMSysCommand),
                 MX_MSG(CM_SHOWINGCHANGED, CMShowingChanged), MX_MSG(CM_RELEASE, CMRelease),
                 MX_MSG(CM_DIALOGKEY, CMDialogKey), MX_MSG(CM_ACTIVATE, CMActivate),
                 MX_MSG(CM_DEACTIVATE, CMDeactivate), MX_MSG(CM_BIDIMODECHANGED, CMBiDiModeChanged),
                 MX_MSG(CM_ACTIONUPDATE, CMActionUpdate), MX_MSG(WM_MDIACTIVATE, WMMDIActivate),
                 MX_MSG(CM_MENUCHANGED, CMMenuChanged))

 protected:
  bool WindowHasMenu() const override;
  // Gives the window focus to the active control (or the form) and, when it
  // took it, tells that control with CM_UIACTIVATE.
  void SetWindowFocus();
  void ApplyPosition();
  void WakeModalLoop();
  bool createNew_ = false;
  bool resourceRead_ = false;
  bool leaving_ = false;  // in the destructor: the screen no longer lists it
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TFormStyle formStyle_ = fsNormal;
  TPosition position_ = poDesigned;
  TWindowState windowState_ = wsNormal;
  TMainMenu* menu_ = nullptr;
  TControlCanvas* canvas_;
  TIcon* icon_;
  bool keyPreview_ = false;
  TModalResult modalResult_ = mrNone;
  TFormState formState_;
  TWinControl* activeControl_ = nullptr;
  TWinControl* focusedControl_ = nullptr;
  bool active_ = false;
  bool positioned_ = false;
  bool alphaBlend_ = false;
  Byte alphaBlendValue_ = 255;
  bool scaled_ = true;
  Integer pixelsPerInch_ = 96;
  Integer textHeight_ = 13;
  bool oldCreateOrder_ = false;
  Integer pendingClientWidth_ = -1;
  Integer pendingClientHeight_ = -1;
  // MDI
  void CreateClient();
  void ClientLinkProc(TMessage& M);
  HMENU WindowMenuHandle();
  HWND clientHandle_ = nullptr;
  Controls::TSubclassId clientLink_ = 0;
  TMenuItem* windowMenu_ = nullptr;
  TTileMode tileMode_ = tbHorizontal;

  friend class TWinControl;
};

class TForm : public TCustomForm {
  MX_CLASS(TForm, TCustomForm)
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  TForm(TComponent* AOwner, int CreateNew) : TCustomForm(AOwner, CreateNew) {}
};

using TFormClass = TClass;

// The window a control floats in: a tool window that is a dock site for
// it; it frees itself when its last client leaves.
class TCustomDockForm : public TCustomForm {
  MX_CLASS(TCustomDockForm, TCustomForm)
 public:
  explicit TCustomDockForm(TComponent* AOwner);

 protected:
  void DoAddDockClient(TControl* Client, const TRect& ARect) override;
  void DoRemoveDockClient(TControl* Client) override;
};

class TDataModule : public TComponent {
  MX_CLASS(TDataModule, TComponent)
 public:
  explicit TDataModule(TComponent* AOwner);
  TDataModule(TComponent* AOwner, int /*CreateNew*/);
  ~TDataModule() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;
  // Written as a root: the components it owns.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // Its Height and Width in the form file.
  void DefineProperties(TFiler* Filer) override;
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  // Kept for the form file only, as a form's.
  bool OldCreateOrder() const { return oldCreateOrder_; }
  void SetOldCreateOrder(bool v) { oldCreateOrder_ = v; }
  // The size a designer shows it at (x: width, y: height); kept for the form
  // file and nothing else, as its design position.
  TPoint DesignSize() const { return designSize_; }
  void SetDesignSize(TPoint v) { designSize_ = v; }

 private:
  bool createNew_ = false;
  bool oldCreateOrder_ = false;
  TPoint designSize_;
};

// ---------------------------------------------------------------------------
// Monitors. The screen reads the list through a seam: the system's
// (EnumDisplayMonitors, GetMonitorInfo) unless a test installs its own.
enum TMonitorDefaultTo { mdNearest, mdNull, mdPrimary };

namespace Forms {
struct TMonitorInfo {
  HMONITOR Handle = nullptr;
  TRect Bounds;
  TRect WorkArea;
  bool Primary = false;
};
using TMonitorSource = std::function<std::vector<TMonitorInfo>()>;
void SetMonitorSource(TMonitorSource Source);  // empty: the system's monitors
std::vector<TMonitorInfo> SystemMonitors();
// The monitor (index into List) a rectangle or point belongs to: the one with
// the largest overlap (containing the point), else by Default: the nearest,
// none (-1) or the primary.
Integer MonitorIndexFromRect(const std::vector<TMonitorInfo>& List, const TRect& R,
                             TMonitorDefaultTo Default);
Integer MonitorIndexFromPoint(const std::vector<TMonitorInfo>& List, TPoint P, TMonitorDefaultTo Default);
}  // namespace Forms

class TMonitor : public TObject {
  MX_CLASS(TMonitor, TObject)
 public:
  HMONITOR Handle() const { return info_.Handle; }
  Integer MonitorNum() const { return num_; }
  bool Primary() const { return info_.Primary; }
  TRect BoundsRect() const { return info_.Bounds; }
  TRect WorkareaRect() const { return info_.WorkArea; }
  Integer Left() const { return info_.Bounds.Left; }
  Integer Top() const { return info_.Bounds.Top; }
  Integer Width() const { return info_.Bounds.Width(); }
  Integer Height() const { return info_.Bounds.Height(); }

 private:
  friend class TScreen;
  Forms::TMonitorInfo info_;
  Integer num_ = 0;
};

// ---------------------------------------------------------------------------
class TScreen : public TComponent {
  MX_CLASS(TScreen, TComponent)
 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  // Screen.Cursor overrides every control's cursor until set back to
  // crDefault.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor v);
  HCURSOR Cursors(TCursor Index);
  void SetCursors(TCursor Index, HCURSOR Handle);

  Integer Width() const;
  Integer Height() const;
  Integer DesktopLeft() const;
  Integer DesktopTop() const;
  Integer DesktopWidth() const;
  Integer DesktopHeight() const;
  TRect WorkAreaRect() const;
  Integer PixelsPerInch() const;
  // Forms in z-order, the most recently active first: Forms the TForm
  // ones, CustomForms all.
  Integer FormCount() const;
  TForm* Forms(Integer Index) const;
  Integer CustomFormCount() const { return static_cast<Integer>(forms_.size()); }
  TCustomForm* CustomForms(Integer Index) const;
  Integer DataModuleCount() const { return static_cast<Integer>(dataModules_.size()); }
  TDataModule* DataModules(Integer Index) const;
  // The form that has (or last had) the focus; an MDI child when one of
  // its controls has it.
  TCustomForm* ActiveForm() const { return activeForm_; }
  TCustomForm* ActiveCustomForm() const { return activeForm_; }
  // The control that has (or last had) the focus.
  TWinControl* ActiveControl() const { return activeControl_; }
  // Puts the form first in the z-order lists.
  void MoveFormToFocusFront(TCustomForm* Form);
  TNotifyEvent OnActiveFormChange;
  TNotifyEvent OnActiveControlChange;
  TFont* MenuFont() const { return menuFont_; }
  // Alignment nesting level the skin engine reads.
  Integer AlignLevel() const { return alignLevel_; }

  // Monitors, read again from the monitor source on each call.
  Integer MonitorCount() const;
  TMonitor* Monitors(Integer Index) const;
  TMonitor* PrimaryMonitor() const;
  TMonitor* MonitorFromWindow(HWND Handle, TMonitorDefaultTo Default = mdNearest) const;
  TMonitor* MonitorFromPoint(TPoint Point, TMonitorDefaultTo Default = mdNearest) const;
  TMonitor* MonitorFromRect(const TRect& Rect, TMonitorDefaultTo Default = mdNearest) const;
  // The union of the monitors, and the primary monitor's work area.
  TRect DesktopRect() const;
  Integer WorkAreaLeft() const { return WorkAreaRect().Left; }
  Integer WorkAreaTop() const { return WorkAreaRect().Top; }
  Integer WorkAreaWidth() const { return WorkAreaRect().Width(); }
  Integer WorkAreaHeight() const { return WorkAreaRect().Height(); }

 private:
  friend class TCustomForm;
  friend class TDataModule;
  TCursor cursor_ = crDefault;
  std::vector<std::pair<TCursor, HCURSOR>> cursors_;
  std::vector<TCustomForm*> forms_;
  std::vector<TDataModule*> dataModules_;
  void SetActiveForm(TCustomForm* Form);
  void SetActiveControl(TWinControl* Control);
  void FormGone(TCustomForm* Form);
  TCustomForm* activeForm_ = nullptr;
  TWinControl* activeControl_ = nullptr;
  TFont* menuFont_;
  Integer alignLevel_ = 0;
  // Monitors: refreshed in place, freed with the screen.
  void GetMonitors() const;
  mutable std::vector<TMonitor*> monitors_;
};

// ---------------------------------------------------------------------------
class TApplication : public TComponent {
  MX_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Creates the hidden application window.
  void Initialize();
  HWND Handle() const { return handle_; }
  // Creates a form (or data module) owned by the application; the first
  // form becomes MainForm.
  template <class T>
  void CreateForm(T*& Reference) {
    T* inst = new T(this);
    Reference = inst;
    try {
      inst->AfterConstruction();
    } catch (...) {
      Reference = nullptr;
      System::Free(inst);
      throw;
    }
    FormCreated(inst);
  }
  void CreateForm(TClass InstanceClass, TComponent*& Reference);
  TCustomForm* MainForm() const { return mainForm_; }
  bool ShowMainForm() const { return showMainForm_; }
  void SetShowMainForm(bool v) { showMainForm_ = v; }

  // Message loop until Terminate or the main form closes.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles one message, or waits for one (used by every modal loop).
  void HandleMessage();
  void ProcessMessages();
  // Routes keys to our controls first (CN_KEYDOWN ...); true: handled.
  bool IsKeyMsg(MSG& Msg);
  // The MDI system keys (Ctrl+F4, Ctrl+F6) of the active MDI child.
  bool IsMDIMsg(MSG& Msg);

  // Inside a catch block: EAbort is silent; others go to OnException or
  // ShowException.
  void HandleException(TObject* Sender);
  void ShowException(const Exception& E);
  int MessageBox(const AnsiString& Text, const AnsiString& Caption, UINT Flags);

  AnsiString Title() const;
  void SetTitle(const AnsiString& v);
  AnsiString ExeName() const;
  AnsiString HelpFile() const { return helpFile_; }
  void SetHelpFile(const AnsiString& v) { helpFile_ = v; }
  bool HelpCommand(Word Command, NativeInt Data);
  Integer HelpContext() const { return helpContext_; }

  void HookMainWindow(TWindowHook Hook);
  void UnhookMainWindow(TWindowHook Hook);
  void Minimize();
  void Restore();
  void BringToFront();
  // Hints: a control with ShowHint under a resting mouse shows its hint
  // after HintPause, the next one after HintShortPause while one shows; a
  // hint hides after its HideTimeout (HintHidePause). CM_HINTSHOW to the
  // control, then OnShowHint, may change or refuse it.
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);
  // Counts the calls of SetShowHint, a call that keeps the value too: one
  // who stored the value can tell whether another set it since.
  unsigned ShowHintSets() const { return showHintSets_; }
  TColor HintColor() const { return hintColor_; }
  void SetHintColor(TColor v) { hintColor_ = v; }
  Integer HintPause() const { return hintPause_; }
  void SetHintPause(Integer v) { hintPause_ = v; }
  Integer HintShortPause() const { return hintShortPause_; }
  void SetHintShortPause(Integer v) { hintShortPause_ = v; }
  Integer HintHidePause() const { return hintHidePause_; }
  void SetHintHidePause(Integer v) { hintHidePause_ = v; }
  // The long hint of the control under the mouse (OnHint tells changes).
  AnsiString Hint() const { return hint_; }
  void SetHint(const AnsiString& v);
  void CancelHint();
  void HideHint();
  void ActivateHint(TPoint CursorPos);
  // A mouse message for Control (null: none of ours) from the loop.
  void HintMouseMessage(TControl* Control, const MSG& Msg);
  TShowHintEvent OnShowHint;
  TNotifyEvent OnHint;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Forms with ParentBiDiMode follow it (CM_PARENTBIDIMODECHANGED).
  TBiDiMode BiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode v);
  TIcon* Icon() const { return icon_; }
  bool Active() const { return active_; }
  void UpdateFormatSettings() {}
  // Windows the tool's modal boxes are owned by.
  HWND ActiveFormHandle();

  TNotifyEvent OnIdle;
  TExceptionEvent OnException;
  THelpEvent OnHelp;
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

 private:
  friend class TCustomForm;
  friend LRESULT CALLBACK MxAppWndProc(HWND, UINT, WPARAM, LPARAM);
  void FormCreated(TComponent* inst);
  bool ProcessMessage(MSG& Msg);
  void Idle();
  void WndProc(TMessage& M);
  HWND handle_ = nullptr;
  TCustomForm* mainForm_ = nullptr;
  bool showMainForm_ = true;
  bool terminated_ = false;
  bool active_ = true;
  AnsiString title_;
  AnsiString helpFile_;
  Integer helpContext_ = 0;
  bool showHint_ = true;
  unsigned showHintSets_ = 0;
  TBiDiMode biDiMode_ = bdLeftToRight;
  TIcon* icon_;
  // Hint state.
  enum class THintTimerMode { Show, Hide };
  void DoActionIdle();
  void HintMessage(const MSG& Msg);
  void HintIdle();
  void StartHintTimer(Integer Ms, THintTimerMode Mode);
  void StopHintTimer();
  void HintTimerFired(THintTimerMode Mode);
  void SetHintControl(TControl* Control);
  TColor hintColor_ = clInfoBk;
  Integer hintPause_ = 500;
  Integer hintShortPause_ = 50;
  Integer hintHidePause_ = 2500;
  AnsiString hint_;
  TControl* hintControl_ = nullptr;
  bool hintActive_ = false;
  TRect hintCursorRect_;
  THintWindow* hintWindow_ = nullptr;
  std::vector<TWindowHook> hooks_;
};

namespace Forms {
// The application and screen objects (created by Forms::Initialization).
extern TApplication* Application;
extern TScreen* Screen;
TCustomForm* GetParentForm(TControl* Control);
}  // namespace Forms
