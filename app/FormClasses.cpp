/*
 * Gathers the registration of the form classes and the data module in one call, which has to run
 * before they are built from resources that name classes and handlers as text.
 */
#include "app/FormClasses.h"

#include "app/Auswahlform.h"
#include "app/Cardfm.h"
#include "app/Cardstat.h"
#include "app/Cardwait.h"
#include "app/Dmmirobex.h"
#include "app/Info.h"
#include "app/Kennwort.h"
#include "app/Mbmain.h"
#include "app/Message.h"

namespace Formclasses {

void RegisterAll() {
  TFM_Mirobex::RegisterClass();
  TFM_CardStat::RegisterClass();
  TFM_CardWrite::RegisterClass();
  TF_ChipCard::RegisterClass();
  TDM_mirobex::RegisterClass();
  TFM_Auswahl::RegisterClass();
  TFM_Message::RegisterClass();
  TA_FMInfo::RegisterClass();
  TFM_Kennwort::RegisterClass();
}

}  // namespace Formclasses
