/*
 * Checks how the PC/SC binding chooses its function table and how its forwarders behave with and
 * without one. Tests name a library or install a table, bind, and where calls matter run the list
 * from Forwarders(), expecting either one recorded call or ScardEReaderUnavailable. The bound
 * table and the library name are global, so TearDown() drops the one and restores the other.
 */
#include "reader/Pcscbind.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "reader/tests/FakePcsc.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace pcscbind_test {

using namespace Pcscbind;

namespace {

// Every forwarder, called with harmless arguments.
std::vector<std::pair<const char*, std::function<int32_t()>>> Forwarders() {
  // Static so that the lambdas can use them without a capture and after this function has
  // returned.
  static SCARD_READERSTATEA states[1] = {};
  static uint8_t buffer[64];
  return {
      {"Connect",
       [] {
         SCARDHANDLE h = 0;
         uint32_t p = 0;
         return PcscConnect(1, "r", 2, 2, &h, &p);
       }},
      {"Reconnect",
       [] {
         uint32_t p = 0;
         return PcscReconnect(1, 2, 2, 0, &p);
       }},
      {"Disconnect", [] { return PcscDisconnect(1, 0); }},
      {"GetStatusChange", [] { return PcscGetStatusChange(1, 0, states, 1); }},
      {"EstablishContext",
       [] {
         SCARDCONTEXT c = 0;
         return PcscEstablishContext(0, nullptr, nullptr, &c);
       }},
      {"ReleaseContext", [] { return PcscReleaseContext(1); }},
      {"State",
       [] {
         uint32_t s = 0, p = 0, n = sizeof buffer;
         return PcscState(1, &s, &p, buffer, &n);
       }},
      {"Transmit",
       [] {
         uint32_t n = sizeof buffer;
         return PcscTransmit(1, LinkedT1Pci(), buffer, 4, nullptr, buffer, &n);
       }},
      {"ListReaders",
       [] {
         uint32_t n = 0;
         return PcscListReaders(1, nullptr, nullptr, &n);
       }},
  };
}

class PcscbindTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Unbind();
    SetLibraryName(Platform::DefaultLibraryName());
  }
};

TEST_F(PcscbindTest, MissingLibraryMakesEveryCallReaderUnavailable) {
  // A table bound earlier would go on being used, so it is dropped before the library name is
  // changed.
  Unbind();
  SetLibraryName("mx-no-such-pcsc-library");
  EXPECT_EQ(PcscBind(), 0);
  for (auto& [name, call] : Forwarders()) EXPECT_EQ(call(), ScardEReaderUnavailable) << name;
  EXPECT_EQ(Table().Connect, nullptr);
}

TEST_F(PcscbindTest, InstalledTableIsCalledWithTheCallersArguments) {
  fakepcsc::Install();
  EXPECT_EQ(PcscBind(), 1);
  for (auto& [name, call] : Forwarders()) {
    fakepcsc::F().calls.clear();
    call();
    ASSERT_EQ(fakepcsc::F().calls.size(), 1u) << name;
    EXPECT_EQ(fakepcsc::F().calls[0], name);
  }
  EXPECT_EQ(Table().T1Pci, &fakepcsc::kFakeT1);
}

TEST_F(PcscbindTest, IncompleteInstalledTableIsNotUsed) {
  PcscTable t{};
  // With no such library to fall back on, a 0 from PcscBind() shows that the empty table was not
  // accepted.
  SetLibraryName("mx-no-such-pcsc-library");
  InstallTable(t);
  EXPECT_EQ(PcscBind(), 0);
}

#if !defined(_WIN32)
TEST_F(PcscbindTest, LibraryWithoutOneEntryIsTreatedAsAbsentAndUnloaded) {
  Unbind();
  SetLibraryName(MX_PARTIAL_PCSC);
  // The second round shows that a failed bind leaves nothing behind that would change the next
  // attempt.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(PcscBind(), 0);
    for (auto& [name, call] : Forwarders()) EXPECT_EQ(call(), ScardEReaderUnavailable) << name;
    // RTLD_NOLOAD returns a handle only for a library already in the process, so null means the
    // binding unloaded it.
    EXPECT_EQ(dlopen(MX_PARTIAL_PCSC, RTLD_NOW | RTLD_NOLOAD), nullptr);
  }
}

TEST_F(PcscbindTest, SystemLibraryBindsOnceAndStays) {
  Unbind();
  ASSERT_EQ(PcscBind(), 1);
  const PcscTable first = Table();
  EXPECT_NE(first.State, nullptr);
  EXPECT_EQ(first.T1Pci->dwProtocol, ScardProtocolT1);
  EXPECT_EQ(first.T0Pci->dwProtocol, ScardProtocolT0);
  EXPECT_EQ(PcscBind(), 1);
  EXPECT_EQ(Table().Connect, first.Connect);
  void* again = dlopen(Platform::DefaultLibraryName(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(again, nullptr);
  // Even with RTLD_NOLOAD a successful dlopen takes a reference, which has to be given back.
  if (again) dlclose(again);
}
#endif

}  // namespace

}  // namespace pcscbind_test
