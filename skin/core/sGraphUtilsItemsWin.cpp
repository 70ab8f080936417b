/*
 * Paints skin items into bitmaps for a manager, a section and a state, in layers: background,
 * corner glyphs, border. The entry points check their arguments and cut the state to what the
 * section has; ChooseItem or FlatLook then turns the section's fields into a look, which the
 * raster painters put over the background described by ci. The versions that take a TsCommonData
 * read section, border and custom colour from it and share the same background code. Pixel access
 * and GDI drawing alternate on one bitmap, so Target flushes GDI before it hands out a raster. The
 * last functions work without skin images.
 */
#include "skin/core/sGraphUtilsItemsWin.h"

#include <algorithm>
#include <map>
#include <memory>

#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/acSkinImages.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGradientWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsItems.h"

namespace Sgraphutils {

namespace {

// Stands for no custom colour, so a custom colour of exactly this value is treated as none.
constexpr TColor NoColour = 0xFF00FF;

TsSkinManager* ManagerOr(TsSkinManager* m) {
  return m ? m : Sskinmanager::DefaultManager;
}

const TacRaster* Master(TsSkinManager* m) {
  return m->Tables.MasterBitmap ? m->Tables.MasterBitmap.get() : nullptr;
}

// The index is used unchecked; callers pass it through IsValidImgIndex first.
TacSkinImage ImageAt(TsSkinManager* m, Integer index) {
  return Smaskdata::ImageOf(m->Images[size_t(index)], Master(m));
}

// Keeps state within 0 to StateCount - 1: with two states, 3 becomes 1. A StateCount of 0 gives
// min(state, -1), which the outer max lifts back to 0.
Integer CutState(Integer state, const TsGeneralData& sec) {
  return std::max(Integer(0), std::min(state, sec.StateCount - 1));
}

bool Inside(const TRect& r, TBitmap* bmp) {
  return r.Left >= 0 && r.Top >= 0 && r.Right <= bmp->Width() && r.Bottom <= bmp->Height();
}

// The bitmap as a 32-bit raster; GDI's pending work is done first.
TacRaster Target(TBitmap* bmp) {
  if (bmp->PixelFormat() != Acraster::pf32bit) bmp->SetPixelFormat(Acraster::pf32bit);
  GdiFlush();
  return Acraster::RasterOf(bmp);
}

// The background behind item pixel (x, y) of r is ci's at p + (x, y) - r's
// top-left; the border painters take it as an offset of the item bitmap.
TCacheInfo Moved(TCacheInfo ci, const TRect& r, const TPoint& p) {
  // With OffsetX 100, r.Left 20 and p.X 5 the new offset is 85, and bitmap column 20 then reads
  // background column 105, which is 100 + p.X.
  ci.OffsetX += p.X - r.Left;
  ci.OffsetY += p.Y - r.Top;
  return ci;
}

// Gradients of every mode: the four-triangle one through the system's
// gradient fill on a bitmap of its own.
void PaintAnyGrad(TacRaster& t, const TRect& r, const TsGradArray& g) {
  if (g.empty() || g[0].Mode != 2) {
    Sgradient::PaintGrad(t, r, g, 0, 0);
    return;
  }
  std::unique_ptr<TBitmap> b(Acraster::NewBmp32(r.Width(), r.Height()));
  Sgradient::PaintGrad(b.get(), TRect{0, 0, r.Width(), r.Height()}, g, 0, 0);
  GdiFlush();
  const TacRaster src = Acraster::RasterOf(b.get());
  Acpaint::Blit(t, r, src, 0, 0);
  // Row32 is indexed directly below, so r is cut to the raster to keep the writes within it. The
  // loop makes the area opaque whatever alpha the copy brought.
  const TRect c{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, t.Width()),
                std::min(r.Bottom, t.Height())};
  for (Integer y = c.Top; y < c.Bottom; ++y)
    for (Integer x = c.Left; x < c.Right; ++x) t.Row32(y)[x].A = 255;
}

// Texture patterns kept encoded are decoded once, while the skin that
// holds them lives.
std::shared_ptr<TacRaster> DecodedPattern(const TsPatternData& pd) {
  struct Entry {
    // Weak, so the cache does not keep a picture alive after its skin has gone.
    std::weak_ptr<TacEncodedPicture> picture;
    std::shared_ptr<TacRaster> raster;
  };
  static std::map<const TacEncodedPicture*, Entry> cache;
  if (!pd.Picture) return nullptr;
  // The sweep must come before the look-up: the key is a bare address, and a new picture could be
  // allocated where a dead one was and would then find the old pixels.
  for (auto it = cache.begin(); it != cache.end();)
    it = it->second.picture.expired() ? cache.erase(it) : std::next(it);
  auto found = cache.find(pd.Picture.get());
  if (found != cache.end()) return found->second.raster;
  std::shared_ptr<TacRaster> r;
  try {
    r = Acskinimages::DefaultDecoder().DecodeJpeg(pd.Picture->Bytes.data(), pd.Picture->Bytes.size());
  } catch (const Exception&) {
    r = nullptr;  // a picture that cannot be decoded is no texture
  }
  // A failed decode is stored as null too, so it is not tried again on each paint.
  cache[pd.Picture.get()] = Entry{pd.Picture, r};
  return r;
}

// The values of one state from the section's flat fields, with its texture
// (a skin image or a pattern), and the masked texture tiled over it.
struct TItemChoice {
  TacItemLook look;
  std::shared_ptr<TacRaster> pattern;  // keeps a pattern's pixels
  TacSkinImage overlay;
  bool hasOverlay = false;
};

// Every state above 0 reads the one set of hot fields, so states 1 and 2 get the same look here.
TacItemLook FlatLook(const TsGeneralData& s, Integer state) {
  TacItemLook l;
  const bool hot = state > 0;
  l.Color = Acraster::ColorToRGB(hot ? s.HotColor : s.Color);
  l.Transparency = hot ? s.HotTransparency : s.Transparency;
  l.GradientPercent = hot ? s.HotGradientPercent : s.GradientPercent;
  l.ImagePercent = hot ? s.HotImagePercent : s.ImagePercent;
  const TsGradRef& g = hot ? s.HotGradient : s.Gradient;
  if (l.GradientPercent != 0) l.Gradient = g.get();
  return l;
}

bool Unmasked(TsSkinManager* m, Integer index) {
  return m->IsValidImgIndex(index) && m->Images[size_t(index)].MaskKind == 0;
}

// For the normal state the texture search goes from the given index to the section's own image,
// then to a mask looked up by name, and last to an encoded pattern. A hot state has no section
// image to try between hotTexture and the look-up. The section must be valid, as it indexes
// Sections directly.
TItemChoice ChooseItem(TsSkinManager* m, Integer section, const std::string& name, Integer state,
                       Integer texture, Integer hotTexture, TColor custom) {
  TItemChoice c;
  const TsGeneralData& sec = m->Sections[size_t(section)];
  // A custom colour replaces the whole look: gradient, texture and transparency stay at their
  // defaults.
  if (custom != NoColour) {
    c.look.Color = Acraster::ColorToRGB(custom);
    return c;
  }
  c.look = FlatLook(sec, state);
  // A fully transparent item, or one with an image share of 0, would not show a texture, so
  // look-ups and decoding are skipped.
  if (c.look.Transparency != 100 && c.look.ImagePercent > 0) {
    Integer image = -1;
    if (state == 0) {
      if (texture < 0) texture = sec.TextureImage;
      // A texture index that is valid but masked leaves image at -1. The search then goes on to
      // the pattern, and the masked image may still become the overlay below.
      if (texture < 0)
        image = m->GetMaskIndex(section, name, "PATTERN");
      else if (Unmasked(m, texture))
        image = texture;
    } else if (hotTexture == -1) {
      image = m->GetMaskIndex(section, name, "HOTPATTERN");
    } else if (Unmasked(m, hotTexture)) {
      image = hotTexture;
    }
    if (m->IsValidImgIndex(image)) {
      c.look.Texture = ImageAt(m, image);
    } else {
      const Integer pi = m->Tables.GetPatternIndex(section, name, state == 0 ? "PATTERN" : "HOTPATTERN");
      if (pi >= 0 && size_t(pi) < m->Textures.size()) c.pattern = DecodedPattern(m->Textures[size_t(pi)]);
      if (c.pattern && !c.pattern->Empty()) {
        // Source is a bare pointer to the raster that c.pattern owns; both travel in c, so the
        // pixels last as long as the look.
        c.look.Texture.Source = c.pattern.get();
        c.look.Texture.SourceRect = TRect{0, 0, c.pattern->Width(), c.pattern->Height()};
        c.look.Texture.StateCount = 1;
        c.look.Texture.OwnBitmap = true;
        c.look.Texture.Usable = true;
        c.look.TexturePattern = true;
      }
    }
  }
  // A masked texture given for the normal state is tiled over the item.
  if (state == 0) {
    // By now texture may hold the section's TextureImage from the search above; hotTexture is
    // taken only while texture is still -1.
    const Integer over = texture == -1 ? hotTexture : texture;
    if (m->IsValidImgIndex(over)) {
      const TsMaskData& md = m->Images[size_t(over)];
      if (md.MaskKind > 0 && md.PaintMode == 10) {
        c.overlay = ImageAt(m, over);
        c.hasOverlay = true;
      }
    }
  }
  return c;
}

// The section's corner glyphs at the corners of r, over the item itself.
void DrawCorners(TBitmap* bmp, TsSkinManager* m, const TsGeneralData& sec, Integer state, const TRect& r) {
  TacRaster t = Target(bmp);
  const TacBGRaster self{&t, 0, 0, NoColour, true};
  const struct {
    Integer index;
    bool right, bottom;
  } corners[4] = {{sec.CornerTopLeft, false, false},
                  {sec.CornerTopRight, true, false},
                  {sec.CornerBottomLeft, false, true},
                  {sec.CornerBottomRight, true, true}};
  for (const auto& c : corners) {
    if (!m->IsValidImgIndex(c.index)) continue;
    const TacSkinImage img = ImageAt(m, c.index);
    // Right and bottom glyphs are set back by their own size: with r.Right 100 and a state width
    // of 8 the glyph starts at 92.
    const TPoint at{c.right ? r.Right - img.StateWidth() : r.Left,
                    c.bottom ? r.Bottom - img.ImageHeight() : r.Top};
    Salphagraph::DrawSkinGlyph(t, at, state, 1, img, self);
  }
}

// The control's border mask over r unless it has none or, in the normal
// state, its draw mode asks for none there; true when drawn.
bool DrawDataBorder(TsCommonData* D, TsSkinManager* m, const TCacheInfo& ci, Integer state, const TRect& r,
                    const TPoint& p, TBitmap* bmp, bool updateCorners) {
  const Integer b = D->BorderMaskIndex;
  if (!m->IsValidImgIndex(b)) return false;
  const TsMaskData& md = m->Images[size_t(b)];
  // The bit of value 2 decides: a PaintMode of 3 skips the border in the normal state, a PaintMode
  // of 1 draws it. Other states ignore the bit.
  if (state == 0 && (md.PaintMode & 2) != 0) return false;
  Salphagraph::DrawSkinRect(bmp, r, Moved(ci, r, p), md, state, updateCorners, m);
  return true;
}

}  // namespace

void PaintItemBG(Integer section, const std::string& name, const TCacheInfo& ci, Integer state,
                 const TRect& r, const TPoint& p, TBitmap* bmp, TsSkinManager* m, Integer texture,
                 Integer hotTexture, TColor custom) {
  m = ManagerOr(m);
  if (!bmp || bmp->Empty() || !m || !m->IsValidSkinIndex(section)) return;
  state = CutState(state, m->Sections[size_t(section)]);
  const TItemChoice c = ChooseItem(m, section, name, state, texture, hotTexture, custom);
  TacRaster t = Target(bmp);
  TacRaster holder;
  const TacBGRaster bg = Salphagraph::BGOf(ci, holder);
  PaintItemBG(t, r, p, c.look, bg, c.hasOverlay ? &c.overlay : nullptr, PaintAnyGrad);
}

void PaintItemBG(TsCommonData* D, const TCacheInfo& ci, Integer state, const TRect& r, const TPoint& p,
                 TBitmap* bmp, Integer, Integer) {
  if (!D) return;
  TsSkinManager* m = D->GetSkinManager();
  if (!m) return;
  TColor custom = NoColour;
  // A provider form's colour wins over the host control's. With neither present custom stays
  // NoColour and the section's own colours apply.
  if (D->CustomColor()) {
    if (TCustomForm* f = D->ProviderForm())
      custom = Graphics::ColorToRGB(f->Color());
    else if (D->HostControl)
      custom = Graphics::ColorToRGB(D->HostControl->Color());
  }
  PaintItemBG(D->SectionIndex, D->SkinSection(), ci, state, r, p, bmp, m, D->TextureIndex, D->HotTextureIndex,
              custom);
}

void PaintItemBGFast(Integer section, Integer texture, Integer hotTexture, const std::string&,
                     const TCacheInfo& ci, Integer state, const TRect& r, const TPoint& p, TBitmap* bmp,
                     TsSkinManager* m) {
  m = ManagerOr(m);
  if (!bmp || bmp->Empty() || !m || !m->IsValidSkinIndex(section)) return;
  const TsGeneralData& sec = m->Sections[size_t(section)];
  state = CutState(state, sec);
  TacItemLook look = FlatLook(sec, state);
  // Only the index given for the state counts: an invalid one means no texture, without the
  // section's own image or a look-up by name as in ChooseItem.
  const Integer image = state == 0 ? texture : hotTexture;
  if (look.ImagePercent > 0 && m->IsValidImgIndex(image)) look.Texture = ImageAt(m, image);
  TacRaster t = Target(bmp);
  TacRaster holder;
  const TacBGRaster bg = Salphagraph::BGOf(ci, holder);
  PaintItemBGFast(t, r, p, look, bg, PaintAnyGrad);
}

void PaintItem(Integer section, const std::string& name, const TCacheInfo& ci, bool, Integer state,
               const TRect& r, const TPoint& p, TBitmap* bmp, TsSkinManager* m, Integer texture,
               Integer hotTexture) {
  m = ManagerOr(m);
  if (!bmp || bmp->Empty() || r.IsEmpty() || !m || !m->IsValidSkinIndex(section) || !Inside(r, bmp)) return;
  const TsGeneralData& sec = m->Sections[size_t(section)];
  state = CutState(state, sec);
  // The background covers the item's area, so corners and border must follow it; the border comes
  // last, over the glyphs.
  PaintItemBG(section, name, ci, state, r, p, bmp, m, texture, hotTexture, NoColour);
  DrawCorners(bmp, m, sec, state, r);
  if (m->IsValidImgIndex(sec.BorderImage))
    Salphagraph::DrawSkinRect(bmp, r, Moved(ci, r, p), m->Images[size_t(sec.BorderImage)], state, true, m);
}

void PaintItem(Integer section, const std::string& name, const TCacheInfo& ci, bool filling, Integer state,
               const TRect& r, const TPoint& p, HDC dc, TsSkinManager* m) {
  m = ManagerOr(m);
  if (!dc || r.Left < 0 || r.Top < 0 || r.IsEmpty() || !m || !m->IsValidSkinIndex(section)) return;
  const int saved = SaveDC(dc);
  std::unique_ptr<TBitmap> item(Acraster::NewBmp32(r.Width(), r.Height()));
  // The item sits at (0, 0) of its own bitmap, but p is passed on unchanged, so the background is
  // still read from the item's true place in ci.
  PaintItem(section, name, ci, filling, state, TRect{0, 0, r.Width(), r.Height()}, p, item.get(), m, -1, -1);
  // This plain copy replaces what dc shows, so the parent's picture must come through ci to be
  // seen.
  BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), item->Canvas()->Handle(), 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
}

void PaintItem(TsCommonData* D, const TCacheInfo& ci, bool, Integer state, const TRect& r, const TPoint& p,
               TBitmap* bmp, bool updateCorners, Integer texture, Integer hotTexture) {
  if (!D || !bmp || bmp->Empty() || r.IsEmpty() || !Inside(r, bmp)) return;
  TsSkinManager* m = D->GetSkinManager();
  if (!m || !m->IsValidSkinIndex(D->SectionIndex)) return;
  const TsGeneralData& sec = m->Sections[size_t(D->SectionIndex)];
  state = CutState(state, sec);
  PaintItemBG(D, ci, state, r, p, bmp, texture, hotTexture);
  DrawCorners(bmp, m, sec, state, r);
  // A transparent item without a border keeps its parent's colours.
  if (!DrawDataBorder(D, m, ci, state, r, p, bmp, updateCorners) &&
      sec.StateProps[std::min(state, Integer(1))].Transparency != 0)
    return;
  // Reached when a border was drawn or the state has Transparency 0. StateProps is read at 0 or 1,
  // so state 3 uses entry 1.
  if (D->HUEOffset() == 0 && D->Saturation() == 0) return;
  TacRaster t = Target(bmp);
  if (D->HUEOffset() != 0) ChangeBmpHUE(&t, D->HUEOffset());
  if (D->Saturation() != 0) ChangeBmpSaturation(&t, D->Saturation());
}

void PaintItemFast(Integer section, Integer border, Integer texture, Integer hotTexture,
                   const std::string& name, const TCacheInfo& ci, bool, Integer state, const TRect& r,
                   const TPoint& p, TBitmap* bmp, TsSkinManager* m) {
  m = ManagerOr(m);
  if (!bmp || bmp->Empty() || r.IsEmpty() || !m || !m->IsValidSkinIndex(section) || !Inside(r, bmp)) return;
  state = CutState(state, m->Sections[size_t(section)]);
  PaintItemBGFast(section, texture, hotTexture, name, ci, state, r, p, bmp, m);
  if (m->IsValidImgIndex(border))
    Salphagraph::DrawSkinRect(bmp, r, Moved(ci, r, p), m->Images[size_t(border)], state, true, m);
}

void PaintSmallItem(Integer section, const std::string& name, const TCacheInfo& ci, bool filling,
                    Integer state, const TRect& r, const TPoint& p, TBitmap* bmp, TsSkinManager* m) {
  m = ManagerOr(m);
  if (!bmp || bmp->Empty() || r.IsEmpty() || !m || !m->IsValidSkinIndex(section) || !Inside(r, bmp)) return;
  const TsGeneralData& sec = m->Sections[size_t(section)];
  state = CutState(state, sec);
  PaintItemBG(section, name, ci, state, r, p, bmp, m, -1, -1, NoColour);
  if (m->IsValidImgIndex(sec.BorderImage))
    Salphagraph::DrawSmallSkinRect(bmp, r, filling, Moved(ci, r, p), m->Images[size_t(sec.BorderImage)],
                                   state, m);
}

Integer PaintSection(TBitmap* bmp, const std::string& name, const std::string& second, Integer state,
                     TsSkinManager* m, const TPoint& parentOffset, TColor backColor, HDC parentDC) {
  // Unlike the other painters by section, this one does not fall back on the default manager.
  if (!m) return -1;
  Integer index = m->GetSkinIndex(name);
  // The name has to follow the index, since PaintItem looks textures up by section name as well.
  std::string used = name;
  if (!m->IsValidSkinIndex(index)) {
    index = m->GetSkinIndex(second);
    used = second;
  }
  // The index is returned even when there is no bitmap to paint; an invalid one tells the caller
  // that neither name was found.
  if (!m->IsValidSkinIndex(index) || !bmp || bmp->Empty()) return index;
  if (bmp->PixelFormat() != Acraster::pf32bit) bmp->SetPixelFormat(Acraster::pf32bit);
  TCacheInfo ci;
  ci.BackColor = Graphics::ColorToRGB(backColor);
  if (parentDC) {
    BitBlt(bmp->Canvas()->Handle(), 0, 0, bmp->Width(), bmp->Height(), parentDC, parentOffset.X,
           parentOffset.Y, SRCCOPY);
    // From here bmp is both background and target: the item goes over the parent's pixels just
    // copied into it.
    ci.Bitmap = bmp;
    ci.Ready = true;
  }
  PaintItem(index, used, ci, true, state, TRect{0, 0, bmp->Width(), bmp->Height()}, TPoint{0, 0}, bmp, m, -1,
            -1);
  return index;
}

bool PaintSkinControl(TsCommonData* D, TControl* parent, bool, Integer state, const TRect& r, const TPoint& p,
                      TBitmap* bmp, bool updateCorners, Integer texture, Integer hotTexture) {
  if (!D || !bmp || bmp->Empty() || r.IsEmpty() || !Inside(r, bmp)) return false;
  TsSkinManager* m = D->GetSkinManager();
  if (!m || !m->IsValidSkinIndex(D->SectionIndex)) return false;
  TacBGInfo info;
  if (parent) {
    // The result is not needed: a silent parent leaves Kind at btFill with its colour, so only
    // btNotReady stops the paint.
    GetBGInfo(info, parent, false);
    if (info.Kind == btNotReady) {
      D->UpdatingFlag = false;
      return false;
    }
  } else {
    // No parent: nothing is known behind the control.
    info.Kind = btFill;
    info.BackColor = NoColour;
  }
  const TCacheInfo ci = BGInfoToCI(info);
  const TsGeneralData& sec = m->Sections[size_t(D->SectionIndex)];
  state = CutState(state, sec);
  PaintItemBG(D, ci, state, r, p, bmp, texture, hotTexture);
  // Here the border goes first and the corner glyphs over it, the reverse of PaintItem.
  DrawDataBorder(D, m, ci, state, r, p, bmp, updateCorners);
  DrawCorners(bmp, m, sec, state, r);
  return true;
}

void DrawSystemArrow(TCanvas* canvas, const TRect& r, TacArrowDir dir, TColor color) {
  if (!canvas) return;
  // The up and down arrows as the spin buttons always drew them; the side
  // ones the same turned.
  const bool side = dir == TacArrowDir::Left || dir == TacArrowDir::Right;
  // Centres a box of 9 x 5, or 5 x 9 sideways. In a 17 x 17 r at (0, 0) an Up arrow's box starts
  // at (4, 6), and its triangle spans columns 5 to 11 and rows 7 to 10.
  const Integer x = r.Left + (r.Width() - (side ? 5 : 9)) / 2, y = r.Top + (r.Height() - (side ? 9 : 5)) / 2;
  TPoint a[3];
  switch (dir) {
    case TacArrowDir::Up:
      a[0] = {x + 1, y + 4}, a[1] = {x + 7, y + 4}, a[2] = {x + 4, y + 1};
      break;
    case TacArrowDir::Down:
      a[0] = {x + 1, y + 1}, a[1] = {x + 7, y + 1}, a[2] = {x + 4, y + 4};
      break;
    case TacArrowDir::Left:
      a[0] = {x + 4, y + 1}, a[1] = {x + 4, y + 7}, a[2] = {x + 1, y + 4};
      break;
    case TacArrowDir::Right:
      a[0] = {x + 1, y + 1}, a[1] = {x + 1, y + 7}, a[2] = {x + 4, y + 4};
      break;
  }
  // A painter before may have left the pen clear (the text's focus frame).
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetColor(color);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->Polygon({a[0], a[1], a[2]});
}

void DrawSystemCheck(TCanvas* canvas, const TRect& r, bool radio, Integer mark, TColor color) {
  if (!canvas) return;
  const Integer x = r.Left, y = r.Top;
  // The frame is the pen's: a caption drawn before leaves it clear.
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetColor(color);
  canvas->Brush()->SetStyle(bsClear);
  if (radio)
    canvas->Ellipse(x, y, x + 13, y + 13);
  else
    canvas->Rectangle(x, y, x + 13, y + 13);
  if (mark == 0) return;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  if (radio) {
    canvas->Ellipse(x + 4, y + 4, x + 9, y + 9);
  } else if (mark == 2) {
    // FillRect stops before its right and bottom edge, so the square is 7 x 7 with 3 left on each
    // side.
    canvas->FillRect(Rect(x + 3, y + 3, x + 10, y + 10));
  } else {
    // The tick: three rows thick, down to the left and up to the right.
    for (Integer i = 0; i < 3; ++i) {
      // LineTo leaves out its end point, so for i = 0 the tick runs from (3, 5) through (5, 7) and
      // ends at (9, 3), counted from the glyph's corner.
      canvas->MoveTo(x + 3, y + 5 + i);
      canvas->LineTo(x + 5, y + 7 + i);
      canvas->LineTo(x + 10, y + 2 + i);
    }
  }
}

TColor SectionTextColor(TsSkinManager* manager, Integer section, Integer state, TColor fallback) {
  if (!manager || !manager->IsValidSkinIndex(section)) return fallback;
  const TsGeneralData& s = manager->Sections[size_t(section)];
  // The state is not cut here, so a section with one state keeps FontColor even when a hot state
  // is asked for.
  return state > 0 && s.StateCount > 1 ? s.HotFontColor.Color : s.FontColor.Color;
}

}  // namespace Sgraphutils
