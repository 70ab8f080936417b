// The skin commands every skinned control answers alike (the common part of
// its handling of SM_ALPHACMD), in three groups: the skin and section
// changes, the queries, and the state and cache orders.
#include "skin/core/sCommonDataWin.h"

#include <optional>

#include "classlib/rtl/SysUtils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCmdOriginWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"

using namespace Sysutils;
using namespace Scommondata::detail;
using Graphics::ColorToRGB;
using Smessages::SM_ALPHACMD;

namespace Scommondata {

namespace {

// An unskinned control answers its own colour and an opaque section its own one. At transparency
// 100 the parent's answer stands; in between the two are mixed by that percentage.
LRESULT BGColorAnswer(TsCommonData* d) {
  TControl* c = d->HostControl;
  if (!d->Skinned()) return ColorToRGB(c->Color());
  const TsGeneralData& s = *SectionOf(d);
  if (s.Transparency == 0) return s.Color;
  TWinControl* p = c->Parent();
  TColor pc;
  if (p && p->HandleAllocated()) {
    // A parent with a window is asked through its window procedure, one without a handle through
    // Perform, which needs none. A skinned parent answers by this same function, so the question
    // climbs until an opaque section or the top is met.
    pc = TColor(SendMessageA(p->Handle(), SM_ALPHACMD, CodeParam(Smessages::accQueryBGColor), 0));
    if (s.Transparency == 100) {
      // An answer of 0xFF00FF is not taken as a colour here; the parent's Color stands in for it.
      if (pc == 0xFF00FF) pc = p->Color();
      return pc;
    }
  } else if (p) {
    pc = TColor(p->Perform(SM_ALPHACMD, CodeParam(Smessages::accQueryBGColor), 0));
    if (s.Transparency == 100) return pc == 0xFF00FF ? p->Color() : pc;
  } else {
    pc = ColorToRGB(c->Color());
    if (s.Transparency == 100) return pc;
  }
  return Mix(pc, s.Color, s.Transparency);
}

// Tells whether the surface differs from place to place, so that children showing it depend on
// their position. SectionOf must not be null, which the caller checks first.
LRESULT TexturedAnswer(TsCommonData* d) {
  const TsGeneralData& s = *SectionOf(d);
  // A section that lets the parent through passes the question on. RepaintIfMoved below therefore
  // can't send it up a second time: by then the section is opaque or there is no parent.
  if (s.Transparency > 0 && d->HostControl && d->HostControl->Parent()) return ParentTextured(d) ? 1 : 0;
  if (s.GradientPercent + s.ImagePercent > 0 || d->RepaintIfMoved()) return 1;
  if (const TsMaskData* b = BorderMaskOf(d); b && (b->PaintMode & 4)) return 1;
  return 0;
}

// Null for a graphic control, and for a window whose handle doesn't exist yet; asking must not
// create one.
HWND WindowOf(TsCommonData* d) {
  if (auto* w = Windowed(d->HostControl)) return w->HandleAllocated() ? w->Handle() : nullptr;
  if (TCustomForm* f = d->ProviderForm(); f && f->HandleAllocated()) return f->Handle();
  return nullptr;
}

// The children are told before the own cache is emptied. A child that holds a cache does the same
// with its children, so the order runs down the tree and stops at a control without a cache.
void DropCaches(TsCommonData* d) {
  if (auto* w = Windowed(d->HostControl))
    for (Integer i = 0; i < w->ControlCount(); ++i)
      if (auto* cw = Windowed(w->Controls(i)); cw && cw->HandleAllocated())
        Svclutils::SendAMessage(cw->Handle(), Smessages::accDropCaches);
  EmptyCache(d);
}

// The groups answer a command of their own as CommonMessage does and leave
// the others (empty).

// The skin and section changes: a manager's skin came, went or changed; the
// section is another, or the global one is to be repainted.
std::optional<bool> SkinChangeCommand(TMessage& m, TsCommonData* d, uint16_t code) {
  // Read as a manager for the skin commands, but it is just an address until it has matched
  // GetSkinManager. accSetSection uses the same field for a TacSectionInfo.
  auto* mgr = reinterpret_cast<TsSkinManager*>(m.LParam);
  switch (code) {
    case Smessages::accSkinLoaded:
      // A command about another manager's skin is ignored, so controls under different managers
      // don't disturb one another.
      if (mgr == d->GetSkinManager()) {
        // The indexes come first, because UpdateSkinState reads the section through them.
        d->UpdateIndexes();
        UpdateSkinState(d, false);
        RestrictDrawing = false;
      }
      return false;
    case Smessages::accSkinUnloaded:
      if (mgr == d->GetSkinManager()) {
        if (d->ManagerStored() && Has(mgr, csDestroying)) d->SetSkinManager(nullptr);
        // With the section index at -1 Skinned turns false, so the repaint asked for below no
        // longer finds a skin.
        d->BorderMaskIndex = d->SectionIndex = d->TextureIndex = d->HotTextureIndex = -1;
        d->UpdatingFlag = true;
        EmptyCache(d);
        if (auto* e = dynamic_cast<TCustomEdit*>(d->HostControl)) {
          // The skin had set these colours through ApplySkinColors, so the system's are put back,
          // except where the control keeps a custom colour or font.
          if (!d->CustomColor_) e->SetColor(clWindow);
          if (!d->CustomFont_) e->Font()->SetColor(clWindowText);
          // RDW_FRAME has the border outside the client area drawn again too.
          if (e->HandleAllocated()) RedrawWindow(e->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        } else if (auto* w = Windowed(d->HostControl)) {
          for (Integer i = 0; i < w->ControlCount(); ++i)
            if (auto* l = dynamic_cast<TLabel*>(w->Controls(i))) l->Font()->SetColor(clWindowText);
        }
      }
      return false;
    case Smessages::accSkinRefresh:
      if (mgr == d->GetSkinManager()) {
        // The indexes are not renewed here: SetSkinManager and SetSkinSection do that before they
        // send this command. UpdatingFlag is cleared before the colours are set and the control
        // repainted.
        FeedState(d, TacCtlEvent::SkinChanged, KindTraits(d->KindCode));
        d->UpdatingFlag = false;
        d->ApplySkinColors(true);
        UpdateSkinState(d, false);
      }
      return false;
    case Smessages::accSectionRepaint:
      if (UpperCase(d->SkinSection_) == Sstylesimply::GlobalSectionName) {
        RestrictDrawing = false;
        d->Invalidate(false);
      }
      return false;
    case Smessages::accSetSection:
      // A null address leaves the section as it is.
      if (m.LParam) d->SetSkinSection(reinterpret_cast<TacSectionInfo*>(m.LParam)->Name);
      return false;
    default:
      return std::nullopt;
  }
}

// The queries: what the control is, how it looks, what lies behind it.
std::optional<bool> QueryCommand(TMessage& m, TsCommonData* d, uint16_t code) {
  switch (code) {
    case Smessages::accQuerySkinned:
      return StandardAnswer(m);
    case Smessages::accQueryStale:
      m.Result = d->BackgroundStale || d->UpdatingFlag ? 1 : 0;
      return true;
    case Smessages::accQueryPartVisible:
      m.Result = d->PartlyVisible ? 1 : 0;
      return true;
    case Smessages::accQueryTextured:
      // TexturedAnswer reads the section without a test of its own, so a missing one has to end
      // the query here.
      if (d->SectionIndex < 0 || !SectionOf(d)) return false;
      m.Result = TexturedAnswer(d);
      m.LParam = m.Result;
      return true;
    case Smessages::accQueryBGColor:
      if (!d->HostControl) return false;
      m.Result = BGColorAnswer(d);
      return true;
    case Smessages::accQuerySectionIndex:
      // The result tells that the command was answered, not that there is a section: the index
      // written may be -1.
      if (m.LParam) *reinterpret_cast<int32_t*>(m.LParam) = d->SectionIndex;
      m.Result = 1;
      return true;
    case Smessages::accQueryBGInfo:
      if (m.LParam) InitBGInfo(d, reinterpret_cast<PacBGInfo>(m.LParam), 0, nullptr);
      m.Result = 1;
      return true;
    case Smessages::accSkinState:
      // 1 orders a fresh decision for this control and its children. Another value is a query,
      // which decides first only if StateBits is exactly 2, the value UpdateIndexes leaves while
      // the need for a cache is still open.
      if (m.LParam == 1) {
        UpdateSkinState(d, true);
      } else if (d->StateBits == 2) {
        UpdateSkinState(d, false);
      }
      m.Result = d->StateBits;
      return true;
    case Smessages::accQuerySkinData:
      // CommonWndProc turns this result back into a pointer to reach the MouseOver of a speed
      // button. The skin data stays owned by its control.
      m.Result = reinterpret_cast<LRESULT>(d);
      return true;
    case Smessages::accQueryApplication:
      return StandardAnswer(m);
    default:
      return std::nullopt;
  }
}

// The state and cache orders: updating, urgency, staleness, a changed
// background, dropped caches, printing.
std::optional<bool> StateCommand(TMessage& m, TsCommonData* d, uint16_t code) {
  bool flag = Smessages::AlphaFlag(m.WParam);
  switch (code) {
    case Smessages::accSetUpdating:
      d->UpdatingFlag = flag;
      return false;
    case Smessages::accSetUrgent:
      d->PaintUrgently = flag;
      return false;
    case Smessages::accSetStale:
      FeedState(d, TacCtlEvent::CacheInvalidated, KindTraits(d->KindCode));
      return false;
    case Smessages::accBackgroundChanged: {
      // True when the control's look depends on what lies behind it. The state is marked stale
      // before the redraw, so that painting doesn't reuse the old cache.
      bool moved = d->RepaintIfMoved();
      if (moved) FeedState(d, TacCtlEvent::CacheInvalidated, KindTraits(d->KindCode));
      if (auto* w = Windowed(d->HostControl)) {
        if (flag && w->HandleAllocated())
          RedrawWindow(w->Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_NOERASE | RDW_NOINTERNALPAINT | RDW_ALLCHILDREN);
        // Children need the notice only if this control's own picture changed with the background;
        // one being destroyed is left out.
        if (moved)
          for (Integer i = 0; i < w->ControlCount(); ++i)
            if (!Has(w->Controls(i), csDestroying))
              Svclutils::SendAMessage(w->Controls(i), Smessages::accBackgroundChanged);
      }
      return false;
    }
    case Smessages::accSetPartVisible:
      d->PartlyVisible = true;
      return false;
    case Smessages::accDropCaches:
      // Without a cache of its own the control doesn't pass the order on to its children either.
      if (d->CacheBitmap) {
        DropCaches(d);
        FeedState(d, TacCtlEvent::CacheInvalidated, KindTraits(d->KindCode));
        // Painting counts as held back until the flag is cleared, as CM_VISIBLECHANGED does when
        // the control is shown again.
        d->UpdatingFlag = true;
      }
      return false;
    case Smessages::accPrintDC:
      // The bit and the handle change together: a device context sets both, and null ends the
      // printing and clears both.
      if (m.LParam)
        d->StateBits |= 0x200;
      else
        d->StateBits &= uint16_t(~0x200u);
      d->PrintTargetDC = reinterpret_cast<HDC>(m.LParam);
      m.Result = 1;
      return true;
    default:
      return std::nullopt;
  }
}

}  // namespace

// False with a command means that it was seen to, if known, but that the control's own handling
// goes on; true means that the answer in m is final.
bool CommonMessage(TMessage& m, TsCommonData* d) {
  if (!d || m.Msg != SM_ALPHACMD) return false;
  uint16_t code = Smessages::AlphaCode(m.WParam);
  // Every command is judged, so that what our own handling of it sends on
  // counts as ours; another thread's addresses are never followed.
  if (ForeignCommand(WindowOf(d), m)) return true;
  std::optional<bool> handled = SkinChangeCommand(m, d, code);
  // An empty result, not false, sends the command to the next group. A group that answered false
  // has handled it, and the later ones aren't asked.
  if (!handled) handled = QueryCommand(m, d, code);
  if (!handled) handled = StateCommand(m, d, code);
  return handled.value_or(false);
}

}  // namespace Scommondata
