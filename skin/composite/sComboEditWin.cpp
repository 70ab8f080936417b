#include "skin/composite/sComboEditWin.h"

#include "classlib/rtl/TypInfo.h"

TsComboEdit::TsComboEdit(TComponent* AOwner) : TsCustomComboEdit(AOwner) {
  SkinData()->KindCode = 138;
  defBmpID_ = Scomboedit::ComboGlyphIndex;
}

namespace Scomboedit {

void Initialization() {
  Typinfo::Register<TsComboEdit>()
      .Prop("Alignment", &TsComboEdit::Alignment, &TsComboEdit::SetAlignment)
      .Default(taLeftJustify);
}

void Finalization() {}

}  // namespace Scomboedit
