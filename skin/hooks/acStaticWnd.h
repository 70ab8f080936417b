// Decisions of the passive-window wrappers (statics, icons, edges, links,
// size grips, tab windows), free of windows: which statics the text
// wrapper leaves alone, the text flags, a link's text without its tags,
// where the grip sits and which strips of a tab window's frame are copied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classlib/rtl/System.h"

namespace Acstaticwnd {

// A tab stop or a static edge: the static's every message goes to the base.
bool PassesAll(uint32_t Style, uint32_t ExStyle);
// DT_ flags of a static's text: word break, tabs, no clip; no prefix with
// SS_NOPREFIX, right with WS_EX_RIGHT, right-to-left reading when the
// application reads so.
uint32_t TextFlags(uint32_t Style, uint32_t ExStyle, bool RightToLeft);
// The flags of a link's text.
constexpr uint32_t LinkTextFlags = 0x150;
// A link's text without its anchor tags: "<a ...>" and "</a>" in any case.
std::string StripLinkTags(const std::string& Text);
// An image static shows a bitmap unless its type's low two bits are SS_ICON.
bool IconWndIsBitmap(uint32_t Style);
// The top-left of a grip of GripW x GripH in the bottom-right corner of a
// W x H window, never left of or above the window.
TPoint GripPos(Integer W, Integer H, Integer GripW, Integer GripH);
// The parts of a tab window the frame strips cover: the band above the
// display area and the band left of it, below the first.
std::vector<TRect> TabFrameStrips(Integer W, Integer H, const TRect& Display);

}  // namespace Acstaticwnd
