// <windows.h> first, then our headers: the Win32 macros (DeleteFile) and
// functions (Beep, Sleep, GetTickCount) must not collide with the run-time
// layer's names, and calls spelled either way must reach the right function.
#ifdef _WIN32
#include <windows.h>
// clang-format off
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/FileSystem.h"
#include "classlib/rtl/SafeFormat.h"
#include "classlib/rtl/IniFiles.h"
#include "classlib/rtl/Streams.h"
#include "classlib/rtl/Strings.h"
// clang-format on

#include <gtest/gtest.h>

#include "classlib/rtl/tests/RtlTestUtil.h"

namespace {

TEST(SysUtilsWin32, HeadersAfterWindowsHCompileAndLink) {
  rtltest::ScratchDir dir;
  std::string name = dir.Path("gone.txt");
  HANDLE h =
      CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(Sysutils::FileExists(name));
  EXPECT_TRUE(Sysutils::DeleteFile(name));  // spelled DeleteFileA by the macro
  EXPECT_FALSE(Sysutils::FileExists(name));
  EXPECT_FALSE(::DeleteFile(name.c_str()));  // the Win32 macro still works

  int beeps = 0;
  Sysutils::SetBeepHandler([&] { ++beeps; });
  Sysutils::Beep();
  Sysutils::SetBeepHandler(nullptr);
  EXPECT_EQ(beeps, 1);
  uint32_t t0 = Sysutils::GetTickCount();
  Sysutils::Sleep(1);
  EXPECT_LT(Sysutils::TicksSince(t0, ::GetTickCount()), 60000u);
}

// A list whose objects come from elsewhere, overriding GetObject in a unit
// that included <windows.h> first.
class FixedObjects : public TStringList {
 public:
  TObject* GetObject(Integer) const override { return const_cast<FixedObjects*>(this); }
};

TEST(SysUtilsWin32, StringListAfterWindowsH) {
  FixedObjects list;
  list.Add("x");
  TStrings* base = &list;
  EXPECT_EQ(base->Objects(0), &list);
  HGDIOBJ pen = GetStockObject(BLACK_PEN);
  LOGPEN lp;
  EXPECT_EQ(GetObjectA(pen, sizeof(lp), &lp), static_cast<int>(sizeof(lp)));
  TMemoryStream m;
  m.WriteBuffer("ab", 2);
  EXPECT_EQ(m.Size(), 2);
  TMemIniFile ini("");
  ini.WriteString("a", "b", "c");
  EXPECT_EQ(ini.ReadString("A", "B", ""), "c");
}

TEST(SysUtilsWin32, ProcessCommandLine) {
  // Windows builds start with the process's own command line.
  EXPECT_FALSE(Sysutils::ParamStr(0).empty());
  EXPECT_TRUE(Sysutils::SameText(Sysutils::ExtractFileExt(Sysutils::ParamStr(0)), ".exe"));
}

TEST(SysUtilsWin32, SystemLocaleFillsTheGlobals) {
  Sysutils::SetLocale(nullptr);
  EXPECT_NE(Sysutils::DecimalSeparator, '\0');
  EXPECT_FALSE(Sysutils::LongMonthNames[1].empty());
  EXPECT_FALSE(Sysutils::ShortDateFormat.empty());
  EXPECT_NE(Sysutils::SysLocale.PriLangID, 0);
  rtltest::UseFixedLocale();
}

}  // namespace
#endif
