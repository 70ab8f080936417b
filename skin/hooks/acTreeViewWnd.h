// Decisions of the tree wrappers, free of windows: the colours a tree view
// takes from its section, which of them the wrapper writes, and for a
// virtual tree's column header the state of an item, the parts the tree
// still draws itself, the text flags, the sort arrow's section, the border
// of its window and where its printed client area starts. The header's
// event types are the virtual tree's own.
#pragma once

#include <cstdint>

#include "classlib/rtl/Raster.h"
#include "classlib/rtl/System.h"

class TCanvas;
class TPersistent;

// What a virtual tree's header paints, one bit each in this order.
enum THeaderPaintElement { hpeBackground, hpeDropMark, hpeHeaderGlyph, hpeSortGlyph, hpeText };
using THeaderPaintElements = Set<THeaderPaintElement>;

// What the virtual tree hands its header events.
struct THeaderPaintInfo {
  TCanvas* TargetCanvas = nullptr;
  // Published "Text" and "Options"; null for the area right of the last
  // column.
  TPersistent* Column = nullptr;
  TRect PaintRectangle{};
  TRect TextRectangle{};
  bool IsHoverIndex = false;
  bool IsDownIndex = false;
  bool IsEnabled = true;
  bool ShowSortGlyph = false;
  TPoint SortGlyphPos{};
};

using THeaderPaintQueryElementsEvent =
    Event<void(TPersistent* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements)>;
using TAdvancedHeaderPaintEvent =
    Event<void(TPersistent* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements)>;

namespace Actreeviewwnd {

struct TacTreeColourFacts {
  bool DialogMode = false;
  bool HasSkinData = true;
  Integer StateCount = 1;  // of the section
  bool Active = false;     // the control is focused or under the mouse
  TColor Color = 0, HotColor = 0, FontColor = 0, HotFontColor = 0;
  TColor WindowColor = 0;  // the system's window colour
};
struct TacTreeColours {
  bool Known = false;  // false: nothing to set (no skin data outside a dialog)
  TColor Back = 0, Font = 0;
};
TacTreeColours TreeColours(const TacTreeColourFacts& F);

struct TacTreeApply {
  bool SetFont = false;  // the owner control's font colour
  bool SetBack = false;  // TVM_SETBKCOLOR
};
// HasOwner: a control of ours owns the window; ControlColor its Color.
TacTreeApply TreeApply(bool HasOwner, bool CustomColor, bool CustomFont, TColor ControlColor, TColor Back);

// 2 down, else 1 hover, else 0.
Integer HeaderItemState(bool Down, bool Hover);
// What the tree draws around the wrapper's painting: all but the header
// glyph.
constexpr THeaderPaintElements QueriedElements{hpeBackground, hpeDropMark, hpeSortGlyph, hpeText};
// The sort arrow's section: ascending (0) up, otherwise down.
const char* SortGlyphSection(Integer SortDirection);
// DT_ flags of a dragged column's caption: an ellipsis, centred
// vertically, broken into words or one line.
uint32_t DropMarkTextFlags(bool WrapCaption);

// The window's border as negative sizes (WS_BORDER one pixel, a thick
// frame the dialog frame, a client edge the edge).
TSize BorderDimensions(uint32_t Style, uint32_t ExStyle, TSize DlgFrame, TSize Edge);

// Where a printed virtual tree's client area starts in the window: inside
// the edge, below the header when it shows.
TPoint PrintOrigin(Integer EdgeLeft, bool HeaderVisible, Integer HeaderHeight);

}  // namespace Actreeviewwnd
