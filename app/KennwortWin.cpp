// The password dialog's form (Windows only).
#include "classlib/rtl/Win32.h"

#include "app/Colors.h"
#include "app/Formbind.h"
#include "app/Kennwort.h"
#include "appcore/Globals.h"
#include "appcore/Translator.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"

namespace {
const char* const kValueName = "MailKenwort";

// Clipboard text (CF_TEXT), empty when there is none.
std::string ClipboardText(HWND owner) {
  std::string text;
  if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(owner)) return text;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    const SIZE_T size = GlobalSize(h);
    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
      for (SIZE_T i = 0; i < size && p[i]; ++i) text += p[i];
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}
}  // namespace

TFM_Kennwort::TFM_Kennwort(TComponent* AOwner) : TForm(AOwner) {}

void TFM_Kennwort::AfterConstruction() {
  Inherited::AfterConstruction();
  Formbind::Bind(this, MNI_Zuruck, "MNI_Zuruck");
  Formbind::Bind(this, MNI_Weiter, "MNI_Weiter");
  Formbind::Bind(this, Panel1, "Panel1");
  Formbind::Bind(this, Label2, "Label2");
  Formbind::Bind(this, Label1, "Label1");
  Formbind::Bind(this, Password, "Password");
  Translator::Translator.TranslateComponent(this);
  SetColor(Colors::WindowColor);
  Panel1->SetColor(Colors::PanelColor);
  passwordWndProc_ = Password->WindowProc;
  Password->WindowProc = System::MethodOf<&TFM_Kennwort::PasswordWndProc>(this);
}

void TFM_Kennwort::FormShow(TObject*) {
  Password->SetText(Globals::ReadParamString(kValueName));
  Password->SetFocus();
}

void TFM_Kennwort::MNI_WeiterClick(TObject*) {
  Globals::WriteParamString(kValueName, Password->GetText());
  SetModalResult(1);
}

void TFM_Kennwort::MNI_ZuruckClick(TObject*) { SetModalResult(2); }

void TFM_Kennwort::PasswordKeyDown(TObject* Sender, Word& Key, TShiftState) {
  if (Key == 13) MNI_WeiterClick(Sender);
}

void TFM_Kennwort::PasswordKeyPress(TObject*, char& Key) {
  if (Kennwort::Rejected(Key)) {
    Sysutils::Beep();
    Key = 0;
  }
}

// Pasting would bypass the key filter: the pasted text is filtered the same
// way (one beep when anything was dropped) and inserted in place of the
// selection.
void TFM_Kennwort::PasswordWndProc(TMessage& M) {
  if (M.Msg == WM_PASTE && Password->HandleAllocated()) {
    int dropped = 0;
    const std::string text = Kennwort::FilterText(ClipboardText(Password->Handle()), dropped);
    if (dropped) Sysutils::Beep();
    if (!text.empty())
      SendMessageA(Password->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    M.Result = 0;
    return;
  }
  passwordWndProc_(M);
}

void TFM_Kennwort::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

// The field outlives this part of the form while the form is destroyed: it
// gets its own procedure back first (if nobody replaced ours meanwhile).
void TFM_Kennwort::BeforeDestruction() {
  if (Password && Password->WindowProc == System::MethodOf<&TFM_Kennwort::PasswordWndProc>(this))
    Password->WindowProc = passwordWndProc_;
  Inherited::BeforeDestruction();
}

void TFM_Kennwort::RegisterClass() {
  Typinfo::Register<TFM_Kennwort>()
      .Method<&TFM_Kennwort::FormShow>("FormShow")
      .Method<&TFM_Kennwort::FormClose>("FormClose")
      .Method<&TFM_Kennwort::MNI_WeiterClick>("MNI_WeiterClick")
      .Method<&TFM_Kennwort::MNI_ZuruckClick>("MNI_ZuruckClick")
      .Method<&TFM_Kennwort::PasswordKeyDown>("PasswordKeyDown")
      .Method<&TFM_Kennwort::PasswordKeyPress>("PasswordKeyPress");
}
