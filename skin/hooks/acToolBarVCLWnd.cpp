// Decisions of the class-library tool bar's wrapper (see the header).
#include "skin/hooks/acToolBarVCLWnd.h"

namespace Actoolbarvclwnd {

// Marked and indeterminate buttons count as pressed even with an empty custom-draw state. Without
// those two, an empty or merely disabled state gives 0, and a hot or otherwise stateful button
// that is not selected or checked gives 1.
Integer ButtonState(const TacButtonFacts& F) {
  if (F.NoState && !F.Marked && !F.Indeterminate) return 0;
  return F.SelectedOrChecked || F.Marked || F.Indeterminate ? 2 : 1;
}

Integer ButtonPartWidth(Integer ButtonWidth, bool DropDown, Integer ArrowSpace) {
  return ButtonWidth - (DropDown ? ArrowSpace : 0);
}

TRect CaptionRect(const TacCaptionInput& In) {
  const Integer pw = ButtonPartWidth(In.ButtonWidth, In.DropDown, In.ArrowSpace);
  TRect r;
  if (In.List) {
    r = Rect(In.HasImage ? In.ImagesWidth + 6 : 1, 2, pw - 2, In.ButtonHeight - 2);
  } else {
    // The text is centred in the part left of the arrow, one pixel wider on the left and two on
    // the right: part 60 and text 30 give x 15 and a box from 14 to 47.
    const Integer x = (pw - In.TextWidth) / 2;
    Integer y0, top;
    if (In.HasImages) {
      // Image, a gap of 3 and text are centred as one block. Height 40, image 16 and text 13 give
      // y0 4 and top 23, and the box ends at 36, just the text's height.
      y0 = (In.ButtonHeight - In.ImagesHeight - In.TextHeight - 3) / 2;
      top = In.ImagesHeight + y0 + 3;
    } else {
      y0 = top = (In.ButtonHeight - In.TextHeight) / 2;
    }
    r = Rect(x - 1, top, pw - x + 2, In.ButtonHeight - y0);
  }
  if (In.State == 2) r = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
  return r;
}

TPoint BackgroundOffset(bool EdgeLeft, bool EdgeTop, Integer Edges, Integer BorderWidth) {
  return Point((EdgeLeft ? Edges : 0) + 2 * BorderWidth, (EdgeTop ? Edges : 0) + 2 * BorderWidth);
}

Integer ArrowState(bool Dropped, bool HasMenu, bool Down, bool Hot) {
  if ((Dropped && HasMenu) || Down) return 2;
  return Hot ? 1 : 0;
}

TPoint ArrowPoint(Integer ArrowSpace, Integer W, Integer H, Integer PartWidth, Integer BarButtonHeight) {
  return Point((ArrowSpace - (W + 3)) / 2 + PartWidth + 2, (BarButtonHeight - H) / 2);
}

std::array<TRect, 4> FrameStrips(const TRect& CR, Integer W, Integer H) {
  return {Rect(0, 0, W, CR.Top), Bounds(0, CR.Top, CR.Left, CR.Height()),
          Bounds(0, CR.Bottom, W, H - CR.Height() - CR.Top),
          Bounds(CR.Right, CR.Top, W - CR.Left - CR.Width(), CR.Height())};
}

bool NoFrame(const TRect& CR, Integer W, Integer H) {
  return CR.Left <= 0 && CR.Top <= 0 && CR.Right == W && CR.Bottom == H;
}

TacHotMove HotMove(Integer Hot, Integer Index, bool IndexEnabled, bool OldDown, bool NewDown) {
  // A disabled button under the mouse leaves the old one hot, while -1 passes through and clears
  // it.
  if (Index == Hot || (Index != -1 && !IndexEnabled)) return {Hot, {}};
  TacHotMove m{Index, {}};
  if (Hot != -1 && !OldDown) m.Repaint.push_back(Hot);
  if (Index != -1 && !NewDown) m.Repaint.push_back(Index);
  return m;
}

}  // namespace Actoolbarvclwnd
