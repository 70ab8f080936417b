/*
 * Paints a tool bar from a cached picture of the whole bar, frame included. PrepareCache builds
 * that picture; the custom-draw handler copies its client part, WMNCPaint and Print copy its
 * frame, and the button handler composes one button off screen over a piece of it. BackgroundStale
 * asks for a rebuild at the next client paint. Messages enter through WndProc, and CtlMessage runs
 * its own cases, then the shared skin handler, then the class library, then AfterAncestor. The
 * cache counts from the window's corner but buttons count from the client's, so most copies add an
 * offset.
 */
#include "skin/composite/sToolBarWin.h"

#include <algorithm>
#include <memory>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/composite/SkinCompositeHelpersWin.h"
#include "skin/composite/acNativeViewTraits.h"
#include "skin/composite/sToolBar.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acToolBarVCLWndWin.h"

using namespace Smessages;

using Skincompositehelpers::Has;
using Skincompositehelpers::kDivider;
using Skinhookshelpers::CacheDC;

namespace {

constexpr char kToolButton[] = "TOOLBUTTON";
constexpr char kSpeedButton[] = "SPEEDBUTTON";
constexpr UINT kColorChanged = 0xB00D;

// The bar paints itself through custom draw; the skin state comes with the
// window.
Acctlprotocol::TacProtocolTraits BarTraits() {
  Acctlprotocol::TacProtocolTraits t = Acnativeviewtraits::NativeViewTraits();
  t.SkinCommandsNeedWindow = true;
  return t;
}

const Acctlprotocol::TacProtocolTraits kToolBarTraits = BarTraits();

// The "BORDERSMASK" of a section by name, -1 without one.
Integer BorderOf(TsSkinManager* m, const char* Section) {
  const Integer s = m->GetSkinIndex(Section);
  const Integer b = s >= 0 ? m->GetMaskIndex(s, Section, "BORDERSMASK") : -1;
  // The index is checked against the image list as well, so a caller may index Images with a
  // result that is not negative.
  return m->IsValidImgIndex(b) ? b : -1;
}

// What the bar's background copy covers: the rectangle the control names
// and whatever else of the client the DC lets through. Painting into a
// given DC (the double-buffered paint) the control names only its buttons'
// bounds, and the rest of the buffer would reach the screen unpainted.
TRect BackgroundArea(HDC DC, const TRect& Named, Integer ClientW, Integer ClientH) {
  RECT clip{}, shown{};
  const RECT client{0, 0, ClientW, ClientH};
  // When the clip box can't be read, or lies wholly outside the client, the named rectangle stands
  // alone.
  if (GetClipBox(DC, &clip) == ERROR || !IntersectRect(&shown, &clip, &client)) return Named;
  const RECT named{Named.Left, Named.Top, Named.Right, Named.Bottom};
  RECT all{};
  // The union is a bounding box: a named 0 to 50 and a shown 100 to 200 give 0 to 200, gap
  // included.
  UnionRect(&all, &named, &shown);
  return Rect(all.left, all.top, all.right, all.bottom);
}

}  // namespace

TsToolBar::TsToolBar(TComponent* AOwner) : TToolBar(AOwner) {
  // Owned by the bar: created here and freed in the destructor.
  skinData_ = new TsCommonData(this, true);
  skinData_->KindCode = 54;
  SetDoubleBuffered(true);
}

TsToolBar::~TsToolBar() {
  System::Free(skinData_);
  skinData_ = nullptr;
}

void TsToolBar::AfterConstruction() {
  TToolBar::AfterConstruction();
  // Done here as well as in Loaded, because a bar created in code is not streamed and gets no
  // Loaded call from the form loader.
  skinData_->Loaded();
  UpdateEvents();
}

void TsToolBar::Loaded() {
  TToolBar::Loaded();
  skinData_->Loaded();
  UpdateEvents();
  // Menus placed after the bar were announced before they were whole (a
  // bare TComponent): hooked now.
  if (TComponent* o = Owner())
    for (Integer i = ComponentIndex() + 1; i < o->ComponentCount(); ++i)
      if (auto* menu = dynamic_cast<TPopupMenu*>(o->Components(i))) HookMenu(menu, true);
}

void TsToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TToolBar::Notification(AComponent, Operation);
  // The pointer is compared with buttons while painting, so it must not outlive its button. The
  // FreeNotification call in CtlMessage brings this notice for buttons of another owner.
  if (Operation == opRemove && AComponent == droppedButton_) droppedButton_ = nullptr;
  // The cast gives null for a component that is not a popup menu, and HookMenu returns at once on
  // null.
  HookMenu(dynamic_cast<TPopupMenu*>(AComponent), Operation == opInsert);
}

void TsToolBar::HookMenu(TPopupMenu* Menu, bool Active) {
  if (!Menu || Has(this, csDesigning) || !skinData_ || !skinData_->Skinned(true)) return;
  if (!Sskinmanager::DefaultManager) return;
  if (TsSkinableMenus* menus = Sskinmenus::MenusOf(Sskinmanager::DefaultManager))
    menus->HookPopupMenu(Menu, Active);
}

void TsToolBar::SetDisabledKind(TsDisabledKind Value) {
  if (btnDisabledKind_ == Value) return;
  btnDisabledKind_ = Value;
  if (HandleAllocated()) Repaint();
}

TCanvas* TsToolBar::GlyphCacheCanvas() {
  // Null as long as there is no cache bitmap, so a caller has to test the result.
  return skinData_->CacheBitmap ? skinData_->CacheBitmap->Canvas() : nullptr;
}

Integer TsToolBar::EdgeCount() const {
  return (EdgeInner() != esNone ? 1 : 0) + (EdgeOuter() != esNone ? 1 : 0);
}

// With a left edge, a border width of 2 and both edges drawn this is (1 + 2) * 2 = 6. With neither
// edge drawn it is 0, whatever the border width.
Integer TsToolBar::OffsetX() {
  return Stoolbar::ClientOffset(EdgeBorders().Contains(ebLeft), BorderWidth(), EdgeCount());
}

Integer TsToolBar::OffsetY() {
  return Stoolbar::ClientOffset(EdgeBorders().Contains(ebTop), BorderWidth(), EdgeCount());
}

bool TsToolBar::Tracking() const {
  // A flat native bar does its own hot tracking and reports it in the draw state; hotButton_
  // serves the bars that are not flat.
  return !Flat() && !ComponentState().Contains(csDesigning);
}

// Connects the bar to its two painting handlers while skinned and empties both events otherwise,
// so it has to run after a change of skin. In the designer the button event is left as it is.
void TsToolBar::UpdateEvents() {
  const bool designing = Has(this, csDesigning);
  if (skinData_->Skinned(true)) {
    OnAdvancedCustomDraw = System::MethodOf<&TsToolBar::OurAdvancedCustomDraw>(this);
    if (!designing)
      OnAdvancedCustomDrawButton = System::MethodOf<&TsToolBar::OurAdvancedCustomDrawButton>(this);
  } else {
    OnAdvancedCustomDraw = {};
    if (!designing) OnAdvancedCustomDrawButton = {};
  }
}

void TsToolBar::GetButtonRect(Integer Index, TRect& R) {
  RECT r{};
  if (HandleAllocated() && Perform(TB_GETITEMRECT, WPARAM(Index), LPARAM(&r)))
    R = Rect(r.left, r.top, r.right, r.bottom);
  else
    R.Left = R.Right;
}

Integer TsToolBar::IndexByMouse(TPoint P) {
  return Actoolbarvclwnd::ButtonAt(this, P, [this](Integer i, TRect& r) { GetButtonRect(i, r); });
}

void TsToolBar::PrepareCache() {
  TsSkinManager* m = skinData_->GetSkinManager();
  // The strips compare the old cache size with the new control size, so they must be worked out
  // before InitCacheBmp may resize the bitmap.
  const TBitmap* old = skinData_->CacheBitmap;
  if (m && old && m->IsValidSkinIndex(skinData_->SectionIndex)) {
    const TsGeneralData& s = m->Sections[size_t(skinData_->SectionIndex)];
    const Integer b = skinData_->BorderMaskIndex;
    const bool border = m->IsValidImgIndex(b);
    // A gradient spares a strip only along its own axis: bit 1 of BackgroundKind goes with the
    // width strip, bit 2 with the height strip.
    const bool gradient = s.GradientPercent != 0;
    skinData_->ScrollStripH =
        Stoolbar::StripH(old->Width(), Width(), Height(), border ? m->MaskWidthRight(b) : 0,
                         gradient && (skinData_->BackgroundKind & 1));
    skinData_->ScrollStripV =
        Stoolbar::StripV(old->Height(), Width(), Height(), border ? m->MaskWidthBottom(b) : 0,
                         gradient && (skinData_->BackgroundKind & 2));
  }
  Scommondata::InitCacheBmp(skinData_);
  TCacheInfo ci;
  Scommondata::GetParentCache(skinData_, ci);
  // The whole window area is painted, not just the client, because the frame is copied from this
  // bitmap too. Left and Top place the bar within its parent's background.
  if (skinData_->CacheBitmap && Width() > 0 && Height() > 0)
    Sgraphutils::PaintItem(skinData_, ci, true, 0, Rect(0, 0, Width(), Height()), Point(Left(), Top()),
                           skinData_->CacheBitmap, false);
  // Painting code rebuilds only while this flag is set or the bitmap is null, so code that changes
  // the look must set it again.
  skinData_->BackgroundStale = false;
}

// Source and target use the same coordinates, so DC must have its origin at the window's corner.
// That is why Print calls this before it moves the origin to the client.
void TsToolBar::CopyFrame(HDC DC, const TRect& CR) {
  HDC src = CacheDC(skinData_);
  if (!src) return;
  for (const TRect& s : Actoolbarvclwnd::FrameStrips(CR, Width(), Height()))
    if (!s.IsEmpty()) BitBlt(DC, s.Left, s.Top, s.Width(), s.Height(), src, s.Left, s.Top, SRCCOPY);
}

void TsToolBar::WMNCPaint(TMessage& Message) {
  if (!skinData_->Skinned(true)) {
    TToolBar::WndProc(Message);
    return;
  }
  // Refreshed before UpdatingFlag is tested below.
  skinData_->SetUpdating(skinData_->GetUpdating());
  Message.Result = 0;
  if (Has(this, csDestroying) || skinData_->UpdatingFlag) return;
  // At run time a stale cache is not rebuilt here: the client paint rebuilds it and then sends
  // WM_NCPAINT, so frame and client come from the same picture.
  if (Has(this, csDesigning) && skinData_->BackgroundStale) PrepareCache();
  if (!skinData_->CacheBitmap || !HandleAllocated()) return;
  const TRect cr = Svclutils::ACClientRect(Handle());
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  const int saved = SaveDC(dc);
  // Cutting out the client keeps the frame copy off the buttons, since a window DC covers both.
  ExcludeClipRect(dc, cr.Left, cr.Top, cr.Right, cr.Bottom);
  CopyFrame(dc, cr);
  RestoreDC(dc, saved);
  ReleaseDC(Handle(), dc);
}

// Draws one button at once, outside a paint cycle, by calling the custom-draw handler directly. An
// index out of range is ignored, which lets callers pass -1 for no button.
void TsToolBar::RepaintButton(Integer Index) {
  if (Index < 0 || Index >= ButtonCount() || !HandleAllocated()) return;
  TToolButton* b = Buttons(Index);
  if (!b || !b->Visible()) return;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  const int saved = SaveDC(dc);
  try {
    const TRect cr = Svclutils::ACClientRect(Handle());
    // Moves the origin of the window DC to the client's corner: with cr.Left at 3, x = 0 lands on
    // window column 3. The handler can then use client coordinates as in a normal paint.
    SetWindowOrgEx(dc, -cr.Left, -cr.Top, nullptr);
    // The handler paints on the bar's canvas, so the canvas borrows this DC for the call.
    Canvas()->SetHandle(dc);
    TTBCustomDrawFlags flags{tbNoEdges, tbNoEtchedEffect};
    bool defaultDraw = true;
    // The state is passed empty; the handler itself adds cdsHot for hotButton_ and cdsDisabled for
    // a disabled button.
    OurAdvancedCustomDrawButton(this, b, TCustomDrawState{}, cdPrePaint, flags, defaultDraw);
  } catch (...) {
  }
  // Also reached after an exception, so the canvas never keeps a DC that is about to be released.
  Canvas()->SetHandle(nullptr);
  RestoreDC(dc, saved);
  ReleaseDC(Handle(), dc);
}

void TsToolBar::OurAdvancedCustomDraw(TToolBar*, const TRect& ARect, TCustomDrawStage Stage,
                                      bool& DefaultDraw) {
  if (!skinData_->Skinned(true)) {
    DefaultDraw = true;
    return;
  }
  skinData_->SetUpdating(skinData_->GetUpdating());
  // The background is complete after the first stage; later ones just hold back the native
  // drawing.
  if (Stage != cdPrePaint) {
    DefaultDraw = false;
    return;
  }
  if (skinData_->BackgroundStale || !skinData_->CacheBitmap) PrepareCache();
  if (!skinData_->CacheBitmap) return;
  // The button handler measures captions on this canvas, so it has to carry the bar's font.
  skinData_->CacheBitmap->Canvas()->Font()->Assign(Font());
  const TRect cr = Svclutils::ACClientRect(Handle());
  HDC dc = Canvas()->Handle();
  const TRect area = BackgroundArea(dc, ARect, ClientWidth(), ClientHeight());
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.Left, area.Top, area.Right, area.Bottom);
  const bool designing = Has(this, csDesigning);
  // Cuts out of the copy the children that cover their own area, which avoids flicker. Graphic
  // controls count as such unless StdTransparency is set, windowed ones when they are opaque; in
  // the designer tool buttons are left in the copy and other visible windowed children are cut
  // out.
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    const bool graphic = dynamic_cast<TGraphicControl*>(c) != nullptr;
    if (!c->Visible() || (designing && dynamic_cast<TToolButton*>(c)) || (graphic && Sconst::StdTransparency))
      continue;
    const TRect b = Bounds(c->Left(), c->Top(), c->Width(), c->Height());
    if (b.Right <= area.Left || b.Left >= area.Right || b.Bottom <= area.Top || b.Top >= area.Bottom)
      continue;
    if (c->ControlStyle().Contains(csOpaque) || graphic || designing)
      ExcludeClipRect(dc, b.Left, b.Top, b.Right, b.Bottom);
  }
  // The DC counts from the client and the cache from the window, so the source is shifted by cr:
  // with cr.Left at 3, client column 10 comes from cache column 13.
  BitBlt(dc, area.Left, area.Top, area.Width(), area.Height(), CacheDC(skinData_), cr.Left + area.Left,
         cr.Top + area.Top, SRCCOPY);
  // The clipping must go before PaintControls, or the children cut out above could not be drawn.
  RestoreDC(dc, saved);
  Svclutils::PaintControls(dc, this, true, Point(0, 0));
  Svclutils::SetParentUpdated(this);
  // The cache may just have been rebuilt, and WMNCPaint copies the frame from it. A bar without a
  // frame is spared the message.
  if (!Actoolbarvclwnd::NoFrame(cr, Width(), Height())) SendMessageA(Handle(), WM_NCPAINT, 0, 0);
}

// The drop-down part: the border of "TOOLBUTTON" whatever the bar's
// section, and the skin's bottom arrow.
void TsToolBar::PaintButtonPart(TToolButton* Button, TBitmap* Bmp, TCacheInfo Ci, Integer State,
                                Integer FaceWidth, TCustomDrawState DrawState) {
  TsSkinManager* m = skinData_->GetSkinManager();
  const Integer arrow = m->FixedIndexes.ScrollBtnBottomGlyph;
  (void)State;
  const Integer as = Actoolbarvclwnd::ArrowState(Button == droppedButton_, Button->DropdownMenu() != nullptr,
                                                 Button->Down(), DrawState.Contains(cdsHot));
  // A disabled button gets no border round its arrow, just as it gets no face.
  const Integer border = Button->Enabled() ? BorderOf(m, kToolButton) : -1;
  if (border >= 0)
    Salphagraph::DrawSkinRect(Bmp, Rect(FaceWidth, 0, Button->Width(), Button->Height()), Ci,
                              m->Images[size_t(border)], as, true, m);
  if (!m->IsValidImgIndex(arrow)) {
    // No arrow image in the skin: the drop-down part still shows its arrow.
    const Integer section = m->GetSkinIndex(kToolButton);
    const TColor c = Sgraphutils::SectionTextColor(m, section >= 0 ? section : skinData_->SectionIndex, as,
                                                   Font()->Color());
    Sgraphutils::DrawSystemArrow(Bmp->Canvas(), Rect(FaceWidth, 0, Button->Width(), Button->Height()),
                                 Sgraphutils::TacArrowDir::Down, c);
    return;
  }
  const TsMaskData& md = m->Images[size_t(arrow)];
  // The source picture holds the states side by side and MaskKind + 1 rows below each other: 48 x
  // 32 with 3 states and MaskKind 1 gives a glyph of 16 x 16. The max keeps a StateCount of 0 from
  // dividing by zero.
  const Integer w = Acntutils::WidthOf(md.SourceRect) / std::max<Integer>(1, md.StateCount);
  const Integer h = Acntutils::HeightOf(md.SourceRect) / (md.MaskKind + 1);
  const Integer aw = Button->Width() - FaceWidth;
  TacRaster target = Acraster::RasterOf(Bmp);
  TacRaster holder;
  // The button's own bitmap serves as the background, so the glyph blends with the face and border
  // already drawn there.
  const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(Bmp, 0, 0), holder);
  Salphagraph::DrawSkinGlyph(target, Actoolbarvclwnd::ArrowPoint(aw, w, h, FaceWidth, ButtonHeight()), as, 1,
                             Skinpaintmanager::ImageOfOwner(md), bg);
}

// Composes a button in a bitmap and copies it to the canvas in one step. The order counts, since
// each layer covers the one before: background or face, border, caption, glyph, drop-down part,
// and last the dimming, which has to reach them all.
void TsToolBar::OurAdvancedCustomDrawButton(TToolBar*, TToolButton* Button, TCustomDrawState State,
                                            TCustomDrawStage Stage, TTBCustomDrawFlags& Flags,
                                            bool& DefaultDraw) {
  if (!skinData_->Skinned(true)) {
    DefaultDraw = true;
    return;
  }
  // Set before the checks below, so native drawing stays off even when this call returns without
  // painting.
  DefaultDraw = false;
  TsSkinManager* m = skinData_->GetSkinManager();
  if (Stage != cdPrePaint || !Button || !m) return;
  const Integer index = Button->Index();
  // A disabled button is neither hot nor pressed, whatever the pointer does.
  const bool disabled = !Button->Enabled();
  if (disabled)
    State = TCustomDrawState{cdsDisabled};
  else if (Tracking() && index == hotButton_)
    State.Include(cdsHot);
  Flags.Include(tbNoEdges);
  Flags.Include(tbNoEtchedEffect);
  TRect r;
  GetButtonRect(index, r);
  // A native width that differs from the button's means the two are out of step: Loaded runs again
  // and the rectangle is read once more. If it is still empty, nothing is painted.
  if (r.Width() != Button->Width()) {
    Loaded();
    GetButtonRect(index, r);
  }
  if (r.Width() <= 0 || r.Height() <= 0) return;
  if (skinData_->BackgroundStale || !skinData_->CacheBitmap) PrepareCache();
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(r.Width(), r.Height()));
  bmp->Canvas()->Font()->Assign(Font());

  Actoolbarvclwnd::TacButtonFacts facts;
  // Disabled alone counts as no state, so a disabled button is drawn from the resting picture and
  // dimmed at the end.
  facts.NoState = State.Empty() || State == TCustomDrawState{cdsDisabled};
  facts.SelectedOrChecked = State.Contains(cdsSelected) || State.Contains(cdsChecked);
  facts.Marked = Button->Marked();
  facts.Indeterminate = Button->Indeterminate();
  const Integer st = Actoolbarvclwnd::ButtonState(facts);

  const char* sectionName = Flat() ? kToolButton : kSpeedButton;
  const Integer section = m->GetSkinIndex(sectionName);
  // Where the client begins inside the cache; adding the button's Left and Top gives the piece of
  // bar behind it.
  const TPoint off = Actoolbarvclwnd::BackgroundOffset(
      EdgeBorders().Contains(ebLeft), EdgeBorders().Contains(ebTop), EdgeCount(), BorderWidth());
  TCacheInfo ci = Acntutils::MakeCacheInfo(skinData_->CacheBitmap, off.X, off.Y);
  // A skin without the button's section shows the bar behind the button,
  // its caption in the bar's colours; so does a disabled button, which has
  // no face to offer, and a flat bar's button at rest, whose face shows only
  // under the pointer, pressed or checked.
  const bool face = section >= 0 && !disabled && !(Flat() && st == 0);
  const Integer textSection = face ? section : skinData_->SectionIndex;
  if (face)
    Sgraphutils::PaintItemBG(section, sectionName, ci, st, Rect(0, 0, r.Width(), Button->Height()),
                             Point(Button->Left(), Button->Top()), bmp.get(), m, -1, -1, 0xFF00FF);
  else if (HDC cache = CacheDC(skinData_))
    BitBlt(bmp->Canvas()->Handle(), 0, 0, r.Width(), r.Height(), cache, off.X + Button->Left(),
           off.Y + Button->Top(), SRCCOPY);
  const bool dropDown = Button->Style() == tbsDropDown;
  // The arrow part is asked for as the system scroll bar's width less 2, so 15 pixels where that
  // width is 17.
  const Integer faceWidth =
      Actoolbarvclwnd::ButtonPartWidth(r.Width(), dropDown, GetSystemMetrics(SM_CXVSCROLL) - 2);
  // PaintItemBG took the button's position as an argument, but DrawSkinRect gets none, so the
  // offset itself moves to the button's corner: 3 for the client plus a Left of 40 gives 43.
  ci.OffsetX += Button->Left();
  ci.OffsetY += Button->Top();
  const Integer border = face ? BorderOf(m, sectionName) : -1;
  if (border >= 0)
    Salphagraph::DrawSkinRect(bmp.get(), Rect(0, 0, r.Width(), r.Height()), ci, m->Images[size_t(border)], st,
                              true, m);
  if (ShowCaptions()) {
    const AnsiString caption = Button->Caption();
    Actoolbarvclwnd::TacCaptionInput in;
    in.ButtonWidth = r.Width();
    in.ButtonHeight = Button->Height();
    in.DropDown = dropDown;
    in.ArrowSpace = r.Width() - faceWidth;
    in.List = List();
    in.HasImages = Images() != nullptr;
    // HasImages speaks for the bar and HasImage for this button: a button with index -1 on a bar
    // with an image list has the first without the second.
    in.HasImage = in.HasImages && Button->ImageIndex() >= 0;
    if (in.HasImages) {
      in.ImagesWidth = Images()->Width();
      in.ImagesHeight = Images()->Height();
    }
    TCanvas* measure = skinData_->CacheBitmap ? skinData_->CacheBitmap->Canvas() : bmp->Canvas();
    in.TextWidth = measure->TextWidth(caption);
    // Measured on a fixed letter, so an empty caption still has the height of a line.
    in.TextHeight = measure->TextHeight("A");
    in.State = st;
    TRect box = Actoolbarvclwnd::CaptionRect(in);
    Sgraphutils::acWriteTextEx(bmp->Canvas(), caption.c_str(), Enabled() && !DisabledImages(), box,
                               DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                               Scommondata::GetFontIndex(Button, textSection, m, st), st != 0, nullptr);
  }
  // An index past the end of the list is skipped, so the glyph code is not called for an image
  // that does not exist.
  if (Images() && Button->ImageIndex() >= 0 && Button->ImageIndex() < Images()->Count())
    Sthirdparty::CopyToolBtnGlyph(static_cast<IacSkinToolBar*>(this), Button, State, Stage, Flags, bmp.get());
  if (dropDown) PaintButtonPart(Button, bmp.get(), ci, st, faceWidth, State);
  if (disabled && !DisabledImages()) {
    // Dimmed towards the bar it stands on, so only its glyph and caption
    // change.
    Salphagraph::BmpDisabledKind(bmp.get(), btnDisabledKind_, this,
                                 Acntutils::MakeCacheInfo(skinData_->CacheBitmap, off.X, off.Y),
                                 Point(Button->Left(), Button->Top()));
  } else if (Button->Indeterminate() && !DisabledImages()) {
    // An indeterminate button fades towards the parent's background, so its position is counted in
    // the parent: a bar at 10 with a button at 40 gives 50.
    TCacheInfo pci;
    Scommondata::GetParentCache(skinData_, pci);
    Salphagraph::BmpDisabledKind(bmp.get(), btnDisabledKind_, Parent(), pci,
                                 Point(Left() + Button->Left(), Top() + Button->Top()));
  }
  BitBlt(Canvas()->Handle(), Button->Left(), Button->Top(), r.Width(), r.Height(), bmp->Canvas()->Handle(), 0,
         0, SRCCOPY);
}

void TsToolBar::PaintSeparator(HDC DC, const TRect& B, bool Divider) {
  TsSkinManager* m = skinData_->GetSkinManager();
  // The skin's divider border is required even for a plain separator; without it neither kind is
  // painted here.
  if (!m || BorderOf(m, kDivider) < 0 || B.IsEmpty()) return;
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(B.Width(), B.Height()));
  TacBGInfo bg;
  bg.Area = Rect(0, 0, B.Width(), B.Height());
  bg.Origin = Point(0, 0);
  // The background is asked of the bar's own window, and a plain colour is used when no cache
  // comes back.
  Sgraphutils::GetBGInfo(bg, Handle(), false);
  if (bg.Kind == btCache && bg.Bitmap)
    BitBlt(bmp->Canvas()->Handle(), 0, 0, B.Width(), B.Height(), bg.Bitmap->Canvas()->Handle(),
           bg.Origin.X + B.Left, bg.Origin.Y + B.Top, SRCCOPY);
  else
    Sgraphutils::FillDC(bmp->Canvas()->Handle(), Rect(0, 0, B.Width(), B.Height()), bg.BackColor);
  // A plain separator ends with the background alone. For a divider of 8 x 22 the bar spans 2 to 6
  // across and 2 to 20 down.
  if (Divider)
    Sgraphutils::PaintItem(m->GetSkinIndex(kDivider), kDivider, Acntutils::MakeCacheInfo(bmp.get()), true, 0,
                           Stoolbar::DividerBar(B.Width(), B.Height()),
                           Point(B.Left + BorderWidth(), B.Top + BorderWidth()), bmp.get(), m);
  POINT old{};
  const bool printing = DC == skinData_->PrintTargetDC;
  const TRect cr = Svclutils::ACClientRect(Handle());
  // Print has moved the origin to the client. That shift is undone for this copy, because OffsetX
  // and OffsetY already add the frame, and the old origin is put back afterwards.
  if (printing) OffsetWindowOrgEx(DC, cr.Left, cr.Top, &old);
  BitBlt(DC, B.Left + OffsetX(), B.Top + OffsetY(), B.Width(), B.Height(), bmp->Canvas()->Handle(), 0, 0,
         SRCCOPY);
  if (printing) SetWindowOrgEx(DC, old.x, old.y, nullptr);
}

void TsToolBar::PaintSeparators(HDC DC) {
  for (Integer i = 0; i < ButtonCount(); ++i) {
    TToolButton* b = Buttons(i);
    // The style is compared by its order in the enumeration, so push, check and drop-down buttons,
    // which come before tbsSeparator, are passed over.
    if (!b->Visible() || b->Wrap() || b->Style() < tbsSeparator) continue;
    TRect r;
    GetButtonRect(i, r);
    PaintSeparator(DC, r, b->Style() == tbsDivider);
  }
}

void TsToolBar::Print(TMessage& Message) {
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  // Printing must give a picture now, so an update in progress is ended instead of waited for.
  skinData_->SetUpdating(false);
  if (skinData_->BackgroundStale || !skinData_->CacheBitmap) PrepareCache();
  const TRect cr = Svclutils::ACClientRect(Handle());
  CopyFrame(dc, cr);
  const int saved = SaveDC(dc);
  // From here on coordinates are the client's, and the clipping keeps the client paint off the
  // frame just copied.
  SetWindowOrgEx(dc, -cr.Left, -cr.Top, nullptr);
  IntersectClipRect(dc, 0, 0, cr.Width(), cr.Height());
  HWND parent = Sstylesimply::aSkinChanging && Parent() ? Parent()->Handle() : nullptr;
  // While the skin is changing, the parent's redrawing is switched off around the nested paint and
  // must be switched on again after it.
  if (parent) SendMessageA(parent, WM_SETREDRAW, 0, 0);
  // The DC travels in wParam, so this comes back through WndProc as a paint into a given DC and
  // runs the custom-draw handlers.
  SendMessageA(Handle(), WM_PAINT, WPARAM(dc), 0);
  if (parent) SendMessageA(parent, WM_SETREDRAW, 1, 0);
  // AfterAncestor leaves the separators out during an animation, so they are drawn here whether or
  // not one is running.
  PaintSeparators(dc);
  RestoreDC(dc, saved);
}

const Acctlprotocol::TacProtocolTraits& TsToolBar::CtlTraits() const {
  return kToolBarTraits;
}

bool TsToolBar::CtlPrepareCache() {
  PrepareCache();
  return true;
}

// The bar paints through its custom-draw events.
void TsToolBar::CtlPaint(HDC DC) {
  if (HandleAllocated()) SendMessageA(Handle(), WM_PAINT, WPARAM(DC), 0);
}

void TsToolBar::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  // For a new skin the children hear the command first and nothing is repainted yet. In the other
  // steps the bar's own data is brought up to date before the children are told, and the repaint
  // follows.
  if (Step == Acctlprotocol::TacCmdStep::NewSkin) {
    Svclutils::AlphaBroadCast(this, Message);
    Scommondata::CommonWndProc(Message, skinData_);
    UpdateEvents();
    return;
  }
  droppedButton_ = nullptr;
  Scommondata::CommonWndProc(Message, skinData_);
  Svclutils::AlphaBroadCast(this, Message);
  UpdateEvents();
  Repaint();
  SendMessageA(Handle(), WM_NCPAINT, 0, 0);
}

bool TsToolBar::CtlCommandFirst(TMessage& Message) {
  const uint16_t Code = Smessages::AlphaCode(Message.WParam);
  if (Code != accParentUpdated) return false;
  // A bar that was not waiting for its parent has nothing to catch up on. One that was gets its
  // cache marked stale and is redrawn at once, frame included.
  if (skinData_->UpdatingFlag) {
    skinData_->SetUpdating(false);
    skinData_->BackgroundStale = true;
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
  }
  return true;
}

void TsToolBar::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(*this, Message);
}

// Each path returns true, as the ancestor is called from in here; the caller has nothing left to
// forward.
bool TsToolBar::CtlMessage(TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD && AlphaCode(Message.WParam) == accQueryBGInfo) {
    if (auto* info = reinterpret_cast<PacBGInfo>(Message.LParam)) {
      info->Origin = Point(0, 0);
      Scommondata::InitBGInfo(skinData_, info, 0);
      // The asker counts from the client and the cache from the window's corner, so the frame's
      // size is added to the origin.
      info->Origin.X += OffsetX();
      info->Origin.Y += OffsetY();
    }
    return true;
  }
  switch (Message.Msg) {
    case WM_PAINT:
      // Ordinary paints are dropped during an animation; a paint for a print target still goes
      // through.
      if (Svclutils::InAnimationProcess && !skinData_->PrintTargetDC) return true;
      break;
    case WM_ERASEBKGND:
      if (Has(this, csDesigning)) break;
      skinData_->SetUpdating(skinData_->GetUpdating());
      // A nonzero result tells Windows that the erasing is done. The custom-draw background covers
      // the area later, so erasing first would flicker.
      Message.Result = 1;
      return true;
    case WM_PRINT:
      Print(Message);
      return true;
    case kColorChanged:
      return true;
    case CM_TEXTCHANGED:
      Repaint();
      break;
    case CN_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
      if (!hdr) break;
      if (hdr->code == UINT(TBN_DELETINGBUTTON)) {
        if (hotButton_ >= ButtonCount()) hotButton_ = -1;
      } else if (hdr->code == UINT(TBN_DROPDOWN)) {
        auto* tb = reinterpret_cast<NMTOOLBARA*>(Message.LParam);
        TBBUTTON button{};
        // The notice names the button by command id. The id is turned into a position, and the
        // native button's data field at that position holds the class library's button.
        const Integer pos = Integer(Perform(TB_COMMANDTOINDEX, WPARAM(tb->iItem), 0));
        if (pos >= 0 && Perform(TB_GETBUTTON, WPARAM(pos), LPARAM(&button)))
          if (auto* b = reinterpret_cast<TToolButton*>(button.dwData)) {
            // Remembered so that the arrow shows its dropped state until CN_DROPDOWNCLOSED
            // arrives.
            droppedButton_ = b;
            // A button of another owner tells the bar when it goes.
            b->FreeNotification(this);
            RepaintButton(b->Index());
          }
      }
      break;
    }
    default:
      break;
  }
  if (Scommondata::CommonWndProc(Message, skinData_)) return true;
  // Kept aside so that AfterAncestor goes by the message as it arrived, whatever the handlers do
  // to the record.
  const UINT msg = Message.Msg;
  if (msg == WM_NCPAINT)
    WMNCPaint(Message);
  else
    TToolBar::WndProc(Message);
  AfterAncestor(Message, msg);
  return true;
}

void TsToolBar::AfterAncestor(TMessage& Message, UINT Msg) {
  // Tested after the ancestor has run, since the message may have cost the bar its window.
  if (!HandleAllocated() || !skinData_->Skinned(true)) return;
  const auto repaint = [this](Integer i) { RepaintButton(i); };
  switch (Msg) {
    case WM_SIZE:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
      // Size, visibility and enabling can change the picture, so the next client paint rebuilds
      // it. The invalidation asks for no erase.
      skinData_->BackgroundStale = true;
      InvalidateRect(Handle(), nullptr, FALSE);
      break;
    case WM_PAINT: {
      if (Svclutils::InAnimationProcess) break;
      TsSkinManager* m = skinData_->GetSkinManager();
      if (!m || m->GetSkinIndex(kDivider) < 0) break;
      auto* given = reinterpret_cast<HDC>(Message.WParam);
      // A DC given in wParam belongs to the sender; only one fetched here is released.
      HDC dc = given ? given : GetDC(Handle());
      PaintSeparators(dc);
      if (!given) ReleaseDC(Handle(), dc);
      break;
    }
    case WM_MOUSEMOVE: {
      if (!Tracking()) break;
      // The halves are read as signed numbers: with the mouse captured the pointer can be left of
      // the bar, and 0xFFFB then means -5, not 65531.
      const Integer i = IndexByMouse(Point(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))));
      Actoolbarvclwnd::MoveHot(this, hotButton_, i, repaint);
      break;
    }
    case CN_DROPDOWNCLOSED:
      Actoolbarvclwnd::DropDownClosed(droppedButton_, hotButton_, repaint);
      break;
    case CM_MOUSELEAVE: {
      // A button's leaving reaches the bar too (its lParam): only the bar's
      // own leaving clears the hot button.
      if (!Tracking() || (Message.LParam != 0 && Message.LParam != LPARAM(this))) break;
      Actoolbarvclwnd::LeaveHot(this, hotButton_, repaint);
      break;
    }
    default:
      break;
  }
}

namespace Stoolbar {

void Initialization() {
  // SkinData is registered without a setter, as the bar creates and owns that object;
  // BtnDisabledKind goes through its setter so that a change repaints.
  Typinfo::Register<TsToolBar>()
      .Prop("SkinData", &TsToolBar::SkinData, nullptr)
      .Prop("BtnDisabledKind", &TsToolBar::BtnDisabledKind, &TsToolBar::SetDisabledKind)
      .Default(TsDisabledKind{dkBlended}.Bits());
}

void Finalization() {}

}  // namespace Stoolbar
