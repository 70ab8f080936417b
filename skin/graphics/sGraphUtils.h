// Colour mathematics, mixing and blending of 32-bit rasters, Gaussian blur
// of 8-bit masks and filtered resampling. Functions that draw on a canvas
// (text glow drawing, fading through shapes) are in the Windows part.
#pragma once

#include <cstdint>
#include <initializer_list>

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
// How far apart two colours ($00BBGGRR) are in lightness: 1 (alike) to 21
// (black and white), either way round.
double ColourContrast(TColor a, TColor b);
// The first of Choices ($00BBGGRR; others, such as clNone, passed over) that
// reads on Back (3:1), else black or white, whichever reads better there.
TColor ReadableOn(std::initializer_list<TColor> Choices, TColor Back);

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

// ---------------------------------------------------------------------------
// Whole-raster transforms, the copy family and layout helpers of the skin
// painters. Rectangles are TRect (exclusive ends) unless typed TacInclRect.
#include <functional>
#include <string>
#include <vector>

#include "skin/graphics/acPaintTypes.h"

namespace Sgraphutils {

// A new 32-bit raster of the image in the upper half of r with alpha from
// the mask in its lower half (white transparent); empty when r has no
// rows or columns or does not lie inside bmp.
TacRaster CreateAlphaBmp(const TacRaster& bmp, const TRect& r);
// A new 32-bit raster rotated by 90 degrees; empty unless bmp is 32-bit.
TacRaster MakeRotated90(const TacRaster& bmp, bool clockwise);

// Byte c (0 blue .. 3 alpha) of every pixel; only where both 32-bit rasters
// have the pixel.
void CopyChannel32(TacRaster& target, const TacRaster& source, int32_t channel);
void CopyChannel32(TacRaster& target, const TacRaster& source, int32_t channel, const TRect& targetRect,
                   const TRect& sourceRect);
// toEight: byte c of the 32-bit pixel into the 8-bit raster, else back;
// nothing unless the rasters have those formats and the 8-bit one is as large.
void CopyChannel(TacRaster& bmp32, TacRaster& bmp8, int32_t channel, bool toEight);
void GrayScale(TacRaster& bmp);
void GrayScaleTrans(TacRaster& bmp, TsColor key);
void ChangeBmpHUE(TacRaster* bmp, int32_t delta);
void ChangeBmpSaturation(TacRaster* bmp, int32_t delta);

// Alpha copy of a 32-bit image; with a ready background and update set,
// key pixels (0x00FF00FF) take the background.
void CopyByMask(const TRect& targetRect, const TRect& sourceRect, TacRaster& target, const TacRaster* source,
                const TacBGRaster& bg, bool update);
// Copy through the mask below the picture; imageRect is the skin image's
// rectangle (its height's half is the picture-to-mask distance).
void CopyByMask(const TRect& targetRect, const TRect& sourceRect, TacRaster& target, const TacRaster* source,
                const TacBGRaster& bg, bool update, const TRect& imageRect);
// General alpha copy: grey colour (clNone for none), blend percent, and a
// reflection below the target rectangle.
void CopyBmp32(const TRect& targetRect, const TRect& sourceRect, TacRaster& target, TacRaster* source,
               const TacBGRaster& bg, bool update, TColor grey, int32_t blend, bool reflect);
void CopyTransBitmaps(TacRaster& target, const TacRaster& source, int32_t x, int32_t y, TColor key);
void CopyTransRect(TacRaster& target, const TacRaster& source, int32_t x, int32_t y, TacInclRect r,
                   TColor key, const TacBGRaster& bg, bool update);
void CopyTransRectA(TacRaster& target, const TacRaster& source, int32_t x, int32_t y, TacInclRect r,
                    TColor key);

// The cell of a glyph strip drawn for a state; -1 draws nothing. A count
// below 1 counts as 1.
int32_t GlyphCell(int32_t count, bool enabled, int32_t state, bool down, bool fourBitOrOldOrder);
void DrawGlyphEx(const TacRaster& glyph, TacRaster& target, const TRect& r, int32_t count, bool enabled,
                 bool grayed, bool blended, int32_t state, int32_t blend, bool down, bool fourBitOrOldOrder);

// Texture tiling by fill mode (the values of TacFillMode); a leaves the part
// not painted, (-1, -1, -1, -1) for none.
void TileBitmap(TacRaster& target, TRect& a, const TacSkinImage& texture, int32_t mode);
// Tiles a whole picture over a (the picture form).
void TileBitmap(TacRaster& target, const TRect& a, const TacRaster& picture);
// The masked tiler runs the alpha painter's masked copy per tile; it is
// defined beside it (sAlphaGraphPaint.cpp).
void TileMasked(TacRaster& target, TRect& a, const TacBGRaster& bg, const TacSkinImage& image, int32_t mode);

// The copies a tiling makes, shared by the raster and the canvas forms. A
// plain copy takes the target's size from the source's top-left corner (it
// may reach beyond the texture: the copy is clipped to the source bitmap);
// a stretched one scales Source onto Target, nearest pixel.
struct TacTileCopy {
  TRect Target;
  TRect Source;
  bool Stretch = false;
};
struct TacTilePlan {
  std::vector<TacTileCopy> Copies;
  TRect Rest;  // what is left of the rectangle, (-1, -1, -1, -1) for none
};
// Tiles of a pw x ph picture over a, each from the picture's (0, 0).
TacTilePlan PlanPictureTiles(const TRect& a, int32_t pw, int32_t ph);
// A texture (the rectangle tex of its bitmap) laid into a by fill mode; a
// texture of no size or an unknown mode copies nothing and leaves a.
TacTilePlan PlanTextureTiles(const TRect& a, const TRect& tex, int32_t mode);
void RunTilePlan(const TacTilePlan& plan, TacRaster& target, const TacRaster& source);

// Measures the width of a text in the canvas's font.
using TacTextMeasure = std::function<int32_t(const std::string&)>;
// The text shortened with "..." to fit the width; empty when not even one
// character and the ellipsis fit.
std::string CutText(const TacTextMeasure& measure, const std::string& text, int32_t maxWidth);
// WriteText's box: a gets the text's box (extent cx x cy) grown by one, the
// result is where the text is drawn. DT_WORDBREAK keeps a.
TRect TextBoxLayout(TRect& a, int32_t cx, int32_t cy, uint32_t flags);

// Orders of the class library's TButtonLayout and TAlignment.
enum TacGlyphLayout { aglLeft, aglRight, aglTop, aglBottom };
enum TacTextAlign { ataLeft, ataRight, ataCenter };
void CalcButtonLayout(const TRect& client, const TPoint& glyphSize, const TSize& textSize,
                      TacGlyphLayout layout, TacTextAlign alignment, int32_t margin, int32_t spacing,
                      TPoint& glyphPos, TRect& textBounds, uint32_t biDiFlags);

// Focus frame: dotted single pixels along the edges of R (right and bottom
// edges one pixel in), two pixels of every three set, the first of a pair
// in the first colour, the second in the second; the third stays. The
// pixels in drawing order; the raster form clips to the raster.
struct TacFocusPixel {
  int32_t X, Y;
  bool Second;  // the second colour
};
std::vector<TacFocusPixel> FocusRectPixels(const TRect& R);
void FocusRect(TacRaster& target, const TRect& R, TColor color1, TColor color2);

}  // namespace Sgraphutils
