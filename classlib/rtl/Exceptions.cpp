#include "classlib/rtl/Exceptions.h"
// Anchors the run-time library target; the exception classes are header-only.
