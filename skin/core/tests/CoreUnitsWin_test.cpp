// What the skin core's start-up leaves behind in a real program (the texts
// from its string table, the WOW64 flag, the call-table entries of the units
// it starts) and how the core tells the class library's frames, page
// controls and tool buttons apart.
#include <gtest/gtest.h>

#include "classlib/win/Win32.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/ComCtrls.h"
#include "skin/core/AcntutilsWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/core/tests/WinCoreTestUtil.h"

using namespace skinwin;

namespace {

TEST(SkinTexts, StringTableHoldsEachTextAndStartUpFilledTheGlobals) {
  using namespace Sconst;
  const struct {
    std::string* global;
    int id;
    const char* text;
  } texts[] = {
      {&acs_MsgDlgOK, 58992, "OK"},
      {&acs_MsgDlgCancel, 58991, "Cancel"},
      {&acs_MsgDlgHelp, 58990, "&Help"},
      {&acs_RestoreStr, 58981, "Restore"},
      {&acs_MoveStr, 58980, "Move"},
      {&acs_SizeStr, 58979, "Size"},
      {&acs_MinimizeStr, 58978, "Minimize"},
      {&acs_MaximizeStr, 58977, "Maximize"},
      {&acs_CloseStr, 58976, "Close"},
      {&acs_Calculator, 58975, "Calculator"},
      {&acs_FileOpen, 58970, "File open"},
      {&acs_AvailSkins, 58964, "Available skins"},
      {&acs_InternalSkin, 58963, "(internal)"},
      {&acs_ErrorSettingCount, 58962, "Error setting %s.Count"},
      {&acs_ListBoxMustBeVirtual, 58961, "Listbox (%s) style must be virtual in order to set Count"},
      {&acs_ColorDlgAdd, 58960, "Add to custom colors set"},
      {&acs_ColorDlgDefine, 58959, "Define colors"},
      {&acs_ColorDlgMainPal, 58958, "Main palette :"},
      {&acs_ColorDlgAddPal, 58957, "Additional colors :"},
      {&acs_ColorDlgTitle, 58956, "Color"},
      {&acs_ColorDlgRed, 58955, "Red :"},
      {&acs_ColorDlgGreen, 58954, "Green :"},
      {&acs_ColorDlgBlue, 58953, "Blue :"},
      {&acs_ColorDlgDecimal, 58952, "Decimal - "},
      {&acs_ColorDlgHex, 58951, "Hex - "},
      {&acs_FrameAdapterError1, 58950, "TsFrameAdapter adapter must be placed on the handled frame"},
      {&acs_HintDsgnTitle, 58949, "Hint Designer Form"},
      {&acs_HintDsgnPreserved, 58948, "Preserved settings :"},
      {&acs_HintDsgnStyle, 58947, "Style :"},
      {&acs_HintDsgnBevelWidth, 58946, "Bevel width"},
      {&acs_Blur, 58945, "Blur"},
      {&acs_HintDsgnArrowLength, 58944, "Arrow length"},
      {&acs_HintDsgnHorizMargin, 58943, "Horiz. margin"},
      {&acs_HintDsgnVertMargin, 58942, "Vert. margin"},
      {&acs_HintDsgnRadius, 58941, "Corners radius"},
      {&acs_HintDsgnMaxWidth, 58940, "Max width"},
      {&acs_HintDsgnPauseHide, 58939, "Pause hide (ms)"},
      {&acs_Percent, 58938, "Percent"},
      {&acs_HintDsgnOffset, 58937, "Offset"},
      {&acs_HintDsgnTransparency, 58936, "Transparency"},
      {&acs_HintDsgnNoPicture, 58935, "No picture available"},
      {&acs_Font, 58934, "Font"},
      {&acs_Texture, 58933, "Texture"},
      {&acs_HintDsgnLoad, 58932, "Load from file"},
      {&acs_HintDsgnSave, 58931, "Save to file as..."},
      {&acs_HintDsgnColor, 58930, "Color"},
      {&acs_HintDsgnBorderTop, 58929, "Top border"},
      {&acs_HintDsgnBorderBottom, 58928, "Bottom border"},
      {&acs_Shadow, 58927, "Shadow"},
      {&acs_Background, 58926, "Background"},
      {&acs_Gradient, 58925, "Gradient"},
      {&acs_PreviewHint, 58924, "Preview of the future hint window"},
      {&acs_Root, 65520, "Root :"},
      {&acs_SelectDir, 58911, "Select directory"},
      {&acs_Create, 58910, "Create"},
      {&acs_InvalidDate, 58923, "Invalid date"},
      {&acs_DirWithSkins, 65521, "Directory with skins :"},
      {&acs_SelectSkinTitle, 65522, "Select skin"},
      {&acs_SkinPreview, 65523, "Skin preview"},
  };
  EXPECT_EQ(std::size(texts), 59u);
  for (const auto& t : texts) {
    SCOPED_TRACE(t.id);
    EXPECT_EQ(Sysutils::LoadStr(t.id), t.text);
    char buf[128] = {};
    EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), UINT(t.id), buf, sizeof buf), int(std::strlen(t.text)));
    EXPECT_STREQ(buf, t.text);
    EXPECT_EQ(*t.global, t.text);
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
// is set, and only the units not built yet leave theirs null.
TEST(StartUp, EveryCallTableEntryOfAStartedUnitIsSet) {
  const std::set<std::string> notBuilt = {"sSkinProvider", "sSkinMenus", "acDials", "sLabel", "sThirdParty"};
  const std::vector<std::string> registered = System::RegisteredUnits();
  for (const std::string& unit : notBuilt)
    EXPECT_EQ(std::count(registered.begin(), registered.end(), unit), 0) << unit << " is built: drop it here";
  const std::vector<TacCallEntry> entries = Acskincalls::Entries();
  // Every entry of the table is listed (all are pointers).
  EXPECT_EQ(entries.size() * sizeof(void*), sizeof(TacSkinCalls));
  std::set<std::string> setters;
  for (const TacCallEntry& e : entries) {
    SCOPED_TRACE(std::string(e.Name) + " of " + e.Unit);
    setters.insert(e.Unit);
    if (notBuilt.count(e.Unit)) {
      EXPECT_FALSE(e.Set);
    } else {
      EXPECT_TRUE(System::UnitInitialized(e.Unit));
      EXPECT_TRUE(e.Set);
    }
  }
  EXPECT_TRUE(setters.count("sSkinManager") && setters.count("sCommonData"));
}

class ClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = new TsSkinManager(Forms::Application);
    manager->AfterConstruction();
    manager->SetSkinDirectory(SkinsDir());
    manager->SetSkinName("ACTEST");
    ASSERT_EQ(Sskinmanager::DefaultManager, manager);
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
  }
  void TearDown() override {
    System::Free(form);
    System::Free(manager);
    Pump();
  }
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
};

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
