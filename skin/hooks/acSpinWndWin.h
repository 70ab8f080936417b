// Up-down wrapper: both buttons of a native up-down control painted from a
// skin section with the skin's scroll-arrow images; the hot or pressed
// button follows the cursor. Dialog up-downs, the foreign up-down buttons
// the adapter lists and the arrows of a tab control that does not fit get
// it.
#pragma once

#include "classlib/rtl/Win32.h"

#include "skin/hooks/acSBUtilsWin.h"

class TacSpinWnd : public TacMainWnd {
  MX_CLASS(TacSpinWnd, TacMainWnd)
 public:
  TacSpinWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
             bool Repaint = true);
  void acWndProc(TMessage& Message) override;
  // True unless the control has UDS_HORZ.
  virtual bool IsVertical() const;

  void AC_WMPaint(TMessage& Message);
  void PrepareCache();

  // Columns at the left of a vertical control left to the window.
  Integer LeftInset = 0;
  // The left mouse button is down on the control.
  bool Pressed = false;
  // 0 normal, 1 hot, 2 pressed; first is up or left.
  Integer FirstState = 0;
  Integer SecondState = 0;

 private:
  void UpdateStates();
  void Redraw();
  void TrackMouse();
};

namespace Acspinwnd {
// Registers the up-down kind with the dialog provider.
void Initialization();
void Finalization();
}  // namespace Acspinwnd
