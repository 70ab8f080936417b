/*
 * Plain arithmetic on rectangles, style bits and section names for skinned tabs, panels and group
 * boxes; no function here keeps state or touches a window. TabPosition and TabStyle turn the
 * control's style into the small numbers the other tab functions switch on. TabsRect and PageRect
 * split the control along one shared edge, SkinTabRect grows a tab's item rectangle into its
 * painted face, and CaptionRect cuts that face back for centring the text.
 */
#include "skin/hooks/acTabWnd.h"

#include <algorithm>

namespace Actabwnd {

namespace {
constexpr uint32_t kVertical = 0x80, kRightOrBottom = 0x2, kFlatButtons = 0x8, kButtons = 0x100;
constexpr Integer kLowered = 1, kRaised = 2;

TRect Grow(const TRect& r, Integer l, Integer t, Integer rr, Integer b) {
  return Rect(r.Left + l, r.Top + t, r.Right + rr, r.Bottom + b);
}
}  // namespace

Integer TabPosition(uint32_t Style) {
  // Right and bottom share one bit, so the vertical bit decides its meaning: 0x82 gives 3, 0x02
  // alone gives 1.
  if (Style & kVertical) return (Style & kRightOrBottom) ? 3 : 2;
  return (Style & kRightOrBottom) ? 1 : 0;
}

Integer TabStyle(uint32_t Style) {
  // The flat bit is tested first: 0x108, with both button bits set, gives 2.
  if (Style & kFlatButtons) return 2;
  return (Style & kButtons) ? 1 : 0;
}

TRect TabsRect(Integer W, Integer H, const TRect& A, Integer Position, bool HasTabs) {
  TRect r = Rect(0, 0, W, H);
  if (!HasTabs) return r;
  // The offsets match those in PageRect, so strip and page meet without gap or overlap: with A.Top
  // 30 the strip ends at 26, where the page begins. Change both together.
  switch (Position) {
    case 0: r.Bottom = A.Top - 4; break;
    case 1: r.Top = A.Bottom + 2; break;
    case 2: r.Right = A.Left - 1; break;
    default: r.Left = A.Right + 1; break;
  }
  return r;
}

TRect PageRect(Integer W, Integer H, const TRect& A, Integer Position, bool HasTabs) {
  TRect r = Rect(0, 0, W, H);
  if (!HasTabs) return r;
  switch (Position) {
    case 0: r.Top = A.Top - 4; break;
    case 1: r.Bottom = A.Bottom + 2; break;
    case 2: r.Left = A.Left - 1; break;
    default: r.Right = A.Right + 1; break;
  }
  return r;
}

TRect SkinTabRect(const TRect& Item, bool Active, Integer Style, Integer Position) {
  // An item without width stays as it is; growing it would make a visible sliver.
  if (Style != 0 || Item.Width() == 0) return Item;
  switch (Position) {
    // An item (10,4,60,24) becomes (8,2,62,26) when selected and (10,4,59,28) otherwise.
    case 0: return Active ? Grow(Item, -2, -2, 2, 2) : Grow(Item, 0, 0, -1, 4);
    case 1: return Active ? Grow(Item, -2, -3, 2, 1) : Grow(Item, 0, -2, -1, 0);
    case 2: return Active ? Grow(Item, -1, -2, 3, 1) : Grow(Item, 0, -1, 3, 0);
    default: return Active ? Grow(Item, -3, -2, 1, 2) : Grow(Item, -2, -1, -1, 0);
  }
}

TRect CaptionRect(const TRect& Face, const TRect& Item, bool Active, Integer Style, Integer Position) {
  TRect r = Face;
  // For an unselected top tab with its face down to 28 and its item down to 24, the box ends at
  // 24.
  if (Active || Style != 0 || Item.Width() == 0) return r;
  if (Position == 0)
    r.Bottom = std::min(r.Bottom, Item.Bottom);
  else if (Position == 1)
    r.Top = std::max(r.Top, Item.Top);
  else if (Position == 2)
    r.Right = std::min(r.Right, Item.Right);
  else
    r.Left = std::max(r.Left, Item.Left);
  return r;
}

Integer TabRow(const TRect& R, const TRect& T, Integer N, Integer Position) {
  if (N < 2) return 1;
  const Integer w = R.Width(), h = R.Height();
  // A degenerate item rectangle has no row of its own.
  if (w <= 0 || h <= 0) return 1;
  // Half an item is added so that small offsets round to the right row: height 20 and bottom 42
  // give 52 / 20 = 2. Right and bottom tabs count backwards, so the row next to the page has the
  // highest number at every position. The default here is bottom, not right.
  switch (Position) {
    case 0: return (R.Bottom + h / 2) / h;
    case 2: return (R.Right + w / 2) / w;
    case 3: return N - (R.Right + w / 2 - T.Left) / w + 1;
    default: return N - (R.Bottom + h / 2 - T.Top) / h + 1;
  }
}

std::string FrameSection(const std::string& Section, bool HasTabs, Integer Position) {
  if (!HasTabs) return "CHECKBOX";
  if (Section != "PAGECONTROL") return Section;
  static const char* const names[] = {"PAGECONTROL", "PAGECONTROLBOTTOM", "PAGECONTROLLEFT", "PAGECONTROLRIGHT"};
  return names[std::clamp<Integer>(Position, 0, 3)];
}

const char* TabSection(Integer Style, Integer Position) {
  if (Style == 1) return "BUTTON";
  if (Style == 2) return "TOOLBUTTON";
  static const char* const names[] = {"TABTOP", "TABBOTTOM", "TABLEFT", "TABRIGHT"};
  return names[std::clamp<Integer>(Position, 0, 3)];
}

TacTabContent FlatTabContent(const TRect& R, Integer TextWidth, Integer IconW, Integer IconH) {
  TacTabContent c;
  c.Box = R;
  if (IconW > 0) {
    c.Icon = TPoint{R.Left + (R.Width() - (TextWidth + IconW + 8)) / 2, R.Top + (R.Height() - IconH) / 2};
    c.Box.Left += IconW;
  }
  return c;
}

TacTabContent SideTabContent(const TRect& R, bool Left, Integer L, Integer D, Integer cx, Integer cy, bool Active) {
  TacTabContent c;
  TRect r = R;
  if (!Left) r = Grow(r, -2, -1, -2, -1);
  const bool icon = cx > 0;
  if (icon && Active) r = Grow(r, 2, 0, 2, 0);
  c.Box = r;
  const Integer x = r.Left + (r.Width() - D) / 2 + (Left ? 0 : D);
  if (icon) {
    // With height 100, icon 16 and text 40, the margin is 20: a left icon begins 36 above the
    // bottom and its text starts 40 above it.
    const Integer y = Left ? r.Bottom - (r.Height() - (cy + 4 + L)) / 2 - cy : r.Top + (r.Height() - (cy + 4 + L)) / 2;
    c.Icon = TPoint{r.Left + (r.Width() - cx) / 2, y};
    c.Text = TPoint{x, Left ? y - 4 : y + cy + 4};
  } else {
    c.Text = TPoint{x, Left ? r.Bottom - (r.Height() - L) / 2 : r.Top + (r.Height() - L) / 2};
  }
  return c;
}

TRect GroupCaptionRect(Integer Width, Integer TextWidth, Integer TextHeight, bool RtlReading) {
  const Integer left = RtlReading ? Width - TextWidth - 14 : 6;
  return Rect(left, 0, std::min(left + TextWidth + 8, Width - 1), std::max<Integer>(4, TextHeight) + 2);
}

const char* PanelSection(Integer BevelOuter, Integer BevelInner, bool Bordered) {
  if (BevelOuter == kLowered) return BevelInner == kRaised ? "GROUPBOX" : "PANEL_LOW";
  if (BevelOuter == kRaised) return BevelInner == kLowered ? "GROUPBOX" : "PANEL";
  return Bordered ? "PANEL_LOW" : "CHECKBOX";
}

TRect PanelCaptionRect(const TRect& Client, Integer BorderWidth, Integer BevelWidth, Integer BevelCount,
                       Integer LineHeight) {
  const Integer d = BorderWidth + BevelWidth * BevelCount;
  TRect r = Rect(Client.Left + d, Client.Top + d, Client.Right - d, Client.Bottom - d);
  const Integer top = r.Top + (r.Height() - LineHeight) / 2;
  return Rect(r.Left, top, r.Right, top + LineHeight);
}

}  // namespace Actabwnd
