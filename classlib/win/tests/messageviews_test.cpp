// Typed message views read and write the raw message in place; the packed
// fields are checked at compile time in the header, the pointer fields here.
#include "classlib/win/MessageViews.h"

#include <gtest/gtest.h>

#include "classlib/win/Controls.h"

namespace {

TEST(MessageViews, PointerFieldsReachTheCallersStructures) {
  NCCALCSIZE_PARAMS params{};
  TMessage calc{WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params), 0};
  TWMNCCalcSize(calc).CalcSizeParams()->rgrc[0].left = 7;
  EXPECT_EQ(params.rgrc[0].left, 7);
  EXPECT_TRUE(TWMNCCalcSize(calc).CalcValidRects());

  DRAWITEMSTRUCT dis{};
  dis.itemID = 3;
  TMessage draw{CN_DRAWITEM, 42, reinterpret_cast<LPARAM>(&dis), 0};
  EXPECT_EQ(TWMDrawItem(draw).Ctl(), 42u);
  EXPECT_EQ(TWMDrawItem(draw).DrawItemStruct()->itemID, 3u);

  THintInfo info;
  TMessage hint{CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info), 0};
  TCMHintShow(hint).HintInfo()->HintStr = "changed";
  EXPECT_EQ(info.HintStr, "changed");
}

TEST(MessageViews, WritesLandInTheMessageAHandlerPassesOn) {
  // A handler that paints into its own DC rewrites wParam; the next handler
  // of the chain sees that DC in the same message.
  HDC screen = GetDC(nullptr);
  TMessage m{WM_PAINT, 0, 0, 0};
  TWMPaint(m).SetDC(screen);
  EXPECT_EQ(reinterpret_cast<HDC>(m.WParam), screen);
  EXPECT_EQ(TWMEraseBkgnd(m).DC(), screen);
  ReleaseDC(nullptr, screen);

  const HWND wnd = Controls::AllocateHWnd(TWndMethod());
  TMessage scroll{WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 65535), reinterpret_cast<LPARAM>(wnd), 0};
  EXPECT_EQ(TWMScroll(scroll).ScrollBar(), wnd);
  EXPECT_EQ(TWMScroll(scroll).Pos(), -1);  // signed, as the record declares it
  Controls::DeallocateHWnd(wnd);
}

TEST(UtilityWindow, IsOfTheClassHooksSkipByName) {
  const HWND wnd = Controls::AllocateHWnd(TWndMethod());
  char name[64] = {};
  GetClassNameA(wnd, name, sizeof name);
  EXPECT_STREQ(name, "TPUtilWindow");
  EXPECT_STREQ(name, Controls::UtilWindowClass);
  Controls::DeallocateHWnd(wnd);
}

}  // namespace
