/*
 * Keeps a label beside a host control: switching Active on creates and places the label, switching
 * it off frees it. Caption, indent, maximum width and layout are held in fields here, so they can
 * be set while no label exists and reach a new one through SetActive. While a label exists, the
 * font and the skin colour choice are read from and written to the label itself. AlignLabel works
 * out the position from the host's bounds and the label's size, so the setters that change either
 * text, font or layout end by calling it.
 */
#include "skin/core/sBoundLabelWin.h"

#include "classlib/rtl/TypInfo.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/sSkinRoles.h"

TsBoundLabel::TsBoundLabel(TObject*, TsCommonData* skinData) : font_(new TFont), skinData_(skinData) {}

TsBoundLabel::~TsBoundLabel() {
  System::Free(font_);
  if (FLabel) System::Free(FLabel);
}

void TsBoundLabel::SetActive(bool value) {
  if (value == active_) return;
  if (!value) {
    if (FLabel) System::Free(FLabel);
    FLabel = nullptr;
    active_ = false;
    return;
  }
  // Set before the host is looked up: without a windowed host the property reads true though no
  // label exists, which is why AlignLabel tests FLabel again.
  active_ = true;
  auto* k = dynamic_cast<TWinControl*>(skinData_ ? skinData_->HostControl : nullptr);
  if (!k) return;
  if (!FLabel) {
    FLabel = Acskincalls::Calls.CreateEditLabel ? Acskincalls::Calls.CreateEditLabel(k, this) : new TLabel(k);
    // Owned here, not by the control.
    if (FLabel->Owner()) FLabel->Owner()->RemoveComponent(FLabel);
  }
  FLabel->SetVisible(false);
  // A font equal to a newly made TFont counts as not set, and the label keeps its own. font_
  // changes only through the pointer that Font() hands out, as SetFont does nothing without a
  // label.
  if (k->ComponentState().Contains(csLoading)) {
    if (!font_->Equals(TFont())) FLabel->Font()->Assign(font_);
    if (auto* l = dynamic_cast<IacSkinColorLabel*>(FLabel); l && loadedSkinColor_)
      l->SetUseSkinColor(*loadedSkinColor_);
  }
  // Dropped whether used or not, so that a label made later does not pick up an old choice.
  loadedSkinColor_.reset();
  FLabel->SetParent(k->Parent());
  FLabel->SetFocusControl(k);
  UpdateAlignment();
  // A host named Edit1 gives a label named Edit1Label and, if no caption was set, the caption
  // Edit1, which then stays in caption_.
  if (!k->Name().empty()) FLabel->SetName(k->Name() + "Label");
  if (caption_.empty()) caption_ = k->Name();
  FLabel->SetCaption(caption_);
  // Has to come before AlignLabel, which leaves a hidden label where it is. At design time the
  // label shows even for a hidden host.
  FLabel->SetVisible(k->Visible() || FLabel->ComponentState().Contains(csDesigning));
  FLabel->SetEnabled(k->Enabled());
  FLabel->SetAutoSize(true);
  AlignLabel();
}

void TsBoundLabel::LabelGone(TCustomLabel* label) {
  active_ = false;
  // Forgetting the pointer keeps SetActive and the destructor from freeing the label a second
  // time.
  if (FLabel == label) FLabel = nullptr;
}

void TsBoundLabel::SetText(const std::string& value) {
  if (value == caption_) return;
  caption_ = value;
  if (active_ && FLabel) {
    FLabel->SetCaption(value);
    AlignLabel();
  }
}

TFont* TsBoundLabel::Font() const {
  // Points into the label while there is one, so the result must not be kept across a change of
  // Active.
  return FLabel ? FLabel->Font() : font_;
}

void TsBoundLabel::SetFont(TFont* value) {
  if (!FLabel) return;
  FLabel->Font()->Assign(value);
  if (skinData_ && skinData_->HostControl) FLabel->SetParent(skinData_->HostControl->Parent());
  AlignLabel();
}

void TsBoundLabel::SetIndent(Integer value) {
  if (value == indent_) return;
  indent_ = value;
  if (active_) AlignLabel();
}

void TsBoundLabel::SetMaxWidth(Integer value) {
  if (value == maxWidth_) return;
  maxWidth_ = value;
  if (active_) AlignLabel();
}

void TsBoundLabel::SetLayout(TsCaptionLayout value) {
  if (value == layout_) return;
  layout_ = value;
  UpdateAlignment();
  if (active_) AlignLabel();
}

bool TsBoundLabel::UseSkinColor() const {
  auto* l = dynamic_cast<const IacSkinColorLabel*>(FLabel);
  // The cast also gives null for a null FLabel, so the answer is true without a label as well as
  // for a plain one.
  return !l || l->UseSkinColor();
}

void TsBoundLabel::SetUseSkinColor(bool value) {
  if (auto* l = dynamic_cast<IacSkinColorLabel*>(FLabel)) {
    l->SetUseSkinColor(value);
    return;
  }
  auto* k = skinData_ ? skinData_->HostControl : nullptr;
  if (k && k->ComponentState().Contains(csLoading)) loadedSkinColor_ = value;
}

void TsBoundLabel::UpdateAlignment() {
  if (!FLabel) return;
  switch (layout_) {
    case sclLeft:
    case sclTopRight:
    case sclBottomRight:
      FLabel->SetAlignment(taRightJustify);
      break;
    case sclTopCenter:
    case sclBottomCenter:
      FLabel->SetAlignment(taCenter);
      break;
    default:
      FLabel->SetAlignment(taLeftJustify);
      break;
  }
}

void TsBoundLabel::AlignLabel() {
  if (!FLabel || !FLabel->Visible()) return;
  TControl* k = FLabel->FocusControl();
  if (!k) return;
  TCustomLabel* l = FLabel;
  // The width limit and alNone are set before any size is read, since both can change the label's
  // bounds.
  l->Constraints()->SetMaxWidth(maxWidth_);
  l->SetAlign(alNone);
  Integer left = 0, top = 0;
  const Integer above = k->Top() - l->Height() - indent_;
  const Integer below = k->Top() + k->Height() + indent_;
  switch (layout_) {
    case sclLeft:
      if (k->Align() == alLeft) l->SetAlign(alLeft);
      // With the host at left 100, top 50, height 21, a label of 40 by 13 and no indent, left is
      // 100 - 40 - 0 - 4 = 56 and top is 50 + 8 / 2 - 1 = 53.
      left = k->Left() - l->Width() - indent_ - 4;
      top = k->Top() + (k->Height() - l->Height()) / 2 - 1;
      break;
    case sclTopLeft:
      left = k->Left();
      top = above;
      break;
    case sclTopCenter:
      left = k->Left() + (k->Width() - l->Width()) / 2;
      top = above;
      break;
    case sclTopRight:
      left = k->Left() + k->Width() - l->Width();
      top = above;
      break;
    case sclLeftTop:
      left = k->Left() - l->Width() - indent_ - 4;
      top = k->Top() + 3;
      break;
    case sclBottomLeft:
      left = k->Left();
      top = below;
      break;
    case sclBottomCenter:
      left = k->Left() + (k->Width() - l->Width()) / 2;
      top = below;
      break;
    case sclBottomRight:
      left = k->Left() + k->Width() - l->Width();
      top = below;
      break;
  }
  l->SetBounds(left, top, l->Width(), l->Height());
  if (skinData_ && skinData_->HostControl) l->SetParent(skinData_->HostControl->Parent());
  // With a maximum of 100, a width of 96 or more turns wrapping on and 95 turns it off. A maximum
  // of 0 leaves the wrapping as it was.
  if (maxWidth_ != 0) l->SetWordWrap(l->Width() >= l->Constraints()->MaxWidth() - 4);
}

namespace Sboundlabel {

void Initialization() {
  Typinfo::RegisterEnum<TsCaptionLayout>(
      "TsCaptionLayout", {"sclLeft", "sclTopLeft", "sclTopCenter", "sclTopRight", "sclLeftTop",
                          "sclBottomLeft", "sclBottomCenter", "sclBottomRight"});
  // Active first: the font and the skin colour reach a label only once it
  // exists, so the program writes them after it; a form read with them
  // earlier has them kept for the label made while it loads.
  using B = TsBoundLabel;
  Typinfo::Register<TsBoundLabel>()
      .Prop("Active", &B::Active, &B::SetActive)
      .Default(0)
      .Prop("Caption", &B::Caption, &B::SetText)
      .Prop("Indent", &B::Indent, &B::SetIndent)
      .Prop("Font", &B::Font, &B::SetFont)
      .Prop("Layout", &B::Layout, &B::SetLayout)
      .Prop("MaxWidth", &B::MaxWidth, &B::SetMaxWidth)
      .Prop("UseSkinColor", &B::UseSkinColor, &B::SetUseSkinColor);
}

void Finalization() {}

}  // namespace Sboundlabel
