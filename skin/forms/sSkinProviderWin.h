// The skin provider of a form: takes the form's WindowProc over, paints its
// frame, title, title buttons and grip from the skin into one cache bitmap,
// hit-tests and sizes the form and cuts its window region.
//
// One class, several files, each with its own owner:
//   sSkinProviderWin.cpp      life cycle, preparation, setters, unit helpers
//   sSkinProviderProcWin.cpp  the window procedure (routing in sProviderRoute)
//   sSkinProviderMenuWin.cpp  menu line, Window menu, menu messages
//   sSkinProviderDwmWin.cpp   desktop-composition services
//   sSkinProviderBorderWin.cpp the owner of the extended-border window
//   sSkinProviderGeomWin.cpp  frame geometry and the title layout
//   sSkinProviderRgnWin.cpp   the window region
//   sSkinProviderPaintWin.cpp frame and title painting
//   sSkinProviderHitWin.cpp   hit testing, title buttons, rmBorder dragging
//   sSkinProviderSizeWin.cpp  size, position, system-command and MDI messages
// Parts made here: the system menu (sSysMenuWin), the control adapter
// (sCtrlAdapterWin), the extended-border window (sBorderFormWin) and the
// form's scroll-bar wrapper (skin/hooks, through the call table); an MDI
// main form's support object (sMDIFormWin). The title bar (acTitleBarWin)
// is the form's own component, found among its components and laid out,
// painted and hit-tested here (sSkinProviderTitleBarWin.cpp). Title-button
// fades are sTitleFadeWin's (sSkinProviderBorderWin.cpp starts them).
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Menus.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinRoles.h"
#include "skin/forms/sCtrlAdapterWin.h"
#include "skin/forms/sDwmApiWin.h"
#include "skin/forms/sFormState.h"
#include "skin/forms/sFrameGeometryWin.h"
#include "skin/forms/sMDIFormWin.h"
#include "skin/forms/sMinAnimWin.h"
#include "skin/forms/sProviderRoute.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/forms/sSysMenuWin.h"

class TsSkinManager;
class TsSkinProvider;
class TsTitleBar;
class TacTitleBarItem;
class TacBorderForm;
class TacBorderOwner;
class TsMDIForm;
class TacScrollWnd;
class TacThreadedTimer;
class TacAnimHost;
class THintWindow;

enum TsGripMode { gmNone, gmRightBottom };
enum TsResizeMode { rmStandard, rmBorder };
enum TacAnimEvent { aeShowing, aeHiding, aeSkinChanging };

using TAOR = std::vector<TRect>;
using TacAfterAnimation = Event<void(TacAnimEvent AnimType)>;
using TacNCHitTest = Event<void(TMessage& Msg)>;
using TAddItemEvent = Event<void(TComponent* Item, bool& CanBeAdded, std::string& SkinSection)>;

// A user title button (item i answers to the hit code 1000 + i).
class TsTitleButton : public TCollectionItem {
  MX_CLASS(TsTitleButton, TCollectionItem)
 public:
  explicit TsTitleButton(TCollection* Collection);
  ~TsTitleButton() override;
  AnsiString GetDisplayName() override { return Name; }
  void AssignTo(TPersistent* Dest) override;
  void SetGlyph(TBitmap* Value);
  void SetName(const AnsiString& Value);
  // A changed visibility repaints the provider's caption.
  void SetVisible(bool Value);
  // A new picture drops the button's fade, rebuilt on the next hover.
  void OnGlyphChange(TObject* Sender);
  // The button's events with itself as Sender (Index is not passed on).
  void MouseDown(Integer Index, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void MouseUp(Integer Index, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  bool Enabled = true;
  TBitmap* Glyph = nullptr;  // owned
  std::string Hint;
  AnsiString Name;
  bool UseSkinData = true;
  bool Visible = true;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  THintWindow* HintWnd = nullptr;
  TsCaptionButton BtnData;
};

class TsTitleButtons : public TOwnedCollection {
  MX_CLASS(TsTitleButtons, TOwnedCollection)
 public:
  explicit TsTitleButtons(TsSkinProvider* Provider);
  TsTitleButton* Item(Integer Index) const { return static_cast<TsTitleButton*>(Items(Index)); }
  TsTitleButton* GetItem(Integer Index) const { return Item(Index); }
  void SetItem(Integer Index, TsTitleButton* Value) { Item(Index)->Assign(Value); }
  TsSkinProvider* Provider;
};

class TsTitleIcon : public TPersistent {
  MX_CLASS(TsTitleIcon, TPersistent)
 public:
  explicit TsTitleIcon(TsSkinProvider* Provider);
  ~TsTitleIcon() override;
  void SetGlyph(TBitmap* Value);
  void SetHeight(Integer Value) { Height = Value; }
  void SetWidth(Integer Value) { Width = Value; }
  // A changed visibility repaints the caption, unless the provider loads.
  void SetVisible(bool Value);
  TsSkinProvider* Provider;
  TBitmap* Glyph = nullptr;  // owned
  Integer Height = 0;        // 0: from the caption height
  Integer Width = 0;
  bool Visible = true;
};

class TacAddedTitle : public TPersistent {
  MX_CLASS(TacAddedTitle, TPersistent)
 public:
  TacAddedTitle();
  ~TacAddedTitle() override;
  // The setters store and repaint the caption (Repaint).
  void SetFont(TFont* Value);
  void SetShowMainCaption(bool Value);
  void SetText(const std::string& Value);
  void Repaint();
  bool ShowMainCaption = true;
  std::string Text;
  TFont* Font = nullptr;  // owned; colour starts as clNone
  TsSkinProvider* Provider = nullptr;
};

class TsSkinProvider : public TComponent,
                       public IacFormSkinner,
                       public TacAdapterHost,
                       public TacSysMenuHost,
                       public TacMenuLineHost,
                       public TacMinAnimHost,
                       public TacMDIHost {
  MX_CLASS(TsSkinProvider, TComponent)
 public:
  // Streaming and designer constructor: refuses an owner that is not a form.
  explicit TsSkinProvider(TComponent* AOwner);
  // Run-time constructor of the automatic skinning of forms.
  TsSkinProvider(TComponent* AOwner, bool Flag);
  ~TsSkinProvider() override;
  void AfterConstruction() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AssignTo(TPersistent* Dest) override;

  // ---- life cycle and preparation
  void PrepareForm();
  void LoadInit();
  void HookMDI(bool Active);
  virtual void AdapterCreate();
  void AdapterRemove();
  void SendToAdapter(const TMessage& Message);
  // The control adapter's host.
  void SkinItem(TComponent* Item, bool& CanBeAdded, std::string& SkinSection) override;
  void SkinNestedForm(TCustomForm* Form, const std::string& SkinSection) override;
  // The system menu's host.
  TacSysSubMenu* ExtraSubMenu() const override { return SysSubMenu; }
  void RunWithoutAnimation(const std::function<void()>& Run) override;
  TsSystemMenu* SystemMenu() const override { return SysMenu; }
  // The skinned menus' host (sSkinProviderMenuWin.cpp).
  TBitmap* FormCache() const override;
  TBitmap* MenuLinePicture() const override { return MenuLineImage; }
  TPoint MenuLineItemOrigin(const TRect& ItemRect, bool InCache) override;
  bool HasBorderWindow() const override { return BorderWindow != nullptr; }
  // The form picture's and the minimize animation's host (sFormImageWin.cpp,
  // sMinAnimWin.cpp).
  TsCommonData* FormSkinData() const override { return SkinData; }
  TacBorderForm* BorderForm() const override { return BorderWindow; }
  unsigned& State() override { return FormState; }
  void SetFormAnimating(bool Value) override { FormAnimating = Value; }
  TacThreadedTimer*& AnimationTimer() override { return AnimTimer; }
  void RepaintRestored() override;
  void InitExBorders(bool Active);
  void KillAnimations() override;
  bool FormChanged();
  std::string TitleSkinSection() const;
  Integer TitleSkinIndex();
  bool ExtBordersAllowed();
  Integer TitleIconWidth();
  Integer TitleIconHeight();
  // Attaches or frees the emulated scroll bars of a form that scrolls itself.
  void UpdateFormScrolls();
  // DataGoingNext: the skin data, freed next unless the wrapper took it
  // along (true).
  bool FreeScrollWrapper(TsCommonData* DataGoingNext = nullptr);
  // The skin manager in use: the skin data's own or the default one.
  TsSkinManager* Manager() const override;
  TCustomForm* Form() const override { return HostForm; }
  // The form's window, or null while it has none.
  HWND FormHandle() const override;

  // ---- properties with setters
  bool AllowExtBorders() const { return AllowExtBorders_; }
  void SetAllowExtBorders(bool Value);
  TAlignment CaptionAlignment() const { return CaptionAlignment_; }
  void SetCaptionAlignment(TAlignment Value);
  bool DrawNonClientArea() const override { return DrawNonClientArea_; }
  void SetDrawNonClientArea(bool Value);
  const std::string& MenuLineSkin() const { return MenuLineSkin_; }
  void SetMenuLineSkin(const std::string& Value);
  bool ShowAppIcon() const { return ShowAppIcon_; }
  void SetShowAppIcon(bool Value);
  void SetTitleButtons(TsTitleButtons* Value);
  const std::string& TitleSkin() const { return TitleSkin_; }
  void SetTitleSkin(const std::string& Value);
  bool UseGlobalColor() const { return UseGlobalColor_; }
  void SetUseGlobalColor(bool Value);
  TsTitleBar* TitleBar() const { return titleBar_; }
  void SetTitleBar(TsTitleBar* Value);

  // ---- window procedure (sSkinProviderProcWin.cpp)
  void NewWndProc(TMessage& Message);
  // Runs NewWndProc on a message made here (result 0).
  LRESULT ProcessMessage(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  // Passes a message on to the procedure the provider replaced.
  void CallPrevWndProc(TMessage& Message);
  void AC_WMNCCalcSize(TMessage& Message);

  // ---- menu line (sSkinProviderMenuWin.cpp)
  bool HasMenuLine();
  bool MenuPresent();
  Integer GetLinesCount();
  Integer MenuHeight();
  bool UpdateMenu();
  void TryInitMenu();
  void InitMenuItems(bool Active);
  void RepaintMenu() override;
  void CheckSysMenu(bool Skin);
  // Messages of the menu line; false when the message is not one of them.
  bool MenuMessage(TMessage& Message);
  // The title bar's items; without a title bar (TitleBar null) nothing.
  void UpdateTitleBar();
  // The bar becomes TitleBar; each hears of the other's freeing, whoever
  // owns them and in whatever order a form frees its components.
  void TakeTitleBar(TsTitleBar* Value);
  // A skin manager or title bar placed on the form after the provider was
  // announced before it was whole (a bare TComponent): taken now.
  void AdoptComponents();
  // menu line: repainting one item, the MDI Window menu's child listing
  // (owned here, freed at the next opening), the menu-loop icon cover
  void RepaintMenuItem(TMenuItem* Item, const TRect& R, TOwnerDrawState State);
  void AC_WMInitMenuPopup(TMessage& Message);
  void OnChildMnuClick(TObject* Sender);
  void FreeWindowMenuItems();
  void ShowMDIIcons();
  // The items of the menu line into the cache (frame left, title bottom).
  void PaintMenuLineItems(TBitmap* Cache, Integer FrameLeft, Integer TitleBottomY);
  std::vector<TMenuItem*> WindowMenuItems;
  // end menu line

  // ---- frame geometry (sSkinProviderGeomWin.cpp)
  Integer BorderWidth(bool UseSkin = true);
  Integer BorderHeight(bool UseSkin = true);
  Integer CaptionHeight(bool UseSkin = true);
  Integer ActualTitleHeight();
  Integer ExtraTitleHeight();
  Integer HeaderHeight();
  Integer CaptionWidth();
  TRect ShadowSize();
  Integer OffsetX() override;
  Integer OffsetY() override;
  TPoint FormLeftTop();
  Integer ButtonHeight();
  Integer SysButtonsCount();
  Integer SysButtonWidth(const TsCaptionButton& Btn);
  Integer UserButtonWidth(TsTitleButton* Btn);
  Integer TitleBtnsWidth();
  Integer BarWidth(Integer ImageMaskIndex);
  Integer SmallButtonWidth();
  Integer SmallButtonHeight();
  bool HaveSysMenu();
  bool IconVisible();
  bool MDIButtonsNeeded();
  Integer GetTopCoord();
  void UpdateIconsIndexes();
  void CalcItems();

  // ---- frame and title painting (sSkinProviderPaintWin.cpp)
  // 1 when the cache is usable, 0 when painting was skipped.
  Integer PaintAll();
  void AC_WMNCPaint();
  void PaintCaption(HDC DC);
  void PaintForm(HDC DC, bool NotifyChildren = true);
  void AC_WMEraseBkGnd(HDC DC);
  void OurPaintHandler(TMessage& Message);
  TColor FormColor();
  void DrawFormBorder(Integer X, Integer Y);
  void ShowTitleCover(bool FullHeight);
  void FreeTitleCover();
  void CaptFormPaint(TObject* Sender);
  void NewCaptFormProc(TMessage& Message);
  void MdiIcoFormPaint(TObject* Sender);
  void SaveBGForBtns(bool All = false);
  void RestoreBtnsBG();
  void PaintTitleContent();

  // ---- hit testing and title buttons (sSkinProviderHitWin.cpp)
  Integer HTProcess(TMessage& Message);
  void SetHotHT(Integer Code, bool Repaint = true) override;
  void SetPressedHT(Integer Code);
  void RepaintButton(Integer Code);
  void AC_NCMouseMove(TMessage& Message);
  void DropSysMenu(Integer X, Integer Y);
  TPoint CursorToPoint(Integer X, Integer Y);
  TPoint RBGripPoint(Integer ImageIndex);
  void StartMove(Integer X, Integer Y);
  void StopMove(Integer X, Integer Y);
  // The non-client mouse messages (WM_NCHITTEST, WM_NCMOUSEMOVE,
  // WM_NC[LR]BUTTON*, WM_LBUTTONUP, WM_MOUSEMOVE, WM_MOUSELEAVE,
  // CM_MOUSELEAVE) and the rmBorder part of WM_SYSCOMMAND: true when taken
  // (consumed or passed on here), false to let the window procedure go on.
  bool HitMessage(TMessage& Message);

  // ---- size, position, system commands, MDI (sSkinProviderSizeWin.cpp)
  void AC_WMGetMinMaxInfo(TMessage& Message);
  void AC_CMMouseWheel(TMessage& Message);
  // WM_SIZE, WM_MOVE, WM_WINDOWPOS*, WM_SIZING, WM_EXITSIZEMOVE,
  // WM_GETMINMAXINFO, WM_SYSCOMMAND, WM_CHILDACTIVATE, WM_MDIACTIVATE,
  // WM_MDIRESTORE, CM_MOUSEWHEEL on the skinned path: true when taken.
  bool SizeMessage(TMessage& Message);
  // The unskinned path after passing a message on (WM_NCDESTROY,
  // CM_MOUSEWHEEL).
  void SizeMessageUnskinned(TMessage& Message);
  void HiddenUnskinned(const TMessage& Message);

  // ---- fields, in the record's order
  TAOR RegionRects;
  bool RegionDirty = true;
  Integer HotHitCode = 0;
  TBitmap* ButtonsBackground = nullptr;
  bool MakeSkinMenu = false;
  bool ChildrenDirty = false;
  TsTitleIcon* TitleIcon = nullptr;
  TsTitleButtons* TitleButtons = nullptr;
  TsGripMode GripMode = gmNone;
  TsCommonData* SkinData = nullptr;
  TsResizeMode ResizeMode = rmStandard;
  bool FirstPaintDone = false;
  bool ScreenSnap = false;
  Integer SnapBuffer = 10;
  Integer UserButtonImageIndex = -1;
  TAddItemEvent OnSkinItem;
  TacNCHitTest OnExtHitTest;
  TacAfterAnimation OnAfterAnimation;
  TacAddedTitle* AddedTitle = nullptr;
  bool AllowBlendOnMoving = true;
  bool AllowAnimation = true;
  TRect TitleIconRect;
  bool DrawClientArea = true;
  TacSysSubMenu* SysSubMenu = nullptr;
  Integer TitleBottom = 0;
  Integer RedrawLocks = 0;
  bool PreparePending = false;
  bool MenusReady = false;
  bool AppMenuOwnerDraw = false;
  TBitmap* ActiveTextGlow = nullptr;
  TBitmap* InactiveTextGlow = nullptr;
  // The title band as it was before the caption's section went over it;
  // kept between rebuilds so that one of the same width makes no bitmap.
  TBitmap* CaptionBehind = nullptr;
  TForm* HideCover = nullptr;
  TBitmap* SnapshotBmp = nullptr;
  TRect RestoreExtent;
  TsCaptionButton ButtonMin, ButtonMax, ButtonClose, ButtonHelp;
  TsCaptionButton ChildMinButton, ChildMaxButton, ChildCloseButton;
  TRect PrevClientRect;
  bool MaxTitleTaller = false;
  Integer TitleIndexCache = -1;
  Integer TitleMiddleY = 0;
  Integer CaptionSectionIndex = -1;
  TacThreadedTimer* AnimTimer = nullptr;
  bool CreatedAtRunTime = false;
  bool IsDuplicate = false;
  bool AeroAtStart = false;
  bool MenuLoopActive = false;
  bool AnimationActive = false;
  bool NoAnimation = false;
  bool FormAnimating = false;
  TacScrollWnd* ScrollWrapper = nullptr;
  TacCtrlAdapter* CtrlAdapter = nullptr;
  unsigned FormState = 0;
  bool RegionBusy = false;
  bool UseBigButtons = false;
  bool MenuLineDirty = true;
  TWindowProc PrevWindowProc;
  TsMDIForm* MDISupport = nullptr;
  bool FormIsActive = false;
  TBitmap* MenuLineImage = nullptr;
  TCustomForm* HostForm = nullptr;
  Integer MenuLinesCache = -1;
  TsSystemMenu* SysMenu = nullptr;
  TForm* TitleCover = nullptr;
  TWindowProc TitleCoverProc;
  TacBorderForm* BorderWindow = nullptr;

  // title bar (sSkinProviderTitleBarWin.cpp): the live item of a hit code
  // 2000 + i (null for none), one item painted into a picture, the items
  // into the title, an item's state under the mouse and its repaint.
  TacTitleBarItem* TitleBarItem(Integer Code) const;
  void PaintTitleItem(TacTitleBarItem* Item, TRect R, TBitmap* ABitmap, bool NoAlpha);
  void PaintTitleBarItems();
  void SetItemState(Integer Code, Integer Value);
  void RepaintTitleItem(Integer Code);
  // end title bar

  // extended borders (sSkinProviderBorderWin.cpp): the border window follows the
  // form after a paint (Repaint) or a move; nothing without one.
  void FollowExBorders(bool Repaint);
  // end extended borders

 private:
  // Only through SetTitleBar (TakeTitleBar): each must hear of the other's
  // freeing.
  TsTitleBar* titleBar_ = nullptr;
  void Construct(TComponent* AOwner);
  bool Designing() const;
  bool TookOver() const { return tookOver_; }
  // Skin commands (sSkinProviderProcWin.cpp).
  bool CommandAnyState(TMessage& Message);
  bool DropRegionWhenUnskinned();
  void CommandUnskinned(TMessage& Message);
  void CommandSkinned(TMessage& Message);
  // The skinned path's messages, each to its handler.
  void SkinnedMessage(TMessage& Message, Sproviderroute::TMsgKind Kind);
  void DoCreate(TMessage& Message);
  void DoQueryEndSession(TMessage& Message);
  void DoActivate(TMessage& Message);
  void DoActivateApp(TMessage& Message);
  void DoSetText(TMessage& Message);
  void DoSetIcon(TMessage& Message);
  void DoStyleChanged(TMessage& Message);
  void DoShowWindow(TMessage& Message);
  void DoClose(TMessage& Message);
  void DoCopyData(TMessage& Message);
  void DoEditor(TMessage& Message);
  void DoVisibleChanged(TMessage& Message);
  void DoEnabledChanged(TMessage& Message);
  void DoControlListChange(TMessage& Message);
  void DoParentNotify(TMessage& Message);
  void DoNCActivate(TMessage& Message);
  void DoShowingChanged(TMessage& Message);
  void DoPrint(TMessage& Message);
  void DoPaint(TMessage& Message);
  void DoEraseBkgnd(TMessage& Message);
  void DoNCPaint(TMessage& Message);
  void ApplyGlobalColor();
  bool tookOver_ = false;
  // The form was an MDI child with a menu when its window went (its
  // destructor frees the provider after the form's own part is gone).
  bool mdiChildMenuAtDestroy_ = false;
  bool AllowExtBorders_ = true;
  TAlignment CaptionAlignment_ = taLeftJustify;
  bool DrawNonClientArea_ = true;
  std::string MenuLineSkin_;
  bool ShowAppIcon_ = true;
  std::string TitleSkin_;
  bool UseGlobalColor_ = true;
};

namespace Sskinprovider {

// Unit-wide state shared by all providers of the thread.
extern TsSkinProvider* MaxChildProvider;  // MDI child whose buttons the main form shows
extern bool NewChildMaximized;            // a child is created while the active one is maximised
extern TForm* MDIIconsForm;               // cover over the MDI child buttons
extern bool TitleBtnDown;                 // a title element is pressed
// Style of the window being prepared or painted: the dialog provider writes it
// for a dialog, a check-box wrapper at the start of each paint.
extern uint32_t Style;

// The rmBorder drag: one at a time for the thread.
struct TacBorderDrag {
  bool bInProcess = false;
  bool bCapture = false;
  bool bMode = false;  // true: moving, false: sizing
  bool DoStartMove = false;
  Integer nDirection = 0;
  Integer nleft = 0, ntop = 0, nright = 0, nbottom = 0;
  Integer nX = 0, nY = 0;
  Integer nMinWidth = 0, nMinHeight = 0;
  HWND deskwnd = nullptr;
  HDC formDC = nullptr;
  HDC nDC = nullptr;
  // The inverted frame on the screen now: drawn again, it is erased, also
  // when its form has changed or gone since.
  std::vector<POINT> Shown;
};
extern TacBorderDrag BorderDrag;

// The provider of the MDI main form, while there is one.
inline TsSkinProvider* MDIProvider() {
  return static_cast<TsSkinProvider*>(Sskinmenus::MDISkinProvider);
}

// ---- life cycle helpers (sSkinProviderWin.cpp)
TsSkinProvider* GetSkinProvider(TComponent* Component);
bool InAnimation(TsSkinProvider* Provider);
bool CtrlIsReadyForHook(TWinControl* Control);
void ForbidDrawing(TsSkinProvider* Provider, bool MDIAlso = false);
void PermitDrawing(TsSkinProvider* Provider, bool MDIAlso = false);
// Adds or removes WS_EX_LAYERED with the given alpha; true only when it
// added the style.
bool DoLayered(HWND Handle, bool Active, Byte Alpha);
// The main form (or the first form shown without one) tells the skin
// editor that asked for previews where to send them (sSkinProviderProcWin.cpp).
void AnnouncePreview(HWND Handle);
// What kind of message the provider's window procedure takes Msg for
// (mkOther for those it does not tell apart).
Sproviderroute::TMsgKind KindOf(UINT Msg);

// ---- frame geometry (sSkinProviderGeomWin.cpp)
Integer SysBorderWidth(HWND Handle, TacBorderForm* BorderWin, bool UseSkin = true);
Integer SysBorderHeight(HWND Handle, TacBorderForm* BorderWin, bool UseSkin = true);
Integer SysCaptHeight(TCustomForm* Form);
Integer SkinTitleHeight(TacBorderForm* BorderWin);
Integer SkinBorderWidth(TacBorderForm* BorderWin);
Integer DiffTitle(TacBorderForm* BorderWin);
Integer DiffBorder(TacBorderForm* BorderWin);
TPoint SkinMenuOffset(TsSkinProvider* AProvider);
bool IsBorderUnchanged(Integer ImageMaskIndex, TsSkinManager* AManager);
bool HaveBorder(TsSkinProvider* AProvider);
bool IsGripVisible(TsSkinProvider* AProvider);
Integer GetWindowWidth(HWND Handle);
Integer GetWindowHeight(HWND Handle);
Integer GetClientWidth(HWND Handle);
Integer GetClientHeight(HWND Handle);

// ---- title elements (sSkinProviderGeomWin.cpp, sSkinProviderHitWin.cpp)
// The position number of the title element at P (frame coordinates), 0 for
// none; 0 with a border window, which tests its own title.
Integer TitleElementAt(TsSkinProvider* AProvider, TPoint P);
// The hint window of a user title button, shown at the cursor inside the
// provider's work area, and freed.
void ShowTitleButtonHint(TsTitleButton* Item);
void HideTitleButtonHint(TsTitleButton* Item);
// What the mouse does on P's form ends with it (its window or the
// provider going, the capture lost): an rmBorder drag ends where it is (the
// frame erased, the capture it took and the desktop DC given back; the
// thread's drag state free for the next one), and a title element pressed
// on it no longer holds the other forms' elements from lighting up.
// Nothing for another provider's.
void EndMouseAction(TsSkinProvider* P);
// The border drag alone (the capture lost; FormGoes: the form's window is
// about to be hidden).
void EndBorderDrag(TsSkinProvider* P, bool FormGoes = false);
// The skin goes from P's form (switched off, its manager gone, a message
// of the drag taking the unskinned route): the drag and the press end, and
// no title element stays hot or pressed for when a skin comes back.
void EndMouseActionWithSkin(TsSkinProvider* P);
// Erases the border drag's frame from the screen, if one is shown.
void EraseBorderFrame();

// ---- title bar (sSkinProviderTitleBarWin.cpp)
// The items as the hit test sees them (none without a title bar).
std::vector<Sframegeometry::TacBarItem> TitleBarItemsOf(const TsSkinProvider* p);

// ---- menu line (sSkinProviderMenuWin.cpp)
// Hooks a form's menu component (frames and main-menu items recursively)
// for skinned drawing, or unhooks it.
void HookMenuComponent(TsSkinProvider* AProvider, TComponent* Component, bool Active);
// The item at Position of Menu has a text.
bool MenuTextAt(HMENU Menu, Integer Position);

// ---- size and position (sSkinProviderSizeWin.cpp)
// Pos snaps to Edge when the point Offset away lies within Buffer of it.
void SnapEdge(Integer& Pos, Integer Edge, Integer Buffer, Integer Offset);

// ---- extended borders (sSkinProviderBorderWin.cpp)
// The border window of a provider's form, for tests and tools (null without
// one).
HWND BorderWindowOf(TsSkinProvider* p);
// Starts or redirects the fade of a title button of a provider's form or,
// without a provider, of a dialog frame (the dialog as its border window's
// owner); with neither nothing happens.
void StartSBAnimation(PsCaptionButton Button, Integer State, Integer Steps, bool FadeIn,
                      TsSkinProvider* Provider, TacBorderOwner* Dialog);

// ---- window region (sSkinProviderRgnWin.cpp)
void FillArOR(TsSkinProvider* AProvider);
// A new region the caller owns.
HRGN GetRgnFromArOR(TsSkinProvider* AProvider, Integer X = 0, Integer Y = 0);
// Sets the form's window region. With KeepEqual a region equal to the one
// the window has is not set again (no frame change, no redraw): the result
// is then true.
bool UpdateRgn(TsSkinProvider* AProvider, bool Repaint = true, bool KeepEqual = false);

// ---- painting (sSkinProviderPaintWin.cpp)
void PaintGrip(HDC DC, TsSkinProvider* AProvider);
void UpdateSkinCaption(TsSkinProvider* AProvider);
void DrawAppIcon(TsSkinProvider* AProvider);

// ---- size and MDI (sSkinProviderSizeWin.cpp)
void UpdateMainForm(bool Repaint = true);
void acWorkRect(TCustomForm* Form, TRect& R);

// ---- animations (sSkinProviderAnimWin.cpp): the animations' host over a
// provider (null for anything else), the hide picture taken before the form
// goes, and the entries of the skin change and the main form's end.
std::unique_ptr<TacAnimHost> AnimHost(TObject* Provider);
bool HideAnimationWanted(TsSkinProvider* P);
void PrepareHideImage(TsSkinProvider* P);
void ShowFormAnimated(TsSkinProvider* P);
void ShowAfterChange(TObject* Provider, bool Animate);
// The provider is going: its animation timer and cover go first, and a hide
// animation of its form raises its event now, not into a freed provider.
void ReleaseAnimations(TsSkinProvider* P);
void AnimateHideMainForm(TsSkinManager* Manager);

// Start-up and shut-down of the unit (its call-table entries, dwmapi).
void Initialization();
void Finalization();

}  // namespace Sskinprovider
