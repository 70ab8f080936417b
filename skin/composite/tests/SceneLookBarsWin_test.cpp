// What a user sees of the title items of the skinhost scene "titlebar",
// read back from the screen: every caption drawn whole, where its item is.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_bars_test {

using wintest::Settle;

// The whole window as the screen shows it, in window coordinates.
struct WindowPixels {
  explicit WindowPixels(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    dib = std::make_unique<wintest::DibPixels>(r.right - r.left, r.bottom - r.top);
    HDC dc = GetDC(nullptr);
    BitBlt(dib->DC(), 0, 0, dib->Width(), dib->Height(), dc, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, dc);
  }
  unsigned At(int x, int y) const { return dib->At(x, y); }
  std::unique_ptr<wintest::DibPixels> dib;
};

// The columns of R whose pixels in the rows Top..Bottom differ from the
// background, taken in each row at R's left edge: the drawn text's extent.
struct Extent {
  int Left = -1, Right = -1;
  int Width() const { return Left < 0 ? 0 : Right - Left + 1; }
};
Extent TextColumns(const WindowPixels& px, const RECT& r, int top, int bottom) {
  Extent e;
  for (int x = r.left + 1; x < r.right; ++x)
    for (int y = top; y < bottom; ++y)
      if (px.At(x, y) != px.At(r.left, y)) {
        if (e.Left < 0) e.Left = x;
        e.Right = x;
        break;
      }
  return e;
}

int MeasuredWidth(HFONT font, const std::string& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return r.right - r.left;
}

// Items whose captions were set without their setter are first measured
// by their painter: the layout must already give them that room. Each
// enabled caption shows whole (not cut to an ellipsis) inside its item,
// and no two captions run into each other.
TEST(SceneLookBars, TitleItemCaptionsShowWhole) {
  for (const char* skin : {"variants/FORMS", "variants/TITLEBAR"}) {
    SCOPED_TRACE(skin);
    TsSkinManager* manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    Skinhost::TScene scene =
        Skinhost::MakeScene(*Skinhost::FindScene("titlebar"), true, TRect(20, 20, 760, 300));
    Settle(500);
    ASSERT_NE(scene.Provider, nullptr);
    TsTitleBar* bar = scene.Provider->TitleBar();
    ASSERT_NE(bar, nullptr);
    const WindowPixels px(scene.Form->Handle());
    int checked = 0;
    for (Integer i = 0; i < bar->Items->Count(); ++i) {
      TacTitleBarItem* it = bar->Items->Item(i);
      if (!it->Visible || !it->Enabled || it->Caption.empty()) continue;
      SCOPED_TRACE(it->Caption);
      const TRect& ir = it->ItemRect;
      const RECT r{ir.Left, ir.Top, ir.Right, ir.Bottom};
      const int mid = (ir.Top + ir.Bottom) / 2;
      const Extent e = TextColumns(px, r, mid - 3, mid + 3);
      const int measured = MeasuredWidth(it->FontData->ActualFont->Handle(), it->Caption);
      // Room for the caption and the margins.
      EXPECT_GE(ir.Width(), measured + 2 * bar->ItemsMargin) << "item " << ir.Width() << " text " << measured;
      // The drawn text is as wide as measured, less the last letter's
      // trailing advance (a caption cut to an ellipsis is far narrower).
      EXPECT_GE(e.Width(), measured - 4) << "drawn " << e.Width() << " of " << measured;
      EXPECT_LT(e.Right, ir.Right);
      ++checked;
    }
    EXPECT_GE(checked, 4);
    // Tabs "One" and "Two" side by side, apart.
    TacTitleBarItem* one = nullptr;
    TacTitleBarItem* two = nullptr;
    for (Integer i = 0; i < bar->Items->Count(); ++i) {
      if (bar->Items->Item(i)->Caption == "One") one = bar->Items->Item(i);
      if (bar->Items->Item(i)->Caption == "Two") two = bar->Items->Item(i);
    }
    ASSERT_TRUE(one && two);
    EXPECT_LE(one->ItemRect.Right, two->ItemRect.Left);

    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
}

}  // namespace scene_look_bars_test
