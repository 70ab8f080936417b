// The skin engine's message boxes and dialog components. The boxes are the
// system's (MessageBoxIndirectA): with an active skin the creation hook
// skins them and moves them to DlgLeft/DlgTop. The components are the class
// library's common dialogs; the colour dialog shows the skinned colour form
// while a skin manager exists.
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Dialogs.h"
#include "classlib/win/ExtDlgs.h"
#include "skin/composite/sDialogs.h"

enum TsZipShowing { zsAsFolder, zsAsFile };

class TsOpenDialog : public TOpenDialog {
  MX_CLASS(TsOpenDialog, TOpenDialog)
 public:
  explicit TsOpenDialog(TComponent* AOwner);
  // Published; nothing here reads it.
  TsZipShowing ZipShowing() const { return zipShowing_; }
  void SetZipShowing(TsZipShowing v) { zipShowing_ = v; }

 private:
  TsZipShowing zipShowing_ = zsAsFolder;
};

class TsSaveDialog : public TSaveDialog {
  MX_CLASS(TsSaveDialog, TSaveDialog)
 public:
  using TSaveDialog::TSaveDialog;
};

class TsOpenPictureDialog : public TOpenPictureDialog {
  MX_CLASS(TsOpenPictureDialog, TOpenPictureDialog)
 public:
  explicit TsOpenPictureDialog(TComponent* AOwner);
  // The filter differs from every registered picture format.
  bool IsFilterStored() const;

 protected:
  void DoSelectionChange() override;
  void DoShow() override;
};

class TsSavePictureDialog : public TSavePictureDialog {
  MX_CLASS(TsSavePictureDialog, TSavePictureDialog)
 public:
  explicit TsSavePictureDialog(TComponent* AOwner);
  bool IsFilterStored() const;
};

class TsColorDialog : public TColorDialog {
  MX_CLASS(TsColorDialog, TColorDialog)
 public:
  explicit TsColorDialog(TComponent* AOwner);
  ~TsColorDialog() override;
  // The skinned form while a skin manager exists (unless StandardDlg),
  // else the system dialog.
  bool Execute() override;
  TStrings* MainColors() const { return mainColors_; }
  void SetMainColors(TStrings* Value);
  bool StandardDlg() const { return standardDlg_; }
  void SetStandardDlg(bool Value) { standardDlg_ = Value; }

 protected:
  void DoShow() override;
  void DoClose() override;

 private:
  TStringList* mainColors_;
  bool standardDlg_ = false;
};

namespace Sdialogs {

// The box itself: by default the class library's message sink when one is
// installed (tests), else MessageBoxIndirectA.
using TacShowBox = std::function<int(MSGBOXPARAMSA& Params)>;
extern TacShowBox ShowBox;

Integer sMessageDlgPosHelp(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                           TMsgDlgButtons Buttons, Integer HelpCtx, Integer X, Integer Y,
                           const AnsiString& HelpFileName);
Integer sMessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx);
Integer sMessageDlg(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                    TMsgDlgButtons Buttons, Integer HelpCtx);
Integer sMessageDlgPos(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx,
                       Integer X, Integer Y);
Integer sMessageDlgPos(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                       TMsgDlgButtons Buttons, Integer HelpCtx, Integer X, Integer Y);
void sShowMessage(const AnsiString& Msg);
void sShowMessage(const AnsiString& Caption, const AnsiString& Msg);
void sShowMessagePos(const AnsiString& Msg, Integer X, Integer Y);
void sShowMessagePos(const AnsiString& Caption, const AnsiString& Msg, Integer X, Integer Y);
template <class... A>
void sShowMessageFmt(const AnsiString& Format, const A&... Args) {
  sShowMessage(Sysutils::Format(Format, Args...));
}
template <class... A>
void sShowMessageFmt(const AnsiString& Caption, const AnsiString& Format, const A&... Args) {
  sShowMessage(Caption, Sysutils::Format(Format, Args...));
}
bool sInputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value);
AnsiString sInputBox(const AnsiString& ACaption, const AnsiString& APrompt, const AnsiString& ADefault);
// The class library's message dialog form, with a caption of its own (the
// given one, else the type's).
TForm* sCreateMessageDialog(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                            TMsgDlgButtons Buttons);

void Initialization();
void Finalization();

}  // namespace Sdialogs
