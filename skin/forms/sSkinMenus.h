// Skinned menus, the decisions: what kind an item is, how big it measures,
// where its glyph, check mark, text, shortcut, divider and caption go, the
// widths of the extra line and the popup border, and the strips and gaps
// copied from a popup's cached background. The Windows side feeds these
// the real text extents and paints what they place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classlib/rtl/Classes.h"

enum TsMenuItemType { smCaption, smDivider, smNormal, smTopLine };

namespace Sskinmenus {

// DrawText flags the layout answers with (the system's values).
constexpr uint32_t kDtLeft = 0x0, kDtCenter = 0x1, kDtRight = 0x2, kDtVCenter = 0x4, kDtWordBreak = 0x10,
                   kDtSingleLine = 0x20, kDtExpandTabs = 0x40, kDtNoClip = 0x100, kDtRtlReading = 0x20000,
                   kDtHidePrefix = 0x100000;

// A caption that starts and ends with "-" (so also "-" itself).
bool IsDivText(const std::string& caption);
// "-" is a divider, "-x-" a caption item, a main menu's top item a top-line
// item, everything else normal.
TsMenuItemType ItemKind(const std::string& caption, bool topLine);
// The title a caption item shows: its first part between minus signs.
std::string CaptionTitle(const std::string& caption);
// Every "&" removed.
std::string StripAmpersands(const std::string& s);

// The menu's fixed measures.
struct TacMenuMetrics {
  int32_t Margin = 2;
  int32_t Spacing = 8;
  int32_t BorderWidth = 3;
};

// What measuring a popup item adds up. The text measured is TextToMeasure's;
// the extents come from the font in use.
std::string TextToMeasure(TsMenuItemType kind, const std::string& caption, const std::string& shortcut);
int32_t PopupItemWidth(const TacMenuMetrics& m, int32_t glyphWidth, int32_t textWidth, int32_t extraWidth);
// Height: 2 for a divider; a caption item's text plus 2 x Margin + 3; any
// other the taller of text and glyph plus 2 x Margin + 2.
int32_t PopupItemHeight(const TacMenuMetrics& m, TsMenuItemType kind, int32_t textHeight, int32_t glyphHeight);
// A top-line item: the caption without "&", plus the picture and 6 when
// it has one.
int32_t LineItemWidth(int32_t textWidth, bool hasPicture, int32_t pictureWidth);

// The extra line is as wide as configured when it is on for the menu and
// the item lies in the first column.
int32_t ExtraWidth(bool useExtraLine, bool menuHasExtraLine, int32_t lineWidth, bool inFirstColumn = true);
// The popup border the skin's "BORDERSMASK" of "MAINMENU" gives: none 0,
// else its common width, 3 when that is below 1.
int32_t SkinBorderWidthOf(bool hasMask, int32_t maskBorderWidth);

// Size of a popup without a window from its visible items in order.
struct TacMeasuredItem {
  bool StartsColumn = false;  // Break other than none
  int32_t Width = 0;          // as measured
  int32_t Height = 0;
};
// Columns side by side, 4 apart, each 12 wider than its widest item.
int32_t ParentWidth(const std::vector<TacMeasuredItem>& items);
// The tallest column.
int32_t ParentHeight(const std::vector<TacMeasuredItem>& items);

// A popup item's caption split for painting: the text before a tab, the
// text after it drawn right-aligned; a leading backspace right-aligns.
struct TacCaptionParts {
  std::string Text;
  std::string TabText;
  bool HasTab = false;
  bool RightAligned = false;  // backspace form
};
TacCaptionParts SplitCaption(const std::string& caption);

// Layout of a popup item inside its item bitmap (extra line excluded).
struct TacPopupItemInput {
  TRect Item;               // ARect in the menu canvas
  int32_t ExtraWidth = 0;   // of the menu, 0 in a broken column
  int32_t GlyphWidth = 16;  // GlyphSize of the item
  bool RightToLeft = false;
  uint32_t AlignmentFlag = kDtLeft;
  bool MultiLine = false;  // caption holds a carriage return
  bool NoAccel = false;
};
struct TacPopupTextLayout {
  TRect Caption;
  uint32_t CaptionFlags = 0;
};
TacPopupTextLayout PopupCaptionLayout(const TacMenuMetrics& m, const TacPopupItemInput& in,
                                      const TacCaptionParts& parts);
// The shortcut's rectangle for a shortcut text shortcutWidth wide; the tab
// text goes 8 further left of the same right edge.
TRect ShortcutRect(const TacPopupItemInput& in, int32_t shortcutWidth);
TRect TabTextRect(const TacPopupItemInput& in, const TRect& afterShortcut);
// A check mark of w x h in an item bitmap bitmapWidth wide and h high.
TRect CheckGlyphRect(const TacMenuMetrics& m, int32_t bitmapWidth, int32_t itemHeight, int32_t w, int32_t h,
                     bool rightToLeft);
// Left of a picture glyph (bitmap or image list) glyphWidth wide whose top
// is (height - glyphHeight) div 2: left to right min(3, top), right to left
// as far from rightEdge.
int32_t PictureLeft(int32_t top, int32_t glyphWidth, int32_t rightEdge, bool rightToLeft);
// The divider's line: from right of the icon column to Margin before the
// right edge, in item coordinates.
TRect DividerRect(const TacMenuMetrics& m, int32_t itemWidth, int32_t itemHeight, int32_t extraWidth,
                  int32_t iconColumnWidth);
// A caption item: the section inside a 1-pixel frame, the text rectangle.
TRect CaptionInnerRect(int32_t itemWidth, int32_t itemHeight, int32_t extraWidth);
TRect CaptionTextRect(const TacMenuMetrics& m, int32_t itemWidth, int32_t itemHeight, int32_t extraWidth);

// Border strips copied from a popup's background to its window when an
// item is painted: top and left for the first visible item, bottom for the
// last, the right one beside every item; source place = target place.
struct TacStrip {
  int32_t X, Y, W, H;
};
std::vector<TacStrip> BorderStrips(int32_t bgWidth, int32_t bgHeight, int32_t borderWidth, int32_t skinBorder,
                                   int32_t extraWidth, const TRect& item, bool firstVisible, bool lastVisible);
// Gaps of a multi-column popup filled from the background (offset by the
// 3-pixel frame): the column below the item and the 4 pixels left of it.
struct TacGapCopy {
  TacStrip Target;
  int32_t SourceX, SourceY;
};
std::vector<TacGapCopy> ColumnGaps(const TRect& item, int32_t bgHeight, bool isLast, bool nextStartsColumn,
                                   bool startsColumn);

// The rectangles a popup window's region keeps: the whole bitmap less the
// cut-out runs, or less the single pixel at (0, 0) when there are none
// (a region must differ from the plain rectangle to take).
struct TacRegionPlan {
  TRect Whole;
  std::vector<TRect> Cut;
};
TacRegionPlan PopupRegion(int32_t width, int32_t height, const std::vector<TRect>& runs);

// The extra line's caption position in a line bitmap of w x h: bottom
// offset 12, plus the glyph's height + 8 when there is one.
int32_t ExtraLineBottomOffset(bool hasGlyph, int32_t glyphHeight);

}  // namespace Sskinmenus
