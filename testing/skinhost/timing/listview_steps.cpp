// The skinned list view: a 10,000-item, 5-column report list repainted
// whole and scrolled by a page (down, then back up every other run), with
// the skin on against the same list with the skin off (the class library's
// list view paints).
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/composite/sListViewWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/timing/FormTiming.h"

namespace {

// OpenList sets these and CloseList clears them; Repaint and PageScroll use gList without a null
// test, so they must run between the two.
TsSkinManager* gManager = nullptr;
TForm* gForm = nullptr;
TsListView* gList = nullptr;
bool gDown = true;

void OpenList(bool skinned) {
  gManager = Skinhost::MakeManager("ACTEST");
  gForm = new TForm(Forms::Application, 1);
  gForm->AfterConstruction();
  gForm->SetBounds(40, 40, 620, 460);
  gList = System::Create<TsListView>(gForm);
  gList->SetParent(gForm);
  gList->SetBounds(10, 10, 580, 400);
  gList->SetViewStyle(vsReport);
  gList->SetRowSelect(true);
  for (const char* caption : {"Name", "Size", "Type", "Date", "Note"}) {
    TListColumn* c = gList->Columns()->Add();
    c->SetCaption(caption);
    c->SetWidth(110);
  }
  gList->Items()->BeginUpdate();
  for (int i = 0; i < 10000; ++i) {
    TListItem* item = gList->Items()->Add();
    item->SetCaption("Item " + std::to_string(i));
    // Subitems 1 to 4 fill the columns after the caption's own, "Size" to "Note", so each row has
    // text in all five.
    for (int s = 1; s < 5; ++s) item->SubItems()->Add("Cell " + std::to_string(s));
  }
  gList->Items()->EndUpdate();
  gList->Items()->Item(3)->SetSelected(true);
  gForm->Show();
  // Both variants build the same TsListView under a manager; the unskinned one differs only in
  // this switch, made once the form is shown and before the pump.
  if (!skinned && gManager) gManager->SetActive(false);
  Skinhost::Pump();
  gDown = true;
}

void CloseList() {
  // The list goes with the form it was created on, so its pointer is only cleared; the manager is
  // freed after the form.
  System::Free(gForm);
  gForm = nullptr;
  gList = nullptr;
  if (gManager) System::Free(gManager);
  gManager = nullptr;
  Skinhost::Pump();
}

void Repaint() {
  // RDW_UPDATENOW has the window painted before the call returns, which keeps the painting inside
  // the timed run.
  RedrawWindow(gList->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
}

void PageScroll() {
  // Run 0 pages down and run 1 back up, so the list stays near its top however many runs are made.
  SendMessageA(gList->Handle(), WM_VSCROLL, gDown ? SB_PAGEDOWN : SB_PAGEUP, 0);
  gDown = !gDown;
  UpdateWindow(gList->Handle());
}

HWND ListWindow() {
  return gList ? gList->Handle() : nullptr;
}

Formtiming::TRegistrar steps({
    {"listview-repaint", "skinned, 10,000 x 5 report", [] { OpenList(true); }, Repaint, CloseList,
     ListWindow},
    {"listview-repaint", "skin off", [] { OpenList(false); }, Repaint, CloseList, ListWindow},
    {"listview-page-scroll", "skinned, 10,000 x 5 report", [] { OpenList(true); }, PageScroll, CloseList,
     ListWindow},
    {"listview-page-scroll", "skin off", [] { OpenList(false); }, PageScroll, CloseList, ListWindow},
});

}  // namespace
