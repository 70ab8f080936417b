#include "skin/composite/sCurrencyEditWin.h"

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Publish.h"

TsCurrencyEdit::TsCurrencyEdit(TComponent* AOwner) : TsCustomNumEdit(AOwner) {
  SkinData()->KindCode = 41;
  glyphless_ = true;
  SetAutoSize(false);
  SetWidth(80);
  const TControlState st = ControlState();
  TControlState creating = st;
  SetControlState(creating.Include(csCreating));
  if (TsEditButton* b = Button()) {
    b->SetParent(nullptr);
    b->SetWidth(0);
    b->SetParent(this);
  }
  SetControlState(st);
  if (GlyphMode()) GlyphMode()->Invalidate();
}

// AutoSize is published with the default True, yet constructed off: a form
// file leaves out a True, so the first reading starts from it.
void TsCurrencyEdit::ReadState(TReader* Reader) {
  if (!readFromForm_) {
    readFromForm_ = true;
    SetAutoSize(true);
  }
  TsCustomNumEdit::ReadState(Reader);
}

void TsCurrencyEdit::CreateParams(TCreateParams& Params) {
  TsCustomNumEdit::CreateParams(Params);
  Params.Style &= ~DWORD(ES_MULTILINE);
}

namespace Scurrencyedit {

void Initialization() {
  auto b = Typinfo::Register<TsCurrencyEdit>();
  Publish::Common(b, {"HelpContext"});
  b.Prop("OEMConvert", &TsCurrencyEdit::OEMConvert, &TsCurrencyEdit::SetOEMConvert)
      .Default(0)
      .Inherit("AutoSize")
      .Default(1);
}

void Finalization() {}

}  // namespace Scurrencyedit
