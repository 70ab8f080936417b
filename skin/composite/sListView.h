// The skinned list view's decisions, free of windows: the comma-separated
// export, the column header's section states, text and sort-arrow layout,
// the column edges, the strip a thumb drag scrolls in, and the rectangles the item
// painter draws into (selection, caption, check box, sub-item cells) with
// the caption shortening of the icon view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "classlib/rtl/Strings.h"
#include "classlib/rtl/System.h"

namespace Slistview {

// ----- comma-separated export

// One item: its caption and its sub-items (never null).
struct TacCsvItem {
  AnsiString Caption;
  const TStrings* SubItems = nullptr;
};

// A field as written: quoted (inner quotes doubled) when it holds a comma,
// a quote, CR or LF; otherwise byte for byte.
AnsiString CsvField(const AnsiString& S);
// The lines of the file: the captions and then each item's texts, every
// line from the last column to the first. An item with fewer sub-items
// than columns - 1 raises the string list's index error.
std::vector<AnsiString> CsvLines(const std::vector<AnsiString>& Columns,
                                 const std::vector<TacCsvItem>& Items);
// The name used: unchanged when its lower-case form holds ".csv", else
// with ".CSV" appended.
AnsiString CsvFileName(const AnsiString& FileName);
// The lines into the file (CR LF after each); nothing is written when an
// item is short of sub-items.
void WriteCsv(const std::vector<AnsiString>& Columns, const std::vector<TacCsvItem>& Items,
              const AnsiString& FileName);

// ----- columns

// (The sum of all widths, the filler's rectangle and the thumb position
// are the list-view wrapper's: Aclistviewwnd.)
// Left edge of column Count: the widths of columns 0 .. Count - 1.
Integer ColumnLeft(const std::vector<Integer>& Widths, Integer Count);

// ----- the column header

inline constexpr Integer NoHover = -2;    // hover column: none (-1 is the filler)
inline constexpr Integer NoPressed = -1;  // pressed column: none
inline constexpr Integer FillerIndex = -1;

// A section's state: with a pressed column 2 for it and 0 for the others;
// else 1 for the hover column. The filler is never hot or pressed.
Integer ColumnState(Integer Index, Integer Pressed, Integer Hover);

// Header item format bits.
inline constexpr uint32_t fmtAlignMask = 0xFF;
inline constexpr uint32_t fmtRight = 1;
inline constexpr uint32_t fmtCenter = 2;
inline constexpr uint32_t fmtImage = 0x0800;
inline constexpr uint32_t fmtOwnerDraw = 0x8000;
inline constexpr uint32_t fmtSortDown = 0x0200;
inline constexpr uint32_t fmtSortUp = 0x0400;

// The section whose "GLYPHMASK" is the sort arrow ("" for none); the down
// arrow wins when both bits are set.
std::string SortArrowSection(uint32_t Format);
// The box the system's sort arrow is centred in where the skin has no glyph.
inline constexpr Integer SystemArrowWidth = 9, SystemArrowHeight = 5;
// The image goes before the text.
bool HeaderImageShown(uint32_t Format, bool HaveSmallImages);

// What a header section shows and where.
struct TacHeaderTextIn {
  Integer SectionWidth = 0;  // width of the section's rectangle
  Integer SectionHeight = 0;
  uint32_t Format = 0;                                // the item's format bits
  Integer TextWidth = 0;                              // the caption's extent
  Integer ImageOffset = 0;                            // image width + 4, or 0
  Integer ArrowImageWidth = 0, ArrowImageHeight = 0;  // one glyph image; 0 without an arrow
  bool Pressed = false;                               // state 2
};
struct TacHeaderTextOut {
  TRect Text;             // where the caption is written
  TPoint Arrow;           // where the arrow glyph goes (with a glyph)
  Integer ImageLeft = 0;  // x of the image (with an image); its top comes from its height
};
TacHeaderTextOut HeaderTextLayout(const TacHeaderTextIn& In);
// The image's top in a section of that text height.
Integer HeaderImageTop(Integer TextHeight, Integer ImageHeight, bool Pressed);

// The section at visual position i given the rectangles by position: the
// item index of the first that holds P, or NoHover.
Integer SectionAt(const std::vector<TRect>& ByPosition, const std::vector<Integer>& ItemOfPosition, TPoint P);

// ----- scrolling

// The strip of the client a vertical scroll by Delta pixels brings in.
TRect ScrolledInStrip(const TRect& Client, Integer Delta);

// ----- item painting

// Text flags of items: DT_VCENTER, DT_SINGLELINE, DT_EXPANDTABS, DT_NOCLIP,
// DT_NOPREFIX (+ DT_RTLREADING).
uint32_t BaseTextFlags(bool RtlReading);
// The icon view's: word-wrapped, centred, with ellipses.
uint32_t IconTextFlags(uint32_t Base);
// Sub-item cells: alignment flags + end ellipsis, no prefix, tabs,
// single line, vertical centre.
uint32_t SubItemTextFlags(uint32_t AlignmentFlags);

// The rectangle a selected caption is filled in: T, in the small icon,
// list and report views no wider than the caption + 5.
TRect SelectionRect(const TRect& T, Integer CaptionWidth, bool IconView);
// A sub-item's cell: from ColumnLeft(SubItem + 1) + B.Left, the column's
// width wide, B's height.
TRect SubItemCell(const TRect& B, Integer Left, Integer Width);
// The check box cell of row painting (from the row's left + 3).
TRect RowCheckCell(Integer RowLeft, Integer RowTop, Integer RowBottom, Integer CheckWidth);
// The caption's right edge in row painting: during a divider drag column
// 0's window width + row left - 2; a column width of -1 runs to the row's
// end; else column 0's width + row left.
Integer RowCaptionRight(bool HeaderCaptured, Integer WindowWidth0, Integer ColumnWidth0, Integer RowLeft,
                        Integer RowRight);

// The icon view's caption cut to fit: Fits(text) says whether text fits
// the label; characters come off the end, "..." appended, until it fits;
// "..." when nothing does. An empty caption stays empty.
AnsiString ShortenCaption(const AnsiString& Caption, const std::function<bool(const AnsiString&)>& Fits);

}  // namespace Slistview
