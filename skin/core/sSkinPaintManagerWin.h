// The painters by skin manager and section or image index: what needs the
// skin manager and the per-control skin data. They stand above both and wrap
// the skin graphics' painters, which take plain records.
#pragma once

#include "classlib/win/StdCtrls.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsBGWin.h"
#include "skin/core/sMaskData.h"
#include "skin/graphics/Sborders.h"
#include "skin/graphics/sAlphaGraph.h"

class TsSkinManager;
class TControl;

namespace Sgraphutils {

// The check-box glyph's size: the skin's small check mark when the manager
// is active and has one, else the system's.
Integer CheckWidth(TsSkinManager* manager);
Integer CheckHeight(TsSkinManager* manager);
// A check-box glyph centred in r: the skin's small check images, or the
// system's check box over the background.
void acDrawCheck(const TRect& r, TCheckBoxState state, bool enabled, TBitmap* bmp, const TCacheInfo& ci,
                 TsSkinManager* manager);

// The text in the colours of the control's section (contours, glow into its
// cache, hue and saturation of the control), clipped to a; underlined while
// drawn for the hot web button. The canvas's font and the DC come back as
// they were.
void WriteTextEx(TCanvas* canvas, const char* text, bool enabled, TRect& a, Cardinal flags,
                 TsCommonData* data, bool hot);
void acWriteTextEx(TCanvas* canvas, const char* text, bool enabled, TRect& a, Cardinal flags,
                   TsCommonData* data, bool hot, TsSkinManager* manager);
// The colour WriteTextEx writes enabled text of the control in (contours
// aside); Fallback where it takes the canvas's font.
TColor TextColourOf(TsCommonData* data, bool hot, TColor Fallback);

// The copy through the mask below the picture (half the image's rectangle
// lower).
void CopyByMask(const TRect& targetRect, const TRect& sourceRect, TBitmap* target, TBitmap* source,
                const TCacheInfo& ci, bool update, const TsMaskData& md);
// Runs of the key pixels of the image's two top (bottom set: bottom)
// corners, placed for a window of that width.
void AddRgn(TAOR& runs, Integer width, const TsMaskData& md, Integer verticalOffset, bool bottom);
// A width x height window with the corners of the image of that index cut
// where transparent; 0 for an invalid index or no key pixel.
HRGN GetRgnForMask(Integer index, Integer width, Integer height, TsSkinManager* manager);

// Texture tiling with a skin image: the image's own bitmap or the master
// bitmap of the manager that loaded it (nothing without either). See the
// forms over TacSkinImage in sGraphUtilsWin.
void TileBitmap(TCanvas* canvas, TRect& a, TGraphic* picture, const TsMaskData& md, TacFillMode mode);
void TileMasked(TBitmap* bmp, TRect& a, const TCacheInfo& ci, const TsMaskData& md, TacFillMode mode);

}  // namespace Sgraphutils

namespace Salphagraph {

// The image drawn in nine parts into r of the bitmap over the background;
// the manager is not used (the image's own manager gives the master
// bitmap).
void DrawSkinRect(TBitmap* bmp, const TRect& r, const TCacheInfo& ci, const TsMaskData& md, Integer state,
                  bool updateCorners, TsSkinManager* manager);
// The section's state (normal or hot) as the portable item painters take it.
TacItemLook ItemLookOf(TsSkinManager* manager, Integer section, Integer state);
// Background and border of the section painted into r with alpha; nothing
// for an invalid section, no manager (after the default) or r outside bmp.
void PaintItem32(Integer section, bool filling, Integer state, const TRect& r, const TPoint& p, TBitmap* bmp,
                 TsSkinManager* manager = nullptr);
// The background only (custom colour 0xFF00FF: none).
void PaintItemBG32(Integer section, Integer state, const TRect& r, const TPoint& p, TBitmap* bmp,
                   TsSkinManager* manager, Integer texture, Integer hotTexture, TColor customColor);

// An image of the master bitmap into a rectangle smaller than its corners
// (the flag and the manager are not used, as for DrawSkinRect).
void DrawSmallSkinRect(TBitmap* bmp, const TRect& r, bool flag, const TCacheInfo& ci, const TsMaskData& md,
                       Integer state, TsSkinManager* manager);
// The nine parts with the alpha-aware copies (the flag and the manager are
// not used: the image's own manager gives the master bitmap).
void DrawSkinRect32(TBitmap* bmp, const TRect& r, bool flag, const TCacheInfo& ci, const TsMaskData& md,
                    Integer state, TsSkinManager* manager);
// Masked copies from the image's bitmap (its own, else its manager's master
// bitmap); key pixels get the background (CopyMasterRectA leaves them).
void CopyMasterRect(const TRect& targetRect, const TRect& sourceRect, TBitmap* bmp, const TCacheInfo& ci,
                    const TsMaskData& md);
void CopyMasterRectA(const TRect& targetRect, const TRect& sourceRect, TBitmap* bmp, const TCacheInfo& ci,
                     const TsMaskData& md);
// Alpha-aware masked copy; the mask lies half the image's rectangle lower.
void CopyByMask32(const TRect& targetRect, const TRect& sourceRect, TBitmap* target, TBitmap* source,
                  const TCacheInfo& ci, const TsMaskData& md);
// Key pixels replaced by source pixels, tested on a corner of the image of
// that index (-1: on the target itself).
void FillTransPixels32(TBitmap* target, TBitmap* source, const TRect& r, const TPoint& offset,
                       Integer imageIndex, TsSkinManager* manager, Integer cornerCode);

}  // namespace Salphagraph

namespace Sborders {

// Paints the control's border image over r into its cache bitmap (the frame
// of added pixels beyond it in the background colour, copied to dc when dc
// is not the cache's) and answers the client rectangle: r inside the border
// and the added frame; without a border image, r shrunk by added (the frame
// filled on dc).
TRect PaintBorderFast(HDC dc, const TRect& r, Integer added, TsCommonData* data, Integer state);
// The border image over the whole bitmap; the corners' transparent pixels
// leave rgn (none: 0).
void PaintRgnBorder(TBitmap* bmp, HRGN rgn, bool filling, const TsMaskData& md, Integer state);
// One piece of it (coordinates inclusive); with updateRegion, the piece's
// key pixels leave rgn.
void CopyMask(Integer x1, Integer y1, Integer x2, Integer y2, Integer sx1, Integer sy1, Integer sx2,
              Integer sy2, TBitmap* bmp, HRGN rgn, const TsMaskData& md, bool updateRegion);

}  // namespace Sborders

namespace Skinpaintmanager {
// The image as the painters take it: its own bitmap, else the master bitmap
// of the manager that loaded it (the Windows manager records itself as the
// owner); without an owner it is not usable.
TacSkinImage ImageOfOwner(const TsMaskData& md);
// Sets the call-table entries by which the glow windows reach the skin
// manager (glow images, manager destruction); the skin core's start-up
// calls it.
void Initialization();
void Finalization();
}  // namespace Skinpaintmanager
