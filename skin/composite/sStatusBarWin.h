// The skinned status bar: the class library's status bar painted whole
// from its cache (the section's background, a frame per panel or around the
// whole bar in simple mode, separators where the skin has no panel frame,
// the size grip, the texts in the section's colours); owner-drawn panels
// draw on the cache through the bar's canvas. Without an active skin, or
// while not ready, the class library's bar paints itself. The decisions are
// the portable sStatusBar.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/ComCtrls.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/core/sCommonDataWin.h"

class TsStatusBar : public TStatusBar, public IacSkinnedCtl {
  MX_CLASS(TsStatusBar, TStatusBar)
 public:
  explicit TsStatusBar(TComponent* AOwner);
  ~TsStatusBar() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void PaintWindow(HDC DC) override;

  TsCommonData* SkinData() const { return skinData_; }

  Integer PanelOffset(Integer Index);
  void DoDrawText(const AnsiString& Text, TRect& R, UINT Flags);
  // Panel null: the simple text Text; R is the panel's painted rectangle.
  void InternalDrawPanel(TStatusPanel* Panel, const AnsiString& Text, const TRect& R);
  void PaintPanels();
  void PaintGrip();
  void PrepareCache();
  // Paints onto DC (null: a window DC).
  void OurPaintHandler(HDC DC);

  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TStatusBar::WndProc(Message); }
  bool CtlPrepareCache() override;
  void CtlPaint(HDC DC) override { OurPaintHandler(DC); }
  // A container: the children hear of the own manager's skin in the bar's
  // order.
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlCommandFirst(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

 protected:
  void DrawPanel(TStatusPanel* Panel, const TRect& Rect) override;

 private:
  bool Simple() const;
  void Separator(const TRect& R);
  void Print(TMessage& Message);
  void NCPaint();
  bool Skinned(TMessage& Message);
  TsCommonData* skinData_ = nullptr;
};

namespace Sstatusbar {
void Initialization();
void Finalization();
}  // namespace Sstatusbar
