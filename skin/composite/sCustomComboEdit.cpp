/*
 * Works out, without touching a window, how an edit with a drop-down button is laid out, which
 * picture the button shows and what an event does to the popup. The functions keep no state and
 * use only the values passed in. Geometry runs in one direction: the glyph list gives the button's
 * width, and that width bounds the text beside it. For the popup, Decide turns an event and a few
 * facts into an action that the caller carries out. InkGlyph alone changes its argument,
 * recolouring pixels in place.
 */
#include "skin/composite/sCustomComboEdit.h"

#include <algorithm>
#include <cstdlib>

#include "skin/graphics/sGraphUtils.h"

namespace Scustomcomboedit {

uint32_t StyleBits(TacComboAlign a) {
  constexpr uint32_t multiline = 0x4, clipChildren = 0x2000000;
  static constexpr uint32_t align[] = {0 /* ES_LEFT */, 2 /* ES_RIGHT */, 1 /* ES_CENTER */};
  // The table is needed because the two orders differ: right is 1 in the enum but 2 as a style,
  // and centre the reverse. A value past caCenter falls back to left, so it can't read beyond the
  // array.
  return multiline | clipChildren | align[a <= caCenter ? a : caLeftJustify];
}

TRect EditRect(Integer clientWidth, Integer clientHeight, bool bordered, bool ctl3d, bool showButton,
               Integer buttonWidth) {
  const Integer left = bordered && !ctl3d ? 2 : 0;
  const Integer right = clientWidth - (showButton ? buttonWidth : 0);
  return Rect(left, 0, right, clientHeight);
}

Integer ClientInset(bool bordered, bool ctl3d) {
  return bordered && ctl3d ? 2 : 0;
}

TRect TextRect(Integer width, Integer height, Integer borderWidth, bool ctl3d, bool showButton,
               Integer buttonWidth) {
  const Integer b = borderWidth;
  return Rect(b + (ctl3d ? 0 : 2), b, width - b - (showButton ? buttonWidth : 0), height - b);
}

TacGlyphGeometry GlyphGeometry(Integer listWidth, Integer listHeight, bool noGlyph) {
  TacGlyphGeometry g;
  // A 64 by 16 list gives 4 frames 16 wide; a 20 by 16 list doesn't divide and stays one picture
  // 20 wide. The height test comes first so that the modulo can't divide by zero. The width test
  // keeps an empty list (0 % 16 is 0) from giving a count of 0, which the next line divides by.
  g.ImageCount =
      listHeight > 0 && listWidth % listHeight == 0 && listWidth >= listHeight ? listWidth / listHeight : 1;
  g.Width = noGlyph ? 0 : listWidth / g.ImageCount;
  g.Height = listHeight;
  return g;
}

Integer ButtonWidth(const TacGlyphGeometry& g) {
  return g.Width + 2;
}

TacGlyphChoice ChooseGlyph(Integer userCount, Integer imageIndex, Integer imageIndexHot,
                           Integer imageIndexPressed, Integer state, Integer current, Integer defaultIndex) {
  TacGlyphChoice c;
  if (userCount > 0 && imageIndex >= 0 && imageIndex < userCount) {
    c.UserImages = true;
    c.NumGlyphs = 1;
    Integer i = current;
    if (state == 0) i = imageIndex;
    if (state == 1) i = imageIndexHot;
    if (state == 2) i = imageIndexPressed;
    // An unset hot or pressed index (-1), or one past the list, shows the normal image, which the
    // test above has found valid.
    c.ImageIndex = i < 0 || i >= userCount ? imageIndex : i;
    return c;
  }
  c.ImageIndex = defaultIndex;
  c.NumGlyphs = 3;
  return c;
}

TPoint PopupPos(TPoint editOnScreen, TSize edit, TSize popup, TacPopupAlign align, const TacDesktop& desk) {
  const Integer pw = popup.cx, ph = popup.cy, ew = edit.cx;
  Integer y = editOnScreen.Y + edit.cy;
  if (desk.Height < y + ph) y = editOnScreen.Y - ph;
  Integer x;
  if (align == paRight) {
    x = editOnScreen.X + ew - pw;
    // With the edit at 10, 100 wide, and a popup of 197, x starts as 10 + 100 - 197 = -87. On a
    // desktop beginning at 0 this adds 97 and gives 10, the edit's own left edge.
    if (x < desk.Left) x += pw - ew;
  } else {
    x = editOnScreen.X;
    if (desk.Width < x + pw) x -= pw - ew;
  }
  if (x < desk.Left)
    x = desk.Left;
  else if (desk.Width < x + pw)
    x = desk.Width - pw;
  return TPoint{x, y};
}

TacPopupState StateOf(bool assigned, bool visible) {
  if (!assigned) return TacPopupState::None;
  return visible ? TacPopupState::DroppedDown : TacPopupState::Hidden;
}

TacPopupAct Decide(TacPopupEvent e, const TacPopupFacts& f) {
  const bool dropped = f.State == TacPopupState::DroppedDown;
  switch (e) {
    case TacPopupEvent::ButtonClick:
      if (f.ReadOnly) return TacPopupAct::Nothing;
      if (dropped) return TacPopupAct::Close;
      return f.State == TacPopupState::Hidden ? TacPopupAct::Show : TacPopupAct::Nothing;
    case TacPopupEvent::EditMouseDown:
      return dropped ? TacPopupAct::Close : TacPopupAct::Nothing;
    case TacPopupEvent::CancelMode:
      if (!dropped || f.Sender == TacSender::Edit || f.Sender == TacSender::Popup ||
          f.Sender == TacSender::Button || f.Sender == TacSender::InsidePopup)
        return TacPopupAct::Nothing;
      return TacPopupAct::Close;
    case TacPopupEvent::FocusChanged:
      return dropped && f.ToOtherControl ? TacPopupAct::Close : TacPopupAct::Nothing;
    case TacPopupEvent::KillFocus:
      return f.ClosesOnKillFocus && f.State != TacPopupState::None ? TacPopupAct::Close
                                                                   : TacPopupAct::Nothing;
  }
  return TacPopupAct::Nothing;
}

bool ChangeFires(TacPopupState s) {
  return s != TacPopupState::DroppedDown;
}

bool TypingReadOnly(bool directInput, bool readOnly) {
  return !directInput || readOnly;
}

bool PasteAllowed(bool directInput, bool readOnly) {
  return directInput && !readOnly;
}

bool ClickKeyActs(uint16_t pressed, uint16_t clickKey, Integer glyphWidth) {
  return pressed == clickKey && glyphWidth > 0;
}

TacKeyRoute KeyPressRoute(char key, bool hasParentForm) {
  TacKeyRoute r;
  r.DialogKey = (key == '\r' || key == '\x1b') && hasParentForm;
  r.Cleared = key == '\r';
  return r;
}

namespace {

TColor ColourOf(const TRasterPixel& p) {
  return TColor(p.R) | (TColor(p.G) << 8) | (TColor(p.B) << 16);
}

int Apart(const TRasterPixel& a, const TRasterPixel& b) {
  return std::max({std::abs(a.R - b.R), std::abs(a.G - b.G), std::abs(a.B - b.B)});
}

uint8_t Toward(uint8_t from, int to, int num, int den) {
  // The result stays between from and to while num is within 0..den, so the cast loses nothing:
  // from 40 to 200 at 50 of 100 gives 120. den must not be 0.
  return uint8_t(from + (to - from) * num / den);
}

}  // namespace

bool InkGlyph(TRaster& drawn, const TRaster& band, TColor ink) {
  constexpr double readable = 3.0;
  const int32_t w = std::min(drawn.Width(), band.Width()), h = std::min(drawn.Height(), band.Height());
  if (drawn.PixelFormat() != pf32bit || band.PixelFormat() != pf32bit) return false;
  // The strongest ink: the pixel the glyph changed most.
  int strongest = 0;
  TRasterPixel glyph, under;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int d = Apart(drawn.Row32(y)[x], band.Row32(y)[x]);
      if (d > strongest) {
        strongest = d;
        glyph = drawn.Row32(y)[x];
        under = band.Row32(y)[x];
      }
    }
  // The glyph changed no pixel, so there is no ink to judge; leaving here also keeps 0 from
  // reaching Toward as the divisor.
  if (strongest == 0) return false;
  const TColor ground = ColourOf(under);
  if (Sgraphutils::ColourContrast(ColourOf(glyph), ground) >= readable) return false;
  if (Sgraphutils::ColourContrast(ink, ground) < readable)
    ink = Sgraphutils::ColourContrast(0xFFFFFF, ground) >= Sgraphutils::ColourContrast(0, ground) ? 0xFFFFFF
                                                                                                  : 0;
  const int r = ink & 0xFF, g = (ink >> 8) & 0xFF, b = (ink >> 16) & 0xFF;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const TRasterPixel& u = band.Row32(y)[x];
      TRasterPixel& p = drawn.Row32(y)[x];
      // Taken before p is overwritten below. A pixel's distance from the band stands for its
      // coverage, which keeps soft edges soft: with a strongest distance of 80, a pixel 20 away
      // gets a quarter of the new ink.
      const int cover = std::min(Apart(p, u), strongest);
      if (cover == 0) continue;
      p.R = Toward(u.R, r, cover, strongest);
      p.G = Toward(u.G, g, cover, strongest);
      p.B = Toward(u.B, b, cover, strongest);
    }
  return true;
}

}  // namespace Scustomcomboedit
