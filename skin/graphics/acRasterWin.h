// The class library's bitmap seen as the portable raster: a DIB section is
// wrapped row for row, so the pixel code of the skin graphics runs on it
// unchanged.
#pragma once

#include "classlib/win/Graphics.h"
#include "skin/graphics/acRaster.h"

namespace Acraster {

// A raster over the bitmap's DIB section (row 0 the top row, stride negative
// for bottom-up sections); the palette of indexed formats is copied. The
// view is valid while the bitmap keeps its image; an empty bitmap or one
// without a DIB section gives an empty raster.
TacRaster RasterOf(TBitmap* bmp);

// The bitmap's pixels for the portable kernels: made 32-bit first when it
// is not, and read after GDI's pending drawing is flushed; empty for a nil
// or empty bitmap.
TacRaster Bits32(TBitmap* bmp);

// New device-independent 32-bit bitmap of the given size (content zeroed).
TBitmap* NewBmp32(Integer width, Integer height);

// Copies a raster into the bitmap: same size, pixel format and palette.
void AssignRaster(TBitmap* bmp, const TacRaster& raster);

// Selects a font with text and background colours into a DC for DrawText
// (a canvas selects its font only for its own text calls); the DC's state is
// restored when the object goes.
class TTextDC {
 public:
  TTextDC(HDC dc, TFont* font, COLORREF text, COLORREF back, bool transparent);
  ~TTextDC();
  TTextDC(const TTextDC&) = delete;
  TTextDC& operator=(const TTextDC&) = delete;
  HDC Handle() const { return dc_; }

 private:
  HDC dc_;
  int saved_;
};

// A window's DC for one paint (the client's, or with Whole the whole
// window's), or the DC a message brought: its state saved and restored on
// every path, and released when it was taken here.
class TWndDC {
 public:
  TWndDC(HWND h, bool Whole, HDC Given = nullptr);
  ~TWndDC();
  TWndDC(const TWndDC&) = delete;
  TWndDC& operator=(const TWndDC&) = delete;
  HDC Handle() const { return dc_; }
  // Back to the state the DC had when taken.
  void Reset();

 private:
  HWND h_;
  HDC dc_;
  bool own_;
  int saved_ = 0;
};

}  // namespace Acraster
