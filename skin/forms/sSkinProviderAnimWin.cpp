// The skin provider's part in the show and hide animations and blend on
// moving: the animations' host over the provider, the hide picture taken
// before the form goes, the steps of the window procedure that start an
// animation, and the call-table entries of the skin change and the main
// form's end.
#include <memory>

#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "skin/forms/sBlendMoveWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sFormImageWin.h"
#include "skin/forms/sFormState.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

namespace {

// Adapter through which the animation code reads and changes a provider. It holds only a plain
// pointer, so each answer is the provider's state at that moment, and it must not outlive the
// provider.
class TacProviderAnim : public TacAnimHost {
 public:
  explicit TacProviderAnim(TsSkinProvider* p) : p_(p) {}
  TCustomForm* Form() const override { return p_->Form(); }
  TsCommonData* FormSkinData() const override { return p_->SkinData; }
  bool HasBorderWindow() const override { return p_->BorderWindow != nullptr; }
  Integer OffsetX() override { return p_->OffsetX(); }
  Integer OffsetY() override { return p_->OffsetY(); }
  TsSkinManager* Manager() const override { return p_->Manager(); }
  TComponent* Component() const override { return p_; }
  HWND FormHandle() const override { return p_->FormHandle(); }
  TacBorderForm* BorderForm() const override { return p_->BorderWindow; }
  // The field is cleared as well as freed, so HasBorderWindow and BorderForm report no window from
  // then on.
  void FreeBorderForm() override {
    System::Free(p_->BorderWindow);
    p_->BorderWindow = nullptr;
  }
  Integer PaintAll() override { return p_->PaintAll(); }
  // Zero without a border window or a form handle. Only a call with ForShow recomputes
  // MaxTitleTaller; other calls, and CrossFadeOffset, use the value last stored. With a system
  // caption of 22, a maximized form sets it for skinned titles up to 25.
  TPoint BorderOffset(bool ForShow) override {
    TacBorderForm* bw = p_->BorderWindow;
    HWND h = p_->FormHandle();
    if (!bw || !h) return {};
    // A maximized form whose skinned title is lower than the system's.
    if (ForShow)
      p_->MaxTitleTaller =
          IsZoomed(h) && p_->CaptionHeight(true) < Sskinprovider::SysCaptHeight(p_->Form()) + 4;
    // The left offset is the skin border less the system border plus the shadow: widths of 8 and 4
    // with a left shadow of 10 give 14.
    const TRect sh = p_->ShadowSize();
    const Integer sys = Sskinprovider::SysBorderWidth(h, bw, false);
    const Integer y = p_->MaxTitleTaller ? sys + sh.Top + Sskinprovider::DiffTitle(bw) : bw->OffsetY();
    return {Sskinprovider::SkinBorderWidth(bw) - sys + sh.Left, y};
  }
  // The left offset follows the same sum as BorderOffset, while the top one is left to
  // CrossFadeOffsetY. The manager is required too, because the title heights come from its
  // CompanionSkinData.
  TPoint CrossFadeOffset() override {
    TacBorderForm* bw = p_->BorderWindow;
    HWND h = p_->FormHandle();
    TsSkinManager* m = p_->Manager();
    if (!bw || !h || !m) return {};
    const TRect sh = p_->ShadowSize();
    Sanimations::TacCrossFadeInput in;
    in.ShadowTop = sh.Top;
    in.SkinTitleHeight = Sskinprovider::SkinTitleHeight(bw);
    in.SysCaptHeight = Sskinprovider::SysCaptHeight(p_->Form());
    in.SysBorderWidth = Sskinprovider::SysBorderWidth(h, bw, false);
    in.MaxTitleTaller = p_->MaxTitleTaller;
    in.Zoomed = IsZoomed(h);
    in.TitleHeight = m->CompanionSkinData.FrameTitleHeight;
    in.MaxHeight = m->CompanionSkinData.FrameMaxTitleHeight;
    return {Sskinprovider::SkinBorderWidth(bw) - in.SysBorderWidth + sh.Left,
            Sanimations::CrossFadeOffsetY(in)};
  }
  unsigned& State() override { return p_->FormState; }
  void LeaveAnimation() override {
    p_->AnimationActive = false;
    if (p_->SkinData) p_->SkinData->SetUpdating(false);
  }
  // Ownership passes to the caller. Clearing the field keeps ReleaseAnimations from freeing the
  // form a second time, and a second call returns null.
  TForm* TakeHideCover() override {
    TForm* c = p_->HideCover;
    p_->HideCover = nullptr;
    return c;
  }
  TBitmap* TakeCoverBitmap() override {
    TBitmap* b = p_->SnapshotBmp;
    p_->SnapshotBmp = nullptr;
    return b;
  }
  // The result tells whether a handler was called. The provider is not touched again after the
  // event.
  bool AfterAnimation(bool Hiding) override {
    if (!p_->OnAfterAnimation) return false;
    p_->OnAfterAnimation(Hiding ? aeHiding : aeShowing);
    return true;
  }
  bool AllowBlendOnMoving() const override { return p_->AllowBlendOnMoving; }
  // A reference to the provider's own field: a timer stored here is the one ReleaseAnimations
  // frees.
  TacThreadedTimer*& AnimationTimer() override { return p_->AnimTimer; }
  bool HasMainMenu() const override { return p_->Form() && p_->Form()->Menu(); }

 private:
  TsSkinProvider* p_;
};

TacFormAnimation* HideEffect(TsSkinManager* m) {
  return m && m->AnimEffects ? m->AnimEffects->FormHide : nullptr;
}

}  // namespace

namespace Sskinprovider {

// Null for a null object or one that is not a skin provider. The caller owns the host but not the
// provider behind it.
std::unique_ptr<TacAnimHost> AnimHost(TObject* Provider) {
  auto* p = dynamic_cast<TsSkinProvider*>(Provider);
  if (!p) return nullptr;
  return std::make_unique<TacProviderAnim>(p);
}

bool HideAnimationWanted(TsSkinProvider* P) {
  TsSkinManager* m = P->Manager();
  TacFormAnimation* hide = HideEffect(m);
  // A hide shorter than a frame has nothing to show: no picture is taken
  // for it and the form is left to hide as it would unskinned.
  return m && P->AllowAnimation && hide && hide->Active && Sanimations::StepCount(hide->Time) > 0 &&
         P->DrawNonClientArea() && !P->Form()->Parent() && P->Form()->FormStyle() != fsMDIChild;
}

// Takes the picture once: while HideImageTaken is set, further calls return at once. The picture
// then goes into the border window, or a cover form is made when the provider has no border window
// object.
void PrepareHideImage(TsSkinProvider* P) {
  HWND h = P->FormHandle();
  TsCommonData* sd = P->SkinData;
  if (!h || !sd || (P->FormState & Formstate::HideImageTaken)) return;
  // Set before the picture is made, so a call that comes back here meanwhile does nothing.
  P->FormState |= Formstate::HideImageTaken;
  // If no image could be made, the existing cache stays and is used below.
  if (TBitmap* img = GetFormImage(P, true)) sd->CacheBitmap = img;
  if (HWND w = BorderWindowOf(P)) {
    P->BorderWindow->Locked = true;
    P->BorderWindow->ApplyOwnRgn();
    SetFormBlendValue(w, sd->CacheBitmap, 255, nullptr);
    // Only makes the window visible: position, size, stacking and activation stay as they are.
    SetWindowPos(w, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW |
                     SWP_NOOWNERZORDER | SWP_NOSENDCHANGING | SWP_NOZORDER);
  } else if (!P->BorderWindow) {
    // A cover left from an earlier hide is freed before its pointer is overwritten.
    System::Free(P->HideCover);
    P->HideCover = MakeCoverForm(h);
  }
}

void ShowFormAnimated(TsSkinProvider* P) {
  TsSkinManager* m = P->Manager();
  if (!m || !m->AnimEffects) return;
  TacFormAnimation* show = m->AnimEffects->FormShow;
  // The host is a local that lives until AnimShowForm returns.
  std::unique_ptr<TacAnimHost> host = AnimHost(P);
  Svclutils::AnimShowForm(host.get(), show->Time, 255, show->Mode);
}

// A form whose frame is skinned gets the configured time and mode; any other form is shown with
// time 0 and plain fading. An inactive effect does nothing.
void ShowAfterChange(TObject* Provider, bool Animate) {
  auto* p = dynamic_cast<TsSkinProvider*>(Provider);
  TsSkinManager* m = p ? p->Manager() : nullptr;
  if (!p || !Animate || !m || !m->AnimEffects || !p->Form()) return;
  TacFormAnimation* change = m->AnimEffects->SkinChanging;
  if (!change->Active) return;
  if (p->DrawNonClientArea())
    Svclutils::AnimShowControl(p->Form(), change->Time, 255, change->Mode);
  else
    Svclutils::AnimShowControl(p->Form(), 0, 255, atFading);
}

void ReleaseAnimations(TsSkinProvider* P) {
  System::Free(P->AnimTimer);
  P->AnimTimer = nullptr;
  System::Free(P->HideCover);
  P->HideCover = nullptr;
  TacHideTimer* t = Svclutils::acHideTimer;
  // The handle is read only if one is allocated, so a form without a window gives null.
  HWND h = P->Form() && P->Form()->HandleAllocated() ? P->Form()->Handle() : nullptr;
  // The timer is shared, so it is touched only while it serves this form. The null test matters:
  // an idle timer and a form without a handle would otherwise match.
  if (t && t->Window && t->Window == h) {
    // Off the timer first: the event may start another hide on it.
    const bool owed = !t->EventCalled;
    t->Window = nullptr;
    t->EventCalled = true;
    if (owed && P->OnAfterAnimation) P->OnAfterAnimation(aeHiding);
  }
}

// Acts only if the main form's provider belongs to this manager, draws its frame and allows
// animation.
void AnimateHideMainForm(TsSkinManager* Manager) {
  TCustomForm* mf = Forms::Application ? Forms::Application->MainForm() : nullptr;
  TsSkinProvider* p = mf ? GetSkinProvider(mf) : nullptr;
  if (!p || !p->DrawNonClientArea() || !p->AllowAnimation || p->NoAnimation || p->Manager() != Manager)
    return;
  // Both marks go up before the hide starts: NoAnimation turns away a second call, and
  // HideImageTaken makes PrepareHideImage return without a new picture.
  p->NoAnimation = true;
  p->FormState |= Formstate::HideImageTaken;
  if (p->BorderWindow) p->BorderWindow->ApplyOwnRgn();
  DoLayered(p->FormHandle(), true, 254);
  // Pending painting is done now, before the animation starts.
  UpdateWindow(p->FormHandle());
  Svclutils::AnimHideForm(p);
}

}  // namespace Sskinprovider
