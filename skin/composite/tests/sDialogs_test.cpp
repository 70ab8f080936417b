// The message boxes' style and caption by type and button set, against the
// Windows constants written out.
#include "skin/composite/sDialogs.h"

#include <gtest/gtest.h>

namespace sdialogs_test {

using namespace Sdialogs;

namespace dialogs {
// The cast brings the shifted value back to the 16 bits of a button set: Bit(No) is 2, Bit(Help)
// is 1024.
constexpr uint16_t Bit(int b) {
  return uint16_t(1u << b);
}
// The order gives the bit numbers, from Yes at 0 to Help at 10, so inserting a name would shift
// the later ones.
enum { Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help };
}  // namespace dialogs
using dialogs::Bit;

TEST(MessageBoxChoice, TypeAndButtonsGiveStyleAndCaption) {
  using namespace dialogs;
  // In style, the low digit is the button set and the next the icon: 0x04 | 0x20 is Yes/No with a
  // question mark.
  struct Case {
    int type;
    uint16_t buttons;
    uint32_t style;
    const char* caption;
  } const cases[] = {
      {3, uint16_t(Bit(Yes) | Bit(No)), 0x04 | 0x20, "Confirm"},
      {2, uint16_t(Bit(OK) | Bit(Cancel) | Bit(Help)), 0x01 | 0x4000 | 0x40, "Information"},
      {0, Bit(YesToAll), 0x00 | 0x30, "Warning"},
      {1, Bit(OK), 0x10, "Error"},
      {4, Bit(OK), 0x00, ""},
      {0, uint16_t(Bit(Abort) | Bit(Retry) | Bit(Ignore)), 0x02 | 0x30, "Warning"},
      {0, Bit(Ignore), 0x02 | 0x30, "Warning"},
      {3, uint16_t(Bit(Yes) | Bit(No) | Bit(Cancel)), 0x03 | 0x20, "Confirm"},
      {1, uint16_t(Bit(Retry) | Bit(Cancel)), 0x05 | 0x10, "Error"},
      {2, uint16_t(Bit(OK) | Bit(Yes)), 0x00 | 0x40, "Information"},  // OK wins
      {4, uint16_t(Bit(All) | Bit(NoToAll)), 0x00, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoxStyle(c.type, c.buttons), c.style) << c.type << " " << c.buttons;
    EXPECT_EQ(BoxCaption("", c.type), c.caption) << c.type;
  }
  // A given caption wins, both for type 4, which has none of its own, and over type 1's "Error".
  EXPECT_EQ(BoxCaption("Mine", 4), "Mine");
  EXPECT_EQ(BoxCaption("Mine", 1), "Mine");
}

}  // namespace sdialogs_test
