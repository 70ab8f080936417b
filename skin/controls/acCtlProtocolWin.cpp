#include "skin/controls/acCtlProtocolWin.h"

#include "classlib/win/ActnList.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acGlowWin.h"

using Smessages::SM_ALPHACMD;

namespace {

const Acctlprotocol::TacProtocolTraits kButtonTraits;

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

void HideGlow(TsCommonData* d) {
  if (d->GlowHandle >= 0) Acglow::HideGlow(d->GlowHandle);
  d->GlowHandle = -1;
}

}  // namespace

const Acctlprotocol::TacProtocolTraits& IacSkinnedCtl::CtlTraits() const {
  return kButtonTraits;
}

void IacSkinnedCtl::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  TWinControl* w = CtlControl();
  TsCommonData* d = CtlSkinData();
  if (Step != TacCmdStep::NewSkin || !Svclutils::GetOwnerFrame(w) || !Acctlprotocol::Designing(w))
    CtlStopFading();
  Scommondata::CommonWndProc(Message, d);
  if (Step == TacCmdStep::SkinRemoved || (Step == TacCmdStep::Refresh && !d->PrintTargetDC)) w->Repaint();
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
  C.CtlSkinData()->BackgroundStale = true;
  C.CtlControl()->Repaint();
}

void QuietAncestor(IacSkinnedCtl& C, TMessage& Message) {
  TWinControl* w = C.CtlControl();
  const bool own = w->HandleAllocated();
  if (own) SendMessageA(w->Handle(), WM_SETREDRAW, 0, 0);
  C.CtlAncestor(Message);
  if (own && w->HandleAllocated()) SendMessageA(w->Handle(), WM_SETREDRAW, 1, 0);
}

void CommonTail(IacSkinnedCtl& C, TMessage& Message) {
  TWinControl* w = C.CtlControl();
  TsCommonData* d = C.CtlSkinData();
  if (Scommondata::CommonWndProc(Message, d)) return;
  C.CtlAncestor(Message);
  if (Destroying(w)) return;
  switch (Message.Msg) {
    case WM_SETFONT:
      if (!Shown(w)) break;
      d->SetUpdating(false);
      d->Invalidate();
      break;
    case CM_CANCELMODE:
      if (d->GlowHandle >= 0) HideGlow(d);
      break;
    case CM_VISIBLECHANGED:
      d->BackgroundStale = true;
      d->SetUpdating(false);
      if (Shown(w)) w->Repaint();
      break;
    case CM_ENABLEDCHANGED:
      if (!Shown(w)) break;
      if (!w->Enabled()) C.CtlStopFading();
      d->SetUpdating(false);
      d->Invalidate();
      break;
    case CM_ACTIONUPDATE:
      if (auto* a = dynamic_cast<TCustomAction*>(w->Action())) w->SetEnabled(a->Enabled());
      break;
    default:
      break;
  }
}

namespace {

void Unskinned(IacSkinnedCtl& C, TMessage& Message) {
  TWinControl* w = C.CtlControl();
  TsCommonData* d = C.CtlSkinData();
  if (!Destroying(w) && (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE)) {
    const bool entered = Message.Msg == CM_MOUSEENTER;
    d->MouseOver = entered;
    w->Repaint();
    if (w->Enabled() && !Designing(w)) C.CtlHoverEvent(entered);
  }
  C.CtlAncestor(Message);
}

void Erase(IacSkinnedCtl& C, TMessage& Message) {
  TWinControl* w = C.CtlControl();
  TsCommonData* d = C.CtlSkinData();
  if (!C.CtlTraits().EraseFromCache) {
    Message.Result = 1;
    return;
  }
  if (!Shown(w)) {
    CommonTail(C, Message);
    return;
  }
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  if (dc && d->CacheBitmap && !d->BackgroundStale && !C.CtlFadeRunning()) {
    const TRect r = Rect(0, 0, w->Width(), w->Height());
    Scommondata::CopyWinControlCache(w, d, r, r, dc, false, 0, 0);
  }
  Message.Result = 0;
}

}  // namespace

void Dispatch(IacSkinnedCtl& C, TMessage& Message) {
  TWinControl* w = C.CtlControl();
  TsCommonData* d = C.CtlSkinData();
  const bool destroying = Destroying(w);
  uint16_t code = 0;
  if (Message.Msg == SM_ALPHACMD) {
    code = Smessages::AlphaCode(Message.WParam);
    const bool own = reinterpret_cast<TsSkinManager*>(Message.LParam) == d->GetSkinManager();
    const TacCmdStep step = CommandStep(code, own, destroying);
    switch (step) {
      case TacCmdStep::NewSkin:
      case TacCmdStep::SkinRemoved:
      case TacCmdStep::Refresh:
        C.CtlSkinCommand(step, Message);
        return;
      case TacCmdStep::AnswerSkinned:
        Message.Result = 1;
        return;
      case TacCmdStep::FadeEnded:
        C.CtlStopFading();
        return;
      case TacCmdStep::AnswerApp:
        Message.Result = reinterpret_cast<LRESULT>(Forms::Application);
        return;
      case TacCmdStep::PrepareThenOn:
        C.CtlPrepareCache();
        break;
      case TacCmdStep::FrameThenOn:
        C.CtlFrameComing();
        break;
      case TacCmdStep::On:
        break;
    }
  }
  TacMsgFacts f;
  f.Kind = KindOf(Message.Msg);
  f.Code = code;
  f.Destroying = destroying;
  f.Ready = Svclutils::ControlIsReady(w);
  f.Skinned = f.Ready && d->Skinned(true);
  const TacProtocolTraits& t = C.CtlTraits();
  TacPhase phase = Phase(f, t);
  if (t.CommonFirst && phase != TacPhase::Ancestor && phase != TacPhase::Silent) {
    if (Scommondata::CommonWndProc(Message, d)) return;
    if (phase == TacPhase::Urgent) phase = TacPhase::Own;
  }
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
      if (d->UpdatingFlag) {
        d->SetUpdating(false);
        w->Repaint();
        return;
      }
      tail();
      return;
    case TacPhase::Urgent:
      if (d->PaintUrgently) C.CtlPrepareCache();
      Scommondata::CommonWndProc(Message, d);
      return;
    case TacPhase::Paint:
      if (!Shown(w)) {
        tail();
        return;
      }
      if (!w->Parent()) return;
      C.CtlPaint(reinterpret_cast<HDC>(Message.WParam));
      if (Designing(w)) tail();
      return;
    case TacPhase::Print:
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

}  // namespace Acctlprotocol
