/*
 * Shows the system's file and colour dialogs modally, carries their settings in and their answers
 * back, and turns message dialog types into MB_ flags. Both Execute methods ask the dialog sink
 * first, if one is set; otherwise they fill the system's structure, call DoShow, run the dialog
 * through RunTaskModal and call DoClose. Members take the user's choice only after success, so a
 * cancelled dialog keeps its former file name or colour. For file names a hook also notes the text
 * as typed, which is compared with what the code page can hold. Initialization registers the
 * classes and their properties, and Finalization drops the sink.
 */
#include "classlib/win/Dialogs.h"

#include <algorithm>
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
  // PM_NOREMOVE leaves the quit in the queue, so the program's own message loop still gets it.
  return PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

// Runs a system dialog as a modal form runs: the task's other windows are
// disabled meanwhile, so their menus and close boxes cannot act under it,
// and get back the activation after.
template <class F>
bool RunTaskModal(F&& Call) {
  // Taken before the windows are disabled, since that can move the activation.
  HWND active = GetActiveWindow();
  std::vector<HWND> disabled = Forms::DisableTaskWindows(nullptr);
  BOOL ok = FALSE;
  try {
    ok = Call();
  } catch (...) {
    // The windows must be enabled on this way out too, or the program would be left without any
    // input.
    Forms::EnableTaskWindows(disabled);
    throw;
  }
  Forms::EnableTaskWindows(disabled);
  // This follows the enabling, because a disabled window takes no input. The window may have been
  // destroyed while the dialog ran, hence IsWindow.
  if (active && IsWindow(active)) SetActiveWindow(active);
  return ok != FALSE && !ProgramClosing();
}

// The longest path the system takes, with its terminating NUL.
constexpr size_t kLongestPath = 32768;

// A wide text the code page holds: it comes back the same from the ANSI
// form, with no character replaced by a default or a look-alike.
bool FitsCodePage(const std::wstring& w) {
  // Empty passes, so a dialog that was not watched, or whose name field was not found, is not
  // refused for its name.
  if (w.empty()) return true;
  const int wn = static_cast<int>(w.size());
  BOOL usedDefault = FALSE;
  // The first call only measures, but it already reports characters without a counterpart: on code
  // page 1252 a Greek capital omega sets usedDefault and the answer is false. What passes is
  // converted there and back and compared.
  const int n =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), wn, nullptr, 0, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  std::string a(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), wn, a.data(), n, nullptr, &usedDefault);
  const int back = MultiByteToWideChar(CP_ACP, 0, a.data(), n, nullptr, 0);
  std::wstring r(static_cast<size_t>(std::max(back, 0)), L'\0');
  if (back > 0) MultiByteToWideChar(CP_ACP, 0, a.data(), n, r.data(), back);
  return !usedDefault && r == w;
}

// The ANSI dialog hands back a name already converted, characters outside
// the code page replaced by look-alikes ("Omega" for one typed with a Greek
// capital omega): the name is taken from the dialog's own wide text when it
// is confirmed. One dialog runs at a time on the thread; the hook a dialog
// class puts on itself is called after ours.
struct TWideNameWatch {
  LPOFNHOOKPROC Previous = nullptr;
  std::wstring Typed;
};
TWideNameWatch* g_wideNameWatch = nullptr;
// The dialog's name field: a combo box, or an edit in older layouts.
constexpr int kNameCombo = 0x47C;
constexpr int kNameEdit = 0x480;

std::wstring WideText(HWND w) {
  // The length excludes the NUL, so there is room for one more; afterwards the string shrinks to
  // what was really copied. For "ab" that is 3 characters, then 2. A failed call gives an empty
  // text.
  std::wstring s(static_cast<size_t>(std::max(GetWindowTextLengthW(w), 0)) + 1, L'\0');
  s.resize(static_cast<size_t>(std::max(GetWindowTextW(w, s.data(), static_cast<int>(s.size())), 0)));
  return s;
}

// Notes the typed name on each CDN_FILEOK, so after a refused attempt the later one replaces it.
// Every message then goes on to the hook that was there before, whose answer counts; without one,
// 0 leaves the message to the dialog. lp may be read as a NMHDR only for WM_NOTIFY, so the order
// of the tests matters.
UINT_PTR CALLBACK WideNameHook(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  TWideNameWatch* watch = g_wideNameWatch;
  if (watch && msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lp)->code == CDN_FILEOK) {
    // The hook's window is a child of the dialog.
    HWND parent = GetParent(dlg);
    HWND field = GetDlgItem(parent, kNameCombo);
    if (!field) field = GetDlgItem(parent, kNameEdit);
    if (field) watch->Typed = WideText(field);
  }
  return watch && watch->Previous ? watch->Previous(dlg, msg, wp, lp) : 0;
}
}  // namespace

namespace Dialogs {
bool RunSystemDialog(const std::function<BOOL()>& Call) {
  return RunTaskModal(Call);
}
}  // namespace Dialogs

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), files_(new TStringList), historyList_(new TStringList) {}

// Files() and HistoryList() hand out these lists without giving them away; the pointers end with
// the dialog.
TOpenDialog::~TOpenDialog() {
  delete files_;
  delete historyList_;
}

// "Text|*.txt" becomes Text, NUL, *.txt, NUL, NUL. The result holds NULs inside, so it must be
// kept as a std::string and not be copied as a C string.
std::string TOpenDialog::FilterList(const AnsiString& Filter) {
  std::string out;
  for (char ch : Filter) out += ch == '|' ? '\0' : ch;
  // Pairs end with one NUL each and the list with another.
  out += '\0';
  out += '\0';
  return out;
}

DWORD TOpenDialog::Flags() const {
  // Indexed by TOpenOption, so the entries must keep the order of the enumerators. The 0 stands at
  // ofOldStyleDialog, which has no flag of its own: its absence sets OFN_EXPLORER below. The
  // default options, ofHideReadOnly and ofEnableSizing, thus give 0x4 | 0x800000 | 0x80000 =
  // 0x880004.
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
  // The results of the last run go first, so after a failure the list is empty and the two name
  // reports speak of this run only.
  files_->Clear();
  nameTooLong_ = false;
  nameOutsideCodePage_.clear();
  if (g_dialogSink) {
    bool ok = g_dialogSink(this);
    // A sink may set only the file name; the list then gets it as its one entry, as after a real
    // single choice.
    if (ok && files_->Count() == 0 && !fileName_.empty()) files_->Add(fileName_);
    return ok;
  }
  // With multi-select the buffer takes the folder and all the names, otherwise one path. It starts
  // out zeroed and the copy leaves the last byte alone, so the name put in is terminated even when
  // it is cut.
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
  // The system puts the dot in itself, so ".txt" is passed as "txt".
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
  // Must come before the hook is set below: a hook that an override puts in here is then kept as
  // Previous and still called.
  PrepareDialog(ofn);
  TCursor saved = Forms::Screen ? Forms::Screen->Cursor() : crDefault;
  if (Forms::Screen) Forms::Screen->SetCursor(crDefault);
  DoShow();
  const bool save = IsSave();
  TWideNameWatch watch;
  // Only Explorer-style dialogs send CDN_FILEOK. An old-style one keeps its own hook, and Typed
  // stays empty.
  const bool watched = (ofn.Flags & OFN_EXPLORER) != 0;
  if (watched) {
    watch.Previous = (ofn.Flags & OFN_ENABLEHOOK) ? ofn.lpfnHook : nullptr;
    ofn.Flags |= OFN_ENABLEHOOK;
    ofn.lpfnHook = WideNameHook;
  }
  // Put back after the call, also on an exception, because watch lives on this stack frame and the
  // hook must not find it later.
  TWideNameWatch* outer = g_wideNameWatch;
  if (watched) g_wideNameWatch = &watch;
  bool ok;
  try {
    ok = RunTaskModal([&] { return save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn); });
  } catch (...) {
    g_wideNameWatch = outer;
    throw;
  }
  g_wideNameWatch = outer;
  // Read before anything else can call into the dialog library.
  const DWORD error = ok ? 0 : CommDlgExtendedError();
  DoClose();
  if (Forms::Screen) Forms::Screen->SetCursor(saved);
  if (!ok) {
    // A plain cancel leaves the error at 0, so only a name that outgrew the buffer sets this.
    nameTooLong_ = error == FNERR_BUFFERTOOSMALL;
    return false;
  }
  if (!FitsCodePage(watch.Typed)) {
    // What the dialog handed back names another file than the one typed.
    nameOutsideCodePage_ = watch.Typed;
    return false;
  }
  // The filter and the read-only box are the user's to change, so both go back into the members
  // for the next run.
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
    // The 16 slots are named ColorA to ColorP; a slot without an entry starts out white.
    AnsiString v = customColors_->Values(AnsiString("Color") + static_cast<char>('A' + i));
    custom[i] = v.empty() ? 0xFFFFFF : static_cast<COLORREF>(Graphics::StringToColor(v));
  }
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = Forms::Application ? Forms::Application->ActiveFormHandle() : nullptr;
  // The dialog knows plain RGB values only, so a system colour is resolved first. CC_RGBINIT below
  // makes the dialog start from it.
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
  // After a cancel, changes the user made to the custom slots are dropped as well, since the list
  // is rewritten only below.
  if (!ok) return false;
  color_ = static_cast<TColor>(cc.rgbResult);
  customColors_->Clear();
  for (int i = 0; i < 16; ++i) {
    char buf[32];
    // Six hex digits in COLORREF order, blue first and red last: pure red in the first slot is
    // written as ColorA=0000FF.
    std::snprintf(buf, sizeof buf, "Color%c=%.6X", 'A' + i, static_cast<unsigned>(custom[i]));
    customColors_->Add(buf);
  }
  return true;
}

// ---------------------------------------------------------------------------
namespace Dialogs {

// An empty Sink brings the system dialogs back.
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
  // The system box has fixed button sets, so the first match wins and other buttons are lost: Yes
  // alone, or mbAll, ends as MB_OK, while Retry alone also gets a Cancel. mtWarning with Yes, No
  // and Cancel gives MB_ICONWARNING | MB_YESNOCANCEL, 0x30 | 0x3 = 0x33.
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
  // The names follow the order of the enumerators. A new option needs its place in the enum, here
  // and in the table in Flags.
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
  // The defaults repeat the initial values in the class, such as 1 for FilterIndex; a change to
  // one needs the same change to the other.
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
  // Also frees whatever the sink's function object had captured.
  g_dialogSink = nullptr;
}

}  // namespace Dialogs
