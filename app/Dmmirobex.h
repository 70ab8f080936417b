// The data module with the card-file dialogs.
#pragma once

#include <string>

#include "classlib/win/Dialogs.h"
#include "classlib/win/Forms.h"

class TDM_mirobex : public TDataModule {
  MX_CLASS(TDM_mirobex, TDataModule)
 public:
  explicit TDM_mirobex(TComponent* AOwner);
  void AfterConstruction() override;
  static void RegisterClass();

  TOpenDialog* OpenDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;
};

extern TDM_mirobex* DM_mirobex;

namespace Dmmirobex {
// Runs a dialog with this filter and proposed name; the chosen name comes
// back in fileName. False when cancelled.
bool RunSaveDialog(const std::string& filter, std::string& fileName);
bool RunOpenDialog(const std::string& filter, std::string& fileName);
}  // namespace Dmmirobex
