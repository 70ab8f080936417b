/*
 * Turns gradient text into a list of colour pieces and paints them down or across a 32-bit raster,
 * plain or mixed with a tiled texture. PrepareGradArray splits and parses the text, and the
 * painters then walk the pieces, each starting where the one before it ended. The mode of the
 * first piece decides the direction for the whole list. ColourRun supplies the colours and must be
 * advanced once per position, painted or not. The last piece is stretched to the far edge whatever
 * its percentage.
 */
#include "skin/graphics/sGradient.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/SysUtils.h"

using namespace Acraster;

namespace {

// Runs of delimiters count as one and empty words are dropped, so "1;;2" gives two words; an empty
// field moves the later ones forward.
std::vector<std::string> Words(const std::string& s, char delimiter) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == delimiter) ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != delimiter) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// Accepts leading spaces, then either hex after $, x or 0x, or decimal with an optional sign.
// Anything else, including trailing spaces or a sign before a hex prefix, throws.
int32_t ParseInt(const std::string& word) {
  auto fail = [&]() -> int32_t { throw EConvertError("'" + word + "' is not a valid integer value"); };
  size_t i = 0;
  while (i < word.size() && word[i] == ' ') ++i;
  if (i == word.size()) return fail();
  bool hex = false;
  if (word[i] == '$' || word[i] == 'x' || word[i] == 'X')
    hex = true, ++i;
  else if (word[i] == '0' && i + 1 < word.size() && (word[i + 1] == 'x' || word[i + 1] == 'X'))
    hex = true, i += 2;
  if (hex) {
    if (i == word.size()) return fail();
    uint64_t v = 0;
    for (; i < word.size(); ++i) {
      const char c = word[i];
      const int d = Sysutils::HexDigitValue(c);
      if (d < 0) return fail();
      v = v * 16 + uint64_t(d);
      if (v > 0xFFFFFFFFu) return fail();
    }
    // Hex covers the full 32 bits, so $FFFFFFFF comes out as -1.
    return int32_t(uint32_t(v));
  }
  bool negative = false;
  if (word[i] == '-' || word[i] == '+') negative = word[i] == '-', ++i;
  if (i == word.size()) return fail();
  int64_t v = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return fail();
    v = v * 10 + (word[i] - '0');
    // Checked at each digit so v cannot overflow. The limit lets 2147483648 through because it is
    // valid after a minus sign; the range test below rejects it without one.
    if (v > int64_t(1) << 31) return fail();
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return fail();
  return int32_t(v);
}

inline TsColor Pixel(TColor c, uint8_t alpha) {
  return TsColor{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), alpha};
}

// A colour run from c1 to c2 over h steps (h + 1 positions).
class ColourRun {
 public:
  // h must not be zero; the painters skip pieces whose end is not past their start. From 0 to 255
  // over 2 steps the channel gives 0, 128, 255.
  ColourRun(TColor c1, TColor c2, int32_t h) {
    const int a[3] = {c1 & 0xFF, (c1 >> 8) & 0xFF, (c1 >> 16) & 0xFF};
    const int b[3] = {c2 & 0xFF, (c2 >> 8) & 0xFF, (c2 >> 16) & 0xFF};
    for (int k = 0; k < 3; ++k) {
      acc_[k] = float(a[k]);
      step_[k] = float(double(b[k] - a[k]) / double(h));
    }
  }
  // The current colour as a pixel, then one step on.
  TsColor Next(uint8_t alpha) {
    // Repeated float additions can drift slightly past 0 or 255, and without the clamp the byte
    // would wrap to the opposite extreme.
    auto ch = [](float v) {
      const long long r = std::llrint(v);
      return uint8_t(r < 0 ? 0 : (r > 255 ? 255 : r));
    };
    const TsColor p{ch(acc_[2]), ch(acc_[1]), ch(acc_[0]), alpha};
    for (int k = 0; k < 3; ++k) acc_[k] += step_[k];
    return p;
  }

 private:
  float acc_[3];
  float step_[3];
};

// A rectangle wholly outside the bitmap comes back with Right below Left or Bottom below Top, so
// callers must cope with negative sizes.
TRect ClipToBitmap(const TacRaster& bmp, const TRect& a) {
  return Rect(std::max(a.Left, 0), std::max(a.Top, 0), std::min(a.Right, bmp.Width()),
              std::min(a.Bottom, bmp.Height()));
}

// Weighs t by k / 256 against g: t = 200, g = 100, k = 128 gives 150. With k = 0 the result is g,
// but k = 255 falls just short of t. The unsigned difference is cast back to signed so that t may
// be below g.
inline uint8_t MixByte(uint32_t t, uint32_t g, uint32_t k) {
  return uint8_t(uint32_t(int32_t(t - g) * int32_t(k) + int32_t(g * 256)) >> 8);
}

}  // namespace

namespace Sgradient {

void PrepareGradArray(const std::string& text, TsGradArray& pieces) {
  pieces.clear();
  if (text.empty()) return;
  const std::vector<std::string> w = Words(text, ';');
  // Five words make a piece, and an incomplete group at the end is dropped: 12 words give 2
  // pieces.
  const size_t n = w.size() / 5;
  pieces.assign(n, TsGradPie{});
  for (size_t i = 0; i < n; ++i) {
    TsGradPie& p = pieces[i];
    // Negative colours become 0, which includes hex values with the top bit set. If a word fails
    // to parse, the exception leaves pieces sized but only partly filled.
    p.Color1 = std::max<int32_t>(0, ParseInt(w[5 * i]));
    p.Color2 = std::max<int32_t>(0, ParseInt(w[5 * i + 1]));
    p.Percent = uint8_t(std::max<int32_t>(0, std::min<int32_t>(100, ParseInt(w[5 * i + 2]))));
    p.Mode = ParseInt(w[5 * i + 3]);
  }
}

void PaintGrad(TacRaster& bmp, const TRect& r, const std::string& text) {
  TsGradArray pieces;
  PrepareGradArray(text, pieces);
  PaintGrad(bmp, r, pieces, 0, 0);
}

void PaintGrad(TacRaster& bmp, const TRect& a, const TsGradArray& P, int32_t, int32_t oy) {
  if (a.IsEmpty() || P.empty() || bmp.PixelFormat() != pf32bit) return;
  const TRect R = ClipToBitmap(bmp, a);
  const int32_t count = int32_t(P.size());
  switch (P[0].Mode) {
    case 0: {
      int32_t y2 = R.Top + oy;
      for (int32_t k = 0; k < count; ++k) {
        const int32_t y1 = y2;
        // Neighbouring pieces share a row: at height 100 with oy = 0, pieces of 30 and 70 percent
        // cover rows 0 to 30 and 30 to 99, and the later piece wins on row 30.
        y2 = y1 + (R.Height() + oy) * P[k].Percent / 100;
        y2 = k == count - 1 ? R.Bottom - 1 : std::min(y2, R.Bottom - 1);
        if (y2 <= y1) continue;
        const bool flat = P[k].Color1 == P[k].Color2;
        ColourRun run(P[k].Color1, P[k].Color2, y2 - y1);
        for (int32_t y = y1; y <= y2; ++y) {
          // Next is called before the visibility test, because skipping it for rows that oy pushes
          // outside would shift the colours of the rest.
          const TsColor c = flat ? Pixel(P[k].Color1, 255) : run.Next(255);
          if (y < 0 || y >= bmp.Height() || R.Right <= R.Left) continue;
          std::fill_n(bmp.Row32(y) + R.Left, R.Right - R.Left, c);
        }
      }
      break;
    }
    case 1: {
      if (R.Top >= R.Bottom) return;
      const double step = R.Width() / 100.0;
      // Colours vary only along x, so one row is computed and then copied to the others.
      TsColor* row = bmp.Row32(R.Top);
      int32_t x2 = R.Left;
      for (int32_t k = 0; k < count; ++k) {
        const int32_t x1 = x2;
        x2 = int32_t(std::llrint(P[k].Percent * step + x1));
        x2 = k == count - 1 ? R.Right - 1 : std::min(x2, R.Right - 1);
        if (x2 <= x1) continue;
        ColourRun run(P[k].Color1, P[k].Color2, x2 - x1);
        for (int32_t x = x1; x <= x2; ++x) row[x] = run.Next(255);
      }
      if (R.Width() > 0)
        for (int32_t y = R.Top + 1; y < R.Bottom; ++y)
          std::memcpy(bmp.Row32(y) + R.Left, row + R.Left, size_t(R.Width()) * 4);
      break;
    }
    default:
      // Mode 2 needs the system's gradient fill (Windows part); other modes
      // paint nothing.
      break;
  }
}

void PaintGradTxt(TacRaster& bmp, const TRect& a, const TsGradArray& P, const TacRaster& X, TRect XR,
                  uint8_t k, uint8_t alpha) {
  if (a.IsEmpty() || bmp.PixelFormat() != pf32bit || X.PixelFormat() != pf32bit) return;
  const TRect R = ClipToBitmap(bmp, a);
  if (XR.IsEmpty()) XR = Rect(0, 0, X.Width(), X.Height());
  int32_t tw = std::max(0, XR.Width()), th = std::max(0, XR.Height());
  // The repeat stops short of the texture's last row and column: a whole 16 by 16 texture repeats
  // every 15 pixels.
  if (XR.Top + th > X.Height() - 1) th = X.Height() - 1 - XR.Top;
  if (XR.Left + tw > X.Width() - 1) tw = X.Width() - 1 - XR.Left;
  // Negative sizes mean the texture rectangle starts beyond the texture.
  if (th < 0 || tw < 0 || P.empty()) return;
  // A texture one pixel wide or high has no other column or row to repeat;
  // it is tiled from that one rather than divided by zero.
  if (tw == 0) {
    if (XR.Left < 0 || XR.Left >= X.Width()) return;
    tw = 1;
  }
  if (th == 0) {
    if (XR.Top < 0 || XR.Top >= X.Height()) return;
    th = 1;
  }
  // Tiling follows bitmap coordinates, not R, so areas painted separately with the same texture
  // rectangle join without a seam. R is clipped, which keeps x and y from being negative.
  auto texel = [&](int32_t x, int32_t y) { return X.Row32(XR.Top + y % th)[XR.Left + x % tw]; };
  // Only the colours are mixed; alpha is written as passed.
  auto mix = [&](TsColor g, TsColor t) {
    return TsColor{MixByte(t.B, g.B, k), MixByte(t.G, g.G, k), MixByte(t.R, g.R, k), alpha};
  };
  const int32_t count = int32_t(P.size());
  switch (P[0].Mode) {
    case 0: {
      int32_t y2 = R.Top;
      for (int32_t i = 0; i < count; ++i) {
        const int32_t y1 = y2;
        y2 = y1 + R.Height() * P[i].Percent / 100;
        y2 = i == count - 1 ? R.Bottom - 1 : std::min(y2, R.Bottom - 1);
        if (y2 <= y1) continue;
        ColourRun run(P[i].Color1, P[i].Color2, y2 - y1);
        for (int32_t y = y1; y <= y2; ++y) {
          const TsColor g = run.Next(alpha);
          TsColor* row = bmp.Row32(y);
          for (int32_t x = R.Left; x < R.Right; ++x) row[x] = mix(g, texel(x, y));
        }
      }
      break;
    }
    case 1: {
      if (R.Top >= R.Bottom) return;
      const double step = R.Width() / 100.0;
      TsColor* top = bmp.Row32(R.Top);
      int32_t x2 = R.Left;
      for (int32_t i = 0; i < count; ++i) {
        const int32_t x1 = x2;
        x2 = int32_t(std::llrint(P[i].Percent * step + x1));
        x2 = i == count - 1 ? R.Right - 1 : std::min(x2, R.Right - 1);
        if (x2 <= x1) continue;
        ColourRun run(P[i].Color1, P[i].Color2, x2 - x1);
        // The top row holds the bare gradient for now, as the rows below read it; it gets its own
        // texture last.
        for (int32_t x = x1; x <= x2; ++x) top[x] = run.Next(alpha);
      }
      const int32_t n = std::min(th, R.Height());
      for (int32_t y = R.Top + 1; y < R.Top + n; ++y) {
        TsColor* row = bmp.Row32(y);
        for (int32_t x = R.Left; x < R.Right; ++x) row[x] = mix(top[x], texel(x, y));
      }
      for (int32_t x = R.Left; x < R.Right; ++x) top[x] = mix(top[x], texel(x, R.Top));
      if (R.Width() > 0 && n > 0)
        for (int32_t y = R.Top + n; y < R.Bottom; ++y)
          std::memcpy(bmp.Row32(y) + R.Left, bmp.Row32(R.Top + (y - R.Top) % n) + R.Left,
                      size_t(R.Width()) * 4);
      break;
    }
    default:
      break;
  }
}

}  // namespace Sgradient
