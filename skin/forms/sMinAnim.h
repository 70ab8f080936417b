// Decisions of the minimize and restore animation that need no window: the
// schedule of the flying picture (rectangles, shrinking, alpha per tick and
// when it ends), where on the taskbar it heads, how a taskbar button record
// of the shell's bitness is read, and the size of a taskbar thumbnail. The
// Windows part (sMinAnimWin) feeds it from the screen and acts on it. Its
// timers and sleeps go through the animation clock, which tests replace.
#pragma once

#include <cstddef>
#include <cstdint>

#include "classlib/rtl/System.h"
#include "skin/core/acAnimClock.h"

namespace Sminanim {

// The animation runs on the animation clock (tests call it by these names).
using TacAnimClock = Acanimclock::TacAnimClock;
using Acanimclock::Clock;
using Acanimclock::SetClock;

constexpr Cardinal TickMs = 15;           // one frame
constexpr Cardinal RestoreSettleMs = 20;  // after the form is shown again

// Taskbar sides.
enum TacTaskbarPos : Integer { tpLeft = 1, tpTop = 2, tpRight = 4, tpBottom = 8 };

// The side of the screen a taskbar with this window rectangle is on.
TacTaskbarPos TaskbarPos(const TRect& Tray);
// The empty rectangle on the taskbar's edge the picture heads for when no
// button is known: on the form's centre line.
TRect EdgeTarget(const TRect& Tray, Integer StartCX, Integer StartCY);

// Frames of an animation of this length (at least one).
Integer StepCount(Integer TimeMs);

// Where one frame is drawn: the stretched picture inside the work bitmap and
// the animation window's top-left on the screen.
struct TacMinFrame {
  TRect Picture;
  TPoint WindowPos;
};

// The flying picture: minimizing moves it from the start rectangle to the
// destination while shrinking and fading it; restoring runs the same steps
// backwards. A minimize during a restore (or the reverse) turns round from
// the current rectangle and alpha.
class TacMinSchedule {
 public:
  // Fresh data of a run of TimeMs; NeedsRects() then says whether the
  // caller must give new rectangles (nothing half done).
  void Prepare(Integer TimeMs);
  bool NeedsRects() const;
  // The picture starts at Start (the form); the destination comes after,
  // as it depends on the start centre.
  void SetStart(const TRect& Start);
  void SetDestination(const TRect& Dst);
  // A run that begins minimized starts from the destination.
  void StartAtDestination();

  // Turns the direction when the form's state asks for the other one
  // (minimizing: the minimize bit; restoring: the restore bit).
  void Turn(bool MinimizeRequested, bool RestoreRequested);
  // One tick in the current direction; true when the run has ended.
  bool Tick();
  // The frame for a work bitmap of W x H.
  TacMinFrame Frame(Integer W, Integer H) const;

  // ---- state
  TRect StartRect;
  TRect DstRect;
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  double XStep = 0, YStep = 0;
  Integer StartCX = 0, DstCX = 0, StartCY = 0, DstCY = 0;
  double WStep = 0, HStep = 0;
  Byte InitialAlpha = 255, StartAlpha = 255, EndAlpha = 0, Alpha = 255;
  double AlphaStep = 0;
  Integer Steps = 1;
  // The form ended minimized: the next run restores.
  bool Minimized = false;

 private:
  bool started_ = false;
};

// ---------------------------------------------------------------------------
// Taskbar buttons: the shell's toolbar writes its button records in its own
// layout, which depends on the shell's bitness, not on ours.
struct TacTbLayout {
  size_t Size;
  size_t StateOffset;
  size_t StyleOffset;
  size_t DataOffset;
  size_t DataSize;
};

// The shell is 64-bit when the system is and the shell does not run under
// the 32-bit layer.
inline bool ShellIs64(bool SystemIs64, bool ShellIsWow64) {
  return SystemIs64 && !ShellIsWow64;
}
TacTbLayout TbLayout(bool Shell64);

struct TacTbButton {
  Byte State = 0;
  Byte Style = 0;
  uint64_t Data = 0;  // the shell's pointer to the button's window record
};

// Reads one record; false when the bytes are too few.
bool ReadTbButton(const Byte* Bytes, size_t Count, bool Shell64, TacTbButton& Out);
// Separators, check and group buttons and hidden buttons are not windows.
bool SkipTbButton(const TacTbButton& B);
// Window handles carry 32 significant bits in both bitnesses: the first 4
// bytes of the shell's record are compared.
inline bool SameWindow(uint32_t RecordValue, uintptr_t Handle) {
  return RecordValue == uint32_t(Handle);
}

// ---------------------------------------------------------------------------
// Thumbnail size: the source fitted into Width x Height with its aspect
// ratio; 0 x 0 when nothing fits.
struct TacSize {
  Integer cx = 0, cy = 0;
  friend bool operator==(const TacSize&, const TacSize&) = default;
};
TacSize FitThumb(Integer Width, Integer Height, Integer SourceW, Integer SourceH);

// Rounding as the animation does it: halves to even.
Integer RoundEven(double V);

}  // namespace Sminanim
