// Pixel primitives on the scan lines of 32-bit rasters: byte swaps,
// premultiplication, single pixels, fills with alpha, colour blends, key
// colour replacement and mask-to-alpha, the nine-part painter, glyphs and
// the disabled look. Text drawing needs a canvas and lives in the Windows
// part (sAlphaGraphWin).
#pragma once

#include <cstdint>

#include "skin/graphics/acPaintTypes.h"
#include "skin/graphics/acRaster.h"

namespace Salphagraph {

uint32_t SwapLong(uint32_t v);
using Acraster::SwapColor;
using Acraster::SwapRedBlue;
TsColor GetAPixel(TacRaster& bmp, int32_t x, int32_t y);
void SetAPixel(TacRaster& bmp, int32_t x, int32_t y, TsColor c);
void FillLongword(void* address, int32_t count, uint32_t value);
void UpdateAlpha(TacRaster& bmp);
void UpdateAlpha(TacRaster& bmp, const TRect& r);
void FillRect32(TacRaster& bmp, const TRect& r, TColor color, uint8_t alpha);
void BlendFillRect32(TacRaster& bmp, const TRect& r, TColor color, int32_t percent, uint8_t alpha);
void FillAlphaRect(TacRaster& bmp, const TRect& r, uint8_t alpha, TColor key = Acraster::clNone);
void FillDCBorder32(TacRaster& bmp, const TRect& r, int32_t wl, int32_t wt, int32_t wr, int32_t wb,
                    TColor color);
// Right and Bottom are the last column and row.
void BlendColorRect(TacRaster& bmp, const TacInclRect& r, uint8_t percent, TColor color);
// Key-colour replacement without a skin image (image index -1).
void FillTransPixels32(TacRaster& target, const TacRaster& source, const TRect& targetRect,
                       const TPoint& offset);
void ConvertMaskToAlpha(TacRaster& target, const TacRaster& imageAndMask, const TRect& targetRect,
                        const TRect& sourceRect);

}  // namespace Salphagraph

// ---------------------------------------------------------------------------
// The nine-part painter and its masked copies, glyphs, the disabled look and
// item painting with alpha, over rasters. Rectangles are TRect (exclusive
// ends) unless typed TacInclRect.
#include <vector>

#include "skin/graphics/sGradient.h"

namespace Salphagraph {

// Key-colour replacement tested on a skin image's corner (13 top-left, 14
// top-right, 16 bottom-left, 17 bottom-right; other codes as 13). Nothing
// happens unless the image is usable; reads stay inside every raster.
void FillTransPixels32(TacRaster& target, const TacRaster& source, const TRect& targetRect,
                       const TPoint& offset, const TacSkinImage& image, int32_t cornerCode);

// Masked copy from the image's raster (mask half the image rectangle lower);
// key pixels get the background (CopyMasterRectA leaves them).
void CopyMasterRect(const TRect& targetRect, const TRect& sourceRect, TacRaster& target,
                    const TacBGRaster& bg, const TacSkinImage& image);
void CopyMasterRectA(const TRect& targetRect, const TRect& sourceRect, TacRaster& target,
                     const TacBGRaster& bg, const TacSkinImage& image);
// Alpha-aware masked copy; imageRect is the image's rectangle.
void CopyByMask32(const TRect& targetRect, const TRect& sourceRect, TacRaster& target,
                  const TacRaster& source, const TacBGRaster& bg, const TRect& imageRect);
// Stretched masked copies; a mask offset of 0 is a plain stretch. Target
// rows and columns outside the target raster are never written.
void StretchBltMask(int32_t tx, int32_t ty, int32_t tw, int32_t th, int32_t sx, int32_t sy, int32_t sw,
                    int32_t sh, TacRaster& target, const TacRaster& source, int32_t maskOffset, bool fill);
void StretchBltMask32(int32_t tx, int32_t ty, int32_t tw, int32_t th, int32_t sx, int32_t sy, int32_t sw,
                      int32_t sh, TacRaster& target, const TacRaster& source, int32_t maskOffset, bool fill);

// Border widths shrunk to fit a size: d = near + far - size; each loses
// d div 2 and far one more when d is odd; both at least 0.
void FitBorders(int32_t size, int32_t& nearSide, int32_t& farSide);

enum class TacCopyKind : uint8_t {
  Masked,         // Sgraphutils::CopyByMask through the mask
  Masked32,       // CopyByMask32
  KeyCorner,      // Sgraphutils::CopyTransRect with key 0xFF00FF
  Blit,           // opaque copy
  Stretch,        // opaque nearest stretch
  StretchMask,    // StretchBltMask
  StretchMask32,  // StretchBltMask32
};
enum class TacPiece : uint8_t {
  TopLeft,
  Left,
  Top,
  BottomLeft,
  Bottom,
  BottomRight,
  TopRight,
  Right,
  Centre
};
struct TacPaintOp {
  TacPiece Piece = TacPiece::TopLeft;
  TacCopyKind Kind = TacCopyKind::Blit;
  TRect Source;
  TRect Target;
  bool Background = false;  // the caller's background (else the empty one)
  bool CornerUpdate = false;
  bool Fill = false;   // stretch fill flag
  bool Tiled = false;  // the source piece is tiled over the target by the tiling loop
};
// The pieces of one plan, at most nine, kept in place (planning allocates
// nothing).
class TacPaintOps {
 public:
  static constexpr size_t Capacity = 9;
  void push_back(const TacPaintOp& op) {
    if (n_ < Capacity) ops_[n_++] = op;
  }
  void clear() { n_ = 0; }
  bool empty() const { return n_ == 0; }
  size_t size() const { return n_; }
  TacPaintOp& operator[](size_t i) { return ops_[i]; }
  const TacPaintOp& operator[](size_t i) const { return ops_[i]; }
  TacPaintOp* begin() { return ops_; }
  TacPaintOp* end() { return ops_ + n_; }
  const TacPaintOp* begin() const { return ops_; }
  const TacPaintOp* end() const { return ops_ + n_; }

 private:
  TacPaintOp ops_[Capacity];
  size_t n_ = 0;
};
struct TacNinePlan {
  TacPaintOps Ops;
  int32_t MaskOffset = 0;  // rows from a picture pixel to its mask pixel
};
// The pieces of DrawSkinRect (alpha32: DrawSkinRect32) in drawing order.
TacNinePlan PlanSkinRect(const TacSkinImage& image, const TRect& r, int32_t state, bool updateCorners,
                         bool alpha32);
// Runs a plan on rasters.
void RunPlan(const TacNinePlan& plan, TacRaster& target, const TacBGRaster& bg, const TacSkinImage& image);
void DrawSkinRect(TacRaster& target, const TRect& r, const TacBGRaster& bg, const TacSkinImage& image,
                  int32_t state, bool updateCorners);
void DrawSkinRect32(TacRaster& target, const TRect& r, const TacBGRaster& bg, const TacSkinImage& image,
                    int32_t state);
// An image of the master bitmap into a rectangle smaller than its corners:
// pieces of a third of the state image, corners halved when r is too small.
// An image with its own bitmap draws nothing.
void DrawSmallSkinRect(TacRaster& target, const TRect& r, const TacBGRaster& bg, const TacSkinImage& image,
                       int32_t state);

// One state of a glyph with its top-left at p; addedTransparency 1 draws it
// as it is, other values lighter.
void DrawSkinGlyph(TacRaster& target, const TPoint& p, int32_t state, int32_t addedTransparency,
                   const TacSkinImage& image, const TacBGRaster& bg);
void BlendGlyphByMask(TacInclRect targetRect, TacInclRect sourceRect, TacRaster& target,
                      const TacRaster& source, int32_t addedTransparency, const TacSkinImage& image);

// Disabled look: grey first (grayed), then blended with what lies behind
// (the background at pos, else its colour or the parent's).
void BmpDisabledKind(TacRaster& bmp, bool blended, bool grayed, const TacBGRaster& bg, const TPoint& pos,
                     TColor parentColor);

// ----- item painting (background, texture, gradient, transparency)

// The values of one state of a section.
struct TacItemLook {
  TColor Color = 0xFFFFFF;
  int32_t Transparency = 0;
  int32_t ImagePercent = 0;
  int32_t GradientPercent = 0;
  const TsGradArray* Gradient = nullptr;
  TacSkinImage Texture;         // Source null: no texture
  bool TexturePattern = false;  // the texture is a pattern picture (tiled)
};

// What lies behind an item.
enum class TacBehind : uint8_t { Unknown, Colour, Ready, Self };
// How the item meets its background.
enum class TacItemCombine : uint8_t {
  Paint,       // paint the item straight into R
  FillBack,    // fill R with the background's colour
  CopyBack,    // copy the background part into R
  Keep,        // R is the background itself: leave it
  PaintBlend,  // item into a temporary raster, background into R, blend
  MixFill,     // fill R with the background colour mixed with the item's
};
// How the item itself is painted.
enum class TacItemFinish : uint8_t { FillColour, BlendColour, Nothing };
struct TacItemPlan {
  TacItemCombine Combine = TacItemCombine::Paint;
  uint8_t BlendWeight = 0;  // PaintBlend: share of the background in 256ths
  TColor FillColour = 0;    // FillBack and MixFill
  bool Shortcut = false;    // gradient and texture in one pass
  bool Texture = false;
  bool Gradient = false;
  bool GradientOverTexture = false;  // gradient blended over the texture
  uint8_t GradientWeight = 0;
  TacItemFinish Finish = TacItemFinish::FillColour;
  int32_t FinishPercent = 0;  // BlendColour: share of the painted layers
  TColor FinishColour = 0;    // FillColour and BlendColour
};
// The background plan of an item: T, I, G and the texture of the look;
// backColour is the background's fill colour.
TacItemPlan PlanItemBG(const TacItemLook& look, TacBehind behind, TColor backColour);

// A gradient painter for the item painters (the portable one paints no
// four-triangle gradient).
using TacGradPainter = void (*)(TacRaster& bmp, const TRect& r, const TsGradArray& pieces);
// Paints the layers of an item into R as the plan says: the shortcut, the
// texture (its masked pixels show bg, the part it leaves gets the colour),
// the gradient over it and the finishing fill or colour mix; alpha is the
// shortcut's alpha.
void PaintItemLayers(TacRaster& bmp, const TRect& r, const TacItemLook& look, const TacBGRaster& bg,
                     const TacItemPlan& plan, uint8_t alpha = 255, TacGradPainter grad = nullptr);
// Mixes layer (r's size, from its top-left) over r of bmp: every red, green
// and blue byte keeps weight/256 of bmp, the last column and row included.
void MixItemRect(TacRaster& bmp, const TRect& r, const TacRaster& layer, uint8_t weight);

// Paints an item's background and border with alpha into R (the section's
// state values in look; border may be null). R must lie inside bmp.
void PaintItemBG32(TacRaster& bmp, const TRect& r, const TacItemLook& look, TColor customColor = 0xFF00FF);
void PaintItem32(TacRaster& bmp, const TRect& r, const TacItemLook& look, const TacSkinImage* border,
                 int32_t state);

}  // namespace Salphagraph
