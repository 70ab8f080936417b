// The rules of "skinhost --check --look" on a raster of what the screen
// shows: whether an area is one colour, how readable its drawn text is
// against what is behind it, where the text's ink lies, and whether two
// captions run into each other. Pure, so that the rules are tested natively.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace Lookrules {

// 0x00RRGGBB pixels, row by row.
struct TRaster {
  int W = 0;
  int H = 0;
  std::vector<uint32_t> Px;
  TRaster() = default;
  TRaster(int w, int h, uint32_t fill = 0) : W(w), H(h), Px(size_t(w) * size_t(h), fill) {}
  uint32_t At(int x, int y) const { return Px[size_t(y) * size_t(W) + size_t(x)]; }
  void Set(int x, int y, uint32_t v) { Px[size_t(y) * size_t(W) + size_t(x)] = v; }
};

// Right and bottom exclusive.
struct TBox {
  int L = 0, T = 0, R = 0, B = 0;
  bool Empty() const { return R <= L || B <= T; }
  int W() const { return R - L; }
  int H() const { return B - T; }
};

inline TBox Intersect(const TBox& a, const TBox& b) {
  return {std::max(a.L, b.L), std::max(a.T, b.T), std::min(a.R, b.R), std::min(a.B, b.B)};
}
inline bool Overlap(const TBox& a, const TBox& b) {
  return !a.Empty() && !b.Empty() && !Intersect(a, b).Empty();
}

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
inline double Luminance(uint32_t rgb) {
  auto lin = [](uint32_t c8) {
    const double c = c8 / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin((rgb >> 16) & 0xFF) + 0.7152 * lin((rgb >> 8) & 0xFF) + 0.0722 * lin(rgb & 0xFF);
}

// 1 (the same) to 21 (black on white), either way round.
inline double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A ratio a person reads text at, and the least difference that counts as
// drawn ink rather than a shade of the background.
constexpr double kReadable = 3.0;
constexpr double kInk = 1.25;

// Whether every pixel of the box (clipped to the raster) is one colour.
inline bool SingleColour(const TRaster& r, TBox b) {
  b = Intersect(b, {0, 0, r.W, r.H});
  if (b.Empty()) return false;
  const uint32_t first = r.At(b.L, b.T);
  for (int y = b.T; y < b.B; ++y)
    for (int x = b.L; x < b.R; ++x)
      if (r.At(x, y) != first) return false;
  return true;
}

// The colour most of the box shows: what text is drawn on.
inline uint32_t Background(const TRaster& r, TBox b) {
  b = Intersect(b, {0, 0, r.W, r.H});
  std::map<uint32_t, int> n;
  for (int y = b.T; y < b.B; ++y)
    for (int x = b.L; x < b.R; ++x) ++n[r.At(x, y)];
  uint32_t best = 0;
  int most = -1;
  for (const auto& [c, k] : n)
    if (k > most) most = k, best = c;
  return best;
}

// The colour that covers at least the given share of the box, if one does.
struct TDominant {
  bool Found = false;
  uint32_t Colour = 0;
};

inline TDominant Dominant(const TRaster& r, TBox b, double share) {
  b = Intersect(b, {0, 0, r.W, r.H});
  TDominant d;
  if (b.Empty()) return d;
  std::map<uint32_t, int> n;
  for (int y = b.T; y < b.B; ++y)
    for (int x = b.L; x < b.R; ++x) ++n[r.At(x, y)];
  for (const auto& [c, k] : n)
    if (k >= share * b.W() * b.H()) d = {true, c};
  return d;
}

// Whether the box is one colour and that colour is what most of the ring
// of `width` pixels round it shows (the part inside `parent`): a
// see-through control with nothing of its own to draw, not a block painted
// over its parent.
inline bool SeeThrough(const TRaster& r, TBox b, int width, TBox parent) {
  const TBox in = Intersect(b, {0, 0, r.W, r.H});
  if (!SingleColour(r, in)) return false;
  const TBox out =
      Intersect(Intersect({b.L - width, b.T - width, b.R + width, b.B + width}, {0, 0, r.W, r.H}), parent);
  const uint32_t colour = r.At(in.L, in.T);
  int same = 0, ring = 0;
  for (int y = out.T; y < out.B; ++y)
    for (int x = out.L; x < out.R; ++x) {
      if (x >= in.L && x < in.R && y >= in.T && y < in.B) continue;
      ++ring;
      same += r.At(x, y) == colour;
    }
  return ring > 0 && same * 2 > ring;
}

// What the ink in a box tells: its extent and how readable it is (the
// median contrast of the ink pixels with what is behind them, so that a few
// strong glyph pixels do not make faint text pass). What is behind a pixel
// is the colour that covers half its row (a face shaded from top to bottom
// has a colour of its own in every row), else the one that covers half its
// column (a face shaded from side to side), else the colour most of the box
// shows. A pixel of the colour of its row, or of a colour that runs down
// nearly all its column, is no ink: the sides of a frame, a band across the
// face; a glyph's stem in a low box is. Text is drawn in one colour, the
// ink's most common one (when it holds an eighth of the ink or more): the
// caption reads at least as that colour does (the median of its pixels'
// contrasts), whatever a soft shadow or glow round it adds.
struct TInk {
  TBox Extent;  // empty without ink
  int Pixels = 0;
  uint32_t Back = 0;
  double Contrast = 1.0;
};

inline TInk InkIn(const TRaster& r, TBox b) {
  TInk ink;
  b = Intersect(b, {0, 0, r.W, r.H});
  if (b.Empty()) return ink;
  ink.Back = Background(r, b);
  std::vector<TDominant> columns(size_t(b.W())), sides(size_t(b.W()));
  for (int x = b.L; x < b.R; ++x) {
    columns[size_t(x - b.L)] = Dominant(r, {x, b.T, x + 1, b.B}, 0.5);
    sides[size_t(x - b.L)] = Dominant(r, {x, b.T, x + 1, b.B}, 0.9);
  }
  std::vector<double> ratios;
  std::map<uint32_t, std::vector<double>> byColour;
  TBox e{b.R, b.B, b.L, b.T};
  for (int y = b.T; y < b.B; ++y) {
    const TDominant row = Dominant(r, {b.L, y, b.R, y + 1}, 0.5);
    for (int x = b.L; x < b.R; ++x) {
      const uint32_t px = r.At(x, y);
      const TDominant &column = columns[size_t(x - b.L)], &side = sides[size_t(x - b.L)];
      if ((row.Found && ContrastRatio(px, row.Colour) < kInk) ||
          (side.Found && ContrastRatio(px, side.Colour) < kInk))
        continue;
      const double c = ContrastRatio(px, row.Found ? row.Colour : column.Found ? column.Colour : ink.Back);
      if (c < kInk) continue;
      ratios.push_back(c);
      byColour[px].push_back(c);
      e = {std::min(e.L, x), std::min(e.T, y), std::max(e.R, x + 1), std::max(e.B, y + 1)};
    }
  }
  ink.Pixels = int(ratios.size());
  if (ratios.empty()) return ink;
  ink.Extent = e;
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  ink.Contrast = median(ratios);
  auto text = byColour.begin();
  for (auto it = byColour.begin(); it != byColour.end(); ++it)
    if (it->second.size() > text->second.size()) text = it;
  if (text->second.size() * 8 >= ratios.size()) ink.Contrast = std::max(ink.Contrast, median(text->second));
  return ink;
}

// A row's text on a box of its own inside the row's face (an opaque text
// box within the selection drawn round it). The ground is what most of the
// ink's extent shows; the list's face is what the rows at rest show. Text
// on the list's face, on a selection filling the row, or on a selection
// drawn as a box round it on the list's face (framed or not) has the
// list's face two pixels round its ground, or the row's edge; an opaque
// box inside the selection has the selection there.
struct TTextBox {
  bool Found = false;
  uint32_t Ground = 0;  // the box the text lies on
  uint32_t Around = 0;  // what most of the outline round it shows
};

inline TTextBox OwnTextBox(const TRaster& r, const TBox& row, const TBox& extent, uint32_t list) {
  TTextBox box;
  const TBox in = Intersect(row, {0, 0, r.W, r.H});
  const TBox ext = Intersect(extent, in);
  if (ext.Empty()) return box;
  const uint32_t ground = Background(r, ext);
  if (ContrastRatio(ground, list) < kInk) return box;
  TBox e{in.R, in.B, in.L, in.T};
  for (int y = in.T; y < in.B; ++y)
    for (int x = in.L; x < in.R; ++x)
      if (ContrastRatio(r.At(x, y), ground) < kInk)
        e = {std::min(e.L, x), std::min(e.T, y), std::max(e.R, x + 1), std::max(e.B, y + 1)};
  const TBox o{e.L - 2, e.T - 2, e.R + 2, e.B + 2};
  std::map<uint32_t, int> n;
  int ring = 0, face = 0;
  for (int y = std::max(o.T, in.T); y < std::min(o.B, in.B); ++y)
    for (int x = std::max(o.L, in.L); x < std::min(o.R, in.R); ++x) {
      if (x > o.L && x < o.R - 1 && y > o.T && y < o.B - 1) continue;  // inside the outline
      ++ring;
      ++n[r.At(x, y)];
      face += ContrastRatio(r.At(x, y), list) < kInk;
    }
  if (ring == 0 || face * 2 >= ring) return box;
  box = {true, ground, 0};
  int most = 0;
  for (const auto& [c, k] : n)
    if (k > most) most = k, box.Around = c;
  return box;
}

// A caption is cut when its control has room for the whole of it (the
// measured width and some) but what is drawn is clearly narrower.
inline bool Cut(int drawnWidth, int measuredWidth, int roomWidth) {
  return measuredWidth > 0 && roomWidth >= measuredWidth + 4 && drawnWidth * 4 < measuredWidth * 3;
}

// A caption whose ink is as wide as the font draws it but clearly lower:
// its descenders (or its tops) cut by the box it is drawn in. `wide` and
// `high` are the ink's extent when the caption is drawn whole in its font;
// `room` is the height its box shows (a row half scrolled out of view has
// no room for the whole of it, and is not cut by its own box).
// `stopped` tells that something ends the ink: it reaches the box's edge,
// or a line (a border) runs along its top or bottom; a caption whose ink
// ends on the plain face is drawn as it is, whatever its font.
inline bool CutInHeight(const TBox& drawn, int wide, int high, int room, bool stopped) {
  return stopped && !drawn.Empty() && wide > 0 && high > 0 && room >= high && drawn.W() * 100 >= wide * 85 &&
         drawn.H() + 2 <= high;
}

// Whether the ink of a box ends at the box's top or bottom edge or at a
// line of another colour than the face behind it (most of the row beside
// the ink in one colour of its own).
inline bool InkStopped(const TRaster& r, const TBox& area, const TInk& ink) {
  if (ink.Extent.Empty()) return false;
  if (ink.Extent.T <= area.T || ink.Extent.B >= area.B) return true;
  for (const int y : {ink.Extent.T - 1, ink.Extent.B}) {
    const TDominant row = Dominant(r, {ink.Extent.L, y, ink.Extent.R, y + 1}, 0.6);
    if (row.Found && ContrastRatio(row.Colour, ink.Back) >= kInk) return true;
  }
  return false;
}

// How many pixels of a box two rasters of the same screen show differently.
inline int Differing(const TRaster& a, const TRaster& b, TBox box) {
  box = Intersect(Intersect(box, {0, 0, a.W, a.H}), {0, 0, b.W, b.H});
  int n = 0;
  for (int y = box.T; y < box.B; ++y)
    for (int x = box.L; x < box.R; ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

// Whether a header item with a sort flag shows its arrow: ink of the item
// (its edges left out) that the caption does not account for, beside it or
// above it. `caption` is where the caption's ink lies, empty without one.
inline bool SortArrowShown(const TRaster& r, const TBox& item, const TBox& caption) {
  const TBox in{item.L + 2, item.T + 2, item.R - 3, item.B - 2};
  if (in.Empty()) return false;
  const TBox left{in.L, in.T, caption.Empty() ? in.R : caption.L - 2, in.B};
  const TBox right{caption.Empty() ? in.R : caption.R + 2, in.T, in.R, in.B};
  const TBox above{caption.L, in.T, caption.R, caption.Empty() ? in.T : caption.T - 2};
  const TBox below{caption.L, caption.Empty() ? in.B : caption.B + 2, caption.R, in.B};
  for (const TBox& b : {left, right, above, below})
    if (!Intersect(b, in).Empty() && InkIn(r, Intersect(b, in)).Pixels >= 3) return true;
  return false;
}

// The days of a month (1 to `days`) that no shown cell holds.
inline std::vector<int> DaysNotShown(const std::vector<int>& shown, int days) {
  std::vector<int> missing;
  for (int d = 1; d <= days; ++d)
    if (std::find(shown.begin(), shown.end(), d) == shown.end()) missing.push_back(d);
  return missing;
}

// A face dark enough that a control on it in the system's white or grey
// stands out as left unskinned.
constexpr double kDarkFace = 0.1;

// A control in one of the system's own colours (a window's white, a
// button's grey) on a dark-faced form: a white block in a dark skin.
inline bool SystemWhiteOnDark(uint32_t formFace, uint32_t controlFace, const std::vector<uint32_t>& system) {
  return Luminance(formFace) < kDarkFace &&
         std::find(system.begin(), system.end(), controlFace) != system.end();
}

// Whether a row of tabs shows which is selected as the rest did: the
// selected one in the face the selected tab had (`selectedFace`), no other
// in it. Faces are each tab's most common colour.
inline bool SelectedReads(const std::vector<uint32_t>& faces, size_t selected, uint32_t selectedFace) {
  if (selected >= faces.size() || faces[selected] != selectedFace) return false;
  for (size_t i = 0; i < faces.size(); ++i)
    if (i != selected && faces[i] == selectedFace) return false;
  return true;
}

}  // namespace Lookrules
