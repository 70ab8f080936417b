// Wrappers freed while their windows live on: each gives back what its own
// class changed (colours, a virtual tree's header events, the frame), and
// the visual style goes off and comes back only where the window does not
// keep its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ComCtrlsViews.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Grids.h"
#include "classlib/win/StdCtrls.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/hooks/acComboWndWin.h"
#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acGridWndWin.h"
#include "skin/hooks/acListViewWndWin.h"
#include "skin/hooks/acTreeViewWndWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/MsgSeq.h"

namespace wrapperfree {

// Another vendor's virtual tree as far as the wrapper sees it: a windowed
// control publishing the two header events.
class TFreeVirtualTree : public TCustomControl {
  MX_CLASS(TFreeVirtualTree, TCustomControl)
 public:
  explicit TFreeVirtualTree(TComponent* owner) : TCustomControl(owner) {}
  TAdvancedHeaderPaintEvent OnAdvancedHeaderDraw;
  THeaderPaintQueryElementsEvent OnHeaderDrawQueryElements;
  static void RegisterType() {
    Typinfo::Register<TFreeVirtualTree>()
        .Prop("OnAdvancedHeaderDraw", &TFreeVirtualTree::OnAdvancedHeaderDraw)
        .Prop("OnHeaderDrawQueryElements", &TFreeVirtualTree::OnHeaderDrawQueryElements);
  }
};

// A control that chooses its visual style itself.
class TFreeThemed : public TCustomControl {
  MX_CLASS(TFreeThemed, TCustomControl)
 public:
  explicit TFreeThemed(TComponent* owner) : TCustomControl(owner) {}
  bool UseXPThemes = true;
  static void RegisterType() {
    Typinfo::Register<TFreeThemed>().Prop("UseXPThemes", &TFreeThemed::UseXPThemes);
  }
};

// The visual-style switches wrappers make, by window: true off, false back.
struct ThemeCall {
  HWND wnd;
  bool off;
};
std::vector<ThemeCall>* g_themeCalls = nullptr;

HRESULT WINAPI RecordTheme(HWND wnd, LPCWSTR app, LPCWSTR) {
  if (g_themeCalls) g_themeCalls->push_back({wnd, app != nullptr});
  return S_OK;
}

class WrapperFreeTest : public skintest::ActestFormTest {
 public:
  template <class W>
  W* Wrap(TWinControl* c, bool withData = true, const std::string& section = "") {
    auto* w = System::Create<W>(c->Handle(), withData ? DataFor(c) : nullptr, manager, section, true);
    wrappers.push_back(w);
    return w;
  }

 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    if (HasFatalFailure()) return;
    form->Show();
    savedTheme_ = Svclutils::Ac_SetWindowTheme;
    savedLib_ = Svclutils::uxthemeLib;
    savedAero_ = Acskincalls::Calls.AeroIsEnabled;
    Svclutils::Ac_SetWindowTheme = &RecordTheme;
    if (!Svclutils::uxthemeLib) Svclutils::uxthemeLib = GetModuleHandleA(nullptr);
    g_themeCalls = &themeCalls;
  }
  void TearDown() override {
    for (TacMainWnd* w : wrappers) System::Free(w);
    for (TsCommonData* d : datas) System::Free(d);
    g_themeCalls = nullptr;
    Svclutils::Ac_SetWindowTheme = savedTheme_;
    Svclutils::uxthemeLib = savedLib_;
    Acskincalls::Calls.AeroIsEnabled = savedAero_;
    ActestFormTest::TearDown();
  }
  template <class C>
  C* Placed(C* c, int w = 160, int h = 120) {
    c->SetParent(form);
    c->SetBounds(10, 10, w, h);
    c->HandleNeeded();
    return c;
  }
  TsCommonData* DataFor(TControl* c) {
    auto* d = new TsCommonData(c, true);
    d->SetSkinManager(manager);
    datas.push_back(d);
    return d;
  }
  // Frees a wrapper made by Wrap.
  void Free(TacMainWnd* w) {
    wrappers.erase(std::remove(wrappers.begin(), wrappers.end(), w), wrappers.end());
    System::Free(w);
  }
  bool Switched(HWND h, bool off) const {
    return std::any_of(themeCalls.begin(), themeCalls.end(),
                       [&](const ThemeCall& c) { return c.wnd == h && c.off == off; });
  }

  std::vector<ThemeCall> themeCalls;
  std::vector<TacMainWnd*> wrappers;
  std::vector<TsCommonData*> datas;

 private:
  Svclutils::TSetWindowTheme savedTheme_ = nullptr;
  HMODULE savedLib_ = nullptr;
  bool (*savedAero_)() = nullptr;
};

// Freed without being detached first (as an adapter frees its items): the
// control's own colours come back, and the edit-like window's frame is
// worked out again.
TEST_F(WrapperFreeTest, FreedWrapperGivesTheControlItsColoursBack) {
  struct Case {
    const char* what;
    std::function<TWinControl*(TForm*)> make;
    std::function<TacMainWnd*(WrapperFreeTest*, TWinControl*)> wrap;
  };
  const Case cases[] = {
      {"edit", [](TForm* f) { return new TEdit(f); },
       [](WrapperFreeTest* t, TWinControl* c) -> TacMainWnd* { return t->Wrap<TacEditWnd>(c); }},
      {"combo box", [](TForm* f) { return new TComboBox(f); },
       [](WrapperFreeTest* t, TWinControl* c) -> TacMainWnd* { return t->Wrap<TacComboBoxWnd>(c); }},
      {"tree view", [](TForm* f) { return new TTreeView(f); },
       [](WrapperFreeTest* t, TWinControl* c) -> TacMainWnd* { return t->Wrap<TacTreeViewWnd>(c); }},
  };
  const TColor ownBack = TColor(0x00335577), ownFont = TColor(0x00224466);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TWinControl* ctl = Placed(c.make(form));
    ctl->SetColor(ownBack);
    ctl->Font()->SetColor(ownFont);
    TacMainWnd* w = c.wrap(this, ctl);
    w->SetSkinParams();
    ASSERT_TRUE(ctl->Color() != ownBack || ctl->Font()->Color() != ownFont) << "the skin's colours are on";
    wintest::MsgSeq seq;
    seq.WatchWindow(ctl->Handle(), "wnd");
    seq.OnlyMessages({WM_NCCALCSIZE});
    Free(w);
    EXPECT_EQ(ctl->Color(), ownBack);
    EXPECT_EQ(ctl->Font()->Color(), ownFont);
    EXPECT_FALSE(seq.Got().empty()) << "the frame is not worked out again";
    System::Free(ctl);
  }
}

// The tree view's empty area goes back to the window colour (PANEL's is
// another).
TEST_F(WrapperFreeTest, FreedTreeWrapperGivesTheTreeItsBackground) {
  auto* tree = Placed(new TTreeView(form));
  auto* w = Wrap<TacTreeViewWnd>(tree, true, "PANEL");
  w->SetSkinParams();
  ASSERT_NE(COLORREF(SendMessageA(tree->Handle(), TVM_GETBKCOLOR, 0, 0)), GetSysColor(COLOR_WINDOW));
  Free(w);
  EXPECT_EQ(COLORREF(SendMessageA(tree->Handle(), TVM_GETBKCOLOR, 0, 0)), GetSysColor(COLOR_WINDOW));
}

// The virtual tree's header events name the wrapper while it skins the
// tree and nothing once it is freed; an application's own handler stays.
TEST_F(WrapperFreeTest, FreedVirtualTreeWrapperTakesItsHeaderEventsOff) {
  TFreeVirtualTree::RegisterType();
  auto* tree = Placed(new TFreeVirtualTree(form));
  auto* w = Wrap<TacVirtualTreeViewWnd>(tree);
  w->SetSkinParams();
  ASSERT_EQ(tree->OnAdvancedHeaderDraw.Method().Object(), w);
  ASSERT_EQ(tree->OnHeaderDrawQueryElements.Method().Object(), w);
  Free(w);
  EXPECT_FALSE(tree->OnAdvancedHeaderDraw);
  EXPECT_FALSE(tree->OnHeaderDrawQueryElements);

  // The application's handler is not the wrapper's to take.
  struct TApp : TObject {
    void Query(TPersistent*, THeaderPaintInfo&, THeaderPaintElements&) {}
  } app;
  tree->OnHeaderDrawQueryElements = System::MethodOf<&TApp::Query>(&app);
  auto* again = Wrap<TacVirtualTreeViewWnd>(tree);
  again->SetSkinParams();
  ASSERT_EQ(tree->OnAdvancedHeaderDraw.Method().Object(), again);
  Free(again);
  EXPECT_FALSE(tree->OnAdvancedHeaderDraw);
  EXPECT_EQ(tree->OnHeaderDrawQueryElements.Method().Object(), &app);
}

// Which windows lose their visual style while wrapped: the plain edit does;
// list views on skin data they were given (Windows 6 and later), grids,
// virtual trees and controls that choose their style themselves keep it.
TEST_F(WrapperFreeTest, VisualStyleKeptWhereTheControlPaintsInIt) {
  TFreeVirtualTree::RegisterType();
  TFreeThemed::RegisterType();
  struct Case {
    const char* what;
    std::function<TWinControl*(TForm*)> make;
    std::function<TacMainWnd*(WrapperFreeTest*, TWinControl*)> wrap;
    bool off;
  };
  const Case cases[] = {
      {"edit", [](TForm* f) { return new TEdit(f); },
       [](WrapperFreeTest* t, TWinControl* c) -> TacMainWnd* { return t->Wrap<TacEditWnd>(c); }, true},
      {"list view on its skin data", [](TForm* f) { return new TListView(f); },
       [](WrapperFreeTest* t, TWinControl* c) -> TacMainWnd* { return t->Wrap<TacListViewWnd>(c); }, false},
      {"list view on the wrapper's own data", [](TForm* f) { return new TListView(f); },
       [](WrapperFreeTest* t, TWinControl* c) -> TacMainWnd* { return t->Wrap<TacListViewWnd>(c, false); },
       true},
      {"grid", [](TForm* f) { return new TDrawGrid(f); },
       [](WrapperFreeTest* t, TWinControl* c) -> TacMainWnd* { return t->Wrap<TacGridWnd>(c); }, false},
      {"virtual tree", [](TForm* f) { return new TFreeVirtualTree(f); },
       [](WrapperFreeTest* t, TWinControl* c) -> TacMainWnd* { return t->Wrap<TacVirtualTreeViewWnd>(c); },
       false},
      {"control with its own style choice", [](TForm* f) { return new TFreeThemed(f); },
       [](WrapperFreeTest* t, TWinControl* c) -> TacMainWnd* { return t->Wrap<TacEditWnd>(c); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TWinControl* ctl = Placed(c.make(form));
    c.wrap(this, ctl);
    EXPECT_EQ(Switched(ctl->Handle(), true), c.off);
  }
}

// Freed, a wrapper gives the style back, except a list view's under desktop
// composition, which keeps what it has.
TEST_F(WrapperFreeTest, FreedWrapperGivesTheStyleBackExceptAListsUnderComposition) {
  Acskincalls::Calls.AeroIsEnabled = [] { return true; };
  auto* edit = Placed(new TEdit(form));
  auto* list = Placed(new TListView(form));
  TacMainWnd* ew = Wrap<TacEditWnd>(edit);
  TacMainWnd* lw = Wrap<TacListViewWnd>(list);
  Free(ew);
  Free(lw);
  EXPECT_TRUE(Switched(edit->Handle(), false));
  EXPECT_FALSE(Switched(list->Handle(), false));
}

// The combo box takes its drop-down list's wrapper off before freeing it,
// when the skin goes and when the combo's own wrapper goes: the list gets
// its visual style back either way.
TEST_F(WrapperFreeTest, DropDownListGetsItsStyleBack) {
  for (bool skinGoes : {true, false}) {
    SCOPED_TRACE(skinGoes ? "skin unloaded" : "combo's wrapper freed");
    auto* combo = new TComboBox(form);
    combo->SetStyle(csDropDownList);
    Placed(combo, 140, 24);
    for (int i = 0; i < 5; ++i) combo->Items()->Add("item " + std::to_string(i));
    auto* w = Wrap<TacComboBoxWnd>(combo);
    SendMessageA(combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    skintest::Pump();
    const HWND list = w->DropListWnd;
    ASSERT_NE(list, nullptr);
    ASSERT_NE(w->DropListWrapper, nullptr);
    SendMessageA(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    skintest::Pump();
    themeCalls.clear();
    if (skinGoes) {
      SendMessageA(combo->Handle(), Smessages::SM_ALPHACMD,
                   Smessages::MakeAlphaWParam(Smessages::accSkinUnloaded), reinterpret_cast<LPARAM>(manager));
      EXPECT_EQ(w->DropListWrapper, nullptr);
    }
    Free(w);
    EXPECT_TRUE(Switched(list, false));
    System::Free(combo);
  }
}

// A combo's wrapper freed while its list is down (the combo freed in the
// middle of a choice) does not leave every other combo seen as dropped.
TEST_F(WrapperFreeTest, ComboFreedWhileDroppedLeavesNoneDropped) {
  auto* combo = new TComboBox(form);
  combo->SetStyle(csDropDownList);
  Placed(combo, 140, 24);
  for (int i = 0; i < 5; ++i) combo->Items()->Add("item " + std::to_string(i));
  auto* w = Wrap<TacComboBoxWnd>(combo);
  SendMessageA(combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
  skintest::Pump();
  ASSERT_TRUE(w->DroppedDown());
  Free(w);
  System::Free(combo);
  skintest::Pump();

  auto* other = new TComboBox(form);
  Placed(other, 140, 24);
  EXPECT_FALSE(Wrap<TacComboBoxWnd>(other)->DroppedDown());
}

}  // namespace wrapperfree
