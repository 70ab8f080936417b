// The published plain edit with a button: the "..." glyph, no popup of its
// own; its owner acts on OnButtonClick.
#pragma once

#include "classlib/rtl/Win32.h"

#include "skin/composite/sCustomComboEditWin.h"

class TsComboEdit : public TsCustomComboEdit {
  MX_CLASS(TsComboEdit, TsCustomComboEdit)
 public:
  explicit TsComboEdit(TComponent* AOwner);
};

namespace Scomboedit {
// The box with "..." of the standard glyph list.
inline constexpr Integer ComboGlyphIndex = 3;
// The plain edit's published properties.
void Initialization();
void Finalization();
}  // namespace Scomboedit
