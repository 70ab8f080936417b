// State fades of the skinned controls: when a control changes its look it
// paints the new state into its cache and a short-lived timer shows frames
// that blend the old picture into the new one, one every 10 ms, ending with
// sub-command 16 to the control. TsAnimTimer is the speed button's variant,
// which the button fills and shows itself.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Graphics.h"
#include "skin/controls/sFade.h"
#include "skin/core/acAnimClockWin.h"
#include "skin/core/sCommonDataWin.h"

class TsSkinManager;

// Runs on the animation clock.
class TacFadeTimerBase : public TacClockTimer {
  MX_CLASS(TacFadeTimerBase, TacClockTimer)
 public:
  explicit TacFadeTimerBase(TComponent* AOwner);
  ~TacFadeTimerBase() override;
  void Tick() override { Timer(); }
  // The empty OnTimer handler: the system timer runs only with one; the
  // work is in Timer.
  void TimerAction(TObject*) {}

  TsCommonData* OwnerData() const { return ownerData_; }
  // The control that owns the fade: the owner data's control, when it is
  // neither gone nor going and the application still runs.
  TControl* LiveOwner() const;

 protected:
  TsCommonData* ownerData_ = nullptr;
  TBitmap* startPicture_;
};

class TsFadeTimer : public TacFadeTimerBase {
  MX_CLASS(TsFadeTimer, TacFadeTimerBase)
 public:
  explicit TsFadeTimer(TComponent* AOwner);
  ~TsFadeTimer() override;

  void SetDirection(TFadeDirection Value);
  TFadeDirection Direction() const { return state_.Direction; }
  void SetOwnerData(TsCommonData* Data);
  // One frame.
  void Change();
  bool ToEnd();
  void Timer() override;

  Sfade::TacFadeState& State() { return state_; }
  const Sfade::TacFadeState& State() const { return state_; }
  TBitmap* StartPicture() const { return startPicture_; }

 private:
  Sfade::TacFadeState state_;
  TBitmap* frame_ = nullptr;  // kept for the fade's life
};

class TsAnimTimer : public TacFadeTimerBase {
  MX_CLASS(TsAnimTimer, TacFadeTimerBase)
 public:
  explicit TsAnimTimer(TComponent* AOwner);
  ~TsAnimTimer() override;

  void SetOwnerData(TsCommonData* Data);
  void DoFade();
  void Repaint();
  bool ToEnd();
  void Timer() override;

  Sfade::TacAnimState& State() { return state_; }
  // The using control fills the start picture itself.
  TBitmap* StartPicture() const { return startPicture_; }
  TBitmap* FramePicture() const { return framePicture_; }

 private:
  Sfade::TacAnimState state_;
  TBitmap* framePicture_;
};

namespace Sfade {

// Event enabled for the manager's button events (nil: the default manager).
bool EventEnabled(TacAnimatEvent Event, TacAnimatEvents Events, TsSkinManager* Manager);

// The entry point of the controls, after they changed their state flags and
// cleared the background-changed flag of their skin data.
void DoChangePaint(TsFadeTimer*& Timer, TsCommonData* SkinData, bool Clicked, bool Animate,
                   TFadeDirection Direction);
// Starts or restarts a fade.
void AnimChange(TsFadeTimer*& Timer, TsCommonData* SkinData, bool Clicked, TFadeDirection Direction);
// Stops and frees a fade timer (the skin data is not used).
void StopFading(TsFadeTimer*& Timer, TsCommonData* SkinData = nullptr);

// The section's FADINGENABLED and FADINGITERATIONS (false and 5 without a
// valid section).
bool FadingEnabled(TsCommonData* SkinData);
Integer FadingIterations(TsCommonData* SkinData);

}  // namespace Sfade
