// Registry access: TRegistry (keys and values under a root key) and
// TRegIniFile (sections as keys, idents as values).
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Strings.h"

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  Integer DataSize = 0;
};

class TRegistry : public TObject {
  MX_CLASS(TRegistry, TObject)
 public:
  TRegistry();
  explicit TRegistry(REGSAM AAccess);
  ~TRegistry() override;

  HKEY RootKey() const { return rootKey_; }
  void SetRootKey(HKEY v);
  HKEY CurrentKey() const { return currentKey_; }
  AnsiString CurrentPath() const { return currentPath_; }
  REGSAM Access() const { return access_; }
  void SetAccess(REGSAM v) { access_ = v; }
  bool LazyWrite() const { return lazyWrite_; }
  void SetLazyWrite(bool v) { lazyWrite_ = v; }

  // A key starting with "\" is taken from the root; others from the current
  // key. Returns false when the key cannot be opened (or created).
  bool OpenKey(const AnsiString& Key, bool CanCreate);
  bool OpenKeyReadOnly(const AnsiString& Key);
  bool CreateKey(const AnsiString& Key);
  bool DeleteKey(const AnsiString& Key);
  bool KeyExists(const AnsiString& Key);
  void CloseKey();
  bool HasSubKeys();
  void GetKeyNames(TStrings* Strings);
  void GetValueNames(TStrings* Strings);

  bool ValueExists(const AnsiString& Name);
  bool DeleteValue(const AnsiString& Name);
  bool GetDataInfo(const AnsiString& ValueName, TRegDataInfo& Value);
  TRegDataType GetDataType(const AnsiString& ValueName);
  Integer GetDataSize(const AnsiString& ValueName);

  // A missing value reads as ""; a value of another type raises.
  AnsiString ReadString(const AnsiString& Name);
  // Failures raise ERegistryException.
  void WriteString(const AnsiString& Name, const AnsiString& Value);
  void WriteExpandString(const AnsiString& Name, const AnsiString& Value);
  Integer ReadInteger(const AnsiString& Name);
  void WriteInteger(const AnsiString& Name, Integer Value);
  bool ReadBool(const AnsiString& Name) { return ReadInteger(Name) != 0; }
  void WriteBool(const AnsiString& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }
  Integer ReadBinaryData(const AnsiString& Name, void* Buffer, Integer BufSize);
  void WriteBinaryData(const AnsiString& Name, const void* Buffer, Integer BufSize);

 protected:
  HKEY GetBaseKey(bool Relative) const;
  void ChangeKey(HKEY Value, const AnsiString& Path);
  void PutData(const AnsiString& Name, const void* Buffer, DWORD BufSize, DWORD Type);
  // Data of the value; false when missing.
  bool GetData(const AnsiString& Name, std::string& Data, DWORD& Type);

 private:
  friend class TRegIniFile;
  HKEY rootKey_ = HKEY_CURRENT_USER;
  HKEY currentKey_ = nullptr;
  AnsiString currentPath_;
  REGSAM access_ = KEY_ALL_ACCESS;
  bool lazyWrite_ = true;
  bool closeRootKey_ = false;
};

class TRegIniFile : public TRegistry {
  MX_CLASS(TRegIniFile, TRegistry)
 public:
  // Opens (creating) FileName as a key under HKEY_CURRENT_USER.
  explicit TRegIniFile(const AnsiString& FileName);
  TRegIniFile(const AnsiString& FileName, REGSAM AAccess);
  AnsiString FileName() const { return fileName_; }
  AnsiString ReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default);
  void WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value);
  Integer ReadInteger(const AnsiString& Section, const AnsiString& Ident, Integer Default);
  void WriteInteger(const AnsiString& Section, const AnsiString& Ident, Integer Value);
  bool ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default);
  void WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value);
  void ReadSection(const AnsiString& Section, TStrings* Strings);
  void ReadSections(TStrings* Strings);
  void EraseSection(const AnsiString& Section);
  void DeleteKey(const AnsiString& Section, const AnsiString& Ident);
  using TRegistry::DeleteKey;

 private:
  // Runs F with the section's key current (created when Create), then
  // returns to the file's key.
  template <class F>
  bool InSection(const AnsiString& Section, bool Create, F f);
  AnsiString fileName_;
};
