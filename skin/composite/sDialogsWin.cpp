/*
 * Shows the message boxes and ties the skinned dialog components into the rest of the program. The
 * sMessageDlg and sShowMessage functions end in sMessageDlgPosHelp, which fills one MSGBOXPARAMSA,
 * disables the task's windows and hands the box to ShowBox. Initialization sets ShowBox, registers
 * the published properties, supplies the colour picker and takes over the engine's message sink;
 * Finalization gives the sink back, empties ShowBox and withdraws the picker.
 * TsColorDialog::Execute shares its form with other code through a global that is set for the
 * length of one call.
 */
#include "skin/composite/sDialogsWin.h"

#include "classlib/rtl/TypInfo.h"
#include "skin/composite/sColorDialogWin.h"
#include "skin/controls/acColorPickerWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/hooks/acDialsWin.h"

namespace Sdialogs {

// Empty before Initialization and after Finalization; sMessageDlgPosHelp then turns to DefaultBox,
// so a box can still be shown outside that span.
TacShowBox ShowBox;

namespace {
// The sink in place before ours, put back at shut-down.
Acntutils::TacMessageSink previousSink;
}  // namespace

namespace {

// The set's own bits serve as the style bits unchanged: {mbYes, mbNo} gives 1 + 2 = 3.
uint16_t ButtonBits(TMsgDlgButtons b) {
  return uint16_t(b.Bits());
}

// The box's Help button and F1.
thread_local Integer g_helpContext = 0;

// The topic comes from g_helpContext and not from the structure passed in, so it holds only while
// sMessageDlgPosHelp has a box up on this thread. A context of 0 drops the request.
void CALLBACK HelpCallback(LPHELPINFO) {
  if (g_helpContext != 0 && Forms::Application) Forms::Application->HelpCommand(HELP_CONTEXT, g_helpContext);
}

// The sink gets just text, caption and style; owner, help context and callback count only for the
// system's box.
int DefaultBox(MSGBOXPARAMSA& p) {
  if (Forms::MessageSinkInstalled())
    return Forms::ShowMessageBox(p.lpszText ? p.lpszText : "", p.lpszCaption ? p.lpszCaption : "", p.dwStyle);
  return MessageBoxIndirectA(&p);
}

// The place handed to the creation hook goes back to the system's on every
// path out.
struct PlaceGuard {
  PlaceGuard(Integer x, Integer y) {
    Acdials::DlgLeft = x;
    Acdials::DlgTop = y;
  }
  ~PlaceGuard() {
    Acdials::DlgLeft = -1;
    Acdials::DlgTop = -1;
  }
};

}  // namespace

// The other message functions here all lead to this one. The result is whatever ShowBox or
// DefaultBox returned, and the last parameter, the help file, is not used.
Integer sMessageDlgPosHelp(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                           TMsgDlgButtons Buttons, Integer HelpCtx, Integer X, Integer Y, const AnsiString&) {
  // Kept in a local because p.lpszCaption points into it until the box has closed.
  const std::string caption = BoxCaption(Caption, int(DlgType));
  PlaceGuard place(X, Y);
  MSGBOXPARAMSA p{};
  p.cbSize = sizeof p;
  p.hwndOwner = Forms::Application ? Forms::Application->Handle() : nullptr;
  p.lpszText = Msg.c_str();
  p.lpszCaption = caption.c_str();
  p.dwStyle = BoxStyle(int(DlgType), ButtonBits(Buttons));
  p.dwContextHelpId = DWORD_PTR(HelpCtx);
  p.lpfnMsgBoxCallback = HelpCallback;
  // A box can be opened while another is up on the same thread, so the outer box's context is kept
  // and put back afterwards.
  const Integer savedHelp = g_helpContext;
  g_helpContext = HelpCtx;
  // Has to be read before the windows are disabled and the box takes the activation.
  const HWND active = GetActiveWindow();
  // The system's box disables no more than its owner; this makes it modal to the task's other
  // windows too. The list goes back to EnableTaskWindows on both ways out.
  const std::vector<HWND> disabled = Forms::DisableTaskWindows(nullptr);
  int result = 0;
  try {
    result = ShowBox ? ShowBox(p) : DefaultBox(p);
  } catch (...) {
    // PlaceGuard cleans up by itself, but the windows and the help context have no guard: without
    // this an exception from ShowBox would leave the program disabled.
    Forms::EnableTaskWindows(disabled);
    g_helpContext = savedHelp;
    throw;
  }
  Forms::EnableTaskWindows(disabled);
  g_helpContext = savedHelp;
  // The window may have been destroyed while the box was up.
  if (active && IsWindow(active)) {
    // Setting the focus to a window that has it already sends no messages; dropping it first makes
    // the next call a real change.
    SetFocus(nullptr);
    SetFocus(active);
  }
  return result;
}

// The empty caption lets BoxCaption take the type's, so mtError is titled "Error".
Integer sMessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx) {
  return sMessageDlgPosHelp("", Msg, DlgType, Buttons, HelpCtx, -1, -1, "");
}

Integer sMessageDlg(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                    TMsgDlgButtons Buttons, Integer HelpCtx) {
  return sMessageDlgPosHelp(Caption, Msg, DlgType, Buttons, HelpCtx, -1, -1, "");
}

Integer sMessageDlgPos(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx,
                       Integer X, Integer Y) {
  return sMessageDlgPosHelp("", Msg, DlgType, Buttons, HelpCtx, X, Y, "");
}

Integer sMessageDlgPos(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                       TMsgDlgButtons Buttons, Integer HelpCtx, Integer X, Integer Y) {
  return sMessageDlgPosHelp(Caption, Msg, DlgType, Buttons, HelpCtx, X, Y, "");
}

void sShowMessagePos(const AnsiString& Msg, Integer X, Integer Y) {
  sMessageDlgPos(Msg, mtCustom, TMsgDlgButtons{mbOK}, 0, X, Y);
}

void sShowMessagePos(const AnsiString& Caption, const AnsiString& Msg, Integer X, Integer Y) {
  sMessageDlgPos(Caption, Msg, mtCustom, TMsgDlgButtons{mbOK}, 0, X, Y);
}

void sShowMessage(const AnsiString& Msg) {
  sShowMessagePos(Msg, -1, -1);
}

void sShowMessage(const AnsiString& Caption, const AnsiString& Msg) {
  sShowMessagePos(Caption, Msg, -1, -1);
}

bool sInputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value) {
  return Dialogs::InputQuery(ACaption, APrompt, Value);
}

// The answer of sInputQuery is not looked at, so the caller cannot tell a cancelled prompt from a
// default accepted as it stood.
AnsiString sInputBox(const AnsiString& ACaption, const AnsiString& APrompt, const AnsiString& ADefault) {
  AnsiString result = ADefault;
  sInputQuery(ACaption, APrompt, result);
  return result;
}

TForm* sCreateMessageDialog(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                            TMsgDlgButtons Buttons) {
  TForm* f = Dialogs::CreateMessageDialog(Msg, DlgType, Buttons);
  // Never a box without a title: the given caption, else the type's, else
  // the application's.
  std::string caption = BoxCaption(Caption, int(DlgType));
  if (caption.empty() && Forms::Application) caption = Forms::Application->Title();
  if (!caption.empty()) f->SetCaption(caption);
  return f;
}

namespace {

// The colour boxes' dialog: the skinned colour dialog.
class TacSkinnedPicker : public IacColorPicker {
 public:
  // Created without an owner, so the destructor has to free it.
  TacSkinnedPicker() : dialog_(System::Create<TsColorDialog>(nullptr)) {}
  ~TacSkinnedPicker() override { System::Free(dialog_); }
  TColor PickerColor() override { return dialog_->Color(); }
  void SetPickerColor(TColor Value) override { dialog_->SetColor(Value); }
  bool PickerExecute() override { return dialog_->Execute(); }
  // An entry of the form name=value gives the part after the first equals sign, so "ColorA=FFFFFF"
  // gives "FFFFFF"; an entry without one is passed on whole.
  std::vector<std::string> PickerCustomColors() override {
    std::vector<std::string> v;
    TStrings* s = dialog_->CustomColors();
    for (Integer i = 0; i < s->Count(); ++i) {
      std::string t = s->Strings(i);
      const size_t eq = t.find('=');
      v.push_back(eq == std::string::npos ? t : t.substr(eq + 1));
    }
    return v;
  }

 private:
  TsColorDialog* dialog_;
};

// A named function, so that Finalization can tell whether the registered maker is still this one.
IacColorPicker* MakeSkinnedPicker() {
  return new TacSkinnedPicker();
}

}  // namespace

void Initialization() {
  ShowBox = DefaultBox;
  Typinfo::RegisterEnum<TsZipShowing>("TsZipShowing", {"zsAsFolder", "zsAsFile"});
  Typinfo::Register<TsOpenDialog>()
      .Prop("ZipShowing", &TsOpenDialog::ZipShowing, &TsOpenDialog::SetZipShowing)
      .Default(zsAsFolder);
  Typinfo::Register<TsSaveDialog>();
  // The default filter depends on the registered picture formats, so both the stored test and the
  // default are worked out when asked.
  Typinfo::Register<TsOpenPictureDialog>()
      .Prop("Filter", &TsOpenPictureDialog::Filter, &TsOpenPictureDialog::SetFilter)
      .Stored([](TsOpenPictureDialog* d) { return d->IsFilterStored(); })
      .DefaultOf([](TsOpenPictureDialog*) -> AnsiString {
        return Graphics::GraphicFilter(TGraphic::StaticClass());
      });
  Typinfo::Register<TsSavePictureDialog>()
      .Prop("Filter", &TsSavePictureDialog::Filter, &TsSavePictureDialog::SetFilter)
      .Stored([](TsSavePictureDialog* d) { return d->IsFilterStored(); })
      .DefaultOf([](TsSavePictureDialog*) -> AnsiString {
        return Graphics::GraphicFilter(TGraphic::StaticClass());
      });
  // The default of Options is the set {cdFullOpen} as bits. It has to agree with what the
  // constructor sets, or an unstored property would load with another value.
  Typinfo::Register<TsColorDialog>()
      .Prop("MainColors", &TsColorDialog::MainColors, &TsColorDialog::SetMainColors)
      .Prop("StandardDlg", &TsColorDialog::StandardDlg, &TsColorDialog::SetStandardDlg)
      .Default(0)
      .Prop("Options", &TsColorDialog::Options, &TsColorDialog::SetOptions)
      .Default(Int64(1) << cdFullOpen);
  Accolorpicker::RegisterMaker(MakeSkinnedPicker);
  previousSink = Acntutils::MessageSink();
  // The engine's own boxes (confirmations, warnings, errors) come here.
  Acntutils::SetMessageSink([](const std::string& text, Acntutils::TacMsgKind kind, int buttons) -> Integer {
    // A value of 1 asks for Yes and No, every other value gives a lone OK. The kind is cast by
    // ordinal, so its order must match TMsgDlgType.
    const TMsgDlgButtons set = buttons == 1 ? TMsgDlgButtons{mbYes, mbNo} : TMsgDlgButtons{mbOK};
    return sMessageDlg(text, TMsgDlgType(kind), set, 0);
  });
}

void Finalization() {
  Acntutils::SetMessageSink(std::move(previousSink));
  // A moved-from sink may hold anything, hence the explicit clearing.
  previousSink = nullptr;
  ShowBox = nullptr;
  // A maker that someone else has registered since stays in place.
  if (Accolorpicker::RegisteredMaker() == MakeSkinnedPicker) Accolorpicker::RegisterMaker(nullptr);
}

}  // namespace Sdialogs

// Dialog components ------------------------------------------------------------
TsOpenDialog::TsOpenDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  zipShowing_ = zsAsFolder;
}

TsOpenPictureDialog::TsOpenPictureDialog(TComponent* AOwner) : TOpenPictureDialog(AOwner) {
  SetFilter(Graphics::GraphicFilter(TGraphic::StaticClass()));
}

// The text compared with is built anew at each call, so it follows the formats registered at that
// moment.
bool TsOpenPictureDialog::IsFilterStored() const {
  return Filter() != Graphics::GraphicFilter(TGraphic::StaticClass());
}

void TsOpenPictureDialog::DoSelectionChange() {
  if (ComponentState().Contains(csDestroying)) return;
  TOpenPictureDialog::DoSelectionChange();
}

void TsOpenPictureDialog::DoShow() {
  TOpenPictureDialog::DoShow();
}

TsSavePictureDialog::TsSavePictureDialog(TComponent* AOwner) : TSavePictureDialog(AOwner) {
  SetFilter(Graphics::GraphicFilter(TGraphic::StaticClass()));
}

bool TsSavePictureDialog::IsFilterStored() const {
  return Filter() != Graphics::GraphicFilter(TGraphic::StaticClass());
}

TsColorDialog::TsColorDialog(TComponent* AOwner) : TColorDialog(AOwner), mainColors_(new TStringList()) {
  SetOptions(TColorDialogOptions{cdFullOpen});
}

TsColorDialog::~TsColorDialog() {
  // Freed while its form is up: the form reads it no more.
  if (TsColorDialogForm* f = Scolordialog::sColorDialogForm; f && f->Owner_ == this) f->Owner_ = nullptr;
  delete mainColors_;
}

// Copies the strings; Value stays the caller's.
void TsColorDialog::SetMainColors(TStrings* Value) {
  mainColors_->Assign(Value);
}

void TsColorDialog::DoShow() {
  TColorDialog::DoShow();
}

void TsColorDialog::DoClose() {
  TColorDialog::DoClose();
}

bool TsColorDialog::Execute() {
  if (standardDlg_ || !Sskinmanager::DefaultManager) return TColorDialog::Execute();
  using Scolordialog::sColorDialogForm;
  // The global never outlives the form, whatever way Execute ends.
  struct FormGuard {
    TsColorDialogForm* form = nullptr;
    ~FormGuard() {
      // Cleared before the form is freed, so code that runs during its destruction finds no form
      // through the global.
      sColorDialogForm = nullptr;
      System::Free(form);
    }
  } guard;
  guard.form = Forms::Create<TsColorDialogForm>(Forms::Application);
  TsColorDialogForm* f = guard.form;
  sColorDialogForm = f;
  f->InitLngCaptions();
  // Lets the destructor recognise the form as its own and cut the link.
  f->Owner_ = this;
  if (CustomColors()->Count() > 0) {
    f->AddPal->SetColors(CustomColors());
    f->AddPal->GenerateColors();
  }
  if (mainColors_->Count() > 0) {
    f->MainPal->SetColors(mainColors_);
    f->MainPal->GenerateColors();
  }
  f->SetModalResult(mrCancel);
  f->SetBorderStyle(bsSingle);
  // The button is on while the form starts compact; with cdFullOpen the full width is taken at
  // once and the button is off.
  f->sBitBtn4->SetEnabled(!Options().Contains(cdFullOpen));
  f->SetWidth(f->sBitBtn4->Enabled() ? Scolordialog::CompactWidth : Scolordialog::FullWidthAsked);
  // Comes after the width is chosen, which reads the button's state: the form stays compact and
  // cannot be widened by the button.
  if (Options().Contains(cdPreventFullOpen)) f->sBitBtn4->SetEnabled(false);
  f->sBitBtn5->SetVisible(Options().Contains(cdShowHelp));
  f->sSkinProvider1->PrepareForm();
  f->SelectedPanel->Brush()->SetColor(Color());
  // The program may free this component while the form is up.
  const System::TWeakObject self(this);
  const bool ok = f->ShowModal() == mrOk;
  // No member may be touched once the component is gone. The guard holds its own pointer and still
  // frees the form.
  if (!self.Get()) return false;
  // The custom colours are kept after a cancel as well; the chosen colour is taken over only on
  // OK.
  CustomColors()->Assign(f->AddPal->Colors());
  DoClose();
  if (ok) SetColor(f->SelectedPanel->Brush()->Color());
  return ok;
}
