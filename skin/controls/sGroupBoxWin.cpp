/*
 * Paints a skinned group box by composing the parent's background, the frame and the caption in a
 * cached bitmap, then copying that to the window. WndProc hands messages to the shared protocol
 * dispatcher, and the Ctl overrides supply the box's own handling; flags in the skin data record
 * whether the cache is stale or must wait for the parent. The radio group builds on the box and
 * keeps one button for each line of its item list. Buttons enter and leave the group's list
 * themselves and ask the group before a user's change. While a form is being read, the building of
 * buttons is put off until the items and index are in.
 */
#include "skin/controls/sGroupBoxWin.h"

#include <memory>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "classlib/win/Publish.h"
#include "skin/controls/sGroupBox.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"

using namespace Smessages;

namespace {

Acctlprotocol::TacProtocolTraits GroupTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  t.FadeSteps = false;
  // A new skin reaches the children before the box takes it; a removed
  // skin and a refresh after the skin data's handling, before the box
  // repaints; another manager's go to the children only.
  t.Container = true;
  t.LoadedPassAt = Acctlprotocol::TacPassAt::BeforeCommon;
  t.UnloadedPassAt = Acctlprotocol::TacPassAt::AfterCommon;
  t.RefreshPassAt = Acctlprotocol::TacPassAt::AfterCommon;
  t.PassesForeignOn = true;
  return t;
}

// Lives as long as the program, so CtlTraits can return a reference to it.
const Acctlprotocol::TacProtocolTraits kGroupTraits = GroupTraits();

bool Has(const TComponent* c, TComponentStateItem f) {
  return c->ComponentState().Contains(f);
}

// The class library's group box has no bevel of its own: its width is the
// platform's default.
constexpr Integer kBevelWidth = 1;

}  // namespace

// Margins -------------------------------------------------------------------
void TsMargin::Set(TacIntProperty& field, TacIntProperty v) {
  // A negative margin is stored as 0. When Store returns false nothing is repainted.
  if (!Acctlprotocol::Store(field, std::max<TacIntProperty>(0, v))) return;
  // The cast gives null for a control that is not a TsGroupBox, and a box still loading is left
  // alone; in both cases the value is kept without a repaint.
  if (auto* g = dynamic_cast<TsGroupBox*>(control_); g && !Has(g, csLoading)) g->SkinData()->Invalidate();
}

// Copies through the setters, so each side is clamped and may invalidate the owning box. A source
// of another class goes to the base method.
void TsMargin::Assign(TPersistent* Source) {
  if (auto* m = dynamic_cast<TsMargin*>(Source)) {
    SetLeft(m->Left());
    SetTop(m->Top());
    SetRight(m->Right());
    SetBottom(m->Bottom());
    return;
  }
  TPersistent::Assign(Source);
}

// The group box ---------------------------------------------------------------
TsGroupBox::TsGroupBox(TComponent* AOwner) : TGroupBox(AOwner) {
  skinData_ = new TsCtrlSkinData(this, true);
  skinData_->KindCode = 74;
  captionMargin_ = new TsMargin(this);
  // An opaque control promises to cover its whole area. This box shows the parent's background
  // beside its caption, so it must not make that promise.
  controlStyle_.Exclude(csOpaque);
}

TsGroupBox::~TsGroupBox() {
  System::Free(captionMargin_);
  System::Free(skinData_);
}

// Streaming calls Loaded only for components read from a form, so a box created in code gets its
// skin data completed here.
void TsGroupBox::AfterConstruction() {
  TGroupBox::AfterConstruction();
  skinData_->Loaded();
}

void TsGroupBox::Loaded() {
  TGroupBox::Loaded();
  skinData_->Loaded();
}

const Acctlprotocol::TacProtocolTraits& TsGroupBox::CtlTraits() const {
  return kGroupTraits;
}

void TsGroupBox::SetCaptionLayout(Sgroupbox::TsCaptionLayout Value) {
  // The value is stored first, whatever the caption; without a caption there is no text to move
  // and no repaint is needed.
  if (Acctlprotocol::Store(captionLayout_, Value) && !Caption().empty()) skinData_->Invalidate();
}

void TsGroupBox::SetCaptionSkin(const std::string& Value) {
  if (Acctlprotocol::Store(captionSkin_, Value)) skinData_->Invalidate();
}

void TsGroupBox::SetCaptionWidth(TacIntProperty Value) {
  if (Acctlprotocol::Store(captionWidth_, std::max<TacIntProperty>(0, Value))) skinData_->Invalidate();
}

void TsGroupBox::SetCaptionYOffset(Integer Value) {
  if (!Acctlprotocol::Store(captionYOffset_, Value)) return;
  skinData_->Invalidate();
  // The offset also shifts the client rectangle in AdjustClientRect, so aligned children have to
  // be laid out again. Without a window handle this step is skipped.
  if (HandleAllocated()) Realign();
}

void TsGroupBox::AdjustClientRect(TRect& Rect) {
  TGroupBox::AdjustClientRect(Rect);
  // An offset of 10 starts the children's area 10 pixels lower, and a negative one raises it.
  // During destruction the inherited rectangle is left as it is.
  if (!Has(this, csDestroying)) Rect.Top += captionYOffset_;
}

// Measures on the cache bitmap's canvas and leaves the box's font selected there, which
// CaptionRect relies on.
Integer TsGroupBox::TextHeight() {
  Scommondata::InitCacheBmp(skinData_);
  TCanvas* c = skinData_->CacheBitmap->Canvas();
  c->Font()->Assign(Font());
  return Sgroupbox::TextHeight(c->TextHeight("W"));
}

TRect TsGroupBox::CaptionRect() {
  Sgroupbox::TacBandFacts f;
  f.Skinned = skinData_->Skinned();
  f.Width = Width();
  // Must come before the caption's width is measured: this call makes sure the cache bitmap is
  // there and gives its canvas the box's font.
  f.TextHeight = TextHeight();
  f.TextWidth = Sgraphutils::acTextWidth(skinData_->CacheBitmap->Canvas(), Caption());
  f.CaptionWidth = captionWidth_;
  f.CaptionYOffset = captionYOffset_;
  f.MarginLeft = captionMargin_->Left();
  f.MarginTop = captionMargin_->Top();
  f.MarginRight = captionMargin_->Right();
  f.MarginBottom = captionMargin_->Bottom();
  f.Layout = captionLayout_;
  f.RightToLeft = UseRightToLeftAlignment();
  f.BevelWidth = kBevelWidth;
  return Sgroupbox::CaptionRect(f);
}

// Rebuilds the cached picture from back to front: parent background, frame, caption. Returns
// false, with the cache not repainted, when the parent's background is not ready.
bool TsGroupBox::PrepareCache() {
  Scommondata::InitCacheBmp(skinData_);
  TacBGInfo info;
  Sgraphutils::GetBGInfo(info, Parent(), false);
  if (info.Kind == btNotReady) {
    // Waits for the parent's end of update, which repaints it then.
    skinData_->SetUpdating(true);
    return false;
  }
  const TCacheInfo ci = Sgraphutils::BGInfoToCI(info);
  TBitmap* bmp = skinData_->CacheBitmap;
  const HDC dc = bmp->Canvas()->Handle();
  const TRect band = CaptionRect();
  // Only the strip behind the caption is filled here, since the frame starts lower down. A parent
  // with a picture is copied from the box's own position in it; otherwise its plain colour is
  // used.
  if (ci.Ready && ci.Bitmap)
    BitBlt(dc, 0, 0, Width(), band.Height(), ci.Bitmap->Canvas()->Handle(), Left() + ci.OffsetX,
           Top() + ci.OffsetY, SRCCOPY);
  else if (Parent())
    Sgraphutils::FillDC(dc, Rect(0, 0, Width(), band.Bottom), ci.BackColor);
  // A band 15 high starts the frame at 7, so the caption sits across the frame's top edge.
  const Integer f = Sgroupbox::FrameTop(captionYOffset_, band.Height());
  Sgraphutils::PaintItem(skinData_, ci, false, 0, Rect(0, f, Width(), Height()), TPoint{Left(), Top() + f},
                         bmp, true);
  // Written after the frame, because the band has to cover the part of the edge behind the text.
  if (!Caption().empty()) WriteText(band, ci);
  // Reached only when the cache was really rebuilt; the early return above leaves the flag as it
  // was.
  skinData_->BackgroundStale = false;
  return true;
}

// Draws the caption in one of two ways. Without a caption section the band is painted straight
// into the cache with the CHECKBOX section; with one it is composed in a separate bitmap and
// copied back.
void TsGroupBox::WriteText(TRect R, TCacheInfo CI) {
  (void)CI;
  TsSkinManager* m = skinData_->GetSkinManager();
  if (!m) return;
  // With no fixed width the band is sized from the text, so the text is centred in it. A fixed
  // width may be too small, so the text is cut with an ellipsis instead.
  Cardinal flags = DT_SINGLELINE | DT_VCENTER | (captionWidth_ == 0 ? DT_CENTER : DT_END_ELLIPSIS);
  if (UseRightToLeftReading()) flags |= DT_RTLREADING;
  TBitmap* cache = skinData_->CacheBitmap;
  const bool hot = Focused();
  if (captionSkin_.empty()) {
    // The band takes the parent's background, not the frame already drawn in the cache, so the
    // frame's edge does not run through the caption.
    TCacheInfo parent;
    Scommondata::GetParentCache(skinData_, parent);
    if (parent.Ready) {
      const Integer section = m->GetSkinIndex("CHECKBOX");
      Sgraphutils::PaintItem(section, "CHECKBOX", parent, true, hot ? 1 : 0, R,
                             TPoint{Left() + R.Left, Top() + R.Top}, cache, m, -1, -1);
    } else {
      Sgraphutils::FillDC(cache->Canvas()->Handle(), R, parent.BackColor);
    }
    TRect t = Rect(R.Left + captionMargin_->Left(), R.Top + captionMargin_->Top(),
                   R.Right - captionMargin_->Right(), R.Bottom - captionMargin_->Bottom());
    cache->Canvas()->Font()->Assign(Font());
    // The band is the check box section's: the box's own text colour where
    // it reads there, else that section's, else black or white.
    const TColor band = Sgraphutils::MeanColour(cache, R);
    const TColor own = Sgraphutils::TextColourOf(skinData_, false, Graphics::ColorToRGB(Font()->Color()));
    // If no mean colour could be found (clNone), the box's own text colour is used without a
    // contrast test.
    if (band == clNone || Sgraphutils::ReadableOn({own}, band) == own) {
      Sgraphutils::acWriteTextEx(cache->Canvas(), Caption().c_str(), true, t, flags, skinData_, false, m);
      return;
    }
    const Integer section = m->GetSkinIndex("CHECKBOX");
    // The index is checked before Sections is read, because the skin may lack this section.
    const TColor its = m->IsValidSkinIndex(section) ? m->Sections[size_t(section)].FontColor.Color : clNone;
    if (Sgraphutils::ReadableOn({its}, band) == its) {
      Sgraphutils::acWriteTextEx(cache->Canvas(), Caption().c_str(), true, t, flags, section, false, m);
    } else {
      cache->Canvas()->Font()->SetColor(Sgraphutils::ReadableOn({}, band));
      Sgraphutils::acWriteText(cache->Canvas(), Caption().c_str(), true, t, flags);
    }
    return;
  }
  // Margins or a narrow box can leave an empty band, and then there is nothing to build a bitmap
  // for.
  if (R.Width() <= 0 || R.Height() <= 0) return;
  std::unique_ptr<TBitmap> b(new TBitmap());
  b->SetPixelFormat(pf32bit);
  b->SetSize(R.Width(), R.Height());
  const Integer section = m->GetSkinIndex(captionSkin_);
  // The cache under the band serves as the section's background, so the frame drawn there can show
  // through where the section lets it.
  const TCacheInfo own = Acntutils::MakeCacheInfo(cache, R.Left, R.Top);
  Sgraphutils::PaintItem(section, captionSkin_, own, true, hot ? 1 : 0, Rect(0, 0, R.Width(), R.Height()),
                         TPoint{R.Left, R.Top}, b.get(), m, -1, -1);
  // The temporary bitmap starts at the band's corner, so the text rectangle is measured from 0 and
  // not from R.
  TRect t = Rect(captionMargin_->Left(), captionMargin_->Top(), R.Width() - captionMargin_->Right(),
                 R.Height() - captionMargin_->Bottom());
  // A custom font is written with the box's own font settings; otherwise the section and the focus
  // state are passed along to style the text.
  if (skinData_->CustomFont()) {
    b->Canvas()->Font()->Assign(Font());
    Sgraphutils::acWriteText(b->Canvas(), Caption().c_str(), true, t, flags);
  } else {
    b->Canvas()->Font()->Assign(Font());
    Sgraphutils::acWriteTextEx(b->Canvas(), Caption().c_str(), true, t, flags, section, hot, m);
  }
  BitBlt(cache->Canvas()->Handle(), R.Left, R.Top, R.Width(), R.Height(), b->Canvas()->Handle(), 0, 0,
         SRCCOPY);
}

// Paints the box into the given DC. Does nothing when the box is unskinned, being destroyed or
// hidden outside the designer, or while an animation runs, unless DC is the one set as print
// target.
void TsGroupBox::PaintToDC(HDC DC) {
  if (!skinData_->Skinned(true) || Has(this, csDestroying) || (!Visible() && !Has(this, csDesigning)) ||
      (Svclutils::InAnimationProcess && DC != skinData_->PrintTargetDC))
    return;
  // Works the updating state out afresh before testing it, so an old flag does not decide. While
  // the box is still updating it paints nothing.
  skinData_->SetUpdating(skinData_->GetUpdating());
  if (skinData_->UpdatingFlag) return;
  bool outside = false;
  if (skinData_->RepaintIfMoved() && Parent()) {
    const TRect pc = Parent()->ClientRect();
    auto in = [&](Integer x, Integer y) {
      return x >= pc.Left && x < pc.Right && y >= pc.Top && y < pc.Bottom;
    };
    // Tests two opposite corners, one pixel inside the box. A box at Left -5 has its corner at x =
    // -4, outside the parent's client area, and counts as partly visible.
    outside = !in(Left() + 1, Top() + 1) || !in(Left() + Width() - 1, Top() + Height() - 1);
  }
  skinData_->PartlyVisible = outside;
  // When PaintUrgently is set, accSetUrgent has already prepared the cache, so it is not built a
  // second time.
  if (!skinData_->PaintUrgently) PrepareCache();
  const TRect whole = Rect(0, 0, Width(), Height());
  Scommondata::CopyWinControlCache(this, skinData_, whole, whole, DC, false, 0, 0);
  // Graphic controls have no window of their own, so they are drawn after the box's picture, which
  // would otherwise cover them.
  Svclutils::PaintControls(DC, this, true, TPoint{0, 0});
  Svclutils::SetParentUpdated(this);
}

void TsGroupBox::Paint() {
  if (skinData_->Skinned(true))
    PaintToDC(Canvas()->Handle());
  else
    TGroupBox::Paint();
}

// Messages ------------------------------------------------------------------
void TsGroupBox::General(TMessage& Message) {
  // The inherited handling runs only if CommonWndProc did not deal with the message.
  if (!Scommondata::CommonWndProc(Message, skinData_)) CtlAncestor(Message);
  if (Message.Msg == WM_SIZE && Has(this, csDesigning) && HandleAllocated())
    SendMessageA(Handle(), WM_PAINT, 0, 0);
}

void TsGroupBox::PaintMessage(TMessage& Message) {
  PAINTSTRUCT ps{};
  // BeginPaint validates the update region; without it Windows would keep sending WM_PAINT.
  BeginPaint(Handle(), &ps);
  auto* given = reinterpret_cast<HDC>(Message.WParam);
  // A DC passed in WParam belongs to the sender and is not released below. One from GetDC covers
  // the whole client area, so the full picture is copied and not just the invalid part.
  const HDC dc = given ? given : GetDC(Handle());
  PaintToDC(dc);
  if (!given) ReleaseDC(Handle(), dc);
  EndPaint(Handle(), &ps);
  Message.Result = 0;
}

void TsGroupBox::SkinnedCommand(TMessage& Message) {
  switch (AlphaCode(Message.WParam)) {
    case accParentUpdated:
      // The box was waiting, for example after PrepareCache found the parent not ready. The flag
      // is cleared and worked out again, and the window is redrawn at once only if nothing else
      // holds it back.
      if (skinData_->UpdatingFlag) {
        skinData_->SetUpdating(false);
        skinData_->SetUpdating(skinData_->GetUpdating());
        if (Showing() && !skinData_->UpdatingFlag && HandleAllocated())
          RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        return;
      }
      General(Message);
      return;
    case accSetUrgent:
      Scommondata::CommonWndProc(Message, skinData_);
      // Builds the cache ahead of painting; PaintToDC then uses it as it stands.
      if (skinData_->PaintUrgently) PrepareCache();
      return;
    case accQueryStale:
      // Answers 1 when the cached picture cannot be relied on, either because it is stale or
      // because the box is still updating.
      Message.Result = skinData_->BackgroundStale || skinData_->GetUpdating() ? 1 : 0;
      return;
    default:
      Scommondata::CommonMessage(Message, skinData_);
      return;
  }
}

bool TsGroupBox::CtlCommandFirst(TMessage& Message) {
  // Returning false leaves the command to the usual handling. That covers other commands, a box
  // without a caption section, and a missing record to fill in.
  if (AlphaCode(Message.WParam) != accQueryBGInfo || captionSkin_.empty() || !Message.LParam) return false;
  // The caption's own section: the children paint over the box's picture.
  auto* info = reinterpret_cast<PacBGInfo>(Message.LParam);
  info->Kind = btCache;
  info->Bitmap = skinData_->CacheBitmap;
  info->Origin = TPoint{0, 0};
  Message.Result = 1;
  return true;
}

// Handles messages of the skinned box and returns true on every path. Cases that break only mark
// the cache first and then go through General.
bool TsGroupBox::CtlMessage(TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD) {
    SkinnedCommand(Message);
    return true;
  }
  switch (Message.Msg) {
    case WM_MOVE:
      // A stale flag already set is kept; a move adds it only when the box's look depends on its
      // position.
      skinData_->BackgroundStale = skinData_->BackgroundStale || skinData_->RepaintIfMoved();
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Goes straight to the inherited handling and bypasses CommonWndProc.
      CtlAncestor(Message);
      return true;
    case WM_PAINT:
      PaintMessage(Message);
      return true;
    case WM_ERASEBKGND:
      if (Has(this, csDesigning)) CtlAncestor(Message);
      // Tells Windows the background is erased. The cached picture covers the box, and an erase
      // before it would flicker.
      Message.Result = 1;
      return true;
    case WM_WINDOWPOSCHANGED:
    // Both cases go on to General after the cache is marked for rebuilding.
    case CM_VISIBLECHANGED:
      skinData_->BackgroundStale = true;
      break;
    case WM_PRINT:
      // Clears a pending wait before printing; PaintToDC still works the state out again and may
      // refuse.
      skinData_->SetUpdating(false);
      PaintToDC(reinterpret_cast<HDC>(Message.WParam));
      return true;
    case CM_TEXTCHANGED:
      skinData_->Invalidate();
      return true;
    case CM_FONTCHANGED:
      General(Message);
      Scommondata::InitCacheBmp(skinData_);
      // The cache canvas holds its own copy of the font, so it has to be given the new one.
      skinData_->CacheBitmap->Canvas()->Font()->Assign(Font());
      if (!Caption().empty()) skinData_->Invalidate();
      return true;
    default:
      break;
  }
  General(Message);
  return true;
}

bool TsGroupBox::CtlSkinChanged(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  (void)Message;
  // No repaint on the NewSkin step, nor for a box being destroyed.
  if (Step != Acctlprotocol::TacCmdStep::NewSkin && !Has(this, csDestroying)) Repaint();
  return true;
}

void TsGroupBox::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(*this, Message);
}

// The group's buttons ---------------------------------------------------------
TsGroupButton::TsGroupButton(TsRadioGroup* AGroup) : TsRadioButton(AGroup), group_(AGroup) {
  skinData_->SetSkinManager(group_->SkinData()->GetSkinManager());
  skinData_->SetSkinSection("CHECKBOX");
  SetAutoSize(false);
  SetShowFocus(true);
  // Joins the group's list here, so SetButtonCount need only create the object. The destructor
  // takes it out again.
  group_->buttons_.push_back(this);
  // Stays hidden until ArrangeButtons has given it a place.
  SetVisible(false);
  SetEnabled(group_->Enabled());
  SetParentShowHint(false);
  SetTabStop(false);
  skinData_->SetCustomFont(group_->SkinData()->CustomFont());
  SetAnimatEvents(group_->AnimatEvents());
  // A click on the button is reported to the group, which turns the sender into an item index.
  OnClick = System::MethodOf<&TsRadioGroup::ButtonClick>(group_);
  SetParent(group_);
}

TsGroupButton::~TsGroupButton() {
  auto& list = group_->buttons_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == this) {
      // Erasing invalidates the iterator, so the loop has to stop right after it.
      list.erase(it);
      break;
    }
}

Integer TsGroupButtonIndex(const std::vector<TsGroupButton*>& list, const TsGroupButton* b) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == b) return Integer(i);
  return -1;
}

bool TsGroupButton::CanModify() {
  // Marks that the group's OnChanging handler is running; a click notice arriving meanwhile is
  // dropped in CtlAncestor.
  asking_ = true;
  const bool ok = group_->CanModify(TsGroupButtonIndex(group_->buttons_, this));
  asking_ = false;
  return ok;
}

// Filters the click notices Windows sends back through the parent; everything else passes straight
// on. A notice reaches the base class, which does the checking, only when the group allows the
// change.
void TsGroupButton::CtlAncestor(TMessage& Message) {
  if (Message.Msg != CN_COMMAND) {
    TsRadioButton::CtlAncestor(Message);
    return;
  }
  // Ignores a notice that arrives while another is being handled, while the group is being asked,
  // or while the button is loading.
  if (inClick_ || asking_ || Has(this, csLoading)) return;
  inClick_ = true;
  try {
    const Word code = HIWORD(Message.WParam);
    // CanModify is tested last, so OnChanging fires for clicks and not for other notification
    // codes.
    if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) && CanModify()) TsRadioButton::CtlAncestor(Message);
  } catch (const Exception& e) {
    // The exception is shown here and goes no further, so inClick_ is still reset below and later
    // clicks work.
    Forms::Application->ShowException(e);
  } catch (...) {
    Controls::HandleCurrentException(this);
  }
  inClick_ = false;
}

void TsGroupButton::SpaceReleased(bool WasPressed, TMessage& Message) {
  // Asks the group only if the space bar was pressed on an unchecked button. A refusal is passed
  // on as if the key had not been pressed.
  TsRadioButton::SpaceReleased(WasPressed && !Checked() ? CanModify() : WasPressed, Message);
}

void TsGroupButton::KeyPress(char& Key) {
  TsRadioButton::KeyPress(Key);
  group_->KeyPress(Key);
  // The group's key handler has already seen the key, and may have changed it, before this test. A
  // refused Backspace or space is set to 0 to cancel it.
  if ((Key == '\b' || Key == ' ') && !CanModify()) Key = 0;
}

void TsGroupButton::KeyDown(Word& Key, TShiftState Shift) {
  TsRadioButton::KeyDown(Key, Shift);
  group_->KeyDown(Key, Shift);
}

// The radio group ---------------------------------------------------------------
TsRadioGroup::TsRadioGroup(TComponent* AOwner) : TsGroupBox(AOwner) {
  // Replaces the whole style set from the base class. As csAcceptsControls is not in it, the
  // designer does not drop other controls into the group.
  controlStyle_ = {csSetCaption, csDoubleClicks};
  items_ = new TStringList();
  items_->OnChange = System::MethodOf<&TsRadioGroup::ItemsChange>(this);
}

TsRadioGroup::~TsRadioGroup() {
  // Buttons must go first: each one's destructor takes itself out of buttons_, which has to exist
  // still.
  SetButtonCount(0);
  // Unhooked before the list is freed, so its clearing cannot call ItemsChange on a group half
  // destroyed.
  items_->OnChange = nullptr;
  System::Free(items_);
}

bool TsRadioGroup::ReadingOrLoading() const {
  return reading_ || Has(this, csLoading);
}

// Reports no children to the form writer, so the buttons are not stored; they are made again from
// the items.
void TsRadioGroup::GetChildren(TGetChildProc Proc, TComponent* Root) {
  (void)Proc, (void)Root;
}

// Does nothing, because ArrangeButtons already places the buttons by reading direction.
void TsRadioGroup::FlipChildren(bool AllLevels) {
  (void)AllLevels;
}

bool TsRadioGroup::CanModify(Integer NewIndex) {
  // Without an OnChanging handler every change is allowed.
  bool allow = true;
  if (OnChanging) OnChanging(this, NewIndex, allow);
  return allow;
}

void TsRadioGroup::ArrangeButtons() {
  if (buttons_.empty() || ReadingOrLoading()) return;
  const HDC dc = GetDC(nullptr);
  // The font is selected into a screen DC just to read its height, so this works before the group
  // has a window. The old object is put back before the DC is released.
  const HGDIOBJ old = SelectObject(dc, Font()->Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  Sgroupbox::TacGroupLayout g;
  g.Count = ButtonCount();
  g.Columns = columns_;
  g.Width = Width();
  g.Height = Height();
  g.FontHeight = tm.tmHeight;
  const bool windows = HandleAllocated();
  // Collects the moves so that the windows change place together. Without a window handle each
  // button's bounds are set directly.
  HDWP pos = windows ? BeginDeferWindowPos(ButtonCount()) : nullptr;
  for (Integer i = 0; i < ButtonCount(); ++i) {
    TsGroupButton* b = buttons_[size_t(i)];
    b->SkinData()->SetSkinManager(skinData_->GetSkinManager());
    // Set before the rectangle is worked out, since UseRightToLeftAlignment depends on it.
    b->SetBiDiMode(BiDiMode());
    b->SetShowFocus(showFocus_);
    const TRect r = Sgroupbox::GroupButtonRect(g, i, b->UseRightToLeftAlignment(), b->Width());
    if (pos && b->HandleAllocated())
      pos = DeferWindowPos(pos, b->Handle(), nullptr, r.Left, r.Top, r.Width(), r.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    else
      b->SetBoundsRect(r);
    b->SetVisible(true);
  }
  if (pos) EndDeferWindowPos(pos);
}

void TsRadioGroup::UpdateButtons() {
  if (ReadingOrLoading()) return;
  // The count must match the items before the captions are assigned by index.
  SetButtonCount(items_->Count());
  for (Integer i = 0; i < ButtonCount(); ++i) buttons_[size_t(i)]->SetCaption(items_->Strings(i));
  ArrangeButtons();
  Invalidate();
}

// Neither loop changes buttons_ itself: the button's constructor appends to it and the destructor
// erases from it. Going from 3 to 5 creates two buttons; going back frees the last two.
void TsRadioGroup::SetButtonCount(Integer Value) {
  while (ButtonCount() < Value) new TsGroupButton(this);
  while (ButtonCount() > Value) System::Free(buttons_.back());
}

void TsRadioGroup::ButtonClick(TObject* Sender) {
  // Loaded is checking the stored item, which is not a user's click and must not raise events.
  if (restoring_) return;
  Integer i = TsGroupButtonIndex(buttons_, dynamic_cast<TsGroupButton*>(Sender));
  if (i < 0) return;
  // Stored before Changed and Click, so that handlers read the new index.
  itemIndex_ = i;
  Changed();
  Click();
}

void TsRadioGroup::ItemsChange(TObject* Sender) {
  (void)Sender;
  if (!ReadingOrLoading()) {
    // Index 4 with 3 items left becomes 2; an emptied list gives -1.
    if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
    UpdateButtons();
  }
  for (TsGroupButton* b : buttons_) b->Loaded();
}

void TsRadioGroup::SetItems(TStrings* Value) {
  items_->Assign(Value);
}

void TsRadioGroup::SetItemIndex(Integer Value) {
  // While the group is being read its buttons may not exist yet, so the value is kept unclamped
  // and Loaded applies it.
  if (reading_) {
    itemIndex_ = Value;
    return;
  }
  Value = Sgroupbox::ClampItemIndex(Value, ButtonCount());
  if (Value == itemIndex_) return;
  if (itemIndex_ >= 0 && itemIndex_ < ButtonCount()) buttons_[size_t(itemIndex_)]->SetChecked(false);
  // Set before the new button is checked, so code that runs because of the check sees the new
  // index.
  itemIndex_ = Value;
  if (itemIndex_ >= 0) buttons_[size_t(itemIndex_)]->SetChecked(true);
}

void TsRadioGroup::SetColumns(Integer Value) {
  // Values outside the range are pulled in: 0 becomes 1 and 20 becomes 16.
  if (!Acctlprotocol::Store(columns_, Sgroupbox::ClampColumns(Value))) return;
  ArrangeButtons();
  Invalidate();
}

void TsRadioGroup::Loaded() {
  // Must run first: the inherited Loaded clears csLoading, and until then UpdateButtons returns at
  // once.
  TsGroupBox::Loaded();
  UpdateButtons();
  if (itemIndex_ >= 0 && itemIndex_ < ButtonCount()) {
    restoring_ = true;
    buttons_[size_t(itemIndex_)]->SetChecked(true);
    restoring_ = false;
  }
}

void TsRadioGroup::ReadState(TReader* Reader) {
  reading_ = true;
  TsGroupBox::ReadState(Reader);
  // Cleared before UpdateButtons, which would otherwise do nothing. If the form is still loading,
  // csLoading holds the work back until Loaded.
  reading_ = false;
  UpdateButtons();
}

// Carries a change of the group over to its buttons. Both callers run it after the message itself
// is handled, so it reads the new enabled state, font or size.
void TsRadioGroup::GroupFollowUp(const TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
      for (TsGroupButton* b : buttons_) {
        b->SetEnabled(Enabled());
        // The button's cached background may show the old state, so it is marked for rebuilding.
        b->SkinData()->BackgroundStale = true;
      }
      break;
    case CM_FONTCHANGED:
    case WM_SIZE:
      // Button places depend on the font height as well as on the group's size.
      ArrangeButtons();
      break;
    default:
      break;
  }
}

bool TsRadioGroup::CtlMessage(TMessage& Message) {
  TsGroupBox::CtlMessage(Message);
  GroupFollowUp(Message);
  return true;
}

bool TsRadioGroup::CtlUnskinned(TMessage& Message) {
  CtlAncestor(Message);
  GroupFollowUp(Message);
  return true;
}

bool TsRadioGroup::CtlSkinChanged(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  // Buttons are placed before the base class repaints the box.
  if (Step == Acctlprotocol::TacCmdStep::Refresh) ArrangeButtons();
  return TsGroupBox::CtlSkinChanged(Step, Message);
}

void TsRadioGroup::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(*this, Message);
}

namespace Sgroupbox {

void Initialization() {
  Typinfo::RegisterEnum<Sgroupbox::TsCaptionLayout>("TsCaptionLayout",
                                                    {"clTopLeft", "clTopCenter", "clTopRight"});
  Typinfo::Register<TsMargin>()
      .Prop("Left", &TsMargin::Left, &TsMargin::SetLeft)
      .Default(2)
      .Prop("Top", &TsMargin::Top, &TsMargin::SetTop)
      .Default(0)
      .Prop("Right", &TsMargin::Right, &TsMargin::SetRight)
      .Default(2)
      .Prop("Bottom", &TsMargin::Bottom, &TsMargin::SetBottom)
      .Default(0);
  // SkinData has no setter, so the object itself cannot be replaced through the property.
  Typinfo::Register<TsGroupBox>()
      .Prop("SkinData", &TsGroupBox::SkinData, nullptr)
      .Prop("CaptionLayout", &TsGroupBox::CaptionLayout, &TsGroupBox::SetCaptionLayout)
      .Default(Sgroupbox::clTopLeft)
      .Prop("CaptionMargin", &TsGroupBox::CaptionMargin, &TsGroupBox::SetCaptionMargin)
      .Prop("CaptionYOffset", &TsGroupBox::CaptionYOffset, &TsGroupBox::SetCaptionYOffset)
      .Default(0)
      .Prop("CaptionSkin", &TsGroupBox::CaptionSkin, &TsGroupBox::SetCaptionSkin)
      .Prop("CaptionWidth", &TsGroupBox::CaptionWidth, &TsGroupBox::SetCaptionWidth)
      .Default(0);
  // AnimatEvents is a set, so its default is a bit mask with just the aeGlobalDef bit on.
  Typinfo::Register<TsRadioGroup>()
      .Prop("Items", &TsRadioGroup::Items, &TsRadioGroup::SetItems)
      .Prop("ItemIndex", &TsRadioGroup::ItemIndex, &TsRadioGroup::SetItemIndex)
      .Default(-1)
      .Prop("Columns", &TsRadioGroup::Columns, &TsRadioGroup::SetColumns)
      .Default(1)
      .Prop("ShowFocus", &TsRadioGroup::ShowFocus, &TsRadioGroup::SetShowFocus)
      .Default(1)
      .Prop("AnimatEvents", &TsRadioGroup::AnimatEvents, &TsRadioGroup::SetAnimatEvents)
      .Default(Int64(1) << aeGlobalDef)
      .Prop("OnChanging", &TsRadioGroup::OnChanging);
  Typinfo::Register<TsGroupButton>();
}

void Finalization() {}

}  // namespace Sgroupbox
