// The password dialog: the user types a password, Weiter stores it as the
// registry value "MailKenwort", Zurück closes without storing.
#pragma once

#include <string>

namespace Kennwort {

// A printable ASCII character (32..127) that is neither a digit nor a
// letter: beeped at and dropped. Control characters and 128..255 pass.
bool Rejected(char c);
// Text pasted into the field, filtered the same way; `dropped` counts the
// characters taken out.
std::string FilterText(const std::string& text, int& dropped);

}  // namespace Kennwort

// The form side: only in the program, which defines MX_APP_WIN.
#ifdef MX_APP_WIN
#include "classlib/win/Buttons.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"

class TFM_Kennwort : public TForm {
  MX_CLASS(TFM_Kennwort, TForm)
 public:
  explicit TFM_Kennwort(TComponent* AOwner);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  static void RegisterClass();

  TSpeedButton* MNI_Zuruck = nullptr;
  TSpeedButton* MNI_Weiter = nullptr;
  TPanel* Panel1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label1 = nullptr;
  TEdit* Password = nullptr;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void MNI_WeiterClick(TObject* Sender);
  void MNI_ZuruckClick(TObject* Sender);
  void PasswordKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void PasswordKeyPress(TObject* Sender, char& Key);

 private:
  // The field's own window procedure, wrapped so that pasted text is
  // filtered like typed text.
  void PasswordWndProc(TMessage& M);
  TWindowProc passwordWndProc_;
};
#endif
