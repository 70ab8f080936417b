// Skinned labels: graphic labels that take their text colour from the
// default manager's skin, may paint a skin section behind their text (over
// the parent's cached background) and draw disabled text in a colour mixed
// with the parent's; the bound caption label of edit-like controls, the
// link label and the label that sticks to one side of another control.
// Without an active skin they behave as the class library's label.
// TsLabelFX paints its text over a soft shadow (a blurred mask blended in
// the shadow colour), its options its own or the skin's.
// Their window procedure is the windowless variant of the controls'
// protocol (acCtlProtocolWin); they have no skin data of their own, so
// every message but the removal of the default manager's skin is their own
// handling (CtlUnskinned).
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "classlib/win/Graphics.h"
#include "classlib/win/StdCtrls.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sLabel.h"
#include "skin/core/sBoundLabelWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinRoles.h"

class TsCustomLabel : public TCustomLabel, public IacSkinLabel, public IacSkinnedGraphic {
  MX_CLASS(TsCustomLabel, TCustomLabel)
 public:
  explicit TsCustomLabel(TComponent* AOwner);
  void WndProc(TMessage& Message) override;
  // The font to paint with; its colour from the skin.
  virtual TFont* GetCurrentFont();

  const std::string& SkinSection() const { return skinSection_; }
  void SetSkinSection(const std::string& Value);
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  void Paint() override;
  void DoDrawText(TRect& Rect, UINT Flags) override;
  bool Destroying() const { return ComponentState().Contains(csDestroying); }
  bool Designing() const { return ComponentState().Contains(csDesigning); }

  // IacSkinnedGraphic
  TControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return nullptr; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TCustomLabel::WndProc(Message); }
  bool CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlUnskinned(TMessage& Message) override;

 private:
  std::string skinSection_;
  Integer paintSection_ = -1;
};

class TsLabel : public TsCustomLabel, public IacSkinColorLabel {
  MX_CLASS(TsLabel, TsCustomLabel)
 public:
  explicit TsLabel(TComponent* AOwner);
  TFont* GetCurrentFont() override;
  bool UseSkinColor() const override { return useSkinColor_; }
  void SetUseSkinColor(bool Value) override { useSkinColor_ = Value; }

 protected:
  // Design time inside a frame: the label keeps its own colour.
  bool InDesignedFrame() const;
  bool CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlUnskinned(TMessage& Message) override;

 private:
  bool useSkinColor_ = true;
};

// The caption label a bound label makes for its control; tells the bound
// label when it goes.
class TsEditLabel : public TsLabel {
  MX_CLASS(TsEditLabel, TsLabel)
 public:
  TsEditLabel(TComponent* AOwner, TsBoundLabel* BoundLabel);
  ~TsEditLabel() override;
  TsBoundLabel* BoundLabel() const { return boundLabel_; }

 private:
  TsBoundLabel* boundLabel_;
};

class TsWebLabel : public TsLabel {
  MX_CLASS(TsWebLabel, TsLabel)
 public:
  explicit TsWebLabel(TComponent* AOwner);
  ~TsWebLabel() override;
  void Loaded() override;
  TFont* GetCurrentFont() override;

  // The normal font (the control's working font is another object).
  TFont* NormalFont() const { return normalFont_; }
  void SetFont(TFont* Value);
  TFont* HoverFont() const { return hoverFont_; }
  void SetHoverFont(TFont* Value);
  const std::string& URL() const { return url_; }
  void SetURL(const std::string& Value) { url_ = Value; }
  TsWindowShowMode ShowMode() const { return showMode_; }
  void SetShowMode(TsWindowShowMode Value) { showMode_ = Value; }
  bool Hovered() const { return hovered_; }

 protected:
  bool CtlUnskinned(TMessage& Message) override;

 private:
  void HoverChanged(bool Value);
  void NormalFontChanged(TObject* Sender);
  TFont* normalFont_;
  TFont* hoverFont_;
  std::string url_;
  TsWindowShowMode showMode_ = soDefault;
  bool hovered_ = false;
  // Set while the label itself recolours or re-copies its normal font.
  bool ownFontChange_ = false;
};

class TsStickyLabel : public TsLabel {
  MX_CLASS(TsStickyLabel, TsLabel)
 public:
  explicit TsStickyLabel(TComponent* AOwner);
  ~TsStickyLabel() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Moves the label beside its control (True) or the control beside it.
  void Adjust(bool MoveLabel);
  // Runs in front of the attached control's window procedure.
  void NewWinProc(TMessage& Message);

  TControl* AttachTo() const { return attachTo_; }
  void SetAttachTo(TControl* Value);
  TAlignTo AlignTo() const { return alignTo_; }
  void SetAlignTo(TAlignTo Value);
  Integer Gap() const { return gap_; }
  void SetGap(Integer Value);

 protected:
  bool CtlUnskinned(TMessage& Message) override;

 private:
  void Unhook();
  void AdjustBeside(bool MoveLabel, const TRect& ControlRect);
  TControl* attachTo_ = nullptr;
  TAlignTo alignTo_ = altLeft;
  Integer gap_ = 2;
  bool adjusting_ = false;
  TWindowProc savedProc_;
  bool hooked_ = false;
};

enum TsShadowMode { smNone, smCustom, smSkin1 };
enum TsKindType { ktStandard, ktCustom, ktSkin };

class TsLabelFX;

class TsShadow : public TPersistent {
  MX_CLASS(TsShadow, TPersistent)
 public:
  TsShadow(TComponent* AOwner, TsLabelFX* Label);
  uint8_t AlphaValue() const { return alphaValue_; }
  void SetAlphaValue(uint8_t Value);
  Integer BlurCount() const { return blurCount_; }
  void SetBlurCount(Integer Value);
  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  Integer Distance() const { return distance_; }
  void SetDistance(Integer Value);
  TsShadowMode Mode() const { return mode_; }
  void SetMode(TsShadowMode Value);
  // The colour's bytes from Color.
  void UpdateRGB();
  // The bytes painted with (the effective shadow colour of the last painting).
  void SetRGB(TColor RGB);
  uint8_t R() const { return r_; }
  uint8_t G() const { return g_; }
  uint8_t B() const { return b_; }

 private:
  TsLabelFX* label_;
  uint8_t alphaValue_ = 255;
  Integer blurCount_ = 4;
  TColor color_ = 0;
  Integer distance_ = 1;
  TsShadowMode mode_ = smSkin1;
  uint8_t r_ = 0, g_ = 0, b_ = 0;
};

class TsKind : public TPersistent {
  MX_CLASS(TsKind, TPersistent)
 public:
  explicit TsKind(TsLabelFX* Label);
  TsKindType KindType() const { return kindType_; }
  void SetKindType(TsKindType Value);
  TColor Color() const { return color_; }
  void SetColor(TColor Value);

 private:
  TsLabelFX* label_;
  TsKindType kindType_ = ktSkin;
  TColor color_ = 0xFFFFFF;
};

class TsLabelFX : public TsCustomLabel {
  MX_CLASS(TsLabelFX, TsCustomLabel)
 public:
  explicit TsLabelFX(TComponent* AOwner);
  ~TsLabelFX() override;
  void WndProc(TMessage& Message) override;

  // Colour, blur passes, distance and alpha of the shadow as painted.
  struct TacShadowData {
    TColor Color = 0;
    Integer Blur = 0, Distance = 0, Alpha = 0;
  };
  TacShadowData CurrentShadowData();
  // The text colour (RGB).
  TColor CurrentFontColor();
  // Moves the label so the text stays put when the shadow's offset changes.
  void UpdatePosition();

  TsShadow* Shadow() const { return shadow_; }
  void SetShadow(TsShadow* Value);
  TsKind* Kind() const { return kind_; }
  void SetKind(TsKind* Value);
  Integer SectionIndex() const { return sectionIndex_; }

 protected:
  void DoDrawText(TRect& Rect, UINT Flags) override;
  // The text's size grown by the shadow's margins.
  void AdjustBounds() override;

 private:
  bool Loading() const { return ComponentState().Contains(csLoading); }
  TsShadow* shadow_;
  TsKind* kind_;
  TBitmap* shadowBmp_;
  Slabel::TacShadowBuffer buffer_;
  Slabel::TacShadowMargins margins_;
  Integer remembered_ = -777;
  Integer sectionIndex_ = -1;
};

namespace Slabel {

// The background under the control, asked of its parent (no repaint).
void GetParentCache(TControl* Control, TCacheInfo& CacheInfo);

// How a link label opens its target; tests replace it.
using TacShellOpen = void (*)(const std::string& Url, Integer ShowCmd);
extern TacShellOpen ShellOpen;

// Start-up: the labels' published properties and the bound label's maker.
void Initialization();
void Finalization();

}  // namespace Slabel
