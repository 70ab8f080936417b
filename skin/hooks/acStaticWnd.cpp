/*
 * Works out from style bits, sizes and strings how passive windows are painted, without calling
 * the system or keeping state.
 */
#include "skin/hooks/acStaticWnd.h"

#include <algorithm>
#include <cctype>

namespace Acstaticwnd {

namespace {
constexpr uint32_t kWsTabStop = 0x10000;
constexpr uint32_t kWsExStaticEdge = 0x20000;
constexpr uint32_t kSsNoPrefix = 0x80;
constexpr uint32_t kWsExRight = 0x1000;
constexpr uint32_t kDtNoPrefix = 0x800, kDtRight = 0x2, kDtRtlReading = 0x20000;

// Only the text is lowered, so the tag must be given in lower case. Text that ends before the tag
// does is no match.
bool StartsTag(const std::string& s, size_t at, const char* tag) {
  for (size_t i = 0; tag[i]; ++i) {
    if (at + i >= s.size()) return false;
    if (std::tolower(static_cast<unsigned char>(s[at + i])) != tag[i]) return false;
  }
  return true;
}
}  // namespace

bool PassesAll(uint32_t Style, uint32_t ExStyle) {
  return (Style & kWsTabStop) || (ExStyle & kWsExStaticEdge);
}

uint32_t TextFlags(uint32_t Style, uint32_t ExStyle, bool RightToLeft) {
  uint32_t f = LinkTextFlags;
  if (Style & kSsNoPrefix) f |= kDtNoPrefix;
  if (ExStyle & kWsExRight) f |= kDtRight;
  if (RightToLeft) f |= kDtRtlReading;
  return f;
}

std::string StripLinkTags(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size();) {
    if (Text[i] == '<') {
      // "</a>" or "<a>" / "<a" followed by a space and attributes up to ">".
      if (StartsTag(Text, i, "</a>")) {
        i += 4;
        continue;
      }
      // The character after "<a" must end the name, so "<abbr>" stays in the text while "<A
      // HREF=x>" goes.
      if (StartsTag(Text, i, "<a") && i + 2 < Text.size() &&
          (Text[i + 2] == '>' || std::isspace(static_cast<unsigned char>(Text[i + 2])))) {
        const size_t close = Text.find('>', i + 2);
        // Without a closing ">" the "<" is copied as ordinary text.
        if (close != std::string::npos) {
          i = close + 1;
          continue;
        }
      }
    }
    out += Text[i++];
  }
  return out;
}

bool IconWndIsBitmap(uint32_t Style) {
  return (Style & 3) != 3;
}

TPoint GripPos(Integer W, Integer H, Integer GripW, Integer GripH) {
  return TPoint{std::max<Integer>(W - GripW, 0), std::max<Integer>(H - GripH, 0)};
}

std::vector<TRect> TabFrameStrips(Integer W, Integer H, const TRect& Display) {
  // For a 200 x 100 window with the display area at (4, 24), the strips are (0, 0, 200, 24) and
  // (0, 24, 4, 100). They do not overlap.
  return {Rect(0, 0, W, Display.Top), Rect(0, Display.Top, Display.Left, H)};
}

}  // namespace Acstaticwnd
