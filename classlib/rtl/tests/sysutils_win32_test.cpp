// The platform header first, then ours: the Win32 names (DeleteFile,
// GetObject) and functions (Beep, Sleep, GetTickCount) must not collide with
// the run-time layer's names, and each call must reach the right function.
#ifdef _WIN32
#include "classlib/rtl/Win32.h"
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
  EXPECT_TRUE(Sysutils::DeleteFile(name));
  EXPECT_FALSE(Sysutils::FileExists(name));
  EXPECT_FALSE(::DeleteFileA(name.c_str()));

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
// that included the platform header first.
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

// The default string table reads a real module's: the first entry user32
// has, compared with what the module gives through the wide API.
TEST(SysUtilsWin32, DefaultStringTableReadsModuleStrings) {
  Sysutils::SetStringTable(nullptr);
  HMODULE user32 = LoadLibraryA("user32.dll");
  ASSERT_NE(user32, nullptr);
  UINT found = 0;
  std::wstring wide;
  for (UINT id = 1; id < 0x10000 && !found; ++id) {
    const wchar_t* text = nullptr;
    const int n = LoadStringW(user32, id, reinterpret_cast<wchar_t*>(&text), 0);
    if (n > 0 && text) {
      found = id;
      wide.assign(text, static_cast<size_t>(n));
    }
  }
  ASSERT_NE(found, 0u);
  const Sysutils::TResStringRec rec{user32, found};
  const std::string narrow = Sysutils::LoadResString(&rec);
  ASSERT_EQ(narrow.size(), wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    if (wide[i] < 0x80) {
      EXPECT_EQ(static_cast<wchar_t>(narrow[i]), wide[i]) << i;
    }
  }
  // The program's own module has no string table; ids below the first are missing.
  EXPECT_EQ(Sysutils::LoadStr(static_cast<int>(found)), "");
  const Sysutils::TResStringRec missing{user32, found - 1};
  EXPECT_EQ(Sysutils::LoadResString(&missing), "");
}

TEST(SysUtilsWin32, VersionGlobalsComeFromTheSystem) {
  Sysutils::SetOSVersion(nullptr);
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(Sysutils::Win32Platform, Sysutils::VerPlatformWin32NT);
  EXPECT_EQ(Sysutils::Win32MajorVersion, static_cast<int>(info.dwMajorVersion));
  EXPECT_EQ(Sysutils::Win32MinorVersion, static_cast<int>(info.dwMinorVersion));
  EXPECT_GE(Sysutils::Win32MajorVersion, 5);
}

}  // namespace
#endif
