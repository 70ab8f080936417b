// The skinned page control and its pages: TsPageControl paints its frame
// and tabs from the skin (or, without one, draws its own tabs), tracks the
// hot tab, carries close buttons, lets a tab act as a button or open a menu,
// animates page changes and skins the tab scroller; TsTabSheet takes its
// background from the page control's picture. The drawing of one tab is in
// sPageControlTabsWin.cpp.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "classlib/win/ComCtrls.h"
#include "classlib/win/Menus.h"
#include "skin/composite/sPageControl.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sSpeedButtonWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinRoles.h"

class TsPageControl;
class TsTabSheet;
class TacMainWnd;

enum TacCloseAction { acaHide, acaFree };
using TacCloseBtnClick =
    Event<void(TComponent* Sender, Integer TabIndex, bool& CanClose, TacCloseAction& Action)>;
using TacTabChangingEvent = Event<void(TObject* Sender, TsTabSheet* NewPage, bool& AllowChange)>;
using TacTabMouseEvent = Event<void(TComponent* Sender, Integer TabIndex)>;

// A page's own settings behind its SkinData.
class TsTabSkinData : public TPersistent {
  MX_CLASS(TsTabSkinData, TPersistent)
 public:
  bool CustomColor() const { return customColor_; }
  void SetCustomColor(bool v) { customColor_ = v; }
  bool CustomFont() const { return customFont_; }
  void SetCustomFont(bool v) { customFont_ = v; }
  std::string SkinSection() const { return skinSection_; }
  void SetSkinSection(const std::string& v) { skinSection_ = v; }

 private:
  bool customColor_ = false, customFont_ = false;
  std::string skinSection_;
};

// A flat button with a red bold "X", meant to close its page.
class TsTabBtn : public TsSpeedButton {
  MX_CLASS(TsTabBtn, TsSpeedButton)
 public:
  explicit TsTabBtn(TComponent* AOwner);
  void UpdateGlyph();
  TsTabSheet* Page = nullptr;

 protected:
  void Paint() override;
};

// A page runs on the skinned controls' protocol with its page control's
// skin data; outside a skinned page control it is the class library's page.
class TsTabSheet : public TTabSheet, public IacTabPage, public IacSkinnedCtl {
  MX_CLASS(TsTabSheet, TTabSheet)
 public:
  explicit TsTabSheet(TComponent* AOwner);
  ~TsTabSheet() override;
  void WndProc(TMessage& Message) override;

  TacTabType TabType() const { return tabType_; }
  void SetTabType(TacTabType Value);
  std::string TabSkin() const { return tabSkin_; }
  void SetTabSkin(const std::string& Value);
  std::string ButtonSkin() const { return buttonSkin_; }
  void SetButtonSkin(const std::string& Value);
  TPopupMenu* TabMenu() const { return tabMenu_; }
  void SetTabMenu(TPopupMenu* Value);
  bool UseCloseBtn() const { return useCloseBtn_; }
  void SetUseCloseBtn(bool Value);
  TsTabSkinData* SkinData() const { return skinData_; }
  TNotifyEvent OnClickBtn;
  // The close button of this page; nothing in the library sets it.
  TsTabBtn* Btn = nullptr;

  // The page control when it is a skinned one.
  TsPageControl* Owner() const;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override;
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TTabSheet::WndProc(Message); }
  // The picture is the page control's.
  bool CtlPrepareCache() override { return true; }
  void CtlPaint(HDC DC) override;
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;
  // Whether the page is skinned is the page control's to say, in CtlMessage.
  bool CtlUnskinned(TMessage& Message) override { return CtlMessage(Message); }

  bool Skinned() const;
  bool OwnManager(const TMessage& Message) const;
  void WMEraseBkGnd(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  void PaintFromCache(HDC DC);
  bool SkinCommand(TMessage& Message);

  TsTabSkinData* skinData_;
  TacTabType tabType_ = ttTab;
  std::string tabSkin_, buttonSkin_;
  TPopupMenu* tabMenu_ = nullptr;
  bool useCloseBtn_ = true;
};

class TsPageControl : public TPageControl, public IacSkinnedCtl, public IacPageSkinManager {
  MX_CLASS(TsPageControl, TPageControl)
 public:
  explicit TsPageControl(TComponent* AOwner);
  ~TsPageControl() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  TsCommonData* SkinData() const { return skinData_; }
  // IacPageSkinManager
  TsSkinManager* PageSkinManager() override;
  TsTabSheet* GetActivePage() const;
  void SetActivePage(TsTabSheet* Page);
  Integer GetActivePageIndex() const { return TPageControl::ActivePageIndex(); }
  void SetActivePageIndex(Integer Index);
  TsTabSheet* Page(Integer Index) const;

  TacAnimatEvents AnimatEvents() const { return animatEvents_; }
  void SetAnimatEvents(TacAnimatEvents v) { animatEvents_ = v; }
  bool ShowCloseBtns() const { return showCloseBtns_; }
  void SetShowCloseBtns(bool Value);
  std::string CloseBtnSkin() const { return closeBtnSkin_; }
  void SetCloseBtnSkin(const std::string& Value);
  bool ShowUpDown() const { return showUpDown_; }
  void SetShowUpDown(bool Value);
  bool ShowFocus() const { return showFocus_; }
  void SetShowFocus(bool Value);
  Integer HoveredBtnIndex() const { return close_.Hovered(); }
  void SetHoveredBtnIndex(Integer Value) { close_.SetHovered(Value); }
  bool RotateCaptions() const { return rotateCaptions_; }
  void SetRotateCaptions(bool Value);
  bool ActiveIsBold() const { return activeIsBold_; }
  void SetActiveIsBold(bool Value);
  Integer TabPadding() const { return tabPadding_; }
  void SetTabPadding(Integer Value);
  bool AccessibleDisabledPages() const { return accessibleDisabledPages_; }
  void SetAccessibleDisabledPages(bool Value) { accessibleDisabledPages_ = Value; }
  Integer CurItem() const { return curItem_; }
  void SetCurItem(Integer Value) { curItem_ = Value; }
  Integer PressedTab() const { return pressedTab_; }
  Integer PressedCloseBtn() const { return close_.Pressed(); }

  TacCloseBtnClick OnCloseBtnClick;
  TacTabChangingEvent OnPageChanging;
  TacTabMouseEvent OnTabMouseEnter;
  TacTabMouseEvent OnTabMouseLeave;
  TNotifyEvent OnDblClick;

  bool IsSpecialTab(Integer PageIndex, bool MenuOnly = false) const;
  TTabSheet* CheckActiveTab(Integer PageIndex) const;
  Integer VisibleTabsCount() const;
  Integer PageIndexFromTabIndex(Integer TabIndex) const;
  Integer GetTabUnderMouse(TPoint P);
  TRect SkinTabRect(Integer Index, bool Enlarge);
  TRect TabsRect();
  TRect PageRect();
  std::string SpinSection() const;
  void CheckUpDown();
  void UpdateBtnData();
  void SetPadding(bool WithCloseBtns);
  Integer BtnOffset(Integer Size) const { return Spagecontrol::BtnOffset(Size); }
  void RepaintTab(Integer PageIndex, Integer State, HDC DC = nullptr);
  void RepaintTabs(HDC DC, Integer PageIndex);
  void CloseClick(TObject* Sender);
  // Where the close button of a page's tab is drawn (and so hit).
  TRect CloseBtnRect(Integer PageIndex);
  Spagecontrol::TacPages Facts() const;
  TacMainWnd* SpinWrapper() const { return spinWrapper_; }

  // The tab drawing (sPageControlTabsWin.cpp).
  Spagecontrol::TacTabData InitTabContentData(TCanvas* Canvas, TsTabSheet* Page, bool Special, Integer State,
                                              const TRect& R);
  void DrawSkinTab(Integer PageIndex, Integer State, HDC DC);
  void DrawStdTab(Integer PageIndex, Integer State, HDC DC);
  virtual void PaintButton(HDC DC, const TRect& R, Integer State);
  static void DrawStdCloseBtn(HDC DC, const TRect& R, Integer State);

 protected:
  void UpdateActivePage() override;
  // Over a tab the hint is its page's, shown beside the cursor.
  void CMHintShow(TMessage& Message);
  // A control docked here gets a page of its own (the docking page, owned
  // here and set while CMDockClient docks it), or its page goes to the end
  // when it is here already.
  void CMDockClient(TMessage& Message);
  void DoAddDockClient(TControl* Client, const TRect& ARect) override;

 private:
  TsTabSheet* dockingPage_ = nullptr;
  friend class TsTabSheet;
  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TPageControl::WndProc(Message); }
  // The cache is built while painting; sub-command 23 goes on to the
  // ancestor.
  bool CtlPrepareCache() override { return true; }
  void CtlPaint(HDC DC) override { AcPaint(DC); }
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;
  // Without a skin the control draws its own tabs; its own test of being
  // skinned decides, in CtlMessage.
  bool CtlUnskinned(TMessage& Message) override { return CtlMessage(Message); }

  bool Skinned() const;
  bool Designing() const;
  bool Loading() const;
  Spagecontrol::TacTabLayoutIn LayoutFacts(TsTabSheet* Page, bool Special, Integer State) const;
  bool PageChangeAllowed(Integer PageIndex);
  void Redraw(UINT Flags);
  void AcPaint(HDC GivenDC);
  void StdPaint(HDC DC);
  void DrawSkinTabs();
  void DrawStdTabs(HDC DC);
  void FillTabsBand(const TCacheInfo& Ci);
  bool PrintingTo(HDC DC) const;

  bool MouseMove(TMessage& Message);
  void MouseLeave(TMessage& Message);
  bool MouseButton(TMessage& Message);
  bool KeyDown(TMessage& Message);
  bool DialogKey(TMessage& Message);
  void MenuTab(Integer Q, bool Down);
  void CloseTab(Integer Q);
  bool SkinCommand(TMessage& Message);
  bool SkinnedMessage(TMessage& Message);
  void PageChangeNotify(TMessage& Message);
  void FreeSpin();
  void ApplyRotation();

  TsCommonData* skinData_;
  TacAnimatEvents animatEvents_{aeGlobalDef};
  bool showCloseBtns_ = false;
  std::string closeBtnSkin_;
  bool showUpDown_ = true, showFocus_ = true, rotateCaptions_ = false, activeIsBold_ = false;
  Integer tabPadding_ = 0;
  bool accessibleDisabledPages_ = true;
  TacMainWnd* spinWrapper_ = nullptr;
  Integer curItem_ = -1, pressedTab_ = -1;
  Spagecontrol::TacCloseBtnMachine close_;
  Integer closeImage_ = -1;  // skin section (CloseBtnSkin) or GLOBALINFO image
  Integer closeW_ = 15, closeH_ = 15;
  Integer lastVisibleTabs_ = 0;
  std::string paintSection_;
  bool inBtnUpdate_ = false;
};

namespace Spagecontrol {
// Moves a page one place to the left and frees it; the first page stays.
void DeletePage(TTabSheet* Page);

void Initialization();
void Finalization();
}  // namespace Spagecontrol
