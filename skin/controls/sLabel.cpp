#include "skin/controls/sLabel.h"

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

}  // namespace Slabel
