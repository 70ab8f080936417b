// The number field: a numeric edit without a usable button (2 pixels wide,
// no glyph); an operator key still drops the calculator down.
#pragma once

#include "classlib/rtl/Win32.h"

#include "skin/composite/sCurrEditWin.h"

class TsCurrencyEdit : public TsCustomNumEdit {
  MX_CLASS(TsCurrencyEdit, TsCustomNumEdit)
 public:
  explicit TsCurrencyEdit(TComponent* AOwner);
  void ReadState(TReader* Reader) override;

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  // Set once a form file was first read into the edit.
  bool readFromForm_ = false;
};

namespace Scurrencyedit {
void Initialization();
void Finalization();
}  // namespace Scurrencyedit
