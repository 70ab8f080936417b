#include "skin/graphics/acPaintTypes.h"

#include <algorithm>
#include <cstring>

int32_t TacSkinImage::StateWidth() const {
  const int32_t w = SourceRect.Right - SourceRect.Left;
  if (StateCount == 0) return 0;
  if (StateCount == 1) return w;
  return w / StateCount;
}

int32_t TacSkinImage::ImageHeight() const {
  const int32_t h = SourceRect.Bottom - SourceRect.Top;
  if (MaskKind == 0) return h;
  if (MaskKind < 0) return 0;
  return h / (MaskKind + 1);
}

namespace Acpaint {

bool SameRaster(const TacRaster* a, const TacRaster* b) {
  if (a == b) return true;
  if (!a || !b || a->Empty() || b->Empty()) return false;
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
  if (b.Width < 0) b.Width = 0;
  if (b.Height < 0) b.Height = 0;
  return b;
}

std::vector<TacSpan> TileSpans(int32_t start, int32_t end, int32_t len, bool cut, int32_t* rest) {
  std::vector<TacSpan> out;
  int32_t p = start;
  if (len > 0) {
    // Subtraction form: never overflows for the sizes rasters allow.
    while (p < end - len) {
      out.push_back({p, len});
      p += len;
    }
    if (cut && p < end) {
      out.push_back({p, end - p});
      p = end;
    }
  }
  if (rest) *rest = p;
  return out;
}

void StretchNearest(TacRaster& target, const TRect& dst, const TacRaster& source, const TRect& src) {
  const int64_t dw = dst.Width(), dh = dst.Height(), sw = src.Width(), sh = src.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const int32_t x0 = std::max(0, dst.Left), x1 = std::min(target.Width(), dst.Right);
  const int32_t y0 = std::max(0, dst.Top), y1 = std::min(target.Height(), dst.Bottom);
  if (x0 >= x1 || y0 >= y1) return;
  std::vector<int32_t> cols(size_t(x1 - x0));
  for (int32_t x = x0; x < x1; ++x)
    cols[size_t(x - x0)] = src.Left + int32_t((2 * (x - dst.Left) + 1) * sw / (2 * dw));
  for (int32_t y = y0; y < y1; ++y) {
    const int32_t sy = src.Top + int32_t((2 * int64_t(y - dst.Top) + 1) * sh / (2 * dh));
    if (sy < 0 || sy >= source.Height()) continue;
    const TsColor* s = source.Row32(sy);
    TsColor* t = target.Row32(y);
    for (int32_t x = x0; x < x1; ++x) {
      const int32_t sx = cols[size_t(x - x0)];
      if (sx >= 0 && sx < source.Width()) t[x] = s[sx];
    }
  }
}

void Blit(TacRaster& target, const TRect& dst, const TacRaster& source, int32_t srcX, int32_t srcY) {
  const TacBlock b = ClipBlock(dst, Bounds(srcX, srcY, dst.Width(), dst.Height()), target.Width(),
                               target.Height(), source.Width(), source.Height());
  if (b.Empty()) return;
  for (int32_t i = 0; i < b.Height; ++i)
    std::memmove(target.Row32(b.DstY + i) + b.DstX, source.Row32(b.SrcY + i) + b.SrcX,
                 size_t(b.Width) * sizeof(TsColor));
}

}  // namespace Acpaint
