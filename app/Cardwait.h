// The busy window, shown by the card session around every card access.
#pragma once

#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"

class TFM_CardWrite : public TForm {
  MX_CLASS(TFM_CardWrite, TForm)
 public:
  explicit TFM_CardWrite(TComponent* AOwner);
  void AfterConstruction() override;
  static void RegisterClass();

  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
};

extern TFM_CardWrite* FM_CardWrite;

namespace Cardwait {
// Shows the busy window with its lower left corner on the card window's, or
// hides it.
void ShowBusy(bool shown);
}  // namespace Cardwait
