/*
 * Puts an edit, the button inside it and an optional popup window together, and paints edit and
 * button from cached bitmaps. The edit's cache is built first and the button copies its background
 * from it, so a stale edit cache has to be rebuilt before the button is drawn. Messages pass
 * through WndProc, then SkinnedBefore or the inherited handlers, and end in AfterMessage. Popup
 * events are gathered into facts, decided by Sce::Decide and carried out here. Changes to the
 * button's width, the font or the size must be followed by SetEditRect, or the native edit writes
 * under the button.
 */
#include "skin/composite/sCustomComboEditWin.h"

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "classlib/win/Messages.h"
#include "classlib/win/Publish.h"
#include "skin/composite/SkinCompositeHelpersWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acAlphaImageListWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"

using Smessages::SM_ALPHACMD;
namespace Sce = Scustomcomboedit;

using Skincompositehelpers::Has;
using Skinhookshelpers::CacheDC;
using Skinhookshelpers::kAllCorners;

namespace {

// The speed button's setters repaint only while this bit is clear.
constexpr uint16_t kInitingGlyph = 0x800;

// Tells the setters whether the value really changed, so that setting the same value again causes
// no repaint.
template <class T>
bool Store(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

Integer StateOfButton(TsEditButton* b) {
  return b->CurrentState();
}

}  // namespace

// ---------------------------------------------------------------------------
TsEditButton::TsEditButton(TComponent* AOwner) : TsSpeedButton(AOwner) {
  SkinData()->SetSkinSection("SPEEDBUTTON_SMALL");
  SetDisabledGlyphKind(TsDisabledGlyphKind{dgBlended});
  SetCursor(crArrow);
  SetAlign(alRight);
  SetWidth(22);
  SetShowCaption(false);
  SetAnimatEvents(TacAnimatEvents{aeMouseEnter, aeMouseLeave});
}

// While the button is loading or being created its image properties are left alone; both glyph
// methods below return early on this.
bool TsEditButton::Initing() const {
  return Has(this, csLoading) || ControlState().Contains(csCreating);
}

Integer TsEditButton::GlyphWidth() {
  // The size comes from the edit's glyph settings, not from the button's own list, because the
  // button holds a list only between BeginInitGlyph and EndInitGlyph.
  return FOwner ? FOwner->GlyphMode()->Geometry().Width : TsSpeedButton::GlyphWidth();
}

Integer TsEditButton::GlyphHeight() {
  return FOwner ? FOwner->GlyphMode()->Geometry().Height : TsSpeedButton::GlyphHeight();
}

// Lends the button its list, image index and frame count for one painting; each call needs a
// matching EndInitGlyph. The state bit and the raised UpdateDepth cover the setters, which would
// otherwise ask for another paint from inside this one.
void TsEditButton::BeginInitGlyph() {
  if (Initing() || !FOwner) return;
  TsCommonData* d = SkinData();
  d->StateBits |= kInitingGlyph;
  ++d->UpdateDepth;
  TsGlyphMode* g = FOwner->GlyphMode();
  const bool user = g->UserImages();
  // Without a usable user image the count goes in as -1, which makes ChooseGlyph answer with the
  // standard list, the edit's default index and 3 frames. The button's present index is passed as
  // the one to keep for states other than 0, 1 and 2.
  const Sce::TacGlyphChoice c = Sce::ChooseGlyph(
      user ? Sthirdparty::GetImageCount(g->Images()) : -1, g->ImageIndex(), g->ImageIndexHot(),
      g->ImageIndexPressed(), StateOfButton(this), ImageIndex(), FOwner->DefaultGlyphIndex());
  SetImages(c.UserImages ? g->Images() : Sglyphutils::GlyphList());
  SetImageIndex(c.ImageIndex);
  SetNumGlyphs(c.NumGlyphs);
  --d->UpdateDepth;
  d->StateBits &= uint16_t(~kInitingGlyph);
}

void TsEditButton::EndInitGlyph() {
  if (Initing() || !FOwner) return;
  TsCommonData* d = SkinData();
  d->StateBits |= kInitingGlyph;
  ++d->UpdateDepth;
  // Only the list is taken back. The image index stays on the button, where the next
  // BeginInitGlyph reads it as the current one.
  SetImages(nullptr);
  --d->UpdateDepth;
  d->StateBits &= uint16_t(~kInitingGlyph);
}

// Builds the button's picture in layers: the part of the edit's cache lying under it, then the
// glyph, then a recolouring if the glyph can't be read, then the disabled look. False means there
// is no bitmap to copy from. Both ways out after BeginInitGlyph call EndInitGlyph, so the borrowed
// list is returned.
bool TsEditButton::PrepareCache() {
  if (!FOwner) return TsSpeedButton::PrepareCache();
  TsCommonData* ed = FOwner->SkinData();
  BeginInitGlyph();
  Scommondata::InitCacheBmp(SkinData());
  TBitmap* bmp = SkinData()->CacheBitmap;
  if (!bmp) {
    EndInitGlyph();
    return false;
  }
  // Left and Top count from the client area while the edit's cache covers the whole window, so the
  // border inset is added to find the same spot.
  const Integer inset = FOwner->ClientInset();
  if (ed->CacheBitmap)
    BitBlt(bmp->Canvas()->Handle(), 0, 0, Width(), Height(), CacheDC(ed), Left() + inset, Top() + inset,
           SRCCOPY);
  const TacRaster under = Acraster::Bits32(bmp);
  const TacRaster band(under);  // a copy: the view follows the glyph
  // Into the cache whether or not the skin has the button's own section.
  Sthirdparty::DrawBtnGlyph(this, GlyphParams(), bmp->Canvas());
  if (FOwner->SkinData()->Skinned() && StateOfButton(this) < 2) {
    // A glyph lost on the band (the dark "..." on a dark skin's edit) takes
    // the edit's text colour; the pressed picture is faint by design.
    TacRaster drawn = Acraster::Bits32(bmp);  // the cache's own pixels
    const TColor text = Sgraphutils::SectionTextColor(ed->GetSkinManager(), ed->SectionIndex, 0,
                                                      Graphics::ColorToRGB(FOwner->Font()->Color()));
    Sce::InkGlyph(drawn, band, Graphics::ColorToRGB(text));
  }
  SkinData()->BackgroundStale = false;
  EndInitGlyph();
  // A read-only edit greys its button as a disabled one does, since a click on it does nothing.
  // This comes after the recolouring, so the faded look is laid over the final ink.
  if ((!Enabled() || FOwner->GetReadOnly()) && ed->CacheBitmap) {
    const TCacheInfo ci = Acntutils::MakeCacheInfo(ed->CacheBitmap, 2, 2);
    Salphagraph::BmpDisabledKind(bmp, DisabledKind(), FOwner, ci, TPoint{Left(), Top()});
  }
  return true;
}

void TsEditButton::PaintTo(HDC DC, TPoint Point) {
  if (FOwner && FOwner->SkinData()->Skinned()) {
    if (!PrepareCache()) return;
    BitBlt(DC, Point.X, Point.Y, Width(), Height(), SkinData()->CacheBitmap->Canvas()->Handle(), 0, 0,
           SRCCOPY);
    return;
  }
  Paint();
}

void TsEditButton::Paint() {
  if (FOwner && FOwner->SkinData()->Skinned()) {
    TsCommonData* d = SkinData();
    // During an animation the button draws only when a print target is set, and then from its
    // cache at its own place on that target; with no target it draws nothing.
    if (!Svclutils::InAnimationProcess) {
      TsSpeedButton::Paint();
    } else if (d->PrintTargetDC && PrepareCache()) {
      BitBlt(d->PrintTargetDC, Left(), Top(), Width(), Height(), CacheDC(d), 0, 0, SRCCOPY);
    }
    return;
  }
  BeginInitGlyph();
  StdPaint(true);
  EndInitGlyph();
}

// ---------------------------------------------------------------------------
TsGlyphMode::TsGlyphMode(TControl* AOwner, TsEditButton* AButton) : owner_(AOwner), button_(AButton) {}

// Guards the properties that are passed on to the button: while it is missing, loading or being
// destroyed, the getters answer 0 or false and the setters do nothing.
bool TsGlyphMode::Ready() const {
  return button_ && !Has(button_, csLoading) && !Has(button_, csDestroying);
}

Integer TsGlyphMode::Blend() const {
  return Ready() ? button_->Blend() : 0;
}

void TsGlyphMode::SetBlend(Integer Value) {
  if (Ready()) button_->SetBlend(Value);
}

bool TsGlyphMode::Grayed() const {
  return Ready() ? button_->Grayed() : false;
}

void TsGlyphMode::SetGrayed(bool Value) {
  if (Ready()) button_->SetGrayed(Value);
}

AnsiString TsGlyphMode::Hint() const {
  auto* edit = dynamic_cast<TsCustomComboEdit*>(owner_);
  // The button's hint wins even when it is empty; the owner's hint is used only when there is no
  // button to ask.
  if (edit && edit->Button()) return edit->Button()->Hint();
  return owner_ ? owner_->Hint() : AnsiString();
}

void TsGlyphMode::SetHint(const AnsiString& Value) {
  if (button_) button_->SetHint(Value);
}

void TsGlyphMode::SetImages(TCustomImageList* Value) {
  if (images_ == Value) return;
  // The list may belong to another form, or to none: it tells the edit
  // when it goes, and the edit clears it here.
  if (images_ && owner_) images_->RemoveFreeNotification(owner_);
  // The old list's notification is dropped before this and the new one's requested after it, so
  // the edit hears only of the list in use. When that list is destroyed, Notification calls back
  // here with null.
  images_ = Value;
  if (images_ && owner_) images_->FreeNotification(owner_);
  Invalidate();
}

void TsGlyphMode::SetImageIndex(Integer Value) {
  if (Store(imageIndex_, Value)) Invalidate();
}

void TsGlyphMode::SetImageIndexHot(Integer Value) {
  if (Store(imageIndexHot_, Value)) Invalidate();
}

void TsGlyphMode::SetImageIndexPressed(Integer Value) {
  if (Store(imageIndexPressed_, Value)) Invalidate();
}

bool TsGlyphMode::UserImages() const {
  // The same range test as in ChooseGlyph, so the list that is measured for the button's width is
  // also the one painted from.
  return images_ && imageIndex_ >= 0 && imageIndex_ < Sthirdparty::GetImageCount(images_);
}

TCustomImageList* TsGlyphMode::SourceList() const {
  return UserImages() ? images_ : Sglyphutils::GlyphList();
}

Sce::TacGlyphGeometry TsGlyphMode::Geometry() const {
  TCustomImageList* l = SourceList();
  auto* edit = dynamic_cast<TsCustomComboEdit*>(owner_);
  return Sce::GlyphGeometry(l ? l->Width() : 0, l ? l->Height() : 0, edit && edit->Glyphless());
}

void TsGlyphMode::Invalidate() {
  auto* edit = dynamic_cast<TsCustomComboEdit*>(owner_);
  if (!edit || !button_) return;
  const Sce::TacGlyphGeometry g = Geometry();
  // A removed button keeps its width 0.
  if (edit->ShowButton()) button_->SetWidth(Sce::ButtonWidth(g));
  // The frame count follows the list just measured; BeginInitGlyph sets it again from the chosen
  // glyph when the button is painted.
  button_->SetNumGlyphs(g.ImageCount);
  button_->Invalidate();
}

// ---------------------------------------------------------------------------
TsCustomComboEdit::TsCustomComboEdit(TComponent* AOwner) : TsMaskEdit(AOwner) {
  SkinData()->KindCode = 138;
  SetAutoSize(false);
  SetHeight(21);
  button_ = new TsEditButton(this);
  button_->FOwner = this;
  button_->SetParent(this);
  button_->SetVisible(true);
  button_->OnClick = System::MethodOf<&TsCustomComboEdit::EditButtonClick>(this);
  button_->OnMouseDown = System::MethodOf<&TsCustomComboEdit::EditButtonMouseDown>(this);
  button_->OnMouseUp = System::MethodOf<&TsCustomComboEdit::EditButtonMouseUp>(this);
  // Made last because it keeps the button pointer it is given.
  glyphMode_ = new TsGlyphMode(this, button_);
}

TsCustomComboEdit::~TsCustomComboEdit() {
  OnKeyDown = TKeyEvent();
  // The glyph settings are freed by hand. The button was built with this edit as its owner, so it
  // only loses its click handler here.
  System::Free(glyphMode_);
  if (button_) button_->OnClick = TNotifyEvent();
}

void TsCustomComboEdit::AfterConstruction() {
  TsMaskEdit::AfterConstruction();
  // Loaded runs only for an edit read from a form file; one created in code gets its skin data
  // completed here instead.
  SkinData()->Loaded();
}

void TsCustomComboEdit::Loaded() {
  TsMaskEdit::Loaded();
  SkinData()->Loaded();
  SetEditRect();
}

void TsCustomComboEdit::CreateParams(TCreateParams& Params) {
  TsMaskEdit::CreateParams(Params);
  // The multiline bit among these styles is what lets SetEditRect work, as Windows ignores
  // EM_SETRECTNP on a single-line edit. The cast relies on TacComboAlign keeping TAlignment's
  // order.
  Params.Style |= Sce::StyleBits(Sce::TacComboAlign(alignment_));
}

void TsCustomComboEdit::CreateWnd() {
  TsMaskEdit::CreateWnd();
  // A new window starts with the system's own formatting rectangle, so the room for the button has
  // to be set again each time the handle is created.
  SetEditRect();
}

void TsCustomComboEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TsMaskEdit::Notification(AComponent, Operation);
  // glyphMode_ is tested because notifications can arrive before it is made.
  if (Operation == opRemove && glyphMode_ && AComponent == glyphMode_->Images())
    glyphMode_->SetImages(nullptr);
}

bool TsCustomComboEdit::Skinned() const {
  return SkinData()->Skinned();
}

Integer TsCustomComboEdit::ClientInset() const {
  return Sce::ClientInset(BorderStyle() == bsSingle, Ctl3D());
}

void TsCustomComboEdit::SetEditRect() {
  // Needs a live window; callers may come at any time, and CreateWnd calls again once the handle
  // exists.
  if (!Parent() || !HandleAllocated()) return;
  RECT r{};
  SendMessageA(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  const TRect c = ClientRect();
  // With a client 100 wide, a flat border and a button of 18, the text gets 2 to 82. EM_SETRECTNP
  // sets this without a redraw, so it can be repeated after each key or click.
  const TRect e = Sce::EditRect(c.Width(), c.Height(), BorderStyle() == bsSingle, Ctl3D(), showButton_,
                                button_ ? button_->Width() : 0);
  r = RECT{e.Left, e.Top, e.Right, e.Bottom};
  SendMessageA(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  SendMessageA(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
}

void TsCustomComboEdit::Invalidate() {
  TsMaskEdit::Invalidate();
  // A new text changes neither the button's place nor its picture.
  if (textChanging_ || !button_ || Has(button_, csLoading)) return;
  // The button's picture contains a piece of the edit's cache, so once the edit is invalid the
  // button's copy is out of date as well.
  if (!Scommondata::RestrictDrawing) button_->SkinData()->BackgroundStale = true;
  if (showButton_) {
    button_->SetWidth(Sce::ButtonWidth(glyphMode_->Geometry()));
    if (!button_->Visible()) {
      // A hidden button was also detached from the edit, so it gets its parent back and its skin
      // indexes refreshed before it is shown.
      button_->SetParent(this);
      button_->SkinData()->UpdateIndexes();
      button_->SetVisible(true);
    }
  } else if (button_->Visible()) {
    button_->SetVisible(false);
    button_->SetParent(nullptr);
    button_->SetWidth(0);
  }
  glyphMode_->Invalidate();
}

void TsCustomComboEdit::SetShowButton(bool Value) {
  showButton_ = Value;
  // Invalidate attaches or detaches the button and sets its width; SetEditRect has to come second
  // because it reads that width.
  Invalidate();
  SetEditRect();
}

void TsCustomComboEdit::SetDirectInput(bool Value) {
  // The native edit is locked when either condition asks for it, while ownReadOnly_ keeps the
  // caller's own choice. With DirectInput off and ReadOnly off, typing is refused, yet GetReadOnly
  // is still false and the button still opens the popup.
  TCustomEdit::SetReadOnly(Sce::TypingReadOnly(Value, ownReadOnly_));
  directInput_ = Value;
}

void TsCustomComboEdit::SetReadOnly(bool Value) {
  if (!Store(ownReadOnly_, Value)) return;
  TCustomEdit::SetReadOnly(Sce::TypingReadOnly(directInput_, Value));
}

bool TsCustomComboEdit::GetReadOnly() const {
  return ownReadOnly_;
}

void TsCustomComboEdit::SetAlignment(TAlignment Value) {
  if (!Store(alignment_, Value)) return;
  if (HandleAllocated() && Visible()) SkinData()->Invalidate();
}

void TsCustomComboEdit::SetDisabledKind(TsDisabledKind Value) {
  if (Store(disabledKind_, Value)) SkinData()->Invalidate();
}

bool TsCustomComboEdit::IsActive() {
  // While PrepareCache builds the picture the edit counts as inactive, which gives the normal
  // colours. Otherwise a hot button makes the whole edit active.
  if (normalPicture_) return false;
  if (TsMaskEdit::IsActive()) return true;
  if (!button_) return false;
  return button_->MouseInControl() || Scommondata::ControlIsActive(button_->SkinData());
}

Sce::TacPopupState TsCustomComboEdit::PopupState() const {
  return Sce::StateOf(popupWindow_ != nullptr, popupWindow_ && popupWindow_->Visible());
}

bool TsCustomComboEdit::GetDroppedDown() const {
  return PopupState() == Sce::TacPopupState::DroppedDown;
}

void TsCustomComboEdit::SelectAll() {
  if (!GetText().empty() && HandleAllocated()) SendMessageA(Handle(), EM_SETSEL, 0, -1);
}

// Button and popup ----------------------------------------------------------
void TsCustomComboEdit::EditButtonClick(TObject*) {
  // The one read-only gate for the button, the click key and DoClick, which all come through here.
  // ButtonClick doesn't test it again and leaves ReadOnly false in its facts.
  if (!ownReadOnly_) ButtonClick();
}

void TsCustomComboEdit::EditButtonMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) {}

void TsCustomComboEdit::EditButtonMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {}

void TsCustomComboEdit::DoClick() {
  EditButtonClick(this);
}

void TsCustomComboEdit::ButtonClick() {
  if (OnButtonClick) OnButtonClick(this);
  Sce::TacPopupFacts f;
  // Read after the OnButtonClick handler, which may itself have opened or closed the popup.
  f.State = PopupState();
  if (Sce::Decide(Sce::TacPopupEvent::ButtonClick, f) == Sce::TacPopupAct::Close)
    PopupWindowClose();
  else
    PopupWindowShow();
}

// Sizes and places the popup while it is hidden, moves the focus to the edit and only then shows
// it. Does nothing without a popup, on a read-only edit or when it is already down.
void TsCustomComboEdit::PopupWindowShow() {
  if (!popupWindow_ || GetReadOnly() || GetDroppedDown()) return;
  TWinControl* p = popupWindow_;
  p->SetVisible(false);
  p->SetWidth(popupWidth_);
  p->SetHeight(popupHeight_);
  const TPoint at = Parent() ? Parent()->ClientToScreen(TPoint{Left(), Top()}) : TPoint{Left(), Top()};
  const Sce::TacDesktop desk{Forms::Screen->DesktopLeft(), Forms::Screen->DesktopWidth(),
                             Forms::Screen->DesktopHeight()};
  const TPoint pos = Sce::PopupPos(at, TSize{Width(), Height()}, TSize{p->Width(), p->Height()},
                                   Sce::TacPopupAlign(popupAlign_), desk);
  // The focus moves while the popup still counts as hidden, so the focus change this causes can't
  // be taken as a reason to close it.
  if (CanFocus()) SetFocus();
  if (TCustomForm* f = Forms::GetParentForm(this)) {
    auto* pf = dynamic_cast<TCustomForm*>(p);
    if (pf && f->FormStyle() == fsStayOnTop) pf->SetFormStyle(fsStayOnTop);
    // Shows the window at its final place without activating it, so the edit keeps the focus.
    SetWindowPos(p->Handle(), HWND_TOPMOST, pos.X, pos.Y, p->Width(), p->Height(),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOCOPYBITS | SWP_NOOWNERZORDER);
  }
  // Brings the control's own Visible in line with the window just shown; PopupState reads that
  // property, not the window.
  p->SetVisible(true);
}

// A form is closed through Close, so its OnClose takes part; another kind of window is simply
// hidden. Unlike PopupWindowClose, this doesn't ask whether the popup is down.
void TsCustomComboEdit::CloseForm() {
  if (auto* f = dynamic_cast<TCustomForm*>(popupWindow_))
    f->Close();
  else if (popupWindow_)
    popupWindow_->SetVisible(false);
}

void TsCustomComboEdit::PopupWindowClose() {
  if (GetDroppedDown()) CloseForm();
}

Sce::TacSender TsCustomComboEdit::SenderOf(TControl* C) const {
  // The edit is compared first and the other tests guard against null, so a null control ends as
  // Other, which closes a dropped popup.
  if (C == this) return Sce::TacSender::Edit;
  if (C && C == popupWindow_) return Sce::TacSender::Popup;
  if (C && C == button_) return Sce::TacSender::Button;
  if (C && popupWindow_ && popupWindow_->HandleAllocated() && IsWindowVisible(popupWindow_->Handle()) &&
      popupWindow_->ContainsControl(C))
    return Sce::TacSender::InsidePopup;
  return Sce::TacSender::Other;
}

void TsCustomComboEdit::CMCancelMode(TMessage& Message) {
  Sce::TacPopupFacts f;
  f.State = PopupState();
  f.Sender = SenderOf(reinterpret_cast<TControl*>(Message.LParam));
  if (Sce::Decide(Sce::TacPopupEvent::CancelMode, f) == Sce::TacPopupAct::Close) PopupWindowClose();
  MX_INHERITED(Message);
}

void TsCustomComboEdit::CMFocuseChanged(TMessage& Message) {
  // The inherited handling runs before the popup is looked at, so the state used below is the one
  // it leaves behind.
  MX_INHERITED(Message);
  Sce::TacPopupFacts f;
  f.State = PopupState();
  f.ToOtherControl = reinterpret_cast<TControl*>(Message.LParam) != this;
  if (Sce::Decide(Sce::TacPopupEvent::FocusChanged, f) == Sce::TacPopupAct::Close) PopupWindowClose();
}

void TsCustomComboEdit::WMPaste(TMessage& Message) {
  // The keyboard and the context menu both paste through this message, so dropping it here stops
  // either way when typing isn't allowed.
  if (Sce::PasteAllowed(directInput_, ReadOnly())) MX_INHERITED(Message);
}

void TsCustomComboEdit::WMCut(TMessage& Message) {
  if (Sce::PasteAllowed(directInput_, ReadOnly())) MX_INHERITED(Message);
}

void TsCustomComboEdit::Change() {
  // Text changes made while the popup is down raise no OnChange; the state is read afresh for each
  // change.
  if (Sce::ChangeFires(PopupState())) TsMaskEdit::Change();
}

// Keys and mouse ------------------------------------------------------------
void TsCustomComboEdit::KeyDown(Word& Key, TShiftState Shift) {
  TsMaskEdit::KeyDown(Key, Shift);
  // The inherited call has already run the key handlers, and one that set Key to 0 has used the
  // key up. The default click key 32808 is 32768 for Alt plus 40 for Down. An edit without a glyph
  // ignores the click key, as its Geometry width is 0.
  if (Key != 0 && Sce::ClickKeyActs(Menus::ShortCut(Key, Shift), clickKey_, glyphMode_->Geometry().Width)) {
    EditButtonClick(this);
    Key = 0;
  }
  SetEditRect();
}

void TsCustomComboEdit::KeyPress(char& Key) {
  TCustomForm* form = Forms::GetParentForm(this);
  // The route is fixed from the key as it arrived, so Enter is still cleared below if a handler
  // changes Key meanwhile. Left in place, Enter would reach a multiline edit as a line break.
  const Sce::TacKeyRoute r = Sce::KeyPressRoute(Key, form != nullptr);
  if (r.DialogKey) form->Perform(CM_DIALOGKEY, WPARAM(uint8_t(Key)), 0);
  TsMaskEdit::KeyPress(Key);
  if (r.Cleared) Key = 0;
}

void TsCustomComboEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (!Scommondata::RestrictDrawing) SkinData()->BackgroundStale = true;
  TsMaskEdit::MouseDown(Button, Shift, X, Y);
  Sce::TacPopupFacts f;
  f.State = PopupState();
  // A click into the text puts a dropped popup away; SetEditRect follows because the base class
  // has handled the click by then.
  if (Sce::Decide(Sce::TacPopupEvent::EditMouseDown, f) == Sce::TacPopupAct::Close) PopupWindowClose();
  SetEditRect();
}

// Painting ------------------------------------------------------------------
// The face and the text in the section's normal colours whatever the state,
// the state shown by the frame alone: the focused edit's client is the
// system's, in the edit's Color, and the frame's inner edge and the button's
// band lie beside it (a hot colour of another shade, white when the skin
// gives none, framed a dark field in white).
bool TsCustomComboEdit::PrepareCache() {
  // Asked before normalPicture_ is set, since IsActive answers false while that flag is up.
  const bool active = IsActive();
  normalPicture_ = true;
  const bool built = TsMaskEdit::PrepareCache();
  normalPicture_ = false;
  if (built && active && Skinned() && Enabled() && BorderStyle() == bsSingle) LayActiveFrame();
  return built;
}

void TsCustomComboEdit::LayActiveFrame() {
  TsCommonData* d = SkinData();
  TsSkinManager* m = d->GetSkinManager();
  // Without a skin manager, a cache or a border mask there is no frame to lay, and the normal
  // picture stands as built.
  if (!m || !d->CacheBitmap || !m->IsValidImgIndex(d->BorderMaskIndex)) return;
  TacBGInfo info;
  Sgraphutils::GetBGInfo(info, Parent(), false);
  TCacheInfo ci = Sgraphutils::BGInfoToCI(info);
  // The background information describes the parent, so the edit's position is added to line up
  // what shows through the frame's edges.
  ci.OffsetX += Left();
  ci.OffsetY += Top();
  Salphagraph::DrawSkinRect(d->CacheBitmap, Rect(0, 0, Width(), Height()), ci,
                            m->Images[size_t(d->BorderMaskIndex)], 1, false, m);
}

void TsCustomComboEdit::PaintButtonAt(HDC DC) {
  const Integer i = ClientInset();
  // Moves the button from client to window coordinates: with a 3D border, a button at 80 in the
  // client is drawn at 82.
  button_->PaintTo(DC, TPoint{button_->Left() + i, button_->Top() + i});
}

bool TsCustomComboEdit::CopyBorder(HDC DC, Integer n) {
  TsCommonData* d = SkinData();
  // A picture built here is whole for where the edit lies now, as one the
  // client's paint builds: that paint need not build it again (a new edit's
  // first frame came before its first paint, and both built it).
  if (d->BackgroundStale && PrepareCache()) {
    TWinControl* p = Parent();
    d->PartlyVisible = p && !Acntutils::RectInRect(p->ClientRect(), BoundsRect());
  }
  // Without a cache nothing is copied and the caller learns of it; PaintBorder then leaves out the
  // button too.
  if (!d->CacheBitmap) return false;
  Salphagraph::UpdateCorners(d, IsActive() ? 1 : 0, kAllCorners);
  Sgraphutils::BitBltBorder(DC, 0, 0, Width(), Height(), CacheDC(d), 0, 0, n);
  return true;
}

void TsCustomComboEdit::PaintText() {
  TsCommonData* d = SkinData();
  if (!d->CacheBitmap) return;
  const AnsiString text = EditText();
  if (text.empty()) return;
  TCanvas* c = d->CacheBitmap->Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  TRect r =
      Sce::TextRect(Width(), Height(), BorderWidth(), Ctl3D(), showButton_, button_ ? button_->Width() : 0);
  AnsiString shown = text;
  // A password edit draws one mask character for each character of the text, so the real text
  // isn't written into the cache.
  if (PasswordChar() != 0) Acntutils::acFillString(shown, Integer(text.size()), PasswordChar());
  // DT_NOPREFIX keeps an ampersand in the text visible instead of turning it into an underline.
  const Cardinal flags = Svclutils::GetStringFlags(this, alignment_) | DT_NOPREFIX;
  // The normal state's text on the normal state's face (PrepareCache).
  Sgraphutils::acWriteTextEx(c, shown.c_str(), Enabled() || Skinned(), r, flags, d, false,
                             d->GetSkinManager());
}

// Paints the edit from its cache, rebuilding that first if it is stale. An unfocused skinned edit
// takes the short route and copies the whole window at once; other cases save the DC, paint and
// restore it. With a DC passed in, that one is used and not released here.
void TsCustomComboEdit::OurPaintHandler(HDC DC) {
  TsCommonData* d = SkinData();
  const HWND h = Handle();
  const bool buttonShown = button_ && button_->Visible();
  // Unfocused, the cache is the whole window (button aside) and there is no
  // caret: see Sedit::BeginWholePaint.
  if (!DC && Skinned() && !Svclutils::InAnimationProcess && !FocusedNow() && !Scommondata::InUpdating(d) &&
      (!Sedit::StaleForPaint(this, d) || PrepareCache()) && d->CacheBitmap) {
    const HDC dc = Sedit::BeginWholePaint(h);
    Salphagraph::UpdateCorners(d, IsActive() ? 1 : 0, kAllCorners);
    BitBlt(dc, 0, 0, Width(), Height(), CacheDC(d), 0, 0, SRCCOPY);
    if (buttonShown) PaintButtonAt(dc);
    ReleaseDC(h, dc);
    return;
  }
  PAINTSTRUCT ps{};
  const bool began = !Svclutils::InAnimationProcess;
  // BeginPaint and EndPaint mark the window as painted even though the drawing goes to another DC;
  // without them Windows would keep sending WM_PAINT.
  if (began) BeginPaint(h, &ps);
  const bool own = !DC;
  const HDC dc = own ? GetWindowDC(h) : DC;
  const int saved = SaveDC(dc);
  if (!Skinned()) {
    if (PrepareCache() && d->CacheBitmap)
      BitBlt(dc, 3, 3, Width() - 6, Height() - 6, CacheDC(d), 3, 3, SRCCOPY);
    if (buttonShown) PaintButtonAt(dc);
  } else if (!Scommondata::InUpdating(d)) {
    if (!Sedit::StaleForPaint(this, d) || PrepareCache()) {
      if (d->CacheBitmap) {
        Salphagraph::UpdateCorners(d, IsActive() ? 1 : 0, kAllCorners);
        BitBlt(dc, 0, 0, Width(), Height(), CacheDC(d), 0, 0, SRCCOPY);
      }
      // A focused edit leaves its button out here, except when painting to the print target;
      // PaintBorder draws it for the active edit.
      if ((!FocusedNow() || dc == d->PrintTargetDC) && buttonShown) PaintButtonAt(dc);
    } else {
      // The cache couldn't be built, so the edit is marked as updating; PaintBorder returns early
      // while that mark stands.
      d->SetUpdating(true);
    }
  }
  RestoreDC(dc, saved);
  if (own) ReleaseDC(h, dc);
  if (began) EndPaint(h, &ps);
}

void TsCustomComboEdit::PaintBorder(HDC DC) {
  // No frame for an edit that has no parent, is hidden, is still being created or is in an update;
  // its cache may not fit what should be on screen.
  if (!Parent() || !Visible() || !Parent()->Visible() || ControlState().Contains(csCreating) ||
      SkinData()->GetUpdating())
    return;
  const bool own = !DC;
  const HDC dc = own ? GetWindowDC(Handle()) : DC;
  const int saved = SaveDC(dc);
  if (CopyBorder(dc, Sedit::MaskFrameWidth) && ControlActiveNow() && button_ && button_->Visible())
    PaintButtonAt(dc);
  RestoreDC(dc, saved);
  if (own) ReleaseDC(Handle(), dc);
}

// Window procedure ----------------------------------------------------------
bool TsCustomComboEdit::SkinnedBefore(TMessage& Message) {
  TsCommonData* d = SkinData();
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      if (!Visible()) return false;
      // Setting the flag from GetUpdating brings it up to date. While an update is on, the erase
      // is swallowed here, otherwise the inherited handler gets it.
      d->SetUpdating(d->GetUpdating());
      return d->UpdatingFlag;
    case WM_PRINT: {
      const HDC dc = reinterpret_cast<HDC>(Message.WParam);
      d->SetUpdating(false);
      // CopyBorder comes first because it rebuilds a stale cache. A missing cache or a null DC
      // still counts as handled, with nothing more drawn.
      if (!CopyBorder(dc, 0) || !dc) return true;
      const bool shown = button_->Visible();
      // Hidden so that OurPaintHandler doesn't draw the button as well; it goes on once, after the
      // border, and then gets its old visibility back.
      button_->SetVisible(false);
      OurPaintHandler(dc);
      Sgraphutils::BitBltBorder(dc, 0, 0, Width(), Height(), CacheDC(d), 0, 0, BorderWidth());
      if (showButton_) PaintButtonAt(dc);
      button_->SetVisible(shown);
      return true;
    }
    default:
      return false;
  }
}

void TsCustomComboEdit::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  TsMaskEdit::CtlSkinCommand(Step, Message);
  Svclutils::AlphaBroadCast(this, Message);
  // A skin command can change the button's width or the borders, so the text rectangle is set
  // again after the edit and its children have handled it.
  SetEditRect();
}

// The background record is answered whatever the edit's state: the button
// paints from it.
bool TsCustomComboEdit::CtlCommandFirst(TMessage& Message) {
  const uint16_t Code = Smessages::AlphaCode(Message.WParam);
  if (Code != Smessages::accQueryBGInfo || !Message.LParam) return false;
  auto* info = reinterpret_cast<PacBGInfo>(Message.LParam);
  Scommondata::InitBGInfo(SkinData(), info, 0);
  info->Origin = TPoint{BorderWidth(), BorderWidth()};
  Message.Result = 1;
  return true;
}

bool TsCustomComboEdit::CtlMessage(TMessage& Message) {
  return SkinnedBefore(Message) || TsMaskEdit::CtlMessage(Message);
}

void TsCustomComboEdit::WndProc(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED) {
    // Puts the earlier value back on leaving the block, even through an exception, so a text
    // change nested in another doesn't clear the outer one's flag. While the flag is up,
    // Invalidate leaves the button alone.
    struct TKeep {
      bool& flag;
      const bool was;
      ~TKeep() { flag = was; }
    } keep{textChanging_, textChanging_};
    textChanging_ = true;
    TsMaskEdit::WndProc(Message);
    AfterMessage(Message);
    return;
  }
  if (Message.Msg == WM_KILLFOCUS && HasRole<IacPopupGoesWithFocus>(this)) {
    Sce::TacPopupFacts f;
    f.State = PopupState();
    f.ClosesOnKillFocus = true;
    // Calls CloseForm directly because Decide answers Close for a hidden popup too, and
    // PopupWindowClose would skip that one. It runs before the edit handles the loss of focus.
    if (Sce::Decide(Sce::TacPopupEvent::KillFocus, f) == Sce::TacPopupAct::Close) CloseForm();
  }
  TsMaskEdit::WndProc(Message);
  AfterMessage(Message);
}

void TsCustomComboEdit::AfterMessage(TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD) {
    // Overrides whatever the inherited handling answered: this edit reports 0 to the stale query.
    if (Smessages::AlphaCode(Message.WParam) == Smessages::accQueryStale) Message.Result = 0;
    return;
  }
  switch (Message.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED:
      // A new size or font makes the native edit work out its own formatting rectangle again,
      // which would run under the button.
      SetEditRect();
      break;
    case WM_SETFOCUS:
      // Comes after the inherited handling, so the selection is made in an edit that already has
      // the focus.
      if (AutoSelect()) SelectAll();
      break;
    case CM_ENABLEDCHANGED:
      // The button doesn't follow the edit's Enabled by itself, and its picture depends on it.
      if (button_) button_->SetEnabled(Enabled());
      break;
    case CM_EXIT:
      Repaint();
      break;
    default:
      break;
  }
}

// Start-up ------------------------------------------------------------------
namespace Scustomcomboedit {

void Initialization() {
  // The names stand in the order of the enum's values, the same order PopupWindowShow relies on
  // when it casts popupAlign_.
  Typinfo::RegisterEnum<TPopupWindowAlign>("TPopupWindowAlign", {"pwaRight", "pwaLeft"});
  Typinfo::Register<TsGlyphMode>()
      .Prop("Blend", &TsGlyphMode::Blend, &TsGlyphMode::SetBlend)
      .Prop("Grayed", &TsGlyphMode::Grayed, &TsGlyphMode::SetGrayed)
      .Prop("Hint", &TsGlyphMode::Hint, &TsGlyphMode::SetHint)
      .Prop("Images", &TsGlyphMode::Images, &TsGlyphMode::SetImages)
      .Prop("ImageIndex", &TsGlyphMode::ImageIndex, &TsGlyphMode::SetImageIndex)
      .Default(-1)
      .Prop("ImageIndexHot", &TsGlyphMode::ImageIndexHot, &TsGlyphMode::SetImageIndexHot)
      .Default(-1)
      .Prop("ImageIndexPressed", &TsGlyphMode::ImageIndexPressed, &TsGlyphMode::SetImageIndexPressed)
      .Default(-1);
  auto b = Typinfo::Register<TsCustomComboEdit>();
  Publish::Common(b, {"Align", "ImeMode"});
  // A property equal to its default is left out of a form file, so each default has to match what
  // a new edit starts with. DisabledKind is a set, so its default is the bit of dkBlended, not its
  // number. GlyphMode has no setter: the edit keeps its one object and only that object's
  // properties change.
  b.Prop("ShowButton", &TsCustomComboEdit::ShowButton, &TsCustomComboEdit::SetShowButton)
      .Default(1)
      .Prop("ClickKey", &TsCustomComboEdit::ClickKey, &TsCustomComboEdit::SetClickKey)
      .Default(DefaultClickKey)
      .Prop("DisabledKind", &TsCustomComboEdit::DisabledKind, &TsCustomComboEdit::SetDisabledKind)
      .Default(Int64(1) << dkBlended)
      .Prop("GlyphMode", &TsCustomComboEdit::GlyphMode, nullptr)
      .Prop("DirectInput", &TsCustomComboEdit::DirectInput, &TsCustomComboEdit::SetDirectInput)
      .Default(1)
      .Prop("ReadOnly", &TsCustomComboEdit::GetReadOnly, &TsCustomComboEdit::SetReadOnly)
      .Default(0)
      .Prop("OnButtonClick", &TsCustomComboEdit::OnButtonClick);
}

void Finalization() {}

}  // namespace Scustomcomboedit
