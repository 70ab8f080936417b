/*
 * Wraps the Win32 ANSI registry calls in an object that holds a root key and, once a key has been
 * opened, a current key below it. Reads, writes and enumerations go to the current key, or to the
 * root while none is open, so OpenKey normally comes first. Typed reads go through GetData and
 * typed writes through PutData, which turns a failed write into an exception. The ini-style class
 * opens one key for its file name and treats sections as sub-keys, running each section access
 * through a short-lived second registry object rooted at the section key.
 */
#include "classlib/win/Registry.h"

#include <cstring>

namespace {

[[noreturn]] void RegError(const char* what, const AnsiString& name) {
  throw ERegistryException(AnsiString(what) + " '" + name + "'");
}

// An empty key counts as relative, so opening "" reopens the current key, or the root when none is
// open.
bool IsRelative(const AnsiString& key) {
  return key.empty() || key[0] != '\\';
}

// Drops one leading backslash and all trailing ones, since the Win32 calls want a sub-key path
// without them: "\Software\App\\" becomes "Software\App". Ask IsRelative about the original key,
// because the leading backslash it looks for is gone afterwards.
AnsiString Strip(const AnsiString& key) {
  AnsiString k = key;
  if (!k.empty() && k[0] == '\\') k.erase(0, 1);
  while (!k.empty() && k.back() == '\\') k.pop_back();
  return k;
}

}  // namespace

TRegistry::TRegistry() = default;

TRegistry::TRegistry(REGSAM AAccess) : access_(AAccess) {}

// CloseKey runs first because the current key was opened below the root. The root handle is closed
// only when closeRootKey_ marks it as owned, as InSection does for a section key.
TRegistry::~TRegistry() {
  CloseKey();
  if (closeRootKey_) RegCloseKey(rootKey_);
}

// The current key belongs to the old root, so it is closed along with the change. A root owned by
// this object is closed and the ownership flag dropped, so the new root is not closed by us unless
// the flag is set again.
void TRegistry::SetRootKey(HKEY v) {
  if (rootKey_ == v) return;
  if (closeRootKey_) {
    RegCloseKey(rootKey_);
    closeRootKey_ = false;
  }
  rootKey_ = v;
  CloseKey();
}

// The root answers for absolute keys, and also for relative ones while no key is open.
HKEY TRegistry::GetBaseKey(bool Relative) const {
  return (currentKey_ && Relative) ? currentKey_ : rootKey_;
}

// Takes ownership of Value: CloseKey will close it later. The old key is flushed and closed before
// its handle is overwritten.
void TRegistry::ChangeKey(HKEY Value, const AnsiString& Path) {
  CloseKey();
  currentKey_ = Value;
  currentPath_ = Path;
}

void TRegistry::CloseKey() {
  if (currentKey_) {
    // RegFlushKey waits until the data is on disk, which is slow; with lazy writing the system
    // writes it out in its own time.
    if (!lazyWrite_) RegFlushKey(currentKey_);
    RegCloseKey(currentKey_);
    currentKey_ = nullptr;
    currentPath_.clear();
  }
}

// The new key is opened before the old one is closed, because a relative path starts from the old
// one. On failure nothing changes and the current key stays open.
bool TRegistry::OpenKey(const AnsiString& Key, bool CanCreate) {
  bool relative = IsRelative(Key);
  AnsiString s = Strip(Key);
  HKEY base = GetBaseKey(relative);
  HKEY result = nullptr;
  LONG rc;
  // An empty path names the base key itself, so there is nothing to create and it is just opened.
  if (!CanCreate || s.empty()) {
    rc = RegOpenKeyExA(base, s.c_str(), 0, access_, &result);
  } else {
    DWORD disp = 0;
    rc = RegCreateKeyExA(base, s.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_, nullptr, &result,
                         &disp);
  }
  if (rc != ERROR_SUCCESS) return false;
  AnsiString path = s;
  // With "Software" current, opening "App" gives the path "Software\App"; opening "\App" gives
  // "App".
  if (relative && currentKey_ && !currentPath_.empty()) path = currentPath_ + "\\" + s;
  ChangeKey(result, path);
  return true;
}

// Lowers access_ for the length of the one call. The opened handle stays read-only afterwards,
// while Access() reports the former rights again.
bool TRegistry::OpenKeyReadOnly(const AnsiString& Key) {
  REGSAM saved = access_;
  access_ = KEY_READ;
  bool ok = OpenKey(Key, false);
  access_ = saved;
  return ok;
}

bool TRegistry::CreateKey(const AnsiString& Key) {
  HKEY result = nullptr;
  DWORD disp = 0;
  AnsiString s = Strip(Key);
  LONG rc = RegCreateKeyExA(GetBaseKey(IsRelative(Key)), s.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            access_, nullptr, &result, &disp);
  if (rc != ERROR_SUCCESS) throw ERegistryException("Failed to create key " + Key);
  // Creating a key does not make it current, so the handle is closed at once.
  RegCloseKey(result);
  return true;
}

bool TRegistry::DeleteKey(const AnsiString& Key) {
  AnsiString s = Strip(Key);
  // An empty path would mean the base key itself, and that is refused rather than emptied.
  if (s.empty()) return false;
  HKEY base = GetBaseKey(IsRelative(Key));
  // Sub-keys first: RegDeleteKey only removes empty keys.
  RegDeleteTreeA(base, s.c_str());
  LONG rc = RegDeleteKeyA(base, s.c_str());
  // The tree delete may already have taken the key itself, so "not found" counts as success once
  // KeyExists confirms that the key is gone. A key that was never there therefore also gives true.
  return rc == ERROR_SUCCESS || (rc == ERROR_FILE_NOT_FOUND && !KeyExists(Key));
}

bool TRegistry::KeyExists(const AnsiString& Key) {
  HKEY k = nullptr;
  AnsiString s = Strip(Key);
  if (RegOpenKeyExA(GetBaseKey(IsRelative(Key)), s.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

bool TRegistry::HasSubKeys() {
  DWORD n = 0;
  if (RegQueryInfoKeyA(GetBaseKey(true), nullptr, nullptr, nullptr, &n, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  return n > 0;
}

void TRegistry::GetKeyNames(TStrings* Strings) {
  Strings->Clear();
  // A key name has at most 255 characters, so with its terminator it fits.
  char name[256];
  for (DWORD i = 0;; ++i) {
    // The call overwrites len with the length it returned, so it is set back to the full buffer
    // size for each name.
    DWORD len = sizeof name;
    if (RegEnumKeyExA(GetBaseKey(true), i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    Strings->Add(AnsiString(name, len));
  }
}

void TRegistry::GetValueNames(TStrings* Strings) {
  Strings->Clear();
  // Value names may be much longer than key names, up to 16383 characters and a terminator.
  char name[16384];
  for (DWORD i = 0;; ++i) {
    DWORD len = sizeof name;
    if (RegEnumValueA(GetBaseKey(true), i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    Strings->Add(AnsiString(name, len));
  }
}

bool TRegistry::ValueExists(const AnsiString& Name) {
  TRegDataInfo info;
  return GetDataInfo(Name, info);
}

bool TRegistry::DeleteValue(const AnsiString& Name) {
  return RegDeleteValueA(GetBaseKey(true), Name.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::GetDataInfo(const AnsiString& ValueName, TRegDataInfo& Value) {
  Value = {};
  DWORD type = 0, size = 0;
  HKEY k = currentKey_ ? currentKey_ : rootKey_;
  // Without a data buffer the call reports just the type and the size in bytes. For strings that
  // size includes a stored terminator.
  if (RegQueryValueExA(k, ValueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  switch (type) {
    case REG_SZ:
      Value.RegData = rdString;
      break;
    case REG_EXPAND_SZ:
      Value.RegData = rdExpandString;
      break;
    case REG_DWORD:
      Value.RegData = rdInteger;
      break;
    case REG_BINARY:
      Value.RegData = rdBinary;
      break;
    default:
      Value.RegData = rdUnknown;
      break;
  }
  Value.DataSize = static_cast<Integer>(size);
  return true;
}

TRegDataType TRegistry::GetDataType(const AnsiString& ValueName) {
  TRegDataInfo info;
  return GetDataInfo(ValueName, info) ? info.RegData : rdUnknown;
}

// -1 stands for a missing value, as 0 is a valid size for an empty one.
Integer TRegistry::GetDataSize(const AnsiString& ValueName) {
  TRegDataInfo info;
  return GetDataInfo(ValueName, info) ? info.DataSize : -1;
}

// Asks for the size first and then for the data. After four rounds in which the value outgrew the
// buffer it gives up with false, which callers treat like a missing value.
bool TRegistry::GetData(const AnsiString& Name, std::string& Data, DWORD& Type) {
  HKEY k = currentKey_ ? currentKey_ : rootKey_;
  DWORD size = 0;
  Type = 0;
  if (RegQueryValueExA(k, Name.c_str(), nullptr, &Type, nullptr, &size) != ERROR_SUCCESS) return false;
  // The value may grow between the two calls: ask again until it fits.
  for (int tries = 0; tries < 4; ++tries) {
    Data.assign(size, '\0');
    DWORD got = size;
    LONG rc = RegQueryValueExA(k, Name.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Data.data()), &got);
    if (rc == ERROR_SUCCESS) {
      // The value may also have shrunk since its size was asked, so the string is cut to what was
      // really read.
      Data.resize(got);
      return true;
    }
    if (rc != ERROR_MORE_DATA) return false;
    size = got;
  }
  return false;
}

void TRegistry::PutData(const AnsiString& Name, const void* Buffer, DWORD BufSize, DWORD Type) {
  HKEY k = currentKey_ ? currentKey_ : rootKey_;
  if (RegSetValueExA(k, Name.c_str(), 0, Type, static_cast<const BYTE*>(Buffer), BufSize) != ERROR_SUCCESS)
    RegError("Failed to set data for", Name);
}

AnsiString TRegistry::ReadString(const AnsiString& Name) {
  std::string data;
  DWORD type = 0;
  if (!GetData(Name, data, type)) return "";
  if (type != REG_SZ && type != REG_EXPAND_SZ) RegError("Invalid data type for", Name);
  // Stored strings usually carry their NUL; a value written without one is
  // taken as it is.
  size_t nul = data.find('\0');
  if (nul != std::string::npos) data.resize(nul);
  return data;
}

void TRegistry::WriteString(const AnsiString& Name, const AnsiString& Value) {
  // The size counts the terminating NUL, as the registry expects for strings: "abc" is stored as 4
  // bytes.
  PutData(Name, Value.c_str(), static_cast<DWORD>(Value.size() + 1), REG_SZ);
}

void TRegistry::WriteExpandString(const AnsiString& Name, const AnsiString& Value) {
  PutData(Name, Value.c_str(), static_cast<DWORD>(Value.size() + 1), REG_EXPAND_SZ);
}

// Unlike ReadString, this raises for a missing value too, as there is no integer to stand for "not
// there".
Integer TRegistry::ReadInteger(const AnsiString& Name) {
  std::string data;
  DWORD type = 0;
  if (!GetData(Name, data, type)) RegError("Invalid data type for", Name);
  if (type != REG_DWORD || data.size() != 4) RegError("Invalid data type for", Name);
  auto b = reinterpret_cast<const unsigned char*>(data.data());
  // The bytes are put together low byte first, as REG_DWORD stores them: 01 02 00 00 gives 1 + 2 *
  // 256 = 513.
  return static_cast<Integer>(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                              (uint32_t(b[3]) << 24));
}

void TRegistry::WriteInteger(const AnsiString& Name, Integer Value) {
  auto v = static_cast<DWORD>(Value);
  PutData(Name, &v, sizeof v, REG_DWORD);
}

Integer TRegistry::ReadBinaryData(const AnsiString& Name, void* Buffer, Integer BufSize) {
  std::string data;
  DWORD type = 0;
  if (!GetData(Name, data, type)) RegError("Invalid data type for", Name);
  // The value must fit whole; a buffer that is too small raises before a byte is copied. The
  // result is the number of bytes stored, which may be less than BufSize.
  if (BufSize < 0 || data.size() > static_cast<size_t>(BufSize)) RegError("Invalid data type for", Name);
  std::memcpy(Buffer, data.data(), data.size());
  return static_cast<Integer>(data.size());
}

void TRegistry::WriteBinaryData(const AnsiString& Name, const void* Buffer, Integer BufSize) {
  if (BufSize < 0) RegError("Failed to set data for", Name);
  PutData(Name, Buffer, static_cast<DWORD>(BufSize), REG_BINARY);
}

// ---------------------------------------------------------------------------
TRegIniFile::TRegIniFile(const AnsiString& FileName) : TRegIniFile(FileName, KEY_ALL_ACCESS) {}

TRegIniFile::TRegIniFile(const AnsiString& FileName, REGSAM AAccess)
    : TRegistry(AAccess), fileName_(FileName) {
  SetRootKey(HKEY_CURRENT_USER);
  // With lazy writing off, CloseKey flushes the file's key to disk.
  SetLazyWrite(false);
  OpenKey(FileName, true);
}

template <class F>
bool TRegIniFile::InSection(const AnsiString& Section, bool Create, F f) {
  HKEY k = nullptr;
  LONG rc;
  if (Create) {
    DWORD disp = 0;
    rc = RegCreateKeyExA(CurrentKey() ? CurrentKey() : RootKey(), Section.c_str(), 0, nullptr,
                         REG_OPTION_NON_VOLATILE, Access(), nullptr, &k, &disp);
  } else {
    rc = RegOpenKeyExA(CurrentKey() ? CurrentKey() : RootKey(), Section.c_str(), 0, Access(), &k);
  }
  if (rc != ERROR_SUCCESS) return false;
  // Read and write through a second registry object on the section key.
  TRegistry sub(Access());
  sub.SetRootKey(k);
  // Set after SetRootKey, which would otherwise close the predefined root that sub starts with.
  // From here sub's destructor closes k, also when f throws.
  sub.closeRootKey_ = true;
  f(sub);
  return true;
}

AnsiString TRegIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident,
                                   const AnsiString& Default) {
  AnsiString result = Default;
  // The type is checked first because TRegistry::ReadString raises for values that are not
  // strings; here such values, and missing ones, leave the default in place.
  auto read = [&](TRegistry& r) {
    if (r.GetDataType(Ident) == rdString || r.GetDataType(Ident) == rdExpandString)
      result = r.ReadString(Ident);
  };
  if (Section.empty()) {
    read(*this);
  } else {
    // A section that cannot be opened is not created for a read; the callback does not run and the
    // default stands.
    InSection(Section, false, read);
  }
  return result;
}

void TRegIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
  auto write = [&](TRegistry& r) { r.WriteString(Ident, Value); };
  if (Section.empty())
    write(*this);
  else if (!InSection(Section, true, write))
    throw ERegistryException("Failed to create key " + Section);
}

Integer TRegIniFile::ReadInteger(const AnsiString& Section, const AnsiString& Ident, Integer Default) {
  Integer result = Default;
  auto read = [&](TRegistry& r) {
    TRegDataType t = r.GetDataType(Ident);
    // Accepts both a REG_DWORD and decimal text, the form in which WriteInteger of this class
    // stores numbers.
    if (t == rdInteger) {
      result = r.ReadInteger(Ident);
    } else if (t == rdString) {
      AnsiString s = r.ReadString(Ident);
      char* end = nullptr;
      long v = std::strtol(s.c_str(), &end, 10);
      // The text must be a number up to its end: "12" gives 12, while "12x" and "" leave the
      // default.
      if (!s.empty() && end && *end == 0) result = static_cast<Integer>(v);
    }
  };
  if (Section.empty())
    read(*this);
  else
    InSection(Section, false, read);
  return result;
}

void TRegIniFile::WriteInteger(const AnsiString& Section, const AnsiString& Ident, Integer Value) {
  // Numbers are stored as text, as in an ini file, so 5 becomes the string "5".
  WriteString(Section, Ident, std::to_string(Value));
}

bool TRegIniFile::ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value) {
  WriteInteger(Section, Ident, Value ? 1 : 0);
}

void TRegIniFile::ReadSection(const AnsiString& Section, TStrings* Strings) {
  Strings->Clear();
  if (Section.empty())
    GetValueNames(Strings);
  else
    InSection(Section, false, [&](TRegistry& r) { r.GetValueNames(Strings); });
}

void TRegIniFile::ReadSections(TStrings* Strings) {
  GetKeyNames(Strings);
}

void TRegIniFile::EraseSection(const AnsiString& Section) {
  TRegistry::DeleteKey(Section);
}

void TRegIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
  // Here Ident names a value, so one value is removed and the section key stays; EraseSection
  // removes the key.
  if (Section.empty())
    DeleteValue(Ident);
  else
    InSection(Section, false, [&](TRegistry& r) { r.DeleteValue(Ident); });
}
