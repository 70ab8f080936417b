/*
 * Shows or closes a busy window, painting it at once so that it is visible while the caller keeps
 * the thread occupied.
 */
#include "app/Cardwait.h"

#include "app/Cardfm.h"
#include "app/Colors.h"
#include "app/Formbind.h"
#include "appcore/Translator.h"
#include "classlib/rtl/TypInfo.h"

TFM_CardWrite* FM_CardWrite = nullptr;

TFM_CardWrite::TFM_CardWrite(TComponent* AOwner) : TForm(AOwner) {}

void TFM_CardWrite::AfterConstruction() {
  Inherited::AfterConstruction();
  Formbind::Bind(this, Label1, "Label1");
  Formbind::Bind(this, Label2, "Label2");
  Translator::Translator.TranslateComponent(this);
  SetColor(Colors::StatusColor);
}

void TFM_CardWrite::RegisterClass() { Typinfo::Register<TFM_CardWrite>(); }

namespace Cardwait {

void ShowBusy(bool shown) {
  TFM_CardWrite* f = FM_CardWrite;
  if (!f) return;
  if (!shown) {
    f->Close();
    return;
  }
  // Without a card window the form stays where it was.
  if (F_ChipCard) {
    f->SetLeft(F_ChipCard->Left());
    // Lines up the bottom edges: a card window at Top 0 with Height 400 and a busy window 100 high
    // give Top 300.
    f->SetTop(F_ChipCard->Top() + F_ChipCard->Height() - f->Height());
  }
  f->Show();
  f->Update();
}

}  // namespace Cardwait
