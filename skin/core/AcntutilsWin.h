// The utility unit's parts on the Windows file interface: folders and files,
// short and long names, copying, moving and clearing folders, the shell
// icon of a file, and the optional kernel functions looked up at start-up.
#pragma once

#include "classlib/rtl/Win32.h"

#include <cstdint>
#include <string>

#include "classlib/rtl/Strings.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Messages.h"

namespace Acntutils {

std::string GetSystemDir();
std::string GetAppName();
std::string acGetCurrentDir();
bool acSetCurrentDir(const std::string& path);
bool acDirExists(const std::string& path);
bool acCreateDir(const std::string& path);
bool acRemoveDir(const std::string& path);
bool acDeleteFile(const std::string& name);
bool acCopyFile(const std::string& source, const std::string& target, bool failIfExists);
DWORD acFileGetAttr(const std::string& name);
DWORD acFileSetAttr(const std::string& name, DWORD attributes);
int acFindFirst(const std::string& path, int attr, Sysutils::TSearchRec& rec);
int acFindNext(Sysutils::TSearchRec& rec);
void acFindClose(Sysutils::TSearchRec& rec);
HANDLE acFindFirstFile(const std::string& name, WIN32_FIND_DATAA& data);
bool acFindNextFile(HANDLE handle, WIN32_FIND_DATAA& data);
int64_t GetFileSize(const std::string& name);
std::string ShortToLongFileName(const std::string& name);
std::string LongToShortFileName(const std::string& name);
std::string ShortToLongPath(const std::string& path);
std::string LongToShortPath(const std::string& path);
void GetDirs(const std::string& path, TStrings* list);
bool CopyFiles(const std::string& mask, const std::string& source, const std::string& target);
bool MoveFiles(const std::string& mask, const std::string& source, const std::string& target);
bool ClearDir(const std::string& folder, bool deleteFolder);
// Flags 1: small icon, 0: large; null when there is none. The caller owns it.
TIcon* GetIconForFile(const std::string& name, UINT flags);

// The system's minimize and restore animation (SPI_GETANIMATION /
// SPI_SETANIMATION).
bool acGetAnimation();
void acSetAnimation(bool value);
// Processes messages until the time has passed.
void Delay(DWORD milliseconds);

bool IsIDERunning();
bool IsWOW64Proc();
// 32-bit process on 64-bit Windows with desktop composition off (asked of
// the form skinning through the calls table): glows are not shown then.
bool X64WithoutAero(bool wow64);

// The system caption font: a new font handle the caller deletes (null when
// the system gives no metrics), and its height (LOGFONT lfHeight, 0 then).
HFONT acGetTitleFont();
int GetCaptionFontSize();
// Font takes the system caption font at its height (kept when the system
// gives none): what titles are measured and drawn with.
void AssignTitleFont(TFont* Font);

// The text converted from the OEM code page to the ANSI one (same length).
std::string OemToAnsiStr(const std::string& s);

// A message record with these fields.
inline TMessage MakeMessage(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT Result) {
  return TMessage{Msg, WParam, LParam, Result};
}

void WinInitialization();
void WinFinalization();

}  // namespace Acntutils
