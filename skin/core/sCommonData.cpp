/*
 * Turns one control event at a time into orders for the cache, the glow, the frame and the
 * background. Feed updates the few flags kept per control and compares the state index before and
 * after, while the facts about the control come in as traits with each call. Nothing here draws or
 * sends messages. The glow flag follows the GlowShown and GlowHidden events, not the orders given,
 * so the caller has to report back once it has shown or hidden the glow.
 */
#include "skin/core/sCommonData.h"

#include "skin/core/Smessages.h"
#include "skin/core/sConst.h"

namespace Scommondata {

TacCtlTraits KindTraits(Integer kindCode) {
  TacCtlTraits t;
  t.ForbidMouse = Sconst::sForbidMouse.Contains(kindCode);
  // Speed buttons and buttons draw their hot look themselves.
  t.MayGlow = !Sconst::sCanNotBeHot.Contains(kindCode) && (kindCode < 92 || kindCode > 94);
  t.EditLike = Sconst::sEditCtrls.Contains(kindCode);
  return t;
}

bool TacCtlState::Hot(const TacCtlTraits& t) const {
  if (!t.Enabled || t.Designing) return false;
  // Focus makes a control hot even where the mouse is forbidden to.
  return HasFocus || (MouseOver && !t.ForbidMouse);
}

Integer TacCtlState::StateIndex(const TacCtlTraits& t) const {
  return t.Skinned && t.StateCount > 1 && Hot(t) ? 1 : 0;
}

TacCtlDecision TacCtlState::Feed(TacCtlEvent e, const TacCtlTraits& t) {
  TacCtlDecision d;
  // Uses the traits of this call, so StateChanged tells only what the event did to the flags: a
  // control that arrives here already disabled has index 0 before and after.
  Integer before = StateIndex(t);
  auto stale = [&] {
    Stale = true;
    d.CacheStale = true;
  };
  auto hideGlow = [&] {
    if (GlowShown) d.Glow = TacGlowOrder::Hide;
  };
  switch (e) {
    case TacCtlEvent::MouseEnter:
      if (t.Designing || !t.Skinned) break;
      if (!t.ForbidMouse) MouseOver = true;
      // Without a window or a manager tracking the hot control only the flag
      // follows the mouse.
      if (t.Windowed && t.DefaultManager) {
        if (t.MayGlow) d.Glow = TacGlowOrder::Show;
        if (t.EditLike && t.StateCount > 1) {
          stale();
          d.Redraw = TacFrameRedraw::NonClient;
        }
      }
      break;
    case TacCtlEvent::MouseLeave:
      if (t.Designing || !t.Skinned) break;
      if (!t.ForbidMouse) MouseOver = false;
      if (t.MayGlow) hideGlow();
      if (t.Visible && t.EditLike) {
        stale();
        d.Redraw = TacFrameRedraw::NonClient;
      }
      break;
    case TacCtlEvent::FocusSet:
      if (!t.Focusable) break;
      stale();
      HasFocus = true;
      if (t.Skinned && t.EditLike && t.StateCount > 1) d.Redraw = TacFrameRedraw::Frame;
      break;
    case TacCtlEvent::FocusKilled:
      if (!t.Focusable) break;
      stale();
      HasFocus = false;
      // Also when the skin went away meanwhile: the hot frame must go.
      if (t.EditLike && t.Visible) d.Redraw = TacFrameRedraw::Frame;
      break;
    case TacCtlEvent::EnabledChanged:
      // Both flags go even if the control is still enabled, as a font change comes in as this
      // event too.
      MouseOver = false;
      HasFocus = false;
      if (!t.Enabled) hideGlow();
      break;
    case TacCtlEvent::CacheInvalidated:
    case TacCtlEvent::SkinChanged:
      stale();
      break;
    case TacCtlEvent::Painted:
      Stale = false;
      break;
    case TacCtlEvent::GlowShown:
      GlowShown = true;
      break;
    case TacCtlEvent::GlowHidden:
      GlowShown = false;
      break;
    case TacCtlEvent::Moved:
      if (t.MoveRepaints) {
        stale();
        d.Background = TacBgNotice::Self;
      }
      hideGlow();
      break;
    case TacCtlEvent::Resized:
      if (!t.Skinned) break;
      stale();
      // A gradient is spread over the whole area, so a new size changes what lies behind the
      // children.
      if (t.Windowed && t.Gradient) d.Background = TacBgNotice::Children;
      hideGlow();
      break;
  }
  d.StateIndex = StateIndex(t);
  d.StateChanged = d.StateIndex != before;
  return d;
}

}  // namespace Scommondata
