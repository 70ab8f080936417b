// The colour swatch panel, the gauges and the shadow label of the scene
// "controls", on the right of its panel and below the spin edits.
#pragma once

#include "classlib/rtl/Strings.h"
#include "classlib/win/Forms.h"
#include "skin/controls/sGaugeWin.h"
#include "skin/controls/sLabelWin.h"
#include "skin/controls/sPanelWin.h"

namespace Skinhost {

inline void AddGaugesAndSwatches(TForm* f, TWinControl* panel) {
  auto* swatches = System::Create<TsColorsPanel>(f);
  swatches->SetParent(panel);
  swatches->SetBounds(460, 216, 140, 60);
  TStringList colors;
  for (const char* c : {"FF0000", "00FF00", "0000FF", "FFFF00", "00FFFF", "FF00FF", "000000", "808080"})
    colors.Add(c);
  swatches->SetColors(&colors);
  swatches->SetItemIndex(2);
  const struct {
    TsGaugeKind kind;
    int x, y, w, h;
  } gauges[] = {
      {gkHorizontalBar, 460, 286, 160, 24}, {gkVerticalBar, 570, 318, 24, 76}, {gkText, 460, 318, 90, 24}};
  for (const auto& g : gauges) {
    auto* gauge = System::Create<TsGauge>(f);
    gauge->SetKind(g.kind);
    gauge->SetParent(panel);
    gauge->SetBounds(g.x, g.y, g.w, g.h);
  }
  auto* label = System::Create<TsLabelFX>(f);
  label->SetParent(panel);
  label->SetLeft(20);
  label->SetTop(368);
  label->Font()->SetSize(14);
  label->SetCaption("Shadow label");
}

}  // namespace Skinhost
