// Captions of the "controls" scene under dark and bare skins as a user
// reads them, each on what it is drawn on; under the bare skin also the
// gauges' frames. DARKBANDS (make_test_skins.py): CHECKBOX, the
// band behind a group box's caption, takes PANEL's dark face DARK_BUTTON and
// text DARK_TEXT, while GROUPBOX, with no colours of its own, keeps black
// text; its GLOBALINFO gives the text colour DARK_TEXT and no TCBOTTOM.
// DARKFORMS: the same GROUPBOX over PANEL's lighter face. BAREFORMS: no
// control section, no TCLEFT, the light face of the system's or the
// globals' colours behind the controls. What most pixels
// of a caption's box read is its ground; the ink, the pixels farthest from it.
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "skin/controls/sGaugeWin.h"
#include "skin/controls/sGroupBoxWin.h"
#include "skin/controls/sLabelWin.h"
#include "testing/skinhost/ControlsSceneUnder.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace dark_captions_test {

constexpr unsigned kDarkText = 0xF0F0E6;  // DARK_TEXT (240, 240, 230)

double Lum(unsigned rgb) {
  auto lin = [](unsigned v) {
    const double x = v / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin((rgb >> 16) & 0xFF) + 0.7152 * lin((rgb >> 8) & 0xFF) + 0.0722 * lin(rgb & 0xFF);
}

double Contrast(unsigned a, unsigned b) {
  const double x = Lum(a), y = Lum(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The colours of a screen rectangle, how often each, its ground and ink.
struct Caption {
  explicit Caption(const RECT& r) {
    const wintest::ScreenPixels px(r);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ++counts[px.At(x, y)];
    ground = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
               return a.second < b.second;
             })->first;
    ink = ground;
    for (const auto& [colour, n] : counts)
      if (Contrast(colour, ground) > Contrast(ink, ground)) ink = colour;
  }
  std::map<unsigned, int> counts;
  unsigned ground = 0, ink = 0;
};

// The group box's and the radio group's captions read on the check box band.
TEST(DarkCaptions, GroupCaptionsReadOnTheCheckBoxBand) {
  const struct {
    const char* skin;
    unsigned ink;  // 0: any ink that reads
  } cases[] = {{"variants/DARKBANDS", kDarkText}, {"variants/DARKFORMS", 0}};
  for (const auto& c : cases) {
    Skinhost::ControlsSceneUnder shown(c.skin);
    ASSERT_NE(shown.scene.Form, nullptr);
    std::vector<TsGroupBox*> boxes;
    Skinhost::FindAll(shown.scene.Form, boxes);
    ASSERT_EQ(boxes.size(), 2u);  // the group box and the radio group
    for (TsGroupBox* g : boxes) {
      SCOPED_TRACE(std::string(c.skin) + " " + g->Caption());
      const TRect band = g->CaptionRect();
      RECT wr{};
      GetWindowRect(g->Handle(), &wr);
      Caption cap(RECT{wr.left + band.Left, wr.top + band.Top, wr.left + band.Right, wr.top + band.Bottom});
      EXPECT_GE(Contrast(cap.ink, cap.ground), 3.0) << std::hex << cap.ink << " on " << cap.ground;
      if (c.ink) {
        EXPECT_GT(cap.counts[c.ink], 10) << "ink " << std::hex << cap.ink << " on " << cap.ground;
      }
    }
  }
}

// A link label at rest, its skin giving no TCBOTTOM and its parent no text
// colour, is in the skin's text colour as the plain label beside it.
TEST(DarkCaptions, WebLabelTakesTheSkinsTextColour) {
  Skinhost::ControlsSceneUnder shown("variants/DARKBANDS");
  ASSERT_NE(shown.scene.Form, nullptr);
  std::vector<TsWebLabel*> links;
  Skinhost::FindAll(shown.scene.Form, links);
  ASSERT_EQ(links.size(), 1u);
  TsWebLabel* w = links[0];
  POINT p{w->Left(), w->Top()};
  ClientToScreen(w->Parent()->Handle(), &p);
  Caption cap(RECT{p.x, p.y, p.x + w->Width(), p.y + w->Height()});
  EXPECT_GT(cap.counts[kDarkText], 10) << "ink " << std::hex << cap.ink << " on " << cap.ground;
}

// The shadow label's text reads on the bare skin's light panel: not the
// white its options hold for a skin without a text colour of its own.
TEST(DarkCaptions, ShadowLabelTextReadsUnderTheBareSkin) {
  Skinhost::ControlsSceneUnder shown("variants/BAREFORMS");
  ASSERT_NE(shown.scene.Form, nullptr);
  std::vector<TsLabelFX*> labels;
  Skinhost::FindAll(shown.scene.Form, labels);
  ASSERT_EQ(labels.size(), 1u);
  TsLabelFX* l = labels[0];
  POINT p{l->Left(), l->Top()};
  ClientToScreen(l->Parent()->Handle(), &p);
  Caption cap(RECT{p.x, p.y, p.x + l->Width(), p.y + l->Height()});
  // The text's own colour: the one drawn last, found where the shadow does
  // not reach (it falls right and below); its ink is what reads farthest
  // from the ground.
  EXPECT_GE(Contrast(cap.ink, cap.ground), 3.0) << std::hex << cap.ink << " on " << cap.ground;
  EXPECT_EQ(cap.counts[0xFFFFFF], 0) << "white text on " << std::hex << cap.ground;
}

// Each gauge of the bare skin, which has no GAUGE section, shows a frame
// that stands out from the panel just outside it (3:1), on all four sides.
TEST(DarkCaptions, GaugesFramedUnderTheBareSkin) {
  Skinhost::ControlsSceneUnder shown("variants/BAREFORMS");
  ASSERT_NE(shown.scene.Form, nullptr);
  std::vector<TsGauge*> gauges;
  Skinhost::FindAll(shown.scene.Form, gauges);
  ASSERT_EQ(gauges.size(), 3u);
  for (TsGauge* g : gauges) {
    SCOPED_TRACE(testing::Message() << "gauge at " << g->Left() << "," << g->Top());
    POINT p{g->Left(), g->Top()};
    ClientToScreen(g->Parent()->Handle(), &p);
    const int w = g->Width(), h = g->Height();
    const wintest::ScreenPixels px(RECT{p.x - 2, p.y - 2, p.x + w + 2, p.y + h + 2});
    const struct {
      int x, y, dx, dy;  // a frame pixel and the way out
    } sides[] = {{p.x + w / 2, p.y, 0, -1},
                 {p.x + w / 2, p.y + h - 1, 0, 1},
                 {p.x, p.y + h / 2, -1, 0},
                 {p.x + w - 1, p.y + h / 2, 1, 0}};
    for (const auto& s : sides) {
      const unsigned frame = px.At(s.x, s.y), outside = px.At(s.x + s.dx, s.y + s.dy);
      EXPECT_GE(Contrast(frame, outside), 3.0) << std::hex << frame << " beside " << outside;
    }
  }
}

}  // namespace dark_captions_test
