// Ini files: "[Section]" lines followed by "Key=Value" lines. Sections and
// keys match case-insensitively. TMemIniFile keeps the whole file in memory
// (our own parser, every platform); TIniFile reads and writes the file at
// each call (the Win32 profile functions on Windows).
#pragma once

#include <memory>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/Strings.h"
#include "classlib/rtl/System.h"

class TCustomIniFile : public TObject {
  MX_CLASS(TCustomIniFile, TObject)
 public:
  explicit TCustomIniFile(const AnsiString& FileName) : fileName_(FileName) {}
  ~TCustomIniFile() override = default;
  const AnsiString& FileName() const { return fileName_; }

  virtual AnsiString ReadString(const AnsiString& Section, const AnsiString& Ident,
                                const AnsiString& Default) = 0;
  virtual void WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) = 0;
  // Decimal, "$hex" or "0xhex"; Default for anything else.
  virtual Integer ReadInteger(const AnsiString& Section, const AnsiString& Ident, Integer Default);
  virtual void WriteInteger(const AnsiString& Section, const AnsiString& Ident, Integer Value);
  // An integer value: 0 is false, anything else true.
  virtual bool ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default);
  virtual void WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value);
  // Through StrToFloat (the DecimalSeparator in force); Default when unreadable.
  virtual double ReadFloat(const AnsiString& Section, const AnsiString& Ident, double Default);
  virtual void WriteFloat(const AnsiString& Section, const AnsiString& Ident, double Value);

  // Key names of a section.
  virtual void ReadSection(const AnsiString& Section, TStrings* Strings) = 0;
  virtual void ReadSections(TStrings* Strings) = 0;
  // "Key=Value" lines of a section.
  virtual void ReadSectionValues(const AnsiString& Section, TStrings* Strings) = 0;
  // True when the section holds at least one key.
  virtual bool SectionExists(const AnsiString& Section);
  virtual bool ValueExists(const AnsiString& Section, const AnsiString& Ident);
  virtual void EraseSection(const AnsiString& Section) = 0;
  virtual void DeleteKey(const AnsiString& Section, const AnsiString& Ident) = 0;
  virtual void UpdateFile() = 0;

 private:
  AnsiString fileName_;
};

class TMemIniFile : public TCustomIniFile {
  MX_CLASS(TMemIniFile, TCustomIniFile)
 public:
  // Reads the file when it exists; an empty name or a missing file gives an
  // empty ini.
  explicit TMemIniFile(const AnsiString& FileName);
  ~TMemIniFile() override;

  AnsiString ReadString(const AnsiString& Section, const AnsiString& Ident,
                        const AnsiString& Default) override;
  void WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) override;
  void ReadSection(const AnsiString& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const AnsiString& Section, TStrings* Strings) override;
  void EraseSection(const AnsiString& Section) override;
  void DeleteKey(const AnsiString& Section, const AnsiString& Ident) override;
  // Writes every section back (CR LF lines); EFCreateError on failure.
  void UpdateFile() override;

  void Clear();
  // Replaces the contents by the ini text in List / gives the ini text.
  void SetStrings(TStrings* List);
  void GetStrings(TStrings* List);
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool Value);

 private:
  struct Section {
    AnsiString name;
    std::unique_ptr<TStringList> lines;
  };
  Section* Find(const AnsiString& Name);
  Section& Add(const AnsiString& Name);
  bool SameName(const AnsiString& A, const AnsiString& B) const;
  void LoadValues();

  std::vector<Section> sections_;
  bool caseSensitive_ = false;
};

class TIniFile : public TCustomIniFile {
  MX_CLASS(TIniFile, TCustomIniFile)
 public:
  explicit TIniFile(const AnsiString& FileName) : TCustomIniFile(FileName) {}
  ~TIniFile() override = default;

  AnsiString ReadString(const AnsiString& Section, const AnsiString& Ident,
                        const AnsiString& Default) override;
  // EIniFileException when the file cannot be written.
  void WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) override;
  void ReadSection(const AnsiString& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const AnsiString& Section, TStrings* Strings) override;
  void EraseSection(const AnsiString& Section) override;
  void DeleteKey(const AnsiString& Section, const AnsiString& Ident) override;
  void UpdateFile() override;
};
