// The skinned push button: the class library's button painted whole from the
// skin section "BUTTON" (background, border, image from an image list,
// caption, focus rectangle, disabled look) with the command link and split
// button layouts; without an active skin the class library's button drawn
// by its own owner-draw code. Its window procedure is the controls'
// protocol (acCtlProtocolWin); what it shares with the bitmap button is
// TacSkinnedButton (sButtonProtocolWin.cpp).
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/ImgList.h"
#include "classlib/win/Menus.h"
#include "classlib/win/StdCtrls.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sFadeWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"

// Where a push-like button departs from the push button.
struct TacButtonTraits {
  // Set while a button of the class passes a focus change on (one flag a
  // class).
  bool* FocusChanging = nullptr;
  // The answer to WM_UPDATEUISTATE while shown.
  LRESULT UiStateResult = 1;
  // CN_DRAWITEM is answered with its parameters cleared.
  bool DrawItemClears = true;
  // Sizing hides the glow.
  bool SizeHidesGlow = true;
  // A new caption while showing stops the fade and reaches the ancestor
  // with redraw off.
  bool QuietSetText = false;
  // A changed text repaints only while shown.
  bool TextChangeWhenShown = false;
  // A new skin of the own manager stops a fade wherever the button sits.
  bool NewSkinStopsFade = false;
  // Losing the focus is guarded as getting it (designing or hidden: the
  // common tail; disabled or destroying: the ancestor alone); else disabled
  // or destroying goes to the common tail.
  bool KillFocusAsSetFocus = true;
  // A release the button did not see pressed (or one while destroying)
  // ends there; else it stops the fade and reaches the ancestor.
  bool ReleaseEndsUnpressed = true;
  // The background moves one pixel with the pressed button.
  bool BackgroundFollowsPress = false;
  // The border's region is made while designing too.
  bool RegionWhileDesigning = true;
};

// The push-button protocol that the push and bitmap buttons share: fade,
// region, focus, hover, press and release, and the cache's background,
// border and disabled look round the button's own content. A button brings
// its content and state and says where it departs in TacButtonTraits.
class TacSkinnedButton : public IacSkinnedCtl {
 public:
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  // 0 normal, 1 hot, 2 pressed, 3 default.
  virtual Integer CurrentState() = 0;
  // Builds the cache: background, border, the button's content, disabled
  // look.
  bool PrepareCache();

  bool CtlPrepareCache() override { return PrepareCache(); }
  bool CtlFadeRunning() override;
  void CtlStopFading() override;
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  void CtlForgetRegion() override;
  void CtlFrameComing() override;
  void CtlHoverEvent(bool Entered) override;
  bool CtlMessage(TMessage& Message) override;

 protected:
  virtual const TacButtonTraits& ButtonTraits() const = 0;
  // The glyph, caption and what else the button shows, onto the cache.
  virtual void PaintContent(TBitmap* Bmp, Integer State) = 0;
  // The border goes over the content (else under it).
  virtual bool BorderOverContent() const { return false; }
  // The cache is complete.
  virtual void CachePainted(TBitmap* Bmp) { (void)Bmp; }

  // What the state choice needs, from the window and the skin data.
  Sbutton::TacStateFacts StateFacts();
  void ChangePaint(bool Clicked, TacAnimatEvent Event);
  // The shared part of a press; the ancestor's MouseDown follows.
  void Pressed(TMouseButton Button);
  // The shared part of a release: true when the ancestor's MouseUp follows.
  bool Released(TMouseButton Button);
  // WM_KEYUP after the ancestor: Space repaints.
  void KeyReleased(const TMessage& Message);

  TsCtrlSkinData* skinData_ = nullptr;
  TacAnimatEvents animatEvents_{aeGlobalDef};
  TsDisabledKind disabledKind_{dkBlended};
  bool down_ = false;
  TsFadeTimer* fadeTimer_ = nullptr;  // only while a fade runs
  bool mouseClicked_ = false;
  TacButtonRegion region_;

 private:
  bool FocusIn(TMessage& Message);
  bool FocusOut(TMessage& Message);
};

class TImageMargins : public TPersistent {
  MX_CLASS(TImageMargins, TPersistent)
 public:
  Integer Left() const { return v_[0]; }
  Integer Top() const { return v_[1]; }
  Integer Right() const { return v_[2]; }
  Integer Bottom() const { return v_[3]; }
  void SetLeft(Integer v) { SetMargin(0, v); }
  void SetTop(Integer v) { SetMargin(1, v); }
  void SetRight(Integer v) { SetMargin(2, v); }
  void SetBottom(Integer v) { SetMargin(3, v); }
  // Index 0 Left, 1 Top, 2 Right, 3 Bottom.
  void SetMargin(Integer Index, Integer Value);
  void Assign(TPersistent* Source) override;
  virtual void Change();
  Sbutton::TacImageMargins Values() const { return {v_[0], v_[1], v_[2], v_[3]}; }
  TNotifyEvent OnChange;

 private:
  Integer v_[4] = {0, 0, 0, 0};
};

class TPushButtonActionLink : public TButtonActionLink {
  MX_CLASS(TPushButtonActionLink, TButtonActionLink)
 public:
  using TButtonActionLink::TButtonActionLink;
  static TControlActionLink* Create(TControl* AClient) { return new TPushButtonActionLink(AClient); }
  bool IsImageIndexLinked() override;
  void SetImageIndex(Integer Value) override;
};

class TsButton : public TButton, public TacSkinnedButton {
  MX_CLASS(TsButton, TButton)
 public:
  explicit TsButton(TComponent* AOwner);
  ~TsButton() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  TsCtrlSkinData* SkinData() const { return skinData_; }
  TacAnimatEvents AnimatEvents() const { return animatEvents_; }
  void SetAnimatEvents(TacAnimatEvents v) { animatEvents_ = v; }
  bool ShowFocus() const { return showFocus_; }
  void SetShowFocus(bool v);
  Integer FocusMargin() const { return focusMargin_; }
  void SetFocusMargin(Integer v) { focusMargin_ = v; }
  TsDisabledKind DisabledKind() const { return disabledKind_; }
  void SetDisabledKind(TsDisabledKind v);
  bool Down() const { return down_; }
  void SetDown(bool v);
  Integer ContentMargin() const { return contentMargin_; }
  void SetContentMargin(Integer v);
  Sbutton::TButtonStyle Style() const { return style_; }
  void SetStyle(Sbutton::TButtonStyle v);
  const AnsiString& CommandLinkHint() const { return commandLinkHint_; }
  void SetCommandLinkHint(const AnsiString& v);
  TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
  void SetDropDownMenu(TPopupMenu* v);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  TImageIndex ImageIndex() const { return imageIndex_; }
  void SetImageIndex(TImageIndex v);
  TImageIndex HotImageIndex() const { return hotImageIndex_; }
  void SetHotImageIndex(TImageIndex v);
  TImageIndex PressedImageIndex() const { return pressedImageIndex_; }
  void SetPressedImageIndex(TImageIndex v);
  TImageIndex SelectedImageIndex() const { return selectedImageIndex_; }
  void SetSelectedImageIndex(TImageIndex v);
  TImageIndex DisabledImageIndex() const { return disabledImageIndex_; }
  void SetDisabledImageIndex(TImageIndex v);
  Sbutton::TImageAlignment ImageAlignment() const { return imageAlignment_; }
  void SetImageAlignment(Sbutton::TImageAlignment v);
  TImageMargins* ImageMargins() const { return imageMargins_; }
  void SetImageMargins(TImageMargins* v);
  bool Reflected() const { return reflected_; }
  void SetReflected(bool v);
  // Hides the class library's: a change only repaints.
  void SetWordWrap(bool v);

  Integer CurrentState() override;
  void OurPaintHandler(HDC DC);
  // Content (the cache canvas when Canvas is null).
  virtual void DrawCaption(TCanvas* Canvas = nullptr);
  virtual TRect CaptionRect();
  virtual void DrawGlyph(TCanvas* Canvas = nullptr);
  TRect GlyphRect();
  Integer GlyphIndex();
  bool GlyphExist();

  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  void CtlAncestor(TMessage& Message) override { TButton::WndProc(Message); }
  void CtlPaint(HDC DC) override { OurPaintHandler(DC); }

 protected:
  const TacButtonTraits& ButtonTraits() const override;
  void PaintContent(TBitmap* Bmp, Integer State) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateParams(TCreateParams& Params) override;
  void SetButtonStyle(bool ADefault) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  TControlActionLinkClass GetActionLinkClass() override { return &TPushButtonActionLink::Create; }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WMKeyUp(TMessage& Message);
  void CNMeasureItem(TMessage& Message);
  void CNDrawItem(TMessage& Message);
  MX_MESSAGE_MAP(MX_MSG(WM_KEYUP, WMKeyUp), MX_MSG(CN_MEASUREITEM, CNMeasureItem),
                 MX_MSG(CN_DRAWITEM, CNDrawItem))

 private:
  void ImageListChange(TObject* Sender);
  void MarginsChange(TObject* Sender);
  void InvalidateWithImages();
  Sbutton::TacContentFacts ContentFacts();
  Sbutton::TacTextMeasurer Measurer(TCanvas* Canvas);
  void StandardDraw(HDC DC, UINT ItemState);

  bool showFocus_ = true;
  Integer focusMargin_ = 1;
  Integer contentMargin_ = 6;
  Sbutton::TButtonStyle style_ = Sbutton::bsPushButton;
  AnsiString commandLinkHint_;
  TPopupMenu* dropDownMenu_ = nullptr;
  TCustomImageList* images_ = nullptr;
  TImageIndex imageIndex_ = -1, hotImageIndex_ = -1, pressedImageIndex_ = -1, selectedImageIndex_ = -1,
              disabledImageIndex_ = -1;
  Sbutton::TImageAlignment imageAlignment_ = Sbutton::iaLeft;
  TImageMargins* imageMargins_ = nullptr;
  bool reflected_ = false;

  bool droppedDown_ = false;
  bool defaultFlag_ = false;  // the last SetButtonStyle
  TChangeLink* imageChangeLink_ = nullptr;
};

namespace Sbutton {
// The button's published properties.
void Initialization();
void Finalization();
}  // namespace Sbutton
