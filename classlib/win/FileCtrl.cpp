/*
 * Lets the user choose a directory in one of two ways. The first SelectDirectory runs the shell's
 * folder browser and turns the chosen item list into a path. The second builds a modal form in
 * code, where the edit's text is the state that counts: SetDirectory writes it and fills the list,
 * EditChange enables OK from it and OkClick checks it. Directory is written only when a folder was
 * chosen, so after a cancel it holds what the caller put in.
 */
#include "classlib/win/FileCtrl.h"

#include <algorithm>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Dialogs.h"
#include "classlib/win/StdCtrls.h"

namespace {

bool DirExists(const AnsiString& d) {
  DWORD a = GetFileAttributesA(d.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

AnsiString WithoutSlash(AnsiString d) {
  while (d.size() > 3 && (d.back() == '\\' || d.back() == '/')) d.pop_back();
  return d;
}

// Makes the missing parents first, by recursion. For C:\a\b the last slash is at 4, so C:\a is
// made first; its slash is at 2, which ends the recursion, as a drive cannot be made. An empty
// path gives false.
bool ForceDirs(const AnsiString& d) {
  AnsiString dir = WithoutSlash(d);
  if (dir.empty() || DirExists(dir)) return !dir.empty();
  size_t slash = dir.find_last_of("\\/");
  if (slash != AnsiString::npos && slash > 2 && !ForceDirs(dir.substr(0, slash))) return false;
  // The second test accepts a directory that came into being since the first one.
  return CreateDirectoryA(dir.c_str(), nullptr) != 0 || DirExists(dir);
}

int CALLBACK BrowseCallback(HWND wnd, UINT msg, LPARAM, LPARAM data) {
  // The start folder can be selected only once the browser's window exists; data is 0 when the
  // caller named none.
  if (msg == BFFM_INITIALIZED && data) SendMessageA(wnd, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

// The simple form: the path in an edit, the folders of that path in a list
// (a double click opens one), OK and Cancel.
class TSelectDirForm : public TForm {
 public:
  TSelectDirForm(TComponent* AOwner, TSelectDirOpts Options) : TForm(AOwner, 0), options_(Options) {}
  void Build(const AnsiString& Directory) {
    SetBorderStyle(bsDialog);
    SetCaption("Select Directory");
    SetClientSize(300, 300);
    SetPosition(poScreenCenter);
    auto* l = new TLabel(this);
    l->SetParent(this);
    l->SetCaption("&Directory name:");
    l->SetBounds(8, 8, 284, 16);
    edit = new TEdit(this);
    edit->SetName("DirEdit");
    edit->SetParent(this);
    edit->SetBounds(8, 26, 284, 22);
    l->SetFocusControl(edit);
    list = new TListBox(this);
    list->SetName("DirList");
    list->SetParent(this);
    list->SetBounds(8, 56, 284, 200);
    list->OnDblClick = System::MethodOf<&TSelectDirForm::ListDblClick>(this);
    ok = new TButton(this);
    ok->SetName("OK");
    ok->SetParent(this);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->SetBounds(136, 266, 75, 25);
    // OK has no modal result of its own, unlike Cancel: OkClick sets it only after its checks.
    ok->OnClick = System::MethodOf<&TSelectDirForm::OkClick>(this);
    auto* cancel = new TButton(this);
    cancel->SetName("Cancel");
    cancel->SetParent(this);
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    cancel->SetBounds(217, 266, 75, 25);
    edit->OnChange = System::MethodOf<&TSelectDirForm::EditChange>(this);
    SetDirectory(Directory);
  }
  void SetDirectory(const AnsiString& d) {
    edit->SetText(d);
    FillList(d);
    EditChange(nullptr);
  }
  TEdit* edit = nullptr;
  TListBox* list = nullptr;
  TButton* ok = nullptr;

 protected:
  void DoShow() override {
    if (edit->CanFocus()) SetActiveControl(edit);
    TForm::DoShow();
  }

 private:
  void FillList(const AnsiString& d) {
    list->Items()->Clear();
    if (!DirExists(d)) return;
    AnsiString base = WithoutSlash(d);
    if (base.back() != '\\') base += '\\';
    std::vector<AnsiString> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((base + "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        AnsiString n = fd.cFileName;
        // The entry .. stays in the list as the way up; . would lead nowhere.
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && n != ".") names.push_back(n);
      } while (FindNextFileA(h, &fd));
      FindClose(h);
    }
    std::sort(names.begin(), names.end());
    for (const AnsiString& n : names) list->Items()->Add(n);
  }
  void ListDblClick(TObject*) {
    Integer i = list->ItemIndex();
    if (i < 0) return;
    AnsiString base = WithoutSlash(edit->Text());
    AnsiString name = list->Items()->Get(i);
    AnsiString next;
    if (name == "..") {
      // From C:\Temp\Logs the slash at 7 gives C:\Temp; from C:\Temp the slash at 2 gives the
      // first three characters, C:\, and not the bare drive.
      size_t slash = base.find_last_of('\\');
      next = slash == AnsiString::npos ? base : base.substr(0, slash < 3 ? 3 : slash);
      if (next.size() == 2) next += '\\';
    } else {
      next = base + (base.back() == '\\' ? "" : "\\") + name;
    }
    SetDirectory(next);
  }
  void EditChange(TObject*) {
    ok->SetEnabled(!edit->Text().empty() && (DirExists(edit->Text()) || options_.Contains(sdAllowCreate)));
  }
  void OkClick(TObject*) {
    AnsiString d = edit->Text();
    if (!DirExists(d)) {
      if (!options_.Contains(sdAllowCreate)) return;
      if (options_.Contains(sdPrompt) &&
          Dialogs::MessageDlg("The " + d + " directory does not exist.\nDo you want to create it?",
                              mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
      // Without sdPerformCreate the missing path is returned as it is, and making it is left to
      // the caller. A failed creation keeps the form open.
      if (options_.Contains(sdPerformCreate) && !ForceDirs(d)) {
        Dialogs::MessageDlg("Cannot create directory " + d, mtError, {mbOK}, 0);
        return;
      }
    }
    SetModalResult(mrOk);
  }
  TSelectDirOpts options_;
};

}  // namespace

namespace Filectrl {

bool SelectDirectory(const AnsiString& Caption, const AnsiString& Root, AnsiString& Directory) {
  char name[MAX_PATH] = {};
  BROWSEINFOA bi{};
  bi.hwndOwner = Forms::Application ? Forms::Application->ActiveFormHandle() : nullptr;
  LPITEMIDLIST root = Root.empty() ? nullptr : ILCreateFromPathA(Root.c_str());
  bi.pidlRoot = root;
  bi.pszDisplayName = name;
  bi.lpszTitle = Caption.c_str();
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.lpfn = BrowseCallback;
  // The callback gets this pointer while the browser runs, so Directory must not change before the
  // browser has closed.
  bi.lParam = Directory.empty() ? 0 : reinterpret_cast<LPARAM>(Directory.c_str());
  LPITEMIDLIST chosen = nullptr;
  const bool ok = Dialogs::RunSystemDialog([&] {
    chosen = SHBrowseForFolderA(&bi);
    return chosen != nullptr;
  });
  if (root) ILFree(root);
  if (!ok) {
    if (chosen) ILFree(chosen);
    return false;
  }
  char path[MAX_PATH] = {};
  // An item with no path in the file system gives false and leaves Directory alone.
  const bool got = SHGetPathFromIDListA(chosen, path) != 0;
  ILFree(chosen);
  if (got) Directory = path;
  return got;
}

bool SelectDirectory(AnsiString& Directory, TSelectDirOpts Options, Integer HelpCtx) {
  auto* f = new TSelectDirForm(Forms::Application, Options);
  bool ok = false;
  try {
    f->AfterConstruction();
    f->SetTag(HelpCtx);
    // A name that does not exist is still shown, so that it can be created; the current directory
    // stands in only for an empty one.
    AnsiString start = Directory;
    if (start.empty() || !DirExists(start)) {
      char cwd[MAX_PATH] = {};
      GetCurrentDirectoryA(MAX_PATH, cwd);
      if (start.empty()) start = cwd;
    }
    f->Build(start);
    if (f->ShowModal() == mrOk) {
      Directory = WithoutSlash(f->edit->Text());
      ok = true;
    }
  } catch (...) {
    System::Free(f);
    throw;
  }
  System::Free(f);
  return ok;
}

void Initialization() {
  Typinfo::RegisterEnum<TSelectDirOpt>("TSelectDirOpt", {"sdAllowCreate", "sdPerformCreate", "sdPrompt"});
}

void Finalization() {}

}  // namespace Filectrl
