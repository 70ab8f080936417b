// What the message box shows for a set of flags, and where it puts things:
// the portable half of the message box form (app/Message.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Message {

// The buttons of the form, in the order of their components.
enum class Button { Ok, Ja, Nein, Cancel, Abort, Retry, Ignor };
enum class Icon { None, Error, Quest, Warn, Info };

// The modal result a button returns.
int ResultOf(Button b);

struct TBoxKind {
  Icon icon = Icon::None;
  int32_t textColor = 0;        // 0x00BBGGRR
  std::vector<Button> buttons;  // left to right, 1 to 3
  int defaultIndex = 0;         // into buttons
};

// Bits 0-3 the button set, 4-7 the icon, 8-11 the default button (an index
// past the shown buttons means the first).
TBoxKind DecodeFlags(int flags);

struct TLayoutInput {
  int buttonCount = 1;
  int buttonWidth = 85, buttonHeight = 20;  // of the first shown button
  int captionWidth = 0;                     // the caption measured with the form's canvas
  int lineCount = 1;                        // memo lines at the wrap width
  int widestLine = 0;                       // widest memo line, measured
  int textHeight = 13;                      // height of "M"
  int memoLeft = 70, memoTop = 16;
  int workAreaWidth = 0;                    // the box is never wider; 0: no bound
};

// Width at which the text wraps: 550, less when the screen's work area could
// not hold a box that wide.
int WrapWidth(int workAreaWidth, int memoLeft);

struct TLayout {
  int formWidth = 0, formHeight = 0;
  int memoWidth = 0, memoHeight = 0;
  int buttonTop = 0;
  std::array<int, 3> buttonLeft{};
};

TLayout ComputeLayout(const TLayoutInput& in);

// Mouse and menu messages the message text swallows (result 1), so it can be
// neither clicked into nor given a context menu.
bool MemoSwallows(unsigned message);

// Tab moves the down button to the next shown one, after the last the first.
int NextOnTab(int down, int count);

}  // namespace Message
