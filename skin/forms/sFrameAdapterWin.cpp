/*
 * Skins a frame by putting NewWndProc in front of its window procedure. Outside design mode a
 * message meets up to three stages: skin commands answered in any state, a pass-through while the
 * skin is inactive, then the skinned handling. Painting runs through AC_WMPaint or the erase
 * message into OurPaintHandler, which calls PrepareCache when the cache is stale. BackgroundStale
 * and UpdatingFlag in SkinData decide whether the cache is rebuilt, copied or left for later. The
 * scroll wrapper shares SkinData, so the two have to be released in step.
 */
#include "skin/forms/sFrameAdapterWin.h"

#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Menus.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCmdOriginWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsBGWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "skin/forms/sCtrlAdapterWin.h"
#include "skin/forms/sFrameAdapter.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Acskincalls::Calls;
using namespace Smessages;

namespace {

constexpr Integer kFrameKind = 226;
constexpr UINT kRedrawAll = RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE;

// Null stands for no data, no manager or an index the manager does not accept, so callers test the
// result instead of the index.
const TsGeneralData* SectionOf(TsCommonData* d) {
  TsSkinManager* m = d ? d->GetSkinManager() : nullptr;
  return m && m->IsValidSkinIndex(d->SectionIndex) ? &m->Sections[size_t(d->SectionIndex)] : nullptr;
}

bool SkinActive(TsSkinManager* m) {
  return m && m->CompanionSkinData.Loaded && m->Active();
}

// The frame's emulated scroll bars live with the window hooks; without
// them the frame keeps the system's.
void RefreshScrolls(TsCommonData* d, TacScrollWnd*& w) {
  if (Calls.RefreshScrolls) Calls.RefreshScrolls(d, w);
}

}  // namespace

TsFrameAdapter::TsFrameAdapter(TComponent* AOwner) : TComponent(AOwner) {
  auto* frame = dynamic_cast<TCustomFrame*>(AOwner);
  // The owner is checked before SkinData is created: a constructor that throws does not get its
  // own destructor run, so nothing would free the data.
  if (!frame) {
    Frame = nullptr;
    throw Exception(Sconst::acs_FrameAdapterError1);
  }
  SkinData = new TsCommonData(this, true);
  // An empty section, or one that merely repeats the class name, is replaced by the group box
  // section.
  if (SkinData->SkinSection().empty() || SkinData->SkinSection() == ClassName())
    SkinData->SetSkinSection("GROUPBOX");
  SkinData->KindCode = kFrameKind;
  Frame = frame;
  SkinData->HostControl = Frame;
  // The old procedure is saved before it is replaced, because NewWndProc forwards to it whatever
  // it does not handle itself.
  OldWndProc = Frame->WindowProc;
  Frame->WindowProc = System::MethodOf<&TsFrameAdapter::NewWndProc>(this);
}

TsFrameAdapter::~TsFrameAdapter() {
  // Freed with the frame, this runs after the frame's control part (its
  // WindowProc included) is gone. The scroll wrapper went with the frame's
  // window then; one left here is of a frame that stays.
  const bool frameAlive = Frame && !Frame->ComponentState().Contains(csDestroying);
  // A wrapper freed from inside its own procedure reads the data on.
  const bool taken = FreeScrollWrapper(frameAlive, SkinData);
  // The procedure is put back only while ours is still the one installed. If another hook came
  // later, restoring here would cut it out of the chain.
  if (frameAlive && OldWndProc && Frame->WindowProc == System::MethodOf<&TsFrameAdapter::NewWndProc>(this))
    Frame->WindowProc = OldWndProc;
  Frame = nullptr;
  // A true result means the wrapper still needs the data, so deleting it here would leave the
  // wrapper with a dangling pointer.
  if (!taken) delete SkinData;
  SkinData = nullptr;
}

// Detaches and frees the scroll wrapper. DataGoingNext is the skin data the caller is about to
// delete, and true means the caller must leave it alone. Without a wrapper or without the hook the
// answer is false, and the caller keeps the data.
bool TsFrameAdapter::FreeScrollWrapper(bool FrameWhole, TsCommonData* DataGoingNext) {
  TacScrollWnd* w = ScrollWrapper;
  // The field is cleared before the call, so a message that arrives during the release finds no
  // wrapper and cannot free it twice.
  ScrollWrapper = nullptr;
  if (!w || !Calls.FreeScrollWrapper) return false;
  // A wrapper shares the adapter's skin data: it must not reach a frame
  // that is half gone for the style it saved.
  if (!FrameWhole && SkinData) SkinData->HostControl = nullptr;
  return Calls.FreeScrollWrapper(w, DataGoingNext);
}

void TsFrameAdapter::AfterConstruction() {
  TComponent::AfterConstruction();
  // A frame without a window can be indexed at once. One that already has a window is asked first
  // whether it counts as skinned.
  if (Frame && (!Frame->HandleAllocated() || Svclutils::GetBoolMsg(Frame, accQuerySkinned)))
    SkinData->UpdateIndexes();
}

bool TsFrameAdapter::Designing() const {
  return ComponentState().Contains(csDesigning);
}

void TsFrameAdapter::HookPopups() {
  TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
  TsSkinableMenus* menus = Sskinmenus::MenusOf(m);
  if (!Frame || !m || !menus || !m->SkinnedPopups()) return;
  for (Integer i = 0; i < Frame->ComponentCount(); ++i)
    if (auto* popup = dynamic_cast<TPopupMenu*>(Frame->Components(i))) menus->HookPopupMenu(popup, true);
}

void TsFrameAdapter::Loaded() {
  TComponent::Loaded();
  if (!Frame || !SkinData || !SkinData->GetSkinManager()) return;
  // The same condition as in AfterConstruction, needed again because the section may have changed
  // while the properties were loaded.
  if (Frame->HandleAllocated() && !Svclutils::GetBoolMsg(Frame, accQuerySkinned)) return;
  SkinData->UpdateIndexes();
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!SkinActive(m) || Designing()) return;
  HookPopups();
  if (SkinData->Skinned() && m->SkinningRules().Contains(srThirdParty)) Svclutils::AddToAdapter(Frame);
}

void TsFrameAdapter::BroadcastToChildren(TMessage& Message) {
  Svclutils::AlphaBroadCast(Frame, Message);
}

// True when the skinned stage must not run: the adapter or the frame is being destroyed, the data
// is not skinned, or the manager has no active, loaded skin.
bool TsFrameAdapter::Inactive() {
  TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
  return ComponentState().Contains(csDestroying) || Frame->ComponentState().Contains(csDestroying) ||
         !SkinData->Skinned() || !SkinActive(m);
}

TColor TsFrameAdapter::BackgroundColor() {
  const TsGeneralData* g = SectionOf(SkinData);
  Sframeadapter::TacColorQuestion q;
  q.Cached = Scommondata::IsCached(SkinData);
  q.Transparency = g ? g->Transparency : 0;
  q.SectionColor = g ? g->Color : 0;
  q.OwnColor = Graphics::ColorToRGB(Frame->Color());
  if (TWinControl* parent = Frame->Parent(); parent && parent->HandleAllocated()) {
    q.HasParent = true;
    // The question climbs the parents: a parent that is itself a skinned frame answers it through
    // this same method, asking its own parent in turn. The window check before it keeps the call
    // from creating a parent window just to ask for a colour.
    q.ParentAnswer = TColor(SendMessageA(parent->Handle(), SM_ALPHACMD, MakeAlphaWParam(accQueryBGColor), 0));
    q.ParentColor = Graphics::ColorToRGB(parent->Color());
  }
  return Sframeadapter::BackgroundColor(q);
}

// Stage 1: answered whatever the skin's state; false to go on.
bool TsFrameAdapter::SkinCommandAnyState(TMessage& Message) {
  TsSkinManager* m = SkinData->GetSkinManager();
  // Load, unload and refresh commands carry their manager in LParam. One sent for another manager
  // is not handled here and goes on to the next stages.
  const bool ours = Message.LParam == reinterpret_cast<LPARAM>(m);
  HWND h = Frame->HandleAllocated() ? Frame->Handle() : nullptr;
  switch (AlphaCode(Message.WParam)) {
    case accSkinLoaded:
      if (!ours) return false;
      BroadcastToChildren(Message);
      Scommondata::CommonWndProc(Message, SkinData);
      if (m) HookPopups();
      return true;
    case accSkinUnloaded:
      if (!ours) return false;
      // The wrapper goes while the skin data is still in its loaded state; the common handler and
      // the children hear of the unloading afterwards.
      FreeScrollWrapper(true);
      Scommondata::CommonWndProc(Message, SkinData);
      BroadcastToChildren(Message);
      if (h) {
        // Position and size stay as they are; SWP_FRAMECHANGED makes the system calculate the
        // non-client area again, which the wrapper may have altered.
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE);
        RedrawWindow(h, nullptr, nullptr, kRedrawAll);
      }
      return true;
    case accSkinRefresh:
      if (!ours) return false;
      Scommondata::CommonWndProc(Message, SkinData);
      // The section index is looked up again before the children are told, because a child
      // repainting itself may ask this frame for its background.
      SkinData->UpdateIndexes();
      if (m) {
        BroadcastToChildren(Message);
        if (h) RedrawWindow(h, nullptr, nullptr, kRedrawAll);
        RefreshScrolls(SkinData, ScrollWrapper);
      }
      return true;
    case accQuerySkinned:
    case accQueryApplication:
      return Scommondata::StandardAnswer(Message);
    case accStopFade:
      // The children are told, but false lets the command go on to the later stages for the frame
      // itself.
      BroadcastToChildren(Message);
      return false;
    case accQuerySectionIndex:
      // LParam is the address of a 32-bit integer that receives the index; a null address is
      // skipped and the command still counts as answered.
      if (Message.LParam) *reinterpret_cast<int32_t*>(Message.LParam) = SkinData->SectionIndex;
      return true;
    case accBeforeScroll:
      // Drawing is switched off for the scroll, so a background that depends on position is not
      // shown half moved. accAfterScroll tests the same condition, switches drawing on again and
      // repaints the frame with its children.
      if (h && (Svclutils::GetBoolMsg(Frame, accQueryTextured) || SkinData->RepaintIfMoved()))
        SendMessageA(h, WM_SETREDRAW, 0, 0);
      return false;
    case accAfterScroll:
      if (h && (Svclutils::GetBoolMsg(Frame, accQueryTextured) || SkinData->RepaintIfMoved())) {
        SendMessageA(h, WM_SETREDRAW, 1, 0);
        RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE);
      }
      return false;
    default:
      return false;
  }
}

// Stage 3's skin commands.
void TsFrameAdapter::SkinCommandSkinned(TMessage& Message) {
  TsSkinManager* m = SkinData->GetSkinManager();
  HWND h = Frame->Handle();
  switch (AlphaCode(Message.WParam)) {
    case accParentUpdated:
      if (SkinData->UpdatingFlag || !Scommondata::IsCached(SkinData)) {
        SkinData->UpdatingFlag = false;
        RedrawWindow(h, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
      }
      Svclutils::SetParentUpdated(Frame);
      return;
    case accSetUpdating:
      // A low word of 1 starts the updating state and any other value ends it. The message is then
      // handed to each child control unchanged.
      SkinData->SetUpdating(LOWORD(Message.WParam) == 1);
      for (Integer i = 0; i < Frame->ControlCount(); ++i)
        Frame->Controls(i)->Perform(Message.Msg, Message.WParam, Message.LParam);
      return;
    case accQueryStale:
      Message.Result = !(SkinData->StateBits & 1) && SkinData->UpdatingFlag ? 1 : 0;
      return;
    case accQueryTextured: {
      const TsGeneralData* g = m && SkinData->SectionIndex >= 0 ? SectionOf(SkinData) : nullptr;
      // The answer goes into both LParam and Result, so a sender can read either one.
      Message.LParam = g && (g->GradientPercent + g->ImagePercent > 0 || SkinData->RepaintIfMoved()) ? 1 : 0;
      Message.Result = Message.LParam;
      return;
    }
    case accQueryBGColor:
      Message.Result = LRESULT(uint32_t(BackgroundColor()));
      return;
    case accQueryBGInfo: {
      auto* info = reinterpret_cast<TacBGInfo*>(Message.LParam);
      if (!info || !m || !m->IsValidSkinIndex(SkinData->SectionIndex)) return;
      // A stale cache is rebuilt before it is offered to a child. If that fails because the parent
      // is not ready, PrepareCache sets UpdatingFlag and the child gets btNotReady from the test
      // below.
      if (SkinData->BackgroundStale && !SkinData->UpdatingFlag && Scommondata::IsCached(SkinData))
        PrepareCache();
      if (SkinData->UpdatingFlag)
        info->Kind = btNotReady;
      else
        Scommondata::InitBGInfo(SkinData, info, 0, nullptr);
      return;
    }
    default:
      Scommondata::CommonWndProc(Message, SkinData);
      return;
  }
}

void TsFrameAdapter::NewWndProc(TMessage& Message) {
  // The destructor clears Frame, so a message arriving after that is dropped here.
  if (!Frame) return;
  if (Designing()) {
    OldWndProc(Message);
    return;
  }
  if (Message.Msg == WM_DESTROY) {
    // The wrapper belongs to the window going now. Here the frame is
    // whole (its window goes before its destructors run); a later refresh
    // wraps a new window.
    OldWndProc(Message);
    FreeScrollWrapper(true);
    return;
  }
  // These commands come before the test for an inactive skin, because loading and unloading are
  // reported just when the skin is off or changing.
  if (Message.Msg == SM_ALPHACMD && SkinCommandAnyState(Message)) return;
  // Stage 2: the skin is off, missing or the frame is going.
  if (Inactive()) {
    TsSkinManager* m = SkinData->GetSkinManager();
    if (SkinActive(m) && (Message.Msg == CM_VISIBLECHANGED || Message.Msg == CM_SHOWINGCHANGED) &&
        Frame->HandleAllocated()) {
      // The manager has a skin but the frame was not skinned yet when it was shown. Its indexes
      // are brought up to date here and its children are told as if the skin had just been loaded.
      SkinData->UpdateIndexes();
      Scommondata::UpdateSkinState(SkinData, true);
      TMessage cmd{SM_ALPHACMD, MakeAlphaWParam(accSkinLoaded, uint16_t(1)), reinterpret_cast<LPARAM>(m), 0};
      BroadcastToChildren(cmd);
    }
    OldWndProc(Message);
    return;
  }
  // Stage 3.
  HWND h = Frame->Handle();
  TsSkinManager* m = SkinData->GetSkinManager();
  if (Message.Msg == SM_ALPHACMD) {
    SkinCommandSkinned(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_MOVE:
    case WM_SIZE:
      // A new size makes the cache stale in any case, a move only when the background depends on
      // the position. A flag that is already set is kept.
      SkinData->BackgroundStale =
          SkinData->BackgroundStale || Message.Msg == WM_SIZE || SkinData->RepaintIfMoved();
      if (SkinData->BackgroundStale) {
        TMessage cmd{SM_ALPHACMD, MakeAlphaWParam(accSetStale, uint16_t(1)), 0, 0};
        Frame->Broadcast(cmd);
      }
      if (Message.Msg == WM_SIZE) InvalidateRect(h, nullptr, TRUE);
      OldWndProc(Message);
      return;
    case WM_PAINT:
      if (!Frame->Parent()) {
        OldWndProc(Message);
        return;
      }
      // A nonzero WParam is a device context supplied by the sender, and the painting then goes
      // there.
      AC_WMPaint(reinterpret_cast<HDC>(Message.WParam));
      Message.Result = 0;
      return;
    case WM_ERASEBKGND:
      if (!Frame->Showing()) {
        OldWndProc(Message);
        return;
      }
      if (Svclutils::InAnimationProcess) return;
      SkinData->UpdatingFlag = SkinData->GetUpdating();
      // A cached frame with a stale cache is left out: the following WM_PAINT rebuilds the cache
      // and paints it, so the erase would only do the work twice.
      if (!SkinData->UpdatingFlag && !(Scommondata::IsCached(SkinData) && SkinData->BackgroundStale))
        OurPaintHandler(reinterpret_cast<HDC>(Message.WParam));
      // Reports the background as erased, so the system does not fill it with the class brush over
      // the skin.
      Message.Result = 1;
      return;
    case WM_NCPAINT:
      // The old procedure does not see this message; only the updating flag is refreshed.
      SkinData->UpdatingFlag = SkinData->GetUpdating();
      Message.Result = 0;
      return;
    case WM_PARENTNOTIFY: {
      const WORD what = LOWORD(Message.WParam);
      // Children made while the frame is loading or being created are left out, so the scroll
      // ranges are not recalculated for every control of a new frame.
      if ((what == WM_CREATE || what == WM_DESTROY) && !ComponentState().Contains(csLoading) &&
          !Frame->ControlState().Contains(csCreating)) {
        if (what == WM_CREATE && m->SkinningRules().Contains(srThirdParty)) Svclutils::AddToAdapter(Frame);
        OldWndProc(Message);
        // A child came or went: the scroll ranges may have changed.
        if (Calls.UpdateScrolls) Calls.UpdateScrolls(ScrollWrapper, false);
        return;
      }
      OldWndProc(Message);
      return;
    }
    case WM_PRINT:
      // Updating is ended first, because OurPaintHandler leaves a cached frame unpainted while it
      // is on and the picture would be missing.
      SkinData->SetUpdating(false);
      if (Svclutils::ControlIsReady(Frame)) {
        OurPaintHandler(reinterpret_cast<HDC>(Message.WParam));
        // The emulated bars go into the same picture.
        if (Calls.Ac_NCDraw)
          Calls.Ac_NCDraw(ScrollWrapper, h, Message.WParam, Message.LParam, -1,
                          reinterpret_cast<HDC>(Message.WParam));
      }
      return;
    case CM_VISIBLECHANGED:
      SkinData->BackgroundStale = true;
      Scommondata::UpdateSkinState(SkinData, true);
      OldWndProc(Message);
      // The frame sends itself a refresh with its own manager in LParam, so SkinCommandAnyState
      // accepts it, looks the indexes up again, informs the children, redraws and refreshes the
      // scroll bars.
      if (m) SendMessageA(h, SM_ALPHACMD, MakeAlphaWParam(accSkinRefresh), reinterpret_cast<LPARAM>(m));
      return;
    case CM_SHOWINGCHANGED:
      Scommondata::UpdateSkinState(SkinData, true);
      OldWndProc(Message);
      RefreshScrolls(SkinData, ScrollWrapper);
      if (m->SkinningRules().Contains(srThirdParty)) Svclutils::AddToAdapter(Frame);
      return;
    default:
      OldWndProc(Message);
      return;
  }
}

void TsFrameAdapter::AC_WMPaint(HDC DC) {
  HWND h = Frame->Handle();
  // Invalidating with erase before BeginPaint makes BeginPaint send WM_ERASEBKGND for the whole
  // client area. An uncached frame is painted there; the code further down draws only a cached
  // one.
  if (!Frame->ComponentState().Contains(csDestroying) && Frame->Parent() && !Scommondata::IsCached(SkinData))
    InvalidateRect(h, nullptr, TRUE);
  PAINTSTRUCT ps;
  // The pair BeginPaint and EndPaint is needed even though the drawing uses another device
  // context: it validates the update region, and without it WM_PAINT would keep coming.
  BeginPaint(h, &ps);
  HDC dc = DC ? DC : GetDC(h);
  const int saved = SaveDC(dc);
  try {
    if (Scommondata::IsCached(SkinData)) {
      SkinData->UpdatingFlag = SkinData->GetUpdating();
      if (!SkinData->UpdatingFlag) OurPaintHandler(dc);
    }
  } catch (...) {
    // The same clean-up as on the normal way out, so an exception leaves neither an open paint nor
    // an unreleased device context.
    RestoreDC(dc, saved);
    if (!DC) ReleaseDC(h, dc);
    EndPaint(h, &ps);
    throw;
  }
  RestoreDC(dc, saved);
  if (!DC) ReleaseDC(h, dc);
  EndPaint(h, &ps);
}

void TsFrameAdapter::OurPaintHandler(HDC DC) {
  // While an animation runs, only the context set as the print target is served.
  if (!DC || (Svclutils::InAnimationProcess && DC != SkinData->PrintTargetDC)) return;
  const Integer w = Frame->Width(), ht = Frame->Height();
  if (!Scommondata::IsCached(SkinData)) {
    SkinData->SetUpdating(false);
    const Integer b = Scommondata::SkinBorderMaxWidth(SkinData);
    const TRect r{0, 0, w, ht};
    // Apart from the print target, an uncached frame is painted through a fresh context of its
    // window, not the one passed in, and that context is released below.
    const bool own = DC != SkinData->PrintTargetDC;
    HDC dc = own ? GetDC(Frame->Handle()) : DC;
    const int saved = SaveDC(dc);
    Sgraphutils::ExcludeControls(dc, Frame, 0, 0);
    if (b != 0) {
      // An uncached frame needs a bitmap only to build its border. It is deleted at the end of
      // this branch, so the next paint starts with a new one of the current size.
      if (!SkinData->CacheBitmap) SkinData->CacheBitmap = Sgraphutils::CreateBmp32(w, ht);
      Sborders::PaintBorderFast(dc, r, 0, SkinData, 0);
    }
    Sgraphutils::FillDC(dc, r, Scommondata::GetBGColor(SkinData, 0));
    // Restoring lifts the clipping set for the controls before the border is copied over the fill.
    RestoreDC(dc, saved);
    if (b > 0 && SkinData->CacheBitmap)
      Sgraphutils::BitBltBorder(dc, 0, 0, w, ht, SkinData->CacheBitmap->Canvas()->Handle(), 0, 0, b);
    Svclutils::PaintControls(dc, Frame, true, TPoint{0, 0}, nullptr, true);
    if (own) ReleaseDC(Frame->Handle(), dc);
    delete SkinData->CacheBitmap;
    SkinData->CacheBitmap = nullptr;
    return;
  }
  const int saved = SaveDC(DC);
  SkinData->UpdatingFlag = SkinData->GetUpdating();
  if (SkinData->UpdatingFlag) {
    RestoreDC(DC, saved);
    return;
  }
  const TsGeneralData* g = SectionOf(SkinData);
  // Nothing of the frame's own would show, so no cache is built: the parent's bitmap is copied
  // directly, or a plain colour is filled in when the parent offers none.
  if (SkinData->BorderMaskIndex < 0 && g && g->Transparency == 100) {
    // Fully transparent: the parent's background at the frame's place.
    TacBGInfo bg;
    bg.PaintNow = false;
    Sgraphutils::GetBGInfo(bg, Frame->Parent(), false);
    if (bg.Kind == btCache && bg.Bitmap) {
      // The source point is the frame's position plus the parent's origin in its bitmap: Left 20
      // and Origin.X 5 read from column 25.
      BitBlt(DC, 0, 0, w, ht, bg.Bitmap->Canvas()->Handle(), Frame->Left() + bg.Origin.X,
             Frame->Top() + bg.Origin.Y, SRCCOPY);
    } else {
      const int s2 = SaveDC(DC);
      Sgraphutils::ExcludeControls(DC, Frame, 0, 0);
      Sgraphutils::FillDC(DC, TRect{0, 0, w, ht}, Scommondata::GetBGColor(SkinData, 0));
      RestoreDC(DC, s2);
    }
    Svclutils::PaintControls(DC, Frame, true, TPoint{0, 0}, nullptr, true);
    Svclutils::SetParentUpdated(Frame);
    RestoreDC(DC, saved);
    return;
  }
  // A frame that was partly outside its parent at the last paint is rebuilt now, since its cache
  // may have been made for the covered state.
  SkinData->BackgroundStale = SkinData->BackgroundStale || SkinData->PartlyVisible;
  bool half = false;
  if (TWinControl* parent = Frame->Parent(); parent && SkinData->RepaintIfMoved()) {
    const TRect pc = parent->ClientRect();
    auto in = [&](Integer x, Integer y) {
      return x >= pc.Left && x < pc.Right && y >= pc.Top && y < pc.Bottom;
    };
    // Two corners one pixel inside the frame stand for the whole. The right and bottom limits are
    // exclusive: a frame at Left 0 with Width 100 tests column 99, which is inside a parent 100
    // wide but outside one 99 wide.
    half = !in(Frame->Left() + 1, Frame->Top() + 1) ||
           !in(Frame->Left() + Frame->Width() - 1, Frame->Top() + Frame->Height() - 1);
  }
  SkinData->PartlyVisible = half;
  const bool changed = SkinData->BackgroundStale;
  // An urgent paint skips the rebuild and copies the cache as it is. When the rebuild fails
  // nothing is drawn, and BackgroundStale stays set for the next attempt.
  if (changed && !SkinData->PaintUrgently && !PrepareCache()) {
    RestoreDC(DC, saved);
    return;
  }
  Scommondata::CopyWinControlCache(Frame, SkinData, TRect{0, 0, 0, 0}, TRect{0, 0, w, ht}, DC, false, 0, 0);
  Svclutils::PaintControls(DC, Frame, changed, TPoint{0, 0}, nullptr, true);
  Svclutils::SetParentUpdated(Frame);
  RestoreDC(DC, saved);
}

// Rebuilds the cache from the parent's background and the frame's section. False means there is
// nothing to copy yet, either because the parent is not ready or because no bitmap could be had.
// An uncached frame only gets its indexes updated and its stale mark cleared.
bool TsFrameAdapter::PrepareCache() {
  SkinData->UpdateIndexes();
  if (Scommondata::IsCached(SkinData)) {
    TacBGInfo bg;
    bg.PaintNow = false;
    if (TWinControl* parent = Frame->Parent(); parent && parent->HandleAllocated())
      Sgraphutils::GetBGInfo(bg, parent, false);
    else
      bg.Kind = btNotReady;
    if (bg.Kind == btNotReady) {
      // Marks the frame as waiting for its parent; accParentUpdated later clears the flag and asks
      // for a repaint.
      SkinData->UpdatingFlag = true;
      return false;
    }
    Scommondata::InitCacheBmp(SkinData);
    TBitmap* cache = SkinData->CacheBitmap;
    if (!cache) return false;
    // The bitmap follows the frame's current size, because OurPaintHandler copies the full width
    // and height from it.
    cache->SetSize(Frame->Width(), Frame->Height());
    cache->Canvas()->Font()->Assign(Frame->Font());
    Sgraphutils::PaintItem(SkinData, Sgraphutils::BGInfoToCI(bg), false, 0,
                           TRect{0, 0, Frame->Width(), Frame->Height()}, TPoint{Frame->Left(), Frame->Top()},
                           cache, false);
  }
  // Cleared only after the painting is done, so the early returns above leave the cache marked as
  // stale.
  SkinData->BackgroundStale = false;
  return true;
}

namespace Sframeadapter {

namespace {

void CreateFrameAdapter(TWinControl* Frame) {
  auto* frame = dynamic_cast<TCustomFrame*>(Frame);
  if (!frame) return;
  // One adapter a frame.
  for (Integer i = 0; i < frame->ComponentCount(); ++i)
    if (dynamic_cast<TsFrameAdapter*>(frame->Components(i))) return;
  // The frame becomes the owner and frees the adapter with itself. Loaded is called by hand, as an
  // adapter made in code is not read from a form resource.
  auto* a = System::Create<TsFrameAdapter>(static_cast<TComponent*>(frame));
  a->Loaded();
}

}  // namespace

// The adapter's published properties: Skinformsunits::RegisterPublished.
void Initialization() {
  // Other units create adapters through this entry, so they need not include this one.
  // Finalization empties it again.
  Sctrladapter::Entries.CreateFrameAdapter = CreateFrameAdapter;
}

void Finalization() {
  Sctrladapter::Entries.CreateFrameAdapter = nullptr;
}

}  // namespace Sframeadapter
