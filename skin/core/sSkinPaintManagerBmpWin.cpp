// The painters by skin image record (TsMaskData) as the other painters call
// them: each takes the image with its own manager's master bitmap and hands
// the bitmaps' pixels to the raster function of the same name.
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/SbordersWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/core/sSkinPaintManagerWin.h"

using Skinpaintmanager::ImageOfOwner;

namespace Salphagraph {

void DrawSkinRect32(TBitmap* bmp, const TRect& r, bool, const TCacheInfo& ci, const TsMaskData& md,
                    Integer state, TsSkinManager*) {
  // Acraster::Bits32 gives the pixels the raster function writes to. An empty raster ends the call
  // before the background or the image is looked up.
  TacRaster t = Acraster::Bits32(bmp);
  if (t.Empty()) return;
  TacRaster holder;
  // The raster as first argument picks the raster overload, so this is no recursion. The holder is
  // declared out here so that a background BGOf places in it lives until the drawing returns.
  DrawSkinRect32(t, r, BGOf(ci, holder), ImageOfOwner(md), state);
}

void CopyMasterRect(const TRect& tr, const TRect& sr, TBitmap* bmp, const TCacheInfo& ci,
                    const TsMaskData& md) {
  TacRaster t = Acraster::Bits32(bmp);
  if (t.Empty()) return;
  TacRaster holder;
  CopyMasterRect(tr, sr, t, BGOf(ci, holder), ImageOfOwner(md));
}

void CopyMasterRectA(const TRect& tr, const TRect& sr, TBitmap* bmp, const TCacheInfo& ci,
                     const TsMaskData& md) {
  TacRaster t = Acraster::Bits32(bmp);
  if (t.Empty()) return;
  TacRaster holder;
  CopyMasterRectA(tr, sr, t, BGOf(ci, holder), ImageOfOwner(md));
}

void CopyByMask32(const TRect& tr, const TRect& sr, TBitmap* target, TBitmap* source, const TCacheInfo& ci,
                  const TsMaskData& md) {
  TacRaster t = Acraster::Bits32(target), s = Acraster::Bits32(source);
  // Both bitmaps must yield pixels. The image's own bitmap is not needed, since the pixels come
  // from source and only md.SourceRect is passed on.
  if (t.Empty() || s.Empty()) return;
  TacRaster holder;
  CopyByMask32(tr, sr, t, s, BGOf(ci, holder), md.SourceRect);
}

}  // namespace Salphagraph

namespace Sgraphutils {

void CopyByMask(const TRect& tr, const TRect& sr, TBitmap* target, TBitmap* source, const TCacheInfo& ci,
                bool update, const TsMaskData& md) {
  TacRaster t = Acraster::Bits32(target), s = Acraster::Bits32(source);
  if (t.Empty() || s.Empty()) return;
  TacRaster holder;
  CopyByMask(tr, sr, t, &s, Salphagraph::BGOf(ci, holder), update, md.SourceRect);
}

void AddRgn(TAOR& runs, Integer width, const TsMaskData& md, Integer verticalOffset, bool bottom) {
  AddRgn(runs, width, ImageOfOwner(md), verticalOffset, bottom);
}

HRGN GetRgnForMask(Integer index, Integer width, Integer height, TsSkinManager* manager) {
  // The index is checked before it subscripts Images. A null manager gives a null region too.
  if (!manager || !manager->IsValidImgIndex(index)) return nullptr;
  return GetRgnForMask(ImageOfOwner(manager->Images[size_t(index)]), width, height);
}

}  // namespace Sgraphutils

namespace Sborders {

void PaintRgnBorder(TBitmap* bmp, HRGN rgn, bool filling, const TsMaskData& md, Integer state) {
  if (!bmp) return;
  // GDI may still hold batched drawing for the bitmap, which has to land before its pixels are
  // used directly.
  GdiFlush();
  PaintRgnBorder(bmp, rgn, filling, ImageOfOwner(md), state);
}

void CopyMask(Integer x1, Integer y1, Integer x2, Integer y2, Integer sx1, Integer sy1, Integer sx2,
              Integer sy2, TBitmap* bmp, HRGN rgn, const TsMaskData& md, bool updateRegion) {
  TacRaster t = Acraster::Bits32(bmp);
  if (t.Empty()) return;
  TAOR runs;
  // Runs are collected only when there is a region to cut. With a null rgn the list stays empty
  // and the loop below does nothing.
  CopyMask(x1, y1, x2, y2, sx1, sy1, sx2, sy2, t, rgn ? &runs : nullptr, ImageOfOwner(md), updateRegion);
  // Every run leaves the region, whether a pixel or the row's end closed it.
  for (const TRect& run : runs) {
    // Right and bottom are exclusive in CreateRectRgn: a run of Left 0, Top 0, Right 3, Bottom 1
    // takes pixels 0 to 2 of row 0 out of the region. CombineRgn keeps no hold on part, so each
    // one is deleted at once.
    HRGN part = CreateRectRgn(run.Left, run.Top, run.Right, run.Bottom);
    CombineRgn(rgn, rgn, part, RGN_DIFF);
    DeleteObject(part);
  }
}

}  // namespace Sborders
