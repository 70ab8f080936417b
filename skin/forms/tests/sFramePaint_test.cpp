// Frame and title painting decisions, against values worked out by hand from
// the window's metrics (a sizeable 300 x 200 window with a 4-pixel frame and
// an 18-pixel caption unless a case says otherwise).
#include "skin/forms/sFramePaint.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace sframepaint_test {

namespace {

using namespace Sframepaint;

TacBlit B(Integer x, Integer y, Integer w, Integer h, Integer sx, Integer sy) {
  return {Bounds(x, y, w, h), Point(sx, sy)};
}

TacNcCopyInput Sizeable() {
  TacNcCopyInput in;
  in.FormWidth = 300;
  in.FormHeight = 200;
  in.CaptionWidth = 300;
  in.CacheWidth = 300;
  in.CacheHeight = 200;
  in.CaptionHeight = 18;
  in.SysBorderWidth = 4;
  in.SysBorderHeight = 4;
  in.BorderWidthSkin = 4;
  in.BorderHeightSkin = 4;
  in.HeaderHeight = 22;  // 200 - client 174 - 4
  in.CaptionStyle = true;
  return in;
}

TEST(FramePaintCopies, CaptionBandAndStripsFollowTheWindowsFrame) {
  struct Case {
    std::string name;
    TacNcCopyInput in;
    TacBlits want;
  };
  std::vector<Case> cases;
  cases.push_back({"plain",
                   Sizeable(),
                   {B(0, 0, 300, 22, 0, 0), B(0, 22, 4, 178, 0, 22), B(4, 196, 296, 4, 4, 196),
                    B(296, 22, 4, 178, 296, 22)}});
  {
    // One menu line (SM_CYMENU 19) and BorderWidth 2: client 300 x 151, the
    // side strips start under menu and inner border, read from the same row.
    TacNcCopyInput in = Sizeable();
    in.MenuPresent = true;
    in.Lines = 1;
    in.MenuHeight = 18;
    in.FormBorderWidth = 2;
    in.BorderWidthSkin = 6;
    in.BorderHeightSkin = 6;
    in.HeaderHeight = 200 - 151 - 6;
    cases.push_back({"menu and inner border",
                     in,
                     {B(0, 0, 300, 43, 0, 0), B(0, 43, 6, 157, 0, 43), B(6, 194, 294, 6, 6, 194),
                      B(294, 43, 6, 157, 294, 43)}});
  }
  {
    // No caption: the band is the top frame.
    TacNcCopyInput in = Sizeable();
    in.FormWidth = in.CaptionWidth = in.CacheWidth = 100;
    in.FormHeight = in.CacheHeight = 80;
    in.CaptionStyle = false;
    in.CaptionHeight = 0;
    in.SysBorderWidth = in.SysBorderHeight = in.BorderWidthSkin = in.BorderHeightSkin = 3;
    cases.push_back(
        {"no caption",
         in,
         {B(0, 0, 100, 3, 0, 0), B(0, 3, 3, 77, 0, 3), B(3, 77, 97, 3, 3, 77), B(97, 3, 3, 77, 97, 3)}});
  }
  {
    // No frame at all but a menu line: only the menu band, no empty strips.
    TacNcCopyInput in = Sizeable();
    in.CaptionStyle = false;
    in.CaptionHeight = 0;
    in.SysBorderWidth = in.SysBorderHeight = in.BorderWidthSkin = in.BorderHeightSkin = 0;
    in.MenuPresent = true;
    in.Lines = 1;
    in.MenuHeight = 18;
    cases.push_back({"menu only", in, {B(0, 0, 300, 19, 0, 0)}});
  }
  for (const Case& c : cases) EXPECT_EQ(CaptionCopies(c.in), c.want) << c.name;
}

TEST(FramePaintCopies, BorderlessSizingFrameGetsFourStrips) {
  EXPECT_EQ(ThickFrameCopies(200, 100, 200, 100, 7),
            (TacBlits{B(0, 0, 200, 7, 0, 0), B(0, 7, 7, 100, 0, 7), B(7, 93, 193, 7, 7, 93),
                      B(193, 7, 7, 100, 193, 7)}));
}

TEST(FramePaintCopies, ExtendedBordersCopyOnlyMenuBandAndInnerBorder) {
  TacExNcCopyInput in;
  in.FormWidth = 300;
  in.FormHeight = 200;
  in.CacheWidth = 330;
  in.CacheHeight = 240;
  in.Shadow = Rect(10, 8, 12, 14);
  in.SysBorderWidthSys = 4;
  in.SysBorderWidthSkin = 6;
  in.CaptionHeightSys = 18;
  in.BorderWidthSkin = 8;
  in.OwnMenu = true;
  in.Lines = 1;
  in.MenuHeight = 18;
  in.FormBorderWidth = 2;
  in.OffsetX = 18;
  in.OffsetY = 60;
  EXPECT_EQ(ExBorderCopies(in), (TacBlits{B(4, 22, 308, 21, 16, 39), B(4, 43, 2, 196, 16, 60),
                                          B(6, 194, 292, 2, 18, 218), B(294, 43, 2, 236, 310, 60)}));
  // A title taller than the system's moves the band up; no inner border,
  // no strips.
  in.MaxTitleTaller = true;
  in.FormBorderWidth = 0;
  EXPECT_EQ(ExBorderCopies(in), (TacBlits{B(4, 18, 308, 19, 16, 41)}));
}

TEST(FramePaintCache, SizeTitleBottomAndFrame) {
  TacCacheInput in;
  in.FormWidth = in.CaptionWidth = 300;
  in.FormHeight = 200;
  in.CaptionHeight = 18;
  in.SysBorderHeightSys = 4;
  EXPECT_EQ(CacheLayout(in), (TacCacheLayout{300, 200, 22, Rect(0, 0, 300, 200)}));

  // A minimized child keeps only its title plus two rows.
  in.IconicChild = true;
  EXPECT_EQ(CacheLayout(in).Height, 24);

  // Extended borders: shadow margins, the skin's wider border and taller
  // title, one row under the menu line.
  TacCacheInput ex;
  ex.FormWidth = 300;
  ex.FormHeight = 200;
  ex.CaptionWidth = 326;
  ex.CaptionHeight = 30;
  ex.Shadow = Rect(10, 8, 12, 14);
  ex.ExBorders = true;
  ex.DiffBorder = 2;
  ex.DiffTitle = 8;
  ex.MenuHeight = 18;
  EXPECT_EQ(CacheLayout(ex), (TacCacheLayout{326, 233, 38, Rect(10, 8, 314, 219)}));
}

TEST(FramePaintChoices, ItemStateAndFrameFill) {
  EXPECT_EQ(ItemState(true, 2), 1);
  EXPECT_EQ(ItemState(true, 1), 0);
  EXPECT_EQ(ItemState(false, 3), 0);
  EXPECT_EQ(ItemState(true, 0), 0);  // a section without states never goes negative

  struct Case {
    bool simple, ex, border, parent, mode1;
    TacFrameFill want;
  };
  const Case cases[] = {
      {true, true, true, false, false, TacFrameFill::SimpleExBorders},
      {true, false, true, false, false, TacFrameFill::SimpleBand},
      {false, false, true, false, false, TacFrameFill::FullItem},
      {false, false, false, true, false, TacFrameFill::FullItem},
      {false, true, false, true, true, TacFrameFill::BackgroundOnly},
      {false, false, false, false, false, TacFrameFill::BackgroundOnly},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FrameFillKind(c.simple, c.ex, c.border, c.parent, c.mode1), c.want)
        << c.simple << c.ex << c.border << c.parent << c.mode1;
  EXPECT_EQ(SimpleBandRect(300, 18, 4, 1, 18), Rect(0, 0, 300, 41));
}

TEST(FramePaintTitle, ButtonLookByStateFadeActivityAndEnabling) {
  struct Case {
    const char* name;
    Integer image, state;
    bool fade, active, enabled;
    TacButtonLook want;
  };
  const Case cases[] = {
      {"no image", -1, 1, false, true, true, {false, 0, 1}},
      {"normal", 3, 0, false, true, true, {true, 0, 1}},
      {"inactive normal fades", 3, 0, false, false, true, {true, 0, 2}},
      {"disabled normal fades", 3, 0, false, true, false, {true, 0, 2}},
      {"inactive hot is not faded", 3, 1, false, false, true, {true, 1, 1}},
      {"disabled pressed is not faded", 3, 2, false, true, false, {true, 2, 1}},
      {"fading draws state 0", 3, 2, true, true, true, {true, 0, 1}},
      {"fading inactive fades", 3, 1, true, false, true, {true, 0, 2}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ButtonLook(c.image, c.state, c.fade, c.active, c.enabled), c.want) << c.name;
}

TEST(FramePaintTitle, SystemButtonsShownAndEnabled) {
  TacSysMenuFlags f;
  f.HasSysMenuObject = f.BiSystemMenu = f.BiHelp = true;
  f.VisibleClose = f.VisibleMax = f.VisibleMin = true;
  f.EnabledMin = true;
  using S = TacSysButton;
  EXPECT_EQ(SystemButtons(f), (std::vector<TacSysButtonUse>{
                                  {S::Close, true}, {S::Max, false}, {S::Min, true}, {S::Help, true}}));
  f.VisibleMax = false;
  f.BiHelp = false;
  f.VisibleClose = false;  // close stays, drawn disabled
  EXPECT_EQ(SystemButtons(f), (std::vector<TacSysButtonUse>{{S::Close, false}, {S::Min, true}}));
  f.BiSystemMenu = false;
  EXPECT_TRUE(SystemButtons(f).empty());
  f.BiSystemMenu = true;
  f.HasSysMenuObject = false;
  EXPECT_TRUE(SystemButtons(f).empty());
}

TEST(FramePaintTitle, ButtonsBackgroundAreaAndGlowKey) {
  // 70 pixels of buttons: 4 + 70 + 10 wide, ending one pixel left of the cache's right.
  EXPECT_EQ(ButtonsBackground(300, 4, 70, {}, 4, 18, 4, 18, true), (TacButtonsBG{Point(215, 0), 84, 44, 44}));
  EXPECT_EQ(ButtonsBackground(300, 4, 70, {}, 4, 18, 4, 18, false),
            (TacButtonsBG{Point(215, 0), 84, 44, 22}));
  EXPECT_EQ(ButtonsBackground(320, 0, 70, Rect(10, 8, 12, 14), 0, 30, 0, 0, true),
            (TacButtonsBG{Point(227, 0), 92, 38, 38}));

  EXPECT_STREQ(GlowSizeKey(true, false, 7.0), "HGSIZE");
  EXPECT_STREQ(GlowSizeKey(false, false, 7.0), "GSIZE");
  EXPECT_STREQ(GlowSizeKey(true, true, 7.5), "");
  EXPECT_STREQ(GlowSizeKey(false, true, 8.0), "GSIZE");
  EXPECT_EQ(TitleSectionRect(Rect(0, 0, 300, 200), 22, false), Rect(0, 0, 300, 22));
  EXPECT_EQ(TitleSectionRect(Rect(0, 0, 160, 24), 22, true), Rect(0, 0, 160, 24));
}

TEST(FramePaintTitle, CaptionBandAndAlignment) {
  // 300-pixel title, 4-pixel frame, a 16-pixel icon after BILEFT 3, 70
  // pixels of buttons: the band runs from 4 + 16 + 3 + 4 = 27 to
  // 300 - 70 - 12 = 218; the text is 60 x 14 around the middle line 11.
  TacCaptionInput in;
  in.SysBorderWidthSkin = 4;
  in.IconVisible = true;
  in.IconWidth = 16;
  in.BiLeft = 3;
  in.CacheWidth = 300;
  in.TitleBtnsWidth = 70;
  in.TitleBottomY = 22;
  in.TitleMiddleY = 11;
  in.TextWidth = 60;
  in.TextHeight = 14;
  struct Case {
    const char* name;
    TacAlign align;
    bool rtl;
    bool section;
    Integer textWidth;
    TacCaptionLayout want;
  };
  const Case cases[] = {
      {"left", TacAlign::Left, false, false, 60, {true, Rect(27, 4, 218, 18)}},
      {"right: the text and 4 pixels end at the band's end",
       TacAlign::Right,
       false,
       false,
       60,
       {true, Rect(154, 4, 218, 18)}},
      {"right to left reading turns left into right",
       TacAlign::Left,
       true,
       false,
       60,
       {true, Rect(154, 4, 218, 18)}},
      {"right to left turns right into left", TacAlign::Right, true, false, 60, {true, Rect(27, 4, 218, 18)}},
      {"centre", TacAlign::Center, false, false, 60, {true, Rect(90, 4, 150, 18)}},
      {"centre of a text wider than the band keeps the start",
       TacAlign::Center,
       false,
       false,
       250,
       {true, Rect(27, 4, 218, 18)}},
      {"right of a text wider than the band keeps the start",
       TacAlign::Right,
       false,
       false,
       250,
       {true, Rect(27, 4, 218, 18)}},
      {"caption section: two more pixels on the left",
       TacAlign::Left,
       false,
       true,
       60,
       {true, Rect(29, 4, 218, 18)}},
  };
  for (const Case& c : cases) {
    TacCaptionInput i = in;
    i.Alignment = c.align;
    i.RightToLeft = c.rtl;
    i.CaptionSection = c.section;
    i.TextWidth = c.textWidth;
    EXPECT_EQ(CaptionLayout(i), c.want) << c.name;
  }
  // An empty band draws nothing: buttons reaching the icon, or a title too
  // low for the text's top (maximised: 3 pixels down).
  TacCaptionInput narrow = in;
  narrow.TitleBtnsWidth = 261;
  EXPECT_FALSE(CaptionLayout(narrow).Draw);
  TacCaptionInput flat = in;
  flat.Maximized = true;
  flat.TitleBottomY = 3;
  EXPECT_FALSE(CaptionLayout(flat).Draw);
  flat.TitleBottomY = 4;
  EXPECT_TRUE(CaptionLayout(flat).Draw);
  // Beside a title bar the band is the bar's, between its item groups,
  // whatever the icon and buttons; centred text stays inside it.
  TacCaptionInput bar = in;
  bar.BesideTitleBar = true;
  bar.BarBandLeft = 100;
  bar.BarBandRight = 200;
  EXPECT_EQ(CaptionLayout(bar), (TacCaptionLayout{true, Rect(100, 4, 200, 18)}));
  bar.Alignment = TacAlign::Center;
  EXPECT_EQ(CaptionLayout(bar), (TacCaptionLayout{true, Rect(118, 4, 178, 18)}));
  bar.BarBandRight = 100;  // left and right items meet: nothing
  EXPECT_FALSE(CaptionLayout(bar).Draw);
  // An added title of 40 pixels is aligned with the caption: right, both
  // end 4 pixels before the band's end; centred, both together, the
  // caption's band as wide as its text.
  TacCaptionInput added = in;
  added.AddedWidth = 40;
  added.Alignment = TacAlign::Right;
  EXPECT_EQ(CaptionLayout(added), (TacCaptionLayout{true, Rect(114, 4, 218, 18)}));
  added.Alignment = TacAlign::Center;
  EXPECT_EQ(CaptionLayout(added), (TacCaptionLayout{true, Rect(70, 4, 130, 18)}));
}

TEST(FramePaintClient, BorderPartsUnderGripAndInSimpleClient) {
  TacGripInput g;
  g.ImageWidth = g.ImageHeight = 12;
  g.CacheWidth = 300;
  g.CacheHeight = 200;
  g.MaskRight = 6;
  g.MaskBottom = 7;
  g.SysBorderWidthSkin = 4;
  EXPECT_EQ(GripBorderCopies(g), (TacBlits{B(10, 0, 2, 12, 294, 184), B(0, 9, 12, 3, 284, 193)}));
  g.MaskBottom = 4;  // not wider than the frame: nothing of it under the grip
  EXPECT_EQ(GripBorderCopies(g), (TacBlits{B(10, 0, 2, 12, 294, 184)}));
  g.MaskRight = 3;
  EXPECT_TRUE(GripBorderCopies(g).empty());

  EXPECT_EQ(SimpleClientBorderCopies(Rect(0, 0, 200, 100), {2, 3, 2, 4}, 1, 4, 26),
            (TacBlits{B(0, 0, 200, 2, 4, 26), B(0, 0, 1, 100, 4, 26), B(199, 0, 1, 100, 203, 26),
                      B(0, 97, 200, 3, 4, 123)}));
  EXPECT_TRUE(SimpleClientBorderCopies(Rect(0, 0, 200, 100), {2, 3, 2, 4}, 0, 4, 26).empty());
}

TEST(FramePaintCovers, BorderPolylineAndTitleCover) {
  const std::vector<TPoint> moving = FormBorderPolyline(50, 60, true, 300, 200, {}, {});
  EXPECT_EQ(moving, (std::vector<TPoint>{{50, 60}, {50, 260}, {350, 260}, {350, 60}, {50, 60}}));

  // An MDI child's frame lands in the main form's client: shifted by the
  // main form's frame, position, title and menu line.
  TacMdiShift mdi;
  mdi.Child = true;
  mdi.MainSysBorderWidth = 4;
  mdi.MainLeft = 100;
  mdi.MainSysBorderHeight = 4;
  mdi.MainTop = 50;
  mdi.MainCaptionHeight = 18;
  mdi.MainLines = 1;
  mdi.MainMenuHeight = 18;
  mdi.MainMenuPresent = true;
  const std::vector<TPoint> sizing = FormBorderPolyline(0, 0, false, 300, 200, Rect(10, 20, 110, 220), mdi);
  EXPECT_EQ(sizing, (std::vector<TPoint>{{115, 112}, {115, 312}, {215, 312}, {215, 112}, {115, 112}}));

  TacCoverInput c;
  c.FormLeft = 100;
  c.FormTop = 50;
  c.FormWidth = 300;
  c.FormHeight = 200;
  c.HeaderHeight = 41;
  EXPECT_EQ(TitleCoverBounds(c), Bounds(100, 50, 300, 41));
  c.FullHeight = true;
  EXPECT_EQ(TitleCoverBounds(c), Bounds(100, 50, 300, 200));
  c.ExBorders = true;  // only the menu band, inside the system frame
  c.Lines = 1;
  c.MenuHeight = 18;
  c.OffsetY = 60;
  c.Shadow = Rect(10, 8, 12, 14);
  c.DiffTitle = 8;
  c.SysBorderWidthSys = 4;
  EXPECT_EQ(TitleCoverBounds(c), Bounds(104, 75, 292, 20));
}

TacMenuItem Item(Integer group, Integer width, bool visible = true, bool events = true) {
  return {group, visible, events, width};
}
TacMenuStep Main(Integer index, Integer position) {
  return {false, index, position, {}};
}
TacMenuStep Child(Integer index, Integer position, Integer x, Integer y, Integer w) {
  return {true, index, position, Rect(x, y, x + w, y + 18)};
}

TEST(FramePaintMenuLine, ChildItemsMergeByGroupIndex) {
  // The line starts at (4, 22), breaks at 296 unless a case says otherwise;
  // items are 18 high. A child menu's icon first is 20 wide.
  struct Case {
    std::string name;
    std::vector<TacMenuItem> main, child;
    bool childMenu;
    std::vector<TacMenuStep> want;
    Integer breakWidth = 296;
    bool childIconFirst = false;
  };
  const Case cases[] = {
      // No child menu: its items are never merged.
      {"own items only, invisible skipped",
       {Item(0, 40), Item(0, 40, false), Item(0, 30)},
       {Item(1, 30)},
       false,
       {Main(0, 0), Main(2, 1)}},
      {"child groups between",
       {Item(0, 40), Item(9, 60)},
       {Item(1, 30), Item(2, 35)},
       true,
       {Main(0, 0), Child(0, 1, 44, 22, 30), Child(1, 2, 74, 22, 35), Main(1, 3)}},
      {"child group replaces the main one",
       {Item(0, 40), Item(1, 40), Item(5, 30)},
       {Item(1, 50), Item(3, 45)},
       true,
       {Main(0, 0), Child(0, 1, 44, 22, 50), Child(1, 2, 94, 22, 45), Main(2, 3)}},
      {"child items after the last main item",
       {Item(0, 40)},
       {Item(10, 30)},
       true,
       {Main(0, 0), Child(0, 1, 44, 22, 30)}},
      {"line break",
       {Item(0, 60)},
       {Item(1, 30), Item(2, 30)},
       true,
       {Main(0, 0), Child(0, 1, 64, 22, 30), Child(1, 2, 4, 40, 30)},
       100},
      {"child icon first; hidden and undrawable child items skipped",
       {Item(0, 40)},
       {Item(1, 30, false), Item(1, 30, true, false), Item(2, 30)},
       true,
       {Main(0, 1), Child(2, 2, 64, 22, 30)},
       296,
       true},
  };
  for (const Case& c : cases) {
    TacMenuLineInput in;
    in.StartX = 4;
    in.StartY = 22;
    in.BreakWidth = c.breakWidth;
    in.MenuHeight = 18;
    in.Main = c.main;
    in.ChildItems = c.child;
    in.ChildMenu = c.childMenu;
    if (c.childIconFirst) {
      in.ChildIconFirst = true;
      in.ChildIconWidth = 20;
    }
    EXPECT_EQ(MenuLineSteps(in), c.want) << c.name;
  }
}

TEST(FramePaintPixels, OldSkinCorrectionOnlyForTranslucentColouredPixels) {
  struct Case {
    Byte b, g, r, a;
    Byte wb, wg, wr, wa;
  };
  const Case cases[] = {
      {100, 100, 100, 128, 100, 100, 100, 128},  // grey stays
      {10, 200, 30, 255, 10, 200, 30, 255},      // opaque stays
      {0, 255, 0, 0, 0, 240, 0, 255},            // D 255: alpha to 2 x 255, capped
      {100, 110, 100, 200, 94, 104, 94, 222},    // D 10: 200 + 110 sqrt(10 / 255) = 221.8
  };
  for (const Case& c : cases) {
    Byte b = c.b, g = c.g, r = c.r, a = c.a;
    OldSkinPixelFix(b, g, r, a);
    EXPECT_EQ((std::vector<int>{b, g, r, a}), (std::vector<int>{c.wb, c.wg, c.wr, c.wa}))
        << int(c.b) << "," << int(c.g) << "," << int(c.r) << "," << int(c.a);
  }
}

}  // namespace

}  // namespace sframepaint_test
