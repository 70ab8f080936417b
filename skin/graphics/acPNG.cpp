/*
 * Decodes PNG streams into a raster and holds the colour conversion this needs. A load reads the
 * signature and IHDR, then goes through the chunks: palette, gamma, background and transparency
 * set up state, and the image data is inflated row by row, unfiltered against the row before and
 * converted into the scan line. The chunk source hands out the bytes, the LZ77 decoder inflates
 * them, and the colour manager chooses one row routine from the source and target layouts. Depths,
 * schemes and gamma must be set before the first row; a failed load leaves an empty picture.
 */
#include "skin/graphics/acPNG.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "classlib/rtl/ByteOrder.h"

using namespace Acraster;

namespace Acpng {

bool UseACPng = true;
const uint8_t PNGMagic[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// The product is taken in 32 bits, where even 65535 * 65535 fits, and the division truncates: (2,
// 15, 3) gives 10. The result is cut to 16 bits, so a or b should not exceed c. A zero divisor
// gives 0.
uint16_t MulDiv16(uint16_t a, uint16_t b, uint16_t c) {
  if (c == 0) return 0;
  return uint16_t((uint32_t(a) * uint32_t(b)) / c);
}

uint8_t ClampByte(int32_t v) {
  return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Turns the byte order round in place; count is the number of 4-byte values, not of bytes.
void SwapLong(void* p, uint32_t count) {
  auto* b = static_cast<uint8_t*>(p);
  for (uint32_t i = 0; i < count; ++i, b += 4) {
    std::swap(b[0], b[3]);
    std::swap(b[1], b[2]);
  }
}

}  // namespace Acpng

using Acpng::ClampByte;
using Acpng::MulDiv16;

namespace {

// Delphi Round: nearest, halves to even.
long long RoundEven(long double v) {
  // llrint follows the current floating-point rounding mode, which is half to even by default: 2.5
  // gives 2 and 3.5 gives 4.
  return std::llrint(v);
}

// Samples lie at any byte address in a row, so they are copied out instead of read through a
// 16-bit pointer. The value comes in the machine's byte order.
inline uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store16(uint8_t* p, uint16_t v) {
  std::memcpy(p, &v, 2);
}
inline uint16_t Swap16(uint16_t v) {
  return uint16_t((v >> 8) | (v << 8));
}
// Walks the pixel mask: after 0x01 the bit comes round to 0x80 again, so an 8-bit mask repeats
// every eight pixels along the row.
inline uint8_t RotateRight(uint8_t bit) {
  return uint8_t((bit >> 1) | (bit << 7));
}

using Byteorder::Be16;
using Byteorder::Be32;

bool SchemeHasAlpha(TColorScheme s) {
  return s == csGA || s == csRGBA || s == csBGRA;
}

}  // namespace

// ---------------------------------------------------------------------------
// TColorManager

TColorManager::TColorManager() {
  SetGamma(1.0f, 2.2f);
}

void TColorManager::Error(const char* message) const {
  throw EColorConversionError(message);
}

// FChanged makes the next ConvertRow choose its row routine anew. Setting the value already held
// leaves the chosen routine in place. The other setters down to SetTargetOptions work the same
// way.
void TColorManager::SetSourceBitsPerSample(uint8_t v) {
  if (v == 0 || v > 16) Error("Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.");
  if (v != FSourceBPS) FSourceBPS = v, FChanged = true;
}
void TColorManager::SetTargetBitsPerSample(uint8_t v) {
  if (v == 0 || v > 16) Error("Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.");
  if (v != FTargetBPS) FTargetBPS = v, FChanged = true;
}
void TColorManager::SetSourceSamplesPerPixel(uint8_t v) {
  if (v == 0 || v > 4) Error("Sample count per pixel does not correspond to the given color scheme.");
  if (v != FSourceSPP) FSourceSPP = v, FChanged = true;
}
void TColorManager::SetTargetSamplesPerPixel(uint8_t v) {
  if (v == 0 || v > 4) Error("Sample count per pixel does not correspond to the given color scheme.");
  if (v != FTargetSPP) FTargetSPP = v, FChanged = true;
}
void TColorManager::SetSourceColorScheme(TColorScheme v) {
  if (v != FSourceScheme) FSourceScheme = v, FChanged = true;
}
void TColorManager::SetTargetColorScheme(TColorScheme v) {
  if (v != FTargetScheme) FTargetScheme = v, FChanged = true;
}
void TColorManager::SetSourceOptions(TConvertOptions o) {
  if (!(o == FSourceOptions)) FSourceOptions = o, FChanged = true;
}
void TColorManager::SetTargetOptions(TConvertOptions o) {
  if (!(o == FTargetOptions)) FTargetOptions = o, FChanged = true;
}

// Fills the table that maps an 8-bit sample to its corrected value, with 1 / (main * display) as
// the exponent. With 1.0 and 2.2 the exponent is about 0.4545 and 128 becomes 186; a file gamma of
// 0.45455 gives nearly the identity. Gammas that are not positive fall back to 1.0 and 2.2.
// FChanged is not touched, since the routines read the table while they run.
void TColorManager::SetGamma(float mainGamma, float displayGamma) {
  FMainGamma = mainGamma > 0 ? mainGamma : 1.0f;
  FDisplayGamma = displayGamma > 0 ? displayGamma : 2.2f;
  const long double g = 1.0L / ((long double)FMainGamma * (long double)FDisplayGamma);
  const int c = FSourceBPS >= 8 ? 255 : (1 << FTargetBPS) - 1;
  const int d = FTargetBPS >= 8 ? 255 : (1 << FTargetBPS) - 1;
  // Every picture builds this table at least twice per load, nearly always
  // for the same gammas; 256 long double powers dominated loading small
  // files, so the last table built is kept.
  struct Last {
    float mainGamma = 0, displayGamma = 0;
    int c = -1, d = -1;
    uint8_t table[256] = {};
  };
  // One kept table per thread needs no lock. The two gammas and the ranges c and d together are
  // its key, as each of them changes the values.
  thread_local Last last;
  if (last.mainGamma == FMainGamma && last.displayGamma == FDisplayGamma && last.c == c && last.d == d) {
    // Entries above c keep what they held, just as they do when the table is computed.
    for (int i = 0; i <= c && i < 256; ++i) FGammaTable[i] = last.table[i];
    return;
  }
  for (int i = 0; i <= c && i < 256; ++i) {
    const long double v = std::pow((long double)i / c, g) * d;
    FGammaTable[i] = uint8_t(RoundEven(v));
  }
  last.mainGamma = FMainGamma, last.displayGamma = FDisplayGamma, last.c = c, last.d = d;
  std::memcpy(last.table, FGammaTable, sizeof last.table);
}

// Index 0 asks for the source, any other value for the target. One sample of 2 to 4 bits becomes
// pf4bit, because there is no 2-bit pixel format; this is why 2-bit pictures are widened to 4 bits
// elsewhere. Combinations without a match give pfCustom.
TPixelFormat TColorManager::GetPixelFormat(int index) const {
  const uint8_t spp = index == 0 ? FSourceSPP : FTargetSPP;
  const uint8_t bps = index == 0 ? FSourceBPS : FTargetBPS;
  switch (spp) {
    case 1:
      if (bps == 1) return pf1bit;
      if (bps >= 2 && bps <= 4) return pf4bit;
      if (bps >= 8 && bps <= 16) return pf8bit;
      return pfCustom;
    case 3:
      return (bps >= 1 && bps <= 5) ? pf15bit : pf24bit;
    case 4:
      return bps >= 8 ? pf32bit : pfCustom;
    default:
      return pfCustom;
  }
}

// Scales 16 bits to 8 by truncation: 257 gives 1, 256 gives 0, and 65535 is the one value that
// gives 255.
uint8_t TColorManager::ComponentScaleConvert(uint16_t v) const {
  return uint8_t(MulDiv16(v, 255, 65535));
}

uint8_t TColorManager::ComponentScaleGammaConvert(uint16_t v) const {
  return ComponentGammaConvert(ComponentScaleConvert(v));
}

uint16_t TColorManager::ComponentSwapConvert(uint16_t v) const {
  return Swap16(v);
}

uint8_t TColorManager::ComponentSwapScaleConvert(uint16_t v) const {
  return ComponentScaleConvert(ComponentSwapConvert(v));
}

uint8_t TColorManager::ComponentSwapScaleGammaConvert(uint16_t v) const {
  return ComponentGammaConvert(ComponentSwapScaleConvert(v));
}

// The order of the steps matters: bytes are swapped while the sample is still 16 bits wide, then
// it is scaled to 8 bits, and gamma comes last because its table has 256 entries.
uint8_t TColorManager::Component8(uint16_t v16, bool swap, bool gamma) const {
  if (swap) return gamma ? ComponentSwapScaleGammaConvert(v16) : ComponentSwapScaleConvert(v16);
  return gamma ? ComponentScaleGammaConvert(v16) : ComponentScaleConvert(v16);
}

// Chooses the row routine from schemes and depths. A pair without a routine leaves FRowConversion
// null, which ConvertRow reports. FChanged is cleared at the very end, so after an error thrown
// here the next ConvertRow tries again.
void TColorManager::PrepareConversion() {
  FRowConversion = nullptr;
  // Grey with alpha counts as indexed on the source side: its grey goes to a one-sample target and
  // the alpha is dropped.
  const bool srcIdx = FSourceScheme == csIndexed || FSourceScheme == csG || FSourceScheme == csGA;
  const bool tgtIdx = FTargetScheme == csIndexed || FTargetScheme == csG;
  if (srcIdx != tgtIdx) Error("Conversion between indexed and non-indexed pixel formats is not supported.");
  // The alpha options follow from the schemes and override what a caller put in the option sets;
  // the row routines take their pixel steps from them.
  if (SchemeHasAlpha(FSourceScheme))
    FSourceOptions.Include(coAlpha);
  else
    FSourceOptions.Exclude(coAlpha);
  if (SchemeHasAlpha(FTargetScheme))
    FTargetOptions.Include(coAlpha);
  else
    FTargetOptions.Exclude(coAlpha);
  const bool s16 = FSourceBPS == 16, t16 = FTargetBPS == 16;
  const bool toRGB = FTargetScheme == csRGB || FTargetScheme == csRGBA;
  const bool toBGR = FTargetScheme == csBGR || FTargetScheme == csBGRA;
  auto split = [&](TConversionMethod rgb, TConversionMethod bgr) {
    if (toRGB)
      FRowConversion = rgb;
    else if (toBGR)
      FRowConversion = bgr;
  };
  switch (FSourceScheme) {
    case csIndexed:
      if (s16 && t16)
        FRowConversion = &TColorManager::RowConvertIndexedBoth16;
      else if (s16)
        FRowConversion = &TColorManager::RowConvertIndexedSource16;
      else if (t16)
        FRowConversion = &TColorManager::RowConvertIndexedTarget16;
      else
        FRowConversion = &TColorManager::RowConvertIndexed8;
      break;
    case csG:
      // With 16 bits on either side both depths must be at least 8, otherwise no routine is
      // chosen. Depths up to 8 on both sides go through the bit-packing routine.
      if (s16 || t16) {
        if (FSourceBPS >= 8 && FTargetBPS >= 8) FRowConversion = &TColorManager::RowConvertGray;
      } else {
        FRowConversion = &TColorManager::RowConvertIndexed8;
      }
      break;
    case csGA:
      if ((FSourceBPS == 8 || s16) && (FTargetBPS == 8 || t16))
        FRowConversion = &TColorManager::RowConvertGray;
      break;
    case csRGB:
    case csRGBA:
      split(&TColorManager::RowConvertRGB2RGB, &TColorManager::RowConvertRGB2BGR);
      break;
    case csBGR:
    case csBGRA:
      split(&TColorManager::RowConvertBGR2RGB, &TColorManager::RowConvertBGR2BGR);
      break;
    case csCMYK:
      split(&TColorManager::RowConvertCMYK2RGB, &TColorManager::RowConvertCMYK2BGR);
      break;
    case csCIELab:
      split(&TColorManager::RowConvertCIELAB2RGB, &TColorManager::RowConvertCIELAB2BGR);
      break;
    case csYCbCr:
    case csPhotoYCC:
      // The chroma offsets differ between the two schemes, so the tables are rebuilt for the
      // scheme chosen now.
      CreateYCbCrLookup();
      if (FSourceScheme == csYCbCr)
        split(&TColorManager::RowConvertYCbCr2RGB, &TColorManager::RowConvertYCbCr2BGR);
      else
        split(&TColorManager::RowConvertPhotoYCC2RGB, &TColorManager::RowConvertPhotoYCC2BGR);
      break;
    default:
      break;
  }
  FChanged = false;
}

void TColorManager::ConvertRow(const void* const* source, int sourceCount, void* target, uint32_t count,
                               uint8_t mask) {
  // The mask says which target pixels are written, 0x80 standing for the first of each eight.
  // Skipped pixels move the target on but use no source, so a packed interlace row can be spread
  // out: with mask 0x88 and count 8, source pixels 0 and 1 land in target pixels 0 and 4. The
  // count is therefore in target pixels.
  if (FChanged) PrepareConversion();
  if (!FRowConversion) Error("Color conversion failed. Could not find a proper method.");
  (this->*FRowConversion)(source, sourceCount, target, count, mask);
}

namespace {

// Packed samples of 1..8 bits, most significant first.
inline unsigned ReadBits(const uint8_t* p, uint64_t bitPos, unsigned bits) {
  // The second byte is fetched only when the sample crosses into it, so the last sample of a row
  // does not read past its end. With bitPos 4 and 4 bits, off is 4, the shift is 8 and the low
  // half of the first byte comes out.
  const uint8_t* b = p + (bitPos >> 3);
  const unsigned off = unsigned(bitPos & 7);
  unsigned window = unsigned(b[0]) << 8;
  if (off + bits > 8) window |= b[1];
  return (window >> (16 - off - bits)) & ((1u << bits) - 1);
}

// Writes v into pixel slot k of a target byte holding 8 div bits pixels.
inline void WriteBits(uint8_t* t, unsigned k, unsigned bits, unsigned v) {
  // Slot 0 lies in the highest bits. The other pixels of the byte are kept, which interlaced
  // passes rely on, as they fill one byte in several visits. For 4 bits and k = 1 the shift is 0
  // and the mask 0x0F.
  const unsigned shift = 8 - bits * (k + 1);
  const unsigned m = ((1u << bits) - 1) << shift;
  *t = uint8_t((*t & ~m) | ((v << shift) & m));
}

}  // namespace

// Handles depths of 1 to 8 bits on both sides. Indexes are scaled along with the depth, so from 2
// to 4 bits 0, 1, 2, 3 become 0, 5, 10, 15. The palette has to be stretched to match, which
// CreateColorPalette and CreateGrayscalePalette do.
void TColorManager::RowConvertIndexed8(const void* const* source, int, void* target, uint32_t count,
                                       uint8_t mask) {
  const unsigned s = FSourceBPS, t = FTargetBPS;
  if (s == 0 || s > 8 || t == 0 || t > 8) return;
  const auto* src = static_cast<const uint8_t*>(source[0]);
  auto* tgt = static_cast<uint8_t*>(target);
  // With equal depths and no pixel skipped the packed bytes are the same on both sides. The size
  // is rounded up to whole bytes: ten 1-bit pixels take 2.
  if (s == t && mask == 0xFF) {
    std::memcpy(tgt, src, (uint64_t(count) * s + 7) / 8);
    return;
  }
  const unsigned ppb = 8 / t;
  const uint16_t sm = uint16_t((1u << s) - 1), tm = uint16_t((1u << t) - 1);
  uint64_t srcBit = 0;
  unsigned k = 0;
  uint8_t bit = 0x80;
  for (uint32_t i = 0; i < count; ++i) {
    if (mask & bit) {
      unsigned v = ReadBits(src, srcBit, s);
      srcBit += s;
      if (s != t) v = MulDiv16(uint16_t(v), tm, sm);
      WriteBits(tgt, k, t, v);
    }
    // The slot advances for skipped pixels too, since target positions count whether or not they
    // are written.
    if (++k == ppb) k = 0, ++tgt;
    bit = RotateRight(bit);
  }
}

void TColorManager::RowConvertIndexedSource16(const void* const* source, int, void* target, uint32_t count,
                                              uint8_t mask) {
  const unsigned t = FTargetBPS;
  if (t == 0 || t > 8) return;
  const auto* src = static_cast<const uint8_t*>(source[0]);
  auto* tgt = static_cast<uint8_t*>(target);
  const bool swap = FSourceOptions.Has(coNeedByteSwap);
  const unsigned ppb = 8 / t;
  unsigned k = 0;
  uint8_t bit = 0x80;
  for (uint32_t i = 0; i < count; ++i) {
    if (mask & bit) {
      uint16_t v = Load16(src);
      src += 2;
      if (swap) v = Swap16(v);
      // Scales by the largest value of the target depth: for 4 bits 65535 gives 15 and 32768 gives
      // 7.
      WriteBits(tgt, k, t, MulDiv16(v, uint16_t((1u << t) - 1), 65535));
    }
    if (++k == ppb) k = 0, ++tgt;
    bit = RotateRight(bit);
  }
}

void TColorManager::RowConvertIndexedTarget16(const void* const* source, int, void* target, uint32_t count,
                                              uint8_t mask) {
  const unsigned s = FSourceBPS;
  if (s == 0 || s > 8) return;
  const auto* src = static_cast<const uint8_t*>(source[0]);
  auto* tgt = static_cast<uint8_t*>(target);
  const bool swap = FSourceOptions.Has(coNeedByteSwap);
  uint64_t srcBit = 0;
  uint8_t bit = 0x80;
  for (uint32_t i = 0; i < count; ++i, tgt += 2) {
    if (mask & bit) {
      // The largest source value maps to 65535: a 1-bit 1 gives 65535, a 4-bit 7 gives 30583.
      uint16_t v = MulDiv16(uint16_t(ReadBits(src, srcBit, s)), 65535, uint16_t((1u << s) - 1));
      srcBit += s;
      Store16(tgt, swap ? Swap16(v) : v);
    }
    bit = RotateRight(bit);
  }
}

void TColorManager::RowConvertIndexedBoth16(const void* const* source, int, void* target, uint32_t count,
                                            uint8_t mask) {
  const auto* src = static_cast<const uint8_t*>(source[0]);
  auto* tgt = static_cast<uint8_t*>(target);
  const bool swap = FSourceOptions.Has(coNeedByteSwap);
  // Copying the row whole needs both conditions: a partial mask spreads the pixels, and a swap
  // changes each sample.
  if (mask == 0xFF && !swap) {
    std::memcpy(tgt, src, size_t(count) * 2);
    return;
  }
  uint8_t bit = 0x80;
  for (uint32_t i = 0; i < count; ++i, tgt += 2) {
    if (mask & bit) {
      const uint16_t v = Load16(src);
      src += 2;
      Store16(tgt, swap ? Swap16(v) : v);
    }
    bit = RotateRight(bit);
  }
}

// Reads the grey sample of each pixel and steps over an interleaved alpha, which does not reach
// the target. With several planes the grey is plane 0 and the step is one sample. Depths other
// than 8 and 16 return without writing.
void TColorManager::RowConvertGray(const void* const* source, int sourceCount, void* target, uint32_t count,
                                   uint8_t mask) {
  const unsigned s = FSourceBPS, t = FTargetBPS;
  const auto* src = static_cast<const uint8_t*>(source[0]);
  auto* tgt = static_cast<uint8_t*>(target);
  const bool swap = FSourceOptions.Has(coNeedByteSwap);
  const unsigned srcInc = sourceCount > 1 ? 1 : (FSourceOptions.Has(coAlpha) ? 2 : 1);
  const unsigned sb = s == 16 ? 2 : 1, tb = t == 16 ? 2 : 1;
  if (!((s == 8 || s == 16) && (t == 8 || t == 16))) return;
  uint8_t bit = 0x80;
  for (uint32_t i = 0; i < count; ++i, tgt += tb) {
    if (mask & bit) {
      if (s == 8 && t == 8) {
        *tgt = *src;
      } else if (s == 8) {
        // Widening multiplies by 257 exactly, as 65535 / 255 is 257: 128 becomes 32896.
        Store16(tgt, MulDiv16(*src, 65535, 255));
      } else if (t == 8) {
        *tgt = Component8(Load16(src), swap, false);
      } else {
        const uint16_t v = Load16(src);
        Store16(tgt, swap ? Swap16(v) : v);
      }
      src += srcInc * sb;
    }
    bit = RotateRight(bit);
  }
}

namespace {

// Whole 8-bit rows of one layout to the same layout, red and blue swapped or
// kept, gamma through the table when there is one (alpha never).
void ConvertRGBLike8(const uint8_t* src, uint8_t* tgt, uint32_t count, bool alpha, bool swapOrder,
                     const uint8_t* gamma) {
  const unsigned n = alpha ? 4 : 3;
  if (gamma) {
    for (uint32_t i = 0; i < count; ++i, src += n, tgt += n) {
      const uint8_t r = gamma[src[0]], g = gamma[src[1]], b = gamma[src[2]];
      tgt[0] = swapOrder ? b : r, tgt[1] = g, tgt[2] = swapOrder ? r : b;
      if (alpha) tgt[3] = src[3];
    }
    return;
  }
  if (!swapOrder) {
    std::memcpy(tgt, src, size_t(count) * n);
    return;
  }
  uint32_t i = 0;
  if (alpha) {
#if defined(__SSE2__)
    // Read as a little-endian word, bytes 1 and 3 (green and alpha) stay under the keep mask,
    // while bytes 0 and 2 change places by shifts of 16 bits: 0x44332211 becomes 0x44112233. Four
    // pixels go through at once.
    const __m128i keep = _mm_set1_epi32(int(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    for (; i + 4 <= count; i += 4, src += 16, tgt += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
      const __m128i r = _mm_or_si128(_mm_and_si128(v, keep), _mm_and_si128(_mm_srli_epi32(v, 16), low));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(tgt),
                       _mm_or_si128(r, _mm_slli_epi32(_mm_and_si128(v, low), 16)));
    }
#endif
    // Takes the up to three pixels the SSE2 loop left, or the whole row where SSE2 is not built
    // in.
    for (; i < count; ++i, src += 4, tgt += 4) {
      uint32_t v;
      std::memcpy(&v, src, 4);
      v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
      std::memcpy(tgt, &v, 4);
    }
    return;
  }
#if defined(__SSE2__)
  // Five pixels (15 bytes) per step; the 16th byte written is the next
  // pixel's, rewritten by the next step, so a step needs 16 target bytes.
  const __m128i mid = _mm_setr_epi8(0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0);
  // The three masks pick bytes by their place in the pixel: mid keeps the middle ones, first takes
  // each third byte moved down by two, last takes each first byte moved up by two.
  const __m128i first = _mm_setr_epi8(-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0);
  const __m128i last = _mm_setr_epi8(0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0);
  // At least six pixels must be left. Five would be 15 bytes, and the 16-byte load and store would
  // then run one byte past the row; the plain loop below does the rest.
  for (; (uint64_t(count) - i) * 3 >= 16; i += 5, src += 15, tgt += 15) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i r = _mm_or_si128(_mm_and_si128(v, mid), _mm_and_si128(_mm_srli_si128(v, 2), first));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tgt),
                     _mm_or_si128(r, _mm_and_si128(_mm_slli_si128(v, 2), last)));
  }
#endif
  for (; i < count; ++i, src += 3, tgt += 3) {
    const uint8_t r = src[0], g = src[1], b = src[2];
    tgt[0] = b, tgt[1] = g, tgt[2] = r;
  }
}

}  // namespace

// Converts between the red-green-blue layouts in 8 or 16 bits, interleaved or in planes. Whole
// interleaved 8-bit rows with alpha on both sides or on neither take the short way through
// ConvertRGBLike8; what remains goes sample by sample. Other depths return without writing.
void TColorManager::ConvertRGBLike(const void* const* source, int sourceCount, void* target, uint32_t count,
                                   uint8_t mask, bool swapOrder) {
  const unsigned s = FSourceBPS, t = FTargetBPS;
  if (!((s == 8 || s == 16) && (t == 8 || t == 16))) return;
  const bool srcAlpha = FSourceOptions.Has(coAlpha), tgtAlpha = FTargetOptions.Has(coAlpha);
  const bool both = srcAlpha && tgtAlpha;
  const bool gamma = FTargetOptions.Has(coApplyGamma);
  const bool swap = FSourceOptions.Has(coNeedByteSwap);
  const bool planar = sourceCount > 1;
  if (s == 8 && t == 8 && mask == 0xFF && !planar && srcAlpha == tgtAlpha) {
    ConvertRGBLike8(static_cast<const uint8_t*>(source[0]), static_cast<uint8_t*>(target), count, srcAlpha,
                    swapOrder, gamma ? FGammaTable : nullptr);
    return;
  }
  const unsigned sb = s / 8, tb = t / 8;
  // Steps differ on the two sides when one of them has alpha: from four samples to three the alpha
  // is stepped over.
  const unsigned srcInc = planar ? 1 : (srcAlpha ? 4 : 3);
  const unsigned tgtInc = tgtAlpha ? 4 : 3;
  const uint8_t* planes[4] = {};
  for (int k = 0; k < 4; ++k)
    planes[k] = static_cast<const uint8_t*>(planar ? (k < sourceCount ? source[k] : nullptr) : source[0]);
  auto* tgt = static_cast<uint8_t*>(target);
  size_t srcOff = 0;  // in samples
  uint8_t bit = 0x80;
  // Alpha is written when both sides have it and, with planes, a fourth plane is given. Otherwise
  // a fourth target sample keeps what was there.
  const bool haveAlphaSample = both && (!planar || sourceCount >= 4);
  for (uint32_t i = 0; i < count; ++i, tgt += tgtInc * tb) {
    if (mask & bit) {
      for (unsigned k = 0; k < 4; ++k) {
        if (k == 3 && !haveAlphaSample) break;
        const uint8_t* p = planar ? planes[k] + srcOff * sb : planes[0] + (srcOff + k) * sb;
        // The exchange concerns the three colours; alpha stays the fourth sample in either order.
        const unsigned outK = (k < 3 && swapOrder) ? 2 - k : k;
        uint8_t* o = tgt + outK * tb;
        const bool g = gamma && k < 3;
        if (s == 8 && t == 8) {
          *o = g ? FGammaTable[*p] : *p;
        } else if (s == 8) {
          // Gamma is looked up on the 8-bit value before widening, as the table takes an 8-bit
          // index.
          const uint16_t v = MulDiv16(g ? FGammaTable[*p] : *p, 65535, 255);
          Store16(o, swap ? Swap16(v) : v);
        } else if (t == 8) {
          *o = Component8(Load16(p), swap, g);
        } else {
          const uint16_t v = Load16(p);
          Store16(o, swap ? Swap16(v) : v);
        }
      }
      // The source offset moves on for pixels the mask selects, so packed interlace rows are read
      // without gaps.
      srcOff += srcInc;
    }
    bit = RotateRight(bit);
  }
}

// Going from RGB to BGR and back is the same exchange of the first and third sample, so these four
// routines differ only in the swap flag.
void TColorManager::RowConvertRGB2BGR(const void* const* s, int n, void* t, uint32_t c, uint8_t m) {
  ConvertRGBLike(s, n, t, c, m, true);
}
void TColorManager::RowConvertRGB2RGB(const void* const* s, int n, void* t, uint32_t c, uint8_t m) {
  ConvertRGBLike(s, n, t, c, m, false);
}
void TColorManager::RowConvertBGR2RGB(const void* const* s, int n, void* t, uint32_t c, uint8_t m) {
  ConvertRGBLike(s, n, t, c, m, true);
}
void TColorManager::RowConvertBGR2BGR(const void* const* s, int n, void* t, uint32_t c, uint8_t m) {
  ConvertRGBLike(s, n, t, c, m, false);
}

// CMYK, CIELab, YCbCr and PhotoYCC sources: computed as 8-bit red, green,
// blue; 16-bit targets take value * 65535 div 255. 16-bit CIELab samples are
// read by their high byte.
void TColorManager::ConvertToRGBLike(const void* const* source, int sourceCount, void* target, uint32_t count,
                                     uint8_t mask, Kind kind, bool toBGR) {
  const unsigned s = FSourceBPS, t = FTargetBPS;
  if (!((s == 8 || s == 16) && (t == 8 || t == 16))) return;
  const bool planar = sourceCount > 1;
  const unsigned samples = kind == Kind::CMYK ? 4 : 3;
  const unsigned srcInc = planar ? 1 : samples;
  const unsigned sb = s / 8, tb = t / 8;
  // A fourth target sample is stepped over and not written: these source kinds carry no alpha.
  const unsigned tgtInc = FTargetOptions.Has(coAlpha) ? 4 : 3;
  const bool swap = FSourceOptions.Has(coNeedByteSwap);
  auto* tgt = static_cast<uint8_t*>(target);
  size_t srcOff = 0;
  uint8_t bit = 0x80;
  // Fetches sample k of the current pixel in the machine's byte order. With fewer planes than
  // samples the last plane is read for the missing ones.
  auto sample16 = [&](unsigned k) -> uint16_t {
    const auto* base =
        static_cast<const uint8_t*>(planar ? source[std::min<int>(int(k), sourceCount - 1)] : source[0]);
    const uint8_t* p = planar ? base + srcOff * sb : base + (srcOff + k) * sb;
    if (sb == 1) return *p;
    const uint16_t v = Load16(p);
    return swap ? Swap16(v) : v;
  };
  for (uint32_t i = 0; i < count; ++i, tgt += tgtInc * tb) {
    if (mask & bit) {
      int rgb[3] = {0, 0, 0};
      bool wide16 = false;  // CMYK 16 to 16 writes its own 16-bit values
      uint16_t rgb16[3] = {0, 0, 0};
      if (kind == Kind::CMYK) {
        const uint32_t K = sample16(3);
        for (unsigned k = 0; k < 3; ++k) {
          const uint32_t X = sample16(k);
          if (s == 8) {
            // Ink and black combine as X + K - X * K / 255 and the result is inverted. With X =
            // 100 and K = 50 that is 150 - 19 = 131, giving 124. Full black, K = 255, gives 0 for
            // any ink.
            rgb[k] = ClampByte(int32_t(255 - (X + K - X * K / 255)));
          } else if (t == 8) {
            const int64_t v = int64_t(X) + K - int64_t(X) * K / 65535;
            rgb[k] = ClampByte(int32_t(255 - v * 255 / 65535));
          } else {
            // Going from 16 to 16 bits keeps the full precision, so the shared 8-bit result is
            // passed over when the pixel is stored.
            wide16 = true;
            rgb16[k] = uint16_t(65535 - uint16_t(X + K - X * K / 65535));
          }
        }
      } else if (kind == Kind::Lab) {
        auto byteOf = [&](unsigned k) -> uint8_t {
          uint16_t v = sample16(k);
          return sb == 1 ? uint8_t(v) : uint8_t(v >> 8);
        };
        double L = byteOf(0);
        // Brings a lightness stored as 0 to 255 to the 0 to 100 the formulas below expect.
        if (FSourceOptions.Has(coLabByteRange)) L = L / 2.55;
        double a, b;
        // Chroma bytes come in two forms: offset, where 128 means neutral, or signed, where 0
        // does. Byte 0x80 is 0 in the first form and -128 in the second.
        if (FSourceOptions.Has(coLabChromaOffset))
          a = int(byteOf(1)) - 128, b = int(byteOf(2)) - 128;
        else
          a = int8_t(byteOf(1)), b = int8_t(byteOf(2));
        const double fy = (L + 16) / 116;
        double X, Y, Z;
        // Dark values take the linear part of the lightness curve, the others the cubic one. The
        // two meet near L = 8, where 8 / 903.3 and the cube of 24 / 116 are both about 0.00886, so
        // there is no visible step.
        if (L < 7.9996) {
          Y = L / 903.3;
          X = a / 3893.5 + Y;
          Z = Y - b / 1557.4;
        } else {
          X = std::pow(a / 500 + fy, 3);
          Y = fy * fy * fy;
          Z = std::pow(fy - b / 200, 3);
        }
        // Strong chroma can bring the matrix result below 0 or above 255, hence the clamp after
        // rounding.
        rgb[0] = ClampByte(int32_t(RoundEven((2.998 * X - 1.458 * Y - 0.541 * Z) * 255)));
        rgb[1] = ClampByte(int32_t(RoundEven((-0.952 * X + 1.893 * Y + 0.059 * Z) * 255)));
        rgb[2] = ClampByte(int32_t(RoundEven((0.099 * X - 0.198 * Y + 1.099 * Z) * 255)));
      } else {
        auto byteOf = [&](unsigned k) -> int {
          const uint16_t v = sample16(k);
          return sb == 1 ? v : MulDiv16(v, 255, 65535);
        };
        const int Y = byteOf(0), Cb = byteOf(1), Cr = byteOf(2);
        // The tables hold the signed share of each chroma value, so a pixel costs additions and a
        // clamp and no multiplication.
        rgb[0] = ClampByte(Y + FCrToRedTable[Cr]);
        rgb[1] = ClampByte(Y + FCbToGreenTable[Cb] + FCrToGreenTable[Cr]);
        rgb[2] = ClampByte(Y + FCbToBlueTable[Cb]);
      }
      for (unsigned k = 0; k < 3; ++k) {
        const unsigned outK = toBGR ? 2 - k : k;
        if (tb == 1)
          tgt[outK] = uint8_t(rgb[k]);
        else
          Store16(tgt + outK * 2, wide16 ? rgb16[k] : MulDiv16(uint16_t(rgb[k]), 65535, 255));
      }
      srcOff += srcInc;
    }
    bit = RotateRight(bit);
  }
}

void TColorManager::RowConvertCMYK2BGR(const void* const* s, int n, void* t, uint32_t c, uint8_t m) {
  ConvertToRGBLike(s, n, t, c, m, Kind::CMYK, true);
}
void TColorManager::RowConvertCMYK2RGB(const void* const* s, int n, void* t, uint32_t c, uint8_t m) {
  ConvertToRGBLike(s, n, t, c, m, Kind::CMYK, false);
}
void TColorManager::RowConvertCIELAB2BGR(const void* const* s, int n, void* t, uint32_t c, uint8_t m) {
  ConvertToRGBLike(s, n, t, c, m, Kind::Lab, true);
}
void TColorManager::RowConvertCIELAB2RGB(const void* const* s, int n, void* t, uint32_t c, uint8_t m) {
  ConvertToRGBLike(s, n, t, c, m, Kind::Lab, false);
}
void TColorManager::RowConvertYCbCr2BGR(const void* const* s, int n, void* t, uint32_t c, uint8_t m) {
  ConvertToRGBLike(s, n, t, c, m, Kind::YCC, true);
}
void TColorManager::RowConvertYCbCr2RGB(const void* const* s, int n, void* t, uint32_t c, uint8_t m) {
  ConvertToRGBLike(s, n, t, c, m, Kind::YCC, false);
}
void TColorManager::RowConvertPhotoYCC2BGR(const void* const* s, int n, void* t, uint32_t c, uint8_t m) {
  ConvertToRGBLike(s, n, t, c, m, Kind::YCC, true);
}
void TColorManager::RowConvertPhotoYCC2RGB(const void* const* s, int n, void* t, uint32_t c, uint8_t m) {
  ConvertToRGBLike(s, n, t, c, m, Kind::YCC, false);
}

// Derives the chroma tables from the red, green and blue luma weights. An entry at the scheme's
// neutral offset is 0, so neutral chroma leaves the grey of Y. With a red weight of 0.299, F3 is
// 1.402 and Cr 228 in csYCbCr adds 140 to red. The green tables are stored negated so that the row
// code can add them.
void TColorManager::CreateYCbCrLookup() {
  const long double Kr = FYCbCrCoefficients[0], Kg = FYCbCrCoefficients[1], Kb = FYCbCrCoefficients[2];
  const long double F1 = 2 - 2 * Kb, F2 = Kb * F1 / Kg, F3 = 2 - 2 * Kr, F4 = Kr * F3 / Kg;
  const int crOff = FSourceScheme == csYCbCr ? 128 : 137;
  const int cbOff = FSourceScheme == csYCbCr ? 128 : 156;
  for (int i = 0; i < 256; ++i) {
    FCrToRedTable[i] = int32_t(RoundEven(F3 * (i - crOff)));
    FCbToBlueTable[i] = int32_t(RoundEven(F1 * (i - cbOff)));
    FCrToGreenTable[i] = -int32_t(RoundEven(F4 * (i - crOff)));
    FCbToGreenTable[i] = -int32_t(RoundEven(F2 * (i - cbOff)));
  }
}

// Builds an even grey ramp for the target depth: one bit gives 0 and 255, four bits give 16 greys
// 17 apart. The 2-bit samples widened to 0, 5, 10 and 15 thus show as 0, 85, 170 and 255. The
// target depth, and the gamma if used, must be set first.
std::vector<TPaletteEntry> TColorManager::CreateGrayscalePalette(bool minimumIsWhite) const {
  const unsigned b = std::min(8u, unsigned(FTargetBPS) * FTargetSPP);
  const unsigned n = 1u << b;
  const unsigned step = n > 1 ? 255 / (n - 1) : 0;
  const bool gamma = FTargetOptions.Has(coApplyGamma);
  std::vector<TPaletteEntry> pal(n);
  for (unsigned i = 0; i < n; ++i) {
    const unsigned v = i * step;
    const uint8_t c = gamma ? FGammaTable[v & 0xFF] : uint8_t(v);
    // With minimumIsWhite the ramp is stored backwards, so index 0 is the lightest.
    pal[minimumIsWhite ? n - 1 - i : i] = TPaletteEntry{c, c, c, 0};
  }
  return pal;
}

std::vector<TPaletteEntry> TColorManager::CreateColorPalette(const void* const* data, int dataCount,
                                                             TRawPaletteFormat format, uint32_t colorCount,
                                                             bool rgb) {
  // Colours past 256 are ignored. The vector starts at full size with zeroed entries, so the
  // resampling below can read places the file did not fill.
  const uint32_t entries = std::min<uint32_t>(colorCount, 256);
  std::vector<TPaletteEntry> pal(256);
  const bool planar = format == pfPlane8Triple || format == pfPlane8Quad || format == pfPlane16Triple ||
                      format == pfPlane16Quad;
  // Relies on the enum listing the 16-bit formats last.
  const bool wide = format >= pfInterlaced16Triple;
  const bool quad = format == pfInterlaced8Quad || format == pfPlane8Quad || format == pfInterlaced16Quad ||
                    format == pfPlane16Quad;
  if (planar && dataCount < 3) return {};
  const bool gamma = FTargetOptions.Has(coApplyGamma);
  const bool swap = FSourceOptions.Has(coNeedByteSwap);
  const unsigned bytes = wide ? 2 : 1;
  auto comp = [&](const uint8_t* p) -> uint8_t {
    if (!wide) return gamma ? FGammaTable[*p] : *p;
    return Component8(Load16(p), swap, gamma);
  };
  for (uint32_t i = 0; i < entries; ++i) {
    uint8_t c[3];
    if (planar) {
      for (int k = 0; k < 3; ++k) c[k] = comp(static_cast<const uint8_t*>(data[k]) + i * bytes);
    } else {
      // A quad's fourth component counts in the step but is not read.
      const auto* p = static_cast<const uint8_t*>(data[0]) + size_t(i) * (quad ? 4 : 3) * bytes;
      for (int k = 0; k < 3; ++k) c[k] = comp(p + k * bytes);
      if (rgb) std::swap(c[0], c[2]);
    }
    pal[i] = TPaletteEntry{c[0], c[1], c[2], 0};
  }
  uint32_t size = entries;
  const unsigned sBits = std::min<unsigned>(FSourceBPS, 16), tBits = FTargetBPS;
  const uint32_t m = (1u << sBits) - 1, t = (1u << tBits) - 1;
  // When indexes are scaled to another depth, the palette is resampled so that a scaled index
  // still finds its colour. From 2 to 4 bits entry i comes from i * 3 / 15: entries 5 to 9 take
  // colour 1, and sample 1, written as 5, shows it. From 8 to 4 bits entry i comes from 17 * i.
  // The source and target depths must already be set.
  if (tBits <= 8 && m != t) {
    auto at = [&](uint32_t idx) { return idx < 256 ? pal[idx] : TPaletteEntry{}; };
    if (m >= t) {
      // Shrinking reads at or beyond the entry being written, so going upwards does not overwrite
      // a colour still needed.
      for (uint32_t i = 0; i <= t; ++i) pal[i] = at(MulDiv16(uint16_t(i), uint16_t(m), uint16_t(t)));
    } else {
      // Growing reads at or below the entry being written, so it has to go downwards for the same
      // reason.
      for (int64_t i = t; i >= 0; --i) pal[size_t(i)] = at(MulDiv16(uint16_t(i), uint16_t(m), uint16_t(t)));
    }
    size = t + 1;
  }
  pal.resize(size);
  return pal;
}

// ---------------------------------------------------------------------------
// TLZ77Decoder

TLZ77Decoder::TLZ77Decoder(int flushMode, bool autoReset) : FFlushMode(flushMode), FAutoReset(autoReset) {}

TLZ77Decoder::~TLZ77Decoder() {
  // Gives back the zlib state when a failed load never came to DecodeEnd.
  if (FInitialised) inflateEnd(&FStream);
}

void TLZ77Decoder::DecodeInit() {
  if (Aczlibex::InflateInit(FStream) < 0) throw EGraphicCompression("LZ77 decompression error.");
  FInitialised = true;
}

// Inflates up to unpackedSize bytes and moves both pointers to where zlib stopped, so the caller
// learns from the differences what was used and made. After any result but Z_OK, and without the
// automatic reset, a further call returns with both pointers unmoved. State carries over between
// calls, so input may be cut at any byte.
void TLZ77Decoder::Decode(const uint8_t*& source, uint8_t*& dest, uint32_t packedSize,
                          uint32_t unpackedSize) {
  FStream.next_in = const_cast<Bytef*>(source);
  FStream.avail_in = packedSize;
  if (FAutoReset) FZLibResult = inflateReset(&FStream);
  if (FZLibResult != Z_OK) return;
  FStream.next_out = dest;
  FStream.avail_out = unpackedSize;
  FZLibResult = inflate(&FStream, FFlushMode);
  source = FStream.next_in;
  dest = FStream.next_out;
}

void TLZ77Decoder::DecodeEnd() {
  if (!FInitialised) return;
  // Cleared before inflateEnd, so that when the error is thrown the destructor does not end the
  // stream a second time.
  FInitialised = false;
  if (inflateEnd(&FStream) < 0) throw EGraphicCompression("LZ77 decompression error.");
}

// ---------------------------------------------------------------------------
// TChunkSource

namespace Acpng {

// The PNG's bytes as the reader takes them. A memory stream is read in place;
// any other stream in blocks of 64 KiB (whole when it is smaller), so a file
// costs a few reads instead of a seek and two reads per chunk. Larger blocks
// would save reads, but above the allocator's mmap threshold they come as
// new pages from the system on every load, whose first touch costs more than
// the reads saved. A stream that tells
// its size (a file opened for reading knows it from the open) is read to
// exactly its end, so the last read is not followed by one that finds the
// end. Bytes given out stay valid through the next refill: the image data of
// one chunk is inflated after the following chunk's header has been read.
class TChunkSource {
 public:
  explicit TChunkSource(TStream& stream) : stream_(stream) {
    // Positions are kept as absolute stream positions, while Offset and Rewind count from here; a
    // PNG may begin in the middle of a larger stream.
    start_ = pos_ = streamPos_ = stream.Position();
    if (auto* m = dynamic_cast<TCustomMemoryStream*>(&stream)) {
      end_ = m->Size();
      memory_ = static_cast<const uint8_t*>(m->Memory());
      inMemory_ = true;
    } else if (const int64_t size = KnownSize(stream); size >= start_ && start_ >= 0) {
      end_ = size;
    } else {
      // Without a size, a small stream ends within the first read, which
      // then tells its size; a larger one is asked where its end is.
      Block& b = blocks_[0];
      b.data.reset(new uint8_t[kProbe]);
      b.capacity = kProbe;
      const Integer got = start_ < 0 ? 0 : std::max<Integer>(0, stream.Read(b.data.get(), Integer(kProbe)));
      b.at = start_;
      b.length = size_t(got);
      end_ = streamPos_ = start_ + got;
      // A full first read means there may be more, so the end is looked up. The stream then stands
      // at its end, and streamPos_ records that for Fill to seek back.
      if (size_t(got) == kProbe) end_ = streamPos_ = stream.Seek(0, soEnd);
    }
    const int64_t left = end_ - start_;
    // What fits one block is read whole by the first refill; larger inputs come a block at a time.
    readAhead_ = left > 0 && left <= int64_t(kBlock) ? size_t(left) : kBlock;
  }
  TChunkSource(const TChunkSource&) = delete;
  TChunkSource& operator=(const TChunkSource&) = delete;

  int64_t Remaining() const { return end_ - pos_; }
  int64_t Offset() const { return pos_ - start_; }
  // The next n bytes, or the stream's read error when fewer are left.
  const uint8_t* Take(uint64_t n) {
    // After a Skip past the end Remaining is negative; taking it as 0 keeps the unsigned
    // comparison right.
    if (n > uint64_t(std::max<int64_t>(0, Remaining()))) throw EReadError("Stream read error");
    // A request for nothing still gets a valid address, even at the end of the data.
    if (n == 0) return &empty_;
    const uint8_t* p;
    if (inMemory_) {
      p = memory_ + pos_;
    } else {
      const Block* b = &blocks_[current_];
      // A piece that is not wholly inside the current block causes a refill, so what is handed out
      // is always in one run.
      if (pos_ < b->at || uint64_t(pos_ - b->at) + n > b->length) b = &Fill(n);
      p = b->data.get() + (pos_ - b->at);
    }
    pos_ += int64_t(n);
    return p;
  }
  // May pass the end; the next Take raises then.
  void Skip(uint64_t n) { pos_ += int64_t(std::min<uint64_t>(n, uint64_t(INT64_MAX / 2))); }
  // Nothing given out is in use after a rewind, so the block holding the new
  // position may become the current one again (back at the end of the file
  // after a walk to a late gAMA, or at the start after the header).
  void Rewind(int64_t offset) {
    pos_ = start_ + offset;
    const Block& other = blocks_[current_ ^ 1];
    if (!inMemory_ && other.length && pos_ >= other.at && uint64_t(pos_ - other.at) < other.length)
      current_ ^= 1;
  }
  // Leaves the stream after the bytes taken.
  void Finish() {
    // Taking from memory does not move the stream, and block reads usually leave it ahead of the
    // bytes taken, so the position is set here. It is left alone when a block stream already
    // stands there.
    if (inMemory_ || streamPos_ != pos_) stream_.SetPosition(pos_);
  }

 private:
  // A file stream's size, when its handle knows it without seeking; -1 for
  // other streams, whose Size() may cost three seeks.
  static int64_t KnownSize(TStream& stream) {
    auto* h = dynamic_cast<THandleStream*>(&stream);
    return h && h->Handle() ? h->Handle()->Size() : -1;
  }

  static constexpr size_t kProbe = size_t(1) << 16;
  static constexpr size_t kBlock = size_t(1) << 16;
  struct Block {
    std::unique_ptr<uint8_t[]> data;
    size_t capacity = 0, length = 0;
    int64_t at = 0;
  };

  // Makes the other block hold at least n bytes from the read position; the
  // current block stays as it is until the refill after this one.
  const Block& Fill(uint64_t n) {
    const Block& old = blocks_[current_];
    Block& b = blocks_[current_ ^ 1];
    // Reads at least n and normally a whole block, but not past the end. Take has already checked
    // that n bytes are left.
    const size_t want = size_t(std::min<uint64_t>(std::max<uint64_t>(n, readAhead_), uint64_t(Remaining())));
    if (b.capacity < want) {
      b.data.reset();
      // The old memory is let go before the new is requested, so the two do not exist together.
      b.data.reset(new uint8_t[want]);
      b.capacity = want;
    }
    size_t kept = 0;
    // The unread tail of the current block is copied rather than read again. With a 65536-byte
    // block at 0, position 65530 and n = 8, six bytes are kept and reading goes on at 65536.
    if (old.length && pos_ >= old.at && uint64_t(pos_ - old.at) < old.length) {
      kept = std::min(want, size_t(old.at + int64_t(old.length) - pos_));
      std::memcpy(b.data.get(), old.data.get() + (pos_ - old.at), kept);
    }
    const int64_t from = pos_ + int64_t(kept);
    // The seek is needed only after a skip, a rewind or the search for the end; in plain forward
    // reading the stream already stands there.
    if (streamPos_ != from && stream_.Seek(from, soBeginning) != from) throw EReadError("Stream read error");
    for (size_t done = kept; done < want;) {
      // ReadBuffer takes a signed 32-bit count, so very large pieces are split at 1 GiB.
      const size_t piece = std::min<size_t>(want - done, size_t(1) << 30);
      stream_.ReadBuffer(b.data.get() + done, Integer(piece));
      done += piece;
    }
    streamPos_ = pos_ + int64_t(want);
    b.at = pos_;
    b.length = want;
    // The new block becomes the current one after all reads have succeeded. The block left behind
    // is the next to be overwritten, which is why bytes given out last through one more refill.
    current_ ^= 1;
    return b;
  }

  TStream& stream_;
  int64_t start_ = 0, end_ = 0, pos_ = 0, streamPos_ = 0;
  bool inMemory_ = false;
  const uint8_t* memory_ = nullptr;
  Block blocks_[2];
  int current_ = 0;
  size_t readAhead_ = kBlock;
  uint8_t empty_ = 0;
};

}  // namespace Acpng

using Acpng::TChunkSource;

// ---------------------------------------------------------------------------
// TPNGGraphic

namespace {

const char* const kFmtInvalid = "Cannot load image. Invalid or unexpected PNG image format.";
const char* const kFmtCRC = "Cannot load image. CRC error found in PNG file.";
const char* const kFmtPalette = "Cannot load image. Palette in PNG file is invalid.";
const char* const kFmtColor = "Invalid color format in PNG file.";
const char* const kFmtExtra = "Cannot load image. Extra compressed data found in PNG file.";
const char* const kFmtCompression = "Cannot load image. Compression error found in PNG file.";
const char* const kFmtCritical = "Cannot load PNG image. Unexpected but critical chunk detected.";

// Largest chunk the PNG format allows.
constexpr uint32_t kMaxChunk = 0x7FFFFFFF;

// The seven Adam7 passes: the first row and column of each and the steps between them. kPassMask
// says the same about columns as bits, with 0x80 for column 0. Pass index 3 starts at column 2 and
// steps by 4, so its mask 0x22 has columns 2 and 6. A change in one table must be matched in the
// others.
const uint8_t kRowStart[7] = {0, 0, 4, 0, 2, 0, 1};
const uint8_t kColumnStart[7] = {0, 4, 0, 2, 0, 1, 0};
const uint8_t kRowIncrement[7] = {8, 8, 8, 4, 4, 2, 2};
const uint8_t kColumnIncrement[7] = {8, 8, 4, 4, 2, 2, 1};
const uint8_t kPassMask[7] = {0x80, 0x08, 0x88, 0x22, 0xAA, 0x55, 0xFF};

// Compares four letters with the case bit cleared, so a type matches in either case. The meaning
// of the first letter's case is tested separately in Decode.
bool SameType(const char* a, const char* b) {
  for (int i = 0; i < 4; ++i)
    if ((uint8_t(a[i]) & 0xDF) != (uint8_t(b[i]) & 0xDF)) return false;
  return true;
}

}  // namespace

TPNGGraphic::TPNGGraphic() : FColorManager(std::make_unique<TColorManager>()) {}

TPNGGraphic::~TPNGGraphic() = default;

void TPNGGraphic::GraphicError(const std::string& message) const {
  throw EInvalidGraphic(message);
}

bool TPNGGraphic::CanLoad(TStream& stream) {
  if (!Acpng::UseACPng) return false;
  const int64_t pos = stream.Position();
  bool ok = false;
  // Needs more than the eight magic bytes, so a stream holding just the signature is refused. The
  // position is put back in either case, ready for a load.
  if (stream.Size() - pos > 8) {
    uint8_t magic[8];
    ok = stream.Read(magic, 8) == 8 && std::memcmp(magic, Acpng::PNGMagic, 8) == 0;
  }
  stream.SetPosition(pos);
  return ok;
}

bool TPNGGraphic::CanLoad(const std::string& fileName) {
  if (!Acpng::UseACPng) return false;
  TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
  return CanLoad(f);
}

bool TPNGGraphic::IsChunk(const char* type) const {
  return SameType(FHeader.ChunkType.data(), type);
}

// Reads the length and type of the next chunk. Afterwards the source stands at the chunk's data,
// and the caller must take or skip Length + 4 bytes before asking for another header.
uint32_t TPNGGraphic::LoadAndSwapHeader() {
  const int64_t at = FSource->Offset();
  // Noted before the read, so that a header which cannot be read or is refused is known as such to
  // FinishLookAhead.
  if (FAhead == TLookAhead::Walking) FAheadAt = at, FAheadHeaderOk = false;
  const uint8_t* h = FSource->Take(8);
  FHeader.Length = Be32(h);
  std::memcpy(FHeader.ChunkType.data(), h + 4, 4);
  // A length beyond the format's limit or the rest of the stream is a
  // damaged file; refuse it before anything is allocated or skipped.
  if (FHeader.Length > kMaxChunk) GraphicError(kFmtInvalid);
  // The four extra bytes are the CRC behind the data. The check here means a declared length can
  // be trusted to be present in the source.
  if (int64_t(FHeader.Length) + 4 > FSource->Remaining()) throw EReadError("Stream read error");
  // The CRC covers the type and the data but not the length; ReadDataAndCheckCRC carries on from
  // this value.
  FCurrentCRC = Aczlibex::ZCrc32(0, h + 4, 4);
  if (FAhead == TLookAhead::Walking) {
    FAheadHeaderOk = true;
    // The look-ahead stops here: at IEND, or at a gAMA whose data it checks.
    if (IsChunk("IEND")) FAhead = TLookAhead::Done;
    if (IsChunk("gAMA")) FAhead = TLookAhead::GammaToCheck;
  }
  return FCurrentCRC;
}

void TPNGGraphic::ReadDataAndCheckCRC() {
  // Data and CRC in one piece, so the data stays where it was read.
  const uint8_t* d = FSource->Take(uint64_t(FHeader.Length) + 4);
  FChunkData = d;
  // For an empty chunk the CRC of the type alone is compared.
  if (FHeader.Length) FCurrentCRC = Aczlibex::ZCrc32(FCurrentCRC, d, int32_t(FHeader.Length));
  if (Be32(d + FHeader.Length) != FCurrentCRC) GraphicError(kFmtCRC);
}

namespace {
// Points the picture at a source for the length of one read.
template <class T>
struct SourceScope {
  T*& slot;
  SourceScope(T*& s, T* source) : slot(s) { slot = source; }
  // The source is a local of the reading method, so the pointer is cleared on every way out,
  // exceptions included.
  ~SourceScope() { slot = nullptr; }
  SourceScope(const SourceScope&) = delete;
  SourceScope& operator=(const SourceScope&) = delete;
};
}  // namespace

bool TPNGGraphic::ReadImageProperties(TStream& stream, uint32_t) {
  TChunkSource source(stream);
  SourceScope<TChunkSource> scope(FSource, &source);
  const bool ok = ReadProperties();
  source.Finish();
  return ok;
}

// Reads the signature and IHDR into the properties. Unusable content gives false, while a bad CRC
// or a short stream throws; Load turns false into an error as well. The source is left behind the
// IHDR chunk.
bool TPNGGraphic::ReadHeaderProperties() {
  FImageProperties = TImageProperties{};
  FImageProperties.FileGamma = 1.0f;
  if (std::memcmp(FSource->Take(8), Acpng::PNGMagic, 8) != 0) return false;
  LoadAndSwapHeader();
  if (!IsChunk("IHDR")) return false;
  FImageProperties.Options.Include(ioBigEndian);
  ReadDataAndCheckCRC();
  if (FHeader.Length != 13) return false;
  const uint8_t* d = FChunkData;
  TImageProperties& p = FImageProperties;
  // IHDR holds the width at byte 0, the height at 4, then one byte each for depth, colour type,
  // compression, filter and interlace at 8 to 12.
  p.Width = Be32(d);
  p.Height = Be32(d + 4);
  // A zero size is refused here, which lets LoadIDAT divide by the height.
  if (p.Width == 0 || p.Height == 0 || p.Width > kMaxChunk || p.Height > kMaxChunk) return false;
  p.BitsPerSample = d[8];
  p.Compression = d[10] == 0 ? ctLZ77 : ctUnknown;
  switch (d[9]) {
    case 0:
      p.ColorScheme = csG, p.SamplesPerPixel = 1;
      break;
    case 2:
      p.ColorScheme = csRGB, p.SamplesPerPixel = 3;
      break;
    case 3:
      p.ColorScheme = csIndexed, p.SamplesPerPixel = 1;
      break;
    case 4:
      p.ColorScheme = csGA, p.SamplesPerPixel = 1;
      break;
    case 6:
      p.ColorScheme = csRGBA, p.SamplesPerPixel = 4;
      break;
    default:
      // An unknown colour type is not refused at this point; a load stops at it in
      // SetupColorDepth.
      p.ColorScheme = csUnknown, p.SamplesPerPixel = 1;
      break;
  }
  p.BitsPerPixel = uint8_t(p.SamplesPerPixel * p.BitsPerSample);
  p.Interlaced = d[12] != 0;
  p.HasAlpha = SchemeHasAlpha(p.ColorScheme);
  p.FilterMode = d[11];
  return true;
}

bool TPNGGraphic::ReadProperties() {
  return ReadHeaderProperties() && ReadGammaAhead();
}

// The file gamma: the chunks are walked up to the first gAMA, or to IEND.
bool TPNGGraphic::ReadGammaAhead() {
  for (;;) {
    LoadAndSwapHeader();
    if (IsChunk("gAMA")) {
      ReadDataAndCheckCRC();
      if (FHeader.Length < 4) return false;
      // The file stores gamma times 100000, so 45455 means 0.45455.
      FImageProperties.FileGamma = float(Be32(FChunkData) / 100000.0);
      return true;
    }
    // Passes over the data and its CRC unchecked; the walk verifies headers and the gAMA chunk
    // alone.
    FSource->Skip(uint64_t(FHeader.Length) + 4);
    if (IsChunk("IEND")) return true;
  }
}

// A load does the walk for the file gamma along the way instead of reading
// a file twice. Before decoding, the walk raised the errors of the chunks up
// to the first gAMA or IEND, and those still come first: when the load
// failed (or ended) before the walk would have stopped, the rest of the walk
// runs now from the last chunk header the load read.
void TPNGGraphic::FinishLookAhead() {
  const TLookAhead state = FAhead;
  // Switched off before the walk resumes, or LoadAndSwapHeader would go on recording positions and
  // changing the state.
  FAhead = TLookAhead::Off;
  if (state == TLookAhead::Off || state == TLookAhead::Done) return;
  // The load failed on the very header the walk would have met next, so that error stands and
  // nothing is walked again.
  if (state == TLookAhead::Walking && !FAheadHeaderOk) return;  // the walk's own error
  FSource->Rewind(FAheadAt);
  if (!ReadGammaAhead()) GraphicError(kFmtInvalid);
}

void TPNGGraphic::Progress(TProgressStage stage, const std::string& msg) {
  if (OnProgress) OnProgress(OnProgressData, this, stage, 0, false, FProgressRect, msg);
}

void TPNGGraphic::Assign(const TacRaster& source) {
  if (const auto* png = dynamic_cast<const TPNGGraphic*>(&source)) {
    FImageProperties = png->FImageProperties;
    Transparent = png->Transparent;
    TransparentColor = png->TransparentColor;
  }
  TacRaster::operator=(source);
  // The copy lives in the raster's own memory now.
  FPixels.reset();
  FPixelCapacity = 0;
}

void TPNGGraphic::ReleaseImage() {
  // The raster may point into FPixels, so it lets go before the memory is freed.
  TacRaster::ReleaseImage();
  FPixels.reset();
  FPixelCapacity = 0;
}

// The raster over the kept pixel memory, grown when the picture needs more.
// Nothing is cleared: a load that succeeds writes every pixel, and only the
// bytes past the last pixel of a row are zeroed.
void TPNGGraphic::AllocatePixels(uint32_t width, uint32_t height) {
  size_t row = 0;
  TacRaster::RowBytes(width, BitsPerPixel(), row);  // checked by the caller
  const size_t bytes = row * height;
  // Memory only grows: a smaller picture loaded next reuses the larger block.
  if (bytes > FPixelCapacity) {
    FPixels.reset();
    FPixelCapacity = 0;
    FPixels.reset(new uint8_t[bytes]);
    FPixelCapacity = bytes;
  }
  // The palette is set aside and put back, because the assignment replaces the raster as a whole.
  // The pixel format is taken from the old raster, so SetupColorDepth must have run before.
  std::vector<TPaletteEntry> palette = std::move(Palette());
  TacRaster::operator=(
      TacRaster::Wrap(FPixels.get(), int32_t(width), int32_t(height), PixelFormat(), ptrdiff_t(row)));
  Palette() = std::move(palette);
  // Rounded down on purpose: ten 1-bit pixels give 1, so the half-used second byte is cleared as
  // well. That is harmless because the rows are written later, and its spare bits are left at 0
  // where the rows do not set them.
  const size_t used = size_t(uint64_t(width) * unsigned(BitsPerPixel()) / 8);
  if (used < row)
    for (uint32_t y = 0; y < height; ++y) std::memset(FPixels.get() + y * row + used, 0, row - used);
}

void TPNGGraphic::LoadFromStream(TStream& stream) {
  try {
    Load(stream);
  } catch (...) {
    // A failed load leaves an empty picture, never a half-decoded one.
    FDecoder.reset();
    FChunkData = FCurrentSource = nullptr;
    // The base method is called, not the override, so the pixel memory stays for the next load.
    TacRaster::ReleaseImage();
    Palette().clear();
    SetPixelFormat(pfDevice);
    Transparent = false;
    TransparentColor = clNone;
    throw;
  }
}

void TPNGGraphic::Load(TStream& stream) {
  // The pixel memory stays for this load to reuse.
  TacRaster::ReleaseImage();
  Palette().clear();
  SetPixelFormat(pfDevice);
  Transparent = false;
  TransparentColor = clNone;
  TChunkSource source(stream);
  SourceScope<TChunkSource> scope(FSource, &source);
  FAhead = TLookAhead::Off;
  if (!ReadHeaderProperties()) GraphicError(kFmtInvalid);
  // Back to just behind the signature, because Decode reads the IHDR chunk again with a fresh
  // colour manager.
  source.Rewind(8);
  try {
    Decode(source);
  } catch (...) {
    // An error found by the rest of the walk leaves from here in place of the decoding error; if
    // the walk ends without one, the decoding error goes on.
    FinishLookAhead();
    throw;
  }
  // A gAMA the load did not read (after the image data) still gives the
  // file gamma; the stream stays after IEND.
  const int64_t end = source.Offset();
  FinishLookAhead();
  // The walk may have moved the source, so it returns to where decoding ended before the stream's
  // position is set.
  source.Rewind(end);
  source.Finish();
  Progress(psEnding, "");
}

// Runs through the chunks from IHDR to IEND, entering with the source just behind the signature.
// PLTE, gAMA, bKGD and tRNS are acted on when they come before the image data; afterwards chunks
// are skipped or refused.
void TPNGGraphic::Decode(TChunkSource& source) {
  FProgressRect = Rect(0, 0, int32_t(FImageProperties.Width), 1);
  Progress(psStarting, "Preparing...");

  FPalette.clear();
  FHasPalette = false;
  FBackgroundColor = 0xFFFFFF;
  FTransparentColor = clNone;
  // Every load starts from the colour manager of a new picture, so a picture
  // decodes a second file exactly as a fresh one would.
  *FColorManager = TColorManager();
  LoadAndSwapHeader();
  // PNG stores 16-bit samples high byte first, hence the swap. Gamma stays off until a gAMA chunk
  // switches it on.
  FColorManager->SetSourceOptions(TConvertOptions{coNeedByteSwap});
  TConvertOptions to = FColorManager->TargetOptions();
  to.Exclude(coApplyGamma);
  FColorManager->SetTargetOptions(to);
  ReadDataAndCheckCRC();
  // The walk for the file gamma goes on from the chunk after IHDR.
  FAhead = TLookAhead::Walking;
  FAheadAt = source.Offset();
  FAheadHeaderOk = true;
  uint8_t ihdr[13];
  // Kept as a copy, since the bytes of a chunk may be overwritten by later refills while the depth
  // and colour type are needed to the end.
  std::memcpy(ihdr, FChunkData, 13);  // length checked by ReadHeaderProperties
  if (FImageProperties.Compression != ctLZ77)
    GraphicError("Cannot load image. The compression scheme is not supported for PNG files.");
  // Without the automatic reset the inflater goes on from call to call, as all image data chunks
  // form one zlib stream.
  FDecoder = std::make_unique<TLZ77Decoder>(Z_PARTIAL_FLUSH, false);
  FDecoder->DecodeInit();

  bool sawImage = false;
  for (;;) {
    LoadAndSwapHeader();
    if (IsChunk("IDAT") && !sawImage) {
      Progress(psEnding, "");
      // LoadIDAT returns with the header of the chunk behind the image data already read. This
      // branch therefore does not continue but falls to the skip below, which deals with that
      // chunk.
      LoadIDAT(ihdr);
      sawImage = true;
    } else if (IsChunk("PLTE")) {
      // At most 256 colours of three bytes each, so 768 bytes is the longest palette accepted.
      if (FHeader.Length % 3 != 0 || FHeader.Length / 3 > 256) GraphicError(kFmtPalette);
      ReadDataAndCheckCRC();
      // Only colour type 3 uses the palette; for the others the chunk is checked and dropped.
      if (ihdr[9] == 3) {
        if (FHeader.Length == 0) GraphicError(kFmtPalette);
        // Sets both depths first, because CreateColorPalette resamples by them. It also sets the
        // pixel format, so LoadIDAT does not repeat the set-up.
        FSourceBPP = SetupColorDepth(ihdr[9], ihdr[8]);
        const void* data[1] = {FChunkData};
        FPalette = FColorManager->CreateColorPalette(data, 1, pfInterlaced8Triple, FHeader.Length / 3, false);
        FHasPalette = true;
      }
      continue;
    } else if (IsChunk("gAMA")) {
      ReadDataAndCheckCRC();
      // The first gAMA settles the file gamma and ends the look-ahead. One shorter than 4 bytes
      // leaves the state open, and the length check below then raises the error.
      if (FAhead == TLookAhead::GammaToCheck && FHeader.Length >= 4) {
        FImageProperties.FileGamma = float(Be32(FChunkData) / 100000.0);
        FAhead = TLookAhead::Done;
      }
      if (FHeader.Length != 4) GraphicError(kFmtInvalid);
      // The table is built for 8-bit samples whatever came before.
      const uint8_t sb = FColorManager->SourceBitsPerSample(), tb = FColorManager->TargetBitsPerSample();
      FColorManager->SetSourceBitsPerSample(8);
      FColorManager->SetTargetBitsPerSample(8);
      FColorManager->SetGamma(float(Be32(FChunkData) / 100000.0), 2.2f);
      FColorManager->SetSourceBitsPerSample(sb);
      FColorManager->SetTargetBitsPerSample(tb);
      TConvertOptions o = FColorManager->TargetOptions();
      o.Include(coApplyGamma);
      // From here on palettes and rows get gamma. A palette built before this chunk keeps its
      // colours unchanged, while a grey ramp is built later, at the image data.
      FColorManager->SetTargetOptions(o);
      FImageProperties.Options.Include(ioUseGamma);
      continue;
    } else if (IsChunk("bKGD")) {
      LoadBackgroundColor(ihdr);
      continue;
    } else if (IsChunk("tRNS")) {
      LoadTransparency(ihdr);
      continue;
    }
    // Any other chunk, and the one met after the image data.
    source.Skip(uint64_t(FHeader.Length) + 4);
    if (IsChunk("IEND")) break;
    // A small first letter marks a chunk as optional, so it may be passed over. An unknown one
    // with a capital, or a second separate run of image data, ends the load with an error.
    if (FHeader.ChunkType[0] & 0x20) continue;
    GraphicError(kFmtCritical);
  }
  // A file without image data has no picture.
  if (!sawImage) GraphicError(kFmtInvalid);

  TLZ77Decoder* dec = FDecoder.get();
  dec->DecodeEnd();
  FDecoder.reset();
  // These pointed into the source's blocks, which go away when Load returns.
  FChunkData = FCurrentSource = nullptr;
}

// Sets schemes, depths and pixel format for a colour type and returns the bytes per source pixel,
// at least 1, which is the distance the filters look back: 16-bit RGB gives 6, a 1-bit grey gives
// 1. Combinations not listed throw.
uint32_t TPNGGraphic::SetupColorDepth(uint8_t colorType, uint8_t bitDepth) {
  TColorManager& cm = *FColorManager;
  auto setup = [&](TColorScheme s, TColorScheme t, uint8_t ss, uint8_t ts, uint8_t tb) {
    cm.SetSourceColorScheme(s);
    cm.SetTargetColorScheme(t);
    cm.SetSourceSamplesPerPixel(ss);
    cm.SetTargetSamplesPerPixel(ts);
    cm.SetSourceBitsPerSample(bitDepth);
    cm.SetTargetBitsPerSample(tb);
  };
  switch (colorType) {
    case 0:
      if (bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16) {
        // 2-bit greys are widened to 4 bits and 16-bit ones cut to 8, as the raster has no format
        // for the originals.
        setup(csG, csG, 1, 1, bitDepth == 2 ? 4 : (bitDepth == 16 ? 8 : bitDepth));
        SetPixelFormat(cm.GetPixelFormat(1));
        // Comes after setup because the ramp is sized by the target depth.
        FPalette = cm.CreateGrayscalePalette(false);
        FHasPalette = true;
        return (bitDepth + 7) / 8;
      }
      break;
    case 2:
      if (bitDepth == 8 || bitDepth == 16) {
        setup(csRGB, csBGR, 3, 3, 8);
        SetPixelFormat(pf24bit);
        return bitDepth * 3 / 8;
      }
      break;
    case 3:
      if (bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8) {
        setup(csIndexed, csIndexed, 1, 1, bitDepth == 2 ? 4 : bitDepth);
        SetPixelFormat(cm.GetPixelFormat(1));
        return 1;
      }
      break;
    case 4:
      if (bitDepth == 8 || bitDepth == 16) {
        // Grey with alpha becomes an 8-bit picture with a grey palette; RowConvertGray steps over
        // the alpha, though it still counts in the returned pixel size.
        setup(csGA, csIndexed, 1, 1, 8);
        SetPixelFormat(pf8bit);
        FPalette = cm.CreateGrayscalePalette(false);
        FHasPalette = true;
        return bitDepth * 2 / 8;
      }
      break;
    case 6:
      if (bitDepth == 8 || bitDepth == 16) {
        // The target order is blue, green, red, alpha, the byte order of a 32-bit Windows bitmap.
        setup(csRGBA, csBGRA, 4, 4, 8);
        SetPixelFormat(pf32bit);
        return bitDepth * 4 / 8;
      }
      break;
    default:
      break;
  }
  throw EInvalidGraphic(kFmtColor);
}

void TPNGGraphic::LoadBackgroundColor(const uint8_t* ihdr) {
  ReadDataAndCheckCRC();
  const uint8_t* d = FChunkData;
  const uint8_t depth = ihdr[8];
  auto scale = [&](uint16_t v) -> uint8_t {
    return depth == 16 ? uint8_t(MulDiv16(v, 255, 65535)) : uint8_t(v);
  };
  switch (ihdr[9]) {
    case 2:
    case 6:
      if (FHeader.Length != 6) GraphicError(kFmtInvalid);
      // Each component takes two bytes in the chunk whatever the depth. The result has red in the
      // lowest byte, as a TColor does.
      FBackgroundColor = TColor(scale(Be16(d)) | (scale(Be16(d + 2)) << 8) | (scale(Be16(d + 4)) << 16));
      break;
    case 0:
    case 4: {
      // The grey level as a grey colour, scaled like the rows.
      if (FHeader.Length != 2) GraphicError(kFmtInvalid);
      const uint16_t v = Be16(d);
      // Shallow levels are spread over the full range: level 5 at 4 bits gives 5 * 255 / 15 = 85.
      uint8_t g = depth == 16 ? uint8_t(MulDiv16(v, 255, 65535))
                              : (depth < 8 ? uint8_t(MulDiv16(uint16_t(v & ((1u << depth) - 1)), 255,
                                                              uint16_t((1u << depth) - 1)))
                                           : uint8_t(v));
      FBackgroundColor = TColor(g | (g << 8) | (g << 16));
      break;
    }
    case 3:
      // The palette colour of that index, when there is one.
      if (FHeader.Length != 1) GraphicError(kFmtInvalid);
      if (FHasPalette && d[0] < FPalette.size()) {
        const TPaletteEntry& e = FPalette[d[0]];
        FBackgroundColor = TColor(e.peRed | (e.peGreen << 8) | (e.peBlue << 16));
      }
      break;
    default:
      break;
  }
}

// Works out the one transparent colour of an RGB or grey picture. LoadIDAT hands it to the raster
// when the image data begins, so the chunk takes effect ahead of that.
void TPNGGraphic::LoadTransparency(const uint8_t* ihdr) {
  ReadDataAndCheckCRC();
  const uint8_t* d = FChunkData;
  const uint8_t depth = ihdr[8];
  auto scale = [&](uint16_t v) -> uint8_t {
    // Cuts 16 bits down with the same truncation as the row conversion, so that the key and the
    // pixels are reduced alike.
    return depth == 16 ? uint8_t(MulDiv16(v, 255, 65535)) : uint8_t(v);
  };
  switch (ihdr[9]) {
    case 2:
      if (FHeader.Length != 6) GraphicError(kFmtInvalid);
      FTransparentColor = TColor(scale(Be16(d)) | (scale(Be16(d + 2)) << 8) | (scale(Be16(d + 4)) << 16));
      break;
    case 0: {
      if (FHeader.Length != 2) GraphicError(kFmtInvalid);
      const uint16_t v = Be16(d);
      // Below 8 bits: the grey the palette shows for that level.
      const uint8_t g =
          depth == 16 ? uint8_t(MulDiv16(v, 255, 65535))
          : depth < 8 ? uint8_t(MulDiv16(uint16_t(v & ((1u << depth) - 1)), 255, uint16_t((1u << depth) - 1)))
                      : uint8_t(v);
      FTransparentColor = TColor(g | (g << 8) | (g << 16));
      break;
    }
    case 3:
      if (FHeader.Length > 256) GraphicError(kFmtInvalid);
      break;
    default:
      break;
  }
}

namespace {

// Row reconstruction. Every filter works a pixel at a time (the left
// neighbour is the pixel just reconstructed); with SSE2 the bytes of a pixel
// of 3, 4, 6 or 8 bytes go through together. Row buffers carry kRowSlack
// bytes beyond the row, so a pixel may be read as a whole word.
constexpr uint32_t kRowSlack = 16;

inline uint8_t PaethByte(int a, int b, int c) {
  // The prediction is a + b - c, and the three distances are worked out without forming it. With a
  // = 10, b = 20, c = 12 they are 8, 2 and 6, so b is taken. Ties go to a, then b, and this order
  // must stay for the bytes to come out as encoded.
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return uint8_t((pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c));
}

void UnfilterUp(uint8_t* t, const uint8_t* prev, uint32_t n) {
  uint32_t i = 0;
#if defined(__SSE2__)
  // A byte here depends on the row above alone, not on its left neighbour, so 16 go through at
  // once whatever the pixel size. Additions wrap at 256, as the filter requires.
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + i), _mm_add_epi8(x, b));
  }
#endif
  for (; i < n; ++i) t[i] = uint8_t(t[i] + prev[i]);
}

void UnfilterScalar(uint8_t filter, uint8_t* t, const uint8_t* prev, uint32_t n, uint32_t bpp) {
  // Guards a row shorter than one pixel, where the loops over the first pixel must stop at n.
  const uint32_t first = std::min(bpp, n);
  switch (filter) {
    case 1:
      // The left neighbour must already be reconstructed, so the bytes go strictly from left to
      // right. The first pixel has none and stays as it is.
      for (uint32_t i = bpp; i < n; ++i) t[i] = uint8_t(t[i] + t[i - bpp]);
      break;
    case 3:
      // With no left pixel the average is half the byte above. The sum in the next loop is made as
      // an int, so 200 and 100 give 150 without overflow.
      for (uint32_t i = 0; i < first; ++i) t[i] = uint8_t(t[i] + (prev[i] >> 1));
      for (uint32_t i = bpp; i < n; ++i) t[i] = uint8_t(t[i] + ((t[i - bpp] + prev[i]) >> 1));
      break;
    case 4:
      // Left and upper left are 0 for the first pixel: the predictor is b.
      for (uint32_t i = 0; i < first; ++i) t[i] = uint8_t(t[i] + prev[i]);
      for (uint32_t i = bpp; i < n; ++i) t[i] = uint8_t(t[i] + PaethByte(t[i - bpp], prev[i], prev[i - bpp]));
      break;
    default:
      break;
  }
}

#if defined(__SSE2__)
template <uint32_t Bpp>
inline __m128i LoadPixel(const uint8_t* p) {
  if constexpr (Bpp <= 4) {
    uint32_t v;
    std::memcpy(&v, p, 4);  // 3-byte pixels read one byte more (row slack)
    return _mm_cvtsi32_si128(int(v));
  } else {
    // Also loads 6-byte pixels, taking in two bytes more; at the row's end these fall into the
    // slack.
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  }
}

template <uint32_t Bpp>
inline void StorePixel(uint8_t* p, __m128i v) {
  if constexpr (Bpp == 4) {
    const uint32_t w = uint32_t(_mm_cvtsi128_si32(v));
    std::memcpy(p, &w, 4);
  } else if constexpr (Bpp == 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  } else {
    // Exactly Bpp bytes are stored. Writing a wider word would change the next pixel, whose
    // filtered bytes have not been read yet.
    uint8_t bytes[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), v);
    std::memcpy(p, bytes, Bpp);
  }
}

// Filters 1, 3 and 4 for whole pixels of Bpp bytes; n is a multiple of Bpp.
template <uint32_t Bpp>
void UnfilterPixels(uint8_t filter, uint8_t* t, const uint8_t* prev, uint32_t n) {
  const __m128i zero = _mm_setzero_si128();
  // Zero stands for the missing left neighbour of the first pixel, as in the scalar code.
  __m128i a = zero;  // left pixel, reconstructed
  switch (filter) {
    case 1:
      for (uint32_t i = 0; i < n; i += Bpp) {
        a = _mm_add_epi8(LoadPixel<Bpp>(t + i), a);
        StorePixel<Bpp>(t + i, a);
      }
      break;
    case 3: {
      // With complements the floor average is the rounding-up one:
      // (a + b) >> 1 == ~avg(~a, ~b). Keeping na = ~a, the new pixel's
      // complement is avg(na, ~b) - x: two steps from one pixel to the next.
      const __m128i ones = _mm_set1_epi8(-1);
      __m128i na = ones;
      for (uint32_t i = 0; i < n; i += Bpp) {
        const __m128i nb = _mm_xor_si128(LoadPixel<Bpp>(prev + i), ones);
        // With a = 10 and b = 13 the complements are 245 and 242, their rounded-up average is 244
        // and its complement 11, the floor average wanted.
        na = _mm_sub_epi8(_mm_avg_epu8(na, nb), LoadPixel<Bpp>(t + i));
        StorePixel<Bpp>(t + i, _mm_xor_si128(na, ones));
      }
      break;
    }
    case 4: {
      // In 16-bit lanes. The step from one pixel to the next is kept short:
      // |a - c| and |a + b - 2c| come from a - c and c - a directly, and the
      // new left pixel is the low byte of the sum, without a pack and unpack.
      const __m128i low = _mm_set1_epi16(0xFF);
      __m128i a16 = zero, c16 = zero;
      for (uint32_t i = 0; i < n; i += Bpp) {
        const __m128i b16 = _mm_unpacklo_epi8(LoadPixel<Bpp>(prev + i), zero);
        const __m128i x16 = _mm_unpacklo_epi8(LoadPixel<Bpp>(t + i), zero);
        // pas is b - c and pbs is a - c, so their sum is a + b - 2c. The values stay within 510
        // either way, which 16-bit lanes hold.
        const __m128i pas = _mm_sub_epi16(b16, c16);
        const __m128i pa = _mm_max_epi16(pas, _mm_sub_epi16(c16, b16));
        const __m128i pbs = _mm_sub_epi16(a16, c16), nbs = _mm_sub_epi16(c16, a16);
        const __m128i pb = _mm_max_epi16(pbs, nbs);
        const __m128i pc = _mm_max_epi16(_mm_add_epi16(pas, pbs), _mm_sub_epi16(nbs, pas));
        // b when pb <= pc, else c; a when pa is the smallest (ties to a, then b).
        const __m128i cOverB = _mm_cmpgt_epi16(pb, pc);
        const __m128i bc = _mm_or_si128(_mm_andnot_si128(cOverB, b16), _mm_and_si128(cOverB, c16));
        // a loses only when its distance is strictly greater than the smaller of the other two,
        // which gives it the ties.
        const __m128i notA = _mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc));
        const __m128i pred = _mm_or_si128(_mm_andnot_si128(notA, a16), _mm_and_si128(notA, bc));
        // Masking to the low byte makes the sum wrap at 256. Without it the pack below would
        // saturate, turning 300 into 255 instead of 44.
        a16 = _mm_and_si128(_mm_add_epi16(x16, pred), low);
        StorePixel<Bpp>(t + i, _mm_packus_epi16(a16, a16));
        // The pixel above becomes the upper left neighbour of the next one.
        c16 = b16;
      }
      break;
    }
    default:
      break;
  }
}
#endif

}  // namespace

// Undoes a row's filter in place: target holds the filtered bytes and receives the result. prev
// must be the row above, already reconstructed, or zeros for the first row. Pixels of 1 or 2 bytes
// go through the scalar code.
void TPNGGraphic::ApplyFilter(uint8_t filter, uint8_t* line, const uint8_t* prev, uint8_t* target,
                              uint32_t bpp, uint32_t bytesPerRow) {
  (void)line;                             // always reconstructed in place
  if (filter == 0 || filter > 4) return;  // unknown filters leave the row as it is
  if (filter == 2) return UnfilterUp(target, prev, bytesPerRow);
#if defined(__SSE2__)
  if (bytesPerRow % bpp == 0) {
    switch (bpp) {
      case 3:
        return UnfilterPixels<3>(filter, target, prev, bytesPerRow);
      case 4:
        return UnfilterPixels<4>(filter, target, prev, bytesPerRow);
      case 6:
        return UnfilterPixels<6>(filter, target, prev, bytesPerRow);
      case 8:
        return UnfilterPixels<8>(filter, target, prev, bytesPerRow);
      default:
        break;
    }
  }
#endif
  UnfilterScalar(filter, target, prev, bytesPerRow, bpp);
}

// Inflates exactly the given number of bytes, fetching further image data chunks as the inflater
// runs dry. Chunk borders need not match rows, so what is left of a chunk stays in FCurrentSource
// and FIDATSize for the next call.
void TPNGGraphic::ReadRow(uint8_t* buffer, uint32_t bytes) {
  uint8_t* out = buffer;
  uint32_t missing = bytes;
  while (missing > 0) {
    // The stream has ended but the picture wants more rows.
    if (FDecoder->ZLibResult() == Z_STREAM_END) GraphicError(kFmtExtra);
    if (FDecoder->GetAvailableInput() == 0 && FIDATSize == 0) {
      // Loops because an image data chunk may be empty; the next one is then tried.
      while (IsChunk("IDAT") && FIDATSize == 0) {
        ReadDataAndCheckCRC();
        FCurrentSource = FChunkData;
        FIDATSize = FHeader.Length;
        // Reading the next header at once shows whether more image data follows. The chunk's bytes
        // stay valid meanwhile, as this causes at most one refill.
        LoadAndSwapHeader();
      }
      // The image data ended before the picture was complete.
      if (FIDATSize == 0) GraphicError(kFmtCompression);
    }
    const uint8_t* src = FCurrentSource;
    uint8_t* dst = out;
    FDecoder->Decode(src, dst, FIDATSize, missing);
    // Decode moved src to the first unused byte, so the difference is what zlib consumed.
    FIDATSize -= uint32_t(src - FCurrentSource);
    FCurrentSource = src;
    missing -= uint32_t(dst - out);
    out = dst;
    const int r = FDecoder->ZLibResult();
    if (r == Z_STREAM_END) {
      // The stream may end with the last byte of a row. An end inside a row, or with bytes of the
      // chunk left over, is an error.
      if (missing > 0 || FIDATSize > 0) GraphicError(kFmtExtra);
      return;
    }
    if (r != Z_OK) GraphicError(kFmtCompression);
  }
}

void TPNGGraphic::LoadIDAT(const uint8_t* ihdr) {
  Progress(psStarting, "Transfering...");
  // An indexed picture was set up at its palette already; the others still have pfDevice and are
  // set up here.
  if (PixelFormat() == pfDevice) FSourceBPP = SetupColorDepth(ihdr[9], ihdr[8]);
  const uint32_t depth = ihdr[8];
  // Turns bytes per pixel into samples per pixel: 16-bit RGB has 6 / 2 = 3. Shallow depths count
  // as one sample, packed by the row formula below.
  const uint32_t samples = depth == 16 ? FSourceBPP / 2 : FSourceBPP;
  const uint32_t width = FImageProperties.Width, height = FImageProperties.Height;
  // Bitmap and row sizes must fit before anything is allocated.
  size_t bitmapRow = 0;
  // Divides the limit instead of multiplying the sizes, so the test itself cannot overflow.
  if (!TacRaster::RowBytes(width, BitsPerPixel(), bitmapRow) || bitmapRow > MaxBytes / height)
    GraphicError(kFmtInvalid);
  // The packed pixels plus one leading byte for the filter type. Ten pixels take 3 bytes at 1 bit,
  // 31 in 8-bit RGB and 61 in 16-bit RGB.
  const uint64_t rowSize64 = ((uint64_t(width) * depth + 7) / 8) * samples + 1;
  if (rowSize64 > MaxBytes) GraphicError(kFmtInvalid);
  const uint32_t rowSize = uint32_t(rowSize64);

  // No background fill: a load that succeeds writes every pixel, one that
  // fails leaves no picture.
  AllocatePixels(width, height);
  if (FHasPalette) Palette() = FPalette;
  if (FTransparentColor != clNone) {
    TransparentColor = FTransparentColor;
    Transparent = true;
  }

  // Both buffers start as zeros because the row above the first one counts as zero for the
  // filters.
  std::vector<uint8_t> rowA(rowSize + kRowSlack, 0), rowB(rowSize + kRowSlack, 0);
  uint8_t* current = rowA.data();
  uint8_t* previous = rowB.data();
  FIDATSize = 0;
  FCurrentSource = nullptr;
  if (!FImageProperties.Interlaced) {
    for (uint32_t y = 0; y < height; ++y) {
      ReadRow(current, rowSize);
      ApplyFilter(current[0], current + 1, previous + 1, current + 1, FSourceBPP, rowSize - 1);
      const void* src[1] = {current + 1};
      FColorManager->ConvertRow(src, 1, ScanLine(int32_t(y)), width, 0xFF);
      // The reconstructed row becomes the reference for the next one. The swap exchanges pointers
      // and copies no pixels.
      std::swap(current, previous);
      FProgressRect.Top++, FProgressRect.Bottom++;
    }
  } else {
    for (int pass = 0; pass < 7; ++pass) {
      // A pass without columns has no rows in the data either, not even filter bytes, so reading
      // one would throw the rest out of step.
      if (width <= kColumnStart[pass]) continue;
      // Counts the columns of the pass, rounding up: at width 10 pass index 1 has (10 + 8 - 1 - 4)
      // / 8 = 1, column 4.
      const uint32_t passWidth =
          (width + kColumnIncrement[pass] - 1 - kColumnStart[pass]) / kColumnIncrement[pass];
      const uint32_t passRowSize = uint32_t(((uint64_t(depth) * passWidth + 7) / 8) * samples + 1);
      // Each pass is filtered as a picture of its own, so its first row must not refer to the last
      // row of the pass before.
      std::fill(previous, previous + rowSize, 0);
      for (uint32_t y = kRowStart[pass]; y < height; y += kRowIncrement[pass]) {
        ReadRow(current, passRowSize);
        ApplyFilter(current[0], current + 1, previous + 1, current + 1, FSourceBPP, passRowSize - 1);
        const void* src[1] = {current + 1};
        // The full width goes in, not the pass width: the mask picks the target columns, and as
        // many packed pixels are read as it selects.
        FColorManager->ConvertRow(src, 1, ScanLine(int32_t(y)), width, kPassMask[pass]);
        std::swap(current, previous);
        if (pass == 6) FProgressRect.Top++, FProgressRect.Bottom++;
      }
    }
  }
  // Further image data chunks are checked against their CRC and dropped. The loop ends with the
  // next chunk's header loaded, as Decode expects.
  while (IsChunk("IDAT")) {
    ReadDataAndCheckCRC();
    LoadAndSwapHeader();
  }
}
