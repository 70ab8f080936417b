#include "skin/forms/acTitleBar.h"

#include <algorithm>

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

TacBarSums CalcSizes(std::vector<TacLayoutItem>& items, const TRect& bar, int32_t barMiddleY,
                     int32_t buttonsRight) {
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
  int32_t cursor[4];
  cursor[tbaLeft] = bar.Left;
  cursor[tbaRight] = bar.Right - s.RightItemsWidth;
  cursor[tbaCenter] = bar.Left + (buttonsRight - bar.Left - s.CenterItemsWidth) / 2;
  cursor[tbaCenterInSpace] = bar.Left + s.LeftItemsWidth +
                             (bar.Width() - s.RightItemsWidth - s.LeftItemsWidth - s.SpaceItemsWidth) / 2;
  for (TacLayoutItem& it : items) {
    if (!it.Visible) continue;
    int32_t top;
    switch (it.Style) {
      case bsMenu:
        top = bar.Top;
        break;
      case bsTab:
        top = bar.Bottom - it.Height;
        break;
      default:
        top = barMiddleY - it.Height / 2;
        break;
    }
    int32_t& x = cursor[it.Align];
    it.ItemRect = Rect(x, top, x + it.Width, top + it.Height);
    x += it.Width;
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
