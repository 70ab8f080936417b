// The provider's window procedure as the form's chain sees it: which links
// hear a message, the skin commands, activation and showing.
#include "skin/forms/sSkinProviderWin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classlib/win/Menus.h"
#include "classlib/win/Messages.h"
#include "classlib/win/StdCtrls.h"
#include "skin/core/Smessages.h"
#include "skin/core/acThdTimerWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinRoles.h"
#include "skin/forms/sBorderFormWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/SelfProcess.h"
#include "testing/wintest/WinPixels.h"

namespace {

using Smessages::SM_ALPHACMD;
using namespace Smessages;
using wintest::lparam;
using wintest::sent;
using wintest::wparam;

LRESULT Command(HWND h, uint16_t code, LPARAM lp = 0) {
  return SendMessageA(h, SM_ALPHACMD, MakeAlphaWParam(code), lp);
}

// Waits for a thread or process, answering this thread's messages meanwhile
// (it waits in SendMessage for us); false when it did not end at all.
bool WaitPumping(HANDLE waited) {
  const DWORD start = GetTickCount();
  while (MsgWaitForMultipleObjects(1, &waited, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0) {
    Skinhost::Pump();
    if (GetTickCount() - start > 120000) return false;
  }
  Skinhost::Pump();
  return true;
}

// A skin command another thread sends, and its answer.
struct SendJob {
  HWND Wnd;
  uint16_t Code;
  LPARAM LParam;
  LRESULT Answer = -1;
};

DWORD WINAPI RunSendJob(LPVOID p) {
  auto* j = static_cast<SendJob*>(p);
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutA(j->Wnd, SM_ALPHACMD, MakeAlphaWParam(j->Code), j->LParam, SMTO_NORMAL, 60000,
                          &answer))
    j->Answer = LRESULT(answer);
  return 0;
}

// One skin command sent by SendMessageTimeout from a thread of its own: the
// answer, or -1 without one.
LRESULT SendFromThread(HWND h, uint16_t code, LPARAM lp) {
  SendJob job{h, code, lp};
  HANDLE t = CreateThread(nullptr, 0, RunSendJob, &job, 0, nullptr);
  if (!t) return -2;
  const bool ended = WaitPumping(t);
  CloseHandle(t);
  return ended ? job.Answer : -3;
}

// The same from a second process (this test program started again): the
// answer's low byte, 255 without one, -1 when it could not run.
int SendFromProcess(HWND h, uint16_t code, LPARAM lp) {
  return wintest::RunSelf("--send-command " + std::to_string(uintptr_t(h)) + " " + std::to_string(code) +
                          " " + std::to_string(uintptr_t(lp)));
}

// Memory another thread or process names: it must stay as it is. Read as a
// control or a manager it faults.
struct Sentinel {
  unsigned char Bytes[256];
  Sentinel() { std::memset(Bytes, 0xAB, sizeof Bytes); }
  LPARAM Address() { return reinterpret_cast<LPARAM>(Bytes); }
  bool Untouched() const {
    for (unsigned char b : Bytes)
      if (b != 0xAB) return false;
    return true;
  }
};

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
  EXPECT_EQ(Command(h, accQuerySkinned), 1);                   // skinned?
  EXPECT_EQ(Command(h, accQueryProvider), LRESULT(provider));  // the provider
  EXPECT_EQ(Command(h, accSkinState), LRESULT(provider->SkinData->StateBits));
  EXPECT_EQ(Command(h, accQueryApplication), LRESULT(Forms::Application));
  EXPECT_EQ(Command(h, accSectionRepaint), 0);                // no row: consumed
  EXPECT_EQ(Command(h, accSkinLoaded, LPARAM(manager)), 0);   // new skin
  EXPECT_EQ(Command(h, accSkinRefresh, LPARAM(manager)), 0);  // refresh
  // None of them reached the procedure the provider replaced.
  static const wintest::MsgEntry none[] = {{0, 0}};
  EXPECT_TRUE(below.Matches(none, "below the provider"));
  // Skin removed: the form goes unskinned and answers with the system look.
  Command(h, accSkinUnloaded, LPARAM(manager));
  EXPECT_FALSE(provider->SkinData->Skinned());
  EXPECT_EQ(form->Color(), clBtnFace);
  EXPECT_EQ(provider->SkinData->CacheBitmap, nullptr);
  // Unskinned, an unknown command goes on; skinned? and provider? are still answered.
  below.Clear();
  EXPECT_EQ(Command(h, accSectionRepaint), 0);
  static const wintest::MsgEntry on[] = {
      {SM_ALPHACMD, sent | wparam, MakeAlphaWParam(accSectionRepaint), 0, "below"}, {0, 0}};
  EXPECT_TRUE(below.Matches(on, "unskinned unknown command"));
  EXPECT_EQ(Command(h, accQuerySkinned), 1);
  EXPECT_EQ(Command(h, accQueryProvider), LRESULT(provider));
  // A new skin skins the form again.
  Command(h, accSkinLoaded, LPARAM(manager));
  EXPECT_TRUE(provider->SkinData->Skinned());
  EXPECT_EQ(form->Color(), manager->GetGlobalColor());
}

TEST_F(ProviderChain, SkinnedOnlyWhileTheSkinIsActive) {
  HWND h = form->Handle();
  manager->SetActive(false);
  Skinhost::Pump();
  below.Clear();
  EXPECT_EQ(Command(h, accSectionRepaint), 0);
  static const wintest::MsgEntry on[] = {
      {SM_ALPHACMD, sent | wparam, MakeAlphaWParam(accSectionRepaint), 0, "below"}, {0, 0}};
  EXPECT_TRUE(below.Matches(on, "inactive skin"));
  manager->SetActive(true);
  Skinhost::Pump();
  below.Clear();
  EXPECT_EQ(Command(h, accSectionRepaint), 0);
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

// A main menu not yet bound to the form's window: the frame is not painted
// (its menu line would be measured without the menu); bound, it is.
TEST_F(ProviderChain, FrameWaitsForTheMenuLinesWindow) {
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption("File");
  menu->Items()->Add(file);
  form->SetMenu(menu);
  form->Show();
  Skinhost::Pump();
  HWND h = form->Handle();
  ASSERT_TRUE(provider->HasMenuLine());
  constexpr COLORREF kMarker = RGB(1, 2, 3);
  auto titlePixel = [&](bool mark) {
    HDC dc = GetWindowDC(h);
    RECT r{};
    GetWindowRect(h, &r);
    if (mark) {
      HBRUSH b = CreateSolidBrush(kMarker);
      RECT all{0, 0, r.right - r.left, r.bottom - r.top};
      FillRect(dc, &all, b);
      DeleteObject(b);
    }
    const COLORREF c = GetPixel(dc, (r.right - r.left) / 2, 4);
    ReleaseDC(h, dc);
    return c;
  };
  menu->SetWindowHandle(nullptr);
  ASSERT_EQ(titlePixel(true), kMarker);
  provider->SkinData->BackgroundStale = true;
  SendMessageA(h, WM_NCPAINT, 1, 0);
  EXPECT_EQ(titlePixel(false), kMarker) << "painted before the menu knew its window";
  menu->SetWindowHandle(h);
  SendMessageA(h, WM_NCPAINT, 1, 0);
  EXPECT_NE(titlePixel(false), kMarker);
}

// The skin shows labels see-through; when it goes, a label that was opaque
// paints its own background again, a see-through one stays so.
TEST_F(ProviderChain, LabelsOpaqueBeforeTheSkinAreOpaqueAfterIt) {
  auto label = [&](Integer top, bool transparent) {
    auto* l = new TLabel(form);
    l->SetParent(form);
    l->SetAutoSize(false);
    l->SetBounds(10, top, 120, 30);
    l->SetColor(TColor(0x0000FF));  // red
    l->SetTransparent(transparent);
    return l;
  };
  TLabel* opaque = label(10, false);
  TLabel* clear = label(60, true);
  form->Show();
  Skinhost::Pump();
  HWND h = form->Handle();
  ASSERT_TRUE(opaque->Transparent()) << "the skin shows labels see-through";
  Command(h, accSkinUnloaded, LPARAM(manager));
  EXPECT_FALSE(opaque->Transparent());
  EXPECT_TRUE(clear->Transparent());
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Skinhost::Pump();
  const std::vector<unsigned> px = wintest::ReadClient(h, 140, 100);
  EXPECT_EQ(px[size_t(12) * 140 + 12], 0xFF0000u);
  EXPECT_NE(px[size_t(62) * 140 + 12], 0xFF0000u);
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
  EXPECT_EQ(Command(form->Handle(), accQuerySkinned), 1);
  EXPECT_EQ(Command(form->Handle(), accQueryProvider), LRESULT(p));
  EXPECT_EQ(p->SysMenu, nullptr);  // nothing prepared without a skin
  Command(form->Handle(), accSectionRepaint);
  SendMessageA(form->Handle(), WM_PRINTCLIENT, 0, 0);
  static const wintest::MsgEntry on[] = {
      {SM_ALPHACMD, sent | wparam, MakeAlphaWParam(accSectionRepaint), 0, "below"},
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

// Skin commands carrying an address are refused when another thread or
// process sends them, before any of the provider's handling: the address is
// neither written (background query) nor read (adapter item), and a skin
// change named by our own manager's address changes nothing (no unload: the
// form keeps its skin, colour, cache and region). Commands without an
// address are answered as ever, and our own thread's addresses are served.
TEST_F(ProviderChain, AddressesFromAnotherThreadOrProcessAreRefused) {
  form->Show();
  Skinhost::Pump();
  HWND h = form->Handle();
  struct Look {
    bool Skinned;
    TColor Color;
    bool Cache;
    int RegionKind;
    bool operator==(const Look&) const = default;
  };
  auto look = [&] {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    Look l{provider->SkinData->Skinned(true), form->Color(), provider->SkinData->CacheBitmap != nullptr,
           GetWindowRgn(h, r)};
    DeleteObject(r);
    return l;
  };
  const Look before = look();
  ASSERT_TRUE(before.Skinned);
  ASSERT_NE(before.Color, clBtnFace);
  Sentinel mem;
  const LPARAM kBogus = 0x1234;
  struct Case {
    const char* what;
    uint16_t code;
    LPARAM lp;
  };
  const Case cases[] = {
      {"background record at a bogus address", accQueryBGInfo, kBogus},
      {"background record in memory", accQueryBGInfo, mem.Address()},
      {"adapter item at a bogus address", accAddToAdapter, kBogus},
      {"adapter item in memory", accAddToAdapter, mem.Address()},
      {"skin unloaded, our manager", accSkinUnloaded, LPARAM(manager)},
      {"skin unloaded, another manager", accSkinUnloaded, mem.Address()},
      {"new skin, our manager", accSkinLoaded, LPARAM(manager)},
      {"refresh, our manager", accSkinRefresh, LPARAM(manager)},
  };
  below.Clear();
  above.Clear();
  for (const Case& c : cases) {
    EXPECT_EQ(SendFromThread(h, c.code, c.lp), 0) << c.what;
    EXPECT_EQ(SendFromProcess(h, c.code, c.lp), 0) << c.what;
    EXPECT_TRUE(mem.Untouched()) << c.what;
    EXPECT_TRUE(look() == before) << c.what;
  }
  // Heard by the link above, never passed on below.
  static const wintest::MsgEntry none[] = {{0, 0}};
  EXPECT_TRUE(below.Matches(none, "refused commands"));
  size_t heard = 0;
  for (const auto& r : above.Got())
    if (r.message == SM_ALPHACMD) ++heard;
  EXPECT_EQ(heard, 2 * std::size(cases));

  EXPECT_EQ(SendFromThread(h, accQuerySkinned, 0), 1);
  EXPECT_EQ(SendFromProcess(h, accQuerySkinned, 0), 1);
  EXPECT_EQ(SendFromThread(h, accQueryProvider, 0), LRESULT(provider));
  TacBGInfo info;
  Command(h, accQueryBGInfo, LPARAM(&info));
  EXPECT_NE(info.Kind, btUnknown);
}

// Every message the procedure tells apart, with its kind; messages next to
// them and at both ends of the number range are mkOther.
TEST(ProviderMessageKind, EachMessageMapsToItsKind) {
  using namespace Sproviderroute;
  struct Case {
    UINT Msg;
    TMsgKind Kind;
  };
  // clang-format off
  const Case cases[] = {
      {SM_ALPHACMD, mkCommand},
      {WM_NCHITTEST, mkHit}, {WM_NCMOUSEMOVE, mkHit}, {WM_NCLBUTTONDOWN, mkHit}, {WM_NCLBUTTONUP, mkHit},
      {WM_LBUTTONUP, mkHit}, {WM_NCLBUTTONDBLCLK, mkHit}, {WM_NCRBUTTONDOWN, mkHit}, {WM_NCRBUTTONUP, mkHit},
      {WM_MOUSEMOVE, mkHit}, {WM_MOUSELEAVE, mkHit}, {CM_MOUSELEAVE, mkHit}, {0x313, mkHit},
      {WM_CAPTURECHANGED, mkHit},
      {WM_SIZE, mkSize}, {WM_MOVE, mkSize}, {WM_WINDOWPOSCHANGING, mkSize}, {WM_WINDOWPOSCHANGED, mkSize},
      {WM_SIZING, mkSize}, {WM_EXITSIZEMOVE, mkSize}, {WM_GETMINMAXINFO, mkSize}, {WM_SYSCOMMAND, mkSize},
      {WM_CHILDACTIVATE, mkSize}, {WM_MDIACTIVATE, mkSize}, {WM_MDIRESTORE, mkSize}, {CM_MOUSEWHEEL, mkSize},
      {WM_INITMENUPOPUP, mkMenu}, {WM_MEASUREITEM, mkMenu}, {WM_ENTERIDLE, mkMenu}, {WM_ENTERMENULOOP, mkMenu},
      {WM_EXITMENULOOP, mkMenu}, {CM_MENUCHANGED, mkMenu},
      {WM_CREATE, mkCreate}, {WM_NCCREATE, mkNCCreate}, {WM_CLOSE, mkClose},
      {WM_QUERYENDSESSION, mkQueryEndSession}, {WM_ACTIVATE, mkActivate}, {WM_NCACTIVATE, mkNCActivate},
      {WM_ACTIVATEAPP, mkActivateApp}, {WM_SETREDRAW, mkSetRedraw}, {WM_SETTEXT, mkSetText},
      {WM_SETICON, mkSetIcon}, {WM_STYLECHANGED, mkStyleChanged}, {WM_SHOWWINDOW, mkShowWindow},
      {WM_SETTINGCHANGE, mkSettingChange}, {WM_SYSCOLORCHANGE, mkSysColorChange}, {WM_PAINT, mkPaint},
      {WM_ERASEBKGND, mkEraseBkgnd}, {WM_NCPAINT, mkNCPaint}, {WM_PRINT, mkPrint},
      {WM_PRINTCLIENT, mkPrintClient}, {WM_NOTIFY, mkNotify}, {WM_PARENTNOTIFY, mkParentNotify},
      {WM_CONTEXTMENU, mkContextMenu}, {WM_COPYDATA, mkCopyData}, {0xA400, mkEditor},
      {0x323, mkDwmThumbnail}, {0x326, mkDwmPreview}, {CM_VISIBLECHANGED, mkVisibleChanged},
      {CM_ENABLEDCHANGED, mkEnabledChanged}, {CM_MOUSEENTER, mkMouseEnter},
      {CM_SHOWINGCHANGED, mkShowingChanged}, {CM_CONTROLLISTCHANGE, mkControlListChange},
      {CM_FLOAT, mkFloat}, {0xB04C, mkSwallowed}, {0xBC4D, mkSwallowed}, {WM_NCCALCSIZE, mkNCCalcSize},
      // not told apart
      {WM_NULL, mkOther}, {WM_DESTROY, mkOther}, {WM_KEYDOWN, mkOther}, {WM_LBUTTONDOWN, mkOther},
      {WM_NCRBUTTONDBLCLK, mkOther}, {0x312, mkOther}, {0x314, mkOther}, {0xA3FF, mkOther},
      {0xA401, mkOther}, {0xB04B, mkOther}, {0xBC4E, mkOther}, {WM_USER, mkOther}, {0xFFFFFFFFu, mkOther},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Sskinprovider::KindOf(c.Msg), c.Kind) << std::hex << c.Msg;
}

namespace {

// A scroll box that takes the wheel and whose handler may raise.
class TWheelBox : public TWinControl, public IacScrollBox {
  MX_CLASS(TWheelBox, TWinControl)
 public:
  explicit TWheelBox(TComponent* owner) : TWinControl(owner) {}
  bool AutoMouseWheel() const override { return true; }
  bool DoMouseWheel(TShiftState, Integer, TPoint) override {
    ++turns;
    if (raise) throw Exception("the application's wheel handler");
    return true;
  }
  int turns = 0;
  bool raise = false;
};

}  // namespace

// A wheel handler that raises does not keep the provider from passing the
// next turn of the wheel on to the scroll box under the mouse.
TEST_F(ProviderChain, WheelReachesTheBoxAgainAfterAHandlerRaised) {
  auto* box = new TWheelBox(form);
  box->SetParent(form);
  box->SetAlign(alClient);
  form->Show();
  Skinhost::Pump();
  RECT r{};
  GetWindowRect(box->Handle(), &r);
  ASSERT_TRUE(wintest::MoveMouse(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  box->raise = true;
  try {
    form->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  } catch (...) {
  }
  ASSERT_EQ(box->turns, 1);
  box->raise = false;
  form->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(box->turns, 2);
}

namespace {

struct RefuseClose {
  void CloseQuery(TObject*, bool& can) { can = false; }
};

}  // namespace

// A form that hides with an animation leaves its whole picture, controls
// included, as its cache when closed, for the hide to show; the picture
// is taken, not pending.
TEST_F(ProviderChain, CloseLeavesTheWholePictureForTheHide) {
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(20, 20, 120, 24);
  form->Show();
  SetForegroundWindow(form->Handle());
  Skinhost::Pump();
  RefuseClose refuse;
  form->OnCloseQuery = System::MethodOf<&RefuseClose::CloseQuery>(&refuse);
  HWND h = form->Handle();
  HDC edc = GetDC(edit->Handle());
  const COLORREF shown = GetPixel(edc, 60, 12);
  ReleaseDC(edit->Handle(), edc);
  const int x = provider->OffsetX() + 20 + 60, y = provider->OffsetY() + 20 + 12;
  auto cached = [&] {
    TBitmap* b = provider->SkinData->CacheBitmap;
    return b ? GetPixel(b->Canvas()->Handle(), x, y) & 0xFFFFFF : CLR_INVALID;
  };
  ASSERT_NE(cached(), shown) << "the frame's cache holds no controls";
  // Without the hide animation the cache stays the frame's.
  manager->AnimEffects->FormHide->Active = false;
  SendMessageA(h, WM_CLOSE, 0, 0);
  EXPECT_NE(cached(), shown);
  manager->AnimEffects->FormHide->Active = true;
  SendMessageA(h, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(cached(), shown);
  EXPECT_EQ(provider->FormState & Formstate::HideImageTaken, 0u);
  EXPECT_FALSE(provider->SkinData->BackgroundStale);
  form->OnCloseQuery = nullptr;
}

namespace {

RECT WindowRectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A sizeable form with extended borders, shown and active.
class ProviderExBorders : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager("variants/EXFORMS");
    ASSERT_NE(manager, nullptr);
    manager->SetExtendedBorders(true);
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(120, 100, 520, 400));
    p = scene.Provider;
    h = scene.Form->Handle();
    SetForegroundWindow(h);
    ASSERT_TRUE(wintest::PumpUntil([&] {
      bw = Sskinprovider::BorderWindowOf(p);
      return bw && IsWindowVisible(bw);
    })) << "no border window";
  }
  void TearDown() override {
    Sconst::ac_NoExtBordersIfMax = false;
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  TsSkinProvider* p = nullptr;
  HWND h = nullptr;
  HWND bw = nullptr;
};

}  // namespace

// Activation puts the frame window back round the form, unless an animation
// runs (it places the window itself); a maximised form loses the frame
// window when extended borders are not wanted maximised.
TEST_F(ProviderExBorders, ActivationPlacesTheFrameWindowUnlessAnAnimationRuns) {
  const RECT placed = WindowRectOf(bw);
  auto displace = [&] {
    SetWindowPos(bw, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return WindowRectOf(bw);
  };
  auto* running = new TacThreadedTimer(nullptr);
  running->SetInterval(600000);
  running->SetEnabled(true);
  p->AnimTimer = running;
  // A menu loop keeps the form's region as it is, so that only activation
  // itself may move the frame window.
  p->MenuLoopActive = true;
  const RECT away = displace();
  ASSERT_FALSE(SameRect(away, placed));
  SendMessageA(h, WM_NCACTIVATE, 1, 0);
  EXPECT_TRUE(SameRect(WindowRectOf(bw), away)) << "moved under a running animation";
  running->SetEnabled(false);
  SendMessageA(h, WM_NCACTIVATE, 1, 0);
  EXPECT_TRUE(SameRect(WindowRectOf(bw), placed)) << "left where it was put";
  p->AnimTimer = nullptr;
  System::Free(running);
  p->MenuLoopActive = false;

  ShowWindow(h, SW_MAXIMIZE);
  Skinhost::Pump();
  ASSERT_NE(p->BorderWindow, nullptr);
  Sconst::ac_NoExtBordersIfMax = true;
  SendMessageA(h, WM_NCACTIVATE, 1, 0);
  EXPECT_EQ(p->BorderWindow, nullptr);
  ShowWindow(h, SW_RESTORE);
}

// A change of the form's layered style, and a skin refresh, put the frame
// window back round the form; other style changes leave it.
TEST_F(ProviderExBorders, LayeredChangeAndRefreshPlaceTheFrameWindow) {
  const RECT placed = WindowRectOf(bw);
  p->MenuLoopActive = true;  // the form's region stays as it is
  auto displace = [&] {
    SetWindowPos(bw, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return WindowRectOf(bw);
  };
  const LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE);
  const RECT away = displace();
  ASSERT_FALSE(SameRect(away, placed));
  SetWindowLongPtrA(h, GWL_EXSTYLE, ex ^ WS_EX_CONTEXTHELP);
  EXPECT_TRUE(SameRect(WindowRectOf(bw), away)) << "moved by an unrelated style";
  SetWindowLongPtrA(h, GWL_EXSTYLE, ex ^ WS_EX_CONTEXTHELP ^ WS_EX_LAYERED);
  EXPECT_TRUE(SameRect(WindowRectOf(bw), placed)) << "layered change";
  SetWindowLongPtrA(h, GWL_EXSTYLE, ex);
  displace();
  SendMessageA(h, SM_ALPHACMD, MakeAlphaWParam(accSkinRefresh), LPARAM(manager));
  EXPECT_TRUE(SameRect(WindowRectOf(bw), placed)) << "skin refresh";
  p->MenuLoopActive = false;
}

// Hidden without a hide animation long enough to be seen, the form takes
// its frame window along.
TEST_F(ProviderExBorders, HidingWithoutAHideAnimationFreesTheFrameWindow) {
  struct Case {
    bool Active;
    Word Time;
    bool Kept;
  };
  const Case cases[] = {{false, 200, false}, {true, 11, false}, {true, 200, true}};
  for (const Case& c : cases) {
    manager->AnimEffects->FormHide->Active = c.Active;
    manager->AnimEffects->FormHide->Time = c.Time;
    p->NoAnimation = true;  // the hide itself is not played here
    scene.Form->Show();
    Skinhost::Pump();
    ASSERT_NE(p->BorderWindow, nullptr);
    scene.Form->Hide();
    EXPECT_EQ(p->BorderWindow != nullptr, c.Kept) << c.Active << " " << c.Time;
    p->NoAnimation = false;
  }
}
