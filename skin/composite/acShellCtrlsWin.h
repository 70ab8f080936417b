// The shell namespace model on the Windows shell: TacShellFolder (one item
// of the namespace with its identifier lists and folder interfaces), the
// free functions around it, the change notifier with its worker thread and
// the small interfaces the shell tree, combo box and list view link by.
// The unit's start-up work (the system's small icon list, the desktop item,
// OLE) runs at its first use, so that the shell is not loaded at every
// program start.
#pragma once

#include "classlib/rtl/Win32.h"

#include <cstdint>
#include <string>

#include "classlib/rtl/Classes.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Threads.h"
#include "skin/composite/acShellCtrls.h"

class TsAlphaImageList;
class TacShellFolder;

// A reference on a COM interface, released at the end.
template <class T>
class TacIntf {
 public:
  TacIntf() = default;
  explicit TacIntf(T* p) : p_(p) {}
  TacIntf(const TacIntf&) = delete;
  TacIntf& operator=(const TacIntf&) = delete;
  ~TacIntf() { Reset(); }
  void Reset(T* p = nullptr) {
    if (p_) p_->Release();
    p_ = p;
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Released first: for out parameters.
  T** Out() {
    Reset();
    return &p_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }

 private:
  T* p_ = nullptr;
};

// Asked by the shell context menu before and after it runs a command.
class IacShellCommandVerb {
 public:
  virtual ~IacShellCommandVerb() = default;
  virtual void ExecuteCommand(const AnsiString& Verb, bool& Handled) = 0;
  virtual void CommandCompleted(const AnsiString& Verb, bool Succeeded) = 0;
};

using IShellDetails = ::IShellDetails;

// The cached detail interface: the folder-2 or the details interface.
struct IDetInterface : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetDetailsOf(PItemIDList Pidl, UINT Column, SHELLDETAILS* Details) = 0;
  virtual HRESULT STDMETHODCALLTYPE ColumnClick(UINT Column) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDefaultColumn(DWORD Reserved, ULONG* Sort, ULONG* Display) = 0;
};

class TacShellFolder : public TObject {
  MX_CLASS(TacShellFolder, TObject)
 public:
  // Copies ID; takes a reference on SF.
  TacShellFolder(TacShellFolder* AParent, PItemIDList ID, IShellFolder* SF);
  ~TacShellFolder() override;

  PItemIDList RelativeID() const { return relative_; }
  PItemIDList AbsoluteID() const { return absolute_; }
  TacShellFolder* Parent() const { return parent_; }
  IShellFolder* ShellFolder() const { return folder_.Get(); }
  Integer Level() const { return level_; }

  // Borrowed: the parent's folder, else the desktop's.
  IShellFolder* ParenTacShellFolder() const;
  AnsiString PathName() const;
  // The name and icons are kept once asked: the system is slow to answer
  // and the views ask again for every row they draw or pass.
  AnsiString DisplayName(TacShowExtension ShowExt = seSystem) const;
  Integer ImageIndex(bool Large, bool Open = false) const;
  // Whether the index is kept; a view that knows the system's answer from
  // an item of the same icon keeps it without asking.
  bool ImageKept(bool Large, bool Open = false) const;
  void KeepImageIndex(bool Large, bool Open, Integer Index) const;
  // Asks the system again at the next call (after a rename or a change).
  void ForgetKept();
  // The name in the parent folder for parsing (a file's name), kept like
  // the names above; the system answers it without the display rules.
  AnsiString ParsingNameInFolder() const;
  TacShellFolderProperties Properties() const;
  TacShellFolderCapabilities Capabilities() const;
  bool SubFolders() const;
  bool IsFolder(const AnsiString& FileName = "", bool ShellDecides = false) const;
  bool IsFile(const AnsiString& FileName = "", bool ShellDecides = false) const;
  bool IsFileFolder() const;
  bool IsReadOnly() const;
  // False when the item cannot be renamed; a refused rename raises.
  bool Rename(const std::wstring& NewName);
  bool ExecuteDefault();

  // Borrowed, cached after the first call.
  IUnknown* GetDetailInterface();
  IShellDetails* GetShellDetails();
  IShellFolder2* GeTacShellFolder2();
  void LoadColumnDetails(TacShellFolder* RootFolder, HWND Handle, Integer ColumnCount);
  // The window the item's detail interfaces are bound for.
  HWND OwnerWindow() const { return handle_; }
  void SetOwnerWindow(HWND Handle) { handle_ = Handle; }
  AnsiString GetDetails(Integer Column);
  void SetDetails(Integer Column, const AnsiString& Text);
  Integer DetailCount() const { return Integer(details_.size()); }

 private:
  DWORD Attributes(DWORD Request) const;
  TacShellFolder* parent_ = nullptr;
  PItemIDList relative_ = nullptr;
  PItemIDList absolute_ = nullptr;
  TacIntf<IShellFolder> folder_;
  TacIntf<IShellFolder2> folder2_;
  TacIntf<IShellDetails> shellDetails_;
  IUnknown* detail_ = nullptr;  // one of the two above
  bool detailAsked_ = false;
  Integer level_ = 0;
  HWND handle_ = nullptr;
  std::vector<AnsiString> details_;
  static constexpr Integer kNotAsked = INT32_MIN;
  // The shell's names (in folder, for parsing, normal); the extension
  // rule still runs at every call, as it asks whether the file exists.
  AnsiString KeptName(Integer Which) const;
  mutable AnsiString names_[3];
  mutable bool nameKept_[3] = {};
  mutable AnsiString parsingInFolder_;
  mutable bool parsingInFolderKept_ = false;
  mutable Integer images_[2][2] = {{kNotAsked, kNotAsked}, {kNotAsked, kNotAsked}};
};

// ----- links of the shell tree, combo box and list view

// What a linked view (combo box or list) offers the others.
class IacShellView {
 public:
  virtual ~IacShellView() = default;
  virtual TComponent* ViewComponent() = 0;
  // The folder chosen elsewhere (absolute list, not taken over).
  virtual void TreeUpdate(PItemIDList NewPath) = 0;
  virtual void SetRoot(const TacRoot& Value) = 0;
  virtual void SetPathFromID(PItemIDList ID) = 0;
  virtual bool GetUpdating() = 0;
  // A list linked itself to this view (a combo box links back).
  virtual void ListLinked(IacShellView* List) { (void)List; }
};

// What the tree offers the views it is linked to.
class IacShellTree {
 public:
  virtual ~IacShellTree() = default;
  virtual TComponent* TreeComponent() = 0;
  virtual void SetPathFromID(PItemIDList ID) = 0;
  virtual void SetRoot(const TacRoot& Value) = 0;
  virtual bool GetUpdating() = 0;
};

// A view learns of its tree (nil to unlink).
class IacShellTreeFollower {
 public:
  virtual ~IacShellTreeFollower() = default;
  virtual void SetTreeLink(IacShellTree* Tree) = 0;
};

inline TComponent* ComponentOf(IacShellView* View) {
  return View->ViewComponent();
}
inline TComponent* ComponentOf(IacShellTree* Tree) {
  return Tree->TreeComponent();
}

// A link to another view with that view's component kept beside it: the
// removal of a view being destroyed is known by the component's address,
// as its interface is no longer there to be asked.
template <class I>
class TacViewLink {
 public:
  TacViewLink& operator=(I* Value) {
    view_ = Value;
    component_ = Value ? ComponentOf(Value) : nullptr;
    return *this;
  }
  I* Get() const { return view_; }
  I* operator->() const { return view_; }
  operator I*() const { return view_; }
  TComponent* Component() const { return component_; }
  bool Is(const TComponent* AComponent) const { return view_ && AComponent == component_; }

 private:
  I* view_ = nullptr;
  TComponent* component_ = nullptr;
};

// ----- change notification

class TacShellChangeThread : public TThread {
  MX_CLASS(TacShellChangeThread, TThread)
 public:
  explicit TacShellChangeThread(TThreadMethod ChangeEvent);
  ~TacShellChangeThread() override;
  void SetDirectoryOptions(const AnsiString& Directory, bool WatchSubTree, DWORD NotifyOptions);
  // Replaced under the unit's lock; the worker reads it in the GUI thread.
  void SetHandler(TThreadMethod Handler);
  HANDLE Mutex() const { return mutex_; }
  bool Running();
  // The watch is armed on the latest options: a change made now is
  // reported. Between a change and the re-arming that follows its report
  // the system may drop further changes.
  bool Watching();

 protected:
  void Execute() override;

 private:
  void CallHandler();
  void Recreate();
  TThreadMethod handler_;
  HANDLE mutex_ = nullptr;
  HANDLE notify_ = INVALID_HANDLE_VALUE;
  AnsiString directory_;
  bool watchSubTree_ = false;
  DWORD filters_ = 0;
  bool optionsChanged_ = false;
  bool armed_ = false;
  TEvent* terminateEvent_ = nullptr;
  TEvent* runningEvent_ = nullptr;
  // Wakes the worker to take new options.
  TEvent* optionsEvent_ = nullptr;
};

class TacCustomShellChangeNotifier : public TComponent {
  MX_CLASS(TacCustomShellChangeNotifier, TComponent)
 public:
  explicit TacCustomShellChangeNotifier(TComponent* AOwner);
  ~TacCustomShellChangeNotifier() override;

  TacNotifyFilters NotifyFilters() const { return options_.Filters; }
  void SetFilters(TacNotifyFilters Value);
  TacRoot Root() const { return options_.Root; }
  void SetRoot(const TacRoot& Value);
  bool WatchSubTree() const { return options_.WatchSubTree; }
  void SetWatchSubTree(bool Value);
  TThreadMethod OnChange() const { return onChange_; }
  void SetOnChange(TThreadMethod Value);
  TacShellChangeThread* Thread() const { return thread_; }

 protected:
  void Change();
  void Start();

 private:
  Acshellctrls::TacNotifierOptions options_;
  TThreadMethod onChange_;
  TacShellChangeThread* thread_ = nullptr;
};

class TacShellChangeNotifier : public TacCustomShellChangeNotifier {
  MX_CLASS(TacShellChangeNotifier, TacCustomShellChangeNotifier)
 public:
  explicit TacShellChangeNotifier(TComponent* AOwner) : TacCustomShellChangeNotifier(AOwner) {}
};

namespace Acshellctrls {

// ----- seams (tests replace them)

struct TacShellSeams {
  bool (*FileExists)(const AnsiString& Name) = nullptr;
  HINSTANCE (*ShellExecute)(HWND, LPCSTR Verb, LPCSTR File, LPCSTR Params, LPCSTR Dir, INT Show) = nullptr;
  BOOL (*ShellExecuteEx)(SHELLEXECUTEINFOA* Info) = nullptr;
  // Withholds the folder-2 and details interfaces: the file-system columns.
  bool WithholdDetailInterfaces = false;
  // The Windows major version (0: the system's).
  Integer MajorVersion = 0;
};
TacShellSeams& Seams();

// The published identifier: the bind fails with any other.
extern const IID IID_acShellFolder2;

extern HIMAGELIST SysSmallImages;
extern TsAlphaImageList* SysSmallImageList;
extern bool UseAllFolderAttributes;
extern bool DontFoldersGenerate;
// Held only while a shell context menu is open.
extern IContextMenu2* OpenContextMenu2;

// The unit's start-up work, once; every function below runs it.
void EnsureStarted();
bool Started();
// The desktop item (no parent).
TacShellFolder* DesktopFolderItem();
// Its folder interface, null before the unit started or without a desktop.
inline IShellFolder* DesktopFolder() {
  TacShellFolder* d = DesktopFolderItem();
  return d ? d->ShellFolder() : nullptr;
}
// Guards the change threads' options.
CRITICAL_SECTION* UnitLock();

void DesktopShellFolder(IShellFolder** Folder);
PItemIDList DesktopPidl();
Integer GetShellImage(PItemIDList Pidl, bool Large, bool Open);
AnsiString GetDisplayName(IShellFolder* Folder, PItemIDList Pidl, DWORD Flags, TacShowExtension ShowExt);
// The STRRET's text for the list; a wide string is freed.
AnsiString StrRetToString(STRRET& R, PItemIDList Pidl);
void BindChildFolder(IShellFolder* Parent, PItemIDList Pidl, HWND Owner, IShellFolder** Folder);
void BindShellDetails(IShellFolder* Parent, PItemIDList Pidl, HWND Owner, IShellDetails** Details);
void BindShellFolder2(IShellFolder* ItemFolder, PItemIDList Pidl, HWND Owner, IShellFolder2** Folder);
TacShellFolder* CreateRootFromPIDL(PItemIDList Pidl);
TacShellFolder* RootFolderFromName(TacShellFolder* OldRoot, const TacRoot& OldRootText, TacRoot& RootText);
// The root folder of a text, or null when it names none: no message, no
// exception (a view loading or making its window shows an empty root).
TacShellFolder* RootFolderOrNull(const TacRoot& RootText);
void InvokeContextMenu(TWinControl* Owner, TacShellFolder* Item, Integer X, Integer Y);
void InvokeFolderVerb(TacShellFolder* Item, const AnsiString& Verb);
bool FolderHasItems(IShellFolder* Folder, DWORD Flags);
bool PidlSame(PItemIDList A, PItemIDList B);

// A path in the code page's bytes as the shell's wide text.
inline std::wstring Widen(const AnsiString& s) {
  const int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, nullptr, 0);
  std::wstring w(size_t(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, w.data(), n);
  w.resize(w.size() - 1);
  return w;
}

// Posted by a shell view to itself: a refresh waits for the message loop.
constexpr UINT WM_DEFERREDREFRESH = WM_USER + 1;

// Nothing at program start: the work runs at first use.
void Initialization();
void Finalization();

}  // namespace Acshellctrls
