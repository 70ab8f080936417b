/*
 * Shows the card window and runs its button actions, which hand the card work to Fbdef and read
 * the card again after changing it. Each action holds a Cardfunc::OperationGuard, so that the card
 * polling of the main window's timer waits meanwhile. Closing only hides the form: the one
 * instance behind F_ChipCard is used again, and its list is emptied both on showing and on
 * closing.
 */
#include "app/Cardfm.h"

#include "app/Colors.h"
#include "app/Formbind.h"
#include "appcore/Translator.h"
#include "classlib/rtl/TypInfo.h"
#include "logbook/Cardfunc.h"
#include "logbook/Fbdef.h"

TF_ChipCard* F_ChipCard = nullptr;

using Forms::Screen;

TF_ChipCard::TF_ChipCard(TComponent* AOwner) : TForm(AOwner) {}

void TF_ChipCard::AfterConstruction() {
  Inherited::AfterConstruction();
  Formbind::Bind(this, Label1, "Label1");
  Formbind::Bind(this, ListBox1, "ListBox1");
  Formbind::Bind(this, Panel2, "Panel2");
  Formbind::Bind(this, BT_WriteToFile, "BT_WriteToFile");
  Formbind::Bind(this, BT_WriteToChi, "BT_WriteToChi");
  Formbind::Bind(this, BT_DeleteData, "BT_DeleteData");
  Formbind::Bind(this, CB_Del, "CB_Del");
  Translator::Translator.TranslateComponent(this);
  // Puts the window at the right screen edge: a screen 1024 wide and a form 300 wide give Left
  // 724.
  SetLeft(Screen->Width() - Width());
  SetTop(0);
}

void TF_ChipCard::FormShow(TObject*) {
  ApplyColors();
  BT_WriteToFile->SetVisible(true);
  BT_WriteToChi->SetVisible(true);
  ListBox1->Items()->Clear();
}

void TF_ChipCard::ApplyColors() {
  SetColor(Colors::WindowColor);
  ListBox1->SetColor(Colors::StatusColor);
  Panel2->SetColor(Colors::PanelColor);
}

void TF_ChipCard::ShowCardWindow(const std::string&) { Show(); }

void TF_ChipCard::HideCardWindow() { Hide(); }

void TF_ChipCard::FormClose(TObject*, TCloseAction& Action) {
  Cardfunc::ClearVirtualCardMode();
  ListBox1->Items()->Clear();
  // F_ChipCard keeps pointing at this instance, so it must be hidden and not freed.
  Action = caHide;
}

void TF_ChipCard::ButtonWriteToFileClick(TObject*) {
  {
    // Saving, emptying and reading again are one operation for the card
    // check that modal boxes' loops may run in between.
    Cardfunc::OperationGuard guard;
    // The card is erased only after SaveCardToFile returned true and with CB_Del ticked; this
    // order keeps the data on the card until it has been saved.
    if (Fbdef::SaveCardToFile() && CB_Del->Checked()) {
      auto* data = new TFahrtenbuchDaten();
      data->EraseCardData();
      delete data;
      Fbdef::ReadAndShowCard();
    }
  }
  Screen->SetCursor(crDefault);
  // The guard has already ended with the block above. A hidden window cannot take the focus, hence
  // the check.
  if (Visible()) SetFocus();
}

void TF_ChipCard::ButtonDateToKarteClick(TObject*) {
  {
    Cardfunc::OperationGuard guard;
    Fbdef::LoadFileToCard();
    Fbdef::ReadAndShowCard();
  }
  Screen->SetCursor(crDefault);
  if (Visible()) SetFocus();
}

void TF_ChipCard::BT_DeleteDataClick(TObject*) {
  // Here the guard lasts to the end of the handler and so covers the reading that refreshes the
  // window.
  Cardfunc::OperationGuard guard;
  Fbdef::ClearCard();
  Fbdef::ReadAndShowCard();
}

void TF_ChipCard::RegisterClass() {
  Typinfo::Register<TF_ChipCard>()
      .Method<&TF_ChipCard::FormShow>("FormShow")
      .Method<&TF_ChipCard::FormClose>("FormClose")
      .Method<&TF_ChipCard::ButtonWriteToFileClick>("ButtonWriteToFileClick")
      .Method<&TF_ChipCard::ButtonDateToKarteClick>("ButtonDateToKarteClick")
      .Method<&TF_ChipCard::BT_DeleteDataClick>("BT_DeleteDataClick");
}
