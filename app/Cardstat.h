// The card status window: a wait notice while a card is read, an error
// notice when reading fails.
#pragma once

#include <string>

#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"

class TFM_CardStat : public TForm {
  MX_CLASS(TFM_CardStat, TForm)
 public:
  explicit TFM_CardStat(TComponent* AOwner);
  void AfterConstruction() override;
  static void RegisterClass();

  TLabel* LabelCardStatus = nullptr;
  TLabel* LabelCardError = nullptr;
  TLabel* LB_Kopf = nullptr;
  TLabel* LB_Fuss = nullptr;
  TLabel* LB_Wait = nullptr;
};

extern TFM_CardStat* FM_CardStat;

namespace Cardstat {

// The fixed status line of ShowCardError, shown untranslated.
extern const std::string AccessErrorText;

void ShowCardError(const std::string& text);
void ShowCardErrorById(int id);
void ShowCardWaitById(int id);
void HideCardStatus(bool alsoCardWindow);

}  // namespace Cardstat
