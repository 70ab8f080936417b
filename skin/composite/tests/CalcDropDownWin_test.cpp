// The calculator a numeric edit drops down, read back from the screen under
// the look skins: every key whole inside the pop-up and painted to its far
// edge with the pad showing beyond it, the display's frame on all four sides,
// and the number shown whole (its ink as tall as the font draws it).
// Colours from testing/skins/make_test_skins.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "skin/composite/sCalcUnitWin.h"
#include "skin/composite/sCurrencyEditWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace calc_drop_down_test {

constexpr unsigned Px(int r, int g, int b) {
  return unsigned(r) << 16 | unsigned(g) << 8 | unsigned(b);
}
// PANEL COLOR 0x00406080 (FORMS and DARKFORMS); the EDIT border image's
// outer ring in state 0 (EDITBORDER.BMP, STATE_COLOURS[0]).
constexpr unsigned kPanel = Px(0x80, 0x60, 0x40);
constexpr unsigned kEditRing = Px(200, 40, 40);

unsigned Rgb(COLORREF c) {
  return Px(GetRValue(c), GetGValue(c), GetBValue(c));
}

using wintest::Hex;
using wintest::Settle;

using Shot = wintest::ScreenPixels;

RECT OnScreen(TControl* c) {
  const TPoint p = c->Parent()->ClientToScreen(TPoint(c->Left(), c->Top()));
  return RECT{p.X, p.Y, p.X + c->Width(), p.Y + c->Height()};
}

RECT ClientOnScreen(TWinControl* c) {
  RECT r{};
  GetClientRect(c->Handle(), &r);
  MapWindowPoints(c->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool Inside(const RECT& in, const RECT& out) {
  return in.left >= out.left && in.top >= out.top && in.right <= out.right && in.bottom <= out.bottom;
}

// Every window under C, frame and all, lies in its parent's client.
void ExpectWindowsInsideParents(TWinControl* c) {
  const RECT client = ClientOnScreen(c);
  for (Integer i = 0; i < c->ControlCount(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(c->Controls(i));
    if (!w || !w->HandleAllocated() || !IsWindowVisible(w->Handle())) continue;
    RECT r{};
    GetWindowRect(w->Handle(), &r);
    EXPECT_TRUE(Inside(r, client)) << w->Name().c_str() << " " << r.left << "," << r.top << "-" << r.right
                                   << "," << r.bottom << " beyond " << c->Name().c_str() << "'s client "
                                   << client.left << "," << client.top << "-" << client.right << ","
                                   << client.bottom;
    ExpectWindowsInsideParents(w);
  }
}

// Rows holding a pixel other than face within box.
int InkRows(const Shot& s, RECT box, unsigned face) {
  int rows = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    bool ink = false;
    for (int x = box.left; x < box.right && !ink; ++x) ink = s.At(x, y) != face;
    rows += ink;
  }
  return rows;
}

// The rows the text's ink takes when the font draws it on a blank.
int FontInkRows(HFONT font, const std::string& text) {
  wintest::DibPixels dib(200, 60);
  HDC dc = dib.DC();
  RECT all{0, 0, 200, 60};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutA(dc, 4, 4, text.c_str(), int(text.size()));
  SelectObject(dc, old);
  GdiFlush();
  int rows = 0;
  for (int y = 0; y < 60; ++y) {
    bool ink = false;
    for (int x = 0; x < 200 && !ink; ++x) ink = (dib.At(x, y) & 0xFFFFFF) != 0xFFFFFF;
    rows += ink;
  }
  return rows;
}

// Under each skin every key lies in the pad's client, the pad in the
// pop-up; each key's far right column and bottom row are the key's, not
// the pad's, and the pad shows beyond the right column and below the
// bottom row. The skinned display shows its frame's ring on the right and
// at the bottom; the number's ink is as many rows high as the font's.
// Every panel's window, its frame included, lies in its parent's client.
// The memory indicator is empty while the memory holds 0 and shows "M"
// once MS has stored the number.
TEST(CalcDropDown, EveryKeyAndTheDisplayWhole) {
  const unsigned face = Rgb(GetSysColor(COLOR_BTNFACE));
  struct Case {
    const char* skin;
    unsigned pad;
    bool skinnedDisplay;
  } const cases[] = {
      {"variants/FORMS", kPanel, true},
      {"variants/DARKFORMS", kPanel, true},
      {"variants/DARKPLAIN", kPanel, true},
      {"variants/BAREFORMS", face, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.skin);
    TsSkinManager* manager = Skinhost::MakeManager(k.skin);
    ASSERT_NE(manager, nullptr);
    Skinhost::TScene scene =
        Skinhost::MakeScene(*Skinhost::FindScene("numedit"), true, TRect(40, 40, 640, 440));
    Settle(300);
    auto* edit = dynamic_cast<TsCalcEdit*>(scene.Form->FindComponent("CalcEdit1"));
    ASSERT_NE(edit, nullptr);
    SetForegroundWindow(scene.Form->Handle());
    edit->SetFocus();
    edit->DoClick();
    Settle(400);
    TsCalcForm* calc = edit->CalcForm();
    ASSERT_TRUE(calc && calc->HandleAllocated() && IsWindowVisible(calc->Handle()));
    RECT popup{};
    GetWindowRect(calc->Handle(), &popup);
    const RECT pad = ClientOnScreen(calc->FCalculatorPanel);
    EXPECT_TRUE(Inside(OnScreen(calc->FCalculatorPanel), popup));
    const Shot s(popup);
    int rightmost = 0, lowest = 0;
    for (TsSpeedButton* b : calc->Buttons)
      if (b->Visible()) {
        rightmost = std::max(rightmost, b->Left() + b->Width());
        lowest = std::max(lowest, b->Top() + b->Height());
      }
    int seen = 0;
    for (TsSpeedButton* b : calc->Buttons) {
      if (!b->Visible()) continue;
      const std::string name = b->Caption();
      const RECT r = OnScreen(b);
      EXPECT_TRUE(Inside(r, pad)) << name << " " << r.right << "," << r.bottom << " beyond the pad's client "
                                  << pad.right << "," << pad.bottom;
      const int my = (r.top + r.bottom) / 2, mx = (r.left + r.right) / 2;
      EXPECT_NE(s.At(r.right - 1, my), k.pad) << name << " its right edge not painted";
      EXPECT_NE(s.At(mx, r.bottom - 1), k.pad) << name << " its bottom edge not painted";
      if (b->Left() + b->Width() == rightmost) {
        EXPECT_EQ(s.At(r.right + 1, my), k.pad) << name << " no pad beyond " << Hex(s.At(r.right + 1, my));
      }
      if (b->Top() + b->Height() == lowest) {
        EXPECT_EQ(s.At(mx, r.bottom + 1), k.pad) << name << " no pad below " << Hex(s.At(mx, r.bottom + 1));
      }
      ++seen;
    }
    EXPECT_EQ(seen, 25);
    TsPanel* display = calc->FDisplayPanel;
    const RECT d = OnScreen(display);
    EXPECT_TRUE(Inside(d, pad));
    const int dy = (d.top + d.bottom) / 2, dx = (d.left + d.right) / 2;
    if (k.skinnedDisplay) {
      EXPECT_EQ(s.At(d.right - 1, dy), kEditRing) << Hex(s.At(d.right - 1, dy));
      EXPECT_EQ(s.At(dx, d.bottom - 1), kEditRing) << Hex(s.At(dx, d.bottom - 1));
      EXPECT_EQ(s.At(d.left, dy), kEditRing) << Hex(s.At(d.left, dy));
    }
    // The number's face is what shows just inside the display's left end;
    // the skin's frame (3 pixels) is left out of the count.
    const RECT inner = ClientOnScreen(display);
    const unsigned back = s.At(inner.left + 4, dy);
    const RECT text{inner.left + 3, inner.top + 3, inner.right - 3, inner.bottom - 3};
    EXPECT_EQ(InkRows(s, text, back), FontInkRows(display->Font()->Handle(), calc->DisplayText()))
        << "the number cut, face " << Hex(back);
    ExpectWindowsInsideParents(calc);

    const RECT memory = ClientOnScreen(calc->FCalcPanel);
    const RECT field{memory.left + 2, memory.top + 2, memory.right - 2, memory.bottom - 2};
    const unsigned fieldFace = s.At(field.left, (field.top + field.bottom) / 2);
    EXPECT_EQ(InkRows(s, field, fieldFace), 0) << "the indicator shows something with no memory";
    TsSpeedButton* store = calc->Buttons[14];
    ASSERT_EQ(std::string(store->Caption()), "MS");
    ASSERT_TRUE(wintest::ClickAt(store, store->Width() / 2, store->Height() / 2));
    ASSERT_TRUE(wintest::PumpUntil([&] { return std::string(calc->FCalcPanel->Caption()) == "M"; }));
    Settle(200);
    const Shot stored(popup);
    EXPECT_GT(InkRows(stored, field, fieldFace), 4) << "no \"M\" on " << Hex(fieldFace);
    edit->PopupWindowClose();
    Settle(100);
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
}

}  // namespace calc_drop_down_test
