/*
 * Works out a push button's state, image choice and content rectangles from plain fact structs. It
 * keeps no state and touches no window, so text sizes come from a measurer that the caller passes
 * in. A layout runs from CaptionSize through CaptionRect to HintRect, each using the result before
 * it, while GlyphRect works from the same facts so that image and caption fit together. The
 * pressed shift is applied last, to finished rectangles.
 */
#include "skin/controls/sButton.h"

#include <algorithm>

namespace Sbutton {

namespace {

// DrawText's own flag values, repeated so that no Windows header is needed here.
constexpr uint32_t kCenter = 0x1, kVCenter = 0x4, kWordBreak = 0x10, kSingleLine = 0x20, kExpandTabs = 0x40,
                   kCalcRect = 0x400, kRtlReading = 0x20000;

// Halves, the remainder dropped toward zero.
Integer Half(Integer x) {
  return x / 2;
}

TRect Moved(TRect r, bool pressed) {
  if (pressed) r = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
  return r;
}

}  // namespace

// The order of the tests is the priority: pressed, hot, default, normal. A button pushed by mouse
// stops looking pressed when the pointer is dragged off it, while one pushed by a key stays
// pressed wherever the pointer is.
Integer CurrentState(const TacStateFacts& f) {
  if ((f.Pushed || f.GlobalFlag) && (f.MouseOver || !f.LeftHeld)) return 2;
  if (f.Down || f.DroppedDown) return 2;
  if (!f.Designing && f.Active) return 1;
  if (f.Default) return 3;
  return 0;
}

Integer StateIndex(Integer state, Integer states) {
  // Clamped after the default's swap too: a one-state section paints
  // everything from its normal image.
  if (state == 3 && states < 4) state = 1;
  // State 3 stays 3 with four images, becomes 1 with three and 0 with one. A count of 0 gives 0 as
  // well.
  return std::max<Integer>(0, std::min(state, states - 1));
}

Integer ContentWidth(const TacContentFacts& f) {
  return f.Style == bsSplitButton ? f.Width - SplitWidth : f.Width;
}

TSize ImageSize(const TacContentFacts& f, bool withMargins) {
  TSize s = f.ImageExists ? TSize{f.ImageWidth, f.ImageHeight} : TSize{32, 32};
  if (withMargins) {
    s.cx += f.Margins.Left + f.Margins.Right;
    s.cy += f.Margins.Top + f.Margins.Bottom;
  }
  return s;
}

TSize CaptionSize(const TacContentFacts& f, const AnsiString& caption, const TacTextMeasurer& measure) {
  if (caption.empty()) return TSize{0, 0};
  const uint32_t flags = kCalcRect | kExpandTabs | kCenter | (f.WordWrap ? kWordBreak : kSingleLine);
  // The 6 is the gap that CaptionRect leaves between a command link's image and its text. At width
  // 200, margin 6 and no image or image margins, 200 - 12 - 32 - 6 leaves 150.
  const Integer width =
      f.Style == bsPushButton ? f.Width : f.Width - 2 * f.ContentMargin - ImageSize(f, true).cx - 6;
  return measure(caption, width, flags, f.Style == bsCommandLink);
}

TSize HintSize(const TacContentFacts& f, const AnsiString& hint, const TacTextMeasurer& measure) {
  if (hint.empty()) return TSize{0, 0};
  const Integer width = f.Width - 2 * f.ContentMargin - ImageSize(f, true).cx;
  return measure(hint, width, kCalcRect | kExpandTabs | kWordBreak | kCenter, false);
}

TRect CaptionRect(const TacContentFacts& f, TSize caption) {
  const Integer W = ContentWidth(f), H = f.Height, CM = f.ContentMargin;
  const TacImageMargins& m = f.Margins;
  const Integer TW = caption.cx, TH = caption.cy;
  TRect r;
  if (f.Style == bsCommandLink) {
    r.Left = ImageSize(f, true).cx + CM + 6;
    r.Right = W - CM;
    r.Top = CM;
    r.Bottom = r.Top + TH;
  } else if (!f.ImageExists || f.Alignment == iaCenter) {
    // One spare pixel on each side: a text 41 wide in 100 runs from 28 to 71.
    r.Left = Half(W - TW) - 1;
    r.Right = r.Left + TW + 2;
    r.Top = Half(H - TH);
    // Mirrors the top, so an odd remainder makes the rectangle a pixel taller than the text:
    // height 25 and text 14 give 5 to 20.
    r.Bottom = H - r.Top;
  } else {
    switch (f.Alignment) {
      case iaLeft:
        r.Left = m.Right + CM + f.ImageWidth + m.Left;
        r.Right = W - CM;
        r.Top = Half(H - TH);
        r.Bottom = H - r.Top;
        break;
      case iaRight:
        r.Left = CM;
        r.Right = W - m.Right - CM - f.ImageWidth - m.Left;
        r.Top = Half(H - TH);
        r.Bottom = H - r.Top;
        break;
      case iaTop:
        r.Top = m.Top + 2 * CM + f.ImageHeight;
        r.Bottom = H - CM;
        // Centres the text in the room below the image. With height 80, margin 6, image 32 and no
        // image margins the room is 44 to 74, and a text 14 high gets 52 to 66.
        r.Top += Half(r.Bottom - r.Top - TH);
        r.Bottom = r.Top + TH;
        r.Left = CM;
        r.Right = W - CM;
        break;
      default:  // iaBottom
        r.Bottom = H - m.Bottom - CM - f.ImageHeight - m.Top;
        r.Top = m.Top + Half(r.Bottom - m.Top - TH);
        r.Bottom = r.Top + TH;
        r.Left = CM;
        r.Right = W - CM;
        break;
    }
  }
  return Moved(r, f.Pressed);
}

TRect GlyphRect(const TacContentFacts& f) {
  if (!f.ImageExists) return TRect{};
  const Integer W = ContentWidth(f), H = f.Height, CM = f.ContentMargin;
  const Integer IW = f.ImageWidth, IH = f.ImageHeight;
  const TacImageMargins& m = f.Margins;
  Integer left = 0, top = 0;
  if (f.Style == bsCommandLink) {
    left = m.Left + CM;
    top = CM;
  } else {
    switch (f.Alignment) {
      case iaLeft:
        left = m.Left + CM;
        top = Half(H - IH);
        break;
      case iaRight:
        left = W - m.Right - CM - IW;
        top = Half(H - IH);
        break;
      case iaTop:
        top = m.Top + CM;
        left = Half(W - IW);
        break;
      case iaBottom:
        top = H - m.Bottom - CM - IH;
        left = Half(W - IW);
        break;
      // A centred image shares its place with the caption, which CaptionRect centres too.
      default:  // iaCenter
        top = Half(H - IH);
        left = Half(W - IW);
        break;
    }
  }
  return Moved(Rect(left, top, left + IW, top + IH), f.Pressed);
}

// Left, top and right follow the caption, its pressed shift included; the bottom stays at the
// content margin.
TRect HintRect(const TacContentFacts& f, const TRect& caption) {
  return Rect(caption.Left, caption.Bottom + 6, caption.Right, f.Height - f.ContentMargin);
}

// Disabled wins over pressed, pressed over focused, and focused over hot. Normal is returned
// unchecked, so it can itself be -1.
Integer GlyphIndex(const TacImageIndexes& i, Integer count, bool enabled, Integer state, bool focused) {
  Integer chosen;
  if (!enabled)
    chosen = i.Disabled;
  else if (state == 2)
    chosen = i.Pressed;
  else if (focused)
    chosen = i.Selected;
  else if (state == 0)
    return i.Normal;
  else if (state == 1)
    chosen = i.Hot;
  else
    chosen = i.Selected;
  return chosen < 0 || chosen >= count ? i.Normal : chosen;
}

// A command link wraps its text whatever wordWrap says.
uint32_t CaptionFlags(TButtonStyle style, bool wordWrap, bool rtlReading) {
  uint32_t flags = style == bsCommandLink ? kExpandTabs | kWordBreak
                                          : kExpandTabs | kVCenter | kCenter | (wordWrap ? kWordBreak : 0);
  if (rtlReading) flags |= kRtlReading;
  return flags;
}

TRect UnskinnedFocusRect(TButtonStyle style, Integer width, Integer height) {
  TRect r = Rect(4, 4, width - 4, height - 4);
  // At width 100 the right edge becomes 82, two pixels short of the split part that starts at 84.
  if (style == bsSplitButton) r.Right -= 14;
  return r;
}

}  // namespace Sbutton
