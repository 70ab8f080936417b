// The wrapper framework on real windows under Wine: what reaches the
// window's own procedure, skin commands, printing, and taking wrappers off
// in any order with other subclassers around.
#include "skin/hooks/acSBUtilsWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <functional>

#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/hooks/acButtonWndWin.h"
#include "skin/hooks/acComboWndWin.h"
#include "skin/hooks/acDialogWndWin.h"
#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acListViewWndWin.h"
#include "skin/hooks/acMnuWndWin.h"
#include "skin/hooks/acPanelWndWin.h"
#include "skin/hooks/acSBUtilsBoxWin.h"
#include "skin/hooks/acSpinWndWin.h"
#include "skin/hooks/acTabWndWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/SelfProcess.h"

using Smessages::MakeAlphaWParam;
using Smessages::SM_ALPHACMD;
using wintest::MsgEntry;

TEST(WrapperUnit, LooksUpTheOptionalEntryPoints) {
  // Wine's user32 and comctl32 have all three.
  EXPECT_NE(Acsbutils::hUser32Lib, nullptr);
  EXPECT_NE(Acsbutils::Ac_GetScrollBarInfo, nullptr);
  EXPECT_NE(Acsbutils::Ac_InitializeFlatSB, nullptr);
  EXPECT_NE(Acsbutils::Ac_UninitializeFlatSB, nullptr);
}

namespace {

// A wrapper that notes its own end and can free itself from inside its
// window procedure.
class TTestWrapper : public TacMainWnd {
  MX_CLASS(TTestWrapper, TacMainWnd)
 public:
  using TacMainWnd::TacMainWnd;
  ~TTestWrapper() override {
    if (gone) *gone = true;
  }
  void acWndProc(TMessage& m) override {
    ++seen;
    if (m.Msg == WM_USER + 7) {
      System::Free(this);
      // Still whole: freed when the procedure returns.
      if (stillHere) *stillHere = gone == nullptr || !*gone;
    }
    TacMainWnd::acWndProc(m);
  }
  // Its procedure sees every message, skinned or not (its window's section
  // indexes are never read).
  void Unskinned(TMessage& m) override { acWndProc(m); }
  bool* gone = nullptr;
  int seen = 0;
  bool* stillHere = nullptr;
};

// A subclasser of another kind: the plain Win32 way, over whatever is there.
WNDPROC g_foreignPrev = nullptr;
int g_foreignCalls = 0;
LRESULT CALLBACK ForeignProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  ++g_foreignCalls;
  return CallWindowProcA(g_foreignPrev, w, msg, wp, lp);
}

class WrapperTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    if (HasFatalFailure()) return;
    form->Show();
    edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "text", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10,
                           120, 60, form->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(edit, nullptr);
  }
  void TearDown() override {
    if (edit && IsWindow(edit)) DestroyWindow(edit);
    ActestFormTest::TearDown();
  }
  TTestWrapper* Wrap(bool* gone = nullptr) {
    auto* w = System::Create<TTestWrapper>(edit, nullptr, manager, "EDIT", false);
    w->gone = gone;
    return w;
  }
  LRESULT Cmd(uint16_t code, LPARAM lp = 0) {
    return SendMessageA(edit, SM_ALPHACMD, MakeAlphaWParam(code), lp);
  }
  // Runs `step` for every order of three, each with a recorder of
  // WM_USER + 1 on the edit's procedure and that procedure as it was.
  void InEveryOrder(const std::function<void(const std::array<int, 3>&, wintest::MsgSeq&, LONG_PTR)>& step) {
    std::array<int, 3> order{0, 1, 2};
    do {
      SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
      wintest::MsgSeq seq;
      seq.WatchWindow(edit, "edit");
      seq.OnlyMessages({WM_USER + 1});
      step(order, seq, GetWindowLongPtrA(edit, GWLP_WNDPROC));
    } while (std::next_permutation(order.begin(), order.end()));
  }
  HWND edit = nullptr;
};

}  // namespace

// Which skin commands reach the window's own procedure (a recorder linked
// below the wrapper), and what the wrapper answers itself.
TEST_F(WrapperTest, SkinCommandsPassedOnOrAnswered) {
  wintest::MsgSeq seq;
  seq.WatchWindow(edit, "edit");
  seq.OnlyMessages({SM_ALPHACMD, WM_UPDATEUISTATE, WM_SETTEXT, WM_PAINT, WM_PRINT});
  TTestWrapper* w = Wrap();
  const LPARAM own = reinterpret_cast<LPARAM>(manager);
  struct Case {
    uint16_t code;
    LPARAM lp;
    bool reaches;
    const char* what;
  };
  const Case cases[] = {
      {1, own, true, "new skin"},
      {2, own, true, "skin removed"},
      {1, own, true, "new skin again"},
      {3, own, false, "refresh by own manager"},
      {3, 0, true, "refresh by another"},
      {6, 0, true, "end of update, not updating"},
      {7, 0, false, "skinned?"},
      {10, 0, false, "updating?"},
      {15, 0, true, "set section without info"},
      {19, 0, true, "without an owner control"},
      {23, 0, true, "prepare cache"},
      {38, 0, true, "print DC cleared"},
      {60, 0, false, "application"},
      {37, 0, false, "skin data"},
      {99, 0, true, "unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seq.Clear();
    Cmd(c.code, c.lp);
    const auto& got = seq.Got();
    const auto n = size_t(std::count_if(
        got.begin(), got.end(), [](const wintest::MsgRecord& r) { return r.message == SM_ALPHACMD; }));
    EXPECT_EQ(n, c.reaches ? 1u : 0u) << seq.Dump();
  }
  EXPECT_EQ(Cmd(7), 1);
  EXPECT_EQ(Cmd(37), reinterpret_cast<LRESULT>(w->SkinData));
  EXPECT_EQ(Cmd(60), reinterpret_cast<LRESULT>(static_cast<TObject*>(Forms::Application)));
  // 21 asks the window first; an edit answers 0, so the section's colour.
  seq.Clear();
  EXPECT_EQ(Cmd(21), LRESULT(Scommondata::GetBGColor(w->SkinData, 0, edit)));
  EXPECT_EQ(seq.Got().size(), 1u);
  // 38 with a DC sets the print bit and the DC, and is passed on.
  HDC dc = GetDC(edit);
  seq.Clear();
  Cmd(38, reinterpret_cast<LPARAM>(dc));
  EXPECT_EQ(seq.Got().size(), 1u);
  EXPECT_EQ(w->SkinData->PrintTargetDC, dc);
  EXPECT_TRUE(w->SkinData->StateBits & 0x200);
  Cmd(38, 0);
  EXPECT_FALSE(w->SkinData->StateBits & 0x200);
  ReleaseDC(edit, dc);
  // WM_UPDATEUISTATE is swallowed; WM_SETTEXT passes once and is kept.
  seq.Clear();
  SendMessageA(edit, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
  SetWindowTextA(edit, "new text");
  static const MsgEntry setText[] = {{WM_SETTEXT, wintest::sent, 0, 0, "edit"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(setText, "set text"));
  EXPECT_EQ(w->WndText, "new text");
  System::Free(w);
}

// WM_PRINT becomes WM_PAINT with the DC in wParam; the window's own
// WM_GETDLGCODE answer comes back unchanged.
TEST_F(WrapperTest, PrintPaintsIntoTheGivenDCAndDialogCodeIsKept) {
  const LRESULT code = SendMessageA(edit, WM_GETDLGCODE, 0, 0);
  wintest::MsgSeq seq;
  seq.WatchWindow(edit, "edit");
  seq.OnlyMessages({WM_PRINT, WM_PAINT, WM_GETDLGCODE});
  TTestWrapper* w = Wrap();
  HDC dc = CreateCompatibleDC(nullptr);
  seq.Clear();
  SendMessageA(edit, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  const MsgEntry printed[] = {
      {WM_PAINT, wintest::sent | wintest::wparam, reinterpret_cast<WPARAM>(dc), 0, "edit"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(printed, "print"));
  EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, 0, 0), code);
  DeleteDC(dc);
  System::Free(w);
}

// Commands with addresses in lParam are refused when they come from
// another thread: a record there is left untouched (at a bad address it
// would be written all the same).
TEST_F(WrapperTest, AddressCommandsFromAnotherThreadAreRefused) {
  TTestWrapper* w = Wrap();
  struct Arg {
    HWND wnd;
    LRESULT r34, r7;
    TacBGInfo info;
    static DWORD WINAPI Run(void* p) {
      auto* a = static_cast<Arg*>(p);
      a->r34 = SendMessageA(a->wnd, SM_ALPHACMD, MakeAlphaWParam(34), reinterpret_cast<LPARAM>(&a->info));
      a->r7 = SendMessageA(a->wnd, SM_ALPHACMD, MakeAlphaWParam(7), 0);
      return 0;
    }
  } arg{edit, -1, -1, {}};
  arg.info.BackColor = 0x123456;
  arg.info.Kind = btUnknown;
  HANDLE t = CreateThread(nullptr, 0, Arg::Run, &arg, 0, nullptr);
  ASSERT_TRUE(skintest::PumpUntil([&] { return WaitForSingleObject(t, 0) == WAIT_OBJECT_0; }));
  CloseHandle(t);
  EXPECT_EQ(arg.r7, 1);
  EXPECT_EQ(arg.r34, 0);
  EXPECT_EQ(arg.info.BackColor, TColor(0x123456));
  EXPECT_EQ(arg.info.Kind, btUnknown);
  // The same from this thread is answered.
  TacBGInfo mine;
  mine.BackColor = 0x123456;
  Cmd(34, reinterpret_cast<LPARAM>(&mine));
  EXPECT_NE(mine.Kind, btUnknown);
  System::Free(w);
}

// Three wrappers on one window come off in every order: each removal keeps
// every message going to the window's own procedure exactly once, the
// wrappers still on see each message, a wrapper is Detached only when its
// procedure really came off, and the window ends with the procedure it had.
TEST_F(WrapperTest, ThreeWrappersComeOffInAnyOrder) {
  const LONG_PTR original = GetWindowLongPtrA(edit, GWLP_WNDPROC);
  InEveryOrder([&](const std::array<int, 3>& order, wintest::MsgSeq& seq, LONG_PTR below) {
    std::array<bool, 3> gone{};
    std::array<TacMainWnd*, 3> w{};
    for (int i = 0; i < 3; ++i) w[size_t(i)] = Wrap(&gone[size_t(i)]);
    EXPECT_EQ(Acsbutils::WrapperOf(edit), w[2]);
    std::array<bool, 3> off{};
    for (int k = 0; k < 3; ++k) {
      const size_t i = size_t(order[size_t(k)]);
      const bool onTop =
          std::none_of(order.begin() + k + 1, order.end(), [&](int j) { return size_t(j) > i; });
      Acsbutils::UninitializeACWnd(edit, false, false, w[i]);
      EXPECT_EQ(w[i]->Detached, onTop) << "wrapper " << i;
      off[i] = true;
      seq.Clear();
      std::array<int, 3> before{};
      for (size_t j = 0; j < 3; ++j) before[j] = static_cast<TTestWrapper*>(w[j])->seen;
      SendMessageA(edit, WM_USER + 1, 0, 0);
      EXPECT_EQ(seq.Got().size(), 1u);
      for (size_t j = 0; j < 3; ++j)
        EXPECT_EQ(static_cast<TTestWrapper*>(w[j])->seen - before[j], off[j] ? 0 : 1) << "wrapper " << j;
    }
    EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_WNDPROC), below);
    for (size_t i = 0; i < 3; ++i) {
      System::Free(w[i]);
      EXPECT_TRUE(gone[i]);
    }
    SendMessageA(edit, WM_USER + 1, 0, 0);
  });
  EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_WNDPROC), original);
}

// Freeing wrappers (not detaching first) in every order behaves alike.
TEST_F(WrapperTest, ThreeWrappersFreedInAnyOrder) {
  InEveryOrder([&](const std::array<int, 3>& order, wintest::MsgSeq& seq, LONG_PTR below) {
    std::array<TacMainWnd*, 3> w{};
    for (size_t i = 0; i < 3; ++i) w[i] = Wrap();
    for (int k = 0; k < 3; ++k) {
      System::Free(w[size_t(order[size_t(k)])]);
      seq.Clear();
      SendMessageA(edit, WM_USER + 1, 0, 0);
      EXPECT_EQ(seq.Got().size(), 1u);
    }
    EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_WNDPROC), below);
    EXPECT_EQ(GetPropA(edit, acWrapperProp), nullptr);
  });
}

// A foreign subclasser above the wrapper: the wrapper is freed, messages
// still go through the foreign procedure to the edit's own.
TEST_F(WrapperTest, ForeignSubclasserAboveAFreedWrapper) {
  bool gone = false;
  TacMainWnd* w = Wrap(&gone);
  g_foreignCalls = 0;
  g_foreignPrev = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));
  Acsbutils::UninitializeACWnd(edit, true, false, w);
  EXPECT_EQ(w, nullptr);
  EXPECT_TRUE(gone);
  EXPECT_EQ(GetPropA(edit, acWrapperProp), nullptr);
  SetWindowTextA(edit, "after");
  char buf[32] = {};
  GetWindowTextA(edit, buf, sizeof buf);
  EXPECT_STREQ(buf, "after");
  EXPECT_GT(g_foreignCalls, 0);
  EXPECT_EQ(SendMessageA(edit, SM_ALPHACMD, MakeAlphaWParam(7), 0), 0);  // nobody skinned answers
  DestroyWindow(edit);
  edit = nullptr;
}

// A wrapper freed inside its own procedure lives until that returns.
TEST_F(WrapperTest, FreedInsideItsOwnProcedure) {
  bool gone = false;
  bool stillHere = false;
  TTestWrapper* w = Wrap(&gone);
  w->stillHere = &stillHere;
  SendMessageA(edit, WM_USER + 7, 0, 0);
  EXPECT_TRUE(stillHere);
  EXPECT_TRUE(gone);
  // The window works on without it.
  SetWindowTextA(edit, "still");
  EXPECT_EQ(Acsbutils::WrapperOf(edit), nullptr);
}

// The window's destruction detaches the wrapper after the window's own
// handling; the wrapper stays until its owner frees it.
TEST_F(WrapperTest, WindowDestroyedWhileWrapped) {
  bool gone = false;
  TacMainWnd* w = Wrap(&gone);
  DestroyWindow(edit);
  edit = nullptr;
  EXPECT_FALSE(gone);
  EXPECT_TRUE(w->Detached);
  Acsbutils::UninitializeACWnd(nullptr, false, false, w);  // a second detach does nothing
  EXPECT_NE(w, nullptr);
  TacMainWnd* none = nullptr;
  Acsbutils::UninitializeACWnd(nullptr, true, false, none);
  Acsbutils::UninitializeACWnd(nullptr, true, false, w);
  EXPECT_EQ(w, nullptr);
  EXPECT_TRUE(gone);
}

// WM_DESTROY reaching a wrapper that has no procedure below it any more is
// handled by the system's default, not sent to the window again.
TEST_F(WrapperTest, DestroyWithoutSavedProcedureIsNotSentAgain) {
  TTestWrapper* w = Wrap();
  TacMainWnd* base = w;
  Acsbutils::UninitializeACWnd(edit, false, false, base);
  ASSERT_FALSE(w->HasSavedProc());
  wintest::MsgSeq seq;
  seq.WatchWindow(edit, "edit");
  seq.OnlyMessages({WM_DESTROY, WM_NCDESTROY});
  TMessage m{WM_DESTROY, 0, 0, 0};
  w->acWndProc(m);
  EXPECT_TRUE(seq.Got().empty()) << seq.Dump();
  System::Free(w);
}

// Skin command 23 paints the cache of a plain wrapped window: the section's
// colour (EDIT is white) over the window's whole size; the cache is fresh.
TEST_F(WrapperTest, PrepareCachePaintsTheSection) {
  TTestWrapper* w = Wrap();
  Cmd(1, reinterpret_cast<LPARAM>(manager));  // reads the section's indexes
  ASSERT_GE(w->SkinData->SectionIndex, 0);
  w->SkinData->BackgroundStale = true;
  Cmd(23);
  EXPECT_FALSE(w->SkinData->BackgroundStale);
  RECT r{};
  GetWindowRect(edit, &r);
  TBitmap* bmp = w->SkinData->CacheBitmap;
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->Width(), r.right - r.left);
  EXPECT_EQ(bmp->Height(), r.bottom - r.top);
  EXPECT_EQ(GetPixel(bmp->Canvas()->Handle(), bmp->Width() / 2, bmp->Height() / 2) & 0xFFFFFF, 0xFFFFFFu);
  System::Free(w);
}

// A disabled edit of ours: its text is written into the cache (the edit
// does not paint it itself), and the whole is blended as disabled.
TEST_F(WrapperTest, DisabledEditTextGoesIntoTheCache) {
  auto* ed = new TEdit(form);
  ed->SetParent(form);
  ed->SetBounds(10, 100, 120, 24);
  ed->SetText("WWWWWWWW");
  auto* data = new TsCommonData(ed, true);
  data->SetSkinManager(manager);
  data->SetSkinSection("EDIT");
  data->UpdateIndexes();
  auto* w = System::Create<TacMainWnd>(ed->Handle(), data, manager, "EDIT", false);
  auto darkPixels = [&] {
    data->BackgroundStale = true;
    SendMessageA(ed->Handle(), SM_ALPHACMD, MakeAlphaWParam(23), 0);
    TBitmap* bmp = data->CacheBitmap;
    int dark = 0;
    for (int y = 6; y < bmp->Height() - 6; ++y)
      for (int x = 6; x < bmp->Width() - 6; ++x) {
        const COLORREF c = GetPixel(bmp->Canvas()->Handle(), x, y);
        dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 160;
      }
    return dark;
  };
  EXPECT_EQ(darkPixels(), 0);  // enabled: the edit paints its own text
  ed->SetEnabled(false);
  EXPECT_GT(darkPixels(), 10);
  System::Free(w);
  System::Free(data);
}

// A window of another thread cannot be taken over: making the wrapper
// fails and leaves no property naming the freed wrapper behind.
TEST_F(WrapperTest, FailedAttachLeavesNoProperty) {
  struct Arg {
    HWND wnd = nullptr;
    HANDLE made = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    static DWORD WINAPI Run(void* p) {
      auto* a = static_cast<Arg*>(p);
      a->wnd = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      SetEvent(a->made);
      while (MsgWaitForMultipleObjects(1, &a->done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      }
      DestroyWindow(a->wnd);
      return 0;
    }
  } arg;
  HANDLE t = CreateThread(nullptr, 0, Arg::Run, &arg, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(arg.made, 10000), WAIT_OBJECT_0);
  ASSERT_NE(arg.wnd, nullptr);
  EXPECT_THROW(System::Create<TTestWrapper>(arg.wnd, nullptr, manager, "EDIT", false), EInvalidOperation);
  EXPECT_EQ(GetPropA(arg.wnd, acWrapperProp), nullptr);
  SetEvent(arg.done);
  ASSERT_TRUE(skintest::PumpUntil([&] { return WaitForSingleObject(t, 0) == WAIT_OBJECT_0; }));
  CloseHandle(t);
  CloseHandle(arg.made);
  CloseHandle(arg.done);
}

// A raw window (no control of its own) whose section's border has key-coloured
// corners: the corners of its cache take the parent's background, the rest of
// the border stays. variants/FORMS: FORM's border is 20 x 20 per state, its
// corner pixel (cx, cy) is key when cx + cy <= 2; state 0 is (150, 30, 30).
TEST(WrapperCorners, RawWindowCornersTakeTheParentsBackground) {
  auto* manager = new TsSkinManager(Forms::Application);
  manager->AfterConstruction();
  manager->SetSkinDirectory(skintest::SkinsPath("variants"));
  manager->SetSkinName("FORMS");
  ASSERT_TRUE(manager->Active());
  manager->UnInstallHook();
  auto* form = Forms::Create<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  form->Show();
  HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 20, 30, 80, 50, form->Handle(),
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(child, nullptr);
  auto* w = System::Create<TacMainWnd>(child, nullptr, manager, "FORM", false);
  SendMessageA(child, SM_ALPHACMD, MakeAlphaWParam(1), reinterpret_cast<LPARAM>(manager));
  ASSERT_GE(w->SkinData->BorderMaskIndex, 0);
  w->SkinData->BackgroundStale = true;
  SendMessageA(child, SM_ALPHACMD, MakeAlphaWParam(23), 0);
  TBitmap* bmp = w->SkinData->CacheBitmap;
  ASSERT_NE(bmp, nullptr);
  ASSERT_EQ(bmp->Width(), 80);
  Acsbutils::InitCtrlData(child, w->ParentHandle, w->WindowScreenRect, w->ParentScreenRect, w->WindowExtent,
                          w->PosInParent);
  ASSERT_EQ(w->WindowExtent.cx, 80);

  // Corners painted over (as a stale parent background would leave them),
  // then filled again from the parent.
  HDC dc = bmp->Canvas()->Handle();
  const int W = 80, H = 50;
  for (int y : {0, 1, 2, H - 3, H - 2, H - 1})
    for (int x : {0, 1, 2, W - 3, W - 2, W - 1}) SetPixel(dc, x, y, RGB(1, 2, 3));
  GdiFlush();
  Acsbutils::UpdateWndCorners(w->SkinData, 0, w);
  // The form has no skinned background of its own: the fill is the skin's
  // global colour.
  const COLORREF fill = COLORREF(Graphics::ColorToRGB(manager->GetGlobalColor())) & 0xFFFFFF;
  for (const POINT p : {POINT{0, 0}, POINT{2, 0}, POINT{1, 1}, POINT{W - 1, 0}, POINT{0, H - 1},
                        POINT{W - 1, H - 1}, POINT{W - 3, H - 1}})
    EXPECT_EQ(GetPixel(dc, p.x, p.y) & 0xFFFFFF, fill) << p.x << "," << p.y;
  for (const POINT p : {POINT{3, 0}, POINT{W - 4, 0}, POINT{0, H - 4}})
    EXPECT_EQ(GetPixel(dc, p.x, p.y) & 0xFFFFFF, RGB(150, 30, 30)) << p.x << "," << p.y;
  // An opaque pixel of the corner keeps what was there.
  EXPECT_EQ(GetPixel(dc, W - 3, H - 2) & 0xFFFFFF, RGB(1, 2, 3));
  System::Free(w);
  DestroyWindow(child);
  System::Free(form);
  System::Free(manager);
}

// ---------------------------------------------------------------------------
// Skin commands carrying an address, sent by another thread or process to
// every kind of wrapper: refused before any handler of the wrapper, whether
// the address is bogus or points at live memory of this process; nothing is
// read, written or changed, nothing reaches the window below.
namespace {

// The sub-commands whose lParam is an address.
constexpr uint16_t kAddressCommands[] = {1, 2, 3, 15, 24, 25, 26, 34, 38};
// Reading or writing here faults (34 would write at 0x1240).
constexpr LPARAM kBogus = 0x1234;

// Sends every address command with each lParam to Wnd and waits for each;
// the count of commands not answered 0 (a timeout counts 100).
int SendAddressCommands(HWND Wnd, const std::vector<LPARAM>& LParams) {
  int wrong = 0;
  for (uint16_t code : kAddressCommands)
    for (LPARAM lp : LParams) {
      DWORD_PTR r = 0;
      if (!SendMessageTimeoutA(Wnd, Smessages::acAlphaCmdMessage, MakeAlphaWParam(code), lp, SMTO_NORMAL,
                               20000, &r))
        wrong += 100;
      else if (r != 0)
        ++wrong;
    }
  return wrong;
}

int FromAnotherThread(HWND Wnd, const std::vector<LPARAM>& LParams) {
  struct Job {
    HWND Wnd;
    const std::vector<LPARAM>* LParams;
    int Wrong = -1;
    static DWORD WINAPI Run(void* p) {
      auto* j = static_cast<Job*>(p);
      j->Wrong = SendAddressCommands(j->Wnd, *j->LParams);
      return 0;
    }
  } job{Wnd, &LParams};
  HANDLE t = CreateThread(nullptr, 0, Job::Run, &job, 0, nullptr);
  if (!t) return -1;
  EXPECT_TRUE(skintest::PumpUntil([&] { return WaitForSingleObject(t, 0) == WAIT_OBJECT_0; }, 120000));
  CloseHandle(t);
  return job.Wrong;
}

// This test program started again as the sender (see the suite's main).
int FromAnotherProcess(HWND Wnd, const std::vector<LPARAM>& LParams) {
  std::string args = "--send-skin-commands " + std::to_string(reinterpret_cast<uintptr_t>(Wnd));
  for (LPARAM lp : LParams) args += " " + std::to_string(static_cast<uintptr_t>(lp));
  return wintest::RunSelf(args);
}

// What a refused command could have changed on a wrapper.
struct WrapperState {
  Integer SectionIndex;
  std::string Section;
  HDC PrintTarget;
  uint16_t StateBits;
  bool Detached;
  bool OnWindow;
  LRESULT SkinnedAnswer;
  friend bool operator==(const WrapperState&, const WrapperState&) = default;
};

WrapperState StateOf(TacMainWnd* w, HWND h) {
  TsCommonData* d = w->SkinData;
  return {d->SectionIndex,
          d->SkinSection(),
          d->PrintTargetDC,
          d->StateBits,
          w->Detached,
          Acsbutils::WrapperOf(h) == w,
          SendMessageA(h, SM_ALPHACMD, MakeAlphaWParam(Smessages::accQuerySkinned), 0)};
}

class OriginTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    if (HasFatalFailure()) return;
    form->SetBounds(0, 0, 400, 300);
    form->Show();
  }
  void TearDown() override {
    for (auto& c : cleanup_) c();
    cleanup_.clear();
    ActestFormTest::TearDown();
  }
  HWND Child(const char* cls, DWORD style, HWND parent = nullptr) {
    HWND h = CreateWindowExA(0, cls, "x", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, 100,
                             parent ? parent : form->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    Later([h] { DestroyWindow(h); });
    return h;
  }
  HWND Popup(const char* cls, DWORD style) {
    HWND h = CreateWindowExA(0, cls, "x", WS_POPUP | style, 500, 10, 150, 100, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    Later([h] { DestroyWindow(h); });
    return h;
  }
  template <class C>
  C* Placed(C* c) {
    c->SetParent(form);
    c->SetBounds(10, 10, 150, 100);
    return c;
  }
  // Skin data of a control of ours.
  TsCommonData* DataOf(TControl* c, const char* section) {
    auto* d = new TsCommonData(c, true);
    d->SetSkinManager(manager);
    d->SetSkinSection(section);
    d->UpdateIndexes();
    Later([d] { System::Free(d); });
    return d;
  }
  void Later(std::function<void()> f) { cleanup_.insert(cleanup_.begin(), std::move(f)); }

  struct Kind {
    const char* Name;
    std::function<std::pair<TacMainWnd*, HWND>(OriginTest&)> Make;
  };
  // The recorder goes below the wrapper: on the control's WindowProc when
  // the wrapper takes that, else on the window.
  template <class W>
  std::pair<TacMainWnd*, HWND> On(HWND h, TsCommonData* d, const char* section) {
    if (!h) return {nullptr, nullptr};
    if (d && d->HostControl)
      seq->WatchControl(d->HostControl, "below");
    else
      seq->WatchWindow(h, "below");
    return {System::Create<W>(h, d, manager, section, false), h};
  }
  // A kind on a plain child window (or a popup) of the class and style.
  template <class W>
  static Kind OnChild(const char* name, const char* cls, DWORD style, const char* section = "") {
    return {name, [=](OriginTest& t) { return t.template On<W>(t.Child(cls, style), nullptr, section); }};
  }
  template <class W>
  static Kind OnPopup(const char* name, const char* cls, DWORD style, const char* section) {
    return {name, [=](OriginTest& t) { return t.template On<W>(t.Popup(cls, style), nullptr, section); }};
  }
  wintest::MsgSeq* seq = nullptr;
  std::vector<Kind> Kinds() {
    return {
        OnChild<TacMainWnd>("base", "EDIT", 0, "EDIT"),
        OnChild<TacScrollWnd>("scroll", "EDIT", ES_MULTILINE | WS_VSCROLL, "EDIT"),
        OnChild<TacEditWnd>("edit", "EDIT", 0),
        OnChild<TacBtnWnd>("button", "BUTTON", BS_PUSHBUTTON),
        OnChild<TacCheckBoxWnd>("check box", "BUTTON", BS_AUTOCHECKBOX),
        OnChild<TacGroupBoxWnd>("group box", "BUTTON", BS_GROUPBOX),
        OnChild<TacComboBoxWnd>("combo box", "COMBOBOX", CBS_DROPDOWNLIST),
        OnChild<TacComboListWnd>("combo list", "LISTBOX", WS_VSCROLL),
        OnChild<TacListViewWnd>("list view", WC_LISTVIEWA, LVS_REPORT),
        OnChild<TacTabControlWnd>("tab control", WC_TABCONTROLA, 0),
        OnChild<TacPageControlWnd>("page control", WC_TABCONTROLA, 0),
        {"page",
         [](OriginTest& t) {
           HWND tab = t.Child(WC_TABCONTROLA, 0);
           return t.template On<TacPageWnd>(t.Child("STATIC", 0, tab), nullptr, "");
         }},
        OnChild<TacSpinWnd>("up-down", UPDOWN_CLASSA, 0),
        {"panel",
         [](OriginTest& t) {
           TPanel* p = t.Placed(new TPanel(t.form));
           return t.template On<TacPanelWnd>(p->Handle(), t.DataOf(p, "PANEL"), "");
         }},
        OnChild<TacDlgPanelWnd>("dialog panel", "STATIC", 0, "CHECKBOX"),
        OnChild<TacTransPanelWnd>("dialog in a dialog", "STATIC", 0),
        {"scroll box",
         [](OriginTest& t) {
           TScrollBox* b = t.Placed(new TScrollBox(t.form));
           return t.template On<TacScrollBoxWnd>(b->Handle(), t.DataOf(b, "PANEL_LOW"), "PANEL_LOW");
         }},
        OnPopup<TacMnuWnd>("popup menu", "STATIC", 0, "MAINMENU"),
        OnPopup<TacDialogWnd>("dialog frame", "#32770", WS_CAPTION | WS_SYSMENU, "DIALOG"),
    };
  }

  std::vector<std::function<void()>> cleanup_;
};

}  // namespace

// The sender process of the test below (the suite's main runs it for
// --send-skin-commands HWND LPARAM...).
namespace Hookstest {
int SendSkinCommands(int argc, char** argv) {
  if (argc < 3) return 255;
  HWND wnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(argv[2])));
  std::vector<LPARAM> lps;
  for (int i = 3; i < argc; ++i) lps.push_back(static_cast<LPARAM>(std::stoull(argv[i])));
  return SendAddressCommands(wnd, lps);
}
}  // namespace Hookstest

TEST_F(OriginTest, AddressCommandsFromAnotherThreadOrProcessAreRefusedByEveryWrapper) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.Name);
    // A recorder below the wrapper: a refused command goes no further.
    wintest::MsgSeq below;
    below.OnlyMessages({SM_ALPHACMD});
    seq = &below;
    auto [w, h] = k.Make(*this);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(w, nullptr);
    Later([w] { System::Free(w); });
    skintest::Pump();
    below.Clear();
    // Live memory of this process handed over as a record: it stays as it is.
    const std::vector<unsigned char> filled(512, 0xAB);
    std::vector<unsigned char> record = filled;
    const WrapperState before = StateOf(w, h);
    // A live wrapper that serves its own thread: only the origin refuses.
    EXPECT_EQ(before.SkinnedAnswer, 1);
    const std::vector<LPARAM> lps{kBogus, reinterpret_cast<LPARAM>(record.data()),
                                  reinterpret_cast<LPARAM>(manager)};
    EXPECT_EQ(FromAnotherThread(h, lps), 0);
    EXPECT_EQ(FromAnotherProcess(h, lps), 0);
    skintest::Pump();
    EXPECT_EQ(record, filled);
    EXPECT_EQ(StateOf(w, h), before);
    for (const auto& m : below.Got())
      if (Smessages::AlphaCode(m.wParam) != Smessages::accQuerySkinned)
        ADD_FAILURE() << "reached the window: code " << Smessages::AlphaCode(m.wParam) << " lParam "
                      << m.lParam;
    // The wrapper goes before its recorder.
    System::Free(w);
    cleanup_.erase(cleanup_.begin());
  }
}

// A wrapper on a control's WindowProc detaches twice (its detach, then its
// destructor): a recorder that hooked the control in between, with another
// below the wrapper or without, keeps every message.
TEST_F(OriginTest, ASecondDetachLeavesALaterHookOnTheControl) {
  for (bool withBelow : {false, true}) {
    SCOPED_TRACE(withBelow ? "a hook below" : "alone");
    TPanel* p = Placed(new TPanel(form));
    TsCommonData* d = DataOf(p, "PANEL");
    wintest::MsgSeq zSeq, ySeq;
    for (wintest::MsgSeq* s : {&zSeq, &ySeq}) s->OnlyMessages({WM_USER + 3});
    if (withBelow) zSeq.WatchControl(p, "z");
    TacMainWnd* x = System::Create<TacPanelWnd>(p->Handle(), d, manager, "", false);
    ASSERT_TRUE(x->WindowProcHooked);
    TacMainWnd* ref = x;
    Acsbutils::UninitializeACWnd(p->Handle(), false, false, ref);
    ySeq.WatchControl(p, "y");
    System::Free(x);
    p->Perform(WM_USER + 3, 0, 0);
    EXPECT_EQ(ySeq.Got().size(), 1u) << ySeq.Dump();
    EXPECT_EQ(zSeq.Got().size(), withBelow ? 1u : 0u) << zSeq.Dump();
  }
}
