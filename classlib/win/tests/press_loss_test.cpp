// Controls that track a press (speed button, splitter, a windowed control's
// click) when the mouse goes elsewhere mid-press: the press ends with no
// click, a splitter's drag is undone unreported, nothing stays drawn down,
// and a later release or drag that began elsewhere does not act on them.
// Real input throughout.
#include <gtest/gtest.h>

#include "classlib/win/Buttons.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

enum class PressLoss {
  Released,
  CaptureTaken,
  ModalFromMouseDown,
  FormHidden,
  FormFreed,
  // The mouse moved (a splitter dragged its panel) before the loss.
  CaptureTakenAfterAMove,
  ModalAfterAMove,
};

bool AfterAMove(PressLoss l) {
  return l == PressLoss::CaptureTakenAfterAMove || l == PressLoss::ModalAfterAMove;
}

const char* PressLossName(PressLoss l) {
  switch (l) {
    case PressLoss::Released:
      return "released over it";
    case PressLoss::CaptureTaken:
      return "capture taken by another window";
    case PressLoss::ModalFromMouseDown:
      return "a modal form shown from OnMouseDown";
    case PressLoss::FormHidden:
      return "the form hidden";
    case PressLoss::FormFreed:
      return "the form freed";
    case PressLoss::CaptureTakenAfterAMove:
      return "capture taken by another window after a move";
    case PressLoss::ModalAfterAMove:
      return "a modal form shown after a move";
  }
  return "";
}

enum class PressTarget { SpeedButton, Splitter, Panel };

const char* PressTargetName(PressTarget t) {
  switch (t) {
    case PressTarget::SpeedButton:
      return "speed button";
    case PressTarget::Splitter:
      return "splitter";
    case PressTarget::Panel:
      return "windowed panel";
  }
  return "";
}

// A modal form that closes itself as soon as its loop runs.
void ShowModalForAMoment() {
  TForm* modal = Forms::Create<TForm>(nullptr);
  modal->SetBounds(400, 300, 160, 100);
  modal->HandleNeeded();
  PostMessageA(modal->Handle(), WM_CLOSE, 0, 0);
  modal->ShowModal();
  System::Free(modal);
}

// The events the controls raise, and the modal form OnMouseDown shows.
struct PressEvents {
  int clicks = 0;
  int downs = 0;
  int moves = 0;
  bool modalOnDown = false;
  void Click(TObject*) { ++clicks; }
  void Moved(TObject*) { ++moves; }
  void Down(TObject*, TMouseButton, TShiftState, Integer, Integer) {
    ++downs;
    if (!modalOnDown) return;
    modalOnDown = false;
    ShowModalForAMoment();
  }
};

// The top-left pixel of a push button as the system draws it up.
unsigned PressUpCorner() {
  wintest::DibPixels dib(20, 20);
  RECT r{0, 0, 20, 20};
  DrawFrameControl(dib.DC(), &r, DFC_BUTTON, DFCS_BUTTONPUSH);
  return dib.At(0, 0);
}
unsigned PressDownCorner() {
  wintest::DibPixels dib(20, 20);
  RECT r{0, 0, 20, 20};
  DrawFrameControl(dib.DC(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  return dib.At(0, 0);
}

class PressLossTest : public testing::Test {
 protected:
  void Build() {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(60, 60, 360, 220);
    left = new TPanel(form);
    left->SetParent(form);
    left->SetAlign(alLeft);
    left->SetWidth(100);
    splitter = new TSplitter(form);
    splitter->SetParent(form);
    splitter->SetAlign(alLeft);
    splitter->SetLeft(100);
    splitter->SetWidth(6);
    speed = new TSpeedButton(form);
    speed->SetParent(form);
    speed->SetBounds(140, 20, 80, 30);
    speed->SetCaption("Go");
    panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(140, 90, 80, 50);
    for (TControl* c : std::initializer_list<TControl*>{speed, splitter, panel}) {
      c->OnClick = System::MethodOf<&PressEvents::Click>(&events);
      c->OnMouseDown = System::MethodOf<&PressEvents::Down>(&events);
    }
    splitter->OnMoved = System::MethodOf<&PressEvents::Moved>(&events);
    form->Show();
    SetForegroundWindow(form->Handle());
    form->Update();
    wintest::Settle(50);
  }
  void TearDown() override {
    if (form) System::Free(form);
    if (thief) DestroyWindow(thief);
    wintest::Pump();
  }
  TControl* Target(PressTarget t) const {
    return t == PressTarget::SpeedButton ? static_cast<TControl*>(speed)
           : t == PressTarget::Splitter  ? static_cast<TControl*>(splitter)
                                         : static_cast<TControl*>(panel);
  }
  POINT Middle(TControl* c) const { return wintest::ScreenOf(c, c->Width() / 2, c->Height() / 2); }
  unsigned SpeedCorner() const {
    HWND h = form->Handle();
    form->Update();
    return wintest::ReadClient(h, speed->Left() + 1, speed->Top() + 1).back();
  }

  TForm* form = nullptr;
  TPanel* left = nullptr;
  TSplitter* splitter = nullptr;
  TSpeedButton* speed = nullptr;
  TPanel* panel = nullptr;
  HWND thief = nullptr;
  PressEvents events;
};

TEST_F(PressLossTest, APressThatLosesTheMouseEndsWithoutAClick) {
  const unsigned upCorner = PressUpCorner();
  ASSERT_NE(upCorner, PressDownCorner()) << "the corner tells up from down";
  const PressTarget targets[] = {PressTarget::SpeedButton, PressTarget::Splitter, PressTarget::Panel};
  const PressLoss losses[] = {PressLoss::Released,           PressLoss::CaptureTaken,
                              PressLoss::ModalFromMouseDown, PressLoss::FormHidden,
                              PressLoss::FormFreed,          PressLoss::CaptureTakenAfterAMove,
                              PressLoss::ModalAfterAMove};
  for (PressTarget t : targets) {
    for (PressLoss l : losses) {
      SCOPED_TRACE(std::string(PressTargetName(t)) + ", " + PressLossName(l));
      Build();
      events = {};
      TControl* c = Target(t);
      const POINT at = Middle(c);
      // Along the splitter, a little to the side; past the others.
      const int step = t == PressTarget::Splitter ? 2 : 20;
      const POINT past{at.x + step, t == PressTarget::Splitter ? at.y + 20 : at.y};
      const Integer width = left->Width();
      events.modalOnDown = l == PressLoss::ModalFromMouseDown;
      ASSERT_TRUE(wintest::ButtonDownAt(at));
      ASSERT_TRUE(wintest::PumpUntil([&] { return events.downs == 1; }));
      System::TWeakObject alive(form);
      if (AfterAMove(l)) {
        ASSERT_TRUE(wintest::MoveMouse({at.x + 2 * step, past.y - 10}));
        if (t == PressTarget::Splitter) {
          ASSERT_EQ(left->Width(), width + 2 * step) << "the drag is on";
        }
      }
      switch (l) {
        case PressLoss::Released:
        case PressLoss::ModalFromMouseDown:
          break;
        case PressLoss::ModalAfterAMove:
          ShowModalForAMoment();
          break;
        case PressLoss::CaptureTaken:
        case PressLoss::CaptureTakenAfterAMove:
          if (thief) DestroyWindow(thief);
          thief =
              CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
          SetCapture(thief);
          ReleaseCapture();
          break;
        case PressLoss::FormHidden:
          form->Hide();
          break;
        case PressLoss::FormFreed:
          System::Free(form);
          form = nullptr;
          break;
      }
      wintest::Pump();
      EXPECT_EQ(Controls::CaptureControl(), l == PressLoss::Released ? c : nullptr)
          << "the press holds the mouse";
      // The button still held, the mouse crosses the control and comes back.
      ASSERT_TRUE(wintest::MoveMouse(past));
      if (alive.Get() && t == PressTarget::SpeedButton && l != PressLoss::Released) {
        EXPECT_EQ(speed->State(), bsUp) << "dragging over it does not press it";
      }
      // A drag that lost the mouse is undone: the panel keeps its size at
      // the press.
      if (alive.Get() && t == PressTarget::Splitter) {
        EXPECT_EQ(left->Width(), l == PressLoss::Released ? width + step : width)
            << "the splitter moves its panel";
      }
      ASSERT_TRUE(wintest::ButtonUpAt(at));
      wintest::Settle(30);
      EXPECT_EQ(events.clicks, l == PressLoss::Released ? 1 : 0)
          << "a click only from its own press and release";
      EXPECT_EQ(events.moves, l == PressLoss::Released && t == PressTarget::Splitter ? 1 : 0)
          << "OnMoved only from a drag ended by its own release";
      EXPECT_EQ(Controls::CaptureControl(), nullptr);
      if (!alive.Get()) continue;
      if (l == PressLoss::FormHidden) {
        form->Show();
        SetForegroundWindow(form->Handle());
        wintest::Settle(30);
      }
      if (t == PressTarget::SpeedButton) {
        EXPECT_EQ(speed->State(), bsUp);
        EXPECT_EQ(wintest::Hex(SpeedCorner()), wintest::Hex(upCorner)) << "the button is drawn up";
      }
      // A press that began elsewhere (off the form) and is released over the
      // control, crossing the splitter on the way, does nothing to either.
      events.clicks = 0;
      const Integer now = left->Width();
      ASSERT_TRUE(wintest::ButtonDownAt({form->Left() + form->Width() + 40, form->Top() + 40}));
      ASSERT_TRUE(wintest::MoveMouse(Middle(splitter)));
      ASSERT_TRUE(wintest::MoveMouse({Middle(splitter).x + 15, Middle(splitter).y}));
      ASSERT_TRUE(wintest::ButtonUpAt(Middle(c)));
      wintest::Settle(30);
      EXPECT_EQ(events.clicks, 0) << "no click from a release that began elsewhere";
      EXPECT_EQ(left->Width(), now) << "no resize from a drag that began elsewhere";
      if (t == PressTarget::SpeedButton) {
        EXPECT_EQ(wintest::Hex(SpeedCorner()), wintest::Hex(upCorner)) << "still drawn up";
      }
      // The control's own next press and release work (away from the last
      // press, which would make a double click).
      if (t != PressTarget::Splitter) {
        ASSERT_TRUE(wintest::Click({Middle(c).x + 12, Middle(c).y + 6}));
        EXPECT_TRUE(wintest::PumpUntil([&] { return events.clicks == 1; }, 3000));
      }
      System::Free(form);
      form = nullptr;
      wintest::Pump();
    }
  }
}

// The control a splitter drags freed mid-drag (a timer's work): the drag
// forgets it, and the moves after touch nothing freed.
TEST_F(PressLossTest, ASplitterWhoseControlIsFreedMidDragForgetsIt) {
  wintest::FreedReadWatch watch;
  Build();
  const POINT at = Middle(splitter);
  ASSERT_TRUE(wintest::ButtonDownAt(at));
  ASSERT_TRUE(wintest::MoveMouse({at.x + 3, at.y}));
  ASSERT_EQ(left->Width(), 103);
  System::Free(left);
  left = nullptr;
  ASSERT_TRUE(wintest::MoveMouse({at.x + 10, at.y}));
  ASSERT_TRUE(wintest::ButtonUpAt({at.x + 10, at.y}));
  wintest::Settle(30);
  EXPECT_EQ(Controls::CaptureControl(), nullptr);
  System::Free(form);
  form = nullptr;
  wintest::Pump();
  EXPECT_EQ(watch.Reads(), 0);
}

}  // namespace
