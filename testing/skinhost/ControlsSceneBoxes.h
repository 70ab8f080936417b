// The group box, radio group, scroll box and splitter of the "controls"
// scene, on the scene's panel below the other controls: a box around a
// check box, a group of three, a scroll box holding more than it shows, and
// a splitter with its dotted grip between two panels. Header only: the scene's file calls it.
#pragma once

#include "classlib/win/Forms.h"
#include "skin/controls/sCheckBoxWin.h"
#include "skin/controls/sEditWin.h"
#include "skin/controls/sGroupBoxWin.h"
#include "skin/controls/sPanelWin.h"
#include "skin/controls/sScrollBoxWin.h"
#include "skin/controls/sSplitterWin.h"

namespace Skinhost {

inline void AddBoxControls(TForm* f, TWinControl* parent) {
  auto place = [&](TControl* c, TWinControl* p, int x, int y, int w, int h) {
    c->SetParent(p);
    c->SetBounds(x, y, w, h);
  };
  auto* group = System::Create<TsGroupBox>(f);
  place(group, parent, 20, 410, 180, 100);
  group->SetCaption("Group box");
  place(System::Create<TsCheckBox>(f), group, 12, 30, 140, 22);
  auto* radios = System::Create<TsRadioGroup>(f);
  place(radios, parent, 210, 410, 180, 100);
  radios->SetCaption("Radio group");
  for (const char* s : {"First", "Second", "Third"}) radios->Items()->Add(s);
  radios->SetItemIndex(1);
  auto* box = System::Create<TsScrollBox>(f);
  place(box, parent, 400, 410, 180, 100);
  auto* inside = System::Create<TsEdit>(f);
  place(inside, box, 8, 8, 120, 24);
  inside->SetText("In a scroll box");
  place(System::Create<TsEdit>(f), box, 8, 160, 120, 24);
  // The splitter between two panels of a holder, where it resizes the left
  // one (a splitter aligned left on the scene's panel would run down its
  // edge, splitting nothing).
  auto* holder = System::Create<TsPanel>(f);
  place(holder, parent, 600, 410, 150, 100);
  holder->SetCaption("");
  auto* left = System::Create<TsPanel>(f);
  place(left, holder, 0, 0, 60, 100);
  left->SetAlign(alLeft);
  left->SetCaption("");
  auto* splitter = System::Create<TsSplitter>(f);
  place(splitter, holder, 60, 0, 6, 100);
  splitter->SetAlign(alLeft);
  splitter->SetShowGrip(true);
  auto* right = System::Create<TsPanel>(f);
  place(right, holder, 66, 0, 84, 100);
  right->SetAlign(alClient);
  right->SetCaption("");
}

}  // namespace Skinhost
