// Decisions of the skinned labels that need no window: where a sticky label
// (or the control it sticks to) goes beside its partner, and which side is
// the partner's when the control is the one moved; the shadow label's
// margins, its blur (stamp and in-place smoothing on one byte a pixel), the
// blend of the blurred mask in the shadow colour, and how far the label
// moves when the shadow's geometry changes.
#pragma once

#include <cstdint>
#include <vector>

#include "classlib/rtl/Raster.h"
#include "classlib/rtl/System.h"

enum TAlignTo { altLeft, altTop, altBottom, altRight };

namespace Slabel {

// The side seen from the other partner: top and bottom swap, left and right.
TAlignTo OppositeSide(TAlignTo Side);
// The new top-left of the moved control (MovedW x MovedH) on Side of the
// anchor, Gap pixels apart; halves round toward zero.
TPoint StickyPosition(TAlignTo Side, const TRect& Anchor, Integer MovedW, Integer MovedH, Integer Gap);

// The shadow label ------------------------------------------------------------

// The text's room: the left-top margin Min(0, distance - blur) and the
// right-bottom one Max(0, distance + blur).
struct TacShadowMargins {
  Integer LeftTop = 0, RightBottom = 0;
  // What auto-sizing adds in each direction.
  Integer Growth() const { return RightBottom - LeftTop; }
};
TacShadowMargins ShadowMargins(Integer Distance, Integer Blur);
// The text's rectangle inside the label's: left and top less the left-top
// margin, right and bottom less the right-bottom one.
TRect ShadowTextRect(const TRect& R, const TacShadowMargins& M);

// The blur's bytes: one a pixel of the shadow bitmap with a zero border of
// one cell all round (stride S = width + 2, N = height + 2 rows). The store
// lives between paintings and only grows; each painting clears 2 S N bytes.
class TacShadowBuffer {
 public:
  void Prepare(Integer Width, Integer Height);
  Integer Stride() const { return stride_; }
  Integer Rows() const { return rows_; }
  uint8_t& At(Integer X, Integer Y) { return bytes_[size_t(Y) * size_t(stride_) + size_t(X)]; }
  uint8_t At(Integer X, Integer Y) const { return bytes_[size_t(Y) * size_t(stride_) + size_t(X)]; }
  size_t Capacity() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
  Integer stride_ = 0, rows_ = 0;
};

// Cell (x + 1, y + 1) becomes 255 where the mask's pixel (x, y) has a blue
// byte.
void ShadowStamp(TacShadowBuffer& Buf, const TRaster& Mask);
// Rows 1..N-2, columns 1..S-2 left to right: the cell becomes the sum of its
// four neighbours shr 2, in place (above and left already this pass's).
void ShadowSmooth(TacShadowBuffer& Buf);
// Passes of stamp and smoothing (none for 0 or fewer).
void ShadowBlur(TacShadowBuffer& Buf, const TRaster& Mask, Integer Passes);
// a = cell x alpha shr 8 (kept in the cell), each colour byte becomes
// ((255 - a) B + a s) shr 8 with s the shadow's byte; B the pixel's own
// byte (see-through) or the background's; the fourth byte stays.
void ShadowBlend(TRaster& Bmp, TacShadowBuffer& Buf, uint8_t Alpha, TRasterPixel Shadow, bool OwnBackground,
                 TRasterPixel Background);

// How far a label moves when its shadow offset (distance - blur) goes from
// Remembered to Now: only while the old one was 0 or below, left-justified
// right and down by the change, right-justified left and down, centred not.
enum TacLabelSide { lsLeft, lsRight, lsCentre };
TPoint ShadowMove(TacLabelSide Side, Integer Remembered, Integer Now);

}  // namespace Slabel
