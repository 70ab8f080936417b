// The skin manager on real forms under Wine: what a skin change announces
// and to whom (recorded message sequences), failed loads, removal and the
// creation hook, the delivery rules of the broadcasts, the skin preview from
// a second process, and the main-window hook's pending show action.
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <tuple>
#include <type_traits>

#include "classlib/rtl/TypInfo.h"
#include "skin/core/Acntutils.h"
#include "skin/core/sConstWin.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/acPNGWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/SelfProcess.h"
#include "testing/wintest/WinTestUtil.h"

using namespace skintest;
using Smessages::SM_ALPHACMD;

namespace {

// Builds a small window tree round one manager. The form with a provider holds a skinned panel,
// with a button and a graphic control on it, and an ordinary TPanel with a skinned button inside.
// The second form has no provider. Tests change the skin and compare the messages that the
// controls received.
class ManagerTest : public ::testing::Test {
 protected:
  // Copied when the fixture is constructed, before SetUp installs the provider calls, so TearDown
  // can undo those as well as any entry a test replaced.
  const TacSkinCalls savedCalls = Acskincalls::Calls;
  void SetUp() override {
    InstallProviderCalls();
    manager = new TsSkinManager(Forms::Application);
    // A plain new does not run AfterConstruction, so it is called by hand before the first
    // property is set.
    manager->AfterConstruction();
    manager->SetSkinDirectory(SkinsDir());

    form = Forms::Create<TTestSkinForm>(Forms::Application);
    // Ties the form's provider to this manager; the second form gets no such link.
    form->Provider.Manager = manager;
    form->SetBounds(20, 20, 320, 240);
    panel = new TTestPanel(form);
    panel->SetName("panel");
    panel->SetBounds(10, 10, 200, 150);
    panel->SetParent(form);
    button = new TTestButton(panel);
    button->SetBounds(5, 5, 60, 25);
    button->SetParent(panel);
    graphic = new TTestGraphic(panel);
    graphic->SetBounds(70, 5, 40, 20);
    graphic->SetParent(panel);
    plain = new TPanel(form);
    plain->SetBounds(220, 10, 80, 100);
    plain->SetParent(form);
    inner = new TTestButton(plain);
    inner->SetBounds(5, 5, 50, 20);
    inner->SetParent(plain);
    form->Show();

    // A second, unregistered form is reached by the application walk.
    other = Forms::Create<TForm>(Forms::Application);
    other->SetBounds(360, 20, 200, 120);
    otherButton = new TTestButton(other);
    otherButton->SetBounds(5, 5, 60, 25);
    otherButton->SetParent(other);
    other->Show();
    Pump();
  }
  void TearDown() override {
    // The forms go before the manager, because the provider in the first one still points at it.
    System::Free(other);
    System::Free(form);
    System::Free(manager);
    Acskincalls::Calls = savedCalls;  // the start-up's entries, without the test's own
    // A successful preview leaves this global set, and it would carry over into the next test.
    Sskinmanager::UnPackedFirst = false;
    Pump();
  }
  void Watch(wintest::MsgSeq& seq) {
    // The form is recorded through its window, the rest as controls, since a graphic control has
    // no window. The name "other" stands for the button on the second form, not for that form.
    seq.WatchWindow(form->Handle(), "form");
    seq.WatchControl(panel, "panel");
    seq.WatchControl(button, "button");
    seq.WatchControl(graphic, "graphic");
    seq.WatchControl(plain, "plain");
    seq.WatchControl(inner, "inner");
    seq.WatchControl(otherButton, "other");
  }

  // Raw pointers: the controls belong to the component given to their constructor, so TearDown
  // frees the two forms and the manager and leaves the rest to them.
  TsSkinManager* manager = nullptr;
  TTestSkinForm* form = nullptr;
  TTestPanel* panel = nullptr;
  TTestButton* button = nullptr;
  TTestGraphic* graphic = nullptr;
  TPanel* plain = nullptr;
  TTestButton* inner = nullptr;
  TForm* other = nullptr;
  TTestButton* otherButton = nullptr;
};

// Announcements carry the manager's address as lParam, so the expected lists are written with it
// and an announcement from another manager would not match.
LPARAM L(TsSkinManager* m) {
  return reinterpret_cast<LPARAM>(m);
}

TEST_F(ManagerTest, NewSkinAnnouncesLoadedStopFadeRefreshOnceToEachSkinnedControl) {
  wintest::MsgSeq seq;
  Watch(seq);
  manager->SetSkinName("ACTEST");
  ASSERT_TRUE(manager->Active());
  ASSERT_TRUE(manager->CompanionSkinData.Loaded);
  // Whole lists are compared, which checks order and count together: a second refresh or a missing
  // stop makes the vectors differ.
  const std::vector<Cmd> expected = {{Smessages::accSkinLoaded, L(manager)},
                                     {Smessages::accStopFade, L(manager)},
                                     {Smessages::accSkinRefresh, L(manager)}};
  for (const char* who : {"panel", "button", "graphic", "inner", "other"}) {
    SCOPED_TRACE(who);
    EXPECT_EQ(Announcements(seq, who), expected) << seq.Dump();
  }
  // Not skinned: the panel is walked through, never told.
  EXPECT_TRUE(Announcements(seq, "plain").empty());
  // The registered form's painting stops for the change and resumes after.
  EXPECT_EQ(SetRedraws(seq, "form"), (std::vector<WPARAM>{0, 1}));
  // The mask picks out the two bits that belong to a running change, so other bits of the form's
  // state do not matter here.
  EXPECT_EQ(form->Provider.FormState & (Sstylesimply::FormLocked | Sstylesimply::FormImageTaken), 0u);
  // Every control is bound to its section of the new skin.
  EXPECT_EQ(panel->SkinData->SectionIndex, manager->GetSkinIndex("PANEL"));
  EXPECT_EQ(button->SkinData->SectionIndex, manager->GetSkinIndex("BUTTON"));
  // The comparison before this would also hold if both sides were -1, so a real section index is
  // asked for separately.
  EXPECT_GE(button->SkinData->SectionIndex, 0);
  EXPECT_FALSE(Sstylesimply::aSkinChanging);
  EXPECT_FALSE(Svclutils::InAnimationProcess);
  EXPECT_TRUE(manager->HookInstalled);
}

TEST_F(ManagerTest, UpdateLockedDefersTheAnnouncementToEndUpdate) {
  wintest::MsgSeq seq;
  Watch(seq);
  manager->BeginUpdate();
  manager->SetSkinName("ACTEST");
  EXPECT_TRUE(Announcements(seq, "button").empty());
  // The skin name was already changed under the lock, so this call has to deliver the three
  // announcements that an unlocked change sends at once.
  manager->EndUpdate(true, false);
  EXPECT_EQ(Announcements(seq, "button"), (std::vector<Cmd>{{Smessages::accSkinLoaded, L(manager)},
                                                            {Smessages::accStopFade, L(manager)},
                                                            {Smessages::accSkinRefresh, L(manager)}}));
  // The setting of the change animation has to survive the locked update.
  EXPECT_TRUE(manager->AnimEffects->SkinChanging->Active);
}

TEST_F(ManagerTest, PackedNameWithCapitalExtensionLoadsThePackedSkin) {
  manager->SetSkinDirectory(SkinsPath("packed-by-python"));
  manager->SetSkinName("ACTEST.ASZ");
  // The extension chooses the packed file but is not kept: ACTEST.ASZ is asked for and ACTEST is
  // the name afterwards.
  EXPECT_EQ(manager->SkinName(), "ACTEST");
  EXPECT_TRUE(manager->PackedSource);
  EXPECT_GE(manager->GetSkinIndex("TOOLBAR"), 0);
  // The information is a string taken from the loaded skin; with no skin it would read "N/A".
  EXPECT_EQ(manager->GetSkinInfo(), "8");
}

TEST_F(ManagerTest, DamagedContainerKeepsThePreviousSkinAndAnnouncesNothing) {
  manager->SetSkinName("ACTEST");
  const size_t sections = manager->Sections.size();
  // Colour and section index are noted while the good skin is in place, to be compared after each
  // failed load.
  const TColor panelColor = Scommondata::GetBGColor(panel->SkinData, 0);
  const Integer panelIndex = panel->SkinData->SectionIndex;
  manager->SetSkinDirectory(SkinsPath("containers"));
  for (const char* name :
       {"truncated", "badadler", "hugen", "huges", "sizemismatch", "noopts", "empty", "nomagic"}) {
    SCOPED_TRACE(name);
    // Capture and recorder are made anew in each pass, so a message from one container is not
    // counted for the next.
    wintest::SinkCapture sink;
    wintest::MsgSeq seq;
    Watch(seq);
    manager->SetSkinName(name);
    // One failed load gives one message. The count is asserted first because texts[0] is read
    // next.
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_NE(sink.texts[0].find(std::string(name) + ".asz"), std::string::npos) << sink.texts[0];
    EXPECT_EQ(manager->SkinName(), "ACTEST");
    EXPECT_TRUE(manager->Active());
    EXPECT_TRUE(manager->CompanionSkinData.Loaded);
    EXPECT_EQ(manager->Sections.size(), sections);
    for (const char* who : {"panel", "button", "graphic", "inner", "other"})
      EXPECT_TRUE(Announcements(seq, who).empty()) << who;
    // The list must be empty, not {0, 1}: a container that cannot be read must not even stop the
    // form's painting.
    EXPECT_TRUE(SetRedraws(seq, "form").empty());
    EXPECT_FALSE(Sstylesimply::aSkinChanging);
    EXPECT_FALSE(Svclutils::InAnimationProcess);
    // The controls still paint with the previous skin.
    EXPECT_EQ(panel->SkinData->SectionIndex, panelIndex);
    // The section index could stay equal while the tables behind it were overwritten, so the
    // colour is compared too.
    EXPECT_EQ(Scommondata::GetBGColor(panel->SkinData, 0), panelColor);
  }
}

// Counts the creation hook's calls of this thread.
int cbtCalls = 0;
// Stands in for the creation hook and counts window creations alone. Passing the call on keeps
// other hooks in the chain working, and its result decides whether the window may be created.
LRESULT CALLBACK CountingCBT(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_CREATEWND) ++cbtCalls;
  return CallNextHookEx(Sskinmanager::HookCallback, code, w, l);
}

// Makes one hidden popup without a parent or children, so it raises the creation count by exactly
// one. The caller has to destroy it.
HWND MakeWindow() {
  return CreateWindowExA(0, "STATIC", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(ManagerTest, RemovingTheSkinAnnouncesUnloadedAndUnhooksCreation) {
  // Put in before the skin is chosen, because loading is what installs the hook; a later change of
  // the table would not reach a hook already set.
  Acskincalls::Calls.SkinHookCBT = CountingCBT;
  manager->SetSkinName("ACTEST");
  ASSERT_TRUE(manager->HookInstalled);
  // Reset after the load, so windows created while loading are not counted.
  cbtCalls = 0;
  DestroyWindow(MakeWindow());
  EXPECT_EQ(cbtCalls, 1);

  wintest::MsgSeq seq;
  Watch(seq);
  manager->SetActive(false);
  for (const char* who : {"panel", "button", "graphic", "inner", "other"}) {
    SCOPED_TRACE(who);
    // Removal is one announcement, without the stop and the refresh that follow a load.
    EXPECT_EQ(Announcements(seq, who), (std::vector<Cmd>{{Smessages::accSkinUnloaded, L(manager)}}));
  }
  EXPECT_TRUE(Announcements(seq, "plain").empty());
  EXPECT_FALSE(manager->HookInstalled);
  EXPECT_EQ(Sskinmanager::HookCallback, nullptr);
  EXPECT_TRUE(manager->Sections.empty());
  EXPECT_EQ(manager->FixedIndexes.GlobalSection, -1);
  // A control that lost its skin has no section, and its updating flag stays set.
  EXPECT_EQ(button->SkinData->SectionIndex, -1);
  EXPECT_TRUE(button->SkinData->UpdatingFlag);
  EXPECT_FALSE(manager->Removing);
  // A cleared handle and flag do not prove that the hook is gone, so another window is created and
  // must go uncounted.
  cbtCalls = 0;
  DestroyWindow(MakeWindow());
  EXPECT_EQ(cbtCalls, 0);
}

TEST_F(ManagerTest, UnknownSkinWithoutInternalSkinsDeactivatesAndRemoves) {
  manager->SetSkinName("ACTEST");
  wintest::MsgSeq seq;
  Watch(seq);
  // No internal skin is stored in this manager, so an unknown name has nothing to fall back on and
  // the change turns into a removal.
  manager->SetSkinName("NOSUCHSKIN");
  EXPECT_FALSE(manager->Active());
  // The controls hear the removal alone; nothing of the load that was tried reaches them.
  EXPECT_EQ(Announcements(seq, "button"), (std::vector<Cmd>{{Smessages::accSkinUnloaded, L(manager)}}));
  EXPECT_TRUE(manager->Sections.empty());
  EXPECT_EQ(manager->GetSkinInfo(), "N/A");
}

TEST_F(ManagerTest, ThrowingReloadSetterLeavesSkinAndFlagsAsTheyWere) {
  std::string dir = TempDir("reload");
  // The test spoils the skin's files, so it works on a copy and leaves the shared skins as they
  // are.
  ASSERT_TRUE(CopyTree(SkinsPath("ACTEST"), dir + "\\ACTEST"));
  manager->SetSkinDirectory(dir);
  manager->SetSkinName("ACTEST");
  ASSERT_GE(manager->GetSkinIndex("EDIT"), 0);
  // The skin on disk goes bad: an image with no states.
  ASSERT_TRUE(CopyFileA(SkinsPath("variants\\STATE0FILE\\Options.dat").c_str(),
                        (dir + "\\ACTEST\\Options.dat").c_str(), FALSE));
  // Taken after the file was replaced but before the reload, so it still counts the good skin in
  // memory.
  const size_t sections = manager->Sections.size();
  // Setting the hue reads the skin from disk again, which is where the bad file comes to light.
  // Here the error reaches the caller as an exception.
  EXPECT_THROW(manager->SetHueOffset(30), Exception);
  // The exception leaves in the middle of a change, and a flag left at true would make the program
  // look as if it were still changing skins.
  EXPECT_FALSE(Sstylesimply::aSkinChanging);
  EXPECT_EQ(manager->Sections.size(), sections);
  EXPECT_GE(manager->GetSkinIndex("EDIT"), 0);
}

TEST_F(ManagerTest, HueOffsetAndSaturationRecolourEveryLoad) {
  manager->SetSkinName("ACTEST");
  // The index is looked up on each call, because a reload rebuilds the sections and an index or
  // reference kept from before might no longer fit.
  auto panelColour = [&] { return manager->Sections.at(size_t(manager->GetSkinIndex("PANEL"))).Color; };
  const TColor plain = panelColour();
  manager->SetHueOffset(90);
  EXPECT_EQ(panelColour(), Sgraphutils::ChangeHue(90, plain));
  manager->SetSaturation(150);  // as 49
  // Hue comes before saturation: the plain colour is turned by 90 first and the result then gets
  // 49, the value that 150 is limited to.
  EXPECT_EQ(panelColour(), Sgraphutils::ChangeSaturation(Sgraphutils::ChangeHue(90, plain), 49));
  // The overloads over the manager recolour the loaded tables in place.
  Sskinmanager::ChangeSkinBrightness(manager, 20);
  // Brightness is laid over the two earlier changes, so the expected colour nests all three, with
  // brightness outermost.
  EXPECT_EQ(panelColour(), Sgraphutils::ChangeBrightness(
                               Sgraphutils::ChangeSaturation(Sgraphutils::ChangeHue(90, plain), 49), 20));
}

TEST_F(ManagerTest, RepaintFormsRefreshesTheMagnifierFormLast) {
  manager->SetSkinName("ACTEST");
  // Not one of the application's forms: only the reference reaches it.
  auto* magnifier = Forms::Create<TForm>(nullptr);
  // The form is never shown, so its window has to be created by hand; a control without a window
  // gets no messages.
  magnifier->HandleNeeded();
  wintest::MsgSeq seq;
  // Recording is narrowed to the announcement message, so the last record is the last announcement
  // and not some ordinary window message.
  seq.OnlyRange(SM_ALPHACMD, SM_ALPHACMD);
  seq.WatchControl(button, "button");
  seq.WatchControl(magnifier, "magnifier");
  Sconst::acMagnForm = magnifier;
  manager->RepaintForms(false);
  Sconst::acMagnForm = nullptr;
  // The magnifier is told to refresh and nothing else, while the button also gets the stop of its
  // fading first.
  EXPECT_EQ(Announcements(seq, "magnifier"), (std::vector<Cmd>{{Smessages::accSkinRefresh, L(manager)}}));
  EXPECT_EQ(Announcements(seq, "button"), (std::vector<Cmd>{{Smessages::accStopFade, L(manager)},
                                                            {Smessages::accSkinRefresh, L(manager)}}));
  ASSERT_FALSE(seq.Got().empty());
  // Records are kept in order across all watched controls, so the last one shows who was served
  // last.
  EXPECT_EQ(seq.Got().back().who, "magnifier");
  seq.Clear();
  // The same call with the global reference cleared must pass the magnifier by, although its
  // window still exists.
  manager->RepaintForms(false);
  EXPECT_TRUE(Announcements(seq, "magnifier").empty());
  EXPECT_FALSE(Announcements(seq, "button").empty());
  System::Free(magnifier);
}

TEST_F(ManagerTest, ImageReplacementWorksOnTheManagersSkin) {
  const std::string bmp = SkinsPath("replace\\REPLACE.BMP");
  EXPECT_FALSE(Sskinmanager::ChangeImageInSkin("EDIT", "BORDERSMASK", bmp, manager));  // nothing loaded
  manager->SetSkinName("ACTEST");
  ASSERT_TRUE(manager->CompanionSkinData.Loaded);
  // A null manager is answered with false, even while a skin is loaded elsewhere.
  EXPECT_FALSE(Sskinmanager::ChangeImageInSkin("EDIT", "BORDERSMASK", bmp, nullptr));
  ASSERT_TRUE(Sskinmanager::ChangeImageInSkin("EDIT", "BORDERSMASK", bmp, manager));
  const TsMaskData& m = manager->Images.at(size_t(manager->Tables.GetMaskIndex("EDIT", "BORDERSMASK")));
  ASSERT_TRUE(m.Bitmap);
  // The rectangle must cover the new 12 x 8 bitmap. In the pixel check after it, 70, 160 and 77
  // are 0x46, 0xA0 and 0x4D, which gives 0x46A04D once the alpha byte is masked off.
  EXPECT_EQ(m.SourceRect, (TRect{0, 0, 12, 8}));
  // The generator's pixel (3, 2): red 70, green 160, blue 77.
  EXPECT_EQ(m.Bitmap->Row32(2)[3].C() & 0xFFFFFF, 0x46A04Du);
  // A pattern added from a bitmap is marked as the manager's.
  ASSERT_TRUE(Sskinmanager::ChangeImageInSkin("PANEL", "PATTERN", bmp, manager));
  // The new pattern goes to the end of the list, so it is found there without a look-up.
  EXPECT_EQ(manager->Images.back().Owner, manager);
}

// The manager's forms of the table look-ups, listings and load steps answer
// as the portable tables and functions do.
TEST_F(ManagerTest, ManagerFormsAnswerAsTheTablesAndTheLoader) {
  manager->SetSkinName("ACTEST");
  ASSERT_TRUE(manager->CompanionSkinData.Loaded);
  // A reference to the manager's own tables and not a copy, so it follows later changes to the
  // skin.
  const TacSkinTables& t = manager->Tables;
  EXPECT_EQ(manager->MasterBitmap.get(), t.MasterBitmap.get());
  EXPECT_FALSE(manager->MasterBitmap->Empty());
  // The unknown name at the end gives a negative index, and the pattern look-up has to cope with
  // that in both forms.
  for (const char* section : {"BUTTON", "EDIT", "PANEL", "NOSUCH"}) {
    SCOPED_TRACE(section);
    const Integer i = manager->GetSkinIndex(section);
    EXPECT_EQ(manager->GetPatternIndex(i, section, "PATTERN"), t.GetPatternIndex(i, section, "PATTERN"));
  }
  EXPECT_EQ(manager->GetActiveEditColor(), t.GetActiveEditColor());
  EXPECT_EQ(manager->GetActiveEditFontColor(), t.GetActiveEditFontColor());
  for (bool focused : {false, true}) {
    EXPECT_EQ(manager->GetHighLightColor(focused), t.GetHighLightColor(focused));
    EXPECT_EQ(manager->GetHighLightFontColor(focused), t.GetHighLightFontColor(focused));
  }
  TStringList mine, tables;
  manager->GetSkinSections(&mine);
  t.GetSkinSections(tables);
  // The joined text covers the entries and their order in one comparison.
  EXPECT_EQ(mine.Text(), tables.Text());
  EXPECT_GT(mine.Count(), 1);

  // Listing: the portable functions over the absolute directory, the
  // internal skins included; a random pick is one of them.
  EXPECT_EQ(manager->GetFullSkinDirectory(),
            Sskinmanager::GetFullSkinDirectory(manager->SkinDirectory(), Acntutils::GetAppPath()));
  auto* stored = static_cast<TsStoredSkin*>(manager->InternalSkins->Add());
  // A name is all the listing needs, so the stored skin gets no contents.
  stored->Name = "INTERNAL";
  EXPECT_EQ(manager->InternalSkins->IndexOf("INTERNAL"), 0);
  // Internal names are matched by case: "INTERNAL" is found at 0, "internal" is not found.
  EXPECT_EQ(manager->InternalSkins->IndexOf("internal"), -1);
  EXPECT_EQ(manager->InternalSkins->GetItem(0), stored);
  for (auto types : {Sskinmanager::stUnpacked, Sskinmanager::stPacked, Sskinmanager::stAllSkins}) {
    TStringList external, all, want, wantAll;
    EXPECT_EQ(manager->GetExternalSkinNames(&external, types),
              Sskinmanager::GetExternalSkinNames(manager->GetFullSkinDirectory(), want, types));
    EXPECT_EQ(external.Text(), want.Text());
    EXPECT_EQ(manager->GetSkinNames(&all, types),
              Sskinmanager::GetSkinNames(manager->GetFullSkinDirectory(), {"INTERNAL"}, wantAll, types));
    EXPECT_EQ(all.Text(), wantAll.Text());
    // The type narrows the external skins only; the internal one is listed for all three types.
    EXPECT_GE(all.IndexOf("INTERNAL"), 0);
  }
  TStringList names;
  manager->GetSkinNames(&names, Sskinmanager::stAllSkins);
  // The pick is random, so several draws are made, and each must come from the full list.
  for (int i = 0; i < 5; ++i) EXPECT_GE(names.IndexOf(manager->GetRandomSkin()), 0);

  // The load steps do nothing outside a load; on an open ini they rebuild
  // what the loader made, the manager's hue included.
  const size_t images = manager->Images.size();
  // No ini is open at this point, so both steps must return without touching the tables.
  manager->LoadAllMasks();
  manager->LoadAllGeneralData();
  EXPECT_EQ(manager->Images.size(), images);
  // Binary mode hands the bytes over unchanged; text mode would translate line ends on Windows.
  std::ifstream f(SkinsPath("ACTEST\\Options.dat"), std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(text.empty());
  TacSkinIni ini(text);
  // Copies, because the load steps write into the manager's own data and sections.
  const TsSkinData before = manager->CompanionSkinData;
  const std::vector<TsGeneralData> sections = manager->Sections;
  // Empties the lists first, so that whatever is counted later was made by the steps and is not
  // left over from the load.
  manager->FreeBitmaps();
  manager->FreeJpegs();
  EXPECT_TRUE(manager->Images.empty());
  EXPECT_TRUE(manager->MasterBitmap->Empty());
  Sskinmanager::SkinFile = &ini;
  manager->LoadAllMasks();
  manager->LoadAllPatterns();
  // Sections keep indexes into the image lists, so the images are rebuilt first and the sections
  // last.
  manager->LoadAllGeneralData();
  // The ini is a local variable, so the global pointer must be cleared before the test ends.
  Sskinmanager::SkinFile = nullptr;
  EXPECT_EQ(manager->Images.size(), images);
  EXPECT_EQ(manager->MasterBitmap->Width(), t.MasterBitmap->Width());
  EXPECT_DOUBLE_EQ(manager->CompanionSkinData.SkinVersion, before.SkinVersion);
  ASSERT_EQ(manager->Sections.size(), sections.size());
  for (size_t i = 0; i < sections.size(); ++i) EXPECT_EQ(manager->Sections[i].Color, sections[i].Color) << i;
}

// The graphic control under the mouse: taking it clears the hot window,
// the one it replaces hears accMouseLeave, and null keeps a control that
// still has the mouse.
TEST_F(ManagerTest, HotGraphicControlTakesOverFromTheHotWindow) {
  manager->SetSkinName("ACTEST");
  auto* second = new TTestGraphic(panel);
  second->SetBounds(120, 5, 40, 20);
  second->SetParent(panel);
  wintest::MsgSeq seq;
  seq.WatchControl(graphic, "graphic");
  seq.WatchControl(second, "second");
  bool mouseOver = false;
  // The destructor puts the old entry back at the end of the test body, before TearDown frees the
  // controls, so a late call cannot reach the flag of a finished test.
  struct Swap {
    decltype(Acskincalls::Calls.MouseOverControl) saved = Acskincalls::Calls.MouseOverControl;
    ~Swap() { Acskincalls::Calls.MouseOverControl = saved; }
  } swap;
  // The replacement function captures nothing; it reads the test's local flag through this static
  // pointer.
  static bool* over = nullptr;
  over = &mouseOver;
  Acskincalls::Calls.MouseOverControl = [](TControl*) { return *over; };
  // Adds up a comparison per record, each counting 1 or 0. The wParam holds more than the code, so
  // the code is taken out of it first.
  auto leaves = [&](const char* who) {
    int n = 0;
    for (const auto& r : seq.Got())
      n += r.who == who && r.message == SM_ALPHACMD &&
           Smessages::AlphaCode(r.wParam) == Smessages::accMouseLeave;
    return n;
  };

  // A hot window is set first, so there is something for the graphic control to clear.
  manager->SetActiveControl(button->Handle());
  manager->SetActiveGraphControl(graphic);
  EXPECT_EQ(manager->HotGraphicControl, graphic);
  EXPECT_EQ(manager->HotWindow, nullptr);
  manager->SetActiveGraphControl(second);
  EXPECT_EQ(manager->HotGraphicControl, second);
  // The flag says that the mouse is elsewhere, so the replaced control hears of the leave, and
  // once only.
  EXPECT_EQ(leaves("graphic"), 1);
  // From here the mouse counts as still being over the second control, so the request to clear it
  // is ignored and no leave is sent.
  mouseOver = true;
  manager->SetActiveGraphControl(nullptr);
  EXPECT_EQ(manager->HotGraphicControl, second);
  EXPECT_EQ(leaves("second"), 0);
  // The hot window cannot take over while the control keeps the mouse.
  manager->HotWindow = button->Handle();
  manager->SetActiveControl(inner->Handle());
  EXPECT_EQ(manager->HotWindow, button->Handle());
  mouseOver = false;
  // The same request as before, now granted: the window becomes hot, the graphic control is
  // dropped and hears its single leave.
  manager->SetActiveControl(inner->Handle());
  EXPECT_EQ(manager->HotWindow, inner->Handle());
  EXPECT_EQ(manager->HotGraphicControl, nullptr);
  EXPECT_EQ(leaves("second"), 1);
  // Leaves no hot window behind before the fixture destroys the forms.
  manager->SetActiveControl(nullptr);
}

// The order of creation matters: the dying button stands between the first controls and the last
// one, so a broadcast that stops at it has served the former but not the latter.
TEST(Broadcast, StopsAtADestroyingChildSkipsFilteredSubtreesAndReachesGraphicControls) {
  auto* form = Forms::Create<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  auto* a = new TTestButton(form);
  a->SetParent(form);
  auto* foreign = new TPanel(form);  // not skinned; its subtree may be filtered
  foreign->SetParent(form);
  auto* deep = new TTestButton(foreign);
  deep->SetParent(foreign);
  auto* g = new TTestGraphic(form);
  g->SetBounds(0, 0, 10, 10);
  g->SetParent(form);
  auto* dying = new TTestButton(form);
  dying->SetParent(form);
  auto* last = new TTestButton(form);
  last->SetParent(form);
  // Windows are created without showing the form, because windowed controls cannot be sent
  // messages before they have one.
  form->HandleNeeded();
  for (TWinControl* w : {static_cast<TWinControl*>(a), static_cast<TWinControl*>(deep),
                         static_cast<TWinControl*>(dying), static_cast<TWinControl*>(last)})
    w->HandleNeeded();

  // One message serves all three broadcasts, so the differences in who hears it come from the
  // tree, the filter and the dying child.
  TMessage m;
  m.Msg = SM_ALPHACMD;
  m.WParam = Smessages::MakeAlphaWParam(Smessages::accSkinRefresh);
  m.LParam = 0;
  {
    wintest::MsgSeq seq;
    seq.WatchControl(a, "a");
    seq.WatchControl(deep, "deep");
    seq.WatchControl(g, "g");
    seq.WatchControl(last, "last");
    Svclutils::AlphaBroadCast(form, m);
    for (const char* who : {"a", "deep", "g", "last"}) EXPECT_EQ(Announcements(seq, who).size(), 1u) << who;
  }
  {
    // The foreign-control filter takes the panel and what it holds away.
    Acskincalls::Calls.CheckDevEx = [](TControl* c) { return dynamic_cast<TPanel*>(c) != nullptr; };
    wintest::MsgSeq seq;
    seq.WatchControl(deep, "deep");
    seq.WatchControl(a, "a");
    Svclutils::AlphaBroadCast(form, m);
    EXPECT_TRUE(Announcements(seq, "deep").empty());
    // The button beside the filtered panel is still served: the filter cuts off one branch and
    // does not end the walk.
    EXPECT_EQ(Announcements(seq, "a").size(), 1u);
    // This test has no fixture to restore the table, so the filter is taken out by hand before the
    // next block.
    Acskincalls::Calls.CheckDevEx = nullptr;
  }
  {
    // Marks the button as being destroyed without freeing it, so it is still among the form's
    // children when the walk comes to it.
    dying->Destroying();
    wintest::MsgSeq seq;
    seq.WatchControl(a, "a");
    seq.WatchControl(last, "last");
    Svclutils::AlphaBroadCast(form, m);
    EXPECT_EQ(Announcements(seq, "a").size(), 1u);
    EXPECT_TRUE(Announcements(seq, "last").empty());
  }
  System::Free(form);
}

TEST(Broadcast, MessageFormsOfTheSenders) {
  auto* form = Forms::Create<TForm>(nullptr);
  auto* b = new TTestButton(form);
  b->SetParent(form);
  // No window yet: nothing is sent.
  EXPECT_EQ(Svclutils::SendAMessage(b, Smessages::accQuerySkinned), 0);
  b->HandleNeeded();
  // The same question as before, now answered with 1 because the window exists.
  EXPECT_EQ(Svclutils::SendAMessage(b, Smessages::accQuerySkinned), 1);
  auto* g = new TTestGraphic(form);
  g->SetParent(form);
  // A graphic control has no window at any time and still answers, so it is reached by a direct
  // call.
  EXPECT_EQ(Svclutils::SendAMessage(g, Smessages::accQuerySkinned), 1);
  wintest::MsgSeq seq;
  seq.WatchControl(b, "b");
  // The code travels in the upper half of wParam and the value in the lower, so the expected
  // 0x00080001 is 8 for the code and 1 for true.
  Svclutils::SetBoolMsg(b->Handle(), Smessages::accSetUpdating, true);
  static const wintest::MsgEntry expected[] = {
      {SM_ALPHACMD, wintest::sent | wintest::wparam | wintest::lparam, 0x00080001, 0, "b"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(expected, "SetBoolMsg"));
  // The message is not just sent: the control has acted on it.
  EXPECT_TRUE(b->SkinData->UpdatingFlag);
  // The state-bits answer as a yes/no: the window form wants exactly 1, the
  // control form a non-zero low byte.
  for (auto [bits, window, control] :
       {std::tuple{0x001, true, true}, std::tuple{0x802, false, true}, std::tuple{0x100, false, false}}) {
    // The low byte decides. 0x001 gives 1, a yes for both forms; 0x802 gives 2, which is not zero
    // but not exactly 1 either; 0x100 gives 0, a no for both.
    b->SkinData->StateBits = uint16_t(bits);
    EXPECT_EQ(Svclutils::GetBoolMsg(b->Handle(), Smessages::accSkinState), window) << bits;
    EXPECT_EQ(Svclutils::GetBoolMsg(static_cast<TWinControl*>(b), Smessages::accSkinState), control) << bits;
  }
  // Without a control or a window the answer is the fixed colour 0xFF00FF. The casts choose the
  // overload, since a bare nullptr would fit both.
  EXPECT_EQ(Svclutils::GetControlColor(static_cast<TControl*>(nullptr)), 0xFF00FF);
  EXPECT_EQ(Svclutils::GetControlColor(static_cast<HWND>(nullptr)), 0xFF00FF);
  System::Free(form);
}

// The second process: this test program started again to send one record.
int RunSender(HWND target, const char* kind, const std::string& dir) {
  // The handle goes over as a decimal number, through uintptr_t because to_string takes no
  // pointers. The folder is quoted, as its path may contain spaces.
  return wintest::RunSelf("--send-copydata " + std::to_string(reinterpret_cast<uintptr_t>(target)) + " " +
                          kind + " \"" + dir + "\"");
}

TEST_F(ManagerTest, PreviewFromASecondProcessLoadsTheMemoryText) {
  // Both a folder and a packed file of that name exist; the record's text wins.
  std::string dir = TempDir("preview");
  ASSERT_TRUE(CopyTree(SkinsPath("ACTEST"), dir + "\\ACTEST"));
  ASSERT_TRUE(
      CopyFileA(SkinsPath("packed-by-python\\ACTEST.asz").c_str(), (dir + "\\ACTEST.asz").c_str(), FALSE));
  // A skin is loaded the usual way first, so the refused records have something they must leave in
  // place.
  manager->SetSkinName("ACTEST");
  // Two sections tell the sources apart: EDIT exists in the skin on disk, MEMONLY in the text sent
  // by the record.
  ASSERT_GE(manager->GetSkinIndex("EDIT"), 0);

  // Refused records are answered with 0 and must change neither the skin nor the global that
  // prefers unpacked skins.
  EXPECT_EQ(RunSender(form->Handle(), "badmagic", dir), 0);
  EXPECT_EQ(RunSender(form->Handle(), "short", dir), 0);
  EXPECT_GE(manager->GetSkinIndex("EDIT"), 0);
  EXPECT_LT(manager->GetSkinIndex("MEMONLY"), 0);
  EXPECT_FALSE(Sskinmanager::UnPackedFirst);

  wintest::MsgSeq seq;
  Watch(seq);
  EXPECT_EQ(RunSender(form->Handle(), "valid", dir), 1);
  EXPECT_GE(manager->GetSkinIndex("MEMONLY"), 0);
  EXPECT_LT(manager->GetSkinIndex("EDIT"), 0);
  // The record brings a directory and a name as well as the text, and the manager takes both over.
  EXPECT_EQ(manager->SkinDirectory(), dir);
  EXPECT_EQ(manager->SkinName(), "ACTEST");
  // The pointer to the text in memory must be null again after the load, or a later load would
  // read that text instead of the files.
  EXPECT_EQ(Sskinmanager::acMemSkinFile, nullptr);
  EXPECT_TRUE(Sskinmanager::UnPackedFirst);
  EXPECT_FALSE(manager->UpdateLocked);
  // Directory and name both change, yet the controls hear one set of announcements, and the update
  // lock is released afterwards.
  EXPECT_EQ(Announcements(seq, "button"), (std::vector<Cmd>{{Smessages::accSkinLoaded, L(manager)},
                                                            {Smessages::accStopFade, L(manager)},
                                                            {Smessages::accSkinRefresh, L(manager)}}));
}

TEST_F(ManagerTest, MinimizeAndRestoreSetThePendingShowAction) {
  // The animations stand in for form skinning and keep the application as it is.
  Acskincalls::Calls.AnimateMinimize = [](TsSkinManager*) { return true; };
  Acskincalls::Calls.AnimateRestore = [](TsSkinManager*) { return true; };
  HWND app = Forms::Application->Handle();
  // SendMessage returns after the window has handled the command, so the result can be read on the
  // next line.
  SendMessageA(app, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(manager->PendingShowAction, 0);  // no skin loaded yet
  manager->SetSkinName("ACTEST");
  SendMessageA(app, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  // The action is 2 after minimising and 1 after restoring; another system command sets it back to
  // 0.
  EXPECT_EQ(manager->PendingShowAction, 2);
  // The animation returned true, which means that it took care of the minimising, so the window
  // itself must not be minimised.
  EXPECT_FALSE(IsIconic(app));
  SendMessageA(app, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(manager->PendingShowAction, 1);
  SendMessageA(app, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
  EXPECT_EQ(manager->PendingShowAction, 0);
  // The main window never sees theme changes.
  TMessage m;
  m.Msg = 0x31A;
  // A true answer from the hook marks the message as handled and keeps it from the main window.
  EXPECT_TRUE(manager->MainWindowHook(m));
}

}  // namespace

namespace {

// The form of ACTEST_INT: a skin manager whose only skin is stored in it.
class TTestIntForm : public TForm {
  MX_CLASS(TTestIntForm, TForm)
 public:
  explicit TTestIntForm(TComponent* owner) : TForm(owner) {}
};

TEST(InternalSkin, FormFileCarriesTheContainerAndAnUnknownNameTakesTheFirstInternalSkin) {
  Typinfo::Register<TTestIntForm>();
  auto* form = Forms::Create<TTestIntForm>(nullptr);
  // The manager is not made by this code but comes with the form, so it is looked up by its
  // component name.
  auto* manager = dynamic_cast<TsSkinManager*>(form->FindComponent("SkinManager1"));
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->InternalSkins->Count(), 1);
  EXPECT_EQ(manager->InternalSkins->Items(0)->Name, "ACTEST_INT");
  // Loaded from the stored container: no folder of that name exists.
  EXPECT_TRUE(manager->Active());
  EXPECT_TRUE(manager->PackedSource);
  EXPECT_TRUE(manager->CompanionSkinData.Loaded);
  EXPECT_GE(manager->GetSkinIndex("TOOLBAR"), 0);
  // The same name removes the skin from a manager with no internal skins; here the first stored
  // skin takes over and the manager stays active.
  manager->SetSkinName("NOSUCHSKIN");
  EXPECT_TRUE(manager->Active());
  EXPECT_EQ(manager->SkinName(), "ACTEST_INT");
  EXPECT_GE(manager->GetSkinIndex("BUTTON"), 0);
  System::Free(form);
}

}  // namespace

namespace {

TEST_F(ManagerTest, AnimatedChangeThatFailsOrFindsNoSkinRestoresTheAnimationFlags) {
  // Extended borders with the change animation take form images first;
  // the removal that follows a missing skin must not leave forms animating.
  manager->SetExtendedBorders(true);
  // Both settings are asserted, because the form images are taken only when extended borders and
  // the change animation are on together.
  ASSERT_TRUE(manager->GetExtendedBorders());
  ASSERT_TRUE(manager->AnimEffects->SkinChanging->Active);
  manager->SetSkinName("ACTEST");
  ASSERT_TRUE(manager->CompanionSkinData.Loaded);
  manager->SetSkinDirectory(SkinsPath("containers"));
  {
    wintest::SinkCapture sink;
    manager->SetSkinName("truncated");
    EXPECT_EQ(sink.texts.size(), 1u);
  }
  // The failed load keeps the old skin, but the preparations for the animation had already begun
  // and must be undone.
  EXPECT_TRUE(manager->Active());
  EXPECT_FALSE(Svclutils::InAnimationProcess);
  EXPECT_FALSE(form->Provider.InAnimation);
  // The second way out: no error this time but a missing skin, which goes through the removal and
  // has to clear the same flags.
  manager->SetSkinName("NOSUCHSKIN");
  EXPECT_FALSE(manager->Active());
  EXPECT_FALSE(Svclutils::InAnimationProcess);
  EXPECT_FALSE(Sstylesimply::aSkinChanging);
  EXPECT_FALSE(form->Provider.InAnimation);
  EXPECT_EQ(form->Provider.FormState & (Sstylesimply::FormLocked | Sstylesimply::FormImageTaken), 0u);
}

}  // namespace

namespace {

// The test skin has no glow image: the manager's look-up is wrapped so that
// the section's "GLOW0" comes from a small raster; everything else is the
// start-up's wiring and real layered windows.
TacRaster glowRaster;
// Each look-up is logged as section and name, so a test can tell how often and for what the glow
// was asked.
std::vector<std::string> glowAsks;

// Answers for CHECKBOX and GLOW0 and refuses the rest. The raster is built on the first hit and
// used again later; it is global because the image holds a pointer to it that must outlive the
// call.
bool GlowOfCheckBox(TsSkinManager*, const std::string& section, const std::string& name,
                    TacSkinImage& image) {
  glowAsks.push_back(section + "/" + name);
  if (section != "CHECKBOX" || name != "GLOW0") return false;
  if (glowRaster.Empty()) {
    glowRaster = TacRaster(30, 30, Acraster::pf32bit);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) glowRaster.Row32(y)[x] = TsColor{40, 80, 200, 128};
  }
  image = TacSkinImage{};
  image.Source = &glowRaster;
  image.SourceRect = Rect(0, 0, 30, 30);
  image.StateCount = 1;
  // Borders of 10 on each side split the 30 x 30 image into nine parts of 10 x 10, the middle ones
  // being those that can stretch.
  image.BorderLeft = image.BorderTop = image.BorderRight = image.BorderBottom = 10;
  image.OwnBitmap = image.Usable = true;
  return true;
}

TEST_F(ManagerTest, MouseEnterShowsTheSectionsGlowAndLeaveHidesIt) {
  glowAsks.clear();
  struct Swap {
    decltype(Acskincalls::Calls.GlowImage) saved = Acskincalls::Calls.GlowImage;
    ~Swap() { Acskincalls::Calls.GlowImage = saved; }
  } swap;
  // Asserted so that the test fails if the start-up did not wire up a look-up of its own.
  ASSERT_TRUE(swap.saved);  // the start-up's look-up in the manager
  Acskincalls::Calls.GlowImage = GlowOfCheckBox;
  manager->SetSkinName("ACTEST");
  button->SkinData->KindCode = 32;
  button->SkinData->SetSkinSection("CHECKBOX");  // GLOW=4
  // The message goes straight to the control, so the test does not depend on where the real mouse
  // is.
  button->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_TRUE(button->SkinData->MouseOver);
  // One entry means that the glow was asked for once and under the section set above, not under
  // the button's former one.
  ASSERT_EQ(glowAsks, std::vector<std::string>{"CHECKBOX/GLOW0"});
  const Integer id = button->SkinData->GlowHandle;
  ASSERT_GE(id, 0);
  Acglow::TacGlowEffect* glow = Acglow::Glow(id);
  // The parts are tested from left to right, so a missing glow or window ends the check before the
  // handle is read.
  ASSERT_TRUE(glow && glow->GlowWindow() && glow->GlowWindow()->HandleAllocated());
  const HWND glowWnd = glow->GlowWindow()->Handle();
  EXPECT_TRUE(IsWindowVisible(glowWnd));
  // Just above the form, round the button.
  EXPECT_EQ(GetWindow(form->Handle(), GW_HWNDPREV), glowWnd);
  RECT g{}, c{};
  // Both rectangles are in screen coordinates, so they can be compared although the button lies
  // inside the form.
  GetWindowRect(glowWnd, &g);
  GetWindowRect(button->Handle(), &c);
  EXPECT_TRUE(g.left < c.left && g.top < c.top && g.right > c.right && g.bottom > c.bottom)
      << g.left << "," << g.top << "," << g.right << "," << g.bottom;
  EXPECT_EQ(glow->SkinManager, manager);
  button->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(button->SkinData->MouseOver);
  EXPECT_EQ(button->SkinData->GlowHandle, -1);
  // The glow is gone from the list, so the pointer obtained before the leave must not be used any
  // more.
  EXPECT_EQ(Acglow::Glow(id), nullptr);
  // A skinned panel is never hot and shows no glow.
  panel->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_FALSE(panel->SkinData->MouseOver);
  EXPECT_EQ(panel->SkinData->GlowHandle, -1);
  // The count is still 1: for the panel the look-up was not even tried.
  EXPECT_EQ(glowAsks.size(), 1u);
}

// Pixel of a picture that is a bitmap, as 0xAARRGGBB.
uint32_t Px(TGraphic* g, int32_t x, int32_t y) {
  // A picture that is no bitmap gives 0. The expected red and green both have alpha 0xFF, so 0
  // cannot pass for one of them.
  auto* bmp = dynamic_cast<TBitmap*>(g);
  return bmp ? bmp->Raster().Row32(y)[x].C() : 0;
}

// A manager of its own that goes with the test, failed or not.
struct OwnManager {
  TsSkinManager* m = new TsSkinManager(nullptr);
  ~OwnManager() { System::Free(m); }
};

TEST(ShadowTemplates, ExtendedBordersTakeTheExBorderStatesOrTheDefaultShadows) {
  OwnManager own;
  TsSkinManager* m = own.m;
  m->AfterConstruction();
  m->AnimEffects->SkinChanging->Active = false;
  m->SetSkinDirectory(SkinsPath("variants"));
  m->SetExtendedBorders(true);
  ASSERT_TRUE(m->ExtendedBorders());
  // As 0xAARRGGBB these are opaque: red is (200, 40, 40) and green is (40, 200, 40).
  const uint32_t red = 0xFFC82828, green = 0xFF28C828;

  // EDITBORDER.BMP: three 10 x 10 states; BORDERMODE 1, FORMOFFSET 3.
  m->SetSkinName("EXBORDER");
  EXPECT_EQ(m->ShadowMargins, (TRect{3, 3, 3, 3}));
  ASSERT_NE(m->InactiveShadowTemplate, nullptr);
  ASSERT_NE(m->ActiveShadowTemplate, nullptr);
  EXPECT_NE(dynamic_cast<Acpng::TPNGGraphic*>(m->ActiveShadowTemplate), nullptr);
  // Each template holds a single 10 x 10 state, not the whole image of three.
  for (TGraphic* g : {m->InactiveShadowTemplate, m->ActiveShadowTemplate}) {
    EXPECT_EQ(g->Width(), 10);
    EXPECT_EQ(g->Height(), 10);
  }
  // The first and last pixels together show that the cut neither misses its state nor runs into a
  // neighbour. Red for inactive and green for active would expose a swapped pair.
  EXPECT_EQ(Px(m->InactiveShadowTemplate, 0, 0), red);
  EXPECT_EQ(Px(m->InactiveShadowTemplate, 9, 9), red);
  EXPECT_EQ(Px(m->ActiveShadowTemplate, 0, 0), green);
  EXPECT_EQ(Px(m->ActiveShadowTemplate, 9, 9), green);

  m->SetSkinName("EXBORDER0");  // borders 10, 11, 12, 13 less FORMOFFSET 3
  EXPECT_EQ(m->ShadowMargins, (TRect{7, 8, 9, 10}));

  // No EXBORDER image: copies of the default shadows.
  m->SetSkinDirectory(SkinsDir());
  m->SetSkinName("ACTEST");
  EXPECT_EQ(m->ShadowMargins, (TRect{9, 9, 9, 9}));
  struct Pair {
    TGraphic *made, *source;
  } pairs[] = {{m->ActiveShadowTemplate, Sskinmanager::DefaultActiveShadow},
               {m->InactiveShadowTemplate, Sskinmanager::DefaultInactiveShadow}};
  for (const Pair& p : pairs) {
    ASSERT_NE(p.source, nullptr);
    // The template must be an object of its own, because replacing or freeing it would otherwise
    // hit the shared default shadow.
    ASSERT_NE(p.made, p.source);
    // The sizes are asserted first, since the loops run over the source's size and read the copy
    // at the same places.
    ASSERT_EQ(p.made->Width(), p.source->Width());
    ASSERT_EQ(p.made->Height(), p.source->Height());
    for (int32_t y = 0; y < p.source->Height(); ++y)
      for (int32_t x = 0; x < p.source->Width(); ++x)
        ASSERT_EQ(Px(p.made, x, y), Px(p.source, x, y)) << x << "," << y;
  }

  // Off, or inactive: no margins. The setter's reload leaves the skin
  // announced, so the next change reloads again.
  m->SetExtendedBorders(false);
  // An empty TRect has four zeros, which is what no margins means here.
  EXPECT_EQ(m->ShadowMargins, (TRect{}));
  EXPECT_TRUE(m->CompanionSkinData.Loaded);
  m->SetExtendedBorders(true);
  EXPECT_EQ(m->ShadowMargins, (TRect{9, 9, 9, 9}));
  m->SetActive(false);
  EXPECT_EQ(m->ShadowMargins, (TRect{}));
}

// Handlers of the manager's menu and dialog events.
class EventSink : public TObject {
  MX_CLASS(EventSink, TObject)
 public:
  // Hands its answers back through the reference parameters. The glyph is passed as a pointer to a
  // member, so the sink must live as long as the caller uses it.
  void ExtraLine(TMenuItem* First, AnsiString& Section, AnsiString& Caption, TBitmap*& Glyph, bool& Visible) {
    first = First;
    Section = "ICOLINE2";
    Caption = "Tools";
    Glyph = &glyph;
    Visible = false;
  }
  // The data comes by value, but the font in it is a pointer, so the new colour is seen by the
  // caller.
  void PopupItem(TMenuItem* Item, TOwnerDrawState State, TacMenuItemData Data) {
    item = Item;
    state = State;
    Data.Font->SetColor(clRed);
  }
  // Keeps the window for the check and refuses the skinning through the reference.
  void SysDlg(TacSysDlgData Data, bool& AllowSkinning) {
    dialog = Data.Window;
    AllowSkinning = false;
  }
  TMenuItem *first = nullptr, *item = nullptr;
  TOwnerDrawState state;
  HWND dialog = nullptr;
  TBitmap glyph;
};

TEST(ManagerEvents, MenuAndDialogEventsArePublishedAndHandBackTheirValues) {
  OwnManager own;
  TsSkinManager* m = own.m;
  std::vector<std::string> names;
  for (Typinfo::PPropInfo p : Typinfo::GetPropList(m)) names.push_back(p->Name);
  auto at = std::find(names.begin(), names.end(), "OnSkinListChanged");
  // Asserted because at + 1 would lie beyond the end if the name were missing.
  ASSERT_NE(at, names.end());
  // The three events must follow directly and close the list, so a property published after them
  // breaks this check.
  EXPECT_EQ(std::vector<std::string>(at + 1, names.end()),
            (std::vector<std::string>{"OnGetMenuExtraLineData", "OnGetPopupItemData", "OnSysDlgInit"}));

  EventSink sink;
  m->OnGetMenuExtraLineData = System::MethodOf<&EventSink::ExtraLine>(&sink);
  m->OnGetPopupItemData = System::MethodOf<&EventSink::PopupItem>(&sink);
  m->OnSysDlgInit = System::MethodOf<&EventSink::SysDlg>(&sink);
  for (const char* n : {"OnGetMenuExtraLineData", "OnGetPopupItemData", "OnSysDlgInit"}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Typinfo::PropType(m, n), Typinfo::tkMethod);
    // A method value consists of the code and the object it is called on; the object must be the
    // sink.
    EXPECT_EQ(Typinfo::GetMethodProp(m, n).Data, &sink);
  }

  // What the menu painter and the dialog skinning hand in comes back changed.
  TMenuItem menuItem(nullptr);
  // The starting values differ from what the handler sets, so an event that is not called cannot
  // pass.
  AnsiString section = "ICOLINE", caption;
  TBitmap* glyph = nullptr;
  bool visible = true;
  m->OnGetMenuExtraLineData(&menuItem, section, caption, glyph, visible);
  EXPECT_EQ(sink.first, &menuItem);
  EXPECT_EQ(section, "ICOLINE2");
  EXPECT_EQ(caption, "Tools");
  EXPECT_EQ(glyph, &sink.glyph);
  EXPECT_FALSE(visible);

  TFont font;
  font.SetColor(clBlack);
  m->OnGetPopupItemData(&menuItem, TOwnerDrawState{odSelected}, TacMenuItemData{&font});
  EXPECT_EQ(sink.item, &menuItem);
  EXPECT_TRUE(sink.state.Contains(odSelected));
  EXPECT_EQ(font.Color(), clRed);

  bool allow = true;
  // Not a real window: the value is merely handed through and compared, and the handler makes no
  // call on it.
  HWND dlg = reinterpret_cast<HWND>(uintptr_t(0x1234));
  m->OnSysDlgInit(TacSysDlgData{dlg}, allow);
  EXPECT_EQ(sink.dialog, dlg);
  EXPECT_FALSE(allow);

  // SkinInfo's type is the published string.
  TacSkinInfo info = m->GetSkinInfo();
  EXPECT_EQ(info, "N/A");
}

TEST(HackedControl, AnyControlSeenAsAPlainControlWithoutFieldsOfItsOwn) {
  static_assert(std::is_base_of_v<TControl, TsHackedControl>);
  // Equal sizes mean that the class adds no fields, so a control seen through this type has the
  // same layout as a TControl.
  static_assert(sizeof(TsHackedControl) == sizeof(TControl));
  // The run-time class information has to agree with the C++ inheritance checked above.
  EXPECT_EQ(TsHackedControl::StaticClass()->Parent, TControl::StaticClass());
  EXPECT_EQ(std::string(TsHackedControl::StaticClass()->Name), "TsHackedControl");
}

}  // namespace
