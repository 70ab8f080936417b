#include "classlib/win/Dialogs.h"

#include <cstring>
#include <vector>

#include "classlib/rtl/TypInfo.h"

namespace {
Dialogs::TDialogSink g_dialogSink;

// The program is ending: its main form closed (or a quit came) while a
// system dialog was up. The dialog's loop ends on the quit, and what it
// answers then was never confirmed by anybody.
bool ProgramClosing() {
  if (Forms::Application && Forms::Application->Terminated()) return true;
  MSG m;
  return PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

// Runs a system dialog as a modal form runs: the task's other windows are
// disabled meanwhile, so their menus and close boxes cannot act under it,
// and get back the activation after.
template <class F>
bool RunTaskModal(F&& Call) {
  HWND active = GetActiveWindow();
  std::vector<HWND> disabled = Forms::DisableTaskWindows(nullptr);
  BOOL ok = FALSE;
  try {
    ok = Call();
  } catch (...) {
    Forms::EnableTaskWindows(disabled);
    throw;
  }
  Forms::EnableTaskWindows(disabled);
  if (active && IsWindow(active)) SetActiveWindow(active);
  return ok != FALSE && !ProgramClosing();
}

// The longest path the system takes, with its terminating NUL.
constexpr size_t kLongestPath = 32768;
}  // namespace

namespace Dialogs {
bool RunSystemDialog(const std::function<BOOL()>& Call) {
  return RunTaskModal(Call);
}
}  // namespace Dialogs

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), files_(new TStringList), historyList_(new TStringList) {}

TOpenDialog::~TOpenDialog() {
  delete files_;
  delete historyList_;
}

std::string TOpenDialog::FilterList(const AnsiString& Filter) {
  std::string out;
  for (char ch : Filter) out += ch == '|' ? '\0' : ch;
  // Pairs end with one NUL each and the list with another.
  out += '\0';
  out += '\0';
  return out;
}

DWORD TOpenDialog::Flags() const {
  static const DWORD map[] = {OFN_READONLY,
                              OFN_OVERWRITEPROMPT,
                              OFN_HIDEREADONLY,
                              OFN_NOCHANGEDIR,
                              OFN_SHOWHELP,
                              OFN_NOVALIDATE,
                              OFN_ALLOWMULTISELECT,
                              OFN_EXTENSIONDIFFERENT,
                              OFN_PATHMUSTEXIST,
                              OFN_FILEMUSTEXIST,
                              OFN_CREATEPROMPT,
                              OFN_SHAREAWARE,
                              OFN_NOREADONLYRETURN,
                              OFN_NOTESTFILECREATE,
                              OFN_NONETWORKBUTTON,
                              OFN_NOLONGNAMES,
                              0,
                              OFN_NODEREFERENCELINKS,
                              OFN_ENABLEINCLUDENOTIFY,
                              OFN_ENABLESIZING,
                              OFN_DONTADDTORECENT,
                              OFN_FORCESHOWHIDDEN};
  DWORD f = 0;
  for (int i = 0; i <= ofForceShowHidden; ++i)
    if (options_.Contains(static_cast<TOpenOption>(i))) f |= map[i];
  if (!options_.Contains(ofOldStyleDialog)) f |= OFN_EXPLORER;
  return f;
}

bool TOpenDialog::Execute() {
  files_->Clear();
  nameTooLong_ = false;
  if (g_dialogSink) {
    bool ok = g_dialogSink(this);
    if (ok && files_->Count() == 0 && !fileName_.empty()) files_->Add(fileName_);
    return ok;
  }
  std::vector<char> buf(options_.Contains(ofAllowMultiSelect) ? 0xFFFF : kLongestPath, '\0');
  std::strncpy(buf.data(), fileName_.c_str(), buf.size() - 1);
  std::string filter = FilterList(filter_);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = Forms::Application ? Forms::Application->ActiveFormHandle() : nullptr;
  ofn.lpstrFilter = filter_.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(filterIndex_);
  ofn.lpstrFile = buf.data();
  ofn.nMaxFile = static_cast<DWORD>(buf.size());
  ofn.lpstrInitialDir = initialDir_.empty() ? nullptr : initialDir_.c_str();
  ofn.lpstrTitle = title_.empty() ? nullptr : title_.c_str();
  ofn.Flags = Flags();
  AnsiString ext = defaultExt_;
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
  PrepareDialog(ofn);
  TCursor saved = Forms::Screen ? Forms::Screen->Cursor() : crDefault;
  if (Forms::Screen) Forms::Screen->SetCursor(crDefault);
  DoShow();
  const bool save = IsSave();
  bool ok = RunTaskModal([&] { return save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn); });
  // Read before anything else can call into the dialog library.
  const DWORD error = ok ? 0 : CommDlgExtendedError();
  DoClose();
  if (Forms::Screen) Forms::Screen->SetCursor(saved);
  if (!ok) {
    nameTooLong_ = error == FNERR_BUFFERTOOSMALL;
    return false;
  }
  filterIndex_ = static_cast<Integer>(ofn.nFilterIndex);
  if (ofn.Flags & OFN_READONLY)
    options_.Include(ofReadOnly);
  else
    options_.Exclude(ofReadOnly);
  // Multi-select: a folder followed by names, each NUL-terminated.
  const char* p = buf.data();
  AnsiString first = p;
  p += first.size() + 1;
  if (options_.Contains(ofAllowMultiSelect) && *p) {
    AnsiString dir = first;
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    while (*p) {
      AnsiString name = p;
      files_->Add(dir + name);
      p += name.size() + 1;
    }
    fileName_ = files_->Get(0);
  } else {
    fileName_ = first;
    files_->Add(first);
  }
  return true;
}

// ---------------------------------------------------------------------------
TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), customColors_(new TStringList) {}
TColorDialog::~TColorDialog() {
  delete customColors_;
}

bool TColorDialog::Execute() {
  if (g_dialogSink) return g_dialogSink(this);
  COLORREF custom[16];
  for (int i = 0; i < 16; ++i) {
    AnsiString v = customColors_->Values(AnsiString("Color") + static_cast<char>('A' + i));
    custom[i] = v.empty() ? 0xFFFFFF : static_cast<COLORREF>(Graphics::StringToColor(v));
  }
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = Forms::Application ? Forms::Application->ActiveFormHandle() : nullptr;
  cc.rgbResult = static_cast<COLORREF>(Graphics::ColorToRGB(color_));
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  if (options_.Contains(cdFullOpen)) cc.Flags |= CC_FULLOPEN;
  if (options_.Contains(cdPreventFullOpen)) cc.Flags |= CC_PREVENTFULLOPEN;
  if (options_.Contains(cdShowHelp)) cc.Flags |= CC_SHOWHELP;
  if (options_.Contains(cdSolidColor)) cc.Flags |= CC_SOLIDCOLOR;
  if (options_.Contains(cdAnyColor)) cc.Flags |= CC_ANYCOLOR;
  DoShow();
  bool ok = RunTaskModal([&] { return ChooseColorA(&cc); });
  DoClose();
  if (!ok) return false;
  color_ = static_cast<TColor>(cc.rgbResult);
  customColors_->Clear();
  for (int i = 0; i < 16; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Color%c=%.6X", 'A' + i, static_cast<unsigned>(custom[i]));
    customColors_->Add(buf);
  }
  return true;
}

// ---------------------------------------------------------------------------
namespace Dialogs {

void SetDialogSink(TDialogSink Sink) {
  g_dialogSink = std::move(Sink);
}

UINT MessageDlgFlags(TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  UINT f = 0;
  switch (DlgType) {
    case mtWarning:
      f |= MB_ICONWARNING;
      break;
    case mtError:
      f |= MB_ICONERROR;
      break;
    case mtInformation:
      f |= MB_ICONINFORMATION;
      break;
    case mtConfirmation:
      f |= MB_ICONQUESTION;
      break;
    case mtCustom:
      break;
  }
  auto has = [&](TMsgDlgBtn b) { return Buttons.Contains(b); };
  if (has(mbYes) && has(mbNo))
    f |= has(mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
  else if (has(mbAbort) || (has(mbRetry) && has(mbIgnore)))
    f |= MB_ABORTRETRYIGNORE;
  else if (has(mbRetry))
    f |= MB_RETRYCANCEL;
  else if (has(mbOK) && has(mbCancel))
    f |= MB_OKCANCEL;
  else
    f |= MB_OK;
  if (has(mbHelp)) f |= MB_HELP;
  return f;
}

Integer MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx) {
  return MessageDlgPosHelp(Msg, DlgType, Buttons, HelpCtx, -1, -1, "");
}

void ShowMessage(const AnsiString& Msg) {
  Forms::ShowMessageBox(Msg, Forms::Application ? Forms::Application->Title() : "", MB_OK);
}

void Initialization() {
  Typinfo::RegisterEnum<TOpenOption>(
      "TOpenOption",
      {"ofReadOnly",         "ofOverwritePrompt",    "ofHideReadOnly",        "ofNoChangeDir",
       "ofShowHelp",         "ofNoValidate",         "ofAllowMultiSelect",    "ofExtensionDifferent",
       "ofPathMustExist",    "ofFileMustExist",      "ofCreatePrompt",        "ofShareAware",
       "ofNoReadOnlyReturn", "ofNoTestFileCreate",   "ofNoNetworkButton",     "ofNoLongNames",
       "ofOldStyleDialog",   "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing",
       "ofDontAddToRecent",  "ofForceShowHidden"});
  Typinfo::RegisterEnum<TFileEditStyle>("TFileEditStyle", {"fsEdit", "fsComboBox"});
  Typinfo::RegisterEnum<TColorDialogOption>(
      "TColorDialogOption", {"cdFullOpen", "cdPreventFullOpen", "cdShowHelp", "cdSolidColor", "cdAnyColor"});
  Typinfo::Register<TCommonDialog>();
  Typinfo::Register<TOpenDialog>()
      .Prop("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt)
      .Prop("FileEditStyle", &TOpenDialog::FileEditStyle, &TOpenDialog::SetFileEditStyle)
      .Default(fsEdit)
      .Prop("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName)
      .Prop("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter)
      .Prop("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex)
      .Default(1)
      .Prop("HelpContext", &TOpenDialog::HelpContext, &TOpenDialog::SetHelpContext)
      .Default(0)
      .Prop("HistoryList", &TOpenDialog::HistoryList, &TOpenDialog::SetHistoryList)
      .Prop("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir)
      .Prop("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions)
      .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing}.Bits())
      .Prop("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle)
      .Prop("OnClose", &TOpenDialog::OnClose)
      .Prop("OnSelectionChange", &TOpenDialog::OnSelectionChange)
      .Prop("OnShow", &TOpenDialog::OnShow)
      .Prop("OnTypeChange", &TOpenDialog::OnTypeChange);
  Typinfo::Register<TSaveDialog>();
  Typinfo::Register<TColorDialog>()
      .Prop("Color", &TColorDialog::Color, &TColorDialog::SetColor)
      .Default(clBlack)
      .Prop("CustomColors", &TColorDialog::CustomColors, &TColorDialog::SetCustomColors)
      .Prop("Options", &TColorDialog::Options, &TColorDialog::SetOptions)
      .Default(0)
      .Prop("OnClose", &TColorDialog::OnClose)
      .Prop("OnShow", &TColorDialog::OnShow);
}

void Finalization() {
  g_dialogSink = nullptr;
}

}  // namespace Dialogs
