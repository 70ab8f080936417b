// TRenbowImage: an image control that paints a horizontal colour gradient
// into its own picture. No form of the program places it.
#pragma once

#include <cstdint>

namespace Renbwimg {

// Colour of column x of a gradient W columns wide (0x00BBGGRR values taken
// as stored): per channel, left + trunc(x * (right - left) / W), low 8 bits.
uint32_t GradientColumn(uint32_t left, uint32_t right, int width, int x);

}  // namespace Renbwimg

// The form side: only in the program, which defines MX_APP_WIN.
#ifdef MX_APP_WIN
#include "classlib/win/ExtCtrls.h"

class TRenbowImage : public TImage {
  MX_CLASS(TRenbowImage, TImage)
 public:
  explicit TRenbowImage(TComponent* AOwner);
  TColor LeftColor() const { return leftColor_; }
  TColor RightColor() const { return rightColor_; }
  void SetLeftColor(TColor v);
  void SetRightColor(TColor v);
  void GenImage();

  static void RegisterClass();

 private:
  TColor leftColor_ = 0;
  TColor rightColor_ = 0xFFFFFF;
};

namespace Renbwimg {
// Registers the control with the designer's component page
// "Benutzerkomponenten" (here: the class registry).
void Register();
}  // namespace Renbwimg
#endif
