/*
 * Lets the gradient painters work on bitmaps and adds mode 2, which is drawn by the system's
 * GradientFill. The other modes are passed to the raster routines on the bitmap's own pixels.
 * GradientFill is looked up at run time, so Initialization has to run before mode 2 can paint;
 * until then, or if the lookup fails, that mode draws nothing.
 */
#include "skin/graphics/sGradientWin.h"

#include <algorithm>

#include "skin/graphics/acRasterWin.h"

namespace Sgradient {

TGradientFill GradientFill = nullptr;

namespace {

HMODULE g_msimg32 = nullptr;

TRIVERTEX Vertex(LONG x, LONG y, TColor c) {
  TRIVERTEX v{};
  v.x = x;
  v.y = y;
  // The system takes 16-bit channels, so each byte moves to the high half: 0x80 becomes 0x8000.
  v.Red = COLOR16((c & 0xFF) << 8);
  v.Green = COLOR16(((c >> 8) & 0xFF) << 8);
  v.Blue = COLOR16(((c >> 16) & 0xFF) << 8);
  v.Alpha = 0xFF00;
  return v;
}

// Five points (corners and centre), four triangles; the colour of a point
// without its own piece repeats the previous one.
void PaintTriangles(TBitmap* bmp, const TRect& a, const TsGradArray& P) {
  if (!GradientFill) return;
  TRect R = a;
  // Clipping moves the corners themselves, so the gradient is squeezed into the visible part, not
  // cropped.
  R.Right = std::min<Integer>(R.Right, bmp->Width());
  R.Bottom = std::min<Integer>(R.Bottom, bmp->Height());
  R.Left = std::max<Integer>(R.Left, 0);
  R.Top = std::max<Integer>(R.Top, 0);
  TColor c[5];
  // Needs at least one piece, which PaintGrad checks. Two pieces A and B give A, B, B, B, B.
  for (size_t i = 0; i < 5; ++i) c[i] = i < P.size() ? P[i].Color1 : c[i - 1];
  TRIVERTEX v[5] = {Vertex(R.Left, R.Top, c[0]), Vertex(R.Left + R.Width() / 2, R.Top + R.Height() / 2, c[1]),
                    Vertex(R.Right, R.Top, c[2]), Vertex(R.Right, R.Bottom, c[3]),
                    Vertex(R.Left, R.Bottom, c[4])};
  // Point 1 is the centre, shared by the top, right, left and bottom triangles in that order.
  GRADIENT_TRIANGLE t[4] = {{0, 1, 2}, {1, 2, 3}, {0, 1, 4}, {4, 1, 3}};
  GradientFill(bmp->Canvas()->Handle(), v, 5, t, 4, GRADIENT_FILL_TRIANGLE);
}

}  // namespace

void PaintGrad(TBitmap* bmp, const TRect& r, const std::string& text) {
  TsGradArray pieces;
  PrepareGradArray(text, pieces);
  PaintGrad(bmp, r, pieces, 0, 0);
}

void PaintGrad(TBitmap* bmp, const TRect& r, const TsGradArray& P, int32_t offsetX, int32_t offsetY) {
  if (!bmp || r.IsEmpty() || P.empty()) return;
  if (P[0].Mode == 2) {
    PaintTriangles(bmp, r, P);
    return;
  }
  TacRaster raster = Acraster::RasterOf(bmp);
  PaintGrad(raster, r, P, offsetX, offsetY);
}

void PaintGradTxt(TBitmap* bmp, const TRect& r, const TsGradArray& P, TBitmap* texture,
                  const TRect& textureRect, uint8_t textureWeight, uint8_t alpha) {
  if (!bmp || !texture) return;
  TacRaster raster = Acraster::RasterOf(bmp);
  const TacRaster tex = Acraster::RasterOf(texture);
  PaintGradTxt(raster, r, P, tex, textureRect, textureWeight, alpha);
}

void Initialization() {
  // A repeated call must not take a second reference, since Finalization releases just one.
  if (g_msimg32) return;
  g_msimg32 = LoadLibraryA("msimg32.dll");
  if (g_msimg32)
    GradientFill =
        reinterpret_cast<TGradientFill>(reinterpret_cast<void*>(GetProcAddress(g_msimg32, "GradientFill")));
}

void Finalization() {
  // Cleared before the library is freed, so no call can go through a stale pointer.
  GradientFill = nullptr;
  if (g_msimg32) FreeLibrary(g_msimg32);
  g_msimg32 = nullptr;
}

}  // namespace Sgradient
