// The grid wrapper on a grid of the class library under the test skin: its
// fixed cells painted in the skin's global colour, and the grid's own
// colour back when the wrapper goes.
#include "skin/hooks/acGridWndWin.h"

#include <gtest/gtest.h>

#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Grids.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/WinPixels.h"

namespace {

class GridWrapTest : public skintest::ActestFormTest {};

// A COLORREF keeps red in its low byte, so red and blue are swapped to compare with the pixels
// read back: 0x0000BB becomes 0xBB0000.
unsigned Rgb(COLORREF c) {
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// RDW_UPDATENOW makes the grid paint before the call returns, so the pixels read afterwards show
// its current colour. The buffer is 40 wide and stored row by row, so index 500 is x 20, y 12.
unsigned FixedCellPixel(TDrawGrid* g) {
  RedrawWindow(g->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
  skintest::Pump();
  const std::vector<unsigned> px = wintest::ReadClient(g->Handle(), 40, 40);
  return px[size_t(12 * 40 + 20)];  // inside the top-left fixed cell
}

TEST_F(GridWrapTest, FixedCellsTakeTheGlobalColourAndGetTheirOwnBack) {
  auto* g = new TDrawGrid(form);
  g->SetParent(form);
  g->SetBounds(10, 10, 200, 150);
  form->Show();
  // Taken before the wrapper exists, as the reference for the restore at the end.
  const TColor own = g->FixedColor();
  const unsigned ownShown = Rgb(COLORREF(Graphics::ColorToRGB(own)));
  EXPECT_EQ(FixedCellPixel(g), ownShown);

  auto* data = new TsCommonData(g, true);
  data->SetSkinManager(manager);
  // The section is named before the indexes are updated, and both are done before the wrapper is
  // made from this data.
  data->SetSkinSection("EDIT");
  data->UpdateIndexes();
  TObject* made = Acwrapperkinds::MakeAdapterWrapper(tpGrid, g, data, manager, "EDIT");
  auto* w = dynamic_cast<TacGridWnd*>(made);
  ASSERT_NE(w, nullptr);
  w->SetSkinParams();
  // The index is used as a subscript next, so a negative answer has to stop the test here.
  const Integer global = manager->GetSkinIndex("GLOBALINFO");
  ASSERT_GE(global, 0);
  const TColor skin = manager->Sections[size_t(global)].Color;
  ASSERT_NE(Rgb(COLORREF(skin)), ownShown) << "the test needs a colour of its own";
  EXPECT_EQ(g->FixedColor(), manager->GetGlobalColor());
  EXPECT_EQ(FixedCellPixel(g), Rgb(COLORREF(skin)));

  TacMainWnd* off = w;
  Acsbutils::UninitializeACWnd(g->Handle(), true, false, off);
  EXPECT_EQ(g->FixedColor(), Graphics::ColorToRGB(own)) << "saved as the colour it showed";
  EXPECT_EQ(FixedCellPixel(g), ownShown);
  // The data goes last, since the wrapper was built on it and is taken off first.
  System::Free(data);
}

}  // namespace
