// Frame and title painting of a skinned form: the cache bitmap built from
// the skin (frame, title, caption, system buttons, grip) and the copies of
// its parts to the window. Which rectangle goes where is decided in
// sFramePaint; this file carries it out with GDI.
#include "skin/forms/SkinFormsHelpersWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/forms/sSkinProviderWin.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "skin/core/AcntutilsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sFramePaint.h"
#include "skin/forms/sMDIForm.h"
#include "skin/forms/sSysMenuWin.h"
#include "skin/forms/sTitleExtras.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Forms::Application;
using Sframepaint::TacAlign;
using Sframepaint::TacBlit;
using Sframepaint::TacBlits;
using Sframepaint::TacButtonLook;
using Sframepaint::TacButtonsBG;
using Sframepaint::TacCacheInput;
using Sframepaint::TacCacheLayout;
using Sframepaint::TacCaptionInput;
using Sframepaint::TacCaptionLayout;
using Sframepaint::TacCoverInput;
using Sframepaint::TacExNcCopyInput;
using Sframepaint::TacFrameFill;
using Sframepaint::TacGripInput;
using Sframepaint::TacMdiShift;
using Sframepaint::TacNcCopyInput;
using Sframepaint::TacSysButton;
using Sframepaint::TacSysButtonUse;
using Sframepaint::TacSysMenuFlags;
using Sframepaint::ThickFrameCopies;
using Sframepaint::TitleCoverBounds;
using Sframepaint::TitleSectionRect;
using Skinformshelpers::Has;

namespace {

// The background colour value passed in the TacBGRaster of DrawButton and PaintGrip. It equals the
// key colour that DrawTitleGlyph treats as transparent.
constexpr TColor NoColour = 0xFF00FF;

HDC DCOf(TBitmap* b) {
  return b->Canvas()->Handle();
}

// The copies run in list order, so where two overlap the later one stays on the window. An empty
// list copies nothing.
void Blit(HDC dst, HDC src, const TacBlits& blits) {
  for (const TacBlit& b : blits)
    BitBlt(dst, b.Dst.Left, b.Dst.Top, b.Dst.Width(), b.Dst.Height(), src, b.Src.X, b.Src.Y, SRCCOPY);
}

// The pixels are reached directly here, past GDI. GdiFlush finishes drawing that GDI may still
// hold in its batch; without it the raster could show the bitmap as it was before the last calls.
// Take a new raster after each further GDI drawing, as DrawAppIcon does.
TacRaster RasterOf32(TBitmap* bmp) {
  if (bmp->PixelFormat() != pf32bit) bmp->SetPixelFormat(pf32bit);
  GdiFlush();
  return Acraster::RasterOf(bmp);
}

// False for a null manager too, so callers need no test of their own. Check an index with this
// before using it on Tables.Sections: the casts there to size_t would turn -1 into a huge index.
bool ValidSection(TsSkinManager* m, Integer i) {
  return m && m->IsValidSkinIndex(i);
}
bool ValidImage(TsSkinManager* m, Integer i) {
  return m && m->IsValidImgIndex(i);
}

// A section that is not valid counts as having one state, so callers may ask before they have
// checked the index.
Integer StateOf(const TsSkinProvider* p, TsSkinManager* m, Integer section) {
  const Integer states = ValidSection(m, section) ? m->Tables.Sections[size_t(section)].StateCount : 1;
  return Sframepaint::ItemState(p->FormIsActive, states);
}

bool IsMainForm(const TsSkinProvider* p) {
  return Application && Application->MainForm() == p->HostForm;
}

// A form without a window handle does not count as minimised, and neither does the main form.
bool IconicChild(TsSkinProvider* p) {
  HWND h = p->FormHandle();
  return h && IsIconic(h) && !IsMainForm(p);
}

// In this mode PaintAll leaves the title and caption out of its main pass and lets PaintShadowStep
// paint them over the frame. Code that paints the title has to ask this first, or the frame drawn
// later covers it.
bool ExBorderMode1(const TsSkinProvider* p, TsSkinManager* m) {
  return p->BorderWindow && m && m->Tables.CompanionSkinData.FrameMode == 1;
}

// The MDI main form's provider when its active child is maximised and is
// another form than p's: p's own frame is then not painted.
bool HiddenUnderMaximizedChild(TsSkinProvider* p) {
  TsSkinProvider* main = Sskinprovider::MDIProvider();
  if (!p->HostForm || p->HostForm->FormStyle() != fsMDIChild || !main || main == p || !main->HostForm)
    return false;
  // A maximised child does not hide itself: with the active child being p's own form the answer is
  // false and its frame is painted.
  TCustomForm* active = main->HostForm->ActiveMDIChild();
  return active && active != p->HostForm && active->WindowState() == wsMaximized;
}

// With a width of zero or less the layout is not worked out and a default one comes back. PaintAll
// gives up on a layout whose width or height is not positive, so callers must check before they
// size a bitmap from it.
TacCacheLayout CacheLayoutOf(TsSkinProvider* p) {
  TacCacheInput in;
  in.FormWidth = p->HostForm->Width();
  in.FormHeight = p->HostForm->Height();
  in.CaptionWidth = p->CaptionWidth();
  in.CaptionHeight = p->CaptionHeight(true);
  in.SysBorderHeightSys = Sskinprovider::SysBorderHeight(p->FormHandle(), p->BorderWindow, false);
  in.Shadow = p->ShadowSize();
  in.IconicChild = IconicChild(p);
  in.ExBorders = p->BorderWindow != nullptr;
  in.DiffBorder = Sskinprovider::DiffBorder(p->BorderWindow);
  in.DiffTitle = Sskinprovider::DiffTitle(p->BorderWindow);
  in.MenuHeight = p->MenuHeight();
  return in.FormWidth > 0 ? CacheLayout(in) : TacCacheLayout{};
}

// Gives 0 when the menu line has no height, whatever GetLinesCount would say, so that no line is
// counted for a menu that takes no room.
Integer Lines(TsSkinProvider* p) {
  return p->MenuHeight() > 0 ? p->GetLinesCount() : 0;
}

// The MDI main form's wall behind its children, under the menu line and
// inside the aligned controls.
void PaintMDIArea(TsSkinProvider* p, TsSkinManager* m, const TacCacheLayout& l, const TCacheInfo& ci,
                  TBitmap* cache) {
  const Integer area = m->GetSkinIndex("MDIAREA");
  if (!ValidSection(m, area)) return;
  TCustomForm* f = p->Form();
  Smdiform::TacMDIAreaInput in;
  in.Width = l.Width;
  in.Height = l.Height;
  in.Frame = l.Frame;
  in.Shadow = p->ShadowSize();
  in.SkinBorder = p->BorderWidth(true);
  in.FormBorder = f->BorderWidth();
  in.TitleBottom = l.TitleBottomY;
  in.MenuLines = Lines(p);
  in.MenuHeight = p->MenuHeight();
  in.MenuPresent = p->MenuPresent();
  in.AlignLeft = Svclutils::GetAlignShift(f, alLeft);
  in.AlignTop = Svclutils::GetAlignShift(f, alTop);
  in.AlignRight = Svclutils::GetAlignShift(f, alRight);
  in.AlignBottom = Svclutils::GetAlignShift(f, alBottom);
  // The rectangle can come out empty, for instance when the aligned controls leave no room between
  // them; the wall is then left out.
  const TRect r = Smdiform::MDIAreaRect(in);
  if (r.IsEmpty()) return;
  Sgraphutils::PaintItem(area, "MDIAREA", ci, true, StateOf(p, m, area), r, r.TopLeft(), cache, m);
}

// Ready is set without looking at the bitmap, so the caller must have filled it first.
// PaintCaptionText copies the title into it before it passes it on.
TCacheInfo CacheInfoOf(TBitmap* bmp, Integer x, Integer y) {
  TCacheInfo ci;
  ci.Bitmap = bmp;
  ci.OffsetX = x;
  ci.OffsetY = y;
  ci.Ready = true;
  return ci;
}

// The copies of a repaint from the cache are worked out from the frame's
// metrics, which cost far more than the copies themselves. They change only
// with the window's size, style or state, or when the cache is rebuilt: the
// last plan is kept for the window it was made for and used again while all
// of these are as they were.
struct TNcPlanKey {
  // These pointers serve only for comparison. The kept key does not follow them, so it may outlive
  // the provider or the bitmap it names.
  const TsSkinProvider* Provider = nullptr;
  HWND Wnd = nullptr;
  const TBitmap* Cache = nullptr;
  Integer CacheWidth = 0, CacheHeight = 0;
  RECT Window{};
  LONG Style = 0, ExStyle = 0;
  bool Iconic = false, Zoomed = false;
  bool operator==(const TNcPlanKey& o) const {
    return Provider == o.Provider && Wnd == o.Wnd && Cache == o.Cache && CacheWidth == o.CacheWidth &&
           CacheHeight == o.CacheHeight && EqualRect(&Window, &o.Window) && Style == o.Style &&
           ExStyle == o.ExStyle && Iconic == o.Iconic && Zoomed == o.Zoomed;
  }
};

// Valid starts false, so the first request makes the plan. ForgetPlans clears only this flag; the
// old key and copies stay behind it until the next request replaces them.
struct TNcPlan {
  bool Valid = false;
  TNcPlanKey Key;
  TacBlits Blits;
};

// One plan for the caption copies, one for a whole non-client repaint.
TNcPlan gCaptionPlan, gNcPlan;

// The cache must not be null: its size is read here. Build the key after any PaintAll, which may
// create the bitmap or change its size.
TNcPlanKey NcKeyOf(const TsSkinProvider* p, HWND h, const TBitmap* cache) {
  TNcPlanKey k;
  k.Provider = p;
  k.Wnd = h;
  k.Cache = cache;
  k.CacheWidth = cache->Width();
  k.CacheHeight = cache->Height();
  GetWindowRect(h, &k.Window);
  // Only the size of the window counts, so its rectangle is moved to the origin. A window at (100,
  // 50)-(500, 350) gives (0, 0)-(400, 300), and dragging it elsewhere keeps the plan.
  OffsetRect(&k.Window, -k.Window.left, -k.Window.top);
  k.Style = GetWindowLongA(h, GWL_STYLE);
  k.ExStyle = GetWindowLongA(h, GWL_EXSTYLE);
  k.Iconic = IsIconic(h);
  k.Zoomed = IsZoomed(h);
  return k;
}

// The plan for the key, made by make when the kept one does not fit.
template <class F>
const TacBlits& PlanFor(TNcPlan& plan, const TNcPlanKey& key, F make) {
  // make runs only on a miss, so whatever it reads must be covered by the key or by ForgetPlans;
  // otherwise old copies go on being used after that value has changed. The list returned belongs
  // to the plan and holds until the next miss.
  if (!plan.Valid || !(plan.Key == key)) {
    plan.Blits = make();
    plan.Key = key;
    plan.Valid = true;
  }
  return plan.Blits;
}

// A rebuilt cache may have new metrics behind it.
void ForgetPlans(const TsSkinProvider* p) {
  // There is one plan of each kind for all forms, so it is dropped only when it was made for this
  // provider. Another form's plan stays good.
  if (gCaptionPlan.Key.Provider == p) gCaptionPlan.Valid = false;
  if (gNcPlan.Key.Provider == p) gNcPlan.Valid = false;
}

// One title button's image at its rectangle in the look its state asks for.
void DrawButton(TsSkinProvider* p, TsSkinManager* m, const TsCaptionButton& b, bool enabled) {
  TBitmap* cache = p->SkinData->CacheBitmap;
  // An index the skin does not have is passed on as -1, so ButtonLook sees one value for every
  // kind of missing image.
  const Integer image = ValidImage(m, b.SkinImageIndex) ? b.SkinImageIndex : -1;
  const TacButtonLook look =
      Sframepaint::ButtonLook(image, b.ButtonState, b.FadeAnimation != nullptr, p->FormIsActive, enabled);
  if (!look.Draw || !cache) return;
  TacRaster t = RasterOf32(cache);
  // The cache is both target and background: the glyph is blended with what is already there.
  // Drawing a button twice without putting its background back would blend it over its own earlier
  // image, which is why PaintTitleContent begins with RestoreBtnsBG.
  const TacBGRaster self{&t, 0, 0, NoColour, true};
  Salphagraph::DrawSkinGlyph(t, b.ButtonRect.TopLeft(), look.State, look.Mode,
                             Skinpaintmanager::ImageOfOwner(m->Images[size_t(image)]), self);
}

// Title background: the title section, the icon, the strip behind the
// buttons.
void PaintTitleBackground(TsSkinProvider* p, TsSkinManager* m, const TacCacheLayout& l,
                          const TCacheInfo& ci) {
  const Integer ch = p->CaptionHeight(true);
  if (ch <= 0 || !p->DrawNonClientArea()) return;
  TBitmap* cache = p->SkinData->CacheBitmap;
  const Integer title = p->TitleSkinIndex();
  // The order matters: the section covers the whole title, so the icon and the strip behind the
  // buttons have to follow it. In BORDERMODE 1 the frame stands in for the section, and only the
  // icon and the strip are painted.
  if (ValidSection(m, title) && !ExBorderMode1(p, m))
    Sgraphutils::PaintItem(title, p->TitleSkinSection(), ci, true, StateOf(p, m, title),
                           TitleSectionRect(l.Frame, l.TitleBottomY, IconicChild(p)), Point(0, 0), cache, m);
  Sskinprovider::DrawAppIcon(p);
  if (p->SysButtonsCount() <= 0) return;
  const Integer bar = m->GetMaskIndex(p->SkinData->SectionIndex, p->SkinData->SkinSection(), "TITLEBAR");
  if (!ValidImage(m, bar)) return;
  // The strip is measured from the right. With a caption width of 800 and a bar of 120 it starts
  // at 680, and it runs on to the end of the cache, which may lie further right.
  const TRect r = Rect(p->CaptionWidth() - p->BarWidth(bar), 0, cache->Width(),
                       ch + Sskinprovider::SysBorderHeight(p->FormHandle(), p->BorderWindow, false));
  Salphagraph::DrawSkinRect(cache, r, Sconst::EmptyCI, m->Images[size_t(bar)],
                            StateOf(p, m, p->SkinData->SectionIndex), true, m);
}

// The provider's copy of the title band, w x h. A new one comes zeroed; a
// kept one is zeroed only where the copy from a shorter cache leaves it.
TBitmap* CaptionBehindOf(TsSkinProvider* p, Integer w, Integer h, Integer cacheHeight) {
  // A reference to the provider's own field: deleting and creating below change the field itself,
  // and the provider keeps ownership. Callers must not delete the result.
  TBitmap*& b = p->CaptionBehind;
  if (b && (b->Width() != w || b->Height() != h)) {
    delete b;
    b = nullptr;
  }
  if (!b) {
    b = Sgraphutils::CreateBmp32(w, h);
  } else if (cacheHeight < h) {
    // With a cache 20 rows high and a band of 30, the copy made by the caller fills rows 0 to 19
    // only. Rows 20 to 29 would keep the pixels of an earlier paint, so they are zeroed here. A
    // negative height counts as 0.
    Salphagraph::FillRect32(b, Rect(0, std::max<Integer>(cacheHeight, 0), w, h), 0, 0);
  }
  return b;
}

// Caption text: the system caption font, the caption section behind the
// text, the glow, the text in the section's colours; then the added title.
void PaintCaptionText(TsSkinProvider* p, TsSkinManager* m, const TacCacheLayout& l) {
  const Integer ch = p->CaptionHeight(true);
  TCustomForm* f = p->HostForm;
  if (ch <= 0 || !p->DrawNonClientArea()) return;
  TBitmap* cache = p->SkinData->CacheBitmap;
  TCanvas* cv = cache->Canvas();
  const Integer captionSection = m->GetSkinIndex("CAPTION");
  const AnsiString caption = f->Caption();
  TacAddedTitle* added = p->AddedTitle;
  const std::string addedText = added ? added->Text : std::string();
  // The main caption can be switched off by the title bar or by the added title. A missing title
  // bar is passed as such, and a missing added title does not switch it off.
  const bool shown =
      Stitleextras::MainCaptionShown(p->TitleBar() != nullptr, p->TitleBar() && p->TitleBar()->ShowCaption,
                                     !added || added->ShowMainCaption);
  TSize addedExtent;
  // Both texts share the canvas font, so the added title is measured first in its own font. The
  // caption font assigned next must still be selected when the caption is drawn further down.
  if (!addedText.empty()) {
    cv->Font()->Assign(added->Font);
    addedExtent = Sgraphutils::acDrawnTextExtent(cv->Font()->Handle(), addedText);
  }
  // When the main caption is hidden, the added title alone is laid out, so its size stands in for
  // the caption's.
  TSize extent = addedExtent;
  if (shown) {
    Acntutils::AssignTitleFont(cv->Font());
    cv->Font()->SetCharset(Sconst::ac_UseSysCharSet ? DEFAULT_CHARSET : f->Font()->Charset());
    extent = Sgraphutils::acDrawnTextExtent(cv->Font()->Handle(), caption);
  }

  TacCaptionInput in;
  in.SysBorderWidthSkin = Sskinprovider::SysBorderWidth(p->FormHandle(), p->BorderWindow, true);
  in.IconVisible = p->IconVisible();
  in.IconWidth = p->TitleIconRect.Width();
  in.BiLeft = m->Tables.CompanionSkinData.TitleBtnLeft;
  in.Shadow = p->ShadowSize();
  in.CaptionSection = ValidSection(m, captionSection);
  in.CacheWidth = cache->Width();
  in.TitleBtnsWidth = p->TitleBtnsWidth();
  in.Maximized = p->FormHandle() && IsZoomed(p->FormHandle());
  in.ExBorders = p->BorderWindow != nullptr;
  in.TitleBottomY = l.TitleBottomY;
  in.TitleMiddleY = p->TitleMiddleY;
  // With a title bar the text must keep between its items and sit on its middle line, so the
  // provider's TitleMiddleY set above is replaced.
  if (TsTitleBar* bar = p->TitleBar()) {
    // The text band lies between the bar's left and right items.
    in.BesideTitleBar = true;
    in.BarBandLeft = bar->CaptionRect.Left + Actitlebar::kCaptionPadding;
    in.BarBandRight = bar->CaptionRect.Right - Actitlebar::kCaptionPadding;
    in.TitleMiddleY = bar->BarMiddleY;
  }
  in.TextWidth = extent.cx;
  in.TextHeight = extent.cy;
  // The added width is counted only beside a shown caption. A caption of 200 with an added title
  // of 80 gives 200 and 80; with the caption hidden it gives 80 and 0, as the 80 is already the
  // text width.
  in.AddedWidth = shown ? addedExtent.cx : 0;
  in.Alignment = p->CaptionAlignment() == taRightJustify ? TacAlign::Right
                 : p->CaptionAlignment() == taCenter     ? TacAlign::Center
                                                         : TacAlign::Left;
  in.RightToLeft = f->UseRightToLeftAlignment();
  const TacCaptionLayout lay = CaptionLayout(in);
  if (!lay.Draw) return;
  const Cardinal flags =
      Sframepaint::kCaptionFlags | (f->UseRightToLeftReading() ? Sframepaint::kRtlReading : 0);
  TRect text = lay.Text;
  const bool active = p->FormIsActive;
  Integer left = text.Left;
  if (shown) {
    // The box of the text as drawn, up to the room it has (an ellipsis
    // ends it there).
    TRect measured = text;
    // With room from 40 to 340, a text of 120 ends at 160, while a text of 420 would end at 460
    // and is held to 340. The caption section is fitted to this box, and the added title starts at
    // its right end.
    measured.Right = std::min(text.Right, text.Left + extent.cx);
    // The text takes its colours and glow from the title section unless the skin has a caption
    // section, which replaces it below.
    Integer textSection = p->TitleSkinIndex();
    if (in.CaptionSection) {
      const TRect band = Sframepaint::CaptionSectionRect(measured);
      TBitmap* behind = CaptionBehindOf(p, cache->Width(), l.TitleBottomY, cache->Height());
      // PaintItem writes to the cache and needs the title as its background, so it reads from this
      // copy. Reading from the cache itself would mix the section with pixels it has just written.
      BitBlt(DCOf(behind), 0, 0, cache->Width(), l.TitleBottomY, DCOf(cache), 0, 0, SRCCOPY);
      Sgraphutils::PaintItem(captionSection, "CAPTION", CacheInfoOf(behind, band.Left, band.Top), true,
                             StateOf(p, m, captionSection), band, band.TopLeft(), cache, m);
      textSection = captionSection;
    }
    if (ValidSection(m, textSection)) {
      const TsGeneralData& sec = m->Tables.Sections[size_t(textSection)];
      const char* glowKey =
          Sframepaint::GlowSizeKey(active, Sconst::x64woAero, m->Tables.CompanionSkinData.SkinVersion);
      // An empty key means that no glow is wanted in this state; the section's sizes are then not
      // used.
      const Integer glow = *glowKey ? (active ? sec.HotGlowSize : sec.GlowSize) : 0;
      // Active and inactive captions have a glow image each, held by the provider. PaintAll frees
      // both for a new cache and UpdateSkinCaption on a form with a border window. The glow comes
      // before the text, which must lie on top of it.
      if (glow > 0)
        Sgraphutils::acDrawGlowForText(cache, caption.c_str(), text, flags, 0, glow,
                                       active ? sec.HotGlowColor : sec.GlowColor,
                                       active ? p->ActiveTextGlow : p->InactiveTextGlow);
      // A solid brush would fill the box behind the text and wipe out the section and the glow.
      cv->Brush()->SetStyle(bsClear);
      // GDI text output does not keep the alpha byte of 32-bit pixels. With a border window the
      // text therefore goes through WriteText32 instead of the canvas.
      if (p->BorderWindow)
        Salphagraph::WriteText32(cache, caption.c_str(), f->Enabled(), text, flags, textSection, active, m);
      else
        Sgraphutils::acWriteTextEx(cv, caption.c_str(), f->Enabled(), text, flags, textSection, active, m);
    }
    // The added title follows the caption as drawn, not the whole room. With the caption hidden,
    // left is still the start of the text room.
    left = measured.Right;
  }
  if (addedText.empty()) return;
  const Stitleextras::TacAddedTitlePlace place =
      Stitleextras::AddedTitlePlace(shown, left, text.Right, text.Top, text.Bottom, addedExtent.cx);
  if (!place.Draw) return;
  // The canvas may still hold the caption font, so the added title's font is assigned again before
  // its colour is worked out and set.
  cv->Font()->Assign(added->Font);
  const Integer title = p->TitleSkinIndex();
  TColor titleHot = clBlack, titleNormal = clBlack;
  if (ValidSection(m, title)) {
    titleHot = m->Tables.Sections[size_t(title)].HotFontColor.Color;
    titleNormal = m->Tables.Sections[size_t(title)].FontColor.Color;
  }
  cv->Font()->SetColor(Stitleextras::AddedTitleColor(added->Font->Color(), active, titleHot, titleNormal));
  TRect at = place.Text;
  if (p->BorderWindow) {
    Salphagraph::WriteText32(cache, addedText.c_str(), true, at, flags, -1, false, m);
  } else {
    // Set here as well, because the earlier call is skipped when the main caption is hidden.
    cv->Brush()->SetStyle(bsClear);
    Sgraphutils::acDrawText(DCOf(cache), addedText, at, flags);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The cache

Integer TsSkinProvider::PaintAll() {
  // Returns 1 when the call ran through and 0 when the cache cannot be painted at this time. A
  // cache that is not stale is kept as it is, so calling this again costs little. To force a
  // repaint, set BackgroundStale first.
  TCustomForm* f = HostForm;
  TsSkinManager* m = Manager();
  if (!f || !m || f->ControlState().Contains(csCreating) ||
      (FormState & (Formstate::BlendMoving | Formstate::HideImageTaken)) || SkinData->SectionIndex < 0)
    return 0;
  const bool fresh = !SkinData->CacheBitmap || SkinData->CacheBitmap->Empty();
  // The frame's metrics are read only when the cache is made or rebuilt.
  TacCacheLayout l;
  // The layout is filled only in these two cases, and it is read only in them: when the bitmap is
  // created and in the stale branch below. Code added outside them would see an empty layout.
  if (fresh || SkinData->BackgroundStale) {
    l = CacheLayoutOf(this);
    if (l.Width <= 0 || l.Height <= 0) return 0;
  }
  const Integer state = StateOf(this, m, SkinData->SectionIndex);

  if (fresh) {
    // A new or emptied cache follows a skin change: the caption's glow
    // images were made for the old skin.
    System::Free(ActiveTextGlow);
    System::Free(InactiveTextGlow);
    ActiveTextGlow = InactiveTextGlow = nullptr;
  }
  // An emptied bitmap that still exists is resized further down. Only when there is no bitmap at
  // all are the skin state renewed and the controls told of it, and that message is held back
  // while the form is loading.
  if (!SkinData->CacheBitmap) {
    SkinData->CacheBitmap = Sgraphutils::CreateBmp32(l.Width, l.Height);
    Scommondata::UpdateSkinState(SkinData, false);
    if (!Has(f, csLoading)) {
      TMessage msg{};
      msg.Msg = Smessages::SM_ALPHACMD;
      msg.WParam = Smessages::MakeAlphaWParam(Smessages::accSkinState);
      msg.LParam = 1;
      Svclutils::AlphaBroadCast(f, msg);
    }
  }
  // A maximised child that is showing shares the menu line with the main form. The call ends here
  // without clearing MenuLineDirty or BackgroundStale, so the work is still marked as open.
  if (f->FormStyle() == fsMDIForm && MenuLineDirty) {
    TCustomForm* child = f->ActiveMDIChild();
    if (child && child->WindowState() == wsMaximized && child->FormState().Contains(fsShowing)) return 0;
  }

  TBitmap* cache = SkinData->CacheBitmap;
  if (SkinData->BackgroundStale) {
    // Plans are dropped before anything is painted, as the metrics behind them may change even
    // when the size of the cache, which is part of their key, stays the same.
    ForgetPlans(this);
    CalcItems();
    RegionDirty = true;
    if (cache->Width() != l.Width || cache->Height() != l.Height) cache->SetSize(l.Width, l.Height);
    if (ValidSection(m, SkinData->SectionIndex)) {
      TCacheInfo ci = Sconst::EmptyCI;
      // A form inside a parent may show the parent's background through its own, so that
      // background is fetched first.
      if (f->Parent()) {
        TacBGInfo bg;
        Sgraphutils::GetBGInfo(bg, f, false);
        // The parent has not painted yet. BackgroundStale stays set, so a later call tries again,
        // and the form is marked as updating until then.
        if (bg.Kind == btNotReady) {
          SkinData->SetUpdating(true);
          return 0;
        }
        ci = Sgraphutils::BGInfoToCI(bg);
      }
      // PaintForm tests the same bit. A form with it set has its client filled with a plain colour
      // there instead of being copied from the cache, so both places must agree on it.
      const bool simple = (SkinData->StateBits & 1) != 0;
      const bool mode1 = ExBorderMode1(this, m);
      const bool ex = BorderWindow != nullptr;
      const Integer bw = BorderWidth(true);
      switch (Sframepaint::FrameFillKind(simple, ex, Sskinprovider::HaveBorder(this), f->Parent() != nullptr,
                                         mode1)) {
        case TacFrameFill::SimpleExBorders:
          // The alpha is given as 255 because the cache is 32-bit and a plain GDI fill would leave
          // that byte at zero.
          Salphagraph::FillRect32(cache, l.Frame, FormColor(), 255);
          if (!mode1 && ValidImage(m, SkinData->BorderMaskIndex))
            Sborders::PaintBorderFast(DCOf(cache), l.Frame, bw, SkinData, state);
          break;
        // Only the band at the top is filled: in the simple case PaintForm fills the client itself
        // and does not need it from the cache.
        case TacFrameFill::SimpleBand:
          Sgraphutils::FillDC(
              DCOf(cache),
              Sframepaint::SimpleBandRect(l.Width, CaptionHeight(true), bw, Lines(this), MenuHeight()),
              FormColor());
          if (ValidImage(m, SkinData->BorderMaskIndex))
            Sborders::PaintBorderFast(DCOf(cache), l.Frame, bw, SkinData, state);
          break;
        case TacFrameFill::FullItem:
          // The form's position goes along as the place of the item, so that a pattern continued
          // from the parent fits at the edges.
          Sgraphutils::PaintItem(SkinData, ci, true, state, l.Frame, Point(f->Left(), f->Top()), cache,
                                 false);
          break;
        case TacFrameFill::BackgroundOnly:
          Sgraphutils::PaintItemBG(SkinData, ci, state, l.Frame, Point(f->Left(), f->Top()), cache);
          break;
      }
      if (Sskinprovider::IsGripVisible(this) && Scommondata::IsCached(SkinData)) {
        // PaintGrip asks GetBGInfo for the background of this same form, so the flag is cleared
        // first; otherwise the form would still be reported as not painted.
        SkinData->BackgroundStale = false;
        Sskinprovider::PaintGrip(DCOf(cache), this);
      }
      if (!mode1) PaintTitleBackground(this, m, l, ci);
      // The menu line band: its section under the items (the items are
      // painted by the menu line's own code).
      if (MenuPresent() && MenuHeight() > 0 && DrawNonClientArea_ && m->SkinnedPopups()) {
        const Integer lines = Lines(this);
        // The provider's own menu line section is tried first, then the skin's common one. If
        // neither is valid, the band is painted as form background below.
        const Integer line = ValidSection(m, m->GetSkinIndex(MenuLineSkin_)) ? m->GetSkinIndex(MenuLineSkin_)
                                                                             : m->GetSkinIndex("MENULINE");
        // The band is one row taller than its lines. With the title ending at 30 and two lines of
        // 20 it runs from 30 to 71, which is 41 rows.
        const TRect band = Rect(l.Frame.Left, l.TitleBottomY, l.Width - ShadowSize().Right,
                                l.TitleBottomY + lines * MenuHeight() + 1);
        if (ValidSection(m, line)) {
          Sgraphutils::PaintItem(line, m->Tables.Sections[size_t(line)].SectionName, ci, true,
                                 StateOf(this, m, line), band, band.TopLeft(), cache, m);
        } else {
          // Without a section of its own the line is the form's background,
          // as the client below it: the frame's border stops at the window's
          // own border width here too, so the items are not cut by it.
          const Integer side = Sskinprovider::SysBorderWidth(FormHandle(), BorderWindow, true);
          const TRect inner = Rect(band.Left + side, band.Top, band.Right - side, band.Bottom);
          // The form's position plus the distance of the rectangle from the frame keeps the
          // background in step with the client below it.
          if (simple)
            Sgraphutils::FillDC(DCOf(cache), inner, FormColor());
          else if (!inner.IsEmpty())
            Sgraphutils::PaintItemBG(
                SkinData, ci, state, inner,
                Point(f->Left() + inner.Left - l.Frame.Left, f->Top() + inner.Top - l.Frame.Top), cache);
        }
        // A copy of the band without the shadow, taken before the items are painted so that it
        // holds the bare background. The source row is counted up from the client: with OffsetY
        // 71, two lines of 20 and no form border it is 71 - 41 = 30, where the band in the example
        // above starts.
        if (MenuLineImage) {
          const TRect sh = ShadowSize();
          MenuLineImage->SetPixelFormat(pf32bit);
          MenuLineImage->SetSize(l.Width - sh.Left - sh.Right, lines * MenuHeight() + 1);
          BitBlt(DCOf(MenuLineImage), 0, 0, MenuLineImage->Width(), MenuLineImage->Height(), DCOf(cache),
                 OffsetX() - f->BorderWidth(), OffsetY() - (lines * MenuHeight() + f->BorderWidth() + 1),
                 SRCCOPY);
        }
        PaintMenuLineItems(cache, l.Frame.Left, l.TitleBottomY);
      }
      if (f->FormStyle() == fsMDIForm && MDISupport) PaintMDIArea(this, m, l, ci, cache);
      // The caption follows the title background, since painting the background later would cover
      // the text.
      if (CaptionHeight(true) > 0 && !mode1) PaintCaptionText(this, m, l);
      if (ex) {
        // The shadow round the frame; in BORDERMODE 1 the frame itself, with
        // the title over it.
        Sborderform::TacShadowOwner o;
        o.Manager = m;
        o.Cache = cache;
        o.Active = FormIsActive;
        o.Shadow = ShadowSize();
        o.Frame = l.Frame;
        o.CaptionHeight = CaptionHeight(true);
        o.BorderWidth = bw;
        o.FormMaskIndex = SkinData->BorderMaskIndex;
        // Without a valid title section there is no mask to look up, and the index keeps its
        // default.
        if (ValidSection(m, TitleSkinIndex()))
          o.TitleMaskIndex = m->GetMaskIndex(TitleSkinIndex(), TitleSkinSection(), "BORDERSMASK");
        BorderWindow->ShadowTemplate = Sborderform::PaintShadowStep(o, [&] {
          PaintTitleBackground(this, m, l, ci);
          if (CaptionHeight(true) > 0) PaintCaptionText(this, m, l);
        });
      }
      if (CaptionHeight(true) > 0 && DrawNonClientArea_) {
        // The title is saved while no button is on it yet, and PaintTitleContent puts that copy
        // back before it draws. The other way round, the saved background would contain the
        // buttons and each redraw would put them over their old images.
        SaveBGForBtns(true);
        PaintTitleContent();
      }
    }
    // Cleared even if the section is not valid and nothing was painted, so the work is not started
    // again on every call.
    MenuLineDirty = false;
    SkinData->BackgroundStale = false;
    if (f->OnPaint && Scommondata::IsCached(SkinData)) {
      // The form's own drawing lands in the cached client area.
      TCanvas* cv = f->Canvas();
      HDC dc = DCOf(cache);
      const int saved = SaveDC(dc);
      // The form draws in client coordinates, so the origin is shifted: with OffsetX 8 and OffsetY
      // 30 its point (0, 0) lands on cache pixel (8, 30).
      SetWindowOrgEx(dc, -OffsetX(), -OffsetY(), nullptr);
      cv->SetHandle(dc);
      cv->Lock();
      f->OnPaint(f);
      cv->Unlock();
      // The canvas must let go of the cache's DC before the saved state is restored, or later
      // drawing by the form would go on landing in the cache.
      cv->SetHandle(nullptr);
      RestoreDC(dc, saved);
    }
    FirstPaintDone = true;
  }
  SkinData->SetUpdating(false);
  return 1;
}

// The form's own colour is used when it is not skinned, asks for a custom colour or has no valid
// section. Otherwise it is the section's, and the hot colour needs both an active form and a
// section with more than one state.
TColor TsSkinProvider::FormColor() {
  TsSkinManager* m = Manager();
  if (!SkinData->Skinned() || SkinData->CustomColor() || !ValidSection(m, SkinData->SectionIndex))
    return Graphics::ColorToRGB(HostForm->Color());
  const TsGeneralData& sec = m->Tables.Sections[size_t(SkinData->SectionIndex)];
  return FormIsActive && sec.StateCount > 1 ? sec.HotColor : sec.Color;
}

// ---------------------------------------------------------------------------
// To the window

void TsSkinProvider::AC_WMNCPaint() {
  if (Sskinprovider::NewChildMaximized || !DrawNonClientArea_) return;
  if (ResizeMode == rmBorder && Sskinprovider::AeroIsEnabled()) ResizeMode = rmStandard;
  if (HiddenUnderMaximizedChild(this)) return;
  TryInitMenu();
  HWND h = FormHandle();
  if (!h) return;
  const LONG style = GetWindowLongA(h, GWL_STYLE);
  // Any one of these is enough for a region: a border drawn by the skin, a sizing frame or a
  // minimised window. Other windows get their region removed below.
  const bool cutsFrame = Sskinprovider::HaveBorder(this) || (style & WS_THICKFRAME) || IsIconic(h);
  // RegionDirty is left set on this way out, so the region is still cut at a later paint when the
  // window is no longer minimised.
  if (RegionDirty && !RegionBusy && cutsFrame && IsIconic(h) &&
      (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_APPWINDOW))
    return;
  SkinData->SetUpdating(false);
  // A cache without width has nothing to copy, so it counts as stale and goes through PaintAll.
  if (SkinData->CacheBitmap && SkinData->CacheBitmap->Width() == 0) SkinData->BackgroundStale = true;
  // The frame is painted before the region is cut: painting a stale frame
  // marks the region dirty, and the region must follow that paint.
  const bool painted = !SkinData->BackgroundStale || PaintAll() != 0;
  if (RegionDirty && !RegionBusy) {
    if (cutsFrame) {
      if (!BorderWindow) Sskinprovider::FillArOR(this);
      RegionDirty = false;
      // While the form is being shown the region is set without a redraw, and the frame is copied
      // further down in this same call.
      if (HostForm->FormState().Contains(fsShowing) && HostForm->Position() != poDefault && !IsZoomed(h)) {
        Sskinprovider::UpdateRgn(this, false, true);
      } else {
        const bool redraw = !Svclutils::InAnimationProcess;
        // The region's redraw brings the frame to the window; a region kept
        // as it was brings nothing, so the frame is copied below.
        if (!Sskinprovider::UpdateRgn(this, redraw, true) && redraw) return;
      }
    } else {
      // No frame to cut: no region; the flag is cleared so that the region
      // is not taken away on every paint.
      RegionDirty = false;
      // A null region gives the window back its full rectangle. FALSE leaves out the redraw, since
      // the frame is copied below.
      SetWindowRgn(h, nullptr, FALSE);
    }
  }
  // Tested only now: a failed paint must not stop the region from being brought up to date.
  if (!painted) return;
  TBitmap* cache = SkinData->CacheBitmap;
  if (!cache) return;
  Acraster::TWndDC dc(h, true);
  if (!dc.Handle()) return;
  // The copies for a border window are worked out on every call, as they depend on values that are
  // not in the plan key. FollowExBorders then brings the border window after the form.
  if (BorderWindow) {
    TacExNcCopyInput in;
    in.FormWidth = HostForm->Width();
    in.FormHeight = HostForm->Height();
    in.CacheWidth = cache->Width();
    in.CacheHeight = cache->Height();
    in.Shadow = ShadowSize();
    in.SysBorderWidthSys = Sskinprovider::SysBorderWidth(h, BorderWindow, false);
    in.SysBorderWidthSkin = Sskinprovider::SysBorderWidth(h, BorderWindow, true);
    in.CaptionHeightSys = CaptionHeight(false);
    in.BorderWidthSkin = BorderWidth(true);
    in.MaxTitleTaller = MaxTitleTaller;
    in.OwnMenu = MenuPresent();
    in.Lines = Lines(this);
    in.MenuHeight = MenuHeight();
    in.FormBorderWidth = HostForm->BorderWidth();
    in.OffsetX = OffsetX();
    in.OffsetY = OffsetY();
    Blit(dc.Handle(), DCOf(cache), ExBorderCopies(in));
    RegionBusy = false;
    FollowExBorders(true);
    return;
  } else {
    // Empty: the frame goes through the caption copies.
    const TacBlits& strips = PlanFor(gNcPlan, NcKeyOf(this, h, cache), [&] {
      if (!(style & WS_THICKFRAME) || IsIconic(h) || Sskinprovider::HaveBorder(this)) return TacBlits{};
      return ThickFrameCopies(HostForm->Width(), HostForm->Height(), cache->Width(), cache->Height(),
                              BorderWidth(true) + 3);
    });
    if (strips.empty())
      PaintCaption(dc.Handle());
    else
      Blit(dc.Handle(), DCOf(cache), strips);
  }
  RegionBusy = false;
}

void TsSkinProvider::PaintCaption(HDC DC) {
  TsSkinManager* m = Manager();
  if (!HostForm || !m) return;
  // A finished cache that is not stale goes straight to the copy. FirstPaintDone is part of the
  // test because a bitmap may exist before PaintAll has filled it.
  const bool steady = !SkinData->BackgroundStale && SkinData->CacheBitmap &&
                      !SkinData->CacheBitmap->Empty() && FirstPaintDone;
  if (steady) {
    SkinData->SetUpdating(false);
  } else if (SkinData->BackgroundStale || !Scommondata::IsCached(SkinData)) {
    TBitmap* c = SkinData->CacheBitmap;
    if (MenuLineDirty || !c || Sskinprovider::IsBorderUnchanged(SkinData->BorderMaskIndex, m) ||
        c->Width() != CaptionWidth() || c->Height() != HostForm->Height() || !Sskinprovider::HaveBorder(this))
      ChildrenDirty = !FirstPaintDone;
    PaintAll();
    SkinData->BackgroundStale = false;
    SkinData->SetUpdating(false);
  }
  TBitmap* cache = SkinData->CacheBitmap;
  HWND h = FormHandle();
  // The cache is read after PaintAll, which may have created it or given up before doing so.
  // Without one there is nothing to copy.
  if (!cache || !DC || !h) return;
  Blit(DC, DCOf(cache), PlanFor(gCaptionPlan, NcKeyOf(this, h, cache), [&] {
         TacNcCopyInput in;
         in.FormWidth = HostForm->Width();
         in.FormHeight = HostForm->Height();
         in.CaptionWidth = CaptionWidth();
         in.CacheWidth = cache->Width();
         in.CacheHeight = cache->Height();
         in.CaptionHeight = CaptionHeight(true);
         in.SysBorderWidth = Sskinprovider::SysBorderWidth(h, BorderWindow, true);
         in.SysBorderHeight = Sskinprovider::SysBorderHeight(h, BorderWindow, true);
         in.BorderWidthSkin = BorderWidth(true);
         in.BorderHeightSkin = BorderHeight(true);
         in.HeaderHeight = HeaderHeight();
         // WS_CAPTION is made of two style bits, and WS_BORDER is one of them. A test for non-zero
         // would take a window with just a border for one with a caption, so the whole mask is
         // compared.
         in.CaptionStyle = (GetWindowLongA(h, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
         in.Iconic = IsIconic(h);
         in.MenuPresent = MenuPresent();
         in.Lines = GetLinesCount();
         in.MenuHeight = MenuHeight();
         in.FormBorderWidth = HostForm->BorderWidth();
         return CaptionCopies(in);
       }));
}

void TsSkinProvider::PaintForm(HDC DC, bool NotifyChildren) {
  TCustomForm* f = HostForm;
  if (!f || !DC) return;
  const TRect client = Rect(0, 0, f->ClientWidth(), f->ClientHeight());
  if (!(SkinData->StateBits & 1)) {
    // Read before PaintAll, which clears the flag. The controls below must know whether the
    // background under them has changed.
    const bool changed = SkinData->BackgroundStale;
    if (!SkinData->PaintUrgently) PaintAll();
    // The client of an MDI main form is covered by the window that holds its children, so nothing
    // is copied to it here.
    if (f->FormStyle() != fsMDIForm && SkinData->CacheBitmap) {
      const Integer ox = OffsetX(), oy = OffsetY();
      // The client starts at (OffsetX, OffsetY) in the cache. With offsets 8 and 30, client point
      // (0, 0) is copied from (8, 30).
      Scommondata::CopyWinControlCache(f, SkinData, Rect(ox, oy, ox + client.Right, oy + client.Bottom),
                                       client, DC, false, 0, 0);
      Svclutils::PaintControls(DC, f, ChildrenDirty || changed, Point(0, 0));
    }
    if (NotifyChildren) {
      Svclutils::SetParentUpdated(f);
      TMessage msg{};
      msg.Msg = Smessages::SM_ALPHACMD;
      msg.WParam = Smessages::MakeAlphaWParam(Smessages::accParentUpdated);
      SendToAdapter(msg);
    }
  } else if (f->FormStyle() != fsMDIForm) {
    TsSkinManager* m = Manager();
    const Integer bm = SkinData->BorderMaskIndex;
    const bool masked = f->BorderStyle() == bsSingle && ValidImage(m, bm);
    // The part of the dialog frame that the skin's left border does not cover. A frame of 3 and a
    // mask of 1 leave 2 pixels of border to draw inside the client; a mask as wide as the frame or
    // wider leaves nothing, and the copies are skipped.
    const Integer d = masked ? GetSystemMetrics(SM_CXDLGFRAME) - m->MaskWidthLeft(bm) : 0;
    Sgraphutils::FillDC(DC, client, FormColor());
    if (DrawNonClientArea_ && SkinData->CacheBitmap && d > 0)
      Blit(DC, DCOf(SkinData->CacheBitmap),
           Sframepaint::SimpleClientBorderCopies(
               client,
               {m->MaskWidthLeft(bm), m->MaskWidthTop(bm), m->MaskWidthRight(bm), m->MaskWidthBottom(bm)}, d,
               OffsetX(), OffsetY()));
  }
  // Cleared once the controls have had their turn, so the next paint does not force them again.
  ChildrenDirty = false;
}

void TsSkinProvider::AC_WMEraseBkGnd(HDC DC) {
  HWND h = FormHandle();
  if (!h || !HostForm) return;
  // A DC whose clip is empty would swallow all drawing, so it is dropped here and the window's own
  // DC is fetched below.
  if (AeroAtStart && DC) {
    RECT box;
    const int kind = GetClipBox(DC, &box);
    if (kind == NULLREGION || IsRectEmpty(&box)) DC = nullptr;
  }
  // The DC given is also passed over when a print target is set and is a different one.
  const bool own = !DC || (SkinData->PrintTargetDC && SkinData->PrintTargetDC != DC);
  HDC dc = own ? GetDC(h) : DC;
  if (!dc) return;
  SkinData->SetUpdating(false);
  // Skipping leaves out the painting only; a DC fetched above still has to be released at the end.
  // A hidden child is painted after all while a new child is being maximised.
  const bool skip = FormAnimating || Has(HostForm, csDestroying) ||
                    (HiddenUnderMaximizedChild(this) && !Sskinprovider::NewChildMaximized);
  if (!skip) {
    const int saved = SaveDC(dc);
    // The controls' areas are cut out of the clip so that the background does not flash over them.
    // RestoreDC must run before PaintControls below, as the controls could not be drawn with that
    // clip in place.
    Sgraphutils::ExcludeControls(dc, HostForm, 0, 0);
    PaintForm(dc, true);
    if (Sskinprovider::IsGripVisible(this)) {
      // The grip is placed in cache coordinates.
      SetWindowOrgEx(dc, OffsetX(), OffsetY(), nullptr);
      Sskinprovider::PaintGrip(dc, this);
    }
    RestoreDC(dc, saved);
    Svclutils::PaintControls(dc, HostForm, true, Point(0, 0));
  }
  if (own) ReleaseDC(h, dc);
}

void TsSkinProvider::OurPaintHandler(TMessage& Message) {
  HWND h = FormHandle();
  if (!h || !HostForm) return;
  HDC given = reinterpret_cast<HDC>(Message.WParam);
  const bool inAnimation = Svclutils::InAnimationProcess;
  PAINTSTRUCT ps{};
  // BeginPaint and EndPaint still run although nothing is drawn. Without them the update region
  // would stay and Windows would send WM_PAINT again and again. A DC that was passed in is painted
  // even during an animation.
  if (FormAnimating || (inAnimation && !given) || Has(HostForm, csDestroying)) {
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return;
  }
  // Only a paint begun here may be ended here. A DC from the message belongs to the sender and is
  // neither begun nor released.
  const bool begun = !inAnimation && !given;
  HDC dc = begun ? BeginPaint(h, &ps) : given;
  if (dc) {
    const int saved = SaveDC(dc);
    // A form inside a parent keeps its updating mark, since its background may still be waiting
    // for the parent's. A form without a parent has nothing to wait for.
    SkinData->SetUpdating(HostForm->Parent() ? SkinData->GetUpdating() : false);
    if (!(HiddenUnderMaximizedChild(this) && !Sskinprovider::NewChildMaximized)) PaintForm(dc, true);
    RestoreDC(dc, saved);
  }
  if (begun) EndPaint(h, &ps);
}

// ---------------------------------------------------------------------------
// Title

void TsSkinProvider::SaveBGForBtns(bool All) {
  TBitmap* cache = SkinData->CacheBitmap;
  if (!ButtonsBackground || !cache) return;
  HWND h = FormHandle();
  const TacButtonsBG bg = Sframepaint::ButtonsBackground(
      CaptionWidth(), Sskinprovider::SysBorderWidth(h, BorderWindow, true), TitleBtnsWidth(), ShadowSize(),
      Sskinprovider::SysBorderHeight(h, BorderWindow, true), CaptionHeight(true),
      Sskinprovider::SysBorderWidth(h, BorderWindow, false), MenuHeight(), All);
  if (bg.Width <= 0 || bg.BitmapHeight <= 0) return;
  ButtonsBackground->SetPixelFormat(pf32bit);
  // The bitmap may be made taller than the part copied into it: its size and the height of the
  // copy are two separate values of the layout.
  ButtonsBackground->SetSize(bg.Width, bg.BitmapHeight);
  BitBlt(DCOf(ButtonsBackground), 0, 0, bg.Width, bg.CopyHeight, DCOf(cache), bg.Origin.X, bg.Origin.Y,
         SRCCOPY);
}

void TsSkinProvider::RestoreBtnsBG() {
  TBitmap* cache = SkinData->CacheBitmap;
  if (!ButtonsBackground || ButtonsBackground->Empty() || !cache) return;
  const Integer w = ButtonsBackground->Width();
  // The strip ends one pixel before the caption width. With a caption width of 800 and a strip of
  // 150 it goes back to columns 649 to 798, from row 0 down.
  BitBlt(DCOf(cache), CaptionWidth() - w - 1, 0, w, ButtonsBackground->Height(), DCOf(ButtonsBackground), 0,
         0, SRCCOPY);
}

void TsSkinProvider::PaintTitleContent() {
  TsSkinManager* m = Manager();
  if (!m || !SkinData->CacheBitmap || !Sskinprovider::HaveBorder(this)) return;
  // Each run starts from the title saved without buttons, so the content can be drawn again, for
  // example for another button state, without a new PaintAll.
  RestoreBtnsBG();
  TacSysMenuFlags flags;
  flags.HasSysMenuObject = SysMenu != nullptr;
  flags.BiSystemMenu = HostForm->BorderIcons().Contains(biSystemMenu);
  flags.BiHelp = HostForm->BorderIcons().Contains(biHelp);
  // Without a system menu these flags keep their defaults, and SystemButtons decides from the
  // form's border icons and HasSysMenuObject.
  if (SysMenu) {
    flags.VisibleClose = SysMenu->VisibleClose();
    flags.VisibleMax = SysMenu->VisibleMax();
    flags.VisibleMin = SysMenu->VisibleMin();
    flags.EnabledMax = SysMenu->EnabledMax();
    flags.EnabledMin = SysMenu->EnabledMin();
  }
  for (const TacSysButtonUse& use : SystemButtons(flags)) {
    const TsCaptionButton& b = use.Button == TacSysButton::Close ? ButtonClose
                               : use.Button == TacSysButton::Max ? ButtonMax
                               : use.Button == TacSysButton::Min ? ButtonMin
                                                                 : ButtonHelp;
    DrawButton(this, m, b, use.Enabled);
  }
  // User title buttons, their glyphs centred on them.
  for (Integer i = 0; TitleButtons && i < TitleButtons->Count(); ++i) {
    TsTitleButton* u = TitleButtons->Item(i);
    if (!u->Visible) continue;
    DrawButton(this, m, u->BtnData, u->Enabled);
    // The code is made from the place in the whole list, hidden buttons included. The third button
    // gets UserButton + 2 even if the second is hidden, so a hit can be turned back into an index
    // by subtraction.
    u->BtnData.HitTestCode = Sframegeometry::Ht::UserButton + i;
    TBitmap* g = u->Glyph;
    if (!g || g->Empty()) continue;
    const TSize gs{g->Width(), g->Height()};
    const TPoint at =
        Stitleextras::UserGlyphOrigin(u->BtnData.ButtonRect, UserButtonWidth(u), ButtonHeight(), gs);
    // A 32-bit glyph carries its own alpha. Any other has a transparent colour instead, taken from
    // its bottom left pixel, so a glyph that reaches into that corner loses this colour
    // everywhere.
    if (g->PixelFormat() == pf32bit)
      Sgraphutils::CopyByMask(Bounds(at.X, at.Y, gs.cx, gs.cy), Rect(0, 0, gs.cx, gs.cy),
                              SkinData->CacheBitmap, g, Sconst::EmptyCI, false);
    else
      Sgraphutils::CopyTransBitmaps(SkinData->CacheBitmap, g, at.X, at.Y,
                                    TsColor::FromC(uint32_t(g->Canvas()->Pixels(0, gs.cy - 1))));
  }
  // Title-bar items, the tabs that are down over their neighbours.
  PaintTitleBarItems();

  // The buttons of a maximised MDI child at the right end of the last menu
  // line.
  if (MDIButtonsNeeded() && Sskinprovider::MaxChildProvider) {
    TsSkinProvider* child = Sskinprovider::MaxChildProvider;
    HWND h = FormHandle();
    const Integer sw = SmallButtonWidth(), sh = SmallButtonHeight();
    const Integer sb = Sskinprovider::SysBorderWidth(h, BorderWindow, true);
    const TRect shadow = ShadowSize();
    // The buttons are centred in the last menu line. With a border of 4, a caption of 26, no
    // shadow, lines of 20, buttons of 16 and two lines, y is 4 + 26 + 2 + 20 = 52.
    const Integer y = Sskinprovider::SysBorderHeight(h, BorderWindow, true) + CaptionHeight(true) +
                      shadow.Top + (MenuHeight() - sh) / 2 + (GetLinesCount() - 1) * MenuHeight();
    const Integer cw = CaptionWidth();
    const bool childMin = child->SysMenu && child->SysMenu->EnabledMin();
    const bool childRestore = child->SysMenu && child->SysMenu->EnabledRestore();
    // Placed from the right with one pixel between them. With a caption width of 800, a border of
    // 4, no shadow and buttons of 18, the left edges are 739, 758 and 777, and the last button
    // ends at 795, one pixel before the border.
    ChildMinButton.ButtonRect = Bounds(cw - sb - 3 * sw - shadow.Right - 3, y, sw, sh);
    ChildMaxButton.ButtonRect = Bounds(cw - sb - 2 * sw - shadow.Right - 2, y, sw, sh);
    ChildCloseButton.ButtonRect = Bounds(cw - sb - sw - shadow.Right - 1, y, sw, sh);
    const Integer norm = m->GetMaskIndex(m->Tables.FixedIndexes.GlobalSection, "GLOBALINFO", "SICONNORM");
    // A copy gets the restore image, so the image index of ChildMaxButton itself stays as it was.
    // Its rectangle was set on the original above.
    TsCaptionButton max = ChildMaxButton;
    max.SkinImageIndex = ValidImage(m, norm) ? norm
                                             : m->GetMaskIndex(m->Tables.FixedIndexes.GlobalSection,
                                                               "GLOBALINFO", "BICONNORM");
    // The buttons look enabled only while the main form is active. Minimise and restore also need
    // the child's system menu to allow them; a child without one shows them disabled.
    DrawButton(this, m, ChildMinButton, FormIsActive && childMin);
    DrawButton(this, m, max, FormIsActive && childRestore);
    DrawButton(this, m, ChildCloseButton, FormIsActive);
  }
}

namespace {

// The application's own title icon: a glyph without alpha gets it wherever
// it is not the key colour.
void DrawTitleGlyph(TsSkinProvider* p, TBitmap* cache, const TRect& r) {
  TBitmap* g = p->TitleIcon->Glyph;
  // This changes the application's glyph itself and so happens once: at the next paint it is
  // 32-bit and its alpha is left alone. The comparison with the key colour ignores the alpha byte.
  if (g->PixelFormat() != pf32bit) {
    g->SetPixelFormat(pf32bit);
    TacRaster t = RasterOf32(g);
    for (Integer y = 0; y < t.Height(); ++y)
      for (TsColor* px = t.Row32(y); px != t.Row32(y) + t.Width(); ++px)
        if ((px->C() & 0xFFFFFF) != 0xFF00FFu) px->A = 255;
  }
  g->SetTransparentColor(TColor(0xFF00FF));
  g->SetTransparent(true);
  // The glyph is drawn at its own size from the top left of the icon rectangle; the size of that
  // rectangle does not scale it.
  const Integer gw = g->Width(), gh = g->Height();
  if (g->PixelFormat() == pf32bit) {
    Sgraphutils::CopyByMask(Bounds(r.Left, r.Top, gw, gh), Rect(0, 0, gw, gh), cache, g, Sconst::EmptyCI,
                            false);
    return;
  }
  const TSize size =
      Stitleextras::TitleGlyphSize(p->TitleIcon->Width, p->TitleIcon->Height, p->HeaderHeight());
  cache->Canvas()->StretchDraw(Bounds(r.Left, r.Top, size.cx, size.cy), g);
}

}  // namespace

namespace Sskinprovider {

void DrawAppIcon(TsSkinProvider* p) {
  if (!p || !p->IconVisible() || !p->SkinData->CacheBitmap) return;
  TBitmap* cache = p->SkinData->CacheBitmap;
  const TRect r = p->TitleIconRect;
  if (r.IsEmpty()) return;
  // The sources are tried in a fixed order: the title glyph, the form's icon, the application's
  // icon, the large and small style icons, and last a system icon. The first that is present is
  // used.
  if (p->TitleIcon && p->TitleIcon->Glyph && !p->TitleIcon->Glyph->Empty()) {
    DrawTitleGlyph(p, cache, r);
    return;
  }
  const Integer cx = r.Width(), cy = r.Height();
  TCustomForm* f = p->HostForm;
  HICON icon = nullptr;
  HICON owned = nullptr;
  if (f->Icon() && !f->Icon()->Empty()) {
    icon = f->Icon()->Handle();
  } else if (Application && Application->Icon() && !Application->Icon()->Empty()) {
    // The application's window is asked for its small icon at each paint. If it has none to give,
    // no icon is drawn and the sources below are not tried.
    icon = reinterpret_cast<HICON>(SendMessageA(Application->Handle(), WM_GETICON, ICON_SMALL2, 0));
    if (!icon) return;
  } else if (TIcon* large = cy > 16 ? Sstylesimply::AppIconLarge() : nullptr; large && !large->Empty()) {
    icon = large->Handle();
  } else if (TIcon* small = Sstylesimply::AppIcon(); small && !small->Empty()) {
    icon = small->Handle();
  } else {
    // LR_SHARED leaves the icon in the system's hands, so it must not be passed to DestroyIcon.
    icon = owned =
        static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(32512), IMAGE_ICON, cx, cy, LR_SHARED));
  }
  if (!icon) return;
  // The icon's pixels get alpha 255; what it leaves keeps the title below.
  // The title under the icon is kept in memory, not in a bitmap of its own.
  const TRect in =
      Rect(std::max<Integer>(r.Left, 0), std::max<Integer>(r.Top, 0),
           std::min<Integer>(r.Right, cache->Width()), std::min<Integer>(r.Bottom, cache->Height()));
  if (in.IsEmpty()) {
    DrawIconEx(DCOf(cache), r.Left, r.Top, icon, cx, cy, 0, nullptr, DI_NORMAL);
    return;
  }
  std::vector<TsColor> before(size_t(in.Width()) * size_t(in.Height()));
  TacRaster under = RasterOf32(cache);
  for (Integer y = in.Top; y < in.Bottom; ++y)
    std::copy_n(under.Row32(y) + in.Left, in.Width(), before.begin() + (y - in.Top) * in.Width());
  DrawIconEx(DCOf(cache), r.Left, r.Top, icon, cx, cy, 0, nullptr, DI_NORMAL);
  // Taken again after DrawIconEx, because RasterOf32 flushes GDI. With the first raster, the
  // comparison could run before the icon has reached the bitmap.
  TacRaster after = RasterOf32(cache);
  for (Integer y = in.Top; y < in.Bottom; ++y) {
    for (Integer x = in.Left; x < in.Right; ++x) {
      TsColor& px = after.Row32(y)[x];
      const TsColor old = before[size_t((y - in.Top) * in.Width() + (x - in.Left))];
      // DrawIconEx may change the alpha of pixels it does not colour, so only the colours are
      // compared. An unchanged pixel gets its old value back, alpha included. One that the icon
      // painted in exactly the title's colour counts as unchanged too, which looks the same.
      if (px.R == old.R && px.G == old.G && px.B == old.B)
        px = old;
      else
        px.A = 255;
    }
  }
  (void)owned;  // shared system icons are never destroyed
}

// The DC must work in cache coordinates: PaintAll passes the cache itself, and AC_WMEraseBkGnd
// shifts the window's origin first.
void PaintGrip(HDC DC, TsSkinProvider* p) {
  if (!p || !DC) return;
  TsSkinManager* m = p->Manager();
  TBitmap* cache = p->SkinData->CacheBitmap;
  if (!m || !cache) return;
  const Integer grip = m->Tables.FixedIndexes.GripImage;
  if (!ValidImage(m, grip)) return;
  const TsMaskData& md = m->Images[size_t(grip)];
  const Integer w = Smaskdata::WidthOfImage(md), h = Smaskdata::HeightOfImage(md);
  if (w <= 0 || h <= 0) return;
  const TPoint at = p->RBGripPoint(grip);
  // The grip is put together in a bitmap of its own and copied over in one step, so the window
  // does not show the background without it.
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(w, h));
  TacBGInfo bg;
  cache->Canvas()->Lock();
  Sgraphutils::GetBGInfo(bg, p->HostForm, false);
  // With a cached background the pixels under the grip are taken as they are. Otherwise the
  // background colour is filled in and the parts of the skin's border that reach into the grip are
  // copied over it, since the fill would cut them off.
  if (bg.Kind == btCache) {
    BitBlt(DCOf(bmp.get()), 0, 0, w, h, DCOf(cache), at.X, at.Y, SRCCOPY);
  } else {
    Sgraphutils::FillDC(DCOf(bmp.get()), Rect(0, 0, w, h), bg.BackColor);
    const Integer bm = p->SkinData->BorderMaskIndex;
    if (ValidImage(m, bm)) {
      TacGripInput in;
      in.ImageWidth = w;
      in.ImageHeight = h;
      in.CacheWidth = cache->Width();
      in.CacheHeight = cache->Height();
      in.MaskRight = m->MaskWidthRight(bm);
      in.MaskBottom = m->MaskWidthBottom(bm);
      in.SysBorderWidthSkin = SysBorderWidth(p->FormHandle(), p->BorderWindow, true);
      in.Shadow = p->ShadowSize();
      Blit(DCOf(bmp.get()), DCOf(cache), GripBorderCopies(in));
    }
  }
  cache->Canvas()->Unlock();
  TacRaster t = RasterOf32(bmp.get());
  const TacBGRaster self{&t, 0, 0, NoColour, true};
  Salphagraph::DrawSkinGlyph(t, Point(0, 0), 0, 1, Skinpaintmanager::ImageOfOwner(md), self);
  BitBlt(DC, at.X, at.Y, w, h, DCOf(bmp.get()), 0, 0, SRCCOPY);
}

void UpdateSkinCaption(TsSkinProvider* p) {
  if (!p || p->AnimationActive || !p->HostForm || !p->HostForm->Visible() ||
      p->HostForm->ControlState().Contains(csDestroyingHandle) || !p->DrawNonClientArea() ||
      !p->SkinData->Skinned())
    return;
  HWND h = p->FormHandle();
  if (!h) return;
  // A maximised MDI child has its caption in the main form's title, so the main form's cache is
  // marked stale and its caption painted instead. The child's own frame is left alone.
  if (p->HostForm->FormStyle() == fsMDIChild && IsZoomed(h)) {
    TsSkinProvider* main = Sskinprovider::MDIProvider();
    if (main && main != p && main->FormHandle()) {
      main->SkinData->BackgroundStale = true;
      Acraster::TWndDC dc(main->FormHandle(), true);
      main->PaintCaption(dc.Handle());
    }
    return;
  }
  if (p->BorderWindow) {
    // The glow images hold the shape of the old caption text, so they are freed before the new
    // text is painted. The pointers are cleared at once because PaintAll may free them as well.
    delete p->ActiveTextGlow;
    delete p->InactiveTextGlow;
    p->ActiveTextGlow = p->InactiveTextGlow = nullptr;
    p->SkinData->BackgroundStale = true;
    // A form with a menu has its own non-client part repainted first; FollowExBorders then brings
    // the border window up to date for both kinds.
    if (p->HostForm->Menu()) p->ProcessMessage(WM_NCPAINT, 0, 0);
    p->FollowExBorders(true);
    return;
  }
  p->SkinData->BackgroundStale = true;
  // Before the first paint it is settled whether the form gets a border window, since the layout
  // of the cache depends on it.
  if (!p->SkinData->CacheBitmap)
    if (TsSkinManager* m = p->Manager()) p->InitExBorders(m->ExtendedBorders());
  Acraster::TWndDC dc(h, true);
  p->PaintCaption(dc.Handle());
}

}  // namespace Sskinprovider

// ---------------------------------------------------------------------------
// Border resize mode, covers

void Sskinprovider::EraseBorderFrame() {
  // The frame is removed by drawing the same points a second time, which works only while formDC
  // draws by inverting. Shown therefore has to hold exactly what was drawn last. It is emptied
  // even without a DC, so that old points are not drawn on a later one.
  TacBorderDrag& d = BorderDrag;
  if (d.formDC && !d.Shown.empty()) Polyline(d.formDC, d.Shown.data(), int(d.Shown.size()));
  d.Shown.clear();
}

void TsSkinProvider::DrawFormBorder(Integer X, Integer Y) {
  if (ResizeMode != rmBorder || !HostForm) return;
  Sskinprovider::TacBorderDrag& d = Sskinprovider::BorderDrag;
  if (!d.formDC) return;
  // The old frame goes before the new one is drawn, as erasing it afterwards would leave gaps
  // where the two cross.
  Sskinprovider::EraseBorderFrame();
  TacMdiShift mdi;
  TsSkinProvider* main = Sskinprovider::MDIProvider();
  // A child's coordinates count from inside the main form, so the main form's position, borders,
  // caption and menu lines are passed on for the shift. For other forms these values keep their
  // defaults.
  if (HostForm->FormStyle() == fsMDIChild && main && main->HostForm) {
    HWND mh = main->FormHandle();
    mdi.Child = true;
    mdi.MainSysBorderWidth = Sskinprovider::SysBorderWidth(mh, main->BorderWindow, true);
    mdi.MainLeft = main->HostForm->Left();
    mdi.MainBorderWidth = main->HostForm->BorderWidth();
    mdi.MainSysBorderHeight = Sskinprovider::SysBorderHeight(mh, main->BorderWindow, true);
    mdi.MainTop = main->HostForm->Top();
    mdi.MainCaptionHeight = main->CaptionHeight(true);
    mdi.MainLines = main->GetLinesCount();
    mdi.MainMenuHeight = main->MenuHeight();
    mdi.MainMenuPresent = main->MenuPresent();
  }
  const std::vector<TPoint> pts = FormBorderPolyline(X, Y, d.bMode, HostForm->Width(), HostForm->Height(),
                                                     Rect(d.nleft, d.ntop, d.nright, d.nbottom), mdi);
  std::vector<POINT> poly;
  for (const TPoint& p : pts) poly.push_back({p.X, p.Y});
  Polyline(d.formDC, poly.data(), int(poly.size()));
  // Kept so that the next EraseBorderFrame can draw exactly these points again.
  d.Shown = std::move(poly);
}

void TsSkinProvider::ShowTitleCover(bool FullHeight) {
  TCustomForm* f = HostForm;
  HWND h = FormHandle();
  // A form with a border window needs a cover only if it has a menu. A locked main form holds back
  // the covers of its children as well.
  if (!f || !h || !DrawNonClientArea_ || AnimationActive || RedrawLocks > 0 || (BorderWindow && !f->Menu()) ||
      (FormState & Formstate::BlendMoving))
    return;
  TsSkinProvider* main = Sskinprovider::MDIProvider();
  const bool mdiChild = f->FormStyle() == fsMDIChild;
  if (mdiChild && main && main->RedrawLocks > 0) return;
  // The cover is made once and used again until FreeTitleCover. Its old window procedure is saved
  // before ours takes its place, because NewCaptFormProc passes messages on to it.
  if (!TitleCover) {
    TitleCover = new TForm(Application, 1);
    TitleCover->AfterConstruction();
    TitleCover->SetTag(-98);
    TitleCover->SetBorderStyle(bsNone);
    TitleCover->OnPaint = System::MethodOf<&TsSkinProvider::CaptFormPaint>(this);
    TitleCoverProc = TitleCover->WindowProc;
    TitleCover->WindowProc = System::MethodOf<&TsSkinProvider::NewCaptFormProc>(this);
  }
  HWND cover = TitleCover->Handle();
  // Hidden while it is moved, so that it does not show its old picture in the new place.
  ShowWindow(cover, SW_HIDE);
  TacCoverInput in;
  in.FormLeft = f->Left();
  in.FormTop = f->Top();
  in.FormWidth = f->Width();
  in.FormHeight = f->Height();
  in.ExBorders = BorderWindow != nullptr;
  in.FullHeight = FullHeight;
  in.HeaderHeight = HeaderHeight();
  in.Lines = GetLinesCount();
  in.MenuHeight = MenuHeight();
  in.OffsetY = OffsetY();
  in.Shadow = ShadowSize();
  in.DiffTitle = Sskinprovider::DiffTitle(BorderWindow);
  in.SysBorderWidthSys = Sskinprovider::SysBorderWidth(h, BorderWindow, false);
  TRect r = TitleCoverBounds(in);
  HWND after;
  const UINT flags = SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
  if (mdiChild && main && main->HostForm && main->HostForm->ClientHandle()) {
    // The child's position is relative to the main form's client behind its aligned controls. With
    // a left of 10, a left panel of 50 and the 2 added here, x is 62 before it is turned into
    // screen coordinates.
    POINT pt{f->Left() + Svclutils::GetAlignShift(main->HostForm, alLeft) + 2,
             f->Top() + Svclutils::GetAlignShift(main->HostForm, alTop) + 2};
    ClientToScreen(main->FormHandle(), &pt);
    // This replaces the bounds worked out above, so FullHeight has no effect for an MDI child: the
    // cover is as high as the header.
    r = Bounds(pt.x, pt.y, f->Width(), HeaderHeight());
    after = HWND_TOP;
  } else if (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST) {
    after = HWND_TOPMOST;
  } else {
    // SetWindowPos puts a window behind the one named, so naming the window just above the form
    // places the cover between the two, directly over the form. If nothing is above the form, the
    // cover goes to the top.
    after = GetWindow(h, GW_HWNDPREV);
    if (!after) after = HWND_TOP;
  }
  SetWindowPos(cover, after, r.Left, r.Top, r.Width(), r.Height(), flags);
  // The move was made with SWP_NOREDRAW, so the cover is painted here at once instead of waiting
  // for the next WM_PAINT.
  RedrawWindow(cover, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
}

void TsSkinProvider::FreeTitleCover() {
  TForm* cover = TitleCover;
  if (!cover) return;
  // Cleared before the form is deleted: a paint that arrives during the deletion then finds no
  // cover in CaptFormPaint and returns.
  TitleCover = nullptr;
  // The saved procedure goes back only if ours is still in place. If someone has put another one
  // over it since, that one must not be overwritten.
  if (cover->WindowProc == System::MethodOf<&TsSkinProvider::NewCaptFormProc>(this))
    cover->WindowProc = TitleCoverProc;
  TitleCoverProc = TWindowProc();
  delete cover;
  // The system drew its own caption under the cover. Where the cover's going
  // brings no repaint of what it hid (windows that keep surfaces of their
  // own), the title would stay the system's: the frame is invalidated as
  // the cover's going would have done.
  HWND h = FormHandle();
  if (h && IsWindowVisible(h) && SkinData->BackgroundStale)
    RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

void TsSkinProvider::CaptFormPaint(TObject*) {
  TForm* cover = TitleCover;
  if (!cover || Has(cover, csDestroying) || !SkinData->CacheBitmap) return;
  // The title is at the top of the cache, so the copy starts at (0, 0) and the size of the cover
  // decides how much of it is shown.
  BitBlt(cover->Canvas()->Handle(), 0, 0, cover->Width(), cover->Height(), DCOf(SkinData->CacheBitmap), 0, 0,
         SRCCOPY);
}

void TsSkinProvider::NewCaptFormProc(TMessage& Message) {
  // The cover is painted in full by CaptFormPaint, so erasing it first would only make it flicker.
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 0;
    return;
  }
  if (TitleCoverProc) TitleCoverProc(Message);
}

void TsSkinProvider::MdiIcoFormPaint(TObject*) {
  TForm* icons = Sskinprovider::MDIIconsForm;
  if (!icons || !SkinData->CacheBitmap || !HostForm) return;
  const Integer x = Sskinprovider::SysBorderWidth(FormHandle(), BorderWindow, true) + HostForm->Width() -
                    ShadowSize().Right - 60;
  const Integer y = CaptionHeight(true) + ShadowSize().Top;
  // A strip 60 pixels wide from the right end of the first menu line is copied, so the icons form
  // shows the same background as the menu line it lies on.
  BitBlt(icons->Canvas()->Handle(), 0, 0, 60, GetSystemMetrics(SM_CYMENU) + 3, DCOf(SkinData->CacheBitmap), x,
         y, SRCCOPY);
}
