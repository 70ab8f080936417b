/*
 * Allocates, copies, moves and converts pixel buffers whose rows are reached through an origin and
 * a signed stride, so top-down and bottom-up images share the same row arithmetic. Owned buffers
 * come from one allocation routine, which zeroes the memory and sets the geometry to match. A
 * raster may instead view a caller's memory; copying it yields an owned image, while moving it
 * hands over the view. Format conversion sets the old image aside, reads it as BGRA pixels and
 * packs those into a new buffer.
 */
#include "classlib/rtl/Raster.h"

#include <cstring>
#include <limits>

#include "classlib/rtl/Exceptions.h"

// A 15-bit pixel still occupies two bytes. Allocate refuses a format of 0 bits unless width or
// height is 0.
int PixelFormatBits(TPixelFormat pf) {
  switch (pf) {
    case pf1bit:
      return 1;
    case pf4bit:
      return 4;
    case pf8bit:
      return 8;
    case pf15bit:
    case pf16bit:
      return 16;
    case pf24bit:
      return 24;
    case pf32bit:
      return 32;
    default:
      return 0;
  }
}

bool TRaster::RowBytes(int64_t width, int bpp, size_t& out) {
  if (width < 0 || bpp <= 0) return false;
  const uint64_t bits = uint64_t(width) * uint64_t(bpp);  // width < 2^31, bpp <= 32
  // Rounds up to whole 32-bit words: 10 pixels at 24 bpp are 240 bits, (240 + 31) / 32 = 8 words,
  // so 32 bytes.
  const uint64_t bytes = ((bits + 31) / 32) * 4;
  if (bytes > MaxBytes) return false;
  out = size_t(bytes);
  return true;
}

TRaster::TRaster(int32_t width, int32_t height, TPixelFormat pf, bool bottomUp) : bottomUp_(bottomUp) {
  Allocate(width, height, pf);
}

TRaster TRaster::Wrap(void* bits, int32_t width, int32_t height, TPixelFormat pf, ptrdiff_t stride) {
  TRaster r;
  r.width_ = width;
  r.height_ = height;
  r.pf_ = pf;
  r.stride_ = stride;
  r.bottomUp_ = stride < 0;
  r.origin_ = static_cast<uint8_t*>(bits);
  // With a negative stride row 0 has the highest address, so the lowest is that of the last row.
  r.base_ = (stride < 0 && height > 0) ? r.origin_ + ptrdiff_t(height - 1) * stride : r.origin_;
  return r;
}

void TRaster::Allocate(int32_t width, int32_t height, TPixelFormat pf) {
  if (width < 0 || height < 0) throw EInvalidGraphicOperation("Invalid bitmap size");
  const int bpp = PixelFormatBits(pf);
  size_t row = 0;
  if (bpp == 0 && (width != 0 && height != 0)) throw EInvalidGraphicOperation("Invalid pixel format");
  if (bpp != 0 && !RowBytes(width, bpp, row)) throw EOutOfResources("Out of system resources");
  if (height != 0 && row > MaxBytes / uint64_t(height)) throw EOutOfResources("Out of system resources");
  // Built before this method changes a field, so a failed allocation leaves the raster as it was
  // on entry.
  std::vector<uint8_t> mem(row * size_t(height), 0);
  owned_ = std::move(mem);
  width_ = width;
  height_ = height;
  pf_ = pf;
  base_ = owned_.empty() ? nullptr : owned_.data();
  if (bottomUp_ && height > 0) {
    stride_ = -ptrdiff_t(row);
    origin_ = base_ + ptrdiff_t(height - 1) * ptrdiff_t(row);
  } else {
    stride_ = ptrdiff_t(row);
    origin_ = base_;
  }
}

TRaster::TRaster(const TRaster& o) {
  *this = o;
}

TRaster& TRaster::operator=(const TRaster& o) {
  if (this == &o) return *this;
  bottomUp_ = o.stride_ < 0;
  palette_ = o.palette_;
  Allocate(o.width_, o.height_, o.pf_ == pfDevice && o.Empty() ? pfDevice : o.pf_);
  // Rows are copied one by one because a wrapped source may have a stride unlike the new buffer's.
  size_t row = 0;
  if (PixelFormatBits(pf_) != 0 && RowBytes(width_, PixelFormatBits(pf_), row))
    for (int32_t y = 0; y < height_; ++y) std::memcpy(ScanLine(y), o.ScanLine(y), row);
  return *this;
}

TRaster::TRaster(TRaster&& o) noexcept {
  *this = std::move(o);
}

TRaster& TRaster::operator=(TRaster&& o) noexcept {
  if (this == &o) return *this;
  // A moved vector keeps its buffer, so base_ is taken from owned_ when the source owned its
  // pixels; a wrapped pointer is carried over unchanged.
  const bool ownsOther = !o.owned_.empty() && o.base_ == o.owned_.data();
  width_ = o.width_;
  height_ = o.height_;
  pf_ = o.pf_;
  bottomUp_ = o.bottomUp_;
  stride_ = o.stride_;
  const ptrdiff_t originOffset = o.origin_ - o.base_;
  owned_ = std::move(o.owned_);
  base_ = ownsOther ? owned_.data() : o.base_;
  origin_ = base_ ? base_ + originOffset : nullptr;
  palette_ = std::move(o.palette_);
  o.width_ = o.height_ = 0;
  o.base_ = o.origin_ = nullptr;
  o.stride_ = 0;
  return *this;
}

void TRaster::SetSize(int32_t width, int32_t height) {
  Allocate(width, height, pf_ == pfDevice ? pf24bit : pf_);
}

void TRaster::ReleaseImage() {
  owned_.clear();
  owned_.shrink_to_fit();
  width_ = height_ = 0;
  stride_ = 0;
  base_ = origin_ = nullptr;
}

// Coordinates are not checked, so the caller must keep them inside the image. An index beyond the
// palette gives black.
TRasterPixel TRaster::PixelBGRA(int32_t x, int32_t y) const {
  const uint8_t* row = ScanLine(y);
  auto fromPalette = [&](unsigned idx) {
    if (idx >= palette_.size()) return TRasterPixel{};
    const TPaletteEntry& e = palette_[idx];
    return TRasterPixel{e.peBlue, e.peGreen, e.peRed, 0};
  };
  switch (pf_) {
    case pf1bit:
      // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
      return fromPalette((row[x >> 3] >> (7 - (x & 7))) & 1);
    case pf4bit:
      return fromPalette((x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4));
    case pf8bit:
      return fromPalette(row[x]);
    case pf15bit: {
      const unsigned v = unsigned(row[2 * x]) | (unsigned(row[2 * x + 1]) << 8);
      // Repeating the top bits at the bottom spreads 0..31 over 0..255: 31 becomes 248 | 7 = 255,
      // and 16 becomes 128 | 4 = 132.
      auto s = [](unsigned c) { return uint8_t((c << 3) | (c >> 2)); };
      return TRasterPixel{s(v & 31), s((v >> 5) & 31), s((v >> 10) & 31), 0};
    }
    case pf16bit: {
      const unsigned v = unsigned(row[2 * x]) | (unsigned(row[2 * x + 1]) << 8);
      auto s5 = [](unsigned c) { return uint8_t((c << 3) | (c >> 2)); };
      auto s6 = [](unsigned c) { return uint8_t((c << 2) | (c >> 4)); };
      return TRasterPixel{s5(v & 31), s6((v >> 5) & 63), s5((v >> 11) & 31), 0};
    }
    case pf24bit:
      return TRasterPixel{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
    case pf32bit:
      return reinterpret_cast<const TRasterPixel*>(row)[x];
    default:
      return TRasterPixel{};
  }
}

void TRaster::SetPixelFormat(TPixelFormat pf) {
  if (pf == pf_) return;
  if (Empty() || pf_ == pfDevice) {
    pf_ = pf;
    Allocate(width_, height_, pf);
    return;
  }
  // The old image moves out first, since Allocate replaces the buffer the conversion has to read.
  // A wrapped raster owns its pixels afterwards.
  TRaster src(std::move(*this));
  bottomUp_ = src.bottomUp_;
  // Copied rather than moved, because src still looks up its own colours in it.
  palette_ = src.palette_;
  Allocate(src.width_, src.height_, pf);
  // Compares squared RGB distances; the strict test keeps the first of equally near entries, and
  // an empty palette gives 0.
  auto nearest = [&](const TRasterPixel& c) -> unsigned {
    unsigned best = 0;
    int bestD = std::numeric_limits<int>::max();
    for (size_t i = 0; i < palette_.size(); ++i) {
      const int dr = int(palette_[i].peRed) - c.R, dg = int(palette_[i].peGreen) - c.G,
                db = int(palette_[i].peBlue) - c.B;
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestD) bestD = d, best = unsigned(i);
    }
    return best;
  };
  for (int32_t y = 0; y < height_; ++y) {
    uint8_t* row = ScanLine(y);
    for (int32_t x = 0; x < width_; ++x) {
      TRasterPixel c = src.PixelBGRA(x, y);
      switch (pf_) {
        case pf1bit:
          // Setting bits with OR relies on Allocate having zeroed the row; the 4-bit case does
          // too.
          if (nearest(c) & 1) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
          break;
        case pf4bit:
          row[x >> 1] |= uint8_t((x & 1) ? (nearest(c) & 15) : (nearest(c) & 15) << 4);
          break;
        case pf8bit:
          row[x] = uint8_t(nearest(c));
          break;
        case pf15bit: {
          const unsigned v = (c.B >> 3) | ((c.G >> 3) << 5) | ((c.R >> 3) << 10);
          row[2 * x] = uint8_t(v), row[2 * x + 1] = uint8_t(v >> 8);
          break;
        }
        case pf16bit: {
          // Low bits are dropped: pure red becomes 31 << 11 = 0xF800, stored low byte first as 00
          // F8.
          const unsigned v = (c.B >> 3) | ((c.G >> 2) << 5) | ((c.R >> 3) << 11);
          row[2 * x] = uint8_t(v), row[2 * x + 1] = uint8_t(v >> 8);
          break;
        }
        case pf24bit:
          row[3 * x] = c.B, row[3 * x + 1] = c.G, row[3 * x + 2] = c.R;
          break;
        case pf32bit:
          reinterpret_cast<TRasterPixel*>(row)[x] = c;
          break;
        default:
          break;
      }
    }
  }
}
