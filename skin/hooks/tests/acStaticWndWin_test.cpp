// The passive-window wrappers under Wine: what they paint, read back and
// compared against the test skin's colours with the text drawn by GDI
// itself; where the grip goes; a text change repaints once.
#include "skin/hooks/acStaticWndWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "classlib/win/Forms.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace staticwrap {

// ACTEST's SELECTION: COLOR 0x00800000, FONTCOLOR 0x00FFFFFF, no frame.
constexpr COLORREF kSelColor = RGB(0, 0, 0x80), kSelFont = RGB(0xFF, 0xFF, 0xFF);
// variants/FORMS's GRIPIMAGE: one 12 x 12 state of (250, 200, 0).
constexpr unsigned kGrip = 0xFAC800;
constexpr int kGripSize = 12;

unsigned Px(COLORREF c) {
  return (unsigned(GetRValue(c)) << 16) | (unsigned(GetGValue(c)) << 8) | GetBValue(c);
}

class StaticWrapTest : public ::testing::Test {
 protected:
  void Open(const char* skin = "ACTEST") {
    manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(0, 0, 320, 240);
    form->Show();
    font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    underlined = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, TRUE, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  }
  void TearDown() override {
    if (wrapper) Acsbutils::UninitializeACWnd(wnd, true, false, wrapper);
    if (wnd && IsWindow(wnd)) DestroyWindow(wnd);
    System::Free(form);
    System::Free(manager);
    if (font) DeleteObject(font);
    if (underlined) DeleteObject(underlined);
    skintest::Pump();
  }
  HWND Make(const char* cls, const char* text, DWORD style, DWORD exStyle, int w, int h) {
    wnd = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, form->Handle(),
                          nullptr, GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(wnd, nullptr);
    if (wnd) SendMessageA(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return wnd;
  }
  template <class W>
  void Wrap(const char* section) {
    wrapper = System::Create<W>(wnd, nullptr, manager, section, true);
  }
  void Unwrap() {
    Acsbutils::UninitializeACWnd(wnd, true, false, wrapper);
    wrapper = nullptr;
  }
  // The section's background with text drawn by GDI in the section's font
  // colour: what a wrapped text window must show.
  static void Expected(wintest::DibPixels& dib, HFONT f, const char* text, RECT r, UINT flags) {
    HBRUSH b = CreateSolidBrush(kSelColor);
    RECT all{0, 0, dib.Width(), dib.Height()};
    FillRect(dib.DC(), &all, b);
    DeleteObject(b);
    HGDIOBJ old = SelectObject(dib.DC(), f);
    SetBkMode(dib.DC(), TRANSPARENT);
    SetTextColor(dib.DC(), kSelFont);
    DrawTextA(dib.DC(), text, -1, &r, flags);
    SelectObject(dib.DC(), old);
  }
  static void Fill(wintest::DibPixels& dib, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT all{0, 0, dib.Width(), dib.Height()};
    FillRect(dib.DC(), &all, b);
    DeleteObject(b);
  }
  WPARAM Print(wintest::DibPixels& dib) {
    SendMessageA(wnd, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
    return 0;
  }

  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  HWND wnd = nullptr;
  TacMainWnd* wrapper = nullptr;
  HFONT font = nullptr, underlined = nullptr;
};

// Every pixel is the section's background or the window text drawn with
// the flags its style asks for.
TEST_F(StaticWrapTest, TextStaticShowsItsTextOnTheSection) {
  Open();
  struct Case {
    const char* what;
    DWORD style, ex;
    const char* text;
    UINT flags;
  };
  const Case cases[] = {
      {"left", SS_LEFT, 0, "W&W W", DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP},
      {"no prefix", SS_NOPREFIX, 0, "W&W W", DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP | DT_NOPREFIX},
      {"right", SS_LEFT, WS_EX_RIGHT, "WW", DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP | DT_RIGHT},
  };
  constexpr int W = 70, H = 24;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make("STATIC", c.text, c.style, c.ex, W, H);
    Wrap<TacStaticWnd>("SELECTION");
    wintest::DibPixels got(W, H), want(W, H);
    Print(got);
    Expected(want, font, c.text, {0, 0, W, H}, c.flags);
    EXPECT_EQ(got.All(), want.All());
    Unwrap();
    DestroyWindow(wnd);
  }
}

// A static with a tab stop or a static edge is the window's own to paint.
TEST_F(StaticWrapTest, TabStopOrStaticEdgeIsNotPainted) {
  Open();
  for (const auto& [style, ex] : {std::pair<DWORD, DWORD>{WS_TABSTOP, 0}, {0, WS_EX_STATICEDGE}}) {
    Make("STATIC", "WW", SS_LEFT | style, ex, 60, 20);
    Wrap<TacStaticWnd>("SELECTION");
    wintest::DibPixels got(60, 20);
    Print(got);
    int sectionPixels = 0;
    for (unsigned p : got.All()) sectionPixels += p == Px(kSelColor);
    EXPECT_EQ(sectionPixels, 0) << style << " " << ex;
    Unwrap();
    DestroyWindow(wnd);
  }
}

// A link shows its text without the tags, underlined, from the erase.
TEST_F(StaticWrapTest, LinkShowsItsWordsUnderlinedWithoutTags) {
  Open();
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LINK_CLASS};
  InitCommonControlsEx(&icc);
  constexpr int W = 90, H = 20;
  ASSERT_NE(Make("SysLink", "Go <a href=\"x\">WW</a> now", 0, 0, W, H), nullptr);
  Wrap<TacLinkWnd>("SELECTION");
  wintest::DibPixels got(W, H), want(W, H);
  SendMessageA(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(got.DC()), 0);
  Expected(want, underlined, "Go WW now", {0, 0, W + 4, H}, DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP);
  EXPECT_EQ(got.All(), want.All());
}

// An icon static without an icon leaves the window as it was; with one, the
// icon sits at the origin on the section's background.
TEST_F(StaticWrapTest, IconStaticDrawsItsIconOrLeavesTheWindow) {
  Open();
  constexpr int W = 32, H = 32, I = 16;
  Make("STATIC", "", SS_ICON | SS_REALSIZECONTROL, 0, W, H);
  Wrap<TacIconWnd>("SELECTION");
  EXPECT_FALSE(static_cast<TacIconWnd*>(wrapper)->IsBitmap);
  wintest::DibPixels none(W, H);
  Fill(none, RGB(1, 2, 3));
  Print(none);
  for (unsigned p : none.All()) ASSERT_EQ(p, 0x010203u);

  // A red 16 x 16 icon, opaque everywhere.
  std::vector<unsigned> bits(I * I, 0x00FF0000);
  HBITMAP colour = CreateBitmap(I, I, 1, 32, bits.data());
  std::vector<unsigned char> maskBits(I * I / 8, 0);
  HBITMAP mask = CreateBitmap(I, I, 1, 1, maskBits.data());
  ICONINFO ii{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&ii);
  ASSERT_NE(icon, nullptr);
  SendMessageA(wnd, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  SetWindowPos(wnd, nullptr, 0, 0, W, H, SWP_NOMOVE | SWP_NOZORDER);
  wintest::DibPixels got(W, H);
  Print(got);
  EXPECT_EQ(got.At(0, 0), 0xFF0000u);
  EXPECT_EQ(got.At(I - 1, I - 1), 0xFF0000u);
  EXPECT_EQ(got.At(I + 2, I + 2), Px(kSelColor));
  EXPECT_EQ(got.At(W - 1, 0), Px(kSelColor));
  Unwrap();
  DestroyWindow(wnd);
  wnd = nullptr;
  DestroyIcon(icon);
  DeleteObject(colour);
  DeleteObject(mask);
}

// A bitmap static copies its bitmap in at the origin, cut to the window;
// a new image replaces the one shown.
TEST_F(StaticWrapTest, BitmapStaticCopiesItsImage) {
  Open();
  constexpr int W = 30, H = 30, B = 12;
  Make("STATIC", "", SS_BITMAP, 0, W, H);
  Wrap<TacIconWnd>("SELECTION");
  EXPECT_TRUE(static_cast<TacIconWnd*>(wrapper)->IsBitmap);
  HDC screen = GetDC(nullptr);
  auto solid = [&](COLORREF c) {
    HBITMAP b = CreateCompatibleBitmap(screen, B, B);
    HDC m = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(m, b);
    HBRUSH br = CreateSolidBrush(c);
    RECT r{0, 0, B, B};
    FillRect(m, &r, br);
    DeleteObject(br);
    SelectObject(m, old);
    DeleteDC(m);
    return b;
  };
  HBITMAP green = solid(RGB(0, 200, 0)), blue = solid(RGB(0, 0, 200));
  ReleaseDC(nullptr, screen);
  struct Step {
    HBITMAP bmp;
    unsigned inside;
  };
  for (const Step& s : {Step{green, 0x00C800u}, Step{blue, 0x0000C8u}}) {
    SendMessageA(wnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(s.bmp));
    SetWindowPos(wnd, nullptr, 0, 0, W, H, SWP_NOMOVE | SWP_NOZORDER);
    wintest::DibPixels got(W, H);
    Print(got);
    EXPECT_EQ(got.At(0, 0), s.inside);
    EXPECT_EQ(got.At(B - 1, B - 1), s.inside);
    EXPECT_EQ(got.At(B + 1, B + 1), Px(kSelColor));
  }
  Unwrap();
  DestroyWindow(wnd);
  wnd = nullptr;
  // The images stay the caller's: both still exist.
  BITMAP info{};
  EXPECT_NE(GetObjectA(green, sizeof info, &info), 0);
  EXPECT_NE(GetObjectA(blue, sizeof info, &info), 0);
  DeleteObject(green);
  DeleteObject(blue);
}

// The grip sits in the bottom-right corner, at the origin when the window
// is smaller than it; the box is the bottom-right sizing edge and clears
// the hot window.
TEST_F(StaticWrapTest, SizeBoxGripAndHitTest) {
  Open("variants/FORMS");
  ASSERT_TRUE(manager->IsValidImgIndex(manager->FixedIndexes.GripImage));
  struct Case {
    int w, h;
  };
  for (const Case& c : {Case{20, 20}, Case{8, 8}, Case{30, 10}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Make("SCROLLBAR", "", SBS_SIZEGRIP, 0, c.w, c.h);
    Wrap<TacSizerWnd>("CHECKBOX");
    InvalidateRect(wnd, nullptr, TRUE);
    UpdateWindow(wnd);
    const std::vector<unsigned> px = wintest::ReadClient(wnd, c.w, c.h);
    const int gx = std::max(c.w - kGripSize, 0), gy = std::max(c.h - kGripSize, 0);
    int wrong = 0;
    for (int y = gy; y < c.h; ++y)
      for (int x = gx; x < c.w; ++x) wrong += px[size_t(y * c.w + x)] != kGrip;
    EXPECT_EQ(wrong, 0);
    if (gx > 0) {
      EXPECT_NE(px[0], kGrip);
    }
    manager->SetActiveControl(wnd);
    EXPECT_EQ(SendMessageA(wnd, WM_NCHITTEST, 0, 0), HTBOTTOMRIGHT);
    EXPECT_EQ(manager->HotWindow, nullptr);
    Unwrap();
    DestroyWindow(wnd);
  }
  wnd = nullptr;
}

// A new text of a visible static: redrawing off around the change and one
// paint after it is back on.
TEST_F(StaticWrapTest, NewTextRepaintsOnceAfterRedrawIsBackOn) {
  Open();
  Make("STATIC", "one", SS_LEFT, 0, 60, 20);
  Wrap<TacStaticWnd>("SELECTION");
  UpdateWindow(wnd);
  skintest::Pump();
  wintest::MsgSeq above;  // linked after the wrapper: sees what reaches it
  above.WatchWindow(wnd, "wnd");
  above.OnlyMessages({WM_PAINT, WM_SETREDRAW, WM_SETTEXT});
  SetWindowTextA(wnd, "two");
  const wintest::MsgEntry want[] = {{WM_SETTEXT, wintest::sent, 0, 0, "wnd"},
                                    {WM_SETREDRAW, wintest::sent | wintest::wparam, 0, 0, "wnd"},
                                    {WM_SETREDRAW, wintest::sent | wintest::wparam, 1, 0, "wnd"},
                                    {WM_PAINT, wintest::sent, 0, 0, "wnd"},
                                    {0, 0}};
  EXPECT_TRUE(above.Matches(want, "set text"));
  EXPECT_EQ(wrapper->WndText, "two");
  above.Unwatch(wnd);
}

}  // namespace staticwrap
