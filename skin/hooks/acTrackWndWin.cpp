/*
 * Answers a native track bar's paint messages by composing the bar in the cache bitmap of SkinData
 * and copying that to the window. The geometry is asked from the control by messages while
 * painting, and the arithmetic on it is left to the Actrackwnd functions. A paint runs from
 * acWndProc through AC_WMPaint and PrepareCache to PaintBody, which picks the skinned or the plain
 * drawing. TrackSection must be set before an image is looked up, and channel_ before ticks are
 * placed, because the helpers read both from the object.
 */
#include "skin/hooks/acTrackWndWin.h"

#include <memory>

#include "classlib/win/Graphics.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acButtonWndWin.h"

using Actrackwnd::TacThumbPlan;
using Actrackwnd::TacTickSpots;
using Actrackwnd::TAPoint;
using Actrackwnd::TBS_AUTOTICKS_;
using Actrackwnd::ThumbPlan;
using Actrackwnd::TickSpots;
using Skinhookshelpers::StyleOf;

namespace {

// Asks the parent to have its cache ready before the bar takes its
// background from it.
constexpr uint16_t accParentCacheFirst = 5;

// The section of a bar whose skin has no "TRACKBAR".
constexpr const char* kPlainSection = "CHECKBOX";

// A control that leaves the message unanswered yields the 1 x 1 rectangle that r starts with.
TRect Asked(HWND h, UINT msg) {
  RECT r{0, 0, 1, 1};
  SendMessageA(h, msg, 0, reinterpret_cast<LPARAM>(&r));
  return TRect(r.left, r.top, r.right, r.bottom);
}

// One state of a glyph into the bitmap at p, over the bitmap itself.
void Glyph(TBitmap* bmp, const TsMaskData& md, const TPoint& p, Integer state) {
  TacRaster target = Acraster::RasterOf(bmp);
  TacRaster holder;
  const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(bmp, 0, 0), holder);
  Salphagraph::DrawSkinGlyph(target, p, state, 1, Skinpaintmanager::ImageOfOwner(md), bg);
}

// The part r of a 32-bit raster as a raster of its own.
TacRaster Cut(const TacRaster& src, const TRect& r) {
  TacRaster out(r.Width(), r.Height(), pf32bit);
  for (Integer y = 0; y < r.Height(); ++y)
    for (Integer x = 0; x < r.Width(); ++x) {
      // r may reach past src, so each pixel is tested: with src 20 wide and r.Left 18, only x 0
      // and 1 are copied.
      const Integer sx = r.Left + x, sy = r.Top + y;
      if (sx >= 0 && sy >= 0 && sx < src.Width() && sy < src.Height()) out.Row32(y)[x] = src.Row32(sy)[sx];
    }
  return out;
}

void Paste(TacRaster& dst, const TacRaster& src, const TPoint& at) {
  for (Integer y = 0; y < src.Height(); ++y)
    for (Integer x = 0; x < src.Width(); ++x) {
      // Clipped against dst in the same way: at.X of -2 drops the first two columns of src.
      const Integer dx = at.X + x, dy = at.Y + y;
      if (dx >= 0 && dy >= 0 && dx < dst.Width() && dy < dst.Height()) dst.Row32(dy)[dx] = src.Row32(y)[x];
    }
}

// Resampled to w x h; a source too small to filter is taken as it is.
TacRaster Resampled(TacRaster& src, Integer w, Integer h) {
  TacRaster out(w, h, pf32bit);
  if (src.Width() < 2 || src.Height() < 2 || w < 1 || h < 1) return out;
  Sgraphutils::Stretch(src, out, w, h, ftMitchell);
  return out;
}

}  // namespace

TacTrackWnd::TacTrackWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                         const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!m) return;
  // SectionIndex is tested just below, so it has to match the current skin first.
  SkinData->UpdateIndexes();
  // A skin without the bar's section: the bar on the look its parent's
  // other bars take, not the system's white face in a skinned dialog.
  if (SkinData->SectionIndex < 0 && m->GetSkinIndex(kPlainSection) >= 0) {
    SkinData->SkinSection_ = kPlainSection;
    // The new name alone would leave the old negative SectionIndex in place, so the indexes are
    // looked up again.
    SkinData->UpdateIndexes();
  }
}

bool TacTrackWnd::IsVertical() const {
  return Actrackwnd::IsVerticalStyle(StyleOf(WindowHandle));
}

Integer TacTrackWnd::TickMarks() const {
  return Actrackwnd::TickMarksOf(StyleOf(WindowHandle));
}

Integer TacTrackWnd::TickStyle() const {
  return Actrackwnd::TickStyleOf(StyleOf(WindowHandle));
}

TRect TacTrackWnd::ChannelRect() const {
  // The common control reports the channel of a vertical bar with its axes swapped, so the
  // orientation goes along with the rectangle.
  return Actrackwnd::ChannelOf(Asked(WindowHandle, TBM_GETCHANNELRECT), IsVertical());
}

TRect TacTrackWnd::ThumbRect() const {
  return Asked(WindowHandle, TBM_GETTHUMBRECT);
}

Integer TacTrackWnd::TickCount() const {
  // The count includes the ticks at both ends of the range, unlike the indexes that TickPos takes.
  return Integer(SendMessageA(WindowHandle, TBM_GETNUMTICS, 0, 0));
}

Integer TacTrackWnd::TickPos(Integer Index) const {
  // Index 0 is the first tick after the start of the range; the end ticks cannot be asked for this
  // way.
  return Integer(SendMessageA(WindowHandle, TBM_GETTICPOS, WPARAM(Index), 0));
}

// One negative answer covers no manager, no section and no such image. An answer of 0 or more also
// proves the manager exists, which is why callers then use its Images without a test.
Integer TacTrackWnd::ImageOf(const char* Name) const {
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!m || TrackSection < 0) return -1;
  const Integer i = m->GetMaskIndex(TrackSection, "TRACKBAR", Name);
  return m->IsValidImgIndex(i) ? i : -1;
}

TAPoint TacTrackWnd::TicksArray() {
  const TRect thumb = ThumbRect();
  const bool vertical = IsVertical();
  const Integer n = TickCount();
  if (StyleOf(WindowHandle) & TBS_AUTOTICKS_)
    return Actrackwnd::TicksArray(n, channel_, thumb, vertical, TickStep);
  // Ticks set one by one: the control knows where the inner ones are.
  std::vector<Integer> inner;
  // The two end ticks are taken off the count: 5 ticks give the inner indexes 0, 1 and 2, and 2 or
  // fewer give none.
  for (Integer i = 0; i + 2 < n; ++i) inner.push_back(TickPos(i));
  // Ticks placed by hand need not be evenly spaced, so a step left by an earlier automatic layout
  // is cleared.
  TickStep = 0;
  return Actrackwnd::PlacedTicks(channel_, thumb, vertical, inner);
}

void TacTrackWnd::PaintTick(const TPoint& P, bool Horizontal) {
  TsSkinManager* m = SkinData->GetSkinManager();
  TBitmap* bmp = SkinData->CacheBitmap;
  const Integer i = ImageOf(Horizontal ? "TICKHORZ" : "TICKVERT");
  if (i < 0) {
    TRect r = Actrackwnd::PlainTick(P, Horizontal, TickLength);
    Integer width = 1;
    Sgraphutils::DrawRectangleOnDC(bmp->Canvas()->Handle(), r, clBtnShadow, clWhite, width);
    return;
  }
  const TsMaskData& md = m->Images[size_t(i)];
  // The image ends at P along the bar instead of starting there: one 3 wide at P.X 40 covers 37 to
  // 39.
  const TPoint at = Horizontal ? TPoint(P.X - Smaskdata::WidthOfImage(md), P.Y)
                               : TPoint(P.X, P.Y - Smaskdata::HeightOfImage(md));
  Glyph(bmp, md, at, Mode());
}

void TacTrackWnd::PaintTicks(bool Horizontal) {
  if (TickStyle() == 0) return;
  const TacTickSpots spots =
      TickSpots(TicksArray(), channel_, ThumbRect(), !Horizontal, TickMarks(), TickLength);
  for (const TPoint& p : spots.Before) PaintTick(p, Horizontal);
  for (const TPoint& p : spots.After) PaintTick(p, Horizontal);
}

void TacTrackWnd::PaintTicksHor() {
  PaintTicks(true);
}

void TacTrackWnd::PaintTicksVer() {
  PaintTicks(false);
}

void TacTrackWnd::PaintBar() {
  TsSkinManager* m = SkinData->GetSkinManager();
  const bool vertical = IsVertical();
  channel_ = ChannelRect();
  const Integer i = ImageOf("SLIDERCHANNEL");
  if (i >= 0) {
    const TsMaskData& md = m->Images[size_t(i)];
    // One less than the image's size across the bar: an image 8 high on a horizontal bar gives 7.
    const Integer t = (vertical ? Smaskdata::WidthOfImage(md) : Smaskdata::HeightOfImage(md)) - 1;
    // Stored back into channel_ so that the ticks drawn below are placed against the narrowed
    // channel. Without an image the control's own rectangle stays.
    channel_ = Actrackwnd::NarrowChannel(channel_, t, vertical);
    TBitmap* bmp = SkinData->CacheBitmap;
    Salphagraph::DrawSkinRect(bmp, channel_, Acntutils::MakeCacheInfo(bmp), md,
                              Scommondata::ControlIsActive(SkinData) ? 1 : 0, true, m);
  }
  if (vertical)
    PaintTicksVer();
  else
    PaintTicksHor();
}

void TacTrackWnd::PaintPlainBar() {
  const bool vertical = IsVertical();
  channel_ = ChannelRect();
  HDC dc = SkinData->CacheBitmap->Canvas()->Handle();
  RECT c{channel_.Left, channel_.Top, channel_.Right, channel_.Bottom};
  DrawEdge(dc, &c, EDGE_SUNKEN, BF_RECT);
  if (vertical)
    PaintTicksVer();
  else
    PaintTicksHor();
  // The thumb comes after the channel and the ticks so that it covers them where they meet.
  const TRect t = ThumbRect();
  RECT thumb{t.Left, t.Top, t.Right, t.Bottom};
  if (thumb.right > thumb.left && thumb.bottom > thumb.top)
    DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH | (Pressed ? DFCS_PUSHED : 0));
}

void TacTrackWnd::PaintThumb() {
  TsSkinManager* m = SkinData->GetSkinManager();
  const bool vertical = IsVertical();
  // A vertical bar prefers its own image and falls back to the common one; with neither, no thumb
  // is drawn.
  Integer i = vertical ? ImageOf("SLIDERVMASK") : -1;
  if (i < 0) i = ImageOf("SLIDERMASK");
  if (i < 0) return;
  const TsMaskData& md = m->Images[size_t(i)];
  const Integer w = Smaskdata::WidthOfImage(md), h = Smaskdata::HeightOfImage(md);
  if (w <= 0 || h <= 0) return;
  const TRect thumb = ThumbRect();
  const TacThumbPlan plan = ThumbPlan(thumb, w, h, vertical, TickMarks());
  TBitmap* bmp = SkinData->CacheBitmap;
  if (plan.Direct) {
    Glyph(bmp, md, Actrackwnd::CentredIn(thumb, w, h), Mode());
    return;
  }
  // Scaling needs a thumb with an area; the direct case above has already returned.
  if (thumb.Width() <= 0 || thumb.Height() <= 0) return;
  // Through a working bitmap of the image's size: what lies under the thumb
  // brought to w x h, the image on it, and the whole back to the thumb.
  TacRaster cache = Acraster::RasterOf(bmp);
  TacRaster under = Cut(cache, thumb);
  std::unique_ptr<TBitmap> work(Sgraphutils::CreateBmp32(w, h));
  TacRaster wr = Acraster::RasterOf(work.get());
  Paste(wr, Resampled(under, w, h), TPoint(0, 0));
  // What lies under the thumb is flipped here and the whole is flipped back after the image is
  // drawn. The background thus ends the right way round and only the image stays mirrored.
  if (plan.Mirror) Actrackwnd::Mirror(wr, !vertical);
  Glyph(work.get(), md, Actrackwnd::CentredIn(Rect(0, 0, w, h), w, h), Mode());
  // Glyph drew into the bitmap through a raster of its own, so wr is taken anew before it is read.
  wr = Acraster::RasterOf(work.get());
  if (plan.Mirror) Actrackwnd::Mirror(wr, !vertical);
  Paste(cache, Resampled(wr, thumb.Width(), thumb.Height()), thumb.TopLeft());
}

void TacTrackWnd::PaintBody() {
  TsSkinManager* m = SkinData->GetSkinManager();
  TBitmap* bmp = SkinData->CacheBitmap;
  const Integer w = WindowExtent.cx, h = WindowExtent.cy;
  TCacheInfo parent;
  Scommondata::GetParentCacheHwnd(WindowHandle, parent);
  // The background goes first, over the full window, because everything after it is drawn on top.
  Sgraphutils::PaintItem(SkinData, parent, true, Mode(), Rect(0, 0, w, h), PosInParent, bmp, false);
  // Looked up before the branch, since ImageOf answers -1 for every name while this is negative.
  TrackSection = m ? m->GetSkinIndex("TRACKBAR") : -1;
  if (TrackSection < 0) {
    PaintPlainBar();
  } else {
    PaintBar();
    PaintThumb();
  }
  // Dimming comes last so that it takes in the channel, ticks and thumb as well.
  if (!IsWindowEnabled(WindowHandle)) Acbuttonwnd::Dim(SkinData, parent, PosInParent, w, h);
}

void TacTrackWnd::PrepareCache() {
  Scommondata::InitCacheBmp(SkinData);
  TBitmap* bmp = SkinData->CacheBitmap;
  // PaintBody uses the bitmap without a test, so a missing one or an empty window ends here, with
  // BackgroundStale left as it was.
  if (!bmp || WindowExtent.cx <= 0 || WindowExtent.cy <= 0) return;
  bmp->SetSize(WindowExtent.cx, WindowExtent.cy);
  PaintBody();
  SkinData->BackgroundStale = false;
}

void TacTrackWnd::AC_WMPaint(TMessage& Message) {
  const HWND h = WindowHandle;
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  Acsbutils::PaintFromCache(h, SkinData, Message, [&](HDC given) {
    // Measured again as the callback runs, because PrepareCache sizes the bitmap from
    // WindowExtent.
    Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
    if (ParentHandle) Svclutils::SendAMessage(ParentHandle, accParentCacheFirst);
    // A hidden window is still painted when the caller brings its own device context.
    if (!IsWindowVisible(h) && !given) return;
    HDC dc = given ? given : GetDC(h);
    if (!dc) return;
    // Built anew at each paint without asking BackgroundStale, so the thumb's position and the
    // pressed state are current.
    PrepareCache();
    if (TBitmap* bmp = SkinData->CacheBitmap)
      BitBlt(dc, 0, 0, bmp->Width(), bmp->Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
    // Only a context obtained here is released; a given one belongs to the caller.
    if (!given) ReleaseDC(h, dc);
  });
}

void TacTrackWnd::acWndProc(TMessage& Message) {
  // A true answer means the message is finished; all others go on to the base class.
  if (Acsbutils::PressablePaintStep(Message, Pressed, [this](TMessage& m) { AC_WMPaint(m); })) return;
  TacMainWnd::acWndProc(Message);
}

// ---------------------------------------------------------------------------
namespace Actrackwnd {

void Initialization() {
  // The first slot, the adapter's, stays empty: this kind is wrapped on the dialog path only.
  Acwrapperkinds::Register(Acwrapperkinds::dkTrackBar, {nullptr, Acwrapperkinds::DialogWrapper<TacTrackWnd>});
}

void Finalization() {
  Acwrapperkinds::Register(Acwrapperkinds::dkTrackBar, {});
}

}  // namespace Actrackwnd
