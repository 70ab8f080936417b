/*
 * Does colour arithmetic on single colours and blends, blurs and resamples rasters held in memory.
 * Two byte orders meet here: TColor has red in its low byte, a TsColor taken as an integer has
 * blue there, so code that crosses between them must exchange the two. Floating-point results go
 * through RoundClamp, while the mask and weight blends use the integer Mix. Blur8 builds a kernel
 * and convolves rows, then columns; Stretch builds lists of weighted source samples and likewise
 * runs a horizontal and then a vertical pass. Nothing is kept between calls.
 */
#include "skin/graphics/sGraphUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "classlib/rtl/Exceptions.h"

using namespace Acraster;

namespace {

// Delphi Round: nearest, halves to even; then clamped to a byte.
uint8_t RoundClamp(long double v) {
  // NaN fails both range tests below and would reach llrint, whose result for it is unspecified.
  if (std::isnan(v)) return 0;
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return uint8_t(std::llrint(v));
}

// Weighted mean (a * w + b * (256 - w)) / 256, rounded down, for w from 0 to 256. a - b may wrap,
// and the cast to signed restores the negative difference: a = 10, b = 20, w = 128 gives (-1280 +
// 5120) >> 8 = 15. Weight 0 yields b exactly, but only 256 yields a exactly; with 255, a = 255
// over b = 0 comes out as 254.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
  return uint32_t(int32_t(a - b) * int32_t(w) + int32_t(b * 256)) >> 8;
}

inline uint8_t RedOf(TColor c) {
  return uint8_t(c);
}
inline uint8_t GreenOf(TColor c) {
  return uint8_t(c >> 8);
}
inline uint8_t BlueOf(TColor c) {
  return uint8_t(c >> 16);
}

bool SameSize(const TacRaster& a, const TacRaster& b) {
  return a.Width() == b.Width() && a.Height() == b.Height();
}

// Channel values from hue sector, as the hexcone model gives them.
void SectorRGB(int sector, long double M, long double p, long double q, long double t, long double& r,
               long double& g, long double& b) {
  switch (sector) {
    case 0:
      r = M, g = t, b = p;
      break;
    case 1:
      r = q, g = M, b = p;
      break;
    case 2:
      r = p, g = M, b = t;
      break;
    case 3:
      r = p, g = q, b = M;
      break;
    case 4:
      r = t, g = p, b = M;
      break;
    default:
      r = M, g = p, b = q;
      break;
  }
}

// Limits the range but keeps the fraction, so rounding happens just once, in RoundClamp.
long double ClampReal(long double v) {
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}

}  // namespace

namespace Sgraphutils {

// Exchanges the lowest and third bytes, 0x112233 becoming 0x332211. The top byte must be zero,
// because v >> 16 carries it along into the second byte of the result.
uint32_t SwapInteger(uint32_t v) {
  return (v % 256) * 65536 + ((v >> 8) % 256) * 256 + (v >> 16);
}

namespace {

// Relative luminance of an sRGB colour: lin undoes the gamma curve, then the channels are weighted
// by how bright they look. The weights add up to 1, so black gives 0 and white 1. The top byte is
// ignored.
double Lightness(TColor c) {
  auto lin = [](uint32_t v) {
    const double x = v / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  const uint32_t u = uint32_t(c);
  return 0.2126 * lin(u & 0xFF) + 0.7152 * lin((u >> 8) & 0xFF) + 0.0722 * lin((u >> 16) & 0xFF);
}

}  // namespace

double ColourContrast(TColor a, TColor b) {
  const double la = Lightness(a), lb = Lightness(b);
  // The 0.05 keeps the divisor above zero and sets the upper bound: white on black is 1.05 / 0.05
  // = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor ReadableOn(std::initializer_list<TColor> Choices, TColor Back) {
  constexpr double readable = 3.0;
  // Order is preference: the first colour to reach the threshold wins even if a later one
  // contrasts more. The range test comes first because Lightness would read the low bytes of a
  // special value as a real colour.
  for (TColor c : Choices)
    if (c >= 0 && c <= 0xFFFFFF && ColourContrast(c, Back) >= readable) return c;
  return ColourContrast(0, Back) >= ColourContrast(0xFFFFFF, Back) ? TColor(0) : TColor(0xFFFFFF);
}

TColor ChangeBrightness(TColor color, int32_t amount) {
  if (amount == 0) return color;
  uint8_t ch[3] = {RedOf(color), GreenOf(color), BlueOf(color)};
  for (uint8_t& c : ch) {
    // One percent of the way to white when brightening, or to black when darkening. A channel of
    // 55 with amount 50 has factor 2 and becomes 155; 100 with amount -50 becomes 50. Amounts
    // beyond 100 either way end at the clamp.
    const long double factor = amount > 0 ? (255 - c) / 100.0L : c / 100.0L;
    c = RoundClamp(c + amount * factor);
  }
  return TColor((uint32_t(color) & 0xFF000000u) | ch[0] | (ch[1] << 8) | (uint32_t(ch[2]) << 16));
}

namespace {
// Moves the three low bytes away from their average by amount percent, or toward it when amount is
// negative; -100 gives a grey. Bytes 30, 60, 90 average 60, so amount 50 gives 15, 60, 105. The
// average doesn't depend on byte order, which lets both colour types share this. The top byte is
// kept.
uint32_t SaturateBytes(uint32_t v, int32_t amount) {
  const uint8_t c[3] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)};
  const long double avg = (long double)(c[0] + c[1] + c[2]) / 3;
  uint32_t out = v & 0xFF000000u;
  for (int k = 0; k < 3; ++k) out |= uint32_t(RoundClamp(c[k] - (avg - c[k]) * amount / 100.0L)) << (8 * k);
  return out;
}
}  // namespace

TColor ChangeSaturation(TColor color, int32_t amount) {
  if (amount == 0) return color;
  return TColor(SaturateBytes(uint32_t(color), amount));
}

TsColor_ ChangeSaturation(int32_t amount, TsColor_ color) {
  if (amount == 0) return color;
  return TsColor::FromC(SaturateBytes(color.C(), amount));
}

// Turns the hue by angle degrees and rebuilds the channels from the unchanged maximum and
// saturation. Pure red turned by 120 has hue 120, sector 2 and f = 0, which gives r = 0, g = 255,
// b = 0. Alpha passes through.
TsColor_ ChangeHue(int32_t angle, TsColor_ color) {
  const int R = color.R, G = color.G, B = color.B;
  const int M = std::max({R, G, B}), m = std::min({R, G, B});
  const int d = M - m;
  const long double S = M == 0 ? 0 : (long double)d / M;
  // Greys have no hue to turn, and leaving here also keeps d from being zero in the divisions
  // below.
  if (S == 0) {
    color.R = uint8_t(M);
    return color;
  }
  long double H;
  if (R == M)
    H = (long double)(G - B) * 60 / d;
  else if (G == M)
    H = (long double)(B - R) * 60 / d + 120;
  else
    H = (long double)(R - G) * 60 / d + 240;
  if (H < 0) H += 360;
  long long hue = std::llrint(angle + H);
  // The % operator keeps the sign, so a negative hue is first lifted by enough whole turns: -400
  // gains 720 and becomes 320. Afterwards hue is 0..359 and the sector 0..5.
  if (hue < 0) hue += ((-hue) / 360 + 1) * 360;
  hue %= 360;
  const long double hp = hue / 60.0L;
  const int sector = int(hp);
  const long double f = hp - sector;
  const long double p = ClampReal(M * (1 - S)), q = ClampReal(M * (1 - f * S)),
                    t = ClampReal(M * (1 - (1 - f) * S));
  long double r, g, b;
  SectorRGB(sector, M, p, q, t, r, g, b);
  color.R = RoundClamp(r);
  color.G = RoundClamp(g);
  color.B = RoundClamp(b);
  return color;
}

TColor ChangeHue(int32_t angle, TColor color) {
  // Not just a shortcut: the path below rounds the hue to whole degrees, which can alter a channel
  // even for a zero angle.
  if (angle == 0) return color;
  const TsColor px = TsColor::FromC(uint32_t(color));  // red byte read as blue: exchanged
  const TsColor swapped{px.R, px.G, px.B, px.A};
  const TsColor res = ChangeHue(angle, swapped);
  return TColor(TsColor{res.R, res.G, res.B, res.A}.C());
}

TColor Hsv2Rgb(double h, double s, double v) {
  // 360 is the same hue as 0 but would land in sector 6.
  if (h == 360) h = 0;
  if (s == 0) {
    const uint8_t g = RoundClamp((long double)v * 255);
    return TColor(g | (g << 8) | (uint32_t(g) << 16));
  }
  const long double F = (long double)v * 255;
  const long double hp = h / 60.0L;
  const int sector = int(hp);
  const long double f = hp - sector;
  const long double p = ClampReal(F * (1 - s)), q = ClampReal(F * (1 - s * f)),
                    t = ClampReal(F * (1 - s * (1 - f)));
  long double r, g, b;
  // Sectors outside 0..4 share the last case, so a hue out of range still yields a colour, though
  // not the one a full turn away.
  SectorRGB(sector >= 0 && sector <= 4 ? sector : 5, F, p, q, t, r, g, b);
  return TColor(RoundClamp(r) | (RoundClamp(g) << 8) | (uint32_t(RoundClamp(b)) << 16));
}

THsvRec Rgb2Hsv(TsColor c) {
  const int R = c.R, G = c.G, B = c.B;
  const int M = std::max({R, G, B}), m = std::min({R, G, B});
  const int d = M - m;
  THsvRec rec;
  rec.s = M == 0 ? 0 : double(d) / M;
  rec.v = M / 255.0;
  if (rec.s == 0) {
    rec.h = 0;
    return rec;
  }
  long double H;
  if (R == M)
    H = (long double)(G - B) * 60 / d;
  else if (G == M)
    H = (long double)(B - R) * 60 / d + 120;
  else
    H = (long double)(R - G) * 60 / d + 240;
  if (H < 0) H += 360;
  // Rounding can produce 360: red 255, green 0, blue 1 has hue 359.76. Hsv2Rgb and HSVtoRGB both
  // fold that back to 0.
  rec.h = int32_t(std::llrint(H));
  return rec;
}

void HSVtoRGB(double h, double s, double v, double& r, double& g, double& b) {
  if ((s >= 0 && s <= 0.0002) || std::isnan(h)) {
    // A grey: every channel is the value (also with a defined hue).
    r = g = b = v;
    return;
  }
  if (h == 360) h = 0;
  const double hp = h / 60;
  const double sectorReal = std::floor(hp);
  // For a hue outside 0..360 the outputs stay as the caller left them, so they should hold
  // something sensible beforehand.
  if (sectorReal < 0 || sectorReal > 5) return;
  const int sector = int(sectorReal);
  const double f = hp - sector;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  // The sector only picks which value goes where: exact in either precision.
  long double lr, lg, lb;
  SectorRGB(sector, v, p, q, t, lr, lg, lb);
  r = double(lr), g = double(lg), b = double(lb);
}

void RGBToHSV(double r, double g, double b, double& h, double& s, double& v) {
  v = std::max({r, g, b});
  const double d = v - std::min({r, g, b});
  s = v == 0 ? 0 : d / v;
  // For a grey, h isn't written and keeps the caller's value, so it must be initialised if it is
  // read afterwards.
  if (s == 0) return;
  if (r == v)
    h = (g - b) * 60 / d;
  else if (g == v)
    h = (b - r) * 60 / d + 120;
  else
    h = (r - g) * 60 / d + 240;
  if (h < 0) h += 360;
}

// v is the share of c1, and c1 also supplies the top byte. Channels 200 and 100 with v = 0.25 give
// 125. Results are masked, not clamped, so v must stay within 0..1 or a channel wraps round.
TColor MixColors(TColor c1, TColor c2, double v) {
  uint32_t out = uint32_t(c1) & 0xFF000000u;
  for (int k = 0; k < 3; ++k) {
    const int a = (c1 >> (8 * k)) & 0xFF, b = (c2 >> (8 * k)) & 0xFF;
    out |= uint32_t(std::llrint((long double)v * a + (1 - (long double)v) * b) & 0xFF) << (8 * k);
  }
  return TColor(out);
}

// Here v is the way from c1 to c2, the reverse of MixColors: 200 and 100 with v = 0.25 give 175.
// Channels are clamped and the top byte comes out zero.
TColor ChangeColor(TColor c1, TColor c2, double v) {
  uint32_t out = 0;
  for (int k = 0; k < 3; ++k) {
    const int a = (c1 >> (8 * k)) & 0xFF, b = (c2 >> (8 * k)) & 0xFF;
    out |= uint32_t(RoundClamp(a - (long double)v * (a - b))) << (8 * k);
  }
  return TColor(out);
}

// The weights 127 and 129 add up to 256, so equal channels stay as they are, while unequal ones
// lean slightly toward b: 0 with 255 gives 128, 255 with 0 gives 126. Alpha is set to zero.
TsColor AverageColor(TsColor a, TsColor b) {
  return TsColor{uint8_t((a.B * 127 + b.B * 129) >> 8), uint8_t((a.G * 127 + b.G * 129) >> 8),
                 uint8_t((a.R * 127 + b.R * 129) >> 8), 0};
}

// Red and blue are read exchanged here, which does no harm as the channels are treated alike and
// go back the same way.
TColor AverageColor(TColor a, TColor b) {
  return TColor(AverageColor(TsColor::FromC(uint32_t(a)), TsColor::FromC(uint32_t(b))).C());
}

void BlendTransRectangle(TacRaster& T, int32_t x, int32_t y, const TacRaster& S, TRect R, double k,
                         TColor key) {
  // dx and dy hold the cut-off part as negative numbers. With R.Left = -3 the copy starts at
  // source column 0, and tx = x + j + 3 keeps the picture in its place.
  int32_t dy = 0, dx = 0;
  if (R.Top < 0) dy = R.Top, R.Top = 0;
  if (R.Left < 0) dx = R.Left, R.Left = 0;
  // Right and Bottom are the last column and row here.
  R.Bottom = std::min(R.Bottom, S.Height() - 1);
  R.Right = std::min(R.Right, S.Width() - 1);
  const int32_t rows = R.Bottom - R.Top + 1, cols = R.Right - R.Left + 1;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t sy = R.Top + i, ty = y + i - dy;
    if (sy < 0 || sy >= S.Height() || ty < 0 || ty >= T.Height()) continue;
    const TsColor* s = S.Row32(sy);
    TsColor* t = T.Row32(ty);
    for (int32_t j = 0; j < cols; ++j) {
      const int32_t sx = R.Left + j, tx = x + j - dx;
      if (sx < 0 || sx >= S.Width() || tx < 0 || tx >= T.Width()) continue;
      const TsColor sp = s[sx];
      // Compared as a raw pixel value, alpha included, with no exchange of red and blue.
      if (sp.C() == uint32_t(key)) continue;
      TsColor& tp = t[tx];
      // k is the share the target keeps: 0 copies the source, 1 changes nothing. Source 200 over
      // target 100 with k = 0.25 gives 175. The target's alpha isn't touched.
      tp.R = RoundClamp(sp.R - (sp.R - tp.R) * (long double)k);
      tp.G = RoundClamp(sp.G - (sp.G - tp.G) * (long double)k);
      tp.B = RoundClamp(sp.B - (sp.B - tp.B) * (long double)k);
    }
  }
}

void BlendTransBitmap(TacRaster& bmp, double k, TsColor color) {
  // The colour argument is read in TColor order: red in its low byte.
  const int cr = color.B, cg = color.G, cb = color.R;
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    TsColor* row = bmp.Row32(y);
    for (int32_t x = 0; x < bmp.Width(); ++x) {
      TsColor& p = row[x];
      // Magenta with zero alpha marks transparent pixels, which must keep that exact value to be
      // recognised later.
      if (p.C() == 0x00FF00FF) continue;
      // k is the share of the picture that stays; 0 fills with the colour.
      p.R = RoundClamp((p.R - cr) * (long double)k + cr);
      p.G = RoundClamp((p.G - cg) * (long double)k + cg);
      p.B = RoundClamp((p.B - cb) * (long double)k + cb);
    }
  }
}

void BlendBmpByMask(TacRaster& bmp, const TacRaster& mask, TsColor color) {
  if (!SameSize(bmp, mask)) return;
  const uint32_t cr = color.B, cg = color.G, cb = color.R;  // TColor order
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    TsColor* b = bmp.Row32(y);
    const TsColor* m = mask.Row32(y);
    for (int32_t x = 0; x < bmp.Width(); ++x) {
      // Mask 0 gives the plain colour and 255 keeps nearly all of the picture, separately for each
      // channel.
      b[x].R = uint8_t(Mix(b[x].R, cr, m[x].R));
      b[x].G = uint8_t(Mix(b[x].G, cg, m[x].G));
      b[x].B = uint8_t(Mix(b[x].B, cb, m[x].B));
    }
  }
}

// w is the weight of T itself: 0 copies the colours of S, 255 leaves just 1/256 of them mixed in.
// Rasters of different size are left alone.
void SumBitmaps(TacRaster& T, const TacRaster& S, uint8_t w) {
  if (!SameSize(T, S)) return;
  for (int32_t y = 0; y < T.Height(); ++y) {
    TsColor* t = T.Row32(y);
    const TsColor* s = S.Row32(y);
    for (int32_t x = 0; x < T.Width(); ++x) {
      t[x].R = uint8_t(Mix(t[x].R, s[x].R, w));
      t[x].G = uint8_t(Mix(t[x].G, s[x].G, w));
      t[x].B = uint8_t(Mix(t[x].B, s[x].B, w));
    }
  }
}

void SumBmpRect(TacRaster& T, const TacRaster& S, uint8_t w, TRect R, TPoint P) {
  // R lies in the source and P is its corner in the target. A P.X of -5 drops the first five
  // source columns; a negative R.Left below instead moves the target start to the right.
  if (P.X < 0) R.Left -= P.X, P.X = 0;
  if (P.Y < 0) R.Top -= P.Y, P.Y = 0;
  if (R.Left < 0) {
    P.X -= R.Left, R.Left = 0;
    if (P.X < 0) R.Left = -P.X, P.X = 0;
  }
  if (R.Top < 0) {
    P.Y -= R.Top, R.Top = 0;
    if (P.Y < 0) R.Top = -P.Y, P.Y = 0;
  }
  if (R.Left >= R.Right || R.Top >= R.Bottom || P.X >= T.Width() || P.Y >= T.Height() ||
      R.Left >= S.Width() || R.Top >= S.Height())
    return;
  R.Right = std::min(R.Right, S.Width());
  R.Bottom = std::min(R.Bottom, S.Height());
  if (R.Width() + P.X >= T.Width()) R.Right = T.Width() + R.Left - P.X - 1;
  if (R.Height() + P.Y >= T.Height()) R.Bottom = T.Height() + R.Top - P.Y - 1;
  for (int32_t sy = R.Top; sy < R.Bottom; ++sy) {
    const TsColor* s = S.Row32(sy);
    TsColor* t = T.Row32(P.Y + sy - R.Top);
    for (int32_t sx = R.Left; sx < R.Right; ++sx) {
      TsColor& tp = t[P.X + sx - R.Left];
      tp.R = uint8_t(Mix(tp.R, s[sx].R, w));
      tp.G = uint8_t(Mix(tp.G, s[sx].G, w));
      tp.B = uint8_t(Mix(tp.B, s[sx].B, w));
    }
  }
}

// Writes A weighted by the mask, or by w where M is null, plus B for the rest. w is 16 bits wide
// so that it can be 256, which reproduces A exactly; a mask byte can't do that.
void SumBitmapsByMask(TacRaster& O, const TacRaster& A, const TacRaster& B, const TacRaster* M, uint16_t w) {
  if (!SameSize(A, B)) return;
  // The result and the mask must cover the sources.
  if (O.Width() < A.Width() || O.Height() < A.Height()) return;
  if (M && (M->Width() < A.Width() || M->Height() < A.Height())) return;
  for (int32_t y = 0; y < A.Height(); ++y) {
    TsColor* o = O.Row32(y);
    const TsColor* a = A.Row32(y);
    const TsColor* b = B.Row32(y);
    const TsColor* m = M ? M->Row32(y) : nullptr;
    for (int32_t x = 0; x < A.Width(); ++x) {
      o[x].R = uint8_t(Mix(a[x].R, b[x].R, m ? m[x].R : w));
      o[x].G = uint8_t(Mix(a[x].G, b[x].G, m ? m[x].G : w));
      o[x].B = uint8_t(Mix(a[x].B, b[x].B, m ? m[x].B : w));
    }
  }
}

void SumByMask(TacRaster& A, const TacRaster& B, const TacRaster& M, const TRect& R) {
  // A rectangle reaching past A cancels the whole call, whereas a B or M that is too small merely
  // cuts the area short.
  if (A.Width() < R.Right || A.Height() < R.Bottom) return;
  for (int32_t y = std::max(0, R.Top); y < R.Bottom; ++y) {
    if (y >= B.Height() || y >= M.Height()) break;
    TsColor* a = A.Row32(y);
    const TsColor* b = B.Row32(y);
    const TsColor* m = M.Row32(y);
    for (int32_t x = std::max(0, R.Left); x < R.Right && x < B.Width() && x < M.Width(); ++x) {
      a[x].R = uint8_t(Mix(a[x].R, b[x].R, m[x].R));
      a[x].G = uint8_t(Mix(a[x].G, b[x].G, m[x].G));
      a[x].B = uint8_t(Mix(a[x].B, b[x].B, m[x].B));
    }
  }
}

void SumByMaskWith32(TacRaster& A, const TacRaster& B, const TacRaster& M, const TRect& R) {
  if (A.Width() < R.Right || A.Height() < R.Bottom) return;
  for (int32_t y = std::max(0, R.Top); y < R.Bottom; ++y) {
    if (y >= B.Height() || y >= M.Height()) break;
    TsColor* a = A.Row32(y);
    const TsColor* b = B.Row32(y);
    const TsColor* m = M.Row32(y);
    for (int32_t x = std::max(0, R.Left); x < R.Right && x < B.Width() && x < M.Width(); ++x) {
      // Only the mask's red channel counts: 255 leaves A alone, and lower values let B through
      // according to its alpha.
      const uint32_t mv = m[x].R;
      if (mv == 255) continue;
      // Opacity of B after the mask: mv = 128 with alpha 255 gives (127 * 255) >> 8 = 126, about
      // half. Zero is handled apart because the formula would turn alpha 255 into 254.
      const uint32_t k = mv == 0 ? b[x].A : ((255 - mv) * b[x].A) >> 8;
      a[x].R = uint8_t(Mix(b[x].R, a[x].R, k));
      a[x].G = uint8_t(Mix(b[x].G, a[x].G, k));
      a[x].B = uint8_t(Mix(b[x].B, a[x].B, k));
    }
  }
}

// Samples a bell curve with radius as its standard deviation at offsets -100..100, scales it to a
// sum of 1, trims the tails and scales again. Weights beyond Size are not cleared, so readers must
// stay within -Size..Size.
TKernel MakeGaussianKernel(double radius, int32_t maxData, int32_t dataGranularity) {
  TKernel k;
  // No radius (or no valid one) would divide by zero: a kernel that keeps
  // the data as it is.
  if (!(radius > 0)) {
    k.Size = 1;
    k.At(0) = 1.0f;
    return k;
  }
  double sum = 0;
  for (int j = -100; j <= 100; ++j) {
    const double t = j / radius;
    k.At(j) = float(std::exp(-t * t / 2));
    sum += k.At(j);
  }
  for (int j = -100; j <= 100; ++j) k.At(j) = float(k.At(j) / sum);
  int n = 100;
  double s = 0;
  const double limit = double(dataGranularity) / (2.0 * maxData);
  // Drops weights from both ends until their sum reaches the limit, 1/510 for the defaults, which
  // is half a grey level out of 255. At least one neighbour on each side remains.
  while (s < limit && n > 1) {
    s += 2.0 * k.At(n);
    --n;
  }
  k.Size = uint8_t(n);
  // Without this second scaling the trimmed weights would darken the result.
  sum = 0;
  for (int j = -n; j <= n; ++j) sum += k.At(j);
  for (int j = -n; j <= n; ++j) k.At(j) = float(k.At(j) / sum);
  return k;
}

namespace {
// Filters one line of n bytes. in and out must be separate buffers, since later results still read
// earlier inputs. Beyond the ends the edge byte is repeated, so borders don't fade to black.
void Convolve(const TKernel& k, const uint8_t* in, uint8_t* out, int32_t n) {
  const int size = k.Size;
  for (int32_t i = 0; i < n; ++i) {
    double v = 0;
    for (int j = -size; j <= size; ++j) {
      const int32_t idx = std::clamp<int32_t>(i - j, 0, n - 1);
      v += in[idx] * double(k.At(j));
    }
    out[i] = v < 0 ? 0 : (v >= 255 ? 255 : uint8_t(v));
  }
}
}  // namespace

// A Gaussian splits into two one-dimensional passes, so a pixel costs two short sums instead of a
// whole square. The column pass must read the rows already blurred.
void Blur8(TacRaster& bmp, double radius) {
  if (bmp.PixelFormat() != pf8bit || bmp.Empty()) return;
  const TKernel k = MakeGaussianKernel(radius);
  const int32_t w = bmp.Width(), h = bmp.Height();
  std::vector<uint8_t> line(size_t(std::max(w, h))), out(size_t(std::max(w, h)));
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = bmp.ScanLine(y);
    Convolve(k, row, out.data(), w);
    std::copy(out.begin(), out.begin() + w, row);
  }
  for (int32_t x = 0; x < w; ++x) {
    // Convolve needs adjacent bytes, so a column is gathered into line first and scattered back
    // afterwards.
    for (int32_t y = 0; y < h; ++y) line[size_t(y)] = bmp.ScanLine(y)[x];
    Convolve(k, line.data(), out.data(), h);
    for (int32_t y = 0; y < h; ++y) bmp.ScanLine(y)[x] = out[size_t(y)];
  }
}

void ApplyGlowMask(TacRaster& T, const TacRaster& M, const TRect& A, int32_t glowSize, TColor color) {
  const TRect R = Rect(A.Left + 1, A.Top + 1, A.Right + 1, A.Bottom + 1);
  // With A.Left = 10 and glowSize = 4, R.Left is 11 and m is 8, so mask column 0 falls on target
  // column 3.
  const int32_t m = glowSize + 4;
  const int cr = RedOf(color), cg = GreenOf(color), cb = BlueOf(color);
  for (int32_t i = 0; i < M.Height(); ++i) {
    const int32_t ty = R.Top + i - m;
    if (ty < 0 || ty >= T.Height()) continue;
    const uint8_t* mrow = M.ScanLine(i);
    TsColor* trow = T.Row32(ty);
    for (int32_t j = 0; j < M.Width(); ++j) {
      const int32_t tx = R.Left + j - m;
      const int v = mrow[j];
      // 255 means no glow, the opposite of an opacity.
      if (v == 255 || tx < 0 || tx >= T.Width()) continue;
      TsColor& p = trow[tx];
      // Glow 200 over 100 with v = 51 gives 200 - 20 = 180. Alpha rises by the same share, from 0
      // to 204 here, so the glow also shows on transparent ground.
      p.R = uint8_t(cr + (p.R - cr) * v / 255);
      p.G = uint8_t(cg + (p.G - cg) * v / 255);
      p.B = uint8_t(cb + (p.B - cb) * v / 255);
      p.A = uint8_t(p.A + (255 - p.A) * (255 - v) / 255);
    }
  }
}

// ---------------------------------------------------------------------------
// Resampling

namespace {

// Half-widths of the filters, indexed by TFilterType, so the order must follow that enum. The box
// has 0.51 rather than 0.5 so that samples exactly half a pixel away get as far as FilterValue,
// which then decides the tie.
const float kSupport[7] = {0.51f, 1.0f, 1.0f, 1.5f, 2.0f, 3.0f, 2.0f};
constexpr long double kPi = 3.14159265358979323846264338327950288L;

// x is the absolute value of t. The sign matters only to the box: of two samples equally far from
// the centre, the one at t = -0.5 is refused, so just one counts.
long double FilterValue(TFilterType f, long double x, long double t) {
  switch (f) {
    case ftBox:
      return (x <= 0.5L && t != -0.5L) ? 1 : 0;
    case ftTriangle:
      return 1 - x;
    case ftHermite:
      return (2 * x - 3) * x * x + 1;
    case ftBell:
      return x < 0.5L ? 0.75L - x * x : 0.5L * (x - 1.5L) * (x - 1.5L);
    case ftSpline:
      return x < 1 ? x * x * (x / 2 - 1) + 2.0L / 3.0L : (2 - x) * (2 - x) * (2 - x) / 6;
    case ftLanczos3:
      // The formula below would be 0 / 0 at the centre.
      if (x == 0) return 1;
      return std::sin(kPi * x) * std::sin(x) / (kPi * x * x);
    case ftMitchell:
      if (x < 1) return x * x * (7.0L / 6.0L * x - 2) + 8.0L / 9.0L;
      return x * x * (-7.0L / 18.0L * x + 2) - 10.0L / 3.0L * x + 16.0L / 9.0L;
  }
  return 0;
}

// One source sample of a result pixel: its byte offset from the start of the line and its weight
// in 16.16 fixed point, where 65536 is one. Weights can be negative for filters with negative
// lobes.
struct TContributor {
  ptrdiff_t Offset;
  int32_t Weight;
};
using TContributorList = std::vector<std::vector<TContributor>>;

// Lists, for each of D result pixels, the source samples and weights that form it. step is the
// byte distance between neighbouring samples: the pixel size for a row, the stride for a column.
TContributorList BuildContributors(int32_t S, int32_t D, ptrdiff_t step, TFilterType filter) {
  const float f = kSupport[filter];
  // When shrinking, the filter is widened to cover the source pixels that merge. From 100 to 25
  // the scale is 0.25 and a triangle reaches 4 pixels either way; multiplying the weights by scale
  // then keeps their sum near 1. Enlarging leaves the filter as it is.
  const float scale = D < S ? float(D) / float(S) : 1.0f;
  const float width = f / scale;
  TContributorList list(static_cast<size_t>(D));
  for (int32_t i = 0; i < D; ++i) {
    const float centre = float(int64_t(i) * S) / float(D);
    const int32_t left = int32_t(std::floor(centre - width));
    const int32_t right = int32_t(std::ceil(centre + width));
    auto& c = list[size_t(i)];
    c.reserve(size_t(2 * width + 1) + 1);
    for (int32_t j = left; j <= right; ++j) {
      const float t = (centre - float(j)) * scale;
      const float x = std::fabs(centre - float(j)) * scale;
      if (x >= f) continue;
      const long double v = FilterValue(filter, x, t);
      if (v == 0) continue;
      // Samples outside the line are mirrored inward: with S = 10, index -1 reads 1, 10 reads 9
      // and 11 reads 8.
      int32_t idx = j < 0 ? -j : (j >= S ? 2 * S - 1 - j : j);
      // A wide filter on a short line can mirror past the other end.
      idx = std::clamp(idx, 0, S - 1);
      c.push_back(TContributor{ptrdiff_t(idx) * step, int32_t(std::llrint(v * scale * 65536))});
    }
  }
  return list;
}

void ResampleLine(const TContributorList& list, const uint8_t* src, uint8_t* dst, ptrdiff_t dstStep,
                  int channels) {
  for (size_t i = 0; i < list.size(); ++i, dst += dstStep) {
    for (int ch = 0; ch < channels; ++ch) {
      int32_t sum = 0;
      for (const TContributor& c : list[i]) sum += int32_t(src[c.Offset + ch]) * c.Weight;
      // 0xFF0000 is 255 in 16.16. Negative lobes can push the sum past either end near sharp
      // edges, hence both limits; the fraction is dropped.
      dst[ch] = sum < 0 ? 0 : (sum > 0xFF0000 ? 255 : uint8_t(uint32_t(sum) >> 16));
    }
  }
}

}  // namespace

void Stretch(TacRaster& S, TacRaster& T, int32_t NW, int32_t NH, TFilterType filter, int32_t) {
  if (NH <= 0 || NW <= 0) return;
  const TPixelFormat fmt = S.PixelFormat() == pf32bit ? pf32bit : pf24bit;
  const int bpp = fmt == pf32bit ? 4 : 3;
  if (S.Width() < 2 || S.Height() < 2) throw Exception("Source bitmap is too small");
  // An unchanged size skips filtering and the format conversion. T may be the same raster as S.
  if (S.Width() == NW && S.Height() == NH) {
    if (&T != &S) T = S;
    return;
  }
  // Converts the caller's source for good, so it comes back as 24-bit or 32-bit.
  S.SetPixelFormat(fmt);
  TacRaster work(NW, S.Height(), fmt);
  {
    const TContributorList h = BuildContributors(S.Width(), NW, bpp, filter);
    for (int32_t y = 0; y < S.Height(); ++y) ResampleLine(h, S.ScanLine(y), work.ScanLine(y), bpp, bpp);
  }
  // Read before T is released, since T may be S. From here on only work supplies pixels.
  const int32_t srcHeight = S.Height();
  T.ReleaseImage();
  T.Palette().clear();
  T.SetPixelFormat(fmt);
  T.SetSize(NW, NH);
  const TContributorList v = BuildContributors(srcHeight, NH, work.Stride(), filter);
  // Each column starts at its pixel in the top row; the offsets in v step down through work by its
  // stride.
  for (int32_t x = 0; x < NW; ++x)
    ResampleLine(v, work.ScanLine(0) + ptrdiff_t(x) * bpp, T.ScanLine(0) + ptrdiff_t(x) * bpp, T.Stride(),
                 bpp);
}

std::vector<TacFocusPixel> FocusRectPixels(const TRect& R) {
  // Negative sizes count as zero, which still yields one group of pixels per edge.
  const int32_t dx = std::max<int32_t>(0, R.Width()) / 3, dy = std::max<int32_t>(0, R.Height()) / 3;
  const int32_t l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
  std::vector<TacFocusPixel> px;
  px.reserve(size_t(dx + dy + 2) * 4);
  for (int32_t i = 0; i <= dx; ++i) {
    // Each group puts the second colour at x and the first at x - 1, leaving x + 1 free. With l =
    // 0 and width 9, x runs 0, 3, 6, 9 and the first colour falls on -1, 2, 5, 8. The list isn't
    // clipped, so whoever draws it has to do that.
    const int32_t x = l + 3 * i;
    px.push_back({x, t, true});
    px.push_back({x, b, true});
    px.push_back({x - 1, t, false});
    px.push_back({x - 1, b, false});
  }
  // The vertical edges come last, so their colours win where they meet the horizontal ones.
  for (int32_t i = 0; i <= dy; ++i) {
    const int32_t y = t + 3 * i;
    px.push_back({l, y, true});
    px.push_back({r, y, true});
    px.push_back({l, y - 1, false});
    px.push_back({r, y - 1, false});
  }
  return px;
}

void FocusRect(TacRaster& target, const TRect& R, TColor color1, TColor color2) {
  if (target.PixelFormat() != pf32bit) return;
  const uint32_t c1 = Acraster::ColorToRGB(color1), c2 = Acraster::ColorToRGB(color2);
  for (const TacFocusPixel& p : FocusRectPixels(R)) {
    if (p.X < 0 || p.Y < 0 || p.X >= target.Width() || p.Y >= target.Height()) continue;
    const uint32_t c = p.Second ? c2 : c1;
    TRasterPixel& d = target.Row32(p.Y)[p.X];
    // The converted colour has red in its low byte, so the channels are set one by one; alpha
    // stays as it was.
    d.R = uint8_t(c);
    d.G = uint8_t(c >> 8);
    d.B = uint8_t(c >> 16);
  }
}

}  // namespace Sgraphutils
