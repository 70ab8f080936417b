/*
 * Works out what a message box shows and where, using plain numbers and no window calls.
 * DecodeFlags picks buttons, icon, text colour and default button; WrapWidth limits the text width
 * before the caller measures the lines, and ComputeLayout turns the measurements into sizes and
 * positions. The functions keep no state between calls.
 */
#include "app/MessageLayout.h"

#include <algorithm>

namespace Message {

int ResultOf(Button b) {
  switch (b) {
    case Button::Ok: return 1;
    case Button::Cancel: return 2;
    case Button::Abort: return 3;
    case Button::Retry: return 4;
    case Button::Ignor: return 5;
    case Button::Ja: return 6;
    case Button::Nein: return 7;
  }
  return 1;
}

// Example: 0x124 has 4 in the low bits for Ja and Nein, 0x20 for the Quest icon with blue text,
// and 1 as the default index, so Nein starts down.
TBoxKind DecodeFlags(int flags) {
  TBoxKind k;
  switch (flags & 0xF) {
    case 1: k.buttons = {Button::Ok, Button::Cancel}; break;
    case 2: k.buttons = {Button::Abort, Button::Retry, Button::Ignor}; break;
    case 3: k.buttons = {Button::Ja, Button::Nein, Button::Cancel}; break;
    case 4: k.buttons = {Button::Ja, Button::Nein}; break;
    case 5: k.buttons = {Button::Retry, Button::Cancel}; break;
    default: k.buttons = {Button::Ok}; break;
  }
  switch (flags & 0xF0) {
    case 0x10: k.icon = Icon::Error; k.textColor = 0x0000FF; break;
    case 0x20: k.icon = Icon::Quest; k.textColor = 0xFF0000; break;
    case 0x30: k.icon = Icon::Warn; k.textColor = 0x000080; break;
    case 0x40: k.icon = Icon::Info; k.textColor = 0x000000; break;
    default: break;
  }
  const int def = (flags >> 8) & 0xF;
  k.defaultIndex = def < static_cast<int>(k.buttons.size()) ? def : 0;
  return k;
}

namespace {
// Room right of the text: the memo's 20 and the form's 30 of the layout.
constexpr int kRightOfText = 20 + 30;
constexpr int kWrapWidth = 550;
}  // namespace

int WrapWidth(int workAreaWidth, int memoLeft) {
  if (workAreaWidth <= 0) return kWrapWidth;
  // On a work area 600 wide with the memo at 70 this gives 600 - 70 - 50 = 480. The lower limit of
  // 1 keeps the width positive on a very narrow area.
  return std::clamp(workAreaWidth - memoLeft - kRightOfText, 1, kWrapWidth);
}

TLayout ComputeLayout(const TLayoutInput& in) {
  TLayout l;
  const int count = std::clamp(in.buttonCount, 1, 3);
  // Each button brings a gap of 25, and one more gap closes the row: two buttons 85 wide need 2 *
  // 110 + 25 = 245.
  const int buttons = count * (in.buttonWidth + 25) + 25;
  int w = std::max(in.captionWidth + 25, buttons);
  const int h = in.textHeight * (in.lineCount + 2);
  l.memoWidth = in.widestLine + 20;
  l.memoHeight = h;
  w = std::max(w, in.memoLeft + l.memoWidth + 30);
  if (in.workAreaWidth > 0 && w > in.workAreaWidth) {
    // A long caption must not push the box off the screen; the title bar
    // cuts it instead.
    w = in.workAreaWidth;
    l.memoWidth = std::min(l.memoWidth, w - in.memoLeft - 30);
  }
  l.formWidth = w;
  l.formHeight = in.memoTop + h + 70;
  l.buttonTop = l.formHeight - in.buttonHeight - 40;
  // Centres the row: with w = 400 and buttons = 245 the first button is at 155 / 2 + 25 = 102 and
  // the second at 212.
  int left = (w - buttons) / 2 + 25;
  for (int i = 0; i < count; ++i) {
    l.buttonLeft[static_cast<size_t>(i)] = left;
    left += in.buttonWidth + 25;
  }
  return l;
}

bool MemoSwallows(unsigned message) {
  switch (message) {
    case 0x201:  // WM_LBUTTONDOWN
    case 0x202:  // WM_LBUTTONUP
    case 0x203:  // WM_LBUTTONDBLCLK
    case 0x206:  // WM_RBUTTONDBLCLK
    case 0x207:  // WM_MBUTTONDOWN
    case 0x208:  // WM_MBUTTONUP
    case 0x209:  // WM_MBUTTONDBLCLK
    case 0x21:   // WM_MOUSEACTIVATE
    case 0x7B:   // WM_CONTEXTMENU
      return true;
    default:
      return false;
  }
}

int NextOnTab(int down, int count) {
  // This also keeps a count of 0 away from the modulo below.
  if (count <= 1) return down;
  return (down + 1) % count;
}

}  // namespace Message
