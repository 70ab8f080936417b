// The skinned check box: the class library's check box painted whole from
// its skin section (default "CHECKBOX"): background, caption and a check
// glyph from an image list, two user bitmaps or the skin's "GLOBALINFO"
// images; without an active skin the class library's check box. Its window
// procedure is the controls' protocol with the check box's deviations.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/ImgList.h"
#include "classlib/win/StdCtrls.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sFadeWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"

class TsCheckBox : public TCustomCheckBox, public IacSkinnedCtl {
  MX_CLASS(TsCheckBox, TCustomCheckBox)
 public:
  explicit TsCheckBox(TComponent* AOwner);
  ~TsCheckBox() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void SetChecked(bool Value) override;
  TAlignment GetControlsAlignment() const override;

  TsCtrlSkinData* SkinData() const { return skinData_; }
  TacAnimatEvents AnimatEvents() const { return animatEvents_; }
  void SetAnimatEvents(TacAnimatEvents v) { animatEvents_ = v; }
  TsDisabledKind DisabledKind() const { return disabledKind_; }
  void SetDisabledKind(TsDisabledKind v);
  TBitmap* GlyphChecked() const { return glyphChecked_; }
  void SetGlyphChecked(TBitmap* v);
  TBitmap* GlyphUnChecked() const { return glyphUnChecked_; }
  void SetGlyphUnChecked(TBitmap* v);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  Integer ImgChecked() const { return imgChecked_; }
  void SetImgChecked(Integer v);
  Integer ImgUnchecked() const { return imgUnchecked_; }
  void SetImgUnchecked(Integer v);
  Integer Margin() const { return margin_; }
  void SetMargin(Integer v);
  Integer TextIndent() const { return textIndent_; }
  void SetTextIndent(Integer v);
  bool ShowFocus() const { return showFocus_; }
  void SetShowFocus(bool v);
  // Hides the class library's: skinned, a change repaints.
  void SetWordWrap(bool v);
  TvaAlign VerticalAlign() const { return verticalAlign_; }
  void SetVerticalAlign(TvaAlign v);
  virtual bool GetReadOnly() const { return readOnly_; }
  bool ReadOnly() const { return GetReadOnly(); }
  void SetReadOnly(bool v) { readOnly_ = v; }
  TNotifyEvent OnValueChanged;

  TRect CheckRect();
  TRect SkinCheckRect(Integer MaskIndex);
  Integer SkinGlyphWidth(Integer MaskIndex);
  Integer SkinGlyphHeight(Integer MaskIndex);
  Integer GlyphWidth();
  Integer GlyphHeight();
  Integer GlyphMaskIndex(TCheckBoxState CheckState);
  // The user bitmap of the current state, or null when it is empty.
  TBitmap* Glyph();
  bool PrepareCache();
  void PaintControl(HDC DC);
  void PaintHandler(TMessage& Message);
  void DrawCheckText();
  void DrawCheckArea();
  void DrawSkinGlyph(Integer MaskIndex);
  void PaintGlyph(TBitmap* Bmp, Integer Index);

  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TCustomCheckBox::WndProc(Message); }
  bool CtlPrepareCache() override { return PrepareCache(); }
  void CtlPaint(HDC DC) override;
  bool CtlFadeRunning() override { return fadeTimer_ && fadeTimer_->Running(); }
  void CtlStopFading() override { Sfade::StopFading(fadeTimer_, skinData_); }
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;

 private:
  bool ImageListSource();
  bool Active();
  TSize TextSize();
  void ChangePaint(TacAnimatEvent Event, bool Halved = false);
  // After a toggle: a fade still drawn at another width gives way.
  void FadeCheck();
  void SizeAgain();
  bool Unplain(TMessage& Message);

  TsCtrlSkinData* skinData_ = nullptr;
  TacAnimatEvents animatEvents_{aeGlobalDef};
  TsDisabledKind disabledKind_{dkBlended};
  TBitmap* glyphChecked_ = nullptr;
  TBitmap* glyphUnChecked_ = nullptr;
  TCustomImageList* images_ = nullptr;
  Integer imgChecked_ = 0, imgUnchecked_ = 0;
  Integer margin_ = 2, textIndent_ = 0;
  bool showFocus_ = true;
  TvaAlign verticalAlign_ = vaMiddle;
  bool readOnly_ = false;
  bool pressed_ = false;
  TsFadeTimer* fadeTimer_ = nullptr;
};

namespace Scheckbox {
void Initialization();
void Finalization();
}  // namespace Scheckbox
