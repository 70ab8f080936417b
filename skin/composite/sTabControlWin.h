// The skinned tab control: the class library's tab control painted from
// the skin: the page frame from "PAGECONTROL" (or the position's variant),
// the tabs from the tab section of the style and position, row by row, and
// the selected tab drawn last straight onto the window over the frame and
// its neighbours; the up-down window of a crowded row gets a wrapper. The
// tab texts and images are read from the native control. Without an active
// skin the class library's control paints itself.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/ComCtrls.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/core/sCommonDataWin.h"

class TacSpinWnd;

class TsTabControl : public TTabControl, public IacSkinnedCtl {
  MX_CLASS(TsTabControl, TTabControl)
 public:
  explicit TsTabControl(TComponent* AOwner);
  ~TsTabControl() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  TsCommonData* SkinData() const { return skinData_; }
  Integer HotTab() const { return hotTab_; }
  TacSpinWnd* ScrollerWrapper() const { return scroller_; }

  void CheckUpDown();
  TRect GetClRect();
  TRect TabsRect();
  TRect PageRect();
  Integer GetTabUnderMouse(TPoint P);
  Integer TabRow(Integer TabIndex);
  TRect SkinTabRect(Integer Index, bool Selected);
  void RepaintTab(Integer Index, Integer State, HDC DC = nullptr);
  // Into B, the control's origin at P.
  void DrawSkinTab(Integer Index, Integer State, TBitmap* B, TPoint P);
  void DrawSkinTab(Integer Index, Integer State, HDC DC);
  void DrawSkinTabs(const TCacheInfo& CI);
  void AC_WMPaint(HDC DC, bool GivenDC);

 private:
  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TTabControl::WndProc(Message); }
  // The cache is built while painting.
  bool CtlPrepareCache() override { return true; }
  void CtlPaint(HDC DC) override { AC_WMPaint(DC, DC != nullptr); }
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;
  // The skin data's handling comes first also without a skin: CtlMessage
  // sorts the rest.
  bool CtlUnskinned(TMessage& Message) override { return CtlMessage(Message); }

  Integer Position() const { return Integer(TabPosition()); }
  Integer StyleCode() const { return Integer(Style()); }
  Integer NativeCount();
  Integer Selected();
  TRect NativeTabRect(Integer Index);
  void HotStep(Integer Hot, Integer Normal, Integer HotTab);
  void MouseMove(TMessage& Message);
  bool SkinCommand(TMessage& Message);
  bool Skinned(TMessage& Message);
  void AfterAncestor(TMessage& Message);
  void FreeScroller();
  // The row's arrows (the native up-down window) when shown, else null;
  // ExcludeArrows keeps painting on DC (a DC of this window) off them.
  HWND Arrows() const;
  void ExcludeArrows(HDC DC) const;
  TsCommonData* skinData_ = nullptr;
  TacSpinWnd* scroller_ = nullptr;
  Integer hotTab_ = -1;
};

namespace Stabcontrol {
void Initialization();
void Finalization();
}  // namespace Stabcontrol
