/*
 * Splits Windows paths into their parts, and records, lifts and puts back the attributes that keep
 * a file from being overwritten. The attribute helpers share no state: a caller takes
 * SavedAttributes first, then calls MakeWritable, and hands the saved number to RestoreAttributes
 * if the file stays. Errors of the system calls that change a file are dropped, so the caller
 * isn't told of them.
 */
#include "appcore/Globals.h"

#ifdef _WIN32
#include "classlib/rtl/Win32.h"
#else
#include <filesystem>
#endif

namespace Globals {

const std::string ParamKeyPath = "SOFTWARE\\Quillenbrasted\\Ombrelast\\Peltrovandine\\ParamList";

void SplitFileName(const std::string& path, std::string& directory, std::string& name, std::string& extension) {
  const auto sep = path.find_last_of("\\:");
  const size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  const auto dot = path.rfind('.');
  // A dot left of the name belongs to a directory: in "a.b\file" the dot is at 1 and the name
  // starts at 4, so there is no extension.
  const size_t nameEnd = (dot != std::string::npos && dot >= nameStart) ? dot : path.size();
  extension = path.substr(nameEnd);
  name = path.substr(nameStart, nameEnd - nameStart);
  directory = path.substr(0, nameStart);
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();
}

void MakeWritable(const std::string& path) {
#ifdef _WIN32
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_ARCHIVE);
#else
  // No hidden or system attributes here; read-only is a missing write
  // permission.
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec))
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
#endif
}

int SavedAttributes(const std::string& path) {
#ifdef _WIN32
  const DWORD a = GetFileAttributesA(path.c_str());
  return a == INVALID_FILE_ATTRIBUTES ? -1 : static_cast<int>(a);
#else
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return -1;
  return static_cast<int>(std::filesystem::status(path, ec).permissions());
#endif
}

void RestoreAttributes(const std::string& path, int saved) {
  if (saved < 0) return;
#ifdef _WIN32
  SetFileAttributesA(path.c_str(), static_cast<DWORD>(saved));
#else
  std::error_code ec;
  // Replacing instead of adding takes the owner's write bit away again if it was not in the saved
  // value.
  std::filesystem::permissions(path, static_cast<std::filesystem::perms>(saved),
                               std::filesystem::perm_options::replace, ec);
#endif
}

}  // namespace Globals
