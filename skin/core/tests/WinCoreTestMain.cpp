// Test main of the skin core's Windows part: the class library's units, the
// skin graphics' and ours start once for the whole run; no modal box may
// block a test. Started as "--send-copydata HWND KIND" it is the second
// process of the preview tests instead: it sends one WM_COPYDATA record to
// the window and exits with the answer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"
#include "classlib/win/WinUnits.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "testing/wintest/TestMain.h"

namespace {

void PutField(std::vector<char>& rec, size_t at, size_t len, const std::string& s) {
  std::memcpy(rec.data() + at, s.data(), std::min(len, s.size()));
}

// KIND: valid, badmagic, short.
int SendCopyData(const char* wnd, const char* kind, const char* dir) {
  HWND target = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(wnd, nullptr, 10)));
  std::vector<char> rec(30646, 0);
  uint32_t magic = std::strcmp(kind, "badmagic") == 0 ? 0xA401 : 0xA400;
  for (int i = 0; i < 4; ++i) rec[size_t(i)] = char((magic >> (8 * i)) & 0xFF);
  PutField(rec, 4, 128, "ACTEST");
  PutField(rec, 132, 513, dir);
  PutField(rec, 645, 30001,
           "[GLOBALINFO]\r\nVERSION=8.0\r\nCOLOR=0x00102030\r\n[MEMONLY]\r\nCOLOR=0x00123456\r\n");
  COPYDATASTRUCT cds{};
  cds.dwData = 0;
  cds.cbData = std::strcmp(kind, "short") == 0 ? 30000 : DWORD(rec.size());
  cds.lpData = rec.data();
  return int(SendMessageA(target, WM_COPYDATA, 7, reinterpret_cast<LPARAM>(&cds)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--send-copydata") == 0)
    return SendCopyData(argv[2], argv[3], argv[4]);
  return wintest::RunWindowTests(argc, argv, [] {
    Winunits::RegisterUnits();
    Skingraphicsunits::RegisterUnits();
    Skincoreunits::RegisterUnits();
  });
}
