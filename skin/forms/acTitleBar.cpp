#include "skin/forms/acTitleBar.h"

#include <algorithm>
#include <cstdlib>

namespace Actitlebar {

int32_t IntXMargin(TacBtnStyle style) {
  return style == bsMenu ? 4 : 0;
}

TacSize UpdateSize(const TacSizeInput& in, bool noResize, const TacMeasurer& measure) {
  TacSize out;
  TSize c = in.Image;
  if (!in.Caption.empty()) {
    const TSize t = measure.Caption ? measure.Caption(in.Caption) : TSize{};
    if (c.cx != 0) c.cx += in.Spacing;
    c.cx += t.cx + (in.Style == bsTab ? 4 : 0);
    c.cy = std::max(c.cy, t.cy);
  }
  if ((in.Style == bsButton || in.Style == bsMenu) && in.HasDropdown)
    c.cx += (in.Style == bsMenu ? 4 : 1) + (measure.ArrowWidth ? measure.ArrowWidth() : 0);
  if (in.Style == bsMenu || in.Style == bsTab) c.cy += 1;
  out.Content = c;
  if (!noResize && in.Style != bsSpacing) {
    out.Resize = true;
    out.Width = std::max(16, (IntXMargin(in.Style) + in.ItemsMargin) * 2 + c.cx);
    out.Height = std::max(16, in.ItemsMargin * 2 + c.cy);
  }
  return out;
}

namespace {

// One layout of the items; the groups named in without are left out.
TacBarSums Lay(std::vector<TacLayoutItem>& items, const TRect& bar, int32_t barMiddleY, int32_t buttonsRight,
               const std::vector<TacItemAlign>& without) {
  TacBarSums s;
  for (const TacLayoutItem& it : items) {
    if (!it.Visible) continue;
    switch (it.Align) {
      case tbaLeft:
        s.LeftItemsWidth += it.Width;
        break;
      case tbaRight:
        s.RightItemsWidth += it.Width;
        break;
      case tbaCenter:
        s.CenterItemsWidth += it.Width;
        break;
      case tbaCenterInSpace:
        s.SpaceItemsWidth += it.Width;
        break;
    }
  }
  // Within the bar's height: an item taller than the title (a large title
  // font) is cut to it rather than drawn over the frame and the form.
  auto place = [&](TacLayoutItem& it, int32_t x) {
    const int32_t h = std::min(it.Height, std::max(0, bar.Height()));
    int32_t top;
    switch (it.Style) {
      case bsMenu:
        top = bar.Top;
        break;
      case bsTab:
        top = bar.Bottom - h;
        break;
      default:
        top = barMiddleY - h / 2;
        break;
    }
    top = std::clamp(top, bar.Top, std::max(bar.Top, bar.Bottom - h));
    it.ItemRect = Rect(x, top, x + it.Width, top + h);
  };
  // An item that finds no room of its own is not shown: none covers
  // another or the caption.
  auto drop = [](TacLayoutItem& it) { it.ItemRect = TRect(); };

  // The left group from the left, as far as the bar goes.
  int32_t leftEnd = bar.Left;
  for (TacLayoutItem& it : items) {
    if (!it.Visible || it.Align != tbaLeft) continue;
    if (leftEnd + it.Width > bar.Right) {
      drop(it);
      continue;
    }
    place(it, leftEnd);
    leftEnd += it.Width;
  }
  // The right group ending at the right; its first items go while it
  // would reach into the left group.
  int32_t rightWidth = s.RightItemsWidth;
  size_t dropped = 0;
  for (TacLayoutItem& it : items) {
    if (!it.Visible || it.Align != tbaRight) continue;
    if (bar.Right - rightWidth >= leftEnd) break;
    drop(it);
    rightWidth -= it.Width;
    ++dropped;
  }
  const int32_t rightStart = bar.Right - rightWidth;
  int32_t x = rightStart;
  size_t seen = 0;
  for (TacLayoutItem& it : items) {
    if (!it.Visible || it.Align != tbaRight || seen++ < dropped) continue;
    place(it, x);
    x += it.Width;
  }
  // Centred items on the title up to the buttons, kept between the two
  // groups; in-space items between the groups. A group without room goes.
  std::vector<TRect> middle;  // placed groups, by left edge
  for (TacItemAlign align : {tbaCenter, tbaCenterInSpace}) {
    const int32_t w = align == tbaCenter ? s.CenterItemsWidth : s.SpaceItemsWidth;
    if (w == 0) continue;
    if (std::find(without.begin(), without.end(), align) != without.end()) {
      for (TacLayoutItem& it : items)
        if (it.Visible && it.Align == align) drop(it);
      continue;
    }
    const int32_t want = align == tbaCenter ? bar.Left + (buttonsRight - bar.Left - w) / 2
                                            : leftEnd + (rightStart - leftEnd - w) / 2;
    // The free stretch nearest to where the group wants to be.
    bool found = false;
    int32_t start = 0, a = leftEnd;
    for (size_t k = 0; k <= middle.size(); ++k) {
      const int32_t b = k < middle.size() ? middle[k].Left : rightStart;
      if (b - a >= w) {
        const int32_t c = std::clamp(want, a, b - w);
        if (!found || std::abs(c - want) < std::abs(start - want)) start = c;
        found = true;
      }
      if (k < middle.size()) a = middle[k].Right;
    }
    for (TacLayoutItem& it : items) {
      if (!it.Visible || it.Align != align) continue;
      if (!found) {
        drop(it);
        continue;
      }
      place(it, start);
      start += it.Width;
    }
    if (found) {
      middle.push_back(Rect(start - w, bar.Top, start, bar.Bottom));
      std::sort(middle.begin(), middle.end(), [](const TRect& l, const TRect& r) { return l.Left < r.Left; });
    }
  }
  // The caption's band: the widest gap between the groups.
  s.TextLeft = leftEnd;
  s.TextRight = rightStart;
  if (!middle.empty()) {
    int32_t best = -1, a = leftEnd;
    for (size_t i = 0; i <= middle.size(); ++i) {
      const int32_t b = i < middle.size() ? middle[i].Left : rightStart;
      if (b - a > best) {
        best = b - a;
        s.TextLeft = a;
        s.TextRight = b;
      }
      if (i < middle.size()) a = middle[i].Right;
    }
  }
  return s;
}

}  // namespace

TacBarSums CalcSizes(std::vector<TacLayoutItem>& items, const TRect& bar, int32_t barMiddleY,
                     int32_t buttonsRight, int32_t captionRoom) {
  // The form's caption comes before the middle groups: they give way (the
  // in-space group first) until it has room for at least an ellipsis.
  std::vector<TacItemAlign> without;
  TacBarSums s = Lay(items, bar, barMiddleY, buttonsRight, without);
  for (TacItemAlign align : {tbaCenterInSpace, tbaCenter}) {
    if (s.TextRight - s.TextLeft >= captionRoom) break;
    without.push_back(align);
    s = Lay(items, bar, barMiddleY, buttonsRight, without);
  }
  return s;
}

TacSectionNames SectionNames(TacBtnStyle style) {
  switch (style) {
    case bsButton:
      return {"TB_BTN", "TOOLBUTTON"};
    case bsMenu:
      return {"TB_MENUBTN", ""};
    case bsTab:
      return {"TB_TAB", "TABTOP"};
    default:
      return {};
  }
}

std::vector<int32_t> PaintOrder(const std::vector<TacPaintFacts>& items, int32_t captionWidth) {
  std::vector<int32_t> order;
  auto shown = [&](const TacPaintFacts& it) {
    return it.Visible && it.ItemRect.Left > 0 && it.ItemRect.Right < captionWidth;
  };
  for (bool downTabs : {false, true})
    for (int32_t i = static_cast<int32_t>(items.size()) - 1; i >= 0; --i)
      if (items[size_t(i)].DownTab == downTabs && shown(items[size_t(i)])) order.push_back(i);
  return order;
}

int32_t ShownState(int32_t state, bool menuDropped, bool down) {
  return menuDropped || down ? StPressed : state;
}

uint32_t MenuButtonPixel(uint32_t stored) {
  if ((stored & 0xFFFFFFu) == 0xFF00FFu) return stored;
  const uint32_t a = 255u - (stored >> 24);
  auto mul = [a](uint32_t c) { return (c * a) >> 8; };
  const uint32_t r = mul((stored >> 16) & 0xFF), g = mul((stored >> 8) & 0xFF), b = mul(stored & 0xFF);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

TRect MenuButtonSource(int32_t pictureWidth, int32_t pictureHeight, int32_t state) {
  const int32_t w = pictureWidth / 3;
  const int32_t s = std::clamp(state, 0, 2);
  return Rect(s * w, 0, (s + 1) * w, pictureHeight);
}

int32_t ItemCode(int32_t index) {
  return 2000 + index;
}

int32_t ItemIndexOfCode(int32_t code) {
  return code >= 2000 && code <= 2255 ? code - 2000 : -1;
}

bool FadesTitleHint(size_t hintLength, bool toolTipAnimation, bool toolTipFade) {
  return hintLength < 100 && toolTipAnimation && toolTipFade;
}

}  // namespace Actitlebar
