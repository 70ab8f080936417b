// The provider's life cycle on real forms under a skin manager on ACTEST:
// takeover and give-back of the form's WindowProc, duplicates, run-time
// providers, the colour setters and the unit's start-up entries.
#include "skin/forms/sSkinProviderWin.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/win/ExtCtrls.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/forms/sSysMenuWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/CallTableCheck.h"
#include "testing/wintest/MsgSeq.h"

namespace {

using Smessages::SM_ALPHACMD;
using wintest::lparam;
using wintest::sent;
using wintest::wparam;

// The question goes to the form's window as a message, so it is answered by whatever window
// procedure is in charge at that moment. A provider that has taken the form over answers with its
// own address. The tests read 0 as a form that no provider holds.
LRESULT AskProvider(TForm* f) {
  return SendMessageA(f->Handle(), SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQueryProvider), 0);
}

// Compares addresses only and never looks inside a listed component, so it can be asked after a
// provider has been freed, as long as the form itself still lives.
bool Registered(TCustomForm* f) {
  for (TComponent* c : Sstylesimply::HookedComponents)
    if (c == f) return true;
  return false;
}

// The manager is made first, so a provider built in a test meets an active skin. The form owns the
// providers made on it, so a test may leave one behind for TearDown.
class ProviderLife : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
    form = new TForm(Forms::Application, 1);
    form->AfterConstruction();
    form->SetBounds(50, 50, 320, 240);
    // The window has to exist before a provider is built: a provider that is not a run-time one
    // prepares the form during construction only when there is a window to prepare.
    form->HandleNeeded();
  }
  void TearDown() override {
    // The form goes before the manager, so providers it still owns are destroyed while the manager
    // they use is alive. Messages left in the queue are handled last.
    System::Free(form);
    System::Free(manager);
    Skinhost::Pump();
  }
  // AfterConstruction is called by hand as a second step after new. If the constructor throws,
  // that step is skipped and the exception reaches the caller, which the designed-form test relies
  // on.
  TsSkinProvider* NewProvider(bool runTime = false) {
    auto* p = runTime ? new TsSkinProvider(form, true) : new TsSkinProvider(form);
    p->AfterConstruction();
    return p;
  }
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
};

}  // namespace

TEST_F(ProviderLife, OwnerMustBeAForm) {
  Integer before = Forms::Application->ComponentCount();
  EXPECT_THROW(new TsSkinProvider(nullptr), EAbort);
  auto* panel = new TPanel(form);
  // Counted after the panel has joined the form, so the later comparison shows only what the
  // refused provider left behind. A constructor that throws must not leave a half-built component
  // in an owner's list.
  Integer owned = form->ComponentCount();
  EXPECT_THROW(new TsSkinProvider(panel), EAbort);
  EXPECT_EQ(form->ComponentCount(), owned);
  EXPECT_EQ(Forms::Application->ComponentCount(), before);
}

TEST_F(ProviderLife, TakesTheFormOverAndGivesItBack) {
  EXPECT_EQ(AskProvider(form), 0);
  TsSkinProvider* p = NewProvider();
  EXPECT_EQ(AskProvider(form), LRESULT(p));
  EXPECT_TRUE(Registered(form));
  EXPECT_TRUE(p->SkinData->Skinned(true));
  EXPECT_TRUE(p->SkinData->OwnerIsProvider());  // the core knows it by its role
  EXPECT_EQ(p->SkinData->ProviderForm(), form);
  EXPECT_NE(p->SysMenu, nullptr);  // prepared: the form has a window and the skin is active
  System::Free(p);
  EXPECT_EQ(AskProvider(form), 0);
  EXPECT_FALSE(Registered(form));
  // The form still works through its own procedure.
  EXPECT_TRUE(SetWindowTextA(form->Handle(), "after"));
  EXPECT_EQ(form->Caption(), "after");
}

// Builds a chain of three window procedures: the "below" watcher, then the provider, then the
// "above" watcher. Freeing the middle one cannot simply restore the old procedure, because the
// upper watcher still holds a link to the provider's.
TEST_F(ProviderLife, FreedProviderUnderALaterLinkIsNeverCalled) {
  wintest::MsgSeq seq;
  seq.OnlyMessages({SM_ALPHACMD, WM_USER + 7});
  seq.WatchControl(form, "below");
  TsSkinProvider* p = NewProvider();
  seq.Clear();  // the provider's own question at construction
  {
    // The inner block limits the life of the upper watcher: it goes at the closing brace, while
    // the lower one stays to record what still gets through afterwards.
    wintest::MsgSeq above;
    above.OnlyMessages({SM_ALPHACMD, WM_USER + 7});
    above.WatchControl(form, "above");
    System::Free(p);
    // The provider's link stays under the later one and only forwards.
    EXPECT_EQ(AskProvider(form), 0);
    SendMessageA(form->Handle(), WM_USER + 7, 1, 2);
    // The SM_ALPHACMD entry has no wparam or lparam flag, so its zeros are not compared with the
    // real parameters. The other entry does compare them, 1 and 2, which proves they pass
    // unchanged. The pair of zeros ends the list.
    static const wintest::MsgEntry seen[] = {
        {SM_ALPHACMD, sent, 0, 0, "above"}, {WM_USER + 7, sent | wparam | lparam, 1, 2, "above"}, {0, 0}};
    EXPECT_TRUE(above.Matches(seen, "above a freed provider"));
  }
  static const wintest::MsgEntry below[] = {
      {SM_ALPHACMD, sent, 0, 0, "below"}, {WM_USER + 7, sent | wparam | lparam, 1, 2, "below"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(below, "under a freed provider"));
  SendMessageA(form->Handle(), WM_USER + 7, 3, 4);
  // Only the message with 3 and 4 is expected, although 1 and 2 passed this watcher earlier: the
  // previous match has already used up that part of the record.
  static const wintest::MsgEntry after[] = {{WM_USER + 7, sent | wparam | lparam, 3, 4, "below"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(after, "after the later link went"));
}

TEST_F(ProviderLife, SecondProviderOfADesignTimeOneStaysPassive) {
  TsSkinProvider* first = NewProvider();
  TsSkinProvider* second = NewProvider(true);
  EXPECT_TRUE(second->IsDuplicate);
  EXPECT_EQ(AskProvider(form), LRESULT(first));
  // Freeing the duplicate must not undo the takeover, which belongs to the first provider. The
  // form therefore stays registered until that one goes too.
  System::Free(second);
  EXPECT_EQ(AskProvider(form), LRESULT(first));
  EXPECT_TRUE(Registered(form));
  System::Free(first);
  EXPECT_FALSE(Registered(form));
}

TEST_F(ProviderLife, StreamedProviderReplacesARunTimeOne) {
  TsSkinProvider* runTime = NewProvider(true);
  EXPECT_TRUE(runTime->CreatedAtRunTime);
  EXPECT_EQ(runTime->SysMenu, nullptr);  // waits for the first window message
  // The run-time provider is destroyed by the construction below, so its plain pointer must not be
  // used after that. The weak reference turns null by itself and can be asked instead.
  System::TWeakObject gone(runTime);
  TsSkinProvider* streamed = NewProvider();
  EXPECT_EQ(gone.Get(), nullptr);
  EXPECT_FALSE(streamed->IsDuplicate);
  EXPECT_EQ(AskProvider(form), LRESULT(streamed));
  // Counts through the owner's list, to show that the replaced provider has also left the form's
  // components.
  Integer providers = 0;
  for (Integer i = 0; i < form->ComponentCount(); ++i)
    if (dynamic_cast<TsSkinProvider*>(form->Components(i))) ++providers;
  EXPECT_EQ(providers, 1);
}

TEST_F(ProviderLife, RunTimeProviderPreparesOnItsFirstFramePaint) {
  TsSkinProvider* p = NewProvider(true);
  ASSERT_TRUE(p->CreatedAtRunTime);
  // The message is handed straight to the provider, so the result does not depend on when Windows
  // decides to paint the frame.
  p->ProcessMessage(WM_NCPAINT, 0, 0);
  EXPECT_FALSE(p->CreatedAtRunTime);
  EXPECT_NE(p->SysMenu, nullptr);
}

TEST_F(ProviderLife, SecondProviderOnADesignedFormIsRefused) {
  form->SetDesigning(true);
  TsSkinProvider* first = NewProvider();
  Integer owned = form->ComponentCount();
  EXPECT_THROW(NewProvider(), EAbort);
  EXPECT_EQ(form->ComponentCount(), owned);
  // Designed: the first one never took the form over.
  EXPECT_EQ(AskProvider(form), 0);
  System::Free(first);
  form->SetDesigning(false);
}

TEST_F(ProviderLife, GlobalColourKeepsACustomColour) {
  TsSkinProvider* p = NewProvider();
  EXPECT_EQ(form->Color(), manager->GetGlobalColor());
  p->SetUseGlobalColor(false);
  EXPECT_EQ(form->Color(), clBtnFace);
  p->SkinData->SetCustomColor(true);
  // With the custom colour flag set, switching the global colour on leaves 0x123456 in place. Once
  // the flag is cleared, the same switch replaces it with the manager's colour.
  form->SetColor(0x123456);
  p->SetUseGlobalColor(true);
  EXPECT_EQ(form->Color(), 0x123456);
  p->SkinData->SetCustomColor(false);
  // The property is already true here, so it is switched off first to make the next call a real
  // change.
  p->SetUseGlobalColor(false);
  p->SetUseGlobalColor(true);
  EXPECT_EQ(form->Color(), manager->GetGlobalColor());
}

TEST_F(ProviderLife, TitleSkinSectionAndItsCachedIndex) {
  TsSkinProvider* p = NewProvider();
  EXPECT_EQ(p->TitleSkinSection(), "FORMTITLE");
  Integer formTitle = manager->GetSkinIndex("FORMTITLE");
  EXPECT_EQ(p->TitleSkinIndex(), formTitle);
  p->SetTitleSkin("BUTTON");
  // Read before TitleSkinIndex is called: the setter only drops the cached index to -1, and the
  // next question looks it up again.
  EXPECT_EQ(p->TitleIndexCache, -1);
  EXPECT_EQ(p->TitleSkinIndex(), manager->GetSkinIndex("BUTTON"));
}

TEST_F(ProviderLife, SizeToolWindowLoadsWithoutBlendAndWithTheGlobalColour) {
  form->SetBorderStyle(bsSizeToolWin);
  TsSkinProvider* p = NewProvider();
  // Switched off first, so that a true value afterwards can only come from LoadInit.
  p->SetUseGlobalColor(false);
  p->LoadInit();
  EXPECT_FALSE(p->AllowBlendOnMoving);
  EXPECT_TRUE(p->UseGlobalColor());
  EXPECT_EQ(form->Color(), manager->GetGlobalColor());
}

// A skin manager and a title bar placed on the form after the provider are
// announced to it while they are bare components: the provider takes them
// once they are whole, from a streamed form's loading, from a control
// placed on the form and from its own preparation; a manager placed before
// the provider is not its own.
TEST_F(ProviderLife, AManagerPlacedAfterTheProviderBecomesItsOwn) {
  enum TWhen { kLoaded, kControlPlaced, kPrepared };
  for (TWhen when : {kLoaded, kControlPlaced, kPrepared}) {
    SCOPED_TRACE(when);
    auto* f = new TForm(Forms::Application, 1);
    f->AfterConstruction();
    TsSkinProvider* p = nullptr;
    TsSkinManager* own = nullptr;
    TsTitleBar* bar = nullptr;
    if (when == kLoaded) {
      // The order in the text matters: P stands before M and B, so the provider already exists
      // when the other two are created.
      const Formstream::Bytes bin = Formstream::ObjectTextToBinary(
          "object Host: TForm\n  object P: TsSkinProvider\n  end\n  object M: TsSkinManager\n  end\n"
          "  object B: TsTitleBar\n  end\nend\n");
      TReader reader(bin.data(), bin.size());
      reader.ReadRootComponent(f);
      p = dynamic_cast<TsSkinProvider*>(f->FindComponent("P"));
      own = dynamic_cast<TsSkinManager*>(f->FindComponent("M"));
      bar = dynamic_cast<TsTitleBar*>(f->FindComponent("B"));
      ASSERT_TRUE(p && own && bar);
    } else {
      f->SetBounds(50, 50, 320, 240);
      f->HandleNeeded();
      p = new TsSkinProvider(f);
      p->AfterConstruction();
      own = new TsSkinManager(f);
      own->AfterConstruction();
      bar = new TsTitleBar(f);
      // Building the manager and the bar is not enough to change the link; one of the two triggers
      // below has to follow.
      EXPECT_EQ(p->SkinData->GetSkinManager(), manager);  // the default one so far
      if (when == kControlPlaced) {
        auto* panel = new TPanel(f);
        panel->SetParent(f);
      } else {
        p->PrepareForm();
      }
    }
    EXPECT_EQ(p->SkinData->GetSkinManager(), own);
    EXPECT_EQ(p->TitleBar(), bar);
    // Takes the provider, its manager and the bar along, so the next pass starts again with the
    // fixture's manager as the default.
    System::Free(f);
  }
  // Placed before: not announced, not taken.
  auto* before = new TsSkinManager(form);
  before->AfterConstruction();
  TsSkinProvider* p = NewProvider();
  // Preparation is one of the moments at which a waiting manager would be taken, so running it
  // here gives the earlier one its chance to be picked up wrongly.
  p->PrepareForm();
  EXPECT_EQ(p->SkinData->GetSkinManager(), manager);
}

TEST_F(ProviderLife, DrawNonClientAreaOffGivesTheSystemFrameBack) {
  TsSkinProvider* p = NewProvider();
  HWND h = form->Handle();
  // The style is read from the window itself, not from the provider's own state.
  EXPECT_EQ(GetWindowLongPtrA(h, GWL_STYLE) & WS_SYSMENU, 0);  // the skin draws the buttons
  p->SetDrawNonClientArea(false);
  EXPECT_NE(GetWindowLongPtrA(h, GWL_STYLE) & WS_SYSMENU, 0);
  p->SetDrawNonClientArea(true);
  EXPECT_EQ(GetWindowLongPtrA(h, GWL_STYLE) & WS_SYSMENU, 0);
}

TEST(ProviderUnit, LockEntryAnswersForTheRealClassOnly) {
  ASSERT_NE(Acskincalls::Calls.ProviderLock, nullptr);
  TsSkinManager* manager = Skinhost::MakeManager();
  ASSERT_NE(manager, nullptr);
  auto* form = new TForm(Forms::Application, 1);
  form->AfterConstruction();
  auto* p = new TsSkinProvider(form);
  p->AfterConstruction();
  TacProviderLock lock;
  ASSERT_TRUE(Acskincalls::Calls.ProviderLock(p, lock));
  EXPECT_EQ(lock.Manager, manager);
  // The lock holds the addresses of the provider's fields, not copies, so it is usable only while
  // the provider lives.
  EXPECT_EQ(lock.FormState, &p->FormState);
  EXPECT_EQ(lock.InAnimation, &p->AnimationActive);
  EXPECT_TRUE(lock.DrawNonClientArea);
  EXPECT_FALSE(Acskincalls::Calls.ProviderLock(form, lock));
  EXPECT_FALSE(Acskincalls::Calls.ProviderLock(nullptr, lock));
  System::Free(form);
  System::Free(manager);
}

// The program starts form skinning's units over the core's: their entries
// are set but those of later steps, and the manager gets its menu painter.
TEST(ProviderUnit, StartedUnitsSetTheirCallTableEntries) {
  EXPECT_TRUE(System::UnitInitialized("sSkinProvider"));
  skintest::ExpectStartedUnitsSetTheirEntries();
  TsSkinManager* manager = Skinhost::MakeManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(dynamic_cast<TsSkinableMenus*>(manager->SkinnableMenus), nullptr);
  System::Free(manager);
}

TEST(ProviderMDI, MainFormsProviderIsKnownUntilItGoes) {
  TsSkinManager* manager = Skinhost::MakeManager();
  ASSERT_NE(manager, nullptr);
  // The scene brings its own main form, so none may be left over from an earlier test.
  ASSERT_EQ(Forms::Application->MainForm(), nullptr);
  Skinhost::TScene sc = Skinhost::MakeScene(*Skinhost::FindScene("mdi"), true, TRect(20, 20, 620, 470));
  ASSERT_NE(sc.Child, nullptr);
  EXPECT_EQ(Sskinprovider::MDIProvider(), sc.Provider);
  EXPECT_TRUE(sc.ChildProvider->SkinData->Skinned(true));
  EXPECT_EQ(SendMessageA(sc.Child->Handle(), Smessages::SM_ALPHACMD,
                         Smessages::MakeAlphaWParam(Smessages::accQueryProvider), 0),
            LRESULT(sc.ChildProvider));
  // A child with a menu of its own going away makes the main form's menu
  // line be counted again.
  auto* menu = new TMainMenu(sc.Child);
  auto* item = new TMenuItem(sc.Child);
  item->SetCaption("&Child");
  menu->Items()->Add(item);
  sc.Child->SetMenu(menu);
  // A planted value: the -1 expected below can then only come from the child's departure.
  sc.Provider->MenuLinesCache = 3;
  Sskinprovider::MaxChildProvider = sc.ChildProvider;
  System::Free(sc.Child);
  // Cleared so that FreeScene does not meet a pointer to the freed child.
  sc.Child = nullptr;
  Skinhost::Pump();
  EXPECT_EQ(sc.Provider->MenuLinesCache, -1);
  EXPECT_EQ(Sskinprovider::MaxChildProvider, nullptr);
  EXPECT_EQ(Sskinprovider::MDIProvider(), sc.Provider);
  Skinhost::FreeScene(sc);
  EXPECT_EQ(Sskinprovider::MDIProvider(), nullptr);
  System::Free(manager);
}
