// The nine-part painter with its masked copies, glyphs, the disabled look
// and item painting with alpha.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sGradient.h"
#include "skin/graphics/sGraphUtils.h"

using namespace Acraster;

namespace {

// Compared with the full C() value, so a magenta pixel counts as transparent here just while its
// top byte is 0.
constexpr uint32_t Key = 0x00FF00FF;

// ((d - s) * m + s * 256) shr 8: m = 255 keeps (almost) d, m = 0 gives s.
inline uint8_t MaskMix(uint32_t d, uint32_t s, uint32_t m) {
  // The casts to signed matter: d - s wraps when s is larger. With d = 200, s = 100 and m = 128
  // the result is (12800 + 25600) >> 8 = 150; with m = 255 it is 199, one short of d.
  return uint8_t((int32_t(d - s) * int32_t(m) + int32_t(s) * 256) >> 8);
}

// A TColor holds red in its low byte while the pixel value holds blue there, hence the swap; the
// pixel's alpha is dropped.
TColor ColorOfPixel(TsColor p) {
  return TColor(Salphagraph::SwapRedBlue(p.C() & 0xFFFFFF));
}

bool Inside(const TacRaster& r, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < r.Width() && y < r.Height();
}

}  // namespace

namespace Salphagraph {

// Restores what lay behind a skin corner: wherever the image's corner pixel is magenta, the source
// pixel replaces the target pixel. The shape is read from the first state of the image, whatever
// state was painted.
void FillTransPixels32(TacRaster& target, const TacRaster& source, const TRect& tr, const TPoint& offset,
                       const TacSkinImage& image, int32_t corner) {
  if (!image.Usable || !image.Source) return;
  const TacRaster& test = *image.Source;
  int32_t ox = image.SourceRect.Left, oy = image.SourceRect.Top;
  // Codes 14 and 17 test against the right border and 16 and 17 against the bottom one; other
  // codes stay at the top left. With a state width of 30 and BorderRight 5 the test starts at
  // column 25.
  if (corner == 14 || corner == 17) ox += image.StateWidth() - image.BorderRight;
  if (corner == 16 || corner == 17) oy += image.ImageHeight() - image.BorderBottom;
  const int32_t cols = std::min(tr.Width(), source.Width() - offset.X);
  const int32_t rows = std::min(tr.Height(), source.Height() - offset.Y);
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j < cols; ++j) {
      const int32_t tx = tr.Left + j, ty = tr.Top + i, sx = offset.X + j, sy = offset.Y + i;
      if (!Inside(target, tx, ty) || !Inside(source, sx, sy) || !Inside(test, ox + j, oy + i)) continue;
      // Alpha is masked off before the comparison, so magenta matches with any alpha, unlike the
      // comparisons with Key.
      if ((test.Row32(oy + i)[ox + j].C() & 0xFFFFFF) == 0xFF00FF)
        target.Row32(ty)[tx] = source.Row32(sy)[sx];
    }
  }
}

namespace {

// Shared body of the two master copies. Pixels that differ from Key are mixed through the mask;
// key pixels are either filled from bg or left as they are, by keysFromBackground. Mixing leaves
// the target's alpha unchanged.
void MasterCopy(const TRect& tr, const TRect& sr, TacRaster& T, const TacBGRaster& bg,
                const TacSkinImage& img, bool keysFromBackground) {
  if (!img.Usable || !img.Source) return;
  const TacRaster& S = *img.Source;
  const TacBlock b = Acpaint::ClipBlock(tr, sr, T.Width(), T.Height(), S.Width(), S.Height());
  if (b.Empty()) return;
  // The colour image fills the upper half of SourceRect and its mask the lower half, so a mask row
  // lies half the height below its colour row.
  const int32_t off = img.SourceRect.Height() / 2;
  const TsColor fill = TsColor::FromC(SwapRedBlue(uint32_t(bg.BackColor)));
  // 0xFF00FF as BackColor means that bg has no plain colour to offer.
  const bool bgKey = bg.BackColor == 0xFF00FF;
  for (int32_t i = 0; i < b.Height; ++i) {
    const int32_t sy = b.SrcY + i, ty = b.DstY + i;
    // A row whose mask row would fall outside the raster is skipped whole, since both row pointers
    // are taken unchecked below.
    if (sy + off < 0 || sy + off >= S.Height()) continue;
    TsColor* d = T.Row32(ty) + b.DstX;
    const TsColor* s = S.Row32(sy) + b.SrcX;
    const TsColor* m = S.Row32(sy + off) + b.SrcX;
    for (int32_t j = 0; j < b.Width; ++j) {
      // Each channel has its own mask value, so a coloured mask can let red, green and blue
      // through by different amounts.
      if (s[j].C() != Key) {
        d[j].R = MaskMix(d[j].R, s[j].R, m[j].R);
        d[j].G = MaskMix(d[j].G, s[j].G, m[j].G);
        d[j].B = MaskMix(d[j].B, s[j].B, m[j].B);
        continue;
      }
      if (!keysFromBackground) continue;
      if (bg.Ready) {
        if (bgKey) {
          if (!bg.Bitmap) continue;
          const int32_t bx = b.DstX + bg.OffsetX + j, by = ty + bg.OffsetY;
          if (bx >= bg.Bitmap->Width()) break;
          if (bx >= 0 && by >= 0 && by < bg.Bitmap->Height()) d[j] = bg.Bitmap->Row32(by)[bx];
        } else {
          // A ready background changes just the colour channels and keeps the target's alpha; the
          // branch for one that is not ready replaces the whole pixel.
          d[j].R = fill.R, d[j].G = fill.G, d[j].B = fill.B;
        }
      } else if (!bgKey) {
        d[j] = fill;
      }
    }
  }
}

}  // namespace

void CopyMasterRect(const TRect& tr, const TRect& sr, TacRaster& T, const TacBGRaster& bg,
                    const TacSkinImage& img) {
  MasterCopy(tr, sr, T, bg, img, true);
}

// Same mixing as CopyMasterRect, but key pixels leave the target untouched, so bg has no effect
// here.
void CopyMasterRectA(const TRect& tr, const TRect& sr, TacRaster& T, const TacBGRaster& bg,
                     const TacSkinImage& img) {
  MasterCopy(tr, sr, T, bg, img, false);
}

// Masked copy for targets that carry alpha. The mask's red channel drives all colour channels: 255
// leaves the target nearly unchanged and 0 puts the source in its place. Alpha is raised to the
// coverage, 255 - m.
void CopyByMask32(const TRect& tr, const TRect& sr, TacRaster& T, const TacRaster& S, const TacBGRaster& bg,
                  const TRect& imageRect) {
  const TacBlock b = Acpaint::ClipBlock(tr, sr, T.Width(), T.Height(), S.Width(), S.Height());
  if (b.Empty()) return;
  // The mask block is moved up when it would run past the bottom of the raster, so m0 + i stays a
  // valid row for every row of the block.
  const int32_t m0 = std::min(b.SrcY + imageRect.Height() / 2, S.Height() - b.Height);
  if (m0 < 0) return;
  const bool fromBg = bg.HasBitmap();
  for (int32_t i = 0; i < b.Height; ++i) {
    const int32_t ty = b.DstY + i;
    TsColor* d = T.Row32(ty) + b.DstX;
    const TsColor* s = S.Row32(b.SrcY + i) + b.SrcX;
    const TsColor* k = S.Row32(m0 + i) + b.SrcX;
    for (int32_t j = 0; j < b.Width; ++j) {
      if (s[j].C() == Key) {
        if (!fromBg) {
          // Without a background bitmap a key pixel becomes fully transparent; its colour channels
          // are left as they were.
          d[j].A = 0;
          continue;
        }
        const int32_t bx = b.DstX + j + bg.OffsetX, by = ty + bg.OffsetY;
        if (Inside(*bg.Bitmap, bx, by)) d[j] = bg.Bitmap->Row32(by)[bx];
        continue;
      }
      // For example d = 200, s = 100 and m = 128 give (25600 + 12700) >> 8 = 149.
      const uint32_t m = k[j].R;
      d[j].R = uint8_t((d[j].R * m + s[j].R * (255 - m)) >> 8);
      d[j].G = uint8_t((d[j].G * m + s[j].G * (255 - m)) >> 8);
      d[j].B = uint8_t((d[j].B * m + s[j].B * (255 - m)) >> 8);
      // An empty target pixel takes the coverage as its alpha, a partly opaque one keeps the
      // larger of the two, and an opaque one stays opaque.
      if (d[j].A == 0)
        d[j].A = uint8_t(255 - m);
      else if (d[j].A != 255)
        d[j].A = std::max(d[j].A, uint8_t(255 - m));
    }
  }
}

namespace {

// Source piece made at least 2 x 2 for the filters (a 1-pixel column or row
// repeated).
TacRaster PieceForFilter(const TacRaster& S, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  TacRaster p(std::max(sw, 2), std::max(sh, 2), pf32bit);
  // The index is clamped to the last row and column: with sh = 1, row 1 of the piece reads source
  // row 0 again. The source position is not checked, so the caller must have bounded the piece and
  // given it a size of at least 1.
  for (int32_t y = 0; y < p.Height(); ++y)
    for (int32_t x = 0; x < p.Width(); ++x)
      p.Row32(y)[x] = S.Row32(sy + std::min(y, sh - 1))[sx + std::min(x, sw - 1)];
  return p;
}

// Colour and mask are stretched separately to the target size and then combined pixel by pixel.
// Two cases leave earlier: no mask (off = 0), and a one-pixel source with fill, which needs no
// scaling. A negative target origin is refused, while an overhang on the right or bottom is cut.
void StretchMaskImpl(int32_t tx, int32_t ty, int32_t tw, int32_t th, int32_t sx, int32_t sy, int32_t sw,
                     int32_t sh, TacRaster& T, const TacRaster& S, int32_t off, bool fill, bool alpha32) {
  if (tx < 0 || ty < 0 || tw <= 0 || th <= 0 || T.Width() <= 1 || T.Height() <= 1) return;
  const TRect dst = Bounds(tx, ty, tw, th);
  // This comes before the source bounds test because the plain stretch does not use the unchecked
  // row reads further down.
  if (off == 0) {
    Acpaint::StretchNearest(T, dst, S, Bounds(sx, sy, sw, sh));
    return;
  }
  if (sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || sx + sw > S.Width() || sy + sh > S.Height()) return;
  // Rows and columns are cut to the target raster.
  const int32_t rows = std::min(th, T.Height() - ty), cols = std::min(tw, T.Width() - tx);
  // Blends one source pixel into the target. The plain form uses a mask value per channel and
  // leaves alpha to the caller; the alpha form uses the mask's red for everything.
  auto combine = [&](TsColor& d, const TsColor& s, const TsColor& m) {
    if (!alpha32) {
      d.R = MaskMix(d.R, s.R, m.R);
      d.G = MaskMix(d.G, s.G, m.G);
      d.B = MaskMix(d.B, s.B, m.B);
      return;
    }
    const uint32_t mr = m.R;
    if (mr == 0) {
      d = TsColor{s.B, s.G, s.R, 255};
      return;
    }
    if (mr == 255) return;
    // The target's share is capped by its own alpha, so an invisible pixel adds none of its
    // colour. With mr = 128 and d.A = 64 the target weighs 64 and the source 191, and the alpha
    // becomes max(64, 127) = 127.
    const uint32_t k = std::min<uint32_t>(mr, d.A);
    d.R = uint8_t((k * d.R + (255 - k) * s.R) >> 8);
    d.G = uint8_t((k * d.G + (255 - k) * s.G) >> 8);
    d.B = uint8_t((k * d.B + (255 - k) * s.B) >> 8);
    d.A = std::max(d.A, uint8_t(255 - mr));
  };
  // A single source pixel stretched over an area gives one colour and one mask value, so the two
  // temporary rasters are avoided.
  if (fill && sw == 1 && sh == 1) {
    if (sy + off < 0 || sy + off >= S.Height()) return;
    const TsColor s = S.Row32(sy)[sx], m = S.Row32(sy + off)[sx];
    // Mask 0 means fully opaque, which is an ordinary fill; the pixel has to be turned into a
    // TColor for it.
    if (m.R == 0) {
      FillRect32(T, dst, ColorOfPixel(s), 255);
      return;
    }
    if (m.R == 255) return;
    for (int32_t y = 0; y < rows; ++y) {
      TsColor* d = T.Row32(ty + y) + tx;
      for (int32_t x = 0; x < cols; ++x) {
        if (alpha32) {
          combine(d[x], s, m);
        } else {
          d[x].R = MaskMix(d[x].R, s.R, m.R);
          d[x].G = MaskMix(d[x].G, s.G, m.R);
          d[x].B = MaskMix(d[x].B, s.B, m.R);
        }
      }
    }
    return;
  }
  // The mask piece needs its own bounds test, because the earlier one covered just the colour
  // piece.
  if (sy + off + sh > S.Height() || sy + off < 0) return;
  // Both rasters have the full target size even when rows and cols were cut, so clipping at the
  // raster's edge does not change the scale.
  TacRaster img(tw, th, pf32bit), mask(tw, th, pf32bit);
  // Smooth filtering is used for fills and for shrinking along one axis while the other keeps its
  // size: 20 x 5 to 10 x 5 is filtered, 20 x 5 to 40 x 5 without fill is not. A target one pixel
  // wide or high falls back to nearest.
  const bool filter = (fill || (tw < sw && th == sh) || (th < sh && tw == sw)) && tw > 1 && th > 1;
  if (filter) {
    TacRaster pi = PieceForFilter(S, sx, sy, sw, sh), pm = PieceForFilter(S, sx, sy + off, sw, sh);
    Sgraphutils::Stretch(pi, img, tw, th, ftMitchell);
    // Hermite has no negative lobes, so the stretched mask does not overshoot at hard edges the
    // way Mitchell can, and it feeds the alpha here.
    Sgraphutils::Stretch(pm, mask, tw, th, alpha32 ? ftHermite : ftMitchell);
  } else {
    Acpaint::StretchNearest(img, Rect(0, 0, tw, th), S, Bounds(sx, sy, sw, sh));
    Acpaint::StretchNearest(mask, Rect(0, 0, tw, th), S, Bounds(sx, sy + off, sw, sh));
  }
  for (int32_t y = 0; y < rows; ++y) {
    TsColor* d = T.Row32(ty + y) + tx;
    const TsColor* s = img.Row32(y);
    const TsColor* m = mask.Row32(y);
    for (int32_t x = 0; x < cols; ++x) {
      combine(d[x], s[x], m[x]);
      // The plain form declares every pixel of the span opaque, including those where the mask
      // kept the target's colour.
      if (!alpha32) d[x].A = 255;
    }
  }
}

}  // namespace

void StretchBltMask(int32_t tx, int32_t ty, int32_t tw, int32_t th, int32_t sx, int32_t sy, int32_t sw,
                    int32_t sh, TacRaster& T, const TacRaster& S, int32_t off, bool fill) {
  StretchMaskImpl(tx, ty, tw, th, sx, sy, sw, sh, T, S, off, fill, false);
}

void StretchBltMask32(int32_t tx, int32_t ty, int32_t tw, int32_t th, int32_t sx, int32_t sy, int32_t sw,
                      int32_t sh, TacRaster& T, const TacRaster& S, int32_t off, bool fill) {
  StretchMaskImpl(tx, ty, tw, th, sx, sy, sw, sh, T, S, off, fill, true);
}

// Shrinks two borders that together exceed size. Borders 10 and 10 on a size of 15 overshoot by 5
// and become 8 and 7: the odd pixel comes off the far side. The sum equals size as long as neither
// side is clamped at 0.
void FitBorders(int32_t size, int32_t& nearSide, int32_t& farSide) {
  const int32_t d = nearSide + farSide - size;
  if (d <= 0) return;
  nearSide = std::max(0, nearSide - d / 2);
  farSide = std::max(0, farSide - d / 2 - (d & 1));
}

// ---------------------------------------------------------------------------
// Nine-part planner

TacNinePlan PlanSkinRect(const TacSkinImage& img, const TRect& R, int32_t state, bool updateCorners,
                         bool alpha32) {
  // Planning draws nothing: it returns a list of operations for RunPlan, and an empty list when
  // there is nothing to paint. Source rectangles are absolute positions in the image's raster, so
  // a plan fits just the image it was made from.
  TacNinePlan plan;
  if (!img.Usable || !img.Source) return plan;
  // Bit 2 of PaintMode suppresses drawing in state 0.
  if (state == 0 && (img.PaintMode & 2)) return plan;
  if (R.Width() < 2 || R.Height() < 2) return plan;
  int32_t l = img.BorderLeft, t = img.BorderTop, r = img.BorderRight, b = img.BorderBottom;
  FitBorders(R.Width(), l, r);
  FitBorders(R.Height(), t, b);
  // The inner min comes first so that a StateCount of 0, which gives -1, still ends at state 0.
  state = std::max(0, std::min(state, int32_t(img.StateCount) - 1));
  const int32_t w = img.StateWidth(), h = img.ImageHeight();
  const bool masked = img.MaskKind != 0;
  plan.MaskOffset = masked ? h : 0;
  const bool stretched = (img.PaintMode & 1) != 0;
  // The source centre is measured between the fitted borders, so it grows as they shrink. A state
  // 30 wide with borders of 10 has a centre of 10; on a target 15 wide the borders become 8 and 7
  // and the source centre 15, while the target's centre is empty and gets dropped.
  const int32_t cw = w - l - r, ch = h - t - b;
  if (cw < 0 || ch < 0 || w <= 0 || h <= 0) return plan;
  // States lie side by side: state 2 of a 30-pixel state width starts 60 pixels right of
  // SourceRect.Left.
  const int32_t x0 = img.SourceRect.Left + w * state, y0 = img.SourceRect.Top;

  const TacCopyKind cornerKind =
      masked ? (alpha32 ? TacCopyKind::Masked32 : TacCopyKind::Masked) : TacCopyKind::KeyCorner;
  // Masked corners are updated just in the form without alpha, on request and with a positive
  // CornerKey. Unmasked ones are updated on the same terms, or unconditionally when alpha32 is
  // set.
  const bool cornerUpdate = masked ? (!alpha32 && updateCorners && img.CornerKey > 0)
                                   : (alpha32 || (updateCorners && img.CornerKey > 0));
  const TacCopyKind tileKind =
      masked ? (alpha32 ? TacCopyKind::Masked32 : TacCopyKind::Masked) : TacCopyKind::Blit;
  const TacCopyKind stretchKind =
      masked ? (alpha32 ? TacCopyKind::StretchMask32 : TacCopyKind::StretchMask) : TacCopyKind::Stretch;

  // Corners are the pieces flagged to receive the real background; edges and the centre run with
  // the empty one.
  auto corner = [&](TacPiece piece, const TRect& src, const TRect& dst) {
    if (src.IsEmpty() || dst.IsEmpty()) return;
    plan.Ops.push_back({piece, cornerKind, src, dst, true, cornerUpdate, false});
  };
  // An edge or the centre: one stretch over the span, or tiles of the piece
  // by the tiling loop (a piece of length 0 skips the pass).
  auto area = [&](TacPiece piece, const TRect& src, const TRect& dst, bool fill) {
    // A border of 0, or a target no larger than its borders, produces empty rectangles, which are
    // dropped here so that RunPlan does not meet them.
    if (src.IsEmpty() || dst.IsEmpty()) return;
    if (stretched) {
      plan.Ops.push_back({piece, stretchKind, src, dst, false, false, fill});
      return;
    }
    plan.Ops.push_back({piece, tileKind, src, dst, false, false, false, true});
  };

  // The order of these calls is the painting order.
  corner(TacPiece::TopLeft, Rect(x0, y0, x0 + l, y0 + t), Rect(R.Left, R.Top, R.Left + l, R.Top + t));
  area(TacPiece::Left, Rect(x0, y0 + t, x0 + l, y0 + t + ch),
       Rect(R.Left, R.Top + t, R.Left + l, R.Bottom - b), false);
  area(TacPiece::Top, Rect(x0 + l, y0, x0 + l + cw, y0 + t), Rect(R.Left + l, R.Top, R.Right - r, R.Top + t),
       false);
  corner(TacPiece::BottomLeft, Rect(x0, y0 + h - b, x0 + l, y0 + h),
         Rect(R.Left, R.Bottom - b, R.Left + l, R.Bottom));
  area(TacPiece::Bottom, Rect(x0 + l, y0 + h - b, x0 + l + cw, y0 + h),
       Rect(R.Left + l, R.Bottom - b, R.Right - r, R.Bottom), false);
  corner(TacPiece::BottomRight, Rect(x0 + l + cw, y0 + h - b, x0 + w, y0 + h),
         Rect(R.Right - r, R.Bottom - b, R.Right, R.Bottom));
  corner(TacPiece::TopRight, Rect(x0 + l + cw, y0, x0 + w, y0 + t),
         Rect(R.Right - r, R.Top, R.Right, R.Top + t));
  area(TacPiece::Right, Rect(x0 + l + cw, y0 + t, x0 + w, y0 + t + ch),
       Rect(R.Right - r, R.Top + t, R.Right, R.Bottom - b), false);
  // The centre is painted when bit 4 of PaintMode is set. It is the one piece that asks for fill,
  // which makes a masked stretch use the smooth filter.
  if (img.PaintMode & 4)
    area(TacPiece::Centre, Rect(x0 + l, y0 + t, x0 + l + cw, y0 + t + ch),
         Rect(R.Left + l, R.Top + t, R.Right - r, R.Bottom - b), true);
  return plan;
}

namespace {

// Runs one tiled op: whole pieces while p < end - len, then one cut piece,
// on both axes. Opaque tiles inside both rasters are laid row by row: a
// target row is the piece's row repeated (one colour for a piece one pixel
// wide), and a row one piece height lower is a copy of it.
void RunTiled(const TacPaintOp& op, TacRaster& T, const TacRaster& S, const TRect& imageRect) {
  const TRect& s = op.Source;
  const TRect& d = op.Target;
  const int32_t pw = s.Width(), ph = s.Height();
  if (pw <= 0 || ph <= 0 || d.Left >= d.Right || d.Top >= d.Bottom) return;
  // Conditions for the raw memory copies below: both pieces lie within their rasters horizontally,
  // the source also vertically, and the rasters differ so that no copy reads what this run has
  // written as its source. The target's vertical overhang is cut separately.
  const bool inside = d.Left >= 0 && d.Right <= T.Width() && s.Left >= 0 && s.Right <= S.Width() &&
                      s.Top >= 0 && s.Bottom <= S.Height() && !Acpaint::SameRaster(&T, &S);
  // Masked tiles, and blits that may cross an edge, go tile by tile through the copy functions,
  // with the empty background.
  if (op.Kind != TacCopyKind::Blit || !inside) {
    Acpaint::ForEachSpan(d.Top, d.Bottom, ph, true, [&](int32_t rowPos, int32_t rowLen) {
      Acpaint::ForEachSpan(d.Left, d.Right, pw, true, [&](int32_t colPos, int32_t colLen) {
        const TRect piece = Bounds(colPos, rowPos, colLen, rowLen);
        if (op.Kind == TacCopyKind::Blit)
          Acpaint::Blit(T, piece, S, s.Left, s.Top);
        else if (op.Kind == TacCopyKind::Masked)
          Sgraphutils::CopyByMask(piece, s, T, &S, Acpaint::EmptyBG, false, imageRect);
        else
          CopyByMask32(piece, s, T, S, Acpaint::EmptyBG, imageRect);
      });
    });
    return;
  }
  const int32_t total = d.Width();
  const size_t bytes = size_t(total) * sizeof(TsColor);
  const int32_t y0 = std::max(d.Top, int32_t(0)), y1 = std::min(d.Bottom, T.Height());
  for (int32_t ty = y0; ty < y1; ++ty) {
    TsColor* t = T.Row32(ty) + d.Left;
    // The row one piece height higher was written in this same run, so it can be copied whole. The
    // comparison is with y0, the first row really drawn, not with d.Top.
    if (ty - ph >= y0) {
      std::memcpy(t, T.Row32(ty - ph) + d.Left, bytes);
      continue;
    }
    // The phase counts from d.Top, so a target that starts above the raster keeps its pattern:
    // with d.Top = -3 and ph = 5, row 0 shows source row 3.
    const TsColor* src = S.Row32(s.Top + (ty - d.Top) % ph) + s.Left;
    if (pw == 1) {
      Acpaint::FillPixels(t, total, src[0]);
      continue;
    }
    // One piece is laid down and the finished part is then doubled. With pw = 3 and total = 20 the
    // copies bring it to 3, 6, 12 and 20 pixels. Each length is at most done, so source and
    // destination do not overlap, and done stays a multiple of pw, which keeps the pattern in
    // step.
    std::memcpy(t, src, size_t(std::min(pw, total)) * sizeof(TsColor));
    for (int32_t done = pw; done < total; done *= 2)
      std::memcpy(t + done, t, size_t(std::min(done, total - done)) * sizeof(TsColor));
  }
}

}  // namespace

// Carries out the planned operations in their order; later pieces paint over earlier ones. The
// image must be the one given to PlanSkinRect.
void RunPlan(const TacNinePlan& plan, TacRaster& T, const TacBGRaster& bg, const TacSkinImage& img) {
  if (!img.Source) return;
  const TacRaster& S = *img.Source;
  for (const TacPaintOp& op : plan.Ops) {
    // Tiled operations share their kinds with single copies, so the flag has to be tested before
    // the switch.
    if (op.Tiled) {
      RunTiled(op, T, S, img.SourceRect);
      continue;
    }
    const TacBGRaster& back = op.Background ? bg : Acpaint::EmptyBG;
    const TRect& s = op.Source;
    const TRect& d = op.Target;
    switch (op.Kind) {
      case TacCopyKind::Masked:
        Sgraphutils::CopyByMask(d, s, T, &S, back, op.CornerUpdate, img.SourceRect);
        break;
      case TacCopyKind::Masked32:
        CopyByMask32(d, s, T, S, back, img.SourceRect);
        break;
      // The planner's rectangles exclude their right and bottom ends, while this copy takes
      // inclusive ones, hence the conversion.
      case TacCopyKind::KeyCorner:
        Sgraphutils::CopyTransRect(T, S, d.Left, d.Top, TacInclRect::Of(s), 0xFF00FF, back, op.CornerUpdate);
        break;
      case TacCopyKind::Blit:
        Acpaint::Blit(T, d, S, s.Left, s.Top);
        break;
      case TacCopyKind::Stretch:
        Acpaint::StretchNearest(T, d, S, s);
        break;
      // The stretch kinds get the mask distance from the plan; the masked copies above are given
      // SourceRect instead.
      case TacCopyKind::StretchMask:
        StretchBltMask(d.Left, d.Top, d.Width(), d.Height(), s.Left, s.Top, s.Width(), s.Height(), T, S,
                       plan.MaskOffset, op.Fill);
        break;
      case TacCopyKind::StretchMask32:
        StretchBltMask32(d.Left, d.Top, d.Width(), d.Height(), s.Left, s.Top, s.Width(), s.Height(), T, S,
                         plan.MaskOffset, op.Fill);
        break;
    }
  }
}

void DrawSkinRect(TacRaster& T, const TRect& r, const TacBGRaster& bg, const TacSkinImage& img, int32_t state,
                  bool updateCorners) {
  RunPlan(PlanSkinRect(img, r, state, updateCorners, false), T, bg, img);
}

// Corner updating is passed as false, yet the planner still switches it on for unmasked images
// because alpha32 is set.
void DrawSkinRect32(TacRaster& T, const TRect& r, const TacBGRaster& bg, const TacSkinImage& img,
                    int32_t state) {
  RunPlan(PlanSkinRect(img, r, state, false, true), T, bg, img);
}

// Paints an image cut into equal thirds rather than by its border fields. For a SourceRect of 90 x
// 60 with three states and one mask, a state is 30 x 30 and each piece 10 x 10.
void DrawSmallSkinRect(TacRaster& T, const TRect& R, const TacBGRaster& bg, const TacSkinImage& img,
                       int32_t state) {
  // The StateCount test also protects the divisions by count below.
  if (img.OwnBitmap || !img.Source || !img.Usable || img.StateCount == 0) return;
  if (R.Width() < 2 || R.Height() < 2) return;
  const TacRaster& S = *img.Source;
  const int32_t count = img.StateCount, mk = std::max(img.MaskKind, int32_t(0));
  state = std::max(int32_t(0), std::min(state, count - 1));
  const TRect& ir = img.SourceRect;
  // Multiplying before dividing keeps the remainder: state 2 of 3 in a width of 101 starts at 67,
  // where 2 * (101 / 3) would give 66.
  const int32_t x0 = ir.Left + state * ir.Width() / count, top = ir.Top;
  const int32_t ih = ir.Height() / (mk + 1);
  // Either size can come out as 0 for a tiny image, and the vertical loops below advance by ch, so
  // they are guarded by ch > 0.
  const int32_t cw = ir.Width() / (count * 3), ch = ir.Height() / (mk * 3 + 3);
  const int32_t W = R.Width(), H = R.Height();
  // A target narrower than two pieces is split in halves, the right one taking the odd pixel: W =
  // 15 with cw = 10 gives 7 and 8.
  const int32_t lw = W < 2 * cw ? W / 2 : cw, rw = W < 2 * cw ? W / 2 + W % 2 : cw;
  const int32_t th = H < 2 * ch ? H / 2 : ch, bh = H < 2 * ch ? H / 2 + H % 2 : ch;
  // A narrowed right piece is taken from the outer end of its third, so the image's outer edge is
  // what remains visible.
  const int32_t rx = x0 + 3 * cw - rw;  // the right pieces' source column
  const bool masked = img.MaskKind != 0;
  const bool stretch = (img.PaintMode & 1) != 0;
  auto corner = [&](const TRect& t, const TRect& s) {
    if (masked)
      CopyMasterRect(t, s, T, bg, img);
    else
      Sgraphutils::CopyTransRect(T, S, t.Left, t.Top, TacInclRect::Of(s), 0xFF00FF, bg, true);
  };
  // A middle piece: masked ones through the master copy with the empty
  // background, opaque ones copied.
  auto piece = [&](const TRect& t, const TRect& s, const TacBGRaster& back) {
    // The background is chosen per call: the edges pass bg and the centre passes the empty one.
    if (masked)
      CopyMasterRect(t, s, T, back, img);
    else
      Acpaint::Blit(T, t, S, s.Left, s.Top);
  };
  corner(Rect(R.Left, R.Top, R.Left + lw + 1, R.Top + th + 1), Rect(x0, top, x0 + lw, top + th));
  corner(Rect(R.Left, R.Bottom - bh, R.Left + lw, R.Bottom), Rect(x0, top + ih - bh, x0 + lw, top + ih));
  corner(Rect(R.Right - rw, R.Top, R.Right, R.Top + th), Rect(rx, top, rx + rw, top + th));
  corner(Rect(R.Right - rw, R.Bottom - bh, R.Right, R.Bottom), Rect(rx, top + ih - bh, rx + rw, top + ih));
  const TRect leftSrc = Rect(x0, top + ch, x0 + lw, top + 2 * ch);
  const TRect rightSrc = Rect(rx, top + ch, rx + rw, top + 2 * ch);
  const TRect topSrc = Rect(x0 + cw, top, x0 + 2 * cw, top + th);
  const TRect bottomSrc = Rect(x0 + cw, top + ih - bh, x0 + 2 * cw, top + ih);
  const TRect centreSrc = Rect(x0 + cw, top + ch, x0 + 2 * cw, top + 2 * ch);
  // Stretching applies to unmasked images; a masked one is tiled by the loops below even when its
  // stretch bit is set.
  if (!masked && stretch) {
    Acpaint::StretchNearest(T, Rect(R.Left, R.Top + th, R.Left + lw, R.Bottom - bh), S, leftSrc);
    Acpaint::StretchNearest(T, Rect(R.Right - rw, R.Top + th, R.Right, R.Bottom - bh), S, rightSrc);
    Acpaint::StretchNearest(T, Rect(R.Left + lw, R.Top, R.Right - rw, R.Top + th), S, topSrc);
    Acpaint::StretchNearest(T, Rect(R.Left + lw, R.Bottom - bh, R.Right - rw, R.Bottom), S, bottomSrc);
    if (img.PaintMode & 4)
      Acpaint::StretchNearest(T, Rect(R.Left + lw, R.Top + th, R.Right - rw, R.Bottom - bh), S, centreSrc);
    return;
  }
  // Left and right edges: whole pieces only.
  if (ch > 0)
    for (int32_t y = R.Top + th; y < R.Bottom - ch; y += ch) {
      piece(Rect(R.Left, y, R.Left + lw, y + ch), leftSrc, bg);
      piece(Rect(R.Right - rw, y, R.Right, y + ch), rightSrc, bg);
    }
  // Top and bottom edges: whole pieces, then one cut at the end.
  for (const auto& span : Acpaint::TileSpans(R.Left + cw, R.Right - cw, cw, true)) {
    piece(Rect(span.Pos, R.Top, span.Pos + span.Len, R.Top + th), topSrc, bg);
    piece(Rect(span.Pos, R.Bottom - bh, span.Pos + span.Len, R.Bottom), bottomSrc, bg);
  }
  // Centre: whole rows, each tiled along.
  if ((img.PaintMode & 4) && ch > 0)
    for (int32_t y = R.Top + ch; y < R.Bottom - ch; y += ch)
      for (const auto& span : Acpaint::TileSpans(R.Left + cw, R.Right - cw, cw, true))
        piece(Rect(span.Pos, y, span.Pos + span.Len, y + ch), centreSrc, Acpaint::EmptyBG);
}

// ---------------------------------------------------------------------------
// Glyphs

void BlendGlyphByMask(TacInclRect tr, TacInclRect sr, TacRaster& T, const TacRaster& S, int32_t added,
                      const TacSkinImage& img) {
  // Height of one layer: the colour image and its masks are stacked in SourceRect, so the mask row
  // lies hm below the colour row.
  const int32_t hm = img.MaskKind + 1 > 0 ? img.SourceRect.Height() / (img.MaskKind + 1) : 0;
  if (img.MaskKind == 0) {
    Sgraphutils::CopyTransRectA(T, S, tr.Left, tr.Top, sr, 0xFF00FF);
    return;
  }
  // Rows are addressed directly from these origins, so negative ones are refused; DrawSkinGlyph
  // has already cut a glyph that starts left of or above the target.
  if (T.PixelFormat() != pf32bit || tr.Left < 0 || tr.Top < 0 || sr.Left < 0 || sr.Top < 0) return;
  // These are inclusive last indices, hence the - 1. A target 20 high with tr.Top = 15 allows
  // index 4, five rows in all. The source limit includes hm so that the mask row also stays
  // inside.
  int32_t lastRow = std::min(
      {tr.Bottom - tr.Top, sr.Bottom - sr.Top, T.Height() - tr.Top - 1, S.Height() - sr.Top - hm - 1});
  if (img.StateCount < 1) lastRow = std::min(lastRow, hm - sr.Top - 1);
  const int32_t lastCol =
      std::min({tr.Right - tr.Left, sr.Right - sr.Left, T.Width() - tr.Left - 1, S.Width() - sr.Left - 1});
  for (int32_t i = 0; i <= lastRow; ++i) {
    TsColor* d = T.Row32(tr.Top + i) + tr.Left;
    const TsColor* s = S.Row32(sr.Top + i) + sr.Left;
    const TsColor* m = S.Row32(sr.Top + hm + i) + sr.Left;
    for (int32_t j = 0; j <= lastCol; ++j) {
      if (s[j].C() == Key || m[j].R == 255) continue;
      // For any added value other than 1 the mask is raised by 100, which lets more of the target
      // through: 0 becomes 100, and 155 or more becomes 255.
      auto mk = [&](uint8_t v) -> uint32_t { return added == 1 ? v : std::min<uint32_t>(v + 100, 255); };
      d[j].R = MaskMix(d[j].R, s[j].R, mk(m[j].R));
      d[j].G = MaskMix(d[j].G, s[j].G, mk(m[j].G));
      d[j].B = MaskMix(d[j].B, s[j].B, mk(m[j].B));
      // Both factors are 0 or negative, so alpha can just grow. With alpha 100 and mask 127 it
      // gains (155 * 128) >> 8 = 77. The unraised mask is used here, also when the colours were
      // faded.
      d[j].A = uint8_t(d[j].A + ((int32_t(d[j].A) - 255) * (int32_t(m[j].R) - 255) >> 8));
    }
  }
}

// Places one state of a glyph at P, which may be negative, and picks the copy by the kind of
// image. The inclusive rectangles src and dst are cut by the same amounts so that they stay
// aligned.
void DrawSkinGlyph(TacRaster& T, const TPoint& P, int32_t state, int32_t added, const TacSkinImage& img,
                   const TacBGRaster& bg) {
  if (!img.Source) return;
  state = std::max(0, std::min(state, int32_t(img.StateCount) - 1));
  const int32_t w = img.StateWidth(), h = img.ImageHeight();
  const int32_t sx = state * w;
  // At P.X = -3 the source starts three columns in and the target at column 0.
  const int32_t dx = P.X < 0 ? -P.X : 0, dy = P.Y < 0 ? -P.Y : 0;
  // Cut on the left and top only: the right and bottom ends stay those of
  // the state image (never columns of the next state or rows of the mask).
  const TacInclRect src{img.SourceRect.Left + sx + dx, img.SourceRect.Top + dy,
                        img.SourceRect.Left + sx + w - 1, img.SourceRect.Top + h - 1};
  const TacInclRect dst{P.X + dx, P.Y + dy, P.X + w - 1, P.Y + h - 1};
  // A glyph lying wholly left of or above the target has its start moved past its end, and leaves
  // here.
  if (src.Width() <= 0 || src.Height() <= 0) return;
  if (img.OwnBitmap) {
    // An image with its own bitmap is judged by whether SourceRect fits in it; Usable is not
    // consulted on this path.
    if (img.Source->Width() >= img.SourceRect.Right && img.Source->Height() >= img.SourceRect.Bottom)
      BlendGlyphByMask(dst, src, T, *img.Source, added, img);
    return;
  }
  if (!img.Usable || img.StateCount == 0) return;
  // Unmasked glyphs are keyed on magenta: added = 1 copies them, other values blend them with the
  // factor 0.5.
  if (img.MaskKind >= 1)
    BlendGlyphByMask(dst, src, T, *img.Source, added, img);
  else if (added == 1)
    Sgraphutils::CopyTransRect(T, *img.Source, dst.Left, dst.Top, src, 0xFF00FF, bg, true);
  else
    Sgraphutils::BlendTransRectangle(T, dst.Left, dst.Top, *img.Source,
                                     Rect(src.Left, src.Top, src.Right, src.Bottom), 0.5, 0xFF00FF);
}

void BmpDisabledKind(TacRaster& bmp, bool blended, bool grayed, const TacBGRaster& bg, const TPoint& pos,
                     TColor parentColor) {
  // Greying comes before blending so that the background mixed in afterwards keeps its own
  // colours.
  if (grayed) Sgraphutils::GrayScale(bmp);
  if (!blended) return;
  if (bg.HasBitmap()) {
    // pos is the bitmap's place in the painted control, so adding it to the offsets finds the part
    // of the background behind it.
    const int32_t x = bg.OffsetX + pos.X, y = bg.OffsetY + pos.Y;
    Sgraphutils::BlendTransRectangle(bmp, 0, 0, *bg.Bitmap, Rect(x, y, x + bmp.Width(), y + bmp.Height()),
                                     0.4, 0xFF00FF);
    return;
  }
  // A background whose colour is the key has no usable colour, so the parent's takes its place.
  const TColor c = bg.BackColor == 0xFF00FF ? parentColor : bg.BackColor;
  BlendColorRect(bmp, TacInclRect{0, 0, bmp.Width() - 1, bmp.Height() - 1}, 50, c);
}

// ---------------------------------------------------------------------------
// Items

namespace {
bool ValidTexture(const TacItemLook& look) {
  // A pattern needs just a raster; a skin image must be usable as well.
  return look.Texture.Source != nullptr && (look.TexturePattern || look.Texture.Usable);
}
bool ShortcutFits(const TacItemLook& look, int32_t I, int32_t G) {
  // Decides whether texture and gradient can be painted in one pass: the two shares must add up to
  // exactly 100 with neither at 0. The pointer and empty tests precede the look at the first
  // gradient entry, which they make valid.
  return I + G == 100 && I >= 1 && I <= 99 && G >= 1 && G <= 99 && ValidTexture(look) &&
         !look.TexturePattern && look.Texture.PaintMode == 0 && look.Gradient && !look.Gradient->empty() &&
         ((*look.Gradient)[0].Mode == 0 || (*look.Gradient)[0].Mode == 1);
}
}  // namespace

// Works out the painting steps without touching pixels. The first part decides how the item meets
// what is behind it, the rest which layers PaintItemLayers has to paint. Full transparency and
// colour on colour are settled in the first part and return early.
TacItemPlan PlanItemBG(const TacItemLook& look, TacBehind behind, TColor backColour) {
  TacItemPlan p;
  p.FinishColour = look.Color;
  const int32_t T = look.Transparency, I = look.ImagePercent, G = look.GradientPercent;
  if (behind == TacBehind::Unknown || T == 0) {
    p.Combine = TacItemCombine::Paint;
  } else if (T == 100) {
    // At full transparency just the background shows, so it is filled, copied or left alone, and
    // the layer flags keep their defaults.
    p.Combine = behind == TacBehind::Colour  ? TacItemCombine::FillBack
                : behind == TacBehind::Ready ? TacItemCombine::CopyBack
                                             : TacItemCombine::Keep;
    p.FillColour = backColour;
    return p;
  } else if (behind != TacBehind::Colour || G != 0 || I != 0) {
    p.Combine = TacItemCombine::PaintBlend;
    // Transparency in percent becomes a byte weight: 40 gives 102.
    p.BlendWeight = uint8_t(std::llrint(T * 2.55));
    p.FillColour = backColour;
  } else {
    p.Combine = TacItemCombine::MixFill;
    // A plain colour over a plain background colour is again one colour, so the mix is computed
    // once and no layers are needed.
    p.FillColour = Sgraphutils::MixColors(backColour, look.Color, T / 100.0);
    return p;
  }
  if (ShortcutFits(look, I, G)) {
    p.Shortcut = true;
    p.Finish = TacItemFinish::Nothing;
    return p;
  }
  p.Texture = I > 0;
  p.Gradient = G > 0;
  // The gradient is mixed over the texture just when there is a valid texture; otherwise it is
  // painted straight onto the bitmap.
  p.GradientOverTexture = p.Gradient && p.Texture && ValidTexture(look);
  // This is the texture's share in MixItemRect: 40 percent gives 102, leaving the gradient the
  // rest.
  p.GradientWeight = uint8_t(std::clamp(I * 255 / 100, 0, 255));
  // Nothing known behind a partly transparent item: it is painted in its
  // colour, never mixed with the key colour.
  if (I + G == 0) {
    p.Finish = TacItemFinish::FillColour;
  } else if (I + G < 100) {
    p.Finish = TacItemFinish::BlendColour;
    p.FinishPercent = I + G;
  } else {
    p.Finish = TacItemFinish::Nothing;
  }
  return p;
}

// The weight is the share of the pixel already in bmp, so 255 nearly keeps it and 0 takes the
// layer. The layer's top left pixel belongs at r's corner, and alpha is not changed.
void MixItemRect(TacRaster& bmp, const TRect& r, const TacRaster& layer, uint8_t weight) {
  const int32_t l = std::max(0, r.Left), t = std::max(0, r.Top);
  const int32_t rr = std::min({bmp.Width(), r.Right, r.Left + layer.Width()});
  const int32_t b = std::min({bmp.Height(), r.Bottom, r.Top + layer.Height()});
  auto mix = [weight](uint8_t a, uint8_t s) {
    return uint8_t(uint32_t(int32_t(a - s) * int32_t(weight) + int32_t(s) * 256) >> 8);
  };
  for (int32_t y = t; y < b; ++y) {
    TsColor* d = bmp.Row32(y);
    // The row pointer is shifted by r.Left so that the same x indexes both rows.
    const TsColor* s = layer.Row32(y - r.Top) - r.Left;
    for (int32_t x = l; x < rr; ++x) {
      d[x].R = mix(d[x].R, s[x].R);
      d[x].G = mix(d[x].G, s[x].G);
      d[x].B = mix(d[x].B, s[x].B);
    }
  }
}

// Paints texture, gradient and finishing colour in that order, each over the one before. The alpha
// parameter reaches just the combined shortcut pass.
void PaintItemLayers(TacRaster& bmp, const TRect& R, const TacItemLook& look, const TacBGRaster& bg,
                     const TacItemPlan& plan, uint8_t alpha, TacGradPainter grad) {
  if (R.IsEmpty()) return;
  const int32_t I = look.ImagePercent;
  if (plan.Shortcut) {
    Sgradient::PaintGradTxt(bmp, R, *look.Gradient, *look.Texture.Source, look.Texture.SourceRect,
                            uint8_t(I * 255 / 100), alpha);
    return;
  }
  if (plan.Texture) {
    // Tracks what the texture has left uncovered. A tiler reports completion by setting it to -1;
    // an invalid texture leaves it equal to R, so the whole area gets the plain colour.
    TRect rest = R;
    if (ValidTexture(look)) {
      if (look.TexturePattern)
        Sgraphutils::TileBitmap(bmp, R, *look.Texture.Source), rest = Rect(-1, -1, -1, -1);
      else if (look.Texture.MaskKind != 0)
        Sgraphutils::TileMasked(bmp, rest, bg, look.Texture, look.Texture.PaintMode);
      else
        Sgraphutils::TileBitmap(bmp, rest, look.Texture, look.Texture.PaintMode);
    }
    if (rest.Right != -1) FillRect32(bmp, rest, look.Color, 255);
  }
  if (plan.Gradient && look.Gradient && !look.Gradient->empty()) {
    auto paint = [grad](TacRaster& t, const TRect& r, const TsGradArray& g) {
      if (grad)
        grad(t, r, g);
      else
        Sgradient::PaintGrad(t, r, g, 0, 0);
    };
    if (plan.GradientOverTexture) {
      // The gradient goes into a raster of its own first, since painting it directly would destroy
      // the texture it must be mixed with.
      TacRaster tmp(R.Width(), R.Height(), pf32bit);
      paint(tmp, Rect(0, 0, R.Width(), R.Height()), *look.Gradient);
      MixItemRect(bmp, R, tmp, plan.GradientWeight);
    } else {
      paint(bmp, R, *look.Gradient);
    }
  }
  if (plan.Finish == TacItemFinish::FillColour)
    FillRect32(bmp, R, plan.FinishColour, 255);
  else if (plan.Finish == TacItemFinish::BlendColour)
    BlendColorRect(bmp, TacInclRect::Of(R), uint8_t(plan.FinishPercent), plan.FinishColour);
}

void PaintItemBG32(TacRaster& bmp, const TRect& R, const TacItemLook& look, TColor custom) {
  TacItemLook l = look;
  // A custom colour other than the key turns the item into a plain opaque one by clearing all
  // three percentages.
  if (custom != 0xFF00FF) l.Color = custom, l.Transparency = l.ImagePercent = l.GradientPercent = 0;
  const int32_t T = l.Transparency, I = l.ImagePercent, G = l.GradientPercent;
  const TColor K = l.Color;
  const bool whole = R == Rect(0, 0, bmp.Width(), bmp.Height());
  if (T == 100) {
    if (whole) FillRect32(bmp, R, 0, 0);
    return;
  }
  // With an unknown background the planner does not mix in a back colour and asks for the layers
  // to be painted directly.
  TacItemPlan plan = PlanItemBG(l, TacBehind::Unknown, 0);
  // A plain item carries its transparency into alpha below.
  if (I + G == 0) plan.Finish = TacItemFinish::Nothing;
  PaintItemLayers(bmp, R, l, Acpaint::EmptyBG, plan, uint8_t(std::llrint((1 - T / 100.0) * 255)));
  if (I + G == 0) {
    // This one pixel decides for the whole rectangle whether it is blank, colour and alpha both 0.
    // It is read without a check, so R must lie inside bmp, as PaintItem32 ensures.
    const TsColor under = bmp.Row32(R.Top)[R.Left];
    // Opacity as a byte: T = 40 gives 60 * 255 / 100 = 153.
    const uint8_t a = uint8_t((100 - T) * 255 / 100);
    if (under.C() == 0) {
      FillRect32(bmp, R, K, a);
    } else if (T == 0) {
      FillRect32(bmp, R, K, 255);
    } else {
      // Towards K by 100 - T percent; alpha at least that share.
      std::vector<uint8_t> alphas;
      // The alphas are saved before the blend and read back afterwards in the same row order, so
      // the result depends on the old alpha and the item's share, whatever the blend writes.
      for (int32_t y = R.Top; y < R.Bottom; ++y)
        for (int32_t x = R.Left; x < R.Right; ++x) alphas.push_back(bmp.Row32(y)[x].A);
      BlendFillRect32(bmp, R, K, 100 - T, 0);
      size_t n = 0;
      for (int32_t y = R.Top; y < R.Bottom; ++y)
        for (int32_t x = R.Left; x < R.Right; ++x) bmp.Row32(y)[x].A = std::max(alphas[n++], a);
    }
  }
}

void PaintItem32(TacRaster& bmp, const TRect& R, const TacItemLook& look, const TacSkinImage* border,
                 int32_t state) {
  // The painters below address rows directly from R, so a rectangle reaching outside the bitmap is
  // refused rather than clipped.
  if (bmp.Empty() || R.IsEmpty() || R.Left < 0 || R.Top < 0 || R.Right > bmp.Width() ||
      R.Bottom > bmp.Height())
    return;
  // What lies under R, for the border's transparent pixels.
  TacRaster saved(R.Width() + 1, R.Height() + 1, pf32bit);
  // The copy must be taken before the item's background overwrites these pixels.
  Acpaint::Blit(saved, Rect(0, 0, saved.Width(), saved.Height()), bmp, R.Left, R.Top);
  PaintItemBG32(bmp, R, look);
  if (border && border->Usable && border->Source) {
    // The negative offsets map bitmap coordinates into the saved piece: column R.Left + 4 reads
    // its column 4. The key as back colour makes MasterCopy and its like turn to the bitmap.
    const TacBGRaster bg{&saved, -R.Left, -R.Top, 0xFF00FF, true};
    DrawSkinRect32(bmp, R, bg, *border, state);
  }
  if (R == Rect(0, 0, bmp.Width(), bmp.Height())) UpdateAlpha(bmp);
}

}  // namespace Salphagraph

// The masked tiler of the graphics utilities lives with the masked copy it
// runs tile by tile.
namespace Sgraphutils {

// Here a is both input and result: it is set to -1 on all sides once the tiling has been done, and
// left unchanged on an early return, upon which PaintItemLayers fills the area with the item's
// colour.
void TileMasked(TacRaster& B, TRect& a, const TacBGRaster& bg, const TacSkinImage& D, int32_t mode) {
  if (!D.Usable || !D.Source) return;
  if (mode != 0 && mode != 10) return;
  const int32_t w = D.StateWidth(), h = D.SourceRect.Height() / 2;
  int32_t rowEnd = a.Top, colEnd = a.Left;
  const auto rows = Acpaint::TileSpans(a.Top, a.Bottom, h, false, &rowEnd);
  // Mode 0 also allows a cut last column; mode 10 lays whole columns and treats the remainder
  // separately.
  const auto cols = Acpaint::TileSpans(a.Left, a.Right, w, mode == 0, &colEnd);
  for (const auto& c : cols)
    for (const auto& r : rows)
      Salphagraph::CopyMasterRect(Bounds(c.Pos, r.Pos, c.Len, r.Len), D.SourceRect, B, bg, D);
  if (mode == 10) {
    // The uncovered rest: the bottom strip under the tile rows and the right
    // strip beyond the last whole column.
    const int32_t y = cols.empty() ? a.Top : rowEnd;
    // The strips overlap in the lower right corner, where the same background is simply painted
    // twice.
    for (const TRect& strip : {Rect(a.Left, y, a.Right, a.Bottom), Rect(colEnd, a.Top, a.Right, a.Bottom)}) {
      if (strip.IsEmpty()) continue;
      if (bg.HasBitmap())
        Acpaint::Blit(B, strip, *bg.Bitmap, strip.Left + bg.OffsetX, strip.Top + bg.OffsetY);
      else
        Salphagraph::FillRect32(B, strip, bg.BackColor, 255);
    }
  }
  a = Rect(-1, -1, -1, -1);
}

}  // namespace Sgraphutils
