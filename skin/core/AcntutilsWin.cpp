/*
 * Gives the skin engine Windows' ANSI file and system calls as std::string functions and builds
 * the work on whole folders from them. CopyFiles, MoveFiles and ClearDir walk a search and hand
 * its entries to the single-file calls. WinInitialization fills the shared state, a kernel32
 * handle and two function pointers, and has to run before IsIDERunning and IsWOW64Proc can ask the
 * system; WinFinalization drops it again.
 */
#include "skin/core/AcntutilsWin.h"

#include <cstddef>

#include "classlib/win/Forms.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/sConst.h"

using namespace Sysutils;

namespace Acntutils {

namespace {

HMODULE kernel = nullptr;
using TIsDebuggerPresent = BOOL(WINAPI*)();
using TIsWow64Process = BOOL(WINAPI*)(HANDLE, PBOOL);
TIsDebuggerPresent isDebuggerPresent = nullptr;
TIsWow64Process isWow64Process = nullptr;

// Null when the module has no such export, so callers test the pointer before they use it.
template <class F>
F Proc(HMODULE m, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

constexpr int faAll = 63;
constexpr DWORD VolumeLabel = 8;

// Leaves out "." and "..", without which ClearDir would recurse without end, and with them other
// names that start with a dot, such as ".git".
bool Skipped(const std::string& name) {
  return name.empty() || name[0] == '.';
}

}  // namespace

std::string GetSystemDir() {
  char buf[1024] = {};
  UINT n = GetSystemDirectoryA(buf, sizeof buf);
  // A return of the buffer size or more is the length Windows would need, not the length of a path
  // written, so the result is then empty.
  return std::string(buf, n < sizeof buf ? n : 0);
}

std::string GetAppName() {
  return LowerCase(ChangeFileExt(ExtractFileName(ParamStr(0)), ""));
}

std::string acGetCurrentDir() {
  char buf[MAX_PATH] = {};
  DWORD n = GetCurrentDirectoryA(MAX_PATH, buf);
  return std::string(buf, n < MAX_PATH ? n : 0);
}

bool acSetCurrentDir(const std::string& path) {
  return SetCurrentDirectoryA(path.c_str()) != 0;
}

bool acDirExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit too, so a missing path would pass as
  // a folder without the first test.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool acCreateDir(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) != 0;
}

bool acRemoveDir(const std::string& path) {
  return RemoveDirectoryA(path.c_str()) != 0;
}

bool acDeleteFile(const std::string& name) {
  return DeleteFileA(name.c_str()) != 0;
}

bool acCopyFile(const std::string& source, const std::string& target, bool failIfExists) {
  return CopyFileA(source.c_str(), target.c_str(), failIfExists) != 0;
}

DWORD acFileGetAttr(const std::string& name) {
  return GetFileAttributesA(name.c_str());
}

DWORD acFileSetAttr(const std::string& name, DWORD attributes) {
  return SetFileAttributesA(name.c_str(), attributes) ? 0 : GetLastError();
}

int acFindFirst(const std::string& path, int attr, TSearchRec& rec) {
  return FindFirst(path, attr, rec);
}
int acFindNext(TSearchRec& rec) {
  return FindNext(rec);
}
void acFindClose(TSearchRec& rec) {
  FindClose(rec);
}

HANDLE acFindFirstFile(const std::string& name, WIN32_FIND_DATAA& data) {
  return FindFirstFileA(name.c_str(), &data);
}

bool acFindNextFile(HANDLE handle, WIN32_FIND_DATAA& data) {
  return FindNextFileA(handle, &data) != 0;
}

int64_t GetFileSize(const std::string& name) {
  TSearchRec sr;
  if (FindFirst(ExpandFileName(name), faAll, sr) != 0) return -1;
  int64_t size = sr.Size;
  FindClose(sr);
  return size;
}

namespace {
// Looks up the last part of the path and returns that part without its folder, or an empty string
// when nothing is found. A file may have no separate short name; then the long one stands in.
std::string ConvertName(const std::string& name, bool toLong) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(name.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  FindClose(h);
  std::string lng = fd.cFileName, shrt = fd.cAlternateFileName;
  if (toLong) return lng.empty() ? shrt : lng;
  return shrt.empty() ? lng : shrt;
}

// Converts from the right, one part per pass: "C:\PROGRA~1\APP~1" first gives the long name of
// APP~1, then, with rest cut to "C:\PROGRA~1", that of PROGRA~1. It stops at "C:", which has no
// backslash and is put in front unchanged. A part not found on disk leaves just its backslash.
std::string ConvertPath(const std::string& path, bool toLong) {
  std::string rest = path, result;
  while (true) {
    size_t p = rest.find_last_of('\\');
    if (p == std::string::npos) return rest + result;
    result = "\\" + ConvertName(rest, toLong) + result;
    rest.resize(p);
  }
}
}  // namespace

std::string ShortToLongFileName(const std::string& name) {
  return ConvertName(name, true);
}
std::string LongToShortFileName(const std::string& name) {
  return ConvertName(name, false);
}
std::string ShortToLongPath(const std::string& path) {
  return ConvertPath(path, true);
}
std::string LongToShortPath(const std::string& path) {
  return ConvertPath(path, false);
}

void GetDirs(const std::string& path, TStrings* list) {
  list->Clear();
  TSearchRec sr;
  if (FindFirst(NormalDir(path) + "*.*", Filesystem::faDirectory, sr) != 0) return;
  do {
    if ((sr.Attr & Filesystem::faDirectory) && !Skipped(sr.Name)) list->Add(sr.Name);
  } while (FindNext(sr) == 0);
  FindClose(sr);
}

bool CopyFiles(const std::string& mask, const std::string& source, const std::string& target) {
  if (!acDirExists(target)) ForceDirectories(target);
  std::string s = NormalDir(source), t = NormalDir(target);
  bool result = true;
  TSearchRec sr;
  if (FindFirst(s + mask, faAll, sr) != 0) return true;
  do {
    // In a do-while, continue jumps to the condition, so FindNext still runs for a skipped entry.
    if (Skipped(sr.Name) || (DWORD(sr.Attr) & VolumeLabel)) continue;
    result = acCopyFile(s + sr.Name, t + sr.Name, false);
  } while (FindNext(sr) == 0);
  FindClose(sr);
  return result;
}

bool MoveFiles(const std::string& mask, const std::string& source, const std::string& target) {
  if (!acDirExists(target)) acCreateDir(target);
  std::string s = NormalDir(source), t = NormalDir(target);
  bool result = true;
  TSearchRec sr;
  if (FindFirst(s + mask, faAll, sr) != 0) return true;
  do {
    if (Skipped(sr.Name) || (DWORD(sr.Attr) & VolumeLabel)) continue;
    // MoveFileA fails when the target name exists, so an old file is deleted first. If that
    // deletion fails, the move fails too and result turns false, while the loop goes on with the
    // other entries.
    if (acFileGetAttr(t + sr.Name) != INVALID_FILE_ATTRIBUTES) acDeleteFile(t + sr.Name);
    if (!MoveFileA((s + sr.Name).c_str(), (t + sr.Name).c_str())) result = false;
  } while (FindNext(sr) == 0);
  FindClose(sr);
  return result;
}

// Empties subfolders first, as RemoveDirectoryA takes only empty folders. With deleteFolder false
// the files go but the folder tree stays. With it true, an entry that Skipped leaves out keeps its
// folder from being removed, and the false result passes up to the outer folders, which then stay
// as well.
bool ClearDir(const std::string& folder, bool deleteFolder) {
  if (!acDirExists(folder)) return false;
  std::string d = NormalDir(folder);
  bool result = true;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((d + "*.*").c_str(), &fd);
  DWORD lastError = ERROR_NO_MORE_FILES;
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string n = fd.cFileName;
      if (Skipped(n)) continue;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // The call stands left of && so that it runs even after an earlier failure.
        result = ClearDir(d + n, deleteFolder) && result;
      } else if (!(fd.dwFileAttributes & VolumeLabel)) {
        // Clears the read-only attribute, with which DeleteFileA would fail.
        SetFileAttributesA((d + n).c_str(), FILE_ATTRIBUTE_ARCHIVE);
        result = acDeleteFile(d + n) && result;
      }
    } while (FindNextFileA(h, &fd));
    // Read before FindClose, which may change the last error. ERROR_NO_MORE_FILES means that the
    // listing ended normally; after another error the folder is not removed.
    lastError = GetLastError();
    FindClose(h);
  }
  // A drive root ("C:") is never removed.
  bool root = folder.size() == 2 && folder[1] == ':';
  if (lastError == ERROR_NO_MORE_FILES && deleteFolder && result && !root) {
    std::string f = d.substr(0, d.size() - 1);
    result = acRemoveDir(f) && result;
  }
  return result;
}

TIcon* GetIconForFile(const std::string& name, UINT flags) {
  if (GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
  SHFILEINFOA info{};
  if (!SHGetFileInfoA(name.c_str(), 0, &info, sizeof info, flags | SHGFI_ICON) || !info.hIcon) return nullptr;
  auto* icon = new TIcon;
  icon->SetHandle(info.hIcon);
  if (icon->Empty()) {
    System::Free(icon);
    return nullptr;
  }
  return icon;
}

bool IsIDERunning() {
  // Without the kernel function, or before WinInitialization, the answer is true.
  return isDebuggerPresent ? isDebuggerPresent() != 0 : true;
}

bool IsWOW64Proc() {
  BOOL wow = FALSE;
  return isWow64Process && isWow64Process(GetCurrentProcess(), &wow) && wow;
}

bool acGetAnimation() {
  ANIMATIONINFO ai{};
  ai.cbSize = sizeof ai;
  SystemParametersInfoA(SPI_GETANIMATION, sizeof ai, &ai, 0);
  return ai.iMinAnimate != 0;
}

void acSetAnimation(bool value) {
  ANIMATIONINFO ai{};
  ai.cbSize = sizeof ai;
  ai.iMinAnimate = value ? 1 : 0;
  SystemParametersInfoA(SPI_SETANIMATION, sizeof ai, &ai, 0);
}

void Delay(DWORD milliseconds) {
  DWORD start = ::GetTickCount();
  // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 0x20, which is 32 ms.
  while (::GetTickCount() - start < milliseconds) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - (::GetTickCount() - start), QS_ALLINPUT);
    if (Forms::Application) Forms::Application->ProcessMessages();
  }
}

bool X64WithoutAero(bool wow64) {
  const auto aero = Acskincalls::Calls.AeroIsEnabled;
  return wow64 && aero && !aero();
}

namespace {
bool CaptionFont(LOGFONTA& lf) {
  // The size of the metrics every system knows (without the padded border
  // field of later versions), so that older systems answer too.
  NONCLIENTMETRICSA ncm{};
  const UINT size = offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA);
  ncm.cbSize = size;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, size, &ncm, 0)) return false;
  lf = ncm.lfCaptionFont;
  return true;
}
}  // namespace

HFONT acGetTitleFont() {
  LOGFONTA lf{};
  return CaptionFont(lf) ? CreateFontIndirectA(&lf) : nullptr;
}

std::string OemToAnsiStr(const std::string& s) {
  std::string r(s.size(), '\0');
  // Converts by length, so zero bytes inside the text do not end it.
  if (!s.empty()) OemToCharBuffA(s.data(), r.data(), DWORD(s.size()));
  return r;
}

int GetCaptionFontSize() {
  LOGFONTA lf{};
  return CaptionFont(lf) ? lf.lfHeight : 0;
}

void AssignTitleFont(TFont* Font) {
  if (HFONT hf = acGetTitleFont()) {
    Font->SetHandle(hf);
    DeleteObject(hf);
  }
  Font->SetHeight(GetCaptionFontSize());
}

void WinInitialization() {
  // Loads only while kernel is null, so repeated calls still need just one FreeLibrary.
  if (!kernel) kernel = LoadLibraryA("kernel32.dll");
  if (kernel) {
    if (!isDebuggerPresent) isDebuggerPresent = Proc<TIsDebuggerPresent>(kernel, "IsDebuggerPresent");
    isWow64Process = Proc<TIsWow64Process>(kernel, "IsWow64Process");
  }
  // Comes after the lookup, because IsWOW64Proc answers false while its pointer is null.
  Sconst::x64woAero = X64WithoutAero(IsWOW64Proc());
}

void WinFinalization() {
  if (kernel) FreeLibrary(kernel);
  kernel = nullptr;
  isDebuggerPresent = nullptr;
  isWow64Process = nullptr;
}

}  // namespace Acntutils
