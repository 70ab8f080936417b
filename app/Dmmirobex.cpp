#include "app/Dmmirobex.h"

#include "app/Formbind.h"
#include "app/Msg.h"
#include "app/Translator.h"
#include "classlib/rtl/TypInfo.h"

TDM_mirobex* DM_mirobex = nullptr;

TDM_mirobex::TDM_mirobex(TComponent* AOwner) : TDataModule(AOwner) {}

void TDM_mirobex::AfterConstruction() {
  Inherited::AfterConstruction();
  Formbind::Bind(this, OpenDialog, "OpenDialog");
  Formbind::Bind(this, SaveDialog, "SaveDialog");
  Translator::Translator.TranslateComponent(this);  // a data module: left as it is
}

void TDM_mirobex::RegisterClass() { Typinfo::Register<TDM_mirobex>(); }

namespace Dmmirobex {

namespace {
template <class D>
bool Run(D* dialog, const std::string& filter, std::string& fileName) {
  if (!dialog) return false;
  dialog->SetFilter(filter);
  dialog->SetFileName(fileName);
  // A name longer than any path is said so, and the dialog comes again.
  while (!dialog->Execute()) {
    if (!dialog->NameTooLong()) return false;
    Msg::MessageById(0, 0x10, 1408);
  }
  fileName = dialog->FileName();
  return true;
}
}  // namespace

bool RunSaveDialog(const std::string& filter, std::string& fileName) {
  return Run(DM_mirobex ? DM_mirobex->SaveDialog : nullptr, filter, fileName);
}

bool RunOpenDialog(const std::string& filter, std::string& fileName) {
  return Run(DM_mirobex ? DM_mirobex->OpenDialog : nullptr, filter, fileName);
}

}  // namespace Dmmirobex
