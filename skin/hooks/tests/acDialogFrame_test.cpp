#include "skin/hooks/acDialogFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace acdialogframe_test {

using namespace Acdlgframe;
using Sframegeometry::TacMaskSize;

namespace {

constexpr uint32_t WS_POPUP_ = 0x80000000u, WS_CAPTION_ = 0x00C00000u, WS_SYSMENU_ = 0x00080000u,
                   WS_THICKFRAME_ = 0x00040000u, WS_MINBOX = 0x00020000u, WS_MAXBOX = 0x00010000u,
                   DS_MODALFRAME_ = 0x80u, WS_EX_CONTEXTHELP_ = 0x400u, WS_DLGFRAME_ = 0x00400000u;

// Title-button images: own bitmaps of three states side by side, no mask
// half; widths per state as listed, heights 18 (big) and 12 (small).
TacMaskSize Mask(int32_t index, int32_t width, int32_t height) {
  TacMaskSize m;
  m.Index = index;
  m.OwnBitmap = true;
  m.BitmapWidth = m.RectWidth = 3 * width;
  m.BitmapHeight = m.RectHeight = height;
  m.StateCount = 3;
  m.MaskKind = 0;
  return m;
}

// A 300 x 200 dialog under a skin with every big title button, the small
// close, minimize and maximize, no lone close and no small help.
TacDlgFacts Facts(uint32_t style, uint32_t exStyle = 0) {
  TacDlgFacts f;
  f.Frame.Style = style & ~WS_SYSMENU_;  // the frame takes the system menu off the window
  f.Frame.BorderStyle = DialogBorderStyle(style);
  f.Frame.CxFrame = 4;
  f.Frame.CxDlgFrame = 3;
  f.Frame.CyCaption = 19;
  f.Frame.CySmCaption = 15;
  f.Frame.BiLeft = 3;
  f.Frame.BiRight = 2;
  f.Frame.BiSpace = 1;
  f.Frame.Mask(TacTitleMask::BiconClose) = Mask(10, 20, 18);
  f.Frame.Mask(TacTitleMask::BiconMax) = Mask(11, 19, 18);
  f.Frame.Mask(TacTitleMask::BiconNorm) = Mask(12, 19, 18);
  f.Frame.Mask(TacTitleMask::BiconMin) = Mask(13, 18, 18);
  f.Frame.Mask(TacTitleMask::BiconHelp) = Mask(14, 17, 18);
  f.Frame.Mask(TacTitleMask::SiconClose) = Mask(20, 14, 12);
  f.Frame.Mask(TacTitleMask::SiconMin) = Mask(21, 14, 12);
  f.Frame.Mask(TacTitleMask::SiconMax) = Mask(22, 14, 12);
  f.SavedStyle = style;
  f.SavedExStyle = exStyle;
  f.Size = {300, 200};
  f.ClientWidth = 292;
  f.ClientHeight = 173;
  return f;
}

TacDlgButtons Buttons(const TacDlgFacts& f) {
  TacDlgButtons b;
  UpdateIconsIndexes(f, b, true);
  return b;
}

constexpr uint32_t kSizeable = WS_POPUP_ | WS_CAPTION_ | WS_SYSMENU_ | WS_THICKFRAME_;
constexpr uint32_t kModal = WS_POPUP_ | WS_CAPTION_ | WS_SYSMENU_ | DS_MODALFRAME_;

}  // namespace

TEST(DialogFrame, BorderStyleFromWindowStyle) {
  struct Case {
    uint32_t style;
    TacFormBorder want;
  };
  const Case cases[] = {
      {WS_POPUP_, TacFormBorder::None},
      {WS_POPUP_ | WS_DLGFRAME_ | DS_MODALFRAME_, TacFormBorder::None},  // half a caption is none
      {WS_POPUP_ | WS_CAPTION_ | WS_THICKFRAME_ | DS_MODALFRAME_, TacFormBorder::Sizeable},
      {WS_POPUP_ | WS_CAPTION_ | DS_MODALFRAME_, TacFormBorder::Dialog},
      {WS_CAPTION_ | DS_MODALFRAME_, TacFormBorder::Dialog},
      {WS_DLGFRAME_, TacFormBorder::Sizeable},  // not a popup: never none
      {WS_POPUP_ | WS_CAPTION_, TacFormBorder::Sizeable},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogBorderStyle(c.style), c.want) << std::hex << c.style;
}

// Which title buttons show and act, over styles and window states.
TEST(DialogFrame, ButtonQueriesOverStyles) {
  struct Case {
    const char* what;
    uint32_t style, ex;
    bool iconic, zoomed, noClose;
    const char* want;  // visible close max min help restore | enabled close max min restore
  };
  const Case cases[] = {
      {"message box", kModal, 0, false, false, false, "C.... | C..."},
      {"no system menu", kModal & ~WS_SYSMENU_, 0, false, false, false, "..... | ...."},
      {"class without close", kModal, 0, false, false, true, "C.... | ...."},
      {"modal frame with boxes", kModal | WS_MINBOX | WS_MAXBOX, 0, false, false, false, "CXN.. | C.N."},
      {"sizeable with boxes", kSizeable | WS_MINBOX | WS_MAXBOX, 0, false, false, false, "CXN.R | CXN."},
      {"sizeable maximized", kSizeable | WS_MINBOX | WS_MAXBOX, 0, false, true, false, "CXN.R | C.NR"},
      {"sizeable iconic", kSizeable | WS_MINBOX | WS_MAXBOX, 0, true, false, false, "CXN.R | CX.R"},
      {"help", kModal, WS_EX_CONTEXTHELP_, false, false, false, "C..H. | C..."},
  };
  for (const Case& c : cases) {
    TacDlgFacts f = Facts(c.style, c.ex);
    f.Frame.Iconic = c.iconic;
    f.Frame.Maximized = c.zoomed;
    f.ClassNoClose = c.noClose;
    std::string got;
    got += VisibleClose(f) ? 'C' : '.';
    got += VisibleMax(f) ? 'X' : '.';
    got += VisibleMin(f) ? 'N' : '.';
    got += VisibleHelp(f) ? 'H' : '.';
    got += VisibleRestore(f) ? 'R' : '.';
    got += " | ";
    got += EnabledClose(f) ? 'C' : '.';
    got += EnabledMax(f) ? 'X' : '.';
    got += EnabledMin(f) ? 'N' : '.';
    got += EnabledRestore(f) ? 'R' : '.';
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST(DialogFrame, Metrics) {
  // Sizeable: 4-pixel frame, 19-pixel caption.
  TacDlgFacts f = Facts(kSizeable);
  EXPECT_EQ(CaptionHeight(f, true), 19);
  EXPECT_EQ(HeaderHeight(f), 23);
  EXPECT_EQ(BorderHeight(f), 4);
  EXPECT_EQ(OffsetX(f), 4);                       // (300 - 292) / 2
  EXPECT_EQ(OffsetY(f), 23);                      // 200 - 173 - 4
  EXPECT_EQ(IconRect(f), (TRect{7, 3, 23, 19}));  // border 4 + BILEFT 3; (4 + 19 - 16) / 2
  EXPECT_EQ(CacheSize(f), (TSize{300, 200}));

  // Modal frame: 3-pixel dialog frame.
  f = Facts(kModal);
  EXPECT_EQ(SysBorderWidth(f, true), 3);
  EXPECT_EQ(HeaderHeight(f), 22);

  // No caption: no title at all, and no border term in the offset.
  f = Facts(WS_POPUP_ | WS_SYSMENU_ | WS_THICKFRAME_);
  f.ClientHeight = 192;
  EXPECT_EQ(CaptionHeight(f, true), 0);
  EXPECT_EQ(OffsetY(f), 8);
  // An iconic dialog keeps its title.
  f.Frame.Iconic = true;
  EXPECT_EQ(CaptionHeight(f, true), 19);

  // Tool windows take the small caption.
  f = Facts(kSizeable);
  f.Frame.BorderStyle = TacFormBorder::ToolWindow;
  EXPECT_EQ(CaptionHeight(f, false), 15);
}

// Two images of the bar mask (a ninth of an own bitmap, else one state of
// the master's rectangle) beside the shown title buttons.
TEST(DialogFrame, BarWidth) {
  TacMaskSize own = Mask(30, 10, 18);
  own.BitmapWidth = 90;  // nine parts of 10, three states of 30
  own.RectWidth = 90;
  TacMaskSize master = Mask(31, 12, 18);
  master.OwnBitmap = false;
  master.BitmapWidth = 0;  // 3 states of 12 in the master's rectangle
  struct Case {
    const char* what;
    uint32_t style, exStyle;
    TacMaskSize mask;
    int32_t want;
  };
  const Case cases[] = {
      {"own bitmap, modal: small close 14", kModal, 0, own, 2 * 10 + 14},
      {"master, modal: small close 14", kModal, 0, master, 2 * 12 + 14},
      {"no mask, sizeable with both boxes: 20 + 19 + 18", kSizeable | WS_MINBOX | WS_MAXBOX, 0, TacMaskSize{},
       20 + 19 + 18},
      {"own bitmap, sizeable with help: 20 + 17", kSizeable, WS_EX_CONTEXTHELP_, own, 2 * 10 + 20 + 17},
      {"no system menu: no buttons", WS_POPUP_ | WS_CAPTION_ | DS_MODALFRAME_, 0, own, 2 * 10},
  };
  for (const Case& c : cases) {
    const TacDlgFacts f = Facts(c.style, c.exStyle);
    EXPECT_EQ(BarWidth(f, Buttons(f), c.mask), c.want) << c.what;
  }
}

TEST(DialogFrame, ButtonImagesByBorderStyle) {
  // Big buttons for sizeable dialogs, FORMTITLE.
  TacDlgFacts f = Facts(kSizeable | WS_MINBOX);
  TacDlgButtons b;
  TacDlgImages got = UpdateIconsIndexes(f, b, true);
  EXPECT_EQ(got.TitleSection, "FORMTITLE");
  EXPECT_EQ(b.Close.ImageIndex, 10);
  EXPECT_EQ(b.Min.ImageIndex, 13);
  EXPECT_EQ(b.Max.ImageIndex, 11);
  EXPECT_EQ(b.Help.ImageIndex, 14);
  EXPECT_TRUE(b.Close.BigImage);
  EXPECT_EQ(b.Close.HitTestCode, 20);
  EXPECT_EQ(b.Help.HitTestCode, 0);

  // A lone close image when neither box shows.
  f = Facts(kSizeable);
  f.Frame.Mask(TacTitleMask::BicloseAlone) = Mask(15, 20, 18);
  UpdateIconsIndexes(f, b, true);
  EXPECT_EQ(b.Close.ImageIndex, 15);

  // Small buttons for modal frames, help from the big set; DIALOGTITLE only
  // when the skin has it.
  f = Facts(kModal);
  got = UpdateIconsIndexes(f, b, true);
  EXPECT_EQ(got.TitleSection, "DIALOGTITLE");
  EXPECT_EQ(b.Close.ImageIndex, 20);
  EXPECT_EQ(b.Help.ImageIndex, 14);
  EXPECT_FALSE(b.Close.BigImage);
  EXPECT_EQ(UpdateIconsIndexes(f, b, false).TitleSection, "FORMTITLE");

  // Without a small close the big set, still DIALOGTITLE.
  f.Frame.Mask(TacTitleMask::SiconClose) = TacMaskSize{};
  got = UpdateIconsIndexes(f, b, true);
  EXPECT_EQ(b.Close.ImageIndex, 10);
  EXPECT_TRUE(b.Close.BigImage);
  EXPECT_EQ(got.TitleSection, "DIALOGTITLE");

  // No GLOBALINFO: nothing changes.
  f.Frame.GlobalInfoValid = false;
  b.Close.ImageIndex = 77;
  EXPECT_FALSE(UpdateIconsIndexes(f, b, true).Changed);
  EXPECT_EQ(b.Close.ImageIndex, 77);
}

TEST(DialogFrame, ButtonsLaidOutRightToLeft) {
  // Right edge 300 - BIRIGHT 2 - border 4 = 294; one pixel between buttons;
  // tops (4 + 19 - 18) / 2 = 2.
  TacDlgFacts f = Facts(kSizeable | WS_MINBOX | WS_MAXBOX, WS_EX_CONTEXTHELP_);
  TacDlgButtons b = Buttons(f);
  auto drawn = LayoutButtons(f, b);
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(b.Close.Rect, (TRect{274, 2, 294, 20}));
  EXPECT_EQ(b.Max.Rect, (TRect{254, 2, 273, 20}));
  EXPECT_EQ(b.Min.Rect, (TRect{235, 2, 253, 20}));
  EXPECT_EQ(b.Help.Rect, (TRect{217, 2, 234, 20}));
  EXPECT_EQ(drawn[0].Code, 20);
  EXPECT_EQ(drawn[3].Code, 21);

  // Maximized: the maximize place shows the restore image, enabled.
  f.Frame.Maximized = true;
  drawn = LayoutButtons(f, b);
  EXPECT_EQ(drawn[1].Image, 12);
  EXPECT_TRUE(drawn[1].Enabled);
  EXPECT_EQ(RepaintImage(f, b, 9), 12);
  EXPECT_EQ(RepaintImage(f, b, 20), 10);

  // Small buttons of a modal frame sit unspaced: right edge 300 - 2 - 3;
  // tops (3 + 19 - 12) / 2 = 5.
  f = Facts(kModal | WS_MINBOX);
  b = Buttons(f);
  drawn = LayoutButtons(f, b);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(b.Close.Rect, (TRect{281, 5, 295, 17}));
  EXPECT_EQ(b.Min.Rect, (TRect{267, 5, 281, 17}));

  // No system menu: nothing drawn, nothing left to hit.
  f = Facts((kSizeable | WS_MAXBOX) & ~WS_SYSMENU_);
  b = Buttons(f);
  EXPECT_TRUE(LayoutButtons(f, b).empty());
  EXPECT_TRUE(b.Close.Rect.IsEmpty());
}

// The title's hit test. Layout as above: close 274..293, maximize 254..272,
// minimize 235..252, help 217..233, icon 7..22; button band y 2..19.
TEST(DialogFrame, HitTestOfTheTitle) {
  struct Case {
    const char* what;
    uint32_t style, ex;
    bool zoomed, noClose;
    TPoint p;
    int32_t want;
  };
  const uint32_t all = kSizeable | WS_MINBOX | WS_MAXBOX;
  const Case cases[] = {
      {"close", all, WS_EX_CONTEXTHELP_, false, false, {280, 10}, 20},
      {"maximize", all, WS_EX_CONTEXTHELP_, false, false, {260, 10}, 9},
      {"minimize", all, WS_EX_CONTEXTHELP_, false, false, {240, 10}, 8},
      {"help", all, WS_EX_CONTEXTHELP_, false, false, {220, 10}, 21},
      {"between two buttons", all, 0, false, false, {273, 10}, 2},
      {"caption", all, 0, false, false, {100, 10}, 2},
      {"icon", all, 0, false, false, {10, 10}, 3},
      {"above the band", all, 0, false, false, {280, 1}, 0},
      {"below the band", all, 0, false, false, {280, 21}, 0},
      {"class without close", kModal, 0, false, true, {288, 10}, 0},
      {"maximized, restore", all, 0, true, false, {260, 10}, 9},
      {"maximized, outer edge", all, 0, true, false, {1, 100}, -1},
      {"maximized, client", all, 0, true, false, {100, 100}, 0},
      {"no title", WS_POPUP_ | WS_SYSMENU_ | WS_THICKFRAME_, 0, false, false, {10, 10}, 0},
      // A modal frame's maximize box cannot act: caption (small buttons,
      // close 281..294, maximize 267..280, band 5..16).
      {"modal frame, maximize", kModal | WS_MAXBOX, 0, false, false, {270, 10}, 2},
  };
  for (const Case& c : cases) {
    TacDlgFacts f = Facts(c.style, c.ex);
    f.Frame.Maximized = c.zoomed;
    f.ClassNoClose = c.noClose;
    TacDlgButtons b = Buttons(f);
    EXPECT_EQ(HTProcess(f, b, c.p), c.want) << c.what;
  }
}

// Help beside minimize without a maximize box: every button answers as
// itself (counting positions made help the minimize button).
TEST(DialogFrame, HelpIsNotMinimizeWithoutMaximize) {
  // Close 274..293, minimize 255..272, help 237..253.
  TacDlgFacts f = Facts(kSizeable | WS_MINBOX, WS_EX_CONTEXTHELP_);
  TacDlgButtons b = Buttons(f);
  EXPECT_EQ(HTProcess(f, b, {245, 10}), 21);
  EXPECT_EQ(HTProcess(f, b, {260, 10}), 8);
  EXPECT_EQ(HTProcess(f, b, {280, 10}), 20);
  // The same with only help beside close.
  f = Facts(kSizeable, WS_EX_CONTEXTHELP_);
  b = Buttons(f);
  EXPECT_EQ(HTProcess(f, b, {260, 10}), 21);
}

TEST(DialogFrame, MouseDecisions) {
  TacDlgFacts f = Facts(kSizeable | WS_MINBOX | WS_MAXBOX);
  EXPECT_EQ(DecideButtonDown(f, 3), TacDlgDown::DropSysMenu);
  EXPECT_EQ(DecideButtonDown(f, 20), TacDlgDown::PressButton);
  EXPECT_EQ(DecideButtonDown(f, 2), TacDlgDown::PassOn);
  EXPECT_EQ(HotCodeOf(2), 0);
  EXPECT_EQ(HotCodeOf(21), 21);

  // Released over the button pressed: its command; elsewhere nothing.
  EXPECT_EQ(ReleaseCommand(f, 20, true), 0xF060u);
  EXPECT_EQ(ReleaseCommand(f, 20, false), 0u);
  EXPECT_EQ(ReleaseCommand(f, 8, true), 0xF020u);
  EXPECT_EQ(ReleaseCommand(f, 9, true), 0xF030u);
  EXPECT_EQ(ReleaseCommand(f, 21, true), 0xF180u);
  EXPECT_EQ(ReleaseCommand(f, 2, true), 0u);
  EXPECT_EQ(DoubleClickCommand(f, 2), 0xF030u);
  EXPECT_EQ(DoubleClickCommand(f, 3), 0xF060u);

  f.Frame.Maximized = true;
  EXPECT_EQ(ReleaseCommand(f, 9, true), 0xF120u);
  EXPECT_EQ(DoubleClickCommand(f, 2), 0xF120u);

  f = Facts(kSizeable | WS_MINBOX | WS_MAXBOX);
  f.Frame.Iconic = true;
  EXPECT_EQ(DecideButtonDown(f, 2), TacDlgDown::DragIconic);
  EXPECT_EQ(ReleaseCommand(f, 8, true), 0xF120u);

  // A modal frame cannot maximize: no double-click command; a class
  // without close keeps its dialog on the icon's double click.
  f = Facts(kModal);
  EXPECT_EQ(DoubleClickCommand(f, 2), 0u);
  f.ClassNoClose = true;
  EXPECT_EQ(DoubleClickCommand(f, 3), 0u);
  EXPECT_EQ(ReleaseCommand(f, 20, true), 0u);
}

TEST(DialogFrame, CaptionBand) {
  // Left: border 4 + icon 16 + BILEFT 3 + 4; right: 300 - (20 + 18) - 6;
  // bottom: border 4 + caption 19.
  TacDlgFacts f = Facts(kSizeable | WS_MINBOX);
  f.HasIcon = true;
  TacDlgButtons b = Buttons(f);
  TacDlgCaption c = CaptionBand(f, b);
  EXPECT_TRUE(c.Shown);
  EXPECT_EQ(c.Band, (TRect{27, 2, 256, 23}));
  EXPECT_EQ(c.Flags, 34852u);

  // Without an icon the text starts after BILEFT; right to left reading.
  f = Facts(kSizeable, 0x2000);
  f.HasIcon = false;
  c = CaptionBand(f, Buttons(f));
  EXPECT_EQ(c.Band.Left, 11);
  EXPECT_EQ(c.Flags, 165926u);

  f = Facts(WS_POPUP_ | WS_SYSMENU_);
  EXPECT_FALSE(CaptionBand(f, Buttons(f)).Shown);
}

TEST(DialogFrame, ScreenCopiesCoverTheFrame) {
  // 300 x 200, border 4, caption 19: the four frame pieces and the client
  // part, each taken from the same place of the cache.
  TacDlgFacts f = Facts(kSizeable);
  auto copies = FrameCopies(f);
  ASSERT_EQ(copies.size(), 4u);
  EXPECT_EQ(copies[0].Dest, (TRect{0, 0, 300, 23}));
  EXPECT_EQ(copies[1].Dest, (TRect{0, 23, 4, 200}));
  EXPECT_EQ(copies[2].Dest, (TRect{4, 196, 296, 200}));
  EXPECT_EQ(copies[3].Dest, (TRect{296, 23, 300, 200}));
  for (const TacDlgCopy& c : copies) EXPECT_EQ(c.Src, c.Dest.TopLeft());
  TacDlgCopy client = ClientCopy(f);
  EXPECT_EQ(client.Src, (TPoint{4, 23}));
}

TEST(DialogFrame, RegionPlan) {
  using Sformregion::TacRgnAction;
  TacDlgFacts f = Facts(kModal);
  EXPECT_TRUE(HasRegionBorder(f));
  auto plan = PlanDialogRegion(f, false);
  EXPECT_EQ(plan.Action, TacRgnAction::Runs);
  EXPECT_EQ(plan.Width, 300);
  EXPECT_EQ(plan.Height, 200);
  // A dialog that keeps its own region.
  EXPECT_EQ(PlanDialogRegion(f, true).Action, TacRgnAction::Leave);
  // A borderless popup gets none, unless iconic.
  f = Facts(WS_POPUP_ | WS_SYSMENU_);
  EXPECT_FALSE(HasRegionBorder(f));
  EXPECT_EQ(PlanDialogRegion(f, false).Action, TacRgnAction::Leave);
  f.Frame.Iconic = true;
  EXPECT_EQ(PlanDialogRegion(f, false).Action, TacRgnAction::Runs);
}

namespace {

// The 300 x 200 sizeable dialog with a border window: shadow (6, 5, 6, 5),
// skin border 5 over the system's 4, skin title 30 over the caption 19.
//   DiffBorder 1, DiffTitle 30 - 19 - 4 = 7; the cache 300 + 2 + 12 by
//   200 + 1 + 7 + 10 = 314 x 218; the client at (5 + 6, 5 + 30) = (11, 35).
TacDlgFacts ExFacts(uint32_t style, uint32_t exStyle = 0) {
  TacDlgFacts f = Facts(style, exStyle);
  f.Frame.ExtBorders = true;
  f.Frame.Shadow = {6, 5, 6, 5};
  f.Frame.SkinBorderWidth = 5;
  f.Frame.TitleHeight = 30;
  return f;
}

}  // namespace

TEST(DialogFrameBorderWindow, Geometry) {
  TacDlgFacts f = ExFacts(kSizeable);
  EXPECT_EQ(DiffBorder(f), 1);
  EXPECT_EQ(DiffTitle(f), 7);
  EXPECT_EQ(CaptionHeight(f, true), 30);
  EXPECT_EQ(CaptionHeight(f, false), 19);
  EXPECT_EQ(OffsetX(f), 11);  // (300 - 292) / 2 + 1 + 6
  EXPECT_EQ(OffsetY(f), 35);  // 200 - 173 - 4 + 5 + 7
  EXPECT_EQ(TitleBottomY(f), 35);
  EXPECT_EQ(CacheSize(f), (TSize{314, 218}));
  EXPECT_EQ(FrameRect(f), (TRect{6, 5, 308, 213}));
  EXPECT_EQ(TitleRect(f), (TRect{6, 5, 308, 35}));
  // Border 5 + BILEFT 3 + shadow 6; (0 + 30 - 16) / 2 + shadow 5.
  EXPECT_EQ(IconRect(f), (TRect{14, 12, 30, 28}));
  // The client part of the cache starts where the client lies in it.
  EXPECT_EQ(ClientCopy(f).Src, (TPoint{11, 35}));
  // The border window shows the frame: nothing is copied to the dialog.
  EXPECT_TRUE(FrameCopies(f).empty());

  // The dialog sits 5 + 6 - 4 = 7 and 5 + 30 - 4 - 19 = 12 inside its window.
  const Sborderform::TacOffsetInput o = BorderOffsetInput(f);
  EXPECT_EQ(Sborderform::OffsetX(o), 7);
  EXPECT_EQ(Sborderform::OffsetY(o), 12);
  EXPECT_EQ(Sborderform::WindowPos(o, {100, 50}), (TPoint{93, 38}));

  // An iconic dialog's frame ends below its title.
  f.Frame.Iconic = true;
  EXPECT_EQ(FrameRect(f).Bottom, 35 - 5 + 1);
  EXPECT_EQ(TitleRect(f).Bottom, 31);
}

TEST(DialogFrameBorderWindow, TitleBandButtonsAndModeOne) {
  // Close alone (BICONCLOSE 20 wide): right 314 - BIRIGHT 2 - 6 - 5 = 301,
  // top (30 - 18) / 2 + 5 = 11; the text from 5 + 3 + 6 + 4 to 314 - 20 - 12.
  TacDlgFacts f = ExFacts(kSizeable);
  TacDlgButtons b = Buttons(f);
  LayoutButtons(f, b);
  EXPECT_EQ(b.Close.Rect, (TRect{281, 11, 301, 29}));
  TacDlgCaption c = CaptionBand(f, b);
  EXPECT_EQ(c.Band, (TRect{18, 7, 282, 35}));

  // BORDERMODE 1: icon, buttons and text move down by CENTEROFFSET.
  f.BorderMode = 1;
  f.Frame.CenterOffset = 2;
  EXPECT_TRUE(BorderMode1(f));
  EXPECT_EQ(IconRect(f).Top, 14);
  LayoutButtons(f, b);
  EXPECT_EQ(b.Close.Rect.Top, 13);
  EXPECT_EQ(CaptionBand(f, b).Band, (TRect{18, 9, 282, 37}));
  // Without a border window BORDERMODE means nothing.
  f.Frame.ExtBorders = false;
  EXPECT_FALSE(BorderMode1(f));
}

TEST(DialogFrameBorderWindow, RegionHoleAndRebuild) {
  using Sformregion::TacRgnAction;
  TacDlgFacts f = ExFacts(kSizeable);
  // The dialog keeps only its client rectangle: border 4, caption 19.
  auto plan = PlanDialogRegion(f, false);
  EXPECT_EQ(plan.Action, TacRgnAction::Rect);
  EXPECT_EQ(plan.Rect, (TRect{4, 23, 296, 196}));

  // The border window's hole over the client: from the skin border to the
  // client's width, down to the bottom border.
  Sborderform::TacRgnInput in;
  in.Width = 314;
  in.Height = 218;
  in.Shadow = {6, 5, 6, 5};
  in.Hole = BorderHoleInput(f, 218, {292, 173}, {});
  EXPECT_EQ(Sborderform::HoleRect(in), (TRect{11, 35, 303, 208}));
  // A leading resize takes the smaller of the last and the present client.
  in.State = Sborderform::Bits::LeadingResize;
  in.Hole = BorderHoleInput(f, 218, {250, 150}, {});
  EXPECT_EQ(Sborderform::HoleRect(in), (TRect{11, 35, 261, 185}));

  struct Case {
    bool hasCache;
    TSize cache;
    bool iconic, composition;
    bool rebuild;
  };
  const Case cases[] = {
      {true, {314, 218}, false, false, false},
      {false, {314, 218}, false, false, true},
      // The dialog's own size is not the picture's any more.
      {true, {300, 200}, false, false, true},
      {true, {314, 200}, false, false, true},
      // Iconic under composition: a height change alone keeps the picture.
      {true, {314, 40}, true, true, false},
      {true, {314, 40}, true, false, true},
  };
  for (const Case& c : cases) {
    TacDlgFacts g = ExFacts(kSizeable);
    g.Frame.Iconic = c.iconic;
    if (c.iconic) g.ClientHeight = 0;
    TSize cache = c.cache;
    if (c.iconic) cache.cx = CacheSize(g).cx;
    EXPECT_EQ(SizeNeedsRebuild(g, c.hasCache, cache, c.composition), c.rebuild)
        << c.cache.cx << "x" << c.cache.cy << " iconic " << c.iconic;
  }
}

TEST(DialogFrameBorderWindow, HitTestThroughTheSharedSlots) {
  // The buttons laid out in the cache (the border window's coordinates):
  // close 281..301, then leftwards 1 apart: the next button ends at 280.
  struct Case {
    const char* what;
    uint32_t style, exStyle;
    int32_t x;  // the middle of a button, y 20
    int32_t code;
  };
  const Case cases[] = {
      {"close", kSizeable | WS_SYSMENU_, 0x400, 291, 20},
      // Help next to close (slot 2, maximize hidden): help, never a box.
      {"help after close", kSizeable, 0x400, 271, 21},
      // Minimize 262..280, help 244..261 (slot 3, maximize hidden).
      {"minimize before help", kSizeable | WS_MINBOX, 0x400, 271, 8},
      {"help after minimize", kSizeable | WS_MINBOX, 0x400, 252, 21},
      // Maximize 261..280, help 243..260: help stays help.
      {"maximize", kSizeable | WS_MAXBOX, 0x400, 270, 9},
      {"help after maximize", kSizeable | WS_MAXBOX, 0x400, 251, 21},
      {"title", kSizeable, 0x400, 150, 2},
      {"icon", kSizeable, 0x400, 20, 3},
  };
  for (const Case& c : cases) {
    TacDlgFacts f = ExFacts(c.style, c.exStyle);
    TacDlgButtons b = Buttons(f);
    LayoutButtons(f, b);
    const auto in = BorderZoneInput(f, b, 2, {314, 218}, true);
    EXPECT_EQ(Sborderform::HitTest(in, {c.x, 20}), c.code) << c.what;
  }

  TacDlgFacts f = ExFacts(kSizeable, 0x400);
  TacDlgButtons b = Buttons(f);
  LayoutButtons(f, b);
  auto in = BorderZoneInput(f, b, 2, {314, 218}, true);
  // Edges of the visible frame widened by ALIGNOFFSET 2; the shadow beyond.
  EXPECT_EQ(Sborderform::HitTest(in, {6, 100}), 10);
  EXPECT_EQ(Sborderform::HitTest(in, {150, 5}), 12);
  EXPECT_EQ(Sborderform::HitTest(in, {150, 213}), 15);
  EXPECT_EQ(Sborderform::HitTest(in, {1, 100}), -1);
  EXPECT_TRUE(Sborderform::OverShadow(in, {1, 100}));
  // A class without closing: close answers nowhere; a disabled dialog nothing.
  f.ClassNoClose = true;
  in = BorderZoneInput(f, b, 2, {314, 218}, true);
  EXPECT_EQ(Sborderform::HitTest(in, {291, 20}), 0);
  in = BorderZoneInput(f, b, 2, {314, 218}, false);
  EXPECT_EQ(Sborderform::HitTest(in, {291, 20}), -1);
}

}  // namespace acdialogframe_test
