// The skinned group box and radio group. TsGroupBox paints a frame from its
// section (default "GROUPBOX") with the caption in a band over the frame's
// top edge, the band's look from a named section (CaptionSkin) or the
// section "CHECKBOX" over the parent's background. TsRadioGroup is a group
// box owning one TsGroupButton per string of Items and keeping one of them
// checked; OnChanging may refuse a change the user makes. Without a skin
// the class library's group box and radio group. Their window procedure is
// the container variant of the controls' protocol (acCtlProtocolWin).
#pragma once

#include "classlib/rtl/Win32.h"

#include <vector>

#include "classlib/rtl/Strings.h"
#include "classlib/win/StdCtrls.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sRadioButtonWin.h"
#include "skin/core/sCommonDataWin.h"

// A non-negative integer property.
using TacIntProperty = Integer;
using TacIndexChangingEvent = Event<void(TObject* Sender, Integer NewIndex, bool& AllowChange)>;

class TsMargin : public TPersistent {
  MX_CLASS(TsMargin, TPersistent)
 public:
  explicit TsMargin(TControl* AControl) : control_(AControl) {}
  TacIntProperty Left() const { return left_; }
  TacIntProperty Top() const { return top_; }
  TacIntProperty Right() const { return right_; }
  TacIntProperty Bottom() const { return bottom_; }
  void SetLeft(TacIntProperty v) { Set(left_, v); }
  void SetTop(TacIntProperty v) { Set(top_, v); }
  void SetRight(TacIntProperty v) { Set(right_, v); }
  void SetBottom(TacIntProperty v) { Set(bottom_, v); }
  void Assign(TPersistent* Source) override;

 private:
  void Set(TacIntProperty& field, TacIntProperty v);
  TControl* control_;
  TacIntProperty left_ = 2, top_ = 0, right_ = 2, bottom_ = 0;
};

class TsGroupBox : public TGroupBox, public IacSkinnedCtl {
  MX_CLASS(TsGroupBox, TGroupBox)
 public:
  explicit TsGroupBox(TComponent* AOwner);
  ~TsGroupBox() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  TsCtrlSkinData* SkinData() const { return skinData_; }
  Sgroupbox::TsCaptionLayout CaptionLayout() const { return captionLayout_; }
  void SetCaptionLayout(Sgroupbox::TsCaptionLayout Value);
  TsMargin* CaptionMargin() const { return captionMargin_; }
  void SetCaptionMargin(TsMargin* Value) { captionMargin_->Assign(Value); }
  Integer CaptionYOffset() const { return captionYOffset_; }
  void SetCaptionYOffset(Integer Value);
  const std::string& CaptionSkin() const { return captionSkin_; }
  void SetCaptionSkin(const std::string& Value);
  TacIntProperty CaptionWidth() const { return captionWidth_; }
  void SetCaptionWidth(TacIntProperty Value);

  Integer TextHeight();
  TRect CaptionRect();
  // False while the parent's background is not ready (the box then waits
  // for the parent's end of update).
  bool PrepareCache();
  void WriteText(TRect R, TCacheInfo CI);
  void PaintToDC(HDC DC);

 protected:
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;

  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TGroupBox::WndProc(Message); }
  bool CtlPrepareCache() override { return PrepareCache(); }
  void CtlPaint(HDC DC) override { PaintToDC(DC); }
  bool CtlCommandFirst(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;
  bool CtlSkinChanged(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;

  TsCtrlSkinData* skinData_ = nullptr;

 private:
  void SkinnedCommand(TMessage& Message);
  void General(TMessage& Message);
  void PaintMessage(TMessage& Message);

  Sgroupbox::TsCaptionLayout captionLayout_ = Sgroupbox::clTopLeft;
  TsMargin* captionMargin_ = nullptr;
  Integer captionYOffset_ = 0;
  std::string captionSkin_;
  TacIntProperty captionWidth_ = 0;
};

class TsRadioGroup;

class TsGroupButton : public TsRadioButton {
  MX_CLASS(TsGroupButton, TsRadioButton)
 public:
  explicit TsGroupButton(TsRadioGroup* AGroup);
  ~TsGroupButton() override;
  bool CanModify() override;

 protected:
  void KeyPress(char& Key) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void CtlAncestor(TMessage& Message) override;
  void SpaceReleased(bool WasPressed, TMessage& Message) override;

 private:
  friend class TsRadioGroup;
  TsRadioGroup* group_;
  bool inClick_ = false;
  bool asking_ = false;
};

class TsRadioGroup : public TsGroupBox {
  MX_CLASS(TsRadioGroup, TsGroupBox)
 public:
  explicit TsRadioGroup(TComponent* AOwner);
  ~TsRadioGroup() override;
  void Loaded() override;
  void ReadState(TReader* Reader) override;
  void WndProc(TMessage& Message) override;
  // The buttons are never stored nor flipped.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void FlipChildren(bool AllLevels) override;

  TsGroupButton* Buttons(Integer Index) const { return buttons_[size_t(Index)]; }
  Integer ButtonCount() const { return Integer(buttons_.size()); }
  TStrings* Items() const { return items_; }
  void SetItems(TStrings* Value);
  Integer ItemIndex() const { return itemIndex_; }
  void SetItemIndex(Integer Value);
  Integer Columns() const { return columns_; }
  void SetColumns(Integer Value);
  bool ShowFocus() const { return showFocus_; }
  void SetShowFocus(bool Value) { showFocus_ = Value; }
  TacAnimatEvents AnimatEvents() const { return animatEvents_; }
  void SetAnimatEvents(TacAnimatEvents Value) { animatEvents_ = Value; }
  TacIndexChangingEvent OnChanging;

  virtual bool CanModify(Integer NewIndex);
  void ArrangeButtons();
  void UpdateButtons();
  void SetButtonCount(Integer Value);
  void ButtonClick(TObject* Sender);
  void ItemsChange(TObject* Sender);

 protected:
  bool CtlMessage(TMessage& Message) override;
  bool CtlUnskinned(TMessage& Message) override;
  bool CtlSkinChanged(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;

 private:
  friend class TsGroupButton;
  // After the group box's handling, skinned or not.
  void GroupFollowUp(const TMessage& Message);
  bool ReadingOrLoading() const;

  std::vector<TsGroupButton*> buttons_;
  TStringList* items_ = nullptr;
  Integer itemIndex_ = -1;
  Integer columns_ = 1;
  bool showFocus_ = true;
  TacAnimatEvents animatEvents_{aeGlobalDef};
  bool reading_ = false;
  bool restoring_ = false;
};

namespace Sgroupbox {
void Initialization();
void Finalization();
}  // namespace Sgroupbox
