// Skin commands from other threads: addresses another thread hands over are
// never followed, while the commands our own code makes (also while handling
// another thread's message) are served as before.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "classlib/rtl/Win32.h"

#include "skin/core/sCmdOriginWin.h"
#include "testing/skintest/SkinWinTest.h"

using namespace skintest;
using Smessages::SM_ALPHACMD;

namespace {

// Sends (or posts) one message from a thread of its own and waits for it,
// pumping this thread's messages meanwhile.
struct ForeignSend {
  HWND Wnd;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  bool Post = false;
  LRESULT Result = -1;

  static DWORD WINAPI Run(LPVOID p) {
    auto* j = static_cast<ForeignSend*>(p);
    if (j->Post)
      PostMessageA(j->Wnd, j->Msg, j->WParam, j->LParam);
    else
      j->Result = SendMessageA(j->Wnd, j->Msg, j->WParam, j->LParam);
    return 0;
  }
  LRESULT Go() {
    HANDLE t = CreateThread(nullptr, 0, &Run, this, 0, nullptr);
    EXPECT_NE(t, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(t, 0) == WAIT_OBJECT_0; }));
    CloseHandle(t);
    Pump();
    return Result;
  }
};

WPARAM Code(uint16_t code) {
  return Smessages::MakeAlphaWParam(code);
}

// Reading or writing here faults.
const LPARAM kBogus = 0x10;

// Memory another thread hands over: it must stay as it is.
struct Sentinel {
  unsigned char Bytes[256];
  Sentinel() { std::memset(Bytes, 0xAB, sizeof Bytes); }
  LPARAM Address() { return reinterpret_cast<LPARAM>(Bytes); }
  bool Untouched() const {
    for (unsigned char b : Bytes)
      if (b != 0xAB) return false;
    return true;
  }
};

// Asks its child for its section index by Perform and by SendMessage, and
// itself by Perform: on WM_APP from anywhere, and from inside its own
// handling of sub-command 17.
class TAskingPanel : public TTestPanel {
  MX_CLASS(TAskingPanel, TTestPanel)
 public:
  using TTestPanel::TTestPanel;
  TTestPanel* Child = nullptr;
  struct Answers {
    LRESULT ByPerform, BySend, OfItself;
    int32_t PerformIndex, SendIndex, OwnIndex;
  };
  std::vector<Answers> Asked;

  void WndProc(TMessage& m) override {
    if (m.Msg == WM_APP) {
      Ask();
      return;
    }
    if (Scommondata::CommonWndProc(m, SkinData)) return;
    if (m.Msg == SM_ALPHACMD && Smessages::AlphaCode(m.WParam) == Smessages::accSetStale) Ask();
    TPanel::WndProc(m);
  }

 private:
  void Ask() {
    Answers a{0, 0, 0, -5, -5, -5};
    a.ByPerform = Child->Perform(SM_ALPHACMD, Code(Smessages::accQuerySectionIndex),
                                 reinterpret_cast<LPARAM>(&a.PerformIndex));
    a.BySend = SendMessageA(Child->Handle(), SM_ALPHACMD, Code(Smessages::accQuerySectionIndex),
                            reinterpret_cast<LPARAM>(&a.SendIndex));
    a.OfItself =
        Perform(SM_ALPHACMD, Code(Smessages::accQuerySectionIndex), reinterpret_cast<LPARAM>(&a.OwnIndex));
    Asked.push_back(a);
  }
};

// An unskinned container that hands every skin command to its first child.
class TRelayPanel : public TPanel {
  MX_CLASS(TRelayPanel, TPanel)
 public:
  using TPanel::TPanel;
  void WndProc(TMessage& m) override {
    if (m.Msg == SM_ALPHACMD && ControlCount() > 0) {
      m.Result = Controls(0)->Perform(m.Msg, m.WParam, m.LParam);
      return;
    }
    TPanel::WndProc(m);
  }
};

// What the commands could change of a control's skin data.
struct Snapshot {
  std::string Section;
  Integer SectionIndex, BorderMaskIndex;
  bool Updating, Stale, Urgent;
  uint16_t StateBits;
  HDC PrintDC;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};
Snapshot Snap(const TsCommonData* d) {
  return {d->SkinSection(),   d->SectionIndex,  d->BorderMaskIndex, d->UpdatingFlag,
          d->BackgroundStale, d->PaintUrgently, d->StateBits,       d->PrintTargetDC};
}

class CmdOrigin : public ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    ASSERT_GE(manager->GetSkinIndex("GROUPBOX"), 0);
    panel = new TAskingPanel(form);
    panel->SetBounds(5, 5, 200, 150);
    panel->SetParent(form);
    child = new TTestPanel(panel);
    child->SkinData->SetSkinSection("GROUPBOX");
    child->SetBounds(10, 10, 80, 60);
    child->SetParent(panel);
    panel->Child = child;
    form->Show();
    Pump();
  }
  TAskingPanel* panel = nullptr;
  TTestPanel* child = nullptr;
};

TEST_F(CmdOrigin, AnotherThreadsAddressesAreNeitherFollowedNorActedOn) {
  const auto mgr = reinterpret_cast<LPARAM>(manager);
  TacSectionInfo edit;
  edit.Name = "EDIT";
  Sentinel memory;
  const struct {
    uint16_t code;
    LPARAM lParam;
  } rows[] = {
      {Smessages::accSkinLoaded, mgr},                              // would re-read the indexes
      {Smessages::accSkinUnloaded, mgr},                            // would drop them
      {Smessages::accSkinRefresh, mgr},                             // would resume painting
      {Smessages::accSetSection, reinterpret_cast<LPARAM>(&edit)},  // would take that section
      {Smessages::accQuerySectionIndex, memory.Address()},          // would write the index
      {Smessages::accQueryBGInfo, memory.Address()},                // would fill a background record
      {Smessages::accPrintDC, 0x1234},                              // would print into that DC later
      {Smessages::accSetSection, kBogus},
      {Smessages::accQuerySectionIndex, kBogus},
      {Smessages::accQueryBGInfo, kBogus},
  };
  TsCommonData* d = child->SkinData;
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.code << " with " << r.lParam);
    d->UpdatingFlag = true;
    d->BackgroundStale = false;
    d->StateBits = 0;
    Snapshot before = Snap(d);
    ForeignSend s{child->Handle(), SM_ALPHACMD, Code(r.code), r.lParam};
    EXPECT_EQ(s.Go(), 0);
    EXPECT_EQ(Snap(d), before);
    EXPECT_TRUE(memory.Untouched());
  }
  // The same from this thread is served.
  int32_t index = -5;
  EXPECT_EQ(SendMessageA(child->Handle(), SM_ALPHACMD, Code(Smessages::accQuerySectionIndex),
                         reinterpret_cast<LPARAM>(&index)),
            1);
  EXPECT_EQ(index, manager->GetSkinIndex("GROUPBOX"));
  SendMessageA(child->Handle(), SM_ALPHACMD, Code(Smessages::accSkinRefresh), mgr);
  EXPECT_FALSE(d->UpdatingFlag);
  // Commands without addresses are still answered to anyone.
  ForeignSend q{child->Handle(), SM_ALPHACMD, Code(Smessages::accQuerySkinned), 0};
  EXPECT_EQ(q.Go(), 1);
  ForeignSend st{child->Handle(), SM_ALPHACMD, Code(Smessages::accSetStale), 0};
  st.Go();
  EXPECT_TRUE(d->BackgroundStale);
}

TEST_F(CmdOrigin, OwnCommandsMadeWhileHandlingAnotherThreadsMessageAreServed) {
  const int32_t childIndex = manager->GetSkinIndex("GROUPBOX");
  const int32_t own = panel->SkinData->SectionIndex;
  ASSERT_GE(own, 0);
  // Another thread's plain message, and another thread's skin command
  // without an address, each make the panel ask by itself.
  ForeignSend plain{panel->Handle(), WM_APP, 0, 0};
  plain.Go();
  ForeignSend stale{panel->Handle(), SM_ALPHACMD, Code(Smessages::accSetStale), 0};
  stale.Go();
  ASSERT_EQ(panel->Asked.size(), 2u);
  for (const auto& a : panel->Asked) {
    EXPECT_EQ(a.ByPerform, 1);
    EXPECT_EQ(a.PerformIndex, childIndex);
    EXPECT_EQ(a.BySend, 1);
    EXPECT_EQ(a.SendIndex, childIndex);
    EXPECT_EQ(a.OfItself, 1);
    EXPECT_EQ(a.OwnIndex, own);
  }
}

TEST_F(CmdOrigin, ACommandPassedOnByAnUnskinnedReceiverStaysForeign) {
  auto* relay = new TRelayPanel(form);
  relay->SetBounds(210, 5, 80, 80);
  relay->SetParent(form);
  auto* inner = new TTestPanel(relay);
  inner->SetParent(relay);
  Pump();
  Snapshot before = Snap(inner->SkinData);
  Sentinel memory;
  for (uint16_t code : {Smessages::accQuerySectionIndex, Smessages::accQueryBGInfo}) {
    ForeignSend s{relay->Handle(), SM_ALPHACMD, Code(code), memory.Address()};
    EXPECT_EQ(s.Go(), 0);
  }
  EXPECT_TRUE(memory.Untouched());
  EXPECT_EQ(Snap(inner->SkinData), before);
  // From this thread the relay works.
  int32_t index = -5;
  EXPECT_EQ(SendMessageA(relay->Handle(), SM_ALPHACMD, Code(Smessages::accQuerySectionIndex),
                         reinterpret_cast<LPARAM>(&index)),
            1);
  EXPECT_EQ(index, inner->SkinData->SectionIndex);
}

TEST_F(CmdOrigin, PostedCommandsWithAddressesAreDropped) {
  TsCommonData* d = child->SkinData;
  d->BackgroundStale = false;
  Snapshot before = Snap(d);
  Sentinel memory;
  for (LPARAM lp : {memory.Address(), kBogus})
    for (uint16_t code : {Smessages::accQuerySectionIndex, Smessages::accQueryBGInfo}) {
      ForeignSend s{child->Handle(), SM_ALPHACMD, Code(code), lp, true};
      s.Go();
    }
  Pump();
  EXPECT_TRUE(memory.Untouched());
  EXPECT_EQ(Snap(d), before);
  // A posted command without an address still arrives.
  ForeignSend stale{child->Handle(), SM_ALPHACMD, Code(Smessages::accSetStale), 0, true};
  stale.Go();
  EXPECT_TRUE(PumpUntil([&] { return d->BackgroundStale; }, 5000));
}

// The command another thread's window sends back when asked (WM_APP), and
// the answer it got.
struct PeerCommand {
  HWND Target;
  LPARAM Address;
  LRESULT Result = -1;
};

LRESULT CALLBACK PeerCommandProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_APP) {
    auto* b = reinterpret_cast<PeerCommand*>(GetWindowLongPtrA(w, GWLP_USERDATA));
    b->Result = SendMessageA(b->Target, SM_ALPHACMD, Code(Smessages::accQuerySectionIndex), b->Address);
    return 7;
  }
  return DefWindowProcA(w, m, wp, lp);
}

// Our thread waits in its own SendMessage to another thread's window, and
// that thread sends a command back: it arrives inside no message of another
// thread that our code handles, and must still be refused.
TEST_F(CmdOrigin, ACommandArrivingWhileWeWaitOnAnotherThreadIsRefused) {
  PeerCommand back{child->Handle(), 0};
  Sentinel memory;
  back.Address = memory.Address();
  HWND peer = nullptr;
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] {
    WNDCLASSA wc{};
    wc.lpszClassName = "CmdOriginPeer";
    wc.lpfnWndProc = PeerCommandProc;
    RegisterClassA(&wc);
    peer = CreateWindowA("CmdOriginPeer", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(peer, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&back));
    SetEvent(ready);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    DestroyWindow(peer);
    UnregisterClassA("CmdOriginPeer", nullptr);
  });
  WaitForSingleObject(ready, INFINITE);
  CloseHandle(ready);
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(SendMessageA(peer, WM_APP, 0, 0), 7);
  EXPECT_EQ(back.Result, 0);
  EXPECT_TRUE(memory.Untouched());
  // Once that is over, our own commands are served again.
  int32_t index = -5;
  EXPECT_EQ(SendMessageA(child->Handle(), SM_ALPHACMD, Code(Smessages::accQuerySectionIndex),
                         reinterpret_cast<LPARAM>(&index)),
            1);
  EXPECT_EQ(index, manager->GetSkinIndex("GROUPBOX"));
  PostMessageA(peer, WM_QUIT, 0, 0);
  worker.join();
}

// Ending a thread's watch takes its hooks off: a posted command with an
// address reaches the queue's reader again.
TEST(CmdOriginWatch, EndingTheWatchRemovesItsHooks) {
  UINT watched = 0, unwatched = 0;
  std::thread worker([&] {
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
    auto postAndTake = [] {
      PostThreadMessageA(GetCurrentThreadId(), SM_ALPHACMD, Code(Smessages::accQueryBGInfo), kBogus);
      MSG got{};
      GetMessageA(&got, nullptr, 0, 0);
      return got.message;
    };
    Scommondata::WatchCommandOrigin();
    watched = postAndTake();
    Scommondata::UnwatchCommandOrigin();
    unwatched = postAndTake();
  });
  worker.join();
  EXPECT_EQ(watched, UINT(WM_NULL));
  EXPECT_EQ(unwatched, SM_ALPHACMD);
}

}  // namespace
