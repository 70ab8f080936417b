/*
 * Shows a windowless button from a cached picture while a skin is active and paints it straight
 * onto its canvas otherwise. Changes mark the cache stale through BackgroundStale; GraphRepaint,
 * or Paint on an ordinary paint request, then rebuilds it in PrepareCache and copies it to the
 * screen. WndProc sends messages through the shared protocol, whose Ctl hooks turn mouse and state
 * messages into ChangeState, which either repaints at once or starts a fade between the old and
 * the new cache. While a fade runs, its frame is shown in place of the cache. MouseDown and
 * MouseUp also look after the hints and the drop-down menu.
 */
#include "skin/controls/sSpeedButtonWin.h"

#include <algorithm>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ActnList.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "classlib/win/Publish.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Smessages::SM_ALPHACMD;

namespace {

// One drop-down menu of a speed button at a time.
bool menuOpen = false;

// The border image drawn over what is in the cache at r.
void DrawBorder(TsCommonData* d, TBitmap* bmp, const TRect& r, TCacheInfo ci, TPoint pos, Integer state,
                bool updateCorners) {
  const TsMaskData* md = Acctlprotocol::BorderOf(d);
  if (!md) return;
  // ci is this function's own copy, so moving its offsets to the button's place in the parent
  // leaves the caller's values as they were.
  ci.OffsetX += pos.X;
  ci.OffsetY += pos.Y;
  Salphagraph::DrawSkinRect(bmp, r, ci, *md, state, updateCorners, d->GetSkinManager());
}

bool PushedState(TButtonState s) {
  return s == bsDown || s == bsExclusive;
}

}  // namespace

using Acctlprotocol::RestoreHints;
using Acctlprotocol::SaveHints;
using Acctlprotocol::Store;

// ---------------------------------------------------------------------------
TsSpeedButton::TsSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {
  skinData_ = new TsCtrlSkinData(this, true);
  skinData_->KindCode = 92;
  imageChangeLink_ = new TChangeLink;
  imageChangeLink_->OnChange = System::MethodOf<&TsSpeedButton::ImageListChange>(this);
  // The handler already on the glyph is kept before it is replaced, and GlyphChange calls it
  // first. Without that chain whoever set it would no longer hear of a new glyph.
  oldGlyphChange_ = glyph_->OnChange;
  glyph_->OnChange = System::MethodOf<&TsSpeedButton::GlyphChange>(this);
  // Starting values for the comparisons in Invalidate and Paint, so that the first paint does not
  // take the initial layout, glyph count and spacing for a change.
  lastLayout_ = Layout();
  lastNumGlyphs_ = NumGlyphs();
  lastSpacing_ = Spacing();
}

TsSpeedButton::~TsSpeedButton() {
  // The fade goes first, because its timer was given skinData_ as owner data and skinData_ is
  // freed below. The manager and TempControl hold plain pointers to the button, so they are
  // cleared before it is gone.
  StopFade();
  if (TsSkinManager* m = skinData_->GetSkinManager())
    if (m->HotGraphicControl == this) m->SetActiveGraphControl(nullptr);
  if (Sconst::TempControl == this) Sconst::TempControl = nullptr;
  Acctlprotocol::ReleaseHints(this);
  System::Free(skinData_);
  System::Free(imageChangeLink_);
}

void TsSpeedButton::AfterConstruction() {
  TSpeedButton::AfterConstruction();
  skinData_->Loaded();
  // An opaque control promises to cover its whole rectangle, which the copied cache does.
  // PaintSiblings also relies on the flag: it draws only opaque siblings into a button's cache.
  if (skinData_->Skinned()) controlStyle_.Include(csOpaque);
}

void TsSpeedButton::Loaded() {
  TSpeedButton::Loaded();
  skinData_->Loaded();
  if (skinData_->Skinned()) controlStyle_.Include(csOpaque);
  // GlyphWidth and GlyphHeight prefer a bitmap glyph over the image list, so the bitmap is dropped
  // when the list can supply the image. Otherwise the list's image would be measured by the wrong
  // size.
  if (images_ && imageIndex_ >= 0 && imageIndex_ < Sthirdparty::GetImageCount(images_))
    glyph_->Assign(nullptr);
}

bool TsSpeedButton::Skinned() const {
  return Svclutils::ControlIsReady(const_cast<TsSpeedButton*>(this)) && skinData_->Skinned();
}

void TsSpeedButton::GlyphChange(TObject* Sender) {
  if (oldGlyphChange_) oldGlyphChange_(Sender);
  // During loading, creation and destruction the change is only passed on to the kept handler;
  // nothing is repainted for a button that is not complete.
  if (!ComponentState().Contains(csLoading) && !Destroying() && !ControlState().Contains(csCreating))
    skinData_->Invalidate();
}

void TsSpeedButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TSpeedButton::ActionChange(Sender, CheckDefaults);
  if (Loading()) return;
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (a) {
    bool changed = false;
    // The button's own settings win: the action's image list is taken only when there is none yet,
    // and its index only while the button's is -1. CheckDefaults plays no part in this.
    if (!images_ && a->Images()) {
      SetImages(a->Images());
      changed = true;
    }
    if (imageIndex_ == -1 && a->ImageIndex() != -1) {
      SetImageIndex(a->ImageIndex());
      changed = true;
    }
    if (changed && images_ && imageIndex_ >= 0 && imageIndex_ < Sthirdparty::GetImageCount(images_))
      glyph_->Assign(nullptr);
  }
  if (!Destroying()) Invalidate();
}

void TsSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
  TSpeedButton::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The setter is used here so that the change link leaves the dying list as well; the menu needs
  // no more than its pointer cleared.
  if (AComponent == images_) SetImages(nullptr);
  if (AComponent == dropdownMenu_) dropdownMenu_ = nullptr;
}

void TsSpeedButton::Invalidate() {
  // Layout is set in the ancestor, so this class has no setter in which to mark the cache. The
  // change is noticed here instead; without it Paint could copy a picture with the glyph on the
  // old side.
  if (Layout() != lastLayout_) {
    lastLayout_ = Layout();
    skinData_->BackgroundStale = true;
  }
  TSpeedButton::Invalidate();
}

// Setters -------------------------------------------------------------------
void TsSpeedButton::StaleRepaint() {
  // A hidden button is left alone at run time: while skinned, CM_VISIBLECHANGED marks its cache
  // stale anyway when it is shown.
  if (!Visible() && !Designing()) return;
  skinData_->BackgroundStale = true;
  GraphRepaint();
}

void TsSpeedButton::ImageRepaint() {
  // Between the beginning and the end of an update, when UpdateDepth is not zero, the new value is
  // stored but neither marked nor painted.
  if (skinData_->UpdateDepth == 0) StaleRepaint();
}

void TsSpeedButton::SetAlignment(TAlignment Value) {
  if (Store(alignment_, Value)) StaleRepaint();
}
void TsSpeedButton::SetDisabledGlyphKind(TsDisabledGlyphKind Value) {
  if (Store(disabledGlyphKind_, Value)) StaleRepaint();
}
void TsSpeedButton::SetDisabledKind(TsDisabledKind Value) {
  if (Store(disabledKind_, Value)) StaleRepaint();
}
void TsSpeedButton::SetTextOffset(Integer Value) {
  if (Store(textOffset_, Value)) StaleRepaint();
}
void TsSpeedButton::SetShowCaption(bool Value) {
  if (Store(showCaption_, Value)) StaleRepaint();
}
void TsSpeedButton::SetDrawOverBorder(bool Value) {
  if (Store(drawOverBorder_, Value)) StaleRepaint();
}
void TsSpeedButton::SetBlend(Integer Value) {
  // Out-of-range values are pulled to the nearest end before the comparison: 150 is stored as 100,
  // and setting 120 after that changes nothing and paints nothing.
  if (Store(blend_, std::clamp<Integer>(Value, 0, 100))) ImageRepaint();
}
void TsSpeedButton::SetGrayed(bool Value) {
  if (Store(grayed_, Value)) ImageRepaint();
}
void TsSpeedButton::SetImageIndex(Integer Value) {
  if (Store(imageIndex_, Value)) ImageRepaint();
}

void TsSpeedButton::SetImages(TCustomImageList* Value) {
  if (images_ == Value) return;
  Acctlprotocol::LinkImages(this, images_, Value, imageChangeLink_);
  ImageRepaint();
}

void TsSpeedButton::SetButtonStyle(TToolButtonStyle Value) {
  if (buttonStyle_ == Value) return;
  // The width is adjusted while buttonStyle_ still holds the old style, since the difference
  // between the two decides it. While loading it stays as it is, so that a stored drop-down button
  // does not grow by 16 with each load.
  if (!Loading())
    SetWidth(Sspeedbutton::WidthForStyle(Width(), buttonStyle_ == tbsDropDown, Value == tbsDropDown));
  buttonStyle_ = Value;
  StaleRepaint();
}

void TsSpeedButton::SetReflected(bool Value) {
  if (!Store(reflected_, Value)) return;
  skinData_->BackgroundStale = true;
  GraphRepaint();
}

void TsSpeedButton::SetTextAlignment(TAlignment Value) {
  textAlignment_ = Value;
  Repaint();
}

void TsSpeedButton::SetDropdownMenu(TPopupMenu* Value) {
  if (dropdownMenu_ == Value) return;
  // The old menu's notification is withdrawn before the new one's is asked for. The notification
  // is what lets Notification clear the pointer when the menu is freed elsewhere.
  if (dropdownMenu_) dropdownMenu_->RemoveFreeNotification(this);
  dropdownMenu_ = Value;
  if (dropdownMenu_) dropdownMenu_->FreeNotification(this);
}

void TsSpeedButton::ImageListChange(TObject*) {
  // A skinned button has the old image in its cache and must rebuild it; an unskinned one draws
  // the image afresh on each paint, so a repaint is enough.
  if (Skinned()) {
    skinData_->BackgroundStale = true;
    GraphRepaint();
  } else {
    Repaint();
  }
}

// Layout --------------------------------------------------------------------
Integer TsSpeedButton::ArrowWidth() const {
  return Sspeedbutton::ArrowWidth(buttonStyle_ == tbsDropDown);
}

Integer TsSpeedButton::GenMargin() const {
  return Sspeedbutton::GenMargin(Margin());
}

Integer TsSpeedButton::GlyphWidth() {
  // An index past the end of the list counts as no image, which gives a glyph width of 0 and so
  // removes the glyph's spacing from the layout too.
  const bool holds = images_ && imageIndex_ >= 0 && imageIndex_ < Sthirdparty::GetImageCount(images_);
  return Sspeedbutton::GlyphWidth(glyph_->Width(), NumGlyphs(), holds, images_ ? images_->Width() : 0);
}

Integer TsSpeedButton::GlyphHeight() {
  const bool holds = images_ && imageIndex_ >= 0 && imageIndex_ < Sthirdparty::GetImageCount(images_);
  return Sspeedbutton::GlyphHeight(glyph_->Height(), holds, images_ ? images_->Height() : 0);
}

Integer TsSpeedButton::CurrentState() {
  return Sspeedbutton::CurrentState(PushedState(State()), Scommondata::ControlIsActive(skinData_));
}

Sspeedbutton::TacSpeedFacts TsSpeedButton::Facts() {
  Sspeedbutton::TacSpeedFacts f;
  f.Width = Width();
  f.Height = Height();
  f.ArrowWidth = ArrowWidth();
  f.Layout = Sspeedbutton::TacGlyphLayout(Layout());
  f.Alignment = Sspeedbutton::TacTextAlign(alignment_);
  f.Margin = Margin();
  f.Spacing = Spacing();
  f.GlyphWidth = GlyphWidth();
  f.GlyphHeight = GlyphHeight();
  f.ShowCaption = showCaption_;
  f.HasCaption = !Caption().empty();
  f.TextOffset = textOffset_;
  f.Pressed = CurrentState() == 2;
  f.Reflected = reflected_;
  return f;
}

TSize TsSpeedButton::TextRectSize() {
  TBitmap* cache = skinData_->CacheBitmap;
  // Measures on the canvas that will be drawn on. That canvas must already carry the button's
  // font, which DrawCaption, PrepareCache and StdPaint see to; with another font the caption would
  // be wrapped and placed by wrong sizes.
  TCanvas* c = cache ? cache->Canvas() : Canvas();
  const AnsiString text = Caption();
  if (text.empty()) return TSize{0, 0};
  // The rectangle starts with the allowed width and no height. The measuring flags make DrawText
  // draw nothing and return the size the wrapped caption needs in it.
  TRect r = Rect(0, 0, Sspeedbutton::TextWidth(Facts()), 0);
  Sgraphutils::acDrawText(c->Handle(), text, r, Sspeedbutton::MeasureFlags);
  return TSize{r.Width(), r.Height()};
}

TRect TsSpeedButton::CaptionRect() {
  return Sspeedbutton::CaptionRect(Facts(), TextRectSize());
}

TRect TsSpeedButton::ImgRect() {
  return Sspeedbutton::ImgRect(Facts(), TextRectSize());
}

// Drawing -------------------------------------------------------------------
void TsSpeedButton::DoDrawText(TRect& R, UINT Flags) {
  // DrawText does not wrap with DT_SINGLELINE set, and the caption was measured as wrapped text,
  // so the flag is taken out whatever the caller passed.
  Flags = DrawTextBiDiModeFlags(Flags) & ~UINT(DT_SINGLELINE);
  const AnsiString text = Caption();
  if (Skinned()) {
    // Skinned text goes into the cache, which must therefore exist: PrepareCache obtains it before
    // it calls DrawCaption.
    TCanvas* c = skinData_->CacheBitmap->Canvas();
    c->Font()->Assign(Font());
    Sgraphutils::acWriteTextEx(c, text.c_str(), true, R, Flags, skinData_, CurrentState() != 0,
                               skinData_->GetSkinManager());
    return;
  }
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  if (Enabled()) {
    Sgraphutils::acDrawText(c->Handle(), text, R, Flags);
    return;
  }
  // Embossed: the highlight one pixel right and down, the shadow in place.
  TRect moved = Rect(R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1);
  c->Font()->SetColor(clBtnHighlight);
  Sgraphutils::acDrawText(c->Handle(), text, moved, Flags);
  c->Font()->SetColor(clBtnShadow);
  Sgraphutils::acDrawText(c->Handle(), text, R, Flags);
}

void TsSpeedButton::DrawCaption() {
  if (!showCaption_) return;
  // Has to come before CaptionRect, because the caption is measured on this canvas when there is a
  // cache.
  if (TBitmap* cache = skinData_->CacheBitmap) {
    cache->Canvas()->Font()->Assign(Font());
    cache->Canvas()->Brush()->SetStyle(bsClear);
  }
  TRect r = CaptionRect();
  DoDrawText(r, Svclutils::GetStringFlags(this, textAlignment_) | DT_EXPANDTABS | DT_WORDBREAK);
}

TacGlyphParams TsSpeedButton::GlyphParams() {
  return Sthirdparty::GlyphParamsOf(*this);
}

void TsSpeedButton::DrawGlyph() {
  Sthirdparty::DrawBtnGlyph(this, Skinned() ? nullptr : Canvas());
}

// Cache ---------------------------------------------------------------------
void TsSpeedButton::ParentBackground(const TCacheInfo& ci, TBitmap* bmp) {
  const Integer w = Width(), h = Height();
  // Copies the piece of the parent's picture that lies under the button: at Left 40 with an offset
  // of 5 the copy starts at column 45. Without a finished parent picture the plain background
  // colour stands in.
  if (ci.Ready && ci.Bitmap)
    BitBlt(bmp->Canvas()->Handle(), 0, 0, w, h, ci.Bitmap->Canvas()->Handle(), Left() + ci.OffsetX,
           Top() + ci.OffsetY, SRCCOPY);
  else
    Sgraphutils::FillDC(bmp->Canvas()->Handle(), Rect(0, 0, w, h), ci.BackColor);
}

void TsSpeedButton::DropDownPart(const TCacheInfo& ci, Integer& state) {
  TBitmap* bmp = skinData_->CacheBitmap;
  const Integer w = Width(), h = Height(), aw = ArrowWidth();
  const Integer hue = skinData_->HUEOffset_, saturation = skinData_->Saturation_;
  // The arrow part is painted without the button's hue and saturation shift. Both are put back at
  // the end, before the main part is painted, so a return added in between would lose them.
  skinData_->HUEOffset_ = 0;
  skinData_->Saturation_ = 0;
  state = Sspeedbutton::DropDownPartState(droppedDown_, Down(), PushedState(State()),
                                          Scommondata::ControlIsActive(skinData_));
  const TRect part = Rect(w - aw, 0, w, h);
  TPoint pos{Left() + w - aw, Top()};
  if (Down()) pos = TPoint{pos.X + 1, pos.Y + 1};
  Sgraphutils::PaintItemBG(skinData_, ci, state, part, pos, bmp);
  DrawBorder(skinData_, bmp, part, ci, TPoint{Left(), Top()}, state, true);
  TColor color = Font()->Color();
  TsSkinManager* m = skinData_->GetSkinManager();
  const Integer fi = Scommondata::GetFontIndex(this, skinData_->SectionIndex, m, state);
  if (m && m->IsValidSkinIndex(fi)) {
    const TsGeneralData& s = m->Sections[size_t(fi)];
    // A section may define fewer states than the button has. With 2 states, pressed (2) is shown
    // as 1; with a count of 0 or 1 it falls to 0 and takes the normal font colour. Without a valid
    // section the button's own font colour stays.
    const Integer shown = std::min(state, std::max<Integer>(s.StateCount, 1) - 1);
    color = shown == 0 ? s.FontColor.Color : s.HotFontColor.Color;
  }
  TRect arrow = part;
  if (state == 2) arrow = Rect(arrow.Left + 1, arrow.Top + 1, arrow.Right + 1, arrow.Bottom + 1);
  Sgraphutils::DrawColorArrow(bmp->Canvas(), color, arrow, 8);
  skinData_->HUEOffset_ = hue;
  skinData_->Saturation_ = saturation;
}

bool TsSpeedButton::PrepareCache() {
  TCacheInfo ci;
  TBitmap* bmp = Acctlprotocol::BeginCache(skinData_, Parent(), ci);
  // False tells the callers that there is no picture to copy, and they leave without painting.
  if (!bmp) return false;
  bmp->Canvas()->Font()->Assign(Font());
  // A parent picture of no width gives nothing to build on. This exit leaves BackgroundStale
  // untouched, so a cache that was stale is built on a later paint.
  if (ci.Ready && ci.Bitmap && ci.Bitmap->Width() == 0) return true;
  const Integer w = Width(), h = Height();
  if (buttonStyle_ == tbsSeparator || buttonStyle_ == tbsDivider) {
    ParentBackground(ci, bmp);
    TsSkinManager* m = skinData_->GetSkinManager();
    // The line is drawn only when the skin has a DIVIDER section with a valid border mask;
    // otherwise a divider looks like a separator, just the parent's background.
    if (buttonStyle_ == tbsDivider && m) {
      const Integer section = m->GetSkinIndex("DIVIDER");
      const Integer mask =
          m->IsValidSkinIndex(section) ? m->GetMaskIndex(section, "DIVIDER", "BORDERSMASK") : -1;
      if (m->IsValidImgIndex(mask))
        Salphagraph::DrawSkinRect(bmp, Sspeedbutton::DividerRect(w, h), ci, m->Images[size_t(mask)], 0, false,
                                  m);
    }
  } else {
    Integer state = 0;
    // The arrow part comes first because it settles the state that the main part is then painted
    // with: an open menu makes both look pressed.
    if (buttonStyle_ == tbsDropDown)
      DropDownPart(ci, state);
    else
      state = CurrentState();
    const TRect main = Rect(0, 0, w - ArrowWidth(), h);
    TPoint pos{Left(), Top()};
    if (Down()) pos = TPoint{pos.X + 1, pos.Y + 1};
    if (drawOverBorder_) {
      Sgraphutils::PaintItem(skinData_, ci, true, state, main, pos, bmp, true);
      DrawCaption();
      DrawGlyph();
    } else {
      Sgraphutils::PaintItemBG(skinData_, ci, state, main, pos, bmp);
      DrawCaption();
      DrawGlyph();
      // With drawOverBorder_ off the border comes last and covers whatever caption or glyph
      // reaches into it; with it on, they lie over the border.
      DrawBorder(skinData_, bmp, main, ci, TPoint{Left(), Top()}, state, false);
    }
    // Comes after caption and glyph so that they are dimmed together with the face, and before
    // OnPaint, so a handler's own drawing on a disabled button keeps its full strength.
    if (!Enabled()) {
      TCacheInfo parent;
      Scommondata::GetParentCache(skinData_, parent);
      Salphagraph::BmpDisabledKind(bmp, disabledKind_, Parent(), parent, TPoint{Left(), Top()});
    }
  }
  if (OnPaint) OnPaint(this, bmp);
  skinData_->BackgroundStale = false;
  return true;
}

// Painting ------------------------------------------------------------------
bool TsSpeedButton::FadeRunning() const {
  return fadeTimer_ && fadeTimer_->Running();
}

bool TsSpeedButton::FrameShowing() const {
  // A frame made before a resize no longer has the button's width. It is passed over then, and the
  // cache is shown.
  return FadeRunning() && fadeTimer_->FramePicture()->Width() == Width();
}

void TsSpeedButton::Paint() {
  TsSkinManager* m = skinData_->GetSkinManager();
  // An index below 1 is looked up again before the test for a skin, so that a button whose section
  // was not resolved earlier can still be painted skinned.
  if (m && m->Active() && skinData_->SectionIndex < 1) skinData_->UpdateIndexes();
  if (!Skinned()) {
    StdPaint(true);
    return;
  }
  const Integer w = Width(), h = Height();
  if (w < 1 || h < 1) return;
  HDC dc = Canvas()->Handle();
  // While a fade runs, its frame is the picture; the cache already holds the final look and would
  // show it too early.
  if (FrameShowing()) {
    BitBlt(dc, 0, 0, w, h, fadeTimer_->FramePicture()->Canvas()->Handle(), 0, 0, SRCCOPY);
    return;
  }
  // A button that was moved or is partly outside the parent's clip box gets a fresh cache on this
  // paint. The window DC is fetched just to read the clip box and is given back at once.
  bool halfVisible = skinData_->RepaintIfMoved();
  if (!halfVisible && Parent() && Parent()->HandleAllocated()) {
    HDC pdc = GetWindowDC(Parent()->Handle());
    RECT clip{};
    const bool empty = GetClipBox(pdc, &clip) == NULLREGION;
    ReleaseDC(Parent()->Handle(), pdc);
    halfVisible = Sspeedbutton::HalfVisible(false, empty, Rect(clip.left, clip.top, clip.right, clip.bottom),
                                            BoundsRect());
  }
  // Down is changed by the ancestor without a call here, so it is compared with the value last
  // painted. An earlier stale mark is kept, never cleared, by this expression.
  skinData_->BackgroundStale = Down() != lastDown_ || skinData_->BackgroundStale || halfVisible;
  lastDown_ = Down();
  if (skinData_->BackgroundStale) {
    lastNumGlyphs_ = NumGlyphs();
    // NumGlyphs and Spacing are watched the same way. With the cache stale already it is enough to
    // remember them; otherwise a difference makes it stale.
    lastSpacing_ = Spacing();
  } else if (lastNumGlyphs_ != NumGlyphs() || lastSpacing_ != Spacing()) {
    lastNumGlyphs_ = NumGlyphs();
    lastSpacing_ = Spacing();
    skinData_->BackgroundStale = true;
  }
  // With PaintUrgently set, the cache is copied as it stands even if stale. In the other case a
  // failed build ends the paint with nothing copied.
  if (skinData_->BackgroundStale && !skinData_->PaintUrgently && !PrepareCache()) return;
  BitBlt(dc, 0, 0, w, h, skinData_->CacheBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TsSpeedButton::GraphRepaint() {
  const TComponentState cs = ComponentState();
  if (cs.Contains(csDestroying) || cs.Contains(csLoading) || ControlState().Contains(csCreating) ||
      !Parent() || Svclutils::InAnimationProcess || !Parent()->HandleAllocated() ||
      !IsWindowVisible(Parent()->Handle()) || !Visible())
    return;
  // Painting directly to the screen is for a skinned button at run time; otherwise the ordinary
  // paint request leads to Paint.
  if (!Skinned() || Designing()) {
    Repaint();
    return;
  }
  // The repaint is put off, not lost: when the parent reports that it has been updated,
  // CtlCommandFirst clears the flag and calls this method again.
  if (skinData_->UpdatingFlag) return;
  if (skinData_->BackgroundStale) {
    if (!PrepareCache()) return;
    // A fresh cache lacks the siblings that overlap the button, so they are drawn into it. With
    // csPaintCopy set the button is itself being drawn into a sibling's cache, and going on would
    // make the two call each other.
    if (!ControlState().Contains(csPaintCopy)) PaintSiblings();
  }
  TBitmap* src = FrameShowing() ? fadeTimer_->FramePicture() : skinData_->CacheBitmap;
  if (!src) return;
  // If the canvas had no device context before, the one fetched for this copy is released again;
  // one that a running paint supplied is left in place.
  const bool own = !canvas_->HandleAllocated();
  BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), src->Canvas()->Handle(), 0, 0, SRCCOPY);
  if (own) canvas_->FreeHandle();
}

void TsSpeedButton::PaintSiblings() {
  TWinControl* p = Parent();
  TBitmap* bmp = skinData_->CacheBitmap;
  if (!p || !bmp) return;
  const TRect b = BoundsRect();
  // Right and bottom are exclusive, which is why the test below uses a sibling's last pixel: at 10
  // with width 20 that is 29.
  auto inside = [&b](Integer x, Integer y) {
    return x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom;
  };
  TCanvas* c = bmp->Canvas();
  for (Integer i = 0; i < p->ControlCount(); ++i) {
    TControl* s = p->Controls(i);
    if (s == this || !s->Visible() || !s->ControlStyle().Contains(csOpaque)) continue;
    if (!inside(s->Left(), s->Top()) && !inside(s->Left() + s->Width() - 1, s->Top() + s->Height() - 1))
      continue;
    const int saved = SaveDC(c->Handle());
    c->Lock();
    s->SetControlState(s->ControlState() + TControlState{csPaintCopy});
    // Moves the origin so that the sibling's own (0,0) falls on its place in the cache: a button
    // at 100 and a sibling at 110 give an origin of -10, and the sibling's column 0 lands on
    // column 10. The clip then keeps it within its own bounds.
    SetWindowOrgEx(c->Handle(), Left() - s->Left(), Top() - s->Top(), nullptr);
    IntersectClipRect(c->Handle(), 0, 0, s->Width(), s->Height());
    s->Perform(WM_PAINT, reinterpret_cast<WPARAM>(c->Handle()), 0);
    s->SetControlState(s->ControlState() - TControlState{csPaintCopy});
    c->Unlock();
    // Brings back origin and clip. Without it each sibling's clip would cut into the next one's.
    RestoreDC(c->Handle(), saved);
  }
}

void TsSpeedButton::StdPaint(bool PaintButton) {
  TCanvas* c = Canvas();
  c->Lock();
  // Written back to state_, because the face, the pattern and the pushed test below all read the
  // settled value. The canvas stays locked from above, so each way out has to unlock it.
  state_ = TButtonState(Sspeedbutton::SettledState(Enabled(), state_, Down(), GroupIndex()));
  c->Font()->Assign(Font());
  const Integer w = Width(), h = Height();
  HDC dc = c->Handle();
  if (buttonStyle_ == tbsSeparator) {
    c->Unlock();
    return;
  }
  if (buttonStyle_ == tbsDivider) {
    const TRect d = Sspeedbutton::DividerRect(w, h);
    RECT r{d.Left, d.Top, d.Right, d.Bottom};
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    c->Unlock();
    return;
  }
  const bool pushed = PushedState(state_);
  const bool mouseIn = MouseInControl();
  if (PaintButton) {
    RECT r{0, 0, w - ArrowWidth(), h};
    if (Flat()) {
      // The disabled test relies on the state settled at the top.
      const Sspeedbutton::TacFlatFace f =
          Sspeedbutton::FlatFace(pushed, mouseIn, state_ == bsDisabled, Designing(), Transparent());
      if (f.Edge != Sspeedbutton::TacFlatEdge::None) {
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        const UINT edge = f.Edge == Sspeedbutton::TacFlatEdge::Sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER;
        DrawEdge(dc, &r, edge, BF_RECT | (f.Middle ? BF_MIDDLE : 0));
      } else if (f.Fill) {
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(Rect(r.left, r.top, r.right, r.bottom));
      }
      // Takes the rectangle inside the edge, so that the pattern below does not paint over it. For
      // a button that is not flat, DFCS_ADJUSTRECT does the same.
      InflateRect(&r, -1, -1);
    } else {
      DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pushed ? DFCS_PUSHED : 0));
    }
    if (state_ == bsExclusive && (!Flat() || !mouseIn)) {
      c->Brush()->SetBitmap(Buttons::AllocPatternBitmap(clBtnFace, clBtnHighlight));
      c->FillRect(Rect(r.left, r.top, r.right, r.bottom));
      // Detaches the pattern, so that the brush fills with plain colour again for the triangle
      // below.
      c->Brush()->SetBitmap(nullptr);
    }
    if (buttonStyle_ == tbsDropDown) {
      RECT a{w - Sspeedbutton::DropDownWidth, 0, w, h};
      // The part also looks pressed while its menu is open, when the main face of a button with a
      // click handler is up.
      const bool partPushed = droppedDown_ || Down() || pushed;
      if (partPushed) {
        if (Flat())
          DrawEdge(dc, &a, BDR_SUNKENOUTER, BF_RECT);
        else
          DrawFrameControl(dc, &a, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
      } else if (!Flat()) {
        DrawFrameControl(dc, &a, DFC_BUTTON, DFCS_BUTTONPUSH);
      } else if (mouseIn) {
        DrawEdge(dc, &a, BDR_RAISEDINNER, BF_RECT);
      }
      const Sspeedbutton::TacTriangle t =
          Sspeedbutton::ArrowTriangle(Rect(a.left, a.top, a.right, a.bottom), partPushed);
      c->Brush()->SetColor(clBtnText);
      c->Brush()->SetStyle(bsSolid);
      c->Pen()->SetColor(clBtnText);
      c->Polygon({t.P[0], t.P[1], t.P[2]});
    }
  }
  DrawCaption();
  DrawGlyph();
  c->Unlock();
}

// State changes and fades ---------------------------------------------------
void TsSpeedButton::ChangeState(bool Clicked, TacAnimatEvent Event) {
  // When the drop-down menu forbids glowing, the state change is not shown from here at all, not
  // even by a plain repaint.
  if (!Sspeedbutton::GlowingAllowed(this)) return;
  const bool animated = Sfade::EventEnabled(Event, animatEvents_, skinData_->GetSkinManager());
  // A fade starts from the picture in the cache, so that has to match what is on the screen; with
  // a stale cache the new state is painted at once.
  if (animated && !Sstylesimply::aSkinChanging && Sfade::FadingEnabled(skinData_) &&
      !Sconst::FadingForbidden && !skinData_->BackgroundStale) {
    skinData_->BackgroundStale = true;
    StartFade(Clicked);
  } else {
    skinData_->BackgroundStale = true;
    StopFade();
    GraphRepaint();
  }
  Scommondata::ShowGlowingIfNeeded(skinData_, Clicked);
}

void TsSpeedButton::StartFade(bool Clicked) {
  // Freeing the button tells it the mouse left (the manager drops its hot
  // control) after the fade was stopped: no new one then.
  if (Designing() || Destroying()) return;
  Integer owed = 1;
  if (fadeTimer_) {
    // The new fade begins where the running one stands. One that has done 2 of 10 iterations hands
    // over 8, so a mouse that leaves early has a short way back and the picture does not jump.
    owed = Sspeedbutton::FramesOwed(true, fadeTimer_->State().Iterations, fadeTimer_->State().Level);
    TsAnimTimer* old = fadeTimer_;
    // Cleared before the old timer is freed, since FadeRunning and FrameShowing look at this
    // pointer.
    fadeTimer_ = nullptr;
    System::Free(old);
  }
  if (!Sfade::FadingEnabled(skinData_) || Sconst::FadingForbidden) return;
  fadeTimer_ = new TsAnimTimer(nullptr);
  fadeTimer_->SetOwnerData(skinData_);
  Sfade::TacAnimState& s = fadeTimer_->State();
  // Pressing and releasing fade in half the frames of hovering.
  if (Clicked) s.Iterations /= 2;
  s.Level = owed;
  PaintSiblings();
  // The old picture must be copied before PrepareCache overwrites it. Siblings are drawn into both
  // pictures, as one that is missing from either would seem to fade in or out with the button.
  if (skinData_->CacheBitmap) fadeTimer_->StartPicture()->Assign(skinData_->CacheBitmap);
  PrepareCache();
  PaintSiblings();
  Salphagraph::UpdateCorners(skinData_, CurrentState(),
                             TsCorners{scLeftTop, scLeftBottom, scRightTop, scRightBottom});
  fadeTimer_->Enable(true);
  fadeTimer_->DoFade();
}

void TsSpeedButton::StopFade() {
  if (Destroying() && !fadeTimer_) return;
  if (!fadeTimer_) return;
  TsAnimTimer* t = fadeTimer_;
  // Cleared before the repaint below, so that Paint finds no running fade and takes the rebuilt
  // cache instead of the last frame.
  fadeTimer_ = nullptr;
  if (!Destroying() && !Designing()) {
    t->Enable(false);
    // A fade stopped part way has left a mixed picture on the screen, which a repaint replaces.
    // While the button is being destroyed or designed the timer is just freed.
    if (t->State().Level != 0) {
      skinData_->BackgroundStale = true;
      Repaint();
    }
  }
  System::Free(t);
}

void TsSpeedButton::Ac_CMMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
  // The event above comes on each call, but the rest runs once per visit: MouseOver stays set
  // until the mouse leaves. Separators and dividers never turn hot.
  if (skinData_->MouseOver || buttonStyle_ == tbsSeparator || buttonStyle_ == tbsDivider) return;
  skinData_->MouseOver = true;
  if (TsSkinManager* m = skinData_->GetSkinManager()) m->SetActiveGraphControl(this);
  ChangeState(false, aeMouseEnter);
}

void TsSpeedButton::Ac_CMMouseLeave() {
  if (!skinData_->MouseOver) return;
  if (OnMouseLeave) OnMouseLeave(this);
  skinData_->MouseOver = false;
  if (TsSkinManager* m = skinData_->GetSkinManager())
    if (m->HotGraphicControl == this) m->HotGraphicControl = nullptr;
  // A press ends when the mouse leaves; a button held down by its group is in bsExclusive and
  // stays so.
  if (state_ == bsDown) state_ = bsUp;
  // A hidden button has nothing to fade or repaint; the mark makes it drop the hot look when it is
  // shown again.
  if (!Visible()) {
    skinData_->BackgroundStale = true;
    return;
  }
  ChangeState(false, aeMouseLeave);
}

// Messages ------------------------------------------------------------------
namespace {

Acctlprotocol::TacProtocolTraits SpeedTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  // 16 ends the fade only while skinned (CtlMessage); 23 and 24 are
  // nothing to it.
  t.FadeSteps = false;
  return t;
}

const Acctlprotocol::TacProtocolTraits kSpeedTraits = SpeedTraits();

}  // namespace

const Acctlprotocol::TacProtocolTraits& TsSpeedButton::CtlTraits() const {
  return kSpeedTraits;
}

bool TsSpeedButton::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  switch (Step) {
    case TacCmdStep::NewSkin:
      Scommondata::CommonWndProc(Message, skinData_);
      if (skinData_->Skinned()) controlStyle_.Include(csOpaque);
      return true;
    case TacCmdStep::SkinRemoved:
      // Unskinned, the button would no longer hear the fade's end.
      StopFade();
      Scommondata::CommonWndProc(Message, skinData_);
      // Unskinned painting need not cover the whole rectangle (a separator draws nothing), so the
      // parent has to paint behind the button again.
      controlStyle_.Exclude(csOpaque);
      if (Visible()) Repaint();
      return false;
    default:
      Scommondata::CommonWndProc(Message, skinData_);
      if (Visible()) Repaint();
      return true;
  }
}

bool TsSpeedButton::CtlCommandFirst(TMessage& Message) {
  switch (Smessages::AlphaCode(Message.WParam)) {
    case Smessages::accParentUpdated:
      // Repaints only when the button was waiting for its parent; otherwise the report needs no
      // work.
      if (skinData_->UpdatingFlag) {
        skinData_->SetUpdating(false);
        GraphRepaint();
      }
      return true;
    case Smessages::accRedrawFrame:
      skinData_->SetUpdating(false);
      skinData_->BackgroundStale = true;
      GraphRepaint();
      return false;
    case Smessages::accMouseLeave:
      Ac_CMMouseLeave();
      return true;
    default:
      return false;
  }
}

bool TsSpeedButton::CtlUnskinned(TMessage& Message) {
  const bool hover = Enabled() && !Designing();
  if (Message.Msg == CM_MOUSEENTER && hover) {
    // Keeps MouseOver right without a skin as well, but starts no fade and leaves the manager's
    // hot control alone.
    skinData_->MouseOver = true;
    if (OnMouseEnter) OnMouseEnter(this);
  } else if (Message.Msg == CM_MOUSELEAVE && hover) {
    skinData_->MouseOver = false;
    if (OnMouseLeave) OnMouseLeave(this);
    if (state_ == bsDown) state_ = bsUp;
  }
  return false;
}

bool TsSpeedButton::CtlMessage(TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Smessages::accQueryStale:
        // The answer is whether the button waits for its parent, not whether BackgroundStale is
        // set.
        Message.Result = skinData_->UpdatingFlag ? 1 : 0;
        return true;
      case Smessages::accSectionRepaint:
        GraphRepaint();
        return true;
      case Smessages::accStopFade:
        StopFade();
        return true;
      default:
        return false;
    }
  }
  switch (Message.Msg) {
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
      if (Visible()) skinData_->BackgroundStale = true;
      return false;
    case WM_ERASEBKGND:
      // Erasing is swallowed: the cache covers the whole button, and a background painted first
      // would flicker.
      return true;
    case WM_LBUTTONUP:
      // A fade still running at the release is ended and the cache built to the end. ChangeState,
      // which follows in CtlAfterTail, starts a fade only from a cache that is not stale.
      if (!Designing() && FrameShowing()) {
        StopFade();
        PrepareCache();
        GraphRepaint();
      }
      return false;
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE:
      if (!Enabled()) return false;
      Ac_CMMouseLeave();
      // These cases pass the message to the ancestor themselves, after the button's own handling,
      // and return true so that it does not get there twice.
      TSpeedButton::WndProc(Message);
      return true;
    case CM_MOUSEENTER:
      // With MouseInControl already true the ancestor has seen the mouse come in, and a repeated
      // message starts nothing new.
      if (!Enabled() || MouseInControl() || Designing()) return false;
      Ac_CMMouseEnter();
      TSpeedButton::WndProc(Message);
      return true;
    case CM_VISIBLECHANGED:
      skinData_->BackgroundStale = true;
      // Hiding a button sends no leave message that can be relied on, so the hover mark is taken
      // back here.
      skinData_->MouseOver = false;
      return false;
    case CM_TEXTCHANGED:
      if (!showCaption_) return false;
      skinData_->BackgroundStale = true;
      GraphRepaint();
      return true;
    default:
      return false;
  }
}

void TsSpeedButton::CtlAfterTail(TMessage& Message) {
  const bool designing = Designing();
  switch (Message.Msg) {
    case WM_MOVE:
      if (designing && !skinData_->UpdatingFlag) Repaint();
      break;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
      if (designing && !skinData_->UpdatingFlag) GraphRepaint();
      break;
    case WM_MOUSEMOVE:
      if (skinData_->MouseOver) {
        TsSkinManager* m = skinData_->GetSkinManager();
        // The mouse moves over this button while the manager holds another as the hot one.
        // MouseOver is reset first, because Ac_CMMouseEnter returns early while it is set, and
        // then the button claims the place again.
        if (m && m->HotGraphicControl && m->HotGraphicControl != this) {
          skinData_->MouseOver = false;
          Ac_CMMouseEnter();
          Perform(CM_MOUSEENTER, 0, 0);
        }
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The picture is made from State, so this has to come after the ancestor has pressed the
      // button; for the same reason the release is handled here too.
      if (!designing) ChangeState(true, aeMouseDown);
      break;
    case WM_LBUTTONUP:
      if (!Visible() || designing || Destroying())
        Message.Result = -1;
      else
        ChangeState(true, aeMouseUp);
      break;
    case CM_ENABLEDCHANGED:
      if (Visible() || designing) {
        // A fade toward a hot or pressed look must not go on over the disabled picture, so it ends
        // before the cache is rebuilt.
        if (!Enabled()) StopFade();
        skinData_->BackgroundStale = true;
        if (!Loading()) GraphRepaint();
      }
      break;
    case CM_FONTCHANGED:
      // A font change matters to the picture only when the button uses its own font; it then takes
      // the same rebuild as a change within the button group.
      if (!skinData_->CustomFont()) break;
      [[fallthrough]];
    case CM_BUTTONPRESSED:
      skinData_->BackgroundStale = true;
      GraphRepaint();
      break;
    default:
      break;
  }
}

void TsSpeedButton::WndProc(TMessage& Message) {
  // Read before the dispatch, which may take the capture away. If it was held and is gone
  // afterwards, the release will not arrive and the press has to be ended here.
  const bool held = Message.Msg == WM_CANCELMODE && MouseCapture();
  Acctlprotocol::Dispatch(*this, Message);
  if (held && !MouseCapture()) EndPressWithoutRelease();
}

// Mouse ---------------------------------------------------------------------
void TsSpeedButton::EndPressWithoutRelease() {
  // A press still beginning (the capture went in OnMouseDown) is ended by
  // MouseDown once the ancestor has pressed.
  if (!dragging_) {
    Acctlprotocol::ReleaseHints(this);
    return;
  }
  // A release at (-1,-1) lies outside the button, so the ancestor lets go without a click, and
  // MouseUp gives the hints back on the way.
  Perform(WM_LBUTTONUP, 0, PointToLParam(-1, -1));
}

void TsSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Pairs with RestoreHints in MouseUp or before the menu opens, and with ReleaseHints when a
  // press ends early.
  SaveHints(this);
  if (!Sspeedbutton::OpensMenu(Button == mbLeft, Enabled(), buttonStyle_ == tbsDropDown,
                               dropdownMenu_ != nullptr, X, Width(), bool(OnClick))) {
    const bool captured = Button == mbLeft && MouseCapture();
    // A handler run by the ancestor may free the button or take the capture away. The weak
    // reference is asked first, since after a free no member may be touched.
    System::TWeakObject self(this);
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (self.Get() && captured && !MouseCapture()) EndPressWithoutRelease();
    return;
  }
  Sconst::TempControl = this;
  StopFade();
  if (menuOpen) return;
  TsSkinManager* m = skinData_->GetSkinManager();
  if (m)
    if (TsSkinableMenus* menus = Sskinmenus::MenusOf(m)) menus->HookPopupMenu(dropdownMenu_, m->Active());
  menuOpen = true;
  droppedDown_ = true;
  skinData_->BackgroundStale = true;
  // Without a click handler the whole button opens the menu and looks pressed; with one, just
  // droppedDown_ marks the open menu.
  if (!OnClick) state_ = bsDown;
  Repaint();
  dropdownMenu_->SetPopupComponent(this);
  // One pixel below the bottom left corner: for a height of 22 the menu opens at y 23.
  const TPoint p = ClientToScreen(TPoint{0, Height() + 1});
  TPopupMenu* menu = dropdownMenu_;
  // The menu takes the mouse and the release comes to nobody: the press
  // gives the mouse and the hints back first, so that an item that switches
  // hints is not undone when the menu returns.
  SetMouseCapture(false);
  RestoreHints();
  // A chosen item may free this button (a windowless control is not held
  // by its parent's procedure).
  const System::TWeakObject self(this);
  menu->Popup(p.X, p.Y);
  if (!self.Get()) return;
  droppedDown_ = false;
  menuOpen = false;
  Sconst::TempControl = nullptr;
  POINT cur{};
  // The menu had the mouse, so the button may not have heard it leave. If the cursor is now
  // outside, the leave is sent by hand; right and bottom count as outside, so a button at 200 with
  // width 80 ends at 279.
  GetCursorPos(&cur);
  const TPoint tl = ClientToScreen(TPoint{0, 0});
  if (cur.x < tl.X || cur.y < tl.Y || cur.x >= tl.X + Width() || cur.y >= tl.Y + Height())
    Perform(CM_MOUSELEAVE, 0, 0);
  if (!OnClick) state_ = bsUp;
  if (!Skinned()) Repaint();
}

void TsSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Destroying()) return;
  RestoreHints();
  if (Button == mbLeft && Enabled() && buttonStyle_ == tbsDropDown) {
    droppedDown_ = false;
    Sconst::TempControl = nullptr;
  }
  TSpeedButton::MouseUp(Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------
namespace Sspeedbutton {

TsTimerSpeedButton::TsTimerSpeedButton(TComponent* AOwner) : TsSpeedButton(AOwner) {
  // A little narrower than high: a height of 22 gives a width of 18.
  SetWidth(Height() - 4);
}

bool GlowingAllowed(TsSpeedButton* Button) {
  TPopupMenu* menu = Button ? Button->DropdownMenu() : nullptr;
  // A null button or one without a menu gives a null cast and so is allowed. Only a menu that is
  // an action bar popup and carries a popup menu turns glowing off.
  auto* bar = dynamic_cast<const IacActionBarPopup*>(menu);
  return !bar || !bar->CarriesPopupMenu();
}

void Initialization() {
  using Typinfo::Register;
  auto s = Register<TsSpeedButton>();
  Publish::Common(s, {"DragCursor", "DragKind", "DragMode", "OnDragDrop", "OnDragOver"});
  // Defaults of set properties are given as bit masks: the set holding just aeGlobalDef is 1
  // shifted left by aeGlobalDef. A default here has to agree with the value a new button starts
  // with.
  s.Prop("SkinData", &TsSpeedButton::SkinData, nullptr)
      .Prop("AnimatEvents", &TsSpeedButton::AnimatEvents, &TsSpeedButton::SetAnimatEvents)
      .Default(Int64(1) << aeGlobalDef)
      .Prop("ButtonStyle", &TsSpeedButton::ButtonStyle, &TsSpeedButton::SetButtonStyle)
      .Default(tbsButton)
      .Prop("DropdownMenu", &TsSpeedButton::DropdownMenu, &TsSpeedButton::SetDropdownMenu)
      .Prop("Alignment", &TsSpeedButton::Alignment, &TsSpeedButton::SetAlignment)
      .Default(taCenter)
      .Prop("TextAlignment", &TsSpeedButton::TextAlignment, &TsSpeedButton::SetTextAlignment)
      .Default(taCenter)
      .Prop("TextOffset", &TsSpeedButton::TextOffset, &TsSpeedButton::SetTextOffset)
      .Default(0)
      .Prop("Blend", &TsSpeedButton::Blend, &TsSpeedButton::SetBlend)
      .Default(0)
      .Prop("Grayed", &TsSpeedButton::Grayed, &TsSpeedButton::SetGrayed)
      .Default(0)
      .Prop("DisabledGlyphKind", &TsSpeedButton::DisabledGlyphKind, &TsSpeedButton::SetDisabledGlyphKind)
      .Default(Int64(1) << dgBlended)
      .Prop("DisabledKind", &TsSpeedButton::DisabledKind, &TsSpeedButton::SetDisabledKind)
      .Default(Int64(1) << dkBlended)
      .Prop("Images", &TsSpeedButton::Images, &TsSpeedButton::SetImages)
      .Prop("ImageIndex", &TsSpeedButton::ImageIndex, &TsSpeedButton::SetImageIndex)
      .Default(-1)
      .Prop("Reflected", &TsSpeedButton::Reflected, &TsSpeedButton::SetReflected)
      .Default(0)
      .Prop("ShowCaption", &TsSpeedButton::ShowCaption, &TsSpeedButton::SetShowCaption)
      .Default(1)
      .Prop("DrawOverBorder", &TsSpeedButton::DrawOverBorder, &TsSpeedButton::SetDrawOverBorder)
      .Default(1)
      .Prop("OnMouseEnter", &TsSpeedButton::OnMouseEnter)
      .Prop("OnMouseLeave", &TsSpeedButton::OnMouseLeave)
      .Prop("OnPaint", &TsSpeedButton::OnPaint);
  Register<TsTimerSpeedButton>()
      .Prop("AllowTimer", &TsTimerSpeedButton::AllowTimer, &TsTimerSpeedButton::SetAllowTimer)
      .Default(1);
}

void Finalization() {}

}  // namespace Sspeedbutton
