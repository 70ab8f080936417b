/*
 * Computes where the pieces of a skinned form's frame go: the size of the cache bitmap, the copies
 * taken from it, the caption text, the look of the buttons and the menu line. No function draws or
 * keeps state; each returns its result for the caller to carry out, except OldSkinPixelFix, which
 * edits one pixel in place. Copy lists pair a destination rectangle with a source point and are
 * built through AddBlit. Apart from that helper the functions don't call one another, so the
 * numbers passed to them must describe the same frame.
 */
#include "skin/forms/sFramePaint.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Sframepaint {

namespace {

// Drops empty or negative sizes, so callers can subtract widths without testing each strip first.
// List order is the order of the calls.
void AddBlit(TacBlits& out, Integer x, Integer y, Integer w, Integer h, Integer sx, Integer sy) {
  if (w <= 0 || h <= 0) return;
  out.push_back({Bounds(x, y, w, h), Point(sx, sy)});
}

}  // namespace

TacCacheLayout CacheLayout(const TacCacheInput& in) {
  TacCacheLayout l;
  // TitleBottomY already contains the top shadow. An iconic child therefore takes it off again,
  // and the ExBorders branch adds both shadows once for either kind of height. With border 4,
  // caption 19 and shadow 10 the title ends at 33 and the iconic height starts at 25.
  l.TitleBottomY = in.SysBorderHeightSys + in.CaptionHeight + in.Shadow.Top;
  l.Height = in.IconicChild ? l.TitleBottomY - in.Shadow.Top + 2 : in.FormHeight;
  if (in.ExBorders)
    l.Height += in.DiffBorder + in.DiffTitle + in.Shadow.Top + in.Shadow.Bottom + (in.MenuHeight > 0 ? 1 : 0);
  l.Width = in.CaptionWidth;
  l.Frame = Rect(in.Shadow.Left, in.Shadow.Top, l.Width - in.Shadow.Right, l.Height - in.Shadow.Bottom);
  return l;
}

// The outer max covers a mask with no states: states - 1 is then -1 and the answer is still 0.
// With one state an active form also gets 0.
Integer ItemState(bool formActive, Integer states) {
  return std::max(0, std::min(formActive ? 1 : 0, states - 1));
}

// The order of the tests matters: simple painting wins over border and parent. A form without a
// border still gets the full item when it has a parent, unless exBorderMode1 is set.
TacFrameFill FrameFillKind(bool simplePainting, bool exBorders, bool haveBorder, bool hasParent,
                           bool exBorderMode1) {
  if (simplePainting) return exBorders ? TacFrameFill::SimpleExBorders : TacFrameFill::SimpleBand;
  if (haveBorder || (hasParent && !exBorderMode1)) return TacFrameFill::FullItem;
  return TacFrameFill::BackgroundOnly;
}

TRect SimpleBandRect(Integer cacheWidth, Integer captionHeight, Integer borderWidthSkin, Integer lines,
                     Integer menuHeight) {
  return Rect(0, 0, cacheWidth, captionHeight + borderWidthSkin + lines * menuHeight + 1);
}

TacBlits CaptionCopies(const TacNcCopyInput& in) {
  TacBlits out;
  // Source and destination rows differ for the side strips: they are written from y but read from
  // s, below caption, menu and form border. With border 4, caption 19, one menu line of 20 and no
  // form border, s is 23 + 21 = 44.
  const Integer hdr = in.SysBorderHeight + in.CaptionHeight + (in.Iconic ? 1 : 0);
  const Integer y = in.CaptionStyle ? in.HeaderHeight : in.BorderHeightSkin;
  const Integer m = in.MenuPresent ? in.Lines * in.MenuHeight + 1 : 0;
  const Integer bw = in.BorderWidthSkin;
  const Integer bh = in.BorderHeightSkin;
  const Integer s = hdr + m + in.FormBorderWidth;  // source row of the side strips
  // When y is 0 the top strip falls back to the menu height m, and without a menu it disappears.
  AddBlit(out, 0, 0, in.CaptionWidth, y != 0 ? y : m, 0, 0);
  AddBlit(out, 0, y, bw, in.CacheHeight - y, 0, s);
  AddBlit(out, bw, in.FormHeight - bh, in.CaptionWidth - bw, bh, in.SysBorderWidth + in.FormBorderWidth,
          in.FormHeight - bh);
  // The right strip mirrors the left one.
  AddBlit(out, in.CacheWidth - bw, y, bw, in.CacheHeight - y, in.CacheWidth - bw, s);
  return out;
}

// Source and destination positions are the same in each strip. A thickness t of 0 gives an empty
// list, since every strip has t as its width or height.
TacBlits ThickFrameCopies(Integer formWidth, Integer formHeight, Integer cacheWidth, Integer cacheHeight,
                          Integer t) {
  TacBlits out;
  AddBlit(out, 0, 0, formWidth, t, 0, 0);
  AddBlit(out, 0, t, t, cacheHeight, 0, t);
  AddBlit(out, t, formHeight - t, formWidth - t, t, t, formHeight - t);
  AddBlit(out, cacheWidth - t, t, t, cacheHeight, cacheWidth - t, t);
  return out;
}

TacBlits ExBorderCopies(const TacExNcCopyInput& in) {
  TacBlits out;
  // Destinations use the real system frame, sources the larger skinned one in the cache, hence the
  // separate Sys and Skin widths. x0 also serves as the vertical border size.
  const Integer x0 = in.SysBorderWidthSys;
  const Integer y0 = in.CaptionHeightSys + x0 - (in.MaxTitleTaller ? 4 : 0);
  const Integer lineBand = in.Lines * in.MenuHeight;
  const Integer mb = lineBand + (in.OwnMenu ? 1 : 0) + in.FormBorderWidth;
  const Integer w = in.CacheWidth, h = in.CacheHeight;
  // With no menu lines, no own menu and no form border, mb is 0 and this copy is dropped.
  AddBlit(out, x0, y0, w - in.Shadow.Left - in.Shadow.Right, mb, in.SysBorderWidthSkin + in.Shadow.Left,
          in.OffsetY - (lineBand + in.FormBorderWidth + 1));
  const Integer b = in.FormBorderWidth;
  if (b > 0) {
    AddBlit(out, x0, y0 + mb, b, in.FormHeight - x0, in.OffsetX - b, in.OffsetY);
    AddBlit(out, b + x0, in.FormHeight - b - x0, in.FormWidth - b - x0 - b, b,
            in.BorderWidthSkin + in.Shadow.Left, h - in.BorderWidthSkin - in.Shadow.Bottom);
    AddBlit(out, in.FormWidth - b - x0, y0 + mb, b, h - x0, w - in.BorderWidthSkin - in.Shadow.Right,
            in.OffsetY);
  }
  return out;
}

TRect TitleSectionRect(const TRect& frame, Integer titleBottomY, bool iconicChild) {
  return Rect(frame.Left, frame.Top, frame.Right, iconicChild ? frame.Bottom : titleBottomY);
}

TacButtonsBG ButtonsBackground(Integer captionWidth, Integer sysBorderWidthSkin, Integer titleBtnsWidth,
                               const TRect& shadow, Integer sysBorderHeightSkin, Integer captionHeight,
                               Integer sysBorderWidthSys, Integer menuHeight, bool all) {
  TacButtonsBG bg;
  // The background reaches 10 pixels further left than borders, buttons and shadow need. For a
  // caption width of 400, border 4, buttons 60 and right shadow 10, Width is 84 and the origin is
  // at x = 315.
  bg.Width = sysBorderWidthSkin + titleBtnsWidth + shadow.Right + 10;
  bg.BitmapHeight = sysBorderHeightSkin + captionHeight + sysBorderWidthSys + menuHeight + shadow.Top;
  bg.CopyHeight = all ? bg.BitmapHeight : sysBorderHeightSkin + captionHeight;
  bg.Origin = Point(captionWidth - bg.Width - 1, 0);
  return bg;
}

TacButtonLook ButtonLook(Integer imageIndex, Integer buttonState, bool fadeRunning, bool formActive,
                         bool enabled) {
  TacButtonLook look;
  if (imageIndex < 0) return look;
  look.Draw = true;
  look.State = fadeRunning ? 0 : buttonState;
  // A running fade forces state 0, so on an inactive form or a disabled button it gets mode 2.
  // Without a fade, a hot or pressed button keeps mode 1 even there.
  const bool faded = (look.State == 0 || fadeRunning) && (!formActive || !enabled);
  look.Mode = faded ? 2 : 1;
  return look;
}

std::vector<TacSysButtonUse> SystemButtons(const TacSysMenuFlags& f) {
  std::vector<TacSysButtonUse> out;
  if (!f.HasSysMenuObject || !f.BiSystemMenu) return out;
  // Close stays in the list when VisibleClose is false and carries that flag along, whereas a
  // hidden maximize or minimize button is left out.
  out.push_back({TacSysButton::Close, f.VisibleClose});
  if (f.VisibleMax) out.push_back({TacSysButton::Max, f.EnabledMax});
  if (f.VisibleMin) out.push_back({TacSysButton::Min, f.EnabledMin});
  if (f.BiHelp) out.push_back({TacSysButton::Help, true});
  return out;
}

TacCaptionLayout CaptionLayout(const TacCaptionInput& in) {
  TacCaptionLayout out;
  Integer l = in.SysBorderWidthSkin + (in.IconVisible ? in.IconWidth : 0) + in.BiLeft + in.Shadow.Left +
              (in.CaptionSection ? 2 : 0) + 4;
  Integer r = in.CacheWidth - in.TitleBtnsWidth - in.Shadow.Right - 12;
  if (in.BesideTitleBar) {
    l = in.BarBandLeft;
    r = in.BarBandRight;
  }
  // t0 only decides whether there is room for text at all; the text's own top comes from
  // TitleMiddleY.
  const Integer t0 = in.Maximized ? (in.ExBorders ? in.Shadow.Top + 1 : 3) : in.Shadow.Top + 2;
  if (l >= r || t0 >= in.TitleBottomY) return out;
  out.Draw = true;
  const Integer top = in.TitleMiddleY - in.TextHeight / 2;
  TacAlign align = in.Alignment;
  if (in.RightToLeft && align != TacAlign::Center)
    align = align == TacAlign::Left ? TacAlign::Right : TacAlign::Left;
  // Between 30 and 230, text of 80 with 16 added needs 100. Right alignment starts it at 130;
  // centring gives 80 to 160. Text that doesn't fit keeps the left edge of the band, so its
  // beginning stays visible.
  const Integer need = in.TextWidth + in.AddedWidth + 4;
  if (align == TacAlign::Right) {
    if (need < r - l) l = r - need;
  } else if (align == TacAlign::Center) {
    l = std::max(l, l + (r - l - need) / 2);
    r = std::min(l + in.TextWidth, r);
  }
  out.Text = Rect(l, top, r, top + in.TextHeight);
  return out;
}

TRect CaptionSectionRect(const TRect& measured) {
  return Rect(measured.Left - 4, measured.Top - 2, measured.Right + 4, measured.Bottom + 2);
}

const char* GlowSizeKey(bool formActive, bool x64WithoutAero, double skinVersion) {
  // The version counts only together with x64WithoutAero, and 7.5 itself still falls under this
  // case.
  if (x64WithoutAero && skinVersion <= 7.5) return "";
  return formActive ? "HGSIZE" : "GSIZE";
}

TacBlits SimpleClientBorderCopies(const TRect& client, const TacMaskWidths& mask, Integer d, Integer offsetX,
                                  Integer offsetY) {
  TacBlits out;
  // d is the part of the mask's border left out of these copies. With a right mask of 6, d = 2 and
  // a client edge at 300, the strip covers 296 to 300; a side no wider than d is dropped.
  if (d <= 0) return out;
  const Integer cw = client.Width(), ch = client.Height();
  auto add = [&](Integer x, Integer y, Integer w, Integer h) {
    AddBlit(out, x, y, w, h, offsetX + x, offsetY + y);
  };
  add(client.Left, client.Top, cw, mask.Top - d);
  add(client.Left, client.Top, mask.Left - d, ch);
  add(client.Right + d - mask.Right, client.Top, mask.Right - d, ch);
  add(client.Left, client.Bottom + d - mask.Bottom, client.Right, mask.Bottom - d);
  return out;
}

TacBlits GripBorderCopies(const TacGripInput& in) {
  TacBlits out;
  const Integer sb = in.SysBorderWidthSkin;
  // Only the part of the mask border that exceeds the system border overlaps the grip. With
  // MaskRight 7, border 4 and an image 16 wide, three columns go to x = 13.
  if (in.MaskRight > sb)
    AddBlit(out, in.ImageWidth - (in.MaskRight - sb), 0, in.MaskRight - sb, in.ImageHeight,
            in.CacheWidth - in.MaskRight - in.Shadow.Right,
            in.CacheHeight - sb - in.ImageHeight - in.Shadow.Bottom);
  if (in.MaskBottom > sb)
    AddBlit(out, 0, in.ImageHeight - (in.MaskBottom - sb), in.ImageWidth, in.MaskBottom - sb,
            in.CacheWidth - sb - in.ImageWidth - in.Shadow.Right,
            in.CacheHeight - in.MaskBottom - in.Shadow.Bottom);
  return out;
}

std::vector<TPoint> FormBorderPolyline(Integer x, Integer y, bool moving, Integer formWidth,
                                       Integer formHeight, const TRect& sizing, const TacMdiShift& mdi) {
  Integer dx = 0, dy = 0;
  if (mdi.Child) {
    dx = mdi.MainSysBorderWidth + mdi.MainLeft + mdi.MainBorderWidth + 1;
    dy = 2 * mdi.MainSysBorderHeight + mdi.MainTop + mdi.MainCaptionHeight +
         (mdi.MainMenuPresent ? mdi.MainLines * mdi.MainMenuHeight : 0) + mdi.MainBorderWidth - 2;
  }
  TRect r = moving ? Rect(x + dx, y + dy, x + dx + formWidth, y + dy + formHeight)
                   : Rect(sizing.Left + dx, sizing.Top + dy, sizing.Right + dx, sizing.Bottom + dy);
  // The first corner is repeated at the end because a polyline doesn't close itself.
  return {Point(r.Left, r.Top), Point(r.Left, r.Bottom), Point(r.Right, r.Bottom), Point(r.Right, r.Top),
          Point(r.Left, r.Top)};
}

TRect TitleCoverBounds(const TacCoverInput& in) {
  if (in.ExBorders) {
    // With extended borders only the menu band is covered, inset by the system border on both
    // sides; FullHeight and HeaderHeight play no part.
    const Integer band = in.Lines * in.MenuHeight;
    const Integer top = in.FormTop + in.OffsetY - (band + 1) - in.Shadow.Top - in.DiffTitle;
    return Bounds(in.FormLeft + in.SysBorderWidthSys, top, in.FormWidth - 2 * in.SysBorderWidthSys, band + 2);
  }
  return Bounds(in.FormLeft, in.FormTop, in.FormWidth, in.FullHeight ? in.FormHeight : in.HeaderHeight);
}

// Merges a child's menu items into the main ones by GroupIndex, child items replacing main items
// of the same group. Main groups 0, 1, 2 and two child items of group 1 give main 0, child 0,
// child 1, main 2 at positions 0 to 3. Both lists are expected in ascending group order.
std::vector<TacMenuStep> MenuLineSteps(const TacMenuLineInput& in) {
  std::vector<TacMenuStep> out;
  Integer x = in.StartX, y = in.StartY;
  Integer lastGroup = -1;
  Integer position = 0;
  std::size_t nextChild = 0;  // the child item after the last one handled
  const bool merge = in.ChildMenu;
  if (in.ChildIconFirst) {
    // The maximized child's system menu holds the first position.
    x += in.ChildIconWidth;
    position = 1;
  }
  // Draws a run of child items for a main item of group g; true when the
  // run began with an item of group g.
  auto mergeStep = [&](Integer g, bool mainItemsRemain) {
    if (!merge) return false;
    std::size_t i = nextChild;
    auto eligible = [&](const TacMenuItem& c) { return c.Visible && c.DrawEvents; };
    while (i < in.ChildItems.size()) {
      const TacMenuItem& c = in.ChildItems[i];
      if (eligible(c) && c.GroupIndex > lastGroup && c.GroupIndex <= g) break;
      ++i;
    }
    // nextChild stays unchanged here, so a child item of a higher group is still found for a later
    // main item.
    if (i >= in.ChildItems.size()) return false;
    const bool beganWithG = in.ChildItems[i].GroupIndex == g;
    for (; i < in.ChildItems.size(); ++i) {
      const TacMenuItem& c = in.ChildItems[i];
      if (c.GroupIndex > g && mainItemsRemain) break;
      if (!eligible(c)) continue;
      if (x + c.Width > in.BreakWidth) {
        x = in.StartX;
        y += in.MenuHeight;
      }
      out.push_back({true, static_cast<Integer>(i), position, Rect(x, y, x + c.Width, y + in.MenuHeight)});
      ++position;
      x += c.Width;
      lastGroup = c.GroupIndex;
    }
    nextChild = i;
    return beganWithG;
  };
  for (std::size_t m = 0; m < in.Main.size(); ++m) {
    const TacMenuItem& item = in.Main[m];
    const bool childFirst = mergeStep(item.GroupIndex, true);
    // The lastGroup test also catches a run that began in a lower group and ended in this one, and
    // further main items of a group already replaced.
    if (childFirst || item.GroupIndex == lastGroup || !item.Visible) continue;
    // Main items carry no rectangle of their own, but their width must still move x, or the child
    // items after them would be placed too far left.
    out.push_back({false, static_cast<Integer>(m), position, {}});
    ++position;
    x += item.Width;
  }
  // Child items beyond the last main group follow here; false turns off the group limit so that
  // the run goes on to the end.
  mergeStep(INT_MAX, false);
  return out;
}

void OldSkinPixelFix(Byte& b, Byte& g, Byte& r, Byte& a) {
  if (a == 255) return;
  // The spread is taken before the channels are darkened. Greys have a spread of 0 and stay as
  // they are, like opaque pixels.
  const int d = std::max({std::abs(b - g), std::abs(r - g), std::abs(r - b)});
  if (d == 0) return;
  b = static_cast<Byte>(b - (b >> 4));
  g = static_cast<Byte>(g - (g >> 4));
  r = static_cast<Byte>(r - (r >> 4));
  // Stronger colour raises alpha more: 100, 100, 116 with alpha 155 becomes 94, 94, 109 with alpha
  // 205. From a spread of 64 on the sum reaches 255 or more, and without the cap the cast to Byte
  // would wrap.
  const double na = a + 2.0 * (255 - a) * std::sqrt(d / 255.0);
  a = static_cast<Byte>(std::min(255L, std::lround(na)));
}

}  // namespace Sframepaint
