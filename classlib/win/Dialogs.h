// Common dialogs and message boxes. Everything modal goes through a seam:
// message boxes through the message sink (Forms::SetMessageSink), file
// dialogs through the dialog sink below, so tests can answer them.
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>
#include <string>

#include "classlib/rtl/Strings.h"
#include "classlib/win/Forms.h"

enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
  ofDontAddToRecent,
  ofForceShowHidden
};
using TOpenOptions = Set<TOpenOption>;
enum TFileEditStyle { fsEdit, fsComboBox };
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp
};
using TMsgDlgButtons = Set<TMsgDlgBtn>;
enum TColorDialogOption { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = Set<TColorDialogOption>;

class TCommonDialog : public TComponent {
  MX_CLASS(TCommonDialog, TComponent)
 public:
  explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
  virtual bool Execute() = 0;
  Integer HelpContext() const { return helpContext_; }
  void SetHelpContext(Integer v) { helpContext_ = v; }
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

 protected:
  virtual void DoShow() {
    if (OnShow) OnShow(this);
  }
  virtual void DoClose() {
    if (OnClose) OnClose(this);
  }

 private:
  Integer helpContext_ = 0;
};

class TOpenDialog : public TCommonDialog {
  MX_CLASS(TOpenDialog, TCommonDialog)
 public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;
  bool Execute() override;
  AnsiString DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const AnsiString& v) { defaultExt_ = v; }
  AnsiString FileName() const { return fileName_; }
  void SetFileName(const AnsiString& v) { fileName_ = v; }
  TStrings* Files() const { return files_; }
  // "label|mask|label|mask".
  AnsiString Filter() const { return filter_; }
  void SetFilter(const AnsiString& v) { filter_ = v; }
  Integer FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(Integer v) { filterIndex_ = v; }
  AnsiString InitialDir() const { return initialDir_; }
  void SetInitialDir(const AnsiString& v) { initialDir_ = v; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions v) { options_ = v; }
  AnsiString Title() const { return title_; }
  void SetTitle(const AnsiString& v) { title_ = v; }
  TFileEditStyle FileEditStyle() const { return fileEditStyle_; }
  void SetFileEditStyle(TFileEditStyle v) { fileEditStyle_ = v; }
  TStrings* HistoryList() const { return historyList_; }
  void SetHistoryList(TStrings* v) { historyList_->Assign(v); }
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnTypeChange;
  // The last Execute failed because the chosen name did not fit the
  // dialog's buffer (the caller says so; nothing was chosen).
  bool NameTooLong() const { return nameTooLong_; }
  // The last Execute failed because the name typed holds characters the
  // program's code page lacks (the system would hand back a look-alike):
  // the name as typed; empty otherwise.
  const std::wstring& NameOutsideCodePage() const { return nameOutsideCodePage_; }

  // The OPENFILENAME flags for the options.
  DWORD Flags() const;
  // "a|b|c|d" as the double-NUL list the dialog takes.
  static std::string FilterList(const AnsiString& Filter);

 protected:
  virtual bool IsSave() const { return false; }
  // Last changes to the system dialog's parameters (hooks, templates).
  virtual void PrepareDialog(OPENFILENAMEA&) {}
  virtual void DoSelectionChange() {
    if (OnSelectionChange) OnSelectionChange(this);
  }

 private:
  AnsiString defaultExt_, fileName_, filter_, initialDir_, title_;
  TStringList* files_;
  TStringList* historyList_;
  Integer filterIndex_ = 1;
  TOpenOptions options_{ofHideReadOnly, ofEnableSizing};
  TFileEditStyle fileEditStyle_ = fsEdit;
  bool nameTooLong_ = false;
  std::wstring nameOutsideCodePage_;
};

class TSaveDialog : public TOpenDialog {
  MX_CLASS(TSaveDialog, TOpenDialog)
 public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

 protected:
  bool IsSave() const override { return true; }
};

class TColorDialog : public TCommonDialog {
  MX_CLASS(TColorDialog, TCommonDialog)
 public:
  explicit TColorDialog(TComponent* AOwner);
  ~TColorDialog() override;
  bool Execute() override;
  TColor Color() const { return color_; }
  void SetColor(TColor v) { color_ = v; }
  TStrings* CustomColors() const { return customColors_; }
  void SetCustomColors(TStrings* v) { customColors_->Assign(v); }
  TColorDialogOptions Options() const { return options_; }
  void SetOptions(TColorDialogOptions v) { options_ = v; }

 private:
  TColor color_ = clBlack;
  TStringList* customColors_;
  TColorDialogOptions options_;
};

// The form of a message dialog: icon ("Image"), text ("Message") and one
// button per TMsgDlgBtn, named after it ("OK", "Yes", ...). Enter clicks the
// default button (OK, else Yes, else Retry), Escape the cancel button
// (Cancel, else No, else OK); Ctrl+C copies the dialog's text.
class TMessageForm : public TForm {
  MX_CLASS(TMessageForm, TForm)
 public:
  explicit TMessageForm(TComponent* AOwner);
  // The caption, text and button captions as one text.
  AnsiString GetFormText();
  // The Help button: help for the dialog's context (its Tag).
  void HelpButtonClick(TObject* Sender);

 protected:
  void DoShow() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
};

namespace Dialogs {

// A message dialog form, laid out, not shown (the caller shows and frees).
TForm* CreateMessageDialog(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
TForm* CreateMessageDialog(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           TMsgDlgBtn DefaultButton);
// At X, Y (screen; -1: centred on the screen).
Integer MessageDlgPos(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx,
                      Integer X, Integer Y);
Integer MessageDlgPosHelp(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx,
                          Integer X, Integer Y, const AnsiString& HelpFileName);
// A form with a prompt, an edit holding Value, OK and Cancel; true and the
// new Value on OK.
bool InputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value);
AnsiString InputBox(const AnsiString& ACaption, const AnsiString& APrompt, const AnsiString& ADefault);

// Runs a system dialog (Call answers its BOOL) modally for the task: the
// thread's other windows are disabled while it runs and enabled after; a
// dialog that ends because the program is closing counts as cancelled.
bool RunSystemDialog(const std::function<BOOL()>& Call);

// Test seam for the common dialogs: when set, Execute asks it instead of
// showing the system dialog. It fills the dialog's values and answers.
using TDialogSink = std::function<bool(TCommonDialog* Dialog)>;
void SetDialogSink(TDialogSink Sink);

// A message dialog form (CreateMessageDialog), shown modally; with a
// message sink installed (tests, the program's own box) the sink answers
// instead. The result is a modal result.
Integer MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx);
void ShowMessage(const AnsiString& Msg);
// MB_ flags for a message dialog.
UINT MessageDlgFlags(TMsgDlgType DlgType, TMsgDlgButtons Buttons);

void Initialization();
void Finalization();

}  // namespace Dialogs
