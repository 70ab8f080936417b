// What a user sees of the skinhost scenes the window hooks skin, read back
// from the screen against the test skins' values (make_test_skins.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "classlib/win/Buttons.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/Steps.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace scene_look_test {

// (r, g, b) as 0xRRGGBB.
constexpr unsigned kEditFace = 0xFFFFFF;  // EDIT COLOR 0x00FFFFFF
constexpr unsigned kDialog = 0x308050;    // DIALOG COLOR 0x00508030 (EXDIALOGS)
constexpr unsigned kForm = 0x204060;      // FORM COLOR 0x00604020 (FORMS)
constexpr unsigned kFormHot = 0x6080A0;   // FORM HOTCOLOR 0x00A08060 (active)

constexpr unsigned Px(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

using wintest::Hex;

// Pumps for a while so that every pending paint is done.
using wintest::Settle;

// A pixel of the screen as the user sees it: whatever window is on top
// there.
unsigned ScreenPixel(int x, int y) {
  wintest::DibPixels px(1, 1);
  HDC dc = GetDC(nullptr);
  BitBlt(px.DC(), 0, 0, 1, 1, dc, x, y, SRCCOPY);
  ReleaseDC(nullptr, dc);
  return px.At(0, 0);
}

RECT ScreenRect(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

// The scene "exborders" shows a skinned system dialog that never becomes
// active: its edit and button show on the screen all the same, not the
// border window's picture of the dialog's empty client.
TEST(SceneLook, InactiveDialogPaintsItsChildren) {
  for (const char* skin : {"variants/EXDIALOGS", "variants/DIALOGS"}) {
    SCOPED_TRACE(skin);
    TsSkinManager* manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    Skinhost::TScene scene =
        Skinhost::MakeScene(*Skinhost::FindScene("exborders"), true, TRect(40, 40, 440, 300));
    ASSERT_NE(scene.Dialog, nullptr);
    Settle(500);
    ASSERT_NE(GetActiveWindow(), scene.Dialog);
    const RECT edit = ScreenRect(GetDlgItem(scene.Dialog, 1000));
    const unsigned face = ScreenPixel(edit.right - 6, (edit.top + edit.bottom) / 2);
    EXPECT_EQ(face, kEditFace) << Hex(face);
    const RECT ok = ScreenRect(GetDlgItem(scene.Dialog, IDOK));
    const unsigned button = ScreenPixel(ok.left + 4, ok.top + 4);
    EXPECT_NE(button, kDialog) << Hex(button);

    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
}

// The window a skinned window's frame is shown in (extended borders).
HWND BorderWindowOf(HWND owner) {
  struct Find {
    HWND Owner, Found;
  } f{owner, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM lp) -> BOOL {
        auto* f = reinterpret_cast<Find*>(lp);
        char name[32] = {};
        GetClassNameA(w, name, sizeof name);
        if (GetWindow(w, GW_OWNER) != f->Owner || std::string(name) != "TacBorderWindow") return TRUE;
        f->Found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&f));
  return f.Found;
}

// The scene "exborders": the dialog dragged by its title over the form,
// then the form clicked. The form comes to the front with its own frame:
// where the two frames overlap the screen shows the form as it was before
// the dialog came, and nothing of the dialog's frame (its border, title
// and shadow colours of the test skins) over the form's client.
void ClickFormOverDialog(const char* skin) {
  constexpr unsigned kDialogFrame[] = {
      0xAA285A, 0x28AA5A,            // DLGBORDER.BMP, inactive and active
      0x906030, 0xD0A050,            // FORMTITLE COLOR, HOTCOLOR
      0x204080, 0x4080C0,            // DIALOGTITLE COLOR, HOTCOLOR
      0xC82828, 0x28C828, 0x2828C8,  // the shadow template's state colours
  };
  TsSkinManager* manager = Skinhost::MakeManager(skin);
  ASSERT_NE(manager, nullptr);
  Skinhost::TScene scene =
      Skinhost::MakeScene(*Skinhost::FindScene("exborders"), true, TRect(200, 40, 700, 440));
  ASSERT_NE(scene.Dialog, nullptr);
  HWND form = scene.Form->Handle();
  Settle(500);
  HWND frame = BorderWindowOf(scene.Dialog);
  ASSERT_NE(frame, nullptr);
  HWND formFrame = BorderWindowOf(form);
  ASSERT_NE(formFrame, nullptr);

  // The form as the user sees it once clicked, the dialog away from it.
  const RECT fr = ScreenRect(form);
  const POINT click{fr.right - 60, fr.bottom - 60};
  ASSERT_TRUE(wintest::Click(click));
  Settle(500);
  ASSERT_EQ(GetActiveWindow(), form);
  const RECT ff = ScreenRect(formFrame);
  const wintest::ScreenPixels before(ff);

  // The dialog dragged by its title until it straddles the form's left
  // border, its title over the form's client.
  const RECT dr = ScreenRect(scene.Dialog);
  const POINT grab{dr.left + 60, dr.top + 4};
  const POINT drop{grab.x - 100, fr.top + 120};
  namespace st = wintest::steps;
  auto button = [](DWORD flags, POINT at) {
    INPUT in = wintest::input_detail::Mouse(flags, at);
    SendInput(1, &in, sizeof(INPUT));
  };
  std::vector<std::function<void()>> drag{[&] { st::SendMove(grab); },
                                          [&] { button(MOUSEEVENTF_LEFTDOWN, grab); }};
  for (int i = 1; i <= 4; ++i)
    drag.push_back([&, i] {
      st::SendMove({grab.x + (drop.x - grab.x) * i / 4, grab.y + (drop.y - grab.y) * i / 4});
    });
  drag.push_back([&] { button(MOUSEEVENTF_LEFTUP, drop); });
  ASSERT_TRUE(st::RunSteps(drag));
  Settle(500);
  const RECT moved = ScreenRect(scene.Dialog);
  ASSERT_LT(moved.left, fr.left);
  ASSERT_GT(moved.right, fr.left);

  ASSERT_TRUE(wintest::Click(click));
  Settle(800);
  ASSERT_EQ(GetActiveWindow(), form);
  // Where the two frames overlap, the form and its frame as before.
  const RECT framed = ScreenRect(frame);
  RECT over{}, client{};
  ASSERT_TRUE(IntersectRect(&over, &framed, &ff));
  GetClientRect(form, &client);
  MapWindowPoints(form, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const wintest::ScreenPixels after(ff);
  int changed = 0, dialogs = 0;
  for (int y = over.top; y < over.bottom; ++y)
    for (int x = over.left; x < over.right; ++x) {
      const unsigned px = after.At(x, y);
      if (px != before.At(x, y) && !changed++)
        ADD_FAILURE() << "at " << x << "," << y << ": " << Hex(px) << " was " << Hex(before.At(x, y));
      if (!PtInRect(&client, {x, y})) continue;
      for (unsigned c : kDialogFrame)
        if (px == c && !dialogs++) ADD_FAILURE() << "dialog frame at " << x << "," << y << ": " << Hex(px);
    }
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(dialogs, 0);

  Skinhost::FreeScene(scene);
  System::Free(manager);
  Skinhost::Pump();
}

// The frame drawn in the border window (BORDERMODE 0) and by the shadow
// template (BORDERMODE 1).
TEST(SceneLook, ClickedFormCoversTheDialogsFrame) {
  for (const char* skin : {"variants/EXDIALOGS", "variants/EXDIALOGS1"}) {
    SCOPED_TRACE(skin);
    ClickFormOverDialog(skin);
  }
}

// The scene "exborders" under a skin that gives no extended-border image
// (variants/DIALOGS): the dialog put over the form's client, then clicked
// to the front by its title. Round its frame the screen shows the form as
// it was before the dialog came: nothing black of a shadow that the system
// shows unblended.
TEST(SceneLook, DialogOverTheFormDrawsNothingRoundItsFrame) {
  constexpr int kDefaultShadow = 9;  // the margins of the default shadows
  {
    TsSkinManager* manager = Skinhost::MakeManager("variants/DIALOGS");
    ASSERT_NE(manager, nullptr);
    ASSERT_LT(manager->FixedIndexes.ExtBorderImage, 0);
    Skinhost::TScene scene =
        Skinhost::MakeScene(*Skinhost::FindScene("exborders"), true, TRect(40, 40, 640, 500));
    ASSERT_NE(scene.Dialog, nullptr);
    const HWND form = scene.Form->Handle();
    SetForegroundWindow(form);
    Settle(500);
    RECT client{};
    GetClientRect(form, &client);
    MapWindowPoints(form, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const wintest::ScreenPixels before(client);

    SetWindowPos(scene.Dialog, HWND_TOP, client.left + 80, client.top + 100, 0, 0, SWP_NOSIZE);
    Settle(500);
    const HWND frame = BorderWindowOf(scene.Dialog);
    ASSERT_NE(frame, nullptr);
    for (const char* when : {"put over the form", "clicked to the front"}) {
      SCOPED_TRACE(when);
      if (std::string(when) != "put over the form") {
        // A point of its title: where the dialog's hit test answers caption.
        const RECT d = ScreenRect(scene.Dialog);
        const int x = (d.left + d.right) / 2;
        int first = -1, last = -1;
        for (int y = d.top - 20; y < d.top + 40; ++y)
          if (SendMessageA(scene.Dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCAPTION)
            last = y, first = first < 0 ? y : first;
        ASSERT_GE(first, 0) << "no title to click";
        const POINT title{x, (first + last) / 2};
        ASSERT_TRUE(wintest::Click(title));
        Settle(800);
        ASSERT_EQ(GetActiveWindow(), scene.Dialog);
      }
      const RECT b = ScreenRect(frame);
      const RECT inner{b.left + kDefaultShadow, b.top + kDefaultShadow, b.right - kDefaultShadow,
                       b.bottom - kDefaultShadow};
      const wintest::ScreenPixels now(client);
      int changed = 0, black = 0;
      for (int y = std::max(b.top, client.top); y < std::min(b.bottom, client.bottom); ++y)
        for (int x = std::max(b.left, client.left); x < std::min(b.right, client.right); ++x) {
          if (PtInRect(&inner, {x, y})) continue;
          const unsigned px = now.At(x, y);
          black += px == 0 && before.At(x, y) != 0;
          if (px != before.At(x, y) && !changed++)
            ADD_FAILURE() << "at " << x - b.left << "," << y - b.top << " of the band: " << Hex(px)
                          << " over " << Hex(before.At(x, y));
        }
      EXPECT_EQ(changed, 0);
      EXPECT_EQ(black, 0);
    }
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
}

// A skin without a DIALOG section frames the dialog as its forms (FORM),
// as it does the controls inside: not a system frame round skinned
// controls.
TEST(SceneLook, DialogWithoutItsSectionTakesTheFormsLook) {
  TsSkinManager* manager = Skinhost::MakeManager("variants/FORMS");
  ASSERT_NE(manager, nullptr);
  ASSERT_LT(manager->GetSkinIndex("DIALOG"), 0);
  Skinhost::TScene scene =
      Skinhost::MakeScene(*Skinhost::FindScene("exborders"), true, TRect(40, 40, 440, 300));
  ASSERT_NE(scene.Dialog, nullptr);
  Settle(500);
  RECT cr{};
  GetClientRect(scene.Dialog, &cr);
  POINT p{cr.right - 3, cr.bottom - 3};
  ClientToScreen(scene.Dialog, &p);
  const unsigned client = ScreenPixel(p.x, p.y);
  EXPECT_TRUE(client == kForm || client == kFormHot) << Hex(client);
  Skinhost::FreeScene(scene);
  System::Free(manager);
  Skinhost::Pump();
}

// A speed button whose section the skin lacks (a flat one's
// SPEEDBUTTON_SMALL is in no test skin; BAREFORMS has no SPEEDBUTTON either)
// takes the nearest kin the skin has (BARSFORMS' SPEEDBUTTON): neither the
// system's face nor the bare form. Without any kin (BAREFORMS has no
// button section at all) it paints itself as without a skin: a raised one
// on the system's button face, a flat one its caption on the form's
// background.
TEST(SceneLook, SpeedButtonWithoutItsSectionPaintsItsOwnFace) {
  const COLORREF sys = GetSysColor(COLOR_BTNFACE);
  const unsigned face = Px(GetRValue(sys), GetGValue(sys), GetBValue(sys));
  for (const char* skin : {"variants/BARSFORMS", "variants/BAREFORMS"}) {
    SCOPED_TRACE(skin);
    TsSkinManager* manager = Skinhost::MakeManager(skin);
    ASSERT_NE(manager, nullptr);
    Skinhost::TScene scene = Skinhost::MakeScene(*Skinhost::FindScene("bars"), true, TRect(40, 40, 560, 400));
    // The dialog out of the way, so that the form shows whole.
    SetWindowPos(scene.Dialog, nullptr, 600, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle(300);
    int checked = 0;
    for (Integer i = 0; i < scene.Form->ControlCount(); ++i) {
      auto* b = dynamic_cast<TSpeedButton*>(scene.Form->Controls(i));
      if (!b || manager->GetSkinIndex(b->Flat() ? "SPEEDBUTTON_SMALL" : "SPEEDBUTTON") >= 0) continue;
      POINT p{b->Left() + 3, b->Top() + 3};
      ClientToScreen(scene.Form->Handle(), &p);
      const unsigned px = ScreenPixel(p.x, p.y);
      const bool kin = manager->GetSkinIndex("SPEEDBUTTON") >= 0 || manager->GetSkinIndex("BUTTON") >= 0;
      if (kin)
        EXPECT_TRUE(px != face && px != kForm && px != kFormHot) << b->Caption().c_str() << " " << Hex(px);
      else if (b->Flat())
        EXPECT_TRUE(px == kForm || px == kFormHot) << b->Caption().c_str() << " " << Hex(px);
      else
        EXPECT_EQ(px, face) << b->Caption().c_str() << " " << Hex(px);
      ++checked;
    }
    EXPECT_GT(checked, 0);
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
}

// A skin without radio images (FORMS has only BOXCHECKED and BOXUNCHECKED)
// shows the system's radio glyph: its centre is the system's window colour,
// or its text colour when checked, not the panel behind.
TEST(SceneLook, RadioButtonWithoutSkinGlyphShowsTheSystemOne) {
  TsSkinManager* manager = Skinhost::MakeManager("variants/FORMS");
  ASSERT_NE(manager, nullptr);
  Skinhost::TScene scene =
      Skinhost::MakeScene(*Skinhost::FindScene("adapter"), true, TRect(40, 40, 560, 400));
  Settle(400);
  TRadioButton* radio = nullptr;
  for (Integer i = 0; i < scene.Form->ControlCount() && !radio; ++i)
    radio = dynamic_cast<TRadioButton*>(scene.Form->Controls(i));
  ASSERT_NE(radio, nullptr);
  RECT r{};
  GetWindowRect(radio->Handle(), &r);
  const unsigned px = ScreenPixel(r.left + 8, (r.top + r.bottom) / 2);
  auto rgb = [](int index) {
    const COLORREF c = GetSysColor(index);
    return Px(GetRValue(c), GetGValue(c), GetBValue(c));
  };
  EXPECT_TRUE(px == rgb(COLOR_WINDOW) || px == rgb(COLOR_WINDOWTEXT)) << Hex(px);
  Skinhost::FreeScene(scene);
  System::Free(manager);
  Skinhost::Pump();
}

}  // namespace scene_look_test
