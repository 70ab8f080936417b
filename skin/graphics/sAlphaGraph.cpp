/*
 * Works in place on the rows of 32-bit rasters. The rectangle fills and blends first cut their
 * rectangle to the raster, and the two mask and key copies test each position instead; GetAPixel,
 * SetAPixel and UpdateAlpha check nothing, so their callers must stay inside. Borders are built
 * from FillRect32, which writes its rows through FillLongword. Both colour blends compute a table
 * per channel once and then only look pixels up.
 */
#include "skin/graphics/sAlphaGraph.h"

#include <algorithm>
#include <cmath>

using namespace Acraster;

namespace {

// Under the default rounding mode llrint takes halves to the even neighbour, so 2.5 gives 2 and
// 3.5 gives 4. Clamping keeps results outside 0 to 255 from wrapping around.
uint8_t RoundByte(long double v) {
  const long long r = std::llrint(v);
  return uint8_t(r < 0 ? 0 : (r > 255 ? 255 : r));
}

// A blend of each channel value (0..255) with the colour's channel, worked
// out once per call instead of per pixel: the rounding of the long double
// sum per pixel was most of a skinned control's picture.
struct TacBlendTables {
  uint8_t R[256], G[256], B[256];
};

// blend is called with the old channel value first and the colour's channel second; red is the
// lowest byte of a TColor.
template <class F>
TacBlendTables BlendTables(TColor color, F blend) {
  TacBlendTables t;
  const int kr = color & 0xFF, kg = (color >> 8) & 0xFF, kb = (color >> 16) & 0xFF;
  for (int v = 0; v < 256; ++v) {
    t.R[v] = blend(v, kr);
    t.G[v] = blend(v, kg);
    t.B[v] = blend(v, kb);
  }
  return t;
}

// Clip to the raster with Right and Bottom exclusive.
TRect Clip(const TacRaster& bmp, const TRect& r) {
  // A rectangle wholly outside gives Right below Left or Bottom below Top, so callers must treat
  // that as empty.
  return Rect(std::max(0, r.Left), std::max(0, r.Top), std::min(bmp.Width(), r.Right),
              std::min(bmp.Height(), r.Bottom));
}

}  // namespace

namespace Salphagraph {

// Reverses the four bytes: 0x11223344 becomes 0x44332211.
uint32_t SwapLong(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

TsColor GetAPixel(TacRaster& bmp, int32_t x, int32_t y) {
  return bmp.Row32(y)[x];
}

void SetAPixel(TacRaster& bmp, int32_t x, int32_t y, TsColor c) {
  bmp.Row32(y)[x] = c;
}

void FillLongword(void* address, int32_t count, uint32_t value) {
  const TsColor c = TsColor::FromC(value);
  auto* p = static_cast<TsColor*>(address);
  for (int32_t i = 0; i < count; ++i) p[i] = c;
}

void UpdateAlpha(TacRaster& bmp) {
  UpdateAlpha(bmp, Rect(0, 0, bmp.Width(), bmp.Height()));
}

void UpdateAlpha(TacRaster& bmp, const TRect& r) {
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    TsColor* row = bmp.Row32(y);
    for (int32_t x = r.Left; x < r.Right; ++x) {
      TsColor& p = row[x];
      if (p.C() == 0x00FFFFFF) {
        p = TsColor{};
      } else {
        // The shift divides by 256, so 200 at alpha 128 becomes 100. Running this twice on the
        // same pixels darkens them again.
        const uint32_t a = p.A;
        p.R = uint8_t((p.R * a) >> 8);
        p.G = uint8_t((p.G * a) >> 8);
        p.B = uint8_t((p.B * a) >> 8);
      }
    }
  }
}

void FillRect32(TacRaster& bmp, const TRect& r, TColor color, uint8_t alpha) {
  const TRect c = Clip(bmp, r);
  // The colour's top byte is masked off so that only alpha fills the highest byte.
  const uint32_t v = (uint32_t(alpha) << 24) | (SwapRedBlue(uint32_t(color)) & 0xFFFFFF);
  for (int32_t y = c.Top; y < c.Bottom; ++y)
    if (c.Right > c.Left) FillLongword(bmp.Row32(y) + c.Left, c.Right - c.Left, v);
}

void BlendFillRect32(TacRaster& bmp, const TRect& r, TColor color, int32_t percent, uint8_t alpha) {
  const TRect c = Clip(bmp, r);
  if (c.Right <= c.Left || c.Bottom <= c.Top) return;
  const long double p = uint8_t(percent);
  // Here percent is the share of the new colour: at 25, a channel of 200 blended towards 100 gives
  // 175.
  const TacBlendTables t = BlendTables(color, [p](int v, int k) { return RoundByte(v - (v - k) * p / 100); });
  for (int32_t y = c.Top; y < c.Bottom; ++y) {
    TsColor* row = bmp.Row32(y);
    for (int32_t x = c.Left; x < c.Right; ++x) {
      TsColor& px = row[x];
      px.R = t.R[px.R];
      px.G = t.G[px.G];
      px.B = t.B[px.B];
      px.A = alpha;
    }
  }
}

// With clNone as key the whole rectangle gets the alpha; otherwise pixels whose full 32-bit value
// equals the key keep theirs.
void FillAlphaRect(TacRaster& bmp, const TRect& r, uint8_t alpha, TColor key) {
  const TRect c = Clip(bmp, r);
  for (int32_t y = c.Top; y < c.Bottom; ++y) {
    TsColor* row = bmp.Row32(y);
    for (int32_t x = c.Left; x < c.Right; ++x)
      if (key == clNone || row[x].C() != uint32_t(key)) row[x].A = alpha;
  }
}

void FillDCBorder32(TacRaster& bmp, const TRect& r, int32_t wl, int32_t wt, int32_t wr, int32_t wb,
                    TColor color) {
  // The four strips meet without overlapping while the widths fit. A 10 x 8 frame of width 1 fills
  // 10, 7, 9 and 6 pixels, 32 in total.
  FillRect32(bmp, Rect(r.Left, r.Top, r.Right, r.Top + wt), color, 255);
  FillRect32(bmp, Rect(r.Left, r.Top + wt, r.Left + wl, r.Bottom), color, 255);
  FillRect32(bmp, Rect(r.Left + wl, r.Bottom - wb, r.Right, r.Bottom), color, 255);
  FillRect32(bmp, Rect(r.Right - wr, r.Top + wt, r.Right, r.Bottom - wb), color, 255);
}

void BlendColorRect(TacRaster& bmp, const TacInclRect& r, uint8_t percent, TColor color) {
  color = Acraster::ColorToRGB(color);
  const int32_t l = std::max(0, r.Left), t = std::max(0, r.Top);
  const int32_t rr = std::min(bmp.Width() - 1, r.Right), b = std::min(bmp.Height() - 1, r.Bottom);
  if (rr < l || b < t) return;
  const long double p = percent / 100.0L;
  // Here percent is the share of the old picture, the reverse of BlendFillRect32: at 25, a channel
  // of 200 with colour 100 gives 125. Alpha stays as it was.
  const TacBlendTables m = BlendTables(color, [p](int v, int k) { return RoundByte(p * v + (1 - p) * k); });
  for (int32_t y = t; y <= b; ++y) {
    TsColor* row = bmp.Row32(y);
    for (int32_t x = l; x <= rr; ++x) {
      TsColor& px = row[x];
      px.R = m.R[px.R];
      px.G = m.G[px.G];
      px.B = m.B[px.B];
    }
  }
}

void FillTransPixels32(TacRaster& target, const TacRaster& source, const TRect& targetRect,
                       const TPoint& offset) {
  // These limits already stop at the source's right and bottom edges, so the loops only have to
  // test for negative source positions.
  const int32_t cols = std::min(targetRect.Width(), source.Width() - offset.X);
  const int32_t rows = std::min(targetRect.Height(), source.Height() - offset.Y);
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t ty = targetRect.Top + i, sy = offset.Y + i;
    if (ty < 0 || ty >= target.Height() || sy < 0) continue;
    TsColor* t = target.Row32(ty);
    const TsColor* s = source.Row32(sy);
    for (int32_t j = 0; j < cols; ++j) {
      const int32_t tx = targetRect.Left + j, sx = offset.X + j;
      if (tx < 0 || tx >= target.Width() || sx < 0) continue;
      // The alpha byte is masked out, so a key pixel is replaced whatever its alpha; the source
      // pixel is copied with its own.
      if ((t[tx].C() & 0xFFFFFF) == 0xFF00FF) t[tx] = s[sx];
    }
  }
}

void ConvertMaskToAlpha(TacRaster& target, const TacRaster& src, const TRect& tr, const TRect& sr) {
  // The source rectangle holds the picture in its upper half and the mask in its lower half. The
  // target must match one half exactly, or nothing is written.
  const int32_t w = std::max(0, sr.Width());
  const int32_t h = std::max(0, sr.Height()) / 2;
  if (w == 0 || h == 0 || tr.Width() != w || tr.Height() != h) return;
  for (int32_t i = 0; i < h; ++i) {
    // For a source rectangle 40 rows high starting at 0, target row 3 reads mask row 23.
    const int32_t ty = tr.Top + i, sy = sr.Top + h + i;
    if (ty < 0 || ty >= target.Height() || sy < 0 || sy >= src.Height()) continue;
    TsColor* t = target.Row32(ty);
    const TsColor* s = src.Row32(sy);
    for (int32_t j = 0; j < w; ++j) {
      const int32_t tx = tr.Left + j, sx = sr.Left + j;
      if (tx < 0 || tx >= target.Width() || sx < 0 || sx >= src.Width()) continue;
      // Only the mask's red channel counts: black gives alpha 255 and white gives 0.
      t[tx].A = uint8_t(255 - s[sx].R);
    }
  }
}

}  // namespace Salphagraph
