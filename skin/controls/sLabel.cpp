/*
 * Does the arithmetic behind sticky and shadow labels without touching a window. A sticky label
 * asks for a place beside its partner, with the side reversed when the partner is the one moved.
 * For a shadow, the margins set the text's room, the buffer is prepared at the bitmap's size, the
 * mask is blurred into it and the blend colours the bitmap. The blend scales the buffer's bytes in
 * place, so each painting has to start again from Prepare.
 */
#include "skin/controls/sLabel.h"

#include <algorithm>

namespace Slabel {

TAlignTo OppositeSide(TAlignTo Side) {
  switch (Side) {
    case altLeft:
      return altRight;
    case altRight:
      return altLeft;
    case altTop:
      return altBottom;
    case altBottom:
      return altTop;
  }
  return Side;
}

TPoint StickyPosition(TAlignTo Side, const TRect& Anchor, Integer MovedW, Integer MovedH, Integer Gap) {
  const Integer aw = Anchor.Right - Anchor.Left, ah = Anchor.Bottom - Anchor.Top;
  // Truncation toward zero makes the way back exact: a label 14 high beside a control 21 high sits
  // 7 / 2 = 3 lower, and the control beside that label -7 / 2 = -3, where it was.
  const Integer besideTop = Anchor.Top + (ah - MovedH) / 2;
  switch (Side) {
    case altLeft:
      return TPoint{Anchor.Left - MovedW - Gap, besideTop};
    case altRight:
      return TPoint{Anchor.Left + aw + Gap, besideTop};
    case altTop:
      return TPoint{Anchor.Left, Anchor.Top - MovedH - Gap};
    case altBottom:
      return TPoint{Anchor.Left, Anchor.Top + ah + Gap};
  }
  return TPoint{Anchor.Left, Anchor.Top};
}

TacShadowMargins ShadowMargins(Integer Distance, Integer Blur) {
  return {std::min<Integer>(0, Distance - Blur), std::max<Integer>(0, Distance + Blur)};
}

TRect ShadowTextRect(const TRect& R, const TacShadowMargins& M) {
  return Rect(R.Left - M.LeftTop, R.Top - M.LeftTop, R.Right - M.RightBottom, R.Bottom - M.RightBottom);
}

void TacShadowBuffer::Prepare(Integer Width, Integer Height) {
  // The two extra cells let smoothing read four neighbours at the bitmap's edge.
  stride_ = std::max<Integer>(0, Width) + 2;
  rows_ = std::max<Integer>(0, Height) + 2;
  const size_t need = 2 * size_t(stride_) * size_t(rows_);
  if (bytes_.size() < need) bytes_.resize(need);
  std::fill(bytes_.begin(), bytes_.begin() + ptrdiff_t(need), uint8_t(0));
}

void ShadowStamp(TacShadowBuffer& Buf, const TRaster& Mask) {
  const Integer w = std::min<Integer>(Mask.Width(), Buf.Stride() - 2);
  const Integer h = std::min<Integer>(Mask.Height(), Buf.Rows() - 2);
  for (Integer y = 0; y < h; ++y) {
    const TRasterPixel* row = Mask.Row32(y);
    for (Integer x = 0; x < w; ++x)
      if (row[x].B) Buf.At(x + 1, y + 1) = 255;
  }
}

void ShadowSmooth(TacShadowBuffer& Buf) {
  for (Integer y = 1; y < Buf.Rows() - 1; ++y)
    for (Integer x = 1; x < Buf.Stride() - 1; ++x)
      Buf.At(x, y) =
          uint8_t((Buf.At(x, y - 1) + Buf.At(x, y + 1) + Buf.At(x - 1, y) + Buf.At(x + 1, y)) >> 2);
}

void ShadowBlur(TacShadowBuffer& Buf, const TRaster& Mask, Integer Passes) {
  for (Integer i = 0; i < Passes; ++i) {
    // Stamping again on each pass puts the letters back to 255, so they do not fade as their edges
    // spread.
    ShadowStamp(Buf, Mask);
    ShadowSmooth(Buf);
  }
}

void ShadowBlend(TRaster& Bmp, TacShadowBuffer& Buf, uint8_t Alpha, TRasterPixel Shadow, bool OwnBackground,
                 TRasterPixel Background) {
  const Integer w = std::min<Integer>(Bmp.Width(), Buf.Stride() - 2);
  const Integer h = std::min<Integer>(Bmp.Height(), Buf.Rows() - 2);
  for (Integer y = 0; y < h; ++y) {
    TRasterPixel* row = Bmp.Row32(y);
    for (Integer x = 0; x < w; ++x) {
      uint8_t& c = Buf.At(x + 1, y + 1);
      // Cell 255 with alpha 255 gives 65025 shr 8 = 254. The weights a and i sum to 255, so the
      // blended bytes cannot overflow.
      const uint32_t a = (uint32_t(c) * Alpha) >> 8;
      c = uint8_t(a);
      const uint32_t i = 255 - a;
      TRasterPixel& p = row[x];
      const TRasterPixel& b = OwnBackground ? p : Background;
      const uint8_t nb = uint8_t((i * b.B + Shadow.B * a) >> 8);
      const uint8_t ng = uint8_t((i * b.G + Shadow.G * a) >> 8);
      const uint8_t nr = uint8_t((i * b.R + Shadow.R * a) >> 8);
      p.B = nb;
      p.G = ng;
      p.R = nr;
    }
  }
}

TPoint ShadowMove(TacLabelSide Side, Integer Remembered, Integer Now) {
  if (Remembered > 0 || Remembered == Now) return TPoint{0, 0};
  // From -3 to -5, d is -2: a left-justified label goes 2 left and up while its margin grows by 2,
  // so the text stays put.
  const Integer d = Now - Remembered;
  switch (Side) {
    case lsLeft:
      return TPoint{d, d};
    case lsRight:
      return TPoint{-d, d};
    default:
      return TPoint{0, 0};
  }
}

}  // namespace Slabel
