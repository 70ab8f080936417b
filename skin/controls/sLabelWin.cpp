/*
 * Implements the skinned labels: a plain one coloured by the skin, its web, edit-bound and sticky
 * variants, and one with a blurred shadow. Messages enter through WndProc, go to the protocol's
 * Dispatch and come back through the Ctl overrides. Painting settles the font's colour, then a
 * section's background, and then lets the class library draw the text through DoDrawText. The
 * skin's colour is written into the label's own font, so flags shared by the labels keep that
 * change from starting another painting. Initialization registers the classes and their
 * properties, which has to happen before a form holding them is read.
 */
#include "skin/controls/sLabelWin.h"

#include "classlib/rtl/Win32.h"

#include <algorithm>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/PublishFamilies.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sGraphUtilsBGWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Graphics::ColorToRGB;
using Smessages::SM_ALPHACMD;

namespace {

// Painting copies the current font into the label's font, which announces a
// font change that asks for painting again: these two break the loop, for
// every label of the unit.
bool painting = false;
bool fontChanging = false;

// A skin colour with this value means that the font keeps the colour it has; SetColour skips it.
constexpr TColor KeyColour = TColor(0xFF00FF);
constexpr TCursor HandPoint = -21;

TsSkinManager* Manager() {
  return Sskinmanager::DefaultManager;
}

// The default manager with its loaded skin in force.
TsSkinManager* SkinInForce() {
  TsSkinManager* m = Manager();
  return m && m->CompanionSkinData.Loaded ? m : nullptr;
}

// A manager being destroyed may still be the default one, so its skin data is not used for drawing
// from then on.
bool ManagerGoing(TsSkinManager* m) {
  return m->ComponentState().Contains(csDestroying);
}

uint16_t Code(const TMessage& m) {
  return Smessages::AlphaCode(m.WParam);
}

// The global section's value when it exists, else none (-2).
constexpr TColor NoColour = TColor(-2);
TColor GlobalKey(TsSkinManager* m, TColor TsFontColor::*key) {
  const Integer g = m->FixedIndexes.GlobalSection;
  return m->IsValidSkinIndex(g) ? m->Sections[size_t(g)].FontColor.*key : NoColour;
}

// An equal colour is not set again, because setting it would announce a font change for nothing.
void SetColour(TFont* f, TColor c) {
  if (c != KeyColour && c != f->Color()) f->SetColor(c);
}

Acctlprotocol::TacProtocolTraits LabelTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  // Without skin data of their own the labels are not skinned controls to
  // those who ask, and have no fade.
  t.StandardAnswers = false;
  t.FadeSteps = false;
  return t;
}

const Acctlprotocol::TacProtocolTraits kLabelTraits = LabelTraits();

}  // namespace

// ---------------------------------------------------------------------------
TsCustomLabel::TsCustomLabel(TComponent* AOwner) : TCustomLabel(AOwner) {
  // Agrees with the default registered for Transparent. A property at its default is left out of a
  // stored form, so the constructor and the registration have to change together.
  SetTransparent(true);
}

void TsCustomLabel::SetSkinSection(const std::string& Value) {
  if (Value == skinSection_) return;
  skinSection_ = Value;
  Invalidate();
}

// The colour comes from the section found for the label's place, or is the skin's global font
// colour when none is found (index below 0). It is written into the label's own font, which is
// also what is returned, so Paint has nothing to copy unless a derived class returns another font.
TFont* TsCustomLabel::GetCurrentFont() {
  if (TsSkinManager* m = SkinInForce()) {
    const Integer i = Scommondata::GetFontIndex(this, -1, m, 0);
    SetColour(Font(), i < 0 ? m->GetGlobalFontColor() : m->Sections[size_t(i)].FontColor.Color);
  }
  return Font();
}

// The painting flag is set while the font is changed, so the resulting CM_FONTCHANGED is dropped
// in CtlUnskinned instead of invalidating the label again. The section's colour is applied after
// GetCurrentFont and so wins over the colour found there. The inherited painting comes last, since
// the text has to lie over the section's background. paintSection_ holds a value only during this
// call.
void TsCustomLabel::Paint() {
  paintSection_ = -1;
  if (!Destroying()) {
    if (!painting) {
      painting = true;
      TFont* f = GetCurrentFont();
      if (f != Font()) Font()->Assign(f);
      TsSkinManager* m = Manager();
      if (!skinSection_.empty() && m && m->Active()) {
        paintSection_ = m->GetSkinIndex(skinSection_);
        if (paintSection_ >= 0) SetColour(Font(), m->Sections[size_t(paintSection_)].FontColor.Color);
      }
      painting = false;
    }
    // A section found at index 0 gives its colour but paints no background.
    if (paintSection_ > 0) {
      TCacheInfo ci;
      Slabel::GetParentCache(this, ci);
      Sgraphutils::PaintItem(paintSection_, skinSection_, ci, true, 0, Rect(0, 0, Width(), Height()),
                             TPoint{Left(), Top()}, Canvas()->Handle());
    }
  }
  TCustomLabel::Paint();
  paintSection_ = -1;
}

// Only a disabled label under a loaded skin is drawn here; otherwise the class library does it.
// With DT_CALCRECT nothing is drawn and Rect returns the measured size, so the same text and flags
// serve both measuring and drawing.
void TsCustomLabel::DoDrawText(TRect& Rect, UINT Flags) {
  TsSkinManager* m = SkinInForce();
  if (Enabled() || !m || ManagerGoing(m)) {
    TCustomLabel::DoDrawText(Rect, Flags);
    return;
  }
  AnsiString text = GetText();
  // An empty text would measure as having no height; the added blank gives the label one line.
  if ((Flags & DT_CALCRECT) && (text.empty() || (ShowAccelChar() && text == "&"))) text += " ";
  if (!ShowAccelChar()) Flags |= DT_NOPREFIX;
  Flags = DrawTextBiDiModeFlags(Flags);
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  // The mixed colour goes to the canvas's font only. The label's own font keeps its full colour
  // for when the label is enabled again.
  c->Font()->SetColor(
      Sgraphutils::MixColors(ColorToRGB(Font()->Color()), Svclutils::GetControlColor(Parent()), 0.4));
  RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  DrawTextA(c->Handle(), text.c_str(), int(text.size()), &r, Flags);
  Rect = {r.left, r.top, r.right, r.bottom};
}

const Acctlprotocol::TacProtocolTraits& TsCustomLabel::CtlTraits() const {
  return kLabelTraits;
}

// Returning false lets the message go on to the ordinary handling. For a removed skin the ancestor
// is served first, and then the font, which may still hold a skin colour, gets the system's window
// text colour.
bool TsCustomLabel::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  // A new skin and a refresh go on as any message.
  if (Step != Acctlprotocol::TacCmdStep::SkinRemoved) return false;
  CtlAncestor(Message);
  if (Manager() && Font()->Color() != clWindowText) Font()->SetColor(clWindowText);
  return true;
}

// A font change is answered here without the ancestor: the label is measured again if it sizes
// itself, then invalidated. During painting the change is swallowed, and one raised by
// AdjustBounds itself goes to the ancestor, so neither can loop. For the mouse, OnMouseEnter runs
// before the ancestor's handling and OnMouseLeave after it. The result is true on every path: the
// message is finished here.
bool TsCustomLabel::CtlUnskinned(TMessage& Message) {
  if (Message.Msg == CM_FONTCHANGED && !Destroying() && !fontChanging) {
    if (!painting) {
      fontChanging = true;
      if (AutoSize()) AdjustBounds();
      Invalidate();
      fontChanging = false;
    }
    return true;
  }
  if (Message.Msg == CM_MOUSEENTER && OnMouseEnter) OnMouseEnter(this);
  CtlAncestor(Message);
  if (Message.Msg == SM_ALPHACMD) {
    // Any manager's refresh.
    if (Code(Message) == Smessages::accSkinRefresh && Designing() && !Destroying()) Invalidate();
  } else if (Message.Msg == CM_MOUSELEAVE && OnMouseLeave) {
    OnMouseLeave(this);
  }
  return true;
}

void TsCustomLabel::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(*this, Message);
}

// ---------------------------------------------------------------------------
TsLabel::TsLabel(TComponent* AOwner) : TsCustomLabel(AOwner) {}

// True for a label inside a frame open in the designer. The callers then leave the font's colour
// alone, since Font is a published property and a skin colour written into it could be stored with
// the frame.
bool TsLabel::InDesignedFrame() const {
  return Designing() && Svclutils::GetOwnerFrame(const_cast<TsLabel*>(this));
}

TFont* TsLabel::GetCurrentFont() {
  if (Destroying() || !useSkinColor_ || InDesignedFrame()) return Font();
  return TsCustomLabel::GetCurrentFont();
}

// The font is reset under the same conditions under which GetCurrentFont lets the skin colour it,
// so a label with UseSkinColor off keeps its own colour. Unlike the base class, this does not pass
// the message to the ancestor.
bool TsLabel::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  if (Step != Acctlprotocol::TacCmdStep::SkinRemoved) return TsCustomLabel::CtlSkinCommand(Step, Message);
  if (Manager() && useSkinColor_ && !InDesignedFrame() && Font()->Color() != clWindowText)
    Font()->SetColor(clWindowText);
  return true;
}

bool TsLabel::CtlUnskinned(TMessage& Message) {
  // Another manager's removed skin, or any while destroying, ends here.
  if (Message.Msg == SM_ALPHACMD && Code(Message) == Smessages::accSkinUnloaded) return true;
  return TsCustomLabel::CtlUnskinned(Message);
}

// ---------------------------------------------------------------------------
TsEditLabel::TsEditLabel(TComponent* AOwner, TsBoundLabel* BoundLabel)
    : TsLabel(AOwner), boundLabel_(BoundLabel) {}

TsEditLabel::~TsEditLabel() {
  // The label is owned by the control it was made for and may be freed along with it, so it
  // reports its own end to the bound object.
  if (boundLabel_) boundLabel_->LabelGone(this);
}

// ---------------------------------------------------------------------------
TsWebLabel::TsWebLabel(TComponent* AOwner) : TsLabel(AOwner), normalFont_(new TFont), hoverFont_(new TFont) {
  SetCursor(HandPoint);
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  SetTransparent(true);
  // Only the normal font is watched. A change to the hover font leaves ParentFont as it is.
  normalFont_->OnChange = System::MethodOf<&TsWebLabel::NormalFontChanged>(this);
}

// A font set by a form or the program is the label's own, as for any control;
// the skin's colour and the parent's font copied in are not.
void TsWebLabel::NormalFontChanged(TObject*) {
  if (!ownFontChange_) SetParentFont(false);
}

TsWebLabel::~TsWebLabel() {
  System::Free(normalFont_);
  System::Free(hoverFont_);
}

// Both fonts take the value: Font() is what the label draws and measures with, and normalFont_ is
// what GetCurrentFont returns to when the mouse leaves. Assigning the latter also turns ParentFont
// off through NormalFontChanged.
void TsWebLabel::SetFont(TFont* Value) {
  Font()->Assign(Value);
  normalFont_->Assign(Value);
  Invalidate();
}

void TsWebLabel::SetHoverFont(TFont* Value) {
  hoverFont_->Assign(Value);
}

void TsWebLabel::Loaded() {
  TsLabel::Loaded();
  // Whatever the inherited loading left in the working font, the label starts with the normal one.
  Font()->Assign(normalFont_);
}

// Returns one of the label's two fonts, never Font() itself, so Paint copies the result in. Under
// the mouse it is the hover font, coloured by the global section's Top value if a skin is active;
// a colour of -1 becomes red (0x0000FF, red being the low byte). Otherwise it is the normal font,
// with the colour of the section found, else the global section's Bottom value, else its own. In
// the designer the hover font is not used.
TFont* TsWebLabel::GetCurrentFont() {
  TsSkinManager* m = Manager();
  const bool skinColour = m && m->Active() && UseSkinColor();
  if (hovered_ && !Designing()) {
    TColor c = hoverFont_->Color();
    if (skinColour && m->IsValidSkinIndex(m->FixedIndexes.GlobalSection)) c = GlobalKey(m, &TsFontColor::Top);
    hoverFont_->SetColor(c == TColor(-1) ? TColor(0x0000FF) : c);
    return hoverFont_;
  }
  if (Destroying() || !skinColour || InDesignedFrame()) return normalFont_;
  TColor c = normalFont_->Color();
  const Integer i = Scommondata::GetFontIndex(this, -1, m, 0);
  if (i >= 0)
    c = m->Sections[size_t(i)].FontColor.Color;
  else if (m->IsValidSkinIndex(m->FixedIndexes.GlobalSection))
    c = GlobalKey(m, &TsFontColor::Bottom);
  // The flag tells NormalFontChanged that the skin made this change; without it the first painting
  // would turn ParentFont off.
  ownFontChange_ = true;
  SetColour(normalFont_, c);
  ownFontChange_ = false;
  return normalFont_;
}

void TsWebLabel::HoverChanged(bool Value) {
  if (!Enabled()) return;
  hovered_ = Value;
  if (AutoSize()) {
    // Update paints at once, and painting copies the font for the new hover state into Font().
    // Only then can AdjustBounds measure with the right font, so this order has to stay.
    Invalidate();
    Update();
    AdjustBounds();
  }
  if (Parent() && Parent()->HandleAllocated()) {
    const RECT r{Left(), Top(), Left() + Width(), Top() + Height()};
    // The label has no window of its own, so the parent's area beneath it is erased and repainted.
    // The rectangle is taken after AdjustBounds and covers the new size.
    InvalidateRect(Parent()->Handle(), &r, TRUE);
  }
}

// Erasing is suppressed. A left press runs the inherited handling first and then opens the
// address, already on the press and not on the release; an empty address or a null ShellOpen opens
// nothing. The other messages are handled by the base class before the label reacts, so
// OnMouseEnter runs before the label changes its look.
bool TsWebLabel::CtlUnskinned(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      return true;
    case WM_LBUTTONDOWN:
      TsLabel::CtlUnskinned(Message);
      if (!url_.empty() && Slabel::ShellOpen) Slabel::ShellOpen(url_, Integer(showMode_));
      return true;
    default:
      break;
  }
  TsLabel::CtlUnskinned(Message);
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      HoverChanged(true);
      break;
    case CM_MOUSELEAVE:
      HoverChanged(false);
      break;
    case CM_PARENTFONTCHANGED:
      if (ParentFont() && Parent()) {
        // The parent's font is copied under the flag, or the copy would switch off the very
        // ParentFont that asked for it. The hover font follows in name and size only and keeps its
        // own colour and style.
        ownFontChange_ = true;
        normalFont_->Assign(Parent()->Font());
        ownFontChange_ = false;
        hoverFont_->SetName(normalFont_->Name());
        hoverFont_->SetSize(normalFont_->Size());
      }
      break;
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------------------
TsStickyLabel::TsStickyLabel(TComponent* AOwner) : TsLabel(AOwner) {}

TsStickyLabel::~TsStickyLabel() {
  SetAttachTo(nullptr);
}

void TsStickyLabel::Unhook() {
  if (!attachTo_ || !hooked_) return;
  // Put back only while our link is still the control's: a link another
  // component put on top stays, ours below only forwards.
  const auto ours = System::MethodOf<&TsStickyLabel::NewWinProc>(this);
  if (attachTo_->WindowProc == ours) attachTo_->WindowProc = savedProc_;
  savedProc_ = TWindowProc();
  hooked_ = false;
}

// The old control is released while attachTo_ still points to it. For the new one, the label takes
// its place and copies the enabled and visible states before the hook is installed, and the
// control's procedure is saved before it is replaced, because NewWinProc forwards to it. Attaching
// moves the label, not the control.
void TsStickyLabel::SetAttachTo(TControl* Value) {
  if (Value == attachTo_) return;
  if (attachTo_) {
    Unhook();
    attachTo_->RemoveFreeNotification(this);
  }
  attachTo_ = Value;
  if (!attachTo_) return;
  attachTo_->FreeNotification(this);
  Adjust(true);
  SetEnabled(attachTo_->Enabled());
  SetVisible(attachTo_->Visible());
  savedProc_ = attachTo_->WindowProc;
  attachTo_->WindowProc = System::MethodOf<&TsStickyLabel::NewWinProc>(this);
  hooked_ = true;
}

void TsStickyLabel::SetAlignTo(TAlignTo Value) {
  if (Value == alignTo_) return;
  alignTo_ = Value;
  Adjust(true);
}

void TsStickyLabel::SetGap(Integer Value) {
  if (Value == gap_) return;
  gap_ = Value;
  Adjust(true);
}

// Moving one partner sends the messages on which the other would follow. adjusting_ is set
// meanwhile, so the two do not push each other. It is false on return even if the caller had set
// it.
void TsStickyLabel::Adjust(bool MoveLabel) {
  adjusting_ = true;
  if (attachTo_) AdjustBeside(MoveLabel, attachTo_->BoundsRect());
  adjusting_ = false;
}

// When the label stays and the control is moved, ControlRect is not used. With altLeft and gap 2,
// a 30 x 13 label beside an 80 x 21 control at (100, 50) goes to x = 100 - 30 - 2 = 68, y = 50 + 8
// / 2 = 54. From that label, the control is placed at x = 68 + 30 + 2 = 100, y = 54 - 8 / 2 = 50
// again.
void TsStickyLabel::AdjustBeside(bool MoveLabel, const TRect& ControlRect) {
  const TRect anchor = MoveLabel ? ControlRect : BoundsRect();
  TControl* moved = MoveLabel ? static_cast<TControl*>(this) : attachTo_;
  const TAlignTo side = MoveLabel ? alignTo_ : Slabel::OppositeSide(alignTo_);
  const TPoint p = Slabel::StickyPosition(side, anchor, moved->Width(), moved->Height(), gap_);
  moved->SetBounds(p.X, p.Y, moved->Width(), moved->Height());
}

// Stands in the control's window procedure and sees its messages first. It lets the label follow
// and then forwards the message to the saved procedure.
void TsStickyLabel::NewWinProc(TMessage& Message) {
  if (!Destroying() && attachTo_ && !adjusting_ && Message.Msg == WM_WINDOWPOSCHANGED && Message.LParam) {
    // The control takes its new place only after its own handling, which
    // also sends the move and size: the label goes by the record, and the
    // messages inside are the control's own.
    const auto* wp = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
    // Starts from the present bounds and replaces only what the record says has changed. A pure
    // move to x = 120 keeps the old width and height, and a pure resize keeps the corner.
    TRect r = attachTo_->BoundsRect();
    if (!(wp->flags & SWP_NOMOVE)) r = Rect(wp->x, wp->y, wp->x + r.Width(), wp->y + r.Height());
    if (!(wp->flags & SWP_NOSIZE)) r = Rect(r.Left, r.Top, r.Left + wp->cx, r.Top + wp->cy);
    adjusting_ = true;
    try {
      // AdjustBeside is called directly because Adjust would clear adjusting_ on return. The flag
      // has to last through the saved procedure, whose inner WM_MOVE and WM_SIZE are then
      // forwarded without placing anything a second time.
      AdjustBeside(true, r);
      if (savedProc_) savedProc_(Message);
    } catch (...) {
      adjusting_ = false;
      throw;
    }
    adjusting_ = false;
    return;
  }
  // Messages that come without a position record. A move takes the label along, while a size
  // message keeps the label where it is and places the control beside it. Visibility and enabling
  // are copied from the control to the label.
  if (!Destroying() && attachTo_ && !adjusting_) {
    adjusting_ = true;
    try {
      switch (Message.Msg) {
        case WM_MOVE:
        case WM_WINDOWPOSCHANGED:
          Adjust(true);
          break;
        case WM_SIZE:
          Adjust(false);
          break;
        case CM_VISIBLECHANGED:
          SetVisible(attachTo_->Visible());
          break;
        case CM_ENABLEDCHANGED:
          SetEnabled(attachTo_->Enabled());
          break;
        default:
          break;
      }
    } catch (...) {
      adjusting_ = false;
      throw;
    }
    adjusting_ = false;
  }
  // Also reached while adjusting_ is set, so the control still gets the messages the label
  // ignores.
  if (savedProc_) savedProc_(Message);
}

// The opposite direction: when the label itself has been moved, the control is placed beside it.
// The flag keeps the control's resulting messages from moving the label again.
bool TsStickyLabel::CtlUnskinned(TMessage& Message) {
  if (Message.Msg == WM_WINDOWPOSCHANGED && !Destroying() && attachTo_ && !adjusting_) {
    adjusting_ = true;
    Adjust(false);
    adjusting_ = false;
  }
  return TsLabel::CtlUnskinned(Message);
}

void TsStickyLabel::Notification(TComponent* AComponent, TOperation Operation) {
  // The pointer is dropped when the control goes, so that later messages do not reach a freed
  // control.
  if (Operation == opRemove && AComponent == attachTo_) SetAttachTo(nullptr);
  TsLabel::Notification(AComponent, Operation);
}

// ---------------------------------------------------------------------------
// The shadow label ------------------------------------------------------------
TsShadow::TsShadow(TComponent* AOwner, TsLabelFX* Label) : label_(Label) {
  (void)AOwner;
  UpdateRGB();
}

// Alpha changes only the look and not the room the shadow takes, so repainting is enough. The
// setters for blur, distance and mode also call UpdatePosition.
void TsShadow::SetAlphaValue(uint8_t Value) {
  if (Acctlprotocol::Store(alphaValue_, Value)) label_->Invalidate();
}

namespace {
// Each step of blur or distance widens the label and its shadow buffer, and
// each blur step is a pass over it: a damaged form must not ask for hours.
constexpr Integer kMaxShadowStep = 100;
// Both ends are allowed: BlurCount takes 0 to 100, Distance -100 to 100. The setters check before
// storing, so a refused value leaves the shadow as it was.
void CheckShadowStep(const char* Name, Integer Value, Integer Least) {
  if (Value < Least || Value > kMaxShadowStep)
    throw EInvalidOperation("Value " + std::to_string(Value) + " out of range for property " + Name + " (" +
                            std::to_string(Least) + " to " + std::to_string(kMaxShadowStep) + ")");
}
}  // namespace

void TsShadow::SetBlurCount(Integer Value) {
  CheckShadowStep("BlurCount", Value, 0);
  blurCount_ = Value;
  label_->UpdatePosition();
  label_->Invalidate();
}

void TsShadow::SetColor(TColor Value) {
  color_ = Value;
  UpdateRGB();
  label_->Invalidate();
}

void TsShadow::SetDistance(Integer Value) {
  CheckShadowStep("Distance", Value, -kMaxShadowStep);
  distance_ = Value;
  label_->UpdatePosition();
  label_->Invalidate();
}

void TsShadow::SetMode(TsShadowMode Value) {
  mode_ = Value;
  UpdateRGB();
  label_->UpdatePosition();
  label_->Invalidate();
}

void TsShadow::UpdateRGB() {
  SetRGB(ColorToRGB(color_));
}

// A TColor keeps red in the low byte: 0x102030 gives r = 0x30, g = 0x20, b = 0x10. DoDrawText
// calls this with the colour in force, so the bytes may be the skin's and not those of the Color
// property.
void TsShadow::SetRGB(TColor RGB) {
  r_ = uint8_t(RGB);
  g_ = uint8_t(RGB >> 8);
  b_ = uint8_t(RGB >> 16);
}

TsKind::TsKind(TsLabelFX* Label) : label_(Label) {}

void TsKind::SetKindType(TsKindType Value) {
  if (Acctlprotocol::Store(kindType_, Value)) label_->Invalidate();
}

void TsKind::SetColor(TColor Value) {
  if (Acctlprotocol::Store(color_, Value)) label_->Invalidate();
}

// The shadow and the kind receive a label that is still being built, so their constructors may
// store the pointer but not call through it.
TsLabelFX::TsLabelFX(TComponent* AOwner)
    : TsCustomLabel(AOwner),
      shadow_(new TsShadow(this, this)),
      kind_(new TsKind(this)),
      shadowBmp_(Sgraphutils::CreateBmp32(0, 0)) {}

TsLabelFX::~TsLabelFX() {
  System::Free(shadow_);
  System::Free(shadowBmp_);
  System::Free(kind_);
}

// Copies the values and keeps the label's own object. Going through the setters applies the range
// checks and lets the label move and repaint.
void TsLabelFX::SetShadow(TsShadow* Value) {
  shadow_->SetAlphaValue(Value->AlphaValue());
  shadow_->SetBlurCount(Value->BlurCount());
  shadow_->SetColor(Value->Color());
  shadow_->SetDistance(Value->Distance());
  shadow_->SetMode(Value->Mode());
}

void TsLabelFX::SetKind(TsKind* Value) {
  kind_->SetKindType(Value->KindType());
  kind_->SetColor(Value->Color());
}

// Chooses the values in force. smSkin1 takes colour, blur and distance from the active skin but
// alpha from the label; when no skin is active or its blur is -1, it falls back to the label's own
// properties, as the custom mode uses them.
TsLabelFX::TacShadowData TsLabelFX::CurrentShadowData() {
  TacShadowData d;
  switch (shadow_->Mode()) {
    case smNone:
      return d;
    case smSkin1: {
      TsSkinManager* m = Manager();
      if (m && m->Active() && m->CompanionSkinData.ShadowBlur != -1) {
        d.Color = m->CompanionSkinData.ShadowColor;
        d.Blur = m->CompanionSkinData.ShadowBlur;
        d.Distance = m->CompanionSkinData.ShadowOffset;
        d.Alpha = shadow_->AlphaValue();
        return d;
      }
      break;
    }
    default:
      break;
  }
  d.Color = shadow_->Color();
  d.Blur = shadow_->BlurCount();
  d.Distance = shadow_->Distance();
  d.Alpha = shadow_->AlphaValue();
  return d;
}

TColor TsLabelFX::CurrentFontColor() {
  switch (kind_->KindType()) {
    case ktStandard:
      return ColorToRGB(Color());
    case ktCustom:
      return ColorToRGB(kind_->Color());
    default:
      break;
  }
  TsSkinManager* m = Manager();
  if (!m || !m->Active()) return ColorToRGB(kind_->Color());
  // The index is kept in a field because DoDrawText later uses it to choose how the text is
  // written.
  if (!SkinSection().empty()) sectionIndex_ = m->GetSkinIndex(SkinSection());
  // With a section the text takes its colour, whichever path paints it.
  if (sectionIndex_ != -1 && m->IsValidSkinIndex(sectionIndex_))
    return ColorToRGB(m->Sections[size_t(sectionIndex_)].FontColor.Color);
  const TColor left = GlobalKey(m, &TsFontColor::Left);
  if (left != NoColour && left != -1) return ColorToRGB(left);
  return ColorToRGB(kind_->Color());
}

// Moves the label so that its text seems to stay in place when the shadow's offset changes. The
// offset is distance less blur: with blur 4, going from distance 1 to 3 changes it from -3 to -1,
// so a left-justified label moves 2 right and down while its left-top margin shrinks from 3 to 1.
// The value -777 means that no offset is known yet; the first one is only recorded.
void TsLabelFX::UpdatePosition() {
  const TacShadowData sd = CurrentShadowData();
  const Integer d = sd.Distance - sd.Blur;
  // A form stores the position already moved for its shadow.
  if (remembered_ == -777 || Loading()) {
    remembered_ = d;
    return;
  }
  if (remembered_ == d) return;
  const Slabel::TacLabelSide side = Alignment() == taLeftJustify    ? Slabel::lsLeft
                                    : Alignment() == taRightJustify ? Slabel::lsRight
                                                                    : Slabel::lsCentre;
  const TPoint move = Slabel::ShadowMove(side, remembered_, d);
  if (move.X || move.Y) SetBounds(Left() + move.X, Top() + move.Y, Width(), Height());
  AdjustBounds();
  remembered_ = d;
}

// Draws or measures the text with its shadow. With neither a shadow nor a section, or while
// loading, the base class does it. Otherwise the text is drawn white on black, blurred into the
// buffer, blended over the background and copied to the canvas, and the sharp text goes on top.
void TsLabelFX::DoDrawText(TRect& Rect, UINT Flags) {
  if (Loading() || (shadow_->Mode() == smNone && sectionIndex_ < 0)) {
    TsCustomLabel::DoDrawText(Rect, Flags);
    return;
  }
  const TacShadowData sd = CurrentShadowData();
  shadow_->SetRGB(ColorToRGB(sd.Color));
  margins_ = Slabel::ShadowMargins(sd.Distance, sd.Blur);
  if (remembered_ == -777) remembered_ = margins_.LeftTop;
  AnsiString text = GetText();
  if ((Flags & DT_CALCRECT) && (text.empty() || (ShowAccelChar() && text == "&"))) text += " ";
  if (!ShowAccelChar()) Flags |= DT_NOPREFIX;
  Flags = DrawTextBiDiModeFlags(Flags);
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  if (!Enabled()) {
    // Disabled text is drawn in two layers, a light copy one pixel right and down and the dark one
    // over it. It has no blurred shadow, so no margin is added when measuring either.
    TRect r = Rect;
    r.Left += 1, r.Top += 1, r.Right += 1, r.Bottom += 1;
    c->Font()->SetColor(clBtnHighlight);
    Sgraphutils::acDrawText(c->Handle(), text, r, Flags);
    c->Font()->SetColor(clBtnShadow);
    Sgraphutils::acDrawText(c->Handle(), text, Rect, Flags);
    return;
  }
  c->Font()->SetColor(CurrentFontColor());
  const bool noShadow = sd.Color == clNone || sd.Blur == 0;
  if ((Flags & DT_CALCRECT) || noShadow) {
    Sgraphutils::acDrawText(c->Handle(), text, Rect, Flags);
    if ((Flags & DT_CALCRECT) && !noShadow) {
      // Blur 4 and distance 1 give margins of -3 and 5, a growth of 8, so a 60 x 13 text asks for
      // 68 x 21.
      Rect.Right += margins_.Growth();
      Rect.Bottom += margins_.Growth();
    }
    return;
  }
  // The mask: the text in white on black where the shadow falls.
  const Integer w = std::max<Integer>(0, Rect.Width()), h = std::max<Integer>(0, Rect.Height());
  shadowBmp_->SetSize(w, h);
  HDC bdc = shadowBmp_->Canvas()->Handle();
  PatBlt(bdc, 0, 0, w, h, BLACKNESS);
  TCanvas* bc = shadowBmp_->Canvas();
  bc->Font()->Assign(c->Font());
  bc->Font()->SetColor(clWhite);
  bc->Brush()->SetStyle(bsClear);
  TRect m = Slabel::ShadowTextRect(Rect, margins_);
  // The shadow lies Distance away from the text. With blur 4 and distance 1 the text starts at 3
  // and the mask at 4; each pass spreads one pixel to the left, so four passes just reach the
  // edge.
  m.Left += sd.Distance, m.Top += sd.Distance, m.Right += sd.Distance, m.Bottom += sd.Distance;
  Sgraphutils::acDrawText(bc->Handle(), text, m, Flags);
  // GDI may hold drawing back in a batch. It has to be finished before the bitmap's bytes are read
  // directly.
  GdiFlush();
  buffer_.Prepare(w, h);
  {
    TRaster px = shadowBmp_->Raster();
    Slabel::ShadowBlur(buffer_, px, sd.Blur);
  }
  const bool see = Transparent();
  // The blur is already in the buffer, so the mask can be overwritten. A transparent label takes
  // what is now on the canvas as its background; otherwise the blend fills in the label's Color.
  if (see) BitBlt(bdc, 0, 0, w, h, c->Handle(), 0, 0, SRCCOPY);
  GdiFlush();
  {
    TRaster px = shadowBmp_->Raster();
    const TColor back = ColorToRGB(Color());
    Slabel::ShadowBlend(px, buffer_, uint8_t(sd.Alpha),
                        TRasterPixel{shadow_->B(), shadow_->G(), shadow_->R(), 0}, see,
                        TRasterPixel{uint8_t(back >> 16), uint8_t(back >> 8), uint8_t(back), 0});
  }
  BitBlt(c->Handle(), 0, 0, w, h, bdc, 0, 0, SRCCOPY);
  // The sharp text is placed without the distance and drawn last, so it covers the part of the
  // shadow beneath it.
  TRect t = Slabel::ShadowTextRect(Rect, margins_);
  if (sectionIndex_ == -1)
    Sgraphutils::acDrawText(c->Handle(), text, t, Flags);
  else
    Sgraphutils::acWriteTextEx(c, text.c_str(), Enabled(), t, Flags, sectionIndex_, false, Manager());
}

// Does nothing while loading or without AutoSize. A disabled label gets no shadow margin, in step
// with DoDrawText, which draws it without the blurred shadow.
void TsLabelFX::AdjustBounds() {
  if (Loading() || !AutoSize()) return;
  // Measured as DoDrawText measures (DT_CALCRECT), grown by the shadow's
  // margins, and placed once.
  Integer g = 0;
  if ((shadow_->Mode() != smNone || sectionIndex_ >= 0) && Enabled()) {
    const TacShadowData sd = CurrentShadowData();
    margins_ = Slabel::ShadowMargins(sd.Distance, sd.Blur);
    if (remembered_ == -777) remembered_ = margins_.LeftTop;
    if (sd.Color != clNone && sd.Blur != 0) g = margins_.Growth();
  }
  // The screen's device context serves for measuring, so the label can be sized before it has a
  // parent window.
  HDC dc = GetDC(nullptr);
  TCanvas c;
  c.SetHandle(dc);
  c.Font()->Assign(Font());
  AnsiString text = GetText();
  if (text.empty()) text = " ";
  // Wrapped text gets the width left after the shadow's margins: at width 100 and growth 8, lines
  // break at 92. Without wrapping the rectangle starts at 0 and DrawText widens it.
  RECT r{0, 0, WordWrap() ? std::max<Integer>(0, Width() - g) : 0, 0};
  const UINT flags =
      DT_CALCRECT | DT_EXPANDTABS | (WordWrap() ? DT_WORDBREAK : 0) | (ShowAccelChar() ? 0 : DT_NOPREFIX);
  DrawTextA(c.Handle(), text.c_str(), int(text.size()), &r, flags);
  // The canvas gives up the handle before it is released, so it does not go on using a returned
  // context.
  c.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  const Integer w = r.right + g, h = r.bottom + g;
  // A right-justified label keeps its right edge: at left 100 and width 80, a new width of 68 puts
  // it at 112, and the edge stays at 180.
  const Integer x = Alignment() == taRightJustify ? Left() + Width() - w : Left();
  SetBounds(x, Top(), w, h);
}

// After the inherited handling of a loaded or unloaded skin, the shadow's offset is worked out
// again, because in smSkin1 mode it comes from the skin.
void TsLabelFX::WndProc(TMessage& Message) {
  TsCustomLabel::WndProc(Message);
  if (Message.Msg == SM_ALPHACMD && !Destroying()) {
    const uint16_t code = Code(Message);
    if (code == Smessages::accSkinLoaded || code == Smessages::accSkinUnloaded) UpdatePosition();
  }
}

namespace Slabel {

namespace {
void ShellExecuteOpen(const std::string& Url, Integer ShowCmd) {
  HWND owner = Forms::Application ? Forms::Application->Handle() : nullptr;
  ShellExecuteA(owner, "open", Url.c_str(), nullptr, nullptr, ShowCmd);
}

// The control becomes the label's owner, while the bound object is the one told when the label is
// destroyed.
TCustomLabel* CreateEditLabel(TWinControl* control, TsBoundLabel* bound) {
  return new TsEditLabel(control, bound);
}
}  // namespace

// Held in a variable so that the program can replace how addresses are opened. Null is allowed:
// the web label then opens nothing.
TacShellOpen ShellOpen = ShellExecuteOpen;

void GetParentCache(TControl* Control, TCacheInfo& CacheInfo) {
  TacBGInfo info;
  info.PaintNow = false;
  Sgraphutils::GetBGInfo(info, Control, false);
  CacheInfo = Sgraphutils::BGInfoToCI(info);
}

void Initialization() {
  Acskincalls::Calls.CreateEditLabel = CreateEditLabel;
  // The names stand in the order of the enum's values, since names and values are matched by
  // position.
  Typinfo::RegisterEnum<TAlignTo>("TAlignTo", {"altLeft", "altTop", "altBottom", "altRight"});
  {
    auto c = Typinfo::Register<TsCustomLabel>();
    // The published font is TsLabel's (and the web label's own).
    Publish::Label(c, {"Font", "Transparent"});
    c.Prop("Transparent", &TsCustomLabel::Transparent, &TsCustomLabel::SetTransparent)
        .Default(1)
        .Prop("SkinSection", &TsCustomLabel::SkinSection, &TsCustomLabel::SetSkinSection)
        .Prop("OnMouseEnter", &TsCustomLabel::OnMouseEnter)
        .Prop("OnMouseLeave", &TsCustomLabel::OnMouseLeave);
  }
  {
    auto l = Typinfo::Register<TsLabel>();
    Publish::Common(l, {"Font"});
    l.Prop("UseSkinColor", &TsLabel::UseSkinColor, &TsLabel::SetUseSkinColor).Default(1);
  }
  Typinfo::Register<TsEditLabel>();
  // The order is that of the Windows show commands, from 0 for hide to 10 for default, because the
  // value is passed to ShellExecute unchanged.
  Typinfo::RegisterEnum<TsWindowShowMode>(
      "TsWindowShowMode",
      {"soHide", "soNormal", "soShowMinimized", "soMaximize", "soShowNoActivate", "soShow", "soMinimize",
       "soShowMinNoActive", "soShowNA", "soRestore", "soDefault"});
  // The published font is the normal one; the working font follows it.
  Typinfo::Register<TsWebLabel>()
      .Prop("Font", &TsWebLabel::NormalFont, &TsWebLabel::SetFont)
      .Stored([](TsWebLabel* l) { return !l->ParentFont(); })
      .Prop("HoverFont", &TsWebLabel::HoverFont, &TsWebLabel::SetHoverFont)
      .Prop("URL", &TsWebLabel::URL, &TsWebLabel::SetURL)
      .Prop("ShowMode", &TsWebLabel::ShowMode, &TsWebLabel::SetShowMode)
      .Default(soDefault)
      .Inherit("Cursor")
      .Default(crHandPoint);
  Typinfo::Register<TsStickyLabel>()
      .Prop("AttachTo", &TsStickyLabel::AttachTo, &TsStickyLabel::SetAttachTo)
      .Prop("AlignTo", &TsStickyLabel::AlignTo, &TsStickyLabel::SetAlignTo)
      .Default(altLeft)
      .Prop("Gap", &TsStickyLabel::Gap, &TsStickyLabel::SetGap)
      .Default(2);
  Typinfo::RegisterEnum<TsShadowMode>("TsShadowMode", {"smNone", "smCustom", "smSkin1"});
  Typinfo::RegisterEnum<TsKindType>("TsKindType", {"ktStandard", "ktCustom", "ktSkin"});
  // The defaults have to equal the values a new shadow starts with, because a property at its
  // default is not written to the form.
  Typinfo::Register<TsShadow>()
      .Prop("AlphaValue", &TsShadow::AlphaValue, &TsShadow::SetAlphaValue)
      .Default(255)
      .Prop("BlurCount", &TsShadow::BlurCount, &TsShadow::SetBlurCount)
      .Default(4)
      .Prop("Color", &TsShadow::Color, &TsShadow::SetColor)
      .Default(0)
      .Prop("Distance", &TsShadow::Distance, &TsShadow::SetDistance)
      .Default(1)
      .Prop("Mode", &TsShadow::Mode, &TsShadow::SetMode)
      .Default(smSkin1);
  Typinfo::Register<TsKind>()
      .Prop("KindType", &TsKind::KindType, &TsKind::SetKindType)
      .Default(ktSkin)
      .Prop("Color", &TsKind::Color, &TsKind::SetColor)
      .Default(0xFFFFFF);
  {
    auto fx = Typinfo::Register<TsLabelFX>();
    Publish::Common(fx, {"Font"});
    fx.Prop("Kind", &TsLabelFX::Kind, &TsLabelFX::SetKind)
        .Prop("Shadow", &TsLabelFX::Shadow, &TsLabelFX::SetShadow);
  }
}

void Finalization() {
  // Cleared so that the calls table does not go on offering a factory that has been shut down.
  Acskincalls::Calls.CreateEditLabel = nullptr;
}

}  // namespace Slabel
