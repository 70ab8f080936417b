// The hover fade of a title-bar item on the title buttons' fade machine.
#include <algorithm>

#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

TacItemAnimation::TacItemAnimation(TComponent* AOwner) : TacFadeTimer(AOwner) {
  Counter.Kind = Stitlefade::TacFadeKind::Item;
  SetEnabled(false);
  SetOnTimer(System::MethodOf<&TacItemAnimation::OnAnimTimer>(this));
}

TacItemAnimation::~TacItemAnimation() {
  Enable(false);
  System::FreeAndNil(OldFadeForm);
  System::FreeAndNil(FadeForm);
  System::FreeAndNil(FadeImage);
  if (AnimItem && AnimItem->HoverAnimation == this) AnimItem->HoverAnimation = nullptr;
}

void TacItemAnimation::StartAnimation(Integer State, bool FadeIn) {
  Counter.StartAnimation(State, FadeIn, *this);
  Sync();
}

void TacItemAnimation::ChangeState(bool FadeIn) {
  Counter.ChangeState(FadeIn);
  Sync();
}

void TacItemAnimation::Redirect(Integer Steps, bool FadeIn) {
  Counter.RedirectItem(AnimItem ? AnimItem->GetState() : 0, Steps, FadeIn, *this);
  Sync();
}

void TacItemAnimation::OnAnimTimer(TObject*) {
  if (!Running()) return;
  Counter.Tick(*this);
  Sync();
}

void TacItemAnimation::Free() {
  System::FreeAndNil(FadeImage);
  System::FreeAndNil(FadeForm);
  System::FreeAndNil(OldFadeForm);
  // The title may have been painted while the fade covered the item (in its
  // hot look): it shows the item's look of now again.
  if (AnimItem)
    if (TsTitleBar* b = AnimItem->Bar()) b->Invalidate();
}

void TacItemAnimation::Remake() {
  System::FreeAndNil(FadeImage);
  System::FreeAndNil(FadeForm);
}

void TacItemAnimation::KeepAsOld() {
  System::FreeAndNil(OldFadeForm);
  OldFadeForm = FadeForm;
  FadeForm = nullptr;
  System::FreeAndNil(FadeImage);
}

void TacItemAnimation::DropOld() {
  System::FreeAndNil(OldFadeForm);
}

void TacItemAnimation::DropImage() {
  System::FreeAndNil(FadeImage);
  System::FreeAndNil(FadeForm);
}

HWND TacItemAnimation::ReferenceWindow() const {
  return AnimItem && AnimItem->OriginForm ? AnimItem->OriginForm : OwnerHandle;
}

TRect TacItemAnimation::GetFormBounds() {
  if (!AnimItem) return {};
  return Stitlefade::FadeBounds(Stitlefade::WindowOrigin(ReferenceWindow()), AnimItem->ItemRect, 0, false,
                                {});
}

void TacItemAnimation::MakeForm() {
  if (FadeForm) return;
  HWND ref = ReferenceWindow();
  FadeForm = Stitlefade::MakeFadeForm(ref && (GetWindowLongPtrA(ref, GWL_EXSTYLE) & WS_EX_TOPMOST));
}

void TacItemAnimation::MakeImg() {
  if (!AnimItem || (Counter.AnimState == 0 && FadeImage)) return;
  const TRect b = GetFormBounds();
  const Integer w = std::max<Integer>(b.Width(), 0), h = std::max<Integer>(b.Height(), 0);
  if (!FadeImage) FadeImage = Sgraphutils::CreateBmp32(w, h);
  ImageState = AnimItem->GetState();
  if (AnimItem->OnDrawItem) {
    AnimItem->OnDrawItem(AnimItem, Rect(0, 0, w, h), FadeImage, true);
  } else {
    // Without a painter the fade shows where it stands.
    FadeImage->Canvas()->Brush()->SetColor(clYellow);
    FadeImage->Canvas()->FillRect(Rect(0, 0, w, h));
  }
}

void TacItemAnimation::UpdateForm(Integer Alpha) {
  // A fade in shows the item's look of now: the image of another (a press
  // fading out when the pointer came back) is drawn again.
  if (FadeImage && Counter.FadingIn && AnimItem && ImageState != AnimItem->GetState())
    System::FreeAndNil(FadeImage);
  if (!FadeImage) MakeImg();
  if (!FadeForm) MakeForm();
  Stitlefade::ShowFadeWindow(FadeForm, FadeImage, GetFormBounds(), ReferenceWindow(), Alpha);
}

void TacItemAnimation::CheckMouseLeave() {
  if (!AnimItem) return;
  const TPoint c = Svclutils::acMousePos();
  const TPoint o = Stitlefade::WindowOrigin(ReferenceWindow());
  if (AnimItem->ItemRect.Contains({c.X - o.X, c.Y - o.Y})) return;
  Counter.Enabled = false;
  Enable(false);
  // Last: the owner answers by starting the fade-out on this object.
  if (OwnerHandle) SendMessageA(OwnerHandle, WM_MOUSELEAVE, 0, 0);
}

// ---------------------------------------------------------------------------

namespace Actitlebar {

void StartItemAnimation(TacTitleBarItem* Item, Integer, Integer Steps, bool FadeIn, HWND OriginForm) {
  if (!Item) return;
  if (TacItemAnimation* a = Item->HoverAnimation) {
    Item->OriginForm = OriginForm;
    a->Redirect(Steps, FadeIn);
    return;
  }
  TCustomForm* f = Item->OwnerForm();
  if (!f) return;
  auto* a = new TacItemAnimation(f);
  a->OwnerHandle = f->Handle();
  a->AnimItem = Item;
  Item->HoverAnimation = a;
  a->Counter.StepTotal = Steps;
  a->SetInterval(Stitlefade::IntervalMs);
  Item->OriginForm = OriginForm;
  a->StartAnimation(Item->GetState(), true);
}

}  // namespace Actitlebar
