// The spin edits: a pair of auto-repeating arrow buttons of the skin
// section "SPEEDBUTTON_SMALL" at the right edge of a skinned edit, the
// integer and decimal edits stepping their value with it, and the time
// picker stepping the field under its caret. The repeat runs on the
// animation clock; refused keys beep through the run-time library's Beep.
// The pair has no skin data of its own: it takes its owner edit's manager
// and answers its buttons' background with the edit's cache.
#pragma once

#include <optional>

#include "classlib/rtl/Win32.h"

#include "classlib/win/Controls.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Graphics.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sEditWin.h"
#include "skin/controls/sSpeedButtonWin.h"
#include "skin/controls/sSpinEdit.h"
#include "skin/core/acAnimClockWin.h"

namespace Sspinedit {

enum TTimeBtnStateItem : uint8_t { tbFocusRect, tbAllowTimer };
using TTimeBtnState = Set<TTimeBtnStateItem>;

class TsSpinButton;
class TsBaseSpinEdit;

// The repeat timer of a held button, on the animation clock.
class TacRepeatTimer : public TacClockTimer {
  MX_CLASS(TacRepeatTimer, TacClockTimer)
 public:
  explicit TacRepeatTimer(TComponent* AOwner);
  void Tick() override { Timer(); }
};

// One arrow button of the pair (not the month calendar's button of the
// same name, which lives in Sspeedbutton).
class TsTimerSpeedButton : public TsSpeedButton {
  MX_CLASS(TsTimerSpeedButton, TsSpeedButton)
 public:
  explicit TsTimerSpeedButton(TComponent* AOwner);
  ~TsTimerSpeedButton() override;

  void DrawGlyph() override;
  bool PrepareCache() override;
  // The cache prepared and copied to DC at P.
  void PaintTo(HDC DC, TPoint P);
  void TimerExpired(TObject* Sender);

  // A skin without the pair's section: the section of its kin the skin
  // has (speed, then push buttons) stands in for it.
  void TakeKinSection();
  // An arrow colour readable (3:1) on Face: Preferred when it is, else the
  // first of the skin's text colours that is, else black or white.
  TColor ReadableArrow(TColor Preferred, TColor Face);

  TTimeBtnState TimeBtnState;
  bool Upper = false;
  TacRepeatTimer* RepeatTimer() const { return repeatTimer_; }
  TsSpinButton* Pair() const { return pair_; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;

 private:
  TsSpinButton* pair_ = nullptr;
  TacRepeatTimer* repeatTimer_ = nullptr;
};

class TsSpinButton : public TWinControl, public IacSkinnedGraphic {
  MX_CLASS(TsSpinButton, TWinControl)
 public:
  explicit TsSpinButton(TComponent* AOwner);
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  // Both buttons into DC, the upper at P.
  void PaintTo(HDC DC, TPoint P);
  TsTimerSpeedButton* CreateButton(bool Up);
  void BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void BtnClick(TObject* Sender);

  TsTimerSpeedButton* UpButton() const { return upButton_; }
  TsTimerSpeedButton* DownButton() const { return downButton_; }
  TBitmap* UpGlyph() const { return upButton_->Glyph(); }
  void SetUpGlyph(TBitmap* Value);
  TBitmap* DownGlyph() const { return downButton_->Glyph(); }
  void SetDownGlyph(TBitmap* Value);
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* Value);
  // Both buttons back to the drawn arrows.
  void DefaultGlyphs();
  // The spin edit that made the pair, null for any other owner.
  TsBaseSpinEdit* OwnerEdit() const { return ownerEdit_; }

  TNotifyEvent OnUpClick;
  TNotifyEvent OnDownClick;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // IacSkinnedGraphic
  TControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return nullptr; }
  HWND CtlWindow() override { return HandleAllocated() ? Handle() : nullptr; }
  TsSkinManager* CtlManager() override;
  void CtlAncestor(TMessage& Message) override { TWinControl::WndProc(Message); }
  bool CtlSkinned() override;
  bool CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlCommandFirst(TMessage& Message) override;
  bool CtlUnskinned(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;
  void CtlAfterTail(TMessage& Message) override;

 private:
  // Sizes the buttons for the wanted bounds; false when nothing changes.
  void AdjustSize(Integer& W, Integer& H);
  // Focus, sizing and dialog codes in both states; true when it ended.
  bool PairMessage(TMessage& Message);

  TsBaseSpinEdit* ownerEdit_ = nullptr;
  TsTimerSpeedButton* upButton_ = nullptr;
  TsTimerSpeedButton* downButton_ = nullptr;
  TsTimerSpeedButton* focusedButton_ = nullptr;
  TWinControl* focusControl_ = nullptr;
};

class TsBaseSpinEdit : public TsEdit {
  MX_CLASS(TsBaseSpinEdit, TsEdit)
 public:
  explicit TsBaseSpinEdit(TComponent* AOwner);
  ~TsBaseSpinEdit() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  bool PrepareCache() override;
  void PaintText() override;
  void ExcludeChildControls(HDC DC) override;
  // True when the character may be typed; refused ones are cleared unless
  // they are still to be typed after the beep.
  virtual bool IsValidChar(char& Key);
  virtual void UpClick(TObject* Sender) = 0;
  virtual void DownClick(TObject* Sender) = 0;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void SetEditRect();

  TsSpinButton* Button() const { return button_; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool Value) { editorEnabled_ = Value; }
  bool ShowSpinButtons() const { return showSpinButtons_; }
  void SetShowSpinButtons(bool Value);
  bool AllowNegative() const { return allowNegative_; }
  void SetAllowNegative(bool Value) { allowNegative_ = Value; }
  TWinControl* NextTabControl() const { return nextTabControl_; }
  // The controls may belong to another form: they tell the edit when they go.
  void SetNextTabControl(TWinControl* Value) {
    nextTabControl_ = Value;
    if (Value) Value->FreeNotification(this);
  }
  TWinControl* PrevTabControl() const { return prevTabControl_; }
  void SetPrevTabControl(TWinControl* Value) {
    prevTabControl_ = Value;
    if (Value) Value->FreeNotification(this);
  }
  TNotifyEvent OnUpClick;
  TNotifyEvent OnDownClick;

  // IacSkinnedCtl
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlCommandFirst(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool Loading() const { return ComponentState().Contains(csLoading); }
  // The refused-key beep (the run-time library's, which tests count).
  static void Beep();

 private:
  void UpThunk(TObject* Sender) { UpClick(Sender); }
  void DownThunk(TObject* Sender) { DownClick(Sender); }
  void ButtonsRefresh(bool Stale);
  Integer Inset() const;

  TsSpinButton* button_ = nullptr;
  TAlignment alignment_ = taLeftJustify;
  bool editorEnabled_ = true;
  bool showSpinButtons_ = true;
  bool allowNegative_ = true;
  TWinControl* nextTabControl_ = nullptr;
  TWinControl* prevTabControl_ = nullptr;
};

class TsSpinEdit : public TsBaseSpinEdit {
  MX_CLASS(TsSpinEdit, TsBaseSpinEdit)
 public:
  explicit TsSpinEdit(TComponent* AOwner);
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  Integer Value();
  void SetValue(Integer Value);
  Integer MinValue() const { return minValue_; }
  void SetMinValue(Integer Value) { minValue_ = Value; }
  Integer MaxValue() const { return maxValue_; }
  void SetMaxValue(Integer Value) { maxValue_ = Value; }
  Integer Increment() const { return increment_; }
  void SetIncrement(Integer Value) { increment_ = Value; }
  Integer CheckValue(Integer NewValue) const;

  void UpClick(TObject* Sender) override;
  void DownClick(TObject* Sender) override;
  bool IsValidChar(char& Key) override;

 private:
  TacTypingFacts Typing();

  Integer minValue_ = 0;
  Integer maxValue_ = 0;
  Integer increment_ = 1;
  // A value read from a form, shown by Loaded once the limits are known.
  std::optional<Integer> loadedValue_;
};

class TsDecimalSpinEdit : public TsBaseSpinEdit {
  MX_CLASS(TsDecimalSpinEdit, TsBaseSpinEdit)
 public:
  explicit TsDecimalSpinEdit(TComponent* AOwner);
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  Extended Value();
  void SetValue(Extended Value);
  Extended MinValue() const { return minValue_; }
  void SetMinValue(Extended Value) { minValue_ = Value; }
  Extended MaxValue() const { return maxValue_; }
  void SetMaxValue(Extended Value) { maxValue_ = Value; }
  Extended Increment() const { return increment_; }
  void SetIncrement(Extended Value) { increment_ = Value; }
  Integer DecimalPlaces() const { return decimalPlaces_; }
  virtual void SetDecimalPlaces(Integer Value);
  bool UseSystemDecSeparator() const { return useSystemDecSeparator_; }
  void SetUseSystemDecSeparator(bool Value) { useSystemDecSeparator_ = Value; }
  Extended CheckValue(Extended NewValue) const;
  void FormatText();

  void UpClick(TObject* Sender) override;
  void DownClick(TObject* Sender) override;
  bool IsValidChar(char& Key) override;
  // The text-editing flag: set only while an edited text is converted.
  bool TextEditing() const { return textEditing_; }

 protected:
  // The user's edit reaches the value.
  void Change() override;

 private:
  TacDecLimits Limits() const;
  void TextChanged();
  void WriteText(const std::string& S);

  Extended value_ = 0;
  Extended minValue_ = 0;
  Extended maxValue_ = 0;
  Extended increment_ = 1;
  Integer decimalPlaces_ = 2;
  bool useSystemDecSeparator_ = true;
  bool valueWriting_ = false;
  bool textEditing_ = false;
};

// The time picker: a fixed text hh:nn:ss (or hh:nn) overtyped digit by
// digit; the buttons, arrow keys and wheel step the field under the caret.
class TsTimePicker : public TsBaseSpinEdit {
  MX_CLASS(TsTimePicker, TsBaseSpinEdit)
 public:
  explicit TsTimePicker(TComponent* AOwner);
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  TDateTime GetValue();
  void SetValue(TDateTime Value);
  TDateTime Value() { return GetValue(); }
  TDateTime Date() { return GetValue(); }
  void SetDate(TDateTime Value) { SetValue(Value); }
  TDateTime Time() { return GetValue(); }
  void SetTime(TDateTime Value) { SetValue(Value); }
  bool ShowSeconds() const { return model_.ShowSeconds; }
  void SetShowSeconds(bool Value);
  bool Use12Hour() const { return use12Hour_; }
  void SetUse12Hour(bool Value);
  bool DoBeep() const { return doBeep_; }
  void SetDoBeep(bool Value) { doBeep_ = Value; }

  Integer TextLength() const { return model_.TextLength(); }
  std::string EmptyText() const { return model_.EmptyText(); }
  uint16_t Sec() const { return model_.Sec(); }
  TacTimePortion Portion();
  bool DecodeValue();
  void SetHour(Integer H) { model_.SetHour(H); }
  void SetMin(Integer M) { model_.SetMin(M); }
  void SetSec(Integer S) { model_.SetSec(S); }
  void SetPos(Integer P, bool Highlight = true);
  void HighlightPos(Integer P);
  void IncPos();
  void ReplaceAtPos(Integer P, char C);
  // The 1-based digit being edited.
  Integer Caret() const { return model_.Caret; }

  bool IsValidChar(char& Key) override;
  void UpClick(TObject* Sender) override;
  void DownClick(TObject* Sender) override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Change() override;

 private:
  // The model takes the window's text and selection, and gives them back.
  void Pull();
  void Push();
  void Step(bool Up);

  TacTimeModel model_;
  bool use12Hour_ = false;
  bool doBeep_ = false;
  // A time read from a form, written into the text by Loaded.
  std::optional<TDateTime> loadedValue_;
};

// The published properties.
void Initialization();
void Finalization();

}  // namespace Sspinedit

using Sspinedit::TsBaseSpinEdit;
using Sspinedit::TsDecimalSpinEdit;
using Sspinedit::TsSpinButton;
using Sspinedit::TsSpinEdit;
using Sspinedit::TsTimePicker;
