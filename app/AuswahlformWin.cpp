// The reader selection form (Windows only).
#include "app/Auswahlform.h"
#include "app/Colors.h"
#include "app/Formbind.h"
#include "appcore/Translator.h"
#include "classlib/rtl/TypInfo.h"
#include "reader/Readerseams.h"

TFM_Auswahl* FM_Auswahl = nullptr;

TFM_Auswahl::TFM_Auswahl(TComponent* AOwner) : TForm(AOwner) {}

void TFM_Auswahl::AfterConstruction() {
  Inherited::AfterConstruction();
  // Binding comes first because FormShow and the click handler use the fields without a null
  // check; Bind throws when a component is absent.
  Formbind::Bind(this, CheckListBox1, "CheckListBox1");
  Formbind::Bind(this, Bt_Weiter, "Bt_Weiter");
  Translator::Translator.TranslateComponent(this);
  SetColor(Colors::PanelColor);
}

// Ticks entry 0 and clears the others, so a filled list starts each showing with one tick that
// agrees with chosen_.
void TFM_Auswahl::FormShow(TObject*) {
  const Integer n = CheckListBox1->Items()->Count();
  if (n == 0) return;
  chosen_ = 0;
  for (Integer i = 0; i < n; ++i) CheckListBox1->SetChecked(i, i == 0);
}

void TFM_Auswahl::CheckListBox1ClickCheck(TObject*) {
  const Integer n = CheckListBox1->Items()->Count();
  std::vector<bool> ticks(static_cast<size_t>(n));
  for (Integer i = 0; i < n; ++i) ticks[static_cast<size_t>(i)] = CheckListBox1->Checked(i);
  // Works on a copy of the ticks: with chosen_ 0 and entry 2 newly ticked, {1,0,1} becomes {0,0,1}
  // and chosen_ becomes 2.
  chosen_ = Auswahlform::ClickCheck(ticks, chosen_);
  for (Integer i = 0; i < n; ++i)
    if (CheckListBox1->Checked(i) != ticks[static_cast<size_t>(i)]) CheckListBox1->SetChecked(i, ticks[static_cast<size_t>(i)]);
}

void TFM_Auswahl::Bt_WeiterClick(TObject*) { SetModalResult(1); }

int TFM_Auswahl::Choose(const std::vector<std::string>& names) {
  // The form is reused, so the names of the previous search have to go first.
  CheckListBox1->Items()->Clear();
  for (const auto& n : names) CheckListBox1->Items()->Add(n);
  ShowModal();
  return chosen_;
}

void TFM_Auswahl::RegisterClass() {
  Typinfo::Register<TFM_Auswahl>()
      .Method<&TFM_Auswahl::FormShow>("FormShow")
      .Method<&TFM_Auswahl::CheckListBox1ClickCheck>("CheckListBox1ClickCheck")
      .Method<&TFM_Auswahl::Bt_WeiterClick>("Bt_WeiterClick");
}

namespace Auswahlform {

namespace {
int ChooseWithForm(const std::vector<std::string>& names) { return FM_Auswahl ? FM_Auswahl->Choose(names) : 0; }
}  // namespace

// Only the function is stored and FM_Auswahl is looked up at each call, so binding may come before
// the form is created.
void BindReaderChooser() { Readerseams::ChooseReader = ChooseWithForm; }

}  // namespace Auswahlform
