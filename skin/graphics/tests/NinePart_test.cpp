// The nine-part painter against an expected-pixel model written apart from
// its piece loop: every target pixel is mapped back to its source pixel by
// the geometry alone (corner, edge or centre by position, tile by modulo,
// stretch by the integer factor, state offset, mask rows below). The images
// are the script's files; the expected colours come from its description.
#include <gtest/gtest.h>

#include "testing/skintest/RasterFill.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "skin/graphics/acSkinImages.h"
#include "skin/graphics/sAlphaGraph.h"

namespace {

using skintest::KeyPx;

// The images of testing/paint/make_paint_images.py, decoded as the skin
// loader decodes a skin's pictures, and the colours its description gives
// every pixel: red = 8 x, green = 8 y, blue = 60 + 60 s within state s; the
// mask below holds the grey (0, 127, 255)[(7 x + 3 y) mod 3]; key corners
// have 0xFF00FF where x + y is even in each corner's 2 x 2 square; the soft
// PNG's alpha is min(255, 35 + 30 d), d the distance to the state's edge.
std::shared_ptr<TacRaster> LoadPicture(const std::string& name) {
  std::ifstream f(std::string(MX_PAINT_IMAGES) + "/" + name, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  if (bytes.empty()) {
    ADD_FAILURE() << "missing test image " << name;
    return std::make_shared<TacRaster>(1, 1, Acraster::pf32bit);
  }
  TacImageDecoder& d = Acskinimages::DefaultDecoder();
  return name.ends_with(".png") ? d.DecodePng(bytes.data(), bytes.size())
                                : d.DecodeBmp(bytes.data(), bytes.size());
}

TsColor StateColour(int state, int x, int y) {
  return TsColor{uint8_t(60 + 60 * state), uint8_t(8 * y), uint8_t(8 * x), 255};
}
uint8_t MaskGrey(int x, int y) {
  static const uint8_t greys[3] = {0, 127, 255};
  return greys[(7 * x + 3 * y) % 3];
}
bool IsKey(int x, int y, int w, int h) {
  const bool inCorner = (x < 2 || x >= w - 2) && (y < 2 || y >= h - 2);
  return inCorner && (x + y) % 2 == 0;
}
uint8_t SoftAlpha(int x, int y, int w, int h) {
  const int d = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
  return uint8_t(std::min(255, 35 + 30 * d));
}

struct SkinImage {
  std::shared_ptr<TacRaster> raster;
  TacSkinImage img;
};

// The script's file for an image of that shape.
std::string FileFor(int h, bool masked, bool keyCorners, bool soft, int originX) {
  if (soft) return "nine_soft.png";
  if (originX != 0) return "nine_master.bmp";
  if (masked) return h == 17 ? "nine_flat.bmp" : "nine_masked.bmp";
  return keyCorners ? "nine_keys.bmp" : "nine_plain.bmp";
}

SkinImage MakeImage(int w, int h, int states, bool masked, int l, int t, int r, int b, int paintMode,
                    bool keyCorners = false, int originX = 0, int originY = 0, bool soft = false) {
  SkinImage s;
  s.raster = LoadPicture(FileFor(h, masked, keyCorners, soft, originX));
  const int rows = masked ? 2 * h : h;
  s.img.Source = s.raster.get();
  s.img.OwnBitmap = originX == 0 && originY == 0;
  s.img.SourceRect = Rect(originX, originY, originX + w * states, originY + rows);
  s.img.StateCount = states;
  s.img.MaskKind = masked ? 1 : 0;
  s.img.PaintMode = paintMode;
  s.img.BorderLeft = l, s.img.BorderTop = t, s.img.BorderRight = r, s.img.BorderBottom = b;
  s.img.CornerKey = keyCorners ? 1 : 0;
  s.img.Usable = true;
  return s;
}

TacRaster Sentinel(int w, int h) {
  TacRaster t(w, h, Acraster::pf32bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.Row32(y)[x] = TsColor{uint8_t(x * 3), uint8_t(y * 5), 77, uint8_t(x + y)};
  return t;
}

struct Case {
  std::string name;
  int w, h, states;
  bool masked;
  int l, t, r, b, mode;
  TRect R;
  int targetW, targetH;
  int state;
  bool keyCorners = false;
  bool bgReady = false;
  bool update = false;
  bool alpha32 = false;
  int originX = 0, originY = 0;
  bool soft = false;
};

// One side's piece and offset within the state for a target position.
struct Axis {
  enum Kind { Near, Middle, Far } kind;
  int offset;
};
std::optional<Axis> MapAxis(int p, int start, int end, int nearB, int farB, int stateLen, bool stretched) {
  const int mid = stateLen - nearB - farB;
  if (p < start + nearB) return Axis{Axis::Near, p - start};
  if (p >= end - farB) return Axis{Axis::Far, stateLen - (end - p)};
  if (mid <= 0) return std::nullopt;
  const int span = (end - farB) - (start + nearB);
  const int k = p - (start + nearB);
  if (stretched) {
    if (span % mid != 0) return std::nullopt;  // only integer factors are exact
    return Axis{Axis::Middle, nearB + k / (span / mid)};
  }
  return Axis{Axis::Middle, nearB + k % mid};
}

void Fit(int size, int& a, int& b) {
  if (size >= a + b) return;
  const int d = a + b - size;
  a = std::max(0, a - d / 2);
  b = std::max(0, b - d / 2 - d % 2);
}

// The expected target after painting, pixel by pixel; nullopt where the
// model makes no exact claim (non-integer stretch).
std::optional<TsColor> Expected(const Case& c, const TacRaster& before, const TacRaster* bg, int x, int y) {
  const TsColor d = before.Row32(y)[x];
  const TRect& R = c.R;
  if (!R.Contains(Point(x, y))) return d;
  if (c.state == 0 && (c.mode & 2)) return d;
  if (R.Width() < 2 || R.Height() < 2) return d;
  int l = c.l, t = c.t, r = c.r, b = c.b;
  Fit(R.Width(), l, r);
  Fit(R.Height(), t, b);
  if (c.w - l - r < 0 || c.h - t - b < 0) return d;
  const bool stretched = c.mode & 1;
  const auto ax = MapAxis(x, R.Left, R.Right, l, r, c.w, stretched);
  const auto ay = MapAxis(y, R.Top, R.Bottom, t, b, c.h, stretched);
  const int cw = c.w - l - r, ch = c.h - t - b;
  const bool midX = x >= R.Left + l && x < R.Right - r, midY = y >= R.Top + t && y < R.Bottom - b;
  if ((midX && cw == 0) || (midY && ch == 0)) return d;
  if (midX && midY && !(c.mode & 4)) return d;
  if (!ax || !ay) return std::nullopt;
  const bool corner = !midX && !midY;
  const int st = std::min(c.state, c.states - 1);
  // The source pixel and its mask as the script describes them.
  const int ox = ax->offset, oy = ay->offset;
  TsColor s = c.keyCorners && IsKey(ox, oy, c.w, c.h) ? TsColor::FromC(KeyPx) : StateColour(st, ox, oy);
  if (c.soft) s.A = SoftAlpha(ox, oy, c.w, c.h);
  const bool key = s.C() == KeyPx;
  auto bgPixel = [&]() -> std::optional<TsColor> {
    if (!bg || x >= bg->Width() || y >= bg->Height()) return std::nullopt;
    return bg->Row32(y)[x];
  };
  if (!c.masked) {
    if (!corner || !key) return s;
    const bool flag = c.alpha32 || (c.update && c.keyCorners);
    if (flag && c.bgReady) return bgPixel().value_or(d);
    if (c.bgReady) return d;
    return TsColor::FromC(0x00FF00FF);  // the empty background's colour
  }
  const uint8_t grey = MaskGrey(ox, oy);
  const TsColor m{grey, grey, grey, 255};
  if (stretched && !corner) {
    // Stretched masked pieces: the centre is filtered (no exact claim); the
    // edges mix every pixel, keys included, and become opaque.
    if (midX && midY) return std::nullopt;
    if (c.alpha32) return std::nullopt;
    TsColor o;
    o.R = uint8_t((d.R * m.R + s.R * (256 - m.R)) >> 8);
    o.G = uint8_t((d.G * m.G + s.G * (256 - m.G)) >> 8);
    o.B = uint8_t((d.B * m.B + s.B * (256 - m.B)) >> 8);
    o.A = 255;
    return o;
  }
  if (c.alpha32) {
    if (key) {
      if (corner && c.bgReady) return bgPixel().value_or(d);
      TsColor o = d;
      o.A = 0;
      return o;
    }
    TsColor o;
    o.R = uint8_t((d.R * m.R + s.R * (255 - m.R)) >> 8);
    o.G = uint8_t((d.G * m.R + s.G * (255 - m.R)) >> 8);
    o.B = uint8_t((d.B * m.R + s.B * (255 - m.R)) >> 8);
    o.A = d.A == 0 ? uint8_t(255 - m.R) : (d.A == 255 ? 255 : std::max<uint8_t>(d.A, uint8_t(255 - m.R)));
    return o;
  }
  const bool withBg = corner && c.bgReady;
  const bool flag = corner && c.update && c.keyCorners;
  TsColor o = d;
  if (withBg && flag) {
    o.A = 255;
    if (key) {
      const auto p = bgPixel();
      if (p) o.R = p->R, o.G = p->G, o.B = p->B;
      return o;
    }
  } else if (!withBg && key) {
    return flag ? TsColor::FromC(0x00FF00FF) : d;
  }
  o.R = uint8_t((d.R * m.R + s.R * (256 - m.R)) >> 8);
  o.G = uint8_t((d.G * m.G + s.G * (256 - m.G)) >> 8);
  o.B = uint8_t((d.B * m.B + s.B * (256 - m.B)) >> 8);
  if (withBg && !flag) o.A = 255;
  return o;
}

void RunCase(const Case& c) {
  SCOPED_TRACE(c.name);
  const SkinImage si = MakeImage(c.w, c.h, c.states, c.masked, c.l, c.t, c.r, c.b, c.mode, c.keyCorners,
                                 c.originX, c.originY, c.soft);
  TacRaster target = Sentinel(c.targetW, c.targetH);
  const TacRaster before = target;
  TacRaster back(c.targetW + 4, c.targetH + 4, Acraster::pf32bit);
  for (int y = 0; y < back.Height(); ++y)
    for (int x = 0; x < back.Width(); ++x) back.Row32(y)[x] = TsColor{9, uint8_t(x), uint8_t(y), 200};
  const TacBGRaster bg = c.bgReady ? TacBGRaster{&back, 0, 0, 0xFF00FF, true} : Acpaint::EmptyBG;
  if (c.alpha32)
    Salphagraph::DrawSkinRect32(target, c.R, bg, si.img, c.state);
  else
    Salphagraph::DrawSkinRect(target, c.R, bg, si.img, c.state, c.update);
  int checked = 0;
  for (int y = 0; y < c.targetH; ++y)
    for (int x = 0; x < c.targetW; ++x) {
      const auto e = Expected(c, before, c.bgReady ? &back : nullptr, x, y);
      if (!e) continue;
      ++checked;
      ASSERT_EQ(target.Row32(y)[x].C(), e->C()) << "at " << x << "," << y;
    }
  EXPECT_GT(checked, 0);
}

TEST(NinePart, MatchesTheGeometryModel) {
  const Case cases[] = {
      // name, w, h, states, masked, l, t, r, b, mode, R, target size, state
      {"masked own bitmap 40x30 with centre", 30, 30, 3, true, 10, 8, 7, 9, 4, Rect(3, 2, 43, 32), 48, 36, 1},
      {"masked 300x100 tiles", 30, 30, 3, true, 10, 8, 7, 9, 4, Rect(2, 3, 302, 103), 306, 108, 0},
      {"unmasked 300x100 without centre", 30, 30, 3, false, 10, 8, 7, 9, 0, Rect(2, 3, 302, 103), 306, 108,
       2},
      {"12 wide: borders 6 and 6", 30, 30, 3, true, 10, 10, 10, 10, 4, Rect(4, 1, 16, 31), 20, 34, 0},
      {"13 wide: borders 7 and 6", 30, 30, 3, true, 10, 10, 10, 10, 4, Rect(4, 1, 17, 31), 20, 34, 0},
      {"1 x n draws nothing", 30, 30, 3, true, 10, 10, 10, 10, 4, Rect(4, 1, 5, 31), 20, 34, 0},
      {"ch = 0", 30, 17, 3, true, 10, 8, 7, 9, 4, Rect(1, 1, 61, 51), 64, 54, 0},
      {"state past the count", 30, 30, 3, true, 10, 8, 7, 9, 4, Rect(3, 2, 43, 32), 48, 36, 7},
      {"flag 2, state 0", 30, 30, 3, true, 10, 8, 7, 9, 6, Rect(3, 2, 43, 32), 48, 36, 0},
      {"flag 2, state 1", 30, 30, 3, true, 10, 8, 7, 9, 6, Rect(3, 2, 43, 32), 48, 36, 1},
      {"clipped at the top left", 30, 30, 3, true, 10, 8, 7, 9, 4, Rect(-5, -4, 45, 36), 30, 22, 1},
      {"unmasked 1-pixel edges and centre, cut above and below", 30, 30, 3, false, 15, 15, 14, 14, 4,
       Rect(1, -6, 201, 44), 204, 36, 1},
      {"unmasked tiles cut above, at the left and right", 30, 30, 3, false, 10, 8, 7, 9, 4,
       Rect(-3, -11, 97, 60), 90, 52, 2},
      {"stretched at integer factors", 30, 30, 3, true, 10, 8, 7, 9, 5, Rect(0, 0, 10 + 7 + 39, 8 + 9 + 26),
       60, 46, 1},
      {"stretched unmasked, factor 3", 30, 30, 3, false, 10, 8, 7, 9, 5, Rect(2, 2, 2 + 17 + 39, 2 + 17 + 39),
       64, 64, 2},
  };
  for (const Case& c : cases) RunCase(c);
  // A PNG with soft alpha at the rim: every piece keeps the source's alpha.
  Case soft{"soft alpha, tiled with centre", 30, 30, 3, false, 10, 8, 7, 9, 4, Rect(2, 3, 92, 73), 96, 76, 2};
  soft.soft = true;
  RunCase(soft);
  soft.name = "soft alpha, stretched at integer factors";
  soft.mode = 5;
  soft.R = Rect(0, 0, 10 + 7 + 26, 8 + 9 + 39);
  RunCase(soft);
}

TEST(NinePart, KeyColourMasterRectangleAndBackgrounds) {
  Case base{"", 30, 30, 3, false, 10, 8, 7, 9, 4, Rect(3, 2, 83, 52), 88, 56, 1};
  Case key = base;
  key.name = "key corners from a ready background";
  key.keyCorners = key.bgReady = key.update = true;
  RunCase(key);
  Case keyNoUpdate = key;
  keyNoUpdate.name = "key corners left without update";
  keyNoUpdate.update = false;
  RunCase(keyNoUpdate);
  Case keyEmpty = key;
  keyEmpty.name = "key corners, nothing known behind";
  keyEmpty.bgReady = false;
  RunCase(keyEmpty);
  Case master = base;
  master.name = "master rectangle, masked, key corners";
  master.masked = true;
  master.keyCorners = master.bgReady = master.update = true;
  master.originX = 13, master.originY = 5;
  RunCase(master);
  Case alpha = master;
  alpha.name = "alpha twin over a ready background";
  alpha.alpha32 = true;
  RunCase(alpha);
  Case alphaEmpty = alpha;
  alphaEmpty.name = "alpha twin, nothing behind";
  alphaEmpty.bgReady = false;
  RunCase(alphaEmpty);
  Case alphaUnmasked = key;
  alphaUnmasked.name = "alpha twin, unmasked corners always from the background";
  alphaUnmasked.alpha32 = true;
  alphaUnmasked.update = false;
  RunCase(alphaUnmasked);
}

TEST(NinePart, StretchedPiecesKeepToTheirSourceElsewhere) {
  // A non-integer factor: every pixel of the top edge is one of the source
  // top edge's pixels of its row.
  const SkinImage si = MakeImage(30, 30, 1, false, 10, 8, 7, 9, 5);
  TacRaster target = Sentinel(77, 41);
  Salphagraph::DrawSkinRect(target, Rect(0, 0, 77, 41), Acpaint::EmptyBG, si.img, 0, false);
  for (int y = 0; y < 8; ++y)
    for (int x = 10; x < 70; ++x) {
      const TsColor p = target.Row32(y)[x];
      EXPECT_EQ(p.G, y * 8);
      EXPECT_GE(p.R, 10 * 8);
      EXPECT_LT(p.R, 23 * 8);
    }
}

TEST(NinePart, PlanTilesEdgesWithOneCutPiece) {
  // A 25-pixel edge span with 10-pixel pieces: 10, 10 and a cut 5.
  const SkinImage si = MakeImage(30, 30, 1, true, 10, 10, 10, 10, 0);
  const Salphagraph::TacNinePlan plan =
      Salphagraph::PlanSkinRect(si.img, Rect(0, 0, 45, 30), 0, false, false);
  std::vector<int> widths;
  for (const Salphagraph::TacPaintOp& op : plan.Ops)
    if (op.Piece == Salphagraph::TacPiece::Top) {
      EXPECT_TRUE(op.Tiled);
      for (const auto& span : Acpaint::TileSpans(op.Target.Left, op.Target.Right, op.Source.Width(), true))
        widths.push_back(span.Len);
    }
  EXPECT_EQ(widths, (std::vector<int>{10, 10, 5}));
  EXPECT_EQ(plan.MaskOffset, 30);
}

}  // namespace
