// The test skins the gauge, shadow label, splitter, grip, spin button and
// group box window tests paint from (variants GAUGES and CONTROLS_MORE of
// testing/skins/make_test_skins.py), read natively: the sections, colours,
// states and image sizes those tests compute their expected pixels from. A
// generator change that moves one of them fails here, by name, instead of
// as a wrong pixel under Wine.
#include <gtest/gtest.h>

#include <string>

#include "skin/core/sSkinManager.h"
#include "testing/skintest/SkinTestFiles.h"

// A namespace of its own: the test files are compiled in batches.
namespace control_skin_variants {

using skintest::SkinFsTest;

// (r, g, b) as a TColor, $00BBGGRR.
constexpr TColor Tc(unsigned r, unsigned g, unsigned b) {
  return TColor((b << 16) | (g << 8) | r);
}
// (r, g, b) as an image pixel reads without its alpha, $RRGGBB.
constexpr uint32_t Rgb(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// The image's pixel at (x, y) of its own bitmap, alpha dropped.
uint32_t Pixel(const TsMaskData& m, int x, int y) {
  return m.Bitmap ? m.Bitmap->Row32(y)[x].C() & 0xFFFFFF : 0xFF000000u;
}

class ControlSkinVariants : public SkinFsTest {
 protected:
  std::unique_ptr<TacSkinTables> Variant(const char* name) { return Load(name, "C:\\Skins\\variants"); }
  static const TsGeneralData* Sec(const TacSkinTables& t, const char* name) {
    const Integer i = t.GetSkinIndex(name);
    return i < 0 ? nullptr : &t.Sections.at(size_t(i));
  }
};

// One image a control relies on: its states, the size of one state, the
// mask half, the borders, and the colour of each state's first pixel (and
// of the mask half where there is one).
struct TImageCase {
  const char* section;
  const char* image;
  int states;
  int width, height;  // of one state
  int maskKind;
  int border;  // left = top = right = bottom; -1: not a border image
  std::vector<uint32_t> stateColours;
};

void ExpectImage(const TacSkinTables& t, const TImageCase& c) {
  SCOPED_TRACE(std::string(c.section) + "." + c.image);
  const Integer i = t.GetMaskIndex(c.section, c.image);
  ASSERT_GE(i, 0);
  const TsMaskData& m = t.Images.at(size_t(i));
  EXPECT_EQ(m.StateCount, c.states);
  EXPECT_EQ(Smaskdata::WidthOfImage(m), c.width);
  EXPECT_EQ(Smaskdata::HeightOfImage(m), c.height);
  EXPECT_EQ(m.MaskKind, c.maskKind);
  if (c.border >= 0) {
    EXPECT_EQ(m.BorderLeft, c.border);
    EXPECT_EQ(m.BorderTop, c.border);
    EXPECT_EQ(m.BorderRight, c.border);
    EXPECT_EQ(m.BorderBottom, c.border);
    EXPECT_EQ(m.PaintMode, 0);
  }
  ASSERT_TRUE(m.Bitmap);
  ASSERT_EQ(c.stateColours.size(), size_t(c.states));
  for (int s = 0; s < c.states; ++s) {
    // A solid state: its corners and middle alike.
    const int x0 = s * c.width;
    for (auto [x, y] : {std::pair{x0, 0}, {x0 + c.width - 1, c.height - 1}, {x0 + c.width / 2, c.height / 2}})
      EXPECT_EQ(Pixel(m, x, y), c.stateColours[size_t(s)]) << "state " << s << " at " << x << "," << y;
    if (c.maskKind == 1) {
      EXPECT_EQ(Pixel(m, x0 + 1, c.height + 1), 0u) << "mask of state " << s;
    }
  }
}

struct TSectionCase {
  const char* section;
  TColor color;
  TColor hotColor;  // -1: not pinned
  int states;       // -1: not pinned
  int transparency;
  bool reserved;
};

void ExpectSection(const TacSkinTables& t, const TSectionCase& c) {
  SCOPED_TRACE(c.section);
  const Integer i = t.GetSkinIndex(c.section);
  ASSERT_GE(i, 0);
  const TsGeneralData& s = t.Sections.at(size_t(i));
  EXPECT_EQ(s.Color, c.color);
  EXPECT_EQ(s.StateProps[0].Color, c.color);
  if (c.hotColor != -1) {
    EXPECT_EQ(s.HotColor, c.hotColor);
    EXPECT_EQ(s.StateProps[1].Color, c.hotColor);
  }
  if (c.states != -1) {
    EXPECT_EQ(s.StateCount, c.states);
  }
  EXPECT_EQ(s.Transparency, c.transparency);
  EXPECT_EQ(s.ReservedBoolean, c.reserved);
  EXPECT_EQ(s.GradientPercent, 0);  // flat: a read-back compares exact colours
  EXPECT_EQ(s.ImagePercent, 0);
}

}  // namespace control_skin_variants

using control_skin_variants::ControlSkinVariants;

// The gauge's window tests paint the body, the reserved body with its
// border, and the two bars; the shadow label's take the skin's shadow.
TEST_F(ControlSkinVariants, Gauges) {
  using namespace control_skin_variants;
  auto t = Variant("GAUGES");
  ASSERT_TRUE(t);
  const TSectionCase sections[] = {
      {"GAUGE", Tc(30, 60, 90), -1, -1, 0, false},
      {"GAUGE_RES", Tc(90, 60, 30), -1, -1, 0, true},
      {"PROGRESSH", Tc(200, 40, 40), -1, -1, 0, false},
      {"PROGRESSV", Tc(40, 200, 40), -1, -1, 0, false},
  };
  for (const TSectionCase& c : sections) ExpectSection(*t, c);

  const TImageCase images[] = {
      {"GAUGE_RES", "BORDERSMASK", 1, 6, 6, 1, 2, {Rgb(250, 250, 0)}},
      {"PROGRESSH", "LRGN", 1, 6, 6, 0, 2, {Rgb(0, 0, 0)}},
      {"PROGRESSV", "LRGN", 1, 6, 6, 0, 2, {Rgb(0, 0, 0)}},
  };
  for (const TImageCase& c : images) ExpectImage(*t, c);
  // The plain gauge has no border, so its bar starts at the edge.
  EXPECT_EQ(t->GetMaskIndex("GAUGE", "BORDERSMASK"), -1);

  const TsSkinData& d = t->CompanionSkinData;
  EXPECT_EQ(d.ShadowColor, Tc(0, 0, 160));
  EXPECT_EQ(d.ShadowBlur, 2);
  EXPECT_EQ(d.ShadowOffset, 3);
}

// The splitter's three states and its grip pictures, the spin edits' small
// buttons, the group box's frame and the up-down's four arrow sections.
TEST_F(ControlSkinVariants, ControlsMore) {
  using namespace control_skin_variants;
  auto t = Variant("CONTROLS_MORE");
  ASSERT_TRUE(t);
  const TSectionCase sections[] = {
      {"SPLITTER", Tc(70, 130, 190), Tc(190, 130, 70), 3, 0, false},
      {"SPEEDBUTTON_SMALL", Tc(170, 220, 90), Tc(90, 170, 220), 3, 0, false},
      // ACTEST's half transparent group box is gone: its colour shows flat.
      {"GROUPBOX", Tc(140, 110, 80), -1, -1, 0, false},
  };
  for (const TSectionCase& c : sections) ExpectSection(*t, c);
  const TsGeneralData* group = Sec(*t, "GROUPBOX");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->FontColor.Color, Tc(250, 250, 200));

  const TImageCase images[] = {
      {"SPLITTER", "BORDERSMASK", 3, 12, 12, 1, 2, {Rgb(250, 60, 120), Rgb(60, 250, 120), Rgb(120, 60, 250)}},
      {"SPEEDBUTTON_SMALL",
       "BORDERSMASK",
       3,
       12,
       12,
       1,
       2,
       {Rgb(100, 20, 60), Rgb(20, 100, 60), Rgb(60, 20, 100)}},
      {"GROUPBOX", "BORDERSMASK", 1, 12, 12, 1, 2, {Rgb(20, 160, 140)}},
      {"GLOBALINFO", "GRIPVERT", 3, 4, 20, 0, -1, {Rgb(255, 200, 0), Rgb(0, 200, 255), Rgb(200, 0, 255)}},
      {"GLOBALINFO", "GRIPHORZ", 3, 20, 4, 0, -1, {Rgb(255, 100, 0), Rgb(0, 100, 255), Rgb(100, 0, 255)}},
  };
  for (const TImageCase& c : images) ExpectImage(*t, c);

  // The up-down's arrows take one section per direction.
  for (const char* s : {"SCROLLBTNTOP", "SCROLLBTNBOTTOM", "SCROLLBTNLEFT", "SCROLLBTNRIGHT"})
    EXPECT_NE(Sec(*t, s), nullptr) << s;
  const TsGeneralData* left = Sec(*t, "SCROLLBTNLEFT");
  const TsGeneralData* right = Sec(*t, "SCROLLBTNRIGHT");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->Color, Tc(120, 40, 120));
  EXPECT_EQ(left->HotColor, Tc(140, 60, 140));
  EXPECT_EQ(right->Color, Tc(40, 160, 80));
  EXPECT_EQ(right->HotColor, Tc(70, 190, 110));
}
