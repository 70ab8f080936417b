// The standalone scroll-bar wrapper on a scroll bar of the class library
// under the test skin: the pixels of each element against the skin's
// section colours, and a thumb drag that the system tracks exactly as it
// does on an unwrapped twin.
#include "skin/hooks/acSBWndWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace {

class SBWrapTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    if (HasFatalFailure()) return;
    form->Show();
    // Nothing is hot under a pointer far away.
    wintest::MoveMouse(POINT{GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2});
  }
  void TearDown() override {
    if (wrapper) {
      TacMainWnd* w = wrapper;
      Acsbutils::UninitializeACWnd(w->WindowHandle, true, false, w);
    }
    System::Free(data);
    ActestFormTest::TearDown();
  }
  TScrollBar* MakeBar(bool vertical, Integer x, Integer pos, Integer page = 0) {
    auto* b = new TScrollBar(form);
    b->SetParent(form);
    if (vertical) b->SetKind(sbVertical);
    if (vertical)
      b->SetBounds(x, 10, 17, 150);
    else
      b->SetBounds(x, 10, 150, 17);
    b->SetParams(pos, 0, 100);
    b->SetPageSize(page);
    b->HandleNeeded();
    return b;
  }
  // Wrapped as the control adapter wraps it.
  TacSBWnd* Wrap(TScrollBar* b) {
    data = new TsCommonData(b, true);
    data->SetSkinManager(manager);
    data->SetSkinSection("CHECKBOX");
    data->UpdateIndexes();
    TObject* made = Acwrapperkinds::MakeAdapterWrapper(tpScrollBar, b, data, manager, "CHECKBOX");
    wrapper = dynamic_cast<TacSBWnd*>(made);
    EXPECT_NE(wrapper, nullptr);
    b->Invalidate();
    UpdateWindow(b->Handle());
    skintest::Pump();
    return wrapper;
  }
  // A section's colour as the screen shows it (0xRRGGBB).
  unsigned SkinRgb(const char* section, bool hot = false) const {
    const Integer i = manager->GetSkinIndex(section);
    EXPECT_GE(i, 0) << section;
    if (i < 0) return 0;
    const TColor c = hot ? manager->Sections[size_t(i)].HotColor : manager->Sections[size_t(i)].Color;
    return ((unsigned(c) & 0xFF) << 16) | (unsigned(c) & 0xFF00) | ((unsigned(c) >> 16) & 0xFF);
  }
  static unsigned At(TWinControl* c, int x, int y) {
    const std::vector<unsigned> px = wintest::ReadClient(c->Handle(), c->Width(), c->Height());
    return px[size_t(y * c->Width() + x)];
  }
  static std::string Hex(unsigned v) {
    char b[16];
    snprintf(b, sizeof b, "%06X", v);
    return b;
  }

  TsCommonData* data = nullptr;
  TacSBWnd* wrapper = nullptr;
};

// Each element in its section's colour where the bar's geometry puts it.
TEST_F(SBWrapTest, ElementsShowTheirSectionColours) {
  struct Case {
    bool vertical;
    const char *before, *after, *second, *thumb;
  };
  const Case cases[] = {
      {true, "SCROLLBAR1V", "SCROLLBAR2V", "SCROLLBTNBOTTOM", "SCROLLSLIDERV"},
      {false, "SCROLLBAR1H", "SCROLLBAR2H", "SCROLLBTNRIGHT", nullptr},  // its thumb is textured
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    TScrollBar* b = MakeBar(c.vertical, 20, 50);
    TacSBWnd* w = Wrap(b);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->BarControl, b);
    EXPECT_FALSE(b->TabStop()) << "the wrapped bar is no focus stop";
    const TRect thumb = w->SliderRect();
    const TRect btn2 = w->Btn2Rect();
    const Integer m = w->FirstPoint();
    // Along the bar: halfway between the arrow and the thumb, and between
    // the thumb and the second arrow; across: the middle.
    auto px = [&](Integer along) { return c.vertical ? At(b, 8, along) : At(b, along, 8); };
    const Integer t0 = c.vertical ? thumb.Top : thumb.Left, t1 = c.vertical ? thumb.Bottom : thumb.Right;
    const Integer b2 = c.vertical ? btn2.Top : btn2.Left;
    EXPECT_EQ(px((m + t0) / 2), SkinRgb(c.before)) << Hex(px((m + t0) / 2));
    EXPECT_EQ(px((t1 + b2) / 2), SkinRgb(c.after)) << Hex(px((t1 + b2) / 2));
    // The second button's face beside its arrow: the arrow (5 pixels
    // along) sits in the button's middle.
    const Integer face = b2 + (m - 5) / 4;
    EXPECT_EQ(px(face), SkinRgb(c.second)) << Hex(px(face));
    if (c.thumb) {
      EXPECT_EQ(px((t0 + t1) / 2), SkinRgb(c.thumb)) << Hex(px((t0 + t1) / 2));
    }
    // Disabled: no thumb, the track faded toward the form.
    b->SetEnabled(false);
    UpdateWindow(b->Handle());
    skintest::Pump();
    EXPECT_NE(px((t0 + t1) / 2), c.thumb ? SkinRgb(c.thumb) : SkinRgb(c.after));
    EXPECT_NE(px((m + t0) / 2), SkinRgb(c.before)) << "faded";
    TacMainWnd* off = wrapper;
    Acsbutils::UninitializeACWnd(b->Handle(), true, false, off);
    wrapper = nullptr;
    System::Free(data);
    data = nullptr;
    System::Free(b);
  }
}

struct ScrollNote {
  int code, pos;
  friend bool operator==(const ScrollNote&, const ScrollNote&) = default;
};

// Drags the system's thumb of a bar by dy pixels with real input queued at
// once (the system tracks inside the press); what the parent heard of it.
std::vector<ScrollNote> DragThumb(TForm* form, TScrollBar* b, int dy) {
  SCROLLBARINFO sbi{};
  sbi.cbSize = sizeof sbi;
  EXPECT_TRUE(GetScrollBarInfo(b->Handle(), OBJID_CLIENT, &sbi));
  const int mid = (sbi.xyThumbTop + sbi.xyThumbBottom) / 2;
  wintest::MsgSeq seq;
  seq.WatchParent(form->Handle(), "parent");
  seq.OnlyMessages({WM_VSCROLL});
  const POINT from = wintest::ScreenOf(b, 8, mid);
  const POINT half = wintest::ScreenOf(b, 8, mid + dy / 2), to = wintest::ScreenOf(b, 8, mid + dy);
  EXPECT_TRUE(wintest::MoveMouse(from));
  using namespace wintest::input_detail;
  EXPECT_TRUE(Send({Mouse(MOUSEEVENTF_LEFTDOWN, from), Mouse(MOUSEEVENTF_MOVE, half),
                    Mouse(MOUSEEVENTF_MOVE, to), Mouse(MOUSEEVENTF_LEFTUP, to)}));
  std::vector<ScrollNote> notes;
  auto collect = [&] {
    notes.clear();
    for (const wintest::MsgRecord& r : seq.Got())
      if (reinterpret_cast<HWND>(r.lParam) == b->Handle())
        notes.push_back({LOWORD(r.wParam), HIWORD(r.wParam)});
    return !notes.empty() && notes.back().code == SB_ENDSCROLL;
  };
  EXPECT_TRUE(wintest::PumpUntil(collect)) << seq.Dump();
  skintest::Pump();
  return notes;
}

// The system tracks a press on the wrapped bar itself: the parent hears
// what it hears of an unwrapped twin, the position ends where the twin's
// does, and the skinned thumb is painted there once the drag ends.
TEST_F(SBWrapTest, ThumbDragTellsTheParentWhatTheSystemWould) {
  TScrollBar* twin = MakeBar(true, 60, 20, 10);
  TScrollBar* b = MakeBar(true, 20, 20, 10);
  TacSBWnd* w = Wrap(b);
  ASSERT_NE(w, nullptr);
  UpdateWindow(twin->Handle());
  const std::vector<ScrollNote> plain = DragThumb(form, twin, 40);
  const std::vector<ScrollNote> skinned = DragThumb(form, b, 40);
  ASSERT_GE(plain.size(), 3u);
  EXPECT_EQ(skinned, plain);
  EXPECT_EQ(plain[plain.size() - 2].code, SB_THUMBPOSITION);
  EXPECT_GT(twin->Position(), 20);
  EXPECT_EQ(b->Position(), twin->Position());
  // The press and its end went through the wrapper.
  EXPECT_EQ(w->PressCode, Acsbutils::sbEndScroll);
  EXPECT_NE(w->StateSlider, Acsbwnd::esPressed);
  EXPECT_EQ(w->ScrollData.nPos, b->Position());
  EXPECT_EQ(w->ShownPos, b->Position());
  UpdateWindow(b->Handle());
  const TRect thumb = w->SliderRect();
  EXPECT_EQ(At(b, 8, (thumb.Top + thumb.Bottom) / 2), SkinRgb("SCROLLSLIDERV"));
  EXPECT_EQ(At(b, 8, thumb.Top - 3), SkinRgb("SCROLLBAR1V"));
}

// The adapter's kind makes this wrapper only for a scroll bar of ours; a
// bare window gets one that leaves it alone.
TEST_F(SBWrapTest, WithoutTheControlEveryMessagePassesOn) {
  HWND h = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 120, 10, 17, 150,
                           form->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(h, nullptr);
  auto* w = System::Create<TacSBWnd>(h, nullptr, manager, "CHECKBOX", true);
  EXPECT_EQ(w->BarControl, nullptr);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 0, 40, 0, 30, 0};
  SetScrollInfo(h, SB_CTL, &si, TRUE);
  EXPECT_EQ(w->ScrollData.nMax, 0) << "the copy is kept only for a control";
  EXPECT_EQ(GetScrollPos(h, SB_CTL), 30);
  TacMainWnd* off = w;
  Acsbutils::UninitializeACWnd(h, true, false, off);
  DestroyWindow(h);
}

}  // namespace
