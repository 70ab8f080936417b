/*
 * Wraps the Windows shell namespace for controls that show folders: it turns paths and
 * special-folder names into item lists, binds those lists to shell interfaces, and serves names,
 * images, attributes and column texts from folder items. A unit state, set up by the first call to
 * EnsureStarted, holds the shell allocator, the desktop folder, the desktop item and one critical
 * section. Root items are built from text and hang below the desktop item; an item asks its
 * parent's folder about itself and keeps the names and image indexes it was given. Context menus
 * and verbs go through the same parent folder. A change notifier owns a worker thread that waits
 * on a folder's change handle and calls its handler through Synchronize, with options and handler
 * passed across under the unit's lock.
 */
#include "skin/composite/acShellCtrlsWin.h"

#include <algorithm>
#include <memory>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "skin/core/Acntutils.h"
#include "skin/graphics/acAlphaImageListWin.h"

namespace Acshellctrls {

// The system's own small image list, filled by EnsureStarted and null before that and after
// Finalization.
HIMAGELIST SysSmallImages = nullptr;
TsAlphaImageList* SysSmallImageList = nullptr;
// Passed by Properties to choose the mask of attributes it requests.
bool UseAllFolderAttributes = true;
bool DontFoldersGenerate = false;
// Holds one reference while a popup from InvokeContextMenu is open and is null otherwise, so other
// code can reach the open menu's interface.
IContextMenu2* OpenContextMenu2 = nullptr;

// {93F2F68C-1D1B-11D3-A30E-00C04F79ABD1}
const IID IID_acShellFolder2 = {0x93F2F68C, 0x1D1B, 0x11D3, {0xA3, 0x0E, 0x00, 0xC0, 0x4F, 0x79, 0xAB, 0xD1}};

namespace {

const IID kIID_IShellFolder = {0x000214E6, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIID_IContextMenu = {0x000214E4, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIID_IContextMenu2 = {0x000214F4, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIID_IShellDetails = {0x000214EC, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

bool RealFileExists(const AnsiString& Name) {
  return Sysutils::FileExists(Name);
}

// The start-up state: each step is undone only when it ran.
struct TUnitState {
  // Set at the very start of EnsureStarted, so it also means "starting"; Finalization clears it
  // last, after which a new start is possible.
  bool started = false;
  bool lockMade = false;
  bool oleDone = false;
  CRITICAL_SECTION lock;
  IMalloc* malloc = nullptr;
  // Owned here and freed by Finalization; it stays null while its own constructor runs.
  TacShellFolder* desktop = nullptr;
  IShellFolder* desktopFolder = nullptr;
};

// A function-local static is built on first use, so it does not depend on the order in which other
// files' globals are initialised.
TUnitState& State() {
  static TUnitState s;
  return s;
}

void* TaskAlloc(size_t n) {
  return State().malloc->Alloc(n);
}
void TaskFree(void* p) {
  State().malloc->Free(p);
}

// Converts zero-terminated UTF-16 text to the ANSI code page. The first call only measures, and
// its count includes the terminator.
AnsiString Narrow(const uint16_t* w) {
  const auto* ws = reinterpret_cast<const wchar_t*>(w);
  const int n = WideCharToMultiByte(CP_ACP, 0, ws, -1, nullptr, 0, nullptr, nullptr);
  // A count of 0 is a failed conversion and 1 is an empty string; both give empty text.
  if (n <= 1) return {};
  AnsiString s(size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, ws, -1, s.data(), n, nullptr, nullptr);
  // Drops the terminator that the second call wrote: "abc" measures 4, fills 4 bytes and is cut to
  // 3.
  s.resize(size_t(n - 1));
  return s;
}

// A borrowed pointer: the unit state keeps the reference, so callers must not release it.
IShellFolder* Desktop() {
  EnsureStarted();
  return State().desktopFolder;
}

// A non-zero version in the seams overrides the real one, which lets the version-dependent
// branches be run on another system.
Integer MajorVersion() {
  return Seams().MajorVersion ? Seams().MajorVersion : Sysutils::Win32MajorVersion;
}

// An absolute list parsed from a path (nil when it does not parse).
PItemIDList ParsePath(const AnsiString& Path) {
  // ParseDisplayName takes a writable buffer, hence the local copy. The caller owns the returned
  // list and frees it with DisposePIDL.
  std::wstring w = Widen(Path);
  PItemIDList id = nullptr;
  ULONG eaten = 0;
  if (FAILED(Desktop()->ParseDisplayName(nullptr, nullptr, w.data(), &eaten, &id, nullptr))) return nullptr;
  return id;
}

// The seams are plain functions; the system's are stdcall on 32 bits.
HINSTANCE RealShellExecute(HWND Wnd, LPCSTR Verb, LPCSTR File, LPCSTR Params, LPCSTR Dir, INT Show) {
  return ShellExecuteA(Wnd, Verb, File, Params, Dir, Show);
}

BOOL RealShellExecuteEx(SHELLEXECUTEINFOA* Info) {
  return ShellExecuteExA(Info);
}

}  // namespace

TacShellSeams& Seams() {
  static TacShellSeams s{&RealFileExists, &RealShellExecute, &RealShellExecuteEx, false, 0};
  return s;
}

bool Started() {
  return State().started;
}

// Starts the unit once, on first need rather than at load. Each step tolerates failure: its
// pointer or flag then stays unset, and Finalization skips the matching undo.
void EnsureStarted() {
  TUnitState& s = State();
  if (s.started) return;
  // Must come before the work: the TacShellFolder constructor below calls DesktopFolderItem, which
  // comes back here. With the flag set, that inner call returns at once and sees a null desktop
  // item.
  s.started = true;
  // Comes before any list is made, because the lists the shell returns are freed through this
  // allocator.
  if (SUCCEEDED(SHGetMalloc(&s.malloc)) && s.malloc) SetShellAllocator({&TaskAlloc, &TaskFree});
  SHFILEINFOA sfi{};
  SysSmallImages = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoA("C:\\", 0, &sfi, sizeof sfi, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  if (SysSmallImages && !SysSmallImageList) {
    SysSmallImageList = new TsAlphaImageList(nullptr);
    // The handle belongs to the system, so sharing is switched on before the handle is assigned;
    // the wrapper must not destroy the list when it is freed.
    SysSmallImageList->SetShareImages(true);
    SysSmallImageList->SetHandle(SysSmallImages);
    SysSmallImageList->AcEndUpdate(true);
    ImageList_SetBkColor(SysSmallImages, CLR_NONE);
  }
  if (SUCCEEDED(SHGetDesktopFolder(&s.desktopFolder)) && s.desktopFolder) {
    PItemIDList id = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, nFolder[rfDesktop], &id)) && id) {
      s.desktop = new TacShellFolder(nullptr, id, s.desktopFolder);
      // The item has duplicated the list, so this copy can go.
      DisposePIDL(id);
    }
  }
  InitializeCriticalSection(&s.lock);
  s.lockMade = true;
  s.oleDone = SUCCEEDED(OleInitialize(nullptr));
}

TacShellFolder* DesktopFolderItem() {
  EnsureStarted();
  return State().desktop;
}

// One lock serves all change threads. The thread constructor calls EnsureStarted, so the lock
// exists before a worker first enters it.
CRITICAL_SECTION* UnitLock() {
  EnsureStarted();
  return &State().lock;
}

// Registers enum names and published properties only; no shell call is made here, since
// EnsureStarted does that work later.
void Initialization() {
  Typinfo::RegisterEnum<TacShellObjectType>("TacShellObjectType", {"otFolders", "otNonFolders", "otHidden"});
  Typinfo::RegisterEnum<TacShowExtension>("TacShowExtension", {"seSystem", "seShow", "seHide"});
  Typinfo::RegisterEnum<TacNotifyFilter>(
      "TacNotifyFilter", {"nfFileNameChange", "nfDirNameChange", "nfAttributeChange", "nfSizeChange",
                          "nfWriteChange", "nfSecurityChange"});
  // The filters and the sub-tree flag are always stored: their values at
  // creation are no declared defaults.
  Typinfo::Register<TacShellChangeNotifier>()
      .Prop("NotifyFilters", &TacShellChangeNotifier::NotifyFilters, &TacShellChangeNotifier::SetFilters)
      .Prop("Root", &TacShellChangeNotifier::Root, &TacShellChangeNotifier::SetRoot)
      .DefaultText("C:\\")
      .Prop("WatchSubTree", &TacShellChangeNotifier::WatchSubTree, &TacShellChangeNotifier::SetWatchSubTree)
      .Prop("OnChange", &TacShellChangeNotifier::OnChange, &TacShellChangeNotifier::SetOnChange);
}

// Undoes EnsureStarted and does nothing if the unit never started. Calling it twice is harmless
// because the started flag is cleared at the end.
void Finalization() {
  TUnitState& s = State();
  if (!s.started) return;
  // Goes first: the item releases its folder and frees its lists, which needs both the shell
  // allocator and OLE still in place.
  System::FreeAndNil(s.desktop);
  if (s.desktopFolder) s.desktopFolder->Release();
  s.desktopFolder = nullptr;
  if (s.lockMade) DeleteCriticalSection(&s.lock);
  s.lockMade = false;
  if (s.oleDone) OleUninitialize();
  s.oleDone = false;
  System::FreeAndNil(SysSmallImageList);
  SysSmallImages = nullptr;
  if (OpenContextMenu2) OpenContextMenu2->Release();
  OpenContextMenu2 = nullptr;
  if (s.malloc) {
    // The allocator is switched back before the shell's one is released, so no later allocation
    // goes through a dead pointer. Lists made by the shell allocator must be gone by now.
    SetShellAllocator({&std::malloc, &std::free});
    s.malloc->Release();
    s.malloc = nullptr;
  }
  s.started = false;
}

// Hands the caller its own reference to the desktop folder, independent of the one in the unit
// state, and raises on failure instead of returning null.
void DesktopShellFolder(IShellFolder** Folder) {
  const HRESULT hr = SHGetDesktopFolder(Folder);
  if (FAILED(hr)) throw EOleSysError("", int32_t(hr));
}

// The caller owns the list and frees it with DisposePIDL.
PItemIDList DesktopPidl() {
  PItemIDList id = nullptr;
  const HRESULT hr = SHGetSpecialFolderLocation(nullptr, nFolder[rfDesktop], &id);
  if (FAILED(hr)) throw EOleSysError("", int32_t(hr));
  return id;
}

// Needs an absolute list, as SHGFI_PIDL makes the first argument a list and not a path. Only an
// index into the system image list is requested, so there is no icon handle to destroy. If the
// call fails, the zeroed structure yields index 0.
Integer GetShellImage(PItemIDList Pidl, bool Large, bool Open) {
  SHFILEINFOA sfi{};
  UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX;
  if (Open) flags |= SHGFI_OPENICON;
  if (!Large) flags |= SHGFI_SMALLICON;
  SHGetFileInfoA(reinterpret_cast<LPCSTR>(Pidl), 0, &sfi, sizeof sfi, flags);
  return sfi.iIcon;
}

// Copies the shell's three string forms into the neutral TacStrRet and lets StrRetText produce the
// text. The offset form stores its text inside the item list itself, so Pidl must be the list the
// name was asked for.
AnsiString StrRetToString(STRRET& R, PItemIDList Pidl) {
  EnsureStarted();
  TacStrRet r;
  r.Type = R.uType;
  if (R.uType == STRRET_WSTR) r.Wide = reinterpret_cast<const uint16_t*>(R.pOleStr);
  if (R.uType == STRRET_OFFSET) r.Offset = R.uOffset;
  if (R.uType == STRRET_CSTR) {
    r.Ansi = R.cStr;
    r.AnsiSize = sizeof R.cStr;
  }
  AnsiString s = StrRetText(r, Pidl, &Narrow);
  // The wide string must not be used again through the caller's structure, so its pointer is
  // cleared.
  if (R.uType == STRRET_WSTR) R.pOleStr = nullptr;
  return s;
}

// Returns the name in the form Flags asks for, with the extension shown or hidden according to
// ShowExt. A failed query gives empty text, and a null folder gives a fixed marker text.
AnsiString GetDisplayName(IShellFolder* Folder, PItemIDList Pidl, DWORD Flags, TacShowExtension ShowExt) {
  if (!Folder) return "parentfolder = nil";
  auto ask = [&](DWORD f) {
    STRRET sr;
    std::memset(&sr, 0, sizeof sr);
    if (FAILED(Folder->GetDisplayNameOf(Pidl, f, &sr))) return AnsiString();
    return StrRetToString(sr, Pidl);
  };
  auto named = [&](DWORD f) {
    AnsiString result = ask(f);
    // The extension rule needs the parsing name too, since the display name may already have lost
    // its extension. With seSystem the shell's answer is taken as it is, which saves the second
    // query.
    if (ShowExt != seSystem)
      result = ApplyShowExt(result, ask(SHGDN_FORPARSING), ShowExt, Seams().FileExists);
    return result;
  };
  AnsiString result = named(Flags);
  // Asked once more, not again and again: a junction may answer "::{" to
  // any flags.
  if (result.compare(0, 3, "::{") == 0) return named(SHGDN_NORMAL);
  return result;
}

// Tries several ways to get a folder for Pidl, because namespace extensions do not all answer
// BindToObject. The caller owns the reference in Folder, which stays null when no way works.
void BindChildFolder(IShellFolder* Parent, PItemIDList Pidl, HWND Owner, IShellFolder** Folder) {
  *Folder = nullptr;
  if (Parent) {
    if (FAILED(Parent->BindToObject(Pidl, nullptr, kIID_IShellFolder, reinterpret_cast<void**>(Folder)))) {
      *Folder = nullptr;
      LPCITEMIDLIST one = Pidl;
      IShellFolder* viaUi = nullptr;
      if (SUCCEEDED(Parent->GetUIObjectOf(Owner, 1, &one, kIID_IShellFolder, nullptr,
                                          reinterpret_cast<void**>(&viaUi))))
        *Folder = viaUi;
      IShellFolder* viaView = nullptr;
      if (SUCCEEDED(Parent->CreateViewObject(Owner, kIID_IShellFolder, reinterpret_cast<void**>(&viaView))) &&
          viaView) {
        // The view object takes precedence over the UI object, so the reference gained a step
        // earlier is given back before it is overwritten.
        if (*Folder) (*Folder)->Release();
        *Folder = viaView;
      }
    }
  }
  // As a last resort the list is read from the desktop, which can only find the item if Pidl is
  // absolute.
  if (!*Folder) {
    if (FAILED(Desktop()->BindToObject(Pidl, nullptr, kIID_IShellFolder, reinterpret_cast<void**>(Folder))))
      *Folder = nullptr;
  }
}

// Follows the same sequence as BindChildFolder, but for column details. A null result is normal
// and sends the caller on to IShellFolder2 or to the file data.
void BindShellDetails(IShellFolder* Parent, PItemIDList Pidl, HWND Owner, IShellDetails** Details) {
  *Details = nullptr;
  if (Seams().WithholdDetailInterfaces) return;
  void** out = reinterpret_cast<void**>(Details);
  if (Parent) {
    if (FAILED(Parent->BindToObject(Pidl, nullptr, kIID_IShellDetails, out))) {
      *Details = nullptr;
      LPCITEMIDLIST one = Pidl;
      IShellDetails* viaUi = nullptr;
      if (SUCCEEDED(Parent->GetUIObjectOf(Owner, 1, &one, kIID_IShellDetails, nullptr,
                                          reinterpret_cast<void**>(&viaUi))))
        *Details = viaUi;
      IShellDetails* viaView = nullptr;
      if (SUCCEEDED(
              Parent->CreateViewObject(Owner, kIID_IShellDetails, reinterpret_cast<void**>(&viaView))) &&
          viaView) {
        if (*Details) (*Details)->Release();
        *Details = viaView;
      }
    }
  }
  if (!*Details && FAILED(Desktop()->BindToObject(Pidl, nullptr, kIID_IShellDetails, out)))
    *Details = nullptr;
}

// Here the desktop is asked first, so Pidl should be absolute; the item's own folder is the
// fallback. Systems below major version 5 get null without a query.
void BindShellFolder2(IShellFolder* ItemFolder, PItemIDList Pidl, HWND Owner, IShellFolder2** Folder) {
  *Folder = nullptr;
  if (Seams().WithholdDetailInterfaces || MajorVersion() < 5) return;
  void** out = reinterpret_cast<void**>(Folder);
  HRESULT hr = Desktop()->BindToObject(Pidl, nullptr, IID_acShellFolder2, out);
  if (FAILED(hr)) {
    *Folder = nullptr;
    if (ItemFolder) {
      LPCITEMIDLIST one = Pidl;
      if (FAILED(ItemFolder->GetUIObjectOf(Owner, 1, &one, IID_acShellFolder2, nullptr, out)))
        *Folder = nullptr;
      if (!*Folder && FAILED(ItemFolder->BindToObject(Pidl, nullptr, IID_acShellFolder2, out)))
        *Folder = nullptr;
    }
  }
}

// The parent is the desktop item, so the whole of Pidl serves as the relative list, and it may
// hold several items. The new item takes its own reference to the folder, so the local holder can
// release its own on return.
TacShellFolder* CreateRootFromPIDL(PItemIDList Pidl) {
  TacIntf<IShellFolder> folder;
  BindChildFolder(Desktop(), Pidl, nullptr, folder.Out());
  // When nothing could be bound, the desktop folder stands in, so a root item always has some
  // folder passed to it.
  IShellFolder* f = folder ? folder.Get() : Desktop();
  return new TacShellFolder(DesktopFolderItem(), Pidl, f);
}

// Builds a root item from text, which is either a special folder's name or a path. If RootText
// does not resolve, it is set back to OldRootText, that root is built and the error is shown; if
// the old text fails too, the error is raised. The caller owns the result, and OldRoot is deleted
// on success.
TacShellFolder* RootFolderFromName(TacShellFolder* OldRoot, const TacRoot& OldRootText, TacRoot& RootText) {
  EnsureStarted();
  auto resolve = [](const AnsiString& text) -> PItemIDList {
    TacRootFolder f;
    if (RootFolderFromText(text, f)) {
      PItemIDList id = nullptr;
      if (FAILED(SHGetSpecialFolderLocation(nullptr, nFolder[f], &id))) return nullptr;
      return id;
    }
    if (text.empty()) return nullptr;
    return ParsePath(Sysutils::ExpandFileName(Acntutils::NormalDir(text)));
  };
  PItemIDList id = resolve(RootText);
  if (!id) {
    // Formatted before RootText is overwritten, so the message names the text that failed and not
    // the one fallen back to.
    const AnsiString message = Sysutils::Format("Error Setting Path : %s", RootText);
    RootText = OldRootText;
    id = resolve(RootText);
    if (!id) throw Exception(message);
    Acntutils::ShowError(message);
  }
  TacShellFolder* root = nullptr;
  try {
    root = CreateRootFromPIDL(id);
  } catch (...) {
    DisposePIDL(id);
    throw;
  }
  DisposePIDL(id);
  // Deleted only once the new root exists: if something above raises, the caller still has a valid
  // old root.
  if (OldRoot) delete OldRoot;
  return root;
}

TacShellFolder* RootFolderOrNull(const TacRoot& RootText) {
  // With itself as the old text there is nothing to fall back on: a root
  // that names no folder raises, and nothing is shown.
  TacRoot text = RootText;
  try {
    return RootFolderFromName(nullptr, RootText, text);
  } catch (const Exception&) {
    return nullptr;
  }
}

// Shows the shell's context menu for one item at client coordinates X, Y of Owner and runs the
// chosen command. An Owner that implements IacShellCommandVerb may carry out the verb itself, and
// is told the outcome either way.
void InvokeContextMenu(TWinControl* Owner, TacShellFolder* Item, Integer X, Integer Y) {
  if (!Item) return;
  const HWND wnd = Owner->Handle();
  TacIntf<IContextMenu> menu;
  LPCITEMIDLIST one = Item->RelativeID();
  if (FAILED(Item->ParenTacShellFolder()->GetUIObjectOf(wnd, 1, &one, kIID_IContextMenu, nullptr,
                                                        menu.OutVoid())) ||
      !menu)
    return;
  POINT p{X, Y};
  ClientToScreen(wnd, &p);
  HMENU popup = CreatePopupMenu();
  UINT chosen = 0;
  try {
    // Command ids start at 1 because TrackPopupMenu returns 0 when nothing was chosen.
    menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_EXPLORE | CMF_CANRENAME);
    IContextMenu2* m2 = nullptr;
    if (SUCCEEDED(menu->QueryInterface(kIID_IContextMenu2, reinterpret_cast<void**>(&m2)))) {
      // The global owns its reference, so one left by a menu still open is released before being
      // replaced.
      if (OpenContextMenu2) OpenContextMenu2->Release();
      OpenContextMenu2 = m2;
    }
    chosen = UINT(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, p.x, p.y, 0, wnd, nullptr));
  } catch (...) {
    if (OpenContextMenu2) OpenContextMenu2->Release();
    OpenContextMenu2 = nullptr;
    DestroyMenu(popup);
    throw;
  }
  if (OpenContextMenu2) OpenContextMenu2->Release();
  OpenContextMenu2 = nullptr;
  DestroyMenu(popup);
  if (chosen == 0) return;
  // The shell counts commands from its first id, so id 19 is command offset 18.
  const UINT offset = chosen - 1;
  char verb[256] = {};
  // Many commands have no verb text; the hooks then receive an empty verb, while the command
  // itself is still invoked by its offset.
  if (FAILED(menu->GetCommandString(offset, GCS_VERBA, nullptr, verb, sizeof verb))) verb[0] = 0;
  verb[sizeof verb - 1] = 0;
  auto* hooks = dynamic_cast<IacShellCommandVerb*>(Owner);
  bool handled = false;
  if (hooks) hooks->ExecuteCommand(verb, handled);
  bool ok = handled;
  if (!handled) {
    CMINVOKECOMMANDINFO ci;
    std::memset(&ci, 0, sizeof ci);
    ci.cbSize = sizeof ci;
    ci.hwnd = wnd;
    // A value with a zero high word is read as a command offset and not as a pointer to a verb.
    ci.lpVerb = MAKEINTRESOURCEA(offset);
    ci.nShow = SW_SHOWNORMAL;
    // Only S_OK counts as done; other success codes are reported to the hooks as not completed.
    ok = menu->InvokeCommand(&ci) == S_OK;
  }
  if (hooks) hooks->CommandCompleted(verb, ok);
}

// Runs a named verb on the item without showing a menu. It reports nothing: a missing item or menu
// simply ends the call, and the result of the command is dropped.
void InvokeFolderVerb(TacShellFolder* Item, const AnsiString& Verb) {
  if (!Item) return;
  TacIntf<IContextMenu> menu;
  LPCITEMIDLIST one = Item->RelativeID();
  if (FAILED(Item->ParenTacShellFolder()->GetUIObjectOf(nullptr, 1, &one, kIID_IContextMenu, nullptr,
                                                        menu.OutVoid())) ||
      !menu)
    return;
  CMINVOKECOMMANDINFO ci;
  std::memset(&ci, 0, sizeof ci);
  ci.cbSize = sizeof ci;
  ci.fMask = CMIC_MASK_ASYNCOK;
  ci.lpVerb = Verb.c_str();
  ci.nShow = SW_SHOWNORMAL;
  menu->InvokeCommand(&ci);
}

// Fetches a single entry rather than counting, so a large folder costs no more than a small one.
// Flags selects the kinds of entries that count.
bool FolderHasItems(IShellFolder* Folder, DWORD Flags) {
  if (!Folder) return false;
  // Keeps the system from showing an error box for, say, a drive without a disk; the previous mode
  // is put back below.
  const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
  bool any = false;
  TacIntf<IEnumIDList> en;
  if (SUCCEEDED(Folder->EnumObjects(nullptr, Flags, en.Out())) && en) {
    PItemIDList id = nullptr;
    ULONG fetched = 0;
    any = en->Next(1, &id, &fetched) == S_OK && fetched == 1;
    DisposePIDL(id);
  }
  SetErrorMode(old);
  return any;
}

// CompareIDs puts a signed order in the low 16 bits of its result: 0 is equal, while 0xFFFF reads
// as -1, meaning A sorts first. A failed comparison counts as different. Both lists are compared
// from the desktop, so they should be absolute.
bool PidlSame(PItemIDList A, PItemIDList B) {
  const HRESULT hr = Desktop()->CompareIDs(0, A, B);
  return SUCCEEDED(hr) && short(HRESULT_CODE(hr)) == 0;
}

}  // namespace Acshellctrls

using namespace Acshellctrls;

// ---------------------------------------------------------------------------
// TacShellFolder

TacShellFolder::TacShellFolder(TacShellFolder* AParent, PItemIDList ID, IShellFolder* SF) {
  // Null while the desktop item itself is made.
  TacShellFolder* desktop = DesktopFolderItem();
  // Both lists are private copies, so the caller keeps ownership of ID.
  relative_ = PidlDuplicate(ID);
  if (AParent) {
    parent_ = AParent;
    absolute_ = PidlJoin(AParent->absolute_, relative_);
    // Adds one for each ancestor above AParent: nothing for a child of the desktop item, one for a
    // child of that child.
    for (TacShellFolder* p = AParent->parent_; p; p = p->parent_) ++level_;
  } else {
    parent_ = desktop;
    absolute_ = PidlJoin(nullptr, relative_);
  }
  // The holder releases on destruction, so it needs a reference of its own beside the caller's.
  if (SF) SF->AddRef();
  folder_.Reset(SF);
}

TacShellFolder::~TacShellFolder() {
  DisposePIDL(relative_);
  DisposePIDL(absolute_);
}

// Calls about relative_ must go to this folder, since a relative list has meaning only there. The
// pointer is borrowed; without a parent folder, the desktop answers.
IShellFolder* TacShellFolder::ParenTacShellFolder() const {
  if (parent_ && parent_->folder_) return parent_->folder_.Get();
  return Desktop();
}

AnsiString TacShellFolder::PathName() const {
  return GetDisplayName(Desktop(), absolute_, SHGDN_FORPARSING, seSystem);
}

// Which is 0 for the name in the folder, 1 for the parsing name and 2 for the normal name. The
// first answer is kept until ForgetKept, and a failed query is kept as empty text, so the shell is
// not asked again at every paint.
AnsiString TacShellFolder::KeptName(Integer Which) const {
  static const DWORD flags[3] = {SHGDN_INFOLDER, SHGDN_FORPARSING, SHGDN_NORMAL};
  if (!nameKept_[Which]) {
    STRRET sr;
    std::memset(&sr, 0, sizeof sr);
    names_[Which] = SUCCEEDED(ParenTacShellFolder()->GetDisplayNameOf(relative_, flags[Which], &sr))
                        ? StrRetToString(sr, relative_)
                        : AnsiString();
    nameKept_[Which] = true;
  }
  return names_[Which];
}

// Gives the same result as GetDisplayName would, but from the kept names. A name starting with
// "::{" is a class id and not readable text, so the normal form is used in its place.
AnsiString TacShellFolder::DisplayName(TacShowExtension ShowExt) const {
  IShellFolder* f = ParenTacShellFolder();
  if (!f) return "?";
  auto shown = [&](Integer which) {
    if (ShowExt == seSystem) return KeptName(which);
    return ApplyShowExt(KeptName(which), KeptName(1), ShowExt, Seams().FileExists);
  };
  const AnsiString result = shown(0);
  if (result.compare(0, 3, "::{") == 0) return shown(2);
  return result;
}

// Asks the shell once for each of the four combinations of size and open state; kNotAsked marks
// those still unknown.
Integer TacShellFolder::ImageIndex(bool Large, bool Open) const {
  Integer& kept = images_[Large][Open];
  if (kept == kNotAsked) kept = GetShellImage(absolute_, Large, Open);
  return kept;
}

AnsiString TacShellFolder::ParsingNameInFolder() const {
  if (!parsingInFolderKept_) {
    STRRET sr;
    std::memset(&sr, 0, sizeof sr);
    parsingInFolder_ =
        SUCCEEDED(ParenTacShellFolder()->GetDisplayNameOf(relative_, SHGDN_INFOLDER | SHGDN_FORPARSING, &sr))
            ? StrRetToString(sr, relative_)
            : AnsiString();
    parsingInFolderKept_ = true;
  }
  return parsingInFolder_;
}

bool TacShellFolder::ImageKept(bool Large, bool Open) const {
  return images_[Large][Open] != kNotAsked;
}

// Stores an index obtained elsewhere, so that ImageIndex does not query the shell for it.
void TacShellFolder::KeepImageIndex(bool Large, bool Open, Integer Index) const {
  images_[Large][Open] = Index;
}

void TacShellFolder::ForgetKept() {
  for (size_t k = 0; k < 3; ++k) {
    names_[k].clear();
    nameKept_[k] = false;
  }
  parsingInFolder_.clear();
  parsingInFolderKept_ = false;
  for (auto& row : images_)
    for (Integer& i : row) i = kNotAsked;
}

// Returns the shell's answer for the requested bits, or 0 on failure, which makes the yes/no
// queries below answer false.
DWORD TacShellFolder::Attributes(DWORD Request) const {
  IShellFolder* f = ParenTacShellFolder();
  if (!f) return 0;
  // The shell answers for one-item lists only: an item made from a longer
  // list (a root) is asked of the folder that holds its last item.
  TacIntf<IShellFolder> holder;
  PItemIDList last = nullptr;
  LPCITEMIDLIST one = relative_;
  // For a list of three items, the first two are bound to a folder and the third is asked of it.
  // If that folder cannot be bound, the full list goes to the parent folder after all.
  if (PidlItemCount(relative_) > 1) {
    PItemIDList head = PidlDuplicate(relative_);
    PidlRemoveLast(head);
    BindChildFolder(f, head, nullptr, holder.Out());
    DisposePIDL(head);
    if (holder) {
      f = holder.Get();
      last = PidlLastItem(relative_);
      one = last;
    }
  }
  // Works in both directions: it carries the wanted bits in and the item's bits out.
  SFGAOF a = Request;
  const HRESULT hr = f->GetAttributesOf(1, &one, &a);
  DisposePIDL(last);
  return SUCCEEDED(hr) ? a : 0;
}

TacShellFolderProperties TacShellFolder::Properties() const {
  const DWORD first = Attributes(PropertyRequestMask(UseAllFolderAttributes));
  const DWORD second = Attributes(0);
  return PropertiesFromAttributes(first, second);
}

TacShellFolderCapabilities TacShellFolder::Capabilities() const {
  return CapabilitiesFromAttributes(Attributes(kCapabilityMask));
}

bool TacShellFolder::SubFolders() const {
  return (Attributes(SFGAO_HASSUBFOLDER) & SFGAO_HASSUBFOLDER) != 0;
}

namespace {
bool IsZip(const AnsiString& FileName) {
  return !FileName.empty() && Sysutils::LowerCase(Sysutils::ExtractFileExt(FileName)) == ".zip";
}
}  // namespace

// The shell may present a zip archive as a folder. Unless ShellDecides is set, a name ending in
// .zip, in any letter case, is treated as a file here and in IsFile, so the two answers agree.
bool TacShellFolder::IsFolder(const AnsiString& FileName, bool ShellDecides) const {
  if (!ShellDecides && IsZip(FileName)) return false;
  return (Attributes(SFGAO_FOLDER) & SFGAO_FOLDER) != 0;
}

bool TacShellFolder::IsFile(const AnsiString& FileName, bool ShellDecides) const {
  if (!ShellDecides && IsZip(FileName)) return true;
  const DWORD a = Attributes(SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_LINK);
  return (a & SFGAO_FILESYSTEM) && !(a & SFGAO_FOLDER) && !(a & SFGAO_LINK);
}

// Takes no name, so the zip rule does not apply and the shell's attributes alone decide. Links to
// folders are excluded.
bool TacShellFolder::IsFileFolder() const {
  const DWORD a = Attributes(SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_LINK);
  return (a & SFGAO_FILESYSTEM) && (a & SFGAO_FOLDER) && !(a & SFGAO_LINK);
}

bool TacShellFolder::IsReadOnly() const {
  return (Attributes(SFGAO_READONLY) & SFGAO_READONLY) != 0;
}

// Returns false when the shell does not allow renaming and raises when the rename itself fails. A
// successful rename gives the item a new identity, so its lists are replaced and whatever was kept
// under the old name is dropped.
bool TacShellFolder::Rename(const std::wstring& NewName) {
  if (!Capabilities().Contains(fcCanRename)) return false;
  PItemIDList fresh = nullptr;
  const HRESULT hr = ParenTacShellFolder()->SetNameOf(nullptr, relative_, NewName.c_str(), 0, &fresh);
  if (FAILED(hr) || !fresh) {
    DisposePIDL(fresh);
    std::string n;
    // The message is narrow text, so characters from 256 up are shown as question marks.
    for (wchar_t c : NewName) n += c < 256 ? char(c) : '?';
    throw Exception(Sysutils::Format("Rename to %s failed", n));
  }
  DisposePIDL(relative_);
  DisposePIDL(absolute_);
  // Takes ownership of the list returned by SetNameOf; the destructor frees it.
  relative_ = fresh;
  absolute_ = parent_ ? PidlJoin(parent_->absolute_, relative_) : PidlDuplicate(relative_);
  // Column texts must be loaded again, as GetDetails raises while there are none.
  details_.clear();
  ForgetKept();
  return true;
}

// No verb is set, so the shell runs the item's default one. The item is passed as an absolute
// list, which also works for items without a file path.
bool TacShellFolder::ExecuteDefault() {
  SHELLEXECUTEINFOA sei;
  std::memset(&sei, 0, sizeof sei);
  sei.cbSize = sizeof sei;
  sei.hwnd = Forms::Application ? Forms::Application->Handle() : nullptr;
  sei.fMask = SEE_MASK_INVOKEIDLIST;
  sei.lpIDList = absolute_;
  sei.nShow = SW_SHOW;
  return Seams().ShellExecuteEx(&sei) != FALSE;
}

// Finds the interface that supplies column texts, once per item. IShellFolder2 is sought only when
// IShellDetails is missing, so at most one of the two holders is filled. The returned pointer is
// borrowed from that holder.
IUnknown* TacShellFolder::GetDetailInterface() {
  if (detailAsked_ || !folder_) return detail_;
  // Set before asking, so that a fruitless search is not repeated for every row.
  detailAsked_ = true;
  BindShellDetails(folder_.Get(), absolute_, handle_, shellDetails_.Out());
  if (!shellDetails_ && MajorVersion() > 4) {
    BindShellFolder2(folder_.Get(), absolute_, handle_, folder2_.Out());
    if (!folder2_ && !Seams().WithholdDetailInterfaces &&
        FAILED(folder_->QueryInterface(IID_acShellFolder2, folder2_.OutVoid())))
      folder2_.Reset();
  }
  detail_ = folder2_ ? static_cast<IUnknown*>(folder2_.Get()) : static_cast<IUnknown*>(shellDetails_.Get());
  return detail_;
}

IShellDetails* TacShellFolder::GetShellDetails() {
  GetDetailInterface();
  return shellDetails_.Get();
}

IShellFolder2* TacShellFolder::GeTacShellFolder2() {
  GetDetailInterface();
  return folder2_.Get();
}

// Fills details_ with columns 1 to ColumnCount, using RootFolder's details interface or, for file
// system folders without one, the file's own data. Nothing happens if enough columns are loaded
// already. Column 0, the name, is not stored, so details_[0] is column 1.
void TacShellFolder::LoadColumnDetails(TacShellFolder* RootFolder, HWND Handle, Integer ColumnCount) {
  if (!RootFolder || DetailCount() >= ColumnCount) return;
  details_.clear();
  handle_ = Handle;
  if (IShellFolder2* f2 = RootFolder->GeTacShellFolder2()) {
    for (Integer c = 1; c <= ColumnCount; ++c) {
      SHELLDETAILS sd;
      std::memset(&sd, 0, sizeof sd);
      // A column that fails is stored as empty text, so the later ones keep their places.
      details_.push_back(SUCCEEDED(f2->GetDetailsOf(relative_, UINT(c), &sd))
                             ? StrRetToString(sd.str, relative_)
                             : AnsiString());
    }
    return;
  }
  if (IShellDetails* d = RootFolder->GetShellDetails()) {
    for (Integer c = 1; c <= ColumnCount; ++c) {
      SHELLDETAILS sd;
      std::memset(&sd, 0, sizeof sd);
      details_.push_back(SUCCEEDED(d->GetDetailsOf(relative_, UINT(c), &sd))
                             ? StrRetToString(sd.str, relative_)
                             : AnsiString());
    }
    return;
  }
  if (!RootFolder->Properties().Contains(fpFileSystem)) return;
  WIN32_FIND_DATAA fd;
  const HANDLE h = FindFirstFileA(PathName().c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) {
    // Gone since the listing: no details rather than an error at every paint.
    details_.assign(size_t(ColumnCount), AnsiString());
    return;
  }
  FindClose(h);
  TacFindFacts f;
  f.Directory = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Joins the two 32-bit halves: a high part of 1 and a low part of 5 give 4294967301 bytes.
  f.Size = (uint64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
  f.FileName = fd.cFileName;
  f.Attributes = fd.dwFileAttributes;
  FILETIME local;
  WORD dosDate = 0, dosTime = 0;
  if (FileTimeToLocalFileTime(&fd.ftLastWriteTime, &local) &&
      FileTimeToDosDateTime(&local, &dosDate, &dosTime)) {
    try {
      // The date word goes in the upper half and the time word in the lower: 0x5821 and 0x6000
      // make 0x58216000, which is noon on 1 January 2024.
      f.Time = Sysutils::FileDateToDateTime(int32_t((uint32_t(dosDate) << 16) | dosTime));
      f.TimeValid = true;
    } catch (const Exception&) {
      f.TimeValid = false;
    }
  }
  details_ = FallbackDetails(f, ColumnCount);
}

// Columns count from 1. With nothing loaded it raises, to expose a missing LoadColumnDetails call;
// a column out of range merely gives empty text.
AnsiString TacShellFolder::GetDetails(Integer Column) {
  if (details_.empty())
    throw Exception(Sysutils::Format("%s: Missing call to LoadColumnDetails", DisplayName(seSystem)));
  if (Column < 1 || Column > DetailCount()) return {};
  return details_[size_t(Column - 1)];
}

void TacShellFolder::SetDetails(Integer Column, const AnsiString& Text) {
  if (Column >= 1 && Column <= DetailCount()) {
    details_[size_t(Column - 1)] = Text;
    return;
  }
  // A column outside the list is inserted at the nearest end: with three details, column 9 is
  // appended as the fourth, and column 0 goes in front of the first.
  const size_t at = size_t(std::clamp<Integer>(Column - 1, 0, DetailCount()));
  details_.insert(details_.begin() + std::ptrdiff_t(at), Text);
}

// ---------------------------------------------------------------------------
// Change notification

namespace {

// Holds the critical section for the length of a scope, so it is left on early exits and
// exceptions too.
struct TLock {
  explicit TLock(CRITICAL_SECTION* c) : cs(c) { EnterCriticalSection(cs); }
  ~TLock() { LeaveCriticalSection(cs); }
  CRITICAL_SECTION* cs;
};

}  // namespace

// Created suspended, so that the directory options can be set before Execute first reads them.
TacShellChangeThread::TacShellChangeThread(TThreadMethod ChangeEvent) : TThread(true), handler_(ChangeEvent) {
  EnsureStarted();
  // Held by the creating thread for the worker's life.
  mutex_ = CreateMutexA(nullptr, TRUE, nullptr);
  terminateEvent_ = new TEvent(true, false);
  runningEvent_ = new TEvent(true, false);
  // Unlike the two events above, which stay set until reset and so can be polled repeatedly, this
  // one resets itself when it wakes the worker.
  optionsEvent_ = new TEvent(false, false);
}

TacShellChangeThread::~TacShellChangeThread() {
  // Wakes a worker blocked in its wait; the Terminate call then stops the loop at its next check.
  terminateEvent_->SetEvent();
  Terminate();
  // Joined whether or not its loop got going (it may be about to use the
  // handles closed below); a worker that never ran starts and ends at once.
  if (Suspended()) Start();
  WaitFor();
  if (notify_ != INVALID_HANDLE_VALUE) FindCloseChangeNotification(notify_);
  notify_ = INVALID_HANDLE_VALUE;
  if (mutex_) CloseHandle(mutex_);
  mutex_ = nullptr;
  System::Free(runningEvent_);
  System::Free(terminateEvent_);
  System::Free(optionsEvent_);
}

bool TacShellChangeThread::Running() {
  return runningEvent_->WaitFor(0) == wrSignaled;
}

// False while new options wait to be applied, even if the old folder is still being watched.
bool TacShellChangeThread::Watching() {
  TLock l(UnitLock());
  return armed_ && !optionsChanged_;
}

void TacShellChangeThread::SetDirectoryOptions(const AnsiString& Directory, bool WatchSubTree,
                                               DWORD NotifyOptions) {
  {
    TLock l(UnitLock());
    directory_ = Directory;
    watchSubTree_ = WatchSubTree;
    filters_ = NotifyOptions;
    optionsChanged_ = true;
  }
  // Set after the lock is left, so the woken worker does not run straight into it.
  optionsEvent_->SetEvent();
}

void TacShellChangeThread::SetHandler(TThreadMethod Handler) {
  TLock l(UnitLock());
  handler_ = Handler;
}

// Copies the handler under the lock but calls it outside, so the handler may itself use functions
// that take the lock, and a slow one does not hold up other threads.
void TacShellChangeThread::CallHandler() {
  TThreadMethod h;
  {
    TLock l(UnitLock());
    h = handler_;
  }
  if (h) h();
}

// Reads the options and clears their changed flag under one lock, so options set just afterwards
// raise the flag again and are not lost.
void TacShellChangeThread::Recreate() {
  TLock l(UnitLock());
  if (notify_ != INVALID_HANDLE_VALUE) FindCloseChangeNotification(notify_);
  notify_ = FindFirstChangeNotificationA(directory_.c_str(), watchSubTree_ ? TRUE : FALSE, filters_);
  armed_ = notify_ != INVALID_HANDLE_VALUE;
  optionsChanged_ = false;
}

// Waits for a change, a stop or new options until told to end. A folder that cannot be watched
// gives an invalid handle, which ends the loop as well.
void TacShellChangeThread::Execute() {
  if (Terminated()) return;
  try {
    Recreate();
    // Running means watching.
    if (notify_ != INVALID_HANDLE_VALUE) runningEvent_->SetEvent();
    while (notify_ != INVALID_HANDLE_VALUE && !Terminated()) {
      // Rebuilt on every pass, because Recreate may have replaced the change handle.
      const HANDLE handles[4] = {notify_, mutex_, terminateEvent_->Handle(), optionsEvent_->Handle()};
      const DWORD r = WaitForMultipleObjects(4, handles, FALSE, INFINITE);
      bool end = false;
      switch (WakeReason(r)) {
        case TacWake::Fail:
          end = true;
          break;
        case TacWake::Change: {
          bool assigned;
          {
            TLock l(UnitLock());
            assigned = bool(handler_);
            // The handle reports nothing further until it is armed again, so Watching answers
            // false while the handler runs.
            armed_ = false;
          }
          // Called without the lock: CallHandler takes it on another thread while this one waits,
          // so holding it here would block both.
          if (assigned) Synchronize(System::MethodOf<&TacShellChangeThread::CallHandler>(this));
          // Arms the handle for the next change, unless a stop was requested while the handler
          // ran.
          if (terminateEvent_->WaitFor(0) == wrTimeout && FindNextChangeNotification(notify_)) {
            TLock l(UnitLock());
            armed_ = true;
          }
          break;
        }
        case TacWake::Mutex:
          // The wait has just acquired the mutex, so it is given back. Once it is free, its lower
          // index wins over the terminate event, and the loop then ends through its Terminated()
          // check.
          ReleaseMutex(mutex_);
          break;
        case TacWake::Terminate:
          Terminate();
          end = true;
          break;
        default:
          break;
      }
      if (end) break;
      bool changed;
      {
        TLock l(UnitLock());
        // Checked after every wake and not just after the options event, so options set while the
        // handler ran are applied before the next wait.
        changed = optionsChanged_;
      }
      if (changed) Recreate();
    }
  } catch (...) {
    {
      TLock l(UnitLock());
      armed_ = false;
    }
    runningEvent_->ResetEvent();
    throw;
  }
  {
    TLock l(UnitLock());
    armed_ = false;
  }
  runningEvent_->ResetEvent();
}

TacCustomShellChangeNotifier::TacCustomShellChangeNotifier(TComponent* AOwner) : TComponent(AOwner) {
  // Starts a thread only if the options allow it; otherwise SetOnChange tries again later.
  Start();
}

TacCustomShellChangeNotifier::~TacCustomShellChangeNotifier() {
  if (thread_) {
    // The handler goes first, so a notification still under way finds nothing to call in an object
    // that is being destroyed.
    SetOnChange(nullptr);
    TacShellChangeThread* t = thread_;
    thread_ = nullptr;
    // Only the thread that created the worker owns its mutex, so the notifier must be destroyed on
    // that same thread. The delete that follows waits for the worker to end.
    ReleaseMutex(t->Mutex());
    delete t;
  }
}

void TacCustomShellChangeNotifier::SetFilters(TacNotifyFilters Value) {
  options_.Filters = Value;
  Change();
}

void TacCustomShellChangeNotifier::SetRoot(const TacRoot& Value) {
  // Unlike the other setters, this passes the options on only when SetRoot reports that they need
  // it.
  if (options_.SetRoot(Value)) Change();
}

void TacCustomShellChangeNotifier::SetWatchSubTree(bool Value) {
  options_.WatchSubTree = Value;
  Change();
}

// A running thread just gets the new handler; without one, assigning a handler may be what allows
// the thread to start.
void TacCustomShellChangeNotifier::SetOnChange(TThreadMethod Value) {
  onChange_ = Value;
  if (thread_)
    thread_->SetHandler(Value);
  else
    Start();
}

void TacCustomShellChangeNotifier::Change() {
  if (thread_)
    thread_->SetDirectoryOptions(options_.Root, options_.WatchSubTree, NotifyFilterBits(options_.Filters));
}

void TacCustomShellChangeNotifier::Start() {
  if (!options_.ShouldStart(bool(onChange_), thread_ != nullptr)) return;
  thread_ = new TacShellChangeThread(onChange_);
  // Must precede Start, because Execute opens the change handle from these options at once. The
  // options event stays set from this call, so the first wait may wake once with nothing to apply
  // and simply go round again.
  thread_->SetDirectoryOptions(options_.Root, options_.WatchSubTree, NotifyFilterBits(options_.Filters));
  thread_->Start();
}
