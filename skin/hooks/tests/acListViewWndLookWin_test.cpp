// A list view of the class library (not a skinned one) on a skinned form,
// wrapped by the control adapter, under skins without a sort glyph: its
// header read back from the screen against the skins' values
// (make_test_skins.py: COLHEADER_SECTION, DARK_TEXT).
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "classlib/win/ComCtrlsViews.h"
#include "classlib/win/Forms.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/hooks/acListViewWndWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SortArrowInk.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace list_view_wnd_look_test {

// As 0xRRGGBB: COLHEADER's FONTCOLOR in FORMS, DARK_TEXT in DARKFORMS.
constexpr unsigned kHeaderTextForms = 0x000000;
constexpr unsigned kHeaderTextDark = 0xF0F0E6;

using wintest::Hex;
using wintest::Settle;

// A screen rectangle as the user sees it, in screen coordinates.
using Screen = wintest::ScreenPixels;

// A form with its provider and a report-style list view of the class
// library, listed for the adapter.
struct Shown {
  explicit Shown(const char* skin) {
    manager = Skinhost::MakeManager(skin);
    if (!manager) return;
    manager->ThirdPartyClassLists[size_t(tpListView)]->SetText("TListView");
    form = new TForm(Forms::Application, 1);
    form->AfterConstruction();
    form->SetBounds(40, 40, 420, 300);
    form->HandleNeeded();
    list = new TListView(form);
    list->SetParent(form);
    list->SetBounds(10, 10, 380, 200);
    list->SetViewStyle(vsReport);
    for (const char* caption : {"Name", "Size"}) {
      TListColumn* c = list->Columns()->Add();
      c->SetCaption(caption);
      c->SetWidth(150);
    }
    auto* p = reinterpret_cast<TsSkinProvider*>(
        SendMessageA(form->Handle(), Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(4), 0));
    if (!p) {
      p = new TsSkinProvider(form);
      p->AfterConstruction();
    }
    form->Show();
    SetCursorPos(0, 0);
    Settle(500);
  }
  ~Shown() {
    System::Free(form);
    System::Free(manager);
    Skinhost::Pump();
  }
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TListView* list = nullptr;
};

// The sorted column's header shows an arrow right of its caption, apart
// from it, in the header's text colour, pointing the sort's way, though the
// skin has no glyph for it; the other column shows none.
TEST(ListViewWndLook, SortArrowWithoutTheSkinsGlyph) {
  struct {
    const char* skin;
    int sortBit;  // the first column's sort flag
    unsigned ink;
  } cases[] = {
      {"variants/FORMS", HDF_SORTUP, kHeaderTextForms},
      {"variants/FORMS", HDF_SORTDOWN, kHeaderTextForms},
      {"variants/DARKFORMS", HDF_SORTUP, kHeaderTextDark},
      {"variants/DARKFORMS", HDF_SORTDOWN, kHeaderTextDark},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.skin) + (c.sortBit == HDF_SORTUP ? " up" : " down"));
    Shown s(c.skin);
    ASSERT_NE(s.manager, nullptr);
    // Wrapped by the hooks, not skinned by a control of ours.
    ASSERT_NE(dynamic_cast<TacListViewWnd*>(Acsbutils::WrapperOf(s.list->Handle())), nullptr);
    // The skin has no sort glyph (what this case is about).
    const auto& f = s.manager->FixedIndexes;
    ASSERT_FALSE(
        s.manager->IsValidImgIndex(c.sortBit == HDF_SORTUP ? f.ScrollBtnTopGlyph : f.ScrollBtnBottomGlyph));
    const HWND header = reinterpret_cast<HWND>(SendMessageA(s.list->Handle(), LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    skintest::SetSortFlag(header, 0, c.sortBit);
    Settle(300);

    RECT sorted{}, other{};
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 0, LPARAM(&sorted)));
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 1, LPARAM(&other)));
    MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&sorted), 2);
    MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&other), 2);
    const Screen px(RECT{sorted.left, sorted.top, other.right, other.bottom});
    skintest::ExpectSortArrow(px, sorted, c.ink, c.sortBit);
    // The unsorted column: its caption's letters only, no run apart.
    const std::vector<skintest::InkRun> plain = skintest::InkRuns(px, other, c.ink);
    ASSERT_FALSE(plain.empty());
    for (size_t i = 1; i < plain.size(); ++i) EXPECT_LT(plain[i].left - plain[i - 1].right - 1, 6);
  }
}

}  // namespace list_view_wnd_look_test
