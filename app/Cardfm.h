// The card window: the decoded contents of the card, saving the card to a
// card file (emptying it afterwards) and writing a card file back.
#pragma once

#include <string>

#include "classlib/win/Buttons.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"

class TF_ChipCard : public TForm {
  MX_CLASS(TF_ChipCard, TForm)
 public:
  explicit TF_ChipCard(TComponent* AOwner);
  void AfterConstruction() override;
  static void RegisterClass();

  TLabel* Label1 = nullptr;
  TListBox* ListBox1 = nullptr;
  TPanel* Panel2 = nullptr;
  TSpeedButton* BT_WriteToFile = nullptr;
  TSpeedButton* BT_WriteToChi = nullptr;
  TSpeedButton* BT_DeleteData = nullptr;
  TCheckBox* CB_Del = nullptr;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void ButtonWriteToFileClick(TObject* Sender);
  void ButtonDateToKarteClick(TObject* Sender);
  void BT_DeleteDataClick(TObject* Sender);

  void ApplyColors();
  void ShowCardWindow(const std::string& text);
  void HideCardWindow();
};

extern TF_ChipCard* F_ChipCard;
