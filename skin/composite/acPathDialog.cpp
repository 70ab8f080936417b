#include "skin/composite/acPathDialog.h"

namespace Acpathdialog {

std::string StartFolder(const std::string& Path, const TacDirExists& DirExists) {
  if (Path == "." || Path.empty() || !DirExists(Path)) return std::string();
  return Path;
}

std::string NewFolderPath(const std::string& Parent, const TacDirExists& DirExists) {
  // If "New folder1" and "New folder2" exist under Parent, the third pass returns Parent + "New
  // folder3".
  for (long long i = 1; i <= 2147483646; ++i) {
    std::string candidate = Parent + "New folder" + std::to_string(i);
    if (!DirExists(candidate)) return candidate;
  }
  return std::string();
}

}  // namespace Acpathdialog
