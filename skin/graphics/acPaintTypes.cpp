/*
 * Holds the geometry and copy routines that work on rasters: state and mask sizes, block clipping,
 * tiling and nearest-neighbour stretching. Blit clips through ClipBlock and copies rows, while
 * StretchNearest works out a column table once and picks a source row for each target row.
 */
#include "skin/graphics/acPaintTypes.h"
#include "skin/graphics/sConstPaint.h"

#include <algorithm>
#include <cstring>

int32_t TacSkinImage::StateWidth() const {
  const int32_t w = SourceRect.Right - SourceRect.Left;
  if (StateCount == 0) return 0;
  if (StateCount == 1) return w;
  // Division drops the remainder: 100 columns with 3 states give 33 each.
  return w / StateCount;
}

int32_t TacSkinImage::ImageHeight() const {
  const int32_t h = SourceRect.Bottom - SourceRect.Top;
  if (MaskKind == 0) return h;
  if (MaskKind < 0) return 0;
  // One mask below the image halves the height, so 41 rows give 20.
  return h / (MaskKind + 1);
}

namespace Acpaint {

bool SameRaster(const TacRaster* a, const TacRaster* b) {
  if (a == b) return true;
  if (!a || !b || a->Empty() || b->Empty()) return false;
  // Compares the address of the first row, so separate raster objects over the same memory match.
  return a->ScanLine(0) == b->ScanLine(0);
}

TacBlock ClipBlock(const TRect& target, const TRect& source, int32_t tw, int32_t th, int32_t sw, int32_t sh) {
  TacBlock b;
  b.DstX = target.Left;
  b.DstY = target.Top;
  b.SrcX = source.Left;
  b.SrcY = source.Top;
  b.Width = std::min(target.Width(), source.Width());
  b.Height = std::min(target.Height(), source.Height());
  // Only the more negative start counts. Target -3 and source 2 with width 10 become 0 and 5 with
  // width 7.
  const int32_t minX = std::min(b.DstX, b.SrcX);
  if (minX < 0) {
    b.DstX -= minX;
    b.SrcX -= minX;
    b.Width += minX;
  }
  const int32_t minY = std::min(b.DstY, b.SrcY);
  if (minY < 0) {
    b.DstY -= minY;
    b.SrcY -= minY;
    b.Height += minY;
  }
  b.Width = std::min({b.Width, tw - b.DstX, sw - b.SrcX});
  b.Height = std::min({b.Height, th - b.DstY, sh - b.SrcY});
  // A block that starts beyond either raster ends up negative and is set to 0, so Empty() holds.
  if (b.Width < 0) b.Width = 0;
  if (b.Height < 0) b.Height = 0;
  return b;
}

// From 0 to 10 with length 4 come (0,4), (4,4) and, with cut, (8,2). A last piece that fits
// exactly also needs cut: from 0 to 8 without it gives only (0,4) and rest 4.
std::vector<TacSpan> TileSpans(int32_t start, int32_t end, int32_t len, bool cut, int32_t* rest) {
  std::vector<TacSpan> out;
  const int32_t p = ForEachSpan(start, end, len, cut, [&](int32_t pos, int32_t n) {
    out.push_back({pos, n});
  });
  if (rest) *rest = p;
  return out;
}

int32_t NearestColumn(int64_t k, int64_t s, int64_t d) {
  if (d >= s) return int32_t(((2 * k + 1) * s - 1) / (2 * d));
  // Here s is at least 2, because s = 1 was handled above, so the index is not negative.
  if (d == 1) return int32_t(s - 2);
  // Shrinking 4 columns to 2 picks 1 and 3; NearestRow picks rows 0 and 2.
  return int32_t((2 * (k + 1) * s + d) / (2 * d) - 1);
}

int32_t NearestRow(int64_t k, int64_t s, int64_t d) {
  if (d >= s) return int32_t(((2 * k + 1) * s - 1) / (2 * d));
  // Shrinking runs from the bottom row up, as the system's bottom-up
  // sections are stored.
  return int32_t(s - (2 * (d - k) * s + d - 1) / (2 * d));
}

void StretchNearest(TacRaster& target, const TRect& dst, const TacRaster& source, const TRect& src) {
  const int64_t dw = dst.Width(), dh = dst.Height(), sw = src.Width(), sh = src.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const int32_t x0 = std::max(0, dst.Left), x1 = std::min(target.Width(), dst.Right);
  const int32_t y0 = std::max(0, dst.Top), y1 = std::min(target.Height(), dst.Bottom);
  if (x0 >= x1 || y0 >= y1) return;
  const int32_t n = x1 - x0;
  // Source columns per target column (on the stack for common widths); the
  // run of target columns whose source column lies inside the source.
  int32_t local[512];
  std::vector<int32_t> heap;
  int32_t* cols = local;
  if (n > 512) {
    heap.resize(size_t(n));
    cols = heap.data();
  }
  int32_t first = n, last = -1;
  for (int32_t i = 0; i < n; ++i) {
    // Counted from the unclipped rectangle's edge, so clipping the target does not shift which
    // source pixels are chosen.
    const int32_t sx = src.Left + NearestColumn(x0 + i - dst.Left, sw, dw);
    cols[i] = sx;
    if (sx >= 0 && sx < source.Width()) first = std::min(first, i), last = i;
  }
  if (first > last) return;
  // Columns never decrease, so those inside the source form one run. Steps are at most 1 when
  // growing and at least 1 when shrinking, which is why comparing both ends is enough to detect
  // consecutive columns.
  const int32_t m = last - first + 1;
  const int32_t* c = cols + first;
  // Straight copies when the columns follow one another, one colour when
  // they all come from one column.
  const bool straight = c[m - 1] - c[0] == m - 1;
  const bool single = c[m - 1] == c[0];
  // A target row whose source row repeats the previous one is a copy of
  // that target row (unless source and target share their pixels).
  const bool reuse = !SameRaster(&target, &source);
  int32_t prevSy = -1;
  TsColor* prev = nullptr;
  for (int32_t y = y0; y < y1; ++y) {
    const int32_t sy = src.Top + NearestRow(y - dst.Top, sh, dh);
    if (sy < 0 || sy >= source.Height()) continue;
    TsColor* t = target.Row32(y) + x0 + first;
    if (reuse && prev && sy == prevSy) {
      std::memcpy(t, prev, size_t(m) * sizeof(TsColor));
    } else {
      const TsColor* s = source.Row32(sy);
      if (single)
        FillPixels(t, m, s[c[0]]);
      else if (straight)
        std::memmove(t, s + c[0], size_t(m) * sizeof(TsColor));
      else
        for (int32_t i = 0; i < m; ++i) t[i] = s[c[i]];
    }
    prevSy = sy;
    prev = t;
  }
}

void Blit(TacRaster& target, const TRect& dst, const TacRaster& source, int32_t srcX, int32_t srcY) {
  const TacBlock b = ClipBlock(dst, Bounds(srcX, srcY, dst.Width(), dst.Height()), target.Width(),
                               target.Height(), source.Width(), source.Height());
  if (b.Empty()) return;
  // Uses memmove because the two spans may overlap when the rasters share a row.
  for (int32_t i = 0; i < b.Height; ++i)
    std::memmove(target.Row32(b.DstY + i) + b.DstX, source.Row32(b.SrcY + i) + b.SrcX,
                 size_t(b.Width) * sizeof(TsColor));
}

}  // namespace Acpaint

namespace Sconst {
bool acOldGlyphsOrder = false;
}  // namespace Sconst
