// The show and hide animations of skinned forms and dialogs and the
// cross-fade of a control on the screen: a snapshot of the window is shown
// on a layered window whose opacity (and, for the aero kind, size) changes
// every 12 ms. Shows and cross-fades run synchronously; hides run on the
// one hide timer. The frames are decided in sAnimations; this is the window
// side. The form's provider is reached through TacAnimHost, a dialog frame
// through its border window's owner interface (TacBorderOwner).
#pragma once

#include "classlib/rtl/Win32.h"

#include <memory>

#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "skin/core/acThdTimerWin.h"
#include "skin/forms/sAnimations.h"
#include "skin/forms/sFormImageWin.h"

class TsSkinManager;
class TacBorderForm;
class TacBorderOwner;

// What the animations ask of a form's skin provider.
class TacAnimHost : public TacFormImageHost {
 public:
  virtual TsSkinManager* Manager() const = 0;
  // The provider itself (owner of its animation timers).
  virtual TComponent* Component() const = 0;
  // The form's window, or null while it has none.
  virtual HWND FormHandle() const = 0;
  // The border object of extended borders, or null; FreeBorderForm frees it.
  virtual TacBorderForm* BorderForm() const = 0;
  virtual void FreeBorderForm() = 0;
  // Repaints the frame into the cache (1: the cache is usable).
  virtual Integer PaintAll() = 0;
  // The border window's picture lies this far left and up of the form's
  // bounds. ForShow: the flag of a maximized form with a short title is
  // taken anew first.
  virtual TPoint BorderOffset(bool ForShow) = 0;
  // Where a cross-fade's new border window lies left and up of the form's
  // window (extended borders only).
  virtual TPoint CrossFadeOffset() = 0;
  // The provider's state word (Formstate bits).
  virtual unsigned& State() = 0;
  // The provider leaves its in-animation state (its skin data no longer
  // updating, AnimationActive clear).
  virtual void LeaveAnimation() = 0;
  // A layered copy of the form the provider laid over it, handed over (the
  // provider forgets it); null when there is none.
  virtual TForm* TakeHideCover() = 0;
  // The snapshot of the form's old look taken before a change, handed over.
  virtual TBitmap* TakeCoverBitmap() = 0;
  // OnAfterAnimation with aeHiding (true) or aeShowing; false when the
  // provider has none.
  virtual bool AfterAnimation(bool Hiding) = 0;
  // The provider's blend-on-moving option and timer slot (sBlendMoveWin).
  virtual bool AllowBlendOnMoving() const = 0;
  virtual TacThreadedTimer*& AnimationTimer() = 0;
  virtual bool HasMainMenu() const = 0;
};

// Freezes the screen under a control during a cross-fade: it paints
// nothing itself, so it shows what was there until the fade draws into it.
class TOutputWindow : public TCustomControl {
  MX_CLASS(TOutputWindow, TCustomControl)
 public:
  explicit TOutputWindow(TComponent* AOwner);
  ~TOutputWindow() override;
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
};

// Steps the hide animations, one frame every 12 ms, without blocking.
class TacHideTimer : public TacThreadedTimer {
  MX_CLASS(TacHideTimer, TacThreadedTimer)
 public:
  explicit TacHideTimer(TComponent* AOwner);
  ~TacHideTimer() override;

  // A hide taken off the timer (replaced or at its end): the hidden form,
  // when its event is still owed, and the layered window.
  struct TEnded {
    HWND Window = nullptr;
    TForm* Form = nullptr;
    HWND BareWindow = nullptr;
    TEnded() = default;
    TEnded(TEnded&& o) noexcept;
    TEnded& operator=(TEnded&&) = delete;
    ~TEnded() { Finish(); }
    // The form hears of the end, then the window goes. Nothing of the timer
    // is read: the event may start another hide on it, or free it.
    void Finish();
  };

  void Anim_Init();
  void Anim_DoNext();
  void Anim_GoToNext();
  // OnAfterAnimation of the hidden form, once per animation.
  void CallEvent();
  // Takes the current hide off: the timer keeps nothing of it.
  TEnded TakeEnded();
  void OnTimerProc(TObject* Sender);
  // Frees the layered window (a form, or a border window taken over).
  void FreeWindow();
  // The layered window: a form (owned) or a bare window (destroyed here).
  HWND AnimWindow() const;

  HWND Window = nullptr;  // the hidden form's window (null for dialogs)
  HDC DC = nullptr;
  TForm* Form = nullptr;
  HWND BareWindow = nullptr;
  SIZE Size{0, 0};
  POINT Source{0, 0};
  BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  Sanimations::TacHideSchedule Schedule;
  Integer StartAlpha = 255;
  Integer StepNumber = 0;
  Integer StepCount = 0;
  TacAnimType AnimType = atFading;
  Integer Delay = 12;
  bool EventCalled = false;
  TBitmap* SrcBmp = nullptr;  // owned: the snapshot
  TBitmap* DstBmp = nullptr;  // owned: the frame
};

namespace Svclutils {

// The hide animations' timer (owner: the application), or null.
extern TacHideTimer* acHideTimer;
// The window of the current control cross-fade, or null.
extern TWinControl* ow;

// The provider of a form's animations, from the object that answered skin
// command 4 (set by form skinning's start-up; null: no provider).
extern std::unique_ptr<TacAnimHost> (*AnimHostOf)(TObject* Provider);

// Around the forms shown again after a skin change: between the two, a
// form's cross-fade is prepared but not played; PlayChangeFades plays all of
// them together and ends them.
void BeginChangeFades();
void PlayChangeFades();

void AnimShowForm(TacAnimHost* FormSkinProvider, Word Time, Integer MaxAlpha, TacAnimType Mode);
void AnimHideForm(TObject* FormSkinProvider);

// A skinned system dialog, reached through its border window's owner.
void AnimShowDlg(TacBorderOwner* DlgFrame, Word Time, Integer MaxAlpha, TacAnimType Mode);
void AnimHideDlg(TacBorderOwner* DlgFrame);
void PrintDlgClient(TacBorderOwner* DlgFrame, TBitmap* ABitmap, bool FromScreen);

void PrepareForAnimation(TWinControl* AControl);
// A control's cross-fade prepared and not played (refused, or its animation
// turned off meanwhile): the cover window and the snapshot go.
void DropControlFade();
void AnimShowControl(TWinControl* AControl, Word Time, Integer MaxAlpha, TacAnimType Mode);

// The shared start of a hide: W shows S (both handed over; W a form or,
// with Form null, a bare window) and fades out in Time.
void StartHiding(TForm* Form, HWND Bare, TBitmap* S, Integer Time, HWND Hidden, TacAnimType Mode,
                 Integer StartAlpha);

// Frees the hide timer (the application's end).
void FreeHideTimer();
// The skin change's cover window, kept hidden between changes, goes.
void FreeChangeCover();

}  // namespace Svclutils
