/*
 * Keeps ordered lists of strings with optional object pointers and converts them to and from
 * lines, delimited text, name=value pairs, files and streams. The base class builds these
 * operations on a few virtual primitives such as Get, Insert, Delete and Clear; the concrete list
 * stores its items in a vector and can keep them sorted for binary search. Loading runs from
 * stream to one string, which is split and added item by item. Bulk edits are bracketed by a
 * nested update counter so that listeners hear of one change. Searching and sorting share the
 * virtual CompareStrings, and a sorted list must stay ordered by it.
 */
#include "classlib/rtl/Strings.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/Streams.h"
#include "classlib/rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// TStrings

void TStrings::IndexError(Integer Index) {
  throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// Together with the empty PutObject this serves lists that store no objects: AddObject on such a
// list keeps the text and drops the object.
TObject* TStrings::GetObject(Integer) const {
  return nullptr;
}

void TStrings::Put(Integer Index, const AnsiString& S) {
  // The object is fetched before Delete removes it, so replacing the text keeps the attachment.
  TObject* obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, obj);
}

void TStrings::PutObject(Integer, TObject*) {}

void TStrings::InsertObject(Integer Index, const AnsiString& S, TObject* AObject) {
  // The item must exist before PutObject can address it by index.
  Insert(Index, S);
  PutObject(Index, AObject);
}

Integer TStrings::Add(const AnsiString& S) {
  Integer i = GetCount();
  Insert(i, S);
  return i;
}

Integer TStrings::AddObject(const AnsiString& S, TObject* AObject) {
  Integer i = Add(S);
  PutObject(i, AObject);
  return i;
}

void TStrings::AddStrings(TStrings* Strings) {
  if (!Strings) return;
  // Each bulk edit follows this pattern: EndUpdate runs on the failure path as well, because a
  // missed call would leave the counter raised and silence later notifications.
  BeginUpdate();
  try {
    // Count first: adding a list to itself copies it once.
    Integer n = Strings->Count();
    for (Integer i = 0; i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Assign(TPersistent* Source) {
  // Without this test Clear would empty the source before it is copied.
  if (Source == this) return;
  if (TStrings* src = ::Is<TStrings>(Source) ? static_cast<TStrings*>(Source) : nullptr) {
    BeginUpdate();
    try {
      Clear();
      // Strings and objects are copied; the delimiter, quote character and sort settings of this
      // list stay its own.
      AddStrings(src);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

void TStrings::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // Reader and writer must agree on the framing: list begin, the strings in order, list end. Both
  // callbacks capture this, so the list must still exist when the filer runs them.
  Filer->DefineProperty(
      "Strings",
      [this](TReader* Reader) {
        Reader->ReadListBegin();
        BeginUpdate();
        try {
          Clear();
          while (!Reader->EndOfList()) Add(Reader->ReadString());
        } catch (...) {
          EndUpdate();
          throw;
        }
        EndUpdate();
        Reader->ReadListEnd();
      },
      [this](TWriter* Writer) {
        Writer->WriteListBegin();
        for (Integer i = 0; i < Count(); ++i) Writer->WriteString(Get(i));
        Writer->WriteListEnd();
      },
      Count() > 0);
}

void TStrings::Exchange(Integer Index1, Integer Index2) {
  BeginUpdate();
  try {
    // The first item's text and object are both saved, since the next two calls overwrite them.
    AnsiString s = Get(Index1);
    TObject* o = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s);
    PutObject(Index2, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  // The target is checked before anything is removed, so a bad NewIndex does not cost the item.
  if (NewIndex < 0 || NewIndex >= GetCount()) IndexError(NewIndex);
  BeginUpdate();
  try {
    AnsiString s = Get(CurIndex);
    TObject* o = GetObject(CurIndex);
    Delete(CurIndex);
    // NewIndex is the item's final place, counted after the removal: moving 0 to 2 in A, B, C, D
    // leaves B, C, D and then gives B, C, A, D.
    InsertObject(NewIndex, s, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

Integer TStrings::IndexOf(const AnsiString& S) const {
  for (Integer i = 0, n = GetCount(); i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

Integer TStrings::IndexOfName(const AnsiString& Name) const {
  for (Integer i = 0, n = GetCount(); i < n; ++i) {
    AnsiString s = Get(i);
    size_t p = s.find('=');
    // The first '=' divides name from value, so "a=b=c" has the name "a" and the value "b=c".
    // Lines without '=' are skipped.
    if (p != AnsiString::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

// Compares addresses; a null argument finds the first item without an object.
Integer TStrings::IndexOfObject(TObject* AObject) const {
  for (Integer i = 0, n = GetCount(); i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// Compares the texts exactly, whatever CompareStrings ignores, and does not look at the objects.
bool TStrings::Equals(TStrings* Strings) const {
  if (!Strings || Strings->GetCount() != GetCount()) return false;
  for (Integer i = 0, n = GetCount(); i < n; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

AnsiString TStrings::Names(Integer Index) const {
  AnsiString s = Get(Index);
  size_t p = s.find('=');
  return p == AnsiString::npos ? AnsiString() : s.substr(0, p);
}

AnsiString TStrings::Values(const AnsiString& Name) const {
  Integer i = IndexOfName(Name);
  // A missing name and a name with an empty value both give an empty string; IndexOfName tells
  // them apart.
  return i < 0 ? AnsiString() : ValueFromIndex(i);
}

AnsiString TStrings::ValueFromIndex(Integer Index) const {
  AnsiString s = Get(Index);
  size_t p = s.find('=');
  return p == AnsiString::npos ? AnsiString() : s.substr(p + 1);
}

void TStrings::SetValue(const AnsiString& Name, const AnsiString& Value) {
  Integer i = IndexOfName(Name);
  // An empty value removes the line, or does nothing when the name is absent. Otherwise the whole
  // line is replaced, so the name takes the spelling passed in.
  if (!Value.empty()) {
    if (i < 0) {
      Add(Name + "=" + Value);
    } else {
      Put(i, Name + "=" + Value);
    }
  } else if (i >= 0) {
    Delete(i);
  }
}

AnsiString TStrings::GetTextStr() const {
  AnsiString r;
  for (Integer i = 0, n = GetCount(); i < n; ++i) {
    r += Get(i);
    // The last line gets a break too. This keeps trailing empty items: "a" and "" become
    // "a\r\n\r\n", which SetTextStr splits into the same two items.
    r += "\r\n";
  }
  return r;
}

void TStrings::SetTextStr(const AnsiString& Value) {
  BeginUpdate();
  try {
    Clear();
    size_t i = 0;
    while (i < Value.size()) {
      size_t start = i;
      while (i < Value.size() && Value[i] != '\r' && Value[i] != '\n') ++i;
      Add(Value.substr(start, i - start));
      // CR, LF and CR LF each count as one break, but LF CR counts as two: "a\n\rb" gives "a", ""
      // and "b". A break at the very end adds no extra item.
      if (i < Value.size() && Value[i] == '\r') ++i;
      if (i < Value.size() && Value[i] == '\n') ++i;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

namespace {

// The unsigned cast keeps bytes above 0x7F from comparing as negative and being taken for control
// characters.
bool NeedsQuotes(const AnsiString& s, char delimiter, char quote) {
  for (char c : s)
    if (static_cast<unsigned char>(c) <= ' ' || c == quote || c == delimiter) return true;
  return false;
}

AnsiString Quoted(const AnsiString& s, char quote) {
  AnsiString r(1, quote);
  for (char c : s) {
    r += c;
    // A quote inside the text is doubled so the reader can tell it from the closing one: a"b
    // becomes "a""b".
    if (c == quote) r += c;
  }
  r += quote;
  return r;
}

// NUL is left out so that skipping blanks stops at it and the parser can end there.
bool Blank(char c) {
  return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

AnsiString TStrings::DelimitedText() const {
  Integer n = GetCount();
  // A lone empty item is written as two quotes, because empty text would read back as a list with
  // no items. Among several items an empty one needs no quotes: "a", "" and "b" give a,,b.
  if (n == 1 && Get(0).empty()) return AnsiString(2, quoteChar_);
  AnsiString r;
  for (Integer i = 0; i < n; ++i) {
    AnsiString s = Get(i);
    if (i) r += delimiter_;
    r += NeedsQuotes(s, delimiter_, quoteChar_) ? Quoted(s, quoteChar_) : s;
  }
  return r;
}

void TStrings::SetDelimitedText(const AnsiString& Value) {
  BeginUpdate();
  try {
    Clear();
    const size_t n = Value.size();
    size_t i = 0;
    while (i < n && Blank(Value[i])) ++i;
    while (i < n) {
      AnsiString s;
      // A quoted item may contain blanks and delimiters. If its closing quote is missing, it runs
      // to the end of the text.
      if (Value[i] == quoteChar_) {
        ++i;
        while (i < n) {
          if (Value[i] == quoteChar_) {
            // Two quotes in a row stand for one in the item; a single one closes it.
            if (i + 1 < n && Value[i + 1] == quoteChar_) {
              s += quoteChar_;
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          s += Value[i++];
        }
      } else {
        // Blanks also end an unquoted item, so "a b" is read as two items even without a
        // delimiter.
        size_t start = i;
        while (i<n&& static_cast<unsigned char>(Value[i])> ' ' && Value[i] != delimiter_) ++i;
        s = Value.substr(start, i - start);
      }
      Add(s);
      while (i < n && Blank(Value[i])) ++i;
      if (i < n && Value[i] == delimiter_) {
        // A delimiter as the last character promises one more item, so "a," gives "a" and an empty
        // string.
        if (i + 1 == n) Add(AnsiString());
        do {
          ++i;
        } while (i < n && Blank(Value[i]));
      }
      // A NUL ends the text, as it ends the C string the list reads.
      if (i < n && Value[i] == '\0') break;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The result does not depend on the list's own delimiter and quote, which are swapped out for the
// call and put back.
AnsiString TStrings::CommaText() const {
  TStrings* self = const_cast<TStrings*>(this);
  char d = delimiter_, q = quoteChar_;
  self->delimiter_ = ',';
  self->quoteChar_ = '"';
  AnsiString r = DelimitedText();
  self->delimiter_ = d;
  self->quoteChar_ = q;
  return r;
}

void TStrings::SetCommaText(const AnsiString& Value) {
  char d = delimiter_, q = quoteChar_;
  delimiter_ = ',';
  quoteChar_ = '"';
  // The list's own delimiter and quote are restored on both paths, so a failed parse does not
  // leave the comma settings in place.
  try {
    SetDelimitedText(Value);
  } catch (...) {
    delimiter_ = d;
    quoteChar_ = q;
    throw;
  }
  delimiter_ = d;
  quoteChar_ = q;
}

void TStrings::BeginUpdate() {
  // Only the outermost call reports the start. The counter is already 1 when SetUpdateState runs.
  if (updateCount_++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // A surplus call is ignored, so the counter cannot go negative and spoil the next pair.
  if (updateCount_ <= 0) return;
  if (--updateCount_ == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const AnsiString& S1, const AnsiString& S2) const {
  return Sysutils::AnsiCompareText(S1, S2);
}

void TStrings::LoadFromFile(const AnsiString& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

void TStrings::SaveToFile(const AnsiString& FileName) const {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f);
}

void TStrings::LoadFromStream(TStream* Stream) {
  // Reads from the current position to the end, not from the start: size 100 at position 40 loads
  // 60 bytes. A position past the end loads nothing and empties the list.
  Int64 size = Stream->Size() - Stream->Position();
  if (size < 0) size = 0;
  if (size > std::numeric_limits<Integer>::max()) throw EReadError("Stream read error");
  AnsiString s(static_cast<size_t>(size), '\0');
  if (size > 0) Stream->ReadBuffer(&s[0], static_cast<Integer>(size));
  // The list is cleared only after all bytes have arrived, so a failed read leaves the old items
  // in place.
  SetTextStr(s);
}

void TStrings::SaveToStream(TStream* Stream) const {
  AnsiString s = GetTextStr();
  if (s.size() > static_cast<size_t>(std::numeric_limits<Integer>::max()))
    throw EWriteError("Stream write error");
  Stream->WriteBuffer(s.data(), static_cast<Integer>(s.size()));
}

// ---------------------------------------------------------------------------
// TStringList

void TStringList::CheckIndex(Integer Index, bool allowEnd) const {
  Integer n = GetCount();
  // Index equal to the count is valid only for inserting, where it means append.
  if (Index < 0 || Index > n || (Index == n && !allowEnd)) IndexError(Index);
}

AnsiString TStringList::Get(Integer Index) const {
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)].s;
}

TObject* TStringList::GetObject(Integer Index) const {
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)].obj;
}

void TStringList::Put(Integer Index, const AnsiString& S) {
  // New text could belong elsewhere in the order that Find relies on. PutObject has no such limit
  // because order depends on the text alone.
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(Index);
  Changing();
  items_[static_cast<size_t>(Index)].s = S;
  Changed();
}

void TStringList::PutObject(Integer Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  items_[static_cast<size_t>(Index)].obj = AObject;
  Changed();
}

// Checks neither range nor order; callers must pass a valid position, and for a sorted list the
// one Find gives.
void TStringList::InsertItem(Integer Index, const AnsiString& S, TObject* AObject) {
  Changing();
  items_.insert(items_.begin() + Index, Item{S, AObject});
  Changed();
}

void TStringList::Insert(Integer Index, const AnsiString& S) {
  InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(Integer Index, const AnsiString& S, TObject* AObject) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(Index, true);
  InsertItem(Index, S, AObject);
}

void TStringList::Delete(Integer Index) {
  CheckIndex(Index);
  Changing();
  // The attached object is only dropped from the list, not deleted.
  items_.erase(items_.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  // An already empty list raises no change events.
  if (items_.empty()) return;
  Changing();
  items_.clear();
  Changed();
}

Integer TStringList::Add(const AnsiString& S) {
  return AddObject(S, nullptr);
}

Integer TStringList::AddObject(const AnsiString& S, TObject* AObject) {
  Integer index = GetCount();
  // Find sets index even when it returns false, which gives the insertion point: adding "b" to a
  // sorted "a", "c" yields 1. An unsorted list appends.
  if (sorted_ && Find(S, index)) {
    // The caller gets the index of the existing item, and AObject is not stored.
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) throw EStringListError("String list does not allow duplicates");
    // dupAccept: after the equal ones, so equal items keep their order
    while (index < GetCount() && CompareStrings(items_[static_cast<size_t>(index)].s, S) == 0) ++index;
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(items_[static_cast<size_t>(Index1)], items_[static_cast<size_t>(Index2)]);
  Changed();
}

Integer TStringList::IndexOf(const AnsiString& S) const {
  if (!sorted_) return TStrings::IndexOf(S);
  Integer i = 0;
  // Among equal items this gives the first, as the linear search does.
  return Find(S, i) ? i : -1;
}

bool TStringList::Find(const AnsiString& S, Integer& Index) const {
  Integer lo = 0, hi = GetCount();
  // Items before lo are less than S, and items from hi on are not. Searching "d" in "a", "c", "e"
  // tests "c", then "e", and ends with Index 2 and false. The items must already be ordered by
  // CompareStrings.
  while (lo < hi) {
    Integer mid = lo + (hi - lo) / 2;
    if (CompareStrings(items_[static_cast<size_t>(mid)].s, S) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  Index = lo;
  return lo < GetCount() && CompareStrings(items_[static_cast<size_t>(lo)].s, S) == 0;
}

void TStringList::Sort() {
  Changing();
  // Stable, so equal items keep their relative order. This also works on a list not marked sorted
  // and does not mark it.
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.s, b.s) < 0; });
  Changed();
}

void TStringList::CustomSort(TStringListSortCompare Compare) {
  // A sorted list keeps its order: Find depends on it.
  if (sorted_ || !Compare || items_.size() < 2) return;
  Changing();
  // Sort an index permutation: the compare function reads the list by index,
  // so the list must stay unchanged while sorting.
  std::vector<Integer> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](Integer a, Integer b) { return Compare(this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  // Each entry of order names the old index for the next place: 2, 0, 1 puts the third item first.
  for (Integer i : order) sorted.push_back(items_[static_cast<size_t>(i)]);
  items_.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (sorted_ == Value) return;
  // Items are put in order before the flag is set, since the flag lets Find trust them. Turning it
  // off leaves the order as it is.
  if (Value) Sort();
  sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (caseSensitive_ == Value) return;
  caseSensitive_ = Value;
  // The comparison has just changed, so the old order may no longer suit binary search.
  if (sorted_) Sort();
}

int TStringList::CompareStrings(const AnsiString& S1, const AnsiString& S2) const {
  return caseSensitive_ ? Sysutils::AnsiCompareStr(S1, S2) : Sysutils::AnsiCompareText(S1, S2);
}

void TStringList::Changed() {
  // Silent inside an update; the outermost EndUpdate reports the change instead.
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  // Calls the handlers directly because Changing would stay silent here: the counter is already
  // raised when an update begins.
  if (Updating) {
    if (OnChanging) OnChanging(this);
  } else {
    if (OnChange) OnChange(this);
  }
}
