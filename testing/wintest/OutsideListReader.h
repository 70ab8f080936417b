// A second process reading a list box's lines as screen readers and test
// drivers do: LB_GETTEXTLEN, then LB_GETTEXT into a buffer of that length,
// wide or ANSI. The lines are made from a pattern both processes know, so
// the reader says itself whether the text came back whole. Header only; the
// suite's main hands a start with kReadListSwitch to ReadListMain.
#pragma once

#include "classlib/rtl/Win32.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace outsidelist {

constexpr const char* kReadListSwitch = "--read-list-line";

// The pattern's characters in the program's code page and in UTF-16:
// plain letters, a blank and two that differ between the two (e acute and
// the euro sign, 0x80 in the code page).
struct TCharPair {
  char Ansi;
  wchar_t Wide;
};
constexpr TCharPair kPattern[] = {{'F', L'F'}, {'a', L'a'}, {'h', L'h'},      {'r', L'r'},
                                  {'t', L't'}, {' ', L' '}, {'\xE9', 0x00E9}, {'\x80', 0x20AC},
                                  {'1', L'1'}, {'2', L'2'}, {';', L';'},      {' ', L' '}};
constexpr size_t kPatternSize = sizeof kPattern / sizeof kPattern[0];

inline std::string AnsiLine(size_t length) {
  std::string s;
  for (size_t i = 0; i < length; ++i) s += kPattern[i % kPatternSize].Ansi;
  return s;
}

inline std::wstring WideLine(size_t length) {
  std::wstring s;
  for (size_t i = 0; i < length; ++i) s += kPattern[i % kPatternSize].Wide;
  return s;
}

// Exit codes of the reader.
enum TReadResult : int {
  rrWhole = 0,
  rrBadArguments = 2,
  rrNoAnswer = 3,
  rrWrongLength = 4,
  rrWrongText = 5,
  rrOverrun = 6,
};

// Reads one line: argv[2] the window, argv[3] the index, argv[4] its length,
// argv[5] "W" or "A".
inline int ReadListMain(int argc, char** argv) {
  if (argc != 6) return rrBadArguments;
  HWND list = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(argv[2], nullptr, 10)));
  const WPARAM index = std::strtoul(argv[3], nullptr, 10);
  const size_t length = std::strtoul(argv[4], nullptr, 10);
  const bool wide = std::strcmp(argv[5], "W") == 0;
  DWORD_PTR len = 0;
  const auto send = wide ? SendMessageTimeoutW : SendMessageTimeoutA;
  if (!send(list, LB_GETTEXTLEN, index, 0, SMTO_NORMAL, 20000, &len)) return rrNoAnswer;
  if (len != length) return rrWrongLength;
  // A guard after the buffer tells a write past it. The system hands an
  // ANSI read from another process back through a buffer of wide size and
  // copies all of it (so it does for the system's own list box): an ANSI
  // reader gives room for as many wide characters.
  constexpr size_t kGuard = 64;
  const size_t room = (len + 1) * sizeof(wchar_t);
  std::vector<unsigned char> buffer(room + kGuard, 0xAB);
  DWORD_PTR n = 0;
  if (!send(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer.data()), SMTO_NORMAL, 20000, &n))
    return rrNoAnswer;
  if (n != length) return rrWrongLength;
  for (size_t i = room; i < buffer.size(); ++i)
    if (buffer[i] != 0xAB) return rrOverrun;
  const std::wstring asWide(reinterpret_cast<const wchar_t*>(buffer.data()));
  if (wide) return asWide == WideLine(length) ? rrWhole : rrWrongText;
  // This Wine gives an ANSI reader in another process the line in UTF-16,
  // the system's own list box's as well: whole either way.
  const bool same = std::string(reinterpret_cast<const char*>(buffer.data())) == AnsiLine(length) ||
                    asWide == WideLine(length);
  return same ? rrWhole : rrWrongText;
}

}  // namespace outsidelist
