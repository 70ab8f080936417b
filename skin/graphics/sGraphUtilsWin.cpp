/*
 * Draws text, glows, shadows, template frames, tiled textures, focus marks and arrows through GDI
 * for skinned controls. Text calls work out a box first and then go through a small helper that
 * borrows the canvas's font for one system call. Fades and glows build an 8-bit or 32-bit mask
 * with GDI shapes or text, then hand the pixels to raster routines that blend them. Tiling first
 * computes a plan of copies and then plays it on a device context. Initialization fills the shared
 * function pointers and check box sizes, which stay null or zero before it runs, and Finalization
 * clears the pointers and releases the library.
 */
#include "skin/graphics/sGraphUtilsWin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Jpeg.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/graphics/acRasterWin.h"

using Acskincalls::Calls;

namespace Sgraphutils {

// Both pointers are null until Initialization finds the exports, and null again after
// Finalization, so test them before a call.
TUpdateLayeredWindow UpdateLayeredWindow = nullptr;
TSetLayeredWindowAttributes SetLayeredWindowAttributes = nullptr;

namespace {

// Holds one reference on the library the two pointers lead into; non-null also marks that part of
// Initialization as done.
HMODULE g_user32 = nullptr;

template <class F>
F Proc(HMODULE m, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

// Repeats one level in all three channels, so 0x40 gives 0x404040. The value has to lie in 0..255,
// or it spills into the neighbouring channel.
TColor Grey(Integer v) {
  return TColor(v | (v << 8) | (v << 16));
}

// The colour is passed on as a plain COLORREF, so system colours must be resolved with ColorToRGB
// before the call.
void FillSolid(HDC dc, const RECT& r, TColor c) {
  HBRUSH b = CreateSolidBrush(COLORREF(c));
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// A round rectangle or ellipse filled in one colour without an outline. The
// canvas's own shape calls are not used: its pen-mode mapping does not give
// a plain copy yet, and the fills go through the pen mode.
enum class TShape { RoundRect, Ellipse };
void FillShape(HDC dc, TShape shape, Integer x1, Integer y1, Integer x2, Integer y2, Integer corner,
               TColor c) {
  const int saved = SaveDC(dc);
  HBRUSH b = CreateSolidBrush(COLORREF(c));
  SelectObject(dc, b);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SetROP2(dc, R2_COPYPEN);
  if (shape == TShape::RoundRect)
    RoundRect(dc, x1, y1, x2, y2, corner, corner);
  else
    Ellipse(dc, x1, y1, x2, y2);
  // Restoring first takes the brush out of the DC; GDI does not delete a brush properly while it
  // is selected.
  RestoreDC(dc, saved);
  DeleteObject(b);
}

}  // namespace

// Tells whether layered windows can be updated, which is known only once Initialization has run.
bool acLayered() {
  return UpdateLayeredWindow != nullptr;
}

// Rebuilds the font from its own description with only the quality changed. A null font, an
// unreadable description or a failed creation leaves the font as it was.
void SetFontSmoothing(TFont* font) {
  LOGFONTA lf{};
  if (!font || !GetObjectA(font->Handle(), sizeof lf, &lf)) return;
  lf.lfQuality = ANTIALIASED_QUALITY;
  HFONT h = CreateFontIndirectA(&lf);
  if (!h) return;
  // The font takes over the whole description, quality included, and makes
  // its own handle from it; this one is not kept.
  font->SetHandle(h);
  DeleteObject(h);
}

// Draws the text black on white into M, blurs that and lets the result colour T around A. M is a
// cache owned by the caller: it is created here when null and redrawn only when its size changes.
// After a change of text, font, flags, sides or glow that keeps the same size, the caller has to
// reset M to get a new mask.
void acDrawGlowForText(TBitmap* T, const char* text, const TRect& A, Cardinal flags, Cardinal sides,
                       Integer g, TColor color, TBitmap*& M) {
  // The blur divides by the glow size.
  if (!T || !text || g < 1) return;
  const TRect R(A.Left + 1, A.Top + 1, A.Right + 1, A.Bottom + 1);
  // The margin leaves room for the blur to spread on each side. With g = 2 and a 50 by 12 box, m
  // is 6 and the mask is 62 by 24.
  const Integer m = g + 4;
  const Integer w2 = R.Width() + 2 * m, h2 = R.Height() + 2 * m;
  if (w2 <= 0 || h2 <= 0) return;
  if (!M || M->Width() != w2 || M->Height() != h2) {
    if (!M) M = new TBitmap;
    M->SetPixelFormat(pf8bit);
    M->SetWidth(w2);
    M->SetHeight(h2);
    TCanvas* c = M->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(0xFFFFFF);
    c->FillRect(TRect(0, 0, w2, h2));
    c->Font()->Assign(T->Canvas()->Font());
    c->Font()->SetColor(0);
    c->Brush()->SetStyle(bsClear);
    {
      // The inner block ends the text DC before the mask's pixels are read for the blur.
      Acraster::TTextDC dc(c->Handle(), c->Font(), 0, 0xFFFFFF, true);
      const RECT t0{m, m, m + R.Width(), m + R.Height()};
      auto draw = [&](int dx, int dy) {
        RECT rc{t0.left + dx, t0.top + dy, t0.right + dx, t0.bottom + dy};
        DrawTextA(dc.Handle(), text, -1, &rc, flags);
      };
      // Each bit of sides adds a copy shifted by one pixel: 1 left, 2 up, 4 right, 8 down. This
      // thickens the ink on those sides before the blur; the unshifted text is drawn in any case.
      if (sides & 1) draw(-1, 0);
      if (sides & 2) draw(0, -1);
      if (sides & 4) draw(1, 0);
      if (sides & 8) draw(0, 1);
      draw(0, 0);
    }
    TacRaster mask = Acraster::RasterOf(M);
    Blur8(mask, g);
  }
  TacRaster target = Acraster::RasterOf(T);
  // The mask has been brought up to date by now, so M may be new or changed even when the target's
  // format stops the glow.
  if (target.PixelFormat() != Acraster::pf32bit) return;
  ApplyGlowMask(target, Acraster::RasterOf(M), A, g, color);
}

// The form without a corner radius; the corners are then rounded by the blur width alone.
void FadeRect(TCanvas* canvas, const TRect& source, HDC target, const TPoint& p, Integer transparency,
              TColor color, Integer blur, TsShadowingShape shape) {
  FadeRect(canvas, source, target, p, transparency, color, blur, shape, 0);
}

// Copies R of the canvas to P on the target, tinted towards the colour. Here p is the percentage
// of the image that stays visible: 0 gives the plain colour and 100 a plain copy, both without a
// mask. Values between build a grey mask whose brighter rings keep more of the image.
void FadeRect(TCanvas* canvas, const TRect& R, HDC target, const TPoint& P, Integer p, TColor color,
              Integer b, TsShadowingShape shape, Integer r) {
  HDC src = canvas->Handle();
  const int savedSrc = SaveDC(src), savedDst = SaveDC(target);
  const TColor c = Graphics::ColorToRGB(color);
  const Integer W = R.Width(), H = R.Height();
  try {
    if (p == 0) {
      FillSolid(target, RECT{P.X, P.Y, P.X + W, P.Y + H}, c);
    } else if (p == 100) {
      BitBlt(target, P.X, P.Y, W, H, src, R.Left, R.Top, SRCCOPY);
    } else if (W > 0 && H > 0) {
      std::unique_ptr<TBitmap> image(Acraster::NewBmp32(W, H));
      std::unique_ptr<TBitmap> mask(Acraster::NewBmp32(W, H));
      // Limits the blur to half the shorter side, so that the innermost ring does not turn inside
      // out.
      b = std::min({W / 2, H / 2, b});
      const Integer t = p * 255 / 100;
      BitBlt(image->Canvas()->Handle(), 0, 0, W, H, src, R.Left, R.Top, SRCCOPY);
      HDC mc = mask->Canvas()->Handle();
      for (Integer i = 0; i <= b; ++i) {
        // Rings run from the outside in, each painted over the last, and darken evenly down to t.
        // With p = 50 and b = 3, t is 127 and the four rings get 223, 191, 159 and 127, so the
        // tint is faint at the edge and full in the middle.
        const Integer v = Integer(std::lrint(double(255 - t) / (b + 1) * (b - i))) + t;
        if (shape == ssRectangle)
          FillShape(mc, TShape::RoundRect, i, i, W - i + 1, H - i + 1, r + b, Grey(v));
        else if (shape == ssEllipse)
          FillShape(mc, TShape::Ellipse, i, i, W - i, H - i, 0, Grey(v));
      }
      TacRaster img = Acraster::RasterOf(image.get());
      BlendBmpByMask(img, Acraster::RasterOf(mask.get()), TsColor::FromC(uint32_t(c)));
      BitBlt(target, P.X, P.Y, W, H, image->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
  } catch (...) {
    // Both DCs belong to the caller, so their saved states go back before the exception moves on.
    RestoreDC(target, savedDst);
    RestoreDC(src, savedSrc);
    throw;
  }
  RestoreDC(target, savedDst);
  RestoreDC(src, savedSrc);
}

// Fades part of a bitmap in place: the area is copied out, blended by a ring mask and copied back.
// A null bitmap or an empty area is ignored.
void FadeBmp(TBitmap* B, const TRect& R, Integer p, TsColor color, Integer b, Integer r) {
  const Integer W = R.Right - R.Left, H = R.Bottom - R.Top;
  if (!B || W <= 0 || H <= 0) return;
  std::unique_ptr<TBitmap> image(Acraster::NewBmp32(W, H));
  std::unique_ptr<TBitmap> mask(Acraster::NewBmp32(W, H));
  b = std::min({W / 2, H / 2, b});
  r = std::min({W / 2, H / 2, r});
  const Integer t = p * 255 / 100;
  BitBlt(image->Canvas()->Handle(), 0, 0, W, H, B->Canvas()->Handle(), R.Left, R.Top, SRCCOPY);
  // GDI leaves out the last column and row of a shape drawn without an
  // outline; one more on the right and bottom makes each ring reach (W - i,
  // H - i) inclusive of its last pixel, so no uncovered mask edge paints the
  // bitmap's last column and row in the full colour.
  HDC mc = mask->Canvas()->Handle();
  // Starts with white, so the outermost ring keeps the image unchanged. Each pass draws with the
  // current grey and then works out the next. With p = 50 and b = 3 the rings get 255, 223, 191
  // and 159, and the brush leaves the loop at 127.
  TColor brush = 0xFFFFFF;
  for (Integer i = 0; i <= b; ++i) {
    FillShape(mc, TShape::RoundRect, i, i, W - i + 1, H - i + 1, r, brush);
    brush = Grey(Integer(std::lrint(double(b - i) * (255 - t) / (b + 1))) + t);
  }
  // The inner area gets the final level t, over the last ring and with b as its corner size
  // instead of r.
  FillShape(mc, TShape::RoundRect, b, b, W - b + 1, H - b + 1, b, brush);
  TacRaster img = Acraster::RasterOf(image.get());
  BlendBmpByMask(img, Acraster::RasterOf(mask.get()), color);
  BitBlt(B->Canvas()->Handle(), R.Left, R.Top, W, H, image->Canvas()->Handle(), 0, 0, SRCCOPY);
}

namespace {
// Size of one system check box, zero until Initialization has measured it.
Integer g_checkWidth = 0, g_checkHeight = 0;

// The canvas's font, in a colour, transparent, for one system text call.
template <class F>
void WithCanvasFont(TCanvas* canvas, TColor colour, F draw) {
  Acraster::TTextDC dc(canvas->Handle(), canvas->Font(), COLORREF(Graphics::ColorToRGB(colour)), 0xFFFFFF,
                       true);
  draw(dc.Handle());
}

// Takes the rectangle by value into a RECT of its own, so flags that make the system change the
// rectangle have no effect on the caller's.
void DrawAt(TCanvas* canvas, const char* text, const TRect& r, Cardinal flags, TColor colour) {
  WithCanvasFont(canvas, colour, [&](HDC dc) {
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    DrawTextA(dc, text, -1, &rc, flags);
  });
}

TRect Moved(const TRect& r, Integer dx, Integer dy) {
  return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

}  // namespace

int acDrawText(HDC dc, const AnsiString& text, TRect& r, Cardinal flags) {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  const int result = DrawTextA(dc, text.c_str(), int(text.size()), &rc, flags);
  // DT_CALCRECT makes DrawText write the measured box into the rectangle, so it is copied back to
  // the caller.
  r = TRect{rc.left, rc.top, rc.right, rc.bottom};
  return result;
}

TSize acTextExtent(TCanvas* canvas, const AnsiString& text) {
  return canvas->TextExtent(text);
}
Integer acTextWidth(TCanvas* canvas, const AnsiString& text) {
  return acTextExtent(canvas, text).cx;
}
Integer acTextHeight(TCanvas* canvas, const AnsiString& text) {
  return acTextExtent(canvas, text).cy;
}
void acTextRect(TCanvas* canvas, const TRect& r, Integer x, Integer y, const AnsiString& text) {
  canvas->TextRect(r, x, y, text);
}

// Measures how far the text really reaches when drawn. Slanted or overhanging glyphs can put ink
// past the extent GDI reports, so the text is rendered on a probe bitmap and its last inked column
// is looked up. The result is never narrower than the reported extent. A null font means the
// default GUI font, and empty text returns after the plain measurement.
TSize acDrawnTextExtent(HFONT font, const AnsiString& text) {
  TSize out;
  if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HDC screen = GetDC(nullptr);
  if (!screen) return out;
  HGDIOBJ old = SelectObject(screen, font);
  acGetTextExtent(screen, text, out);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  if (text.empty() || out.cy <= 0) return out;
  // The text drawn black on white with room beyond its extent; the last
  // column with ink ends it.
  const Integer w = out.cx + out.cy + 8, h = out.cy;
  std::unique_ptr<TBitmap> probe(Acraster::NewBmp32(w, h));
  HDC dc = probe->Canvas()->Handle();
  PatBlt(dc, 0, 0, w, h, WHITENESS);
  const int saved = SaveDC(dc);
  SelectObject(dc, font);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  RECT rc{0, 0, w, h};
  DrawTextA(dc, text.c_str(), int(text.size()), &rc, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  RestoreDC(dc, saved);
  // GDI may still hold back drawing calls; the pixels can be read directly only after a flush.
  GdiFlush();
  const TacRaster r = Acraster::RasterOf(probe.get());
  // One past the rightmost ink found so far. Each row is scanned from the far edge back to this
  // column only, because ink left of it cannot change the result.
  Integer right = 0;
  for (Integer y = 0; y < h; ++y)
    for (Integer x = w - 1; x >= right; --x)
      if ((r.Row32(y)[x].C() & 0xFFFFFFu) != 0xFFFFFFu) {
        right = x + 1;
        break;
      }
  out.cx = std::max(out.cx, right);
  return out;
}

// Measures with the font selected in the DC. The size is written even when the call fails, so
// check the result before using it.
bool acGetTextExtent(HDC dc, const AnsiString& text, TSize& size) {
  SIZE s{};
  const bool ok = GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &s) != 0;
  size.cx = s.cx;
  size.cy = s.cy;
  return ok;
}

// Height of the font's line plus a fixed margin of 6 pixels, so a 13 pixel font gives 19.
Integer GetFontHeight(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight + 6;
}

TSize GetStringSize(HFONT font, const AnsiString& text) {
  TSize size{0, 0};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  if (!acGetTextExtent(dc, text, size)) size = TSize{0, 0};
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}

// Hands the canvas to the shared CutText as a measuring function, so the cutting rule itself needs
// no canvas.
AnsiString CutText(TCanvas* canvas, const AnsiString& text, Integer maxWidth) {
  return CutText([canvas](const std::string& s) { return int32_t(canvas->TextExtent(s).cx); }, text,
                 maxWidth);
}

namespace {

// The text's box in a (see TextBoxLayout), measured on the DC.
TRect TextBox(HDC dc, const char* text, TRect& a, Cardinal flags) {
  SIZE s{};
  // Word-broken text has no single-line extent, so it goes to the layout with a zero size, as null
  // text does.
  if (!(flags & DT_WORDBREAK) && text) GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &s);
  return TextBoxLayout(a, s.cx, s.cy, flags);
}

}  // namespace

// Computes the box even for null text, since the layout gets the caller's rectangle by reference.
// The canvas's brush is left clear. Disabled text also leaves the font in the shadow colour, so a
// caller who needs the old colour has to set it again.
void WriteText(TCanvas* canvas, const char* text, bool enabled, TRect& a, Cardinal flags) {
  if (!canvas) return;
  TRect r;
  WithCanvasFont(canvas, canvas->Font()->Color(), [&](HDC dc) { r = TextBox(dc, text, a, flags); });
  canvas->Brush()->SetStyle(bsClear);
  if (!text) return;
  if (enabled) {
    DrawAt(canvas, text, r, flags, canvas->Font()->Color());
    return;
  }
  canvas->Font()->SetColor(Graphics::ColorToRGB(clBtnHighlight));
  // The highlight copy goes first, one pixel down and right, so the shadow-coloured text lies over
  // it and looks engraved.
  DrawAt(canvas, text, Moved(r, 1, 1), flags, canvas->Font()->Color());
  canvas->Font()->SetColor(Graphics::ColorToRGB(clBtnShadow));
  DrawAt(canvas, text, r, flags, canvas->Font()->Color());
}

// Uses the font and text colour already in the DC, and leaves the background mode transparent.
void WriteTextOnDC(HDC dc, const char* text, bool enabled, TRect& a, Cardinal flags) {
  const TRect r = TextBox(dc, text, a, flags);
  SetBkMode(dc, TRANSPARENT);
  if (!text) return;
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  if (!enabled) {
    RECT moved{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
    DrawTextA(dc, text, -1, &moved, flags);
  }
  DrawTextA(dc, text, -1, &rc, flags);
}

// Draws straight into r without the box layout of WriteText; the enabled argument has no effect.
void acWriteText(TCanvas* canvas, const char* text, bool, TRect& r, Cardinal flags) {
  if (canvas && text) DrawAt(canvas, text, r, flags, canvas->Font()->Color());
}

// Draws with the colours of a skin section. A null manager is replaced by the default one; when
// there is still none, or the section gives no colours, the canvas's own font colour is used. Null
// text draws nothing.
void WriteTextEx(TCanvas* canvas, const char* text, bool enabled, TRect& a, Cardinal flags, Integer section,
                 bool hot, TsSkinManager* manager) {
  if (!canvas || !text) return;
  if (!manager && Calls.DefaultManager) manager = Calls.DefaultManager();
  SetBkMode(canvas->Handle(), TRANSPARENT);
  TacTextColors colors;
  if (!manager || !Calls.SectionTextColors ||
      !Calls.SectionTextColors(manager, section, enabled && hot, colors)) {
    DrawAt(canvas, text, a, flags, canvas->Font()->Color());
    return;
  }
  if (!enabled) {
    // Disabled text is blended with the section's colour and drawn without a contour. The mixed
    // colour stays in the canvas's font.
    canvas->Font()->SetColor(MixColors(colors.FontColor, colors.SectionColor, 0.4));
    DrawAt(canvas, text, a, flags, canvas->Font()->Color());
    return;
  }
  static const int dx[4] = {-1, 0, 1, 0}, dy[4] = {0, -1, 0, 1};
  // Contour entries run left, top, right, bottom, and -1 switches one off. They are drawn before
  // the text so that it covers their overlap.
  for (int i = 0; i < 4; ++i)
    if (colors.Contour[i] != -1) DrawAt(canvas, text, Moved(a, dx[i], dy[i]), flags, colors.Contour[i]);
  DrawAt(canvas, text, a, flags, colors.FontColor);
}

void acWriteTextEx(TCanvas* canvas, const char* text, bool enabled, TRect& a, Cardinal flags, Integer section,
                   bool hot, TsSkinManager* manager) {
  WriteTextEx(canvas, text, enabled, a, flags, section, hot, manager);
}

// Averages each channel over the part of r inside the bitmap, rounding down: reds of 10 and 21
// give 15. A null bitmap, or a rectangle with no pixel inside, gives clNone, so callers have to
// handle that value.
TColor MeanColour(TBitmap* bmp, const TRect& r) {
  if (!bmp) return clNone;
  const TacRaster px = Acraster::RasterOf(bmp);
  const TRect in = Rect(std::max<Integer>(r.Left, 0), std::max<Integer>(r.Top, 0),
                        std::min<Integer>(r.Right, px.Width()), std::min<Integer>(r.Bottom, px.Height()));
  uint64_t sum[3] = {0, 0, 0}, n = 0;
  for (Integer y = in.Top; y < in.Bottom; ++y)
    for (Integer x = in.Left; x < in.Right; ++x, ++n) {
      const TRasterPixel p = px.PixelBGRA(int32_t(x), int32_t(y));
      sum[0] += p.R, sum[1] += p.G, sum[2] += p.B;
    }
  if (n == 0) return clNone;
  return TColor((sum[0] / n) | ((sum[1] / n) << 8) | ((sum[2] / n) << 16));
}

Integer SysCheckWidth() {
  return g_checkWidth;
}
Integer SysCheckHeight() {
  return g_checkHeight;
}

// The result may point at holder, so holder must outlive it and stay unchanged while it is in use.
// Without a usable bitmap only the offsets, colour and ready flag are filled in.
TacBGRaster BGOf(const TCacheInfo& ci, TacRaster& holder) {
  TacBGRaster bg;
  bg.OffsetX = ci.OffsetX;
  bg.OffsetY = ci.OffsetY;
  bg.BackColor = ci.BackColor;
  bg.Ready = ci.Ready;
  if (ci.Bitmap) {
    holder = Acraster::RasterOf(ci.Bitmap);
    if (!holder.Empty()) bg.Bitmap = &holder;
  }
  return bg;
}

// Draws a small solid triangle in the middle of r, pixel by pixel. Directions other than 4 and 8
// draw nothing.
void DrawColorArrow(TCanvas* canvas, TColor color, const TRect& r, Integer direction) {
  if (!canvas) return;
  HDC dc = canvas->Handle();
  const COLORREF c = COLORREF(Graphics::ColorToRGB(color));
  const Integer W = r.Width(), H = r.Height();
  if (direction == 4) {
    // Four columns of 7, 5, 3 and 1 pixels from left to right make an arrow pointing right.
    const Integer x0 = r.Left + (W - 3) / 2, y0 = r.Top + (H - 6) / 2;
    for (Integer i = 0; i <= 3; ++i)
      for (Integer y = y0 + i; y <= y0 + 6 - i; ++y) SetPixel(dc, x0 + i, y, c);
  } else if (direction == 8) {
    // Four rows of 8, 6, 4 and 2 pixels from top to bottom make an arrow pointing down.
    const Integer x0 = r.Left + (W - 6) / 2 - 1, y0 = r.Top + (H - 3) / 2 - 1;
    for (Integer i = 0; i <= 3; ++i)
      for (Integer x = x0 + i; x <= x0 + 7 - i; ++x) SetPixel(dc, x, y0 + i, c);
  }
}

void CopyImage(TBitmap* bmp, TCustomImageList* list, Integer index) {
  if (!bmp || !list) return;
  bmp->SetSize(list->Width(), list->Height());
  // A list without a background colour gets magenta, so the transparent parts of the image end up
  // in a definite colour rather than in old pixels.
  const TColor back = list->BkColor() == clNone ? TColor(0xFF00FF) : list->BkColor();
  bmp->Canvas()->Brush()->SetStyle(bsSolid);
  bmp->Canvas()->Brush()->SetColor(back);
  bmp->Canvas()->FillRect(TRect{0, 0, list->Width(), list->Height()});
  list->Draw(bmp->Canvas(), 0, 0, index, true);
  GdiFlush();
}

// Paints a frame from Rs of S into Rt of T in three steps: corners at their own size, then sides,
// then the centre if wanted. K holds the corner sizes, F the frame widths, and SM the mode for
// each side: 0 tiles, 1 stretches, and other values leave the side unpainted.
void PaintControlByTemplate(TBitmap* T, TBitmap* S, const TRect& Rt, const TRect& Rs, const TRect& K,
                            const TRect& F, const TRect& SM, bool stretchCentre, bool drawCentre) {
  if (!T || !S) return;
  // The frame band is never deeper than its corner. With K.Left and K.Top 8 and F.Left and F.Top
  // 3, the corner becomes an 8 by 3 strip and a 3 by 5 strip below it, and the 5 by 5 pixels
  // inside that L keep what the target had.
  const Integer dl = std::min(K.Left, F.Left), dr = std::min(K.Right, F.Right);
  const Integer dt = std::min(K.Top, F.Top), db = std::min(K.Bottom, F.Bottom);
  HDC td = T->Canvas()->Handle(), sd = S->Canvas()->Handle();
  // The default stretch mode merges dropped pixels bit by bit when shrinking; this one discards
  // them, so colours stay those of the source.
  SetStretchBltMode(td, COLORONCOLOR);
  auto blt = [&](Integer x, Integer y, Integer w, Integer h, Integer sx, Integer sy) {
    if (w > 0 && h > 0) BitBlt(td, x, y, w, h, sd, sx, sy, SRCCOPY);
  };
  auto stretch = [&](Integer x, Integer y, Integer w, Integer h, Integer sx, Integer sy, Integer sw,
                     Integer sh) {
    if (w > 0 && h > 0 && sw > 0 && sh > 0) StretchBlt(td, x, y, w, h, sd, sx, sy, sw, sh, SRCCOPY);
  };
  // Corners: the corner's frame band, and the rest of its side when the
  // corner is deeper than the frame.
  blt(Rt.Left, Rt.Top, K.Left, dt, Rs.Left, Rs.Top);
  if (dt != K.Top) blt(Rt.Left, Rt.Top + dt, dl, K.Top - dt, Rs.Left, Rs.Top + dt);
  blt(Rt.Left, Rt.Bottom - db, K.Left, db, Rs.Left, Rs.Bottom - db);
  if (db != K.Bottom) blt(Rt.Left, Rt.Bottom - K.Bottom, dl, K.Bottom - db, Rs.Left, Rs.Bottom - K.Bottom);
  blt(Rt.Right - K.Right, Rt.Top, K.Right, dt, Rs.Right - K.Right, Rs.Top);
  if (dt != K.Top) blt(Rt.Right - dr, Rt.Top + dt, dr, K.Top - dt, Rs.Right - dr, Rs.Top + dt);
  blt(Rt.Right - K.Right, Rt.Bottom - db, K.Right, db, Rs.Right - K.Right, Rs.Bottom - db);
  if (db != K.Bottom)
    blt(Rt.Right - dr, Rt.Bottom - K.Bottom, dr, K.Bottom - db, Rs.Right - dr, Rs.Bottom - K.Bottom);

  // Size of the source between its corners. Zero, also when the corners meet or overlap, means
  // there is nothing to repeat, and the sides along that direction are skipped.
  const Integer cw = std::max(0, Rs.Width() - K.Right - K.Left),
                ch = std::max(0, Rs.Height() - K.Bottom - K.Top);
  auto vertical = [&](Integer mode, Integer tx, Integer sx, Integer w) {
    if (mode == 0) {
      for (const auto& span : Acpaint::TileSpans(Rt.Top + K.Top, Rt.Bottom - K.Bottom, ch, true))
        blt(tx, span.Pos, w, span.Len, sx, Rs.Top + K.Top);
    } else if (mode == 1) {
      stretch(tx, Rt.Top + K.Top, w, Rt.Height() - K.Top - K.Bottom, sx, Rs.Top + K.Top, w,
              Rs.Height() - K.Top - K.Bottom);
    }
  };
  auto horizontal = [&](Integer mode, Integer ty, Integer sy, Integer h) {
    if (mode == 0) {
      for (const auto& span : Acpaint::TileSpans(Rt.Left + K.Left, Rt.Right - K.Right, cw, true))
        blt(span.Pos, ty, span.Len, h, Rs.Left + K.Left, sy);
    } else if (mode == 1) {
      stretch(Rt.Left + K.Left, ty, Rt.Width() - K.Left - K.Right, h, Rs.Left + K.Left, sy,
              Rs.Width() - K.Left - K.Right, h);
    }
  };
  if (ch != 0) vertical(SM.Left, Rt.Left, Rs.Left, dl);
  if (cw != 0) horizontal(SM.Top, Rt.Top, Rs.Top, dt);
  if (ch != 0) vertical(SM.Right, Rt.Right - dr, Rs.Right - dr, dr);
  if (cw != 0) horizontal(SM.Bottom, Rt.Bottom - db, Rs.Bottom - db, db);

  if (!drawCentre) return;
  if (stretchCentre) {
    stretch(Rt.Left + K.Left, Rt.Top + K.Top, Rt.Width() - K.Left - K.Right, Rt.Height() - K.Top - K.Bottom,
            Rs.Left + K.Left, Rs.Top + K.Top, Rs.Width() - K.Left - K.Right, Rs.Height() - K.Top - K.Bottom);
  } else if (cw != 0 && ch != 0) {
    for (const auto& col : Acpaint::TileSpans(Rt.Left + K.Left, Rt.Right - K.Right, cw, true))
      for (const auto& row : Acpaint::TileSpans(Rt.Top + K.Top, Rt.Bottom - K.Bottom, ch, true))
        blt(col.Pos, row.Pos, col.Len, row.Len, Rs.Left + K.Left, Rs.Top + K.Top);
  }
  GdiFlush();
}

// ---------------------------------------------------------------------------
// Tiling

namespace {

// Rows top..bottom of the raster as a DIB for StretchDIBits: the whole
// stride wide, rows in memory order (top-down, or bottom-up for a raster
// stored that way).
struct TRasterDIB {
  BITMAPINFO info{};
  const void* bits = nullptr;
  // Keeps only a pointer into the raster, whose pixels must stay alive while the DIB is used. A
  // negative stride means the last row has the lowest address: with stride -400, rows 10 to 30
  // give width 100, height +20 and bits at row 29. A positive stride starts at the top row with a
  // negative height, which marks a top-down DIB.
  TRasterDIB(const TacRaster& r, int32_t top, int32_t bottom) {
    const ptrdiff_t stride = r.Stride();
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = LONG((stride < 0 ? -stride : stride) / 4);
    info.bmiHeader.biHeight = stride < 0 ? LONG(bottom - top) : -LONG(bottom - top);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bits = stride < 0 ? r.ScanLine(bottom - 1) : r.ScanLine(top);
  }
};

}  // namespace

// Plays the copies in plan order, so later ones cover earlier ones. Only a 32-bit source is
// accepted. The stretch mode is not set here: the caller chooses it on the DC.
void RunTilePlanDC(const TacTilePlan& plan, HDC dc, const TacRaster& S) {
  if (!dc || S.Empty() || S.PixelFormat() != Acraster::pf32bit) return;
  for (const TacTileCopy& c : plan.Copies) {
    if (c.Stretch) {
      const TRect& s = c.Source;
      const TRect& d = c.Target;
      if (d.Width() <= 0 || d.Height() <= 0 || s.Width() <= 0 || s.Height() <= 0) continue;
      // A stretched piece reaching outside the source is dropped whole, because trimming it would
      // change its scale.
      if (s.Left < 0 || s.Top < 0 || s.Right > S.Width() || s.Bottom > S.Height()) continue;
      // StretchBlt from a section holding the piece: the system's stretch of
      // a DIB handed over in memory breaks ties between rows the other way.
      std::unique_ptr<TBitmap> piece(Acraster::NewBmp32(s.Width(), s.Height()));
      TacRaster p = Acraster::RasterOf(piece.get());
      Acpaint::Blit(p, Rect(0, 0, s.Width(), s.Height()), S, s.Left, s.Top);
      StretchBlt(dc, d.Left, d.Top, d.Width(), d.Height(), piece->Canvas()->Handle(), 0, 0, s.Width(),
                 s.Height(), SRCCOPY);
      continue;
    }
    // The part of the copy that the source has; a negative source start
    // moves the target with it.
    Integer sx = c.Source.Left, sy = c.Source.Top, dx = c.Target.Left, dy = c.Target.Top;
    Integer w = c.Target.Width(), h = c.Target.Height();
    // With sx = -3, dx = 10 and w = 20 the copy becomes sx = 0, dx = 13 and w = 17, so the
    // remaining pixels land where they would have been.
    if (sx < 0) dx -= sx, w += sx, sx = 0;
    if (sy < 0) dy -= sy, h += sy, sy = 0;
    w = std::min(w, S.Width() - sx);
    h = std::min(h, S.Height() - sy);
    if (w <= 0 || h <= 0) continue;
    const TRasterDIB dib(S, sy, sy + h);
    // The DIB already starts at row sy, so the source row is 0, while sx still counts from the
    // start of the full-width row.
    StretchDIBits(dc, dx, dy, w, h, sx, 0, w, h, dib.bits, &dib.info, DIB_RGB_COLORS, SRCCOPY);
  }
}

// Bitmaps follow a tile plan; JPEG pictures are drawn whole through the canvas. Other kinds of
// graphic paint nothing.
void TileBitmap(TCanvas* canvas, const TRect& a, TGraphic* picture) {
  if (!canvas || !picture || picture->Empty()) return;
  const Integer pw = picture->Width(), ph = picture->Height();
  if (pw <= 0 || ph <= 0) return;
  HDC dc = canvas->Handle();
  if (auto* bmp = dynamic_cast<TBitmap*>(picture)) {
    HDC src = bmp->Canvas()->Handle();
    for (const TacTileCopy& c : PlanPictureTiles(a, pw, ph).Copies)
      BitBlt(dc, c.Target.Left, c.Target.Top, c.Target.Width(), c.Target.Height(), src, c.Source.Left,
             c.Source.Top, SRCCOPY);
    GdiFlush();
  } else if (dynamic_cast<TJPEGImage*>(picture)) {
    const int saved = SaveDC(dc);
    // Whole tiles can run over the right and bottom edges, so the clip trims them. A width of 100
    // with 40 pixel tiles takes three columns, the last one cut to 20.
    IntersectClipRect(dc, a.Left, a.Top, a.Right, a.Bottom);
    for (Integer i = 0; i <= a.Width() / pw; ++i)
      for (Integer j = 0; j <= a.Height() / ph; ++j) canvas->Draw(a.Left + i * pw, a.Top + j * ph, picture);
    RestoreDC(dc, saved);
    GdiFlush();
  }
}

// A non-empty picture takes precedence over the texture. On return a holds the part the plan left
// over, or -1 in all fields after a picture; on the early exits it is unchanged.
void TileBitmap(TCanvas* canvas, TRect& a, TGraphic* picture, const TacSkinImage& texture, int32_t mode) {
  if (!canvas) return;
  if (picture && !picture->Empty()) {
    TileBitmap(canvas, a, picture);
    a = Rect(-1, -1, -1, -1);
    return;
  }
  // Skin images are 32-bit; another source is not painted, and nothing is
  // reported as painted.
  if (!texture.Source || texture.Source->PixelFormat() != Acraster::pf32bit) return;
  const TacTilePlan plan = PlanTextureTiles(a, texture.SourceRect, mode);
  HDC dc = canvas->Handle();
  if (std::any_of(plan.Copies.begin(), plan.Copies.end(), [](const TacTileCopy& c) { return c.Stretch; }))
    SetStretchBltMode(dc, COLORONCOLOR);
  RunTilePlanDC(plan, dc, *texture.Source);
  GdiFlush();
  a = plan.Rest;
}

void TileMasked(TBitmap* bmp, TRect& a, const TacBGRaster& bg, const TacSkinImage& image, int32_t mode) {
  if (!bmp || bmp->Empty()) return;
  // The conversion comes before the raster is taken, since it can replace the pixel memory the
  // raster would point to.
  if (bmp->PixelFormat() != Acraster::pf32bit) bmp->SetPixelFormat(Acraster::pf32bit);
  GdiFlush();
  TacRaster t = Acraster::RasterOf(bmp);
  TileMasked(t, a, bg, image, mode);
}

// The pixel list decides the pattern, and each entry picks one of the two colours.
void FocusRect(TCanvas* canvas, const TRect& R, TColor color1, TColor color2) {
  if (!canvas) return;
  HDC dc = canvas->Handle();
  const COLORREF c1 = COLORREF(Graphics::ColorToRGB(color1)), c2 = COLORREF(Graphics::ColorToRGB(color2));
  for (const TacFocusPixel& p : FocusRectPixels(R)) SetPixelV(dc, p.X, p.Y, p.Second ? c2 : c1);
}

// Chooses the loader by extension, ignoring case. A missing file clears the picture, while an
// unknown extension leaves it as it was.
bool LoadJpegOrBmp(TPicture* picture, const std::string& fileName, bool grey) {
  if (!Sysutils::FileExists(fileName)) {
    picture->Assign(nullptr);
    return false;
  }
  const std::string ext = Sysutils::UpperCase(Sysutils::ExtractFileExt(fileName));
  if (ext == ".JPG" || ext == ".JPEG") {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(fileName);
    jpeg.SetGrayscale(grey);
    picture->Assign(&jpeg);
  } else if (ext == ".BMP") {
    picture->LoadFromFile(fileName);
    // Runs before the grey conversion, so that GrayScale works on 32-bit pixels.
    picture->Bitmap()->SetPixelFormat(pf32bit);
    if (grey) GrayScale(picture->Bitmap());
  }
  return false;
}

// The two halves have separate guards, so a repeated call does not measure again or take a second
// library reference.
void Initialization() {
  if (!g_checkWidth) {
    HBITMAP h = LoadBitmapA(nullptr, MAKEINTRESOURCEA(0x7FF7));  // OBM_CHECKBOXES
    BITMAP bm{};
    if (h && GetObjectA(h, sizeof bm, &bm)) {
      // The system bitmap holds a grid of boxes, 4 across and 3 down, so a 52 by 39 sheet gives 13
      // by 13.
      g_checkWidth = bm.bmWidth / 4;
      g_checkHeight = bm.bmHeight / 3;
    }
    if (h) DeleteObject(h);
  }
  if (g_user32) return;
  g_user32 = LoadLibraryA("user32.dll");
  if (g_user32) {
    // A missing export gives null, which acLayered then reports for the first of the two.
    UpdateLayeredWindow = Proc<TUpdateLayeredWindow>(g_user32, "UpdateLayeredWindow");
    SetLayeredWindowAttributes = Proc<TSetLayeredWindowAttributes>(g_user32, "SetLayeredWindowAttributes");
  }
}

// Clears the pointers before the library goes, so none is left leading into it. The check box
// sizes stay valid, and Initialization can run again afterwards.
void Finalization() {
  UpdateLayeredWindow = nullptr;
  SetLayeredWindowAttributes = nullptr;
  if (g_user32) FreeLibrary(g_user32);
  g_user32 = nullptr;
}

}  // namespace Sgraphutils
