// What the skin core's start-up leaves behind in a real program (the texts
// from its string table, the WOW64 flag, the call-table entries of the units
// it starts) and how the core tells the class library's frames, page
// controls and tool buttons apart.
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/ComCtrls.h"
#include "skin/calls/tests/CallTableCheck.h"
#include "skin/core/AcntutilsWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/core/tests/WinCoreTestUtil.h"

using namespace skinwin;

namespace {

TEST(SkinTexts, StringTableHoldsEachTextAndStartUpFilledTheGlobals) {
  // The table against the program's string table, which is written
  // separately (resources/SkinCore.rc).
  for (const Sconst::TacText& t : Sconst::acTexts) {
    SCOPED_TRACE(t.id);
    EXPECT_EQ(Sysutils::LoadStr(t.id), t.text);
    char buf[128] = {};
    EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), UINT(t.id), buf, sizeof buf), int(std::strlen(t.text)));
    EXPECT_STREQ(buf, t.text);
    EXPECT_EQ(*t.target, t.text);
  }
}

TEST(StartUp, X64WithoutAeroNeedsWow64AndCompositionOff) {
  struct Case {
    bool wow64;
    bool (*aero)();
    bool want;
  } cases[] = {
      {true, [] { return false; }, true},
      {true, [] { return true; }, false},
      {true, nullptr, false},  // no form skinning linked: composition taken as on
      {false, [] { return false; }, false},
  };
  const TacSkinCalls saved = Acskincalls::Calls;
  for (const Case& c : cases) {
    Acskincalls::Calls.AeroIsEnabled = c.aero;
    EXPECT_EQ(Acntutils::X64WithoutAero(c.wow64), c.want) << c.wow64 << " " << (c.aero ? c.aero() : true);
  }
  // Start-up sets the flag from the same decision: this is a 64-bit
  // process, never WOW64.
  Acskincalls::Calls.AeroIsEnabled = [] { return false; };
  Sconst::x64woAero = true;
  Acntutils::WinInitialization();
  EXPECT_FALSE(Acntutils::IsWOW64Proc());
  EXPECT_FALSE(Sconst::x64woAero);
  Acskincalls::Calls = saved;
}

// The test main registers the units as the program does (class library,
// skin graphics, skin core) and starts them: every entry of a started unit
// is set but those of steps not built yet; the units above leave theirs null.
TEST(StartUp, EveryCallTableEntryOfAStartedUnitIsSet) {
  callcheck::ExpectStartedUnitsSetTheirEntries();
  std::set<std::string> setters;
  for (const TacCallEntry& e : Acskincalls::Entries())
    if (e.Set) setters.insert(e.Unit);
  EXPECT_TRUE(setters.count("sSkinManager") && setters.count("sCommonData"));
}

TEST(StartUp, AppIconsAreTheExecutablesSmallAndLargeShellIcons) {
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  const struct {
    TIcon* (*get)();
    UINT flag;
    int metric;
  } icons[] = {{Sstylesimply::AppIcon, SHGFI_SMALLICON, SM_CXSMICON}, {Sstylesimply::AppIconLarge, 0, SM_CXICON}};
  for (const auto& c : icons) {
    TIcon* icon = c.get();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(c.get(), icon);  // asked once, kept
    // The size the shell gives for the same query.
    SHFILEINFOA info{};
    ASSERT_TRUE(SHGetFileInfoA(exe, 0, &info, sizeof info, SHGFI_ICON | c.flag));
    ICONINFO mine{}, shell{};
    ASSERT_TRUE(GetIconInfo(icon->Handle(), &mine));
    ASSERT_TRUE(GetIconInfo(info.hIcon, &shell));
    BITMAP a{}, b{};
    GetObjectA(mine.hbmMask, sizeof a, &a);
    GetObjectA(shell.hbmMask, sizeof b, &b);
    EXPECT_EQ(a.bmWidth, b.bmWidth);
    EXPECT_EQ(a.bmWidth, GetSystemMetrics(c.metric));
    for (HBITMAP h : {mine.hbmMask, mine.hbmColor, shell.hbmMask, shell.hbmColor})
      if (h) DeleteObject(h);
    DestroyIcon(info.hIcon);
  }
}

class ClassTest : public ActestFormTest {};

TEST_F(ClassTest, FramesAndPageControlsKeepThePlainSectionState) {
  // PANEL is plain: no transparency, gradient, image or corners.
  TPageControl* pages = new TPageControl(form);
  pages->SetParent(form);
  TTabSheet* sheet = new TTabSheet(form);
  sheet->SetPageControl(pages);
  struct Case {
    const char* what;
    TControl* host;
    uint16_t want;
  } cases[] = {
      {"frame", Forms::Create<TFrame>(form), 1},
      {"page control", pages, 1},
      {"tab sheet", sheet, 2},  // none of those: the bits stay as they were
      {"tool bar", new TToolBar(form), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* d = new TsCommonData(c.host, false);
    d->SetSkinSection("PANEL");
    ASSERT_GE(d->SectionIndex, 0);
    EXPECT_EQ(d->StateBits & 3, c.want);
    System::Free(d);
  }
}

TEST_F(ClassTest, OwnerFrameIsTheNearestFrameOnTheOwnerChain) {
  TFrame* frame = Forms::Create<TFrame>(form);
  auto* inFrame = new TPanel(frame);
  auto* deeper = new TPanel(inFrame);
  auto* onForm = new TPanel(form);
  EXPECT_EQ(Svclutils::GetOwnerFrame(deeper), frame);
  EXPECT_EQ(Svclutils::GetOwnerFrame(frame), frame);
  EXPECT_EQ(Svclutils::GetOwnerFrame(onForm), nullptr);
}

TEST_F(ClassTest, ToolButtonsThatTheirBarDrawsAreNotPainted) {
  auto* bar = new TToolBar(form);
  bar->SetParent(form);
  form->Show();
  struct Case {
    TToolButtonStyle style;
    const char* name;
    bool painted;
  } cases[] = {{tbsButton, "button", false},
               {tbsCheck, "check", false},
               {tbsDropDown, "dropdown", false},
               {tbsSeparator, "separator", true},
               {tbsDivider, "divider", true}};
  wintest::MsgSeq seq;
  seq.OnlyRange(WM_PAINT, WM_PAINT);
  for (const Case& c : cases) {
    auto* b = new TToolButton(form);
    b->SetStyle(c.style);
    b->SetParent(bar);
    seq.WatchControl(b, c.name);
  }
  Pump();
  seq.Clear();
  HDC dc = GetDC(bar->Handle());
  Svclutils::PaintControls(dc, bar, false, TPoint{0, 0});
  ReleaseDC(bar->Handle(), dc);
  for (const Case& c : cases) {
    bool painted = false;
    for (const wintest::MsgRecord& r : seq.Got()) painted |= r.who == c.name;
    EXPECT_EQ(painted, c.painted) << c.name;
  }
}

}  // namespace
