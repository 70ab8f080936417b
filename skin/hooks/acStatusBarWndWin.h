// Status bar wrapper: a class-library status bar of a class the manager
// lists, painted whole from the cache: the section's background, a panel
// frame per part (or dividers between them when the skin has no frame), the
// texts, and owner-drawn panels through the bar's own draw event. The
// control adapter makes it with the control's skin data.
#pragma once

#include "classlib/rtl/Win32.h"

#include "skin/hooks/acSBUtilsWin.h"

class TStatusBar;

class TacStatusBarWnd : public TacMainWnd {
  MX_CLASS(TacStatusBarWnd, TacMainWnd)
 public:
  // ASkinData must not be null; an empty section gives it "STATUSBAR".
  TacStatusBarWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                  const std::string& ASection, bool Repaint = true);
  void acWndProc(TMessage& Message) override;

  bool SimplePanel() const;
  Integer PartsCount() const;
  void PartRect(Integer Index, TRect& R) const;
  AnsiString PartText(Integer Index) const;
  void DoDrawText(const AnsiString& Text, TRect& R, Cardinal Flags);
  void DrawPanel(Integer Index, const TRect& R);
  void InternalDrawPanel(Integer Index, const TRect& R);
  void PaintPanels();
  void PrepareCache();
  void WMPaint(HDC DC);
  void WMNCPaint(HDC DC);

  // The owner control when it is a status bar, else null.
  TStatusBar* StatusBar = nullptr;
};

namespace Acstatusbarwnd {
// Registers the status bar kind with the control adapter.
void Initialization();
void Finalization();
}  // namespace Acstatusbarwnd
