// Item backgrounds over rasters: what lies behind an item, the fast
// painter's plan, and the painters that run a plan (colour, texture,
// gradient, transparency over the background). The skin manager's forms
// choose the values and call these.
#pragma once

#include "skin/graphics/sAlphaGraph.h"

namespace Sgraphutils {

using Salphagraph::TacBehind;
using Salphagraph::TacItemCombine;
using Salphagraph::TacItemFinish;
using Salphagraph::TacItemLook;
using Salphagraph::TacItemPlan;

// What lies behind an item painted into bmp over bg: nothing known (no
// ready bitmap, fill colour 0xFF00FF), a colour, a ready bitmap, or bmp
// itself.
TacBehind BehindOf(const TacBGRaster& bg, const TacRaster& bmp);

// The plan of the fast painter: no shortcut; a plain item of T 100 with a
// colour behind takes that colour; I + G of 0 or above 100 is filled.
TacItemPlan PlanItemBGFast(const TacItemLook& look, TacBehind behind, TColor backColour);

// Runs a background plan into r of bmp. The background pixel behind item
// pixel (x, y) is bg's (x + p.X - r.Left, y + p.Y - r.Top). overlay, when
// given, is a masked texture tiled over r last (fmDisTiled).
void RunItemPlan(TacRaster& bmp, const TRect& r, const TPoint& p, const TacItemLook& look,
                 const TacBGRaster& bg, const TacItemPlan& plan, const TacSkinImage* overlay = nullptr,
                 Salphagraph::TacGradPainter grad = nullptr);

// The background of an item: PlanItemBG, then RunItemPlan.
void PaintItemBG(TacRaster& bmp, const TRect& r, const TPoint& p, const TacItemLook& look,
                 const TacBGRaster& bg, const TacSkinImage* overlay = nullptr,
                 Salphagraph::TacGradPainter grad = nullptr);
// The same with the fast plan (no overlay).
void PaintItemBGFast(TacRaster& bmp, const TRect& r, const TPoint& p, const TacItemLook& look,
                     const TacBGRaster& bg, Salphagraph::TacGradPainter grad = nullptr);

}  // namespace Sgraphutils
