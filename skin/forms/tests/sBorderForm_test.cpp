// The extended-border window's decisions: shadow, zones and title slots over
// border style, icons and state; offsets; the region as rectangle lists;
// placement flags. Expectations are worked out by hand from the numbers of
// the snapshot below.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "skin/forms/sBorderForm.h"

namespace sborderform_test {

using namespace Sborderform;
using namespace Sframegeometry;

namespace {

// A 300 x 200 border window. Shadow (7, 8, 9, 10), ALIGNOFFSET 2, skin
// border 5, skin title 24; system frame 4, caption 19.
//   SBW = 4 (thick frame), title band ends at y = 0 + 24 + 8 = 32.
//   Visible frame with A: x 5..293, y 6..192 (edges included).
//   Sizing bands: top y 6..10, bottom y 188..192, left x 5..9, right x 289..293.
// Buttons (window coordinates, 20 wide, y 10..28): close 270, max 250,
// min 230, help 210; user button 0 at 190, 1 at 170. Icon (12, 12, 28, 28).
constexpr int W = 300, H = 200, A = 2;

TacFrameInput ExForm(TacFormBorder style = TacFormBorder::Sizeable) {
  TacFrameInput f;
  f.BorderStyle = style;
  f.Style = Ws::Caption | (style == TacFormBorder::Sizeable ? Ws::ThickFrame : Ws::DlgFrame);
  f.CxFrame = 4;
  f.CxDlgFrame = 3;
  f.CyCaption = 19;
  f.ExtBorders = true;
  f.Shadow = Rect(7, 8, 9, 10);
  f.SkinBorderWidth = 5;
  f.TitleHeight = 24;
  f.FormWidth = 284;
  f.FormHeight = 182;
  f.ClientWidth = 276;
  f.ClientHeight = 150;
  return f;
}

TacTitleButtons Buttons() {
  TacTitleButtons b;
  b.Close.Rect = Rect(270, 10, 290, 28);
  b.Max.Rect = Rect(250, 10, 270, 28);
  b.Min.Rect = Rect(230, 10, 250, 28);
  b.Help.Rect = Rect(210, 10, 230, 28);
  return b;
}

std::vector<TacUserButton> Users(bool firstEnabled = true) {
  std::vector<TacUserButton> u(2);
  u[0].Enabled = firstEnabled;
  u[0].Rec.Rect = Rect(190, 10, 210, 28);
  u[1].Rec.Rect = Rect(170, 10, 190, 28);
  return u;
}

TacBorderInput Input(const TacFrameInput& f, const std::vector<TacUserButton>& users = {},
                     const std::vector<TacBarItem>& items = {}) {
  TacBorderInput in = ProviderBorderInput(f, Buttons(), users, items, A, {W, H});
  in.IconRect = Rect(12, 12, 28, 28);
  return in;
}

const TPoint kClose{280, 20}, kMax{260, 20}, kMin{240, 20}, kHelp{220, 20}, kUser0{200, 20}, kUser1{180, 20};

TEST(BorderFormZones, TitleSlotsOverIconsAndState) {
  struct Case {
    const char* name;
    bool visibleMax, visibleMin, biHelp, enabledMin, visibleClose, iconic, maximized;
    TPoint p;
    int32_t want;
  };
  const Case cases[] = {
      {"close", true, true, false, true, true, false, false, kClose, Ht::Close},
      {"max", true, true, false, true, true, false, false, kMax, Ht::MaxButton},
      {"min", true, true, false, true, true, false, false, kMin, Ht::MinButton},
      {"help after all three", true, true, true, true, true, false, false, kHelp, Ht::Help},
      // Maximize hidden: slot 2 is minimize, slot 3 help; help must stay help.
      {"min, max hidden", false, true, true, true, true, false, false, kMin, Ht::MinButton},
      {"help, max hidden", false, true, true, true, true, false, false, kHelp, Ht::Help},
      {"help alone", false, false, true, true, true, false, false, kHelp, Ht::Help},
      {"disabled min is caption", true, true, false, false, true, false, false, kMin, Ht::Caption},
      {"iconic min acts though disabled", true, true, false, false, true, true, false, kMin, Ht::MinButton},
      {"hidden close answers nowhere", true, true, false, true, false, false, false, kClose, Ht::Nowhere},
      {"maximised: restore", true, true, false, true, true, false, true, kMax, Ht::MaxButton},
      // Help without the form's help icon is not a button, whatever lies there.
      {"no help icon: title", true, true, false, true, true, false, false, kHelp, Ht::Caption},
  };
  for (const Case& c : cases) {
    TacFrameInput f = ExForm();
    f.VisibleMax = c.visibleMax;
    f.VisibleMin = c.visibleMin;
    f.BiHelp = c.biHelp;
    f.EnabledMin = c.enabledMin;
    f.EnabledMax = !c.maximized;
    f.VisibleClose = c.visibleClose;
    f.Iconic = c.iconic;
    f.Maximized = c.maximized;
    EXPECT_EQ(HitTest(Input(f), c.p), c.want) << c.name;
  }
}

TEST(BorderFormZones, UserButtonsAndItemsFollowTheSystemButtons) {
  // Help icon off and maximize hidden: the users' slots come right after
  // close and min; the help rectangle left over from a former layout must
  // not shift them.
  TacFrameInput f = ExForm();
  f.VisibleMax = false;
  EXPECT_EQ(HitTest(Input(f, Users()), kUser0), Ht::UserButton + 0);
  EXPECT_EQ(HitTest(Input(f, Users()), kUser1), Ht::UserButton + 1);
  // A disabled user button falls through to the title.
  EXPECT_EQ(HitTest(Input(f, Users(false)), kUser0), Ht::Caption);

  std::vector<TacBarItem> items(3);
  items[0].Rect = Rect(40, 10, 60, 28);
  items[1].Rect = Rect(60, 10, 80, 28);
  items[1].Style = TacBarItemStyle::Spacing;
  items[2].Rect = Rect(80, 10, 100, 28);
  items[2].Style = TacBarItemStyle::Tab;
  items[2].Down = true;
  EXPECT_EQ(HitTest(Input(f, Users(), items), {50, 20}), Ht::BarItem + 0);
  EXPECT_EQ(HitTest(Input(f, Users(), items), {70, 20}), Ht::Caption);  // spacing is never hit
  EXPECT_EQ(HitTest(Input(f, Users(), items), {90, 20}), Ht::Caption);  // a pressed tab neither

  // Without a system-menu object no title element answers.
  f.HasSysMenuObject = false;
  EXPECT_EQ(HitTest(Input(f, Users()), kClose), Ht::Caption);
}

TEST(BorderFormZones, EdgesShadowTitleMenuAndGrip) {
  struct Case {
    TPoint p;
    bool shadow;
    int32_t want;
  };
  TacFrameInput f = ExForm();
  f.MenuHeight = 19;
  f.GripRightBottom = true;
  f.Mask(TacTitleMask::GripImage).Index = 7;
  f.Mask(TacTitleMask::GripImage).StateCount = 1;
  f.Mask(TacTitleMask::GripImage).RectWidth = 12;
  f.Mask(TacTitleMask::GripImage).RectHeight = 12;
  // Grip corner: (300 - 12 - 5 - 9 - 1, 200 - 12 - 5 - 10 - 1) = (273, 172).
  const Case cases[] = {
      {{4, 100}, true, -1},  // one pixel outside the frame widened by A
      {{5, 100}, false, Ht::Left},
      {{9, 100}, false, Ht::Left},
      {{10, 100}, false, -1},  // client side of the border: nothing to say
      {{293, 100}, false, Ht::Right},
      {{289, 100}, false, Ht::Right},
      {{294, 100}, true, -1},
      {{100, 5}, true, Ht::Caption},  // the shadow above the title: the window answers before
      {{100, 6}, false, Ht::Top},
      {{100, 10}, false, Ht::Top},  // the top band is five pixels
      {{100, 11}, false, Ht::Caption},
      {{5, 6}, false, Ht::TopLeft},
      {{293, 6}, false, Ht::TopRight},
      {{5, 192}, false, Ht::BottomLeft},
      {{293, 192}, false, Ht::BottomRight},
      {{100, 188}, false, Ht::Bottom},
      {{100, 193}, true, -1},
      {{20, 20}, false, Ht::SysMenu},
      {{100, 32}, false, Ht::Caption},
      {{100, 33}, false, Ht::Menu},
      {{100, 51}, false, Ht::Menu},  // the menu line is 19 high below the title
      {{100, 52}, false, -1},
      {{280, 180}, false, Ht::BottomRight},  // grip
      {{273, 180}, false, -1},               // its corner itself is not
  };
  const TacBorderInput in = Input(f);
  for (const Case& c : cases) {
    EXPECT_EQ(OverShadow(in, c.p), c.shadow) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(HitTest(in, c.p), c.want) << c.p.X << "," << c.p.Y;
  }
}

TEST(BorderFormZones, StyleAndStateTurnZonesOff) {
  // A dialog frame does not size, and neither does a maximised form; the
  // maximised one has no shadow at all.
  TacBorderInput dialog = Input(ExForm(TacFormBorder::Dialog));
  EXPECT_EQ(HitTest(dialog, {5, 100}), -1);
  EXPECT_EQ(HitTest(dialog, {100, 190}), -1);
  EXPECT_EQ(HitTest(dialog, {100, 6}), Ht::Caption);
  EXPECT_EQ(HitTest(dialog, kClose), Ht::Close);

  TacFrameInput max = ExForm();
  max.Maximized = true;
  const TacBorderInput in = Input(max);
  EXPECT_FALSE(OverShadow(in, {0, 0}));
  EXPECT_FALSE(OverShadow(in, {W - 1, H - 1}));
  EXPECT_EQ(HitTest(in, {8, 100}), -1);
  EXPECT_EQ(HitTest(in, {100, 190}), -1);

  // A disabled owner: nothing at all, not even close.
  TacBorderInput off = Input(ExForm());
  off.OwnerEnabled = false;
  EXPECT_EQ(HitTest(off, kClose), -1);
  EXPECT_EQ(HitTest(off, {5, 100}), -1);
  EXPECT_EQ(HitTest(off, {100, 20}), -1);
}

TEST(BorderFormZones, CursorsAndHotCodes) {
  const std::pair<int32_t, TacCursor> cursors[] = {
      {Ht::Caption, TacCursor::Arrow},       {Ht::Menu, TacCursor::Arrow},         {Ht::Left, TacCursor::SizeWE},
      {Ht::Right, TacCursor::SizeWE},        {Ht::Top, TacCursor::SizeNS},         {Ht::Bottom, TacCursor::SizeNS},
      {Ht::TopLeft, TacCursor::SizeNWSE},    {Ht::BottomRight, TacCursor::SizeNWSE},
      {Ht::TopRight, TacCursor::SizeNESW},   {Ht::BottomLeft, TacCursor::SizeNESW},
      {Ht::Close, TacCursor::None},          {-1, TacCursor::None},
  };
  for (const auto& [code, cursor] : cursors) EXPECT_EQ(CursorFor(code), cursor) << code;
  for (int32_t code : {Ht::MinButton, Ht::MaxButton, Ht::Close, Ht::Help, 1000, 2100}) EXPECT_TRUE(IsHotCode(code));
  for (int32_t code : {-1, 0, Ht::Caption, Ht::SysMenu, Ht::Left, 999, 2101}) EXPECT_FALSE(IsHotCode(code));
}

TEST(BorderFormZones, MessagePointsByKind) {
  const TPoint origin{100, 50};
  // Client mouse messages (move, buttons down, up and double clicks) are in
  // the window's own coordinates already.
  for (uint32_t msg : {0x200u, 0x201u, 0x202u, 0x203u, 0x204u, 0x207u, 0x209u})
    EXPECT_EQ(MessagePoint(msg, {3, 4}, origin), (TPoint{3, 4})) << msg;
  // Non-client ones and the hit test carry screen positions.
  for (uint32_t msg : {0x84u, 0xA0u, 0xA1u, 0xA2u, 0xA3u, 0xA4u, 0x20Au})
    EXPECT_EQ(MessagePoint(msg, {103, 54}, origin), (TPoint{3, 4})) << msg;
}

TEST(BorderFormOffsets, TheOwnerSitsInsideByShadowAndBorders) {
  const TacOffsetInput o = ProviderOffsetInput(ExForm());
  // x: skin border 5 + shadow 7 - system frame 4; y: shadow 8 + skin title
  // 24 - system frame 4 - caption 19.
  EXPECT_EQ(OffsetX(o), 8);
  EXPECT_EQ(OffsetY(o), 9);
  EXPECT_EQ(WindowPos(o, {100, 50}), (TPoint{92, 41}));
  // No title: the skin title does not count either.
  TacFrameInput none = ExForm(TacFormBorder::None);
  none.Style = 0;
  EXPECT_EQ(OffsetY(ProviderOffsetInput(none)), 8);
}

// Rectangles as a set.
TRects Sorted(TRects r) {
  std::sort(r.begin(), r.end(), [](const TRect& a, const TRect& b) {
    return std::tie(a.Top, a.Left, a.Bottom, a.Right) < std::tie(b.Top, b.Left, b.Bottom, b.Right);
  });
  return r;
}

TacRgnInput RgnInput(const TacFrameInput& f) {
  TacRgnInput in;
  in.Width = W;
  in.Height = H;
  in.Shadow = f.Shadow;
  in.SysBorderWidth = SysBorderWidth(f, false);
  in.DiffBorder = DiffBorder(f);
  in.Maximized = f.Maximized;
  in.Hole = ProviderHoleInput(f);
  return in;
}

TEST(BorderFormRegion, TheWindowLessTheClientArea) {
  // Client origin in the cache: (border 5 + shadow 7, title 24 + shadow 8)
  // = (12, 32); client 276 x 150.
  const TacBorderRgn r = MakeRgn(RgnInput(ExForm()));
  ASSERT_FALSE(r.None);
  EXPECT_EQ(Sorted(r.Rects), Sorted({Rect(0, 0, 300, 32), Rect(0, 32, 12, 182), Rect(288, 32, 300, 182),
                                     Rect(0, 182, 300, 200)}));
  EXPECT_FALSE(r.Contains({12, 32}));
  EXPECT_TRUE(r.Contains({11, 32}));

  // A menu line of two lines shows through the hole too (but not while the
  // frame is activated: then it is painted in the frame).
  TacFrameInput menu = ExForm();
  menu.MenuHeight = 19;
  menu.MenuLines = 2;
  TacRgnInput mi = RgnInput(menu);
  // OffsetY with a menu: 24 + 38 + 8 + 1 = 71; the hole starts 38 higher.
  EXPECT_EQ(HoleRect(mi), Rect(12, 33, 288, 221));
  mi.State = Bits::NCActivating;
  EXPECT_EQ(HoleRect(mi), Rect(12, 71, 288, 221));

  // Emulated scroll bars of an MDI client widen the hole.
  TacFrameInput bars = ExForm();
  bars.VScrollWidth = 16;
  bars.HScrollHeight = 15;
  EXPECT_EQ(HoleRect(RgnInput(bars)), Rect(12, 32, 304, 197));
}

TEST(BorderFormRegion, MaximisedRunningAndMissing) {
  TacFrameInput f = ExForm();
  f.Maximized = true;
  f.ClientWidth = 274;
  // Frame inset by SBW 4 + DiffBorder 1: (7 + 5, 8 + 4, 300 - 5 - 9, 200 - 5 - 10)
  // = (12, 12, 286, 185); the client (12, 32, 286, 182) leaves the title
  // and the bottom border.
  TacRgnInput in = RgnInput(f);
  const TacBorderRgn r = MakeRgn(in);
  EXPECT_EQ(Sorted(r.Rects), Sorted({Rect(12, 12, 286, 32), Rect(12, 182, 286, 185)}));

  for (unsigned bit : {Bits::BlendMoving, Bits::Minimizing, Bits::SkinChange, Bits::Hiding}) {
    in.State = bit;
    EXPECT_EQ(MakeRgn(in).Rects, TRects{Rect(12, 12, 286, 185)}) << bit;
    TacRgnInput normal = RgnInput(ExForm());
    normal.State = bit;
    EXPECT_TRUE(MakeRgn(normal).None) << bit;
  }
  TacRgnInput gone = RgnInput(ExForm());
  gone.HasWindow = false;
  EXPECT_TRUE(MakeRgn(gone).None);
}

TEST(BorderFormRegion, LeadingResizeAndDialogHoles) {
  TacRgnInput in = RgnInput(ExForm());
  in.State = Bits::LeadingResize;
  // The old client is smaller: the hole keeps it.
  in.Hole.LastClientWidth = 200;
  in.Hole.LastClientHeight = 100;
  EXPECT_EQ(HoleRect(in), Rect(12, 32, 212, 132));
  // Growing to a known new size above the minimum: client + the growth.
  in.Hole.LastClientWidth = 276;
  in.Hole.LastClientHeight = 150;
  in.Hole.NewWidth = 300;
  in.Hole.NewHeight = 100;
  in.Hole.MinHeight = 120;  // below the minimum: the client as it is
  EXPECT_EQ(HoleRect(in), Rect(12, 32, 12 + 276 + 300 - 284, 32 + 150));
  // While the form is being shown the rule does not apply.
  in.Hole.BeingShown = true;
  EXPECT_EQ(HoleRect(in), Rect(12, 32, 288, 182));

  // A dialog: from the skin border to the bottom border of its cache.
  TacRgnInput d = RgnInput(ExForm());
  d.Hole.Dialog = true;
  d.Hole.Top = 30;
  d.Hole.ClientWidth = 250;
  d.Hole.CacheHeight = 200;
  d.Hole.SkinBorderWidth = 5;
  EXPECT_EQ(HoleRect(d), Rect(12, 30, 262, 185));
}

TEST(BorderFormRegion, OnePixelHoleUnderTheMouse) {
  const TacBorderRgn base = MakeRgn(RgnInput(ExForm()));
  const TacBorderRgn cut = CutHole(base, W, H, {3, 100});
  EXPECT_FALSE(cut.Contains({3, 100}));
  EXPECT_TRUE(cut.Contains({2, 100}));
  EXPECT_TRUE(cut.Contains({3, 99}));
  EXPECT_FALSE(cut.Contains({100, 100}));  // the client hole stays
  // Without a region the whole window is the start.
  const TacBorderRgn whole = CutHole({}, W, H, {0, 0});
  EXPECT_EQ(Sorted(whole.Rects), Sorted({Rect(1, 0, 300, 1), Rect(0, 1, 300, 200)}));
}

TEST(BorderFormRegion, XorOfRectangles) {
  EXPECT_TRUE(XorRects({Rect(0, 0, 10, 10), Rect(0, 0, 10, 10)}).empty());
  EXPECT_TRUE(XorRects({Rect(5, 5, 5, 9)}).empty());
  // Overlap cancels, the rest stays; equal runs of adjacent bands merge.
  EXPECT_EQ(Sorted(XorRects({Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)})),
            Sorted({Rect(0, 0, 10, 5), Rect(0, 5, 5, 10), Rect(10, 5, 15, 10), Rect(5, 10, 15, 15)}));
  // A hole outside the start adds itself.
  EXPECT_EQ(Sorted(XorRects({Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)})),
            Sorted({Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)}));
  // Three layers at one spot: odd, so it shows.
  const TRects three = XorRects({Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Rect(0, 0, 4, 4)});
  EXPECT_EQ(three, TRects{Rect(0, 0, 4, 4)});
}

// Blur area of the 300 x 200 window: the frame one pixel wider, (6, 7) to
// (292, 191), less black pixels in corner squares.
TEST(BorderFormBlur, FrameLessBlackCornerPixels) {
  const TRect s = Rect(7, 8, 9, 10);
  auto area = [](const TRects& rs) {
    long a = 0;
    for (const TRect& r : rs) a += long(r.Width()) * r.Height();
    return a;
  };
  EXPECT_EQ(BlurRects(W, H, s, 4, [](int32_t, int32_t) { return false; }), TRects{Rect(6, 7, 292, 191)});
  EXPECT_EQ(BlurRects(W, H, s, 0, [](int32_t, int32_t) { return true; }), TRects{Rect(6, 7, 292, 191)});

  // A rounded top-left corner (2 x 2 black), one black pixel at the top
  // right, and black on the top edge outside the squares, which stays.
  const std::vector<TPoint> blacks = {{6, 7}, {7, 7}, {6, 8}, {7, 8}, {291, 7}, {150, 7}};
  int calls = 0;
  const TRects rounded = BlurRects(W, H, s, 4, [&](int32_t x, int32_t y) {
    ++calls;
    return std::find(blacks.begin(), blacks.end(), TPoint{x, y}) != blacks.end();
  });
  const TacBorderRgn rgn{false, rounded};
  struct Case {
    TPoint at;
    bool blurred;
  } cases[] = {{{6, 7}, false},  {{7, 8}, false},   {{8, 7}, true},   {{6, 9}, true},  {{291, 7}, false},
               {{290, 7}, true}, {{150, 7}, true},  {{5, 7}, false},  {{6, 6}, false}, {{291, 190}, true},
               {{292, 190}, false}};
  for (const Case& c : cases) EXPECT_EQ(rgn.Contains(c.at), c.blurred) << c.at.X << "," << c.at.Y;
  EXPECT_EQ(area(rounded), 286L * 184 - 5);
  // Only the four squares are read.
  EXPECT_LE(calls, 4 * 4 * 4);

  // A window so small that the squares overlap: all black takes every
  // pixel away once, none comes back from a second removal.
  EXPECT_TRUE(BlurRects(20, 16, Rect(2, 2, 2, 2), 10, [](int32_t, int32_t) { return true; }).empty());
  const TRects once = BlurRects(20, 16, Rect(2, 2, 2, 2), 10, [](int32_t x, int32_t y) { return x == 10 && y == 8; });
  EXPECT_EQ(area(once), 18L * 14 - 1);
  EXPECT_FALSE((TacBorderRgn{false, once}.Contains({10, 8})));
}

TEST(BorderFormPlace, FlagsFollowRepaintSizeAndLeadingResize) {
  struct Case {
    bool repaint;
    TSize current;
    unsigned state;
    bool sizeChanged;
    uint32_t flags;
  };
  constexpr uint32_t base = 0x610;
  const Case cases[] = {
      {false, {300, 200}, 0, false, base | Swp::NoSize | Swp::NoRedraw},
      {true, {300, 200}, 0, true, base},
      {false, {290, 200}, 0, true, base | Swp::NoRedraw},
      {false, {300, 200}, Bits::LeadingResize, false, base | Swp::NoZOrder | Swp::NoSize | Swp::NoRedraw},
  };
  for (const Case& c : cases) {
    const TacPlace p = PlaceFlags({c.repaint, c.current, {300, 200}, c.state});
    EXPECT_EQ(p.SizeChanged, c.sizeChanged);
    EXPECT_EQ(p.Flags, c.flags);
  }
}

// The shadow step over a 300 x 200 cache, shadow (7, 8, 9, 10), frame
// (7, 8, 291, 190), caption 24, skin border 5, template 31 x 29.
TacShadowInput ShadowBase() {
  TacShadowInput in;
  in.Cache = {300, 200};
  in.Shadow = Rect(7, 8, 9, 10);
  in.Frame = Rect(7, 8, 291, 190);
  in.CaptionHeight = 24;
  in.BorderWidth = 5;
  in.Image = {31, 29};
  return in;
}

TacShadowMask Mask(int32_t index, TRect borders, int32_t mode = 1) { return {index, borders, mode}; }

TEST(BorderFormShadow, TemplateMarginsLimitsAndSideModes) {
  struct Case {
    const char* what;
    bool mode1;
    TacShadowMask ex;
    int32_t cacheHeight;
    bool planMode1;
    TRect margins, limits, modes;
  };
  const Case cases[] = {
      // No EXBORDER: half the template on each side, stretched, as deep as the shadow.
      {"no mask", false, {}, 200, false, Rect(15, 15, 15, 15), Rect(7, 8, 9, 10), Rect(1, 1, 1, 1)},
      {"mode 1 needs the mask", true, {}, 200, false, Rect(15, 15, 15, 15), Rect(7, 8, 9, 10), Rect(1, 1, 1, 1)},
      // The mask's borders and its draw mode on every side.
      {"mask, tiled", false, Mask(3, Rect(12, 11, 13, 14), 0), 200, false, Rect(12, 11, 13, 14), Rect(7, 8, 9, 10),
       Rect(0, 0, 0, 0)},
      {"mask, mode 2", false, Mask(3, Rect(12, 11, 13, 14), 2), 200, false, Rect(12, 11, 13, 14), Rect(7, 8, 9, 10),
       Rect(2, 2, 2, 2)},
      // Mode 1: the template reaches into the frame: limits 5 + 7, 8 + 24,
      // 5 + 9, 5 + 10 + 2; half of 200 - 24 is 88; side modes bit 0 of 3.
      {"mode 1", true, Mask(3, Rect(12, 40, 13, 14), 3), 200, true, Rect(12, 40, 13, 14), Rect(12, 32, 14, 17),
       Rect(1, 1, 1, 1)},
      // A low window: half of 60 - 24 is 18: top at most 18 + 24, bottom 18.
      {"mode 1, low", true, Mask(3, Rect(12, 50, 13, 30), 2), 60, true, Rect(12, 42, 13, 18), Rect(12, 32, 14, 17),
       Rect(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    TacShadowInput in = ShadowBase();
    in.BorderMode1 = c.mode1;
    in.ExBorder = c.ex;
    in.Cache.cy = c.cacheHeight;
    in.FormMask = Mask(4, Rect(6, 6, 6, 6));
    const TacShadowPlan p = PlanShadow(in);
    EXPECT_EQ(p.Mode1, c.planMode1) << c.what;
    EXPECT_EQ(p.Margins, c.margins) << c.what;
    EXPECT_EQ(p.Limits, c.limits) << c.what;
    EXPECT_EQ(p.SideModes, c.modes) << c.what;
    // The frame comes whole from the template in mode 1: no corners.
    EXPECT_EQ(p.Corners.empty(), c.planMode1) << c.what;
  }
}

TEST(BorderFormShadow, TransparentFrameCornersFromTheTemplate) {
  using Corners = std::vector<TacShadowCorner>;
  struct Case {
    const char* what;
    TacShadowMask title, form;
    Corners want;
  };
  const Case cases[] = {
      {"no masks", {}, {}, {}},
      // Form mask 6 all round: top right 291 - 6, source x 31 - 9 - 6;
      // bottom rows 190 - 6, source y 29 - 10 - 6.
      {"form mask",
       {},
       Mask(4, Rect(6, 6, 6, 6)),
       {{13, Rect(7, 8, 13, 14), {7, 8}, 4},
        {14, Rect(285, 8, 291, 14), {16, 8}, 4},
        {16, Rect(7, 184, 13, 190), {7, 13}, 4},
        {17, Rect(285, 184, 291, 190), {16, 13}, 4}}},
      // A wide form mask: the top left corner at most 8 x 8, sources never
      // left of or above the template.
      {"wide form mask",
       {},
       Mask(4, Rect(20, 20, 20, 20)),
       {{13, Rect(7, 8, 15, 16), {7, 8}, 4},
        {14, Rect(271, 8, 291, 28), {2, 8}, 4},
        {16, Rect(7, 170, 27, 190), {7, 0}, 4},
        {17, Rect(271, 170, 291, 190), {2, 0}, 4}}},
      // The title's mask gives the top corners in full; the bottom ones stay
      // the form's.
      {"title mask",
       Mask(7, Rect(10, 12, 11, 3)),
       Mask(4, Rect(6, 6, 6, 6)),
       {{13, Rect(7, 8, 17, 20), {7, 8}, 7},
        {14, Rect(280, 8, 291, 20), {11, 8}, 7},
        {16, Rect(7, 184, 13, 190), {7, 13}, 4},
        {17, Rect(285, 184, 291, 190), {16, 13}, 4}}},
      // A title mask alone: top corners only.
      {"title mask alone",
       Mask(7, Rect(10, 12, 11, 3)),
       {},
       {{13, Rect(7, 8, 17, 20), {7, 8}, 7}, {14, Rect(280, 8, 291, 20), {11, 8}, 7}}},
  };
  for (const Case& c : cases) {
    TacShadowInput in = ShadowBase();
    in.ExBorder = Mask(3, Rect(12, 11, 13, 14));
    in.TitleMask = c.title;
    in.FormMask = c.form;
    EXPECT_EQ(PlanShadow(in).Corners, c.want) << c.what;
  }
}

TEST(BorderFormShadow, OldSkinCorrection) {
  struct When {
    bool mode1, x64woAero;
    double version;
    bool corrects;
  };
  const When whens[] = {{true, true, 7.5, true},    {true, true, 7.51, false}, {true, true, 8.0, false},
                        {false, true, 7.0, false},  {true, false, 7.0, false}};
  for (const When& w : whens)
    EXPECT_EQ(NeedsOldSkinCorrection(w.mode1, w.x64woAero, w.version), w.corrects) << w.version;

  struct Pixel {
    uint32_t in, out;
  };
  const Pixel pixels[] = {
      {0xFF804020, 0xFF804020},  // opaque: kept
      {0x80606060, 0x80606060},  // grey: kept
      {0x00000000, 0x00000000},  // transparent black is grey too
      // D = max(0, 10, 10) = 10: colours less 1/16 (100 -> 94, 90 -> 85),
      // alpha 200 + 2 * 55 * sqrt(10 / 255) = 221.78 -> 222.
      {0xC8645A5A, 0xDE5E5555},
      // D = 96: alpha 64 + 382 * 0.61 passes 255 and stops there.
      {0x40804020, 0xFF783C1E},
      // Pure red, transparent: D = 255, alpha 0 + 2 * 255.
      {0x00FF0000, 0xFFF00000},
      // D = 1: colour 1 keeps (1 - 0), alpha 254.125 -> 254.
      {0xFE010000, 0xFE010000},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(CorrectOldSkinPixel(p.in), p.out) << std::hex << p.in;
}

}  // namespace

}  // namespace sborderform_test
