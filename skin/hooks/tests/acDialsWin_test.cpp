// The creation hook and the dialog provider under Wine: system dialogs
// (message boxes, the open dialog, dialogs from templates) get a provider,
// their children the wrappers registered for their kind, and everything
// goes again when the dialog or the hook goes.
#include "skin/hooks/acDialsWin.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "classlib/rtl/System.h"
#include "classlib/win/Forms.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "testing/skinhost/DialogScenes.h"
#include "testing/skintest/CallTableCheck.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"

namespace {

int g_liveWrappers = 0;

// Stands for the wrapper of one kind: it only says which kind it is.
class TKindWrapper : public TacMainWnd {
  MX_CLASS(TKindWrapper, TacMainWnd)
 public:
  TKindWrapper(HWND w, TsSkinManager* m, const std::string& section, int kind)
      : TacMainWnd(w, nullptr, m, section, true), Kind(kind) {
    ++g_liveWrappers;
  }
  ~TKindWrapper() override { --g_liveWrappers; }
  int Kind;
};

template <int K>
TacMainWnd* MakeKind(HWND w, TsSkinManager* m, const std::string& section, bool) {
  return System::Create<TKindWrapper>(w, m, section, K);
}

// Every kind the dialog path chooses but panels (made by the real wrapper),
// with its stand-in and its own factories, set aside while the stand-in
// serves.
struct StandIn {
  int Kind;
  Acwrapperkinds::TacDialogFactory Make;
  Acwrapperkinds::TacWrapperFactories Saved;
};

template <int... Kinds>
std::array<StandIn, sizeof...(Kinds)> StandIns(std::integer_sequence<int, Kinds...>) {
  return {StandIn{Kinds, MakeKind<Kinds>, {}}...};
}

auto g_standIns = [] {
  using namespace Acwrapperkinds;
  return StandIns(
      std::integer_sequence<int, dkEdge, dkIcon, dkStatic, dkTransPanel, tpEdit, tpGroupBox, tpCheckBox,
                            tpButton, tpComboBox, dkComboList, tpListView, dkListBox, tpToolBar, tpTreeView,
                            dkSizer, tpTabControl, tpUpDownBtn, dkTrackBar, dkLink>{});
}();

// The adapter's factories stay: only the dialog path is stood in for.
void RegisterAll(bool on) {
  for (StandIn& s : g_standIns) {
    if (on) {
      s.Saved = Acwrapperkinds::Factories(s.Kind);
      Acwrapperkinds::Register(s.Kind, {s.Saved.Adapter, s.Make});
    } else {
      Acwrapperkinds::Register(s.Kind, s.Saved);
    }
  }
}

std::string KindOn(HWND w) {
  TacMainWnd* wr = Acsbutils::WrapperOf(w);
  if (!wr) return "-";
  auto* k = dynamic_cast<TKindWrapper*>(wr);
  return k ? Acwrapperkinds::KindName(k->Kind) : "frame";
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
  return s;
}

size_t LiveProviders() {
  size_t n = 0;
  if (Acdials::acSupportedList)
    for (TacProvider* p : *Acdials::acSupportedList) n += p != nullptr;
  return n;
}

// The wrapper kind a child should have, from what the window itself says.
std::string Expected(HWND w) {
  const std::string cls = Lower(Acdials::GetWndClassName(w));
  const LONG style = GetWindowLongA(w, GWL_STYLE);
  if (!(style & WS_CHILD)) return "-";
  if (cls == "button") {
    const LONG t = style & 0xF;
    if (t == BS_GROUPBOX) return "GroupBox";
    if (t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE ||
        t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON || t == BS_OWNERDRAW)
      return "CheckBox";
    return "Button";
  }
  if (cls == "static") {
    if (SendMessageA(w, STM_GETICON, 0, 0)) return "Icon";
    return "Static";
  }
  return "?";
}

// What a timer saw of a modal system dialog before it closed it.
struct Seen {
  const char* title = nullptr;
  bool found = false;
  bool inList = false;
  std::string frame;
  struct Child {
    std::string cls;
    std::string kind;  // the wrapper it has
    std::string want;  // the wrapper its class and style call for
  };
  std::vector<Child> children;
  WPARAM closeWith = IDCANCEL;
  // Looked at only once a child of this class is there.
  const char* waitFor = nullptr;
};
Seen g_seen;

void CollectChildren(HWND parent) {
  for (HWND c = GetTopWindow(parent); c; c = GetWindow(c, GW_HWNDNEXT)) {
    g_seen.children.push_back({Acdials::GetWndClassName(c), KindOn(c), Expected(c)});
    CollectChildren(c);
  }
}

void CALLBACK LookAtDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = FindWindowA("#32770", g_seen.title);
  if (!box || (g_seen.waitFor && !Acdials::ControlExists(box, g_seen.waitFor))) return;
  KillTimer(nullptr, id);
  g_seen.found = true;
  g_seen.inList = Acdials::FindFormInList(box) != nullptr;
  g_seen.frame = KindOn(box);
  CollectChildren(box);
  PostMessageA(box, WM_COMMAND, g_seen.closeWith, 0);
}

void WatchNextDialog(const char* title, WPARAM closeWith = IDCANCEL) {
  g_seen = Seen{};
  g_seen.title = title;
  g_seen.closeWith = closeWith;
  SetTimer(nullptr, 0, 30, LookAtDialog);
}

class HookTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(manager->HookInstalled);
    ASSERT_NE(Acdials::acSupportedList, nullptr);
    RegisterAll(true);
  }
  void TearDown() override {
    for (HWND d : dialogs_)
      if (IsWindow(d)) DestroyWindow(d);
    RegisterAll(false);
    ActestFormTest::TearDown();
    EXPECT_EQ(g_liveWrappers, 0);
  }
  HWND ModelessDialog(const char* title, const std::vector<Skinhost::DlgItem>& items) {
    HWND d = Skinhost::CreateSceneDialog(title, items);
    if (d) dialogs_.push_back(d);
    skintest::Pump();
    return d;
  }
  std::vector<HWND> dialogs_;
};

void DestroyAnyWindow() {
  DestroyWindow(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace

// Every layer up to the hooks started: each entry of a started unit is set.
TEST(StartUp, EveryCallTableEntryOfAStartedUnitIsSet) {
  EXPECT_TRUE(System::UnitInitialized("acDials"));
  EXPECT_TRUE(System::UnitInitialized("acSBUtils"));
  skintest::ExpectStartedUnitsSetTheirEntries();
}

// A message box: icon, text and buttons get the wrappers of their kind;
// the box is in the list with its frame. It stays there until the next
// window is destroyed after it, and its wrappers go with it.
TEST_F(HookTest, MessageBoxChildrenGetTheirWrappers) {
  WatchNextDialog("hook box");
  MessageBoxA(nullptr, "Some text", "hook box", MB_OKCANCEL | MB_ICONINFORMATION);
  ASSERT_TRUE(g_seen.found);
  EXPECT_TRUE(g_seen.inList);
  EXPECT_EQ(g_seen.frame, "frame");
  int icons = 0, buttons = 0, texts = 0;
  for (const auto& c : g_seen.children) {
    EXPECT_EQ(c.kind, c.want) << c.cls;
    icons += c.kind == "Icon";
    buttons += c.kind == "Button";
    texts += c.kind == "Static";
  }
  EXPECT_EQ(icons, 1);
  EXPECT_EQ(buttons, 2);
  EXPECT_GE(texts, 1);
  // The box is gone; its provider goes at the next window's destruction.
  EXPECT_EQ(LiveProviders(), 1u);
  EXPECT_GT(g_liveWrappers, 0);
  DestroyAnyWindow();
  EXPECT_EQ(LiveProviders(), 0u);
  EXPECT_EQ(g_liveWrappers, 0);
}

// Kinds without a registered wrapper get none.
TEST_F(HookTest, UnregisteredKindsStayPlain) {
  Acwrapperkinds::Register(tpButton, {Acwrapperkinds::Factories(tpButton).Adapter, nullptr});
  WatchNextDialog("half box");
  MessageBoxA(nullptr, "Text", "half box", MB_YESNO | MB_ICONQUESTION);
  ASSERT_TRUE(g_seen.found);
  for (const auto& c : g_seen.children) EXPECT_EQ(c.kind, c.want == "Button" ? "-" : c.want) << c.cls;
}

// Two skinned dialogs shown: a third message box stays plain; the open
// dialog (a tool bar inside) is skinned all the same.
TEST_F(HookTest, DialogsLevel) {
  ASSERT_NE(ModelessDialog("first", {}), nullptr);
  ASSERT_NE(ModelessDialog("second", {}), nullptr);
  EXPECT_EQ(Acdials::VisibleDlgCount(), 2);
  WatchNextDialog("third box");
  MessageBoxA(nullptr, "Text", "third box", MB_OK);
  ASSERT_TRUE(g_seen.found);
  EXPECT_FALSE(g_seen.inList);
  EXPECT_EQ(g_seen.frame, "-");
  for (const auto& c : g_seen.children) EXPECT_EQ(c.kind, "-") << c.cls;

  WatchNextDialog("Open it");
  g_seen.waitFor = "toolbarwindow32";
  char file[MAX_PATH] = "";
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = "Open it";
  ofn.Flags = OFN_EXPLORER;
  GetOpenFileNameA(&ofn);
  ASSERT_TRUE(g_seen.found);
  EXPECT_TRUE(g_seen.inList);
  bool toolbar = false;
  std::string classes;
  for (const auto& c : g_seen.children) {
    classes += c.cls + ":" + c.kind + " ";
    if (Lower(c.cls) == "toolbarwindow32") {
      toolbar = true;
      EXPECT_EQ(c.kind, "ToolBar");
    }
  }
  EXPECT_TRUE(toolbar) << classes;
}

// A dialog with one child of each kind of the table, from a template: every
// child gets the wrapper its class and style name.
TEST_F(HookTest, TemplateDialogWithEveryKind) {
  using Skinhost::DlgItem;
  const std::vector<DlgItem> items = {
      {"BUTTON", BS_PUSHBUTTON, 0, "push", 5, 5, 40, 12, 101},
      {"BUTTON", BS_AUTOCHECKBOX, 0, "check", 50, 5, 40, 12, 102},
      {"BUTTON", BS_AUTORADIOBUTTON, 0, "radio", 95, 5, 40, 12, 103},
      {"BUTTON", BS_GROUPBOX, 0, "group", 140, 5, 50, 30, 104},
      {"BUTTON", BS_OWNERDRAW, 0, "owner", 5, 20, 40, 12, 105},
      {"BUTTON", BS_SPLITBUTTON, 0, "split", 50, 20, 40, 12, 106},
      {"STATIC", SS_LEFT, 0, "text", 5, 35, 40, 10, 107},
      {"STATIC", SS_ICON, WS_EX_STATICEDGE, "", 50, 35, 20, 20, 108},
      {"STATIC", SS_GRAYRECT, 0, "", 75, 35, 20, 10, 109},
      {"STATIC", SS_BLACKFRAME, 0, "", 100, 35, 20, 10, 110},
      {"EDIT", WS_BORDER, 0, "edit", 5, 60, 60, 12, 111},
      {"LISTBOX", WS_BORDER, 0, "", 70, 60, 50, 30, 112},
      {"COMBOBOX", CBS_DROPDOWN, 0, "", 125, 60, 60, 60, 113},
      {"SCROLLBAR", SBS_SIZEGRIP, 0, "", 180, 100, 10, 10, 114},
      {"SCROLLBAR", SBS_HORZ, 0, "", 5, 95, 60, 10, 115},
  };
  HWND d = ModelessDialog("kinds", items);
  ASSERT_NE(d, nullptr);
  RedrawWindow(d, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ERASENOW | RDW_ALLCHILDREN);
  skintest::Pump();
  EXPECT_EQ(KindOn(d), "frame");
  const std::map<int, std::string> want = {
      {101, "Button"}, {102, "CheckBox"}, {103, "CheckBox"}, {104, "GroupBox"}, {105, "CheckBox"},
      {106, "Button"}, {107, "Static"},   {108, "Edge"},     {109, "-"},        {110, "Static"},
      {111, "Edit"},   {112, "ListBox"},  {113, "ComboBox"}, {114, "Sizer"},    {115, "-"},
  };
  for (const auto& [id, kind] : want) EXPECT_EQ(KindOn(GetDlgItem(d, id)), kind) << id;
  // The combo box's own edit inside it is an edit of the dialog too.
  HWND comboEdit = FindWindowExA(GetDlgItem(d, 113), nullptr, "Edit", nullptr);
  if (comboEdit) {
    EXPECT_EQ(KindOn(comboEdit), "Edit");
  }
}

// The hook taken off while a skinned dialog is open: its wrappers go and
// the dialog and its controls go on working.
TEST_F(HookTest, UnhookingWithASkinnedDialogOpen) {
  HWND d = ModelessDialog("open one", {{"EDIT", WS_BORDER, 0, "before", 5, 5, 80, 12, 201},
                                       {"BUTTON", BS_AUTOCHECKBOX, 0, "check", 5, 25, 80, 12, 202}});
  ASSERT_NE(d, nullptr);
  RedrawWindow(d, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ERASENOW | RDW_ALLCHILDREN);
  ASSERT_EQ(KindOn(GetDlgItem(d, 201)), "Edit");
  manager->UnInstallHook();
  EXPECT_EQ(Acdials::acSupportedList, nullptr);
  EXPECT_EQ(g_liveWrappers, 0);
  EXPECT_EQ(KindOn(d), "-");
  SetDlgItemTextA(d, 201, "after");
  char buf[32] = {};
  GetDlgItemTextA(d, 201, buf, sizeof buf);
  EXPECT_STREQ(buf, "after");
  SendDlgItemMessageA(d, 202, BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(d, 202), BST_CHECKED);
  // Without its list the hook only passes on: a new dialog stays plain.
  HWND plain = ModelessDialog("after unhook", {});
  EXPECT_EQ(KindOn(plain), "-");
  EXPECT_EQ(Acdials::SkinHookCBT(HCBT_ACTIVATE, reinterpret_cast<WPARAM>(plain), 0), 0);
  EXPECT_EQ(KindOn(plain), "-");
}

// Looking for a form by window never creates a form's window.
TEST_F(HookTest, FindFormOnScreenLeavesWindowlessFormsAlone) {
  TForm* other = Forms::Create<TForm>(nullptr);
  ASSERT_FALSE(other->HandleAllocated());
  EXPECT_EQ(Acdials::FindFormOnScreen(GetDesktopWindow()), nullptr);
  EXPECT_FALSE(other->HandleAllocated());
  EXPECT_EQ(Acdials::FindFormOnScreen(form->Handle()), form);
  System::Free(other);
}

// An application's veto keeps a dialog plain.
TEST_F(HookTest, VetoedDialogStaysPlain) {
  struct Sink : TObject {
    void Veto(TacSysDlgData, bool& allow) { allow = false; }
  } sink;
  manager->OnSysDlgInit = System::MethodOf<&Sink::Veto>(&sink);
  HWND d = ModelessDialog("vetoed", {{"BUTTON", BS_PUSHBUTTON, 0, "b", 5, 5, 40, 12, 1}});
  manager->OnSysDlgInit = nullptr;
  EXPECT_EQ(KindOn(d), "-");
  EXPECT_EQ(Acdials::FindFormInList(d), nullptr);
}

// Message boxes come and go without leaving windows, GDI objects or
// records behind.
TEST_F(HookTest, MessageBoxCyclesLeaveNothing) {
  wintest::ExpectStableOverCycles(
      [] {
        WatchNextDialog("cycle box", IDOK);
        MessageBoxA(nullptr, "Cycle", "cycle box", MB_OK | MB_ICONWARNING);
        DestroyAnyWindow();
      },
      200);
  EXPECT_EQ(LiveProviders(), 0u);
}

namespace {

TsSkinProvider* ProviderOf(TCustomForm* f) {
  for (Integer i = 0; i < f->ComponentCount(); ++i)
    if (auto* p = dynamic_cast<TsSkinProvider*>(f->Components(i))) return p;
  return nullptr;
}

}  // namespace

// A plain form shown while the hook is in gets a run-time skin provider; the
// library's own forms (tag -98) do not. The form's provider leaves the list
// with its form.
TEST_F(HookTest, PlainFormsGetARuntimeProvider) {
  TForm* plain = Forms::Create<TForm>(nullptr);
  plain->SetBounds(20, 20, 200, 150);
  plain->Show();
  skintest::Pump();
  TsSkinProvider* sp = ProviderOf(plain);
  ASSERT_NE(sp, nullptr);
  EXPECT_EQ(sp->Form(), plain);
  EXPECT_FALSE(sp->MakeSkinMenu);
  EXPECT_EQ(LiveProviders(), 1u);
  TForm* own = Forms::Create<TForm>(nullptr);
  own->SetTag(-98);
  own->SetBounds(40, 40, 100, 100);
  own->Show();
  skintest::Pump();
  EXPECT_EQ(ProviderOf(own), nullptr);
  System::Free(own);
  System::Free(plain);
  EXPECT_EQ(LiveProviders(), 0u);
}

// The dialog with every class and style of the table comes and goes: every
// wrapper it got goes with it, and nothing is left behind.
TEST_F(HookTest, AllControlsDialogCyclesLeaveNothing) {
  auto cycle = [] {
    HWND d = Skinhost::CreateSceneDialog("all controls", Skinhost::AllControlsItems());
    ASSERT_NE(d, nullptr);
    RedrawWindow(d, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ERASENOW | RDW_ALLCHILDREN);
    ASSERT_GT(g_liveWrappers, 20);
    DestroyWindow(d);
    DestroyAnyWindow();
    ASSERT_EQ(g_liveWrappers, 0);
  };
  wintest::ExpectStableOverCycles(cycle, 100);
  EXPECT_EQ(LiveProviders(), 0u);
}

// The same dialog shown and hidden a thousand times, painted each time: its
// wrappers and frame keep what they made.
TEST_F(HookTest, AllControlsDialogShowHideCyclesLeaveNothing) {
  HWND d = Skinhost::CreateSceneDialog("all controls", Skinhost::AllControlsItems());
  ASSERT_NE(d, nullptr);
  const int wrappers = g_liveWrappers;
  ASSERT_GT(wrappers, 20);
  auto cycle = [d] {
    ShowWindow(d, SW_HIDE);
    ShowWindow(d, SW_SHOW);
    RedrawWindow(d, nullptr, nullptr,
                 RDW_FRAME | RDW_ERASE | RDW_INVALIDATE | RDW_ERASENOW | RDW_UPDATENOW | RDW_ALLCHILDREN);
  };
  wintest::ExpectStableOverCycles(cycle, 1000);
  EXPECT_EQ(g_liveWrappers, wrappers);
  DestroyWindow(d);
  DestroyAnyWindow();
  EXPECT_EQ(g_liveWrappers, 0);
  EXPECT_EQ(LiveProviders(), 0u);
}
