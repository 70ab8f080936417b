#include "skin/graphics/sSkinPaintManagerWin.h"

#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/Sborders.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

namespace {

const TacRaster* Master(TsSkinManager* m) {
  return m && m->Tables.MasterBitmap ? m->Tables.MasterBitmap.get() : nullptr;
}

bool ValidImage(TsSkinManager* m, Integer i) {
  return m && m->IsValidImgIndex(i);
}

}  // namespace

namespace Sgraphutils {

namespace {

// Without an answer a control paints its Area into the target, seen from
// Origin: erased, then painted through send.
template <class Send>
void PaintNowInto(const TacBGInfo& info, Send send) {
  HDC dc = info.TargetDC;
  const int saved = SaveDC(dc);
  OffsetViewportOrgEx(dc, -info.Origin.X, -info.Origin.Y, nullptr);
  IntersectClipRect(dc, info.Area.Left + info.Origin.X, info.Area.Top + info.Origin.Y,
                    info.Area.Right + info.Origin.X, info.Area.Bottom + info.Origin.Y);
  send(WM_ERASEBKGND, WPARAM(dc));
  send(WM_PAINT, WPARAM(dc));
  RestoreDC(dc, saved);
}

}  // namespace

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
  info.BackColor = c != 0 ? c : Graphics::ColorToRGB(control->Color());
  return false;
}

bool GetBGInfo(TacBGInfo& info, HWND handle, bool paintNow) {
  info.Kind = btUnknown;
  info.PaintNow = paintNow;
  SendMessageA(handle, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQueryBGInfo),
               reinterpret_cast<LPARAM>(&info));
  if (info.Kind != btUnknown) return true;
  if (paintNow) {
    if (info.TargetDC && handle && IsWindow(handle))
      PaintNowInto(info, [handle](UINT msg, WPARAM dc) { SendMessageA(handle, msg, dc, 0); });
    return false;
  }
  info.Kind = btFill;
  TsSkinManager* m = Sskinmanager::DefaultManager;
  info.BackColor = m ? m->GetGlobalColor() : Graphics::ColorToRGB(clBtnFace);
  return false;
}

TCacheInfo BGInfoToCI(const TacBGInfo& info) {
  if (info.Kind == btCache) return Acntutils::MakeCacheInfo(info.Bitmap, info.Origin.X, info.Origin.Y);
  TCacheInfo ci;
  ci.Bitmap = nullptr;
  ci.OffsetX = info.Origin.X;
  ci.OffsetY = info.Origin.Y;
  ci.Ready = false;
  ci.BackColor = Graphics::ColorToRGB(info.BackColor);
  return ci;
}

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
  const Integer index = state == cbUnchecked ? m->FixedIndexes.SmallUncheckedImage
                        : state == cbChecked ? m->FixedIndexes.SmallCheckedImage
                                             : m->FixedIndexes.SmallGrayedImage;
  TacRaster holder;
  const TacBGRaster bg = Salphagraph::BGOf(ci, holder);
  if (ValidImage(m, index)) {
    const TacSkinImage image = Smaskdata::ImageOf(m->Images[size_t(index)], Master(m));
    acDrawCheckGlyph(r, state, enabled, bmp, bg, &image, CheckWidth(m), CheckHeight(m));
  } else {
    acDrawCheckGlyph(r, state, enabled, bmp, bg, nullptr, CheckWidth(m), CheckHeight(m));
  }
}

namespace {

void DrawIn(TCanvas* canvas, const char* text, const TRect& r, Cardinal flags, TColor colour) {
  Acrasterwin::TTextDC dc(canvas->Handle(), canvas->Font(), COLORREF(Graphics::ColorToRGB(colour)), 0xFFFFFF,
                          true);
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  DrawTextA(dc.Handle(), text, -1, &rc, flags);
}

// Saves the DC and the font style; both come back on every way out.
class TTextState {
 public:
  explicit TTextState(TCanvas* canvas) : canvas_(canvas), style_(canvas->Font()->Style()) {
    saved_ = SaveDC(canvas->Handle());
  }
  ~TTextState() {
    RestoreDC(canvas_->Handle(), saved_);
    if (canvas_->Font()->Style() != style_) canvas_->Font()->SetStyle(style_);
  }
  TTextState(const TTextState&) = delete;
  TTextState& operator=(const TTextState&) = delete;

 private:
  TCanvas* canvas_;
  TFontStyles style_;
  int saved_;
};

}  // namespace

void WriteTextEx(TCanvas* canvas, const char* text, bool enabled, TRect& A, Cardinal flags, TsCommonData* D,
                 bool hot) {
  if (!canvas || !text || !D) return;
  TsSkinManager* m = D->GetSkinManager();
  TTextState state(canvas);
  if (hot && m && D->SectionIndex >= 0 && D->SectionIndex == m->FixedIndexes.WebButtonSection) {
    TFontStyles style = canvas->Font()->Style();
    style.Include(fsUnderline);
    canvas->Font()->SetStyle(style);
  }
  HDC dc = canvas->Handle();
  IntersectClipRect(dc, A.Left, A.Top, A.Right, A.Bottom);
  canvas->Brush()->SetStyle(bsClear);
  const TColor fontColour = canvas->Font()->Color();
  if (!m || !D->Skinned() || D->CustomFont()) {
    if (enabled) {
      DrawIn(canvas, text, A, flags, fontColour);
    } else {
      DrawIn(canvas, text, TRect{A.Left + 1, A.Top + 1, A.Right + 1, A.Bottom + 1}, flags, clBtnHighlight);
      DrawIn(canvas, text, A, flags, clBtnShadow);
    }
    return;
  }
  const int s = hot ? 1 : 0;
  Integer F = D->SectionIndex;
  const bool borrows = dynamic_cast<TGraphicControl*>(D->HostControl) || D->KindCode == 32 ||
                       D->KindCode == 33 || D->KindCode == 74;
  if (borrows && D->HostControl && D->HostControl->Parent() && m->IsValidSkinIndex(D->SectionIndex) &&
      m->Sections[size_t(D->SectionIndex)].StateProps[s].Transparency >= 1)
    F = Scommondata::GetFontIndex(D->HostControl, D->SectionIndex, m, 0);
  if (!m->IsValidSkinIndex(F)) {
    DrawIn(canvas, text, A, flags, fontColour);
    return;
  }
  const TsGeneralData& sec = m->Sections[size_t(F)];
  const TsGenState& st = sec.StateProps[s];
  auto tint = [D](TColor c) { return ChangeSaturation(ChangeHue(D->HUEOffset(), c), D->Saturation()); };
  if (D->CacheBitmap && st.GlowSize != 0) {
    TBitmap* mask = nullptr;
    acDrawGlowForText(D->CacheBitmap, text, A, flags, 15, st.GlowSize, tint(st.GlowColor), mask);
    delete mask;
  }
  if (!enabled) {
    DrawIn(canvas, text, A, flags, tint(MixColors(sec.FontColor.Color, m->Tables.GetGlobalColor(), 0.4)));
    return;
  }
  const TsFontColor& fc = st.FontColors;
  const TColor contour[4] = {fc.Left, fc.Top, fc.Right, fc.Bottom};
  static const int dx[4] = {-1, 0, 1, 0}, dy[4] = {0, -1, 0, 1};
  for (int i = 0; i < 4; ++i)
    if (contour[i] != -1)
      DrawIn(canvas, text, TRect{A.Left + dx[i], A.Top + dy[i], A.Right + dx[i], A.Bottom + dy[i]}, flags,
             tint(contour[i]));
  DrawIn(canvas, text, A, flags | DT_NOCLIP, tint(fc.Color));
}

void acWriteTextEx(TCanvas* canvas, const char* text, bool enabled, TRect& a, Cardinal flags,
                   TsCommonData* data, bool hot, TsSkinManager*) {
  WriteTextEx(canvas, text, enabled, a, flags, data, hot);
}

namespace {

// The image with the master bitmap of the manager that loaded it (the
// Windows manager records itself as the owner).
TacSkinImage OwnImage(const TsMaskData& md) {
  auto* m = static_cast<TsSkinManager*>(const_cast<void*>(md.Owner));
  return Smaskdata::ImageOf(md, Master(m));
}

}  // namespace

void TileBitmap(TCanvas* canvas, TRect& a, TGraphic* picture, const TsMaskData& md, TacFillMode mode) {
  TileBitmap(canvas, a, picture, OwnImage(md), int32_t(mode));
}

void TileMasked(TBitmap* bmp, TRect& a, const TCacheInfo& ci, const TsMaskData& md, TacFillMode mode) {
  TacRaster holder;
  TileMasked(bmp, a, Salphagraph::BGOf(ci, holder), OwnImage(md), int32_t(mode));
}

}  // namespace Sgraphutils

namespace Salphagraph {

void DrawSkinRect(TBitmap* bmp, const TRect& r, const TCacheInfo& ci, const TsMaskData& md, Integer state,
                  bool updateCorners, TsSkinManager* m) {
  if (!bmp || bmp->Empty()) return;
  if (bmp->PixelFormat() != Acraster::pf32bit) bmp->SetPixelFormat(Acraster::pf32bit);
  TacRaster t = Acrasterwin::RasterOf(bmp);
  TacRaster holder;
  const TacBGRaster bg = BGOf(ci, holder);
  DrawSkinRect(t, r, bg, Smaskdata::ImageOf(md, Master(m)), state, updateCorners);
}

TacItemLook ItemLookOf(TsSkinManager* m, Integer section, Integer state) {
  TacItemLook look;
  if (!m || !m->IsValidSkinIndex(section)) return look;
  const TsGenState& st = m->Sections[size_t(section)].StateProps[std::max(0, std::min(state, Integer(1)))];
  look.Color = st.Color;
  look.Transparency = st.Transparency;
  look.ImagePercent = st.ImagePercent;
  look.GradientPercent = st.GradientPercent;
  look.Gradient = st.Gradient.get();
  if (st.ImagePercent > 0 && ValidImage(m, st.Texture))
    look.Texture = Smaskdata::ImageOf(m->Images[size_t(st.Texture)], Master(m));
  return look;
}

void PaintItem32(Integer section, bool, Integer state, const TRect& r, const TPoint&, TBitmap* bmp,
                 TsSkinManager* m) {
  if (!m && DefaultManager) m = DefaultManager();
  if (!bmp || bmp->Empty() || r.IsEmpty() || !m || !m->IsValidSkinIndex(section)) return;
  if (bmp->PixelFormat() != Acraster::pf32bit) bmp->SetPixelFormat(Acraster::pf32bit);
  const TsGeneralData& sec = m->Sections[size_t(section)];
  state = std::max(Integer(0), std::min(state, sec.StateCount - 1));
  TacRaster t = Acrasterwin::RasterOf(bmp);
  TacSkinImage border;
  const bool hasBorder = ValidImage(m, sec.BorderImage);
  if (hasBorder) border = Smaskdata::ImageOf(m->Images[size_t(sec.BorderImage)], Master(m));
  PaintItem32(t, r, ItemLookOf(m, section, std::min(state, Integer(1))), hasBorder ? &border : nullptr,
              state);
}

void PaintItemBG32(Integer section, Integer state, const TRect& r, const TPoint&, TBitmap* bmp,
                   TsSkinManager* m, Integer, Integer, TColor customColor) {
  if (!bmp || bmp->Empty() || !m || !m->IsValidSkinIndex(section)) return;
  if (bmp->PixelFormat() != Acraster::pf32bit) bmp->SetPixelFormat(Acraster::pf32bit);
  TacRaster t = Acrasterwin::RasterOf(bmp);
  PaintItemBG32(t, r, ItemLookOf(m, section, state), customColor);
}

void DrawSmallSkinRect(TBitmap* bmp, const TRect& r, bool, const TCacheInfo& ci, const TsMaskData& md,
                       Integer state, TsSkinManager* m) {
  if (!bmp || bmp->Empty()) return;
  if (bmp->PixelFormat() != Acraster::pf32bit) bmp->SetPixelFormat(Acraster::pf32bit);
  TacRaster t = Acrasterwin::RasterOf(bmp);
  TacRaster holder;
  const TacBGRaster bg = BGOf(ci, holder);
  DrawSmallSkinRect(t, r, bg, Smaskdata::ImageOf(md, Master(m)), state);
}

void UpdateCorners(TsCommonData* D, Integer state, TsCorners corners) {
  if (!D || !D->CacheBitmap || !D->HostControl) return;
  TsSkinManager* m = D->GetSkinManager();
  if (!ValidImage(m, D->BorderMaskIndex)) return;
  const TsMaskData& md = m->Images[size_t(D->BorderMaskIndex)];
  if (!md.Owner) return;
  TControl* host = D->HostControl;
  TacBGInfo info;
  if (host->Parent()) {
    Sgraphutils::GetBGInfo(info, host->Parent(), false);
  } else if (auto* w = dynamic_cast<TWinControl*>(host);
             w && w->HandleAllocated() && GetParent(w->Handle())) {
    Sgraphutils::GetBGInfo(info, GetParent(w->Handle()), false);
  } else {
    return;
  }
  TacRaster parent;
  const bool fromCache = info.Kind == btCache && info.Bitmap;
  if (fromCache) {
    info.Origin.X += host->Left();
    info.Origin.Y += host->Top();
    parent = Acrasterwin::RasterOf(info.Bitmap);
  } else {
    info.BackColor = Graphics::ColorToRGB(info.BackColor);
  }
  TacSkinImage img = Smaskdata::ImageOf(md, Master(m));
  if (img.StateCount == 0 && img.OwnBitmap && img.Source) {
    img.StateCount = 3;
    img.MaskKind = 1;
    img.SourceRect = TRect{0, 0, img.Source->Width(), img.Source->Height()};
  }
  if (!img.Source || img.StateCount <= 0) return;
  TBitmap* cacheBmp = D->CacheBitmap;
  if (cacheBmp->PixelFormat() != Acraster::pf32bit) return;
  TacRaster cache = Acrasterwin::RasterOf(cacheBmp);
  const TacRaster& src = *img.Source;
  const Integer W = host->Width(), H = host->Height();
  const Integer l = img.BorderLeft, t = img.BorderTop, r = img.BorderRight, b = img.BorderBottom;
  state = std::max(Integer(0), std::min(state, Integer(img.StateCount) - 1));
  const Integer sw = img.StateWidth(), ih = img.ImageHeight();
  const Integer sx = img.SourceRect.Left + state * sw, sy = img.SourceRect.Top;
  // The fill colour in pixel order, its top byte as alpha.
  const TsColor fill{uint8_t(info.BackColor >> 16), uint8_t(info.BackColor >> 8), uint8_t(info.BackColor),
                     uint8_t(uint32_t(info.BackColor) >> 24)};
  struct Piece {
    TsCorner corner;
    TRect source;
    TPoint target;
  } pieces[] = {{scLeftTop, TRect{sx, sy, sx + l, sy + t}, TPoint{0, 0}},
                {scLeftBottom, TRect{sx, sy + ih - b, sx + l, sy + ih}, TPoint{0, H - b}},
                {scRightBottom, TRect{sx + sw - r, sy + ih - b, sx + sw, sy + ih}, TPoint{W - r, H - b}},
                {scRightTop, TRect{sx + sw - r, sy, sx + sw, sy + t}, TPoint{W - r, 0}}};
  for (const Piece& p : pieces) {
    if (!corners.Contains(p.corner)) continue;
    const TRect target{p.target.X, p.target.Y, p.target.X + p.source.Width(), p.target.Y + p.source.Height()};
    const TacBlock blk =
        Acpaint::ClipBlock(target, p.source, cache.Width(), cache.Height(), src.Width(), src.Height());
    for (int32_t i = 0; i < blk.Height; ++i) {
      const TsColor* s = src.Row32(blk.SrcY + i) + blk.SrcX;
      TsColor* d = cache.Row32(blk.DstY + i) + blk.DstX;
      for (int32_t j = 0; j < blk.Width; ++j) {
        if (s[j].C() != 0x00FF00FF) continue;
        if (fromCache) {
          const int32_t px = blk.DstX + j + info.Origin.X, py = blk.DstY + i + info.Origin.Y;
          if (px >= parent.Width()) break;
          if (px < 0 || py < 0 || py >= parent.Height()) continue;
          const TsColor c = parent.Row32(py)[px];
          d[j].R = c.R, d[j].G = c.G, d[j].B = c.B;
        } else if (img.MaskKind != 0 || (uint32_t(info.BackColor) & 0xFFFFFF) != 0xFF00FF) {
          d[j] = fill;
        }
      }
    }
  }
}

void FillTransPixels32(TBitmap* target, TBitmap* source, const TRect& r, const TPoint& offset,
                       Integer imageIndex, TsSkinManager* m, Integer cornerCode) {
  if (!target || !source) return;
  TacRaster t = Acrasterwin::RasterOf(target), s = Acrasterwin::RasterOf(source);
  if (t.PixelFormat() != Acraster::pf32bit || s.PixelFormat() != Acraster::pf32bit) return;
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

namespace {

void FillFrame(HDC dc, const TRect& r, Integer l, Integer t, Integer rr, Integer b, TColor colour) {
  HBRUSH brush = CreateSolidBrush(COLORREF(Graphics::ColorToRGB(colour)));
  const RECT parts[4] = {{r.Left, r.Top, r.Left + l, r.Bottom},
                         {r.Left, r.Top, r.Right, r.Top + t},
                         {r.Right - rr, r.Top, r.Right, r.Bottom},
                         {r.Left, r.Bottom - b, r.Right, r.Bottom}};
  for (const RECT& p : parts)
    if (p.right > p.left && p.bottom > p.top) FillRect(dc, &p, brush);
  DeleteObject(brush);
}

void CopyFrame(HDC dst, HDC src, const TRect& r, Integer a) {
  const Integer w = r.Width(), h = r.Height();
  BitBlt(dst, r.Left, r.Top, a, h, src, r.Left, r.Top, SRCCOPY);
  BitBlt(dst, r.Left, r.Top, w, a, src, r.Left, r.Top, SRCCOPY);
  BitBlt(dst, r.Right - a, r.Top, a, h, src, r.Right - a, r.Top, SRCCOPY);
  BitBlt(dst, r.Left, r.Bottom - a, w, a, src, r.Left, r.Bottom - a, SRCCOPY);
}

}  // namespace

TRect PaintBorderFast(HDC dc, const TRect& R, Integer A, TsCommonData* D, Integer state) {
  if (!D) return R;
  TsSkinManager* m = D->GetSkinManager();
  const TColor back = Scommondata::GetBGColor(D, state);
  TacBGInfo info;
  TControl* host = D->HostControl;
  if (host && host->Parent()) Sgraphutils::GetBGInfo(info, host->Parent(), false);
  if (!m || !m->IsValidImgIndex(D->BorderMaskIndex)) {
    const TacBorderLayout lay = BorderFastLayout(R, A, nullptr);
    if (lay.FillBand && dc) FillFrame(dc, R, A, A, A, A, back);
    return lay.Client;
  }
  const TsMaskData& md = m->Images[size_t(D->BorderMaskIndex)];
  if (m->IsValidSkinIndex(D->SectionIndex))
    state = std::min(state, Integer(m->Sections[size_t(D->SectionIndex)].StateCount) - 1);
  state = std::max(state, Integer(0));
  Scommondata::InitCacheBmp(D);
  TBitmap* cache = D->CacheBitmap;
  if (!cache) return R;
  const Integer ox = host ? host->Left() : 0, oy = host ? host->Top() : 0;
  if (md.MaskKind == 1) {
    if (info.Kind == btCache && info.Bitmap) {
      BitBlt(cache->Canvas()->Handle(), R.Left, R.Top, R.Width(), R.Height(), info.Bitmap->Canvas()->Handle(),
             ox + info.Origin.X + R.Left, oy + info.Origin.Y + R.Top, SRCCOPY);
      GdiFlush();
    } else {
      FillFrame(cache->Canvas()->Handle(), R, md.BorderLeft, md.BorderTop, md.BorderRight, md.BorderBottom,
                back);
      GdiFlush();
    }
  }
  TCacheInfo ci = Sgraphutils::BGInfoToCI(info);
  ci.OffsetX += ox;
  ci.OffsetY += oy;
  Salphagraph::DrawSkinRect(cache, R, ci, md, state, true, m);
  const TacSkinImage image = Smaskdata::ImageOf(md, Master(m));
  const TacBorderLayout lay = BorderFastLayout(R, A, &image);
  if (lay.FillBand) {
    TacRaster t = Acrasterwin::RasterOf(cache);
    Salphagraph::FillDCBorder32(t, lay.BandRect, lay.Band[0], lay.Band[1], lay.Band[2], lay.Band[3],
                                Graphics::ColorToRGB(back));
    if (dc && dc != cache->Canvas()->Handle()) CopyFrame(dc, cache->Canvas()->Handle(), R, A);
  }
  return lay.Client;
}

}  // namespace Sborders

namespace Skinpaintmanager {

namespace {

bool GlowImage(TsSkinManager* m, const AnsiString& section, const AnsiString& name, TacSkinImage& image) {
  if (!m) return false;
  const Integer i = m->GetMaskIndex(m->GetSkinIndex(section), section, name);
  if (!m->IsValidImgIndex(i)) return false;
  image = Smaskdata::ImageOf(m->Images[size_t(i)], Master(m));
  return true;
}

bool ManagerDestroying(TsSkinManager* m) {
  return m && m->ComponentState().Contains(csDestroying);
}

}  // namespace

void Initialization() {
  Acglow::GlowImage = GlowImage;
  Acglow::ManagerDestroying = ManagerDestroying;
}

void Finalization() {
  Acglow::GlowImage = nullptr;
  Acglow::ManagerDestroying = nullptr;
}

}  // namespace Skinpaintmanager
