// The about box: a picture and the program version.
#pragma once

#include "classlib/win/Buttons.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"

// Created for each showing by TFM_Mirobex::Info1Click and freed on closing.
class TA_FMInfo : public TForm {
  MX_CLASS(TA_FMInfo, TForm)
 public:
  explicit TA_FMInfo(TComponent* AOwner);
  void AfterConstruction() override;
  static void RegisterClass();

  // AfterConstruction binds these fields to the components of the same names and throws if one is
  // missing, so they are set once the form is built.
  TSpeedButton* MNI_Zuruck = nullptr;
  TPanel* Panel1 = nullptr;
  TImage* Image2 = nullptr;
  TLabel* LB_Version = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;

  void MNI_ZuruckClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
};
