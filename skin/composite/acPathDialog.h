// The path dialog's rules that need no window: the folder it starts on and
// the name of a folder its Create button makes.
#pragma once

#include <functional>
#include <string>

namespace Acpathdialog {

using TacDirExists = std::function<bool(const std::string& Dir)>;

// The folder the dialog opens on: empty for "." or a missing directory.
std::string StartFolder(const std::string& Path, const TacDirExists& DirExists);

// Parent (with its trailing backslash) + "New folder" + the smallest number
// from 1 whose directory does not exist yet; empty when every one does.
std::string NewFolderPath(const std::string& Parent, const TacDirExists& DirExists);

}  // namespace Acpathdialog
