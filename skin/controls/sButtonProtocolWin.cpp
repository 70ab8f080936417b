// The push-button protocol that the push and bitmap buttons share
// (TacSkinnedButton).
#include "classlib/win/ActnList.h"
#include "classlib/win/Messages.h"
#include "skin/controls/sButtonWin.h"
#include "skin/core/acAnimClock.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Acctlprotocol::Designing;
using Acctlprotocol::Destroying;
using Acctlprotocol::HideGlow;
using Acctlprotocol::SectionOf;
using Acctlprotocol::Shown;

// Collects what the state choice needs, apart from Default, which is left to the button class. The
// window is asked just when it exists, because reading Handle would create it. GetAsyncKeyState
// reports physical buttons, so with swapped buttons the right one is read as the main one.
Sbutton::TacStateFacts TacSkinnedButton::StateFacts() {
  TWinControl* w = CtlControl();
  Sbutton::TacStateFacts f;
  if (w->HandleAllocated()) f.Pushed = (SendMessageA(w->Handle(), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  f.GlobalFlag = Sconst::fGlobalFlag;
  f.MouseOver = skinData_->MouseOver;
  // Asked only where it decides the state (a pushed button with the pointer
  // away): the question is not free, and every paint asks for the state.
  if ((f.Pushed || f.GlobalFlag) && !f.MouseOver)
    f.LeftHeld = GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) < 0;
  f.Down = down_;
  f.Designing = Designing(w);
  // Hot only under the pointer: a focused button at rest keeps its normal
  // (or default) face with its focus mark, so hovering it still shows.
  f.Active = skinData_->MouseOver && Scommondata::ControlIsActive(skinData_);
  return f;
}

// Rebuilds the cached picture in layers: background, border, colour shift, content, disabled look,
// then the button's own last touch. Each step works on what the earlier ones left in the bitmap,
// so their order is part of the look. Returns false when there is no bitmap to paint on, and the
// cache then stays marked as it was.
bool TacSkinnedButton::PrepareCache() {
  TWinControl* w = CtlControl();
  const TacButtonTraits& t = ButtonTraits();
  TCacheInfo ci;
  TBitmap* bmp = Acctlprotocol::BeginCache(skinData_, w->Parent(), ci);
  if (!bmp) return false;
  bmp->Canvas()->Font()->Assign(w->Font());
  const TsGeneralData* sec = SectionOf(skinData_);
  // This is an image index, not the raw state: in a section with two images a pressed button gets
  // 1, and the press shift of the background below does not apply. Without a section the index is
  // 0.
  const Integer state = Sbutton::StateIndex(CurrentState(), sec ? sec->StateCount : 1);
  const TPoint pos{w->Left(), w->Top()};
  const TPoint bgPos = t.BackgroundFollowsPress && state == 2 ? TPoint{pos.X + 1, pos.Y + 1} : pos;
  Sgraphutils::PaintItemBG(skinData_, ci, state, Rect(0, 0, w->Width(), w->Height()), bgPos, bmp);
  // The window's region is left alone while an animation or a fade runs, and at design time unless
  // the button kind allows it.
  const bool regionAllowed =
      !Svclutils::InAnimationProcess && !CtlFadeRunning() && (t.RegionWhileDesigning || !Designing(w));
  using Acctlprotocol::TacBorderStep;
  // When the border belongs over the content, the first call just renews the region and a second
  // one after PaintContent paints the border. Otherwise the first call does both.
  const bool borderOver = BorderOverContent();
  Acctlprotocol::PaintButtonBorder(skinData_, region_, bmp, ci, pos, state, regionAllowed,
                                   borderOver ? TacBorderStep::RenewOnly : TacBorderStep::RenewAndPaint);
  // Done before PaintContent, so caption and glyph keep their own colours.
  if (skinData_->HUEOffset() || skinData_->Saturation()) {
    TacRaster raster = Acraster::RasterOf(bmp);
    if (skinData_->HUEOffset()) Sgraphutils::ChangeBmpHUE(&raster, skinData_->HUEOffset());
    if (skinData_->Saturation()) Sgraphutils::ChangeBmpSaturation(&raster, skinData_->Saturation());
  }
  PaintContent(bmp, state);
  if (borderOver)
    Acctlprotocol::PaintButtonBorder(skinData_, region_, bmp, ci, pos, state, regionAllowed,
                                     TacBorderStep::PaintOnly);
  // A disabled action dims the button even when the control itself is still enabled.
  auto* action = dynamic_cast<TCustomAction*>(w->Action());
  if (!w->Enabled() || (action && !action->Enabled()))
    Salphagraph::BmpDisabledKind(bmp, disabledKind_, w->Parent(), ci, pos);
  CachePainted(bmp);
  // Cleared last, so the cache counts as fresh only once all layers are in it.
  skinData_->BackgroundStale = false;
  return true;
}

// The timer may not exist yet; no timer means no fade.
bool TacSkinnedButton::CtlFadeRunning() {
  return fadeTimer_ && fadeTimer_->Running();
}

void TacSkinnedButton::CtlStopFading() {
  Sfade::StopFading(fadeTimer_, skinData_);
}

// animatEvents_ decides whether this event may fade.
void TacSkinnedButton::ChangePaint(bool Clicked, TacAnimatEvent Event) {
  Sfade::DoChangePaint(fadeTimer_, skinData_, Clicked, Sfade::EventEnabled(Event, animatEvents_, nullptr),
                       fdUp);
}

void TacSkinnedButton::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  // Stopped before the base class handles the step, so no fade carries pictures of the old skin
  // into the new one.
  if (Step == TacCmdStep::NewSkin && ButtonTraits().NewSkinStopsFade) CtlStopFading();
  IacSkinnedCtl::CtlSkinCommand(Step, Message);
}

void TacSkinnedButton::CtlForgetRegion() {
  // A region not yet handed to the window is still ours to delete.
  region_.Drop();
  TWinControl* w = CtlControl();
  // Takes the shape off the window without a redraw. The test avoids creating a window just to
  // clear its region.
  if (w->HandleAllocated()) SetWindowRgn(w->Handle(), nullptr, FALSE);
}

// Drops just the region waiting to be set; the one the window already has stays.
void TacSkinnedButton::CtlFrameComing() {
  if (region_.Real()) region_.Drop();
}

void TacSkinnedButton::CtlHoverEvent(bool Entered) {
  const TNotifyEvent& e = Entered ? OnMouseEnter : OnMouseLeave;
  if (e) e(CtlControl());
}

// False means the message was not taken, as for a hidden button or one being designed. While the
// ancestor handles the message the shared flag is up, so a focus message nested in it goes plainly
// to the ancestor and starts no second round of repainting.
bool TacSkinnedButton::FocusIn(TMessage& Message) {
  TWinControl* w = CtlControl();
  bool& changing = *ButtonTraits().FocusChanging;
  if (Designing(w) || !w->Visible()) return false;
  if (w->Enabled() && !Destroying(w) && !changing) {
    changing = true;
    Acctlprotocol::QuietAncestor(*this, Message);
    changing = false;
    // An existing fade timer is told of the change and no invalidation is made here; without one
    // the button is simply repainted.
    if (fadeTimer_)
      fadeTimer_->Change();
    else
      skinData_->Invalidate();
    return true;
  }
  CtlAncestor(Message);
  return true;
}

// The button kinds differ when nothing is to be drawn: a guarded one passes the message to the
// ancestor itself if disabled or being destroyed, the other reports it as not taken.
bool TacSkinnedButton::FocusOut(TMessage& Message) {
  TWinControl* w = CtlControl();
  const bool guarded = ButtonTraits().KillFocusAsSetFocus;
  if (guarded && (Designing(w) || !w->Visible())) return false;
  if (!w->Enabled() || Destroying(w)) {
    if (!guarded) return false;
    CtlAncestor(Message);
    return true;
  }
  // A fade still running would go on showing the focused look, so it ends before the focus leaves.
  CtlStopFading();
  Acctlprotocol::QuietAncestor(*this, Message);
  if (skinData_->Skinned()) {
    skinData_->HasFocus = false;
    skinData_->Invalidate();
    HideGlow(skinData_);
  }
  return true;
}

// Sorts out the messages that buttons treat in their own way. True reports a message as dealt
// with; false leaves it to the caller, often after a side effect here such as marking the cache
// stale.
bool TacSkinnedButton::CtlMessage(TMessage& Message) {
  TWinControl* w = CtlControl();
  const TacButtonTraits& t = ButtonTraits();
  switch (Message.Msg) {
    case WM_UPDATEUISTATE:
      if (!Shown(w)) return false;
      Message.Result = t.UiStateResult;
      return true;
    case CN_DRAWITEM:
      if (t.DrawItemClears) {
        Message.WParam = 0;
        Message.LParam = 0;
      }
      // Answered as drawn, though nothing is painted here.
      Message.Result = 1;
      return true;
    // Taken without calling the ancestor from here.
    case WM_ENABLE:
      return true;
    case WM_MOVE:
      // A see-through face contains the parent's picture at the old position, so a move spoils the
      // cache. The hot transparency matters only while the control is active.
      if (const TsGeneralData* s = SectionOf(skinData_))
        if (s->Transparency > 0 || (s->HotTransparency > 0 && Scommondata::ControlIsActive(skinData_)))
          Acctlprotocol::RepaintStale(*this);
      return false;
    case WM_SIZE:
      if (t.SizeHidesGlow) HideGlow(skinData_);
      return false;
    case WM_WINDOWPOSCHANGED:
      // Marked but not repainted here; the next paint rebuilds the cache.
      skinData_->BackgroundStale = true;
      return false;
    case WM_SETFOCUS:
    case CM_ENTER:
      return FocusIn(Message);
    case WM_KILLFOCUS:
    case CM_EXIT:
      return FocusOut(Message);
    case CM_FOCUSCHANGED:
      if (w->Visible()) {
        // When a focus change is already being passed on, the message goes to the ancestor
        // directly instead of through a second quiet call.
        if (*t.FocusChanging)
          CtlAncestor(Message);
        else
          Acctlprotocol::QuietAncestor(*this, Message);
      }
      return false;
    case WM_SETTEXT:
      if (!t.QuietSetText || !w->Showing()) return false;
      CtlStopFading();
      Acctlprotocol::QuietAncestor(*this, Message);
      return true;
    case CM_DIALOGCHAR:
      // The space bar presses a focused button, so fade and glow give way to an immediate repaint.
      if (w->Enabled() && w->Focused() && Message.WParam == VK_SPACE) {
        CtlStopFading();
        HideGlow(skinData_);
        Acctlprotocol::RepaintStale(*this);
      }
      return false;
    case CM_TEXTCHANGED:
      // A button kind without TextChangeWhenShown is invalidated even while hidden.
      if (!Destroying(w) && (!t.TextChangeWhenShown || Shown(w))) skinData_->Invalidate();
      return true;
    case CM_MOUSEENTER:
      // The MouseOver test lets a repeated enter pass without a second event or fade.
      if (w->Enabled() && !Designing(w) && !skinData_->MouseOver && !Sconst::MouseForbidden) {
        if (OnMouseEnter) OnMouseEnter(w);
        // Set before ChangePaint, because StateFacts reads it to find the button hot. The handler
        // above still runs with the old value.
        skinData_->MouseOver = true;
        skinData_->BackgroundStale = false;
        ChangePaint(false, aeMouseEnter);
      }
      return false;
    case CM_MOUSELEAVE:
      // MouseOver is not tested here, so the leave event also comes when the enter was held back
      // by MouseForbidden.
      if (w->Enabled() && !Designing(w)) {
        if (OnMouseLeave) OnMouseLeave(w);
        skinData_->MouseOver = false;
        skinData_->BackgroundStale = false;
        ChangePaint(false, aeMouseLeave);
      }
      return false;
    case CM_UIACTIVATE:
      skinData_->SetUpdating(false);
      return false;
    default:
      return false;
  }
}

void TacSkinnedButton::KeyReleased(const TMessage& Message) {
  if (skinData_->Skinned() && Message.WParam == VK_SPACE) Acctlprotocol::RepaintStale(*this);
}

// Begins the pressed look for a skinned, enabled button at run time; otherwise it leaves without a
// trace.
void TacSkinnedButton::Pressed(TMouseButton Button) {
  TWinControl* w = CtlControl();
  if (!skinData_->Skinned() || !w->Enabled() || Designing(w)) return;
  skinData_->SetUpdating(false);
  if (Button == mbLeft) Acctlprotocol::SaveHints();
  // Set for any mouse button and used up by Released, which can so tell its own press from one
  // that began elsewhere.
  mouseClicked_ = true;
  // A button held by Down shows the pressed picture already, so there is nothing to fade to.
  if (Button == mbLeft && !down_) {
    skinData_->BackgroundStale = false;
    ChangePaint(true, aeMouseDown);
  }
  Acctlprotocol::RestoreHints();
}

// The result tells the caller whether the ancestor should still see the release.
bool TacSkinnedButton::Released(TMouseButton Button) {
  TWinControl* w = CtlControl();
  const bool endsUnpressed = ButtonTraits().ReleaseEndsUnpressed;
  if (endsUnpressed && Destroying(w)) return false;
  if (!skinData_->Skinned() || !w->Enabled() || Designing(w)) return true;
  // Only hints that were stored are given back (a press that began
  // elsewhere stored none).
  if (Button == mbLeft) Acctlprotocol::RestoreHints();
  // No press of ours came before, so there is no pressed look to undo; a running fade just ends.
  if (!mouseClicked_ || Destroying(w)) {
    if (endsUnpressed) return false;
    CtlStopFading();
    return true;
  }
  mouseClicked_ = false;
  if (Button != mbLeft) return true;
  // A fade at level 3 of 10, for example, never reached the full pressed picture.
  if (fadeTimer_ && fadeTimer_->State().Level < fadeTimer_->State().Iterations) {
    // A click shorter than the fade shows the pressed picture a moment.
    fadeTimer_->Enable(false);
    skinData_->BackgroundStale = true;
    // StateFacts reports this flag, so the button counts as pressed though the mouse is up. The
    // redraw is immediate, which lets the flag come down right after it, before other buttons
    // paint with it.
    Sconst::fGlobalFlag = true;
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Sconst::fGlobalFlag = false;
    Acanimclock::Clock().Sleep(30);
  }
  skinData_->SetUpdating(false);
  // Asked again, because the forced paint can run user handlers.
  if (!Destroying(w)) {
    skinData_->BackgroundStale = false;
    ChangePaint(true, aeMouseUp);
  }
  return true;
}
