// The skinned frame of a system dialog: the wrapper the dialog provider puts
// on a dialog window. It answers the dialog's non-client messages itself,
// paints frame, title, icon, caption and title buttons from the skin into
// the cache bitmap of its skin data (one rebuild, copied in pieces), cuts
// the window region from the skin's corners and handles the mouse over its
// title buttons. The decisions are the portable acDialogFrame.
#pragma once

#include "classlib/rtl/Win32.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "classlib/win/MessageViews.h"
#include "skin/forms/sFormSizing.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/hooks/acDialogBorderWin.h"
#include "skin/hooks/acDialogFrame.h"
#include "skin/hooks/acScrollWin.h"
#include "skin/hooks/acSysMenuDlgWin.h"

class TBitmap;
class TForm;
class TacBorderForm;
class TacCtrlAdapter;
class TacProvider;
class TacThreadedTimer;

// Its border window and system menu reach the frame through the host
// interfaces they declare.
class TacDialogWnd : public TacScrollWnd, public TacSysMenuDlgHost, public TacDialogBorderHost {
  MX_CLASS(TacDialogWnd, TacScrollWnd)
 public:
  TacDialogWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
               const std::string& ASection, bool Repaint = true);
  ~TacDialogWnd() override;
  void acWndProc(TMessage& Message) override;
  // Gives the dialog its system menu back and its region away (detach and
  // skin removal).
  void RestoreStdParams() override;

  // Reads the dialog's styles, icon and caption font and takes the system
  // menu off the window; after the children are wrapped.
  void InitParams();

  // The snapshot the decisions read.
  Acdlgframe::TacDlgFacts Facts() const override;

  // The hosts' other questions.
  HWND MenuDialog() const override;
  TacMainWnd* BorderWrapper() override { return this; }
  Cardinal& BorderFormState() override { return FormState; }
  Acdlgframe::TacDlgButtons BorderButtons() const override { return Recs(); }
  TRect BorderLastClient() const override { return PrevClientRect; }
  TacBorderForm* AnimBorderForm() override { return BorderWindow; }
  void FreeAnimBorderForm() override { InitExBorders(false); }
  TForm* TakeAnimHideCover() override;
  void PrintAnimClient(HDC DC) override;
  void UpdateAnimRgn() override;
  bool StartBlendFromBorder() override;
  // The frame's picture hidden with the dialog's hide animation, when it
  // closes by a button (on the border window or a cover).
  void PrepareHidePicture();

  // Title buttons shown and enabled, and the active look.
  bool VisibleClose() const { return Acdlgframe::VisibleClose(Facts()); }
  bool VisibleMax() const { return Acdlgframe::VisibleMax(Facts()); }
  bool VisibleMin() const { return Acdlgframe::VisibleMin(Facts()); }
  bool VisibleHelp() const { return Acdlgframe::VisibleHelp(Facts()); }
  bool VisibleRestore() const { return Acdlgframe::VisibleRestore(Facts()); }
  bool EnabledClose() const { return Acdlgframe::EnabledClose(Facts()); }
  bool EnabledMax() const { return Acdlgframe::EnabledMax(Facts()); }
  bool EnabledMin() const { return Acdlgframe::EnabledMin(Facts()); }
  bool EnabledRestore() const { return Acdlgframe::EnabledRestore(Facts()); }
  bool FormActive() const { return FormIsActive; }

  // Sizes of the frame, as the window is now.
  Integer CaptionHeight(bool UseSkin = true) const { return Acdlgframe::CaptionHeight(Facts(), UseSkin); }
  Integer HeaderHeight() const { return Acdlgframe::HeaderHeight(Facts()); }
  Integer BorderHeight() const { return Acdlgframe::BorderHeight(Facts()); }
  Integer OffsetX() const { return Acdlgframe::OffsetX(Facts()); }
  Integer OffsetY() const { return Acdlgframe::OffsetY(Facts()); }
  TRect ShadowSize() const { return Acdlgframe::ShadowSize(Facts()); }
  Integer SysButtonWidth(const TsCaptionButton& Button) const;
  Integer ButtonHeight(Integer ImageIndex) const { return Acdlgframe::ButtonHeight(Facts(), ImageIndex); }
  Integer TitleBtnsWidth() const { return Acdlgframe::TitleBtnsWidth(Facts(), Recs()); }
  Integer BarWidth(Integer ImageMaskIndex) const;
  TRect IconRect() const { return Acdlgframe::IconRect(Facts()); }

  // Mouse, title buttons and activation.
  Integer HTProcess(TPoint ScreenPoint);
  // The message's own answer where the frame leaves it to the system.
  Integer HTProcess(TWMNCHitTest& Message);
  void Ac_WMNCHitTest(TMessage& Message);
  void SetHotHT(Integer Code, bool Repaint = true) override;
  void SetPressedHT(Integer Code);
  TPoint CursorToPoint(Integer X, Integer Y);
  // The point lies on the window's outer edge (the hot button goes normal).
  bool AboveBorder(TWMNCHitTest& Message);
  // The hit code in wParam.
  void Ac_WMNCLButtonDown(TMessage& Message);
  void Ac_WMLButtonUp(TMessage& Message) { Ac_WMLButtonUp(Message, static_cast<Integer>(Message.WParam)); }
  void Ac_WMLButtonUp(TMessage& Message, Integer Hit);
  void DropSysMenu(Integer X, Integer Y);
  void Ac_WMNCActivate();
  void Ac_WMActivate();
  void Ac_DrawStaticItem(TMessage& Message);
  // Frees the title buttons' fade animations.
  void KillAnimations();

  // The control adapter: a copy of the message to its procedure; removal
  // tells it the skin is gone first.
  void AdapterRemove();
  void SendToAdapter(const TMessage& Message);

  // Painting and region.
  void PaintAll() override;
  void PaintBorderIcons();
  void RepaintButton(Integer Code);
  void PaintCaption(HDC DC);
  // Flag: every caller's copy is the same.
  void PaintForm(HDC& DC, Cardinal Flag = 0);
  void Ac_WMPaint(TMessage& Message);
  void Ac_WMNCPaint(TMessage& Message);
  void UpdateIconsIndexes();
  void PrepareTitleGlyph();
  void MakeTitleBG();

  // The skin is active and has the dialog's section.
  bool HasSection() const;
  // Button state by hit code (0 normal, 1 hot, 2 pressed; -1 for others).
  Integer ButtonState(Integer Code) const;
  TsCaptionButton* ButtonByCode(Integer Code);

  TAOR CornerList;
  Integer HotHitCode = 0;
  bool FormIsActive = true;
  bool ClientPaintBlocked = false;
  Integer CaptionSectionIndex = -1;
  // The fade of blend on moving (none until the drag is animated).
  TacThreadedTimer* BlendTimer = nullptr;
  bool FirstPaintDone = false;
  // Over the dialog while it closes with a hide animation.
  TForm* HideCover = nullptr;
  TsCaptionButton ButtonMin, ButtonMax, ButtonClose, ButtonHelp;
  TRect PrevClientRect{};
  HICON IconHandle = nullptr;
  HFONT CaptionFont = nullptr;
  Cardinal FormState = 0;
  Cardinal SavedStyle = 0;
  Cardinal SavedExStyle = 0;
  bool RegionDirty = true;
  TRect DlgRect{};
  TSize DlgSize{};
  TacBorderStyle DlgBorderStyle = TacBorderStyle::Single;
  TacCtrlAdapter* CtrlAdapter = nullptr;
  TacSystemMenu* SysMenu = nullptr;
  // The dialog provider that made the frame: it scans the children.
  TacProvider* OwnerProvider = nullptr;
  Integer TitleSkinIndex = -1;
  std::string TitleSkinSection;
  bool ParamsRead = false;

  // extended borders
  // The border window object while the manager's extended borders are on.
  TacBorderForm* BorderWindow = nullptr;
  // Creates (Active) or frees the border window object.
  void InitExBorders(bool Active);
  // Places the border window with the dialog when there is one and the
  // dialog is visible; Repaint shows the cache again.
  void FollowExBorders(bool Repaint);
  // Shows the cache as the border window's picture at once (a title button
  // repainted alone).
  void ShowBorderPicture();
  // end extended borders

 protected:
  void Unskinned(TMessage& Message) override;

 private:
  // The frame's procedure, skinned or not, by its named parts.
  void FrameProc(TMessage& Message);
  bool EveryState(TMessage& Message);
  void StoodDown(TMessage& Message);
  bool FrameMessage(TMessage& Message);
  bool MouseMessage(TMessage& Message);
  void AfterInherited(const TMessage& Message);
  void EraseBackground(TMessage& Message);
  void ShowWindowMsg(TMessage& Message);
  void PosChanged(TMessage& Message);
  void FramePaint(TMessage& Message);
  void InitCtrlData();
  void ScanNow();
  bool SkinCommand(TMessage& Message);
  HBRUSH DialogBrush();
  // WM_CTLCOLOREDIT and WM_CTLCOLORSTATIC for the dialog's wrapped edits.
  bool EditColours(TMessage& Message);
  // extended borders
  bool ExtendedBordersOn() const;
  // The hit code of a non-client mouse message; -1 from the border window
  // is worked out there.
  Integer BorderHit(const TMessage& Message);
  void SizeWithBorderWindow(TMessage& Message);
  // end extended borders
  void FreeBrush();
  void TakeSysMenuOff();
  void PaintTitle(TBitmap* Cache, const Acdlgframe::TacDlgFacts& F, Integer W);
  void DrawButton(TBitmap* Cache, Integer Code, Integer Image, bool Enabled);
  // The four records as the portable decisions take them, and their
  // placing back.
  Acdlgframe::TacDlgButtons Recs() const;
  void StoreRecs(const Acdlgframe::TacDlgButtons& B);

  Integer pressedCode_ = 0;
  std::unique_ptr<Sformsizing::TTitleMouse> mouse_;
  // The title band as it was before the buttons were drawn: a button
  // repainted alone is drawn over it.
  std::unique_ptr<TBitmap> titleBG_;
  // The dialog as its title-button fades ask about it.
  std::unique_ptr<TacBorderOwner> fadeHost_;
  bool standDown_ = false;
  HBRUSH brush_ = nullptr;
  TColor brushColor_ = 0;
  HBRUSH editBrush_ = nullptr;
  TColor editBrushColor_ = 0;
};

namespace Acdials {

// Set by UpdateRgn while it sets a dialog's region, cleared at the end of
// its WM_NCPAINT handling.
extern bool DlgRgnBusy;
// The left button went down on a dialog's title button and was not released.
extern bool DlgTitleBtnDown;

// The dialog's icon into its cache (the system's application icon when
// the icon cannot be copied at the small size).
void DrawAppIcon(TacDialogWnd* Dlg);
// The see-through runs of the frame's corners, from the border masks.
void FillArOR(TacDialogWnd* Dlg);
// The window less the corner runs, at (X, Y); the caller owns it.
HRGN GetRgnFromArOR(TacDialogWnd* Dlg, Integer X, Integer Y);
void UpdateRgn(TacDialogWnd* Dlg, bool Repaint);
// The caption drag with the dialog marked as blended (form state bit 0x80)
// until the move loop returns; the fading itself is not done here.
void StartBlendOnMovingDlg(TacDialogWnd* Dlg);
void FinishBlendOnMovingDlg(TacDialogWnd* Dlg);

}  // namespace Acdials

namespace Acdialogwnd {

// The border window of a dialog frame, for tests and tools (null without one).
HWND BorderWindowOf(const TacDialogWnd* Frame);

// The unit's start-up: the dialog provider puts this frame on its dialogs.
void Initialization();
void Finalization();

}  // namespace Acdialogwnd
