// The skinned dialog frame on a real dialog under Wine: what the frame
// paints (read back from the screen against the test skin's documented
// colours), its window region, the title buttons' mouse handling, what
// reaches the dialog's own procedure, and that nothing leaks over many
// dialogs.
#include "skin/hooks/acDialogWndWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/win/Forms.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sTitleFadeWin.h"
#include "skin/graphics/SbordersWin.h"
#include "skin/graphics/acRasterWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

using Smessages::MakeAlphaWParam;
using Smessages::SM_ALPHACMD;
using wintest::MsgEntry;

namespace {

// Colours of variants/DIALOGS (0x00RRGGBB), from the generator's notes.
constexpr unsigned kTitleActive = 0x4080C0, kTitleInactive = 0x204080;
constexpr unsigned kBorderActive = 0x28AA5A, kBorderInactive = 0xAA285A;
constexpr unsigned kClientActive = 0x50A070;
// SICONCLOSE's three states (14 x 12).
constexpr unsigned kCloseNormal = 0xC86400, kCloseHot = 0xFAA03C, kClosePressed = 0x783C00;
constexpr int kW = 300, kH = 200;

int g_getDlgCode = 0;
// The extended style the dialog's own procedure saw with WM_SHOWWINDOW (-1:
// none came).
LONG_PTR g_exStyleAtShow = -1;

INT_PTR CALLBACK DlgProc(HWND w, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_SHOWWINDOW:
      g_exStyleAtShow = GetWindowLongPtrA(w, GWL_EXSTYLE);
      return FALSE;
    case WM_GETDLGCODE:
      ++g_getDlgCode;
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDCANCEL) {
        DestroyWindow(w);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// A modeless dialog from a template in memory: no controls, no font.
HWND MakeDialog(DWORD style, DWORD exStyle, const wchar_t* title) {
  std::vector<WORD> t(64, 0);
  auto* dt = reinterpret_cast<DLGTEMPLATE*>(t.data());
  dt->style = style;
  dt->dwExtendedStyle = exStyle;
  dt->cdit = 0;
  dt->cx = 100;
  dt->cy = 60;
  size_t i = sizeof(DLGTEMPLATE) / sizeof(WORD);
  t[i++] = 0;  // no menu
  t[i++] = 0;  // the dialog class
  for (const wchar_t* c = title; *c; ++c) t[i++] = static_cast<WORD>(*c);
  t[i++] = 0;
  HWND d = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), dt, nullptr, DlgProc, 0);
  if (d) SetWindowPos(d, HWND_TOP, 40, 40, kW, kH, SWP_NOACTIVATE);
  return d;
}

unsigned WindowPixel(HWND w, int x, int y) {
  HDC wdc = GetWindowDC(w);
  wintest::DibPixels dib(1, 1, wdc);
  BitBlt(dib.DC(), 0, 0, 1, 1, wdc, x, y, SRCCOPY);
  ReleaseDC(w, wdc);
  return dib.At(0, 0);
}

LPARAM ScreenPoint(HWND w, int x, int y) {
  RECT r;
  GetWindowRect(w, &r);
  return MAKELPARAM(r.left + x, r.top + y);
}

// A plain subclasser in front of the frame that keeps the region to itself.
WNDPROC g_claimPrev = nullptr;
LRESULT CALLBACK ClaimingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == 0xBC4D && wp == 0x41A2) return 0x41A2;
  return CallWindowProcA(g_claimPrev, w, m, wp, lp);
}

constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

class DialogFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = new TsSkinManager(Forms::Application);
    manager->AfterConstruction();
    manager->SetSkinDirectory(skintest::SkinsPath("variants"));
    manager->SetSkinName("DIALOGS");
    ASSERT_TRUE(manager->Active());
    // The frame is put on by hand here; the hook test puts the hook back.
    manager->UnInstallHook();
    b = GetSystemMetrics(SM_CXDLGFRAME);
    cap = GetSystemMetrics(SM_CYCAPTION);
  }
  void TearDown() override {
    Close();
    System::Free(manager);
    skintest::Pump();
  }
  // The dialog with its frame, shown and active.
  void Open(DWORD style = kModal, DWORD exStyle = 0, bool watch = false) {
    dlg = MakeDialog(style, exStyle, L"T");
    ASSERT_NE(dlg, nullptr);
    if (watch) seq.WatchWindow(dlg, "dlg");
    frame = System::Create<TacDialogWnd>(dlg, nullptr, manager, std::string("DIALOG"), false);
    frame->InitParams();
    ShowWindow(dlg, SW_SHOW);
    SetActiveWindow(dlg);
    RedrawWindow(dlg, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    skintest::Pump();
  }
  void Close() {
    if (dlg && IsWindow(dlg)) DestroyWindow(dlg);
    dlg = nullptr;
    System::Free(frame);
    frame = nullptr;
  }
  // The small close button's middle: right edge W - BIRIGHT 2 - border,
  // 14 x 12, centred in the title band.
  POINT CloseMiddle() const {
    const int right = kW - 2 - b, top = (b + cap - 12) / 2;
    return {right - 7, top + 6};
  }
  TsSkinManager* manager = nullptr;
  HWND dlg = nullptr;
  TacDialogWnd* frame = nullptr;
  wintest::MsgSeq seq;
  int b = 3, cap = 19;
};

}  // namespace

TEST_F(DialogFrameTest, PaintsTitleBordersClientAndCloseFromTheSkin) {
  Open();
  ASSERT_TRUE(frame->FormIsActive);
  const int titleY = (b + cap) / 2;
  EXPECT_EQ(WindowPixel(dlg, kW / 2, titleY), kTitleActive);
  EXPECT_EQ(WindowPixel(dlg, kW / 2, 1), kTitleActive);  // the title covers the top border
  EXPECT_EQ(WindowPixel(dlg, 1, kH / 2), kBorderActive);
  EXPECT_EQ(WindowPixel(dlg, kW - 2, kH / 2), kBorderActive);
  EXPECT_EQ(WindowPixel(dlg, kW / 2, kH - 2), kBorderActive);
  EXPECT_EQ(WindowPixel(dlg, kW / 2, kH / 2 + 10), kClientActive);
  const POINT c = CloseMiddle();
  EXPECT_EQ(WindowPixel(dlg, c.x, c.y), kCloseNormal);
  // Only the small close: nothing of a maximize box left of it.
  EXPECT_EQ(WindowPixel(dlg, c.x - 14, c.y), kTitleActive);

  // Inactive: the inactive state of title and border.
  SendMessageA(dlg, WM_NCACTIVATE, FALSE, 0);
  RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  skintest::Pump();
  EXPECT_FALSE(frame->FormIsActive);
  EXPECT_EQ(WindowPixel(dlg, kW / 2, titleY), kTitleInactive);
  EXPECT_EQ(WindowPixel(dlg, 1, kH / 2), kBorderInactive);
}

TEST_F(DialogFrameTest, RegionCutFromTheBorderCorners) {
  Open();
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(dlg, rgn), ERROR);
  // Key pixels: the corner and its two neighbours along the edges.
  struct P {
    int x, y;
    bool in;
  };
  const P points[] = {
      {0, 0, false},         {1, 0, false},           {0, 1, false},           {2, 0, true},
      {1, 1, true},          {kW - 1, 0, false},      {kW - 2, 0, false},      {kW - 3, 0, true},
      {0, kH - 1, false},    {kW - 1, kH - 1, false}, {kW - 1, kH - 2, false}, {kW - 2, kH - 2, true},
      {kW / 2, kH / 2, true}};
  for (const P& p : points) EXPECT_EQ(PtInRegion(rgn, p.x, p.y) != FALSE, p.in) << p.x << "," << p.y;
  DeleteObject(rgn);
}

TEST_F(DialogFrameTest, DialogThatClaimsItsRegionKeepsIt) {
  // A procedure in front of the frame that answers the claim.
  dlg = MakeDialog(kModal, 0, L"T");
  ASSERT_NE(dlg, nullptr);
  frame = System::Create<TacDialogWnd>(dlg, nullptr, manager, std::string("DIALOG"), false);
  frame->InitParams();
  g_claimPrev = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(dlg, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClaimingProc)));
  ShowWindow(dlg, SW_SHOW);
  RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  skintest::Pump();
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(dlg, rgn), ERROR);
  DeleteObject(rgn);
  SetWindowLongPtrA(dlg, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_claimPrev));
}

TEST_F(DialogFrameTest, CloseButtonHotPressedAndReleased) {
  // Without glowing the title buttons do not fade: the frame repaints the
  // button itself.
  manager->Effects->AllowGlowing = false;
  Open();
  const POINT c = CloseMiddle();
  const LPARAM at = ScreenPoint(dlg, c.x, c.y);
  EXPECT_EQ(SendMessageA(dlg, WM_NCHITTEST, 0, at), HTCLOSE);
  skintest::Pump();
  EXPECT_EQ(WindowPixel(dlg, c.x, c.y), kCloseHot);
  EXPECT_EQ(SendMessageA(dlg, WM_NCHITTEST, 0, ScreenPoint(dlg, kW / 2, (b + cap) / 2)), HTCAPTION);
  EXPECT_EQ(WindowPixel(dlg, c.x, c.y), kCloseNormal);

  // Pressed; released over the caption: nothing happens.
  SendMessageA(dlg, WM_NCLBUTTONDOWN, HTCLOSE, at);
  EXPECT_EQ(WindowPixel(dlg, c.x, c.y), kClosePressed);
  SendMessageA(dlg, WM_NCLBUTTONUP, HTCAPTION, ScreenPoint(dlg, kW / 2, 5));
  skintest::Pump();
  ASSERT_TRUE(IsWindow(dlg));
  EXPECT_EQ(WindowPixel(dlg, c.x, c.y), kCloseNormal);
  EXPECT_FALSE(Acdials::DlgTitleBtnDown);

  // A release over close without a press there: nothing either.
  SendMessageA(dlg, WM_NCLBUTTONUP, HTCLOSE, at);
  ASSERT_TRUE(IsWindow(dlg));

  // Pressed and released over close: the dialog closes.
  SendMessageA(dlg, WM_NCLBUTTONDOWN, HTCLOSE, at);
  SendMessageA(dlg, WM_NCLBUTTONUP, HTCLOSE, at);
  skintest::Pump();
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_TRUE(frame->Detached);
}

TEST_F(DialogFrameTest, HitTestOfTheTitleThroughTheWindow) {
  Open(kModal, WS_EX_CONTEXTHELP);
  // Help sits left of close (small close, then BICONHELP 17 x 18, unspaced).
  const int right = kW - 2 - b;
  const int helpMid = right - 14 - 17 / 2;
  EXPECT_EQ(SendMessageA(dlg, WM_NCHITTEST, 0, ScreenPoint(dlg, helpMid, (b + cap) / 2)), HTHELP);
  EXPECT_EQ(SendMessageA(dlg, WM_NCHITTEST, 0, ScreenPoint(dlg, b + 3 + 8, (b + cap) / 2)), HTSYSMENU);
  EXPECT_EQ(SendMessageA(dlg, WM_NCHITTEST, 0, ScreenPoint(dlg, kW / 2, kH / 2)), HTCLIENT);
  // The system menu is off the window while the frame draws its own.
  EXPECT_EQ(GetWindowLongPtrA(dlg, GWL_STYLE) & WS_SYSMENU, 0);
}

// What reaches the dialog's own procedure: the title click's command, never
// WM_GETDLGCODE.
TEST_F(DialogFrameTest, MessagesReachingTheDialog) {
  Open(kModal, 0, true);
  seq.OnlyMessages({WM_GETDLGCODE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_SYSCOMMAND, WM_CLOSE, WM_COMMAND});
  seq.Clear();
  const int before = g_getDlgCode;
  SendMessageA(dlg, WM_GETDLGCODE, 0, 0);
  EXPECT_EQ(g_getDlgCode, before);

  const POINT c = CloseMiddle();
  const LPARAM at = ScreenPoint(dlg, c.x, c.y);
  SendMessageA(dlg, WM_NCLBUTTONDOWN, HTCLOSE, at);
  SendMessageA(dlg, WM_NCLBUTTONUP, HTCLOSE, at);
  skintest::Pump();
  // The button messages stay with the frame; the command goes the system's
  // way (the dialog posts itself IDCANCEL on WM_CLOSE).
  static const MsgEntry expected[] = {{WM_SYSCOMMAND, wintest::sent | wintest::wparam, SC_CLOSE, 0, "dlg"},
                                      {WM_CLOSE, wintest::sent | wintest::defwinproc, 0, 0, "dlg"},
                                      {WM_COMMAND, wintest::posted | wintest::id, 0, 0, "dlg", IDCANCEL},
                                      {0, 0}};
  EXPECT_TRUE(seq.Matches(expected, "close click"));
}

TEST_F(DialogFrameTest, OneDialogBrushPerColourFreedOnSkinChangeAndDestroy) {
  Open();
  auto brush = [&] { return reinterpret_cast<HBRUSH>(SendMessageA(dlg, WM_CTLCOLORDLG, 0, 0)); };
  HBRUSH first = brush();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(brush(), first);
  LOGBRUSH lb{};
  ASSERT_EQ(GetObjectA(first, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(0xE0, 0xE0, 0xE0));  // GLOBALINFO's COLOR
  SendMessageA(dlg, SM_ALPHACMD, MakeAlphaWParam(Smessages::accSkinLoaded),
               reinterpret_cast<LPARAM>(manager));
  EXPECT_EQ(GetObjectType(first), 0u);
  HBRUSH second = brush();
  ASSERT_NE(second, nullptr);
  DestroyWindow(dlg);
  EXPECT_EQ(GetObjectType(second), 0u);
}

TEST_F(DialogFrameTest, DetachGivesTheSystemMenuBackAndTakesTheRegion) {
  Open();
  System::Free(frame);
  frame = nullptr;
  EXPECT_NE(GetWindowLongPtrA(dlg, GWL_STYLE) & WS_SYSMENU, 0);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(dlg, rgn), ERROR);
  DeleteObject(rgn);
  // Still a working dialog.
  SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(dlg));
}

TEST_F(DialogFrameTest, StableOverRepeatedDialogs) {
  wintest::ExpectStableOverCycles(
      [&] {
        Open();
        SendMessageA(dlg, WM_NCHITTEST, 0, ScreenPoint(dlg, CloseMiddle().x, CloseMiddle().y));
        SendMessageA(dlg, WM_CTLCOLORDLG, 0, 0);
        SendMessageA(dlg, WM_NCACTIVATE, FALSE, 0);
        Close();
      },
      100);
}

namespace {

// What a timer saw of a message box before it closed it.
struct BoxSeen {
  bool found = false;
  bool skinnedFrame = false;
  bool sysMenuOff = false;
  unsigned title = 0;
  unsigned border = 0;
} g_box;

void CALLBACK LookAtBox(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = FindWindowA("#32770", "frame box");
  if (!box || !IsWindowVisible(box)) return;
  KillTimer(nullptr, id);
  g_box.found = true;
  g_box.skinnedFrame = dynamic_cast<TacDialogWnd*>(Acsbutils::WrapperOf(box)) != nullptr;
  g_box.sysMenuOff = (GetWindowLongPtrA(box, GWL_STYLE) & WS_SYSMENU) == 0;
  SetActiveWindow(box);
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  RECT r;
  GetWindowRect(box, &r);
  const int b = GetSystemMetrics(SM_CXDLGFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
  // Between the caption text and the close button.
  g_box.title = WindowPixel(box, r.right - r.left - 30, (b + cap) / 2);
  g_box.border = WindowPixel(box, 1, (r.bottom - r.top) / 2);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

}  // namespace

// The hook hands a message box to the dialog provider, which puts this
// frame on it: the box paints its frame from the skin.
TEST_F(DialogFrameTest, MessageBoxGetsTheSkinnedFrameThroughTheHook) {
  manager->InstallHook();
  ASSERT_TRUE(manager->HookInstalled);
  g_box = BoxSeen{};
  SetTimer(nullptr, 0, 30, LookAtBox);
  MessageBoxA(nullptr, "Some text for the box", "frame box", MB_OK);
  ASSERT_TRUE(g_box.found);
  EXPECT_TRUE(g_box.skinnedFrame);
  EXPECT_TRUE(g_box.sysMenuOff);
  EXPECT_EQ(g_box.title, kTitleActive);
  EXPECT_EQ(g_box.border, kBorderActive);
}

// A title press released over the client: WM_LBUTTONUP carries key flags,
// not a hit code; shift and the middle button (20, the close code) close
// nothing.
TEST_F(DialogFrameTest, ReleaseOverTheClientIsNoButtonRelease) {
  Open();
  const POINT c = CloseMiddle();
  SendMessageA(dlg, WM_NCLBUTTONDOWN, HTCLOSE, ScreenPoint(dlg, c.x, c.y));
  ASSERT_TRUE(Acdials::DlgTitleBtnDown);
  SendMessageA(dlg, WM_LBUTTONUP, MK_SHIFT | MK_MBUTTON, MAKELPARAM(40, 40));
  skintest::Pump();
  ASSERT_TRUE(IsWindow(dlg));
  EXPECT_FALSE(Acdials::DlgTitleBtnDown);
  EXPECT_EQ(WindowPixel(dlg, c.x, c.y), kCloseNormal);
}

namespace {

namespace D = Acdlgframe;

// Dialog styles whose title buttons differ.
struct StyleCase {
  const char* name;
  DWORD style, exStyle;
};
const StyleCase kStyles[] = {
    {"modal frame", kModal, 0},
    {"modal frame, help", kModal, WS_EX_CONTEXTHELP},
    {"sizeable, both boxes",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0},
    {"no system menu", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0},
    {"tool window", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW},
};

}  // namespace

// The button queries by their own names answer what the portable frame
// decides for the dialog as it is, and what its styles say.
TEST_F(DialogFrameTest, ButtonQueriesByNameFollowTheStyles) {
  for (const StyleCase& c : kStyles) {
    SCOPED_TRACE(c.name);
    Open(c.style, c.exStyle);
    const D::TacDlgFacts f = frame->Facts();
    const bool sys = (c.style & WS_SYSMENU) != 0;
    EXPECT_EQ(frame->VisibleClose(), sys);
    EXPECT_EQ(frame->VisibleMax(), (c.style & WS_MAXIMIZEBOX) != 0);
    EXPECT_EQ(frame->VisibleMin(), (c.style & WS_MINIMIZEBOX) != 0);
    EXPECT_EQ(frame->VisibleHelp(), (c.exStyle & WS_EX_CONTEXTHELP) != 0);
    const struct {
      bool named, portable;
    } rows[] = {{frame->VisibleClose(), D::VisibleClose(f)},     {frame->VisibleMax(), D::VisibleMax(f)},
                {frame->VisibleMin(), D::VisibleMin(f)},         {frame->VisibleHelp(), D::VisibleHelp(f)},
                {frame->VisibleRestore(), D::VisibleRestore(f)}, {frame->EnabledClose(), D::EnabledClose(f)},
                {frame->EnabledMax(), D::EnabledMax(f)},         {frame->EnabledMin(), D::EnabledMin(f)},
                {frame->EnabledRestore(), D::EnabledRestore(f)}};
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].named, rows[i].portable) << "query " << i;
    // The system menu is off the window; the queries keep reading it.
    EXPECT_EQ(GetWindowLongPtrA(dlg, GWL_STYLE) & WS_SYSMENU, 0);
    EXPECT_TRUE(frame->FormActive());
    SendMessageA(dlg, WM_NCACTIVATE, FALSE, 0);
    EXPECT_FALSE(frame->FormActive());
    Close();
  }
}

// The frame's sizes by their own names are the portable ones, and the
// title buttons' records (TsCaptionButton) hold where the buttons are.
TEST_F(DialogFrameTest, MetricsByNameAreThePortableOnes) {
  for (const StyleCase& c : kStyles) {
    SCOPED_TRACE(c.name);
    Open(c.style, c.exStyle);
    const D::TacDlgFacts f = frame->Facts();
    const D::TacDlgButtons b = frame->BorderButtons();
    EXPECT_EQ(frame->CaptionHeight(true), D::CaptionHeight(f, true));
    EXPECT_EQ(frame->CaptionHeight(false), D::CaptionHeight(f, false));
    EXPECT_EQ(frame->HeaderHeight(), D::HeaderHeight(f));
    EXPECT_EQ(frame->BorderHeight(), D::BorderHeight(f));
    EXPECT_EQ(frame->OffsetX(), D::OffsetX(f));
    EXPECT_EQ(frame->OffsetY(), D::OffsetY(f));
    EXPECT_EQ(frame->ShadowSize(), D::ShadowSize(f));
    EXPECT_EQ(frame->SysButtonWidth(frame->ButtonClose), D::SysButtonWidth(f, b.Close));
    EXPECT_EQ(frame->ButtonHeight(frame->ButtonClose.SkinImageIndex), D::ButtonHeight(f, b.Close.ImageIndex));
    EXPECT_EQ(frame->TitleBtnsWidth(), D::TitleBtnsWidth(f, b));
    EXPECT_EQ(frame->IconRect(), D::IconRect(f));
    const Integer mask = frame->ButtonClose.SkinImageIndex;
    Sframegeometry::TacMaskSize m;
    if (manager->IsValidImgIndex(mask)) m = Sframegeometry::MaskSizeOf(manager->Images[size_t(mask)], mask);
    EXPECT_EQ(frame->BarWidth(mask), D::BarWidth(f, b, m));
    // Against the system: the client sits at the offsets in the window.
    RECT wr, cr;
    GetWindowRect(dlg, &wr);
    POINT origin{0, 0};
    ClientToScreen(dlg, &origin);
    GetClientRect(dlg, &cr);
    EXPECT_EQ(frame->OffsetX(), origin.x - wr.left);
    // The records carry the skin's images and the placed buttons.
    EXPECT_EQ(frame->ButtonClose.HitTestCode, HTCLOSE);
    EXPECT_EQ(frame->ButtonClose.ButtonRect.IsEmpty(), !frame->VisibleClose());
    EXPECT_EQ(frame->ButtonHelp.ButtonRect.IsEmpty(), !frame->VisibleHelp());
    Close();
  }
}

// The message forms of the hit test: the frame's answer where it has one,
// the message's own where it leaves the point to the system; the button
// under the mouse goes hot in its record.
TEST_F(DialogFrameTest, HitTestMessageFormsAgainstThePortableHitTest) {
  Open(kModal, WS_EX_CONTEXTHELP);
  const POINT c = CloseMiddle();
  const int right = kW - 2 - b;
  const struct {
    const char* name;
    int x, y;
    int want;
  } rows[] = {
      {"close", c.x, c.y, HTCLOSE},
      {"help", right - 14 - 17 / 2, (b + cap) / 2, HTHELP},
      {"icon", b + 3 + 8, (b + cap) / 2, HTSYSMENU},
      {"caption", kW / 2, (b + cap) / 2, HTCAPTION},
      {"client", kW / 2, kH / 2, 77},  // the message's own answer
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TMessage m{WM_NCHITTEST, 0, ScreenPoint(dlg, r.x, r.y), 77};
    TWMNCHitTest hit(m);
    const Integer portable = D::HTProcess(frame->Facts(), frame->BorderButtons(), {r.x, r.y});
    EXPECT_EQ(frame->HTProcess(hit), portable == 0 ? 77 : portable);
    EXPECT_EQ(frame->HTProcess(hit), r.want);
    EXPECT_FALSE(frame->AboveBorder(hit));
  }
  // The close button is hot after the system's hit test over it, and its
  // record's rectangle holds the point.
  SendMessageA(dlg, WM_NCHITTEST, 0, ScreenPoint(dlg, c.x, c.y));
  EXPECT_EQ(frame->ButtonClose.ButtonState, 1);
  EXPECT_TRUE(frame->ButtonClose.ButtonRect.Contains({c.x, c.y}));
  // The outer edge: the hot button goes normal.
  TMessage edge{WM_NCHITTEST, 0, ScreenPoint(dlg, 1, kH / 2), 0};
  TWMNCHitTest edgeHit(edge);
  EXPECT_EQ(frame->AboveBorder(edgeHit), D::AboveBorder(frame->Facts(), {1, kH / 2}));
  EXPECT_TRUE(frame->AboveBorder(edgeHit));
  EXPECT_EQ(frame->ButtonClose.ButtonState, 0);
}

// The region by the unit's names: the runs from the border masks, the
// region made from them, and the one the window gets.
TEST_F(DialogFrameTest, RegionByTheUnitFunctions) {
  Open();
  Acdials::FillArOR(frame);
  EXPECT_FALSE(frame->CornerList.empty());
  HRGN made = Acdials::GetRgnFromArOR(frame, 0, 0);
  ASSERT_NE(made, nullptr);
  HRGN expect = Sgraphutils::RgnFromRuns(frame->CornerList, 0, 0, kW, kH);
  EXPECT_TRUE(EqualRgn(made, expect));
  SetWindowRgn(dlg, nullptr, FALSE);
  Acdials::UpdateRgn(frame, false);
  EXPECT_TRUE(Acdials::DlgRgnBusy);
  Acdials::DlgRgnBusy = false;
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(dlg, got), ERROR);
  EXPECT_TRUE(EqualRgn(got, made));
  EXPECT_FALSE(PtInRegion(got, 0, 0));
  EXPECT_TRUE(PtInRegion(got, kW / 2, kH / 2));
  // Moved: the same runs at the new place.
  HRGN moved = Acdials::GetRgnFromArOR(frame, 10, 20);
  EXPECT_FALSE(PtInRegion(moved, 10, 20));
  EXPECT_TRUE(PtInRegion(moved, 12, 20));
  for (HRGN r : {made, expect, got, moved}) DeleteObject(r);
}

// The painting steps by their own names paint what the skin gives: the
// client part of the cache into a DC, the client through WM_ERASEBKGND's
// handler, and the title buttons over the title band.
// The dialog's title buttons fade while glowing is allowed: hot close (the
// small close, which has no glow image) fades in its hot image on a window
// of its own; the dialog closed mid-fade takes the fade and its window along.
TEST_F(DialogFrameTest, HotCloseFadesAndGoesWithTheDialog) {
  struct Clock : Stitlefade::TacFadeClock {
    std::vector<Stitlefade::TacFadeTicker*> Armed;
    bool Arm(Stitlefade::TacFadeTicker* t, Cardinal) override {
      Armed.push_back(t);
      return true;
    }
    void Disarm(Stitlefade::TacFadeTicker* t) override { std::erase(Armed, t); }
  } clock;
  Stitlefade::SetClock(&clock);
  ASSERT_TRUE(manager->Effects->GetAllowGlowing());
  Open();
  const POINT c = CloseMiddle();
  EXPECT_EQ(SendMessageA(dlg, WM_NCHITTEST, 0, ScreenPoint(dlg, c.x, c.y)), HTCLOSE);
  TacSBAnimation* a = frame->ButtonClose.FadeAnimation;
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->FadeForm, nullptr);
  ASSERT_NE(a->FadeImage, nullptr);
  const TRect& r = frame->ButtonClose.ButtonRect;
  EXPECT_EQ(a->FadeImage->Width(), r.Width());
  EXPECT_EQ(a->FadeImage->Height(), r.Height());
  const TRasterPixel px = Acraster::Bits32(a->FadeImage).Row32(r.Height() / 2)[r.Width() / 2];
  EXPECT_EQ(unsigned(px.R) << 16 | unsigned(px.G) << 8 | px.B, kCloseHot);
  // The frame keeps the button normal under the fade.
  EXPECT_EQ(WindowPixel(dlg, c.x, c.y), kCloseNormal);
  ASSERT_EQ(clock.Armed.size(), 1u);
  for (int i = 0; i < 9; ++i) clock.Armed.front()->Tick();
  // The ninth tick reaches full opacity and finds the cursor away from the
  // button: the dialog hears WM_MOUSELEAVE and the fade turns.
  EXPECT_EQ(frame->ButtonClose.ButtonState, 0);
  EXPECT_FALSE(a->Counter.FadingIn);
  EXPECT_EQ(a->Counter.StepTotal, Stitlefade::NormalSteps);
  HWND fw = a->FadeForm->Handle();
  Close();
  EXPECT_FALSE(IsWindow(fw));
  EXPECT_TRUE(clock.Armed.empty());
  Stitlefade::SetClock(nullptr);
}

TEST_F(DialogFrameTest, PaintingStepsByName) {
  // Without glowing the title buttons do not fade: the frame repaints the
  // button itself.
  manager->Effects->AllowGlowing = false;
  Open();
  wintest::DibPixels dib(kW, kH);
  HDC dc = dib.DC();
  frame->PaintForm(dc, 0);
  EXPECT_EQ(dib.At(kW / 2, kH / 2), kClientActive);
  const RECT all{0, 0, kW, kH};
  FillRect(dib.DC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  TMessage erase{WM_ERASEBKGND, reinterpret_cast<WPARAM>(dib.DC()), 0, 0};
  frame->Ac_WMPaint(erase);
  EXPECT_EQ(dib.At(kW / 2, kH / 2), kClientActive);

  // The title band without buttons, then the buttons over it.
  frame->SkinData->BackgroundStale = true;
  frame->PaintAll();
  TBitmap* cache = frame->SkinData->CacheBitmap;
  ASSERT_NE(cache, nullptr);
  const POINT c = CloseMiddle();
  auto cachePixel = [&](int x, int y) {
    wintest::DibPixels one(1, 1);
    BitBlt(one.DC(), 0, 0, 1, 1, cache->Canvas()->Handle(), x, y, SRCCOPY);
    return one.At(0, 0);
  };
  EXPECT_EQ(cachePixel(c.x, c.y), kCloseNormal);
  BitBlt(cache->Canvas()->Handle(), c.x - 3, c.y - 3, 6, 6, nullptr, 0, 0, BLACKNESS);
  EXPECT_EQ(cachePixel(c.x, c.y), 0u);
  frame->PaintBorderIcons();
  EXPECT_EQ(cachePixel(c.x, c.y), kCloseNormal);
  frame->MakeTitleBG();
  // A button repainted alone goes over the band kept by MakeTitleBG.
  BitBlt(cache->Canvas()->Handle(), c.x - 3, c.y - 3, 6, 6, nullptr, 0, 0, BLACKNESS);
  frame->ButtonClose.ButtonState = 1;
  frame->RepaintButton(HTCLOSE);
  EXPECT_EQ(cachePixel(c.x, c.y), kCloseHot);
}

// Shown with desktop composition on, the dialog is layered while its own
// procedure handles the show, and not afterwards; without composition it
// never is.
TEST_F(DialogFrameTest, ShownWithCompositionLayeredAroundTheCall) {
  const TacSkinCalls saved = Acskincalls::Calls;
  for (const bool composition : {true, false}) {
    SCOPED_TRACE(composition ? "composition" : "none");
    Acskincalls::Calls.AeroIsEnabled = composition ? +[] { return true; } : +[] { return false; };
    dlg = MakeDialog(kModal, 0, L"T");
    ASSERT_NE(dlg, nullptr);
    frame = System::Create<TacDialogWnd>(dlg, nullptr, manager, std::string("DIALOG"), false);
    frame->InitParams();
    g_exStyleAtShow = -1;
    ShowWindow(dlg, SW_SHOW);
    ASSERT_NE(g_exStyleAtShow, -1);
    EXPECT_EQ((g_exStyleAtShow & WS_EX_LAYERED) != 0, composition);
    EXPECT_EQ(GetWindowLongPtrA(dlg, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    // Hidden and shown again: the same.
    ShowWindow(dlg, SW_HIDE);
    EXPECT_EQ((g_exStyleAtShow & WS_EX_LAYERED) != 0, composition);
    EXPECT_EQ(GetWindowLongPtrA(dlg, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    Close();
  }
  // A dialog layered of its own stays so.
  Acskincalls::Calls.AeroIsEnabled = [] { return true; };
  dlg = MakeDialog(kModal, WS_EX_LAYERED, L"T");
  ASSERT_NE(dlg, nullptr);
  frame = System::Create<TacDialogWnd>(dlg, nullptr, manager, std::string("DIALOG"), false);
  frame->InitParams();
  ShowWindow(dlg, SW_SHOW);
  EXPECT_NE(GetWindowLongPtrA(dlg, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  Acskincalls::Calls = saved;
}

namespace {

// Pixels of the caption band (left half of the title, clear of the
// buttons) whose red is above their green: only a red glow gives that.
int RedDominantInCaption(HWND w, int b, int cap) {
  HDC wdc = GetWindowDC(w);
  wintest::DibPixels dib(kW / 2, cap, wdc);
  BitBlt(dib.DC(), 0, 0, kW / 2, cap, wdc, 0, b, SRCCOPY);
  ReleaseDC(w, wdc);
  int n = 0;
  for (unsigned p : dib.All())
    if (((p >> 16) & 0xFF) > ((p >> 8) & 0xFF) + 16) ++n;
  return n;
}

}  // namespace

// The caption text glows in the title section's hot glow colour while the
// dialog is active, and not while it is inactive (glow size 0) nor in
// a skin without a glow.
TEST_F(DialogFrameTest, CaptionGlowsWhileActive) {
  Open(kModal, 0);
  SetWindowTextA(dlg, "Glowing title text");
  RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  skintest::Pump();
  EXPECT_EQ(RedDominantInCaption(dlg, b, cap), 0);
  Close();

  manager->SetSkinName("DIALOGGLOW");
  ASSERT_TRUE(manager->Active());
  manager->UnInstallHook();
  Open(kModal, 0);
  SetWindowTextA(dlg, "Glowing title text");
  RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  skintest::Pump();
  ASSERT_TRUE(frame->FormIsActive);
  EXPECT_GT(RedDominantInCaption(dlg, b, cap), 10);
  SendMessageA(dlg, WM_NCACTIVATE, FALSE, 0);
  RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  skintest::Pump();
  EXPECT_FALSE(frame->FormIsActive);
  EXPECT_EQ(RedDominantInCaption(dlg, b, cap), 0);
}
