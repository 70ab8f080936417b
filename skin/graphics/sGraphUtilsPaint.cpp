// Whole-raster transforms, the copy family, tiling and text layout of the
// skin painters.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "skin/graphics/sGraphUtils.h"

using namespace Acraster;

namespace {

// Compared with the whole 32-bit pixel, so magenta with a nonzero top byte is ordinary colour.
constexpr uint32_t Key = 0x00FF00FF;

bool Is32(const TacRaster& r) {
  return r.PixelFormat() == pf32bit && !r.Empty();
}

// ((a - b) * w + b * 256) shr 8: never negative for w <= 256.
inline uint8_t Mix(uint32_t a, uint32_t b, uint32_t w) {
  // The weight is out of 256: a 200, b 100 and w 128 give 150. A weight of 0 returns b exactly,
  // while 255 stops just short of a, so 255 over 0 gives 254.
  return uint8_t((int32_t(a - b) * int32_t(w) + int32_t(b) * 256) >> 8);
}

// Adds coverage to what the target already has and cannot pass 255: 128 over 128 gives 191.
inline uint8_t Acc(uint8_t d, uint8_t a) {
  return a == 0 ? d : uint8_t(d + a * (255 - d) / 255);
}

// Where a key pixel of the target (x, y) finds its background.
enum class BgAt { Ok, Leave, EndRow };
// bg.Bitmap must be set; callers check it first. Leave skips one pixel, since a column left of the
// bitmap may be followed by one inside it. EndRow stops the row: past the right edge, or above the
// bitmap, no later column can find a background.
BgAt BackgroundAt(const TacBGRaster& bg, int32_t x, int32_t y, int32_t& bx, int32_t& by) {
  bx = x + bg.OffsetX;
  by = y + bg.OffsetY;
  if (by >= bg.Bitmap->Height() || bx < 0) return BgAt::Leave;
  if (bx >= bg.Bitmap->Width() || by < 0) return BgAt::EndRow;
  return BgAt::Ok;
}

// Gives the key pixel d the colour of its background (alpha stays) where
// there is one.
BgAt BackgroundColour(const TacBGRaster& bg, int32_t x, int32_t y, TsColor& d) {
  int32_t bx, by;
  const BgAt at = BackgroundAt(bg, x, y, bx, by);
  if (at == BgAt::Ok) {
    const TsColor p = bg.Bitmap->Row32(by)[bx];
    d.R = p.R, d.G = p.G, d.B = p.B;
  }
  return at;
}

// Drops the alpha and swaps red and blue, as TColor keeps red in its low byte.
TColor ColorOfPixel(TsColor p) {
  return TColor(Acraster::SwapRedBlue(p.C() & 0xFFFFFF));
}

uint8_t RoundClampByte(long double v) {
  const long long r = std::llrint(v);
  return uint8_t(r < 0 ? 0 : (r > 255 ? 255 : r));
}

}  // namespace

namespace Sgraphutils {

// r holds the image in its upper half and the mask in its lower half. The mask's red is inverted
// into alpha, so black gives 255 and white gives 0. An odd height loses its last row: 21 rows make
// a result 10 high.
TacRaster CreateAlphaBmp(const TacRaster& bmp, const TRect& r) {
  const int32_t w = std::max(0, r.Width());
  const int32_t h = std::max(0, r.Height()) / 2;
  if (w == 0 || h == 0) return TacRaster();
  // The image and its mask must lie inside the bitmap.
  if (r.Left < 0 || r.Top < 0 || r.Left + w > bmp.Width() || r.Top + 2 * h > bmp.Height()) return TacRaster();
  TacRaster out(w, h, pf32bit);
  for (int32_t i = 0; i < h; ++i) {
    TsColor* t = out.Row32(i);
    for (int32_t j = 0; j < w; ++j) {
      t[j] = bmp.PixelBGRA(r.Left + j, r.Top + i);
      t[j].A = uint8_t(255 - bmp.PixelBGRA(r.Left + j, r.Top + h + i).R);
    }
  }
  return out;
}

// Width and height change places. In a 3 x 2 image turned clockwise, the top-left pixel goes to
// column 1 of row 0, the new top-right corner; turned the other way it goes to column 0 of row 2,
// the bottom-left.
TacRaster MakeRotated90(const TacRaster& b, bool clockwise) {
  if (b.PixelFormat() != pf32bit) return TacRaster();
  const int32_t w = b.Width(), h = b.Height();
  TacRaster out(h, w, pf32bit);
  for (int32_t y = 0; y < h; ++y) {
    const TsColor* s = b.Row32(y);
    for (int32_t x = 0; x < w; ++x) {
      if (clockwise)
        out.Row32(x)[h - 1 - y] = s[x];
      else
        out.Row32(w - 1 - x)[y] = s[x];
    }
  }
  return out;
}

// c is the byte's place in a pixel: 0 blue, 1 green, 2 red, 3 alpha. Rasters of unequal size are
// copied over their common area from the top-left.
void CopyChannel32(TacRaster& target, const TacRaster& source, int32_t c) {
  if (!Is32(target) || !Is32(source) || c < 0 || c > 3) return;
  const int32_t w = std::min(target.Width(), source.Width()), h = std::min(target.Height(), source.Height());
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* t = target.ScanLine(y);
    const uint8_t* s = source.ScanLine(y);
    for (int32_t x = 0; x < w; ++x) t[4 * x + c] = s[4 * x + c];
  }
}

void CopyChannel32(TacRaster& target, const TacRaster& source, int32_t c, const TRect& tr, const TRect& sr) {
  if (!Is32(target) || !Is32(source) || c < 0 || c > 3) return;
  // The size comes from sr; of tr just the top-left corner counts.
  const int32_t w = std::max(0, sr.Width()), h = std::max(0, sr.Height());
  for (int32_t dy = 0; dy < h; ++dy) {
    const int32_t sy = sr.Top + dy, ty = tr.Top + dy;
    if (sy < 0 || sy >= source.Height() || ty < 0 || ty >= target.Height()) continue;
    uint8_t* t = target.ScanLine(ty);
    const uint8_t* s = source.ScanLine(sy);
    for (int32_t dx = 0; dx < w; ++dx) {
      const int32_t sx = sr.Left + dx, tx = tr.Left + dx;
      // Testing pixel by pixel keeps source and target aligned when either rectangle hangs over an
      // edge.
      if (sx < 0 || sx >= source.Width() || tx < 0 || tx >= target.Width()) continue;
      t[4 * tx + c] = s[4 * sx + c];
    }
  }
}

void CopyChannel(TacRaster& b32, TacRaster& b8, int32_t c, bool toEight) {
  if (!Is32(b32) || b8.PixelFormat() != pf8bit || c < 0 || c > 3) return;
  // The 8-bit raster may be larger but not smaller, as the loops run over the size of b32 in both
  // directions.
  if (b8.Width() < b32.Width() || b8.Height() < b32.Height()) return;
  for (int32_t y = 0; y < b32.Height(); ++y) {
    uint8_t* p = b32.ScanLine(y);
    uint8_t* q = b8.ScanLine(y);
    for (int32_t x = 0; x < b32.Width(); ++x) {
      if (toEight)
        q[x] = p[4 * x + c];
      else
        p[4 * x + c] = q[x];
    }
  }
}

namespace {
template <class F>
void ForEach32(TacRaster& bmp, F f) {
  // Rasters in another format pass through unchanged, which the colour changers below rely on.
  if (!Is32(bmp)) return;
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    TsColor* row = bmp.Row32(y);
    for (int32_t x = 0; x < bmp.Width(); ++x) f(row[x]);
  }
}
}  // namespace

void GrayScale(TacRaster& bmp) {
  // The sum is worked out before the first channel is written, and alpha stays.
  ForEach32(bmp, [](TsColor& p) { p.R = p.G = p.B = uint8_t((p.R + p.G + p.B) / 3); });
}

void GrayScaleTrans(TacRaster& bmp, TsColor key) {
  ForEach32(bmp, [&](TsColor& p) {
    // The key is matched with its alpha, so a pixel of the key colour but another alpha is greyed
    // too.
    if (p.C() != key.C()) p.R = p.G = p.B = uint8_t((p.R + p.G + p.B) / 3);
  });
}

void ChangeBmpHUE(TacRaster* bmp, int32_t delta) {
  if (!bmp) return;
  ForEach32(*bmp, [&](TsColor& p) {
    // Greys have no hue to turn. Key pixels must keep their exact value, or the copy functions
    // would stop treating them as transparent.
    if (p.C() != Key && !(p.R == p.G && p.G == p.B)) p = ChangeHue(delta, p);
  });
}

void ChangeBmpSaturation(TacRaster* bmp, int32_t delta) {
  if (!bmp) return;
  ForEach32(*bmp, [&](TsColor& p) {
    if (p.C() != Key && !(p.R == p.G && p.G == p.B)) p = ChangeSaturation(delta, p);
  });
}

// ---------------------------------------------------------------------------
// Copies

void CopyByMask(const TRect& tr, const TRect& sr, TacRaster& T, const TacRaster* S, const TacBGRaster& bg,
                bool update) {
  if (!S) return;
  // The block lies within both rasters, so the loops index rows and columns without further
  // checks.
  const TacBlock b = Acpaint::ClipBlock(tr, sr, T.Width(), T.Height(), S->Width(), S->Height());
  if (b.Empty()) return;
  const bool ready = bg.Ready;
  for (int32_t i = 0; i < b.Height; ++i) {
    const int32_t ty = b.DstY + i;
    TsColor* d = T.Row32(ty) + b.DstX;
    const TsColor* s = S->Row32(b.SrcY + i) + b.SrcX;
    for (int32_t j = 0; j < b.Width; ++j) {
      // With a ready background a key pixel shows that background or, without update, leaves the
      // target. Otherwise it falls through to the mixing, where its alpha of 0 changes nothing.
      if (ready && s[j].C() == Key) {
        if (!update || !bg.Bitmap) continue;
        int32_t bx, by;
        const BgAt at = BackgroundAt(bg, b.DstX + j, ty, bx, by);
        if (at == BgAt::EndRow) break;
        if (at == BgAt::Leave) continue;
        const TsColor p = bg.Bitmap->Row32(by)[bx];
        d[j] = TsColor{p.B, p.G, p.R, 255};
        continue;
      }
      const uint8_t a = s[j].A;
      d[j].R = Mix(s[j].R, d[j].R, a);
      d[j].G = Mix(s[j].G, d[j].G, a);
      d[j].B = Mix(s[j].B, d[j].B, a);
      d[j].A = Acc(d[j].A, a);
    }
  }
}

void CopyByMask(const TRect& tr, const TRect& sr, TacRaster& T, const TacRaster* S, const TacBGRaster& bg,
                bool update, const TRect& imageRect) {
  if (!S) return;
  const TacBlock b = Acpaint::ClipBlock(tr, sr, T.Width(), T.Height(), S->Width(), S->Height());
  if (b.Empty()) return;
  // The mask lies half of imageRect's height below the image: a height of 40 and a source row of 5
  // give mask row 25. The cap keeps the last mask row inside the source.
  const int32_t m0 = std::min(b.SrcY + imageRect.Height() / 2, S->Height() - b.Height);
  if (m0 < 0) return;
  const bool ready = bg.Ready && bg.Bitmap;
  const TsColor fill = TsColor::FromC(Acraster::SwapRedBlue(uint32_t(bg.BackColor)));
  for (int32_t i = 0; i < b.Height; ++i) {
    const int32_t ty = b.DstY + i;
    TsColor* d = T.Row32(ty) + b.DstX;
    const TsColor* s = S->Row32(b.SrcY + i) + b.SrcX;
    const TsColor* k = S->Row32(m0 + i) + b.SrcX;
    for (int32_t j = 0; j < b.Width; ++j) {
      if (ready && update) {
        // Alpha is set before the key test, because BackgroundColour writes just the colour.
        d[j].A = 255;
        if (s[j].C() == Key) {
          if (BackgroundColour(bg, b.DstX + j, ty, d[j]) == BgAt::EndRow) break;
          continue;
        }
      } else if (!bg.Ready && s[j].C() == Key) {
        if (update) d[j] = fill;
        continue;
      }
      // The mask weighs the target here, the reverse of alpha: 0 takes the image pixel and 255 all
      // but keeps the target. The three channels have separate weights.
      d[j].R = Mix(d[j].R, s[j].R, k[j].R);
      d[j].G = Mix(d[j].G, s[j].G, k[j].G);
      d[j].B = Mix(d[j].B, s[j].B, k[j].B);
      if (bg.Ready && !update) d[j].A = 255;
    }
  }
}

void CopyBmp32(const TRect& tr, const TRect& sr, TacRaster& T, TacRaster* S, const TacBGRaster& bg,
               bool update, TColor grey, int32_t p, bool reflect) {
  if (!S) return;
  // The conversion is done on the caller's raster, which stays 32-bit afterwards.
  if (S->PixelFormat() != pf32bit) S->SetPixelFormat(pf32bit);
  const TacBlock b = Acpaint::ClipBlock(tr, sr, T.Width(), T.Height(), S->Width(), S->Height());
  if (b.Empty()) return;
  const bool greyed = grey != clNone;
  const uint8_t gr = uint8_t(grey), gg = uint8_t(grey >> 8), gb = uint8_t(grey >> 16);
  auto colour = [&](const TsColor& s) {
    if (!greyed) return s;
    // The tint scales the pixel's average: channels of 30, 60 and 90 average 60, and a tint
    // channel of 128 makes that 30. Alpha passes through, so the tint does not alter coverage.
    const long double v = (s.R + s.G + s.B) / 3;
    TsColor c = s;
    c.R = RoundClampByte(v * gr / 255.0L);
    c.G = RoundClampByte(v * gg / 255.0L);
    c.B = RoundClampByte(v * gb / 255.0L);
    return c;
  };
  for (int32_t i = 0; i < b.Height; ++i) {
    const int32_t ty = b.DstY + i;
    TsColor* d = T.Row32(ty) + b.DstX;
    const TsColor* s = S->Row32(b.SrcY + i) + b.SrcX;
    for (int32_t j = 0; j < b.Width; ++j) {
      if (bg.Ready && s[j].C() == Key) {
        if (!update || !bg.Bitmap) continue;
        if (BackgroundColour(bg, b.DstX + j, ty, d[j]) == BgAt::EndRow) break;
        continue;
      }
      const uint32_t a = s[j].A;
      // p is a percentage of transparency taken off the alpha: p 25 turns an alpha of 200 into
      // 150.
      const uint32_t w = p != 0 ? uint32_t((100 - p) * int32_t(a) / 100) : a;
      const TsColor c = colour(s[j]);
      d[j].R = Mix(c.R, d[j].R, w);
      d[j].G = Mix(c.G, d[j].G, w);
      d[j].B = Mix(c.B, d[j].B, w);
      // A tinted or faded copy leaves the target's alpha alone.
      if (p == 0 && !greyed) d[j].A = std::max(d[j].A, uint8_t(a));
    }
  }
  if (!reflect) return;
  // A source of fewer than 4 rows has nothing to reflect (and no step).
  const int32_t half = S->Height() / 2;
  // The reflection stops at the target's last row and uses less than half the source height.
  const int32_t n = std::min(half - 1, T.Height() - tr.Bottom - 1);
  if (n < 1) return;
  // The fade falls by one step per row. A source 40 rows high gives a half of 20 and a step of 12,
  // so f runs from 255 down to 39 in the nineteenth row and cannot wrap below 0.
  const uint8_t step = uint8_t(255 / half);
  uint8_t f = 255;
  for (int32_t j = 1; j <= n; ++j, f = uint8_t(f - step)) {
    // Going down in the target means going up in the source. With tr.Bottom 50 and sr.Bottom 40,
    // the first pass puts source row 38 on target row 51.
    const int32_t ty = tr.Bottom + j, sy = sr.Bottom - j - 1;
    if (ty < 0 || ty >= T.Height() || sy < 0 || sy >= S->Height()) continue;
    TsColor* d = T.Row32(ty) + b.DstX;
    const TsColor* s = S->Row32(sy) + b.SrcX;
    for (int32_t x = 0; x < b.Width; ++x) {
      if (s[x].C() == Key) continue;
      const int32_t a = s[x].A;
      // The reflection starts at a third of the image's strength: alpha 240 gives a weight of 80
      // in the first row, then fades with f.
      const int32_t w = p != 0 ? std::max(0, (100 - p) * a / 300 * f / 255) : std::max(0, f * (a / 3) / 255);
      const TsColor c = colour(s[x]);
      d[x].R = Mix(c.R, d[x].R, uint32_t(w));
      d[x].G = Mix(c.G, d[x].G, uint32_t(w));
      d[x].B = Mix(c.B, d[x].B, uint32_t(w));
    }
  }
}

void CopyTransBitmaps(TacRaster& T, const TacRaster& S, int32_t x, int32_t y, TColor key) {
  const uint32_t k = Acraster::SwapColor(uint32_t(key));
  const bool s32 = S.PixelFormat() == pf32bit;
  // Both ends are inclusive and already cut to the target, so a negative x or y just skips the
  // first source columns or rows.
  const int32_t y0 = std::max(y, 0), y1 = std::min(T.Height() - 1, y + S.Height() - 1);
  const int32_t x0 = std::max(x, 0), x1 = std::min(T.Width() - 1, x + S.Width() - 1);
  for (int32_t ty = y0; ty <= y1; ++ty) {
    TsColor* d = T.Row32(ty);
    for (int32_t tx = x0; tx <= x1; ++tx) {
      TsColor s = S.PixelBGRA(tx - x, ty - y);
      // A 32-bit source is matched on alpha as well; other formats are matched on colour alone.
      if (s32 ? s.C() == k : (s.C() & 0xFFFFFF) == (k & 0xFFFFFF)) continue;
      s.A = 255;
      d[tx] = s;
    }
  }
}

namespace {
// Cuts an inclusive source rectangle to the source (6.1 of the family).
TacInclRect CutToSource(TacInclRect r, const TacRaster& S) {
  // When nothing is left, Right or Bottom falls below Left or Top and the callers' loops do not
  // run.
  r.Top = std::max(r.Top, 0);
  r.Left = std::max(r.Left, 0);
  r.Bottom = std::min(r.Bottom, S.Height() - 1);
  r.Right = std::min(r.Right, S.Width() - 1);
  return r;
}
}  // namespace

void CopyTransRect(TacRaster& T, const TacRaster& S, int32_t x, int32_t y, TacInclRect r, TColor key,
                   const TacBGRaster& bg, bool update) {
  r = CutToSource(r, S);
  // The key is matched against the pixel value as it stands, with no swap of red and blue;
  // 0xFF00FF reads the same either way.
  const uint32_t k = uint32_t(key);
  const bool fromBg = update && bg.HasBitmap();
  // If the background is the target itself, key pixels already show it and are left alone.
  const bool self = fromBg && Acpaint::SameRaster(&T, bg.Bitmap);
  const TsColor fill = TsColor::FromC(Acraster::SwapRedBlue(uint32_t(bg.BackColor)) & 0xFFFFFF);
  // The columns that land inside the target.
  const int32_t j0 = std::max(int32_t(0), -x), j1 = std::min(r.Right - r.Left + 1, T.Width() - x);
  if (j0 >= j1) return;
  for (int32_t i = 0; i <= r.Bottom - r.Top; ++i) {
    const int32_t ty = y + i;
    if (ty < 0 || ty >= T.Height()) continue;
    TsColor* d = T.Row32(ty);
    const TsColor* s = S.Row32(r.Top + i) + r.Left;
    if (!fromBg) {
      // Key pixels keep the target (ready background) or take the fill.
      Acpaint::CopyKeyed(d + x + j0, s + j0, j1 - j0, k, bg.Ready, fill.C());
      continue;
    }
    for (int32_t j = j0; j < j1; ++j) {
      const int32_t tx = x + j;
      const TsColor sp = s[j];
      const bool isKey = sp.C() == k;
      if (self) {
        if (!isKey) d[tx] = TsColor{sp.B, sp.G, sp.R, 255};
        continue;
      }
      if (!isKey) {
        d[tx] = sp;
        continue;
      }
      int32_t bx, by;
      const BgAt at = BackgroundAt(bg, tx, ty, bx, by);
      if (at == BgAt::EndRow) break;
      if (at == BgAt::Ok) d[tx] = bg.Bitmap->Row32(by)[bx];
    }
  }
}

// Takes the key in TColor order and swaps it to pixel order. Copied pixels keep their own alpha,
// and no background is consulted.
void CopyTransRectA(TacRaster& T, const TacRaster& S, int32_t x, int32_t y, TacInclRect r, TColor key) {
  r = CutToSource(r, S);
  const uint32_t k = Acraster::SwapRedBlue(uint32_t(key)) & 0xFFFFFF;
  for (int32_t i = 0; i <= r.Bottom - r.Top; ++i) {
    const int32_t ty = y + i;
    if (ty < 0 || ty >= T.Height()) continue;
    TsColor* d = T.Row32(ty);
    const TsColor* s = S.Row32(r.Top + i);
    for (int32_t j = 0; j <= r.Right - r.Left; ++j) {
      const int32_t tx = x + j;
      if (tx < 0 || tx >= T.Width()) continue;
      if (s[r.Left + j].C() != k) d[tx] = s[r.Left + j];
    }
  }
}

// Picks the cell of the strip for a state, or -1 for an unknown one, which draws nothing. State 2
// wants cell 2, or 3 when down. If the strip is too short it falls back to the hover cell, or to
// cell 0 in the old order: with n 2, that is 1 or 0. A disabled glyph takes cell 0.
int32_t GlyphCell(int32_t n, bool enabled, int32_t state, bool down, bool fourBitOrOldOrder) {
  if (n < 1) n = 1;
  if (!enabled) return 0;
  switch (state) {
    case 0:
      return 0;
    case 1:
      return fourBitOrOldOrder ? 0 : std::min(1, n - 1);
    case 2: {
      const int32_t c = 2 + (down ? 1 : 0);
      if (c < n) return c;
      return fourBitOrOldOrder ? 0 : std::min(1, n - 1);
    }
    case 3:
      return n > 3 ? 3 : 0;
    default:
      return -1;
  }
}

void DrawGlyphEx(const TacRaster& glyph, TacRaster& T, const TRect& R, int32_t n, bool enabled, bool grayed,
                 bool blended, int32_t state, int32_t blend, bool down, bool fourBitOrOldOrder) {
  if (glyph.Empty()) return;
  // A count of 0 would divide the strip by zero.
  if (n < 1) n = 1;
  // The format change and the greying below act on this copy, so the caller's glyph keeps its
  // pixels.
  TacRaster Q(glyph);
  Q.SetPixelFormat(pf32bit);
  const int32_t h = Q.Height();
  if (n == 1) {
    // The bottom-left pixel names the transparent colour.
    TColor key = ColorOfPixel(Q.Row32(h - 1)[0]);
    const TRect whole = Rect(0, 0, R.Width(), R.Height());
    if (enabled) {
      if (state != 0 || blend < 1)
        CopyTransBitmaps(T, Q, R.Left, R.Top, key);
      else
        BlendTransRectangle(T, R.Left, R.Top, Q, whole, blend / 100.0, 0xFF00FF);
      return;
    }
    if (grayed) {
      GrayScale(Q);
      // Greying changes the key pixels too, magenta becoming 170 in each channel, so the key has
      // to be read again.
      key = ColorOfPixel(Q.Row32(h - 1)[0]);
    }
    if (blended)
      BlendTransRectangle(T, R.Left, R.Top, Q, whole, 0.5, key);
    else
      CopyTransBitmaps(T, Q, R.Left, R.Top, key);
    return;
  }
  // Leftover columns are ignored: a strip 50 wide with 4 cells has cells of 12, and cell 1 covers
  // columns 12 to 23.
  const int32_t cw = Q.Width() / n;
  const int32_t cell = GlyphCell(n, enabled, state, down, fourBitOrOldOrder);
  if (cell < 0) return;
  const TacInclRect r{cell * cw, 0, (cell + 1) * cw - 1, h - 1};
  // The key comes from the chosen cell's own bottom-left pixel. The bound keeps the read inside
  // the row when the strip is narrower than its count.
  const TColor key = ColorOfPixel(Q.Row32(h - 1)[std::min(r.Left, Q.Width() - 1)]);
  if (!enabled && state == 0 && blend >= 1)
    BlendTransRectangle(T, R.Left, R.Top, Q, Rect(r.Left, r.Top, r.Right, r.Bottom), blend / 100.0, 0xFF00FF);
  else
    CopyTransRectA(T, Q, R.Left, R.Top, r, key);
}

// ---------------------------------------------------------------------------
// Tiling

namespace {

// Tiles of the w x h texture at (sx, sy) over area: columns always end with
// a cut one, rows only with cutRows.
void AddTiles(TacTilePlan& plan, const TRect& area, int32_t sx, int32_t sy, int32_t w, int32_t h,
              bool cutRows) {
  // Column and row spans are crossed into unscaled copies. Each starts at the texture's top-left,
  // so a cut tile loses its right or bottom part.
  for (const auto& c : Acpaint::TileSpans(area.Left, area.Right, w, true))
    for (const auto& r : Acpaint::TileSpans(area.Top, area.Bottom, h, cutRows))
      plan.Copies.push_back({Bounds(c.Pos, r.Pos, c.Len, r.Len), Bounds(sx, sy, c.Len, r.Len), false});
}

}  // namespace

TacTilePlan PlanPictureTiles(const TRect& a, int32_t pw, int32_t ph) {
  TacTilePlan plan;
  plan.Rest = a;
  if (pw <= 0 || ph <= 0) return plan;
  AddTiles(plan, a, 0, 0, pw, ph, true);
  // The rectangle of -1 says nothing is left to paint. An empty picture instead leaves the whole
  // area as Rest.
  plan.Rest = Rect(-1, -1, -1, -1);
  return plan;
}

// Works out the copies for a fill mode without touching pixels, and leaves in Rest the area handed
// on to the caller. For a 100 x 50 area and a texture 10 high, mode 4 stretches a strip of 100 x
// 10 along the top and Rest begins at row 10.
TacTilePlan PlanTextureTiles(const TRect& a, const TRect& R, int32_t mode) {
  TacTilePlan plan;
  plan.Rest = a;
  const int32_t w = R.Width(), h = R.Height();
  if (w <= 0 || h <= 0) return plan;
  TRect& rest = plan.Rest;
  const TRect none = Rect(-1, -1, -1, -1);
  auto tiles = [&](const TRect& area, bool cutRows) { AddTiles(plan, area, R.Left, R.Top, w, h, cutRows); };
  auto stretch = [&](const TRect& to) { plan.Copies.push_back({to, R, true}); };
  switch (mode) {
    case 0:  // fmTiled
      tiles(a, true);
      rest = none;
      break;
    case 1:  // fmStretched
      stretch(a);
      rest = none;
      break;
    case 2:  // fmTiledHorz: full-height columns, reaching below the texture
      for (const auto& c : Acpaint::TileSpans(a.Left, a.Right, w, true))
        plan.Copies.push_back(
            {Rect(c.Pos, a.Top, c.Pos + c.Len, a.Bottom), Bounds(R.Left, R.Top, c.Len, a.Height()), false});
      rest.Top += h;
      break;
    case 3:  // fmTiledVert: full-width rows, reaching right of the texture
      for (const auto& r : Acpaint::TileSpans(a.Top, a.Bottom, h, true))
        plan.Copies.push_back(
            {Rect(a.Left, r.Pos, a.Right, r.Pos + r.Len), Bounds(R.Left, R.Top, a.Width(), r.Len), false});
      rest.Left += w;
      break;
    case 4:  // fmStretchHorz
      stretch(Bounds(a.Left, a.Top, a.Width(), h));
      rest.Top += h;
      break;
    case 5:  // fmStretchVert
      stretch(Bounds(a.Left, a.Top, w, a.Height()));
      rest.Left += w;
      break;
    case 6:   // fmTileHorBtm
    case 13:  // fmDiscHorBottom
      // The band is measured from the bottom edge: with a.Bottom 100 and h 12 it covers rows 88 to
      // 99, and Rest ends at 88.
      tiles(Rect(a.Left, a.Bottom - h, a.Right, a.Bottom), true);
      rest.Bottom -= h;
      break;
    case 7:   // fmTileVertRight
    case 14:  // fmDiscVertRight
      tiles(Rect(a.Right - w, a.Top, a.Right, a.Bottom), true);
      rest.Right -= w;
      break;
    case 8:  // fmStretchHorBtm
      stretch(Rect(a.Left, a.Bottom - h, a.Right, a.Bottom));
      rest.Bottom -= h;
      break;
    case 9:  // fmStretchVertRight
      stretch(Rect(a.Right - w, a.Top, a.Right, a.Bottom));
      rest.Right -= w;
      break;
    case 10:  // fmDisTiled: no partial row
      tiles(a, false);
      rest = none;
      break;
    case 11:  // fmDiscHorTop
      tiles(Rect(a.Left, a.Top, a.Right, a.Top + h), true);
      rest.Top += h;
      break;
    case 12:  // fmDiscVertLeft
      tiles(Rect(a.Left, a.Top, a.Left + w, a.Bottom), true);
      rest.Left += w;
      break;
    // An unknown mode makes no copies and leaves the whole area in Rest.
    default:
      break;
  }
  return plan;
}

// Copies run in plan order. A plain copy takes its size from the target rectangle and just the
// corner from the source; a stretched one needs both rectangles whole.
void RunTilePlan(const TacTilePlan& plan, TacRaster& T, const TacRaster& S) {
  for (const TacTileCopy& c : plan.Copies) {
    if (c.Stretch)
      Acpaint::StretchNearest(T, c.Target, S, c.Source);
    else
      Acpaint::Blit(T, c.Target, S, c.Source.Left, c.Source.Top);
  }
}

void TileBitmap(TacRaster& T, const TRect& a, const TacRaster& pic) {
  RunTilePlan(PlanPictureTiles(a, pic.Width(), pic.Height()), T, pic);
}

void TileBitmap(TacRaster& T, TRect& a, const TacSkinImage& D, int32_t mode) {
  if (!D.Source) return;
  const TacTilePlan plan = PlanTextureTiles(a, D.SourceRect, mode);
  RunTilePlan(plan, T, *D.Source);
  // The caller's rectangle becomes what the mode left over, so a second call with it continues
  // from there. With no source it stays as it was.
  a = plan.Rest;
}

// ---------------------------------------------------------------------------
// Text layout

std::string CutText(const TacTextMeasure& measure, const std::string& text, int32_t w) {
  // Text that fits is returned whole. Otherwise characters are dropped from the end, one byte at a
  // time, until the rest fits together with its dots. If not even one byte fits beside them, the
  // result is empty, without dots. A width of 0 or less also gives an empty string.
  std::string r = w > 0 ? text : std::string();
  if (r.empty() || measure(r) <= w) return r;
  while (!r.empty() && measure(r + "...") > w) r.pop_back();
  if (!r.empty()) r += "...";
  return r;
}

TRect TextBoxLayout(TRect& a, int32_t cx, int32_t cy, uint32_t flags) {
  constexpr uint32_t DtCenter = 1, DtRight = 2, DtWordBreak = 0x10;
  // Wrapped text keeps the full box, and a is not widened either.
  if (flags & DtWordBreak) return a;
  TRect r = a;
  r.Right = r.Left + cx;
  r.Bottom = r.Top + cy;
  const int32_t dy = (r.Height() - a.Height()) / 2;
  if (flags & DtCenter) {
    // The differences are negative when the text is smaller, so the box shrinks evenly. A 100 x 40
    // box at (0, 0) with 60 x 20 text gives dx -20 and dy -10, hence (20, 10, 80, 30).
    const int32_t dx = (r.Width() - a.Width()) / 2;
    a = Rect(a.Left - dx, a.Top - dy, a.Right + dx, a.Bottom + dy);
  } else if (flags & DtRight) {
    // The right edge stays put and the left one moves by the spare width, 40 for 60 of text in a
    // box of 100.
    const int32_t grow = a.Width() - r.Width();
    a.Top -= dy, a.Bottom += dy, a.Left += grow;
  } else {
    const int32_t grow = r.Width() - a.Width();
    a.Top -= dy, a.Bottom += dy, a.Right += grow;
  }
  r = a;
  // The caller's rectangle gets a margin of one pixel around the text, while the returned one fits
  // the text itself.
  a = Rect(a.Left - 1, a.Top - 1, a.Right + 1, a.Bottom + 1);
  return r;
}

// Places glyph and text within K, working from its top-left corner until the final shift. P
// receives the glyph's corner and B the text box. A margin m of -1 and a negative spacing sp ask
// for computed values.
void CalcButtonLayout(const TRect& K, const TPoint& G, const TSize& T, TacGlyphLayout L, TacTextAlign Al,
                      int32_t m, int32_t sp, TPoint& P, TRect& B, uint32_t bidi) {
  // Right-to-left reading mirrors the side the glyph is on; the text alignment is not changed.
  if (bidi & 2) {
    if (L == aglLeft)
      L = aglRight;
    else if (L == aglRight)
      L = aglLeft;
  }
  const int32_t W = K.Width(), H = K.Height();
  const bool horz = L == aglLeft || L == aglRight;
  B = Rect(0, 0, T.cx, T.cy);
  int32_t x = 0, y = 0;
  // Across the layout direction both parts are centred on their own, an odd remainder rounding up.
  if (horz) {
    P.Y = (H - G.Y + 1) / 2;
    y = (H - T.cy + 1) / 2;
  } else {
    P.X = (W - G.X + 1) / 2;
    x = (W - T.cx + 1) / 2;
  }
  // With no text or no glyph there is nothing to separate, and a gap would push the other part off
  // centre.
  if (T.cx == 0 || G.X == 0) sp = 0;
  if (m == -1) {
    if (sp < 0) {
      // Both values are open, so the spare room is split into three equal gaps: 100 wide with a
      // glyph of 16 and text of 54 gives 10 each.
      m = horz ? (W - (G.X + T.cx)) / 3 : (H - (G.Y + T.cy)) / 3;
      sp = m;
    } else if (Al == ataCenter) {
      m = horz ? (W - (G.X + sp + T.cx) + 1) / 2 : (H - (G.Y + sp + T.cy) + 1) / 2;
    } else {
      m = 2;
    }
  }
  // The margin is fixed but the gap open, so the text is centred in the room beyond the glyph:
  // with m 5 and the same sizes the gap is 12.
  if (m != -1 && sp < 0) sp = horz ? (W - (m + G.X) - T.cx) / 2 : (H - (m + G.Y) - T.cy) / 2;
  switch (L) {
    case aglLeft:
      if (Al == ataLeft) {
        P.X = m;
        x = m + G.X + sp;
        B.Right = std::min(T.cx, K.Right - m - x);
      } else if (Al == ataRight) {
        x = W - m - T.cx;
        P.X = x - sp - G.X;
      } else {
        // Glyph, gap and text are centred as one block, but not closer to the left edge than the
        // margin.
        const int32_t m2 = std::max((W - T.cx - sp - G.X) / 2, m);
        P.X = m2;
        x = m2 + sp + G.X;
      }
      break;
    case aglRight:
      if (Al == ataLeft) {
        x = m;
        P.X = m + T.cx + sp;
      } else if (Al == ataRight) {
        P.X = W - m - G.X;
        x = P.X - sp - T.cx;
      } else {
        x = (W - T.cx - sp - G.X) / 2;
        P.X = x + sp + T.cx;
      }
      break;
    case aglTop:
      // The vertical layouts centre the block afresh and do not add m. With H 60, a glyph of 16, a
      // gap of 4 and text of 20, the glyph starts at 10 and the text at 30; aglBottom puts the
      // text at 10 and the glyph at 34.
      P.Y = (H - G.Y - sp - T.cy) / 2;
      y = P.Y + G.Y + sp;
      break;
    case aglBottom:
      P.Y = H - G.Y - (H - G.Y - sp - T.cy) / 2;
      y = P.Y - sp - T.cy;
      break;
  }
  // Positions were relative to K until here, so both results move by its corner.
  P.X += K.Left, P.Y += K.Top;
  B = Rect(B.Left + K.Left + x, B.Top + K.Top + y, B.Right + K.Left + x, B.Bottom + K.Top + y);
}

}  // namespace Sgraphutils
