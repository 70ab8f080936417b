// Result codes, state bits and record layouts of the PC/SC interface, shared
// by the test winscard.dll and its tests (the system's declarations are kept
// out of both, as the DLL defines the functions itself).
#pragma once

#define WIN32_LEAN_AND_MEAN
#include "classlib/rtl/Win32.h"

namespace mxpcsc {

// Result codes and state bits as the PC/SC interface defines them.
constexpr LONG kSuccess = 0;
constexpr LONG kInvalidHandle = LONG(0x80100003);
constexpr LONG kInvalidParameter = LONG(0x80100004);
constexpr LONG kInsufficientBuffer = LONG(0x80100008);
constexpr LONG kTimeout = LONG(0x8010000A);
constexpr LONG kNoSmartcard = LONG(0x8010000C);
constexpr LONG kProtoMismatch = LONG(0x8010000F);
constexpr LONG kNotTransacted = LONG(0x80100016);
constexpr LONG kReaderUnavailable = LONG(0x80100017);
constexpr LONG kNoService = LONG(0x8010001D);
constexpr LONG kUnsupportedFeature = LONG(0x80100022);
constexpr LONG kNoReadersAvailable = LONG(0x8010002E);
constexpr LONG kUnresponsiveCard = LONG(0x80100066);
constexpr LONG kRemovedCard = LONG(0x80100069);
constexpr DWORD kAutoAllocate = 0xFFFFFFFF;

constexpr DWORD kStateChanged = 0x0002;
constexpr DWORD kStateUnavailable = 0x0008;
constexpr DWORD kStateEmpty = 0x0010;
constexpr DWORD kStatePresent = 0x0020;
constexpr DWORD kStateMute = 0x0200;
constexpr DWORD kProtocolT1 = 0x0002;
constexpr DWORD kSpecific = 6;

// Layouts of the records the interface exchanges.
struct ReaderStateA {
  LPCSTR szReader;
  LPVOID pvUserData;
  DWORD dwCurrentState;
  DWORD dwEventState;
  DWORD cbAtr;
  BYTE rgbAtr[36];
};

struct IoRequest {
  DWORD dwProtocol;
  DWORD cbPciLength;
};

}  // namespace mxpcsc
