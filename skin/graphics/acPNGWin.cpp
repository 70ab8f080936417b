/*
 * Ties the portable PNG reader to the class library's bitmap and converts between rasters and
 * icons. Loading wraps the caller's bytes in a stream, lets the reader decode them, moves the
 * pixels into the bitmap and then drops the reader's copy, so that the reader keeps just the image
 * properties. Drawing copies the background from the canvas into a work bitmap, blends the picture
 * over it by alpha and copies the result back. The icon functions build a colour section and a
 * one-bit mask from a raster, or read both back into one. Registration with TPicture hangs on one
 * flag, which pairs Initialization with Finalization.
 */
#include "skin/graphics/acPNGWin.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/Streams.h"
#include "classlib/rtl/TypInfo.h"
#include "skin/graphics/acRasterWin.h"

namespace Acpng {

namespace {

// True while "png" is registered with TPicture; it makes a repeated Initialization or Finalization
// do nothing.
bool g_registered = false;

// A read-only stream over the caller's bytes (no copy of the file).
class TByteSource : public TCustomMemoryStream {
 public:
  // The stream points straight at the caller's memory, so the bytes must outlive it. The
  // const_cast is there for SetPointer's signature; the Write below changes nothing.
  TByteSource(const uint8_t* data, size_t size) {
    SetPointer(const_cast<uint8_t*>(data), static_cast<Int64>(size));
  }
  Integer Write(const void*, Integer) override { return 0; }  // read-only
};

// Weighs a against b by w/256: a=200, b=100, w=128 gives (12800 + 25600) >> 8 = 150. With w=0 the
// result is exactly b; with w=255, a=255 and b=0 it is 254. For weights 0 to 255 the sum is never
// negative, so the unsigned shift is sound.
inline uint8_t Mix(int a, int b, int w) {
  return uint8_t(uint32_t((a - b) * w + b * 256) >> 8);
}

// The picture's alpha copy: every pixel is laid over the target by its alpha,
// the target alpha rises to the source's; with reflect, a fading mirror of the
// picture's lower part is added below the block (the rows the work bitmap
// reserves for it).
void BlendByAlpha(TacRaster& T, const TacRaster& S, int32_t w, int32_t h, bool reflect) {
  // Clipping to both rasters keeps the row accesses below in range when the requested block is
  // larger than either.
  w = std::min({w, T.Width(), S.Width()});
  h = std::min({h, T.Height(), S.Height()});
  for (int32_t y = 0; y < h; ++y) {
    const TsColor* s = S.Row32(y);
    TsColor* d = T.Row32(y);
    for (int32_t x = 0; x < w; ++x) {
      const int a = s[x].A;
      d[x].B = Mix(s[x].B, d[x].B, a);
      d[x].G = Mix(s[x].G, d[x].G, a);
      d[x].R = Mix(s[x].R, d[x].R, a);
      d[x].A = uint8_t(std::max<int>(d[x].A, a));
    }
  }
  if (!reflect) return;
  // The mirror is at most half the picture high and must end inside the target. Row h + j is
  // written from j = 1 on, so row h itself stays untouched and h + n is at most the last row.
  const int32_t half = S.Height() / 2;
  const int32_t n = std::min(half - 1, T.Height() - h - 1);
  if (n < 1) return;  // also keeps the step below from dividing by zero
  // The strength falls evenly. For a picture 20 high over 10 reserved rows, half is 10, n is 9 and
  // step is 25, so f runs from 255 down to 55 and never wraps below zero.
  const int step = 255 / half;
  int f = 255;
  for (int32_t j = 1; j <= n; ++j) {
    // Counts upwards from the row above the picture's last one, which turns the picture upside
    // down.
    const int32_t sy = S.Height() - j - 1;
    if (sy < 0) break;
    const TsColor* s = S.Row32(sy);
    TsColor* d = T.Row32(h + j);
    for (int32_t x = 0; x < w; ++x) {
      // The mirror starts at a third of the source alpha: an opaque pixel weighs 85 in the first
      // row and, with f = 55, 18 in the ninth. The target's alpha is not changed here.
      const int a = std::max(0, f * (s[x].A / 3) / 255);
      d[x].B = Mix(s[x].B, d[x].B, a);
      d[x].G = Mix(s[x].G, d[x].G, a);
      d[x].R = Mix(s[x].R, d[x].R, a);
    }
    f = uint8_t(f - step);
  }
}

// A top-down 32-bit DIB section holding the raster's pixels.
HBITMAP Dib32Of(const TacRaster& r) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = r.Width();
  // A negative height makes the section top-down, matching the raster's row order.
  bi.bmiHeader.biHeight = -r.Height();
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP h = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!h) return nullptr;
  auto* dst = static_cast<uint8_t*>(bits);
  for (int32_t y = 0; y < r.Height(); ++y)
    std::memcpy(dst + size_t(y) * size_t(r.Width()) * 4, r.Row32(y), size_t(r.Width()) * 4);
  GdiFlush();
  return h;
}

// An icon of the raster; the mask is set where transparent(pixel) holds.
template <class F>
HICON IconOf(const TacRaster& r, F transparent) {
  if (r.Empty() || r.PixelFormat() != pf32bit) return nullptr;
  // Width 17 needs (17 + 15) / 16 = 2 words, so 4 bytes per row. The leftmost pixel is the highest
  // bit: x = 10 sets 0x20 in byte 1.
  const size_t maskRow = size_t((r.Width() + 15) / 16) * 2;  // CreateBitmap rows are word-aligned
  std::vector<uint8_t> mask(maskRow * size_t(r.Height()), 0);
  for (int32_t y = 0; y < r.Height(); ++y) {
    const TsColor* row = r.Row32(y);
    for (int32_t x = 0; x < r.Width(); ++x)
      if (transparent(row[x])) mask[size_t(y) * maskRow + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  }
  HBITMAP colour = Dib32Of(r);
  HBITMAP m = CreateBitmap(r.Width(), r.Height(), 1, 1, mask.data());
  HICON icon = nullptr;
  if (colour && m) {
    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmColor = colour;
    ii.hbmMask = m;
    icon = CreateIconIndirect(&ii);
  }
  // CreateIconIndirect copies both bitmaps, so they are deleted whether or not the icon was made.
  if (colour) DeleteObject(colour);
  if (m) DeleteObject(m);
  return icon;
}

}  // namespace

// Pixels take no part, so two different pictures with equal properties compare as equal.
bool SameProperties(const ::TPNGGraphic& a, const ::TPNGGraphic& b) {
  const TImageProperties &x = a.ImageProperties(), &y = b.ImageProperties();
  return x.Options == y.Options && x.Width == y.Width && x.Height == y.Height &&
         x.ColorScheme == y.ColorScheme && x.BitsPerSample == y.BitsPerSample &&
         x.SamplesPerPixel == y.SamplesPerPixel && x.BitsPerPixel == y.BitsPerPixel &&
         x.Compression == y.Compression && x.FileGamma == y.FileGamma && x.Interlaced == y.Interlaced &&
         x.HasAlpha == y.HasAlpha && x.FilterMode == y.FilterMode;
}

// The reader exists from construction on and is never replaced, so Reader() can always dereference
// it.
TPNGGraphic::TPNGGraphic() : reader_(std::make_unique<::TPNGGraphic>()) {}
TPNGGraphic::~TPNGGraphic() = default;

void TPNGGraphic::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPNGGraphic*>(Source)) {
    if (p == this) return;
    // Only the image properties are wanted from the other reader; the pixels come through
    // TBitmap::Assign below.
    reader_->Assign(*p->reader_);
    reader_->ReleaseImage();
  }
  TBitmap::Assign(Source);
}

void TPNGGraphic::LoadFromBytes(const std::uint8_t* data, std::size_t size) {
  // The old picture goes first, so an error raised while decoding leaves the bitmap empty rather
  // than showing the previous image.
  SetHandle(nullptr);
  transparent_ = false;
  SetTransparentColor(clDefault);
  // The stream takes a signed 64-bit size; a larger value would turn negative in the cast.
  if (size > size_t(std::numeric_limits<int64_t>::max())) throw EInvalidGraphic("PNG file too large");
  TByteSource source(data, size);
  reader_->LoadFromStream(source);
  // If the transfer to the bitmap fails, the decoded pixels are dropped before the error goes on
  // to the caller.
  try {
    Acraster::AssignRaster(this, *reader_);
  } catch (...) {
    reader_->ReleaseImage();
    throw;
  }
  if (reader_->Transparent) {
    SetTransparentColor(reader_->TransparentColor);
    transparent_ = true;
  }
  reader_->ReleaseImage();  // the pixels live in the bitmap now
  // Comes last, when the pixels and the transparent colour are both in place.
  Changed(this);
}

bool TPNGGraphic::CanLoad(const AnsiString& FileName) {
  std::vector<uint8_t> head;
  try {
    TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
    // The first 16 bytes cover the 8-byte PNG signature. The second resize cuts the buffer to what
    // was read, so a short file is not judged with padding zeros, and a negative result counts as
    // 0.
    head.resize(16);
    head.resize(size_t(std::max<Integer>(0, f.Read(head.data(), Integer(head.size())))));
  } catch (const Exception&) {
    // A file that cannot be opened or read counts as not loadable instead of raising.
    return false;
  }
  return CanLoad(head.data(), head.size());
}

bool TPNGGraphic::CanLoad(const std::uint8_t* data, std::size_t size) {
  TByteSource source(data, size);
  return ::TPNGGraphic::CanLoad(source);
}

void TPNGGraphic::Draw(TCanvas* ACanvas, const TRect& Rect) {
  // Without 32-bit pixels there is no alpha to blend by, so the base class paints.
  if (PixelFormat() != pf32bit) {
    TBitmap::Draw(ACanvas, Rect);
    return;
  }
  const Integer w = Rect.Width(), h = Rect.Height();
  if (Empty() || w <= 0 || h <= 0) return;
  // With Reflected the work bitmap gets half as many rows again, for example 30 for a height of
  // 20.
  std::unique_ptr<TBitmap> work(Acraster::NewBmp32(w, h + (Reflected ? h / 2 : 0)));
  HDC dc = ACanvas->Handle();
  // The blend needs what is already on the canvas; this must come before it, or the picture would
  // mix with an empty bitmap.
  BitBlt(work->Canvas()->Handle(), 0, 0, work->Width(), work->Height(), dc, Rect.Left, Rect.Top, SRCCOPY);
  if (Width() == w && Height() == h) {
    TacRaster t = Acraster::RasterOf(work.get());
    BlendByAlpha(t, Acraster::RasterOf(this), w, h, Reflected);
  } else {
    // Colour and alpha are stretched separately, so the alpha channel
    // survives the device's stretching.
    auto stretch = [&](TBitmap* src) {
      // The caller takes ownership of the returned bitmap. COLORONCOLOR drops or repeats pixels
      // without mixing them, and both calls use the same sizes, so colour and alpha stay matched.
      auto* out = new TBitmap;
      out->SetPixelFormat(pfDevice);
      out->SetSize(w, h);
      HDC d = out->Canvas()->Handle();
      SetStretchBltMode(d, COLORONCOLOR);
      StretchBlt(d, 0, 0, w, h, src->Canvas()->Handle(), 0, 0, src->Width(), src->Height(), SRCCOPY);
      out->SetPixelFormat(pf32bit);
      return out;
    };
    std::unique_ptr<TBitmap> colour(stretch(this));
    std::unique_ptr<TBitmap> alpha8(new TBitmap);
    alpha8->SetPixelFormat(pf8bit);
    alpha8->SetSize(Width(), Height());  // grey palette: index = level
    {
      TacRaster a = Acraster::RasterOf(alpha8.get());
      const TacRaster s = Acraster::RasterOf(this);
      for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x) a.ScanLine(y)[x] = s.Row32(y)[x].A;
    }
    // Once the grey bitmap is 32-bit, the level stands in each colour channel, which is why B is
    // read as the alpha below.
    std::unique_ptr<TBitmap> alpha(stretch(alpha8.get()));
    TacRaster c = Acraster::RasterOf(colour.get());
    const TacRaster a = Acraster::RasterOf(alpha.get());
    for (int32_t y = 0; y < c.Height(); ++y)
      for (int32_t x = 0; x < c.Width(); ++x) c.Row32(y)[x].A = a.Row32(y)[x].B;
    TacRaster t = Acraster::RasterOf(work.get());
    BlendByAlpha(t, c, w, h, false);
  }
  BitBlt(dc, Rect.Left, Rect.Top, work->Width(), work->Height(), work->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// ------------------------------------------------------------ icons ----

HICON MakeIcon32(TBitmap* Bmp, bool) {
  if (!Bmp || Bmp->Empty()) return nullptr;
  // This changes the caller's bitmap, not a copy.
  if (Bmp->PixelFormat() != pf32bit) Bmp->SetPixelFormat(pf32bit);
  TacRaster r = Acraster::RasterOf(Bmp);
  // The key is the whole 32-bit value, so a pixel of the same colour but another alpha stays
  // outside the mask.
  const uint32_t key = r.Row32(0)[0].C();
  return IconOf(r, [key](const TsColor& c) { return c.C() == key; });
}

HICON MakeCompIcon(const TacRaster& Bmp) {
  return IconOf(Bmp, [](const TsColor& c) { return c.A == 0; });
}

HICON MakeCompIcon(TBitmap* Bmp, TColor) {
  if (!Bmp || Bmp->Empty()) return nullptr;
  // A bitmap that is already 32-bit keeps its own alpha; the colour key is applied only on
  // conversion.
  if (Bmp->PixelFormat() != pf32bit) {
    Bmp->SetPixelFormat(pf32bit);
    TacRaster r = Acraster::RasterOf(Bmp);
    for (int32_t y = 0; y < r.Height(); ++y)
      for (int32_t x = 0; x < r.Width(); ++x) {
        TsColor& c = r.Row32(y)[x];
        // The alpha byte is masked off, so whatever the conversion left there does not affect the
        // comparison.
        c.A = (c.C() & 0xFFFFFF) == 0xFF00FF ? 0 : 255;
      }
  }
  return MakeCompIcon(Acraster::RasterOf(Bmp));
}

TacRaster IconRaster(HICON Icon) {
  TacRaster out;
  ICONINFO ii{};
  // GetIconInfo hands out new bitmaps that the caller must delete, hence the clean-up at the end
  // even when there is no colour plane.
  if (!Icon || !GetIconInfo(Icon, &ii)) return out;
  BITMAP bm{};
  if (ii.hbmColor && GetObjectA(ii.hbmColor, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
    const int w = bm.bmWidth, h = bm.bmHeight;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    out = TacRaster(w, h, pf32bit);
    HDC dc = GetDC(nullptr);
    std::vector<uint8_t> bits(size_t(w) * size_t(h) * 4);
    GetDIBits(dc, ii.hbmColor, 0, UINT(h), bits.data(), &bi, DIB_RGB_COLORS);
    for (int y = 0; y < h; ++y)
      std::memcpy(out.Row32(y), bits.data() + size_t(y) * size_t(w) * 4, size_t(w) * 4);
    // A single nonzero alpha is enough to take the colour plane's alpha as it is.
    bool alpha = false;
    for (int y = 0; y < h && !alpha; ++y)
      for (int x = 0; x < w; ++x)
        if (out.Row32(y)[x].A) alpha = true;
    if (!alpha && ii.hbmMask) {
      // Alpha from the AND mask: opaque where it is clear.
      struct {
        // A one-bit DIB has a table of two colours, while BITMAPINFO has room for one, so
        // GetDIBits would write past it.
        BITMAPINFOHEADER h;
        RGBQUAD c[2];
      } mi{};
      mi.h = bi.bmiHeader;
      mi.h.biBitCount = 1;
      // DIB rows are aligned to 4 bytes, unlike the 2 of CreateBitmap: width 33 takes 8 bytes.
      const size_t row = size_t((w + 31) / 32) * 4;
      std::vector<uint8_t> m(row * size_t(h));
      if (GetDIBits(dc, ii.hbmMask, 0, UINT(h), m.data(), reinterpret_cast<BITMAPINFO*>(&mi), DIB_RGB_COLORS))
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            out.Row32(y)[x].A = (m[size_t(y) * row + size_t(x / 8)] >> (7 - x % 8)) & 1 ? 0 : 255;
    }
    ReleaseDC(nullptr, dc);
  }
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  return out;
}

void Initialization() {
  if (g_registered) return;
  Typinfo::Register<TPNGGraphic>();
  TPicture::RegisterFileFormat("png", "Portable network graphics (Vellumark Controls)",
                               TPNGGraphic::StaticClass());
  g_registered = true;
}

void Finalization() {
  if (!g_registered) return;
  // Clearing the flag afterwards allows a later Initialization to register again.
  TPicture::UnregisterGraphicClass(TPNGGraphic::StaticClass());
  g_registered = false;
}

}  // namespace Acpng
