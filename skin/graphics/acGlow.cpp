/*
 * Works out the size and screen position of the glow round a control, and how much of the painted
 * glow is cut away where part of the control is hidden.
 */
#include "skin/graphics/acGlow.h"

namespace Acglow {

TacGlowGeometry GlowGeometry(const TRect& R, const TRect& V, int32_t bl, int32_t bt, int32_t br, int32_t bb,
                             int32_t m) {
  TacGlowGeometry g;
  int32_t gw = R.Width() + bl + br - 2 * m;
  int32_t gh = R.Height() + bt + bb - 2 * m;
  int32_t dl = 0, dt = 0;
  if (R.Width() != V.Width() || R.Height() != V.Height()) {
    const int32_t vw = V.Width(), vh = V.Height();
    // With border 10, margin 2 and V.Left 30 the cut is 38, putting the window at R.Left + 30.
    dl = V.Left != 0 ? bl + V.Left - m : 0;
    dt = V.Top != 0 ? bt + V.Top - m : 0;
    const int32_t dr = R.Width() == V.Right ? 0 : (dl != 0 ? gw - dl - vw : R.Width() + br - vw - m);
    const int32_t db = R.Height() == V.Bottom ? 0 : (dt != 0 ? gh - dt - vh : R.Height() + bb - vh - m);
    gw -= dl + dr;
    gh -= dt + db;
  }
  g.Width = gw;
  g.Height = gh;
  g.CutLeft = dl;
  g.CutTop = dt;
  g.Left = R.Left + m + dl - bl;
  g.Top = R.Top + m + dt - bt;
  g.Show = gw > 0 && gh > 0;
  return g;
}

}  // namespace Acglow
