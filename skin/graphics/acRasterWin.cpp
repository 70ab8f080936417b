#include "skin/graphics/acRasterWin.h"

#include <cstring>
#include <vector>

#include "classlib/rtl/Exceptions.h"

namespace Acrasterwin {

TacRaster RasterOf(TBitmap* bmp) {
  if (!bmp || bmp->Empty() || bmp->HandleType() != bmDIB) return TacRaster();
  const auto pf = static_cast<Acraster::TPixelFormat>(bmp->PixelFormat());
  const int bits = Acraster::PixelFormatBits(pf);
  if (bits == 0 || !bmp->Handle()) return TacRaster();
  auto* row0 = static_cast<uint8_t*>(bmp->ScanLine(0));
  const ptrdiff_t stride =
      bmp->Height() > 1 ? static_cast<uint8_t*>(bmp->ScanLine(1)) - row0 : ptrdiff_t(bmp->BytesPerScanLine());
  TacRaster r = TacRaster::Wrap(row0, bmp->Width(), bmp->Height(), pf, stride);
  if (bits <= 8) {
    std::vector<RGBQUAD> q(size_t(1) << bits);
    UINT n = GetDIBColorTable(bmp->Canvas()->Handle(), 0, UINT(q.size()), q.data());
    r.Palette().resize(n);
    for (UINT i = 0; i < n; ++i) r.Palette()[i] = {q[i].rgbRed, q[i].rgbGreen, q[i].rgbBlue, 0};
  }
  return r;
}

TBitmap* NewBmp32(Integer width, Integer height) {
  auto* b = new TBitmap;
  b->SetPixelFormat(pf32bit);
  b->SetHandleType(bmDIB);
  b->SetWidth(width);
  b->SetHeight(height);
  return b;
}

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
    const size_t n = std::min(raster.Palette().size(), size_t(1) << bits);
    h->biClrUsed = DWORD(size_t(1) << bits);
    for (size_t i = 0; i < n; ++i) {
      const TPaletteEntry& e = raster.Palette()[i];
      pal[i] = {e.peBlue, e.peGreen, e.peRed, 0};
    }
  }
  void* bits_ = nullptr;
  HBITMAP hb =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(bi.data()), DIB_RGB_COLORS, &bits_, nullptr, 0);
  if (!hb || !bits_) {
    if (hb) DeleteObject(hb);
    throw EOutOfResources("Out of system resources");
  }
  size_t rowBytes = 0;
  TacRaster::RowBytes(raster.Width(), bits, rowBytes);
  for (int32_t y = 0; y < raster.Height(); ++y)
    std::memcpy(static_cast<uint8_t*>(bits_) + size_t(raster.Height() - 1 - y) * rowBytes, raster.ScanLine(y),
                rowBytes);
  bmp->SetHandle(hb, true);
}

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

}  // namespace Acrasterwin
