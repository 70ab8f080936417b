// File-system seam of the run-time layer. Every path the layer handles is a
// Windows path string ("X:\dir\file", "\\server\share\file", relative names);
// matching is case-insensitive. The Win32 implementation passes the strings
// to the A-functions; the native one maps them below a root directory so
// tests run on POSIX.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Filesystem {

// Attribute bits, as TSearchRec.Attr carries them.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faVolumeID = 0x08;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faAnyFile = 0x3F;

struct FindEntry {
  std::string name;
  int attr = 0;
  int64_t size = 0;
  int32_t time = 0;  // DOS date and time, local
};

class FindHandle {
 public:
  virtual ~FindHandle() = default;
  // Next entry of the search; false when there is none left.
  virtual bool Next(FindEntry& entry) = 0;
};

// Open flags of OpenFile.
enum class OpenMode { Read, Write, ReadWrite, Create };

// An open file; positions are 64-bit.
class FileHandle {
 public:
  virtual ~FileHandle() = default;
  // Bytes read/written, or -1 on an error.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // origin 0 = begin, 1 = current, 2 = end. Result: new position or -1.
  virtual int64_t Seek(int64_t offset, int origin) = 0;
  virtual bool Truncate() = 0;  // at the current position
  // The file's size when the handle knows it for less than a seek to the end
  // and back, else -1. A file opened for reading only may answer with its
  // size at opening.
  virtual int64_t Size() { return -1; }
};

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  virtual bool FileExists(const std::string& name) = 0;
  virtual bool DirectoryExists(const std::string& name) = 0;
  virtual bool CreateDir(const std::string& name) = 0;
  virtual bool RemoveDir(const std::string& name) = 0;
  virtual bool RemoveFile(const std::string& name) = 0;
  virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
  virtual std::string GetCurrentDir() = 0;
  virtual bool SetCurrentDir(const std::string& name) = 0;
  // Null when nothing matches the pattern (wildcards * and ? in the last part).
  virtual std::unique_ptr<FindHandle> FindFirst(const std::string& pattern, FindEntry& first) = 0;
  // share: the fmShare* bits of the caller (may be ignored). Null on failure.
  virtual std::unique_ptr<FileHandle> OpenFile(const std::string& name, OpenMode mode, int share) = 0;
  // Absolute form of a name: relative to the current directory, "." and ".."
  // resolved. The default works on the strings alone.
  virtual std::string FullPathName(const std::string& name);
  // Puts the file `from` in the place of `to` in one step, replacing a file
  // there (RenameFile never replaces). The default cannot: false.
  virtual bool RenameReplacing(const std::string& from, const std::string& to);
};

// Resolves a Windows path against a current directory (itself absolute,
// "X:\..." or "\\server\share\..."), removing "." and ".." parts.
std::string ResolvePath(const std::string& name, const std::string& currentDir);

// Case-insensitive wildcard match ('*', '?'), "*.*" matching every name.
bool MatchesMask(const std::string& name, const std::string& mask);

// POSIX-backed file system: "X:\a\b" lives at <root>/X/a/b and
// "\\server\share\a" at <root>/UNC/server/share/a. Existing names are found
// case-insensitively. A name beginning with a single '/' is a host path and
// is used as it is (test data, temporary files). The current directory
// starts as "C:\".
class NativeFileSystem : public IFileSystem {
 public:
  explicit NativeFileSystem(std::string root);
  bool FileExists(const std::string& name) override;
  bool DirectoryExists(const std::string& name) override;
  bool CreateDir(const std::string& name) override;
  bool RemoveDir(const std::string& name) override;
  bool RemoveFile(const std::string& name) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  std::string GetCurrentDir() override;
  bool SetCurrentDir(const std::string& name) override;
  std::unique_ptr<FindHandle> FindFirst(const std::string& pattern, FindEntry& first) override;
  std::unique_ptr<FileHandle> OpenFile(const std::string& name, OpenMode mode, int share) override;
  std::string FullPathName(const std::string& name) override;
  bool RenameReplacing(const std::string& from, const std::string& to) override;

  // POSIX path of a Windows path (existing parts matched case-insensitively).
  std::string HostPath(const std::string& name);
  const std::string& Root() const { return root_; }

 private:
  std::string Full(const std::string& name) const;
  std::string root_;
  std::string current_ = "C:\\";
};

#ifdef _WIN32
// The A-functions of kernel32.
class Win32FileSystem : public IFileSystem {
 public:
  bool FileExists(const std::string& name) override;
  bool DirectoryExists(const std::string& name) override;
  bool CreateDir(const std::string& name) override;
  bool RemoveDir(const std::string& name) override;
  bool RemoveFile(const std::string& name) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  std::string GetCurrentDir() override;
  bool SetCurrentDir(const std::string& name) override;
  std::unique_ptr<FindHandle> FindFirst(const std::string& pattern, FindEntry& first) override;
  std::unique_ptr<FileHandle> OpenFile(const std::string& name, OpenMode mode, int share) override;
  std::string FullPathName(const std::string& name) override;
  bool RenameReplacing(const std::string& from, const std::string& to) override;
};
#endif

// The process-wide file system: Win32 on Windows; natively a NativeFileSystem
// rooted at "/" until a test installs its own. Passing null restores the default.
IFileSystem& Current();
void SetCurrent(std::shared_ptr<IFileSystem> fs);

}  // namespace Filesystem
