// Actions on a button and a menu item: what the links copy, OnUpdate from
// the application's idle disabling both, the click and the menu command
// running the action, its shortcut through real key input.
#include <gtest/gtest.h>

#include "classlib/win/ActnList.h"
#include "classlib/win/Forms.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/Menus.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

struct Handlers {
  int executed = 0;
  int updated = 0;
  bool enable = true;
  TComponent* component = nullptr;
  void Execute(TObject* Sender) {
    ++executed;
    component = static_cast<TBasicAction*>(Sender)->ActionComponent();
  }
  void Update(TObject* Sender) {
    ++updated;
    static_cast<TCustomAction*>(Sender)->SetEnabled(enable);
  }
};

class Actions : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(100, 100, 300, 200);
    list = new TActionList(form);
    action = new TAction(form);
    action->SetActionList(list);
    action->SetCaption("&Save");
    action->SetHint("Save|Saves the file");
    action->SetImageIndex(3);
    action->SetShortCut(Menus::ShortCut('S', {ssCtrl}));
    action->OnExecute = System::MethodOf<&Handlers::Execute>(&h);
    action->OnUpdate = System::MethodOf<&Handlers::Update>(&h);
    button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 100, 30);
    button->SetAction(action);
    menu = new TMainMenu(form);
    file = new TMenuItem(form);
    file->SetCaption("&File");
    menu->Items()->Add(file);
    item = new TMenuItem(form);
    item->SetAction(action);
    file->Add(item);
    form->SetMenu(menu);
  }
  void TearDown() override {
    if (form) System::Free(form);
    wintest::Pump();
  }
  // One round of the application's idle: the queue is empty, a thread
  // timer wakes the wait that follows.
  void Idle() {
    wintest::Pump();
    UINT_PTR t = SetTimer(nullptr, 0, 1, nullptr);
    Forms::Application->HandleMessage();
    KillTimer(nullptr, t);
    wintest::Pump();
  }
  bool ItemGrayed() {
    UINT st = GetMenuState(file->Handle(), item->Command(), MF_BYCOMMAND);
    return (st & MF_GRAYED) != 0;
  }

  Handlers h;
  TForm* form = nullptr;
  TActionList* list = nullptr;
  TAction* action = nullptr;
  TButton* button = nullptr;
  TMainMenu* menu = nullptr;
  TMenuItem* file = nullptr;
  TMenuItem* item = nullptr;
};

TEST_F(Actions, LinksCopyTheActionAndFollowItsChanges) {
  EXPECT_EQ(button->Caption(), "&Save");
  EXPECT_EQ(button->Hint(), "Save|Saves the file");
  EXPECT_TRUE(button->OnClick == action->OnExecute);
  EXPECT_TRUE(button->ControlStyle().Contains(csActionClient));
  EXPECT_EQ(item->Caption(), "&Save");
  EXPECT_EQ(item->ShortCut(), Menus::ShortCut('S', {ssCtrl}));
  EXPECT_EQ(item->ImageIndex(), 3);
  EXPECT_EQ(button->ActionLink()->ClassName(), "TButtonActionLink");
  EXPECT_EQ(item->ActionLink()->ClassName(), "TMenuActionLink");
  EXPECT_EQ(list->ActionCount(), 1);
  EXPECT_EQ(action->Index(), 0);

  action->SetCaption("Save &as");
  action->SetVisible(false);
  EXPECT_EQ(button->Caption(), "Save &as");
  EXPECT_FALSE(button->Visible());
  EXPECT_EQ(item->Caption(), "Save &as");
  EXPECT_FALSE(item->Visible());
  action->SetVisible(true);

  // Linked while the client shows the action's value.
  TMenuActionLink* ml = item->ActionLink();
  EXPECT_TRUE(ml->IsImageIndexLinked());
  EXPECT_TRUE(ml->IsShortCutLinked());
  item->SetImageIndex(5);
  EXPECT_FALSE(ml->IsImageIndexLinked());
  EXPECT_TRUE(button->ActionLink()->IsImageIndexLinked());
  button->SetCaption("Own");
  EXPECT_FALSE(button->ActionLink()->IsCaptionLinked());
  EXPECT_TRUE(button->ActionLink()->IsHintLinked());

  // The list's image list, forgotten when freed.
  auto* images = new TImageList(form);
  list->SetImages(images);
  EXPECT_EQ(action->Images(), images);
  System::Free(images);
  EXPECT_EQ(list->Images(), nullptr);
  EXPECT_EQ(action->Images(), nullptr);
}

TEST_F(Actions, OnUpdateFromTheIdleDisablesButtonAndMenuItem) {
  form->Show();
  wintest::Pump();
  h.enable = false;
  Idle();
  EXPECT_GE(h.updated, 2);  // once for the button, once for the item
  EXPECT_FALSE(action->Enabled());
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(IsWindowEnabled(button->Handle()));
  EXPECT_FALSE(item->Enabled());
  EXPECT_TRUE(ItemGrayed());

  // A disabled action does not run, whoever asks.
  SendMessageA(button->Handle(), BM_CLICK, 0, 0);
  SendMessageA(form->Handle(), WM_COMMAND, item->Command(), 0);
  wintest::Pump();
  EXPECT_EQ(h.executed, 0);

  h.enable = true;
  Idle();
  EXPECT_TRUE(IsWindowEnabled(button->Handle()));
  EXPECT_FALSE(ItemGrayed());

  // A hidden form's controls are not asked.
  form->Hide();
  int before = h.updated;
  Idle();
  EXPECT_EQ(h.updated, before);
}

TEST_F(Actions, ClickAndMenuCommandRunTheAction) {
  form->Show();
  wintest::Pump();
  SendMessageA(button->Handle(), BM_CLICK, 0, 0);
  wintest::Pump();
  EXPECT_EQ(h.executed, 1);
  EXPECT_EQ(h.component, button);
  EXPECT_EQ(action->ActionComponent(), nullptr);
  SendMessageA(form->Handle(), WM_COMMAND, item->Command(), 0);
  wintest::Pump();
  EXPECT_EQ(h.executed, 2);
  EXPECT_EQ(h.component, item);

  // A handler of the control's own wins over the action.
  struct Own {
    int n = 0;
    void Click(TObject*) { ++n; }
  } own;
  button->OnClick = System::MethodOf<&Own::Click>(&own);
  SendMessageA(button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(own.n, 1);
  EXPECT_EQ(h.executed, 2);

  // AutoCheck: the action checks itself and its menu item.
  action->SetAutoCheck(true);
  SendMessageA(form->Handle(), WM_COMMAND, item->Command(), 0);
  EXPECT_TRUE(action->Checked());
  EXPECT_TRUE(item->Checked());
  EXPECT_EQ(h.executed, 3);

  // A freed action leaves the controls without one.
  System::Free(action);
  action = nullptr;
  EXPECT_EQ(button->Action(), nullptr);
  EXPECT_EQ(item->Action(), nullptr);
  SendMessageA(form->Handle(), WM_COMMAND, item->Command(), 0);
  EXPECT_EQ(h.executed, 4);  // the item keeps the handler it was given
}

TEST_F(Actions, ShortCutRunsTheActionOnce) {
  // The menu item no longer carries the shortcut: the action list does.
  item->SetAction(nullptr);
  item->SetShortCut(0);
  form->Show();
  SetForegroundWindow(form->Handle());
  button->SetFocus();
  wintest::Pump();
  auto press = [&] {
    int updatesBefore = h.updated;
    EXPECT_TRUE(wintest::PressKey('S', {VK_CONTROL})) << "the key presses did not arrive";
    // The shortcut was looked at: the action updates first, enabled or not.
    EXPECT_GT(h.updated, updatesBefore);
  };
  press();
  EXPECT_EQ(h.executed, 1);
  EXPECT_EQ(h.component, nullptr);  // no control ran it

  // With the item linked again, the menu's shortcut and the list's are the
  // same action: still once.
  item->SetAction(action);
  press();
  EXPECT_EQ(h.executed, 2);

  // Disabled by OnUpdate: the key is taken and nothing runs.
  h.enable = false;
  press();
  EXPECT_EQ(h.executed, 2);
  EXPECT_FALSE(action->Enabled());
}

// An action for targets (standard actions): CM_ACTIONUPDATE reaches the
// form's active control.
class TTargetAction : public TAction {
  MX_CLASS(TTargetAction, TAction)
 public:
  explicit TTargetAction(TComponent* AOwner) : TAction(AOwner) {}
  bool HandlesTarget(TObject* Target) override { return dynamic_cast<TButton*>(Target) != nullptr; }
  void UpdateTarget(TObject* Target) override { target = Target; }
  TObject* target = nullptr;
};

TEST_F(Actions, ActionUpdateAsksTheActiveControl) {
  auto* a = new TTargetAction(form);
  form->Show();
  form->SetActiveControl(button);
  EXPECT_EQ(form->Perform(CM_ACTIONUPDATE, 0, reinterpret_cast<LPARAM>(a)), 1);
  EXPECT_EQ(a->target, button);
  form->SetActiveControl(nullptr);
  a->target = nullptr;
  EXPECT_EQ(form->Perform(CM_ACTIONUPDATE, 0, reinterpret_cast<LPARAM>(a)), 0);
  EXPECT_EQ(a->target, nullptr);
}

}  // namespace
