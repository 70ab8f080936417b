/*
 * Turns plain numbers and rectangles into the list view's drawing and scrolling decisions, without
 * touching a window or keeping state. Display positions and item indexes are different things
 * here: PositionAt answers a position, while ColumnState compares item indexes. The callers read
 * the facts from the window first and apply the answer afterwards.
 */
#include "skin/hooks/acListViewWnd.h"

#include <algorithm>
#include <cstdlib>

namespace Aclistviewwnd {

Integer ViewStyleOf(intptr_t LvView) {
  switch (LvView) {
    case 0:
      return 0;
    case 1:
      return 3;
    case 2:
      return 1;
    default:
      return 2;
  }
}

Integer ColumnState(Integer Index, Integer DownColumn, Integer HotColumn) {
  if (Index == DownColumn) return 2;
  if (DownColumn < 0 && Index == HotColumn) return 1;
  return 0;
}

Integer PositionAt(const std::vector<TRect>& SectionRects, TPoint P) {
  for (size_t i = 0; i < SectionRects.size(); ++i)
    if (SectionRects[i].Contains(P)) return Integer(i);
  return -2;
}

TRect EmptyArea(const std::vector<TRect>& SectionRects, Integer HeaderWidth, Integer HeaderHeight) {
  // Sections that are empty do not count. Without a remaining section the whole header is the
  // answer; sections that reach HeaderWidth leave no width between Left and Right.
  Integer right = 0;
  for (const TRect& r : SectionRects)
    if (!r.IsEmpty()) right = std::max(right, r.Right);
  return Rect(right, 0, HeaderWidth, HeaderHeight);
}

Integer AllColWidth(const std::vector<Integer>& Widths) {
  Integer sum = 0;
  for (Integer w : Widths) {
    if (std::abs(w) > 999999) break;
    sum += w;
  }
  return sum;
}

TacSortArrow SortArrowOf(uint32_t Format) {
  if (Format & 0x200) return TacSortArrow::Down;
  if (Format & 0x400) return TacSortArrow::Up;
  return TacSortArrow::None;
}

TacHeaderItemLayout HeaderItemLayout(const TacHeaderItemFacts& F, Integer ImageHeight) {
  TRect t = Rect(4, 1, std::max<Integer>(0, F.Width) - 4, std::max<Integer>(0, F.Height) - 1);
  const Integer arrowW = F.ArrowWidth > 0 ? F.ArrowWidth + 6 : 0;
  // Example: a section 100 by 20, right aligned, text 40, arrow 9. The box is 45 and arrowW 15, so
  // the caption spans 36 to 81 and the arrow 87 to 96, the inner edge.
  const Integer box = F.TextWidth + 5;
  switch (F.Format & 3) {
    case 1:
      t.Right -= arrowW;
      t.Left = t.Right - box;
      break;
    case 2:
      t.Left += (t.Width() - (box + arrowW + F.ImageOffset)) / 2 + F.ImageOffset;
      t.Right = t.Left + box;
      break;
    default:
      t.Left += F.ImageOffset;
      t.Right = t.Left + box;
      break;
  }
  TacHeaderItemLayout l;
  l.Arrow = Point(t.Right + 6, (t.Height() - F.ArrowHeight) / 2);
  const Integer d = F.Pressed ? 1 : 0;
  l.Image = Point(t.Left + d - F.ImageOffset, (t.Height() - ImageHeight) / 2 + d);
  l.Text = Rect(t.Left + d, t.Top + d, t.Right + d, t.Bottom + d);
  return l;
}

Integer ThumbPos(uintptr_t WParam, intptr_t LParam) {
  if (LParam != 0) return Integer(LParam);
  return Integer((WParam >> 16) & 0xFFFF);
}

Integer ThumbScrollDelta(bool Vertical, Integer Pos, Integer LastPos, Integer ViewStyle, Integer ItemExtent) {
  const Integer d = Pos - LastPos;
  // Example: report view, position 12 after 10, items 17 high: 34 pixels.
  if (Vertical) return d == 0 ? 0 : (ViewStyle == 3 ? d * ItemExtent : d);
  return ViewStyle == 2 ? d * ItemExtent : d;
}

}  // namespace Aclistviewwnd
