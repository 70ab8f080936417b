#include "classlib/rtl/Exceptions.h"
// Anchors the run-time library target; the exception classes are header-only.

#include <cstdio>

EOleSysError::EOleSysError(std::string message, int32_t errorCode, int helpContext)
    : EOleError(std::move(message)), errorCode_(errorCode), helpContext_(helpContext) {
  if (Message().empty()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "OLE error %.8X", static_cast<unsigned>(errorCode));
    SetMessage(buf);
  }
}
