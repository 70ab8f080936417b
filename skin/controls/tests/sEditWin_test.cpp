// The skinned edits on real windows: what reaches the class-library
// ancestor skinned and not, the frame and client read back against the
// test skin's EDIT colours, the background handed over by a scripted
// parent, printing that gives the caller's DC back, the memo's scroll
// wrapper and colours, the bound label, and leaks over many cycles.
#include "skin/controls/sEditWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/hooks/acEditWndWin.h"
#include "testing/skintest/AncestorWatch.h"
#include "testing/skintest/ControlsVariant.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the test files are compiled in batches.
namespace edit_win_test {

using namespace Smessages;

using skintest::Px;

// ACTEST's EDIT (testing/skins/make_test_skins.py): COLOR white, FONTCOLOR
// $00000080 (no HOTFONTCOLOR: black when hot); its border image EDITBORDER.BMP has an opaque one-pixel ring
// per state in the state colours and a transparent inside.
// EDIT's font colour, and the hot one the skin leaves to the default.
constexpr unsigned kEditColor = Px(255, 255, 255), kEditFont = Px(128, 0, 0), kHotFont = Px(0, 0, 0);
constexpr unsigned kRing[2] = {Px(200, 40, 40), Px(40, 200, 40)};

unsigned CachePx(TsCommonData* d, int x, int y) {
  const COLORREF c = GetPixel(d->CacheBitmap->Canvas()->Handle(), x, y);
  return Px(GetRValue(c), GetGValue(c), GetBValue(c));
}

// ACTEST with the controls' sections (CTLCLEAR among them).
class EditTest : public skintest::ControlsFormTest {
 protected:
  // Shows the form with the focus on a button of its own, so no edit is
  // active unless a test makes it so.
  void ShowForm() {
    auto* sink = System::Create<TButton>(form);
    sink->SetParent(form);
    sink->SetBounds(200, 150, 60, 24);
    form->Show();
    skintest::Pump();
    sink->SetFocus();
    skintest::Pump();
  }
  template <class T>
  T* Make(TWinControl* parent = nullptr, Integer top = 30) {
    auto* e = System::Create<T>(form);
    e->SetParent(parent ? parent : form);
    e->SetBounds(20, top, 100, 24);
    e->HandleNeeded();
    return e;
  }
};

struct Row {
  const char* what;
  UINT msg;       // 0: the skin command
  uint16_t code;  // of the skin command
  int manager;    // lParam: 0 none, 1 the own manager, 2 another
  // TsEdit, TsMaskEdit, TsMemo: does the ancestor get it while skinned.
  bool skinned[3];
};

const Row kRows[] = {
    {"skinned? (7)", 0, accQuerySkinned, 0, {false, false, false}},
    {"application (60)", 0, accQueryApplication, 0, {false, false, false}},
    {"own manager's refresh (3)", 0, accSkinRefresh, 1, {false, false, false}},
    {"another manager's refresh (3)", 0, accSkinRefresh, 2, {true, true, true}},
    {"another manager's new skin (1)", 0, accSkinLoaded, 2, {true, true, true}},
    {"another manager's removal (2)", 0, accSkinUnloaded, 2, {true, true, true}},
    // The plain edit stops where the skin data answered; the others always
    // go on to the ancestor, but the memo's scroll wrapper answers 19 and
    // paints the frame before the memo sees them.
    {"background asked (34)", 0, accQueryBGInfo, 0, {false, true, true}},
    {"moved repaint? (19)", 0, accQueryTextured, 0, {false, true, false}},
    {"frame", WM_NCPAINT, 0, 0, {false, false, false}},
    {"paint, not active", WM_PAINT, 0, 0, {false, false, true}},
    {"erase", WM_ERASEBKGND, 0, 0, {true, true, true}},
    {"size", WM_SIZE, 0, 0, {true, true, true}},
};

TEST_F(EditTest, WhatReachesTheAncestor) {
  skintest::AncestorWatch watch;
  const char* names[] = {"TsEdit", "TsMaskEdit", "TsMemo"};
  TWinControl* controls[] = {Make<skintest::TAncestorWatched<TsEdit>>(nullptr, 10),
                             Make<skintest::TAncestorWatched<TsMaskEdit>>(nullptr, 40),
                             Make<skintest::TAncestorWatched<TsMemo>>(nullptr, 70)};
  ShowForm();
  for (const bool skinned : {true, false}) {
    if (!skinned) {
      manager->SetActive(false);
      skintest::Pump();
    }
    for (size_t i = 0; i < 3; ++i) {
      for (const Row& r : kRows) {
        LRESULT res = 0;
        const bool seen =
            watch.Reaches(controls[i]->Handle(), r.msg, r.code, watch.ManagerParam(r.manager, manager), &res);
        // Not skinned, the ancestor gets everything but the answers every
        // control gives (7, 60, the own manager's commands, the plain
        // edit's 19).
        const bool answered = !r.msg && (r.code == accQuerySkinned || r.code == accQueryApplication ||
                                         r.manager == 1 || (i == 0 && r.code == accQueryTextured));
        EXPECT_EQ(seen, skinned ? r.skinned[i] : !answered)
            << names[i] << ": " << r.what << (skinned ? ", skinned" : ", unskinned");
        if (!r.msg && r.code == accQuerySkinned) {
          EXPECT_EQ(res, 1) << names[i];
        }
        if (!r.msg && r.code == accQueryApplication) {
          EXPECT_EQ(res, reinterpret_cast<LRESULT>(Forms::Application)) << names[i];
        }
      }
    }
  }
  // Not skinned the plain edit still answers its own colour (21).
  auto* e = static_cast<TsEdit*>(controls[0]);
  e->SetColor(TColor(0x00123456));
  EXPECT_EQ(SendMessageA(e->Handle(), SM_ALPHACMD, MakeAlphaWParam(accQueryBGColor), 0), 0x00123456);
}

// The frame ring in the normal and the hot state, the section's colour
// inside and the text in the section's font colour in both (the hot state
// shows in the frame alone); the same for both edits.
TEST_F(EditTest, CacheStatesAndText) {
  auto* e = Make<TsEdit>(nullptr, 10);
  auto* m = Make<TsMaskEdit>(nullptr, 50);
  e->SetText("WWWW");
  m->SetText("WWWW");
  struct Subject {
    const char* name;
    TWinControl* c;
    TsCommonData* d;
    std::function<bool()> prepare;
  } subjects[] = {{"TsEdit", e, e->SkinData(), [e] { return e->PrepareCache(); }},
                  {"TsMaskEdit", m, m->SkinData(), [m] { return m->PrepareCache(); }}};
  for (const Subject& s : subjects) {
    for (const int state : {0, 1}) {
      s.d->MouseOver = state == 1;
      ASSERT_TRUE(s.prepare()) << s.name;
      EXPECT_EQ(CachePx(s.d, 0, 12), kRing[state]) << s.name << " state " << state;
      EXPECT_EQ(CachePx(s.d, 99, 12), kRing[state]) << s.name << " state " << state;
      EXPECT_EQ(CachePx(s.d, 95, 12), kEditColor) << s.name;
      int font = 0, hotFont = 0;
      for (int y = 2; y < 22; ++y)
        for (int x = 2; x < 60; ++x) {
          font += CachePx(s.d, x, y) == kEditFont;
          hotFont += CachePx(s.d, x, y) == kHotFont;
        }
      EXPECT_GT(font, 10) << s.name << " state " << state;
      EXPECT_EQ(hotFont, 0) << s.name << " state " << state;
    }
    s.d->MouseOver = false;
  }
  // A password character hides the text but draws as many characters.
  e->SetPasswordChar('*');
  ASSERT_TRUE(e->PrepareCache());
  int stars = 0;
  for (int y = 2; y < 22; ++y)
    for (int x = 2; x < 98; ++x) stars += CachePx(e->SkinData(), x, y) == kEditFont;
  EXPECT_GT(stars, 0);
  e->SetText("");
  ASSERT_TRUE(e->PrepareCache());
  for (int x = 5; x < 95; ++x) ASSERT_EQ(CachePx(e->SkinData(), x, 12), kEditColor) << x;
}

// A see-through section shows what the parent hands over; not ready, the
// edit paints nothing and waits for sub-command 6.
TEST_F(EditTest, BackgroundFromTheParent) {
  auto* parent = System::Create<skintest::TBackgroundParent>(form);
  parent->SetParent(form);
  parent->SetBounds(0, 0, 200, 120);
  auto* e = Make<TsEdit>(parent);
  e->SetBorderStyle(bsNone);
  e->SkinData()->SetSkinSection("CTLCLEAR");
  ASSERT_GE(e->SkinData()->SectionIndex, 0);
  form->Show();
  skintest::Pump();

  parent->Kind = btFill;
  parent->Fill = TColor(0x00336699);  // $00BBGGRR
  ASSERT_TRUE(e->PrepareCache());
  EXPECT_EQ(CachePx(e->SkinData(), 0, 0), Px(0x99, 0x66, 0x33));
  EXPECT_EQ(CachePx(e->SkinData(), 50, 12), Px(0x99, 0x66, 0x33));

  parent->Kind = btNotReady;
  e->SkinData()->BackgroundStale = true;
  EXPECT_FALSE(e->PrepareCache());
  e->OurPaintHandler(nullptr);
  EXPECT_TRUE(e->SkinData()->UpdatingFlag);
  EXPECT_TRUE(e->SkinData()->BackgroundStale);
  parent->Kind = btFill;
  SendMessageA(e->Handle(), SM_ALPHACMD, MakeAlphaWParam(accParentUpdated), 0);
  EXPECT_FALSE(e->SkinData()->UpdatingFlag);
  EXPECT_FALSE(e->SkinData()->BackgroundStale);
}

// Printing puts the frame from the cache and lets the native edit print its
// client inside; the caller's DC comes back with its origin and clipping.
TEST_F(EditTest, PrintGivesTheCallersDCBack) {
  auto* e = Make<TsEdit>();
  auto* m = Make<TsMaskEdit>(nullptr, 70);
  ShowForm();
  for (TWinControl* c : {static_cast<TWinControl*>(e), static_cast<TWinControl*>(m)}) {
    wintest::DibPixels dib(c->Width(), c->Height());
    SendMessageA(c->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
    POINT org{9, 9};
    GetWindowOrgEx(dib.DC(), &org);
    EXPECT_EQ(org.x, 0) << c->ClassName();
    EXPECT_EQ(org.y, 0) << c->ClassName();
    RECT clip{};
    GetClipBox(dib.DC(), &clip);
    EXPECT_EQ(clip.right, c->Width()) << c->ClassName();
    EXPECT_EQ(clip.bottom, c->Height()) << c->ClassName();
    EXPECT_EQ(dib.At(0, 12), kRing[0]) << c->ClassName();
    EXPECT_EQ(dib.At(c->Width() - 1, 12), kRing[0]) << c->ClassName();
  }
}

// Children are cut out of the paint one pixel short of the inset.
TEST_F(EditTest, ChildRectanglesAreExcluded) {
  auto* e = Make<TsEdit>();
  auto* child = System::Create<TPanel>(form);
  child->SetParent(e);
  child->SetBounds(70, 2, 20, 16);
  wintest::DibPixels dib(e->Width(), e->Height());
  const bool ctl3d = e->Ctl3D();
  const Integer d = Sedit::ChildExcludeShift(true, ctl3d);
  e->ExcludeChildControls(dib.DC());
  EXPECT_FALSE(PtVisible(dib.DC(), 70 + d, 2 + d));
  EXPECT_FALSE(PtVisible(dib.DC(), 89 + d, 17 + d));
  EXPECT_TRUE(PtVisible(dib.DC(), 90 + d, 18 + d));
  EXPECT_TRUE(PtVisible(dib.DC(), 69 + d, 2 + d));
}

// The memo: emulated bars while skinned, gone with the skin; the section's
// colours at its next paint unless it keeps its own.
TEST_F(EditTest, MemoScrollWrapperAndColours) {
  auto* memo = Make<TsMemo>();
  memo->SetHeight(60);
  form->Show();
  skintest::Pump();
  SendMessageA(memo->Handle(), SM_ALPHACMD, MakeAlphaWParam(accSkinRefresh),
               reinterpret_cast<LPARAM>(manager));
  ASSERT_NE(memo->ScrollWnd(), nullptr);

  memo->SetColor(clRed);
  memo->Font()->SetColor(clLime);
  memo->SkinData()->SetCustomFont(true);
  InvalidateRect(memo->Handle(), nullptr, TRUE);
  UpdateWindow(memo->Handle());
  EXPECT_EQ(memo->Color(), TColor(0x00FFFFFF));
  EXPECT_EQ(memo->Font()->Color(), clLime);  // the user's font stays
  memo->SkinData()->SetCustomFont(false);
  memo->SkinData()->SetCustomColor(true);
  memo->SetColor(clRed);
  InvalidateRect(memo->Handle(), nullptr, TRUE);
  UpdateWindow(memo->Handle());
  EXPECT_EQ(memo->Color(), clRed);
  EXPECT_EQ(memo->Font()->Color(), TColor(0x00000080));

  const HWND before = memo->Handle();
  SendMessageA(before, SM_ALPHACMD, MakeAlphaWParam(accSkinUnloaded), reinterpret_cast<LPARAM>(manager));
  EXPECT_EQ(memo->ScrollWnd(), nullptr);
  EXPECT_TRUE(memo->HandleAllocated());
}

// The bound label follows visibility and enabling: disabled only with the
// blended disabled look.
// A skinned memo's blank lines stay lines through a load, its window and a
// save.
TEST(EditForm, MemoFromAFormKeepsItsBlankLines) {
  std::string text =
      "object F: TForm\n  object M: TsMemo\n    Lines.Strings = (\n      'eins'\n      ''\n      'drei')\n  "
      "end\nend\n";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(text);
    auto* f = Forms::Create<TForm>(nullptr);
    Filer::ReadComponentText(text, f);
    auto* memo = dynamic_cast<TsMemo*>(f->FindComponent("M"));
    ASSERT_NE(memo, nullptr);
    for (bool shown : {false, true}) {
      if (shown) f->Show();
      ASSERT_EQ(memo->Lines()->Count(), 3) << shown;
      EXPECT_EQ(memo->Lines()->Strings(1), "") << shown;
      EXPECT_EQ(memo->Lines()->Strings(2), "drei") << shown;
    }
    TWriter w;
    w.WriteRootComponent(f);
    text = Formstream::ObjectBinaryToText(w.Data());
    System::Free(f);
  }
}

TEST_F(EditTest, BoundLabelFollowsTheControl) {
  auto* e = Make<TsEdit>();
  e->SetName("NameEdit");
  e->BoundLabel()->SetActive(true);
  TCustomLabel* l = e->BoundLabel()->FLabel;
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->ClassName(), std::string("TsEditLabel"));
  e->SetEnabled(false);
  EXPECT_FALSE(l->Enabled());
  e->SetEnabled(true);
  e->SetDisabledKind(TsDisabledKind{});
  e->SetEnabled(false);
  EXPECT_TRUE(l->Enabled());
  e->SetVisible(false);
  EXPECT_FALSE(l->Visible());
  // Freeing the label leaves no dangling pointer in the bound label.
  System::Free(l);
  EXPECT_EQ(e->BoundLabel()->FLabel, nullptr);
  e->SetVisible(true);
}

TEST_F(EditTest, NoLeaksOverCycles) {
  form->Show();
  wintest::ExpectStableOverCycles([&] {
    auto* e = Make<TsEdit>(nullptr, 10);
    auto* m = Make<TsMaskEdit>(nullptr, 40);
    auto* memo = Make<TsMemo>(nullptr, 70);
    e->SetText("cycle");
    SendMessageA(memo->Handle(), SM_ALPHACMD, MakeAlphaWParam(accSkinRefresh),
                 reinterpret_cast<LPARAM>(manager));
    for (TWinControl* c :
         {static_cast<TWinControl*>(e), static_cast<TWinControl*>(m), static_cast<TWinControl*>(memo)}) {
      wintest::DibPixels dib(c->Width(), c->Height());
      SendMessageA(c->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
      RedrawWindow(c->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    }
    System::Free(memo);
    System::Free(m);
    System::Free(e);
  });
}

}  // namespace edit_win_test

namespace edit_win_test {

// A graphic child painting itself in one colour.
class TSolidChild : public TGraphicControl {
  MX_CLASS(TSolidChild, TGraphicControl)
 public:
  using TGraphicControl::TGraphicControl;
  void Paint() override {
    Canvas()->Brush()->SetColor(TColor(0x00204080));  // $00BBGGRR
    Canvas()->FillRect(ClientRect());
  }
};

// Without a skin and not focused, a masked edit with a graphic child paints
// its colour and the child through its cache, the child at its place
// inside the 2-pixel frame.
TEST_F(EditTest, UnskinnedMaskEditPaintsGraphicChildrenThroughItsCache) {
  auto* m = Make<TsMaskEdit>();
  auto* child = System::Create<TSolidChild>(form);
  child->SetParent(m);
  child->SetBounds(60, 2, 20, 12);
  ShowForm();
  manager->SetActive(false);
  skintest::Pump();
  // Set once the skin is gone: its removal gives the control the ancestor's colour.
  m->SetColor(TColor(0x00E0F0D0));
  ASSERT_FALSE(m->Focused());
  RedrawWindow(m->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_NE(m->SkinData()->CacheBitmap, nullptr);
  EXPECT_EQ(CachePx(m->SkinData(), 2 + 60, 2 + 2), Px(0x80, 0x40, 0x20));
  EXPECT_EQ(CachePx(m->SkinData(), 2 + 79, 2 + 13), Px(0x80, 0x40, 0x20));
  EXPECT_EQ(CachePx(m->SkinData(), 2 + 80, 2 + 2), Px(0xD0, 0xF0, 0xE0));
  EXPECT_EQ(CachePx(m->SkinData(), 2 + 59, 2 + 2), Px(0xD0, 0xF0, 0xE0));
}

}  // namespace edit_win_test

namespace edit_win_test {

// The cache holds the text: a new text, set or typed, shows on the next
// paint what a cache built afresh shows, also after the edit had the focus.
TEST_F(EditTest, ANewTextShowsWhatANewPictureShows) {
  auto* e = Make<TsEdit>(nullptr, 10);
  auto* m = Make<TsMaskEdit>(nullptr, 50);
  e->SetText("WWWW");
  m->SetText("WWWW");
  ShowForm();
  TWinControl* sink = form->ActiveControl();
  struct Case {
    const char* name;
    void (*change)(TCustomEdit*);
  } cases[] = {
      {"set", [](TCustomEdit* c) { c->SetText("MM"); }},
      {"typed with the focus, then left",
       [](TCustomEdit* c) {
         c->SetFocus();
         SendMessageA(c->Handle(), WM_CHAR, 'Q', 0);
       }},
  };
  for (const Case& k : cases) {
    for (TCustomEdit* c : {static_cast<TCustomEdit*>(e), static_cast<TCustomEdit*>(m)}) {
      SCOPED_TRACE(std::string(k.name) + (c == e ? ", TsEdit" : ", TsMaskEdit"));
      TsCommonData* d = c == e ? static_cast<TsCommonData*>(e->SkinData()) : m->SkinData();
      skintest::Pump();
      const std::vector<unsigned> before = wintest::ReadWindow(c->Handle()).Px;
      k.change(c);
      if (sink) sink->SetFocus();
      skintest::Pump();
      RedrawWindow(c->Handle(), nullptr, nullptr, RDW_UPDATENOW);
      const std::vector<unsigned> shown = wintest::ReadWindow(c->Handle()).Px;
      d->BackgroundStale = true;
      RedrawWindow(c->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
      EXPECT_TRUE(shown != before) << "the old text still shows";
      EXPECT_TRUE(shown == wintest::ReadWindow(c->Handle()).Px) << "not what a picture built afresh shows";
    }
  }
}

}  // namespace edit_win_test
