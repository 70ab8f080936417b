// The controls scene's extended and colour combo boxes (a part of
// ControlsScene.cpp, header only so that both builds of the scene take it).
#pragma once

#include "classlib/win/Forms.h"
#include "skin/controls/sComboBoxesWin.h"

namespace Skinhost {

inline void AddExtendedCombos(TForm* f, TWinControl* parent) {
  auto* ex = System::Create<TsComboBoxEx>(f);
  ex->SetParent(parent);
  ex->SetBounds(20, 300, 170, 22);
  for (const char* t : {"One", "Two", "Three"}) ex->ItemsEx()->AddItem(t, -1, -1, -1, 0, nullptr);
  ex->ItemsEx()->Items(1)->SetIndent(1);
  ex->SetItemIndex(0);
  auto* colors = System::Create<TsColorBox>(f);
  colors->SetParent(parent);
  colors->SetBounds(240, 300, 170, 22);
  colors->SetStyle(Scomboboxes::DefaultColorBoxStyle | Scomboboxes::CbBit(Scomboboxes::cbCustomColor) |
                   Scomboboxes::CbBit(Scomboboxes::cbPrettyNames));
  colors->SetSelected(clRed);
}

}  // namespace Skinhost
