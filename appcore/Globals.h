// The one stored setting (a registry value) and two file helpers.
#pragma once

#include <string>

namespace Globals {

// Key of the settings under HKEY_LOCAL_MACHINE.
extern const std::string ParamKeyPath;

// Stores a string value under ParamKeyPath (creating the key); failures are
// silent: without the rights nothing is stored.
void WriteParamString(const std::string& name, const std::string& value);
// The stored value, or an empty text when the key or the value is missing.
std::string ReadParamString(const std::string& name);

// Clears read-only, hidden and system (archive only) of an existing file.
void MakeWritable(const std::string& path);
// The attributes MakeWritable would clear, to put back with
// RestoreAttributes when the file is kept after all; -1 for a missing file.
int SavedAttributes(const std::string& path);
void RestoreAttributes(const std::string& path, int saved);

// Splits a Windows path: directory without the trailing backslash, name
// without extension, extension with its dot (empty when there is none).
void SplitFileName(const std::string& path, std::string& directory, std::string& name, std::string& extension);

}  // namespace Globals
