// The colour dialog's form on real windows: its layout from the resource,
// the colour kept in step from the hex edit, the edits held in range, and
// the mouse confinement to the colour field gone after a lost capture.
#include "skin/composite/sColorDialogWin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "classlib/win/Forms.h"
#include "skin/core/sVclUtilsWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace colordialog_win_test {

using namespace Scolordialog;

class ColorFormTest : public skintest::ActestFormTest {
 protected:
  void TearDown() override {
    if (f) System::Free(f);
    ClipCursor(nullptr);
    skintest::ActestFormTest::TearDown();
  }
  TsColorDialogForm* f = nullptr;
};

TEST_F(ColorFormTest, FormComesFromItsResource) {
  f = Forms::Create<TsColorDialogForm>(nullptr);
  EXPECT_EQ(f->ClientWidth(), 532);
  // The height is the constraints' 416 whatever the frame's metrics leave
  // of the resource's 385 client rows.
  EXPECT_EQ(f->Height(), 416);
  EXPECT_LE(std::abs(f->ClientHeight() - 385), 8);
  ASSERT_EQ(f->MainPal->Colors()->Count(), 48);
  for (Integer i = 0; i < 48; ++i) EXPECT_EQ(f->MainPal->Colors()->Strings(i), MainPalette[size_t(i)]) << i;
  ASSERT_EQ(f->AddPal->Colors()->Count(), 16);
  for (Integer i = 0; i < 16; ++i) EXPECT_EQ(f->AddPal->Colors()->Strings(i), "FFFFFF") << i;
  EXPECT_EQ(f->ColorPanel->Width(), FieldSize);
  EXPECT_EQ(f->GradPanel->Height(), StripHeight);
  EXPECT_FALSE(f->sBitBtn4->Enabled());
  ASSERT_NE(f->ExtBmp(), nullptr);
  // The field's corner pixel is full red.
  EXPECT_EQ(f->ExtBmp()->Canvas()->Pixels(0, 0) & 0xFFFFFF, 0x0000FF);
}

TEST_F(ColorFormTest, HexRedReachesEveryEdit) {
  f = Forms::Create<TsColorDialogForm>(nullptr);
  f->Show();
  skintest::Pump();
  f->MainPal->SetItemIndex(0);
  f->sEditHex->SetText("FF0000");
  skintest::Pump();
  EXPECT_EQ(f->sREdit->GetAsInteger(), 255);
  EXPECT_EQ(f->sGEdit->GetAsInteger(), 0);
  EXPECT_EQ(f->sBEdit->GetAsInteger(), 0);
  EXPECT_EQ(f->sEditDecimal->GetAsInteger(), 255);
  EXPECT_EQ(f->sHEdit->GetAsInteger(), 0);
  EXPECT_EQ(f->sSEdit->GetAsInteger(), 100);
  EXPECT_EQ(f->sVEdit->GetAsInteger(), 100);
  EXPECT_EQ(f->SelectedPanel->Brush()->Color(), 0x0000FF);
  EXPECT_EQ(f->MainPal->ItemIndex(), -1);  // changed through an edit: no palette selection
  // Out of range: held at the end, not wrapped.
  f->sREdit->SetValue(256);
  skintest::Pump();
  EXPECT_EQ(RedOf(f->SelectedPanel->Brush()->Color()), 255);
}

TEST_F(ColorFormTest, CustomSlotsFillInTurnAndStopAtTheLast) {
  f = Forms::Create<TsColorDialogForm>(nullptr);
  f->Show();
  for (int i = 0; i < 17; ++i) {
    f->sEditHex->SetText(i == 16 ? "123456" : "00FF00");
    f->sBitBtn3Click(f);
  }
  EXPECT_EQ(f->AddPal->Colors()->Strings(14), "00FF00");
  EXPECT_EQ(f->AddPal->Colors()->Strings(15), "123456");  // the 17th overwrote the 16th
  // A slot still "FFFFFF" changes nothing.
  f->sEditHex->SetText("0000FF");
  const TColor before = f->SelectedPanel->Brush()->Color();
  TsColorDialogForm* g = Forms::Create<TsColorDialogForm>(nullptr);
  g->AddPal->SetItemIndex(3);
  g->SelectedPanel->Brush()->SetColor(before);
  g->MainPalChange(g->AddPal);
  EXPECT_EQ(g->SelectedPanel->Brush()->Color(), before);
  System::Free(g);
}

TEST_F(ColorFormTest, ConfinementGoesWithALostCapture) {
  f = Forms::Create<TsColorDialogForm>(nullptr);
  f->SetBounds(50, 50, 541, 416);
  f->Show();
  skintest::Pump();
  const POINT at = wintest::ScreenOf(f->ColorPanel, 100, 100);
  ASSERT_TRUE(wintest::MoveMouse(at));
  wintest::input_detail::Send({wintest::input_detail::Mouse(MOUSEEVENTF_LEFTDOWN, at)});
  ASSERT_TRUE(wintest::PumpUntil([] { return ExPressed; }));
  RECT clip{};
  GetClipCursor(&clip);
  const TPoint tl = f->ColorPanel->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(clip.left, tl.X);
  EXPECT_EQ(clip.right, tl.X + FieldSize);
  // The capture goes elsewhere before the button is up.
  ReleaseCapture();
  skintest::Pump();
  GetClipCursor(&clip);
  EXPECT_EQ(clip.right - clip.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_FALSE(ExPressed);
  // Before any mouse-up the next colour change reaches the hue edit and the
  // field's cursor again.
  f->sEditHex->SetText("00FF00");
  skintest::Pump();
  EXPECT_EQ(f->sHEdit->GetAsInteger(), 120);
  EXPECT_EQ(ColorCoord.X, FieldSize / 3);
  wintest::input_detail::Send({wintest::input_detail::Mouse(MOUSEEVENTF_LEFTUP, at)});
  skintest::Pump();
}

// A drag step on the colour field writes the new colour into the eight
// edits. An edit whose text changes is painted once for the step, its
// client only (its frame comes from the same picture and does not change);
// an edit that already shows its value is not painted at all. Each edit
// then shows what a picture built afresh shows.
TEST_F(ColorFormTest, ADragStepPaintsEachChangedEditOnce) {
  f = Forms::Create<TsColorDialogForm>(nullptr);
  f->SetBounds(50, 50, 541, 416);
  f->Show();
  skintest::Pump();
  const HWND field = f->ColorPanel->Handle();
  SendMessageA(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  skintest::Pump();
  ASSERT_TRUE(ExPressed);
  TsCurrencyEdit* const numbers[] = {f->sHEdit, f->sSEdit, f->sVEdit,      f->sREdit,
                                     f->sGEdit, f->sBEdit, f->sEditDecimal};
  std::vector<std::pair<TsMaskEdit*, std::string>> edits;
  for (TsCurrencyEdit* e : numbers) edits.emplace_back(e, e->Name());
  edits.emplace_back(f->sEditHex, f->sEditHex->Name());
  wintest::MsgSeq seq;
  seq.OnlyMessages({WM_PAINT, WM_NCPAINT});
  for (const auto& [e, name] : edits) seq.WatchControl(e, name);
  // The field leaves the brightness as the strip has it: one edit is
  // written its own value at every step.
  const AnsiString brightness = f->sVEdit->EditText();
  const POINT steps[] = {{30, 40}, {150, 20}, {60, 160}, {61, 160}};
  for (const POINT& at : steps) {
    std::vector<AnsiString> texts;
    std::vector<std::vector<unsigned>> before;
    for (const auto& [e, name] : edits) {
      texts.push_back(e->EditText());
      before.push_back(wintest::ReadWindow(e->Handle()).Px);
    }
    seq.Clear();
    SendMessageA(field, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    RedrawWindow(f->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    int changed = 0;
    for (size_t i = 0; i < edits.size(); ++i) {
      const auto& [e, name] = edits[i];
      SCOPED_TRACE(name + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
      const bool newText = e->EditText() != texts[i];
      changed += newText;
      int paints = 0, frames = 0;
      for (const wintest::MsgRecord& r : seq.Got({name})) (r.message == WM_PAINT ? paints : frames)++;
      EXPECT_EQ(paints, newText ? 1 : 0);
      EXPECT_EQ(frames, 0);
      // What the step left on the screen is what a picture built again gives.
      const std::vector<unsigned> shown = wintest::ReadWindow(e->Handle()).Px;
      e->SkinData()->BackgroundStale = true;
      RedrawWindow(e->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
      EXPECT_TRUE(shown == wintest::ReadWindow(e->Handle()).Px) << "not what a picture built afresh shows";
      if (newText) {
        EXPECT_TRUE(shown != before[i]) << "the old text still shows";
      }
    }
    EXPECT_GT(changed, 0);
    // The strip shows the new hue and saturation across its whole width.
    const Integer sw = f->GradPanel->Width(), sh = f->GradPanel->Height();
    HDC strip = GetDC(f->GradPanel->Handle());
    for (Integer row : {Integer(0), Integer(40), sh / 2, Integer(200), sh - 1})
      for (Integer x : {Integer(0), sw - 1})
        EXPECT_EQ(GetPixel(strip, x, row), COLORREF(StripColor(row, sh, InternalColor)))
            << "strip " << x << "," << row << " at " << at.x << "," << at.y;
    ReleaseDC(f->GradPanel->Handle(), strip);
  }
  EXPECT_EQ(f->sVEdit->EditText(), brightness);
  SendMessageA(field, WM_LBUTTONUP, 0, MAKELPARAM(61, 160));
}

namespace {

int gFocusReads = 0;
HWND WINAPI CountedFocus() {
  ++gFocusReads;
  return GetFocus();
}

// The focus reads while it lives.
struct TFocusReads {
  const Svclutils::TReadFocus real = Svclutils::ReadFocus;
  TFocusReads() {
    gFocusReads = 0;
    Svclutils::ReadFocus = CountedFocus;
  }
  ~TFocusReads() { Svclutils::ReadFocus = real; }
};

// An unfocused skinned edit shows its cache: what the window shows left of
// its button against the picture built afresh.
void ExpectShowsItsPicture(TsMaskEdit* e, Integer buttonWidth, const std::string& what) {
  const HWND h = e->Handle();
  const wintest::WindowPixels shown = wintest::ReadWindow(h);
  e->SkinData()->BackgroundStale = true;
  ASSERT_TRUE(e->PrepareCache()) << what;
  const int w = e->Width(), hgt = e->Height();
  wintest::DibPixels pic(w, hgt);
  BitBlt(pic.DC(), 0, 0, w, hgt, e->SkinData()->CacheBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
  const std::vector<unsigned> want = pic.All();
  int wrong = 0;
  for (int y = 0; y < hgt; ++y)
    for (int x = 0; x < w - buttonWidth; ++x)
      wrong += shown.At(x, y) != want[size_t(y) * size_t(w) + size_t(x)];
  EXPECT_EQ(wrong, 0) << what << ": pixels unlike the edit's picture";
}

Integer ButtonWidthOf(TsMaskEdit* e) {
  auto* n = dynamic_cast<TsCustomNumEdit*>(e);
  return n && n->ShowButton() && n->Button() && n->Button()->Visible() ? n->Button()->Width() : 0;
}

}  // namespace

// A drag on the field under the mouse: the changed edits and the strip are
// painted from their pictures with nothing the program knows asked of the
// window system: no focus read (no edit has it), no background erased by
// the system under an edit's picture nor its frame painted apart, no frame
// message for the frameless strip. Each edit then shows its new value's picture.
TEST_F(ColorFormTest, ADragPaintsThePicturesWithoutAskingTheFocus) {
  f = Forms::Create<TsColorDialogForm>(nullptr);
  f->SetBounds(50, 50, 541, 416);
  f->Show();
  skintest::Pump();
  ASSERT_TRUE(wintest::ButtonDownAt(wintest::ScreenOf(f->ColorPanel, 100, 100)));
  ASSERT_TRUE(wintest::PumpUntil([] { return ExPressed; }));
  skintest::Pump();
  TsMaskEdit* const edits[] = {f->sHEdit, f->sSEdit, f->sVEdit,       f->sREdit,
                               f->sGEdit, f->sBEdit, f->sEditDecimal, f->sEditHex};
  wintest::MsgSeq seq;
  seq.OnlyMessages({WM_PAINT, WM_NCPAINT, WM_ERASEBKGND});
  for (TsMaskEdit* e : edits) seq.WatchControl(e, e->Name());
  seq.WatchControl(f->GradPanel, "strip");
  TFocusReads reads;
  for (const POINT at : {POINT{30, 40}, POINT{150, 20}, POINT{200, 90}}) {
    ASSERT_TRUE(wintest::MoveMouse(wintest::ScreenOf(f->ColorPanel, at.x, at.y)));
    RedrawWindow(f->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  EXPECT_EQ(gFocusReads, 0);
  int paints = 0;
  for (const wintest::MsgRecord& r : seq.Got()) {
    SCOPED_TRACE(r.who);
    if (r.who == "strip") {
      EXPECT_NE(r.message, UINT(WM_NCPAINT));
      continue;
    }
    EXPECT_EQ(r.message, UINT(WM_PAINT)) << "a frame or erase message";
    paints += r.message == WM_PAINT;
  }
  EXPECT_GT(paints, 3);
  seq.Record(false);
  // The drop point's colour in the edits, each showing its picture.
  EXPECT_EQ(f->sHEdit->GetAsInteger(), Integer(std::lround(200.0 * 360 / FieldSize)));
  EXPECT_EQ(f->sEditHex->EditText(), HexText(f->SelectedPanel->Brush()->Color()));
  for (TsMaskEdit* e : edits) ExpectShowsItsPicture(e, ButtonWidthOf(e), e->Name());
  ASSERT_TRUE(wintest::ButtonUpAt(wintest::ScreenOf(f->ColorPanel, 200, 90)));
  skintest::Pump();
}

// The edits know their focus from their own focus messages: clicked into,
// the edit paints as focused; when the focus leaves for the field, it
// shows its picture again. No paint asks the window system for the focus.
TEST_F(ColorFormTest, AnEditKnowsItsFocusWithoutAsking) {
  f = Forms::Create<TsColorDialogForm>(nullptr);
  f->SetBounds(50, 50, 541, 416);
  f->Show();
  skintest::Pump();
  for (TsMaskEdit* e : {static_cast<TsMaskEdit*>(f->sREdit), static_cast<TsMaskEdit*>(f->sEditHex)}) {
    SCOPED_TRACE(e->Name());
    const HWND h = e->Handle();
    TFocusReads reads;
    ASSERT_TRUE(wintest::ClickAt(e, 4, e->Height() / 2));
    ASSERT_TRUE(wintest::PumpUntil([h] { return GetFocus() == h; }));
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    // Focused, the system's edit paints its client in the edit's colour.
    const HDC dc = GetDC(h);
    EXPECT_EQ(GetPixel(dc, 0, 0), COLORREF(Graphics::ColorToRGB(e->Color()))) << "not the system's client";
    ReleaseDC(h, dc);
    ASSERT_TRUE(wintest::ClickAt(f->ColorPanel, 60, 60));
    ASSERT_TRUE(wintest::PumpUntil([&] { return GetFocus() == f->ColorPanel->Handle(); }));
    skintest::Pump();
    ExpectShowsItsPicture(e, ButtonWidthOf(e), e->Name() + " after the focus left");
    EXPECT_EQ(gFocusReads, 0);
  }
}

}  // namespace colordialog_win_test
