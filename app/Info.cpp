/*
 * Sets up the about box with its colours and version line and closes it again. The main window
 * creates a new instance for each showing, and FormClose answers with caFree, so the form frees
 * itself and no pointer to it may be kept.
 */
#include "app/Info.h"

#include "app/Formbind.h"
#include "app/Mbmain.h"
#include "appcore/Translator.h"
#include "classlib/rtl/TypInfo.h"

TA_FMInfo::TA_FMInfo(TComponent* AOwner) : TForm(AOwner) {}

void TA_FMInfo::AfterConstruction() {
  Inherited::AfterConstruction();
  Formbind::Bind(this, MNI_Zuruck, "MNI_Zuruck");
  Formbind::Bind(this, Panel1, "Panel1");
  Formbind::Bind(this, Image2, "Image2");
  Formbind::Bind(this, LB_Version, "LB_Version");
  Formbind::Bind(this, Label2, "Label2");
  Formbind::Bind(this, Label3, "Label3");
  Translator::Translator.TranslateComponent(this);
  SetColor(0xA0A0A0);
  Panel1->SetColor(0xE0E0E0);
  LB_Version->SetCaption(LoadText(201) + Mbmain::VersionText);
}

// A nonzero modal result ends the ShowModal call in TFM_Mirobex::Info1Click.
void TA_FMInfo::MNI_ZuruckClick(TObject*) { SetModalResult(1); }

void TA_FMInfo::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TA_FMInfo::RegisterClass() {
  Typinfo::Register<TA_FMInfo>()
      .Method<&TA_FMInfo::MNI_ZuruckClick>("MNI_ZuruckClick")
      .Method<&TA_FMInfo::FormClose>("FormClose");
}
