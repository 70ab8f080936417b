/*
 * Works out which part of a main form's picture lies behind its MDI client.
 */
#include "skin/forms/sMDIForm.h"

namespace Smdiform {

TRect MDIAreaRect(const TacMDIAreaInput& In) {
  const Integer menu = In.MenuPresent ? In.MenuLines * In.MenuHeight : 0;
  // A positive MenuHeight adds one pixel at the top, whatever MenuPresent says.
  return Rect(In.AlignLeft + In.SkinBorder + In.Frame.Left,
              In.AlignTop + menu + In.TitleBottom + In.FormBorder + (In.MenuHeight > 0 ? 1 : 0),
              In.Width - In.SkinBorder - In.AlignRight - In.Shadow.Right,
              In.Height - In.SkinBorder - In.AlignBottom - In.Shadow.Bottom);
}

}  // namespace Smdiform
