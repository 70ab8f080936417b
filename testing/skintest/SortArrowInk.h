// A list header's sort arrow read back from the screen: the header item's
// sort flag set, and the arrow found as the last run of ink columns apart
// from the caption's letters, its rows telling which way it points.
#pragma once

#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <vector>

#include "testing/wintest/WinPixels.h"

namespace skintest {

// The ink of one colour in a header item, as runs of columns that hold it.
struct InkRun {
  int left = 0, right = 0;  // columns, inclusive
};

inline std::vector<InkRun> InkRuns(const wintest::ScreenPixels& px, const RECT& r, unsigned ink) {
  std::vector<InkRun> runs;
  for (int x = r.left; x < r.right; ++x) {
    bool any = false;
    for (int y = r.top; y < r.bottom && !any; ++y) any = px.At(x, y) == ink;
    if (!any) continue;
    if (!runs.empty() && runs.back().right == x - 1)
      runs.back().right = x;
    else
      runs.push_back({x, x});
  }
  return runs;
}

// Gives the header's item that sort flag alone (HDF_SORTUP or HDF_SORTDOWN).
inline void SetSortFlag(HWND header, int index, int sortBit) {
  HDITEMA item{};
  item.mask = HDI_FORMAT;
  ASSERT_TRUE(SendMessageA(header, HDM_GETITEMA, WPARAM(index), LPARAM(&item)));
  item.fmt = (item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN)) | sortBit;
  ASSERT_TRUE(SendMessageA(header, HDM_SETITEMA, WPARAM(index), LPARAM(&item)));
  InvalidateRect(header, nullptr, TRUE);
}

// The item r (screen coordinates) shows an arrow right of its caption,
// apart from it, in the ink colour, pointing the sort's way: its rows
// widest at the bottom for an ascending sort, at the top for a descending
// one.
inline void ExpectSortArrow(const wintest::ScreenPixels& px, const RECT& r, unsigned ink, int sortBit) {
  const std::vector<InkRun> runs = InkRuns(px, r, ink);
  ASSERT_GE(runs.size(), 2u) << "ink " << wintest::Hex(ink);
  // The caption's letters lie close together; the arrow stands apart.
  const InkRun arrow = runs.back();
  const int gap = arrow.left - runs[runs.size() - 2].right - 1;
  EXPECT_GE(gap, 6) << "no arrow apart from the caption (last gap " << gap << ")";
  EXPECT_GE(arrow.right - arrow.left + 1, 5);
  std::vector<int> widths;
  for (int y = r.top; y < r.bottom; ++y) {
    int w = 0;
    for (int x = arrow.left; x <= arrow.right; ++x) w += px.At(x, y) == ink;
    if (w) widths.push_back(w);
  }
  ASSERT_GE(widths.size(), 3u);
  if (sortBit == HDF_SORTUP)
    EXPECT_LT(widths.front(), widths.back());
  else
    EXPECT_GT(widths.front(), widths.back());
}

}  // namespace skintest
