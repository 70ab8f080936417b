// The provider's window procedure: skin commands, creation, activation,
// showing, painting requests and printing; the mouse, size and menu
// messages go to their own files. Decisions of the dispatch live in
// sProviderRoute.
#include <algorithm>
#include <cstddef>
#include <iterator>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/Messages.h"
#include "classlib/win/StdCtrls.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCmdOriginWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/SkinFormsHelpersWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sCtrlAdapterWin.h"
#include "skin/forms/sFormRegionWin.h"
#include "skin/forms/sFrameGeometryWin.h"
#include "skin/forms/sMDIFormWin.h"
#include "skin/forms/sMinAnimWin.h"
#include "skin/forms/sProviderRoute.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/forms/sSysMenuWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Smessages::SM_ALPHACMD;

using namespace Smessages;
using namespace Sproviderroute;
using Skinformshelpers::Has;

namespace {

// Used in both directions: AnnouncePreview sends it to the editor's window, and the same number
// arriving here is classed as mkEditor and handled by DoEditor, where wParam selects the request.
constexpr UINT kEditorMessage = 0xA400;
constexpr UINT kSysMenuRequest = 0x313;
constexpr UINT kDwmThumbnail = 0x323;
constexpr UINT kDwmPreview = 0x326;

// A row pairs a message number with the handler group it belongs to. Several numbers may share a
// kind, as WM_MOVE and WM_SIZE share mkSize, so the handler of a group must look at Msg again to
// tell them apart.
struct TMsgKindEntry {
  UINT Msg;
  TMsgKind Kind;
};

// The messages the procedure tells apart (the rest are mkOther), by number
// for KindOf's binary search.
constexpr TMsgKindEntry kMsgKinds[] = {
    {WM_CREATE, mkCreate},
    {WM_MOVE, mkSize},
    {WM_SIZE, mkSize},
    {WM_ACTIVATE, mkActivate},
    {WM_SETREDRAW, mkSetRedraw},
    {WM_SETTEXT, mkSetText},
    {WM_PAINT, mkPaint},
    {WM_CLOSE, mkClose},
    {WM_QUERYENDSESSION, mkQueryEndSession},
    {WM_ERASEBKGND, mkEraseBkgnd},
    {WM_SYSCOLORCHANGE, mkSysColorChange},
    {WM_SHOWWINDOW, mkShowWindow},
    {WM_SETTINGCHANGE, mkSettingChange},
    {WM_ACTIVATEAPP, mkActivateApp},
    {WM_CHILDACTIVATE, mkSize},
    {WM_GETMINMAXINFO, mkSize},
    {WM_MEASUREITEM, mkMenu},
    {WM_WINDOWPOSCHANGING, mkSize},
    {WM_WINDOWPOSCHANGED, mkSize},
    {WM_COPYDATA, mkCopyData},
    {WM_NOTIFY, mkNotify},
    {WM_CONTEXTMENU, mkContextMenu},
    {WM_STYLECHANGED, mkStyleChanged},
    {WM_SETICON, mkSetIcon},
    {WM_NCCREATE, mkNCCreate},
    {WM_NCCALCSIZE, mkNCCalcSize},
    {WM_NCHITTEST, mkHit},
    {WM_NCPAINT, mkNCPaint},
    {WM_NCACTIVATE, mkNCActivate},
    {WM_NCMOUSEMOVE, mkHit},
    {WM_NCLBUTTONDOWN, mkHit},
    {WM_NCLBUTTONUP, mkHit},
    {WM_NCLBUTTONDBLCLK, mkHit},
    {WM_NCRBUTTONDOWN, mkHit},
    {WM_NCRBUTTONUP, mkHit},
    {WM_SYSCOMMAND, mkSize},
    {WM_INITMENUPOPUP, mkMenu},
    {WM_ENTERIDLE, mkMenu},
    {WM_MOUSEMOVE, mkHit},
    {WM_LBUTTONUP, mkHit},
    {WM_PARENTNOTIFY, mkParentNotify},
    {WM_ENTERMENULOOP, mkMenu},
    {WM_EXITMENULOOP, mkMenu},
    {WM_SIZING, mkSize},
    {WM_CAPTURECHANGED, mkHit},
    {WM_MDIACTIVATE, mkSize},
    {WM_MDIRESTORE, mkSize},
    {WM_EXITSIZEMOVE, mkSize},
    {WM_MOUSELEAVE, mkHit},
    {kSysMenuRequest, mkHit},
    {WM_PRINT, mkPrint},
    {WM_PRINTCLIENT, mkPrintClient},
    {kDwmThumbnail, mkDwmThumbnail},
    {kDwmPreview, mkDwmPreview},
    {kEditorMessage, mkEditor},
    {CM_VISIBLECHANGED, mkVisibleChanged},
    {CM_ENABLEDCHANGED, mkEnabledChanged},
    {CM_MOUSEENTER, mkMouseEnter},
    {CM_MOUSELEAVE, mkHit},
    {CM_SHOWINGCHANGED, mkShowingChanged},
    {CM_CONTROLLISTCHANGE, mkControlListChange},
    {CM_MOUSEWHEEL, mkSize},
    {0xB04C, mkSwallowed},
    {CM_FLOAT, mkFloat},
    {CM_MENUCHANGED, mkMenu},
    {0xBC4D, mkSwallowed},
};

// Compares each row with the one before it. The test is >=, so a number listed twice fails just
// like one out of place. It runs at compile time through the static_assert below: a misplaced row
// stops the build instead of making messages silently fall through to mkOther.
constexpr bool StrictlyAscending() {
  for (size_t i = 1; i < std::size(kMsgKinds); ++i)
    if (kMsgKinds[i - 1].Msg >= kMsgKinds[i].Msg) return false;
  return true;
}
static_assert(StrictlyAscending(), "KindOf's binary search needs each message once, in ascending order");

}  // namespace

namespace Sskinprovider {

// SM_ALPHACMD has no row in the table, so it is tested before the search. A number without a row
// gives mkOther: WM_DESTROY (2) makes the search stop at WM_MOVE (3), the numbers differ, and the
// message counts as unlisted.
TMsgKind KindOf(UINT msg) {
  if (msg == SM_ALPHACMD) return mkCommand;
  const auto* end = std::end(kMsgKinds);
  // lower_bound gives the first row whose number is not below msg, which need not be msg itself
  // and may be the end of the table. Both cases have to be tested before the row is used.
  const auto* e = std::lower_bound(std::begin(kMsgKinds), end, msg,
                                   [](const TMsgKindEntry& a, UINT m) { return a.Msg < m; });
  return e != end && e->Msg == msg ? e->Kind : mkOther;
}

}  // namespace Sskinprovider

namespace {

// accSkinState with lParam 1 to every child of parent: the children read
// their state again after a control came or went.
void BroadcastStateRefresh(TWinControl* parent) {
  TMessage b;
  b.Msg = SM_ALPHACMD;
  b.WParam = MakeAlphaWParam(accSkinState);
  b.LParam = 1;
  Svclutils::AlphaBroadCast(parent, b);
}

}  // namespace

namespace Sskinprovider {

// Announces one window per request. When the main form exists but has no window yet, or is another
// window, the function returns with acPreviewNeeded still set, so a later call with the right
// window can still do the work. Without a main form the given window is accepted.
void AnnouncePreview(HWND handle) {
  if (!Sconst::acPreviewNeeded || Sconst::acPreviewHandle) return;
  TCustomForm* mf = Forms::Application ? Forms::Application->MainForm() : nullptr;
  if (mf && (!mf->HandleAllocated() || mf->Handle() != handle)) return;
  // Both variables are set before the editor is looked for, so a further call returns at the first
  // test whether or not the editor answers. DoCopyData later accepts skin data only in the window
  // stored here.
  Sconst::acPreviewHandle = handle;
  Sconst::acPreviewNeeded = false;
  HWND editor = nullptr;
  // The two lambdas share the variable editor: the first stores the window it finds, the second
  // sends to it. The send therefore depends on a successful find before it.
  Sproviderroute::Announce(
      [&] {
        editor = FindWindowA(nullptr, "Vellumark Skin Editor");
        return editor != nullptr;
      },
      [&](intptr_t& answer) {
        // A hung editor never blocks the form's showing.
        DWORD_PTR res = 0;
        // SendMessageTimeoutA returns zero on failure and on timeout. In that case answer keeps
        // its value and false is reported. The editor's own reply arrives in res, where zero is a
        // valid reply and not a failure.
        if (!SendMessageTimeoutA(editor, kEditorMessage, 3, reinterpret_cast<LPARAM>(handle),
                                 SMTO_ABORTIFHUNG | SMTO_BLOCK, PreviewSendTimeoutMs, &res))
          return false;
        answer = intptr_t(res);
        return true;
      });
}

}  // namespace Sskinprovider

// Hands the message to the procedure that was there before the provider. With none set, the
// message simply ends here and Result stays what the caller put in it.
void TsSkinProvider::CallPrevWndProc(TMessage& Message) {
  if (PrevWindowProc) PrevWindowProc(Message);
}

// Runs a message straight through NewWndProc without a trip through Windows. The handlers use it
// to paint the frame at once with WM_NCPAINT; the message is still routed by the current state, so
// it has no skinned effect if the skin has gone. Result starts at zero for handlers that leave it
// alone.
LRESULT TsSkinProvider::ProcessMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  m.Result = 0;
  NewWndProc(m);
  return m.Result;
}

void TsSkinProvider::AC_WMNCCalcSize(TMessage& Message) {
  CallPrevWndProc(Message);
}

// Works in three stages. First comes cleanup that must happen in any state, skinned or not; then
// KindOf and Route turn the message and the current state into a target; then the switch calls the
// handler. Code that has to run even with the skin gone belongs in the first stage, because the
// skinned handlers are not reached then.
void TsSkinProvider::NewWndProc(TMessage& Message) {
  if (Message.Msg == WM_DESTROY && HostForm) {
    // Noted now because HostForm can still be asked for its style and menu while its window is
    // being destroyed.
    mdiChildMenuAtDestroy_ = HostForm->FormStyle() == fsMDIChild && HostForm->Menu();
    // A minimize animation stops and its windows go with the form; a hide
    // animation of it raises its event while the provider is there.
    Sskinprovider::StopMinimizing(this);
    Sskinprovider::ReleaseAnimations(this);
  }
  // A border drag ends with its form's window or the capture, a title press
  // with the window, on every route: the loss that comes with the window's
  // destruction (or with the skin gone) reaches no skinned handler.
  if (Message.Msg == WM_DESTROY) Sskinprovider::EndMouseAction(this);
  // A form hidden (freed, closed, released) or minimised mid-drag ends the
  // drag before it goes from where it lay: the frame is erased where the
  // form does not lie. A minimised window stays visible: its style tells.
  if (Message.Msg == WM_WINDOWPOSCHANGING && Message.LParam &&
      ((reinterpret_cast<const WINDOWPOS*>(Message.LParam)->flags & SWP_HIDEWINDOW) || IsIconic(FormHandle())))
    Sskinprovider::EndBorderDrag(this, true);
  // The lParam of WM_CAPTURECHANGED is the window that gains the capture. If that is the form
  // itself, the drag has lost nothing and goes on.
  if (Message.Msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(Message.LParam) != FormHandle())
    Sskinprovider::EndBorderDrag(this);
  // CM_CONTROLCHANGE with lParam 0 is the VCL's notice that a control is being removed. The
  // adapter has to drop its pointer while the control still exists, and this is done before
  // routing so that it also happens on an unskinned form.
  if (Message.Msg == CM_CONTROLCHANGE && Message.LParam == 0 && CtrlAdapter)
    CtrlAdapter->ForgetLabel(reinterpret_cast<const TControl*>(Message.WParam));
  const TMsgKind kind = Sskinprovider::KindOf(Message.Msg);
  const uint16_t command = kind == mkCommand ? Smessages::AlphaCode(Message.WParam) : 0;
  // Every command is judged, so that what its handling sends on counts as ours.
  const bool fromOwnThread = kind != mkCommand || Scommondata::CommandFromOwnThread(FormHandle());
  // A function and not a stored value, because handlers can change what it reads: CommandAnyState
  // may prepare the form or the skin may go in between. Only fromOwnThread is fixed, having been
  // judged once for the whole message.
  auto state = [&] {
    TRouteState s;
    s.Destroying = Has(this, csDestroying) || !HostForm || Has(HostForm, csDestroying);
    s.HasSkinData = SkinData != nullptr;
    s.Skinned = SkinData && SkinData->Skinned(true);
    s.FromOwnThread = fromOwnThread;
    return s;
  };
  TRoute r = Route(kind, command, state());
  // Commands marked AnyState run first, whatever the state. CommandAnyState returns false when the
  // command is finished. When it returns true, the command is routed a second time so that the
  // skinned or unskinned handler can add its part.
  if (r.AnyState) {
    if (!CommandAnyState(Message)) return;
    // The command may have changed the state (a new skin prepared the form).
    r = Route(kind, command, state());
  }
  // A release the skinned handlers do not see (the skin went while the
  // button was held) still ends the drag or press it belongs to.
  if (r.Then != tSkinnedMessage && (Message.Msg == WM_LBUTTONUP || Message.Msg == WM_NCLBUTTONUP)) {
    if (state().Destroying)
      Sskinprovider::EndMouseAction(this);
    else
      Sskinprovider::EndMouseActionWithSkin(this);
  }
  // tRefused clears Result, while tEnd and tCommandConsumed leave it as it is, so an answer
  // already written to the message survives.
  switch (r.Then) {
    case tRefused:
      Message.Result = 0;
      return;
    case tEnd:
      return;
    case tUnskinnedCommand:
      CommandUnskinned(Message);
      return;
    case tUnskinnedPassOn:
      CallPrevWndProc(Message);
      // These two need extra work after the previous procedure even without a skin, and the order
      // counts: the form's own handling comes first. WM_WINDOWPOSCHANGED is treated the same way,
      // as it is where a hide becomes known.
      if (Message.Msg == WM_NCDESTROY || Message.Msg == CM_MOUSEWHEEL) SizeMessageUnskinned(Message);
      if (Message.Msg == WM_WINDOWPOSCHANGED) HiddenUnskinned(Message);
      return;
    case tSkinnedCommand:
      CommandSkinned(Message);
      return;
    case tCommandConsumed:
      return;
    case tSkinnedMessage:
      SkinnedMessage(Message, kind);
      return;
  }
}

// A form hidden on the way out (its window destroyed while shown) still
// fades with the picture it had. A fade too short for a frame, or of a form
// nobody sees (minimised, its application minimised or ending), costs the
// free its picture and a window for nothing: none is made.
void TsSkinProvider::HiddenUnskinned(const TMessage& m) {
  const auto* wp = reinterpret_cast<const WINDOWPOS*>(m.LParam);
  TsSkinManager* mgr = Manager();
  HWND h = FormHandle();
  if (!wp || !(wp->flags & SWP_HIDEWINDOW) || !h || !mgr || !Sgraphutils::acLayered()) return;
  if (!AllowAnimation || IsIconic(h) || NoAnimation || !mgr->Active() || !DrawNonClientArea_) return;
  if (!mgr->AnimEffects || !mgr->AnimEffects->FormHide->Active ||
      Sanimations::StepCount(mgr->AnimEffects->FormHide->Time) == 0)
    return;
  if (TApplication* app = Forms::Application;
      app && (app->Terminated() || (app->Handle() && IsIconic(app->Handle()))))
    return;
  // Keeps the function from starting a second fade: if hiding and layering the window send
  // position messages back here, the NoAnimation test above returns. It must be cleared again at
  // the end, or later hides would not be animated.
  NoAnimation = true;
  Svclutils::AnimHideForm(this);
  Sskinprovider::DoLayered(h, false, 1);
  NoAnimation = false;
}

// ---------------------------------------------------------------------------
// Skin commands

bool TsSkinProvider::CommandAnyState(TMessage& m) {
  // The return value steers NewWndProc: true asks for a second routing with the state read afresh,
  // false means the command is done. The function runs in any state, so SkinData, HostForm and the
  // manager may each be missing and are tested before use.
  TsSkinManager* mgr = Manager();
  HWND h = FormHandle();
  bool destroying = !HostForm || Has(HostForm, csDestroying) || Has(this, csDestroying);
  switch (AlphaCode(m.WParam)) {
    case accSkinLoaded:
      // SysMenu doubles as the sign that the form has been prepared; DoNCActivate and DoNCPaint
      // test it the same way. The lParam names the manager whose skin was loaded, so another
      // manager's skin does not prepare this form.
      if (!destroying && SkinData && m.LParam == LPARAM(mgr) && !SysMenu) PrepareForm();
      return true;
    case accSkinUnloaded:
      // Unloading by our own manager takes the form back to the system's look. The skin's data and
      // children are told first, then the adapter goes, then menus, region and borders are given
      // back, and last the cache is deleted. An unload by some other manager only reaches the
      // children, in the else branch.
      if (SkinData && m.LParam == LPARAM(mgr)) {
        // A drag or title press on the form ends with the skin.
        if (destroying)
          Sskinprovider::EndMouseAction(this);
        else
          Sskinprovider::EndMouseActionWithSkin(this);
        FreeScrollWrapper();
        if (h) Sskinprovider::InitDwm(h, false, false);
        Scommondata::CommonMessage(m, SkinData);
        // -1 means not known. The values belonged to the old skin, and the next skin's loading or
        // refresh works them out again.
        MenuLinesCache = TitleIndexCache = CaptionSectionIndex = -1;
        if (HostForm) Svclutils::AlphaBroadCast(HostForm, m);
        // Has to come before AdapterRemove, since afterwards there is no adapter left to give the
        // labels back.
        if (CtrlAdapter && !destroying) CtrlAdapter->GiveLabelsBack();
        AdapterRemove();
        if (mgr) Sskinmenus::DeleteUnusedBmps(true);
        // A form on its way out stops here. What follows redraws its windows, changes its menu and
        // reads its control list, none of which is wanted during destruction.
        if (destroying) return false;
        if (mgr) {
          InitMenuItems(false);
          CheckSysMenu(false);
          if (HostForm->FormStyle() == fsMDIForm && MDISupport) HookMDI(false);
          // A null region gives the window back its full rectangular shape. While a menu loop runs
          // the region is left alone.
          if (h && Sskinprovider::HaveBorder(this) && !MenuLoopActive) SetWindowRgn(h, nullptr, TRUE);
          UpdateMenu();
          if (HostForm->FormStyle() == fsMDIForm && HostForm->ClientHandle())
            RedrawWindow(HostForm->ClientHandle(), nullptr, nullptr,
                         RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
          InitExBorders(false);
        }
        for (Integer i = 0; i < HostForm->ControlCount(); ++i)
          if (auto* l = dynamic_cast<TLabel*>(HostForm->Controls(i))) l->Font()->SetColor(clWindowText);
        // A colour is reset only where the global colour was in use and the form has no custom
        // colour of its own, so a colour chosen for the form survives the unloading.
        if (UseGlobalColor_ && !SkinData->CustomColor()) HostForm->SetColor(clBtnFace);
        delete SkinData->CacheBitmap;
        SkinData->CacheBitmap = nullptr;
      } else if (HostForm && !destroying) {
        Svclutils::AlphaBroadCast(HostForm, m);
      }
      return false;
    case accQuerySkinned:
    case accQueryApplication:
      Scommondata::StandardAnswer(m);
      return false;
    case accUpdateEnded:
      // While bit 0x400 is set, DoNCPaint refuses to paint the frame. The bit is therefore cleared
      // before CM_MENUCHANGED is performed, so that any frame painting this leads to is let
      // through.
      if (SkinData && (SkinData->StateBits & 0x400)) {
        SkinData->StateBits &= uint16_t(~0x400);
        if (HostForm) HostForm->Perform(CM_MENUCHANGED, 0, 0);
      }
      return true;
    case accQueryBGInfo: {
      if (!SkinData) return true;
      auto* info = reinterpret_cast<TacBGInfo*>(m.LParam);
      if (!info) return false;
      info->Origin = TPoint(0, 0);
      // Whoever asks is about to copy from the cache, so a stale one is painted first. During an
      // update it is left stale, except while an animation runs, which needs the picture even
      // though updating is switched on.
      if (SkinData->BackgroundStale && Scommondata::IsCached(SkinData) &&
          !(SkinData->GetUpdating() && !AnimationActive))
        PaintAll();
      if (info->PaintNow) info->Origin = TPoint(info->Origin.X + OffsetX(), info->Origin.Y + OffsetY());
      // A form with its own OnPaint always answers with the cache, whatever the skin section would
      // suggest. The cache holds the whole window, frame included, so the client's top left corner
      // lies at OffsetX, OffsetY in it.
      if (HostForm && HostForm->OnPaint) {
        info->Bitmap = SkinData->CacheBitmap;
        info->Origin = TPoint(OffsetX(), OffsetY());
        info->Kind = btCache;
        return false;
      }
      Integer st = 0;
      if (SkinData->SectionIndex >= 0 && mgr && mgr->IsValidSkinIndex(SkinData->SectionIndex)) {
        Integer states = mgr->Sections[SkinData->SectionIndex].StateCount;
        // Keeps the state within what the section has. An active form asks for state 1: with two
        // states it gets min(1, 1) = 1, with one state min(1, 0) = 0. A StateCount of 0 gives
        // max(-1, 0) = 0, so the index is never negative.
        st = std::min<Integer>(FormIsActive ? 1 : 0, std::max<Integer>(states - 1, 0));
      }
      Scommondata::InitBGInfo(SkinData, info, st, h);
      // The answer names the cache but there is none yet. PaintAll makes it, and the pointer must
      // be read again afterwards because the one in info is still null.
      if (info->Kind == btCache && !info->Bitmap && !info->PaintNow) {
        PaintAll();
        info->Bitmap = SkinData->CacheBitmap;
      }
      info->Origin = TPoint(info->Origin.X + OffsetX(), info->Origin.Y + OffsetY());
      return false;
    }
    case accSkinState:
      m.Result = SkinData ? SkinData->StateBits : 0;
      return false;
    case accClientOffset:
      // Packs both offsets into one answer, x in the low word and y in the high word: 8 and 30
      // give 0x001E0008. The cast to DWORD keeps a set top bit of y from being extended into the
      // upper half of a 64-bit result.
      m.Result = LRESULT(DWORD(MAKELONG(WORD(OffsetX()), WORD(OffsetY()))));
      return false;
  }
  return false;
}

// A skin without our section: the system draws the frame again, so a region
// cut for the old skin goes, and is cut again with the next skinned paint.
bool TsSkinProvider::DropRegionWhenUnskinned() {
  // Returns true if the form has no skin now, which CommandSkinned takes as the sign to stop. With
  // a skin nothing is touched.
  if (SkinData->Skinned(true)) return false;
  HWND h = FormHandle();
  if (h && !MenuLoopActive && !Sformregion::ClaimsRegion(h)) {
    // GetWindowRgn copies into a region that must already exist, hence the empty one made here. It
    // returns ERROR for a window without a region; SetWindowRgn, which redraws the window, is then
    // spared.
    HRGN current = CreateRectRgn(0, 0, 0, 0);
    const bool hasRegion = current && GetWindowRgn(h, current) != ERROR;
    if (current) DeleteObject(current);
    if (hasRegion) SetWindowRgn(h, nullptr, TRUE);
  }
  RegionDirty = true;
  SkinData->BackgroundStale = true;
  return true;
}

void TsSkinProvider::CommandUnskinned(TMessage& m) {
  // Answered without a skin too, so a caller can find the provider of a form whose skin is not
  // active. The answer is the object's address, valid only as long as the provider lives.
  if (AlphaCode(m.WParam) == accQueryProvider) {
    m.Result = LRESULT(this);
    return;
  }
  // accSkinLoaded: a new skin while the form is still unskinned.
  bool destroying = !HostForm || Has(HostForm, csDestroying) || Has(this, csDestroying);
  if (destroying) {
    CallPrevWndProc(m);
    return;
  }
  TsSkinManager* mgr = Manager();
  if (!SkinData || m.LParam != LPARAM(mgr)) return;
  KillAnimations();
  // The section indexes must be those of the new skin before anything asks whether the form is
  // skinned, starting with DropRegionWhenUnskinned on the next line. Its result is not used here:
  // the setup goes on in either case.
  SkinData->UpdateIndexes();
  DropRegionWhenUnskinned();
  // Clearing the cached index first makes TitleSkinIndex look the title up in the new skin; it is
  // called for filling the cache, not for its result.
  TitleIndexCache = -1;
  TitleSkinIndex();
  if (mgr) {
    CaptionSectionIndex = mgr->GetSkinIndex("CAPTION");
    // True only for a maximised window with a border window whose title is more than 4 pixels
    // taller than the system's caption. With a system caption of 23, a title of 27 does not count
    // and one of 28 does.
    MaxTitleTaller = BorderWindow && FormHandle() && IsZoomed(FormHandle()) &&
                     ActualTitleHeight() > Sskinprovider::SysCaptHeight(HostForm) + 4;
    CheckSysMenu(true);
    UpdateIconsIndexes();
    if (HostForm->FormStyle() == fsMDIForm) {
      // An MDI main form is not itself the active form while one of its children is. It is drawn
      // as active all the same, so FormIsActive is set from the child.
      TCustomForm* child = HostForm->ActiveMDIChild();
      if (child && Forms::Screen && Forms::Screen->ActiveForm() == child) FormIsActive = true;
    }
    if (!Has(mgr, csLoading)) {
      // A menu that is already owner-drawn counts as ready, which skips UpdateMenu below.
      // Otherwise MenusReady takes the result of UpdateMenu, and DoPrint tries again while it is
      // still false.
      if (HostForm->Menu() && HostForm->Menu()->OwnerDraw()) MenusReady = true;
      InitMenuItems(true);
      if (!MenusReady) MenusReady = UpdateMenu();
    }
    SkinData->BackgroundStale = true;
    MenuLinesCache = -1;
    if (HostForm->FormStyle() == fsMDIForm) HookMDI(true);
    ApplyGlobalColor();
    if (HWND h = FormHandle()) Sskinprovider::InitDwm(h, DrawNonClientArea_, false);
  }
  AdapterCreate();
}

// SkinData is used here without a null test, so the route must send commands here only while it
// exists. Commands that carry a manager in lParam are ignored unless it is our own, since several
// managers may broadcast through the same windows.
void TsSkinProvider::CommandSkinned(TMessage& m) {
  TsSkinManager* mgr = Manager();
  HWND h = FormHandle();
  switch (AlphaCode(m.WParam)) {
    case accSkinLoaded:
      if (m.LParam != LPARAM(mgr)) return;
      Sskinmenus::DeleteUnusedBmps(true);
      SkinData->UpdateIndexes();
      // The new skin may have no section for this form. The indexes were updated just above, so
      // the test sees the new skin; the frame then goes back to the system and no skinned setup
      // follows.
      if (DropRegionWhenUnskinned()) return;
      TitleIndexCache = -1;
      TitleSkinIndex();
      if (mgr) {
        CaptionSectionIndex = mgr->GetSkinIndex("CAPTION");
        UpdateIconsIndexes();
        CheckSysMenu(DrawNonClientArea_);
        if (TsSkinableMenus* menus = Sskinmenus::MenusOf(mgr)) menus->UpdateMenus();
        SkinData->BackgroundStale = true;
        MenuLinesCache = -1;
        // Painted at once, after the indexes, the system menu and the stale mark are in place;
        // painted earlier, the frame would still use the old skin's picture.
        ProcessMessage(WM_NCPAINT, 0, 0);
        if (HostForm->FormStyle() == fsMDIForm) HookMDI(true);
      }
      return;
    case accSkinRefresh:
      if (m.LParam != LPARAM(mgr)) return;
      AdapterCreate();
      if (DrawNonClientArea_ && DrawClientArea) UpdateFormScrolls();
      if (HostForm->Parent() && HostForm->FormStyle() != fsMDIChild) SkinData->StateBits &= uint16_t(~0x1);
      MenuLinesCache = -1;
      if (mgr && !Has(mgr, csLoading)) {
        UpdateMenu();
        InitMenuItems(SkinData->Skinned());
      }
      if (Sskinprovider::HaveBorder(this)) RegionDirty = true;
      UpdateTitleBar();
      if (HostForm->Visible() && h) {
        SkinData->BackgroundStale = true;
        if (mgr) InitExBorders(mgr->ExtendedBorders());
        if (!Svclutils::InAnimationProcess) {
          TCustomForm* child = HostForm->FormStyle() == fsMDIForm ? HostForm->ActiveMDIChild() : nullptr;
          // A maximised child covers the main form's client area, so only the frame is painted and
          // the child is invalidated. Otherwise the form, and for an MDI form its client window,
          // are redrawn at once without their children.
          if (child && child->WindowState() == wsMaximized) {
            ProcessMessage(WM_NCPAINT, 0, 0);
            if (child->HandleAllocated()) InvalidateRect(child->Handle(), nullptr, TRUE);
          } else {
            const UINT f = RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_UPDATENOW | RDW_FRAME;
            RedrawWindow(h, nullptr, nullptr, f);
            if (HostForm->FormStyle() == fsMDIForm && HostForm->ClientHandle())
              RedrawWindow(HostForm->ClientHandle(), nullptr, nullptr, f);
          }
        }
        ApplyGlobalColor();
        if (MDISupport) MDISupport->ConnectToClient();
        // Ends the update only after the form's own redraw. The adapter gets the refresh next, and
        // the border window is brought up to date last, once the form's picture is the new one.
        SkinData->EndUpdate(false);
        if (SysMenu) SysMenu->UpdateGlyphs();
        SendToAdapter(m);
        if (BorderWindow) BorderWindow->UpdateExBordersPos(true, 255);
      }
      return;
    case accQueryProvider:
      m.Result = LRESULT(this);
      return;
    case accParentUpdated:
      if (SkinData->GetUpdating()) {
        // Runs only if an update was in progress, so repeated notices cost no further redraw. The
        // flag is cleared before the redraw because DoEraseBkgnd does nothing while it is set.
        SkinData->SetUpdating(false);
        if (h) RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      }
      return;
    case accSetUpdating:
      // The low word of wParam is the switch: 1 starts the update, any other value ends it.
      // Starting also marks the picture stale, as things may change unseen until the update ends.
      SkinData->SetUpdating(LOWORD(m.WParam) == 1);
      if (SkinData->GetUpdating()) SkinData->BackgroundStale = true;
      return;
    case accSetStale:
      SkinData->BackgroundStale = true;
      return;
    case accSetUrgent:
      Scommondata::CommonWndProc(m, SkinData);
      if (SkinData->PaintUrgently) PaintAll();
      return;
    case accQueryStale:
      m.Result = !Svclutils::InAnimationProcess && Scommondata::IsCached(SkinData) && SkinData->GetUpdating()
                     ? 1
                     : 0;
      return;
    case accQueryTextured: {
      // Two sources can make the background textured: a gradient or image share in the section,
      // or, if both are 0, bit 4 in the border mask's PaintMode. The answer goes into LParam as
      // well as Result, so a caller that reads the message back finds it in either place.
      LRESULT a = 0;
      if (mgr && mgr->IsValidSkinIndex(SkinData->SectionIndex)) {
        const auto& sec = mgr->Sections[SkinData->SectionIndex];
        if (sec.GradientPercent + sec.ImagePercent >= 1) a = 1;
      }
      if (!a && mgr && SkinData->BorderMaskIndex >= 0 && mgr->IsValidImgIndex(SkinData->BorderMaskIndex))
        a = (mgr->Images[SkinData->BorderMaskIndex].PaintMode & 4) ? 1 : 0;
      m.Result = a;
      m.LParam = a;
      return;
    }
    case accQueryBGColor:
      m.Result = LRESULT(Scommondata::GetBGColor(SkinData, 0, h));
      return;
    case accAddToAdapter:
      // The lParam may name one container to take in; 0 means the whole form. A form still loading
      // is skipped, because its controls are not complete yet.
      if (HostForm && !Has(HostForm, csLoading) && CtrlAdapter)
        CtrlAdapter->AddAllItems(m.LParam ? reinterpret_cast<TWinControl*>(m.LParam) : HostForm);
      return;
    case accMouseLeave:
      SetHotHT(-1, true);
      Sskinprovider::TitleBtnDown = false;
      return;
    case accBeforeScroll:
      // First half of a pair with accAfterScroll. Both ask the same question, RepaintIfMoved, and
      // its answer must not change in between, or the window would stay with redrawing switched
      // off.
      if (SkinData->RepaintIfMoved() && h) SendMessageA(h, WM_SETREDRAW, 0, 0);
      return;
    case accAfterScroll:
      if (SkinData->RepaintIfMoved() && h) {
        SendMessageA(h, WM_SETREDRAW, 1, 0);
        // Nothing drawn while redrawing was off reached the screen, so turning it on is not
        // enough: the frame, the client area and the children are all redrawn at once.
        RedrawWindow(h, nullptr, nullptr,
                     RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
        if (Sskinprovider::MDIProvider() == this && HostForm->ClientHandle())
          RedrawWindow(HostForm->ClientHandle(), nullptr, nullptr,
                       RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE);
      }
      return;
    case accCaptionChanged:
      if (LOWORD(m.WParam) == 1) SkinData->BackgroundStale = true;
      Sskinprovider::UpdateSkinCaption(this);
      return;
  }
}

// ---------------------------------------------------------------------------
// Messages of the skinned path

void TsSkinProvider::SkinnedMessage(TMessage& m, TMsgKind kind) {
  // HitMessage, SizeMessage and MenuMessage return true when they have dealt with the message;
  // only on false does it go on to the previous procedure. The Do... handlers call the previous
  // procedure themselves, at the point in their work where it belongs.
  switch (kind) {
    case mkHit:
      if (!HitMessage(m)) CallPrevWndProc(m);
      return;
    case mkSize:
      // The rmBorder part of WM_SYSCOMMAND comes first.
      if (m.Msg == WM_SYSCOMMAND && HitMessage(m)) return;
      if (!SizeMessage(m)) CallPrevWndProc(m);
      return;
    case mkMenu:
      if (!MenuMessage(m)) CallPrevWndProc(m);
      return;
    case mkCreate:
      DoCreate(m);
      return;
    case mkNCCreate:
      // The system lays the new frame out in its metrics of now, which may
      // have changed unannounced since they were last read.
      Sframegeometry::ForgetSystemMetrics();
      CallPrevWndProc(m);
      if (HostForm->FormStyle() != fsMDIChild) PrepareForm();
      return;
    case mkQueryEndSession:
      DoQueryEndSession(m);
      return;
    case mkActivate:
      DoActivate(m);
      return;
    case mkNCActivate:
      DoNCActivate(m);
      return;
    case mkActivateApp:
      DoActivateApp(m);
      return;
    case mkSetRedraw:
      // Kept as a count because redraw locks can be nested: this file's own handlers send
      // WM_SETREDRAW around other work. The message is passed on as well, since it is the default
      // handling that switches drawing off and on.
      RedrawLocks = NextRedrawLocks(RedrawLocks, m.WParam);
      CallPrevWndProc(m);
      return;
    case mkSetText:
      DoSetText(m);
      return;
    case mkSetIcon:
      DoSetIcon(m);
      return;
    case mkStyleChanged:
      DoStyleChanged(m);
      return;
    case mkShowWindow:
      DoShowWindow(m);
      return;
    case mkSettingChange:
      // Frame and menu sizes may have changed with the settings.
      Sframegeometry::ForgetSystemMetrics();
      SkinData->BackgroundStale = true;
      // A picture flying to the taskbar heads for where the taskbar is now.
      if (m.WParam == SPI_SETWORKAREA) Sskinprovider::MinTargetMoved(this);
      CallPrevWndProc(m);
      return;
    case mkSysColorChange:
      CallPrevWndProc(m);
      UpdateMenu();
      return;
    case mkPaint:
      DoPaint(m);
      return;
    case mkEraseBkgnd:
      DoEraseBkgnd(m);
      return;
    case mkNCPaint:
      DoNCPaint(m);
      return;
    case mkPrint:
      DoPrint(m);
      return;
    case mkPrintClient:
      // Ends here without painting and without reaching the previous procedure; DoPrint draws the
      // client area as part of WM_PRINT.
      return;
    case mkShowingChanged:
      DoShowingChanged(m);
      return;
    case mkCopyData:
      DoCopyData(m);
      return;
    case mkEditor:
      DoEditor(m);
      return;
    case mkDwmThumbnail:
      // Windows gives the largest allowed thumbnail size in lParam, width in the high word and
      // height in the low one. A size with a zero side is not answered.
      if (Sconst::ac_ChangeThumbPreviews && HIWORD(m.LParam) && LOWORD(m.LParam))
        Sskinprovider::SetThumbIcon(FormHandle(), this, HIWORD(m.LParam), LOWORD(m.LParam));
      return;
    case mkDwmPreview:
      if (Sconst::ac_ChangeThumbPreviews) Sskinprovider::SetPreviewBmp(FormHandle(), this);
      return;
    case mkVisibleChanged:
      DoVisibleChanged(m);
      return;
    case mkEnabledChanged:
      DoEnabledChanged(m);
      return;
    case mkMouseEnter:
      CallPrevWndProc(m);
      if (TsSkinManager* mgr = Manager(); mgr && FormHandle()) mgr->SetActiveControl(FormHandle());
      // Back from the shadow: the hole cut under the mouse there closes.
      if (BorderWindow && !(FormState & Formstate::ExBordersMoving)) BorderWindow->UpdateRgn();
      return;
    case mkControlListChange:
      DoControlListChange(m);
      return;
    case mkFloat:
      CallPrevWndProc(m);
      FreeScrollWrapper();
      // The refresh carries our own manager in lParam because CommandSkinned drops a refresh for
      // any other. It builds up what docking or undocking made invalid, the scroll wrapper freed
      // above included.
      if (HWND h = FormHandle()) Svclutils::SendAMessage(h, accSkinRefresh, LPARAM(Manager()));
      return;
    case mkSwallowed:
      m.Result = 0;
      return;
    case mkParentNotify:
      DoParentNotify(m);
      return;
    case mkContextMenu:
      // The popup menu is hooked before the message is passed on, because the previous procedure
      // is what opens it.
      if (TsSkinManager* mgr = Manager(); HostForm->PopupMenu() && Acskincalls::Calls.HookPopupMenu && mgr)
        Acskincalls::Calls.HookPopupMenu(HostForm->PopupMenu(), mgr->SkinnedPopups());
      CallPrevWndProc(m);
      return;
    case mkNotify:
      // Passed on first, so that the form's own handler has switched the page and its controls
      // exist when the adapter collects them. The notification code is an unsigned field, hence
      // the cast of the negative constant in the test.
      CallPrevWndProc(m);
      // A tab page shown for the first time brings new controls.
      if (CtrlAdapter && m.LParam && reinterpret_cast<NMHDR*>(m.LParam)->code == UINT(-551))
        CtrlAdapter->AddAllItems(nullptr);
      return;
    case mkClose:
      DoClose(m);
      return;
    case mkNCCalcSize:
    case mkCommand:
    case mkOther:
      CallPrevWndProc(m);
      return;
  }
}

void TsSkinProvider::DoCreate(TMessage& m) {
  // The main form's active child has to be read before the previous procedure runs, while it is
  // still the old one. DoEraseBkgnd and DoPaint later use and clear the flag. An MDI child is not
  // prepared here; DoNCActivate or DoNCPaint does it when SysMenu is still missing.
  if (HostForm->FormStyle() == fsMDIChild) {
    TCustomForm* mf = Forms::Application ? Forms::Application->MainForm() : nullptr;
    TCustomForm* active = mf ? mf->ActiveMDIChild() : nullptr;
    Sskinprovider::NewChildMaximized = active && active->WindowState() == wsMaximized;
  }
  CallPrevWndProc(m);
  if (HostForm->FormStyle() != fsMDIChild) PrepareForm();
}

void TsSkinProvider::DoQueryEndSession(TMessage& m) {
  Sconst::FadingForbidden = true;
  // Wait for running animations, but never for ever.
  DWORD start = GetTickCount();
  // The elapsed time is an unsigned difference and stays right when the tick counter wraps: from
  // 0xFFFFFFF0 to 0x10 gives 0x20, 32 ms. The acAnimCount read on each turn can only fall if the
  // animations get to run, which is what the ProcessMessages call below is for.
  while (KeepWaitingForAnimations(Sconst::acAnimCount, Forms::Application->Terminated(),
                                  GetTickCount() - start)) {
    // With no handles to wait on, this is a pause of at most 10 ms that ends early when input
    // arrives. It keeps the loop from using the processor fully.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Forms::Application->ProcessMessages();
  }
  CallPrevWndProc(m);
}

void TsSkinProvider::DoActivate(TMessage& m) {
  TsSkinManager* mgr = Manager();
  if (HostForm->Showing()) {
    CallPrevWndProc(m);
    // Done after the previous procedure and only if there is no wrapper yet, so activating the
    // form again does not build the scroll bars twice.
    if (!ScrollWrapper && DrawNonClientArea_) UpdateFormScrolls();
    if (HostForm->ControlState().Contains(csCreating)) return;
    MenuLinesCache = -1;
    if (LOWORD(m.WParam) == WA_ACTIVE) {
      if (mgr && !Has(mgr, csDesigning)) InitMenuItems(SkinData->Skinned());
      if (SysMenu) SysMenu->UpdateItems(false);
      if (HostForm->BorderStyle() == bsNone) Svclutils::SetParentUpdated(HostForm);
    }
  } else {
    CallPrevWndProc(m);
  }
}

void TsSkinProvider::DoActivateApp(TMessage& m) {
  TsSkinManager* mgr = Manager();
  HWND h = FormHandle();
  CallPrevWndProc(m);
  // The calendar closes both when the application is activated and when it is left. The cast gives
  // null if there is no calendar, so no separate test is needed.
  if (auto* cal = dynamic_cast<TCustomForm*>(Sconst::sPopupCalendar); cal && cal->Visible()) cal->Close();
  bool minAnim = mgr && mgr->AnimEffects && mgr->AnimEffects->Minimizing->Active;
  // minimize animation: the border window is placed round the form again.
  if (m.WParam == 1 && minAnim && !(FormState & Formstate::Minimizing) && BorderWindow)
    FollowExBorders(false);
  if (m.WParam == 1 && minAnim && !(FormState & Formstate::Minimizing) && !BorderWindow &&
      Forms::Application->MainForm() == HostForm && h && IsIconic(h)) {
    // Nothing holds the main form minimised: it comes back.
    HostForm->SetWindowState(wsNormal);
    InvalidateRect(h, nullptr, TRUE);
    RedrawWindow(h, nullptr, nullptr,
                 RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  }
}

void TsSkinProvider::DoSetText(TMessage& m) {
  HWND h = FormHandle();
  if (h && IsWindowVisible(h) && !HostForm->ControlState().Contains(csCreating) && DrawNonClientArea_) {
    // The glow pictures are dropped before the text changes and the pointers cleared, so that
    // nothing draws or deletes the old ones again.
    delete ActiveTextGlow;
    delete InactiveTextGlow;
    ActiveTextGlow = InactiveTextGlow = nullptr;
    TsSkinProvider* mdi = Sskinprovider::MDIProvider();
    // The title of a maximised MDI child shows in the main form's title. So it is the main form's
    // picture that goes stale and the main form's title that is covered while the text changes.
    if (HostForm->FormStyle() == fsMDIChild && HostForm->WindowState() == wsMaximized && mdi && mdi != this) {
      mdi->SkinData->BackgroundStale = true;
      mdi->ShowTitleCover(false);
      CallPrevWndProc(m);
      mdi->FreeTitleCover();
    } else if (Sskinprovider::AeroIsEnabled()) {
      // The default handling of WM_SETTEXT draws the system's caption. The cover is put up before
      // that call and taken down after it so the system's drawing is not seen; a border window
      // makes it unnecessary under composition.
      if (!BorderWindow) ShowTitleCover(false);
      CallPrevWndProc(m);
      Sskinprovider::UpdateSkinCaption(this);
      if (!BorderWindow) FreeTitleCover();
    } else {
      SkinData->BackgroundStale = true;
      ShowTitleCover(false);
      CallPrevWndProc(m);
      FreeTitleCover();
      if (HostForm->AlphaBlend()) SendMessageA(h, WM_NCPAINT, 0, 0);
    }
    // The title the user sees may be the border window's.
    if (BorderWindow) BorderWindow->UpdateExBordersPos(true, 255);
  } else {
    CallPrevWndProc(m);
  }
}

void TsSkinProvider::DoSetIcon(TMessage& m) {
  HWND h = FormHandle();
  if (Has(this, csLoading) || m.LParam == 0 || Svclutils::InAnimationProcess || !HostForm->Showing() || !h) {
    CallPrevWndProc(m);
    return;
  }
  if (!Sskinprovider::AeroIsEnabled()) {
    // With redrawing off, the default handling cannot draw the system's caption with the new icon.
    // The two messages must stay a pair, as they come back through this procedure and are counted
    // in RedrawLocks. The skinned caption is drawn afterwards.
    SendMessageA(h, WM_SETREDRAW, 0, 0);
    CallPrevWndProc(m);
    SendMessageA(h, WM_SETREDRAW, 1, 0);
  } else {
    CallPrevWndProc(m);
  }
  Sskinprovider::UpdateSkinCaption(this);
}

void TsSkinProvider::DoStyleChanged(TMessage& m) {
  CallPrevWndProc(m);
  if (SysMenu && SysMenu->ItemClose &&
      SysMenu->ItemClose->Visible() != HostForm->BorderIcons().Contains(biSystemMenu)) {
    SysMenu->UpdateItems(false);
    Sskinprovider::UpdateSkinCaption(this);
  } else if (LONG_PTR(m.WParam) == GWL_EXSTYLE && BorderWindow &&
             !(FormState & (Formstate::BlendMoving | Formstate::Minimizing | Formstate::Restoring))) {
    // Layered or not, the form shows its frame differently: the frame
    // window follows.
    const auto* ss = reinterpret_cast<const STYLESTRUCT*>(m.LParam);
    // The exclusive or leaves the bits that changed: from 0x00080100 to 0x00000100 it is
    // 0x00080000, the layered bit. Other extended style changes leave the border window alone.
    if (ss && ((ss->styleOld ^ ss->styleNew) & WS_EX_LAYERED)) BorderWindow->UpdateExBordersPos(true, 255);
  }
}

void TsSkinProvider::DoShowWindow(TMessage& m) {
  HWND h = FormHandle();
  if (HostForm->FormStyle() != fsMDIChild && m.WParam == 1) {
    // A hide animation held the frame still; shown again, it follows.
    if (BorderWindow) BorderWindow->Locked = false;
    // Clears every state bit except Restoring, so leftovers of an earlier hide, minimise or move
    // do not affect the form now being shown.
    FormState &= Formstate::Restoring;
    if (Sskinprovider::AeroIsEnabled() && !Svclutils::InAnimationProcess && h &&
        !(GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_LAYERED))
      RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE);
  }
  TsSkinManager* mgr = Manager();
  // SW_PARENTOPENING means the owner window is being restored. For the main form with a minimise
  // animation active the message is only passed on, without the extra work below.
  if (HostForm->FormStyle() != fsMDIChild && m.LParam == SW_PARENTOPENING && mgr && mgr->AnimEffects &&
      mgr->AnimEffects->Minimizing->Active && Forms::Application &&
      Forms::Application->MainForm() == HostForm) {
    CallPrevWndProc(m);
    return;
  }
  CallPrevWndProc(m);
  if (m.WParam == 1 && HostForm->FormStyle() == fsMDIChild && HostForm->WindowState() == wsMaximized) {
    TsSkinProvider* mdi = Sskinprovider::MDIProvider();
    if (mdi && mdi != this) mdi->RepaintMenu();
  }
  if (m.WParam == 1 && HostForm->FormStyle() == fsMDIForm && Acskincalls::Calls.AddSupportedForm) {
    // Children made before the skin came are skinned now.
    for (Integer i = 0; i < HostForm->MDIChildCount(); ++i) {
      TCustomForm* c = HostForm->MDIChildren(i);
      // An answer of 1 means the child already has its skin. Any other answer, such as the 0 of a
      // window that does not know the message, gets the child added; without the test it would be
      // added again each time the main form is shown.
      if (c && c->HandleAllocated() &&
          SendMessageA(c->Handle(), SM_ALPHACMD, MakeAlphaWParam(accQuerySkinned), 0) != 1)
        Acskincalls::Calls.AddSupportedForm(c->Handle());
    }
  }
  if (m.WParam == 1 && HostForm->Parent() && HostForm->FormStyle() != fsMDIChild) {
    SkinData->StateBits &= uint16_t(~0x1);
    SkinData->BackgroundStale = true;
  }
}

// A closed form leaves its whole picture (client included) as the cache, for
// the hide animation to show; with extended borders the border window shows
// it.
void TsSkinProvider::DoClose(TMessage& m) {
  TsSkinManager* mgr = Manager();
  const bool hideAnim = AllowAnimation && mgr && mgr->AnimEffects && mgr->AnimEffects->FormHide->Active;
  if (!hideAnim || !DrawNonClientArea_ || (FormState & Formstate::HideImageTaken) || HostForm->Parent()) {
    CallPrevWndProc(m);
    return;
  }
  CallPrevWndProc(m);
  // Tested after the previous procedure, because closing may have started the destruction of the
  // form or the provider. There is nothing to take a picture of then.
  if (Has(this, csDestroying) || !HostForm || Has(HostForm, csDestroying)) return;
  // Set only while the picture is taken. Meanwhile DoNCPaint returns without painting, DoPrint
  // passes a different flag to PaintControls, and a nested close does not take a second picture.
  FormState |= Formstate::HideImageTaken;
  if (TBitmap* img = Sskinprovider::GetFormImage(this, true)) SkinData->CacheBitmap = img;
  FormState &= ~Formstate::HideImageTaken;
  // The cache now holds the final picture. Marked stale, it would be painted over by the next
  // PaintAll, and the hide animation would show a picture without the controls.
  SkinData->BackgroundStale = false;
  HWND h = FormHandle();
  HWND bw = Sskinprovider::BorderWindowOf(this);
  // Only round a form still on the screen: a frame left over a hidden form
  // would stay there alone.
  if (bw && h && IsWindowVisible(h) && SkinData->CacheBitmap && !SkinData->CacheBitmap->Empty()) {
    BorderWindow->ApplyOwnRgn();
    Sskinprovider::SetFormBlendValue(bw, SkinData->CacheBitmap, 255, nullptr);
    SetWindowPos(bw, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW |
                     SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
  }
}

void TsSkinProvider::DoCopyData(TMessage& m) {
  TsSkinManager* mgr = Manager();
  HWND h = FormHandle();
  CallPrevWndProc(m);
  // Skin data is taken only if the form itself did not answer, if this is the window announced by
  // AnnouncePreview, and if no earlier data is still being applied. The flag set below turns away
  // data that arrives while ReceiveData is at work.
  if (m.Result == 0 && mgr && h && h == Sconst::acPreviewHandle && !Sconst::acSkinPreviewUpdating &&
      m.LParam) {
    Sconst::acSkinPreviewUpdating = true;
    Sskinmanager::ReceiveData(m, mgr);
    Sconst::acSkinPreviewUpdating = false;
  }
}

void TsSkinProvider::DoEditor(TMessage& m) {
  // Request 1 closes the form, 3 goes to the previous procedure and 4 is answered with 1. Any
  // other value ends here with Result unchanged.
  if (m.WParam == 1) {
    HostForm->Close();
  } else if (m.WParam == 3) {
    CallPrevWndProc(m);
  } else if (m.WParam == 4) {
    m.Result = 1;
  }
}

void TsSkinProvider::DoVisibleChanged(TMessage& m) {
  TsSkinManager* mgr = Manager();
  // CreatedAtRunTime is cleared before LoadInit, so the loading happens once even if it causes
  // further messages. DoNCPaint holds the same step, for the case that a frame paint comes before
  // this message.
  if (CreatedAtRunTime && m.WParam == 1) {
    CreatedAtRunTime = false;
    LoadInit();
    if (mgr) InitExBorders(mgr->ExtendedBorders());
  }
  CallPrevWndProc(m);
  if (m.WParam == 1) {
    if (HostForm->Parent()) Svclutils::SetParentUpdated(HostForm);
  } else if (!Has(HostForm, csDestroying)) {
    // A hidden form gives up the memory of its picture but keeps the bitmap object, so pointers to
    // it stay valid. Code that uses the cache must therefore expect an empty bitmap as well as a
    // null one, as DoClose does.
    if (SkinData->CacheBitmap) SkinData->CacheBitmap->SetSize(0, 0);
    KillAnimations();
  }
}

void TsSkinProvider::DoEnabledChanged(TMessage& m) {
  HWND h = FormHandle();
  CallPrevWndProc(m);
  if (!DrawNonClientArea_) return;
  // The frame around a disabled form takes no clicks either.
  if (HWND bw = Sskinprovider::BorderWindowOf(this)) EnableWindow(bw, HostForm->Enabled());
  if (h) {
    SkinData->BackgroundStale = true;
    SendMessageA(h, WM_NCPAINT, 0, 0);
  }
}

void TsSkinProvider::DoControlListChange(TMessage& m) {
  CallPrevWndProc(m);
  // Comes after the previous procedure, when the control list already holds its new state.
  AdoptComponents();
  auto* c = reinterpret_cast<TControl*>(m.WParam);
  if (c) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      if (CtrlAdapter) CtrlAdapter->AddNewItem(w);
      BroadcastStateRefresh(w);
    }
    // Reaches the control itself, including one without a window, while the broadcast above only
    // goes to the children of a windowed control.
    c->Perform(SM_ALPHACMD, MakeAlphaWParam(accSkinState), 1);
  }
}

void TsSkinProvider::DoParentNotify(TMessage& m) {
  CallPrevWndProc(m);
  // WM_PARENTNOTIFY also reports mouse clicks in children; the low word tells what happened, and
  // only creation and destruction matter here. While the form is loading, children appear one
  // after another and the refreshes are skipped.
  if (!Has(this, csLoading) && !Has(HostForm, csLoading) &&
      (LOWORD(m.WParam) == WM_CREATE || LOWORD(m.WParam) == WM_DESTROY)) {
    if (LOWORD(m.WParam) == WM_CREATE && CtrlAdapter) CtrlAdapter->AddAllItems(nullptr);
    BroadcastStateRefresh(HostForm);
    // A child that came or went may change the form's scroll ranges.
    if (DrawNonClientArea_ && ScrollWrapper && Acskincalls::Calls.UpdateScrolls)
      Acskincalls::Calls.UpdateScrolls(ScrollWrapper, true);
  }
}

void TsSkinProvider::DoNCActivate(TMessage& m) {
  HWND h = FormHandle();
  if (Has(this, csDestroying) || !DrawNonClientArea_ || !h) {
    CallPrevWndProc(m);
    return;
  }
  if (!SysMenu) PrepareForm();
  // Marks that the activation is being handled. Each way out from here on must clear it, as the
  // early return for csCreating and the normal path below do.
  FormState |= Formstate::NCActivating;
  if (!(FormState & Formstate::BlendMoving)) FormIsActive = m.WParam != 0;
  TsSkinManager* mgr = Manager();
  // The picture goes stale only if the active and inactive looks can differ: with no section to
  // judge by, or with a border mask or section of more than one state. With a StateCount of 1 in
  // both, the cache stays good and no full repaint is needed.
  if (SkinData->SectionIndex < 0 ||
      (mgr && SkinData->BorderMaskIndex >= 0 && mgr->IsValidImgIndex(SkinData->BorderMaskIndex) &&
       mgr->Images[SkinData->BorderMaskIndex].StateCount > 1) ||
      (mgr && mgr->IsValidSkinIndex(SkinData->SectionIndex) &&
       mgr->Sections[SkinData->SectionIndex].StateCount > 1))
    SkinData->BackgroundStale = true;
  SkinData->SetUpdating(false);
  bool aero = Sskinprovider::AeroIsEnabled();
  if (HostForm->Showing() && IsWindowVisible(h)) {
    // FormIsActive was set from wParam above unless a blended move is running, so the two differ
    // only during such a move.
    if ((m.WParam != 0) != FormIsActive) SkinData->BackgroundStale = true;
    // These record how the system's own caption drawing is hidden during the call below: by a
    // redraw lock or by a title cover. With composition and a border window, the frame window
    // shows the picture instead. What was set here has to be undone after the call.
    bool locked = false, covered = false;
    if (aero) {
      if (!BorderWindow) {
        SendMessageA(h, WM_SETREDRAW, 0, 0);
        locked = true;
      } else if (SkinData->CacheBitmap && GetLinesCount() > 0) {
        // The system redraws the menu line's caption under composition:
        // the frame window shows the picture over it meanwhile.
        if (!BorderWindow->Window()) BorderWindow->CreateNewForm();
        if (HWND bw = BorderWindow->Window()) {
          BorderWindow->ApplyOwnRgn();
          Sskinprovider::SetFormBlendValue(bw, SkinData->CacheBitmap, 255, nullptr);
          SetWindowPos(bw, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
        }
      }
    } else if (FormAnimating || CreatedAtRunTime) {
      SendMessageA(h, WM_SETREDRAW, 0, 0);
      locked = true;
    } else if ((!BorderWindow || HasMenuLine()) && !HostForm->OnPaint) {
      ShowTitleCover(false);
      covered = true;
    }
    if (BorderWindow && !FormAnimating && !aero) Sskinprovider::UpdateRgn(this, false);
    CallPrevWndProc(m);
    if (aero && !BorderWindow) {
      SendMessageA(h, WM_SETREDRAW, 1, 0);
      RedrawWindow(h, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE);
    } else if (!aero) {
      if (locked) SendMessageA(h, WM_SETREDRAW, 1, 0);
      if (covered) FreeTitleCover();
      if (CreatedAtRunTime) RedrawWindow(h, nullptr, nullptr, RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    }
  } else {
    CallPrevWndProc(m);
  }
  // A new MDI child showing: the main form's menu line shows its icon.
  if (HostForm->FormStyle() == fsMDIChild && HostForm->Visible() &&
      HostForm->FormState().Contains(fsCreatedMDIChild) && HostForm->FormState().Contains(fsShowing)) {
    TsSkinProvider* mdi = Sskinprovider::MDIProvider();
    if (mdi && mdi != this && mdi->MDISupport && mdi->HostForm) {
      mdi->SkinData->BackgroundStale = true;
      mdi->MenuLinesCache = -1;
      mdi->MDISupport->UpdateMDIIconItem();
      if (HWND mh = mdi->FormHandle()) SendMessageA(mh, WM_NCPAINT, 0, 0);
      if (HWND client = mdi->HostForm->ClientHandle()) SendMessageA(client, WM_NCPAINT, 0, 0);
    }
  }
  // Skipped while an animation timer exists. ProcessMessage also sets off the whole frame
  // painting, so the state the paint reads must be settled by now.
  if ((GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_LAYERED) && !AnimTimer) ProcessMessage(WM_NCPAINT, 0, 0);
  if (HostForm->ControlState().Contains(csCreating)) {
    FormState &= ~Formstate::NCActivating;
    return;
  }
  if (Sskinprovider::HaveBorder(this) && !(FormState & Formstate::BlendMoving)) {
    if (!MDIButtonsNeeded()) {
      if (FormIsActive != (m.WParam != 0)) {
        FormIsActive = m.WParam != 0;
        MenuLinesCache = -1;
      }
    } else if (m.WParam != 0) {
      FormIsActive = true;
      MenuLinesCache = -1;
    }
  }
  FormState &= ~Formstate::NCActivating;
  // A running animation paints the form itself.
  if (!AnimTimer || !AnimTimer->Enabled()) {
    ProcessMessage(WM_NCPAINT, 0, 0);
    if (BorderWindow) {
      // A maximised window has no room for borders outside it, so with this setting the border
      // window is freed and the form's own region is set anew. Otherwise the border window is
      // placed round the form again.
      if (IsZoomed(h) && Sconst::ac_NoExtBordersIfMax) {
        Sborderform::FreeBorderWindow(BorderWindow, RegionDirty, SkinData);
        Sskinprovider::UpdateRgn(this, false);
      } else {
        BorderWindow->UpdateExBordersPos(true, 255);
      }
    }
  }
  TryInitMenu();
  if (SkinData->Skinned() && !CtrlAdapter) AdapterCreate();
}

void TsSkinProvider::DoShowingChanged(TMessage& m) {
  HWND h = FormHandle();
  TsSkinManager* mgr = Manager();
  if (!DrawNonClientArea_ || !DrawClientArea) {
    CallPrevWndProc(m);
    bool aero = Sskinprovider::AeroIsEnabled();
    if (aero && HostForm->Showing() && h) SendMessageA(h, WM_SETREDRAW, 1, 0);
    SkinData->SetUpdating(false);
    if (aero && h) RedrawWindow(h, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE);
    return;
  }
  // Visible already holds the new value when this message arrives, so it tells a form being shown
  // from one being hidden.
  bool becomingShown = HostForm->Visible();
  if (!becomingShown) {
    // Without a hide animation long enough to show it, the frame window
    // goes with the form.
    const TacFormAnimation* hide = mgr && mgr->AnimEffects ? mgr->AnimEffects->FormHide : nullptr;
    // The frame window stays only for an active hide animation with a Time of at least 12 and
    // animation allowed: with 11 it is freed here, with 12 the animation still has it to use.
    if (BorderWindow && (!hide || !hide->Active || hide->Time < 12 || !AllowAnimation))
      Sborderform::FreeBorderWindow(BorderWindow, RegionDirty, SkinData);
    CallPrevWndProc(m);
    return;
  }
  if (HostForm->FormStyle() == fsMDIChild) {
    if (CtrlAdapter) CtrlAdapter->AddAllItems(HostForm);
    CallPrevWndProc(m);
    return;
  }
  if (HostForm->FormStyle() == fsMDIForm) HookMDI(true);
  FormState &= ~Formstate::HideImageTaken;
  if (BorderWindow) BorderWindow->Locked = false;
  Sskinprovider::DropRunningMinTimer(this);
  if (Sconst::acPreviewNeeded && h) {
    TCustomForm* mf = Forms::Application->MainForm();
    if (mf == HostForm || !mf) Sskinprovider::AnnouncePreview(h);
  }
  TryInitMenu();
  if (CtrlAdapter) CtrlAdapter->AddAllItems(HostForm);
  // The show animation: the form is shown layered and transparent with its
  // children not redrawing, then the animation shows its picture.
  FormAnimating = AllowAnimation && !HostForm->Parent() && mgr && mgr->AnimEffects &&
                  mgr->AnimEffects->FormShow->Active && h && h != Sconst::acPreviewHandle;
  // Called with false before the form is shown and with true on both ways out, the lost-skin exit
  // and the normal one; a child missed there would stay frozen. Only direct children with a
  // visible window are switched, and TCoolBar is left out both times.
  auto childrenRedraw = [&](bool on) {
    for (Integer i = 0; i < HostForm->ControlCount(); ++i) {
      auto* c = dynamic_cast<TWinControl*>(HostForm->Controls(i));
      if (c && c->Visible() && c->HandleAllocated() && !dynamic_cast<TCoolBar*>(c))
        SendMessageA(c->Handle(), WM_SETREDRAW, on ? 1 : 0, 0);
    }
  };
  // Remembers whether DoLayered really added the layered state, so that only what was added here
  // is taken off again after the form has been shown.
  bool addedLayer = false;
  if (FormAnimating) {
    SkinData->SetUpdating(true);
    AnimationActive = true;
    addedLayer = Sskinprovider::DoLayered(h, true, 1);
    if (addedLayer) {
      Sskinprovider::UpdateRgn(this, false);
      RegionBusy = false;
    }
    childrenRedraw(false);
  } else {
    SkinData->SetUpdating(false);
  }
  if (mgr) InitExBorders(mgr->ExtendedBorders());
  CallPrevWndProc(m);
  // The previous procedure can run the form's own code, which may have switched the skin off.
  // Everything prepared for the show animation is then undone: the children redraw again, the
  // layered style goes and the flags are cleared.
  if (!SkinData->Skinned()) {
    if (FormAnimating) {
      childrenRedraw(true);
      if (h) {
        SetWindowLongPtrA(h, GWL_EXSTYLE, GetWindowLongPtrA(h, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_LAYERED));
        RedrawWindow(h, nullptr, nullptr, RDW_ALLCHILDREN | RDW_INVALIDATE);
      }
      RegionBusy = false;
      FormAnimating = false;
      AnimationActive = false;
    }
    return;
  }
  UpdateFormScrolls();
  if (FormAnimating) {
    childrenRedraw(true);
    if (addedLayer) Sskinprovider::DoLayered(h, false, 1);
    // Cleared before the animation starts, because DoNCPaint paints nothing while it is set.
    // AnimationActive stays on until the animation is over.
    FormAnimating = false;
    Sskinprovider::ShowFormAnimated(this);
    // Whatever way the animation went, the form is not left half shown.
    if (AnimationActive) {
      AnimationActive = false;
      SkinData->SetUpdating(false);
      SendMessageA(h, WM_SETREDRAW, 1, 0);
      RedrawWindow(h, nullptr, nullptr, RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_FRAME);
    }
    RegionBusy = false;
  } else if (h) {
    RedrawWindow(h, nullptr, nullptr, RDW_ALLCHILDREN | RDW_INVALIDATE);
  }
}

void TsSkinProvider::DoPaint(TMessage& m) {
  HWND h = FormHandle();
  if (!DrawClientArea) {
    CallPrevWndProc(m);
  } else if (HostForm->ControlState().Contains(csPaintCopy)) {
    // The message ends here: nothing is painted and the previous procedure is not called.
    return;
  } else {
    if (BorderWindow && !FormAnimating && !AnimationActive) {
      // A painted form is seen: its frame must be too.
      HWND bw = BorderWindow->Window();
      if (!bw || !IsWindowVisible(bw)) BorderWindow->UpdateExBordersPos(false, 255);
    }
    if (Scommondata::IsCached(SkinData) && HostForm->Showing()) {
      OurPaintHandler(m);
      Sskinprovider::NewChildMaximized = false;
      if (HostForm->FormStyle() == fsMDIForm && h) {
        // The main form's own windowless controls lie beside the MDI client.
        HDC dc = reinterpret_cast<HDC>(m.WParam);
        // A DC given in wParam belongs to the sender and must not be released. Only the one
        // fetched here with GetWindowDC is given back.
        const bool own = !dc;
        if (own) dc = GetWindowDC(h);
        if (dc) Svclutils::PaintControls(dc, HostForm, true, TPoint(0, 0));
        if (own && dc) ReleaseDC(h, dc);
      }
      m.Result = 0;
    } else if (HostForm->Showing() && h) {
      if (!Has(this, csDestroying)) InvalidateRect(h, nullptr, FALSE);
      PAINTSTRUCT ps;
      // BeginPaint marks the window's update area as valid. Without this pair Windows would go on
      // sending WM_PAINT, even though nothing is drawn on this path.
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      m.Result = 0;
    } else {
      CallPrevWndProc(m);
    }
  }
  if (!DrawNonClientArea_ && HostForm->Menu() && h) SendMessageA(h, WM_NCPAINT, 0, 0);
}

void TsSkinProvider::DoEraseBkgnd(TMessage& m) {
  if (!HostForm->Showing() || !DrawClientArea) {
    CallPrevWndProc(m);
    return;
  }
  // Nothing is drawn during an update, and Result is left alone, so Windows is not told that the
  // background was erased.
  if ((SkinData->StateBits & 0x800) || SkinData->GetUpdating()) return;
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  // The VCL's double buffering sends this message with its memory DC in both parameters. Such
  // calls, and paint copies, skip this block and get a plain copy of the whole picture below.
  if (!HostForm->ControlState().Contains(csPaintCopy) && m.WParam != WPARAM(m.LParam)) {
    TCustomForm* child = HostForm->FormStyle() == fsMDIForm ? HostForm->ActiveMDIChild() : nullptr;
    bool mdiMax = child && child->WindowState() == wsMaximized;
    if (Scommondata::IsCached(SkinData) && !mdiMax) {
      if (SkinData->CacheBitmap && !SkinData->BackgroundStale && !SkinData->GetUpdating()) {
        // The cache includes the frame, so the client area is cut out of it. With offsets 8 and 30
        // and a client area of 400 by 300, the source is (8, 30, 408, 330) and the target (0, 0,
        // 400, 300).
        Integer ox = OffsetX(), oy = OffsetY();
        TRect src(ox, oy, ox + HostForm->ClientWidth(), oy + HostForm->ClientHeight());
        Scommondata::CopyWinControlCache(HostForm, SkinData, src,
                                         TRect(0, 0, HostForm->ClientWidth(), HostForm->ClientHeight()), dc,
                                         false, 0, 0);
        Svclutils::SetParentUpdated(HostForm);
      }
    } else {
      AC_WMEraseBkGnd(dc);
      if (Sskinprovider::NewChildMaximized) {
        Sskinprovider::NewChildMaximized = false;
        if (HostForm->FormStyle() == fsMDIChild) Sskinprovider::MaxChildProvider = this;
      }
    }
    m.Result = 1;
    return;
  }
  if (dc && !SkinData->BackgroundStale) {
    if (Scommondata::IsCached(SkinData) && SkinData->CacheBitmap) {
      BitBlt(dc, 0, 0, HostForm->Width(), HostForm->Height(), SkinData->CacheBitmap->Canvas()->Handle(),
             OffsetX(), OffsetY(), SRCCOPY);
    } else {
      HBRUSH b = CreateSolidBrush(COLORREF(Graphics::ColorToRGB(FormColor())));
      RECT r{0, 0, HostForm->Width(), HostForm->Height()};
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
  }
  m.Result = 1;
}

void TsSkinProvider::DoNCPaint(TMessage& m) {
  if (!SysMenu) PrepareForm();
  // A menu line before its menu knows the window would be measured without it.
  const bool menuWithoutWindow = HostForm->Menu() && !HostForm->Menu()->WindowHandle() && HasMenuLine();
  if (DrawNonClientArea_ && ((SkinData->StateBits & 0x800) || (SkinData->StateBits & 0x400) ||
                             menuWithoutWindow || (FormState & Formstate::HideImageTaken)))
    return;
  if (CreatedAtRunTime) {
    CreatedAtRunTime = false;
    LoadInit();
  }
  if (HostForm->Parent()) {
    if (SkinData->GetUpdating()) return;
  }
  if (!DrawNonClientArea_) {
    CallPrevWndProc(m);
    return;
  }
  HWND h = FormHandle();
  // A minimised window has another size and look than the cached picture, so the cache is made new
  // on each frame paint while it lasts.
  if (h && IsIconic(h)) SkinData->BackgroundStale = true;
  if (FormAnimating || !HostForm->Showing() || Has(this, csLoading) ||
      HostForm->ControlState().Contains(csDestroyingHandle) || !SysMenu)
    return;
  if (!CtrlAdapter) AdapterCreate();
  // No cache means the skinned frame has not been painted yet, or its picture was deleted with the
  // old skin. The extended borders are set up before AC_WMNCPaint builds the picture.
  if (!SkinData->CacheBitmap)
    if (TsSkinManager* mgr = Manager()) InitExBorders(mgr->ExtendedBorders());
  AC_WMNCPaint();
  m.Result = 0;
}

void TsSkinProvider::DoPrint(TMessage& m) {
  HWND h = FormHandle();
  if (Has(this, csLoading) || HostForm->FormState().Contains(fsCreating) || Has(HostForm, csDestroying))
    return;
  if (h) Sskinprovider::InitDwm(h, true, false);
  if (HostForm->FormStyle() == fsMDIChild) {
    TsSkinProvider* mdi = Sskinprovider::MDIProvider();
    TCustomForm* active = mdi && mdi != this && mdi->HostForm ? mdi->HostForm->ActiveMDIChild() : nullptr;
    // This child lies hidden behind a maximised one, so it adds nothing to the printed picture.
    if (active && active != HostForm && active->WindowState() == wsMaximized) return;
  }
  if (!MenusReady && UpdateMenu()) MenusReady = true;
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  if (m.LParam & PRF_ERASEBKGND) {
    TMessage e;
    e.Msg = WM_ERASEBKGND;
    e.WParam = m.WParam;
    // A DC handle in wParam with 0 in lParam never matches, so DoEraseBkgnd does not mistake this
    // for a double-buffered call. A print request with PRF_ERASEBKGND ends after the background.
    e.LParam = 0;
    DoEraseBkgnd(e);
    return;
  }
  // Set for the length of the printing so that painting code can find the target, and cleared
  // after the DC is restored. A return added in between would leave a DC there that the provider
  // does not own.
  SkinData->PrintTargetDC = dc;
  SkinData->SetUpdating(false);
  if (BorderWindow) {
    // minimize animation: the frame is the border window's whole picture.
    if (SkinData->BackgroundStale) PaintAll();
    if (TBitmap* b = SkinData->CacheBitmap)
      BitBlt(dc, 0, 0, b->Width(), b->Height(), b->Canvas()->Handle(), 0, 0, SRCCOPY);
  } else if (DrawNonClientArea_) {
    LONG_PTR style = h ? GetWindowLongPtrA(h, GWL_STYLE) : 0;
    if (!Sskinprovider::HaveBorder(this) && (style & WS_THICKFRAME)) {
      // No skinned border but a sizing frame: its strips come from the cache.
      if (SkinData->BackgroundStale) PaintAll();
      if (TBitmap* b = SkinData->CacheBitmap) {
        HDC src = b->Canvas()->Handle();
        // The strips are the border width plus 3 thick. With a border of 4, a picture of 200 by
        // 100 gives strips of 7, the bottom one starting at y 93 and the right one at x 193.
        const int w = b->Width(), ht = b->Height(), bw = BorderWidth() + 3;
        BitBlt(dc, 0, 0, w, bw, src, 0, 0, SRCCOPY);
        BitBlt(dc, 0, 0, bw, ht, src, 0, 0, SRCCOPY);
        BitBlt(dc, 0, ht - bw, w, bw, src, 0, ht - bw, SRCCOPY);
        BitBlt(dc, w - bw, 0, bw, ht, src, w - bw, 0, SRCCOPY);
      }
    } else {
      PaintCaption(dc);
    }
  }
  const Integer ox = OffsetX(), oy = OffsetY();
  const int saved = SaveDC(dc);
  // Moves the origin so that client point (0, 0) lands at (ox, oy) of the printed window, then
  // clips to the client area so that nothing covers the frame drawn above. The SaveDC before and
  // the RestoreDC at the end bracket both changes.
  OffsetWindowOrgEx(dc, -ox, -oy, nullptr);
  IntersectClipRect(dc, 0, 0, HostForm->ClientWidth(), HostForm->ClientHeight());
  bool controlsPainted = false;
  if (!(SkinData->StateBits & 1)) {
    PaintForm(dc, true);
    controlsPainted = true;  // the cache copy holds them
  } else {
    // The controls' areas are cut out of the clip region for the background only. This inner
    // restore opens them again, otherwise PaintControls could not draw into them.
    const int inner = SaveDC(dc);
    Sgraphutils::ExcludeControls(dc, HostForm, 0, 0);
    PaintForm(dc, true);
    RestoreDC(dc, inner);
  }
  if (HostForm->FormStyle() != fsMDIForm && !controlsPainted)
    Svclutils::PaintControls(dc, HostForm, true, TPoint(0, 0), nullptr,
                             !(FormState & Formstate::HideImageTaken));
  if (HostForm->FormStyle() == fsMDIForm && HostForm->ClientHandle())
    SendMessageA(HostForm->ClientHandle(), WM_PRINT, m.WParam, m.LParam);
  RestoreDC(dc, saved);
  SkinData->PrintTargetDC = nullptr;
  if (HostForm->OnPaint && HostForm->Canvas()) {
    // One call of the form's own painting onto the printed DC.
    TCanvas* c = HostForm->Canvas();
    // HandleAllocated is asked first because reading Handle makes the canvas create one. The old
    // handle, or null, is put back after the call so the canvas does not keep the caller's DC.
    HDC old = c->HandleAllocated() ? c->Handle() : nullptr;
    c->SetHandle(dc);
    HostForm->OnPaint(HostForm);
    c->SetHandle(old);
  }
}
