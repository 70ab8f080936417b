/*
 * Bridges GDI bitmaps and device contexts to the portable pixel code. Pixels go out as a view over
 * a bitmap's own memory and come back by copying a raster into a new DIB section. The two DC
 * holders save the state on construction and restore it on destruction, so changes made in between
 * do not leak out.
 */
#include "skin/graphics/acRasterWin.h"

#include <cstring>
#include <vector>

#include "classlib/rtl/Exceptions.h"

namespace Acraster {

TacRaster RasterOf(TBitmap* bmp) {
  return bmp ? bmp->Raster() : TacRaster();
}

TacRaster Bits32(TBitmap* bmp) {
  if (!bmp || bmp->Empty()) return TacRaster();
  if (bmp->PixelFormat() != pf32bit) bmp->SetPixelFormat(pf32bit);
  // GDI may batch drawing calls, so the pixels in memory are current only after this flush.
  GdiFlush();
  return RasterOf(bmp);
}

// The caller owns the returned bitmap.
TBitmap* NewBmp32(Integer width, Integer height) {
  auto* b = new TBitmap;
  b->SetPixelFormat(pf32bit);
  b->SetHandleType(bmDIB);
  b->SetWidth(width);
  b->SetHeight(height);
  return b;
}

// A raster that is empty or has no bit depth leaves the bitmap without an image.
void AssignRaster(TBitmap* bmp, const TacRaster& raster) {
  const int bits = raster.BitsPerPixel();
  if (raster.Empty() || bits == 0) {
    bmp->SetHandle(nullptr);
    return;
  }
  std::vector<uint8_t> bi(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(bi.data());
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = raster.Width();
  h->biHeight = raster.Height();  // bottom-up, as the bitmap class makes them
  h->biPlanes = 1;
  h->biBitCount = WORD(bits);
  h->biCompression = BI_RGB;
  if (bits <= 8) {
    auto* pal = reinterpret_cast<RGBQUAD*>(bi.data() + sizeof(BITMAPINFOHEADER));
    // At 4 bits there are 16 slots: a palette of 20 entries is cut to 16, one of 10 leaves the
    // last 6 black.
    const size_t n = std::min(raster.Palette().size(), size_t(1) << bits);
    h->biClrUsed = DWORD(size_t(1) << bits);
    for (size_t i = 0; i < n; ++i) {
      const TPaletteEntry& e = raster.Palette()[i];
      // RGBQUAD stores blue first, so the channels are placed by name.
      pal[i] = {e.peBlue, e.peGreen, e.peRed, 0};
    }
  }
  void* bits_ = nullptr;
  HBITMAP hb =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(bi.data()), DIB_RGB_COLORS, &bits_, nullptr, 0);
  if (!hb || !bits_) {
    // A handle without pixel memory is of no use here and would leak if the exception left first.
    if (hb) DeleteObject(hb);
    throw EOutOfResources("Out of system resources");
  }
  size_t rowBytes = 0;
  TacRaster::RowBytes(raster.Width(), bits, rowBytes);
  // Raster row 0 is the top row but the section is bottom-up: with height 10, row 0 lands in
  // section row 9.
  for (int32_t y = 0; y < raster.Height(); ++y)
    std::memcpy(static_cast<uint8_t*>(bits_) + size_t(raster.Height() - 1 - y) * rowBytes, raster.ScanLine(y),
                rowBytes);
  bmp->SetHandle(hb, true);
}

// The state is saved before the font goes in, so the restore also deselects it; the font must
// outlive this object.
TTextDC::TTextDC(HDC dc, TFont* font, COLORREF text, COLORREF back, bool transparent)
    : dc_(dc), saved_(SaveDC(dc)) {
  SelectObject(dc, font->Handle());
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  SetBkMode(dc, transparent ? TRANSPARENT : OPAQUE);
}

TTextDC::~TTextDC() {
  RestoreDC(dc_, saved_);
}

// A given DC is used as it is and not released. With neither a window nor a DC the handle stays
// null, and the other methods then do nothing.
TWndDC::TWndDC(HWND h, bool Whole, HDC Given)
    : h_(h), dc_(Given ? Given : !h ? nullptr : Whole ? GetWindowDC(h) : GetDC(h)), own_(!Given) {
  if (dc_) saved_ = SaveDC(dc_);
}

TWndDC::~TWndDC() {
  if (!dc_) return;
  RestoreDC(dc_, saved_);
  if (own_) ReleaseDC(h_, dc_);
}

// RestoreDC uses up the saved state, so a new save is needed for the next Reset or the destructor.
void TWndDC::Reset() {
  if (!dc_) return;
  RestoreDC(dc_, saved_);
  saved_ = SaveDC(dc_);
}

}  // namespace Acraster
