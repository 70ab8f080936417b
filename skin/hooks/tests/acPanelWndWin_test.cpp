// The panel wrappers under Wine on the test skin variants/TABS (colours as
// the generator documents them): a panel of ours painted from the section
// its bevels choose, with its caption; a dialog panel whose frame comes
// from the cache and whose inside its own procedure paints; both made,
// painted and freed without leaving GDI objects behind.
#include "skin/hooks/acPanelWndWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "classlib/win/Controls.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/WinPixels.h"

namespace {

constexpr unsigned PanelRgb(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// variants/TABS, section GROUPBOX: a 2-pixel border round its colour.
constexpr unsigned kPanelFill = PanelRgb(90, 60, 30);
constexpr unsigned kPanelFont = PanelRgb(250, 250, 250);
constexpr unsigned kPanelBorder = PanelRgb(10, 120, 200);
constexpr int kPanelFrame = 2;
// What the test window's own procedure paints.
constexpr unsigned kOwn = PanelRgb(1, 2, 3);

// The GROUPBOX section over a W x H window at (x, y).
unsigned GroupAt(int x, int y, int W, int H) {
  const bool frame = x < kPanelFrame || y < kPanelFrame || x >= W - kPanelFrame || y >= H - kPanelFrame;
  return frame ? kPanelBorder : kPanelFill;
}

// The test windows that received a skin-loaded command.
std::vector<HWND> g_skinLoaded;

// A window that fills its client with kOwn when asked to paint into a DC.
LRESULT CALLBACK OwnPaintProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == Smessages::SM_ALPHACMD && Smessages::AlphaCode(wp) == Smessages::accSkinLoaded)
    g_skinLoaded.push_back(h);
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps{};
    HDC dc = wp ? reinterpret_cast<HDC>(wp) : BeginPaint(h, &ps);
    RECT r{};
    GetClientRect(h, &r);
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(dc, &r, b);
    DeleteObject(b);
    if (!wp) EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

const char* OwnPaintClass() {
  static const char* name = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnPaintProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PanelTestOwnPaint";
    RegisterClassA(&wc);
    return "PanelTestOwnPaint";
  }();
  return name;
}

// Skin commands a control on a panel received: code and lParam.
std::vector<std::pair<unsigned, LPARAM>> g_childCommands;

// A control without a window that notes the skin-loaded and skin-refresh
// commands reaching it.
class TNotingControl : public TGraphicControl {
  MX_CLASS(TNotingControl, TGraphicControl)
 public:
  using TGraphicControl::TGraphicControl;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == Smessages::SM_ALPHACMD) {
      const unsigned code = Smessages::AlphaCode(Message.WParam);
      if (code == Smessages::accSkinLoaded || code == Smessages::accSkinRefresh)
        g_childCommands.emplace_back(code, Message.LParam);
    }
    TGraphicControl::WndProc(Message);
  }
};

// A panel class of the program's own: not a plain TPanel.
class TOwnPanel : public TPanel {
  MX_CLASS(TOwnPanel, TPanel)
 public:
  using TPanel::TPanel;
};

class PanelWrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager("variants/TABS");
    ASSERT_NE(manager, nullptr);
    // The dialog panel looks its panel up among the application's
    // components.
    form = Forms::Create<TForm>(Forms::Application);
    form->SetBounds(0, 0, 320, 240);
    form->Show();
  }
  void TearDown() override {
    System::Free(form);
    System::Free(manager);
    skintest::Pump();
  }
  TPanel* MakePanel(TPanel* p, int w, int h) {
    p->SetParent(form);
    p->SetBounds(20, 20, w, h);
    p->Font()->SetName("Arial");
    p->Font()->SetHeight(-12);
    p->HandleNeeded();
    return p;
  }
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
};

}  // namespace

// A panel with a raised outer and a lowered inner bevel paints with
// "GROUPBOX": its border round the section colour, and its caption one
// line high, centred down inside the bevels, placed as Alignment says.
TEST_F(PanelWrapTest, PanelFrameBackgroundAndCaption) {
  constexpr int W = 140, H = 60;
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, font);
  SIZE wSize{};
  GetTextExtentPoint32A(mem, "W", 1, &wSize);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(font);
  // Border 0, two bevels of 1: the caption box is 2 in, one "W" high.
  const int lineTop = 2 + (H - 4 - wSize.cy) / 2, lineBottom = lineTop + wSize.cy;
  struct Case {
    const char* what;
    TAlignment alignment;
  };
  const Case cases[] = {{"left", taLeftJustify}, {"centre", taCenter}, {"right", taRightJustify}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPanel* panel = MakePanel(new TPanel(form), W, H);
    panel->SetBevelOuter(bvRaised);
    panel->SetBevelInner(bvLowered);
    panel->SetAlignment(c.alignment);
    panel->SetCaption("WWW");
    auto* data = new TsCommonData(panel, true);
    data->SetSkinManager(manager);
    TacMainWnd* w = System::Create<TacPanelWnd>(panel->Handle(), data, manager, "", true);
    EXPECT_EQ(data->SkinSection(), "GROUPBOX");

    wintest::DibPixels dib(W, H);
    SendMessageA(panel->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
    auto at = [&](int x, int y) { return dib.At(x, y) & 0xFFFFFF; };
    int wrong = 0, inkLeft = W, inkRight = -1;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const unsigned want = GroupAt(x, y, W, H), got = at(x, y);
        if (got == want) continue;
        // Ink only on the caption's line, never on the frame.
        if (want == kPanelBorder || y < lineTop || y >= lineBottom) {
          ++wrong;
          continue;
        }
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
      }
    EXPECT_EQ(wrong, 0);
    int font = 0;
    for (int y = lineTop; y < lineBottom; ++y)
      for (int x = 0; x < W; ++x) font += at(x, y) == kPanelFont;
    EXPECT_GT(font, 0);
    ASSERT_GE(inkRight, inkLeft);
    switch (c.alignment) {
      case taLeftJustify:
        EXPECT_LE(inkLeft, 2 + 2);
        break;
      case taRightJustify:
        EXPECT_GE(inkRight, W - 2 - 3);
        break;
      default:
        EXPECT_NEAR((inkLeft + inkRight) / 2, W / 2, 2);
        break;
    }
    Acsbutils::UninitializeACWnd(panel->Handle(), true, false, w);
    System::Free(panel);
    System::Free(data);
  }
}

// A window of the program's own under a dialog panel: with and without a
// border, the erase paints the section 6 pixels in from the client's edge
// (the cache placed by the window, so a border does not shift it) and the
// window's own painting fills the inside; a print is the section whole.
TEST_F(PanelWrapTest, DialogPanelFrameFromTheCacheInsideByTheWindow) {
  constexpr int W = 100, H = 60;
  for (DWORD border : {DWORD(0), DWORD(WS_BORDER)}) {
    SCOPED_TRACE(border ? "border" : "no border");
    HWND h = CreateWindowExA(0, OwnPaintClass(), "", WS_CHILD | WS_VISIBLE | border, 30, 30, W, H,
                             form->Handle(), nullptr, nullptr, nullptr);
    RECT cr{};
    GetClientRect(h, &cr);
    const int b = (W - cr.right) / 2, cw = cr.right, ch = cr.bottom;
    ASSERT_EQ(b, border ? 1 : 0);
    // No panel of ours: "GROUPBOX", whatever section was asked for.
    auto* w = System::Create<TacDlgPanelWnd>(h, nullptr, manager, "CHECKBOX", true);
    EXPECT_EQ(w->DialogPanel, nullptr);
    EXPECT_EQ(w->SkinData->SkinSection(), "GROUPBOX");

    wintest::DibPixels client(cw, ch);
    EXPECT_EQ(SendMessageA(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(client.DC()), 0), 1);
    int wrong = 0;
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) {
        const bool inside = x >= 6 && y >= 6 && x < cw - 6 && y < ch - 6;
        wrong += (client.At(x, y) & 0xFFFFFF) != (inside ? kOwn : GroupAt(x + b, y + b, W, H));
      }
    EXPECT_EQ(wrong, 0);

    wintest::DibPixels whole(W, H);
    SendMessageA(h, WM_PRINT, reinterpret_cast<WPARAM>(whole.DC()), PRF_CLIENT | PRF_NONCLIENT);
    wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) wrong += (whole.At(x, y) & 0xFFFFFF) != GroupAt(x, y, W, H);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(SendMessageA(h, WM_NCPAINT, 1, 0), 1);
    EXPECT_EQ(SendMessageA(h, WM_UPDATEUISTATE, 0, 0), 1);
    // A new skin reaches the windows inside too.
    HWND inner = CreateWindowExA(0, OwnPaintClass(), "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, h, nullptr,
                                 nullptr, nullptr);
    g_skinLoaded.clear();
    SendMessageA(h, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinLoaded),
                 reinterpret_cast<LPARAM>(manager));
    EXPECT_NE(std::find(g_skinLoaded.begin(), g_skinLoaded.end(), inner), g_skinLoaded.end());

    // The window goes first: the wrapper comes off it and is freed later.
    DestroyWindow(h);
    EXPECT_TRUE(w->Detached);
    TacMainWnd* m = w;
    Acsbutils::UninitializeACWnd(h, true, false, m);
  }
}

// A plain TPanel takes the skin's colour and "CHECKBOX", keeps it over
// paints, gives it up for the button-face colour when the theme changes and
// takes it back at the next paint; a panel class of the program's own gets
// "GROUPBOX" and keeps its colour until the first paint.
TEST_F(PanelWrapTest, DialogPanelColourFollowsTheSkin) {
  const TColor global = manager->GetGlobalColor();
  ASSERT_NE(global, TColor(clBtnFace));
  TPanel* plain = MakePanel(new TPanel(form), 80, 40);
  plain->SetColor(clRed);
  auto* w = System::Create<TacDlgPanelWnd>(plain->Handle(), nullptr, manager, "", true);
  EXPECT_EQ(w->DialogPanel, plain);
  EXPECT_EQ(w->SkinData->SkinSection(), "CHECKBOX");
  EXPECT_EQ(plain->Color(), global);
  SendMessageA(plain->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(plain->Color(), TColor(clBtnFace));
  SendMessageA(plain->Handle(), WM_PAINT, 0, 0);
  EXPECT_EQ(plain->Color(), global);
  TacMainWnd* m = w;
  Acsbutils::UninitializeACWnd(plain->Handle(), true, false, m);

  TPanel* own = MakePanel(new TOwnPanel(form), 80, 40);
  own->SetColor(clRed);
  w = System::Create<TacDlgPanelWnd>(own->Handle(), nullptr, manager, "", true);
  EXPECT_EQ(w->DialogPanel, own);
  EXPECT_EQ(w->SkinData->SkinSection(), "GROUPBOX");
  EXPECT_EQ(own->Color(), TColor(clRed));
  // Painting brings the skin's colour to any panel.
  SendMessageA(own->Handle(), WM_PAINT, 0, 0);
  EXPECT_EQ(own->Color(), global);
  // The panel goes before its wrapper: the wrapper no longer reaches it.
  System::Free(own);
  w->SetSkinParams();
  m = w;
  Acsbutils::UninitializeACWnd(nullptr, true, false, m);
  System::Free(plain);
}

// Moving a panel of ours makes its cache again only when its section lets
// the parent show through ("PANEL_LOW", a lowered bevel); the solid
// "PANEL" (a raised one) keeps it.
TEST_F(PanelWrapTest, MovedPanelRedoesItsCacheOnlyWhenSeeThrough) {
  struct Case {
    const char* section;
    TBevelCut outer;
    bool stale;
  };
  const Case cases[] = {{"PANEL", bvRaised, false}, {"PANEL_LOW", bvLowered, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    TPanel* panel = MakePanel(new TPanel(form), 90, 50);
    panel->SetBevelOuter(c.outer);
    panel->SetBevelInner(bvNone);
    auto* data = new TsCommonData(panel, true);
    data->SetSkinManager(manager);
    TacMainWnd* w = System::Create<TacPanelWnd>(panel->Handle(), data, manager, "", true);
    ASSERT_EQ(data->SkinSection(), c.section);
    ASSERT_TRUE(manager->IsValidSkinIndex(data->SectionIndex));
    ASSERT_EQ(manager->Sections[size_t(data->SectionIndex)].Transparency != 0, c.stale);
    wintest::DibPixels dib(90, 50);
    SendMessageA(panel->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
    ASSERT_FALSE(data->BackgroundStale);
    SetWindowPos(panel->Handle(), nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(data->BackgroundStale, c.stale);
    Acsbutils::UninitializeACWnd(panel->Handle(), true, false, w);
    System::Free(panel);
    System::Free(data);
  }
}

// A panel of ours shown again hands the skin to the controls on it: each is
// told the panel's skin was loaded and then refreshed; a panel still hidden
// tells them nothing.
TEST_F(PanelWrapTest, ShownPanelPassesTheSkinToItsControls) {
  TPanel* panel = MakePanel(new TPanel(form), 90, 50);
  auto* child = new TNotingControl(panel);
  child->SetParent(panel);
  child->SetBounds(5, 5, 20, 20);
  auto* data = new TsCommonData(panel, true);
  data->SetSkinManager(manager);
  TacMainWnd* w = System::Create<TacPanelWnd>(panel->Handle(), data, manager, "", true);
  panel->SetVisible(false);
  g_childCommands.clear();
  panel->Perform(CM_SHOWINGCHANGED, 0, 0);
  EXPECT_TRUE(g_childCommands.empty());
  panel->SetVisible(true);
  const auto m = reinterpret_cast<LPARAM>(manager);
  const std::vector<std::pair<unsigned, LPARAM>> want = {{Smessages::accSkinLoaded, m},
                                                         {Smessages::accSkinRefresh, m}};
  EXPECT_EQ(g_childCommands, want);
  Acsbutils::UninitializeACWnd(panel->Handle(), true, false, w);
  System::Free(panel);
  System::Free(data);
}

// Panels and dialog panels made, painted (screen and print) and freed.
TEST_F(PanelWrapTest, PanelsLeaveNothingBehind) {
  wintest::ExpectStableOverCycles(
      [&] {
        TPanel* panel = MakePanel(new TPanel(form), 90, 50);
        panel->SetCaption("Panel");
        auto* data = new TsCommonData(panel, true);
        data->SetSkinManager(manager);
        TacMainWnd* pw = System::Create<TacPanelWnd>(panel->Handle(), data, manager, "", true);
        HWND h = CreateWindowExA(0, OwnPaintClass(), "", WS_CHILD | WS_VISIBLE | WS_BORDER, 130, 20, 90, 50,
                                 form->Handle(), nullptr, nullptr, nullptr);
        TacMainWnd* dw = System::Create<TacDlgPanelWnd>(h, nullptr, manager, "", true);
        for (HWND w : {panel->Handle(), h}) {
          RedrawWindow(w, nullptr, nullptr,
                       RDW_FRAME | RDW_ERASE | RDW_INVALIDATE | RDW_ERASENOW | RDW_UPDATENOW);
          wintest::DibPixels dib(90, 50);
          SendMessageA(w, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
        }
        Acsbutils::UninitializeACWnd(panel->Handle(), true, false, pw);
        System::Free(panel);
        System::Free(data);
        DestroyWindow(h);
        Acsbutils::UninitializeACWnd(h, true, false, dw);
      },
      50);
}
