/*
 * Works out the skinned list view's texts, states and rectangles from plain values, keeping no
 * state between calls. For the export, WriteCsv has CsvLines build the lines field by field
 * through CsvField and saves them under the name CsvFileName gives. The header, scrolling and item
 * functions each answer one question of the painting code, in the coordinates the caller passes
 * in.
 */
#include "skin/composite/sListView.h"

#include <algorithm>

#include "skin/hooks/acListViewWnd.h"

namespace Slistview {

namespace {

// DrawText flags, as the system defines them.
enum : uint32_t {
  dtCenter = 0x1,
  dtVCenter = 0x4,
  dtWordBreak = 0x10,
  dtSingleLine = 0x20,
  dtExpandTabs = 0x40,
  dtNoClip = 0x100,
  dtNoPrefix = 0x800,
  dtEndEllipsis = 0x8000,
  dtRtlReading = 0x20000,
  dtWordEllipsis = 0x40000,
};

}  // namespace

// ----- comma-separated export

AnsiString CsvField(const AnsiString& S) {
  if (S.find_first_of(",\"\r\n") == AnsiString::npos) return S;
  // For example 5" pipe becomes "5"" pipe".
  AnsiString r = "\"";
  for (char c : S) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + '"';
}

std::vector<AnsiString> CsvLines(const std::vector<AnsiString>& Columns,
                                 const std::vector<TacCsvItem>& Items) {
  std::vector<AnsiString> lines;
  lines.reserve(Items.size() + 1);
  auto join = [&](auto&& textOf) {
    AnsiString line;
    // The test comes before the decrement, so the unsigned counter ends at column 0 without
    // wrapping. Columns A, B, C come out as C,B,A.
    for (size_t c = Columns.size(); c-- > 0;) {
      line += CsvField(textOf(Integer(c)));
      if (c > 0) line += ',';
    }
    lines.push_back(std::move(line));
  };
  join([&](Integer c) { return Columns[size_t(c)]; });
  for (const TacCsvItem& item : Items)
    // Get raises the list's own index error for a missing sub-item.
    join([&](Integer c) { return c == 0 ? item.Caption : item.SubItems->Get(c - 1); });
  return lines;
}

AnsiString CsvFileName(const AnsiString& FileName) {
  AnsiString lower = FileName;
  // Changes ASCII letters only, so the result does not hang on the locale.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
  // The match may sit anywhere: "a.csv.bak" is kept, "list" becomes "list.CSV".
  return lower.find(".csv") != AnsiString::npos ? FileName : FileName + ".CSV";
}

void WriteCsv(const std::vector<AnsiString>& Columns, const std::vector<TacCsvItem>& Items,
              const AnsiString& FileName) {
  std::vector<AnsiString> lines = CsvLines(Columns, Items);
  TStringList list;
  for (const AnsiString& l : lines) list.Add(l);
  list.SaveToFile(CsvFileName(FileName));
}

// ----- columns

Integer ColumnLeft(const std::vector<Integer>& Widths, Integer Count) {
  Integer sum = 0;
  // A Count beyond the widths stops at their end: with {50, 30}, 1 gives 50 and 5 gives 80.
  for (Integer i = 0; i < Count && size_t(i) < Widths.size(); ++i) sum += Widths[size_t(i)];
  return sum;
}

// ----- the column header

Integer ColumnState(Integer Index, Integer Pressed, Integer Hover) {
  // Has to come first: a Hover of -1 is the filler's own index and would light it below.
  if (Index == FillerIndex) return 0;
  if (Pressed != NoPressed) return Index == Pressed ? 2 : 0;
  return Index == Hover ? 1 : 0;
}

std::string SortArrowSection(uint32_t Format) {
  if (Format & fmtSortDown) return "SCROLLBTNBOTTOM";
  if (Format & fmtSortUp) return "SCROLLBTNTOP";
  return {};
}

bool HeaderImageShown(uint32_t Format, bool HaveSmallImages) {
  return HaveSmallImages && (Format & (fmtImage | fmtOwnerDraw)) != 0;
}

// Places the text first, then puts the arrow 6 to its right and the image ImageOffset to its left.
// Left-aligned in a 100 by 20 section, a text 30 wide gets w = 36 and runs from 4 to 40, so an 8
// by 8 arrow goes to x 46, y 5.
TacHeaderTextOut HeaderTextLayout(const TacHeaderTextIn& In) {
  TRect t{4, 1, In.SectionWidth - 4, In.SectionHeight - 1};
  const Integer arrowW = In.ArrowImageWidth > 0 ? In.ArrowImageWidth + 6 : 0;
  const Integer arrowH = In.ArrowImageWidth > 0 ? In.ArrowImageHeight : 0;
  const Integer off = In.ImageOffset;
  const Integer w = In.TextWidth + 6;
  const Integer room = std::max<Integer>(In.SectionWidth, 0) - 6;
  const bool fits = w + off + arrowW + 6 < room;
  switch (In.Format & fmtAlignMask) {
    case fmtRight:
      t.Right -= arrowW;
      t.Left = fits ? t.Right - w : off + 6;
      break;
    case fmtCenter:
      if (fits) {
        // Centres image, text and arrow as one group: with the same numbers the left is 4 + (92 -
        // 36 - 14) / 2 = 25, the right 61.
        t.Left = t.Left + off + (t.Width() - w - arrowW - off) / 2;
        t.Right = t.Left + w;
      } else {
        t.Left = off + 6;
        t.Right -= arrowW;
      }
      break;
    default:
      t.Left += off;
      t.Right = std::min(room, t.Left + w);
      break;
  }
  TacHeaderTextOut out;
  // Taken before the pressed shift, so a pressed section moves its text and image by 1 but not its
  // arrow.
  out.Arrow = {t.Right + 6, (t.Height() - arrowH) / 2};
  if (In.Pressed) t = {t.Left + 1, t.Top + 1, t.Right + 1, t.Bottom + 1};
  out.Text = t;
  out.ImageLeft = t.Left - off;
  return out;
}

Integer HeaderImageTop(Integer TextHeight, Integer ImageHeight, bool Pressed) {
  return (TextHeight - ImageHeight) / 2 + (Pressed ? 1 : 0);
}

Integer SectionAt(const std::vector<TRect>& ByPosition, const std::vector<Integer>& ItemOfPosition,
                  TPoint P) {
  const Integer pos = Aclistviewwnd::PositionAt(ByPosition, P);
  if (pos < 0) return NoHover;
  // A position the order list does not cover stands for itself.
  return size_t(pos) < ItemOfPosition.size() ? ItemOfPosition[size_t(pos)] : pos;
}

// ----- scrolling

TRect ScrolledInStrip(const TRect& Client, Integer Delta) {
  // A Delta of -10 gives the top 10 pixels, 10 the bottom 10, and 0 an empty strip.
  if (Delta < 0) return {Client.Left, Client.Top, Client.Right, Client.Top - Delta};
  return {Client.Left, Client.Bottom - Delta, Client.Right, Client.Bottom};
}

// ----- item painting

uint32_t BaseTextFlags(bool RtlReading) {
  return dtVCenter | dtSingleLine | dtExpandTabs | dtNoClip | dtNoPrefix |
         (RtlReading ? uint32_t(dtRtlReading) : 0u);
}

uint32_t IconTextFlags(uint32_t Base) {
  // The single-line flag has to come off, or the text would not wrap. The reading-order bit of
  // Base survives.
  return (Base & ~(dtSingleLine | dtVCenter | dtNoClip | dtExpandTabs)) | dtCenter | dtWordBreak |
         dtEndEllipsis | dtWordEllipsis;
}

uint32_t SubItemTextFlags(uint32_t AlignmentFlags) {
  return AlignmentFlags | dtEndEllipsis | dtNoPrefix | dtExpandTabs | dtSingleLine | dtVCenter;
}

TRect SelectionRect(const TRect& T, Integer CaptionWidth, bool IconView) {
  TRect q = T;
  // A caption 40 wide at Left 10 is filled up to 55, or to T's right edge if that comes sooner.
  if (!IconView) q.Right = std::min(q.Left + CaptionWidth + 5, T.Right);
  return q;
}

TRect SubItemCell(const TRect& B, Integer Left, Integer Width) {
  return {Left + B.Left, B.Top, Left + B.Left + Width, B.Bottom};
}

TRect RowCheckCell(Integer RowLeft, Integer RowTop, Integer RowBottom, Integer CheckWidth) {
  return {RowLeft + 3, RowTop, RowLeft + 3 + CheckWidth + 2, RowBottom};
}

Integer RowCaptionRight(bool HeaderCaptured, Integer WindowWidth0, Integer ColumnWidth0, Integer RowLeft,
                        Integer RowRight) {
  if (HeaderCaptured) return WindowWidth0 + RowLeft - 2;
  if (ColumnWidth0 == -1) return RowRight;
  return ColumnWidth0 + RowLeft;
}

AnsiString ShortenCaption(const AnsiString& Caption, const std::function<bool(const AnsiString&)>& Fits) {
  static const AnsiString kDots = "...";
  if (Caption.empty() || Fits(Caption)) return Caption;
  // The shortest try keeps one character: "abcd" is tried as "abc...", "ab..." and "a...".
  for (size_t n = Caption.size(); n-- > 1;) {
    AnsiString rest = Caption.substr(0, n) + kDots;
    if (Fits(rest)) return rest;
  }
  return kDots;
}

}  // namespace Slistview
