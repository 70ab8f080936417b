// The disabled button ("Off") of the skinhost scene "toolbar", read back
// from the screen under the form skins of make_test_skins.py: it shows no
// face of its own, only its dimmed caption on the bar's background, at rest
// and with the pointer over it, on the flat bar (FORMS and DARKFORMS paint
// its enabled neighbours from TOOLBUTTON) and on the raised one.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "classlib/win/ComCtrls.h"
#include "skin/composite/sToolBarWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace toolbar_disabled_test {

using wintest::Hex;
using wintest::Settle;

// A bar's client as the screen shows it.
struct BarPixels {
  explicit BarPixels(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    dib = std::make_unique<wintest::DibPixels>(r.right, r.bottom);
    HDC dc = GetDC(nullptr);
    POINT o{0, 0};
    ClientToScreen(w, &o);
    BitBlt(dib->DC(), 0, 0, r.right, r.bottom, dc, o.x, o.y, SRCCOPY);
    ReleaseDC(nullptr, dc);
  }
  int W() const { return dib->Width(); }
  unsigned At(int x, int y) const { return dib->At(x, y) & 0xFFFFFF; }
  std::unique_ptr<wintest::DibPixels> dib;
};

SIZE Measured(HFONT font, const std::string& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

struct Judged {
  int Face = 0;  // pixels outside the caption's box unlike the bar
  int Ink = 0;   // pixels inside it unlike the bar
  unsigned Seen = 0, Bar = 0;
};

// The button against the bar's own background in the same row, taken past
// the bar's last button; the caption may differ only inside its centred box.
Judged Judge(const BarPixels& px, const RECT& r, SIZE text) {
  Judged j;
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const RECT box{cx - text.cx / 2 - 3, cy - text.cy / 2 - 3, cx + text.cx / 2 + 3, cy + text.cy / 2 + 3};
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const unsigned bar = px.At(px.W() - 4, y), v = px.At(x, y);
      if (v == bar) continue;
      if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
        ++j.Ink;
      } else if (j.Face++ == 0) {
        j.Seen = v;
        j.Bar = bar;
      }
    }
  return j;
}

TEST(ToolBarDisabled, ShowsOnlyItsDimmedCaptionOnTheBar) {
  for (const char* skin : {"variants/FORMS", "variants/DARKFORMS", "variants/BAREFORMS"}) {
    SCOPED_TRACE(skin);
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    TsSkinManager* manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    Skinhost::TScene scene =
        Skinhost::MakeScene(*Skinhost::FindScene("toolbar"), true, TRect(40, 40, 560, 300));
    Settle(500);
    std::vector<TsToolBar*> bars;
    for (Integer i = 0; i < scene.Form->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TsToolBar*>(scene.Form->Controls(i))) bars.push_back(b);
    ASSERT_EQ(bars.size(), 2u);
    for (TsToolBar* bar : bars) {
      SCOPED_TRACE(bar->Flat() ? "flat" : "raised");
      const HWND h = bar->Handle();
      Integer off = -1;
      for (Integer i = 0; i < bar->ButtonCount(); ++i)
        if (!bar->Buttons(i)->Enabled()) off = i;
      ASSERT_GE(off, 0);
      RECT r{};
      SendMessageA(h, TB_GETITEMRECT, WPARAM(off), LPARAM(&r));
      ASSERT_GT(r.right, r.left);
      const SIZE text = Measured(bar->Font()->Handle(), bar->Buttons(off)->Caption().c_str());
      POINT over{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      ClientToScreen(h, &over);
      for (bool pointer : {false, true}) {
        SCOPED_TRACE(pointer ? "pointer over it" : "at rest");
        if (pointer) {
          SetCursorPos(over.x, over.y);
          Settle(150);
          PostMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
          Settle(150);
          RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
          Settle(150);
        }
        const BarPixels px(h);
        const Judged j = Judge(px, r, text);
        EXPECT_EQ(j.Face, 0) << "a face " << Hex(j.Seen) << " on the bar's " << Hex(j.Bar);
        EXPECT_GT(j.Ink, 0) << "no caption";
      }
      SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
      Settle(100);
    }
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
}

}  // namespace toolbar_disabled_test
