// Skinned labels under Wine: disabled text in one mixed colour (and the
// ancestor's raised look without a skin), the font colour reset when the
// skin goes, the bound label's label, the link label's shell call and the
// sticky label's coupling with its control's window procedure.
#include "skin/controls/sLabelWin.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "classlib/rtl/Filer.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/sBoundLabelWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "testing/skintest/CallTableCheck.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/WinPixels.h"

namespace slabelwin_test {

using Graphics::ColorToRGB;
using Smessages::SM_ALPHACMD;

namespace {

// 0x00RRGGBB as a DIB pixel reads.
unsigned Px(TColor c) {
  const COLORREF r = COLORREF(ColorToRGB(c));
  return (unsigned(GetRValue(r)) << 16) | (unsigned(GetGValue(r)) << 8) | GetBValue(r);
}

constexpr unsigned Ground = 0x00FF00;  // a colour neither skin nor system uses here

// How many pixels of each colour but the ground the label paints.
std::map<unsigned, int> Inks(TControl* label) {
  wintest::DibPixels dib(label->Width(), label->Height());
  HBRUSH b = CreateSolidBrush(RGB(0, 255, 0));
  RECT r{0, 0, label->Width(), label->Height()};
  FillRect(dib.DC(), &r, b);
  DeleteObject(b);
  label->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dib.DC()), 0);
  std::map<unsigned, int> inks;
  for (unsigned p : dib.All())
    if (p != Ground) ++inks[p];
  return inks;
}

class LabelTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    form->Show();
  }
  template <class L>
  L* Place(const char* caption) {
    auto* l = new L(form);
    l->SetParent(form);
    l->SetCaption(caption);
    l->SetLeft(10);
    l->SetTop(10);
    return l;
  }
};

}  // namespace

// Under ACTEST a disabled label draws its text once, every inked pixel in
// the 0.4 mix of its skin font colour (the global FONTCOLOR 0x000010) and
// the form's colour; without the skin the ancestor's raised look shows the
// highlight and the shadow colours.
TEST_F(LabelTest, DisabledLabelDrawsItsTextInOneMixedColour) {
  auto* l = Place<TsLabel>("WWW MMM");
  l->SetEnabled(false);
  const TColor formColour = Svclutils::GetControlColor(form);
  const unsigned mixed = Px(Sgraphutils::MixColors(TColor(0x000010), formColour, 0.4));
  auto inks = Inks(l);
  ASSERT_FALSE(inks.empty());
  EXPECT_EQ(inks.size(), 1u) << "text drawn in more than one colour";
  EXPECT_TRUE(inks.count(mixed)) << std::hex << inks.begin()->first << " vs " << mixed;
  EXPECT_FALSE(inks.count(Px(clBtnHighlight)));

  manager->SetActive(false);
  inks = Inks(l);
  EXPECT_TRUE(inks.count(Px(clBtnHighlight)));
  EXPECT_TRUE(inks.count(Px(clBtnShadow)));
  EXPECT_FALSE(inks.count(mixed));
}

// An enabled label paints with the skin's font colour; a label with its own
// colour keeps it when UseSkinColor is off.
TEST_F(LabelTest, FontColourComesFromTheSkinUnlessTheLabelKeepsItsOwn) {
  auto* skinColour = Place<TsLabel>("WWW");
  auto* own = Place<TsLabel>("WWW");
  own->SetUseSkinColor(false);
  own->Font()->SetColor(TColor(0x0000C0));
  EXPECT_TRUE(Inks(skinColour).count(Px(TColor(0x000010))));
  EXPECT_TRUE(Inks(own).count(Px(TColor(0x0000C0))));
}

// Sub-command 2 of the default manager resets a skin-coloured label's font
// colour to clWindowText; one with UseSkinColor off, or a foreign manager's
// command, changes nothing.
TEST_F(LabelTest, SkinRemovedResetsTheFontColourOfSkinColouredLabels) {
  auto* a = Place<TsLabel>("a");
  auto* b = Place<TsLabel>("b");
  b->SetUseSkinColor(false);
  for (auto* l : {a, b}) l->Font()->SetColor(TColor(0x0000C0));
  const WPARAM removed = Smessages::MakeAlphaWParam(Smessages::accSkinUnloaded);
  a->Perform(SM_ALPHACMD, removed, 12345);
  EXPECT_EQ(a->Font()->Color(), TColor(0x0000C0));
  for (auto* l : {a, b}) l->Perform(SM_ALPHACMD, removed, reinterpret_cast<LPARAM>(manager));
  EXPECT_EQ(a->Font()->Color(), clWindowText);
  EXPECT_EQ(b->Font()->Color(), TColor(0x0000C0));
}

// The bound label makes a TsEditLabel through the call table; a label freed
// by someone else leaves the bound label inactive without a dangling label.
TEST_F(LabelTest, BoundLabelsLabelIsAnEditLabelAndForgottenWhenFreed) {
  ASSERT_NE(Acskincalls::Calls.CreateEditLabel, nullptr);
  auto* host = new skintest::TTestButton(form);
  host->SetParent(form);
  host->SetBounds(100, 50, 80, 21);
  TsBoundLabel bound(host, host->SkinData);
  bound.SetText("Name");
  bound.SetActive(true);
  auto* label = dynamic_cast<TsEditLabel*>(bound.FLabel);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->BoundLabel(), &bound);
  EXPECT_EQ(label->Parent(), form);
  System::Free(label);
  EXPECT_EQ(bound.FLabel, nullptr);
  EXPECT_FALSE(bound.Active());
  bound.SetActive(true);  // a new one
  EXPECT_NE(bound.FLabel, nullptr);
}

// The bound label's skin-colour choice is its edit label's.
TEST_F(LabelTest, BoundLabelPassesItsSkinColourChoiceToItsLabel) {
  auto* host = new skintest::TTestButton(form);
  host->SetParent(form);
  host->SetBounds(100, 50, 80, 21);
  TsBoundLabel bound(host, host->SkinData);
  EXPECT_TRUE(bound.UseSkinColor());  // no label yet
  bound.SetActive(true);
  auto* label = dynamic_cast<TsLabel*>(bound.FLabel);
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(bound.UseSkinColor());
  bound.SetUseSkinColor(false);
  EXPECT_FALSE(label->UseSkinColor());
  EXPECT_FALSE(bound.UseSkinColor());
  label->SetUseSkinColor(true);
  EXPECT_TRUE(bound.UseSkinColor());
}

// A left click opens the URL with the show mode; an empty URL opens nothing.
TEST_F(LabelTest, WebLabelOpensItsUrlOnALeftClick) {
  static std::string opened;
  static Integer shown = -1;
  const auto saved = Slabel::ShellOpen;
  Slabel::ShellOpen = [](const std::string& url, Integer cmd) {
    opened = url;
    shown = cmd;
  };
  auto* w = Place<TsWebLabel>("site");
  w->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  w->Perform(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_TRUE(opened.empty());
  w->SetURL("http://example.invalid/");
  w->SetShowMode(soMaximize);
  w->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  w->Perform(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(opened, "http://example.invalid/");
  EXPECT_EQ(shown, Integer(soMaximize));
  Slabel::ShellOpen = saved;
}

// A hovered link label whose skin gives -1 for the hover colour (ACTEST has
// no TCTOP) paints red.
TEST_F(LabelTest, HoveredWebLabelWithoutSkinHoverColourIsRed) {
  auto* w = Place<TsWebLabel>("WWW");
  w->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(w));
  ASSERT_TRUE(w->Hovered());
  EXPECT_TRUE(Inks(w).count(0xFF0000));
  w->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(w));
  EXPECT_FALSE(Inks(w).count(0xFF0000));
}

// The label stands left of its control (100, 50, height 21) at (58, 54);
// moving the control moves it, resizing the control puts the control back
// beside the label, moving the label drags the control.
TEST_F(LabelTest, StickyLabelFollowsItsControlAndDragsIt) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->Handle();  // its moves come as window messages
  panel->SetBounds(100, 50, 80, 21);
  auto* l = Place<TsStickyLabel>("x");
  l->SetAutoSize(false);
  l->SetBounds(0, 0, 40, 13);
  l->SetAttachTo(panel);
  EXPECT_EQ(l->Left(), 58);
  EXPECT_EQ(l->Top(), 54);

  panel->SetBounds(120, 80, 80, 21);
  EXPECT_EQ(l->Left(), 78);
  EXPECT_EQ(l->Top(), 84);

  l->SetBounds(10, 10, 40, 13);
  EXPECT_EQ(panel->Left(), 52);  // 10 + 40 + 2
  EXPECT_EQ(panel->Top(), 6);    // 10 + (13 - 21) / 2

  l->SetAlignTo(altTop);
  EXPECT_EQ(l->Left(), 52);
  EXPECT_EQ(l->Top(), 6 - 13 - 2);

  panel->SetEnabled(false);
  EXPECT_FALSE(l->Enabled());
  panel->SetVisible(false);
  EXPECT_FALSE(l->Visible());
}

// Attaching to another control gives the first its window procedure back;
// freeing the attached control clears AttachTo; a link put on the control
// after ours stays when the label lets go.
TEST_F(LabelTest, StickyLabelGivesTheWindowProcBackOnlyWhileItIsOurs) {
  auto* first = new TPanel(form);
  auto* second = new TPanel(form);
  for (auto* p : {first, second}) {
    p->SetParent(form);
    p->Handle();
    p->SetBounds(100, 50, 80, 21);
  }
  auto* l = Place<TsStickyLabel>("x");
  l->SetAutoSize(false);
  l->SetBounds(0, 0, 40, 13);
  l->SetAttachTo(first);
  l->SetAttachTo(second);
  first->SetBounds(150, 150, 80, 21);
  EXPECT_EQ(l->Left(), 58) << "the first control still moves the label";

  // Somebody links on top of ours, then the label lets go.
  struct Spy : TObject {
    int heard = 0;
    TWindowProc below;
    void Proc(TMessage& m) {
      ++heard;
      below(m);
    }
  } spy;
  spy.below = second->WindowProc;
  second->WindowProc = System::MethodOf<&Spy::Proc>(&spy);
  l->SetAttachTo(nullptr);
  const int before = spy.heard;
  second->SetBounds(10, 10, 80, 21);
  EXPECT_GT(spy.heard, before) << "the later link was taken off";
  EXPECT_EQ(l->Left(), 58);
  second->WindowProc = spy.below;

  l->SetAttachTo(first);
  System::Free(first);
  EXPECT_EQ(l->AttachTo(), nullptr);
  l->SetBounds(5, 5, 40, 13);  // no control to drag
}

// With the labels' unit started, the bound label's maker is set (and every
// other started unit's entries).
TEST(LabelUnit, StartedUnitsSetTheirCallTableEntries) {
  EXPECT_TRUE(System::UnitInitialized("sLabel"));
  skintest::ExpectStartedUnitsSetTheirEntries();
}

// The shadow label ------------------------------------------------------------

namespace {

// The label painted into a DIB prefilled with the ground colour.
std::vector<unsigned> Painted(TControl* label) {
  wintest::DibPixels dib(label->Width(), label->Height());
  HBRUSH b = CreateSolidBrush(RGB(0, 255, 0));
  RECT r{0, 0, label->Width(), label->Height()};
  FillRect(dib.DC(), &r, b);
  DeleteObject(b);
  label->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dib.DC()), 0);
  return dib.All();
}

TsLabelFX* PlaceFX(TForm* form, const char* caption, int x, int y) {
  auto* l = new TsLabelFX(form);
  l->SetParent(form);
  l->Font()->SetSize(14);
  l->SetCaption(caption);
  l->SetLeft(x);
  l->SetTop(y);
  return l;
}

}  // namespace

// Auto-sizing makes room for the shadow: with the label's own defaults
// (distance 1, blur 4; ACTEST has no skin blur) 5 - (-3) = 8 pixels each
// way; with the skin's (GAUGES: blur 2, offset 3) 5 - 0.
TEST_F(LabelTest, ShadowLabelGrowsByItsMargins) {
  auto* plain = Place<TsLabel>("Shadow");
  plain->Font()->SetSize(14);
  auto* fx = PlaceFX(form, "Shadow", 10, 60);
  EXPECT_EQ(fx->Width(), plain->Width() + 8);
  EXPECT_EQ(fx->Height(), plain->Height() + 8);
  manager->SetSkinDirectory(skintest::SkinsPath("variants"));
  manager->SetSkinName("GAUGES");
  ASSERT_TRUE(manager->Active());
  TsLabelFX::TacShadowData sd = fx->CurrentShadowData();
  EXPECT_EQ(sd.Color, TColor(0x00A00000));
  EXPECT_EQ(sd.Blur, 2);
  EXPECT_EQ(sd.Distance, 3);
  EXPECT_EQ(sd.Alpha, 255);
  fx->SetAutoSize(false);
  fx->SetAutoSize(true);
  EXPECT_EQ(fx->Width(), plain->Width() + 5);
  fx->Shadow()->SetMode(smNone);
  sd = fx->CurrentShadowData();
  EXPECT_EQ(sd.Blur, 0);
  EXPECT_EQ(sd.Alpha, 0);
}

// A form asking for a shadow or a font no screen needs is refused where it
// asks, instead of a label that takes minutes to show; the largest shadow
// it may ask for loads and shows.
TEST_F(LabelTest, ShadowLabelRefusesAShadowOrFontNoScreenNeeds) {
  const struct {
    const char* line;
    const char* message;  // empty: loads
  } cases[] = {
      {"Shadow.BlurCount = 32767", "Error reading X.Shadow.BlurCount on line 3: Value 32767 out of range"},
      {"Shadow.BlurCount = -1", "Error reading X.Shadow.BlurCount on line 3: Value -1 out of range"},
      {"Shadow.Distance = 32767", "Error reading X.Shadow.Distance on line 3: Value 32767 out of range"},
      {"Font.Height = 32767", "Error reading X.Font.Height on line 3: Font height 32767 out of range"},
      {"Shadow.BlurCount = 100", ""},
      {"Shadow.Distance = -100", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto* f = Forms::Create<TForm>(nullptr);
    try {
      Filer::ReadComponentText(std::string("object F: TForm\n  object X: TsLabelFX\n    ") + c.line +
                                   "\n    Caption = 'Schatten'\n  end\nend\n",
                               f);
      EXPECT_STREQ(c.message, "");
      f->Show();
      skintest::Pump();
      EXPECT_FALSE(Inks(dynamic_cast<TControl*>(f->FindComponent("X"))).empty());
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message().rfind(c.message, 0), 0u) << e.Message();
      EXPECT_STRNE(c.message, "");
    }
    System::Free(f);
  }
}

// A left-justified label whose blur goes from 4 to 6 (offset -3 to -5)
// moves two pixels left and up, so the text stays; right-justified it
// moves two right and up and auto-sizing then grows it by 4 to the left
// (its right edge kept), so its text's end (right edge less 7, was less 5)
// stays too; centred it does not move.
TEST_F(LabelTest, ShadowLabelMovesSoTheTextStays) {
  const struct {
    TAlignment alignment;
    int dx, dy;
  } cases[] = {{taLeftJustify, -2, -2}, {taRightJustify, -2, -2}, {taCenter, 0, 0}};
  for (const auto& c : cases) {
    auto* fx = PlaceFX(form, "Moves", 50, 50);
    fx->Shadow()->SetMode(smCustom);
    fx->SetAlignment(c.alignment);
    const TRect before = fx->BoundsRect();
    fx->Shadow()->SetBlurCount(6);
    EXPECT_EQ(fx->Left(), before.Left + c.dx) << c.alignment;
    EXPECT_EQ(fx->Top(), before.Top + c.dy) << c.alignment;
    EXPECT_EQ(fx->Width(), before.Width() + 4) << c.alignment;
    System::Free(fx);
  }
}

// The shadow in its colour below and right of the text over an opaque
// label's colour; the text on top in its own colour; nothing of the
// shadow without blur, with the colour clNone or on a disabled label.
TEST_F(LabelTest, ShadowUnderTheTextInTheShadowColour) {
  auto* fx = PlaceFX(form, "MW", 10, 60);
  fx->SetTransparent(false);
  fx->SetColor(clWhite);
  fx->Shadow()->SetMode(smCustom);
  fx->Shadow()->SetColor(clBlue);
  fx->Shadow()->SetDistance(3);
  fx->Shadow()->SetBlurCount(2);
  fx->Kind()->SetKindType(ktCustom);
  fx->Kind()->SetColor(clBlack);
  auto shadowInk = [&] {
    int blue = 0;
    for (unsigned p : Painted(fx)) {
      const unsigned r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (b > r + 40 && b > g + 40) ++blue;
    }
    return blue;
  };
  const std::vector<unsigned> px = Painted(fx);
  // The label's colour where no shadow falls, through the blend: a = 0,
  // (255 x 255) shr 8 = 254 a byte.
  EXPECT_EQ(px[0], 0xFEFEFEu);
  int text = 0;
  for (unsigned p : px)
    if (p == 0) ++text;
  EXPECT_GT(text, 0);
  EXPECT_GT(shadowInk(), 0);
  fx->Shadow()->SetBlurCount(0);
  EXPECT_EQ(shadowInk(), 0);
  fx->Shadow()->SetBlurCount(2);
  fx->Shadow()->SetColor(clNone);
  EXPECT_EQ(shadowInk(), 0);
  fx->Shadow()->SetColor(clBlue);
  fx->SetEnabled(false);
  EXPECT_EQ(shadowInk(), 0);
}

// Without a shadow and without a section the label paints as the plain
// skinned label does.
TEST_F(LabelTest, ShadowLabelWithoutShadowPaintsAsALabel) {
  auto* plain = new TsCustomLabel(form);
  plain->SetParent(form);
  plain->Font()->SetSize(14);
  plain->SetCaption("Plain text");
  plain->SetBounds(10, 10, 120, 30);
  plain->SetAutoSize(false);
  auto* fx = PlaceFX(form, "Plain text", 10, 60);
  fx->Shadow()->SetMode(smNone);
  fx->SetAutoSize(false);
  fx->SetBounds(10, 60, 120, 30);
  EXPECT_EQ(Painted(fx), Painted(plain));
}

// A skin-coloured label naming a section of the skin writes the plain
// paths (here blur 0) in the section's font colour (EDIT: 0x000080).
TEST_F(LabelTest, SkinKindWithASectionWritesInTheSectionsColour) {
  auto* fx = PlaceFX(form, "WWW", 10, 60);
  fx->Shadow()->SetMode(smCustom);
  fx->Shadow()->SetBlurCount(0);
  fx->SetSkinSection("EDIT");
  EXPECT_EQ(fx->CurrentFontColor(), TColor(0x000080));
  EXPECT_GE(fx->SectionIndex(), 0);
  auto inks = Inks(fx);
  EXPECT_GT(inks[Px(TColor(0x000080))], 0);
}

// The shadow label's message sequences.
namespace {

using namespace Smessages;
using namespace skintest::ctlseq;

// As the label's base (no skin data: 7 and 60 and every other manager's
// command reach the class library), and the own manager's removal resets
// the font colour, which sizes the label again (once) before its parent
// repaints it.
std::vector<skintest::CtlExpected> LabelFXSkinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kP), DefCmd(accQuerySkinned)}},
      {"application (60)", {CtlCmd(accQueryApplication, kP), DefCmd(accQueryApplication)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kP), DefCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kP), DefCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kP), DefCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kP), DefCmd(accSkinUnloaded), CtlAny(WM_WINDOWPOSCHANGED, kP | kD),
        DefAny(WM_WINDOWPOSCHANGED), ParAny(WM_PAINT, kS), ParAny(WM_ERASEBKGND, kS | kD | kB),
        CtlAny(WM_PAINT, kP), ParCmd(accQuerySectionIndex, kS | kD | kB)}},
      {"own manager's refresh (3)", {CtlCmd(accSkinRefresh, kP), DefCmd(accSkinRefresh)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kP), DefCmd(accParentUpdated)}},
      {"repaint",
       {ParAny(WM_PAINT, kS), ParAny(WM_ERASEBKGND, kS | kD | kB), CtlAny(WM_PAINT, kP),
        ParCmd(accQuerySectionIndex, kS | kD | kB)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Par(CM_MOUSELEAVE, 0, kP)}},
  };
}
// Without the skin the removal changes nothing more and the parent's
// painting asks nothing of the label.
std::vector<skintest::CtlExpected> LabelFXUnskinned() {
  std::vector<skintest::CtlExpected> rows = LabelFXSkinned();
  rows[5].out = {CtlCmd(accSkinUnloaded, kP), DefCmd(accSkinUnloaded)};
  rows[8].out = {ParAny(WM_PAINT, kS), ParAny(WM_ERASEBKGND, kS | kD | kB), CtlAny(WM_PAINT, kP)};
  return rows;
}

class LabelFXSeqTest : public skintest::CtlSeqTest {};

}  // namespace

TEST_F(LabelFXSeqTest, ShadowLabel) {
  Both(skintest::MakeSeq<skintest::TSeqDefault<TsLabelFX>>, false, LabelFXSkinned(), LabelFXUnskinned(),
       [](std::vector<skintest::CtlRow>& rows) {
         for (skintest::CtlRow& r : rows) {
           r.perform = true;
           if (r.result) r.result = 0;
         }
       });
}

}  // namespace slabelwin_test
