/*
 * Offers file and directory operations under Windows path rules, carried out by Win32 calls on
 * Windows and by POSIX calls elsewhere. Callers reach the active file system through Current,
 * which builds the platform's own when SetCurrent has installed none. Off Windows a name first
 * passes through Full, which makes it absolute, then through HostPath, which turns drives and
 * shares into directories under root_ and finds each part whatever its letter case. Relative names
 * there depend on current_, which SetCurrentDir changes without touching the process's own
 * directory. FindFirst and OpenFile hand back objects that release what they hold when destroyed,
 * or null on failure.
 */
#include "classlib/rtl/FileSystem.h"

#include <cstring>
#include <ctime>
#include <vector>

#include "classlib/rtl/SysUtils.h"

#ifdef _WIN32
#include "classlib/rtl/Win32.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Filesystem {

namespace {

bool IsSep(char c) {
  return c == '\\' || c == '/';
}

// Works on one byte at a time, so a mask is compared byte by byte.
unsigned char Fold(char c) {
  return static_cast<unsigned char>(Sysutils::AnsiUpperCase(std::string(1, c))[0]);
}

bool SameName(const std::string& a, const std::string& b) {
  return Sysutils::AnsiCompareText(a, b) == 0;
}

// Splits "X:\a\b" / "\\srv\share\a" into its root ("X:\", "\\srv\share\") and
// the parts after it. An unrooted name gives an empty root.
void SplitRoot(const std::string& path, std::string& root, std::string& rest) {
  // A share root takes two parts: "\\srv\share\a" gives root "\\srv\share\" and rest "a". With the
  // server alone, the loop stops early and the root is "\\srv\".
  if (path.size() >= 2 && IsSep(path[0]) && IsSep(path[1])) {
    size_t i = 2;
    int parts = 0;
    while (i < path.size() && parts < 2) {
      size_t j = i;
      while (j < path.size() && !IsSep(path[j])) ++j;
      ++parts;
      i = j < path.size() ? j + 1 : j;
    }
    root = path.substr(0, i);
    for (char& c : root)
      if (c == '/') c = '\\';
    if (root.empty() || root.back() != '\\') root += '\\';
    rest = i < path.size() ? path.substr(i) : std::string();
    return;
  }
  // "C:a" and "C:\a" both give root "C:\" and rest "a", so a caller that must tell them apart has
  // to look at the name itself, as ResolvePath does.
  if (path.size() >= 2 && path[1] == ':') {
    root = path.substr(0, 2) + "\\";
    rest = path.size() > 2 ? path.substr(IsSep(path[2]) ? 3 : 2) : std::string();
    return;
  }
  root.clear();
  rest = path;
}

// Empty parts are dropped, so doubled, leading and trailing separators vanish: "\a\\b\" gives "a"
// and "b".
std::vector<std::string> SplitParts(const std::string& s) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (IsSep(c)) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Matches n from i against m from j. A run of stars counts as one; a star at the end takes
// whatever is left, otherwise each possible tail of the name is tried, the empty one included. "?"
// needs exactly one character, so "ab?" does not match "ab".
bool MatchAt(const std::string& n, size_t i, const std::string& m, size_t j) {
  while (j < m.size()) {
    if (m[j] == '*') {
      while (j < m.size() && m[j] == '*') ++j;
      if (j == m.size()) return true;
      for (size_t k = i; k <= n.size(); ++k)
        if (MatchAt(n, k, m, j)) return true;
      return false;
    }
    if (i >= n.size()) return false;
    if (m[j] != '?' && Fold(m[j]) != Fold(n[i])) return false;
    ++i;
    ++j;
  }
  return i == n.size();
}

}  // namespace

// With "C:\a\" as current directory: "b" gives "C:\a\b", "\b" gives "C:\b", "C:b" gives "C:\a\b"
// and "D:b" gives "D:\b", as no current directory is kept for other drives. An empty name gives
// "C:\a".
std::string ResolvePath(const std::string& name, const std::string& currentDir) {
  std::string curRoot, curRest;
  SplitRoot(currentDir, curRoot, curRest);
  std::string root, rest;
  SplitRoot(name, root, rest);
  std::vector<std::string> parts;
  if (!root.empty()) {
    bool driveRelative = name.size() >= 2 && name[1] == ':' && (name.size() == 2 || !IsSep(name[2]));
    if (driveRelative && SameName(root, curRoot)) {
      root = curRoot;
      parts = SplitParts(curRest);
    }
  } else if (!name.empty() && IsSep(name[0])) {
    root = curRoot;
  } else {
    root = curRoot;
    parts = SplitParts(curRest);
  }
  for (const std::string& p : SplitParts(rest)) {
    if (p == ".") continue;
    if (p == "..") {
      // At the root there is nothing to pop, so "C:\..\a" stays "C:\a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(p);
  }
  std::string out = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '\\';
    out += parts[i];
  }
  // A trailing separator in the name is kept; FindFirst relies on this to see an empty mask. With
  // no parts left the root already ends in one.
  if (!parts.empty() && !name.empty() && IsSep(name.back())) out += '\\';
  return out;
}

bool MatchesMask(const std::string& name, const std::string& mask) {
  // "*.*" must also take names without a dot, such as "README", which MatchAt would refuse because
  // it wants the dot literally.
  if (mask == "*.*" || mask == "*") return true;
  return MatchAt(name, 0, mask, 0);
}

std::string IFileSystem::FullPathName(const std::string& name) {
  return ResolvePath(name, GetCurrentDir());
}

// The base answer is failure, so a file system that cannot replace a target need not override
// this.
bool IFileSystem::RenameReplacing(const std::string&, const std::string&) {
  return false;
}

#ifndef _WIN32

namespace {

// Packs local time into the DOS layout: date in the high 16 bits, time in the low 16. 14:30:21
// becomes 14<<11 | 30<<5 | 10 = 29642, so odd seconds round down. tm_year counts from 1900 and the
// DOS year from 1980; earlier times become 1 January 1980, midnight.
int32_t DosTime(time_t t) {
  struct tm tmv;
  if (!localtime_r(&t, &tmv) || tmv.tm_year < 80) return (1 << 21) | (1 << 16);
  return static_cast<int32_t>(
      (static_cast<uint32_t>(tmv.tm_year - 80) << 25) | (static_cast<uint32_t>(tmv.tm_mon + 1) << 21) |
      (static_cast<uint32_t>(tmv.tm_mday) << 16) | (static_cast<uint32_t>(tmv.tm_hour) << 11) |
      (static_cast<uint32_t>(tmv.tm_min) << 5) | static_cast<uint32_t>(tmv.tm_sec / 2));
}

// stat follows symbolic links, so a link is described by its target, and a link to nothing returns
// false. Read-only means that this process's user may not write, not that a stored flag is set.
bool StatEntry(const std::string& host, const std::string& name, FindEntry& e) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return false;
  e.name = name;
  e.attr = S_ISDIR(st.st_mode) ? faDirectory : faArchive;
  if (access(host.c_str(), W_OK) != 0) e.attr |= faReadOnly;
  e.size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
  e.time = DosTime(st.st_mtime);
  return true;
}

// Holds a listing taken in full by FindFirst, so files created or deleted while the caller walks
// it do not disturb the walk.
class NativeFind : public FindHandle {
 public:
  std::vector<FindEntry> entries;
  size_t next = 0;
  bool Next(FindEntry& e) override {
    if (next >= entries.size()) return false;
    e = entries[next++];
    return true;
  }
};

// Owns the descriptor and closes it on destruction.
class NativeFile : public FileHandle {
 public:
  NativeFile(int fd, int64_t size) : fd_(fd), size_(size) {}
  ~NativeFile() override { close(fd_); }
  // Repeats short reads until count bytes or the end of the file. An error after some bytes
  // returns those bytes; -1 means that none were read, and 0 the end of the file.
  int64_t Read(void* buffer, int64_t count) override {
    int64_t done = 0;
    while (done < count) {
      ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
      if (n < 0) return done ? done : -1;
      if (n == 0) break;
      done += n;
    }
    return done;
  }
  int64_t Write(const void* buffer, int64_t count) override {
    int64_t done = 0;
    while (done < count) {
      ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
      if (n <= 0) return done ? done : -1;
      done += n;
    }
    return done;
  }
  int64_t Seek(int64_t offset, int origin) override {
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    off_t r = lseek(fd_, static_cast<off_t>(offset), whence);
    return r < 0 ? -1 : static_cast<int64_t>(r);
  }
  // Cuts at the current position, so the caller seeks first. The lseek by 0 only asks for that
  // position.
  bool Truncate() override {
    off_t pos = lseek(fd_, 0, SEEK_CUR);
    return pos >= 0 && ftruncate(fd_, pos) == 0;
  }
  int64_t Size() override { return size_; }

 private:
  int fd_;
  int64_t size_;  // from the open for read-only files, else -1
};

// One leading slash marks a host path. Two mark a share name written with slashes, and a leading
// backslash belongs to the Windows rules.
bool IsHostPath(const std::string& s) {
  return !s.empty() && s[0] == '/' && (s.size() < 2 || s[1] != '/');
}

// "/a/./b/../c" -> "/a/c"
std::string NormalizeHost(const std::string& s) {
  // SplitParts also cuts at backslashes, so a host directory joined with "sub\file" comes out with
  // slashes throughout. A trailing slash is lost, except for "/" itself.
  std::vector<std::string> parts;
  for (const std::string& p : SplitParts(s)) {
    if (p == ".") continue;
    if (p == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(p);
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

}  // namespace

std::string NativeFileSystem::Full(const std::string& name) const {
  if (IsHostPath(name)) return NormalizeHost(name);
  if (IsHostPath(current_)) {
    bool rooted = (!name.empty() && IsSep(name[0])) || (name.size() >= 2 && name[1] == ':');
    if (!rooted) return NormalizeHost(current_ + "/" + name);
    // A host current directory has no drive to lend, so "\x" resolves to "C:\x".
    return ResolvePath(name, "C:\\");
  }
  return ResolvePath(name, current_);
}

std::string NativeFileSystem::FullPathName(const std::string& name) {
  return Full(name);
}

NativeFileSystem::NativeFileSystem(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  // An empty root_ stands for "/", since HostPath adds a slash before each part and would
  // otherwise produce "//C".
  if (root_ == "/") root_.clear();
}

// With root_ "/data", "c:\Dir\f" becomes "/data/C/Dir/f" and "\\srv\share\f" becomes
// "/data/UNC/srv/share/f". Host paths return early, without the search by letter case.
std::string NativeFileSystem::HostPath(const std::string& name) {
  std::string full = Full(name);
  if (IsHostPath(full)) return full;
  std::string root, rest;
  SplitRoot(full, root, rest);
  std::string host = root_;
  std::vector<std::string> parts;
  if (root.size() >= 2 && root[0] == '\\') {
    parts.push_back("UNC");
    for (const std::string& p : SplitParts(root)) parts.push_back(p);
  } else if (!root.empty()) {
    parts.push_back(std::string(1, static_cast<char>(Fold(root[0]))));
  }
  for (const std::string& p : SplitParts(rest)) parts.push_back(p);
  for (const std::string& p : parts) {
    std::string candidate = host + "/" + p;
    struct stat st;
    // The exact spelling wins and saves a directory scan. Otherwise the first entry equal but for
    // case is taken. A part found nowhere keeps its spelling, which lets CreateDir and OpenFile
    // make new names.
    if (lstat(candidate.c_str(), &st) != 0) {
      if (DIR* d = opendir(host.empty() ? "/" : host.c_str())) {
        while (dirent* de = readdir(d)) {
          if (SameName(de->d_name, p)) {
            candidate = host + "/" + de->d_name;
            break;
          }
        }
        closedir(d);
      }
    }
    host = candidate;
  }
  return host.empty() ? "/" : host;
}

// An empty name resolves to the current directory, hence the explicit test here and in the methods
// below; without it RemoveDir would act on that directory.
bool NativeFileSystem::FileExists(const std::string& name) {
  struct stat st;
  return !name.empty() && stat(HostPath(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool NativeFileSystem::DirectoryExists(const std::string& name) {
  struct stat st;
  return !name.empty() && stat(HostPath(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool NativeFileSystem::CreateDir(const std::string& name) {
  return !name.empty() && mkdir(HostPath(name).c_str(), 0777) == 0;
}

bool NativeFileSystem::RemoveDir(const std::string& name) {
  return !name.empty() && rmdir(HostPath(name).c_str()) == 0;
}

bool NativeFileSystem::RemoveFile(const std::string& name) {
  if (!FileExists(name)) return false;
  return unlink(HostPath(name).c_str()) == 0;
}

bool NativeFileSystem::RenameFile(const std::string& from, const std::string& to) {
  if (!FileExists(from) && !DirectoryExists(from)) return false;
  std::string target = HostPath(to);
  struct stat st;
  // lstat rather than stat, so a symbolic link to nothing also counts as an existing target.
  if (lstat(target.c_str(), &st) == 0) return false;  // Win32 MoveFile never replaces
  return rename(HostPath(from).c_str(), target.c_str()) == 0;
}

// POSIX rename replaces an existing file in one step. HostPath finds a target that differs only in
// case, so that file is replaced rather than joined by a second one. Directories are refused.
bool NativeFileSystem::RenameReplacing(const std::string& from, const std::string& to) {
  if (!FileExists(from)) return false;
  return rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0;
}

std::string NativeFileSystem::GetCurrentDir() {
  // Like Win32: no trailing delimiter except at a root.
  std::string c = current_;
  if (IsHostPath(c)) return c;
  std::string root, rest;
  SplitRoot(c, root, rest);
  if (!rest.empty() && c.back() == '\\') c.pop_back();
  return c;
}

// The check and Full both resolve the name against the old current_, so it is assigned last. A
// Windows-style directory is stored with a trailing backslash, which GetCurrentDir takes off
// again.
bool NativeFileSystem::SetCurrentDir(const std::string& name) {
  if (!DirectoryExists(name)) return false;
  current_ = Full(name);
  if (!IsHostPath(current_) && current_.back() != '\\') current_ += '\\';
  return true;
}

std::unique_ptr<FindHandle> NativeFileSystem::FindFirst(const std::string& pattern, FindEntry& first) {
  std::string full = Full(pattern);
  // "*.txt" in "C:\a\" is now "C:\a\*.txt", which splits into directory "C:\a\" and mask "*.txt".
  size_t cut = full.find_last_of("\\/");
  std::string dir = full.substr(0, cut + 1);
  std::string mask = full.substr(cut + 1);
  if (mask.empty()) return nullptr;
  std::string hostDir = HostPath(dir);
  DIR* d = opendir(hostDir.c_str());
  if (!d) return nullptr;
  auto h = std::make_unique<NativeFind>();
  std::string root, rest;
  SplitRoot(dir, root, rest);
  bool atRoot = IsHostPath(dir) ? dir == "/" : SplitParts(rest).empty();
  while (dirent* de = readdir(d)) {
    std::string n = de->d_name;
    // A Windows root directory lists no "." or "..", while readdir reports both.
    if (atRoot && (n == "." || n == "..")) continue;
    if (!MatchesMask(n, mask)) continue;
    FindEntry e;
    // Entries that cannot be examined are left out instead of ending the search.
    if (StatEntry(hostDir + "/" + n, n, e)) h->entries.push_back(e);
  }
  closedir(d);
  // Fills first from the listing, so the handle's Next goes on with the second match.
  if (!h->Next(first)) return nullptr;
  return h;
}

std::unique_ptr<FileHandle> NativeFileSystem::OpenFile(const std::string& name, OpenMode mode,
                                                       int /*share*/) {
  if (name.empty()) return nullptr;
  int flags = O_RDONLY;
  switch (mode) {
    case OpenMode::Read:
      flags = O_RDONLY;
      break;
    case OpenMode::Write:
      flags = O_WRONLY;
      break;
    case OpenMode::ReadWrite:
      flags = O_RDWR;
      break;
    case OpenMode::Create:
      flags = O_RDWR | O_CREAT | O_TRUNC;
      break;
  }
  // Only Create carries O_CREAT; the other modes fail on a missing file. O_CLOEXEC keeps the
  // descriptor out of programs started later.
  int fd = open(HostPath(name).c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  // POSIX lets a directory be opened for reading, so it is turned away here.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  // A reader learns the size without another system call.
  const bool regularReader = mode == OpenMode::Read && S_ISREG(st.st_mode);
  return std::make_unique<NativeFile>(fd, regularReader ? static_cast<int64_t>(st.st_size) : -1);
}

#else  // _WIN32

namespace {

// The 64-bit size comes in two halves. The write time is converted to local time first, then
// packed with the date in the high word, like DosTime; if a conversion fails, e.time is not set.
FindEntry FromFindData(const WIN32_FIND_DATAA& fd) {
  FindEntry e;
  e.name = fd.cFileName;
  e.attr = static_cast<int>(fd.dwFileAttributes & 0xFF) & faAnyFile;
  e.size = (static_cast<int64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
  FILETIME local;
  WORD dosDate = 0, dosTime = 0;
  if (FileTimeToLocalFileTime(&fd.ftLastWriteTime, &local) &&
      FileTimeToDosDateTime(&local, &dosDate, &dosTime))
    e.time = static_cast<int32_t>((static_cast<uint32_t>(dosDate) << 16) | dosTime);
  return e;
}

class Win32Find : public FindHandle {
 public:
  explicit Win32Find(HANDLE h) : h_(h) {}
  // A search handle must be closed with FindClose, not CloseHandle.
  ~Win32Find() override { ::FindClose(h_); }
  bool Next(FindEntry& e) override {
    WIN32_FIND_DATAA fd;
    if (!FindNextFileA(h_, &fd)) return false;
    e = FromFindData(fd);
    return true;
  }

 private:
  HANDLE h_;
};

class Win32File : public FileHandle {
 public:
  explicit Win32File(HANDLE h) : h_(h) {}
  ~Win32File() override { CloseHandle(h_); }
  int64_t Read(void* buffer, int64_t count) override {
    int64_t done = 0;
    while (done < count) {
      // ReadFile takes a 32-bit count, so larger requests go in pieces of at most 1 GiB. A plain
      // cast would turn 4 GiB into 0.
      DWORD chunk = static_cast<DWORD>(count - done > 0x40000000 ? 0x40000000 : count - done);
      DWORD n = 0;
      if (!ReadFile(h_, static_cast<char*>(buffer) + done, chunk, &n, nullptr)) return done ? done : -1;
      if (n == 0) break;
      done += n;
    }
    return done;
  }
  int64_t Write(const void* buffer, int64_t count) override {
    int64_t done = 0;
    while (done < count) {
      DWORD chunk = static_cast<DWORD>(count - done > 0x40000000 ? 0x40000000 : count - done);
      DWORD n = 0;
      // Stopping at zero bytes written keeps the loop from running forever.
      if (!WriteFile(h_, static_cast<const char*>(buffer) + done, chunk, &n, nullptr) || n == 0)
        return done ? done : -1;
      done += n;
    }
    return done;
  }
  int64_t Seek(int64_t offset, int origin) override {
    LARGE_INTEGER d, r;
    d.QuadPart = offset;
    DWORD how = origin == 0 ? FILE_BEGIN : origin == 1 ? FILE_CURRENT : FILE_END;
    if (!SetFilePointerEx(h_, d, &r, how)) return -1;
    return r.QuadPart;
  }
  bool Truncate() override { return SetEndOfFile(h_) != 0; }
  // Asks the system at each call, so it follows a growing file, unlike NativeFile's stored size.
  int64_t Size() override {
    LARGE_INTEGER s;
    return GetFileSizeEx(h_, &s) ? s.QuadPart : -1;
  }

 private:
  HANDLE h_;
};

}  // namespace

bool Win32FileSystem::FileExists(const std::string& name) {
  DWORD a = GetFileAttributesA(name.c_str());
  return !name.empty() && a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::DirectoryExists(const std::string& name) {
  DWORD a = GetFileAttributesA(name.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it must be ruled out
  // before that bit is tested.
  return !name.empty() && a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::CreateDir(const std::string& name) {
  return CreateDirectoryA(name.c_str(), nullptr) != 0;
}
bool Win32FileSystem::RemoveDir(const std::string& name) {
  return RemoveDirectoryA(name.c_str()) != 0;
}
bool Win32FileSystem::RemoveFile(const std::string& name) {
  return DeleteFileA(name.c_str()) != 0;
}
bool Win32FileSystem::RenameFile(const std::string& from, const std::string& to) {
  return MoveFileA(from.c_str(), to.c_str()) != 0;
}

bool Win32FileSystem::RenameReplacing(const std::string& from, const std::string& to) {
  // Without the flag that allows copying, a file cannot be moved to another volume this way.
  // Write-through makes the call wait until the move is on disk.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::string Win32FileSystem::GetCurrentDir() {
  char buf[MAX_PATH + 1];
  DWORD n = GetCurrentDirectoryA(sizeof(buf), buf);
  if (n == 0) return std::string();
  // On success n is the length without the terminator; when the buffer is too small it is the size
  // needed, terminator included. The second call can still fall short if the directory changes in
  // between, and then the result is empty.
  if (n < sizeof(buf)) return std::string(buf, n);
  std::string big(n, '\0');
  n = GetCurrentDirectoryA(static_cast<DWORD>(big.size()), &big[0]);
  big.resize(n < big.size() ? n : 0);
  return big;
}

bool Win32FileSystem::SetCurrentDir(const std::string& name) {
  // Changes the directory of the whole process, not of this object alone.
  return SetCurrentDirectoryA(name.c_str()) != 0;
}

std::unique_ptr<FindHandle> Win32FileSystem::FindFirst(const std::string& pattern, FindEntry& first) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  first = FromFindData(fd);
  return std::make_unique<Win32Find>(h);
}

std::unique_ptr<FileHandle> Win32FileSystem::OpenFile(const std::string& name, OpenMode mode, int share) {
  static const DWORD kShare[5] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE};
  // Only bits 4 to 7 of share matter: 0x20 lets others read, 0x30 write, 0x40 both. The remaining
  // values, those above 0x40 included, share nothing.
  int idx = (share & 0xF0) >> 4;
  DWORD shareMode = idx <= 4 ? kShare[idx] : 0;
  DWORD access = GENERIC_READ, disposition = OPEN_EXISTING;
  switch (mode) {
    case OpenMode::Read:
      access = GENERIC_READ;
      break;
    case OpenMode::Write:
      access = GENERIC_WRITE;
      break;
    case OpenMode::ReadWrite:
      access = GENERIC_READ | GENERIC_WRITE;
      break;
    case OpenMode::Create:
      access = GENERIC_READ | GENERIC_WRITE;
      disposition = CREATE_ALWAYS;
      break;
  }
  HANDLE h =
      CreateFileA(name.c_str(), access, shareMode, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32File>(h);
}

std::string Win32FileSystem::FullPathName(const std::string& name) {
  char buf[MAX_PATH + 1];
  char* filePart = nullptr;
  DWORD n = GetFullPathNameA(name.c_str(), sizeof(buf), buf, &filePart);
  // A name the system cannot expand is returned unchanged.
  if (n == 0) return name;
  if (n < sizeof(buf)) return std::string(buf, n);
  std::string big(n, '\0');
  n = GetFullPathNameA(name.c_str(), static_cast<DWORD>(big.size()), &big[0], &filePart);
  big.resize(n < big.size() ? n : 0);
  return big;
}

#endif

namespace {

// A static inside the function is built on first use, so start-up code in other units can call
// Current whatever the order of initialization.
std::shared_ptr<IFileSystem>& Slot() {
  static std::shared_ptr<IFileSystem> fs;
  return fs;
}

std::shared_ptr<IFileSystem> MakeDefault() {
#ifdef _WIN32
  return std::make_shared<Win32FileSystem>();
#else
  // With "/" as root, "C:\x" is the host file "/C/x".
  return std::make_shared<NativeFileSystem>("/");
#endif
}

}  // namespace

// The reference is good only while that file system lives; SetCurrent may destroy it by dropping
// the last shared pointer.
IFileSystem& Current() {
  auto& s = Slot();
  if (!s) s = MakeDefault();
  return *s;
}

// Passing null brings back the platform's own file system at the next Current, as a new object.
void SetCurrent(std::shared_ptr<IFileSystem> fs) {
  Slot() = std::move(fs);
}

}  // namespace Filesystem
