/*
 * Replaces the frame of a system dialog by one painted from the skin. Messages reach FrameProc,
 * pass EveryState, and then either go to the system's painting (StoodDown) or through SkinCommand,
 * FrameMessage and MouseMessage; what those leave goes to the base class and then to
 * AfterInherited. Handlers take a fresh snapshot with Facts, ask the Acdlgframe functions for a
 * decision and carry it out. PaintAll builds the picture in one cache bitmap, which is copied to
 * the window piece by piece or shown whole by the border window. BackgroundStale asks for a new
 * picture and RegionDirty for a new region, so they are set before painting is requested.
 */
#include "skin/hooks/acDialogWndWin.h"

#include <algorithm>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Graphics.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/acAnimClock.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "skin/forms/sBlendMoveWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sDwmApiWin.h"
#include "skin/forms/sFormImageWin.h"
#include "skin/forms/sFormRegionWin.h"
#include "skin/forms/sFrameGeometryWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/forms/sTitleFadeWin.h"
#include "skin/graphics/SbordersWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acDialsWin.h"
#include "skin/hooks/acSBUtilsWin.h"

using Acskincalls::Calls;
using Skinhookshelpers::PointOf;
using Smessages::SM_ALPHACMD;

namespace D = Acdlgframe;
namespace Ht = Sframegeometry::Ht;

namespace Acdials {
// Raised by UpdateRgn when it applies a region and lowered at the end of Ac_WMNCPaint. A
// WM_NCPAINT that arrives in between does not start another region update. The flag is one for all
// dialogs, not one per frame.
bool DlgRgnBusy = false;
// Shared by all dialog frames and handed to each frame's mouse_. WM_LBUTTONUP, whose wParam says
// nothing about the title, consults it to learn whether a title press is waiting for its release.
bool DlgTitleBtnDown = false;
}  // namespace Acdials

namespace {

// WM_USER + 1, the dialog manager's message that names the default button.
constexpr UINT DM_SETDEFID_ = 0x401;
constexpr UINT kRescanAndRedraw = 0x52E;
constexpr Integer kHtObject = 19;  // the border window's answer over its frame
constexpr UINT kRedrawAll = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME;

// NONCLIENTMETRICSA without the padded border: accepted by every version.
constexpr UINT kNcmSizeOld = 340;

// Folds a hit code into a button number. The -1 doubles as the test for "not a title button" in
// Ac_WMLButtonUp, and ButtonByCode turns it into a null pointer.
int StateIndex(Integer code) {
  switch (code) {
    case Ht::MinButton:
      return 0;
    case Ht::MaxButton:
      return 1;
    case Ht::Close:
      return 2;
    case Ht::Help:
      return 3;
    default:
      return -1;
  }
}

// Copies without scaling: the size comes from dest alone, from only gives the starting point in
// the source.
void Blit(HDC dc, const TRect& dest, HDC src, TPoint from) {
  BitBlt(dc, dest.Left, dest.Top, dest.Width(), dest.Height(), src, from.X, from.Y, SRCCOPY);
}

// Desktop composition as the skin calls report it (tests turn it on there).
bool Composition() {
  return Calls.AeroIsEnabled ? Calls.AeroIsEnabled() : Sskinprovider::AeroIsEnabled();
}

// A skin without the dialog's own section frames dialogs as its forms, as
// the title takes FORMTITLE without DIALOGTITLE: a system frame round
// skinned controls would mix two looks in one window.
void PickSection(TsCommonData* data, TsSkinManager* manager) {
  if (!data || !manager) return;
  data->SetSkinSection("DIALOG");
  data->UpdateIndexes();
  // If the skin has no FORM either, the name stays DIALOG with an invalid index, HasSection fails
  // and the frame stands down. Both callers run UpdateIndexes afterwards, so that the index
  // follows a changed name.
  if (!manager->IsValidSkinIndex(data->SectionIndex) && manager->GetSkinIndex("FORM") >= 0)
    data->SetSkinSection("FORM");
}

}  // namespace

// ---------------------------------------------------------------------------
TacDialogWnd::TacDialogWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                           const std::string& ASection, bool Repaint)
    : TacScrollWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {
  FirstPaintDone = false;
  RegionDirty = true;
  DlgBorderStyle = Sframegeometry::TacFormBorder::Single;
  FormIsActive = true;
  // From major version 6 on, WM_PAINT is answered with an empty paint until the ClearPaintBlock
  // entry lowers this flag; on version 5 the dialog's own painting runs at once.
  ClientPaintBlocked = Sysutils::Win32MajorVersion > 5;
  SysMenu = System::Create<TacSystemMenu>(nullptr);
  SysMenu->Host = this;
  // The saved styles are not read yet at this point, so InitParams updates the items once more.
  SysMenu->UpdateItems();
  if (Sskinmanager::DefaultManager && Sskinmanager::DefaultManager->SkinnedPopups() && Calls.HookPopupMenu)
    Calls.HookPopupMenu(SysMenu, true);
  if (SkinData) {
    PickSection(SkinData, SkinManager);
    SkinData->UpdateIndexes();
    // Stays on until the first paint, where Ac_WMPaint, PaintCaption or Ac_WMNCPaint turns it off.
    // Until then SizeWithBorderWindow merely passes the size on and remembers it.
    SkinData->SetUpdating(true);
  }
  // Without a usable section FrameProc sends the messages to StoodDown, and InitParams leaves
  // WS_SYSMENU on the window.
  standDown_ = !HasSection();
  Sformsizing::TTitleSink sink;
  sink.SetState = [this](Integer code, Integer state) {
    if (TsCaptionButton* b = ButtonByCode(code)) b->ButtonState = state;
  };
  sink.Repaint = [this](Integer code) { RepaintButton(code); };
  // The maximize button also serves as restore button. On a maximized dialog it can therefore be
  // pressed when restoring is enabled, even though maximizing is not.
  sink.CanPress = [this](Integer code) {
    if (code != Ht::MaxButton) return true;
    return EnabledMax() || (IsZoomed(WindowHandle) && EnabledRestore());
  };
  mouse_ =
      std::make_unique<Sformsizing::TTitleMouse>(HotHitCode, Acdials::DlgTitleBtnDown, pressedCode_, sink);
  // A first choice for the Single border assumed above; InitParams repeats it once the dialog's
  // real border style is known.
  UpdateIconsIndexes();
}

TacDialogWnd::~TacDialogWnd() {
  // The border window goes first, while the rest of the frame is still whole: it was built on an
  // owner that refers to this frame.
  InitExBorders(false);
  FreeBrush();
  TacCtrlAdapter* adapter = CtrlAdapter;
  // Cleared before the object is freed, so that a message sent during the release finds no adapter
  // in SendToAdapter. The menu below is handled in the same order.
  CtrlAdapter = nullptr;
  System::Free(adapter);
  KillAnimations();
  System::Free(BlendTimer);
  BlendTimer = nullptr;
  System::Free(HideCover);
  HideCover = nullptr;
  TacSystemMenu* menu = SysMenu;
  SysMenu = nullptr;
  System::Free(menu);
  if (CaptionFont) DeleteObject(CaptionFont);
  CaptionFont = nullptr;
  // The flag is shared, so it is lowered only by the frame whose own button is pressed. Another
  // dialog's press survives the end of this frame.
  if (Acdials::DlgTitleBtnDown && pressedCode_ != 0) Acdials::DlgTitleBtnDown = false;
}

void TacDialogWnd::RestoreStdParams() {
  // Before InitParams nothing was changed on the window, so there is nothing to give back. The
  // stand-down flag below is raised first because the style, region and position calls send
  // messages back into FrameProc, which must already treat the dialog as unskinned.
  if (!ParamsRead || !WindowHandle || !IsWindow(WindowHandle)) return;
  // The system frame from now on, until a skin is loaded again.
  standDown_ = true;
  InitExBorders(false);
  const LONG_PTR style = GetWindowLongPtrA(WindowHandle, GWL_STYLE);
  // The bit returns only to a dialog that had it when InitParams saved the styles; one created
  // without a system menu does not gain one.
  if ((SavedStyle & WS_SYSMENU) && !(style & WS_SYSMENU))
    SetWindowLongPtrA(WindowHandle, GWL_STYLE, style | WS_SYSMENU);
  // A null region gives the window its full rectangle back. RegionDirty makes the next skinned
  // frame paint cut the corners again.
  SetWindowRgn(WindowHandle, nullptr, FALSE);
  RegionDirty = true;
  FreeBrush();
  // SWP_FRAMECHANGED makes the system recalculate the frame. Without it the changed style would
  // not show up in the non-client area yet.
  SetWindowPos(WindowHandle, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Without WS_SYSMENU the system puts no icon or buttons of its own in the caption, where the skin
// paints its own. The style is written only when the bit is set, which spares the window needless
// style messages.
void TacDialogWnd::TakeSysMenuOff() {
  const LONG_PTR style = GetWindowLongPtrA(WindowHandle, GWL_STYLE);
  if (style & WS_SYSMENU) SetWindowLongPtrA(WindowHandle, GWL_STYLE, style & ~LONG_PTR(WS_SYSMENU));
}

void TacDialogWnd::InitParams() {
  // Has to be read before TakeSysMenuOff runs. Afterwards the live style lacks WS_SYSMENU, while
  // Facts and RestoreStdParams need to know what the dialog was created with.
  SavedStyle = static_cast<Cardinal>(GetWindowLongPtrA(WindowHandle, GWL_STYLE));
  SavedExStyle = static_cast<Cardinal>(GetWindowLongPtrA(WindowHandle, GWL_EXSTYLE));
  DlgBorderStyle = D::DialogBorderStyle(SavedStyle);
  PrepareTitleGlyph();
  ParamsRead = true;
  // Comes after ParamsRead and DlgBorderStyle are set, because Facts takes the saved styles and
  // the border style from them.
  UpdateIconsIndexes();
  NONCLIENTMETRICSA ncm{};
  ncm.cbSize = kNcmSizeOld;
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kNcmSizeOld, &ncm, 0)) {
    if (HFONT f = CreateFontIndirectA(&ncm.lfCaptionFont)) {
      // The old font is dropped only when a new one exists. If either system call fails, the
      // former font stays; with none at all PaintTitle writes in the canvas's own font.
      if (CaptionFont) DeleteObject(CaptionFont);
      CaptionFont = f;
    }
  }
  if (!standDown_) TakeSysMenuOff();
  if (SkinData) SkinData->BackgroundStale = true;
  // The saved style decides the menu's items from now on.
  if (SysMenu) SysMenu->UpdateItems();
}

// Judges by SectionIndex as it is now, so UpdateIndexes has to run after a change of skin or
// section name before the answer counts.
bool TacDialogWnd::HasSection() const {
  return SkinManager && SkinManager->Active() && SkinData &&
         SkinManager->IsValidSkinIndex(SkinData->SectionIndex);
}

HWND TacDialogWnd::MenuDialog() const {
  return WindowHandle && IsWindow(WindowHandle) ? WindowHandle : nullptr;
}

// Reads the window anew on each call and keeps nothing. Take another snapshot after anything that
// can change the size, style or border window; an older one still describes the former state.
D::TacDlgFacts TacDialogWnd::Facts() const {
  D::TacDlgFacts f;
  Sframegeometry::ReadWindow(f.Frame, WindowHandle);
  Sframegeometry::ReadSystemMetrics(f.Frame);
  if (SkinManager) Sframegeometry::ReadSkinValues(f.Frame, SkinManager->Tables);
  f.Frame.BorderStyle = DlgBorderStyle;
  // True as soon as the border object exists, even while its Window() is still null. From then on
  // sizes and cache coordinates include the shadow margins.
  f.Frame.ExtBorders = BorderWindow != nullptr;
  f.Frame.HasManager = SkinManager != nullptr;
  if (SkinManager) f.BorderMode = SkinManager->CompanionSkinData.FrameMode;
  // Once InitParams has run, the saved style speaks for the dialog. A dialog created with
  // WS_SYSMENU still reports it here after TakeSysMenuOff, although the live style no longer has
  // it.
  f.SavedStyle = ParamsRead ? SavedStyle : static_cast<Cardinal>(GetWindowLongPtrA(WindowHandle, GWL_STYLE));
  f.SavedExStyle =
      ParamsRead ? SavedExStyle : static_cast<Cardinal>(GetWindowLongPtrA(WindowHandle, GWL_EXSTYLE));
  f.ClassNoClose = (GetClassLongPtrA(WindowHandle, GCL_STYLE) & CS_NOCLOSE) != 0;
  f.Size = {f.Frame.WindowRect.Width(), f.Frame.WindowRect.Height()};
  f.ClientWidth = f.Frame.ClientWidth;
  f.ClientHeight = f.Frame.ClientHeight;
  f.CxSmIcon = GetSystemMetrics(SM_CXSMICON);
  f.CySmIcon = GetSystemMetrics(SM_CYSMICON);
  f.HasIcon = IconHandle != nullptr;
  return f;
}

// Asks for the small icon and falls back to the big one. The handle remains the dialog's: it is
// never destroyed here, and DrawAppIcon draws a copy. Null means that the dialog supplied neither.
void TacDialogWnd::PrepareTitleGlyph() {
  IconHandle = reinterpret_cast<HICON>(SendMessageA(WindowHandle, WM_GETICON, ICON_SMALL, 0));
  if (!IconHandle) IconHandle = reinterpret_cast<HICON>(SendMessageA(WindowHandle, WM_GETICON, ICON_BIG, 0));
}

TsCaptionButton* TacDialogWnd::ButtonByCode(Integer Code) {
  switch (StateIndex(Code)) {
    case 0:
      return &ButtonMin;
    case 1:
      return &ButtonMax;
    case 2:
      return &ButtonClose;
    case 3:
      return &ButtonHelp;
    default:
      return nullptr;
  }
}

// Answers -1 for a code that belongs to no title button. The cast only reuses the lookup; nothing
// is changed through the pointer.
Integer TacDialogWnd::ButtonState(Integer Code) const {
  const TsCaptionButton* b = const_cast<TacDialogWnd*>(this)->ButtonByCode(Code);
  return b ? b->ButtonState : -1;
}

namespace {

// ButtonState is left out of the record, here and in Store, so a trip through the layout functions
// does not disturb a hot or pressed button.
Sframegeometry::TacButtonRec RecOf(const TsCaptionButton& b) {
  Sframegeometry::TacButtonRec r;
  r.ImageIndex = b.SkinImageIndex;
  r.BigImage = b.BigImage;
  r.Rect = b.ButtonRect;
  r.HitTestCode = b.HitTestCode;
  return r;
}

void Store(TsCaptionButton& b, const Sframegeometry::TacButtonRec& r) {
  b.SkinImageIndex = r.ImageIndex;
  b.BigImage = r.BigImage;
  b.ButtonRect = r.Rect;
  b.HitTestCode = r.HitTestCode;
}

}  // namespace

D::TacDlgButtons TacDialogWnd::Recs() const {
  D::TacDlgButtons b;
  b.Min = RecOf(ButtonMin);
  b.Max = RecOf(ButtonMax);
  b.Close = RecOf(ButtonClose);
  b.Help = RecOf(ButtonHelp);
  return b;
}

// The layout and image functions change a copy made by Recs. Their result has to be written back
// here, or the next hit test would still see the old rectangles.
void TacDialogWnd::StoreRecs(const D::TacDlgButtons& B) {
  Store(ButtonMin, B.Min);
  Store(ButtonMax, B.Max);
  Store(ButtonClose, B.Close);
  Store(ButtonHelp, B.Help);
}

Integer TacDialogWnd::SysButtonWidth(const TsCaptionButton& Button) const {
  return D::SysButtonWidth(Facts(), RecOf(Button));
}

Integer TacDialogWnd::BarWidth(Integer ImageMaskIndex) const {
  Sframegeometry::TacMaskSize mask;
  // With an index that is not valid the mask keeps its default size and the width is calculated
  // from that.
  if (SkinManager && SkinManager->IsValidImgIndex(ImageMaskIndex))
    mask = Sframegeometry::MaskSizeOf(SkinManager->Images[size_t(ImageMaskIndex)], ImageMaskIndex);
  return D::BarWidth(Facts(), Recs(), mask);
}

// RepaintButton hands a fade the address of one of these four fields, so the fades have to end
// before the frame does. They are also ended when the dialog is hidden.
void TacDialogWnd::KillAnimations() {
  for (TsCaptionButton* b : {&ButtonMin, &ButtonMax, &ButtonClose, &ButtonHelp})
    Stitlefade::KillButtonFade(*b);
}

void TacDialogWnd::SendToAdapter(const TMessage& Message) {
  if (!CtrlAdapter) return;
  // The adapter works on a copy, so a result or parameter it changes does not reach the caller's
  // message.
  TMessage copy = Message;
  CtrlAdapter->WndProc(copy);
}

void TacDialogWnd::AdapterRemove() {
  if (!CtrlAdapter) return;
  // The notice has to go out while the field is still set, since SendToAdapter does nothing
  // without an adapter.
  TMessage m{};
  m.Msg = SM_ALPHACMD;
  m.WParam = Smessages::MakeAlphaWParam(Smessages::accSkinUnloaded);
  m.LParam = reinterpret_cast<LPARAM>(SkinManager);
  SendToAdapter(m);
  // Out of the frame first: freeing the wrappers sends messages that come
  // back here.
  TacCtrlAdapter* a = CtrlAdapter;
  CtrlAdapter = nullptr;
  System::Free(a);
}

void TacDialogWnd::UpdateIconsIndexes() {
  if (!SkinManager) return;
  const D::TacDlgFacts f = Facts();
  const bool hasDialogTitle = SkinManager->IsValidSkinIndex(SkinManager->GetSkinIndex("DIALOGTITLE"));
  D::TacDlgButtons b = Recs();
  const D::TacDlgImages got = D::UpdateIconsIndexes(f, b, hasDialogTitle);
  // With Changed false the copy is dropped, and the former image indexes and title section stay as
  // they were.
  if (!got.Changed) return;
  StoreRecs(b);
  TitleSkinSection = got.TitleSection;
  TitleSkinIndex = SkinManager->GetSkinIndex(TitleSkinSection);
}

// Refreshes the rectangles that painting and region code read. FillArOR and EraseBackground take
// DlgSize as it stands, so this has to run after a move or resize before they do; CursorToPoint
// refreshes the same two fields.
void TacDialogWnd::InitCtrlData() {
  HWND parent = nullptr;
  Acsbutils::InitCtrlData(WindowHandle, parent, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  DlgRect = WindowScreenRect;
  DlgSize = WindowExtent;
}

void TacDialogWnd::ScanNow() {
  if (OwnerProvider) OwnerProvider->InitHwndControls(WindowHandle);
}

// --- Brush of WM_CTLCOLORDLG ------------------------------------------------

HBRUSH TacDialogWnd::DialogBrush() {
  TsSkinManager* m = Sskinmanager::DefaultManager;
  const TColor c = Graphics::ColorToRGB(m ? m->Tables.GetGlobalColor() : TColor(clBtnFace));
  // The brush is kept because the system paints with it after WM_CTLCOLORDLG has been answered. It
  // stays the frame's property and is replaced only when the colour changes.
  if (brush_ && c == brushColor_) return brush_;
  FreeBrush();
  brush_ = CreateSolidBrush(static_cast<COLORREF>(c));
  brushColor_ = c;
  return brush_;
}

// A native edit of the dialog in its section's face and text, as the
// skin's edits of forms: left to the system it would stay white on a dark
// dialog. Read-only and disabled edits ask with WM_CTLCOLORSTATIC.
bool TacDialogWnd::EditColours(TMessage& Message) {
  const HWND child = reinterpret_cast<HWND>(Message.LParam);
  char cls[8] = {};
  // Eight bytes are enough: a longer class name is cut to seven characters and cannot equal
  // "edit". "ComboBox", for example, arrives as "ComboBo".
  if (!child || !GetClassNameA(child, cls, sizeof cls) || lstrcmpiA(cls, "edit") != 0) return false;
  TacMainWnd* w = Acsbutils::WrapperOf(child);
  TsCommonData* d = w ? w->SkinData : nullptr;
  TsSkinManager* m = d ? d->GetSkinManager() : nullptr;
  // An edit without a wrapper, without a valid section or with its own colours is refused. The
  // message then goes on to the base class instead of ending here.
  if (!m || !m->IsValidSkinIndex(d->SectionIndex) || d->CustomColor()) return false;
  const TsGeneralData& s = m->Sections[size_t(d->SectionIndex)];
  const TColor back = Graphics::ColorToRGB(s.Color);
  TColor text = Graphics::ColorToRGB(s.FontColor.Color);
  // A disabled edit gets a text colour averaged with its background, so it looks weaker but still
  // belongs to the skin.
  if (!IsWindowEnabled(child)) text = Sgraphutils::AverageColor(text, back);
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  SetBkColor(dc, static_cast<COLORREF>(back));
  SetTextColor(dc, static_cast<COLORREF>(text));
  // The brush must outlive this call, as the system fills the edit with it after the answer. It is
  // therefore a member, remade when the colour differs and released by FreeBrush.
  if (!editBrush_ || back != editBrushColor_) {
    if (editBrush_) DeleteObject(editBrush_);
    editBrush_ = CreateSolidBrush(static_cast<COLORREF>(back));
    editBrushColor_ = back;
  }
  Message.Result = reinterpret_cast<LRESULT>(editBrush_);
  return true;
}

// Setting both handles to null makes the next colour request create fresh brushes, which is why
// loading or unloading a skin calls this.
void TacDialogWnd::FreeBrush() {
  if (brush_) DeleteObject(brush_);
  brush_ = nullptr;
  if (editBrush_) DeleteObject(editBrush_);
  editBrush_ = nullptr;
}

// --- Hit test and title buttons ----------------------------------------------

TPoint TacDialogWnd::CursorToPoint(Integer X, Integer Y) {
  // Turns a screen point into one relative to the window's corner and refreshes DlgRect on the
  // way. With the window at (200, 100) the cursor at (230, 110) gives (30, 10).
  RECT r{};
  GetWindowRect(WindowHandle, &r);
  DlgRect = {r.left, r.top, r.right, r.bottom};
  DlgSize = {r.right - r.left, r.bottom - r.top};
  return {X - r.left, Y - r.top};
}

Integer TacDialogWnd::HTProcess(TPoint ScreenPoint) {
  const TPoint p = CursorToPoint(ScreenPoint.X, ScreenPoint.Y);
  const D::TacDlgFacts f = Facts();
  const Integer code = D::HTProcess(f, Recs(), p);
  // On the outer edge of a maximized dialog no button can stay hot, so the highlight is taken off
  // before -1 is returned.
  if (code == -1 && D::AboveBorder(f, p)) SetHotHT(0, true);
  return code;
}

Integer TacDialogWnd::HTProcess(TWMNCHitTest& Message) {
  const Integer code = HTProcess(Message.Pos());
  // Nowhere means that the frame has no answer of its own; the result already in the message is
  // handed back instead.
  return code == Ht::Nowhere ? static_cast<Integer>(Message.Result()) : code;
}

bool TacDialogWnd::AboveBorder(TWMNCHitTest& Message) {
  const TPoint p = CursorToPoint(Message.XPos(), Message.YPos());
  const bool above = D::AboveBorder(Facts(), p);
  if (above) SetHotHT(0, true);
  return above;
}

void TacDialogWnd::Ac_WMNCHitTest(TMessage& Message) {
  TWMNCHitTest hit(Message);
  const Integer code = HTProcess(hit);
  if (code == Ht::Nowhere || code == Ht::Caption) {
    // The borders, the caption and an emulated bar are the system's and
    // the bars' to answer.
    TacScrollWnd::acWndProc(Message);
    SetHotHT(0, true);
    return;
  }
  SetHotHT(D::HotCodeOf(code), true);
  // The system repeats this code in the wParam of the mouse messages that follow. Over the close
  // button 20 is returned, and the press then arrives as WM_NCLBUTTONDOWN with 20.
  Message.Result = code;
}

void TacDialogWnd::SetHotHT(Integer Code, bool Repaint) {
  mouse_->SetHot(Code, Repaint);
}

void TacDialogWnd::SetPressedHT(Integer Code) {
  mouse_->SetPressed(Code);
}

void TacDialogWnd::DropSysMenu(Integer X, Integer Y) {
  if (!SysMenu) return;
  // The dialog may have changed since the last command (keyboard, another
  // program): the items follow it as it is now.
  SysMenu->UpdateItems();
  SysMenu->SetWindowHandle(WindowHandle);
  SysMenu->Popup(X, Y);
}

void TacDialogWnd::Ac_WMNCLButtonDown(TMessage& Message) {
  const Integer Hit = static_cast<Integer>(Message.WParam);
  const D::TacDlgFacts f = Facts();
  switch (D::DecideButtonDown(f, Hit)) {
    case D::TacDlgDown::DropSysMenu:
      mouse_->EndPress();
      SetHotHT(0, true);
      // Opens the menu at the lower left of the icon. With the window at (100, 50), a border width
      // of 8, a border height of 4 and a 16 pixel icon it appears at (108, 70).
      DropSysMenu(DlgRect.Left + D::SysBorderWidth(f, true), DlgRect.Top + D::BorderHeight(f) + f.CySmIcon);
      Message.Result = 0;
      return;
    case D::TacDlgDown::PressButton:
      // The press is not passed on, so the system does not start tracking a button of its own. The
      // command runs at the release, in Ac_WMLButtonUp.
      SetPressedHT(Hit);
      Message.Result = 0;
      return;
    case D::TacDlgDown::DragIconic:
      mouse_->EndPress();
      SendMessageA(WindowHandle, WM_SYSCOMMAND, D::Sc::DragMove, 0);
      Message.Result = 0;
      return;
    case D::TacDlgDown::PassOn:
      break;
  }
  mouse_->EndPress();
  SetHotHT(0, true);
  if (f.Zoomed()) {
    const TPoint p = CursorToPoint(PointOf(Message.LParam).X, PointOf(Message.LParam).Y);
    // A press in the title of a maximized dialog ends here, so it cannot be dragged from there; it
    // only brings the focus. With a border height of 8 and a caption of 23 this covers y below 31.
    if (p.Y < D::SysBorderHeight(f, true) + D::CaptionHeight(f, true)) {
      if (GetActiveWindow() != WindowHandle) SetFocus(WindowHandle);
      Message.Result = 0;
      return;
    }
  }
  // SkinManager needs no test here: FrameProc lets a message come this far only with an active
  // manager.
  const TacBlendOnMoving* blend =
      SkinManager->AnimEffects ? SkinManager->AnimEffects->BlendOnMoving : nullptr;
  if (Hit == Ht::Caption && blend && blend->Active && !f.Iconic()) {
    // The picture that is about to be moved has to show the active title, so it is rebuilt as
    // active before the move starts. StartBlendOnMovingDlg returns when the move is over, and the
    // press is not passed on because the move has already been made.
    if (SkinData) SkinData->BackgroundStale = true;
    FormIsActive = true;
    PaintAll();
    Acdials::StartBlendOnMovingDlg(this);
    Message.Result = 0;
    return;
  }
  Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TacDialogWnd::Ac_WMLButtonUp(TMessage& Message, Integer Hit) {
  const D::TacDlgFacts f = Facts();
  // Both this answer and wasPressed depend on the press still being recorded, so they are taken
  // before EndPress.
  const bool acts = mouse_->ReleaseActs(Hit);
  const bool titleButton = StateIndex(Hit) >= 0;
  const bool wasPressed = Acdials::DlgTitleBtnDown;
  mouse_->EndPress();
  if (!titleButton) {
    // A press released elsewhere leaves its button normal.
    if (wasPressed) SetHotHT(0, true);
    Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  SetHotHT(0, true);
  Message.Result = 0;
  const uint32_t cmd = D::ReleaseCommand(f, Hit, acts);
  if (cmd == 0) return;
  // The state is reset before the command because closing may destroy the dialog. After a close
  // the lines below test Hit alone and touch no field of the frame.
  if (Hit == Ht::Close) ButtonClose.ButtonState = 0;
  SendMessageA(WindowHandle, WM_SYSCOMMAND, cmd, 0);
  if (Hit == Ht::MaxButton || Hit == Ht::Help) {
    if (SysMenu) SysMenu->UpdateItems();
  }
  // The help command may have ended the dialog, hence the test. A wParam of 1 asks for the whole
  // frame to be painted.
  if (Hit == Ht::Help && IsWindow(WindowHandle)) SendMessageA(WindowHandle, WM_NCPAINT, 1, 0);
}

void TacDialogWnd::Ac_WMNCActivate() {
  // The title is painted differently for an active dialog, so the cached picture is out of date.
  // FrameMessage has already set FormIsActive when this runs.
  if (SkinData) SkinData->BackgroundStale = true;
  InvalidateRect(WindowHandle, nullptr, FALSE);
  RedrawWindow(WindowHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
  FollowExBorders(true);
}

void TacDialogWnd::Ac_WMActivate() {
  if (SkinData) SkinData->BackgroundStale = true;
  RedrawWindow(WindowHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  if (SysMenu) SysMenu->UpdateItems();
}

void TacDialogWnd::Ac_DrawStaticItem(TMessage& Message) {
  // An owner-drawn static's text over the frame's background.
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  if (dis && dis->CtlType == ODT_STATIC) SetBkMode(dis->hDC, TRANSPARENT);
}

// --- Painting ------------------------------------------------------------------------

void Acdials::DrawAppIcon(TacDialogWnd* Dlg) {
  if (!Dlg || !Dlg->IconHandle || !Dlg->SkinData || !Dlg->SkinData->CacheBitmap) return;
  const D::TacDlgFacts f = Dlg->Facts();
  const TRect r = D::IconRect(f);
  HDC dc = Dlg->SkinData->CacheBitmap->Canvas()->Handle();
  // LR_COPYFROMRESOURCE lets the system load the size that fits best from the icon's resource
  // instead of stretching the picture at hand. The copy is destroyed after drawing; if it cannot
  // be made, the shared application icon is drawn, which needs no release.
  HICON copy =
      static_cast<HICON>(CopyImage(Dlg->IconHandle, IMAGE_ICON, f.CxSmIcon, f.CySmIcon, LR_COPYFROMRESOURCE));
  if (copy) {
    DrawIconEx(dc, r.Left, r.Top, copy, f.CxSmIcon, f.CySmIcon, 0, nullptr, DI_NORMAL);
    DestroyIcon(copy);
  } else {
    DrawIconEx(dc, r.Left, r.Top, LoadIcon(nullptr, IDI_APPLICATION), f.CxSmIcon, f.CySmIcon, 0, nullptr,
               DI_NORMAL);
  }
}

void TacDialogWnd::PaintTitle(TBitmap* Cache, const D::TacDlgFacts& F, Integer W) {
  TsSkinManager* m = SkinManager;
  const Integer state = FormIsActive ? 1 : 0;
  const Integer titleBottom = D::TitleBottomY(F);
  // In BORDERMODE 1 the border window's template already carries the title's background, so only
  // the icon and the text are added over it.
  if (m->IsValidSkinIndex(TitleSkinIndex) && !D::BorderMode1(F)) {
    const TRect r = D::TitleRect(F);
    Sgraphutils::PaintItem(TitleSkinIndex, TitleSkinSection, Acntutils::MakeCacheInfo(Cache), true, state, r,
                           TPoint{0, 0}, Cache, m);
  }
  Acdials::DrawAppIcon(this);

  D::TacDlgCaption cap = D::CaptionBand(F, Recs());
  if (!cap.Shown || WndText.empty()) return;
  TCanvas* canvas = Cache->Canvas();
  if (CaptionFont) canvas->Font()->SetHandle(CaptionFont);
  TRect band = cap.Band;
  // Narrowed to the text's height, centred.
  TRect measure = band;
  RECT mr{measure.Left, measure.Top, measure.Right, measure.Bottom};
  SelectObject(canvas->Handle(), canvas->Font()->Handle());
  // Measures without drawing. DT_VCENTER is removed because the centring is done by hand below.
  DrawTextA(canvas->Handle(), WndText.c_str(), -1, &mr, (cap.Flags & ~UINT(DT_VCENTER)) | DT_CALCRECT);
  const Integer th = mr.bottom - mr.top;
  if (th > 0 && th < band.Height()) {
    // For a band from 4 to 34 and a text 16 high, half of the spare 14 pixels is added to the top,
    // and the band becomes 11 to 27. A text as high as the band or higher leaves it alone.
    band.Top += (band.Height() - th) / 2;
    band.Bottom = band.Top + th;
  }
  Integer textSection = TitleSkinIndex;
  if (CaptionSectionIndex >= 0 && m->IsValidSkinIndex(CaptionSectionIndex)) {
    // The plate follows the text's width but stops at the band's end, then grows by 4 pixels at
    // the sides and 2 above and below. A text 100 wide at 30 gives a plate from 26 to 134.
    TRect cr{band.Left, band.Top, std::min<Integer>(band.Left + (mr.right - mr.left), band.Right),
             band.Bottom};
    cr = {cr.Left - 4, cr.Top - 2, cr.Right + 4, cr.Bottom + 2};
    // The section is painted into Cache and needs what lies under it as its background. Reading
    // that from the bitmap being written would mix old and new pixels, so the title band is copied
    // first.
    std::unique_ptr<TBitmap> under(Sgraphutils::CreateBmp32(W, titleBottom));
    BitBlt(under->Canvas()->Handle(), 0, 0, W, titleBottom, Cache->Canvas()->Handle(), 0, 0, SRCCOPY);
    Sgraphutils::PaintItem(CaptionSectionIndex, "CAPTION", Acntutils::MakeCacheInfo(under.get()), true, state,
                           cr, cr.TopLeft(), Cache, m);
    textSection = CaptionSectionIndex;
  }
  // The text takes its colours from a section, so without a valid one no caption is written.
  if (!m->IsValidSkinIndex(textSection)) return;
  if (!Sconst::x64woAero) {
    // The glow's mask is made for this text and dropped at once.
    const TsGeneralData& sec = m->Sections[size_t(textSection)];
    const Integer glow = FormIsActive ? sec.HotGlowSize : sec.GlowSize;
    if (glow > 0) {
      TBitmap* mask = nullptr;
      Sgraphutils::acDrawGlowForText(Cache, WndText.c_str(), band, cap.Flags, 15, glow,
                                     FormIsActive ? sec.HotGlowColor : sec.GlowColor, mask);
      delete mask;
    }
  }
  // Over a border window's picture the text keeps the pixels opaque.
  if (BorderWindow)
    Salphagraph::WriteText32(Cache, WndText.c_str(), true, band, cap.Flags, textSection, FormIsActive, m);
  else
    Sgraphutils::acWriteTextEx(canvas, WndText.c_str(), true, band, cap.Flags, textSection, FormIsActive, m);
}

void TacDialogWnd::DrawButton(TBitmap* Cache, Integer Code, Integer Image, bool Enabled) {
  TsSkinManager* m = SkinManager;
  const TsCaptionButton* rec = ButtonByCode(Code);
  // LayoutButtons gives a button that is not shown an empty rectangle, so an empty one means there
  // is nothing to draw.
  if (!rec || rec->ButtonRect.IsEmpty() || !m->IsValidImgIndex(Image)) return;
  // An unusual state below 0 is drawn as the resting image.
  const Integer state = std::max<Integer>(0, ButtonState(Code));
  // Faded when the dialog is inactive and the button rests, or when it
  // cannot act.
  const bool normalLook = Enabled && (FormIsActive || state != 0);
  TacRaster target = Acraster::RasterOf(Cache);
  TacRaster holder;
  const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(Cache, 0, 0), holder);
  Salphagraph::DrawSkinGlyph(target, rec->ButtonRect.TopLeft(), state, normalLook ? 1 : 2,
                             Skinpaintmanager::ImageOfOwner(m->Images[size_t(Image)]), bg);
}

// Brings the cache up to date. A stale cache with a valid section is painted anew; otherwise the
// pixels stay and only the buttons are laid out again, so that hit tests match the present window.
void TacDialogWnd::PaintAll() {
  if (FormState & 0x80) return;
  TsSkinManager* m = SkinManager;
  if (!m || !SkinData) return;
  InitCtrlData();
  const D::TacDlgFacts f = Facts();
  const TSize size = D::CacheSize(f);
  // An empty size returns with BackgroundStale untouched, so the rebuild still takes place once
  // the dialog has an area.
  if (size.cx <= 0 || size.cy <= 0) return;
  if (!SkinData->CacheBitmap) SkinData->CacheBitmap = Sgraphutils::CreateBmp32(size.cx, size.cy);
  TBitmap* cache = SkinData->CacheBitmap;
  if (cache->PixelFormat() != pf32bit) cache->SetPixelFormat(pf32bit);
  if (cache->Width() != size.cx || cache->Height() != size.cy) {
    cache->SetSize(size.cx, size.cy);
    // A resized bitmap no longer holds a usable picture, so a change of size forces a repaint even
    // if nobody asked for one.
    SkinData->BackgroundStale = true;
  }
  const Integer section = SkinData->SectionIndex;
  if (SkinData->BackgroundStale && m->IsValidSkinIndex(section)) {
    // The region is cut to the same size and skin as the picture, so a new picture asks for a new
    // region at the next frame paint.
    RegionDirty = true;
    const Integer state = FormIsActive ? 1 : 0;
    const TRect frame = D::FrameRect(f);
    const bool mode1 = D::BorderMode1(f);
    const bool titled = D::CaptionHeight(f, true) != 0;
    TCacheInfo none;
    // In BORDERMODE 1 the border window's template is the frame: only the
    // background here.
    if (mode1)
      Sgraphutils::PaintItemBG(section, SkinData->SkinSection(), none, state, frame, TPoint{0, 0}, cache, m);
    else
      Sgraphutils::PaintItem(section, SkinData->SkinSection(), none, true, state, frame, TPoint{0, 0}, cache,
                             m);
    if (titled && !mode1) PaintTitle(cache, f, size.cx);
    if (BorderWindow) {
      Sborderform::TacShadowOwner o;
      o.Manager = m;
      o.Cache = cache;
      o.Active = FormIsActive;
      o.Shadow = D::ShadowSize(f);
      o.Frame = frame;
      o.CaptionHeight = D::CaptionHeight(f, true);
      o.BorderWidth = D::SysBorderWidth(f, true);
      o.FormMaskIndex = SkinData->BorderMaskIndex;
      if (m->IsValidSkinIndex(TitleSkinIndex))
        o.TitleMaskIndex = m->GetMaskIndex(TitleSkinIndex, TitleSkinSection, "BORDERSMASK");
      // The shadow step gets the title as a callback because the title must lie above the
      // template. In BORDERMODE 1 this is the only place where it can be painted, as the call
      // above is skipped.
      BorderWindow->ShadowTemplate = Sborderform::PaintShadowStep(o, [&] {
        if (titled) PaintTitle(cache, f, size.cx);
      });
    }
    // The band has to be saved before the buttons are drawn. With the two steps swapped,
    // RepaintButton would restore a background that already contains a button.
    MakeTitleBG();
    if (D::CaptionHeight(f, true) != 0) PaintBorderIcons();
  } else {
    D::TacDlgButtons b = Recs();
    D::LayoutButtons(f, b);
    StoreRecs(b);
  }
  // Cleared last, also when the section was not valid. Whoever changes something later has to
  // raise the flag again.
  SkinData->BackgroundStale = false;
}

// The title band before the buttons: a button repainted alone goes over it.
void TacDialogWnd::MakeTitleBG() {
  TBitmap* cache = SkinData ? SkinData->CacheBitmap : nullptr;
  if (!cache) return;
  const Integer band = BorderHeight() + CaptionHeight(true);
  if (band <= 0) return;
  if (!titleBG_ || titleBG_->Width() != cache->Width() || titleBG_->Height() != band)
    titleBG_.reset(Sgraphutils::CreateBmp32(cache->Width(), band));
  BitBlt(titleBG_->Canvas()->Handle(), 0, 0, cache->Width(), band, cache->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TacDialogWnd::PaintBorderIcons() {
  TBitmap* cache = SkinData ? SkinData->CacheBitmap : nullptr;
  if (!cache || !SkinManager) return;
  D::TacDlgButtons b = Recs();
  const std::vector<D::TacDlgButtonDraw> drawn = D::LayoutButtons(Facts(), b);
  // DrawButton takes the rectangle from the frame's own fields, not from the drawing list, so the
  // layout has to be stored before the loop.
  StoreRecs(b);
  for (const D::TacDlgButtonDraw& d : drawn) DrawButton(cache, d.Code, d.Image, d.Enabled);
}

void TacDialogWnd::RepaintButton(Integer Code) {
  TsSkinManager* m = SkinManager;
  // A stale cache will be painted as a whole soon, buttons included, so a single button is not
  // worth updating in it.
  if (!m || !SkinData || !SkinData->CacheBitmap || SkinData->BackgroundStale) return;
  TsCaptionButton* rec = ButtonByCode(Code);
  if (!rec || rec->ButtonRect.IsEmpty() || rec->ButtonState < 0) return;
  if (m->Effects && m->Effects->GetAllowGlowing()) {
    // The owner is made on first use and kept as a member, because the fade gets a bare pointer to
    // it and goes on after this method has returned.
    if (!fadeHost_) fadeHost_ = Acdialogborder::DialogOwner(this);
    const Integer state = rec->ButtonState;
    Sskinprovider::StartSBAnimation(rec, state, state == 2 ? Stitlefade::PressedSteps : Stitlefade::HotSteps,
                                    state != 0, nullptr, fadeHost_.get());
    return;
  }
  const D::TacDlgFacts f = Facts();
  // Buttons right of the icon only.
  if (rec->ButtonRect.Left <= D::SysBorderWidth(f, true) + f.CxSmIcon) return;
  TBitmap* cache = SkinData->CacheBitmap;
  const TRect r = rec->ButtonRect;
  // Puts the clean title back under the button. Otherwise the new glyph would be drawn on top of
  // the old one and the former state could show through.
  if (titleBG_ && r.Bottom <= titleBG_->Height() && r.Right <= titleBG_->Width())
    BitBlt(cache->Canvas()->Handle(), r.Left, r.Top, r.Width(), r.Height(), titleBG_->Canvas()->Handle(),
           r.Left, r.Top, SRCCOPY);
  bool enabled = true;
  // Maximize on a maximized dialog and minimize on an iconic one act as restore, so that is the
  // ability to ask for. Other codes, such as help, count as enabled.
  switch (Code) {
    case Ht::Close:
      enabled = D::EnabledClose(f);
      break;
    case Ht::MaxButton:
      enabled = f.Zoomed() ? D::EnabledRestore(f) : D::EnabledMax(f);
      break;
    case Ht::MinButton:
      enabled = f.Iconic() ? D::EnabledRestore(f) : D::EnabledMin(f);
      break;
    default:
      break;
  }
  DrawButton(cache, Code, D::RepaintImage(f, Recs(), Code), enabled);
  // GDI may still hold drawing calls back. They have to reach the bitmap before it is copied to
  // the window or handed to the border window.
  GdiFlush();
  if (BorderWindow) {
    // The title is the border window's picture.
    ShowBorderPicture();
    return;
  }
  // The title lies outside the client area, so a window DC is needed. Without a border window the
  // cache has no shadow margins, and the same coordinates serve for source and target.
  HDC dc = GetWindowDC(WindowHandle);
  if (!dc) return;
  Blit(dc, r, cache->Canvas()->Handle(), r.TopLeft());
  ReleaseDC(WindowHandle, dc);
}

void TacDialogWnd::PaintCaption(HDC DC) {
  // The border window shows the frame.
  if (!SkinData || BorderWindow) return;
  if (SkinData->BackgroundStale || !SkinData->CacheBitmap) {
    PaintAll();
    SkinData->SetUpdating(false);
  }
  if (!SkinData->CacheBitmap) return;
  GdiFlush();
  HDC src = SkinData->CacheBitmap->Canvas()->Handle();
  for (const D::TacDlgCopy& c : D::FrameCopies(Facts())) Blit(DC, c.Dest, src, c.Src);
}

void TacDialogWnd::PaintForm(HDC& DC, Cardinal) {
  if (!SkinData) return;
  if (SkinData->BackgroundStale || !SkinData->CacheBitmap) PaintAll();
  // PaintAll may leave no bitmap, for instance for a window without an area, so the cache is
  // tested again after it.
  if (!SkinData->CacheBitmap) return;
  GdiFlush();
  const D::TacDlgCopy c = D::ClientCopy(Facts());
  Blit(DC, c.Dest, SkinData->CacheBitmap->Canvas()->Handle(), c.Src);
  Svclutils::SetParentUpdated(WindowHandle);
}

void TacDialogWnd::Ac_WMPaint(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  const bool own = dc == nullptr;
  // The DC comes in wParam when the caller has one. Only one fetched here is released at the end.
  if (own) dc = GetDC(WindowHandle);
  if (!dc) return;
  // Saved because the children are cut out of the clipping area below; a DC that belongs to the
  // caller must get its own clipping back.
  const int saved = SaveDC(dc);
  if (SkinData) SkinData->SetUpdating(false);
  // The children are cut out, so that they do not flicker.
  for (HWND c = GetWindow(WindowHandle, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    const LONG_PTR style = GetWindowLongPtrA(c, GWL_STYLE);
    // BS_GROUPBOX is 7, compared in the low three bits without a look at the class. Such a child
    // is not cut out, so the dialog's background is painted inside its frame too.
    if ((style & 7) == 7) continue;  // group boxes
    if (style & WS_TABSTOP) {
      char cls[16] = {};
      GetClassNameA(c, cls, sizeof cls);
      if (lstrcmpiA(cls, "static") == 0) continue;
    }
    RECT r{};
    GetWindowRect(c, &r);
    // The child's rectangle is in screen coordinates, while the clipping works in the dialog's
    // client coordinates.
    MapWindowPoints(nullptr, WindowHandle, reinterpret_cast<POINT*>(&r), 2);
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  PaintForm(dc);
  RestoreDC(dc, saved);
  if (own) ReleaseDC(WindowHandle, dc);
}

void Acdials::FillArOR(TacDialogWnd* Dlg) {
  // Emptied first, so that leaving early means no corners to cut rather than those of the former
  // skin.
  Dlg->CornerList.clear();
  TsSkinManager* m = Dlg->SkinManager;
  if (!m || !Dlg->SkinData) return;
  TacSkinImage border, title;
  const bool hasBorder = m->IsValidImgIndex(Dlg->SkinData->BorderMaskIndex);
  if (hasBorder) border = Skinpaintmanager::ImageOfOwner(m->Images[size_t(Dlg->SkinData->BorderMaskIndex)]);
  bool hasTitle = false;
  if (m->IsValidSkinIndex(Dlg->TitleSkinIndex)) {
    const Integer t = m->GetMaskIndex(Dlg->TitleSkinIndex, Dlg->TitleSkinSection, "BORDERSMASK");
    if (m->IsValidImgIndex(t)) {
      title = Skinpaintmanager::ImageOfOwner(m->Images[size_t(t)]);
      hasTitle = true;
    }
  }
  // A picture the skin does not have is passed as null. The corners are made for DlgSize, which
  // Ac_WMNCPaint refreshes just before.
  Dlg->CornerList = Sformregion::FillArOR(hasBorder ? &border : nullptr, hasTitle ? &title : nullptr,
                                          Dlg->DlgSize.cx, Dlg->DlgSize.cy);
}

HRGN Acdials::GetRgnFromArOR(TacDialogWnd* Dlg, Integer X, Integer Y) {
  return Sgraphutils::RgnFromRuns(Dlg->CornerList, X, Y, Dlg->DlgSize.cx, Dlg->DlgSize.cy);
}

void Acdials::UpdateRgn(TacDialogWnd* Dlg, bool Repaint) {
  const HWND h = Dlg->WindowHandle;
  const Sformregion::TacRgnPlan plan = D::PlanDialogRegion(Dlg->Facts(), Sformregion::ClaimsRegion(h));
  // Leaving here does not raise the busy flag, so the next frame paint is free to update the
  // region.
  if (plan.Action == Sformregion::TacRgnAction::Leave) return;
  // Raised before the plan is applied, because setting a region can bring another WM_NCPAINT in at
  // once.
  DlgRgnBusy = true;
  Sformregion::ApplyPlan(h, plan, Dlg->CornerList, Repaint);
}

void Acdials::StartBlendOnMovingDlg(TacDialogWnd* Dlg) {
  TsSkinManager* m = Dlg->SkinManager;
  const TacBlendOnMoving* blend = m && m->AnimEffects ? m->AnimEffects->BlendOnMoving : nullptr;
  // The bit keeps a second move from starting while the first one's loop is still delivering
  // messages. It also stops PosChanged from pulling the border window after the dialog.
  if ((Dlg->FormState & Sborderform::Bits::BlendMoving) || !blend || !blend->Active) return;
  const HWND h = Dlg->WindowHandle;
  Dlg->FormState |= Sborderform::Bits::BlendMoving;
  System::Free(Dlg->BlendTimer);
  // A dialog fades by a thirtieth of the way a tick, whatever the time.
  auto* t = new TacMoveTimer(Forms::Application);
  t->SetEnabled(false);
  t->Schedule.Current = 255;
  t->Schedule.Target = blend->BlendValue;
  // Whole-number division: a target of 75 gives 180 / 30, a step of 6, and one of 190 gives 65 /
  // 30, a step of 2.
  t->Schedule.Step = Byte((255 - blend->BlendValue) / 30);
  t->SetBorderForm(Dlg->BorderWindow);
  t->FormHandle = h;
  t->SetInterval(Acanimclock::Clock().TickInterval(Sanimations::TickMs));
  Dlg->BlendTimer = t;
  if (TacBorderForm* bw = Dlg->BorderWindow) {
    // The border window is brought up to date while it still accepts it, and locked only then.
    bw->UpdateExBordersPos(true, 255);
    bw->Locked = true;
    HWND w = bw->Window();
    // Puts the dialog directly behind the border window, which is the one being dragged.
    SetWindowPos(h, w, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
    SetWindowLongPtrA(h, GWL_EXSTYLE, GetWindowLongPtrA(h, GWL_EXSTYLE) | WS_EX_LAYERED);
    // The dialog itself is blended to 0 during the move, so that what is seen is the border
    // window's picture.
    Sskinprovider::SetFormBlendValue(h, nullptr, 0, nullptr);
    t->SetEnabled(true);
    // The move loop runs inside this call.
    if (w) SendMessageA(w, WM_SYSCOMMAND, D::Sc::DragMove, 0);
  } else {
    // The cover stands in for the dialog while it turns into a layered window, and is freed only
    // after RDW_UPDATENOW has painted the dialog.
    TForm* cover = Sskinprovider::MakeCoverForm(h);
    Sskinprovider::DoLayered(h, true, 255);
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    System::Free(cover);
    t->SetEnabled(true);
    SendMessageA(h, WM_SYSCOMMAND, D::Sc::DragMove, 0);
  }
  FinishBlendOnMovingDlg(Dlg);
}

void Acdials::FinishBlendOnMovingDlg(TacDialogWnd* Dlg) {
  const HWND h = Dlg->WindowHandle;
  // The dialog can be closed while the move loop runs, so its window is tested first. The frame
  // object itself must still exist: the lines at the end use its fields even when the window is
  // gone.
  const bool alive = !Dlg->Detached && IsWindow(h);
  constexpr UINT kRedraw = RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE;
  TacBorderForm* bw = Dlg->BorderWindow;
  if (alive && bw && bw->Window()) {
    HWND w = bw->Window();
    Sskinprovider::SetFormBlendValue(w, Dlg->SkinData ? Dlg->SkinData->CacheBitmap : nullptr, 255, nullptr);
    RECT r{};
    GetWindowRect(w, &r);
    const TRect sh = bw->ShadowSize();
    // Finds the dialog's place inside the border window that was dragged. A skin border of 8 plus
    // a left shadow of 10 minus a system border of 3 puts the dialog 15 pixels right of the border
    // window's edge.
    const Integer dx =
        Sskinprovider::SkinBorderWidth(bw) + sh.Left - Sskinprovider::SysBorderWidth(h, bw, false);
    SetWindowPos(h, nullptr, r.left + dx, r.top + bw->OffsetY(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
    Dlg->FormState &= ~Sborderform::Bits::BlendMoving;
    SetWindowLongPtrA(h, GWL_EXSTYLE, GetWindowLongPtrA(h, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_LAYERED));
    SetFocus(h);
    RedrawWindow(h, nullptr, nullptr, kRedraw);
    Acanimclock::Clock().Sleep(40);
    // The border window goes back behind the dialog only after the dialog has been made visible
    // and repainted, so its picture covers the spot until then.
    SetWindowPos(
        w, h, 0, 0, 0, 0,
        SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
  } else if (alive) {
    TForm* cover = Sskinprovider::MakeCoverForm(h);
    SetWindowLongPtrA(h, GWL_EXSTYLE, GetWindowLongPtrA(h, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_LAYERED));
    UpdateWindow(h);
    if (Dlg->BlendTimer) Dlg->BlendTimer->SetEnabled(false);
    SetFocus(h);
    RedrawWindow(h, nullptr, nullptr, kRedraw);
    System::Free(cover);
  }
  // Done on every path, so that a later move can start again and no timer is left running for a
  // window that is gone.
  Dlg->FormState &= ~Sborderform::Bits::BlendMoving;
  System::Free(Dlg->BlendTimer);
  Dlg->BlendTimer = nullptr;
  if (alive && Dlg->BorderWindow) {
    Dlg->BorderWindow->Locked = false;
    Dlg->BorderWindow->UpdateExBordersPos(true, 255);
  }
}

// Passes the cover on: the field is emptied, and from here the caller has to free the form. A
// cover nobody takes is freed by the destructor.
TForm* TacDialogWnd::TakeAnimHideCover() {
  TForm* c = HideCover;
  HideCover = nullptr;
  return c;
}

void TacDialogWnd::PrintAnimClient(HDC DC) {
  if (OwnerProvider) OwnerProvider->PrintHwndControls(WindowHandle, DC);
}

void TacDialogWnd::UpdateAnimRgn() {
  Acdials::UpdateRgn(this, false);
}

bool TacDialogWnd::StartBlendFromBorder() {
  const TacBlendOnMoving* blend =
      SkinManager && SkinManager->AnimEffects ? SkinManager->AnimEffects->BlendOnMoving : nullptr;
  // An iconic or maximized dialog refuses, and the caller has to handle the press itself. True is
  // returned after the whole move has finished.
  if (!blend || !blend->Active || IsIconic(WindowHandle) || IsZoomed(WindowHandle)) return false;
  Acdials::StartBlendOnMovingDlg(this);
  return true;
}

void TacDialogWnd::PrepareHidePicture() {
  const TacFormAnimation* hide =
      SkinManager && SkinManager->AnimEffects ? SkinManager->AnimEffects->DialogHide : nullptr;
  if (!hide || !hide->Active || hide->Time == 0 || !SkinData || !SkinData->CacheBitmap) return;
  std::unique_ptr<TacBorderOwner> owner = Acdialogborder::DialogOwner(this);
  // The children are printed into the cache now, because after the hide there would be nothing
  // left to take a picture of.
  Svclutils::PrintDlgClient(owner.get(), SkinData->CacheBitmap, true);
  if (BorderWindow && BorderWindow->Window()) {
    SetWindowRgn(BorderWindow->Window(), nullptr, FALSE);
    Sskinprovider::SetFormBlendValue(BorderWindow->Window(), SkinData->CacheBitmap, 255);
    // Keeps the picture from being replaced while the dialog closes. WM_COMMAND looks at this flag
    // to send the closing command straight to the dialog's own procedure.
    BorderWindow->Locked = true;
  } else {
    System::Free(HideCover);
    HideCover = Sskinprovider::MakeCoverForm(WindowHandle);
  }
}

void TacDialogWnd::Ac_WMNCPaint(TMessage&) {
  ScanNow();
  const D::TacDlgFacts f = Facts();
  if (!Acdials::DlgRgnBusy && RegionDirty && D::HasRegionBorder(f)) {
    // The corners depend on the present size, so it is read first. RegionDirty is lowered before
    // UpdateRgn, since applying the region may cause another frame paint.
    InitCtrlData();
    Acdials::FillArOR(this);
    RegionDirty = false;
    Acdials::UpdateRgn(this, true);
  }
  if (HDC dc = GetWindowDC(WindowHandle)) {
    const int saved = SaveDC(dc);
    PaintCaption(dc);
    RestoreDC(dc, saved);
    ReleaseDC(WindowHandle, dc);
  }
  if (SkinData) SkinData->SetUpdating(false);
  Acdials::DlgRgnBusy = false;
}

// --- Extended borders ----------------------------------------------------------------------

bool TacDialogWnd::ExtendedBordersOn() const {
  return SkinManager && SkinManager->Active() && SkinManager->ExtendedBorders();
}

Integer TacDialogWnd::BorderHit(const TMessage& Message) {
  const Integer hit = static_cast<Integer>(Message.WParam);
  // -1 says that the border window has not named the place. The screen point in lParam is then
  // tested by the border window itself.
  if (BorderWindow && hit == -1) return BorderWindow->Ex_WMNCHitTest(PointOf(Message.LParam));
  return hit;
}

void TacDialogWnd::SizeWithBorderWindow(TMessage& Message) {
  const HWND h = WindowHandle;
  auto prev = [&] { Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam); };
  // The low word is the new client width, the high word its height: 0x00C80140 stands for 320 by
  // 200.
  const TRect next{0, 0, LOWORD(Message.LParam), HIWORD(Message.LParam)};
  if (SkinData->GetUpdating()) {
    prev();
    PrevClientRect = next;
    return;
  }
  // The skin's right-hand corner pictures sit at the client's old corner:
  // a narrower or lower client (or the first one) repaints that place.
  if (next.Width() < PrevClientRect.Width() || next.Height() < PrevClientRect.Height() ||
      PrevClientRect.Width() == 0) {
    TsSkinManager* m = SkinData->GetSkinManager();
    const Integer section = SkinData->SectionIndex;
    if (m && m->IsValidSkinIndex(section)) {
      const bool cached = Scommondata::IsCached(SkinData);
      for (const char* name : {"IMGTOPRIGHT", "IMGBTMRIGHT"}) {
        const Integer i = m->GetMaskIndex(section, SkinData->SkinSection(), name);
        if (!m->IsValidImgIndex(i)) continue;
        const TsMaskData& md = m->Images[size_t(i)];
        // One picture is a single state wide and one of MaskKind + 1 rows high. A source of 60 by
        // 40 with 2 states and MaskKind 1 gives 30 by 20, so in an old client of 320 by 200 the
        // area from (290, 180) is invalidated.
        const Integer w = md.SourceRect.Width() / (md.StateCount > 0 ? md.StateCount : 1);
        const Integer ht = md.SourceRect.Height() / (md.MaskKind + 1);
        RECT r{PrevClientRect.Right - w, PrevClientRect.Bottom - ht, PrevClientRect.Right,
               PrevClientRect.Bottom};
        InvalidateRect(h, &r, !cached);
      }
    }
  }
  // While the dialog's own handler runs, a nested WM_SIZE takes the short way at the top and
  // starts no second rebuild.
  SkinData->SetUpdating(true);
  prev();
  SkinData->SetUpdating(false);
  // The dialog's own size handling may have closed it or removed the border window, so everything
  // is tested again.
  if (Detached || !IsWindow(h) || !BorderWindow) return;
  if (!Svclutils::InAnimationProcess) {
    if (IsWindowVisible(h)) {
      InitCtrlData();
      TBitmap* cache = SkinData->CacheBitmap;
      const TSize have = cache ? TSize{cache->Width(), cache->Height()} : TSize{};
      if (D::SizeNeedsRebuild(Facts(), cache != nullptr, have, Composition())) {
        RegionDirty = true;
        SkinData->BackgroundStale = true;
        // Compared before the border window follows, because that repaints the cache and changes
        // its size.
        const bool shrunk = cache && Scommondata::IsCached(SkinData) &&
                            (cache->Width() > DlgSize.cx || cache->Height() > DlgSize.cy);
        const bool bars = (HorzBar && HorzBar->BarVisible) || (VertBar && VertBar->BarVisible);
        // The border window leads: the hole keeps the smaller client size
        // until the dialog has painted its new one.
        if (!bars) FormState |= Sborderform::Bits::LeadingResize;
        FollowExBorders(true);
        FormState &= ~Sborderform::Bits::LeadingResize;
        SendMessageA(h, WM_NCPAINT, 1, 0);
        // Children whose background follows the dialog's size hear of it.
        const int16_t kind = SkinData->BackgroundKind;
        // Bit 4 stands for the height and bit 2 for the width. A background with bit 2 alone is
        // not announced when only the height has changed.
        if (((kind & 4) && next.Height() != PrevClientRect.Height()) ||
            ((kind & 2) && next.Width() != PrevClientRect.Width())) {
          TMessage cmd{Smessages::SM_ALPHACMD,
                       Smessages::MakeAlphaWParam(Smessages::accBackgroundChanged, uint16_t(1)), 0, 0};
          Svclutils::AlphaBroadCast(h, cmd);
        }
        RedrawWindow(h, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOFRAME | (bars ? RDW_NOERASE : RDW_ERASE));
        if (shrunk && !Composition()) InvalidateRect(h, nullptr, FALSE);
      }
    } else {
      // A hidden dialog is not painted now; the flag lets the next paint build the picture at the
      // right size.
      SkinData->BackgroundStale = true;
    }
  }
  // Set last, as the comparisons above need the previous client size.
  PrevClientRect = next;
}

// --- Skin commands ----------------------------------------------------------------------

bool TacDialogWnd::SkinCommand(TMessage& Message) {
  // True ends the message here; false lets FrameProc pass it on to the base class as well.
  const uint16_t code = Smessages::AlphaCode(Message.WParam);
  TsSkinManager* own = SkinData ? SkinData->GetSkinManager() : nullptr;
  switch (code) {
    case Smessages::accSkinLoaded:
      FreeBrush();
      InitExBorders(ExtendedBordersOn());
      // The message names the manager that loaded a skin. For another manager's skin the indexes
      // and the picture of this dialog stay as they are.
      if (reinterpret_cast<TsSkinManager*>(Message.LParam) == own && own) {
        SkinData->UpdateIndexes();
        CaptionSectionIndex = own->GetSkinIndex("CAPTION");
        UpdateIconsIndexes();
        // RestoreStdParams may have given the system menu back while the dialog had no section, so
        // it is taken off again.
        if (ParamsRead && HasSection()) TakeSysMenuOff();
        SkinData->BackgroundStale = true;
        RegionDirty = true;
        for (HWND c = GetWindow(WindowHandle, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
          SendMessageA(c, Message.Msg, Message.WParam, Message.LParam);
      }
      return true;
    case Smessages::accSkinUnloaded:
      FreeBrush();
      return false;
    case Smessages::accSkinRefresh:
      if (SkinData) {
        SkinData->UpdateIndexes();
        InitExBorders(ExtendedBordersOn());
        SkinData->Invalidate(false);
        FollowExBorders(true);
      }
      return true;
    case 8:  // updating on or off
      if (SkinData) {
        SkinData->SetUpdating(LOWORD(Message.WParam) == 1);
        // What changes during the pause is not tracked, so the picture counts as out of date from
        // its start.
        if (SkinData->GetUpdating()) SkinData->BackgroundStale = true;
      }
      return false;
    case Smessages::accQueryStale:
      Message.Result = SkinData && SkinData->UpdatingFlag ? 1 : 0;
      return true;
    case 18:
      FollowExBorders(false);
      return false;
    case 19: {
      Message.Result = 0;
      if (own && SkinData && own->IsValidSkinIndex(SkinData->SectionIndex)) {
        const TsGeneralData& s = own->Sections[size_t(SkinData->SectionIndex)];
        // Tells whether the background is more than one flat colour: a gradient share of 30 and no
        // image gives 1, both at 0 gives 0.
        Message.Result = s.GradientPercent + s.ImagePercent > 0 ? 1 : 0;
      }
      return true;
    }
    case 21:
      Message.Result = static_cast<LRESULT>(Scommondata::GetBGColor(SkinData, 0, WindowHandle));
      return true;
    case 28:  // the children were scanned again before
      return false;
    case 34: {
      auto* info = reinterpret_cast<PacBGInfo>(Message.LParam);
      if (!info || !SkinData) return true;
      const D::TacDlgFacts f = Facts();
      Scommondata::InitBGInfo(SkinData, info, 0, WindowHandle);
      if (info->Kind == btCache && !info->PaintNow) {
        // The caller gets the frame's own cache bitmap, not a copy, so it must not free it. The
        // origin is the offset that leads from the client area into the cache.
        if (!info->Bitmap) {
          PaintAll();
          info->Bitmap = SkinData->CacheBitmap;
        }
        info->Origin = {D::OffsetX(f), D::OffsetY(f)};
      }
      return true;
    }
    case 61: {
      const D::TacDlgFacts f = Facts();
      // Packs the client's offset in the cache into one number, x in the low word and y in the
      // high word.
      Message.Result = MAKELONG(D::OffsetX(f), D::OffsetY(f));
      return true;
    }
    default:
      return false;
  }
}

// --- The dialog provider's entry -------------------------------------------------------------

namespace {

TacMainWnd* CreateDialogFrame(HWND Dialog, TsSkinManager* Manager, TacProvider* Owner) {
  auto* f = System::Create<TacDialogWnd>(Dialog, nullptr, Manager, std::string("DIALOG"), false);
  // Known only after construction; until it is set ScanNow does nothing.
  f->OwnerProvider = Owner;
  return f;
}

void DialogFrameInitParams(TacMainWnd* Frame) {
  // The cast yields null for a null frame or one of another class, and the call then has no
  // effect.
  if (auto* f = dynamic_cast<TacDialogWnd*>(Frame)) f->InitParams();
}

void DialogFrameClearPaintBlock(TacMainWnd* Frame) {
  if (auto* f = dynamic_cast<TacDialogWnd*>(Frame)) f->ClientPaintBlocked = false;
}

bool DialogFrameHasCache(TacMainWnd* Frame) {
  return Frame && Frame->SkinData && Frame->SkinData->CacheBitmap && !Frame->SkinData->CacheBitmap->Empty();
}

}  // namespace

// ---------------------------------------------------------------------------
// extended borders

void TacDialogWnd::InitExBorders(bool Active) {
  // In the designer a request to switch the borders on takes the same way as one to switch them
  // off.
  const bool designing = SkinManager && SkinManager->ComponentState().Contains(csDesigning);
  if (Active && !designing) {
    // A border window that exists already is kept, so repeated calls do no harm.
    if (BorderWindow || !WindowHandle || !IsWindow(WindowHandle)) return;
    BorderWindow = new TacBorderForm(Acdialogborder::DialogOwner(this));
    RegionDirty = true;
    if (SkinData) SkinData->BackgroundStale = true;
    // For a hidden dialog only the object is made here; FramePaint brings the window up once the
    // dialog shows.
    if (IsWindowVisible(WindowHandle)) BorderWindow->UpdateExBordersPos(true, 255);
    return;
  }
  Sborderform::FreeBorderWindow(BorderWindow, RegionDirty, SkinData);
}

void TacDialogWnd::FollowExBorders(bool Repaint) {
  if (BorderWindow && WindowHandle && IsWindowVisible(WindowHandle))
    BorderWindow->UpdateExBordersPos(Repaint, 255);
}

// Hands the border window the present cache without moving it or rebuilding the picture, which is
// enough after a single button was redrawn.
void TacDialogWnd::ShowBorderPicture() {
  if (!BorderWindow || !BorderWindow->Window() || !SkinData || !SkinData->CacheBitmap) return;
  Sskinprovider::SetFormBlendValue(BorderWindow->Window(), SkinData->CacheBitmap, 255);
}

namespace Acdialogwnd {

HWND BorderWindowOf(const TacDialogWnd* Frame) {
  return Frame && Frame->BorderWindow ? Frame->BorderWindow->Window() : nullptr;
}

// Registers the entry points through which the dialog provider makes and uses these frames. Before
// this call, and after Finalization puts an empty entry in their place, it has none of them.
void Initialization() {
  Acdials::TacDialogFrameEntry e;
  e.Create = CreateDialogFrame;
  e.InitParams = DialogFrameInitParams;
  e.ClearPaintBlock = DialogFrameClearPaintBlock;
  e.HasCache = DialogFrameHasCache;
  Acdials::RegisterDialogFrame(e);
}

void Finalization() {
  Acdials::RegisterDialogFrame(Acdials::TacDialogFrameEntry{});
  Acdials::DlgRgnBusy = false;
  Acdials::DlgTitleBtnDown = false;
}

}  // namespace Acdialogwnd

// --- Window procedure ----------------------------------------------------------------------

// Every state: the window's end, a new skin's section, the children picked
// up whatever the frame looks like. True when the message is handled.
bool TacDialogWnd::EveryState(TMessage& Message) {
  if (Message.Msg == WM_DESTROY || Message.Msg == WM_NCDESTROY) {
    // Nothing of ours outlives the window: the border window, the brush, a
    // press.
    InitExBorders(false);
    // A blend on moving this breaks into shows nothing more.
    if (BlendTimer) BlendTimer->SetEnabled(false);
    FreeBrush();
    mouse_->EndPress();
    // The base class comes last, and nothing of the frame is touched after it.
    TacScrollWnd::acWndProc(Message);
    return true;
  }
  if (Message.Msg == SM_ALPHACMD && Smessages::AlphaCode(Message.WParam) == Smessages::accSkinLoaded &&
      SkinData && reinterpret_cast<TsSkinManager*>(Message.LParam) == SkinData->GetSkinManager() &&
      !Detached) {
    // A skin without the dialog's section (nor a form's) leaves the
    // system's frame.
    PickSection(SkinData, SkinManager);
    // The section name may just have changed, and HasSection below reads the index that belongs to
    // it.
    SkinData->UpdateIndexes();
    // Settled before FrameProc tests standDown_, so the same message that ends a stand-down also
    // reaches SkinCommand, which removes the system menu and asks for a new picture.
    if (HasSection())
      standDown_ = false;
    else if (!standDown_)
      RestoreStdParams();
  }
  if (Message.Msg == WM_ERASEBKGND && !FirstPaintDone) {
    // The first erase starts one scan of the children; later scans come from other messages, such
    // as a frame paint or the command below.
    FirstPaintDone = true;
    ScanNow();
  } else if (Message.Msg == SM_ALPHACMD && Smessages::AlphaCode(Message.WParam) == 28) {
    ScanNow();
  }
  return false;
}

// The frame stands down (another skin, no section, inactive manager):
// the system paints, its own printing included.
void TacDialogWnd::StoodDown(TMessage& Message) {
  if (Message.Msg == WM_PRINT && HasSavedProc()) {
    Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TacScrollWnd::acWndProc(Message);
}

void TacDialogWnd::Unskinned(TMessage& Message) {
  FrameProc(Message);
}

void TacDialogWnd::acWndProc(TMessage& Message) {
  FrameProc(Message);
}

void TacDialogWnd::FrameProc(TMessage& Message) {
  if (EveryState(Message)) return;
  // This test is the guarantee the handlers below rely on: they use SkinData and SkinManager
  // without asking again.
  if (Detached || standDown_ || !SkinData || !SkinManager || !SkinManager->Active()) {
    StoodDown(Message);
    return;
  }
  if (Message.Msg == SM_ALPHACMD) {
    if (!SkinCommand(Message)) TacScrollWnd::acWndProc(Message);
    return;
  }
  if (FrameMessage(Message) || MouseMessage(Message)) return;
  TacScrollWnd::acWndProc(Message);
  // The dialog may have been closed or given up by the frame while the base class worked, so
  // AfterInherited runs only for a live one.
  if (Detached || !IsWindow(WindowHandle)) return;
  AfterInherited(Message);
}

// Size, focus, text, painting and placing of the skinned frame. True when
// handled.
bool TacDialogWnd::FrameMessage(TMessage& Message) {
  const HWND h = WindowHandle;
  auto prev = [&] { Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam); };
  const bool visible = IsWindowVisible(h) != FALSE;
  switch (Message.Msg) {
    case WM_SIZE:
      if (BorderWindow) {
        SizeWithBorderWindow(Message);
        return true;
      }
      // Both flags are raised before the dialog's own handler runs, because it may cause painting
      // that must not use the picture of the old size.
      SkinData->BackgroundStale = true;
      RegionDirty = true;
      prev();
      RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
      PrevClientRect = {0, 0, LOWORD(Message.LParam), HIWORD(Message.LParam)};
      return true;
    case WM_SETFOCUS:
      prev();
      RedrawWindow(GetActiveWindow(), nullptr, nullptr, kRedrawAll);
      return true;
    case WM_ENABLE:
      if (!visible) return false;
      prev();
      SkinData->BackgroundStale = true;
      SendMessageA(h, WM_NCPAINT, 1, 0);
      return true;
    case WM_SETTEXT:
      if (!visible) return false;
      prev();
      // Read after the previous procedure has run, since only then does the window hold its new
      // text.
      WndText = Acsbutils::GetWndTextA(h);
      SkinData->BackgroundStale = true;
      if (BorderWindow)
        FollowExBorders(false);
      else
        SendMessageA(h, WM_NCPAINT, 1, 0);
      return true;
    case WM_PAINT:
      if (ClientPaintBlocked) {
        Acsbutils::EmptyPaint(h);
        Message.Result = 0;
      } else {
        prev();
      }
      return true;
    case WM_ERASEBKGND:
      EraseBackground(Message);
      return true;
    case WM_SHOWWINDOW:
      ShowWindowMsg(Message);
      return true;
    case WM_COMMAND:
      // Closing by Cancel or Yes: the hide animation's picture is taken
      // while the dialog still shows.
      if (Message.WParam == IDCANCEL || Message.WParam == IDYES) {
        PrepareHidePicture();
        // PrepareHidePicture has locked the border window. The command then skips the base class
        // and goes straight to the dialog.
        if (BorderWindow && BorderWindow->Locked) {
          prev();
          return true;
        }
      }
      return false;
    case CM_VISIBLECHANGED:
      if (Message.WParam == 0) KillAnimations();
      return false;
    case WM_DRAWITEM:
      Ac_DrawStaticItem(Message);
      return false;
    case WM_WINDOWPOSCHANGED:
      PosChanged(Message);
      return true;
    case WM_NCPAINT:
      if (!visible) return false;
      FramePaint(Message);
      Message.Result = 0;
      return true;
    case WM_NCACTIVATE:
      if (!visible) return false;
      // On WM_NCACTIVATE the system draws its own caption. With redrawing off during the call that
      // drawing does not appear over the skinned frame, and Ac_WMNCActivate then paints the new
      // state.
      SendMessageA(h, WM_SETREDRAW, 0, 0);
      prev();
      FormIsActive = LOWORD(Message.WParam) != 0;
      SendMessageA(h, WM_SETREDRAW, 1, 0);
      Ac_WMNCActivate();
      return true;
    case WM_GETDLGCODE:
      return true;
    case WM_CTLCOLORDLG:
      Message.Result = reinterpret_cast<LRESULT>(DialogBrush());
      return true;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      return EditColours(Message);
    case DM_SETDEFID_:
      // The default button is changed first, and the children are scanned when the new state is in
      // place.
      TacScrollWnd::acWndProc(Message);
      ScanNow();
      return true;
    case kRescanAndRedraw:
      prev();
      ScanNow();
      RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
      return true;
    default:
      return false;
  }
}

void TacDialogWnd::EraseBackground(TMessage& Message) {
  InitCtrlData();
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  TBitmap* cache = SkinData->CacheBitmap;
  // Compares the full cache width with the dialog's. With a border window the shadow margins make
  // the cache wider, say 340 against 320, and the plain fill then runs too before the real
  // background is painted over it.
  if (dc && (!cache || cache->Width() != DlgSize.cx)) {
    // Never left unpainted while the cache is not there yet.
    HBRUSH b = CreateSolidBrush(
        static_cast<COLORREF>(Graphics::ColorToRGB(Scommondata::GetBGColor(SkinData, 0, WindowHandle))));
    RECT r{0, 0, DlgSize.cx, DlgSize.cy};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  Ac_WMPaint(Message);
  // A result of 1 tells the system that the background is done, so it does not erase it again.
  Message.Result = 1;
}

void TacDialogWnd::ShowWindowMsg(TMessage& Message) {
  const HWND h = WindowHandle;
  // Under composition the system shows the dialog without its own
  // transition while it is layered; the style goes again at once.
  const bool layer = Composition() && !(GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_LAYERED);
  if (layer) SetWindowLongPtrA(h, GWL_EXSTYLE, GetWindowLongPtrA(h, GWL_EXSTYLE) | WS_EX_LAYERED);
  Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam);
  if (!IsWindow(h)) return;
  // Taken off only if it was put on above; a dialog that was layered before keeps its style.
  if (layer) SetWindowLongPtrA(h, GWL_EXSTYLE, GetWindowLongPtrA(h, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_LAYERED));
  Sskinprovider::InitDwm(h, true, false);
  const TacFormAnimation* show =
      SkinManager && SkinManager->AnimEffects ? SkinManager->AnimEffects->DialogShow : nullptr;
  // A wParam of 1 means the dialog is being shown. The caption text and the scan of the children
  // come before the animation, which works from the frame's state.
  if (Message.WParam == 1 && show && show->Active && show->Time > 0) {
    WndText = Acsbutils::GetWndTextA(h);
    ScanNow();
    std::unique_ptr<TacBorderOwner> owner = Acdialogborder::DialogOwner(this);
    Svclutils::AnimShowDlg(owner.get(), show->Time, 255, show->Mode);
  }
}

void TacDialogWnd::PosChanged(TMessage& Message) {
  auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  const bool hidden = wp && (wp->flags & SWP_HIDEWINDOW);
  if (hidden) RegionDirty = true;
  // The dialog's own handling comes first, so the hide animation below starts when the window is
  // already hidden.
  Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
  if (hidden) {
    const TacFormAnimation* hide =
        SkinManager && SkinManager->AnimEffects ? SkinManager->AnimEffects->DialogHide : nullptr;
    if (Sgraphutils::acLayered() && hide && hide->Active && hide->Time > 0 && IsWindow(WindowHandle)) {
      std::unique_ptr<TacBorderOwner> owner = Acdialogborder::DialogOwner(this);
      Svclutils::AnimHideDlg(owner.get());
      Sskinprovider::DoLayered(WindowHandle, false, 1);
    }
    // A hidden dialog takes its frame along; it comes back with the next
    // skin command or paint.
    InitExBorders(false);
    return;
  }
  // During a blended move the border window leads and the dialog follows at the end. Pulling it
  // after the dialog here would work against the drag.
  if (!(FormState & Sborderform::Bits::BlendMoving)) FollowExBorders(false);
}

void TacDialogWnd::FramePaint(TMessage& Message) {
  const HWND h = WindowHandle;
  InitCtrlData();
  WndText = Acsbutils::GetWndTextA(h);
  // PosChanged removes the border window when the dialog is hidden; this brings it back with the
  // first frame paint after the dialog is shown again.
  if (ExtendedBordersOn() && !BorderWindow) InitExBorders(true);
  if (BorderWindow && !Svclutils::InAnimationProcess &&
      (!BorderWindow->Window() || !IsWindowVisible(BorderWindow->Window()))) {
    if (Composition()) {
      // The region is set before the border window appears. If it was applied, the busy flag makes
      // the Ac_WMNCPaint below skip its own region step.
      Acdials::UpdateRgn(this, false);
      FollowExBorders(true);
      SetFocus(h);
    } else {
      FollowExBorders(false);
    }
  }
  Ac_WMNCPaint(Message);
}

// Presses, releases and the cursor over the frame. True when handled.
bool TacDialogWnd::MouseMessage(TMessage& Message) {
  const HWND h = WindowHandle;
  switch (Message.Msg) {
    case WM_NCHITTEST:
      Ac_WMNCHitTest(Message);
      return true;
    case WM_NCLBUTTONDOWN: {
      Integer hit = static_cast<Integer>(Message.WParam);
      if (BorderWindow && hit == kHtObject) {
        Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam);
        return true;
      }
      if (BorderWindow && hit == -1)
        hit = BorderWindow->Ex_WMNCHitTest(PointOf(Message.LParam));
      else if (hit < Ht::Left || hit > Ht::BottomRight)
        hit = HTProcess(PointOf(Message.LParam));
      // If the frame has no answer either, the system's code is used after all.
      if (hit == Ht::Nowhere) hit = static_cast<Integer>(Message.WParam);
      // Written back so that the dialog's own procedure, which may get the message later, sees the
      // same code as the frame.
      Message.WParam = static_cast<WPARAM>(hit);
      Ac_WMNCLButtonDown(Message);
      return true;
    }
    case WM_NCLBUTTONUP:
      Ac_WMLButtonUp(Message, BorderHit(Message));
      return true;
    case WM_LBUTTONUP: {
      // Its wParam holds key flags: a title press is answered by where the
      // button went up.
      if (!Acdials::DlgTitleBtnDown) return false;
      // The coordinates are signed. A release over the title lies above the client area: a high
      // word of 0xFFF0 has to be read as -16, not as 65520.
      POINT pt{static_cast<SmallInt>(LOWORD(Message.LParam)), static_cast<SmallInt>(HIWORD(Message.LParam))};
      ClientToScreen(h, &pt);
      Ac_WMLButtonUp(Message,
                     BorderWindow ? BorderWindow->Ex_WMNCHitTest({pt.x, pt.y}) : HTProcess({pt.x, pt.y}));
      return true;
    }
    case WM_NCLBUTTONDBLCLK: {
      const uint32_t cmd = D::DoubleClickCommand(Facts(), static_cast<Integer>(Message.WParam));
      if (cmd != 0) {
        SendMessageA(h, WM_SYSCOMMAND, cmd, 0);
        // After a close the menu is left alone; after any other command its items have to match
        // the dialog's new state.
        if (cmd != D::Sc::Close && SysMenu && IsWindow(h)) SysMenu->UpdateItems();
      }
      Message.Result = 0;
      return true;
    }
    case WM_NCRBUTTONDOWN:
      if (Message.WParam != HTCAPTION && Message.WParam != HTSYSMENU) return false;
      // The press is swallowed, because the menu is opened by the release that follows.
      Message.Result = 0;
      return true;
    case WM_NCRBUTTONUP:
      Message.WParam = static_cast<WPARAM>(BorderHit(Message));
      if (Message.WParam == HTCAPTION || Message.WParam == HTSYSMENU) {
        SetHotHT(0, true);
        const TPoint p = PointOf(Message.LParam);
        DropSysMenu(p.X, p.Y);
      }
      Message.Result = 0;
      return true;
    case WM_MOUSEMOVE:
      if (IsWindowEnabled(h) && Sskinmanager::DefaultManager)
        Sskinmanager::DefaultManager->SetActiveControl(nullptr);
      return false;
    case WM_MOUSELEAVE:
      SetHotHT(0, true);
      return false;
    default:
      return false;
  }
}

// After the system moved, maximized or restored the dialog.
void TacDialogWnd::AfterInherited(const TMessage& Message) {
  const HWND h = WindowHandle;
  if (Message.Msg == WM_SYSCOMMAND) {
    // The system uses the low four bits of the command itself, so they are masked off here. 0xF012
    // would become 0xF010 that way, which is why the drag below is compared with the full word.
    const WPARAM c = Message.WParam & 0xFFF0;
    if ((Message.WParam & 0xFFFF) == D::Sc::DragMove) {
      UpdateWindow(h);
      FollowExBorders(false);
    } else if (c == SC_MAXIMIZE || c == SC_RESTORE) {
      // Maximizing and restoring change the picture of this button. Naming it as the hot one first
      // makes the step to 0 a real change, so it returns to its resting look.
      if (D::VisibleMax(Facts())) HotHitCode = Ht::MaxButton;
      SetHotHT(0, true);
    }
  } else if (Message.Msg == WM_EXITSIZEMOVE && !(FormState & Sborderform::Bits::BlendMoving)) {
    // After a blended move FinishBlendOnMovingDlg places both windows, so nothing is done here
    // while that bit is set.
    FollowExBorders(false);
  }
}
