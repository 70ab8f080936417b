// Where an MDI main form's picture shows its MDI area ("MDIAREA"), free of
// windows.
#pragma once

#include "classlib/rtl/System.h"

namespace Smdiform {

struct TacMDIAreaInput {
  Integer Width = 0, Height = 0;  // the form picture
  TRect Frame;                    // the frame inside the shadow
  TRect Shadow;                   // shadow sizes (left, top, right, bottom)
  Integer SkinBorder = 0;         // the provider's border width from the skin
  Integer FormBorder = 0;         // the form's own BorderWidth
  Integer TitleBottom = 0;        // the title's bottom in the picture
  Integer MenuLines = 0;
  Integer MenuHeight = 0;
  bool MenuPresent = false;
  // Space taken by aligned controls on each side.
  Integer AlignLeft = 0, AlignTop = 0, AlignRight = 0, AlignBottom = 0;
};
TRect MDIAreaRect(const TacMDIAreaInput& In);

}  // namespace Smdiform
