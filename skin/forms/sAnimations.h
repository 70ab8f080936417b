// Decisions of the show, hide and cross-fade animations and of blend on
// moving that need no window: how many frames an animation of a given time
// shows, the opacity and (for the aero kind) the rectangle of each frame,
// the weights of a control's cross-fade and the fade of a dragged form. The
// Windows part (sAnimationsWin, sBlendMoveWin) draws what these say; its
// sleeps go through the animation clock of sMinAnim, which tests replace.
#pragma once

#include <functional>

#include "classlib/rtl/System.h"
#include "skin/core/sConst.h"

namespace Sanimations {

constexpr Cardinal TickMs = 12;  // one frame of every animation here

// The frame count beyond the first: Time div 12 (0: no stepping).
Integer StepCount(Integer TimeMs);

// One frame: the constant alpha and, for the aero kind, where the picture
// is stretched into the frame bitmap (CopyWhole: the picture is copied
// unscaled instead, as the rectangle left the bitmap).
struct TacFrame {
  Byte Alpha = 0;
  bool Scaled = false;
  bool CopyWhole = false;
  TRect Rect;
};

// The frames of a synchronous show animation of a W x H picture.
class TacShowSchedule {
 public:
  // Dialog: the opacity reaches MaxAlpha one frame later (step MaxAlpha / (n + 1)).
  TacShowSchedule(Integer TimeMs, Integer MaxAlpha, TacAnimType Mode, Integer W, Integer H,
                  bool Dialog = false);
  // Frames shown, 0 when there is no stepping (the final picture at once).
  Integer Frames() const { return n_ > 0 ? n_ + 1 : 0; }
  Integer Steps() const { return n_; }
  TacFrame Frame(Integer i) const;
  // Draws every frame and sleeps a tick after each, the last included.
  void Play(const std::function<void(const TacFrame&)>& Draw) const;

 private:
  Integer n_;
  Integer maxAlpha_;
  TacAnimType mode_;
  Integer w_, h_;
  double alphaStep_;
};

// The hide animation's stepping, one frame a tick: the hide timer holds one.
class TacHideSchedule {
 public:
  // StepCount: Time div 12 (above 0); the picture is W x H.
  void Init(Integer StepCount, Integer StartAlpha, TacAnimType Mode, Integer W, Integer H);
  // The frame to show now (opacity down one step; the aero rectangle as it
  // stands).
  TacFrame DoNext();
  // The aero rectangle shrinks by one step on every side.
  void GoToNext();

  Integer StepCount = 0;
  Integer StartAlpha = 255;
  TacAnimType Mode = atFading;
  double Alpha = 255, AlphaStep = 0;
  double Dx = 0, Dy = 0;
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  // The fading kind copies the picture into the frame only once.
  bool Copied = false;
};

// The control cross-fade: the weight of the old picture in frame i of n
// (255 first, falling by 255 div n, never below 0).
Integer CrossFadeWeight(Integer i, Integer n);
// One channel of the cross-fade: New + (Old - New) x Weight / 256.
Byte CrossFadeChannel(Byte Old, Byte New, Integer Weight);

// The old window's opacity while a form's new look fades in over it: gone
// after the first third.
Byte OldPictureAlpha(Integer MaxAlpha, Integer Current);

// How far up of a form's window the new border window of a cross-fade
// with extended borders lies (the left offset is the border window's own).
struct TacCrossFadeInput {
  Integer ShadowTop = 0;
  Integer SkinTitleHeight = 0;  // of the border window
  Integer SysCaptHeight = 0;    // the system's title of the form
  Integer SysBorderWidth = 0;   // the system's border (not the skin's)
  bool MaxTitleTaller = false;  // the provider's flag of a maximized form with a short title
  bool Zoomed = false;
  Integer TitleHeight = 0;  // TITLEHEIGHT
  Integer MaxHeight = 0;    // MAXHEIGHT
};
Integer CrossFadeOffsetY(const TacCrossFadeInput& In);

// Blend on moving: the fade of a dragged form, one value a tick.
struct TacMoveSchedule {
  // BlendValue applies only when the provider allows it (else 255 stays).
  TacMoveSchedule(Integer TimeMs, Byte BlendValue, bool Allowed);
  // The value shown by this tick; the next one is prepared.
  Byte Tick();
  Byte Target = 255;
  Byte Current = 255;
  Byte Step = 0;
};

}  // namespace Sanimations
