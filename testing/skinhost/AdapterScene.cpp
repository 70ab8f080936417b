// The controls of the scene "adapter".
#include "classlib/win/Buttons.h"
#include "classlib/win/StdCtrls.h"
#include "skin/forms/sCtrlAdapter.h"
#include "testing/skinhost/SkinHost.h"

namespace Skinhost {

namespace {

// The form goes to the constructor even when another parent is given; x and y count from that
// parent, or from the form when there is none.
template <class T>
T* Add(TForm* f, int x, int y, int w, int h, TWinControl* parent = nullptr) {
  auto* c = new T(f);
  c->SetParent(parent ? parent : f);
  c->SetBounds(x, y, w, h);
  return c;
}

}  // namespace

void SetAdapterLists(TsSkinManager* m) {
  if (!m) return;
  const char* lists[acThirdCount] = {};
  lists[tpEdit] = "TEdit\r\nTMemo\r\nTListBox";
  lists[tpButton] = "TButton";
  lists[tpBitBtn] = "TBitBtn";
  lists[tpCheckBox] = "TCheckBox\r\nTRadioButton";
  lists[tpScrollControl] = "TScrollBox";
  // A slot given no list above is still null here and gets a single blank, so every slot is
  // overwritten and none keeps the names it held before.
  for (int k = 0; k < acThirdCount; ++k)
    m->ThirdPartyClassLists[size_t(k)]->SetText(lists[k] ? lists[k] : " ");
}

void AddAdapterControls(TForm* f) {
  Add<TEdit>(f, 20, 20, 160, 24)->SetText("Edit");
  Add<TMemo>(f, 20, 56, 160, 90)->SetText("Memo\r\nsecond line");
  auto* list = Add<TListBox>(f, 20, 158, 160, 90);
  for (const char* s : {"one", "two", "three"}) list->Items()->Add(s);
  Add<TButton>(f, 210, 20, 110, 30)->SetCaption("Button");
  Add<TBitBtn>(f, 210, 60, 110, 30)->SetCaption("Bit button");
  Add<TCheckBox>(f, 210, 104, 140, 22)->SetCaption("Check box");
  Add<TRadioButton>(f, 210, 132, 140, 22)->SetCaption("Radio button");
  auto* box = Add<TScrollBox>(f, 380, 20, 240, 200);
  // Placed at 10, 10 inside the box, not on the form: this edit is nested one level deeper than
  // the other controls.
  Add<TEdit>(f, 10, 10, 150, 24, box)->SetText("In the scroll box");
  auto* l = new TLabel(f);
  l->SetParent(f);
  l->SetBounds(20, 270, 300, 20);
  l->SetCaption("Label in the skin's font colour");
}

}  // namespace Skinhost
