// The skinned check box: the class library's check box painted whole from
// its skin section (default "CHECKBOX"): background, caption and a check
// glyph from an image list, two user bitmaps or the skin's "GLOBALINFO"
// images; without an active skin the class library's check box. Its window
// procedure is the controls' protocol with the check box's deviations.
// TacCheckCtl holds what the radio button (sRadioButtonWin) shares with it.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/StdCtrls.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sFadeWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"

// A glyph beside a caption on a class-library button control (Base): the
// skin data, the user glyphs, the layout and the painting, hover and focus,
// the fallback without a skin. The classes say which glyph their check
// state shows and how input changes that state.
template <class Base>
class TacCheckCtl : public Base, public IacSkinnedCtl {
 public:
  TacCheckCtl(TComponent* AOwner, Integer KindCode);
  ~TacCheckCtl() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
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
  void SetReadOnly(bool v) {
    readOnly_ = v;
    cacheFacts_.Fresh = false;
  }
  TNotifyEvent OnValueChanged;

  TRect CheckRect();
  TRect SkinCheckRect(Integer MaskIndex);
  Integer SkinGlyphWidth(Integer MaskIndex);
  Integer SkinGlyphHeight(Integer MaskIndex);
  virtual Integer GlyphWidth();
  virtual Integer GlyphHeight();
  // The user bitmap of the current state, or null when it is empty.
  TBitmap* Glyph();
  bool PrepareCache();
  // PaintControl copies the cache as it stands while this holds, else it
  // builds it first.
  bool CacheCurrent();
  void PaintControl(HDC DC);
  virtual void PaintHandler(TMessage& Message);
  // PaintControl into DC with its state kept; only the flag while updating.
  void PaintInto(HDC DC);
  void DrawCheckText();
  void DrawCheckArea();
  void DrawSkinGlyph(Integer MaskIndex);
  void PaintGlyph(TBitmap* Bmp, Integer Index);

  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { Base::WndProc(Message); }
  bool CtlPrepareCache() override { return PrepareCache(); }
  void CtlPaint(HDC DC) override;
  bool CtlFadeRunning() override { return fadeTimer_ && fadeTimer_->Running(); }
  void CtlStopFading() override { Sfade::StopFading(fadeTimer_, skinData_); }
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

 protected:
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;

  // The mask of "GLOBALINFO" the current check state shows, and the one
  // that places the glyph when no user glyph does.
  virtual Integer StateMask() = 0;
  virtual Integer PlacingMask() = 0;
  // A user glyph (or image) places the glyph rectangle.
  virtual bool UserGlyphPlaces() = 0;
  // Draws the glyph from a source before the user bitmaps; true when it did.
  virtual bool DrawOwnGlyph() { return false; }
  // The check state the window gets back when the skin goes.
  virtual WPARAM WindowCheck() const = 0;
  // Skinned input of the class: BM_SETCHECK, BM_SETSTATE, the mouse
  // released, CM_CHANGED; true when it ended the message.
  virtual bool CheckMessage(TMessage& Message) = 0;
  // Space released (enabled, writable); the pressed flag is already clear.
  virtual void SpaceReleased(bool WasPressed, TMessage& Message) = 0;
  // A press calls OnMouseDown (OnDblClick) before it shows, else after.
  virtual bool EventsBeforePress() const = 0;

  Integer MaskIndex(const char* Name);
  bool Active();
  void ChangePaint(TacAnimatEvent Event, bool Halved = false);
  void SizeAgain();
  // A left press or double click while skinned (enabled, not designing,
  // manual dragging): the mouse events before or after the press shows.
  void Press(TMessage& Message, bool EventsFirst);
  // OnMouseUp and OnKeyUp with the message's key or position.
  void MouseUpEvent(TMessage& Message);
  void KeyUpEvent(TMessage& Message);
  bool InputAllowed();

  TsCtrlSkinData* skinData_ = nullptr;
  TacAnimatEvents animatEvents_{aeGlobalDef};
  TsDisabledKind disabledKind_{dkBlended};
  TBitmap* glyphChecked_ = nullptr;
  TBitmap* glyphUnChecked_ = nullptr;
  Integer margin_ = 2, textIndent_ = 0;
  bool showFocus_ = true;
  TvaAlign verticalAlign_ = vaMiddle;
  bool readOnly_ = false;
  bool pressed_ = false;
  TsFadeTimer* fadeTimer_ = nullptr;
  // What the cache was built from, beyond the skin data's flags: any
  // message that may change the look, and every setter, clears `Fresh`.
  struct TacCacheFacts {
    bool Fresh = false;
    Integer Width = 0, Height = 0, Section = -1, PaintState = -1;
    TAlignment Alignment = taLeftJustify;
    bool ReadOnly = false;
    bool operator==(const TacCacheFacts&) const = default;
  };
  TacCacheFacts cacheFacts_;
  TacCacheFacts CurrentFacts();

 private:
  TSize TextSize();
  bool HoverAndFocus(TMessage& Message);
  bool Unplain(TMessage& Message);
};

extern template class TacCheckCtl<TCustomCheckBox>;
extern template class TacCheckCtl<TRadioButton>;

class TsCheckBox : public TacCheckCtl<TCustomCheckBox> {
  MX_CLASS(TsCheckBox, TCustomCheckBox)
 public:
  explicit TsCheckBox(TComponent* AOwner);
  void SetChecked(bool Value) override;

  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  Integer ImgChecked() const { return imgChecked_; }
  void SetImgChecked(Integer v);
  Integer ImgUnchecked() const { return imgUnchecked_; }
  void SetImgUnchecked(Integer v);

  Integer GlyphWidth() override;
  Integer GlyphHeight() override;
  Integer GlyphMaskIndex(TCheckBoxState CheckState);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  Integer StateMask() override;
  Integer PlacingMask() override { return GlyphMaskIndex(cbChecked); }
  bool UserGlyphPlaces() override { return ImageListSource() || glyphChecked_->Width() > 0; }
  bool DrawOwnGlyph() override;
  WPARAM WindowCheck() const override { return WPARAM(State()); }
  bool CheckMessage(TMessage& Message) override;
  void SpaceReleased(bool WasPressed, TMessage& Message) override;
  bool EventsBeforePress() const override { return true; }

 private:
  bool ImageListSource();
  // After a toggle: a fade still drawn at another width gives way.
  void FadeCheck();

  TCustomImageList* images_ = nullptr;
  Integer imgChecked_ = 0, imgUnchecked_ = 0;
};

namespace Scheckbox {

// Where the glyph controls depart from the push button's protocol.
Acctlprotocol::TacProtocolTraits GlyphTraits();

// The published properties both glyph controls have, registered on T.
template <class T>
void RegisterShared(Typinfo::TClassBuilder<T>& b) {
  b.Prop("SkinData", &T::SkinData, nullptr)
      .Prop("AnimatEvents", &T::AnimatEvents, &T::SetAnimatEvents)
      .Default(Int64(1) << aeGlobalDef)
      .Prop("DisabledKind", &T::DisabledKind, &T::SetDisabledKind)
      .Default(Int64(1) << dkBlended)
      .Prop("GlyphChecked", &T::GlyphChecked, &T::SetGlyphChecked)
      .Prop("GlyphUnChecked", &T::GlyphUnChecked, &T::SetGlyphUnChecked)
      .Prop("Margin", &T::Margin, &T::SetMargin)
      .Default(2)
      .Prop("ReadOnly", &T::ReadOnly, &T::SetReadOnly)
      .Default(0)
      .Prop("ShowFocus", &T::ShowFocus, &T::SetShowFocus)
      .Default(1)
      .Prop("TextIndent", &T::TextIndent, &T::SetTextIndent)
      .Default(0)
      .Prop("WordWrap", &T::WordWrap, &T::SetWordWrap)
      .Default(0)
      .Prop("VerticalAlign", &T::VerticalAlign, &T::SetVerticalAlign)
      .Default(vaMiddle)
      .Prop("OnValueChanged", &T::OnValueChanged)
      .Prop("AutoSize", &T::AutoSize, &T::SetAutoSize)
      .Default(1);
}

void Initialization();
void Finalization();
}  // namespace Scheckbox
