/*
 * Paints an item's background in two steps: the look and whatever lies behind the item become a
 * plan, then the plan is run on the pixels. BehindOf sorts the background into the cases the
 * planners need, and the planners touch no pixels. RunItemPlan then paints the layers directly,
 * copies the background, or paints into a temporary layer that it mixes over the background. The
 * two painters differ in their planner and in whether they take an overlay, and share everything
 * else.
 */
#include "skin/graphics/sGraphUtilsItems.h"

#include <algorithm>

#include "skin/graphics/sGraphUtils.h"

namespace Sgraphutils {

using Salphagraph::TacGradPainter;

TacBehind BehindOf(const TacBGRaster& bg, const TacRaster& bmp) {
  if (!bg.HasBitmap())
    return (uint32_t(bg.BackColor) & 0xFFFFFF) == 0xFF00FF ? TacBehind::Unknown : TacBehind::Colour;
  // Self is kept apart from Ready because pixels that are already in bmp need no copy.
  return Acpaint::SameRaster(bg.Bitmap, &bmp) ? TacBehind::Self : TacBehind::Ready;
}

// Without a ready bitmap the item is painted opaque whatever its transparency. With one, T 0
// paints, T 100 shows just the background, and values between mix the two.
TacItemPlan PlanItemBGFast(const TacItemLook& look, TacBehind behind, TColor backColour) {
  TacItemPlan p;
  const int32_t T = look.Transparency, I = look.ImagePercent, G = look.GradientPercent;
  const bool ready = behind == TacBehind::Ready || behind == TacBehind::Self;
  if (!ready || T == 0) {
    p.Combine = TacItemCombine::Paint;
  } else if (T == 100) {
    p.Combine = behind == TacBehind::Ready ? TacItemCombine::CopyBack : TacItemCombine::Keep;
    return p;
  } else {
    p.Combine = TacItemCombine::PaintBlend;
    // Percent becomes a byte weight, T 40 giving 102; the clamp holds odd values within a byte.
    p.BlendWeight = uint8_t(std::clamp(T * 255 / 100, 0, 255));
    p.FillColour = backColour;
  }
  p.Texture = I > 0;
  p.Gradient = G > 0;
  p.GradientOverTexture = p.Gradient && p.Texture && look.Texture.Source && look.Texture.Usable;
  p.GradientWeight = uint8_t(std::clamp(I * 255 / 100, 0, 255));
  p.FinishColour = look.Color;
  if (I + G == 0 || I + G > 100) {
    p.Finish = TacItemFinish::FillColour;
    // Fully transparent over a known colour shows that colour; with nothing
    // known behind, the item keeps its own.
    if (T == 100 && behind == TacBehind::Colour) p.FinishColour = backColour;
  } else if (I + G < 100) {
    // I 30 with G 20 gives a FinishPercent of 50. A sum of exactly 100 gets no colour finish.
    p.Finish = TacItemFinish::BlendColour;
    p.FinishPercent = I + G;
  } else {
    p.Finish = TacItemFinish::Nothing;
  }
  return p;
}

void RunItemPlan(TacRaster& bmp, const TRect& R, const TPoint& P, const TacItemLook& look,
                 const TacBGRaster& bg, const TacItemPlan& plan, const TacSkinImage* overlay,
                 TacGradPainter grad) {
  if (R.IsEmpty() || bmp.PixelFormat() != pf32bit || R.Right <= 0 || R.Bottom <= 0 || R.Left >= bmp.Width() ||
      R.Top >= bmp.Height())
    return;
  // The background as seen from the item bitmap.
  TacBGRaster at = bg;
  // After the shift, bitmap column R.Left reads background column P.X: with R.Left 10 and P.X 50
  // the offset grows by 40.
  at.OffsetX += P.X - R.Left;
  at.OffsetY += P.Y - R.Top;
  auto copyBack = [&] {
    if (bg.HasBitmap() && !Acpaint::SameRaster(bg.Bitmap, &bmp))
      Acpaint::Blit(bmp, R, *bg.Bitmap, bg.OffsetX + P.X, bg.OffsetY + P.Y);
  };
  switch (plan.Combine) {
    case TacItemCombine::Paint:
      Salphagraph::PaintItemLayers(bmp, R, look, at, plan, 255, grad);
      break;
    case TacItemCombine::FillBack:
    case TacItemCombine::MixFill:
      Salphagraph::FillRect32(bmp, R, plan.FillColour, 255);
      break;
    case TacItemCombine::CopyBack:
      copyBack();
      break;
    case TacItemCombine::Keep:
      break;
    case TacItemCombine::PaintBlend: {
      // The layer starts at (0, 0), so its background offset leaves R out. The background must be
      // in bmp before MixItemRect lays the layer over it.
      TacRaster layer(R.Width(), R.Height(), pf32bit);
      TacBGRaster behind = bg;
      behind.OffsetX += P.X;
      behind.OffsetY += P.Y;
      Salphagraph::PaintItemLayers(layer, Rect(0, 0, R.Width(), R.Height()), look, behind, plan, 255, grad);
      if (bg.HasBitmap())
        copyBack();
      else
        Salphagraph::FillRect32(bmp, R, plan.FillColour, 255);
      Salphagraph::MixItemRect(bmp, R, layer, plan.BlendWeight);
      break;
    }
  }
  // The overlay follows whatever the plan did, even Keep.
  if (overlay) {
    TRect a = R;
    TileMasked(bmp, a, at, *overlay, 10);
  }
}

void PaintItemBG(TacRaster& bmp, const TRect& r, const TPoint& p, const TacItemLook& look,
                 const TacBGRaster& bg, const TacSkinImage* overlay, TacGradPainter grad) {
  RunItemPlan(bmp, r, p, look, bg, Salphagraph::PlanItemBG(look, BehindOf(bg, bmp), bg.BackColor), overlay,
              grad);
}

void PaintItemBGFast(TacRaster& bmp, const TRect& r, const TPoint& p, const TacItemLook& look,
                     const TacBGRaster& bg, TacGradPainter grad) {
  RunItemPlan(bmp, r, p, look, bg, PlanItemBGFast(look, BehindOf(bg, bmp), bg.BackColor), nullptr, grad);
}

}  // namespace Sgraphutils
