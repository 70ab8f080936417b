// The skinned panel on real windows: its cached picture in the section's
// colour, a custom colour painted uncached, a see-through child showing
// exactly its panel's picture (again after a resize), the section that
// follows the bevel, a child told to wait while the panel's picture is
// stale, printing without a skin, and skin commands from another thread
// refused before any panel code or child sees them.
#include "skin/controls/sPanelWin.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/controls/sEditWin.h"
#include "skin/controls/sSpeedButtonWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/ForeignCmd.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace spanelwin_test {

namespace paneltest {

constexpr unsigned Rgb(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// Column x of the gradient the panel paints under its children.
unsigned GradientAt(int x) {
  return Rgb(unsigned(x) & 0xFF, 255 - (unsigned(x) & 0xFF), 128);
}

struct TGradient : TObject {
  void Paint(TObject* Sender, TCanvas* Canvas) {
    auto* p = static_cast<TControl*>(Sender);
    for (int x = 0; x < p->Width(); ++x) {
      const unsigned c = GradientAt(x);
      Sgraphutils::FillDC(Canvas->Handle(), Rect(x, 0, x + 1, p->Height()),
                          TColor(((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16)));
    }
  }
};

class PanelTest : public skintest::ActestFormTest {
 protected:
  TsPanel* Make(TWinControl* parent, const TRect& r, const std::string& section = "") {
    auto* p = System::Create<TsPanel>(form);
    if (!section.empty()) p->SkinData()->SetSkinSection(section);
    p->SetParent(parent);
    p->SetCaption("");
    p->SetBoundsRect(r);
    p->HandleNeeded();
    return p;
  }
  std::vector<unsigned> Shown(TWinControl* c) {
    form->Show();
    skintest::Pump();
    RedrawWindow(form->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    skintest::Pump();
    std::vector<unsigned> px = wintest::ReadClient(c->Handle(), c->Width(), c->Height());
    for (unsigned& p : px) p &= 0xFFFFFF;
    return px;
  }
};

// What a skin command could change of a control.
struct Snapshot {
  Integer SectionIndex, BorderMaskIndex;
  bool Updating, Stale, Opaque;
  TColor Color;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};
Snapshot Snap(TControl* c, const TsCommonData* d) {
  return {d->SectionIndex,
          d->BorderMaskIndex,
          d->UpdatingFlag,
          d->BackgroundStale,
          c->ControlStyle().Contains(csOpaque),
          c->Color()};
}

// A panel that writes its parts of a skin change into the record.
constexpr UINT kChanging = WM_APP + 1, kChanged = WM_APP + 2, kPassed = WM_APP + 3;
class TRecordingPanel : public TsPanel {
  MX_CLASS(TRecordingPanel, TsPanel)
 public:
  using TsPanel::TsPanel;
  wintest::MsgSeq* Seq = nullptr;

 protected:
  void CtlSkinChanging(Acctlprotocol::TacCmdStep Step, bool Own, TMessage& Message) override {
    Seq->Add("panel", kChanging, Message.WParam);
    TsPanel::CtlSkinChanging(Step, Own, Message);
  }
  bool CtlSkinChanged(Acctlprotocol::TacCmdStep Step, TMessage& Message) override {
    Seq->Add("panel", kChanged, Message.WParam);
    return TsPanel::CtlSkinChanged(Step, Message);
  }
  void CtlSkinPassed(Acctlprotocol::TacCmdStep Step, bool Own, TMessage& Message) override {
    Seq->Add("panel", kPassed, Message.WParam);
    TsPanel::CtlSkinPassed(Step, Own, Message);
  }
};

}  // namespace paneltest

using paneltest::PanelTest;

TEST_F(PanelTest, CachedInTheSectionColourCustomColourUncached) {
  auto* p = Make(form, Rect(10, 10, 110, 60));
  ASSERT_TRUE(p->SkinData()->Skinned(true));
  std::vector<unsigned> px = Shown(p);
  EXPECT_EQ(px[size_t(25 * 100 + 50)], paneltest::Rgb(0x80, 0x60, 0x40));  // PANEL's COLOR 0x00406080
  p->SkinData()->SetCustomColor(true);
  p->SetColor(TColor(0x00302010));
  px = Shown(p);
  EXPECT_EQ(px[size_t(25 * 100 + 50)], paneltest::Rgb(0x10, 0x20, 0x30));
}

TEST_F(PanelTest, SeeThroughChildShowsItsPanelsPicture) {
  manager->SetSkinDirectory(skintest::SkinsPath("variants"));
  manager->SetSkinName("CONTROLS");
  ASSERT_TRUE(manager->Active());
  paneltest::TGradient gradient;
  // A see-through section keeps the panel cached: it hands its picture on.
  auto* p = Make(form, Rect(5, 5, 255, 105), "PANEL_LOW");
  p->OnPaint = System::MethodOf<&paneltest::TGradient::Paint>(&gradient);
  auto* child = Make(p, Rect(40, 20, 120, 60), "CTLCLEAR");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "after a resize" : "first");
    const std::vector<unsigned> px = Shown(child);
    for (int y : {1, 20, 38})
      for (int x : {0, 17, 79}) {
        EXPECT_EQ(px[size_t(y * child->Width() + x)], paneltest::GradientAt(child->Left() + x))
            << x << "," << y;
      }
    p->SetWidth(280);
    child->SetBounds(70, 30, 90, 40);
  }
}

TEST_F(PanelTest, SectionFollowsTheOuterBevel) {
  auto* p = Make(form, Rect(10, 10, 110, 60));
  EXPECT_EQ(p->SkinData()->SkinSection(), "PANEL");
  p->SetBevelOuter(bvNone);
  EXPECT_EQ(p->SkinData()->SkinSection(), "CHECKBOX");
  p->SetBevelOuter(bvLowered);
  EXPECT_EQ(p->SkinData()->SkinSection(), "PANEL_LOW");
  auto* own = Make(form, Rect(10, 70, 110, 120), "BUTTON");
  own->SetBevelOuter(bvNone);
  EXPECT_EQ(own->SkinData()->SkinSection(), "BUTTON");
}

TEST_F(PanelTest, ChildWaitsWhileThePicturesSizeIsStale) {
  // On a skinned parent (it answers sub-command 7).
  auto* outer = Make(form, Rect(5, 5, 205, 105));
  auto* p = Make(outer, Rect(10, 10, 110, 60), "PANEL_LOW");  // cached: it hands on its picture
  Shown(p);
  p->SkinData()->BackgroundStale = true;
  p->SkinData()->CacheBitmap->SetSize(5, 5);
  p->SkinData()->SetUpdating(false);
  TacBGInfo info;
  info.Area = Rect(0, 0, 10, 10);
  SendMessageA(p->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQueryBGInfo),
               reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.Kind, btNotReady);
  EXPECT_TRUE(p->SkinData()->UpdatingFlag);
}

TEST_F(PanelTest, PrintWithoutSkinOrOnPaintLeavesTheDC) {
  auto* p = Make(form, Rect(10, 10, 110, 60));
  manager->SetActive(false);
  skintest::Pump();
  wintest::DibPixels dib(100, 50);
  Sgraphutils::FillDC(dib.DC(), Rect(0, 0, 100, 50), TColor(0x00123456));
  SendMessageA(p->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
  EXPECT_EQ(dib.At(50, 25) & 0xFFFFFF, paneltest::Rgb(0x56, 0x34, 0x12));
}

TEST_F(PanelTest, NoLeaksOverCycles) {
  form->Show();
  wintest::ExpectStableOverCycles([&] {
    auto* p = Make(form, Rect(10, 10, 110, 60));
    auto* child = Make(p, Rect(5, 5, 40, 30));
    Shown(child);
    System::Free(p);
  });
}

// Every panel kind, holding an edit: another thread's background query and
// skin changes carry addresses and are refused at the entry, so neither the
// panel nor the edit it would pass them on to reads, writes or changes
// anything; from the window's own thread they work.
TEST_F(PanelTest, AnotherThreadsCommandsReachNoPanelAndNoChild) {
  const struct {
    const char* name;
    std::function<TsPanel*()> make;
  } kinds[] = {
      {"panel", [&] { return System::Create<TsPanel>(form); }},
      {"container", [&] { return System::Create<TsContainer>(form); }},
      {"grip", [&] { return System::Create<TsGrip>(form); }},
      {"drag bar",
       [&] {
         // The test skin has no section of its own for it.
         auto* b = System::Create<TsDragBar>(form);
         b->SkinData()->SetSkinSection("PANEL");
         return b;
       }},
  };
  const LPARAM mgr = reinterpret_cast<LPARAM>(manager);
  const WPARAM bg = Smessages::MakeAlphaWParam(Smessages::accQueryBGInfo);
  form->Show();
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    TsPanel* p = k.make();
    p->SetParent(form);
    p->SetAlign(alNone);
    p->SetBoundsRect(Rect(10, 10, 210, 110));
    p->SetColor(TColor(0x00102030));
    auto* edit = System::Create<TsEdit>(p);
    edit->SetParent(p);
    edit->SetBounds(10, 10, 100, 24);
    p->HandleNeeded();
    edit->HandleNeeded();
    skintest::Pump();
    ASSERT_TRUE(p->SkinData()->Skinned(true));
    ASSERT_TRUE(edit->SkinData()->Skinned(true));
    const paneltest::Snapshot panelBefore = paneltest::Snap(p, p->SkinData());
    const paneltest::Snapshot editBefore = paneltest::Snap(edit, edit->SkinData());
    skintest::Sentinel memory;
    const struct {
      uint16_t code;
      LPARAM lParam;
    } rows[] = {
        {Smessages::accQueryBGInfo, memory.Address()},  // would fill a background record
        {Smessages::accSkinLoaded, mgr},                // would reach the edit too
        {Smessages::accSkinUnloaded, mgr},              // would unskin both
        {Smessages::accSkinRefresh, mgr},
    };
    for (const auto& r : rows) {
      SCOPED_TRACE(testing::Message() << "command " << r.code);
      EXPECT_EQ(skintest::CommandFromAnotherThread(p->Handle(), r.code, r.lParam), 0);
      skintest::Pump();
      EXPECT_TRUE(memory.Untouched());
      EXPECT_EQ(paneltest::Snap(p, p->SkinData()), panelBefore);
      EXPECT_EQ(paneltest::Snap(edit, edit->SkinData()), editBefore);
    }
    // From this thread the panel answers and passes a removed skin on.
    TacBGInfo info;
    SendMessageA(p->Handle(), Smessages::SM_ALPHACMD, bg, reinterpret_cast<LPARAM>(&info));
    EXPECT_NE(info.Kind, btUnknown);
    SendMessageA(p->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinUnloaded),
                 mgr);
    EXPECT_LT(edit->SkinData()->SectionIndex, 0);
    EXPECT_LT(p->SkinData()->SectionIndex, 0);
    SendMessageA(p->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinLoaded),
                 mgr);
    EXPECT_TRUE(edit->SkinData()->Skinned(true));
    EXPECT_TRUE(p->SkinData()->Skinned(true));
    System::Free(p);
  }
}

// A panel passes a new skin on before it takes it, a removed skin and a
// refresh after its own part (a refresh only while shown), and another
// manager's as they come.
TEST_F(PanelTest, SkinChangesReachTheChildrenInThePanelsOrder) {
  using Smessages::MakeAlphaWParam;
  wintest::MsgSeq seq;
  auto* p = System::Create<paneltest::TRecordingPanel>(form);
  p->Seq = &seq;
  p->SetParent(form);
  p->SetBoundsRect(Rect(10, 10, 210, 110));
  auto* b = System::Create<TsSpeedButton>(p);
  b->SetParent(p);
  b->SetBounds(10, 10, 40, 24);
  form->Show();
  skintest::Pump();
  seq.WatchControl(b, "speed");
  seq.OnlyMessages({Smessages::SM_ALPHACMD, paneltest::kChanging, paneltest::kChanged, paneltest::kPassed});
  int another = 0;
  const LPARAM own = reinterpret_cast<LPARAM>(manager), foreign = reinterpret_cast<LPARAM>(&another);
  const UINT cmd = Smessages::SM_ALPHACMD;
  using paneltest::kChanged;
  using paneltest::kChanging;
  using paneltest::kPassed;
  const struct {
    const char* what;
    uint16_t code;
    LPARAM manager;
    bool shown;
    std::vector<UINT> order;  // 0: the child gets the command
  } rows[] = {
      {"new skin", Smessages::accSkinLoaded, own, true, {kChanging, 0, kChanged, kPassed}},
      {"refresh", Smessages::accSkinRefresh, own, true, {kChanging, kChanged, 0, kPassed}},
      {"removed skin", Smessages::accSkinUnloaded, own, true, {kChanging, kChanged, 0, kPassed}},
      {"new skin again", Smessages::accSkinLoaded, own, true, {kChanging, 0, kChanged, kPassed}},
      {"another's new skin", Smessages::accSkinLoaded, foreign, true, {kChanging, 0, kPassed}},
      {"another's removed skin", Smessages::accSkinUnloaded, foreign, true, {kChanging, 0, kPassed}},
      {"another's refresh", Smessages::accSkinRefresh, foreign, true, {kChanging, 0, kPassed}},
      {"refresh while hidden", Smessages::accSkinRefresh, own, false, {kChanging, kChanged, kPassed}},
  };
  for (const auto& r : rows) {
    p->SetVisible(r.shown);
    skintest::Pump();
    seq.Clear();
    const WPARAM w = MakeAlphaWParam(r.code);
    SendMessageA(p->Handle(), cmd, w, r.manager);
    // The child's repaints ask for other commands meanwhile.
    std::vector<UINT> got;
    for (const wintest::MsgRecord& g : seq.Got())
      if (g.who == "panel")
        got.push_back(g.message);
      else if (g.message == cmd && g.wParam == w && (g.flags & wintest::perform))
        got.push_back(0);
    EXPECT_EQ(got, r.order) << r.what << "\n" << seq.Dump();
  }
}

// Colour swatch panels --------------------------------------------------------

namespace paneltest {

struct TChangeCount : TObject {
  int count = 0;
  void Changed(TObject*) { ++count; }
};

// Red, green, blue, yellow, cyan; the other five cells white.
TsColorsPanel* MakeSwatches(TForm* form, TChangeCount* changes) {
  auto* p = System::Create<TsColorsPanel>(form);
  p->SetParent(form);
  p->SetBounds(10, 10, 160, 80);
  TStringList colors;
  for (const char* c : {"FF0000", "00FF00", "0000FF", "FFFF00", "00FFFF"}) colors.Add(c);
  p->SetColors(&colors);
  if (changes) p->OnChange = System::MethodOf<&TChangeCount::Changed>(changes);
  p->HandleNeeded();
  return p;
}

}  // namespace paneltest

// The swatches in their colours over the panel's section, and the ring of
// the selected one: white right round it, black outside that; the ring
// goes with the selection.
TEST_F(PanelTest, SwatchesAndTheSelectionRing) {
  using skintest::Px;
  auto* p = paneltest::MakeSwatches(form, nullptr);
  form->Show();
  const TColor face = Graphics::ColorToRGB(clBtnFace);
  const struct {
    const char* what;
    unsigned panel;  // the panel's own colour between the swatches
  } skins[] = {
      {"skinned", Px(0x80, 0x60, 0x40)},  // PANEL's COLOR 0x00406080
      {"unskinned", Px(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF)},
  };
  for (const auto& s : skins) {
    SCOPED_TRACE(s.what);
    if (s.what != skins[0].what) {
      manager->SetActive(false);
      skintest::Pump();
    }
    p->SetItemIndex(1);
    skintest::Redraw(p->Handle());
    auto at = [&](int x, int y) { return skintest::ClientPixel(p->Handle(), x, y); };
    // Swatch 1 spans x 33..53, y 6..26; swatch 0 ends at x 26.
    EXPECT_EQ(at(43, 16), Px(0, 255, 0));
    EXPECT_EQ(at(26, 16), Px(255, 0, 0));
    EXPECT_EQ(at(32, 16), Px(255, 255, 255));  // the ring: white ...
    EXPECT_EQ(at(31, 16), Px(0, 0, 0));        // ... then black
    EXPECT_EQ(at(30, 16), s.panel);
    EXPECT_EQ(at(43, 5), Px(255, 255, 255));
    EXPECT_EQ(at(43, 28), Px(0, 0, 0));
    EXPECT_EQ(at(120, 40), Px(255, 255, 255));  // a white cell of its own
    p->SetItemIndex(3);
    skintest::Redraw(p->Handle());
    EXPECT_EQ(at(32, 16), s.panel);
    EXPECT_EQ(at(31, 16), s.panel);
    EXPECT_EQ(at(86, 16), Px(255, 255, 255));  // swatch 3 starts at x 87
    EXPECT_EQ(at(85, 16), Px(0, 0, 0));
  }
}

// A press selects the swatch under it, a press in a gap the lower one, a
// press beside every swatch none; OnChange fires for changes only.
TEST_F(PanelTest, PressSelectsTheSwatchUnderIt) {
  paneltest::TChangeCount changes;
  auto* p = paneltest::MakeSwatches(form, &changes);
  form->Show();
  skintest::Pump();
  const struct {
    int x, y;
    Integer index;
    int changes;
  } presses[] = {
      {43, 16, 1, 1}, {30, 16, 0, 2},  // the gap between 0 and 1
      {29, 16, 0, 2},                  // the same again: no change
      {60, 45, 7, 3}, {150, 70, -1, 4},
  };
  for (const auto& r : presses) {
    SendMessageA(p->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.x, r.y));
    SendMessageA(p->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(r.x, r.y));
    EXPECT_EQ(p->ItemIndex(), r.index) << r.x << "," << r.y;
    EXPECT_EQ(changes.count, r.changes) << r.x << "," << r.y;
  }
  EXPECT_EQ(p->ColorValue(), clWhite);
  p->SetItemIndex(2);
  EXPECT_EQ(p->ColorValue(), clBlue);
  EXPECT_EQ(p->OldSelected(), -1);
}

// An index naming no cell is none: assigned beyond the last cell, or left
// there when the grid shrinks; the panel then paints without a ring.
TEST_F(PanelTest, AnIndexNamingNoCellBecomesNone) {
  paneltest::TChangeCount changes;
  auto* p = paneltest::MakeSwatches(form, &changes);
  p->SetItemIndex(10);
  EXPECT_EQ(p->ItemIndex(), -1);
  EXPECT_EQ(changes.count, 0);
  p->SetItemIndex(9);
  EXPECT_EQ(changes.count, 1);
  p->SetColCount(3);
  EXPECT_EQ(p->ItemIndex(), -1);
  EXPECT_EQ(p->ColorValue(), clWhite);
  EXPECT_EQ(p->Swatches().size(), 6u);
  for (const Spanel::TacSwatch& s : p->Swatches()) EXPECT_FALSE(s.Selected);
  p->SetItemIndex(5);
  p->SetRowCount(1);
  EXPECT_EQ(p->ItemIndex(), -1);
  EXPECT_EQ(p->Count(), 10);  // strings are kept
  auto dib = skintest::Printed(p);
  EXPECT_EQ(dib->At(60, 16), skintest::Px(0, 0, 255));  // swatch 2 stays blue
  // A selection that is still a cell stays.
  p->SetItemIndex(2);
  p->SetColCount(4);
  EXPECT_EQ(p->ItemIndex(), 2);
  EXPECT_TRUE(p->Swatches()[2].Selected);
}

TEST_F(PanelTest, SwatchesLeakNothingOverCycles) {
  form->Show();
  wintest::ExpectStableOverCycles([&] {
    auto* p = paneltest::MakeSwatches(form, nullptr);
    p->SetItemIndex(4);
    skintest::Redraw(p->Handle());
    System::Free(p);
  });
}

// The swatch panel's message sequences: as the panel's, but without a skin
// its painting sends itself WM_NCPAINT (the class library's frame) before
// it paints the swatches; with a swatch selected, focus and its loss
// repaint it (the focus rectangle).
namespace paneltest {

using namespace Smessages;
using namespace skintest::ctlseq;

// The frame the unskinned painting asks for (the whole window).
wintest::MsgEntry Frame() {
  return Ctl(WM_NCPAINT, 1, kS | kD | kB);
}

std::vector<skintest::CtlExpected> SwatchesSkinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB), Frame(),
        DefAny(WM_NCPAINT)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_NCPAINT, kS | kD | kB),
        DefAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"end of an update (6)",
       {CtlCmd(accParentUpdated, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_NCPAINT, kS | kD | kB),
        DefAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlCmd(accMouseEnter, kS | kD), DefCmd(accMouseEnter),
        Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Def(WM_SETFOCUS, 0)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Def(WM_KILLFOCUS, 0)}},
  };
}
std::vector<skintest::CtlExpected> SwatchesUnskinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB), Frame(),
        DefAny(WM_NCPAINT)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_NCPAINT, kS | kD | kB),
        DefAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), Frame(), DefAny(WM_NCPAINT)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), DefCmd(accParentUpdated)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB), Frame(), DefAny(WM_NCPAINT)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Def(WM_SETFOCUS, 0)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Def(WM_KILLFOCUS, 0)}},
  };
}

class SwatchSeqTest : public skintest::CtlSeqTest {};

}  // namespace paneltest

using paneltest::SwatchSeqTest;

TEST_F(SwatchSeqTest, ColoursPanel) {
  Both(skintest::MakeSeq<skintest::TSeqDefault<TsColorsPanel>>, true, paneltest::SwatchesSkinned(),
       paneltest::SwatchesUnskinned(), nullptr, Rect(10, 10, 160, 80));
}

// With a swatch selected, focus and its loss repaint the panel after the
// class library took them (at once, nothing erased: the panel is opaque):
// the focus rectangle is drawn or taken away.
TEST_F(SwatchSeqTest, FocusRepaintsASelection) {
  using namespace skintest::ctlseq;
  auto select = [](skintest::CtlSeqTest& t) { static_cast<TsColorsPanel*>(t.ctl)->SetItemIndex(1); };
  auto focused = [](skintest::CtlSeqTest& t) {
    static_cast<TsColorsPanel*>(t.ctl)->SetItemIndex(1);
    SetFocus(t.Wnd());
  };
  std::vector<skintest::CtlRow> rows = {
      {"focus",
       WM_SETFOCUS,
       0,
       0,
       {Ctl(WM_SETFOCUS, 0, kS), Def(WM_SETFOCUS, 0), CtlAny(WM_PAINT, kS | kD)},
       {},
       false,
       {},
       select},
      {"focus lost",
       WM_KILLFOCUS,
       0,
       0,
       {Ctl(WM_KILLFOCUS, 0, kS), Def(WM_KILLFOCUS, 0), CtlAny(WM_PAINT, kS | kD)},
       {},
       false,
       {},
       focused},
  };
  Run(skintest::MakeSeq<skintest::TSeqDefault<TsColorsPanel>>, rows, Rect(10, 10, 160, 80));
}

}  // namespace spanelwin_test
