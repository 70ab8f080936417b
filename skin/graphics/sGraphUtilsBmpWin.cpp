// sGraphUtils on bitmaps and DCs: the forms the painters call, each handing
// the bitmaps' pixels to the raster function of the same name.
#include <cstring>

#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

namespace Sgraphutils {

namespace {

// A new 32-bit bitmap holding the raster's pixels (nil for an empty one).
TBitmap* BitmapOf(const TacRaster& r) {
  // The raster functions answer a refused request with an empty raster; here that becomes a null
  // bitmap, so callers must test the result.
  if (r.Empty()) return nullptr;
  TBitmap* b = Acraster::NewBmp32(r.Width(), r.Height());
  TacRaster t = Acraster::RasterOf(b);
  // Rows are copied one at a time through Row32, so the two rasters need not lay their rows out in
  // memory alike.
  for (int32_t y = 0; y < r.Height(); ++y)
    std::memcpy(t.Row32(y), r.Row32(y), size_t(r.Width()) * sizeof(TsColor));
  return b;
}

// The bitmap's pixels in whatever format it has, after GDI's drawing.
TacRaster AnyBits(TBitmap* bmp) {
  // GDI may still hold batched drawing for the bitmap. Without the flush, a direct read of the
  // pixels could miss what was just drawn.
  GdiFlush();
  return Acraster::RasterOf(bmp);
}

// A solid brush selected into the saved DC while the object lives.
class TSolidBrush {
 public:
  // The DC is saved before the brush goes in, so the saved state is the caller's own.
  TSolidBrush(HDC dc, TColor color) : dc_(dc), saved_(SaveDC(dc)) {
    // CreateSolidBrush wants a plain RGB value, so a system colour index is resolved first.
    brush_ = CreateSolidBrush(COLORREF(Graphics::ColorToRGB(color)));
    old_ = SelectObject(dc, brush_);
  }
  ~TSolidBrush() {
    // The old brush goes back before the delete, because a GDI object must not be deleted while a
    // DC has it selected.
    SelectObject(dc_, old_);
    DeleteObject(brush_);
    RestoreDC(dc_, saved_);
  }
  // A copy would delete the same brush and restore the same DC state a second time.
  TSolidBrush(const TSolidBrush&) = delete;
  TSolidBrush& operator=(const TSolidBrush&) = delete;
  void Fill(Integer l, Integer t, Integer r, Integer b) const {
    const RECT rc{l, t, r, b};
    FillRect(dc_, &rc, brush_);
  }

 private:
  HDC dc_;
  int saved_;
  HBRUSH brush_;
  HGDIOBJ old_;
};

}  // namespace

TBitmap* CreateBmp32(Integer width, Integer height) {
  return Acraster::NewBmp32(width, height);
}

// The result has 32 bits per pixel as well, so code that walks its rows must step four bytes per
// pixel.
TBitmap* CreateBmp24(Integer width, Integer height) {
  return CreateBmp32(width, height);
}

// Takes over the format and size but not the pixels. bmp must not be null, and the caller owns the
// new bitmap.
TBitmap* CreateBmpLike(TBitmap* bmp) {
  auto* b = new TBitmap;
  b->SetPixelFormat(bmp->PixelFormat());
  b->SetSize(bmp->Width(), bmp->Height());
  return b;
}

// Draws width nested one-pixel rings and uses its arguments up: r returns as the area inside the
// frame and width as 0. With r (0, 0, 10, 10) and width 2, the caller gets back (2, 2, 8, 8).
void DrawRectangleOnDC(HDC dc, TRect& r, TColor topLeft, TColor bottomRight, Integer& width) {
  HPEN light = CreatePen(PS_SOLID, 1, COLORREF(Graphics::ColorToRGB(topLeft)));
  HPEN dark = CreatePen(PS_SOLID, 1, COLORREF(Graphics::ColorToRGB(bottomRight)));
  HGDIOBJ oldPen = SelectObject(dc, light);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // Right and bottom as the last column and row while the lines are drawn.
  --r.Bottom;
  --r.Right;
  while (width > 0) {
    --width;
    const POINT upper[3] = {{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}};
    SelectObject(dc, light);
    Polyline(dc, upper, 3);
    // Polyline leaves out its last pixel, so the line aims one column past the left edge to reach
    // the bottom-left corner. Drawn second, the dark pen also takes the two corners where the
    // lines meet.
    const POINT lower[3] = {{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left - 1, r.Bottom}};
    SelectObject(dc, dark);
    Polyline(dc, lower, 3);
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
  ++r.Bottom;
  ++r.Right;
  // The caller's pen is put back first, since the two pens cannot be deleted while selected.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(light);
  DeleteObject(dark);
}

void FillDC(HDC dc, const TRect& r, TColor color) {
  TSolidBrush brush(dc, color);
  brush.Fill(r.Left, r.Top, r.Right, r.Bottom);
}

// Cuts the rectangles of the owner's visible child windows out of the clip region, so later
// painting on dc leaves them alone. x and y shift from the owner's coordinates to those of dc. The
// clipping stays in dc after the return; a caller who needs the old region must save it.
void ExcludeControls(HDC dc, TWinControl* owner, Integer x, Integer y) {
  if (!owner) return;
  for (Integer i = 0; i < owner->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(owner->Controls(i));
    // Controls without a window of their own fail the cast and stay inside the paintable area.
    if (!child || !child->Visible() || !child->HandleAllocated()) continue;
    const TRect r = child->BoundsRect();
    ExcludeClipRect(dc, r.Left + x, r.Top + y, r.Right + x, r.Bottom + y);
  }
}

// The bands meet without overlapping: the top takes the full width, the left runs below it to the
// bottom, the bottom starts after the left, and the right fills what remains. A 100 x 50 rectangle
// with widths of 5 gives a right band of (95, 5, 100, 45).
void FillDCBorder(HDC dc, const TRect& r, Integer wl, Integer wt, Integer wr, Integer wb, TColor color) {
  TSolidBrush brush(dc, color);
  // A band that is empty or upside down (a top width of the whole height)
  // is skipped: the system would fill it normalised, outside the rectangle.
  const TRect bands[] = {Rect(r.Left, r.Top, r.Right, r.Top + wt),
                         Rect(r.Left, r.Top + wt, r.Left + wl, r.Bottom),
                         Rect(r.Left + wl, r.Bottom - wb, r.Right, r.Bottom),
                         Rect(r.Right - wr, r.Top + wt, r.Right, r.Bottom - wb)};
  for (const TRect& b : bands)
    if (b.Right > b.Left && b.Bottom > b.Top) brush.Fill(b.Left, b.Top, b.Right, b.Bottom);
}

// Copies a frame n pixels thick in four strips that do not overlap, and leaves the inside of the
// target alone. A strip is read at the same distance from (sx, sy) as it is written from (x, y).
void BitBltBorder(HDC dst, Integer x, Integer y, Integer w, Integer h, HDC src, Integer sx, Integer sy,
                  Integer n) {
  BitBlt(dst, x, y, n, h, src, sx, sy, SRCCOPY);
  BitBlt(dst, x + n, y, w - n, n, src, sx + n, sy, SRCCOPY);
  BitBlt(dst, x + w - n, y + n, n, h - n, src, sx + w - n, sy + n, SRCCOPY);
  BitBlt(dst, x + n, y + h - n, w - 2 * n, n, src, sx + n, sy + h - n, SRCCOPY);
}

TBitmap* CreateAlphaBmp(TBitmap* bmp, const TRect& r) {
  if (!bmp) return nullptr;
  return BitmapOf(CreateAlphaBmp(AnyBits(bmp), r));
}

// The source is passed by reference because freeSource deletes it and clears the caller's pointer.
// That happens even when the format is not 32-bit and the result is null, so the source cannot be
// used as a fallback then.
TBitmap* MakeRotated90(TBitmap*& bmp, bool clockwise, bool freeSource) {
  TBitmap* out = nullptr;
  if (bmp && bmp->PixelFormat() == Acraster::pf32bit) out = BitmapOf(MakeRotated90(AnyBits(bmp), clockwise));
  if (freeSource) {
    delete bmp;
    bmp = nullptr;
  }
  return out;
}

void CopyChannel32(TBitmap* target, TBitmap* source, Integer channel) {
  TacRaster t = Acraster::Bits32(target), s = Acraster::Bits32(source);
  CopyChannel32(t, s, channel);
}

void CopyChannel32(TBitmap* target, TBitmap* source, Integer channel, const TRect& tr, const TRect& sr) {
  TacRaster t = Acraster::Bits32(target), s = Acraster::Bits32(source);
  CopyChannel32(t, s, channel, tr, sr);
}

void GrayScale(TBitmap* bmp) {
  TacRaster r = Acraster::Bits32(bmp);
  GrayScale(r);
}

void GrayScaleTrans(TBitmap* bmp, TsColor key) {
  TacRaster r = Acraster::Bits32(bmp);
  GrayScaleTrans(r, key);
}

void CopyByMask(const TRect& tr, const TRect& sr, TBitmap* target, TBitmap* source, const TCacheInfo& ci,
                bool update) {
  TacRaster t = Acraster::Bits32(target), s = Acraster::Bits32(source);
  if (t.Empty() || s.Empty()) return;
  // The holder is passed to BGOf by reference and must live until the copy is done, so it is
  // declared here and not inside the call.
  TacRaster holder;
  CopyByMask(tr, sr, t, &s, BGOf(ci, holder), update);
}

void CopyBmp32(const TRect& tr, const TRect& sr, TBitmap* target, TBitmap* source, const TCacheInfo& ci,
               bool update, TColor grey, Integer blend, bool reflect) {
  TacRaster t = Acraster::Bits32(target), s = Acraster::Bits32(source);
  if (t.Empty() || s.Empty()) return;
  TacRaster holder;
  CopyBmp32(tr, sr, t, &s, BGOf(ci, holder), update, grey, blend, reflect);
}

void CopyTransBitmaps(TBitmap* target, TBitmap* source, Integer x, Integer y, TsColor key) {
  TacRaster t = Acraster::Bits32(target);
  const TacRaster s = AnyBits(source);
  if (t.Empty() || s.Empty()) return;
  CopyTransBitmaps(t, s, x, y, TColor(key.C()));
}

void CopyTransRect(TBitmap* target, TBitmap* source, Integer x, Integer y, const TRect& r, TColor key,
                   const TCacheInfo& ci, bool update) {
  TacRaster t = Acraster::Bits32(target), s = Acraster::Bits32(source);
  if (t.Empty() || s.Empty()) return;
  TacRaster holder;
  // Right and Bottom are handed on as the last column and row to copy: r of (0, 0, 10, 10) asks
  // for 11 x 11 pixels.
  CopyTransRect(t, s, x, y, TacInclRect{r.Left, r.Top, r.Right, r.Bottom}, key, BGOf(ci, holder), update);
}

// The cache info is not used: key pixels leave the target as it is, whatever lies behind.
void CopyTransRectA(TBitmap* target, TBitmap* source, Integer x, Integer y, const TRect& r, TColor key,
                    const TCacheInfo&) {
  TacRaster t = Acraster::Bits32(target), s = Acraster::Bits32(source);
  if (t.Empty() || s.Empty()) return;
  CopyTransRectA(t, s, x, y, TacInclRect{r.Left, r.Top, r.Right, r.Bottom}, key);
}

void DrawGlyphEx(TBitmap* glyph, TBitmap* target, const TRect& r, Integer count, bool enabled,
                 TsDisabledGlyphKind kinds, Integer state, Integer blend, bool down, bool) {
  if (!glyph || !target) return;
  // The glyph is read in its own format (the raster form works on a copy).
  const bool oldOrder = glyph->PixelFormat() == Acraster::pf4bit || Sconst::acOldGlyphsOrder;
  TacRaster t = Acraster::Bits32(target);
  const TacRaster g = AnyBits(glyph);
  if (t.Empty() || g.Empty()) return;
  DrawGlyphEx(g, t, r, count, enabled, kinds.Contains(dgGrayed), kinds.Contains(dgBlended), state, blend,
              down, oldOrder);
}

}  // namespace Sgraphutils
