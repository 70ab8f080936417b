// The colour dialog the colour boxes share, behind a small interface: the
// class library's standard dialog serves until a unit registers a maker of
// its own (a skinned dialog) at its start-up. One dialog for the whole
// program, made on first use and freed by the combo boxes' shut-down.
#pragma once

#include <string>
#include <vector>

#include "classlib/rtl/Raster.h"

class IacColorPicker {
 public:
  virtual ~IacColorPicker() = default;
  // The colour shown when the dialog opens, and the one picked.
  virtual TColor PickerColor() = 0;
  virtual void SetPickerColor(TColor Value) = 0;
  // Shows the dialog; false when cancelled (the colour then unchanged).
  virtual bool PickerExecute() = 0;
  // The dialog's saved custom colours, one text each, hexadecimal red
  // first ("RRGGBB"); "FFFFFF" marks an unused place.
  virtual std::vector<std::string> PickerCustomColors() = 0;
};

namespace Accolorpicker {

// Makes a new dialog; the caller owns it.
using TacPickerMaker = IacColorPicker* (*)();
// Null gives the class library's standard dialog back. The shared dialog
// already made stays until it is freed.
void RegisterMaker(TacPickerMaker Maker);
TacPickerMaker RegisteredMaker();
// The class library's TColorDialog through the interface.
IacColorPicker* MakeStandard();

// The shared dialog: null until first needed ...
IacColorPicker* Shared();
// ... made by the registered maker (the standard one without) ...
IacColorPicker* SharedNeeded();
// ... and freed (at shut-down).
void FreeShared();

}  // namespace Accolorpicker
