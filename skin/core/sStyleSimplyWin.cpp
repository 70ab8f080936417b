#include "skin/core/sStyleSimplyWin.h"

#include <algorithm>

#include "classlib/rtl/SysUtils.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/AcntutilsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sVclUtilsWin.h"

using Acskincalls::Calls;
using Sysutils::ParamStr;

namespace Sstylesimply {

bool aSkinChanging = false;
std::vector<TComponent*> HookedComponents;
std::string GlobalSectionName;
namespace {

TIcon* appIcon = nullptr;
TIcon* appIconLarge = nullptr;
bool appIconsFetched = false;

void FetchAppIcons() {
  if (appIconsFetched) return;
  appIconsFetched = true;
  appIcon = Acntutils::GetIconForFile(ParamStr(0), 1);
  appIconLarge = Acntutils::GetIconForFile(ParamStr(0), 0);
}

bool Destroying(const TComponent* c) {
  return c->ComponentState().Contains(csDestroying);
}

void SendToForm(TCustomForm* form, TMessage& m) {
  if (!form->HandleAllocated()) return;
  // A refresh reaches the form's wrapped controls through its adapter
  // first; the broadcast below then passes them over.
  Svclutils::TacRefreshRound round(m);
  SendMessageA(form->Handle(), m.Msg, m.WParam, m.LParam);
  Svclutils::AlphaBroadCast(form, m);
  if (form->FormStyle() == fsMDIForm) {
    // The MDI client is the form's child window of that class.
    HWND client = FindWindowExA(form->Handle(), nullptr, "MDICLIENT", nullptr);
    if (client) SendMessageA(client, m.Msg, m.WParam, m.LParam);
  }
}

// The lock data of a registered form that qualifies for the manager.
bool Qualifies(TComponent* c, TsSkinManager* manager, bool needForm, TacProviderLock& lock,
               TObject*& provider) {
  auto* form = dynamic_cast<TCustomForm*>(c);
  if (!form || Destroying(form)) return false;
  if (needForm && !dynamic_cast<TForm*>(form)) return false;
  if (form->WindowState() == wsMinimized || form->FormStyle() == fsMDIChild || form->Parent() ||
      !form->Visible() || !form->HandleAllocated())
    return false;
  provider = reinterpret_cast<TObject*>(Svclutils::SendAMessage(form->Handle(), Smessages::accQueryProvider));
  if (!provider || !Calls.ProviderLock || !Calls.ProviderLock(provider, lock)) return false;
  return lock.Manager == manager && lock.FormState;
}

// The lock data of any registered form of the manager, whatever its state
// (hidden, minimised): what a skin change set on it must come off again.
bool OfManager(TComponent* c, TsSkinManager* manager, TacProviderLock& lock) {
  auto* form = dynamic_cast<TCustomForm*>(c);
  if (!form || Destroying(form) || !form->HandleAllocated() || !Calls.ProviderLock) return false;
  auto* provider =
      reinterpret_cast<TObject*>(Svclutils::SendAMessage(form->Handle(), Smessages::accQueryProvider));
  return provider && Calls.ProviderLock(provider, lock) && lock.Manager == manager && lock.FormState;
}

// Forms a change took a snapshot of but did not lock (or whose lock was
// lifted) leave the change's state: a border window left with the snapshot
// bit or the in-animation flag would never follow its form again.
void ReleaseUnlocked(TsSkinManager* manager) {
  for (size_t i = 0; i < HookedComponents.size(); ++i) {
    TacProviderLock lock;
    if (!HookedComponents[i] || !OfManager(HookedComponents[i], manager, lock)) continue;
    if (*lock.FormState & FormLocked) continue;
    *lock.FormState &= ~FormImageTaken;
    if (lock.InAnimation) *lock.InAnimation = false;
  }
}

// Forms still locked once the shown ones came back were hidden or minimised
// meanwhile: the lock comes off all the same (a minimised one paints again),
// or their provider would keep its change state for good.
void ReleaseLocked(TsSkinManager* manager) {
  for (size_t i = 0; i < HookedComponents.size(); ++i) {
    TacProviderLock lock;
    if (!HookedComponents[i] || !OfManager(HookedComponents[i], manager, lock)) continue;
    if (!(*lock.FormState & FormLocked)) continue;
    *lock.FormState &= ~FormLocked;
    auto* form = static_cast<TCustomForm*>(HookedComponents[i]);
    if (form->Visible()) SendMessageA(form->Handle(), WM_SETREDRAW, 1, 0);
  }
}

DWORD MajorVersion() {
  return LOBYTE(LOWORD(GetVersion()));
}

// The last title height UnLockForms saw on a maximised form with extended
// borders.
Integer lastTitleHeight = 0;

bool AppIconic() {
  return Forms::Application && Forms::Application->Handle() && IsIconic(Forms::Application->Handle());
}

// The manager is above this unit: its unit answers through the call table.
TacSkinChange ChangeOf(TsSkinManager* manager) {
  return Calls.SkinChangeOf ? Calls.SkinChangeOf(manager) : TacSkinChange{};
}

bool AnimatedChange(TsSkinManager* manager) {
  const TacSkinChange c = ChangeOf(manager);
  return c.IsDefault && c.Animated;
}

}  // namespace

void IntSkinForm(TCustomForm* form) {
  HookedComponents.push_back(form);
}

void IntUnSkinForm(TCustomForm* form) {
  // A form registered twice leaves no stale slot behind.
  for (size_t i = 0; i < HookedComponents.size();) {
    if (HookedComponents[i] == form) {
      HookedComponents[i] = HookedComponents.back();
      HookedComponents.back() = nullptr;
      HookedComponents.pop_back();
    } else {
      ++i;
    }
  }
}

void AppBroadCastS(TMessage& m) {
  if (TApplication* app = Forms::Application) {
    for (Integer i = app->ComponentCount() - 1; i >= 0; --i) {
      if (i >= app->ComponentCount()) continue;
      auto* form = dynamic_cast<TForm*>(app->Components(i));
      if (!form || form->FormStyle() == fsMDIChild) continue;
      TComponentState s = form->ComponentState();
      if (s.Contains(csDestroying) || s.Contains(csLoading)) continue;
      // Forms whose provider answers are registered and reached below.
      if (form->HandleAllocated() && Svclutils::GetBoolMsg(form->Handle(), Smessages::accQuerySkinned))
        continue;
      SendToForm(form, m);
    }
  }
  SendToHooked(m);
}

void SendToHooked(TMessage& m) {
  for (size_t i = 0; i < HookedComponents.size(); ++i) {
    TComponent* c = HookedComponents[i];
    if (!c || Destroying(c)) continue;
    if (auto* form = dynamic_cast<TCustomForm*>(c)) SendToForm(form, m);
  }
  if (Calls.SupportedWindows) {
    std::vector<HWND> windows;
    Calls.SupportedWindows(windows);
    for (HWND w : windows)
      if (IsWindowVisible(w)) SendMessageA(w, m.Msg, m.WParam, m.LParam);
  }
}

void CopyExForms(TsSkinManager* manager) {
  if (AppIconic()) return;
  if (ChangeOf(manager).Streaming) return;
  if (AnimatedChange(manager)) Svclutils::InAnimationProcess = true;
  for (size_t i = 0; i < HookedComponents.size(); ++i) {
    TacProviderLock lock;
    TObject* provider = nullptr;
    if (!HookedComponents[i] || !Qualifies(HookedComponents[i], manager, false, lock, provider)) continue;
    if (lock.ExBorderWindow) {
      *lock.FormState |= FormImageTaken;
      if (Calls.TakeFormImage) Calls.TakeFormImage(provider);
    }
    if (lock.InAnimation) *lock.InAnimation = true;
  }
}

void LockForms(TsSkinManager* manager) {
  if (AppIconic()) return;
  if (AnimatedChange(manager)) Svclutils::InAnimationProcess = true;
  for (size_t i = 0; i < HookedComponents.size(); ++i) {
    TacProviderLock lock;
    TObject* provider = nullptr;
    if (!HookedComponents[i] || !Qualifies(HookedComponents[i], manager, true, lock, provider)) continue;
    auto* form = static_cast<TCustomForm*>(HookedComponents[i]);
    if (!IsWindowVisible(form->Handle())) continue;
    if (lock.InAnimation) *lock.InAnimation = true;
    *lock.FormState |= FormLocked;
    // The border window shows the snapshot whole until the change is over.
    if (lock.ExBorderWindow && Calls.CoverExBorders) Calls.CoverExBorders(provider);
    SendMessageA(form->Handle(), WM_SETREDRAW, 0, 0);
  }
}

namespace {

// The fades of one skin change, opened together and played on every way
// out: a batch left open would hold its forms' fades until the next change.
class TChangeFadesBatch {
 public:
  explicit TChangeFadesBatch(bool open) : open_(open && Calls.BeginChangeFades && Calls.PlayChangeFades) {
    if (open_) Calls.BeginChangeFades();
  }
  ~TChangeFadesBatch() {
    if (!open_) return;
    // Leaving by an exception: the fades are played all the same, and
    // nothing more is thrown over the first.
    try {
      Calls.PlayChangeFades();
    } catch (...) {
    }
  }
  void Play() {
    if (!open_) return;
    open_ = false;
    Calls.PlayChangeFades();
  }
  TChangeFadesBatch(const TChangeFadesBatch&) = delete;
  TChangeFadesBatch& operator=(const TChangeFadesBatch&) = delete;

 private:
  bool open_;
};

std::vector<HWND> redrawnForms;

// The locked forms that are still shown come back, with their new look.
void UnLockVisible(TsSkinManager* manager, bool animate, const TacSkinChange& change) {
  for (size_t i = 0; i < HookedComponents.size(); ++i) {
    TacProviderLock lock;
    TObject* provider = nullptr;
    if (!HookedComponents[i] || !Qualifies(HookedComponents[i], manager, false, lock, provider)) continue;
    if (*lock.FormState & FormLocked)
      SendMessageA(static_cast<TCustomForm*>(HookedComponents[i])->Handle(), WM_SETREDRAW, 1, 0);
  }
  // Their repaint asks every control whether it has the focus.
  Svclutils::TacFocusPass focus;
  // The forms fade in together, on one clock.
  TChangeFadesBatch fades(animate);
  for (size_t i = 0; i < HookedComponents.size(); ++i) {
    TacProviderLock lock;
    TObject* provider = nullptr;
    if (!HookedComponents[i] || !Qualifies(HookedComponents[i], manager, false, lock, provider)) continue;
    if (!(*lock.FormState & FormLocked)) continue;
    auto* form = static_cast<TCustomForm*>(HookedComponents[i]);
    if (!animate) {
      *lock.FormState &= ~FormImageTaken;
      SendMessageA(form->Handle(), WM_SETREDRAW, 1, 0);
    } else {
      HWND h = form->Handle();
      if (Calls.ShowAfterChange) Calls.ShowAfterChange(provider, change.Animated);
      *lock.FormState &= ~FormImageTaken;
      if (lock.ExBorderWindow && IsZoomed(h) && lock.TitleHeight != lastTitleHeight) {
        // A maximised form whose title height changed is laid out again by
        // the system, unseen.
        lastTitleHeight = lock.TitleHeight;
        HWND active = GetActiveWindow();
        const LONG style = GetWindowLongA(h, GWL_STYLE);
        SetWindowLongA(h, GWL_STYLE, style & ~WS_VISIBLE);
        ShowWindow(h, SW_SHOWMAXIMIZED);
        SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) | WS_VISIBLE);
        if (active) SetActiveWindow(active);
      }
      // Cleared before the redraw: the frame's paint then moves the border
      // window on to the new look.
      if (lock.InAnimation) *lock.InAnimation = false;
      if (lock.DrawNonClientArea || !Calls.ShowAfterChange) {
        // Frozen by a fade, the form is redrawn the same way when the fade ends.
        RedrawWindow(h, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        redrawnForms.push_back(h);
      }
      if (lock.ExBorderWindow && lock.DrawNonClientArea && MajorVersion() < 6 && Calls.RefreshExBorders)
        Calls.RefreshExBorders(provider);
    }
    *lock.FormState &= ~FormLocked;
  }
  fades.Play();
}

}  // namespace

void UnLockForms(TsSkinManager* manager, bool animate) {
  redrawnForms.clear();
  const TacSkinChange change = ChangeOf(manager);
  if (change.IsDefault) Svclutils::InAnimationProcess = false;
  if (!AppIconic()) UnLockVisible(manager, animate, change);
  ReleaseLocked(manager);
  ReleaseUnlocked(manager);
}

std::vector<HWND> TakeRedrawnForms() {
  std::vector<HWND> out;
  out.swap(redrawnForms);
  return out;
}

void DropExForms(TsSkinManager* manager) {
  if (ChangeOf(manager).IsDefault) Svclutils::InAnimationProcess = false;
  ReleaseUnlocked(manager);
}

TIcon* AppIcon() {
  FetchAppIcons();
  return appIcon;
}

TIcon* AppIconLarge() {
  FetchAppIcons();
  return appIconLarge;
}

// The application icons are fetched at their first use (AppIcon).
void Initialization() {}

void Finalization() {
  for (TIcon* icon : {appIcon, appIconLarge})
    if (icon) {
      DestroyIcon(icon->ReleaseHandle());
      System::Free(icon);
    }
  appIcon = appIconLarge = nullptr;
  appIconsFetched = false;
  HookedComponents.clear();
  GlobalSectionName.clear();
}

}  // namespace Sstylesimply
