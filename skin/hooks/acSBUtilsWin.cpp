/*
 * Puts a wrapper object in front of a window's own procedure and supplies the painting helpers
 * wrappers share. The constructor only fills fields; AfterConstruction saves the old state and
 * lets InitializeACWnd store the wrapper in a window property and hook the control or subclass the
 * handle. Messages then enter WndProcEntry, go to acWndProc and, unless consumed, on to
 * CallPrevWndProc. Detaching runs through ReleaseWindowProc, and Detached records that it is
 * complete. SkinData is the state wrapper, control and helpers share; its BackgroundStale flag
 * decides whether PrepareCache redraws the bitmap.
 */
#include "skin/hooks/acSBUtilsWin.h"

#include <vector>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Buttons.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/StdCtrls.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCmdOriginWin.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsBGWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/sAlphaGraphWin.h"

using Acskincalls::Calls;
using Graphics::ColorToRGB;
using Smessages::SM_ALPHACMD;

namespace Acsbutils {

// Read when a wrapper is constructed: it is copied into InDialogMode and keeps the window's visual
// style from being dropped. Changing it later does not affect existing wrappers.
bool acDlgMode = false;
HMODULE hUser32Lib = nullptr;
HMODULE hComCtl32Lib = nullptr;
// Null before Initialization and when user32 lacks the entry, so a caller has to test it.
TGetScrollBarInfo Ac_GetScrollBarInfo = nullptr;
TFlatSBProc Ac_UninitializeFlatSB = nullptr;
TFlatSBProc Ac_InitializeFlatSB = nullptr;

}  // namespace Acsbutils

namespace {

// True unless a provider grants its lock and says otherwise; a missing hook or a refused lock
// counts as yes.
bool ProviderDrawsNonClient(TsCommonData* data) {
  if (!data || !data->OwnerIsProvider()) return true;
  TacProviderLock lock;
  if (Calls.ProviderLock && Calls.ProviderLock(data->HostObject, lock)) return lock.DrawNonClientArea;
  return true;
}

bool ManagerActive(TsCommonData* data) {
  TsSkinManager* m = data ? data->GetSkinManager() : nullptr;
  return m && m->Active();
}

bool Has(const TComponent* c, TComponentStateItem s) {
  return c && c->ComponentState().Contains(s);
}

// For a Unicode window the ANSI call may return a conversion handle instead of the address, so the
// variant follows the window; ReleaseWindowProc depends on comparing two such values.
LONG_PTR WndProcOf(HWND wnd) {
  return IsWindowUnicode(wnd) ? GetWindowLongPtrW(wnd, GWLP_WNDPROC) : GetWindowLongPtrA(wnd, GWLP_WNDPROC);
}

}  // namespace

// ---------------------------------------------------------------------------
TacMainWnd::TacMainWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                       const std::string& ASection, bool Repaint)
    : CreateRepaint(Repaint) {
  WindowHandle = AHandle;
  // Only noted here. KeepsVisualStyle is asked in AfterConstruction, because a virtual call made
  // in this constructor would not reach the derived class.
  mayDropStyle_ = ProviderDrawsNonClient(ASkinData) && ASection != "DIALOG" && !Acsbutils::acDlgMode;
  SkinManager = ASkinManager;
  Detached = false;
  if (ASkinData) {
    SkinData = ASkinData;
    // An explicit manager wins; the data's own is only the fallback.
    if (!SkinManager) SkinManager = SkinData->GetSkinManager();
  } else {
    // Data made here is freed by the destructor, whereas data passed in stays with its maker
    // unless TakeSkinData takes it over.
    OwnsSkinData = true;
    SkinData = new TsCommonData(nullptr, true);
    if (SkinManager) SkinData->SetSkinManager(SkinManager);
  }
  SkinData->CustomFont_ = Sconst::ac_KeepOwnFont || SkinData->CustomFont_;
  // A section already named in the data wins over the argument.
  if (SkinData->SkinSection().empty()) SkinData->SkinSection_ = ASection;
  InDialogMode = Acsbutils::acDlgMode;
}

void TacMainWnd::AfterConstruction() {
  // Dialog children and popup menus keep their visual style: the dialog
  // frame paints around them and the menu paints itself.
  if (mayDropStyle_ && !KeepsVisualStyle() && Svclutils::uxthemeLib && Svclutils::Ac_SetWindowTheme)
    Svclutils::Ac_SetWindowTheme(WindowHandle, L" ", L" ");
  SaveStdParams();
  SkinParamsSet = false;
  WndText = Acsbutils::GetWndTextA(WindowHandle);
  AttachWindow(CreateRepaint);
  if (TControl* c = OwnerControl()) {
    // csOpaque declares that the control fills its whole rectangle. The earlier set is kept so
    // BeforeDestruction can give it back.
    SavedControlStyle = c->ControlStyle();
    TControlStyle s = SavedControlStyle;
    s.Include(csOpaque);
    c->SetControlStyle(s);
  }
}

// The repaint flag is not used by this base version.
void TacMainWnd::AttachWindow(bool) {
  Acsbutils::InitializeACWnd(this, WindowHandle);
}

void TacMainWnd::BeforeDestruction() {
  TObject::BeforeDestruction();
  // Here, not in the destructor: the derived wrapper's RestoreStdParams and
  // style decisions still answer for the whole object.
  if (SkinData && !Detached && SkinManager) {
    TControl* c = OwnerControl();
    // An empty saved set is taken to mean that no style was saved, and the control keeps its
    // present one.
    if (c && SavedControlStyle.Bits() != 0) c->SetControlStyle(SavedControlStyle);
    // Detached whatever a control adapter is doing: a procedure left on
    // the window would lead to this freed object.
    ReleaseWindowProc();
    if (WindowHandle && IsWindow(WindowHandle)) {
      // Removed only while it still names this wrapper; another one may have been attached to the
      // window since.
      if (GetPropA(WindowHandle, acWrapperProp) == this) RemovePropA(WindowHandle, acWrapperProp);
      RestoreStdParams();
      if (!KeepsStyleAfterDetach()) GiveVisualStyleBack();
    }
    Detached = true;
  }
}

void TacMainWnd::GiveVisualStyleBack() {
  // Null for both names returns the window to its default theme, undoing the blank names set in
  // AfterConstruction.
  if (Svclutils::uxthemeLib && Svclutils::Ac_SetWindowTheme && ProviderDrawsNonClient(SkinData) &&
      WindowHandle && IsWindow(WindowHandle))
    Svclutils::Ac_SetWindowTheme(WindowHandle, nullptr, nullptr);
}

bool TacMainWnd::ListKind() const {
  return SkinData && SkinData->KindCode == 10;
}

// Without the AeroIsEnabled hook the answer for a list is yes.
bool TacMainWnd::KeepsStyleAfterDetach() const {
  return ListKind() && (!Calls.AeroIsEnabled || Calls.AeroIsEnabled());
}

TacMainWnd::~TacMainWnd() {
  // BeforeDestruction has detached; whatever state the wrapper is in
  // otherwise, nothing may reach it any more.
  ReleaseWindowProc();
  // Nobody may find a freed wrapper by its window (a failed attach left the
  // property, or a detach was skipped).
  if (WindowHandle && IsWindow(WindowHandle) && GetPropA(WindowHandle, acWrapperProp) == this)
    RemovePropA(WindowHandle, acWrapperProp);
  // Freed only after the procedure is released, since messages arriving through the hook use this
  // data.
  if (OwnsSkinData || heldSkinData_) System::Free(SkinData);
  SkinData = nullptr;
  SkinManager = nullptr;
}

// Passes ownership of the data to the wrapper, for when its maker goes before the wrapper does.
// Refused for any data but the wrapper's own, for data it already owns or holds, and when the
// wrapper itself is no longer in use.
bool TacMainWnd::TakeSkinData(TsCommonData* Data) {
  if (!Data || Data != SkinData || OwnsSkinData || heldSkinData_ || !System::InUse(this)) return false;
  heldSkinData_ = true;
  // Its maker goes now; the control stays what it was.
  Data->HostObject = Data->HostControl;
  return true;
}

TControl* TacMainWnd::OwnerControl() const {
  return SkinData ? SkinData->HostControl : nullptr;
}

// Every hooked message arrives here. Foreign commands are sorted out first, then an unskinned
// wrapper takes the Unskinned path, and only what StandardAnswer leaves reaches acWndProc.
void TacMainWnd::WndProcEntry(TMessage& Message) {
  Svclutils::FocusMayMove(Message.Msg);
  if (Scommondata::ForeignCommand(WindowHandle, Message)) return;
  if (!Skinning()) {
    Unskinned(Message);
    return;
  }
  if (Message.Msg == SM_ALPHACMD && Scommondata::StandardAnswer(Message)) return;
  acWndProc(Message);
}

bool TacMainWnd::Skinning() const {
  return !Detached && SkinData && SkinData->Skinned(false);
}

void TacMainWnd::ContainerSkinUnloaded(TControl* Container) {
  // A negative index means no section; MayBeHot and the cache painter both treat it as nothing to
  // draw from.
  SkinData->SectionIndex = -1;
  Acsbutils::DropOpaque(Container);
}

void TacMainWnd::ContainerBroadcast(TControl* Container, TMessage& Message) {
  Acsbutils::AlphaBroadCastCheck(Container, WindowHandle, Message);
}

// Uses the hooked control's former WindowProc if there is one, else the subclass link, else
// returns 0. On the first path a changed LParam is handed back to the caller.
LRESULT TacMainWnd::CallPrevWndProc(HWND Handle, UINT Msg, WPARAM WParam, LPARAM& LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  if (WindowProcHooked) {
    SavedWindowProc(m);
    LParam = m.LParam;
    return m.Result;
  }
  if (SubclassId) {
    Controls::CallPreviousProc(Handle ? Handle : WindowHandle, SubclassId, m);
    return m.Result;
  }
  return 0;
}

// Takes the wrapper off and returns false if a subclass link has to stay. Calling it again is
// harmless: the flag and the id show what is already off.
bool TacMainWnd::ReleaseWindowProc() {
  bool unwound = true;
  if (WindowProcHooked) {
    // The saved value names the wrapper's link: this takes exactly that
    // one off, wherever it sits, and nothing once it is off.
    if (auto* c = static_cast<TControl*>(hookedControl_.Get())) c->WindowProc = SavedWindowProc;
    WindowProcHooked = false;
    SavedWindowProc = TWindowProc();
    hookedControl_ = System::TWeakObject();
  }
  if (SubclassId) {
    // No message can come through a dead window, so the id is dropped without the test below.
    if (!IsWindow(WindowHandle)) {
      Controls::RemoveSubclass(WindowHandle, SubclassId);
      SubclassId = 0;
    } else {
      // Only a link on top gives the window its procedure back; below
      // somebody else's it stays and forwards until the window goes.
      const LONG_PTR before = WndProcOf(WindowHandle);
      Controls::RemoveSubclass(WindowHandle, SubclassId);
      if (WndProcOf(WindowHandle) != before)
        SubclassId = 0;
      else
        unwound = false;
    }
  }
  return unwound;
}

void TacMainWnd::HookWindowProc(TControl* Control) {
  SavedWindowProc = Control->WindowProc;
  Control->WindowProc = System::MethodOf<&TacMainWnd::WndProcEntry>(this);
  // Held weakly: if the control dies first, ReleaseWindowProc finds null and leaves the dead
  // object alone.
  hookedControl_ = System::TWeakObject(Control);
  WindowProcHooked = true;
}

// The way in for a window without a control object, where there is no WindowProc to replace.
void TacMainWnd::SubclassHandle(HWND Handle) {
  SubclassId = Controls::SubclassWindow(Handle, System::MethodOf<&TacMainWnd::WndProcEntry>(this));
}

// Works in two steps: the first switch handles window messages with or without a skin, and what
// falls through is either a skin command for the second switch or goes to the previous procedure.
// In the second switch passOn decides whether the command continues there as well.
void TacMainWnd::acWndProc(TMessage& Message) {
  // First step, skin or no skin.
  switch (Message.Msg) {
    case WM_DESTROY:
    case WM_NCDESTROY: {
      if (auto* w = dynamic_cast<TWinControl*>(OwnerControl())) {
        // Speed buttons have no window of their own, so Windows never sends them this message;
        // they get it from here.
        for (Integer i = 0; i < w->ControlCount(); ++i)
          if (::Is<TSpeedButton>(w->Controls(i))) w->Controls(i)->Perform(WM_DESTROY, 0, 0);
      }
      if (SkinData && SkinData->GlowHandle >= 0) Acglow::HideGlow(SkinData->GlowHandle);
      if (HasSavedProc()) {
        // The previous procedure runs while the hook is still in place, and the wrapper is taken
        // off after it. The call passes false for FreeWnd, so this object outlives it.
        Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
        if (Message.Result == 0) {
          try {
            TacMainWnd* self = this;
            // An exception must not travel out through the window procedure, so one raised while
            // detaching ends here.
            Acsbutils::UninitializeACWnd(WindowHandle, false, false, self);
          } catch (...) {
          }
        }
      } else {
        // Sending it again would come back here: the system's own handling.
        Message.Result = DefWindowProcA(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
      }
      return;
    }
    case WM_SIZE:
      SkinData->BackgroundStale = true;
      break;
    case WM_SETTEXT:
      Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
      // Read back from the window after the previous procedure has stored the text, so WndText
      // holds what the window really kept.
      WndText = Acsbutils::GetWndTextA(WindowHandle);
      return;
    case WM_CONTEXTMENU: {
      TControl* c = OwnerControl();
      if (c && c->PopupMenu() && SkinData->GetSkinManager() && Calls.HookPopupMenu)
        Calls.HookPopupMenu(reinterpret_cast<TComponent*>(c->PopupMenu()),
                            SkinData->GetSkinManager()->Active());
      break;
    }
    case WM_UPDATEUISTATE:
      // Ends here: the previous procedure does not see it.
      return;
    case WM_MOUSEMOVE: {
      TsSkinManager* m = Sskinmanager::DefaultManager;
      // The comparison with HotWindow keeps repeated mouse moves over the same window from
      // activating it again and again.
      if (m && !Has(m, csDesigning) && IsWindowEnabled(WindowHandle) && m->HotWindow != WindowHandle)
        m->SetActiveControl(WindowHandle);
      break;
    }
    case WM_PRINT:
      // The print DC arrives as the WM_PAINT's wParam; PaintFromCache recognises a print request
      // by it.
      Message.Result = SendMessageA(WindowHandle, WM_PAINT, Message.WParam, Message.LParam);
      return;
    default:
      break;
  }
  // Second step.
  if (!ManagerActive(SkinData) || Message.Msg != SM_ALPHACMD) {
    Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  if (Scommondata::StandardAnswer(Message)) return;
  const uint16_t code = Smessages::AlphaCode(Message.WParam);
  TsSkinManager* own = SkinData->GetSkinManager();
  // Broadcasts carry their manager in lParam. With two managers in a program, a skin change in one
  // leaves the other's windows untouched.
  const bool fromOwn = reinterpret_cast<TsSkinManager*>(Message.LParam) == own;
  bool passOn = true;
  switch (code) {
    case Smessages::accSkinLoaded:
      if (fromOwn) {
        // The indexes point into the loaded skin's lists, so they are looked up again before the
        // children hear of the change.
        SkinData->UpdateIndexes();
        SkinData->BackgroundStale = true;
        Acsbutils::AlphaBroadCastCheck(OwnerControl(), WindowHandle, Message);
      }
      break;
    case Smessages::accSkinUnloaded:
      if (fromOwn) RestoreStdParams();
      break;
    case Smessages::accSkinRefresh:
      if (fromOwn) {
        SkinData->UpdateIndexes();
        SkinData->BackgroundStale = true;
        SkinData->SetUpdating(false);
        // A hidden window neither paints nor passes the refresh to its children; BackgroundStale
        // stays set, so its next paint rebuilds the cache.
        if (IsWindowVisible(WindowHandle)) {
          SendMessageA(WindowHandle, WM_PAINT, 0, 0);
          Acsbutils::AlphaBroadCastCheck(OwnerControl(), WindowHandle, Message);
        }
        passOn = false;
      }
      break;
    case Smessages::accParentUpdated:
      if (SkinData->UpdatingFlag) {
        // This window was waiting for its parent. The state is asked for afresh, and only if
        // nothing is pending any more are the window, its frame and its children redrawn at once;
        // otherwise it keeps waiting for the next such message.
        SkinData->UpdatingFlag = false;
        SkinData->UpdatingFlag = SkinData->GetUpdating();
        if (!SkinData->UpdatingFlag)
          RedrawWindow(WindowHandle, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        passOn = false;
      }
      break;
    case Smessages::accQueryStale:
      Message.Result = SkinData->GetUpdating() ? 1 : 0;
      passOn = false;
      break;
    case Smessages::accSetSection:
      // Here lParam is a pointer to the section record, not to a manager; null changes nothing.
      if (auto* info = reinterpret_cast<TacSectionInfo*>(Message.LParam))
        SkinData->SetSkinSection(info->Name);
      break;
    case Smessages::accQueryTextured:
      if (OwnerControl()) {
        Scommondata::CommonMessage(Message, SkinData);
        passOn = false;
      }
      break;
    case Smessages::accQueryBGColor:
      // The previous procedure may answer first. A result of 0 counts as no answer, and the colour
      // then comes from the skin data.
      Message.Result = 0;
      Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
      if (Message.Result == 0) Message.Result = Scommondata::GetBGColor(SkinData, 0, WindowHandle);
      return;
    case Smessages::accPrepareCache:
      Acsbutils::PrepareCache(SkinData, WindowHandle, false);
      break;
    case Smessages::accQueryBGInfo:
      // The sender's record in lParam is filled in place, so the command goes no further.
      Scommondata::InitBGInfo(SkinData, reinterpret_cast<PacBGInfo>(Message.LParam), 0, WindowHandle);
      passOn = false;
      break;
    case Smessages::accQuerySkinData:
      Message.Result = reinterpret_cast<LRESULT>(SkinData);
      passOn = false;
      break;
    case Smessages::accPrintDC:
      // A non-null lParam starts printing into that DC and a null one ends it; the bit and
      // PrintTargetDC change together.
      if (Message.LParam)
        SkinData->StateBits |= 0x200;
      else
        SkinData->StateBits &= uint16_t(~0x200u);
      SkinData->PrintTargetDC = reinterpret_cast<HDC>(Message.LParam);
      break;
    default:
      break;
  }
  if (passOn) Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
}

// ---------------------------------------------------------------------------
namespace Acsbutils {

TacMainWnd* WrapperOf(HWND Handle) {
  return Handle ? static_cast<TacMainWnd*>(GetPropA(Handle, acWrapperProp)) : nullptr;
}

std::string GetWndTextA(HWND Handle) {
  // The length may come out larger than the text, so only the characters actually copied are
  // converted. For "Save" the buffer holds 5 with the terminator and 4 are used.
  const int n = Handle ? GetWindowTextLengthW(Handle) : 0;
  if (n <= 0) return {};
  std::vector<wchar_t> w(size_t(n) + 1, L'\0');
  const int got = GetWindowTextW(Handle, w.data(), n + 1);
  if (got <= 0) return {};
  // The first call only measures, since a character can take more than one byte in the ANSI code
  // page.
  const int size = WideCharToMultiByte(CP_ACP, 0, w.data(), got, nullptr, 0, nullptr, nullptr);
  std::string s(size_t(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_ACP, 0, w.data(), got, s.data(), size, nullptr, nullptr);
  return s;
}

void InitializeACWnd(TacMainWnd* Wrapper, HWND Handle) {
  Wrapper->InScrollMessage = false;
  Wrapper->WindowHandle = Handle;
  // Set before the hook goes in, so WrapperOf already finds the wrapper when the first message
  // arrives through it.
  SetPropA(Handle, acWrapperProp, Wrapper);
  TsCommonData* d = Wrapper->SkinData;
  if (d->OwnerIsProvider()) {
    // The wrapper sees the form's messages before the provider does.
    if (TCustomForm* f = d->ProviderForm()) Wrapper->HookWindowProc(f);
  } else if (d->HostControl) {
    // A control is hooked through its WindowProc rather than its handle, so messages sent with
    // Perform pass the wrapper too.
    Wrapper->HookWindowProc(d->HostControl);
  } else {
    Wrapper->SubclassHandle(Handle);
  }
}

// Detaches the wrapper and, with FreeWnd, frees it. One that is already detached skips straight to
// the freeing.
void UninitializeACWnd(HWND Handle, bool FreeWnd, bool Repaint, TacMainWnd*& Wrapper) {
  if (!Wrapper) return;
  if (!Wrapper->Detached) {
    const bool unwound = Wrapper->ReleaseWindowProc();
    if (Handle && GetPropA(Handle, acWrapperProp) == Wrapper) RemovePropA(Handle, acWrapperProp);
    Wrapper->RestoreStdParams();
    if (Handle && IsWindowVisible(Handle)) Ac_RedrawNonClient(Handle, Repaint);
    // Stays false while a link of the wrapper remains below another one, so a later call tries
    // again.
    Wrapper->Detached = unwound;
  }
  if (FreeWnd) {
    // The caller's pointer is cleared before the object goes, so code run by the destruction does
    // not find it there.
    TacMainWnd* w = Wrapper;
    Wrapper = nullptr;
    System::Free(w);
  }
}

void Ac_RedrawNonClient(HWND Handle, bool FrameChanged) {
  // SWP_FRAMECHANGED makes Windows recalculate the client area and frame. The plain message only
  // repaints, with wParam 1 standing for the whole frame.
  if (FrameChanged)
    SetWindowPos(Handle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  else
    SendMessageA(Handle, WM_NCPAINT, 1, 0);
}

// Redraws the cached picture of the window if it is stale. With Simple and a known frame colour it
// is a plain filled box; otherwise the section is painted over the parent's background.
void PrepareCache(TsCommonData* SkinData, HWND Handle, bool Simple) {
  if (!SkinData || !SkinData->BackgroundStale || !Handle) return;
  RECT wr{};
  GetWindowRect(Handle, &wr);
  Scommondata::InitCacheBmp(SkinData);
  TCacheInfo ci = Sconst::EmptyCI;
  if (HWND parent = GetParent(Handle)) {
    TacBGInfo info;
    info.PaintNow = false;
    Sgraphutils::GetBGInfo(info, parent, false);
    if (info.Kind == btNotReady) {
      // The parent has no background to offer yet. The cache stays stale and the window waits for
      // accParentUpdated.
      SkinData->UpdatingFlag = true;
      return;
    }
    ci = Sgraphutils::BGInfoToCI(info);
  }
  TBitmap* bmp = SkinData->CacheBitmap;
  if (!bmp) return;
  const Integer w = wr.right - wr.left, h = wr.bottom - wr.top;
  bmp->SetSize(w, h);
  TsSkinManager* def = Sskinmanager::DefaultManager;
  // 0xFF00FF works as "no frame colour": it is the value used without a default manager, and it
  // sends even a Simple request to the skinned branch.
  const TColor border = def ? def->CompanionSkinData.FrameColor : TColor(0xFF00FF);
  if (Simple && border != TColor(0xFF00FF)) {
    HDC dc = bmp->Canvas()->Handle();
    HBRUSH fill = CreateSolidBrush(ColorToRGB(clWindow));
    RECT r{0, 0, w, h};
    FillRect(dc, &r, fill);
    DeleteObject(fill);
    HBRUSH frame = CreateSolidBrush(ColorToRGB(border));
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
  } else {
    HWND parent = GetParent(Handle);
    if (!parent) return;
    // The corner is converted to the parent's client coordinates, so the parent's background is
    // taken from the right place.
    POINT p{wr.left, wr.top};
    if (!ScreenToClient(parent, &p)) return;
    TsSkinManager* m = SkinData->GetSkinManager();
    if (m && m->IsValidSkinIndex(SkinData->SectionIndex)) {
      // State 1 needs focus or the mouse over the window, and a skin that has a second state to
      // show.
      const Integer state = ((SkinData->HasFocus || SkinData->MouseOver) && MayBeHot(SkinData)) ? 1 : 0;
      TControl* c = SkinData->HostControl;
      auto* lb = dynamic_cast<TCustomListBox*>(c);
      // A list box without a border gets the background alone, with no frame painted.
      if (lb && lb->BorderStyle() == bsNone)
        Sgraphutils::PaintItemBG(SkinData, ci, state, TRect(0, 0, w, h), TPoint(p.x, p.y), bmp);
      else
        Sgraphutils::PaintItem(SkinData, ci, true, state, TRect(0, 0, w, h), TPoint(p.x, p.y), bmp, !Simple);
    }
    TControl* c = SkinData->HostControl;
    // A disabled edit does not paint its text: the cache carries it.
    auto* edit = dynamic_cast<TCustomEdit*>(c);
    if (edit && !IsWindowEnabled(Handle)) {
      TCanvas* canvas = bmp->Canvas();
      canvas->Font()->Assign(edit->Font());
      // The text is set in by the border plus a pixel. A single border with Ctl3D gives b = 2 and
      // d = 1, so a 100 x 21 edit writes into 3, 3, 97, 19; without a border both are 0.
      const Integer b = edit->BorderStyle() == bsNone ? 0 : 1 + (edit->Ctl3D() ? 1 : 0);
      const Integer d = edit->BorderStyle() == bsSingle ? 1 : 0;
      TRect r(b + d, b + d, w - b - d, h - b);
      Cardinal flags = DT_SINGLELINE | DT_NOPREFIX;
      if (edit->UseRightToLeftAlignment()) {
        flags |= DT_RIGHT | DT_RTLREADING;
        r.Right -= 1;
      }
      std::string text = edit->Text();
      // The password character replaces the text one for one, so the cache shows the length but
      // not the content.
      if (!text.empty() && edit->PasswordChar()) text.assign(text.size(), edit->PasswordChar());
      Sgraphutils::acWriteTextEx(canvas, text.c_str(), true, r, flags, SkinData,
                                 Scommondata::ControlIsActive(SkinData), SkinData->GetSkinManager());
    }
    if (c && !c->Enabled()) {
      // The window may change the kind (skin command 35, lParam the set).
      TsDisabledKind kind{dkBlended};
      // SendMessage returns only after the window has answered, so the address of a local variable
      // can be passed.
      SendMessageA(Handle, SM_ALPHACMD, Smessages::MakeAlphaWParam(35), reinterpret_cast<LPARAM>(&kind));
      TCacheInfo parentCi;
      Scommondata::GetParentCache(SkinData, parentCi);
      Salphagraph::BmpDisabledKind(bmp, kind, c->Parent(), parentCi, TPoint(c->Left(), c->Top()));
    }
  }
  // Reached only when the bitmap has been dealt with; the returns above leave the flag set so that
  // a later call tries again.
  SkinData->BackgroundStale = false;
}

// A windowed control is addressed as such and a missing control by its handle. For a control
// without a window nothing is sent.
void AlphaBroadCastCheck(TControl* Control, HWND Handle, TMessage& Message) {
  if (auto* w = dynamic_cast<TWinControl*>(Control))
    Svclutils::AlphaBroadCast(w, Message);
  else if (!Control)
    Svclutils::AlphaBroadCast(Handle, Message);
}

void DropOpaque(TControl* Control) {
  if (!Control) return;
  TControlStyle s = Control->ControlStyle();
  s.Exclude(csOpaque);
  Control->SetControlStyle(s);
}

// Common frame for paint handlers. Draw receives 0 for an ordinary WM_PAINT and then has to get
// its own DC; for a print request it receives the given one.
void PaintFromCache(HWND Handle, TsCommonData* SkinData, TMessage& Message,
                    const std::function<void(HDC)>& Draw) {
  auto* given = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps;
  // A print request has no update region to validate.
  const bool paintMsg = Message.Msg == WM_PAINT && !given;
  if (paintMsg) BeginPaint(Handle, &ps);
  SkinData->SetUpdating(SkinData->GetUpdating());
  // While an update is pending nothing is drawn, yet BeginPaint has validated the region, so
  // WM_PAINT does not repeat endlessly.
  if (!SkinData->UpdatingFlag) Draw(given);
  if (paintMsg) EndPaint(Handle, &ps);
  Message.Result = 0;
}

// Validates the update region without drawing, which stops further WM_PAINT messages for it.
void EmptyPaint(HWND Handle) {
  PAINTSTRUCT ps;
  BeginPaint(Handle, &ps);
  EndPaint(Handle, &ps);
}

// Tells whether a hot look exists: the border image or the section must have more than one state.
// Without a border image index the answer is no, whatever the section has.
bool MayBeHot(TsCommonData* SkinData) {
  TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
  if (!m || SkinData->SectionIndex < 0 || SkinData->BorderMaskIndex < 0) return false;
  if (m->IsValidImgIndex(SkinData->BorderMaskIndex) &&
      m->Images[size_t(SkinData->BorderMaskIndex)].StateCount > 1)
    return true;
  return m->IsValidSkinIndex(SkinData->SectionIndex) &&
         m->Sections[size_t(SkinData->SectionIndex)].StateCount > 1;
}

// Refreshes a wrapper's stored geometry from the window. Without a parent, ParentScreenRect is all
// zero and PosInParent holds screen coordinates.
void InitCtrlData(HWND Handle, HWND& ParentHandle, TRect& WindowScreenRect, TRect& ParentScreenRect,
                  TSize& WindowExtent, TPoint& PosInParent) {
  RECT r{};
  GetWindowRect(Handle, &r);
  WindowScreenRect = TRect(r.left, r.top, r.right, r.bottom);
  ParentHandle = GetParent(Handle);
  RECT pr{};
  if (ParentHandle) GetWindowRect(ParentHandle, &pr);
  ParentScreenRect = TRect(pr.left, pr.top, pr.right, pr.bottom);
  WindowExtent = TSize{r.right - r.left, r.bottom - r.top};
  POINT p{r.left, r.top};
  // For a window at 110, 80 on screen whose parent's client area starts at 100, 50, this gives 10,
  // 30.
  if (ParentHandle) ScreenToClient(ParentHandle, &p);
  PosInParent = TPoint(p.x, p.y);
}

LRESULT SendToTopParent(HWND Handle) {
  // GetParent also returns the owner of a popup window, so the climb can pass from a dialog to the
  // form that owns it.
  HWND top = Handle;
  while (HWND p = GetParent(top)) top = p;
  return SendMessageA(top, SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accAddToAdapter), 0);
}

// Index runs from 1 to 5, in the order of the table below; anything else gives null. The caller
// owns the returned font and has to delete it.
HFONT GetNCMetricsFont(Integer Index) {
  if (Index < 1 || Index > 5) return nullptr;
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof m;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)) return nullptr;
  const LOGFONTW* fonts[] = {&m.lfCaptionFont, &m.lfSmCaptionFont, &m.lfMenuFont, &m.lfStatusFont,
                             &m.lfMessageFont};
  return CreateFontIndirectW(fonts[Index - 1]);
}

void SetNCMetricsFont(TCanvas* Canvas, Integer Index) {
  HFONT f = GetNCMetricsFont(Index);
  if (!f || !Canvas) {
    if (f) DeleteObject(f);
    return;
  }
  // The canvas font copies what the handle describes and makes its own.
  Canvas->Font()->SetHandle(f);
  DeleteObject(f);
  // Selected straight away, so code drawing on the raw DC uses the new font as well.
  SelectObject(Canvas->Handle(), Canvas->Font()->Handle());
}

// Takes the control's font, else the one the window reports, else the system's message font. Needs
// an existing cache bitmap, since the font is selected into its canvas.
void InitWndFont(TacMainWnd* Wrapper) {
  if (!Wrapper || !Wrapper->SkinData || !Wrapper->SkinData->CacheBitmap) return;
  TCanvas* canvas = Wrapper->SkinData->CacheBitmap->Canvas();
  if (TControl* c = Wrapper->OwnerControl()) {
    canvas->Font()->Assign(c->Font());
    SelectObject(canvas->Handle(), canvas->Font()->Handle());
    return;
  }
  // This handle belongs to the window: it is only selected, not deleted.
  if (auto f = reinterpret_cast<HFONT>(SendMessageA(Wrapper->WindowHandle, WM_GETFONT, 0, 0)))
    SelectObject(canvas->Handle(), f);
  else
    SetNCMetricsFont(canvas, 5);
}

// An object without the published property is left as it is, so callers need not know its class.
void SetIntPropSafe(TObject* Obj, const std::string& PropName, Integer Value) {
  if (Obj && Typinfo::IsPublishedProp(Obj, PropName)) Typinfo::SetOrdProp(Obj, PropName, Value);
}

// Returns 0 for a missing property, which cannot be told from black.
TColor GetColorPropSafe(TObject* Obj, const std::string& PropName) {
  if (Obj && Typinfo::IsPublishedProp(Obj, PropName))
    return ColorToRGB(TColor(Typinfo::GetOrdProp(Obj, PropName)));
  return 0;
}

// Searches depth first through owned components; Root itself is not tested.
TComponent* FindWinControlByHandle(HWND Handle, TComponent* Root) {
  if (!Root) return nullptr;
  for (Integer i = 0; i < Root->ComponentCount(); ++i) {
    TComponent* c = Root->Components(i);
    auto* w = dynamic_cast<TWinControl*>(c);
    // HandleAllocated comes first because asking for Handle would create the window of a control
    // that has none yet.
    if (w && w->HandleAllocated() && w->Handle() == Handle) return c;
    if (TComponent* found = FindWinControlByHandle(Handle, c)) return found;
  }
  return nullptr;
}

void UpdateWndCorners(TsCommonData* SkinData, Integer State, TacMainWnd* Wrapper) {
  // The shared corner painter does the copying; the wrapper's own checks
  // come first.
  if (!SkinData || !Wrapper || Wrapper->InDialogMode) return;
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!m || SkinData->BorderMaskIndex < 0 || !m->IsValidImgIndex(SkinData->BorderMaskIndex)) return;
  // Needs a finished cache to draw into and a window of at least 2 x 2 pixels.
  if (!SkinData->CacheBitmap || Wrapper->WindowExtent.cx < 2 || Wrapper->WindowExtent.cy < 2) return;
  // The window may have no control of its own: its parent's background and
  // its place there come from the window.
  TCacheInfo parent;
  Scommondata::GetParentCacheHwnd(Wrapper->WindowHandle, parent);
  Salphagraph::UpdateCornersOver(SkinData, State,
                                 TsCorners{scLeftTop, scLeftBottom, scRightTop, scRightBottom}, parent,
                                 Wrapper->PosInParent, Wrapper->WindowExtent.cx, Wrapper->WindowExtent.cy);
}

namespace {

// Any wrapper the adapter holds: one that is not ours counts as gone.
bool WrapperDetached(TObject* wrapper) {
  auto* w = dynamic_cast<TacMainWnd*>(wrapper);
  return !w || w->Detached;
}

// Offers the data to the wrapper; false if it is of another class or TakeSkinData refuses.
bool TakeData(TObject* wrapper, TsCommonData* data) {
  auto* w = dynamic_cast<TacMainWnd*>(wrapper);
  return w && w->TakeSkinData(data);
}

void InitializeFlatSB(HWND wnd) {
  // The pointer is read at each call, so nothing happens once Finalization has cleared it.
  if (Ac_InitializeFlatSB) Ac_InitializeFlatSB(wnd);
}

// comctl32's flat scroll-bar entries, looked up at their first call: a
// program that never needs them does not load the library at start.
TFlatSBProc s_initFlatSB = nullptr;
TFlatSBProc s_uninitFlatSB = nullptr;
bool s_flatSBLookedUp = false;

void LookUpFlatSB() {
  if (s_flatSBLookedUp) return;
  // Set before the attempt, so a failed load is not repeated at every call. Finalization resets
  // it.
  s_flatSBLookedUp = true;
  if (!hComCtl32Lib) hComCtl32Lib = LoadLibraryA("comctl32.dll");
  if (!hComCtl32Lib) return;
  s_uninitFlatSB = reinterpret_cast<TFlatSBProc>(
      reinterpret_cast<void*>(GetProcAddress(hComCtl32Lib, "UninitializeFlatSB")));
  s_initFlatSB = reinterpret_cast<TFlatSBProc>(
      reinterpret_cast<void*>(GetProcAddress(hComCtl32Lib, "InitializeFlatSB")));
}

// Stays the public entry after the lookup, forwarding to the function found or returning FALSE if
// there is none.
BOOL WINAPI FirstInitializeFlatSB(HWND wnd) {
  LookUpFlatSB();
  return s_initFlatSB ? s_initFlatSB(wnd) : FALSE;
}

BOOL WINAPI FirstUninitializeFlatSB(HWND wnd) {
  LookUpFlatSB();
  return s_uninitFlatSB ? s_uninitFlatSB(wnd) : FALSE;
}

void UninitializeFlatSB(HWND wnd) {
  if (Ac_UninitializeFlatSB) Ac_UninitializeFlatSB(wnd);
}

}  // namespace

// Installs the tests and hooks that other units reach wrappers through. GetScrollBarInfo is looked
// up now, while the flat scroll-bar pointers start with functions that load their library on first
// use.
void Initialization() {
  Acwrapperkinds::SetDetachedTest(WrapperDetached);
  Acwrapperkinds::SetDataTaker(TakeData);
  Calls.InitializeFlatSB = InitializeFlatSB;
  Calls.UninitializeFlatSB = UninitializeFlatSB;
  hUser32Lib = LoadLibraryA("user32.dll");
  if (hUser32Lib)
    Ac_GetScrollBarInfo = reinterpret_cast<TGetScrollBarInfo>(
        reinterpret_cast<void*>(GetProcAddress(hUser32Lib, "GetScrollBarInfo")));
  Ac_UninitializeFlatSB = FirstUninitializeFlatSB;
  Ac_InitializeFlatSB = FirstInitializeFlatSB;
}

void Finalization() {
  Acwrapperkinds::SetDetachedTest(nullptr);
  Acwrapperkinds::SetDataTaker(nullptr);
  Calls.InitializeFlatSB = nullptr;
  Calls.UninitializeFlatSB = nullptr;
  if (Calls.ClearMnuArray) Calls.ClearMnuArray();
  // The pointers are cleared before their libraries are freed, so none is left leading into
  // unloaded code.
  Ac_GetScrollBarInfo = nullptr;
  Ac_UninitializeFlatSB = nullptr;
  Ac_InitializeFlatSB = nullptr;
  if (hUser32Lib) FreeLibrary(hUser32Lib);
  if (hComCtl32Lib) FreeLibrary(hComCtl32Lib);
  hUser32Lib = hComCtl32Lib = nullptr;
  s_initFlatSB = s_uninitFlatSB = nullptr;
  // With the flag cleared, a later Initialization can look the entries up again.
  s_flatSBLookedUp = false;
}

}  // namespace Acsbutils
