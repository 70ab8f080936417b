// Colour mathematics, mixing and blending of 32-bit rasters, Gaussian blur
// of 8-bit masks and filtered resampling. Functions that draw on a canvas
// (text glow drawing, fading through shapes) are in the Windows part.
#pragma once

#include <cstdint>

#include "skin/graphics/acRaster.h"

enum TsShadowingShape { ssRectangle, ssEllipse };
enum TFilterType { ftBox, ftTriangle, ftHermite, ftBell, ftSpline, ftLanczos3, ftMitchell };

using TKernelSize = int32_t;  // 1..100
struct TKernel {
  uint8_t Size = 1;
  float Weights[201] = {};  // offsets -100..100
  float& At(int offset) { return Weights[offset + 100]; }
  float At(int offset) const { return Weights[offset + 100]; }
};

struct THsvRec {
  int32_t h = 0;
  double s = 0;
  double v = 0;
};

namespace Sgraphutils {

uint32_t SwapInteger(uint32_t v);

TColor ChangeBrightness(TColor color, int32_t amount);
TColor ChangeSaturation(TColor color, int32_t amount);
TsColor_ ChangeSaturation(int32_t amount, TsColor_ color);
TsColor_ ChangeHue(int32_t angle, TsColor_ color);
TColor ChangeHue(int32_t angle, TColor color);
TColor Hsv2Rgb(double h, double s, double v);
THsvRec Rgb2Hsv(TsColor c);
void HSVtoRGB(double h, double s, double v, double& r, double& g, double& b);
void RGBToHSV(double r, double g, double b, double& h, double& s, double& v);

TColor MixColors(TColor c1, TColor c2, double v);
TColor ChangeColor(TColor c1, TColor c2, double v);
TsColor AverageColor(TsColor a, TsColor b);
TColor AverageColor(TColor a, TColor b);
void BlendTransRectangle(TacRaster& target, int32_t x, int32_t y, const TacRaster& source, TRect r,
                         double weight, TColor key);
void BlendTransBitmap(TacRaster& bmp, double weight, TsColor color);
void BlendBmpByMask(TacRaster& bmp, const TacRaster& mask, TsColor color);
void SumBitmaps(TacRaster& target, const TacRaster& source, uint8_t weight);
void SumBmpRect(TacRaster& target, const TacRaster& source, uint8_t weight, TRect r, TPoint p);
void SumBitmapsByMask(TacRaster& out, const TacRaster& a, const TacRaster& b, const TacRaster* mask,
                      uint16_t weight);
void SumByMask(TacRaster& a, const TacRaster& b, const TacRaster& mask, const TRect& r);
void SumByMaskWith32(TacRaster& a, const TacRaster& b, const TacRaster& mask, const TRect& r);

// Gaussian kernel for a radius, tails below half a grey level cut.
TKernel MakeGaussianKernel(double radius, int32_t maxData = 255, int32_t dataGranularity = 1);
// Blurs an 8-bit raster in place; other formats are left alone.
void Blur8(TacRaster& bmp, double radius);
// Pulls the target toward the glow colour through a blurred mask whose
// (0, 0) lies glowSize + 4 pixels left of and above rect moved by (1, 1).
void ApplyGlowMask(TacRaster& target, const TacRaster& mask, const TRect& rect, int32_t glowSize,
                   TColor color);

// Raises Exception "Source bitmap is too small" for a source below 2 x 2.
void Stretch(TacRaster& source, TacRaster& target, int32_t newWidth, int32_t newHeight, TFilterType filter,
             int32_t unused = 0);

}  // namespace Sgraphutils
