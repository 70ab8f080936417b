// Frame geometry of a skinned form: metrics over border style and state,
// button images and widths, the title layout and the hit-test slots.
// Every expectation is worked out by hand from the metrics below.
#include <gtest/gtest.h>

#include "skin/forms/acTitleBar.h"
#include "skin/forms/sFrameGeometry.h"

namespace sframegeometry_test {

using namespace Sframegeometry;

namespace {

constexpr uint32_t kCaption = Ws::Caption, kThick = Ws::ThickFrame;

// System metrics of the snapshots: frame 4, dialog frame 3, caption 19,
// small caption 15. A 400 x 300 window at (100, 50).
TacFrameInput Form(TacFormBorder style, uint32_t ws, int clientW, int clientH) {
  TacFrameInput f;
  f.BorderStyle = style;
  f.Style = ws;
  f.WindowRect = Rect(100, 50, 500, 350);
  f.FormWidth = 400;
  f.FormHeight = 300;
  f.ClientWidth = clientW;
  f.ClientHeight = clientH;
  f.CxFrame = 4;
  f.CxDlgFrame = 3;
  f.CyCaption = 19;
  f.CySmCaption = 15;
  return f;
}

TacFrameInput Sizeable() {
  return Form(TacFormBorder::Sizeable, kCaption | kThick, 392, 273);
}

// Extended borders: title 30, border 6, shadow (5, 3, 7, 9).
TacFrameInput Extended() {
  TacFrameInput f = Sizeable();
  f.ExtBorders = true;
  f.TitleHeight = 30;
  f.SkinBorderWidth = 6;
  f.Shadow = Rect(5, 3, 7, 9);
  return f;
}

TacMaskSize OwnMask(int index, int bitmapW, int h, int states) {
  TacMaskSize m;
  m.Index = index;
  m.OwnBitmap = true;
  m.BitmapWidth = m.RectWidth = bitmapW;
  m.BitmapHeight = m.RectHeight = h;
  m.StateCount = states;
  return m;
}

// The form with title-button images. Big ones of own bitmaps with 3
// states: close 20 x 18, max 19, norm
// 19, min 18, help 17; small ones 14 x 12 from the master bitmap.
TacFrameInput WithButtons(TacFrameInput f) {
  f.Mask(TacTitleMask::BiconClose) = OwnMask(10, 60, 18, 3);
  f.Mask(TacTitleMask::BiconMax) = OwnMask(11, 57, 18, 3);
  f.Mask(TacTitleMask::BiconNorm) = OwnMask(12, 57, 18, 3);
  f.Mask(TacTitleMask::BiconMin) = OwnMask(13, 54, 18, 3);
  f.Mask(TacTitleMask::BiconHelp) = OwnMask(14, 51, 18, 3);
  for (auto [m, index] : {std::pair{TacTitleMask::SiconClose, 20},
                          {TacTitleMask::SiconMax, 21},
                          {TacTitleMask::SiconMin, 22}}) {
    TacMaskSize s;
    s.Index = index;
    s.RectWidth = 42;
    s.RectHeight = 24;
    s.StateCount = 3;
    s.MaskKind = 1;
    f.Mask(m) = s;
  }
  f.BiRight = 2;
  f.BiSpace = 1;
  return f;
}

// The form's title buttons with their images chosen.
TacTitleButtons ButtonsOf(const TacFrameInput& f) {
  TacTitleButtons b;
  UpdateIconsIndexes(f, b);
  return b;
}

// A sizeable form with the button masks and its icon, 3 from the left.
TacFrameInput IconForm() {
  TacFrameInput f = WithButtons(Sizeable());
  f.BiLeft = 3;
  f.IconVisible = true;
  return f;
}

TacButtonRec Rec(int imageIndex) {
  TacButtonRec r;
  r.ImageIndex = imageIndex;
  return r;
}

struct Metrics {
  int sbwSkin, sbh, captSkin, header, offX, offY, capWidth;
};

void ExpectMetrics(const TacFrameInput& f, const Metrics& m) {
  EXPECT_EQ(SysBorderWidth(f, true), m.sbwSkin);
  EXPECT_EQ(SysBorderHeight(f, true), m.sbh);
  EXPECT_EQ(CaptionHeight(f, true), m.captSkin);
  EXPECT_EQ(HeaderHeight(f), m.header);
  EXPECT_EQ(OffsetX(f), m.offX);
  EXPECT_EQ(OffsetY(f), m.offY);
  EXPECT_EQ(CaptionWidth(f), m.capWidth);
}

TEST(FrameGeometry, MetricsOverBorderStyleAndState) {
  struct Row {
    const char* name;
    TacFrameInput f;
    Metrics want;
  };
  TacFrameInput single = Form(TacFormBorder::Single, kCaption, 394, 275);
  TacFrameInput tool = Form(TacFormBorder::ToolWindow, kCaption, 394, 279);
  TacFrameInput sizeTool = Form(TacFormBorder::SizeToolWin, kCaption | kThick, 392, 277);
  TacFrameInput iconicTool = tool;
  iconicTool.Iconic = true;
  iconicTool.MainForm = true;
  // bsNone with BorderWidth 5: the client lies 5 in on every side.
  TacFrameInput none = Form(TacFormBorder::None, 0, 390, 290);
  none.FormBorderWidth = 5;
  TacFrameInput noneIconic = none;
  noneIconic.Iconic = true;
  noneIconic.MainForm = true;
  // A sizeable frame without a caption: thick frame only.
  TacFrameInput thickOnly = Form(TacFormBorder::Sizeable, kThick, 392, 292);
  TacFrameInput scrolled = Sizeable();
  scrolled.VScrollWidth = 16;
  scrolled.HScrollHeight = 16;
  scrolled.ClientWidth = 376;
  scrolled.ClientHeight = 257;
  // An iconic form that is not the main form: its cache is its window rectangle.
  TacFrameInput iconicChild = Sizeable();
  iconicChild.Iconic = true;
  iconicChild.WindowRect = Rect(0, 0, 160, 27);
  iconicChild.ClientWidth = 0;
  iconicChild.ClientHeight = 0;
  const Row rows[] = {
      {"sizeable", Sizeable(), {4, 4, 19, 23, 4, 23, 400}},
      {"single", single, {3, 3, 19, 22, 3, 22, 400}},
      {"tool window", tool, {3, 3, 15, 18, 3, 18, 400}},
      {"sizeable tool window", sizeTool, {4, 4, 15, 19, 4, 19, 400}},
      // Iconic: the full caption, and the header adds the border once more.
      {"iconic tool window", iconicTool, {3, 3, 19, 21, 3, 18, 400}},
      {"none", none, {0, 0, 0, 10, 5, 5, 400}},
      {"none iconic", noneIconic, {0, 0, 19, 5, 5, 5, 400}},
      {"thick frame only", thickOnly, {4, 4, 0, 8, 4, 4, 400}},
      {"emulated scroll bars", scrolled, {4, 4, 19, 23, 4, 23, 400}},
      {"iconic, not main form", iconicChild, {4, 4, 19, 27, 80, 23, 160}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ExpectMetrics(r.f, r.want);
  }
}

TEST(FrameGeometry, OffsetYCountsOnlyTheTopInset) {
  // bsNone with BorderWidth b: the client starts b below the window's top
  // (2b would draw the client b pixels low), for b = 1 .. 6.
  for (int b = 1; b <= 6; ++b) {
    TacFrameInput f = Form(TacFormBorder::None, 0, 400 - 2 * b, 300 - 2 * b);
    f.FormBorderWidth = b;
    EXPECT_EQ(OffsetX(f), b);
    EXPECT_EQ(OffsetY(f), b);
  }
}

TEST(FrameGeometry, ExtendedBordersUseTheSkinsTitleAndBorder) {
  TacFrameInput f = Extended();
  EXPECT_EQ(SysBorderWidth(f, true), 6);
  EXPECT_EQ(SysBorderWidth(f, false), 4);
  EXPECT_EQ(SysBorderHeight(f, true), 0);
  EXPECT_EQ(SysBorderHeight(f, false), 0);
  EXPECT_EQ(BorderHeight(f, true), 0);
  EXPECT_EQ(CaptionHeight(f, true), 30);
  EXPECT_EQ(CaptionHeight(f, false), 19);
  EXPECT_EQ(DiffTitle(f), 30 - 19 - 4);
  EXPECT_EQ(DiffBorder(f), 2);
  EXPECT_EQ(SkinMenuOffset(f), Point(2, 30 - 19));
  EXPECT_EQ(HeaderHeight(f), 30);
  EXPECT_EQ(CaptionWidth(f), 400 + 2 * 2 + 5 + 7);
  EXPECT_EQ(OffsetX(f), 6 + 5);
  EXPECT_EQ(OffsetY(f), 30 + 3);
  EXPECT_EQ(ShadowSize(f), Rect(5, 3, 7, 9));
  EXPECT_EQ(GetTopCoord(f), 3);
  f.BiTop = 2;
  EXPECT_EQ(GetTopCoord(f), 5);
  // Two menu lines of 18 and a form border of 1, plus the line under the menu.
  f.MenuHeight = 18;
  f.MenuLines = 2;
  f.FormBorderWidth = 1;
  EXPECT_EQ(OffsetY(f), 30 + 36 + 1 + 3 + 1);
  EXPECT_EQ(OffsetX(f), 6 + 1 + 5);
  // Without extended borders the skin's values have no effect.
  TacFrameInput plain = f;
  plain.ExtBorders = false;
  EXPECT_EQ(CaptionHeight(plain, true), 19);
  EXPECT_EQ(SysBorderWidth(plain, true), 4);
  EXPECT_EQ(DiffTitle(plain), 0);
  EXPECT_EQ(DiffBorder(plain), 0);
  EXPECT_EQ(SkinMenuOffset(plain), Point(0, 0));
  EXPECT_EQ(ShadowSize(plain), Rect(0, 0, 0, 0));
  // No manager: no skin border width.
  TacFrameInput noManager = Extended();
  noManager.HasManager = false;
  EXPECT_EQ(SysBorderWidth(noManager, true), 4);
}

TEST(FrameGeometry, MaximizedTitleHeights) {
  TacFrameInput f = Extended();
  f.Maximized = true;
  f.MaxHeight = 23;
  EXPECT_EQ(ActualTitleHeight(f), 23);
  EXPECT_EQ(ExtraTitleHeight(f), 0);  // 19 + 4 is not below 23
  f.MaxHeight = 25;
  EXPECT_EQ(ExtraTitleHeight(f), 2);
  // Top when maximized: shadow top + 4 + what MAXHEIGHT takes off TITLEHEIGHT.
  EXPECT_EQ(GetTopCoord(f), 3 + 4 + 5);
  f.MaxHeight = 0;
  EXPECT_EQ(GetTopCoord(f), 3 + 4);
  EXPECT_EQ(ExtraTitleHeight(f), 30 - 19 - 4);
  // A taller title kept while maximized: at least the caption + 4.
  f.MaxTitleTaller = true;
  f.TitleHeight = 20;
  EXPECT_EQ(CaptionHeight(f, true), 23);
  EXPECT_EQ(CaptionHeight(f, false), 23);
  f.TitleHeight = 30;
  EXPECT_EQ(CaptionHeight(f, true), 30);
  TacFrameInput plain = Sizeable();
  plain.Maximized = true;
  EXPECT_EQ(GetTopCoord(plain), 6);
}

TEST(FrameGeometry, FormLeftTopOfAnMdiChild) {
  TacFrameInput f = Sizeable();
  EXPECT_EQ(FormLeftTop(f), Point(100, 50));
  f.MdiChild = true;
  f.ClientOrigin = Point(300, 200);
  EXPECT_EQ(FormLeftTop(f), Point(296, 200 - 4 - 19));
  f.Iconic = true;
  EXPECT_EQ(FormLeftTop(f), Point(296, 196));
}

TEST(FrameGeometry, BorderAndGripRules) {
  TacFrameInput none = Form(TacFormBorder::None, 0, 400, 300);
  EXPECT_FALSE(HaveBorder(none));
  EXPECT_EQ(CaptionHeight(none, true), 0);
  none.Style = kCaption | Ws::Child;
  EXPECT_TRUE(HaveBorder(none));
  EXPECT_EQ(CaptionHeight(none, true), 19);
  none.Style = kCaption;
  none.MdiChild = true;
  EXPECT_TRUE(HaveBorder(none));

  TacFrameInput f = Sizeable();
  EXPECT_FALSE(IsGripVisible(f));
  f.GripRightBottom = true;
  EXPECT_TRUE(IsGripVisible(f));
  f.Maximized = true;
  EXPECT_FALSE(IsGripVisible(f));
  TacFrameInput single = Form(TacFormBorder::Single, kCaption, 394, 275);
  single.GripRightBottom = true;
  EXPECT_FALSE(IsGripVisible(single));

  // Grip image of 2 states, 24 x 10 (12 x 10 each): its top-left in a
  // 400 x 300 cache, then with extended borders in a 416 x 312 one.
  TacMaskSize grip;
  grip.Index = 30;
  grip.RectWidth = 24;
  grip.RectHeight = 10;
  grip.StateCount = 2;
  EXPECT_EQ(RBGripPoint(Sizeable(), 400, 300, grip), Point(400 - 12 - 4 - 1, 300 - 10 - 4 - 1));
  EXPECT_EQ(RBGripPoint(Extended(), 416, 312, grip), Point(416 - 12 - 6 - 7 - 1, 312 - 10 - 6 - 9 - 1));
}

TEST(FrameGeometry, ButtonWidthsAndMissingImages) {
  TacFrameInput f = WithButtons(Sizeable());
  const TacButtonRec close = Rec(10), small = Rec(20), none = Rec(-1), unknown = Rec(77);
  using Size = int32_t (*)(const TacFrameInput&, const TacButtonRec&);
  struct Case {
    const char* what;
    Size size;
    TacButtonRec button;
    int32_t want;
  };
  const Case cases[] = {
      {"width of an own bitmap: 60 / 3", SysButtonWidth, close, 20},
      {"width of a master part: 42 / 3", SysButtonWidth, small, 14},
      {"width without an image", SysButtonWidth, none, 21},
      {"width of an unknown image", SysButtonWidth, unknown, 21},
      {"height of an own bitmap", ButtonHeight, close, 18},
      {"height of mask kind 1: half of 24", ButtonHeight, small, 12},
      {"height without an image", ButtonHeight, none, 21},
      {"small width of a master part", SmallButtonWidth, small, 14},
      {"small height of a master part", SmallButtonHeight, small, 12},
      {"small width of an own bitmap: width / 3", SmallButtonWidth, close, 20},
      {"small height of an own bitmap: height / 2", SmallButtonHeight, close, 9},
      {"small width without an image", SmallButtonWidth, none, 16},
      {"small height without an image", SmallButtonHeight, none, 16},
  };
  for (const Case& c : cases) EXPECT_EQ(c.size(f, c.button), c.want) << c.what;
  // User buttons: 21 without TITLEBUTTON, else its width per state; a glyph
  // + 2 when wider.
  TacUserButton u;
  EXPECT_EQ(UserButtonWidth(f, u), 21);
  u.GlyphWidth = 24;
  EXPECT_EQ(UserButtonWidth(f, u), 26);
  f.Mask(TacTitleMask::TitleButton) = OwnMask(40, 90, 20, 3);
  u.GlyphWidth = 0;
  EXPECT_EQ(UserButtonWidth(f, u), 30);
  EXPECT_EQ(UserButtonImageIndex(f), 40);
}

TEST(FrameGeometry, AnImageWithNoStatesHasNoWidth) {
  // Loading accepts a title-button image whose state count is 0: every
  // width taken from it is 0, for an own bitmap and a part of the master.
  TacFrameInput f = WithButtons(Sizeable());
  f.Mask(TacTitleMask::BiconClose).StateCount = 0;
  f.Mask(TacTitleMask::SiconClose).StateCount = 0;
  f.Mask(TacTitleMask::TitleButton) = OwnMask(40, 90, 20, 0);
  const TacButtonRec close = Rec(10), small = Rec(20);
  EXPECT_EQ(SysButtonWidth(f, close), 0);
  EXPECT_EQ(SysButtonWidth(f, small), 0);
  EXPECT_EQ(SmallButtonWidth(f, small), 0);
  TacUserButton u;
  EXPECT_EQ(UserButtonWidth(f, u), 0);
  u.GlyphWidth = 10;
  EXPECT_EQ(UserButtonWidth(f, u), 12);
  // The whole layout runs: close takes no room.
  TacTitleButtons b = ButtonsOf(f);
  std::vector<TacUserButton> users{TacUserButton{}};
  TacTitleLayout l = CalcItems(f, b, users, false);
  EXPECT_EQ(b.Close.Rect.Width(), 0);
  EXPECT_EQ(users[0].Rec.Rect.Width(), 0);
  EXPECT_EQ(l.ButtonsRight, 394);
}

TEST(FrameGeometry, TitleButtonsWidth) {
  TacFrameInput f = WithButtons(Sizeable());
  f.BiHelp = true;
  TacTitleButtons b = ButtonsOf(f);
  // BIRIGHT 2 + close 20 + (max 19 + 1) + (min 18 + 1) + (help 17 + 1).
  EXPECT_EQ(TitleBtnsWidth(f, b, {}), 2 + 20 + 20 + 19 + 18);
  std::vector<TacUserButton> users(2);
  users[1].Visible = false;  // invisible ones count too
  EXPECT_EQ(TitleBtnsWidth(f, b, users), 79 + 6 + 22 + 22);
  EXPECT_EQ(BarWidth(f, 5, b, users), 10 + 129);
  // Without biSystemMenu: no system buttons.
  f.BiSystemMenu = false;
  EXPECT_EQ(TitleBtnsWidth(f, b, {}), 2);
  EXPECT_EQ(SysButtonsCount(f), 0);
  // A tool window puts no space between its buttons.
  TacFrameInput tool = WithButtons(Form(TacFormBorder::ToolWindow, kCaption, 394, 279));
  tool.VisibleMax = tool.VisibleMin = false;
  TacTitleButtons tb = ButtonsOf(tool);
  EXPECT_EQ(TitleBtnsWidth(tool, tb, users), 2 + 14 + 6 + 21 + 21);
}

TEST(FrameGeometry, ButtonImagesChosenByStyleAndSkin) {
  using M = TacTitleMask;
  struct Row {
    const char* name;
    TacFormBorder style;
    bool showMaxMin;
    std::vector<M> absent;
    int close, min, max, help;
    bool bigClose, bigHelp;
  };
  const Row rows[] = {
      {"sizeable", TacFormBorder::Sizeable, true, {}, 10, 13, 11, 14, true, false},
      {"close alone", TacFormBorder::Sizeable, false, {}, 50, 13, 11, 14, true, false},
      {"close alone, no own image",
       TacFormBorder::Sizeable,
       false,
       {M::BicloseAlone},
       10,
       13,
       11,
       14,
       true,
       false},
      {"tool window", TacFormBorder::ToolWindow, true, {}, 20, 22, 21, 23, false, false},
      {"tool window, no small help",
       TacFormBorder::ToolWindow,
       true,
       {M::SiconHelp},
       20,
       22,
       21,
       14,
       false,
       false},
      {"dialog without small close",
       TacFormBorder::Dialog,
       true,
       {M::SiconClose},
       10,
       13,
       11,
       14,
       true,
       true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TacFrameInput f = WithButtons(Form(r.style, kCaption, 394, 275));
    f.Mask(M::BicloseAlone) = OwnMask(50, 60, 18, 3);
    f.Mask(M::SiconHelp).Index = 23;
    f.Mask(M::SiconHelp).StateCount = 3;
    for (M m : r.absent) f.Mask(m) = {};
    f.VisibleMax = f.VisibleMin = r.showMaxMin;
    TacTitleButtons b = ButtonsOf(f);
    EXPECT_EQ(b.Close.ImageIndex, r.close);
    EXPECT_EQ(b.Min.ImageIndex, r.min);
    EXPECT_EQ(b.Max.ImageIndex, r.max);
    EXPECT_EQ(b.Help.ImageIndex, r.help);
    EXPECT_EQ(b.Close.BigImage, r.bigClose);
    EXPECT_EQ(b.Min.BigImage, r.bigClose);
    EXPECT_EQ(b.Help.BigImage, r.bigHelp);
    EXPECT_EQ(b.Close.HitTestCode, 20);
    EXPECT_EQ(b.Max.HitTestCode, 9);
    EXPECT_EQ(b.Min.HitTestCode, 8);
    EXPECT_EQ(b.Help.HitTestCode, 0);
  }
  // No GLOBALINFO: nothing is chosen.
  TacFrameInput f = WithButtons(Sizeable());
  f.GlobalInfoValid = false;
  TacTitleButtons b = ButtonsOf(f);
  EXPECT_EQ(b.Close.ImageIndex, -1);
  EXPECT_EQ(b.Close.HitTestCode, 0);
}

TEST(FrameGeometry, ChildButtonImagesOfAnMdiMainForm) {
  using M = TacTitleMask;
  TacFrameInput f = WithButtons(Sizeable());
  f.MdiForm = true;
  TacTitleButtons b = ButtonsOf(f);
  EXPECT_EQ(b.ChildMin.ImageIndex, 22);
  EXPECT_EQ(b.ChildMax.ImageIndex, 21);
  EXPECT_EQ(b.ChildClose.ImageIndex, 20);
  EXPECT_FALSE(b.ChildClose.BigImage);
  // No small minimize: the child buttons copy the form's own.
  f.Mask(M::SiconMin) = {};
  b = ButtonsOf(f);
  EXPECT_EQ(b.ChildMin.ImageIndex, 13);
  EXPECT_EQ(b.ChildMax.ImageIndex, 11);
  EXPECT_EQ(b.ChildClose.ImageIndex, 10);
  EXPECT_TRUE(b.ChildMin.BigImage);
  // In design mode the child buttons are left alone.
  f.ManagerDesigning = true;
  b = ButtonsOf(f);
  EXPECT_EQ(b.ChildMin.ImageIndex, -1);
}

// The layout of a sizeable 400-wide form: title middle 19 / 2 + 4 / 2 = 11,
// buttons 18 high from y 2, placed from x 400 - (2 + 4) = 394 leftwards with
// a gap of 1.
TEST(FrameGeometry, TitleLayoutOfTheSystemButtons) {
  struct Row {
    const char* name;
    bool max, min, help;
    TRect close, maxR, minR, helpR;
  };
  const TRect none{};
  const Row rows[] = {
      {"all", true, true, true, Rect(374, 2, 394, 20), Rect(354, 2, 373, 20), Rect(335, 2, 353, 20),
       Rect(311, 2, 328, 20)},
      {"help without maximize", false, true, true, Rect(374, 2, 394, 20), none, Rect(355, 2, 373, 20),
       Rect(331, 2, 348, 20)},
      {"close alone", false, false, false, Rect(374, 2, 394, 20), none, none, none},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TacFrameInput f = WithButtons(Sizeable());
    f.VisibleMax = r.max;
    f.VisibleMin = r.min;
    f.BiHelp = r.help;
    TacTitleButtons b = ButtonsOf(f);
    std::vector<TacUserButton> users;
    TacTitleLayout l = CalcItems(f, b, users, false);
    EXPECT_EQ(l.TitleMiddleY, 11);
    EXPECT_EQ(l.TitleBottom, 23);
    EXPECT_EQ(l.ButtonsRight, 394);
    EXPECT_EQ(b.Close.Rect, r.close);
    EXPECT_EQ(b.Max.Rect.Width() > 0 ? b.Max.Rect : none, r.maxR);
    EXPECT_EQ(b.Min.Rect.Width() > 0 ? b.Min.Rect : none, r.minR);
    EXPECT_EQ(b.Help.Rect.Width() > 0 ? b.Help.Rect : none, r.helpR);
  }
}

TEST(FrameGeometry, TitleLayoutImagesFollowTheState) {
  TacFrameInput f = WithButtons(Sizeable());
  TacTitleButtons b = ButtonsOf(f);
  std::vector<TacUserButton> users;
  f.Maximized = true;
  TacTitleLayout l = CalcItems(f, b, users, false);
  EXPECT_EQ(b.Max.ImageIndex, 12);  // restore image
  EXPECT_EQ(l.TitleMiddleY, 13);
  EXPECT_EQ(l.Top, 3);  // SM_CXFRAME - 1
  f.Maximized = false;
  // A minimized form that is not the main form shows restore on minimize.
  f.Iconic = true;
  f.WindowStateMinimized = true;
  CalcItems(f, b, users, false);
  EXPECT_EQ(b.Max.ImageIndex, 11);
  EXPECT_EQ(b.Min.ImageIndex, 12);
  f.MainForm = true;
  CalcItems(f, b, users, false);
  EXPECT_EQ(b.Min.ImageIndex, 13);
  // Without a system menu only close is emptied.
  TacFrameInput nosys = WithButtons(Sizeable());
  nosys.BiSystemMenu = false;
  TacTitleButtons nb = ButtonsOf(nosys);
  nb.Close.Rect = Rect(1, 1, 9, 9);
  CalcItems(nosys, nb, users, false);
  EXPECT_EQ(nb.Close.Rect, Rect(1, 1, 1, 9));
}

TEST(FrameGeometry, TitleLayoutOfIconUserButtonsAndBar) {
  TacFrameInput f = IconForm();
  TacTitleButtons b = ButtonsOf(f);
  std::vector<TacUserButton> users(2);
  users[1].Visible = false;
  users[1].Rec.Rect = Rect(1, 2, 3, 4);
  TacTitleLayout l = CalcItems(f, b, users, true);
  // Icon: 16 x 16 (caption 19) from x 4 + 3, centred on 11.
  EXPECT_EQ(l.TitleIconRect, Rect(7, 3, 23, 19));
  // After minimize (x 334): 6 more, then the visible user button of 21.
  EXPECT_EQ(users[0].Rec.Rect, Rect(307, 2, 328, 20));
  EXPECT_EQ(users[0].Rec.HitTestCode, 1000);
  EXPECT_EQ(users[0].Rec.ImageIndex, -1);  // no TITLEBUTTON
  EXPECT_EQ(users[1].Rec.Rect, Rect(1, 2, 3, 4));
  EXPECT_EQ(l.ButtonsLeft, 306);
  EXPECT_EQ(l.BarRect, Rect(29, 0, 300, 23));
  EXPECT_EQ(l.BarMiddleY, 11);
  // A fixed icon size; no icon: the bar starts at the icon's left.
  f.TitleIconWidth = 24;
  f.TitleIconHeight = 10;
  l = CalcItems(f, b, users, true);
  EXPECT_EQ(l.TitleIconRect, Rect(7, 6, 31, 16));
  f.IconVisible = false;
  l = CalcItems(f, b, users, true);
  EXPECT_EQ(l.TitleIconRect.Width(), 0);
  EXPECT_EQ(l.BarRect.Left, 7);
}

TEST(FrameGeometry, TitleLayoutWithExtendedBorders) {
  TacFrameInput f = WithButtons(Extended());
  f.CenterOffset = 1;
  f.BiTop = 2;
  f.BiVAlign = 1;
  f.BiHelp = true;
  TacTitleButtons b = ButtonsOf(f);
  std::vector<TacUserButton> users;
  TacTitleLayout l = CalcItems(f, b, users, false);
  // Middle: 3 + 30 / 2 + 30 - 30 + 1; the cache is 416 wide.
  EXPECT_EQ(l.TitleMiddleY, 19);
  EXPECT_EQ(l.TitleBottom, 33);
  EXPECT_EQ(l.Top, 5);
  EXPECT_EQ(l.ButtonsRight, 416 - (2 + 7 + 6));
  // Big images sit on the top with BIVALIGN 1; help is not big.
  EXPECT_EQ(b.Close.Rect, Rect(381, 5, 401, 23));
  EXPECT_EQ(b.Help.Rect.Top, 19 - 9);
  EXPECT_EQ(TitleBandHeight(f), 33);
  // Maximized with a different MAXHEIGHT: no centre offset, + 2.
  f.Maximized = true;
  f.MaxHeight = 26;
  l = CalcItems(f, b, users, false);
  EXPECT_EQ(l.TitleMiddleY, 3 + 13 + 30 - 26 + 2);
}

TEST(FrameGeometry, CaptionTextBand) {
  TacFrameInput f = IconForm();
  TacTitleButtons b = ButtonsOf(f);
  std::vector<TacUserButton> users;
  TacTitleLayout l = CalcItems(f, b, users, false);
  int asked = 0;
  auto measure = [&](const std::string& s) {
    ++asked;
    return TSize{int(s.size()) * 7, 13};
  };
  // L = 4 + 16 + 3 + 4 = 27; R = 400 - buttons (2 + 20 + 20 + 19) - 12 = 327.
  TacCaptionText t =
      CaptionTextRect(f, l, b, users, 400, false, TacCaptionAlign::Left, false, "Form1", measure);
  ASSERT_TRUE(t.Shown);
  EXPECT_EQ(t.Extent, (TSize{35, 13}));
  EXPECT_EQ(t.Band, Rect(27, 11 - 6, 400 - 61 - 12, 11 - 6 + 13));
  t = CaptionTextRect(f, l, b, users, 400, true, TacCaptionAlign::Right, false, "Form1", measure);
  EXPECT_EQ(t.Band.Left, 327 - 39);
  // Right to left: left becomes right.
  t = CaptionTextRect(f, l, b, users, 400, false, TacCaptionAlign::Left, true, "Form1", measure);
  EXPECT_EQ(t.Band.Left, 327 - 39);
  t = CaptionTextRect(f, l, b, users, 400, false, TacCaptionAlign::Center, false, "Form1", measure);
  EXPECT_EQ(t.Band.Left, 27 + (300 - 39) / 2);
  EXPECT_EQ(t.Band.Right, 27 + (300 - 39) / 2 + 35);
  // A band with no room is not measured.
  asked = 0;
  t = CaptionTextRect(f, l, b, users, 80, false, TacCaptionAlign::Left, false, "Form1", measure);
  EXPECT_FALSE(t.Shown);
  EXPECT_EQ(asked, 0);
}

// --- Hit-test slots -----------------------------------------------------------

struct SlotRow {
  const char* name;
  bool max, min, help, iconic, enabledMax, enabledMin, enabledRestore;
  TPoint p;
  int want;
};

TEST(FrameGeometry, SlotCodesOfTheSystemButtons) {
  // Laid out as in TitleLayoutOfTheSystemButtons: with all four, close
  // 374..394, max 354..373, min 335..353, help 311..328; without maximize,
  // min 355..373 and help 331..348.
  const SlotRow rows[] = {
      {"close", true, true, true, false, true, true, true, Point(380, 10), Ht::Close},
      {"maximize", true, true, true, false, true, true, true, Point(360, 10), Ht::MaxButton},
      {"minimize", true, true, true, false, true, true, true, Point(340, 10), Ht::MinButton},
      {"help", true, true, true, false, true, true, true, Point(320, 10), Ht::Help},
      {"gap between buttons", true, true, true, false, true, true, true, Point(373, 10), -1},
      {"maximize disabled", true, true, true, false, false, true, false, Point(360, 10), Ht::Caption},
      {"maximize disabled, restore enabled", true, true, true, false, false, true, true, Point(360, 10),
       Ht::MaxButton},
      {"restore on an iconic form is not enough", true, true, true, true, false, true, true, Point(360, 10),
       Ht::Caption},
      {"minimize disabled", true, true, true, false, true, false, true, Point(340, 10), Ht::Caption},
      {"minimize of an iconic form", true, true, true, true, true, false, true, Point(340, 10),
       Ht::MinButton},
      // Maximize hidden: help is help, not minimize.
      {"help without maximize", false, true, true, false, true, true, true, Point(335, 10), Ht::Help},
      {"minimize without maximize", false, true, true, false, true, true, true, Point(360, 10),
       Ht::MinButton},
      {"help alone", false, false, true, false, true, true, true, Point(360, 10), Ht::Help},
  };
  for (const SlotRow& r : rows) {
    SCOPED_TRACE(r.name);
    TacFrameInput f = WithButtons(Sizeable());
    f.VisibleMax = r.max;
    f.VisibleMin = r.min;
    f.BiHelp = r.help;
    f.Iconic = r.iconic;
    f.MainForm = true;
    TacTitleButtons b = ButtonsOf(f);
    std::vector<TacUserButton> users;
    CalcItems(f, b, users, false);
    const TacSlotInput in = SlotInputOf(f, b, users, {});
    const TacSlotState st{Ht::Close, r.enabledMax, r.enabledMin, r.enabledRestore, r.iconic};
    EXPECT_EQ(SlotCode(TitleSlotAt(in, r.p), in, st), r.want);
  }
}

TEST(FrameGeometry, SlotsOfUserButtonsAndTitleBarItems) {
  TacSlotInput in;
  in.HasSysMenu = true;
  in.ShowsMin = true;
  in.Close = Rect(100, 0, 120, 20);
  in.Min = Rect(80, 0, 99, 20);
  in.Users.resize(3);
  in.Users[0].Rec.Rect = Rect(60, 0, 79, 20);
  in.Users[1].Rec.Rect = Rect(40, 0, 59, 20);
  in.Users[1].Enabled = false;
  in.Users[2].Rec.Rect = Rect(20, 0, 39, 20);
  in.Users[2].Visible = false;
  in.Items.resize(4);
  in.Items[0].Rect = Rect(0, 0, 10, 20);
  in.Items[1].Rect = Rect(10, 0, 15, 20);
  in.Items[1].Style = TacBarItemStyle::Spacing;
  in.Items[2].Rect = Rect(15, 0, 20, 20);
  in.Items[2].Style = TacBarItemStyle::Tab;
  in.Items[2].Down = true;
  in.Items[3].Rect = Rect(110, 0, 115, 5);  // lies over close
  const TacSlotState st{Ht::Close, true, true, true, false};
  struct Row {
    TPoint p;
    TacSlotKind kind;
    int index, number, code;
  };
  const Row rows[] = {
      {Point(105, 10), TacSlotKind::Close, -1, 1, Ht::Close},
      {Point(85, 10), TacSlotKind::Min, -1, 2, Ht::MinButton},
      {Point(65, 10), TacSlotKind::User, 0, 3, 1000},
      {Point(45, 10), TacSlotKind::User, 1, 4, -1},   // disabled
      {Point(25, 10), TacSlotKind::None, -1, 0, -1},  // invisible
      {Point(5, 10), TacSlotKind::Item, 0, 6, 2000},
      {Point(12, 10), TacSlotKind::None, -1, 0, -1},   // spacing: never hit
      {Point(17, 10), TacSlotKind::Item, 2, 8, -1},    // a pressed tab
      {Point(112, 2), TacSlotKind::Item, 3, 9, 2003},  // an item over close wins
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.p.X);
    const TacSlot s = TitleSlotAt(in, r.p);
    EXPECT_EQ(s.Kind, r.kind);
    EXPECT_EQ(s.Index, r.index);
    EXPECT_EQ(s.Number, r.number);
    EXPECT_EQ(SlotCode(s, in, st), r.code);
  }
}

TEST(FrameGeometry, SlotsOfADialogFrame) {
  // A dialog counts close and, with a help button, help; a disabled close
  // answers HTNOWHERE.
  TacSlotInput in;
  in.HasSysMenu = true;
  in.ShowsHelp = true;
  in.Close = Rect(100, 0, 120, 20);
  in.Help = Rect(80, 0, 99, 20);
  TacSlotState st;
  EXPECT_EQ(SlotCode(TitleSlotAt(in, Point(90, 5)), in, st), Ht::Help);
  EXPECT_EQ(SlotCode(TitleSlotAt(in, Point(110, 5)), in, st), Ht::Close);
  st.CloseCode = Ht::Nowhere;
  EXPECT_EQ(SlotCode(TitleSlotAt(in, Point(110, 5)), in, st), Ht::Nowhere);
  // No system menu object: nothing is a title element.
  TacFrameInput f = Sizeable();
  f.HasSysMenuObject = false;
  TacTitleButtons b;
  b.Close.Rect = Rect(100, 0, 120, 20);
  const TacSlotInput none = SlotInputOf(f, b, {TacUserButton{}}, {});
  EXPECT_EQ(TitleSlotAt(none, Point(110, 5)).Kind, TacSlotKind::None);
}

}  // namespace

// --- The title bar in the title layout -------------------------------------

TEST(FrameGeometry, TitleBarItemsInTheTitleLayout) {
  TacFrameInput f = IconForm();
  TacTitleButtons b = ButtonsOf(f);
  std::vector<TacUserButton> users;
  const TacTitleLayout l = CalcItems(f, b, users, true);
  // The bar: after the icon (23) + 6, up to the minimize button (334) - 6.
  ASSERT_EQ(l.BarRect, Rect(29, 0, 328, 23));
  EXPECT_EQ(l.ButtonsRight, 400 - 2 - 4);
  // An item of each style and alignment, sized from a caption of 6 pixels
  // a character (13 high) and laid out in that room.
  using namespace Actitlebar;
  Actitlebar::TacMeasurer m;
  m.Caption = [](const std::string& s) { return TSize{int(s.size()) * 6, 13}; };
  m.ArrowWidth = [] { return 11; };
  struct Row {
    TacBtnStyle style;
    TacItemAlign align;
    const char* caption;
    TRect want;
  };
  const Row rows[] = {
      {bsButton, tbaLeft, "File", Rect(29, 2, 59, 21)},    // 24 + 6 wide, 19 high on 11
      {bsMenu, tbaLeft, "Edit", Rect(59, 0, 97, 20)},      // 24 + 14 wide, from the top
      {bsTab, tbaRight, "One", Rect(300, 3, 328, 23)},     // 18 + 4 + 6 wide, on the bottom
      {bsInfo, tbaCenter, "Info", Rect(196, 2, 226, 21)},  // 29 + (394 - 29 - 30) / 2
      // Between the groups it wants 29 + 68 + (299 - 28 - 68 - 18) / 2 = 189,
      // over Info: it takes the free stretch nearest, ending where Info begins.
      {bsButton, tbaCenterInSpace, "Go", Rect(178, 2, 196, 21)},
  };
  std::vector<TacLayoutItem> items;
  for (const Row& r : rows) {
    TacSizeInput in;
    in.Style = r.style;
    in.Caption = r.caption;
    const TacSize s = Actitlebar::UpdateSize(in, false, m);
    TacLayoutItem it;
    it.Style = r.style;
    it.Align = r.align;
    it.Width = s.Width;
    it.Height = s.Height;
    items.push_back(it);
  }
  Actitlebar::CalcSizes(items, l.BarRect, l.BarMiddleY, l.ButtonsRight);
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].ItemRect, rows[i].want) << i;
}

}  // namespace sframegeometry_test
