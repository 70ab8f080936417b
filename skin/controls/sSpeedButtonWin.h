// The skinned speed button: the class library's windowless speed button
// painted from the skin section "SPEEDBUTTON" through its own cache, with
// tool-button styles (a drop-down arrow part with its menu, a separator, a
// divider), an image-list glyph, its own placement of glyph and caption
// and a state fade. Without an active skin it paints as its ancestor does.
// It is the base of the small buttons of the composite controls. Its
// window procedure is the windowless variant of the controls' protocol
// (acCtlProtocolWin).
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/Buttons.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/Menus.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sFadeWin.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sConstWin.h"
#include "skin/core/sSkinRoles.h"
#include "skin/hooks/sThirdPartyWin.h"

class TsSpeedButton : public TSpeedButton,
                      public IacSpeedButton,
                      public IacGlyphSource,
                      public IacSkinnedGraphic {
  MX_CLASS(TsSpeedButton, TSpeedButton)
 public:
  explicit TsSpeedButton(TComponent* AOwner);
  ~TsSpeedButton() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void Invalidate() override;

  // Drawing and layout slots; the small buttons of the composite controls
  // override some of them.
  virtual void DoDrawText(TRect& R, UINT Flags);
  virtual void DrawCaption();
  virtual TSize TextRectSize();
  virtual void DrawGlyph();
  virtual Integer GlyphWidth();
  virtual Integer GlyphHeight();
  virtual bool PrepareCache();
  virtual void StdPaint(bool PaintButton = true);
  // 0 normal, 1 hot, 2 pressed.
  virtual Integer CurrentState();
  virtual TRect CaptionRect();
  virtual TRect ImgRect();
  Integer ArrowWidth() const;
  Integer GenMargin() const;

  // Repaints from the cache (or the fade's frame) without a paint message.
  void GraphRepaint();
  void Ac_CMMouseEnter();
  void Ac_CMMouseLeave();

  TsCtrlSkinData* SkinData() const { return skinData_; }
  TacAnimatEvents AnimatEvents() const { return animatEvents_; }
  void SetAnimatEvents(TacAnimatEvents v) { animatEvents_ = v; }
  TToolButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TToolButtonStyle Value);
  TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
  void SetDropdownMenu(TPopupMenu* Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TAlignment TextAlignment() const { return textAlignment_; }
  void SetTextAlignment(TAlignment Value);
  Integer TextOffset() const { return textOffset_; }
  void SetTextOffset(Integer Value);
  Integer Blend() const { return blend_; }
  void SetBlend(Integer Value);
  bool Grayed() const { return grayed_; }
  void SetGrayed(bool Value);
  TsDisabledGlyphKind DisabledGlyphKind() const { return disabledGlyphKind_; }
  void SetDisabledGlyphKind(TsDisabledGlyphKind Value);
  TsDisabledKind DisabledKind() const { return disabledKind_; }
  void SetDisabledKind(TsDisabledKind Value);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);
  Integer ImageIndex() const { return imageIndex_; }
  void SetImageIndex(Integer Value);
  bool Reflected() const { return reflected_; }
  void SetReflected(bool Value);
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool Value);
  bool DrawOverBorder() const { return drawOverBorder_; }
  void SetDrawOverBorder(bool Value);
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TBmpPaintEvent OnPaint;

  // The menu of this button is open.
  bool DroppedDown() const { return droppedDown_; }
  bool FadeRunning() const;

  // IacGlyphSource
  TacGlyphParams GlyphParams() override;

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool Skinned() const;
  bool Loading() const { return ComponentState().Contains(csLoading); }
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  bool Destroying() const { return ComponentState().Contains(csDestroying); }

  // IacSkinnedGraphic
  TControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TSpeedButton::WndProc(Message); }
  void CtlStopFading() override { StopFade(); }
  bool CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlCommandFirst(TMessage& Message) override;
  bool CtlUnskinned(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;
  void CtlAfterTail(TMessage& Message) override;

 private:
  // The press lost the mouse before its release (cancel mode, the capture
  // taken): it ends where it is, without a click, and gives hints back.
  void EndPressWithoutRelease();
  Sspeedbutton::TacSpeedFacts Facts();
  void GlyphChange(TObject* Sender);
  void ImageListChange(TObject* Sender);
  // Background-changed set and a repaint, when shown.
  void StaleRepaint();
  void ImageRepaint();
  void ChangeState(bool Clicked, TacAnimatEvent Event);
  void StartFade(bool Clicked);
  void StopFade();
  void PaintSiblings();
  bool FrameShowing() const;
  // The parent's background under the button.
  void ParentBackground(const TCacheInfo& ci, TBitmap* bmp);
  void DropDownPart(const TCacheInfo& ci, Integer& state);

  TsCtrlSkinData* skinData_ = nullptr;
  TacAnimatEvents animatEvents_{aeGlobalDef};
  TToolButtonStyle buttonStyle_ = tbsButton;
  TPopupMenu* dropdownMenu_ = nullptr;
  TAlignment alignment_ = taCenter;
  TAlignment textAlignment_ = taCenter;
  Integer textOffset_ = 0;
  Integer blend_ = 0;
  bool grayed_ = false;
  TsDisabledGlyphKind disabledGlyphKind_{dgBlended};
  TsDisabledKind disabledKind_{dkBlended};
  TCustomImageList* images_ = nullptr;
  Integer imageIndex_ = -1;
  bool reflected_ = false;
  bool showCaption_ = true;
  bool drawOverBorder_ = true;

  TsAnimTimer* fadeTimer_ = nullptr;  // only while a fade runs
  bool droppedDown_ = false;
  TNotifyEvent oldGlyphChange_;
  TButtonLayout lastLayout_ = blGlyphLeft;
  bool lastDown_ = false;
  Integer lastNumGlyphs_ = 1;
  Integer lastSpacing_ = 4;
  TChangeLink* imageChangeLink_ = nullptr;
};

namespace Sspeedbutton {

// A speed button of the class library kind "TTimerSpeedButton": 4 pixels
// narrower than high; AllowTimer is kept, not acted on.
class TsTimerSpeedButton : public TsSpeedButton {
  MX_CLASS(TsTimerSpeedButton, TsSpeedButton)
 public:
  explicit TsTimerSpeedButton(TComponent* AOwner);
  bool AllowTimer() const { return allowTimer_; }
  void SetAllowTimer(bool Value) { allowTimer_ = Value; }

 private:
  bool allowTimer_ = true;
};

// False while the drop-down menu is an action-bar popup holding its popup
// object (it paints the hot look itself).
bool GlowingAllowed(TsSpeedButton* Button);

// The speed buttons' published properties.
void Initialization();
void Finalization();

}  // namespace Sspeedbutton
