// Per-control skin data and the background protocol on real windows: nested
// panels with DIB caches answering sub-command 34 (pixels read back), the
// colour answers, update blocks and the common handler's answers.
#include <gtest/gtest.h>

#include <functional>

#include "classlib/rtl/Win32.h"

#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sSkinRoles.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/WinTestUtil.h"

using namespace skintest;
using Smessages::SM_ALPHACMD;

namespace {

// Pixel of the test pattern: red = x, green = y, blue 0x40.
uint32_t Pattern(int x, int y) {
  // Each coordinate is cut to one byte, so the pattern repeats after 256 pixels. Within the 200 x
  // 160 cache every pixel therefore has its own colour, and a wrong offset shows at once:
  // Pattern(10, 7) is 0xFF0A0740.
  return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40;
}

// Writes whole 32-bit words through the scan line, so the bitmap must hold 32 bits per pixel; with
// a narrower format the row writes would run past the line.
void FillPattern(TBitmap* b) {
  TRaster r = b->Raster();
  for (int y = 0; y < b->Height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(r.ScanLine(y));
    for (int x = 0; x < b->Width(); ++x) row[x] = Pattern(x, y);
  }
}

// Returns the colour as 0xRRGGBB with the top byte dropped. Pattern sets that byte to 0xFF, so
// expected values have to be masked with 0xFFFFFF before they are compared. A TColor has red in
// its low byte instead, so the two forms can't be mixed.
uint32_t PixelOf(TBitmap* b, int x, int y) {
  TRaster r = b->Raster();
  return reinterpret_cast<const uint32_t*>(r.ScanLine(y))[x] & 0xFFFFFF;
}

// Builds a form holding the outer panel, which holds the inner one at (10, 7). The outer cache is
// overwritten with the position pattern, so a pixel that turns up in an answer or a copy tells
// which cache position it came from. The tests change sections, visibility and children from this
// common start.
class BackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = new TsSkinManager(Forms::Application);
    manager->AfterConstruction();
    manager->SetSkinDirectory(SkinsDir());
    // Lines in ini form: a bracketed name opens a section and the lines after it belong to that
    // section. Colours are in TColor order, so 0x000000FF is pure red.
    TStringList extra;
    for (const char* l : {"[CLEARTEST]", "TRANSPARENCY=100", "[REDTEST]", "COLOR=0x000000FF", "[MIXTEST]",
                          "TRANSPARENCY=50", "COLOR=0x00000000"})
      extra.Add(l);
    manager->SetSkinName("ACTEST");
    manager->SetCommonSections(&extra);  // reloads the skin with them
    // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, with form
    // still null.
    ASSERT_GE(manager->GetSkinIndex("CLEARTEST"), 0);

    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 240);
    // The form is passed as owner, and outer in turn owns inner; TearDown frees just the form and
    // the manager.
    outer = new TTestPanel(form);
    outer->SkinData->SetSkinSection("TOOLBAR");  // gradient and texture: paints from its cache
    outer->SetBounds(5, 5, 200, 160);
    outer->SetParent(form);
    inner = new TTestPanel(outer);
    inner->SkinData->SetSkinSection("CLEARTEST");
    inner->SetBounds(10, 7, 100, 80);
    inner->SetParent(outer);
    form->Show();
    Pump();
    // The order counts. Pump has already handled the paints that Show caused, InitCacheBmp then
    // gives the cache its bitmap, and the pattern replaces what was drawn there. The stale flag is
    // cleared last, so that the patterned cache passes for a current one.
    Scommondata::InitCacheBmp(outer->SkinData);
    FillPattern(outer->SkinData->CacheBitmap);
    outer->SkinData->BackgroundStale = false;
  }
  void TearDown() override {
    // The form goes first, because the skin data of its panels works with the manager.
    System::Free(form);
    System::Free(manager);
    Pump();
  }
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TTestPanel* outer = nullptr;
  TTestPanel* inner = nullptr;
};

// CLEARTEST is 100 % transparent, so inner has no background of its own to offer. It passes on the
// outer bitmap itself, not a copy, together with the point of that bitmap that lies under its own
// top left corner.
TEST_F(BackgroundTest, TransparentPanelPassesItsParentsCacheWithItsOrigin) {
  ASSERT_EQ(outer->SkinData->CacheBitmap->Width(), 200);
  TacBGInfo info;
  EXPECT_TRUE(Sgraphutils::GetBGInfo(info, inner, false));
  EXPECT_EQ(info.Kind, btCache);
  EXPECT_EQ(info.Bitmap, outer->SkinData->CacheBitmap);
  EXPECT_EQ(info.Origin, (TPoint{10, 7}));
  // What lies at the inner panel's client origin is the outer pattern there.
  EXPECT_EQ(PixelOf(info.Bitmap, info.Origin.X, info.Origin.Y), Pattern(10, 7) & 0xFFFFFF);
  // Three right and two down from the origin (10, 7) is cache position (13, 9), so the colour is
  // 0x0D0940.
  EXPECT_EQ(PixelOf(info.Bitmap, info.Origin.X + 3, info.Origin.Y + 2), Pattern(13, 9) & 0xFFFFFF);

  TCacheInfo ci;
  Scommondata::GetParentCache(inner->SkinData, ci);
  EXPECT_TRUE(ci.Ready);
  EXPECT_EQ(ci.Bitmap, outer->SkinData->CacheBitmap);
  EXPECT_EQ(ci.OffsetX, 0);  // the outer panel's own client area
}

// The same query as above, but with true as last argument: the background is then also drawn into
// TargetDC, and Kind still reports where it came from.
TEST_F(BackgroundTest, PaintNowCopiesTheCacheIntoTheTargetDC) {
  auto* target = new TBitmap;
  target->SetPixelFormat(pf32bit);
  target->SetSize(8, 8);
  TacBGInfo info;
  // Area is in target coordinates, while Origin is the cache position that belongs at the top
  // left. Target (0, 0) thus receives cache (30, 20), and target (3, 3) receives cache (33, 23).
  info.TargetDC = target->Canvas()->Handle();
  info.Area = Rect(0, 0, 4, 4);
  info.Origin = {30, 20};
  EXPECT_TRUE(Sgraphutils::GetBGInfo(info, outer, true));
  EXPECT_EQ(info.Kind, btCache);
  // GDI may batch drawing calls. The flush makes sure they have reached the DIB before its memory
  // is read directly.
  GdiFlush();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelOf(target, x, y), Pattern(30 + x, 20 + y) & 0xFFFFFF);
  System::Free(target);
}

// Two cases are kept apart. A cache bitmap without pixels answers btNotReady and marks the control
// as updating; no bitmap at all answers a plain fill with the marker colour 0xFF00FF.
TEST_F(BackgroundTest, SemiTransparentSectionsWithoutAUsableCache) {
  inner->SkinData->SetSkinSection("GROUPBOX");  // 50 % transparent
  inner->SkinData->CacheBitmap->SetSize(0, 0);
  // Cleared first, so that the flag found set further down must come from InitBGInfo.
  inner->SkinData->UpdatingFlag = false;
  TacBGInfo info;
  info.Kind = btUnknown;
  Scommondata::InitBGInfo(inner->SkinData, &info, 0);
  EXPECT_EQ(info.Kind, btNotReady);
  EXPECT_TRUE(inner->SkinData->UpdatingFlag);

  System::Free(inner->SkinData->CacheBitmap);
  // The skin data keeps this pointer until it is destroyed, so it must not go on pointing at the
  // freed bitmap.
  inner->SkinData->CacheBitmap = nullptr;
  TacBGInfo none;
  Scommondata::InitBGInfo(inner->SkinData, &none, 0);
  EXPECT_EQ(none.Kind, btFill);
  EXPECT_EQ(none.BackColor, 0xFF00FF);
}

TEST_F(BackgroundTest, UnskinnedControlsAnswerTheirColourUnconverted) {
  // The custom colour makes the panel answer with its own Color and not with its section's
  // background.
  inner->SkinData->SetCustomColor(true);
  inner->SetColor(clBtnFace);
  TacBGInfo info;
  EXPECT_TRUE(Sgraphutils::GetBGInfo(info, inner, false));
  EXPECT_EQ(info.Kind, btFill);
  // clBtnFace is a system colour: the high bit marks it and 0x0F is the system index. The answer
  // keeps that symbolic form, so a caller needing RGB has to convert it.
  EXPECT_EQ(info.BackColor, TColor(0x8000000F));
}

TEST_F(BackgroundTest, ColourAnswersBlendWithTheParent) {
  // The parent turns plain red first, so that whatever shows through the inner panel is a known
  // colour.
  outer->SkinData->SetSkinSection("REDTEST");
  inner->SkinData->SetSkinSection("MIXTEST");
  // Half of the parent's red over the section's black: 127.5 rounds to 128.
  EXPECT_EQ(TColor(inner->Perform(SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQueryBGColor), 0)),
            TColor(0x000080));
  EXPECT_EQ(Scommondata::GetBGColor(inner->SkinData, 0), TColor(0x000080));
  // At 100 % transparency nothing of the section's own colour remains, so the parent's red arrives
  // whole, with 0xFF in the low byte.
  inner->SkinData->SetSkinSection("CLEARTEST");
  EXPECT_EQ(Scommondata::GetBGColor(inner->SkinData, 0), TColor(0x0000FF));
  EXPECT_EQ(Svclutils::GetControlColor(inner), TColor(0x0000FF));
}

// BeginUpdate announces itself at each level, whereas the end is announced once, by the EndUpdate
// that brings UpdateDepth back to 0. Bit 0x800 of StateBits has to be clear again by then.
TEST_F(BackgroundTest, NestedUpdateBlocksEndWithOneUpdateEnded) {
  wintest::MsgSeq seq;
  seq.WatchControl(inner, "inner");
  // Other messages the panel receives are kept out of the log, so they can't disturb the
  // comparison.
  seq.OnlyRange(SM_ALPHACMD, SM_ALPHACMD);
  TsCommonData* d = inner->SkinData;
  d->BeginUpdate();
  d->BeginUpdate();
  EXPECT_TRUE(d->UpdatingFlag);
  d->EndUpdate(false);
  d->EndUpdate(false);
  EXPECT_EQ(d->UpdateDepth, 0);
  EXPECT_EQ(d->StateBits & 0x800, 0);
  // The command code is in the high word of wParam: 31 twice for the two BeginUpdate calls, then
  // 32 once for both EndUpdate calls. The {0, 0} entry ends the list.
  static const wintest::MsgEntry expected[] = {
      {SM_ALPHACMD, wintest::perform | wintest::wparam | wintest::lparam, 31 << 16, 0, "inner"},
      {SM_ALPHACMD, wintest::perform | wintest::wparam | wintest::lparam, 31 << 16, 0, "inner"},
      {SM_ALPHACMD, wintest::perform | wintest::wparam | wintest::lparam, 32 << 16, 0, "inner"},
      {0, 0}};
  EXPECT_TRUE(seq.Matches(expected, "nested update"));
}

// The steps share one panel and run in order, so each starts from the state the previous one left.
// A step inserted in between must restore the flags and state bits it changes.
TEST_F(BackgroundTest, CommonHandlerAnswers) {
  TsCommonData* d = inner->SkinData;
  auto send = [&](uint16_t code, LPARAM lp = 0) {
    return inner->Perform(SM_ALPHACMD, Smessages::MakeAlphaWParam(code), lp);
  };
  EXPECT_EQ(send(Smessages::accQuerySkinned), 1);
  EXPECT_EQ(reinterpret_cast<TsCommonData*>(send(Smessages::accQuerySkinData)), d);
  // The index comes back through the address in lParam, and the result 1 merely says that the
  // command was answered. The start value -5 can't pass for an answer, since SetUp asserted that
  // the index of CLEARTEST is at least 0.
  int32_t index = -5;
  EXPECT_EQ(send(Smessages::accQuerySectionIndex, reinterpret_cast<LPARAM>(&index)), 1);
  EXPECT_EQ(index, manager->GetSkinIndex("CLEARTEST"));
  // Another manager's announcement changes nothing.
  d->UpdatingFlag = true;
  // lParam names the announcing manager. The form's address is not that of the panel's manager, so
  // the flag survives; the next call passes the real one and the flag drops.
  send(Smessages::accSkinRefresh, reinterpret_cast<LPARAM>(form));
  EXPECT_TRUE(d->UpdatingFlag);
  send(Smessages::accSkinRefresh, reinterpret_cast<LPARAM>(manager));
  EXPECT_FALSE(d->UpdatingFlag);
  // State bits recomputed only while they are exactly 2.
  d->StateBits = 2;
  // The value 2 triggers a recomputation. 0x802 contains the same bit but is not equal to 2, so it
  // comes back unchanged.
  EXPECT_NE(send(Smessages::accSkinState), 2);
  d->StateBits = 0x802;
  EXPECT_EQ(send(Smessages::accSkinState), 0x802);
  d->StateBits = 0;
  // Sections: "" is UNKNOWN, names go upper-case.
  d->SetSkinSection("");
  EXPECT_EQ(d->SkinSection(), "UNKNOWN");
  d->SetSkinSection("edit");
  EXPECT_EQ(d->SkinSection(), "EDIT");
  // The index follows the new name at once, without a skin reload or refresh in between.
  EXPECT_EQ(d->SectionIndex, manager->GetSkinIndex("EDIT"));
  // The default manager is not stored.
  d->SetSkinManager(manager);
  EXPECT_FALSE(d->ManagerStored());
  // With nothing stored, the getter still finds the manager, because it falls back on the default
  // one.
  EXPECT_EQ(d->GetSkinManager(), manager);
  // A skinned panel never becomes hot by the mouse.
  inner->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_FALSE(d->MouseOver);
  EXPECT_FALSE(Scommondata::InUpdating(d));
  EXPECT_EQ(Scommondata::DefaultSection(3), "EDIT");
  // A kind without a default section gives an empty name here, not the UNKNOWN that SetSkinSection
  // puts in place of one.
  EXPECT_EQ(Scommondata::DefaultSection(224), "");
}

TEST(TopLevel, ParentCacheOfATopLevelWindowIsEmpty) {
  auto* form = Forms::Create<TForm>(nullptr);
  TCacheInfo ci;
  // Set to true beforehand, so that the call has to reset it. A window without a parent gets
  // offset -99 and the colour 0xFF00FF as marks for no cache.
  ci.Ready = true;
  Scommondata::GetParentCacheHwnd(form->Handle(), ci);
  EXPECT_FALSE(ci.Ready);
  EXPECT_EQ(ci.OffsetX, -99);
  EXPECT_EQ(ci.BackColor, TColor(0xFF00FF));
  System::Free(form);
}

TEST(FormRegistry, UnregisteringMovesTheLastFormIntoTheGap) {
  auto* a = Forms::Create<TForm>(nullptr);
  auto* b = Forms::Create<TForm>(nullptr);
  auto* c = Forms::Create<TForm>(nullptr);
  // The list is global and outlives a test, so entries left by others would upset the exact
  // comparisons below.
  Sstylesimply::HookedComponents.clear();
  for (TForm* f : {a, b, c}) Sstylesimply::IntSkinForm(f);
  Sstylesimply::IntUnSkinForm(a);
  // Removing a from {a, b, c} frees slot 0, and the last entry c moves there, which gives {c, b}.
  // Code that walks the list can't rely on the order of registration.
  EXPECT_EQ(Sstylesimply::HookedComponents, (std::vector<TComponent*>{c, b}));
  // Registered twice, unregistered once: nothing stale stays.
  Sstylesimply::IntSkinForm(a);
  // The check below holds whether the second registration is ignored or the single unregistering
  // removes both entries; what counts is that a is gone.
  Sstylesimply::IntSkinForm(a);
  Sstylesimply::IntUnSkinForm(a);
  EXPECT_EQ(Sstylesimply::HookedComponents, (std::vector<TComponent*>{c, b}));
  Sstylesimply::IntUnSkinForm(b);
  Sstylesimply::IntUnSkinForm(c);
  EXPECT_TRUE(Sstylesimply::HookedComponents.empty());
  // Freed after all three are unregistered, so the global list never holds a dead form.
  for (TForm* f : {a, b, c}) System::Free(f);
}

}  // namespace

namespace {

TEST_F(BackgroundTest, CacheCopyLeavesOpaqueChildrenOut) {
  auto* child = new TTestButton(outer);
  child->SetBounds(10, 12, 20, 8);
  child->SetControlStyle(child->ControlStyle() + TControlStyle{csOpaque});
  child->SetParent(outer);
  // The target is 50 x 40 but the copy covers 40 x 30, so the white margin shows that nothing is
  // written beyond the destination rectangle.
  auto* target = new TBitmap;
  target->SetPixelFormat(pf32bit);
  target->SetSize(50, 40);
  target->Canvas()->Brush()->SetColor(clWhite);
  target->Canvas()->FillRect(Rect(0, 0, 50, 40));
  // Panels are opaque: the hidden inner panel is skipped, the child is not.
  inner->SetVisible(false);
  Scommondata::CopyWinControlCache(outer, outer->SkinData, Rect(5, 6, 45, 36), Rect(0, 0, 40, 30),
                                   target->Canvas()->Handle(), false, 0, 0);
  GdiFlush();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) {
      bool inTarget = x < 40 && y < 30;
      // The pixels are shifted by the source corner: target (0, 0) shows cache (5, 6). The gap
      // left for the child is not shifted; it lies at the child's own bounds, (10, 12) to (30,
      // 20), read as target coordinates.
      bool inChild = x >= 10 && x < 30 && y >= 12 && y < 20;
      uint32_t want = inTarget && !inChild ? Pattern(5 + x, 6 + y) & 0xFFFFFF : 0xFFFFFF;
      // ASSERT stops at the first wrong pixel, where EXPECT could report up to 2000 of them.
      ASSERT_EQ(PixelOf(target, x, y), want) << x << "," << y;
    }
  System::Free(target);
}

TEST_F(BackgroundTest, CacheCopiesShowTheParentBehindRoundedCornersWhenAsked) {
  inner->SetVisible(false);
  // Own border image: three 10 x 10 states over their mask, borders 3, a key
  // pixel in each corner of state 0.
  TsMaskData md;
  md.Bitmap = std::make_shared<TacRaster>(30, 20, pf32bit);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) md.Bitmap->Row32(y)[x] = TsColor{40, 50, 60, 255};
  // State 0 covers 0 to 9 in both directions, which puts its corners at these four points. The
  // mask half starts at y = 10 and gets no key pixels.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{9, 0}, std::pair{0, 9}, std::pair{9, 9}})
    md.Bitmap->Row32(y)[x] = TsColor::FromC(0x00FF00FF);
  md.SourceRect = TRect{0, 0, 30, 20};
  md.StateCount = 3;
  md.MaskKind = 1;
  md.BorderLeft = md.BorderTop = md.BorderRight = md.BorderBottom = 3;
  md.Owner = manager;
  manager->Images.push_back(md);
  auto* ctl = new TTestPanel(outer);
  ctl->SetBounds(20, 30, 40, 24);
  ctl->SetParent(outer);
  Pump();
  // The control refers to its border image by position in the manager's list, so the image pushed
  // last has index size - 1. Nothing may be removed before it while the control uses that index.
  ctl->SkinData->BorderMaskIndex = Integer(manager->Images.size()) - 1;
  Scommondata::InitCacheBmp(ctl->SkinData);
  TBitmap* cache = ctl->SkinData->CacheBitmap;
  ASSERT_EQ(cache->Width(), 40);
  ASSERT_EQ(cache->Height(), 24);

  // Copying by control and copying by window handle are separate entry points that must give the
  // same pixels, so both run through the same checks.
  const struct {
    const char* how;
    std::function<void(HDC, bool)> copy;
  } copies[] = {
      {"control",
       [&](HDC dc, bool corners) {
         Scommondata::CopyWinControlCache(ctl, ctl->SkinData, Rect(0, 0, 40, 24), Rect(0, 0, 40, 24), dc,
                                          corners, 0, 0);
       }},
      {"window",
       [&](HDC dc, bool corners) {
         Scommondata::CopyHwndCache(ctl->Handle(), ctl->SkinData, Rect(0, 0, 40, 24), Rect(0, 0, 40, 24), dc,
                                    corners, 0, 0);
       }},
  };
  for (const auto& c : copies)
    for (bool corners : {false, true}) {
      SCOPED_TRACE(std::string(c.how) + (corners ? " with corners" : ""));
      TRaster r = cache->Raster();
      // Refilled for each of the four passes, so none depends on what an earlier one left. With
      // one flat colour in the cache, any other colour in the target must come from elsewhere.
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) reinterpret_cast<uint32_t*>(r.ScanLine(y))[x] = 0xFF123456;
      auto* target = new TBitmap;
      target->SetPixelFormat(pf32bit);
      target->SetSize(40, 24);
      c.copy(target->Canvas()->Handle(), corners);
      // The control sits at (20, 30) in outer. With corners on, target (39, 23) therefore shows
      // Pattern(59, 53), which is 0x3B3540.
      GdiFlush();
      // The corner pixels take the outer panel's pattern behind them.
      for (auto [x, y] : {std::pair{0, 0}, std::pair{39, 0}, std::pair{0, 23}, std::pair{39, 23}})
        EXPECT_EQ(PixelOf(target, x, y), corners ? Pattern(20 + x, 30 + y) & 0xFFFFFF : 0x123456u)
            << x << "," << y;
      // This pixel lies within the 3-pixel border but is not a key pixel in the image, so it keeps
      // the cache colour: single pixels are replaced, not whole corner squares.
      EXPECT_EQ(PixelOf(target, 1, 0), 0x123456u);
      EXPECT_EQ(PixelOf(target, 20, 12), 0x123456u);
      System::Free(target);
    }
  // The image leaves the list and the index goes back to -1 together, so the control doesn't refer
  // to a missing entry when the form is freed.
  manager->Images.pop_back();
  ctl->SkinData->BorderMaskIndex = -1;
}
}  // namespace

namespace {

// Paints a red square at (2, 2)-(4, 4) of itself.
class TMarkGraphic : public TTestGraphic {
  MX_CLASS(TMarkGraphic, TTestGraphic)
 public:
  using TTestGraphic::TTestGraphic;

 protected:
  // Draws in the control's own coordinates and leaves the rest of its area alone, so the
  // background supplied by the caller stays visible around the mark. FillRect excludes the right
  // and bottom edges, hence 2 x 2 pixels.
  void Paint() override {
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(Rect(2, 2, 4, 4));
  }
};

TEST_F(BackgroundTest, GraphicChildrenPaintOverTheOwnersCacheIntoAForeignDC) {
  inner->SetVisible(false);
  auto* g = new TMarkGraphic(outer);
  g->SetBounds(20, 15, 8, 6);
  g->SetParent(outer);
  auto* target = new TBitmap;
  target->SetPixelFormat(pf32bit);
  target->SetSize(60, 40);
  target->Canvas()->Brush()->SetColor(clWhite);
  target->Canvas()->FillRect(Rect(0, 0, 60, 40));
  // The last argument shifts the output: the control at (20, 15) lands at (23, 19). Behind it
  // comes the owner's cache from (20, 15), the control's unshifted position.
  Svclutils::PaintControls(target->Canvas()->Handle(), outer, false, TPoint{3, 4});
  GdiFlush();
  // A global flag, which has to be down again once the call returns.
  EXPECT_FALSE(Svclutils::acGraphPainting);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      bool mark = x >= 2 && x < 4 && y >= 2 && y < 4;
      // clRed is 0x0000FF as a TColor but 0xFF0000 when read from the DIB.
      uint32_t want = mark ? 0xFF0000 : Pattern(20 + x, 15 + y) & 0xFFFFFF;
      ASSERT_EQ(PixelOf(target, 23 + x, 19 + y), want) << x << "," << y;
    }
  // Nothing else of the target was touched.
  EXPECT_EQ(PixelOf(target, 22, 19), 0xFFFFFFu);
  // The control covers target columns 23 to 30, so 22 and 31 are the first ones outside it.
  EXPECT_EQ(PixelOf(target, 31, 19), 0xFFFFFFu);
  System::Free(target);
}

}  // namespace

namespace {

// Stand-ins for classes above the core, known only by the roles they play.
class TSplitterButton : public TTestButton, public IacSplitter {
 public:
  using TTestButton::TTestButton;
};
// Adds nothing to TTestPanel but the role, so any difference in behaviour between the two must
// come from IacTabPage.
class TPagePanel : public TTestPanel, public IacTabPage {
 public:
  using TTestPanel::TTestPanel;
};

}  // namespace

// A splitter is never left out of its parent's cache copy (an opaque child
// is, as above); a tab page repaints after every move where a plain opaque
// panel does not.
TEST_F(BackgroundTest, RolesOfClassesAboveTheCoreDecide) {
  auto* splitter = new TSplitterButton(outer);
  splitter->SetBounds(10, 12, 20, 8);
  // Same bounds and opaque style as the button that was left out of the copy earlier. Here the
  // cache is expected at every pixel, and the splitter role accounts for the difference.
  splitter->SetControlStyle(splitter->ControlStyle() + TControlStyle{csOpaque});
  splitter->SetParent(outer);
  inner->SetVisible(false);
  auto* target = new TBitmap;
  target->SetPixelFormat(pf32bit);
  target->SetSize(40, 30);
  Scommondata::CopyWinControlCache(outer, outer->SkinData, Rect(5, 6, 45, 36), Rect(0, 0, 40, 30),
                                   target->Canvas()->Handle(), false, 0, 0);
  GdiFlush();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(PixelOf(target, x, y), Pattern(5 + x, 6 + y) & 0xFFFFFF) << x << "," << y;
  System::Free(target);

  auto* plain = new TTestPanel(outer);
  auto* page = new TPagePanel(outer);
  // Both panels get the same section, bounds and parent, so the role is all that separates them.
  // The cast is needed because a braced list in a range-for must have elements of one type.
  for (TTestPanel* p : {plain, static_cast<TTestPanel*>(page)}) {
    p->SkinData->SetSkinSection("REDTEST");
    p->SetBounds(120, 10, 40, 30);
    p->SetParent(outer);
  }
  Pump();
  // Rules out that the plain panel answers false merely because it is not skinned.
  ASSERT_TRUE(plain->SkinData->Skinned());
  EXPECT_FALSE(plain->SkinData->RepaintIfMoved());
  EXPECT_TRUE(page->SkinData->RepaintIfMoved());
}
