/*
 * Turns a menu item's caption, its measured sizes and the menu's settings into numbers and
 * rectangles; nothing is drawn and no state is kept. Measuring starts from ItemKind, whose answer
 * picks the text to measure and the height; ParentWidth and ParentHeight add measured items up to
 * a popup's size. Painting starts from SplitCaption, whose parts go through PopupCaptionLayout.
 * The layout functions answer in item coordinates, while BorderStrips and ColumnGaps relate the
 * item's place in the menu to the popup's background bitmap.
 */
#include "skin/forms/sSkinMenus.h"

#include <algorithm>

namespace Sskinmenus {

bool IsDivText(const std::string& caption) {
  return !caption.empty() && caption.front() == '-' && caption.back() == '-';
}

TsMenuItemType ItemKind(const std::string& caption, bool topLine) {
  if (topLine) return smTopLine;
  // The order matters: "-" also passes IsDivText, so it has to be caught before, and a top-line
  // item keeps its kind even when its caption is "-".
  if (caption == "-") return smDivider;
  if (IsDivText(caption)) return smCaption;
  return smNormal;
}

std::string CaptionTitle(const std::string& caption) {
  // "-Edit-" gives "Edit" and "-a-b-" gives "a"; without a closing sign the rest of the string is
  // taken, and signs alone give an empty title.
  size_t b = caption.find_first_not_of('-');
  if (b == std::string::npos) return std::string();
  size_t e = caption.find('-', b);
  return caption.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

std::string StripAmpersands(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != '&') r += c;
  return r;
}

std::string TextToMeasure(TsMenuItemType kind, const std::string& caption, const std::string& shortcut) {
  switch (kind) {
    case smCaption:
      return "-" + caption + "-";
    case smDivider:
      return std::string();
    default:
      return caption + shortcut;
  }
}

int32_t PopupItemWidth(const TacMenuMetrics& m, int32_t glyphWidth, int32_t textWidth, int32_t extraWidth) {
  // With the default metrics, a glyph 16 wide, 80 of text and no extra line: 32 + 80 + 6 + 8 =
  // 126.
  return 2 * glyphWidth + textWidth + 3 * m.Margin + m.Spacing + extraWidth;
}

int32_t PopupItemHeight(const TacMenuMetrics& m, TsMenuItemType kind, int32_t textHeight, int32_t glyphHeight) {
  if (kind == smDivider) return 2;
  if (kind == smCaption) return textHeight + 2 * m.Margin + 3;
  return std::max(textHeight, glyphHeight) + 2 * m.Margin + 2;
}

int32_t LineItemWidth(int32_t textWidth, bool hasPicture, int32_t pictureWidth) {
  return textWidth + (hasPicture ? pictureWidth + 6 : 0);
}

int32_t ExtraWidth(bool useExtraLine, bool menuHasExtraLine, int32_t lineWidth, bool inFirstColumn) {
  return useExtraLine && menuHasExtraLine && inFirstColumn ? lineWidth : 0;
}

int32_t SkinBorderWidthOf(bool hasMask, int32_t maskBorderWidth) {
  if (!hasMask) return 0;
  return maskBorderWidth < 1 ? 3 : maskBorderWidth;
}

int32_t ParentWidth(const std::vector<TacMeasuredItem>& items) {
  // An item that starts a column closes the one before it. Widths 50, 80 and then 60 in a new
  // column give 80 + 12 + 4 = 96, then 60 + 12 = 72, so 168 in total.
  int32_t total = 0, column = 0;
  for (const TacMeasuredItem& i : items) {
    if (i.StartsColumn) {
      total += column + 4;
      column = 0;
    }
    column = std::max(column, i.Width + 12);
  }
  return total + column;
}

int32_t ParentHeight(const std::vector<TacMeasuredItem>& items) {
  int32_t largest = 0, column = 0;
  for (const TacMeasuredItem& i : items) {
    if (i.StartsColumn) {
      largest = std::max(largest, column);
      column = i.Height;
    } else {
      column += i.Height;
    }
  }
  return std::max(largest, column);
}

TacCaptionParts SplitCaption(const std::string& caption) {
  TacCaptionParts p;
  size_t tab = caption.find('\t');
  if (tab != std::string::npos) {
    p.Text = caption.substr(0, tab);
    p.TabText = caption.substr(tab + 1);
    p.HasTab = true;
  } else if (!caption.empty() && caption[0] == '\b') {
    p.Text = caption.substr(1) + "      ";
    p.RightAligned = true;
  } else {
    p.Text = caption;
  }
  return p;
}

TacPopupTextLayout PopupCaptionLayout(const TacMenuMetrics& m, const TacPopupItemInput& in,
                                      const TacCaptionParts& parts) {
  TacPopupTextLayout l;
  TRect t{0, 0, in.Item.Width(), in.Item.Height()};
  // Room kept for the glyph: 16 + 2 * 2 + 8 = 28 with the defaults. A 200 x 22 item read left to
  // right then gets the caption rectangle 28, 3, 200, 20.
  int32_t g = in.GlyphWidth + 2 * m.Margin + m.Spacing;
  if (in.RightToLeft)
    t.Right -= g;
  else
    t.Left += g;
  t.Top += 1;
  uint32_t flags = parts.HasTab ? kDtLeft : parts.RightAligned ? kDtRight : in.AlignmentFlag;
  flags |= kDtVCenter | kDtExpandTabs | kDtNoClip;
  flags |= in.MultiLine ? kDtWordBreak : kDtSingleLine;
  if (in.RightToLeft) {
    flags |= kDtRight | kDtRtlReading;
    t.Right -= in.ExtraWidth;
  }
  if (in.NoAccel) flags |= kDtHidePrefix;
  t.Top += m.Margin;
  t.Bottom -= m.Margin;
  l.Caption = t;
  l.CaptionFlags = flags;
  return l;
}

TRect ShortcutRect(const TacPopupItemInput& in, int32_t shortcutWidth) {
  TRect t{0, 0, in.Item.Width(), in.Item.Height()};
  t.Left = in.RightToLeft ? 6 : in.Item.Right - shortcutWidth - 8;
  t.Right -= 8;
  // The item bitmap leaves the extra line out, so both edges move left by its width. For an item
  // 200 wide at Left 0, a shortcut of 40 and an extra line of 20, the text runs from 132 to 172 in
  // a bitmap 180 wide.
  t.Left -= in.ExtraWidth;
  t.Right -= in.ExtraWidth;
  return t;
}

TRect TabTextRect(const TacPopupItemInput& in, const TRect& previous) {
  TRect t = previous;
  t.Right -= 8;
  t.Left -= in.ExtraWidth;
  t.Right -= in.ExtraWidth;
  return t;
}

TRect CheckGlyphRect(const TacMenuMetrics& m, int32_t bitmapWidth, int32_t itemHeight, int32_t w, int32_t h,
                     bool rightToLeft) {
  TRect r{2, 0, w + 2, h};
  if (rightToLeft) {
    r.Right = bitmapWidth - 2;
    r.Left = r.Right - w;
  }
  int32_t dy = (itemHeight - h) / 2;
  return TRect{r.Left + m.Margin, r.Top + dy, r.Right + m.Margin, r.Bottom + dy};
}

int32_t PictureLeft(int32_t top, int32_t glyphWidth, int32_t rightEdge, bool rightToLeft) {
  return rightToLeft ? rightEdge - top - glyphWidth : std::min(3, top);
}

TRect DividerRect(const TacMenuMetrics& m, int32_t itemWidth, int32_t itemHeight, int32_t extraWidth,
                  int32_t iconColumnWidth) {
  TRect d{extraWidth + m.Margin + m.Spacing, 0, itemWidth - m.Margin, itemHeight};
  // Default metrics put the line at 10 when there is no extra line; an icon column of 20 pushes it
  // to 22.
  if (d.Left < extraWidth + iconColumnWidth) d.Left = extraWidth + iconColumnWidth + 2;
  return d;
}

TRect CaptionInnerRect(int32_t itemWidth, int32_t itemHeight, int32_t extraWidth) {
  return TRect{extraWidth + 1, 1, itemWidth - 1, itemHeight - 1};
}

TRect CaptionTextRect(const TacMenuMetrics& m, int32_t itemWidth, int32_t itemHeight, int32_t extraWidth) {
  return TRect{extraWidth, m.Margin + 2, itemWidth, itemHeight - m.Margin - 2};
}

std::vector<TacStrip> BorderStrips(int32_t bgWidth, int32_t bgHeight, int32_t borderWidth, int32_t skinBorder,
                                   int32_t extraWidth, const TRect& item, bool firstVisible, bool lastVisible) {
  std::vector<TacStrip> r;
  if (firstVisible) {
    r.push_back({0, 0, bgWidth, borderWidth});
    // The left strip takes in the extra line and the wider of the two borders: 20 with borders of
    // 5 and 3 gives 25.
    r.push_back({0, 0, extraWidth + std::max(skinBorder, borderWidth), bgHeight});
  }
  if (lastVisible) r.push_back({0, bgHeight - borderWidth, bgWidth, borderWidth});
  r.push_back({bgWidth - borderWidth, borderWidth + item.Top, borderWidth, item.Height()});
  return r;
}

std::vector<TacGapCopy> ColumnGaps(const TRect& item, int32_t bgHeight, bool isLast, bool nextStartsColumn,
                                   bool startsColumn) {
  std::vector<TacGapCopy> r;
  // The frame takes 3 at top and bottom, hence the 6: with a background 106 high and an item
  // ending at 60, the gap is 40 high and is read from row 63.
  if ((!isLast && nextStartsColumn) || (isLast && bgHeight - 6 > item.Bottom))
    r.push_back({{item.Left, item.Bottom, item.Width(), bgHeight - 6 - item.Bottom}, item.Left + 3, item.Bottom + 3});
  if (startsColumn) r.push_back({{item.Left - 4, item.Top, 4, bgHeight - 6}, item.Left - 1, item.Top + 3});
  return r;
}

TacRegionPlan PopupRegion(int32_t width, int32_t height, const std::vector<TRect>& runs) {
  TacRegionPlan p;
  p.Whole = TRect{0, 0, width, height};
  if (runs.empty())
    p.Cut.push_back(TRect{0, 0, 1, 1});
  else
    p.Cut = runs;
  return p;
}

int32_t ExtraLineBottomOffset(bool hasGlyph, int32_t glyphHeight) {
  return 12 + (hasGlyph ? glyphHeight + 8 : 0);
}

}  // namespace Sskinmenus
