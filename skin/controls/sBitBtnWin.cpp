/*
 * Connects the class library's bitmap button to the shared skinned-button protocol and does the
 * parts that differ: state, layout, caption, glyph and the unskinned look. Messages go from
 * WndProc into the protocol, and a paint comes back through OurPaintHandler. When the cache is
 * rebuilt, PaintContent first runs Layout, which stores glyphPos_ and captionRect_, and then draws
 * caption and glyph from those two fields. Without a skin, CNDrawItem leads to StandardDraw, which
 * uses the same layout and drawing steps on the given DC. Layout and Spacing are inherited, so
 * changes to them are found by comparing with the last values seen.
 */
#include "skin/controls/sBitBtnWin.h"

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ActnList.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Acctlprotocol::Designing;
using Acctlprotocol::HideGlow;
using Acctlprotocol::SectionOf;
using Acctlprotocol::Shown;

namespace {

// One for all bitmap buttons: set while one passes a focus change on.
bool focusChanging = false;

// Starts from the protocol's defaults and changes the one answer in which this button differs.
Acctlprotocol::TacProtocolTraits BitBtnTraits() {
  Acctlprotocol::TacProtocolTraits t;
  // Not skinned, hovering only marks the button and tells its handlers.
  t.UnskinnedHoverRepaints = false;
  return t;
}

// CtlTraits hands out a reference to this object, so it has to live as long as any button does.
const Acctlprotocol::TacProtocolTraits kBitBtnTraits = BitBtnTraits();

// Answers the questions that TacSkinnedButton asks where its button kinds differ. The struct keeps
// a pointer to focusChanging, so one bitmap button passing on a focus change is seen by the
// others.
TacButtonTraits BitBtnButtonTraits() {
  TacButtonTraits t{&focusChanging};
  t.UiStateResult = 0;
  // CN_DRAWITEM keeps its parameters when the protocol answers it.
  t.DrawItemClears = false;
  t.SizeHidesGlow = false;
  // While the button is showing, WM_SETTEXT first stops a running fade and then reaches the
  // ancestor through QuietAncestor.
  t.QuietSetText = true;
  t.TextChangeWhenShown = true;
  t.NewSkinStopsFade = true;
  // FocusOut then makes no test for hidden or designing, and reports the message as not taken when
  // the button is disabled or being destroyed.
  t.KillFocusAsSetFocus = false;
  // With this off, Released returns true on each of its paths, so MouseUp below passes every
  // release on to the class library.
  t.ReleaseEndsUnpressed = false;
  // A pressed button at (10, 20) takes its background from (11, 21), so the background moves with
  // the shifted content.
  t.BackgroundFollowsPress = true;
  t.RegionWhileDesigning = false;
  return t;
}

const TacButtonTraits kBitBtnButtonTraits = BitBtnButtonTraits();

}  // namespace

using Acctlprotocol::Store;

TsBitBtn::TsBitBtn(TComponent* AOwner) : TBitBtn(AOwner) {
  // A skinned face can let the parent show through, so the control must not claim to fill its
  // whole rectangle.
  SetControlStyle(ControlStyle() - TControlStyle{csOpaque});
  skinData_ = new TsCtrlSkinData(this, true);
  skinData_->KindCode = 94;
  imageChangeLink_ = new TChangeLink;
  imageChangeLink_->OnChange = System::MethodOf<&TsBitBtn::ImageListChange>(this);
  // Both last-seen values start from the real ones, so the first Invalidate or paint does not
  // report a change that never happened.
  lastLayout_ = TBitBtn::Layout();
  lastSpacing_ = Spacing();
}

// The fade goes first because it works on skinData_, and the change link leaves the image list
// before it is freed, so the list cannot call a dead link.
TsBitBtn::~TsBitBtn() {
  CtlStopFading();
  if (images_) images_->UnRegisterChanges(imageChangeLink_);
  System::Free(imageChangeLink_);
  System::Free(skinData_);
}

void TsBitBtn::AfterConstruction() {
  TBitBtn::AfterConstruction();
  if (skinData_->CacheBitmap) skinData_->CacheBitmap->Canvas()->Font()->Assign(Font());
  skinData_->Loaded();
}

// Streamed properties are in place only now, so the cache's font and the skin data are brought up
// to date a second time after AfterConstruction.
void TsBitBtn::Loaded() {
  TBitBtn::Loaded();
  if (skinData_->CacheBitmap) skinData_->CacheBitmap->Canvas()->Font()->Assign(Font());
  skinData_->Loaded();
  // A usable image in the list takes the place of the button's own glyph, which is emptied here.
  if (ImagesHold()) Glyph()->Assign(nullptr);
}

const Acctlprotocol::TacProtocolTraits& TsBitBtn::CtlTraits() const {
  return kBitBtnTraits;
}

const TacButtonTraits& TsBitBtn::ButtonTraits() const {
  return kBitBtnButtonTraits;
}

// Lets go of the image list when it is being removed, so images_ never points to a destroyed
// component.
void TsBitBtn::Notification(TComponent* AComponent, TOperation Operation) {
  TBitBtn::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) SetImages(nullptr);
}

// The flag is kept because StandardDraw needs it later for the dark frame and the focus rectangle.
void TsBitBtn::SetButtonStyle(bool ADefault) {
  TBitBtn::SetButtonStyle(ADefault);
  defaultFlag_ = ADefault;
  skinData_->Invalidate();
}

// Layout's setter belongs to the ancestor, so a new value is noticed here, at the repaint it
// causes. The cache must then be rebuilt, as glyph and caption have moved. The null test covers
// calls made before the skin data exists.
void TsBitBtn::Invalidate() {
  if (TBitBtn::Layout() != lastLayout_) {
    lastLayout_ = TBitBtn::Layout();
    if (skinData_) skinData_->BackgroundStale = true;
  }
  TBitBtn::Invalidate();
}

// Takes from the action just what the button lacks. With imageIndex_ at -1 an action index of 5 is
// taken over, while an index of 2 set on the button stays. During loading nothing is taken, so
// streamed values are not overruled.
void TsBitBtn::ActionChange(TObject* Sender, bool CheckDefaults) {
  TBitBtn::ActionChange(Sender, CheckDefaults);
  if (ComponentState().Contains(csLoading)) return;
  if (auto* a = dynamic_cast<TCustomAction*>(Sender)) {
    TCustomActionList* list = a->ActionList();
    if (list && list->Images() && !images_) SetImages(list->Images());
    // Written straight to the field, since the Invalidate at the end covers it.
    if (imageIndex_ == -1) imageIndex_ = a->ImageIndex();
  }
  if (!Acctlprotocol::Destroying(this)) skinData_->Invalidate();
}

// Setters -------------------------------------------------------------------
void TsBitBtn::SetAlignment(TAlignment v) {
  // Store tells whether the value changed, so setting the same value again costs no repaint. The
  // setters below follow the same pattern.
  if (Store(alignment_, v)) skinData_->Invalidate();
}
void TsBitBtn::SetTextAlignment(TAlignment v) {
  if (Store(textAlignment_, v)) skinData_->Invalidate();
}
void TsBitBtn::SetBlend(Integer v) {
  // Clamped before the comparison, so an out-of-range value that ends up at the current one
  // changes nothing.
  if (Store(blend_, Sbitbtn::ClampBlend(v))) skinData_->Invalidate();
}
void TsBitBtn::SetDisabledGlyphKind(TsDisabledGlyphKind v) {
  if (Store(disabledGlyphKind_, v)) skinData_->Invalidate();
}
void TsBitBtn::SetDisabledKind(TsDisabledKind v) {
  if (Store(disabledKind_, v)) skinData_->Invalidate();
}
void TsBitBtn::SetGrayed(bool v) {
  if (Store(grayed_, v)) skinData_->Invalidate();
}
void TsBitBtn::SetImageIndex(TImageIndex v) {
  if (Store(imageIndex_, v)) skinData_->Invalidate();
}
void TsBitBtn::SetTextOffset(Integer v) {
  if (Store(textOffset_, v)) skinData_->Invalidate();
}
void TsBitBtn::SetShowCaption(bool v) {
  if (Store(showCaption_, v)) skinData_->Invalidate();
}
void TsBitBtn::SetShowFocus(bool v) {
  if (Store(showFocus_, v)) skinData_->Invalidate();
}
void TsBitBtn::SetDrawOverBorder(bool v) {
  if (Store(drawOverBorder_, v)) skinData_->Invalidate();
}
void TsBitBtn::SetReflected(bool v) {
  if (Store(reflected_, v)) skinData_->Invalidate();
}
void TsBitBtn::SetWordWrap(bool v) {
  if (Store(wordWrap_, v)) Acctlprotocol::RepaintStale(*this);
}
void TsBitBtn::SetDown(bool v) {
  // down_ goes into StateFacts, so the whole face changes and not just its content.
  if (Store(down_, v)) Acctlprotocol::RepaintStale(*this);
}

// Old list, new list and change link go to the helper together, so the link follows the list in
// use. The repaint comes even when the same list is set again.
void TsBitBtn::SetImages(TCustomImageList* v) {
  Acctlprotocol::LinkImages(this, images_, v, imageChangeLink_);
  skinData_->Invalidate();
}

void TsBitBtn::ImageListChange(TObject*) {
  if (images_) skinData_->Invalidate();
}

// State, glyph and layout ---------------------------------------------------
Integer TsBitBtn::CurrentState() {
  Sbutton::TacStateFacts f = StateFacts();
  f.Default = Default();
  return Sbitbtn::CurrentState(f);
}

// The null test must come first, as the image count is asked of the list itself.
bool TsBitBtn::ImagesHold() {
  return images_ && Sbitbtn::ImagesHold(Sthirdparty::GetImageCount(images_), imageIndex_);
}

namespace {

// Collects the sizes of both possible picture sources as plain numbers and leaves the choice to
// Sbitbtn::GlyphSize. The list's size is filled in even when the index is not usable; ListHolds
// carries that fact. An empty glyph keeps the struct's default size.
Sbitbtn::TacGlyphFacts GlyphFacts(TsBitBtn* b, bool listHolds) {
  Sbitbtn::TacGlyphFacts f;
  f.ListHolds = listHolds;
  if (TCustomImageList* l = b->Images()) f.ListWidth = l->Width(), f.ListHeight = l->Height();
  if (!b->Glyph()->Empty()) f.GlyphWidth = b->Glyph()->Width(), f.GlyphHeight = b->Glyph()->Height();
  f.NumGlyphs = b->NumGlyphs();
  return f;
}

}  // namespace

Integer TsBitBtn::GlyphWidth() {
  return Sbitbtn::GlyphSize(GlyphFacts(this, ImagesHold())).cx;
}

Integer TsBitBtn::GlyphHeight() {
  return Sbitbtn::GlyphSize(GlyphFacts(this, ImagesHold())).cy;
}

// Built on glyphPos_, so Layout must have run for the present size and properties before this is
// asked.
TRect TsBitBtn::ImgRect() {
  return Sbitbtn::ImgRect(glyphPos_, Sbitbtn::GlyphSize(GlyphFacts(this, ImagesHold())), CurrentState(),
                          reflected_);
}

// Finds the width left beside the glyph and lets DrawText work out the caption's size within it.
// The button's font is assigned first, so that measuring and drawing agree.
TSize TsBitBtn::TextRectSize() {
  const Integer avail =
      Sbitbtn::CaptionWidth(showCaption_, Caption().empty(), Width(), Margin(),
                            Sbitbtn::TacBtnLayout(TBitBtn::Layout()), GlyphWidth(), Spacing());
  // Measured on the cache's canvas; before there is one, on a memory DC of
  // its own (the canvas puts its font back before the DC goes).
  TCanvas canvas;
  const HDC dc = skinData_->CacheBitmap ? nullptr : CreateCompatibleDC(nullptr);
  TCanvas* c = dc ? &canvas : skinData_->CacheBitmap->Canvas();
  if (dc) canvas.SetHandle(dc);
  c->Font()->Assign(Font());
  TRect r = Rect(0, 0, avail, 0);
  const uint32_t flags = Sbitbtn::MeasureFlags(Svclutils::GetStringFlags(this, textAlignment_), wordWrap_);
  DrawTextA(c->Handle(), Caption().c_str(), -1, reinterpret_cast<RECT*>(&r), flags);
  if (dc) {
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
  }
  // With no room or no caption to show, the size is zero whatever DrawText wrote into the
  // rectangle.
  if (avail == 0) return TSize{0, 0};
  return TSize{r.Width(), r.Height()};
}

// Fills glyphPos_ and captionRect_ from the client size, the glyph's size and the measured
// caption. Both paint paths call it before they draw, and DrawCaption and ImgRect read what it
// stored.
void TsBitBtn::Layout(TCanvas*) {
  Sgraphutils::CalcButtonLayout(ClientRect(), TPoint{GlyphWidth(), GlyphHeight()}, TextRectSize(),
                                Sgraphutils::TacGlyphLayout(TBitBtn::Layout()),
                                Sgraphutils::TacTextAlign(alignment_), Margin(), Spacing(), glyphPos_,
                                captionRect_, DrawTextBiDiModeFlags(0));
}

TacGlyphParams TsBitBtn::GlyphParams() {
  return Sthirdparty::GlyphParamsOf(*this);
}

// Caption -------------------------------------------------------------------
void TsBitBtn::DoDrawText(TRect& R, UINT Flags) {
  TCanvas* c = skinData_->CacheBitmap->Canvas();
  Sgraphutils::acWriteTextEx(c, Caption().c_str(), true, R, DrawTextBiDiModeFlags(Flags), skinData_,
                             CurrentState() != 0, skinData_->GetSkinManager());
  const TsGeneralData* sec = SectionOf(skinData_);
  // The focus mark needs the consent of both the skin section and the button, and a caption to
  // surround. Without a section there is none.
  if (Enabled() && Focused() && !Caption().empty() && sec && sec->ShowFocus && showFocus_ && showCaption_) {
    const TRect fr =
        Rect(R.Left - focusMargin_, R.Top - focusMargin_, R.Right + focusMargin_, R.Bottom + focusMargin_);
    // With a focus margin of 1, a text rectangle of (20, 8, 80, 24) gets its mark at (19, 7, 81,
    // 25).
    Sgraphutils::FocusRect(c, fr, clBtnFace, clBlack);
  }
}

void TsBitBtn::DrawCaption(TCanvas* Canvas) {
  if (!Canvas) {
    if (!skinData_->CacheBitmap) return;
    Canvas = skinData_->CacheBitmap->Canvas();
  }
  Canvas->Font()->Assign(Font());
  // A clear brush keeps the text from filling its background over the face already painted.
  Canvas->Brush()->SetStyle(bsClear);
  TRect r = captionRect_;
  // The shift is made on a copy. captionRect_ stays as laid out, so repeated paints of a pressed
  // button do not push the caption further each time.
  if (CurrentState() == 2) r = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
  const UINT flags = Sbitbtn::CaptionFlags(Svclutils::GetStringFlags(this, textAlignment_), wordWrap_,
                                           UseRightToLeftReading());
  if (skinData_->Skinned()) {
    DoDrawText(r, flags);
  } else if (Enabled()) {
    Sgraphutils::acDrawText(Canvas->Handle(), Caption(), r, flags);
  } else {
    // Disabled text looks engraved: a light copy one pixel right and down, then the shadow colour
    // over it. The order matters, as the dark text has to lie on top.
    TRect lit = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    Canvas->Font()->SetColor(clBtnHighlight);
    Sgraphutils::acDrawText(Canvas->Handle(), Caption(), lit, flags);
    Canvas->Font()->SetColor(clBtnShadow);
    Sgraphutils::acDrawText(Canvas->Handle(), Caption(), r, flags);
  }
}

// Painting ------------------------------------------------------------------
void TsBitBtn::PaintContent(TBitmap* Bmp, Integer) {
  Layout(Bmp->Canvas());
  if (showCaption_) DrawCaption();
  Sthirdparty::DrawBtnGlyph(this, nullptr);
}

// Runs after the disabled look has been applied, so what a handler draws on the bitmap is not
// dimmed.
void TsBitBtn::CachePainted(TBitmap* Bmp) {
  if (OnPaint) OnPaint(this, Bmp);
}

void TsBitBtn::OurPaintHandler(HDC DC) {
  // A new Spacing is found here, at paint time. While the cache is stale already the comparison is
  // skipped, and the change is noted at the next paint that finds it fresh.
  if (!skinData_->BackgroundStale && Spacing() != lastSpacing_) {
    skinData_->BackgroundStale = true;
    lastSpacing_ = Spacing();
  }
  Acctlprotocol::PaintButtonWindow(*this, region_, DC, CurrentState(), Designing(this));
}

// Draws on a DC that belongs to the draw-item message: an optional dark frame, the button face,
// the focus rectangle, then caption and glyph on top.
void TsBitBtn::StandardDraw(HDC DC, UINT ItemState) {
  Layout(nullptr);
  TCanvas canvas;
  canvas.SetHandle(DC);
  canvas.Font()->Assign(Font());
  const bool pushed = ItemState & ODS_SELECTED, focused = ItemState & ODS_FOCUS;
  TRect r = Rect(0, 0, Width(), Height());
  if (defaultFlag_ || focused) {
    canvas.Pen()->SetColor(clWindowFrame);
    canvas.Pen()->SetWidth(1);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Rectangle(r);
    // The face moves inside the frame just drawn: on a 75 x 25 button it becomes (1, 1, 74, 24).
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
  // Pressed is a flat face with a shadow outline; the system's frame is used just for the raised
  // look.
  if (pushed) {
    canvas.Pen()->SetColor(clBtnShadow);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.Rectangle(r);
  } else {
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    DrawFrameControl(DC, &rc, DFC_BUTTON,
                     DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | ((ItemState & ODS_DISABLED) ? DFCS_INACTIVE : 0));
  }
  if (defaultFlag_ && focused) {
    RECT fr{4, 4, Width() - 4, Height() - 4};
    DrawFocusRect(DC, &fr);
  }
  DrawCaption(&canvas);
  Sthirdparty::DrawBtnGlyph(this, &canvas);
  // The DC is borrowed, so the canvas has to let go of it before it is destroyed.
  canvas.SetHandle(nullptr);
}

// Messages ------------------------------------------------------------------
void TsBitBtn::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(*this, Message);
}

void TsBitBtn::WMKeyUp(TMessage& Message) {
  // The ancestor deals with the key first, so the repaint that follows asks for the state after
  // the release.
  MX_INHERITED(Message);
  KeyReleased(Message);
}

void TsBitBtn::CNDrawItem(TMessage& Message) {
  // The skinned face does not come from this message, so StandardDraw is kept for the unskinned
  // case.
  if (skinData_->Skinned()) {
    MX_INHERITED(Message);
    return;
  }
  if (auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam)) StandardDraw(di->hDC, di->itemState);
}

// Mouse ---------------------------------------------------------------------
void TsBitBtn::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The pressed state and its fade start before the ancestor runs the user's mouse handlers.
  Pressed(Button);
  TBitBtn::MouseDown(Button, Shift, X, Y);
}

void TsBitBtn::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Released(Button)) TBitBtn::MouseUp(Button, Shift, X, Y);
}

// Start-up ------------------------------------------------------------------
namespace Sbitbtn {

// Defaults given here for fields that the header initialises have to match those initialisers,
// such as Blend 0, ImageIndex -1 and WordWrap true. Set properties state theirs as a bit mask,
// hence the shifts. SkinData has no setter, so it can be read but not replaced.
void Initialization() {
  Typinfo::RegisterEnum<TsDisabledGlyphKindItem>("TsDisabledGlyphKindItem", {"dgBlended", "dgGrayed"});
  Typinfo::Register<TsBitBtn>()
      .Prop("SkinData", &TsBitBtn::SkinData, nullptr)
      .Prop("AnimatEvents", &TsBitBtn::AnimatEvents, &TsBitBtn::SetAnimatEvents)
      .Default(Int64(1) << aeGlobalDef)
      .Prop("Alignment", &TsBitBtn::Alignment, &TsBitBtn::SetAlignment)
      .Default(taCenter)
      .Prop("TextAlignment", &TsBitBtn::TextAlignment, &TsBitBtn::SetTextAlignment)
      .Default(taCenter)
      .Prop("Blend", &TsBitBtn::Blend, &TsBitBtn::SetBlend)
      .Default(0)
      .Prop("DisabledGlyphKind", &TsBitBtn::DisabledGlyphKind, &TsBitBtn::SetDisabledGlyphKind)
      .Default(Int64(1) << dgBlended)
      .Prop("DisabledKind", &TsBitBtn::DisabledKind, &TsBitBtn::SetDisabledKind)
      .Default(Int64(1) << dkBlended)
      .Prop("Down", &TsBitBtn::Down, &TsBitBtn::SetDown)
      .Default(0)
      .Prop("FocusMargin", &TsBitBtn::FocusMargin, &TsBitBtn::SetFocusMargin)
      .Default(1)
      .Prop("Grayed", &TsBitBtn::Grayed, &TsBitBtn::SetGrayed)
      .Default(0)
      .Prop("ImageIndex", &TsBitBtn::ImageIndex, &TsBitBtn::SetImageIndex)
      .Default(-1)
      .Prop("Images", &TsBitBtn::Images, &TsBitBtn::SetImages)
      .Prop("Reflected", &TsBitBtn::Reflected, &TsBitBtn::SetReflected)
      .Default(0)
      .Prop("ShowCaption", &TsBitBtn::ShowCaption, &TsBitBtn::SetShowCaption)
      .Default(1)
      .Prop("ShowFocus", &TsBitBtn::ShowFocus, &TsBitBtn::SetShowFocus)
      .Default(1)
      .Prop("DrawOverBorder", &TsBitBtn::DrawOverBorder, &TsBitBtn::SetDrawOverBorder)
      .Default(1)
      .Prop("TextOffset", &TsBitBtn::TextOffset, &TsBitBtn::SetTextOffset)
      .Default(0)
      .Prop("WordWrap", &TsBitBtn::WordWrap, &TsBitBtn::SetWordWrap)
      .Default(1)
      .Prop("OnMouseEnter", &TsBitBtn::OnMouseEnter)
      .Prop("OnMouseLeave", &TsBitBtn::OnMouseLeave)
      .Prop("OnPaint", &TsBitBtn::OnPaint);
}

void Finalization() {}

}  // namespace Sbitbtn
