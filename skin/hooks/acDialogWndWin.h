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

#include "skin/forms/sFormSizing.h"
#include "skin/hooks/acDialogBorderWin.h"
#include "skin/hooks/acDialogFrame.h"
#include "skin/hooks/acScrollWin.h"
#include "skin/hooks/acSysMenuDlgWin.h"

class TBitmap;

class TacBorderForm;

// Its border window and system menu reach the frame through the host
// interfaces they declare.
class TacDialogWnd : public TacScrollWnd, public TacSysMenuDlgHost, public TacDialogBorderHost {
  MX_CLASS(TacDialogWnd, TacScrollWnd)
 public:
  TacDialogWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
               bool Repaint = true);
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
  const Acdlgframe::TacDlgButtons& BorderButtons() const override { return Buttons; }
  TRect BorderLastClient() const override { return PrevClientRect; }

  // Mouse and title buttons.
  Integer HTProcess(TPoint ScreenPoint);
  void SetHotHT(Integer Code, bool Repaint = true) override;
  void SetPressedHT(Integer Code);
  TPoint CursorToPoint(Integer X, Integer Y);
  void DropSysMenu(Integer X, Integer Y);

  // Painting and region.
  void PaintAll() override;
  void RepaintButton(Integer Code);
  void PaintCaption(HDC DC);
  void PaintForm(HDC DC);
  void UpdateIconsIndexes();
  void FillArOR();
  void UpdateRgn(bool Repaint);

  // The skin is active and has the dialog's section.
  bool HasSection() const;
  // Button state by hit code (0 normal, 1 hot, 2 pressed; -1 for others).
  Integer ButtonState(Integer Code) const;

  // Called when the frame wants the dialog's children (re)scanned; the
  // dialog provider sets it.
  std::function<void(HWND)> ScanChildren;

  TAOR CornerList;
  Integer HotHitCode = 0;
  bool FormIsActive = true;
  bool ClientPaintBlocked = false;
  Integer CaptionSectionIndex = -1;
  bool FirstPaintDone = false;
  Acdlgframe::TacDlgButtons Buttons;
  TRect PrevClientRect{};
  HICON IconHandle = nullptr;
  HFONT CaptionFont = nullptr;
  Cardinal FormState = 0;
  Cardinal SavedStyle = 0;
  Cardinal SavedExStyle = 0;
  bool RegionDirty = true;
  TRect DlgRect{};
  TSize DlgSize{};
  Sframegeometry::TacFormBorder DlgBorderStyle = Sframegeometry::TacFormBorder::Single;
  TacSystemMenu* SysMenu = nullptr;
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
  void PosChanged(TMessage& Message);
  void FramePaint();
  Integer HitTest(TMessage& Message);
  void NCLButtonDown(TMessage& Message, Integer Hit);
  void LButtonUp(TMessage& Message, Integer Hit);
  void NCActivated();
  void NCPaint();
  void ClientPaint(TMessage& Message);
  void InitCtrlData();
  void ScanNow();
  bool SkinCommand(TMessage& Message);
  HBRUSH DialogBrush();
  // extended borders
  bool ExtendedBordersOn() const;
  // The hit code of a non-client mouse message; -1 from the border window
  // is worked out there.
  Integer BorderHit(const TMessage& Message);
  void SizeWithBorderWindow(TMessage& Message);
  // end extended borders
  void FreeBrush();
  void TakeSysMenuOff();
  void DrawAppIcon(TBitmap* Cache, const Acdlgframe::TacDlgFacts& F);
  void PaintTitle(TBitmap* Cache, const Acdlgframe::TacDlgFacts& F, Integer W);
  void DrawButton(TBitmap* Cache, const Acdlgframe::TacDlgFacts& F, Integer Code, Integer Image, bool Enabled);

  std::array<Integer, 4> states_{};  // min, max, close, help
  Integer pressedCode_ = 0;
  std::unique_ptr<Sformsizing::TTitleMouse> mouse_;
  // The title band as it was before the buttons were drawn: a button
  // repainted alone is drawn over it.
  std::unique_ptr<TBitmap> titleBG_;
  bool standDown_ = false;
  HBRUSH brush_ = nullptr;
  TColor brushColor_ = 0;
};

namespace Acdials {

// Set by UpdateRgn while it sets a dialog's region, cleared at the end of
// its WM_NCPAINT handling.
extern bool DlgRgnBusy;
// The left button went down on a dialog's title button and was not released.
extern bool DlgTitleBtnDown;

}  // namespace Acdials

namespace Acdialogwnd {

// The border window of a dialog frame, for tests and tools (null without one).
HWND BorderWindowOf(const TacDialogWnd* Frame);

// The unit's start-up: the dialog provider puts this frame on its dialogs.
void Initialization();
void Finalization();

}  // namespace Acdialogwnd
