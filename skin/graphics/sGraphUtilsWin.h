// The parts of sGraphUtils that draw through GDI: text glow, fading through
// shapes, font smoothing, and the layered-window entry points looked up at
// start-up.
#pragma once

#include "classlib/win/Graphics.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/StdCtrls.h"
#include "skin/graphics/acPaintTypes.h"
#include "skin/graphics/sConstPaint.h"
#include "skin/graphics/sGraphUtils.h"

class TsSkinManager;

namespace Sgraphutils {

using TUpdateLayeredWindow = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                           DWORD);
using TSetLayeredWindowAttributes = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
// Null when user32 lacks them.
extern TUpdateLayeredWindow UpdateLayeredWindow;
extern TSetLayeredWindowAttributes SetLayeredWindowAttributes;
bool acLayered();

// Replaces the font's handle by one with the same description and
// anti-aliased quality.
void SetFontSmoothing(TFont* font);

// Draws the glow of text (laid out in r with the DrawText flags) into the
// 32-bit target. sides: bit 1 left, 2 up, 4 right, 8 down draws extra copies
// one pixel off. The 8-bit mask is made when mask is null or of another size,
// and kept for the caller, who frees it. A glow size below 1 draws nothing.
void acDrawGlowForText(TBitmap* target, const char* text, const TRect& r, Cardinal flags, Cardinal sides,
                       Integer glowSize, TColor color, TBitmap*& mask);

// Copies a rectangle of the canvas to the DC at p, tinted with the colour and
// fading toward the edges over blur rings (transparency in percent).
void FadeRect(TCanvas* canvas, const TRect& source, HDC target, const TPoint& p, Integer transparency,
              TColor color, Integer blur, TsShadowingShape shape);
void FadeRect(TCanvas* canvas, const TRect& source, HDC target, const TPoint& p, Integer transparency,
              TColor color, Integer blur, TsShadowingShape shape, Integer radius);
// Tints a rectangle of the bitmap with the colour (read as a TColor),
// fading toward the edges.
void FadeBmp(TBitmap* bmp, const TRect& r, Integer transparency, TsColor color, Integer blur, Integer radius);

// ----- text through the system's ANSI calls

// DrawText of the whole string; its result.
int acDrawText(HDC dc, const AnsiString& text, TRect& r, Cardinal flags);
TSize acTextExtent(TCanvas* canvas, const AnsiString& text);
Integer acTextWidth(TCanvas* canvas, const AnsiString& text);
Integer acTextHeight(TCanvas* canvas, const AnsiString& text);
void acTextRect(TCanvas* canvas, const TRect& r, Integer x, Integer y, const AnsiString& text);
bool acGetTextExtent(HDC dc, const AnsiString& text, TSize& size);
// The room a single line of text takes when drawn in the font: its extent,
// wider where the drawn ink runs past it (small bold sizes do).
TSize acDrawnTextExtent(HFONT font, const AnsiString& text);
// Text-metric height of the font on the screen plus 6.
Integer GetFontHeight(HFONT font);
// Extent of the text in the font on the screen; (0, 0) when that fails.
TSize GetStringSize(HFONT font, const AnsiString& text);
// The text shortened with "..." to fit maxWidth in the canvas's font.
AnsiString CutText(TCanvas* canvas, const AnsiString& text, Integer maxWidth);
// Draws the text centred vertically (embossed when disabled); a gets the
// text's box grown by one (DT_WORDBREAK leaves it).
void WriteText(TCanvas* canvas, const char* text, bool enabled, TRect& a, Cardinal flags);
void WriteTextOnDC(HDC dc, const char* text, bool enabled, TRect& a, Cardinal flags);
void acWriteText(TCanvas* canvas, const char* text, bool enabled, TRect& r, Cardinal flags);
// The text in the section's colours (contours first); disabled, once in the
// section's font colour mixed with its colour. Manager null: the default.
void WriteTextEx(TCanvas* canvas, const char* text, bool enabled, TRect& a, Cardinal flags, Integer section,
                 bool hot, TsSkinManager* manager = nullptr);
void acWriteTextEx(TCanvas* canvas, const char* text, bool enabled, TRect& a, Cardinal flags, Integer section,
                   bool hot, TsSkinManager* manager);
// The mean colour ($00BBGGRR) of r in the bitmap: what text written there
// must read on; clNone for a rectangle outside it.
TColor MeanColour(TBitmap* bmp, const TRect& r);

// Paints the source rectangle of source into the target rectangle of
// target: corners of the corner sizes, the frame widths of the sides tiled
// (mode 0) or stretched (1, COLORONCOLOR) or left (other), the centre tiled
// or stretched when drawCentre is set.
void PaintControlByTemplate(TBitmap* target, TBitmap* source, const TRect& rt, const TRect& rs,
                            const TRect& corners, const TRect& frame, const TRect& sideModes,
                            bool stretchCentre, bool drawCentre);

// ----- tiling on canvases (the decisions are the portable plans')

// Tiles the picture over a: a TBitmap by BitBlt (whole tiles, then the cut
// ones), a TJPEGImage drawn with the canvas's Draw under a clip to a; other
// classes and empty pictures draw nothing.
void TileBitmap(TCanvas* canvas, const TRect& a, TGraphic* picture);
// A picture with an image is tiled over a (a becomes (-1, -1, -1, -1));
// otherwise the texture is laid into a by the fill mode (a value of
// TacFillMode) and a keeps the part not painted. Stretching sets the
// canvas's stretch mode to COLORONCOLOR. A texture without a source draws
// nothing.
void TileBitmap(TCanvas* canvas, TRect& a, TGraphic* picture, const TacSkinImage& texture, int32_t mode);
// Executes a tiling plan on a DC from a raster: plain copies clipped to the
// raster, stretched ones (in the DC's stretch mode) only from a source
// rectangle inside it.
void RunTilePlanDC(const TacTilePlan& plan, HDC dc, const TacRaster& source);
// The masked image tiled into a of the bitmap (made 32-bit first), as the
// raster form does.
void TileMasked(TBitmap* bmp, TRect& a, const TacBGRaster& bg, const TacSkinImage& image, int32_t mode);

// A small filled triangle centred in r: direction 4 points right (4 x 7),
// 8 points down (8 x 4); other directions draw nothing.
void DrawColorArrow(TCanvas* canvas, TColor color, const TRect& r, Integer direction);
// The bitmap sized to the list's images, filled with its background colour
// (0xFF00FF for none) and the image drawn at (0, 0).
void CopyImage(TBitmap* bmp, TCustomImageList* list, Integer index);

// A cache info as the portable background; holder keeps the raster view of
// its bitmap while the result is used.
TacBGRaster BGOf(const TCacheInfo& ci, TacRaster& holder);

// The system check box's size, measured at start-up from the system bitmap
// OBM_CHECKBOXES (a quarter of its width, a third of its height).
Integer SysCheckWidth();
Integer SysCheckHeight();

// A check-box glyph centred in r (defined with the alpha painter whose glyph
// drawing it uses, sAlphaGraphWin.cpp): the skin image's first state drawn with
// DrawSkinGlyph (lighter when disabled) when glyph is given, else the
// system's check box over the background. checkWidth and checkHeight are
// the glyph's size (the system's for the system glyph).
void acDrawCheckGlyph(const TRect& r, TCheckBoxState state, bool enabled, TBitmap* bmp, const TacBGRaster& bg,
                      const TacSkinImage* glyph, Integer checkWidth, Integer checkHeight);

// ----- bitmaps, DC fills and copies as the painters call them: thin forms
// over the raster functions of the same names. Target bitmaps are made
// 32-bit first; so are the sources of the alpha and mask copies.

// A new device-independent 32-bit bitmap; the caller frees it.
TBitmap* CreateBmp32(Integer width, Integer height);
// The same 32-bit bitmap under its older name.
TBitmap* CreateBmp24(Integer width, Integer height);
// A new bitmap of bmp's size and pixel format; the pixels are not copied.
TBitmap* CreateBmpLike(TBitmap* bmp);
// Fills r (right and bottom exclusive) with a solid brush of the colour,
// system colours converted; the DC's state comes back.
void FillDC(HDC dc, const TRect& r, TColor color);
// Takes the rectangles of owner's visible windowed children (with a handle),
// moved by (x, y), out of the DC's clip region, so that painting the owner's
// background leaves them alone.
void ExcludeControls(HDC dc, TWinControl* owner, Integer x, Integer y);
// A frame of the given widths inside r: the top band, the left band, the
// bottom band, the right band.
void FillDCBorder(HDC dc, const TRect& r, Integer wl, Integer wt, Integer wr, Integer wb, TColor color);
// Copies only the frame of width n of the rectangle (x, y, w, h) from the
// same place relative to (sx, sy) of src.
void BitBltBorder(HDC dst, Integer x, Integer y, Integer w, Integer h, HDC src, Integer sx, Integer sy,
                  Integer n);
// The image in the upper half of r with alpha from the mask in its lower
// half; nil when r has no rows or columns or does not lie inside bmp.
TBitmap* CreateAlphaBmp(TBitmap* bmp, const TRect& r);
// A new bitmap turned by 90 degrees, nil unless bmp is 32-bit; freeSource
// frees bmp and sets it to nil in either case.
TBitmap* MakeRotated90(TBitmap*& bmp, bool clockwise, bool freeSource);
void CopyChannel32(TBitmap* target, TBitmap* source, Integer channel);
void CopyChannel32(TBitmap* target, TBitmap* source, Integer channel, const TRect& targetRect,
                   const TRect& sourceRect);
void GrayScale(TBitmap* bmp);
void GrayScaleTrans(TBitmap* bmp, TsColor key);
// Alpha copy; with a ready background and update set, key pixels take it.
void CopyByMask(const TRect& targetRect, const TRect& sourceRect, TBitmap* target, TBitmap* source,
                const TCacheInfo& ci, bool update);
void CopyBmp32(const TRect& targetRect, const TRect& sourceRect, TBitmap* target, TBitmap* source,
               const TCacheInfo& ci, bool update, TColor grey, Integer blend, bool reflect);
// The whole source at (x, y) without its key pixels. The key is read as the
// glyph painters read it: a TColor value (red in the low byte) in a TsColor.
void CopyTransBitmaps(TBitmap* target, TBitmap* source, Integer x, Integer y, TsColor key);
// r's Right and Bottom are its last column and row.
void CopyTransRect(TBitmap* target, TBitmap* source, Integer x, Integer y, const TRect& r, TColor key,
                   const TCacheInfo& ci, bool update);
void CopyTransRectA(TBitmap* target, TBitmap* source, Integer x, Integer y, const TRect& r, TColor key,
                    const TCacheInfo& ci);
// The glyph (one image or a strip of count cells) for a state; a 4-bit
// glyph or Sconst::acOldGlyphsOrder keeps the old order of the cells. The
// last flag is not used.
void DrawGlyphEx(TBitmap* glyph, TBitmap* target, const TRect& r, Integer count, bool enabled,
                 TsDisabledGlyphKind kinds, Integer state, Integer blend, bool down, bool flag);

// A raised or sunken frame of the given width: the top and left lines in
// the first colour, the right and bottom ones in the second. On return r is
// shrunk by the width on every side and width is 0 (a width of 0 or less
// draws nothing and stays).
void DrawRectangleOnDC(HDC dc, TRect& r, TColor topLeft, TColor bottomRight, Integer& width);
// A ".JPG"/".JPEG" or ".BMP" file into the picture (grey on request; a
// bitmap becomes 32-bit); a missing file clears the picture, another
// extension leaves it. Always false; loader errors pass on.
bool LoadJpegOrBmp(TPicture* picture, const std::string& fileName, bool grey);

// The dotted focus frame (the portable FocusRectPixels) on a canvas.
void FocusRect(TCanvas* canvas, const TRect& R, TColor color1, TColor color2);

void Initialization();
void Finalization();

}  // namespace Sgraphutils
