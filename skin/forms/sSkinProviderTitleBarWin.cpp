// The provider and its form's title bar: the items' skins and draw event,
// painting one item, the items in the title, their states under the mouse
// and what the hit test sees of them.
#include <algorithm>
#include <memory>

#include "skin/core/Acntutils.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"

namespace {

// Guards the reads of Tables.Sections below: a null manager, the index -1 of an unresolved section
// and an index past the end all give false. The sign is tested before the cast to size_t, which
// would turn -1 into a huge number.
bool SectionInTables(TsSkinManager* m, Integer s) {
  return m && s >= 0 && size_t(s) < m->Tables.Sections.size();
}

// Text flags of an item's caption: one line, ending with an ellipsis.
constexpr Cardinal kItemTextFlags = DT_SINGLELINE | DT_END_ELLIPSIS;

struct TacItemText {
  Integer Section = -1;  // whose colours write the text; -1: the canvas font's colour
  Integer Row = 0;
  Integer GlowSize = 0;
  TColor GlowColor = clNone;
};

// The section painter of an item: with alpha, or through the DC over the
// picture when the section is fully transparent in that row.
void PaintSection(TsSkinManager* m, TacItemSkinData* sd, Integer state, const TRect& r, TBitmap* t) {
  const Integer s = sd->SkinIndex;
  if (!SectionInTables(m, s)) return;
  const TsGeneralData& sec = m->Tables.Sections[size_t(s)];
  // The item states 0, 1 and 2 fold into two rows: a pressed item (2) gives min(2, StateCount, 1)
  // = 1 and shares the hot row, while a section with a StateCount of 0 stays in row 0.
  const Integer row = std::min<Integer>({state, sec.StateCount, 1});
  const bool clear = (row == 0 ? sec.Transparency : sec.HotTransparency) == 100;
  if (clear && (sd->BorderIndex < 0 || state == 0))
    Sgraphutils::PaintItem(s, sd->SkinSection, Acntutils::MakeCacheInfo(t, 0, 0), true, row, r, r.TopLeft(),
                           t, m);
  else
    Salphagraph::PaintItem32(s, true, row, r, r.TopLeft(), t, m);
}

// The glow goes down first and the text over it. glowCache is passed by reference and stays with
// the caller: the caption hands in the GlowImage of the item's font data, the arrow a local
// pointer that is deleted afterwards.
void WriteItemText(TBitmap* t, TsSkinManager* m, const std::string& text, const TRect& r,
                   const TacItemText& x, bool enabled, TBitmap*& glowCache) {
  if (text.empty() || r.IsEmpty()) return;
  if (x.GlowSize > 0)
    Sgraphutils::acDrawGlowForText(t, text.c_str(), r, kItemTextFlags, 0, x.GlowSize, x.GlowColor, glowCache);
  t->Canvas()->Brush()->SetStyle(bsClear);
  Salphagraph::WriteText32(t, text.c_str(), enabled, r, kItemTextFlags, x.Section, x.Row > 0, m);
}

}  // namespace

// ---------------------------------------------------------------------------

TacTitleBarItem* TsSkinProvider::TitleBarItem(Integer Code) const {
  const Integer i = Actitlebar::ItemIndexOfCode(Code);
  if (!titleBar_ || i < 0 || i >= titleBar_->Items->Count()) return nullptr;
  return titleBar_->Items->Item(i);
}

// Resolves the skin section of each item and points its draw event here. PrepareForm calls it once
// the skin's indexes are updated, and PaintTitleBarItems calls it again when it meets an item that
// lacks skin data or a draw event; repeated calls reuse the allocated data and resolve the names
// anew.
void TsSkinProvider::UpdateTitleBar() {
  // A bar made after the provider was announced before it was whole.
  AdoptComponents();
  TsSkinManager* m = Manager();
  if (!titleBar_ || !m) return;
  for (Integer i = 0; i < titleBar_->Items->Count(); ++i) {
    TacTitleBarItem* it = titleBar_->Items->Item(i);
    // ItemSkinData points to a pointer, so two allocations are needed, and each is made just when
    // it is missing.
    if (!it->ItemSkinData) it->ItemSkinData = new TacItemSkinData*(nullptr);
    if (!*it->ItemSkinData) *it->ItemSkinData = new TacItemSkinData();
    TacItemSkinData* sd = *it->ItemSkinData;
    // Cleared before the search, since take does nothing while an index is set: an index left from
    // the previous skin would otherwise stay.
    sd->SkinIndex = -1;
    sd->SkinSection.clear();
    // The first name the manager knows wins: the item's own section, then the one for its style,
    // then the fallback. SkinSection keeps the name that was found, which the mask lookup below
    // and PaintItem need.
    auto take = [&](const std::string& name) {
      if (sd->SkinIndex >= 0 || name.empty()) return;
      sd->SkinIndex = m->GetSkinIndex(name);
      if (sd->SkinIndex >= 0) sd->SkinSection = name;
    };
    take(it->SkinSection);
    const Actitlebar::TacSectionNames names = Actitlebar::SectionNames(it->Style);
    take(names.ByStyle);
    take(names.Fallback);
    sd->BorderIndex =
        sd->SkinIndex >= 0 ? m->GetMaskIndex(sd->SkinIndex, sd->SkinSection, "BORDERSMASK") : -1;
    it->OnDrawItem = System::MethodOf<&TsSkinProvider::PaintTitleItem>(this);
  }
}

// Works in a fixed order: choose font and glow, paint the background for the style, then image,
// caption and arrow from left to right at x. R is a copy, and some style cases change it to steer
// where the content lands.
void TsSkinProvider::PaintTitleItem(TacTitleBarItem* Item, TRect R, TBitmap* ABitmap, bool) {
  TsSkinManager* m = Manager();
  if (!Item || !Item->ItemSkinData || !*Item->ItemSkinData || !ABitmap || !m || !titleBar_) return;
  TacItemSkinData* sd = *Item->ItemSkinData;
  const Integer S = SectionInTables(m, sd->SkinIndex) ? sd->SkinIndex : -1;
  // The room the layout gave it (cut to the title), not its own height.
  const Integer H = R.Height();
  const Integer state = Item->GetState();
  ABitmap->SetPixelFormat(pf32bit);
  // A disabled item is painted on a copy mixed back at half strength.
  std::unique_ptr<TBitmap> copy;
  TBitmap* T = ABitmap;
  if (!Item->Enabled) {
    copy.reset(Sgraphutils::CreateBmp32(ABitmap->Width(), ABitmap->Height()));
    BitBlt(copy->Canvas()->Handle(), 0, 0, ABitmap->Width(), ABitmap->Height(), ABitmap->Canvas()->Handle(),
           0, 0, SRCCOPY);
    T = copy.get();
  }
  if (Item->ContentExtent.cx == 0) Item->UpdateSize(!Item->AutoSize);

  // Font and text colours.
  TacFontData* fd = Item->FontData;
  TCanvas* cv = T->Canvas();
  Item->TextFont(cv->Font());
  TacItemText text;
  if (S >= 0) {
    const TsGeneralData& sec = m->Tables.Sections[size_t(S)];
    text.Row = std::min<Integer>(state, std::min<Integer>(sec.StateCount - 1, 1));
    if (!fd->UseSysGlowing) {
      text.GlowSize = fd->GlowSize;
      text.GlowColor = fd->GlowColor;
    } else {
      text.GlowSize = text.Row > 0 ? sec.HotGlowSize : sec.GlowSize;
      text.GlowColor = text.Row > 0 ? sec.HotGlowColor : sec.GlowColor;
    }
  } else if (!fd->UseSysGlowing) {
    text.GlowSize = fd->GlowSize;
    text.GlowColor = fd->GlowColor;
  }
  text.Section = S;

  // The test is on ABitmap, not on T, so a disabled item going to the cache keeps the background
  // it copied. Other bitmaps have the item's rectangle filled first.
  if (ABitmap != SkinData->CacheBitmap) Salphagraph::FillRect32(T, R, 0, 0);

  // Background by style.
  switch (Item->Style) {
    case bsButton:
    case bsInfo:
      // At rest a button without a section of its own gets no background, and its text takes the
      // title's colours, in the row for an active or inactive form. The title's glow applies
      // unless the item has its own.
      if (Item->SkinSection.empty() && state == 0) {
        // The title's own look.
        const Integer title = TitleSkinIndex();
        if (SectionInTables(m, title)) {
          const TsGeneralData& sec = m->Tables.Sections[size_t(title)];
          text.Section = title;
          text.Row = std::min<Integer>(FormIsActive ? 1 : 0, 1);
          if (fd->UseSysGlowing) {
            text.GlowSize = text.Row > 0 ? sec.HotGlowSize : sec.GlowSize;
            text.GlowColor = text.Row > 0 ? sec.HotGlowColor : sec.GlowColor;
          }
        }
      } else {
        PaintSection(m, sd, state, R, T);
      }
      break;
    case bsMenu:
      if (S < 0) {
        // H was taken before this, so the content is still centred by the height the layout gave,
        // not by the one set here.
        R.Bottom = R.Top + titleBar_->BarRect.Height() - 2;
        TBitmap* pic = titleBar_->MenuArrowBitmap;
        if (pic && !pic->Empty())
          Actitlebar::PaintItemNoAlpha(T, pic, R, Rect(8, 2, 8, 4),
                                       Actitlebar::MenuButtonSource(pic->Width(), pic->Height(), state));
        if (fd->UseSysColor) {
          text.Section = -1;
          cv->Font()->SetColor(clWhite);
        }
        if (fd->UseSysGlowing) {
          text.GlowSize = 2;
          text.GlowColor = 940685;
        }
      } else {
        PaintSection(m, sd, state, R, T);
      }
      break;
    case bsTab: {
      const Integer st = std::min<Integer>(state, 1);
      // Tabs sit on the bottom edge and are at most the bar's height less 2: with a bar of 30 and
      // R from 0 to 40, Top becomes max(0, 40 - 28) = 12.
      R.Top = std::max(R.Top, R.Bottom - (titleBar_->BarRect.Height() - 2));
      if (S >= 0) {
        TRect t = R;
        if (!Item->Down) t = Rect(R.Left, R.Top + 2, R.Right, R.Bottom);
        PaintSection(m, sd, st, t, T);
      }
      const Integer cw = Item->ContentExtent.cx;
      // Centres the measured content: in a tab 100 wide with cw = 59, Left moves by (100 - 60) / 2
      // = 20 and Right is 59 further on.
      R.Left = R.Left + (R.Width() - (cw + 1)) / 2;
      R.Right = R.Left + cw;
      break;
    }
    case bsSpacing:
      text.Row = FormIsActive ? 1 : 0;
      break;
  }
  // Has to follow the switch, which may have set the title's section or white; the item's own font
  // colour wins over both.
  if (!fd->UseSysColor) {
    text.Section = -1;
    cv->Font()->SetColor(fd->Font->Color());
  }

  // Content: image, caption, drop-down arrow.
  Integer x = R.Left + Item->IntXMargin() + titleBar_->ItemsMargin;
  const bool hasCaption = !Item->Caption.empty();
  TCustomImageList* images = titleBar_->Images();
  Integer index = !Item->Enabled ? Item->DisabledImageIndex
                  : state == 1   ? Item->HotImageIndex
                  : state == 2   ? Item->PressedImageIndex
                                 : Item->ImageIndex;
  // A hot, pressed or disabled item without a picture for that state shows its normal one. If that
  // index is negative too, or past the end of the list, the Glyph is tried.
  if (index < 0) index = Item->ImageIndex;
  if (images && index >= 0 && index < images->Count()) {
    images->Draw(cv, x, R.Top + (H - images->Height()) / 2, index, true);
    x += images->Width() + (hasCaption ? Item->Spacing : 0);
  } else if (!Item->Glyph->Empty()) {
    TBitmap* g = Item->Glyph;
    const Integer gy = R.Top + (H - g->Height()) / 2;
    if (g->PixelFormat() == pf32bit) {
      Sgraphutils::CopyBmp32(Rect(x, gy, x + g->Width(), gy + g->Height()),
                             Rect(0, 0, g->Width(), g->Height()), T, g, Sconst::EmptyCI, false, clNone, 0,
                             false);
    } else {
      g->SetTransparentColor(g->Canvas()->Pixels(0, 0));
      g->SetTransparentMode(tmFixed);
      g->SetTransparent(true);
      cv->Draw(x, gy, g);
    }
    x += g->Width() + (hasCaption ? Item->Spacing : 0);
  }
  HFONT font = cv->Font()->Handle();
  TRect tr = Rect(x, R.Top, R.Right, R.Bottom);
  if (hasCaption) {
    const TSize ts = Sgraphutils::GetStringSize(font, Item->Caption);
    tr.Top = R.Top + (H - ts.cy) / 2;
    tr.Bottom = tr.Top + ts.cy;
    WriteItemText(T, m, Item->Caption, tr, text, Item->Enabled && HostForm->Enabled(), fd->GlowImage);
    tr.Left += ts.cx;
  }
  // The arrow is the letter u in the arrow font. That font replaces the caption's on the canvas,
  // so the arrow has to come after the caption is measured and written.
  if ((Item->Style == bsButton || Item->Style == bsMenu) && Item->DropdownMenu()) {
    tr.Left += Item->Style == bsMenu ? 3 : hasCaption ? 1 : 0;
    Actitlebar::SetArrowFont(cv->Font());
    const TSize as = Sgraphutils::GetStringSize(cv->Font()->Handle(), "u");
    tr.Top = R.Top + (H - as.cy) / 2;
    tr.Bottom = tr.Top + as.cy;
    // A long caption may leave no room in the rectangle; it is widened to the arrow's measured
    // width, as WriteItemText skips an empty rectangle and cuts text that does not fit.
    tr.Right = std::max(tr.Right, tr.Left + as.cx);
    TBitmap* noCache = nullptr;
    WriteItemText(T, m, "u", tr, text, Item->Enabled && HostForm->Enabled(), noCache);
    delete noCache;
  }

  if (copy) {
    // GDI may still hold drawing in its batch; it is flushed before the pixels are read directly
    // from memory.
    GdiFlush();
    TacRaster dst = Acraster::RasterOf(ABitmap);
    const TacRaster src = Acraster::RasterOf(copy.get());
    Sgraphutils::SumBmpRect(dst, src, 128, R, R.TopLeft());
  }
}

void TsSkinProvider::PaintTitleBarItems() {
  if (!titleBar_ || titleBar_->Items->Count() == 0 || !SkinData->CacheBitmap) return;
  std::vector<Actitlebar::TacPaintFacts> facts;
  for (Integer i = 0; i < titleBar_->Items->Count(); ++i) {
    const TacTitleBarItem* it = titleBar_->Items->Item(i);
    // Items added since the bar was prepared get their skins now.
    if (!it->ItemSkinData || !it->OnDrawItem) UpdateTitleBar();
    facts.push_back({it->Visible, it->Style == bsTab && it->Down, it->ItemRect});
  }
  for (Integer i : Actitlebar::PaintOrder(facts, CaptionWidth())) {
    TacTitleBarItem* it = titleBar_->Items->Item(i);
    // UpdateTitleBar returns early without a manager, so an item can get here with no draw event.
    if (it->OnDrawItem) it->OnDrawItem(it, it->ItemRect, SkinData->CacheBitmap, false);
  }
}

void TsSkinProvider::SetItemState(Integer Code, Integer Value) {
  TacTitleBarItem* it = TitleBarItem(Code);
  if (!it) return;
  // For leaving and entering, the item's event runs before SetState, so a handler still finds the
  // old state.
  switch (Value) {
    case Actitlebar::StNormal:
      if (it->OnMouseLeave) it->OnMouseLeave(it);
      it->SetState(Value);
      Actitlebar::HideHintWnd(it);
      break;
    case Actitlebar::StHot:
      if (it->OnMouseEnter) it->OnMouseEnter(it);
      it->SetState(Value);
      Actitlebar::ShowHintWnd(it);
      break;
    default:
      it->SetState(Value);
      Actitlebar::HideHintWnd(it);
      if (it->Style == bsTab) System::FreeAndNil(it->HoverAnimation);
      break;
  }
}

void TsSkinProvider::RepaintTitleItem(Integer Code) {
  TacTitleBarItem* it = TitleBarItem(Code);
  if (!it || !it->Visible) return;
  const Integer state = it->GetState();
  // The fade lies over this form's title (the bar may be another form's),
  // and this form hears when the mouse leaves the item.
  HWND h = FormHandle();
  Actitlebar::StartItemAnimation(it, state, 10, state != 0, BorderWindow ? BorderWindow->Window() : h);
  if (it->HoverAnimation && h) it->HoverAnimation->OwnerHandle = h;
}

namespace Sskinprovider {

// Copies what the hit test needs into plain values, in the order of the bar's items, so an index
// in the result is also an index in the bar. The Style cast depends on both enums giving the
// styles the same values. Without a bar the result is empty.
std::vector<Sframegeometry::TacBarItem> TitleBarItemsOf(const TsSkinProvider* p) {
  std::vector<Sframegeometry::TacBarItem> out;
  if (!p->TitleBar()) return out;
  for (Integer i = 0; i < p->TitleBar()->Items->Count(); ++i) {
    const TacTitleBarItem* it = p->TitleBar()->Items->Item(i);
    Sframegeometry::TacBarItem b;
    b.Visible = it->Visible;
    b.Enabled = it->Enabled;
    b.Down = it->Down;
    b.Style = static_cast<Sframegeometry::TacBarItemStyle>(it->Style);
    b.Rect = it->ItemRect;
    out.push_back(b);
  }
  return out;
}

}  // namespace Sskinprovider
