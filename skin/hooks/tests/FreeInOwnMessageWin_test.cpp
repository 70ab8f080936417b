// The skin switched off, its manager freed or the skin changed from inside a
// message of the very objects that go with it: a wrapped control's own
// event, a key, a timer, a menu item, a title button or title-bar item. Whatever frees an
// object whose procedure still runs must leave it nothing freed to read,
// so every row runs under the freed-read watch, with real input where a
// user acts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "classlib/win/Buttons.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "classlib/win/StdCtrls.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sCtrlAdapterWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/Input.h"

namespace {

// Each row pairs one action on the skin with one event that sets it off, 3 actions by 9 events, so
// 27 rows. The fixture builds a skinned form whose events all lead to one TSkinSwitch, and Trigger
// raises the row's event. The handler then acts on the manager while the sender's own message is
// still being handled. After that the test repaints the controls, asks whether they are still
// skinned, frees the form and reads the count of freed reads. The manager is carried over from row
// to row unless a row has freed it.
enum class What { SkinOff, ManagerFreed, SkinChanged };
enum class From {
  ButtonClick,
  CheckBoxClick,
  SpeedButtonClick,
  EditChange,
  Key,
  Timer,
  MenuItem,
  TitleButton,
  TitleBarItem
};

// The last value of the enum falls to the default, so a value added later would be reported as
// "skin changed" until it has a case of its own.
const char* Name(What w) {
  switch (w) {
    case What::SkinOff:
      return "skin off";
    case What::ManagerFreed:
      return "manager freed";
    default:
      return "skin changed";
  }
}

const char* Name(From f) {
  switch (f) {
    case From::ButtonClick:
      return "button OnClick";
    case From::CheckBoxClick:
      return "check box OnClick";
    case From::SpeedButtonClick:
      return "speed button OnClick";
    case From::EditChange:
      return "edit OnChange";
    case From::Key:
      return "edit OnKeyDown";
    case From::Timer:
      return "timer";
    case From::MenuItem:
      return "menu item";
    case From::TitleButton:
      return "title button";
    default:
      return "title bar item";
  }
}

// The program's handlers: each does the row's action once.
class TSkinSwitch : public TObject {
  MX_CLASS(TSkinSwitch, TObject)
 public:
  What what = What::SkinOff;
  // Points at the fixture's own pointer, so that freeing the manager here also clears it there.
  TsSkinManager** manager = nullptr;
  int done = 0;

  void Act() {
    // The count goes up before the action runs, so an event raised again, even from inside the
    // action, returns at once. The test waits for it to leave 0.
    if (done++) return;
    switch (what) {
      case What::SkinOff:
        (*manager)->SetActive(false);
        break;
      case What::ManagerFreed: {
        // The shared pointer is cleared before the free: TearDown then has nothing to free twice,
        // and the next row sees null and makes a new manager.
        TsSkinManager* m = *manager;
        *manager = nullptr;
        System::Free(m);
        break;
      }
      case What::SkinChanged:
        (*manager)->SetSkinName("DARKFORMS");
        break;
    }
  }
  void Notify(TObject*) { Act(); }
  // Typing "x" in the OnChange row also passes through here. Only F2 acts, so that row's action is
  // left to OnChange.
  void Key(TObject*, Word& key, TShiftState) {
    if (key == VK_F2) Act();
  }
  // Stopped before acting, so that the 20 ms timer does not tick again while the action or the
  // later pumping runs.
  void Timer(TObject* sender) {
    static_cast<TTimer*>(sender)->SetEnabled(false);
    Act();
  }
  void Mouse(TObject*, TMouseButton, TShiftState, Integer, Integer) { Act(); }
};

using Skinhost::AskSkinned;

class FreeInOwnMessage : public ::testing::Test {
 protected:
  void SetUp() override { MakeManager(); }
  // The adapter's lists, speed buttons included.
  void MakeManager() {
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
    Skinhost::SetAdapterLists(manager);
    manager->ThirdPartyClassLists[size_t(tpSpeedButton)]->SetText("TSpeedButton");
  }
  void TearDown() override {
    // Null after a finished row; still set when an assertion left the row early.
    System::Free(form);
    System::Free(manager);
    Skinhost::Pump();
  }
  // The form of one row: a wrapped button, check box and edit, a timer, a
  // menu and a user title button, every event doing the row's action.
  void MakeForm(TSkinSwitch& sw) {
    form = new TForm(Forms::Application, 1);
    form->AfterConstruction();
    form->SetBounds(60, 60, 480, 320);
    button = Add<TButton>(20, 20, 100, 30);
    check = Add<TCheckBox>(20, 70, 140, 22);
    edit = Add<TEdit>(20, 110, 160, 24);
    speed = new TSpeedButton(form);
    speed->SetParent(form);
    speed->SetBounds(200, 20, 80, 30);
    speed->OnClick = System::MethodOf<&TSkinSwitch::Notify>(&sw);
    button->OnClick = System::MethodOf<&TSkinSwitch::Notify>(&sw);
    check->OnClick = System::MethodOf<&TSkinSwitch::Notify>(&sw);
    edit->OnChange = System::MethodOf<&TSkinSwitch::Notify>(&sw);
    edit->OnKeyDown = System::MethodOf<&TSkinSwitch::Key>(&sw);
    // Made disabled, so that it ticks in the timer row alone, where Trigger enables it.
    timer = new TTimer(form);
    timer->SetEnabled(false);
    timer->SetInterval(20);
    timer->SetOnTimer(System::MethodOf<&TSkinSwitch::Timer>(&sw));
    auto* menu = new TMainMenu(form);
    auto* top = new TMenuItem(menu);
    top->SetCaption("File");
    menu->Items()->Add(top);
    item = new TMenuItem(menu);
    item->SetCaption("Skins");
    item->OnClick = System::MethodOf<&TSkinSwitch::Notify>(&sw);
    top->Add(item);
    form->SetMenu(menu);
    form->HandleNeeded();
    provider = new TsSkinProvider(form);
    provider->AfterConstruction();
    title = static_cast<TsTitleButton*>(provider->TitleButtons->Add());
    title->OnMouseUp = System::MethodOf<&TSkinSwitch::Mouse>(&sw);
    auto* bar = new TsTitleBar(form);
    barItem = bar->Items->Add();
    barItem->Style = bsButton;
    barItem->Caption = "Skins";
    barItem->OnClick = System::MethodOf<&TSkinSwitch::Notify>(&sw);
    provider->SetTitleBar(bar);
    form->Show();
    Skinhost::Pump();
  }
  template <class T>
  T* Add(int x, int y, int w, int h) {
    auto* c = new T(form);
    c->SetParent(form);
    c->SetBounds(x, y, w, h);
    return c;
  }
  // The user's action that raises the row's event; false when it could
  // not be made.
  bool Trigger(From f) {
    // Clicks are given relative to the control: (50, 15) is the middle of the 100 by 30 button,
    // while (8, 11) is near the left end of the 140 by 22 check box, at half its height.
    switch (f) {
      case From::ButtonClick:
        return wintest::ClickAt(button, 50, 15);
      case From::CheckBoxClick:
        return wintest::ClickAt(check, 8, 11);
      case From::SpeedButtonClick:
        return wintest::ClickAt(speed, 40, 15);
      case From::EditChange:
        edit->SetFocus();
        return wintest::TypeText("x");
      case From::Key:
        edit->SetFocus();
        return wintest::PressKey(VK_F2);
      case From::Timer:
        timer->SetEnabled(true);
        return true;
      // Posted rather than sent, so the handler runs from the message loop once Trigger has
      // returned.
      case From::MenuItem:
        // As the menu's loop hands a chosen item to its form.
        return PostMessageA(form->Handle(), WM_COMMAND, item->Command(), 0) != 0;
      case From::TitleButton:
      case From::TitleBarItem: {
        // The frame is repainted before the rectangles are read, since ClickInFrame refuses an
        // empty one and the row would then fail at Trigger.
        provider->SkinData->BackgroundStale = true;
        SendMessageA(form->Handle(), WM_NCPAINT, 0, 0);
        wintest::Settle(50);
        return ClickInFrame(f == From::TitleButton ? title->BtnData.ButtonRect : barItem->ItemRect);
      }
    }
    return false;
  }
  // The rectangle counts from the window's outer corner, not the client's. With the window at x =
  // 60 and a rectangle from 400 to 420, the click goes to 60 + 410 = 470.
  bool ClickInFrame(const TRect& r) {
    if (r.IsEmpty()) return false;
    RECT wr{};
    GetWindowRect(form->Handle(), &wr);
    return wintest::Click({wr.left + (r.Left + r.Right) / 2, wr.top + (r.Top + r.Bottom) / 2});
  }

  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TsSkinProvider* provider = nullptr;
  TButton* button = nullptr;
  TCheckBox* check = nullptr;
  TEdit* edit = nullptr;
  TSpeedButton* speed = nullptr;
  TacTitleBarItem* barItem = nullptr;
  TTimer* timer = nullptr;
  TMenuItem* item = nullptr;
  TsTitleButton* title = nullptr;
};

}  // namespace

TEST_F(FreeInOwnMessage, NothingFreedIsReadAndTheControlsFollowTheSkin) {
  const What whats[] = {What::SkinOff, What::ManagerFreed, What::SkinChanged};
  const From froms[] = {From::ButtonClick, From::CheckBoxClick, From::SpeedButtonClick,
                        From::EditChange,  From::Key,           From::Timer,
                        From::MenuItem,    From::TitleButton,   From::TitleBarItem};
  for (What what : whats) {
    for (From from : froms) {
      SCOPED_TRACE(std::string(Name(what)) + " from the " + Name(from));
      // The row before may have freed the manager. MakeManager's own assertion ends only that
      // helper, so the result is checked again here.
      if (!manager) {
        MakeManager();
        ASSERT_NE(manager, nullptr);
      }
      // A "skin off" row leaves the manager inactive, and the form must start out skinned.
      manager->SetActive(true);
      // Fresh for each row, so its count starts at 0, and declared outside the watched block so
      // that it outlives the form whose events point to it.
      TSkinSwitch sw;
      sw.what = what;
      sw.manager = &manager;
      int reads = 0;
      {
        // Begins before the form is made, so the row's whole life, from building to freeing, falls
        // under the watch.
        wintest::FreedReadWatch watch;
        MakeForm(sw);
        // These checks keep a row from passing for nothing: were the controls not skinned to begin
        // with, the action would have no wrapper or handler to free.
        ASSERT_NE(AskSkinned(button), 0) << "wrapped before";
        ASSERT_NE(provider->CtrlAdapter, nullptr);
        ASSERT_EQ(provider->CtrlAdapter->GraphItems.size(), 1u);
        ASSERT_NE(provider->CtrlAdapter->GraphItems[0]->Handler, nullptr) << "speed button handled before";
        ASSERT_TRUE(Trigger(from));
        EXPECT_TRUE(wintest::PumpUntil([&] { return sw.done > 0; }));
        wintest::Settle(100);
        // The controls go on answering, and follow the skin.
        for (TWinControl* c : {static_cast<TWinControl*>(button), static_cast<TWinControl*>(check),
                               static_cast<TWinControl*>(edit)}) {
          // Invalidate and Update together make the control paint now, so a procedure left
          // pointing at something freed would be run while the watch is on.
          c->Invalidate();
          c->Update();
          if (what == What::SkinChanged)
            EXPECT_NE(AskSkinned(c), 0) << c->ClassName();
          else
            EXPECT_EQ(AskSkinned(c), 0) << c->ClassName();
        }
        // Freed inside the block so that reads made during destruction, or by messages still
        // queued, are in the count taken below.
        System::FreeAndNil(form);
        Skinhost::Pump();
        reads = watch.Reads();
      }
      EXPECT_EQ(reads, 0);
    }
  }
}
