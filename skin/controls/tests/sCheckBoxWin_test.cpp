// The skinned check box on real windows: user glyphs and strip frames read
// back from the window per state, clicks and Space toggling (not while read-only), the
// image list reference cleared when the list goes, leaks over many cycles; a
// repaint with nothing changed copies the kept picture, and every change
// shows what a picture built anew shows.
#include "skin/controls/sCheckBoxWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/Messages.h"
#include "classlib/win/StdCtrls.h"
#include "skin/core/Smessages.h"
#include "skin/graphics/acAlphaImageListWin.h"
#include "skin/graphics/acRasterWin.h"
#include "testing/skintest/GlyphColour.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace {

constexpr unsigned kFrames[3] = {0x00C81E1E, 0x001EC81E, 0x001E1EC8};  // 0x00RRGGBB
constexpr unsigned kChecked = 0x00F0A000, kUnchecked = 0x0000A0F0;

// A 32-bit strip of solid frames (16 x 16 each), colours as 0x00RRGGBB.
std::unique_ptr<TBitmap> Strip(std::initializer_list<unsigned> colours) {
  std::unique_ptr<TBitmap> b(Acraster::NewBmp32(16 * Integer(colours.size()), 16));
  TacRaster r = Acraster::RasterOf(b.get());
  int i = 0;
  for (unsigned c : colours) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) r.Row32(y)[16 * i + x] = TsColor::FromC(0xFF000000u | c);
    ++i;
  }
  return b;
}

class CheckBoxTest : public skintest::ActestFormTest {
 public:
  TsCheckBox* Make(const AnsiString& caption = "Check") {
    auto* c = System::Create<TsCheckBox>(form);
    c->SetParent(form);
    c->SetLeft(10);
    c->SetTop(10);
    c->SetCaption(caption);
    c->HandleNeeded();
    return c;
  }
  // The centre of the glyph as the window shows it (printing passes on to
  // the system's check box after the skinned picture).
  unsigned GlyphPixel(TsCheckBox* c) {
    if (!form->Showing()) {
      // Something else holds the focus: a focused check box is hot.
      auto* sink = System::Create<TEdit>(form);
      sink->SetParent(form);
      sink->SetBounds(150, 150, 60, 20);
      form->Show();
      sink->SetFocus();
      skintest::Pump();
    }
    c->Repaint();
    const TRect r = c->CheckRect();
    const std::vector<unsigned> px = wintest::ReadClient(c->Handle(), c->Width(), c->Height());
    return px[size_t((r.Top + r.Bottom) / 2) * size_t(c->Width()) + size_t((r.Left + r.Right) / 2)];
  }
  // A check box with the skin's own glyph, shown with the focus elsewhere,
  // painted once.
  TsCheckBox* MakeShown(const AnsiString& caption = "Check") {
    auto* c = Make(caption);
    GlyphPixel(c);
    return c;
  }
  std::vector<unsigned> Picture(TsCheckBox* c) {
    c->Repaint();
    return wintest::ReadClient(c->Handle(), c->Width(), c->Height());
  }
};

}  // namespace

TEST_F(CheckBoxTest, UserGlyphPerCheckState) {
  auto* c = Make();
  auto checked = Strip({kChecked}), unchecked = Strip({kUnchecked});
  c->SetGlyphChecked(checked.get());
  c->SetGlyphUnChecked(unchecked.get());
  ASSERT_TRUE(c->SkinData()->Skinned(true));
  EXPECT_TRUE(skintest::NearGlyphColour(GlyphPixel(c), kUnchecked));
  c->SetChecked(true);
  EXPECT_TRUE(skintest::NearGlyphColour(GlyphPixel(c), kChecked));
  // The glyph at the left, the margin from the edge; sized to hold it.
  EXPECT_EQ(c->CheckRect().Left, 2);
  EXPECT_GE(c->Height(), 16);
}

TEST_F(CheckBoxTest, StripFramePerVisualState) {
  auto* c = Make();
  auto strip = Strip({kFrames[0], kFrames[1], kFrames[2]});
  c->SetGlyphUnChecked(strip.get());
  c->SetGlyphChecked(strip.get());
  EXPECT_EQ(c->GlyphWidth(), 16);
  EXPECT_TRUE(skintest::NearGlyphColour(GlyphPixel(c), kFrames[0]));
  c->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_TRUE(skintest::NearGlyphColour(GlyphPixel(c), kFrames[1]));
  SendMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(skintest::NearGlyphColour(GlyphPixel(c), kFrames[2]));
  SendMessageA(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(c->Checked());
  c->SetReadOnly(true);
  EXPECT_TRUE(skintest::NearGlyphColour(GlyphPixel(c), kFrames[0]));  // read-only is never hot
}

TEST_F(CheckBoxTest, AlphaImageListStripFramePerVisualState) {
  auto* c = Make();
  auto* list = System::Create<TsAlphaImageList>(form);
  list->SetWidth(48);
  list->SetHeight(16);
  auto strip = Strip({kFrames[0], kFrames[1], kFrames[2]});
  ASSERT_EQ(list->Add(strip.get(), nullptr), 0);
  c->SetImages(list);
  c->SetImgChecked(0);
  c->SetImgUnchecked(0);
  EXPECT_EQ(c->GlyphWidth(), 16);
  EXPECT_TRUE(skintest::NearGlyphColour(GlyphPixel(c), kFrames[0])) << std::hex << GlyphPixel(c);
  c->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_TRUE(skintest::NearGlyphColour(GlyphPixel(c), kFrames[1])) << std::hex << GlyphPixel(c);
}

TEST_F(CheckBoxTest, SetCheckWhileSkinned) {
  auto* c = Make();
  SendMessageA(c->Handle(), BM_SETCHECK, 2, 0);
  EXPECT_EQ(c->State(), cbGrayed);
  SendMessageA(c->Handle(), BM_SETCHECK, 5, 0);
  EXPECT_EQ(c->State(), cbGrayed);
  SendMessageA(c->Handle(), BM_SETCHECK, 1, 0);
  EXPECT_EQ(c->State(), cbChecked);
}

// Space as the focused control's key messages: through the input queue the
// keys were at times never delivered in full-suite runs.
static void PressSpace(TWinControl* c) {
  PostMessageA(c->Handle(), WM_KEYDOWN, VK_SPACE, 0x00390001);
  PostMessageA(c->Handle(), WM_KEYUP, VK_SPACE, LPARAM(0xC0390001));
}

TEST_F(CheckBoxTest, ClickAndSpaceToggleUnlessReadOnly) {
  auto* c = Make();
  form->Show();
  SetForegroundWindow(form->Handle());
  skintest::Pump();
  ASSERT_TRUE(wintest::ClickAt(c, 5, c->Height() / 2));
  EXPECT_TRUE(wintest::PumpUntil([&] { return c->Checked(); }));
  c->SetFocus();
  PressSpace(c);
  EXPECT_TRUE(wintest::PumpUntil([&] { return !c->Checked(); }));
  c->SetReadOnly(true);
  ASSERT_TRUE(wintest::ClickAt(c, 5, c->Height() / 2));
  PressSpace(c);
  skintest::Pump();
  EXPECT_FALSE(c->Checked());
}

TEST_F(CheckBoxTest, FreedImageListIsForgotten) {
  auto* c = Make();
  auto* list = new TImageList(nullptr);
  c->SetImages(list);
  System::Free(list);
  EXPECT_EQ(c->Images(), nullptr);
  GlyphPixel(c);  // paints without the freed list
}

TEST_F(CheckBoxTest, NoLeaksOverCycles) {
  form->Show();
  auto strip = Strip({kFrames[0], kFrames[1], kFrames[2]});
  wintest::ExpectStableOverCycles([&] {
    auto* c = Make("Cycle");
    c->SetGlyphChecked(strip.get());
    GlyphPixel(c);
    c->Perform(CM_MOUSEENTER, 0, 0);
    GlyphPixel(c);
    System::Free(c);
  });
}

TEST_F(CheckBoxTest, RepaintCopiesTheKeptPicture) {
  auto* c = MakeShown();
  ASSERT_TRUE(c->SkinData()->Skinned(true));
  wintest::MsgSeq seq;
  seq.WatchControl(form, "form");
  seq.WatchControl(c, "check");
  seq.OnlyMessages({Smessages::SM_ALPHACMD, WM_GETTEXT, WM_PAINT});
  for (int i = 0; i < 3; ++i) c->Repaint();
  int paints = 0, backgrounds = 0, captions = 0;
  for (const wintest::MsgRecord& r : seq.Got()) {
    paints += r.who == "check" && r.message == WM_PAINT;
    captions += r.who == "check" && r.message == WM_GETTEXT;
    backgrounds += r.who == "form" && r.message == Smessages::SM_ALPHACMD &&
                   Smessages::AlphaCode(r.wParam) == Smessages::accQueryBGInfo;
  }
  EXPECT_EQ(paints, 3);
  // The parent's background only for the corners of the copy, the caption
  // not at all: the picture is not built again.
  EXPECT_EQ(backgrounds, 3) << seq.Dump();
  EXPECT_EQ(captions, 0) << seq.Dump();
}

TEST_F(CheckBoxTest, EveryChangeShowsWhatANewPictureShows) {
  struct Case {
    const char* name;
    void (*before)(TsCheckBox*);  // may be null
    void (*change)(TsCheckBox*);
  };
  static const Case cases[] = {
      {"grayed by message", nullptr, [](TsCheckBox* c) { SendMessageA(c->Handle(), BM_SETCHECK, 2, 0); }},
      {"hot", nullptr, [](TsCheckBox* c) { c->Perform(CM_MOUSEENTER, 0, 0); }},
      {"read-only while hot", [](TsCheckBox* c) { c->Perform(CM_MOUSEENTER, 0, 0); },
       [](TsCheckBox* c) { c->SetReadOnly(true); }},
      {"vertical place", nullptr, [](TsCheckBox* c) { c->SetVerticalAlign(vaTop); }},
      {"glyph side", nullptr, [](TsCheckBox* c) { c->SetAlignment(taLeftJustify); }},
      {"caption", nullptr, [](TsCheckBox* c) { c->SetCaption("Other words"); }},
      {"font", nullptr, [](TsCheckBox* c) { c->Font()->SetStyle(TFontStyles{fsBold}); }},
      {"disabled", nullptr, [](TsCheckBox* c) { c->SetEnabled(false); }},
      {"unit paint state", nullptr, [](TsCheckBox*) { Scheckbox::PaintState = 2; }},
  };
  // A pointer left over the box by an earlier test would light it; later
  // tests get it back where it was.
  POINT pointer{};
  GetCursorPos(&pointer);
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* c = MakeShown("Check box");
    c->SetAutoSize(false);
    c->SetBounds(10, 10, 120, 24);
    if (k.before) k.before(c);
    const std::vector<unsigned> before = Picture(c);
    k.change(c);
    const std::vector<unsigned> shown = Picture(c);
    c->SkinData()->BackgroundStale = true;
    const std::vector<unsigned> rebuilt = Picture(c);
    Scheckbox::PaintState = -1;
    EXPECT_NE(shown, before);
    EXPECT_EQ(shown, rebuilt);
    System::Free(c);
  }
  SetCursorPos(pointer.x, pointer.y);
}
