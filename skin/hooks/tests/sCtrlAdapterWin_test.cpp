// The control adapter on a skinned form under Wine: each listed control gets
// the wrapper of its kind (asked of the window with the skin command and of
// the adapter's items), nothing is wrapped twice, the rule switch keeps the
// adapter out, a freed or re-created control's item goes, and plain labels
// paint transparent in the skin's font colour.
#include "skin/forms/sCtrlAdapterWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classlib/win/Buttons.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ComCtrlsViews.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Mask.h"
#include "classlib/win/StdCtrls.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/hooks/acButtonWndWin.h"
#include "skin/hooks/acComboWndWin.h"
#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acListViewWndWin.h"
#include "skin/hooks/acPanelWndWin.h"
#include "skin/hooks/acSBUtilsBoxWin.h"
#include "skin/hooks/acScrollWin.h"
#include "skin/hooks/acSpinWndWin.h"
#include "skin/hooks/acTabWndWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/FocusOnPaint.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace {

using Skinhost::AskSkinned;

class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
    Skinhost::SetAdapterLists(manager);  // each kind the adapter wraps today
    form = new TForm(Forms::Application, 1);
    form->AfterConstruction();
    form->SetBounds(40, 40, 520, 400);
    form->HandleNeeded();
  }
  void TearDown() override {
    System::Free(form);
    System::Free(manager);
    Skinhost::Pump();
  }
  template <class T>
  T* Add(int x, int y, int w, int h, TWinControl* parent = nullptr) {
    auto* c = new T(form);
    c->SetParent(parent ? parent : form);
    c->SetBounds(x, y, w, h);
    return c;
  }
  // The form's provider: the one the window hook gave it, else a new one.
  TsSkinProvider* Provider() {
    auto* p = reinterpret_cast<TsSkinProvider*>(
        SendMessageA(form->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(4), 0));
    if (!p) {
      p = new TsSkinProvider(form);
      p->AfterConstruction();
    }
    return p;
  }
  void ShowSkinned() {
    provider = Provider();
    form->Show();
    Skinhost::Pump();
    ASSERT_NE(provider->CtrlAdapter, nullptr);
  }
  TacAdapterItem* ItemOf(TWinControl* c) {
    TacCtrlAdapter* a = provider->CtrlAdapter;
    return a->GetItem(a->IndexOf(c));
  }
  // The control's item with a wrapper of the kind, whose skin data is the
  // item's, bound to the control; null (and a failure) otherwise.
  TacAdapterItem* ExpectWrappedAs(TWinControl* c, bool (*isKind)(TObject*)) {
    TacAdapterItem* item = ItemOf(c);
    EXPECT_NE(item, nullptr);
    if (!item) return nullptr;
    EXPECT_NE(item->Wrapper, nullptr);
    if (!item->Wrapper) return nullptr;
    EXPECT_TRUE(isKind(item->Wrapper)) << item->Wrapper->ClassName();
    EXPECT_EQ(static_cast<TacMainWnd*>(item->Wrapper)->SkinData, item->SkinData);
    EXPECT_EQ(item->SkinData->HostControl, c);
    return item;
  }
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TsSkinProvider* provider = nullptr;
};

}  // namespace

// One control of every kind the adapter handles: each gets its own
// wrapper kind on its window; unlisted and derived classes stay plain.
TEST_F(AdapterTest, EveryKindGetsItsWrapper) {
  auto* edit = Add<TEdit>(10, 10, 120, 24);
  auto* memo = Add<TMemo>(10, 40, 120, 60);
  auto* list = Add<TListBox>(10, 110, 120, 60);
  auto* button = Add<TButton>(150, 10, 90, 28);
  auto* bitbtn = Add<TBitBtn>(150, 45, 90, 28);
  auto* check = Add<TCheckBox>(150, 80, 120, 20);
  auto* radio = Add<TRadioButton>(150, 105, 120, 20);
  auto* box = Add<TScrollBox>(280, 10, 200, 150);
  // Inside the scroll box: reached through the descent.
  auto* inner = Add<TEdit>(10, 10, 100, 24, box);
  // Not listed: a derived class and a plain panel.
  auto* masked = Add<TMaskEdit>(10, 200, 120, 24);
  auto* panel = Add<TPanel>(150, 200, 120, 40);
  ShowSkinned();

  struct Case {
    const char* What;
    TWinControl* Control;
    bool (*IsKind)(TObject*);
  };
  const Case cases[] = {
      {"edit", edit, [](TObject* w) { return Is<TacEditWnd>(w); }},
      {"memo", memo, [](TObject* w) { return Is<TacEditWnd>(w); }},
      {"list box", list, [](TObject* w) { return Is<TacEditWnd>(w); }},
      {"button", button, [](TObject* w) { return Is<TacBtnWnd>(w) && !Is<TacBitBtnWnd>(w); }},
      {"bit button", bitbtn, [](TObject* w) { return Is<TacBitBtnWnd>(w); }},
      {"check box", check, [](TObject* w) { return Is<TacCheckBoxWnd>(w); }},
      {"radio", radio, [](TObject* w) { return Is<TacCheckBoxWnd>(w); }},
      {"scroll box", box, [](TObject* w) { return Is<TacScrollBoxWnd>(w); }},
      {"edit in the scroll box", inner, [](TObject* w) { return Is<TacEditWnd>(w); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TacAdapterItem* item = ExpectWrappedAs(c.Control, c.IsKind);
    if (!item) continue;
    // The window itself answers as skinned, through that wrapper.
    EXPECT_EQ(AskSkinned(c.Control), 1);
    EXPECT_EQ(static_cast<TObject*>(Acsbutils::WrapperOf(c.Control->Handle())), item->Wrapper);
  }
  EXPECT_EQ(provider->CtrlAdapter->Count(), Integer(std::size(cases)));
  for (TWinControl* plain : {static_cast<TWinControl*>(masked), static_cast<TWinControl*>(panel)}) {
    EXPECT_EQ(provider->CtrlAdapter->IndexOf(plain), -1) << plain->ClassName();
    EXPECT_EQ(AskSkinned(plain), 0) << plain->ClassName();
  }
  // The scroll-control kind's own section.
  EXPECT_EQ(ItemOf(box)->SkinData->SkinSection(), "PANEL_LOW");
}

// The container and common-control kinds: each gets its own wrapper, made
// with the adapter item's skin data, so the wrapper knows its control (a
// panel's caption and bevels, a page control's pages come from there).
TEST_F(AdapterTest, ContainerAndCommonControlKindsGetTheirWrappersWithTheItemsData) {
  const struct {
    int Kind;
    const char* Names;
  } lists[] = {{tpComboBox, "TComboBox"}, {tpGroupBox, "TGroupBox"},       {tpListView, "TListView"},
               {tpPanel, "TPanel"},       {tpPageControl, "TPageControl"}, {tpTabControl, "TTabControl"},
               {tpUpDownBtn, "TUpDown"}};
  for (const auto& l : lists) manager->ThirdPartyClassLists[size_t(l.Kind)]->SetText(l.Names);
  auto* combo = Add<TComboBox>(10, 10, 120, 24);
  auto* group = Add<TGroupBox>(10, 40, 120, 60);
  auto* view = Add<TListView>(10, 110, 120, 60);
  auto* panel = Add<TPanel>(150, 10, 120, 40);
  panel->SetCaption("Panel");
  auto* pages = Add<TPageControl>(150, 60, 160, 100);
  auto* sheet = new TTabSheet(form);
  sheet->SetPageControl(pages);
  sheet->SetCaption("Page");
  auto* tabs = Add<TTabControl>(320, 10, 160, 100);
  tabs->Tabs()->Add("Tab");
  auto* updown = Add<TUpDown>(320, 120, 20, 30);
  ShowSkinned();

  struct Case {
    const char* What;
    TWinControl* Control;
    bool (*IsKind)(TObject*);
  };
  const Case cases[] = {
      {"combo box", combo, [](TObject* w) { return Is<TacComboBoxWnd>(w); }},
      {"group box", group, [](TObject* w) { return Is<TacGroupBoxWnd>(w); }},
      {"list view", view, [](TObject* w) { return Is<TacListViewWnd>(w); }},
      {"panel", panel, [](TObject* w) { return Is<TacPanelWnd>(w); }},
      {"page control", pages, [](TObject* w) { return Is<TacPageControlWnd>(w); }},
      {"tab control", tabs, [](TObject* w) { return Is<TacTabControlWnd>(w) && !Is<TacPageControlWnd>(w); }},
      {"up-down", updown, [](TObject* w) { return Is<TacSpinWnd>(w); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TacAdapterItem* item = ExpectWrappedAs(c.Control, c.IsKind);
    if (!item) continue;
    EXPECT_EQ(static_cast<TacMainWnd*>(item->Wrapper)->OwnerControl(), c.Control);
  }
  EXPECT_EQ(static_cast<TacPanelWnd*>(ItemOf(panel)->Wrapper)->OwnerPanel, panel);
}

// Scanning again, by every way the provider does, wraps nothing twice.
TEST_F(AdapterTest, NothingIsWrappedTwice) {
  auto* edit = Add<TEdit>(10, 10, 120, 24);
  auto* button = Add<TButton>(150, 10, 90, 28);
  ShowSkinned();
  TacCtrlAdapter* a = provider->CtrlAdapter;
  ASSERT_EQ(a->Count(), 2);
  TObject* editWrapper = ItemOf(edit)->Wrapper;
  TObject* buttonWrapper = ItemOf(button)->Wrapper;
  const std::string editSection = ItemOf(edit)->SkinData->SkinSection();
  const std::string buttonSection = ItemOf(button)->SkinData->SkinSection();
  EXPECT_EQ(editSection, "EDIT");
  EXPECT_EQ(buttonSection, "BUTTON");
  a->AddAllItems(nullptr);
  SendMessageA(form->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(25), 0);
  SendMessageA(form->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(3), LPARAM(manager));
  a->AddNewItem(edit);
  Skinhost::Pump();
  EXPECT_EQ(provider->CtrlAdapter, a);
  EXPECT_EQ(a->Count(), 2);
  EXPECT_EQ(ItemOf(edit)->Wrapper, editWrapper);
  EXPECT_EQ(ItemOf(button)->Wrapper, buttonWrapper);
  // A scan proposes no section: the wrappers keep theirs.
  EXPECT_EQ(ItemOf(edit)->SkinData->SkinSection(), editSection);
  EXPECT_EQ(ItemOf(button)->SkinData->SkinSection(), buttonSection);
}

// Without the third-party rule the adapter takes nothing, not even labels.
TEST_F(AdapterTest, RuleOffTakesNothing) {
  TacSkinningRules rules = manager->SkinningRules();
  rules.Exclude(srThirdParty);
  manager->SetFSkinningRules(rules);
  auto* edit = Add<TEdit>(10, 10, 120, 24);
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetTransparent(false);
  const TColor before = label->Font()->Color();
  ShowSkinned();
  provider->CtrlAdapter->AddAllItems(nullptr);
  EXPECT_EQ(provider->CtrlAdapter->Count(), 0);
  EXPECT_EQ(AskSkinned(edit), 0);
  EXPECT_FALSE(label->Transparent());
  EXPECT_EQ(label->Font()->Color(), before);
}

// A freed control's item goes at the next scan; a control whose window was
// made anew gets a new wrapper on the new window.
TEST_F(AdapterTest, GoneWindowsLoseTheirItems) {
  auto* edit = Add<TEdit>(10, 10, 120, 24);
  auto* button = Add<TButton>(150, 10, 90, 28);
  ShowSkinned();
  TacCtrlAdapter* a = provider->CtrlAdapter;
  ASSERT_EQ(a->Count(), 2);
  System::Free(edit);
  Skinhost::Pump();
  a->AddAllItems(nullptr);
  EXPECT_EQ(a->Count(), 1);
  EXPECT_EQ(a->IndexOf(edit), -1);
  ASSERT_NE(ItemOf(button), nullptr);

  const HWND old = button->Handle();
  TObject* oldWrapper = ItemOf(button)->Wrapper;
  button->RecreateWnd();
  button->HandleNeeded();
  Skinhost::Pump();
  ASSERT_NE(button->Handle(), old);
  a->AddAllItems(nullptr);
  TacAdapterItem* item = ItemOf(button);
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->Wrapper, nullptr);
  EXPECT_EQ(AskSkinned(button), 1);
  EXPECT_EQ(static_cast<TObject*>(Acsbutils::WrapperOf(button->Handle())), item->Wrapper);
  EXPECT_FALSE(static_cast<TacMainWnd*>(item->Wrapper)->Detached);
  // The new wrapper paints from the button's section, as the first did.
  EXPECT_EQ(item->SkinData->SkinSection(), "BUTTON");
  (void)oldWrapper;
}

// The adapter going (skin removed) gives every window back.
TEST_F(AdapterTest, RemovedAdapterGivesTheWindowsBack) {
  auto* edit = Add<TEdit>(10, 10, 120, 24);
  auto* check = Add<TCheckBox>(150, 10, 120, 20);
  ShowSkinned();
  ASSERT_EQ(AskSkinned(edit), 1);
  provider->AdapterRemove();
  EXPECT_EQ(provider->CtrlAdapter, nullptr);
  EXPECT_EQ(AskSkinned(edit), 0);
  EXPECT_EQ(AskSkinned(check), 0);
  EXPECT_EQ(Acsbutils::WrapperOf(edit->Handle()), nullptr);
  // The controls still work through their own procedures.
  edit->SetText("after");
  EXPECT_EQ(edit->Text(), "after");
}

// A plain label turns transparent in the skin's font colour: where it
// stands the form's own colour shows (FORMS: the active FORM's HOTCOLOR
// 0x00A08060),
// and its text is painted in GLOBALINFO's FONTCOLOR, not the label's own.
TEST_F(AdapterTest, LabelsTakeTheSkin) {
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetAutoSize(false);
  label->SetBounds(20, 20, 300, 60);
  label->SetTransparent(false);
  label->SetColor(clRed);
  label->Font()->SetColor(clBlue);
  label->Font()->SetHeight(-40);
  label->SetCaption("WWWW");
  ShowSkinned();
  EXPECT_TRUE(label->Transparent());
  const TColor fontColour = 0x000010;  // GLOBALINFO FONTCOLOR of the test skin
  EXPECT_EQ(label->Font()->Color(), fontColour);
  RedrawWindow(form->Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Skinhost::Pump();
  const std::vector<unsigned> px = wintest::ReadClient(form->Handle(), 340, 100);
  int red = 0, blue = 0, text = 0;
  for (int y = 20; y < 80; ++y)
    for (int x = 20; x < 320; ++x) {
      const unsigned p = px[size_t(y) * 340 + size_t(x)];
      red += p == 0xFF0000;
      blue += p == 0x0000FF;
      text += p == 0x100000;
    }
  EXPECT_EQ(red, 0);
  EXPECT_EQ(blue, 0);
  EXPECT_GT(text, 50);
  // A corner of the label's box without text: the active form's colour.
  ASSERT_EQ(GetForegroundWindow(), form->Handle());
  EXPECT_EQ(px[size_t(78) * 340 + 318], 0x6080A0u);
}

// A label whose block the heap hands straight back to the next one made.
class TReusedLabel : public TLabel {
 public:
  using TLabel::TLabel;
  static void* operator new(size_t n) {
    if (void* p = slot_; p && n <= slotSize_) {
      slot_ = nullptr;
      return p;
    }
    return ::operator new(n);
  }
  static void operator delete(void* p, size_t n) {
    if (slot_) return ::operator delete(p);
    slot_ = p;
    slotSize_ = n;
  }

 private:
  static inline void* slot_ = nullptr;
  static inline size_t slotSize_ = 0;
};

// A label freed with its panel is not the next label at its address: a
// see-through one made there stays see-through when the skin goes.
TEST_F(AdapterTest, ALabelFreedWithItsPanelLeavesNoOpaqueMarkBehind) {
  auto* panel = Add<TPanel>(10, 10, 300, 200);
  auto* label = new TReusedLabel(form);
  label->SetParent(panel);
  label->SetTransparent(false);
  ShowSkinned();
  ASSERT_TRUE(label->Transparent());
  const void* at = label;
  System::Free(panel);
  Skinhost::Pump();
  auto* again = new TReusedLabel(form);
  ASSERT_EQ(static_cast<const void*>(again), at);
  again->SetParent(form);
  again->SetTransparent(true);
  manager->SetActive(false);
  Skinhost::Pump();
  EXPECT_TRUE(again->Transparent());
}

// The skin host's scene with every adapter kind comes up with each of its
// windowed controls wrapped.
TEST_F(AdapterTest, SceneControlsAreAllWrapped) {
  const Skinhost::TSceneDef* def = Skinhost::FindScene("adapter");
  ASSERT_NE(def, nullptr);
  Skinhost::TScene sc = Skinhost::MakeScene(*def, true, TRect(40, 40, 700, 360));
  ASSERT_NE(sc.Provider->CtrlAdapter, nullptr);
  std::vector<TWinControl*> all;
  std::vector<TWinControl*> todo{sc.Form};
  while (!todo.empty()) {
    TWinControl* p = todo.back();
    todo.pop_back();
    for (Integer i = 0; i < p->ControlCount(); ++i)
      if (auto* w = dynamic_cast<TWinControl*>(p->Controls(i))) {
        all.push_back(w);
        todo.push_back(w);
      }
  }
  // Edit, memo, list box, button, bit button, check box, radio button,
  // scroll box and the edit inside it.
  EXPECT_EQ(all.size(), 9u);
  for (TWinControl* w : all) {
    SCOPED_TRACE(w->ClassName());
    EXPECT_EQ(AskSkinned(w), 1);
    EXPECT_GE(sc.Provider->CtrlAdapter->IndexOf(w), 0);
  }
  Skinhost::FreeScene(sc);
}

// A skin change reaches a wrapped control by two ways (the form's adapter
// and the broadcast to the form's children), and a wrapped container passes
// it on to children the adapter holds too: each window takes the refresh
// once, and one reached by a single way still gets it. The edits then show
// the new skin's face.
TEST_F(AdapterTest, SkinChangeRefreshesEachWrapperOnce) {
  manager->AnimEffects->SkinChanging->Active = false;
  auto* edit = Add<TEdit>(10, 10, 120, 24);
  auto* button = Add<TButton>(150, 10, 90, 28);
  auto* box = Add<TScrollBox>(280, 10, 200, 150);
  auto* inner = Add<TEdit>(10, 10, 100, 24, box);
  // Wrapped by hand before the adapter scans: not its item, so only the
  // broadcast reaches it.
  auto* own = Add<TEdit>(10, 200, 120, 24);
  own->HandleNeeded();
  auto* ownData = new TsCommonData(own, true);
  ownData->SetSkinManager(manager);
  ownData->SetSkinSection("EDIT");
  auto* ownWrapper =
      dynamic_cast<TacScrollWnd*>(Acwrapperkinds::MakeAdapterWrapper(tpEdit, own, ownData, manager, "EDIT"));
  ASSERT_NE(ownWrapper, nullptr);
  ShowSkinned();
  ASSERT_GE(provider->CtrlAdapter->IndexOf(inner), 0);
  ASSERT_EQ(provider->CtrlAdapter->IndexOf(own), -1);
  // A focused edit takes its colours in the focused state: none has it.
  SetFocus(button->Handle());

  const struct {
    const char* Name;
    TWinControl* Control;
  } windows[] = {{"edit", edit}, {"button", button}, {"box", box}, {"inner", inner}, {"own", own}};
  wintest::MsgSeq seq;
  for (const auto& w : windows) seq.WatchWindow(w.Control->Handle(), w.Name);
  seq.OnlyMessages({Smessages::SM_ALPHACMD});
  auto refreshes = [&](const char* name) {
    int n = 0;
    for (const wintest::MsgRecord& r : seq.Got({name}))
      n += Smessages::AlphaCode(r.wParam) == Smessages::accSkinRefresh;
    return n;
  };

  const struct {
    const char* What;
    void (*Run)(TsSkinManager* m, TForm* f);
    int Own;  // the hand-wrapped edit's count; every adapter item gets 1
  } cases[] = {
      {"skin change", [](TsSkinManager* m, TForm*) { m->SetSkinName("DARKFORMS"); }, 1},
      // The form alone, no broadcast: the adapter's way only.
      {"refresh sent to the form",
       [](TsSkinManager* m, TForm* f) {
         SendMessageA(f->Handle(), Smessages::SM_ALPHACMD,
                      Smessages::MakeAlphaWParam(Smessages::accSkinRefresh), LPARAM(m));
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    seq.Clear();
    c.Run(manager, form);
    Skinhost::Pump();
    for (const auto& w : windows) EXPECT_EQ(refreshes(w.Name), w.Control == own ? c.Own : 1) << w.Name;
  }

  // DARKFORMS' EDIT COLOR, (24, 28, 40), inside each edit.
  RedrawWindow(form->Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Skinhost::Pump();
  for (const auto& w : windows) {
    if (!Is<TEdit>(w.Control)) continue;
    const std::vector<unsigned> px = wintest::ReadClient(w.Control->Handle());
    RECT r;
    GetClientRect(w.Control->Handle(), &r);
    EXPECT_EQ(px[size_t(r.bottom / 2) * size_t(r.right) + size_t(r.right - 4)], 0x181C28u) << w.Name;
  }
  seq.Unwatch(own->Handle());
  Acsbutils::UninitializeACScroll(own->Handle(), true, false, ownWrapper);
  System::Free(ownData);
}

namespace {

// Focus reads counted.
int gFocusReads = 0;
HWND WINAPI CountedFocus() {
  ++gFocusReads;
  return GetFocus();
}

}  // namespace

// A skin change reads the focus once for the form's refresh and once for
// the forms' repaint, not once per wrapped control and paint (a round trip
// to the window system each). A move of the focus during the repaint (by a
// window painted between the check boxes) and one after the change show:
// the check glyph (GLOBALINFO's, 10 x 10 at the left, centred down) is
// (40, 200, 40) on the focused box, (200, 40, 40) on the other.
TEST_F(AdapterTest, SkinChangeReadsTheFocusOncePerPass) {
  manager->AnimEffects->SkinChanging->Active = false;
  Add<TEdit>(10, 10, 120, 24);
  Add<TMemo>(10, 40, 120, 60);
  Add<TButton>(150, 10, 90, 28);
  Add<TBitBtn>(150, 45, 90, 28);
  auto* a = Add<TCheckBox>(10, 120, 120, 20);
  HWND mover = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 150, 120, 10, form->Handle(),
                               nullptr, nullptr, nullptr);
  auto* b = Add<TCheckBox>(10, 170, 120, 20);
  ShowSkinned();
  ASSERT_GE(provider->CtrlAdapter->IndexOf(a), 0);
  ASSERT_GE(provider->CtrlAdapter->IndexOf(b), 0);
  SetFocus(a->Handle());
  Skinhost::Pump();
  auto glyph = [](TWinControl* c) {
    RECT r;
    GetClientRect(c->Handle(), &r);
    return wintest::ReadClient(c->Handle())[size_t((r.bottom - 10) / 2 + 5) * size_t(r.right) + 5] & 0xFFFFFF;
  };
  const unsigned focused = 0x28C828, rest = 0xC82828;

  const Svclutils::TReadFocus real = Svclutils::ReadFocus;
  Svclutils::ReadFocus = CountedFocus;
  gFocusReads = 0;
  manager->SetSkinName("DARKFORMS");
  const int reads = gFocusReads;
  Svclutils::ReadFocus = real;
  EXPECT_EQ(reads, 2);
  Skinhost::Pump();
  EXPECT_EQ(glyph(a), focused);
  EXPECT_EQ(glyph(b), rest);

  wintest::FocusOnPaint moves(mover);
  moves.Arm(b->Handle());
  manager->SetSkinName("FORMS");
  EXPECT_TRUE(moves.Moved());
  EXPECT_EQ(GetFocus(), b->Handle());
  Skinhost::Pump();
  EXPECT_EQ(glyph(a), rest);
  EXPECT_EQ(glyph(b), focused);
  SetFocus(a->Handle());
  Skinhost::Pump();
  EXPECT_EQ(glyph(a), focused);
  EXPECT_EQ(glyph(b), rest);
  DestroyWindow(mover);
}

// A form the window hook skinned is both a registered form, redrawn whole
// when the change unlocks it, and a window of the hook's list, which the
// change redraws the same way: it paints once, and so does each control.
TEST_F(AdapterTest, SkinChangePaintsAHookSkinnedFormOnce) {
  manager->AnimEffects->SkinChanging->Active = false;
  auto* edit = Add<TEdit>(10, 10, 120, 24);
  auto* button = Add<TButton>(150, 10, 90, 28);
  ShowSkinned();
  ASSERT_NE(Acskincalls::Calls.SupportedWindows, nullptr);
  std::vector<HWND> listed;
  Acskincalls::Calls.SupportedWindows(listed);
  ASSERT_NE(std::find(listed.begin(), listed.end(), form->Handle()), listed.end());
  wintest::MsgSeq seq;
  seq.WatchWindow(form->Handle(), "form");
  seq.WatchWindow(edit->Handle(), "edit");
  seq.WatchWindow(button->Handle(), "button");
  seq.OnlyMessages({WM_PAINT, WM_NCPAINT});
  manager->SetSkinName("DARKFORMS");
  for (const char* who : {"form", "edit", "button"})
    for (UINT msg : {UINT(WM_PAINT), UINT(WM_NCPAINT)}) {
      int n = 0;
      for (const wintest::MsgRecord& r : seq.Got({who})) n += r.message == msg;
      EXPECT_EQ(n, 1) << who << " " << msg;
    }
}
