// The message boxes' choices, free of windows: the icon, button style and
// caption a dialog type and a set of buttons give.
#pragma once

#include <cstdint>
#include <string>

namespace Sdialogs {

// By ordinal: warning, error, information, confirmation, custom.
inline constexpr const char* TypeCaptions[5] = {"Warning", "Error", "Information", "Confirm", ""};

// buttons: the set's bits (0 Yes, 1 No, 2 OK, 3 Cancel, 4 Abort, 5 Retry,
// 6 Ignore, 7 All, 8 No to all, 9 Yes to all, 10 Help).
uint32_t IconStyle(int type);
uint32_t ButtonStyle(uint16_t buttons);
// The icon and button styles together.
uint32_t BoxStyle(int type, uint16_t buttons);
// The given caption, else the type's.
std::string BoxCaption(const std::string& caption, int type);

}  // namespace Sdialogs
