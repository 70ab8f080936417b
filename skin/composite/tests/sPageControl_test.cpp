#include "skin/composite/sPageControl.h"

#include <gtest/gtest.h>

#include <set>

namespace spagecontrol_test {

using namespace Spagecontrol;

namespace {

// Pages from a picture: 't' normal tab, 'b' button tab, 'm' menu tab,
// '-' hidden tab, 'x' disabled normal tab.
TacPages PagesOf(const char* s) {
  TacPages v;
  for (; *s; ++s) {
    TacPageFacts f;
    switch (*s) {
      case 'b':
        f.TabType = ttButton;
        break;
      case 'm':
        f.TabType = ttMenu;
        break;
      case '-':
        f.TabVisible = false;
        break;
      case 'x':
        f.Enabled = false;
        break;
      default:
        break;
    }
    v.push_back(f);
  }
  return v;
}

TacHasSection SkinWith(std::set<std::string> names) {
  return [names](const std::string& n) { return names.count(n) != 0; };
}

}  // namespace

TEST(PageControlPages, ActivePageSkipsSpecialTabs) {
  struct Case {
    const char* pages;
    Integer index, expected;
  } cases[] = {
      {"tbmt", 1, 3},  // upward to the next normal tab
      {"tbm", 2, 0},   // none above: the nearest below
      {"bm", 0, 0},    // none at all: the page itself
      {"t-t", 1, 1},   // a hidden tab's page stays
      {"tbt", 0, 0},   // a normal tab stays
      {"tbt", 7, 7},   // out of range: unchanged
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckActiveTab(PagesOf(c.pages), c.index), c.expected) << c.pages << c.index;
  EXPECT_TRUE(IsSpecialTab(PagesOf("tm"), 1, true));
  EXPECT_FALSE(IsSpecialTab(PagesOf("tb"), 1, true));
  EXPECT_FALSE(IsSpecialTab(PagesOf("t-"), 1));
}

TEST(PageControlPages, VisibleTabsAndTheirPages) {
  const TacPages p = PagesOf("-t-tt");
  EXPECT_EQ(VisibleTabsCount(p), 3);
  EXPECT_EQ(PageIndexFromTabIndex(p, 0), 1);
  EXPECT_EQ(PageIndexFromTabIndex(p, 2), 4);
  EXPECT_EQ(PageIndexFromTabIndex(p, 3), -1);
  EXPECT_EQ(PageIndexFromTabIndex(p, -1), -1);
  EXPECT_EQ(PageIndexFromTabIndex(TacPages{}, 0), -1);
}

TEST(PageControlPages, KeysFindTheirTargetAndTheCheckDecides) {
  // Arrows stop at the neighbouring visible tab, whatever it is.
  EXPECT_EQ(ArrowTarget(PagesOf("tbt"), 0, true), 1);
  EXPECT_FALSE(MayChangeTo(PagesOf("tbt"), 1, true));
  EXPECT_EQ(ArrowTarget(PagesOf("t-t"), 0, true), 2);
  EXPECT_EQ(ArrowTarget(PagesOf("t-t"), 2, false), 0);
  EXPECT_EQ(ArrowTarget(PagesOf("tt"), 1, true), -1);
  EXPECT_EQ(ArrowTarget(PagesOf("tt"), 0, false), -1);
  // A disabled page stops the arrows only without accessible disabled pages.
  EXPECT_EQ(ArrowTarget(PagesOf("txt"), 0, true), 1);
  EXPECT_TRUE(MayChangeTo(PagesOf("txt"), 1, true));
  EXPECT_FALSE(MayChangeTo(PagesOf("txt"), 1, false));
  EXPECT_FALSE(MayChangeTo(PagesOf("txt"), 3, true));

  // Ctrl+Tab and Ctrl+Shift+Tab: round from the active page to the next
  // one a user can use, past hidden tabs, disabled pages and button or menu
  // tabs; nothing when there is none but the active page.
  struct Case {
    const char* pages;
    Integer active;
    bool forward;
    Integer expected;
  } cases[] = {{"ttt", 0, true, 1},   {"t-t", 0, true, 2},  {"ttt", 2, true, 0},   {"-tt", 2, true, 1},
               {"tt--", 1, true, 0},  {"t", 0, true, -1},   {"tt", -1, true, -1},  {"txbt", 0, true, 3},
               {"txbt", 3, true, 0},  {"tmxt", 1, true, 3}, {"tx", 1, true, 0},    {"txb", 0, true, -1},
               {"ttt", 0, false, 2},  {"ttt", 2, false, 1}, {"txbt", 0, false, 3}, {"txbt", 3, false, 0},
               {"t-xt", 3, false, 0}, {"bt", 1, false, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(CtrlTabTarget(PagesOf(c.pages), c.active, c.forward), c.expected)
        << c.pages << c.active << c.forward;
}

TEST(PageControlGeometry, PaddingNeverWraps) {
  struct Case {
    bool close;
    Integer w;
    bool images;
    Integer padding, expected;
  } cases[] = {
      {true, 15, false, 0, 14},   {true, 15, true, 0, 11},  {false, 15, false, 0, 6},
      {false, 15, true, 3, 7},    {true, 14, false, 5, 19}, {false, 15, false, -7, 0},  // was 65535
      {true, 15, false, -100, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TabPaddingWidth(c.close, c.w, c.images, c.padding), c.expected) << c.close << c.padding;
  EXPECT_EQ(BtnOffset(24), 2);
  EXPECT_EQ(BtnOffset(13), -3);  // toward zero: -3 / 2 = -1
}

TEST(PageControlGeometry, BandAndFrameFollowThePosition) {
  const TRect client = Rect(4, 30, 196, 146);
  struct Case {
    Integer pos;
    TRect tabs, page;
  } cases[] = {
      {posTop, Rect(0, 0, 200, 26), Rect(0, 26, 200, 150)},
      {posBottom, Rect(0, 148, 200, 150), Rect(0, 0, 200, 148)},
      {posLeft, Rect(0, 0, 3, 150), Rect(3, 0, 200, 150)},
      {posRight, Rect(197, 0, 200, 150), Rect(0, 0, 197, 150)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TabsRect(200, 150, client, c.pos, true), c.tabs) << c.pos;
    EXPECT_EQ(PageRect(200, 150, client, c.pos, true), c.page) << c.pos;
  }
  EXPECT_TRUE(TabsRect(200, 150, client, posTop, false).IsEmpty());
  EXPECT_EQ(PageRect(200, 150, client, posLeft, false), Rect(0, 0, 200, 150));
  EXPECT_EQ(EnlargedTabRect(Rect(49, 2, 75, 22), styTabs), Rect(47, 0, 77, 24));
  EXPECT_EQ(EnlargedTabRect(Rect(49, 2, 75, 22), styButtons), Rect(49, 2, 75, 22));
  EXPECT_EQ(EnlargedTabRect(TRect{}, styTabs), TRect{});
}

TEST(PageControlSections, FrameAndTabSections) {
  const auto full =
      SkinWith({"PAGECONTROL", "PAGECONTROLBOTTOM", "PAGECONTROLLEFT", "PAGECONTROLRIGHT", "MENUBTN"});
  EXPECT_EQ(PaintSection("PAGECONTROL", posTop, full), "PAGECONTROL");
  EXPECT_EQ(PaintSection("PAGECONTROL", posBottom, full), "PAGECONTROLBOTTOM");
  EXPECT_EQ(PaintSection("PAGECONTROL", posLeft, full), "PAGECONTROLLEFT");
  EXPECT_EQ(PaintSection("PAGECONTROL", posRight, full), "PAGECONTROLRIGHT");
  EXPECT_EQ(PaintSection("MYPAGES", posRight, full), "MYPAGES");
  // Without the position's section: the page control's own, never none.
  const auto bare = SkinWith({"PAGECONTROL"});
  for (Integer pos : {posBottom, posLeft, posRight})
    EXPECT_EQ(PaintSection("PAGECONTROL", pos, bare), "PAGECONTROL");

  struct Case {
    bool special;
    TacTabType type;
    const char* tabSkin;
    Integer style, pos;
    const char* expected;
  } cases[] = {
      {true, ttMenu, "MINE", styTabs, posTop, "MENUITEM"},  // MINE is not in the skin
      {true, ttButton, "", styTabs, posTop, "MENUBTN"},
      {false, ttTab, "", styButtons, posTop, "BUTTON"},
      {false, ttTab, "", styFlatButtons, posTop, "TOOLBUTTON"},
      {false, ttTab, "OWN", styButtons, posTop, "OWN"},
      {false, ttTab, "", styTabs, posTop, "TABTOP"},
      {false, ttTab, "", styTabs, posBottom, "TABBOTTOM"},
      {false, ttTab, "", styTabs, posLeft, "TABLEFT"},
      {false, ttTab, "", styTabs, posRight, "TABRIGHT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TabSection(c.special, c.type, c.tabSkin, c.style, c.pos, full), c.expected) << c.expected;
  EXPECT_EQ(TabSection(true, ttButton, "", styTabs, posTop, bare), "SPEEDBUTTON");
  EXPECT_EQ(SpinSection(SkinWith({"UPDOWNBTN"})), "UPDOWNBTN");
  EXPECT_EQ(SpinSection(bare), "BUTTON");
  EXPECT_TRUE(VerticalCaption(posLeft, false));
  EXPECT_TRUE(VerticalCaption(posTop, true));
  EXPECT_FALSE(VerticalCaption(posRight, true));
}

// A tab of 30 x 24 at the top, text 20 x 13, close buttons 15 x 15.
TacTabLayoutIn TopTabIn(Integer state) {
  TacTabLayoutIn in;
  in.R = Rect(0, 0, 30, 24);
  in.State = state;
  in.TextWidth = 20;
  in.TextHeight = 13;
  in.ShowCloseBtns = true;
  return in;
}

TEST(PageControlTabLayout, HorizontalTabWithCloseButton) {
  const TacTabData a = InitTabContent(TopTabIn(2));
  EXPECT_EQ(a.BtnRect, Rect(11, 3, 26, 18));
  // R.Left + 4 after the moves (-1, -2) and (3, 0), then (1, 1).
  EXPECT_EQ(a.TextRect.Left, 7);
  EXPECT_TRUE(a.ImgRect.IsEmpty());
  EXPECT_TRUE(a.ArrowRect.IsEmpty());

  TacTabLayoutIn n = TopTabIn(0);
  n.R = Rect(0, 0, 26, 20);
  const TacTabData d = InitTabContent(n);
  // R: bottom 18, top + 2 then down 1: (0, 3, 26, 19).
  EXPECT_EQ(d.BtnRect, Rect(7, 3, 22, 18));
  EXPECT_EQ(d.TextRect, Rect(4, 4, 7, 17));  // cut at the button
  EXPECT_EQ(d.TextX, 4);

  // Close buttons off: the caption centred, no button.
  n.ShowCloseBtns = false;
  const TacTabData c = InitTabContent(n);
  EXPECT_TRUE(c.BtnRect.IsEmpty());
  EXPECT_EQ(c.TextRect.Left, 3);
}

TEST(PageControlTabLayout, CloseButtonIsHitWhereItIsDrawn) {
  // The active top tab at [49,2,75,22] draws its button at [58,3,73,18]; the
  // native rectangle would put it at [56,3,71,18].
  TacTabLayoutIn in = TopTabIn(2);
  EXPECT_EQ(CloseBtnRect(in, Rect(49, 2, 75, 22)), Rect(58, 3, 73, 18));
  in.R = Rect(49, 2, 75, 22);
  EXPECT_EQ(InitTabContent(in).BtnRect, Rect(56, 3, 71, 18));
  // An inactive tab is drawn and hit in its native rectangle.
  in.State = 1;
  EXPECT_EQ(CloseBtnRect(in, Rect(49, 2, 75, 22)), Rect(56, 5, 71, 20));
  // A tab without a close button has none to hit.
  in.UseCloseBtn = false;
  EXPECT_TRUE(CloseBtnRect(in, Rect(49, 2, 75, 22)).IsEmpty());
}

TEST(PageControlTabLayout, MenuArrowUnderOrBeside) {
  TacTabLayoutIn in;
  in.Special = true;
  in.Type = ttMenu;
  in.TextWidth = 20;
  in.TextHeight = 13;
  in.R = Rect(0, 0, 40, 40);  // 38 - 13 - 6 > 9: under the caption
  TacTabData d = InitTabContent(in);
  EXPECT_EQ(d.ArrowDirection, 8);
  EXPECT_EQ(d.TextRect.Top, 12 - 4);  // centred in (0, 38), then up by 4
  EXPECT_EQ(d.ArrowRect.Top, d.TextRect.Bottom);
  EXPECT_EQ(d.ArrowRect.Width(), 9);
  EXPECT_TRUE(d.FocusRect.IsEmpty());
  in.R = Rect(0, 0, 40, 22);  // too low: the arrow at the right
  d = InitTabContent(in);
  EXPECT_EQ(d.ArrowRect, Bounds(40 - 13, (20 - 9) / 2 + 1, 9, 9));
  EXPECT_EQ(d.TextRect.Left, 4);
}

TEST(PageControlTabLayout, ImageFocusAndVerticalCaption) {
  TacTabLayoutIn in = TopTabIn(2);
  in.ShowCloseBtns = false;
  in.R = Rect(0, 0, 60, 24);
  in.HasImage = true;
  in.ImageW = in.ImageH = 16;
  in.ControlFocused = true;
  const TacTabData d = InitTabContent(in);
  // R after the moves: (-1, 0, 59, 20); image centred with the caption.
  EXPECT_EQ(d.ImgRect, Rect(8 + 1, 2 + 1, 24 + 1, 18 + 1));
  EXPECT_EQ(d.TextX, 30);
  EXPECT_FALSE(d.FocusRect.IsEmpty());
  in.CaptionEmpty = true;
  EXPECT_TRUE(InitTabContent(in).FocusRect.IsEmpty());

  TacTabLayoutIn v;
  v.Vertical = true;
  v.Position = posLeft;
  v.R = Rect(0, 0, 22, 80);
  v.TextWidth = 40;
  v.TextHeight = 13;
  v.ShowCloseBtns = true;
  const TacTabData t = InitTabContent(v);
  EXPECT_EQ(t.BtnRect, Bounds(3, 4, 15, 15));
  EXPECT_EQ(t.TextRect.Bottom, 75);
  EXPECT_EQ(t.TextRect.Top, 33);  // max(75 - 42, 21 + 3)
  EXPECT_EQ(t.TextY, 75);
  EXPECT_EQ(RotatedTabSize(Rect(0, 0, 60, 22), posTop).TabWidth, 22);
  EXPECT_EQ(RotatedTabSize(Rect(0, 0, 60, 22), posLeft).TabWidth, 60);
  EXPECT_EQ(RotatedTabSize(Rect(0, 0, 24, 24), posTop).TabHeight, 140);
  EXPECT_EQ(MenuPopupPoint(Rect(5, 6, 50, 30), true), (TPoint{50, 6}));
  EXPECT_EQ(MenuPopupPoint(Rect(5, 6, 50, 30), false), (TPoint{5, 30}));
}

TEST(PageControlCloseButton, ClosesOnlyOnReleaseOverThePressedOne) {
  // Steps: 'h' hover (tab, on button), 'd' down, 'u' up (returns close).
  struct Step {
    char what;
    Integer tab;
    bool on;
    bool closes;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"press and release on it", {{'d', 1, true, false}, {'u', 1, true, true}}},
      {"release elsewhere on the tab", {{'d', 1, true, false}, {'u', 1, false, false}}},
      {"release on another tab's button", {{'d', 1, true, false}, {'u', 2, true, false}}},
      {"release without a press", {{'u', 1, true, false}}},
      {"pressed on a tab, not the button", {{'d', 1, false, false}, {'u', 1, true, false}}},
      {"moved off and back",
       {{'h', 1, true, false},
        {'d', 1, true, false},
        {'h', 1, false, false},
        {'h', 1, true, false},
        {'u', 1, true, false}}},
      {"second release", {{'d', 0, true, false}, {'u', 0, true, true}, {'u', 0, true, false}}},
  };
  for (const Case& c : cases) {
    TacCloseBtnMachine m;
    for (const Step& s : c.steps) {
      bool closed = false;
      if (s.what == 'h') m.Move(s.tab, s.on);
      if (s.what == 'd') m.Down(s.tab, s.on);
      if (s.what == 'u') closed = m.Up(s.tab, s.on);
      EXPECT_EQ(closed, s.closes) << c.name;
    }
    EXPECT_FALSE(m.Armed()) << c.name;
    EXPECT_EQ(m.Pressed(), -1) << c.name;
  }
}

TEST(PageControlCloseButton, HoverChangesAndLeaving) {
  TacCloseBtnMachine m;
  EXPECT_TRUE(m.Move(2, true));
  EXPECT_FALSE(m.Move(2, true));
  EXPECT_EQ(m.Hovered(), 2);
  m.Down(2, true);
  EXPECT_TRUE(m.Move(2, false));
  EXPECT_EQ(m.Hovered(), -1);
  EXPECT_EQ(m.Pressed(), -1);
  EXPECT_FALSE(m.Move(3, false));
  m.Move(1, true);
  m.Down(1, true);
  m.Leave();
  EXPECT_EQ(m.Hovered(), -1);
  EXPECT_FALSE(m.Armed());
  EXPECT_FALSE(m.Up(1, true));
}

TEST(PageControlCloseButton, EveryNormalTabEndsAnotherTabsHover) {
  // asked: whether the point was tested against the button's rectangle.
  struct Case {
    bool show;
    TacTabType type;
    bool use, in;
    TacCloseSpot spot;
    bool asked;
  } cases[] = {
      {false, ttTab, true, true, TacCloseSpot::None, false},
      {true, ttButton, true, true, TacCloseSpot::None, false},
      {true, ttMenu, true, true, TacCloseSpot::None, false},
      {true, ttTab, true, true, TacCloseSpot::On, true},
      {true, ttTab, true, false, TacCloseSpot::Off, true},
      // A page without a button, the point where one would be.
      {true, ttTab, false, true, TacCloseSpot::Off, false},
      {true, ttTab, false, false, TacCloseSpot::Off, false},
  };
  for (const Case& c : cases) {
    bool asked = false;
    EXPECT_EQ(CloseSpot(c.show, c.type, c.use,
                        [&] {
                          asked = true;
                          return c.in;
                        }),
              c.spot)
        << c.show << " " << c.type << " " << c.use << " " << c.in;
    EXPECT_EQ(asked, c.asked) << c.show << " " << c.type << " " << c.use << " " << c.in;
  }
}

}  // namespace spagecontrol_test
