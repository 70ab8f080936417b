/*
 * Builds, walks and cuts shell identifier lists as raw bytes, and turns the shell's flag words,
 * returned strings and names into this program's sets and texts. The list functions measure with
 * Body and make new blocks through CopyHead or PidlAllocate, which the caller hands back to
 * DisposePIDL. The allocator behind Allocator() is changeable shared state, so a list has to be
 * freed under the allocator that made it; StrRetText frees through it as well. Questions about
 * existing files go through callbacks.
 */
#include "skin/composite/acShellCtrls.h"

#include <cstdlib>
#include <cstring>

#include "classlib/rtl/SysUtils.h"

namespace Acshellctrls {

namespace {

TacShellAllocator& Allocator() {
  static TacShellAllocator a{&std::malloc, &std::free};
  return a;
}

uint8_t* Bytes(PItemIDList P) {
  return reinterpret_cast<uint8_t*>(P);
}

uint16_t ItemSize(const uint8_t* p) {
  // Low byte first, put together bytewise because items need not be aligned: 0x14, 0x00 is 20. A
  // zero count marks the end of the list.
  return uint16_t(p[0] | (p[1] << 8));
}

// The byte size without the terminator.
size_t Body(PItemIDList P) {
  if (!P) return 0;
  const uint8_t* p = Bytes(P);
  size_t n = 0;
  for (uint16_t cb; (cb = ItemSize(p + n)) != 0;) n += cb;
  return n;
}

// A new list of the first Size bytes of P, terminated.
PItemIDList CopyHead(PItemIDList P, size_t Size) {
  // The two extra bytes are the terminator, already zero from PidlAllocate.
  PItemIDList r = PidlAllocate(Size + 2);
  if (r && Size) std::memcpy(Bytes(r), Bytes(P), Size);
  return r;
}

// Code page 1251's upper case: Latin and Cyrillic small letters to their
// capitals.
uint8_t Upper1251(uint8_t c) {
  if (c >= 'a' && c <= 'z') return uint8_t(c - 32);
  if (c >= 0xE0) return uint8_t(c - 32);
  // The small letters outside the two regular runs have their capitals at scattered places, such
  // as 0xB8 to 0xA8.
  switch (c) {
    case 0x83:
      return 0x81;
    case 0x90:
      return 0x80;
    case 0x9A:
      return 0x8A;
    case 0x9C:
      return 0x8C;
    case 0x9D:
      return 0x8D;
    case 0x9E:
      return 0x8E;
    case 0x9F:
      return 0x8F;
    case 0xA2:
      return 0xA1;
    case 0xB3:
      return 0xB2;
    case 0xB4:
      return 0xA5;
    case 0xB8:
      return 0xA8;
    case 0xBA:
      return 0xAA;
    case 0xBC:
      return 0xA3;
    case 0xBE:
      return 0xBD;
    case 0xBF:
      return 0xAF;
    default:
      return c;
  }
}

bool SameChar(char a, char m, char anyChar) {
  if (m == anyChar || a == m) return true;
  return Upper1251(uint8_t(a)) == Upper1251(uint8_t(m));
}

// Mask part [mb, me) matches text at t (enough characters there).
bool PartAt(const AnsiString& t, size_t at, const AnsiString& m, size_t mb, size_t me, char anyChar) {
  if (at + (me - mb) > t.size()) return false;
  for (size_t i = 0; i < me - mb; ++i)
    if (!SameChar(t[at + i], m[mb + i], anyChar)) return false;
  return true;
}

// Must keep the order of TacRootFolder: RootFolderName indexes it and RootFolderFromText turns the
// index back into the value.
const char* const kRootNames[kRootFolderCount] = {
    "rfDesktop",        "rfMyComputer",       "rfNetwork",
    "rfRecycleBin",     "rfAppData",          "rfCommonDesktopDirectory",
    "rfCommonPrograms", "rfCommonStartMenu",  "rfCommonStartup",
    "rfControlPanel",   "rfDesktopDirectory", "rfFavorites",
    "rfFonts",          "rfInternet",         "rfPersonal",
    "rfPrinters",       "rfPrintHood",        "rfPrograms",
    "rfRecent",         "rfSendTo",           "rfStartMenu",
    "rfStartup",        "rfTemplates"};

}  // namespace

const TacShellAllocator& ShellAllocator() {
  return Allocator();
}

TacShellAllocator SetShellAllocator(const TacShellAllocator& A) {
  const TacShellAllocator old = Allocator();
  // Lists still alive from the old allocator would be freed by the new one, so swap while none are
  // out.
  Allocator() = A;
  return old;
}

PItemIDList PidlAllocate(size_t Size) {
  void* p = Allocator().Alloc(Size);
  if (!p) return nullptr;
  std::memset(p, 0, Size);
  return static_cast<PItemIDList>(p);
}

PItemIDList PidlNextItem(PItemIDList P) {
  // At the terminator the size is 0 and P itself comes back, so a caller's loop must test for the
  // end. The result points into P and is not freed on its own.
  return reinterpret_cast<PItemIDList>(Bytes(P) + ItemSize(Bytes(P)));
}

void PidlRemoveLast(PItemIDList P) {
  if (!P) return;
  uint8_t* p = Bytes(P);
  uint8_t* last = nullptr;
  for (uint16_t cb; (cb = ItemSize(p)) != 0; p += cb) last = p;
  // A zero count turns the last item into the terminator in place: items of 20 and 8 bytes become
  // a list of 20, in the same block. An empty list stays as it is.
  if (last) last[0] = last[1] = 0;
}

Integer PidlItemCount(PItemIDList P) {
  if (!P) return 0;
  Integer n = 0;
  for (const uint8_t* p = Bytes(P); ItemSize(p) != 0; p += ItemSize(p)) ++n;
  return n;
}

size_t PidlByteSize(PItemIDList P) {
  return P ? Body(P) + 2 : 0;
}

PItemIDList PidlDuplicate(PItemIDList P) {
  return P ? CopyHead(P, Body(P)) : nullptr;
}

PItemIDList PidlJoin(PItemIDList First, PItemIDList Second) {
  const size_t a = Body(First), b = Body(Second);
  PItemIDList r = PidlAllocate(a + b + 2);
  if (!r) return nullptr;
  if (a) std::memcpy(Bytes(r), Bytes(First), a);
  if (b) std::memcpy(Bytes(r) + a, Bytes(Second), b);
  return r;
}

PItemIDList PidlLastItem(PItemIDList P) {
  if (!P) return nullptr;
  uint8_t* p = Bytes(P);
  // Starts at the head so that an empty list yields an empty copy.
  uint8_t* last = p;
  for (uint16_t cb; (cb = ItemSize(p)) != 0; p += cb) last = p;
  return CopyHead(reinterpret_cast<PItemIDList>(last), ItemSize(last));
}

TacPidlList* PidlAncestors(PItemIDList P) {
  auto* list = new TacPidlList;
  const Integer n = PidlItemCount(P);
  size_t at = 0;
  for (Integer i = 0; i < n; ++i) {
    // Copied before at moves on, so the full list is left out: items A of 20 and B of 8 bytes give
    // heads of 0 and 20 bytes, the empty list and A.
    list->push_back(CopyHead(P, at));
    at += ItemSize(Bytes(P) + at);
  }
  return list;
}

void FreePidlList(TacPidlList* List) {
  if (!List) return;
  for (PItemIDList p : *List) DisposePIDL(p);
  delete List;
}

void DisposePIDL(PItemIDList P) {
  if (P) Allocator().Free(P);
}

bool PidlBytesEqual(PItemIDList A, PItemIDList B) {
  const size_t a = PidlByteSize(A);
  return a == PidlByteSize(B) && (a == 0 || std::memcmp(Bytes(A), Bytes(B), a) == 0);
}

AnsiString NarrowLatin1(const uint16_t* Wide) {
  AnsiString s;
  if (!Wide) return s;
  for (; *Wide; ++Wide) s += *Wide < 256 ? char(*Wide) : '?';
  return s;
}

AnsiString DropQuestionMarks(const AnsiString& S) {
  // Only a leading "?" with a digit triggers the removal: "?7?a" becomes "7a", while "a?1" stays.
  if (S.size() < 2 || S[0] != '?' || S[1] < '0' || S[1] > '9') return S;
  AnsiString r;
  for (char c : S)
    if (c != '?') r += c;
  return r;
}

AnsiString StrRetText(TacStrRet& R, PItemIDList Pidl, const TacNarrow& Narrow) {
  AnsiString s;
  switch (R.Type) {
    case kStrRetWide:
      if (R.Wide) {
        s = Narrow ? Narrow(R.Wide) : NarrowLatin1(R.Wide);
        Allocator().Free(const_cast<uint16_t*>(R.Wide));
        // Keeps a second call on the same record from freeing the string again.
        R.Wide = nullptr;
      }
      break;
    case kStrRetOffset:
      if (Pidl) {
        const uint8_t* item = Bytes(Pidl);
        const size_t cb = ItemSize(item);
        // The offset counts from the item's start, its size bytes included, and the item's own
        // size bounds the read if no zero comes first.
        for (size_t i = R.Offset; i < cb && item[i]; ++i) s += char(item[i]);
      }
      break;
    case kStrRetAnsi:
      if (R.Ansi) s.assign(R.Ansi, strnlen(R.Ansi, R.AnsiSize));
      break;
    default:
      break;
  }
  return DropQuestionMarks(s);
}

AnsiString ApplyShowExt(const AnsiString& Shown, const AnsiString& Parsing, TacShowExtension Mode,
                        const std::function<bool(const AnsiString&)>& FileExists) {
  if (Mode == seSystem) return Shown;
  const AnsiString shownExt = Sysutils::ExtractFileExt(Shown);
  if (!FileExists || !FileExists(Parsing)) return Shown;
  const AnsiString realExt = Sysutils::ExtractFileExt(Parsing);
  // For the file "a.txt", a shown "a" becomes "a.txt" and a shown "a.txt" stays.
  if (Mode == seShow) return realExt != shownExt ? Shown + realExt : Shown;
  if (!shownExt.empty()) return Shown.substr(0, Shown.size() - shownExt.size());
  return Shown;
}

TacShellFolderCapabilities CapabilitiesFromAttributes(uint32_t Attrs) {
  static const struct {
    uint32_t Bit;
    TacShellFolderCapability C;
  } kMap[] = {{0x1, fcCanCopy},    {0x20, fcCanDelete},   {0x4, fcCanLink},      {0x2, fcCanMove},
              {0x10, fcCanRename}, {0x100, fcDropTarget}, {0x40, fcHasPropSheet}};
  TacShellFolderCapabilities r;
  for (const auto& m : kMap)
    if (Attrs & m.Bit) r.Include(m.C);
  return r;
}

uint32_t PropertyRequestMask(bool UseAll) {
  // The masks differ only in 0x40000, the bit PropertiesFromAttributes reads as fpReadOnly.
  return UseAll ? 0xF0000u : 0xB0000u;
}

TacShellFolderProperties PropertiesFromAttributes(uint32_t First, uint32_t Second) {
  static const struct {
    uint32_t Bit;
    TacShellFolderProperty P;
  } kFirst[] = {{0x80000, fpCut}, {0x10000, fpIsLink}, {0x40000, fpReadOnly}, {0x20000, fpShared}},
    kSecond[] = {{0x40000000, fpFileSystem},
                 {0x10000000, fpFileSystemAncestor},
                 {0x2000000, fpRemovable},
                 {0x1000000, fpValidate}};
  TacShellFolderProperties r;
  for (const auto& m : kFirst)
    if (First & m.Bit) r.Include(m.P);
  for (const auto& m : kSecond)
    if (Second & m.Bit) r.Include(m.P);
  return r;
}

uint32_t ObjectTypeFlags(TacShellObjectTypes Types) {
  // The shift ties the order of TacShellObjectType to the shell's enumeration flags: otFolders
  // becomes 0x20, otNonFolders 0x40 and otHidden 0x80.
  return uint32_t(Types.Bits() << 5);
}

// Special folder numbers for SHGetSpecialFolderLocation, in the order of TacRootFolder:
// rfMyComputer, index 1, gives 0x11.
const int nFolder[kRootFolderCount] = {0x00, 0x11, 0x12, 0x0A, 0x1A, 0x19, 0x17, 0x16, 0x18, 0x03, 0x10, 0x06,
                                       0x14, 0x01, 0x05, 0x04, 0x1B, 0x02, 0x08, 0x09, 0x0B, 0x07, 0x15};

const char* RootFolderName(TacRootFolder F) {
  return F >= 0 && F < kRootFolderCount ? kRootNames[F] : "";
}

bool RootFolderFromText(const AnsiString& Text, TacRootFolder& F) {
  for (int i = 0; i < kRootFolderCount; ++i) {
    if (Sysutils::SameText(Text, kRootNames[i])) {
      F = TacRootFolder(i);
      return true;
    }
  }
  return false;
}

bool G_ValidateWildText(const AnsiString& Text, const AnsiString& Mask, char AnyChar, char AnyRun) {
  const size_t first = Mask.find(AnyRun);
  // Without a run character the lengths must agree, and an empty text fails even against an empty
  // mask.
  if (first == AnsiString::npos)
    return !Text.empty() && Text.size() == Mask.size() && PartAt(Text, 0, Mask, 0, Mask.size(), AnyChar);
  if (!PartAt(Text, 0, Mask, 0, first, AnyChar)) return false;
  size_t rest = first;  // text position
  size_t m = first;     // mask position, at an any-run character
  for (;;) {
    while (m < Mask.size() && Mask[m] == AnyRun) ++m;
    const size_t next = Mask.find(AnyRun, m);
    if (next == AnsiString::npos) break;
    // Each middle part takes its earliest place, leaving the most text for the parts after it. In
    // "abcde" with "a*c*e", "c" is tried at 1, fits at 2, and rest becomes 3.
    size_t at = rest;
    while (!PartAt(Text, at, Mask, m, next, AnyChar)) {
      if (at + (next - m) >= Text.size()) return false;
      ++at;
    }
    rest = at + (next - m);
    m = next;
  }
  const size_t tail = Mask.size() - m;
  if (tail == 0) return true;
  // The tail may not reuse text already matched: "aba" fails "ab*ba", as rest is 2 and two more
  // characters are needed.
  if (Text.size() < rest + tail) return false;
  return PartAt(Text, Text.size() - tail, Mask, m, Mask.size(), AnyChar);
}

Integer G_CharPos(char C, const AnsiString& Text, Integer Start) {
  if (Start < 1 || size_t(Start) > Text.size()) return 0;
  const size_t p = Text.find(C, size_t(Start - 1));
  // Positions count from 1, leaving 0 for not found: "b" in "abcb" from 3 gives 4.
  return p == AnsiString::npos ? 0 : Integer(p + 1);
}

std::vector<AnsiString> FallbackDetails(const TacFindFacts& F, Integer Count) {
  std::vector<AnsiString> r;
  for (Integer c = 1; c <= Count; ++c) {
    switch (c) {
      case 1:
        r.push_back(F.Directory ? AnsiString("-1") : std::to_string(F.Size));
        break;
      case 2:
        r.push_back(Sysutils::ExtractFileExt(F.FileName));
        break;
      case 3:
        r.push_back(Sysutils::DateTimeToStr(!F.Directory && F.TimeValid ? F.Time : TDateTime(-1)));
        break;
      case 4:
        r.push_back(std::to_string(F.Attributes));
        break;
      default:
        r.emplace_back();
        break;
    }
  }
  return r;
}

AnsiString NewFolderName(const std::function<bool(const AnsiString&)>& Exists) {
  AnsiString name = "New Folder";
  for (int n = 2; Exists(name); ++n) name = "New Folder(" + std::to_string(n) + ")";
  return name;
}

int CompareFoldersFirst(bool AFolder, bool BFolder, int ShellOrder) {
  if (AFolder != BFolder) return AFolder ? -1 : 1;
  return ShellOrder;
}

uint32_t NotifyFilterBits(TacNotifyFilters F) {
  // Indexed by TacNotifyFilter, whose last value breaks the doubling with 0x100; the default name
  // filters give 0x001 | 0x002 = 0x003.
  static const uint32_t kBits[] = {0x001, 0x002, 0x004, 0x008, 0x010, 0x100};
  uint32_t r = 0;
  for (int i = 0; i <= nfSecurityChange; ++i)
    if (F.Contains(TacNotifyFilter(i))) r |= kBits[i];
  return r;
}

TacWake WakeReason(uint32_t WaitResult) {
  switch (WaitResult) {
    case 0:
      return TacWake::Change;
    case 1:
    // An abandoned mutex is still handed to the waiting thread, so it counts as acquired.
    case 0x80 + 1:  // the mutex abandoned
      return TacWake::Mutex;
    case 2:
      return TacWake::Terminate;
    case 3:
      return TacWake::Options;
    case 0xFFFFFFFFu:
      return TacWake::Fail;
    default:
      return TacWake::Other;
  }
}

bool TacNotifierOptions::SetRoot(const AnsiString& Text) {
  // A change of case alone is not stored: "c:\" leaves "C:\" in place.
  if (Sysutils::SameText(Text, Root)) return false;
  Root = Text;
  return true;
}

}  // namespace Acshellctrls
