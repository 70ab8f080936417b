// The fade of a title button: a layered window laid over the button shows
// the button's image in its new state and fades it in or out every 12 ms
// while the frame keeps painting the button normal. The counting is
// sTitleFade's; the owner (a form's provider or a dialog frame) is reached
// through its border window's owner interface, so the fade knows neither.
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>
#include <memory>

#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "skin/core/acAnimClockWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sFrameGeometryWin.h"
#include "skin/forms/sTitleFade.h"

class TsCommonData;

// The timer of a title fade, on the animation clock.
class TacFadeTimer : public TacClockTimer {
  MX_CLASS(TacFadeTimer, TacClockTimer)
 public:
  explicit TacFadeTimer(TComponent* AOwner) : TacClockTimer(AOwner) {}
  Stitlefade::TacFadeCounter Counter;  // StepIndex, AnimState, FadingIn, StepTotal

 protected:
  // The timer follows the counter.
  void Sync() { Enable(Counter.Enabled); }
};

class TacSBAnimation : public TacFadeTimer, private Stitlefade::TacFadeSink {
  MX_CLASS(TacSBAnimation, TacFadeTimer)
 public:
  explicit TacSBAnimation(TComponent* AOwner);
  ~TacSBAnimation() override;

  TacBorderForm* BorderWindow = nullptr;  // not owned
  TsCommonData* SkinData = nullptr;       // not owned
  HWND OwnerHandle = nullptr;
  PsCaptionButton AnimButton = nullptr;
  TForm* FadeForm = nullptr;     // owned
  TBitmap* FadeImage = nullptr;  // owned
  Integer ImageState = -1;       // the button state FadeImage shows
  // The form or dialog the button belongs to.
  TacBorderOwner* Host = nullptr;

  // Host owned by the fade (a form's); a dialog keeps its own.
  void SetHost(std::unique_ptr<TacBorderOwner> Value);
  void StartAnimation(Integer State, bool FadeIn);
  void ChangeState(Integer State, bool FadeIn);
  // A running fade turned towards State (StartSBAnimation on an existing one).
  void Redirect(Integer State, Integer Steps, bool FadeIn);
  void OnAnimTimer(TObject* Sender);
  Integer Step() const { return Counter.Step(); }
  Integer Offset();
  TRect GetFormBounds();
  void MakeForm();
  void MakeImg();
  void UpdateForm(Integer Alpha);
  void CheckMouseLeave();
  void Tick() override { OnAnimTimer(this); }

 private:
  void Show(Integer Alpha) override { UpdateForm(Alpha); }
  void Poll() override { CheckMouseLeave(); }
  void Free() override;
  void Remake() override;
  // The glow image of the button in its present image, or -1.
  Integer GlowIndex(Integer Image);
  HWND ReferenceWindow() const;

  std::unique_ptr<TacBorderOwner> ownedHost_;
};

namespace Stitlefade {

// Starts or redirects the fade of one title button. A new fade is owned by
// AnimOwner and asks the host MakeHost gives (called only then) about its
// owner; with Shared set the host is not owned by the fade.
using TacHostMaker = std::function<std::unique_ptr<TacBorderOwner>()>;
void StartButtonFade(PsCaptionButton Button, Integer State, Integer Steps, bool FadeIn, TComponent* AnimOwner,
                     TacBorderOwner* Shared, const TacHostMaker& MakeHost = {});
// Frees the fade of a record (its window and image go with it).
void KillButtonFade(TsCaptionButton& Button);

// A fade window: hidden, borderless, never activated, letting the mouse
// through; topmost over a topmost owner. Tag -98 keeps skinning off it.
TForm* MakeFadeForm(bool Topmost);
// Shows Image in Form at Bounds (centred on them when the widths differ),
// right above Reference in the z-order, with constant alpha Alpha.
void ShowFadeWindow(TForm* Form, TBitmap* Image, const TRect& Bounds, HWND Reference, Integer Alpha);
// The top-left corner of a window on the screen (0, 0 without one).
TPoint WindowOrigin(HWND Window);

}  // namespace Stitlefade
