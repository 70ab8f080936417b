// Skinned controls without a window freed by the program in their own
// mouse events: no parent's procedure holds such a control, so the
// message that raised the event must read nothing of it afterwards. The
// mouse comes with real input; every row runs under the freed-read watch.
#include <gtest/gtest.h>

#include <string>

#include "classlib/win/Forms.h"
#include "skin/controls/sLabelWin.h"
#include "skin/controls/sSpeedButtonWin.h"
#include "skin/controls/sSplitterWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/Input.h"

namespace graphicfreedinownevent_test {
namespace {

enum class Kind { SpeedButton, Label, Splitter };
enum class Event { MouseEnter, MouseLeave, Click };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::SpeedButton:
      return "speed button";
    case Kind::Label:
      return "label";
    default:
      return "splitter";
  }
}

const char* EventName(Event e) {
  switch (e) {
    case Event::MouseEnter:
      return "OnMouseEnter";
    case Event::MouseLeave:
      return "OnMouseLeave";
    default:
      return "OnClick";
  }
}

// The program's handler: frees the control that raised it.
class TFreeSender : public TObject {
  MX_CLASS(TFreeSender, TObject)
 public:
  TControl* control = nullptr;
  int freed = 0;
  // Counts each call but frees only on the first: a second call raises freed to 2 and returns,
  // which the test's check for exactly 1 then reports.
  void Free(TObject*) {
    if (freed++ || !control) return;
    TControl* c = control;
    // Cleared before the free, so an event raised during destruction finds no pointer to the dying
    // control.
    control = nullptr;
    System::Free(c);
  }
};

// Builds one control and wires only the event of the row. The events are set on the concrete type,
// before the result is narrowed to TControl. A splitter gets no click handler here, so a splitter
// row with Click would wait for a free that never comes.
TControl* MakeControl(Kind k, TForm* form, TFreeSender& program, Event e) {
  TControl* c = nullptr;
  const TNotifyEvent handler = System::MethodOf<&TFreeSender::Free>(&program);
  switch (k) {
    case Kind::SpeedButton: {
      auto* b = new TsSpeedButton(form);
      if (e == Event::MouseEnter) b->OnMouseEnter = handler;
      if (e == Event::MouseLeave) b->OnMouseLeave = handler;
      if (e == Event::Click) b->OnClick = handler;
      c = b;
      break;
    }
    case Kind::Label: {
      auto* l = new TsLabel(form);
      // Keeps the label at the bounds set below instead of shrinking to its caption, so the test's
      // pointer position stays inside it.
      l->SetAutoSize(false);
      l->SetCaption("Label");
      if (e == Event::MouseEnter) l->OnMouseEnter = handler;
      if (e == Event::MouseLeave) l->OnMouseLeave = handler;
      if (e == Event::Click) l->OnClick = handler;
      c = l;
      break;
    }
    case Kind::Splitter: {
      auto* s = new TsSplitter(form);
      if (e == Event::MouseEnter) s->OnMouseEnter = handler;
      if (e == Event::MouseLeave) s->OnMouseLeave = handler;
      c = s;
      break;
    }
  }
  c->SetParent(form);
  // Covers x 60 to 140 and y 60 to 100 of the form: the test's point (40, 20) is the centre, and
  // the form's point (250, 150) lies outside.
  c->SetBounds(60, 60, 80, 40);
  return c;
}

}  // namespace

TEST(GraphicFreedInOwnEvent, NothingOfTheFreedControlIsRead) {
  struct Row {
    Kind kind;
    Event event;
  };
  const Row rows[] = {{Kind::SpeedButton, Event::MouseEnter}, {Kind::SpeedButton, Event::MouseLeave},
                      {Kind::SpeedButton, Event::Click},      {Kind::Label, Event::MouseEnter},
                      {Kind::Label, Event::MouseLeave},       {Kind::Label, Event::Click},
                      {Kind::Splitter, Event::MouseEnter},    {Kind::Splitter, Event::MouseLeave}};
  // Starts the pointer off the form, which sits at (100, 100), so that the first move onto a
  // control is a real entry.
  ASSERT_TRUE(wintest::MoveMouse({2, 2}));
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(KindName(row.kind)) + " freed in its " + EventName(row.event));
    // Declared outside the block because the watch ends with it.
    int reads = 0;
    {
      // Set up before the manager and the form, so creation, the event and the teardown all run
      // under it.
      wintest::FreedReadWatch watch;
      TsSkinManager* manager = Skinhost::MakeManager();
      ASSERT_NE(manager, nullptr);
      auto* form = new TForm(Forms::Application, 1);
      form->AfterConstruction();
      form->SetBounds(100, 100, 300, 200);
      TFreeSender program;
      program.control = MakeControl(row.kind, form, program, row.event);
      form->Show();
      Skinhost::Pump();
      // Both points are worked out before any mouse move, since the handler may free the control
      // and null the pointer during the next one.
      const TPoint inside = program.control->ClientToScreen(TPoint{40, 20});
      const TPoint outside = form->ClientToScreen(TPoint{250, 150});
      ASSERT_TRUE(wintest::MoveMouse({inside.X, inside.Y}));
      // The move inside came first: a control that was never entered has nothing to leave.
      if (row.event == Event::MouseLeave) {
        ASSERT_TRUE(wintest::MoveMouse({outside.X, outside.Y}));
      }
      if (row.event == Event::Click) {
        ASSERT_TRUE(wintest::Click({inside.X, inside.Y}));
      }
      EXPECT_TRUE(wintest::PumpUntil([&] { return program.freed > 0; }));
      // Lets messages still queued after the free run, so a late read or a second call of the
      // handler shows up.
      wintest::Settle(50);
      EXPECT_EQ(program.freed, 1);
      ASSERT_TRUE(wintest::MoveMouse({2, 2}));
      System::Free(form);
      System::Free(manager);
      Skinhost::Pump();
      // Read after the form and the manager are gone, so reads during their destruction count too.
      reads = watch.Reads();
    }
    EXPECT_EQ(reads, 0);
  }
}

}  // namespace graphicfreedinownevent_test
