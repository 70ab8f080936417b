// Desktop composition as each Windows version gives it: the test program
// runs itself again under another name whose Wine version is set in the
// registry, and that copy skins a form.
#include "skin/forms/sDwmApiWin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testing/wintest/SelfProcess.h"

namespace {

// Runs a copy of this program named name.exe, for which Wine pretends to
// be the given version, with --dwm-probe; its exit code, or -1.
int ProbeAs(const std::string& name, const char* version) {
  std::string self = wintest::SelfPath();
  std::string dir = self.substr(0, self.find_last_of('\\') + 1);
  std::string copy = dir + name + ".exe";
  if (!CopyFileA(self.c_str(), copy.c_str(), FALSE)) return -1;
  std::string key = "Software\\Wine\\AppDefaults\\" + name + ".exe";
  HKEY k = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) !=
      ERROR_SUCCESS)
    return -1;
  RegSetValueExA(k, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), DWORD(strlen(version) + 1));
  RegCloseKey(k);
  const int rc = wintest::RunSelf("--dwm-probe", 120000, copy);
  RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
  DeleteFileA(copy.c_str());
  return rc;
}

}  // namespace

TEST(Composition, PerWindowsVersion) {
  struct Case {
    const char* name;
    const char* version;
    int expected;  // 1 on, 2 dwmapi loaded by us, 4 not released, 8 no form
  };
  // Composition is always on from Windows 8 and off by default on 7; before
  // Vista there is no dwmapi to load.
  const Case cases[] = {
      {"dwmprobe_win10", "win10", 1 | 2},
      {"dwmprobe_win7", "win7", 2},
      {"dwmprobe_winxp64", "winxp64", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ProbeAs(c.name, c.version), c.expected) << c.version;
}
