// The skinned page control on real windows: the active tab over its
// neighbours at every position, a disabled page's faded tab, multi-line
// rows and the page frame, read back as pixels against the colours of the
// generated test skins; the close button drawn where it is hit and closing
// only on a release over it; the page-change vetoes as message sequences;
// tab types and their sections; leaks over many cycles.
#include "skin/composite/sPageControlWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/MessageViews.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/acAnimClock.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/UpperScenes.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace {

constexpr unsigned PgPx(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// testing/skins/make_test_skins.py: TABTOP's border image states
// (STATE_COLOURS), the side tabs of variants/PAGES, the page frames
// (PAGE_FRAME) and the close glyph (PAGE_CLOSE).
constexpr unsigned kPgTabState[3] = {PgPx(200, 40, 40), PgPx(40, 200, 40), PgPx(40, 40, 200)};
constexpr unsigned kPgLeftTab[2] = {PgPx(210, 120, 60), PgPx(60, 120, 210)};
constexpr unsigned kPgRightTab[2] = {PgPx(120, 210, 60), PgPx(210, 60, 120)};
constexpr unsigned kPgFrame[4] = {PgPx(70, 110, 150), PgPx(120, 40, 80), PgPx(90, 90, 40), PgPx(40, 90, 90)};
constexpr unsigned kPgClose[3] = {PgPx(250, 200, 0), PgPx(0, 200, 250), PgPx(200, 0, 250)};

unsigned PgRgb(TColor c) {
  const auto v = unsigned(Graphics::ColorToRGB(c));
  return PgPx(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

bool PgNear(unsigned a, unsigned b, int tolerance = 2) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
  return true;
}

// 0.6 of the background and 0.4 of the tab: the faded look.
unsigned PgFaded(unsigned tab, unsigned bg) {
  unsigned r = 0;
  for (int s = 0; s < 24; s += 8) {
    const double v = 0.6 * ((bg >> s) & 0xFF) + 0.4 * ((tab >> s) & 0xFF);
    r |= unsigned(v + 0.5) << s;
  }
  return r;
}

struct TPgEvents : TObject {
  std::vector<Integer> tabs;
  TacCloseAction action = acaFree;
  void Clicked(TComponent*, Integer TabIndex, bool&, TacCloseAction& Action) {
    tabs.push_back(TabIndex);
    Action = action;
  }
  bool veto = false;
  void Changing(TObject*, TsTabSheet*, bool& Allow) { Allow = !veto; }
  void AncestorChanging(TObject*, bool& Allow) { Allow = !veto; }
};

class PageControlTest : public ::testing::Test {
 protected:
  void Load(const char* skin) {
    manager = new TsSkinManager(Forms::Application);
    manager->AfterConstruction();
    manager->SetSkinDirectory(skintest::SkinsDir());
    manager->SetSkinName(skin);
    ASSERT_TRUE(manager->Active());
  }
  void Make(Integer pages, TTabPosition pos = tpTop, Integer w = 320, Integer h = 200) {
    // The pointer off the form: a tab under it (left there by an earlier
    // program on the display) would come up hot.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(0, 0, w + 40, h + 60);
    pc = System::Create<TsPageControl>(form);
    pc->SetParent(form);
    pc->SetBounds(10, 10, w, h);
    pc->SetTabPosition(pos);
    static const char* const names[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};
    for (Integer i = 0; i < pages; ++i) {
      auto* p = System::Create<TsTabSheet>(form);
      p->SetPageControl(pc);
      p->SetCaption(names[i % 8]);
    }
    pc->TPageControl::SetActivePage(pc->Pages(0));
    form->Show();
    skintest::Pump();
  }
  void TearDown() override {
    System::Free(form);
    System::Free(manager);
    skintest::Pump();
  }
  TRect Native(Integer page) { return pc->SkinTabRect(pc->Pages(page)->TabIndex(), false); }
  std::vector<unsigned> Shot() {
    RedrawWindow(pc->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    skintest::Pump();
    return wintest::ReadClient(pc->Handle(), pc->Width(), pc->Height());
  }
  unsigned At(const std::vector<unsigned>& px, Integer x, Integer y) {
    return px[size_t(y * pc->Width() + x)];
  }
  void Click(TPoint p, bool down = true, bool up = true) {
    const LPARAM lp = MAKELPARAM(p.X, p.Y);
    if (down) SendMessageA(pc->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, lp);
    if (up) SendMessageA(pc->Handle(), WM_LBUTTONUP, 0, lp);
    skintest::Pump();
  }

  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TsPageControl* pc = nullptr;
};

TEST_F(PageControlTest, ActiveTabLiesOverItsNeighboursAtEveryPosition) {
  Load("variants/PAGES");
  struct Case {
    TTabPosition pos;
    unsigned active, neighbour;  // a pixel the two could both own
  } cases[] = {
      {tpTop, kPgTabState[2], kPgTabState[0]},
      {tpBottom, kPgTabState[2], kPgTabState[0]},
      {tpLeft, kPgLeftTab[1], kPgLeftTab[0]},
      {tpRight, kPgRightTab[1], kPgRightTab[0]},
  };
  for (const Case& c : cases) {
    Make(3, c.pos);
    pc->TPageControl::SetActivePage(pc->Pages(1));
    const std::vector<unsigned> px = Shot();
    const TRect a = Native(1), n = Native(0);
    const bool side = c.pos == tpLeft || c.pos == tpRight;
    // Just inside the neighbour's own rectangle, where the active tab's
    // enlarged one reaches over it; and the neighbour's far edge.
    const TPoint over =
        side ? TPoint{(a.Left + a.Right) / 2, a.Top - 2} : TPoint{a.Left - 2, (a.Top + a.Bottom) / 2};
    const TPoint own =
        side ? TPoint{(n.Left + n.Right) / 2, n.Top + 1} : TPoint{n.Left + 1, (n.Top + n.Bottom) / 2};
    ASSERT_TRUE(n.Contains(over)) << c.pos;
    EXPECT_TRUE(PgNear(At(px, over.X, over.Y), c.active))
        << c.pos << " " << std::hex << At(px, over.X, over.Y);
    EXPECT_TRUE(PgNear(At(px, own.X, own.Y), c.neighbour))
        << c.pos << " " << std::hex << At(px, own.X, own.Y);
    System::Free(form);
    form = nullptr;
  }
}

TEST_F(PageControlTest, PageFrameTakesItsPositionsSectionOrFallsBack) {
  struct Case {
    const char* skin;
    TTabPosition pos;
    unsigned frame;
  } cases[] = {
      {"ACTEST", tpTop, kPgFrame[0]},
      {"ACTEST", tpBottom, kPgFrame[1]},
      {"ACTEST", tpLeft, kPgFrame[2]},
      {"ACTEST", tpRight, kPgFrame[3]},
      {"variants/NOPAGEBOTTOM", tpBottom, kPgFrame[0]},
      {"variants/NOPAGEBOTTOM", tpLeft, kPgFrame[0]},
  };
  for (const Case& c : cases) {
    Load(c.skin);
    Make(2, c.pos);
    const std::vector<unsigned> px = Shot();
    // The frame around the page: the corner of the page rectangle away from
    // the tabs.
    const TRect r = pc->PageRect();
    const TPoint p =
        c.pos == tpTop || c.pos == tpLeft ? TPoint{r.Right - 1, r.Bottom - 1} : TPoint{r.Left, r.Top};
    EXPECT_TRUE(PgNear(At(px, p.X, p.Y), c.frame))
        << c.skin << " " << c.pos << " " << std::hex << At(px, p.X, p.Y);
    System::Free(form);
    form = nullptr;
    System::Free(manager);
    manager = nullptr;
  }
}

TEST_F(PageControlTest, DisabledPagesTabIsFadedTowardTheBackground) {
  Load("variants/PAGES");
  Make(3);
  pc->Pages(2)->SetEnabled(false);
  const std::vector<unsigned> px = Shot();
  const unsigned bg = PgRgb(form->Color());
  const TRect d = Native(2), e = Native(1);
  // The right edges: the active tab 0 reaches over tab 1's left one.
  const unsigned disabled = At(px, d.Right - 1, (d.Top + d.Bottom) / 2);
  const unsigned enabled = At(px, e.Right - 1, (e.Top + e.Bottom) / 2);
  EXPECT_TRUE(PgNear(enabled, kPgTabState[0])) << std::hex << enabled;
  EXPECT_TRUE(PgNear(disabled, PgFaded(kPgTabState[0], bg))) << std::hex << disabled << " bg " << bg;
}

TEST_F(PageControlTest, MultiLineRowsAreAllDrawn) {
  Load("variants/PAGES");
  Make(8, tpTop, 180, 200);
  pc->SetMultiLine(true);
  skintest::Pump();
  ASSERT_GE(SendMessageA(pc->Handle(), TCM_GETROWCOUNT, 0, 0), 2);
  const std::vector<unsigned> px = Shot();
  Integer rows = 0, lastTop = -1;
  for (Integer i = 1; i < pc->PageCount(); ++i) {
    const TRect r = Native(i);
    if (r.Top != lastTop) {
      ++rows;
      lastTop = r.Top;
    }
    // Each tab's right edge in its normal state (the active one is page 0).
    const unsigned v = At(px, r.Right - 1, (r.Top + r.Bottom) / 2);
    if (!Spagecontrol::EnlargedTabRect(Native(0), 0).Contains(TPoint{r.Right - 1, (r.Top + r.Bottom) / 2})) {
      EXPECT_TRUE(PgNear(v, kPgTabState[0])) << i << " " << std::hex << v;
    }
  }
  EXPECT_GE(rows, 2);
}

TEST_F(PageControlTest, TabtopAtIndexZeroDrawsNoTabs) {
  Load("variants/TABTOPFIRST");
  Make(2);
  const std::vector<unsigned> px = Shot();
  const TRect n = Native(1);
  const unsigned v = At(px, n.Right - 1, (n.Top + n.Bottom) / 2);
  EXPECT_FALSE(PgNear(v, kPgTabState[0], 10)) << std::hex << v;
  EXPECT_FALSE(PgNear(v, kPgTabState[2], 10)) << std::hex << v;
}

TEST_F(PageControlTest, CloseButtonIsDrawnWhereItIsHitAndClosesOnReleaseOverIt) {
  Load("variants/PAGES");
  Make(3);
  TPgEvents closes;
  pc->OnCloseBtnClick = System::MethodOf<&TPgEvents::Clicked>(&closes);
  pc->SetShowCloseBtns(true);
  skintest::Pump();
  // The active tab's button: its glyph where the mouse hits it.
  const TRect b = pc->CloseBtnRect(0);
  ASSERT_FALSE(b.IsEmpty());
  const std::vector<unsigned> px = Shot();
  const TPoint mid{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
  EXPECT_TRUE(PgNear(At(px, mid.X, mid.Y), kPgClose[0])) << std::hex << At(px, mid.X, mid.Y);
  EXPECT_TRUE(PgNear(At(px, b.Right - 1, b.Top), kPgClose[0])) << std::hex << At(px, b.Right - 1, b.Top);

  // Pressed on the button, released beside it: nothing closes.
  Click(mid, true, false);
  Click(TPoint{b.Left - 6, mid.Y}, false, true);
  EXPECT_TRUE(closes.tabs.empty());
  // Pressed on tab 1's button, released on tab 0's: nothing closes.
  const TRect b1 = pc->CloseBtnRect(1);
  Click(TPoint{(b1.Left + b1.Right) / 2, (b1.Top + b1.Bottom) / 2}, true, false);
  Click(mid, false, true);
  EXPECT_TRUE(closes.tabs.empty());
  EXPECT_EQ(pc->PageCount(), 3);
  // Pressed and released on it: the active page goes, the one now at its
  // index becomes active.
  Click(mid);
  ASSERT_EQ(closes.tabs.size(), 1u);
  EXPECT_EQ(closes.tabs[0], 0);
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->TPageControl::ActivePageIndex(), 0);
  EXPECT_EQ(pc->Pages(0)->Caption(), "Two");
  // acaHide keeps the page and hides its tab.
  closes.action = acaHide;
  const TRect h = pc->CloseBtnRect(1);
  Click(TPoint{(h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2});
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_FALSE(pc->Pages(1)->TabVisible());
}

TEST_F(PageControlTest, PageChangeVetoesAsMessageSequences) {
  Load("ACTEST");
  Make(3);
  TPgEvents events;
  pc->OnChanging = System::MethodOf<&TPgEvents::AncestorChanging>(&events);
  const TRect t = Native(1);
  const TPoint p{(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2};
  wintest::MsgSeq seq;
  seq.WatchControl(pc, "pc");
  seq.OnlyMessages({WM_LBUTTONDOWN, CN_NOTIFY});

  // The native control asks first (TCN_SELCHANGING); the ancestor's event
  // says no, and no TCN_SELCHANGE follows.
  events.veto = true;
  Click(p, true, false);
  static const wintest::MsgEntry refused[] = {
      {WM_LBUTTONDOWN, wintest::sent, 0, 0, "pc"},
      {CN_NOTIFY, wintest::perform | wintest::defwinproc | wintest::id, 0, 0, "pc", UINT(TCN_SELCHANGING)},
      {0, 0}};
  EXPECT_TRUE(seq.Matches(refused, "ancestor's veto"));
  EXPECT_EQ(pc->TPageControl::ActivePageIndex(), 0);

  // The page control's own event refuses before the native control hears
  // the click.
  events.veto = false;
  pc->OnPageChanging = System::MethodOf<&TPgEvents::Changing>(&events);
  events.veto = true;
  Click(p, true, false);
  static const wintest::MsgEntry own[] = {{WM_LBUTTONDOWN, wintest::sent, 0, 0, "pc"}, {0, 0}};
  EXPECT_TRUE(seq.Matches(own, "own veto"));
  EXPECT_EQ(pc->TPageControl::ActivePageIndex(), 0);

  // Allowed: the change and its notice.
  events.veto = false;
  Click(p, true, false);
  static const wintest::MsgEntry allowed[] = {
      {WM_LBUTTONDOWN, wintest::sent, 0, 0, "pc"},
      {CN_NOTIFY, wintest::perform | wintest::defwinproc | wintest::id, 0, 0, "pc", UINT(TCN_SELCHANGING)},
      {CN_NOTIFY, wintest::perform | wintest::defwinproc | wintest::id, 0, 0, "pc", UINT(TCN_SELCHANGE)},
      {0, 0}};
  EXPECT_TRUE(seq.Matches(allowed, "allowed"));
  EXPECT_EQ(pc->TPageControl::ActivePageIndex(), 1);
}

// A page change allowed while its fade was on, with the fade turned off by
// the change's own event: the cover prepared for it goes with the change,
// and the next page fade (another control, after this one is freed) makes
// its own.
TEST_F(PageControlTest, AChangeWhoseFadeWasTurnedOffLeavesNoCoverBehind) {
  Load("ACTEST");
  TacFormAnimation* fade = manager->AnimEffects->PageChange;
  fade->Active = true;
  fade->Time = 36;
  struct TOff : TObject {
    TacFormAnimation* fade = nullptr;
    void Changing(TObject*, bool& Allow) {
      fade->Active = false;
      Allow = true;
    }
  } off;
  off.fade = fade;
  wintest::FreedReadWatch watch;
  Make(3);
  pc->OnChanging = System::MethodOf<&TOff::Changing>(&off);
  TRect t = Native(1);
  Click(TPoint{(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2});
  EXPECT_EQ(pc->TPageControl::ActivePageIndex(), 1);
  EXPECT_EQ(Svclutils::ow, nullptr);
  System::Free(form);
  form = nullptr;

  fade->Active = true;
  Make(3, tpTop, 240, 160);
  t = Native(1);
  Click(TPoint{(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2});
  EXPECT_EQ(pc->TPageControl::ActivePageIndex(), 1);
  EXPECT_EQ(Svclutils::ow, nullptr);
  EXPECT_EQ(watch.Reads(), 0);
}

// A refused page change of one control, then a fade of a control of another
// size: the fade is seen over the control starting from the old look, and
// no frame is black. The clock's sleeps fall between the frames; each reads the screen.
// Between the fade's frames: what the window on top at each point shows.
// Read from that window, not from the desktop: a window's drawing reaches
// the display only when the program next waits for messages, and the fade
// does not.
struct TFadeFrames : Acanimclock::TacAnimClock {
  POINT tab{}, middle{};
  std::vector<COLORREF> tabs, middles;
  static COLORREF Shown(POINT at) {
    HWND w = WindowFromPoint(at);
    POINT p = at;
    ScreenToClient(w, &p);
    HDC dc = GetDC(w);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(w, dc);
    return c;
  }
  void Sleep(Cardinal) override {
    tabs.push_back(Shown(tab));
    middles.push_back(Shown(middle));
  }
};

TEST_F(PageControlTest, AFadeAfterARefusedChangeOfAnotherSizeShowsThePage) {
  Load("ACTEST");
  TacFormAnimation* fade = manager->AnimEffects->PageChange;
  fade->Active = true;
  fade->Time = 60;
  TPgEvents events;
  events.veto = true;
  Make(3);
  pc->OnChanging = System::MethodOf<&TPgEvents::AncestorChanging>(&events);
  TRect t = Native(1);
  Click(TPoint{(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2});
  ASSERT_EQ(pc->TPageControl::ActivePageIndex(), 0);
  EXPECT_EQ(Svclutils::ow, nullptr);
  System::Free(form);
  form = nullptr;

  Make(3, tpTop, 240, 160);
  t = Native(1);
  const TPoint at{(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2};
  // Just inside the second tab's edge: its normal state's colour before the
  // change, the active tab's white inside after it.
  const TPoint edge{t.Left + 2, at.Y};
  ASSERT_TRUE(PgNear(At(Shot(), edge.X, edge.Y), kPgTabState[0]));
  TFadeFrames frames;
  frames.tab = {edge.X, edge.Y};
  ClientToScreen(pc->Handle(), &frames.tab);
  frames.middle = {pc->Width() / 2, pc->Height() / 2};
  ClientToScreen(pc->Handle(), &frames.middle);
  Acanimclock::SetClock(&frames);
  Click(at);
  Acanimclock::SetClock(nullptr);
  EXPECT_EQ(pc->TPageControl::ActivePageIndex(), 1);
  ASSERT_TRUE(PgNear(At(Shot(), edge.X, edge.Y), PgPx(255, 255, 255)));
  ASSERT_GE(frames.tabs.size(), 2u);
  for (size_t i = 0; i < frames.middles.size(); ++i)
    EXPECT_NE(frames.middles[i] & 0xFFFFFF, 0u) << "frame " << i;
  // The first frame is the old look, the snapshot's.
  EXPECT_TRUE(PgNear(frames.tabs.front(), RGB(200, 40, 40))) << std::hex << frames.tabs.front();
}

// Every frame a control fade shows, the last included: the fade refreshes
// the magnifier after each one, and this window stands in for it.
struct TFrameReader : TWinControl {
  explicit TFrameReader(TComponent* AOwner) : TWinControl(AOwner) {}
  std::vector<POINT> spots;
  std::vector<std::vector<COLORREF>> frames;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == Smessages::SM_ALPHACMD &&
        Smessages::AlphaCode(Message.WParam) == Smessages::accSkinRefresh) {
      frames.emplace_back();
      for (POINT p : spots) frames.back().push_back(TFadeFrames::Shown(p));
      return;
    }
    TWinControl::WndProc(Message);
  }
};

// A page change fades from the old page to the new one, its tabs included:
// each page filled by a panel of its own colour, every frame is a blend of
// the old look and the new at the fade's weight, the last the new look.
TEST_F(PageControlTest, PageChangeFadesFromTheOldPageToTheNewOne) {
  Load("ACTEST");
  TacFormAnimation* fade = manager->AnimEffects->PageChange;
  fade->Active = true;
  fade->Time = 60;
  Make(2);
  for (Integer i = 0; i < 2; ++i) {
    auto* p = System::Create<TPanel>(form);
    p->SetParent(pc->Pages(i));
    p->SetAlign(alClient);
    p->SetBevelOuter(bvNone);
    p->SetColor(TColor(i == 0 ? RGB(0, 200, 0) : RGB(0, 0, 220)));
  }
  const TRect page = pc->PageRect(), t = Native(1);
  // The page's middle, and just inside the second tab's edge: its normal
  // state's colour before, the active tab's white inside after.
  struct Spot {
    TPoint at;
    unsigned before, after;
  } spots[] = {
      {{(page.Left + page.Right) / 2, (page.Top + page.Bottom) / 2}, PgPx(0, 200, 0), PgPx(0, 0, 220)},
      {{t.Left + 2, (t.Top + t.Bottom) / 2}, kPgTabState[0], PgPx(255, 255, 255)}};
  std::vector<unsigned> px = Shot();
  for (const Spot& s : spots) ASSERT_TRUE(PgNear(At(px, s.at.X, s.at.Y), s.before)) << std::hex << s.before;
  auto* reader = System::Create<TFrameReader>(form);
  reader->SetVisible(false);
  reader->SetParent(form);
  reader->HandleNeeded();
  for (const Spot& s : spots) {
    POINT p{s.at.X, s.at.Y};
    ClientToScreen(pc->Handle(), &p);
    reader->spots.push_back(p);
  }
  Sconst::acMagnForm = reader;
  Click(TPoint{(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2});
  Sconst::acMagnForm = nullptr;
  ASSERT_EQ(pc->TPageControl::ActivePageIndex(), 1);
  px = Shot();
  for (const Spot& s : spots) EXPECT_TRUE(PgNear(At(px, s.at.X, s.at.Y), s.after)) << std::hex << s.after;
  // Frames 0 .. 5, new + (old - new) x w / 256 with w = 255 - 51 i, then
  // the new look itself.
  ASSERT_EQ(reader->frames.size(), 7u);
  for (size_t i = 0; i < reader->frames.size(); ++i) {
    const int w = std::max(0, 255 - 51 * int(i));
    for (size_t k = 0; k < 2; ++k) {
      unsigned want = 0;
      for (int sh = 0; sh < 24; sh += 8) {
        const int o = int((spots[k].before >> sh) & 0xFF), n = int((spots[k].after >> sh) & 0xFF);
        want |= unsigned(n + (o - n) * w / 256) << sh;
      }
      const COLORREF c = reader->frames[i][k];
      EXPECT_TRUE(PgNear(PgPx(GetRValue(c), GetGValue(c), GetBValue(c)), want, 4))
          << (k ? "tab" : "page") << ", frame " << i << ": " << std::hex << c;
    }
  }
}

TEST_F(PageControlTest, TabTypesKeepTheActivePageANormalTab) {
  Load("ACTEST");
  Make(3);
  auto* p0 = dynamic_cast<TsTabSheet*>(pc->Pages(0));
  auto* p1 = dynamic_cast<TsTabSheet*>(pc->Pages(1));
  ASSERT_TRUE(p0 && p1);
  // The active page turning into a button hands the activation on.
  p0->SetTabType(ttButton);
  EXPECT_EQ(p0->TabSkin(), "SPEEDBUTTON");
  EXPECT_EQ(pc->TPageControl::ActivePageIndex(), 1);
  // Back to a normal tab: its section goes, also one chosen by hand.
  p0->SetTabType(ttTab);
  EXPECT_EQ(p0->TabSkin(), "");
  p1->SetTabSkin("MINE");
  p1->SetTabType(ttMenu);
  EXPECT_EQ(p1->TabSkin(), "MINE");
  p1->SetTabType(ttTab);
  EXPECT_EQ(p1->TabSkin(), "");
  p1->SetTabType(ttMenu);
  EXPECT_EQ(p1->TabSkin(), "MENUBTN");
  // A button tab's click runs its event and selects nothing.
  int clicks = 0;
  struct TCount : TObject {
    int* n;
    void Clicked(TObject*) { ++*n; }
  } count;
  count.n = &clicks;
  p0->SetTabType(ttButton);
  p0->OnClickBtn = System::MethodOf<&TCount::Clicked>(&count);
  const TRect t = Native(0);
  Click(TPoint{(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2});
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(pc->TPageControl::ActivePageIndex(), 0);
  // Ctrl+Tab from the last page starts at page 0, a button tab's page:
  // the check refuses it and the key is dropped.
  pc->TPageControl::SetActivePage(pc->Pages(2));
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  EXPECT_EQ(pc->Perform(CM_DIALOGKEY, VK_TAB, 0), 1);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(pc->TPageControl::ActivePageIndex(), 2);
}

TEST_F(PageControlTest, SceneIsSkinnedAndStableOverCreateAndFreeCycles) {
  Load("variants/PAGES");
  Skinhost::RegisterUpperScenes();
  const Skinhost::TSceneDef* def = Skinhost::FindScene("pagecontrol");
  ASSERT_NE(def, nullptr);
  Skinhost::TScene first = Skinhost::MakeScene(*def, true, TRect(20, 20, 520, 360));
  EXPECT_TRUE(Skinhost::CheckScene("pagecontrol", first));
  Skinhost::FreeScene(first);
  wintest::ExpectStableOverCycles(
      [&] {
        Skinhost::TScene sc = Skinhost::MakeScene(*def, true, TRect(20, 20, 520, 360));
        RedrawWindow(sc.Form->Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Skinhost::FreeScene(sc);
        skintest::Pump();
      },
      100);
}

}  // namespace

namespace {

TEST_F(PageControlTest, HintOverATabIsItsPagesBesideTheCursor) {
  Load("ACTEST");
  Make(3);
  pc->Pages(1)->SetHint("second");
  const TRect t = Native(1);
  THintInfo over;
  over.HintStr = "own";
  over.CursorPos = TPoint{t.Left + 2, t.Top + 2};
  pc->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&over));
  EXPECT_EQ(over.HintStr, "second");
  const TPoint s = pc->ClientToScreen(over.CursorPos);
  EXPECT_EQ(over.HintPos,
            (TPoint{s.X + GetSystemMetrics(SM_CXCURSOR) / 2, s.Y + GetSystemMetrics(SM_CYCURSOR) / 2}));
  THintInfo off;
  off.HintStr = "own";
  off.CursorPos = TPoint{pc->Width() - 5, pc->Height() - 5};
  pc->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&off));
  EXPECT_EQ(off.HintStr, "own");
}

}  // namespace

namespace {

// Without a skin the control draws its own tabs: the standard close button
// (muted red under a white cross, on white) where the mouse hits it.
TEST_F(PageControlTest, UnskinnedTabsCarryTheStandardCloseButton) {
  Make(3);
  ASSERT_FALSE(pc->SkinData()->Skinned());
  pc->SetShowCloseBtns(true);
  skintest::Pump();
  const std::vector<unsigned> px = Shot();
  for (Integer page : {0, 1}) {
    const TRect b = pc->CloseBtnRect(page);
    ASSERT_EQ(b.Width(), 15) << page;
    EXPECT_TRUE(PgNear(At(px, b.Left + 2, b.Top + 2), PgPx(0xAB, 0x58, 0x58)))
        << page << std::hex << " " << At(px, b.Left + 2, b.Top + 2);
    EXPECT_TRUE(PgNear(At(px, b.Left, b.Top), PgPx(255, 255, 255))) << page;
  }
}

}  // namespace

namespace {

// Tabs that do not fit: the native scroller gets a wrapper with the skin's
// up-down section, and goes when the control shows no scroller.
TEST_F(PageControlTest, ScrollerIsWrappedOrDestroyed) {
  Load("ACTEST");
  Make(8, tpTop, 150, 120);
  HWND ud = FindWindowExA(pc->Handle(), nullptr, "msctls_updown32", nullptr);
  ASSERT_NE(ud, nullptr);
  pc->CheckUpDown();
  ASSERT_NE(pc->SpinWrapper(), nullptr);
  EXPECT_EQ(pc->SpinWrapper()->WindowHandle, ud);
  EXPECT_EQ(pc->SpinSection(), "UPDOWNBTN");
  pc->SetShowUpDown(false);
  EXPECT_EQ(pc->SpinWrapper(), nullptr);
  EXPECT_EQ(FindWindowExA(pc->Handle(), nullptr, "msctls_updown32", nullptr), nullptr);
}

}  // namespace

namespace {

TPoint PgMid(const TRect& r) {
  return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// The pointer from outside onto tab 0, onto its close button, then straight
// onto tab 1, whose page has no close button: tab 0's button goes cold, and
// nothing is left hovered to paint it hot again when the control is painted
// anew, at every tab position.
// A control docked onto the page control gets a page of its own, the last,
// shown, filled by it; docked again it only takes its page to the end.
TEST_F(PageControlTest, DockedControlsGetTheirOwnPages) {
  Load("variants/PAGES");
  Make(2);
  pc->SetDockSite(true);
  auto* a = System::Create<TPanel>(form);
  a->SetParent(form);
  a->SetBounds(0, 0, 50, 40);
  auto* b = System::Create<TPanel>(form);
  b->SetParent(form);
  b->SetBounds(60, 0, 50, 40);
  ASSERT_TRUE(a->ManualDock(pc));
  ASSERT_EQ(pc->PageCount(), 3);
  EXPECT_NE(dynamic_cast<TsTabSheet*>(pc->Pages(2)), nullptr);
  EXPECT_EQ(a->Parent(), pc->Pages(2));
  EXPECT_EQ(a->Align(), alClient);
  EXPECT_EQ(pc->TPageControl::ActivePage(), pc->Pages(2));
  EXPECT_TRUE(pc->Pages(2)->TabVisible());
  ASSERT_TRUE(b->ManualDock(pc));
  ASSERT_EQ(pc->PageCount(), 4);
  EXPECT_EQ(b->Parent(), pc->Pages(3));
  TTabSheet* pageOfA = pc->Pages(2);
  ASSERT_TRUE(a->ManualDock(pc));
  EXPECT_EQ(pc->PageCount(), 4);
  EXPECT_EQ(pc->Pages(3), pageOfA);
  EXPECT_EQ(a->Parent(), pageOfA);
  skintest::Pump();
}

// The tab events' handlers may remove pages: the hover goes on with the
// pages that are left.
TEST_F(PageControlTest, TabMouseHandlersThatRemovePages) {
  Load("variants/PAGES");
  Make(3);
  struct TRemover {
    TsPageControl* pc;
    std::vector<std::string> errors;  // what the window procedure raised
    void Remove(TComponent*, Integer) {
      while (pc->PageCount() > 1) System::Free(pc->Pages(pc->PageCount() - 1));
    }
    void Caught(TObject*, const Exception& E) { errors.push_back(E.Message()); }
  } remover{pc, {}};
  Forms::Application->OnException = System::MethodOf<&TRemover::Caught>(&remover);
  const TPoint last = PgMid(Native(2)), first = PgMid(Native(0));
  auto move = [&](TPoint p) { SendMessageA(pc->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y)); };
  move(last);
  pc->OnTabMouseLeave = System::MethodOf<&TRemover::Remove>(&remover);
  move(first);  // leaves the last tab
  EXPECT_EQ(pc->PageCount(), 1);
  pc->OnTabMouseLeave = nullptr;
  // The same through the entering tab's handler, and through the pointer
  // leaving the control.
  Make(3);
  remover.pc = pc;
  pc->OnTabMouseEnter = System::MethodOf<&TRemover::Remove>(&remover);
  move(PgMid(Native(2)));
  EXPECT_EQ(pc->PageCount(), 1);
  pc->OnTabMouseEnter = nullptr;
  Make(3);
  remover.pc = pc;
  move(PgMid(Native(2)));
  pc->OnTabMouseLeave = System::MethodOf<&TRemover::Remove>(&remover);
  pc->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(pc->PageCount(), 1);
  pc->OnTabMouseLeave = nullptr;
  skintest::Pump();
  Forms::Application->OnException = nullptr;
  EXPECT_TRUE(remover.errors.empty()) << remover.errors.front();
}

TEST_F(PageControlTest, CloseButtonGoesColdOnATabWithoutOne) {
  Load("variants/PAGES");
  for (TTabPosition pos : {tpTop, tpBottom, tpLeft, tpRight}) {
    Make(3, pos);
    pc->SetShowCloseBtns(true);
    auto* second = dynamic_cast<TsTabSheet*>(pc->Pages(1));
    ASSERT_NE(second, nullptr);
    second->SetUseCloseBtn(false);
    Shot();
    const TRect b = pc->CloseBtnRect(0), t0 = Native(0);
    ASSERT_FALSE(b.IsEmpty()) << pos;
    ASSERT_TRUE(pc->CloseBtnRect(1).IsEmpty()) << pos;
    // A point of tab 0 away from its button.
    TPoint body{-1, -1};
    for (const TPoint p : {TPoint{t0.Left + 3, PgMid(t0).Y}, TPoint{t0.Right - 4, PgMid(t0).Y},
                           TPoint{PgMid(t0).X, t0.Top + 3}, TPoint{PgMid(t0).X, t0.Bottom - 4}})
      if (!b.Contains(p)) {
        body = p;
        break;
      }
    ASSERT_TRUE(t0.Contains(body)) << pos;
    const TPoint btn = PgMid(b), other = PgMid(Native(1));
    ASSERT_TRUE(wintest::MoveMouse(wintest::ScreenOf(pc, body.X, body.Y))) << pos;
    ASSERT_TRUE(wintest::MoveMouse(wintest::ScreenOf(pc, btn.X, btn.Y))) << pos;
    ASSERT_EQ(pc->HoveredBtnIndex(), 0) << pos;
    std::vector<unsigned> px = wintest::ReadClient(pc->Handle(), pc->Width(), pc->Height());
    EXPECT_TRUE(PgNear(At(px, btn.X, btn.Y), kPgClose[1])) << pos << " " << std::hex << At(px, btn.X, btn.Y);

    ASSERT_TRUE(wintest::MoveMouse(wintest::ScreenOf(pc, other.X, other.Y))) << pos;
    EXPECT_EQ(pc->HoveredBtnIndex(), -1) << pos;
    EXPECT_EQ(pc->PressedCloseBtn(), -1) << pos;
    EXPECT_EQ(pc->CurItem(), 1) << pos;
    // Painted whole again, from a fresh picture.
    pc->SkinData()->BackgroundStale = true;
    px = Shot();
    EXPECT_TRUE(PgNear(At(px, btn.X, btn.Y), kPgClose[0])) << pos << " " << std::hex << At(px, btn.X, btn.Y);
    System::Free(form);
    form = nullptr;
  }
}

}  // namespace

namespace {

using Smessages::SM_ALPHACMD;

// Sends one skin command from a thread of its own and waits for it,
// pumping this thread's messages meanwhile; the answer.
struct PgForeignSend {
  HWND Wnd;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result = -1;
  static DWORD WINAPI Run(LPVOID p) {
    auto* j = static_cast<PgForeignSend*>(p);
    j->Result = SendMessageA(j->Wnd, SM_ALPHACMD, j->WParam, j->LParam);
    return 0;
  }
};

LRESULT PgFromAnotherThread(HWND h, uint16_t code, LPARAM lp) {
  PgForeignSend j{h, Smessages::MakeAlphaWParam(code), lp};
  HANDLE t = CreateThread(nullptr, 0, &PgForeignSend::Run, &j, 0, nullptr);
  EXPECT_NE(t, nullptr);
  EXPECT_TRUE(skintest::PumpUntil([&] { return WaitForSingleObject(t, 0) == WAIT_OBJECT_0; }));
  CloseHandle(t);
  skintest::Pump();
  return j.Result;
}

// What a command could change of the page control's skin data (its pages
// share it).
struct PgSnapshot {
  Integer SectionIndex, BorderMaskIndex;
  bool Updating, Stale;
  uint16_t StateBits;
  HDC PrintDC;
  friend bool operator==(const PgSnapshot&, const PgSnapshot&) = default;
};
PgSnapshot PgSnap(const TsCommonData* d) {
  return {d->SectionIndex,    d->BorderMaskIndex, d->UpdatingFlag,
          d->BackgroundStale, d->StateBits,       d->PrintTargetDC};
}

// Another thread's skin commands with addresses reach neither the page
// control's nor a page's own handling, nor their children: a background
// or section query writes nothing into the buffer it names, and the own
// manager's new skin, removed skin and refresh change nothing and go no
// further. From the window's own thread the same commands are served.
TEST_F(PageControlTest, AddressCommandsFromAnotherThreadAreRefused) {
  Load("ACTEST");
  Make(2);
  auto* page = dynamic_cast<TsTabSheet*>(pc->Pages(0));
  ASSERT_NE(page, nullptr);
  auto* panel = new skintest::TTestPanel(form);
  panel->SetBounds(5, 5, 60, 40);
  panel->SetParent(page);
  Shot();
  ASSERT_TRUE(pc->SkinData()->Skinned(true));
  wintest::MsgSeq seq;
  seq.WatchControl(page, "page");
  seq.WatchControl(panel, "panel");
  seq.OnlyMessages({SM_ALPHACMD});
  const auto mgr = reinterpret_cast<LPARAM>(manager);

  // The page is a child of the page control; sent to the page, the
  // command itself is recorded there.
  struct Target {
    const char* name;
    HWND wnd;
    bool pageIsChild;
  } targets[] = {{"page control", pc->Handle(), true}, {"page", page->Handle(), false}};
  for (const Target& t : targets) {
    for (uint16_t code : {Smessages::accQueryBGInfo, Smessages::accQuerySectionIndex}) {
      unsigned char buffer[256];
      std::memset(buffer, 0xAB, sizeof buffer);
      EXPECT_EQ(PgFromAnotherThread(t.wnd, code, reinterpret_cast<LPARAM>(buffer)), 0)
          << t.name << " " << code;
      EXPECT_TRUE(
          std::all_of(std::begin(buffer), std::end(buffer), [](unsigned char b) { return b == 0xAB; }))
          << t.name << " " << code;
    }
    const PgSnapshot before = PgSnap(pc->SkinData());
    seq.Clear();
    for (uint16_t code : {Smessages::accSkinLoaded, Smessages::accSkinUnloaded, Smessages::accSkinRefresh}) {
      EXPECT_EQ(PgFromAnotherThread(t.wnd, code, mgr), 0) << t.name << " " << code;
      EXPECT_TRUE(PgSnap(pc->SkinData()) == before) << t.name << " " << code;
      EXPECT_TRUE(pc->SkinData()->Skinned(true)) << t.name << " " << code;
    }
    static const wintest::MsgEntry none[] = {{0, 0}};
    EXPECT_TRUE(t.pageIsChild ? seq.Matches(none, t.name, {"page", "panel"})
                              : seq.Matches(none, t.name, {"panel"}));
  }

  // From this thread: the queries are answered, a refresh reaches the page
  // and its panel.
  TacBGInfo info;
  SendMessageA(page->Handle(), SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQueryBGInfo),
               reinterpret_cast<LPARAM>(&info));
  EXPECT_NE(info.Kind, btUnknown);
  Integer index = -5;
  SendMessageA(page->Handle(), SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQuerySectionIndex),
               reinterpret_cast<LPARAM>(&index));
  EXPECT_EQ(index, pc->SkinData()->SectionIndex);
  EXPECT_EQ(
      SendMessageA(pc->Handle(), SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQuerySkinned), 0), 1);
  seq.Clear();
  SendMessageA(pc->Handle(), SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinRefresh), mgr);
  const std::vector<skintest::Cmd> refresh{{Smessages::accSkinRefresh, mgr}};
  EXPECT_EQ(skintest::Announcements(seq, "page"), refresh);
  EXPECT_EQ(skintest::Announcements(seq, "panel"), refresh);
}

}  // namespace

// A timer frees the menu tab's sheet, or the page control itself, while the
// tab's menu is open: after the menu nothing of them is read, and the menu's
// dropper is not left pointing at a freed control.
TEST_F(PageControlTest, MenuTabOwnerFreedWhileItsMenuIsOpen) {
  Load("ACTEST");
  for (const bool wholeControl : {false, true}) {
    SCOPED_TRACE(wholeControl ? "page control freed" : "sheet freed");
    static int fired;
    fired = 0;
    wintest::FreedReadWatch watch;
    Make(3);
    auto* menu = System::Create<TPopupMenu>(form);
    auto* item = System::Create<TMenuItem>(menu);
    item->SetCaption("Item");
    menu->Items()->Add(item);
    auto* p1 = dynamic_cast<TsTabSheet*>(pc->Pages(1));
    ASSERT_NE(p1, nullptr);
    p1->SetTabType(ttMenu);
    p1->SetTabMenu(menu);
    skintest::Pump();
    static TObject* victim;
    victim = wholeControl ? static_cast<TObject*>(pc) : p1;
    const TRect t = Native(1);
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      ++fired;
      System::Free(victim);
      EndMenu();
    });
    Click(TPoint{(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2}, true, false);
    KillTimer(nullptr, timer);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(watch.Reads(), 0);
    EXPECT_EQ(Sconst::TempControl, nullptr);
    pc = nullptr;
    System::Free(form);
    form = nullptr;
    skintest::Pump();
  }
}
