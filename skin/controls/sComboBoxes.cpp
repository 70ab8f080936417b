/*
 * Computes rectangles, state bits, sections and colour lists from plain values, keeping no state
 * between calls and painting nothing. For the extended box, the rectangle from ButtonRect bounds
 * EditPartRect, the bits from ItemState or EditPartState select a section in ItemSection, and the
 * cells from ItemLayout suit ImagePos and SelectionBox. For the colour box, BuildColorList puts
 * the custom entry at index 0, which is where SelectColor expects it.
 */
#include "skin/controls/sComboBoxes.h"

#include <algorithm>

#include "skin/core/Acntutils.h"

namespace Scomboboxes {

TRect ButtonRect(Integer width, Integer height, TacExStyle s, bool showButton, bool rightToLeft,
                 Integer scrollWidth) {
  const Integer w = s != TacExStyle::Simple && showButton ? scrollWidth : 0;
  // Without a button w is 0 and the rectangle is empty but still placed, so EditPartRect can use
  // its edge: width 100 with a 17-pixel button gives 81 to 98 and an edit part ending at 80,
  // without one the edit part ends at 97.
  const Integer left = rightToLeft ? 2 : width - w - 2;
  return Rect(left, 2, left + w, height - 2);
}

TRect EditPartRect(Integer width, Integer height, const TRect& button, bool rightToLeft) {
  if (rightToLeft) return Rect(button.Width() + 3, 3, width - 1, height - 3);
  return Rect(3, 3, button.Left - 1, height - 3);
}

Integer SimpleCacheHeight(Integer listTop, Integer itemHeight) {
  return listTop >= 0 ? listTop : itemHeight + 8;
}

uint32_t ItemState(uint32_t ods) {
  constexpr uint32_t kSelected = 0x1, kDisabled = 0x4, kFocus = 0x10, kHotLight = 0x40, kEdit = 0x1000;
  uint32_t st = 0;
  if (ods & kEdit) st |= stEdit;
  if (ods & kFocus) st |= stFocused;
  if (ods & (kSelected | kHotLight)) st |= stSelected;
  if (ods & kDisabled) st |= stDisabled;
  return st;
}

uint32_t EditPartState(bool focused, TacExStyle s, bool enabled) {
  return stEdit | (focused && s == TacExStyle::DropDownList && enabled ? stSelected | stFocused : 0);
}

TacItemSection ItemSection(uint32_t state, TacExStyle s) {
  const bool edit = state & stEdit;
  // A selected edit part takes the selection section only in a drop-down list; the other styles
  // keep the box's own section there.
  if (state & stSelected)
    return edit && s != TacExStyle::DropDownList ? TacItemSection::Own : TacItemSection::Selection;
  return edit ? TacItemSection::Own : TacItemSection::Edit;
}

TacItemLayout ItemLayout(Integer width, Integer height, Integer indent, bool editPart, Integer imageWidth) {
  TacItemLayout l{};
  l.Strip = !editPart && indent > 0 ? indent * 10 : 0;
  TRect work = Rect(l.Strip, 0, width, height);
  l.Empty = work.Right <= work.Left;
  work.Left += 2;
  work.Right -= 2;
  l.Work = work;
  if (imageWidth > 0) {
    l.Image = Rect(work.Left, work.Top, work.Left + imageWidth, work.Bottom);
    l.TextLeft = l.Image.Right + 4;
  } else {
    l.Image = Rect(work.Left, work.Top, work.Left, work.Bottom);
    l.TextLeft = work.Left;
  }
  return l;
}

TPoint ImagePos(const TRect& cell, Integer imageHeight) {
  return Point(cell.Left, cell.Top + (cell.Height() - imageHeight) / 2);
}

TRect SelectionBox(const TRect& work, Integer height, Integer imageWidth, Integer textWidth) {
  // The work area before its 2-pixel shrink.
  const Integer left = work.Left - 2 + (imageWidth > 0 ? imageWidth + 2 : 0);
  return Rect(left, 0, left + textWidth + 8, height);
}

bool ReadOnlyKeySwallowed(uint32_t key) {
  return (key >= 32 && key <= 40) || key == 57 || (key >= 65 && key <= 90);
}

bool ReadOnlyNotification(uint32_t code) {
  return code == 1 || code == 5 || code == 7;
}

// Colour box ------------------------------------------------------------------
std::string PrettyName(const std::string& ident) {
  std::string s = ident.compare(0, 2, "cl") == 0 ? ident.substr(2) : ident;
  std::string out;
  for (char c : s) {
    // Neighbouring capitals are parted too, so only the first letter after a lone "3" stays
    // joined.
    if (c >= 'A' && c <= 'Z' && !out.empty() && out != "3") out += ' ';
    out += c;
  }
  return out;
}

namespace {

constexpr TColor kNone = clNone, kDefault = clDefault;

// Both bounds are clamped to the size, so a list shorter than the fixed positions loses only what
// it has.
void EraseRange(TacColorList& l, size_t from, size_t to) {
  from = std::min(from, l.size());
  to = std::min(to, l.size());
  if (from < to) l.erase(l.begin() + std::ptrdiff_t(from), l.begin() + std::ptrdiff_t(to));
}

void EraseValue(TacColorList& l, TColor v) {
  auto it = std::find_if(l.begin(), l.end(), [v](const TacColorItem& i) { return i.Value == v; });
  if (it != l.end()) l.erase(it);
}

}  // namespace

TacColorList BuildColorList(TsColorBoxStyle style, const TacColorSources& src) {
  auto has = [style](TsColorBoxStyles s) { return (style & CbBit(s)) != 0; };
  TacColorList l;
  for (const auto& [ident, value] : src.Table) {
    std::string name = ident;
    // A hook replaces the pretty names altogether: it receives the raw identifier, and what it
    // leaves there is the name.
    if (src.NameHook)
      src.NameHook(value, name);
    else if (has(cbPrettyNames))
      name = PrettyName(ident);
    l.push_back({name, value});
  }
  if (!has(cbIncludeNone)) EraseValue(l, kNone);
  if (!has(cbIncludeDefault)) EraseValue(l, kDefault);
  // Counted after the deletions before, from the end backwards.
  if (!has(cbSystemColors)) EraseRange(l, 20, l.size());
  if (!has(cbExtendedColors)) EraseRange(l, 16, 20);
  if (!has(cbStandardColors)) EraseRange(l, 0, 16);
  if (has(cbSavedColors) && src.HaveDialog)
    for (const std::string& s : src.Saved)
      if (s != "FFFFFF") {
        // Red first in the text, red in the low byte of a colour.
        const uint32_t v = uint32_t(Acntutils::HexToInt(s));
        // Swaps the outer bytes: "FF8000" is read as 0xFF8000 and becomes 0x0080FF.
        const uint32_t swapped = (v & 0xFF00FF00u) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF);
        // Each insertion goes to the front, so the last saved colour is listed first. This must
        // follow the range deletions, whose positions it would shift.
        l.insert(l.begin(), {s, TColor(swapped)});
      }
  if (has(cbCustomColor)) l.insert(l.begin(), {"Custom...", src.Custom});
  return l;
}

TacColorSelect SelectColor(const std::vector<TColor>& colors, TColor value, bool customEntry) {
  Integer i = -1;
  for (size_t k = 0; k < colors.size(); ++k)
    if (colors[k] == value) {
      i = Integer(k);
      break;
    }
  TacColorSelect r{i, false};
  // An unlisted colour goes into the custom entry, while NoColorSelected keeps index -1.
  if (customEntry && i == -1 && value != NoColorSelected && !colors.empty()) {
    r = {0, true};
    i = 0;
  }
  if (value != 0 || !customEntry) return r;
  // Black with a custom entry that holds black: the listed black rather
  // than the custom entry.
  const TColor first = r.CustomTakes ? value : (colors.empty() ? value : colors[0]);
  // For black with colours {0, 255, 0} the search stops at the custom entry, and the loop below
  // moves the selection to index 2.
  if (i != 0 || first != value) return r;
  for (size_t k = 1; k < colors.size(); ++k)
    if (colors[k] == 0) return {Integer(k), r.CustomTakes};
  return {0, r.CustomTakes};
}

Integer ClampMargin(Integer value, Integer height) {
  return std::min(value, height / 2);
}

TRect ColorRect(TRect r, bool editPart, bool showColorName, bool showButton, Integer buttonWidth,
                Integer margin) {
  if (showColorName)
    r.Right = r.Left + 2 * (r.Bottom - r.Top);
  else
    r.Right -= showButton ? buttonWidth + 3 : 0;
  const Integer d = editPart ? margin + 1 : 1;
  return Rect(r.Left + d, r.Top + d, r.Right - d, r.Bottom - d);
}

TacSwatch SwatchLayout(Integer w, Integer h, bool editPart, bool nameShown, Integer margin) {
  const Integer d = editPart ? margin + 1 : 1;
  TRect s = Rect(d, d, w - d, h - d);
  if (!nameShown) return {s, s.Right};
  s.Left += 2;
  // Here the inset comes first: height 16 and margin 2 in the edit part leave 10 rows, so the
  // swatch runs from 5 to 25 and the text starts at 30.
  s.Right = s.Left + 2 * s.Height();
  return {s, s.Right + 5};
}

TColor SwatchFrame(TColor rgb, bool selected) {
  const uint32_t v = uint32_t(rgb);
  // Exactly 128 does not count as bright. The top byte is ignored, so a system colour must already
  // be resolved to RGB.
  if ((v & 0xFF) > 128 || ((v >> 8) & 0xFF) > 128 || ((v >> 16) & 0xFF) > 128) return TColor(0x808080);
  return selected ? clWhite : rgb;
}

}  // namespace Scomboboxes
