/*
 * Paints text, disabled looks, nine-part plans and check glyphs into bitmaps, mixing GDI calls
 * with direct work on the pixel bits. Both ways write to the same memory, so GDI's batched drawing
 * has to be flushed before the bits are touched, and pieces have to land in plan order. Text goes
 * through DrawOnce once per colour, contour passes first. Plans enter at RunPlanDC, which chooses
 * between the bits and RunPlanGdi. Initialization gives the raster unit its system colour lookup
 * and Finalization takes it away again.
 */
#include "skin/graphics/sAlphaGraphWin.h"

#include <algorithm>
#include <memory>

#include "classlib/win/Controls.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Acskincalls::Calls;

namespace Salphagraph {

namespace {

TColor SystemColor(int index) {
  return Graphics::ColorToRGB(SysColor(index));
}

// One drawing: the text black on white in a work bitmap, then every pixel the
// text touched pulls the target toward the colour by its darkness.
void DrawOnce(TBitmap* bmp, TacRaster& target, const char* text, const TRect& r, Cardinal flags, TColor color,
              bool systemText) {
  const Integer W = r.Width(), H = r.Height();
  if (W <= 0 || H <= 0) return;
  std::unique_ptr<TBitmap> tmp(Acraster::NewBmp32(W, H));
  TacRaster t = Acraster::RasterOf(tmp.get());
  // White with alpha 0 stands for "no text here"; the blending loop below tests for it.
  for (int32_t y = 0; y < H; ++y) FillLongword(t.Row32(y), W, 0x00FFFFFF);
  {
    // The text context has its own block, so it is released before the bits are read back.
    Acraster::TTextDC dc(tmp->Canvas()->Handle(), bmp->Canvas()->Font(), 0, 0xFFFFFF, false);
    if (systemText) {
      RECT rc{0, 0, W, H};
      DrawTextA(dc.Handle(), text, -1, &rc, flags);
    } else {
      TRect rc{0, 0, W, H};
      Sgraphutils::acDrawText(dc.Handle(), text, rc, flags);
    }
  }
  t = Acraster::RasterOf(tmp.get());  // after the flush of GDI's drawing
  const TColor k = Graphics::ColorToRGB(color);
  const int kr = k & 0xFF, kg = (k >> 8) & 0xFF, kb = (k >> 16) & 0xFF;
  for (int32_t i = 0; i < H; ++i) {
    const int32_t ty = r.Top + i;
    // Clipping happens per row and per pixel rather than on r, so text keeps its layout when the
    // rectangle hangs over an edge of the target.
    if (ty < 0 || ty >= target.Height()) continue;
    const TsColor* s = t.Row32(i);
    TsColor* d = target.Row32(ty);
    for (int32_t j = 0; j < W; ++j) {
      const int32_t tx = r.Left + j;
      if (tx < 0 || tx >= target.Width()) continue;
      const uint32_t v = s[j].C();
      // Skipping white keeps untouched pixels and their alpha exact. Blending them would lose a
      // step: 200 under black text would become 200 * 255 >> 8 = 199.
      if (v == 0x00FFFFFF || v == 0xFFFFFFFF) continue;
      TsColor& p = d[tx];
      // Each channel is weighted by its own value in the work bitmap: 0 gives the text colour
      // exactly, 128 takes a target of 200 under black text to 100. The sum cannot go negative,
      // because the weight is at most 255 while the colour is scaled by 256.
      p.R = uint8_t(uint32_t((p.R - kr) * s[j].R + kr * 256) >> 8);
      p.G = uint8_t(uint32_t((p.G - kg) * s[j].G + kg * 256) >> 8);
      p.B = uint8_t(uint32_t((p.B - kb) * s[j].B + kb * 256) >> 8);
      p.A = 255;
    }
  }
}

}  // namespace

void WriteText32(TBitmap* bmp, const char* text, bool contour, const TRect& r, Cardinal flags,
                 Integer section, bool hot, TsSkinManager* manager, bool useSystemText) {
  if (!bmp || !text || r.IsEmpty()) return;
  TacRaster target = Acraster::RasterOf(bmp);
  if (target.PixelFormat() != Acraster::pf32bit) return;
  if (!manager && Calls.DefaultManager) manager = Calls.DefaultManager();
  TacTextColors colors;
  // The order of the tests matters: the table entry is checked before it is called, and colors is
  // used only after the call has returned true.
  if (!manager || section < 0 || !Calls.SectionTextColors ||
      !Calls.SectionTextColors(manager, section, hot, colors)) {
    DrawOnce(bmp, target, text, r, flags, bmp->Canvas()->Font()->Color(), useSystemText);
    return;
  }
  if (contour) {
    // The offsets pair with colors.Contour by index: left, up, right, down. A colour of -1 leaves
    // that side out.
    static const int dx[4] = {-1, 0, 1, 0}, dy[4] = {0, -1, 0, 1};
    for (int i = 0; i < 4; ++i)
      if (colors.Contour[i] != -1)
        DrawOnce(bmp, target, text, TRect(r.Left + dx[i], r.Top + dy[i], r.Right + dx[i], r.Bottom + dy[i]),
                 flags, colors.Contour[i], useSystemText);
  }
  // The face comes last, so it covers the contour passes, which are shifted by just one pixel.
  DrawOnce(bmp, target, text, r, flags, colors.FontColor, useSystemText);
}

void BmpDisabledKind(TBitmap* bmp, TsDisabledKind kind, TControl* parent, const TCacheInfo& ci,
                     const TPoint& pos) {
  if (!bmp || bmp->Empty()) return;
  // Converted before RasterOf, so that the raster describes the 32-bit pixels and not the earlier
  // ones.
  if (bmp->PixelFormat() != Acraster::pf32bit) bmp->SetPixelFormat(Acraster::pf32bit);
  TacRaster r = Acraster::RasterOf(bmp);
  // Declared beside bg and kept until the kernel has run, as bg may refer to it.
  TacRaster holder;
  const TacBGRaster bg = BGOf(ci, holder);
  const TColor parentColor = parent ? Graphics::ColorToRGB(parent->Color()) : Graphics::ColorToRGB(clBtnFace);
  BmpDisabledKind(r, kind.Contains(dkBlended), kind.Contains(dkGrayed), bg, pos, parentColor);
}

void RunPlanDC(const TacNinePlan& plan, TBitmap* target, HDC src, const TacBGRaster& bg,
               const TacSkinImage& image) {
  if (!target || !image.Source) return;
  GdiFlush();
  TacRaster t = Acraster::RasterOf(target);
  if (t.PixelFormat() == Acraster::pf32bit && !t.Empty()) {
    RunPlan(plan, t, bg, image);
    return;
  }
  RunPlanGdi(plan, target, src, bg, image);
}

void RunPlanGdi(const TacNinePlan& plan, TBitmap* target, HDC src, const TacBGRaster& bg,
                const TacSkinImage& image) {
  if (!target || !image.Source) return;
  HDC dc = target->Canvas()->Handle();
  const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
  TacNinePlan rest;
  rest.MaskOffset = plan.MaskOffset;
  // Runs the masked and alpha pieces gathered so far. Every GDI piece calls it first; otherwise a
  // gathered piece would be painted over a later one that overlaps it.
  auto flushRest = [&] {
    if (rest.Ops.empty()) return;
    GdiFlush();
    TacRaster t = Acraster::RasterOf(target);
    RunPlan(rest, t, bg, image);
    rest.Ops.clear();
  };
  for (const TacPaintOp& op : plan.Ops) {
    const TRect& s = op.Source;
    const TRect& d = op.Target;
    if (op.Kind == TacCopyKind::Blit && op.Tiled) {
      flushRest();
      const Integer W = d.Width(), H = d.Height(), pw = s.Width(), ph = s.Height();
      if (W <= 0 || H <= 0 || pw <= 0 || ph <= 0) continue;
      // Doubling reads back what was just painted, so the whole target must lie inside the bitmap;
      // pixels clipped away could not serve as a source.
      if (d.Left >= 0 && d.Top >= 0 && d.Right <= target->Width() && d.Bottom <= target->Height()) {
        // One piece, then the filled part doubled along the row and down the
        // columns: the same pattern as piece by piece, in log(n) copies.
        const Integer w0 = std::min(pw, W), h0 = std::min(ph, H);
        BitBlt(dc, d.Left, d.Top, w0, h0, src, s.Left, s.Top, SRCCOPY);
        // With pw = 30 and W = 100 the filled width goes 30, 60, 100. Each copy starts at a
        // multiple of pw, so the pattern stays in phase and only the last copy is cut.
        for (Integer w = w0; w < W; w *= 2)
          BitBlt(dc, d.Left + w, d.Top, std::min(w, W - w), h0, dc, d.Left, d.Top, SRCCOPY);
        for (Integer h = h0; h < H; h *= 2)
          BitBlt(dc, d.Left, d.Top + h, W, std::min(h, H - h), dc, d.Left, d.Top, SRCCOPY);
      } else {
        // A target reaching past the bitmap takes each piece from src instead, cut to the spans.
        for (const auto& row : Acpaint::TileSpans(d.Top, d.Bottom, ph, true))
          for (const auto& col : Acpaint::TileSpans(d.Left, d.Right, pw, true))
            BitBlt(dc, col.Pos, row.Pos, col.Len, row.Len, src, s.Left, s.Top, SRCCOPY);
      }
    } else if (op.Kind == TacCopyKind::Blit) {
      flushRest();
      BitBlt(dc, d.Left, d.Top, d.Width(), d.Height(), src, s.Left, s.Top, SRCCOPY);
    } else if (op.Kind == TacCopyKind::Stretch) {
      flushRest();
      if (d.Width() > 0 && d.Height() > 0 && s.Width() > 0 && s.Height() > 0)
        StretchBlt(dc, d.Left, d.Top, d.Width(), d.Height(), src, s.Left, s.Top, s.Width(), s.Height(),
                   SRCCOPY);
    } else {
      GdiFlush();
      rest.Ops.push_back(op);
    }
  }
  // Pieces gathered after the last GDI piece are still waiting here.
  flushRest();
  SetStretchBltMode(dc, oldMode);
  GdiFlush();
}

void Initialization() {
  Acraster::SysColorToRGB = SystemColor;
}
void Finalization() {
  Acraster::SysColorToRGB = nullptr;
}

}  // namespace Salphagraph

namespace Sgraphutils {

void acDrawCheckGlyph(const TRect& R, TCheckBoxState state, bool enabled, TBitmap* bmp, const TacBGRaster& bg,
                      const TacSkinImage* glyph, Integer cw, Integer ch) {
  if (!bmp || R.Width() <= 0 || R.Height() <= 0) return;
  if (bmp->PixelFormat() != Acraster::pf32bit) bmp->SetPixelFormat(Acraster::pf32bit);
  if (glyph) {
    const TPoint p{R.Left + (R.Width() - cw) / 2, (R.Height() - ch) / 2};
    TacRaster t = Acraster::RasterOf(bmp);
    Salphagraph::DrawSkinGlyph(t, p, 0, enabled ? 1 : 2, *glyph, bg);
    return;
  }
  TRect r{0, 0, R.Width(), R.Height()};
  const TRect back{0, 0, cw + 2, R.Height()};
  TacRaster t = Acraster::RasterOf(bmp);
  if (bg.Ready && bg.Bitmap) {
    Acpaint::Blit(t, back, *bg.Bitmap, bg.OffsetX + R.Left + 1, bg.OffsetY + R.Top + 1);
  } else {
    // TColor holds red in its low byte, while TsColor is filled blue first.
    const TsColor c{uint8_t(bg.BackColor >> 16), uint8_t(bg.BackColor >> 8), uint8_t(bg.BackColor), 255};
    for (int32_t y = std::max(0, back.Top); y < std::min(t.Height(), back.Bottom); ++y)
      for (int32_t x = std::max(0, back.Left); x < std::min(t.Width(), back.Right); ++x) t.Row32(y)[x] = c;
  }
  UINT flags = state == cbChecked ? 0x400 : state == cbGrayed ? 0x408 : DFCS_BUTTONCHECK;
  if (!enabled) flags |= DFCS_INACTIVE;
  // The width is read before Left moves, and Right is set afterwards: a width of 20 with cw = 13
  // gives 3 to 16.
  r.Left += (r.Width() - cw) / 2;
  r.Top += (r.Height() - ch) / 2;
  r.Right = r.Left + cw;
  r.Bottom = r.Top + ch;
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  DrawFrameControl(bmp->Canvas()->Handle(), &rc, DFC_BUTTON, flags);
  // Lets the caller read the glyph from the bits straight away.
  GdiFlush();
}

}  // namespace Sgraphutils
