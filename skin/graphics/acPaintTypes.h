// Shared vocabulary of the portable skin painters: a rectangle with
// inclusive ends (distinct from TRect, whose right and bottom are
// exclusive), the background a parent hands down as a raster, one skin
// image seen as geometry over its raster, the block clip of the copy family
// and the one tiling loop.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "skin/graphics/acRaster.h"

// Right and Bottom are the last column and row.
struct TacInclRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = -1;
  Integer Bottom = -1;
  Integer Width() const { return Right - Left + 1; }
  Integer Height() const { return Bottom - Top + 1; }
  // The same pixels as an exclusive rectangle.
  TRect Exclusive() const { return Rect(Left, Top, Right + 1, Bottom + 1); }
  static TacInclRect Of(const TRect& r) { return {r.Left, r.Top, r.Right - 1, r.Bottom - 1}; }
  friend bool operator==(const TacInclRect&, const TacInclRect&) = default;
};

// What lies behind a target raster (TCacheInfo over rasters): Bitmap's pixel
// (x + OffsetX, y + OffsetY) is behind target pixel (x, y).
struct TacBGRaster {
  TacRaster* Bitmap = nullptr;
  Integer OffsetX = 0;
  Integer OffsetY = 0;
  TColor BackColor = 0;
  bool Ready = false;
  bool HasBitmap() const { return Ready && Bitmap != nullptr && !Bitmap->Empty(); }
};

namespace Acpaint {
// The empty background (not ready, fill colour 0xFF00FF).
inline constexpr TacBGRaster EmptyBG{nullptr, -99, -99, 0xFF00FF, false};
// Two rasters over the same pixel memory.
bool SameRaster(const TacRaster* a, const TacRaster* b);
}  // namespace Acpaint

// One skin image: states side by side in SourceRect of Source (its own
// bitmap or the master bitmap), masks below them for MaskKind 1.
struct TacSkinImage {
  const TacRaster* Source = nullptr;
  TRect SourceRect;
  int32_t StateCount = 0;
  int32_t MaskKind = 0;
  int32_t PaintMode = 0;
  int32_t BorderLeft = 0;
  int32_t BorderTop = 0;
  int32_t BorderRight = 0;
  int32_t BorderBottom = 0;
  int32_t CornerKey = 0;
  bool OwnBitmap = false;  // Source is the image's own bitmap
  bool Usable = false;     // it has a manager

  // Width of one state and height of one image (without its mask).
  int32_t StateWidth() const;
  int32_t ImageHeight() const;
};

// A block copied between two rasters: Width x Height pixels from (SrcX,
// SrcY) to (DstX, DstY).
struct TacBlock {
  int32_t SrcX = 0, SrcY = 0, DstX = 0, DstY = 0, Width = 0, Height = 0;
  bool Empty() const { return Width <= 0 || Height <= 0; }
};

namespace Acpaint {

// The copy family's clip: the smaller size of the two rectangles; a
// negative start moves both starts by the same amount and shrinks the
// block; the block ends inside both bitmaps.
TacBlock ClipBlock(const TRect& target, const TRect& source, int32_t targetWidth, int32_t targetHeight,
                   int32_t sourceWidth, int32_t sourceHeight);

// One piece of a tiling along a line.
struct TacSpan {
  int32_t Pos = 0;
  int32_t Len = 0;
  friend bool operator==(const TacSpan&, const TacSpan&) = default;
};
// The tiling loop: whole pieces while p < end - len, then (with cut) one
// piece cut at end when p < end. A length of 0 or less gives nothing.
// rest receives the first position not covered.
std::vector<TacSpan> TileSpans(int32_t start, int32_t end, int32_t len, bool cut, int32_t* rest = nullptr);
// The same loop without a list: f(pos, len) for every piece; returns rest.
template <class F>
int32_t ForEachSpan(int32_t start, int32_t end, int32_t len, bool cut, F&& f) {
  int32_t p = start;
  if (len <= 0) return p;
  // Subtraction form: never overflows for the sizes rasters allow.
  while (p < end - len) {
    f(p, len);
    p += len;
  }
  if (cut && p < end) {
    f(p, end - p);
    p = end;
  }
  return p;
}

// The source column and row of target pixel k when s pixels are stretched
// to d, as the system's COLORONCOLOR stretch of its sections picks them.
// Growing: the pixel under the target pixel's centre (a centre on a
// boundary takes the lower index). Shrinking columns: the pixel that ends
// nearest to the target pixel's end, half-way ends to the later one (onto
// one column: the last but one); shrinking rows: the same counted from the
// bottom, half-way to the upper one.
int32_t NearestColumn(int64_t k, int64_t s, int64_t d);
int32_t NearestRow(int64_t k, int64_t s, int64_t d);
// A 32-bit pixel as one word: raster rows may be read and written as words
// (the compiler then moves several pixels per instruction).
using TacPixelWord = uint32_t __attribute__((may_alias));
inline TacPixelWord* Words(TsColor* p) {
  return reinterpret_cast<TacPixelWord*>(p);
}
inline const TacPixelWord* Words(const TsColor* p) {
  return reinterpret_cast<const TacPixelWord*>(p);
}
// Four pixels at a time (SSE2 on x86, plain words elsewhere).
using TacPixelQuad = uint32_t __attribute__((vector_size(16)));
inline TacPixelQuad LoadQuad(const TsColor* p) {
  TacPixelQuad q;
  std::memcpy(&q, p, sizeof q);
  return q;
}
inline void StoreQuad(TsColor* p, TacPixelQuad q) {
  std::memcpy(static_cast<void*>(p), &q, sizeof q);
}
// n pixels of one colour.
inline void FillPixels(TsColor* t, int32_t n, TsColor c) {
  const uint32_t v = c.C();
  const TacPixelQuad q = {v, v, v, v};
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) StoreQuad(t + i, q);
  TacPixelWord* w = Words(t);
  for (; i < n; ++i) w[i] = v;
}
// n pixels from s; those equal to key become fill, or keep the target
// when keep is set.
inline void CopyKeyed(TsColor* t, const TsColor* s, int32_t n, uint32_t key, bool keep, uint32_t fill) {
  const TacPixelQuad k = {key, key, key, key}, f = {fill, fill, fill, fill};
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const TacPixelQuad sq = LoadQuad(s + i);
    const TacPixelQuad m = TacPixelQuad(sq == k);
    const TacPixelQuad other = keep ? LoadQuad(t + i) : f;
    StoreQuad(t + i, (m & other) | (~m & sq));
  }
  TacPixelWord* tw = Words(t);
  const TacPixelWord* sw = Words(s);
  for (; i < n; ++i) tw[i] = sw[i] == key ? (keep ? tw[i] : fill) : sw[i];
}

// Nearest-neighbour stretch of a source rectangle onto a target rectangle
// (the system's COLORONCOLOR stretch, by NearestColumn and NearestRow); rows
// and columns outside either raster are skipped. Integer factors repeat
// every source pixel exactly.
void StretchNearest(TacRaster& target, const TRect& dst, const TacRaster& source, const TRect& src);
// Plain copy of the clipped block.
void Blit(TacRaster& target, const TRect& dst, const TacRaster& source, int32_t srcX, int32_t srcY);

}  // namespace Acpaint
