/*
 * Works out the speed button's look and reactions from plain numbers and flags, with no window and
 * no stored state. For layout the caller fills a TacSpeedFacts, measures the caption in the width
 * TextWidth gives, and hands that size to CaptionRect and ImgRect. Both split the free space in
 * the same way, so caption and glyph keep their spacing as long as they get the same facts and
 * size. The remaining functions pick state numbers, geometry for unskinned painting, the menu
 * decision and the length of a fade that replaces another.
 */
#include "skin/controls/sSpeedButton.h"

namespace Sspeedbutton {

namespace {
// Halving drops the remainder toward zero, as C++ division does.
constexpr Integer Half(Integer x) {
  return x / 2;
}
}  // namespace

Integer ArrowWidth(bool dropDown) {
  return dropDown ? DropDownWidth : 0;
}

Integer GenMargin(Integer margin) {
  return margin < 0 ? 0 : margin + 3;
}

Integer GlyphWidth(Integer bitmapWidth, Integer numGlyphs, bool listHoldsImage, Integer listWidth) {
  // A count of zero or less is taken as one, which keeps the divisions below defined. A bitmap 32
  // wide holding 2 glyphs gives 16.
  const Integer n = numGlyphs > 0 ? numGlyphs : 1;
  if (bitmapWidth > 0) return bitmapWidth / n;
  return listHoldsImage ? listWidth / n : 0;
}

Integer GlyphHeight(Integer bitmapHeight, bool listHoldsImage, Integer listHeight) {
  if (bitmapHeight > 0) return bitmapHeight;
  return listHoldsImage ? listHeight : 0;
}

Integer CurrentState(bool downOrExclusive, bool active) {
  if (downOrExclusive) return 2;
  return active ? 1 : 0;
}

Integer DropDownPartState(bool droppedDown, bool down, bool downOrExclusive, bool hot) {
  if (droppedDown || down || downOrExclusive) return 2;
  return hot ? 1 : 0;
}

Integer TextWidth(const TacSpeedFacts& f) {
  if (!f.ShowCaption || !f.HasCaption) return 0;
  // A negative margin enters as it is and widens the result: width 100, margin -1, no arrow part
  // and a left glyph of 16 with spacing 4 give 102 - 20 = 82.
  Integer w = f.Width - 2 * f.Margin - f.ArrowWidth;
  if ((f.Layout == glGlyphLeft || f.Layout == glGlyphRight) && f.GlyphWidth > 0)
    w -= f.GlyphWidth + f.Spacing;
  return w;
}

TRect CaptionRect(const TacSpeedFacts& f, TSize text) {
  const Integer W = f.Width, H = f.Height, AW = f.ArrowWidth, GW = f.GlyphWidth, GH = f.GlyphHeight;
  const Integer S = f.Spacing, GM = GenMargin(f.Margin), TW = text.cx, TH = text.cy;
  const bool hText = GW > 0 && f.HasCaption, vText = GH > 0 && f.HasCaption;
  const Integer glyphGap = GW > 0 ? S : 0;
  Integer l = 0, t = 0, r = 0, b = 0;
  if (f.Layout == glGlyphLeft || f.Layout == glGlyphRight) {
    // GM is taken off here and added again below, so a centred caption does not move with the
    // margin. With W 100, GW 16, S 4, TW 40 and GM 0, dx is 20 and the centred caption runs from
    // 40 to 80; with GM 8, dx is 12 and the result is the same.
    const Integer dx = Half(W - AW - GW - (hText ? S : 0) - TW) - GM;
    t = Half(H - TH);
    b = H - t;
    if (f.Layout == glGlyphLeft) {
      switch (f.Alignment) {
        case txLeftJustify:
          l = GW + f.Margin + glyphGap, r = W - AW - GM - 2 * dx;
          break;
        case txRightJustify:
          l = GM + 2 * dx + GW + glyphGap, r = W - AW - GM;
          break;
        case txCenter:
          l = GW + GM + dx + glyphGap, r = W - AW - GM - dx;
          break;
      }
    } else {
      switch (f.Alignment) {
        case txLeftJustify:
          l = GM;
          break;
        case txRightJustify:
          l = GM + 2 * dx;
          break;
        case txCenter:
          l = GM + dx;
          break;
      }
      r = l + TW;
    }
  } else {
    // Same split, top to bottom: H 60, GH 16, S 4 and TH 13 leave 27, so dy is 13 and a caption
    // below its glyph starts at 33.
    const Integer dy = Half(H - GH - (vText ? S : 0) - TH) - GM;
    l = Half(W - TW - AW);
    r = W - l - AW;
    if (f.Layout == glGlyphTop) {
      t = GH + GM + dy + (vText ? S : 0);
      b = H - dy - GM;
    } else {
      t = GM + dy;
      b = H - dy - GM - GH - (vText ? S : 0);
    }
  }
  TRect res = Rect(l + f.TextOffset - 1, t, r + f.TextOffset + 2, b);
  if (f.Pressed) res = Rect(res.Left + 1, res.Top + 1, res.Right + 1, res.Bottom + 1);
  return res;
}

TRect ImgRect(const TacSpeedFacts& f, TSize text) {
  const Integer W = f.Width, H = f.Height, AW = f.ArrowWidth, GW = f.GlyphWidth, GH = f.GlyphHeight;
  const Integer GM = GenMargin(f.Margin), TW = text.cx, TH = text.cy;
  const bool hasText = f.ShowCaption && GW > 0 && f.HasCaption;
  const Integer S = hasText ? f.Spacing : 0;
  // Must match the split in CaptionRect. With the numbers used there the glyph spans 20 to 36,
  // which leaves the spacing of 4 before the caption at 40.
  const Integer dx = Half(W - AW - GW - S - TW) - GM;
  const Integer dy = Half(H - GH - S - TH) - GM;
  Integer x = 0, y = 0;
  switch (f.Layout) {
    case glGlyphLeft:
      x = f.Alignment == txLeftJustify ? GM : f.Alignment == txRightJustify ? GM + 2 * dx : GM + dx;
      y = Half(H - GH);
      break;
    case glGlyphRight:
      if (f.Alignment == txLeftJustify)
        x = CaptionRect(f, text).Right + f.Spacing;
      else if (f.Alignment == txRightJustify)
        x = W - AW - GW - GM;
      else
        x = Half(W + S + TW - AW - GW);
      y = Half(H - GH);
      break;
    case glGlyphTop:
      x = Half(W - AW - GW) + 1;
      y = GM + dy;
      break;
    case glGlyphBottom:
      x = Half(W - AW - GW) + 1;
      y = H - GM - dy - GH;
      break;
  }
  if (f.Pressed) ++x, ++y;
  // The reflection below the glyph lifts it by a sixth of its height.
  if (f.Reflected) y -= GH / 6;
  return Rect(x, y, x + GW, y + GH);
}

Integer WidthForStyle(Integer width, bool wasDropDown, bool isDropDown) {
  // The caller must still know the old style: 80 becomes 96 on turning into a drop-down button and
  // 80 again on the way back, while equal styles change nothing.
  if (isDropDown && !wasDropDown) return width + DropDownWidth;
  if (wasDropDown && !isDropDown) return width - DropDownWidth;
  return width;
}

TRect DividerRect(Integer width, Integer height) {
  const Integer x = Half(width) - 1;
  return Rect(x, 0, x + 2, height);
}

TacTriangle ArrowTriangle(const TRect& part, bool pushed) {
  const Integer d = pushed ? 1 : 0;
  // Centres a 5 by 5 box in the part. A part from 84 to 100, 22 high, gives the corners (89,8),
  // (94,8) and the tip (91,13); pushed moves all three by one.
  const Integer x = part.Left + Half(part.Width() - 5) + d, y = part.Top + Half(part.Height() - 5) + d;
  return {{TPoint{x, y}, TPoint{x + 5, y}, TPoint{x + 2, y + 5}}};
}

Integer SettledState(bool enabled, Integer state, bool down, Integer groupIndex) {
  constexpr Integer up = 0, disabled = 1, exclusive = 3;
  if (!enabled) return disabled;
  // Only a button that was disabled is settled anew once enabled: a grouped one that is down
  // returns to exclusive, others to up. A press in progress is kept.
  if (state == disabled) return down && groupIndex != 0 ? exclusive : up;
  return state;
}

TacFlatFace FlatFace(bool pushed, bool mouseIn, bool disabled, bool designing, bool transparent) {
  TacFlatFace f;
  // Pushed wins over hover, so a pushed button is sunken even at design time. Edge and Fill
  // exclude each other.
  if (pushed || (mouseIn && !disabled) || designing) {
    f.Edge = pushed ? TacFlatEdge::Sunken : TacFlatEdge::Raised;
    f.Middle = !transparent;
  } else {
    f.Fill = !transparent;
  }
  return f;
}

bool HalfVisible(bool movedRepaint, bool clipEmpty, const TRect& clip, const TRect& bounds) {
  return movedRepaint || clipEmpty || clip.Right < bounds.Right || clip.Bottom < bounds.Bottom;
}

bool OpensMenu(bool leftButton, bool enabled, bool dropDown, bool hasMenu, Integer x, Integer width,
               bool hasOnClick) {
  // At width 100 the arrow part answers from x 85 on; without a click handler x does not matter.
  return leftButton && enabled && dropDown && hasMenu && (x > width - DropDownWidth || !hasOnClick);
}

Integer FramesOwed(bool running, Integer iterations, Integer level) {
  // A fade of 10 iterations stopped at level 4 owes 6, the level at which its successor starts.
  return running ? iterations - level : 1;
}

}  // namespace Sspeedbutton
