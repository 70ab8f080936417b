// Copying a control's cache onto a window's canvas around its children, and
// the border corners of the cache filled with what lies behind them.
#include "skin/core/sCommonDataWin.h"

#include <algorithm>

#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinRoles.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"

using namespace Scommondata::detail;

namespace {

// Rounded borders show the parent behind all four corners.
const TsCorners AllCorners{scLeftTop, scLeftBottom, scRightTop, scRightBottom};

}  // namespace

namespace Scommondata {

// The corners go into the cache first, then the clip of dc is narrowed to target with children cut
// out, and one copy fills what is left. ox and oy shift the children's positions into the
// coordinates of dc. d must not be null here, unlike in CopyHwndCache; a missing cache bitmap ends
// the call before dc is touched.
void CopyWinControlCache(TWinControl* control, TsCommonData* d, const TRect& source, const TRect& target,
                         HDC dc, bool updateCorners, Integer ox, Integer oy) {
  if (!d->CacheBitmap) return;
  if (updateCorners) Salphagraph::UpdateCorners(d, 0, AllCorners);
  // The clip calls below can only shrink the region, so the caller's own clip is saved here and
  // brought back by RestoreDC.
  int saved = SaveDC(dc);
  IntersectClipRect(dc, target.Left, target.Top, target.Right, target.Bottom);
  for (Integer i = 0; i < control->ControlCount(); ++i) {
    TControl* c = control->Controls(i);
    bool graphic = dynamic_cast<TGraphicControl*>(c) != nullptr;
    // These children stay inside the clip, so the cache is painted where they lie: graphic ones
    // when StdTransparency is on, splitters and hidden controls.
    if ((graphic && Sconst::StdTransparency) || HasRole<IacSplitter>(c) || !c->Visible()) continue;
    if (c->Left() >= target.Right || c->Top() >= target.Bottom || c->Left() + c->Width() <= target.Left ||
        c->Top() + c->Height() <= target.Top)
      continue;
    // Cut out what must not be painted over. With ox 2, a child at Left 10 and Width 50 takes the
    // columns from 12 up to 62 out of the clip. A windowed child that is neither opaque nor being
    // designed gets the cache under it.
    if (Has(c, csDesigning) || c->ControlStyle().Contains(csOpaque) || graphic)
      ExcludeClipRect(dc, c->Left() + ox, c->Top() + oy, c->Left() + c->Width() + ox,
                      c->Top() + c->Height() + oy);
  }
  // The size comes from target alone; source gives just its left top point, and nothing is
  // stretched.
  BitBlt(dc, target.Left, target.Top, target.Width(), target.Height(), d->CacheBitmap->Canvas()->Handle(),
         source.Left, source.Top, SRCCOPY);
  RestoreDC(dc, saved);
}

// The same copy for a window known by its handle: the children are walked as windows rather than
// as controls, and group boxes lose just their frame from the clip.
void CopyHwndCache(HWND handle, TsCommonData* d, const TRect& source, const TRect& target, HDC dc,
                   bool updateCorners, Integer ox, Integer oy) {
  // Nothing to copy without a cache.
  if (!d || !d->CacheBitmap) return;
  if (updateCorners) Salphagraph::UpdateCorners(d, 0, AllCorners);
  int saved = SaveDC(dc);
  IntersectClipRect(dc, target.Left, target.Top, target.Right, target.Bottom);
  RECT hr;
  GetWindowRect(handle, &hr);
  for (HWND w = GetTopWindow(handle); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsWindowVisible(w)) continue;
    RECT r;
    GetWindowRect(w, &r);
    // Both rectangles are in screen coordinates, so the parent's origin is taken off. With the
    // parent at 100, 100 and no offset, a child at 130, 140 lands at 30, 40.
    OffsetRect(&r, -hr.left - ox, -hr.top - oy);
    LONG_PTR style = GetWindowLongPtrA(w, GWL_STYLE), ex = GetWindowLongPtrA(w, GWL_EXSTYLE);
    // A child that doesn't pass for a group box, or has a sunken client edge, is cut out whole.
    // For the rest the cache has to show through the middle.
    if ((style & 7) != BS_GROUPBOX || (ex & WS_EX_CLIENTEDGE)) {
      ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
      continue;
    }
    TsSkinManager* m = Sskinmanager::DefaultManager;
    // Without a default manager the border widths are unknown, and the whole box stays in the
    // clip.
    if (!m) continue;
    Integer mask = m->GetMaskIndex(m->GetSkinIndex("GROUPBOX"), "GROUPBOX", "BORDERSMASK");
    Integer caption = Integer(Svclutils::SendAMessage(w, Smessages::accQueryWrapperData));
    // Four strips go: caption, left, right and bottom. A box of 100 by 60 with a caption of 16 and
    // borders of 3 keeps columns 3 to 96 and rows 16 to 56 for the copy.
    ExcludeClipRect(dc, r.left, r.top, r.right, r.top + caption);
    ExcludeClipRect(dc, r.left, r.top, r.left + m->MaskWidthLeft(mask), r.bottom);
    ExcludeClipRect(dc, r.right - m->MaskWidthRight(mask), r.top, r.right, r.bottom);
    ExcludeClipRect(dc, r.left, r.bottom - m->MaskWidthBottom(mask), r.right, r.bottom);
  }
  BitBlt(dc, target.Left, target.Top, target.Width(), target.Height(), d->CacheBitmap->Canvas()->Handle(),
         source.Left, source.Top, SRCCOPY);
  RestoreDC(dc, saved);
}

}  // namespace Scommondata

namespace Salphagraph {

// Finds out what lies behind the host and leaves the painting to UpdateCornersOver. The parent
// control is asked first; a host without one but with a window handle asks its parent window. With
// neither, the corners stay as they are.
void UpdateCorners(TsCommonData* D, Integer state, TsCorners corners) {
  if (!D || !D->CacheBitmap || !D->HostControl) return;
  TControl* host = D->HostControl;
  TacBGInfo info;
  if (host->Parent()) {
    Sgraphutils::GetBGInfo(info, host->Parent(), false);
  } else if (auto* w = dynamic_cast<TWinControl*>(host);
             w && w->HandleAllocated() && GetParent(w->Handle())) {
    Sgraphutils::GetBGInfo(info, GetParent(w->Handle()), false);
  } else {
    return;
  }
  UpdateCornersOver(D, state, corners, Sgraphutils::BGInfoToCI(info), TPoint{host->Left(), host->Top()},
                    host->Width(), host->Height());
}

// Walks the corner pieces of the border mask and, wherever the mask holds the key colour, writes
// the parent's pixel of the same place into the cache, or a plain colour when the parent has no
// ready cache. W and H are the control's size and place the right and bottom corners.
void UpdateCornersOver(TsCommonData* D, Integer state, TsCorners corners, const TCacheInfo& parentCache,
                       TPoint posInParent, Integer W, Integer H) {
  if (!D || !D->CacheBitmap) return;
  TsSkinManager* m = D->GetSkinManager();
  if (!m || !m->IsValidImgIndex(D->BorderMaskIndex)) return;
  const TsMaskData& md = m->Images[size_t(D->BorderMaskIndex)];
  if (!md.Owner) return;
  TacBGInfo info;
  info.Kind = parentCache.Ready && parentCache.Bitmap ? btCache : btFill;
  info.Bitmap = parentCache.Bitmap;
  info.Origin = TPoint{parentCache.OffsetX, parentCache.OffsetY};
  info.BackColor = parentCache.BackColor;
  TacRaster parent;
  const bool fromCache = info.Kind == btCache && info.Bitmap;
  if (fromCache) {
    // From here Origin maps cache pixels to parent pixels: with a parent offset of 4 and the
    // control at 20, cache column 0 reads parent column 24.
    info.Origin.X += posInParent.X;
    info.Origin.Y += posInParent.Y;
    parent = Acraster::RasterOf(info.Bitmap);
  } else {
    // A system colour is an index, not a colour, and has to be resolved before its bytes are taken
    // apart for the fill.
    info.BackColor = Graphics::ColorToRGB(info.BackColor);
  }
  TacSkinImage img = Smaskdata::ImageOf(md, m->Tables.MasterBitmap.get());
  // An image with a bitmap of its own but no states counts as three states side by side over the
  // whole bitmap.
  if (img.StateCount == 0 && img.OwnBitmap && img.Source) {
    img.StateCount = 3;
    img.MaskKind = 1;
    img.SourceRect = TRect{0, 0, img.Source->Width(), img.Source->Height()};
  }
  if (!img.Source || img.StateCount <= 0) return;
  TBitmap* cacheBmp = D->CacheBitmap;
  // The loops below step through rows of four byte pixels, so a cache in another format is left
  // alone.
  if (cacheBmp->PixelFormat() != Acraster::pf32bit) return;
  TacRaster cache = Acraster::RasterOf(cacheBmp);
  const TacRaster& src = *img.Source;
  const Integer l = img.BorderLeft, t = img.BorderTop, r = img.BorderRight, b = img.BorderBottom;
  // A state beyond the image takes the last one: state 5 of 3 becomes 2, and a negative state
  // becomes 0.
  state = std::max(Integer(0), std::min(state, Integer(img.StateCount) - 1));
  const Integer sw = img.StateWidth(), ih = img.ImageHeight();
  const Integer sx = img.SourceRect.Left + state * sw, sy = img.SourceRect.Top;
  // The fill colour in pixel order, its top byte as alpha.
  const TsColor fill{uint8_t(info.BackColor >> 16), uint8_t(info.BackColor >> 8), uint8_t(info.BackColor),
                     uint8_t(uint32_t(info.BackColor) >> 24)};
  // Pairs a corner's rectangle in the mask with its place in the cache. For W 100 and a right
  // border of 5, the right pieces start at column 95.
  struct Piece {
    TsCorner corner;
    TRect source;
    TPoint target;
  } pieces[] = {{scLeftTop, TRect{sx, sy, sx + l, sy + t}, TPoint{0, 0}},
                {scLeftBottom, TRect{sx, sy + ih - b, sx + l, sy + ih}, TPoint{0, H - b}},
                {scRightBottom, TRect{sx + sw - r, sy + ih - b, sx + sw, sy + ih}, TPoint{W - r, H - b}},
                {scRightTop, TRect{sx + sw - r, sy, sx + sw, sy + t}, TPoint{W - r, 0}}};
  for (const Piece& p : pieces) {
    if (!corners.Contains(p.corner)) continue;
    const TRect target{p.target.X, p.target.Y, p.target.X + p.source.Width(), p.target.Y + p.source.Height()};
    // The loops don't test the cache and mask bounds themselves; they rely on this block lying
    // within both, as when the control is smaller than its corners.
    const TacBlock blk =
        Acpaint::ClipBlock(target, p.source, cache.Width(), cache.Height(), src.Width(), src.Height());
    for (int32_t i = 0; i < blk.Height; ++i) {
      const TsColor* s = src.Row32(blk.SrcY + i) + blk.SrcX;
      TsColor* d = cache.Row32(blk.DstY + i) + blk.DstX;
      for (int32_t j = 0; j < blk.Width; ++j) {
        // The whole four bytes are compared, so a pixel of the key colour with a nonzero top byte
        // is kept as part of the border.
        if (s[j].C() != 0x00FF00FF) continue;
        if (fromCache) {
          const int32_t px = blk.DstX + j + info.Origin.X, py = blk.DstY + i + info.Origin.Y;
          // px grows along the row, so nothing further right can be inside the parent either. A
          // negative px can still come inside, hence continue below.
          if (px >= parent.Width()) break;
          if (px < 0 || py < 0 || py >= parent.Height()) continue;
          const TsColor c = parent.Row32(py)[px];
          // The top byte of the cache pixel keeps its value.
          d[j].R = c.R, d[j].G = c.G, d[j].B = c.B;
        } else if (img.MaskKind != 0 || (uint32_t(info.BackColor) & 0xFFFFFF) != 0xFF00FF) {
          d[j] = fill;
        }
      }
    }
  }
}

}  // namespace Salphagraph
