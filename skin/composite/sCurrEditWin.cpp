#include "skin/composite/sCurrEditWin.h"

#include <algorithm>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"

namespace Scurredit {
std::function<void()> BeepSound;
}  // namespace Scurredit

TsCustomNumEdit::TsCustomNumEdit(TComponent* AOwner) : TsCustomComboEdit(AOwner) {
  displayFormat_ = DefFormat();
  SetMaxLength(0);
  TsCustomComboEdit::SetText("");
  TsCustomComboEdit::SetAlignment(taLeftJustify);
  DataChanged();
  SetPopupWidth(Scurredit::CalcPopupWidth);
  SetPopupHeight(Scurredit::CalcPopupHeight);
}

TsCustomNumEdit::~TsCustomNumEdit() {
  if (popupWindow_) {
    TWinControl* p = popupWindow_;
    popupWindow_ = nullptr;
    System::Free(p);
  }
}

AnsiString TsCustomNumEdit::DefFormat() const {
  return Scurredit::DefaultDisplayFormat;
}

bool TsCustomNumEdit::IsFormatStored() const {
  return displayFormat_ != DefFormat();
}

void TsCustomNumEdit::Beep() {
  if (Scurredit::BeepSound)
    Scurredit::BeepSound();
  else
    MessageBeep(0);
}

// Value and text -----------------------------------------------------------
Extended TsCustomNumEdit::CheckValue(Extended NewValue, bool) {
  return Scurredit::CheckValue(NewValue, minValue_, maxValue_);
}

AnsiString TsCustomNumEdit::TextToValText(const AnsiString& S) const {
  return Scurredit::TextToValText(S);
}

AnsiString TsCustomNumEdit::GetText() const {
  return Scurredit::CleanText(TsCustomComboEdit::GetText());
}

void TsCustomNumEdit::UpdateData() {
  // With a mask the text holds the mask's words and blanks beside the
  // number; one the mask lets the user leave unfinished keeps the value
  // (a mask-edit user cannot type away a number that does not read).
  const bool masked = !EditMask().empty();
  Extended v = 0;
  if (!Scurredit::ReadValue(masked ? Scurredit::MaskedNumber(GetText()) : GetText(), minValue_, maxValue_,
                            v)) {
    if (masked) return;
    throw EConvertError("'" + GetText() + "' is not a valid floating point value");
  }
  value_ = v;
}

Extended TsCustomNumEdit::GetValue() {
  if (!ComponentState().Contains(csDesigning)) {
    try {
      UpdateData();
    } catch (const Exception&) {
      value_ = minValue_;
    }
  }
  return value_;
}

Integer TsCustomNumEdit::GetAsInteger() {
  return Integer(Sysutils::Trunc(GetValue()));
}

void TsCustomNumEdit::SetValue(Extended Value) {
  value_ = CheckValue(Value, false);
  const AnsiString shown = TsCustomComboEdit::GetText();
  DataChanged();
  // A new text has invalidated the client already (CM_TEXTCHANGED).
  if (TsCustomComboEdit::GetText() != shown)
    SkinData()->BackgroundStale = true;
  else
    InvalidateValue();
}

// A new value changes the client only. Skinned, every paint of the client
// copies the frame from the same cache again (the whole window from it, or
// the native client and then the frame), and the frame of a plain edit does
// not depend on its text: the frame is not invalidated, which spares each
// value its own frame message.
void TsCustomNumEdit::InvalidateValue() {
  if (ComponentState().Contains(csDestroying) || ComponentState().Contains(csLoading)) return;
  SkinData()->BackgroundStale = true;
  if (!Svclutils::ControlIsReady(this) || !HandleAllocated()) return;
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TsCustomNumEdit::SetText(const AnsiString& S) {
  if (ComponentState().Contains(csLoading)) return;
  value_ = CheckValue(Sysutils::StrToFloat(TextToValText(S)), false);
  DataChanged();
  SkinData()->Invalidate();
}

void TsCustomNumEdit::Clear() {
  SetText("");
}

void TsCustomNumEdit::Reset() {
  DataChanged();
  SelectAll();
}

void TsCustomNumEdit::DataChanged() {
  if (!EditMask().empty()) return;
  TsCustomComboEdit::SetText(Scurredit::ValueText(value_, Integer(decimalPlaces_)));
}

AnsiString TsCustomNumEdit::FormatDisplayText(Extended Value) const {
  if (displayFormat_.empty()) return Sysutils::FloatToStr(Value);
  return Scurredit::DisplayText(Sysutils::FloatToStr(Value), displayFormat_);
}

AnsiString TsCustomNumEdit::GetDisplayText() const {
  if (focused_) return TsCustomComboEdit::GetText();
  Extended x = 0;
  if (!Sysutils::TextToFloat(TextToValText(GetText()), x)) return TsCustomComboEdit::GetText();
  return FormatDisplayText(x);
}

void TsCustomNumEdit::CheckRange() {
  if (ComponentState().Contains(csDesigning) || !checkOnExit_) return;
  if (!EditMask().empty()) return;  // UpdateData reads the number inside the mask
  CheckValue(Sysutils::StrToFloat(TextToValText(EditText())), true);
}

// Properties ---------------------------------------------------------------
void TsCustomNumEdit::SetDisplayFormat(const AnsiString& Value) {
  if (displayFormat_ == Value) return;
  displayFormat_ = Value;
  SkinData()->Invalidate();
  DataChanged();
}

void TsCustomNumEdit::SetDecimalPlaces(Cardinal Value) {
  if (decimalPlaces_ == Value) return;
  decimalPlaces_ = Value;
  DataChanged();
  SkinData()->Invalidate();
}

void TsCustomNumEdit::SetAlignment(TAlignment Value) {
  if (numAlignment_ == Value) return;
  numAlignment_ = Value;
  SkinData()->Invalidate();
}

void TsCustomNumEdit::SetMinValue(Extended Value) {
  if (minValue_ == Value) return;
  minValue_ = Value;
  SetValue(value_);
}

void TsCustomNumEdit::SetMaxValue(Extended Value) {
  if (maxValue_ == Value) return;
  maxValue_ = Value;
  SetValue(value_);
}

void TsCustomNumEdit::SetBeepOnError(bool Value) {
  beepOnError_ = Value;
}

// Keys, focus, paste -------------------------------------------------------
bool TsCustomNumEdit::IsValidChar(char Key) {
  return Scurredit::IsValidChar(Key, TsCustomComboEdit::GetText(), SelStart(), SelLength(), minValue_,
                                maxValue_, Integer(decimalPlaces_));
}

void TsCustomNumEdit::KeyPress(char& Key) {
  TsCalcForm* calc = CalcForm();
  if (calc && calc->HandleAllocated() && IsWindowVisible(calc->Handle())) {
    calc->FormKeyPress(calc, Key);
    Key = 0;
    return;
  }
  Key = Scurredit::DecimalKey(Key);
  TsCustomComboEdit::KeyPress(Key);
  if (Key == 0) return;
  switch (Scurredit::ClassifyKey(Key, Key == 8 || IsValidChar(Key))) {
    case Scurredit::TacNumKey::Pass:
      break;
    case Scurredit::TacNumKey::Calculator: {
      EditButtonClick(this);
      TsCalcForm* c = CalcForm();
      if (c && c->HandleAllocated() && IsWindowVisible(c->Handle())) c->FormKeyPress(c, Key);
      Key = 0;
      break;
    }
    case Scurredit::TacNumKey::Reset:
      Reset();
      Key = 0;
      break;
    case Scurredit::TacNumKey::Refuse:
      if (beepOnError_) Beep();
      Key = 0;
      break;
  }
}

void TsCustomNumEdit::Change() {
  if (!formatting_) TsCustomComboEdit::Change();
}

void TsCustomNumEdit::SetFocused(bool Value) {
  if (focused_ == Value) return;
  focused_ = Value;
  if (!focused_ || !AutoSelect()) SkinData()->Invalidate();
  formatting_ = true;
  try {
    DataChanged();
  } catch (...) {
    formatting_ = false;
    throw;
  }
  formatting_ = false;
}

void TsCustomNumEdit::CMEnter(TMessage& Message) {
  SetFocused(true);
  MX_INHERITED(Message);
}

void TsCustomNumEdit::CMExit(TMessage& Message) {
  try {
    CheckRange();
    UpdateData();
  } catch (...) {
    SelectAll();
    if (CanFocus()) SetFocus();
    throw;
  }
  SetFocused(false);
  SetCursor(0);
  DoExit();
  (void)Message;
}

void TsCustomNumEdit::WMPaste(TMessage& Message) {
  const AnsiString old = TsCustomComboEdit::GetText();
  try {
    MX_INHERITED(Message);
    UpdateData();
  } catch (...) {
    TsCustomComboEdit::SetText(old);
    SelectAll();
    if (CanFocus()) SetFocus();
    if (beepOnError_) Beep();
  }
}

// The calculator -----------------------------------------------------------
void TsCustomNumEdit::PopupWindowShow() {
  // Fading stays forbidden only while the calculator is being placed.
  struct FadingGuard {
    FadingGuard() { Sconst::FadingForbidden = true; }
    ~FadingGuard() { Sconst::FadingForbidden = false; }
  } guard;
  TsCalcForm* calc = CalcForm();
  if (!calc) {
    calc = Forms::Create<TsCalcForm>(this);
    popupWindow_ = calc;
  }
  calc->SetPosition(poDefault);
  calc->sDragBar1->SetVisible(false);
  calc->SetPrecision(16);
  calc->SetEditor(this);
  const TBorderStyle bs = SkinData()->Skinned() ? bsNone : bsSingle;
  calc->FMainPanel->SetBorderStyle(bs);
  calc->FDisplayPanel->SetBorderStyle(bs);
  // The display keeps its padding inside its client: a border width lies
  // outside the client the skin paints (the frame cut off at the right and
  // bottom) and, unskinned, is taken twice, leaving the number a client
  // lower than its font. Skinned, the padding is a space the skin does not
  // draw; the system's sunken edge is padding enough.
  TsPanel* display = calc->FDisplayPanel;
  display->SetBorderWidth(0);
  display->SetBevelWidth(SkinData()->Skinned() ? Scurredit::CalcDisplayPadding : 1);
  display->SetBevelOuter(SkinData()->Skinned() ? bvSpace : bvNone);
  calc->SetText(GetText());
  calc->OnClose = System::MethodOf<&TsCustomNumEdit::CalcWindowClose>(this);
  // The keys are placed in the pad's client, which lies inside the pad's
  // border: the pad grows until its client holds every key with the margin
  // the keys keep on the left, and the popup grows with it.
  calc->SetBounds(calc->Left(), calc->Top(), Scurredit::CalcPopupWidth, Scurredit::CalcPopupHeight);
  TsPanel* pad = calc->FCalculatorPanel;
  Integer left = pad->ClientWidth(), right = 0, bottom = 0;
  for (Integer i = 0; i < pad->ControlCount(); ++i) {
    TControl* c = pad->Controls(i);
    if (!c->Visible() || c->Align() != alNone) continue;
    left = std::min(left, c->Left());
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  const Integer growW = std::max<Integer>(0, right + left - pad->ClientWidth());
  const Integer padH = std::max(pad->Height(), pad->Height() - pad->ClientHeight() + bottom + left);
  // Aligned to the bottom, the pad has the main panel's client above its
  // top less the inset it keeps on every side (its left).
  const Integer room = pad->Top() + pad->Height() - pad->Left();
  const Integer growH = std::max<Integer>(0, padH - room);
  pad->SetHeight(padH);
  SetPopupWidth(Scurredit::CalcPopupWidth + growW);
  SetPopupHeight(Scurredit::CalcPopupHeight + growH);
  TsCustomComboEdit::PopupWindowShow();
}

void TsCustomNumEdit::CalcWindowClose(TObject*, TCloseAction&) {}

void TsCustomNumEdit::CalcTransfer(Extended Value) {
  SetValue(Value);
  if (CanFocus()) SetFocus();
  if (AutoSelect()) SelectAll();
  if (OnChange) OnChange(this);
}

void TsCustomNumEdit::CalcFocus() {
  if (CanFocus()) SetFocus();
}

bool TsCustomNumEdit::CalcIsPopup(TCustomForm* Form) {
  return Form && popupWindow_ == Form;
}

TsSkinManager* TsCustomNumEdit::CalcSkinManager() {
  return SkinData()->GetSkinManager();
}

// Painting and skin commands -------------------------------------------------
void TsCustomNumEdit::PaintText() {
  TsCommonData* d = SkinData();
  if (!d->CacheBitmap) return;
  TCanvas* c = d->CacheBitmap->Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  const Integer b = BorderWidth();
  TRect r{b, b, Width() - b - (ShowButton() && Button() ? Button()->Width() : 0), Height() - b};
  AnsiString shown;
  Cardinal flags = Svclutils::GetStringFlags(this, focused_ ? taLeftJustify : numAlignment_);
  if (PasswordChar() == 0) {
    shown = GetDisplayText();
    flags |= DT_NOPREFIX;
  } else {
    shown = AnsiString(TsCustomComboEdit::GetText().size(), PasswordChar());
    flags |= DT_NOPREFIX | DT_SINGLELINE | DT_WORDBREAK;
  }
  if (shown.empty()) return;
  Sgraphutils::acWriteTextEx(c, shown.c_str(), true, r, flags, d, ControlActiveNow(), d->GetSkinManager());
}

void TsCustomNumEdit::WndProc(TMessage& Message) {
  TsCustomComboEdit::WndProc(Message);
}

bool TsCustomNumEdit::CtlMessage(TMessage& Message) {
  if (Message.Msg == CM_MOUSEENTER && !ComponentState().Contains(csDesigning) && SkinData()->Skinned()) {
    TsCommonData* d = SkinData();
    d->MouseOver = true;
    if (Sskinmanager::DefaultManager) Sskinmanager::DefaultManager->SetActiveControl(Handle());
    Scommondata::ShowGlowingIfNeeded(d);
    d->BackgroundStale = true;
    SendMessageA(Handle(), WM_NCPAINT, 0, 0);
    return true;
  }
  return TsCustomComboEdit::CtlMessage(Message);
}

void TsCustomNumEdit::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  TsCustomComboEdit::CtlSkinCommand(Step, Message);
  // The calculator's controls follow the edit's manager.
  if ((Step == Acctlprotocol::TacCmdStep::NewSkin || Step == Acctlprotocol::TacCmdStep::Refresh) &&
      popupWindow_)
    Svclutils::AlphaBroadCast(popupWindow_, Message);
}

TsCalcEdit::TsCalcEdit(TComponent* AOwner) : TsCustomNumEdit(AOwner) {
  defBmpID_ = Scurredit::CalcGlyphIndex;
}

// Start-up ------------------------------------------------------------------
namespace Scurredit {

template <class E>
Typinfo::TClassBuilder<E> RegisterNumEdit() {
  return Typinfo::Register<E>()
      .Prop("Alignment", &E::Alignment, &E::SetAlignment)
      .Default(taRightJustify)
      .Prop("BeepOnError", &E::BeepOnError, &E::SetBeepOnError)
      .Default(1)
      .Prop("CheckOnExit", &E::CheckOnExit, &E::SetCheckOnExit)
      .Default(0)
      .Prop("DecimalPlaces", &E::DecimalPlaces, &E::SetDecimalPlaces)
      .Default(DefaultDecimalPlaces)
      .Prop("DisplayFormat", &E::GetDisplayFormat, &E::SetDisplayFormat)
      .Stored([](E* e) { return e->IsFormatStored(); })
      .DefaultOf([](E* e) { return e->DefFormat(); })
      .Prop("MaxValue", &E::MaxValue, &E::SetMaxValue)
      .Prop("MinValue", &E::MinValue, &E::SetMinValue)
      .Prop("Text", &E::GetText, &E::SetText)
      .Stored(false)
      .Prop("Value", &E::GetValue, &E::SetValue);
}

void Initialization() {
  BeepSound = [] { MessageBeep(0); };
  RegisterNumEdit<TsCustomNumEdit>();
  RegisterNumEdit<TsCalcEdit>()
      .Prop("PopupAlign", &TsCalcEdit::PopupAlign, &TsCalcEdit::SetPopupAlign)
      .Default(pwaRight);
}

void Finalization() {
  BeepSound = nullptr;
}

}  // namespace Scurredit
