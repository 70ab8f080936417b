// Track bar wrapper: a native track bar of a skinned system dialog painted
// whole into the cache: the section's background, the skin's channel, the
// ticks (images or plain dashes) and the thumb, all images of the skin's
// "TRACKBAR" section; the thumb and the ticks go pressed while the left
// button is down on the control.
#pragma once

#include "classlib/rtl/Win32.h"

#include "skin/hooks/acSBUtilsWin.h"
#include "skin/hooks/acTrackWnd.h"

class TacTrackWnd : public TacMainWnd {
  MX_CLASS(TacTrackWnd, TacMainWnd)
 public:
  TacTrackWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
              bool Repaint = true);
  void acWndProc(TMessage& Message) override;
  // The control has TBS_VERT.
  virtual bool IsVertical() const;

  void AC_WMPaint(TMessage& Message);
  void PrepareCache();
  void PaintBody();
  void PaintBar();
  void PaintThumb();
  // Without the skin's "TRACKBAR": the system's sunken channel, plain ticks
  // and a push-button thumb over the bar's face.
  void PaintPlainBar();
  void PaintTicksHor();
  void PaintTicksVer();
  void PaintTick(const TPoint& P, bool Horizontal);
  TRect ChannelRect() const;
  TRect ThumbRect() const;
  Integer TickMarks() const;
  Integer TickStyle() const;
  Integer TickCount() const;
  Integer TickPos(Integer Index) const;
  // The pressed flag as the paint state.
  Integer Mode() const { return Pressed ? 1 : 0; }
  // Where the ticks go along the bar (Step gets their spacing when even).
  Actrackwnd::TAPoint TicksArray();

  // The left button is down on the control.
  bool Pressed = false;
  // The skin's "TRACKBAR" section, looked up at every paint.
  Integer TrackSection = -1;
  Integer TickLength = 4;
  double TickStep = 0;

 private:
  // The channel as painted (narrowed to the skin's channel image).
  TRect channel_{};
  Integer ImageOf(const char* Name) const;
  void PaintTicks(bool Horizontal);
};

namespace Actrackwnd {
// Registers the track bar kind with the dialog provider.
void Initialization();
void Finalization();
}  // namespace Actrackwnd
