// Drives the test winscard.dll through its exports, imported at load time as
// the card tool imports them.
// Lean: the system PC/SC declarations must stay out; this file declares its own.
#define WIN32_LEAN_AND_MEAN
#include "classlib/rtl/Win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/winscard/PcscRecords.h"

using mxpcsc::IoRequest;
using ReaderState = mxpcsc::ReaderStateA;

// The linker does not compare the parameter types of extern "C" functions, so these signatures
// must be kept in step with the definitions in winscard.cpp by hand.
#define MX_IMPORT extern "C" __declspec(dllimport)
MX_IMPORT LONG WINAPI SCardEstablishContext(DWORD, LPCVOID, LPCVOID, ULONG_PTR*);
MX_IMPORT LONG WINAPI SCardReleaseContext(ULONG_PTR);
MX_IMPORT LONG WINAPI SCardFreeMemory(ULONG_PTR, LPCVOID);
MX_IMPORT LONG WINAPI SCardListReadersA(ULONG_PTR, LPCSTR, LPSTR, DWORD*);
MX_IMPORT LONG WINAPI SCardGetStatusChangeA(ULONG_PTR, DWORD, ReaderState*, DWORD);
MX_IMPORT LONG WINAPI SCardConnectA(ULONG_PTR, LPCSTR, DWORD, DWORD, ULONG_PTR*, DWORD*);
MX_IMPORT LONG WINAPI SCardDisconnect(ULONG_PTR, DWORD);
MX_IMPORT LONG WINAPI SCardTransmit(ULONG_PTR, const IoRequest*, const BYTE*, DWORD, IoRequest*, BYTE*, DWORD*);
MX_IMPORT const IoRequest g_rgSCardT1Pci;

namespace {

// Test-only export of our DLL; not in the system's import library.
void MxWinscardReload() {
  using Fn = void(WINAPI*)();
  // Looked up once and kept. A failed ASSERT here leaves only this helper, not the test that
  // called it.
  static Fn fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("winscard.dll"), "MxWinscardReload")));
  ASSERT_NE(fn, nullptr) << "not the test winscard.dll";
  fn();
}


// Gives a test a fresh simulator: Use() installs a scenario and opens a context, TearDown() closes
// it and drops the simulator so that its state does not reach the next test.
class WinscardDll : public ::testing::Test {
 protected:
  void Use(const std::string& scenario) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    path_ = std::string(dir) + "mx-winscard-" + std::to_string(GetCurrentProcessId()) + ".txt";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the simulator reads it. The reload must follow both the file and the variable, and
    // the context call after it builds the new simulator.
    std::ofstream(path_, std::ios::binary) << scenario;
    SetEnvironmentVariableA("MX_WINSCARD_SCENARIO", path_.c_str());
    MxWinscardReload();
    ASSERT_EQ(SCardEstablishContext(0, nullptr, nullptr, &ctx_), 0);
  }
  // Also called by hand inside a test to run a second scenario; ctx_ is then set to 0 so that a
  // released handle is not released again if the next Use() opens no context.
  void TearDown() override {
    if (ctx_) SCardReleaseContext(ctx_);
    MxWinscardReload();
    DeleteFileA(path_.c_str());
  }
  // Waits for the first reader's state to change from `current`.
  LONG Wait(ReaderState& st, DWORD timeout) {
    // The last reported state becomes the known one, without the changed bit: 0x22 is passed back
    // as 0x20. The event count in the high word stays, so the next event shows up as a difference.
    st.dwCurrentState = st.dwEventState & ~DWORD(2);
    return SCardGetStatusChangeA(ctx_, timeout, &st, 1);
  }
  // The answer includes the two status bytes at its end; a failed call gives an empty vector and
  // its code in `rc`.
  std::vector<BYTE> Send(ULONG_PTR card, std::vector<BYTE> apdu, LONG* rc) {
    BYTE buf[300];
    DWORD len = sizeof buf;
    *rc = SCardTransmit(card, &g_rgSCardT1Pci, apdu.data(), DWORD(apdu.size()), nullptr, buf, &len);
    return *rc == 0 ? std::vector<BYTE>(buf, buf + len) : std::vector<BYTE>();
  }
  ULONG_PTR ctx_ = 0;
  std::string path_;
};

TEST_F(WinscardDll, ListsReadersInEveryBufferMode) {
  Use("reader OMNIKEY CardMan 4040 0\nreader Other 1\n");
  // The length is given because the text holds NULs: 22 + 1 for the first name, 7 + 1 for the
  // second and 1 for the end of the list make 32.
  const std::string expect("OMNIKEY CardMan 4040 0\0Other 1\0\0", 32);
  DWORD len = 0;
  ASSERT_EQ(SCardListReadersA(ctx_, nullptr, nullptr, &len), 0);
  EXPECT_EQ(len, expect.size());
  std::vector<char> buf(len);
  ASSERT_EQ(SCardListReadersA(ctx_, nullptr, buf.data(), &len), 0);
  EXPECT_EQ(std::string(buf.data(), len), expect);
  DWORD small = 5;
  EXPECT_EQ(SCardListReadersA(ctx_, nullptr, buf.data(), &small), mxpcsc::kInsufficientBuffer);
  char* mem = nullptr;
  // Auto-allocate: the buffer argument is then the address of a pointer, and the memory goes back
  // through SCardFreeMemory.
  DWORD autoLen = 0xFFFFFFFF;
  ASSERT_EQ(SCardListReadersA(ctx_, nullptr, reinterpret_cast<char*>(&mem), &autoLen), 0);
  EXPECT_EQ(std::string(mem, autoLen), expect);
  EXPECT_EQ(SCardFreeMemory(ctx_, mem), 0);
}

TEST_F(WinscardDll, CardPresentConnectsWithT1AndAnswers) {
  Use("");
  ReaderState st{};
  st.szReader = "OMNIKEY CardMan 3x21 0";
  ASSERT_EQ(SCardGetStatusChangeA(ctx_, 50, &st, 1), 0);
  EXPECT_TRUE(st.dwEventState & 0x20);  // present
  EXPECT_TRUE(st.dwEventState & 0x02);  // changed from unaware
  EXPECT_GT(st.cbAtr, 0u);
  EXPECT_EQ(Wait(st, 30), mxpcsc::kTimeout);    // nothing else happens
  ULONG_PTR card = 0;
  DWORD proto = 0;
  ASSERT_EQ(SCardConnectA(ctx_, st.szReader, 2, 2, &card, &proto), 0);
  EXPECT_EQ(proto, 2u);
  LONG rc;
  std::vector<BYTE> answer = Send(card, {0x00, 0xA4, 0x08, 0x04, 0x02, 0x01, 0x01, 0x00}, &rc);  // SELECT by path
  ASSERT_EQ(rc, 0);
  ASSERT_GE(answer.size(), 2u);
  EXPECT_EQ(answer[answer.size() - 2], 0x90);
  EXPECT_EQ(SCardDisconnect(card, 3), 0);
}

TEST_F(WinscardDll, InsertionAndRemovalFollowTheTimeline) {
  Use("at 150 insert\nat 400 remove\n");
  ReaderState st{};
  st.szReader = "OMNIKEY CardMan 3x21 0";
  ASSERT_EQ(SCardGetStatusChangeA(ctx_, 0, &st, 1), 0);
  EXPECT_TRUE(st.dwEventState & 0x10);  // empty at first
  ULONG_PTR card = 0;
  DWORD proto = 0;
  EXPECT_EQ(SCardConnectA(ctx_, st.szReader, 2, 2, &card, &proto), mxpcsc::kNoSmartcard);
  ASSERT_EQ(Wait(st, 5000), 0);
  EXPECT_TRUE(st.dwEventState & 0x20);
  ASSERT_EQ(SCardConnectA(ctx_, st.szReader, 2, 2, &card, &proto), 0);
  ASSERT_EQ(Wait(st, 5000), 0);
  EXPECT_TRUE(st.dwEventState & 0x10);
  LONG rc;
  // The handle outlives the card, so the result is "removed" and not "invalid handle".
  Send(card, {0x00, 0xB0, 0x00, 0x00, 0x10}, &rc);
  EXPECT_EQ(rc, mxpcsc::kRemovedCard);
}

TEST_F(WinscardDll, ReaderFaultsAndMuteCards) {
  Use("no-readers\n");
  DWORD len = 0;
  EXPECT_EQ(SCardListReadersA(ctx_, nullptr, nullptr, &len), mxpcsc::kNoReadersAvailable);
  TearDown();
  ctx_ = 0;

  // Events at 0 are applied while Use() opens the context, so the first status call already sees
  // them.
  Use("at 0 reader-error\n");
  ReaderState st{};
  st.szReader = "OMNIKEY CardMan 3x21 0";
  EXPECT_EQ(SCardGetStatusChangeA(ctx_, 10, &st, 1), mxpcsc::kReaderUnavailable);
  TearDown();
  ctx_ = 0;

  Use("at 0 mute\n");
  st = ReaderState{};
  st.szReader = "OMNIKEY CardMan 3x21 0";
  ASSERT_EQ(SCardGetStatusChangeA(ctx_, 10, &st, 1), 0);
  EXPECT_EQ(st.dwEventState & 0x220, 0x220u);  // present and mute
  ULONG_PTR card = 0;
  DWORD proto = 0;
  EXPECT_EQ(SCardConnectA(ctx_, st.szReader, 2, 2, &card, &proto), mxpcsc::kUnresponsiveCard);
}

TEST_F(WinscardDll, WrittenCardImageIsSavedOnRelease) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  std::string out = std::string(dir) + "mx-winscard-save-" + std::to_string(GetCurrentProcessId()) + ".chi";
  Use("card C806 2\nsave " + out + "\n");
  ULONG_PTR card = 0;
  DWORD proto = 0;
  ASSERT_EQ(SCardConnectA(ctx_, "OMNIKEY CardMan 3x21 0", 2, 2, &card, &proto), 0);
  LONG rc;
  // Selects the second file, whose bytes start at 7768 in the saved image.
  std::vector<BYTE> sel = Send(card, {0x00, 0xA4, 0x08, 0x04, 0x02, 0x01, 0x02, 0x00}, &rc);
  ASSERT_EQ(rc, 0);
  // Writes three bytes at offset 0x0040 of that file, hence AA at 7768 + 0x40 and CC two bytes
  // further on.
  std::vector<BYTE> upd = Send(card, {0x00, 0xD6, 0x00, 0x40, 0x03, 0xAA, 0xBB, 0xCC}, &rc);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(upd, (std::vector<BYTE>{0x90, 0x00}));
  ASSERT_EQ(SCardReleaseContext(ctx_), 0);
  // Already released; TearDown must not do it again.
  ctx_ = 0;
  std::ifstream f(out, std::ios::binary);
  std::vector<unsigned char> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(image.size(), 2u * 7768u);
  EXPECT_EQ(image[7768 + 0x40], 0xAA);
  EXPECT_EQ(image[7768 + 0x42], 0xCC);
  f.close();
  DeleteFileA(out.c_str());
}

}  // namespace
