// Skinned labels: graphic labels that take their text colour from the
// default manager's skin, may paint a skin section behind their text (over
// the parent's cached background) and draw disabled text in a colour mixed
// with the parent's; the bound caption label of edit-like controls, the
// link label and the label that sticks to one side of another control.
// Without an active skin they behave as the class library's label.
// Their window procedure is the windowless variant of the controls'
// protocol (acCtlProtocolWin); they have no skin data of their own, so
// every message but the removal of the default manager's skin is their own
// handling (CtlUnskinned).
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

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
  TFont* normalFont_;
  TFont* hoverFont_;
  std::string url_;
  TsWindowShowMode showMode_ = soDefault;
  bool hovered_ = false;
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
