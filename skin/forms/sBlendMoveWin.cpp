/*
 * Fades a form to translucent for the length of a drag and brings it back afterwards.
 * StartBlendOnMoving puts a TacMoveTimer into the provider's timer slot, readies the windows and
 * sends the move command, which blocks until the drag ends; the timer steps the opacity meanwhile,
 * and FinishBlendOnMoving undoes the set-up. With a border window, the drag and the fade happen on
 * that window and the form is put back in place at the end; without one, the form itself is
 * dragged and faded. The BlendMoving bit in the provider's state marks the span.
 */
#include "skin/forms/sBlendMoveWin.h"

#include <memory>

#include "skin/core/acAnimClock.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/SkinFormsHelpersWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sDwmApiWin.h"
#include "skin/forms/sFormImageWin.h"
#include "skin/forms/sFormState.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Skinformshelpers::kNoKey;

namespace {

constexpr WPARAM kMoveByMouse = 0xF012;  // SC_MOVE + HTCAPTION
constexpr UINT kRedraw = RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE;

// The style goes on first, since the attributes call fails on a window that is not layered. With
// LWA_ALPHA alone the colour key is ignored.
void SetLayeredAlpha(HWND h, Byte alpha) {
  const LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE);
  if (!(ex & WS_EX_LAYERED)) SetWindowLongPtrA(h, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  if (Sgraphutils::SetLayeredWindowAttributes)
    Sgraphutils::SetLayeredWindowAttributes(h, kNoKey, alpha, LWA_ALPHA);
}

// The opacity goes with the style, and the window needs a redraw afterwards; both paths of
// FinishBlendOnMoving do one.
void DropLayered(HWND h) {
  const LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE);
  if (ex & WS_EX_LAYERED) SetWindowLongPtrA(h, GWL_EXSTYLE, ex & ~LONG_PTR(WS_EX_LAYERED));
}

TacBlendOnMoving* BlendOf(TacAnimHost* P) {
  TsSkinManager* m = P ? P->Manager() : nullptr;
  return m && m->AnimEffects ? m->AnimEffects->BlendOnMoving : nullptr;
}

// The slot is emptied before the timer is freed, so code reached from the destructor finds no
// dying timer there.
void FreeTimer(TacAnimHost* P) {
  TacThreadedTimer*& slot = P->AnimationTimer();
  TacThreadedTimer* t = slot;
  slot = nullptr;
  System::Free(t);
}

}  // namespace

TacMoveTimer::TacMoveTimer(TComponent* AOwner) : TacThreadedTimer(AOwner, true) {}

void TacMoveTimer::SetBorderForm(TacBorderForm* b) {
  border_ = System::TWeakObject(b);
}

TacBorderForm* TacMoveTimer::BorderForm() const {
  return static_cast<TacBorderForm*>(border_.Get());
}

void TacMoveTimer::TimeHandler() {
  const Byte value = Schedule.Current;
  // An empty reference means the fade was set up without a border window; one that was filled but
  // now yields null means the object has died.
  if (!border_.Empty()) {
    TacBorderForm* b = BorderForm();
    if (!b) {
      // Gone with its owner: the fade is over.
      SetEnabled(false);
      return;
    }
    TsCommonData* sd = b->Owner() ? b->Owner()->SkinData() : nullptr;
    if (HWND w = b->Window(); w && sd) Sskinprovider::SetFormBlendValue(w, sd->CacheBitmap, value, nullptr);
  } else if (FormHandle) {
    SetLayeredAlpha(FormHandle, value);
  }
  Schedule.Tick();
}

namespace Sskinprovider {

void StartBlendOnMoving(TacAnimHost* P) {
  TacBlendOnMoving* blend = BlendOf(P);
  HWND h = P ? P->FormHandle() : nullptr;
  // The state bit turns away a second start while the move loop below still runs inside this call.
  if (!h || (P->State() & Formstate::BlendMoving) || !blend || !blend->Active) return;
  P->State() |= Formstate::BlendMoving;
  FreeTimer(P);
  auto* t = new TacMoveTimer(P->Component());
  t->SetEnabled(false);
  t->Schedule = Sanimations::TacMoveSchedule(blend->Time, blend->BlendValue, P->AllowBlendOnMoving());
  t->Provider = P->Component();
  t->SetBorderForm(P->BorderForm());
  t->FormHandle = h;
  t->SetInterval(Acanimclock::Clock().TickInterval(Sanimations::TickMs));
  P->AnimationTimer() = t;
  if (TacBorderForm* bw = P->BorderForm()) {
    bw->UpdateExBordersPos(false, 255);
    bw->Locked = true;
    HWND w = bw->Window();
    // Places the form directly behind its border window in the Z order.
    SetWindowPos(h, w, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
    SetLayeredAlpha(h, 255);
    SetFormBlendValue(h, nullptr, 0, nullptr);
    t->SetEnabled(true);
    // -1 stands for no position recorded: if either value is still -1 after the loop, the
    // correction below is skipped.
    bw->LastLeft = bw->LastTop = -1;
    if (w) SendMessageA(w, WM_SYSCOMMAND, kMoveByMouse, 0);
    // Read again: the owner may have freed its border window during the loop.
    bw = P->BorderForm();
    // The system may pull a window dragged above the screen back down.
    if (bw && w && bw->Window() == w && LOBYTE(LOWORD(GetVersion())) >= 6 && bw->LastLeft != -1 &&
        bw->LastTop != -1 && bw->LastTop < 0) {
      // The size stays and the recorded corner is restored: LastLeft 100 and LastTop -40 put the
      // window back at (100, -40).
      RECT r{};
      GetWindowRect(w, &r);
      SetWindowPos(w, nullptr, bw->LastLeft, bw->LastTop, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  } else {
    // Made before the form turns layered and freed after the synchronous redraw, so it spans the
    // whole change.
    TForm* cover = MakeCoverForm(h);
    SetLayeredAlpha(h, 255);
    RedrawWindow(h, nullptr, nullptr, kRedraw);
    System::Free(cover);
    t->SetEnabled(true);
    SendMessageA(h, WM_SYSCOMMAND, kMoveByMouse, 0);
  }
  FinishBlendOnMoving(P);
}

void FinishBlendOnMoving(TacAnimHost* P) {
  HWND h = P ? P->FormHandle() : nullptr;
  if (!h) return;
  TsCommonData* sd = P->FormSkinData();
  TacBorderForm* bw = P->BorderForm();
  if (bw && bw->Window()) {
    HWND w = bw->Window();
    SetFormBlendValue(w, sd ? sd->CacheBitmap : nullptr, 255, nullptr);
    RECT r{};
    GetWindowRect(w, &r);
    const TPoint d = P->BorderOffset(false);
    // The form follows the dragged window: a window at (100, 50) with an offset of (8, 30) puts
    // the form at (108, 80).
    SetWindowPos(
        h, nullptr, r.left + d.X, r.top + d.Y, 0, 0,
        SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
    P->State() &= ~Formstate::BlendMoving;
    DropLayered(h);
    // Set before the redraw, so that the painting it triggers already sees the flag.
    if (sd) sd->BackgroundStale = true;
    RedrawWindow(h, nullptr, nullptr, kRedraw | RDW_FRAME);
    Acanimclock::Clock().Sleep(20);
    // Position, size and Z order stay as they are; without SWP_NOACTIVATE, what the call still
    // does is activate the form.
    SetWindowPos(
        h, nullptr, 0, 0, 0, 0,
        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
    if (AeroIsEnabled() && P->HasMainMenu()) SendMessageA(h, WM_NCPAINT, 0, 0);
    // Read again: the form's painting (the program's code) ran in between.
    if (TacBorderForm* b = P->BorderForm()) {
      b->Locked = false;
      b->UpdateExBordersPos(true, 255);
    }
  } else {
    TForm* cover = MakeCoverForm(h);
    DropLayered(h);
    UpdateWindow(h);
    // A later tick would put WS_EX_LAYERED back through SetLayeredAlpha.
    if (TacThreadedTimer* t = P->AnimationTimer()) t->SetEnabled(false);
    RedrawWindow(h, nullptr, nullptr, kRedraw);
    System::Free(cover);
    P->State() &= ~Formstate::BlendMoving;
  }
  if (auto* t = dynamic_cast<TacMoveTimer*>(P->AnimationTimer())) t->Schedule.Current = 255;
  FreeTimer(P);
}

}  // namespace Sskinprovider
