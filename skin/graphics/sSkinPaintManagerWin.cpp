/*
 * Connects a skin manager's images to painting code that knows only rasters and image
 * descriptions. A call picks an image index, checks it against the manager, pairs the image data
 * with the manager's master bitmap, wraps the target bitmap as a raster and passes both to the
 * raster form of the same name. Background requests go straight to the skin core, and their
 * answers return as cache infos that the painters accept. The glow code reaches the manager
 * through two function pointers, set by Initialization and cleared by Finalization.
 */
#include "skin/graphics/sSkinPaintManagerWin.h"

#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

namespace {

// The manager keeps ownership, so the pointer is good only while its master bitmap lives; null
// when there is no manager or no bitmap.
const TacRaster* Master(TsSkinManager* m) {
  return m && m->Tables.MasterBitmap ? m->Tables.MasterBitmap.get() : nullptr;
}

bool ValidImage(TsSkinManager* m, Integer i) {
  return m && m->IsValidImgIndex(i);
}

}  // namespace

namespace Sgraphutils {

// The request and its answer are the background protocol of the skin core.
bool GetBGInfo(TacBGInfo& info, TControl* control, bool paintNow) {
  return Scommondata::AskBGInfo(info, control, paintNow);
}
bool GetBGInfo(TacBGInfo& info, HWND handle, bool paintNow) {
  return Scommondata::AskBGInfo(info, handle, paintNow);
}
TCacheInfo BGInfoToCI(const TacBGInfo& info) {
  return Scommondata::BGInfoToCI(info);
}

// The skin's width is the checked image's plus 2, so a 13-pixel image gives 15; the height gets no
// such addition. A null or inactive manager, or an invalid image, gives the system's size.
Integer CheckWidth(TsSkinManager* m) {
  if (m && m->Active() && ValidImage(m, m->FixedIndexes.SmallCheckedImage))
    return Smaskdata::WidthOfImage(m->Images[size_t(m->FixedIndexes.SmallCheckedImage)]) + 2;
  return SysCheckWidth();
}

Integer CheckHeight(TsSkinManager* m) {
  if (m && m->Active() && ValidImage(m, m->FixedIndexes.SmallCheckedImage))
    return Smaskdata::HeightOfImage(m->Images[size_t(m->FixedIndexes.SmallCheckedImage)]);
  return SysCheckHeight();
}

// The size passed on comes from the checked image whatever the state. Without a manager nothing is
// drawn, although CheckWidth and CheckHeight still answer.
void acDrawCheck(const TRect& r, TCheckBoxState state, bool enabled, TBitmap* bmp, const TCacheInfo& ci,
                 TsSkinManager* m) {
  if (!m) return;
  const Integer index = state == cbUnchecked ? m->FixedIndexes.SmallUncheckedImage
                        : state == cbChecked ? m->FixedIndexes.SmallCheckedImage
                                             : m->FixedIndexes.SmallGrayedImage;
  // Must outlive bg, which refers to the raster view kept here.
  TacRaster holder;
  const TacBGRaster bg = Salphagraph::BGOf(ci, holder);
  if (ValidImage(m, index)) {
    const TacSkinImage image = Smaskdata::ImageOf(m->Images[size_t(index)], Master(m));
    acDrawCheckGlyph(r, state, enabled, bmp, bg, &image, CheckWidth(m), CheckHeight(m));
  } else {
    acDrawCheckGlyph(r, state, enabled, bmp, bg, nullptr, CheckWidth(m), CheckHeight(m));
  }
}

}  // namespace Sgraphutils

namespace Salphagraph {

void DrawSkinRect(TBitmap* bmp, const TRect& r, const TCacheInfo& ci, const TsMaskData& md, Integer state,
                  bool updateCorners, TsSkinManager* m) {
  if (!bmp || bmp->Empty()) return;
  // Converted before the raster view is taken, because the view addresses the bitmap's pixels
  // directly.
  if (bmp->PixelFormat() != Acraster::pf32bit) bmp->SetPixelFormat(Acraster::pf32bit);
  TacRaster t = Acrasterwin::RasterOf(bmp);
  TacRaster holder;
  const TacBGRaster bg = BGOf(ci, holder);
  DrawSkinRect(t, r, bg, Smaskdata::ImageOf(md, Master(m)), state, updateCorners);
}

void FillTransPixels32(TBitmap* target, TBitmap* source, const TRect& r, const TPoint& offset,
                       Integer imageIndex, TsSkinManager* m, Integer cornerCode) {
  if (!target || !source) return;
  TacRaster t = Acrasterwin::RasterOf(target), s = Acrasterwin::RasterOf(source);
  if (t.PixelFormat() != Acraster::pf32bit || s.PixelFormat() != Acraster::pf32bit) return;
  // A negative index means no image, and cornerCode is then ignored; an index of 0 or more that
  // the manager rejects fills nothing.
  if (imageIndex < 0) {
    FillTransPixels32(t, s, r, offset);
    return;
  }
  if (!ValidImage(m, imageIndex)) return;
  FillTransPixels32(t, s, r, offset, Smaskdata::ImageOf(m->Images[size_t(imageIndex)], Master(m)),
                    cornerCode);
}

}  // namespace Salphagraph

namespace Skinpaintmanager {

namespace {

// On failure image is left untouched, so callers must test the result.
bool GlowImage(TsSkinManager* m, const AnsiString& section, const AnsiString& name, TacSkinImage& image) {
  if (!m) return false;
  const Integer i = m->GetMaskIndex(m->GetSkinIndex(section), section, name);
  if (!m->IsValidImgIndex(i)) return false;
  image = Smaskdata::ImageOf(m->Images[size_t(i)], Master(m));
  return true;
}

bool ManagerDestroying(TsSkinManager* m) {
  return m && m->ComponentState().Contains(csDestroying);
}

}  // namespace

void Initialization() {
  Acglow::GlowImage = GlowImage;
  Acglow::ManagerDestroying = ManagerDestroying;
}

void Finalization() {
  Acglow::GlowImage = nullptr;
  Acglow::ManagerDestroying = nullptr;
}

}  // namespace Skinpaintmanager
