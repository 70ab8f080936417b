/*
 * Paints button glyphs from a bitmap strip or an image list, and tool-button images from the bar's
 * lists. DrawBtnGlyph settles the target and the grey colour first, then hands over to the bitmap
 * painter or, when there is no bitmap, to the list painter. Pictures without usable alpha are laid
 * on a key colour that the copy then leaves out. The two CopyToolBtnGlyph forms share the mode and
 * placement helpers but rank the hot and disabled lists differently. The size, state and blend
 * decisions come from the window-free half of this namespace.
 */
#include "skin/hooks/sThirdPartyWin.h"

#include <algorithm>
#include <memory>

#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/acAlphaImageListWin.h"
#include "skin/graphics/acPNGWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

namespace Sthirdparty {

namespace {

using Graphics::ColorToRGB;

// Red and blue are equal, so the value reads the same in RGB and BGR byte order.
constexpr TColor KeyColour = TColor(0xFF00FF);

bool Skinned(const TacGlyphParams& P) {
  return P.SkinData && P.SkinData->Skinned();
}

// clNone tells the painters not to grey. Otherwise the colour is that of the control's skin
// section, or the system button face when the control is unskinned or its section index is not
// valid.
TColor GreyColour(const TacGlyphParams& P) {
  if (!GlyphGreyed(P.State, P.Grayed, P.Enabled, P.DisabledKind.Contains(dgGrayed))) return clNone;
  if (Skinned(P)) {
    TsSkinManager* m = P.SkinData->GetSkinManager();
    if (m && m->IsValidSkinIndex(P.SkinData->SectionIndex))
      return m->Sections[size_t(P.SkinData->SectionIndex)].Color;
  }
  return ColorToRGB(clBtnFace);
}

// Drawing onto a canvas that is not the cache goes through a copy of the
// canvas the size of the control.
class TScratch {
 public:
  // Copies the whole control area, so glyphs can be drawn at their usual control coordinates and
  // blend with what the canvas already shows.
  TScratch(TControl* c, TCanvas* canvas) : canvas_(canvas), w_(c->Width()), h_(c->Height()) {
    bmp_ = Acraster::NewBmp32(w_, h_);
    BitBlt(bmp_->Canvas()->Handle(), 0, 0, w_, h_, canvas_->Handle(), 0, 0, SRCCOPY);
  }
  // The result reaches the canvas only here, so drawing must be finished before the scope ends.
  ~TScratch() {
    BitBlt(canvas_->Handle(), 0, 0, w_, h_, bmp_->Canvas()->Handle(), 0, 0, SRCCOPY);
    System::Free(bmp_);
  }
  // A copy would blit back and free the same bitmap twice.
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  TBitmap* Bitmap() const { return bmp_; }

 private:
  TCanvas* canvas_;
  Integer w_, h_;
  TBitmap* bmp_;
};

// A device-dependent glyph, one drawn disabled or (when asked) a 32-bit one
// is made a DIB; a 32-bit one without any alpha becomes 24-bit, for good.
void NormaliseGlyph(TBitmap* g, bool enabled) {
  if (!GlyphNeedsCheck(g->HandleType() == bmDDB || g->PixelFormat() == pfDevice, enabled,
                       Sconst::ac_CheckEmptyAlpha, g->PixelFormat() == pf32bit))
    return;
  // The change event is unhooked during the conversion, so that altering the glyph while painting
  // does not notify its owner, and is put back afterwards.
  const TNotifyEvent saved = g->OnChange;
  g->OnChange = TNotifyEvent();
  g->SetHandleType(bmDIB);
  if (g->Handle() && g->PixelFormat() == pf32bit && AlphaIsEmpty(Acraster::RasterOf(g)))
    g->SetPixelFormat(pf24bit);
  g->OnChange = saved;
}

// The pixel format is read after NormaliseGlyph, so a 32-bit glyph with empty alpha has become
// 24-bit by then and goes to DrawGlyphEx with the other formats.
void DrawBitmapGlyph(TControl* control, const TacGlyphParams& P, TCanvas* canvas, bool toCache, TColor grey) {
  TBitmap* g = P.Glyph;
  NormaliseGlyph(g, P.Enabled);
  TBitmap* cache = P.SkinData ? P.SkinData->CacheBitmap : nullptr;
  const Integer w = P.Rect.Right - P.Rect.Left, h = P.Rect.Bottom - P.Rect.Top;
  if (g->PixelFormat() == pf32bit) {
    // The lower bound of 1 keeps a glyph count of 0 from selecting a column left of the strip.
    const TRect src = GlyphColumn(w, g->Height(), P.State, std::max(P.NumGlyphs, Integer(1)));
    if (toCache) {
      Sgraphutils::CopyBmp32(P.Rect, src, cache, g, Sconst::EmptyCI, false, grey, P.State == 0 ? P.Blend : 0,
                             P.Reflected);
      return;
    }
    // Off the cache, the state's cell is copied into a picture of its own, so fading and greying
    // leave the button's glyph unchanged.
    auto* png = new Acpng::TPNGGraphic;
    png->SetPixelFormat(pf32bit);
    png->SetSize(w, h);
    BitBlt(png->Canvas()->Handle(), 0, 0, w, h, g->Canvas()->Handle(), src.Left, src.Top, SRCCOPY);
    png->Reflected = P.Reflected;
    const Integer blend = AlphaGlyphBlend(P.Blend, P.State, P.Enabled, P.DisabledKind.Contains(dgBlended));
    TacRaster px = Acraster::Bits32(png);
    if (blend != 0)
      for (int32_t y = 0; y < px.Height(); ++y)
        for (int32_t x = 0; x < px.Width(); ++x) {
          TsColor& c = px.Row32(y)[x];
          // The blend is a percentage taken off the alpha: alpha 200 at blend 50 becomes 100, and
          // blend 100 makes the pixel fully transparent.
          c.A = uint8_t(c.A * (100 - blend) / 100);
        }
    if (GlyphGreyed(P.State, P.Grayed, P.Enabled, P.DisabledKind.Contains(dgGrayed)))
      Sgraphutils::GrayScale(png);
    {
      TScratch scratch(control, canvas);
      png->DrawTo(scratch.Bitmap()->Canvas(), Rect(P.Rect.Left, P.Rect.Top, P.Rect.Left + w, P.Rect.Top + h));
    }
    System::Free(png);
    return;
  }
  if (toCache) {
    Sgraphutils::DrawGlyphEx(g, cache, P.Rect, P.NumGlyphs, P.Enabled, P.DisabledKind, P.State, P.Blend,
                             P.Down, P.Reflected);
  } else {
    TScratch scratch(control, canvas);
    Sgraphutils::DrawGlyphEx(g, scratch.Bitmap(), P.Rect, P.NumGlyphs, P.Enabled, P.DisabledKind, P.State,
                             P.Blend, P.Down, P.Reflected);
  }
}

// Alpha-capable lists go to their own painter. Other lists are rendered onto a key-coloured bitmap
// and copied without the key. A skinned control with a cache is painted into that cache; the
// canvas serves the remaining cases.
void DrawListGlyph(TControl* control, const TacGlyphParams& P, TCanvas* canvas, TColor grey) {
  TCustomImageList* list = P.Images;
  const bool skinned = Skinned(P);
  TBitmap* cache = skinned ? P.SkinData->CacheBitmap : nullptr;
  const Integer left = P.Rect.Left, top = P.Rect.Top;
  if (dynamic_cast<TsAlphaImageList*>(list) || dynamic_cast<TsVirtualImageList*>(list)) {
    const Integer blend = ListGlyphBlend(P.Blend, P.State, P.Enabled, P.DisabledKind.Contains(dgBlended));
    // Being pressed moves the picture one state on: state 1 with Down set asks for state 2.
    const Integer state = P.State + (P.Down ? 1 : 0);
    if (skinned && cache)
      Acalphaimagelist::DrawAlphaImgList(list, cache, left, top, P.ImageIndex, blend, grey, state,
                                         P.NumGlyphs, P.Reflected);
    else
      Acalphaimagelist::DrawAlphaImgListDC(list, canvas->Handle(), left, top, P.ImageIndex, blend, grey,
                                           state, P.NumGlyphs, P.Reflected);
    return;
  }
  TBitmap* img = Acraster::NewBmp32(list->Width(), list->Height());
  const TColor key = list->BkColor() == clNone ? KeyColour : list->BkColor();
  // The fill must come before GetBitmap, so that pixels the image does not cover hold the key and
  // can be skipped later.
  img->Canvas()->Brush()->SetColor(key);
  img->Canvas()->FillRect(Rect(0, 0, img->Width(), img->Height()));
  list->GetBitmap(P.ImageIndex, img);
  const TsColor keyPx = TsColor::FromC(uint32_t(key));
  // The top left pixel is taken as the transparent colour, so the background keeps its exact key
  // value while the rest turns grey.
  auto greyOut = [&] {
    Sgraphutils::GrayScaleTrans(img, TsColor::FromC(uint32_t(GetPixel(img->Canvas()->Handle(), 0, 0))));
  };
  if (!skinned || !cache) {
    img->SetTransparentColor(KeyColour);
    img->SetTransparent(true);
    if (!P.Enabled && P.DisabledKind.Contains(dgGrayed)) greyOut();
    canvas->Draw(left, top, img);
  } else if (P.Enabled) {
    const bool hot = Scommondata::ControlIsActive(P.SkinData);
    if (!hot && P.Grayed) greyOut();
    // An active control shows its glyph at full strength whatever its blend; otherwise a blend of
    // 30 is passed on as 0.3.
    if (hot || P.Blend < 1) {
      Sgraphutils::CopyTransBitmaps(cache, img, left, top, keyPx);
    } else {
      TacRaster t = Acraster::Bits32(cache), s = Acraster::Bits32(img);
      Sgraphutils::BlendTransRectangle(t, left, top, s, Rect(0, 0, img->Width(), img->Height()),
                                       P.Blend / 100.0, KeyColour);
    }
  } else {
    // Disabled: greyed and then laid on like an enabled glyph, or half blended.
    if (P.DisabledKind.Contains(dgGrayed)) greyOut();
    if (P.DisabledKind.Contains(dgBlended)) {
      TacRaster t = Acraster::Bits32(cache), s = Acraster::Bits32(img);
      Sgraphutils::BlendTransRectangle(t, left, top, s, Rect(0, 0, img->Width(), img->Height()), 0.5,
                                       KeyColour);
    } else {
      Sgraphutils::CopyTransBitmaps(cache, img, left, top, keyPx);
    }
  }
  (void)control;
  System::Free(img);
}

}  // namespace

Integer GetImageCount(TCustomImageList* ImageList) {
  if (!ImageList) return 0;
  if (auto* v = dynamic_cast<TsVirtualImageList*>(ImageList)) return v->Count();
  return ImageList->Count();
}

void DrawBtnGlyph(TControl* Control, TCanvas* Canvas) {
  // This casts across to an interface that TControl does not declare; a null control also yields
  // null and paints nothing.
  auto* source = dynamic_cast<IacGlyphSource*>(Control);
  if (!source) return;
  DrawBtnGlyph(Control, source->GlyphParams(), Canvas);
}

void DrawBtnGlyph(TControl* Control, const TacGlyphParams& P, TCanvas* Canvas) {
  TBitmap* cache = P.SkinData ? P.SkinData->CacheBitmap : nullptr;
  if (!Canvas) {
    if (!cache) return;
    Canvas = cache->Canvas();
  }
  // The target is recognised by its canvas, so passing the cache's own canvas is the same as
  // passing null.
  const bool toCache = cache && Canvas == cache->Canvas();
  const TColor grey = GreyColour(P);
  // A non-empty bitmap glyph takes precedence, and the image list is then not consulted.
  if (P.Glyph && !P.Glyph->Empty()) {
    if (!toCache || cache) DrawBitmapGlyph(Control, P, Canvas, toCache, grey);
    return;
  }
  if (P.Images && P.ImageIndex >= 0 && P.ImageIndex < GetImageCount(P.Images))
    DrawListGlyph(Control, P, Canvas, grey);
}

namespace {

// Disabled counts as mode 0 only when it is the sole flag: disabled with checked gives 2, and hot
// alone gives 1.
Integer GlyphMode(TCustomDrawState State) {
  return ToolBtnGlyphMode(State.Empty() || State == TCustomDrawState{cdsDisabled},
                          State.Contains(cdsSelected) || State.Contains(cdsChecked));
}

// The bar must have an Images list, which both callers check first. That list's size places the
// image even when the hot or disabled list supplies it.
TRect ToolGlyphRect(TToolBar* Bar, TToolButton* Button, Integer Mode, TCanvas* Measure) {
  TacToolGlyphInput in;
  in.List = Bar->List();
  in.DropDown = Button->Style() == tbsDropDown;
  in.ShowCaptions = Bar->ShowCaptions();
  in.ButtonWidth = Button->Width();
  in.ButtonHeight = Button->Height();
  in.ImgWidth = Bar->Images()->Width();
  in.ImgHeight = Bar->Images()->Height();
  in.TextHeight = in.ShowCaptions ? Measure->TextHeight("A") : 0;
  in.Mode = Mode;
  return ToolBtnGlyphRect(in);
}

// A hot list too short for the button is passed over: index 5 with 4 hot images falls back to
// another list. Negative indexes are not caught here; the callers reject them afterwards.
bool HotListHolds(TToolBar* Bar, TToolButton* Button, Integer Mode) {
  return Mode != 0 && Bar->HotImages() && Button->ImageIndex() < Bar->HotImages()->Count();
}

}  // namespace

void CopyToolBtnGlyph(TToolBar* ToolBar, TToolButton* Button, TCustomDrawState State, TCustomDrawStage& Stage,
                      TTBCustomDrawFlags Flags, TBitmap* Bmp) {
  (void)Stage;
  (void)Flags;
  if (!ToolBar || !Button || !Bmp || !ToolBar->Images()) return;
  const Integer mode = GlyphMode(State);
  const TRect r = ToolGlyphRect(ToolBar, Button, mode, Bmp->Canvas());
  // The hot list comes first here, even for a disabled button whose mode is not 0; the disabled
  // list is next, then the normal one.
  TCustomImageList* list = HotListHolds(ToolBar, Button, mode)               ? ToolBar->HotImages()
                           : Button->Enabled() || !ToolBar->DisabledImages() ? ToolBar->Images()
                                                                             : ToolBar->DisabledImages();
  const Integer index = Button->ImageIndex();
  // The index is checked against the chosen list, since the bar's lists can differ in length.
  if (index < 0 || index >= GetImageCount(list)) return;
  if (dynamic_cast<TsAlphaImageList*>(list) || dynamic_cast<TsVirtualImageList*>(list)) {
    // Hot outranks checked, so a button that is both asks for state 1, although its mode of 2
    // still shifts the image by a pixel.
    const Integer state = State.Contains(cdsHot) ? 1 : State.Contains(cdsChecked) ? 2 : 0;
    Acalphaimagelist::DrawAlphaImgList(list, Bmp, r.Left, r.Top, index, 0, clNone, state, 1, false);
    return;
  }
  std::unique_ptr<TBitmap> img(Acraster::NewBmp32(list->Width(), list->Height()));
  const TColor bk = ToolBar->Images()->BkColor();
  const TColor key = bk == clNone ? KeyColour : bk;
  img->Canvas()->Brush()->SetColor(key);
  img->Canvas()->FillRect(Rect(0, 0, img->Width(), img->Height()));
  list->GetBitmap(index, img.get());
  // The copy skips the same key the bitmap was filled with, so the button's picture shows through
  // around the image.
  Sgraphutils::CopyTransBitmaps(Bmp, img.get(), r.Left, r.Top, TsColor::FromC(uint32_t(key)));
}

void CopyToolBtnGlyph(IacSkinToolBar* ToolBar, TToolButton* Button, TCustomDrawState State,
                      TCustomDrawStage& Stage, TTBCustomDrawFlags Flags, TBitmap* Bmp) {
  (void)Stage;
  (void)Flags;
  TToolBar* bar = ToolBar ? ToolBar->GlyphToolBar() : nullptr;
  if (!bar || !Button || !Bmp || !bar->Images()) return;
  const Integer mode = GlyphMode(State);
  // Captions are measured on the skin cache's canvas, with the target's canvas standing in when
  // there is none.
  TCanvas* measure = ToolBar->GlyphCacheCanvas() ? ToolBar->GlyphCacheCanvas() : Bmp->Canvas();
  const TRect r = ToolGlyphRect(bar, Button, mode, measure);
  // Here a disabled button with a disabled list uses that list before the hot one is considered,
  // the reverse of the other form.
  TCustomImageList* list = !(Button->Enabled() || !bar->DisabledImages()) ? bar->DisabledImages()
                           : HotListHolds(bar, Button, mode)              ? bar->HotImages()
                                                                          : bar->Images();
  const Integer index = Button->ImageIndex();
  if (index < 0 || index >= GetImageCount(list)) return;
  // The image is drawn as enabled even for a disabled button, so a disabled look comes from the
  // disabled list alone.
  list->Draw(Bmp->Canvas(), r.Left, r.Top, index, true);
}

}  // namespace Sthirdparty
