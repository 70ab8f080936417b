/*
 * Connects a control's skin data with the event machine. Feeding an event reads the control's
 * present traits, copies the stored flags into a temporary state, lets that state decide, and
 * writes the flags back before the decision is returned. Nothing survives between calls except in
 * the TsCommonData.
 */
#include "skin/core/sCommonStateWin.h"

#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"

namespace Scommondata {

TacCtlTraits TraitsOf(TsCommonData* d, bool withMove) {
  TacCtlTraits t = KindTraits(d->KindCode);
  TControl* c = d->HostControl;
  t.Skinned = d->Skinned();
  t.Designing = c && c->ComponentState().Contains(csDesigning);
  auto* w = dynamic_cast<TWinControl*>(c);
  t.Windowed = w != nullptr;
  t.DefaultManager = Sskinmanager::DefaultManager != nullptr;
  t.Enabled = !c || c->Enabled();
  t.Visible = c && c->Visible();
  t.Focusable = w && w->CanFocus() && w->TabStop();
  // SectionIndex starts at -1, which size_t turns into a huge index, so the section is read for
  // skinned controls only.
  if (t.Skinned) {
    const TsGeneralData& s = d->GetSkinManager()->Sections[size_t(d->SectionIndex)];
    t.StateCount = s.StateCount;
    t.Gradient = s.GradientPercent > 0;
  }
  if (withMove) t.MoveRepaints = d->RepaintIfMoved();
  return t;
}

TacCtlState StateOf(const TsCommonData* d) {
  TacCtlState s;
  s.MouseOver = d->MouseOver;
  s.HasFocus = d->HasFocus;
  s.Stale = d->BackgroundStale;
  s.GlowShown = d->GlowHandle >= 0;
  return s;
}

// GlowShown has no counterpart here: GlowHandle stays as it was, so a changed glow must come from
// the caller.
void KeepState(TsCommonData* d, const TacCtlState& s) {
  d->MouseOver = s.MouseOver;
  d->HasFocus = s.HasFocus;
  d->BackgroundStale = s.Stale;
}

TacCtlDecision FeedState(TsCommonData* d, TacCtlEvent e, const TacCtlTraits& t) {
  TacCtlState s = StateOf(d);
  TacCtlDecision r = s.Feed(e, t);
  KeepState(d, s);
  return r;
}

TacCtlDecision FeedState(TsCommonData* d, TacCtlEvent e) {
  return FeedState(d, e, TraitsOf(d));
}

}  // namespace Scommondata
