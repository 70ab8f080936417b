// The skinned tool bar: the tool bar's window keeps its layout and button
// logic, and the skin paints through the bar's two custom-draw events: the
// background from the bar's cache, each button from "TOOLBUTTON" (flat
// bars) or "SPEEDBUTTON" with its caption, glyph and drop-down arrow,
// separators and dividers from "DIVIDER", the frame round the client from
// the cache. Bars that are not flat track their hot button themselves.
// Without an active skin both events are emptied and the bar draws itself.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/ComCtrls.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/hooks/sThirdPartyWin.h"

class TsToolBar : public TToolBar, public IacSkinToolBar, public IacSkinnedCtl {
  MX_CLASS(TsToolBar, TToolBar)
 public:
  explicit TsToolBar(TComponent* AOwner);
  ~TsToolBar() override;
  void AfterConstruction() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;

  TsCommonData* SkinData() const { return skinData_; }
  TsDisabledKind BtnDisabledKind() const { return btnDisabledKind_; }
  void SetDisabledKind(TsDisabledKind Value);

  Integer OffsetX();
  Integer OffsetY();
  // The button's rectangle from the window; empty (left at right) on failure.
  void GetButtonRect(Integer Index, TRect& R);
  // The button under the client point; -1 on a separator, a divider or
  // nothing.
  Integer IndexByMouse(TPoint P);
  void RepaintButton(Integer Index);
  void UpdateEvents();
  void PrepareCache();
  void OurAdvancedCustomDraw(TToolBar* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw);
  void OurAdvancedCustomDrawButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State,
                                   TCustomDrawStage Stage, TTBCustomDrawFlags& Flags, bool& DefaultDraw);

  Integer HotButton() const { return hotButton_; }
  TToolButton* DroppedButton() const { return droppedButton_; }

  // IacSkinToolBar
  TToolBar* GlyphToolBar() override { return this; }
  TCanvas* GlyphCacheCanvas() override;

  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TToolBar::WndProc(Message); }
  bool CtlPrepareCache() override;
  void CtlPaint(HDC DC) override;
  // A container: the children hear of the own manager's skin in the bar's
  // order.
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlCommandFirst(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

 protected:
  void WMNCPaint(TMessage& Message);

 private:
  // Hooks or unhooks a popup menu of the bar's form while the bar is skinned.
  void HookMenu(TPopupMenu* Menu, bool Active);
  Integer EdgeCount() const;
  bool Tracking() const;
  // One separator or divider button onto DC.
  void PaintSeparator(HDC DC, const TRect& Bounds, bool Divider);
  void PaintSeparators(HDC DC);
  void CopyFrame(HDC DC, const TRect& CR);
  void PaintButtonPart(TToolButton* Button, TBitmap* Bmp, TCacheInfo Ci, Integer State, Integer FaceWidth,
                       TCustomDrawState DrawState);
  void Print(TMessage& Message);
  void AfterAncestor(TMessage& Message, UINT Msg);

  TsCommonData* skinData_ = nullptr;
  TsDisabledKind btnDisabledKind_{dkBlended};
  Integer hotButton_ = -1;
  TToolButton* droppedButton_ = nullptr;
};

namespace Stoolbar {
void Initialization();
void Finalization();
}  // namespace Stoolbar
