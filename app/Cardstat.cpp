/*
 * Fills and shows one shared status window, either as an error notice or as a wait notice. The
 * public functions choose colour and texts and pass them to ShowNotice, which does nothing while
 * FM_CardStat is null. The window is not modal, so the caller goes on at once and takes it down
 * with HideCardStatus.
 */
#include "app/Cardstat.h"

#include "app/Cardfm.h"
#include "app/Colors.h"
#include "app/Formbind.h"
#include "appcore/Translator.h"
#include "classlib/rtl/TypInfo.h"

TFM_CardStat* FM_CardStat = nullptr;

TFM_CardStat::TFM_CardStat(TComponent* AOwner) : TForm(AOwner) {}

void TFM_CardStat::AfterConstruction() {
  Inherited::AfterConstruction();
  Formbind::Bind(this, LabelCardStatus, "LabelCardStatus");
  Formbind::Bind(this, LabelCardError, "LabelCardError");
  Formbind::Bind(this, LB_Kopf, "LB_Kopf");
  Formbind::Bind(this, LB_Fuss, "LB_Fuss");
  Formbind::Bind(this, LB_Wait, "LB_Wait");
  Translator::Translator.TranslateComponent(this);
  SetColor(Colors::StatusColor);
}

void TFM_CardStat::RegisterClass() { Typinfo::Register<TFM_CardStat>(); }

namespace Cardstat {

const std::string AccessErrorText = "!!! Fehler beim Kartenzugriff !!!";

namespace {
// The red byte is the lowest one in a TColor, so 0x0000FF is pure red.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlack = 0x000000;

// All labels are set before the window shows.
void ShowNotice(bool error, TColor colour, const std::string& status, const std::string& detail) {
  TFM_CardStat* f = FM_CardStat;
  if (!f) return;
  f->LB_Kopf->SetVisible(error);
  f->LB_Fuss->SetVisible(error);
  f->LB_Wait->SetVisible(!error);
  f->LabelCardStatus->Font()->SetColor(colour);
  f->LabelCardStatus->SetCaption(status);
  f->LabelCardError->SetCaption(detail);
  f->Show();
  // The caller may keep the thread busy after a wait notice, so it is painted now instead of by
  // the message loop.
  if (!error) f->Update();
  f->BringToFront();
}
}  // namespace

void ShowCardError(const std::string& text) { ShowNotice(true, kRed, AccessErrorText, text); }

// The loaded text takes the status line itself; the empty detail wipes what an earlier
// ShowCardError left there.
void ShowCardErrorById(int id) { ShowNotice(true, kRed, LoadText(id), ""); }

void ShowCardWaitById(int id) { ShowNotice(false, kBlack, LoadText(id), ""); }

void HideCardStatus(bool alsoCardWindow) {
  if (FM_CardStat) FM_CardStat->Hide();
  if (alsoCardWindow && F_ChipCard) F_ChipCard->HideCardWindow();
}

}  // namespace Cardstat
