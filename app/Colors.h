// Colours of the program's windows (0x00BBGGRR, as the class library's
// colour type).
#pragma once

#include <cstdint>

namespace Colors {

constexpr int32_t WindowColor = 0xC0C0C0;   // main window, card window, password dialog
constexpr int32_t StatusColor = 0xC0C0C0;   // status and busy windows, the card listing
constexpr int32_t PanelColor = 0xC0C0C0;    // button panels, reader selection
constexpr int32_t MessageColor = 0xC0C0C0;  // message box and its text

}  // namespace Colors
