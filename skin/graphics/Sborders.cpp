/*
 * Paints a border image over a raster and finds the pixels to cut out of a window's shape.
 * PaintRgnBorder divides the image into corners, edges and a centre; corners and tiled edges go
 * through CopyMask, stretched edges and the centre through StretchBltMask. Only the corner pieces
 * record key pixels as runs. AddRgn reads such runs straight from the image without painting, and
 * PtInRunRegion treats runs as holes in the window rectangle. BorderFastLayout is separate and
 * only computes rectangles.
 */
#include "skin/graphics/Sborders.h"

#include <algorithm>

#include "skin/graphics/sAlphaGraph.h"

namespace {

// Compared with the whole 32-bit pixel, so a pixel of this colour with a nonzero top byte does not
// match and counts as image.
constexpr uint32_t Key = 0x00FF00FF;

// Collects runs along one row: a key pixel starts or lengthens the open run.
class RunRow {
 public:
  RunRow(TAOR* out, int32_t y) : out_(out), y_(y) {}
  // Emits a run that reaches the end of the row, so the loops need no closing call of their own.
  ~RunRow() { Close(); }
  void Key(int32_t x) {
    if (!out_) return;
    // end_ is exclusive, so the adjacent pixel equals it: pixels 3, 4 and 5 become one Rect(3, y,
    // 6, y + 1).
    if (open_ && x == end_) {
      ++end_;
      return;
    }
    Close();
    open_ = true, start_ = x, end_ = x + 1;
  }
  void Close() {
    if (open_ && out_) out_->push_back(Rect(start_, y_, end_, y_ + 1));
    open_ = false;
  }

 private:
  TAOR* out_;
  int32_t y_;
  bool open_ = false;
  int32_t start_ = 0, end_ = 0;
};

}  // namespace

namespace Sgraphutils {

void AddRgnBmp(TAOR& runs, const TacRaster& bmp, TsColor key) {
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    RunRow row(&runs, y);
    const TsColor* p = bmp.Row32(y);
    for (int32_t x = 0; x < bmp.Width(); ++x) {
      if (p[x].C() == key.C())
        row.Key(x);
      else
        row.Close();
    }
  }
}

void AddRgn(TAOR& runs, int32_t width, const TacSkinImage& img, int32_t vOffset, bool bottom) {
  // A mask kind below 0 leaves the image no height: it has no corners.
  if (!img.Usable || !img.Source || img.MaskKind < 0) return;
  const TacRaster& S = *img.Source;
  const TRect& R = img.SourceRect;
  const int32_t rows = bottom ? img.BorderBottom : img.BorderTop;
  // Bottom corners come from the last rows of the first image, above its mask half: with R.Top 0,
  // height 40, MaskKind 1 and BorderBottom 5 this gives 40 / 2 - 5 = 15, so rows 15 to 19 are
  // read.
  const int32_t top = bottom ? R.Top + R.Height() / (img.MaskKind + 1) - img.BorderBottom : R.Top;
  if (rows <= 0 || top < 0 || top + rows > S.Height()) return;
  const int32_t sw = img.StateWidth();
  for (int32_t i = 0; i < rows; ++i) {
    const TsColor* p = S.Row32(top + i);
    {
      // The block ends the left corner's run before the right corner starts its own row object.
      RunRow row(&runs, vOffset + i);
      for (int32_t c = 0; c < img.BorderLeft; ++c) {
        const int32_t x = R.Left + c;
        if (x >= 0 && x < S.Width() && p[x].C() == Key)
          row.Key(c);
        else
          row.Close();
      }
    }
    RunRow row(&runs, vOffset + i);
    // Columns here are shifted so that the state's right edge meets the window's: with sw 30 and
    // width 200, column 26 becomes 196.
    for (int32_t c = sw - img.BorderRight; c < sw; ++c) {
      const int32_t x = R.Left + c;
      if (c >= 0 && x >= 0 && x < S.Width() && p[x].C() == Key)
        row.Key(c + width - sw);
      else
        row.Close();
    }
  }
}

TAOR RgnRunsForMask(const TacSkinImage& img, int32_t width, int32_t height) {
  TAOR runs;
  if (!img.Usable || !img.Source || img.MaskKind < 0) return runs;
  AddRgn(runs, width, img, 0, false);
  // The bottom rows are placed by a third of one image's height: a SourceRect 60 high with
  // MaskKind 1 gives 60 / (2 * 3) = 10, so they start at height - 10.
  const int32_t bottomOffset = img.OwnBitmap ? height - img.Source->Height() / 6
                                             : height - img.SourceRect.Height() / ((img.MaskKind + 1) * 3);
  AddRgn(runs, width, img, bottomOffset, true);
  return runs;
}

bool PtInRunRegion(const TAOR& runs, int32_t width, int32_t height, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  for (const TRect& r : runs)
    if (r.Contains(Point(x, y))) return false;
  return true;
}

}  // namespace Sgraphutils

namespace Sborders {

void CopyMask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx1, int32_t sy1, int32_t sx2,
              int32_t sy2, TacRaster& bmp, TAOR* runs, const TacSkinImage& img, bool updateRegion) {
  if (x1 < 0 || y1 < 0 || x2 < 0 || y2 < 0 || bmp.Width() <= 1 || bmp.Height() <= 1) return;
  if (!img.Usable || !img.Source || sx1 < 0 || sy1 < 0) return;
  const TacRaster& S = *img.Source;
  const bool masked = img.MaskKind == 1;
  const int32_t off = masked ? img.SourceRect.Height() / 2 : 0;
  // Last row and column: both rasters bound them, the mask rows included.
  int32_t lastRow = std::min({y2 - y1, sy2 - sy1, bmp.Height() - 1 - y1, S.Height() - 1 - sy1});
  if (masked) lastRow = std::min(lastRow, S.Height() - 1 - sy1 - off);
  const int32_t lastCol = std::min({x2 - x1, sx2 - sx1, bmp.Width() - 1 - x1, S.Width() - 1 - sx1});
  TAOR* out = updateRegion ? runs : nullptr;
  // lastRow and lastCol are inclusive offsets. A piece that starts beyond either raster makes one
  // of them negative, and no pixel is touched.
  for (int32_t i = 0; i <= lastRow; ++i) {
    RunRow row(out, y1 + i);
    TsColor* d = bmp.Row32(y1 + i) + x1;
    const TsColor* s = S.Row32(sy1 + i) + sx1;
    const TsColor* m = masked ? S.Row32(sy1 + i + off) + sx1 : nullptr;
    for (int32_t j = 0; j <= lastCol; ++j) {
      // A key pixel leaves the destination as it was, even when runs is null and nothing is
      // recorded.
      if (updateRegion && s[j].C() == Key) {
        row.Key(x1 + j);
        continue;
      }
      row.Close();
      if (masked) {
        // The mask weighs the destination, not the source: 0 gives the pure source, 255 almost the
        // old pixel. With d 200, s 100 and m 128 the sum is 12800 + 25600, and shifting it gives
        // 150.
        d[j].R = uint8_t((int32_t(d[j].R - s[j].R) * m[j].R + s[j].R * 256) >> 8);
        d[j].G = uint8_t((int32_t(d[j].G - s[j].G) * m[j].G + s[j].G * 256) >> 8);
        d[j].B = uint8_t((int32_t(d[j].B - s[j].B) * m[j].B + s[j].B * 256) >> 8);
      } else {
        d[j] = s[j];
      }
    }
  }
}

void PaintRgnBorder(TacRaster& bmp, TAOR* runs, bool filling, const TacSkinImage& image, int32_t state) {
  if (bmp.Width() < 2 || bmp.Height() < 2 || !image.Usable || !image.Source) return;
  // Works on a copy because StateCount and SourceRect may be replaced below, and CopyMask must see
  // the same values to find the mask rows.
  TacSkinImage img = image;
  const int32_t W = bmp.Width(), H = bmp.Height();
  int32_t l = img.BorderLeft, t = img.BorderTop, r = img.BorderRight, b = img.BorderBottom;
  Salphagraph::FitBorders(W, l, r);
  Salphagraph::FitBorders(H, t, b);
  // Without states the whole raster is one state; this also keeps the division by StateCount below
  // from being by zero.
  if (img.StateCount < 1) {
    img.StateCount = 1;
    img.SourceRect = Rect(0, 0, img.Source->Width(), img.Source->Height());
  }
  state = std::max(0, std::min(state, img.StateCount - 1));
  const int32_t sw = img.SourceRect.Width() / img.StateCount;
  const bool masked = img.MaskKind != 0;
  const int32_t ih =
      masked && img.MaskKind > 0 ? img.SourceRect.Height() / (img.MaskKind + 1) : img.SourceRect.Height();
  const int32_t maskOffset = masked ? ih : 0;
  // The middle is measured with the image's own borders, while l, t, r and b are fitted to the
  // destination. A size of 0 skips the edges or centre that would read from it.
  const int32_t cw = std::max(sw - img.BorderLeft - img.BorderRight, 0);
  const int32_t ch = std::max(ih - img.BorderTop - img.BorderBottom, 0);
  const int32_t sx = img.SourceRect.Left + state * sw, top = img.SourceRect.Top;
  const bool stretch = (img.PaintMode & 1) != 0;
  auto piece = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t px, int32_t py, bool region) {
    // A border of width 0 gives x2 = -1 and ends here. Source ends follow from the destination
    // size, so pieces are copied unscaled.
    if (x2 < x1 || y2 < y1) return;
    CopyMask(x1, y1, x2, y2, px, py, px + (x2 - x1), py + (y2 - y1), bmp, runs, img, region);
  };
  // An edge: one stretch, or tiles (whole pieces, then one cut piece).
  auto edge = [&](bool vertical, int32_t fixed1, int32_t fixed2, int32_t from, int32_t to, int32_t px,
                  int32_t py, int32_t len) {
    // from and to are half-open but fixed1 and fixed2 are inclusive, hence the + 1 for the
    // thickness and the - 1 at each tile's end.
    if (to <= from || fixed2 < fixed1) return;
    if (stretch) {
      const int32_t thick = fixed2 - fixed1 + 1;
      if (vertical)
        Salphagraph::StretchBltMask(fixed1, from, thick, to - from, px, py, thick, len, bmp, *img.Source,
                                    maskOffset, false);
      else
        Salphagraph::StretchBltMask(from, fixed1, to - from, thick, px, py, len, thick, bmp, *img.Source,
                                    maskOffset, false);
      return;
    }
    for (const auto& s : Acpaint::TileSpans(from, to, len, true)) {
      if (vertical)
        piece(fixed1, s.Pos, fixed2, s.Pos + s.Len - 1, px, py, false);
      else
        piece(s.Pos, fixed1, s.Pos + s.Len - 1, fixed2, px, py, false);
    }
  };
  // Right and bottom pieces count back from the state's far edge by the fitted r and b, so a
  // narrowed border keeps its outermost pixels.
  piece(0, 0, l - 1, t - 1, sx, top, true);
  piece(0, H - b, l - 1, H - 1, sx, top + ih - b, true);
  if (ch > 0) edge(true, 0, l - 1, t, H - b, sx, top + img.BorderTop, ch);
  if (cw > 0) edge(false, 0, t - 1, l, W - r, sx + img.BorderLeft, top, cw);
  if (cw > 0) edge(false, H - b, H - 1, l, W - r, sx + img.BorderLeft, top + ih - b, cw);
  if (ch > 0) edge(true, W - r, W - 1, t, H - b, sx + sw - r, top + img.BorderTop, ch);
  piece(W - r, H - b, W - 1, H - 1, sx + sw - r, top + ih - b, true);
  piece(W - r, 0, W - 1, t - 1, sx + sw - r, top, true);
  // Bit 4 of PaintMode must be set as well as filling; otherwise the centre keeps what the raster
  // already held.
  if (filling && (img.PaintMode & 4) && cw > 0 && ch > 0)
    Salphagraph::StretchBltMask(l, t, W - l - r, H - t - b, sx + img.BorderLeft, top + img.BorderTop, cw, ch,
                                bmp, *img.Source, maskOffset, true);
}

TacBorderLayout BorderFastLayout(const TRect& R, int32_t A, const TacSkinImage* border) {
  TacBorderLayout out;
  out.Client = R;
  out.BandRect = R;
  auto shrink = [](const TRect& r, int32_t l, int32_t t, int32_t rr, int32_t b) {
    // Insets larger than the rectangle collapse it to empty: 0 to 10 with 8 on both sides gives
    // left 8 and right 2, which is raised to 8.
    TRect c = Rect(r.Left + l, r.Top + t, r.Right - rr, r.Bottom - b);
    c.Right = std::max(c.Right, c.Left);
    c.Bottom = std::max(c.Bottom, c.Top);
    return c;
  };
  if (!border) {
    // Without a border image the client is R inside the frame of width A.
    if (A != 0) {
      out.FillBand = true;
      out.Band[0] = out.Band[1] = out.Band[2] = out.Band[3] = A;
      out.Client = shrink(R, A, A, A, A);
    }
    return out;
  }
  const int32_t l = border->BorderLeft, t = border->BorderTop, r = border->BorderRight,
                b = border->BorderBottom;
  out.Client = Rect(R.Left + l, R.Top + t, R.Right - r, R.Bottom - b);
  if (A == 0) return out;
  const int32_t W = R.Width(), H = R.Height();
  out.FillBand = true;
  // Must be taken before Client is replaced below, as the band lies inside the image borders.
  out.BandRect = out.Client;
  // Only the part of A beyond the border is filled: A 10 with l 4, r 4 and W 100 gives 10 - 4 = 6,
  // and A 3 gives 0.
  out.Band[0] = std::max(std::min(A, W - r) - l, 0);
  out.Band[1] = std::max(std::min(A, H - b) - t, 0);
  out.Band[2] = std::max(std::min(A, W - l) - r, 0);
  out.Band[3] = std::max(std::min(A, H - t) - b, 0);
  out.Client = shrink(R, A, A, A, A);
  return out;
}

}  // namespace Sborders
