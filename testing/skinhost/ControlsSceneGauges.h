// The colour swatch panel, the gauges and the shadow label of the scene
// "controls", below the other controls on its panel.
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
  swatches->SetBounds(20, 310, 140, 60);
  TStringList colors;
  for (const char* c : {"FF0000", "00FF00", "0000FF", "FFFF00", "00FFFF", "FF00FF", "000000", "808080"})
    colors.Add(c);
  swatches->SetColors(&colors);
  // Counting from 0, item 2 is the third string above, 0000FF.
  swatches->SetItemIndex(2);
  const struct {
    TsGaugeKind kind;
    int x, y, w, h;
  } gauges[] = {
      {gkHorizontalBar, 180, 310, 200, 24}, {gkVerticalBar, 390, 300, 24, 100}, {gkText, 180, 345, 90, 24}};
  // The bounds are set last, so the table's size is applied after the kind and the parent. The
  // vertical gauge spans x 390 to 414, clear of the horizontal one, which ends at 380.
  for (const auto& g : gauges) {
    auto* gauge = System::Create<TsGauge>(f);
    gauge->SetKind(g.kind);
    gauge->SetParent(panel);
    gauge->SetBounds(g.x, g.y, g.w, g.h);
  }
  auto* label = System::Create<TsLabelFX>(f);
  label->SetParent(panel);
  // Only the corner is set here, with no width or height; 430 puts it right of the vertical gauge.
  label->SetLeft(430);
  label->SetTop(310);
  label->Font()->SetSize(14);
  label->SetCaption("Shadow label");
}

}  // namespace Skinhost
