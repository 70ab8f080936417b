/*
 * Loads skins from the test tree, recolours them in place with the hue, saturation and brightness
 * functions, and compares the result with an untouched load. Take flattens a table set into one
 * Snapshot, so that whole skins compare with a single ==, while ImagePixels narrows the view to
 * one image. The recolouring functions change the tables they are given, so each change gets a
 * freshly loaded copy. Expected values come from another load or from Sgraphutils::ChangeHue
 * applied to the untouched colours.
 */
#include <gtest/gtest.h>

#include <vector>

#include "skin/core/sSkinManager.h"
#include "skin/graphics/sGraphUtils.h"
#include "testing/skintest/SkinTestFiles.h"

namespace sskinrecolour_test {

using namespace Sskinmanager;
using skintest::SkinFsTest;

namespace {

// Right and Bottom are exclusive, so {0, 0, 30, 20} gives 600 values row by row and an empty
// rectangle gives none. Nothing is clipped here: r must lie within the bitmap.
std::vector<uint32_t> Pixels(const TacRaster& b, TRect r) {
  std::vector<uint32_t> out;
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    for (int32_t x = r.Left; x < r.Right; ++x) out.push_back(b.Row32(y)[x].C());
  return out;
}

std::vector<uint32_t> Pixels(const TacRaster& b) {
  return Pixels(b, TRect{0, 0, b.Width(), b.Height()});
}

// The pixels of one image: its own bitmap or its rectangle of the master.
std::vector<uint32_t> ImagePixels(const TacSkinTables& t, const char* sec, const char* img) {
  Integer i = t.GetMaskIndex(sec, img);
  // Two missing images would both yield an empty vector and compare equal, so this check is what
  // makes the test fail for them.
  EXPECT_GE(i, 0) << sec << "." << img;
  if (i < 0) return {};
  const TsMaskData& m = t.Images[size_t(i)];
  return m.Bitmap ? Pixels(*m.Bitmap) : Pixels(*t.MasterBitmap, m.SourceRect);
}

// The text colour comes first and the four contours follow. NoneContoursAndKeyPixelsStay relies on
// this order when it walks entries 1 to 4.
std::vector<TColor> FontColours(const TsFontColor& f) {
  return {f.Color, f.Left, f.Top, f.Right, f.Bottom};
}

// Every colour and pixel that recolouring may touch, in a fixed order.
struct Snapshot {
  std::vector<uint32_t> Pixels;
  std::vector<TColor> Colours;
  // Sizes and order count as well as values, so snapshots are comparable only between loads of the
  // same skin.
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const TacSkinTables& t) {
  Snapshot s;
  s.Pixels = Pixels(*t.MasterBitmap);
  // Images without a bitmap of their own are rectangles of the master bitmap, whose pixels are
  // already in the snapshot.
  for (const TsMaskData& m : t.Images)
    if (m.Bitmap) {
      std::vector<uint32_t> p = Pixels(*m.Bitmap);
      s.Pixels.insert(s.Pixels.end(), p.begin(), p.end());
    }
  auto add = [&](const std::vector<TColor>& c) { s.Colours.insert(s.Colours.end(), c.begin(), c.end()); };
  for (const TsGeneralData& d : t.Sections) {
    add({d.Color, d.HotColor, d.GlowColor, d.HotGlowColor});
    add(FontColours(d.FontColor));
    add(FontColours(d.HotFontColor));
    // The references are followed unchecked, so a section without a gradient must hold an empty
    // array and not null.
    for (const TsGradRef& g : {d.Gradient, d.HotGradient})
      for (const TsGradPie& p : *g) add({p.Color1, p.Color2});
    for (const TsGenState& st : d.StateProps) {
      add({st.Color, st.GlowColor});
      add(FontColours(st.FontColors));
    }
  }
  add({t.CompanionSkinData.ShadowColor, t.CompanionSkinData.FrameColor});
  return s;
}

class SkinRecolour : public SkinFsTest {};

TEST_F(SkinRecolour, SaturationBeyondHundredWrapsModulo101) {
  // Without this third state the test could pass on two equal results where neither call had
  // changed anything.
  const Snapshot plain = Take(*Load("ACTEST"));
  // 150 - 101 = 49, and a negative amount keeps its sign, so -150 wraps to -49.
  for (auto [big, small] : {std::pair{150, 49}, std::pair{-150, -49}}) {
    auto a = Load("ACTEST");
    auto b = Load("ACTEST");
    ChangeSkinSaturation(*a, big);
    ChangeSkinSaturation(*b, small);
    const Snapshot sa = Take(*a);
    EXPECT_EQ(sa, Take(*b)) << big;
    EXPECT_NE(sa.Pixels, plain.Pixels) << big;
    EXPECT_NE(sa.Colours, plain.Colours) << big;
  }
  // 101 wraps to 0: nothing changes.
  auto c = Load("ACTEST");
  ChangeSkinSaturation(*c, 101);
  EXPECT_EQ(Take(*c), plain);
}

TEST_F(SkinRecolour, HueKeepsTheNamedTitleButtonsAndTheirGlows) {
  struct Case {
    const char* skin;
    // A glow image goes with its button: KEEPHUE1 keeps both buttons and their glows, KEEPHUE2
    // keeps the close button with its glow while the maximise pair turns with the rest.
    std::vector<const char*> kept, changed;
  } cases[] = {
      {"KEEPHUE1", {"BICONCLOSE", "BICONCLOSEGLOW0", "BICONMAX", "BICONMAXGLOW0"}, {}},
      {"KEEPHUE2", {"BICONCLOSE", "BICONCLOSEGLOW0"}, {"BICONMAX", "BICONMAXGLOW0"}},
  };
  for (const Case& c : cases) {
    auto before = Load(c.skin, "C:\\Skins\\variants");
    auto after = Load(c.skin, "C:\\Skins\\variants");
    ChangeSkinHue(*after, 120);
    for (const char* n : c.kept)
      EXPECT_EQ(ImagePixels(*after, "GLOBALINFO", n), ImagePixels(*before, "GLOBALINFO", n))
          << c.skin << " " << n;
    for (const char* n : c.changed)
      EXPECT_NE(ImagePixels(*after, "GLOBALINFO", n), ImagePixels(*before, "GLOBALINFO", n))
          << c.skin << " " << n;
    // Other images change, from the master bitmap and with their own bitmaps.
    for (auto [sec, img] : {std::pair{"COMBOBTN", "BORDERSMASK"}, std::pair{"EDIT", "BORDERSMASK"},
                            std::pair{"BUTTON", "BORDERSMASK"}})
      EXPECT_NE(ImagePixels(*after, sec, img), ImagePixels(*before, sec, img)) << c.skin << " " << sec;
  }
  // Without BIKEEPHUE the title buttons change too.
  auto plain = Load("ACTEST");
  auto turned = Load("ACTEST");
  ChangeSkinHue(*turned, 120);
  EXPECT_NE(ImagePixels(*turned, "GLOBALINFO", "BOXCHECKED"),
            ImagePixels(*plain, "GLOBALINFO", "BOXCHECKED"));
}

TEST_F(SkinRecolour, NoneContoursAndKeyPixelsStay) {
  struct Change {
    const char* name;
    // The three functions share this signature, which lets one loop run them all.
    void (*apply)(TacSkinTables&, Integer);
    Integer amount;
  } changes[] = {{"hue", ChangeSkinHue, 90},
                 {"saturation", ChangeSkinSaturation, 60},
                 {"saturation", ChangeSkinSaturation, -60},
                 {"brightness", ChangeSkinBrightness, 50},
                 {"brightness", ChangeSkinBrightness, -50}};
  const auto plain = Load("ACTEST");
  const TsGeneralData& p0 = plain->Sections[size_t(plain->GetSkinIndex("PANEL"))];
  // These guard the test data: if no contour were -1 to begin with, the loop below would have
  // nothing to check.
  ASSERT_EQ(p0.FontColor.Left, -1);
  ASSERT_EQ(p0.StateProps[0].FontColors.Left, -1);
  for (const Change& c : changes) {
    auto t = Load("ACTEST");
    c.apply(*t, c.amount);
    const TsGeneralData& p = t->Sections[size_t(t->GetSkinIndex("PANEL"))];
    // Proves that the change took effect on this section, so the unchanged contours below mean
    // something.
    EXPECT_NE(p.Color, p0.Color) << c.name << " " << c.amount;
    for (auto [was, now] :
         {std::pair{&p0.FontColor, &p.FontColor}, std::pair{&p0.HotFontColor, &p.HotFontColor},
          std::pair{&p0.StateProps[0].FontColors, &p.StateProps[0].FontColors}})
      for (size_t k = 1; k < 5; ++k)
        if (FontColours(*was)[k] == -1) {
          // -1 stands for no contour and is not a colour; turned like one, it would become a
          // contour that the skin never asked for.
          EXPECT_EQ(FontColours(*now)[k], -1) << c.name << " " << c.amount;
        }
    // The magenta key pixel of the master bitmap stays; its neighbour changes.
    EXPECT_EQ(t->MasterBitmap->Row32(0)[0].C(), 0x00FF00FFu) << c.name;
    EXPECT_NE(t->MasterBitmap->Row32(0)[1].C(), plain->MasterBitmap->Row32(0)[1].C()) << c.name;
  }
}

TEST_F(SkinRecolour, SharedGradientChangesOnce) {
  // ONESTATE's two states and its flat fields share one gradient array.
  auto before = Load("STATES1", "C:\\Skins\\variants");
  auto t = Load("STATES1", "C:\\Skins\\variants");
  const TsGeneralData& d = t->Sections[size_t(t->GetSkinIndex("ONESTATE"))];
  ASSERT_EQ(d.StateProps[0].Gradient.get(), d.Gradient.get());
  ASSERT_EQ(d.StateProps[1].Gradient.get(), d.Gradient.get());
  // A copy by value from the untouched load, so it keeps the colours from before the turn.
  const TsGradArray g0 = *before->Sections[size_t(before->GetSkinIndex("ONESTATE"))].Gradient;
  ASSERT_EQ(g0.size(), 2u);
  ChangeSkinHue(*t, 90);
  for (size_t i = 0; i < g0.size(); ++i) {
    // The array has three holders here, the flat field and two states. Recoloured once for each of
    // them it would be turned by 3 * 90 = 270 degrees instead of 90.
    EXPECT_EQ((*d.Gradient)[i].Color1, Sgraphutils::ChangeHue(90, g0[i].Color1)) << i;
    EXPECT_EQ((*d.Gradient)[i].Color2, Sgraphutils::ChangeHue(90, g0[i].Color2)) << i;
  }
  // BUTTON's gradient, shared with its normal state, likewise.
  auto plain = Load("ACTEST");
  auto turned = Load("ACTEST");
  ChangeSkinHue(*turned, 90);
  const TsGeneralData& b0 = plain->Sections.at(size_t(plain->GetSkinIndex("BUTTON")));
  const TsGeneralData& b = turned->Sections.at(size_t(turned->GetSkinIndex("BUTTON")));
  ASSERT_EQ(b.StateProps[0].Gradient.get(), b.Gradient.get());
  ASSERT_EQ(b.Gradient->size(), 2u);
  for (size_t i = 0; i < b0.Gradient->size(); ++i)
    EXPECT_EQ((*b.Gradient)[i].Color2, Sgraphutils::ChangeHue(90, (*b0.Gradient)[i].Color2)) << i;
}

}  // namespace

}  // namespace sskinrecolour_test
