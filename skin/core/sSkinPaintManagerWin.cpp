/*
 * Turns section and image indexes, control data and mask records into the plain images, looks and
 * colours that the raster painters take, then calls those painters. Indexes are checked against
 * the skin manager before its tables are read, and an image without a bitmap of its own is paired
 * with its manager's master bitmap. Text drawing picks a section first, then tints that section's
 * colours with the control's hue and saturation. Border painting works in the control's cache
 * bitmap and copies only the outer band to the caller's DC. Initialization has to run before other
 * code can reach the glow and destruction callbacks through the call table, and Finalization
 * clears them again.
 */
#include "skin/core/sSkinPaintManagerWin.h"

#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/Sborders.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Acskincalls::Calls;

namespace {

// The pointer is borrowed from the manager's tables, so images built with it must not outlive that
// bitmap.
const TacRaster* Master(TsSkinManager* m) {
  return m && m->Tables.MasterBitmap ? m->Tables.MasterBitmap.get() : nullptr;
}

bool ValidImage(TsSkinManager* m, Integer i) {
  return m && m->IsValidImgIndex(i);
}

}  // namespace

namespace Sgraphutils {

// The skin's width gets two extra pixels and the height gets none: a 13 by 13 check image is
// reported as 15 by 13.
Integer CheckWidth(TsSkinManager* m) {
  if (m && m->Active() && ValidImage(m, m->FixedIndexes.SmallCheckedImage))
    return Smaskdata::WidthOfImage(m->Images[size_t(m->FixedIndexes.SmallCheckedImage)]) + 2;
  return SysCheckWidth();
}

Integer CheckHeight(TsSkinManager* m) {
  if (m && m->Active() && ValidImage(m, m->FixedIndexes.SmallCheckedImage))
    return Smaskdata::HeightOfImage(m->Images[size_t(m->FixedIndexes.SmallCheckedImage)]);
  return SysCheckHeight();
}

void acDrawCheck(const TRect& r, TCheckBoxState state, bool enabled, TBitmap* bmp, const TCacheInfo& ci,
                 TsSkinManager* m) {
  if (!m) return;
  // A state other than cbUnchecked and cbChecked takes the grayed image.
  const Integer index = state == cbUnchecked ? m->FixedIndexes.SmallUncheckedImage
                        : state == cbChecked ? m->FixedIndexes.SmallCheckedImage
                                             : m->FixedIndexes.SmallGrayedImage;
  TacRaster holder;
  const TacBGRaster bg = Salphagraph::BGOf(ci, holder);
  if (ValidImage(m, index)) {
    const TacSkinImage image = Smaskdata::ImageOf(m->Images[size_t(index)], Master(m));
    acDrawCheckGlyph(r, state, enabled, bmp, bg, &image, CheckWidth(m), CheckHeight(m));
  } else {
    // The size can still be the skin's here, because CheckWidth and CheckHeight look only at the
    // checked image, not at the one missing for this state.
    acDrawCheckGlyph(r, state, enabled, bmp, bg, nullptr, CheckWidth(m), CheckHeight(m));
  }
}

namespace {

void DrawIn(TCanvas* canvas, const char* text, const TRect& r, Cardinal flags, TColor colour) {
  // ColorToRGB resolves system colours such as clBtnShadow, which are not RGB values themselves.
  Acraster::TTextDC dc(canvas->Handle(), canvas->Font(), COLORREF(Graphics::ColorToRGB(colour)), 0xFFFFFF,
                          true);
  // DrawTextA gets a copy of the rectangle, so flags that make it write the rectangle back do not
  // change the caller's.
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  DrawTextA(dc.Handle(), text, -1, &rc, flags);
}

// Saves the DC and the font style; both come back on every way out.
class TTextState {
 public:
  // SaveDC covers the DC's state but not the canvas's font object, so the style is remembered
  // separately.
  explicit TTextState(TCanvas* canvas) : canvas_(canvas), style_(canvas->Font()->Style()) {
    saved_ = SaveDC(canvas->Handle());
  }
  ~TTextState() {
    RestoreDC(canvas_->Handle(), saved_);
    if (canvas_->Font()->Style() != style_) canvas_->Font()->SetStyle(style_);
  }
  // A copy would restore the same saved DC level twice.
  TTextState(const TTextState&) = delete;
  TTextState& operator=(const TTextState&) = delete;

 private:
  TCanvas* canvas_;
  TFontStyles style_;
  int saved_;
};

// The section whose text colours the control writes in: a see-through
// check box, radio button, group box or graphic control borrows them from
// what lies behind it.
Integer TextSection(TsCommonData* D, TsSkinManager* m, int s) {
  // The control's own section is the starting value and is returned even when invalid, so callers
  // check the result before indexing Sections.
  Integer F = D->SectionIndex;
  const bool borrows = dynamic_cast<TGraphicControl*>(D->HostControl) || D->KindCode == 32 ||
                       D->KindCode == 33 || D->KindCode == 74;
  // Borrowing needs a parent to lie on and a transparency of at least 1 in the state being drawn,
  // normal or hot. The index is validated before the Sections lookup.
  if (borrows && D->HostControl && D->HostControl->Parent() && m->IsValidSkinIndex(D->SectionIndex) &&
      m->Sections[size_t(D->SectionIndex)].StateProps[s].Transparency >= 1)
    F = Scommondata::GetFontIndex(D->HostControl, D->SectionIndex, m, 0);
  return F;
}

TColor Tinted(TsCommonData* D, TColor c) {
  // The hue is shifted first and the saturation applied to the result.
  return ChangeSaturation(ChangeHue(D->HUEOffset(), c), D->Saturation());
}

}  // namespace

TColor TextColourOf(TsCommonData* D, bool hot, TColor Fallback) {
  TsSkinManager* m = D ? D->GetSkinManager() : nullptr;
  // Null data also leaves m null, so the test stops before D is dereferenced.
  if (!m || !D->Skinned() || D->CustomFont()) return Fallback;
  const int s = hot ? 1 : 0;
  const Integer F = TextSection(D, m, s);
  if (!m->IsValidSkinIndex(F)) return Fallback;
  return Tinted(D, m->Sections[size_t(F)].StateProps[s].FontColors.Color);
}

void WriteTextEx(TCanvas* canvas, const char* text, bool enabled, TRect& A, Cardinal flags, TsCommonData* D,
                 bool hot) {
  if (!canvas || !text || !D) return;
  TsSkinManager* m = D->GetSkinManager();
  // Must be set up before the underline and the clipping below, since its destructor undoes both
  // on each of the returns that follow.
  TTextState state(canvas);
  // The check for zero or above keeps an unset negative section from matching an equally unset web
  // button section.
  if (hot && m && D->SectionIndex >= 0 && D->SectionIndex == m->FixedIndexes.WebButtonSection) {
    TFontStyles style = canvas->Font()->Style();
    style.Include(fsUnderline);
    canvas->Font()->SetStyle(style);
  }
  HDC dc = canvas->Handle();
  // This narrows whatever clipping the DC already has; RestoreDC brings the earlier region back.
  IntersectClipRect(dc, A.Left, A.Top, A.Right, A.Bottom);
  canvas->Brush()->SetStyle(bsClear);
  const TColor fontColour = canvas->Font()->Color();
  if (!m || !D->Skinned() || D->CustomFont()) {
    if (enabled) {
      DrawIn(canvas, text, A, flags, fontColour);
    } else {
      // Without a skin, disabled text looks embossed: a highlight copy one pixel right and down,
      // then the shadow-coloured text over it.
      DrawIn(canvas, text, TRect{A.Left + 1, A.Top + 1, A.Right + 1, A.Bottom + 1}, flags, clBtnHighlight);
      DrawIn(canvas, text, A, flags, clBtnShadow);
    }
    return;
  }
  const int s = hot ? 1 : 0;
  const Integer F = TextSection(D, m, s);
  if (!m->IsValidSkinIndex(F)) {
    DrawIn(canvas, text, A, flags, fontColour);
    return;
  }
  const TsGeneralData& sec = m->Sections[size_t(F)];
  const TsGenState& st = sec.StateProps[s];
  auto tint = [D](TColor c) { return Tinted(D, c); };
  // The glow goes into the cache bitmap rather than onto the canvas, so it is skipped when there
  // is no cache. The mask handed back belongs to this function, and deleting a null one does no
  // harm.
  if (D->CacheBitmap && st.GlowSize != 0) {
    TBitmap* mask = nullptr;
    acDrawGlowForText(D->CacheBitmap, text, A, flags, 15, st.GlowSize, tint(st.GlowColor), mask);
    delete mask;
  }
  if (!enabled) {
    // Disabled text blends the section's general FontColor with the skin's global colour instead
    // of using the state's colours, and it gets no contours.
    DrawIn(canvas, text, A, flags, tint(MixColors(sec.FontColor.Color, m->Tables.GetGlobalColor(), 0.4)));
    return;
  }
  const TsFontColor& fc = st.FontColors;
  const TColor contour[4] = {fc.Left, fc.Top, fc.Right, fc.Bottom};
  // The offsets pair with the contour order left, top, right, bottom. With A.Left at 10, the left
  // contour is drawn at 9 and the right one at 11; a colour of -1 leaves that side out.
  static const int dx[4] = {-1, 0, 1, 0}, dy[4] = {0, -1, 0, 1};
  for (int i = 0; i < 4; ++i)
    if (contour[i] != -1)
      DrawIn(canvas, text, TRect{A.Left + dx[i], A.Top + dy[i], A.Right + dx[i], A.Bottom + dy[i]}, flags,
             tint(contour[i]));
  // The text proper comes last so that it covers the contours. DT_NOCLIP lifts only DrawText's own
  // clipping, and the clip region set above still bounds the output.
  DrawIn(canvas, text, A, flags | DT_NOCLIP, tint(fc.Color));
}

void acWriteTextEx(TCanvas* canvas, const char* text, bool enabled, TRect& a, Cardinal flags,
                   TsCommonData* data, bool hot, TsSkinManager*) {
  // The manager argument is ignored; WriteTextEx takes the manager from the control's data.
  WriteTextEx(canvas, text, enabled, a, flags, data, hot);
}

void TileBitmap(TCanvas* canvas, TRect& a, TGraphic* picture, const TsMaskData& md, TacFillMode mode) {
  TileBitmap(canvas, a, picture, Skinpaintmanager::ImageOfOwner(md), int32_t(mode));
}

void TileMasked(TBitmap* bmp, TRect& a, const TCacheInfo& ci, const TsMaskData& md, TacFillMode mode) {
  TacRaster holder;
  TileMasked(bmp, a, Salphagraph::BGOf(ci, holder), Skinpaintmanager::ImageOfOwner(md), int32_t(mode));
}

}  // namespace Sgraphutils

namespace Salphagraph {

void DrawSkinRect(TBitmap* bmp, const TRect& r, const TCacheInfo& ci, const TsMaskData& md, Integer state,
                  bool updateCorners, TsSkinManager*) {
  TacRaster t = Acraster::Bits32(bmp);
  if (t.Empty()) return;
  TacRaster holder;
  const TacBGRaster bg = BGOf(ci, holder);
  DrawSkinRect(t, r, bg, Skinpaintmanager::ImageOfOwner(md), state, updateCorners);
}

TacItemLook ItemLookOf(TsSkinManager* m, Integer section, Integer state) {
  TacItemLook look;
  if (!m || !m->IsValidSkinIndex(section)) return look;
  // Only states 0 and 1 have properties here, so a pressed state of 2 uses those of state 1.
  const TsGenState& st = m->Sections[size_t(section)].StateProps[std::max(0, std::min(state, Integer(1)))];
  look.Color = st.Color;
  look.Transparency = st.Transparency;
  look.ImagePercent = st.ImagePercent;
  look.GradientPercent = st.GradientPercent;
  // The gradient is a borrowed pointer into the section, so the look must be used while the
  // manager's data stays in place.
  look.Gradient = st.Gradient.get();
  if (st.ImagePercent > 0 && ValidImage(m, st.Texture))
    look.Texture = Smaskdata::ImageOf(m->Images[size_t(st.Texture)], Master(m));
  return look;
}

void PaintItem32(Integer section, bool, Integer state, const TRect& r, const TPoint&, TBitmap* bmp,
                 TsSkinManager* m) {
  // The default manager may be null as well, so the check for null comes after this.
  if (!m) m = Sskinmanager::DefaultManager;
  if (!bmp || bmp->Empty() || r.IsEmpty() || !m || !m->IsValidSkinIndex(section)) return;
  // The format is changed before the raster is taken, as the raster describes the bitmap's pixels
  // at that moment.
  if (bmp->PixelFormat() != Acraster::pf32bit) bmp->SetPixelFormat(Acraster::pf32bit);
  const TsGeneralData& sec = m->Sections[size_t(section)];
  // A state of 5 with three states becomes 2. A StateCount of 0 gives -1 first, which the outer
  // max lifts to 0.
  state = std::max(Integer(0), std::min(state, sec.StateCount - 1));
  TacRaster t = Acraster::RasterOf(bmp);
  TacSkinImage border;
  const bool hasBorder = ValidImage(m, sec.BorderImage);
  if (hasBorder) border = Smaskdata::ImageOf(m->Images[size_t(sec.BorderImage)], Master(m));
  // The look is limited to states 0 and 1, while the border gets the full clamped state and can so
  // show a pressed picture of its own.
  PaintItem32(t, r, ItemLookOf(m, section, std::min(state, Integer(1))), hasBorder ? &border : nullptr,
              state);
}

void PaintItemBG32(Integer section, Integer state, const TRect& r, const TPoint&, TBitmap* bmp,
                   TsSkinManager* m, Integer, Integer, TColor customColor) {
  // A null manager ends the call here; the default one is not tried as in PaintItem32.
  if (!bmp || bmp->Empty() || !m || !m->IsValidSkinIndex(section)) return;
  if (bmp->PixelFormat() != Acraster::pf32bit) bmp->SetPixelFormat(Acraster::pf32bit);
  TacRaster t = Acraster::RasterOf(bmp);
  PaintItemBG32(t, r, ItemLookOf(m, section, state), customColor);
}

void DrawSmallSkinRect(TBitmap* bmp, const TRect& r, bool, const TCacheInfo& ci, const TsMaskData& md,
                       Integer state, TsSkinManager*) {
  TacRaster t = Acraster::Bits32(bmp);
  if (t.Empty()) return;
  TacRaster holder;
  const TacBGRaster bg = BGOf(ci, holder);
  DrawSmallSkinRect(t, r, bg, Skinpaintmanager::ImageOfOwner(md), state);
}

void FillTransPixels32(TBitmap* target, TBitmap* source, const TRect& r, const TPoint& offset,
                       Integer imageIndex, TsSkinManager* m, Integer cornerCode) {
  if (!target || !source) return;
  TacRaster t = Acraster::RasterOf(target), s = Acraster::RasterOf(source);
  // Neither bitmap is converted: unless both are already 32-bit, nothing is drawn.
  if (t.PixelFormat() != Acraster::pf32bit || s.PixelFormat() != Acraster::pf32bit) return;
  // A negative index tests the target's own pixels; an index of zero or above must name a valid
  // image, or the call does nothing.
  if (imageIndex < 0) {
    FillTransPixels32(t, s, r, offset);
    return;
  }
  if (!ValidImage(m, imageIndex)) return;
  FillTransPixels32(t, s, r, offset, Smaskdata::ImageOf(m->Images[size_t(imageIndex)], Master(m)),
                    cornerCode);
}

}  // namespace Salphagraph

namespace Sborders {

// Without a border image only the layout and a plain band on dc are needed. Otherwise the parent's
// background is found, the border is drawn over it in the cache, and the band of A pixels is
// filled and copied to dc.
TRect PaintBorderFast(HDC dc, const TRect& R, Integer A, TsCommonData* D, Integer state) {
  if (!D) return R;
  TsSkinManager* m = D->GetSkinManager();
  const TColor back = Scommondata::GetBGColor(D, state);
  TacBGInfo info;
  TControl* host = D->HostControl;
  if (host && host->Parent()) Sgraphutils::GetBGInfo(info, host->Parent(), false);
  if (!m || !m->IsValidImgIndex(D->BorderMaskIndex)) {
    const TacBorderLayout lay = BorderFastLayout(R, A, nullptr);
    if (lay.FillBand && dc) Sgraphutils::FillDCBorder(dc, R, A, A, A, A, back);
    return lay.Client;
  }
  const TsMaskData& md = m->Images[size_t(D->BorderMaskIndex)];
  // The upper bound is applied first and the lower one after it, so a section with no states ends
  // at 0, not -1. An invalid section leaves the state without an upper bound.
  if (m->IsValidSkinIndex(D->SectionIndex))
    state = std::min(state, Integer(m->Sections[size_t(D->SectionIndex)].StateCount) - 1);
  state = std::max(state, Integer(0));
  Scommondata::InitCacheBmp(D);
  TBitmap* cache = D->CacheBitmap;
  // Without a cache bitmap nothing can be painted, and the rectangle goes back unshrunk.
  if (!cache) return R;
  // The background is asked of the parent, so the control's position is added to reach the
  // matching spot. With Left 20, Origin.X 5 and R.Left 0, the copy reads from x = 25.
  const Integer ox = host ? host->Left() : 0, oy = host ? host->Top() : 0;
  if (md.MaskKind == 1) {
    if (info.Kind == btCache && info.Bitmap) {
      BitBlt(cache->Canvas()->Handle(), R.Left, R.Top, R.Width(), R.Height(), info.Bitmap->Canvas()->Handle(),
             ox + info.Origin.X + R.Left, oy + info.Origin.Y + R.Top, SRCCOPY);
      // The copy must have reached the cache before DrawSkinRect works on its pixels; the fill
      // below is flushed for the same reason.
      GdiFlush();
    } else {
      Sgraphutils::FillDCBorder(cache->Canvas()->Handle(), R, md.BorderLeft, md.BorderTop, md.BorderRight,
                                md.BorderBottom, back);
      GdiFlush();
    }
  }
  TCacheInfo ci = Sgraphutils::BGInfoToCI(info);
  // The same shift as in the copy above, so that the background seen through the border lines up
  // with the parent.
  ci.OffsetX += ox;
  ci.OffsetY += oy;
  Salphagraph::DrawSkinRect(cache, R, ci, md, state, true, m);
  const TacSkinImage image = Skinpaintmanager::ImageOfOwner(md);
  const TacBorderLayout lay = BorderFastLayout(R, A, &image);
  if (lay.FillBand) {
    TacRaster t = Acraster::RasterOf(cache);
    Salphagraph::FillDCBorder32(t, lay.BandRect, lay.Band[0], lay.Band[1], lay.Band[2], lay.Band[3],
                                Graphics::ColorToRGB(back));
    // When dc is the cache's own, the band is already in place and copying it onto itself is
    // skipped.
    if (dc && dc != cache->Canvas()->Handle())
      Sgraphutils::BitBltBorder(dc, R.Left, R.Top, R.Width(), R.Height(), cache->Canvas()->Handle(), R.Left,
                                R.Top, A);
  }
  return lay.Client;
}

}  // namespace Sborders

namespace Skinpaintmanager {

namespace {

bool GlowImage(TsSkinManager* m, const AnsiString& section, const AnsiString& name, TacSkinImage& image) {
  if (!m) return false;
  // The name is looked up within the section's index, and image is written only when the result is
  // valid, so on false the caller's record is unchanged.
  const Integer i = m->GetMaskIndex(m->GetSkinIndex(section), section, name);
  if (!m->IsValidImgIndex(i)) return false;
  image = Smaskdata::ImageOf(m->Images[size_t(i)], Master(m));
  return true;
}

bool ManagerDestroying(TsSkinManager* m) {
  return m && m->ComponentState().Contains(csDestroying);
}

}  // namespace

TacSkinImage ImageOfOwner(const TsMaskData& md) {
  // The cast from a void pointer is unchecked: Owner has to be null or point to a live
  // TsSkinManager. A null owner gives a null master bitmap.
  auto* m = static_cast<TsSkinManager*>(const_cast<void*>(md.Owner));
  return Smaskdata::ImageOf(md, Master(m));
}

void Initialization() {
  Calls.GlowImage = GlowImage;
  Calls.ManagerDestroying = ManagerDestroying;
}

void Finalization() {
  // Both entries go back to null, so code using the table afterwards finds no function to call.
  Calls.GlowImage = nullptr;
  Calls.ManagerDestroying = nullptr;
}

}  // namespace Skinpaintmanager
