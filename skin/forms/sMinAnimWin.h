// The minimize and restore animation of skinned forms on the screen: a
// layered picture of the form shrinks, fades and flies to the form's
// taskbar button (or the taskbar's edge) and back; and the taskbar's
// thumbnail and live-preview requests answered from the skinned picture.
// The schedule is decided in sMinAnim; this is the window side.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "skin/core/acThdTimerWin.h"
#include "skin/forms/sFormImageWin.h"
#include "skin/forms/sMinAnim.h"

class TsSkinManager;
class TacBorderForm;

// What the minimize animation asks of the form's skin provider (the form's
// picture included).
class TacMinAnimHost : public TacFormImageHost {
 public:
  virtual TsSkinManager* Manager() const = 0;
  // The form's window, or null while it has none.
  virtual HWND FormHandle() const = 0;
  // The border window of extended borders, or null.
  virtual TacBorderForm* BorderForm() const = 0;
  // The provider's state word (the Formstate bits).
  virtual unsigned& State() = 0;
  virtual void SetFormAnimating(bool Value) = 0;
  // The provider's animation timer; the minimize timer lives there.
  virtual TacThreadedTimer*& AnimationTimer() = 0;
  virtual bool DrawNonClientArea() const = 0;
  virtual void KillAnimations() = 0;
  virtual void SetHotHT(Integer Code, bool Repaint) = 0;
  virtual LRESULT ProcessMessage(UINT Msg, WPARAM WParam, LPARAM LParam) = 0;
  // The restored form with extended borders: active, background renewed,
  // painted whole, animations allowed again.
  virtual void RepaintRestored() = 0;
};

// Runs both directions; lives in the provider's AnimTimer and stays there
// while the form is minimized, so that the restore shows the saved picture.
class TacMinTimer : public TacThreadedTimer {
  MX_CLASS(TacMinTimer, TacThreadedTimer)
 public:
  // Without animation data.
  explicit TacMinTimer(TComponent* Owner);
  // Ticks to TimeHandler; the owner is the provider (a TacMinAnimHost).
  TacMinTimer(TComponent* Owner, bool UseTimeHandler);
  ~TacMinTimer() override;

  void InitData();
  void UpdateDstRect();
  TRect GetRectTo();
  void TimeHandler() override;
  // Stops ticking and frees the animation window (the form is going).
  void Stop();
  // The window the picture is shown in: the border window with extended
  // borders, else the cover; null when there is none.
  HWND AnimWindow() const;

  Sminanim::TacMinSchedule Schedule;
  TForm* AnimForm = nullptr;  // the cover the picture is shown in (owned)
  // With extended borders the provider's border window is the animation
  // window and no cover is made.
  bool UseBorder = false;
  // The provider's border object while UseBorder is set (looked up on each
  // use: the skin may take it away while the form is minimised).
  TacBorderForm* Border() const;
  Integer TaskbarPos = 0;
  TacMinAnimHost* Provider = nullptr;
  HWND FormWnd = nullptr;
  TBitmap* SavedImage = nullptr;  // owned: the form's picture
  TBitmap* WorkBmp = nullptr;     // owned: the frame, the start rectangle's size

  // Frees the cover (never the border window).
  void FreeAnimForm();

 private:
  void FinishMinimize(HWND anim);
  void FinishRestore(HWND anim);
  // The animation window went away under the flight: the form is given
  // back to the system as it is, visible and no longer animating.
  void Abandon();
};

namespace Sskinprovider {

// Start the animations (the provider's system commands and the manager's
// main-window hook). StartRestoring is true when it ran.
void StartMinimizing(TacMinAnimHost* AProvider);
bool StartRestoring(TacMinAnimHost* AProvider);
// The provider's form is going: its minimize timer stops and the animation
// window goes first.
void StopMinimizing(TacMinAnimHost* AProvider);
// The form is shown again while its picture flies: the flight is dropped
// and the form given back as it is (true when there was one).
bool DropRunningMinTimer(TacMinAnimHost* AProvider);
// The work area changed while a picture flies: it heads for the new target
// from there on (true when there was one).
bool MinTargetMoved(TacMinAnimHost* AProvider);

// Blur behind a window (no action without the entry point).
void BlurBehind(HWND Handle, bool Enable, HRGN Region);
HWND ShellTrayWnd();

// The screen rectangle of the taskbar button of one of the windows; false
// (and an empty rectangle) on any failure: no taskbar, no toolbar, no access
// to the shell, no such button.
bool FindTaskbarButton(HWND Window, HWND Other, TRect& Out);
// The same below a given tray window.
bool FindTaskbarButtonIn(HWND Tray, HWND Window, HWND Other, TRect& Out);

// Answers to the taskbar's thumbnail and live-preview requests.
bool SetThumbIcon(HWND Window, TacMinAnimHost* AProvider, Integer Width, Integer Height);
bool SetPreviewBmp(HWND Window, TacMinAnimHost* AProvider);

// The minimize animation's host of a form (null: none); set by the skin
// provider's start-up.
extern TacMinAnimHost* (*MinAnimHostOf)(TCustomForm* Form);

// Call-table entries of the manager's main-window hook.
bool AnimateMinimize(TsSkinManager* Manager);
bool AnimateRestore(TsSkinManager* Manager);
bool ThumbnailMessage(TsSkinManager* Manager, TMessage& Message);

}  // namespace Sskinprovider
