/*
 * Builds a plain edit with a button glyph and registers the class with its published properties at
 * start-up.
 */
#include "skin/composite/sComboEditWin.h"

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Publish.h"

TsComboEdit::TsComboEdit(TComponent* AOwner) : TsCustomComboEdit(AOwner) {
  SkinData()->KindCode = 138;
  // Set after the base constructor has run, so this index replaces any glyph chosen there.
  defBmpID_ = Scomboedit::ComboGlyphIndex;
}

namespace Scomboedit {

void Initialization() {
  auto b = Typinfo::Register<TsComboEdit>();
  Publish::Common(b, {"HelpContext"});
  b.Prop("Alignment", &TsComboEdit::Alignment, &TsComboEdit::SetAlignment)
      .Default(taLeftJustify)
      .Prop("OEMConvert", &TsComboEdit::OEMConvert, &TsComboEdit::SetOEMConvert)
      .Default(0);
}

void Finalization() {}

}  // namespace Scomboedit
