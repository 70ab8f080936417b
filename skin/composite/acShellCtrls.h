// The shell namespace model's decisions, free of the shell: identifier-list
// bytes on an allocator seam, STRRET texts, display-name rules, attribute
// and enumeration mappings, the root-name table, mask matching, the file
// system's fallback detail columns and the change notifier's option rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "classlib/rtl/System.h"

#ifdef _WIN32
#include "classlib/rtl/Win32.h"
using PItemIDList = LPITEMIDLIST;
#else
struct _ITEMIDLIST;
// Natively only the bytes are used.
using PItemIDList = _ITEMIDLIST*;
#endif

enum TacRootFolder {
  rfDesktop,
  rfMyComputer,
  rfNetwork,
  rfRecycleBin,
  rfAppData,
  rfCommonDesktopDirectory,
  rfCommonPrograms,
  rfCommonStartMenu,
  rfCommonStartup,
  rfControlPanel,
  rfDesktopDirectory,
  rfFavorites,
  rfFonts,
  rfInternet,
  rfPersonal,
  rfPrinters,
  rfPrintHood,
  rfPrograms,
  rfRecent,
  rfSendTo,
  rfStartMenu,
  rfStartup,
  rfTemplates
};
constexpr int kRootFolderCount = rfTemplates + 1;

enum TacShellFolderCapability {
  fcCanCopy,
  fcCanDelete,
  fcCanLink,
  fcCanMove,
  fcCanRename,
  fcDropTarget,
  fcHasPropSheet
};
using TacShellFolderCapabilities = Set<TacShellFolderCapability>;

enum TacShellFolderProperty {
  fpCut,
  fpIsLink,
  fpReadOnly,
  fpShared,
  fpFileSystem,
  fpFileSystemAncestor,
  fpRemovable,
  fpValidate
};
using TacShellFolderProperties = Set<TacShellFolderProperty>;

enum TacShellObjectType { otFolders, otNonFolders, otHidden };
using TacShellObjectTypes = Set<TacShellObjectType>;

enum TacShowExtension { seSystem, seShow, seHide };

enum TacNotifyFilter {
  nfFileNameChange,
  nfDirNameChange,
  nfAttributeChange,
  nfSizeChange,
  nfWriteChange,
  nfSecurityChange
};
using TacNotifyFilters = Set<TacNotifyFilter>;

// A root text: a TacRootFolder value's name or a path.
using TacRoot = AnsiString;

namespace Acshellctrls {

// ----- the shell allocator (malloc natively, the task allocator on Windows)

struct TacShellAllocator {
  void* (*Alloc)(size_t Size) = nullptr;
  void (*Free)(void* P) = nullptr;
};
const TacShellAllocator& ShellAllocator();
// Returns the allocator it replaces.
TacShellAllocator SetShellAllocator(const TacShellAllocator& A);

// ----- identifier lists (each item starts with its 16-bit byte count)

PItemIDList PidlAllocate(size_t Size);
PItemIDList PidlNextItem(PItemIDList P);
void PidlRemoveLast(PItemIDList P);
Integer PidlItemCount(PItemIDList P);
size_t PidlByteSize(PItemIDList P);
PItemIDList PidlDuplicate(PItemIDList P);
PItemIDList PidlJoin(PItemIDList First, PItemIDList Second);
PItemIDList PidlLastItem(PItemIDList P);
// The lists of an identifier list's ancestors, the empty list first.
class TacPidlList : public std::vector<PItemIDList> {};
TacPidlList* PidlAncestors(PItemIDList P);
void FreePidlList(TacPidlList* List);
void DisposePIDL(PItemIDList P);
// Same bytes (the shell's own comparison is PidlSame).
bool PidlBytesEqual(PItemIDList A, PItemIDList B);

// ----- STRRET

enum : uint32_t { kStrRetWide = 0, kStrRetOffset = 1, kStrRetAnsi = 2 };
struct TacStrRet {
  uint32_t Type = kStrRetWide;
  const uint16_t* Wide = nullptr;  // owned by the shell allocator
  uint32_t Offset = 0;
  const char* Ansi = nullptr;
  size_t AnsiSize = 0;
};
// The record's text for the item's list. A wide string goes through Narrow
// and is freed with the shell allocator; an offset string ends at its
// terminator and inside the first item; the ANSI buffer is read within its
// size. Then "?digit" names lose every "?".
using TacNarrow = std::function<AnsiString(const uint16_t* Wide)>;
AnsiString StrRetText(TacStrRet& R, PItemIDList Pidl, const TacNarrow& Narrow);
// Latin-1 narrowing, for tests and the native side.
AnsiString NarrowLatin1(const uint16_t* Wide);
AnsiString DropQuestionMarks(const AnsiString& S);

// The display-name extension rule: Shown as the shell shows it, Parsing the
// parsing name; only an existing file changes the text.
AnsiString ApplyShowExt(const AnsiString& Shown, const AnsiString& Parsing, TacShowExtension Mode,
                        const std::function<bool(const AnsiString&)>& FileExists);

// ----- attributes and enumeration flags

constexpr uint32_t kCapabilityMask = 0x177;
TacShellFolderCapabilities CapabilitiesFromAttributes(uint32_t Attrs);
uint32_t PropertyRequestMask(bool UseAll);
TacShellFolderProperties PropertiesFromAttributes(uint32_t First, uint32_t Second);
uint32_t ObjectTypeFlags(TacShellObjectTypes Types);

// ----- root folders

extern const int nFolder[kRootFolderCount];
const char* RootFolderName(TacRootFolder F);
// True when the text names a root folder value (any case).
bool RootFolderFromText(const AnsiString& Text, TacRootFolder& F);

// ----- mask matching

bool G_ValidateWildText(const AnsiString& Text, const AnsiString& Mask, char AnyChar = '?',
                        char AnyRun = '*');
Integer G_CharPos(char C, const AnsiString& Text, Integer Start = 1);

// ----- the file system's detail columns (without the shell's)

struct TacFindFacts {
  uint64_t Size = 0;
  bool Directory = false;
  AnsiString FileName;
  uint32_t Attributes = 0;
  // The last write time as a date-time value; false when it did not convert.
  bool TimeValid = false;
  TDateTime Time = 0;
};
// Texts of columns 1..Count: size, extension, time, attributes, then empty.
std::vector<AnsiString> FallbackDetails(const TacFindFacts& F, Integer Count);

// "New Folder", else "New Folder(n)" for the smallest free n from 2.
AnsiString NewFolderName(const std::function<bool(const AnsiString&)>& Exists);

// Folders before files; within each the shell's order.
int CompareFoldersFirst(bool AFolder, bool BFolder, int ShellOrder);

// ----- the change notifier's options

uint32_t NotifyFilterBits(TacNotifyFilters F);

// What the worker does after a wake-up of its wait on (notification,
// mutex, terminate, options).
enum class TacWake { Change, Mutex, Terminate, Options, Fail, Other };
TacWake WakeReason(uint32_t WaitResult);

// The notifier's stored options and the worker's start rule.
class TacNotifierOptions {
 public:
  AnsiString Root = "C:\\";
  bool WatchSubTree = true;
  TacNotifyFilters Filters{nfFileNameChange, nfDirNameChange};
  // True when the text differs (ignoring case) and was stored.
  bool SetRoot(const AnsiString& Text);
  // A worker starts once, when a handler is there; an ended one stays.
  bool ShouldStart(bool HandlerAssigned, bool HasWorker) const { return HandlerAssigned && !HasWorker; }
};

}  // namespace Acshellctrls
