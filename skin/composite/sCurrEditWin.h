// The numeric edits: an edit with a button that holds an Extended value,
// takes only characters that keep its text a number, keeps the value in an
// optional range, shows it through a display format while unfocused and
// drops down the calculator (TsCalcForm). TsCalcEdit shows the calculator
// glyph; TsCurrencyEdit (sCurrencyEditWin) has no usable button.
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>

#include "skin/composite/sCalcUnitWin.h"
#include "skin/composite/sCurrEdit.h"
#include "skin/composite/sCustomComboEditWin.h"

class TsCustomNumEdit : public TsCustomComboEdit, public IacCalcEditor {
  MX_CLASS(TsCustomNumEdit, TsCustomComboEdit)
 public:
  explicit TsCustomNumEdit(TComponent* AOwner);
  ~TsCustomNumEdit() override;
  void WndProc(TMessage& Message) override;

  virtual void Clear();
  virtual void Reset();
  void PaintText() override;
  void PopupWindowShow() override;
  virtual void DataChanged();
  virtual AnsiString DefFormat() const;
  virtual bool IsValidChar(char Key);
  virtual AnsiString GetDisplayText() const;

  bool IsFormatStored() const;
  Extended GetValue();
  Integer GetAsInteger();
  void SetValue(Extended Value);
  AnsiString GetText() const override;
  void SetText(const AnsiString& S);
  AnsiString GetDisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const AnsiString& Value);
  Cardinal DecimalPlaces() const { return decimalPlaces_; }
  void SetDecimalPlaces(Cardinal Value);
  TAlignment Alignment() const { return numAlignment_; }
  void SetAlignment(TAlignment Value);
  Extended MinValue() const { return minValue_; }
  void SetMinValue(Extended Value);
  Extended MaxValue() const { return maxValue_; }
  void SetMaxValue(Extended Value);
  bool BeepOnError() const { return beepOnError_; }
  void SetBeepOnError(bool Value);
  bool CheckOnExit() const { return checkOnExit_; }
  void SetCheckOnExit(bool Value) { checkOnExit_ = Value; }
  bool Focused() const { return focused_; }
  // The calculator's OnClose: nothing, so that closing hides it.
  void CalcWindowClose(TObject* Sender, TCloseAction& Action);
  TsCalcForm* CalcForm() const { return dynamic_cast<TsCalcForm*>(popupWindow_); }

  // IacCalcEditor
  void CalcTransfer(Extended Value) override;
  Extended CalcValue() override { return GetValue(); }
  void CalcFocus() override;
  bool CalcIsPopup(TCustomForm* Form) override;
  TsSkinManager* CalcSkinManager() override;

 protected:
  void KeyPress(char& Key) override;
  void Change() override;
  void WMPaste(TMessage& Message);
  void CMEnter(TMessage& Message);
  void CMExit(TMessage& Message);
  MX_MESSAGE_MAP(MX_MSG(WM_PASTE, WMPaste), MX_MSG(CM_ENTER, CMEnter), MX_MSG(CM_EXIT, CMExit))

  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

  void CheckRange();
  Extended CheckValue(Extended NewValue, bool RaiseOnError);
  AnsiString FormatDisplayText(Extended Value) const;
  void SetFocused(bool Value);
  AnsiString TextToValText(const AnsiString& S) const;
  // Raises the conversion error when the text is not a number.
  void UpdateData();
  // The cache stale and the client to paint again, not the frame.
  void InvalidateValue();

 private:
  void Beep();

  TAlignment numAlignment_ = taRightJustify;
  bool focused_ = false;
  Extended value_ = 0;
  Extended minValue_ = 0;
  Extended maxValue_ = 0;
  Cardinal decimalPlaces_ = Scurredit::DefaultDecimalPlaces;
  bool beepOnError_ = true;
  bool checkOnExit_ = false;
  bool formatting_ = false;
  AnsiString displayFormat_;
};

class TsCalcEdit : public TsCustomNumEdit {
  MX_CLASS(TsCalcEdit, TsCustomNumEdit)
 public:
  explicit TsCalcEdit(TComponent* AOwner);
};

namespace Scurredit {
// The calculator glyph of the standard glyph list.
inline constexpr Integer CalcGlyphIndex = 4;
// A refused key's beep (MessageBeep 0); tests count instead.
extern std::function<void()> BeepSound;
void Initialization();
void Finalization();
}  // namespace Scurredit
