// The program's own message box form. Its flags and results follow the
// Windows message-box numbering; what it shows for them and where is in
// app/MessageLayout.h.
#pragma once

#include <string>

#include "app/MessageLayout.h"
#include "classlib/win/Buttons.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"

class TFM_Message : public TForm {
  MX_CLASS(TFM_Message, TForm)
 public:
  explicit TFM_Message(TComponent* AOwner);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  static void RegisterClass();

  TImage* IM_Error = nullptr;
  TImage* IM_Info = nullptr;
  TImage* IM_Quest = nullptr;
  TImage* IM_Warn = nullptr;
  TSpeedButton* Bt_Ok = nullptr;
  TSpeedButton* Bt_Ja = nullptr;
  TSpeedButton* Bt_Nein = nullptr;
  TSpeedButton* Bt_Cancel = nullptr;
  TSpeedButton* Bt_Abort = nullptr;
  TSpeedButton* Bt_Retry = nullptr;
  TSpeedButton* Bt_Ignor = nullptr;
  TMemo* Memo1 = nullptr;

  void Bt_OkClick(TObject* Sender);
  void Bt_CancelClick(TObject* Sender);
  void Bt_AbortClick(TObject* Sender);
  void Bt_RetryClick(TObject* Sender);
  void Bt_IgnorClick(TObject* Sender);
  void Bt_JaClick(TObject* Sender);
  void Bt_NeinClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyPress(TObject* Sender, char& Key);

  // Lays the form out for the text, caption and flags (no showing).
  void Prepare(const std::string& text, const std::string& caption, int flags);
  int ShownCount() const { return count_; }
  TSpeedButton* Shown(int i) const { return shown_[i]; }

 protected:
  void WndProc(TMessage& M) override;

 private:
  void MemoWndProc(TMessage& M);
  TSpeedButton* ButtonOf(Message::Button b) const;
  TImage* ImageOf(Message::Icon i) const;
  int DownIndex() const;

  TWindowProc memoWndProc_;
  TSpeedButton* shown_[3] = {nullptr, nullptr, nullptr};
  int count_ = 0;
};

namespace Message {
// Creates a message box form without owner, lays it out and shows it
// modally; the form frees itself when it closes. Returns its modal result.
int ShowMessageForm(const std::string& text, const std::string& caption, int flags);
}  // namespace Message
