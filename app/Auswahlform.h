// The reader selection form: a check list of reader names of which exactly
// one is ticked, and Weiter. Created hidden at start-up and reused for every
// reader search.
#pragma once

#include <string>
#include <vector>

namespace Auswahlform {

// A tick box was clicked: the first ticked entry other than the chosen one
// becomes the chosen one and the chosen one is unticked. With none (the user
// unticked the chosen entry) nothing changes. Returns the chosen index.
int ClickCheck(std::vector<bool>& checked, int chosen);

}  // namespace Auswahlform

// The form side: only in the program, which defines MX_APP_WIN.
#ifdef MX_APP_WIN
#include "classlib/win/Buttons.h"
#include "classlib/win/CheckLst.h"
#include "classlib/win/Forms.h"

class TFM_Auswahl : public TForm {
  MX_CLASS(TFM_Auswahl, TForm)
 public:
  explicit TFM_Auswahl(TComponent* AOwner);
  void AfterConstruction() override;
  static void RegisterClass();

  TCheckListBox* CheckListBox1 = nullptr;
  TSpeedButton* Bt_Weiter = nullptr;

  void FormShow(TObject* Sender);
  void CheckListBox1ClickCheck(TObject* Sender);
  void Bt_WeiterClick(TObject* Sender);

  // Fills the list, shows the form modally and returns the chosen index
  // however the form was closed.
  int Choose(const std::vector<std::string>& names);
  int ChosenIndex() const { return chosen_; }

 private:
  int chosen_ = 0;
};

extern TFM_Auswahl* FM_Auswahl;

namespace Auswahlform {
// Binds the terminal's reader choice to FM_Auswahl.
void BindReaderChooser();
}  // namespace Auswahlform
#endif
