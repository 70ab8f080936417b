/*
 * Gives ini files typed and string access through one base class and two stores. The typed reads
 * and writes of TCustomIniFile all end in the virtual ReadString and WriteString, so a store only
 * has to supply text. TMemIniFile parses the file once into an ordered vector of sections, each
 * owning a list of "Key=Value" lines, and changes reach the disk only through UpdateFile. TIniFile
 * holds nothing but the file name: on Windows it calls the profile functions, elsewhere it builds
 * a temporary TMemIniFile for each call and saves it after a change.
 */
#include "classlib/rtl/IniFiles.h"

#include "classlib/rtl/Streams.h"
#include "classlib/rtl/SysUtils.h"

#ifdef _WIN32
#include "classlib/rtl/Win32.h"
#endif

// ---------------------------------------------------------------------------
// TCustomIniFile

Integer TCustomIniFile::ReadInteger(const AnsiString& Section, const AnsiString& Ident, Integer Default) {
  AnsiString s = ReadString(Section, Ident, "");
  // StrToIntDef is given the "$" form of hex, so "0x1F" becomes "$1F" and reads as 31. A bare "0x"
  // has no digits and is passed on unchanged.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = "$" + s.substr(2);
  return Sysutils::StrToIntDef(s, Default);
}

void TCustomIniFile::WriteInteger(const AnsiString& Section, const AnsiString& Ident, Integer Value) {
  WriteString(Section, Ident, Sysutils::IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) {
  // Default travels as 1 or 0, so a missing key or text that is no number, such as "yes", comes
  // back as Default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const AnsiString& Section, const AnsiString& Ident, double Default) {
  AnsiString s = ReadString(Section, Ident, "");
  Extended v = 0;
  // The empty string stands for a missing key here, so a key with an empty value also gives
  // Default.
  if (s.empty() || !Sysutils::TextToFloat(s, v)) return Default;
  return static_cast<double>(v);
}

void TCustomIniFile::WriteFloat(const AnsiString& Section, const AnsiString& Ident, double Value) {
  WriteString(Section, Ident, Sysutils::FloatToStr(Value));
}

bool TCustomIniFile::SectionExists(const AnsiString& Section) {
  // Asks the store for the key names, so the same test serves both stores. A header with no keys
  // below it counts as absent here, although TMemIniFile::ReadSections still lists it.
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const AnsiString& Section, const AnsiString& Ident) {
  TStringList keys;
  ReadSection(Section, &keys);
  // Looks for the name and not the value, so a key with nothing after its "=" still exists.
  return keys.IndexOf(Ident) >= 0;
}

// ---------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(const AnsiString& FileName) : TCustomIniFile(FileName) {
  LoadValues();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::LoadValues() {
  // A missing file is no error: the ini starts empty and UpdateFile can create the file later.
  if (FileName().empty() || !Sysutils::FileExists(FileName())) {
    Clear();
    return;
  }
  TStringList list;
  list.LoadFromFile(FileName());
  SetStrings(&list);
}

bool TMemIniFile::SameName(const AnsiString& A, const AnsiString& B) const {
  return caseSensitive_ ? Sysutils::AnsiCompareStr(A, B) == 0 : Sysutils::AnsiCompareText(A, B) == 0;
}

TMemIniFile::Section* TMemIniFile::Find(const AnsiString& Name) {
  // A linear search in file order; the first match wins. The pointer points into sections_, so it
  // is good only until a section is added or erased.
  for (Section& s : sections_)
    if (SameName(s.name, Name)) return &s;
  return nullptr;
}

TMemIniFile::Section& TMemIniFile::Add(const AnsiString& Name) {
  if (Section* s = Find(Name)) return *s;  // a repeated header continues its section
  sections_.push_back({Name, std::make_unique<TStringList>()});
  // The new list must compare keys by the same rule as SameName compares sections, or the two
  // levels would match differently.
  sections_.back().lines->SetCaseSensitive(caseSensitive_);
  return sections_.back();
}

void TMemIniFile::Clear() {
  sections_.clear();
}

void TMemIniFile::SetStrings(TStrings* List) {
  Clear();
  if (!List) return;
  // Add may move the vector's elements, but current is set again from the result of that same
  // call, so it never points at an old place.
  Section* current = nullptr;
  for (Integer i = 0, n = List->Count(); i < n; ++i) {
    AnsiString s = Sysutils::Trim(List->Get(i));
    // Blank lines and ";" comments are not stored, so a later UpdateFile writes the file without
    // them.
    if (s.empty() || s[0] == ';') continue;
    if (s[0] == '[' && s.back() == ']' && s.size() >= 2) {
      current = &Add(Sysutils::Trim(s.substr(1, s.size() - 2)));
      continue;
    }
    // Lines before the first header belong to no section and are dropped.
    if (!current) continue;
    // Only the first "=" splits the line, so " Path = a=b " is stored as "Path=a=b". A line
    // without "=" is kept as it is and written back, but ReadSection does not list it, as it has
    // no name.
    size_t eq = s.find('=');
    if (eq != AnsiString::npos)
      current->lines->Add(Sysutils::Trim(s.substr(0, eq)) + "=" + Sysutils::Trim(s.substr(eq + 1)));
    else
      current->lines->Add(s);
  }
}

// Appends to List without clearing it; each section is followed by a blank line.
void TMemIniFile::GetStrings(TStrings* List) {
  List->BeginUpdate();
  try {
    for (Section& s : sections_) {
      List->Add("[" + s.name + "]");
      for (Integer i = 0, n = s.lines->Count(); i < n; ++i) List->Add(s.lines->Get(i));
      List->Add("");
    }
  } catch (...) {
    // BeginUpdate must be paired with EndUpdate even when an Add throws, or List would stay in its
    // updating state.
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
}

void TMemIniFile::SetCaseSensitive(bool Value) {
  caseSensitive_ = Value;
  // Lists made earlier keep their own flag, so each must be told. Sections that differ only in
  // case are not merged when the flag is turned off: Find then reaches the first of them.
  for (Section& s : sections_) s.lines->SetCaseSensitive(Value);
}

AnsiString TMemIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident,
                                   const AnsiString& Default) {
  // The parameter Section hides the nested type of that name, hence the qualified form.
  TMemIniFile::Section* s = Find(Section);
  if (!s) return Default;
  Integer i = s->lines->IndexOfName(Ident);
  // Default is for a missing section or key only; a key with an empty value returns that empty
  // value.
  return i < 0 ? Default : s->lines->ValueFromIndex(i);
}

void TMemIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
  // Add finds the section or creates it, so writing to a new section needs no separate step.
  TMemIniFile::Section& s = Add(Section);
  Integer i = s.lines->IndexOfName(Ident);
  // Replacing the line in place keeps the order of the keys. The key takes the spelling of Ident:
  // writing "SIZE" over "Size=1" changes the name in the file too.
  if (i >= 0)
    s.lines->Put(i, Ident + "=" + Value);
  else
    s.lines->Add(Ident + "=" + Value);
}

void TMemIniFile::ReadSection(const AnsiString& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    // Cleared before the lookup, so an unknown section gives an empty list and not the caller's
    // old lines.
    Strings->Clear();
    if (TMemIniFile::Section* s = Find(Section)) {
      for (Integer i = 0, n = s->lines->Count(); i < n; ++i) {
        AnsiString name = s->lines->Names(i);
        if (!name.empty()) Strings->Add(name);
      }
    }
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TMemIniFile::ReadSections(TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    for (Section& s : sections_) Strings->Add(s.name);
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TMemIniFile::ReadSectionValues(const AnsiString& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    if (TMemIniFile::Section* s = Find(Section)) Strings->AddStrings(s->lines.get());
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TMemIniFile::EraseSection(const AnsiString& Section) {
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (SameName(sections_[i].name, Section)) {
      // erase shifts the later sections down and ends the use of the current index, so the loop
      // returns at once.
      sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void TMemIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
  if (TMemIniFile::Section* s = Find(Section)) {
    Integer i = s->lines->IndexOfName(Ident);
    // The section stays, even when its last key goes.
    if (i >= 0) s->lines->Delete(i);
  }
}

void TMemIniFile::UpdateFile() {
  // The text is built in full before the file is touched, and it replaces the whole file.
  TStringList list;
  GetStrings(&list);
  list.SaveToFile(FileName());
}

// ---------------------------------------------------------------------------
// TIniFile

#ifdef _WIN32

namespace {

// A profile-function result in a buffer that grows until it fits. slack:
// how far below the buffer size a complete result ends (1 for one string,
// 2 for a NUL-separated list).
template <class F>
AnsiString ProfileCall(F call, DWORD slack) {
  std::vector<char> buf(2048);
  while (true) {
    DWORD n = call(buf.data(), static_cast<DWORD>(buf.size()));
    // A cut-off result ends exactly slack below the buffer size. With 2048 bytes a cut single
    // string returns 2047, and 2047 + 1 is not below 2048, so the call is repeated with 8192. The
    // size limit ends the growth; whatever fits at that size is returned.
    if (n + slack < buf.size() || buf.size() >= (1u << 24)) return AnsiString(buf.data(), n);
    buf.resize(buf.size() * 4);
  }
}

void SplitList(const AnsiString& list, TStrings* Strings) {
  size_t i = 0;
  while (i < list.size()) {
    size_t end = list.find('\0', i);
    if (end == AnsiString::npos) end = list.size();
    // Empty pieces are skipped, so the NULs that close the list add no blank entries. The last
    // name needs no NUL after it.
    if (end > i) Strings->Add(list.substr(i, end - i));
    i = end + 1;
  }
}

}  // namespace

AnsiString TIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident,
                                const AnsiString& Default) {
  return ProfileCall(
      [&](char* b, DWORD n) {
        return GetPrivateProfileStringA(Section.c_str(), Ident.c_str(), Default.c_str(), b, n,
                                        FileName().c_str());
      },
      1);
}

void TIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
  if (!WritePrivateProfileStringA(Section.c_str(), Ident.c_str(), Value.c_str(), FileName().c_str()))
    throw EIniFileException("Unable to write to " + FileName());
}

void TIniFile::ReadSection(const AnsiString& Section, TStrings* Strings) {
  AnsiString list = ProfileCall(
      [&](char* b, DWORD n) {
        // A null key name asks for the names of all keys in the section, separated by NULs, hence
        // the slack of 2.
        return GetPrivateProfileStringA(Section.c_str(), nullptr, "", b, n, FileName().c_str());
      },
      2);
  Strings->BeginUpdate();
  Strings->Clear();
  SplitList(list, Strings);
  Strings->EndUpdate();
}

void TIniFile::ReadSections(TStrings* Strings) {
  AnsiString list = ProfileCall(
      [&](char* b, DWORD n) {
        // With the section name null as well, the result is the list of section names.
        return GetPrivateProfileStringA(nullptr, nullptr, "", b, n, FileName().c_str());
      },
      2);
  Strings->BeginUpdate();
  Strings->Clear();
  SplitList(list, Strings);
  Strings->EndUpdate();
}

void TIniFile::ReadSectionValues(const AnsiString& Section, TStrings* Strings) {
  TStringList keys;
  ReadSection(Section, &keys);
  Strings->BeginUpdate();
  Strings->Clear();
  // Each value is fetched by its own call. When a key occurs twice, both lines show the value of
  // the first one, since the lookup goes by name.
  for (Integer i = 0; i < keys.Count(); ++i) Strings->Add(keys[i] + "=" + ReadString(Section, keys[i], ""));
  Strings->EndUpdate();
}

void TIniFile::EraseSection(const AnsiString& Section) {
  // A null key name removes the whole section with its keys.
  if (!WritePrivateProfileStringA(Section.c_str(), nullptr, nullptr, FileName().c_str()))
    throw EIniFileException("Unable to write to " + FileName());
}

void TIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
  // A null value removes the key instead of writing an empty one.
  WritePrivateProfileStringA(Section.c_str(), Ident.c_str(), nullptr, FileName().c_str());
}

void TIniFile::UpdateFile() {
  // Three nulls make Windows flush its cached copy of the file.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, FileName().c_str());
}

#else  // portable: the whole file is read for each call and written back after a change

namespace {

template <class F>
void Modify(const AnsiString& fileName, F change) {
  // The file is loaded afresh for every change, so what others wrote since the last call is kept.
  TMemIniFile ini(fileName);
  change(ini);
  try {
    ini.UpdateFile();
  } catch (const EStreamError&) {
    // Callers get the same exception class as from the Windows version. Only saving is covered: an
    // error while loading or in change passes through as it is.
    throw EIniFileException("Unable to write to " + fileName);
  }
}

}  // namespace

AnsiString TIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident,
                                const AnsiString& Default) {
  return TMemIniFile(FileName()).ReadString(Section, Ident, Default);
}

void TIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
  Modify(FileName(), [&](TMemIniFile& ini) { ini.WriteString(Section, Ident, Value); });
}

void TIniFile::ReadSection(const AnsiString& Section, TStrings* Strings) {
  TMemIniFile(FileName()).ReadSection(Section, Strings);
}

void TIniFile::ReadSections(TStrings* Strings) {
  TMemIniFile(FileName()).ReadSections(Strings);
}

void TIniFile::ReadSectionValues(const AnsiString& Section, TStrings* Strings) {
  TMemIniFile(FileName()).ReadSectionValues(Section, Strings);
}

void TIniFile::EraseSection(const AnsiString& Section) {
  Modify(FileName(), [&](TMemIniFile& ini) { ini.EraseSection(Section); });
}

void TIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
  Modify(FileName(), [&](TMemIniFile& ini) { ini.DeleteKey(Section, Ident); });
}

// Each change has already been saved by Modify, so there is nothing left to write.
void TIniFile::UpdateFile() {}

#endif
