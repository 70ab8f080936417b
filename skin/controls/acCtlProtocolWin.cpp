/*
 * Runs the window procedure of skinned controls. Two Dispatch entries, one for controls with a
 * window and one for those without, gather facts about the message and the control, and act on the
 * phase that Phase picks from them. Skin commands go through CommandTaken first and may end there
 * before readiness is looked at. What no step ends falls to the skin data's handling and the
 * class-library ancestor. The rest serves button painting from the cache bitmap: TacButtonRegion
 * holds a region until PaintButtonWindow hands it to the window, and the hint functions share one
 * stored application-wide value.
 */
#include "skin/controls/acCtlProtocolWin.h"

#include "classlib/win/ActnList.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCmdOriginWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/sAlphaGraphWin.h"

using Smessages::SM_ALPHACMD;

namespace {

const Acctlprotocol::TacProtocolTraits kButtonTraits;

// Starts from the default traits and sets three of them, so a default changed in TacProtocolTraits
// also reaches the windowless controls unless it is set here.
Acctlprotocol::TacProtocolTraits GraphicTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  return t;
}

const Acctlprotocol::TacProtocolTraits kGraphicTraits = GraphicTraits();

// A message without a case here becomes Other, so Phase can treat a further message specially only
// after it gets its own kind here.
Acctlprotocol::TacMsgKind KindOf(UINT msg) {
  using Acctlprotocol::TacMsgKind;
  if (msg == SM_ALPHACMD) return TacMsgKind::SkinCmd;
  switch (msg) {
    case WM_KILLFOCUS:
      return TacMsgKind::KillFocus;
    case WM_PAINT:
      return TacMsgKind::Paint;
    case WM_PRINT:
      return TacMsgKind::Print;
    case WM_ERASEBKGND:
      return TacMsgKind::Erase;
    default:
      return TacMsgKind::Other;
  }
}

}  // namespace

const Acctlprotocol::TacProtocolTraits& IacSkinnedCtl::CtlTraits() const {
  return kButtonTraits;
}

// A running fade is left alone only when a new skin reaches a control that is being designed
// inside a frame. In every other case it stops before the skin data handles the command.
void IacSkinnedCtl::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  TWinControl* w = CtlControl();
  TsCommonData* d = CtlSkinData();
  if (Step != TacCmdStep::NewSkin || !Svclutils::GetOwnerFrame(w) || !Acctlprotocol::Designing(w))
    CtlStopFading();
  Scommondata::CommonWndProc(Message, d);
  // The region goes after the skin data's handling and before the repaint, so the repaint does not
  // start with the old one. A new skin gets neither this step nor a repaint here.
  if (Step != TacCmdStep::NewSkin) CtlForgetRegion();
  // A refresh that comes while PrintTargetDC is set is not repainted; a removed skin is repainted
  // either way.
  if (Step == TacCmdStep::SkinRemoved || (Step == TacCmdStep::Refresh && !d->PrintTargetDC)) w->Repaint();
}

TsSkinManager* IacSkinnedGraphic::CtlManager() {
  TsCommonData* d = CtlSkinData();
  return d ? d->GetSkinManager() : Sskinmanager::DefaultManager;
}

const Acctlprotocol::TacProtocolTraits& IacSkinnedGraphic::CtlTraits() const {
  return kGraphicTraits;
}

bool IacSkinnedGraphic::CtlSkinned() {
  TsCommonData* d = CtlSkinData();
  return d && d->Skinned();
}

// Returning true ends the command in CommandTaken. An override that returns false lets it go on to
// CtlCommandFirst and, if that does not take it, to the phases.
bool IacSkinnedGraphic::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  (void)Step;
  Scommondata::CommonWndProc(Message, CtlSkinData());
  return true;
}

namespace Acctlprotocol {

bool Designing(TControl* C) {
  return C->ComponentState().Contains(csDesigning);
}

bool Destroying(TControl* C) {
  return C->ComponentState().Contains(csDestroying);
}

bool Shown(TControl* C) {
  return C->Visible() || Designing(C);
}

void RepaintStale(IacSkinnedCtl& C) {
  // The flag must be set before Repaint, which paints at once: a paint that ran first would still
  // copy the old cache.
  C.CtlSkinData()->BackgroundStale = true;
  C.CtlControl()->Repaint();
}

void QuietAncestor(IacSkinnedCtl& C, TMessage& Message) {
  TWinControl* w = C.CtlControl();
  // Whether redraw was switched off is remembered, and the handle is read again after the ancestor
  // ran, because its handling may destroy or recreate the window. Switching redraw on again does
  // not paint by itself.
  const bool own = w->HandleAllocated();
  if (own) SendMessageA(w->Handle(), WM_SETREDRAW, 0, 0);
  C.CtlAncestor(Message);
  if (own && w->HandleAllocated()) SendMessageA(w->Handle(), WM_SETREDRAW, 1, 0);
}

// Handle 0 is a valid glow and -1 means none, so a second call does nothing.
void HideGlow(TsCommonData* D) {
  if (D->GlowHandle >= 0) Acglow::HideGlow(D->GlowHandle);
  D->GlowHandle = -1;
}

void CommonTail(IacSkinnedCtl& C, TMessage& Message) {
  TWinControl* w = C.CtlControl();
  TsCommonData* d = C.CtlSkinData();
  if (Scommondata::CommonWndProc(Message, d)) return;
  // The ancestor runs before the switch, so Visible, Enabled and the font already have their new
  // values when the cases below read them.
  C.CtlAncestor(Message);
  if (Destroying(w)) return;
  switch (Message.Msg) {
    case WM_SETFONT:
      if (!Shown(w)) break;
      // Updating is cleared before the invalidation, since a button's paint draws nothing while
      // the flag is set.
      d->SetUpdating(false);
      d->Invalidate();
      break;
    case CM_CANCELMODE:
      if (d->GlowHandle >= 0) Acctlprotocol::HideGlow(d);
      break;
    case CM_VISIBLECHANGED:
      // The cache is marked stale even when the control was just hidden, so the next time it shows
      // it does not copy a picture of an old background.
      d->BackgroundStale = true;
      d->SetUpdating(false);
      if (Shown(w)) w->Repaint();
      break;
    case CM_ENABLEDCHANGED:
      if (!Shown(w)) break;
      // Only disabling stops a fade; enabling leaves a running one alone.
      if (!w->Enabled()) C.CtlStopFading();
      d->SetUpdating(false);
      d->Invalidate();
      break;
    case CM_ACTIONUPDATE:
      // The cast gives null when there is no action or one of another class, and Enabled then
      // stays as it is.
      if (auto* a = dynamic_cast<TCustomAction*>(w->Action())) w->SetEnabled(a->Enabled());
      break;
    default:
      break;
  }
}

namespace {

// The control's own hook comes first and can end everything. After it the hover mark is kept even
// for a disabled control, but CtlHoverEvent is raised only when the control is enabled and not
// being designed. The ancestor gets the message last.
void Unskinned(IacSkinnedCtl& C, TMessage& Message) {
  if (C.CtlUnskinned(Message)) return;
  TWinControl* w = C.CtlControl();
  TsCommonData* d = C.CtlSkinData();
  if (C.CtlTraits().UnskinnedHover && !Destroying(w) &&
      (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE)) {
    const bool entered = Message.Msg == CM_MOUSEENTER;
    d->MouseOver = entered;
    if (C.CtlTraits().UnskinnedHoverRepaints) w->Repaint();
    if (w->Enabled() && !Designing(w)) C.CtlHoverEvent(entered);
  }
  C.CtlAncestor(Message);
}

void Erase(IacSkinnedCtl& C, TMessage& Message) {
  TWinControl* w = C.CtlControl();
  TsCommonData* d = C.CtlSkinData();
  if (!C.CtlTraits().EraseFromCache) {
    // Result 1 tells Windows that the background is done, so nothing is filled before the paint
    // and the control does not flicker.
    Message.Result = 1;
    return;
  }
  if (!Shown(w)) {
    CommonTail(C, Message);
    return;
  }
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  // The cache is copied only when it exists, is not stale and no fade is showing frames; otherwise
  // nothing is drawn here and the coming paint has to cover the area.
  if (dc && d->CacheBitmap && !d->BackgroundStale && !C.CtlFadeRunning()) {
    const TRect r = Rect(0, 0, w->Width(), w->Height());
    Scommondata::CopyWinControlCache(w, d, r, r, dc, false, 0, 0);
  }
  Message.Result = 0;
}

// A container's 1-3 in the plan's order; false without a plan.
bool PassOn(IacSkinnedCtl& C, TMessage& Message, bool Own, const TacContainerPlan& Plan) {
  if (Plan.Change == TacCmdStep::On) return false;
  bool pass = true;
  // Steps run in order until End. An Own step that returns false only holds the command back from
  // the children; a later Finish still runs.
  for (TacContainerStep s : Plan.Steps) {
    switch (s) {
      case TacContainerStep::Prepare:
        C.CtlSkinChanging(Plan.Change, Own, Message);
        break;
      case TacContainerStep::Common:
        Scommondata::CommonWndProc(Message, C.CtlSkinData());
        break;
      case TacContainerStep::Own:
        pass = C.CtlSkinChanged(Plan.Change, Message);
        break;
      case TacContainerStep::PassOn:
        if (pass) Svclutils::AlphaBroadCast(C.CtlControl(), Message);
        break;
      case TacContainerStep::Finish:
        C.CtlSkinPassed(Plan.Change, Own, Message);
        break;
      case TacContainerStep::End:
        return true;
    }
  }
  return true;
}

// A windowed control's own part always ends 1-3; a windowless one's says
// whether it did.
bool SkinCommandEnds(IacSkinnedCtl& C, TacCmdStep Step, TMessage& Message) {
  C.CtlSkinCommand(Step, Message);
  return true;
}
bool SkinCommandEnds(IacSkinnedGraphic& C, TacCmdStep Step, TMessage& Message) {
  return C.CtlSkinCommand(Step, Message);
}

// A skin command's first step, then the control's own look at it: true
// when the message ended there.
template <class Ctl>
bool CommandTaken(Ctl& C, TacCmdStep Step, TMessage& Message) {
  switch (Step) {
    case TacCmdStep::NewSkin:
    case TacCmdStep::SkinRemoved:
    case TacCmdStep::Refresh:
      // For a windowless control that returns false here, the command goes on to CtlCommandFirst
      // below.
      if (SkinCommandEnds(C, Step, Message)) return true;
      break;
    case TacCmdStep::AnswerSkinned:
    case TacCmdStep::AnswerApp:
      Scommondata::StandardAnswer(Message);
      return true;
    case TacCmdStep::FadeEnded:
      C.CtlStopFading();
      return true;
    // The two ThenOn steps do their part and fall out of the switch, so the control's own look and
    // the later phases still see the command.
    case TacCmdStep::PrepareThenOn:
      C.CtlPrepareCache();
      break;
    case TacCmdStep::FrameThenOn:
      C.CtlFrameComing();
      break;
    case TacCmdStep::On:
      break;
  }
  return C.CtlCommandFirst(Message);
}

}  // namespace

void Dispatch(IacSkinnedCtl& C, TMessage& Message) {
  TWinControl* w = C.CtlControl();
  TsCommonData* d = C.CtlSkinData();
  // Read once up front, so the command step and the phase work from the same answer.
  const bool destroying = Destroying(w);
  uint16_t code = 0;
  // The sender check comes before any step of the control's own.
  if (Scommondata::ForeignCommand(w->HandleAllocated() ? w->Handle() : nullptr, Message)) return;
  // Without skin data (a part whose owner is no skinned control) the
  // ancestor takes everything.
  if (!d) {
    C.CtlAncestor(Message);
    return;
  }
  if (Message.Msg == SM_ALPHACMD) {
    if (C.CtlTraits().SkinCommandsNeedWindow && !w->HandleAllocated()) {
      C.CtlAncestor(Message);
      return;
    }
    code = Smessages::AlphaCode(Message.WParam);
    // LParam carries the sending manager. Comparing it with the skin data's manager is what
    // separates a command for this control's skin from one about another manager.
    const bool own = reinterpret_cast<TsSkinManager*>(Message.LParam) == d->GetSkinManager();
    // A container passes 1-3 on only here, behind the sender check.
    if (PassOn(C, Message, own, ContainerSteps(code, own, C.CtlTraits()))) return;
    if (CommandTaken(C, CommandStep(code, own, destroying, C.CtlTraits()), Message)) return;
  }
  TacMsgFacts f;
  f.Kind = KindOf(Message.Msg);
  f.Code = code;
  f.Destroying = destroying;
  f.Ready = Svclutils::ControlIsReady(w);
  f.Skinned = f.Ready && d->Skinned(true);
  const TacProtocolTraits& t = C.CtlTraits();
  if (t.ReadyUnlessCreating) f.Ready = !w->ControlState().Contains(csCreating);
  // Skinned depends on Ready, so it must be worked out again whenever Ready was replaced above,
  // and also when the trait asks for the test without an active manager. With neither trait in
  // play the first value stands.
  if (!t.SkinnedNeedsActiveManager || t.ReadyUnlessCreating)
    f.Skinned = f.Ready && d->Skinned(t.SkinnedNeedsActiveManager);
  TacPhase phase = Phase(f, t);
  // With CommonFirst the skin data handles the message before the phase does. Urgent then becomes
  // Own, because its own branch would run that handling a second time.
  if (t.CommonFirst && phase != TacPhase::Ancestor && phase != TacPhase::Silent) {
    if (Scommondata::CommonWndProc(Message, d)) return;
    if (phase == TacPhase::Urgent) phase = TacPhase::Own;
  }
  // The tail matches the choice above: after CommonFirst only the ancestor is left to call, else
  // CommonTail runs both.
  auto tail = [&] {
    if (t.CommonFirst)
      C.CtlAncestor(Message);
    else
      CommonTail(C, Message);
  };
  switch (phase) {
    case TacPhase::Silent:
      return;
    case TacPhase::Ancestor:
      Unskinned(C, Message);
      return;
    case TacPhase::EndUpdate:
      if (t.EndUpdatePassesOn) {
        // The control is painted only if it was held back or partly visible, but the ancestor gets
        // the message in any case.
        if (d->GetUpdating() || d->PartlyVisible) {
          d->SetUpdating(false);
          if (t.EndUpdatePaintsAtOnce)
            C.CtlPaint(nullptr);
          else if (!Designing(w))
            w->Repaint();
        }
        C.CtlAncestor(Message);
        return;
      }
      // An end of updating repaints only when the flag was set; otherwise the message is treated
      // like any other and takes the tail.
      if (d->UpdatingFlag) {
        d->SetUpdating(false);
        w->Repaint();
        return;
      }
      tail();
      return;
    case TacPhase::Urgent:
      // The cache is rebuilt before the skin data's handling, so that handling finds the new
      // picture.
      if (d->PaintUrgently) C.CtlPrepareCache();
      Scommondata::CommonWndProc(Message, d);
      return;
    case TacPhase::Paint:
      if (!Shown(w)) {
        tail();
        return;
      }
      // A control without a parent has no background to draw on, so the paint ends here with
      // nothing drawn.
      if (!w->Parent()) return;
      C.CtlPaint(reinterpret_cast<HDC>(Message.WParam));
      if (Designing(w)) tail();
      return;
    case TacPhase::Print:
      // Printing must give a picture even during an update, and a button's paint draws nothing
      // while updating is set.
      d->SetUpdating(false);
      C.CtlPaint(reinterpret_cast<HDC>(Message.WParam));
      if (t.PrintPassesOn) C.CtlAncestor(Message);
      return;
    case TacPhase::Erase:
      Erase(C, Message);
      return;
    case TacPhase::Own:
      if (!C.CtlMessage(Message)) tail();
      return;
  }
}

// Works like the windowed Dispatch, but takes skin data that may be null: manager and skinned
// state come from CtlManager and CtlSkinned, which allow for that. There are no container steps
// and no separate paint, print or erase branches.
void Dispatch(IacSkinnedGraphic& C, TMessage& Message) {
  TControl* c = C.CtlControl();
  TsCommonData* d = C.CtlSkinData();
  const bool destroying = Destroying(c);
  uint16_t code = 0;
  // Without a window the sender check goes by the thread alone.
  if (Scommondata::ForeignCommand(C.CtlWindow(), Message)) return;
  const TacProtocolTraits& t = C.CtlTraits();
  if (Message.Msg == SM_ALPHACMD) {
    code = Smessages::AlphaCode(Message.WParam);
    const bool own = reinterpret_cast<TsSkinManager*>(Message.LParam) == C.CtlManager();
    if (CommandTaken(C, CommandStep(code, own, destroying, t), Message)) return;
  }
  TacMsgFacts f;
  f.Kind = KindOf(Message.Msg);
  f.Code = code;
  f.Destroying = destroying;
  f.Ready = Svclutils::ControlIsReady(c);
  f.Skinned = f.Ready && C.CtlSkinned();
  switch (Phase(f, t)) {
    case TacPhase::Silent:
      return;
    case TacPhase::Ancestor:
      if (!C.CtlUnskinned(Message)) C.CtlAncestor(Message);
      return;
    default:
      // Nothing paints a window here: whatever else the phase, the
      // control's own handling takes it.
      if (C.CtlMessage(Message)) return;
      // The result is not looked at, so the ancestor and CtlAfterTail run even when the skin data
      // took the message.
      if (d) Scommondata::CommonWndProc(Message, d);
      C.CtlAncestor(Message);
      C.CtlAfterTail(Message);
      return;
  }
}

}  // namespace Acctlprotocol

// ---------------------------------------------------------------------------
void TacButtonRegion::Drop() {
  // Null and the placeholder 1 are no GDI objects and must not reach DeleteObject. Afterwards the
  // field is null, so NoneYet no longer holds.
  if (Real()) DeleteObject(region_);
  region_ = nullptr;
}

// A region that was made but never handed over still belongs to this object and is deleted first,
// so repeated cache builds do not pile up handles.
HRGN TacButtonRegion::Renew(Integer W, Integer H) {
  if (Real()) DeleteObject(region_);
  region_ = CreateRectRgn(0, 0, W, H);
  return region_;
}

void TacButtonRegion::HandTo(TWinControl* C, TsCommonData* D, HDC DC, bool Redraw) {
  // On these early returns the region stays here, and a later call can still hand it over.
  if (DC == D->PrintTargetDC || C->ControlState().Contains(csAlignmentNeeded) || !Real()) return;
  SetWindowRgn(C->Handle(), region_, Redraw);
  const TRect now = C->BoundsRect();
  TCacheInfo parentCache;
  Scommondata::GetParentCache(D, parentCache);
  const TsMaskData* md = Acctlprotocol::BorderOf(D);
  TWinControl* p = C->Parent();
  if (md && p && p->HandleAllocated() && !parentCache.Ready &&
      (lastBounds_.Width() > now.Width() || lastBounds_.Height() > now.Height())) {
    // What the old corners covered in the parent shows again.
    const TRect& o = lastBounds_;
    const Integer l = md->BorderLeft, t = md->BorderTop, r = md->BorderRight, b = md->BorderBottom;
    // Three corners of the old bounds, in the parent's coordinates. Old bounds 0, 0, 100, 30 with
    // borders of 4 give 96, 0, 100, 4, then 96, 26, 100, 30 and 0, 26, 4, 30.
    const RECT gone[] = {{o.Right - r, o.Top, o.Right, o.Top + t},
                         {o.Right - r, o.Bottom - b, o.Right, o.Bottom},
                         {o.Left, o.Bottom - b, o.Left + l, o.Bottom}};
    for (const RECT& g : gone) InvalidateRect(p->Handle(), &g, TRUE);
  }
  lastBounds_ = now;
  region_ = nullptr;  // the window owns it now
}

namespace Acctlprotocol {

namespace {

// The huge button's mask: its corners cut the window's region.
constexpr int16_t kRegionCorners = 2;

}  // namespace

TBitmap* BeginCache(TsCommonData* D, TWinControl* Parent, TCacheInfo& Ci) {
  TacBGInfo info;
  Sgraphutils::GetBGInfo(info, Parent, false);
  if (info.Kind == btNotReady) {
    // Marking the skin data as updating keeps the button from painting without a background until
    // the update ends. Callers must check for null before drawing.
    D->SetUpdating(true);
    return nullptr;
  }
  Ci = Sgraphutils::BGInfoToCI(info);
  Scommondata::InitCacheBmp(D);
  return D->CacheBitmap;
}

// The index is checked before it is cast to size_t, as a negative one would turn into a huge
// subscript. The result points into the manager's own Sections, so do not keep it across a skin
// change.
const TsGeneralData* SectionOf(TsCommonData* D) {
  TsSkinManager* m = D->GetSkinManager();
  if (!m || !m->IsValidSkinIndex(D->SectionIndex)) return nullptr;
  return &m->Sections[size_t(D->SectionIndex)];
}

const TsMaskData* BorderOf(TsCommonData* D) {
  TsSkinManager* m = D->GetSkinManager();
  if (!m || !m->IsValidImgIndex(D->BorderMaskIndex)) return nullptr;
  return &m->Images[size_t(D->BorderMaskIndex)];
}

bool RegionCorners(const TsMaskData* Md) {
  return Md && Md->CornerKey == kRegionCorners;
}

void PaintButtonBorder(TsCommonData* D, TacButtonRegion& R, TBitmap* Bmp, const TCacheInfo& Ci, TPoint Pos,
                       Integer State, bool RegionAllowed, TacBorderStep Step) {
  const TsMaskData* md = BorderOf(D);
  if (!md) return;
  // With PaintMode 3, 3 & 2 is 2, so state 0 draws no border while state 1 does.
  const bool shown = !(State == 0 && (md->PaintMode & 2));
  const Integer w = Bmp->Width(), h = Bmp->Height();
  if (RegionCorners(md) && RegionAllowed) {
    // The region is renewed even when the border is not shown, which leaves a plain rectangle for
    // the window. PaintOnly relies on an earlier renewal: without a region it draws nothing.
    if (Step != TacBorderStep::PaintOnly) R.Renew(w, h);
    if (Step != TacBorderStep::RenewOnly && shown && R.Handle())
      Sborders::PaintRgnBorder(Bmp, R.Handle(), true, *md, State);
  } else if (Step != TacBorderStep::RenewOnly && shown) {
    // The parent's cache is addressed from its own origin, so a copy is shifted by the button's
    // position: offset 5 and Pos.X 20 give 25. The caller's Ci stays unchanged.
    TCacheInfo moved = Ci;
    moved.OffsetX += Pos.X;
    moved.OffsetY += Pos.Y;
    Salphagraph::DrawSkinRect(Bmp, Rect(0, 0, w, h), moved, *md, State, true, D->GetSkinManager());
  }
}

void PaintButtonWindow(IacSkinnedCtl& C, TacButtonRegion& R, HDC DC, Integer State, bool Rebuild) {
  TWinControl* c = C.CtlControl();
  TsCommonData* d = C.CtlSkinData();
  // While an animation runs, only a paint into the print target goes through.
  if (Svclutils::InAnimationProcess && !(DC && DC == d->PrintTargetDC)) return;
  const HWND h = c->Handle();
  PAINTSTRUCT ps{};
  const bool began = !DC && !Svclutils::InAnimationProcess;
  // BeginPaint validates the window, without which Windows would keep sending WM_PAINT. Drawing
  // goes to the DC from GetDC, which is not clipped to the update region, so the whole button is
  // copied.
  if (began) BeginPaint(h, &ps);
  const bool own = !DC;
  const HDC dc = own ? GetDC(h) : DC;
  d->SetUpdating(d->GetUpdating());
  if (!d->UpdatingFlag && !C.CtlFadeRunning()) {
    TWinControl* p = c->Parent();
    const bool halfVisible = p && !Acntutils::RectInRect(p->ClientRect(), c->BoundsRect());
    // An existing stale mark is kept. A button that is cut off by its parent, or whose parent
    // reports being partly visible, is rebuilt on every paint.
    d->BackgroundStale =
        d->BackgroundStale || halfVisible || (p && Svclutils::GetBoolMsg(p, Smessages::accQueryPartVisible));
    // Must be read before Forget, which clears the nothing-made-yet mark; afterwards the first
    // hand-over would no longer ask for a redraw.
    const bool regionRedraw = R.NoneYet() || Sstylesimply::aSkinChanging;
    R.Forget();
    const TsMaskData* md = BorderOf(d);
    bool ready = true;
    if (RegionCorners(md) && !Designing(c)) {
      // Rebuilt on every paint, because HandTo gives the region away and the next hand-over needs
      // a new one.
      ready = C.CtlPrepareCache();
      if (ready) {
        Salphagraph::UpdateCorners(d, State, TsCorners{scLeftTop, scLeftBottom, scRightTop, scRightBottom});
        const Integer w = c->Width(), ht = c->Height();
        const HDC src = d->CacheBitmap->Canvas()->Handle();
        TsSkinManager* m = d->GetSkinManager();
        const Integer l = m->MaskWidthLeft(d->BorderMaskIndex), t = m->MaskWidthTop(d->BorderMaskIndex);
        const Integer r = m->MaskWidthRight(d->BorderMaskIndex), b = m->MaskWidthBottom(d->BorderMaskIndex);
        // The border parts are copied before the region is handed over. At 80 x 25 with borders of
        // 4 these are the top left 4 x 4, the bottom strip 80 x 4 from y 21, and the two right
        // corners from x 76.
        BitBlt(dc, 0, 0, l, t, src, 0, 0, SRCCOPY);
        BitBlt(dc, 0, ht - b, w, b, src, 0, ht - b, SRCCOPY);
        BitBlt(dc, w - r, ht - b, r, b, src, w - r, ht - b, SRCCOPY);
        BitBlt(dc, w - r, 0, r, t, src, w - r, 0, SRCCOPY);
        R.HandTo(c, d, dc, regionRedraw);
      }
    } else if (d->BackgroundStale || Rebuild) {
      ready = C.CtlPrepareCache();
    }
    if (ready && d->CacheBitmap) {
      // A DC of our own goes back as it came: its state needs no keeping.
      const int saved = own ? 0 : SaveDC(dc);
      BitBlt(dc, 0, 0, c->Width(), c->Height(), d->CacheBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
      if (!own) RestoreDC(dc, saved);
    }
  }
  if (own) ReleaseDC(h, dc);
  if (began) EndPaint(h, &ps);
}

namespace {
// Who stored the hints (null: a control that gives them back itself).
const void* gHintsStoredBy = nullptr;
}  // namespace

void SaveHints(const void* By) {
  // A second call while hints are stored changes nothing; otherwise the false set below would be
  // saved as the program's own value.
  if (Sconst::ShowHintStored) return;
  Sconst::AppShowHint = Forms::Application->ShowHint();
  Forms::Application->SetShowHint(false);
  // Taken after our own SetShowHint, so that call is not mistaken for one by the program when
  // RestoreHints compares.
  Sconst::HintSetsAtStore = Forms::Application->ShowHintSets();
  Sconst::ShowHintStored = true;
  gHintsStoredBy = By;
}

void RestoreHints() {
  gHintsStoredBy = nullptr;
  if (!Sconst::ShowHintStored) return;
  // The program set the hints while the press held them: its value stays.
  if (Forms::Application && Forms::Application->ShowHintSets() == Sconst::HintSetsAtStore)
    Forms::Application->SetShowHint(Sconst::AppShowHint);
  // Cleared even when the program's newer value stays, so the next press can store again.
  Sconst::ShowHintStored = false;
}

void ReleaseHints(const void* By) {
  // By is only compared, never followed, so a control may pass itself while being destroyed. Null
  // matches nothing here, not even hints stored with null.
  if (By && gHintsStoredBy == By) RestoreHints();
}

// The old list is let go before the field changes, since Field is the only way to reach it.
// Passing the same list again detaches and reattaches it, and null only detaches.
void LinkImages(TComponent* Owner, TCustomImageList*& Field, TCustomImageList* Value, TChangeLink* Link) {
  if (Field) {
    Field->UnRegisterChanges(Link);
    Field->RemoveFreeNotification(Owner);
  }
  Field = Value;
  if (Field) {
    Field->RegisterChanges(Link);
    Field->FreeNotification(Owner);
  }
}

}  // namespace Acctlprotocol
