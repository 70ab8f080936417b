// Scroll boxes, scroll bars, frames, MDI children and image menus made and
// freed 200 times leave no GDI object, window or window record behind.
#include <gtest/gtest.h>

#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/Menus.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

// The windows are made but not shown: what they hold is the same, and the
// display has less to do.
TEST(NewClassCycles, ScrollBoxesAndScrollBars) {
  // The form is made outside the cycle and lives through all of them, so what is compared from
  // cycle to cycle is the box, the panel and the bar alone.
  auto* form = Forms::Create<TForm>(nullptr);
  form->SetBounds(20, 20, 300, 200);
  form->HandleNeeded();
  wintest::ExpectStableOverCycles([form] {
    auto* box = new TScrollBox(form);
    box->SetParent(form);
    box->SetBevelKind(bkFlat);
    auto* p = new TPanel(box);
    p->SetParent(box);
    // The panel reaches down to 330 and across to 400, beyond the 300 by 200 form, so there is
    // content out of view when the position is set to 50.
    p->SetBounds(0, 300, 400, 30);
    box->HandleNeeded();
    p->HandleNeeded();
    box->VertScrollBar()->SetPosition(50);
    auto* bar = new TScrollBar(form);
    bar->SetParent(form);
    bar->HandleNeeded();
    bar->SetPosition(30);
    // The form owns both and outlives the cycle, so they are freed by hand or they would pile up
    // until the form goes. The panel belongs to the box and goes with it.
    System::Free(bar);
    System::Free(box);
  });
  System::Free(form);
}

TEST(NewClassCycles, Frames) {
  auto* form = Forms::Create<TForm>(nullptr);
  form->HandleNeeded();
  wintest::ExpectStableOverCycles([form] {
    auto* f = Forms::Create<TFrame>(form);
    f->SetParent(form);
    auto* e = new TEdit(f);
    e->SetParent(f);
    e->SetBounds(0, 400, 50, 21);
    e->HandleNeeded();
    // The edit is owned by the frame, so freeing the frame takes the edit and its window along.
    System::Free(f);
  });
  System::Free(form);
}

TEST(NewClassCycles, MDIChildrenWithMergedMenus) {
  TForm* frame = nullptr;
  Forms::Application->CreateForm(frame);
  frame->SetFormStyle(fsMDIForm);
  auto* menu = new TMainMenu(frame);
  auto* w = new TMenuItem(frame);
  w->SetCaption("&Window");
  menu->Items()->Add(w);
  auto* sub = new TMenuItem(frame);
  sub->SetCaption("&Cascade");
  w->Add(sub);
  frame->SetMenu(menu);
  frame->SetWindowMenu(w);
  frame->HandleNeeded();
  wintest::ExpectStableOverCycles([] {
    auto* c = new TForm(Forms::Application, 1);
    c->AfterConstruction();
    auto* cm = new TMainMenu(c);
    auto* e = new TMenuItem(c);
    e->SetCaption("&Edit");
    e->SetGroupIndex(1);
    cm->Items()->Add(e);
    c->SetMenu(cm);
    c->SetFormStyle(fsMDIChild);
    c->SetWindowState(wsMaximized);
    // One pump handles what showing the maximized child has queued, the one after Close what
    // closing it has queued, so no message of this child runs into the next cycle.
    wintest::Pump();
    c->Close();
    wintest::Pump();
  });
  System::Free(frame);
  wintest::Pump();
}

TEST(NewClassCycles, PopupMenusWithImages) {
  auto* owner = Forms::Create<TForm>(nullptr);
  auto* images = new TImageList(owner);
  TBitmap b;
  b.SetSize(16, 16);
  images->Add(&b, nullptr);
  wintest::ExpectStableOverCycles([owner, images] {
    auto* m = new TPopupMenu(owner);
    m->SetImages(images);
    for (int i = 0; i < 3; ++i) {
      auto* item = new TMenuItem(owner);
      item->SetCaption("Item");
      item->SetImageIndex(0);
      m->Items()->Add(item);
    }
    // Posted before Popup on purpose: Popup runs the menu's own loop and returns only when the
    // menu closes. The waiting message is taken up by that loop and ends it; posted afterwards, it
    // would never be reached.
    PostMessageA(Menus::PopupListWindow(), WM_CANCELMODE, 0, 0);
    m->Popup(50, 50);
    System::Free(m);
  });
  System::Free(owner);
}

}  // namespace
