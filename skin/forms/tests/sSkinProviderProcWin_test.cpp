// The provider's window procedure as the form's chain sees it: which links
// hear a message, the skin commands, activation and showing.
#include "skin/forms/sSkinProviderWin.h"

#include <gtest/gtest.h>

#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace {

using Smessages::SM_ALPHACMD;
using wintest::lparam;
using wintest::sent;
using wintest::wparam;

LRESULT Command(HWND h, int code, LPARAM lp = 0) {
  return SendMessageA(h, SM_ALPHACMD, MAKEWPARAM(0, code), lp);
}

// A form with recorders below the provider (put on before it) and above
// it (a later link).
class ProviderChain : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
    form = new TForm(Forms::Application, 1);
    form->AfterConstruction();
    form->SetBounds(60, 60, 320, 240);
    form->HandleNeeded();
    below.OnlyMessages({SM_ALPHACMD, WM_USER + 9, WM_SETREDRAW, WM_NCACTIVATE});
    below.WatchControl(form, "below");
    provider = new TsSkinProvider(form);
    provider->AfterConstruction();
    above.OnlyMessages({SM_ALPHACMD, WM_USER + 9, WM_SETREDRAW, WM_NCACTIVATE});
    above.WatchControl(form, "above");
  }
  void TearDown() override {
    above.Unwatch(form);
    below.Unwatch(form);
    System::Free(form);
    System::Free(manager);
    Skinhost::Pump();
  }
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TsSkinProvider* provider = nullptr;
  wintest::MsgSeq below;
  wintest::MsgSeq above;
};

}  // namespace

TEST_F(ProviderChain, MessagesPassTheProviderOnceInOrder) {
  below.Clear();
  above.Clear();
  SendMessageA(form->Handle(), WM_USER + 9, 5, 6);
  static const wintest::MsgEntry a[] = {{WM_USER + 9, sent | wparam | lparam, 5, 6, "above"}, {0, 0}};
  static const wintest::MsgEntry b[] = {{WM_USER + 9, sent | wparam | lparam, 5, 6, "below"}, {0, 0}};
  EXPECT_TRUE(above.Matches(a, "above"));
  EXPECT_TRUE(below.Matches(b, "below"));
}

TEST_F(ProviderChain, SkinCommandsAreAnsweredAndUnknownOnesConsumed) {
  HWND h = form->Handle();
  below.Clear();
  EXPECT_EQ(Command(h, 7), 1);                      // skinned?
  EXPECT_EQ(Command(h, 4), LRESULT(provider));      // the provider
  EXPECT_EQ(Command(h, 36), LRESULT(provider->SkinData->StateBits));
  EXPECT_EQ(Command(h, 60), LRESULT(Forms::Application));
  EXPECT_EQ(Command(h, 13), 0);                     // no row: consumed
  EXPECT_EQ(Command(h, 1, LPARAM(manager)), 0);     // new skin
  EXPECT_EQ(Command(h, 3, LPARAM(manager)), 0);     // refresh
  // None of them reached the procedure the provider replaced.
  static const wintest::MsgEntry none[] = {{0, 0}};
  EXPECT_TRUE(below.Matches(none, "below the provider"));
  // Skin removed: the form goes unskinned and answers with the system look.
  Command(h, 2, LPARAM(manager));
  EXPECT_FALSE(provider->SkinData->Skinned());
  EXPECT_EQ(form->Color(), clBtnFace);
  EXPECT_EQ(provider->SkinData->CacheBitmap, nullptr);
  // Unskinned, an unknown command goes on; 7 and 4 are still answered.
  below.Clear();
  EXPECT_EQ(Command(h, 13), 0);
  static const wintest::MsgEntry on[] = {{SM_ALPHACMD, sent | wparam, MAKEWPARAM(0, 13), 0, "below"}, {0, 0}};
  EXPECT_TRUE(below.Matches(on, "unskinned unknown command"));
  EXPECT_EQ(Command(h, 7), 1);
  EXPECT_EQ(Command(h, 4), LRESULT(provider));
  // A new skin skins the form again.
  Command(h, 1, LPARAM(manager));
  EXPECT_TRUE(provider->SkinData->Skinned());
  EXPECT_EQ(form->Color(), manager->GetGlobalColor());
}

TEST_F(ProviderChain, SkinnedOnlyWhileTheSkinIsActive) {
  HWND h = form->Handle();
  manager->SetActive(false);
  Skinhost::Pump();
  below.Clear();
  EXPECT_EQ(Command(h, 13), 0);
  static const wintest::MsgEntry on[] = {{SM_ALPHACMD, sent | wparam, MAKEWPARAM(0, 13), 0, "below"}, {0, 0}};
  EXPECT_TRUE(below.Matches(on, "inactive skin"));
  manager->SetActive(true);
  Skinhost::Pump();
  below.Clear();
  EXPECT_EQ(Command(h, 13), 0);
  static const wintest::MsgEntry none[] = {{0, 0}};
  EXPECT_TRUE(below.Matches(none, "active again"));
}

TEST_F(ProviderChain, ShowingLeavesRedrawBalanced) {
  below.Clear();
  form->Show();
  Skinhost::Pump();
  int off = 0, on = 0;
  for (const auto& r : below.Got())
    if (r.message == WM_SETREDRAW) (r.wParam ? on : off)++;
  EXPECT_LE(off, on);
  EXPECT_EQ(provider->RedrawLocks, 0);
  EXPECT_FALSE(provider->FormAnimating);
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  // Locks follow WM_SETREDRAW both ways and never go below 0.
  SendMessageA(form->Handle(), WM_SETREDRAW, 0, 0);
  SendMessageA(form->Handle(), WM_SETREDRAW, 0, 0);
  EXPECT_EQ(provider->RedrawLocks, 2);
  SendMessageA(form->Handle(), WM_SETREDRAW, 1, 0);
  SendMessageA(form->Handle(), WM_SETREDRAW, 1, 0);
  SendMessageA(form->Handle(), WM_SETREDRAW, 1, 0);
  EXPECT_EQ(provider->RedrawLocks, 0);
}

TEST_F(ProviderChain, ActivationFollowsNCActivate) {
  form->Show();
  Skinhost::Pump();
  auto* other = new TForm(Forms::Application, 1);
  other->AfterConstruction();
  other->SetBounds(400, 60, 200, 150);
  other->Show();
  SetForegroundWindow(other->Handle());
  SetActiveWindow(other->Handle());
  Skinhost::Pump();
  EXPECT_FALSE(provider->FormIsActive);
  SetActiveWindow(form->Handle());
  Skinhost::Pump();
  EXPECT_TRUE(provider->FormIsActive);
  EXPECT_EQ(provider->FormState & Formstate::NCActivating, 0u);
  // Activation went through the provider to the procedure below, once.
  int seen = 0;
  for (const auto& r : below.Got())
    if (r.message == WM_NCACTIVATE) ++seen;
  EXPECT_GE(seen, 2);
  System::Free(other);
}

// The core locks the provider's form around a skin change through the
// lock entry: redrawing goes off and on again through the provider, and
// no lock bit stays.
TEST_F(ProviderChain, SkinChangeLocksAndUnlocksTheForm) {
  form->Show();
  Skinhost::Pump();
  below.Clear();
  manager->SetSkinName("NOTITLEBTNS");
  Skinhost::Pump();
  int off = 0, on = 0;
  for (const auto& r : below.Got())
    if (r.message == WM_SETREDRAW) (r.wParam ? on : off)++;
  EXPECT_GE(off, 1);
  EXPECT_GE(on, off);
  EXPECT_EQ(provider->RedrawLocks, 0);
  EXPECT_EQ(provider->FormState & (Formstate::SkinChangeImage | Formstate::SkinChangeLocked), 0u);
  EXPECT_FALSE(provider->AnimationActive);
  EXPECT_TRUE(provider->SkinData->Skinned(true));
}

TEST_F(ProviderChain, PrintClientIsConsumedAndHidingEmptiesTheCache) {
  form->Show();
  Skinhost::Pump();
  below.OnlyMessages({WM_PRINTCLIENT});
  below.Clear();
  HDC dc = GetDC(form->Handle());
  SendMessageA(form->Handle(), WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT);
  ReleaseDC(form->Handle(), dc);
  static const wintest::MsgEntry none[] = {{0, 0}};
  EXPECT_TRUE(below.Matches(none, "print client"));
  TBitmap* b = provider->SkinData->CacheBitmap;
  ASSERT_NE(b, nullptr);
  EXPECT_GT(b->Width(), 0);
  form->Hide();
  Skinhost::Pump();
  b = provider->SkinData->CacheBitmap;
  if (b) {
    EXPECT_EQ(b->Width(), 0);
    EXPECT_EQ(b->Height(), 0);
  }
}

TEST(ProviderNoSkin, AnswersSkinnedBeforeAnySkinAndPassesTheRestOn) {
  ASSERT_EQ(Sskinmanager::DefaultManager, nullptr);
  auto* form = new TForm(Forms::Application, 1);
  form->AfterConstruction();
  form->HandleNeeded();
  wintest::MsgSeq below;
  below.OnlyMessages({SM_ALPHACMD, WM_PRINTCLIENT});
  below.WatchControl(form, "below");
  auto* p = new TsSkinProvider(form);
  p->AfterConstruction();
  below.Clear();
  EXPECT_EQ(Command(form->Handle(), 7), 1);
  EXPECT_EQ(Command(form->Handle(), 4), LRESULT(p));
  EXPECT_EQ(p->SysMenu, nullptr);  // nothing prepared without a skin
  Command(form->Handle(), 13);
  SendMessageA(form->Handle(), WM_PRINTCLIENT, 0, 0);
  static const wintest::MsgEntry on[] = {{SM_ALPHACMD, sent | wparam, MAKEWPARAM(0, 13), 0, "below"},
                                         {WM_PRINTCLIENT, sent, 0, 0, "below"},
                                         {0, 0}};
  EXPECT_TRUE(below.Matches(on, "without a skin"));
  below.Unwatch(form);
  System::Free(form);
}

// Printing the form gives what the screen shows: the painted frame and the
// client drawn from the cache, placed where the window has them.
TEST_F(ProviderChain, PrintedFormMatchesTheScreen) {
  form->Show();
  SetForegroundWindow(form->Handle());
  Skinhost::Pump();
  HWND h = form->Handle();
  RECT wr;
  GetWindowRect(h, &wr);
  const int w = wr.right - wr.left, ht = wr.bottom - wr.top;
  HDC wdc = GetWindowDC(h);
  wintest::DibPixels screen(w, ht, wdc);
  BitBlt(screen.DC(), 0, 0, w, ht, wdc, 0, 0, SRCCOPY);
  ReleaseDC(h, wdc);
  wintest::DibPixels printed(w, ht);
  SendMessageA(h, WM_PRINT, WPARAM(printed.DC()), PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN);
  const std::vector<unsigned> a = screen.All(), b = printed.All();
  RECT cr;
  GetClientRect(h, &cr);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  const int cx = origin.x - wr.left, cy = origin.y - wr.top;
  const struct {
    const char* what;
    int x, y;
  } points[] = {{"title", w / 2, cy / 2},
                {"left border", 1, ht / 2},
                {"bottom border", w / 2, ht - 2},
                {"client", cx + cr.right / 2, cy + cr.bottom / 2},
                {"client corner", cx + 1, cy + 1}};
  for (const auto& p : points)
    EXPECT_EQ(b[size_t(p.y) * size_t(w) + size_t(p.x)], a[size_t(p.y) * size_t(w) + size_t(p.x)]) << p.what;
}
