// Docking: a form and a control docked into a dock site by ManualDock
// (CM_DOCKCLIENT, DoAddDockClient) and floated again (CM_FLOAT, the dock
// form that frees itself).
#include <gtest/gtest.h>

#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

// Moves a form and a memo into a dock site and out again, and checks both what the library reports
// (Parent, HostDockSite, Floating) and what the real windows say. The panel records the client and
// rectangle handed to DoAddDockClient before passing them on, and a spy put in front of a
// control's WindowProc records the dock and float messages. The fixture gives each test a visible
// main form carrying the site and a separate visible tool form. Window checks come after a message
// pump, so that pending window work is done first.
class TSitePanel : public TPanel {
 public:
  explicit TSitePanel(TComponent* AOwner) : TPanel(AOwner) {}
  std::vector<TControl*> added;
  TRect lastRect;

 protected:
  void DoAddDockClient(TControl* Client, const TRect& ARect) override {
    added.push_back(Client);
    lastRect = ARect;
    TPanel::DoAddDockClient(Client, ARect);
  }
};

struct MsgSpy {
  // Set by Hook; it has no value before that, and the destructor reads it only when c is set.
  TWindowProc old;
  TControl* c = nullptr;
  std::vector<UINT> seen;
  // The drag object lives on the sender's stack: keep what it said, not it.
  bool hadSource = false;
  bool sourceFloating = false;
  void WndProc(TMessage& M) {
    if (M.Msg == CM_DOCKCLIENT || M.Msg == CM_FLOAT) {
      seen.push_back(M.Msg);
      // Both messages carry a drag object, but each is read through the accessor type of its own
      // message.
      TDragDockObject* source = M.Msg == CM_DOCKCLIENT ? TCMDockClient(M).DockSource() : TCMFloat(M).DockSource();
      hadSource = source != nullptr;
      sourceFloating = source && source->Floating;
    }
    // Passed on in every case, or the hooked control would neither dock nor float.
    old(M);
  }
  void Hook(TControl* x) {
    c = x;
    old = x->WindowProc;
    // The handler is bound to this spy's address, so the spy must not move or go away while
    // hooked.
    x->WindowProc = System::MethodOf<&MsgSpy::WndProc>(this);
  }
  // Spies are locals of the test body and die before TearDown, so the control still exists when
  // its old handler is put back.
  ~MsgSpy() {
    if (c) c->WindowProc = old;
  }
};

class Docking : public testing::Test {
 protected:
  void SetUp() override {
    main = Forms::Create<TForm>(nullptr);
    main->SetBounds(50, 50, 400, 300);
    // Owned by main, which is why TearDown frees just the two forms.
    site = new TSitePanel(main);
    site->SetParent(main);
    site->SetBounds(10, 10, 300, 200);
    site->SetDockSite(true);
    main->Show();
    tool = Forms::Create<TForm>(nullptr);
    tool->SetDragKind(dkDock);
    tool->SetCaption("Tool");
    tool->SetBounds(500, 100, 120, 80);
    tool->Show();
    wintest::Pump();
  }
  void TearDown() override {
    System::Free(tool);
    System::Free(main);
    wintest::Pump();
  }
  TForm* main = nullptr;
  TSitePanel* site = nullptr;
  TForm* tool = nullptr;
};

TEST_F(Docking, FormDocksIntoTheSiteAndFloatsAsItself) {
  MsgSpy siteSpy, toolSpy;
  siteSpy.Hook(site);
  toolSpy.Hook(tool);
  // Kept to show later that docking gave the form a different window.
  HWND before = tool->Handle();
  ASSERT_TRUE(tool->ManualDock(site));
  EXPECT_EQ(siteSpy.seen, std::vector<UINT>{CM_DOCKCLIENT});
  ASSERT_TRUE(siteSpy.hadSource);
  ASSERT_EQ(site->added.size(), 1u);
  EXPECT_EQ(site->added[0], tool);
  // The tool's own size, 120 x 80 from SetUp, at the origin instead of its screen position 500,
  // 100.
  EXPECT_EQ(site->lastRect, (TRect{0, 0, 120, 80}));
  EXPECT_EQ(tool->Parent(), site);
  EXPECT_EQ(tool->HostDockSite(), site);
  EXPECT_FALSE(tool->Floating());
  EXPECT_EQ(site->DockClientCount(), 1);
  EXPECT_EQ(site->DockClients(0), tool);
  // A child window of the site now.
  wintest::Pump();
  EXPECT_NE(tool->Handle(), before);
  EXPECT_EQ(GetParent(tool->Handle()), site->Handle());
  EXPECT_TRUE(GetWindowLongPtrA(tool->Handle(), GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(tool->Handle()));

  ASSERT_TRUE(tool->ManualFloat(Bounds(600, 120, 150, 90)));
  EXPECT_EQ(toolSpy.seen, std::vector<UINT>{CM_FLOAT});
  ASSERT_TRUE(toolSpy.hadSource);
  // The spy overwrites its flags on each message, so this is what the drag object said at
  // CM_FLOAT.
  EXPECT_TRUE(toolSpy.sourceFloating);
  EXPECT_EQ(tool->Parent(), nullptr);
  EXPECT_EQ(tool->HostDockSite(), nullptr);
  EXPECT_TRUE(tool->Floating());
  EXPECT_EQ(site->DockClientCount(), 0);
  wintest::Pump();
  EXPECT_FALSE(GetWindowLongPtrA(tool->Handle(), GWL_STYLE) & WS_CHILD);
  RECT wr;
  GetWindowRect(tool->Handle(), &wr);
  EXPECT_EQ(wr.left, 600);
  EXPECT_EQ(wr.top, 120);
  EXPECT_TRUE(IsWindowVisible(tool->Handle()));
}

TEST_F(Docking, ControlFloatsInADockFormThatGoesWithIt) {
  auto* memo = new TMemo(main);
  memo->SetParent(site);
  memo->SetBounds(5, 5, 100, 60);
  // A baseline: the dock form that appears must raise it by one and later give it back.
  Integer forms = Forms::Screen->CustomFormCount();
  ASSERT_TRUE(memo->ManualDock(nullptr));  // float
  TWinControl* host = memo->HostDockSite();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->ClassName(), "TCustomDockForm");
  EXPECT_EQ(memo->Parent(), host);
  EXPECT_TRUE(memo->Floating());
  EXPECT_EQ(Forms::Screen->CustomFormCount(), forms + 1);
  wintest::Pump();
  EXPECT_TRUE(IsWindowVisible(host->Handle()));
  EXPECT_TRUE(GetWindowLongPtrA(host->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(memo->Align(), alClient);
  EXPECT_GE(host->ClientWidth(), 100);
  EXPECT_EQ(memo->Width(), host->ClientWidth());

  // Docked back: the dock form frees itself.
  memo->SetAlign(alNone);
  ASSERT_TRUE(memo->ManualDock(site));
  EXPECT_EQ(memo->Parent(), site);
  EXPECT_EQ(memo->HostDockSite(), site);
  // The count is compared after pumping, since the dock form's end may wait for messages.
  wintest::Pump();
  EXPECT_EQ(Forms::Screen->CustomFormCount(), forms);

  // A control that is not a dock site refuses.
  auto* plain = new TPanel(main);
  plain->SetParent(main);
  EXPECT_FALSE(tool->ManualDock(plain));
  EXPECT_EQ(tool->Parent(), nullptr);

  // A freed site leaves its clients without one.
  System::Free(site);
  EXPECT_EQ(tool->HostDockSite(), nullptr);
}

}  // namespace
