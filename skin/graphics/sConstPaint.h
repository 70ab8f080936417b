// The part of the engine's shared vocabulary (sConst) that the painters
// take: the disabled looks, the fill modes of textures and the compact
// background a parent hands to a child. It stands here so that the painting
// below the skin data can name them; sConst includes it.
#pragma once

#include "classlib/rtl/System.h"
#include "skin/graphics/acRaster.h"

class TBitmap;

enum TacFillMode {
  fmTiled,
  fmStretched,
  fmTiledHorz,
  fmTiledVert,
  fmStretchHorz,
  fmStretchVert,
  fmTileHorBtm,
  fmTileVertRight,
  fmStretchHorBtm,
  fmStretchVertRight,
  fmDisTiled,
  fmDiscHorTop,
  fmDiscVertLeft,
  fmDiscHorBottom,
  fmDiscVertRight
};
enum TsDisabledGlyphKindItem { dgBlended, dgGrayed };
using TsDisabledGlyphKind = Set<TsDisabledGlyphKindItem>;
enum TsDisabledKindItem { dkBlended, dkGrayed };
using TsDisabledKind = Set<TsDisabledKindItem>;
using PsDisabledKind = TsDisabledKind*;

// The compact background form the painters take.
struct TCacheInfo {
  TBitmap* Bitmap = nullptr;
  Integer OffsetX = 0;
  Integer OffsetY = 0;
  TColor BackColor = 0;
  bool Ready = false;
};
