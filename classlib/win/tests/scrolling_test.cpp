// Scrolling windows: ranges from the children, the system bars, scrolling
// into view, thumb tracking and line steps through real WM_VSCROLL, the
// wheel, and the pixels of a scrolled child.
#include <gtest/gtest.h>

#include <vector>

#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/WinPixels.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

using wintest::ReadClient;

// Children are placed in real scrolling windows, and the tests check the library's figures against
// what the system holds: scroll info, style bits, window positions and pixels. BarInfo reads the
// system's side, where cbSize must be set before the call. ScrollBoxTest supplies a form with a
// borderless scroll box, and Child adds panels to it whose bounds count from the scrolled client
// area, not from the start of the contents. The later tests cover the separate scroll bar control
// and a form that scrolls its own children.
SCROLLINFO BarInfo(HWND w, int bar) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(w, bar, &si);
  return si;
}

// A visible bar takes this much of the client area, and it depends on the system's settings, so
// expected sizes are computed from it.
const int kCxV = GetSystemMetrics(SM_CXVSCROLL);
const int kCyH = GetSystemMetrics(SM_CYHSCROLL);

class ScrollBoxTest : public testing::Test {
 protected:
  // Without a border the client area is the full 200 by 100 as long as no bar shows. Staying on
  // top keeps other windows from covering the pixels that one test reads.
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetFormStyle(fsStayOnTop);
    form->SetBounds(40, 40, 400, 300);
    box = new TScrollBox(form);
    box->SetParent(form);
    box->SetBorderStyle(bsNone);
    box->SetBounds(10, 10, 200, 100);
  }
  void TearDown() override {
    System::Free(form);
    wintest::Pump();
  }
  // The form owns the panel and frees it, while the box is its parent and takes its range from it.
  TPanel* Child(int l, int t, int w, int h) {
    auto* p = new TPanel(form);
    p->SetParent(box);
    p->SetBounds(l, t, w, h);
    return p;
  }
  TForm* form = nullptr;
  TScrollBox* box = nullptr;
};

TEST_F(ScrollBoxTest, RangesComeFromTheChildrenAndShowTheSystemBars) {
  Child(10, 300, 50, 40);
  Child(400, 10, 30, 20);
  form->Show();
  HWND h = box->Handle();
  // The far edge of the furthest child: 300 + 40 down and 400 + 30 across.
  EXPECT_EQ(box->VertScrollBar()->Range(), 340);
  EXPECT_EQ(box->HorzScrollBar()->Range(), 430);
  ASSERT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  ASSERT_TRUE(box->HorzScrollBar()->IsScrollBarVisible());
  LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
  EXPECT_TRUE(style & WS_VSCROLL);
  EXPECT_TRUE(style & WS_HSCROLL);
  EXPECT_EQ(box->ClientWidth(), 200 - kCxV);
  EXPECT_EQ(box->ClientHeight(), 100 - kCyH);
  SCROLLINFO v = BarInfo(h, SB_VERT);
  EXPECT_EQ(v.nMin, 0);
  // nMax is the last position included, so it is one less than the range of 340.
  EXPECT_EQ(v.nMax, 339);
  EXPECT_EQ(static_cast<int>(v.nPage), 100 - kCyH);
  SCROLLINFO hz = BarInfo(h, SB_HORZ);
  EXPECT_EQ(hz.nMax, 429);
  EXPECT_EQ(static_cast<int>(hz.nPage), 200 - kCxV);

  // The margin adds to the range; a bar switched off never shows.
  box->VertScrollBar()->SetMargin(15);
  EXPECT_EQ(box->VertScrollBar()->Range(), 355);
  box->HorzScrollBar()->SetVisible(false);
  EXPECT_FALSE(GetWindowLongPtrA(h, GWL_STYLE) & WS_HSCROLL);
  // The contents are still 430 wide, but a bar switched off gives its strip back to the client.
  EXPECT_EQ(box->ClientHeight(), 100);

  // Children moved inside: the bars go.
  for (Integer i = box->ControlCount() - 1; i >= 0; --i) box->Controls(i)->SetBounds(0, 0, 20, 20);
  // The margin counts even when the children fit: without this the range would be 20 + 15 = 35.
  box->VertScrollBar()->SetMargin(0);
  EXPECT_EQ(box->VertScrollBar()->Range(), 20);
  EXPECT_FALSE(GetWindowLongPtrA(h, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(box->ClientWidth(), 200);
}

// The child ends at -50 across and -40 down. The range must stop at 0 and not follow it below.
TEST_F(ScrollBoxTest, RangesNeverGoNegativeAndPositionsStayInside) {
  Child(-100, -80, 50, 40);
  form->Show();
  EXPECT_EQ(box->HorzScrollBar()->Range(), 0);
  EXPECT_EQ(box->VertScrollBar()->Range(), 0);
  box->VertScrollBar()->SetRange(-5);
  EXPECT_EQ(box->VertScrollBar()->Range(), 0);
  EXPECT_FALSE(box->AutoScroll());  // setting a range takes the range over
  box->VertScrollBar()->SetRange(500);
  box->VertScrollBar()->SetPosition(10000);
  // The last position still fills the window: with a client 100 high, 10000 becomes 400.
  EXPECT_EQ(box->VertScrollBar()->Position(), 500 - box->ClientHeight());
  box->VertScrollBar()->SetPosition(-3);
  EXPECT_EQ(box->VertScrollBar()->Position(), 0);
}

TEST_F(ScrollBoxTest, ScrollInViewBringsAControlIntoTheClient) {
  TPanel* low = Child(10, 300, 50, 40);
  TPanel* wide = Child(400, 10, 600, 20);
  form->Show();
  const int ch = box->ClientHeight();
  box->ScrollInView(low);
  // Scrolls just far enough for the child's bottom edge, at 340, to meet the bottom of the client.
  EXPECT_EQ(box->VertScrollBar()->Position(), 340 - ch);
  EXPECT_EQ(low->Top(), ch - 40);
  // Wider than the window: its left edge shows (and it comes down into view).
  box->ScrollInView(wide);
  EXPECT_EQ(box->HorzScrollBar()->Position(), 400);
  EXPECT_EQ(wide->Left(), 0);
  // The box stood far below this child, so it scrolls up only until the child's top, at 10 in the
  // contents, meets the upper edge.
  EXPECT_EQ(box->VertScrollBar()->Position(), 10);
  EXPECT_EQ(wide->Top(), 0);
  // Back up: a child placed at the top of the contents (bounds are in the
  // scrolled client).
  box->ScrollInView(low);
  // Bounds count from the scrolled client, so with the box at 340 - ch the start of the contents
  // lies that far above it.
  TPanel* top = Child(0, -(340 - ch), 10, 10);
  box->ScrollInView(top);
  EXPECT_EQ(box->VertScrollBar()->Position(), 0) << top->Top();
  EXPECT_EQ(top->Top(), 0);
  // With margins the control keeps its distance from the edge.
  box->VertScrollBar()->SetMargin(6);
  box->ScrollInView(low);
  EXPECT_EQ(low->Top() + low->Height() + 6, box->ClientHeight());
}

TEST_F(ScrollBoxTest, RealScrollMessagesMoveTheContents) {
  TPanel* c = Child(0, 300, 50, 40);
  form->Show();
  HWND h = box->Handle();
  TControlScrollBar* vb = box->VertScrollBar();
  // Without tracking the thumb drag leaves the contents where they are.
  SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50), 0);
  // SB_THUMBTRACK comes while the thumb is dragged and SB_THUMBPOSITION when it is let go. Without
  // tracking only the second moves anything.
  EXPECT_EQ(vb->Position(), 0);
  SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50), 0);
  EXPECT_EQ(vb->Position(), 50);
  EXPECT_EQ(c->Top(), 250);
  vb->SetTracking(true);
  SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 120), 0);
  EXPECT_EQ(vb->Position(), 120);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 120);
  EXPECT_EQ(c->Top(), 180);
  // Top() is the library's own figure. The window's rectangle is asked for as well, to show that
  // the two agree.
  RECT wr;
  GetWindowRect(c->Handle(), &wr);
  POINT p{wr.left, wr.top};
  ScreenToClient(h, &p);
  EXPECT_EQ(p.y, 180);  // the window itself moved

  struct Step {
    WORD code;
    int expected;
  };
  vb->SetIncrement(7);
  const int page = box->ClientHeight(), last = 340 - page;
  // Starts at 120, where the drag ended. With a page of 100 the last position is 240, so the page
  // step to 220 is not cut short, while a line down from the bottom and a line up from the top
  // stay put.
  const Step steps[] = {{SB_LINEDOWN, 127}, {SB_LINEUP, 120},  {SB_PAGEDOWN, 120 + page},
                        {SB_PAGEUP, 120},   {SB_BOTTOM, last}, {SB_LINEDOWN, last},
                        {SB_TOP, 0},        {SB_LINEUP, 0},    {SB_ENDSCROLL, 0}};
  for (const Step& s : steps) {
    SendMessageA(h, WM_VSCROLL, MAKEWPARAM(s.code, 0), 0);
    EXPECT_EQ(vb->Position(), s.expected) << "code " << s.code;
    // The child moves against the position: at 127 its top is at 173.
    EXPECT_EQ(c->Top(), 300 - s.expected) << "code " << s.code;
  }
}

struct WheelLog {
  int calls = 0;
  bool handle = false;
  // Counts each call, taken or not, and answers through handled, which decides whether the box
  // still scrolls.
  void Wheel(TObject*, TShiftState, Integer, TPoint, bool& handled) {
    ++calls;
    handled = handle;
  }
};

TEST_F(ScrollBoxTest, TheWheelScrollsUnlessAHandlerTakesIt) {
  Child(0, 600, 50, 40);
  auto* edit = new TEdit(form);
  edit->SetParent(box);
  edit->SetBounds(0, 0, 80, 21);
  form->Show();
  edit->SetFocus();
  ASSERT_EQ(GetFocus(), edit->Handle());
  // Lines per notch is a user setting. The 3 stands in if the call cannot fill it.
  UINT lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // One notch moves this far: with an increment of 8 and 3 lines, 24 pixels.
  const int step = box->VertScrollBar()->Increment() * static_cast<int>(lines);

  // The focused edit does not take the wheel: it reaches the box.
  SendMessageA(edit->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(box->VertScrollBar()->Position(), step);
  // Half notches add up.
  SendMessageA(edit->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)), 0);
  // Half a notch moves nothing yet, but it must be remembered. The next half completes the notch
  // and gives one full step.
  EXPECT_EQ(box->VertScrollBar()->Position(), step);
  SendMessageA(edit->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)), 0);
  EXPECT_EQ(box->VertScrollBar()->Position(), 2 * step);
  SendMessageA(edit->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(box->VertScrollBar()->Position(), step);

  WheelLog log;
  log.handle = true;
  box->OnMouseWheel = System::MethodOf<&WheelLog::Wheel>(&log);
  SendMessageA(box->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(log.calls, 1);
  // The handler took the notch, so the position is unchanged. With handled false below, the same
  // message scrolls again.
  EXPECT_EQ(box->VertScrollBar()->Position(), step);
  log.handle = false;
  SendMessageA(box->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(log.calls, 2);
  EXPECT_EQ(box->VertScrollBar()->Position(), 2 * step);
}

// Checks pixels and not just coordinates: the child must be painted at its new place, and the
// strip it left must be filled again.
TEST_F(ScrollBoxTest, TheScrolledChildPaintsWhereItMovedTo) {
  form->SetColor(clWhite);
  TPanel* c = Child(0, 150, 120, 80);
  c->SetBevelOuter(bvNone);
  // Otherwise the panel would follow its parent's colour.
  c->SetParentColor(false);
  c->SetColor(clRed);
  c->SetCaption("");
  // Leaves the client at its full height of 100, on which the rows sampled below depend.
  box->HorzScrollBar()->SetVisible(false);
  form->Show();
  form->Update();
  wintest::Pump();
  const int w = box->ClientWidth(), ch = box->ClientHeight();
  ASSERT_EQ(ch, 100);
  box->VertScrollBar()->SetPosition(100);
  ASSERT_EQ(c->Top(), 50);
  box->Update();
  wintest::Pump();
  std::vector<unsigned> px = ReadClient(box->Handle(), w, ch);
  const unsigned red = wintest::DibColor(clRed), white = wintest::DibColor(clWhite);
  // The child now covers rows 50 to 129 and columns 0 to 119. The first two points lie inside it,
  // the second on its last column and the last visible row, and the next two just above and to the
  // right.
  EXPECT_EQ(px[size_t(60) * w + 10], red);
  EXPECT_EQ(px[size_t(99) * w + 119], red);
  EXPECT_EQ(px[size_t(45) * w + 10], white);
  EXPECT_EQ(px[size_t(60) * w + 125], white);
  // ScrollBy moves it back by hand.
  box->ScrollBy(0, 40);
  box->Update();
  wintest::Pump();
  px = ReadClient(box->Handle(), w, ch);
  EXPECT_EQ(c->Top(), 90);
  EXPECT_EQ(px[size_t(95) * w + 10], red);
  EXPECT_EQ(px[size_t(85) * w + 10], white);
}

TEST_F(ScrollBoxTest, BorderAndBevelTakeTheirShareOfTheWindow) {
  form->Show();
  box->SetBorderStyle(bsSingle);
  const int edge = GetSystemMetrics(SM_CXEDGE);
  EXPECT_TRUE(GetWindowLongPtrA(box->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  // The sunken edge takes its width on the left and on the right.
  EXPECT_EQ(box->ClientWidth(), 200 - 2 * edge);
  box->SetBevelKind(bkTile);
  box->SetBevelWidth(2);
  // Inner and outer bevel are 2 wide each, so one side takes 4 and the width shrinks by 8. Without
  // the inner bevel one side takes 2 and the width shrinks by 4.
  EXPECT_EQ(box->BevelSize(), 4);
  EXPECT_EQ(box->ClientWidth(), 200 - 2 * edge - 8);
  box->SetBevelInner(bvNone);
  EXPECT_EQ(box->ClientWidth(), 200 - 2 * edge - 4);
}

}  // namespace

namespace {

struct ScrollLog {
  std::vector<std::pair<TScrollCode, Integer>> scrolls;
  int changes = 0;
  // Negative leaves the position alone. Anything else is written back through pos, as an event
  // handler may do.
  Integer override = -1;
  // Stores the position as it was offered, before the override replaces it.
  void Scroll(TObject*, TScrollCode code, Integer& pos) {
    scrolls.push_back({code, pos});
    if (override >= 0) pos = override;
  }
  void Change(TObject*) { ++changes; }
};

TEST(ScrollBarControl, SuperclassesTheSystemBarAndKeepsItsPositionInside) {
  auto* form = Forms::Create<TForm>(nullptr);
  form->SetBounds(40, 40, 300, 300);
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  bar->SetKind(sbVertical);
  // Turning the bar upright swaps its sides, so the default height of a horizontal bar becomes the
  // width.
  EXPECT_EQ(bar->Width(), GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(bar->Height(), 121);
  // The arguments are position, minimum and maximum. The 0 lies below the minimum, which is why
  // the position reads 10 further down.
  bar->SetParams(0, 10, 200);
  bar->SetPageSize(20);
  ScrollLog log;
  bar->OnScroll = System::MethodOf<&ScrollLog::Scroll>(&log);
  bar->OnChange = System::MethodOf<&ScrollLog::Change>(&log);
  form->Show();
  HWND h = bar->Handle();
  char cls[64] = {};
  GetClassNameA(h, cls, sizeof cls);
  // The window has a class of its own, built on the system's scroll bar class.
  EXPECT_STREQ(cls, "TScrollBar");
  EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & SBS_VERT);
  SCROLLINFO si = BarInfo(h, SB_CTL);
  EXPECT_EQ(si.nMin, 10);
  EXPECT_EQ(si.nMax, 200);
  EXPECT_EQ(si.nPage, 20u);
  EXPECT_EQ(bar->Position(), 10);

  bar->SetPosition(1000);
  // The thumb covers a page, so the last place is 200 - 20 + 1 = 181.
  EXPECT_EQ(bar->Position(), 181);  // the thumb's last place
  EXPECT_EQ(GetScrollPos(h, SB_CTL), 181);
  EXPECT_EQ(log.changes, 1);
  bar->SetPosition(181);
  // Setting the position it already has raises no event.
  EXPECT_EQ(log.changes, 1);
  EXPECT_THROW(bar->SetParams(0, 50, 40), EInvalidOperation);
  EXPECT_THROW(bar->SetPageSize(500), EInvalidOperation);
  // A refused call must leave the earlier settings as they were.
  EXPECT_EQ(bar->Max(), 200);

  // Notifications of the real bar reach the control through its parent.
  bar->SetSmallChange(3);
  bar->SetLargeChange(15);
  struct Step {
    WORD code;
    WORD pos;
    Integer expected;
    TScrollCode seen;
  };
  // Each row starts where the one before ended: 10, 13 and 28 going down, a drag to 77, then 62
  // and 59 going up by 15 and by 3, and 181 at the bottom, where a further line has no effect.
  const Step steps[] = {{SB_TOP, 0, 10, scTop},           {SB_LINEDOWN, 0, 13, scLineDown},
                        {SB_PAGEDOWN, 0, 28, scPageDown}, {SB_THUMBTRACK, 77, 77, scTrack},
                        {SB_PAGEUP, 0, 62, scPageUp},     {SB_LINEUP, 0, 59, scLineUp},
                        {SB_BOTTOM, 0, 181, scBottom},    {SB_LINEDOWN, 0, 181, scLineDown}};
  for (const Step& s : steps) {
    log.scrolls.clear();
    // A scroll bar control notifies its parent, with its own handle in LParam, so the message goes
    // to the form and the form has to hand it back to the bar.
    SendMessageA(form->Handle(), WM_VSCROLL, MAKEWPARAM(s.code, s.pos), reinterpret_cast<LPARAM>(h));
    EXPECT_EQ(bar->Position(), s.expected) << s.code;
    ASSERT_EQ(log.scrolls.size(), 1u);
    EXPECT_EQ(log.scrolls[0].first, s.seen);
    // The handler is offered the new position, already kept within the limits.
    EXPECT_EQ(log.scrolls[0].second, s.expected);
  }
  // OnScroll may put the thumb elsewhere.
  log.override = 100;
  SendMessageA(form->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), reinterpret_cast<LPARAM>(h));
  // The thumb was let go at 40, and the handler's 100 wins.
  EXPECT_EQ(bar->Position(), 100);
  log.override = -1;

  // The keyboard goes through the system class, which tells the parent.
  bar->SetFocus();
  ASSERT_EQ(GetFocus(), h);
  log.scrolls.clear();
  SendMessageA(h, WM_KEYDOWN, VK_DOWN, 0);
  // One small step of 3 on from 100.
  EXPECT_EQ(bar->Position(), 103);
  ASSERT_FALSE(log.scrolls.empty());
  EXPECT_EQ(log.scrolls[0].first, scLineDown);

  // Turning it round keeps the settings.
  bar->SetKind(sbHorizontal);
  // Handle() is asked again, as the change of direction may have made a new window and h may be
  // stale.
  EXPECT_TRUE((GetWindowLongPtrA(bar->Handle(), GWL_STYLE) & SBS_VERT) == 0);
  EXPECT_EQ(GetScrollPos(bar->Handle(), SB_CTL), 103);
  System::Free(form);
}

}  // namespace

namespace {

TEST(ScrollingForm, AFormWithAutoScrollScrollsItsChildrenLikeABox) {
  auto* form = Forms::Create<TForm>(nullptr);
  form->SetBounds(40, 40, 300, 200);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(10, 10, 80, 21);
  auto* low = new TEdit(form);
  low->SetParent(form);
  low->SetBounds(10, 500, 80, 21);
  form->Show();
  // Off by default: no bars, however far the children go.
  EXPECT_FALSE(GetWindowLongPtrA(form->Handle(), GWL_STYLE) & WS_VSCROLL);
  form->SetAutoScroll(true);
  // The lower edit ends at 500 + 21.
  EXPECT_EQ(form->VertScrollBar()->Range(), 521);
  EXPECT_TRUE(GetWindowLongPtrA(form->Handle(), GWL_STYLE) & WS_VSCROLL);
  SendMessageA(form->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  // One line is 8 pixels here, so the edit at 500 moves up to 492.
  EXPECT_EQ(form->VertScrollBar()->Position(), 8);
  EXPECT_EQ(low->Top(), 492);
  // Tabbing onto a control out of sight scrolls it into view.
  edit->SetFocus();
  // The lower edit lies far below the visible part, so focusing it has to scroll the form.
  low->SetFocus();
  // Its client area (inside its border) ends at the form's bottom.
  EXPECT_EQ(form->ScreenToClient(low->ClientToScreen({0, low->ClientHeight()})).Y, form->ClientHeight());
  form->SetAutoScroll(false);
  EXPECT_FALSE(GetWindowLongPtrA(form->Handle(), GWL_STYLE) & WS_VSCROLL);
  // Switching scrolling off also undoes the offset: the edit is back where it was placed.
  EXPECT_EQ(low->Top(), 500);
  System::Free(form);
}

}  // namespace
