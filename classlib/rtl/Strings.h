// String lists: the abstract TStrings (which controls' item lists also
// derive from) and TStringList, the sortable list with an object per item.
#pragma once

#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/System.h"

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
  MX_CLASS(TStrings, TPersistent)
 public:
  TStrings() = default;
  ~TStrings() override = default;

  // ---- what a concrete list provides
  virtual AnsiString Get(Integer Index) const = 0;
  virtual Integer GetCount() const = 0;
  virtual TObject* GetObject(Integer Index) const;  // null unless overridden
  virtual void Put(Integer Index, const AnsiString& S);
  virtual void PutObject(Integer Index, TObject* AObject);
  virtual void Insert(Integer Index, const AnsiString& S) = 0;
  virtual void InsertObject(Integer Index, const AnsiString& S, TObject* AObject);
  virtual void Delete(Integer Index) = 0;
  virtual void Clear() = 0;

  // ---- the list interface
  Integer Count() const { return GetCount(); }
  AnsiString Strings(Integer Index) const { return Get(Index); }
  AnsiString operator[](Integer Index) const { return Get(Index); }
  TObject* Objects(Integer Index) const { return GetObject(Index); }
  virtual Integer Add(const AnsiString& S);
  virtual Integer AddObject(const AnsiString& S, TObject* AObject);
  void Append(const AnsiString& S) { Add(S); }
  virtual void AddStrings(TStrings* Strings);
  void Assign(TPersistent* Source) override;
  virtual void Exchange(Integer Index1, Integer Index2);
  virtual void Move(Integer CurIndex, Integer NewIndex);
  virtual Integer IndexOf(const AnsiString& S) const;
  virtual Integer IndexOfName(const AnsiString& Name) const;
  Integer IndexOfObject(TObject* AObject) const;
  bool Equals(TStrings* Strings) const;

  // "Name=Value" items.
  AnsiString Names(Integer Index) const;  // "" when the item has no '='
  AnsiString Values(const AnsiString& Name) const;
  // An empty value deletes the item.
  void SetValue(const AnsiString& Name, const AnsiString& Value);
  AnsiString ValueFromIndex(Integer Index) const;

  // Every item followed by CR LF.
  AnsiString Text() const { return GetTextStr(); }
  // Splits at CR LF, LF or CR; a final line break adds no empty item.
  void SetText(const AnsiString& Value) { SetTextStr(Value); }
  AnsiString CommaText() const;
  void SetCommaText(const AnsiString& Value);
  // Items separated by Delimiter (or blanks); QuoteChar quotes items that
  // hold blanks, quotes or delimiters, doubling quotes inside.
  AnsiString DelimitedText() const;
  void SetDelimitedText(const AnsiString& Value);
  char Delimiter() const { return delimiter_; }
  void SetDelimiter(char C) { delimiter_ = C; }
  char QuoteChar() const { return quoteChar_; }
  void SetQuoteChar(char C) { quoteChar_ = C; }

  void BeginUpdate();
  void EndUpdate();
  Integer UpdateCount() const { return updateCount_; }

  void LoadFromFile(const AnsiString& FileName);
  void SaveToFile(const AnsiString& FileName) const;
  // Reads from the stream's position to its end.
  virtual void LoadFromStream(TStream* Stream);
  virtual void SaveToStream(TStream* Stream) const;

  // Form streams carry the items as the defined property "Strings", a list
  // of strings ("Lines.Strings = ( 'a' 'b' )"); an empty list is not stored.
  void DefineProperties(TFiler* Filer) override;

 protected:
  virtual AnsiString GetTextStr() const;
  virtual void SetTextStr(const AnsiString& Value);
  // Called with true by the first BeginUpdate and false by the last EndUpdate.
  virtual void SetUpdateState(bool Updating);
  // Item comparison used by IndexOf and IndexOfName: case-insensitive here.
  virtual int CompareStrings(const AnsiString& S1, const AnsiString& S2) const;
  [[noreturn]] static void IndexError(Integer Index);

 private:
  Integer updateCount_ = 0;
  char delimiter_ = ',';
  char quoteChar_ = '"';
};

class TStringList : public TStrings {
  MX_CLASS(TStringList, TStrings)
 public:
  using TStringListSortCompare = int (*)(TStringList* List, Integer Index1, Integer Index2);

  TStringList() = default;
  ~TStringList() override = default;

  AnsiString Get(Integer Index) const override;
  Integer GetCount() const override { return static_cast<Integer>(items_.size()); }
  TObject* GetObject(Integer Index) const override;
  void Put(Integer Index, const AnsiString& S) override;  // EStringListError when sorted
  void PutObject(Integer Index, TObject* AObject) override;
  void Insert(Integer Index, const AnsiString& S) override;  // EStringListError when sorted
  void InsertObject(Integer Index, const AnsiString& S, TObject* AObject) override;
  void Delete(Integer Index) override;
  void Clear() override;
  Integer Add(const AnsiString& S) override;
  // Sorted lists insert in order; duplicates follow Duplicates.
  Integer AddObject(const AnsiString& S, TObject* AObject) override;
  void Exchange(Integer Index1, Integer Index2) override;
  Integer IndexOf(const AnsiString& S) const override;

  // Binary search of a sorted list: true when found; Index is the first
  // match or where S would go.
  virtual bool Find(const AnsiString& S, Integer& Index) const;
  virtual void Sort();
  virtual void CustomSort(TStringListSortCompare Compare);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates Value) { duplicates_ = Value; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool Value);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  virtual void Changed();
  virtual void Changing();
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const AnsiString& S1, const AnsiString& S2) const override;

 private:
  struct Item {
    AnsiString s;
    TObject* obj;
  };
  void CheckIndex(Integer Index, bool allowEnd = false) const;
  void InsertItem(Integer Index, const AnsiString& S, TObject* AObject);

  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  TDuplicates duplicates_ = dupIgnore;
};
