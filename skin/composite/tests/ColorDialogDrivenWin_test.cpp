// The skinned colour dialog on real windows: a hundred dialogs run and
// closed by a second thread leave the GDI objects and windows as they were;
// the screen picker closed by Esc keeps the colour (a click takes the
// picked one); the form's palette, selection ring, colour field and value
// strip read back from the screen against the palette's texts and the
// colour maths; the strip's indicator moved on a skinned form.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "classlib/win/Forms.h"
#include "skin/composite/acPathDialogWin.h"
#include "skin/composite/sColorDialog.h"
#include "skin/composite/sColorDialogWin.h"
#include "skin/composite/sDialogsWin.h"
#include "skin/composite/tests/ModalDriver.h"
#include "skin/forms/sSkinProviderWin.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/skintest/VariantFormTest.h"
#include "testing/wintest/CycleCheck.h"

namespace colordialog_driven_test {

using skintest::Px;

using modaldriver::Driver;
constexpr auto FormUp = modaldriver::ColorFormUp;

// A TColor as DibPixels and ClientPixel read it.
unsigned PxOf(TColor c) {
  const auto v = unsigned(Graphics::ColorToRGB(c));
  return skintest::Px(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Six hex digits, red first.
unsigned PxOfHex(const char* hex) {
  return unsigned(std::strtoul(hex, nullptr, 16)) & 0xFFFFFF;
}

using DialogDrivenTest = skintest::ActestFormTest;

struct TPickTarget {
  DWORD thread = 0;
  RECT monitor{};
  HWND skip = nullptr;
  HWND found = nullptr;
};

BOOL CALLBACK FindPickForm(HWND w, LPARAM lp) {
  auto* t = reinterpret_cast<TPickTarget*>(lp);
  RECT r{};
  if (w != t->skip && IsWindowVisible(w) && GetWindowRect(w, &r) && EqualRect(&r, &t->monitor)) {
    t->found = w;
    return FALSE;
  }
  return TRUE;
}

}  // namespace colordialog_driven_test

using colordialog_driven_test::DialogDrivenTest;

TEST_F(DialogDrivenTest, HundredDialogsLeaveNoGdiObjectsOrWindows) {
  using colordialog_driven_test::Driver;
  auto* d = System::Create<TsColorDialog>(form);
  int n = 0;
  auto cycle = [&] {
    const bool ok = n % 2 == 0, full = n % 3 == 0;
    ++n;
    d->SetOptions(full ? TColorDialogOptions{cdFullOpen} : TColorDialogOptions{});
    d->SetColor(clGreen);
    Driver driver(colordialog_driven_test::FormUp, [&] {
      TsColorDialogForm* f = Scolordialog::sColorDialogForm;
      SendMessageA(f->sEditHex->Handle(), WM_SETTEXT, 0, LPARAM("FF0000"));
      SendMessageA((ok ? f->sBitBtn1 : f->sBitBtn2)->Handle(), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(d->Execute(), ok);
    EXPECT_EQ(d->Color(), ok ? TColor(0x0000FF) : clGreen);
    EXPECT_EQ(Scolordialog::sColorDialogForm, nullptr);
  };
  wintest::ExpectStableOverCycles(cycle, 100);
  System::Free(d);
}

// The picker covers the monitor with the screen's copy (a flat colour
// here); the mouse over it shows the colour under it, Esc leaves the chosen
// colour as it was, a click takes the one under the mouse.
TEST_F(DialogDrivenTest, ScreenPickerEscKeepsTheColourAClickTakesThePicked) {
  constexpr unsigned kScreen = skintest::Px(0x20, 0x80, 0xC0);
  Scolordialog::TacScreenCapture saved = Scolordialog::ScreenCapture;
  Scolordialog::ScreenCapture = [](const TRect& m) {
    auto* b = new TBitmap();
    b->SetPixelFormat(pf32bit);
    b->SetSize(m.Right - m.Left, m.Bottom - m.Top);
    b->Canvas()->Brush()->SetColor(TColor(0xC08020));
    b->Canvas()->FillRect(Rect(0, 0, b->Width(), b->Height()));
    return b;
  };
  auto* f = Forms::Create<TsColorDialogForm>(nullptr);
  f->SetBounds(50, 50, Scolordialog::FullWidth, 416);
  f->Show();
  skintest::Pump();
  colordialog_driven_test::TPickTarget target;
  target.thread = GetCurrentThreadId();
  target.skip = f->Handle();
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoA(MonitorFromWindow(f->Handle(), MONITOR_DEFAULTTONEAREST), &mi);
  target.monitor = mi.rcMonitor;

  const struct {
    const char* what;
    bool escape;
    unsigned want;
  } cases[] = {{"Esc", true, skintest::Px(0, 0xFF, 0)}, {"click", false, kScreen}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    f->sEditHex->SetText("00FF00");
    skintest::Pump();
    ASSERT_EQ(colordialog_driven_test::PxOf(f->SelectedPanel->Brush()->Color()), skintest::Px(0, 0xFF, 0));
    target.found = nullptr;
    colordialog_driven_test::Driver driver(
        [&] {
          EnumThreadWindows(target.thread, colordialog_driven_test::FindPickForm, LPARAM(&target));
          return target.found != nullptr;
        },
        [&] {
          if (!target.found) return;
          SendMessageA(target.found, WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
          if (c.escape) {
            PostMessageA(target.found, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
            PostMessageA(target.found, WM_KEYUP, VK_ESCAPE, 0xC0010001);
          } else {
            PostMessageA(target.found, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
            PostMessageA(target.found, WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
          }
        });
    f->sSpeedButton1Click(f);  // modal until the driver closes it
    EXPECT_NE(target.found, nullptr);
    // The mouse showed the screen's colour meanwhile.
    EXPECT_EQ(colordialog_driven_test::PxOf(Scolordialog::PickColor), kScreen);
    EXPECT_EQ(colordialog_driven_test::PxOf(f->SelectedPanel->Brush()->Color()), c.want);
    EXPECT_EQ(colordialog_driven_test::PxOfHex(f->sEditHex->GetText().c_str()), c.want);
    skintest::Pump();
  }
  System::Free(f);
  Scolordialog::ScreenCapture = saved;
  skintest::Pump();
}

// The full form as the dialog shows it: each of the 48 palette cells in the
// colour its text names, the selected cell ringed white then black, the
// colour field's pixels those of the hue / saturation maths, the strip's
// rows those of white through the chosen hue to black.
TEST_F(DialogDrivenTest, PaletteRingFieldAndStripReadBack) {
  using namespace Scolordialog;
  auto* f = Forms::Create<TsColorDialogForm>(nullptr);
  f->InitLngCaptions();
  f->SetBounds(40, 40, FullWidth, 416);
  f->sSkinProvider1->PrepareForm();
  f->Show();
  skintest::Pump();

  TsColorsPanel* pal = f->MainPal;
  const Integer w = pal->ItemWidth(), h = pal->ItemHeight(), m = pal->ItemMargin(), cols = pal->ColCount();
  ASSERT_EQ(cols, 8);
  auto cellLeft = [&](Integer i) { return m + (i % cols) * (w + m); };
  auto cellTop = [&](Integer i) { return m + (i / cols) * (h + m); };
  skintest::Redraw(pal->Handle());
  for (Integer i = 0; i < 48; ++i)
    EXPECT_EQ(skintest::ClientPixel(pal->Handle(), cellLeft(i) + w / 2, cellTop(i) + h / 2),
              colordialog_driven_test::PxOfHex(MainPalette[size_t(i)]))
        << "cell " << i << " " << MainPalette[size_t(i)];

  // The ring goes with the selection: around cell 8, then around 44.
  for (Integer sel : {8, 44}) {
    SCOPED_TRACE(sel);
    pal->SetItemIndex(sel);
    skintest::Redraw(pal->Handle());
    const int y = cellTop(sel) + h / 2;
    EXPECT_EQ(skintest::ClientPixel(pal->Handle(), cellLeft(sel) - 1, y), skintest::Px(255, 255, 255));
    EXPECT_EQ(skintest::ClientPixel(pal->Handle(), cellLeft(sel) - 2, y), skintest::Px(0, 0, 0));
    EXPECT_EQ(skintest::ClientPixel(pal->Handle(), cellLeft(sel) + w / 2, cellTop(sel) - 1),
              skintest::Px(255, 255, 255));
  }
  // Cell 8 no longer ringed: what lies left of it is not the ring.
  const unsigned left8 = skintest::ClientPixel(pal->Handle(), cellLeft(8) - 1, cellTop(8) + h / 2);
  EXPECT_NE(left8, skintest::Px(255, 255, 255));

  // A sea green of a third saturation: the field's cursor leaves cell 44's
  // colour for the new one, well inside the field.
  const THsvRec before = HsvOf(f->SelectedPanel->Brush()->Color());
  f->sEditHex->SetText("80C0A0");
  skintest::Pump();
  const TColor chosen = f->SelectedPanel->Brush()->Color();
  ASSERT_EQ(colordialog_driven_test::PxOf(chosen), skintest::Px(0x80, 0xC0, 0xA0));
  skintest::Redraw(f->ColorPanel->Handle());
  skintest::Redraw(f->GradPanel->Handle());
  const THsvRec hsv = HsvOf(chosen);
  const TPoint marker = FieldPoint(hsv.h, hsv.s, FieldSize, FieldSize);
  const TPoint old = FieldPoint(before.h, before.s, FieldSize, FieldSize);
  ASSERT_GT(std::abs(marker.X - old.X) + std::abs(marker.Y - old.Y), 20);
  // The cursor: a black circle of radius 5 round the colour's point; none
  // left where the previous colour's was.
  EXPECT_EQ(skintest::ClientPixel(f->ColorPanel->Handle(), marker.X - 5, marker.Y), skintest::Px(0, 0, 0));
  EXPECT_EQ(skintest::ClientPixel(f->ColorPanel->Handle(), old.X - 5, old.Y),
            colordialog_driven_test::PxOf(FieldColor(old.X - 5, old.Y, FieldSize, FieldSize)));
  int checked = 0;
  for (Integer y = 2; y < FieldSize; y += 23)
    for (Integer x = 3; x < FieldSize; x += 19) {
      if (std::abs(x - marker.X) <= 7 && std::abs(y - marker.Y) <= 7) continue;  // the marker's circle
      ++checked;
      EXPECT_EQ(skintest::ClientPixel(f->ColorPanel->Handle(), x, y),
                colordialog_driven_test::PxOf(FieldColor(x, y, FieldSize, FieldSize)))
          << x << "," << y;
    }
  EXPECT_GT(checked, 100);
  // The strip: white at the top through the colour's hue and saturation at
  // full brightness to black at the bottom.
  const TColor internal = HsvToColor(hsv.h, hsv.s, 1);
  for (Integer row : {0, 1, 40, 129, 130, 200, StripHeight - 1})
    EXPECT_EQ(skintest::ClientPixel(f->GradPanel->Handle(), 10, row),
              colordialog_driven_test::PxOf(StripColor(row, StripHeight, internal)))
        << "row " << row;
  EXPECT_EQ(skintest::ClientPixel(f->GradPanel->Handle(), 10, StripHeight - 1), skintest::Px(0, 0, 0));
  System::Free(f);
  skintest::Pump();
}

// A dialog opened from the active form comes up over it: the screen at the
// dialog's centre belongs to the dialog, whichever form calls it (here one
// that covers the screen).
TEST_F(DialogDrivenTest, DialogsComeUpOverTheFormThatOpenedThem) {
  const struct {
    const char* name;
    std::function<TForm*()> form;
    std::function<bool()> execute;
    std::function<void(TForm*)> cancel;
  } cases[] = {
      {"colour", [] { return static_cast<TForm*>(Scolordialog::sColorDialogForm); },
       [this] { return System::Create<TsColorDialog>(form)->Execute(); },
       [](TForm* f) {
         SendMessageA(static_cast<TsColorDialogForm*>(f)->sBitBtn2->Handle(), BM_CLICK, 0, 0);
       }},
      {"path", [] { return static_cast<TForm*>(Acpathdialog::PathDialogForm); },
       [this] { return System::Create<TsPathDialog>(form)->Execute(); },
       [](TForm* f) { SendMessageA(static_cast<TPathDialogForm*>(f)->sBitBtn2->Handle(), BM_CLICK, 0, 0); }},
  };
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  form->SetBounds(0, 0, sw, sh);
  form->Show();
  SetForegroundWindow(form->Handle());
  skintest::Pump();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND dialog = nullptr, atCentre = nullptr;
    colordialog_driven_test::Driver driver(
        [&] {
          TForm* f = c.form();
          return f && f->HandleAllocated() && IsWindowVisible(f->Handle());
        },
        [&] {
          TForm* f = c.form();
          dialog = f->Handle();
          RECT r{};
          GetWindowRect(dialog, &r);
          atCentre =
              GetAncestor(WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}), GA_ROOT);
          c.cancel(f);
        });
    EXPECT_FALSE(c.execute());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(atCentre, dialog) << "the dialog is behind "
                                << (atCentre == form->Handle() ? "its form" : "a window");
  }
}

// On variants/DIALOGS, whose DIALOG section skins the form: the active
// form's client in DIALOG's HOTCOLOR 0x0070A050, the indicator in the
// global FONTCOLOR 0x00000010.
class SkinnedColorForm : public skintest::VariantFormTest {
 protected:
  SkinnedColorForm() : VariantFormTest("variants/DIALOGS", 0, 0, 100, 100) {}
};

// The indicator beside the value strip follows the colour's brightness.
// Moved twice, it shows on its new row in the skin's font colour, and the
// rows it left show the skinned form's background again (only the part the
// indicator covered is repainted, no full redraw between the moves).
TEST_F(SkinnedColorForm, TheStripIndicatorMovesWithoutTraces) {
  using namespace Scolordialog;
  const unsigned ink = skintest::Px(0x10, 0, 0);
  const unsigned back = skintest::Px(0x50, 0xA0, 0x70);
  auto* f = Forms::Create<TsColorDialogForm>(nullptr);
  f->InitLngCaptions();
  f->SetBounds(40, 40, FullWidth, 416);
  f->sSkinProvider1->PrepareForm();
  f->Show();
  skintest::Pump();
  const HWND h = f->Handle();
  const Integer x = f->GradPanel->Left() + f->GradPanel->Width();
  const Integer top = f->GradPanel->Top();
  std::vector<Integer> rows;
  for (const char* hex : {"C08040", "604020", "E0D0B0"}) {
    SCOPED_TRACE(hex);
    f->sEditHex->SetText(hex);
    skintest::Pump();
    const TColor c = f->SelectedPanel->Brush()->Color();
    const THsvRec hsv = HsvOf(c);
    const Integer row = GetColorCoord(c, StripHeight, HsvToColor(hsv.h, hsv.s, 1));
    for (Integer was : rows) ASSERT_GT(std::abs(was - row), 10) << "the colours are to move the indicator";
    // The triangle's tip row from x + 1, its widest; its last column x + 5
    // from four rows above to four below; nothing right of it.
    EXPECT_EQ(skintest::ClientPixel(h, x + 1, top + row), ink);
    EXPECT_EQ(skintest::ClientPixel(h, x + 5, top + row - 4), ink);
    EXPECT_EQ(skintest::ClientPixel(h, x + 5, top + row + 4), ink);
    EXPECT_EQ(skintest::ClientPixel(h, x + 7, top + row), back);
    for (Integer was : rows) {
      EXPECT_EQ(skintest::ClientPixel(h, x + 1, top + was), back) << "left at row " << was;
      EXPECT_EQ(skintest::ClientPixel(h, x + 5, top + was + 4), back) << "left at row " << was;
    }
    rows.push_back(row);
  }
  System::Free(f);
  skintest::Pump();
}
