/*
 * Asks a control by message what lies behind its children, falls back on having it paint itself or
 * on its plain colour, and converts the resulting record for the painters.
 */
#include "skin/core/sGraphUtilsBGWin.h"

#include "classlib/win/Controls.h"
#include "classlib/win/Graphics.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"

namespace Sgraphutils {

void PaintNowInto(const TacBGInfo& info, const std::function<void(UINT, WPARAM)>& send) {
  HDC dc = info.TargetDC;
  const int saved = SaveDC(dc);
  // The clip rectangle is given in logical units, so the origin moves first: with Origin.X 10 and
  // Area.Left 0 the clip starts at logical 10, which lands back on 0.
  OffsetViewportOrgEx(dc, -info.Origin.X, -info.Origin.Y, nullptr);
  IntersectClipRect(dc, info.Area.Left + info.Origin.X, info.Area.Top + info.Origin.Y,
                    info.Area.Right + info.Origin.X, info.Area.Bottom + info.Origin.Y);
  send(WM_ERASEBKGND, WPARAM(dc));
  send(WM_PAINT, WPARAM(dc));
  RestoreDC(dc, saved);
}

bool GetBGInfo(TacBGInfo& info, TControl* control, bool paintNow) {
  if (!control) return false;
  info.Kind = btUnknown;
  info.PaintNow = paintNow;
  const WPARAM code = Smessages::MakeAlphaWParam(Smessages::accQueryBGInfo);
  const LPARAM lp = reinterpret_cast<LPARAM>(&info);
  auto* w = dynamic_cast<TWinControl*>(control);
  if (w && w->HandleAllocated())
    SendMessageA(w->Handle(), Smessages::SM_ALPHACMD, code, lp);
  else
    control->Perform(Smessages::SM_ALPHACMD, code, lp);
  // btNotReady counts as an answer too, so a caller that gets true must still look at Kind.
  if (info.Kind != btUnknown) return true;
  if (paintNow) {
    // Graphic controls and windowed ones with a window paint themselves.
    if (info.TargetDC && (!w || w->HandleAllocated()))
      PaintNowInto(info, [control](UINT msg, WPARAM dc) { control->Perform(msg, dc, 0); });
    return false;
  }
  info.Kind = btFill;
  TColor c = TColor(
      control->Perform(Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQueryBGColor), 0));
  // A zero reply counts as no colour given.
  info.BackColor = c != 0 ? c : Graphics::ColorToRGB(control->Color());
  return false;
}

TCacheInfo BGInfoToCI(const TacBGInfo& info) {
  // Kinds other than btCache become a plain fill.
  if (info.Kind == btCache) return Acntutils::MakeCacheInfo(info.Bitmap, info.Origin.X, info.Origin.Y);
  TCacheInfo ci;
  ci.Bitmap = nullptr;
  ci.OffsetX = info.Origin.X;
  ci.OffsetY = info.Origin.Y;
  ci.Ready = false;
  ci.BackColor = Graphics::ColorToRGB(info.BackColor);
  return ci;
}

}  // namespace Sgraphutils
