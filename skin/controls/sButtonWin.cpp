/*
 * Runs and paints a push button with plain, command link and split layouts. Window messages enter
 * through WndProc and go to the shared protocol, which comes back for the state, the content and
 * the paint. Layout is worked out afresh each time: ContentFacts gathers the current properties,
 * and free functions in Sbutton turn them into rectangles, flags and indexes. Under a skin the
 * content is drawn onto the cache bitmap of skinData_, and most setters just store a value and
 * invalidate that data. Without a skin, CN_DRAWITEM leads to StandardDraw, which draws straight to
 * the given device context.
 */
#include "skin/controls/sButtonWin.h"

#include <algorithm>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ActnList.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acAlphaImageListWin.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Acctlprotocol::BorderOf;
using Acctlprotocol::Designing;
using Acctlprotocol::HideGlow;
using Acctlprotocol::SectionOf;
using Acctlprotocol::Shown;
using Smessages::SM_ALPHACMD;

namespace {

// One for all buttons: set while a button passes a focus change on.
bool focusChanging = false;

// Only the first member is given, so FocusChanging must stay first in the struct. The other traits
// keep their declared defaults, such as UiStateResult 1.
const TacButtonTraits kButtonTraits{&focusChanging};

}  // namespace

using Acctlprotocol::Store;

// ---------------------------------------------------------------------------
void TImageMargins::SetMargin(Integer Index, Integer Value) {
  // An index outside 0 to 3 is ignored silently, and an equal value ends here too, so neither
  // causes a notification.
  if (Index < 0 || Index > 3 || v_[Index] == Value) return;
  v_[Index] = Value;
  Change();
}

void TImageMargins::Assign(TPersistent* Source) {
  if (auto* m = dynamic_cast<TImageMargins*>(Source)) {
    // All four values are copied before a single notification, so the owner sees no half-updated
    // margins. Unlike SetMargin, this notifies even when nothing differs.
    std::copy(m->v_, m->v_ + 4, v_);
    Change();
    return;
  }
  // Reached for a source of another class and for null, since the cast yields null for both.
  TPersistent::Assign(Source);
}

void TImageMargins::Change() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
bool TPushButtonActionLink::IsImageIndexLinked() {
  auto* b = dynamic_cast<TsButton*>(Client());
  // The link holds only while the action and the button show the same index. With both at 3 the
  // button follows the action; once the button is given 5 of its own, later changes of the action
  // leave it at 5.
  return TButtonActionLink::IsImageIndexLinked() && b && CustomAction() &&
         CustomAction()->ImageIndex() == b->ImageIndex();
}

void TPushButtonActionLink::SetImageIndex(Integer Value) {
  if (!IsImageIndexLinked()) return;
  if (auto* b = dynamic_cast<TsButton*>(Client())) b->SetImageIndex(Value);
}

// ---------------------------------------------------------------------------
TsButton::TsButton(TComponent* AOwner) : TButton(AOwner) {
  // Without csDoubleClicks a quick second press counts as another click instead of a double-click.
  SetControlStyle(ControlStyle() - TControlStyle{csOpaque, csDoubleClicks});
  // The pointer is declared in TacSkinnedButton and starts null. The setters use it unchecked, so
  // it has to exist before any of them runs.
  skinData_ = new TsCtrlSkinData(this, true);
  skinData_->KindCode = 93;
  // Set directly and not through SetWordWrap, so no repaint is asked for. It has to agree with the
  // default of 1 registered for WordWrap.
  wordWrap_ = true;
  imageChangeLink_ = new TChangeLink;
  imageChangeLink_->OnChange = System::MethodOf<&TsButton::ImageListChange>(this);
  imageMargins_ = new TImageMargins;
  imageMargins_->OnChange = System::MethodOf<&TsButton::MarginsChange>(this);
}

TsButton::~TsButton() {
  System::Free(imageChangeLink_);
  System::Free(imageMargins_);
  // The fade is stopped while skinData_ still exists, hence the order of these two lines. The
  // image list and the drop-down menu are only referenced, so they are not freed here.
  CtlStopFading();
  System::Free(skinData_);
}

void TsButton::AfterConstruction() {
  TButton::AfterConstruction();
  // A button created in code gets no Loaded call, so its skin data is brought up here. A streamed
  // button passes through here first and again in Loaded, once its properties have been read.
  skinData_->Loaded();
}

void TsButton::Loaded() {
  TButton::Loaded();
  if (skinData_->CacheBitmap) skinData_->CacheBitmap->Canvas()->Font()->Assign(Font());
  skinData_->Loaded();
}

void TsButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButton::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The image list goes through the setter, which also unhooks the change link and repaints. The
  // menu pointer is merely cleared, because nothing drawn depends on it.
  if (AComponent == images_) SetImages(nullptr);
  if (AComponent == dropDownMenu_) dropDownMenu_ = nullptr;
}

void TsButton::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  // The button type sits in the low bits of the style, where BS_OWNERDRAW is 0xB. Or-ing it over a
  // push button (0) or a default push button (1) gives 0xB either way, and Windows then asks for
  // measuring and drawing.
  Params.Style |= BS_OWNERDRAW;
}

void TsButton::SetButtonStyle(bool ADefault) {
  // The owner-draw type occupies the same style bits as the default type, so the default look
  // cannot live in the window style. It is kept in this flag for StandardDraw, and the ancestor is
  // not called.
  defaultFlag_ = ADefault;
  skinData_->Invalidate();
}

void TsButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TButton::ActionChange(Sender, CheckDefaults);
  // Enabled is taken from the action whatever CheckDefaults says.
  if (auto* a = dynamic_cast<TCustomAction*>(Sender)) SetEnabled(a->Enabled());
}

// Setters -------------------------------------------------------------------
void TsButton::SetShowFocus(bool v) {
  if (Store(showFocus_, v)) skinData_->Invalidate();
}
void TsButton::SetContentMargin(Integer v) {
  if (Store(contentMargin_, v)) skinData_->Invalidate();
}
void TsButton::SetStyle(Sbutton::TButtonStyle v) {
  if (Store(style_, v)) skinData_->Invalidate();
}
void TsButton::SetCommandLinkHint(const AnsiString& v) {
  if (Store(commandLinkHint_, v)) skinData_->Invalidate();
}
void TsButton::SetReflected(bool v) {
  if (Store(reflected_, v)) skinData_->Invalidate();
}
void TsButton::SetDisabledKind(TsDisabledKind v) {
  // While the form is still being read the value is stored without a repaint; the same holds for
  // WordWrap and Down.
  if (Store(disabledKind_, v) && !ComponentState().Contains(csLoading)) skinData_->Invalidate();
}
void TsButton::SetWordWrap(bool v) {
  if (Store(wordWrap_, v) && !ComponentState().Contains(csLoading)) skinData_->Invalidate();
}
void TsButton::SetDown(bool v) {
  if (Store(down_, v) && !ComponentState().Contains(csLoading)) skinData_->Invalidate();
}

// Image indexes and alignment show nothing without a list, so changing them then costs no repaint.
void TsButton::InvalidateWithImages() {
  if (images_) skinData_->Invalidate();
}
void TsButton::SetImageIndex(TImageIndex v) {
  if (Store(imageIndex_, v)) InvalidateWithImages();
}
void TsButton::SetHotImageIndex(TImageIndex v) {
  if (Store(hotImageIndex_, v)) InvalidateWithImages();
}
void TsButton::SetPressedImageIndex(TImageIndex v) {
  if (Store(pressedImageIndex_, v)) InvalidateWithImages();
}
void TsButton::SetSelectedImageIndex(TImageIndex v) {
  if (Store(selectedImageIndex_, v)) InvalidateWithImages();
}
void TsButton::SetDisabledImageIndex(TImageIndex v) {
  if (Store(disabledImageIndex_, v)) InvalidateWithImages();
}
void TsButton::SetImageAlignment(Sbutton::TImageAlignment v) {
  if (Store(imageAlignment_, v)) InvalidateWithImages();
}

void TsButton::SetImages(TCustomImageList* v) {
  // This call is what updates images_; no other code here assigns it. The repaint that follows is
  // unconditional, because after a change to null the old glyph still has to disappear.
  Acctlprotocol::LinkImages(this, images_, v, imageChangeLink_);
  skinData_->Invalidate();
}

void TsButton::SetDropDownMenu(TPopupMenu* v) {
  if (dropDownMenu_ == v) return;
  // The free notification moves from the old menu to the new one. It lets Notification clear the
  // pointer if the menu is destroyed before the button.
  if (dropDownMenu_) dropDownMenu_->RemoveFreeNotification(this);
  dropDownMenu_ = v;
  if (dropDownMenu_) dropDownMenu_->FreeNotification(this);
}

void TsButton::SetImageMargins(TImageMargins* v) {
  // The values are copied into the button's own object, so the caller keeps ownership of the one
  // passed in.
  imageMargins_->Assign(v);
}

void TsButton::ImageListChange(TObject*) {
  InvalidateWithImages();
}

void TsButton::MarginsChange(TObject*) {
  if (images_) skinData_->Invalidate();
}

// State and content ---------------------------------------------------------
Integer TsButton::CurrentState() {
  // The shared facts are completed with the two that come from this class: whether the split menu
  // is open and whether this is the default button.
  Sbutton::TacStateFacts f = StateFacts();
  f.DroppedDown = droppedDown_;
  f.Default = Default();
  return Sbutton::CurrentState(f);
}

bool TsButton::GlyphExist() {
  // Only the normal index decides. With four images, 0 to 3 pass; with ImageIndex -1 no glyph is
  // drawn even if HotImageIndex is 2.
  return images_ && imageIndex_ >= 0 && imageIndex_ < images_->Count();
}

// A snapshot taken on each call, never kept, so a layout always matches the present size and
// state. Image sizes stay at their initial values when there is no list.
Sbutton::TacContentFacts TsButton::ContentFacts() {
  Sbutton::TacContentFacts f;
  f.Style = style_;
  f.Alignment = imageAlignment_;
  f.Width = Width();
  f.Height = Height();
  f.ContentMargin = contentMargin_;
  f.Margins = imageMargins_->Values();
  f.ImageExists = GlyphExist();
  if (images_) f.ImageWidth = images_->Width(), f.ImageHeight = images_->Height();
  f.WordWrap = wordWrap_;
  f.Pressed = CurrentState() == 2;
  return f;
}

Sbutton::TacTextMeasurer TsButton::Measurer(TCanvas* Canvas) {
  // The function keeps the canvas pointer, so it must not outlive the canvas. It measures with
  // whatever font is selected there, so callers assign the button's font first. Emphasised text is
  // measured bold and two points larger, 12 for a font of 10, and the font is set back afterwards.
  // The size is read from r, which starts with height 0 and relies on acDrawText to extend it.
  return [this, Canvas](const AnsiString& text, Integer width, uint32_t flags, bool emphasised) {
    TFont* font = Canvas->Font();
    if (emphasised) {
      font->SetStyle(font->Style() + TFontStyles{fsBold});
      font->SetSize(font->Size() + 2);
    }
    TRect r = Rect(0, 0, width, 0);
    Sgraphutils::acDrawText(Canvas->Handle(), text, r, flags);
    if (emphasised) {
      font->SetStyle(font->Style() - TFontStyles{fsBold});
      font->SetSize(font->Size() - 2);
    }
    return TSize{r.Width(), r.Height()};
  };
}

TRect TsButton::CaptionRect() {
  const Sbutton::TacContentFacts f = ContentFacts();
  TSize caption{0, 0};
  // Measuring needs a canvas. Before the cache exists the caption counts as 0 by 0, and the
  // rectangle is placed for that size.
  if (TBitmap* cache = skinData_->CacheBitmap) {
    cache->Canvas()->Font()->Assign(Font());
    caption = Sbutton::CaptionSize(f, Caption(), Measurer(cache->Canvas()));
  }
  return Sbutton::CaptionRect(f, caption);
}

TRect TsButton::GlyphRect() {
  return Sbutton::GlyphRect(ContentFacts());
}

Integer TsButton::GlyphIndex() {
  Sbutton::TacImageIndexes i;
  i.Normal = imageIndex_, i.Hot = hotImageIndex_, i.Pressed = pressedImageIndex_;
  i.Selected = selectedImageIndex_, i.Disabled = disabledImageIndex_;
  // A missing list is passed as a count of 0.
  return Sbutton::GlyphIndex(i, images_ ? images_->Count() : 0, Enabled(), CurrentState(), Focused());
}

// The canvas argument is not used: the glyph goes to the cache bitmap, and without one nothing is
// drawn.
void TsButton::DrawGlyph(TCanvas*) {
  if (!GlyphExist() || !skinData_->CacheBitmap) return;
  const TRect r = GlyphRect();
  TBitmap* cache = skinData_->CacheBitmap;
  // The skin library's own lists are drawn onto the bitmap by their routine, which also takes the
  // reflection setting. Other lists draw through the canvas and have no reflection.
  if (dynamic_cast<TsAlphaImageList*>(images_))
    Acalphaimagelist::DrawAlphaImgList(images_, cache, r.Left, r.Top, GlyphIndex(), 0, clNone, 0, 1,
                                       reflected_);
  else
    images_->Draw(cache->Canvas(), r.Left, r.Top, GlyphIndex(), true);
}

void TsButton::DrawCaption(TCanvas* Canvas) {
  // PaintContent passes no canvas and means the cache; StandardDraw passes its own.
  if (!Canvas) {
    if (!skinData_->CacheBitmap) return;
    Canvas = skinData_->CacheBitmap->Canvas();
  }
  Canvas->Font()->Assign(Font());
  Canvas->Brush()->SetStyle(bsClear);
  const Sbutton::TacContentFacts f = ContentFacts();
  // Must come before the font is emphasised below, because the measurer adds the emphasis itself.
  // In the other order a font of 10 would be measured at 14 and drawn at 12.
  TRect r = Sbutton::CaptionRect(f, Sbutton::CaptionSize(f, Caption(), Measurer(Canvas)));
  const bool commandLink = style_ == Sbutton::bsCommandLink;
  const uint32_t flags = Sbutton::CaptionFlags(style_, wordWrap_, !Svclutils::LeftToRight(this));
  TFont* font = Canvas->Font();
  if (commandLink) {
    font->SetStyle(font->Style() + TFontStyles{fsBold});
    font->SetSize(font->Size() + 2);
  }
  // Under a skin the text is written as if enabled, since the disabled look is laid over the
  // finished cache. Without a skin the text itself has to show it.
  const bool enabled = Enabled() || skinData_->Skinned();
  // Hot, pressed and default (1, 2 and 3) all use the hot text look.
  const bool hot = CurrentState() != 0;
  Sgraphutils::acWriteTextEx(Canvas, Caption().c_str(), enabled, r, flags, skinData_, hot,
                             skinData_->GetSkinManager());
  // The hint is written in the ordinary font, so the emphasis comes off before it.
  if (commandLink) {
    font->SetStyle(font->Style() - TFontStyles{fsBold});
    font->SetSize(font->Size() - 2);
    if (!commandLinkHint_.empty()) {
      TRect h = Sbutton::HintRect(f, r);
      Sgraphutils::acWriteTextEx(Canvas, commandLinkHint_.c_str(), enabled, h, flags, skinData_, hot,
                                 skinData_->GetSkinManager());
    }
  }
  TsSkinManager* m = skinData_->GetSkinManager();
  // The section index is checked before it is used to reach into Sections. The skin section can
  // switch the focus rectangle off as well as the button can.
  if (Focused() && Enabled() && !Caption().empty() && showFocus_ && skinData_->Skinned() && m &&
      m->IsValidSkinIndex(skinData_->SectionIndex) &&
      m->Sections[size_t(skinData_->SectionIndex)].ShowFocus) {
    // With a margin of 1, a caption at (10, 5, 60, 20) gets a focus rectangle of (9, 4, 61, 21).
    const TRect fr =
        Rect(r.Left - focusMargin_, r.Top - focusMargin_, r.Right + focusMargin_, r.Bottom + focusMargin_);
    Sgraphutils::FocusRect(Canvas, fr, clBtnFace, clBlack);
  }
}

// Painting ------------------------------------------------------------------

const TacButtonTraits& TsButton::ButtonTraits() const {
  return kButtonTraits;
}

void TsButton::PaintContent(TBitmap* Bmp, Integer State) {
  // The glyph comes first, so the caption stays on top where they overlap. Both find the cache
  // bitmap themselves while the split part below uses Bmp, so Bmp has to be that same bitmap.
  DrawGlyph();
  DrawCaption();
  if (style_ == Sbutton::bsSplitButton) {
    const TsGeneralData* sec = SectionOf(skinData_);
    const Integer w = Width(), h = Height();
    TCanvas* c = Bmp->Canvas();
    // Every state but normal takes the hot colour; without a valid section the button's own font
    // colour serves.
    const TColor color =
        sec ? (State == 0 ? sec->FontColor.Color : sec->HotFontColor.Color) : Font()->Color();
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(color);
    // The divider between button and arrow: at 100 by 30 it stands at x 85, from y 4 down to just
    // above y 26.
    c->MoveTo(w - 15, 4);
    c->LineTo(w - 15, h - 4);
    Sgraphutils::DrawColorArrow(c, color, Rect(w - Sbutton::SplitWidth, 0, w, h), 8);
  }
}

void TsButton::OurPaintHandler(HDC DC) {
  Acctlprotocol::PaintButtonWindow(*this, region_, DC, CurrentState(), false);
}

// Messages ------------------------------------------------------------------
void TsButton::WndProc(TMessage& Message) {
  // The protocol sees every message first and reaches TButton through CtlAncestor when the
  // ancestor is to act.
  Acctlprotocol::Dispatch(*this, Message);
}

void TsButton::WMKeyUp(TMessage& Message) {
  // The ancestor handles the key first, so the repaint for Space shows the state after the
  // release.
  MX_INHERITED(Message);
  KeyReleased(Message);
}

void TsButton::CNMeasureItem(TMessage& Message) {
  auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  if (!mi) return;
  mi->itemWidth = UINT(Width());
  mi->itemHeight = UINT(Height());
}

void TsButton::CNDrawItem(TMessage& Message) {
  // Under a skin the painting comes through CtlPaint, so the request is left to the inherited
  // handling.
  if (skinData_->Skinned()) {
    MX_INHERITED(Message);
    return;
  }
  if (auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam)) StandardDraw(di->hDC, di->itemState);
}

void TsButton::StandardDraw(HDC DC, UINT ItemState) {
  TCanvas canvas;
  canvas.SetHandle(DC);
  canvas.Font()->Assign(Font());
  const bool pushed = ItemState & ODS_SELECTED, focused = ItemState & ODS_FOCUS;
  UINT flags = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
  if (pushed) flags |= DFCS_PUSHED;
  if (ItemState & ODS_DISABLED) flags |= DFCS_INACTIVE;
  TRect r = Rect(0, 0, Width(), Height());
  // Takes one pixel off each side, so that what follows does not paint over the frame just drawn:
  // 75 by 25 becomes (1, 1, 74, 24).
  auto shrink = [&r] { r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1); };
  if (defaultFlag_ || focused) {
    canvas.Pen()->SetColor(clWindowFrame);
    canvas.Pen()->SetWidth(1);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Rectangle(r);
    shrink();
  }
  // The pressed look is a flat face with a one-pixel shadow edge, drawn by hand in place of the
  // system frame.
  if (pushed) {
    canvas.Pen()->SetColor(clBtnShadow);
    canvas.Pen()->SetWidth(1);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.Rectangle(r);
    shrink();
  } else {
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    DrawFrameControl(DC, &rc, DFC_BUTTON, flags);
  }
  if (defaultFlag_ && focused) {
    const TRect f = Sbutton::UnskinnedFocusRect(style_, Width(), Height());
    RECT fr{f.Left, f.Top, f.Right, f.Bottom};
    // DrawFocusRect inverts pixels, so a second call on the same spot would erase it. It is drawn
    // once, over the face just painted.
    DrawFocusRect(DC, &fr);
  }
  // The canvas must be passed, or the caption would go to the skin cache.
  DrawCaption(&canvas);
  if (style_ == Sbutton::bsSplitButton) {
    const Integer w = Width(), h = Height();
    canvas.Pen()->SetColor(clWindowFrame);
    canvas.Pen()->SetWidth(1);
    canvas.MoveTo(w - 15, 4);
    canvas.LineTo(w - 15, h - 4);
    Sgraphutils::DrawColorArrow(&canvas, Font()->Color(), Rect(w - Sbutton::SplitWidth, 0, w, h), 8);
  }
  // The device context belongs to whoever sent the draw request, so the canvas lets go of it
  // before it is destroyed.
  canvas.SetHandle(nullptr);
}

// Mouse ---------------------------------------------------------------------
void TsButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const Integer w = Width();
  // A press on the arrow strip opens the menu instead of pressing the button. Neither Pressed nor
  // the ancestor's MouseDown runs for it.
  if (style_ == Sbutton::bsSplitButton && dropDownMenu_ && X >= w - Sbutton::SplitWidth && X < w && Y >= 0 &&
      Y < Height()) {
    // Popup returns only when the menu has closed, so the flag is set just while it is open and
    // CurrentState can show it. Each change of the flag needs its own repaint.
    droppedDown_ = true;
    skinData_->Invalidate();
    const TPoint p = ClientToScreen(TPoint{0, 0});
    // The menu hangs from the lower left corner: a button 25 high at screen (200, 100) opens it at
    // (200, 125).
    dropDownMenu_->Popup(p.X, p.Y + Height());
    droppedDown_ = false;
    skinData_->Invalidate();
    return;
  }
  // The press is recorded before the ancestor runs, so its handlers already find the new state.
  Pressed(Button);
  TButton::MouseDown(Button, Shift, X, Y);
}

void TsButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A false result ends the release here, and the ancestor's MouseUp does not run.
  if (Released(Button)) TButton::MouseUp(Button, Shift, X, Y);
}

// Start-up ------------------------------------------------------------------
namespace Sbutton {

void Initialization() {
  using Typinfo::Register;
  // The names are matched to values by position, so a list must follow the order of its
  // enumeration.
  Typinfo::RegisterEnum<TButtonStyle>("TButtonStyle", {"bsPushButton", "bsCommandLink", "bsSplitButton"});
  Typinfo::RegisterEnum<TImageAlignment>("TImageAlignment",
                                         {"iaLeft", "iaRight", "iaTop", "iaBottom", "iaCenter"});
  Typinfo::RegisterEnum<TacAnimatEvent>(
      "TacAnimatEvent", {"aeMouseEnter", "aeMouseLeave", "aeMouseDown", "aeMouseUp", "aeGlobalDef"});
  Typinfo::RegisterEnum<TsDisabledKindItem>("TsDisabledKindItem", {"dkBlended", "dkGrayed"});
  Register<TImageMargins>()
      .Prop("Left", &TImageMargins::Left, &TImageMargins::SetLeft)
      .Default(0)
      .Prop("Top", &TImageMargins::Top, &TImageMargins::SetTop)
      .Default(0)
      .Prop("Right", &TImageMargins::Right, &TImageMargins::SetRight)
      .Default(0)
      .Prop("Bottom", &TImageMargins::Bottom, &TImageMargins::SetBottom)
      .Default(0);
  // The defaults repeat what a new button starts with, such as ContentMargin 6 and image indexes
  // of -1, and must change together with the field initialisers and the constructor. Set
  // properties give theirs as a mask with one bit per element. SkinData has no setter and is
  // read-only as a reference.
  Register<TsButton>()
      .Prop("SkinData", &TsButton::SkinData, nullptr)
      .Prop("AnimatEvents", &TsButton::AnimatEvents, &TsButton::SetAnimatEvents)
      .Default(Int64(1) << aeGlobalDef)
      .Prop("ShowFocus", &TsButton::ShowFocus, &TsButton::SetShowFocus)
      .Default(1)
      .Prop("FocusMargin", &TsButton::FocusMargin, &TsButton::SetFocusMargin)
      .Default(1)
      .Prop("DisabledKind", &TsButton::DisabledKind, &TsButton::SetDisabledKind)
      .Default(Int64(1) << dkBlended)
      .Prop("Down", &TsButton::Down, &TsButton::SetDown)
      .Default(0)
      .Prop("ContentMargin", &TsButton::ContentMargin, &TsButton::SetContentMargin)
      .Default(6)
      .Prop("Style", &TsButton::Style, &TsButton::SetStyle)
      .Default(bsPushButton)
      .Prop("CommandLinkHint", &TsButton::CommandLinkHint, &TsButton::SetCommandLinkHint)
      .Prop("DropDownMenu", &TsButton::DropDownMenu, &TsButton::SetDropDownMenu)
      .Prop("Images", &TsButton::Images, &TsButton::SetImages)
      .Prop("ImageIndex", &TsButton::ImageIndex, &TsButton::SetImageIndex)
      .Default(-1)
      .Prop("HotImageIndex", &TsButton::HotImageIndex, &TsButton::SetHotImageIndex)
      .Default(-1)
      .Prop("PressedImageIndex", &TsButton::PressedImageIndex, &TsButton::SetPressedImageIndex)
      .Default(-1)
      .Prop("SelectedImageIndex", &TsButton::SelectedImageIndex, &TsButton::SetSelectedImageIndex)
      .Default(-1)
      .Prop("DisabledImageIndex", &TsButton::DisabledImageIndex, &TsButton::SetDisabledImageIndex)
      .Default(-1)
      .Prop("ImageAlignment", &TsButton::ImageAlignment, &TsButton::SetImageAlignment)
      .Default(iaLeft)
      .Prop("ImageMargins", &TsButton::ImageMargins, &TsButton::SetImageMargins)
      .Prop("Reflected", &TsButton::Reflected, &TsButton::SetReflected)
      .Default(0)
      .Prop("WordWrap", &TsButton::WordWrap, &TsButton::SetWordWrap)
      .Default(1)
      .Prop("OnMouseEnter", &TsButton::OnMouseEnter)
      .Prop("OnMouseLeave", &TsButton::OnMouseLeave);
}

void Finalization() {}

}  // namespace Sbutton
