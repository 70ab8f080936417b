// The extended-border window of a skinned system dialog: the dialog frame
// owns one TacBorderForm while the manager's extended borders are on. The
// border window shows the frame, title and shadow from the frame's cache;
// the dialog itself keeps only its client rectangle. What the border window
// asks of its owner comes from the frame's portable decisions
// (acDialogFrame) over what the frame tells through its host interface.
#pragma once

#include "classlib/rtl/Win32.h"

#include <memory>

#include "skin/forms/sBorderFormWin.h"
#include "skin/hooks/acDialogFrame.h"

class TacMainWnd;

// What the border window's owner asks of the dialog frame; the frame
// implements it.
class TacDialogBorderHost {
 public:
  // The frame's wrapper: its window, skin data, manager and detached state.
  virtual TacMainWnd* BorderWrapper() = 0;
  // The frame's form state bits, shared with the border window.
  virtual Cardinal& BorderFormState() = 0;
  virtual Acdlgframe::TacDlgFacts Facts() const = 0;
  virtual Acdlgframe::TacDlgButtons BorderButtons() const = 0;
  // The client rectangle of the last WM_SIZE.
  virtual TRect BorderLastClient() const = 0;
  // Rebuilds the frame's cache.
  virtual void PaintAll() = 0;
  virtual void SetHotHT(Integer Code, bool Repaint) = 0;
  virtual TacBorderForm* BorderForm() = 0;

 protected:
  ~TacDialogBorderHost() = default;
};

namespace Acdialogborder {

// The owner of a dialog frame's border window.
std::unique_ptr<TacBorderOwner> DialogOwner(TacDialogBorderHost* Frame);

}  // namespace Acdialogborder
